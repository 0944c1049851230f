// The real program under Xvfb: Format > Sort opens the advanced sort dialog, key 1 descending sorts the document,
// and Edit > Show undo history reverts it to the opened state; the saved file shows each step.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace line_tools_e2e {

QString LtTrace(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// The dialog titled Title once it has traced its control Control (laid out and shown), and holds the focus; 0 when
// it did not come.
qulonglong ShownDialog(const QString& Display, const TPortableCopy& Copy, const QString& Title, const QString& Control) {
    qulonglong w = 0;
    if (!WaitFor([&] { return LtTrace(Copy).contains("Dialog " + Title + " | " + Control + " | Rect="); }, 20000)) return 0;
    if (!WaitFor([&] { return (w = WindowByName(Display, "^" + Title + "$")) != 0; }, 10000)) return 0;
    Xdotool(Display, {"windowfocus", "--sync", QString::number(w)}, 5000);
    return w;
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
    // The editor has the focus (the sort command wants it); Format > Sort > Sort..., by mouse.
    click(window, 400, 400);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FormatMenu", "mFormatSort", "ElMenuItem184"}));
    // Each dialog is clicked once it has traced its controls (it is laid out then); it is found by its title.
    const qulonglong sort = ShownDialog(x.Display, copy, "Advanced Sort", "btnSort");
    ASSERT_NE(sort, 0u);
    // Key 1's Descending, then Sort.
    ASSERT_TRUE(PressDialogControl(x.Display, sort, copy.TraceFile(), "rbDescending"));
    ASSERT_TRUE(PressDialogControl(x.Display, sort, copy.TraceFile(), "btnSort"));
    Keys(x.Display, sort, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Advanced Sort$") == 0; }, 10000));
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "echo\ndelta\ncharlie\nbravo\nalpha\n"; }, 8000)) << ReadAll(path).constData();

    // Edit > Show undo history (through the menu search), the last row, Revert.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "Show undo history"));
    const qulonglong history = ShownDialog(x.Display, copy, "Undo history", "btnRevert");
    ASSERT_NE(history, 0u);
    // The last row (the state before the sort), then Revert.
    click(history, 140, 108);
    ASSERT_TRUE(PressDialogControl(x.Display, history, copy.TraceFile(), "btnRevert"));
    Keys(x.Display, history, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Undo history$") == 0; }, 10000));
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == original; }, 8000)) << ReadAll(path).constData();
}
