// The command component's editor settings on the real main window: documents opened with the settings applied,
// view options over two tab groups, and the setting reads for other code, also from a worker thread.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "tests/support/TestPaths.h"

#include "app/documents/TabGroups.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThread>

namespace MainFormSettingsTest {

// Drives the real main window with a settings template written by each test and checks what
// reaches the editors, the view options and the setting reads. Shown puts the syntax files and the
// template on disk and only then creates the window, so the settings are there at its start. Open
// writes a document below Docs and opens it through that window, so Shown has to run first. The
// tests then read editor properties, send options through the helper and watch an HTML menu.
struct TSettingsWindowFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
    }
    // The window with the settings template the test wrote, the second tab group shown.
    TMainForm& Shown(const QString& Settings) {
        // The C++ and HTML definitions of the shipped files, known by their extensions.
        for (const char* f : {"cpp.syx", "html.syx"})
            PutTestFile(Source + "/Syntax/" + f, ReadTestFile((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + f));
        // Each extension in [FileExt] leads to a section of that name, whose File entry names the
        // definition copied above; Count is 2 for the two names in List.
        const QString syntaxes = QStringLiteral("[FileExt]\n.cpp=C++\n.html=HTML\n[C++]\nFile=cpp.syx\n[HTML]\n"
                                                "File=html.syx\n[Syntaxlist]\nList=C++|HTML\nCount=2\n");
        // The template is UTF-16 with its mark, as the program writes it.
        PutTestFile(App + "/_Quillon.ini",
                    "\xFF\xFE" + Utf16(QStringLiteral("[Window]\nTabGroup2=1\nSaveTabLayout=1\n") + syntaxes + Settings, false));
        Form = Create({"/NOREOPEN"});
        Form->show();
        // An ASSERT_ macro returns without a value and cannot stand in a function that returns a
        // reference, so a window not exposed in time is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    // The editor is looked up by the path just written, not taken from the tab in front. A failed
    // open is only recorded here, so tests that keep the pointer check it before use.
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Bytes) {
        PutTestFile(Docs + "/" + Name, Bytes);
        EXPECT_TRUE(Form->Documents()->OpenFile(Docs + "/" + Name));
        return Form->Documents()->GetMemoControl(Docs + "/" + Name);
    }
};

}  // namespace MainFormSettingsTest

using namespace MainFormSettingsTest;

TEST_F(TSettingsWindowFixture, OpenedDocumentsTakeTheSettingsOfTheirKind) {
    // The three tab sizes differ, so each editor shows which section it read: a.cpp has no section
    // of its own and falls back to the default 8, b.html gets 2, and c.nfo, which [FileExt] does
    // not list, gets the 4 of [Terminal].
    TMainForm& form = Shown("[Default FontAndTabs]\nTabSize=8\n[HTML FontAndTabs]\nThemeColorStyle=1\nTabSize=2\n"
                            "[Terminal]\nTabSize=4\n[Default Gutter]\nLineNumbers=0\n"
                            "[EditorMisc]\nShowSpaces=1\nShowRuler=0\n");
    TQvDocumentMemo* cpp = Open("a.cpp", "int main() {\n\treturn 0;\n}\n");
    TQvDocumentMemo* html = Open("b.html", "<p>\n\tx\n</p>\n");
    TQvDocumentMemo* nfo = Open("c.nfo", "\tart\n");
    ASSERT_TRUE(cpp && html && nfo);
    EXPECT_EQ(cpp->TabSize(), 8);
    EXPECT_EQ(html->TabSize(), 2);
    EXPECT_EQ(nfo->TabSize(), 4);
    for (TQvDocumentMemo* m : {cpp, html, nfo}) {
        SCOPED_TRACE(m->FilePath().toStdString());
        EXPECT_FALSE(m->LineNumbers());
        EXPECT_TRUE(m->ShowSpaces());
        EXPECT_FALSE(m->ShowRuler());
    }
    // A change of syntax applies the font, tab and gutter part for the new syntax.
    SettingsIni->WriteString("Text", "TabSize", "5");
    // ChangeMemoSyntax is given only the editor, so the new syntax has to be set as the caption
    // before the call. The tab size then goes from 8 to the 5 just written.
    form.Documents()->Syntax().SyntaxButtonCaption = QStringLiteral("Text file");
    form.Documents()->Syntax().ChangeMemoSyntax(nullptr, cpp);
    EXPECT_EQ(cpp->TabSize(), 5);
}

