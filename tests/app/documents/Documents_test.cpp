// Opening files into the tab groups: encodings, syntax by extension, binary files, already-open and missing files,
// delayed tabs, the per-file state on reopening, .editorconfig on load and the lookups of the groups.
#include "app/documents/Documents.h"
#include "app/documents/DocumentMemo.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "tests/support/TestPaths.h"

#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Records what the documents tell their host instead of showing it, so a test can assert on
// messages, questions, captions and recent files after a call. The inherited constructor creates
// the settings file in memory.
class THost : public TDocumentsTestHost {
public:
    using TDocumentsTestHost::TDocumentsTestHost;
    void ShowMessage(const QString& t) override { Messages << t; }
    // Logs the question and replies with Answer, which is Yes until a test sets it to false, so no
    // test waits for a dialog.
    bool AskYesNo(const QString& t) override { Questions << t; return Answer; }
    void SetCaption(const QString& t) override { Caption = t; }
    // Keeps the text of part 1 only; texts for other parts are dropped so that they cannot
    // overwrite the one under test.
    void SetStatusText(int p, const QString& t) override { if (p == 1) Status = t; }
    void AddToRecentList(const QString& p) override { Recent << p; }
    QStringList Messages, Questions, Recent;
    QString Caption, Status;
    bool Answer = true;
};

// Joins the lines with a bare \n whatever line ends the file had, so a file holding
// "plain\r\nutf16" compares equal to "plain\nutf16".
QString AllText(TQvDocumentMemo* m) {
    QStringList l;
    for (int i = 0; i < int(m->Lines()->Count()); ++i) l << m->Lines()->Get(i);
    return l.join(u'\n');
}

