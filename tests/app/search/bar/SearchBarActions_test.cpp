// The find bar's actions on real documents: the enabling rules per scope, the records of find all and count,
// failed finds with the tint, replace steps, hex input, the scope for a selection and the layout switch.
#include "SearchBarFixture.h"
#include "app/documents/DocumentMemo.h"

#include "QvMemoControl/store/QvMemoAttributes.h"

using namespace SearchBarFixture;

namespace SearchBarActionsTest {

// A method fold over lines Head..End as the analysis marks it.
void MarkMethod(TQvMemo* m, int Head, int End)
{
    TQvMemoStrings& st = *m->Lines();
    for (int row : {Head, End}) {
        TQvMemoStrings::TRowFoldFields f = st.RowFoldFields(row);
        f.NodeTopIdNr = 7;
        if (row == Head) f.ceListItem = ceMethod;
        st.SetRowFoldFields(row, f);
    }
    st.SetRowFlag(Head, abNodeHead, true);
    st.SetRowFlag(End, abNodeEnd, true);
}

}  // namespace SearchBarActionsTest

using namespace SearchBarActionsTest;

TEST_F(TSearchBarFixture, EnablingFollowsTextScopeAndActiveControl)
{
    Doc("alpha beta");
    Open();
    // The opener seeds the word at the caret; with an empty find text nothing runs in any scope, project and
    // folder included.
    EXPECT_EQ(Bar->cboFind->currentText(), "alpha");
    Bar->cboFind->setEditText(QString());
    Form->OnProjectExists = [] { return true; };
    Bar->cboFolderInFiles->setEditText("/tmp");
    for (int scope = 0; scope < 7; ++scope) {
        Bar->cboScope->setCurrentIndex(scope);
        Bar->cboScopeChange();
        EXPECT_EQ(Enabled(), "00000000") << scope;
    }
    Bar->cboScope->setCurrentIndex(TSearchForm::scGlobal);
    Type(FindEdit(), "beta");
    EXPECT_EQ(Enabled(), "11111111");
    // Documents with a non-editor control active: the steps stay, the runs over the editor go.
    Form->Documents()->FActiveMemo = nullptr;
    Bar->cboScope->setCurrentIndex(TSearchForm::scDocuments);
    Bar->cboScopeChange();
    EXPECT_EQ(Enabled(), "11001100");
    // Folder needs a folder text; project needs an open project; neither has single steps.
    Bar->cboScope->setCurrentIndex(TSearchForm::scFolder);
    Bar->cboScopeChange();
    EXPECT_EQ(Enabled(), "00110011");
    Bar->cboFolderInFiles->setEditText(QString());
    Bar->cboFolderInFilesChange();
    EXPECT_EQ(Enabled(), "00000000");
    Form->OnProjectExists = [] { return false; };
    Bar->cboScope->setCurrentIndex(TSearchForm::scProject);
    Bar->cboScopeChange();
    EXPECT_EQ(Enabled(), "00000000");
    // While a run goes the buttons are off; its end evaluates them again.
    Form->OnProjectExists = [] { return true; };
    Bar->FindChange(false);
    Bar->EnableSearchFormButtons(false);
    EXPECT_EQ(Enabled(), "00000001") << "the preview is not one of the run's buttons";
    Bar->EnableSearchFormButtons(true);
    EXPECT_EQ(Enabled(), "00110011");
}

