// The program's abbreviation services and clip shortcuts against real files in a data folder: the user's
// library (exact lookup, lower-cased listing, read again after an edit), plain and variable entries, the engine
// behind it in an HTML document, Keys.txt lines as the key finds them, and the clip folder popup.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/dialogs/InputBox.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/Documents.h"
#include "app/documents/DocumentCommands.h"
#include "app/shell/AutoClipFolderForm.h"
#include "app/shell/EmmetAbbreviationForm.h"
#include "app/shell/ProgramAbbreviations.h"
#include "app/clips/ClipVariables.h"
#include "app/commands/MainCommands.h"
#include "app/settings/KeyboardMap.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace ProgramAbbreviationsTest {

QString AbbrevXml(const QString& Group, const QString& Name, const QString& Value) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Abbreviations\" "
                          "imageIndex=\"167\" id=\"-1\"><item text=\"%1\" imageIndex=\"99\" id=\"-1\"><item text=\"%2\" "
                          "valueA=\"%3\" imageIndex=\"149\" id=\"-1\"/></item></item></clips2xml>\n")
        .arg(Group, Name, Value);
}

struct TCancelSource : IClipVariableSource {
    int Asked = 0;
    bool InputBox(const QString&, const QString&, QString&) override { ++Asked; return false; }
    bool PickFromList(const QString&, const QString&, const QStringList&, QString&) override { ++Asked; return false; }
    bool PromptGrid(QList<TClipGridRow>&, const TClipVariables&) override { ++Asked; return false; }
};

struct TProgramAbbrevFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString UserData;
    void SetUp() override {
        TMainFormFixture::SetUp();
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        ShipHtmlAndCss();
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        UserData = GetUserDataFolder();
        ShipSnippets();
    }
    // The shipped Markdown definition in the user data folder (read when a document first takes it).
    void ShipMarkdown() {
        for (const char* f : {"Markdown.syx", "Markdown.ini"})
            PutTestFile(UserData + "/Syntax/" + f, ReadTestFile(QvTestSourceDir() + "/InstallData/Syntax/" + f));
    }
    void PutClip(const QString& Name, const QString& Text, int AgeSeconds = 0) {
        const QString path = UserData + "/Data/Clips/" + Name;
        PutTestFile(path, Text.toUtf8());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-AgeSeconds), QFileDevice::FileModificationTime);
    }
    TQvDocumentMemo* Open(const QString& Name) {
        const QString path = Dir.path() + "/docs/" + Name;
        PutTestFile(path, "\n");
        EXPECT_TRUE(Form->Documents()->OpenFile(path));
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
};

TEST_F(TProgramAbbrevFixture, TheLibraryIsLookedUpExactlyListedLowerCasedAndReadAgainAfterAnEdit) {
    TProgramAbbreviations lib(UserData, [] { return QStringLiteral("Html"); }, {});
    EXPECT_EQ(lib.GetAbbreviationText("Html", "sig"), QString());   // no file: nothing
    PutClip("Abbreviations.XML", AbbrevXml("html", "sig", "lower"), 60);
    struct { QString Group, Name; QString Text; } lookups[] = {
        {"html", "sig", "lower"}, {"Html", "sig", ""}, {"html", "SIG", ""}, {"css", "sig", ""}};
    for (const auto& c : lookups)
        EXPECT_EQ(lib.GetAbbreviationText(c.Group, c.Name), c.Text) << c.Group.toStdString() << "/" << c.Name.toStdString();
    EXPECT_EQ(lib.GetAbbreviationList("Html"), QStringList{"sig"});
    EXPECT_EQ(lib.GetAbbreviationList("CSS"), QStringList());
    // Edited outside the program: the next lookup reads the new file.
    PutClip("Abbreviations.XML", AbbrevXml("Html", "sig", "Kind regards"));
    EXPECT_EQ(lib.GetAbbreviationText("Html", "sig"), "Kind regards");
    EXPECT_EQ(lib.GetAbbreviationText("html", "sig"), QString());
}

TEST_F(TProgramAbbrevFixture, PlainEntriesAreTheirOwnTextAndAVariableBlockAsksFirst) {
    const QString br = QString::fromUtf8("\u00A0\u00BB\u00A0"), tab = QString::fromUtf8("\u00A6");
    struct { QString Stored, Text; int Tabs; } cases[] = {
        {"Kind regards", "Kind regards", 0},
        {"a" + br + tab + "{#1 x}{#2}", "a\r\n\t{#1 x}{#2}", 2},
        {"%", "%", 0},
    };
    for (const auto& c : cases) {
        int tabs = -1;
        bool cancel = true;
        EXPECT_EQ(TProgramAbbreviations::PrepareOwnText(c.Stored, tabs, cancel, nullptr), c.Text);
        EXPECT_EQ(tabs, c.Tabs);
        EXPECT_FALSE(cancel);
    }
    TCancelSource source;
    int tabs = 0;
    bool cancel = false;
    EXPECT_EQ(TProgramAbbreviations::PrepareOwnText("%%" + br + "[[a]]=@i Name" + br + "%%" + br + "Hi [[a]]", tabs,
                                                    cancel, &source),
              QString());
    EXPECT_TRUE(cancel);
    EXPECT_EQ(source.Asked, 1);
}

