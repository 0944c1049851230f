// Times loading and saving the corpus files (UTF-8 log, CJK text and a UTF-16 copy) beside iconv on the same
// files, and records the peak memory of each load above the rows it keeps.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoControl/textio/QvMemoTextLoader.h"
#include "bench/support/ProcStatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <sys/mman.h>
#include <string>
#include <vector>

namespace {

// QV_CORPUS names another copy of the corpus, as for the search benchmarks.
const QString kCorpus = qEnvironmentVariableIsEmpty("QV_CORPUS") ? QStringLiteral("/tmp/qv-corpus") : qEnvironmentVariable("QV_CORPUS");
const QString kWork = QStringLiteral("/tmp/qv-bench-load");

void ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

std::unique_ptr<TQvMemoStrings> Load(const QString& file) {
    auto store = std::make_unique<TQvMemoStrings>();
    store->SetCodePage(50001); // detect: UTF-8 or the default encoding
    store->LoadFromFile(file, false);
    return store;
}

// cold: the rows land in memory fresh from the system; warm: in memory a previous document gave back.
void BM_Load(benchmark::State& state, QString file, bool cold) {
    double docMb = 0, overMb = 0, sizeMb = double(QFileInfo(file).size()) / 1048576.0;
    if (!cold) Load(file);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TQvMemoStrings> rows;
        if (cold) malloc_trim(0);
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        rows = Load(file);
        state.PauseTiming();
        const long after = StatusKb("VmRSS:"), peak = StatusKb("VmHWM:");
        if (cold) docMb = double(after - before) / 1024.0;
        overMb = std::max(overMb, double(peak - after) / 1024.0);
        rows.reset();
        state.ResumeTiming();
    }
    if (cold) state.counters["rows_MB"] = docMb;
    state.counters["file_MB"] = sizeMb;
    state.counters["peak_over_rows_MB"] = overMb;
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(file).size());
}

// What touching fresh memory costs on this machine: as many bytes as the rows of the file took.
void BM_FreshMemory(benchmark::State& state, double mb) {
    const size_t n = size_t(mb * 1048576.0);
    for (auto _ : state) {
        char* p = static_cast<char*>(::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        for (size_t i = 0; i < n; i += 4096) p[i] = 1;
        benchmark::DoNotOptimize(p);
        ::munmap(p, n);
    }
}

void BM_Save(benchmark::State& state, QString file) {
    auto store = Load(file);
    const QString out = kWork + QStringLiteral("/saved.txt");
    for (auto _ : state) {
        QString error;
        if (!store->SaveToFile(out, nullptr, &error)) state.SkipWithError(error.toUtf8().constData());
    }
    QFile a(out), b(file);
    state.counters["identical"] = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(file).size());
    QFile::remove(out);
}

void BM_Iconv(benchmark::State& state, QString file, const char* from) {
    const std::string cmd = std::string("iconv -f ") + from + " -t UTF-16LE '" + file.toStdString() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("iconv failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(file).size());
}

// What detection adds to a load with DetectAll on: the UTF-8 test on the first block, and where it says plain
// ASCII or not UTF-8, the spread sample read from the file, the UTF-8 test on it and both detectors with their
// decode checks. forced: the detectors run whatever the UTF-8 test says (the worst case).
void BM_Detect(benchmark::State& state, QString file, bool forced) {
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) { state.SkipWithError("cannot open"); return; }
        QByteArray block = f.read(TQvTextLoader::BlockSize);
        bool plain = false;
        bool utf8 = QvTextCodec::IsUtf8Buffer(block.constData(), block.size(), plain);
        if (!forced && utf8 && !plain) continue;
        const QByteArray sample = TQvTextLoader::DetectionSample(f, block, f.size());
        if (utf8 && plain) utf8 = QvTextCodec::IsUtf8Buffer(sample.constData(), sample.size(), plain);
        if (!forced && utf8) continue;
        QStringList candidates;
        benchmark::DoNotOptimize(QvTextCodec::DetectCodePage(sample.constData(), sample.size(), 1252, &candidates));
    }
}

// A UTF-16 little-endian copy (with its mark) of the CJK file.
QString MakeUtf16Copy() {
    const QString dst = kWork + QStringLiteral("/cjk-utf16.txt");
    if (QFileInfo(dst).exists()) return dst;
    QFile in(kCorpus + QStringLiteral("/cjk.txt")), out(dst);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return {};
    out.write("\xFF\xFE", 2);
    QByteArray carry;
    while (!in.atEnd()) {
        QByteArray b = carry + in.read(1 << 20);
        const qsizetype cut = b.lastIndexOf('\n') + 1;
        carry = b.mid(cut);
        const QString s = QString::fromUtf8(b.constData(), cut);
        out.write(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }
    const QString s = QString::fromUtf8(carry);
    out.write(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return dst;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString log = kCorpus + QStringLiteral("/log100.txt"), cjk = kCorpus + QStringLiteral("/cjk.txt");
    if (!QFileInfo::exists(log) || !QFileInfo::exists(cjk)) {
        std::printf("bench_memo_load: corpus missing in %s (run make-corpus.sh); skipped\n", qPrintable(kCorpus));
        return 0;
    }
    QDir().mkpath(kWork);
    const QString utf16 = MakeUtf16Copy();
    struct File { const char* name; QString path; const char* iconvFrom; };
    // oneline.json: one 20 MB row (the QScintilla loader's figure comes from ../shared/peers in the same run)
    const QString oneline = kCorpus + QStringLiteral("/oneline.json");
    const File files[] = {{"log100", log, "UTF-8"}, {"cjk", cjk, "UTF-8"}, {"cjk_utf16", utf16, "UTF-16"},
                          {"oneline", oneline, "UTF-8"}, {"big_cpp", kCorpus + QStringLiteral("/big.cpp"), "UTF-8"}};
    mallopt(M_TRIM_THRESHOLD, 1 << 30); // freed rows stay with the process for the warm loads
    for (const auto& f : files) {
        auto reg = [&](const char* kind, auto&&... args) {
            benchmark::RegisterBenchmark((std::string(kind) + "/" + f.name).c_str(), args...)
                ->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
        };
        reg("Iconv", BM_Iconv, f.path, f.iconvFrom);
        reg("Detect", BM_Detect, f.path, false);
        reg("DetectForced", BM_Detect, f.path, true);
        reg("LoadCold", BM_Load, f.path, true);
        reg("LoadWarm", BM_Load, f.path, false);
        reg("Save", BM_Save, f.path);
    }
    // fresh memory of about the size the rows of log100 and cjk take in the store
    benchmark::RegisterBenchmark("FreshMemory/140MB", BM_FreshMemory, 140.0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
    benchmark::RegisterBenchmark("FreshMemory/110MB", BM_FreshMemory, 110.0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