TEST_F(TSearchBarFixture, FindAllAndCountRecords)
{
    Doc("one two one");
    Open();
    Form->OnProjectExists = [] { return true; };
    Bar->cboFolderInFiles->setEditText("/data/a;/data/b");
    Type(FindEdit(), "one");
    // Project and folder always list and never mark, whatever the output toggles say.
    for (int scope : {TSearchForm::scProject, TSearchForm::scFolder}) {
        Bar->cboScope->setCurrentIndex(scope);
        Bar->cboScopeChange();
        Bar->cbFindAllList->setChecked(false);
        Bar->cbFindAllHighlight->setChecked(true);
        Runs.clear();
        Click(Bar->btnFindAll);
        ASSERT_EQ(Runs.size(), 1) << scope;
        EXPECT_TRUE(Runs[0].bListItemsFound) << scope;
        EXPECT_FALSE(Runs[0].bHighlightItemsFound) << scope;
        EXPECT_EQ(Runs[0].bProject, scope == TSearchForm::scProject);
        EXPECT_EQ(Runs[0].bFolder, scope == TSearchForm::scFolder);
        EXPECT_EQ(Runs[0].sFind, "one");
        EXPECT_EQ(Runs[0].sFolder, "/data/a;/data/b");
        EXPECT_EQ(Runs[0].sFileTypes, "*.*");
        EXPECT_TRUE(Runs[0].bExtendedSearch);
    }
    // Count with neither output toggle down: the list toggle goes down, the count fills no list.
    Bar->cboScope->setCurrentIndex(TSearchForm::scGlobal);
    Bar->cboScopeChange();
    Bar->cbFindAllList->setChecked(false);
    Bar->cbFindAllHighlight->setChecked(false);
    Runs.clear();
    Click(Bar->btnCount);
    EXPECT_TRUE(Bar->cbFindAllList->isChecked());
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bCount);
    EXPECT_TRUE(Runs[0].bCurrent);
    EXPECT_FALSE(Runs[0].bListItemsFound);
    EXPECT_FALSE(Runs[0].bHighlightItemsFound);
    // A plain find all in the document lists as the toggle says.
    Runs.clear();
    Click(Bar->btnFindAll);
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bListItemsFound);
    EXPECT_FALSE(Runs[0].bCount);
}

TEST_F(TSearchBarFixture, FailedFindsKeepOrRestoreTheSelectionAndTint)
{
    TQvDocumentMemo* m = Doc("int f()\n{\n  return 1;\n}\nafter");
    MarkMethod(m, 0, 3);
    m->SetTextCursor(2, 2, true);
    ASSERT_TRUE(m->acnSelectCurrentProcedure());
    Open();
    // Forward in "Procedure": the procedure stays selected.
    Bar->cboScope->setCurrentIndex(TSearchForm::scProcedure);
    Bar->cboScopeChange();
    m->SetTextCursor(2, 2, true);
    Type(FindEdit(), "after");
    m->SetTextCursor(2, 2, true);
    Click(Bar->btnFindNext);
    EXPECT_EQ(Sel(m), "0,0-1,3");
    EXPECT_TRUE(Bar->FindTinted());
    QColor tint = FindEdit()->palette().color(QPalette::Base);
    EXPECT_EQ(tint, QColor(0xFF, 0xDC, 0xC8));
    // The tint lasts until the next change of the find text.
    QTest::keyClick(FindEdit(), Qt::Key_X);
    EXPECT_FALSE(Bar->FindTinted());
    // Backward: the earlier selection comes back, "Procedure" included.
    Type(FindEdit(), "nowhere");
    m->SetSelection2(2, 2, 8, 2, false, false);
    Click(Bar->btnFindUp);
    EXPECT_EQ(Sel(m), "2,2-8,2");
    EXPECT_TRUE(Bar->FindTinted());
    // Global forward: the selection as it was.
    Bar->cboScope->setCurrentIndex(TSearchForm::scGlobal);
    Bar->cboScopeChange();
    EXPECT_FALSE(Bar->FindTinted()) << "a scope change ends the tint";
    m->SetSelection2(0, 4, 3, 4, false, false);
    Click(Bar->btnFindNext);
    EXPECT_EQ(Sel(m), "0,4-3,4");
}

