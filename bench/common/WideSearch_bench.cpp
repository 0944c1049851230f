// Forward exact and case-insensitive searches over a generated 1 Mi-character line buffer.
#include "common/QvUniUtils.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>

namespace {

// Lines of log-like words (ASCII with some Latin-1 and Cyrillic), CR LF breaks; the same text on every run.
const QString& Buffer()
{
    // Built once, on the first call. Each benchmark takes the reference before its loop, so the
    // generation stays out of the measured time, also when the library calls a benchmark function
    // again to settle its iteration count.
    static const QString text = [] {
        const char16_t* words[] = {u"error",  u"warning", u"request", u"user", u"session", u"timeout", u"value",
                                   u"état", u"Größe",   u"данные", u"id=",  u"12345",   u"0x7f",    u"path"};
        // The standard fixes the sequence of mt19937 for a given seed. Picking words with a plain
        // modulo instead of a library distribution keeps the text independent of the standard
        // library used.
        std::mt19937 rng(42);
        QString s;
        const qsizetype size = 1 << 20;
        // The last pass starts at size - 1 at most and adds up to 9 characters (a 7-letter word
        // and CR LF), so the spare 64 rule out a reallocation.
        s.reserve(size + 64);
        int column = 0;
        while (s.size() < size) {
            s += QString::fromUtf16(words[rng() % std::size(words)]);
            // Counts a flat 8 per word whatever its length: the 11th word brings it to 88, over
            // 80, so a full line has 11 words.
            column += 8;
            if (column > 80) {
                s += u"\r\n"_qs;
                column = 0;
            } else {
                s += u' ';
            }
        }
        s.truncate(size);
        return s;
    }();
    return text;
}

void Report(benchmark::State& state)
{
    // Two bytes for each UTF-16 unit. The rate assumes a scan of the whole buffer per iteration,
    // so a new pattern must not occur in the text.
    state.SetBytesProcessed(int64_t(state.iterations()) * Buffer().size() * 2);
}

// The pattern never occurs, so each search scans the whole buffer.
void BM_ExactAbsent(benchmark::State& state)
{
    const QString& s = Buffer();
    const QString pat = u"needle"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(WPosWildMax(pat, s, 1, 0, false));
    Report(state);
}

// First character frequent ('e'), so the inner comparison runs often.
void BM_ExactFrequentFirst(benchmark::State& state)
{
    const QString& s = Buffer();
    // Agrees with "error", one of the 14 words, for four characters and fails on the fifth.
    const QString pat = u"errox"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(WPosWildMax(pat, s, 1, 0, false));
    Report(state);
}

void BM_ExactBufferAbsent(benchmark::State& state)
{
    const QString& s = Buffer();
    const QString pat = u"needle"_qs;
    // The length goes in as an int; 1,048,576 fits easily.
    const int len = int(s.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(TQvUniUtils::WTextPos(pat, s, len, 1, 0, false));
    Report(state);
}

void BM_NoCaseAbsent(benchmark::State& state)
{
    const QString& s = Buffer();
    // Upper case against lower-case words, so even a single matching character depends on case
    // folding.
    const QString pat = u"NEEDLE"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(WNoCasePos(pat, s, 1));
    Report(state);
}

void BM_NoCaseFrequentFirst(benchmark::State& state)
{
    const QString& s = Buffer();
    const QString pat = u"ERROX"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(WNoCasePos(pat, s, 1));
    Report(state);
}

void BM_NoCaseNonAscii(benchmark::State& state)
{
    const QString& s = Buffer();
    // Folded, it agrees with "данные" for five letters and differs in the sixth, so non-ASCII
    // folding runs deep into a word without ever giving a match.
    const QString pat = u"ДАННЫЙ"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(WNoCasePos(pat, s, 1));
    Report(state);
}

// Qt's own searches, for comparison.
void BM_QtIndexOfExact(benchmark::State& state)
{
    const QString& s = Buffer();
    const QString pat = u"needle"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.indexOf(pat));
    Report(state);
}

void BM_QtIndexOfNoCase(benchmark::State& state)
{
    const QString& s = Buffer();
    const QString pat = u"NEEDLE"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.indexOf(pat, 0, Qt::CaseInsensitive));
    Report(state);
}

} // namespace

BENCHMARK(BM_ExactAbsent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactFrequentFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactBufferAbsent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoCaseAbsent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoCaseFrequentFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoCaseNonAscii)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtIndexOfExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtIndexOfNoCase)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
