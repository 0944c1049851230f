// The hash generator's digest layer on log100.txt of the corpus (100 MB): SHA-256 and MD5 of the bytes the dialog
// holds for a chosen file (what each change of algorithm costs), of the file read anew (the first hash after
// choosing it), and in pieces from the disk (a file above the memory limit), against sha256sum and md5sum on the
// same file in the same run (wall time; the file is in the page cache for all of them).
#include "app/commands/tools/HashDigests.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

const char* kHashCorpus = "/tmp/qv-corpus/log100.txt";

qint64 HashCorpusSize() { return QFile(QString::fromLatin1(kHashCorpus)).size(); }

void BM_HashHeldBytes(benchmark::State& state, THashKind Kind) {
    QFile f(QString::fromLatin1(kHashCorpus));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : state) benchmark::DoNotOptimize(HashBytes(Kind, bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_HashDialogWholeFile(benchmark::State& state, THashKind Kind) {
    if (HashCorpusSize() <= 0) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    for (auto _ : state) {
        QByteArray kept;
        benchmark::DoNotOptimize(HashFile(Kind, QString::fromLatin1(kHashCorpus), &kept));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * HashCorpusSize());
}

void BM_HashFromDisk(benchmark::State& state, THashKind Kind) {
    if (HashCorpusSize() <= 0) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(HashFile(Kind, QString::fromLatin1(kHashCorpus)));
    state.SetBytesProcessed(int64_t(state.iterations()) * HashCorpusSize());
}

void BM_HashTool(benchmark::State& state, const char* Tool) {
    if (HashCorpusSize() <= 0) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QString::fromLatin1(Tool), {QString::fromLatin1(kHashCorpus)});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("the tool failed");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * HashCorpusSize());
}

}  // namespace

BENCHMARK_CAPTURE(BM_HashHeldBytes, sha256, THashKind::SHA256)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashDialogWholeFile, sha256, THashKind::SHA256)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashFromDisk, sha256, THashKind::SHA256)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashTool, sha256sum, "sha256sum")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_HashHeldBytes, md5, THashKind::MD5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashDialogWholeFile, md5, THashKind::MD5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashFromDisk, md5, THashKind::MD5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HashTool, md5sum, "md5sum")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