TEST_F(TSearchBarFixture, ReplaceOnlyTheMatchTheBarFound)
{
    TQvDocumentMemo* m = Doc("cat dog cat dog cat");
    Open();
    // A selection equal to a match is replaced and the next match selected.
    Type(FindEdit(), "cat");
    Type(ReplaceEdit(), "cow");
    m->SetSelection2(8, 0, 11, 0, false, false);
    Click(Bar->btnReplace);
    EXPECT_EQ(m->LineText(0), "cat dog cow dog cat");
    EXPECT_EQ(Sel(m), "16,0-19,0");
    Click(Bar->btnReplace);
    EXPECT_EQ(m->LineText(0), "cat dog cow dog cow");
    // A selection the bar did not find is not replaced: the step only finds.
    m->SetSelection2(4, 0, 7, 0, false, false);
    Click(Bar->btnReplace);
    EXPECT_EQ(m->LineText(0), "cat dog cow dog cow");
    // An expression with nothing selected: the first Replace only finds, the second replaces that match.
    m->SetText("a1 b2 c3");
    m->SetTextCursor(0, 0, true);
    Click(Bar->cbRegEx);
    Type(FindEdit(), "[bc][0-9]");
    Type(ReplaceEdit(), "X");
    Click(Bar->btnReplace);
    EXPECT_EQ(m->LineText(0), "a1 b2 c3");
    EXPECT_EQ(Sel(m), "3,0-5,0");
    Click(Bar->btnReplace);
    EXPECT_EQ(m->LineText(0), "a1 X c3");
}

// While a macro records, Replace on the bar records its find and its replacement (it stopped the recording with a
// question) and the macro plays them back.
TEST_F(TSearchBarFixture, ReplaceIsRecordedAndPlays)
{
    TQvDocumentMemo* m = Doc("cat dog cat dog cat");
    Open();
    Form->tbMacroSpeedRecClick();
    Type(FindEdit(), "cat");
    Type(ReplaceEdit(), "cow");
    Click(Bar->btnReplace);
    Click(Bar->btnReplace);
    ASSERT_TRUE(Form->FMacroRecording) << "the recording goes on";
    Form->tbMacroStopClick();
    EXPECT_TRUE(Prompts.isEmpty()) << Prompts.join("\n").toStdString();
    EXPECT_EQ(m->LineText(0), "cow dog cat dog cat");
    QFile f(GetUserDataFolder() + "/Data/Macros/_QuickMacro.mcr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("129 0 cow\r\n"));
    // Played on a new text: the steps as recorded, find, replace, find.
    Type(FindEdit(), "dog");
    m->SetText("cat cat cat");
    m->SetTextCursor(0, 0, true);
    Form->tbMacroPlayClick();
    EXPECT_EQ(m->LineText(0), "cow cat cat");
    EXPECT_EQ(Sel(m), "4,0-7,0");
    EXPECT_EQ(Bar->cboFind->currentText(), "dog") << "the bar keeps the user's text";
}

TEST_F(TSearchBarFixture, HexInputGroupsOfTwoOrFourDigits)
{
    Doc("AB@ A");
    Open();
    const struct {
        int Mode;
        QString Typed, Expected;
    } cases[] = {
        {1, "41 42 4", QString("AB") + QChar(0x40)},   // an odd count is made even with a "0"
        {2, "004100", QString(QChar(0x0041))},         // a short last group is dropped
    };
    for (const auto& c : cases) {
        Bar->SetHexMode(c.Mode, true);
        EXPECT_TRUE(Bar->HexToggleDown());
        EXPECT_EQ(Bar->cbCase->isEnabled(), c.Mode != 1);
        Type(FindEdit(), c.Typed + "zq");   // the hex toggle lets no other letters in
        EXPECT_EQ(FindEdit()->text(), c.Typed);
        S().SetFindNew(true);
        Bar->DoFind(false);
        EXPECT_EQ(S().FindText(), c.Expected) << c.Mode;
    }
    // Leaving hex mode gives the details button back.
    Bar->SetHexMode(0, false);
    EXPECT_FALSE(Bar->HexToggleDown());
    EXPECT_TRUE(Bar->btnRegExHelp->isVisibleTo(Bar));
}

TEST_F(TSearchBarFixture, MultiLineSelectionSearchesTheSelection)
{
    SettingsIni->WriteInteger("Search", "Scope", TSearchForm::scCursor);
    TQvDocumentMemo* m = Doc("one\ntwo\nthree");
    m->SetSelection2(0, 0, 2, 1, false, false);
    Open();
    EXPECT_EQ(Bar->cboScope->currentIndex(), TSearchForm::scSelection);
    Form->PanelFindBar->hide();
    EXPECT_EQ(SettingsIni->ReadInteger("Search", "Scope", -1), TSearchForm::scCursor);
    m->SetSelection2(0, 2, 3, 2, false, false);
    Open();
    EXPECT_EQ(Bar->cboScope->currentIndex(), TSearchForm::scCursor);
    // Choosing "Selection" by hand is not remembered either.
    ChooseScope(TSearchForm::scSelection);
    Form->PanelFindBar->hide();
    EXPECT_NE(SettingsIni->ReadInteger("Search", "Scope", -1), TSearchForm::scSelection);
}

TEST_F(TSearchBarFixture, FolderScopeSwitchesToTheThreeRowLayout)
{
    Doc("x");
    Open();
    EXPECT_FALSE(Bar->ToolbarFolder->isVisible());
    EXPECT_TRUE(Bar->ToolBarReplace->isVisible());
    ChooseScope(TSearchForm::scFolder);
    EXPECT_TRUE(Bar->FindInFiles());
    EXPECT_TRUE(Bar->ToolbarFolder->isVisible());
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), 3);
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    Form->grab().save(QDir::tempPath() + "/qv-shots/find-bar-in-files.png");
    ChooseScope(TSearchForm::scGlobal);
    EXPECT_FALSE(Bar->FindInFiles());
    EXPECT_FALSE(Bar->ToolbarFolder->isVisible());
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), 2);
}

