// The language-server commands in the real program under Xvfb, tried as a new user would, on projects made here
// and served by the real clangd (and pylsp): each command chosen with the mouse from the editor menu's "Language
// server" sub-menu, or from View > Panels, at the places the program's trace names. With QV_E2E_SHOTS set,
// screenshots go there.
#include "E2eServedProject.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

TEST(LanguageServerCommandsXvfb, RenameFromTheEditorMenuChangesEditorsAndTheClosedHeader) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh)";
    TServedProject r;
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
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(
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
    // The closed header's place in the answer comes from clangd's background index: the rename is asked once it is
    // served (on a loaded machine the answer came before, with the open files' edits only).
    ASSERT_TRUE(r.ClangdIndexed()) << r.Trace().right(3000).toStdString();
    ASSERT_TRUE(r.Activate(main)) << r.Trace().right(3000).toStdString();

    // The mouse resting on add (the hover names it), then the editor menu's "Rename symbol": "sum".
    const QPoint addAt = r.Aim(main, 11, 2, "function add");
    ASSERT_FALSE(addAt.isNull()) << r.Requests().toStdString();
    r.Shot("lsp-hover-add");
    ASSERT_TRUE(r.LanguageServerMenu(addAt, "popRenameSymbol")) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(AnswerNameDialog(r.X.Display, "^Rename symbol$", "sum", r.Copy.TraceFile())) << r.Trace().right(2000).toStdString();

    // The closed header on disk, its breaks kept; both editors (saved to read them back).
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/util.h") == "// sums\r\nint sum(int, int);"; }, 60000))
        << ReadAll(proj + "/util.h").constData() << r.Requests().toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    const QByteArray renamed = "#include \"util.h\"\nint main() {\n  int r = sum(1, 2);\n  return sum(r, r);\n}\n";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main) == renamed; }, 60000)) << ReadAll(main).constData();
    // One Ctrl+Z in main.cpp takes all of its part back.
    Keys(r.X.Display, r.Window, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main) == text; }, 60000)) << ReadAll(main).constData();
    // util.cpp's definition renamed too, and one Ctrl+Z there restores it.
    ASSERT_TRUE(r.Activate(util));
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(util).contains("int sum(int a, int b)"); }, 60000)) << ReadAll(util).constData();
    Keys(r.X.Display, r.Window, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(util).contains("int add(int a, int b)"); }, 60000)) << ReadAll(util).constData();
    EXPECT_TRUE(r.Quit());
}

