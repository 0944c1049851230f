// Real mouse events sent to an offscreen editor control: one move of a drag selection in the middle of
// log100.txt (1,000,000 lines) and over the wrapped rows of oneline.json (one 20 MB line, word wrap on), and a
// double click on a word. The analysis thread stays halted so that its passes do not run into the figures.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kCorpus = QStringLiteral("/tmp/qv-corpus");

std::unique_ptr<TQvCustomMemo> MakeMemo(const QString& file, bool wrap)
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    auto m = std::make_unique<TQvCustomMemo>();
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    m->SetFont(f);
    m->resize(800, 600);
    m->SetWordWrapField(wrap);
    m->MemoLines()->LoadFromFile(kCorpus + file, true, nullptr);
    m->SetHasLoaded(true);
    m->SuspendThread(true);
    const int mid = m->LineCount() / 2;
    m->SetTopLine(mid);
    m->SetTextCursor(0, mid, true);
    return m;
}

void Send(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, w.mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

QPoint Cell(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}

// Pressed in the view's third row, then moves back and forth between two points rows and columns apart:
// each move extends the selection to a new end.
void DragMoves(benchmark::State& state, const QString& file, bool wrap)
{
    auto m = MakeMemo(file, wrap);
    const int top = m->TopLine();
    const QPoint a = Cell(*m, 10, top + 2), b = Cell(*m, 40, top + 12);
    Send(*m, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    bool flip = false;
    for (auto _ : state) {
        Send(*m, QEvent::MouseMove, flip ? a + QPoint(4, 0) : b, Qt::NoButton, Qt::LeftButton);
        flip = !flip;
    }
    Send(*m, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    state.counters["rows"] = m->LineCount();
    state.counters["selEnd"] = m->SelEndY() - top;
}

void BM_DragMoveLog(benchmark::State& state) { DragMoves(state, QStringLiteral("/log100.txt"), false); }
void BM_DragMoveOneLineWrapped(benchmark::State& state) { DragMoves(state, QStringLiteral("/oneline.json"), true); }

// Press, release, double click and release on a word of a log line.
void BM_DoubleClickWord(benchmark::State& state)
{
    auto m = MakeMemo(QStringLiteral("/log100.txt"), false);
    const QPoint p = Cell(*m, 3, m->TopLine() + 5);
    for (auto _ : state) {
        Send(*m, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(*m, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        Send(*m, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Send(*m, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    state.counters["selected"] = m->SelEndX() - m->SelStartX();
}

}  // namespace

BENCHMARK(BM_DragMoveLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragMoveOneLineWrapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DoubleClickWord)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!QFileInfo::exists(kCorpus + QStringLiteral("/log100.txt")) ||
        !QFileInfo::exists(kCorpus + QStringLiteral("/oneline.json"))) {
        std::printf("bench_memo_mouse: the corpus of make-corpus.sh is missing; skipped\n");
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
