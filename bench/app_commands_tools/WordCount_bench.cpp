// The word count of the line tools: the figures of log100.txt (100 MB) against wc -w of the same file, and the
// count with the word table of big.cpp (the table model filled) against tr | sort | uniq -c in the C locale, each
// in the same run. The documents are loaded once; the counts are timed.
#include "app/commands/tools/WordCountForm.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

TQvMemo* WcMemo(const char* Path) {
    static std::map<std::string, std::unique_ptr<TQvMemo>> memos;
    auto& m = memos[Path];
    if (!m) {
        QFile f(QString::fromLatin1(Path));
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        m = std::make_unique<TQvMemo>();
        m->SetText(QString::fromUtf8(f.readAll()));
    }
    return m.get();
}

void WcShell(benchmark::State& state, const QString& Command) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), Command});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) state.SkipWithError("the shell command failed");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

void BM_WordCountFigures(benchmark::State& state) {
    TQvMemo* memo = WcMemo("/tmp/qv-corpus/log100.txt");
    if (!memo) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    for (auto _ : state) {
        TWordCountData d;
        memo->acnWordCount(d, nullptr, false);
        benchmark::DoNotOptimize(d.nWords);
    }
}

void BM_WcWords(benchmark::State& state) { WcShell(state, QStringLiteral("wc -w /tmp/qv-corpus/log100.txt")); }

void BM_WordCountTable(benchmark::State& state) {
    TQvMemo* memo = WcMemo("/tmp/qv-corpus/big.cpp");
    if (!memo) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    TMemIniFileW ini(QDir::tempPath() + QStringLiteral("/qv-bench-wordcount.ini"), 1200);
    TWordCountForm form(TToolText{}, ini, memo);
    for (auto _ : state) {
        form.Count(true);
        benchmark::DoNotOptimize(form.WordModel->rowCount());
    }
    state.counters["words"] = benchmark::Counter(form.WordModel->rowCount());
}

void BM_TrSortUniq(benchmark::State& state) {
    WcShell(state, QStringLiteral("tr -cs A-Za-z0-9_ '\\n' < /tmp/qv-corpus/big.cpp | sort | uniq -c"));
}

}  // namespace

BENCHMARK(BM_WordCountFigures)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WcWords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WordCountTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrSortUniq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The editor and the table are widgets.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
