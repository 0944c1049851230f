// The "»" value pickers on the real main window (the editor's completion entry point, the dialogs answered
// through their controls) and the web toolbar's font button with its font and colour menus.
#include "MainFormFixture.h"
#include "app/themes/ColorFormats.h"
#include "app/themes/WebColorForm.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "app/web/CssDialogs.h"
#include "app/web/HtmlImageDlg.h"
#include "app/web/QuickTreeForm.h"
#include "app/web/HtmlCharsDlg.h"

#include <QDockWidget>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QTableWidget>
#include "app/shell/DataFolder.h"
#include "tests/support/TestPaths.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace MainFormPickersTest {

// Answers a modal dialog that the test is about to open. It must be called before the blocking
// call. It looks for an active modal widget of type TDialog, and Steps has to close that dialog or
// the blocking call does not return. TDialog needs its own meta object, since the match is made
// with qobject_cast.
template <typename TDialog>
void OnPicker(std::function<void(TDialog&)> Steps, int* Shown = nullptr)
{
    auto tries = std::make_shared<int>(0);
    // The function holds a shared pointer to itself, so it is still alive when a timer calls it
    // after OnPicker has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, poll, Shown] {
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // Up to 200 looks, ten milliseconds apart, make about two seconds. After that it gives
            // up silently, and the checks in the test have to show that no dialog was answered.
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        // Counts the dialogs answered, so the variable behind Shown must live until the picker has
        // closed.
        if (Shown) ++*Shown;
        Steps(*d);
    };
    QTimer::singleShot(0, *poll);
}

// Memo points to the document made last. Tests that need another file name than "a.css" create the
// document themselves and set Memo by hand.
struct TPickerFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TQvDocumentMemo* Memo = nullptr;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Form = Create();
        Form->show();
        Form->activateWindow();
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes its own setup down.
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // Opens a further document on every call instead of clearing the current one, so text, caret
    // and selection of an earlier step cannot leak into the next.
    void NewDoc(const QString& Text)
    {
        Memo = Form->Documents()->NewTextFile("a.css", 0, false);
        ASSERT_TRUE(Memo);
        Memo->setFocus();
        Memo->SetMemoText(Text);
    }
    // Puts the "»" mark (U+00BB) before the name: Name("url") gives "»url". Building it from the
    // character code keeps it independent of the source file's encoding.
    static QString Name(const char* N) { return QString(QChar(0x00BB)) + QString::fromLatin1(N); }
};

TEST_F(TPickerFixture, EveryEditorHasTheDispatch)
{
    NewDoc("");
    // Checks just that a handler is attached to a newly made editor, not what the handler does.
    EXPECT_TRUE(bool(Memo->OnAutoMacroExecute));
}

TEST_F(TPickerFixture, ImageInsertsOnce)
{
    NewDoc("");
    int shown = 0;
    OnPicker<THtmlImageDialog>([](THtmlImageDialog& d) {
        d.txtImage->setText("a.png");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    }, &shown);
    // With true as the second argument the text goes into the editor and the result is empty. With
    // false the text is the result and the editor stays as it was.
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("image"), true), "");
    // One dialog for one call: asking the user twice would make this 2.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Memo->MemoText(), "<img src=\"a.png\" alt=\"\" />");
    // Without output the tag comes back and nothing is inserted.
    NewDoc("");
    OnPicker<THtmlImageDialog>([](THtmlImageDialog& d) {
        d.txtImage->setText("b.png");
        d.accept();
    });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("image"), false), "<img src=\"b.png\" alt=\"\" />");
    EXPECT_EQ(Memo->MemoText(), "");
}

TEST_F(TPickerFixture, UnknownNameShowsTheMessage)
{
    NewDoc("x");
    QString message;
    // A static hook shared by all windows. It refers to a local string, so it is cleared as soon
    // as the call is done.
    TMainFormHelper::OnPickerMessage = [&message](const QString& M) { message = M; };
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("x"), true), "");
    TMainFormHelper::OnPickerMessage = nullptr;
    EXPECT_EQ(message, "Could not display dialog!");
    EXPECT_EQ(Memo->MemoText(), "x");
}

