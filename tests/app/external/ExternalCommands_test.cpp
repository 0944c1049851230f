// The separate window's command set: the enabling rules as a table over the editor's states, the action table on a
// real window, the keys it takes from the main window through real key events, the image choice by dots per inch
// and the colour command.
#include "tests/app/search/SearchFixture.h"

#include "app/documents/Documents.h"
#include "app/external/ExternalCommands.h"
#include "app/external/ExternalImages.h"
#include "app/external/ExternalMemoForm.h"
#include "app/external/ExternalSearchPanel.h"
#include "app/shell/MainForm.h"
#include "app/dialogs/PrintDialog.h"
#include "app/documents/PrintDocuments.h"
#include "app/shell/ToolbarImageLists.h"
#include "app/themes/WebColorForm.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>

namespace ExternalCommands_test {

// Checks the separate editor window from its bare tables up to live key presses. The rule table
// and the image sizes are tested without a window; the other tests make a document in the main
// form, let Window move its sheet into a separate window and then drive that window's actions,
// keys and dialogs. Enabled refreshes the actions before reading them, so its result is a snapshot
// that must be taken again after a change. Closing a window is followed by processing events, so
// that the return of the document to the main form is finished before the test looks at it or
// opens the next window.
struct ExternalCommandsTest : SearchFixture::TSearchFixture {
    TExternalMemoForm* Window(TQvDocumentMemo* M, int Group = 0, bool Torn = false)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), Group, Torn, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        // Several rules depend on the editor having the focus, and key events are sent to it
        // directly. The window is therefore activated first, the editor focused second, and the
        // pending events delivered before the caller goes on.
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
    static std::set<QString> Enabled(TExternalMemoForm* W)
    {
        W->UpdateActions();
        std::set<QString> On;
        for (QAction* A : W->Actions())
            if (A->isEnabled())
                On.insert(A->objectName());
        return On;
    }
    static const TExternalCommand& RowOf(const QString& Name)
    {
        for (const TExternalCommand& C : ExternalCommandTable())
            if (C.Name == Name)
                return C;
        // The function returns a reference, so the row for an unknown name has to outlive the
        // call; a static default row does that, where a local one would dangle.
        static TExternalCommand None;
        return None;
    }
};

}  // namespace ExternalCommands_test

using ExternalCommands_test::ExternalCommandsTest;

