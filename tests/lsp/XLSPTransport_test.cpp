// The transport of a language server: environment and expansion helpers, the frame parser and the server thread
// against the scripted fake server.
#include "lsp/XLSPExecute.h"
#include "lsp/XLSPFraming.h"
#include "lsp/XLSPProcessIO.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <random>

using namespace QvLsp;

namespace {

// Runs the event loop until Done or the time is up.
template <typename F>
bool WaitUntil(F Done, int Ms)
{
    // Done is tested before the deadline, so a condition that already holds succeeds even when Ms
    // is 0.
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        // processEvents returns as soon as nothing is pending, so without the short sleep the loop
        // would spin at full load until the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

struct TFrames {
    QList<QByteArray> Messages;
    QList<QByteArray> Stray;
    QStringList Errors;
    TLSPFrameParser Parser;
    // The callbacks capture this, so a TFrames must stay where it was built: a copy would carry
    // callbacks that still append to the lists of the first object.
    TFrames() {
        Parser.OnMessage = [this](const QByteArray& B) { Messages.append(B); };
        Parser.OnStray = [this](const QByteArray& B) { Stray.append(B); };
        Parser.OnFramingError = [this](const QString& T) { Errors.append(T); };
    }
    // The pointer handed over is to the loop variable, which is gone after the iteration, so the
    // parser has to take the byte during the call.
    void FeedBytewise(const QByteArray& B) {
        for (char c : B)
            Parser.Feed(&c, 1);
    }
};

QByteArray F(const QByteArray& Body) { return TLSPFrameParser::Frame(Body); }

}  // namespace

// ---- environment ----

TEST(LspEnvironment, AddEnvironmentVarsSplitsSortsAndDropsDuplicates)
{
    // A space separates entries just as a semicolon does, so the unquoted value breaks in two, and
    // "words" is kept although it has no equals sign.
    TLSPExecuteServerThread a(QStringLiteral("true"), QString());
    a.AddEnvironmentVars(QStringLiteral("A=1;B=two words"));
    EXPECT_EQ(a.EnvironmentVars(), (QStringList{"A=1", "B=two", "words"}));
    TLSPExecuteServerThread b(QStringLiteral("true"), QString());
    // Quotes around the whole entry keep its space and are themselves removed.
    b.AddEnvironmentVars(QStringLiteral("A=1;\"B=two words\""));
    EXPECT_EQ(b.EnvironmentVars(), (QStringList{"A=1", "B=two words"}));
    TLSPExecuteServerThread c(QStringLiteral("true"), QString());
    // The repeated A=1 collapses to one entry, and a doubled quote inside a quoted entry stands
    // for one quote. b lands between A and Q, which a case-sensitive sort would not give: there
    // capitals come first.
    c.AddEnvironmentVars(QStringLiteral("b=2;A=1;A=1;\"Q=say \"\"hi\"\"\""));
    EXPECT_EQ(c.EnvironmentVars(), (QStringList{"A=1", "b=2", "Q=say \"hi\""}));
    TLSPExecuteServerThread d(QStringLiteral("true"), QString());
    d.AddEnvironmentVars(QString());
    EXPECT_TRUE(d.EnvironmentVars().isEmpty());
}

TEST(LspEnvironment, BuildEnvironmentBlock)
{
    QString block;
    const QStringList two{"B=2", "a=1"};
    // Each entry takes its text plus a zero, and one more zero closes the block: 4 + 4 + 1 = 9.
    // The entries come out sorted without regard to case, a before B.
    EXPECT_EQ(BuildEnvironmentBlock(&two, false, block), 9);
    // The length is passed explicitly because fromUtf16 would otherwise stop at the first embedded
    // zero.
    EXPECT_EQ(block, QString::fromUtf16(u"a=1\0B=2\0\0", 9));
    // With no list and nothing inherited, just the closing zero is left.
    EXPECT_EQ(BuildEnvironmentBlock(nullptr, false, block), 1);
    EXPECT_EQ(block, QString(QChar(0)));

    // A given entry replaces the inherited one of the same name; the rest is inherited.
    qputenv("QV_LSP_TEST_VAR", "inherited");
    const QStringList extra{"PATH=/opt/qv-bin", "QV_LSP_TEST_NEW=x"};
    QStringList current;
    // Read after the qputenv above, so that the count taken from it includes QV_LSP_TEST_VAR.
    const int length = GetCurrentEnvironment(&current);
    EXPECT_GT(length, 1);
    ASSERT_GT(BuildEnvironmentBlock(&extra, true, block), 1);
    const QStringList entries = EnvironmentBlockEntries(block);
    EXPECT_EQ(entries.filter(QRegularExpression("^PATH=")), QStringList{"PATH=/opt/qv-bin"});
    EXPECT_TRUE(entries.contains("QV_LSP_TEST_VAR=inherited"));
    EXPECT_TRUE(entries.contains("QV_LSP_TEST_NEW=x"));
    // PATH replaces an inherited entry and QV_LSP_TEST_NEW adds one, hence one more. This counts
    // on PATH being set, and QV_LSP_TEST_NEW not being set, where the test runs.
    EXPECT_EQ(entries.size(), current.size() + 1);
    const QProcessEnvironment env = EnvironmentFromBlock(block);
    EXPECT_EQ(env.value("PATH"), "/opt/qv-bin");
    // Sorted without regard to case.
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_LE(QString::compare(entries[i - 1].section('=', 0, 0), entries[i].section('=', 0, 0),
                                   Qt::CaseInsensitive), 0) << entries[i].toStdString();
}

TEST(LspEnvironment, ExpandEnvVars)
{
    qputenv("QV_LSP_TEST_DIR", "/srv/x");
    qunsetenv("QV_LSP_TEST_UNSET");
    EXPECT_EQ(ExpandEnvVars(QString()), QString());
    EXPECT_EQ(ExpandEnvVars("clangd --log=error"), "clangd --log=error");
    EXPECT_EQ(ExpandEnvVars("%QV_LSP_TEST_DIR%/bin"), "/srv/x/bin");
    // An unset name stays in the text with its percent signs; it is not replaced by nothing.
    EXPECT_EQ(ExpandEnvVars("%QV_LSP_TEST_UNSET%/bin"), "%QV_LSP_TEST_UNSET%/bin");
    // The first percent sign opens no variable. The text up to the second one must not be
    // swallowed as a name, or the second could no longer open QV_LSP_TEST_DIR.
    EXPECT_EQ(ExpandEnvVars("100% of %QV_LSP_TEST_DIR%"), "100% of /srv/x");
    EXPECT_EQ(ExpandEnvVars("50%"), "50%");
}

TEST(LspEnvironment, StudiedRegexWithUnicodeProperties)
{
    // Without Unicode properties \w covers ASCII letters, digits and the underscore, so the umlaut
    // and the sharp s break the match. The last argument switches the properties on.
    const auto plain = CreateStudiedRegex(QStringLiteral("^\\w+$"), QvPcre::NoOptions, false);
    const auto ucp = CreateStudiedRegex(QStringLiteral("^\\w+$"), QvPcre::NoOptions, true);
    EXPECT_FALSE(plain->Match(u"gr\u00fc\u00dfe").matched());
    EXPECT_TRUE(ucp->Match(u"gr\u00fc\u00dfe").matched());
    // MultiLine lets the caret match after the first line break; without it the header would be
    // found just at the very start of the text. The named group is also group 1, and here it holds
    // "42", length 2.
    const auto header = CreateStudiedRegex(QStringLiteral("^Content-Length:\\s*(?<length>\\d+)\\r\\n"),
                                           QvPcre::MultiLine, true);
    const auto r = header->Match(u"X: y\r\nContent-Length: 42\r\n");
    ASSERT_TRUE(r.matched());
    EXPECT_EQ(r.groups[1].length, 2);
    // A bad pattern is reported when the expression is created, not at the first match.
    EXPECT_THROW(CreateStudiedRegex(QStringLiteral("(unclosed"), QvPcre::NoOptions, true), Exception);
}

// ---- framing ----

TEST(LspFraming, TwoMessagesInOneChunk)
{
    TFrames t;
    // Both frames arrive in a single call, so the parser has to go on after the first message
    // instead of waiting for more input.
    t.Parser.Feed(F("{\"a\":1}") + F("{\"b\":2}"));
    EXPECT_EQ(t.Messages, (QList<QByteArray>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_EQ(t.Parser.Pending(), 0);
    EXPECT_TRUE(t.Stray.isEmpty());
}

TEST(LspFraming, EveryCutPointGivesTheSameMessages)
{
    // The body mixes characters of two, three and four UTF-8 bytes, so its byte count is larger
    // than its character count and some cuts below fall inside a character.
    const QByteArray body = QStringLiteral("{\"text\":\"gr\u00fc\u00dfe \u20ac \U0001F600\"}").toUtf8();
    const QByteArray stream = F(body) + F("{}") + F(body);
    // The cuts run from 0 to the full size, both included. They fall inside header names, between
    // CR and LF and inside bodies, and the two ends pass an empty chunk.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        TFrames t;
        t.Parser.Feed(stream.left(cut));
        t.Parser.Feed(stream.mid(cut));
        ASSERT_EQ(t.Messages, (QList<QByteArray>{body, "{}", body})) << cut;
        EXPECT_TRUE(t.Stray.isEmpty()) << cut;
        EXPECT_TRUE(t.Errors.isEmpty()) << cut;
    }
    TFrames bytewise;
    bytewise.FeedBytewise(stream);
    EXPECT_EQ(bytewise.Messages.size(), 3);
    // The body is cut by its byte count: a multi-byte character ends the first message, not the second.
    EXPECT_EQ(QString::fromUtf8(bytewise.Messages[0]), QString::fromUtf8(body));
}

TEST(LspFraming, LengthZeroAndExtraHeaders)
{
    TFrames t;
    // A length of zero is a complete message with an empty body, delivered without waiting for
    // further bytes.
    t.Parser.Feed("Content-Length: 0\r\n\r\n");
    t.Parser.Feed("Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 2\r\n\r\n{}");
    // The header name is matched without regard to case, the space after the colon is optional,
    // and other headers may stand before or after the length.
    t.Parser.Feed("content-length:2\r\nX-Extra: 1\r\n\r\n[]");
    EXPECT_EQ(t.Messages, (QList<QByteArray>{"", "{}", "[]"}));
    EXPECT_TRUE(t.Errors.isEmpty());
    EXPECT_TRUE(t.Stray.isEmpty());
}

TEST(LspFraming, StrayTextIsNotParsed)
{
    TFrames t;
    t.Parser.Feed("I[12:00:00] clangd started\n");
    // The header starts in the middle of a line here, so the parser cannot look for it at line
    // starts alone.
    t.Parser.Feed("garbage without newline " + F("{\"x\":1}"));
    t.Parser.Feed("\r\n" + F("{\"y\":2}"));
    EXPECT_EQ(t.Messages, (QList<QByteArray>{"{\"x\":1}", "{\"y\":2}"}));
    // The pieces are joined because the number of callbacks that stray text is spread over does
    // not matter here, while its bytes and their order do.
    EXPECT_EQ(t.Stray.join(), QByteArray("I[12:00:00] clangd started\ngarbage without newline \r\n"));
    EXPECT_TRUE(t.Errors.isEmpty());
}

TEST(LspFraming, WrongLengthsAreFramingErrorsAndTheNextMessageArrives)
{
    struct Row { QByteArray Header; };
    // The rows are a header block without a length, a number with a letter behind it, one byte
    // over the limit, a number too large for 64 bits, and an empty value.
    for (const QByteArray& bad : {QByteArray("Content-Type: x\r\n\r\n"), QByteArray("Content-Length: 12a\r\n\r\n"),
                                  QByteArray("Content-Length: 268435457\r\n\r\n"),
                                  QByteArray("Content-Length: 99999999999999999999\r\n\r\n"),
                                  QByteArray("Content-Length: \r\n\r\n")}) {
        TFrames t;
        // With no usable length the parser cannot know where the lost body ends. It has to look
        // for the next header, and reports one error for the whole stretch.
        t.Parser.Feed(bad + "{\"lost\":true}" + F("{\"ok\":1}"));
        EXPECT_EQ(t.Errors.size(), 1) << bad.constData();
        EXPECT_EQ(t.Messages, QList<QByteArray>{"{\"ok\":1}"}) << bad.constData();
    }
    // A length too short: the message is cut, the rest is stray, the next message is whole.
    TFrames s;
    // Five bytes reach up to and including the colon, so the first message is {"a": and the bytes
    // 1} are left before the next header.
    s.Parser.Feed("Content-Length: 5\r\n\r\n{\"a\":1}" + F("{\"b\":2}"));
    EXPECT_EQ(s.Messages, (QList<QByteArray>{"{\"a\":", "{\"b\":2}"}));
    EXPECT_EQ(s.Stray, QList<QByteArray>{"1}"});
    // At the limit is still a message.
    TFrames m;
    // 268435456 is 256 * 1024 * 1024. No body follows, so what is checked is that the header draws
    // no error.
    m.Parser.Feed("Content-Length: 268435456\r\n\r\n");
    EXPECT_TRUE(m.Errors.isEmpty());
}

TEST(LspFraming, FiveMegabyteBodyInChunks)
{
    QByteArray body(5 * 1024 * 1024, 'x');
    body[0] = '"';
    body[body.size() - 1] = '"';
    const QByteArray stream = F(body) + F("{}");
    TFrames t;
    // 5 MiB are exactly 80 chunks of 65536 bytes, and the header pushes the end of the body into
    // one more chunk, which it shares with the second frame.
    for (qsizetype at = 0; at < stream.size(); at += 65536)
        t.Parser.Feed(stream.mid(at, 65536));
    ASSERT_EQ(t.Messages.size(), 2);
    EXPECT_EQ(t.Messages[0], body);
    EXPECT_EQ(t.Parser.Pending(), 0);
}

TEST(LspFraming, RandomBytesKeepTheBufferBounded)
{
    // A fixed seed makes a failing run repeat with the same bytes.
    std::mt19937 rng(7);
    TFrames t;
    for (int i = 0; i < 2000; ++i) {
        QByteArray chunk(int(rng() % 4096), Qt::Uninitialized);
        for (char& c : chunk)
            c = char(rng() % 8 == 0 ? '\n' : rng() % 128);
        t.Parser.Feed(chunk);
        // Text that cannot become a header must be let go as it arrives, so no more than one
        // longest header and one chunk may be held back.
        ASSERT_LE(t.Parser.Pending(), TLSPFrameParser::kMaxHeader + 4096);
    }
}

// ---- the server thread ----

namespace {

QString FakeServer() { return QvFakeLspServerExe(); }

// The file is closed when f goes out of scope, so the text is on disk before the caller starts the
// server. Dir removes the file, so it has to outlive the run.
QString WriteScript(QTemporaryDir& Dir, const QString& Name, const QByteArray& Text)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Text);
    return path;
}

// The lists are filled under Lock and the atomics can be polled while the thread runs. The tests
// read the lists without the lock, which is sound because they do so after wait() has returned
// true.
struct TThreadEvents {
    QMutex Lock;
    QStringList Messages, Errors, TransportErrors;
    std::atomic<int> Exit{-1};
    std::atomic<int> Connected{0};
    std::atomic<bool> ExitAfterConnected{false};
    // Call this before start(), or early events are missed. The callbacks point to this object, so
    // it must exist as long as the thread may call them.
    void Bind(TLSPExecuteServerThread& T) {
        T.OnReadFromServer = [this](TLSPExecuteServerThread*, const QString& J) { QMutexLocker l(&Lock); Messages << J; };
        T.OnReadErrorFromServer = [this](TLSPExecuteServerThread*, const QString& E) { QMutexLocker l(&Lock); Errors << E; };
        T.OnTransportError = [this](TLSPExecuteServerThread*, const QString& E) { QMutexLocker l(&Lock); TransportErrors << E; };
        T.OnConnected = [this](TLSPExecuteServerThread*) { ++Connected; };
        // The flag is stored before Exit, so whoever sees the exit code also sees the matching
        // flag.
        T.OnExit = [this](TLSPExecuteServerThread*, int C) { ExitAfterConnected = Connected.load() > 0; Exit = C; };
    }
};

}  // namespace

