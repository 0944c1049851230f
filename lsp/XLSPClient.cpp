/*
 * Runs a language server on its own thread, sends it framed JSON-RPC requests and notifications,
 * and follows the run until its process has ended. RunServer hooks up the thread's callbacks,
 * which pass news for the owner's handlers through Queue, so those handlers run on the client's
 * thread. Outgoing messages end in Write, which holds them back until FInitialized is set, except
 * the initialize request and the initialized notification. Timers guard shutdown, exit and
 * unanswered requests, and their last resort is to terminate the server. EndOfRun then resets the
 * state of the run, so that the next RunServer starts afresh.
 */
#include "XLSPClient.h"

#include <QRegularExpression>

#include "XLSPFunctions.h"
#include "XLSPProcessIO.h"
#include "XLSPUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>
#include <QRegularExpression>

#include <chrono>

namespace QvLsp {

namespace {

// The counter gets 23 bits because NextId puts the kind in the low 8: 8388607 << 8 | 255 is
// 2147483647, the largest positive int.
constexpr quint32 kMaxCounter = (1u << 23) - 1;

bool KindIn(TLSPKind Kind, std::initializer_list<int> Set)
{
    for (int k : Set)
        if (int(Kind) == k)
            return true;
    return false;
}

}  // namespace

bool IsClientRequestKind(TLSPKind Kind)
{
    const int k = int(Kind);
    // The ranges leave out 49 and 70, and the list below does not name them either, so both are
    // refused as requests.
    if ((k >= 34 && k <= 48) || (k >= 50 && k <= 69) || (k >= 71 && k <= 74))
        return true;
    return KindIn(Kind, {0, 2, 18, 19, 21, 23, 25, 30, 76, 78, 79, 89});
}

bool IsClientNotificationKind(TLSPKind Kind)
{
    // Kind 89 is also accepted by IsClientRequestKind, so it can be sent with or without an id;
    // each other kind here is a notification only.
    return KindIn(Kind, {1, 3, 9, 14, 15, 17, 22, 24, 26, 27, 28, 29, 31, 32, 81, 82, 83, 84, 85, 88, 89});
}

TLSPClient::TLSPClient(QObject* Owner) : QObject(Owner)
{
    // Single-shot, so a timer that should go on waiting must be started again by its handler, as
    // OnResponseTimeout does.
    for (QTimer* t : {&FCloseTimer, &FExitTimer, &FResponseTimer}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    FCloseTimer.setInterval(3000);
    FExitTimer.setInterval(1000);
    FResponseTimer.setInterval(15000);
    connect(&FCloseTimer, &QTimer::timeout, this, [this] { OnCloseTimeout(); });
    connect(&FExitTimer, &QTimer::timeout, this, [this] { OnExitTimeout(); });
    connect(&FResponseTimer, &QTimer::timeout, this, [this] { OnResponseTimeout(); });
    FErrorBatchTimer.setSingleShot(true);
    FErrorBatchTimer.setInterval(kErrorBatchMs);
    connect(&FErrorBatchTimer, &QTimer::timeout, this, [this] { FlushErrorOutput(false); });
}

TLSPClient::~TLSPClient()
{
    // The order matters: FDestroying silences the thread's callbacks, FAlive turns calls already
    // queued into no-ops, and only then is the thread ended and joined. The log closes last, since
    // a callback may write to it until the join.
    FDestroying.store(true);
    FAlive->store(false);
    if (TLSPExecuteServerThread* t = FServerThread) {
        FServerThread = nullptr;
        t->disconnect(this);
        t->Terminate();
        t->wait();  // joined before its receiver goes; its queued calls to this object die with it
        delete t;
    }
    StopTimers();
    CloseLog();
}

// Runs Fn later from the event loop of the client's thread, even when called on that thread.
// Timers and the owner's handlers may be used inside Fn, but whatever Fn captures must still be
// valid by then.
void TLSPClient::Queue(std::function<void()> Fn)
{
    // The token is checked first: a call that arrives after the client began to go never touches it.
    QMetaObject::invokeMethod(
        this, [alive = FAlive, Fn = std::move(Fn)] { if (alive->load()) Fn(); }, Qt::QueuedConnection);
}

// ---- log ----

void TLSPClient::OpenLog()
{
    QMutexLocker lock(&FLogLock);
    // An earlier log is closed before its file is removed, since some platforms refuse to delete
    // an open file.
    FLogFileStream.reset();
    if (LogFileName.isEmpty())
        return;
    // If the old file cannot be removed, the run goes on without a log: the stream stays null and
    // SaveToLogFile returns at once.
    if (QFile::exists(LogFileName) && !QFile::remove(LogFileName))
        return;
    auto f = std::make_unique<QFile>(LogFileName);
    if (f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        FLogFileStream = std::move(f);
}

bool TLSPClient::LogFileOpen() const
{
    QMutexLocker lock(&FLogLock);
    return bool(FLogFileStream);
}

// Gives 1 for errors, 2 for warnings, 3 for information and 4 for the rest, including lines with
// no level that can be recognised.
int TLSPClient::ErrorOutputLevel(QStringView Line)
{
    const QStringView l = Line.trimmed();
    // A one-letter level directly before a bracket, so "W[10:20:30] slow" gives 2. Another letter
    // there falls through to the word search.
    if (l.size() >= 2 && l[1] == u'[') {
        switch (l[0].unicode()) {
        case u'E': return 1;
        case u'W': return 2;
        case u'I': return 3;
        case u'V': case u'D': return 4;
        default: break;
        }
    }
    // A logging prefix (time, logger name) comes first; the level word is one of the first few words.
    static const struct {
        const char16_t* Word;
        int Type;
    } kWords[] = {{u"CRITICAL", 1}, {u"FATAL", 1}, {u"ERROR", 1}, {u"WARNING", 2}, {u"WARN", 2}, {u"INFO", 3}, {u"DEBUG", 4}};
    // The first word may be written in any case ("warning: ..."); later ones only as logging writes them.
    int words = 0;
    // Words are counted before they are stripped of non-letters, so lone dashes use up places too.
    // In "12:30 - server - ERROR - x" the level is the fifth word and is found, giving 1; a
    // seventh word would not be looked at.
    for (QStringView w : l.left(160).split(u' ', Qt::SkipEmptyParts)) {
        if (++words > 6) break;
        while (!w.isEmpty() && !w.back().isLetter()) w.chop(1);
        while (!w.isEmpty() && !w.front().isLetter()) w = w.mid(1);
        for (const auto& k : kWords)
            if (w.compare(QStringView(k.Word), words == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) return k.Type;
    }
    return 4;
}

void TLSPClient::CloseLog()
{
    QMutexLocker lock(&FLogLock);
    FLogFileStream.reset();
}

void TLSPClient::SaveToLogFile(const QString& Msg)
{
    // The lock lets the client's thread and the server thread's callbacks write whole entries
    // without mixing them, and keeps CloseLog from dropping the stream halfway.
    QMutexLocker lock(&FLogLock);
    if (!FLogFileStream)
        return;
    const QString entry = QStringLiteral("\r\n") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss: ")) + Msg;
    FLogFileStream->write(entry.toUtf8());
    // Flushed for each entry, so the file is up to date even if the program ends abruptly.
    FLogFileStream->flush();
}

// ---- run ----

void TLSPClient::RunServer(const QString& ACommandline, const QString& ADir, const QString& AEnvList,
                           const QString& AHost, quint16 APort, TTransportType ATransportType)
{
    // The log and the callbacks must be in place before the thread starts, since the first output
    // can arrive right after that.
    OpenLog();
    auto* t = new TLSPExecuteServerThread(ACommandline, ADir);
    t->AddEnvironmentVars(AEnvList);
    t->TransportType = ATransportType;
    if (!AHost.isEmpty())
        t->Host = AHost;
    t->Port = APort;
    t->AcceptTimeout = AcceptTimeout;
    FNoExitEvent.store(false);
    t->OnReadFromServer = [this](TLSPExecuteServerThread*, const QString& Json) { ReadFromServer(Json, false); };
    {
        QMutexLocker lock(&FErrorTailLock);
        // The tail and the batch start empty, so LastErrorLines and the message panel do not show
        // an earlier run's output as this one's.
        FErrorTail.clear();
    }
    {
        QMutexLocker lock(&FErrorBatchLock);
        FErrorBatch = TErrorBatch();
        FErrorPartial.clear();
        FErrorPartialAge = 0;
    }
    t->OnReadErrorFromServer = [this](TLSPExecuteServerThread*, const QString& Text) {
        if (FDestroying.load())
            return;
        // Counted even when nothing is logged: ServerWorked takes new error output as a sign that
        // the server is alive.
        FErrorChunks.fetch_add(1);
        {
            QMutexLocker lock(&FErrorTailLock);
            FErrorTail += Text;
            constexpr qsizetype kKeep = 4096;
            // Only the newest 4096 characters stay: 4000 held plus 200 new make 4200, so the first
            // 104 are dropped.
            if (FErrorTail.size() > kKeep)
                FErrorTail.remove(0, FErrorTail.size() - kKeep);
        }
        // Servers write their own progress chatter there: it reaches the message panel (and the log file) only
        // when logged, each line with the level the server gave it, in batches.
        if (!(LogItems.load() & liServerRPCMessages) || Text.isEmpty())
            return;
        SaveToLogFile(QStringLiteral("Error read from server:") + Text);
        GatherErrorOutput(Text);
    };
    t->OnTransportError = [this](TLSPExecuteServerThread*, const QString& Text) {
        if (FDestroying.load())
            return;
        SaveToLogFile(Text);
        Queue([this, Text] { if (OnLogMessage) OnLogMessage(this, 1, Text); });
    };
    t->OnStrayOutput = [this](TLSPExecuteServerThread*, const QString& Text) {
        if (!FDestroying.load() && (LogItems.load() & liServerRPCMessages))
            SaveToLogFile(QStringLiteral("Stray output from server:") + Text);
    };
    t->OnConnected = [this](TLSPExecuteServerThread*) {
        Queue([this] { if (OnServerConnected) OnServerConnected(this); });
    };
    t->OnExit = [this](TLSPExecuteServerThread* S, int Code) {
        // Read now rather than in the queued call, which may run when the thread object is already
        // deleted; there S is only compared as a pointer.
        const int signal = S->ExitSignal();
        Queue([this, S, Code, signal] {
            // News from a thread that is no longer the current one must not stop the timers or
            // overwrite the exit code of a later run.
            if (S != FServerThread)
                return;
            FLastExitCode = Code;
            FLastExitSignal = signal;
            StopTimers();
            FlushErrorOutput(true);  // the server's last words come before the news of its end
            if (!FNoExitEvent.load() && OnExit)
                OnExit(this, Code, FRestartServer);
        });
    };
    // Queued with the client as context, so the clean-up runs on the client's thread, where timers
    // may be stopped and the thread object joined.
    connect(t, &QThread::finished, this, [this, t] { EndOfRun(t); }, Qt::QueuedConnection);
    FServerThread = t;
    // An empty table makes the next ArmResponseDeadline scan the whole process tree, as the
    // process ids of an earlier run mean nothing here.
    FServerTicks.clear();
    // Ids start over with each run; EndOfRun clears the pending ones, so an old id is not taken
    // for a new one.
    FRequestCount.store(0);
    FStopwatch.start();
    t->start();
}

void TLSPClient::EndOfRun(TLSPExecuteServerThread* Thread)
{
    // A thread that a later RunServer has replaced is only joined and freed; the fields now belong
    // to the newer run.
    if (Thread != FServerThread) {
        Thread->wait();
        Thread->deleteLater();
        return;
    }
    FServerThread = nullptr;
    FRestartServer = false;
    StopTimers();
    FlushErrorOutput(true);
    // The stopwatch is invalidated once its time is added, so GetRunTimeInSeconds does not count
    // this run twice.
    if (FStopwatch.isValid()) {
        FLastRunMs = FStopwatch.elapsed();
        FRunTimeMs += FLastRunMs;
        FStopwatch.invalidate();
    }
    FInitialized.store(false);
    {
        QMutexLocker lock(&FHandlerLock);
        FPendingIds.clear();
    }
    Id.clear();
    FInitializeResultObject.reset();
    // What was held back for this run goes with it: a restarted server starts from its own initialize.
    FTempOutput.clear();
    CloseLog();
    // The finished signal is emitted shortly before the thread has really ended, and deleting a
    // QThread that still runs is fatal, so it is joined first.
    Thread->wait();
    Thread->deleteLater();
}

namespace {

// A line of error output into a batch: the first lines of the time stay, then the last ones; what falls out
// between them is counted.
template <class TBatch>
void AddErrorLine(TBatch& Batch, QStringView Line, int Head, int Tail)
{
    const QStringView l = Line.trimmed();
    if (l.isEmpty())
        return;
    if (Batch.Head.size() < size_t(Head)) {
        Batch.Head.push_back(l.toString());
        return;
    }
    // With Head and Tail both 2, the lines a, b, c, d, e leave a and b at the head; e pushes c out
    // of the tail, leaving d and e with LeftOut at 1.
    if (Batch.Tail.size() >= size_t(Tail)) {
        Batch.Tail.pop_front();
        ++Batch.LeftOut;
    }
    Batch.Tail.push_back(l.toString());
}

}  // namespace

// Output arrives in pieces that need not end at a line break. With "ab" left over, "c\nde" yields
// the line "abc" and leaves "de" waiting in FErrorPartial.
void TLSPClient::GatherErrorOutput(const QString& Text)
{
    // Longer than this without a break, the text is taken as a line of its own.
    constexpr qsizetype kLongestLine = 65536;
    bool arm = false;
    {
        QMutexLocker lock(&FErrorBatchLock);
        QString text = FErrorPartial;
        text += Text;
        qsizetype start = 0;
        for (qsizetype nl = text.indexOf(u'\n'); nl >= 0; nl = text.indexOf(u'\n', start)) {
            AddErrorLine(FErrorBatch, QStringView(text).mid(start, nl - start), kErrorBatchHead, kErrorBatchTail);
            start = nl + 1;
        }
        FErrorPartial = text.mid(start);
        // The partial line has just changed, so its waiting time starts again and FlushErrorOutput
        // gives it another interval to be completed.
        FErrorPartialAge = 0;
        if (FErrorPartial.size() > kLongestLine) {
            AddErrorLine(FErrorBatch, FErrorPartial, kErrorBatchHead, kErrorBatchTail);
            FErrorPartial.clear();
        }
        // The exchange returns the former state, so only the first piece of a batch starts the
        // timer. Later pieces join that batch and do not push its delivery back.
        arm = !FErrorBatchArmed.exchange(true);
    }
    // A QTimer must be started on its own thread, and this may be the server's, so the start goes
    // through Queue.
    if (arm)
        Queue([this] { FErrorBatchTimer.start(); });
}

// Hands the gathered lines to OnLogMessage: the head, the number left out, then the tail. With
// Final set, an unfinished line goes out at once, as no more text is expected to complete it.
void TLSPClient::FlushErrorOutput(bool Final)
{
    TErrorBatch batch;
    bool again = false;
    {
        QMutexLocker lock(&FErrorBatchLock);
        if (!FErrorPartial.isEmpty()) {
            // A line without its break yet goes once it has waited a whole batch without growing.
            if (Final || FErrorPartialAge > 0) {
                AddErrorLine(FErrorBatch, FErrorPartial, kErrorBatchHead, kErrorBatchTail);
                FErrorPartial.clear();
                FErrorPartialAge = 0;
            } else {
                // The first flush only ages the partial line and asks for another round; if no
                // text comes before the second, the age is 1 and the line is delivered.
                ++FErrorPartialAge;
                again = true;
            }
        }
        // Taken out under the lock and delivered after it is released, so slow handlers do not
        // hold up the thread that reads the server's output.
        batch = std::move(FErrorBatch);
        FErrorBatch = TErrorBatch();
        FErrorBatchArmed.store(again);
    }
    if (again)
        FErrorBatchTimer.start();
    // Without a handler the batch is dropped, not kept for later.
    if (!OnLogMessage)
        return;
    for (const QString& l : batch.Head)
        OnLogMessage(this, ErrorOutputLevel(l), l);
    if (batch.LeftOut > 0 && OnErrorOutputLeftOut)
        OnErrorOutputLeftOut(this, batch.LeftOut);
    for (const QString& l : batch.Tail)
        OnLogMessage(this, ErrorOutputLevel(l), l);
}

// Returns at most Count non-empty lines, oldest first. The earliest may lack its beginning,
// because FErrorTail is cut by characters and not by lines.
QStringList TLSPClient::LastErrorLines(int Count) const
{
    QString text;
    {
        QMutexLocker lock(&FErrorTailLock);
        text = FErrorTail;
    }
    QStringList lines;
    for (const QString& l : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    if (lines.size() > Count)
        lines = lines.mid(lines.size() - Count);
    return lines;
}

double TLSPClient::GetRunTimeInSeconds() const
{
    // Adds the finished runs to the one in progress: 2500 ms stored and 1500 ms on the stopwatch
    // give 4.0.
    qint64 ms = FRunTimeMs;
    if (FStopwatch.isValid())
        ms += FStopwatch.elapsed();
    return double(ms) / 1000.0;
}

double TLSPClient::RunSeconds() const
{
    // The current run only, or the length of the last one when none is in progress.
    return double(FStopwatch.isValid() ? FStopwatch.elapsed() : FLastRunMs) / 1000.0;
}

TLSPServerInfo TLSPClient::ServerInfo() const
{
    return FInitializeResultObject ? FInitializeResultObject->serverInfo : TLSPServerInfo();
}

// ---- sending ----

int TLSPClient::NextId(TLSPKind Kind)
{
    // The counter holds the last number given out, so a run's first request gets 1. With kind 34
    // its id is (1 << 8) | 34 = 290, and the low byte gives the kind back.
    quint32 n = FRequestCount.fetch_add(1) + 1;
    if (n > kMaxCounter) {
        // Past 2^23 - 1 the shifted value would not stay a positive 32-bit id: start again at 1.
        quint32 expected = n;
        FRequestCount.compare_exchange_strong(expected, 1);
        n = 1;
    }
    return int((n << 8) | quint32(Kind));
}

// The result goes into the message as it stands, so a Method given for lspUnknown must already be
// valid JSON text, quotes included. For other kinds Method is ignored.
QString TLSPClient::MethodText(TLSPKind Kind, const QString& Method) const
{
    if (Kind == lspUnknown) {
        if (Method.isEmpty())
            throw XLSPException(XLSPException::EmptyMethodText());
        return Method;
    }
    return KindToMethodText(Kind);
}

void TLSPClient::Write(const QString& Message, TLSPKind Kind, bool Request)
{
    const QByteArray framed = TLSPFrameParser::Frame(Message.toUtf8());
    const bool exempt = Request ? Kind == lspInitialize : Kind == lspInitialized;
    if (!FInitialized.load() && !exempt) {
        // Held messages are kept already framed and in order. They return before the deadline is
        // armed, so a request that has not left yet cannot make the server look hung.
        FTempOutput += framed;
        return;
    }
    if (Request && FServerThread) {
        ArmResponseDeadline();
        // Handed to OnExit as a hint: true if the server ended after an ordinary request, false if
        // the last one sent was initialize or shutdown.
        FRestartServer = Kind != lspInitialize && Kind != lspShutdown && Kind != lspExit;
    }
    if (LogItems.load() & liClientRPCMessages)
        SaveToLogFile(QStringLiteral("Write to server:\r\n") + Message);
    if (FServerThread)
        FServerThread->SendToServer(framed);
}

int TLSPClient::SendRequest(TLSPKind Kind, const QString& Method, const TLSPBaseParams* Params,
                            const QString& ParamJSON, TLSPResponseHandler Handler)
{
    // Checked before anything is registered, so a refused kind leaves no pending id or handler
    // behind.
    if (!IsClientRequestKind(Kind))
        throw XLSPException(XLSPException::NotARequestText(KindName(Kind)));
    const QString method = MethodText(Kind, Method);
    QString params;
    if (Kind == lspInitialize) {
        TLSPInitializeParams init;
        init.processId = int(QCoreApplication::applicationPid());
        init.clientInfo.name = ClientName;
        init.clientInfo.version = ClientVersion;
        // The handler may change the prepared parameters before they become text. For initialize,
        // Params and ParamJSON are not used.
        if (OnInitialize)
            OnInitialize(this, init);
        params = InitializeParamsToJson(init);
    } else {
        if (auto* p = dynamic_cast<const TLSPPartialResultParams*>(Params)) {
            if (!p->partialResultToken.IsUnassigned() && !p->partialResultToken.IsNull()) {
                const QString token = p->partialResultToken.AsString();
                // Registered before the request is sent, so GetKindFromPartialResultToken already
                // knows the token when the first partial result comes.
                RegisterPartialResultToken(Kind, token);
            }
        }
        // Ready-made JSON wins over Params. If neither gives any text, the message has no "params"
        // member at all.
        if (!ParamJSON.isEmpty())
            params = ParamJSON;
        else if (Params)
            params = ParamsToJson(Kind, Params);
    }
    const int id = NextId(Kind);
    QString message = QStringLiteral("{\"jsonrpc\": \"2.0\",\"id\": ") + QString::number(id) +
                      QStringLiteral(",\"method\": ") + method;
    if (!params.isEmpty())
        message += QStringLiteral(",\"params\": ") + params;
    message += QLatin1Char('}');
    {
        QMutexLocker lock(&FHandlerLock);
        // The id and handler must be stored before Write, as the answer may be read on another
        // thread before Write returns.
        FPendingIds.insert(id);
        if (Handler)
            FHandlerDict.insert(id, std::move(Handler));
    }
    if (FNextIsSync) {
        FNextIsSync = false;
        FSyncRequestId.store(id);  // in place before the request reaches the transport
    }
    Write(message, Kind, true);
    return id;
}

// Blocks the calling thread until the answer is signalled or Timeout milliseconds pass. False
// means the time ran out; the request is not cancelled and its id stays pending.
bool TLSPClient::SendSyncRequest(TLSPKind Kind, const TLSPBaseParams* Params, TLSPResponseHandler Handler,
                                 int Timeout, const QString& ParamJson)
{
    {
        std::lock_guard<std::mutex> lock(FSyncMutex);
        // Cleared before sending, not after: an answer that comes before the wait begins still
        // sets the flag, and wait_for then returns at once.
        FSyncSignalled = false;
    }
    FNextIsSync = true;
    try {
        if (Params)
            SendRequest(Kind, {}, Params, {}, std::move(Handler));
        else
            SendRequest(Kind, {}, nullptr, ParamJson, std::move(Handler));
    } catch (...) {
        // If sending throws, the mark must go, or the next ordinary request would be taken for the
        // synchronous one.
        FNextIsSync = false;
        throw;
    }
    bool done;
    {
        std::unique_lock<std::mutex> lock(FSyncMutex);
        done = FSyncCv.wait_for(lock, std::chrono::milliseconds(std::max(0, Timeout)),
                                [this] { return FSyncSignalled; });
        FSyncSignalled = false;
    }
    // Ids from NextId are positive, so -1 matches none of them.
    FSyncRequestId.store(-1);
    return done;
}

void TLSPClient::SendNotification(TLSPKind Kind, const QString& Method, const TLSPBaseParams* Params,
                                  const QString& ParamJSON)
{
    if (!IsClientNotificationKind(Kind))
        throw XLSPException(XLSPException::NotANotificationText(KindName(Kind)));
    const QString method = MethodText(Kind, Method);
    QString params = ParamJSON;
    // As in SendRequest, ParamJSON comes first and Params is used only when it is empty.
    if (params.isEmpty() && Params)
        params = Params->AsJSON(false);
    QString message = QStringLiteral("{\"jsonrpc\": \"2.0\",\"method\": ") + method;
    if (!params.isEmpty())
        message += QStringLiteral(",\"params\": ") + params;
    message += QLatin1Char('}');
    Write(message, Kind, false);
}

void TLSPClient::SendCancelRequest(int RequestId)
{
    // RequestId is the value SendRequest returned. The id and its handler stay registered here, as
    // the protocol still expects an answer to a cancelled request.
    SendNotification(lspCancelRequest, {}, nullptr, QStringLiteral("{\"id\": %1}").arg(RequestId));
}

void TLSPClient::SendCancelWorkDoneProgress(const QString& Token)
{
    SendNotification(lspWorkDoneProgressCancel, {}, nullptr,
                     QStringLiteral("{\"token\": %1}").arg(QJsonAsText(QJsonValue(Token))));
}

int TLSPClient::SendExecuteCommandRequest(const QString& Command, const QString& ArgumentsJSON)
{
    TLSPExecuteCommandParams p;
    p.command = Command;
    p.arguments = ArgumentsJSON;
    return SendRequest(lspWorkspaceExecuteCommand, &p);
}

void TLSPClient::SendSetTraceNotification(const QString& TraceValue)
{
    SendNotification(lspSetTrace, {}, nullptr,
                     QStringLiteral("{\"value\": %1}").arg(QJsonAsText(QJsonValue(TraceValue))));
}

// ---- close and exit ----

void TLSPClient::ArmResponseDeadline()
{
    // Requests sent while the deadline is armed do not extend it; otherwise a steady stream of
    // them could hide a server that has stopped answering.
    if (FResponseArmed.exchange(true))
        return;
    FSilence.start();
    // The processes seen at the last full look (a new run: one now) are the baseline of the work done meanwhile.
    ServerWorked(FServerTicks.isEmpty());
    FResponseTimer.start();
}

// Tells whether the server did anything since the last call: wrote error output, or used processor
// time in one of its processes. Each call replaces the baseline, so two in a row compare different
// spans.
bool TLSPClient::ServerWorked(bool FullScan)
{
    const quint64 chunks = FErrorChunks.load();
    bool worked = chunks != FErrorChunksSeen;
    FErrorChunksSeen = chunks;
    const qint64 pid = FServerThread ? FServerThread->ProcessId() : 0;
    QHash<qint64, quint64> now;
    // The full scan also finds child processes started since the last look. The cheap one reads
    // only those already known, or just the server itself if it is not among them.
    if (pid > 0)
        now = FullScan ? ProcessTreeTicks(pid) : ProcessTicks(FServerTicks.contains(pid) ? FServerTicks.keys() : QList<qint64>{pid});
    // A process not seen before counts from 0: with {100: 50} before and {100: 50, 101: 3} now,
    // process 101 shows work.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value() > FServerTicks.value(it.key(), 0))
            worked = true;
    FServerTicks = std::move(now);
    return worked;
}

void TLSPClient::DisarmResponseDeadline()
{
    // The flag is cleared too, so a timeout already on its way is ignored by OnResponseTimeout and
    // the next request can arm the deadline anew.
    FResponseArmed.store(false);
    FResponseTimer.stop();
}

void TLSPClient::StopTimers()
{
    // FErrorBatchTimer is left running on purpose of delivery: gathered error lines still reach
    // the panel after the deadlines are gone.
    FCloseTimer.stop();
    FExitTimer.stop();
    DisarmResponseDeadline();
}

void TLSPClient::CloseServer(bool bNoExitEvent)
{
    if (bNoExitEvent && FServerThread)
        FNoExitEvent.store(true);
    // Started before the request, so closing moves on even if shutdown is never answered or is
    // still held back by Write: after 3 seconds OnCloseTimeout goes on to ExitServer.
    FCloseTimer.start();
    DisarmResponseDeadline();
    SendRequest(lspShutdown, {}, nullptr, {});
}

void TLSPClient::ExitServer(bool bNoExitEvent)
{
    DisarmResponseDeadline();
    FCloseTimer.stop();
    if (FServerThread) {
        if (bNoExitEvent)
            FNoExitEvent.store(true);
        SendNotification(lspExit, {}, nullptr, {});
    }
    // The server gets one second to leave by itself before OnExitTimeout terminates it. With the 3
    // seconds of CloseServer, a silent server is gone after about 4.
    FExitTimer.start();
}

void TLSPClient::OnCloseTimeout()
{
    StopTimers();
    // Passes true, so the owner's OnExit is not called for a server that had to be pushed out
    // after a shutdown without an answer.
    if (FServerThread)
        ExitServer(true);
}

void TLSPClient::OnExitTimeout()
{
    StopTimers();
    if (FServerThread)
        FServerThread->Terminate();
}

void TLSPClient::OnResponseTimeout()
{
    if (!FResponseArmed.load())
        return;  // a message arrived meanwhile
    // A server that is working on the answer (a first completion that loads a library's stubs can take longer
    // than the deadline on a loaded machine) is waited for; one that neither answers nor works is hung.
    if (ServerWorked(true) && FSilence.elapsed() < FBusyTimeout) {
        // Only the timer starts again, not FSilence, so the waits add up and even a busy server is
        // given up once FBusyTimeout is reached.
        FResponseTimer.start();
        return;
    }
    StopTimers();
    if (FServerThread)
        FServerThread->Terminate();
}

// ---- partial-result tokens ----

void TLSPClient::RegisterPartialResultToken(TLSPKind Kind, const QString& Token)
{
    // Stored as "token=kind", for example "abc=40". The same token may be stored more than once;
    // lookups take the earliest entry.
    if (!Token.isEmpty())
        FPartialTokens.append(Token + QLatin1Char('=') + QString::number(int(Kind)));
}

void TLSPClient::UnRegisterPartialResultToken(const QString& Token)
{
    for (qsizetype i = 0; i < FPartialTokens.size(); ++i) {
        const QString& line = FPartialTokens[i];
        // Compared without regard to case, as in GetKindFromPartialResultToken, and only the first
        // match is removed.
        if (line.left(line.indexOf(QLatin1Char('='))).compare(Token, Qt::CaseInsensitive) == 0) {
            FPartialTokens.removeAt(i);
            return;
        }
    }
}

int TLSPClient::GetKindFromPartialResultToken(const QString& LStr) const
{
    for (const QString& line : FPartialTokens) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.left(eq).compare(LStr, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).toInt();
    }
    // No registered token matches; -1 cannot be mistaken for a kind, since 0 is a valid one.
    return -1;
}

// ---- tables ----

QString TLSPClient::GetErrorCodeAsString(int Typ)
{
    switch (Typ) {
    case -32700: return QStringLiteral("ParseError: (-32700)");
    case -32600: return QStringLiteral("InvalidRequest: (-32600)");
    case -32601: return QStringLiteral("MethodNotFound: (-32601)");
    case -32602: return QStringLiteral("InvalidParams: (-32602)");
    case -32603: return QStringLiteral("InternalError: (-32603)");
    case -32099: return QStringLiteral("jsonrpcReservedErrorRangeStart: (-32099)");
    case -32002: return QStringLiteral("ServerNotInitialized (-32002)");
    case -32001: return QStringLiteral("UnknownErrorCode: (-32001)");
    case -32000: return QStringLiteral("jsonrpcReservedErrorRangeEnd: (-32000)");
    case -32899: return QStringLiteral("lspReservedErrorRangeStart: (-32899)");
    case -32801: return QStringLiteral("ContentModified: (-32801)");
    case -32800: return QStringLiteral("RequestCancelled: (-32800)");
    // An empty string tells the caller that the code has no name in this table.
    default: return QString();
    }
}

TLSPKind TLSPClient::LSPKindFromMethod(const QString& S)
{
    // A method that is not known comes back as lspUnknown, the kind for which MethodText demands
    // an explicit method name.
    return TLSPKind(MethodToKind(S, int(lspUnknown)));
}

}  // namespace QvLsp
