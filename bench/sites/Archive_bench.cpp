// The file manager's zip packing (Normal, Deflate level 5) and unpacking of the corpus folder tree/, beside
// Debian's zip -r -6 and unzip on the same folder in the same run (Arg 0 ours pack, 1 zip, 2 ours unpack,
// 3 unzip). Each run writes a fresh archive or into an empty folder; what it leaves is removed untimed.
#include "app/sites/QvSevenzip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString Corpus(const char* Name) {
    const QByteArray dir = qgetenv("QV_CORPUS");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + u'/' + QLatin1String(Name);
}

bool Run(const QString& Program, const QStringList& Args, const QString& Cwd) {
    QProcess p;
    p.setWorkingDirectory(Cwd);
    p.start(Program, Args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_ZipTree(benchmark::State& state) {
    const int mode = int(state.range(0));
    const QString src = Corpus("tree");
    if (!QFileInfo(src).isDir()) return state.SkipWithError("corpus missing");
    const QString tool = mode == 1 ? QStringLiteral("zip") : mode == 3 ? QStringLiteral("unzip") : QString();
    if (!tool.isEmpty() && QStandardPaths::findExecutable(tool).isEmpty()) return state.SkipWithError("tool missing");
    QTemporaryDir dir(QFileInfo(Corpus("")).path() + QStringLiteral("/qv-zip-XXXXXX"));
    const QString archive = dir.path() + QStringLiteral("/tree.zip");
    if (mode >= 2) {
        // One archive to unpack, made untimed by our writer.
        auto w = MakeOutArchive(T7zFormat::Zip);
        w->AddFolderFiles(src, QStringLiteral("tree"), QStringLiteral("*.*"), true);
        w->WriteToFile(archive);
    }
    const QString parent = QFileInfo(src).path();
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = dir.path() + QStringLiteral("/out");
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        if (mode < 2) QFile::remove(archive);
        state.ResumeTiming();
        try {
            if (mode == 0) {
                auto w = MakeOutArchive(T7zFormat::Zip);
                SetZipMethod(*w, 1);
                SetArchiveLevel(*w, 5);
                w->AddFolderFiles(src, QStringLiteral("tree"), QStringLiteral("*.*"), true);
                w->WriteToFile(archive);
            } else if (mode == 2) {
                auto r = MakeInArchive(T7zFormat::Zip);
                r->OpenArchiveFile(archive);
                r->ExtractToFolder(out);
            }
        } catch (const EArchiveError& e) {
            return state.SkipWithError(e.what());
        }
        if (mode == 1 && !Run(tool, {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"), archive, QStringLiteral("tree")}, parent))
            return state.SkipWithError("zip failed");
        if (mode == 3 && !Run(tool, {QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), out}, parent))
            return state.SkipWithError("unzip failed");
    }
}

}  // namespace

BENCHMARK(BM_ZipTree)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
