// The marking commands of the full editor on log100.txt (1,000,000 lines): marking its duplicated lines, and
// deleting every tenth line (100,000 line marks) with one undo record, the deletion and its undo each timed alone.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Times marking and deletion by mark on the whole log. The marks are row flags in the line store:
// the helpers here set and count them directly, while the timed work goes through the editor's own
// commands. The counts are reported as counters, so a run also shows how many lines were marked.
const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

std::unique_ptr<TQvMemo> WholeLog()
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->SetHasLoaded(true);
    m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

// Walks the whole document, so it is called only while the timer is paused or after the loop.
int MarkedCount(TQvMemo& m)
{
    int n = 0;
    for (int i = 0; i < m.LineCount(); ++i) n += m.MemoLines()->RowFlag(i, abLinemark);
    return n;
}

void MarkEveryTenth(TQvMemo& m)
{
    for (int i = 0; i < m.LineCount(); i += 10) m.MemoLines()->SetRowFlag(i, abLinemark, true);
}

void BM_BookmarkDuplicatedLines(benchmark::State& state)
{
    auto m = WholeLog();
    for (auto _ : state) {
        m->acnBookmarkDuplicatedLines();
        state.PauseTiming();
        // Has to be read before the marks are cleared below.
        state.counters["marked"] = MarkedCount(*m);
        m->acnClearBookmarks();
        state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
}

// The marks are set once, before the loop, so each later pass relies on the undo to restore them
// with the lines. The count after the loop shows whether it did.
void BM_DelBookmarkedLines100k(benchmark::State& state, bool bUndo)
{
    auto m = WholeLog();
    MarkEveryTenth(*m);
    for (auto _ : state) {
        if (bUndo) state.PauseTiming();
        m->acnDelBookmarkedLines();
        if (bUndo) state.ResumeTiming(); else state.PauseTiming();
        m->Undo();
        if (!bUndo) state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
    state.counters["marked"] = MarkedCount(*m);
}

// BENCHMARK takes a function of the state alone, so these wrappers fix bUndo.
void BM_DelBookmarkedLines(benchmark::State& s) { BM_DelBookmarkedLines100k(s, false); }
void BM_DelBookmarkedLinesUndo(benchmark::State& s) { BM_DelBookmarkedLines100k(s, true); }

BENCHMARK(BM_BookmarkDuplicatedLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelBookmarkedLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelBookmarkedLinesUndo)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_marks: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