TEST(ExternalRules, EachRuleOverTheEditorStates)
{
    // The states, each changing what a plain text document with the focus and a selection shows.
    TExternalState Text;
    // The flags not named here keep their defaults. CanRedo is one of them, which is why the redo
    // rule is expected in the "saved" state alone.
    Text.CanCopy = Text.CanPaste = Text.CanUndo = Text.HasFocus = Text.Modified = true;
    // Change works on a copy, so Text stays untouched and each state differs from it only by what
    // its own lambda sets. The entries can thus be reordered or extended without affecting one
    // another.
    const auto With = [&Text](auto Change) {
        TExternalState S = Text;
        Change(S);
        return S;
    };
    // Some states change more than one flag on purpose. "recording" also has a macro to play,
    // which shows that recording suppresses Play, and "saved" drops Modified and CanUndo while it
    // gains CanRedo, so it leaves the undo and modified sets together.
    const std::map<std::string, TExternalState> States = {
        {"text", Text},
        {"binary", With([](TExternalState& S) { S.Binary = true; })},
        {"hex", With([](TExternalState& S) { S.HexView = true; })},
        {"sync", With([](TExternalState& S) { S.SyncEdit = true; })},
        {"column", With([](TExternalState& S) { S.ColumnMode = true; })},
        {"noselection", With([](TExternalState& S) { S.CanCopy = false; })},
        {"nofocus", With([](TExternalState& S) { S.HasFocus = false; })},
        {"popup", With([](TExternalState& S) { S.PopupShown = true; })},
        {"search", With([](TExternalState& S) { S.SearchText = true; })},
        {"saved", With([](TExternalState& S) { S.Modified = S.CanUndo = false; S.CanRedo = true; })},
        {"macro", With([](TExternalState& S) { S.MacroToPlay = true; })},
        {"recording", With([](TExternalState& S) { S.MacroRecording = S.MacroToPlay = true; })},
        {"hexrecording", With([](TExternalState& S) { S.HexView = S.MacroRecording = true; })},
    };
    // For each rule the states in which it holds.
    const std::map<TExternalRule, std::set<std::string>> Holds = {
        {erEditable, {"text", "column", "noselection", "nofocus", "popup", "search", "saved", "macro", "recording"}},
        {erEditableColumn, {"column"}},
        {erEditableSelection, {"text", "column", "nofocus", "popup", "search", "saved", "macro", "recording"}},
        {erSelectionFocus, {"text", "binary", "hex", "sync", "column", "popup", "search", "saved", "macro", "recording", "hexrecording"}},
        {erPasteFocus, {"text", "binary", "hex", "sync", "column", "noselection", "popup", "search", "saved", "macro", "recording",
                        "hexrecording"}},
        {erPaste, {"text", "binary", "hex", "sync", "column", "noselection", "nofocus", "popup", "search", "saved", "macro",
                   "recording", "hexrecording"}},
        {erUndo, {"text", "binary", "hex", "sync", "column", "noselection", "nofocus", "popup", "search", "macro", "recording",
                  "hexrecording"}},
        {erRedo, {"saved"}},
        {erSearchText, {"search"}},
        {erNoPopup, {"text", "binary", "hex", "sync", "column", "noselection", "nofocus", "search", "saved", "macro", "recording",
                     "hexrecording"}},
        {erModified, {"text", "binary", "hex", "sync", "column", "noselection", "nofocus", "popup", "search", "macro", "recording",
                      "hexrecording"}},
        // Quick record toggles (also a recording in a hex view stops); Stop only while recording; Play a current
        // macro when none records.
        {erMacroQuickRecord, {"text", "column", "noselection", "nofocus", "popup", "search", "saved", "macro", "recording",
                              "hexrecording"}},
        {erMacroRecord, {"text", "column", "noselection", "nofocus", "popup", "search", "saved", "macro"}},
        {erMacroStop, {"recording", "hexrecording"}},
        {erMacroPlay, {"macro"}},
    };
    // Every listed rule meets every state, 15 by 13, so a name left out of a set is an expectation
    // too. For example "noselection" is missing from erEditableSelection: the count is 0 and the
    // rule must return false there.
    for (const auto& [Rule, On] : Holds)
        for (const auto& [Name, S] : States)
            EXPECT_EQ(ExternalRuleHolds(Rule, S), On.count(Name) > 0) << "rule " << Rule << " in state " << Name;
    // erNone is no "never": it holds in each state just as erAlways does, binary and hex view
    // included.
    for (const auto& [Name, S] : States) {
        EXPECT_TRUE(ExternalRuleHolds(erAlways, S));
        EXPECT_TRUE(ExternalRuleHolds(erNone, S));
    }
}

