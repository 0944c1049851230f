// The completion popup on big.cpp (1,000,000 lines) with the shipped C++ definition: a word request for "st"
// with document words on, from the request to the shown popup; one more typed character refiltered in prefix
// and in fuzzy mode; one paint of the open popup. Offscreen platform.
#include "bench/support/WidgetBenchMain.h"
#include "bench/support/RowsFromText.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <memory>

namespace {

const QString kSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"));
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

// memo stays null when the file cannot be opened, so nothing may touch it before ok has been
// tested.
struct Doc {
    std::unique_ptr<TQvMemo> memo;
    bool ok = false;
    Doc()
    {
        QFile f(kCorpus + QLatin1String("big.cpp"));
        if (!f.open(QIODevice::ReadOnly)) return;
        memo = std::make_unique<TQvMemo>();
        TQvSyntax().LoadStyleFromFile(&memo->ActiveSyntax(), kSyntax, QStringLiteral("C++"));
        const QString text = QString::fromUtf8(f.readAll());
        FillRowsFromText(*memo->Lines(), BenchLinesOf(text));
        // Gives the caret a word to complete: column 2 of this last row is just behind "st".
        memo->Lines()->AppendRow(QStringLiteral("st"));
        memo->SetHasLoaded(true);
        memo->SetWordCompleteActive(true);
        memo->resize(900, 700);
        memo->show();
        QApplication::processEvents();
        memo->SetTextCursor(2, memo->LineCount() - 1, true);
        ok = memo->SyntaxStyles() != nullptr;
    }
    // Closes a popup left by the pass before, so that each request starts from none. In
    // BM_WordRequestSt this closing is part of the time.
    void Open()
    {
        memo->CloseAutoCompletion();
        memo->SetTextCursor(2, memo->LineCount() - 1, true);
        memo->acnShowWordComplete();
    }
};

Doc& TheDoc()
{
    // Built on the first call rather than at program start, because a widget needs the application
    // object to exist.
    static Doc d;
    return d;
}

void BM_WordRequestSt(benchmark::State& state)
{
    Doc& d = TheDoc();
    if (!d.ok) return state.SkipWithError("corpus file missing");
    for (auto _ : state) d.Open();
    state.counters["rows"] = d.memo->FormAutoCompletion()->FList->Count();
    if (!d.memo->CompletionShowing()) state.SkipWithError("no popup");
}

void Refilter(benchmark::State& state, bool fuzzy)
{
    Doc& d = TheDoc();
    if (!d.ok) return state.SkipWithError("corpus file missing");
    // Set before Open, so that the list is already requested in the mode being measured.
    d.memo->SetFuzzyAutoCompleteSearch(fuzzy);
    d.Open();
    if (!d.memo->CompletionShowing()) return state.SkipWithError("no popup");
    for (auto _ : state) {
        // Only the step from "st" to "str" is timed. Without the untimed way back, the second pass
        // would filter for a word already in force.
        d.memo->FilterCompletionList(QStringLiteral("str"));
        state.PauseTiming();
        d.memo->FilterCompletionList(QStringLiteral("st"));
        state.ResumeTiming();
    }
    state.counters["master"] = d.memo->AutoCompleteList().Count();
    d.memo->SetFuzzyAutoCompleteSearch(false);
}

void BM_RefilterPrefix(benchmark::State& s) { Refilter(s, false); }
void BM_RefilterFuzzy(benchmark::State& s) { Refilter(s, true); }

void BM_PaintOpenPopup(benchmark::State& state)
{
    Doc& d = TheDoc();
    if (!d.ok) return state.SkipWithError("corpus file missing");
    d.Open();
    TAutoForm* form = d.memo->FormAutoCompletion();
    if (!d.memo->CompletionShowing()) return state.SkipWithError("no popup");
    // Sized after Open, when the popup has its final size for this list.
    QImage img(form->size(), QImage::Format_RGB32);
    for (auto _ : state) form->render(&img);
}

BENCHMARK(BM_WordRequestSt)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RefilterPrefix)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RefilterFuzzy)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PaintOpenPopup)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kCorpus + QLatin1String("big.cpp"))) {
        std::printf("benchmark corpus not found in %s: run make-corpus.sh first; skipping\n", qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
