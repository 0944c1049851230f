/*
 * Maps a theme name and profile number to its settings section and colour file, and builds the
 * profile operations on that mapping. ListProfiles probes both names for each number, and
 * EraseThemeSections matches the same "Theme_T #n" form with a pattern, so a change to the naming
 * in ProfileSection must be repeated there. Nothing is cached: each call works on the ini object
 * it is given.
 */
#include "ThemeProfiles.h"

#include "ThemeStore.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace Themes {

QString ProfileSection(const QString& Theme, int Number) {
    QString s = QStringLiteral("Theme_") + Theme;
    if (Number > 0) s += QStringLiteral(" #") + QString::number(Number);
    return s;
}

QString ProfileFile(const QString& DataFolder, const QString& Theme, int Number) {
    QString name = Theme;
    if (Number > 0) name += QStringLiteral(" #") + QString::number(Number);
    return DataFolder + ColorThemesFolder + name + QStringLiteral(".xml");
}

QList<int> ListProfiles(TMemIniFileW& Ini, const QString& DataFolder, const QString& Theme) {
    QList<int> out{0};
    for (int n = 1;; ++n) {
        if (!Ini.SectionExists(ProfileSection(Theme, n)) && !QFileInfo::exists(ProfileFile(DataFolder, Theme, n))) break;
        out << n;
    }
    return out;
}

void CopySection(TMemIniFileW& Ini, const QString& From, const QString& To) {
    TElWideStringList lines;
    Ini.ReadSectionValues(From, lines);
    for (std::int64_t i = 0; i < lines.Count(); ++i) {
        const QString line = lines.Get(i);
        // The split is at the first "=", so "a=b=c" copies key "a" with value "b=c". Keys that To
        // already has and From lacks stay.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) Ini.WriteString(To, line, QString());
        else Ini.WriteString(To, line.left(eq), line.mid(eq + 1));
    }
}

void EraseThemeSections(TMemIniFileW& Ini, const QString& Theme) {
    Ini.EraseSection(ProfileSection(Theme, 0));
    // The name is escaped because characters such as "." or "+" would otherwise act as pattern
    // syntax.
    const QRegularExpression numbered(QStringLiteral("^Theme_%1 #\\d+$").arg(QRegularExpression::escape(Theme)),
                                      QRegularExpression::CaseInsensitiveOption);
    // The names are collected first, so erasing sections cannot shift the list being walked.
    TElWideStringList sections;
    Ini.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.Count(); ++i)
        if (numbered.match(sections.Get(i)).hasMatch()) Ini.EraseSection(sections.Get(i));
}

bool IsValidThemeName(const QString& Name) {
    if (Name.isEmpty() || Name.trimmed() != Name) return false;
    for (const QChar c : Name)
        if (c == u',' || c == u'=' || c == u'[' || c == u']' || c == u'/' || c == u'\\' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

}  // namespace Themes
