// The sort commands of the full editor on log100.txt (1,000,000 lines): ascending, unique, by a column range and
// by number, the undo and redo of a whole-document sort, and the sort by two keys; each command timed alone (its
// undo runs outside the timing). Beside them the peers, LC_ALL=C sort on the same file, output thrown away.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/TypesNR.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Compares sorting inside the editor with an external process working on the same input file. An
// editor case loads its own memo through WholeLog before its loop, so loading is not timed; Run
// then applies one command per iteration and takes it back, which gives the next iteration the
// text in file order again. Undo and redo have loops of their own, because there the sort is the
// untimed preparation. Peer starts a new process per iteration and shares only the path with the
// memo cases.
const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

std::unique_ptr<TQvMemo> WholeLog()
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->SetHasLoaded(true);
    m->SetTabSize(4);
    m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    // Cleared after the load, so that the single Undo in the loops answers to the sort and to
    // nothing earlier.
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

using TCmd = std::function<void(TQvMemo&)>;

void Run(benchmark::State& state, const TCmd& cmd)
{
    auto m = WholeLog();
    for (auto _ : state) {
        cmd(*m);
        state.PauseTiming();
        // Without this step the second iteration would sort text that is already sorted, and the
        // unique sort would find its duplicates gone.
        m->Undo();
        state.ResumeTiming();
    }
    // Read after the last undo, so it counts the restored document, not the lines a unique sort
    // left.
    state.counters["lines"] = m->LineCount();
}

void Ascending(TQvMemo& m) { m.acnSortSelectedLines(false); }
void Unique(TQvMemo& m) { m.acnSortSelectedLines(true); }
void Columns(TQvMemo& m) { m.acnSort(QStringLiteral("20"), QStringLiteral("40"), true, false, false, false); }
void Numeric(TQvMemo& m) { m.acnSortSelectedLinesNumeric(); }
void TwoKeys(TQvMemo& m)
{
    TAdvancedSortOptions o;
    // Both keys have to be switched on besides getting their ranges: 16 to 20 for the first, 22 to
    // 40 for the second. Options not set here keep their defaults.
    o.bUseKeyA = o.bUseKeyB = true;
    o.sColumnStartA = QStringLiteral("16");
    o.sColumnEndA = QStringLiteral("20");
    o.sColumnStartB = QStringLiteral("22");
    o.sColumnEndB = QStringLiteral("40");
    m.acnAdvancedSort(o);
}

void BM_SortAscending(benchmark::State& s) { Run(s, Ascending); }
void BM_SortUnique(benchmark::State& s) { Run(s, Unique); }
void BM_SortColumns20to40(benchmark::State& s) { Run(s, Columns); }
void BM_SortNumeric(benchmark::State& s) { Run(s, Numeric); }
void BM_AdvancedSortTwoKeys(benchmark::State& s) { Run(s, TwoKeys); }

// Undo and redo of a whole-document sort, each timed alone.
void BM_SortUndo(benchmark::State& state)
{
    auto m = WholeLog();
    for (auto _ : state) {
        state.PauseTiming();
        Ascending(*m);
        state.ResumeTiming();
        m->Undo();
    }
}

void BM_SortRedo(benchmark::State& state)
{
    auto m = WholeLog();
    // One sort before the loop is enough: each iteration undoes it untimed and redoes it timed,
    // ending sorted as the next undo expects.
    Ascending(*m);
    for (auto _ : state) {
        state.PauseTiming();
        m->Undo();
        state.ResumeTiming();
        m->Redo();
    }
}

// The peer: sort with the given arguments on the file, in the C locale, its output to the null device.
void Peer(benchmark::State& state, const QStringList& args)
{
    // The time includes process start, reading the file and writing the result. The child's work
    // shows in the wall-clock time, not in this process's own CPU time.
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the system environment, so PATH still finds the program; LC_ALL
        // overrides the other locale variables and gives plain byte order.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sort"), args + QStringList{kFile});
        // The -1 waits without a time limit. A failed start or a non-zero exit code ends the case
        // as an error instead of reporting a time.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) return state.SkipWithError("sort did not run");
    }
}

void BM_PeerSortParallel1(benchmark::State& s) { Peer(s, {QStringLiteral("--parallel=1")}); }
void BM_PeerSort(benchmark::State& s) { Peer(s, {}); }
void BM_PeerSortUnique(benchmark::State& s) { Peer(s, {QStringLiteral("-u")}); }
void BM_PeerSortUniqueParallel1(benchmark::State& s) { Peer(s, {QStringLiteral("-u"), QStringLiteral("--parallel=1")}); }
// Characters 20 to 40 counted from the start of the first field, the same numbers as in Columns.
void BM_PeerSortColumns(benchmark::State& s) { Peer(s, {QStringLiteral("-k1.20,1.40")}); }
void BM_PeerSortNumeric(benchmark::State& s) { Peer(s, {QStringLiteral("-n")}); }

// A fixed count keeps the library from repeating until a minimum time is reached, as each round
// also costs an untimed undo.
BENCHMARK(BM_SortAscending)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortParallel1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSort)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortUnique)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortUnique)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortUniqueParallel1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortColumns20to40)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortColumns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumeric)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortNumeric)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRedo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvancedSortTwoKeys)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_sort: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        // Returns 0, so a machine without the corpus counts as skipped, not failed.
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