TEST(LspTransport, StdioMessagesStandardErrorAndOwnExitCode)
{
    QTemporaryDir dir;
    // The doubled backslash puts the two characters \n into the script for the server to
    // interpret, while the single one ends the script line.
    const QString script = WriteScript(dir, "s", "stderr oops\\n\nsend {\"jsonrpc\":\"2.0\",\"method\":\"hello\"}\n"
                                                 "send-after ping {\"n\":\"\xc3\xa9\"}\nexit-on ping 7\n");
    TLSPExecuteServerThread t(FakeServer() + " " + script, QString());
    TThreadEvents ev;
    ev.Bind(t);
    t.start();
    // Sent right after start(), without waiting for the connection. The message has to be kept
    // until the server can read it, or the ping never arrives and the script never exits with 7.
    t.SendToServer(F("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}"));
    ASSERT_TRUE(t.wait(10000));
    EXPECT_EQ(ev.Exit.load(), 7);
    EXPECT_TRUE(ev.ExitAfterConnected.load());
    // The reply with id 1 is not in the script: the fake server answers the ping itself, before
    // the text of send-after.
    EXPECT_EQ(ev.Messages, (QStringList{"{\"jsonrpc\":\"2.0\",\"method\":\"hello\"}",
                                        "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":null}",
                                        QString::fromUtf8("{\"n\":\"\xc3\xa9\"}")}));
    // Standard error may arrive in several pieces, so they are joined before comparing.
    EXPECT_EQ(ev.Errors.join(QString()), "oops\n");
}