TEST_F(TSearchBarFixture, OptionsStoredAndRestored)
{
    Doc("x");
    SettingsIni->WriteInteger("Search", "OutputFind", 2);
    SettingsIni->WriteInteger("Search", "OutputReplace", 2);
    SettingsIni->WriteInteger("Search", "Backup", 2);
    SettingsIni->WriteBool("Search", "PreserveCase", true);
    Open(false, true);
    EXPECT_TRUE(Bar->cbFindAllList->isChecked());
    EXPECT_TRUE(Bar->cbFindAllHighlight->isChecked());
    EXPECT_TRUE(Bar->cbReplaceAllDialog->isChecked());
    EXPECT_FALSE(Bar->cbReplaceAllList->isChecked());
    EXPECT_TRUE(Bar->cbBackupToFolder->isChecked());
    EXPECT_FALSE(Bar->cbCase->isEnabled()) << "preserve case takes the case toggle's place";
    // A group lets one down at most, and none.
    Click(Bar->cbBackupToSameFolder);
    EXPECT_FALSE(Bar->cbBackupToFolder->isChecked());
    Click(Bar->cbBackupToSameFolder);
    EXPECT_FALSE(Bar->cbBackupToSameFolder->isChecked());
    Click(Bar->cbReplaceAllList);
    EXPECT_FALSE(Bar->cbReplaceAllDialog->isChecked());
    // The case toggle restarts the search like the other toggles.
    S().SetFindNew(false);
    Bar->cbPreserveCase->setChecked(false);
    Bar->cbPreserveCaseClick();
    Click(Bar->cbCase);
    EXPECT_TRUE(S().FindNew());
    Form->PanelFindBar->hide();
    EXPECT_EQ(SettingsIni->ReadInteger("Search", "OutputReplace", -1), 1);
    EXPECT_EQ(SettingsIni->ReadInteger("Search", "Backup", -1), 0);
    EXPECT_TRUE(SettingsIni->ReadBool("Search", "Case", false));
}
