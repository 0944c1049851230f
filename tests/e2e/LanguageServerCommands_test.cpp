// The language-server commands in the real program under Xvfb, tried as a new user would, on projects made here
// and served by the real clangd (and pylsp): each command chosen with the mouse from the editor menu's "Language
// server" sub-menu, or from View > Panels, at the places the program's trace names. With QV_E2E_SHOTS set,
// screenshots go there.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

namespace language_server_commands_e2e {

// The pixels of the screen in R, read from the X server's root window.
QImage GrabScreen(const QString& Display, const QRect& R) {
    xcb_connection_t* c = xcb_connect(Display.toLatin1().constData(), nullptr);
    xcb_window_t root = 0;
    if (!xcb_connection_has_error(c)) root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_disconnect(c);
    return root ? GrabWindow(Display, root, R) : QImage();
}

QByteArray Utf16File(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

// The program on a project of C++ files served by clangd and Python files served by pylsp, with tracing on:
// what it shows is read from the trace, the places to point at from the editors' traced cell and the menus'
// and lists' traced entries.
struct TServedProject {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString Proj;

    QString Trace() { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // The requests sent and the answers shown, for a failure's message.
    QString Requests() {
        QStringList lines;
        for (const QString& l : Trace().split(u'\n'))
            if (l.startsWith("LSPRequest - ") || l.startsWith("LSPHover - ") || l.startsWith("LSP - ") ||
                l.startsWith("PageControlChanged() - Cell: "))
                lines << l.left(300);
        return lines.join(u'\n');
    }
    qsizetype Mark() { return Trace().size(); }
    // The last trace line after From that contains Head (empty when none).
    QString LineAfter(qsizetype From, const QString& Head) {
        const QString t = Trace().mid(From);
        const qsizetype at = t.lastIndexOf(Head);
        return at < 0 ? QString() : t.mid(at, t.indexOf(u'\n', at) - at).trimmed();
    }
    QString WaitLine(qsizetype From, const QString& Head, int Ms = 30000) {
        QString line;
        WaitFor([&] { return !(line = LineAfter(From, Head)).isEmpty(); }, Ms);
        return line;
    }
    void Shot(const QString& Name) {
        const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
        if (!shots.isEmpty())
            QProcess::execute(QStringLiteral("import"), {"-display", X.Display, "-window", "root", shots + u'/' + Name + ".png"});
    }
    // Brings Path's tab to the front by stepping through the tabs; true once the program reports it active. It
    // always steps at least once: the active tab's report is fresh then, with the editor's place of the moment
    // (the panels shown after the first report move it).
    bool Activate(const QString& Path) {
        const QString head = "PageControlChanged() - Active: " + Path + " |";
        for (int i = 0; i < 10; ++i) {
            const qsizetype from = Mark();
            Keys(X.Display, Window, {"ctrl+Tab"});
            QString active;
            WaitFor([&] { return !(active = LineAfter(from, "PageControlChanged() - Active: ")).isEmpty(); }, 5000);
            // The cell's line follows the active one.
            if (active.startsWith(head))
                return !WaitLine(from, "PageControlChanged() - Cell: " + Path + " |", 5000).isEmpty();
        }
        return false;
    }
    // A point in the left part of the cell of Col, Line (0-based) in Path's editor, relative to the window (the
    // mouse in a cell's right half may stand for the place after the character).
    QPoint Cell(const QString& Path, int Col, int Line) {
        const QRect c = EditorRect(LineAfter(0, "PageControlChanged() - Cell: " + Path + " |"));
        return c.isValid() ? QPoint(c.x() + Col * c.width() + c.width() / 4, c.y() + Line * c.height() + c.height() / 2) : QPoint();
    }
    void MouseTo(QPoint P) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(P.x()), QString::number(P.y())}, 5000);
    }
    void ScreenMouseTo(QPoint P) { Xdotool(X.Display, {"mousemove", QString::number(P.x()), QString::number(P.y())}, 5000); }
    // The point of the window where the mouse resting on Col, Line of Path shows a hover naming Expect: from the
    // traced cell, corrected by where the hover requests say the mouse was (the gutter may have grown since the
    // cell was traced); null when it is not found. The hover line shown there is kept in Hover.
    QPoint Aim(const QString& Path, int Col, int Line, const QString& Expect) {
        const QRect c = EditorRect(LineAfter(0, "PageControlChanged() - Cell: " + Path + " |"));
        if (!c.isValid()) return {};
        QPoint p(c.x() + Col * c.width() + c.width() / 4, c.y() + Line * c.height() + c.height() / 2);
        static const QRegularExpression at("\\| At=(\\d+),(\\d+)");
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Away first (the menu bar), so that the rest on the point is a new one.
            MouseTo(QPoint(c.x() + 100, 30));
            const qsizetype from = Mark();
            MouseTo(p + QPoint(1, 1));
            MouseTo(p);
            const QString sent = WaitLine(from, "LSPRequest - textDocument/hover | " + Path + " |", 6000);
            const auto m = at.match(sent);
            // No request: the mouse is not on a character (left of the text); half a cell further right.
            if (!m.hasMatch()) {
                p += QPoint(c.width() / 2, 0);
                continue;
            }
            Hover = WaitLine(from, "LSPHover - Shown: ", 10000);
            if (Hover.contains(Expect)) return p;
            // The mouse names the caret place nearest to it: half a cell at a time, so as not to step over it.
            const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
            p += QPoint((Col - x) * std::max(2, c.width() / 2), (Line - y) * c.height());
        }
        return {};
    }
    QString Hover;
    // Opens the editor menu with a right-click where the mouse is, goes into "Language server" and clicks Item
    // there (Sub: first into that sub-menu, then its entry whose object name Item is, when Item is not empty).
    bool LanguageServerMenu(QPoint At, const QString& Item, const QString& Sub = QString()) {
        const qsizetype from = Mark();
        MouseTo(At);
        Xdotool(X.Display, {"click", "3"}, 5000);
        const QRect client = EditorRect(WaitLine(from, "EditorPopup - popLSPClient | Enabled=1 |", 10000));
        if (!client.isValid()) return false;
        ScreenMouseTo(client.center());
        const QString inner = Sub.isEmpty() ? Item : Sub;
        const QRect entry = EditorRect(WaitLine(from, "popLSPClient - " + inner + " | Enabled=1 |", 10000));
        if (!entry.isValid()) return false;
        ScreenMouseTo(entry.center());
        if (Sub.isEmpty()) {
            Xdotool(X.Display, {"click", "1"}, 5000);
            return true;
        }
        if (Item.isEmpty()) return true;
        const QRect last = EditorRect(WaitLine(from, Sub + " - " + Item + " | Enabled=1 |", 30000));
        if (!last.isValid()) return false;
        ScreenMouseTo(QPoint(entry.right() - 2, entry.center().y()));
        ScreenMouseTo(last.center());
        Xdotool(X.Display, {"click", "1"}, 5000);
        return true;
    }
    bool Quit() {
        for (int i = 0; i < 3 && Q->state() == QProcess::Running; ++i) {
            Keys(X.Display, Window, {"ctrl+q"});
            if (!Q->waitForFinished(3000)) Xdotool(X.Display, {"key", "n"});
            Q->waitForFinished(3000);
        }
        return Q->state() == QProcess::NotRunning;
    }
};

}  // namespace language_server_commands_e2e