TEST(LspTransport, CrashMidMessageAndTerminate)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "s", "crash ping\n");
    TLSPExecuteServerThread t(FakeServer() + " " + script, QString());
    TThreadEvents ev;
    ev.Bind(t);
    t.start();
    t.SendToServer(F("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}"));
    ASSERT_TRUE(t.wait(10000));
    EXPECT_EQ(ev.Exit.load(), 255);  // ended by a signal it raised itself
    EXPECT_TRUE(ev.Messages.isEmpty());

    TLSPExecuteServerThread u(FakeServer() + " " + script, QString());
    TThreadEvents ev2;
    ev2.Bind(u);
    u.start();
    // Nothing is sent to this server, so it does not crash by itself. Waiting for the connection
    // makes sure that Terminate meets a running process.
    ASSERT_TRUE(WaitUntil([&] { return ev2.Connected.load() > 0; }, 5000));
    u.Terminate();
    ASSERT_TRUE(u.wait(5000));
    EXPECT_EQ(ev2.Exit.load(), TLSPExecuteServerThread::kKilledExitCode);
}

TEST(LspTransport, ProgramThatCannotRun)
{
    TLSPExecuteServerThread t(QStringLiteral("/nonexistent/qv-lsp-server --stdio"), QString());
    TThreadEvents ev;
    ev.Bind(t);
    t.start();
    ASSERT_TRUE(t.wait(5000));
    EXPECT_EQ(ev.Exit.load(), -1);
    // Comparing with a list of one also checks that the failure is reported once.
    EXPECT_EQ(ev.TransportErrors, QStringList{TLSPExecuteServerThread::CouldNotRunText()});
}

