// 10,000 edits on a 10,000-line document: 5,000 line writes (Lines[i] := ...) and 5,000 insertions at a caret set
// through CursorY/CursorX (SelText := ...), made by a PascalScript and a JScript script through Document, against
// the same editor operations made by C++ calls. The document is refilled outside the timing.
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Runs one set of edits through the script engine and through direct editor calls, so that the two
// costs can be compared. The benchmarks share one lazily built TBench, whose editor gets the same
// text back before each timed pass. Script variants go through RunScript, which compiles once and
// times only Execute. The QApplication must exist before the first benchmark and outlive the
// shared editor, and main keeps that order.
const char* const kPascal = R"(var i: Integer;
begin
  for i := 0 to 4999 do
    Document.Lines[i * 2] := 'changed ' + IntToStr(i);
  for i := 0 to 4999 do
  begin
    Document.CursorY := i * 2 + 1;
    Document.CursorX := 0;
    Document.SelText := 'x';
  end;
end.)";

// Differs from kJs only in holding Document in a local, so comparing the two shows what naming the
// global in each statement costs.
const char* const kJsCached = R"(var d = Document;
for (var i = 0; i < 5000; i++)
  d.Lines[i * 2] = 'changed ' + i;
for (var i = 0; i < 5000; i++) {
  d.CursorY = i * 2 + 1;
  d.CursorX = 0;
  d.SelText = 'x';
}
)";

const char* const kJs = R"(for (var i = 0; i < 5000; i++)
  Document.Lines[i * 2] = 'changed ' + i;
for (var i = 0; i < 5000; i++) {
  Document.CursorY = i * 2 + 1;
  Document.CursorX = 0;
  Document.SelText = 'x';
}
)";

// Members are destroyed in reverse order: Document goes before Unit, which was given its raw
// pointer, and before Memo, which its callback returns. Keep Memo and Unit declared first.
struct TBench {
    std::unique_ptr<TQvMemo> Memo;
    TScriptGlobalUnit Unit;
    std::unique_ptr<TQvDocument> Document;
    QString Text;
};

// Kept apart from Bench() so that main can empty the slot without building an editor when no
// benchmark ran.
std::unique_ptr<TBench>& BenchSlot() {
    static std::unique_ptr<TBench> b;
    return b;
}

TBench& Bench() {
    std::unique_ptr<TBench>& b = BenchSlot();
    if (!b) {
        b = std::make_unique<TBench>();
        b->Memo = std::make_unique<TQvMemo>();
        b->Memo->resize(1000, 800);
        QStringList l;
        for (int i = 0; i < 10000; ++i) l << QStringLiteral("line %1 of the benchmark document").arg(i);
        b->Text = l.join(QStringLiteral("\r\n"));
    }
    return *b;
}

void Refill(TBench& B) {
    B.Memo->SetText(B.Text);
    // Drops the undo records of the previous pass, so they do not pile up from one iteration to
    // the next.
    B.Memo->ClearUndoList();
}

void RunScript(benchmark::State& state, const char* Dialect, const char* Source) {
    TBench& b = Bench();
    // The script benchmarks share one unit, so the type and the Document object are registered by
    // whichever runs first.
    if (!b.Document) {
        TQvDocument::Register(b.Unit);
        b.Document = std::make_unique<TQvDocument>([m = b.Memo.get()] { return m; }, [] { return QStringLiteral("bench"); });
        b.Unit.AddObject(QStringLiteral("Document"), b.Document.get());
    }
    TScriptComponent s(&b.Unit);
    s.SetSyntaxType(QString::fromLatin1(Dialect));
    s.SetLines(QString::fromLatin1(Source));
    s.OnRunLine = [](TScriptComponent*, const QString&, int, int) {};
    if (!s.Compile()) {
        state.SkipWithError(s.ErrorMsg().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Refill(b);
        state.ResumeTiming();
        if (!s.Execute()) {
            state.SkipWithError(s.ErrorMsg().toStdString().c_str());
            return;
        }
    }
    state.counters["lines"] = double(b.Memo->Lines()->Count());
}

void BM_DocumentEditsPascal(benchmark::State& state) { RunScript(state, "PascalScript", kPascal); }
void BM_DocumentEditsJScript(benchmark::State& state) { RunScript(state, "JScript", kJs); }
void BM_DocumentEditsJScriptCached(benchmark::State& state) { RunScript(state, "JScript", kJsCached); }

// The peer: what the members do, called from C++.
void BM_DocumentEditsCpp(benchmark::State& state) {
    TBench& b = Bench();
    TQvMemo& m = *b.Memo;
    for (auto _ : state) {
        state.PauseTiming();
        Refill(b);
        state.ResumeTiming();
        for (int i = 0; i < 5000; ++i) {
            const int y = i * 2;
            m.SetSelection2(0, y, int(m.Lines()->Get(y).size()), y, false, false);
            m.SetSelectionText(QStringLiteral("changed ") + QString::number(i));
        }
        for (int i = 0; i < 5000; ++i) {
            m.SetCurY(i * 2 + 1);
            m.SetCurX(0);
            // With nothing selected, the next call inserts at the caret instead of replacing text.
            m.ClearSelection(true);
            m.SetSelectionText(QStringLiteral("x"));
        }
    }
}

BENCHMARK(BM_DocumentEditsCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentEditsPascal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentEditsJScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentEditsJScriptCached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchSlot().reset();  // the editor goes while the application still exists
    return 0;
}
