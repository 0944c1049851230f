// The client's incoming side against the scripted fake server and the real clangd and pylsp: response handlers
// and typed answer events, the answers to server requests byte for byte, notifications, progress and partial
// results, error answers, and what the server supports.
#include "lsp/XLSPClient.h"
#include "lsp/XLSPFunctions.h"
#include "tests/lsp/LspTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>

using namespace QvLsp;
using namespace QvLspTest;

namespace {

// The script lines match on the method name, so one document and position can serve as raw params
// for hover, definition, references and rename requests alike.
const QString kDispatchHover =
    QStringLiteral("{\"textDocument\":{\"uri\":\"file:///tmp/a.cpp\"},\"position\":{\"line\":0,\"character\":4}}");

// One client and one run of the fake server with a script; initialize is sent on connect.
struct TDispatchRun {
    // Declared before Client, so it is destroyed after it: the log file, the script and the record
    // stay in an existing directory until the client is gone.
    QTemporaryDir Dir;
    // Held by pointer so that a test can destroy the client early with reset() while the directory
    // and the counters live on.
    std::unique_ptr<TLSPClient> Client = std::make_unique<TLSPClient>();
    QString Record;
    QStringList Logs;
    int Exits = 0;
    // Stays -1 until OnExit runs. The tests then expect 0 after a regular close, 254 after a
    // failed initialize and 255 after a crash.
    int ExitCode = -1;

