// The code explorer in the real program under Xvfb, as a new user tries it on a C++ file with two classes, a
// struct and a free function: the class list, a class's members, a member click moving the caret, the find box
// and Down, unsorted members after the options dialog, tracking the caret into the other class, a Python tab and
// back, and closing the documents while the panel shows.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace e2e;

namespace code_explorer_e2e {

const QByteArray kCpp =
    "#include <string>\n"          // 1
    "class Widget {\n"             // 2
    "public:\n"                    // 3
    "  int getValue() {\n"         // 4
    "    return 1;\n"              // 5
    "  }\n"                        // 6
    "  void paint() {\n"           // 7
    "  }\n"                        // 8
    "  int GetSize() {\n"          // 9
    "    return 2;\n"              // 10
    "  }\n"                        // 11
    "};\n"                         // 12
    "struct Point {\n"             // 13
    "  int x;\n"                   // 14
    "};\n"                         // 15
    "class Gadget {\n"             // 16
    "public:\n"                    // 17
    "  void reset() {\n"           // 18
    "  }\n"                        // 19
    "  int getName() {\n"          // 20
    "    return 0;\n"              // 21
    "  }\n"                        // 22
    "};\n"                         // 23
    "int freeFunction(int a) {\n"  // 24
    "  return a;\n"                // 25
    "}\n";                         // 26

const QByteArray kPy =
    "class Shape:\n"
    "    def area(self):\n"
    "        return 0\n"
    "\n"
    "def helper():\n"
    "    return 1\n";

void CeShot(const QString& Display, const QString& Name) {
    const QString dir = QDir::tempPath() + "/qv-shots";
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name);
}

struct TCodeExplorerRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    explicit TCodeExplorerRun(const QStringList& Files) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n.py=Python\r\n.html=HTML\r\n"
                                    "[C++]\r\nFile=cpp.syx\r\n[Python]\r\nFile=python.syx\r\n[HTML]\r\nFile=html.syx\r\n")) return;
        if (!X.Start()) return;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + Files.last()); }, 15000);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    qsizetype Mark() const { return Trace().size(); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void KeysHere(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    bool MenuEntry(const char* Text) { return RunMenuSearch(X.Display, Window, Copy.TraceFile(), QString::fromUtf8(Text)); }
    QString State(qsizetype From = 0) const {
        QString last;
        for (const QString& l : Trace().mid(From).split(u'\n'))
            if (l.contains(QStringLiteral("CodeExplorer | File="))) last = l;
        return last;
    }
    // One field of the newest state line: "Classes", "Entries", "Caret" or "File".
    QString Field(const QString& Name, qsizetype From = 0) const {
        const QString s = State(From);
        const qsizetype at = s.indexOf(" | " + Name + "=");
        if (at < 0) return QString();
        const qsizetype start = at + Name.size() + 4;
        const qsizetype end = s.indexOf(" | ", start);
        return s.mid(start, end < 0 ? -1 : end - start).trimmed();
    }
    bool WaitField(const QString& Name, const std::function<bool(const QString&)>& Test, qsizetype From = 0, int Ms = 10000) {
        return WaitFor([&] { return Test(Field(Name, From)); }, Ms);
    }
    // The newest row line of a kind whose text contains Part.
    QRect Row(const QString& Kind, const QString& Part) const {
        QRect r;
        for (const QString& l : Trace().split(u'\n'))
            if (l.contains("CodeExplorer " + Kind + " ") && l.section(" | Rect=", 0, 0).contains(Part)) r = EditorRect(l);
        return r;
    }
    QRect Place(const QString& What) const {
        QRect r;
        for (const QString& l : Trace().split(u'\n'))
            if (l.contains("CodeExplorer " + What + " |")) r = EditorRect(l);
        return r;
    }
    void Click(const QPoint& At) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", "1"});
    }
    bool ClickRow(const QString& Kind, const QString& Part) {
        QRect r;
        if (!WaitFor([&] { return (r = Row(Kind, Part)).isValid(); }, 5000)) return false;
        Click(QPoint(r.x() + std::min(40, r.width() / 2), r.center().y()));
        return true;
    }
};

