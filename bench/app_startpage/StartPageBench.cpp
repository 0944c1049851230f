// The start page's Files page with 1,000 recent entries (the corpus tree's paths, padded with made-up deep paths):
// HomePageInit (both sources, the shown page and the New tree) and one typed filter character (ranking, sort and
// refill of the list), beside grep -F over the same 1,000 lines.
#include "bench/support/WidgetBenchMain.h"

#include "app/startpage/QvWebFormUnit.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QStringList Entries() {
    QStringList out;
    QDirIterator it(QStringLiteral("/tmp/qv-corpus/tree"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && out.size() < 1000) out << it.next();
    for (int i = 0; out.size() < 1000; ++i)
        out << QStringLiteral("/home/user/projects/client%1/src/module%2/sub%3/part%4/file%5.cpp")
                   .arg(i % 17).arg(i % 31).arg(i % 7).arg(i % 13).arg(i);
    return out;
}

struct TPageFixture {
    QTemporaryDir Dir;
    QStringList Files = Entries();
    std::unique_ptr<TQvWebForm> Form;
    TPageFixture() {
        TWebFormHost h;
        h.DataFolder = Dir.path();
        h.RecentFiles = [this](bool) { return Files; };
        h.RecentProjects = [] { return QStringList(); };
        Form = std::make_unique<TQvWebForm>(std::move(h));
        Form->resize(1000, 700);
        Form->show();
    }
};

void BM_HomePageInit(benchmark::State& State) {
    TPageFixture f;
    for (auto _ : State) {
        f.Form->HomePageInit();
        benchmark::DoNotOptimize(f.Form->lbRecentFile->count());
    }
}
BENCHMARK(BM_HomePageInit)->Unit(benchmark::kMillisecond);

// One character typed into an empty filter box, then taken away again outside the timing.
void BM_TypedFilterCharacter(benchmark::State& State) {
    TPageFixture f;
    f.Form->HomePageInit();
    for (auto _ : State) {
        f.Form->txtFileSearch->setText(QStringLiteral("c"));
        benchmark::DoNotOptimize(f.Form->lbRecentFile->count());
        State.PauseTiming();
        f.Form->txtFileSearch->setText(QStringLiteral("mod"));
        State.ResumeTiming();
        f.Form->txtFileSearch->setText(QStringLiteral("modu"));
        State.PauseTiming();
        f.Form->txtFileSearch->clear();
        State.ResumeTiming();
    }
    State.counters["rows"] = f.Form->lbRecentFile->count();
}
BENCHMARK(BM_TypedFilterCharacter)->Unit(benchmark::kMillisecond);

void BM_GrepSameLines(benchmark::State& State) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("lines.txt")));
    file.open(QIODevice::WriteOnly);
    file.write(Entries().join(u'\n').toUtf8());
    file.close();
    for (auto _ : State) {
        QProcess p;
        p.start(QStringLiteral("grep"), {QStringLiteral("-F"), QStringLiteral("modu"), file.fileName()});
        p.waitForFinished();
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_GrepSameLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
