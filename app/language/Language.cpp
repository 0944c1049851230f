/*
 * Answers interface texts from a pair of tables, the active language and English, and reads the
 * list of languages. Load builds both tables completely and Publish swaps them in under the lock;
 * a lookup copies the shared pointer under the same lock and searches without it, so a switch does
 * not disturb a reader. The free functions that take a folder read their files at each call and do
 * not touch the published pair.
 */
#include "Language.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace Language {

namespace {
const QString kEnglish = QStringLiteral("eng.ini");

// The name is appended to a folder path, so anything that could lead out of that folder is
// refused; this also rejects a name like "a..b.ini".
bool IsSafeName(const QString& Name) {
    return !Name.isEmpty() && !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QLatin1String(".."));
}

bool IsFile(const QString& Path) {
    const QFileInfo fi(Path);
    return fi.isFile();
}

// Decimal, or hexadecimal after "$" or "0x"; false when the text is no number.
bool ParseInteger(QString Text, long long& Value) {
    Text = Text.trimmed();
    bool ok = false;
    // "$1F" gives 31, "0x10" gives 16 and "12" gives 12.
    if (Text.startsWith(u'$')) Value = Text.mid(1).toLongLong(&ok, 16);
    else if (Text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) Value = Text.mid(2).toLongLong(&ok, 16);
    else Value = Text.toLongLong(&ok, 10);
    return ok;
}

// Texts found in the table are pointers into it, so a caller must hold the returned pointer while
// using them.
TLanguageTablePtr ReadList(const QString& DataFolder) {
    return TLanguageTable::FromUtf16File(DataFolder + QStringLiteral("/Language/_list.ver"));
}
}  // namespace

TLanguage::TLanguage(QString DataFolder) : FDataFolder(std::move(DataFolder)) {}

// Looks in the active table, then takes Default, then the English table. True means the active
// table has the key, even with an empty text, or that Value is not empty.
bool TLanguage::ReadWideString(QStringView Section, QStringView Key, const QString& Default, QString& Value) const {
    if (Section.isEmpty() || Key.isEmpty()) {
        Value = Default;
        return !Value.isEmpty();
    }
    // The pair stays alive for the whole lookup, even when a switch publishes a new one meanwhile.
    const std::shared_ptr<const TLanguageTables> tables = Tables();
    if (!tables || !tables->Active) {
        Value = Default;
        return !Value.isEmpty();
    }
    if (const QString* s = tables->Active->Find(Section, Key)) {
        Value = *s;
        return true;
    }
    // English is asked only when the caller gave no default; a non-empty Default wins over it.
    if (!Default.isEmpty() || !tables->English) {
        Value = Default;
        return !Value.isEmpty();
    }
    const QString* s = tables->English->Find(Section, Key);
    Value = s ? *s : Default;
    return !Value.isEmpty();
}

QString TLanguage::ReadString(QStringView Section, QStringView Key, const QString& Default) const {
    QString v;
    ReadWideString(Section, Key, Default, v);
    return v;
}

// The returned pointer keeps the table alive by itself, even after a switch.
TLanguageTablePtr TLanguage::Active() const {
    const auto tables = Tables();
    return tables ? tables->Active : nullptr;
}

bool TLanguage::HasEnglishFallback() const {
    const auto tables = Tables();
    return tables && tables->English;
}

bool TLanguage::HasSection(QStringView Section) const {
    const auto active = Active();
    return active && active->HasSection(Section);
}

std::shared_ptr<const TLanguageTables> TLanguage::Tables() const {
    std::lock_guard lock(FLock);
    return FTables;
}

void TLanguage::Publish(TLanguageTablePtr Active, TLanguageTablePtr English) {
    // Both tables travel in one object, so a reader cannot get a new active table together with
    // the old English one.
    std::shared_ptr<const TLanguageTables> tables = std::make_shared<TLanguageTables>(TLanguageTables{std::move(Active), std::move(English)});
    {
        std::lock_guard lock(FLock);
        FTables.swap(tables);
    }
    // The previous pair is released here, outside the lock, unless a reader still holds it.
}

// Without an English table, a key that is not found gives the caller's Default. Language keeps its
// name, so loading the same file afterwards needs Force.
void TLanguage::MakeEmpty() { Publish(TLanguageTable::FromText(QString()), nullptr); }

