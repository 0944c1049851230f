// The language-server commands in the real program under Xvfb, tried as a new user would: a project made here
// (util.h declaring add, util.cpp defining it, main.cpp calling it, compile_commands.json) served by the real
// clangd, with main.cpp and util.cpp open and util.h closed. The mouse rests on add (the hover popup shows it),
// a right-click opens the editor menu, its "Language server" sub-menu's "Rename symbol" asks for the new name:
// "sum" changes both editors (read back from the saved files) and util.h on disk, and one Ctrl+Z in main.cpp
// takes its part back. With QV_E2E_SHOTS set, a screenshot of the sub-menu goes there.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

namespace language_server_commands_e2e {

QByteArray Utf16File(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

}  // namespace language_server_commands_e2e

TEST(LanguageServerCommandsXvfb, RenameFromTheEditorMenuChangesEditorsAndTheClosedHeader) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh)";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n"
                                                      "[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/util.h", "int add(int, int);\n");
    PutTestFile(proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    // Rows of calls, so that the mouse in the middle of the editor finds add near wherever it stands.
    QByteArray text = "#include \"util.h\"\nint main() {\n  int r = 0;\n";
    for (int i = 0; i < 60; ++i) text += "  r = " + QByteArray("add(r,r)+").repeated(20) + "0;\n";
    text += "  return r;\n}\n";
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
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj", util, main}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        return trace().contains("LSP - clangd is running!");
    }, 60000)) << trace().right(2000).toStdString();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + main;
    // The file named last or first may come up active: main.cpp is brought to the front.
    if (!WaitFor([&] { return trace().contains(active); }, 10000)) Keys(x.Display, window, {"ctrl+Tab"});
    ASSERT_TRUE(WaitFor([&] { return trace().contains(active); }, 20000))
        << trace().right(3000).toStdString();
    QString t = trace();
    const qsizetype at = t.lastIndexOf(active);
    const QRect r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(r.height(), 200);
    QThread::msleep(2000);   // clangd reads both files

    // The mouse resting on add: the hover popup names it, so the place is on the word.
    QPoint on;
    int from = int(trace().size());
    for (int dx = 0; dx < 90 && on.isNull(); dx += 9) {
        const QPoint p(r.center().x() + dx, r.center().y());
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(p.x()), QString::number(p.y())}, 5000);
        QThread::msleep(100);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(p.x() + 1), QString::number(p.y())}, 5000);
        if (WaitFor([&] {
                const QString s = trace().mid(from);
                const qsizetype h = s.lastIndexOf("LSPHover - Shown: ");
                return h >= 0 && s.mid(h, s.indexOf(u'\n', h) - h).contains("add");
            }, 4000))
            on = QPoint(p.x() + 1, p.y());
    }
    ASSERT_FALSE(on.isNull()) << trace().right(2000).toStdString();

    // Right-click there: the first item is the "Language server" sub-menu; from its first item Up wraps to its
    // last, "Format document", and the one above it is "Rename symbol".
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(on.x()), QString::number(on.y()),
                        "click", "3"}, 5000);
    QThread::msleep(800);
    Xdotool(x.Display, {"key", "Down", "Right"}, 5000);
    QThread::msleep(500);
    const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {"-display", x.Display, "-window", "root", shots + "/lsp-client-menu.png"});
    Xdotool(x.Display, {"key", "Up", "Up", "Return"}, 5000);
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Rename symbol$", "sum")) << trace().right(2000).toStdString();

    // Both editors change (saved to read them back) and the closed header on disk.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/util.h") == "int sum(int, int);\n"; }, 20000)) << ReadAll(proj + "/util.h").constData();
    Keys(x.Display, window, {"ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(main)).contains("r = sum(r,r)+sum(r,r)") && !saved.contains("add("); }, 10000))
        << saved.left(300).constData();
    // One Ctrl+Z in main.cpp takes all of its part back.
    Keys(x.Display, window, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(main) == text; }, 10000)) << ReadAll(main).left(300).constData();
    // Save All writes util.cpp's renamed definition.
    Keys(x.Display, window, {"ctrl+shift+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(util).contains("int sum(int a, int b)"); }, 10000)) << ReadAll(util).constData();

    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        if (!q->waitForFinished(3000)) Xdotool(x.Display, {"key", "n"});
        q->waitForFinished(3000);
    }
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}
