#include "app/terminal/engine/CmdExecuteThread.h"

#include "app/terminal/engine/TerminalOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TCmdExecuteThread::TCmdExecuteThread(const QStringList& ACommandline, const QString& ADir, QObject* Parent)
    : QThread(Parent), FCommandline(ACommandline), FDir(ADir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        FWakeRead = fds[0];
        FWakeWrite = fds[1];
    }
}

TCmdExecuteThread::~TCmdExecuteThread() {
    DetachEvents();
    Stop();
    if (FWakeRead >= 0) ::close(FWakeRead);
    if (FWakeWrite >= 0) ::close(FWakeWrite);
}

void TCmdExecuteThread::DetachEvents() {
    OnReadFromCommand = nullptr;
    OnWriteToCommand = nullptr;
    OnInteractiveMode = nullptr;
    OnTerminate = nullptr;
}

void TCmdExecuteThread::Wake() {
    if (FWakeWrite >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(FWakeWrite, &c, 1);
    }
}

void TCmdExecuteThread::SetWindowSize(int Rows, int Columns) {
    Rows = std::clamp(Rows, 1, 0xFFFF);
    Columns = std::clamp(Columns, 1, 0xFFFF);
    const bool sameRows = FRows.exchange(Rows) == Rows;
    if (FColumns.exchange(Columns) == Columns && sameRows) return;
    FSizeChanged = true;
    Wake();
}

void TCmdExecuteThread::WriteToCommand(const QString& Text) {
    if (Text.isEmpty()) return;
    {
        QMutexLocker lock(&FLock);
        FOutPutRaw += Text;
    }
    Wake();
}

void TCmdExecuteThread::RequestStop() {
    FStop = true;
    Wake();
}

void TCmdExecuteThread::Stop() {
    RequestStop();
    wait();
    // QThread's wait is invisible to the race checker; this pairs with the worker's last store, so closing the
    // wake-up pipe afterwards is ordered after the worker's last use of it.
    (void)FRunEnded.load(std::memory_order_acquire);
}

// ---- the user-interface side of the queued calls

void TCmdExecuteThread::Deliver(QString Text) {
    bool post = false;
    {
        QMutexLocker lock(&FLock);
        FPlainText += Text;
        post = !FDeliverPending.exchange(true);
    }
    if (!post) return;
    FPost.Post(
        [this] {
            FDeliverPending = false;
            QString text;
            {
                QMutexLocker lock(&FLock);
                text.swap(FPlainText);
            }
            if (!text.isEmpty() && OnReadFromCommand) OnReadFromCommand(this, text);
        });
}

void TCmdExecuteThread::AskForInput() {
    if (FAskPending.exchange(true)) return;
    FPost.Post(
        [this] {
            FAskPending = false;
            if (OnInteractiveMode) {
                bool interactive = FInteractiveMode;
                OnInteractiveMode(this, interactive);
                FInteractiveMode = interactive;
            }
            if (!OnWriteToCommand) return;
            QString text;
            OnWriteToCommand(this, text);
            WriteToCommand(text);
        });
}

// ---- the worker

namespace {

// Every process of the shell's session, the shell's own group included: jobs the shell started in groups of
// their own end with it.
void KillSessionOf(pid_t Sid) {
    ::kill(-Sid, SIGKILL);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const pid_t p = pid_t(e.toInt(&ok));
        if (!ok || p <= 1) continue;
        QFile f(QStringLiteral("/proc/") + e + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = f.read(4096);
        // pid (comm) state ppid pgrp session ...; comm may hold blanks and ")", so fields count from the last ")".
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 3 && fields.at(3).toLongLong() == Sid) ::kill(p, SIGKILL);
    }
}

