// Undo and redo of 10,000 merged keystrokes and of a 100,000-line paste (text from the benchmark corpus).
#include "tests/QvMemoControl/undo/UndoTestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const char* kCorpus = "/tmp/qv-corpus";

// The first `lines` lines of a corpus file, or nothing when the corpus is missing.
QStringList ReadLines(const char* name, int lines) {
    QFile f(QString::fromLatin1(kCorpus) + u'/' + QString::fromLatin1(name));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (out.size() < lines && !f.atEnd())
        out << QString::fromUtf8(f.readLine()).chopped(1);
    return out;
}

// 10,000 keystrokes of source text, line breaks typed as Enter.
QString Keystrokes() {
    QString keys;
    for (const QString& line : ReadLines("big.cpp", 2000)) {
        keys += line.left(10000 - keys.size() - 1) + u'\r';
        if (keys.size() >= 10000)
            break;
    }
    return keys.left(10000);
}

void TypedRun(benchmark::State& state, bool bRedo) {
    const QString keys = Keystrokes();
    UndoTestHost h;
    h.Type(keys);
    if (h.List.Count() != 1)
        state.SkipWithError("the keystrokes did not merge into one record");
    for (auto _ : state) {
        if (bRedo) {
            state.PauseTiming();
            h.Undo();
            state.ResumeTiming();
            h.Redo();
        } else {
            h.Undo();
            state.PauseTiming();
            h.Redo();
            state.ResumeTiming();
        }
    }
    state.counters["keys"] = double(keys.size());
}

void BM_TypeMergedRun(benchmark::State& state) {
    const QString keys = Keystrokes();
    for (auto _ : state) {
        UndoTestHost h;
        h.Type(keys);
        benchmark::DoNotOptimize(h.List.Count());
    }
}

void BM_UndoMergedRun(benchmark::State& state) { TypedRun(state, false); }
void BM_RedoMergedRun(benchmark::State& state) { TypedRun(state, true); }

void Paste(benchmark::State& state, bool bRedo) {
    const QString text = ReadLines("log100.txt", 100000).join(QStringLiteral("\r\n"));
    UndoTestHost h("head\ntail");
    h.SetTextCursor(2, 0, true);
    h.InsertText(text, false);
    if (h.LineCount() != 100001)
        state.SkipWithError("paste did not give 100,000 lines");
    for (auto _ : state) {
        if (bRedo) {
            state.PauseTiming();
            h.Undo();
            state.ResumeTiming();
            h.Redo();
        } else {
            h.Undo();
            state.PauseTiming();
            h.Redo();
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = 100000;
}

void BM_UndoPaste100kLines(benchmark::State& state) { Paste(state, false); }
void BM_RedoPaste100kLines(benchmark::State& state) { Paste(state, true); }

} // namespace

BENCHMARK(BM_TypeMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPaste100kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPaste100kLines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/big.cpp")) ||
        !QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/log100.txt"))) {
        std::printf("bench_memo_undo: corpus missing in %s (run make-corpus.sh); skipped\n", kCorpus);
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
