/*
 * Runs one child process on a thread of its own and hands its output on as decoded text, with
 * helpers for the output lines, the panel rule and the working folder. Start makes the worker and
 * starts the thread, whose started signal calls TWorker::Run; the process is created, read and
 * killed on that thread. Its handlers emit the owner's Data and Finished from there. The two
 * threads share the atomic flags Stopped and Active, and Stop waits until Kill has run on the
 * worker's thread.
 */
#include "ToolRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace Tools {

// With exit code 2 and no output, rule 1 fails while rules 2 and 3 hold.
bool OutputRuleHolds(int Rule, bool HasOutput, quint32 ExitCode) {
    if (Rule <= 0) return true;
    switch (Rule) {
    case 1: return HasOutput;
    case 2: return HasOutput || ExitCode != 0;
    case 3: return ExitCode != 0;
    default: return false;
    }
}

// The last entry is the line still open: "ab" followed by the delivery "c\r\nd" gives "abc" and
// "d". With the flag, "x\r" and then "\ny" give "x" and "y" without an empty line between.
void AppendRunData(QStringList& Lines, const QString& Data, bool* EndedByCR) {
    QString s = Data;
    // An empty delivery leaves the flag alone, so a CR before it still pairs with an LF after it.
    if (EndedByCR && !Data.isEmpty()) {
        // The LF of a CR LF whose CR ended the delivery before: that CR already broke the line.
        if (*EndedByCR && s.startsWith(QLatin1Char('\n'))) s.remove(0, 1);
        *EndedByCR = Data.endsWith(QLatin1Char('\r'));
    }
    // Pairs go first; with lone CRs replaced before them, each CR LF would break the line twice.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (Lines.isEmpty()) Lines << QString();
    qsizetype from = 0;
    for (qsizetype i; (i = s.indexOf(QLatin1Char('\n'), from)) >= 0; from = i + 1) {
        Lines.last() += s.mid(from, i - from);
        Lines << QString();
    }
    Lines.last() += s.mid(from);
}

QString ResolveWorkDir(const QString& Program, const QString& Dir, const QStringList& Args) {
    if (!Dir.isEmpty() && QFileInfo(Dir).isDir()) return Dir;
    if (!Args.isEmpty()) {
        const QString f = QFileInfo(Args.first()).path();
        // The slash is required because path() gives "." for a bare name, which would pass as an
        // existing folder. The argument's file itself need not exist.
        if (Args.first().contains(QLatin1Char('/')) && QFileInfo(f).isDir()) return f;
    }
    // An empty result makes Run set no folder, so the child starts in this process's current one.
    return Program.contains(QLatin1Char('/')) ? QFileInfo(Program).path() : QString();
}

// Lives on the run's thread: owns the process and the decoder.
class TConsoleOutputRun::TWorker : public QObject {
public:
    TConsoleOutputRun* Owner;
    QProcess* Proc = nullptr;
    QStringDecoder Decoder;
    std::atomic<bool> Stopped{false};
    std::atomic<bool> Active{false};

    // Qt names the system call that failed ("execvp: No such file or directory"): the reason alone is told.
    static QString StartError(const QString& Error) {
        static const QRegularExpression call(QStringLiteral("^[a-z_][a-z0-9_]*: "));
        QString reason = Error;
        return reason.remove(call);
    }

    TWorker(TConsoleOutputRun* O, bool Utf8)
        : Owner(O), Decoder(Utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(QStringDecoder::System)) {}