void TLanguage::Release() {
    // Declared before the lock, so it is destroyed after the unlock and the tables are not freed
    // while readers wait.
    std::shared_ptr<const TLanguageTables> old;
    std::lock_guard lock(FLock);
    FTables.swap(old);
}

// A file in "User defined" takes the place of the shipped one of the same name.
QString TLanguage::FindLanguageFile(const QString& Name) const {
    if (!IsSafeName(Name)) return QString();
    const QString user = FDataFolder + QStringLiteral("/Language/User defined/") + Name;
    if (IsFile(user)) return user;
    const QString shipped = FDataFolder + QStringLiteral("/Language/") + Name;
    return IsFile(shipped) ? shipped : QString();
}

TLanguage::TLoadResult TLanguage::Load(QString Name, bool Force) {
    if (Name.isEmpty()) Name = kEnglish;
    if (!Force && Name == Language) return lrUnchanged;
    Language = Name;
    const QString file = FindLanguageFile(Name);
    // The tables published before stay in use when the file is not found.
    if (file.isEmpty()) return lrNotFound;
    // The new tables are built completely before they are published in one store.
    TLanguageTablePtr active = TLanguageTable::FromFile(file);
    TLanguageTablePtr english;
    // The fallback is read from the shipped folder directly, past any user defined eng.ini. For
    // English itself it stays null, as the active table already is English.
    if (Name != kEnglish) english = TLanguageTable::FromFile(FDataFolder + QStringLiteral("/Language/") + kEnglish);
    Publish(std::move(active), std::move(english));
    return lrLoaded;
}

// Cuts at the first dot: "deu.ini" gives "deu".
QString LanguageIdentifier(const QString& FileName) {
    const qsizetype dot = FileName.indexOf(u'.');
    return dot < 0 ? FileName : FileName.left(dot);
}

bool ListedRightToLeft(const QString& DataFolder, const QString& Identifier) {
    const auto list = ReadList(DataFolder);
    const QString* value = list->Find(Identifier, u"RightToLeft");
    long long n = 0;
    // A missing entry, a text that is no number and 0 all mean left to right.
    return value && ParseInteger(*value, n) && n != 0;
}

QList<TListedLanguage> ListedLanguages(const QString& DataFolder, bool* Exists) {
    const QString path = DataFolder + QStringLiteral("/Language/_list.ver");
    // Lets the caller tell a missing list from one without languages.
    if (Exists) *Exists = IsFile(path);
    const auto list = ReadList(DataFolder);
    QStringList sections = list->SectionNames();
    std::sort(sections.begin(), sections.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<TListedLanguage> result;
    // A section without a Name is left out.
    for (const QString& s : sections)
        if (const QString* name = list->Find(s, u"Name")) result.append({s, *name});
    return result;
}

QString ListedName(const QString& DataFolder, const QString& Identifier) {
    const auto list = ReadList(DataFolder);  // keeps the table alive while its text is copied
    const QString* name = list->Find(Identifier, u"Name");
    return name ? *name : QString();
}

QString LocaleLanguageFile(const QString& LanguageFolder) {
    const QString english = QStringLiteral("eng.ini");
    QString name;
    // The first variable that is not empty decides: LC_ALL set to "C" gives English even when LANG
    // names another language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = QString::fromLocal8Bit(qgetenv(variable));
        if (!name.isEmpty()) break;
    }
    // "de_DE.UTF-8@euro": the language and territory only.
    name = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty() || name == u"C" || name == u"POSIX") return english;
    const QLocale::Language language = QLocale(name).language();
    if (language == QLocale::C || language == QLocale::AnyLanguage) return english;
    // The terminology code is asked for: "de_DE" gives "deu" and so "deu.ini", where the
    // bibliographic code would be "ger".
    const QString code = QLocale::languageToCode(language, QLocale::ISO639Part2T).toLower();
    if (code.isEmpty()) return english;
    const QString file = code + QStringLiteral(".ini");
    return QFileInfo(LanguageFolder + u'/' + file).isFile() ? file : english;
}

// Needs no loaded TLanguage. A key the locale's file lacks gives Default, without a second look in
// eng.ini.
QString LocaleText(const QString& LanguageFolder, QStringView Section, QStringView Key, const QString& Default) {
    const auto table = TLanguageTable::FromFile(LanguageFolder + u'/' + LocaleLanguageFile(LanguageFolder));
    const QString* text = table ? table->Find(Section, Key) : nullptr;
    return text ? *text : Default;
}

}  // namespace Language
