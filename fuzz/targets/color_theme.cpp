// The colour theme reader (app/themes) on any bytes, as a file from elsewhere gives them: imported into a scratch
// settings object, for all languages and for one syntax.
// Properties: an import either reads the file (the target section then holds "Author", "Desc" and "Modified"),
// reads nothing, or stops at a value it cannot convert; in the last two cases the settings are unchanged, and in
// no case does a section other than the target change.
#include "fuzz/FuzzSupport.h"

#include "app/themes/ColorThemeImport.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"

namespace {

constexpr const char* kThemeTarget = "color_theme";

QStringList AllValues(TMemIniFileW& Ini) {
    TElWideStringList sections;
    Ini.ReadSections(sections);
    QStringList out;
    for (std::int64_t i = 0; i < sections.GetCount(); ++i) {
        TElWideStringList lines;
        Ini.ReadSectionValues(sections.Get(i), lines);
        for (std::int64_t j = 0; j < lines.GetCount(); ++j) out << sections.Get(i) + u'|' + lines.Get(j);
    }
    return out;
}

int FuzzColorTheme(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QString file = QvFuzz::WriteFile(QStringLiteral("theme.xml"), QvFuzz::View(Data, Size));
    for (const QString& syntax : {QString(), QStringLiteral("PHP")}) {
        TMemIniFileW ini(QString(), 0);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("kept"));
        ini.WriteInteger(QStringLiteral("Theme_Target"), QStringLiteral("CommentColor"), 7);
        const QStringList before = AllValues(ini);
        bool read = false, failed = false;
        try {
            read = Themes::ImportSyntaxColors(ini, QvFuzz::WorkDir(), QStringLiteral("Source"), syntax,
                                              QStringLiteral("Target"), false, file);
        } catch (const EConvertError&) {
            failed = true;
        }
        const QStringList after = AllValues(ini);
        if (!read) {
            QV_FUZZ_CHECK(after == before, kThemeTarget,
                          QStringLiteral("an import that %1 changed the settings: %2")
                              .arg(failed ? QStringLiteral("failed") : QStringLiteral("read nothing"),
                                   QvFuzz::Show(after.join(u'\n').toUtf8())));
            continue;
        }
        for (const char* key : {"Author", "Desc", "Modified"})
            QV_FUZZ_CHECK(ini.ValueExists(QStringLiteral("Theme_Target"), QString::fromLatin1(key)), kThemeTarget,
                          QStringLiteral("a read file left out %1").arg(QLatin1String(key)));
        for (const QString& line : after)
            if (!line.startsWith(QStringLiteral("Theme_Target|")))
                QV_FUZZ_CHECK(before.contains(line), kThemeTarget, QStringLiteral("another section changed: %1").arg(line));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("color_theme", FuzzColorTheme)