// The entries of a list field without the selection mark.
QStringList CeItems(const QString& Field) {
    QStringList r;
    for (QString s : Field.split(u';', Qt::SkipEmptyParts)) r << (s.endsWith(u'*') ? s.chopped(1) : s).trimmed();
    return r;
}
QString CeSelected(const QString& Field) {
    for (const QString& s : Field.split(u';', Qt::SkipEmptyParts))
        if (s.endsWith(u'*')) return s.chopped(1).trimmed();
    return QString();
}
bool CeAllContain(const QStringList& L, const QStringList& Parts) {
    for (const QString& p : Parts) {
        bool found = false;
        for (const QString& s : L) found = found || s.contains(p);
        if (!found) return false;
    }
    return true;
}

}  // namespace code_explorer_e2e

using namespace code_explorer_e2e;

// Ctrl+Tab read by a busy program (stopped while the keys are typed, as a loaded machine has it): the switcher's
// choice is made after Ctrl's release, and the code explorer, open with the focus in it, follows the chosen file.
TEST(CodeExplorerXvfb, CtrlTabReadLateStillFillsTheExplorerForTheChosenFile) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString cpp = docs.path() + "/shapes.cpp", py = docs.path() + "/shapes.py";
    PutTestFile(cpp, kCpp);
    PutTestFile(py, kPy);
    TCodeExplorerRun r({cpp, py});
    ASSERT_TRUE(r.Ok);
    ASSERT_TRUE(r.MenuEntry("Code explorer"));
    ASSERT_TRUE(r.WaitField("File", [&](const QString& f) { return f == py; }, 0, 15000)) << r.State().toStdString();
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(r.Window)}, 5000);
    const pid_t pid = pid_t(r.Q->processId());
    ::kill(pid, SIGSTOP);
    Xdotool(r.X.Display, {"keydown", "ctrl"});
    Xdotool(r.X.Display, {"key", "Tab"});
    Xdotool(r.X.Display, {"keyup", "ctrl"});
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeAllContain(CeItems(f), {"Widget", "Gadget", "Module"}); }, 0, 15000))
        << r.State().toStdString() << (CeShot(r.X.Display, "code-explorer-late-tab.png"), "");
    EXPECT_EQ(r.Field("File"), cpp);
}

