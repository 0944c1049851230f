// Tidy over page.html of the corpus (100,000 lines) in replace mode through the main window (the run, its report
// into the message list, the text replaced as one change), against the tidy command with the same option file
// in the same run.
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/web/TidyRun.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kPage = QStringLiteral("/tmp/qv-corpus/page.html");

// Shared by both benchmarks. Window is a plain pointer with no delete, so the window is not torn
// down with the static that holds it. Memo stays null when the page did not load, and Original
// keeps the text as it was before the first run.
struct TTidyBench {
    TBenchMainWindow* Window = nullptr;
    TQvDocumentMemo* Memo = nullptr;
    QString Original;
    QString OptionFile;
};

TTidyBench& Bench()
{
    // The lambda runs once, on the first call from either benchmark, so opening the window and
    // loading the page happen before the timed loops.
    static TTidyBench b = [] {
        TTidyBench t;
        t.Window = new TBenchMainWindow({QStringLiteral("/NOREOPEN")});
        t.Window->Show();
        TMainForm* f = t.Window->Form.get();
        t.OptionFile = f->TidyOptionFile(0);
        // The folder of the option file may not exist yet, and it has to before the file is
        // written.
        QDir().mkpath(QFileInfo(t.OptionFile).absolutePath());
        TidyRun::WriteOptionFile(t.OptionFile, TidyRun::OptionLines(TidyRun::DefaultGrids(), 0), false);
        // With this setting off the result replaces the text of the same document, which the reset
        // and the line count in BM_RunTidyReplace rely on.
        SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("TidyHTMLNewDoc"), false);
        if (f->Documents()->LoadFile(kPage, 65001, false, false, true, 0, 0, false, false, false, QString(), true, false,
                                     QString(), nullptr, false))
            t.Memo = f->Documents()->GetMemoControl();
        if (t.Memo) t.Original = t.Memo->MemoText();
        return t;
    }();
    return b;
}

void BM_RunTidyReplace(benchmark::State& State)
{
    TTidyBench& b = Bench();
    if (!b.Memo) {
        State.SkipWithError("page.html of the corpus is missing (make-corpus.sh)");
        return;
    }
    for (auto _ : State) {
        State.PauseTiming();
        // The run before left tidied text in the document, so each run gets the original back,
        // with the clock stopped.
        b.Memo->SetMemoText(b.Original);
        QApplication::processEvents();
        State.ResumeTiming();
        b.Window->Form->RunTidy(0);
        QApplication::processEvents();
    }
    // Counted after the last run, so this is the length of the tidied text.
    State.counters["lines"] = double(b.Memo->LineCount());
}

void BM_TidyCommand(benchmark::State& State)
{
    // Called here for the option file, so the window is built even when this benchmark is run
    // alone.
    TTidyBench& b = Bench();
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty() || !QFile::exists(kPage)) {
        State.SkipWithError("the tidy command or page.html is missing");
        return;
    }
    QTemporaryDir work;
    for (auto _ : State) {
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tidy, {QStringLiteral("-config"), b.OptionFile, kPage});
        p.waitForFinished(120000);
        const QStringList lines = QString::fromLocal8Bit(p.readAll()).split(u'\n');
        // A relative output name lands in the working directory set above. When the command leaves
        // no such file, this read is skipped.
        QFile out(work.path() + QStringLiteral("/output.html"));
        if (out.open(QIODevice::ReadOnly)) benchmark::DoNotOptimize(QString::fromUtf8(out.readAll()).size());
        benchmark::DoNotOptimize(lines.size());
    }
}

}  // namespace

BENCHMARK(BM_RunTidyReplace)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TidyCommand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