    // Callbacks are installed before a server is started, so no early event is missed. Three of
    // them write into this object: the OnLogMessage and OnExit lambdas capture its address, so a
    // run must stay where it was constructed.
    TDispatchRun() {
        Record = Dir.filePath("record");
        Client->LogFileName = Dir.filePath("client.log");
        Client->OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
        // The type goes in front of the text, so an entry of type 1 reads "1:handler broke" and a
        // test can check type and text with one prefix or one whole string.
        Client->OnLogMessage = [this](TLSPClient*, int T, const QString& M) { Logs << QString::number(T) + ":" + M; };
        Client->OnExit = [this](TLSPClient*, int Code, bool) { ++Exits; ExitCode = Code; };
    }
    // Writes the script file and launches the fake server on it. The record line comes first, so
    // even an empty script yields a record of what the client wrote. Truncating lets a second
    // Start on the same object replace the former script while it keeps the same client, with
    // whatever the client remembers between runs.
    void Start(const QByteArray& Script) {
        const QString path = Dir.filePath("script");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("record " + Record.toUtf8() + "\n" + Script);
        // Closing flushes the text to disk; the server started next must find the complete script.
        f.close();
        Client->RunServer(FakeServerProgram() + " " + path, QString());
    }
    // True once the answer to initialize has been taken in. Tests assert on it before sending
    // anything, because the ids and the send-after lines count from that point.
    bool Up() { return Wait([this] { return Client->Initialized(); }, 10000); }
    bool Ended() { return Wait([this] { return !Client->IsRunning(); }, 10000); }
    // Does nothing when the server has already ended. Otherwise it waits for the end, so that a
    // test reading the log file afterwards sees what was written during the close too.
    void Close() {
        if (Client->IsRunning()) {
            Client->CloseServer();
            Ended();
        }
    }
    // The answers the client wrote, by the id they answer.
    QMap<QString, QByteArray> Answers() {
        // Picks the responses out of the recorded messages. Having an id but no method marks a
        // response: requests carry both and notifications have no id. The stored value is the raw
        // text, not a reprinted document, so tests can compare spacing and member order byte for
        // byte. A second answer to the same id would replace the first.
        QMap<QString, QByteArray> m;
        for (const QByteArray& b : Recorded(Record)) {
            const QJsonObject o = QJsonDocument::fromJson(b).object();
            if (o.contains("id") && !o.contains("method"))
                m[o.value("id").isString() ? o.value("id").toString()
                                           : QString::number(o.value("id").toInteger())] = b;
        }
        return m;
    }
    // Gives an empty string when the log cannot be opened, so a contains() check on it fails
    // instead of crashing the test.
    QString LogText() {
        QFile f(Client->LogFileName);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Sends the same hover request in two ways. With a handler, the raw answer goes to that handler on
// another thread and raises neither OnHover nor OnResponse; with an empty handler, it reaches both
// events, OnHover on the main thread. The last part covers a handler that throws.
TEST(LspDispatch, HandlerOnTheReaderThreadOrTypedEventOnTheMainThread)
{
    TDispatchRun r;
    int hovers = 0, responses = 0;
    QThread* hoverThread = nullptr;
    QString contents;
    r.Client->OnHover = [&](TLSPClient*, int, TLSPHoverResult& H) {
        ++hovers;
        hoverThread = QThread::currentThread();
        contents = H.contents.value;
    };
    r.Client->OnResponse = [&](TLSPClient*, const QJsonObject&) { ++responses; };
    r.Start("reply textDocument/hover {\"contents\":\"int a\"}\n");
    ASSERT_TRUE(r.Up());
    // Drops whatever the startup exchange counted, so the later check for exactly one response
    // concerns the hover answers alone.
    responses = 0;

    // Atomic because the handler writes them on another thread while this one polls.
    std::atomic<QThread*> handlerThread{nullptr};
    std::atomic<bool> handled{false};
    r.Client->SendRequest(lspHover, kDispatchHover, [&](const QJsonObject& O) {
        // Stored before the flag: once the wait below sees handled as true, the thread pointer is
        // certain to be set.
        handlerThread = QThread::currentThread();
        handled = O.value("result").toObject().value("contents").toString() == "int a";
    });
    ASSERT_TRUE(Wait([&] { return handled.load(); }, 5000));
    // Whatever is still queued has arrived once a later answer has.
    r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler());
    ASSERT_TRUE(Wait([&] { return hovers == 1; }, 5000));
    EXPECT_NE(handlerThread.load(), QThread::currentThread());
    EXPECT_EQ(hoverThread, QThread::currentThread());
    EXPECT_EQ(contents, "int a");
    EXPECT_EQ(responses, 1);  // only the answer without a handler

    // A handler that raises is not silent, and the synchronous request it served still returns.
    QElapsedTimer clock;
    clock.start();
    // The handler throws on the thread that delivers the answer. The call must still return true,
    // which means an answer came, whatever the handler did with it.
    EXPECT_TRUE(r.Client->SendSyncRequest(lspHover, nullptr, [](const QJsonObject&) {
        throw XLSPException(QStringLiteral("handler broke"));
    }, 5000, kDispatchHover));
    // Well below the timeout of 5000, so the return was caused by the answer and not by the wait
    // running out.
    EXPECT_LT(clock.elapsed(), 4000);
    // The log event has to be waited for: this thread was blocked inside the synchronous call when
    // the handler threw.
    ASSERT_TRUE(Wait([&] { return r.Logs.filter("handler broke").size() == 1; }, 5000));
    EXPECT_TRUE(r.Logs.filter("handler broke").first().startsWith("1:"));
    EXPECT_EQ(hovers, 1);
    r.Close();
    EXPECT_TRUE(r.LogText().contains("handler broke"));
}

// Covers both outcomes of a synchronous request: true with the handler already run, and false when
// the time is up first. The scripted delay makes sure the answer is not there yet when the wait
// begins.
TEST(LspDispatch, SyncRequestsWhileTheMainThreadWaits)
{
    TDispatchRun r;
    r.Start("delay 100\nreply textDocument/hover {\"contents\":\"x\"}\n");
    ASSERT_TRUE(r.Up());
    QString seen;
    // The main thread blocks in the wait: the answer comes through the reader thread alone.
    EXPECT_TRUE(r.Client->SendSyncRequest(lspHover, nullptr, [&](const QJsonObject& O) {
        // Written on another thread, but read only after the call has returned true, by which time
        // the handler has finished.
        seen = O.value("result").toObject().value("contents").toString();
    }, 5000, kDispatchHover));
    EXPECT_EQ(seen, "x");
    QElapsedTimer clock;
    clock.start();
    // A timeout of 0 means give up at once, not wait without limit. The handler captures nothing,
    // so an answer arriving after the call has returned finds no reference to a local variable in
    // it.
    EXPECT_FALSE(r.Client->SendSyncRequest(lspHover, nullptr, [](const QJsonObject&) {}, 0, kDispatchHover));
    EXPECT_LT(clock.elapsed(), 50);
    r.Close();
}

// Compares the ids returned by SendRequest with those passed to OnHover. Equality of the two
// vectors proves that no answer was lost, doubled, reordered or paired with the wrong request.
TEST(LspDispatch, ABurstArrivesInTheOrderSent)
{
    TDispatchRun r;
    std::vector<int> order;
    r.Client->OnHover = [&](TLSPClient*, int Id, TLSPHoverResult&) { order.push_back(Id); };
    r.Start("gather textDocument/hover 200\nreply textDocument/hover {\"contents\":\"b\"}\n");
    ASSERT_TRUE(r.Up());
    std::vector<int> sent;
    for (int i = 0; i < 200; ++i)
        sent.push_back(r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler()));
    ASSERT_TRUE(Wait([&] { return order.size() == 200; }, 10000)) << order.size();
    EXPECT_EQ(order, sent);
    r.Close();
}

// Server requests sent by the fake server once the client is initialized, with what the client answers.
TEST(LspDispatch, AnswersToServerRequests)
{
    // One exchange: what the server asks and the exact text expected back. Because answers are
    // compared as text, even the space after "jsonrpc": and the order of the members are part of
    // the expectation.
    struct Row {
        const char* id;       // as the answer names it
        const char* request;  // the message after {"jsonrpc":"2.0",
        const char* answer;   // the whole answer the client writes
    };
    // The order of the rows matters, because they are sent in this order and some handlers answer
    // by turn: 104 to 107 use up the four folder turns, 108 and 109 the two configuration turns,
    // and 110 to 112 the first three edits. Row 119 sends a notification method with an id, which
    // is refused as unknown; row 120 has a number as its method, which is refused as invalid. The
    // row with a quote in its id checks that the id is escaped again in the answer.
    const Row rows[] = {
        {"101", "\"id\":101,\"method\":\"window/showMessageRequest\",\"params\":{\"type\":1,\"message\":\"m\","
                "\"actions\":[{\"title\":\"Retry\"}]}",
         "{\"jsonrpc\": \"2.0\",\"id\": 101,\"result\": {\"title\":\"Retry\"}}"},
        {"102", "\"id\":102,\"method\":\"window/showMessageRequest\",\"params\":{\"type\":1,\"message\":\"m\"}",
         "{\"jsonrpc\": \"2.0\",\"id\": 102,\"result\": null}"},
        {"103", "\"id\":103,\"method\":\"window/showDocument\",\"params\":{\"uri\":\"file:///tmp/a\"}",
         "{\"jsonrpc\": \"2.0\",\"id\": 103,\"result\": {\"success\":false}}"},
        {"104", "\"id\":104,\"method\":\"workspace/workspaceFolders\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 104,\"error\": {\"code\":-32001,\"message\":\"no folders\",\"data\":null}}"},
        {"105", "\"id\":105,\"method\":\"workspace/workspaceFolders\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 105,\"result\": []}"},
        {"106", "\"id\":106,\"method\":\"workspace/workspaceFolders\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 106,\"result\": null}"},
        {"107", "\"id\":107,\"method\":\"workspace/workspaceFolders\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 107,\"result\": [{\"uri\":\"file:///w\",\"name\":\"w\"}]}"},
        {"108", "\"id\":108,\"method\":\"workspace/configuration\",\"params\":{\"items\":[{\"section\":\"a\"}]}",
         "{\"jsonrpc\": \"2.0\",\"id\": 108,\"result\": [null]}"},
        {"109", "\"id\":109,\"method\":\"workspace/configuration\",\"params\":{\"items\":[{\"section\":\"a\"}]}",
         "{\"jsonrpc\": \"2.0\",\"id\": 109,\"result\": [{\"x\":1}]}"},
        {"110", "\"id\":110,\"method\":\"workspace/applyEdit\",\"params\":{\"edit\":{}}",
         "{\"jsonrpc\": \"2.0\",\"id\": 110,\"result\": {\"applied\":false,\"failureReason\":"
         "\"The edit was not applied\",\"failedChange\":0}}"},
        {"111", "\"id\":111,\"method\":\"workspace/applyEdit\",\"params\":{\"edit\":{}}",
         "{\"jsonrpc\": \"2.0\",\"id\": 111,\"result\": {\"applied\":false,\"failureReason\":\"locked\","
         "\"failedChange\":3}}"},
        {"112", "\"id\":112,\"method\":\"workspace/applyEdit\",\"params\":{\"edit\":{}}",
         "{\"jsonrpc\": \"2.0\",\"id\": 112,\"result\": {\"applied\":true,\"failureReason\":\"\",\"failedChange\":0}}"},
        {"113", "\"id\":113,\"method\":\"workspace/codeLens/refresh\"", "{\"jsonrpc\": \"2.0\",\"id\": 113,\"result\": null}"},
        {"114", "\"id\":114,\"method\":\"workspace/semanticTokens/refresh\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 114,\"result\": null}"},
        {"115", "\"id\":115,\"method\":\"workspace/inlayHint/refresh\"", "{\"jsonrpc\": \"2.0\",\"id\": 115,\"result\": null}"},
        {"116", "\"id\":116,\"method\":\"workspace/inlineValue/refresh\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 116,\"result\": null}"},
        {"117", "\"id\":117,\"method\":\"workspace/diagnostic/refresh\"", "{\"jsonrpc\": \"2.0\",\"id\": 117,\"result\": null}"},
        {"118", "\"id\":118,\"method\":\"workspace/unknownThing\"",
         "{\"jsonrpc\": \"2.0\",\"id\": 118,\"error\": {\"code\":-32601,\"message\":\"Unknown method\",\"data\":null}}"},
        {"119", "\"id\":119,\"method\":\"window/logMessage\",\"params\":{\"type\":3,\"message\":\"x\"}",
         "{\"jsonrpc\": \"2.0\",\"id\": 119,\"error\": {\"code\":-32601,\"message\":\"Unknown method\",\"data\":null}}"},
        {"120", "\"id\":120,\"method\":7", "{\"jsonrpc\": \"2.0\",\"id\": 120,\"error\": {\"code\":-32600,\"message\":"
                                          "\"Invalid method\",\"data\":null}}"},
        {"a\"b", "\"id\":\"a\\\"b\",\"method\":\"workspace/codeLens/refresh\"",
         "{\"jsonrpc\": \"2.0\",\"id\": \"a\\\"b\",\"result\": null}"},
        {"122", "\"id\":122,\"method\":\"window/workDoneProgress/create\",\"params\":{\"token\":\"t\"}",
         "{\"jsonrpc\": \"2.0\",\"id\": 122,\"result\": null}"},
    };
    TDispatchRun r;
    // The handlers answer the workspace-folder and configuration rows in turn, and apply-edit as the rows say.
    std::deque<int> folderTurns{1, 2, 3, 4}, configTurns{1, 2};
    // Row 101 offers "Retry", so that title is chosen and returned as the result. Row 102 offers
    // no actions, Action stays empty and the answer is null.
    r.Client->OnShowMessageRequest = [](TLSPClient*, TLSPShowMessageRequestParams& P, QString& Action) {
        if (!P.actions.empty())
            Action = P.actions.front().title;
    };
    r.Client->OnWorkspaceFolders = [&](TLSPClient*, std::vector<TLSPWorkspaceFolder>& V, bool& Single, bool& None,
                                       int& Code, QString& Msg) {
        // Takes the next turn from the queue. front() on an empty deque is undefined, so each
        // further workspaceFolders row needs a further turn in folderTurns.
        const int turn = folderTurns.front();
        folderTurns.pop_front();
        // A nonzero code turns the answer into an error response carrying this message, as row 104
        // expects.
        if (turn == 1) { Code = -32001; Msg = "no folders"; }
        // None and Single lead to different answers: None gives an empty array (row 105), Single
        // gives null (row 106). In LSP null says that only a single file is open, while an empty
        // array says that a workspace is open without folders.
        if (turn == 2) None = true;
        if (turn == 3) Single = true;
        if (turn == 4) V.push_back({"file:///w", "w"});
    };
    r.Client->OnConfiguration = [&](TLSPClient*, const std::vector<TLSPConfigurationItem>& Items, QString& Json, int&,
                                    QString&) {
        // Both configuration rows ask for one item. If Json is left empty, as in the first turn,
        // the client answers with a null in that item's place: [null].
        EXPECT_EQ(Items.size(), 1u);
        // The second turn supplies the whole result array as text, and the client passes it on as
        // it stands (row 109).
        if (configTurns.front() == 2)
            Json = "[{\"x\":1}]";
        configTurns.pop_front();
    };
    int edits = 0;
    int tokens = 0;
    // Token == "t" adds 1 or 0, so the total of 1 checked at the end means that the event came
    // once for that token, with row 122.
    r.Client->OnWorkDoneProgress = [&](TLSPClient*, const QString& Token, int&, QString&) { tokens += Token == "t"; };
    // The apply-edit rows: nothing applied, an error code (applied or not), every edit applied.
    r.Client->OnWorkspaceApplyEdit = [&](TLSPClient*, TLSPApplyWorkspaceEditParams&, bool& Applied, int& Code,
                                         QString& Msg) {
        ++edits;
        // Applied and an error code are set together on purpose: the code wins. Row 111 expects
        // applied false, "locked" as the reason and 3 as failedChange. The first edit sets nothing
        // and gets the default reason of row 110.
        if (edits == 2) { Applied = true; Code = 3; Msg = "locked"; }
        if (edits == 3) Applied = true;
    };
    QByteArray script;
    // Each row lacks the opening brace and the version member, which are added here along with the
    // closing brace. The first literal is wrapped in QByteArray because two char pointers cannot
    // be added.
    for (const Row& row : rows)
        script += QByteArray("send-after initialized {\"jsonrpc\":\"2.0\",") + row.request + "}\n";
    r.Start(script);
    ASSERT_TRUE(r.Up());
    // Counts distinct ids, so two rows with the same id would keep the size too small and let this
    // wait run out.
    ASSERT_TRUE(Wait([&] { return r.Answers().size() >= int(std::size(rows)); }, 5000)) << r.Answers().size();
    const auto answers = r.Answers();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // An id without an answer yields an empty value, which shows up as a plain mismatch under
        // the row id given by the trace.
        EXPECT_EQ(answers.value(QString::fromUtf8(row.id)).toStdString(), row.answer);
    }
    EXPECT_EQ(tokens, 1);
    r.Close();
}

