// The match that runs on every caret move: a bracket whose partner is on the same screen, 10,000 lines away or
// missing (the search runs to the end of big.cpp), and a tag of page.html whose partner is near or the <body>
// 100,000 lines above its end; states cached by a full pass first. Also a full-document scan of page.html with
// and without the spelling and URL checks (the handler answers at once). The analysis thread stays halted.
#include "bench/support/WidgetBenchMain.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kCorpus = QStringLiteral("/tmp/qv-corpus");

class TBenchMemo : public TQvCustomMemo {
public:
    void ForgetTag() { FTagPosData = TTagPosData(); }
};

std::unique_ptr<TBenchMemo> MakeMemo(const QString& file, const char* syx, const char* name, bool html)
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    auto m = std::make_unique<TBenchMemo>();
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    m->SetFont(f);
    m->resize(800, 600);
    TQvSyntax reader;
    m->ActiveSyntax().SetHtmlMultiSyntax(html);
    reader.LoadStyleFromFile(&m->ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + syx,
                             QString::fromLatin1(name));
    m->ActiveSyntax().SetHtmlMultiSyntax(html);
    m->SetIsHtml(html);
    m->MemoLines()->LoadFromFile(kCorpus + file, true, nullptr);
    m->SetHasLoaded(true);
    m->SuspendThread(true);
    m->SetHighlightBracesWhenInside(false);
    m->SetHighlightBraces(true);
    m->SetHighlightHtml(true);
    TStyle s;
    m->GetUpStyle(s, m->LineCount() - 1, false);   // every line's state and bracket strings
    return m;
}

TBenchMemo& Cpp()
{
    static auto m = MakeMemo(QStringLiteral("/big.cpp"), "cpp.syx", "C++", false);
    return *m;
}

TBenchMemo& Html()
{
    static auto m = MakeMemo(QStringLiteral("/page.html"), "html.syx", "HTML", true);
    return *m;
}

// The first "{" or "(" from line `from` on whose partner lies between minDist and maxDist lines below.
bool FindBracket(TBenchMemo& m, int from, QChar open, int minDist, int maxDist, int& x, int& y)
{
    for (int line = from; line < m.LineCount(); ++line) {
        const QString s = m.LineText(line);
        for (int i = int(s.indexOf(open)); i >= 0; i = int(s.indexOf(open, i + 1))) {
            m.MatchBraces(i, line);
            const int d = m.RightBrace().Y - line;
            if (m.LeftBrace().x == i + 1 && m.RightBrace().Y >= 0 && d >= minDist && d <= maxDist) {
                x = i;
                y = line;
                return true;
            }
        }
    }
    return false;
}

void Match(benchmark::State& state, TBenchMemo& m, int x, int y)
{
    for (auto _ : state) benchmark::DoNotOptimize(m.MatchBraces(x, y));
    state.counters["line"] = y;
    state.counters["partnerLine"] = m.RightBrace().Y;
}

void BM_BraceSameScreen(benchmark::State& state)
{
    TBenchMemo& m = Cpp();
    int x = 0, y = 0;
    if (!FindBracket(m, m.LineCount() / 2, u'(', 0, 0, x, y)) return state.SkipWithError("no bracket");
    Match(state, m, x, y);
}

void BM_BraceTenThousandLines(benchmark::State& state)
{
    TBenchMemo& m = Cpp();
    int x = 0, y = 0;
    if (!FindBracket(m, 0, u'{', 9000, 20000, x, y)) return state.SkipWithError("no block that long");
    Match(state, m, x, y);
}

// An opening bracket added in front of the first line: no partner, the search passes every line to the end.
void BM_BraceNoPartner(benchmark::State& state)
{
    static auto m = [] {
        auto p = MakeMemo(QStringLiteral("/big.cpp"), "cpp.syx", "C++", false);
        p->SetLineText(0, QStringLiteral("[") + p->LineText(0).mid(2));   // was "//": now code
        TStyle s;
        p->ClearLineStylesFrom(0);
        p->GetUpStyle(s, p->LineCount() - 1, false);
        return p;
    }();
    Match(state, *m, 0, 0);
}

void Tag(benchmark::State& state, int x, int y)
{
    TBenchMemo& m = Html();
    m.SetTextCursor(x, y, true);
    for (auto _ : state) {
        m.ForgetTag();
        benchmark::DoNotOptimize(m.FindMatchingTag(x, y, false));
    }
    state.counters["line"] = y;
    state.counters["partnerLine"] = m.TagPosData().EndY;
}

void BM_TagNear(benchmark::State& state)
{
    TBenchMemo& m = Html();
    const int from = m.LineCount() / 2;
    for (int line = from; line < m.LineCount(); ++line) {
        if (m.LineText(line).startsWith(QStringLiteral("<div class="))) return Tag(state, 2, line);
    }
    state.SkipWithError("no div");
}

void BM_TagBody(benchmark::State& state)
{
    TBenchMemo& m = Html();
    for (int line = 0; line < 50; ++line) {
        if (m.LineText(line).startsWith(QStringLiteral("<body"))) return Tag(state, 2, line);
    }
    state.SkipWithError("no body");
}

// Every line scanned whole from the state of the line above, as the analysis thread's pass does it.
void FullScan(benchmark::State& state, bool checks)
{
    TBenchMemo& m = Html();
    m.OnAllowSpellCheck = [](QObject*, bool& allow) { allow = true; };
    m.SetOnSpellCheck(checks ? TMemoSpellCheckEvent([](QObject*, const QString&, QStringList*, bool& miss) {
        miss = false;
    })
                             : TMemoSpellCheckEvent());
    m.SetAllowURLClick(checks);
    for (auto _ : state) {
        TStyle s;
        m.ClearStyle(s, false);
        for (int i = 0, n = m.LineCount(); i < n; ++i) m.GetUpLineStyleFromThread(i, 0, -1, s, false, checks, false, false);
        benchmark::DoNotOptimize(s);
    }
}

void BM_FullScanPlain(benchmark::State& state) { FullScan(state, false); }
void BM_FullScanSpellingAndUrls(benchmark::State& state) { FullScan(state, true); }

}  // namespace

BENCHMARK(BM_BraceSameScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraceTenThousandLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BraceNoPartner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanSpellingAndUrls)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!QFileInfo::exists(kCorpus + QStringLiteral("/big.cpp")) ||
        !QFileInfo::exists(kCorpus + QStringLiteral("/page.html"))) {
        std::printf("bench_memo_match: the corpus of make-corpus.sh is missing; skipped\n");
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
