// One full repaint of a 60-row editor window on the corpus: big.cpp (1,000,000 lines) at the top and at the end,
// page.html (100,000 lines of HTML with PHP, JavaScript and CSS) at its top, middle and end, and the single 20 MB
// line of oneline.json. Offscreen platform, DejaVu Sans Mono 13 px, warm line-state cache.
// Variants: with the margins (line numbers, fold column, ruler), with the document map as well, and a one-line
// scroll with the map shown (text blit and the map's scroll shortcut), and the overlays: indent guides, a closed
// fold per screen, a misspelled word per row and three extra carets; and the occurrence highlights.
#include "bench/support/WidgetBenchMain.h"
#include "bench/support/RowsFromText.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>

namespace {

const QString kSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/"));
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

// Distinct colours per token class, as a colour scheme would set them.
void Scheme(TQvCustomMemoStyles* d)
{
    if (!d) return;
    d->BkColor = d->TextColorBK = 0xFFFFFF;
    d->LineHighlightColor = 0xE0FFFF;
    d->CommentStyle = d->LineCommentStyle = {0, 0x008000, clNone, 0};
    d->StringStyle = d->CharStyle = {0, 0x0000FF, clNone, 0};
    d->NumberStyle = d->HexNumberStyle = {0, 0xFF00FF, clNone, 0};
    d->SymbolsStyle = {0, 0x808000, clNone, 0};
    d->BraceHighlightColor = d->BraceHighlightColorE = clNone;
    for (auto& g : d->KeyWords) g->ColorBk = clNone;
    for (auto& b : d->Blocks) b->ColorBk = clNone;
}

enum class Margins { None, Gutter, Map, Overlays };

struct Window {
    std::unique_ptr<TQvCustomMemo> memo;
    QImage target;
    bool ok = false;

    Window(const char* file, const char* syx, const char* name, Margins margins)
    {
        QFile f(kCorpus + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly)) return;
        memo = std::make_unique<TQvCustomMemo>();
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(13);
        memo->SetFont(font);
        TQvSyntax reader;
        // html.syx brings its embedded languages (HtmlMulti.ini).
        const bool multi = QLatin1String(syx) == QLatin1String("html.syx");
        memo->ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&memo->ActiveSyntax(), kSyntax + QLatin1String(syx), QString::fromLatin1(name));
        memo->ActiveSyntax().SetHtmlMultiSyntax(multi);
        memo->SetIsHtml(multi);
        Scheme(memo->SyntaxStyles());
        for (TScriptType t : {scPHP, scJS, scCSS, scSVG}) Scheme(memo->ActiveSyntax().Slot(t));
        memo->SetCaseSensitive(memo->SyntaxStyles() && memo->SyntaxStyles()->KeywordCase);
        const QString text = QString::fromUtf8(f.readAll());
        FillRowsFromText(*memo->Lines(), text);
        if (margins == Margins::Overlays) {
            memo->SetShowIndentLines(true);
            memo->SetIndentLineColor1(0xC0C0C0);
            memo->SetIndentLineColor2(0xC0C0C0);
            memo->SetIndentLineColor3(0xC0C0C0);
            memo->SetAllowNodes(true);
            memo->SetAllowMultiEditMode(true);
        } else if (margins != Margins::None) {
            memo->SetLineNumbers(true);
            memo->SetAllowNodes(true);
            memo->SetShowLineChanges(true);
            memo->SetShowRuler(true);
            memo->SetGutterColorTo(clNone);
        }
        memo->resize(900, 60 * memo->CellSizeRec().H +
                              (margins == Margins::Gutter || margins == Margins::Map ? memo->RulerHeight() + 1 : 0));
        if (margins == Margins::Map) {
            // The map follows the vertical bar, which is laid out for a loaded text only.
            memo->SetHasLoaded(true);
            memo->SetShowDocumentMap(true);
            memo->ResizeScrollBars(false);
        }
        target = QImage(memo->size(), QImage::Format_RGB32);
        ok = memo->Lines()->GetCount() > 0 && memo->SyntaxStyles();
    }
    void Show(int topLine, bool overlays = false)
    {
        memo->SetTopLine(topLine);
        memo->SetTextCursor(0, topLine + 2, true);
        if (overlays) {
            TQvMemoStrings* lines = memo->Lines();
            const int last = int(std::min<std::int64_t>(lines->GetCount(), topLine + 60));
            for (int k = topLine; k < last; ++k)
                if (TAttribute* a = memo->GetLineAttributes(k)) a->SpellList = {TSpellRec{4, 3, -1, -1}};
            const int fold = std::min(last - 1, topLine + 30);
            lines->SetRowFlag(fold, abNodeHead, true);
            lines->SetRowFlag(fold, abNodeClosed, true);
            QList<TMultiCursorPos>& carets = memo->MultiCursorList();
            carets.clear();
            for (int k : {5, 20, 40}) {
                TMultiCursorPos c;
                c.aCurY = std::min(last - 1, topLine + k);
                c.aCurX = last - topLine > 1 ? 2 : k * 2;   // the long line: three carets on it
                carets.append(c);
            }
            memo->SetMultiEditMode(true);
        }
        Paint();   // fills the line-state cache of the window
    }
    void Paint()
    {
        QPainter p(&target);
        memo->Paint(p, QRect(QPoint(0, 0), target.size()));
    }
};

