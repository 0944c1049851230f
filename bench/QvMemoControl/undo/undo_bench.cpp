// Undo and redo of 10,000 merged keystrokes and of a 100,000-line paste (text from the benchmark corpus), and the
// heap an undo step holds (10,000 separate small edits of a 2,000-line text).
#include "tests/QvMemoControl/undo/UndoTestHost.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Times undo and redo on an UndoTestHost and measures the heap that undo steps take. TypedRun and
// Paste make their edit once, then undo and redo it in turn with the timer paused for the half not
// measured, so each iteration starts from the same text. The memory benchmark makes its own text
// and compares heap figures from before and after its edits, which is why main can still run it
// without the corpus.
const char* kCorpus = "/tmp/qv-corpus";

// The first `lines` lines of a corpus file, or nothing when the corpus is missing.
QStringList ReadLines(const char* name, int lines) {
    QFile f(QString::fromLatin1(kCorpus) + u'/' + QString::fromLatin1(name));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Stops at the requested count or at the end of the file, so the list can be shorter than
    // asked for.
    while (out.size() < lines && !f.atEnd())
        out << QString::fromUtf8(f.readLine()).chopped(1);
    return out;
}

// 10,000 keystrokes of source text, line breaks typed as Enter.
QString Keystrokes() {
    QString keys;
    for (const QString& line : ReadLines("big.cpp", 2000)) {
        // Cuts the line to leave room for its Enter: with 9,990 keys held, a line of 40 characters
        // gives 9 and the Enter makes 10,000.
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
    // The loop issues a single Undo per iteration, so the time covers all the keys only if they
    // form one record.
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
        // Built inside the timed loop, so making and destroying the host count along with the
        // typing.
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
    // The pasted lines hold 99,999 breaks and "head\ntail" holds one; 100,000 breaks make 100,001
    // lines.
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

std::int64_t HeapInUse() {
    // Hands free memory back first. uordblks leaves out blocks that malloc maps on their own, such
    // as large buffers, so hblkhd is added for them.
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return std::int64_t(m.uordblks + m.hblkhd);
}

// Steps as a user makes them: a character typed, a word pasted, a character deleted, each at another line, so that
// none merges with the one before. bytes_per_step: the heap the list holds per step.
void BM_MemoryPerUndoStep(benchmark::State& state) {
    constexpr int kSteps = TQvUndoList::kDefaultLimit;
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("    value_%1 = compute_total_velocity(item, %1);").arg(i);
    const QString text = lines.join(u'\n');
    double perStep = 0;
    for (auto _ : state) {
        UndoTestHost h(text);
        // Taken once the host holds its text, so the starting text is not charged to the steps.
        const std::int64_t before = HeapInUse();
        for (int i = 0; i < kSteps; ++i) {
            h.SetTextCursor(4 + i % 7, (i * 37) % 2000, true);
            switch (i % 3) {
            case 0: h.Type(QStringLiteral("x")); break;
            case 1: h.InsertText(QStringLiteral("word"), false); break;
            default: h.Backspace(); break;
            }
        }
        const std::int64_t after = HeapInUse();
        // Allows a tenth of the steps to merge: of 10,000 steps at least 9,000 records must
        // remain.
        if (h.List.Count() < kSteps * 9 / 10)
            state.SkipWithError("the edits merged into fewer steps");
        // Divides by the records in the list, not by the edits made. The growth includes what the
        // edits left allocated in the text itself.
        perStep = double(after - before) / double(h.List.Count());
        benchmark::DoNotOptimize(h.List.Count());
    }
    state.counters["bytes_per_step"] = perStep;
    state.counters["steps"] = kSteps;
}

} // namespace

// One iteration is enough, as the figure wanted is the counter and not the time.
BENCHMARK(BM_MemoryPerUndoStep)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoMergedRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPaste100kLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPaste100kLines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char memoryOnly[] = "--benchmark_filter=BM_MemoryPerUndoStep";
    if (!QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/big.cpp")) ||
        !QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/log100.txt"))) {
        std::printf("bench_memo_undo: corpus missing in %s (run make-corpus.sh); only the memory per step is run\n",
                    kCorpus);
        args.push_back(memoryOnly);
    }
    // Set after the push_back, which may move the vector's storage.
    argc = int(args.size());
    argv = args.data();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
