// Which spelling dictionaries there are and which one a new user gets: the base names of the Hunspell affix
// files of the given folders, and the one that fits a locale name.
#pragma once

#include <QString>
#include <QStringList>

// The distinct base names (case ignored, the first folder's spelling kept) of the "*.aff" files in Folders, in
// folder order and, within a folder, by name. Only the last extension is cut ("de.CH.aff" gives "de.CH").
QStringList SpellDictionaryNames(const QStringList& Folders);

// The dictionary of Names that fits the locale Lang (as LANG holds it, "de_AT.UTF-8@euro"): the same language and
// region, else the first of the same language, else "en_US"; empty when none of them is there.
QString LocaleDictionaryName(const QStringList& Names, const QString& Lang);