// Every other command of the "Language server" sub-menu, each from the real menus, in a project served by clangd
// and pylsp: main.cpp (calling add, a semicolon missing), fmt.cpp and app.py open, util.h and lib.py closed.
TEST(LanguageServerCommandsXvfb, EveryCommandFromTheMenusWithClangdAndPylsp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    TServedProject r;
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
    r.WriteClangdAndPylspSettings(clangd, pylsp);
    // Each server's first start asks whether it may run: yes.
    ASSERT_TRUE(r.StartServed({proj + "/p.qvproj", app, fmt, main}, {"clangd", "pylsp"})) << r.Trace().right(3000).toStdString();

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
        const QImage img = GrabScreen(r.X.Display, popup);
        tinted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                tinted += c.red() - c.green() > 30 && c.blue() - c.green() > 10;
            }
        return tinted > 200;
    }, 60000)) << tinted << " tinted pixels in " << onMark.toStdString();
    r.Shot("lsp-diagnostic-hover");

    // View > Panels > Language server > Diagnostics lists the error; a double-click on it selects its range.
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerPanel("ViewDiagnosticsPanel")) << r.Trace().right(2000).toStdString();
        const QRect row = EditorRect(r.WaitLine(from, "LSPDiagnosticsTree row Line 5: Expected ';'", 60000));
        ASSERT_TRUE(row.isValid()) << r.Trace().right(2000).toStdString();
        r.Shot("lsp-diagnostics-panel");
        r.ScreenMouseTo(QPoint(row.x() + 40, row.center().y()));
        Xdotool(r.X.Display, {"click", "--repeat", "2", "--delay", "80", "1"}, 5000);
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + main + " |", 60000);
        EXPECT_TRUE(jump.contains("| Selection=0,4,1,4")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }

    // Go to declaration on add (the hover names it first): util.h opens with the caret on add.
    ASSERT_TRUE(r.Activate(main));
    const QPoint addAt = r.Aim(main, 11, 2, "function add");
    ASSERT_FALSE(addAt.isNull()) << r.Requests().toStdString();
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(addAt, "popFindDecl")) << r.Trace().right(2000).toStdString();
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + proj + "/util.h |", 60000);
        EXPECT_TRUE(jump.contains("| Caret=4,0 |")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }

    // Find references on add: a node for each file, the places' lines under them. The places in files that are
    // not open come from clangd's background index: asked once clangd has ended its indexing (on a loaded machine
    // the answer came without util.cpp before). The rows are traced one line each: every one is waited for.
    ASSERT_TRUE(r.Activate(main));
    {
        ASSERT_TRUE(r.ClangdIndexed()) << r.Trace().right(3000).toStdString();
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(addAt, "popFindReferences")) << r.Trace().right(2000).toStdString();
        EXPECT_FALSE(r.WaitLine(from, "LSPReferencesTree row Line: 3: int r = add(1, 2); |", 60000).isEmpty())
            << r.Trace().right(2000).toStdString();
        for (const QString& f : {main, proj + "/util.h", proj + "/util.cpp"})
            EXPECT_FALSE(r.WaitLine(from, "LSPReferencesTree row " + f + " |", 60000).isEmpty())
                << f.toStdString() << r.Trace().mid(from).right(2000).toStdString();
        r.Shot("lsp-references-panel");
    }

    // Code actions with the mouse on the mark: clangd's fix, chosen from the sub-menu, inserts the ";".
    // The entry is taken once the editor menu has closed (the fix goes in as it closes): while it stays open the
    // click was lost on a loaded machine, or the entry had moved as the answer refilled the sub-menu, and the menu
    // is closed and asked for again.
    ASSERT_TRUE(r.Activate(main));
    {
        bool taken = false;
        qsizetype click = -1;
        for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
            // A menu that closed late took the click all the same.
            if (attempt > 0 && !r.LineAfter(click, "Menu hidden PopupMenu").isEmpty()) {
                taken = true;
                break;
            }
            if (attempt > 0) {
                const qsizetype esc = r.Mark();
                for (int i = 0; i < 3 && r.LineAfter(esc, "Menu hidden PopupMenu").isEmpty(); ++i) {
                    Xdotool(r.X.Display, {"key", "Escape"}, 5000);
                    r.WaitLine(esc, "Menu hidden PopupMenu", 5000);
                }
                ASSERT_TRUE(r.Activate(main));
            }
            const qsizetype from = r.Mark();
            ASSERT_TRUE(r.LanguageServerMenu(markAt, QString(), "popCodeActions")) << r.Trace().right(2000).toStdString();
            static const QRegularExpression fix("LSPCodeActions - (CodeAction\\d+): [^\\n]*insert ';'");
            QString name;
            ASSERT_TRUE(WaitFor([&] {
                const auto m = fix.match(r.Trace().mid(from));
                if (m.hasMatch()) name = m.captured(1);
                return !name.isEmpty();
            }, 120000)) << r.Trace().right(2000).toStdString();
            const QRect entry = EditorRect(r.WaitLine(from, "popCodeActions - " + name + " | Enabled=1 |", 60000));
            ASSERT_TRUE(entry.isValid()) << r.Trace().right(2000).toStdString();
            r.Shot("lsp-code-actions");
            click = r.Mark();
            r.ScreenMouseTo(entry.center());
            Xdotool(r.X.Display, {"click", "1"}, 5000);
            taken = !r.WaitLine(click, "Menu hidden PopupMenu", 15000).isEmpty();
        }
        ASSERT_TRUE(taken) << r.Trace().right(3000).toStdString();
        Keys(r.X.Display, r.Window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(main).contains("  return r;\n}"); }, 60000))
            << ReadAll(main).constData() << r.Trace().right(3000).toStdString();
    }

    // Format document: the options dialog's OK, then clangd's layout in fmt.cpp and autopep8's in app.py. The
    // server's answer comes after the dialog has gone, later the more loaded the machine: the document is saved
    // once the program has put it in.
    auto format = [&](const QString& Path) {
        if (!r.Activate(Path)) return false;
        const qsizetype from = r.Mark();
        if (!r.LanguageServerMenu(r.Cell(Path, 2, 0), "popFormatDocument")) return false;
        qulonglong dlg = 0;
        if (!WaitFor([&] { return (dlg = WindowByName(r.X.Display, "Formatting options")) != 0; }, 60000)) return false;
        if (!WaitForDialogFocus(r.X.Display, dlg, r.Copy.TraceFile())) return false;
        Keys(r.X.Display, dlg, {"Return"});
        if (!WaitFor([&] { return WindowByName(r.X.Display, "Formatting options") == 0; }, 60000)) return false;
        return !r.WaitLine(from, "LSPFormatting - " + Path + " |", 60000).isEmpty();
    };
    ASSERT_TRUE(format(fmt)) << r.Trace().right(2000).toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(fmt) == "int main() { return 0; }\n"; }, 60000)) << ReadAll(fmt).constData();
    ASSERT_TRUE(format(app)) << r.Trace().right(2000).toStdString();
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(app).contains("\nx = 1\n"); }, 60000)) << ReadAll(app).constData();

    // Go to definition on helper in app.py opens lib.py at its def.
    ASSERT_TRUE(r.Activate(app));
    const QPoint helperAt = r.Aim(app, 8, 2, "helper");
    ASSERT_FALSE(helperAt.isNull()) << r.Requests().toStdString();
    {
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(helperAt, "popFindDefinition")) << r.Trace().right(2000).toStdString();
        const QString jump = r.WaitLine(from, "LSPJumpTo - " + proj + "/lib.py |", 60000);
        EXPECT_TRUE(jump.contains("| Caret=4,0 |")) << jump.toStdString() << r.Trace().right(1500).toStdString();
    }
    EXPECT_TRUE(r.Quit());
}

