/*
 * Runs one language server on its own thread, or connects to one, and carries bytes both ways
 * until the process or connection ends. run() keeps the process, sockets and event loop on its
 * stack, and Qt signals drive the lambdas it connects. Output from the server goes through
 * FParser, whose callbacks raise the events; outgoing bytes collect in FWriteBytes until Flush
 * writes them. Other threads never touch the run itself: SendToServer and Terminate post calls to
 * FContext under FWriteLock, so Flush and Kill work on the run's thread. Handlers and transport
 * settings belong in place before the thread starts.
 */
#include "XLSPExecute.h"

#include "XLSPProcessIO.h"

#include <QCollator>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace QvLsp {

// The state of one run, living on the stack of run(). Its pointers own nothing, and FRun points
// here only while that stack frame exists.
struct TLSPExecuteServerThread::TRun {
    QEventLoop* Loop = nullptr;
    QProcess* Process = nullptr;
    QTcpServer* Server = nullptr;
    QTcpSocket* Socket = nullptr;  // the data socket once connected (or while connecting)
    bool Connected = false;        // the data channel can be written
    bool Killed = false;
    bool Finished = false;
};

TLSPExecuteServerThread::TLSPExecuteServerThread(const QString& ACommandline, const QString& ADir)
    : FCommandline(ExpandEnvVars(ACommandline))
{
    if (!ADir.isEmpty())
        FDir = ExpandEnvVars(ADir);
    // Each callback looks up its event when it fires, so handlers assigned after construction are
    // still found.
    FParser.OnMessage = [this](const QByteArray& Body) {
        if (OnReadFromServer)
            OnReadFromServer(this, QString::fromUtf8(Body));
    };
    FParser.OnStray = [this](const QByteArray& Bytes) { Raise(OnStrayOutput, QString::fromUtf8(Bytes)); };
    FParser.OnFramingError = [this](const QString& Text) { Raise(OnTransportError, Text); };
}

TLSPExecuteServerThread::~TLSPExecuteServerThread()
{
    if (isRunning()) {
        // run() uses this object's members until it returns, so the thread has to end before they
        // are destroyed.
        Terminate();
        wait();
    }
}

void TLSPExecuteServerThread::Raise(const std::function<void(TLSPExecuteServerThread*, const QString&)>& Event,
                                    const QString& Text)
{
    if (Event)
        Event(this, Text);
}

