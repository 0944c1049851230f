// Resident memory of a document tab's editor holding a corpus file, as the peer engines report theirs: the
// process's resident size with an empty editor, and its peak (VmHWM) and resident size after loading the file
// through the store. Peak memory is process-wide: run one file per process (--benchmark_filter='Memory/page.html').
#include "bench/support/WidgetBenchMain.h"
#include "bench/support/ProcStatus.h"
#include "app/documents/DocumentMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// QV_CORPUS names another copy of the corpus, as for the other document benchmarks.
const QString kCorpus = (qEnvironmentVariableIsEmpty("QV_CORPUS") ? QStringLiteral("/tmp/qv-corpus") : qEnvironmentVariable("QV_CORPUS")) + u'/';

void BM_Memory(benchmark::State& state, const char* file)
{
    if (!QFile::exists(kCorpus + QString::fromLatin1(file))) {
        state.SkipWithError("corpus missing");
        return;
    }
    long empty = 0, peak = 0, after = 0, emptyAnon = 0, afterAnon = 0;
    for (auto _ : state) {
        auto m = std::make_unique<TQvDocumentMemo>();
        m->resize(800, 600);
        empty = StatusKb("VmRSS:");
        emptyAnon = StatusKb("RssAnon:");
        m->MemoLines()->LoadFromFile(kCorpus + QString::fromLatin1(file), true, nullptr);
        m->SetHasLoaded(true);
        peak = StatusKb("VmHWM:");
        after = StatusKb("VmRSS:");
        afterAnon = StatusKb("RssAnon:");
        benchmark::DoNotOptimize(m->LineCount());
    }
    state.counters["empty_editor_MB"] = double(empty) / 1024.0;
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["after_load_MB"] = double(after) / 1024.0;
    // Of the resident sizes, the heap and other private memory (the rest is mapped files: code, fonts).
    state.counters["empty_anon_MB"] = double(emptyAnon) / 1024.0;
    state.counters["after_anon_MB"] = double(afterAnon) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memory, page.html, "page.html")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, big.cpp, "big.cpp")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memory, cjk.txt, "cjk.txt")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