// An applyEdit request without params gets no answer but leaves a log entry, and later requests
// are still served. With no OnWorkspaceApplyEdit handler installed, a well-formed request is
// answered as not applied.
TEST(LspDispatch, ParamsMissingFromARequestThatNeedsThem)
{
    TDispatchRun r;
    r.Start("send-after initialized {\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"workspace/applyEdit\"}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"workspace/applyEdit\",\"params\":{\"edit\":{}}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"workspace/codeLens/refresh\"}\n");
    ASSERT_TRUE(r.Up());
    // Id 8 is last in the script. Once it is answered, the requests before it have been dealt
    // with, so the absence of an answer to 7 means something.
    ASSERT_TRUE(Wait([&] { return r.Answers().contains("8"); }, 5000));
    EXPECT_FALSE(r.Answers().contains("7"));
    // No one to apply it: never answered as applied.
    EXPECT_EQ(r.Answers().value("9").toStdString(), "{\"jsonrpc\": \"2.0\",\"id\": 9,\"result\": {\"applied\":false,"
                                      "\"failureReason\":\"The client applies no workspace edits\",\"failedChange\":0}}");
    EXPECT_EQ(r.Logs.filter("ProcessServerRequest").size(), 1);
    r.Close();
}

// An error answer reaches OnError with the id that SendRequest returned. The retrigger flag needs
// both the code -32802 and retriggerRequest in the data: the first answer has both, the second
// lacks the data and the third has another code.
TEST(LspDispatch, ErrorAnswers)
{
    TDispatchRun r;
    struct Err { int id, code; QString msg; bool retrigger; };
    std::vector<Err> errors;
    r.Client->OnError = [&](TLSPClient*, int Id, int Code, const QString& Msg, bool Retrigger) {
        errors.push_back({Id, Code, Msg, Retrigger});
    };
    r.Start("answer textDocument/hover \"error\":{\"code\":-32802,\"message\":\"stale\",\"data\":{\"retriggerRequest\":true}}\n"
            "answer textDocument/definition \"error\":{\"code\":-32802,\"message\":\"stale\"}\n"
            "answer textDocument/references \"error\":{\"code\":-32801,\"message\":\"m\",\"data\":{\"retriggerRequest\":true}}\n");
    ASSERT_TRUE(r.Up());
    const int h = r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler());
    const int d = r.Client->SendRequest(lspGotoDefinition, kDispatchHover, TLSPResponseHandler());
    const int f = r.Client->SendRequest(lspReferences, kDispatchHover, TLSPResponseHandler());
    ASSERT_TRUE(Wait([&] { return errors.size() == 3; }, 5000));
    EXPECT_EQ(errors[0].id, h);
    EXPECT_EQ(errors[0].code, -32802);
    EXPECT_EQ(errors[0].msg, "stale");
    EXPECT_TRUE(errors[0].retrigger);
    EXPECT_EQ(errors[1].id, d);
    EXPECT_FALSE(errors[1].retrigger);
    EXPECT_EQ(errors[2].id, f);
    EXPECT_FALSE(errors[2].retrigger);  // the flag counts only with -32802
    // Errors to ordinary requests leave the connection up, in contrast to an error to initialize.
    EXPECT_TRUE(r.Client->IsRunning());
    r.Close();

    // An error to initialize ends the server.
    TDispatchRun i;
    int initErrors = 0;
    // Ids hold a running number above the low eight bits and the request kind in them. 256 is (1
    // << 8) | 0: the first request of the run, with kind 0, here initialize. The comparison is
    // worked out before +=, so it adds 0 or 1.
    i.Client->OnError = [&](TLSPClient*, int Id, int Code, const QString&, bool) { initErrors += Id == 256 && Code == -32603; };
    i.Start("error initialize -32603 cannot start\n");
    // Waits for the end and not for Up(), since this client does not become initialized.
    ASSERT_TRUE(i.Ended());
    EXPECT_EQ(initErrors, 1);
    EXPECT_EQ(i.ExitCode, 254);
    EXPECT_FALSE(i.Client->Initialized());
}

