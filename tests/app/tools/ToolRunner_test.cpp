// The captured-output runner against real /bin/sh scripts: the list rules for deliveries, a split UTF-8
// character, merged error output, exit codes, an unstartable program and Stop ending a sleeper and its child.
#include "app/tools/ToolRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace ToolRunner_test {

using namespace Tools;

// Finished stays false when the time limit in RunTool ended the wait. Started is the flag carried
// by the Finished signal, so it means something only once Finished is true.
struct TResult {
    QStringList Lines;
    QString Raw;
    quint32 Exit = 0;
    bool Started = false, Finished = false;
    QString Error;
};

// Runs a program to its end and gathers what it delivered. The signals are connected before Start
// so that none is missed, and a local event loop delivers them while the caller waits.
TResult RunTool(const QString& Program, const QStringList& Args, bool Utf8 = true) {
    TResult r;
    TConsoleOutputRun run(Program, Args, QString(), Utf8);
    QEventLoop loop;
    // Declared last, so destroyed first: both connections are cut before loop and run go away, and
    // a late signal can't reach the captured locals.
    QObject ctx;
    QObject::connect(&run, &TConsoleOutputRun::Data, &ctx, [&](const QString& s) {
        r.Raw += s;
        AppendRunData(r.Lines, s);
    });
    QObject::connect(&run, &TConsoleOutputRun::Finished, &ctx, [&](quint32 c, bool ok, const QString& e) {
        r.Exit = c;
        r.Started = ok;
        r.Error = e;
        r.Finished = true;
        loop.quit();
    });
    // Ends the wait after ten seconds if Finished doesn't come, so a hanging tool fails the test's
    // check on r.Finished instead of blocking the whole run.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    run.Start();
    loop.exec();
    return r;
}

// Running and not a zombie waiting for a parent that reaps it.
bool Alive(int Pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = f.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold a ')'. The last one is
    // therefore taken, and the state letter stands two places after it: in "12 (sh) S" the bracket
    // is at 6 and the S at 8.
    const int i = s.lastIndexOf(')');
    return i > 0 && s.size() > i + 2 && s[i + 2] != 'Z' && s[i + 2] != 'X';
}

QString Sh(const char* Script) { return QString::fromUtf8(Script); }

TEST(ToolRunner, OutputTable) {
    struct Case {
        const char* Script;
        // The expected lists include one line break added at the end of a run: "tail" gives "tail"
        // and "", and output that already ends in a break gives two empty lines.
        QStringList Lines;
        quint32 Exit;
    } cases[] = {
        {"printf 'one\\ntwo\\n'", {"one", "two", "", ""}, 0},
        {"printf 'tail'", {"tail", ""}, 0},
        {"true", {"", ""}, 0},
        {"printf 'a\\rb\\rc'", {"a", "b", "c", ""}, 0},
        {"echo err >&2; exit 3", {"err", "", ""}, 3},
        // A two-byte character split between two writes arrives whole.
        {"printf '\\303'; sleep 0.3; printf '\\251\\n'", {QString::fromUtf8("\xc3\xa9"), "", ""}, 0},
    };
    for (const Case& c : cases) {
        const TResult r = RunTool(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Sh(c.Script)});
        // Must hold before the other checks, as after a timeout the exit code is still its initial
        // 0 and would look like success.
        ASSERT_TRUE(r.Finished) << c.Script;
        EXPECT_TRUE(r.Started);
        EXPECT_EQ(r.Lines, c.Lines) << c.Script << " got " << r.Lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.Exit, c.Exit) << c.Script;
    }
}

TEST(ToolRunner, UnstartableProgramIsReportedNotZero) {
    const TResult r = RunTool(QStringLiteral("/nonexistent/tool-xyz"), {});
    ASSERT_TRUE(r.Finished);
    EXPECT_FALSE(r.Started);
    EXPECT_FALSE(r.Error.isEmpty());
    // The reason, not the system call that failed ("execvp: ...").
    EXPECT_FALSE(r.Error.contains("execvp")) << r.Error.toStdString();
    // The text must be exactly the system's wording for a missing file, in the local encoding,
    // which also rules out any prefix.
    EXPECT_EQ(r.Error, QString::fromLocal8Bit(strerror(ENOENT)));
}