TEST(ExternalRules, TheTableHasEveryCommandOnceWithItsKeySource)
{
    const QList<TExternalCommand>& T = ExternalCommandTable();
    // The size is pinned here and again for the actions of a real window, so adding or removing a
    // command means changing both numbers.
    EXPECT_EQ(T.size(), 136);
    std::set<QString> Names;
    // The insertion reports false for a name already in the set. Lookups by name stop at the first
    // match, so a second row of the same name would be unreachable through them.
    for (const TExternalCommand& C : T)
        EXPECT_TRUE(Names.insert(C.Name).second) << C.Name.toStdString();
    const auto Row = [&T](const char* Name) {
        for (const TExternalCommand& C : T)
            if (C.Name == QLatin1String(Name))
                return C;
        return TExternalCommand();
    };
    // MainAction names the main window's action whose key the row takes, and the two names may
    // differ: MoveLineUpAction goes with MoveLinesUpAction. Rows with an OwnKey, such as Ins,
    // bring the key themselves.
    EXPECT_EQ(Row("HighlightExpressionAction").MainAction, "HighlightExpressions");
    EXPECT_EQ(Row("MoveLineUpAction").MainAction, "MoveLinesUpAction");
    EXPECT_TRUE(Row("ExpandAbbrevAtCursorAction").MainAction.isEmpty());
    EXPECT_EQ(Row("InsertModeAction").OwnKey, "Ins");
    EXPECT_EQ(Row("ColumnSelectDownAction").OwnKey, "Shift+Alt+Down");
    EXPECT_EQ(Row("ExpandAbbreviationAtCursorAction").Rule, erNoPopup);
    EXPECT_EQ(Row("SyncEditModeAction").Rule, erEditableSelection);
    for (const char* Always : {"CloseAction", "SaveAsAction", "PrintAction", "QuickFindAction", "FindAction", "ReplaceAction",
                               "HexadecimalViewAction", "OpenHelpAction"})
        EXPECT_EQ(Row(Always).Rule, erAlways) << Always;
    // Every row has its operation.
    for (const TExternalCommand& C : T) EXPECT_TRUE(bool(C.Execute)) << "an operation is missing: " << C.Name.toStdString();
}

TEST(ExternalImages, TheListsByDotsPerInch)
{
    // The last three values sit just below a step. At 119 the completion list is still the 16
    // pixel one although the toolbar already rounds to 20; at 143 it is still scaled, to 24; at
    // 191 it stays at 24 while the toolbar has reached 32.
    const struct {
        int Ppi, Toolbar;
        TImageChoice::TList Completion;
        int CompletionSize;
    } Cases[] = {{96, 16, TImageChoice::ilAuto16, 16},      {120, 20, TImageChoice::ilScaledAuto, 20},
                 {144, 24, TImageChoice::ilAuto24, 24},     {192, 32, TImageChoice::ilAuto32, 32},
                 {240, 40, TImageChoice::ilScaledAuto, 40}, {143, 24, TImageChoice::ilScaledAuto, 24},
                 {191, 32, TImageChoice::ilAuto24, 24},     {119, 20, TImageChoice::ilAuto16, 16}};
    for (const auto& C : Cases) {
        // With 96 as the main window's value, only an equal value may use the main toolbar's own
        // list; a difference of any size goes to the scaled one.
        const TImageChoice T = ToolbarImageChoice(96, C.Ppi);
        EXPECT_EQ(T.Size, C.Toolbar) << C.Ppi;
        EXPECT_EQ(T.List, C.Ppi == 96 ? TImageChoice::ilMainToolbar : TImageChoice::ilScaledToolbar) << C.Ppi;
        const TImageChoice A = CompletionImageChoice(C.Ppi);
        EXPECT_EQ(A.List, C.Completion) << C.Ppi;
        EXPECT_EQ(A.Size, C.CompletionSize) << C.Ppi;
    }
    // 99 dots give 16 * 99 / 96 = 16.5 and 105 give 17.5. Rounding halves up would turn the first
    // into 17, so the pair tells the two ways of rounding apart.
    EXPECT_EQ(ScaledImageSize(99), 16) << "halves go to the even size";
    EXPECT_EQ(ScaledImageSize(105), 18);
}