// OnShutdown reports a shutdown request that the application sent itself. The one sent as part of
// CloseServer stays silent, which is shown by two clients sharing one counter.
TEST(LspDispatch, ShutdownAnswers)
{
    TDispatchRun r;
    int shutdowns = 0;
    r.Client->OnShutdown = [&](TLSPClient*) { ++shutdowns; };
    r.Start("ignore-exit\n");
    ASSERT_TRUE(r.Up());
    r.Client->SendRequest(lspShutdown, nullptr);  // not the client's own close: the application hears of it
    ASSERT_TRUE(Wait([&] { return shutdowns == 1; }, 5000));
    r.Client->OnShutdown = [&](TLSPClient*) { ++shutdowns; };
    TDispatchRun c;
    c.Client->OnShutdown = [&](TLSPClient*) { ++shutdowns; };
    c.Start("");
    ASSERT_TRUE(c.Up());
    c.Client->CloseServer();
    ASSERT_TRUE(c.Ended());
    EXPECT_EQ(c.ExitCode, 0);
    // Still 1 after the second client has closed: its handler was installed but not called.
    EXPECT_EQ(shutdowns, 1);
    // Set before ExitServer so that the shorter limit applies to this exit; the script tells this
    // server to ignore the exit.
    r.Client->SetExitTimeout(200);
    r.Client->ExitServer(true);
    ASSERT_TRUE(r.Ended());
}

