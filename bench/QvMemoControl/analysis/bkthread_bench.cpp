// Benchmarks of the background analysis jobs on the corpus, with the test host's line list and C-like scanner.
#include "tests/support/BkTestHost.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>

namespace {

// Times the JSON and HTML tag scans, and the syntax rescan together with the fold scan, by calling
// them through TBkThreadTestAccess on a host that owns its lines. Each benchmark reads its file
// before the timed loop, so disk access and line splitting stay out of the figures. Line ends are
// cut off on reading, so "abc\r\n" arrives as "abc". An unreadable or empty file gives an empty
// list, which the benchmarks turn into a skip.
QStringList ReadLines(const QString& path, int maxLines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList r;
    while (!f.atEnd() && r.size() < maxLines) {
        QByteArray l = f.readLine();
        while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
        r << QString::fromUtf8(l);
    }
    return r;
}

// The thread object is made in the constructor body because it takes a pointer to the host, whose
// base with the lines is complete by then.
struct THost : TBkTestHost {
    explicit THost(const QStringList& lines) : TBkTestHost(lines) {
        Thread = std::make_unique<TBackgroundThread>(this);
    }
};

void Tags(benchmark::State& state, const QString& path, int maxLines, int kind) {
    const QStringList lines = ReadLines(path, maxLines);
    if (lines.isEmpty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    THost h(lines);
    TBkThreadTestAccess::RescanSyntax(*h.Thread);   // cached line states, as the editor has them
    qint64 entries = 0;
    for (auto _ : state) {
        // Raised before every pass, so that each scan starts with the request set, whatever the
        // pass before left in the flag.
        h.State.UpdateCodeExplorerTags = true;
        const bool ok = kind == 0   ? TBkThreadTestAccess::ScanJsonTags(*h.Thread)
                        : kind == 1 ? TBkThreadTestAccess::ScanXmlTags(*h.Thread)
                                    : TBkThreadTestAccess::ScanHtmlTags(*h.Thread);
        benchmark::DoNotOptimize(ok);
        entries = h.Tags.size();
    }
    state.counters["entries"] = double(entries);
    state.counters["lines"] = double(lines.size());
}

void BM_HtmlTags(benchmark::State& s) { Tags(s, QStringLiteral("/tmp/qv-corpus/page.html"), 1 << 30, 2); }
void BM_JsonTagsOneLine(benchmark::State& s) { Tags(s, QStringLiteral("/tmp/qv-corpus/oneline.json"), 1, 0); }

void BM_RescanAndFolds(benchmark::State& state) {
    const QStringList lines = ReadLines(QStringLiteral("/tmp/qv-corpus/big.cpp"), 100000);
    if (lines.isEmpty()) {
        state.SkipWithError("corpus missing");
        return;
    }
    THost h(lines);
    auto syn = TBkTestHost::CppSyntax();
    syn->NodeOpt_FoldOnIndention = true;
    syn->NodeOpt_FoldLineComments = true;
    h.Syntax = syn;
    for (auto _ : state) {
        TBkThreadTestAccess::RescanSyntax(*h.Thread);
        TBkThreadTestAccess::ScanFoldNodes(*h.Thread, true);
        // Delivers events queued by the pass, so they cannot pile up over the iterations; their
        // handling counts in the time.
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = double(lines.size());
}

BENCHMARK(BM_HtmlTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTagsOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RescanAndFolds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Returns 0, so a machine without the corpus does not count as a failed run.
    if (!QFile::exists(QStringLiteral("/tmp/qv-corpus/page.html"))) {
        std::printf("corpus /tmp/qv-corpus missing: run /work/shared/make-corpus.sh; skipping\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
