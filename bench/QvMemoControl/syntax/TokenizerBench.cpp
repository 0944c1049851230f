// The paint-time tokenizer alone, without drawing: the first 20,000 lines of big.cpp and of page.html (HTML with
// its embedded languages), each line cut into segments from the state the line before left. One iteration is one
// pass over the lines, so instruction counts under callgrind compare across changes of the tokenizer.
#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// The scanner keeps the addresses of lines, syn and host, so those are declared before it: they
// are built first and destroyed last. For the same reason an object must stay where it was built,
// which the unique_ptr in TokenizeAll ensures.
struct TokBenchDoc {
    TQvActiveSyntax syn;
    TQvScannerHost host;
    TQvMemoStrings lines;
    TQvLineScanner sc{&lines, &syn, &host};
    TQvTokenizerOptions opt;
    // Stays false if the corpus file can't be opened, no styles were loaded or no line was read.
    bool ok = false;

    TokBenchDoc(const char* file, const char* syx, const char* name, bool html)
    {
        QFile f(QStringLiteral("/tmp/qv-corpus/") + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly)) return;
        syn.SetHtmlMultiSyntax(html);
        TQvSyntax reader;
        reader.LoadStyleFromFile(&syn, QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/") + QLatin1String(syx),
                                 QString::fromLatin1(name));
        // Set a second time because the reader can reach this flag through its host while loading.
        syn.SetHtmlMultiSyntax(html);
        syn.Side(TQvActiveSyntax::sideThread).Styles = syn.SyntaxStyles();
        if (html) syn.FHtml = true;
        for (int k = 0; k < 20000 && !f.atEnd(); ++k) {
            // The loop takes off one character at a time, so "a\r\n" becomes "a\r" and then "a".
            QString line = QString::fromUtf8(f.readLine());
            while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
            lines.Add(line);
        }
        opt.CaseSensitive = syn.SyntaxStyles() && syn.SyntaxStyles()->KeywordCase;
        opt.IsHtml = html;
        opt.MultiSyntax = html;
        ok = syn.SyntaxStyles() && lines.GetCount() > 0;
    }
};

void TokenizeAll(benchmark::State& s, const char* file, const char* syx, const char* name, bool html)
{
    // The library may call this function several times per benchmark, so the document is kept
    // between calls. The file name alone is the key, so one file must always come with the same
    // syx, name and html.
    static std::unique_ptr<TokBenchDoc> doc;
    static std::string loaded;
    if (loaded != file) {
        // Frees the previous document before the next one is loaded.
        doc.reset();
        doc = std::make_unique<TokBenchDoc>(file, syx, name, html);
        loaded = file;
    }
    if (!doc->ok) {
        s.SkipWithError("corpus missing: run make-corpus.sh /tmp/qv-corpus");
        return;
    }
    TQvPaintTokenizer tok;
    std::vector<TQvSegment> segs;
    std::int64_t count = 0;
    for (auto _ : s) {
        TStyle st;
        // Cleared once per pass, so each pass starts alike. Within a pass st runs on from row to
        // row, so rows must go in order from 0.
        TQvLineScanner::ClearStyle(st, true);
        for (int k = 0; k < doc->lines.GetCount(); ++k) {
            tok.Tokenize(doc->sc, k, doc->lines.GetLineString(k), -1, st, doc->opt, segs);
            count += std::int64_t(segs.size());
        }
        benchmark::DoNotOptimize(count);
    }
    // An item is one line, so the rate reads as lines per second.
    s.SetItemsProcessed(s.iterations() * doc->lines.GetCount());
}

void BM_TokenizeBigCpp(benchmark::State& s) { TokenizeAll(s, "big.cpp", "cpp.syx", "C++", false); }
void BM_TokenizePageHtml(benchmark::State& s) { TokenizeAll(s, "page.html", "html.syx", "Html", true); }

}  // namespace

BENCHMARK(BM_TokenizeBigCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizePageHtml)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