// Gives each test its own folder, settings, window and documents. Docs works on a reference to
// Host, and its panels are children of Window, so both must outlive it; the member order and
// TearDown see to that.
class DocumentsTest : public ::testing::Test {
protected:
    // The settings are filled before TDocuments is built and ApplySettings runs, and the syntax
    // menu is filled last. A test that needs other settings writes them through Host->Settings()
    // afterwards.
    void SetUp() override {
        Data = Dir.path() + "/data";
        QDir().mkpath(Data + "/Data");
        QDir().mkpath(Data + "/Syntax");
        // Each test gets its own copy of the installed syntax files, so the colours are checked
        // against the real definitions while the source tree stays untouched.
        for (const QString& f : QDir((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax"))).entryList(QDir::Files))
            QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + f, Data + "/Syntax/" + f);
        Host = std::make_unique<THost>(Data);
        TMemIniFileW& s = Host->Settings();
        // Maps an extension to a syntax name, which for the highlighted types is also the section
        // that names its file: ".cpp" gives "C++", and section "C++" gives "cpp.syx". The first
        // entry spells out std::pair because the element type of the list is deduced from it; the
        // rest can then be plain braces.
        for (auto [ext, name] : {std::pair{".html", "HTML"}, {".htm", "HTML"}, {".xml", "XML"}, {".cpp", "C++"},
                                 {".txt", "PlainText"}})
            s.WriteString("FileExt", ext, name);
        s.WriteString("HTML", "File", "html.syx");
        s.WriteString("XML", "File", "xml.syx");
        s.WriteString("C++", "File", "cpp.syx");
        s.WriteString("Syntaxlist", "List", "C++|HTML|XML");
        s.WriteBool("EditorMisc", "DetectAll", true);
        Docs = std::make_unique<TDocuments>(*Host);
        Docs->ApplySettings();
        Docs->Syntax().FillSyntaxMenu();
        Window.resize(700, 400);
        // The panels are put into the window before it is shown. Qt hides a widget when its parent
        // changes, and a child added to a window already on screen stays hidden, which would break
        // the checks on visibility, focus and painting.
        Docs->Panels()->setParent(&Window);
        Docs->Panels()->resize(700, 400);
        Window.show();
    }
    void TearDown() override {
        // Destroys the documents while the host and the window still exist; the window would
        // otherwise be able to delete the panels first, as their parent.
        Docs.reset();
    }
    // Writes the bytes unchanged below the temporary folder and returns the full path. Names may
    // contain folders, as in "proj/src/a.cpp". A failed write is reported with EXPECT because
    // ASSERT returns void and cannot be used in a function that returns a value.
    QString File(const QString& name, const QByteArray& bytes) {
        const QString p = Dir.path() + u'/' + name;
        EXPECT_TRUE(WriteTestFile(p, bytes)) << p.toStdString();
        return p;
    }
    TPageControl* Group(int i) { return Docs->GetPageControlFromIndex(i); }

    // Declared first and so destroyed last: the files stay on disk until everything that may use
    // them is gone.
    QTemporaryDir Dir;
    QString Data;
    QWidget Window;
    std::unique_ptr<THost> Host;
    std::unique_ptr<TDocuments> Docs;
};

}  // namespace

TEST_F(DocumentsTest, OpensEachEncodingWithTheSyntaxOfItsExtension) {
    const QString ru = QStringLiteral("Привет, мир! Съешь же ещё этих мягких французских булок");
    const QString ja = QStringLiteral("日本語のテキストです。こんにちは、世界。東京都");
    // German, Russian and Japanese together fit in neither 1251 nor 932, so this text comes back
    // whole only if it is read as Unicode.
    const QString body = QStringLiteral("Grüße ") + ru + u'\n' + ja;
    // The bytes of a file and what opening it must give: the text without its byte order mark and
    // with \n line ends, the code page, whether a mark was found, and the syntax. Some files carry
    // a mark, the HTML and XML ones declare their charset, and the remaining ones must be
    // recognised from their bytes alone.
    struct Case { const char* name; QByteArray bytes; QString text; int cp; bool bom; const char* syntax; } cases[] = {
        {"utf8.txt", body.toUtf8(), body, 65001, false, "PlainText"},
        {"utf8bom.cpp", "\xEF\xBB\xBF" + body.toUtf8(), body, 65001, true, "C++"},
        {"le.txt", "\xFF\xFE" + Utf16(body, false), body, 1200, true, "PlainText"},
        {"be.txt", "\xFE\xFF" + Utf16(body, true), body, 1201, true, "PlainText"},
        {"le-nobom.txt", Utf16(QStringLiteral("plain\r\nutf16 ") + ja, false), QStringLiteral("plain\nutf16 ") + ja, 1200, false, "PlainText"},
        {"ru1251.txt", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 "
                                  "\xEC\xFF\xE3\xEA\xE8\xF5 \xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 \xE1\xF3\xEB\xEE\xEA"),
         ru, 1251, false, "PlainText"},
        {"sjis.txt", QByteArray("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42"
                                "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42\x93\x8c\x8b\x9e\x93\x73"),
         ja, 932, false, "PlainText"},
        {"page.html", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n"
                      "<body>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>",
         QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n<body>Привет</body></html>"),
         1251, false, "HTML"},
        {"page5.html", "<!DOCTYPE html><html><head><meta charset=\"windows-1251\"></head>\n"
                       "<body>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>",
         QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"windows-1251\"></head>\n<body>Привет</body></html>"),
         1251, false, "HTML"},
        {"data.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>\xCF\xF0\xE8\xE2\xE5\xF2</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>Привет</a>"), 1251, false, "XML"},
    };
    // No tab is closed between the cases, so each file opens beside the earlier ones and the page
    // count after the loop equals the number of cases.
    for (const Case& c : cases) {
        const QString path = File(c.name, c.bytes);
        ASSERT_TRUE(Docs->OpenFile(path)) << c.name;
        TQvDocumentMemo* m = Docs->GetMemoControl();
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->FilePath(), path);
        EXPECT_EQ(AllText(m), c.text) << c.name;
        EXPECT_EQ(int(m->Lines()->CodePage()), c.cp) << c.name;
        EXPECT_EQ(m->UseBOM(), c.bom) << c.name;
        EXPECT_EQ(m->FSyntaxType, c.syntax) << c.name;
        // Plain text has no styles object at all; code that reads SyntaxStyles() must allow for
        // null.
        EXPECT_EQ(m->SyntaxStyles() != nullptr, QString(c.syntax) != "PlainText") << c.name;
        EXPECT_EQ(Host->Caption, "Quillon - " + path);
        EXPECT_EQ(Host->Recent.last(), path);
        // What is painted is what the same text shows when typed in.
        m->clearFocus();
        m->DestroyCaret();   // no caret in either picture
        // A second editor that bypasses loading: it gets the path, the syntax for the extension
        // (".cpp" for utf8bom.cpp) and the expected text directly. A difference in the pictures
        // therefore comes from what opening the file did to the real editor.
        TQvDocumentMemo reference;
        reference.SetFilePath(path);
        QString ignored;
        Docs->Syntax().SetSyntaxStyle(QFileInfo(path).suffix().prepend(u'.'), &reference, ignored, false);
        reference.SetText(c.text);
        // Both editors need the same size, or the text areas compared below would differ.
        reference.resize(m->size());
        reference.grab();   // lays it out
        // The text and gutter only: when the scroll bars come up after the first paint's measuring is not the point.
        const QRect area = m->EditorRect(true, -1).united(QRect(0, 0, 1, 1)) & reference.EditorRect(true, -1);
        // The union with the pixel at (0, 0) stretches the text rectangle to the corner, which
        // takes in the gutter; the intersection then leaves only what both editors have. Both
        // grabs use this one rectangle, so the images match in size.
        const QImage a = m->grab(area).toImage();
        const QImage b = reference.grab(area).toImage();
        EXPECT_TRUE(a == b) << c.name;
    }
    EXPECT_EQ(Group(0)->PageCount(), int(std::size(cases)));
    // Opening a file must leave no forced open mode behind for the next one.
    EXPECT_EQ(Docs->FOpenAs, oaNone);
}