// Sends faulty or unrequested messages and checks that each is reported or dropped while the
// client keeps running and still handles the answers that belong to it.
TEST(LspDispatch, MalformedAndUnexpectedMessages)
{
    TDispatchRun r;
    r.Client->LogItems = liServerRPCMessages;
    int hovers = 0, renames = 0;
    r.Client->OnHover = [&](TLSPClient*, int, TLSPHoverResult&) { ++hovers; };
    r.Client->OnRename = [&](TLSPClient*, int, TLSPWorkspaceEdit&) { ++renames; };
    QStringList invalid;  // told on the main thread: the array and the text that is no JSON
    r.Client->OnInvalidMessage = [&](TLSPClient*, const QString& Error) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        invalid << Error;
    };
    // The first request after initialize has the id (2 << 8) | 57: its answer comes twice.
    r.Start("send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"window/showMessage\"}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":346,\"result\":null}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":\"x\",\"result\":null}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":5412,\"result\":{\"contents\":\"u\"}}\n"
            "send-after initialized [1,2]\n"
            "send-after initialized {not json\n"
            "reply textDocument/rename {\"changes\":{}}\n"
            "send-after textDocument/rename {\"jsonrpc\":\"2.0\",\"id\":569,\"result\":{\"changes\":{}}}\n");
    ASSERT_TRUE(r.Up());
    // Must be the first request after initialize. Its id is (2 << 8) | 57 = 569, and the script
    // repeats an answer under that literal number; a request sent earlier would shift the running
    // number and break the match.
    const int id = r.Client->SendRequest(lspRename, kDispatchHover, TLSPResponseHandler());
    EXPECT_EQ(id, 569);
    r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler());  // after both rename answers
    ASSERT_TRUE(Wait([&] { return hovers == 1; }, 5000));
    // The first answer takes id 569 out of the requests in flight, so the repeated one finds
    // nothing to match and raises no second event.
    EXPECT_EQ(renames, 1);
    // An assertion and not an expectation, because the next two lines index into the list.
    ASSERT_EQ(invalid.size(), 2) << invalid.join('|').toStdString();
    EXPECT_TRUE(invalid[0].isEmpty());    // [1,2]: JSON, but no object
    EXPECT_FALSE(invalid[1].isEmpty());   // the parser's error text
    EXPECT_EQ(r.Logs.filter("1:All notification should have params").size(), 1);
    // 346 is (1 << 8) | 90, and kind 90 is rejected. By contrast 5412 is (21 << 8) | 36: its kind
    // passes, so it is dropped further on, as an id that is not in flight.
    EXPECT_EQ(r.Logs.filter("1:Invalid response id").size(), 2);  // kind 90, and a string id
    EXPECT_TRUE(r.Client->IsRunning());
    r.Close();
    // Read after Close(), when the run's messages have been written to the file.
    const QString log = r.LogText();
    EXPECT_TRUE(log.contains("Answer to id 5412, which is not in flight, dropped"));
    EXPECT_TRUE(log.contains("Answer to id 569, which is not in flight, dropped"));
    EXPECT_TRUE(log.contains("no JSON"));
}

// Answers received before a crash still reach the application. The 20 hover answers arrive
// although the server dies on the definition request, which itself gets no answer.
TEST(LspDispatch, ACrashInTheMiddleOfABurst)
{
    TDispatchRun r;
    int hovers = 0, definitions = 0;
    r.Client->OnHover = [&](TLSPClient*, int, TLSPHoverResult&) { ++hovers; };
    r.Client->OnGotoDefinition = [&](TLSPClient*, int, TLSPGotoResult&) { ++definitions; };
    r.Start("gather textDocument/hover 30\ncrash textDocument/definition\n");
    ASSERT_TRUE(r.Up());
    for (int i = 0; i < 20; ++i)
        r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler());
    r.Client->SendRequest(lspGotoDefinition, kDispatchHover, TLSPResponseHandler());
    ASSERT_TRUE(r.Ended());
    EXPECT_EQ(r.Exits, 1);
    EXPECT_EQ(r.ExitCode, 255);
    // Checked straight after Ended() without another wait, so the queued answers have to be
    // delivered before the client reports that it is no longer running.
    EXPECT_EQ(hovers, 20);
    EXPECT_EQ(definitions, 0);
}