TEST(LanguageServerCommandsXvfb, RenameFromTheEditorMenuChangesEditorsAndTheClosedHeader) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh)";
    language_server_commands_e2e::TServedProject r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n"
                                                        "[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString proj = r.Proj = r.Copy.Root() + "/proj";
    // util.h with CR LF breaks and no final one: both stay.
    PutTestFile(proj + "/util.h", "// sums\r\nint add(int, int);");
    PutTestFile(proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    const QByteArray text = "#include \"util.h\"\nint main() {\n  int r = add(1, 2);\n  return add(r, r);\n}\n";
    const QString main = proj + "/main.cpp", util = proj + "/util.cpp";
    PutTestFile(main, text);
    PutTestFile(proj + "/compile_commands.json",
                "[{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"},"
                "{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"util.cpp\", \"command\": \"c++ -c util.cpp\"}]\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", language_server_commands_e2e::Utf16File(
                                        "[Project]\r\nVersion=6\r\n[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=clangd\r\nServerPath=" +
                                        clangd + "\r\nArguments=--log=error\r\nExtensions=cpp;h=cpp|\r\nCommandline=1\r\nPathList=" +
                                        proj + "\r\n"));
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {proj + "/p.qvproj", util, main}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000)) << r.Q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(r.X.Display, "^Confirm");
        return r.Trace().contains("LSP - clangd is running!");
    }, 60000)) << r.Trace().right(2000).toStdString();
    // clangd has read both files once it has published their diagnostics.
    for (const QString& f : {main, util})
        ASSERT_FALSE(r.WaitLine(0, "LSPDiagnostics - " + f + " |", 60000).isEmpty()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.Activate(main)) << r.Trace().right(3000).toStdString();

    // The mouse resting on add (the hover names it), then the editor menu's "Rename symbol": "sum".
    const QPoint addAt = r.Aim(main, 11, 2, "function add");
    ASSERT_FALSE(addAt.isNull()) << r.Requests().toStdString();
    r.Shot("lsp-hover-add");
    ASSERT_TRUE(r.LanguageServerMenu(addAt, "popRenameSymbol")) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(AnswerNameDialog(r.X.Display, "^Rename symbol$", "sum")) << r.Trace().right(2000).toStdString();

    // The closed header on disk, its breaks kept; both editors (saved to read them back).
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/util.h") == "// sums\r\nint sum(int, int);"; }, 20000))
        << ReadAll(proj + "/util.h").constData() << r.Requests().toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    const QByteArray renamed = "#include \"util.h\"\nint main() {\n  int r = sum(1, 2);\n  return sum(r, r);\n}\n";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main) == renamed; }, 10000)) << ReadAll(main).constData();
    // One Ctrl+Z in main.cpp takes all of its part back.
    Keys(r.X.Display, r.Window, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main) == text; }, 10000)) << ReadAll(main).constData();
    // util.cpp's definition renamed too, and one Ctrl+Z there restores it.
    ASSERT_TRUE(r.Activate(util));
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(util).contains("int sum(int a, int b)"); }, 10000)) << ReadAll(util).constData();
    Keys(r.X.Display, r.Window, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(util).contains("int add(int a, int b)"); }, 10000)) << ReadAll(util).constData();
    EXPECT_TRUE(r.Quit());
}

