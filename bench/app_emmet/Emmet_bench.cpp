// The abbreviation engine with the shipped Snippets.ini and Lorem.txt: "ul>li.item$*1000>a{link $}+span" (a
// thousand numbered items, each with a link and a span), and "ul>li*" wrapping a 200-line selection (one item per
// line). Both as the commands call it: the option file's defaults, indexed tab stops, tab size 4.
#include "app/emmet/Emmet.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

TEmmet& Engine() {
    static TEmmet e(QvTestSourceDir() + QStringLiteral("/InstallData/Data/Snippets.ini"),
                    QvTestSourceDir() + QStringLiteral("/InstallData/Data/Lorem.txt"));
    return e;
}

TExpandOptions CommandOptions() {
    TExpandOptions o = ReadExpandOptions(QvTestSourceDir() + QStringLiteral("/InstallData/Data/SnippetsConfig.ini"),
                                         QStringLiteral("html"));
    o.AlwaysReturnIndexedTabStops = true;
    o.TabSize = 4;
    return o;
}

void BM_EmmetThousandItems(benchmark::State& state) {
    const TExpandOptions o = CommandOptions();
    const QString abbr = QStringLiteral("ul>li.item$*1000>a{link $}+span");
    qsizetype size = 0;
    for (auto _ : state) {
        QString section;
        bool multi = false;
        const QString r = Engine().ExpandAbbreviation(abbr, QStringLiteral("html"), QString(), section, multi, o);
        size = r.size();
        benchmark::DoNotOptimize(r);
    }
    if (size < 30000) state.SkipWithError("the expansion came out short");
    state.counters["chars"] = double(size);
}

void BM_EmmetWrapTwoHundredLines(benchmark::State& state) {
    const TExpandOptions o = CommandOptions();
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("Line %1 of the selection, some words to wrap").arg(i + 1);
    const QString sel = lines.join(QLatin1String("\r\n"));
    qsizetype items = 0;
    for (auto _ : state) {
        QString section;
        bool multi = false;
        const QString r = Engine().ExpandAbbreviation(QStringLiteral("ul>li*"), QStringLiteral("html"), sel, section,
                                                      multi, o);
        items = r.count(QLatin1String("<li>"));
        benchmark::DoNotOptimize(r);
    }
    if (items != 200) state.SkipWithError("not one item per line");
}

}  // namespace

BENCHMARK(BM_EmmetThousandItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmmetWrapTwoHundredLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