TEST(ToolRunner, StopEndsTheSleeperAndItsChild) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    // The shell writes the child's id to a temporary name and then renames it, so once pidFile
    // exists its content is complete. The final wait keeps the shell alive as the parent of the
    // sleeper.
    TConsoleOutputRun run(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! > '%1.tmp'; mv '%1.tmp' '%1'; wait").arg(pidFile)},
                          QString(), true);
    bool finished = false;
    QObject ctx;
    QObject::connect(&run, &TConsoleOutputRun::Finished, &ctx, [&] { finished = true; });
    run.Start();
    QElapsedTimer t;
    // One clock serves two limits: at most five seconds of waiting for the pid file, and under ten
    // for the whole test, far below the sixty the child would sleep.
    t.start();
    while (!QFile::exists(pidFile) && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const int child = f.readAll().trimmed().toInt();
    // toInt gives 0 for text that isn't a number, and Alive would then look at the wrong entry in
    // /proc.
    ASSERT_GT(child, 0);
    EXPECT_TRUE(run.Running());
    run.Stop();
    EXPECT_FALSE(run.Running());
    // The child may take a moment to vanish after Stop returns, so it is polled for up to 150 * 20
    // ms = 3 s. Alive counts a zombie as gone, so the result doesn't depend on who reaps it.
    for (int i = 0; i < 150 && Alive(child); ++i) QThread::msleep(20);
    EXPECT_FALSE(Alive(child)) << "the tool's child still runs";
    // Gives a Finished signal that might still be queued the chance to arrive; a stopped run must
    // not report one.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(ToolRunner, Rules) {
    struct Case {
        int Rule;
        bool Has;
        quint32 Exit;
        bool Up;
    } cases[] = {{0, false, 0, true}, {-1, false, 0, true}, {1, false, 1, false}, {1, true, 0, true},
                 {2, false, 1, true},  {2, false, 0, false}, {3, true, 0, false}, {3, false, 2, true},
                 {4, true, 1, false}};
    // Exit codes and output are judged by different rules: rule 2 holds for exit 1 and not for 0,
    // while rule 1 holds with output and exit 0 but not without output and exit 1.
    for (const Case& c : cases) EXPECT_EQ(OutputRuleHolds(c.Rule, c.Has, c.Exit), c.Up) << c.Rule;
}

TEST(ToolRunner, DeliveriesGrowTheLastLine) {
    QStringList l;
    AppendRunData(l, QStringLiteral("ab"));
    AppendRunData(l, QStringLiteral("c\r\nd"));
    AppendRunData(l, QStringLiteral("\r"));
    EXPECT_EQ(l, (QStringList{QStringLiteral("abc"), QStringLiteral("d"), QString()}));
    // A CR LF cut between two deliveries breaks the line once; a lone CR before other text still breaks it.
    QStringList split;
    bool cr = false;
    // The flag carries a trailing CR over to the next call. The LF before "b" is swallowed, but
    // "c" after a CR starts a new line. The empty delivery keeps the flag, so the first lone "\n"
    // is swallowed as well and only the second adds a line.
    for (const char* d : {"a\r", "\nb\r", "c\r", "", "\n", "\n"}) AppendRunData(split, QString::fromLatin1(d), &cr);
    EXPECT_EQ(split, (QStringList{"a", "b", "c", "", ""}));
}

TEST(ToolRunner, WorkingFolderFallback) {
    QTemporaryDir d;
    EXPECT_EQ(ResolveWorkDir(QStringLiteral("/bin/sh"), d.path(), {}), d.path());
    // The wanted folder doesn't exist, so the folder of the argument is used. The file "f" itself
    // was never created; its folder is enough.
    EXPECT_EQ(ResolveWorkDir(QStringLiteral("/bin/sh"), QStringLiteral("/no/such"), {d.filePath(QStringLiteral("f"))}),
              d.path());
    // No folder is given and "-l" names none, so the program's own folder is what remains.
    EXPECT_EQ(ResolveWorkDir(QStringLiteral("/usr/bin/wc"), QString(), {QStringLiteral("-l")}), QStringLiteral("/usr/bin"));
}

}  // namespace ToolRunner_test
