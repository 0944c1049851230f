// Line store: memory held for log100.txt (text and attributes) and the cost of single-row operations.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/store/QvMemoWrapHelpers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>

namespace {

// Word wrap at 100 columns, monospaced, tabs kept.
struct WrapHost : IQvMemoEditor {
    int CurX() const override { return 0; }
    void SetCurX(int) override {}
    int CurY() const override { return 0; }
    void SetCurY(int) override {}
    int TopLine() const override { return 0; }
    int RealTopLine() const override { return 0; }
    void SetRealTopLine(int) override {}
    void SetLetRefresh(bool) override {}
    void LinesChanged(bool, bool, bool) override {}
    void Refresh() override {}
    void SetSyntaxUpdate(bool) override {}
    bool RegionNodes() const override { return false; }
    bool AllowNodes() const override { return false; }
    void CheckForNodes(int) override {}
    void GetUpStyle(TStyle&, int, bool) override {}
    // No row is ever folded away here, so the count is plain inclusive arithmetic: rows 5 to 9
    // give 5.
    int GetVisibleLines(int from, int to) override { return to - from + 1; }
    bool PreserveTab() const override { return true; }
    int TabSize() const override { return 8; }
    bool BinaryMode() const override { return false; }
    bool HexView() const override { return false; }
    bool HexTextAsAscii() const override { return false; }
    bool IsASCII() const override { return false; }
    bool TextDiffMode() const override { return false; }
    bool WordWrap() const override { return true; }
    bool ForceWrap() const override { return false; }
    void SetForceWrap(bool) override {}
    int ForcewrapLength() const override { return 10000; }
    bool HardWrapAtRightMargin() const override { return false; }
    bool WrapAtColumn() const override { return false; }
    int WrapAtColumnValue() const override { return 80; }
    bool WrapAtRightMargin() const override { return false; }
    int RightMargin() const override { return 80; }
    bool WrapAtAbsoluteMargin() const override { return false; }
    bool WrapAtComplexBreakpoints() const override { return false; }
    bool MonospacedFont() const override { return true; }
    bool IndentWrappedLines() const override { return false; }
    int CellSize() const override { return 8; }
    bool OpeningFile() const override { return false; }
    // This is the 100 columns of the wrap. The two 80s above belong to the column and margin
    // modes, whose switches return false.
    int VisiblePosCount() const override { return 100; }
    void SetWordWrapHScroll(bool) override {}
    QFont Font() const override { return QFont(); }
    // The literal 8 has to stay equal to TabSize(), or tabs would be measured by two different
    // widths.
    int ToRealStringPos(int column, const QString& text) const override { return QvToRealStringPos(column, text, 8); }
    int ToRealCursorPos(int, int column, const QString& text) const override { return QvToRealStringPos(column, text, 8); }
    int FindLineBreak(const QString& W, int m, int o) const override { return QvFindLineBreak(W, m, o); }
    int FindLineBreakFromString(const QString& W, int m, int o) const override { return QvFindLineBreakFromString(W, m, o); }
} gWrapHost;

const char* kCorpus = "/tmp/qv-corpus/log100.txt";
// Filled by ReportMemory, which main calls before any benchmark runs. The benchmarks below
// dereference it without a check, so that order must stay.
std::unique_ptr<TQvMemoStrings> gStore;   // the whole corpus
// Each successful open in ReadLines overwrites this, so a ratio divides by the size of the file
// read last.
std::int64_t gFileSize = 0;

// Adds the bytes handed out from the arenas (uordblks) to those in blocks mapped on their own
// (hblkhd). Large buffers usually come from the second kind, so leaving it out would hide much of
// a big store.
std::int64_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return std::int64_t(m.uordblks + m.hblkhd);
}

// Returns 0 when the status file can't be opened or has no VmRSS line.
std::int64_t RssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:   123456 kB" loses its six-character label, is trimmed to "123456 kB"
    // and gives 123456.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').front().toLongLong();
    return 0;
}

// A plain reader until the real loader exists: UTF-8, LF or CR LF breaks, through a memory map.
template <typename AddRow>
bool ReadLines(const char* path, AddRow add)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    gFileSize = f.size();
    // An empty file can't be mapped, so it returns false like a missing one, though gFileSize is
    // already set to 0 by then.
    const uchar* p = f.map(0, f.size());
    if (!p)
        return false;
    const char* s = reinterpret_cast<const char*>(p);
    const char* end = s + f.size();
    QString line;
    while (s < end) {
        // The search is bounded by end because mapped text has no terminating zero. For "ab\r\ncd"
        // the first pass finds the LF and gives "ab"; the second finds none, takes "cd" up to end
        // and stops the loop. A break at the very end of the file adds no empty row after it.
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(end - s)));
        const char* e = nl ? nl : end;
        // The e > s test comes first so that an empty row at the start of the map doesn't read the
        // byte before it.
        const char* t = (e > s && e[-1] == '\r') ? e - 1 : e;
        line = QString::fromUtf8(s, t - s);
        add(line);
        s = nl ? nl + 1 : end;
    }
    f.unmap(const_cast<uchar*>(p));
    return true;
}

