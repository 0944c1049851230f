// Document commands in the real program under Xvfb: Search > Go to... lists the functions of a C++ file with their
// classes and Enter moves the caret to the chosen one; Edit > RTL Edit... edits the caret line in the right-to-left
// window, OK writes it back, and one Ctrl+Z takes it back. The saved bytes show each state.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace document_commands_e2e {

// A visible window other than the main window whose name is Name.
qulonglong OtherWindowNamed(const QString& Display, qulonglong Main, const QString& Name) {
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^" + Name + "$"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != Main) return id.toULongLong();
    return 0;
}

QRect WindowGeometry(const QString& Display, qulonglong W) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(W)}, 3000);
    const qsizetype at = geo.indexOf("Position: "), g = geo.indexOf("Geometry: ");
    if (at < 0 || g < 0) return {};
    const QString xy = geo.mid(at + 10).section(u' ', 0, 0), wh = geo.mid(g + 10).section(u'\n', 0, 0);
    return QRect(xy.section(u',', 0, 0).toInt(), xy.section(u',', 1, 1).toInt(), wh.section(u'x', 0, 0).toInt(),
                 wh.section(u'x', 1, 1).toInt());
}

const QByteArray kSource =
    "namespace app {\nclass Runner {\npublic:\n    void start(int n) {\n        go();\n    }\n"
    "    int stop() {\n        return 0;\n    }\n};\n}\nvoid helper(int a) {\n    a++;\n}\n";

}  // namespace document_commands_e2e

using namespace document_commands_e2e;

TEST(DocumentCommandsXvfb, GoToAFunctionAndEditALineRightToLeft) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n"));
    const QString path = copy.Root() + "/docs/demo.cpp";
    PutTestFile(path, kSource);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    // The function list comes from the analysis thread's folds: opened before its first full scan was handed over,
    // the go-to window found no functions and fell back to Line:Column, where "stop" and Enter did nothing.
    ASSERT_TRUE(WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        return trace.contains("Loaded: " + path) && trace.contains("CodeExplorerUpdate() - Full scan: " + path);
    }, 30000)) << "the analysis of the document";
    QByteArray now;
    auto saved = [&](const QByteArray& expected) {
        Keys(x.Display, window, {"ctrl+s"});
        return WaitFor([&] { return (now = ReadAll(path)) == expected; }, 5000);
    };
    auto toFocus = [&](const QStringList& k) {
        Xdotool(x.Display, QStringList{"key", "--clearmodifiers", "--delay", "40"} + k, 5000);
    };
    // A window shown takes the keyboard once the program has seen it mapped: keys sent before went to the main
    // window, which the modal window blocks.
    auto focused = [&](qulonglong W) { return WaitForFocus(x.Display, W, 10000); };

    // From the empty last line (the filter starts with the word at the caret), Ctrl+G opens the go-to page on
    // the function list; "stop" filters it, Enter goes there.
    Keys(x.Display, window, {"ctrl+End", "ctrl+g"});
    qulonglong go = 0;
    ASSERT_TRUE(WaitFor([&] { return (go = OtherWindowNamed(x.Display, window, "Go to")) != 0; }, 8000));
    ASSERT_TRUE(focused(go)) << "the go-to window takes the keys";
    Xdotool(x.Display, {"type", "--clearmodifiers", "--delay", "40", "stop"}, 10000);
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/goto-functions.png");
    }
    toFocus({"Return"});
    ASSERT_TRUE(WaitFor([&] { return OtherWindowNamed(x.Display, window, "Go to") == 0; }, 8000));
    Keys(x.Display, window, {"numbersign"});
    QByteArray expected = kSource;
    expected.replace("    int stop() {", "#    int stop() {");
    ASSERT_TRUE(saved(expected)) << now.constData();

    // Edit > RTL Edit... on that line: the text replaced in the window and OK writes it back.
    Keys(x.Display, window, {"ctrl+shift+Insert"});
    qulonglong rtl = 0;
    ASSERT_TRUE(WaitFor([&] { return (rtl = OtherWindowNamed(x.Display, window, "RTL Edit...")) != 0; }, 8000));
    ASSERT_TRUE(focused(rtl)) << "the right-to-left window takes the keys";
    toFocus({"ctrl+a"});
    Xdotool(x.Display, {"type", "--clearmodifiers", "--delay", "40", "int halt() {"}, 10000);
    const QRect g = WindowGeometry(x.Display, rtl);
    ASSERT_TRUE(g.width() > 200) << "the window's place";
    // OK is the left one of the two buttons at the bottom right.
    Xdotool(x.Display, {"mousemove", QString::number(g.right() - 137), QString::number(g.bottom() - 22), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return OtherWindowNamed(x.Display, window, "RTL Edit...") == 0; }, 8000));
    QByteArray edited = kSource;
    edited.replace("    int stop() {", "int halt() {");
    EXPECT_TRUE(saved(edited)) << now.constData();
    Keys(x.Display, window, {"ctrl+z"});
    EXPECT_TRUE(saved(expected)) << "one Ctrl+Z: " << now.constData();
}