TEST(LspTransport, EmptyDirStartsInTheCurrentFolder)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "s", "");
    // The output goes to standard error because standard output is read as frames. The quotes make
    // the shell command a single argument of sh.
    TLSPExecuteServerThread t(QStringLiteral("sh -c \"pwd >&2\""), QString());
    TThreadEvents ev;
    ev.Bind(t);
    t.start();
    ASSERT_TRUE(t.wait(5000));
    EXPECT_EQ(ev.Errors.join(QString()).trimmed(), QDir::currentPath());
    // The variable is expanded by the shell in the child, so its value in the output shows that
    // the entry reached the environment of the process.
    TLSPExecuteServerThread u(QStringLiteral("sh -c \"pwd >&2; echo $QV_LSP_EXTRA >&2\""), dir.path());
    u.AddEnvironmentVars(QStringLiteral("QV_LSP_EXTRA=given"));
    TThreadEvents ev2;
    ev2.Bind(u);
    u.start();
    ASSERT_TRUE(u.wait(5000));
    // The temporary folder may be reached through a symbolic link, so the canonical path is
    // compared with what pwd prints.
    EXPECT_EQ(ev2.Errors.join(QString()).split('\n').value(0), QDir(dir.path()).canonicalPath());
    EXPECT_TRUE(ev2.Errors.join(QString()).contains("given"));
}

