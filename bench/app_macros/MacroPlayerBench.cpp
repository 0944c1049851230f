// The macro player against its peer, the same steps called on the editor directly: a recorded macro of 1,000
// steps (typing, caret moves, find next) on big.cpp of the corpus, and a three-step macro played until the end
// of the file 10,000 times.
#include "bench/support/WidgetBenchMain.h"

#include "app/macros/MacroFiles.h"
#include "app/macros/MacroPlayer.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the macro player and, as its peer, the same editing steps called directly on an editor.
// TBench wires a recorder, an editor, a host and a player; the player is given only the host and
// asks it for the other two. A player case loads the text, sets and saves the steps, then puts the
// caret at the top and plays on each iteration. The text is not reloaded between iterations, so
// typed characters pile up in both cases of a pair.
const QString kCorpus = QStringLiteral("/tmp/qv-corpus/big.cpp");

// A minimal host: it hands out the two pointers TBench sets, runs the find on the real editor and
// leaves clipboard, command and advanced search steps without effect. Both pointers must be set
// before the player runs.
class TBenchHost : public IMacroPlayerHost {
public:
    TQvMemo* Memo = nullptr;
    TMacroRecorder* Recorder = nullptr;
    TQvMemo* MacroMemo() override { return Memo; }
    TMacroRecorder* MacroRecorderOf(TQvMemo*) override { return Recorder; }
    // Nothing is loaded through the host; the benchmarks place the steps in the recorder
    // themselves.
    bool MacroLoadCurrent(TMacroRecorder*) override { return false; }
    // The find the main window runs: the editor's own search downward.
    bool MacroFind(TMacroCmd, int, const QString&) override { return Memo->FindText(QStringLiteral("return"), frDownward); }
    void MacroAdvancedSearch(bool, int, const QString&, const QString&) override {}
    void MacroSetClipboard(const QString&) override {}
    void MacroRunCommand(TMacroCmd, int, const QString&, QObject*) override {}
    void MacroWordSettings(bool& a, bool& b) override { a = b = false; }
};

// Member order matters: Recorder needs the path of Dir, and Player keeps to the Host built before
// it. Destruction runs backwards, so the editor goes before the recorder it was given as macro
// holder.
struct TBench {
    QTemporaryDir Dir;
    TMacroRecorder Recorder{Dir.path()};
    TQvMemo Memo;
    TBenchHost Host;
    TMacroPlayer Player{Host};
    TBench()
    {
        Memo.resize(800, 600);
        Memo.SetHasLoaded(true);
        Memo.SetMacroHolder(&Recorder);
        Host.Memo = &Memo;
        Host.Recorder = &Recorder;
    }
    bool Load()
    {
        if (!QFile::exists(kCorpus)) return false;
        Memo.MemoLines()->LoadFromFile(kCorpus, true, nullptr);
        // The rows were loaded through the line store, so the editor is told of the change before
        // the caret is placed.
        Memo.LinesChanged(true, true, true);
        Memo.SetTextCursor(0, 0, true);
        return true;
    }
};

// One step of the 1,000: a character, a line down, home, and every tenth a find next.
void DirectStep(TQvMemo& m, int i)
{
    switch (i % 4) {
    case 0: m.InsertChar(u'x'); break;
    case 1: m.MoveCursor(0, 1, 0, false, false, false); break;
    case 2: m.GoHome(0, false); break;
    default:
        // True for i = 3, 43, 83 and so on: 25 finds in 1,000 steps. The other 225 steps of this
        // branch move one character right.
        if (i % 40 == 3) m.FindText(QStringLiteral("return"), frDownward);
        else m.MoveCursor(1, 0, 0, false, false, false);
    }
}

// Must stay in step with DirectStep, index for index, or the two timings no longer compare: i = 3
// is a find in both, i = 7 a move right.
QStringList RecordedSteps()
{
    QStringList l;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
        case 0: l << MacroStoredLine(cmdInsertChar, 0, QStringLiteral("x")); break;
        case 1: l << MacroStoredLine(cmdCaretMoveY, 1, QString()); break;
        case 2: l << MacroStoredLine(cmdGoHome, 0, QString()); break;
        default: l << (i % 40 == 3 ? MacroStoredLine(cmdFindNext, 65, QStringLiteral("return")) : MacroStoredLine(cmdCaretMoveX, 1, QString()));
        }
    }
    return l;
}

void BM_PlayRecorded(benchmark::State& state)
{
    TBench b;
    if (!b.Load()) return state.SkipWithError("no corpus: run make-corpus.sh");
    // Setting and saving the steps happens before the loop, so the file write is not timed.
    b.Recorder.SetItems(RecordedSteps());
    b.Recorder.SaveMacro(QStringLiteral("bench"));
    for (auto _ : state) {
        b.Memo.SetTextCursor(0, 0, true);
        b.Player.Play();
    }
}
BENCHMARK(BM_PlayRecorded)->Unit(benchmark::kMillisecond);

void BM_PlayRecordedPeer(benchmark::State& state)
{
    TBench b;
    if (!b.Load()) return state.SkipWithError("no corpus: run make-corpus.sh");
    for (auto _ : state) {
        b.Memo.SetTextCursor(0, 0, true);
        // The calls go to the editor directly, without host, recorder or player.
        for (int i = 0; i < 1000; ++i) DirectStep(b.Memo, i);
    }
}
BENCHMARK(BM_PlayRecordedPeer)->Unit(benchmark::kMillisecond);

// Until the end of the file: a line down, home, a character; 10,000 runs from the top.
void BM_UntilEndOfFile(benchmark::State& state)
{
    TBench b;
    if (!b.Load()) return state.SkipWithError("no corpus: run make-corpus.sh");
    b.Recorder.SetItems({MacroStoredLine(keyDown, 0, QString()), MacroStoredLine(keyHome, 0, QString()),
                         MacroStoredLine(cmdInsertChar, 0, QStringLiteral("y"))});
    b.Recorder.SaveMacro(QStringLiteral("eof"));
    for (auto _ : state) {
        b.Memo.SetTextCursor(0, 0, true);
        // Each run goes one line down, so a file of more than 10,001 lines stops at the run limit
        // and a shorter one at its last line. A failed run, or one that moved nothing, also ends
        // the loop, since repeating it would get no further.
        for (int i = 0; i < 10000 && b.Memo.CurY() < b.Memo.LineCount() - 1; ++i)
            if (!b.Player.Play() || !b.Player.LastRunMoved()) break;
    }
}
BENCHMARK(BM_UntilEndOfFile)->Unit(benchmark::kMillisecond);

void BM_UntilEndOfFilePeer(benchmark::State& state)
{
    TBench b;
    if (!b.Load()) return state.SkipWithError("no corpus: run make-corpus.sh");
    for (auto _ : state) {
        b.Memo.SetTextCursor(0, 0, true);
        // The same bounds as the played version, so both cover the same lines.
        for (int i = 0; i < 10000 && b.Memo.CurY() < b.Memo.LineCount() - 1; ++i) {
            b.Memo.MoveCursor(0, 1, 0, false, false, false);
            b.Memo.GoHome(0, true);
            b.Memo.InsertChar(u'y');
        }
    }
}
BENCHMARK(BM_UntilEndOfFilePeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