TEST(CodeExplorerXvfb, ClassesMembersFindBoxSortingTrackingTabsAndClosing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString cpp = docs.path() + "/shapes.cpp", py = docs.path() + "/shapes.py";
    PutTestFile(cpp, kCpp);
    PutTestFile(py, kPy);
    TCodeExplorerRun r({cpp, py});
    ASSERT_TRUE(r.Ok);
    ASSERT_TRUE(r.MenuEntry("Code explorer"));
    // The C++ document to the front.
    if (!r.WaitField("File", [&](const QString& f) { return f == cpp; }, 0, 3000)) r.Keys({"ctrl+Tab"});
    ASSERT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeAllContain(CeItems(f), {"Widget", "Gadget", "Module"}); }, 0, 15000))
        << r.State().toStdString() << (CeShot(r.X.Display, "code-explorer-fail.png"), "");
    EXPECT_EQ(r.Field("File"), cpp);

    // A class click lists its members.
    ASSERT_TRUE(r.ClickRow("class", "Widget"));
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        const QStringList l = CeItems(f);
        return l.size() == 3 && CeAllContain(l, {"getValue", "paint", "GetSize"});
    })) << r.State().toStdString();
    QThread::msleep(300);
    CeShot(r.X.Display, "code-explorer-members.png");

    // A member click puts the caret on its line.
    ASSERT_TRUE(r.ClickRow("entry", "paint"));
    EXPECT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "7"; })) << r.State().toStdString();

    // The find box keeps the members holding "get" in any case; Down moves the selection, the caret stays.
    const QRect find = r.Place("find");
    ASSERT_TRUE(find.isValid());
    r.Click(find.center());
    Xdotool(r.X.Display, {"type", "--delay", "60", "get"}, 10000);
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        const QStringList l = CeItems(f);
        return l.size() == 2 && CeAllContain(l, {"getValue", "GetSize"});
    })) << r.State().toStdString();
    const QString before = CeSelected(r.Field("Entries"));
    r.KeysHere({"Down"});
    EXPECT_TRUE(r.WaitField("Entries", [&](const QString& f) {
        const QString s = CeSelected(f);
        return !s.isEmpty() && s != before;
    })) << before.toStdString() << " / " << r.State().toStdString();
    EXPECT_EQ(r.Field("Caret"), "7");
    r.KeysHere({"Escape"});
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) { return CeItems(f).size() == 3; }));

    // Sorting off in the options dialog: the members in document order.
    const QRect options = r.Place("button tbOptions");
    ASSERT_TRUE(options.isValid());
    r.Click(options.center());
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(r.X.Display, "^ ?Settings$")) != 0; }, 10000));
    QThread::msleep(400);
    CeShot(r.X.Display, "code-explorer-settings.png");
    auto clickIn = [&](const char* Box) {
        QRect b;
        for (const QString& l : r.Trace().split(u'\n'))
            if (l.contains(QStringLiteral("CESettings ") + QLatin1String(Box) + " |")) b = EditorRect(l);
        if (!b.isValid()) return false;
        Xdotool(r.X.Display, {"mousemove", "--window", QString::number(dialog), QString::number(b.x() + 8),
                              QString::number(b.center().y()), "click", "1"});
        QThread::msleep(200);
        return true;
    };
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("CESettings cbSortEnable |"); }, 5000));
    ASSERT_TRUE(clickIn("cbSortEnable"));
    ASSERT_TRUE(clickIn("btnOk"));
    EXPECT_TRUE(r.WaitField("Entries", [](const QString& f) {
        const QStringList l = CeItems(f);
        return l.size() == 3 && l[0].contains("getValue") && l[1].contains("paint") && l[2].contains("GetSize");
    })) << r.State().toStdString();

    // The caret into the other class selects it.
    ASSERT_TRUE(r.ClickRow("entry", "paint"));
    ASSERT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "7"; }));
    r.Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
    EXPECT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeSelected(f).contains("Gadget"); }))
        << r.State().toStdString();

    // The Python tab shows its own lists; back on the C++ tab the selection is there again.
    qsizetype mark = r.Mark();
    r.Keys({"ctrl+Tab"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + py); }, 5000));
    EXPECT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeAllContain(CeItems(f), {"Shape"}); }, mark))
        << r.State().toStdString();
    mark = r.Mark();
    r.Keys({"ctrl+Tab"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + cpp); }, 5000));
    EXPECT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeSelected(f).contains("Gadget"); }, mark))
        << r.State().toStdString();

    // Closing the documents while the panel shows: an empty panel, and the program goes on.
    r.Keys({"ctrl+F4"});
    QThread::msleep(500);
    r.Keys({"ctrl+F4"});
    EXPECT_TRUE(r.WaitField("Classes", [](const QString& f) { return f.isEmpty(); })) << r.State().toStdString();
    EXPECT_TRUE(r.Field("Entries").isEmpty());
    EXPECT_EQ(r.Q->state(), QProcess::Running);
}