bool WriteAll(int Fd, const QByteArray& Bytes, const std::atomic<bool>& Stop) {
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(Fd, Bytes.constData() + done, size_t(Bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The shell reads nothing at the moment: wait for room, but never past a stop.
            if (Stop) return false;
            pollfd p{Fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

void TCmdExecuteThread::KillSession(int Pid) {
    KillSessionOf(pid_t(Pid));
}

void TCmdExecuteThread::run() {
    struct TEnd {
        std::atomic<bool>& F;
        ~TEnd() { F.store(true, std::memory_order_release); }
    } end{FRunEnded};
    if (FCommandline.isEmpty()) {
        FPost.Post([this] { if (OnTerminate) OnTerminate(this); });
        return;
    }
    // Everything the child needs is made before the fork: after it only async-signal-safe calls follow.
    QString program = FCommandline.first();
    if (!program.contains(u'/')) program = QStandardPaths::findExecutable(program);
    QList<QByteArray> args;
    args.append(QFile::encodeName(program));
    for (qsizetype i = 1; i < FCommandline.size(); ++i) args.append(FCommandline.at(i).toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> env;
    QStringList overrides = Environment;
    overrides.prepend(QStringLiteral("TERM=dumb"));
    auto nameOf = [](const QByteArray& Entry) { return Entry.left(Entry.indexOf('=') + 1); };
    QList<QByteArray> overrideBytes;
    for (const QString& o : overrides) overrideBytes.append(o.toLocal8Bit());
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const QByteArray& o : overrideBytes) replaced = replaced || nameOf(o) == nameOf(entry);
        if (!replaced) env.append(entry);
    }
    env.append(overrideBytes);
    std::vector<char*> envp;
    for (QByteArray& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(FDir);
    const QByteArray exe = args.first();

    winsize ws{};
    FSizeChanged = false;
    ws.ws_col = static_cast<unsigned short>(FColumns.load());
    ws.ws_row = static_cast<unsigned short>(FRows.load());
    int master = -1;
    const pid_t pid = program.isEmpty() ? -1 : ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        if (!dir.isEmpty()) [[maybe_unused]] int r = ::chdir(dir.constData());
        // A program started in the background of a script inherits ignored SIGINT and SIGQUIT, and a thread may
        // block signals: the user's shell gets the defaults, or Ctrl+C in the terminal would stop nothing.
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGHUP, SIGTERM})
            ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(exe.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        // The shell could not start: the owner sees an ended terminal.
        FPost.Post([this] { if (OnTerminate) OnTerminate(this); });
        return;
    }
    FPid = pid;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    TTerminalOutputFilter filter(Encoding);
    QStringEncoder encoder = Encoding.isEmpty() ? QStringEncoder(QStringEncoder::System)
                                                : QStringEncoder(Encoding.toLatin1().constData());
    if (!encoder.isValid()) encoder = QStringEncoder(QStringEncoder::System);
    QByteArray buffer(65536, Qt::Uninitialized);
    QElapsedTimer sinceAsk;
    sinceAsk.start();
    bool ended = false;
    int status = 0;
    auto readAvailable = [&]() {
        // Answers false once the slave side is gone (every process holding it has ended).
        QString text;
        bool open = true;
        for (int rounds = 0; rounds < 64; ++rounds) {
            const ssize_t n = ::read(master, buffer.data(), size_t(buffer.size()));
            if (n > 0) {
                text += filter.Feed(QByteArray::fromRawData(buffer.constData(), n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            open = false;  // EIO: hung up
            break;
        }
        if (!text.isEmpty()) Deliver(std::move(text));
        return open;
    };

    while (!FStop) {
        pollfd fds[2] = {{master, POLLIN, 0}, {FWakeRead, POLLIN, 0}};
        const int r = ::poll(fds, FWakeRead >= 0 ? 2 : 1, 20);
        if (r > 0 && FWakeRead >= 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(FWakeRead, drain, sizeof drain) > 0) {}
        }
        if (FStop) break;
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!readAvailable()) {
                ended = true;
                break;
            }
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            readAvailable();
            ended = true;
            FExitStatus = status;
            break;
        }
        QString input;
        {
            QMutexLocker lock(&FLock);
            input.swap(FOutPutRaw);
        }
        // After taking the input: a line sent after a resize finds the shell told the new size.
        if (FSizeChanged.exchange(false)) {
            winsize now{};
            now.ws_col = static_cast<unsigned short>(FColumns.load());
            now.ws_row = static_cast<unsigned short>(FRows.load());
            ::ioctl(master, TIOCSWINSZ, &now);
        }
        if (!input.isEmpty()) {
            // The line discipline takes a line break as LF (CR LF would give an empty second line); exactly
            // ETX or EOT on their own reach it as the interrupt and the end-of-input characters.
            input.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            WriteAll(master, encoder.encode(input), FStop);
        } else if (sinceAsk.elapsed() >= 20) {
            sinceAsk.restart();
            AskForInput();
        }
    }

    if (!ended || FExitStatus.load() == -1) {
        if (!ended) {
            // Hang up: the shell passes SIGHUP to its jobs; whatever is left after the grace is killed.
            ::kill(-pid, SIGHUP);
            ::kill(pid, SIGHUP);
        }
        ::close(master);
        master = -1;
        // The shell is only looked at (not reaped) during the grace, so its id cannot be taken by another
        // process before its session is killed.
        QElapsedTimer grace;
        grace.start();
        while (grace.elapsed() < StopGraceMs) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
            QThread::msleep(10);
        }
        KillSession(pid);
        if (::waitpid(pid, &status, 0) == pid) FExitStatus = status;
    }
    if (master >= 0) ::close(master);
    const QString rest = filter.Flush();
    if (!rest.isEmpty()) Deliver(rest);
    FPid = 0;
    FPost.Post([this] { if (OnTerminate) OnTerminate(this); });
}