TEST_F(TProgramAbbrevFixture, TheUsersEntryBeatsTheEngineAndThePreviewShowsTabsAsBlanks) {
    PutClip("Abbreviations.XML", AbbrevXml("Html", "ul", "OWN"));
    TQvDocumentMemo* m = Open("a.html");
    ASSERT_TRUE(m);
    QTest::keyClicks(m, "ul");
    QString title;
    bool multi = false;
    EXPECT_EQ(Form->AbbreviationPreview("ul", false, title, false, multi), "OWN");
    EXPECT_TRUE(title.endsWith("(Html)")) << title.toStdString();
    ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m));
    EXPECT_EQ(m->LineText(0), "OWN");

    // The engine's result: blanks in the preview, tabs in the text.
    m->SetText(QString());
    QTest::keyClicks(m, "ol>li");
    title.clear();
    const QString preview = Form->AbbreviationPreview("ol>li", false, title, false, multi);
    EXPECT_TRUE(preview.contains(QString(m->TabSize(), u' ') + "<li>")) << preview.toStdString();
    EXPECT_FALSE(preview.contains(u'\t'));
    ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m));
    EXPECT_EQ(m->LineText(1), "\t<li></li>");
}

// A new text document saved under an .html name takes the HTML highlighter, so that the HTML abbreviations apply.
TEST_F(TProgramAbbrevFixture, SaveAsToAnHtmlNameTakesItsHighlighter) {
    TQvDocumentMemo* m = Form->Documents()->NewTextFile(Dir.path() + "/docs/new.txt", 65001, false);
    ASSERT_TRUE(m);
    ASSERT_FALSE(m->IsHtml());
    const QString path = Dir.path() + "/docs/p.html";
    QDir().mkpath(Dir.path() + "/docs");
    Form->DocumentCommands()->ExecuteSave = [&](TSaveDialogState& D, bool) {
        D.FileName = path;
        return true;
    };
    ASSERT_TRUE(Form->DocumentCommands()->SaveFileAs(QString(), false, false, m));
    EXPECT_EQ(m->FilePath(), path);
    EXPECT_TRUE(m->IsHtml());
    m->setFocus();
    QTest::keyClicks(m, "!");
    ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m));
    // The HTML5 page: doctype, charset, viewport and title.
    const QString page = m->MemoText();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << page.toStdString();
    for (const char* part : {"<html lang=\"en\">", "<meta charset=\"UTF-8\"", "<meta name=\"viewport\"", "<title>", "Document", "</title>", "<body>", "</html>"})
        EXPECT_TRUE(page.contains(part)) << part << "\n" << page.toStdString();
}

// An HTML, CSS or text document saved under a Markdown name takes the Markdown highlighter at once (no tab
// switch), also a new one and one whose highlighter was chosen by hand; its preview is due again, and Markdown is
// what the per-file store remembers for the new file (what a reopen and the next start take).
TEST_F(TProgramAbbrevFixture, SaveAsFromHtmlOrCssToMarkdownSwitchesAtOnce) {
    ShipMarkdown();
    Form->Documents()->FileQ().StoreHighlighter = true;
    for (const char* from : {"a.html", "b.css", "c.txt", "New1.css", "New2.html", "New3.txt", "d.html"}) {
        const bool fresh = QString(from).startsWith("New");
        TQvDocumentMemo* m = fresh ? Form->Documents()->NewTextFile(from, 65001, false) : Open(from);
        ASSERT_TRUE(m);
        if (QString(from) == "d.html") m->SetManualHighlighter(true);
        m->InsertText("# Hello *there*", false);
        m->SetUpdatePreviewFile(false);
        const QString path = Dir.path() + "/docs/" + QFileInfo(from).completeBaseName() + ".md";
        Form->DocumentCommands()->ExecuteSave = [&](TSaveDialogState& D, bool) {
            D.FileName = path;
            return true;
        };
        ASSERT_TRUE(Form->DocumentCommands()->SaveFileAs(QString(), false, false, m));
        ASSERT_EQ(m->FilePath(), path);
        ASSERT_TRUE(m->SyntaxStyles()) << from;
        EXPECT_EQ(m->SyntaxStyles()->SyntaxName, "Markdown") << from;
        EXPECT_FALSE(m->IsHtml()) << from;
        EXPECT_EQ(m->HtmlStyle(), nullptr) << from;
        EXPECT_TRUE(m->UpdatePreviewFile()) << from << ": the preview follows the new kind";
        // (A new document is first remembered when its tab closes.)
        const QString remembered = Form->Documents()->FileQ().GetHighlighter(path);
        EXPECT_TRUE(remembered == "Markdown" || (fresh && remembered.isEmpty())) << from << ": " << remembered.toStdString();
        ASSERT_TRUE(Form->DocumentCommands()->ClosePage(nullptr, nullptr, m)) << from;
        ASSERT_TRUE(Form->Documents()->OpenFile(path));
        TQvDocumentMemo* again = Form->Documents()->GetMemoControl(path);
        ASSERT_TRUE(again && again->SyntaxStyles()) << from;
        EXPECT_EQ(again->SyntaxStyles()->SyntaxName, "Markdown") << from << ": reopened";
    }
}

