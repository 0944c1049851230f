// The JSON-RPC client against the scripted fake server (over stdio and both TCP directions) and the real clangd
// and pylsp: envelopes, ids, held-back output, the close, exit and response timers and the log.
#include "lsp/XLSPClient.h"
#include "lsp/XLSPFunctions.h"
#include "tests/lsp/LspTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace QvLsp;
using namespace QvLspTest;

namespace {

// Drives TLSPClient through whole server runs and checks the events it raises, the bytes it sends
// and the way each run ends. A TSession holds a client, a temporary folder and the record of the
// client's events. A typical test replaces OnServerConnected with a handler that sends initialize,
// starts the fake server with a script written by Script(), waits for Initialized(), acts, calls
// CloseServer() and waits in Ended(). Those waits run the event loop. What the fake server
// received is then read back from the record file and compared byte for byte. RoundTrip() runs one
// such exchange over each of the three transports.
struct TSession {
    // Declared before the client and therefore destroyed after it, so the script, record and log
    // files stay in place for as long as the client exists.
    QTemporaryDir Dir;
    TLSPClient Client;
    QString Record;
    int Connected = 0;
    // A count and not a flag, so that an event raised twice in one run shows up in the comparison
    // with 1.
    int Initialized = 0;
    int Exits = 0;
    // Stays at -1 until OnExit runs, which keeps "no exit event" apart from an exit with code 0.
    int ExitCode = -1;
    bool Restart = false;
    QList<QJsonObject> Responses;
    QStringList Logs;

