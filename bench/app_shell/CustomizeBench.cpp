// The GUI-settings applier as the settings dialog's Apply runs it, SetCustomize(false, false, false, false),
// with 100 documents of the corpus tree open in the main window, and a theme change on the same window for
// comparison. Counter "documents": the open documents.
#include "support/MainWindowBench.h"
#include "support/WidgetBenchMain.h"

#include "app/documents/TabGroups.h"
#include "app/shell/DataFolder.h"
#include "app/shell/MainForm.h"
#include "common/MemIni.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kTree = QStringLiteral("/tmp/qv-corpus/tree");

// A shown main window on a portable data folder of its own.
struct TCustomizeBenchWindow : TBenchMainWindow {
    TCustomizeBenchWindow() : TBenchMainWindow({QStringLiteral("/NOREOPEN")}) {
        Form->resize(1200, 800);
        Show();
    }
    // The first 100 files of the tree in path order, opened into the first group.
    int OpenHundred() {
        QStringList files;
        QDirIterator it(kTree, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        std::sort(files.begin(), files.end());
        int opened = 0;
        for (const QString& f : files) {
            if (opened == 100) break;
            if (QFileInfo(f).size() > 256 * 1024) continue;
            if (Form->Documents()->OpenFile(f)) ++opened;
        }
        QApplication::processEvents();
        return opened;
    }
};

TCustomizeBenchWindow* gWindow = nullptr;

void BM_SetCustomizeApply100Documents(benchmark::State& state) {
    if (!gWindow) gWindow = new TCustomizeBenchWindow;
    const int docs = gWindow->OpenHundred();
    TMainFormHelper* helper = gWindow->Form->Helper();
    for (auto _ : state) {
        helper->SetCustomize(false, false, false, false);
        state.PauseTiming();
        QApplication::processEvents();  // the relayout and repaint it asked for, outside the figure
        state.ResumeTiming();
    }
    state.counters["documents"] = docs;
}

// A theme change, for comparison: every editor is initialised again (syntax, colours, behaviour settings).
void BM_SetCustomizeThemeChange100Documents(benchmark::State& state) {
    if (!gWindow) gWindow = new TCustomizeBenchWindow;
    TMainFormHelper* helper = gWindow->Form->Helper();
    for (auto _ : state) {
        helper->SetCustomize(true, true, true, false);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SetCustomizeApply100Documents)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_SetCustomizeThemeChange100Documents)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) {
    if (!QFileInfo::exists(kTree)) {
        std::fprintf(stderr, "the corpus is missing: run scripts/bench.sh (it makes /tmp/qv-corpus)\n");
        return 1;
    }
    const int rc = RunWidgetBenchmarks(argc, argv);
    RemoveBenchWindowFolder(gWindow);
    return rc;
}
