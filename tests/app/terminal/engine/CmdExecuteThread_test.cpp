// The shell thread on a real bash in a temporary folder.
#include "app/terminal/engine/CmdExecuteThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace CmdExecuteThreadTest {

// A bash without line editing and with the folder prompt, as the panel starts it.
class TShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // As when the program runs in the background of a script: SIGINT and SIGQUIT come ignored, which the
        // user's shell must not inherit.
        OldInt = std::signal(SIGINT, SIG_IGN);
        OldQuit = std::signal(SIGQUIT, SIG_IGN);
        ASSERT_TRUE(Dir.isValid());
        QFile rc(Dir.filePath("rc"));
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        rc.write("set +o emacs +o vi\nPS1='$PWD> '\nunset PROMPT_COMMAND\n");
        rc.close();
        Thread = std::make_unique<TCmdExecuteThread>(
            QStringList{"/bin/bash", "--noprofile", "--rcfile", Dir.filePath("rc"), "-i"}, Dir.path());
        Thread->Encoding = "UTF-8";
        Thread->OnReadFromCommand = [this](TCmdExecuteThread*, const QString& T) { Output += T; };
        Thread->OnTerminate = [this](TCmdExecuteThread*) { Ended = true; };
        Thread->start();
        ASSERT_TRUE(WaitFor(Dir.path() + "> ")) << Output.toStdString();
    }
    void TearDown() override {
        Thread.reset();
        std::signal(SIGINT, OldInt);
        std::signal(SIGQUIT, OldQuit);
    }
    void (*OldInt)(int) = SIG_DFL;
    void (*OldQuit)(int) = SIG_DFL;
    // Runs events until Output holds Text (after From) or the time is up.
    bool WaitFor(const QString& Text, int Ms = 30000, qsizetype From = 0) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < Ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (Output.indexOf(Text, From) >= 0) return true;
            QThread::msleep(5);
        }
        return false;
    }
    QTemporaryDir Dir;
    std::unique_ptr<TCmdExecuteThread> Thread;
    QString Output;
    bool Ended = false;
};

TEST_F(TShellFixture, EchoedLineAndOutputArrive) {
    Thread->WriteToCommand("echo hi$((1+1))\r\n");
    ASSERT_TRUE(WaitFor("hi2\r\n" + Dir.path() + "> "));
    // The line discipline echoes the line once; CR LF went out as one line break.
    EXPECT_EQ(Output.count("echo hi$((1+1))"), 1);
    EXPECT_EQ(Output.count(Dir.path() + "> "), 2) << Output.toStdString();
}

// The pseudo-terminal has the size set before the start, and each later one; a line sent after a resize sees it.
TEST_F(TShellFixture, TheShellIsToldTheStartSizeAndEachResize) {
    Thread->WriteToCommand("stty size\r\n");
    ASSERT_TRUE(WaitFor("40 120\r\n")) << Output.toStdString();
    for (const auto& [rows, columns] : {std::pair{33, 101}, std::pair{12, 47}, std::pair{12, 48}}) {
        const qsizetype from = Output.size();
        Thread->SetWindowSize(rows, columns);
        EXPECT_EQ(Thread->WindowRows(), rows);
        EXPECT_EQ(Thread->WindowColumns(), columns);
        Thread->WriteToCommand("stty size\r\n");
        // (The line's echo can come before the last command's prompt, and the answer after that prompt.)
        EXPECT_TRUE(WaitFor(QString("%1 %2\r\n").arg(rows).arg(columns), 30000, from)) << Output.mid(from).toStdString();
    }
    TCmdExecuteThread sized(QStringList{"/bin/sh", "-c", "stty size"}, Dir.path());
    QString out;
    bool ended = false;
    sized.OnReadFromCommand = [&](TCmdExecuteThread*, const QString& T) { out += T; };
    sized.OnTerminate = [&](TCmdExecuteThread*) { ended = true; };
    sized.SetWindowSize(25, 77);
    sized.start();
    QElapsedTimer t;
    t.start();
    while (!ended && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(out.contains("25 77")) << out.toStdString();
}

TEST_F(TShellFixture, InterruptAloneStopsTheJobAndIsNoInput) {
    Thread->WriteToCommand("sleep 100\r\n");
    ASSERT_TRUE(WaitFor("sleep 100\r\n"));
    // The job must be running before the interrupt: on a loaded machine the shell may not have started it yet.
    const auto jobRunning = [&] {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(Thread->ShellPid()));
        return children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty();
    };
    // ... and the terminal's foreground job: between the fork and the child's taking the terminal over, an
    // interrupt goes to the shell's own group, and sleep then runs its 100 s.
    const auto jobInForeground = [&] {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(Thread->ShellPid()));
        if (!children.open(QIODevice::ReadOnly)) return false;
        const QByteArray first = children.readAll().trimmed().split(' ').value(0);
        if (first.isEmpty()) return false;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(first)));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(first)));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) return false;
        if (comm.readAll().trimmed() != "sleep") return false;
        // After the command's name: state, parent, process group, session, terminal, the terminal's foreground group.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return f.size() > 5 && f[2] == f[5];
    };
    for (int i = 0; i < 200 && !jobInForeground(); ++i) QThread::msleep(50);
    ASSERT_TRUE(jobRunning());
    ASSERT_TRUE(jobInForeground());
    const qsizetype mark = Output.size();
    Thread->WriteToCommand("\x03");
    // The prompt again long before the job's 100 s were up, and the job gone: the interrupt ended it. (Under
    // ThreadSanitizer on two loaded cores the prompt took more than 3 s.)
    ASSERT_TRUE(WaitFor(Dir.path() + "> ", 60000, mark)) << Output.toStdString();
    for (int i = 0; i < 200 && jobRunning(); ++i) QThread::msleep(50);
    EXPECT_FALSE(jobRunning());
    // The next command runs as typed: no control character went into it.
    const qsizetype mark2 = Output.size();
    Thread->WriteToCommand("echo after\r\n");
    ASSERT_TRUE(WaitFor("\r\nafter\r\n", 30000, mark2)) << Output.mid(mark2).toStdString();
}