TEST_F(DocumentsTest, BinaryFilesAndFilesThatCannotBeRead) {
    // The length is given because the data contains zero bytes; without it the array would end
    // after the first four.
    ASSERT_TRUE(Docs->OpenFile(File("a.zip", QByteArray("PK\x03\x04\x00\x00\x10\x00", 8))));
    TQvDocumentMemo* m = Docs->GetMemoControl();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->BinaryMode());
    EXPECT_TRUE(m->HexView());
    EXPECT_TRUE(Host->Status.startsWith("Binary"));
    // One message that names the file and says why; no tab is left behind.
    const QString locked = File("locked.txt", "x"), folder = QFileInfo(File("folder/x.txt", "x")).path();
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const struct {
        QString Path;
        const char* Reason;
    } unreadable[] = {{locked, "Permission denied"}, {folder, "Is a directory"}};
    for (const auto& u : unreadable) {
        if (u.Path == locked && QFile(locked).open(QIODevice::ReadOnly)) continue;  // rights that read everything
        // Cleared for each path so that the count of one below covers this attempt alone.
        Host->Messages.clear();
        EXPECT_FALSE(Docs->OpenFile(u.Path));
        ASSERT_EQ(Host->Messages.size(), 1) << Host->Messages.join('|').toStdString();
        EXPECT_TRUE(Host->Messages[0].startsWith("Could not open the file!\r\n" + u.Path + "\r\n\r\n"))
            << Host->Messages[0].toStdString();
        EXPECT_TRUE(Host->Messages[0].contains(u.Reason)) << Host->Messages[0].toStdString();
        // The one page is the tab of a.zip.
        EXPECT_EQ(Group(0)->PageCount(), 1);
    }
    EXPECT_EQ(Docs->FOpenAs, oaNone);
}