TEST_F(ExternalCommandsTest, TheActionsFollowTheEditorOfTheWindow)
{
    TQvDocumentMemo* M = Doc("alpha beta\r\ngamma\r\ndelta");
    TExternalMemoForm* W = Window(M);
    ASSERT_EQ(W->Memo(), M);
    ASSERT_EQ(W->Actions().size(), 136);
    // Coordinates are column before line: this selects "alpha" on the first line, which gives Cut,
    // Copy, Delete and synchronised editing the selection they require.
    M->SetSelection2(0, 0, 5, 0, true, false);
    std::set<QString> On = Enabled(W);
    for (const char* Name : {"SelectAllAction", "DupLineAction", "ToggleBookmarkAction", "ClearAllBookmarksAction", "CutAction",
                             "CopyAction", "DeleteAction", "SyncEditModeAction", "GotoAction", "OpenColorDlgAction"})
        EXPECT_TRUE(On.count(Name)) << Name;
    EXPECT_FALSE(On.count("ColumnsClearAction")) << "column actions need column mode, a selection is not enough";
    EXPECT_FALSE(On.count("FindNextAction")) << "no program-wide search text yet";

    // Hex view, binary mode and synchronised editing: every editable action off, the always ones on.
    const std::set<QString> Always = {"CloseAction", "SaveAsAction", "QuickFindAction", "HexadecimalViewAction", "OpenHelpAction"};
    // Each entry switches one mode on or off. Synchronised editing works on a selection, so that
    // is set again right before it is switched on, whatever the earlier modes left behind.
    const std::function<void(bool)> Modes[] = {[M](bool On) { M->SetHexView(On); },
                                               [M](bool On) { M->SetBinaryModeField(On); },
                                               [M](bool On) {
                                                   if (On) M->SetSelection2(0, 0, 5, 0, true, false);
                                                   M->SetSyncEdit(On);
                                               }};
    for (int I = 0; I < 3; ++I) {
        Modes[I](true);
        On = Enabled(W);
        // The commands are picked by their rule instead of from a list of names, so a new row with
        // one of the three editable rules is covered without touching this test.
        for (const TExternalCommand& C : ExternalCommandTable()) {
            if (C.Rule == erEditable || C.Rule == erEditableColumn || C.Rule == erEditableSelection)
                EXPECT_FALSE(On.count(C.Name)) << "mode " << I << ": " << C.Name.toStdString();
        }
        for (const QString& Name : Always)
            EXPECT_TRUE(On.count(Name)) << "mode " << I << ": " << Name.toStdString();
        EXPECT_FALSE(W->CanEditText());
        Modes[I](false);
    }
    EXPECT_TRUE(W->CanEditText());

    // Column mode: the column actions come on; without the editor's focus Cut, Copy and Delete go off and Smart
    // Paste stays; a search text anywhere in the program enables Find Next and Find Previous.
    M->SetColumnMode(true);
    // Column mode is set before the selection, which runs from column 0 of the first line to
    // column 3 of the second. Afterwards both are put back, mode first, so that the focus checks
    // below start from an ordinary selection.
    M->SetSelection2(0, 0, 3, 1, true, false);
    EXPECT_TRUE(Enabled(W).count("ColumnsClearAction"));
    M->SetColumnMode(false);
    M->SetSelection2(0, 0, 5, 0, true, false);
    // With text on the clipboard and "alpha" selected, the lost focus is what remains to switch
    // these actions off. Showing the search panel takes the focus; Paste depends on it, Smart
    // Paste only on the clipboard.
    QGuiApplication::clipboard()->setText("x");
    W->SearchPanel->ShowSearchPanel(false);
    QApplication::processEvents();
    On = Enabled(W);
    EXPECT_FALSE(On.count("CutAction"));
    EXPECT_FALSE(On.count("CopyAction"));
    EXPECT_FALSE(On.count("DeleteAction"));
    EXPECT_FALSE(On.count("PasteAction"));
    EXPECT_TRUE(On.count("SmartPasteAction"));
    W->SearchPanel->hide();
    S().SetFindText("beta");
    EXPECT_EQ(RowOf("FindNextAction").Rule, erSearchText);
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalCommandsTest, KeysComeFromTheMainWindowAndReachOnlyTheWindowsAction)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo\r\nthree");
    TExternalMemoForm* W = Window(M);
    int MainRuns = 0;
    TQvAction* Dup = Form->FindAction("DupLineAction");
    ASSERT_TRUE(Dup);
    // The handler counts runs of Duplicate Line alone and refers to locals of this test. The form
    // outlives the test body, so the handler has to be removed before the end.
    Form->ActionList()->OnExecute = [&](TQvAction* A, bool&) { MainRuns += A == Dup; };
    const QKeySequence Old = Dup->shortcut();
    ASSERT_FALSE(Old.isEmpty());
    EXPECT_EQ(W->Action("DupLineAction")->shortcut(), Old);
    M->SetTextCursor(1, 1, true);
    QTest::keyClick(M, Old[0].key(), Old[0].keyboardModifiers());
    EXPECT_EQ(M->Text(), "one\r\ntwo\r\ntwo\r\nthree");
    EXPECT_EQ(MainRuns, 0) << "the main window's action never runs for the window's key";
    // Ins switches overwrite, Shift+Alt+Down selects a column.
    const bool Over = M->Overwrite();
    QTest::keyClick(M, Qt::Key_Insert);
    EXPECT_NE(M->Overwrite(), Over);
    QTest::keyClick(M, Qt::Key_Insert);
    M->SetTextCursor(0, 0, true);
    QTest::keyClick(M, Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(M->ColumnMode() || M->SelStartY() != M->SelEndY()) << "a column block down to the next line";
    EXPECT_EQ(M->CurY(), 1) << "one line per key";
    W->close();
    QApplication::processEvents();

    // The keyboard map gives Duplicate Line another key: a window shown afterwards answers it, not the old one.
    Form->ActionList()->SetActionShortCut(Dup, KeysToShortCut(QKeySequence("Ctrl+Shift+K")));
    W = Window(M);
    M->SetTextCursor(0, 0, true);
    const QString Before = M->Text();
    QTest::keyClick(M, Old[0].key(), Old[0].keyboardModifiers());
    EXPECT_EQ(M->Text(), Before) << "the old key does nothing";
    QTest::keyClick(M, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(M->Text(), "one\r\n" + Before);
    EXPECT_EQ(MainRuns, 0);
    W->close();
    QApplication::processEvents();
    Form->ActionList()->OnExecute = {};
}

TEST_F(ExternalCommandsTest, TheColourCommandSelectsTheLiteralAndAlwaysStoresTheFormat)
{
    TQvDocumentMemo* M = Doc("body { color: #A0B0C0; }");
    TExternalMemoForm* W = Window(M);
    // Column 17 lies inside the literal, which spans columns 14 to 20, so the command has to
    // extend to both sides of the caret to find all of it.
    M->SetTextCursor(17, 0, true);
    QString Selected;
    // The hook takes the place of the modal run, so nothing blocks. It reads the selection at the
    // moment the dialog would appear, and picks a format before answering Cancel.
    W->OnExecColorDialog = [&](TWebColorForm& D) {
        Selected = M->Selection();
        D.cboOutput->setCurrentIndex(2);
        return int(QDialog::Rejected);
    };
    QString Text = "x";
    W->OpenColorDialog(Text, true, true);
    EXPECT_EQ(Selected, "#A0B0C0");
    EXPECT_TRUE(Text.isEmpty());
    EXPECT_EQ(Form->Settings().ReadInteger("OptionsEditMisc", "ColorOutputIndex", -1), 2) << "Cancel stores it too";
    // A selection already there stays.
    M->SetSelection2(0, 0, 4, 0, true, false);
    W->OpenColorDialog(Text, true, true);
    EXPECT_EQ(Selected, "body");
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalCommandsTest, TheEditorGetsImagesForTheWindowsScreen)
{
    TQvDocumentMemo* M = Doc("x");
    TExternalMemoForm* W = Window(M);
    const struct {
        int Ppi, Completion;
    } Cases[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}, {240, 40}};
    for (const auto& C : Cases) {
        W->DpiOverride = C.Ppi;
        QObject* Images = nullptr;
        ASSERT_TRUE(M->OnGetAutoCompleteImages);
        M->OnGetAutoCompleteImages(M, Images);
        auto* L = qobject_cast<TToolbarImages*>(Images);
        ASSERT_TRUE(L) << C.Ppi;
        EXPECT_EQ(L->Height(), C.Completion) << C.Ppi;
        M->OnGetToolbarImages(M, Images);
        ASSERT_TRUE(Images) << C.Ppi;
        // At the main form's own resolution the toolbar may come from the main list, so there only
        // its presence is checked; elsewhere the height must follow the rounding rule, for example
        // 20 at 120.
        if (C.Ppi != Form->MonitorDPI()) {
            EXPECT_EQ(qobject_cast<TToolbarImages*>(Images)->Height(), ScaledImageSize(C.Ppi)) << C.Ppi;
        }
    }
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalCommandsTest, TwoWindowsFromTheSecondGroupReturnWhereTheyBelongInEitherOrder)
{
    for (int Order = 0; Order < 2; ++Order) {
        TQvDocumentMemo* Torn = Doc("torn", 1);
        TQvDocumentMemo* Menu = Doc("menu", 1);
        TExternalMemoForm* A = Window(Torn, 1, true);
        TExternalMemoForm* B = Window(Menu, 0, false);
        // The edit makes the document modified, so a close that asked about saving would leave an
        // entry in Prompts. The group passed to Window decides the return: 1 for Torn, 0 for Menu,
        // though both were created in group 1.
        Menu->InsertText("X", false);
        (Order ? A : B)->close();
        QApplication::processEvents();
        (Order ? B : A)->close();
        QApplication::processEvents();
        EXPECT_EQ(Form->Documents()->GetPageControlOfMemo(Torn), Form->Documents()->GetPageControlFromIndex(1));
        EXPECT_EQ(Form->Documents()->GetPageControlOfMemo(Menu), Form->Documents()->GetPageControlFromIndex(0));
        EXPECT_TRUE(Menu->Modified()) << "back as a tab, modified, without a question";
        EXPECT_TRUE(Prompts.isEmpty());
    }
}

