// The download worker fetches a 100 MB file from the HTTPS test server on loopback to disk, against the curl
// command fetching the same file from the same server in the same run; the worker's growth of the resident set
// during its run is reported too (peak minus start).
#include "bench/support/WidgetBenchMain.h"

#include "app/startpage/DownloadURL.h"
#include "HttpsTestServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// 100 * 1,048,576 = 104,857,600 bytes, also the size that a finished download is checked against.
constexpr qint64 kSize = 100LL << 20;

// Takes the number from a line such as "VmRSS:   51200 kB": the label is cut off, the rest
// trimmed, and the first field, 51200, returned. Gives 0 when the file cannot be opened or has no
// such line.
qint64 RssKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// An empty result means that the server cannot be used or the file could not be created, and both
// callers then skip.
QString ServeBigFile() {
    QvHttpsServer& s = QvHttpsServer::Get();
    if (!s.SkipReason().isEmpty()) return {};
    const QString path = s.Root() + "/big.bin";
    // A file that already has the full size is kept, so the second benchmark does not write it
    // again.
    if (QFileInfo(path).size() != kSize) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The second term shifts the pattern by one every 256 bytes: i = 0 gives 0, and i = 256
        // gives 1792 + 1 = 1793, which is 1 as a byte.
        for (int i = 0; i < block.size(); ++i) block[i] = char(i * 7 + (i >> 8));
        for (int i = 0; i < 100; ++i) f.write(block);
    }
    return s.BaseUrl() + "/big.bin";
}

void BM_WorkerDownload(benchmark::State& State) {
    const QString url = ServeBigFile();
    if (url.isEmpty()) {
        State.SkipWithError("no test server");
        return;
    }
    QTemporaryDir dir;
    qint64 growthKb = 0;
    for (auto _ : State) {
        auto* t = new TDownloadURLThread(nullptr);
        t->CAFile = QvHttpsServer::Get().CaFile();
        // One entry holds the address and the target path, joined by an equals sign.
        t->DownloadFiles << url + "=" + dir.path() + "/big.bin";
        QEventLoop loop;
        bool ok = false;
        // The handler holds ok and loop by reference. Both outlive it because loop.exec() below
        // returns only after the handler has called quit.
        t->OnTerminate = [&](TDownloadURLThread* S) {
            ok = S->TransferErrors().isEmpty();
            loop.quit();
        };
        const qint64 start = RssKb();
        qint64 peak = start;
        QTimer sample;
        // The timer fires in the event loop below, so samples are taken about every 20 ms while
        // the worker runs, and a shorter peak can be missed.
        QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, RssKb()); });
        sample.start(20);
        t->start();
        loop.exec();
        // The counter reports the largest growth of the runs, not their average.
        growthKb = std::max(growthKb, peak - start);
        if (!ok || QFileInfo(dir.path() + "/big.bin").size() != kSize) State.SkipWithError("download failed");
    }
    State.SetBytesProcessed(State.iterations() * kSize);
    State.counters["rss_growth_MB"] = double(growthKb) / 1024.0;
}
BENCHMARK(BM_WorkerDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CurlCommand(benchmark::State& State) {
    const QString url = ServeBigFile();
    if (url.isEmpty()) {
        State.SkipWithError("no test server");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : State) {
        // execute blocks until curl ends and returns a negative value when it cannot be started or
        // crashes, so the test for nonzero covers that too.
        const int rc = QProcess::execute("curl", {"-s", "-o", dir.path() + "/big.bin", "--cacert",
                                                  QvHttpsServer::Get().CaFile(), url});
        if (rc != 0 || QFileInfo(dir.path() + "/big.bin").size() != kSize) State.SkipWithError("curl failed");
    }
    State.SetBytesProcessed(State.iterations() * kSize);
}
BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