    // The handlers capture this, so a session has to stay at one address while its client lives. A
    // test that assigns a handler of its own replaces the one set here, and the matching counter
    // then stays at 0 unless the new handler counts too.
    TSession() {
        Record = Dir.filePath("record");
        Client.OnServerConnected = [this](TLSPClient*) { ++Connected; };
        Client.OnInitialized = [this](TLSPClient*, TLSPInitializeResult&) { ++Initialized; };
        Client.OnExit = [this](TLSPClient*, int Code, bool R) { ++Exits; ExitCode = Code; Restart = R; };
        Client.OnResponse = [this](TLSPClient*, const QJsonObject& O) { Responses.append(O); };
        // Entries take the form level, colon, text: level 2 with "warning one" becomes "2:warning
        // one", the form the log test searches for.
        Client.OnLogMessage = [this](TLSPClient*, int T, const QString& M) { Logs << QString::number(T) + ":" + M; };
    }
    // Puts the record line in front of the given script lines and returns the path for the command
    // line. Each call overwrites the same file, so a session has one script at a time. The file
    // object closes on return, so the text is on disk before the caller can start a server with
    // it.
    QString Script(const QByteArray& Text) {
        const QString path = Dir.filePath("script");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("record " + Record.toUtf8() + "\n" + Text);
        return path;
    }
    // Returns false when the client still counts as running after Ms, so callers assert on it
    // before they look at exit codes.
    bool Ended(int Ms = 10000) { return Wait([this] { return !Client.IsRunning(); }, Ms); }
};

// Sent as ready-made JSON and later compared byte for byte with what the server recorded, so a
// change of spacing here changes both sides alike.
const QString kOpenParams = QStringLiteral(
    "{\"textDocument\":{\"uri\":\"file:///tmp/a.cpp\",\"languageId\":\"cpp\",\"version\":1,\"text\":\"int a;\"}}");
// Positions count from zero: character 4 of "int a;" is the "a".
const QString kHoverParams =
    QStringLiteral("{\"textDocument\":{\"uri\":\"file:///tmp/a.cpp\"},\"position\":{\"line\":0,\"character\":4}}");

// Named from the fake server's side. FakeConnects therefore runs the client as ttSocketServer, and
// FakeListens runs it as ttSocketClient.
enum class TWay { StdIO, FakeConnects, FakeListens };

// One exchange for all three transports: initialize, a notification sent too early, a hover
// request, two refused calls and a close. The expected record is the same each time; the exit code
// is what differs.
void RoundTrip(TWay Way)
{
    TSession s;
    const QString script = s.Script("reply textDocument/hover {\"contents\":\"int\"}\n");
    QProcess listener;
    if (Way == TWay::StdIO) {
        s.Client.RunServer(FakeServerProgram() + " " + script, QString());
    } else if (Way == TWay::FakeConnects) {
        // The number has to be known before either side starts, since it goes both into the fake
        // server's command line and into the port the client listens on.
        const quint16 port = FreePort();
        // The connection itself is under test, not how soon a loaded machine runs the fake server: the timeout
        // has a test of its own (LspTransport.ListenerNeverConnected).
        s.Client.AcceptTimeout = 120000;
        s.Client.RunServer(FakeServerProgram() + " " + script + " --tcp-client 127.0.0.1 " + QString::number(port), QString(),
                           QString(), QStringLiteral("127.0.0.1"), port, TTransportType::ttSocketServer);
    } else {
        // Port 0 lets the system choose. The fake server prints the number it got as its first
        // line, which is why the test waits for output before it reads the port.
        listener.start(FakeServerProgram(), {script, "--tcp-listen", "127.0.0.1", "0"});
        ASSERT_TRUE(listener.waitForReadyRead(5000));
        const quint16 port = quint16(listener.readLine().trimmed().toInt());
        // The client starts a process in this mode too. "sleep 60" fills that place, while the
        // peer it talks to is the separate listener process.
        s.Client.RunServer(QStringLiteral("sleep 60"), QString(), QString(), QStringLiteral("127.0.0.1"), port,
                           TTransportType::ttSocketClient);
    }
    int initId = 0;
    // Takes the place of the constructor's handler, so it has to count the connection itself.
    s.Client.OnServerConnected = [&](TLSPClient* C) {
        ++s.Connected;
        initId = C->SendRequest(lspInitialize, nullptr);
        // Before the answer: held back, written after initialized and after what OnInitialized sends.
        C->SendNotification(lspDidOpenTextDocument, {}, nullptr, kOpenParams);
    };
    // The trace notification is sent after the didOpen above but must be written before it, which
    // the order of got[2] and got[3] checks.
    s.Client.OnInitialized = [&](TLSPClient* C, TLSPInitializeResult&) {
        ++s.Initialized;
        C->SendSetTraceNotification(QStringLiteral("off"));
    };
    // The limit is generous because it guards against a hang and is not a measurement. On a
    // failure the counters and the log show how far the run got.
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000))
        << "connected " << s.Connected << ", exits " << s.Exits << " code " << s.ExitCode << ", "
        << s.Logs.join(QLatin1Char('|')).toStdString();
    // An id is the request's number shifted left by 8 bits, with the kind in the low byte. The
    // first request with kind 0 gives (1 << 8) | 0 = 256.
    EXPECT_EQ(initId, 256);
    const int hoverId = s.Client.SendRequest(lspHover, kHoverParams, TLSPResponseHandler());
    // The second request with hover's kind 36: 512 + 36 = 548, the id expected in got[4].
    EXPECT_EQ(hoverId, 512 + lspHover);
    // Responses also takes in the answer to initialize, so a list that is not empty proves nothing
    // yet; the id of the last entry has to match.
    ASSERT_TRUE(Wait([&] { return !s.Responses.isEmpty() && s.Responses.last().value("id").toInt() == hoverId; },
                     10000));

    // A kind of the wrong set raises its error text and writes nothing.
    try {
        s.Client.SendNotification(lspHover, nullptr);
        // Reached only when the call above did not throw.
        ADD_FAILURE();
    } catch (const XLSPException& e) {
        EXPECT_EQ(e.Message(), "\"lspHover\" is not a notification");
    }
    try {
        // The refused call uses up no request number either: the shutdown that follows is the
        // third request, with id 3 * 256 + 2 = 770.
        s.Client.SendRequest(lspExit, nullptr);
        ADD_FAILURE();
    } catch (const XLSPException& e) {
        EXPECT_EQ(e.Message(), "\"lspExit\" is not a request");
    }

    QElapsedTimer clock;
    clock.start();
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
    // Staying under 3000 ms shows that the close went through by the server's answer. When
    // shutdown is not answered, the default close time-out alone takes about that long.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(s.Exits, 1);
    // A server that closes the connection and ends by itself reports its own code; the stand-in process of the
    // listening case does not end, and is ended with 254 after the grace.
    EXPECT_EQ(s.ExitCode, Way == TWay::FakeListens ? 254 : 0);
    EXPECT_EQ(s.Initialized, 1);
    EXPECT_GE(s.Connected, 1);
    // Here the end of the client's own process says nothing about the fake server, so the test
    // waits for the listener to finish before it reads the record.
    if (Way == TWay::FakeListens)
        listener.waitForFinished(5000);

    const QList<QByteArray> got = Recorded(s.Record);
    // Fatal, because the lines below index into the list. The count also shows that the two
    // refused calls put nothing on the wire.
    ASSERT_EQ(got.size(), 7);
    EXPECT_TRUE(got[0].startsWith("{\"jsonrpc\": \"2.0\",\"id\": 256,\"method\": \"initialize\",\"params\": {"));
    // Checks the envelope without fixing the content of params: everything after the first params
    // separator is cut out, its last character dropped, and the rest put back between the expected
    // start and a closing brace.
    EXPECT_EQ(got[0], ("{\"jsonrpc\": \"2.0\",\"id\": 256,\"method\": \"initialize\",\"params\": " +
                       QString::fromUtf8(got[0]).section(",\"params\": ", 1).chopped(1) + "}").toUtf8());
    EXPECT_EQ(got[1], "{\"jsonrpc\": \"2.0\",\"method\": \"initialized\",\"params\": {}}");
    EXPECT_EQ(got[2], "{\"jsonrpc\": \"2.0\",\"method\": \"$/setTrace\",\"params\": {\"value\": \"off\"}}");
    EXPECT_EQ(got[3], ("{\"jsonrpc\": \"2.0\",\"method\": \"textDocument/didOpen\",\"params\": " + kOpenParams + "}")
                          .toUtf8());
    EXPECT_EQ(got[4], ("{\"jsonrpc\": \"2.0\",\"id\": 548,\"method\": \"textDocument/hover\",\"params\": " +
                       kHoverParams + "}").toUtf8());
    // A request without parameters carries no params member at all, while initialized above is
    // sent with an empty object.
    EXPECT_EQ(got[5], "{\"jsonrpc\": \"2.0\",\"id\": 770,\"method\": \"shutdown\"}");
    EXPECT_EQ(got[6], "{\"jsonrpc\": \"2.0\",\"method\": \"exit\"}");
}

}  // namespace