TEST_F(TShellFixture, CharacterSplitAcrossReadsArrivesWhole) {
    Thread->WriteToCommand("printf 'x\\303'; sleep 0.3; printf '\\244y\\n'\r\n");
    ASSERT_TRUE(WaitFor(QString::fromUtf8("x\xc3\xa4y"))) << Output.toStdString();
    EXPECT_FALSE(Output.contains(QChar(0xFFFD)));
}

TEST_F(TShellFixture, StopEndsTheShellAndItsChildrenAndJoins) {
    const QString pids = Dir.filePath("pids");
    const qsizetype mark = Output.size();
    Thread->WriteToCommand("sleep 300 & echo $! > " + pids + "\r\n");
    ASSERT_TRUE(WaitFor(Dir.path() + "> ", 30000, mark + 1)) << Output.toStdString();
    Thread->WriteToCommand("sleep 200\r\n");
    QThread::msleep(300);
    QFile f(pids);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 background = f.readAll().trimmed().toLongLong();
    const qint64 shell = Thread->ShellPid();
    ASSERT_GT(background, 0);
    ASSERT_GT(shell, 0);
    QElapsedTimer t;
    t.start();
    Thread->Stop();
    EXPECT_TRUE(Thread->isFinished());
    // Stop did not wait for the job: its 200 s are far from up (a bound no load comes near).
    EXPECT_LT(t.elapsed(), 100000);
    EXPECT_EQ(Thread->ShellPid(), 0);
    // Gone, or a zombie waiting for init. The background job is not this process's child, so nothing waits for
    // its end: the kill reaches it when it next runs, which on a loaded machine may be a moment later.
    const auto ended = [](qint64 Pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray s = stat.readAll();
        return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
    };
    for (qint64 pid : {shell, background}) {
        QElapsedTimer wait;
        wait.start();
        while (!ended(pid) && wait.elapsed() < 30000) QThread::msleep(10);
        EXPECT_TRUE(ended(pid)) << pid;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(Ended);
}

TEST_F(TShellFixture, TheShellsExitEndsTheThread) {
    Thread->WriteToCommand("exit 3\r\n");
    QElapsedTimer t;
    t.start();
    while (!Ended && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Ended);
    EXPECT_TRUE(WIFEXITED(Thread->ExitStatus()));
    EXPECT_EQ(WEXITSTATUS(Thread->ExitStatus()), 3);
}

TEST(CmdExecuteThread, AProgramThatCannotStartEndsAtOnce) {
    TCmdExecuteThread t({"/nonexistent/shell"}, QDir::tempPath());
    bool ended = false;
    t.OnTerminate = [&](TCmdExecuteThread*) { ended = true; };
    t.start();
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ended);
}

}  // namespace CmdExecuteThreadTest