// The tag tree of an HTML file: "html" collapsed at first, head and body under it, the third of three "li"
// siblings found on its line, one element deleted in the text dropping just its node with the open branches
// kept, and the Code page kept through later edits once chosen.
TEST(CodeExplorerXvfb, TagTreeOpensFindsTheNthSiblingAndKeepsWhatIsOpen) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/page.html";
    PutTestFile(html,
                "<html>\n"                                    // 1
                "<head>\n"                                    // 2
                "<title>T</title>\n"                          // 3
                "</head>\n"                                   // 4
                "<body>\n"                                    // 5
                "<ul>\n"                                      // 6
                "<li>one</li> <li>two</li> <li>three</li>\n"  // 7
                "</ul>\n"                                     // 8
                "<p>para</p>\n"                               // 9
                "<div>gone</div>\n"                           // 10
                "</body>\n"                                   // 11
                "</html>\n");                                 // 12
    TCodeExplorerRun r({html});
    ASSERT_TRUE(r.Ok);
    ASSERT_TRUE(r.MenuEntry("Code explorer"));
    auto tags = [&] { return r.Field("Tags").split(u';', Qt::SkipEmptyParts); };
    ASSERT_TRUE(r.WaitField("Page", [](const QString& f) { return f == "1"; }, 0, 15000)) << r.State().toStdString();
    ASSERT_TRUE(WaitFor([&] { return tags().contains("html"); }, 10000)) << r.State().toStdString();
    auto open = [&](const QString& Path, const QStringList& Children) {
        const QRect row = r.Row("tag", Path);
        if (!row.isValid()) return false;
        Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(row.x() + 30),
                              QString::number(row.center().y()), "click", "--repeat", "2", "--delay", "80", "1"});
        return WaitFor([&] {
            const QStringList t = tags();
            for (const QString& c : Children)
                if (!t.contains(c) && !t.contains(c + "+")) return false;
            return t.contains(Path + "+");
        }, 5000);
    };
    ASSERT_TRUE(open("html", {"html/head", "html/body"})) << r.State().toStdString();
    ASSERT_TRUE(open("html/body", {"html/body/ul", "html/body/p", "html/body/div"})) << r.State().toStdString();
    ASSERT_TRUE(open("html/body/ul", {"html/body/ul/li", "html/body/ul/li[2]", "html/body/ul/li[3]"})) << r.State().toStdString();
    CeShot(r.X.Display, "code-explorer-tags.png");

    // The third li: the caret at the third "<li" of line 7.
    ASSERT_TRUE(r.ClickRow("tag", "html/body/ul/li[3]"));
    EXPECT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "7"; })) << r.State().toStdString();
    EXPECT_EQ(r.Field("Col"), "26");

    // The div deleted in the text: its node goes, the open branches stay open.
    QRect editor;
    for (const QString& l : r.Trace().split(u'\n'))
        if (l.contains("PageControlChanged() - Active: " + html)) editor = EditorRect(l);
    ASSERT_TRUE(editor.isValid());
    r.Click(QPoint(editor.x() + editor.width() / 2, editor.bottom() - 20));
    // The last line is the empty one after the final line break: three up is the div's line.
    r.Keys({"ctrl+End", "Up", "Up", "Up", "Home", "shift+End", "Delete"});
    EXPECT_TRUE(WaitFor([&] { return !r.Field("Tags").contains("html/body/div"); }, 15000)) << r.State().toStdString();
    const QStringList after = tags();
    EXPECT_TRUE(after.contains("html+") && after.contains("html/body+") && after.contains("html/body/ul+") &&
                after.contains("html/body/ul/li[3]") && after.contains("html/body/p"))
        << r.Field("Tags").toStdString();

    // The Code page chosen: later edits keep it.
    const QRect code = r.Place("page 0");
    ASSERT_TRUE(code.isValid());
    r.Click(code.center());
    ASSERT_TRUE(r.WaitField("Page", [](const QString& f) { return f == "0"; }));
    r.Click(QPoint(editor.x() + editor.width() / 2, editor.bottom() - 20));
    r.Keys({"ctrl+End", "Up", "Up", "Up", "End", "x"});
    QThread::msleep(3000);
    EXPECT_EQ(r.Field("Page"), "0") << r.State().toStdString();
}