// A css name the engine has no snippet for still becomes a property: the editor's fallback adds colon and value.
TEST_F(TProgramAbbrevFixture, CssWithoutASnippetExpandsThroughThePropertyFallback) {
    TQvDocumentMemo* m = Open("s.css");
    ASSERT_TRUE(m);
    m->SetText("a {\n\n}");
    m->SetCursor(0, 1, true);
    QTest::keyClicks(m, "qvzz");
    TProgramAbbreviations lib(UserData, [] { return QStringLiteral("css"); }, {});
    QString profile;
    bool multi = false;
    EXPECT_EQ(lib.EmmetProfile(m), "css");
    EXPECT_EQ(lib.Expand(m, "qvzz", QString(), profile, multi), "qvzz: |;");
    ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m));
    EXPECT_TRUE(m->LineText(1).startsWith("qvzz: ")) << m->LineText(1).toStdString();
}

// Style sheet abbreviations with values and the snippets whose value ends the declaration, as they stand in the
// sheet after the expansion.
TEST_F(TProgramAbbrevFixture, StyleSheetValuesAndDeclarationsEndOnce) {
    const struct { const char* Typed; const char* Line; } cases[] = {
        {"m10", "margin: 10px;"}, {"p5", "padding: 5px;"}, {"w100p", "width: 100%;"}, {"bgc", "background-color: #fff;"},
        {"m10-20", "margin: 10px 20px;"}, {"m-5", "margin: -5px;"}, {"lh1.5", "line-height: 1.5;"}, {"m0", "margin: 0;"},
        {"fz2e", "font-size: 2em;"}, {"d", "display: block;"},
    };
    TQvDocumentMemo* m = Open("v.css");
    ASSERT_TRUE(m);
    for (const auto& c : cases) {
        m->SetText("a {\n\n}");
        m->SetCursor(0, 1, true);
        QTest::keyClicks(m, c.Typed);
        ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m)) << c.Typed;
        EXPECT_EQ(m->LineText(1), c.Line) << c.Typed;
    }
}

// Tab after an expansion goes from item to item; a Tab typed after an abbreviation expands it.
TEST_F(TProgramAbbrevFixture, TabMovesThroughTheExpandedItems) {
    TQvDocumentMemo* m = Open("t.html");
    ASSERT_TRUE(m);
    // Expanded by the command, then by Tab; each time Tab goes on to the next item.
    for (const bool byTab : {false, true}) {
        m->SetTabShouldExpandAbbreviations(byTab);
        m->SetText(QString());
        QTest::keyClicks(m, "ul>li*3");
        if (byTab)
            QTest::keyClick(m, Qt::Key_Tab);
        else
            ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m));
        ASSERT_EQ(m->LineCount(), 5) << m->MemoText().toStdString();
        EXPECT_EQ(m->CurY(), 1) << byTab;
        QTest::keyClick(m, Qt::Key_Tab);
        EXPECT_EQ(m->CurY(), 2) << byTab << ": the second item";
        QTest::keyClick(m, Qt::Key_Tab);
        EXPECT_EQ(m->CurY(), 3) << byTab << ": the third item";
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(m->LineText(y), "\t<li></li>") << y;
        QTest::keyClick(m, Qt::Key_Escape);
    }
}

