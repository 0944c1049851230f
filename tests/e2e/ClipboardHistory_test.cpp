// The real program under Xvfb, as a new user tries the clipboard history: three lines copied with Ctrl+C are
// listed newest first in View > Panels > Clipboard History, two of them pasted come oldest first, the history
// file holds them after Ctrl+Q and the next start keeps them; Clear empties it for good.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace ClipboardHistory_test {

struct TClipHistoryRun {
    TChild Process;
    qulonglong Window = 0;
};

bool StartHistoryRun(TPortableCopy& Copy, TClipHistoryRun& Run, const QProcessEnvironment& Env, const QStringList& Args, int Nth) {
    Copy.Start(Run.Process, Args, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

bool QuitHistoryRun(const QString& Display, TClipHistoryRun& Run) {
    QuitByKeys(Display, Run.Window, Run.Process);
    return Run.Process->state() == QProcess::NotRunning;
}

void ClickHistory(const QString& Display, qulonglong Window, int X, int Y, bool Ctrl = false) {
    QStringList a{"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y)};
    if (Ctrl) a << "keydown" << "ctrl";
    a << "click" << "1";
    if (Ctrl) a << "keyup" << "ctrl";
    Xdotool(Display, a);
    QThread::msleep(300);
}

// The panel on the left of a fresh layout: its toolbar row and its list rows, relative to the window.
constexpr int kClearX = 27, kPasteX = 189, kToolbarY = 86;
constexpr int kRowX = 40, kRowB = 141, kRowA = 167;

}  // namespace ClipboardHistory_test

using namespace ClipboardHistory_test;

TEST(ClipboardHistoryXvfb, CopiesAreListedPastedOldestFirstKeptAndCleared) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QString doc = copy.Root() + "/abc.txt";
    PutTestFile(doc, "a\nb\nc\n");
    const QString history = copy.DataFolder + "/Data/ClipboardHistory.txt";
    const QByteArray cba("\xEF\xBB\xBF" "c\x1F" "b\x1F" "a");
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    {
        TClipHistoryRun run;
        ASSERT_TRUE(StartHistoryRun(copy, run, env, {doc}, 1));
        ClickHistory(x.Display, run.Window, 600, 300);
        ASSERT_TRUE(Keys(x.Display, run.Window, {"ctrl+Home"}));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Keys(x.Display, run.Window, {"Home", "shift+End", "ctrl+c", "Down"}));
            QThread::msleep(200);
        }
        ASSERT_TRUE(Keys(x.Display, run.Window, {"ctrl+End"}));
        // View > Panels > Clipboard History.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, run.Window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewClipboardHistoryPanel"}));
        QThread::msleep(800);
        ClickHistory(x.Display, run.Window, kRowX, kRowA);
        ClickHistory(x.Display, run.Window, kRowX, kRowB, true);
        ClickHistory(x.Display, run.Window, kPasteX, kToolbarY);
        ASSERT_TRUE(Keys(x.Display, run.Window, {"ctrl+s"}));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(doc) == "a\nb\nc\nab"; }, 5000)) << ReadAll(doc).constData();
        ASSERT_TRUE(QuitHistoryRun(x.Display, run));
    }
    EXPECT_EQ(ReadAll(history), cba);
    EXPECT_EQ(QFile::permissions(history) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    {
        // The list came back: a new copy goes in front of the three entries.
        TClipHistoryRun run;
        ASSERT_TRUE(StartHistoryRun(copy, run, env, {doc}, 2));
        ClickHistory(x.Display, run.Window, 600, 300);
        ASSERT_TRUE(Keys(x.Display, run.Window, {"ctrl+End", "Home", "shift+End", "ctrl+c"}));
        QThread::msleep(300);
        ASSERT_TRUE(QuitHistoryRun(x.Display, run));
    }
    ASSERT_EQ(ReadAll(history), QByteArray("\xEF\xBB\xBF" "ab\x1F" "c\x1F" "b\x1F" "a"));
    {
        TClipHistoryRun run;
        ASSERT_TRUE(StartHistoryRun(copy, run, env, {}, 3));
        QThread::msleep(800);
        // The panel is shown again by the saved layout.
        ClickHistory(x.Display, run.Window, kClearX, kToolbarY);
        EXPECT_TRUE(WaitFor([&] { return ReadAll(history) == "\xEF\xBB\xBF"; }, 3000)) << ReadAll(history).toHex().constData();
        ASSERT_TRUE(QuitHistoryRun(x.Display, run));
    }
    {
        TClipHistoryRun run;
        ASSERT_TRUE(StartHistoryRun(copy, run, env, {}, 4));
        ASSERT_TRUE(QuitHistoryRun(x.Display, run));
    }
    EXPECT_EQ(ReadAll(history), QByteArray("\xEF\xBB\xBF"));
}
