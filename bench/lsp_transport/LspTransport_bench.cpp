// The language-server transport, each figure beside its plain counterpart in the same run:
// - 10,000 request/answer round trips with the scripted server over stdio through the server thread (queued
//   write, the thread's event loop, the frame parser, the read event) against a blocking loop that writes the
//   same frames to the same server on a pipe and reads its answers;
// - framing big.cpp's did-open and 10,000 small messages cut at random points against one
//   QByteArray::indexOf("\r\n\r\n") pass over the same bytes.
#include "bench/lsp_transport/LspBenchServer.h"
#include "lsp/XLSPExecute.h"
#include "lsp/XLSPFraming.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the child
// inherits the environment.
extern char** environ;

namespace {

constexpr int kRoundTrips = 10000;

QByteArray Request(int I)
{
    // The counter sits above the low eight bits and those stay at 36, so ids never repeat: I = 1
    // gives 256 + 36 = 292. The 30,000 requests of three iterations reach 7,680,036, well inside
    // an int.
    return QvLsp::TLSPFrameParser::Frame(
        "{\"jsonrpc\": \"2.0\",\"id\": " + QByteArray::number((I << 8) | 36) +
        ",\"method\": \"textDocument/hover\",\"params\": {\"textDocument\":{\"uri\":\"file:///a.cpp\"},"
        "\"position\":{\"line\":1,\"character\":2}}}");
}

void BM_RoundTripsThroughTheServerThread(benchmark::State& state)
{
    int argc = 0;
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
    (void)app;
    QvLsp::TLSPExecuteServerThread t(QvBenchFakeLspServerExe(), QString());
    std::mutex m;
    std::condition_variable cv;
    int answers = 0;
    // Set before start() so that no answer can be missed. It has to run on another thread than the
    // benchmark's, which is blocked in cv.wait meanwhile, and so it takes the lock to change
    // answers.
    t.OnReadFromServer = [&](QvLsp::TLSPExecuteServerThread*, const QString&) {
        std::lock_guard<std::mutex> l(m);
        ++answers;
        cv.notify_one();
    };
    t.start();
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            t.SendToServer(Request(++sent));
            std::unique_lock<std::mutex> l(m);
            // One request is under way at a time. The predicate is tested under the lock before
            // sleeping, so an answer that arrives before the wait isn't lost. Both counters run on
            // across iterations.
            cv.wait(l, [&] { return answers == sent; });
        }
    }
    t.SendToServer(QvLsp::TLSPFrameParser::Frame("{\"jsonrpc\": \"2.0\",\"method\": \"exit\"}"));
    // Must come before the return, because the callback holds references to m, cv and answers.
    t.wait();
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}

void BM_RoundTripsBlockingLoop(benchmark::State& state)
{
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        return state.SkipWithError("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    // The child must not keep the parent's ends: with its own copy of the write end open, it would
    // never see the end of its input.
    posix_spawn_file_actions_addclose(&fa, toChild[1]);
    posix_spawn_file_actions_addclose(&fa, fromChild[0]);
    QByteArray prog = QvBenchFakeLspServerExe().toLocal8Bit();
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, prog.constData(), &fa, nullptr, argv, environ) != 0)
        return state.SkipWithError("spawn");
    // The parent drops the child's ends. If it kept fromChild[1], a read after the server's death
    // would block instead of returning 0.
    close(toChild[0]);
    close(fromChild[1]);
    QByteArray buf;
    char chunk[65536];
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            const QByteArray req = Request(++sent);
            if (write(toChild[1], req.constData(), size_t(req.size())) != req.size())
                return state.SkipWithError("write");
            for (;;) {  // one answer: its header, then its body
                // buf may hold part of an answer, so the search is repeated after each read until
                // header and body are both complete.
                const qsizetype end = buf.indexOf("\r\n\r\n");
                if (end >= 0) {
                    // "Content-Length: " is 16 characters, and the length is taken to be the only
                    // header field. For "Content-Length: 38", end is 18, the digits are "38", and
                    // the whole message takes 18 + 4 + 38 = 60 bytes.
                    const qsizetype len = buf.mid(16, end - 16).toLongLong();
                    if (buf.size() >= end + 4 + len) {
                        buf.remove(0, end + 4 + len);
                        break;
                    }
                }
                const ssize_t n = read(fromChild[0], chunk, sizeof chunk);
                // Zero means the server closed its output, a negative value an error; neither can
                // bring the awaited answer.
                if (n <= 0)
                    return state.SkipWithError("read");
                buf.append(chunk, n);
            }
        }
    }
    const QByteArray ex = QvLsp::TLSPFrameParser::Frame("{\"jsonrpc\": \"2.0\",\"method\": \"exit\"}");
    (void)!write(toChild[1], ex.constData(), size_t(ex.size()));
    close(toChild[1]);
    close(fromChild[0]);
    // Reaps the child. The pipes are closed first, so a server still waiting for input sees its
    // end.
    waitpid(pid, nullptr, 0);
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}

