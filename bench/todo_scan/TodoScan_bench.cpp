// The to-do scan of a project made of the `.h` files of the corpus's tree/ (../shared/make-corpus.sh): every file
// read, decoded and scanned as the scan thread does it, one after the other, against GNU grep -rn -E 'TODO|NOTE'
// over the same files (its output read and dropped), both in the same run.
#include "app/projects/engine/TodoScan.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

const QString kTree = QStringLiteral("/tmp/qv-corpus/tree");

const QStringList& Files() {
    static const QStringList files = [] {
        QStringList out;
        QDirIterator it(kTree, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next();
        out.sort();
        return out;
    }();
    return files;
}

void BM_TodoScanProject(benchmark::State& State) {
    if (Files().isEmpty()) {
        State.SkipWithError("no corpus: run ../shared/make-corpus.sh");
        return;
    }
    qsizetype found = 0;
    for (auto _ : State) {
        QList<TTodoItem> items;
        for (const QString& f : Files()) TodoScanFile(f, items);
        found = items.size();
        benchmark::DoNotOptimize(found);
    }
    State.counters["files"] = double(Files().size());
    State.counters["items"] = double(found);
}
BENCHMARK(BM_TodoScanProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GrepSameFiles(benchmark::State& State) {
    if (Files().isEmpty()) {
        State.SkipWithError("no corpus: run ../shared/make-corpus.sh");
        return;
    }
    qsizetype lines = 0;
    for (auto _ : State) {
        QProcess p;
        p.start(QStringLiteral("grep"), {QStringLiteral("-rn"), QStringLiteral("-E"), QStringLiteral("TODO|NOTE"),
                                         QStringLiteral("--include=*.h"), kTree});
        QByteArray out;
        while (p.waitForReadyRead(-1)) out += p.readAllStandardOutput();
        p.waitForFinished(-1);
        out += p.readAllStandardOutput();
        lines = out.count('\n');
        benchmark::DoNotOptimize(lines);
    }
    State.counters["lines"] = double(lines);
}
BENCHMARK(BM_GrepSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
