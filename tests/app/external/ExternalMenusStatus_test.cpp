// The separate window's menus and status panels: the Format rules as tables, the tree against the action table,
// and on a real window the encoding and line-break items, the trigger keys, the panels and their clicks.
#include "tests/app/search/SearchFixture.h"

#include "app/documents/Documents.h"
#include "app/documents/StatusPanels.h"
#include "app/external/ExternalCommands.h"
#include "app/external/ExternalMemoForm.h"
#include "app/external/ExternalMenus.h"
#include "app/shell/MainForm.h"
#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "QvMemoControl/undo/QvMemoUndo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <set>

namespace ExternalMenusStatus_test {

// Shares one way of opening a document in its own window and of picking Format items, so the tests
// below differ just in the document state they set up and check.
struct ExternalMenusTest : SearchFixture::TSearchFixture {
    // A null window is reported by EXPECT and still returned, since ASSERT cannot be used in a
    // function with a return value. Activation and focus come before processEvents, so their
    // queued events are handled before a test goes on.
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
    // Gives -1 without an undo list, which differs from the 0 of an empty one. A test that expects
    // Before + 1 then fails if no list ever appears, as -1 is not 0.
    static int UndoCount(TQvMemo* M) { return M->InternalUndoList() ? M->InternalUndoList()->Count() : -1; }
    static void OpenFormat(TExternalMemoForm* W) { W->TopMenuOpen(W->Menu(QStringLiteral("emFormat"))); }
    // Opening comes first, as it does for a user, so the item is triggered with the menu prepared
    // for the document's present state.
    static void Choose(TExternalMemoForm* W, const char* Item)
    {
        OpenFormat(W);
        W->MenuItem(QString::fromLatin1(Item))->trigger();
    }
};

}  // namespace ExternalMenusStatus_test

using ExternalMenusStatus_test::ExternalMenusTest;

TEST(ExternalMenus, TheFormatRules)
{
    // Pairs a code page and a byte order mark with the expected item. The mark separates two items
    // for 65001, 1200 and 1201; for 1252 it makes no difference, and 437 also ends at emfAnsi.
    struct {
        int CodePage;
        bool Bom;
        const char* Item;
    } const Items[] = {{65001, true, "emfUTF8"},   {65001, false, "emfUTF8wo"},   {1200, true, "emfUTF16"},
                       {1200, false, "emfUTF16wo"}, {1201, true, "emfUTF16BE"}, {1201, false, "emfUTF16BEwo"},
                       {1252, false, "emfAnsi"},    {1252, true, "emfAnsi"},     {437, false, "emfAnsi"}};
    for (const auto& I : Items)
        EXPECT_EQ(EncodingItemOf(I.CodePage, I.Bom), I.Item) << I.CodePage;
    // The arguments are the chosen item, the document's present item and whether the document is
    // binary. ANSI stays selectable for a binary document, while a Unicode item does not.
    EXPECT_EQ(EncodingChoice("emfUTF16BE", "emfUTF8", false), ecSet);
    EXPECT_EQ(EncodingChoice("emfUTF8", "emfUTF8", false), ecNothing) << "the document's own encoding";
    EXPECT_EQ(EncodingChoice("emfUTF8", "emfAnsi", true), ecRefused) << "a Unicode item for a binary document";
    EXPECT_EQ(EncodingChoice("emfAnsi", "emfUTF8", true), ecSet);
    // Six indexes fold onto three types: 1 and 4 both come back as 1 after the trip through the
    // item name.
    for (int T = 0; T < 6; ++T)
        EXPECT_EQ(NewlineTypeOf(NewlineItemOf(T)), T % 3);
    EXPECT_EQ(NewlinePanelText("Name (Windows)", "(Macintosh)"), "Name (Macintosh)");
    EXPECT_EQ(NewlinePanelText("Name", "(Unix)"), "Name (Unix)") << "a text without a blank stays whole";
    // The argument is the line count. A single line holds no break that a new type could change,
    // so the limit lies between 1 and 2.
    EXPECT_FALSE(NewlineMarksModified(1));
    EXPECT_TRUE(NewlineMarksModified(2));
}