struct TStream {
    QByteArray Bytes;
    // Ascending, and the last one equals Bytes.size(), so feeding from cut to cut covers the
    // stream exactly once.
    QList<qsizetype> Cuts;  // chunk ends
    int Messages = 0;
};

const TStream& Stream()
{
    static const TStream s = [] {
        TStream r;
        QFile f(QStringLiteral("/tmp/qv-corpus/big.cpp"));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        QJsonObject doc{{"uri", "file:///tmp/qv-corpus/big.cpp"}, {"languageId", "cpp"}, {"version", 1},
                        {"text", QString::fromUtf8(f.readAll())}};
        const QByteArray open = "{\"jsonrpc\": \"2.0\",\"method\": \"textDocument/didOpen\",\"params\": {\"textDocument\":" +
                                QJsonDocument(doc).toJson(QJsonDocument::Compact) + "}}";
        r.Bytes = QvLsp::TLSPFrameParser::Frame(open);
        ++r.Messages;
        // A fixed seed makes the messages and cuts the same in each run, so figures stay
        // comparable.
        std::mt19937 rng(11);
        for (int i = 0; i < 10000; ++i) {
            r.Bytes += QvLsp::TLSPFrameParser::Frame(
                "{\"jsonrpc\":\"2.0\",\"method\":\"window/logMessage\",\"params\":{\"type\":4,\"message\":\"line " +
                QByteArray::number(int(rng() % 100000)) + "\"}}");
            ++r.Messages;
        }
        qsizetype at = 0;
        while (at < r.Bytes.size()) {
            // Steps are 1 to 8192 bytes: the added 1 guarantees progress and the minimum trims the
            // last step to the end. A cut may fall inside a header or its separator.
            at = std::min<qsizetype>(r.Bytes.size(), at + 1 + qsizetype(rng() % 8192));
            r.Cuts.append(at);
        }
        return r;
    }();
    return s;
}

void BM_FramingParser(benchmark::State& state)
{
    const TStream& s = Stream();
    if (s.Bytes.isEmpty())
        return state.SkipWithError("run make-corpus.sh first");
    for (auto _ : state) {
        // A new parser per iteration, so no buffered rest is carried over.
        QvLsp::TLSPFrameParser p;
        int n = 0;
        p.OnMessage = [&](const QByteArray&) { ++n; };
        qsizetype from = 0;
        for (qsizetype to : s.Cuts) {
            p.Feed(s.Bytes.constData() + from, to - from);
            from = to;
        }
        // Expects 10,001 messages: the did-open and the 10,000 small ones.
        if (n != s.Messages)
            state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * s.Bytes.size());
}

void BM_FramingIndexOfPass(benchmark::State& state)
{
    const TStream& s = Stream();
    if (s.Bytes.isEmpty())
        return state.SkipWithError("run make-corpus.sh first");
    for (auto _ : state) {
        qsizetype at = 0;
        int n = 0;
        // Stepping past the four bytes found keeps the search moving. Line breaks in the JSON
        // bodies are escaped, so the separator occurs just after headers.
        while ((at = s.Bytes.indexOf("\r\n\r\n", at)) >= 0) {
            ++n;
            at += 4;
        }
        // Uses the count so that the compiler can't drop the scan.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * s.Bytes.size());
}

}  // namespace

// Three iterations make 30,000 round trips for each side; the framing pair leaves the number of
// iterations to the library.
BENCHMARK(BM_RoundTripsThroughTheServerThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoundTripsBlockingLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FramingParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramingIndexOfPass)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