// The to-do view of a C++ file with a TODO of priority 3 and a NOTE of priority 2: both listed with their icons, the
// to-do filter keeping the TODO, a click reaching its keyword; then bookmark 3 and a line mark in line order, and a
// row whose mark went since leaving the caret where it is.
TEST(CodeExplorerXvfb, TodoAndBookmarkViews) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString cpp = docs.path() + "/todo.cpp";
    PutTestFile(cpp,
                "int main() {\n"            // 1
                "  // TODO3 finish this\n"  // 2
                "  int a = 1;\n"            // 3
                "  // NOTE2 about a\n"      // 4
                "  int b = 2;\n"            // 5
                "  return a + b;\n"         // 6
                "}\n");                     // 7
    TCodeExplorerRun r({cpp});
    ASSERT_TRUE(r.Ok);
    ASSERT_TRUE(r.MenuEntry("Code explorer"));
    ASSERT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeItems(f).contains("Module"); }, 0, 15000))
        << r.State().toStdString();
    const QRect todo = r.Place("button tbTODO");
    ASSERT_TRUE(todo.isValid());
    r.Click(todo.center());
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        const QStringList l = CeItems(f);
        return l.size() == 2 && CeAllContain(l, {"TODO3 finish this", "NOTE2 about a"});
    }, 0, 15000)) << r.State().toStdString();
    QThread::msleep(300);
    CeShot(r.X.Display, "code-explorer-todo.png");

    // The to-do filter keeps the TODO only; its click puts the caret on the keyword.
    ASSERT_TRUE(r.ClickRow("filter 1", ""));
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        const QStringList l = CeItems(f);
        return l.size() == 1 && l[0].contains("TODO3");
    })) << r.State().toStdString();
    ASSERT_TRUE(r.ClickRow("entry", "TODO3"));
    EXPECT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "2"; })) << r.State().toStdString();
    EXPECT_EQ(r.Field("Col"), "5");

    // Bookmark 3 on line 3 and a line mark on line 5.
    r.Keys({"ctrl+Home", "Down", "Down", "ctrl+shift+3", "Down", "Down", "ctrl+F2", "ctrl+Home"});
    const QRect marks = r.Place("button tbBookmarks");
    ASSERT_TRUE(marks.isValid());
    r.Click(marks.center());
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        // The rows end in ";", which the trace also puts between them.
        return CeItems(f) == QStringList{"[3] int a = 1", "int b = 2"};
    })) << r.State().toStdString();
    CeShot(r.X.Display, "code-explorer-bookmarks.png");
    ASSERT_TRUE(r.ClickRow("entry", "int b = 2;"));
    EXPECT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "5"; })) << r.State().toStdString();

    // The line mark removed in the editor: its row either went with the list's refresh or, clicked, leaves the
    // caret where it is.
    r.Keys({"ctrl+F2", "ctrl+Home"});
    ASSERT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "1"; })) << r.State().toStdString();
    const QRect gone = r.Row("entry", "int b = 2;");
    if (gone.isValid()) {
        r.Click(QPoint(gone.x() + 20, gone.center().y()));
        QThread::msleep(800);
        EXPECT_EQ(r.Field("Caret"), "1") << r.State().toStdString();
    }
    EXPECT_TRUE(r.WaitField("Entries", [](const QString& f) { return CeItems(f) == QStringList{"[3] int a = 1"}; }))
        << r.State().toStdString();
}

// A C++ class with a pure-virtual member, a one-line getter and fields, as the real analysis folds it: the member
// list names every member (the declared ones too) by its name and signature, never by its body's text.
TEST(CodeExplorerXvfb, DeclaredMembersAndSignaturesOfACppClass) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString cpp = docs.path() + "/shape.cpp";
    PutTestFile(cpp, "#include <string>\n"
                     "class Shape {\n"
                     "public:\n"
                     "  virtual ~Shape() {}\n"
                     "  virtual double area() const = 0;\n"
                     "  const std::string& getName() const { return name_; }\n"
                     "  void resize(int w) {\n"
                     "    width = w;\n"
                     "  }\n"
                     "  int width = 0;\n"
                     "private:\n"
                     "  std::string name_;\n"
                     "};\n");
    TCodeExplorerRun r({cpp});
    ASSERT_TRUE(r.Ok);
    ASSERT_TRUE(r.MenuEntry("Code explorer"));
    ASSERT_TRUE(r.WaitField("Classes", [](const QString& f) { return CeAllContain(CeItems(f), {"Shape", "Module"}); }, 0, 15000))
        << r.State().toStdString();
    EXPECT_FALSE(CeItems(r.Field("Classes")).contains("std")) << "a return type's qualifier names no class";
    ASSERT_TRUE(r.ClickRow("class", "Shape"));
    ASSERT_TRUE(r.WaitField("Entries", [](const QString& f) {
        return CeAllContain(CeItems(f), {"~Shape", "area", "getName", "resize", "width", "name_"});
    })) << r.State().toStdString();
    for (const QString& e : CeItems(r.Field("Entries")))
        EXPECT_FALSE(e.contains(u'{') || e.contains("return") || e.contains(u';')) << e.toStdString();
    CeShot(r.X.Display, "code-explorer-declared.png");
    // The pure-virtual member's entry goes to its line.
    ASSERT_TRUE(r.ClickRow("entry", "area"));
    EXPECT_TRUE(r.WaitField("Caret", [](const QString& f) { return f == "5"; })) << r.State().toStdString();
}
