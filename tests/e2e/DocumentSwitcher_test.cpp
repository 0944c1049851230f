// The Ctrl+Tab document switcher in the real program under Xvfb, as a new user holds Ctrl and presses Tab: the
// most recently used order, the step back to the least recently used document, Esc while Ctrl is held, a single
// document, plain stepping with the switcher switched off, and the keys read only after Ctrl is up.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace e2e;

namespace switcher_e2e {

struct TSwitchRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    TSwitchRun(const QStringList& Names, const QString& EditorMisc) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\n" + EditorMisc)) return;
        QStringList files;
        for (const QString& n : Names) {
            files << Copy.Root() + "/" + n;
            PutTestFile(files.last(), "text of " + n.toUtf8() + "\n");
        }
        if (!X.Start()) return;
        Copy.Start(Q, files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000) &&
             WaitFor([&] { return Shown().endsWith(Names.last()); }, 5000);
        QThread::msleep(400);
    }
    QString Shown() const { return WindowCaption(X.Display, Window); }
    // Holds Ctrl, presses Keys, checks that nothing is activated yet, releases Ctrl.
    bool HoldCtrl(const QStringList& Keys, const QString& Before) {
        Xdotool(X.Display, {"windowfocus", "--sync", QString::number(Window)}, 5000);
        Xdotool(X.Display, {"keydown", "ctrl"});
        for (const QString& k : Keys) {
            Xdotool(X.Display, {"key", k});
            QThread::msleep(150);
        }
        QThread::msleep(300);
        const bool waited = Shown() == Before;
        Xdotool(X.Display, {"keyup", "ctrl"});
        return waited;
    }
    // Holds Ctrl, presses Keys and releases Ctrl while the program is stopped: a machine too loaded to run it for
    // that time is stood in for, the program reads every key after Ctrl is up.
    void HoldCtrlWhileStopped(const QStringList& Keys) {
        Xdotool(X.Display, {"windowfocus", "--sync", QString::number(Window)}, 5000);
        const pid_t pid = pid_t(Q->processId());
        ::kill(pid, SIGSTOP);
        Xdotool(X.Display, {"keydown", "ctrl"});
        for (const QString& k : Keys) Xdotool(X.Display, {"key", k});
        Xdotool(X.Display, {"keyup", "ctrl"});
        ::kill(pid, SIGCONT);
    }
    bool ShowsSoon(const QString& Name) { return WaitFor([&] { return Shown().endsWith("/" + Name); }, 5000); }
    void Quit() {
        Keys(X.Display, Window, {"ctrl+q"});
        EXPECT_TRUE(Q->waitForFinished(10000));
    }
};

}  // namespace switcher_e2e

using namespace switcher_e2e;

TEST(DocumentSwitcherXvfb, MostRecentlyUsedOrderEscapeWhileHeldOneDocumentAndSwitchedOff) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    {
        // a, b, c opened in that order: c is in front, b was activated before it.
        TSwitchRun run({"a.txt", "b.txt", "c.txt"}, "DocSwitchMRUSort=1\r\n");
        ASSERT_TRUE(run.Ok) << run.Shown().toStdString();
        const QString c = run.Shown();
        EXPECT_TRUE(run.HoldCtrl({"Tab"}, c));
        EXPECT_TRUE(run.ShowsSoon("b.txt")) << run.Shown().toStdString();
        // Back from b: the least recently used, a; Esc while Ctrl is held cancels nothing.
        const QString b = run.Shown();
        EXPECT_TRUE(run.HoldCtrl({"shift+Tab", "Escape"}, b));
        EXPECT_TRUE(run.ShowsSoon("a.txt")) << run.Shown().toStdString();
        // Two steps on from a (order a, b, c): c.
        EXPECT_TRUE(run.HoldCtrl({"Tab", "Tab"}, run.Shown()));
        EXPECT_TRUE(run.ShowsSoon("c.txt")) << run.Shown().toStdString();
        run.Quit();
    }
    {
        TSwitchRun run({"only.txt"}, "");
        ASSERT_TRUE(run.Ok);
        EXPECT_TRUE(run.HoldCtrl({"Tab", "shift+Tab", "Tab"}, run.Shown()));
        QThread::msleep(300);
        EXPECT_TRUE(run.ShowsSoon("only.txt"));
        run.Quit();
    }
    {
        TSwitchRun run({"a.txt", "b.txt", "c.txt"}, "DocSwitchEnable=0\r\n");
        ASSERT_TRUE(run.Ok);
        Keys(run.X.Display, run.Window, {"ctrl+Tab"});
        EXPECT_TRUE(run.ShowsSoon("a.txt")) << run.Shown().toStdString();
        Keys(run.X.Display, run.Window, {"ctrl+shift+Tab"});
        EXPECT_TRUE(run.ShowsSoon("c.txt")) << run.Shown().toStdString();
        run.Quit();
    }
}

// Ctrl is up on the keyboard before the program reads Ctrl+Tab (a busy moment): the keys still go through the
// switcher in the order typed. The step was taken in tab order instead (from c to a, not to the most recent b).
TEST(DocumentSwitcherXvfb, KeysReadAfterCtrlIsUpStillChooseInMostRecentlyUsedOrder) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSwitchRun run({"a.txt", "b.txt", "c.txt"}, "DocSwitchMRUSort=1\r\n");
    ASSERT_TRUE(run.Ok) << run.Shown().toStdString();
    run.HoldCtrlWhileStopped({"Tab"});
    EXPECT_TRUE(run.ShowsSoon("b.txt")) << run.Shown().toStdString();
    // From b (order b, c, a): the second Tab steps on before the release chooses.
    run.HoldCtrlWhileStopped({"Tab", "Tab"});
    EXPECT_TRUE(run.ShowsSoon("a.txt")) << run.Shown().toStdString();
    run.Quit();
}
