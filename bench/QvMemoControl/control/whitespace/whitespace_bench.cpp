// The white-space passes of the full editor on log100.txt (1,000,000 lines): trailing white-space removal on a
// copy with a trailing blank on every line, tabs to spaces on a copy with a leading tab on every line, and a
// pass that changes nothing on the log itself; each pass timed alone and its undo timed alone.
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/log100.txt");

// The log with every line changed by `edit`, written once per kind into a folder of the run.
QString CopyOf(const char* kind, const std::function<QByteArray(const QByteArray&)>& edit)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kind) + QStringLiteral(".txt"));
    if (QFile::exists(path)) return path;
    QFile in(kFile), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return kFile;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        const bool crlf = line.endsWith("\r\n"), lf = !crlf && line.endsWith('\n');
        line.chop(crlf ? 2 : lf ? 1 : 0);
        out.write(edit(line));
        out.write(crlf ? "\r\n" : lf ? "\n" : "");
    }
    return path;
}

std::unique_ptr<TQvMemo> Load(const QString& file)
{
    auto m = std::make_unique<TQvMemo>();
    m->resize(800, 600);
    m->MemoLines()->LoadFromFile(file, true, nullptr);
    m->SetHasLoaded(true);
    m->SetTabSize(4);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

using TPass = std::function<void(TQvMemo&)>;

// bUndo false: the pass is timed, its undo not; true: the other way round.
void Run(benchmark::State& state, const QString& file, const TPass& pass, bool bUndo)
{
    auto m = Load(file);
    for (auto _ : state) {
        if (bUndo) state.PauseTiming();
        pass(*m);
        if (bUndo) state.ResumeTiming(); else state.PauseTiming();
        m->Undo();
        if (!bUndo) state.ResumeTiming();
    }
    state.counters["lines"] = m->LineCount();
    state.counters["records"] = m->InternalUndoList()->Count();
}

QString TrailingCopy() { return CopyOf("trailing", [](const QByteArray& l) { return l + ' '; }); }
QString TabCopy() { return CopyOf("tab", [](const QByteArray& l) { return '\t' + l; }); }

void Trim(TQvMemo& m) { m.acnRemoveTrailingWhiteSpaces(false); }
void Tabs(TQvMemo& m) { m.acnConvertTabsToSpaces(false); }

void BM_TrimTrailingEveryLine(benchmark::State& s) { Run(s, TrailingCopy(), Trim, false); }
void BM_TrimTrailingEveryLineUndo(benchmark::State& s) { Run(s, TrailingCopy(), Trim, true); }
void BM_TabsToSpacesEveryLine(benchmark::State& s) { Run(s, TabCopy(), Tabs, false); }
void BM_TabsToSpacesEveryLineUndo(benchmark::State& s) { Run(s, TabCopy(), Tabs, true); }
void BM_TrimTrailingNothingToDo(benchmark::State& s) { Run(s, kFile, Trim, false); }
void BM_TabsToSpacesNothingToDo(benchmark::State& s) { Run(s, kFile, Tabs, false); }

BENCHMARK(BM_TrimTrailingEveryLine)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimTrailingEveryLineUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabsToSpacesEveryLine)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabsToSpacesEveryLineUndo)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimTrailingNothingToDo)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabsToSpacesNothingToDo)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kFile)) {
        std::printf("bench_memo_whitespace: %s is missing (run make-corpus.sh); skipped\n", qPrintable(kFile));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
