// Line scanner throughput on the corpus: full passes over big.cpp and page.html from the start-of-document state,
// and one pass over the single 20 MB line of oneline.json.
#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// Loads a corpus file and a syntax file into a Doc, then times scanner passes over all its rows,
// one style passing from row to row. FullPass keeps the Doc in a static and rebuilds it when the
// file name changes, so the two benchmarks of one file share it when they run one after the other.
// The thread flag is what differs between those two.
const QString kSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/"));
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

struct Doc {
    TQvActiveSyntax syn;
    TQvScannerHost host;
    TQvMemoStrings lines;
    // Takes the addresses of the three members above, which are built before it and destroyed
    // after it; keep this order.
    TQvLineScanner sc{&lines, &syn, &host};
    bool ok = false;

    Doc(const char* file, const char* syx, const char* name, bool multi)
    {
        QFile f(kCorpus + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly)) return;
        const QString text = QString::fromUtf8(f.readAll());
        QStringView rest(text);
        // Splits at LF and drops one CR before it: "a\r\nb\n" gives the rows "a" and "b", with no
        // empty row after the last break.
        while (!rest.isEmpty()) {
            const qsizetype e = rest.indexOf(u'\n');
            const QStringView row = e < 0 ? rest : rest.left(e);
            lines.AppendRow(row.endsWith(u'\r') ? row.chopped(1) : row);
            rest = e < 0 ? QStringView() : rest.mid(e + 1);
        }
        syn.SetHtmlMultiSyntax(multi);
        TQvSyntax reader;
        reader.LoadStyleFromFile(&syn, kSyntax + QLatin1String(syx), QString::fromLatin1(name));
        syn.SetHtmlMultiSyntax(multi);
        // Gives the thread side the styles just loaded, for the passes run with thread true.
        syn.Side(TQvActiveSyntax::sideThread).Styles = syn.SyntaxStyles();
        // Stays false when the file could not be opened, as the constructor then returns early.
        ok = syn.SyntaxStyles() != nullptr && lines.GetCount() > 0;
        // One pass first: it makes the row attributes the scanner writes, as an open document has them.
        TStyle st;
        TQvLineScanner::ClearStyle(st, true);
        for (int k = 0; ok && k < lines.GetCount(); ++k) sc.GetUpLineStyle(k, 0, -1, st, false);
    }
};

void FullPass(benchmark::State& state, const char* file, const char* syx, const char* name, bool multi, bool thread)
{
    static std::unique_ptr<Doc> doc;
    static std::string loaded;
    // Compares the file name alone, so calls for the same file must pass the same syx, name and
    // multi. The load happens here, outside the timed loop. A failed load is remembered too and is
    // not tried again for that file.
    if (loaded != file) {
        doc = std::make_unique<Doc>(file, syx, name, multi);
        loaded = file;
    }
    if (!doc->ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    const int n = int(doc->lines.GetCount());
    std::int64_t scanned = 0;
    for (auto _ : state) {
        TStyle st;
        // Cleared once per pass, not per row: row k begins with the style the rows before it left.
        TQvLineScanner::ClearStyle(st, true);
        for (int k = 0; k < n; ++k)
            doc->sc.GetUpLineStyleFromThread(k, 0, -1, st, false, false, thread, false);
        benchmark::DoNotOptimize(st.Properties.FBooleanArray);
        // Adds n for each pass, so three passes count 3n rows; kIsRate then divides the sum by the
        // elapsed time.
        scanned += n;
    }
    state.counters["lines/s"] = benchmark::Counter(double(scanned), benchmark::Counter::kIsRate);
}

void BM_ScanBigCpp(benchmark::State& s) { FullPass(s, "big.cpp", "cpp.syx", "C++", false, false); }
void BM_ScanBigCppThreadSide(benchmark::State& s) { FullPass(s, "big.cpp", "cpp.syx", "C++", false, true); }
void BM_ScanPageHtml(benchmark::State& s) { FullPass(s, "page.html", "html.syx", "HTML", true, false); }
void BM_ScanPageHtmlThreadSide(benchmark::State& s) { FullPass(s, "page.html", "html.syx", "HTML", true, true); }
void BM_ScanOneLineJson(benchmark::State& s) { FullPass(s, "oneline.json", "json.syx", "JSON", false, false); }

BENCHMARK(BM_ScanBigCpp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanBigCppThreadSide)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanPageHtml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanPageHtmlThreadSide)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanOneLineJson)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Checks big.cpp only; another file that is absent is caught through ok in FullPass.
    if (!QFile::exists(kCorpus + QLatin1String("big.cpp"))) {
        std::printf("benchmark corpus not found in %s: run /work/shared/make-corpus.sh first; skipping\n",
                    qPrintable(kCorpus));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