// Every figure is the difference of two readings, so whatever is alive at both cancels out. On
// return gStore holds the whole corpus for the benchmarks.
void ReportMemory()
{
    // Gives free pages back to the system first. Otherwise new rows could settle in pages already
    // counted as resident, and the RSS difference would come out too small.
    malloc_trim(0);
    const std::int64_t heap0 = HeapInUse(), rss0 = RssKiB();
    gStore = std::make_unique<TQvMemoStrings>();
    ReadLines(kCorpus, [](const QString& l) { gStore->AppendRow(l, kLinefeedLFMask); });
    gStore->SetCapacity(gStore->Count());   // what a loader that knows the row count reserves
    malloc_trim(0);
    const std::int64_t heap1 = HeapInUse(), rss1 = RssKiB();
    std::printf("log100.txt: %lld bytes, %lld rows\n", (long long)gFileSize, (long long)gStore->Count());
    std::printf("store heap: %.1f MB = %.3f x file (RSS delta %.1f MB = %.3f x; own count %.3f x)\n",
                (heap1 - heap0) / 1e6, double(heap1 - heap0) / gFileSize, (rss1 - rss0) / 1e3,
                (rss1 - rss0) * 1024.0 / gFileSize, double(gStore->MemoryUsage()) / gFileSize);

    // The same rows with an attribute object on every row (all fields set once), for comparison.
    {
        const std::int64_t h0 = HeapInUse();
        // The call is made for its side effect, the creation of the row's attribute object; the
        // result is dropped.
        for (int i = 0; i < gStore->Count(); ++i)
            gStore->GetLineAttribute(i);
        const std::int64_t h1 = HeapInUse();
        std::printf("attribute object on every row: +%.1f MB (%.0f bytes per row)\n", (h1 - h0) / 1e6,
                    double(h1 - h0) / gStore->Count());
        // The rows now carry attribute objects, so the store is built again without them.
        // Resetting first frees the old store before the new one grows, so the two never exist
        // together.
        gStore.reset();
        gStore = std::make_unique<TQvMemoStrings>();
        ReadLines(kCorpus, [](const QString& l) { gStore->AppendRow(l, kLinefeedLFMask); });
    }

    // UTF-16 rows: the CJK corpus, when present.
    if (QFile::exists(QStringLiteral("/tmp/qv-corpus/cjk.txt"))) {
        malloc_trim(0);
        const std::int64_t c0 = HeapInUse();
        // Reading cjk.txt replaces gFileSize, and the baseline further down needs the log's size
        // again.
        const std::int64_t logSize = gFileSize;
        {
            TQvMemoStrings cjk;
            ReadLines("/tmp/qv-corpus/cjk.txt", [&](const QString& l) { cjk.AppendRow(l, kLinefeedLFMask); });
            cjk.SetCapacity(cjk.Count());
            // Taken while cjk is still in scope; after the closing brace its rows would be gone
            // from the count.
            const std::int64_t c1 = HeapInUse();
            std::printf("cjk.txt: %lld bytes (UTF-8), %lld rows; store heap %.1f MB = %.3f x file\n",
                        (long long)gFileSize, (long long)cjk.Count(), (c1 - c0) / 1e6, double(c1 - c0) / gFileSize);
        }
        gFileSize = logSize;
    }

    // Baseline: the same text as a QStringList (UTF-16, one QString per line, no attributes).
    malloc_trim(0);
    // gStore is alive at this reading and at the next one, so only the list shows in the
    // difference.
    const std::int64_t h0 = HeapInUse();
    {
        QStringList plain;
        ReadLines(kCorpus, [&](const QString& l) { plain.append(l); });
        plain.squeeze();
        const std::int64_t h1 = HeapInUse();
        std::printf("baseline QStringList: %.1f MB = %.3f x file\n", (h1 - h0) / 1e6, double(h1 - h0) / gFileSize);
    }
    // Output to a pipe or file is held in a buffer; flushing puts the report ahead of the
    // benchmark results.
    std::fflush(stdout);
}

// A store of the first n rows of the corpus.
TQvMemoStrings& StoreOf(std::int64_t n)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so each size is built once and kept. Benchmarks asking for the same n share one
    // store, including any row text an earlier one changed.
    static std::map<std::int64_t, std::unique_ptr<TQvMemoStrings>> stores;
    auto& s = stores[n];
    if (!s) {
        s = std::make_unique<TQvMemoStrings>();
        s->Reserve(n);
        // The index wraps round when n exceeds the corpus: with 1,000,000 rows, i = 1,000,000
        // reads row 0 again.
        for (std::int64_t i = 0; i < n; ++i)
            s->AppendRow(gStore->Get(i % gStore->Count()), kLinefeedLFMask);
    }
    return *s;
}

