// Qt's own texts (the file dialogs, the standard buttons, the context menus of edits) in the interface
// language: the translations Qt ships (Debian qt6-translations-l10n) for the language a language file names.
#pragma once

#include <QLocale>
#include <QString>

namespace QtTranslations {

// The locale of a language file by its name ("deu.ini" → German; the name is the ISO 639-2 code of the
// language); QLocale::C for English, an unknown code or an empty name.
QLocale LocaleOfLanguageFile(const QString& FileName);
// Installs Qt's translations for the language of FileName in place of those installed before (none for
// English). The folder is Qt's translations folder unless Folder names another. True when a catalogue was
// installed.
bool Install(const QString& FileName, const QString& Folder = QString());

}  // namespace QtTranslations
