// Benchmarks of keyword lookups, the memory INI and the profile functions on generated files.
#include "common/MemIni.h"
#include "common/QvIniFiles.h"

#include "platform/IniText.h"
#include "platform/ProfileIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Key names repeat in each section, so a lookup has to respect the section. The first arg() fills
// both places of %1 and the second fills %2: k = 7, s = 3 gives "Key7=value number 7 of section
// 3".
QString settingsText(int sections, int keys) {
    QString t;
    for (int s = 0; s < sections; ++s) {
        t += QStringLiteral("[Section%1]\r\n").arg(s);
        for (int k = 0; k < keys; ++k) t += QStringLiteral("Key%1=value number %1 of section %2\r\n").arg(k).arg(s);
        t += QStringLiteral("\r\n");
    }
    return t;
}

// The QFile closes when the function returns, so the bytes are written out before a caller opens
// the same path.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
}

void BM_PIndexOf(benchmark::State& state) {
    THashedStringList words;
    for (int i = 0; i < 500; ++i) words.Add(QStringLiteral("keyword%1").arg(i));
    const QString line = QStringLiteral("keyword17 Keyword499 other words not_in_the_list keyword250 x");
    const auto* p = reinterpret_cast<const char16_t*>(line.utf16());
    // Offset and length of pieces of the line: {0, 9} is "keyword17", {10, 10} is "Keyword499".
    // The lookup gets a pointer into the line, so no string is built per word.
    const std::pair<int, int> spans[] = {{0, 9}, {10, 10}, {21, 5}, {27, 5}, {33, 16}, {50, 10}, {61, 1}};
    for (auto _ : state)
        for (auto [at, len] : spans) benchmark::DoNotOptimize(words.PIndexOf(p + at, len));
    state.SetItemsProcessed(state.iterations() * std::size(spans));
}
BENCHMARK(BM_PIndexOf);

void BM_MemIniLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quillon.ini"));
    // FF FE is the byte-order mark of UTF-16 little endian, put in front of the encoded text.
    writeFile(file, "\xFF\xFE" + IniText::Encode(1200, settingsText(50, 40)));
    for (auto _ : state) {
        // A new object in each iteration, so the file is loaded each time. The question to it uses
        // the result, and would also bring in any loading put off until first use.
        TMemIniFileW ini(file, 1200);
        benchmark::DoNotOptimize(ini.SectionExists(QStringLiteral("Section1")));
    }
    // 50 sections of 40 keys, so the rate is per key.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_MemIniLoad)->Unit(benchmark::kMillisecond);

void BM_MemIniRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quillon.ini"));
    writeFile(file, "\xFF\xFE" + IniText::Encode(1200, settingsText(50, 40)));
    // Loaded once before the loop; only the lookup is timed. Key39 is the last key of its section.
    TMemIniFileW ini(file, 1200);
    const QString section = QStringLiteral("Section25"), key = QStringLiteral("Key39");
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString(section, key, QString()));
}
BENCHMARK(BM_MemIniRead);

void BM_ProfileRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    writeFile(file, "\xFF\xFE" + IniText::Encode(1200, settingsText(50, 40)));
    // Ample for the value read, "value number 39 of section 25", which has 29 characters.
    char16_t buf[2048];
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Section25", u"Key39", u"", buf, 2048, file));
}
BENCHMARK(BM_ProfileRead);

void BM_ProfileWrite(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    writeFile(file, "\xFF\xFE" + IniText::Encode(1200, settingsText(5, 40)));
    int i = 0;
    for (auto _ : state) {
        // The number grows with each iteration, so a write never finds its own value already in
        // the file.
        const QString v = QString::number(++i);
        WritePrivateProfileStringW(u"Section3", u"Key7", reinterpret_cast<const char16_t*>(v.utf16()), file);
    }
}
BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
