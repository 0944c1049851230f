// The find bar's boxes: paste, marks, Esc, focus moves and Alt through real keys, Enter's question, the stored
// histories and favourites, the help menus and the language texts.
#include "SearchBarFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/fields/SearchHistory.h"

#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>

using namespace SearchBarFixture;

namespace SearchBarFieldsTest {

const QString kTab = QStringLiteral("\x1F\u00BB");
const QString kBreak = QStringLiteral("\x1F\u00A6");
const QChar kFF(0x0C);

}  // namespace SearchBarFieldsTest

using namespace SearchBarFieldsTest;

TEST_F(TSearchBarFixture, PasteMarksEscAndFocusKeys)
{
    Doc("x");
    Open();
    // A two-line paste with a tab shows both marks, or the escapes with the expression toggle down; the clipboard
    // keeps what it held.
    const QString clip = "a\tb\r\nc";
    for (bool regEx : {false, true}) {
        if (Bar->cbRegEx->isChecked() != regEx) Click(Bar->cbRegEx);
        QApplication::clipboard()->setText(clip);
        Type(FindEdit(), "");
        QTest::keyClick(FindEdit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(FindEdit()->text(), regEx ? QString("a\\tb\\r\\nc") : "a" + kTab + "b" + kBreak + "c");
        EXPECT_EQ(QApplication::clipboard()->text(), clip);
        EXPECT_TRUE(Bar->btnFindNext->isEnabled()) << "the paste re-evaluates the buttons";
    }
    Click(Bar->cbRegEx);
    EXPECT_EQ(FindEdit()->text(), "a" + kTab + "b" + kBreak + "c") << "the toggle gives the marks back";
    // One Backspace removes a whole mark.
    FindEdit()->setCursorPosition(6);
    QTest::keyClick(FindEdit(), Qt::Key_Backspace);
    EXPECT_EQ(FindEdit()->text(), "a" + kTab + "bc");
    // Shift+Down and Shift+Up move between the boxes.
    FindEdit()->setFocus();
    QTest::keyClick(FindEdit(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(ReplaceEdit()->hasFocus());
    QTest::keyClick(ReplaceEdit(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(FindEdit()->hasFocus());
    // Alt with a letter hands the focus to the close button; Alt with keypad digits enters a character.
    QTest::keyClick(FindEdit(), Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_TRUE(FindEdit()->hasFocus());
    QTest::keyClick(FindEdit(), Qt::Key_J, Qt::AltModifier);
    EXPECT_TRUE(Bar->btnClose->hasFocus());
    // Esc with the list open closes only the list; a second Esc closes the bar.
    Bar->cboFind->addItem("old");
    FindEdit()->setFocus();
    Bar->cboFind->showPopup();
    ASSERT_TRUE(Bar->cboFind->view()->isVisible());
    QTest::keyClick(Bar->cboFind->view(), Qt::Key_Escape);
    EXPECT_FALSE(Bar->cboFind->view()->isVisible());
    EXPECT_TRUE(Form->FindBarVisible());
    SettingsIni->WriteInteger("Customize", "FindReplaceBar", 2);
    QTest::keyClick(FindEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Form->FindBarVisible());
    EXPECT_FALSE(Bar->isEnabled());
    EXPECT_EQ(SettingsIni->ReadInteger("Customize", "FindReplaceBar", -1), 0);
    // The one-row layout has no replace box to move to.
    Open(true);
    EXPECT_TRUE(Bar->isEnabled());
    QApplication::setActiveWindow(Form.get());
    FindEdit()->setFocus();
    ASSERT_TRUE(FindEdit()->hasFocus());
    QTest::keyClick(FindEdit(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(FindEdit()->hasFocus());
}

TEST_F(TSearchBarFixture, EnterAsksForTheRunsOverDocumentsAndFiles)
{
    TQvDocumentMemo* m = Doc("find me, find me");
    Open();
    Type(FindEdit(), "find");
    Bar->cboScope->setCurrentIndex(TSearchForm::scDocuments);
    Bar->cboScopeChange();
    // Yes: find all; No: the document from the top, scope "Global"; Cancel: nothing.
    Answer = mrYes;
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    ASSERT_EQ(Prompts.size(), 1);
    EXPECT_TRUE(Prompts[0].contains("[Documents]"));
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bAllOpen);
    Answer = mrCancel;
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Runs.size(), 1);
    EXPECT_EQ(Sel(m), "0,0-0,0");
    Answer = mrNo;
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Bar->cboScope->currentIndex(), TSearchForm::scGlobal);
    EXPECT_EQ(Sel(m), "0,0-4,0");
    // Other scopes find at once; F3 anywhere in the bar too.
    Prompts.clear();
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Sel(m), "9,0-13,0");
    EXPECT_TRUE(Prompts.isEmpty());
    m->SetTextCursor(0, 0, true);
    QTest::keyClick(Bar->cbCase, Qt::Key_F3);
    EXPECT_EQ(Sel(m), "0,0-4,0");
}

TEST_F(TSearchBarFixture, HistoriesAndFavourites)
{
    // Values of the "|" format are read once and rewritten with form feeds.
    SettingsIni->WriteString("Search", "FindMRU", QString("one|t") + QChar(7) + "wo|" + QChar(0x200B) + "tab|");
    SettingsIni->WriteString("Search", "FolderMRU", "/a|/b|");
    SettingsIni->WriteString("Find", "Favorites", QString("fav1") + kFF + "fav2" + kFF);
    SettingsIni->WriteString("Search", "FindHistoryMax", "3");
    Doc("one two");
    Open();
    EXPECT_TRUE(SettingsIni->ReadBool("Search", "NewBR", false));
    EXPECT_EQ(Bar->Items(Bar->cboFind), QStringList({"fav1", "fav2", "one", "t|wo", kTab + "tab"}));
    EXPECT_EQ(Bar->FFavoritesCount, 2);
    EXPECT_EQ(SettingsIni->ReadString("Search", "FolderMRU", ""), QString("/a") + kFF + "/b" + kFF);
    // With FindHistoryMax 3 and two favourites one history entry is written; the used text comes first.
    Type(FindEdit(), "two");
    Click(Bar->btnFindNext);
    EXPECT_EQ(SettingsIni->ReadString("Search", "FindMRU", ""), QString("fav1") + kFF + "fav2" + kFF + "two" + kFF);
    EXPECT_EQ(SettingsIni->ReadString("Search", "FindString", ""), "two");
    // Searching a favourite leaves it where it is.
    Type(FindEdit(), "fav2");
    Click(Bar->btnFindNext);
    EXPECT_EQ(Bar->Items(Bar->cboFind).mid(0, 3), QStringList({"fav1", "fav2", "two"}));
    // A favourite added in the bar is in the shared value the window loads.
    Type(FindEdit(), "one");
    Bar->popFindDetailsPopup();
    ASSERT_TRUE(Bar->mFavoritesAdd->isEnabled());
    Bar->mFavoritesAdd->trigger();
    EXPECT_EQ(Bar->FFavoritesCount, 3);
    QComboBox windowBox;
    EXPECT_EQ(LoadFavoritesInto({&windowBox}, ReadFavorites(*SettingsIni)), 3);
    EXPECT_EQ(windowBox.itemText(0), "one");
    // Clear All keeps the favourites.
    Answer = mrYes;
    Bar->mFindClearAll->trigger();
    EXPECT_EQ(Bar->Items(Bar->cboFind), QStringList({"one", "fav1", "fav2"}));
    EXPECT_EQ(SettingsIni->ReadString("Search", "FindMRU", ""), "");
    // Delete item on a favourite takes it out of the favourites and the list.
    Type(FindEdit(), "fav1");
    Bar->mDeleteCurrentItem->trigger();
    EXPECT_EQ(Bar->Items(Bar->cboFind), QStringList({"one", "fav2"}));
    EXPECT_EQ(ReadFavorites(*SettingsIni), QStringList({"one", "fav2"}));
    // Up on a text that is not listed makes it a history entry first.
    Type(FindEdit(), "typed");
    QTest::keyClick(FindEdit(), Qt::Key_Up);
    EXPECT_EQ(Bar->Items(Bar->cboFind).value(2), "typed");
}

TEST_F(TSearchBarFixture, HelpMenusAndMultiLineEditor)
{
    PutTestFile(Data + "/Data/Expressions.XML",
                "<expressions><group text=\"Numbers\"><item text=\"Digits\" find=\"\\d+\" replace=\"#\"/></group></expressions>");
    Doc("x");
    Open();
    Bar->popRegExHelp->popup(QPoint(0, 0));   // opening reads the file anew
    QList<QAction*> items = Bar->popRegExHelp->actions();
    const qsizetype first = items.indexOf(Bar->m07) + 1;
    ASSERT_EQ(items.size() - first, 2);
    EXPECT_EQ(items[first]->text(), "Numbers");
    EXPECT_EQ(items[first + 1]->text(), "Digits");
    items[first + 1]->trigger();
    Bar->popRegExHelp->hide();
    EXPECT_EQ(FindEdit()->text(), "\\d+");
    EXPECT_EQ(ReplaceEdit()->text(), "#");
    EXPECT_TRUE(Bar->cbRegEx->isChecked());
    Bar->RegExInsertItems[0]->trigger();
    EXPECT_EQ(FindEdit()->text(), "\\d+^");
    // A broken file leaves the fixed items.
    PutTestFile(Data + "/Data/Expressions.XML", "<expressions><item");
    Bar->popRegExHelp->popup(QPoint(0, 0));
    EXPECT_EQ(Bar->popRegExHelp->actions().last(), Bar->m07);
    Bar->popRegExHelp->hide();
    // The multi-line editor shows real tabs and line breaks and gives the marks back on OK.
    Click(Bar->cbRegEx);
    Bar->cboFind->setEditText("a" + kTab + "b");
    QString shown;
    Form->OnExecDialog = [&shown](QDialog& D) {
        auto* memo = D.findChild<QPlainTextEdit*>();
        shown = memo->toPlainText();
        memo->setPlainText("x\ny");
        return int(QDialog::Accepted);
    };
    Bar->mFindEdit->trigger();
    EXPECT_EQ(shown, "a\tb");
    EXPECT_EQ(FindEdit()->text(), "x" + kBreak + "y");
}

TEST_F(TSearchBarFixture, LanguageTextsAndButtonWidths)
{
    Doc("x");
    Open();
    // Without a "Menu" section the designed captions stay and there are no hints.
    EXPECT_EQ(Bar->btnFindNext->text(), "Next");
    EXPECT_EQ(Bar->btnReplace->text(), "Replace");
    EXPECT_EQ(Bar->btnFindAll->text(), "All");
    EXPECT_EQ(Bar->btnReplaceAll->text(), "All");
    EXPECT_TRUE(Bar->btnFindNext->toolTip().isEmpty());
    EXPECT_TRUE(Bar->cbCase->toolTip().isEmpty());
    // A language with a "Menu" section: its texts, and the scope kept across the change.
    auto& t = Form->Helper()->FLanguageTexts;
    t["Menu/1006"] = "Delete";
    t["FindReplace/183"] = "Weitersuchen lang";
    t["FindReplace/181"] = "Ersetzen";
    t["FindReplace/180"] = "Alle";
    t["FindReplace/182"] = "Alle";
    t["FindReplace/034"] = "&Cursor";
    t["Hints/291"] = "Match case";
    Bar->cboScope->setCurrentIndex(TSearchForm::scCursor);
    Bar->SetLanguage();
    EXPECT_EQ(Bar->cboScope->currentIndex(), TSearchForm::scCursor);
    EXPECT_EQ(Bar->cboScope->currentText(), "Cursor");
    EXPECT_EQ(Bar->btnFindNext->text(), "Weitersuchen lang");
    EXPECT_EQ(Bar->cbCase->toolTip(), "Match case");
    EXPECT_EQ(Bar->btnFindNext->width(), Bar->btnReplace->width());
    EXPECT_EQ(Bar->btnFindAll->width(), Bar->btnReplaceAll->width());
    EXPECT_GT(Bar->btnFindNext->width(), Bar->btnFindAll->width());
}
