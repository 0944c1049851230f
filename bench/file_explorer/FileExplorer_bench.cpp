// The file explorer panel showing a folder of 20,000 files and 200 folders (made here, names in shuffled order)
// in its details view, sorted by name with folders first: reading the folder (names, sizes, times, modes,
// owners), sorting, the model reset and the first paint of the visible rows. Measured in the same run: GNU
// "ls -l" over the same folder, its output thrown away.
#include "app/projects/ExplorerListModel.h"
#include "app/projects/QvExplorerFormUnit.h"

#include "common/MemIni.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

constexpr int kFiles = 20000, kFolders = 200;

struct TBench {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini = std::make_unique<TMemIniFile>(QString(), 65001);
    std::unique_ptr<TQvExplorerForm> Panel;
};

std::unique_ptr<TBench> gBench;

TBench* Bench() {
    if (!gBench) gBench = [] {
        auto r = std::make_unique<TBench>();
        std::vector<int> order(kFiles);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
        for (int i : order) {
            QFile f(r->Dir.path() + QStringLiteral("/file%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(i % 97, 'x'));
        }
        for (int i = 0; i < kFolders; ++i) QDir(r->Dir.path()).mkdir(QStringLiteral("folder%1").arg(i, 3, 10, QLatin1Char('0')));
        r->Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AlwaysListFoldersFirst"), true);
        r->Ini->WriteBool(QStringLiteral("Explorer"), QStringLiteral("AutoRefreshList"), false);
        TExplorerHost h;
        h.Settings = [p = r->Ini.get()]() -> TCustomIniFile* { return p; };
        r->Panel = std::make_unique<TQvExplorerForm>(std::move(h), QStringLiteral("Explorer1"), QStringLiteral("SidePanelExplorer1"));
        r->Panel->resize(400, 800);
        r->Panel->show();
        r->Panel->SetViewStyle(4);
        return r;
    }();
    return gBench.get();
}

void BM_LsLong(benchmark::State& state) {
    TBench* b = Bench();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("ls"), {QStringLiteral("-l"), b->Dir.path()});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) state.SkipWithError("ls -l failed");
    }
}

void BM_ExplorerDetailsView(benchmark::State& state) {
    TBench* b = Bench();
    TQvExplorerForm& f = *b->Panel;
    for (auto _ : state) {
        QString error;
        if (!f.Model()->LoadNow(b->Dir.path(), error)) state.SkipWithError("folder not read");
        f.ReportView1->viewport()->repaint();
    }
    // The order checked once, outside the timing: the parent entry, the folders, then the files.
    const TExplorerListModel& m = *f.Model();
    const bool ordered = m.rowCount() == kFiles + kFolders + 1 && m.Entry(1)->Dir && m.Entry(kFolders)->Dir &&
                         !m.Entry(kFolders + 1)->Dir && m.Entry(kFolders + 1)->Name == u"file00000.txt";
    if (!ordered) state.SkipWithError("unexpected order");
    state.counters["rows"] = m.rowCount();
}

BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplorerDetailsView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The panel and the folder go while the application still exists.
    gBench.reset();
    return 0;
}