// After an expansion Tab walks its fields (each default selected, typing replaces it), the last field leaves,
// no list opens inside a field, and one undo takes the whole expansion back: no marker of a field is ever in the
// text, on undo, redo or save.
TEST_F(TProgramAbbrevFixture, FieldsAreWalkedAndOneUndoTakesTheExpansionBack) {
    TQvDocumentMemo* m = Open("f.html");
    ASSERT_TRUE(m);
    m->SetTabShouldExpandAbbreviations(true);
    auto noMarker = [&](const char* When) { EXPECT_FALSE(m->MemoText().contains("{#")) << When << ": " << m->MemoText().toStdString(); };

    m->SetText(QString());
    QTest::keyClicks(m, "div#a.b.c");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_EQ(m->LineText(0), "<div id=\"a\" class=\"b c\"></div>");
    noMarker("expanded");
    m->Undo();
    EXPECT_EQ(m->LineText(0), "div#a.b.c") << "one undo: the whole expansion";
    m->Redo();
    EXPECT_EQ(m->LineText(0), "<div id=\"a\" class=\"b c\"></div>");
    noMarker("redone");
    const QString saved = Dir.path() + "/docs/f.html";
    ASSERT_TRUE(m->SaveToFile(saved));
    EXPECT_EQ(ReadTestFile(saved).trimmed(), "<div id=\"a\" class=\"b c\"></div>");
    QTest::keyClick(m, Qt::Key_Escape);

    // link:css: the name is selected; typing replaces it; no list opens in the field.
    m->SetText(QString());
    QTest::keyClicks(m, "link:css");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_EQ(m->LineText(0), "<link rel=\"stylesheet\" href=\"style.css\" />");
    EXPECT_EQ(m->Selection(), "style");
    EXPECT_FALSE(m->CompletionShowing());
    QTest::keyClicks(m, "main");
    EXPECT_FALSE(m->CompletionShowing());
    EXPECT_EQ(m->LineText(0), "<link rel=\"stylesheet\" href=\"main.css\" />");
    QTest::keyClick(m, Qt::Key_Tab);
    m->Undo();
    m->Undo();
    noMarker("link undone");
    QTest::keyClick(m, Qt::Key_Escape);

    // img: the source, Tab, the text: the typed name is no abbreviation to expand.
    m->SetText(QString());
    QTest::keyClicks(m, "img");
    QTest::keyClick(m, Qt::Key_Tab);
    QTest::keyClicks(m, "a.png");
    EXPECT_FALSE(m->CompletionShowing());
    QTest::keyClick(m, Qt::Key_Tab);
    QTest::keyClicks(m, "x");
    EXPECT_EQ(m->LineText(0), "<img src=\"a.png\" alt=\"x\" />");
    EXPECT_EQ(m->LineCount(), 1);
    QTest::keyClick(m, Qt::Key_Escape);

    // ul>li*3: each letter in its own item.
    m->SetText(QString());
    QTest::keyClicks(m, "ul>li*3");
    QTest::keyClick(m, Qt::Key_Tab);
    for (const char* letter : {"A", "B", "C"}) {
        QTest::keyClicks(m, letter);
        if (*letter != 'C') QTest::keyClick(m, Qt::Key_Tab);
    }
    ASSERT_EQ(m->LineCount(), 5) << m->MemoText().toStdString();
    EXPECT_EQ(m->LineText(1).trimmed(), "<li>A</li>");
    EXPECT_EQ(m->LineText(2).trimmed(), "<li>B</li>");
    EXPECT_EQ(m->LineText(3).trimmed(), "<li>C</li>");
    noMarker("items");
}

// A field that stands at several places (a snippet of the user's that names its tag twice) is edited at all of
// them at once, as carets; Tab walks on to the next fields and leaves after the last, and one undo takes the whole
// expansion back: no marker of a field is ever in the text, on undo, redo or save.
TEST_F(TProgramAbbrevFixture, AFieldAtSeveralPlacesIsEditedThereAndOneUndoTakesTheExpansionBack) {
    const QString snippets = UserData + "/Data/Snippets.ini";
    QString ini = QString::fromUtf8(ReadTestFile(snippets));
    ASSERT_TRUE(ini.contains("[snippets-html]\n"));
    ini.replace("[snippets-html]\n", "[snippets-html]\ntm=<${1:div} class=\"${2}\">${3}</${1:div}>\n");
    PutTestFile(snippets, ini.toUtf8());
    TQvDocumentMemo* m = Open("m.html");
    ASSERT_TRUE(m);
    m->SetAllowMultiEditMode(true);  // "Allow multiple editing", on by default
    m->SetTabShouldExpandAbbreviations(true);
    auto noMarker = [&](const char* When) { EXPECT_FALSE(m->MemoText().contains("{#")) << When << ": " << m->MemoText().toStdString(); };
    m->SetText(QString());
    QTest::keyClicks(m, "tm");
    QTest::keyClick(m, Qt::Key_Tab);
    const QString expanded = "<div class=\"\"></div>";
    EXPECT_EQ(m->LineText(0), expanded);
    noMarker("expanded");
    EXPECT_TRUE(m->MultiEditMode());
    QTest::keyClicks(m, "span");
    EXPECT_FALSE(m->CompletionShowing());
    EXPECT_EQ(m->LineText(0), "<span class=\"\"></span>");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_FALSE(m->MultiEditMode());
    EXPECT_EQ(m->CurX(), 13) << "in the class";
    QTest::keyClicks(m, "x");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_EQ(m->CurX(), 16) << "in the element";
    QTest::keyClicks(m, "hi");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_EQ(m->LineText(0), "<span class=\"x\">hi</span>");
    EXPECT_EQ(m->CurX(), 25) << "the last field left: the caret after the expansion";
    EXPECT_EQ(m->LineCount(), 1);
    noMarker("typed");
    // Back through what was typed; the step before the text as it was is the whole expansion.
    QString last;
    for (int i = 0; i < 30 && m->LineText(0) != "tm"; ++i) {
        last = m->LineText(0);
        m->Undo();
        noMarker("undone");
    }
    EXPECT_EQ(m->LineText(0), "tm");
    EXPECT_EQ(last, expanded) << "one undo: the whole expansion";
    m->Redo();
    EXPECT_EQ(m->LineText(0), expanded);
    noMarker("redone");
    const QString saved = Dir.path() + "/docs/m.html";
    ASSERT_TRUE(m->SaveToFile(saved));
    EXPECT_EQ(ReadTestFile(saved).trimmed(), expanded);
}