Window& Doc(const char* file, const char* syx, const char* name, Margins margins)
{
    static std::unique_ptr<Window> w;
    static std::string loaded;
    const std::string key = std::string(file) + char('0' + int(margins));
    if (loaded != key) {
        w.reset();
        w = std::make_unique<Window>(file, syx, name, margins);
        loaded = key;
    }
    return *w;
}

void RepaintAt(benchmark::State& state, const char* file, const char* syx, const char* name, double where,
               Margins margins = Margins::None);
void Repaint(benchmark::State& state, const char* file, const char* syx, const char* name, bool atEnd,
             Margins margins = Margins::None)
{
    RepaintAt(state, file, syx, name, atEnd ? 1.0 : 0.0, margins);
}

// where: 0 the top of the document, 1 its last window, between: that share of its lines.
void RepaintAt(benchmark::State& state, const char* file, const char* syx, const char* name, double where,
               Margins margins)
{
    Window& w = Doc(file, syx, name, margins);
    if (!w.ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    const int count = w.memo->LineCount();
    w.Show(int(std::max(0, count - 60) * where), margins == Margins::Overlays);
    for (auto _ : state) {
        w.memo->SetDocMapDrawType(dmrAllow);   // a full repaint repaints the map as well
        w.Paint();
    }
    state.counters["rows"] = w.memo->PaintedRowCount();
}

// One line down and back up per iteration pair, each a scroll blit plus the map's scroll shortcut.
void ScrollOneLine(benchmark::State& state, bool atEnd)
{
    Window& w = Doc("big.cpp", "cpp.syx", "C++", Margins::Map);
    if (!w.ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    const int count = w.memo->LineCount();
    w.Show(atEnd ? std::max(0, count - 120) : 0);
    int dir = 1;
    for (auto _ : state) {
        w.memo->ScrollByDelta(Qt::Vertical, dir);
        w.Paint();
        dir = -dir;
    }
    state.counters["rows"] = w.memo->PaintedRowCount();
}

// Colour values on with a colour-name handler, as in the program: C++ and JSON look for the functional notations
// only, page.html (markup) also for "#" literals and names inside its tags and embedded style blocks.
void RepaintColorValues(benchmark::State& state, const char* file, const char* syx, const char* name, double where)
{
    Window& w = Doc(file, syx, name, Margins::None);
    if (w.ok) {
        w.memo->SetHighlightColorValues(true);
        w.memo->OnGetHTMLColor = [](QObject*, const QString& colorName, QString& value) {
            value = colorName.compare(QLatin1String("red"), Qt::CaseInsensitive) == 0 ? QStringLiteral("#ff0000") : QString();
        };
    }
    RepaintAt(state, file, syx, name, where);
    if (w.ok) w.memo->OnGetHTMLColor = nullptr;
}

void BM_RepaintBigCppTop(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", false); }
void BM_RepaintBigCppEnd(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", true); }
void BM_RepaintOneLineJson(benchmark::State& s) { Repaint(s, "oneline.json", "json.syx", "JSON", false); }
void BM_RepaintPageHtmlTop(benchmark::State& s) { RepaintAt(s, "page.html", "html.syx", "Html", 0.0); }
void BM_RepaintPageHtmlMiddle(benchmark::State& s) { RepaintAt(s, "page.html", "html.syx", "Html", 0.5); }
void BM_RepaintPageHtmlEnd(benchmark::State& s) { RepaintAt(s, "page.html", "html.syx", "Html", 1.0); }
void BM_MarginsBigCppTop(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", false, Margins::Gutter); }
void BM_MarginsBigCppEnd(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", true, Margins::Gutter); }
void BM_MarginsOneLineJson(benchmark::State& s) { Repaint(s, "oneline.json", "json.syx", "JSON", false, Margins::Gutter); }
void BM_MapBigCppTop(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", false, Margins::Map); }
void BM_MapBigCppEnd(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", true, Margins::Map); }
void BM_MapOneLineJson(benchmark::State& s) { Repaint(s, "oneline.json", "json.syx", "JSON", false, Margins::Map); }
void BM_OverlaysBigCppTop(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", false, Margins::Overlays); }
void BM_OverlaysBigCppEnd(benchmark::State& s) { Repaint(s, "big.cpp", "cpp.syx", "C++", true, Margins::Overlays); }
void BM_OverlaysOneLineJson(benchmark::State& s)
{
    Repaint(s, "oneline.json", "json.syx", "JSON", false, Margins::Overlays);
}
void BM_ColorValuesBigCppTop(benchmark::State& s) { RepaintColorValues(s, "big.cpp", "cpp.syx", "C++", 0.0); }
void BM_ColorValuesBigCppEnd(benchmark::State& s) { RepaintColorValues(s, "big.cpp", "cpp.syx", "C++", 1.0); }
void BM_ColorValuesOneLineJson(benchmark::State& s) { RepaintColorValues(s, "oneline.json", "json.syx", "JSON", 0.0); }
void BM_ColorValuesPageHtmlTop(benchmark::State& s) { RepaintColorValues(s, "page.html", "html.syx", "Html", 0.0); }
void BM_MapScrollOneLineTop(benchmark::State& s) { ScrollOneLine(s, false); }
void BM_MapScrollOneLineEnd(benchmark::State& s) { ScrollOneLine(s, true); }

// Occurrence highlights over the plain repaint: a smart-highlight word, two highlighted words and a find-all; on the
// long line the find-all text stands only at its far end, out of view. The lists are emptied again afterwards, as
// the windows are shared with the other cases.
void RepaintWithOccurrences(benchmark::State& state, const char* file, const char* syx, const char* name, bool atEnd,
                            const QString& smart, const QStringList& words, const QString& find)
{
    Window& w = Doc(file, syx, name, Margins::None);
    if (!w.ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    const int count = w.memo->LineCount();
    w.Show(atEnd ? std::max(0, count - 60) : 0);
    TQvCustomMemo& m = *w.memo;
    m.SetSmartHighlight(true);
    m.SetSmartHighlightWholeWords(true);
    for (const QString& word : words) m.AddHighlightWordToList(word);
    m.AddHighlightFindToList(find, false, false, false);
    m.SetAutoHighlightWordString(smart);
    for (auto _ : state) w.Paint();
    state.counters["rows"] = m.PaintedRowCount();
    m.SetSmartHighlight(false);
    m.SetAutoHighlightWordString(QString());
    m.RemoveHighlightWordsFromList(QString(), true, false);
    m.RemoveHighlightFindsFromList();
}

void BM_OccurrencesBigCppTop(benchmark::State& s)
{
    RepaintWithOccurrences(s, "big.cpp", "cpp.syx", "C++", false, QStringLiteral("other"),
                           {QStringLiteral("const"), QStringLiteral("return")}, QStringLiteral("the"));
}
void BM_OccurrencesBigCppEnd(benchmark::State& s)
{
    RepaintWithOccurrences(s, "big.cpp", "cpp.syx", "C++", true, QStringLiteral("other"),
                           {QStringLiteral("const"), QStringLiteral("return")}, QStringLiteral("the"));
}
void BM_OccurrencesOneLineJson(benchmark::State& s)
{
    RepaintWithOccurrences(s, "oneline.json", "json.syx", "JSON", false, QStringLiteral("user"),
                           {QStringLiteral("name"), QStringLiteral("score")}, QStringLiteral("\"id\":127124,"));
}

// Language-server diagnostics over the plain repaint of big.cpp's first window: 1,000 in the list, 50 of them on
// the 60 visible rows (errors and warnings across the row), the rest far below. The list is emptied afterwards.
void BM_DiagnosticsBigCppTop(benchmark::State& state)
{
    Window& w = Doc("big.cpp", "cpp.syx", "C++", Margins::None);
    if (!w.ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    TQvCustomMemo& m = *w.memo;
    TDiagnosticList& list = m.LSPDiagnostics();
    for (int i = 0; i < 1000; ++i) {
        auto d = std::make_unique<TDiagnosticItem>();
        const int line = i < 50 ? i + i / 5 : 1000 + i * 37;
        const int len = m.LineLength(line);
        d->Range.start = {std::uint32_t(line), std::uint32_t(std::min(len, 2 + i % 7))};
        d->Range.end = {std::uint32_t(line), std::uint32_t(std::min(len, 12 + i % 11))};
        d->Severity = 1 + i % 2;
        d->MessageStr = QStringLiteral("diagnostic %1").arg(i);
        list.push_back(std::move(d));
    }
    w.Show(0);
    for (auto _ : state) w.Paint();
    state.counters["rows"] = m.PaintedRowCount();
    list.clear();
}

// Ten active highlighted expressions over the plain repaint of big.cpp's first window: five plain texts (with
// and without case, one whole-word) and five regular expressions, each in colours of its own. The set is emptied
// afterwards.
void BM_ExpressionsBigCppTop(benchmark::State& state)
{
    Window& w = Doc("big.cpp", "cpp.syx", "C++", Margins::None);
    if (!w.ok) {
        state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
        return;
    }
    TQvCustomMemo& m = *w.memo;
    const struct {
        const char* Text;
        bool Case, Word, RegEx;
    } expressions[] = {{"const", true, false, false},     {"return", false, false, false},
                       {"int", true, true, false},        {"value", false, false, false},
                       {"std", true, false, false},       {"\\d+", false, false, true},
                       {"[A-Z][a-z]+", false, false, true}, {"//.*$", false, false, true},
                       {"\\bfor\\b|\\bwhile\\b", false, false, true}, {"\"[^\"]*\"", false, false, true}};
    TColor c = 0x202020;
    for (const auto& e : expressions) {
        m.AddHighlightExpression(QString::fromLatin1(e.Text), e.Case, e.Word, e.RegEx, c, 0xFFFFFF);
        c += 0x101010;
    }
    w.Show(0);
    for (auto _ : state) w.Paint();
    state.counters["rows"] = m.PaintedRowCount();
    m.ClearHighlightExpressions();
}

BENCHMARK(BM_RepaintBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepaintBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepaintOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepaintPageHtmlTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepaintPageHtmlMiddle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepaintPageHtmlEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MarginsBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MarginsBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MarginsOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OverlaysBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OverlaysBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OverlaysOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ColorValuesBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ColorValuesBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ColorValuesOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ColorValuesPageHtmlTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapScrollOneLineTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapScrollOneLineEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OccurrencesBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OccurrencesBigCppEnd)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OccurrencesOneLineJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DiagnosticsBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExpressionsBigCppTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kCorpus + QLatin1String("big.cpp")) || !QFile::exists(kCorpus + QLatin1String("oneline.json"))) {
        std::printf("benchmark corpus not found in %s: run /work/shared/make-corpus.sh first; skipping\n",
                    qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
