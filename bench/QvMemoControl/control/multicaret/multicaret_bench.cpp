// One edit at 1,000 carets on log100.txt (1,000,000 lines): adding the carets, typing, Backspace, Delete, Enter,
// undo and redo; a character typed into a column caret 1,000 lines high and its undo; undo and redo of a
// replace-all record that changed every line. Arg 0: one caret every 1,000 lines; arg 1: 1,000 consecutive lines.
// The analysis thread stays halted, as while a key is held down.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"

#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kLog = QStringLiteral("/tmp/qv-corpus/log100.txt");

std::unique_ptr<TQvCustomMemo> LoadLog()
{
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    // A fixed-pitch font, as the default resolves to where a monospaced family is installed.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    m->SetFont(f);
    if (!QFile::exists(kLog)) return nullptr;
    m->MemoLines()->LoadFromFile(kLog, true, nullptr);
    if (m->LineCount() < 1000000 || !m->MonospacedFont()) return nullptr;
    m->SetHasLoaded(true);
    m->SetAllowMultiEditMode(true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

// The log is loaded once for all benchmarks; each leaves it as it found it.
TQvCustomMemo* Log()
{
    static std::unique_ptr<TQvCustomMemo> m = LoadLog();
    return m.get();
}

int CaretLine(int i, bool consecutive) { return consecutive ? 500000 + i : i * 1000 + 7; }

void SetCarets(TQvCustomMemo& m, bool consecutive)
{
    m.MultiCursorList().clear();
    for (int i = 0; i < 1000; ++i) {
        const int y = CaretLine(i, consecutive);
        m.AddMultiCursorPos(10, y, 10, y, 10, y);
    }
    m.SetMultiEditMode(true);
}

void BM_AddThousandCarets(benchmark::State& state)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    const bool consecutive = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        m->MultiCursorList().clear();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            const int y = CaretLine(i, consecutive);
            m->SetTextCursor(10, y, true);
            m->AddSelectionAsMultiSelection(false);
        }
    }
    m->ExitMultiEditMode();
}

// A timed edit at 1,000 carets, undone untimed.
void RunMultiEdit(benchmark::State& state, const std::function<void(TQvCustomMemo&)>& edit)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    SetCarets(*m, state.range(0) == 1);
    for (auto _ : state) {
        edit(*m);
        state.PauseTiming();
        m->Undo();
        state.ResumeTiming();
    }
    m->ExitMultiEditMode();
    m->ClearUndoList();
}

void BM_TypeChar(benchmark::State& s) { RunMultiEdit(s, [](TQvCustomMemo& m) { m.MultiEditInsertChar(u'x'); }); }
void BM_Backspace(benchmark::State& s) { RunMultiEdit(s, [](TQvCustomMemo& m) { m.MultiEditBackspace(); }); }
void BM_Delete(benchmark::State& s)
{
    // The Delete key without selections: one character after every caret.
    RunMultiEdit(s, [](TQvCustomMemo& m) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&m, &e);
    });
}
void PressEnter(TQvCustomMemo& m)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&m, &e);
}
void BM_Enter(benchmark::State& s) { RunMultiEdit(s, PressEnter); }

// Undo and redo (together) of an edit at 1,000 carets.
void RunUndoRedo(benchmark::State& state, const std::function<void(TQvCustomMemo&)>& edit)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    SetCarets(*m, state.range(0) == 1);
    edit(*m);
    for (auto _ : state) {
        m->Undo();
        m->Redo();
    }
    m->Undo();
    m->ExitMultiEditMode();
    m->ClearUndoList();
}

void BM_TypeCharUndoRedo(benchmark::State& s) { RunUndoRedo(s, [](TQvCustomMemo& m) { m.MultiEditInsertChar(u'x'); }); }
void BM_EnterUndoRedo(benchmark::State& s) { RunUndoRedo(s, PressEnter); }

void ColumnCaret(TQvCustomMemo& m)
{
    m.SetColumnMode(true);
    m.SetSelectionFields(10, 500000, 10, 500999);
    m.SetTextCursorValues(10, 500999);
}

void BM_ColumnChar(benchmark::State& state)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    for (auto _ : state) {
        state.PauseTiming();
        ColumnCaret(*m);
        state.ResumeTiming();
        m->InsertChar(u'x');
        state.PauseTiming();
        m->Undo();
        state.ResumeTiming();
    }
    m->SetColumnMode(false);
    m->ClearUndoList();
}

void BM_ColumnCharUndo(benchmark::State& state)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    for (auto _ : state) {
        state.PauseTiming();
        ColumnCaret(*m);
        m->InsertChar(u'x');
        state.ResumeTiming();
        m->Undo();
    }
    m->SetColumnMode(false);
    m->ClearUndoList();
}

// A replace all that changed the first character of every line: the record holds the pieces and the marks.
void MakeReplaceAll(TQvCustomMemo& m)
{
    auto u = TUndo::Make<TReplaceAllUndo>(&m, 0, 0, 0, 0, 0, 0, QString(), false);
    const QString old = m.MemoTextLF();
    u->SetChangedLineCount(m.LineCount());
    QString out;
    out.reserve(old.size());
    qint64 pos = 0;
    auto& pieces = u->Pieces();
    pieces.reserve(size_t(m.LineCount()));
    while (pos < old.size()) {
        pieces.push_back({old.mid(pos, 1), QStringLiteral("#"), pos + 1, pos + 1});
        out += u'#';
        qsizetype e = old.indexOf(u'\n', pos);
        if (e < 0) e = old.size();
        out += QStringView(old).mid(pos + 1, e - pos);
        pos = e + 1;
    }
    m.SetMemoTextLF(out);
    m.InternalUndoList()->Add(std::move(u));
}

void BM_ReplaceAllUndo(benchmark::State& state)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    MakeReplaceAll(*m);
    for (auto _ : state) {
        m->Undo();
        state.PauseTiming();
        m->Redo();
        state.ResumeTiming();
    }
    m->Undo();
    m->ClearUndoList();
}

void BM_ReplaceAllRedo(benchmark::State& state)
{
    TQvCustomMemo* m = Log();
    if (!m) return state.SkipWithError("corpus missing");
    MakeReplaceAll(*m);
    m->Undo();
    for (auto _ : state) {
        m->Redo();
        state.PauseTiming();
        m->Undo();
        state.ResumeTiming();
    }
    m->ClearUndoList();
}

BENCHMARK(BM_AddThousandCarets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeChar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeCharUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterUndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnChar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnCharUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllRedo)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
