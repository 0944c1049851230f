// Throughput of code-page conversion on the corpus: whole files as the loader and saver convert them,
// line by line as the row conversions do, and detection on a sample.
#include "common/CharsetMap.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Measures conversion between code pages and wide text. The benchmarks named after a corpus file
// pair its content with a code page and hand both to a shared driver. Decode and Encode get a new
// string in each iteration, while DecodeInto and EncodeInto write into one buffer made before the
// loop, so comparing the two forms shows what the allocation costs. The texts are read once and
// kept for the whole run, and main skips everything when a corpus file is missing.
const char* kCorpus = "/tmp/qv-corpus";

// Gives empty data when the file cannot be opened; main checks beforehand that both files exist.
QByteArray ReadCorpus(const char* name) {
    QFile f(QString::fromLatin1(kCorpus) + u'/' + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray& LogBytes() {
    static const QByteArray b = ReadCorpus("log100.txt");
    return b;
}

const QString& CjkText() {
    static const QString s = QString::fromUtf8(ReadCorpus("cjk.txt"));
    return s;
}

// Latin-1 turns each byte into one character, so the text has as many characters as the file has
// bytes, and no byte sequence is decoded as UTF-8.
const QString& LogText() {
    static const QString s = QString::fromLatin1(LogBytes());
    return s;
}

void Decode(benchmark::State& state, int codePage, const QByteArray& bytes) {
    for (auto _ : state) {
        QString out;
        CodePageToWide(bytes, out, codePage);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void Encode(benchmark::State& state, int codePage, const QString& text) {
    for (auto _ : state) {
        QByteArray out = WideToCodePage(text, codePage);
        benchmark::DoNotOptimize(out.constData());
    }
    // A QString holds UTF-16 units of two bytes, so the rate is counted on the input: 1,000 units
    // are 2,000 bytes, whatever the encoded length.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

// The buffer forms into memory touched beforehand: the conversion alone, without the cost of fresh pages.
void DecodeInto(benchmark::State& state, int codePage, const QByteArray& bytes) {
    // In UTF-8 a byte never gives more than one UTF-16 unit: four bytes make two. Constructing the
    // vector also writes to its memory, before timing starts.
    std::vector<QChar> dest(size_t(bytes.size()) + 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsetMap::DecodeBuffer(codePage, bytes.constData(), bytes.size(), dest.data(), qsizetype(dest.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void EncodeInto(benchmark::State& state, int codePage, const QString& text) {
    // Three bytes per unit cover the worst case of UTF-8; a surrogate pair is two units and takes
    // four bytes, less than the six reserved.
    std::vector<char> dest(size_t(text.size()) * 3 + 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsetMap::EncodeBuffer(codePage, text.constData(), text.size(), dest.data(), qsizetype(dest.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

void BM_DecodeBuffer_Log100_Utf8(benchmark::State& s) { DecodeInto(s, 65001, LogBytes()); }
void BM_DecodeBuffer_Log100_1252(benchmark::State& s) { DecodeInto(s, 1252, LogBytes()); }
void BM_DecodeBuffer_Log100_1200(benchmark::State& s) { DecodeInto(s, 1200, LogBytes()); }
void BM_EncodeBuffer_Log100_Utf8(benchmark::State& s) { EncodeInto(s, 65001, LogText()); }
void BM_EncodeBuffer_Log100_1251(benchmark::State& s) { EncodeInto(s, 1251, LogText()); }
void BM_DecodeBuffer_Cjk_Utf8(benchmark::State& s) {
    static const QByteArray bytes = ReadCorpus("cjk.txt");
    DecodeInto(s, 65001, bytes);
}
void BM_DecodeBuffer_Cjk_932(benchmark::State& s) {
    // The input is made by encoding the corpus text, outside the timed loop; static keeps it for
    // when the library calls the function again.
    static const QByteArray bytes = WideToCodePage(CjkText(), 932);
    DecodeInto(s, 932, bytes);
}
void BM_EncodeBuffer_Cjk_932(benchmark::State& s) { EncodeInto(s, 932, CjkText()); }

void BM_Decode_Log100_Utf8(benchmark::State& s) { Decode(s, 65001, LogBytes()); }
void BM_Decode_Log100_1252(benchmark::State& s) { Decode(s, 1252, LogBytes()); }
void BM_Encode_Log100_Utf8(benchmark::State& s) { Encode(s, 65001, LogText()); }
void BM_Encode_Log100_1252(benchmark::State& s) { Encode(s, 1252, LogText()); }
void BM_Encode_Log100_1200(benchmark::State& s) { Encode(s, 1200, LogText()); }
void BM_Encode_Cjk_932(benchmark::State& s) { Encode(s, 932, CjkText()); }
void BM_Decode_Cjk_932(benchmark::State& s) {
    static const QByteArray bytes = WideToCodePage(CjkText(), 932);
    Decode(s, 932, bytes);
}
void BM_Decode_Cjk_Utf8(benchmark::State& s) {
    static const QByteArray bytes = ReadCorpus("cjk.txt");
    Decode(s, 65001, bytes);
}

// One EncodeBuffer and one DecodeBuffer per line, as converting a document's rows between code pages does.
void BM_RowByRow_1251_to_1252(benchmark::State& state) {
    static const QStringList rows = LogText().split(u'\n');
    // Both buffers outlive the rows, so memory is allocated just when a row needs more than the
    // ones before it.
    std::vector<char> bytes;
    std::vector<QChar> wide;
    for (auto _ : state) {
        for (const QString& row : rows) {
            // The extra byte keeps the buffer non-empty for an empty row. A row of 80 characters
            // gets 161 bytes, and if encoding returns 80, wide gets 81 places.
            bytes.resize(size_t(row.size()) * 2 + 1);
            const qsizetype n = CharsetMap::EncodeBuffer(1251, row.constData(), row.size(), bytes.data(), qsizetype(bytes.size()));
            wide.resize(size_t(n) + 1);
            benchmark::DoNotOptimize(CharsetMap::DecodeBuffer(1252, bytes.data(), n, wide.data(), qsizetype(wide.size())));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rows.size());
}

void BM_Detect_8K(benchmark::State& state) {
    // left counts characters and not bytes, so the sample can be longer than 8,192 bytes, since
    // 932 uses two bytes for many characters.
    static const QByteArray sample = WideToCodePage(CjkText().left(8192), 932);
    for (auto _ : state) {
        QStringList list;
        benchmark::DoNotOptimize(CharsetMap::DetectCodePages(sample, list, 0));
    }
}

} // namespace

BENCHMARK(BM_DecodeBuffer_Log100_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBuffer_Log100_1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBuffer_Log100_1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBuffer_Log100_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBuffer_Log100_1251)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBuffer_Cjk_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBuffer_Cjk_932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBuffer_Cjk_932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Log100_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Log100_1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Log100_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Log100_1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Log100_1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Cjk_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_Cjk_932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Cjk_932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowByRow_1251_to_1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Detect_8K)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/log100.txt")) ||
        !QFile::exists(QString::fromLatin1(kCorpus) + QStringLiteral("/cjk.txt"))) {
        std::printf("bench_codepages: corpus %s missing (run make-corpus.sh); skipped\n", kCorpus);
        // Returning 0 lets a run without the corpus end as a success.
        return 0;
    }
    // Read the corpus before timing starts.
    LogBytes();
    LogText();
    CjkText();
    // Has to come before the run, as it reads the command-line options that choose the benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
