// Editor font resolution over Qt's font database.
#include "QvMemoFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

bool QvIsMonospaced(const QFont& font)
{
    QFont f = font;
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(QLatin1Char('W'));
    if (w <= 0) return false;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        if (std::abs(fm.horizontalAdvance(QChar(c)) - w) > 0.01) return false;
    return std::abs(fm.horizontalAdvance(QLatin1Char(' ')) - w) <= 0.01;
}

bool QvFamilyInstalled(const QString& family)
{
    if (family.isEmpty()) return false;
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont QvResolveEditorFont(const QFont& font)
{
    if (QvFamilyInstalled(font.family())) return font;
    QStringList candidates;
    // The system fixed font may be a generic name ("monospace"): what it resolves to is the candidate.
    candidates << QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()
               << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Liberation Mono") << QStringLiteral("Noto Mono");
    for (const QString& family : candidates) {
        if (!QvFamilyInstalled(family)) continue;
        QFont f = font;
        f.setFamily(family);
        if (QvIsMonospaced(f)) return f;
    }
    // Nothing monospaced installed: let Qt's matching pick a fixed-pitch face.
    QFont f = font;
    f.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    return f;
}
