// Benchmarks of the syntax reader and of regular-expression keyword rules on the corpus.
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <set>

namespace {

const QString kSyntax = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax"));
const QString kBigCpp = QStringLiteral("/tmp/qv-corpus/big.cpp");

// Keeps what the reader hands over and frees it again.
class Host : public TQvSyntaxHost
{
public:
    ~Host() override { FreeSyntaxStyles(); }
    TQvCustomMemoStyles* SyntaxStyles() const override { return active; }
    void SetSyntaxStyles(TQvCustomMemoStyles* s) override { active = s; }
    void SetSyntaxStylesThread(TQvCustomMemoStyles*) override {}
    // One style set may have been handed over through several setters, or be active as well.
    // Collecting the pointers in a set deletes each just once. Clearing both members afterwards
    // means a second call, such as the one from the destructor, finds nothing left to delete.
    void FreeSyntaxStyles() override
    {
        std::set<TQvCustomMemoStyles*> all(subs.begin(), subs.end());
        all.insert(active);
        all.erase(nullptr);
        for (auto* s : all)
            delete s;
        active = nullptr;
        subs.clear();
    }
    bool HtmlMultiSyntax() const override { return false; }
    void SetHtmlMultiSyntax(bool) override {}
    void SetCaseSensitive(bool) override {}
    void SetTagsCaseSensitive(bool) override {}
    void SetUrlAware(bool) override {}
    void SetXML(bool) override {}
    bool IsHtml() const override { return html; }
    void SetIsHtml(bool v) override { html = v; }
    void SetAutoCompletionShowImages(bool) override {}
    void SetASPLanguage(const QString&) override {}
    void SetHtmlStyle(TQvCustomMemoStyles*) override {}
    void SetHtmlStyleASP(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStylePHP(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleJS(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleVB(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleCSS(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleCF(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleSVG(TQvCustomMemoStyles* s) override { subs.push_back(s); }
    void SetHtmlStyleHyperscript(TQvCustomMemoStyles* s) override { subs.push_back(s); }

    // Owned by this host, and null until SetSyntaxStyles is called with a style set.
    TQvCustomMemoStyles* active = nullptr;
    // Owned as well. The setters append without checking, so it can hold null or the same pointer
    // twice; FreeSyntaxStyles copes with both.
    std::vector<TQvCustomMemoStyles*> subs;
    bool html = false;
};

void BM_LoadHtmlWithSubLanguages(benchmark::State& state)
{
    TQvSyntax reader;
    for (auto _ : state) {
        // A new host for each pass, so the time covers freeing the loaded styles as well as
        // reading them. The reader is reused.
        Host host;
        reader.LoadStyleFromFile(&host, kSyntax + "/html.syx", "Html");
        benchmark::DoNotOptimize(host.active);
    }
}
BENCHMARK(BM_LoadHtmlWithSubLanguages)->Unit(benchmark::kMillisecond);

void BM_LoadCpp(benchmark::State& state)
{
    TQvSyntax reader;
    for (auto _ : state) {
        Host host;
        reader.LoadStyleFromFile(&host, kSyntax + "/cpp.syx", "C++");
        benchmark::DoNotOptimize(host.active);
    }
}
BENCHMARK(BM_LoadCpp)->Unit(benchmark::kMicrosecond);

// Every match of the C++ literal rule on the first 200,000 lines of big.cpp.
void BM_RegexKeywordScanBigCpp(benchmark::State& state)
{
    QFile file(kBigCpp);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("corpus missing (run make-corpus.sh)");
        return;
    }
    // Lines are read and decoded before the timed loop, which leaves only the matching to be
    // measured.
    QStringList lines;
    while (!file.atEnd() && lines.size() < 200000)
        lines.append(QString::fromUtf8(file.readLine()).chopped(1));
    Host host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, kSyntax + "/cpp.syx", "C++");
    // Points into a group owned by host's styles, so host has to outlive the timed loop. The
    // search doesn't stop at the first hit: if several groups have RegEx set, the last one is
    // used.
    const TKeyWord* literals = nullptr;
    for (const auto& g : host.active->KeyWords)
        if (g->RegEx)
            literals = g.get();
    qsizetype chars = 0;
    for (const QString& l : lines)
        chars += l.size();
    for (auto _ : state) {
        int found = 0;
        for (const QString& line : lines) {
            qsizetype at = 0;
            for (;;) {
                auto m = literals->Compiled.Match(line, at);
                if (!m.matched())
                    break;
                ++found;
                // An empty match would leave the position where it was and the loop would never
                // end, so the step is at least 1. A match of 5 characters at 10 continues at 15;
                // an empty one at 7 continues at 8.
                at = m.start() + std::max<qsizetype>(1, m.length());
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    // A QString character takes two bytes, so 40,000 characters count as 80,000 bytes a pass.
    state.SetBytesProcessed(state.iterations() * chars * 2);
}
BENCHMARK(BM_RegexKeywordScanBigCpp)->Unit(benchmark::kMillisecond);

// How long a runaway pattern takes to hit its match limit on one long line.
void BM_CatastrophicPatternHitsLimit(benchmark::State& state)
{
    // The final "!" stops the $ from matching after the letters, so the engine goes on trying
    // other ways to split them between the two plus signs. A run of 4 letters can be split in 8
    // ways, and each further letter doubles that.
    const QString line = QString(state.range(0), QLatin1Char('a')) + QLatin1Char('!');
    for (auto _ : state) {
        // Built inside the loop, so compiling the pattern is part of the time.
        QvPcre re(QStringLiteral("(a+)+$"));
        auto r = re.Match(line);
        benchmark::DoNotOptimize(r.status);
    }
}
BENCHMARK(BM_CatastrophicPatternHitsLimit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An old-format definition whose sample is the first n lines of big.cpp, with options, a keyword group and a
// completion list in front: the conversion must grow linearly with the file.
QString OldFormatFile(const QString& folder, int lines)
{
    // Any failure returns an empty path, which the caller takes as the sign to skip.
    QFile corpus(kBigCpp);
    if (!corpus.open(QIODevice::ReadOnly))
        return {};
    QByteArray old = "{$Cpp;cpp.ini}\r\n{a generated definition}\r\n[options]\r\n"
                     "LineCommentA = \"//\"\r\nCommentStartA = \"/*\"\r\nCaseSensitive = y\r\n"
                     "BlockName = \"Pre\"\r\nBlockStart = \"#\"\r\n[end]\r\n[keywords]\r\n>Words\r\n";
    // The keyword and completion parts have a fixed size, so a difference between two values of
    // lines comes from the sample alone.
    for (int i = 0; i < 2000; ++i)
        old += "word" + QByteArray::number(i) + "\r\n";
    old += "[end]\r\n[autocomplete]\r\nobj.\r\n";
    // For i = 7 this writes ->"m7"|"m7()#12"+m and a line break.
    for (int i = 0; i < 2000; ++i)
        old += "->\"m" + QByteArray::number(i) + "\"|\"m" + QByteArray::number(i) + "()#12\"+m\r\n";
    old += "[end]\r\n[BeginSample]\r\n";
    // readLine keeps the line's own break, so none is added. A corpus shorter than lines simply
    // gives a shorter sample.
    for (int i = 0; i < lines && !corpus.atEnd(); ++i)
        old += corpus.readLine();
    old += "[EndSample]\r\n";
    const QString path = folder + QStringLiteral("/old.syx");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(old) != old.size())
        return {};
    // The destructor of out flushes and closes the file on return, so the caller finds it
    // complete.
    return path;
}

void BM_ConvertOldFormat(benchmark::State& state)
{
    // Deletes the folder and the generated file when it goes out of scope, so it must live as long
    // as the loop uses path.
    QTemporaryDir dir;
    const QString path = OldFormatFile(dir.path(), int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("corpus missing (run make-corpus.sh)");
        return;
    }
    for (auto _ : state) {
        // Fresh targets for every pass, so none starts with the entries of the pass before.
        TQvMemIniFile syx{QString()}, ini{QString()};
        TQvSyntax::ConvertToNew(path, syx, ini);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Sample"), QStringLiteral("1"), QString()));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ConvertOldFormat)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A 20 MB line (oneline.json) as an option value, a keyword and a sample line.
void BM_ConvertOldFormatLongLine(benchmark::State& state)
{
    QFile json(QStringLiteral("/tmp/qv-corpus/oneline.json"));
    if (!json.open(QIODevice::ReadOnly)) {
        state.SkipWithError("corpus missing (run make-corpus.sh)");
        return;
    }
    // The text goes into single-line entries below, so a line break at its end has to go first.
    const QByteArray line = json.readAll().trimmed();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.syx"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the old file");
        return;
    }
    // The long line is written three times, so the file is about 60 MB, and the throughput is
    // worked out from that size.
    out.write("[options]\r\nSymbols = " + line + "\r\n[end]\r\n[keywords]\r\n" + line + "\r\n[end]\r\n[BeginSample]\r\n" +
              line + "\r\n");
    // QFile buffers its writes; without the close, the conversion could open a file whose tail
    // isn't on disk yet.
    out.close();
    for (auto _ : state) {
        TQvMemIniFile syx{QString()}, ini{QString()};
        TQvSyntax::ConvertToNew(path, syx, ini);
        benchmark::DoNotOptimize(syx.ReadString(QStringLiteral("Keywords"), QStringLiteral("1"), QString()));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ConvertOldFormatLongLine)->Unit(benchmark::kMillisecond);

// The script definition's companion data: 205 keys, each written through the profile functions.
void BM_SetScriptSyntax(benchmark::State& state)
{
    QTemporaryDir dir;
    TQvSyntax reader;
    for (auto _ : state) {
        Host host;
        // The folder outlives the loop, so later passes find whatever the first one left under
        // this path.
        reader.SetScriptSyntax(&host, 0, dir.filePath(QStringLiteral("script.syx")));
        benchmark::DoNotOptimize(host.active);
    }
}
BENCHMARK(BM_SetScriptSyntax)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Only a note: the run goes on, and the benchmarks that need the file skip themselves with an
    // error.
    if (!QFile::exists(kBigCpp))
        std::printf("note: %s missing; the corpus benchmark is skipped\n", qPrintable(kBigCpp));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