// With the end tags put in (Close HTML tags on), an end tag typed by hand steps over the one the editor put in,
// also when that one stands on a later line: a list typed line by line ends with one "</ul>".
TEST_F(TProgramAbbrevFixture, ATypedEndTagStepsOverTheOneThatWasPutIn) {
    TQvDocumentMemo* m = Open("l.html");
    ASSERT_TRUE(m);
    m->SetEndTagsAtCompletion(true);
    m->SetText(QString());
    QTest::keyClicks(m, "<ul>");
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, "<li>a</li>");
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, "</ul>");
    const QString text = m->MemoText();
    EXPECT_EQ(text.count("</ul>"), 1) << text.toStdString();
    EXPECT_EQ(text.count("</li>"), 1) << text.toStdString();
    EXPECT_EQ(text.trimmed().remove(u'\r').remove(u'\t'), "<ul>\n<li>a</li>\n</ul>") << text.toStdString();
}

// Inside an element whose end tag the editor put in (Close HTML tags on), Tab still expands the abbreviation typed
// after the start tag, and the next Tabs walk its items.
TEST_F(TProgramAbbrevFixture, TabExpandsAndWalksInsideAnElement) {
    TQvDocumentMemo* m = Open("e.html");
    ASSERT_TRUE(m);
    m->SetEndTagsAtCompletion(true);
    m->SetTabShouldExpandAbbreviations(true);
    m->SetText(QString());
    QTest::keyClicks(m, "<body>");
    ASSERT_EQ(m->LineText(0), "<body></body>");
    QTest::keyClicks(m, "ul>li*3");
    QTest::keyClick(m, Qt::Key_Tab);
    ASSERT_EQ(m->LineCount(), 5) << m->MemoText().toStdString();
    QTest::keyClicks(m, "one");
    QTest::keyClick(m, Qt::Key_Tab);
    QTest::keyClicks(m, "two");
    QTest::keyClick(m, Qt::Key_Tab);
    QTest::keyClicks(m, "three");
    // (Further lines are indented to the abbreviation's column.)
    EXPECT_EQ(m->LineText(0), "<body><ul>");
    EXPECT_EQ(m->LineText(1).trimmed(), "<li>one</li>");
    EXPECT_EQ(m->LineText(2).trimmed(), "<li>two</li>");
    EXPECT_EQ(m->LineText(3).trimmed(), "<li>three</li>");
    EXPECT_EQ(m->LineText(4).trimmed(), "</ul></body>");
    EXPECT_FALSE(m->MemoText().contains("ul>li")) << m->MemoText().toStdString();
    QTest::keyClick(m, Qt::Key_Escape);
}

// A rule typed in a style sheet: Enter after "{" opens an indented line above the "}" the editor put in, and the
// abbreviations typed there expand by Tab, with colours, "!important" and the full forms ("+").
TEST_F(TProgramAbbrevFixture, StyleSheetRuleTypedByHand) {
    TQvDocumentMemo* m = Open("r.css");
    ASSERT_TRUE(m);
    m->SetText(QString());
    QTest::keyClicks(m, "a {");
    QTest::keyClick(m, Qt::Key_Return);
    ASSERT_EQ(m->LineCount(), 3) << m->MemoText().toStdString();
    EXPECT_EQ(m->LineText(0), "a {");
    EXPECT_EQ(m->LineText(1), "\t");
    EXPECT_EQ(m->LineText(2), "}");
    EXPECT_EQ(m->CurY(), 1);
    EXPECT_EQ(m->CurX(), 1);
    const struct { const char* Typed; const char* Line; } cases[] = {
        {"m10", "\tmargin: 10px;"},
        {"c#f00", "\tcolor: #f00;"},
        {"bgc#fc0", "\tbackground-color: #fc0;"},
        {"p10!", "\tpadding: 10px !important;"},
        {"bd+", "\tborder: 1px solid #000;"},
        {"c", "\tcolor: #000;"},
        // A snippet's name with a colon: the part after it picks the value, as the manual's table says.
        {"pos:a", "\tposition: absolute;"},
        {"d:f", "\tdisplay: flex;"},
        {"ta:c", "\ttext-align: center;"},
        {"bd1-s#f", "\tborder: 1px solid #fff;"},
    };
    for (const auto& c : cases) {
        m->SetText("a {\n\t\n}");
        m->SetCursor(1, 1, true);
        QTest::keyClicks(m, c.Typed);
        QTest::keyClick(m, Qt::Key_Tab);
        EXPECT_EQ(m->LineText(1), c.Line) << c.Typed << ": " << m->LineText(1).toStdString();
        EXPECT_EQ(m->LineText(2), "}") << c.Typed;
        QTest::keyClick(m, Qt::Key_Escape);
    }
}

