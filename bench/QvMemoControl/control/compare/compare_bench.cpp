// Text compare of log100.txt (1,000,000 lines): hashing one store, the whole entry into compare mode against a copy
// with 1,000 scattered lines changed, 100 deleted and 100 added, leaving it again, the entry against the unrelated
// big.cpp, and cloning an editor holding the log with 10,000 undo records.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

const QString kLog = QStringLiteral("/tmp/qv-corpus/log100.txt");
const QString kBig = QStringLiteral("/tmp/qv-corpus/big.cpp");

std::unique_ptr<TQvCustomMemo> FileMemo(const QString& file)
{
    if (!QFile::exists(file)) return nullptr;
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(file, true, nullptr);
    m->SetHasLoaded(true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

// The log with 1,000 scattered lines changed, 100 deleted and 100 added (fixed seed).
std::unique_ptr<TQvCustomMemo> EditedLog()
{
    auto m = FileMemo(kLog);
    if (!m) return nullptr;
    TQvMemoStrings& s = *m->MemoLines();
    std::mt19937 rng(62);
    for (int i = 0; i < 1000; ++i) {
        const int at = int(rng() % std::uint32_t(s.GetCount()));
        s.SetLineString(at, s.Get(at) + QStringLiteral(" changed"));
    }
    for (int i = 0; i < 100; ++i) s.DoDelete(int(rng() % std::uint32_t(s.GetCount())));
    for (int i = 0; i < 100; ++i) s.DoInsert(int(rng() % std::uint32_t(s.GetCount())), QStringLiteral("added %1").arg(i));
    return m;
}

void Enter(TQvCustomMemo& a, TQvCustomMemo& b)
{
    std::vector<std::uint32_t> ha, hb;
    a.MemoLines()->FillHashList(ha, false, spNone, false);
    b.MemoLines()->FillHashList(hb, false, spNone, false);
    const TLineDiffResult r = TLineDiff::Execute(ha, hb);
    a.MemoLines()->EnterTextDiffMode(r, true, false);
    b.MemoLines()->EnterTextDiffMode(r, false, false);
}

void BM_FillHashList(benchmark::State& state)
{
    auto m = FileMemo(kLog);
    if (!m) return state.SkipWithError("corpus missing");
    for (auto _ : state) {
        std::vector<std::uint32_t> h;
        m->MemoLines()->FillHashList(h, false, spNone, false);
        benchmark::DoNotOptimize(h.data());
    }
}

// Hashing both, the difference, entering on both stores; then leaving (ClearTextDiffInfo on both).
void BM_EnterAndLeaveEdited(benchmark::State& state)
{
    auto a = FileMemo(kLog);
    auto b = EditedLog();
    if (!a || !b) return state.SkipWithError("corpus missing");
    a->SetTextDiffMemo(b.get());
    b->SetTextDiffMemo(a.get());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            Enter(*a, *b);
            state.PauseTiming();
            a->MemoLines()->ClearTextDiffInfo(false);
            b->MemoLines()->ClearTextDiffInfo(false);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            Enter(*a, *b);
            state.ResumeTiming();
            a->MemoLines()->ClearTextDiffInfo(false);
            b->MemoLines()->ClearTextDiffInfo(false);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "enter" : "leave");
}

void BM_EnterUnrelated(benchmark::State& state)
{
    auto a = FileMemo(kLog);
    auto b = FileMemo(kBig);
    if (!a || !b) return state.SkipWithError("corpus missing");
    for (auto _ : state) {
        Enter(*a, *b);
        state.PauseTiming();
        a->MemoLines()->ClearTextDiffInfo(true);
        b->MemoLines()->ClearTextDiffInfo(true);
        state.ResumeTiming();
    }
}

void BM_CloneFromMemo(benchmark::State& state)
{
    auto src = FileMemo(kLog);
    if (!src) return state.SkipWithError("corpus missing");
    src->SetUndoSize(20000);
    std::mt19937 rng(3);
    for (int i = 0; i < 10000; ++i) {
        src->SetTextCursor(0, int(rng() % 1000000u), true);
        src->InsertText(QStringLiteral("edit "), false);
    }
    state.counters["records"] = src->UndoList()->Count();
    for (auto _ : state) {
        auto clone = std::make_unique<TQvCustomMemo>();
        clone->CloneFromMemo(src.get());
        benchmark::DoNotOptimize(clone->LineCount());
        state.PauseTiming();
        clone.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FillHashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterAndLeaveEdited)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnterUnrelated)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CloneFromMemo)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
