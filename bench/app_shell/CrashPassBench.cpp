// The safety-copy pass of the main window: one pass over a modified log100.txt (the copy is written) against the
// save of the same document, and one pass over ten modified documents already copied and unchanged since (nothing
// is written). Counter "written": copies written per pass.
#include "support/MainWindowBench.h"
#include "app/documents/DocumentMemo.h"
#include "support/WidgetBenchMain.h"

#include "app/shell/CrashArea.h"
#include "app/shell/DataFolder.h"
#include "app/shell/MainForm.h"
#include "common/MemIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

// A shown main window on a portable data folder of its own.
struct TCrashBenchWindow : TBenchMainWindow {
    TCrashBenchWindow() { Show(); }
    TQvDocumentMemo* Open(const QString& Path) {
        Form->Documents()->OpenFile(Path);
        TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(pc->currentIndex(), 0);
        m->SetModified(true);
        return m;
    }
    int CopiesNewerThan(const QDateTime& Since) const {
        int n = 0;
        for (const QFileInfo& f : QDir(Form->CrashFolder()).entryInfoList(QDir::Files))
            if (!f.fileName().startsWith(u'_') && f.lastModified() > Since) ++n;
        return n;
    }
};

// Made on first use and never destroyed: the window cannot outlive the application, which the benchmark main
// destroys first; main removes its folder.
TCrashBenchWindow* gWindow = nullptr;
TCrashBenchWindow& Window() {
    if (!gWindow) gWindow = new TCrashBenchWindow;
    return *gWindow;
}

void BM_SaveLog100(benchmark::State& state) {
    TCrashBenchWindow& w = Window();
    TQvDocumentMemo* m = w.Open(kCorpus + QStringLiteral("log100.txt"));
    const QString target = w.Dir.path() + QStringLiteral("/saved-log100.txt");
    for (auto _ : state) {
        // The editor's save path with the program's options for a plain save, the document staying modified.
        benchmark::DoNotOptimize(w.Form->DocumentCommands()->MemoSaveToFile(m, target, false, false, true, true, QString(), false));
    }
    w.Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
}

void BM_CrashPassLog100Modified(benchmark::State& state) {
    TCrashBenchWindow& w = Window();
    TQvDocumentMemo* m = w.Open(kCorpus + QStringLiteral("log100.txt"));
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        w.Form->IdleClock()->OnEditInput(m);  // typed into since the last copy
        state.ResumeTiming();
        w.Form->WriteCrashArea(false, false);
        state.PauseTiming();
        written += w.CopiesNewerThan(before);
        state.ResumeTiming();
    }
    state.counters["written"] = benchmark::Counter(written, benchmark::Counter::kAvgIterations);
    w.Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
}

void BM_CrashPassTenUnchanged(benchmark::State& state) {
    TCrashBenchWindow& w = Window();
    const QString docs = w.Dir.path() + QStringLiteral("/ten");
    QDir().mkpath(docs);
    for (int i = 0; i < 10; ++i) {
        const QString path = docs + QStringLiteral("/doc%1.html").arg(i);
        QFile::copy(kCorpus + QStringLiteral("page.html"), path);
        w.Open(path);
    }
    w.Form->WriteCrashArea(false, false);  // the first pass copies them
    const QDateTime since = QDateTime::currentDateTime();
    for (auto _ : state) benchmark::DoNotOptimize(w.Form->WriteCrashArea(false, false));
    state.counters["written"] = benchmark::Counter(w.CopiesNewerThan(since), benchmark::Counter::kAvgIterations);
    w.Form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
}

}  // namespace

BENCHMARK(BM_SaveLog100)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CrashPassLog100Modified)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CrashPassTenUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!QFileInfo::exists(kCorpus + QStringLiteral("log100.txt"))) {
        std::fprintf(stderr, "the corpus is missing: run scripts/bench.sh (it makes %s)\n", qPrintable(kCorpus));
        return 1;
    }
    const int rc = RunWidgetBenchmarks(argc, argv);
    RemoveBenchWindowFolder(gWindow);
    return rc;
}