// The shipped Markdown snippets expand in a Markdown document.
TEST_F(TProgramAbbrevFixture, MarkdownSnippetsExpandInAMarkdownDocument) {
    ShipMarkdown();
    TQvDocumentMemo* m = Open("n.md");
    ASSERT_TRUE(m);
    const struct { const char* Typed; const char* First; } cases[] = {
        {"h1", "# "}, {"h2", "## "}, {"table", "| "},
    };
    for (const auto& c : cases) {
        m->SetText(QString());
        QTest::keyClicks(m, c.Typed);
        ASSERT_TRUE(Form->ExpandAbbreviationAtCursor(m)) << c.Typed;
        EXPECT_TRUE(m->LineText(0).startsWith(QString::fromUtf8(c.First))) << c.Typed << ": " << m->LineText(0).toStdString();
    }
    // The table's bars are text, its cells the stops.
    EXPECT_EQ(m->LineCount(), 3);
    EXPECT_EQ(m->LineText(1), "| --- | --- |");
    EXPECT_EQ(m->LineText(0).count(u'|'), 3) << m->LineText(0).toStdString();
    EXPECT_EQ(m->LineText(2).count(u'|'), 3) << m->LineText(2).toStdString();
    // By Tab as well (the table's stops left first).
    QTest::keyClick(m, Qt::Key_Escape);
    m->SetTabShouldExpandAbbreviations(true);
    m->SetText(QString());
    QTest::keyClicks(m, "h2");
    QTest::keyClick(m, Qt::Key_Tab);
    EXPECT_EQ(m->LineText(0), "## ");
}

TEST_F(TProgramAbbrevFixture, ThePromptKeepsOneHistoryItemPerTextAndStoresItsLists) {
    TEmmetAbbreviationForm form(Form.get(), SettingsIni.get(), {}, [] { return 800; });
    form.show();
    for (const char* t : {"p{Hi}", "div", "P{HI}"}) {
        form.ComboBox1->setEditText(t);
        QTest::keyClick(form.ComboBox1->lineEdit(), Qt::Key_Return);
        form.show();
    }
    // The same text again (in any case) moves its item to the top.
    EXPECT_EQ(form.History(), (QStringList{"p{Hi}", "div"}));
    EXPECT_EQ(SettingsIni->ReadString("Customize", "EmmetAbbrHistory", ""), QString("p{Hi}") + QChar(31) + "div" + QChar(31));
    EXPECT_EQ(TEmmetAbbreviationForm::SplitList(TEmmetAbbreviationForm::JoinList({"a", "b"})), (QStringList{"a", "b"}));
    // Opened again: the drop-down (Alt+Down, as the user opens it) offers the stored text once.
    TEmmetAbbreviationForm again(Form.get(), SettingsIni.get(), {}, [] { return 800; });
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QTest::keyClick(again.ComboBox1->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(again.ComboBox1->view()->isVisible());
    QStringList offered;
    for (int i = 0; i < again.ComboBox1->view()->model()->rowCount(); ++i)
        offered << again.ComboBox1->view()->model()->index(i, 0).data().toString();
    EXPECT_EQ(offered, (QStringList{"p{Hi}", "div"}));
    again.ComboBox1->hidePopup();
}

TEST_F(TProgramAbbrevFixture, ClipShortcutsTakeTheFirstMatchingLineAndKeepInnerBars) {
    TQvDocumentMemo* m = Open("k.txt");
    ASSERT_TRUE(m);
    const QString keys = UserData + "/Data/Clips/Keys.txt";
    const QString br = QString::fromUtf8("\u00A0\u00BB\u00A0");
    auto key = [](const char* Text) { return ShortCutToKeys(KeyTextToShortCut(QString::fromLatin1(Text))); };
    struct { QString File; const char* Key; bool Result; QString Line; } cases[] = {
        {"Ctrl+Shift+F5|Hello %sel%!|6\r\n", "Ctrl+Shift+F5", true, "Hello x!"},
        {"Ctrl+Shift+F5|a|b|c|1\r\n", "Ctrl+Shift+F5", true, "a|b|c"},
        {"Ctrl+Shift+F5|whole text|x\r\n", "Ctrl+Shift+F5", true, "whole text"},
        {"Ctrl+Shift+F5|first|5\r\nCtrl+Shift+F5|second|6\r\n", "Ctrl+Shift+F5", true, "first"},
        {"Ctrl+Shift+F5|no second bar\r\n", "Ctrl+Shift+F5", false, "x"},
        {"Ctrl+Shift+F7|other|5\r\n", "Ctrl+Shift+F5", false, "x"},
    };
    for (const auto& c : cases) {
        PutClip("Keys.txt", "\xEF\xBB\xBF" + c.File);
        m->SetText("x");
        m->SelectAll(false);
        EXPECT_EQ(Form->ClipFromShortcut(key(c.Key)), c.Result) << c.File.toStdString();
        EXPECT_EQ(m->LineText(0), c.Line) << c.File.toStdString();
    }
    // A key left without its text: the line goes, nothing is inserted.
    PutClip("Keys.txt", "\xEF\xBB\xBF" "Ctrl+Shift+F5|\r\nCtrl+Shift+F6|Snips|#1\r\n");
    EXPECT_FALSE(Form->ClipFromShortcut(key("Ctrl+Shift+F5")));
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(keys)), QString::fromUtf8("\xEF\xBB\xBF" "Ctrl+Shift+F6|Snips|#1\r\n"));
    // An editor that cannot take the text reports it.
    PutClip("Keys.txt", "\xEF\xBB\xBF" "Ctrl+Shift+F5|text|4\r\n");
    m->SetReadOnly(true);
    EXPECT_FALSE(Form->ClipFromShortcut(key("Ctrl+Shift+F5")));
    m->SetReadOnly(false);
    // A variable block asks first; Cancel inserts nothing.
    PutClip("Keys.txt", "\xEF\xBB\xBF" "Ctrl+Shift+F5|%%" + br + "[[a]]=@i Name" + br + "%%" + br + "Hi [[a]]|30\r\n");
    int asked = 0;
    InputBoxShown = [&](TInputQ& Box) { ++asked; QTimer::singleShot(0, &Box, [&Box] { Box.reject(); }); };
    m->SetText("x");
    EXPECT_FALSE(Form->ClipFromShortcut(key("Ctrl+Shift+F5")));
    InputBoxShown = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m->LineText(0), "x");
}