TEST(LspClient, RoundTripOverStdio) { RoundTrip(TWay::StdIO); }
TEST(LspClient, RoundTripWithTheServerConnecting) { RoundTrip(TWay::FakeConnects); }
TEST(LspClient, RoundTripWithTheServerListening) { RoundTrip(TWay::FakeListens); }

// Works without a server: the messages pile up in HeldBackOutput() and are taken apart from there.
TEST(LspClient, IdsEnvelopesAndTheCounterWrap)
{
    TLSPClient c;  // no transport: written messages are dropped, the rest is held back
    EXPECT_EQ(c.SendRequest(lspHover, kHoverParams, TLSPResponseHandler()), 256 + 36);
    EXPECT_EQ(c.SendRequest(lspCompletion, QStringLiteral("{}"), TLSPResponseHandler()), 512 + 34);
    // For a kind of lspUnknown the method name is passed in as JSON, with its quotes, and the
    // parameters as a raw text. The id is 3 * 256 + 89 = 857.
    EXPECT_EQ(c.SendRequest(lspUnknown, QStringLiteral("\"custom/thing\""), nullptr, QStringLiteral("[1]")),
              768 + 89);
    EXPECT_EQ(c.SendRequest(lspShutdown, nullptr), 1024 + 2);
    c.SendNotification(lspExit, nullptr);
    // An unknown kind without a method name is refused. The count of five bodies below shows that
    // the refused call left nothing in the held-back output.
    EXPECT_THROW(c.SendRequest(lspUnknown, QString(), nullptr, QString()), XLSPException);
    QList<QByteArray> bodies;
    TLSPFrameParser p;
    p.OnMessage = [&](const QByteArray& B) { bodies.append(B); };
    // The held-back output is already framed, so the parser splits it into bodies. OnMessage has
    // to be set before this call to catch them.
    p.Feed(c.HeldBackOutput());
    ASSERT_EQ(bodies.size(), 5);
    EXPECT_EQ(bodies[2], "{\"jsonrpc\": \"2.0\",\"id\": 857,\"method\": \"custom/thing\",\"params\": [1]}");
    EXPECT_EQ(bodies[3], "{\"jsonrpc\": \"2.0\",\"id\": 1026,\"method\": \"shutdown\"}");
    EXPECT_EQ(bodies[4], "{\"jsonrpc\": \"2.0\",\"method\": \"exit\"}");

    // The next number is 2^23 - 1, the largest whose id fits an int: 8388607 * 256 + 36 =
    // 2147483428. One more would reach 2^31, so the counter goes back to 1 and not to 0, giving
    // 292 and then 548.
    c.SetRequestCount((1u << 23) - 2);
    EXPECT_EQ(c.SendRequest(lspHover, nullptr), int((((1u << 23) - 1) << 8) | 36));
    EXPECT_EQ(c.SendRequest(lspHover, nullptr), (1 << 8) | 36);
    EXPECT_EQ(c.SendRequest(lspHover, nullptr), (2 << 8) | 36);
}

