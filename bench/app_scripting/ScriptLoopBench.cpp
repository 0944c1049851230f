// A 1,000,000-pass loop (an integer sum, a string append every 1,000th pass) in the four dialects through
// the script layer with a run-line hook as cheap as the main window's, against the same loop in python3 and the
// same JavaScript in a bare QJSEngine.
#include "app/scripting/engine/ScriptComponent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

// Holds one loop written in several languages and times each way of running it. RunLayer compiles
// a dialect once and times execution alone, with a hook called as lines run. The bare engine gets
// the JavaScript text anew on each pass, so its figure includes parsing. Python runs as a separate
// process that times itself and prints the result, which is then reported as the iteration time.
const char* const kPascal = R"(var i, sum: Integer; s: string;
begin
  sum := 0;
  s := '';
  for i := 1 to 1000000 do
  begin
    sum := sum + i;
    if i mod 1000 = 0 then s := s + 'x';
  end;
end.)";

// Shared by the JScript dialect and the bare engine, so both run identical text.
const char* const kJs = R"(var sum = 0, s = '';
for (var i = 1; i <= 1000000; i++) {
  sum = sum + i;
  if (i % 1000 == 0) s = s + 'x';
}
)";

const char* const kBasic = R"(dim i, sum, s
sum = 0
s = ""
for i = 1 to 1000000
  sum = sum + i
  if i mod 1000 = 0 then s = s & "x"
next
)";

const char* const kCpp = R"(int i, sum = 0;
string s = "";
{
  for (i = 1; i <= 1000000; i++) {
    sum = sum + i;
    if (i % 1000 == 0) s = s + "x";
  }
}
)";

// The clock is read inside the script, so starting the process and the interpreter is not counted.
// The range end is exclusive, hence 1000001 for a million passes. The printed seconds must stay
// the only output, as the caller parses all of it.
const char* const kPython = R"(import time
t = time.perf_counter()
sum = 0
s = ''
for i in range(1, 1000001):
    sum = sum + i
    if i % 1000 == 0:
        s = s + 'x'
print(time.perf_counter() - t)
)";

void RunLayer(benchmark::State& State, const char* Dialect, const char* Source) {
    TScriptGlobalUnit unit;
    // The component is given the unit's address, so the unit is declared first and destroyed last.
    TScriptComponent c(&unit);
    c.SetSyntaxType(QString::fromLatin1(Dialect));
    c.SetLines(QString::fromLatin1(Source));
    // As the main window's hook between its 50 ms event passes: a flag, a clock read.
    QElapsedTimer poll;
    poll.start();
    bool halt = false;
    // Reads the clock on each call and restarts it once 50 ms have passed. halt stays false here,
    // so Terminate is never reached and only the test is paid for. The captured locals outlive the
    // runs.
    c.OnRunLine = [&](TScriptComponent*, const QString&, int, int) {
        if (poll.elapsed() >= 50) poll.start();
        if (halt) c.Terminate();
    };
    // Compiled once, outside the timed loop; a failure reports the component's own message.
    if (!c.Compile()) {
        State.SkipWithError(c.ErrorMsg().toUtf8().constData());
        return;
    }
    for (auto _ : State)
        if (!c.Execute()) State.SkipWithError(c.ErrorMsg().toUtf8().constData());
}

void BM_PascalLoop(benchmark::State& State) { RunLayer(State, "PascalScript", kPascal); }
void BM_JScriptLoop(benchmark::State& State) { RunLayer(State, "JScript", kJs); }
void BM_BasicLoop(benchmark::State& State) { RunLayer(State, "BasicScript", kBasic); }
void BM_CppLoop(benchmark::State& State) { RunLayer(State, "C++Script", kCpp); }

void BM_BareQJSEngineLoop(benchmark::State& State) {
    QJSEngine engine;
    for (auto _ : State) benchmark::DoNotOptimize(engine.evaluate(QString::fromLatin1(kJs)));
}

void BM_Python3Loop(benchmark::State& State) {
    for (auto _ : State) {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPython)});
        // Also false when python3 cannot be started, not only after the 60 seconds.
        if (!p.waitForFinished(60000)) {
            State.SkipWithError("python3 did not run");
            return;
        }
        // Takes seconds, as the script prints them: "0.061" with its line break trimmed becomes
        // 0.061.
        State.SetIterationTime(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble());
    }
}

}  // namespace

BENCHMARK(BM_PascalLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JScriptLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BasicLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CppLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareQJSEngineLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// UseManualTime makes the library use the reported times instead of its own clock; the count is
// fixed at five processes.
BENCHMARK(BM_Python3Loop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    // Must exist before the script engine and the processes are used.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
