// The data folder, the settings file's place and the installation of the shipped user files.
#include "DataFolder.h"

#include "common/FileWrites.h"
#include "common/MemIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The first detection fixes the mode for the whole run. It has to come before the first
// FindUserDataFolder call, because that call caches a path computed from gInstalled, which is
// false until then, and a later detection would not change the cached path.
bool gModeDecided = false;
bool gInstalled = false;
QString gDataFolderCache;
QString gProgramFolderOverride;

bool Exists(const QString& Path) { return QFileInfo::exists(Path); }

// Copies the files below Source into Target (created as needed), replacing existing files.
void CopyTree(const QString& Source, const QString& Target) {
    // A missing source folder is skipped without an error, so an install source need not hold
    // every folder the installer asks for. Files that exist only in Target are left alone.
    if (!QFileInfo(Source).isDir()) return;
    QDir().mkpath(Target);
    QDirIterator it(Source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir src(Source);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString dest = Target + u'/' + src.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Folders are made as entries of their own, so empty ones are copied too.
            QDir().mkpath(dest);
        } else {
            // QFile::copy refuses to overwrite, so the old file has to go first. Results are not
            // checked, and one failed file does not stop the rest.
            QFile::remove(dest);
            QFile::copy(path, dest);
        }
    }
}

void CopyFileInto(const QString& Source, const QString& TargetFolder) {
    if (!QFileInfo(Source).isFile()) return;
    QDir().mkpath(TargetFolder);
    const QString dest = TargetFolder + u'/' + QFileInfo(Source).fileName();
    QFile::remove(dest);
    QFile::copy(Source, dest);
}

// Looked up one by one when the themes folder already exists: a listed theme the user deleted
// comes back with the next install, and one the user changed is kept.
const char* const kColorThemes[] = {
    "Charcoal Dark Slate.xml", "DarkTheme.xml", "DeepBlue.xml", "Glossy.xml", "SciTE4AutoIt V1.xml",
    "Slate Classic.xml", "SmokeyQuartz Kamri.xml", "Sunburn.xml", "Tablet Dark.xml", "Windows.xml",
    "Windows 11 Polar Light.xml", "Windows 11 Polar Dark.xml", "Windows 11 Light.xml", "Windows 11 Dark.xml",
    "Windows 10 Clear Day.xml", "Windows 10 Charcoal.xml", "Windows 10 Blue Whale.xml"};

// Each of these is installed only if it is absent from the Data folder, so the user's own versions
// survive an upgrade.
const char* const kDataFilesWhenMissing[] = {
    "DockLayout.xml", "PanelSymbols.txt", "Symbols.txt", "TidyXML.txt", "TidyXHTML.txt", "TidyHTML.txt",
    "Expressions.XML", "Quillon.kbd", "UnicodeData.ini", "UnicodeIntervals.ini", "StartOptions.ini", "Lorem.txt",
    "Snippets.ini", "SnippetsConfig.ini", "ssl_error_strings.ini", "LSPTemplates.ini"};

}  // namespace

void DetectInstalledMode(const QString& Folder) {
    if (gModeDecided) return;
    gModeDecided = true;
    const QString prog = Folder.isEmpty() ? ProgramFolder() : Folder;
    // Two layouts count as installed: InstallData beside the program, or under the share folder
    // next to the program's folder. A program in /usr/bin is matched by
    // /usr/share/quillon/InstallData.
    gInstalled = QFileInfo(prog + QStringLiteral("/InstallData")).isDir() ||
                 QFileInfo(prog + QStringLiteral("/../share/quillon/InstallData")).isDir();
}

bool InstalledMode() { return gInstalled; }

