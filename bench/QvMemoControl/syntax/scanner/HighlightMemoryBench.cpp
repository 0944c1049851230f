// Memory of a highlighted document: big.cpp of the corpus loaded into a line store, then every line's state
// stored by a full scan with the shipped C++ definition, as the editor's own side (GetUpStyle's walk over every
// line) and as the analysis thread's rescan does it (locked scan per line, SetLineStyleFromThread, temporary fold marks
// cleared over the whole text). Reports the store's own count and the heap in use before and after.
#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <malloc.h>
#include <memory>

namespace {

const QString kHighlightSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"));
const QString kHighlightFile = QStringLiteral("/tmp/qv-corpus/big.cpp");

std::int64_t HighlightHeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return std::int64_t(m.uordblks + m.hblkhd);
}

void HighlightedMemory(benchmark::State& state, bool threadSide)
{
    for (auto _ : state) {
        const std::int64_t heap0 = HighlightHeapInUse();
        auto lines = std::make_unique<TQvMemoStrings>();
        {
            QFile f(kHighlightFile);
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
                return;
            }
            const QString text = QString::fromUtf8(f.readAll());
            QStringView rest(text);
            while (!rest.isEmpty()) {
                const qsizetype e = rest.indexOf(u'\n');
                const QStringView row = e < 0 ? rest : rest.left(e);
                lines->AppendRow(row.endsWith(u'\r') ? row.chopped(1) : row, kLinefeedLFMask);
                rest = e < 0 ? QStringView() : rest.mid(e + 1);
            }
            lines->SetCapacity(lines->GetCount());
        }
        const std::int64_t plainOwn = lines->MemoryUsage();
        const std::int64_t plainHeap = HighlightHeapInUse() - heap0;

        TQvActiveSyntax syn;
        TQvScannerHost host;
        TQvLineScanner sc{lines.get(), &syn, &host};
        TQvSyntax reader;
        reader.LoadStyleFromFile(&syn, kHighlightSyntax, QStringLiteral("C++"));
        syn.Side(TQvActiveSyntax::sideThread).Styles = syn.SyntaxStyles();
        const std::int64_t heapSyntax = HighlightHeapInUse();
        const int n = int(lines->GetCount());
        const auto t0 = std::chrono::steady_clock::now();
        if (threadSide) {
            sc.ClearTempLineAttributes(0, -1);
            TStyle st;
            TQvLineScanner::ClearStyle(st, true);
            for (int k = 0; k < n; ++k) {
                sc.GetUpLineStyleFromThread(k, 0, -1, st, false, true, true, false);
                st.SetValue(0, true);
                sc.SetLineStyleFromThread(k, st);
            }
        } else {
            // GetUpStyle's own walk, from the first line to the last.
            TStyle st;
            TQvLineScanner::ClearStyle(st, true);
            for (int k = 0; k < n; ++k) {
                sc.GetUpLineStyle(k, 0, -1, st, false);
                sc.SetLineStyle(k, st);
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const std::int64_t litOwn = lines->MemoryUsage();
        const std::int64_t litHeap = HighlightHeapInUse() - heapSyntax + plainHeap;
        int cached = 0, objects = 0;
        for (int k = 0; k < n; k += 1000) cached += lines->GetLineStyleCopy(k).GetValue(0);
        for (int k = 0; k < n; ++k) objects += lines->HasAttributeObject(k);
        state.counters["objects"] = objects;
        state.counters["rows"] = n;
        state.counters["sampled_states"] = cached;
        state.counters["plain_MB"] = double(plainOwn) / 1e6;
        state.counters["lit_MB"] = double(litOwn) / 1e6;
        state.counters["ratio"] = double(litOwn) / double(plainOwn);
        state.counters["plain_heap_MB"] = double(plainHeap) / 1e6;
        state.counters["lit_heap_MB"] = double(litHeap) / 1e6;
        state.counters["heap_ratio"] = double(litHeap) / double(plainHeap);
        state.counters["scan_ms"] = ms;
        // An edit in the middle clears the states below it (the first clear walks to the end).
        const auto c0 = std::chrono::steady_clock::now();
        lines->ClearCachedStylesFrom(n / 2);
        state.counters["clear_half_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count();
    }
}

void BM_HighlightedBigCpp(benchmark::State& s) { HighlightedMemory(s, false); }
void BM_HighlightedBigCppThreadSide(benchmark::State& s) { HighlightedMemory(s, true); }

} // namespace

BENCHMARK(BM_HighlightedBigCpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightedBigCppThreadSide)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
