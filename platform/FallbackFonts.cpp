#include "FallbackFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString PickFont(const QStringList& Names, const QString& Last, const TFontInstalledFunc& Installed) {
    TFontInstalledFunc has = Installed;
    if (!has) {
        const QStringList families = QFontDatabase::families();
        has = [families](const QString& f) { return families.contains(f, Qt::CaseInsensitive); };
    }
    for (const QString& n : Names)
        if (has(n)) return n;
    return Last;
}

}  // namespace

QString PickUIFallbackFont(const TFontInstalledFunc& Installed) {
    return PickFont({QStringLiteral("Noto Sans"), QStringLiteral("Ubuntu"), QStringLiteral("DejaVu Sans"),
                     QStringLiteral("Liberation Sans")},
                    QStringLiteral("Droid Sans"), Installed);
}

QString PickMonospaceFallbackFont(const TFontInstalledFunc& Installed) {
    return PickFont({QStringLiteral("Source Code Pro"), QStringLiteral("Fira Code"), QStringLiteral("Noto Sans Mono"),
                     QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Ubuntu Mono"),
                     QStringLiteral("Liberation Mono")},
                    QStringLiteral("Droid Sans Mono"), Installed);
}

QString BuiltInFontName(TBuiltInFont Kind, const TFontInstalledFunc& Installed) {
    switch (Kind) {
    case TBuiltInFont::FixedPitch:
    case TBuiltInFont::HexFixedPitch: return PickMonospaceFallbackFont(Installed);
    case TBuiltInFont::Proportional:
    case TBuiltInFont::ListFont: return PickUIFallbackFont(Installed);
    }
    return PickMonospaceFallbackFont(Installed);
}