// Follows notifications from the server to their events. Every event appends a line to one list,
// so the final comparison checks content and order together and would also reveal an event too
// many. The unknown method and the progress message with an empty token must leave no line.
TEST(LspDispatch, NotificationsAndProgress)
{
    TDispatchRun r;
    r.Client->LogItems = liServerMessages;
    QStringList seen;
    r.Client->OnShowMessage = [&](TLSPClient*, int T, const QString& M) { seen << QString("show %1 %2").arg(T).arg(M); };
    r.Client->OnTelemetryEvent = [&](TLSPClient*, const QString& J) { seen << "telemetry " + J; };
    r.Client->OnPublishDiagnostics = [&](TLSPClient*, const QString& Uri, std::uint32_t V, std::vector<TLSPDiagnostic>& D) {
        seen << QString("diag %1 %2 %3 %4").arg(Uri).arg(V).arg(D.size()).arg(D.empty() ? "" : D[0].message);
    };
    r.Client->OnLogTrace = [&](TLSPClient*, const TLSPLogTraceParams& P) { seen << "trace " + P.message; };
    // One event serves two purposes. The kind is lspProgress for work-done progress; for partial
    // results it is the kind of request that the token was registered for, and that decides the
    // type behind V.
    r.Client->OnProgress = [&](TLSPClient*, TLSPKind K, const QString& Token, TSerializer* V) {
        if (K == lspProgress) {
            // dynamic_cast gives null for any other type, which then shows as "?" in the list
            // instead of crashing.
            auto* p = dynamic_cast<TLSPProgressParams*>(V);
            seen << QString("work %1 %2 %3").arg(Token, p ? p->value.kind : "?", p ? p->value.title : "?");
        } else {
            auto* g = dynamic_cast<TLSPGotoResult*>(V);
            // -1 stands for a value of the wrong type, so it cannot be mistaken for the 0 of an
            // empty but valid partial result.
            seen << QString("partial %1 %2 %3").arg(KindName(K), Token).arg(g ? int(g->locations.size()) : -1);
        }
    };
    const QByteArray loc = "{\"uri\":\"file:///a.cpp\",\"range\":{\"start\":{\"line\":1,\"character\":0},"
                           "\"end\":{\"line\":1,\"character\":3}}}";
    r.Start("send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"window/showMessage\",\"params\":{\"type\":2,\"message\":\"hi\"}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"window/logMessage\",\"params\":{\"type\":3,\"message\":\"logged\"}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"telemetry/event\",\"params\":{\"a\":1}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"$/logTrace\",\"params\":{\"message\":\"tr\"}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":"
            "{\"uri\":\"file:///a.cpp\",\"version\":3,\"diagnostics\":[{\"range\":{\"start\":{\"line\":0,\"character\":0},"
            "\"end\":{\"line\":0,\"character\":1}},\"severity\":1,\"message\":\"bad\"}]}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"some/other\",\"params\":{}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"w\","
            "\"value\":{\"kind\":\"begin\",\"title\":\"Indexing\"}}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"\",\"value\":{}}}\n"
            "reply textDocument/definition null\n"
            "send-after textDocument/definition {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"t1\",\"value\":[" + loc + "]}}\n"
            "send-after textDocument/definition {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"t1\",\"value\":[" + loc + "," + loc + "]}}\n"
            "send-after textDocument/definition {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"t1\",\"value\":[]}}\n"
            "send-after textDocument/definition {\"jsonrpc\":\"2.0\",\"method\":\"$/progress\",\"params\":{\"token\":\"t1\",\"value\":{\"kind\":\"end\"}}}\n");
    ASSERT_TRUE(r.Up());
    // Five lines are due by now: message, telemetry, trace, diagnostics and the begin of "w". The
    // logMessage text goes to Logs instead.
    ASSERT_TRUE(Wait([&] { return seen.size() >= 5; }, 5000)) << (seen + r.Logs).join('|').toStdString();
    // Registered before the request is sent, because the token's kind tells the client how to read
    // the partial values: without it "t1" would not be tied to a definition request.
    r.Client->RegisterPartialResultToken(lspGotoDefinition, "t1");
    r.Client->SendRequest(lspGotoDefinition, kDispatchHover, TLSPResponseHandler());
    ASSERT_TRUE(Wait([&] { return seen.size() >= 9; }, 5000)) << seen.join('|').toStdString();
    // The partial arrays hold 1, 2 and 0 locations and arrive separately, not added up. The final
    // value is an object with a kind, so it comes as work-done progress although its token was
    // registered for partial results; its title is empty, hence the trailing space.
    EXPECT_EQ(seen, QStringList({"show 2 hi", "telemetry {\"a\":1}", "trace tr", "diag file:///a.cpp 3 1 bad",
                                 "work w begin Indexing", "partial lspGotoDefinition t1 1",
                                 "partial lspGotoDefinition t1 2", "partial lspGotoDefinition t1 0",
                                 "work t1 end "}))
        << seen.join('|').toStdString();
    EXPECT_TRUE(r.Logs.contains("3:logged"));
    // -1 means that the token is no longer registered, so its name does not stay tied to the
    // finished request.
    EXPECT_EQ(r.Client->GetKindFromPartialResultToken("t1"), -1);
    r.Close();
    const QString log = r.LogText();
    // In the log file the type is spelled out, so type 3 appears as "Info: ", and lines end with a
    // carriage return and a line feed.
    EXPECT_TRUE(log.contains("Info: logged\r\n"));
    EXPECT_TRUE(log.contains("Logtrace: tr\r\n"));
}

// Destroys a client while answers wait for the main thread. None of them may run afterwards, since
// they would work on a freed object.
TEST(LspDispatch, FreeingTheClientWithAnswersQueued)
{
    TDispatchRun r;
    int hovers = 0;
    r.Client->OnHover = [&](TLSPClient*, int, TLSPHoverResult&) { ++hovers; };
    r.Client->LogItems = liServerRPCMessages;
    r.Start("gather textDocument/hover 200\nreply textDocument/hover {\"contents\":\"q\"}\n");
    ASSERT_TRUE(r.Up());
    for (int i = 0; i < 200; ++i)
        r.Client->SendRequest(lspHover, kDispatchHover, TLSPResponseHandler());
    // The reader queues them all meanwhile; none has run.
    QThread::msleep(600);
    // The sleep before this blocks the main thread without running its events, which a Wait()
    // would have done. From here on Client is null, so Up(), Close() and the other helpers that go
    // through it must not be called.
    r.Client.reset();
    // Gives events left over from the freed client their chance to run; the count must remain 0.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(hovers, 0);
}

// ---- what the server supports ----

QString GoldenCaps(const char* Name)
{
    // The text becomes part of a single "reply initialize" script line, so the line break at the
    // end of the file is trimmed off.
    return QString::fromUtf8(ReadTestFile(QvTestSourceDir() + "/tests/lsp/golden/" + QString::fromLatin1(Name)))
        .trimmed();
}