TEST_F(TPickerFixture, BorderLeftWithAndWithoutProperty)
{
    NewDoc("");
    // The same answers serve two picker names, so a difference between the two results comes from
    // the name alone.
    auto fill = [](TCSSBorderForm& d) {
        d.cboWidth->setCurrentIndex(d.cboWidth->findText("thin"));
        d.cboStyle->setCurrentIndex(d.cboStyle->findText("solid"));
        QTest::keyClicks(d.txtColor, "#000000");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    };
    OnPicker<TCSSBorderForm>(fill);
    Memo->ShowAutoCompleteDialog(Name("css_border-left"), true);
    EXPECT_EQ(Memo->MemoText(), "border-left: thin solid #000000;");
    OnPicker<TCSSBorderForm>(fill);
    // The name ending in "_values" yields the value without its property: "thin solid #000000;"
    // where the call above gave "border-left: thin solid #000000;".
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("css_border-left_values"), false), "thin solid #000000;");
    OnPicker<TCSSBackgroundForm>([](TCSSBackgroundForm& d) {
        QTest::keyClicks(d.txtColor, "#FFFFFF");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("css_background_values"), false), "#FFFFFF;");
    OnPicker<TUrlForm>([](TUrlForm& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("url"), true), "");
    // Still the text of the first call: neither the two calls without output nor the cancelled
    // address dialog changed the document.
    EXPECT_EQ(Memo->MemoText(), "border-left: thin solid #000000;");
}

TEST_F(TPickerFixture, FontButtonAndMenus)
{
    NewDoc("");
    auto* button = Form->ToolBarGeneral->findChild<QToolButton*>("etCSSFont");
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->menu());
    EXPECT_EQ(button->menu()->actions().size(), 11);
    EXPECT_EQ(button->menu()->actions().at(5)->text(), "\"Courier New\",Courier,monospace");
    auto* colors = Form->findChild<QMenu*>("ElCSSColorMenu");
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->actions().size(), 16);
    // Takes the place of the font dialog. Returning true counts as accepting it, with the family
    // written into the font passed by reference.
    TMainForm::OnCssFontDialog = [](QFont& F) {
        F.setFamily("DejaVu Serif");
        return true;
    };
    TQvAction* a = Form->FindAction("CSSFontAction");
    ASSERT_TRUE(a);
    // Update refreshes the action's enabled state for the current editor, so it has to run before
    // that state is checked and the action executed.
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->ActionList()->Execute(a);
    TMainForm::OnCssFontDialog = nullptr;
    EXPECT_EQ(Memo->MemoText(), "DejaVu Serif");
    button->menu()->actions().at(0)->trigger();
    colors->actions().at(15)->trigger();
    // The three inserts follow one another at the caret: "DejaVu Serif", then "serif" from the
    // first font entry, then "Yellow" from the last of the sixteen colours.
    EXPECT_EQ(Memo->MemoText(), "DejaVu SerifserifYellow");
}

TEST_F(TPickerFixture, QuickInsertTreeKeyClicksTheFirstVisibleButton)
{
    NewDoc("abc");
    // The quick bar is hidden at first: no visible tree button, nothing happens.
    ASSERT_FALSE(Form->etCSSTree->isVisible());
    EXPECT_FALSE(Form->ClickQuickInsertTree());
    // The tree form is created on first use, so the entry stays null after a click that found no
    // button.
    EXPECT_FALSE(Form->FQuickTrees[qtCSS]);
    EXPECT_EQ(Memo->MemoText(), "abc");
    Form->etPageControl->show();
    QApplication::processEvents();
    ASSERT_TRUE(Form->etCSSTree->isVisible());
    Memo->setFocus();
    TQvAction* a = Form->FindAction("OpenCurrentToolTreeAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->ActionList()->Execute(a);
    ASSERT_TRUE(Form->FQuickTrees[qtCSS]);
    EXPECT_TRUE(Form->FQuickTrees[qtCSS]->isVisible());
    // Just the tree of the visible button is created; the HTML one is still null.
    EXPECT_FALSE(Form->FQuickTrees[qtHTML]);
    // Placed under its button.
    const QPoint below = Form->etCSSTree->mapToGlobal(QPoint(0, Form->etCSSTree->height() + 1));
    // The expected position is one pixel below the button's height, lined up with its left edge.
    EXPECT_EQ(Form->FQuickTrees[qtCSS]->pos(), below);
    // The drop-down handler closes the visible tree, and shows the hidden one again.
    Form->QuickTreeDropDown(qtCSS);
    EXPECT_FALSE(Form->FQuickTrees[qtCSS]->isVisible());
    Form->QuickTreeDropDown(qtCSS);
    EXPECT_TRUE(Form->FQuickTrees[qtCSS]->isVisible());
    Form->FQuickTrees[qtCSS]->CloseTree();
}

TEST_F(TPickerFixture, HtmlTreeInsertsAroundTheSelection)
{
    Memo = Form->Documents()->NewTextFile("a.html", 0, false);
    ASSERT_TRUE(Memo);
    Memo->setFocus();
    Memo->SetMemoText("abc");
    Memo->SelectAll(false);
    Form->QuickTreeDropDown(qtHTML);
    TQuickTreeForm* f = Form->FQuickTrees[qtHTML];
    ASSERT_TRUE(f);
    // The data folder of the fixture has no trees: the shipped one is read from the sources.
    f->Fpath = QvTestSourceDir() + "/InstallData/Data";
    // The form was created by the drop-down with the fixture's folder, so the tree has to be
    // loaded again after the path has changed.
    f->LoadTree();
    const auto items = f->TreeView1->findItems("p", Qt::MatchExactly);
    // Exactly one match is needed, or items[0] might be another entry than the tag meant here.
    ASSERT_EQ(items.size(), 1);
    f->TreeView1->setCurrentItem(items[0]);
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Memo->MemoText(), "<p>abc</p>");
    // The typed letter shows where the caret was left: after the wrapped text and before the
    // closing tag.
    QTest::keyClick(Memo, Qt::Key_X);
    EXPECT_EQ(Memo->MemoText(), "<p>abcx</p>");
}

