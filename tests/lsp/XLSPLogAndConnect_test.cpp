// The client's log and its TCP client mode, with the scripted fake server: a server's error output keeps the
// level the server gave each line, and as a client of a listening server nothing is started.
#include "LspTestSupport.h"

#include "lsp/XLSPClient.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace QvLsp;
using namespace QvLspTest;

namespace {

// The fake server's script Text in Dir.
QString FakeScript(const QTemporaryDir& Dir, const QByteArray& Text)
{
    const QString path = Dir.filePath("script");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return path;
}

}  // namespace

TEST(LspClientLog, ErrorOutputLinesKeepTheServersLevel)
{
    const struct {
        const char* Line;
        int Type;
    } rows[] = {
        {"E[12:00:01.123] Failed to find compilation database", 1},
        {"W[12:00:01.123] config warning", 2},
        {"I[12:00:01.123] clangd version 14", 3},
        {"V[12:00:01.123] verbose", 4},
        {"2024-05-01 10:00:00,123 UTC - ERROR - pylsp.python_lsp - boom", 1},
        {"2024-05-01 10:00:00,123 UTC - WARNING - pylsp.config.config - old plugin", 2},
        {"2024-05-01 10:00:00,123 UTC - INFO - pylsp.python_lsp - Server started", 3},
        {"DEBUG:root:ready", 4},
        {"warning: old option", 2},
        {"Starting server", 4},
        {"a plain line of text that mentions an ERROR later", 4},
        {"", 4},
    };
    for (const auto& r : rows) EXPECT_EQ(TLSPClient::ErrorOutputLevel(QString::fromUtf8(r.Line)), r.Type) << r.Line;
}

TEST(LspClientLog, ErrorOutputComesLineByLineWithItsLevel)
{
    QTemporaryDir dir;
    const QString script = FakeScript(dir, "stderr I[10:00:00.000] clangd started\\nE[10:00:00.001] no database\\n\n");
    TLSPClient c;
    QStringList logs;
    c.OnLogMessage = [&](TLSPClient*, int T, const QString& M) { logs << QString::number(T) + ":" + M; };
    c.LogItems = liServerRPCMessages | liClientRPCMessages;
    c.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    c.RunServer(FakeServerProgram() + " " + script, QString());
    ASSERT_TRUE(Wait([&] { return c.Initialized() && logs.join('|').contains("no database"); }, 20000)) << logs.join('|').toStdString();
    EXPECT_TRUE(logs.contains("3:I[10:00:00.000] clangd started")) << logs.join('|').toStdString();
    EXPECT_TRUE(logs.contains("1:E[10:00:00.001] no database")) << logs.join('|').toStdString();
    c.CloseServer();
    ASSERT_TRUE(Wait([&] { return !c.IsRunning(); }, 10000));
}

// A server that writes megabytes to its error output: the lines come in batches of the first and the last ones,
// in order, each whole (also where a read cut it), and what was left out between them is counted. The flood is
// all read before the window thread takes its first batch (the reading thread keeps the error output's tail).
TEST(LspClientLog, AFloodOfErrorOutputComesInOneBoundedBatch)
{
    QTemporaryDir dir;
    const QString script = FakeScript(dir, "flood 3000000\n");
    TLSPClient c;
    QStringList lines;
    QList<quint64> leftOut;
    // (The traffic is logged too: only the flood's lines are counted.)
    c.OnLogMessage = [&](TLSPClient*, int, const QString& M) {
        if (M.startsWith("flood ")) lines << M;
    };
    c.OnErrorOutputLeftOut = [&](TLSPClient*, quint64 N) { leftOut << N; };
    c.LogItems = liServerRPCMessages | liClientRPCMessages;
    c.RunServer(FakeServerProgram() + " " + script, QString());
    QDeadlineTimer deadline(60000);
    while (!c.LastErrorLines(1).contains("flood done") && !deadline.hasExpired()) QThread::msleep(5);
    ASSERT_TRUE(c.LastErrorLines(1).contains("flood done"));
    ASSERT_TRUE(Wait([&] { return !lines.isEmpty(); }, 10000));
    ASSERT_EQ(lines.size(), TLSPClient::kErrorBatchHead + TLSPClient::kErrorBatchTail);
    EXPECT_EQ(lines.last(), "flood done");
    qint64 last = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].startsWith("flood line ")) << lines[i].toStdString();
        const qint64 n = lines[i].mid(11).toLongLong();
        // The head's lines, then a gap, then the tail's: each one after the other.
        if (i == TLSPClient::kErrorBatchHead) ASSERT_GT(n, last + 1);
        else ASSERT_EQ(n, last + 1) << "in order, whole";
        last = n;
    }
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_EQ(leftOut[0], quint64(last - (lines.size() - 1)));
    EXPECT_GT(last, 100000) << "3 MB of lines";
    c.ExitServer(true);
    ASSERT_TRUE(Wait([&] { return !c.IsRunning(); }, 10000));
}

TEST(LspClientConnect, AsAClientOfAListeningServerItStartsNothing)
{
    QTemporaryDir dir;
    const QString script = FakeScript(dir, "reply textDocument/hover {\"contents\":\"int\"}\n");
    const QString marker = dir.filePath("started");
    // What the settings name as the server's program: it would leave a mark if it ran.
    const QString program = dir.filePath("server.sh");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho x > '" + marker.toUtf8() + "'\nexec sleep 60\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess listener;
    listener.start(FakeServerProgram(), {script, "--tcp-listen", "127.0.0.1", "0"});
    ASSERT_TRUE(listener.waitForReadyRead(10000));
    const quint16 port = quint16(listener.readLine().trimmed().toInt());
    TLSPClient c;
    int exits = 0;
    c.OnExit = [&](TLSPClient*, int, bool) { ++exits; };
    c.OnServerConnected = [](TLSPClient* C) { C->SendRequest(lspInitialize, nullptr); };
    c.RunServer(program, QString(), QString(), QStringLiteral("127.0.0.1"), port, TTransportType::ttSocketClient);
    ASSERT_TRUE(Wait([&] { return c.Initialized(); }, 20000));
    QJsonObject answer;
    c.OnResponse = [&](TLSPClient*, const QJsonObject& O) { answer = O; };
    const int id = c.SendRequest(lspHover, QStringLiteral("{\"textDocument\":{\"uri\":\"file:///tmp/a.cpp\"},"
                                                          "\"position\":{\"line\":0,\"character\":0}}"),
                                 TLSPResponseHandler());
    ASSERT_TRUE(Wait([&] { return answer.value("id").toInt() == id; }, 10000));
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the program of the settings was started";
    c.CloseServer();
    ASSERT_TRUE(Wait([&] { return !c.IsRunning(); }, 10000));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(QFileInfo::exists(marker));
    listener.kill();
    listener.waitForFinished(5000);
}