void BM_InsertDeleteMiddle(benchmark::State& st)
{
    TQvMemoStrings& s = StoreOf(st.range(0));
    const QString row = QStringLiteral("2024-06-01 12:00:00 INFO inserted row");
    const int mid = int(s.Count() / 2);
    for (auto _ : st) {
        // Insert and Delete use the same index, so every iteration starts from the same rows and
        // the same count.
        s.Insert(mid, row);
        s.Delete(mid);
    }
    st.SetLabel("one Insert + one Delete");
}
BENCHMARK(BM_InsertDeleteMiddle)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_PutMiddle(benchmark::State& st)
{
    TQvMemoStrings& s = StoreOf(st.range(0));
    const QString a = QStringLiteral("2024-06-01 12:00:00 INFO replaced row a");
    const QString b = QStringLiteral("2024-06-01 12:00:00 INFO replaced row b");
    const int mid = int(s.Count() / 2);
    bool flip = false;
    for (auto _ : st) {
        // Two texts of equal length take turns, so consecutive puts in a run differ in content but
        // not in size.
        s.Put(mid, (flip = !flip) ? a : b);
    }
}
BENCHMARK(BM_PutMiddle)->Arg(10000)->Arg(1000000);

void BM_GetSameRow(benchmark::State& st)
{
    const int mid = int(gStore->Count() / 2);
    for (auto _ : st) {
        QString kept = gStore->Get(mid);
        benchmark::DoNotOptimize(kept.constData());
    }
    st.SetLabel("repeated read, cached: no allocation");
}
BENCHMARK(BM_GetSameRow);

void BM_GetRandomRow(benchmark::State& st)
{
    // The fixed seed gives the same sequence of rows in every run. Drawing the number is part of
    // the measured time.
    std::mt19937 rng(1);
    const int n = int(gStore->Count());
    for (auto _ : st) {
        QString kept = gStore->Get(int(rng() % n));
        benchmark::DoNotOptimize(kept.constData());
    }
    st.SetLabel("cold read: one allocation");
}
BENCHMARK(BM_GetRandomRow);

void BM_GetLineLengthAndFlags(benchmark::State& st)
{
    std::mt19937 rng(1);
    const int n = int(gStore->Count());
    for (auto _ : st) {
        const int i = int(rng() % n);
        // Adding the two results into one value keeps the compiler from dropping either call.
        benchmark::DoNotOptimize(gStore->GetLineLength(i) + int(gStore->IsLineWrapped(i)));
    }
}
BENCHMARK(BM_GetLineLengthAndFlags);

// One generated line of 4,000,000 characters (words of 1 to 12 letters) wrapped at 100 columns.
void BM_WrapLongLine(benchmark::State& st)
{
    QString line;
    line.reserve(4000000);
    std::mt19937 rng(5);
    // The last word may overshoot: from 3,999,999 characters, twelve letters and a space end at
    // 4,000,012.
    while (line.size() < 4000000) {
        line.append(QString(int(rng() % 12) + 1, QChar(u'a' + int(rng() % 26))));
        line.append(u' ');
    }
    for (auto _ : st) {
        // Unlike the other stores in these benchmarks, this one gets a host, which supplies the
        // wrap settings. Building and freeing the store is timed too.
        TQvMemoStrings s(&gWrapHost);
        s.AddQuickLine(line, false);
        benchmark::DoNotOptimize(s.Count());
        // Shows the number of wrapped rows beside the time, so a change in where lines break is
        // visible as well as a change in speed.
        st.counters["rows"] = double(s.Count());
    }
}
BENCHMARK(BM_WrapLongLine)->Unit(benchmark::kMillisecond);

void BM_AppendCorpus(benchmark::State& st)
{
    for (auto _ : st) {
        TQvMemoStrings s;
        ReadLines(kCorpus, [&](const QString& l) { s.AppendRow(l, kLinefeedLFMask); });
        benchmark::DoNotOptimize(s.Count());
    }
    st.SetLabel("map + UTF-8 decode + AppendRow of 1,000,000 rows");
}
BENCHMARK(BM_AppendCorpus)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QFile::exists(QString::fromLatin1(kCorpus))) {
        std::printf("%s is missing: run make-corpus.sh first; nothing measured.\n", kCorpus);
        return 0;
    }
    // Runs ahead of the library's own option handling, so the memory report appears whatever
    // benchmark filter is given.
    ReportMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
