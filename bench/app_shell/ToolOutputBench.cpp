// A user tool printing 100,000 lines (/usr/bin/seq) run through the main window's captured-output runner into the
// message list and into a new document, against a bare QProcess reading the same output into lines.
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"

#include <QProcess>

namespace {

TBenchMainWindow* Window() {
    // Built on first use and shared by both window benchmarks. Only the pointer is static, so no
    // window destructor runs at exit, after main has returned.
    static TBenchMainWindow* w = [] {
        auto* b = new TBenchMainWindow({QStringLiteral("/NOREOPEN")});
        b->Show();
        return b;
    }();
    return w;
}

const QStringList kArgs{QStringLiteral("1"), QStringLiteral("100000")};

void BM_ToolToMessageList(benchmark::State& State) {
    TMainForm* f = Window()->Form.get();
    for (auto _ : State) {
        f->RunWithOutput(QStringLiteral("/usr/bin/seq"), QDir::tempPath(), kArgs, false, false, 0, false);
        QApplication::processEvents();
    }
}

void BM_ToolToNewDocument(benchmark::State& State) {
    TMainForm* f = Window()->Form.get();
    for (auto _ : State) {
        // The fifth argument is what differs from the call in BM_ToolToMessageList: true sends the
        // output to a new document, false to the message list.
        f->RunWithOutput(QStringLiteral("/usr/bin/seq"), QDir::tempPath(), kArgs, false, true, 0, false);
        QApplication::processEvents();
    }
}

void BM_BareQProcess(benchmark::State& State) {
    for (auto _ : State) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("/usr/bin/seq"), kArgs);
        // QProcess collects the output while it waits, so the pipe does not fill up and readAll
        // gets the whole of it afterwards.
        p.waitForFinished(60000);
        // The output ends with a line break, so the split gives 100,001 items, the last one empty.
        const QStringList lines = QString::fromLocal8Bit(p.readAll()).split(u'\n');
        benchmark::DoNotOptimize(lines.size());
    }
}

}  // namespace

BENCHMARK(BM_ToolToMessageList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ToolToNewDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareQProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) {
    const int r = RunWidgetBenchmarks(argc, argv);
    return r;
}
