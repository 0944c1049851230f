/*
 * Moves the program's settings between the data folder and a ZIP archive, with a staging folder on
 * disk as the meeting point of both directions. An export needs ResetStaging first, then
 * ExportItem per chosen item and WriteStates, and Pack last; an import starts with Unpack, which
 * resets the staging folder itself, and goes on to ReadStates and ImportItem. No state is kept in
 * memory between these calls, so each step finds what it needs in the staging folder.
 */
#include "SettingsArchive.h"

#include "app/sites/QvSevenzip.h"
#include "app/tools/ToolItems.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <unistd.h>

namespace SettingsArchive {

namespace {

// The position in this table is the item's identity: the lines of the check-state file follow it,
// kSecretsItem is 4, and CopyItem treats 0 and 9 specially. Moving a row would make archives
// already written check the wrong items and would break those index tests.
const TItem kItemTable[kItems] = {
    {"209", "Program settings", {}, {QStringLiteral("Data/Tools")}},
    {"210", "Program layout", {QStringLiteral("Data/DockLayout.xml")}, {QStringLiteral("Data/Toolbars")}},
    {"211", "Keyboard shortcuts", {QStringLiteral("Data/Quillon.kbd")}, {}},
    {"212", "Recently opened/closed list information",
     {QStringLiteral("Data/MRU.txt"), QStringLiteral("Data/MRUClosed.txt"), QStringLiteral("Data/MRUProjects.txt"),
      QStringLiteral("Data/MRUScript.txt"), QStringLiteral("Data/ExpFavorites.txt")},
     {}},
    {"213", "(S)FTP profile data", {QStringLiteral("Data/ftp_profiles.ini")},
     {QStringLiteral("Data/Cert"), QStringLiteral("Data/Remote"), QStringLiteral("Data/RemoteSync")}},
    {"214", "Saved sessions", {QStringLiteral("Data/Sessions.ini")}, {}},
    {"215", "Saved sites data", {QStringLiteral("Data/Sites.ini")}, {}},
    {"216", "Saved text clips data", {}, {QStringLiteral("Data/Clips")}},
    {"217", "Saved macros", {}, {QStringLiteral("Data/Macros")}},
    {"218", "Saved regular expressions", {QStringLiteral("Data/Expressions.XML")}, {}},
    {"219", "Saved file information", {QStringLiteral("Data/FileInfo.xml")}, {}},
    {"220", "Highlighted expressions", {QStringLiteral("Data/HighlightedExpressions.ini")}, {}},
};

const QString kSettingsName = QStringLiteral("Quillon.ini");
const QString kStates = QStringLiteral("_cbStates.txt");

// Copies in blocks of 256 KiB into a temporary file of QSaveFile, which replaces To at commit; a
// failure before that leaves an existing To as it was. Error names the side that failed.
bool CopyFile(const QString& From, const QString& To, QString& Error) {
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly)) {
        Error = From;
        return false;
    }
    if (!QDir().mkpath(QFileInfo(To).path()) || QFileInfo(To).isDir()) {
        Error = To;
        return false;
    }
    QSaveFile out(To);
    if (!out.open(QIODevice::WriteOnly)) {
        Error = To;
        return false;
    }
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            Error = n < 0 ? From : To;
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
    }
    if (!out.commit()) {
        Error = To;
        return false;
    }
    return true;
}

// How a file reaches the other side. Export: a hard link into the staging folder (it is zipped and removed
// at once), else a plain copy. Import: the staged file renamed over the target (the staging folder goes
// afterwards anyway; rename replaces the target in one step), else a copy through a temporary file.
enum class TWay { Link, Move };

bool Transfer(const QString& From, const QString& To, TWay Way, QString& Error, bool FolderReady = false) {
    if (!FolderReady && !QDir().mkpath(QFileInfo(To).path())) {
        Error = To;
        return false;
    }
    const QByteArray from = QFile::encodeName(From), to = QFile::encodeName(To);
    // link() refuses an existing name, so an old staged file goes first. A linked file shares its
    // data with the original: editing the staged one in place would change the live settings as
    // well.
    if (Way == TWay::Link) {
        ::unlink(to.constData());
        if (::link(from.constData(), to.constData()) == 0) return true;
    } else if (::rename(from.constData(), to.constData()) == 0) {
        return true;
    }
    return CopyFile(From, To, Error);
}