// Without an override this needs the QCoreApplication object to exist already, as
// applicationDirPath depends on it.
QString ProgramFolder() {
    if (!gProgramFolderOverride.isEmpty()) return gProgramFolderOverride;
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

// Does not touch the cached data folder: a path computed before this call stays in use until
// ResetDataFolderForTests.
void SetProgramFolderForTests(const QString& Folder) { gProgramFolderOverride = QDir::cleanPath(Folder); }

void ResetDataFolderForTests() {
    gModeDecided = false;
    gInstalled = false;
    gDataFolderCache.clear();
    gProgramFolderOverride.clear();
}

// Installed, the folder lies under XDG_DATA_HOME, or under ~/.local/share if that variable is
// unset, empty or relative. Otherwise it is the parent of the program's folder: /opt/quillon/bin
// gives /opt/quillon. Cleaning the path first matters, since with a trailing slash the last folder
// would be taken as the parent.
QString ComputeDataFolder(const QString& Folder, bool Installed) {
    if (Installed) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
        return QDir::cleanPath(base + QStringLiteral("/Qv Quillon"));
    }
    // A program in the root folder has no parent: the root itself is used.
    const QString parent = QFileInfo(QDir::cleanPath(QDir(Folder).absolutePath())).absolutePath();
    return parent == QStringLiteral("/") ? parent : QDir::cleanPath(parent);
}

QString FindUserDataFolder() {
    if (gDataFolderCache.isEmpty()) gDataFolderCache = ComputeDataFolder(ProgramFolder(), gInstalled);
    return gDataFolderCache;
}

QString GetUserDataFolder() { return FindUserDataFolder(); }

// Tries the two places DetectInstalledMode knows, then the folder named in the marker file. An
// empty result means there is nothing to install from, and CheckInstallation then lets the program
// start without asking.
QString FindInstallSource(const QString& Folder) {
    for (const QString& rel : {QStringLiteral("/InstallData"), QStringLiteral("/../share/quillon/InstallData")}) {
        if (QFileInfo(Folder + rel).isDir()) return QDir::cleanPath(Folder + rel);
    }
    const QString marker = Folder + u'/' + PortableMarkerName();
    if (!Exists(marker)) return QString();
    TMemIniFile ini(marker, 65001);
    const QString named = ini.ReadString(QStringLiteral("Portable"), QStringLiteral("InstallData"), QString());
    if (named.isEmpty()) return QString();
    // A relative name in the marker is resolved against Folder, not the working directory; an
    // absolute one is taken as it is.
    const QString path = QDir::cleanPath(QDir(Folder).absoluteFilePath(named));
    return QFileInfo(path).isDir() ? path : QString();
}

// The switch is recognised only as the first argument, in any letter case, and only with a second
// argument after it. That one is returned unchanged, so a relative path stays relative.
QString SettingsFileName(const QStringList& Arguments, const QString& DataFolder) {
    if (Arguments.size() >= 2 && Arguments.first().startsWith(QStringLiteral("/SETTINGS"), Qt::CaseInsensitive))
        return Arguments.at(1);
    return DataFolder + QStringLiteral("/Quillon.ini");
}

void EnsureSettingsFile(const QString& DataFolder, const QString& Folder) {
    const QString ini = DataFolder + QStringLiteral("/Quillon.ini");
    if (Exists(ini)) return;
    const QString bak = ini + QStringLiteral(".bak");
    // The backup written by BackupSettingsFile is preferred to the shipped defaults, so a lost
    // settings file comes back with the user's values.
    if (Exists(bak)) QFile::copy(bak, ini);
    else QFile::copy(Folder + QStringLiteral("/_Quillon.ini"), ini);
}

void BackupSettingsFile(const QString& DataFolder) {
    const QString ini = DataFolder + QStringLiteral("/Quillon.ini");
    if (!Exists(ini)) return;
    // On the writer thread, whole or not at all (a copy over the old backup, when a crash came between its
    // removal and the copy, left none): the flush of the copy held the window of every start. A backup equal to
    // the settings stays untouched.
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly)) return;
    QvFileWrites::Queue(ini + QStringLiteral(".bak"), f.readAll());
}

