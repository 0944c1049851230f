// FindText on log100.txt (1,000,000 lines) in an editor control: a search from the top for a word the file does
// not hold (what every keystroke of the find bar costs when nothing matches), case-sensitive, case-insensitive and
// with whole words; and a find-next step between matches about 100 rows apart. The analysis thread stays halted.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");
const QString kMissing = QStringLiteral("quillonzq");
const QString kMark = QStringLiteral("qvmark");

// The log in a control; with marks, every 100th line ends with the mark word.
TQvMemo& Log(bool marks)
{
    static std::unique_ptr<TQvMemo> plain, marked;
    std::unique_ptr<TQvMemo>& m = marks ? marked : plain;
    if (!m) {
        m = std::make_unique<TQvMemo>();
        m->resize(800, 600);
        m->MemoLines()->LoadFromFile(kFile, true, nullptr);
        m->SetHasLoaded(true);
        m->SuspendThread(true);
        if (marks)
            for (int i = 50; i < m->LineCount(); i += 100)
                m->MemoLines()->SetLineString(i, m->LineText(i) + QStringLiteral(" ") + kMark);
        m->SetTextCursor(0, 0, true);
    }
    return *m;
}

void WholeFile(benchmark::State& state, TQvFindOptions options)
{
    TQvMemo& m = Log(false);
    for (auto _ : state) {
        m.SetTextCursorValues(0, 0);
        m.ClearSelection(false);
        const bool found = m.FindText(kMissing, options | frDownward);
        benchmark::DoNotOptimize(found);
        if (found) state.SkipWithError("the missing word was found");
    }
    state.counters["lines"] = m.LineCount();
}

void BM_FindMissingCase(benchmark::State& state) { WholeFile(state, frCase); }
void BM_FindMissingNoCase(benchmark::State& state) { WholeFile(state, 0); }
void BM_FindMissingWholeWords(benchmark::State& state) { WholeFile(state, frWord); }

void BM_FindNextStep(benchmark::State& state)
{
    TQvMemo& m = Log(true);
    m.SetTextCursor(0, 0, true);
    for (auto _ : state) {
        if (!m.FindText(kMark, frDownward | frCase)) {
            state.PauseTiming();
            m.SetTextCursor(0, 0, true);
            state.ResumeTiming();
        }
    }
}

BENCHMARK(BM_FindMissingCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMissingNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMissingWholeWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_find: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