    void Run(const QString& Program, const QStringList& Args, const QString& Dir) {
        Proc = new QProcess(this);
        Proc->setProcessChannelMode(QProcess::MergedChannels);
        // A tool that reads its input gets end of file at once instead of waiting.
        Proc->setStandardInputFile(QProcess::nullDevice());
        if (!Dir.isEmpty()) Proc->setWorkingDirectory(Dir);
        // Its own process group, so Stop reaches what the tool started too.
        Proc->setChildProcessModifier([] { ::setsid(); });
        QObject::connect(Proc, &QProcess::readyRead, this, [this] {
            const QByteArray b = Proc->readAll();
            // The decoder keeps the bytes of an unfinished character for the next read, so the
            // reads have to pass through it in order.
            if (!b.isEmpty() && !Stopped) Q_EMIT Owner->Data(Decoder.decode(b));
        });
        QObject::connect(Proc, &QProcess::finished, this, [this](int Code, QProcess::ExitStatus Status) {
            // Output not yet read is fetched here, so it is delivered before Finished.
            const QByteArray b = Proc->readAll();
            QString tail = Decoder.decode(b);
            // Cleared before the signals, so a receiver that asks Running() on Finished gets
            // false.
            Active = false;
            if (Stopped) return;
            Q_EMIT Owner->Data(tail + QStringLiteral("\r\n"));
            // A child ended by a signal is reported as a shell would: signal 11 becomes 139.
            const quint32 exit = Status == QProcess::CrashExit ? 128u + quint32(Code) : quint32(Code);
            Q_EMIT Owner->Finished(exit, true, QString());
        });
        QObject::connect(Proc, &QProcess::errorOccurred, this, [this](QProcess::ProcessError E) {
            // Other errors, such as a crash, are left to the finished handler; a failed start
            // brings no finished signal, so the run is closed here.
            if (E != QProcess::FailedToStart) return;
            Active = false;
            if (Stopped) return;
            Q_EMIT Owner->Data(QStringLiteral("\r\n"));
            Q_EMIT Owner->Finished(0, false, StartError(Proc->errorString()));
        });
        // Set before start(), which can itself report a failure; setting it afterwards would undo
        // the handler's false.
        Active = true;
        Proc->start(Program, Args);
    }

    void Kill() {
        // Comes first, because waitForFinished can call the finished handler, which then has to
        // stay silent.
        Stopped = true;
        if (Proc && Proc->state() != QProcess::NotRunning) {
            const qint64 pid = Proc->processId();
            // A negative number addresses the whole process group, whose id is the child's pid
            // after setsid. With pid 0 the signal would go to this process's own group, hence the
            // check.
            if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
            Proc->kill();
            Proc->waitForFinished(3000);
        }
        Active = false;
    }
};

TConsoleOutputRun::TConsoleOutputRun(QString Program, QStringList Args, QString Dir, bool Utf8, QObject* Parent)
    : QObject(Parent), FProgram(std::move(Program)), FDir(std::move(Dir)), FArgs(std::move(Args)), FUtf8(Utf8) {}

// The thread has to end before the worker is deleted; the process goes with the worker as its
// child object.
TConsoleOutputRun::~TConsoleOutputRun() {
    Stop();
    FThread.quit();
    FThread.wait();
    delete FWorker;
}

void TConsoleOutputRun::Start() {
    // An object serves for one run: a second Start does nothing, also after the first has ended.
    if (FWorker) return;
    // Made without a parent, since Qt does not move an object with a parent to another thread; the
    // destructor deletes it.
    FWorker = new TWorker(this, FUtf8);
    // Set here already, so Running() is true as soon as Start returns.
    FWorker->Active = true;
    FWorker->moveToThread(&FThread);
    // Begun by the thread's own started signal (a direct call on that thread), connected before the thread
    // exists: nothing crosses Qt's posted-event queue, whose futex locks ThreadSanitizer cannot see.
    connect(
        &FThread, &QThread::started, FWorker, [w = FWorker, p = FProgram, a = FArgs, d = FDir] { w->Run(p, a, d); },
        Qt::DirectConnection);
    FThread.start();
}

// Must not be called on the run's own thread, for example from a slot connected directly to Data:
// the blocking call would wait for itself.
void TConsoleOutputRun::Stop() {
    if (!FWorker || !FThread.isRunning()) return;
    // Set ahead of the call, so handlers that run before Kill gets its turn emit nothing more.
    FWorker->Stopped = true;
    QMetaObject::invokeMethod(FWorker, [w = FWorker] { w->Kill(); }, Qt::BlockingQueuedConnection);
}

bool TConsoleOutputRun::Running() const { return FWorker && FWorker->Active; }

}  // namespace Tools