TEST_F(TProgramAbbrevFixture, TheFolderPopupFiltersByPrefixAndClosesOnTheFourthBackspace) {
    TQvDocumentMemo* m = Open("f.txt");
    ASSERT_TRUE(m);
    PutClip("Clips.XML",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Snips\" imageIndex=\"84\" id=\"#1\">"
            "<item text=\"Alpha\" valueA=\"AlphaText\" imageIndex=\"109\" id=\"-1\"/>"
            "<item text=\"alpine\" valueA=\"Alpine\" imageIndex=\"109\" id=\"-1\"/>"
            "<item text=\"Beta\" valueA=\"BetaText\" imageIndex=\"109\" id=\"-1\"/></item></clips2xml>\n");
    auto rows = [](TAutoClipFolderForm* P) {
        QStringList l;
        for (int i = 0; i < P->ListBox->count(); ++i) l << P->ListBox->item(i)->text();
        return l;
    };
    // A stale id finds no folder: an empty popup.
    Form->ShowClipFolderPopup("Snips", "#7");
    ASSERT_TRUE(Form->FAutoClipFolderForm);
    EXPECT_EQ(rows(Form->FAutoClipFolderForm), QStringList());
    Form->FAutoClipFolderForm->ClosePopup();
    QApplication::processEvents();

    for (const char* typed : {"al", "ALP"}) {
        Form->ShowClipFolderPopup("Snips", "#1");
        QPointer<TAutoClipFolderForm> popup = Form->FAutoClipFolderForm;
        ASSERT_TRUE(popup);
        EXPECT_EQ(rows(popup), (QStringList{"Alpha", "alpine", "Beta"}));
        QTest::keyClicks(popup->ListBox, typed);
        EXPECT_EQ(rows(popup), (QStringList{"Alpha", "alpine"})) << typed;
        for (int i = 0; i < int(strlen(typed)); ++i) QTest::keyClick(popup->ListBox, Qt::Key_Backspace);
        ASSERT_TRUE(popup && popup->isVisible());
        EXPECT_EQ(rows(popup).size(), 3);
        QTest::keyClick(popup->ListBox, Qt::Key_Backspace);
        QApplication::processEvents();
        EXPECT_TRUE(!popup || !popup->isVisible());
    }
    // Enter inserts the current clip.
    Form->ShowClipFolderPopup("Snips", "#1");
    QPointer<TAutoClipFolderForm> popup = Form->FAutoClipFolderForm;
    ASSERT_TRUE(popup);
    QTest::keyClicks(popup->ListBox, "al");
    QTest::keyClick(popup->ListBox, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m->LineText(0), "AlphaText");
}

