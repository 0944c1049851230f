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
    bool Start(const QStringList& Arguments = {}) {
        if (!x.Start() || !copy.Ok) return false;
        copy.EnableTrace(true);
        if (!copy.InstallDataFolder("")) return false;
        if (!Launch(Arguments, 1)) return false;
        if (!ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewCmdPromptPanel"})) return false;
        return ShellReads();
    }
    // The program started (again: the Nth start of the copy) with bash as the shell, its window found.
    bool Launch(const QStringList& Arguments, int Nth) {
        QProcessEnvironment env = copy.Environment("xcb", x.Display);
        env.insert("SHELL", "/bin/bash");
        copy.Start(process, Arguments, env);
        if (!WaitFor([&] { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
        return WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000);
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
    // The shell starts in the home folder (no Documents folder there). The command goes on for a second after
    // its file is written: the next one is typed before its prompt is back, as a user types ahead.
    typeLine("echo hi > e1.txt; sleep 1");
    ASSERT_TRUE(fileHolds("e1.txt", "hi")) << "the first command did not run";

    // Typed ahead, it runs as typed. Ctrl+C once the sleep runs: it ends far sooner than its 100 s, and the
    // prompt is back.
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

namespace terminal_e2e {

// The last traced place of "Dock <Name> <What> | Rect=" after From characters of the trace.
QRect DockPlace(const TPortableCopy& Copy, const QString& What, qsizetype From = 0) {
    QRect r;
    WaitFor([&] { return (r = LastTracedRect(Copy.TraceFile(), "Dock " + What + " | Rect=", From)).isValid(); }, 10000);
    return r;
}

}  // namespace terminal_e2e

using terminal_e2e::DockPlace;

// Keys typed for the document reach the document, never the terminal's shell: after the Message tab was clicked in
// front of a shown terminal, after a start with the terminal left behind the Message tab, and after a theme switch
// with the terminal in front. A line and Return typed each time is in the document (saved and read back) and the
// shell made no file of it; clicks in the console and the menu entry still give the shell its keys.
TEST(TerminalXvfb, KeysForTheDocumentNeverRunInTheShell) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTerminalRun run;
    const QString doc = run.copy.Home + "/doc.txt";
    PutTestFile(doc, "start\n");
    // The window styles and colour themes the theme switch reads.
    const QString src = QvTestSourceDir() + "/InstallData";
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(run.copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, run.copy.DataFolder + dir + "/" + f);
    }
    ASSERT_TRUE(run.Start({doc}));
    TXvfb& x = run.x;
    TPortableCopy& copy = run.copy;
    const QString home = copy.Home;
    // Text and Return typed, then Ctrl+S: true once the saved document holds the text.
    auto typeIntoDocument = [&](const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "20", Text}, 20000);
        Keys(x.Display, run.window, {"Return"});
        Keys(x.Display, run.window, {"ctrl+s"});
        return WaitFor([&] { return ReadAll(doc).contains(Text.toUtf8()); }, 10000);
    };
    // The shell ran a marker line given it afterwards, so a command typed before it would have run by then.
    auto shellRanNot = [&](const QString& Name) {
        const QString mark = "m" + Name;
        if (!run.TypeUntil("echo m > " + mark, mark, "m")) return false;
        return !QFileInfo::exists(home + "/" + Name);
    };

    // The Message tab clicked in front of the terminal the user worked in.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, run.window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewMessagePanel"}));
    qsizetype from = ReadAll(copy.TraceFile()).size();
    const QRect terminalTab = DockPlace(copy, "tab PanelCmdPrompt");
    ASSERT_TRUE(terminalTab.isValid()) << "the terminal shares no tab group with the messages";
    ClickInWindow(x.Display, run.window, terminalTab.center());
    const QRect console = DockPlace(copy, "PanelCmdPrompt content", from);
    ASSERT_TRUE(console.isValid());
    ClickInWindow(x.Display, run.window, console.center());
    ASSERT_TRUE(run.TypeUntil("echo clicked > c1.txt", "c1.txt", "clicked")) << "a click in the console gave it no keys";
    from = ReadAll(copy.TraceFile()).size();
    ClickInWindow(x.Display, run.window, DockPlace(copy, "tab BottomPanelMessage").center());
    ASSERT_TRUE(WaitFor([&] { return QString::fromUtf8(ReadAll(copy.TraceFile()).mid(from)).contains("Dock PanelCmdPrompt | Visible=0"); }, 10000));
    EXPECT_TRUE(typeIntoDocument("touch t1")) << "the line did not reach the document";
    // Back in the console by a click: the shell takes keys again and never ran "touch t1".
    ClickInWindow(x.Display, run.window, DockPlace(copy, "tab PanelCmdPrompt").center());
    ClickInWindow(x.Display, run.window, DockPlace(copy, "PanelCmdPrompt content", from).center());
    EXPECT_TRUE(shellRanNot("t1")) << "the hidden shell ran the document's line";
    // The Message tab in front again, and the window closed so: the next start has the terminal behind it.
    ClickInWindow(x.Display, run.window, DockPlace(copy, "tab BottomPanelMessage").center());
    ASSERT_TRUE(WaitFor([&] {
        const QString t = QString::fromUtf8(ReadAll(copy.TraceFile()));
        return t.lastIndexOf("Dock PanelCmdPrompt | Visible=0") > t.lastIndexOf("Dock PanelCmdPrompt | Visible=1");
    }, 10000));
    QuitByKeys(x.Display, run.window, run.process, 15000);
    ASSERT_EQ(run.process->state(), QProcess::NotRunning);

    // The start with that layout: the shell starts behind the Message tab and gets no key.
    from = ReadAll(copy.TraceFile()).size();
    ASSERT_TRUE(run.Launch({doc}, 2));
    ASSERT_NE(run.Below([](const QString& Command) { return Command.contains("bash"); }), 0) << "the shell did not start";
    ASSERT_TRUE(WaitFor([&] { return QString::fromUtf8(ReadAll(copy.TraceFile()).mid(from)).contains("Terminal size: "); }, 20000));
    EXPECT_TRUE(typeIntoDocument("first line")) << "the first line after the start did not reach the document";
    EXPECT_TRUE(typeIntoDocument("touch t2")) << "the line did not reach the document";

    // The terminal in front (a click on its tab, which leaves the keys where they were), a theme switch.
    ClickInWindow(x.Display, run.window, DockPlace(copy, "tab PanelCmdPrompt", from).center());
    ASSERT_TRUE(WaitFor([&] {
        const QString t = QString::fromUtf8(ReadAll(copy.TraceFile()));
        return t.lastIndexOf("Dock PanelCmdPrompt | Visible=1") > t.lastIndexOf("Dock PanelCmdPrompt | Visible=0");
    }, 10000));
    EXPECT_TRUE(typeIntoDocument("touch t3")) << "the line after the terminal's tab was clicked did not reach the document";
    ASSERT_TRUE(ChooseMenuEntry(x.Display, run.window, copy.TraceFile(), {"OptionsMenu", "mThemes", "ThemeItemWindows11Dark"}));
    // The window's own face turns dark.
    const bool dark = WaitFor([&] {
        const QImage img = GrabScreen(x.Display, run.window);
        return !img.isNull() && img.pixelColor(img.width() / 2, 2).lightness() < 90;
    }, 15000);
    ShotIntoTempFolder(x.Display, "terminal-theme");
    ASSERT_TRUE(dark) << "the theme did not switch";
    EXPECT_TRUE(typeIntoDocument("touch t4")) << "the line after the theme switch did not reach the document";
    ShotIntoTempFolder(x.Display, "terminal-focus");

    // The menu entry twice (closed, then opened again) gives the shell the keys; it ran none of the lines.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, run.window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewCmdPromptPanel"}));
    ASSERT_TRUE(ChooseMenuEntry(x.Display, run.window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewCmdPromptPanel"}));
    EXPECT_TRUE(shellRanNot("t2")) << "the shell behind the Message tab ran the document's line";
    EXPECT_FALSE(QFileInfo::exists(home + "/t3")) << "the shell in front ran the document's line";
    EXPECT_FALSE(QFileInfo::exists(home + "/t4")) << "the shell ran the document's line after the theme switch";
    QuitByKeys(x.Display, run.window, run.process, 15000);
}

// A refused "exit" (the panel's last shell) says why and empties the input line: the next command runs as typed.
TEST(TerminalXvfb, ARefusedExitSaysWhyAndTheNextCommandRunsAsTyped) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTerminalRun run;
    ASSERT_TRUE(run.Start());
    run.TypeLine("exit");
    // Typed once: a line read as "exitecho ..." makes the file (the redirection) but writes nothing into it.
    run.TypeLine("echo after > x1.txt");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(run.copy.Home + "/x1.txt").contains("after"); }, 15000))
        << "the command after the refused exit did not run as typed";
    ShotIntoTempFolder(run.x.Display, "terminal-refused-exit");
    ASSERT_EQ(run.process->state(), QProcess::Running);
    QuitByKeys(run.x.Display, run.window, run.process, 15000);
}