// The CSS tree's colour on a blank row of a rule: the picker starts on "#rrggbb" and the declaration stands like
// the rule's other lines.
TEST_F(TPickerFixture, CssTreeColourIsAValidIndentedDeclaration)
{
    NewDoc("a {\r\n    margin: 0;\r\n\r\n}");
    // Column 0 of row 2, the blank line between "margin: 0;" and the closing brace.
    Memo->SetTextCursor(0, 2, true);
    Form->QuickTreeDropDown(qtCSS);
    TQuickTreeForm* f = Form->FQuickTrees[qtCSS];
    ASSERT_TRUE(f);
    f->Fpath = QvTestSourceDir() + "/InstallData/Data";
    f->LoadTree();
    const auto items = f->TreeView1->findItems("color", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ASSERT_GT(items[0]->childCount(), 0);
    f->TreeView1->setCurrentItem(items[0]->child(0));  // "»color"
    // The picker has no meta object: found by its type as it shows.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* d = dynamic_cast<TWebColorForm*>(QApplication::activeModalWidget());
        if (!d) return;
        // Stopped before the dialog is answered, because sending keys processes events and a
        // further tick could start the same steps again.
        poll.stop();
        EXPECT_EQ(d->cboOutput->currentIndex(), int(ColorFormats::ofHTML));
        d->Edit1->setFocus();
        // Selects the colour already in the box, so the typed one replaces it instead of being
        // added to it.
        QTest::keyClick(d->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->Edit1, "#996633");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    poll.start();
    // Does not return until the colour picker has closed, so the timer must already be running.
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    // The four leading spaces were not on the blank row. They match the "margin" line above, and
    // the property name and the semicolon are added around the picked colour.
    EXPECT_EQ(Memo->LineText(2), "    color: #996633;");
}

}  // namespace MainFormPickersTest
namespace MainFormPickersTest {
TEST_F(TPickerFixture, CharactersPanelInserts)
{
    // QFile::copy does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(GetUserDataFolder() + "/Data");
    for (const char* f : {"PanelSymbols.txt", "UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, GetUserDataFolder() + "/Data/" + f);
    QString message;
    // Collects a message the panel may show while it opens; the check below expects none. The hook
    // is static and refers to a local string, so it is cleared afterwards.
    THtmlCharsDialog::OnMessage = [&message](const QString& M) { message = M; };
    Memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(Memo);
    Memo->setFocus();
    TQvAction* a = Form->FindAction("HtmlCharsAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->ActionList()->Execute(a);
    QApplication::processEvents();
    QDockWidget* p = Form->DockPanel("BottomPanelSymbols");
    ASSERT_TRUE(p);
    auto* chars = qobject_cast<THtmlCharsDialog*>(p->widget());
    ASSERT_TRUE(chars);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(message, "");
    THtmlCharsDialog::OnMessage = nullptr;
    chars->resize(600, 150);
    // The grid is laid out anew for the width just set, then the page is filled for that layout.
    chars->SetCells();
    chars->FillPage(0);
    QTableWidget* g = chars->StringGrid[0];
    ASSERT_GT(g->columnCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), QString(QChar(0xA9)));
    EXPECT_EQ(chars->CellHint(QString(QChar(0xA9))), "U+00A9 : COPYRIGHT SIGN");
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the table itself.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
    EXPECT_EQ(Memo->MemoText(), QString(QChar(0xA9)));
    // Two cells wide: one column. (The grid's own rule: the least size the panel gives its content is lifted.)
    chars->setMinimumSize(1, 1);
    chars->resize(2 * 28, 150);
    chars->SetCells();
    // The width is 56 pixels here, and still one column is expected, not two.
    EXPECT_EQ(g->columnCount(), 1);
}

TEST_F(TPickerFixture, PhpWrappingsAndDocBlock)
{
    NewDoc("abc");
    Memo->SelectAll(false);
    Form->RunWebTextInsert("phpToDoubleLinefeed");
    // The inserted break is the two characters backslash and n inside the PHP string, not a line
    // break in the document.
    EXPECT_EQ(Memo->MemoText(), "\"abc\\n\"");
    QTest::keyClick(Memo, Qt::Key_X);
    // The caret stays behind the wrapped text, so "x" lands before the escape sequence and not
    // after the closing quote.
    EXPECT_EQ(Memo->MemoText(), "\"abcx\\n\"");
    NewDoc("a\r\n\r\nb");
    Memo->SelectAll(false);
    Form->RunWebTextInsert("phpToEchoEach");
    // The "Each" item wraps line by line, and the blank middle line gets its own statement: echo
    // "";
    EXPECT_EQ(Memo->MemoText(), "echo \"a\";\r\necho \"\";\r\necho \"b\";");
    NewDoc("");
    Form->RunWebTextInsert("phpBrace1");
    QTest::keyClick(Memo, Qt::Key_X);
    EXPECT_EQ(Memo->MemoText(), "<?php x ?>");
    // DocBlock: no selection, then over a mid-line selection (whole lines, no repeated text).
    NewDoc("");
    Form->phpDocumentorActionExecute();
    QTest::keyClick(Memo, Qt::Key_X);
    // The caret waits on the first comment line after "* ", ready for the description.
    EXPECT_EQ(Memo->MemoText(), "/*\r\n* x\r\n*\r\n*/");
    NewDoc("one two\r\nthree\r\nfour");
    // From column 4 of row 0, inside "one two", to column 5 of row 1, the end of "three". The
    // block takes in both lines whole, so "one " is neither left outside nor doubled, and "four"
    // stays below it.
    Memo->SetSelection2(4, 0, 5, 1, false, false);
    Form->phpDocumentorActionExecute();
    EXPECT_EQ(Memo->MemoText(), "/*\r\n* one two\r\n* three\r\n*/\r\nfour");
}

}  // namespace MainFormPickersTest
#include "app/shell/MainFormHtml.h"
TEST(WebTextNames, TextToHtmlAndHtmlToText)
{
    QStringList existing = {"/w/page.html"};
    // The name functions ask this predicate instead of the disk. It looks at the list by
    // reference, so names added later count at once.
    auto exists = [&existing](const QString& F) { return existing.contains(F); };
    EXPECT_EQ(TextToHtmlName("/w/page.html", exists), "/w/page001.html");
    existing << "/w/page001.html";
    EXPECT_EQ(TextToHtmlName("/w/page.html", exists), "/w/page002.html");
    // Fills the numbers 002 to 999, padded to three digits like the names the function makes.
    for (int i = 2; i <= 999; ++i) existing << QString("/w/page%1.html").arg(i, 3, 10, QChar('0'));
    // With every three-digit number taken, counting goes on at 1000, padded to six digits:
    // page001000.html.
    EXPECT_EQ(TextToHtmlName("/w/page.html", exists), "/w/page001000.html");
    // The dot in the folder name does not count as an extension. The file has none, so ".html" is
    // added, and the name is free, so it gets no number.
    EXPECT_EQ(TextToHtmlName("/w/my.site/readme", exists), "/w/my.site/readme.html");
    // The folder is dropped and just the file name with its new extension is returned.
    EXPECT_EQ(HtmlToTextName("/w/index.html"), "index.txt");
    EXPECT_EQ(DocBlockText({"a", "b"}), "/*\r\n* a\r\n* b\r\n*/");
    EXPECT_EQ(PhpDocTags().size(), 28);
}

namespace MainFormPickersTest {
// Every PHP quote and output item over the selected "abc" and without a selection (the caret then stands where
// "x" lands), the tag items before a word, DocBlock over two whole lines.
TEST_F(TPickerFixture, PhpItemsWithAndWithoutASelection)
{
    // Over a single line an item and its "Each" form give the same text, so the rows come in equal
    // pairs; the several-line case is tested with phpToEchoEach above.
    const struct {
        const char* Item;
        const char* Selected;   // over "abc"
        const char* Empty;      // then "x" typed
    } rows[] = {
        {"phpToPrint", "print \"abc\";", "print \"x\";"},        {"phpToPrintEach", "print \"abc\";", "print \"x\";"},
        {"phpToEcho", "echo \"abc\";", "echo \"x\";"},           {"phpToEchoEach", "echo \"abc\";", "echo \"x\";"},
        {"phpToSingle", "'abc'", "'x'"},                         {"phpToSingleEach", "'abc'", "'x'"},
        {"phpToDouble", "\"abc\"", "\"x\""},                     {"phpToDoubleEach", "\"abc\"", "\"x\""},
        {"phpToSingleLinefeed", "'abc\\n'", "'x\\n'"},           {"phpToSingleLinefeedEach", "'abc\\n'", "'x\\n'"},
        {"phpToDoubleLinefeed", "\"abc\\n\"", "\"x\\n\""},       {"phpToDoubleLinefeedEach", "\"abc\\n\"", "\"x\\n\""},
        {"phpToSingleCR", "'abc\\r'", "'x\\r'"},                 {"phpToSingleCREach", "'abc\\r'", "'x\\r'"},
        {"phpToDoubleCR", "\"abc\\r\"", "\"x\\r\""},             {"phpToDoubleCREach", "\"abc\\r\"", "\"x\\r\""},
        {"phpToSingleTab", "'abc\\t'", "'x\\t'"},                {"phpToSingleTabEach", "'abc\\t'", "'x\\t'"},
        {"phpToDoubleTab", "\"abc\\t\"", "\"x\\t\""},            {"phpToDoubleTabEach", "\"abc\\t\"", "\"x\\t\""},
    };
    for (const auto& r : rows) {
        // Two new documents per row: the first replaces a selection, the second has none and shows
        // through the typed "x" where the caret was left.
        NewDoc("abc");
        Memo->SelectAll(false);
        Form->RunWebTextInsert(r.Item);
        EXPECT_EQ(Memo->MemoText(), r.Selected) << r.Item;
        NewDoc("");
        Form->RunWebTextInsert(r.Item);
        QTest::keyClick(Memo, Qt::Key_X);
        EXPECT_EQ(Memo->MemoText(), r.Empty) << r.Item;
    }
    // A tag goes before the word with no blank of its own.
    NewDoc("name");
    ASSERT_TRUE(Form->ElphpDocMenu);
    QAction* tag = Form->ElphpDocMenu->findChild<QAction*>("phpDoc16");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), "@name");
    tag->trigger();
    // The tag's "@name" directly followed by the word "name" that was already there, with the
    // caret at the start of the document.
    EXPECT_EQ(Memo->MemoText(), "@namename");
    NewDoc("one\r\ntwo\r\nrest");
    // The selection ends at the end of "two", so "rest" must stay outside the comment.
    Memo->SetSelection2(0, 0, 3, 1, false, false);
    Form->phpDocumentorActionExecute();
    EXPECT_EQ(Memo->MemoText(), "/*\r\n* one\r\n* two\r\n*/\r\nrest");
}

// Html to Text on index.html: a new unsaved index.txt with the page's text and no undo; the JSON commands work on
// the whole document when nothing is selected.
TEST_F(TPickerFixture, HtmlToTextAndJsonOnTheWholeDocument)
{
    Memo = Form->Documents()->NewTextFile(QDir::tempPath() + "/index.html", 0, false);
    ASSERT_TRUE(Memo);
    Memo->setFocus();
    Memo->SetMemoText("<p>Hi &amp; bye</p>\r\n<p>caf&eacute;</p>");
    Form->RemoveTagsActionExecute();
    // Without a path, GetMemoControl returns the active editor, which should now be the new text
    // document and not the HTML one.
    auto* text = qobject_cast<TQvMemo*>(Form->Documents()->GetMemoControl());
    ASSERT_TRUE(text);
    ASSERT_NE(text, Memo);
    EXPECT_TRUE(text->FilePath().endsWith("index.txt")) << text->FilePath().toStdString();
    EXPECT_TRUE(text->MemoText().contains("Hi & bye")) << text->MemoText().toStdString();
    EXPECT_TRUE(text->Modified());
    // The text counts as unsaved, yet undo must not lead back to an empty document.
    EXPECT_FALSE(text->CanUndo());
    {   // the new document has File > New's format: UTF-8 without a mark, LF breaks
        QTemporaryDir dir;
        const QString out = dir.filePath("index.txt");
        // Encoding and line breaks show in the bytes written, not in MemoText, so the lines are
        // saved to a temporary file and read back raw.
        ASSERT_TRUE(text->Lines()->SaveToFile(out, nullptr));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The entity &eacute; became one character, which is the two bytes C3 A9 in UTF-8.
        EXPECT_TRUE(bytes.contains("caf\xC3\xA9")) << bytes.toHex().constData();
        EXPECT_FALSE(bytes.contains("\r")) << bytes.toHex().constData();
        EXPECT_TRUE(bytes.contains("\n")) << bytes.toHex().constData();
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    }
    NewDoc("{\"a\":[1,2]}");
    // The variable is called minify, but the action it finds first is the pretty printer; the
    // minifying one follows in a.
    TQvAction* minify = Form->FindAction("JSONPrettyPrintAction");
    ASSERT_TRUE(minify);
    Form->ActionList()->Update(minify);
    ASSERT_TRUE(minify->isEnabled());
    Form->ActionList()->Execute(minify);
    EXPECT_GT(Memo->LineCount(), 1) << Memo->MemoText().toStdString();
    TQvAction* a = Form->FindAction("JSONMinifyAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    Form->ActionList()->Execute(a);
    // Minifying what the pretty printer produced gives back the starting text exactly, with
    // nothing selected in either step.
    EXPECT_EQ(Memo->MemoText(), "{\"a\":[1,2]}");
}
}  // namespace MainFormPickersTest

namespace MainFormPickersTest {
// The ASCII page of an 8-bit document in Windows-1252: cell 128 shows the euro sign; a DOS-style document (bytes
// as characters) gets code 128, a decoded one the euro sign, each what saves as byte 0x80.
TEST_F(TPickerFixture, AsciiPageFollowsTheDocumentsCodePage)
{
    QDir().mkpath(GetUserDataFolder() + "/Data");
    for (const char* f : {"PanelSymbols.txt", "UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, GetUserDataFolder() + "/Data/" + f);
    Memo = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(Memo);
    Memo->SetIsASCII(true);
    // Code page and mode are set before the panel opens, so its ASCII page is filled for this
    // document.
    Memo->SetCodePage(1252);
    Memo->setFocus();
    Form->tbCharsClick();
    QApplication::processEvents();
    QDockWidget* p = Form->DockPanel("BottomPanelSymbols");
    ASSERT_TRUE(p);
    auto* chars = qobject_cast<THtmlCharsDialog*>(p->widget());
    ASSERT_TRUE(chars);
    chars->resize(600, 150);
    chars->SetCells();
    chars->PageControl->setCurrentIndex(4);
    // Fills the page that was just switched to, so the cells read below belong to the current
    // document settings.
    chars->FillPage(4);
    QTableWidget* g = chars->StringGrid[4];
    const int cols = g->columnCount();
    // The codes run row by row, so the cell follows from the column count: with 20 columns code
    // 128 is at row 6, column 8. The division keeps the test independent of how many columns fit.
    QTableWidgetItem* it = g->item(128 / cols, 128 % cols);
    ASSERT_TRUE(it);
    EXPECT_EQ(it->text(), QString(QChar(0x20AC)));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(it).center());
    // The cell displays the euro sign but inserts the character with code 0x80, since this
    // document keeps its bytes as characters.
    EXPECT_EQ(Memo->MemoText(), QString(QChar(0x80)));
    // A Windows document holds decoded text: the same cell inserts the euro sign itself.
    Memo->SetIsASCII(false);
    chars->FillPage(4);
    // Fetched again because filling the page may have replaced the item.
    it = g->item(128 / cols, 128 % cols);
    EXPECT_EQ(it->text(), QString(QChar(0x20AC)));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(it).center());
    // The first click's character is still there, and the second click added the decoded euro sign
    // after it.
    EXPECT_EQ(Memo->MemoText(), QString(QChar(0x80)) + QChar(0x20AC));
    // A Unicode document: the symbols file's printable ASCII line.
    Memo->SetCodePage(65001);
    // The page does not have to notice the new code page by itself here; it is filled again
    // explicitly.
    chars->FillPage(4);
    EXPECT_EQ(g->item(0, 1)->text(), "!");
}
}  // namespace MainFormPickersTest
