// The interface language of the program: the active language table and the English one behind it, the text
// lookup every part of the program calls (from any thread), and loading a language named by the settings.
#pragma once

#include "LanguageFile.h"

#include <QString>

#include <memory>
#include <mutex>

namespace Language {

// One published state: the active table (null before the window made it and after it released it) and the
// English fallback (null while English itself, or nothing, is loaded). Never changed once published.
struct TLanguageTables {
    TLanguageTablePtr Active;
    TLanguageTablePtr English;
};

class TLanguage {
public:
    // DataFolder: the folder holding Language/ (shipped languages) and Language/User defined/.
    explicit TLanguage(QString DataFolder = QString());

    // ---- lookups, safe from any thread
    // The text of Section / Key: the active file's non-empty text, else a non-empty Default, else the English
    // file's text, else empty. An empty section or key gives Default. The result says whether Value is not empty.
    bool ReadWideString(QStringView Section, QStringView Key, const QString& Default, QString& Value) const;
    QString ReadString(QStringView Section, QStringView Key, const QString& Default) const;
    // The active table alone, without the English fallback (readers handed the active file itself); may be null.
    TLanguageTablePtr Active() const;
    // The published pair; a reader keeps it alive until its lookup ends.
    std::shared_ptr<const TLanguageTables> Tables() const;
    bool HasEnglishFallback() const;
    // The active file's section exists (the forms translate themselves only then).
    bool HasSection(QStringView Section) const;

    // ---- changes, user-interface thread only
    // Makes the active table empty (no file), with no English fallback: the main window's creation.
    void MakeEmpty();
    // Releases both tables: lookups answer their defaults again.
    void Release();
    enum TLoadResult { lrUnchanged, lrNotFound, lrLoaded };
    // Loads the language file Name (from the setting; empty means "eng.ini"). Without Force nothing happens when
    // Name equals the field Language. The field takes Name even when no file is found. A name holding a path
    // separator or ".." counts as a file that does not exist.
    TLoadResult Load(QString Name, bool Force);
    // Where Name is found: Language/User defined/ first, then Language/; empty when in neither or unsafe.
    QString FindLanguageFile(const QString& Name) const;
    // Installs tables directly (tests, benchmarks).
    void Publish(TLanguageTablePtr Active, TLanguageTablePtr English);

    const QString& DataFolder() const { return FDataFolder; }
    void SetDataFolder(const QString& Folder) { FDataFolder = Folder; }
    // The file name the last Load took from the settings; empty until the first.
    QString Language;

private:
    QString FDataFolder;
    // The published pair: swapped as one pointer; the lock is held only to copy or swap that pointer (the
    // library's atomic shared pointer of g++ 12 is not understood by the thread sanitizer).
    mutable std::mutex FLock;
    std::shared_ptr<const TLanguageTables> FTables;
};

// The identifier of a language file name: the text before its first "." (all of it when there is none).
QString LanguageIdentifier(const QString& FileName);
// Whether the language Identifier is written right to left, by its RightToLeft key in Language/_list.ver
// (UTF-16); a missing file, section or key, or a value that is no number, means left to right.
bool ListedRightToLeft(const QString& DataFolder, const QString& Identifier);
// The lines of Language/_list.ver: (section, Name) in sorted section order, sections with an empty Name left out.
struct TListedLanguage {
    QString Section;
    QString Name;
};
QList<TListedLanguage> ListedLanguages(const QString& DataFolder, bool* Exists = nullptr);
// The display name of Identifier in Language/_list.ver, empty when none.
QString ListedName(const QString& DataFolder, const QString& Identifier);

// The language file of the user's locale, for the texts shown before a language is chosen: the locale named by
// LC_ALL, else LC_MESSAGES, else LANG (as the C library takes them), as "<ISO 639-2/T code>.ini" ("de_DE.UTF-8"
// gives "deu.ini") when LanguageFolder holds that file; "eng.ini" otherwise (no locale, "C", "POSIX", a language
// without a file).
QString LocaleLanguageFile(const QString& LanguageFolder);
// Section / Key of that file in LanguageFolder, else Default.
QString LocaleText(const QString& LanguageFolder, QStringView Section, QStringView Key, const QString& Default);

}  // namespace Language
