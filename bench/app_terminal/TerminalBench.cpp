// A terminal tab shows the output of `seq 1 200000` (from the Enter to the prompt after the last number), against
// its peer: a bare loop that starts the same command on a pty and reads it to its end, in the same run.
#include "bench/support/WidgetBenchMain.h"

#include "app/terminal/CmdForm.h"
#include "app/terminal/engine/CmdExecuteThread.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Handles events for up to 5 ms at a time and tests Done after each pass, so the form keeps
// working while the caller waits. Returns false once Ms milliseconds have gone by.
bool WaitFor(TCmdForm& F, const std::function<bool()>& Done, int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Done()) return true;
    }
    return false;
}

void BM_TerminalTab(benchmark::State& State) {
    QTemporaryDir data;
    qputenv("SHELL", "/bin/bash");
    TCmdForm form;
    form.FDataFolder = data.path() + "/Data";
    QDir().mkpath(form.FDataFolder);
    form.FCurrentPath = data.path();
    form.resize(900, 500);
    form.show();
    const QString prompt = data.path() + "> ";
    // The command may be sent only when the shell is ready, which shows as a last line holding
    // nothing but the prompt.
    if (!WaitFor(form, [&] { return form.LastLine() == prompt; }, 10000)) {
        State.SkipWithError("no prompt");
        return;
    }
    // The time the tab spends on the output, and in how many deliveries it came.
    qint64 uiNs = 0;
    int batches = 0;
    if (TCmdExecuteThread* t = form.CmdThread()) {
        // The handler is copied before it is replaced, and the wrapper calls the copy, so the tab
        // still shows the text. Being hooked in after the first prompt, it does not count the
        // shell's start.
        auto shown = t->OnReadFromCommand;
        t->OnReadFromCommand = [&, shown](TCmdExecuteThread* S, const QString& Text) {
            QElapsedTimer e;
            e.start();
            shown(S, Text);
            uiNs += e.nsecsElapsed();
            ++batches;
        };
    }
    for (auto _ : State) {
        // Without this, the last number and prompt of the run before would meet the end condition
        // at once.
        form.ClearAll();
        form.SetLastLine(prompt + "seq 1 200000");
        form.FLastCommand = "seq 1 200000";
        form.SendText("seq 1 200000\r\n");
        const bool ok = WaitFor(
            form,
            [&] {
                const int n = form.memo->LineCount();
                // The prompt alone does not prove that the output came, so the line above it must
                // be the last number. The test n > 2 comes first and keeps both indexes in range.
                return n > 2 && form.memo->LineText(n - 1) == prompt && form.memo->LineText(n - 2) == "200000";
            },
            120000);
        if (!ok) State.SkipWithError("output did not arrive");
    }
    // Nanoseconds to milliseconds per run: 600,000,000 ns over 3 runs gives 200.
    State.counters["tab_ms"] = double(uiNs) / 1e6 / double(State.iterations());
    State.counters["deliveries"] = double(batches) / double(State.iterations());
}
BENCHMARK(BM_TerminalTab)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BarePtyLoop(benchmark::State& State) {
    for (auto _ : State) {
        int master = -1;
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execl("/usr/bin/seq", "seq", "1", "200000", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the exit
            // handlers it inherited from the benchmark.
            _exit(127);
        }
        char buf[65536];
        qint64 total = 0;
        for (;;) {
            const ssize_t n = read(master, buf, sizeof buf);
            // On Linux, reading the master fails with EIO once the child has closed its side, so
            // an error ends the loop just as 0 does.
            if (n <= 0) break;
            total += n;
        }
        close(master);
        // Collects the ended child, so that no zombie is left behind by each run.
        waitpid(pid, nullptr, 0);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BarePtyLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