// Covers the lookups that need no running server: error texts, kinds by method name, the two kind
// sets and the partial-result tokens.
TEST(LspClient, Tables)
{
    // The texts are compared exactly, including the one without a colon after its name (-32002).
    // The last two codes are not in the table and give an empty text.
    const std::pair<int, const char*> rows[] = {
        {-32700, "ParseError: (-32700)"}, {-32600, "InvalidRequest: (-32600)"},
        {-32601, "MethodNotFound: (-32601)"}, {-32602, "InvalidParams: (-32602)"},
        {-32603, "InternalError: (-32603)"}, {-32099, "jsonrpcReservedErrorRangeStart: (-32099)"},
        {-32002, "ServerNotInitialized (-32002)"}, {-32001, "UnknownErrorCode: (-32001)"},
        {-32000, "jsonrpcReservedErrorRangeEnd: (-32000)"}, {-32899, "lspReservedErrorRangeStart: (-32899)"},
        {-32801, "ContentModified: (-32801)"}, {-32800, "RequestCancelled: (-32800)"}, {-32802, ""}, {0, ""}};
    for (const auto& [code, text] : rows)
        EXPECT_EQ(TLSPClient::GetErrorCodeAsString(code), QString::fromLatin1(text)) << code;
    EXPECT_EQ(TLSPClient::LSPKindFromMethod("textDocument/hover"), lspHover);
    // Method names are matched with their case: a capital H is enough to make the method unknown.
    EXPECT_EQ(TLSPClient::LSPKindFromMethod("textDocument/Hover"), lspUnknown);
    int requests = 0, notifications = 0;
    // Adds up the two predicates over all kinds, so moving a kind into or out of a set changes a
    // total and has to be matched here.
    for (int k = 0; k < kLSPKindCount; ++k) {
        requests += IsClientRequestKind(TLSPKind(k));
        notifications += IsClientNotificationKind(TLSPKind(k));
    }
    EXPECT_EQ(requests, 51);
    EXPECT_EQ(notifications, 21);

    TLSPClient c;
    c.RegisterPartialResultToken(lspReferences, "tok-1");
    c.RegisterPartialResultToken(lspHover, "");
    // Tokens are matched without regard to case, both in this lookup and in the removal below,
    // which uses a third spelling.
    EXPECT_EQ(c.GetKindFromPartialResultToken("TOK-1"), int(lspReferences));
    c.UnRegisterPartialResultToken("Tok-1");
    // -1 stands for a token that is not registered. It cannot be 0, since that is the kind of
    // initialize.
    EXPECT_EQ(c.GetKindFromPartialResultToken("tok-1"), -1);
}