// The window hands the focus to its focus child when it becomes active (after the open dialog closes), so the
// new editor must be that child at once, not the tab bar; and the owner's write bit decides read-only, for root too.
TEST_F(DocumentsTest, OpenedEditorIsTheFocusChildAndFollowsTheReadOnlyBit) {
    const QString ro = File("ro.txt", "read only\n");
    // Only read rights are left, with no write bit for anyone.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    struct Case { QString path; bool readOnly; } cases[] = {{File("a.txt", "alpha"), false}, {ro, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Docs->OpenFile(c.path));
        TQvDocumentMemo* m = Docs->GetMemoControl();
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->isVisible()) << c.path.toStdString();
        // focusWidget() names the child that would receive the focus even while the window is not
        // active, so the check does not depend on the window system activating the test window.
        EXPECT_EQ(Window.focusWidget(), m) << c.path.toStdString();
        EXPECT_EQ(m->ReadOnly(), c.readOnly) << c.path.toStdString();
    }
}

TEST_F(DocumentsTest, AlreadyOpenFileIsActivatedInItsGroup) {
    // The numbers are groups per column. Two in the first column put groups 0 and 3 in use: the
    // lower group of a column has the index of the upper one plus three.
    Docs->Panels()->ShowDocumentTabGroups(2, 0, 0);
    Docs->SetActiveDocumentView(3);
    const QString a = File("a.txt", "alpha"), b = File("b&c.txt", "beta");
    ASSERT_TRUE(Docs->OpenFile(a));
    Docs->SetActiveDocumentView(0);
    ASSERT_TRUE(Docs->OpenFile(b));
    // Qt takes a single & in a tab text as the mark of a shortcut key, so it has to be doubled to
    // be displayed.
    EXPECT_EQ(Group(0)->tabText(0), "b&&c.txt");
    // Group 0 is active here, yet the file is already open in group 3: that group becomes active
    // and its page count stays at one.
    ASSERT_TRUE(Docs->OpenFile(a));
    EXPECT_EQ(Docs->ActiveDocumentView(), 3);
    EXPECT_EQ(Group(3)->PageCount(), 1);
    EXPECT_EQ(Docs->GetMemoControl()->FilePath(), a);
    EXPECT_EQ(Docs->GetMemoControl(Dir.path() + "/A.TXT")->FilePath(), a);   // letter case ignored
    // The whole path has to match; a path that merely begins with that of an open file finds
    // nothing.
    EXPECT_EQ(Docs->GetMemoControl(a + "x"), nullptr);
}

// A document opened from a server names its server path and profile in the window title, not the entry's
// internal "profile|path" form.
TEST_F(DocumentsTest, ARemoteDocumentsTitleNamesItsPathAndProfile) {
    const QString temp = File("a.txt", "remote text\n");
    // The file read is the local copy in temp, while the entry "sftp|/srv/www/a.txt" says where it
    // belongs. Right after loading, the title uses the display name "a.txt".
    ASSERT_TRUE(Docs->LoadFile(temp, cpAutoDetect, false, true, true, -1, -1, false, false, false, "sftp|/srv/www/a.txt",
                               false, true, "a.txt", nullptr, false));
    EXPECT_EQ(Host->Caption, "Quillon - a.txt");
    // Coming back to its tab.
    Docs->PageControlChanged(nullptr, nullptr, false);
    EXPECT_EQ(Host->Caption, "Quillon - /srv/www/a.txt (sftp)");
}

