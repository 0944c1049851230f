// One running language server: its process and the bytes between it and one client, on a thread of its own.
#pragma once

#include "XLSPFraming.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

class QObject;

namespace QvLsp {

enum class TTransportType : int { ttStdIO = 0, ttSocketClient = 1, ttSocketServer = 2 };

// Started by the client; runs its own event loop until the server process has ended (or, without one, the
// connection). ttStdIO talks over the child's standard handles; ttSocketClient starts nothing and connects once to
// Host:Port, a server that runs already (the run ends with the connection, code 254); ttSocketServer listens on
// Host:Port (127.0.0.1 when Host is empty) and waits 5000 ms for the server to connect. The events are raised on
// this thread; OnExit is the last thing it does.
class TLSPExecuteServerThread : public QThread {
public:
    static constexpr int kAcceptTimeout = 5000;
    static constexpr int kKilledExitCode = 254;
    // How long a server that closed its connection may take to end by itself before it is ended.
    static constexpr int kDisconnectGrace = 1000;

    TLSPExecuteServerThread(const QString& ACommandline, const QString& ADir);
    ~TLSPExecuteServerThread() override;

    // ";" and blanks separate entries, double quotes keep blanks and ";" in one, "" inside stands for ".
    // The list is sorted and holds each entry once.
    void AddEnvironmentVars(const QString& Values);
    QStringList EnvironmentVars() const { return FEnvironmentVars; }
    const QString& Commandline() const { return FCommandline; }
    const QString& Dir() const { return FDir; }

    // Any thread: queues Bytes; what is queued before the thread writes goes out in one write.
    void SendToServer(const QByteArray& Bytes);
    // Any thread: closes the sockets and ends a running server process with code 254.
    void Terminate();
    bool IsTerminated() const { return FTerminated.load(); }
    quint32 ExitCode() const { return FExitCode.load(); }
    // The signal that ended the server process (0 when it exited by itself or was ended by Terminate).
    int ExitSignal() const { return FExitSignal.load(); }
    // Any thread: the id of the server process while it runs (0 before its start, after its end and when the
    // client only connects to a server that runs already).
    qint64 ProcessId() const { return FProcessId.load(); }

    QString Host = QStringLiteral("127.0.0.1");
    quint16 Port = 0;
    TTransportType TransportType = TTransportType::ttStdIO;
    // How long a ttSocketServer run waits for the server to connect.
    int AcceptTimeout = kAcceptTimeout;

    std::function<void(TLSPExecuteServerThread*, const QString&)> OnReadFromServer;
    std::function<void(TLSPExecuteServerThread*, const QString&)> OnReadErrorFromServer;
    std::function<void(TLSPExecuteServerThread*, int)> OnExit;
    std::function<void(TLSPExecuteServerThread*)> OnConnected;
    // Errors of the transport itself (a framing error, a server that could not be started or reached).
    std::function<void(TLSPExecuteServerThread*, const QString&)> OnTransportError;
    // Bytes of the server's output that do not belong to a message.
    std::function<void(TLSPExecuteServerThread*, const QString&)> OnStrayOutput;

    static QString CouldNotRunText() { return QStringLiteral("Could not run language server!"); }
    static QString CouldNotConnectText(const QString& Host, int Port, const QString& Why) {
        return QStringLiteral("Could not connect to language server at %1:%2: %3").arg(Host).arg(Port).arg(Why);
    }
    // The program and its arguments of a command line (double quotes group, backslash escapes a quote).
    static QStringList SplitCommandline(const QString& Commandline);

protected:
    void run() override;

private:
    struct TRun;
    void Flush(TRun& R);
    void Kill(TRun& R);
    void Raise(const std::function<void(TLSPExecuteServerThread*, const QString&)>& Event, const QString& Text);

    QString FCommandline;
    QString FDir;
    QStringList FEnvironmentVars;
    std::atomic<quint32> FExitCode{0};
    std::atomic<int> FExitSignal{0};
    std::atomic<qint64> FProcessId{0};
    std::atomic<bool> FTerminated{false};
    TLSPFrameParser FParser;

    QMutex FWriteLock;  // guards FWriteBytes, FWriteScheduled and FContext
    QByteArray FWriteBytes;
    bool FWriteScheduled = false;
    QObject* FContext = nullptr;  // lives on this thread while it runs
    TRun* FRun = nullptr;         // this thread only
};

}  // namespace QvLsp