TEST(LspClient, LogFileLinesAndPrefixes)
{
    TSession s;
    const QString log = s.Dir.filePath("server.log");
    s.Client.LogFileName = log;
    // Selects both directions of the traffic and the server's error output; each of the three
    // leaves its own heading in the file, checked below.
    s.Client.LogItems = liServerRPCMessages | liClientRPCMessages | liServerMessages;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("stderr warning one\n"), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // An entry starts with its line break and does not end with one, so the file begins with an
    // empty line.
    EXPECT_TRUE(text.startsWith("\r\n"));
    EXPECT_TRUE(text.contains(QRegularExpression("\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: Write to server:\r\n"
                                                 "\\{\"jsonrpc\": \"2.0\",\"id\": 256,\"method\": \"initialize\"")));
    // The server's JSON has no blanks after the colons, unlike the client's own messages, so this
    // also shows that the received text is logged as it came.
    EXPECT_TRUE(text.contains(": Read from server:\r\n{\"jsonrpc\":\"2.0\",\"id\":256,\"result\":"));
    // Error output follows its heading on the same line, where the messages above start on a new
    // one.
    EXPECT_TRUE(text.contains(": Error read from server:warning one"));
    // The file takes the traffic: the message panel gets only the error output, with the level its line gives.
    EXPECT_TRUE(s.Logs.contains("2:warning one")) << s.Logs.join('|').toStdString();
    EXPECT_FALSE(s.Logs.join('|').contains("\"id\":256")) << s.Logs.join('|').toStdString();

    // With nothing to log the file is still made, and stays empty.
    TSession q;
    q.Client.LogFileName = q.Dir.filePath("quiet.log");
    q.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    q.Client.RunServer(FakeServerProgram() + " " + q.Script(""), QString());
    ASSERT_TRUE(Wait([&] { return q.Client.Initialized(); }, 10000));
    EXPECT_TRUE(QFile::exists(q.Dir.filePath("quiet.log")));
    // Checked while the server is still running, after a whole initialize exchange that would have
    // left entries had any been selected.
    EXPECT_EQ(QFileInfo(q.Dir.filePath("quiet.log")).size(), 0);
    q.Client.CloseServer();
    ASSERT_TRUE(q.Ended());
}

// The script withholds the answer to shutdown and ignores exit, so both timers have to run out one
// after the other.
TEST(LspClient, ShutdownNeverAnswered)
{
    TSession s;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("reply shutdown none\nignore-exit\n"), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    QElapsedTimer clock;
    clock.start();
    s.Client.CloseServer();
    // Exit goes out after the close time-out, without an exit event; the exit time-out then ends the process.
    ASSERT_TRUE(Wait([&] { return Recorded(s.Record).size() == 4; }, 5000));
    // The close time-out is 3000 ms by default; the bound leaves 10 ms for timer rounding.
    EXPECT_GE(clock.elapsed(), 2990);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_EQ(Recorded(s.Record).last(), "{\"jsonrpc\": \"2.0\",\"method\": \"exit\"}");
    ASSERT_TRUE(s.Ended());
    // Measured from the same start: 3000 ms for the close and about 1000 ms more for the exit
    // time-out.
    EXPECT_GE(clock.elapsed(), 3990);
    EXPECT_LT(clock.elapsed(), 5000);
    // With no exit event raised, the session's own ExitCode is still -1, so the code is asked from
    // the client.
    EXPECT_EQ(s.Exits, 0);
    EXPECT_EQ(s.Client.LastExitCode(), 254);
}

// The response time-out is cut to 400 ms, and the hover request is one the script leaves
// unanswered.
TEST(LspClient, MissedResponseDeadlineKillsWithTheRestartFlag)
{
    TSession s;
    s.Client.SetResponseTimeout(400);
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("reply textDocument/hover none\n"), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    QElapsedTimer clock;
    // Started before the request is sent, so the measured time cannot be shorter than the
    // deadline, apart from the 5 ms allowed for rounding.
    clock.start();
    s.Client.SendRequest(lspHover, kHoverParams, TLSPResponseHandler());
    ASSERT_TRUE(s.Ended());
    EXPECT_GE(clock.elapsed(), 395);
    EXPECT_EQ(s.Exits, 1);
    EXPECT_EQ(s.ExitCode, 254);
    // The flag is what sets this end apart from a server that leaves by itself, which reports
    // false.
    EXPECT_TRUE(s.Restart);
}

