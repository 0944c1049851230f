// The file converter on log100-crlf.txt of the corpus (100 MB, CR LF breaks): UTF-8 to UTF-16 LE with its mark
// and LF breaks, written through the temporary file and rename, against iconv -f UTF-8 -t UTF-16LE of the same
// file in the same run (iconv writes a plain file: no mark, no break change, no flush to disk). The steps in
// memory are measured apart as well, so that the cost of the disk shows.
#include "app/commands/tools/FileEncodingConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const char* kConvertCorpus = "/tmp/qv-corpus/log100-crlf.txt";

const QByteArray& ConvertSource() {
    static const QByteArray bytes = [] {
        QFile f(QString::fromLatin1(kConvertCorpus));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

QString ConvertWorkFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/qv-bench-convert");
    QDir().mkpath(dir);
    return dir;
}

bool PutConvertSource(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(ConvertSource()) == ConvertSource().size();
}

double ChildCpuMs() {
    rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_ConvertFileUtf8ToUtf16(benchmark::State& state) {
    if (ConvertSource().isEmpty()) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    const QString path = ConvertWorkFolder() + QStringLiteral("/log.txt");
    TFileConvertOptions o;
    o.SourceCodePage = 65001;
    o.TargetCodePage = 1200;
    o.Bom = true;
    o.Newline = TNewlineChoice::Unix;
    o.Backup = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!PutConvertSource(path)) state.SkipWithError("cannot write the work file");
        state.ResumeTiming();
        const TFileConvertOutcome r = FileEncodingConverter::ConvertFile(path, o);
        if (r.Result != TFileConvertResult::Converted) state.SkipWithError("not converted");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ConvertSource().size());
    QFile::remove(path);
}

// Decoding, the break change and the encoding, without the disk.
void BM_ConvertInMemoryUtf8ToUtf16(benchmark::State& state) {
    if (ConvertSource().isEmpty()) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    for (auto _ : state) {
        bool back = false, holds = false;
        QString text = FileEncodingConverter::DecodeFileBytes(ConvertSource(), 65001, &back);
        text = FileEncodingConverter::ConvertNewlines(text, TNewlineChoice::Unix);
        const QByteArray out = FileEncodingConverter::EncodeFileText(text, 1200, true, &holds);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ConvertSource().size());
}

// The same steps with a plain write of the result (no temporary file, no flush to disk): the work iconv does.
void BM_ConvertPlainWriteUtf8ToUtf16(benchmark::State& state) {
    if (ConvertSource().isEmpty()) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    const QString path = ConvertWorkFolder() + QStringLiteral("/plain.txt");
    for (auto _ : state) {
        QFile in(QString::fromLatin1(kConvertCorpus));
        if (!in.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read the corpus");
        const QByteArray bytes = in.readAll();
        bool back = false, holds = false;
        QString text = FileEncodingConverter::DecodeFileBytes(bytes, 65001, &back);
        text = FileEncodingConverter::ConvertNewlines(text, TNewlineChoice::Unix);
        const QByteArray out = FileEncodingConverter::EncodeFileText(text, 1200, true, &holds);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ConvertSource().size());
    QFile::remove(path);
}

// iconv as a child process: wall time, with its CPU time as a counter.
void BM_IconvUtf8ToUtf16(benchmark::State& state) {
    if (ConvertSource().isEmpty()) {
        state.SkipWithError("run make-corpus.sh /tmp/qv-corpus first");
        return;
    }
    const QString out = ConvertWorkFolder() + QStringLiteral("/iconv.txt");
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        const double before = ChildCpuMs();
        t.start();
        QProcess p;
        p.setStandardOutputFile(out);
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-16LE"), QString::fromLatin1(kConvertCorpus)});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("iconv failed");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        cpu += ChildCpuMs() - before;
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * ConvertSource().size());
    QFile::remove(out);
}

}  // namespace

BENCHMARK(BM_ConvertFileUtf8ToUtf16)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertInMemoryUtf8ToUtf16)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertPlainWriteUtf8ToUtf16)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IconvUtf8ToUtf16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// QProcess wants an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