TEST(LspTransport, ListenerNeverConnected)
{
    // The sleep outlasts the wait of 15 seconds below, so the thread can end in time just by
    // giving up on the connection, not because the process ended.
    TLSPExecuteServerThread t(QStringLiteral("sleep 30"), QString());
    t.TransportType = TTransportType::ttSocketServer;
    // Port 0 lets the system choose a free port, so the test cannot collide with a port in use.
    t.Port = 0;
    TThreadEvents ev;
    ev.Bind(t);
    QElapsedTimer clock;
    clock.start();
    t.start();
    ASSERT_TRUE(t.wait(15000));
    // The 100 ms are slack for timers that fire a little early; anything shorter means that the
    // thread did not wait for a client.
    EXPECT_GE(clock.elapsed(), TLSPExecuteServerThread::kAcceptTimeout - 100);
    // OnConnected is expected once although no client ever came, and before OnExit.
    EXPECT_EQ(ev.Connected.load(), 1);
    EXPECT_TRUE(ev.ExitAfterConnected.load());
    EXPECT_EQ(ev.Exit.load(), 254);
}

TEST(LspTransport, SocketClientThatCannotConnectEndsTheProcess)
{
    // Port 1 on the loopback refuses at once.
    TLSPExecuteServerThread t(QStringLiteral("sleep 30"), QString());
    t.TransportType = TTransportType::ttSocketClient;
    t.Port = 1;
    TThreadEvents ev;
    ev.Bind(t);
    t.start();
    ASSERT_TRUE(t.wait(10000));
    // 254 stands for a transport that failed while the process was running, as with the listener
    // above; a program that did not start gives -1.
    EXPECT_EQ(ev.Exit.load(), 254);
    EXPECT_EQ(ev.TransportErrors.size(), 1);
}