// Silence after a request ends a server only while it does nothing: one that works on the answer (its processes
// use the processor, also a child that a shell started, or it writes to its error output) gets the answer out; one
// that sleeps is ended as hung, with the restart flag.
TEST(LspClient, ASilentServerIsWaitedForWhileItWorksAndEndedWhenIdle)
{
    struct TCase {
        const char* Name;
        QByteArray Script;
        bool InAShell;
        // True when the hover answer is expected to arrive, false when the client is expected to
        // end the server first.
        bool Answered;
    };
    // The busy and the sleeping rows carry the same figure, well above the response time-out of
    // 1000, so what the server does during its silence decides the outcome and not how long the
    // silence lasts.
    const TCase cases[] = {
        {"busy", "busy textDocument/hover 4000\n", false, true},
        {"busy child of a shell", "busy textDocument/hover 4000\n", true, true},
        {"writing to its error output", "trickle textDocument/hover 200 20\n", false, true},
        {"sleeping", "idle textDocument/hover 4000\n", false, false},
        {"never answering", "reply textDocument/hover none\n", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSession s;
        s.Client.SetResponseTimeout(1000);
        s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
        QString command = FakeServerProgram() + " " + s.Script(c.Script);
        // Because a command follows the server's, the shell cannot replace itself with it: the
        // server stays a child of the process the client started. The exit with $? passes the
        // server's code on, so the check for 0 holds in this row too.
        if (c.InAShell)
            command = "sh -c \"" + command + "; exit $?\"";
        s.Client.RunServer(command, QString());
        ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
        s.Responses.clear();  // the initialize answer
        s.Client.SendRequest(lspHover, kHoverParams, TLSPResponseHandler());
        // Waits for either outcome, so that a wrong one fails in the checks below and not by
        // running into the limit.
        ASSERT_TRUE(Wait([&] { return !s.Responses.isEmpty() || !s.Client.IsRunning(); }, 120000));
        if (c.Answered) {
            EXPECT_EQ(s.Responses.size(), 1);
            // The answer alone is not enough: the server must also have been left running until
            // the test closes it.
            EXPECT_EQ(s.Exits, 0);
            s.Client.CloseServer();
            ASSERT_TRUE(s.Ended());
            EXPECT_EQ(s.ExitCode, 0);
        } else {
            ASSERT_TRUE(s.Ended());
            // The sleeping server would have answered later, so an empty list shows that it was
            // ended before that.
            EXPECT_TRUE(s.Responses.isEmpty());
            EXPECT_EQ(s.Exits, 1);
            EXPECT_EQ(s.ExitCode, 254);
            EXPECT_TRUE(s.Restart);
        }
    }
}

// A server that keeps working without ever answering is hung too: ended once the busy time-out has passed.
TEST(LspClient, AServerBusyPastTheBusyTimeoutIsEnded)
{
    TSession s;
    // Read before the setter below changes it, so this checks the default of a fresh client.
    EXPECT_EQ(s.Client.BusyTimeout(), TLSPClient::kDefaultBusyTimeout);
    s.Client.SetResponseTimeout(300);
    // Five times the response time-out, so a server ended at the first missed deadline would fail
    // the lower bound of 1495 ms.
    s.Client.SetBusyTimeout(1500);
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("busy textDocument/hover forever\n"), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    QElapsedTimer clock;
    clock.start();
    s.Client.SendRequest(lspHover, kHoverParams, TLSPResponseHandler());
    // The wait is longer than the default of Ended(), as only the lower bound of the time is under
    // test.
    ASSERT_TRUE(s.Ended(120000));
    EXPECT_GE(clock.elapsed(), 1495);
    EXPECT_EQ(s.Exits, 1);
    EXPECT_EQ(s.ExitCode, 254);
    EXPECT_TRUE(s.Restart);
}

// The script lets the server leave with code 7 when initialized arrives. The client has not asked
// for a close, yet this counts as an ordinary end with the server's own code and without the
// restart flag.
TEST(LspClient, SelfExitReportsItsOwnCode)
{
    TSession s;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("exit-on initialized 7\n"), QString());
    // Waits for the end and not for Initialized(), since the server leaves right after the
    // initialize exchange.
    ASSERT_TRUE(s.Ended());
    EXPECT_EQ(s.Exits, 1);
    EXPECT_EQ(s.ExitCode, 7);
    EXPECT_FALSE(s.Restart);
}

