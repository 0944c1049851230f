// One typed character in the middle of log100.txt (1,000 and 1,000,000 lines) through the editor control, with the
// whole bookkeeping of a keystroke, and the undo of such a keystroke. The analysis thread stays halted, as while
// a key is held down, so that its passes do not run into the figures.
#include "bench/support/TypingLoop.h"
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

// A control holding the first `lines` lines of the log (all of it for 1,000,000), caret in the middle line.
std::unique_ptr<TQvCustomMemo> LogMemo(int lines)
{
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    if (lines >= 1000000) {
        m->MemoLines()->LoadFromFile(kFile, true, nullptr);
    } else {
        QFile f(kFile);
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        QStringList out;
        while (out.size() < lines && !f.atEnd()) out << QString::fromUtf8(f.readLine()).trimmed();
        m->SetText(out.join(QStringLiteral("\r\n")));
    }
    m->SetHasLoaded(true);
    m->ClearUndoList();
    m->SetModified(false);
    const int mid = m->LineCount() / 2;
    m->SetTextCursor(m->LineLength(mid) / 2, mid, true);
    return m;
}

// Contiguous typing: each keystroke extends the one typing record; every 64 keys the run is undone untimed.
void RunKeystroke(benchmark::State& state, std::unique_ptr<TQvCustomMemo> m, const char* counter)
{
    if (!m) {
        state.SkipWithError("corpus missing");
        return;
    }
    TypeContiguously(state, *m);
    state.counters[counter] = m->LineCount();
}

// A keystroke and its undo; the undo alone is this figure less the keystroke's.
void RunKeystrokeAndUndo(benchmark::State& state, std::unique_ptr<TQvCustomMemo> m, const char* counter)
{
    if (!m) {
        state.SkipWithError("corpus missing");
        return;
    }
    for (auto _ : state) {
        m->InsertChar(u'x');
        m->Undo();
    }
    state.counters[counter] = m->LineCount();
}

// The same with word wrap on at 60 columns: every keystroke and every undo rewraps the rows of its line.
std::unique_ptr<TQvCustomMemo> WrappedLogMemo(int lines)
{
    auto m = LogMemo(lines);
    if (!m) return nullptr;
    m->SetWrapAtColumn(true);
    m->SetWrapAtColumnValue(60);
    m->SetWordWrap(true);
    m->ClearUndoList();
    int mid = m->LineCount() / 2;
    while (mid > 0 && m->GetWrapped(mid)) --mid;
    m->SetTextCursor(m->LineLength(mid) / 2, mid, true);
    return m;
}

void BM_Keystroke(benchmark::State& state) { RunKeystroke(state, LogMemo(int(state.range(0))), "lines"); }
void BM_KeystrokeAndUndo(benchmark::State& state)
{
    RunKeystrokeAndUndo(state, LogMemo(int(state.range(0))), "lines");
}
void BM_KeystrokeWrapped(benchmark::State& state) { RunKeystroke(state, WrappedLogMemo(int(state.range(0))), "rows"); }
void BM_KeystrokeAndUndoWrapped(benchmark::State& state)
{
    RunKeystrokeAndUndo(state, WrappedLogMemo(int(state.range(0))), "rows");
}

// A keystroke in the middle of oneline.json (one giant line) wrapped, end to end through InsertChar.
void BM_KeystrokeOneLineWrapped(benchmark::State& state)
{
    const QString file = QStringLiteral("/tmp/qv-corpus/oneline.json");
    if (!QFile::exists(file)) {
        state.SkipWithError("corpus missing");
        return;
    }
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(file, true, nullptr);
    m->SetHasLoaded(true);
    m->SetWrapAtColumn(true);
    m->SetWrapAtColumnValue(60);
    m->SetWordWrap(true);
    m->ClearUndoList();
    m->SetModified(false);
    const int mid = m->LineCount() / 2;
    m->SetTextCursor(m->LineLength(mid) / 2, mid, true);
    TypeContiguously(state, *m);
    state.counters["rows"] = m->LineCount();
}

BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAndUndo)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWrapped)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAndUndoWrapped)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeOneLineWrapped)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_edit: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
