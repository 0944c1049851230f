// The document symbols panel in the real program under Xvfb, tried as a new user would, on a project made here
// and served by the real clangd (C++) and pylsp (Python): opened from View > Panels, a file chosen in its box shows
// the outline, a click puts the caret on a symbol, the search box finds clangd's workspace symbols grouped by
// file, the active tab's outline follows, and the filter dialog hides functions (Cancel changes nothing). What the
// panel shows is read from the trace; with QV_E2E_SHOTS set, screenshots go there.
#include "E2eServedProject.h"
#include "tests/support/TestFiles.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

TEST(DocumentSymbolsXvfb, OutlinesSearchFollowingAndTheFilterWithClangdAndPylsp) {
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
    const QString main = proj + "/main.cpp", util = proj + "/util.cpp", app = proj + "/app.py";
    PutTestFile(main, "struct Point {\n  int x;\n  int y;\n};\n\nint add(int a, int b);\n\n"
                      "int main() {\n  Point p{1, 2};\n  return add(p.x, p.y);\n}\n");
    PutTestFile(util, "int add(int a, int b) {\n  return a + b;\n}\n");
    PutTestFile(app, "def first():\n    return 1\n\n\ndef second():\n    return first()\n");
    QByteArray commands = "[";
    for (const char* f : {"main.cpp", "util.cpp"})
        commands += "{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"" + f + "\", \"command\": \"c++ -c " + f + "\"},";
    commands.chop(1);
    PutTestFile(proj + "/compile_commands.json", commands + "]\n");
    PutTestFile(proj + "/p.qvproj", ("[Files]\r\nmain.cpp\r\nutil.cpp\r\napp.py\r\n\r\n[Settings]\r\n" + proj +
                                     "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    r.WriteClangdAndPylspSettings(clangd, pylsp);
    ASSERT_TRUE(r.StartServed({proj + "/p.qvproj", app, main}, {"clangd", "pylsp"})) << r.Trace().right(3000).toStdString();
    // Both servers have read their open file once they have published its diagnostics.
    for (const QString& f : {main, app})
        ASSERT_FALSE(r.WaitLine(0, "LSPDiagnostics - " + f + " |", 60000).isEmpty()) << r.Requests().toStdString();

    // View > Panels > Language server > Document symbols: the box lists the project's files.
    qsizetype from = r.Mark();
    ASSERT_TRUE(r.LanguageServerPanel("ViewDocumentSymbolsPanel")) << r.Trace().right(2000).toStdString();
    const QString box = r.WaitLine(from, "DocumentSymbols - ComboBox1 |", 10000);
    EXPECT_TRUE(box.endsWith("| Items=app.py|main.cpp|util.cpp")) << box.toStdString();
    const QRect combo = EditorRect(box), search = EditorRect(r.LineAfter(from, "DocumentSymbols - txtSearch |"));
    const QRect refresh = EditorRect(r.LineAfter(from, "DocumentSymbols - tbRefresh |"));
    const QRect filter = EditorRect(r.LineAfter(from, "DocumentSymbols - tbSymbolFilter |"));
    ASSERT_TRUE(combo.isValid() && search.isValid() && refresh.isValid() && filter.isValid()) << r.Trace().right(2000).toStdString();

    // A file chosen in the box (its list opened, the name's first letter, Return): its outline. An answer given
    // before the server has parsed the file may be empty: Refresh asks again.
    auto choose = [&](const QString& Letter) {
        r.ClickAt(combo.center());
        QThread::msleep(300);   // the list opens (it takes the keys once shown)
        Xdotool(r.X.Display, {"key", Letter, "Return"}, 5000);
    };
    auto row = [&](qsizetype From, const QString& Path, int Ms) {
        QString line;
        const QString head = "SymbolTree row " + Path + " |";
        for (int i = 0; i < Ms / 5000 && line.isEmpty(); ++i) {
            if (!(line = r.WaitLine(From, head, 5000)).isEmpty()) break;
            r.ClickAt(refresh.center());
        }
        return EditorRect(line);
    };
    // app.py: pylsp's outline with its two functions.
    from = r.Mark();
    choose("a");
    ASSERT_TRUE(row(from, "first", 30000).isValid()) << r.Trace().right(3000).toStdString();
    EXPECT_FALSE(r.LineAfter(from, "SymbolTree row second |").isEmpty());
    r.Shot("symbols-app");

    from = r.Mark();
    choose("m");
    const QRect mainRow = row(from, "main", 30000);
    ASSERT_TRUE(mainRow.isValid()) << r.Trace().right(3000).toStdString();
    EXPECT_FALSE(r.LineAfter(from, "SymbolTree row Point/x |").isEmpty()) << r.Trace().right(2000).toStdString();
    EXPECT_FALSE(r.LineAfter(from, "SymbolTree row Point/y |").isEmpty());
    r.Shot("symbols-main");
    // A click on main puts the caret on its name, nothing selected: the next key goes in before the name.
    from = r.Mark();
    r.ClickAt(QPoint(mainRow.x() + 30, mainRow.center().y()));
    const QString opened = r.WaitLine(from, "DocumentSymbols - Opened: " + main + " |", 10000);
    EXPECT_TRUE(opened.endsWith("| Caret=4,7 | Selected=0")) << opened.toStdString() << r.Trace().right(1500).toStdString();
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "z", "ctrl+s"}, 5000);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main).contains("int zmain() {"); }, 10000)) << ReadAll(main).constData();
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "ctrl+z", "ctrl+s"}, 5000);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main).contains("\nint main() {"); }, 10000)) << ReadAll(main).constData();

    // The search box (main.cpp chosen, so clangd is asked): its workspace symbols grouped by file; a click on add
    // under util.cpp opens it on that line.
    QRect addRow;
    for (int i = 0; i < 6 && !addRow.isValid(); ++i) {
        from = r.Mark();
        r.ClickAt(search.center());
        Xdotool(r.X.Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"}, 5000);
        Xdotool(r.X.Display, {"type", "--delay", "30", "add"}, 5000);
        addRow = EditorRect(r.WaitLine(from, "ElTreeSearch row util.cpp/add", 10000));
    }
    ASSERT_TRUE(addRow.isValid()) << r.Trace().right(3000).toStdString();
    r.Shot("symbols-search");
    from = r.Mark();
    r.ClickAt(QPoint(addRow.x() + 30, addRow.center().y()));
    const QString atAdd = r.WaitLine(from, "DocumentSymbols - Opened: " + util + " |", 10000);
    EXPECT_TRUE(atAdd.endsWith("| Caret=4,0 | Selected=0")) << atAdd.toStdString() << r.Trace().right(1500).toStdString();
    // Emptying the search shows the outline again.
    r.ClickAt(search.center());
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"}, 5000);

    // Following the active document (on by default): a click on main.cpp's tab shows its outline.
    from = r.Mark();
    ASSERT_TRUE(r.ClickTab(main)) << r.Trace().right(3000).toStdString();
    EXPECT_FALSE(r.WaitLine(from, "DocumentSymbols - Following: " + main, 10000).isEmpty()) << r.Trace().right(2000).toStdString();
    EXPECT_FALSE(r.WaitLine(from, "SymbolTree row main |", 10000).isEmpty()) << r.Trace().right(2000).toStdString();

    // The filter dialog: Cancel changes nothing; Function unchecked and OK hides main and add, Point stays.
    auto filterDialog = [&](bool UncheckFunction, const char* Button) {
        const qsizetype mark = r.Mark();
        r.ClickAt(filter.center());
        const QRect fn = EditorRect(r.WaitLine(mark, " | CheckBox12 | Rect=", 10000));
        const QRect button = EditorRect(r.WaitLine(mark, QString(" | ") + Button + " | Rect=", 10000));
        qulonglong dlg = 0;
        if (!fn.isValid() || !button.isValid() || !WaitFor([&] { return (dlg = WindowByName(r.X.Display, "^Symbols")) != 0; }, 5000))
            return false;
        auto inDialog = [&](QPoint P) {
            Xdotool(r.X.Display, {"mousemove", "--window", QString::number(dlg), QString::number(P.x()), QString::number(P.y()),
                                  "click", "1"}, 5000);
        };
        if (UncheckFunction) inDialog(QPoint(fn.x() + 8, fn.center().y()));
        r.Shot(UncheckFunction ? "symbols-filter" : "symbols-filter-cancel");
        inDialog(button.center());
        return WaitFor([&] { return WindowByName(r.X.Display, "^Symbols") == 0; }, 10000);
    };
    // The rows of the outline traced last after From (each listing starts with Point, the first symbol).
    auto lastOutline = [&](qsizetype From) {
        const QString t = r.Trace().mid(From);
        const qsizetype at = t.lastIndexOf("SymbolTree row Point |");
        return at < 0 ? QString() : t.mid(at);
    };
    from = r.Mark();
    ASSERT_TRUE(filterDialog(true, "btnCancel")) << r.Trace().right(2000).toStdString();
    QThread::msleep(1000);   // an answer asked for by mistake would come within this
    EXPECT_TRUE(lastOutline(from).isEmpty() || lastOutline(from).contains("SymbolTree row main |")) << lastOutline(from).toStdString();
    from = r.Mark();
    ASSERT_TRUE(filterDialog(true, "btnOk")) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(WaitFor([&] {
        const QString o = lastOutline(from);
        return !o.isEmpty() && !o.contains("SymbolTree row main |") && !o.contains("SymbolTree row add |");
    }, 20000)) << r.Trace().right(2000).toStdString();
    r.Shot("symbols-no-functions");
    EXPECT_TRUE(r.Quit());
}
