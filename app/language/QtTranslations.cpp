#include "QtTranslations.h"

#include "Language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace QtTranslations {

QLocale LocaleOfLanguageFile(const QString& FileName) {
    const QString code = Language::LanguageIdentifier(FileName).toLower();
    if (code.isEmpty()) return QLocale::c();
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C || language == QLocale::English) return QLocale::c();
    return QLocale(language);
}

bool Install(const QString& FileName, const QString& Folder) {
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& t : installed) QCoreApplication::removeTranslator(t.get());
    installed.clear();
    const QLocale locale = LocaleOfLanguageFile(FileName);
    // A right-to-left language mirrors only what the program mirrors itself (menus, main toolbar), not every
    // window as Qt's catalogue would ask for.
    if (qGuiApp) QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    if (locale.language() == QLocale::C) return false;
    const QString folder = Folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder;
    // "qt" gathers the base modules; the web engine's own texts come separately.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) continue;
        QCoreApplication::installTranslator(t.get());
        installed.push_back(std::move(t));
    }
    return !installed.empty();
}

}  // namespace QtTranslations