// How a run ended, for the message about it: the signal of a crash and the last lines of standard error, kept
// with the log off; a server's own exit names no signal.
TEST(LspClient, AnEndKeepsItsSignalAndTheEndOfItsErrorOutput)
{
    TSession s;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    QStringList lines;
    for (int i = 1; i <= 7; ++i) lines << QStringLiteral("line %1").arg(i);
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("stderr " + lines.join("\\n").toUtf8() + "\\r\\n\\n\ncrash initialized\n"),
                       QString());
    ASSERT_TRUE(s.Ended());
    // A crash is reported as exit code 255, with the signal kept apart in LastExitSignal().
    EXPECT_EQ(s.ExitCode, 255);
    EXPECT_EQ(s.Client.LastExitSignal(), SIGABRT);
    EXPECT_EQ(s.Client.LastErrorLines(), lines.mid(2)) << "the last five lines, blank ones left out";
    EXPECT_EQ(s.Client.LastErrorLines(2), lines.mid(5));

    TSession q;
    q.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    q.Client.RunServer(FakeServerProgram() + " " + q.Script("exit-on initialized 7\n"), QString());
    ASSERT_TRUE(q.Ended());
    EXPECT_EQ(q.Client.LastExitCode(), 7);
    // 0 means that no signal ended the run. The second session has its own client, so nothing of
    // the crash above can show here.
    EXPECT_EQ(q.Client.LastExitSignal(), 0);
    EXPECT_TRUE(q.Client.LastErrorLines().isEmpty());
}

// Two runs of one client: the first ends with output still held back, the second must send its own
// messages and no others.
TEST(LspClient, NextRunReceivesNothingHeldBackFromTheLast)
{
    TSession s;
    // Initialize is not answered in the first run, so both time-outs have to pass; short ones keep
    // the test quick.
    s.Client.SetCloseTimeout(200);
    s.Client.SetExitTimeout(200);
    s.Client.OnServerConnected = [](TLSPClient* C) {
        C->SendRequest(lspInitialize, nullptr);
        C->SendNotification(lspDidOpenTextDocument, {}, nullptr, kOpenParams);
        C->CloseServer();  // shutdown and exit are held back too; the exit timer ends the process
    };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("reply initialize none\n"), QString());
    ASSERT_TRUE(s.Ended());
    EXPECT_EQ(s.Client.LastExitCode(), 254);
    EXPECT_TRUE(s.Client.HeldBackOutput().isEmpty());
    // Just initialize was written; the didOpen, shutdown and exit behind it were still held back
    // when the process was ended.
    EXPECT_EQ(Recorded(s.Record).size(), 1);

    // Clears the first run's record, so that the counts below can come from the second run alone.
    QFile::remove(s.Record);
    // Without a new handler the second run would close itself straight after connecting, like the
    // first.
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script(""), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    // The two are initialize and initialized. A didOpen left over from the first run would make it
    // three.
    ASSERT_TRUE(Wait([&] { return Recorded(s.Record).size() == 2; }, 5000));
    // Back from 200 ms, so that the server has time to answer shutdown before the client gives up
    // on it.
    s.Client.SetCloseTimeout(3000);
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
    const QList<QByteArray> got = Recorded(s.Record);
    ASSERT_EQ(got.size(), 4);
    EXPECT_TRUE(got[0].contains("\"id\": 256,\"method\": \"initialize\""));  // the counter starts again each run
    EXPECT_EQ(got[1], "{\"jsonrpc\": \"2.0\",\"method\": \"initialized\",\"params\": {}}");
    // Shutdown is the second request of this run: 2 * 256 + 2 = 514.
    EXPECT_EQ(got[2], "{\"jsonrpc\": \"2.0\",\"id\": 514,\"method\": \"shutdown\"}");
}