// Parses Values behind the entries already held, then sorts and removes duplicates. For example,
// B=2;a=1;"C=x;y" gives a=1, B=2 and C=x;y. Whole entries are compared without regard to case, so
// A=1 and A=2 both stay, while of X=q and x=q one goes.
void TLSPExecuteServerThread::AddEnvironmentVars(const QString& Values)
{
    if (Values.isEmpty())
        return;
    QStringList items = FEnvironmentVars;
    const qsizetype n = Values.size();
    qsizetype i = 0;
    auto isSeparator = [](QChar c) { return c == QLatin1Char(';') || c.unicode() <= ' '; };
    while (i < n) {
        while (i < n && isSeparator(Values[i]))
            ++i;
        if (i >= n)
            break;
        QString item;
        // Quotes group only at the start of an entry: A="x y" splits into A="x and y", whereas
        // "A=x y" stays whole. A quote left open runs to the end of Values.
        if (Values[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Values[i] == QLatin1Char('"')) {
                    if (i + 1 < n && Values[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Values[i++];
            }
        }
        // Text that follows a closing quote directly joins the same entry, so "a b"c becomes a bc.
        while (i < n && !isSeparator(Values[i]))
            item += Values[i++];
        items.append(item);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps equal entries in order of arrival, so the loop below, which compares
    // neighbours only, retains the one added first.
    std::stable_sort(items.begin(), items.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList unique;
    for (const QString& s : items)
        if (unique.isEmpty() || collator.compare(unique.last(), s) != 0)
            unique.append(s);
    FEnvironmentVars = unique;
}

QStringList TLSPExecuteServerThread::SplitCommandline(const QString& Commandline)
{
    return QProcess::splitCommand(Commandline);
}

void TLSPExecuteServerThread::SendToServer(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return;
    QMutexLocker lock(&FWriteLock);
    FWriteBytes += Bytes;
    // One pending Flush serves every call made before it runs: three quick sends lead to one
    // write. Before run() has set FContext the bytes just wait, and run() schedules their Flush.
    if (!FWriteScheduled && FContext) {
        FWriteScheduled = true;
        QMetaObject::invokeMethod(FContext, [this] { if (FRun) Flush(*FRun); }, Qt::QueuedConnection);
    }
}

void TLSPExecuteServerThread::Terminate()
{
    // The flag is set before FContext is looked at, so a run that has no context yet finds it
    // later. Nothing in the class clears it, so a thread terminated before its start returns from
    // run() at once, without OnExit.
    FTerminated.store(true);
    QMutexLocker lock(&FWriteLock);
    if (FContext)
        QMetaObject::invokeMethod(FContext, [this] { if (FRun) Kill(*FRun); }, Qt::QueuedConnection);
}

// Callers set FTerminated first, so a disconnected signal caused by abort() returns early and
// starts no grace timer.
void TLSPExecuteServerThread::Kill(TRun& R)
{
    if (R.Socket) {
        R.Socket->abort();
        R.Connected = false;
    }
    if (R.Server)
        R.Server->close();
    if (R.Process && R.Process->state() != QProcess::NotRunning) {
        // The loop is not quit here: the finished handler does that once it has stored the exit
        // code, and Killed makes that code 254.
        R.Killed = true;
        R.Process->kill();
    } else if (R.Loop && (!R.Process || R.Finished)) {
        // A connection of its own (no process) ends as a killed process would.
        if (!R.Process)
            FExitCode.store(kKilledExitCode);
        R.Loop->quit();
    }
}

void TLSPExecuteServerThread::Flush(TRun& R)
{
    QByteArray bytes;
    {
        QMutexLocker lock(&FWriteLock);
        // Clearing the flag while keeping the bytes lets a later send, or the connection itself,
        // schedule another Flush.
        if (!R.Connected || FTerminated.load()) {
            FWriteScheduled = false;
            return;  // kept until the channel is ready (and dropped with the run)
        }
        // Swapping under the lock and writing outside it means that senders do not wait for the
        // write.
        bytes.swap(FWriteBytes);
        FWriteScheduled = false;
    }
    if (bytes.isEmpty())
        return;
    // Stays -1 when no channel can be written, so that case ends in the same failure branch as a
    // short write.
    qint64 written = -1;
    if (TransportType == TTransportType::ttStdIO) {
        if (R.Process && R.Process->state() == QProcess::Running) {
            written = R.Process->write(bytes);
            // Hands the bytes to the pipe now rather than on the next turn of the loop (never blocks).
            R.Process->waitForBytesWritten(0);
        }
    } else if (R.Socket) {
        written = R.Socket->write(bytes);
        R.Socket->flush();
    }
    if (written != bytes.size()) {
        Raise(OnTransportError, QStringLiteral("Could not write to language server"));
        FTerminated.store(true);
        Kill(R);
    }
}

void TLSPExecuteServerThread::run()
{
    FExitCode.store(0);
    if (FTerminated.load())
        return;

    TRun R;
    QEventLoop loop;
    R.Loop = &loop;
    // Created on this thread, so calls posted to it run here, inside loop.exec().
    QObject context;
    FRun = &R;

    QStringList args = SplitCommandline(FCommandline);
    QString program = args.isEmpty() ? QString() : args.takeFirst();
    // A bare name is looked up on this process's own PATH; the added variables reach only the
    // child. A name that is not found stays as it is.
    if (!program.isEmpty() && !program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            program = found;
    }

    QProcess process;
    // As a client of a server that runs already, the editor only connects: nothing is started.
    const bool startsProcess = TransportType != TTransportType::ttSocketClient;
    // With a null Process, Kill treats the run as a bare connection and quits the loop itself.
    R.Process = startsProcess ? &process : nullptr;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(FDir.isEmpty() ? QDir::currentPath() : FDir);
    if (!FEnvironmentVars.isEmpty()) {
        QString block;
        BuildEnvironmentBlock(&FEnvironmentVars, true, block);
        process.setProcessEnvironment(EnvironmentFromBlock(block));
    }

    const bool stdio = TransportType == TTransportType::ttStdIO;
    if (stdio) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &context,
                         [&] { FParser.Feed(process.readAllStandardOutput()); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &context, [&] {
            const QByteArray bytes = process.readAllStandardError();
            if (bytes.isEmpty() || !OnReadErrorFromServer)
                return;
            // A chunk that is not valid UTF-8, such as one with a lone byte 0xE9, is decoded as a
            // whole in the local 8-bit encoding.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = decoder.decode(bytes);
            if (decoder.hasError())
                text = QString::fromLocal8Bit(bytes);
            OnReadErrorFromServer(this, text);
        });
    } else {
        // The protocol uses the socket here, so the child's output passes straight to this
        // process's own output channels.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    QObject::connect(&process, &QProcess::finished, &context, [&](int code, QProcess::ExitStatus status) {
        if (stdio) {
            // Drains what is left in the pipe first, so that the last messages are raised before
            // OnExit.
            const QByteArray rest = process.readAllStandardOutput();
            if (!rest.isEmpty())
                FParser.Feed(rest);
        }
        R.Finished = true;
        FProcessId.store(0);
        // Killed is tested first because a killed process also reports CrashExit. A server that
        // dies of signal 11 by itself gives exit code 255 and exit signal 11.
        FExitCode.store(quint32(R.Killed ? kKilledExitCode : status == QProcess::CrashExit ? 255 : code));
        // On a crash QProcess's exit code is the number of the signal.
        FExitSignal.store(!R.Killed && status == QProcess::CrashExit ? code : 0);
        loop.quit();
    });
    // A start can fail before loop.exec() is entered, where quit() has no effect; this flag then
    // keeps the loop from being entered.
    bool startFailed = false;
    QObject::connect(&process, &QProcess::errorOccurred, &context, [&](QProcess::ProcessError error) {
        if (error == QProcess::WriteError) {
            Raise(OnTransportError, QStringLiteral("Could not write to language server"));
        } else if (error == QProcess::FailedToStart) {
            startFailed = true;
            Raise(OnTransportError, CouldNotRunText());
            loop.quit();
        }
    });

    // The listener exists before the process, so that the server finds it at once.
    std::unique_ptr<QTcpServer> server;
    QTimer acceptTimer;
    acceptTimer.setSingleShot(true);
    acceptTimer.setTimerType(Qt::PreciseTimer);
    const QString host = Host.isEmpty() ? QStringLiteral("127.0.0.1") : Host;
    if (TransportType == TTransportType::ttSocketServer) {
        server = std::make_unique<QTcpServer>();
        R.Server = server.get();
        // Only numeric addresses parse; a name such as localhost falls back to the IPv4 loopback
        // address.
        QHostAddress address;
        if (!address.setAddress(host))
            address = QHostAddress(QHostAddress::LocalHost);
        if (!server->listen(address, Port)) {
            Raise(OnTransportError, CouldNotRunText() + QLatin1Char(' ') + server->errorString());
            // FContext is not set yet, so only FRun needs resetting. OnTransportError is the sole
            // report of this failure; OnExit is not raised.
            FRun = nullptr;
            return;
        }
    }

    {
        // From here on other threads can post to this run. Bytes queued earlier had no context to
        // schedule a Flush on, so it is done now.
        QMutexLocker lock(&FWriteLock);
        FContext = &context;
        if (!FWriteBytes.isEmpty() && !FWriteScheduled) {
            FWriteScheduled = true;
            QMetaObject::invokeMethod(&context, [this] { if (FRun) Flush(*FRun); }, Qt::QueuedConnection);
        }
    }
    // Must run before context is destroyed: once FContext is null under the lock, no other thread
    // can post to it. Unsent bytes are dropped.
    auto leave = [&] {
        QMutexLocker lock(&FWriteLock);
        FContext = nullptr;
        FRun = nullptr;
        FProcessId.store(0);
        FWriteBytes.clear();
        FWriteScheduled = false;
    };

    std::unique_ptr<QTcpSocket> socket;
    bool connectedRaised = false;
    auto raiseConnected = [&] {
        if (connectedRaised)
            return;
        connectedRaised = true;
        if (OnConnected)
            OnConnected(this);
    };
    // The socket pointer is captured by value because the parameter is gone when the signal fires;
    // the other captures refer to locals of run(), which outlive the loop.
    auto attachSocket = [&](QTcpSocket* s) {
        R.Socket = s;
        QObject::connect(s, &QTcpSocket::readyRead, &context, [&, s] { FParser.Feed(s->readAll()); });
        QObject::connect(s, &QTcpSocket::disconnected, &context, [&] {
            // The server closed the connection: the run is over. A server that is exiting gets a moment to end by
            // itself, so that its own exit code is reported; then it is ended with 254.
            R.Connected = false;
            if (FTerminated.load() || R.Finished)
                return;
            // FTerminated stays unset during the 1000 ms, so a server that exits with 0 in that
            // time is reported as 0. A run without a process also waits this long, then ends with
            // 254.
            QTimer::singleShot(kDisconnectGrace, &context, [&] {
                FTerminated.store(true);
                Kill(R);
            });
        });
    };

    // The transport is set up once the program runs (no blocking wait for the start).
    auto afterStart = [&] {
        if (stdio) {
            R.Connected = true;
            raiseConnected();
            // After the start-up notification has run its course: pushing bytes from inside it loses them.
            QMetaObject::invokeMethod(&context, [&] { Flush(R); }, Qt::QueuedConnection);
        } else if (TransportType == TTransportType::ttSocketClient) {
            socket = std::make_unique<QTcpSocket>();
            QTcpSocket* s = socket.get();
            // R.Socket is set only on connection, so a Kill while connecting just quits the loop,
            // and the cleanup after it aborts the socket.
            QObject::connect(s, &QTcpSocket::connected, &context, [&, s] {
                attachSocket(s);
                R.Connected = true;
                raiseConnected();
                Flush(R);
            });
            QObject::connect(s, &QTcpSocket::errorOccurred, &context, [&, s](QAbstractSocket::SocketError) {
                // Errors after the connection is made are left to the disconnected handler.
                if (R.Connected || FTerminated.load())
                    return;
                Raise(OnTransportError, CouldNotConnectText(host, Port, s->errorString()));
                FTerminated.store(true);
                Kill(R);
            });
            s->connectToHost(host, Port);
        }
    };
    // Connected ahead of afterStart because slots run in connection order: a ttStdIO OnConnected
    // handler can already read ProcessId().
    QObject::connect(&process, &QProcess::started, &context, [&] { FProcessId.store(process.processId()); });
    QObject::connect(&process, &QProcess::started, &context, afterStart);

    // Listening: the server may connect before the start of its process has been seen here, so the connection
    // is taken from the moment the process is started (a newConnection with no receiver yet would be lost).
    if (server) {
        QObject::connect(server.get(), &QTcpServer::newConnection, &context, [&] {
            QTcpSocket* s = server->nextPendingConnection();
            if (!s || R.Socket)
                return;
            // A pending connection is a child of the server; it is detached so that the unique_ptr
            // is its only owner.
            s->setParent(nullptr);
            socket.reset(s);
            acceptTimer.stop();
            server->close();
            attachSocket(s);
            R.Connected = true;
            raiseConnected();
            Flush(R);
        });
        QObject::connect(&acceptTimer, &QTimer::timeout, &context, [&] {
            if (R.Socket)
                return;
            FTerminated.store(true);
            Kill(R);
            raiseConnected();
        });
        // Started before the process, so the server's start-up time counts towards AcceptTimeout.
        acceptTimer.start(AcceptTimeout);
    }

    if (startsProcess)
        process.start();
    else
        QMetaObject::invokeMethod(&context, afterStart, Qt::QueuedConnection);
    // Catches a Terminate that came before FContext was set and so could post nothing; a process
    // just started is still killed.
    if (!startFailed && FTerminated.load())
        Kill(R);
    if (!startFailed)
        loop.exec();
    if (startFailed) {
        acceptTimer.stop();
        leave();
        return;
    }

    acceptTimer.stop();
    if (socket) {
        // Cutting the handlers first keeps abort() from calling back into a run that is over.
        socket->disconnect(&context);
        socket->abort();
    }
    if (server)
        server->close();
    // Comes before OnExit, so a SendToServer made from that handler only queues its bytes and
    // posts nothing to the finished run.
    leave();
    if (OnExit)
        OnExit(this, int(FExitCode.load()));
}

}  // namespace QvLsp