TEST_F(DocumentsTest, MissingFiles) {
    const QString cmd = Dir.path() + "/from-cmdline.txt";
    // With the last argument true, a missing file becomes a new document under the given path
    // without a question, and it is not added to the recent files.
    ASSERT_TRUE(Docs->LoadFile(cmd, cpAutoDetect, false, false, true, -1, -1, false, false, false, QString(), false,
                               true, QString(), nullptr, true));
    EXPECT_TRUE(Host->Questions.isEmpty());
    ASSERT_TRUE(Docs->GetMemoControl());
    EXPECT_EQ(Docs->GetMemoControl()->FilePath(), cmd);
    EXPECT_TRUE(Docs->GetMemoControl()->NewDocument());
    EXPECT_TRUE(Host->Recent.isEmpty());

    // Answering Yes creates a document under the missing path, but the result is still false
    // because no file was opened. Callers cannot take false to mean that no tab was added.
    EXPECT_FALSE(Docs->OpenFile(Dir.path() + "/gone.txt"));
    ASSERT_EQ(Host->Questions.size(), 1);
    EXPECT_TRUE(Host->Questions[0].startsWith("Could not open the file!  \"gone.txt\"\r\n\r\n"));
    EXPECT_EQ(Docs->GetMemoControl()->FilePath(), Dir.path() + "/gone.txt");
    EXPECT_FALSE(Docs->OpenFile(Dir.path() + "/what?.txt"));
    // The question mark makes the name unfit for a file, so the new document gets a generated name
    // instead of the path.
    EXPECT_EQ(Docs->GetMemoControl()->FilePath(), "New1.txt");
    Host->Answer = false;
    EXPECT_FALSE(Docs->OpenFile(Dir.path() + "/no.txt"));
    // The three pages are from-cmdline.txt, gone.txt and New1.txt; answering No for no.txt adds
    // none.
    EXPECT_EQ(Group(0)->PageCount(), 3);
}

TEST_F(DocumentsTest, ReopeningRestoresCaretSelectionFoldsAndBookmarks) {
    QByteArray text;
    for (int i = 0; i < 30; ++i) text += "line " + QByteArray::number(i) + "\n";
    const QString p = File("state.txt", text);
    ASSERT_TRUE(Docs->OpenFile(p));
    TQvDocumentMemo* m = Docs->GetMemoControl();
    m->SetAllowNodes(true);
    m->SetTextCursor(3, 12, true);
    m->SetSelection(1, 10, 3, 12);
    m->Lines()->GetLineAttribute(5)->Bookmark = 4;
    m->Lines()->GetLineAttribute(5)->BookmarkOffset = 2;
    m->Lines()->GetLineAttribute(20)->SetNodeHead(true);
    m->Lines()->GetLineAttribute(20)->SetNodeClosed(true);
    m->Lines()->GetLineAttribute(22)->SetSelNodeHead(true);
    m->Lines()->GetLineAttribute(25)->SetSelNodeEnd(true);
    // The state has to be saved while the editor still exists. Deleting the sheet takes the editor
    // with it, and m must not be used until it is assigned again.
    Docs->SaveAllFileData();
    delete Docs->SheetOf(m);
    ASSERT_TRUE(Docs->IsAllTabsClosed());

    ASSERT_TRUE(Docs->OpenFile(p));
    m = Docs->GetMemoControl();
    EXPECT_EQ(m->CurX(), 3);
    EXPECT_EQ(m->CurY(), 12);
    EXPECT_EQ(m->SelStartY(), 10);
    EXPECT_EQ(m->SelEndX(), 3);
    EXPECT_EQ(m->Lines()->GetLineAttribute(5)->Bookmark, 4);
    EXPECT_EQ(m->Lines()->GetLineAttribute(5)->BookmarkOffset, 2);
    // A plain text has no fold nodes: the saved node fold is dropped, the selection fold comes back.
    EXPECT_FALSE(m->Lines()->GetLineAttribute(20)->NodeClosed());
    EXPECT_TRUE(m->Lines()->GetLineAttribute(22)->SelNodeHead());
    EXPECT_FALSE(m->Lines()->GetLineAttribute(22)->SelNodeClosed());
    EXPECT_TRUE(m->Lines()->GetLineAttribute(25)->SelNodeEnd());

    // An explicit caret position leaves the remembered state alone.
    delete Docs->SheetOf(m);
    ASSERT_TRUE(Docs->LoadFile(p, cpAutoDetect, false, false, true, 0, 0, false, false, false, QString(), false, true,
                               QString(), nullptr, false));
    EXPECT_EQ(Docs->GetMemoControl()->CurY(), 0);
    EXPECT_EQ(Docs->GetMemoControl()->Lines()->GetLineAttribute(5)->Bookmark, -1);
}