// A folder's files and subfolders into To, merged; links are not followed (their targets lie elsewhere).
bool CopyFolder(const QString& From, const QString& To, TWay Way, QString& Error) {
    if (!QDir().mkpath(To)) {
        Error = To;
        return false;
    }
    // Folders known to exist, so that Transfer can skip its own mkpath for the files directly in
    // them.
    QSet<QString> made{To};
    QDirIterator it(From, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Tested before isDir and isFile, since both follow a link and report on its target.
        if (info.isSymLink()) continue;
        // path begins with From, so the rest is the relative part: From "/d/Clips" and path
        // "/d/Clips/a/b.txt" give To + "/a/b.txt".
        const QString target = To + path.mid(From.size());
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                Error = target;
                return false;
            }
            made.insert(target);
        } else if (info.isFile() && !Transfer(path, target, Way, Error, made.contains(QFileInfo(target).path()))) {
            return false;
        }
    }
    return true;
}

// One way of an item: From and To are the two roots.
bool CopyItem(int Index, const QString& FromRoot, const QString& ToRoot, const QString& FromSettings,
              const QString& ToSettings, TWay Way, QString& Error) {
    // The first failure ends the item; files transferred before it stay at the target, as nothing
    // is rolled back.
    const TItem& item = Item(Index);
    if (Index == 0 && QFileInfo(FromSettings).isFile() && !Transfer(FromSettings, ToSettings, Way, Error)) return false;
    for (QString f : item.Files) {
        QString from = FromRoot + u'/' + f;
        // The expression library's file is read in either spelling; it is always written as the program spells it.
        if (Index == 9 && !QFileInfo(from).isFile() && QFileInfo(FromRoot + QStringLiteral("/Data/Expressions.xml")).isFile())
            from = FromRoot + QStringLiteral("/Data/Expressions.xml");
        if (!QFileInfo(from).isFile()) continue;
        // isFile follows links, so a link to a file gets this far. Renaming it would put the link
        // itself in place of the target file.
        if (QFileInfo(from).isSymLink()) continue;
        if (!Transfer(from, ToRoot + u'/' + f, Way, Error)) return false;
    }
    for (const QString& d : item.Folders) {
        const QString from = FromRoot + u'/' + d;
        if (!QFileInfo(from).isDir() || QFileInfo(from).isSymLink()) continue;
        if (!CopyFolder(from, ToRoot + u'/' + d, Way, Error)) return false;
    }
    return true;
}

}  // namespace

// An index outside 0 to 11 yields item 0, so the reference is valid for any value.
const TItem& Item(int Index) { return kItemTable[Index < 0 || Index >= kItems ? 0 : Index]; }

QString StagingFolder(const QString& DataFolder) { return DataFolder + QStringLiteral("/temp/_QvTemp"); }

bool RemoveStaging(const QString& DataFolder) {
    QDir staging(StagingFolder(DataFolder));
    return !staging.exists() || staging.removeRecursively();
}

// Pack zips whatever lies in the staging folder, so leftovers of an earlier run must be gone
// before an export fills it. QSaveFile makes no folders, so WriteStates depends on this call too.
bool ResetStaging(const QString& DataFolder, QString& Error) {
    const QString staging = StagingFolder(DataFolder);
    if (!RemoveStaging(DataFolder) || !QDir().mkpath(staging + QStringLiteral("/Data"))) {
        Error = staging;
        return false;
    }
    // Owner-only: it may hold passwords and keys while an archive is made or read.
    QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString ProposedName(const QDateTime& When) {
    return QStringLiteral("qv_") + When.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss.")) +
           QString::number(When.time().msec()) + QStringLiteral(".zip");
}

QString WithZipExtension(const QString& Name) {
    return Name.contains(QStringLiteral(".zip")) ? Name : Name + QStringLiteral(".zip");
}

bool ExportItem(int Index, const QString& DataFolder, const QString& SettingsFile, QString& Error) {
    const QString staging = StagingFolder(DataFolder);
    return CopyItem(Index, DataFolder, staging, SettingsFile, staging + u'/' + kSettingsName, TWay::Link, Error);
}

// Import moves: an item's staged files are normally gone after the call, and a second call for it
// skips them as missing sources.
bool ImportItem(int Index, const QString& DataFolder, const QString& SettingsFile, QString& Error) {
    const QString staging = StagingFolder(DataFolder);
    return CopyItem(Index, staging, DataFolder, staging + u'/' + kSettingsName, SettingsFile, TWay::Move, Error);
}

bool WriteStates(const QString& DataFolder, const QList<bool>& Checked, QString& Error) {
    QByteArray text;
    // Items beyond the end of Checked are written as "0", so the file has twelve lines for a list
    // of any length.
    for (int i = 0; i < kItems; ++i) text += (i < Checked.size() && Checked[i] ? "-1" : "0") + QByteArray("\r\n");
    const QString path = StagingFolder(DataFolder) + u'/' + kStates;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        Error = path;
        return false;
    }
    return true;
}

