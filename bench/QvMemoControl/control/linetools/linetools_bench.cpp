// Indent, unindent, comment and uncomment of all 1,000,000 lines of log100.txt, and the split of every line at
// column 40, each timed alone and its undo timed alone (the other half runs outside the timing).
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

std::unique_ptr<TQvCustomMemo> WholeLog()
{
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    m->SetHasLoaded(true);
    m->SetTabSize(4);
    m->SetTabAsSpaces(true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

using TTool = std::function<void(TQvCustomMemo&)>;

// bUndo false: the tool is timed, its undo not; true: the other way round. prepare (untimed, once) makes the
// lines unindent and uncomment need.
void RunOnPrepared(benchmark::State& state, const TTool& prepare, const TTool& tool, bool bUndo)
{
    auto m = WholeLog();
    if (prepare) {
        m->SelectAll(true);
        prepare(*m);
        m->ClearUndoList();
    }
    for (auto _ : state) {
        if (bUndo) state.PauseTiming();
        m->SelectAll(true);
        tool(*m);
        if (bUndo) state.ResumeTiming(); else state.PauseTiming();
        m->Undo();
        if (!bUndo) state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
}

void RunTool(benchmark::State& state, const TTool& tool, bool bUndo) { RunOnPrepared(state, nullptr, tool, bUndo); }

void Indent(TQvCustomMemo& m) { m.IndentSelectedBlock(false); }
void Comment(TQvCustomMemo& m) { m.CommentBlock(QStringLiteral("//"), QString()); }
void Split(TQvCustomMemo& m) { m.SplitLinesAtColumn(true, 40, false); }

void BM_Indent(benchmark::State& s) { RunTool(s, Indent, false); }
void BM_IndentUndo(benchmark::State& s) { RunTool(s, Indent, true); }
void BM_Unindent(benchmark::State& s)
{
    RunOnPrepared(s, Indent, [](TQvCustomMemo& m) { m.UnIndentSelectedBlock(false); }, false);
}
void BM_UnindentUndo(benchmark::State& s)
{
    RunOnPrepared(s, Indent, [](TQvCustomMemo& m) { m.UnIndentSelectedBlock(false); }, true);
}
void BM_Comment(benchmark::State& s) { RunTool(s, Comment, false); }
void BM_CommentUndo(benchmark::State& s) { RunTool(s, Comment, true); }
void BM_Uncomment(benchmark::State& s)
{
    RunOnPrepared(s, Comment, [](TQvCustomMemo& m) { m.UnCommentBlock(QStringLiteral("//"), QString()); }, false);
}
void BM_UncommentUndo(benchmark::State& s)
{
    RunOnPrepared(s, Comment, [](TQvCustomMemo& m) { m.UnCommentBlock(QStringLiteral("//"), QString()); }, true);
}
void BM_SplitAt40(benchmark::State& s) { RunTool(s, Split, false); }
void BM_SplitAt40Undo(benchmark::State& s) { RunTool(s, Split, true); }

BENCHMARK(BM_Indent)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unindent)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comment)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uncomment)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncommentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAt40)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAt40Undo)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_linetools: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
