// The text lookup (a hit in the active file, the English fallback, a miss) in 6,000-key files, and one switch
// between two such files.
#include "app/language/Language.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// 30 sections of 200 three-digit keys; Prefix marks the language, Skip leaves every Skip-th key out.
QByteArray MakeFile(const char* Prefix, int Skip) {
    // The file starts with the UTF-8 byte order mark.
    QByteArray out = "\xEF\xBB\xBF";
    for (int s = 0; s < 30; ++s) {
        out += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 200; ++k) {
            // Skip is tested first, so 0 keeps every key and never reaches the modulo. With 10,
            // the keys 000, 010 up to 190 are left out, 20 of each 200.
            if (Skip && k % Skip == 0) continue;
            const QByteArray key = QByteArray::number(k).rightJustified(3, '0');
            out += key + " = " + Prefix + " text of section " + QByteArray::number(s) + " key " + key + "\r\n";
        }
    }
    return out;
}

// Dir is declared before Lang because Lang is built from its path, and is destroyed after it.
struct TBenchFolder {
    QTemporaryDir Dir;
    Language::TLanguage Lang;
    TBenchFolder() : Lang(Dir.path()) {
        QDir().mkpath(Dir.path() + "/Language");
        Write("eng.ini", MakeFile("English", 0));
        // The German file holds 5,400 keys against 6,000 in the English one; the 600 gaps are what
        // the fallback lookup needs.
        Write("deu.ini", MakeFile("Deutsch", 10));
        Lang.MakeEmpty();
        Lang.Load(QStringLiteral("deu.ini"), false);
    }
    void Write(const char* Name, const QByteArray& Bytes) {
        QFile f(Dir.path() + "/Language/" + Name);
        if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
    }
};

// One instance serves all cases, so the file loaded last stays active for the next case.
TBenchFolder& Folder() {
    static TBenchFolder f;
    return f;
}

void Lookup(benchmark::State& State, const QString& Section, const QString& Key) {
    auto& lang = Folder().Lang;
    QString value;
    for (auto _ : State) {
        lang.ReadWideString(Section, Key, QString(), value);
        benchmark::DoNotOptimize(value);
    }
}
}  // namespace

static void BM_LookupHit(benchmark::State& State) { Lookup(State, QStringLiteral("Section17"), QStringLiteral("123")); }
// 120 is a multiple of 10 and so missing from deu.ini, while 123 above is present. Keys end at
// 199, so 999 below is in neither file.
static void BM_LookupEnglishFallback(benchmark::State& State) { Lookup(State, QStringLiteral("Section17"), QStringLiteral("120")); }
static void BM_LookupMiss(benchmark::State& State) { Lookup(State, QStringLiteral("Section17"), QStringLiteral("999")); }
static void BM_Switch(benchmark::State& State) {
    auto& lang = Folder().Lang;
    bool english = false;
    for (auto _ : State) {
        lang.Load(english ? QStringLiteral("eng.ini") : QStringLiteral("deu.ini"), false);
        english = !english;
    }
}
// Cases run in the order registered. The switch comes last because it can leave eng.ini active,
// which would turn the fallback lookup into a direct hit.
BENCHMARK(BM_LookupHit);
BENCHMARK(BM_LookupEnglishFallback);
BENCHMARK(BM_LookupMiss);
BENCHMARK(BM_Switch)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
