// The search engine over log100.txt of the corpus held as one UTF-16 text, with a host that only counts:
// counting a plain word (case ignored), counting an expression, and building a replace-all with its edit
// script. QV_CORPUS names the corpus folder (default /tmp/qv-corpus).
#include "app/search/engine/AdvSearchEngine.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <sys/resource.h>

namespace {

// Measures the search engine without editor or window: the log is read once into a shared string,
// and each iteration gives it to a new engine with a new CountingHost. CountRun serves both
// counting benchmarks, while the replace benchmark also reports memory. An empty text means that
// the corpus could not be read, and the benchmarks then skip themselves.
QString CorpusFile(const char* name)
{
    // An unset and an empty QV_CORPUS both come back empty, so either one selects the default
    // folder.
    const QByteArray dir = qgetenv("QV_CORPUS");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + u'/' + QLatin1String(name);
}

const QString& LogText()
{
    // The static initialiser runs on the first call only. Callers fetch the text before their
    // timing loop, which keeps reading and decoding out of the results.
    static const QString text = [] {
        QFile f(CorpusFile("log100.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return text;
}

struct CountingHost : ISearchEngineHost {
    std::int64_t items = 0;
    std::int64_t count = 0;
    std::size_t edits = 0;
    bool open = false;
    void AddResultItem(const TSearchResultItem&, bool) override { ++items; }
    void SetSearchCount(std::int64_t c) override { count = c; }
    bool IsOpenDocument() const override { return open; }
    // Only the size is read; nothing is moved out of the record, so the edit script is not kept
    // past the call.
    void HandOverUndo(TReplaceAllRecordData&& r) override { edits = r.Edits.size(); }
};

// ru_maxrss is in kilobytes on Linux, so 2,048,000 gives 2000. It is the high-water mark of the
// whole process and never falls.
long PeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void CountRun(benchmark::State& state, const QString& find, bool regex)
{
    const QString& text = LogText();
    if (text.isEmpty()) {
        state.SkipWithError("corpus missing: run make-corpus.sh");
        return;
    }
    TAdvSearchOptions opt;
    opt.sFind = find;
    opt.bRegular = regex;
    opt.bCount = true;
    std::int64_t items = 0;
    for (auto _ : state) {
        // A new host starts its counts at zero, so items holds one pass and not a sum. It is
        // declared before the engine that receives it and therefore outlives it.
        CountingHost host;
        TAdvSearchEngine engine(opt, host);
        engine.SetOutputModes(false, false, false, false);
        if (!engine.Prepare()) {
            state.SkipWithError("expression does not compile");
            return;
        }
        engine.SetText(text);
        engine.FindInText(QStringLiteral("log100.txt"), 0, false, false, 0);
        if (!engine.ErrorMessage().isEmpty()) {
            state.SkipWithError(engine.ErrorMessage().toUtf8().constData());
            return;
        }
        items = host.items;
    }
    state.counters["matches"] = double(items);
    state.counters["chars"] = double(text.size());
}

void BM_CountInfoCaseless(benchmark::State& state) { CountRun(state, QStringLiteral("INFO"), false); }
void BM_CountExpression(benchmark::State& state) { CountRun(state, QStringLiteral("took=\\d+ms"), true); }

void BM_ReplaceAllInfo(benchmark::State& state)
{
    const QString& text = LogText();
    if (text.isEmpty()) {
        state.SkipWithError("corpus missing: run make-corpus.sh");
        return;
    }
    TAdvSearchOptions opt;
    opt.sFind = QStringLiteral("INFO");
    opt.sReplace = QStringLiteral("NOTE");
    // Only upper-case INFO is replaced, whereas CountRun leaves bCase unset, so its match count
    // may differ from the edit count here.
    opt.bCase = true;
    opt.bReplace = true;
    std::size_t edits = 0;
    // Taken after the log is loaded, so the text is already part of this figure. The later peak
    // minus this one is how far the replace pushed the process above its earlier maximum,
    // including any peak left by benchmarks that ran before.
    const long before = PeakRssMb();
    for (auto _ : state) {
        CountingHost host;
        host.open = true;  // the edit script is built as for an open document
        TAdvSearchEngine engine(opt, host);
        engine.SetOutputModes(false, false, false, false);
        engine.Prepare();
        engine.SetText(text);
        QString result;
        engine.ReplaceInText(QStringLiteral("log100.txt"), 0, 0, result);
        edits = host.edits;
        // Keeps the compiler from treating the replaced text as unused.
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["edits"] = double(edits);
    state.counters["peak_rss_mb"] = double(PeakRssMb());
    state.counters["rss_before_mb"] = double(before);
}

BENCHMARK(BM_CountInfoCaseless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountExpression)->Unit(benchmark::kMillisecond)->Iterations(3);
// A single pass, so the reported peak is that of one replace and not of several in a row.
BENCHMARK(BM_ReplaceAllInfo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The stock main creates no QApplication, so code benchmarked here must do without one.
BENCHMARK_MAIN();