// A missing or empty file is not reported, as it holds no settings that could be lost. True means
// that the file cannot be opened, or has content but no section header. Reason may be null and is
// set only when the result is true.
bool SettingsFileUnreadable(const QString& Path, QString* Reason) {
    if (!QFileInfo(Path).isFile()) return false;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (Reason) *Reason = f.errorString();
        return true;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return false;
    QString text;
    // The byte order mark picks the decoding, and its two bytes are skipped.
    if (bytes.startsWith("\xFF\xFE")) text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    else if (bytes.startsWith("\xFE\xFF")) {
        QByteArray swapped = bytes.mid(2);
        // Big-endian text is swapped pair by pair: 00 5B becomes 5B 00, which reads as an opening
        // bracket. An odd last byte is left out.
        for (qsizetype i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(swapped.constData()), swapped.size() / 2);
    } else text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QStringView t = line.trimmed();
        // One named section is enough to accept the file. The length test rules out a bare [], and
        // trimming removes the carriage return of CR LF lines.
        if (t.size() > 2 && t.startsWith(u'[') && t.endsWith(u']')) return false;
    }
    if (Reason) *Reason = QStringLiteral("no settings in it");
    return true;
}

QString UnreadableSettingsText(const QString& DataFolder, const QString& Path, const QString& Reason) {
    QString text = QStringLiteral("The settings file \"%1\" cannot be read (%2). It is left as it is; this run uses the "
                                  "defaults and does not save its settings.");
    const QString eng = DataFolder + QStringLiteral("/Language/eng.ini");
    if (QFileInfo(eng).isFile()) {
        TMemIniFileW lang(eng, 65001, TMemIniFile::rmKeepValues);
        const QString t = lang.ReadString(QStringLiteral("Messages"), QStringLiteral("SettingsUnreadable"), QString());
        // A missing or blank entry keeps the built-in English text.
        if (!t.trimmed().isEmpty()) text = t;
    }
    // Both values go in with a single arg call, so a %2 inside the path is not taken for the place
    // of the reason.
    return text.arg(QDir::toNativeSeparators(Path), Reason);
}

// A Help folder counts only if it holds index.htm; the result is empty if neither place does.
QString ManualFolderOf(const QString& ProgramFolder) {
    for (const QString& folder : {ProgramFolder + QStringLiteral("/Help"), ProgramFolder + QStringLiteral("/../share/quillon/Help")})
        if (QFileInfo(folder + QStringLiteral("/index.htm")).isFile()) return QDir::cleanPath(folder);
    return QString();
}

QString GetTempDir(const QString& DataFolder) { return DataFolder + QStringLiteral("/temp"); }

void ClearTempFolder(const QString& DataFolder) {
    const QString temp = GetTempDir(DataFolder);
    QDir().mkpath(temp);
    QDir dir(temp);
    // Only files directly in the folder are removed; subfolders and their contents stay.
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(f);
}

