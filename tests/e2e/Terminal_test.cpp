// The real program under Xvfb, as a new user tries the terminal panel: View > Panels > Terminal, a command,
// Ctrl+C on a running job, Up for the last command, the Python interpreter and its exit. What the shell did is
// read from the files its commands wrote.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace terminal_e2e {

// Quillon on a fresh data folder with bash as the user's shell, the terminal panel opened by View > Panels >
// Terminal (the ninth item of the Panels submenu).
struct TTerminalRun {
    TXvfb x;
    TPortableCopy copy;
    TChild process;
    qulonglong window = 0;
    bool Start() {
        if (!x.Start() || !copy.Ok) return false;
        copy.EnableTrace(true);
        if (!copy.InstallDataFolder("")) return false;
        QProcessEnvironment env = copy.Environment("xcb", x.Display);
        env.insert("SHELL", "/bin/bash");
        copy.Start(process, {}, env);
        if (!WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000)) return false;
        if (!WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) return false;
        QStringList keys{"alt+v", "Down", "Right"};
        for (int i = 0; i < 8; ++i) keys << "Down";
        keys << "Return";
        return Keys(x.Display, window, keys);
    }
};

}  // namespace terminal_e2e

using terminal_e2e::TTerminalRun;


TEST(TerminalXvfb, CommandsInterruptHistoryAndPython) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTerminalRun run;
    ASSERT_TRUE(run.Start());
    TXvfb& x = run.x;
    TPortableCopy& copy = run.copy;
    TChild& process = run.process;
    const qulonglong window = run.window;
    const QString home = copy.Home;
    auto typeLine = [&](const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "20", Text}, 20000);
        Keys(x.Display, window, {"Return"});
    };
    auto fileHolds = [&](const QString& Name, const QByteArray& Text, int Ms = 8000) {
        return WaitFor([&] { return ReadAll(home + "/" + Name).contains(Text); }, Ms);
    };
    // The shell starts in the home folder (no Documents folder there).
    QThread::msleep(1500);
    typeLine("echo hi > e1.txt");
    ASSERT_TRUE(fileHolds("e1.txt", "hi")) << "the first command did not run";

    typeLine("sleep 100");
    QThread::msleep(600);
    QElapsedTimer t;
    t.start();
    Keys(x.Display, window, {"ctrl+c"});
    QThread::msleep(200);
    typeLine("echo back > e2.txt");
    ASSERT_TRUE(fileHolds("e2.txt", "back", 5000)) << "Ctrl+C did not bring the prompt back";
    EXPECT_LT(t.elapsed(), 4000);

    // Up twice: the line before the last is "sleep 100"; made "sleep 1000 &" it reports its job.
    Keys(x.Display, window, {"Up", "Up"});
    QThread::msleep(200);
    typeLine("0 & echo $! > e3.txt");
    ASSERT_TRUE(WaitFor([&] { return ReadAll(home + "/e3.txt").trimmed().toLongLong() > 0; }, 5000))
        << "Up did not bring back the command";

    typeLine("python");
    QThread::msleep(1500);
    typeLine("open('py.txt', 'w').write('from python')");
    ASSERT_TRUE(fileHolds("py.txt", "from python")) << "the interpreter did not start";
    typeLine("exit()");
    QThread::msleep(800);
    typeLine("echo after > e4.txt");
    ASSERT_TRUE(fileHolds("e4.txt", "after")) << "the shell did not come back after exit()";

    // The history the closing program saves.
    QuitByKeys(x.Display, window, process, 8000);
    ASSERT_EQ(process->state(), QProcess::NotRunning);
    const QString history = QString::fromUtf8(ReadAll(copy.DataFolder + "/Data/CmdHistory.txt"));
    EXPECT_TRUE(history.contains("echo after > e4.txt")) << history.toStdString();
    EXPECT_FALSE(history.contains("from python")) << "the interpreter's lines stay out of the shell history";
}

// `stty size` in the panel matches the rows and columns the panel told the shell, before and after the window (and
// with it the panel) is resized.
TEST(TerminalXvfb, TheShellKnowsThePanelsSizeBeforeAndAfterAResize) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTerminalRun run;
    ASSERT_TRUE(run.Start());
    TXvfb& x = run.x;
    TPortableCopy& copy = run.copy;
    const qulonglong window = run.window;
    const QString trace = copy.TraceFile();
    // The last size the panel told the shell ("rows columns").
    auto told = [&] {
        const QString t = QString::fromUtf8(ReadAll(trace));
        const qsizetype at = t.lastIndexOf("Terminal size: ");
        return at < 0 ? QString() : t.mid(at + 15).section(u'\r', 0, 0).section(u'\n', 0, 0).trimmed();
    };
    ASSERT_TRUE(WaitFor([&] { return !told().isEmpty(); }, 20000)) << "the panel told the shell no size";
    QThread::msleep(1500);
    const QString home = copy.Home;
    auto sttySize = [&](const QString& Name) {
        QFile::remove(home + "/" + Name);
        Xdotool(x.Display, {"type", "--delay", "20", "stty size > " + Name}, 20000);
        Keys(x.Display, window, {"Return"});
        QString got;
        WaitFor([&] { return !(got = QString::fromUtf8(ReadAll(home + "/" + Name)).trimmed()).isEmpty(); }, 10000);
        return got;
    };
    const QString before = told();
    EXPECT_NE(before, "40 120");
    EXPECT_EQ(sttySize("s1.txt"), before);
    // A smaller window: a smaller panel, told again.
    Xdotool(x.Display, {"windowsize", QString::number(window), "700", "520"});
    ASSERT_TRUE(WaitFor([&] { return told() != before; }, 15000)) << "no new size after the resize: " << told().toStdString();
    QThread::msleep(500);
    const QString after = told();
    EXPECT_EQ(sttySize("s2.txt"), after) << "told " << after.toStdString();
}