TEST_F(DocumentsTest, DelayedTabsLoadWhenActivated) {
    const QString a = File("a.txt", "first"), b = File("b.txt", "second");
    // With both flags set, opening only adds a tab and returns false because nothing has been
    // loaded yet. The delay flag stays on afterwards; ending the bulk update is what lets an
    // activated tab load.
    Docs->FDelayTabLoad = true;
    Docs->FUpdateAllDocuments = true;
    EXPECT_FALSE(Docs->OpenFile(a));
    EXPECT_FALSE(Docs->OpenFile(b));
    Docs->FUpdateAllDocuments = false;
    ASSERT_EQ(Group(0)->PageCount(), 2);
    // The asterisks mark a tab that is not loaded; its page holds no editor, but its path is
    // already reported among the open files.
    EXPECT_EQ(Group(0)->tabText(0), "**a.txt**");
    EXPECT_EQ(Group(0)->Page(0)->ControlCount(), 0);
    QStringList names;
    Docs->GetAllOpenFiles(names, true, true);
    EXPECT_EQ(names, (QStringList{a, b}));
    Group(0)->setCurrentIndex(0);
    ASSERT_EQ(Group(0)->Page(0)->ControlCount(), 1);
    EXPECT_EQ(Group(0)->tabText(0), "a.txt");
    EXPECT_EQ(AllText(Docs->GetMemoControlFromTab(Group(0)->Page(0))), "first");
    EXPECT_EQ(Docs->GetTabSheetControlCount(Group(0), 1), 1);   // loads the second tab as well

    // A delayed tab whose file vanished asks whether to remove the tab; Yes removes it.
    const QString c = File("c.txt", "third");
    Docs->FUpdateAllDocuments = true;
    EXPECT_FALSE(Docs->OpenFile(c));
    Docs->FUpdateAllDocuments = false;
    QFile::remove(c);
    // Going to the first tab beforehand makes the step to index 2 a real change of tab, whichever
    // one was current.
    Group(0)->setCurrentIndex(0);
    Group(0)->setCurrentIndex(2);
    ASSERT_EQ(Host->Questions.size(), 1);
    EXPECT_TRUE(Host->Questions[0].startsWith("Could not open the file!  \"c.txt\""));
    EXPECT_EQ(Group(0)->PageCount(), 2);
}

TEST_F(DocumentsTest, EditorConfigOnLoad) {
    // The file lies one folder above the source that is opened, so the search has to walk up; root
    // = true ends it there.
    File("proj/.editorconfig", "root = true\n\n[*]\nindent_style = tab\ntab_width = 3\nend_of_line = lf\n");
    ASSERT_TRUE(Docs->OpenFile(File("proj/src/a.cpp", "int a;\r\nint b;\r\n")));
    TQvDocumentMemo* m = Docs->GetMemoControl();
    EXPECT_FALSE(m->TabAsSpaces());
    EXPECT_EQ(m->TabSize(), 3);
    // The configured line end is kept as a value of its own, here "lf" although the file itself
    // has \r\n.
    EXPECT_EQ(m->EdCfg_EndOfLine(), "lf");
    // A brace list, and the next section right after the last property: the values reach the control itself.
    File("q/.editorconfig", "[*.{c,cpp}]\nindent_style = tab\nindent_size = 8\n[*.md]\nindent_style = space\n");
    // Only the brace list matches b.cpp. If the *.md section were applied too, indent_style would
    // end as space. No tab_width is given, so the tab size of 8 comes from indent_size.
    ASSERT_TRUE(Docs->OpenFile(File("q/b.cpp", "int a;\n")));
    m = Docs->GetMemoControl();
    EXPECT_FALSE(m->TabAsSpaces());
    EXPECT_EQ(m->TabSize(), 8);
    EXPECT_EQ(m->EdCfg_IndentStyle(), "tab");
    EXPECT_EQ(m->EdCfg_IndentSize(), 8);
    // The setting is read on the next load. The file opened next lies under proj, whose
    // configuration sets a line end, so an empty value shows that the configuration was not
    // applied.
    Host->Settings().WriteBool("EditorMisc", "CheckForEditorConfig", false);
    ASSERT_TRUE(Docs->OpenFile(File("proj/src/b.cpp", "x")));
    EXPECT_TRUE(Docs->GetMemoControl()->EdCfg_EndOfLine().isEmpty());
}

