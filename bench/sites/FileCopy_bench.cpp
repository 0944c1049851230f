// The file manager's own copy (one buffer per file, a progress report per block, a temporary file renamed over
// the target) on the corpus file log100.txt (Arg 0) and the corpus folder tree/ (Arg 1), beside GNU cp and
// cp -r on the same sources into a fresh folder of the same file system (Arg 2, 3). Each run copies into an
// empty target; the target is removed untimed.
#include "app/sites/filemanager/FMFileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString Corpus(const char* Name) {
    const QByteArray dir = qgetenv("QV_CORPUS");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + u'/' + QLatin1String(Name);
}

void BM_FileCopy(benchmark::State& state) {
    const bool tree = state.range(0) % 2 == 1, ours = state.range(0) < 2;
    const QString src = Corpus(tree ? "tree" : "log100.txt");
    if (!QFileInfo::exists(src)) return state.SkipWithError("corpus missing");
    // Beside the corpus: one file system, so both sides pay the same for writing.
    QTemporaryDir dir(QFileInfo(Corpus("")).path() + QStringLiteral("/qv-copy-XXXXXX"));
    qint64 blocks = 0;
    TCopyHooks hooks;
    hooks.Progress = [&](const QString&, qint64, qint64) { ++blocks; };
    hooks.Aborted = [] { return false; };
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = dir.path() + QStringLiteral("/t");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (ours) {
            TOverwriteType standing = owNone;
            const TCopyPassResult r = CopyFilesWithProgress({src}, target, GetCopyBufferSize(1), hooks, standing);
            if (r.Copied.size() != 1) return state.SkipWithError("copy failed");
        } else {
            QProcess p;
            p.start(QStringLiteral("cp"), tree ? QStringList{QStringLiteral("-r"), src, target} : QStringList{src, target});
            if (!p.waitForFinished(600000) || p.exitCode() != 0) return state.SkipWithError("cp failed");
        }
    }
    state.counters["blocks"] = double(blocks) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_FileCopy)->Arg(0)->Arg(2)->Arg(1)->Arg(3)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
