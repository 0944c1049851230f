// The real program under Xvfb: Format > Sort opens the advanced sort dialog, key 1 descending sorts the document,
// and Edit > Show undo history reverts it to the opened state; the saved file shows each step.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace line_tools_e2e {

QString LtTrace(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// The window that holds the keyboard focus once it is not Other and keeps it for a moment.
qulonglong LtFocusOtherThan(const QString& Display, qulonglong Other) {
    qulonglong w = 0, seen = 0;
    int stable = 0;
    WaitFor([&] {
        w = Xdotool(Display, {"getwindowfocus"}, 2000).trimmed().toULongLong();
        if (w == 0 || w == Other) {
            stable = 0;
            return false;
        }
        stable = w == seen ? stable + 1 : 0;
        seen = w;
        return stable >= 8;
    }, 10000);
    return w == Other ? 0 : w;
}

}  // namespace line_tools_e2e

using namespace line_tools_e2e;

TEST(LineToolsXvfb, SortDescendingThroughTheDialogAndRevertThroughTheUndoHistory) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/five.txt";
    const QByteArray original = "delta\nalpha\necho\nbravo\ncharlie\n";
    PutTestFile(path, original);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return LtTrace(copy).contains("LoadFile() - Loaded: " + path + " |"); }, 30000));
    QThread::msleep(500);

    auto click = [&x](qulonglong W, int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(W), QString::number(X), QString::number(Y), "click", "1"});
        QThread::msleep(300);
    };
    // The editor has the focus (the sort command wants it); Format > Sort > Sort..., the first entry of the third
    // item's submenu, by mouse.
    click(window, 400, 400);
    Keys(x.Display, window, {"alt+o"});
    QThread::msleep(400);
    Xdotool(x.Display, {"key", "Down", "Down", "Right"});
    QThread::msleep(400);
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        QProcess shot;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display);
        shot.setProcessEnvironment(env);
        shot.start("import", {"-window", "root", qEnvironmentVariable("QV_E2E_SHOTS") + "/i120-menu.png"});
        shot.waitForFinished(10000);
    }
    click(window, 565, 73);
    const qulonglong sort = LtFocusOtherThan(x.Display, window);
    ASSERT_NE(sort, 0u);
    // Key 1's Descending, then Sort.
    click(sort, 41, 147);
    click(sort, 542, 433);
    Keys(x.Display, sort, {"Escape"});
    QThread::msleep(500);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "echo\ndelta\ncharlie\nbravo\nalpha\n"; }, 8000)) << ReadAll(path).constData();

    // Edit > Show undo history (through the menu search), the last row, Revert.
    Keys(x.Display, window, {"ctrl+h"});
    QThread::msleep(400);
    Xdotool(x.Display, {"type", "--delay", "30", "Show undo history"}, 10000);
    QThread::msleep(600);
    Xdotool(x.Display, {"key", "Return"});
    const qulonglong history = LtFocusOtherThan(x.Display, window);
    ASSERT_NE(history, 0u);
    // The last row (the state before the sort), then Revert.
    click(history, 140, 108);
    click(history, 222, 437);
    Keys(x.Display, history, {"Escape"});
    QThread::msleep(500);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == original; }, 8000)) << ReadAll(path).constData();
}