// Sends requests in a tight loop while answers to earlier ones are coming in, and then tries the
// synchronous form on the same connection.
TEST(LspClient, RequestsWhileTheReaderDelivers)
{
    TSession s;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(FakeServerProgram() + " " + s.Script("reply textDocument/hover {\"contents\":\"x\"}\n"), QString());
    ASSERT_TRUE(Wait([&] { return s.Client.Initialized(); }, 120000));
    // Atomic, so the count is right whichever thread the handlers run on.
    std::atomic<int> handled{0};
    for (int i = 0; i < 500; ++i) {
        s.Client.SendRequest(lspHover, kHoverParams, [&](const QJsonObject&) { ++handled; });
        // Events are run at every 50th request, ten times in all, so that answers are handled
        // between requests and not just after the last.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(Wait([&] { return handled.load() == 500; }, 20000));
    int got = 0;
    // Returns true once the handler has run within the 5000 ms. The answer's id is kept to check
    // that it belongs to this request.
    EXPECT_TRUE(s.Client.SendSyncRequest(lspHover, nullptr, [&](const QJsonObject& O) {
        got = O.value("id").toInt();
    }, 5000, kHoverParams));
    // The low byte of the id is the kind. If the handler had not run, got would still be 0, the
    // kind of initialize, and the check would fail.
    EXPECT_EQ(IdToKind(got), int(lspHover));
    // A time-out of 0 returns at once (true only when the answer had already been handled).
    QElapsedTimer clock;
    clock.start();
    s.Client.SendSyncRequest(lspHover, nullptr, [](const QJsonObject&) {}, 0, kHoverParams);
    // Leaves room for a slow machine while still ruling out a wait for the answer.
    EXPECT_LT(clock.elapsed(), 200);
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
}

// ---- real servers ----

TEST(LspClient, RealClangdOverStdio)
{
    // Searched for in PATH; a machine without it skips the test and does not fail it.
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty())
        GTEST_SKIP() << "clangd is not installed";
    TSession s;
    const QString log = s.Dir.filePath("clangd.log");
    s.Client.LogFileName = log;
    s.Client.LogItems = liServerRPCMessages | liClientRPCMessages;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(clangd + " --log=error", s.Dir.path());
    // Waits on the counter, which works because this test keeps the constructor's OnInitialized
    // handler.
    ASSERT_TRUE(Wait([&] { return s.Initialized > 0; }, 20000));
    EXPECT_FALSE(s.Client.ServerInfo().name.isEmpty());
    QElapsedTimer clock;
    clock.start();
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(s.Exits, 1);
    EXPECT_EQ(s.ExitCode, 0);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The file is opened without text mode, so the CR LF breaks reach the comparison as written.
    EXPECT_TRUE(text.contains("Write to server:\r\n"));
    EXPECT_TRUE(text.contains("Read from server:\r\n"));
}

TEST(LspClient, RealPylspAsTcpClient)
{
    const QString pylsp = QStandardPaths::findExecutable("pylsp");
    if (pylsp.isEmpty())
        GTEST_SKIP() << "pylsp is not installed";
    const quint16 port = FreePort();
    QProcess server;
    server.start(pylsp, {"--tcp", "--host", "127.0.0.1", "--port", QString::number(port)});
    // Says that the process runs, not that its port is open, so the probing below is still needed.
    ASSERT_TRUE(server.waitForStarted(5000));
    // The test waits until the server listens; the client then connects once.
    ASSERT_TRUE(Wait([&] {
        // A fresh socket for each try, with up to 200 ms to connect. The abort closes it at once,
        // so the probe does not go on holding the connection.
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", port);
        const bool up = probe.waitForConnected(200);
        probe.abort();
        return up;
    }, 20000));
    // pylsp serves one connection per process only after the probe's is gone; give it a moment to go back.
    QThread::msleep(200);
    TSession s;
    s.Client.LogFileName = s.Dir.filePath("pylsp.log");
    s.Client.LogItems = liServerRPCMessages | liClientRPCMessages;
    s.Client.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    s.Client.RunServer(QStringLiteral("sleep 60"), QString(), QString(), QStringLiteral("127.0.0.1"), port,
                       TTransportType::ttSocketClient);
    ASSERT_TRUE(Wait([&] { return s.Initialized > 0; }, 20000));
    EXPECT_EQ(s.Client.ServerInfo().name, "pylsp");
    s.Client.CloseServer();
    ASSERT_TRUE(s.Ended());
    // The exit code is left out here, as it would be that of the sleep process and not that of
    // pylsp.
    EXPECT_EQ(s.Exits, 1);
    // The test started this process itself, so closing the client does not end it for certain; it
    // is killed and waited for here.
    server.kill();
    server.waitForFinished(5000);
    QFile f(s.Dir.filePath("pylsp.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Write to server:\r\n"));
    EXPECT_TRUE(text.contains("Read from server:\r\n"));
}