TEST_F(TSettingsWindowFixture, ViewOptionsByEditorKindKeepEachGroupsPage) {
    TMainForm& form = Shown("");
    TDocuments& docs = *form.Documents();
    TQvDocumentMemo* text = Open("a.txt", "x\n");
    TQvDocumentMemo* html = Open("b.html", "<p>x</p>\n");
    TPageControl* first = docs.GetPageControlFromIndex(0);
    // Page 0 is not the page opened last, so a walk over the pages that ended on another one would
    // show in the checks at the end.
    first->setCurrentIndex(0);
    // Index 0 is the first group, so the search starts at 1; reaching 6 means that no other group
    // is visible.
    int other = 1;
    while (other < 6 && !docs.IsDocumentViewVisible(other)) ++other;
    ASSERT_LT(other, 6) << "a second tab group is shown";
    // Files open in the active group, so c.nfo and d.txt land in the second one.
    docs.SetActiveDocumentView(other);
    TQvDocumentMemo* ascii = Open("c.nfo", "art\n");
    TQvDocumentMemo* text2 = Open("d.txt", "y\n");
    ASSERT_TRUE(text && html && ascii && text2);
    TPageControl* second = docs.GetPageControlFromIndex(other);
    ASSERT_EQ(docs.GetPageControlOfMemo(ascii), second);
    second->setCurrentIndex(0);
    // Line numbers are on everywhere first, so each false below can only come from a ViewOptions
    // call.
    for (TQvDocumentMemo* m : {text, html, ascii, text2}) m->SetLineNumbers(true);

    TMainFormHelper& h = *form.Helper();
    h.ViewOptions(voTextLines, false);
    EXPECT_FALSE(text->LineNumbers());
    EXPECT_FALSE(text2->LineNumbers());
    EXPECT_TRUE(html->LineNumbers()) << "a source editor is no text editor";
    EXPECT_TRUE(ascii->LineNumbers());
    h.ViewOptions(voAsciiLines, false);
    EXPECT_FALSE(ascii->LineNumbers());
    EXPECT_TRUE(html->LineNumbers());
    h.ViewOptions(voSourceLines, false);
    EXPECT_FALSE(html->LineNumbers());
    h.ViewOptions(voHighlightColors, true);
    EXPECT_TRUE(html->HighlightColorValues());
    EXPECT_FALSE(text->HighlightColorValues());
    EXPECT_FALSE(ascii->HighlightColorValues());
    h.ViewOptions(voShowSpaces, true);
    // The one option switches the marks for spaces and for tabs together, in both groups.
    for (TQvDocumentMemo* m : {text, html, ascii, text2}) EXPECT_TRUE(m->ShowSpaces() && m->ShowTabs());
    h.ViewOptions(voShowLineBreaks, true);
    h.ViewOptions(voHighlightBraces, false);
    h.ViewOptions(voHighlightLine, true);
    EXPECT_TRUE(text2->ShowCRLF());
    EXPECT_FALSE(text2->HighlightBraces());
    EXPECT_TRUE(text2->HighlightLine());
    EXPECT_EQ(first->currentIndex(), 0);
    EXPECT_EQ(second->currentIndex(), 0);
}

TEST_F(TSettingsWindowFixture, SettingReadsForOtherCode) {
    TMainForm& form = Shown("[Search]\nAutoComplete=1\nName=abc\n");
    TMainFormHelper& h = *form.Helper();
    EXPECT_TRUE(h.ReadIniBool("Search", "AutoComplete", false));
    // The key exists in [Search] and the default is true, so false can only come from the empty
    // section name.
    EXPECT_FALSE(h.ReadIniBool(QString(), "AutoComplete", true)) << "a missing section answers false";
    EXPECT_EQ(h.ReadIniString("Search", "Name", "d"), "abc");
    EXPECT_EQ(h.ReadIniString("Search", QString(), "d"), "") << "a missing key answers empty, not the default";
    // A named key that is absent does give the default, unlike the empty key name before it.
    EXPECT_EQ(h.ReadIniString("Search", "Missing", "d"), "d");
    // A worker's reads run on the user-interface thread while it waits in its event loop.
    QString name, missing;
    bool flag = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        name = h.ReadIniString("Search", "Name", "d");
        missing = h.ReadIniString("Search", QString(), "d");
        flag = h.ReadIniBool("Search", "AutoComplete", false);
    }));
    worker->start();
    QElapsedTimer t;
    t.start();
    while (!worker->isFinished() && t.elapsed() < 10000) QTest::qWait(5);
    // Joining the worker ensures that its writes to the captured variables are done before they
    // are read.
    ASSERT_TRUE(worker->wait(1000));
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(missing, "d") << "a worker's answer starts as the default";
    EXPECT_TRUE(flag);
}

TEST_F(TSettingsWindowFixture, HtmlMenusFollowTheEditorPage) {
    TMainForm& form = Shown("");
    // The menu is not handed to the helper, which has to find it by its object name.
    auto* menu = new QMenu(form.menuBar());
    menu->setObjectName("HtmlMenuTable");
    form.menuBar()->addMenu(menu);
    TDocuments& docs = *form.Documents();
    int other = 1;
    while (other < 6 && !docs.IsDocumentViewVisible(other)) ++other;
    ASSERT_LT(other, 6);
    docs.SetActiveDocumentView(other);
    ASSERT_EQ(docs.GetPageControlFromIndex(other)->PageCount(), 0);
    // A new QMenu is enabled, so the false below shows that this call switched it off although it
    // was asked to switch it on.
    form.Helper()->SetEditorMenuItems(true);
    EXPECT_FALSE(menu->isEnabled()) << "no document in the active group";
    Open("a.html", "<p>x</p>\n");
    EXPECT_TRUE(menu->isEnabled()) << "opening a file switches them on";
    form.Helper()->SetEditorMenuItems(false);
    EXPECT_FALSE(menu->isEnabled());
}
