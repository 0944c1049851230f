// The whole-line commands of the full editor, each timed alone and its undo timed alone (the other half runs
// outside the timing): on log100.txt (1,000,000 lines) and on a million-line copy of it with every second line
// blank, made here.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Times line commands and their undo in an offscreen editor. Each BM_ function pairs a document
// builder with a command and says which half is to be timed, and Run does the rest: it applies the
// command and undoes it in each pass, so that the next pass meets the same text. The builders hand
// over an editor with an empty undo history. main checks for the log before anything is loaded.
const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

std::unique_ptr<TQvMemo> Fresh()
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->SetHasLoaded(true);
    m->SetTabSize(4);
    return m;
}

std::unique_ptr<TQvMemo> WholeLog()
{
    auto m = Fresh();
    m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    // The Undo in Run has to take back the command alone, so the history starts empty after the
    // load.
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

// The first 500,000 lines of the log, each followed by a blank line.
std::unique_ptr<TQvMemo> DoubleSpaced()
{
    auto src = WholeLog();
    auto m = Fresh();
    TQvMemoStrings& st = *m->MemoLines();
    st.Clear();
    // The smaller number keeps the index inside a shorter log: 300 lines would give 600 rows here.
    // Reserving both rows of each pair up front spares the list from growing while it is filled.
    const int n = std::min(500000, src->LineCount());
    st.Reserve(2 * n);
    for (int i = 0; i < n; ++i) {
        st.AppendRow(src->LineText(i));
        st.AppendRow(QString());
    }
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

using TCmd = std::function<void(TQvMemo&)>;

// The timer runs when a pass begins and must run again when it ends, so each pause has its resume
// in the same pass. With bUndo false the order is command, pause, undo, resume; with true it is
// pause, command, resume, undo. A single Undo has to revert everything cmd did, or the next pass
// would work on changed text. The editor is built as an argument, before the loop, and so is never
// timed.
void Run(benchmark::State& state, std::unique_ptr<TQvMemo> m, const TCmd& cmd, bool bUndo)
{
    for (auto _ : state) {
        if (bUndo) state.PauseTiming();
        cmd(*m);
        if (bUndo) state.ResumeTiming(); else state.PauseTiming();
        m->Undo();
        if (!bUndo) state.ResumeTiming();
    }
    // Read after the last undo, so this is the size of the starting document and not what the
    // command left.
    state.counters["lines"] = m->LineCount();
}

void Duplicates(TQvMemo& m) { m.DeleteDuplicateLines(-1, -1, false); }
void Blanks(TQvMemo& m) { m.DeleteBlankLines(-1, -1); }
void Compress(TQvMemo& m) { m.CompressLines(false); }
void Join100k(TQvMemo& m)
{
    m.SetSelection2(0, 1000, 0, 101000, false, false);
    m.JoinLines(false, false, false, false, false);
}
void Duplicate10k(TQvMemo& m)
{
    m.SetTextCursor(0, 500000, true);
    m.DuplicateLineTimes(10000);
}
void SplitAt40(TQvMemo& m) { m.SplitAllLinesAtMargin(40, false); }

void BM_DeleteDuplicates(benchmark::State& s) { Run(s, WholeLog(), Duplicates, false); }
void BM_DeleteDuplicatesUndo(benchmark::State& s) { Run(s, WholeLog(), Duplicates, true); }
void BM_DeleteDuplicatesSpaced(benchmark::State& s) { Run(s, DoubleSpaced(), Duplicates, false); }
void BM_DeleteDuplicatesSpacedUndo(benchmark::State& s) { Run(s, DoubleSpaced(), Duplicates, true); }
void BM_DeleteBlankLines(benchmark::State& s) { Run(s, WholeLog(), Blanks, false); }
void BM_DeleteBlankLinesSpaced(benchmark::State& s) { Run(s, DoubleSpaced(), Blanks, false); }
void BM_DeleteBlankLinesSpacedUndo(benchmark::State& s) { Run(s, DoubleSpaced(), Blanks, true); }
void BM_CompressLines(benchmark::State& s) { Run(s, WholeLog(), Compress, false); }
void BM_CompressLinesSpaced(benchmark::State& s) { Run(s, DoubleSpaced(), Compress, false); }
void BM_CompressLinesSpacedUndo(benchmark::State& s) { Run(s, DoubleSpaced(), Compress, true); }
void BM_Join100k(benchmark::State& s) { Run(s, WholeLog(), Join100k, false); }
void BM_Join100kUndo(benchmark::State& s) { Run(s, WholeLog(), Join100k, true); }
void BM_Duplicate10k(benchmark::State& s) { Run(s, WholeLog(), Duplicate10k, false); }
void BM_Duplicate10kUndo(benchmark::State& s) { Run(s, WholeLog(), Duplicate10k, true); }
void BM_SplitAllAtMargin40(benchmark::State& s) { Run(s, WholeLog(), SplitAt40, false); }
void BM_SplitAllAtMargin40Undo(benchmark::State& s) { Run(s, WholeLog(), SplitAt40, true); }

// A fixed count stops the library from choosing its own. It would repeat until enough timed
// milliseconds had gathered, and the paused half, which can be the slower one, would not count
// towards them.
BENCHMARK(BM_DeleteDuplicates)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDuplicatesUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDuplicatesSpaced)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDuplicatesSpacedUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteBlankLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteBlankLinesSpaced)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteBlankLinesSpacedUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLinesSpaced)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLinesSpacedUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join100k)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join100kUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicate10k)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicate10kUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAllAtMargin40)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAllAtMargin40Undo)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_linecmds: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
