// The bookmarks panel over log100.txt (1,000,000 lines) with a line mark on every hundredth line (10,000 rows).
// Measured in one run:
// - one pass reading the line-mark flag and the bookmark number of every line of the store (the baseline);
// - the panel's refresh after one mark is added in the middle (the rows before it stay, one row is inserted,
//   the rows after it are matched again).
#include "app/projects/Bookmarks.h"
#include "bench/support/WidgetBenchMain.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QFile>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");
constexpr int kMiddle = 500050;

struct TBench {
    std::unique_ptr<TQvMemo> Memo;
    std::unique_ptr<TBookmarksForm> Panel;
};

TBench* Bench() {
    static std::unique_ptr<TBench> b = []() -> std::unique_ptr<TBench> {
        if (!QFile::exists(kFile)) return nullptr;
        auto r = std::make_unique<TBench>();
        r->Memo = std::make_unique<TQvMemo>();
        TQvMemo& m = *r->Memo;
        m.resize(1000, 800);
        m.MemoLines()->LoadFromFile(kFile, true, nullptr);
        m.SetHasLoaded(true);
        for (int i = 0; i < m.LineCount(); i += 100) m.Lines()->SetRowFlag(i, abLinemark, true);
        TBookmarksHost h;
        h.ActiveMemo = [p = &m] { return p; };
        r->Panel = std::make_unique<TBookmarksForm>(std::move(h));
        r->Panel->UpdateList(&m);
        return r;
    }();
    return b.get();
}

#define BENCH_OR_SKIP                                            \
    TBench* b = Bench();                                         \
    if (!b) {                                                    \
        state.SkipWithError("log100.txt missing: run make-corpus"); \
        return;                                                  \
    }                                                            \
    TQvMemo& m = *b->Memo;

void BM_MarkFieldsPass(benchmark::State& state) {
    BENCH_OR_SKIP
    const TQvMemoStrings& st = *m.Lines();
    for (auto _ : state) {
        int marks = 0;
        for (int i = 0, n = int(st.GetCount()); i < n; ++i)
            marks += st.RowFlag(i, abLinemark) || m.GetBookmark(i) >= 0;
        benchmark::DoNotOptimize(marks);
        state.counters["marks"] = marks;
    }
}

void BM_UpdateListAfterOneAdd(benchmark::State& state) {
    BENCH_OR_SKIP
    TBookmarksForm& p = *b->Panel;
    for (auto _ : state) {
        state.PauseTiming();
        m.Lines()->SetRowFlag(kMiddle, abLinemark, false);
        p.UpdateList(&m);
        m.Lines()->SetRowFlag(kMiddle, abLinemark, true);
        state.ResumeTiming();
        p.UpdateList(&m);
    }
    state.counters["rows"] = p.ListView->topLevelItemCount();
}

BENCHMARK(BM_MarkFieldsPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateListAfterOneAdd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
