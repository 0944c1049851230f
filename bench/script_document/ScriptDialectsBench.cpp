// The own dialects (PascalScript, BasicScript, C++Script) and JScript through the script layer against python3 and a
// bare QJSEngine, in one run, on three loops: 1,000,000 appends of one character to a string, a 10,000,000-pass
// integer sum, and a pass over the Lines of a 100,000-line document (the sum of their lengths; the peers read a
// list of the same lines). The hook is as cheap as the main window's between its event passes: a clock read and a
// Stop flag.
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <memory>
#include <tuple>

namespace {

// Compares the same small loops across script engines and measures how quickly an endless script
// ends after a stop. main() registers a benchmark for every loop and engine, and the library calls
// RunLayer(), RunBareEngine(), RunPython() or RunStop() later. The script layer runs share one
// World(), whose unit offers the scripts a Document; the bare engine gets a plain object of the
// same shape, and Python builds its own list. The number here is the document's line count, and
// the Python text of kLinesPass repeats it as a literal, so the two have to change together.
constexpr int kLines = 100000;

// One loop written for each language. The texts have to do the same work, or the rows of one group
// can't be compared.
struct TLoop {
    const char* Pascal;
    const char* Basic;
    const char* Cpp;
    const char* Js;       // through the layer and in the bare engine (the engine's "lines" is an array)
    const char* Python;   // prints its own time in seconds
};

const TLoop kAppend{
    "var i: Integer; s: string;\nbegin\n  s := '';\n  for i := 1 to 1000000 do\n    s := s + 'x';\nend.",
    "dim i, s\ns = \"\"\nfor i = 1 to 1000000\n  s = s & \"x\"\nnext\n",
    "int i;\nstring s = \"\";\n{\n  for (i = 1; i <= 1000000; i++) {\n    s = s + \"x\";\n  }\n}\n",
    "var s = '';\nfor (var i = 1; i <= 1000000; i++) {\n  s = s + 'x';\n}\n",
    "import time\ndef f():\n    s = ''\n    for i in range(1, 1000001):\n        s = s + 'x'\n    return s\n"
    "t = time.perf_counter()\nf()\nprint(time.perf_counter() - t)\n"};

// The sum ends at 50,000,005,000,000, which is beyond 32 bits but below 2^53, so a JavaScript
// number still holds it exactly.
const TLoop kSum{
    "var i, sum: Integer;\nbegin\n  sum := 0;\n  for i := 1 to 10000000 do\n    sum := sum + i;\nend.",
    "dim i, sum\nsum = 0\nfor i = 1 to 10000000\n  sum = sum + i\nnext\n",
    "int i, sum = 0;\n{\n  for (i = 1; i <= 10000000; i++) {\n    sum = sum + i;\n  }\n}\n",
    "var sum = 0;\nfor (var i = 1; i <= 10000000; i++) {\n  sum = sum + i;\n}\n",
    "import time\ndef f():\n    sum = 0\n    for i in range(1, 10000001):\n        sum = sum + i\n    return sum\n"
    "t = time.perf_counter()\nf()\nprint(time.perf_counter() - t)\n"};

// The C++ and JScript texts read LineCount into c first, because their loop condition is evaluated
// on every pass. The expected sum is 3,588,890: 31 fixed characters in each of the 100,000 lines
// and 488,890 digits.
const TLoop kLinesPass{
    "var i, n: Integer;\nbegin\n  n := 0;\n  for i := 0 to Document.LineCount - 1 do\n    n := n + Length(Document.Lines[i]);\nend.",
    "dim i, n\nn = 0\nfor i = 0 to Document.LineCount - 1\n  n = n + Length(Document.Lines[i])\nnext\n",
    "int i, n = 0, c = Document.LineCount;\n{\n  for (i = 0; i < c; i++) {\n    n = n + Length(Document.Lines[i]);\n  }\n}\n",
    "var n = 0, c = Document.LineCount;\nfor (var i = 0; i < c; i++) {\n  n = n + Document.Lines[i].length;\n}\n",
    "import time\nlines = ['line %d of the benchmark document' % i for i in range(100000)]\ndef f():\n    n = 0\n"
    "    for i in range(len(lines)):\n        n = n + len(lines[i])\n    return n\n"
    "t = time.perf_counter()\nf()\nprint(time.perf_counter() - t)\n"};

// Has to give the same text as the Python list in kLinesPass, or the sums of lengths differ.
QString LineText(int I) { return QStringLiteral("line %1 of the benchmark document").arg(I); }

// The document and the global unit with Document, made once.
struct TWorld {
    // Declared before Document, whose callback returns this raw pointer, so the memo is destroyed
    // after it.
    std::unique_ptr<TQvMemo> Memo;
    TScriptGlobalUnit Unit;
    std::unique_ptr<TQvDocument> Document;
    TWorld() {
        Memo = std::make_unique<TQvMemo>();
        Memo->resize(1000, 800);
        QStringList l;
        for (int i = 0; i < kLines; ++i) l << LineText(i);
        // Breaks go between the lines and not after the last, so no empty line is added at the
        // end.
        Memo->SetText(l.join(QStringLiteral("\r\n")));
        TQvDocument::Register(Unit);
        Document = std::make_unique<TQvDocument>([m = Memo.get()] { return m; }, [] { return QStringLiteral("bench"); });
        Unit.AddObject(QStringLiteral("Document"), Document.get());
    }
};

// Built on the first call, which has to come after QApplication is made, since the memo is a
// widget. The callers ask for it ahead of their loops, so filling the document is not timed.
TWorld& World() {
    static TWorld w;
    return w;
}

void RunLayer(benchmark::State& State, const char* Dialect, const char* Source) {
    TScriptComponent c(&World().Unit);
    c.SetSyntaxType(QString::fromLatin1(Dialect));
    c.SetLines(QString::fromLatin1(Source));
    QElapsedTimer poll;
    poll.start();
    // Stays false for the whole run, so the loops run to their end; the test is there for its
    // cost.
    bool halt = false;
    c.OnRunLine = [&](TScriptComponent*, const QString&, int, int) {
        if (poll.elapsed() >= 50) poll.start();
        if (halt) c.Terminate();
    };
    // Compiled once, outside the loop; the figure covers Execute() alone.
    if (!c.Compile()) {
        State.SkipWithError(c.ErrorMsg().toUtf8().constData());
        return;
    }
    for (auto _ : State)
        if (!c.Execute()) State.SkipWithError(c.ErrorMsg().toUtf8().constData());
}

void RunBareEngine(benchmark::State& State, const char* Source) {
    QJSEngine engine;
    // Gives the engine Document.LineCount and Document.Lines under the names the layer uses, so
    // the same JScript text runs in both.
    QJSValue lines = engine.newArray(kLines);
    for (int i = 0; i < kLines; ++i) lines.setProperty(quint32(i), LineText(i));
    QJSValue doc = engine.newObject();
    doc.setProperty(QStringLiteral("LineCount"), kLines);
    doc.setProperty(QStringLiteral("Lines"), lines);
    engine.globalObject().setProperty(QStringLiteral("Document"), doc);
    // In a function, as the layer runs a main body.
    const QString text = QStringLiteral("(function() {\n") + QString::fromLatin1(Source) + QStringLiteral("\n})();");
    for (auto _ : State) {
        // evaluate() gets the source text each time, so parsing is part of this figure, unlike in
        // RunLayer().
        const QJSValue r = engine.evaluate(text);
        if (r.isError()) State.SkipWithError(r.toString().toUtf8().constData());
    }
}

void RunPython(benchmark::State& State, const char* Source) {
    for (auto _ : State) {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(Source)});
        if (!p.waitForFinished(120000)) {
            State.SkipWithError("python3 did not run");
            return;
        }
        // The script prints its own seconds, so the start of python3 and the building of its list
        // don't count: "0.0421" is reported as 42.1 ms.
        State.SetIterationTime(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble());
    }
}

