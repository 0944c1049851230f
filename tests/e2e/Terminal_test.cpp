// The real program under Xvfb, as a new user tries the terminal panel: View > Panels > Terminal, a command,
// Ctrl+C on a running job, Up for the last command, the Python interpreter and its exit. What the shell did is
// read from the files its commands wrote.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace terminal_e2e {

// Quillon on a fresh data folder with bash as the user's shell, the terminal panel opened by View > Panels >
// Terminal, and the shell running and reading what is typed.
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
        if (!ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewCmdPromptPanel"})) return false;
        return ShellReads();
    }
    // The pid of the first process below the program whose command line Matches, once there is one; 0 when none
    // came within Ms.
    qint64 Below(const std::function<bool(const QString&)>& Matches, int Ms = 30000) {
        qint64 found = 0;
        WaitFor([&] {
            const QHash<qint64, TProcessInfo> table = ProcessTable();
            for (auto it = table.cbegin(); it != table.cend() && !found; ++it)
                if (it->State != 'Z' && IsBelow(table, it.key(), process->processId()) && Matches(it->Command)) found = it.key();
            return found != 0;
        }, Ms);
        return found;
    }
    // The process has ended (an ended child not yet reaped counts as gone).
    static bool Gone(qint64 Pid) {
        const QHash<qint64, TProcessInfo> table = ProcessTable();
        return !table.contains(Pid) || table.value(Pid).State == 'Z';
    }
    // Text typed as a line and Return.
    void TypeLine(const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "20", Text}, 20000);
        Keys(x.Display, window, {"Return"});
    }
    // The line Text typed again (the line emptied first) until the file Name in the home folder holds Want:
    // what is typed before the shell or the interpreter reads the terminal can be lost.
    bool TypeUntil(const QString& Text, const QString& Name, const QByteArray& Want, int Tries = 5) {
        for (int i = 0; i < Tries; ++i) {
            if (i > 0) Keys(x.Display, window, {"ctrl+u"});
            TypeLine(Text);
            if (WaitFor([&] { return ReadAll(copy.Home + "/" + Name).contains(Want); }, 10000)) return true;
        }
        return false;
    }
    // The shell has started below the program and runs what is typed.
    bool ShellReads() {
        return Below([](const QString& Command) { return Command.contains("bash"); }) != 0 &&
               TypeUntil("echo ready > ready.txt", "ready.txt", "ready");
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
    auto typeLine = [&](const QString& Text) { run.TypeLine(Text); };
    auto fileHolds = [&](const QString& Name, const QByteArray& Text, int Ms = 8000) {
        return WaitFor([&] { return ReadAll(home + "/" + Name).contains(Text); }, Ms);
    };
    // The shell starts in the home folder (no Documents folder there).
    typeLine("echo hi > e1.txt");
    ASSERT_TRUE(fileHolds("e1.txt", "hi")) << "the first command did not run";

    // Ctrl+C once the sleep runs: it ends far sooner than its 100 s, and the prompt is back.
    typeLine("sleep 100");
    const qint64 sleeping = run.Below([](const QString& Command) { return Command == "sleep 100"; });
    ASSERT_NE(sleeping, 0) << "the sleep did not start";
    Keys(x.Display, window, {"ctrl+c"});
    EXPECT_TRUE(WaitFor([&] { return TTerminalRun::Gone(sleeping); }, 30000)) << "Ctrl+C did not end the sleep";
    typeLine("echo back > e2.txt");
    ASSERT_TRUE(fileHolds("e2.txt", "back", 10000)) << "Ctrl+C did not bring the prompt back";

    // Up twice: the line before the last is "sleep 100"; made "sleep 1000 &" it reports its job.
    Keys(x.Display, window, {"Up", "Up"});
    typeLine("0 & echo $! > e3.txt");
    ASSERT_TRUE(WaitFor([&] { return ReadAll(home + "/e3.txt").trimmed().toLongLong() > 0; }, 10000))
        << "Up did not bring back the command";

    // The interpreter once it runs below the shell, its first line written again until it has run (what is typed
    // while it sets up its terminal can be lost); the line writes its pid, and the shell takes keys again once
    // that process has ended.
    typeLine("python");
    // (The program itself, not a wrapper script that starts it, such as a version manager's.)
    const auto interpreter = [](const QString& Command) { return QFileInfo(Command.section(u' ', 0, 0)).fileName().startsWith("python"); };
    ASSERT_NE(run.Below(interpreter), 0) << "the interpreter did not start";
    ASSERT_TRUE(run.TypeUntil("import os; open('py.txt', 'w').write('from python %d' % os.getpid())", "py.txt", "from python "))
        << "the interpreter did not run its first line";
    const qint64 python = ReadAll(home + "/py.txt").mid(12).trimmed().toLongLong();
    ASSERT_GT(python, 0) << ReadAll(home + "/py.txt").constData();
    typeLine("exit()");
    ASSERT_TRUE(WaitFor([&] { return TTerminalRun::Gone(python); }, 30000)) << "exit() did not end the interpreter";
    ASSERT_TRUE(run.TypeUntil("echo after > e4.txt", "e4.txt", "after")) << "the shell did not come back after exit()";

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
    const QString after = told();
    // The terminal's own thread sets the size it was told: asked again until the shell sees it.
    QString seen;
    WaitFor([&] { return (seen = sttySize("s2.txt")) == after; }, 30000);
    EXPECT_EQ(seen, after) << "told " << after.toStdString();
}
