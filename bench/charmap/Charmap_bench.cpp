// Glyphora's largest chart: the "All" section of the shipped UnicodeIntervals.ini (every block of the Basic
// Multilingual Plane but the surrogates and private use) walked into grid cells by FillCells with the window's
// glyph test (QRawFont of DejaVu Sans); the peer: a bare loop of the same glyph test over the same code points.
#include "support/WidgetBenchMain.h"

#include "common/MemIni.h"
#include "tests/support/TestPaths.h"
#include "tools/charmap/model/CharMapData.h"

#include <QFont>
#include <QRawFont>

namespace {

const QStringList& AllLines() {
    static const QStringList lines = [] {
        TMemIniFile ini(QvTestSourceDir() + QStringLiteral("/InstallData/Data/UnicodeIntervals.ini"), 65001);
        return Charmap::ChartLines(ini, QStringLiteral("All"));
    }();
    return lines;
}

QRawFont& Font() {
    static QRawFont raw = [] {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(16);
        return QRawFont::fromFont(f);
    }();
    return raw;
}

void BM_FillAllChart(benchmark::State& State) {
    QRawFont& raw = Font();
    const Charmap::TGlyphTest test = [&raw](char32_t c) { return raw.supportsCharacter(uint(c)); };
    std::size_t cells = 0;
    for (auto _ : State) {
        const Charmap::TFillResult r = Charmap::FillCells(AllLines(), Charmap::UnicodeMode, test);
        cells = r.Cells.size();
        benchmark::DoNotOptimize(cells);
    }
    State.counters["cells"] = double(cells);
}
BENCHMARK(BM_FillAllChart)->Unit(benchmark::kMillisecond);

void BM_PeerGlyphLoop(benchmark::State& State) {
    QRawFont& raw = Font();
    std::vector<std::pair<uint, uint>> ranges;
    for (const QString& l : AllLines())
        if (l != QLatin1String("CR=LF")) ranges.emplace_back(l.section(u'=', 0, 0).toUInt(), l.section(u'=', 1).toUInt());
    for (auto _ : State) {
        std::size_t shown = 0;
        for (const auto& [first, last] : ranges)
            for (uint c = first; c <= last; ++c) shown += raw.supportsCharacter(c) ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_PeerGlyphLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