TEST(ExternalMenus, TheTreeLinksActionsOfTheWindow)
{
    std::set<QString> Names;
    for (const TExternalCommand& C : ExternalCommandTable())
        Names.insert(C.Name);
    QStringList Tops;
    for (const TExternalMenuRow& R : ExternalMenuTree()) {
        if (R.Level == 0)
            Tops << QString::fromLatin1(R.Name);
        const QString A = QString::fromLatin1(R.Action);
        // Rows with an empty action or a "main:" prefix are not looked up here. Another name
        // missing from the command table fails with its row shown.
        if (!A.isEmpty() && !A.startsWith("main:"))
            EXPECT_TRUE(Names.count(A)) << R.Name << " -> " << R.Action;
    }
    // The comparison includes the order, on which the next test relies when it takes index 1 as
    // the Edit menu.
    EXPECT_EQ(Tops, QStringList({"emFile", "emEdit", "emSearch", "emView", "emFormat", "emMacro", "emTools", "emHelp"}));
}

TEST_F(ExternalMenusTest, TheMenusTakeTheirTextsFromTheLanguage)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo");
    TExternalMemoForm* W = Window(M);
    const QList<QAction*> Tops = W->ElMenuBar1->actions();
    // Stops the test here on a wrong count, before Tops[1] is indexed.
    ASSERT_EQ(Tops.size(), 8);
    EXPECT_EQ(Tops[1]->text(), Form->LanguageText("Menu", "m01", QString()));
    W->TopMenuOpen(W->Menu("emEdit"));
    // Compares pointers: the menu holds the window's own action object, so text, key and enabled
    // state cannot drift apart.
    EXPECT_EQ(W->MenuItem("emeDuplicateLine"), W->Action("DupLineAction")) << "the item shows the window's action";
    EXPECT_EQ(W->MenuItem("emeDuplicateLine")->text(), Form->LanguageText("Menu", "1019", QString()));
    // Only the start is compared, which leaves room for the key shown after the text.
    EXPECT_TRUE(W->MenuItem("emeUndo")->text().startsWith(Form->LanguageText("Menu", "1000", QString())));
    EXPECT_TRUE(W->MenuItem("emeUndo")->shortcut().isEmpty()) << "the main window's key is shown, not bound here";
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalMenusTest, EncodingItemsMakeOneUndoStepAndLeaveTheText)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo");
    M->Lines()->SetCodePage(65001);
    M->SetUseBOM(true);
    // Cleared after the encoding is set up, so a later modified state can come only from the menu
    // choices.
    M->SetModified(false);
    TExternalMemoForm* W = Window(M);
    // Counted once the window is open, so steps added by the setup would not be mistaken for the
    // menu's.
    const int Before = UndoCount(M);
    Choose(W, "emfUTF8");
    EXPECT_EQ(UndoCount(M), Before) << "the document's own encoding adds nothing";
    EXPECT_FALSE(M->Modified());
    Choose(W, "emfUTF16BE");
    EXPECT_EQ(UndoCount(M), Before + 1);
    EXPECT_TRUE(M->Modified());
    EXPECT_EQ(M->Lines()->CodePage(), 1201u);
    EXPECT_TRUE(M->UseBOM());
    EXPECT_EQ(M->Text(), "one\r\ntwo");
    EXPECT_EQ(W->StatusBar->Text(7), unitCharsetMap::CodePageToName(1201));
    // A single undo has to bring back the code page, here from 1201 to 65001, with the mark still
    // set.
    M->Undo();
    EXPECT_EQ(M->Lines()->CodePage(), 65001u);
    EXPECT_TRUE(M->UseBOM());
    // Binary: a Unicode item only ticks ANSI.
    M->SetBinaryModeField(true);
    Choose(W, "emfUTF16");
    // Code page 65001 with a mark would by itself give emfUTF8, so this tick follows from the
    // binary state.
    EXPECT_TRUE(W->MenuItem("emfAnsi")->isChecked());
    EXPECT_EQ(M->Lines()->CodePage(), 65001u);
    M->SetBinaryModeField(false);
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalMenusTest, LineBreakItemsFollowTheDocumentAndTheLineCount)
{
    TQvDocumentMemo* One = Doc("single");
    One->SetModified(false);
    TExternalMemoForm* W = Window(One);
    // Gives the panel a known text whose bracketed part the line-break item must replace while
    // "PlainText" stays.
    W->StatusBar->SetText(1, "PlainText (Windows)");
    OpenFormat(W);
    EXPECT_TRUE(W->MenuItem("emfCRLF")->isChecked()) << "the document's line breaks";
    Choose(W, "emfLF");
    EXPECT_EQ(int(One->Lines()->SysTextType()), 1);
    EXPECT_FALSE(One->Modified()) << "one line: not modified";
    EXPECT_EQ(W->StatusBar->Text(1), Form->LanguageText("Messages", "026", "(Unix)").prepend("PlainText "));
    OpenFormat(W);
    EXPECT_TRUE(W->MenuItem("emfLF")->isChecked());
    Choose(W, "emfCRLF");
    EXPECT_EQ(int(One->Lines()->SysTextType()), 0) << "CR LF for an LF document changes it back";
    W->close();
    QApplication::processEvents();

    // The counterpart with two lines: here the change of line breaks must mark the document as
    // modified.
    TQvDocumentMemo* Two = Doc("one\r\ntwo");
    Two->SetModified(false);
    W = Window(Two);
    Choose(W, "emfCR");
    EXPECT_TRUE(Two->Modified());
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalMenusTest, TriggerItemsShowAndFlipTheStoredValue)
{
    // Stored before the menu opens, so the expected tick does not depend on a default.
    Form->Settings().WriteBool("EditorMisc", "ExpandAbbreviationWithTab", true);
    TQvDocumentMemo* M = Doc("x");
    TExternalMemoForm* W = Window(M);
    OpenFormat(W);
    EXPECT_TRUE(W->MenuItem("emfTabTrigger")->isChecked());
    W->MenuItem("emfTabTrigger")->trigger();
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check. The space trigger below is read the same way, with false as default.
    EXPECT_FALSE(Form->Settings().ReadBool("EditorMisc", "ExpandAbbreviationWithTab", true));
    OpenFormat(W);
    W->MenuItem("emfSpaceTrigger")->trigger();
    EXPECT_TRUE(Form->Settings().ReadBool("EditorMisc", "ExpandAbbreviationWithSpace", false));
    EXPECT_TRUE(M->SpaceShouldExpandAbbreviations()) << "the window's own editor too";
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalMenusTest, ThePanelsShowTheEditorAndPanelFourSwitchesOverwrite)
{
    TQvDocumentMemo* M = Doc("a\tb\r\nc");
    TExternalMemoForm* W = Window(M);
    // Column 1 of the first row is the tab after "a", whose code the panel shows in hex and
    // decimal. Column 3 is past "b", at the line's end, where the panel names the line break
    // instead.
    M->SetTextCursor(1, 0, true);
    QApplication::processEvents();
    EXPECT_TRUE(W->StatusBar->Text(6).contains("($9=9)")) << W->StatusBar->Text(6).toStdString();
    M->SetTextCursor(3, 0, true);
    QApplication::processEvents();
    EXPECT_TRUE(W->StatusBar->Text(6).endsWith(QString::fromUtf8(" \u00B6 (CRLF)"))) << W->StatusBar->Text(6).toStdString();
    EXPECT_EQ(W->StatusBar->Text(4), Form->LanguageText("Misc", "126", "Insert"));
    // Remembers the mode before the click. Both later checks compare with it, so a second switch
    // by panel 7 would bring the old value back and fail.
    const bool Over = M->Overwrite();
    const QRect P4 = W->StatusBar->PanelRect(4);
    QTest::mouseClick(W->StatusBar, Qt::LeftButton, {}, P4.center());
    EXPECT_NE(M->Overwrite(), Over);
    EXPECT_EQ(W->StatusBar->Text(4), Form->LanguageText("Misc", "127", "Overwrite"));
    EXPECT_EQ(W->StatusPanelColor(4), QColor(30, 70, 120));
    QTest::mouseClick(W->StatusBar, Qt::LeftButton, {}, W->StatusBar->PanelRect(7).center());
    EXPECT_NE(M->Overwrite(), Over) << "panel 7 does nothing";
    // A UTF-8 document without a mark: the name and the no-mark text.
    M->Lines()->SetCodePage(65001);
    M->SetUseBOM(false);
    // The encoding was changed directly on the editor and not through the menu, so the test asks
    // for the panel's refresh itself.
    W->UpdateEncodingPanel();
    const QString NoBom = Form->LanguageText("Misc", "123", QString());
    // With no such text in the language, the suffix would shrink to a lone blank, so the check is
    // left out.
    if (!NoBom.isEmpty())
        EXPECT_TRUE(W->StatusBar->Text(7).endsWith(" " + NoBom)) << W->StatusBar->Text(7).toStdString();
    M->SetModified(true);
    // Called directly, so the check of panel 2 need not wait for an update from the event loop.
    W->UpdateActions();
    EXPECT_EQ(W->StatusBar->Text(2), Form->LanguageText("Messages", "015", "Modified"));
    W->close();
    QApplication::processEvents();
}
