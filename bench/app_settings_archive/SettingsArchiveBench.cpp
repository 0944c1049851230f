// Export and import of a data folder whose Data/Clips is the corpus tree (../shared/make-corpus.sh, in
// /tmp/qv-corpus/tree), through the same steps as the dialog (staging copy, check states, ZIP; unpacking into the
// staging folder, copying back), and bsdtar (libarchive-tools) zipping and unpacking the same folder in the same
// run. The clips are hard links of the corpus files, so the setup copies no data.
#include "app/settings/SettingsArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Builds one data folder on first use and runs four timed passes over it that depend on each
// other. The export leaves its ZIP in place; the import and the bsdtar unpacking both read that
// same archive, so they compare on equal input. The bsdtar zipping writes to a file of its own and
// so leaves the export untouched. Each settings pass is a chain of steps that stops at the first
// failure and then clears the staging folder.
const QString kTree = QStringLiteral("/tmp/qv-corpus/tree");

// The paths are built from one another, so the members must keep this order. The temporary folder
// is deleted when the program ends; that removes the links, not the corpus files.
struct TPlace {
    QTemporaryDir Dir{QDir::tempPath() + QStringLiteral("/qv-bench-archive-XXXXXX")};
    QString Data = Dir.path() + QStringLiteral("/data");
    QString Settings = Data + QStringLiteral("/Quillon.ini");
    QString Zip = Dir.path() + QStringLiteral("/export.zip");
    QString TarZip = Dir.path() + QStringLiteral("/bsdtar.zip");
    bool Ok = false;
    TPlace() {
        // Makes only the parent. If Clips existed already, cp would place the tree inside it as
        // Clips/tree.
        QDir().mkpath(Data + QStringLiteral("/Data"));
        // Hard links cannot cross file systems, so this fails when the temporary folder is on
        // another one than the corpus; Ok then stays false and the zipping cases are skipped.
        Ok = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), kTree, Data + QStringLiteral("/Data/Clips")}) == 0;
    }
};

TPlace& Place() {
    static TPlace p;
    return p;
}

// Waits without a time limit. False when the program cannot be started or ends with a code other
// than 0.
bool Run(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.start(Program, Args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

QList<bool> ClipsOnly() {
    QList<bool> c(SettingsArchive::kItems, false);
    // The same index is passed to ExportItem and ImportItem, so the written states match the one
    // item that is staged.
    c[7] = true;
    return c;
}

void BM_Export(benchmark::State& State) {
    TPlace& p = Place();
    if (!p.Ok) return State.SkipWithError("no corpus tree: run ../shared/make-corpus.sh");
    for (auto _ : State) {
        QString error;
        // The order matters: the staging folder is reset, filled with the item, given its states
        // and only then packed. error holds the message of the step that failed.
        bool ok = SettingsArchive::ResetStaging(p.Data, error) &&
                  SettingsArchive::ExportItem(7, p.Data, p.Settings, error) &&
                  SettingsArchive::WriteStates(p.Data, ClipsOnly(), error) && SettingsArchive::Pack(p.Data, p.Zip, false, error);
        // Runs after a failure too, and is part of the measured time.
        SettingsArchive::RemoveStaging(p.Data);
        if (!ok) State.SkipWithError(error.toUtf8().constData());
    }
    State.counters["MB"] = double(QFileInfo(p.Zip).size()) / 1e6;
}

void BM_BsdtarZip(benchmark::State& State) {
    TPlace& p = Place();
    if (!p.Ok) return State.SkipWithError("no corpus tree");
    for (auto _ : State) {
        // Each pass writes a new archive instead of meeting an old one.
        QFile::remove(p.TarZip);
        // With -C the entries are named relative to the data folder, starting at Data/Clips.
        if (!Run(QStringLiteral("bsdtar"), {QStringLiteral("--format"), QStringLiteral("zip"), QStringLiteral("--options"),
                                            QStringLiteral("zip:compression=deflate"), QStringLiteral("-cf"), p.TarZip,
                                            QStringLiteral("-C"), p.Data, QStringLiteral("Data/Clips")}))
            State.SkipWithError("bsdtar failed");
    }
}

void BM_Import(benchmark::State& State) {
    TPlace& p = Place();
    // The ZIP comes from the export case, so running the import by itself through a filter ends
    // here.
    if (!QFileInfo::exists(p.Zip)) return State.SkipWithError("no export made");
    for (auto _ : State) {
        QString error;
        QList<bool> states;
        // The states are read as a step of the import but do not choose anything here: item 7 is
        // imported by number.
        bool ok = SettingsArchive::Unpack(p.Data, p.Zip, error) && SettingsArchive::ReadStates(p.Data, states, error) &&
                  SettingsArchive::ImportItem(7, p.Data, p.Settings, error);
        SettingsArchive::RemoveStaging(p.Data);
        if (!ok) State.SkipWithError(error.toUtf8().constData());
    }
}

void BM_BsdtarUnpack(benchmark::State& State) {
    TPlace& p = Place();
    const QString out = p.Dir.path() + QStringLiteral("/bsdtar-out");
    for (auto _ : State) {
        // Clears the previous output so that all files are written new; the removal counts towards
        // the time.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        if (!Run(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), p.Zip, QStringLiteral("-C"), out}))
            State.SkipWithError("bsdtar failed");
    }
    QDir(out).removeRecursively();
}

}  // namespace

// One pass per case, in this order: the export has to come first because both unpacking cases read
// its ZIP.
BENCHMARK(BM_Export)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BsdtarZip)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Import)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BsdtarUnpack)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
