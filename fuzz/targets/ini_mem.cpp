// The memory-INI readers on any bytes: TMemIniFile (common/MemIni) in each code page it is made with, and
// TQvMemIniFile (common/QvIniFiles), which detects the encoding by its mark.
// Properties: what a load holds is what a save of it loads again (exactly in UTF-16, where no character can be
// lost; in the other code pages from the first save on, which has put every character in its encoded form), a
// second save writes the same bytes, and every key reads back the value of its first line.
#include "fuzz/FuzzSupport.h"

#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "common/QvUnicodeStrings.h"
#include "platform/WideChars.h"

#include <QHash>
#include <QStringList>

namespace {

constexpr const char* kMemTarget = "ini_mem";
// 0 is the ANSI code page; the rest: the Unicode forms and pages of each kind (single-byte, double-byte, stateful).
constexpr int kMemCodePages[] = {0, 1200, 1201, 65001, 1252, 1251, 932, 936, 949, 950, 20127, 50220, 65000, 437};

// Sections and their lines as the reader holds them.
QStringList MemModel(TMemIniFile& ini) {
    QStringList out;
    TElWideStringList sections, lines;
    ini.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        out << QStringLiteral("[%1]").arg(sections.Get(i));
        ini.ReadSectionValues(sections.Get(i), lines);
        for (std::int64_t j = 0; j < lines.Count(); ++j) out << lines.Get(j);
    }
    return out;
}

QStringList QvMemModel(const TQvMemIniFile& ini) {
    TElWideStringList list;
    ini.GetStrings(list);
    QStringList out;
    for (std::int64_t i = 0; i < list.Count(); ++i) out << list.Get(i);
    return out;
}

void MemCheckReads(TMemIniFile& ini) {
    TElWideStringList sections, keys, values;
    ini.ReadSections(sections);
    int budget = 64;
    for (std::int64_t i = 0; i < sections.Count() && budget > 0; ++i) {
        const QString s = sections.Get(i);
        ini.ReadSection(s, keys);
        ini.ReadSectionValues(s, values);
        QV_FUZZ_CHECK(keys.Count() == values.Count(), kMemTarget, QStringLiteral("key and value lists differ"));
        QHash<QString, bool> seen;
        for (std::int64_t j = 0; j < values.Count() && --budget > 0; ++j) {
            const QString k = keys.Get(j), line = values.Get(j);
            const QString upper = WideChars::UpperCopy(k);
            if (seen.contains(upper)) continue;
            seen.insert(upper, true);
            QV_FUZZ_CHECK(ini.ValueExists(s, k), kMemTarget, QStringLiteral("key %1 not found").arg(k));
            const bool hasValue = line.size() > k.size() && line[k.size()] == u'=';
            const QString value = hasValue ? line.mid(k.size() + 1) : QString();
            QV_FUZZ_CHECK(ini.TMemIniFile::ReadString(s, k, QStringLiteral("\x01")) == (hasValue ? value : QStringLiteral("\x01")),
                          kMemTarget, QStringLiteral("key %1 reads another value").arg(k));
            ini.ReadInteger(s, k, 0);
            ini.ReadBool(s, k, false);
        }
        ini.HasKeyWithPrefix(s, QStringLiteral("a"));
    }
}

int FuzzIniMem(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 32768) return 0;
    const int cp = kMemCodePages[Data[0] % (sizeof kMemCodePages / sizeof kMemCodePages[0])];
    const QByteArrayView input = QvFuzz::View(Data + 1, Size - 1);
    const QString file = QvFuzz::WriteFile(QStringLiteral("mem.ini"), input);
    const QString again = QvFuzz::WorkDir() + QStringLiteral("/mem2.ini");
    const QString third = QvFuzz::WorkDir() + QStringLiteral("/mem3.ini");

    try {
        TMemIniFileW ini(file, cp);
        MemCheckReads(ini);
        const QStringList model = MemModel(ini);
        ini.Rename(again, false);
        ini.UpdateFile();
        TMemIniFileW reread(again, cp);
        const QStringList model2 = MemModel(reread);
        const bool lossless = cp == 1200 || cp == 1201;
        QV_FUZZ_CHECK(!lossless || model2 == model, kMemTarget,
                      QStringLiteral("cp %1: a save loads as other text: %2").arg(cp).arg(model2.join(u'|')));
        reread.Rename(third, false);
        reread.UpdateFile();
        QV_FUZZ_CHECK(QvFuzz::ReadFile(third) == QvFuzz::ReadFile(again), kMemTarget,
                      QStringLiteral("cp %1: a second save writes other bytes").arg(cp));
        TMemIniFileW last(third, cp);
        QV_FUZZ_CHECK(MemModel(last) == model2, kMemTarget, QStringLiteral("cp %1: the saved text changes").arg(cp));
    } catch (const std::exception&) {
        QvFuzz::Fail(kMemTarget, QStringLiteral("the reader raised"));
    }

    // The mode that keeps values exactly (the expression files): the same reads, and a save loads as the same
    // text in the same mode.
    try {
        TMemIniFile keep(file, cp, TMemIniFile::rmKeepValues);
        MemCheckReads(keep);
        const QStringList model = MemModel(keep);
        keep.Rename(again, false);
        keep.UpdateFile();
        TMemIniFile reread(again, cp, TMemIniFile::rmKeepValues);
        QV_FUZZ_CHECK(!(cp == 1200 || cp == 1201) || MemModel(reread) == model, kMemTarget,
                      QStringLiteral("cp %1, values kept: a save loads as other text").arg(cp));
    } catch (const std::exception&) {
        QvFuzz::Fail(kMemTarget, QStringLiteral("the value-keeping reader raised"));
    }

    try {
        TQvMemIniFile ini(file);
        const QStringList model = QvMemModel(ini);
        TElWideStringList sections, lines;
        ini.ReadSections(sections);
        for (std::int64_t i = 0; i < sections.Count() && i < 32; ++i) {
            ini.ReadSection(sections.Get(i), lines);
            for (std::int64_t j = 0; j < lines.Count() && j < 32; ++j)
                ini.ReadString(sections.Get(i), lines.Get(j), QString());
            ini.ReadSectionValues(sections.Get(i), lines);
        }
        ini.Rename(again, false);
        ini.UpdateFile();
        TQvMemIniFile reread(again);
        QV_FUZZ_CHECK(QvMemModel(reread) == model, kMemTarget,
                      QStringLiteral("detected: a save loads as other text: %1").arg(QvMemModel(reread).join(u'|')));
    } catch (const std::exception&) {
        QvFuzz::Fail(kMemTarget, QStringLiteral("the detecting reader raised"));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("ini_mem", FuzzIniMem)
