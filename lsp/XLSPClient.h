// The JSON-RPC client of one language server: starts it, frames and numbers what is sent, holds output back until
// the server is initialized, drives the close sequence and keeps the per-server log. Lives on the user-interface
// thread; the transport's events reach it through queued calls.
#pragma once

#include "XLSPCapabilities.h"
#include "XLSPExecute.h"
#include "XLSPTypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace QvLsp {

enum TLspLogItem : int { liServerRPCMessages = 1, liClientRPCMessages = 2, liServerMessages = 4 };

using TLSPResponseHandler = std::function<void(const QJsonObject& Response)>;

// The kinds SendRequest and SendNotification take (lspUnknown belongs to both).
bool IsClientRequestKind(TLSPKind Kind);
bool IsClientNotificationKind(TLSPKind Kind);

class TLSPClient : public QObject {
public:
    explicit TLSPClient(QObject* Owner = nullptr);
    ~TLSPClient() override;

    // Starts a server; the caller makes sure none of this client is running.
    void RunServer(const QString& ACommandline, const QString& ADir, const QString& AEnvList = QString(),
                   const QString& AHost = QString(), quint16 APort = 0,
                   TTransportType ATransportType = TTransportType::ttStdIO);
    bool IsRunning() const { return FServerThread != nullptr; }

    int SendRequest(TLSPKind Kind, const QString& Method, const TLSPBaseParams* Params, const QString& ParamJSON,
                    TLSPResponseHandler Handler = {});
    int SendRequest(TLSPKind Kind, const TLSPBaseParams* Params) { return SendRequest(Kind, {}, Params, {}); }
    int SendRequest(TLSPKind Kind, const TLSPBaseParams* Params, TLSPResponseHandler Handler) {
        return SendRequest(Kind, {}, Params, {}, std::move(Handler));
    }
    int SendRequest(TLSPKind Kind, const QString& ParamJSON, TLSPResponseHandler Handler) {
        return SendRequest(Kind, {}, nullptr, ParamJSON, std::move(Handler));
    }
    bool SendSyncRequest(TLSPKind Kind, const TLSPBaseParams* Params, TLSPResponseHandler Handler, int Timeout,
                         const QString& ParamJson = QString());
    void SendNotification(TLSPKind Kind, const QString& Method, const TLSPBaseParams* Params, const QString& ParamJSON);
    void SendNotification(TLSPKind Kind, const TLSPBaseParams* Params) { SendNotification(Kind, {}, Params, {}); }
    void SendCancelRequest(int RequestId);
    void SendCancelWorkDoneProgress(const QString& Token);
    int SendExecuteCommandRequest(const QString& Command, const QString& ArgumentsJSON);
    void SendSetTraceNotification(const QString& TraceValue);

    void CloseServer();
    void ExitServer(bool bNoExitEvent);

    void RegisterPartialResultToken(TLSPKind Kind, const QString& Token);
    void UnRegisterPartialResultToken(const QString& Token);
    int GetKindFromPartialResultToken(const QString& LStr) const;

    double GetRunTimeInSeconds() const;
    static QString GetErrorCodeAsString(int Typ);
    static TLSPKind LSPKindFromMethod(const QString& S);
    void SaveToLogFile(const QString& Msg);

    // ---- properties ----
    QString ClientName = QStringLiteral("Quillon LSP client");
    QString ClientVersion = QStringLiteral("1.0");
    int CloseTimeout() const { return FCloseTimer.interval(); }
    int ExitTimeout() const { return FExitTimer.interval(); }
    int ResponseTimeout() const { return FResponseTimer.interval(); }
    void SetCloseTimeout(int Ms) { FCloseTimer.setInterval(Ms); }
    void SetExitTimeout(int Ms) { FExitTimer.setInterval(Ms); }
    void SetResponseTimeout(int Ms) { FResponseTimer.setInterval(Ms); }
    std::atomic<int> LogItems{0};
    QString LogFileName;
    QString Id;
    bool Initialized() const { return FInitialized.load(); }
    const TLSPInitializeResult* InitializeResult() const { return FInitializeResultObject.get(); }
    TLSPServerInfo ServerInfo() const;
    TLSPExecuteServerThread* ServerThread() const { return FServerThread; }
    bool RestartServer() const { return FRestartServer; }
    // The exit code of the last run, also when no exit event was raised for it (-1 before any run ended).
    int LastExitCode() const { return FLastExitCode; }
    // Sets the request counter (the next request gets Count + 1); for tests of the counter's wrap.
    void SetRequestCount(quint32 Count) { FRequestCount.store(Count); }
    // What is held back, already framed.
    const QByteArray& HeldBackOutput() const { return FTempOutput; }

    // ---- events (user-interface thread) ----
    std::function<void(TLSPClient*)> OnServerConnected;
    std::function<void(TLSPClient*, TLSPInitializeParams&)> OnInitialize;
    std::function<void(TLSPClient*, TLSPInitializeResult&)> OnInitialized;
    std::function<void(TLSPClient*)> OnShutdown;
    std::function<void(TLSPClient*, int ExitCode, bool RestartServer)> OnExit;
    std::function<void(TLSPClient*, int Id, int ErrorCode, const QString& ErrorMsg, bool RetriggerRequest)> OnError;
    std::function<void(TLSPClient*, int Type, const QString& Msg)> OnLogMessage;
    // Every response without a handler, after the client's own steps (the initialize and shutdown answers).
    std::function<void(TLSPClient*, const QJsonObject& Response)> OnResponse;

private:
    int NextId(TLSPKind Kind);
    QString MethodText(TLSPKind Kind, const QString& Method) const;
    void Write(const QString& Message, TLSPKind Kind, bool Request);
    void ArmResponseDeadline();
    void DisarmResponseDeadline();
    void StopTimers();
    void OnCloseTimeout();
    void OnExitTimeout();
    void OnResponseTimeout();
    void ReadFromServer(TLSPExecuteServerThread* Sender, const QString& Json);
    void ProcessServerResponse(const QJsonObject& Response);
    void EndOfRun(TLSPExecuteServerThread* Thread);
    void OpenLog();
    void CloseLog();
    void Queue(std::function<void()> Fn);

    std::atomic<quint32> FRequestCount{0};
    std::atomic<bool> FInitialized{false};
    std::atomic<bool> FDestroying{false};
    std::atomic<bool> FNoExitEvent{false};
    std::atomic<bool> FResponseArmed{false};
    bool FRestartServer = false;
    bool FNextIsSync = false;
    int FLastExitCode = -1;
    QTimer FCloseTimer, FExitTimer, FResponseTimer;
    TLSPExecuteServerThread* FServerThread = nullptr;
    std::unique_ptr<TLSPInitializeResult> FInitializeResultObject;
    QStringList FPartialTokens;
    QByteArray FTempOutput;
    QElapsedTimer FStopwatch;
    qint64 FRunTimeMs = 0;

    QMutex FHandlerLock;
    QHash<int, TLSPResponseHandler> FHandlerDict;
    std::atomic<int> FSyncRequestId{-1};
    std::mutex FSyncMutex;
    std::condition_variable FSyncCv;
    bool FSyncSignalled = false;

    QMutex FLogLock;
    std::unique_ptr<QFile> FLogFileStream;
};

}  // namespace QvLsp