// The window's ruler and line-break marks come back with its next window (the main window keeps its own view of
// the document meanwhile); File > Print opens its dialog over the window.
TEST_F(ExternalCommandsTest, ViewTogglesComeBackWithTheNextWindowAndPrintOpensOverIt)
{
    TQvDocumentMemo* M = Doc("alpha\r\nbeta");
    // Both marks are compared with the negation of these starting values, so the test does not
    // depend on the defaults.
    const bool ruler = M->ShowRuler(), breaks = M->ShowCRLF();
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W->RunAction("ShowRulerAction"));
    ASSERT_TRUE(W->RunAction("ShowLineBreaksAction"));
    ASSERT_EQ(M->ShowRuler(), !ruler);
    W->close();
    QApplication::processEvents();
    EXPECT_EQ(M->ShowRuler(), ruler) << "the main window shows it as its settings say";
    EXPECT_EQ(M->ShowCRLF(), breaks);
    W = Window(M);
    EXPECT_EQ(M->ShowRuler(), !ruler);
    EXPECT_EQ(M->ShowCRLF(), !breaks);
    EXPECT_EQ(W->Action("ShowRulerAction")->isChecked(), !ruler);
    EXPECT_EQ(W->Action("ShowLineBreaksAction")->isChecked(), !breaks);

    ASSERT_TRUE(Form->PrintDocuments());
    QWidget* owner = nullptr;
    int asked = 0;
    Form->PrintDocuments()->RunDialog = [&](TQvPrintDialog& D) {
        ++asked;
        owner = D.parentWidget();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(W->RunAction("PrintAction"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(owner, W);
    Form->PrintDocuments()->RunDialog = nullptr;
    // What a command of the window tells in a box (a print that put nothing on paper) is over the window too.
    auto Told = Form->OnShowMessage;
    // Without the hook, ShowMessage opens a real modal box and blocks. The timer must be queued
    // first: it fires inside the box's event loop, notes the parent and closes the box with
    // Escape. If no box is up, boxOwner stays null and the comparison fails.
    Form->OnShowMessage = nullptr;
    QWidget* boxOwner = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxOwner = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    Form->ShowMessage("nothing was printed");
    Form->OnShowMessage = Told;
    EXPECT_EQ(boxOwner, W);
    W->close();
    QApplication::processEvents();
}