// A library that does not parse: the folder shortcut tells file and line and opens no popup.
TEST_F(TProgramAbbrevFixture, AnUnreadableLibraryIsToldWithItsLineAndOpensNoPopup) {
    ASSERT_TRUE(Open("u.txt"));
    PutClip("Keys.txt", "\xEF\xBB\xBF" "Ctrl+Shift+F6|Snips|#1\r\n");
    PutClip("Clips.XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Snips\" "
                         "imageIndex=\"84\" id=\"#1\">\n<item text=\"A\" valueA=\"x\"></clips2xml>\n");
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->reject();
        }
    });
    EXPECT_FALSE(Form->ClipFromShortcut(ShortCutToKeys(KeyTextToShortCut("Ctrl+Shift+F6"))));
    EXPECT_TRUE(shown.contains("Clips.XML")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("(line 3)")) << shown.toStdString();
    EXPECT_FALSE(Form->FAutoClipFolderForm);
}

// Wrap with abbreviation, through its command and the prompt: no selection takes the caret line without its
// indentation, and the expansion holds that text.
TEST_F(TProgramAbbrevFixture, WrapWithAbbreviationTakesTheCaretLineWithoutItsIndentation) {
    TQvDocumentMemo* m = Open("w.html");
    ASSERT_TRUE(m);
    m->SetMemoText("  item\r\nnext");
    QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier);
    TQvAction* a = Form->FindAction("WrapWithAbbreviationInputAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [tries, poll] {
        auto* d = qobject_cast<TEmmetAbbreviationForm*>(QApplication::activeModalWidget());
        if (!d) {
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        d->ComboBox1->setEditText(QString());
        QTest::keyClicks(d->ComboBox1->lineEdit(), "ul>li");
        QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Return);
    };
    QTimer::singleShot(0, *poll);
    Form->ActionList()->Execute(a);
    QApplication::processEvents();
    EXPECT_EQ(m->MemoText(), "  <ul>\r\n  \t<li>item</li>\r\n  </ul>\r\nnext");
}

// Html > Conversion > Html to Text is enabled in an HTML document and takes the selection when there is one.
TEST_F(TProgramAbbrevFixture, HtmlToTextFromTheMenuOnTheSelection) {
    TQvDocumentMemo* m = Open("page.html");
    ASSERT_TRUE(m);
    m->SetMemoText("<h1>x</h1><p>a <b>b</b></p>");
    m->SetSelection2(10, 0, 27, 0, false, false);
    QAction* item = Form->MenuItem("FormatRmTags");
    ASSERT_TRUE(item);
    Form->ActionList()->Update(Form->FindAction("RemoveTagsAction"));
    ASSERT_TRUE(item->isEnabled()) << "an HTML document enables Html to Text";
    item->trigger();
    auto* text = qobject_cast<TQvMemo*>(Form->Documents()->GetMemoControl());
    ASSERT_TRUE(text && text != m);
    EXPECT_TRUE(text->FilePath().endsWith("page.txt")) << text->FilePath().toStdString();
    EXPECT_EQ(text->MemoText().trimmed(), "a b") << text->MemoText().toStdString();
}

// Html to Text while a macro records: the user is asked; answering No keeps the recording and makes no new tab.
TEST_F(TProgramAbbrevFixture, DecliningToStopTheRecordingCancelsHtmlToText) {
    TQvDocumentMemo* m = Open("page.html");
    ASSERT_TRUE(m);
    m->SetMemoText("<p>Hi</p>");
    TQvAction* a = Form->FindAction("RemoveTagsAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->tbMacroSpeedRecClick();
    ASSERT_TRUE(Form->FMacroRecording);
    const int pages = Form->Documents()->GetPageCount(Form->Documents()->GetPageControlFromIndex(0));
    auto asked = std::make_shared<int>(0), tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [asked, tries, poll] {
        QWidget* w = QApplication::activeModalWidget();
        auto* no = w ? w->findChild<QPushButton*>(QStringLiteral("PromptButton%1").arg(mrNo)) : nullptr;
        if (!no) {
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        ++*asked;
        QTest::mouseClick(no, Qt::LeftButton);
    };
    QTimer::singleShot(0, *poll);
    Form->ActionList()->Execute(a);
    QApplication::processEvents();
    EXPECT_EQ(*asked, 1);
    EXPECT_TRUE(Form->FMacroRecording);
    EXPECT_TRUE(m->RecordMacro());
    EXPECT_EQ(Form->Documents()->GetPageCount(Form->Documents()->GetPageControlFromIndex(0)), pages);
    EXPECT_EQ(m->MemoText(), "<p>Hi</p>");
    Form->tbMacroStopClick();
}

}  // namespace ProgramAbbreviationsTest
