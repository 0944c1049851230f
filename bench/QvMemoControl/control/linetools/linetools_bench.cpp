// Indent, unindent, comment and uncomment of all 1,000,000 lines of log100.txt, and the split of every line at
// column 40, each timed alone and its undo timed alone (the other half runs outside the timing). Columns aligned
// in 100,000 lines of five comma-separated fields (made here) in a monospaced and in a proportional font, and the
// tags stripped from page.html.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Times block tools on the whole log, column alignment on generated text, and tag stripping on a
// web page. The log tools go through RunOnPrepared, which can first bring the text into the state
// a tool needs and then alternates tool and undo with one of the two timed. Alignment sets its
// text afresh in each pass instead of undoing, and tag stripping has a loop of its own that times
// only the tool. Each benchmark builds its own editor, so none depends on what another left
// behind.
const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");
const QString kPage = QStringLiteral("/tmp/qv-corpus/page.html");

std::unique_ptr<TQvCustomMemo> WholeLog()
{
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    m->SetHasLoaded(true);
    m->SetTabSize(4);
    m->SetTabAsSpaces(true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

using TTool = std::function<void(TQvCustomMemo&)>;

// bUndo false: the tool is timed, its undo not; true: the other way round. prepare (untimed, once) makes the
// lines unindent and uncomment need.
void RunOnPrepared(benchmark::State& state, const TTool& prepare, const TTool& tool, bool bUndo)
{
    auto m = WholeLog();
    // RunTool passes nullptr, which becomes an empty std::function and tests false, so the tool
    // then starts from the log as loaded.
    if (prepare) {
        m->SelectAll(true);
        prepare(*m);
        // Drops the record of the preparation, so that the undo in the loop can go back no further
        // than the prepared text.
        m->ClearUndoList();
    }
    for (auto _ : state) {
        if (bUndo) state.PauseTiming();
        // Selected again in each pass because the tools work on the selection and the undo may
        // leave another one. With bUndo false this call is part of the measured time.
        m->SelectAll(true);
        tool(*m);
        if (bUndo) state.ResumeTiming(); else state.PauseTiming();
        m->Undo();
        // Whichever half was timed, the clock is running again here, as the next pass expects.
        if (!bUndo) state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
}

void RunTool(benchmark::State& state, const TTool& tool, bool bUndo) { RunOnPrepared(state, nullptr, tool, bUndo); }

void Indent(TQvCustomMemo& m) { m.IndentSelectedBlock(false); }
void Comment(TQvCustomMemo& m) { m.CommentBlock(QStringLiteral("//"), QString()); }
void Split(TQvCustomMemo& m) { m.SplitLinesAtColumn(true, 40, false); }

void BM_Indent(benchmark::State& s) { RunTool(s, Indent, false); }
void BM_IndentUndo(benchmark::State& s) { RunTool(s, Indent, true); }
void BM_Unindent(benchmark::State& s)
{
    // The log is indented once, untimed, so that there is an indent to remove; each undo then
    // brings the indented text back, not the original log.
    RunOnPrepared(s, Indent, [](TQvCustomMemo& m) { m.UnIndentSelectedBlock(false); }, false);
}
void BM_UnindentUndo(benchmark::State& s)
{
    RunOnPrepared(s, Indent, [](TQvCustomMemo& m) { m.UnIndentSelectedBlock(false); }, true);
}
void BM_Comment(benchmark::State& s) { RunTool(s, Comment, false); }
void BM_CommentUndo(benchmark::State& s) { RunTool(s, Comment, true); }
void BM_Uncomment(benchmark::State& s)
{
    RunOnPrepared(s, Comment, [](TQvCustomMemo& m) { m.UnCommentBlock(QStringLiteral("//"), QString()); }, false);
}
void BM_UncommentUndo(benchmark::State& s)
{
    RunOnPrepared(s, Comment, [](TQvCustomMemo& m) { m.UnCommentBlock(QStringLiteral("//"), QString()); }, true);
}
void BM_SplitAt40(benchmark::State& s) { RunTool(s, Split, false); }
void BM_SplitAt40Undo(benchmark::State& s) { RunTool(s, Split, true); }

// 100,000 lines of five fields of 1 to 12 letters, the widths from a fixed sequence.
QString FieldLines()
{
    QString text;
    // 40 characters a line is just above the average: five fields of 6.5 letters, four commas and
    // the two line end characters make 38.5.
    text.reserve(100000 * 40);
    quint32 seed = 12345;
    const int count = 100000;
    for (int line = 0; line < count; ++line) {
        for (int f = 0; f < 5; ++f) {
            // The unsigned product wraps modulo 2^32, which is well defined, so the fixed seed
            // gives the same text on every run and platform. The first step gives 3554416254: its
            // upper 16 bits are 54236, and 54236 % 12 is 8, so the width is 9; shifted by 8 and
            // taken % 26 it gives 22, the letter w. The first field is therefore nine times w. No
            // field can hold a comma, so each line has exactly four.
            seed = seed * 1103515245u + 12345u;
            const int w = 1 + int((seed >> 16) % 12);
            if (f) text += u',';
            text += QString(w, QChar(u'a' + (seed >> 8) % 26));
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

// Only the alignment is timed. The text is set anew in each pass, since a second alignment would
// otherwise meet fields that are already padded. The two callers differ in the font alone, so the
// gap between their figures comes from measuring text whose characters differ in width.
void AlignColumns(benchmark::State& state, bool bProportional)
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QFont f(bProportional ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->SetFont(f);
    m->SetTabSize(4);
    const QString text = FieldLines();
    for (auto _ : state) {
        state.PauseTiming();
        m->SetText(text);
        m->ClearUndoList();
        m->SetTextCursor(0, 0, true);
        state.ResumeTiming();
        m->acnColumnAlignText(QStringLiteral(","), false, false, 4);
    }
    state.counters["lines"] = m->LineCount();
}
void BM_AlignColumnsMono(benchmark::State& s) { AlignColumns(s, false); }
void BM_AlignColumnsProportional(benchmark::State& s) { AlignColumns(s, true); }

void BM_StripTagsPage(benchmark::State& state)
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(kPage, true, nullptr);
    m->SetHasLoaded(true);
    m->ClearUndoList();
    for (auto _ : state) {
        // Selecting the page is timed along with the stripping; the undo that brings the tags back
        // for the next pass is not.
        m->SelectAll(true);
        m->acnStripTags();
        state.PauseTiming();
        m->Undo();
        state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
}

BENCHMARK(BM_AlignColumnsMono)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignColumnsProportional)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripTagsPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indent)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unindent)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comment)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uncomment)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncommentUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAt40)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAt40Undo)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Without the log nothing runs, not even the alignment benchmarks, which make their own text.
    // The exit code is 0, so a script counts this as success.
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_linetools: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