// From the Stop (the flag the hook reads, set 100 ms into an endless loop) to the end of the run: the time a user
// waits after pressing Stop.
void RunStop(benchmark::State& State, const char* Dialect, const char* Source) {
    TScriptComponent c(&World().Unit);
    c.SetSyntaxType(QString::fromLatin1(Dialect));
    c.SetLines(QString::fromLatin1(Source));
    QElapsedTimer run, stopped;
    c.OnRunLine = [&](TScriptComponent*, const QString&, int, int) {
        // stopped doubles as the flag that the stop was given, so Terminate() is called once per
        // run and the timer is not restarted by later hook calls.
        if (!stopped.isValid() && run.elapsed() >= 100) {
            stopped.start();
            c.Terminate();
        }
    };
    if (!c.Compile()) {
        State.SkipWithError(c.ErrorMsg().toUtf8().constData());
        return;
    }
    for (auto _ : State) {
        // Needed before every run: with stopped still valid from the last one, the hook would
        // never call Terminate() and the endless loop would not end.
        stopped.invalidate();
        run.start();
        c.Execute();
        // The clock is read as soon as Execute() returns: 0.3 ms after the stop gives 0.0003. A
        // script that ends before the 100 ms are over gives 0.
        State.SetIterationTime(stopped.isValid() ? stopped.nsecsElapsed() / 1e9 : 0);
    }
}

// The lambdas keep a reference to L and run long after this call, so L has to be one of the
// constants above and not a temporary.
void Register(const char* Name, const TLoop& L) {
    const std::string n(Name);
    benchmark::RegisterBenchmark((n + "/Pascal").c_str(), [&L](benchmark::State& s) { RunLayer(s, "PascalScript", L.Pascal); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/Basic").c_str(), [&L](benchmark::State& s) { RunLayer(s, "BasicScript", L.Basic); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/Cpp").c_str(), [&L](benchmark::State& s) { RunLayer(s, "C++Script", L.Cpp); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/JScript").c_str(), [&L](benchmark::State& s) { RunLayer(s, "JScript", L.Js); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((n + "/BareQJSEngine").c_str(), [&L](benchmark::State& s) { RunBareEngine(s, L.Js); })
        ->Unit(benchmark::kMillisecond);
    // Takes the time the script printed and a fixed 3 passes; for the other rows of the group the
    // library chooses the number of passes.
    benchmark::RegisterBenchmark((n + "/Python3").c_str(), [&L](benchmark::State& s) { RunPython(s, L.Python); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // it lets the memo work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register("Append1e6", kAppend);
    Register("Sum1e7", kSum);
    Register("Lines1e5", kLinesPass);
    // The list is gone when the benchmarks run, so the lambda copies the pointers; the string
    // literals they point to last for the whole program.
    for (const auto& [name, dialect, source] :
         {std::tuple{"Stop/Pascal", "PascalScript", "begin\n  while True do ;\nend."},
          std::tuple{"Stop/Basic", "BasicScript", "do while True\nloop\n"},
          std::tuple{"Stop/Cpp", "C++Script", "{\n  while (true) {}\n}\n"},
          std::tuple{"Stop/JScript", "JScript", "while (true) {}\n"}})
        benchmark::RegisterBenchmark(name, [dialect = dialect, source = source](benchmark::State& s) { RunStop(s, dialect, source); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    // The benchmarks have to be registered before RunSpecifiedBenchmarks(), which runs those known
    // by then.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