// Type a line, Ctrl+Z, Rename, with clangd and with pylsp: the undone line reaches the server before the rename,
// so the rename changes the code as it stands (no stray text in the emptied line, no use missed, no undone
// "1, 1" brought back).
TEST(LanguageServerCommandsXvfb, TypeALineUndoItAndRenameWithClangdAndPylsp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    TServedProject r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n"
                                                        "[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString proj = r.Proj = r.Copy.Root() + "/proj";
    const QString cpp = proj + "/count.cpp", py = proj + "/calc.py";
    PutTestFile(cpp, "int count() {\n  int cnt = 0;\n\n  return cnt;\n}\n");
    PutTestFile(py, "def calc(a, b):\n    return a + b\n\n\nprint(calc(2, 3))\n");
    PutTestFile(proj + "/compile_commands.json",
                "[{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"count.cpp\", \"command\": \"c++ -c count.cpp\"}]\n");
    PutTestFile(proj + "/p.qvproj", ("[Files]\r\ncount.cpp\r\ncalc.py\r\n\r\n[Settings]\r\n" + proj +
                                     "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    r.WriteClangdAndPylspSettings(clangd, pylsp);
    ASSERT_TRUE(r.StartServed({proj + "/p.qvproj", py, cpp}, {"clangd", "pylsp"})) << r.Trace().right(3000).toStdString();
    struct TCase {
        QString Path;
        const char* Typed;
        int SymbolCol, SymbolLine;
        const char* Hover;
        const char* NewName;
        QByteArray After;
    };
    const TCase cases[] = {
        {cpp, "  cnt = cnt + 1, 1;", 7, 1, "cnt", "total", "int count() {\n  int total = 0;\n\n  return total;\n}\n"},
        {py, "    b = 1, 1", 5, 0, "calc", "add", "def add(a, b):\n    return a + b\n\n\nprint(add(2, 3))\n"},
    };
    for (const TCase& c : cases) {
        // The server has read the file once it has published its diagnostics.
        ASSERT_FALSE(r.WaitLine(0, "LSPDiagnostics - " + c.Path + " |", 60000).isEmpty()) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(r.Activate(c.Path)) << r.Trace().right(3000).toStdString();
        // A line typed into the empty third line, and Ctrl+Z.
        Keys(r.X.Display, r.Window, {"ctrl+Home", "Down", "Down", "End"});
        Xdotool(r.X.Display, {"type", "--delay", "5", c.Typed}, 20000);
        // (the freshly opened file has nothing older to undo: what the typing left, if it took more steps, goes)
        Keys(r.X.Display, r.Window, {"ctrl+z", "ctrl+z", "ctrl+z"});
        // The rename from the editor menu, on the symbol the hover names.
        const QPoint at = r.Aim(c.Path, c.SymbolCol, c.SymbolLine, c.Hover);
        ASSERT_FALSE(at.isNull()) << r.Requests().toStdString();
        const qsizetype mark = r.Mark();
        ASSERT_TRUE(r.LanguageServerMenu(at, "popRenameSymbol")) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(AnswerNameDialog(r.X.Display, "^Rename symbol$", c.NewName, r.Copy.TraceFile()))
            << r.Trace().right(2000).toStdString();
        ASSERT_FALSE(r.WaitLine(mark, "LSPWorkspaceEdit - Applied", 60000).isEmpty()) << r.Requests().toStdString();
        r.Shot(QStringLiteral("lsp-undo-rename-") + QFileInfo(c.Path).suffix());
        // Saved to read it back: exactly the renamed code.
        Keys(r.X.Display, r.Window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(c.Path) == c.After; }, 30000))
            << ReadAll(c.Path).constData() << "\n" << r.Requests().toStdString();
    }
    EXPECT_TRUE(r.Quit());
}
