// The JSON-RPC client of one language server: starts it, frames and numbers what is sent, holds output back until
// the server is initialized, drives the close sequence and keeps the per-server log. Lives on the user-interface
// thread; the transport's events reach it through queued calls.
#pragma once

#include "XLSPCapabilities.h"
#include "XLSPEditResults.h"
#include "XLSPExecute.h"
#include "XLSPFunctions.h"
#include "XLSPNavResults.h"
#include "XLSPParams.h"
#include "XLSPTypes.h"
#include "XLSPWorkspaceEdit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace QvLsp {

enum TLspLogItem : int { liServerRPCMessages = 1, liClientRPCMessages = 2, liServerMessages = 4 };

using TLSPResponseHandler = std::function<void(const QJsonObject& Response)>;

class TLSPClient;
// The typed answer events: the value is the client's and is freed when the event returns; a handler may move
// out of it what it keeps.
template <class T>
using TLSPResultEvent = std::function<void(TLSPClient*, int Id, T& Value)>;
// Server requests whose handler may refuse: a non-zero code answers with an error of that code and message.
using TLSPVarErrorEvent = std::function<void(TLSPClient*, int& ErrorCode, QString& ErrorMessage)>;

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

    // The polite end: shutdown, then exit once it is answered (ended by force after the close and exit
    // timeouts). Without an exit event when bNoExitEvent is set.
    void CloseServer(bool bNoExitEvent = false);
    void ExitServer(bool bNoExitEvent);

    void RegisterPartialResultToken(TLSPKind Kind, const QString& Token);
    void UnRegisterPartialResultToken(const QString& Token);
    int GetKindFromPartialResultToken(const QString& LStr) const;

    double GetRunTimeInSeconds() const;
    // The time of the current run, or of the last one once it ended (0 before any).
    double RunSeconds() const;
    static QString GetErrorCodeAsString(int Typ);
    static TLSPKind LSPKindFromMethod(const QString& S);
    void SaveToLogFile(const QString& Msg);

    // ---- what the server supports (from its initialize answer; false and defaults outside a run) ----
    const TLSPServerCapabilities* ServerCapabilities() const;
    bool IsRequestSupported(TLSPKind Kind) const;
    int GetSyncKind() const;
    bool IncludeText(TLSPKind Kind, bool IncludeDefault) const;
    // The registration of Method (exact case), copied out; false when the server registered none.
    bool FindDynamicCapability(const QString& Method, TLSPRegistration& Registration) const;
    // One entry per method: a newer registration replaces the older (whose options go with it).
    void AddDynamicCapability(const TLSPRegistration& Registration);
    void RemoveDynamicCapability(const QString& Method);
    const std::vector<TLSPRegistration>& DynamicCapabilities() const { return FDynamicCapabilities; }

    // Runs one message text through the reader's steps and its user-interface step at once, on the calling
    // thread (the fuzz target; a running client takes its messages from the transport).
    void DispatchMessage(const QString& Json);
    // Marks an id as in flight, as sending the request does (for DispatchMessage).
    void ExpectResponse(int Id);

    // ---- properties ----
    QString ClientName = QStringLiteral("Quillon LSP client");
    QString ClientVersion = QStringLiteral("1.0");
    int CloseTimeout() const { return FCloseTimer.interval(); }
    int ExitTimeout() const { return FExitTimer.interval(); }
    int ResponseTimeout() const { return FResponseTimer.interval(); }
    void SetCloseTimeout(int Ms) { FCloseTimer.setInterval(Ms); }
    void SetExitTimeout(int Ms) { FExitTimer.setInterval(Ms); }
    void SetResponseTimeout(int Ms) { FResponseTimer.setInterval(Ms); }
    // The response deadline ends a server that is silent and idle: while its processes use the processor or it
    // writes to its error output, the silence is waited out, for at most BusyTimeout after the request.
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int Ms) { FBusyTimeout = Ms; }
    static constexpr int kDefaultBusyTimeout = 300000;
    // For servers that connect to the client: how long their connection is waited for (from the next RunServer).
    int AcceptTimeout = TLSPExecuteServerThread::kAcceptTimeout;
    // With a log file open the traffic goes there only; without one it is message-panel lines (OnLogMessage).
    // The server's error output goes to both, each line with its own level.
    std::atomic<int> LogItems{0};
    QString LogFileName;
    bool LogFileOpen() const;
    // The message type (1 error, 2 warning, 3 information, 4 log) a line of a server's error output gives
    // itself: clangd's "E[time]", "W[...]", "I[...]", "V[...]", a level word of Python's logging ("ERROR",
    // "WARNING", "INFO", "DEBUG") near its start; a line without one is a log line.
    static int ErrorOutputLevel(QStringView Line);
    QString Id;
    bool Initialized() const { return FInitialized.load(); }
    const TLSPInitializeResult* InitializeResult() const { return FInitializeResultObject.get(); }
    TLSPServerInfo ServerInfo() const;
    TLSPExecuteServerThread* ServerThread() const { return FServerThread; }
    bool RestartServer() const { return FRestartServer; }
    // The exit code of the last run, also when no exit event was raised for it (-1 before any run ended).
    int LastExitCode() const { return FLastExitCode; }
    // The signal that ended the last run (0 when the server exited by itself or was ended by the client).
    int LastExitSignal() const { return FLastExitSignal; }
    // The last lines (at most Count) the server wrote to its standard error in the current or last run, kept
    // whether or not the log is on, so that a crash can be explained.
    QStringList LastErrorLines(int Count = 5) const;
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
    // The server's error output reaches OnLogMessage in batches, at most one every kErrorBatchMs and at most
    // kErrorBatchHead + kErrorBatchTail lines each (the first and the last of the time): a server that writes
    // megabytes there must not bury the window in lines. Lines is how many between the two were left out (the
    // log file, when one is set, has them all).
    std::function<void(TLSPClient*, quint64 Lines)> OnErrorOutputLeftOut;
    static constexpr int kErrorBatchMs = 50;
    static constexpr int kErrorBatchHead = 400;
    static constexpr int kErrorBatchTail = 100;
    // A frame whose body is no JSON object (a wrong Content-Length, a cut message): dropped, and told here.
    std::function<void(TLSPClient*, const QString& ErrorText)> OnInvalidMessage;
    // Every response without a handler to a request in flight, after its typed event.
    std::function<void(TLSPClient*, const QJsonObject& Response)> OnResponse;

    // Notifications.
    std::function<void(TLSPClient*, int Type, const QString& Msg)> OnShowMessage;
    std::function<void(TLSPClient*, const QString& Json)> OnTelemetryEvent;
    std::function<void(TLSPClient*, const QString& Uri, std::uint32_t Version, std::vector<TLSPDiagnostic>& Diagnostics)>
        OnPublishDiagnostics;
    // Work-done progress (Kind lspProgress, Value a TLSPProgressParams) or a partial result of the request whose
    // token it names (Value that kind's result object, or null).
    std::function<void(TLSPClient*, TLSPKind Kind, const QString& Token, TSerializer* Value)> OnProgress;
    std::function<void(TLSPClient*, const TLSPLogTraceParams& Value)> OnLogTrace;

    // Server requests.
    std::function<void(TLSPClient*, TLSPShowMessageRequestParams& Params, QString& Action)> OnShowMessageRequest;
    std::function<void(TLSPClient*, const QString& Uri, bool External, bool TakeFocus, const TLSPPosition& StartPos,
                       const TLSPPosition& EndPos, bool& Success)>
        OnShowDocument;
    std::function<void(TLSPClient*, const QString& Token, int& ErrorCode, QString& ErrorMessage)> OnWorkDoneProgress;
    std::function<void(TLSPClient*, const std::vector<TLSPRegistration>& Values, int& ErrorCode, QString& ErrorMessage)>
        OnRegisterCapability;
    std::function<void(TLSPClient*, const std::vector<TLSPUnregistration>& Values, int& ErrorCode,
                       QString& ErrorMessage)>
        OnUnregisterCapability;
    std::function<void(TLSPClient*, std::vector<TLSPWorkspaceFolder>& Values, bool& SingleFileOpen,
                       bool& NoWorkspaceFolders, int& ErrorCode, QString& ErrorMessage)>
        OnWorkspaceFolders;
    std::function<void(TLSPClient*, const std::vector<TLSPConfigurationItem>& Items, QString& JsonResult,
                       int& ErrorCode, QString& ErrorMessage)>
        OnConfiguration;
    // Applied starts false: the handler sets it when it applied every edit. An edit nobody applied is never
    // answered as applied.
    std::function<void(TLSPClient*, TLSPApplyWorkspaceEditParams& Value, bool& Applied, int& ErrorCode,
                       QString& ErrorMessage)>
        OnWorkspaceApplyEdit;
    TLSPVarErrorEvent OnCodeLensRefresh;
    std::function<void(TLSPClient*)> OnSemanticTokensRefresh;
    std::function<void(TLSPClient*)> OnInlayHintRefresh;
    std::function<void(TLSPClient*)> OnInlineValueRefresh;
    std::function<void(TLSPClient*)> OnWorkspaceDiagnosticRefresh;

    // Answers, one event per request kind.
    TLSPResultEvent<std::vector<TLSPSymbolInformation>> OnWorkspaceSymbol;
    TLSPResultEvent<QString> OnExecuteCommand;  // the result as JSON text
    TLSPResultEvent<TLSPWorkspaceEdit> OnWorkspaceWillCreateFiles;
    TLSPResultEvent<TLSPWorkspaceEdit> OnWorkspaceWillRenameFiles;
    TLSPResultEvent<TLSPWorkspaceEdit> OnWorkspaceWillDeleteFiles;
    TLSPResultEvent<std::vector<TLSPAnnotatedTextEdit>> OnWillSaveWaitUntilTextDocument;
    TLSPResultEvent<TLSPCompletionList> OnCompletion;
    TLSPResultEvent<TLSPCompletionItem> OnCompletionItemResolve;
    TLSPResultEvent<TLSPHoverResult> OnHover;
    TLSPResultEvent<TLSPSignatureHelpResult> OnSignatureHelp;
    TLSPResultEvent<TLSPGotoResult> OnGotoDeclaration;
    TLSPResultEvent<TLSPGotoResult> OnGotoDefinition;
    TLSPResultEvent<TLSPGotoResult> OnGotoTypeDefinition;
    TLSPResultEvent<TLSPGotoResult> OnGotoImplementation;
    TLSPResultEvent<TLSPDocumentHighlightResult> OnDocumentHighlight;
    TLSPResultEvent<TLSPDocumentSymbolsResult> OnDocumentSymbols;
    TLSPResultEvent<TLSPFindReferencesResult> OnFindReferences;
    TLSPResultEvent<TLSPCodeActionResult> OnCodeAction;
    TLSPResultEvent<TLSPCodeActionResolveResult> OnCodeActionResolve;
    TLSPResultEvent<TLSPCodeLensResult> OnCodeLens;
    TLSPResultEvent<TLSPCodeLensResolveResult> OnCodeLensResolve;
    TLSPResultEvent<TLSPDocumentLinkResult> OnDocumentLink;
    TLSPResultEvent<TLSPDocumentLinkResolveResult> OnDocumentLinkResolve;
    TLSPResultEvent<TLSPColorInformationResult> OnDocumentColor;
    TLSPResultEvent<TLSPColorPresentationResult> OnColorPresentation;
    TLSPResultEvent<TLSPTextEditResult> OnDocumentFormatting;
    TLSPResultEvent<TLSPTextEditResult> OnDocumentRangeFormatting;
    TLSPResultEvent<TLSPTextEditResult> OnDocumentOnTypeFormatting;
    TLSPResultEvent<TLSPWorkspaceEdit> OnRename;
    TLSPResultEvent<TLSPPrepareRenameResult> OnPrepareRename;
    TLSPResultEvent<TLSPFoldingRangeResult> OnFoldingRange;
    TLSPResultEvent<TLSPSelectionRangeResult> OnSelectionRange;
    TLSPResultEvent<TLSPPrepareCallHierarchyResult> OnPrepareCallHierarchy;
    TLSPResultEvent<TLSPCallHierarchyIncomingCallResult> OnCallHierarchyIncomming;
    TLSPResultEvent<TLSPCallHierarchyOutgoingCallResult> OnCallHierarchyOutgoing;
    TLSPResultEvent<TLSPPrepareTypeHierarchyResult> OnPrepareTypeHierarchy;
    TLSPResultEvent<TLSPPrepareTypeHierarchyResult> OnTypeHierarchySupertypes;
    TLSPResultEvent<TLSPPrepareTypeHierarchyResult> OnTypeHierarchySubtypes;
    TLSPResultEvent<TLSPSemanticTokensResult> OnSemanticTokensFull;
    TLSPResultEvent<TLSPSemanticTokensDeltaResult> OnSemanticTokensFullDelta;
    TLSPResultEvent<TLSPSemanticTokensResult> OnSemanticTokensRange;
    TLSPResultEvent<TLSPLinkedEditingRangeResult> OnLinkedEditingRange;
    TLSPResultEvent<TLSPMonikerResult> OnMoniker;
    TLSPResultEvent<TLSPInlayHintResult> OnInlayHint;
    TLSPResultEvent<TLSPInlayHintResolveResult> OnInlayHintResolve;
    TLSPResultEvent<TLSPInlineValueResult> OnInlineValue;
    std::function<void(TLSPClient*, int Id, const QString& Kind, const QString& ResultId,
                       std::vector<TLSPDiagnostic>& Items)>
        OnDocumentDiagnostic;
    std::function<void(TLSPClient*, int Id,
                       std::vector<std::unique_ptr<TLSPWorkspaceDocumentDiagnosticReport>>& Items)>
        OnWorkspaceDiagnostic;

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
    // Takes the server's processor time and error output as they are now; true when it used or wrote any since
    // the last look.
    bool ServerWorked(bool FullScan);
    // Incoming (XLSPDispatch.cpp): the reader thread's steps, then the user-interface steps, queued or inline.
    void ReadFromServer(const QString& Json, bool Inline);
    void ProcessServerResponse(const QJsonObject& Response, const QString& Text);
    void ProcessServerRequest(const QJsonObject& Request, const QString& Text);
    void ProcessServerNotification(const QJsonObject& Message, const QString& Text);
    void ProcessProgress(const QString& Params);
    void ProcessInitializeAnswer(const QString& Result);
    void RaiseResult(TLSPKind Kind, int Id, QStringView Result);
    void WriteAnswer(const QString& Message);
    void ReportError(const QString& Text);
    void EndOfRun(TLSPExecuteServerThread* Thread);
    void OpenLog();
    void CloseLog();
    void Queue(std::function<void()> Fn);
    // The error output's batch (GatherErrorOutput on the reading thread, FlushErrorOutput on this one; Final also
    // hands over a last line without its break).
    void GatherErrorOutput(const QString& Text);
    void FlushErrorOutput(bool Final);

    std::atomic<quint32> FRequestCount{0};
    std::atomic<bool> FInitialized{false};
    std::atomic<bool> FDestroying{false};
    std::atomic<bool> FNoExitEvent{false};
    std::atomic<bool> FResponseArmed{false};
    bool FRestartServer = false;
    bool FNextIsSync = false;
    int FLastExitCode = -1;
    int FLastExitSignal = 0;
    // The end of the server's standard error in this run (under FErrorTailLock; a few KiB at most).
    mutable QMutex FErrorTailLock;
    QString FErrorTail;
    QTimer FCloseTimer, FExitTimer, FResponseTimer;
    // The response deadline's view of the server's work (user-interface thread, but FErrorChunks).
    int FBusyTimeout = kDefaultBusyTimeout;
    QElapsedTimer FSilence;
    QHash<qint64, quint64> FServerTicks;
    std::atomic<quint64> FErrorChunks{0};
    quint64 FErrorChunksSeen = 0;
    TLSPExecuteServerThread* FServerThread = nullptr;
    std::unique_ptr<TLSPInitializeResult> FInitializeResultObject;
    QStringList FPartialTokens;
    QByteArray FTempOutput;
    QElapsedTimer FStopwatch;
    qint64 FRunTimeMs = 0, FLastRunMs = 0;

    QMutex FHandlerLock;
    QHash<int, TLSPResponseHandler> FHandlerDict;
    // Ids sent in this run and not answered yet (under FHandlerLock): an answer to any other id is dropped.
    QSet<int> FPendingIds;
    std::vector<TLSPRegistration> FDynamicCapabilities;
    // Cleared when the client goes: a queued call checks it before it touches the client.
    std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
    std::atomic<int> FSyncRequestId{-1};
    std::mutex FSyncMutex;
    std::condition_variable FSyncCv;
    bool FSyncSignalled = false;

    struct TErrorBatch {
        std::vector<QString> Head;
        std::deque<QString> Tail;
        quint64 LeftOut = 0;
    };
    QMutex FErrorBatchLock;
    TErrorBatch FErrorBatch;
    // The text after the last line break, kept for the next chunk; the flushes it has waited through unchanged.
    QString FErrorPartial;
    int FErrorPartialAge = 0;
    std::atomic<bool> FErrorBatchArmed{false};
    QTimer FErrorBatchTimer;

    mutable QMutex FLogLock;
    std::unique_ptr<QFile> FLogFileStream;
};

}  // namespace QvLsp
