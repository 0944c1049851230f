// One idle pass of the update handlers of the main window's actions (the pass after every keystroke) with twenty
// open documents, one of them big.cpp of the corpus, the focus in that document's editor.
#include "bench/support/WidgetBenchMain.h"
#include "app/documents/DocumentMemo.h"

#include "app/shell/DataFolder.h"
#include "app/shell/MainForm.h"
#include "common/MemIni.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the idle update of the action list in a real main window set up on a throwaway data
// folder. PutFile writes the files of that folder, making missing directories on the way. The
// benchmark then points the program at it, creates the form, opens the documents and times nothing
// but UpdateIdle. The data folder settings outlive the form, so they are reset both before and
// after.
void PutFile(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
}

void BM_IdleUpdatePass(benchmark::State& state) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/copy", app = data + "/app", source = dir.path() + "/src";
    PutFile(source + "/Data/StartOptions.ini", "[Misc]\r\nOnlyOneInstance=1\r\n");
    PutFile(source + "/Version.ini", "");
    // From copy/app, the path ../../src leads to the src folder written just above.
    PutFile(app + "/Quillon.portable", "[Portable]\r\nInstallData=../../src\r\n");
    ResetDataFolderForTests();
    SetProgramFolderForTests(app);
    // Comes after the files are written and the program folder is set, as it has to find both in
    // place.
    DetectInstalledMode();
    {
        TMainForm form({});
        // Answers yes to every question, so that none waits for a user.
        form.OnConfirm = [](const QString&) { return true; };
        if (!form.FormCreate()) {
            state.SkipWithError("the window was not created");
            return;
        }
        form.FMainformActive = true;
        form.show();
        form.activateWindow();
        for (int i = 0; i < 19; ++i) form.Documents()->NewTextFile(QStringLiteral("n%1.txt").arg(i), 0, false)->SetText("x\r\ny");
        TQvDocumentMemo* big = form.Documents()->NewTextFile(QStringLiteral("big.cpp"), 0, false);
        big->MemoLines()->LoadFromFile(QStringLiteral("/tmp/qv-corpus/big.cpp"), true, nullptr);
        big->LinesChanged(true, true, true);
        big->setFocus();
        big->SetSelectionFields(0, 10, 5, 12);
        // Delivers the pending show, activation and focus events before the timing starts.
        QApplication::processEvents();
        for (auto _ : state) form.ActionList()->UpdateIdle();
        state.counters["lines"] = big->LineCount();
        // Set while the form still exists, so it is on when the block's end destroys the form.
        ClosingFlag = true;
    }
    SettingsIni.reset();
    ResetDataFolderForTests();
}
BENCHMARK(BM_IdleUpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
