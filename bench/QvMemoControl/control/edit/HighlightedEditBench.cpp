// Edits that split or join lines in highlighted big.cpp (1,000,000 lines, every line's state cached by a walk
// over the text with the shipped C++ definition): Enter, a three-line paste and a join (Delete at a line's end),
// at line 500,000 and at the last line. Each edit is undone and the text highlighted again untimed, so that
// every timed edit meets a fully highlighted text below it.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/big.cpp");

// Caches every line's state from `from` on (the scanner walks up to the last cached line and forward again).
void Highlight(TQvCustomMemo& m, int from)
{
    TStyle st;
    const int n = m.LineCount();
    for (int i = std::max(0, from); i < n; i += 64) m.GetUpStyle(st, i, false);
    m.GetUpStyle(st, n - 1, false);
}

TQvCustomMemo* Memo()
{
    static std::unique_ptr<TQvCustomMemo> memo = []() -> std::unique_ptr<TQvCustomMemo> {
        if (!QFile::exists(kFile)) return nullptr;
        auto m = std::make_unique<TQvCustomMemo>();
        m->resize(800, 600);
        TQvSyntax().LoadStyleFromFile(&m->ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"),
                                      QStringLiteral("C++"));
        m->MemoLines()->LoadFromFile(kFile, true, nullptr);
        m->SetHasLoaded(true);
        m->ClearUndoList();
        Highlight(*m, 0);
        return m;
    }();
    return memo.get();
}

void SendKey(QWidget& w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
}

enum TEdit { eEnter = 0, ePaste = 1, eJoin = 2 };

void BM_Edit(benchmark::State& state, TEdit edit)
{
    TQvCustomMemo* m = Memo();
    if (!m) {
        state.SkipWithError("corpus missing");
        return;
    }
    const int line = state.range(0) == 0 ? m->LineCount() / 2 : m->LineCount() - 2;
    for (auto _ : state) {
        state.PauseTiming();
        const int x = edit == eJoin ? m->LineLength(line) : m->LineLength(line) / 2;
        m->SetTextCursor(x, line, true);
        state.ResumeTiming();
        if (edit == ePaste) m->InsertText(QStringLiteral("int a = 1;\r\n/* b */ int b;\r\nint c;"), false);
        else SendKey(*m, edit == eEnter ? Qt::Key_Return : Qt::Key_Delete);
        state.PauseTiming();
        m->Undo();
        Highlight(*m, line - 1);
        state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
}

void BM_Enter(benchmark::State& s) { BM_Edit(s, eEnter); }
void BM_PasteThreeLines(benchmark::State& s) { BM_Edit(s, ePaste); }
void BM_Join(benchmark::State& s) { BM_Edit(s, eJoin); }

// Arg 0: line 500,000; arg 1: the last line but one.
#define QV_WHERE ArgName("at_end")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Enter)->QV_WHERE;
BENCHMARK(BM_PasteThreeLines)->QV_WHERE;
BENCHMARK(BM_Join)->QV_WHERE;

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
