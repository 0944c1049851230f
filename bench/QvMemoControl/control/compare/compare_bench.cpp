// Text compare of log100.txt (1,000,000 lines): hashing one store, the whole entry into compare mode against a copy
// with 1,000 scattered lines changed, 100 deleted and 100 added, leaving it again, the entry against the unrelated
// big.cpp, and cloning an editor holding the log with 10,000 undo records.
// The whole comparison of two 100,000-line files with each algorithm (both hashed, the difference, the marks on both
// stores): page.html against a copy with every 50th line changed and 500 lines deleted and 500 added in blocks, and
// page.html against the unrelated first 100,000 lines of the log; GNU diff on the same two files in the same run,
// its process start included.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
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

const QString kPage = QStringLiteral("/tmp/qv-corpus/page.html");

// The second files of the 100,000-line comparisons, written once per run beside the corpus's temporary copies.
QString TempFolder()
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/qv-compare-bench-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// page.html with every 50th line changed, then 500 lines deleted in 5 blocks of 100 and 500 added in 5 blocks.
QString EditedPage()
{
    const QString out = TempFolder() + QStringLiteral("/page-edited.html");
    if (QFile::exists(out)) return out;
    QFile in(kPage);
    if (!in.open(QIODevice::ReadOnly)) return QString();
    QList<QByteArray> lines = in.readAll().split('\n');
    for (int i = 0; i < lines.size(); i += 50) lines[i] += " <!-- edited -->";
    for (int b = 0; b < 5; ++b) {
        const int at = 10000 + b * 18000;
        lines.erase(lines.begin() + at, lines.begin() + at + 100);
        QList<QByteArray> block;
        for (int j = 0; j < 100; ++j) block << QByteArray("<p class=\"added\">block ") + QByteArray::number(b) + " line " + QByteArray::number(j) + "</p>";
        const int ins = at + 9000;
        for (int j = 0; j < 100; ++j) lines.insert(ins + j, block[j]);
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(lines.join('\n'));
    return out;
}

// The first 100,000 lines of the log: a file with nothing in common with the page.
QString UnrelatedLog()
{
    const QString out = TempFolder() + QStringLiteral("/log-100k.txt");
    if (QFile::exists(out)) return out;
    QFile in(kLog);
    if (!in.open(QIODevice::ReadOnly)) return QString();
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    for (int i = 0; i < 100000 && !in.atEnd(); ++i) f.write(in.readLine());
    return out;
}

QString SecondFile(int which) { return which == 0 ? EditedPage() : UnrelatedLog(); }

// The whole comparison as compare mode runs it; range(0): 0 edited page, 1 unrelated; range(1): the algorithm.
void BM_WholeComparison(benchmark::State& state)
{
    auto a = FileMemo(kPage);
    const QString second = SecondFile(int(state.range(0)));
    auto b = second.isEmpty() ? nullptr : FileMemo(second);
    if (!a || !b) return state.SkipWithError("corpus missing");
    a->SetTextDiffMemo(b.get());
    b->SetTextDiffMemo(a.get());
    const auto alg = state.range(1) == 0 ? TDiffAlgorithm::algND : TDiffAlgorithm::algNP;
    TDiff diff;
    std::vector<std::uint32_t> ha, hb;
    for (auto _ : state) {
        ha.clear();
        hb.clear();
        diff.Clear();
        a->MemoLines()->FillHashList(ha, false, spNone, true);
        b->MemoLines()->FillHashList(hb, false, spNone, true);
        diff.Execute(ha, hb, alg);
        a->MemoLines()->EnterTextDiffMode(diff.Result(), true, false);
        b->MemoLines()->EnterTextDiffMode(diff.Result(), false, false);
        state.PauseTiming();
        a->MemoLines()->ClearTextDiffInfo(true);
        b->MemoLines()->ClearTextDiffInfo(true);
        state.ResumeTiming();
    }
    const TDiffStats st = diff.DiffStats();
    state.counters["rows"] = diff.Count();
    state.counters["matches"] = st.matches;
    state.counters["coarse"] = diff.Result().Coarse ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 %2").arg(state.range(0) == 0 ? "edited" : "unrelated", state.range(1) == 0 ? "O(ND)" : "O(NP)").toStdString());
}

// GNU diff on the same two files, its process start included; range(0) as above.
void BM_GnuDiff(benchmark::State& state)
{
    const QString second = SecondFile(int(state.range(0)));
    if (!QFile::exists(kPage) || second.isEmpty()) return state.SkipWithError("corpus missing");
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("diff"), {kPage, second});
        if (!p.waitForFinished(600000)) return state.SkipWithError("diff did not end");
    }
    state.SetLabel(state.range(0) == 0 ? "edited" : "unrelated");
}

// One row pair of the strip, as a caret-row change computes it: two 100-character rows with a few changes.
void BM_StripRowPair(benchmark::State& state)
{
    const QString l = QStringLiteral("<div class=\"entry\"><span>the quick brown fox jumps over the lazy dog</span> 12345</div>");
    const QString r = QStringLiteral("<div class=\"entry\"><span>the quick red fox jumped over a lazy dog</span> 12845</div>");
    TDiff d;
    for (auto _ : state) {
        d.Clear();
        d.Execute(l, r, TDiffAlgorithm::algNP, false);
        benchmark::DoNotOptimize(d.Count());
    }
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
// Ours and the peer alternate, so that both meet the same load of the machine.
BENCHMARK(BM_WholeComparison)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GnuDiff)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StripRowPair)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