// Every other command of the "Language server" sub-menu, each from the real menus, in a project served by clangd
// and pylsp: main.cpp (calling add, a semicolon missing), fmt.cpp and app.py open, util.h and lib.py closed.
TEST(LanguageServerCommandsXvfb, EveryCommandFromTheMenusWithClangdAndPylsp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    language_server_commands_e2e::TServedProject r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n.py=Python\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Python]\r\nFile=python.syx\r\n[Syntaxlist]\r\nList=C++|Python\r\nCount=2\r\n")));
    const QString proj = r.Proj = r.Copy.Root() + "/proj";
    const QString main = proj + "/main.cpp", fmt = proj + "/fmt.cpp", app = proj + "/app.py";
    PutTestFile(proj + "/util.h", "int add(int, int);\n");
    PutTestFile(proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    PutTestFile(main, "#include \"util.h\"\nint main() {\n  int r = add(1, 2);\n  return r\n}\n");
    PutTestFile(fmt, "int  main( ){return 0;}\n");
    QByteArray commands = "[";
    for (const char* f : {"main.cpp", "util.cpp", "fmt.cpp"})
        commands += "{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"" + f + "\", \"command\": \"c++ -c " + f + "\"},";
    commands.chop(1);
    PutTestFile(proj + "/compile_commands.json", commands + "]\n");
    PutTestFile(proj + "/lib.py", "def helper(v):\n    return v\n");
    PutTestFile(app, "from lib import helper\nx=1\nprint(helper(x))\n");
    PutTestFile(proj + "/p.qvproj", ("[Files]\r\nmain.cpp\r\nutil.cpp\r\nutil.h\r\nfmt.cpp\r\napp.py\r\nlib.py\r\n\r\n[Settings]\r\n" +
                                     proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg",
                language_server_commands_e2e::Utf16File(
                    "[Project]\r\nVersion=6\r\n[LSP]\r\nCount=2\r\n[LSP0]\r\nServerName=clangd\r\nServerPath=" + clangd +
                    "\r\nArguments=--log=error\r\nExtensions=cpp;h=cpp|\r\nCommandline=1\r\nPathList=" + proj +
                    "\r\n[LSP1]\r\nServerName=pylsp\r\nServerPath=" + pylsp +
                    "\r\nArguments=\r\nExtensions=py=python|\r\nCommandline=1\r\nPathList=" + proj + "\r\n"));
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {proj + "/p.qvproj", app, fmt, main}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000)) << r.Q->readAll().constData();
    // Each server's first start asks whether it may run: yes.
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(r.X.Display, "^Confirm");
        const QString t = r.Trace();
        return t.contains("LSP - clangd is running!") && t.contains("LSP - pylsp is running!");
    }, 90000)) << r.Trace().right(3000).toStdString();

    // The missing semicolon: clangd's error on the token after it, line 5.
    ASSERT_TRUE(r.Activate(main)) << r.Trace().right(3000).toStdString();
    const QString diag = r.WaitLine(0, "LSPDiagnostics - " + main + " | 4:0 1 ", 60000);
    ASSERT_FALSE(diag.isEmpty()) << r.Trace().right(3000).toStdString();
    EXPECT_TRUE(diag.contains("Expected ';'")) << diag.toStdString();

    // The mouse on the mark: the hover shows clangd's message on the error colour's tint.
    const QPoint markAt = r.Aim(main, 0, 4, "Diagnostic: 1 Expected ';'");
    const QString onMark = r.Hover;
    ASSERT_FALSE(markAt.isNull()) << r.Requests().toStdString();
    const QRect popup = EditorRect(onMark.mid(onMark.lastIndexOf("| Rect=")));
    ASSERT_TRUE(popup.isValid()) << onMark.toStdString();
    int tinted = 0;
    EXPECT_TRUE(WaitFor([&] {
        const QImage img = language_server_commands_e2e::GrabScreen(r.X.Display, popup);
        tinted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                tinted += c.red() - c.green() > 30 && c.blue() - c.green() > 10;
            }
        return tinted > 200;
    }, 10000)) << tinted << " tinted pixels in " << onMark.toStdString();
    r.Shot("lsp-diagnostic-hover");

    // View > Panels > Language server > Diagnostics lists the error; a double-click on it selects its range.
    {
        const qsizetype from = r.Mark();
        Keys(r.X.Display, r.Window, {"alt+v"});
        const QRect panels = EditorRect(r.WaitLine(from, " - ViewPanels | Enabled=1 |", 10000));
        ASSERT_TRUE(panels.isValid()) << r.Trace().right(2000).toStdString();
        r.ScreenMouseTo(panels.center());
        const QRect lsp = EditorRect(r.WaitLine(from, "ViewPanels - PanelsLSP | Enabled=1 |", 10000));
        ASSERT_TRUE(lsp.isValid()) << r.Trace().right(2000).toStdString();
        r.ScreenMouseTo(lsp.center());
        const QRect item = EditorRect(r.WaitLine(from, "PanelsLSP - ViewDiagnosticsPanel | Enabled=1 |", 10000));
        ASSERT_TRUE(item.isValid()) << r.Trace().right(2000).toStdString();
        r.ScreenMouseTo(item.center());
        Xdotool(r.X.Display, {"click", "1"}, 5000);
        const QRect row = EditorRect(r.WaitLine(from, "LSPDiagnosticsTree row Line 5: Expected ';'", 20000));
        ASSERT_TRUE(row.isValid()) << r.Trace().right(2000).toStdString();
        r.Shot("lsp-diagnostics-panel");
        r.ScreenMouseTo(QPoint(row.x() + 40, row.center().y()));
        Xdotool(r.X.Display, {"click", "--repeat", "2", "--delay", "80", "1"}, 5000);
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + main + " |", 10000);
        EXPECT_TRUE(jump.contains("| Selection=0,4,1,4")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }

    // Go to declaration on add (the hover names it first): util.h opens with the caret on add.
    ASSERT_TRUE(r.Activate(main));
    const QPoint addAt = r.Aim(main, 11, 2, "function add");
    ASSERT_FALSE(addAt.isNull()) << r.Requests().toStdString();
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(addAt, "popFindDecl")) << r.Trace().right(2000).toStdString();
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + proj + "/util.h |", 20000);
        EXPECT_TRUE(jump.contains("| Caret=4,0 |")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }

    // Find references on add: a node for each file, the places' lines under them.
    ASSERT_TRUE(r.Activate(main));
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(addAt, "popFindReferences")) << r.Trace().right(2000).toStdString();
        EXPECT_FALSE(r.WaitLine(from, "LSPReferencesTree row Line: 3: int r = add(1, 2); |", 30000).isEmpty())
            << r.Trace().right(2000).toStdString();
        for (const QString& f : {main, proj + "/util.h", proj + "/util.cpp"})
            EXPECT_FALSE(r.LineAfter(from, "LSPReferencesTree row " + f + " |").isEmpty()) << f.toStdString();
        r.Shot("lsp-references-panel");
    }

    // Code actions with the mouse on the mark: clangd's fix, chosen from the sub-menu, inserts the ";".
    ASSERT_TRUE(r.Activate(main));
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(markAt, QString(), "popCodeActions")) << r.Trace().right(2000).toStdString();
        static const QRegularExpression fix("LSPCodeActions - (CodeAction\\d+): [^\\n]*insert ';'");
        QString name;
        ASSERT_TRUE(WaitFor([&] {
            const auto m = fix.match(r.Trace().mid(from));
            if (m.hasMatch()) name = m.captured(1);
            return !name.isEmpty();
        }, 30000)) << r.Trace().right(2000).toStdString();
        const QRect entry = EditorRect(r.WaitLine(from, "popCodeActions - " + name + " | Enabled=1 |", 10000));
        ASSERT_TRUE(entry.isValid()) << r.Trace().right(2000).toStdString();
        r.Shot("lsp-code-actions");
        r.ScreenMouseTo(entry.center());
        Xdotool(r.X.Display, {"click", "1"}, 5000);
        Keys(r.X.Display, r.Window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(main).contains("  return r;\n}"); }, 20000)) << ReadAll(main).constData();
    }

    // Format document: the options dialog's OK, then clangd's layout in fmt.cpp and autopep8's in app.py.
    auto format = [&](const QString& Path) {
        if (!r.Activate(Path)) return false;
        if (!r.LanguageServerMenu(r.Cell(Path, 2, 0), "popFormatDocument")) return false;
        qulonglong dlg = 0;
        if (!WaitFor([&] { return (dlg = WindowByName(r.X.Display, "Formatting options")) != 0; }, 10000)) return false;
        Keys(r.X.Display, dlg, {"Return"});
        return WaitFor([&] { return WindowByName(r.X.Display, "Formatting options") == 0; }, 10000);
    };
    ASSERT_TRUE(format(fmt)) << r.Trace().right(2000).toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(fmt) == "int main() { return 0; }\n"; }, 30000)) << ReadAll(fmt).constData();
    ASSERT_TRUE(format(app)) << r.Trace().right(2000).toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(app).contains("\nx = 1\n"); }, 30000)) << ReadAll(app).constData();

    // Go to definition on helper in app.py opens lib.py at its def.
    ASSERT_TRUE(r.Activate(app));
    const QPoint helperAt = r.Aim(app, 8, 2, "helper");
    ASSERT_FALSE(helperAt.isNull()) << r.Requests().toStdString();
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(helperAt, "popFindDefinition")) << r.Trace().right(2000).toStdString();
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + proj + "/lib.py |", 30000);
        EXPECT_TRUE(jump.contains("| Caret=4,0 |")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }
    EXPECT_TRUE(r.Quit());
}
