// A project whose build command is `seq 200000`: Project > Build through the panel (the captured run, its output
// into the main window's message list, shown, with the last line made current and the list laid out and painted)
// against a bare QProcess that starts the same program, waits for it and reads its output, both in the same run.
#include "app/projects/ProjectForm.h"
#include "app/shell/MessagePanel.h"
#include "bench/support/WidgetBenchMain.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What the main window does with a captured run's output.
struct TMessageHost : IProjectFormHost {
    TMessageListBox List;
    TMessageHost() {
        List.resize(900, 200);
        List.show();
    }
    void BeginCommandOutput(const QString&, const QString&) override { List.clear(); }
    void CommandOutput(const QString& Text) override {
        List.AddText(Text);
        if (List.count()) List.setCurrentRow(List.count() - 1);
    }
};

struct TProjectBench {
    QTemporaryDir Dir;
    TMessageHost Host;
    std::unique_ptr<TProjectForm> Form;
    TProjectBench() {
        const QString p = Dir.path() + QStringLiteral("/p.qvproj");
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) f.write("[Settings]\r\np.qvpcfg\r\n");
        f.close();
        QFile s(Dir.path() + QStringLiteral("/p.qvpcfg"));
        const QString text = QStringLiteral("[Project]\r\nVersion=6\r\n[Build]\r\nCompiler=seq\r\nCompilerArg=200000\r\n");
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        if (s.open(QIODevice::WriteOnly)) s.write(bytes);
        s.close();
        Form = std::make_unique<TProjectForm>(Host);
        Form->LoadFile(p);
        Form->mpProfileClick(1);  // release: the [Build] command
    }
};

TProjectBench& Bench() {
    static TProjectBench b;
    return b;
}

void BM_BuildIntoMessageList(benchmark::State& State) {
    TProjectBench& b = Bench();
    for (auto _ : State) {
        b.Form->tbProjBuildClick();
        // The list's layout and painting, which a user waits for too.
        QCoreApplication::processEvents();
        if (b.Host.List.count() != 200000) State.SkipWithError("the output did not reach the list");
    }
}
BENCHMARK(BM_BuildIntoMessageList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_BareProcessRead(benchmark::State& State) {
    for (auto _ : State) {
        QProcess p;
        p.start(QStringLiteral("seq"), {QStringLiteral("200000")});
        p.waitForFinished(-1);
        const QByteArray out = p.readAllStandardOutput();
        benchmark::DoNotOptimize(out.size());
        if (out.count('\n') != 200000) State.SkipWithError("seq printed otherwise");
    }
}
BENCHMARK(BM_BareProcessRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