TEST_F(DocumentsTest, LookupsOfTheGroups) {
    EXPECT_TRUE(Docs->IsAllTabsClosed());
    EXPECT_EQ(Docs->GetMemoControl(), nullptr);
    EXPECT_EQ(Docs->GetMemoControl(true, false), nullptr);
    EXPECT_EQ(Docs->GetMemoControl(0, 0), nullptr);
    // The six groups form a ring: after 5 comes 0, and before 0 comes 5. An index out of range,
    // such as 9, gives group 0 instead of null.
    EXPECT_EQ(Docs->GetNextPageControlFrom(5), Group(0));
    EXPECT_EQ(Docs->GetPrevPageControlFrom(0), Group(5));
    EXPECT_EQ(Docs->GetPageControlFromIndex(9), Group(0));
    Docs->Panels()->ShowDocumentTabGroups(1, 2, 0);
    Docs->SetActiveDocumentView(4);
    EXPECT_EQ(Docs->ActiveDocumentView(), 4);
    Docs->Panels()->ShowDocumentTabGroups(-1, 1, -1);   // column 2's bottom item hidden
    // Group 4 was active when it was hidden, so the active view falls back to group 0.
    EXPECT_EQ(Docs->ActiveDocumentView(), 0);
    EXPECT_FALSE(Docs->IsDocumentViewVisible(4));
    EXPECT_TRUE(Docs->IsDocumentViewVisible(9));
    ASSERT_TRUE(Docs->OpenFile(File("x.txt", "x")));
    TQvDocumentMemo* m = Docs->GetMemoControl();
    EXPECT_EQ(Docs->GetMemoControl(true, false), m);
    EXPECT_EQ(Docs->GetMemoControl(0, 0), m);
    EXPECT_EQ(Docs->GetPageControlOfMemo(m), Group(0));
    Group(0)->BeginUpdate();
    EXPECT_EQ(Docs->GetMemoControl(), nullptr);   // a bulk update hides the documents
    // m was fetched before the update began; during it, even a lookup by path returns null, so
    // callers must be prepared for that while tabs are changed in bulk.
    EXPECT_EQ(Docs->GetMemoControl(m->FilePath()), nullptr);
    Group(0)->EndUpdate();
    // Both start at -1, which is no valid index, so the 0 checked below must have been written by
    // the call.
    int page = -1, group = -1;
    EXPECT_TRUE(Docs->IsFileOpen(m->FilePath(), page, group, true, false));
    EXPECT_EQ(page, 0);
    EXPECT_TRUE(Docs->IsFileItemOpen(Dir.path() + "/X.TXT"));
}


