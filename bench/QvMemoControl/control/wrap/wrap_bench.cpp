// Times word wrap in the editor control: wrapping and unwrapping the 1,000,000-line log at 60 columns, and
// opening the 20 MB single-line JSON file with word wrap on, then one keystroke in the middle of that line.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// QV_CORPUS names another copy of the corpus, as for the search benchmarks.
const QString kCorpus = qEnvironmentVariableIsEmpty("QV_CORPUS") ? QStringLiteral("/tmp/qv-corpus") : qEnvironmentVariable("QV_CORPUS");

std::unique_ptr<TQvCustomMemo> MakeMemo(int columns)
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    auto memo = std::make_unique<TQvCustomMemo>();
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    memo->SetFont(f);
    memo->SetGutterWidth(0);
    const int W = memo->CellSizeRec().W;
    memo->resize(memo->Margin() + (columns + 1) * W + W / 2, 600);
    memo->SetHasLoaded(true);
    return memo;
}

void BM_WrapAllLog(benchmark::State& state)
{
    auto memo = MakeMemo(60);
    memo->MemoLines()->LoadFromFile(kCorpus + QStringLiteral("/log100.txt"), true);
    const int lines = memo->LineCount();
    for (auto _ : state) {
        memo->SetWordWrapField(true);
        memo->WrapAll(true);
        state.PauseTiming();
        state.counters["rows"] = memo->LineCount();
        memo->SetWordWrap(false);
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}

void BM_UnWrapLog(benchmark::State& state)
{
    auto memo = MakeMemo(60);
    memo->MemoLines()->LoadFromFile(kCorpus + QStringLiteral("/log100.txt"), true);
    for (auto _ : state) {
        state.PauseTiming();
        memo->SetWordWrap(true);
        state.ResumeTiming();
        memo->UnWrap(true);
        memo->SetWordWrapField(false);
    }
}

void BM_OpenOneLineWrapped(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto memo = MakeMemo(60);
        memo->SetWordWrapField(true);
        state.ResumeTiming();
        memo->MemoLines()->LoadFromFile(kCorpus + QStringLiteral("/oneline.json"), true);
        state.PauseTiming();
        state.counters["rows"] = memo->LineCount();
        memo.reset();
        state.ResumeTiming();
    }
}

// One typed character in the middle of the 20 MB line: the insertion and the rebuild of its rows.
void BM_KeystrokeInOneLine(benchmark::State& state)
{
    auto memo = MakeMemo(60);
    memo->SetWordWrapField(true);
    memo->MemoLines()->LoadFromFile(kCorpus + QStringLiteral("/oneline.json"), true);
    const int row = memo->LineCount() / 2;
    memo->SetTextCursor(10, row, true);
    for (auto _ : state) {
        memo->InsertChar(QLatin1Char('x'));
        memo->InvalidateWrap(memo->CurY(), memo->CurY(), true, true, false);
    }
    state.counters["rows"] = memo->LineCount();
}

}  // namespace

BENCHMARK(BM_WrapAllLog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnWrapLog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenOneLineWrapped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeystrokeInOneLine)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    if (!QFileInfo::exists(kCorpus + QStringLiteral("/log100.txt")) ||
        !QFileInfo::exists(kCorpus + QStringLiteral("/oneline.json"))) {
        std::printf("bench_memo_wrap: corpus missing in %s (run make-corpus.sh); skipped\n", qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv, true);
}