bool ReadStates(const QString& DataFolder, QList<bool>& Checked, QString& Error) {
    const QString path = StagingFolder(DataFolder) + u'/' + kStates;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = path;
        return false;
    }
    const QList<QByteArray> lines = f.read(64 * 1024).split('\n');
    QList<bool> out;
    for (const QByteArray& l : lines) {
        const QByteArray v = l.trimmed();
        if (out.size() == kItems) break;
        // The piece after the last line break is no line of its own. Eleven lines ending in CR LF
        // split into twelve pieces, the last one empty, and must still count as eleven; an empty
        // line before that counts as an unchecked item.
        if (v.isEmpty() && &l == &lines.last()) break;
        // "-1" or another true text checks the item.
        out << (v == "-1" || v == "1" || v.compare("true", Qt::CaseInsensitive) == 0);
    }
    if (out.size() < kItems) {
        Error = path;
        return false;
    }
    // Set at the end, so a failed call leaves the caller's list as it was.
    Checked = out;
    return true;
}

bool Pack(const QString& DataFolder, const QString& Archive, bool Private, QString& Error) {
    TQvSevenzip zip;
    if (Private) zip.ArchivePermissions = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return zip.Compress(StagingFolder(DataFolder), Archive, TQvSevenzip::TArchiveFormat::Zip, Error);
}

bool Unpack(const QString& DataFolder, const QString& Archive, QString& Error) {
    if (!ResetStaging(DataFolder, Error)) return false;
    TQvSevenzip zip;
    if (zip.Extract(Archive, StagingFolder(DataFolder), Error)) return true;
    // Nothing of a refused or broken archive stays.
    RemoveStaging(DataFolder);
    return false;
}

// ImportItem moves this file out of the staging folder with item 0, so EventScripts and
// DisableEventScripts have to work on it between Unpack and that call.
QString StagedItemsFile(const QString& DataFolder) { return StagingFolder(DataFolder) + QStringLiteral("/Data/Tools/Items.ini"); }

// Collects from two places, the slots 1 to 8 of [ScriptActions] with paths parted by "|" and then
// the tool rows. A path found twice is listed once, at its first place; a missing file gives an
// empty list.
QStringList EventScripts(const QString& ItemsIni) {
    QStringList out;
    if (!QFileInfo(ItemsIni).isFile()) return out;
    auto ini = Tools::OpenItemsFile(ItemsIni);
    for (int slot = 1; slot <= 8; ++slot)
        for (const QString& p : ini->ReadString(QStringLiteral("ScriptActions"), QString::number(slot), QString()).split(u'|'))
            if (!p.trimmed().isEmpty() && !out.contains(p.trimmed())) out << p.trimmed();
    for (const QString& id : Tools::MenuItems(*ini)) {
        const TToolItem t = Tools::ReadToolItem(*ini, id);
        if (t.FRunScriptAction != 0 && !t.FPath.isEmpty() && !out.contains(t.FPath)) out << t.FPath;
    }
    return out;
}

// A missing file holds no scripts and counts as success. The changes are made in memory and go to
// the file with UpdateFile.
bool DisableEventScripts(const QString& ItemsIni, QString& Error) {
    if (!QFileInfo(ItemsIni).isFile()) return true;
    auto ini = Tools::OpenItemsFile(ItemsIni);
    TElWideStringList sections;
    ini->ReadSections(sections);
    for (std::int64_t i = 0; i < sections.GetCount(); ++i)
        if (ini->ValueExists(sections.Get(i), QStringLiteral("RunScriptAction")))
            ini->WriteInteger(sections.Get(i), QStringLiteral("RunScriptAction"), 0);
    // Both places have to be cleared: with the rows alone reset, the section would still list the
    // paths that EventScripts reads first.
    ini->EraseSection(QStringLiteral("ScriptActions"));
    Tools::TToolList rows;
    rows.Load(*ini);  // rebuilds [ScriptActions] from the rows, now all without a slot
    try {
        ini->UpdateFile();
    } catch (const Exception&) {
        Error = ItemsIni;
        return false;
    }
    return true;
}

}  // namespace SettingsArchive