TEST_F(DocumentsTest, OpenEditorsRecolourWhenTheProfileOrThemeChanges) {
    TMemIniFileW& s = Host->Settings();
    // Each section gets a colour of its own, so the colour an editor shows tells which section it
    // was read from: 111 for the theme without a profile, 222 for its profile 1, 333 for the other
    // theme.
    for (auto [section, color] : {std::pair{"Theme_Windows", 111}, {"Theme_Windows #1", 222}, {"Theme_Glossy", 333}})
        s.WriteInteger(section, "CommentColor", color);
    ASSERT_TRUE(Docs->OpenFile(File("a.cpp", "int a; // c\n")));
    TQvDocumentMemo* cpp = Docs->GetMemoControl();
    ASSERT_TRUE(Docs->OpenFile(File("b.html", "<p>x</p>\n")));
    TQvDocumentMemo* chosen = Docs->GetMemoControl();
    ASSERT_NE(cpp, chosen);
    // The second editor's syntax is chosen from the syntax menu.
    Docs->Syntax().ActiveMasterMemo = [&] { return chosen; };
    ASSERT_NE(Docs->Syntax().FindInSyntaxMenu("XML"), nullptr);
    Docs->Syntax().FindInSyntaxMenu("XML")->trigger();
    // The manual choice is what must survive the reassignments below; going by the extension,
    // b.html would turn back into HTML.
    ASSERT_TRUE(chosen->ManualHighlighter());
    ASSERT_EQ(chosen->FSyntaxType, "XML");
    for (TQvDocumentMemo* m : {cpp, chosen}) EXPECT_EQ(m->SyntaxStyles()->CommentStyle.TextColor, 111u);

    struct Step {
        const char* key;
        const char* value;
        TColor comment;
    };
    // The steps build on each other. The first selects profile 1 and expects 222; the second
    // changes the theme, and its 0 is replaced by 333 below.
    for (const Step& step : {Step{"ActiveColorScheme", "1", 222}, Step{"ActiveTheme", "Glossy", 0}}) {
        s.WriteString("VisualThemes", step.key, step.value);
        // Profile 1 is still selected from the first step, and only the plain Theme_Glossy section
        // was given a colour, so the profile has to go back to 0.
        if (QString(step.key) == "ActiveTheme") s.WriteInteger("VisualThemes", "ActiveColorScheme", 0);
        Docs->ReassignSyntaxOfAllEditors(true, true);
        const TColor want = step.comment ? step.comment : 333u;
        EXPECT_EQ(cpp->SyntaxStyles()->CommentStyle.TextColor, want) << step.key;
        EXPECT_EQ(chosen->SyntaxStyles()->CommentStyle.TextColor, want) << step.key;
        EXPECT_EQ(chosen->FSyntaxType, "XML");  // the chosen syntax stays
        EXPECT_EQ(cpp->FSyntaxType, "C++");
        EXPECT_TRUE(cpp->DoThreadInvalidate());
    }
}

// A file with bytes its code page does not read back opens read-only with a message that names the code page
// and the count; a UTF-32 file with its mark is read as UTF-32, not as UTF-16.
TEST_F(DocumentsTest, FilesThatDoNotReadBackOpenReadOnlyWithAMessage) {
    // Declared Shift-JIS with a lead byte that has no partner.
    ASSERT_TRUE(Docs->OpenFile(File("bad.html", QByteArray("<html><head><meta charset=shift_jis></head>\r\n\x93\xFA\x81\x20.\r\n"))));
    TQvDocumentMemo* m = Docs->GetMemoControl();
    ASSERT_TRUE(m);
    EXPECT_EQ(int(m->Lines()->CodePage()), 932);
    EXPECT_TRUE(m->ReadOnly());
    ASSERT_FALSE(Host->Messages.isEmpty());
    EXPECT_TRUE(Host->Messages.last().contains("1 byte sequence(s) that code page 932")) << Host->Messages.last().toStdString();

    Host->Messages.clear();
    // The mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be tested
    // first. The 12 bytes are the mark, "a" and a line feed at four bytes each; the length is
    // given because of the zeros.
    ASSERT_TRUE(Docs->OpenFile(File("u32.txt", QByteArray("\xFF\xFE\0\0a\0\0\0\n\0\0\0", 12))));
    m = Docs->GetMemoControl();
    EXPECT_EQ(int(m->Lines()->CodePage()), 12000);
    EXPECT_EQ(m->Lines()->Get(0), "a");
    EXPECT_FALSE(m->ReadOnly());
    EXPECT_TRUE(Host->Messages.isEmpty());
}