// Feeds three initialize answers to the client and checks what it derives from them. The third has
// the short form of textDocumentSync, a bare number instead of an options object: it turns on
// open, close and change, but not save.
TEST(LspDispatch, RequestSupportFromTheInitializeAnswer)
{
    // Expected support for one kind of message, with a column for each of the three answers tried
    // below.
    struct Row {
        TLSPKind kind;
        bool clangd, pylsp, sync2;
    };
    const Row rows[] = {
        {lspDidOpenTextDocument, true, true, true},
        {lspDidCloseTextDocument, true, true, true},
        {lspDidChangeTextDocument, true, true, true},
        {lspDidSaveTextDocument, true, true, false},
        {lspHover, true, true, false},
        {lspCompletion, true, true, false},
        {lspCompletionItemResolve, false, true, false},
        {lspCodeLens, false, true, false},
        {lspCodeLensResolve, false, false, false},
        {lspDocumentFormatting, true, true, false},
        {lspColorPresentation, false, false, false},
        {lspWorkspaceDidCreateFiles, false, false, false},
        {lspWorkspaceDidRenameFiles, false, false, false},
        {lspWorkspaceDidDeleteFiles, false, false, false},
    };
    // A client without a server supports nothing and reports sync kind 0 and null capabilities,
    // while IncludeText hands back the true passed to it.
    TLSPClient idle;
    for (const Row& row : rows)
        EXPECT_FALSE(idle.IsRequestSupported(row.kind));
    EXPECT_EQ(idle.GetSyncKind(), 0);
    EXPECT_TRUE(idle.IncludeText(lspDidSaveTextDocument, true));
    EXPECT_EQ(idle.ServerCapabilities(), nullptr);

    const QString answers[] = {GoldenCaps("initialize-answer-clangd.json"), GoldenCaps("initialize-answer-pylsp.json"),
                               QStringLiteral("{\"capabilities\":{\"textDocumentSync\":2}}")};
    // The index picks the answer and the matching column: 0 is clangd, 1 is pylsp, 2 is the bare
    // number.
    for (int a = 0; a < 3; ++a) {
        TDispatchRun r;
        // Replaces the fake server's own initialize answer. The text has to be on one line,
        // because a line break would end the script command.
        r.Start("reply initialize " + answers[a].toUtf8() + "\n");
        ASSERT_TRUE(r.Up());
        for (const Row& row : rows) {
            SCOPED_TRACE(QString("%1 %2").arg(a).arg(KindName(row.kind)).toStdString());
            EXPECT_EQ(r.Client->IsRequestSupported(row.kind), a == 0 ? row.clangd : a == 1 ? row.pylsp : row.sync2);
        }
        // All three answers amount to 2, which is incremental sync in LSP, whether it is given as
        // a number or inside an object.
        EXPECT_EQ(r.Client->GetSyncKind(), 2);
        EXPECT_EQ(r.Client->IncludeText(lspDidSaveTextDocument, true), a == 1);  // pylsp asks for the text
        EXPECT_TRUE(r.Client->IncludeText(lspDidOpenTextDocument, true));
        r.Close();
        EXPECT_FALSE(r.Client->IsRequestSupported(lspHover));  // gone with the run
        EXPECT_EQ(r.Client->GetSyncKind(), 0);
    }
}

// Tracks the registrations through three server requests: first a and b, then a2 for the same
// method as a, then b is removed and an unknown z ignored. That leaves a2 alone, and it must
// outlast the run.
TEST(LspDispatch, RegistrationsAddedRemovedAndKeptAcrossRuns)
{
    TDispatchRun r;
    // The key "unregisterations" in the third request is the spelling that LSP itself uses; the
    // corrected word would not be the protocol's field.
    r.Start("send-after initialized {\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"client/registerCapability\",\"params\":"
            "{\"registrations\":[{\"id\":\"a\",\"method\":\"workspace/didChangeWatchedFiles\",\"registerOptions\":"
            "{\"watchers\":[{\"globPattern\":\"**/*.c\"}]}},{\"id\":\"b\",\"method\":\"textDocument/hover\"}]}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"client/registerCapability\",\"params\":"
            "{\"registrations\":[{\"id\":\"a2\",\"method\":\"workspace/didChangeWatchedFiles\"}]}}\n"
            "send-after initialized {\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"client/unregisterCapability\",\"params\":"
            "{\"unregisterations\":[{\"id\":\"b\",\"method\":\"textDocument/hover\"},{\"id\":\"z\",\"method\":\"x/y\"}]}}\n");
    ASSERT_TRUE(r.Up());
    ASSERT_TRUE(Wait([&] { return r.Answers().contains("3"); }, 5000));
    EXPECT_EQ(r.Answers().value("1").toStdString(), "{\"jsonrpc\": \"2.0\",\"id\": 1,\"result\": null}");
    TLSPRegistration reg;
    ASSERT_TRUE(r.Client->FindDynamicCapability("workspace/didChangeWatchedFiles", reg));
    EXPECT_EQ(reg.id, "a2");  // the newer of one method
    // One entry, so a2 has replaced a and does not merely come before it in a search.
    EXPECT_EQ(r.Client->DynamicCapabilities().size(), 1u);
    EXPECT_FALSE(r.Client->FindDynamicCapability("textDocument/hover", reg));
    // Method names are matched with regard to case, as LSP defines them.
    EXPECT_FALSE(r.Client->FindDynamicCapability("Workspace/DidChangeWatchedFiles", reg));
    // Registered at run time only: not counted as supported.
    EXPECT_FALSE(r.Client->IsRequestSupported(lspDidChangeWatchedFiles));
    r.Close();
    EXPECT_TRUE(r.Client->FindDynamicCapability("workspace/didChangeWatchedFiles", reg));
    // This script registers nothing, so what is found afterwards can only come from the first run.
    r.Start("");
    ASSERT_TRUE(r.Up());
    EXPECT_TRUE(r.Client->FindDynamicCapability("workspace/didChangeWatchedFiles", reg));
    r.Close();
}

// ---- real servers ----

