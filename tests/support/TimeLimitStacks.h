// A suite that runs into ctest's time limit is killed without a word: no assertion fails, so nothing prints where
// it waited (an FTP upload once sat 180 s in curl_multi_poll and left no trace). The suites' main starts this watch:
// shortly before the limit (QV_TEST_TIME_LIMIT seconds, ctest's 600 in the test run) it prints the stacks of every
// thread of the suite's process and of the programs it started (the processes below it that are not the system's:
// the program under test, its companions, the test helpers), through gdb, or where gdb is missing or cannot
// attach each thread's name, state, system call and kernel wait channel from /proc.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

namespace time_limit_stacks {

inline QByteArray ReadProc(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fields of /proc/<Pid>/stat after the name ("state ppid ..."; the name may hold spaces and parentheses).
inline QList<QByteArray> StatFields(const QString& Pid) {
    const QByteArray stat = ReadProc(QStringLiteral("/proc/") + Pid + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

// The processes below Root now, by pid.
inline QList<qint64> Below(qint64 Root) {
    QHash<qint64, qint64> parent;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number) continue;
        const QList<QByteArray> fields = StatFields(name);
        if (fields.size() > 1) parent[pid] = fields[1].toLongLong();
    }
    QList<qint64> below;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        qint64 up = it.value();
        for (int depth = 0; depth < 64 && up > 1; ++depth, up = parent.value(up))
            if (up == Root) {
                below << it.key();
                break;
            }
    }
    std::sort(below.begin(), below.end());
    return below;
}

// Each thread's name, state, system call and wait channel, from /proc (no debugger needed).
inline QString ProcThreads(qint64 Pid) {
    QString text;
    const QString task = QStringLiteral("/proc/%1/task").arg(Pid);
    for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString t = task + u'/' + tid;
        const QByteArray stat = ReadProc(t + QStringLiteral("/stat"));
        const qsizetype close = stat.lastIndexOf(')');
        text += QStringLiteral("thread %1 %2 state %3 syscall %4 wchan %5\n")
                    .arg(tid, QString::fromLocal8Bit(ReadProc(t + QStringLiteral("/comm"))).trimmed(),
                         close < 0 ? QStringLiteral("?") : QString(QLatin1Char(stat.at(close + 2))),
                         QString::fromLocal8Bit(ReadProc(t + QStringLiteral("/syscall"))).section(u' ', 0, 0).trimmed(),
                         QString::fromLocal8Bit(ReadProc(t + QStringLiteral("/wchan"))));
    }
    return text;
}

inline void PrintStacks(qint64 Pid, const QString& Exe) {
    std::fprintf(stderr, "---- stacks of %s (pid %lld) ----\n", qPrintable(Exe), static_cast<long long>(Pid));
    std::fputs(qPrintable(ProcThreads(Pid)), stderr);
    std::fflush(stderr);
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) return;
    // (gdb's output straight to this process's error output; 60 s at most for one process)
    const QByteArray command = "timeout 60 gdb -p " + QByteArray::number(Pid) +
                               " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 40' </dev/null 1>&2 2>/dev/null";
    if (std::system(command.constData()) != 0) std::fputs("(gdb could not give the stacks)\n", stderr);
    std::fflush(stderr);
}

inline void PrintAll() {
    const qint64 self = ::getpid();
    std::fprintf(stderr, "\n==== the suite is near its time limit: the stacks of its threads and of its programs ====\n");
    // A debugger of our own started below may attach to this process too, where the kernel asks for leave.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    PrintStacks(self, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    for (const qint64 pid : Below(self)) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        // The system's programs (Xvfb, the window manager, the servers, gdb itself, the shells) stand aside.
        if (exe.isEmpty() || exe.startsWith(QLatin1String("/usr/")) || exe.startsWith(QLatin1String("/bin/"))) continue;
        PrintStacks(pid, exe);
    }
    std::fprintf(stderr, "==== end of the stacks ====\n");
    std::fflush(stderr);
}

// Starts the watch: the stacks 60 s before the limit (a debugger's start on a large program takes some seconds).
inline void Start() {
    const int limit = qEnvironmentVariableIsSet("QV_TEST_TIME_LIMIT") ? qEnvironmentVariableIntValue("QV_TEST_TIME_LIMIT") : 600;
    if (limit <= 0) return;
    const int at = limit > 120 ? limit - 60 : limit / 2;
    std::thread([at] {
        std::this_thread::sleep_for(std::chrono::seconds(at));
        PrintAll();
    }).detach();
}

}  // namespace time_limit_stacks