// Program-owned folders are refreshed each time, while folders and files the user may have changed
// are copied only if absent. The checks have to stay ahead of the copying: the Clips copy, for
// one, can create Data, which would then no longer look missing.
void InstallUserFiles(const QString& Source, const QString& DataFolder) {
    const QString& s = Source;
    const QString& d = DataFolder;
    auto missing = [&](const QString& rel) { return !Exists(d + rel); };
    // Whether each "when missing" entry applies is decided before this step copies anything.
    const bool dataMissing = missing(QStringLiteral("/Data"));
    QStringList dataFilesMissing;
    for (const char* f : kDataFilesWhenMissing)
        if (missing(QStringLiteral("/Data/") + QLatin1String(f))) dataFilesMissing << QLatin1String(f);
    const bool layoutsMissing = missing(QStringLiteral("/Layouts"));
    const bool scriptsMissing = missing(QStringLiteral("/Scripts"));
    const bool spellMissing = missing(QStringLiteral("/Spell"));
    const QString themes = QStringLiteral("/Syntax color themes");
    const bool themesMissing = missing(themes);
    QStringList themesFilesMissing;
    for (const char* f : kColorThemes)
        if (missing(themes + u'/' + QLatin1String(f))) themesFilesMissing << QLatin1String(f);
    const bool tempMissing = missing(QStringLiteral("/temp"));
    const bool templatesMissing = missing(QStringLiteral("/Templates"));
    const bool iniMissing = missing(QStringLiteral("/Quillon.ini"));

    QDir().mkpath(d);
    // The toolbar image sets come with the program like the syntax files (replacing only files of the same name).
    for (const char* always : {"/Extensions", "/Help", "/ImageLists", "/Language", "/ReadMe", "/Styles", "/Syntax"})
        CopyTree(s + QLatin1String(always), d + QLatin1String(always));
    if (dataMissing) CopyTree(s + QStringLiteral("/Data"), d + QStringLiteral("/Data"));
    // Clips and icons are refreshed even if Data already exists, so changes to shipped files of
    // the same name are overwritten here.
    CopyTree(s + QStringLiteral("/Data/Clips"), d + QStringLiteral("/Data/Clips"));
    CopyTree(s + QStringLiteral("/Data/icons"), d + QStringLiteral("/Data/icons"));
    for (const QString& f : dataFilesMissing) CopyFileInto(s + QStringLiteral("/Data/") + f, d + QStringLiteral("/Data"));
    if (layoutsMissing) CopyTree(s + QStringLiteral("/Layouts"), d + QStringLiteral("/Layouts"));
    if (scriptsMissing) CopyTree(s + QStringLiteral("/Scripts"), d + QStringLiteral("/Scripts"));
    if (spellMissing) CopyTree(s + QStringLiteral("/Spell"), d + QStringLiteral("/Spell"));
    if (themesMissing) {
        CopyTree(s + themes, d + themes);
    } else {
        for (const QString& f : themesFilesMissing) CopyFileInto(s + themes + u'/' + f, d + themes);
    }
    if (tempMissing) CopyTree(s + QStringLiteral("/temp"), d + QStringLiteral("/temp"));
    if (templatesMissing) CopyTree(s + QStringLiteral("/Templates"), d + QStringLiteral("/Templates"));
    // An existing settings file is never replaced by an install.
    if (iniMissing) CopyFileInto(s + QStringLiteral("/Quillon.ini"), d);
    // Replaced each time. After a first run, the number in this file is what the next
    // CheckInstallation compares with BuildNumber.
    CopyFileInto(s + QStringLiteral("/Version.ini"), d);
}

QString FirstRunQuestion() {
    return QStringLiteral("Some user files have to be installed.\n\nPress \"Yes\" to install, \"No\" to Exit.");
}

QString UpgradeQuestion() {
    return QStringLiteral(
        "The program has been updated and new files are ready to be installed. Do you want to install the files?");
}

// False comes back only if the user refuses the first installation. Refusing an upgrade still
// returns true, so the program goes on with the files it has. Question replaces the first-run text
// only.
bool CheckInstallation(const QString& Source, const QString& DataFolder, bool FirstRun, const TConfirmFunc& Confirm,
                       const QString& Question) {
    if (Source.isEmpty()) return true;
    if (FirstRun) {
        if (!Confirm(Question.isEmpty() ? FirstRunQuestion() : Question)) return false;
        InstallUserFiles(Source, DataFolder);
        return true;
    }
    const QString versionFile = DataFolder + QStringLiteral("/Version.ini");
    TMemIniFileW version(versionFile, 1200);
    // A version file without the number reads as 0 and so counts as older than any positive build
    // number.
    if (version.ReadInteger(QStringLiteral("Update"), QStringLiteral("Version"), 0) < BuildNumber) {
        if (Confirm(UpgradeQuestion())) InstallUserFiles(Source, DataFolder);
        // Keys read before the copy, with the new number: a refused upgrade is not offered again.
        version.WriteInteger(QStringLiteral("Update"), QStringLiteral("Version"), BuildNumber);
        version.UpdateFile();
    }
    return true;
}