struct TRealRun {
    // Serves as the workspace root of the server and, being declared first, is removed only after
    // the client has been destroyed.
    QTemporaryDir Dir;
    TLSPClient Client;
    // Set by OnInitialized. Unlike the function of that name in the scripted run it is a plain
    // flag, so tests have to poll it themselves.
    bool Up = false;
    int Exits = 0;
    // Installs the callbacks and starts the server at once. Files are therefore written after
    // construction, but must be in place before the document that needs them is opened.
    TRealRun(const QString& Program, const QStringList& Args, const QString& RootName) {
        Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
        // Called while the initialize request is being prepared, so the root and the capabilities
        // set here go out with it.
        Client.OnInitialize = [this, RootName](TLSPClient*, TLSPInitializeParams& P) {
            P.rootUri = PathToFileUri(Dir.path());
            P.capabilities->AddSynchronizationSupport(true, false, false, false);
            P.capabilities->AddHoverSupport(false, true, true);
            P.capabilities->AddPublishDiagnosticsSupport(false, false, false, false, nullptr);
            (void)RootName;
        };
        Client.OnInitialized = [this](TLSPClient*, TLSPInitializeResult&) { Up = true; };
        Client.OnExit = [this](TLSPClient*, int, bool) { ++Exits; };
        QString cmd = Program;
        for (const QString& a : Args)
            cmd += " " + a;
        Client.RunServer(cmd, Dir.path());
    }
    // The file is closed, and so flushed, when the local QFile goes out of scope.
    void Write(const QString& Name, const QByteArray& Text) {
        QFile f(Dir.filePath(Name));
        f.open(QIODevice::WriteOnly);
        f.write(Text);
    }
    // Sends the text along with the notification. From then on an LSP server works from this text
    // and not from the file on disk, so tests pass the same source to both.
    void Open(const QString& Name, const QString& Language, const QString& Text) {
        TLSPDidOpenTextDocumentParams p;
        p.textDocument.uri = PathToFileUri(Dir.filePath(Name));
        p.textDocument.languageId = Language;
        p.textDocument.version = 0;
        p.textDocument.text = Text;
        Client.SendNotification(lspDidOpenTextDocument, &p);
    }
    // Builds the params as raw JSON. Line and character count from 0, as LSP requires.
    QString Position(const QString& Name, int Line, int Character) {
        return QStringLiteral("{\"textDocument\":{\"uri\":\"%1\"},\"position\":{\"line\":%2,\"character\":%3}}")
            .arg(PathToFileUri(Dir.filePath(Name))).arg(Line).arg(Character);
    }
    void Close() {
        Client.CloseServer();
        Wait([this] { return !Client.IsRunning(); }, 10000);
    }
};

// Asks a real clangd about the call to twice, then follows it to its definition. It is skipped
// where clangd is not installed.
TEST(LspDispatch, RealClangdHoverAndDefinition)
{
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty())
        GTEST_SKIP() << "clangd is not installed";
    TRealRun r(clangd, {"--log=error", "--background-index=false"}, "cpp");
    const QByteArray source = "struct Point { int x; };\nint twice(int v) { return v * 2; }\n"
                              "int main() { Point p{1}; return twice(p.x); }\n";
    r.Write("main.cpp", source);
    // clangd takes its compiler flags from this file, so it is written before main.cpp is opened.
    r.Write("compile_flags.txt", "-std=c++17\n");
    ASSERT_TRUE(Wait([&] { return r.Up; }, 20000));
    EXPECT_TRUE(r.Client.IsRequestSupported(lspHover));
    EXPECT_TRUE(r.Client.IsRequestSupported(lspGotoDefinition));
    EXPECT_EQ(r.Client.GetSyncKind(), 2);
    QString hover;
    std::vector<TLSPLocation> locations;
    std::vector<TLSPLocationLink> links;
    int definitions = 0;
    r.Client.OnHover = [&](TLSPClient*, int, TLSPHoverResult& H) { hover = H.contents.value; };
    // A definition answer can be a list of locations, a single location or a list of links. The
    // single one is moved into the list, so the checks below have two shapes to deal with instead
    // of three.
    r.Client.OnGotoDefinition = [&](TLSPClient*, int, TLSPGotoResult& G) {
        ++definitions;
        locations = G.locations;
        if (!G.location.uri.isEmpty())
            locations.push_back(G.location);
        links = G.locationLinks;
    };
    r.Open("main.cpp", "cpp", QString::fromUtf8(source));
    r.Client.SendRequest(lspHover, r.Position("main.cpp", 2, 32), TLSPResponseHandler());  // "twice"
    ASSERT_TRUE(Wait([&] { return !hover.isEmpty(); }, 20000));
    EXPECT_TRUE(hover.contains("twice")) << hover.toStdString();
    r.Client.SendRequest(lspGotoDefinition, r.Position("main.cpp", 2, 32), TLSPResponseHandler());
    // Counts calls instead of looking for a location, so an empty answer ends the wait at once and
    // fails at the check of the total.
    ASSERT_TRUE(Wait([&] { return definitions == 1; }, 20000));
    const size_t found = locations.size() + links.size();
    // Has to stop the test on failure, because the next lines read element 0 of one of the two
    // lists.
    ASSERT_EQ(found, 1u);
    const QString uri = locations.empty() ? links[0].targetUri : locations[0].uri;
    const TLSPRange range = locations.empty() ? links[0].targetRange : locations[0].range;
    // Compared with the canonical path, since the temporary directory may be reached through a
    // symbolic link that the server resolves.
    EXPECT_EQ(FileUriToPath(uri), QDir(r.Dir.path()).canonicalPath() + "/main.cpp");
    // The definition of twice is on the second line of the source, which is 1 when counting from
    // 0.
    EXPECT_EQ(range.start.line, 1u);
    r.Close();
    EXPECT_EQ(r.Exits, 1);
}

// Opens a Python file that uses an undefined name and waits until pylsp reports it. It is skipped
// where pylsp is not installed.
TEST(LspDispatch, RealPylspDiagnostics)
{
    const QString pylsp = QStandardPaths::findExecutable("pylsp");
    if (pylsp.isEmpty())
        GTEST_SKIP() << "pylsp is not installed";
    TRealRun r(pylsp, {}, "py");
    const QByteArray source = "import os\n\nprint(os.path.join('a', undefined_thing))\n";
    r.Write("app.py", source);
    ASSERT_TRUE(Wait([&] { return r.Up; }, 20000));
    EXPECT_TRUE(r.Client.IsRequestSupported(lspHover));
    EXPECT_TRUE(r.Client.IsRequestSupported(lspCompletion));
    QStringList messages;
    // Collects messages over all notifications, because a server may publish several times for one
    // file. It is installed before the document is opened, so the first batch is not missed.
    r.Client.OnPublishDiagnostics = [&](TLSPClient*, const QString& Uri, std::uint32_t, std::vector<TLSPDiagnostic>& D) {
        if (Uri.endsWith("app.py"))
            for (const TLSPDiagnostic& d : D)
                messages << d.message;
    };
    r.Open("app.py", "python", QString::fromUtf8(source));
    // Looks for the undefined name and not for an exact text or count, so other findings and their
    // wording do not matter.
    ASSERT_TRUE(Wait([&] { return !messages.filter("undefined_thing").isEmpty(); }, 30000))
        << messages.join('|').toStdString();
    r.Close();
}

}  // namespace
