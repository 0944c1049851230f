// The hex view on log100.txt (100 MB) loaded as binary and as text: switching hex view on with its first paint,
// a full repaint at the first and at the last row, a page down at the end, a jump to the last address, and one
// byte inserted at offset 0 (with its undo, so every iteration starts from the same document); the last three
// alone (/0) and with the paint that follows (/1). Offscreen
// platform, DejaVu Sans Mono, a 900 x 700 window.
//
// The cases that set up each iteration untimed (a paint, an undo) run a fixed number of iterations: timing a
// step of some microseconds to half a second would repeat its millisecond of set-up tens of thousands of times.
// Under callgrind (--collect-atstart=no) only the timed parts are counted, so the count divided by the
// iterations is the cost of one step whatever the machine's load.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_HEX_BENCH_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define QV_HEX_BENCH_TOGGLE() ((void)0)
#endif

namespace {

// The timed part of an iteration begins and ends: for the clock and for callgrind's count. Each iteration
// begins with the clock running, so the set-up of the next one pauses it again.
void HexTimedBegin(benchmark::State& state)
{
    state.ResumeTiming();
    QV_HEX_BENCH_TOGGLE();
}
void HexTimedEnd() { QV_HEX_BENCH_TOGGLE(); }

const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

struct HexWindow {
    std::unique_ptr<TQvMemo> memo;
    QImage target;
    bool ok = false;

    explicit HexWindow(bool binary)
    {
        if (!QFile::exists(kCorpus + QStringLiteral("log100.txt"))) return;
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        memo = std::make_unique<TQvMemo>();
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(13);
        memo->SetFont(font);
        memo->SetHexFontName(QStringLiteral("DejaVu Sans Mono"));
        memo->SetHexFontSize(10);
        memo->resize(900, 700);
        memo->SuspendThread(true);
        if (binary) memo->SetBinaryModeField(true);
        memo->Lines()->LoadFromFile(kCorpus + QStringLiteral("log100.txt"), true);
        memo->SetHasLoaded(true);
        target = QImage(memo->size(), QImage::Format_RGB32);
        ok = memo->LineCount() > 1;
    }
    void Paint()
    {
        QPainter p(&target);
        memo->Paint(p, QRect(QPoint(0, 0), target.size()));
    }
    TQvHexView& H() { return *memo->HexViewer(); }
};

HexWindow& Doc(bool binary)
{
    static std::unique_ptr<HexWindow> w;
    static int loaded = -1;
    if (loaded != int(binary)) {
        w.reset();
        w = std::make_unique<HexWindow>(binary);
        loaded = int(binary);
    }
    return *w;
}

bool Ready(benchmark::State& state, HexWindow& w)
{
    if (!w.ok) state.SkipWithError("corpus file missing: run /work/shared/make-corpus.sh");
    return w.ok;
}

void SwitchOn(benchmark::State& state, bool binary)
{
    HexWindow& w = Doc(binary);
    if (!Ready(state, w)) return;
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->SetHexView(false);
        // A changed document: the unit index starts again from its first block.
        w.memo->Lines()->HexRowsChanged(0);
        HexTimedBegin(state);
        w.memo->SetHexView(true);
        w.Paint();
        HexTimedEnd();
    }
}

void Repaint(benchmark::State& state, bool binary, bool atEnd)
{
    HexWindow& w = Doc(binary);
    if (!Ready(state, w)) return;
    w.memo->SetHexView(true);
    w.Paint();
    w.H().HexGotoAddress(atEnd ? w.memo->Lines()->TotalHexCount() : 0, false);
    w.Paint();
    for (auto _ : state) {
        QV_HEX_BENCH_TOGGLE();
        w.H().MoveToBeginOfLine(false);   // a caret move: the next paint draws every row
        w.Paint();
        QV_HEX_BENCH_TOGGLE();
    }
    state.counters["rows"] = w.H().LastDrawnRows();
}

void PageDownAtEnd(benchmark::State& state, bool binary)
{
    HexWindow& w = Doc(binary);
    if (!Ready(state, w)) return;
    w.memo->SetHexView(true);
    w.Paint();
    const std::int64_t n = w.memo->Lines()->TotalHexCount();
    for (auto _ : state) {
        state.PauseTiming();
        w.H().HexGotoAddress(n - 200 * 16, false);
        w.Paint();
        HexTimedBegin(state);
        w.H().acnScrollPageDown();
        if (state.range(0)) w.Paint();
        HexTimedEnd();
    }
}

void JumpToLastAddress(benchmark::State& state, bool binary)
{
    HexWindow& w = Doc(binary);
    if (!Ready(state, w)) return;
    w.memo->SetHexView(true);
    w.Paint();
    const std::int64_t n = w.memo->Lines()->TotalHexCount();
    for (auto _ : state) {
        state.PauseTiming();
        w.H().HexGotoAddress(0, false);
        w.Paint();
        HexTimedBegin(state);
        w.H().HexGotoAddress(n - 1, false);
        if (state.range(0)) w.Paint();
        HexTimedEnd();
    }
}

void InsertAtStart(benchmark::State& state, bool binary)
{
    HexWindow& w = Doc(binary);
    if (!Ready(state, w)) return;
    w.memo->SetHexView(true);
    w.memo->SetOverwrite(false);
    w.Paint();
    for (auto _ : state) {
        state.PauseTiming();
        w.H().HexGotoAddress(0, false);
        w.H().SetActiveArea(false);
        w.Paint();
        HexTimedBegin(state);
        QChar k(u'x');
        w.H().HexKeyPress(k);
        if (state.range(0)) w.Paint();
        HexTimedEnd();
        state.PauseTiming();
        w.memo->Undo();
        w.Paint();
        state.ResumeTiming();
    }
}

void BM_HexSwitchOnBinary(benchmark::State& s) { SwitchOn(s, true); }
void BM_HexSwitchOnText(benchmark::State& s) { SwitchOn(s, false); }
void BM_HexRepaintFirstBinary(benchmark::State& s) { Repaint(s, true, false); }
void BM_HexRepaintLastBinary(benchmark::State& s) { Repaint(s, true, true); }
void BM_HexRepaintFirstText(benchmark::State& s) { Repaint(s, false, false); }
void BM_HexRepaintLastText(benchmark::State& s) { Repaint(s, false, true); }
void BM_HexPageDownAtEndBinary(benchmark::State& s) { PageDownAtEnd(s, true); }
void BM_HexPageDownAtEndText(benchmark::State& s) { PageDownAtEnd(s, false); }
void BM_HexJumpToLastBinary(benchmark::State& s) { JumpToLastAddress(s, true); }
void BM_HexJumpToLastText(benchmark::State& s) { JumpToLastAddress(s, false); }
void BM_HexInsertAtStartBinary(benchmark::State& s) { InsertAtStart(s, true); }
void BM_HexInsertAtStartText(benchmark::State& s) { InsertAtStart(s, false); }

BENCHMARK(BM_HexSwitchOnBinary)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_HexRepaintFirstBinary)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HexRepaintLastBinary)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HexPageDownAtEndBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HexJumpToLastBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HexInsertAtStartBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HexSwitchOnText)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_HexRepaintFirstText)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HexRepaintLastText)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_HexPageDownAtEndText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HexJumpToLastText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HexInsertAtStartText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kCorpus + QLatin1String("log100.txt"))) {
        std::printf("benchmark corpus not found in %s: run /work/shared/make-corpus.sh first; skipping\n",
                    qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
