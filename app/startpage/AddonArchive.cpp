/*
 * Reads an archive's whole entry list before unpacking, then exchanges folders by renaming.
 * InstallExtension takes the general rules from RefusedEntry, lists the archive again for the
 * own-folder rule, extracts into a staging folder and swaps. The early exits after extraction
 * remove the staging folder, and a failed last rename first puts the previous folder back.
 */
#include "AddonArchive.h"

#include "app/sites/QvSevenzip.h"

#include <QDir>
#include <QFileInfo>

namespace AddonArchive {

// The name becomes a path component, so separators and control characters are refused. Refusing a
// leading dot also keeps names apart from the hidden ".Name.part~" and ".Name.old~" folders of
// InstallExtension.
bool IsPlainFolderName(const QString& Name) {
    if (Name.isEmpty() || Name == u"." || Name == u".." || Name.startsWith(u'.')) return false;
    for (QChar c : Name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == QChar::ReplacementCharacter) return false;
    return true;
}

// The first entry with a reason ends the search; an archive that cannot be listed returns the
// listing's error as its reason.
QString RefusedEntry(const QString& Archive) {
    TQvSevenzip zip;
    QList<TQvSevenzip::TEntry> entries;
    QString error;
    if (!zip.List(Archive, entries, error)) return error;
    if (entries.isEmpty()) return Archive + QStringLiteral(": empty archive");
    for (const TQvSevenzip::TEntry& e : entries) {
        QString why = TQvSevenzip::UnsafeEntry(e);
        // A name that is not valid UTF-8 reads with replacement characters: it would not land as stored.
        if (why.isEmpty() && e.Name.contains(QChar::ReplacementCharacter)) why = QStringLiteral("name not valid UTF-8");
        if (!why.isEmpty()) return QStringLiteral("%1: %2 (%3)").arg(Archive, e.Name, why);
    }
    return QString();
}

bool InstallExtension(const QString& Archive, const QString& ExtensionsFolder, const QString& Name, QString& Error,
                      const std::function<bool(const QString&)>& OnFile) {
    if (!IsPlainFolderName(Name)) {
        Error = QStringLiteral("%1: not a plain folder name").arg(Name);
        return false;
    }
    Error = RefusedEntry(Archive);
    if (!Error.isEmpty()) return false;
    {
        // Every entry belongs to the extension's own folder: an archive never writes into another extension.
        TQvSevenzip zip;
        QList<TQvSevenzip::TEntry> entries;
        if (!zip.List(Archive, entries, Error)) return false;
        for (const TQvSevenzip::TEntry& e : entries) {
            // cleanPath turns "Foo/" into "Foo" and "Foo/./a" into "Foo/a", so both pass for Name
            // "Foo". The slash in the prefix test keeps "Foobar/a" out.
            const QString n = QDir::cleanPath(e.Name);
            if (n != Name && !n.startsWith(Name + u'/')) {
                Error = QStringLiteral("%1: %2 (outside the folder %3)").arg(Archive, e.Name, Name);
                return false;
            }
        }
    }
    const QString root = QDir::cleanPath(QFileInfo(ExtensionsFolder).absoluteFilePath());
    if (!QDir().mkpath(root)) {
        Error = QStringLiteral("%1: cannot create the folder").arg(root);
        return false;
    }
    const QString target = root + u'/' + Name;
    const QString staging = root + QStringLiteral("/.") + Name + QStringLiteral(".part~");
    const QString old = root + QStringLiteral("/.") + Name + QStringLiteral(".old~");
    // An interrupted run may have left something under the staging name; a folder goes with the
    // first call, a plain file with the second.
    QDir(staging).removeRecursively();
    QFile::remove(staging);
    TQvSevenzip zip;
    zip.OnProgress = OnFile;
    if (!zip.Extract(Archive, staging, Error)) {
        QDir(staging).removeRecursively();
        return false;
    }
    // The swap: the installed folder steps aside, the new one takes its name, the old one goes.
    QDir(old).removeRecursively();
    const QString unpacked = staging + u'/' + Name;
    // If unpacking left no folder Name, an empty one is made so that the swap has something to
    // rename.
    if (!QFileInfo(unpacked).isDir() && !QDir().mkpath(unpacked)) {
        Error = QStringLiteral("%1: cannot create the folder").arg(unpacked);
        QDir(staging).removeRecursively();
        return false;
    }
    const bool hadOld = QFileInfo::exists(target);
    if (hadOld && QFileInfo(target).isSymLink()) {
        Error = QStringLiteral("%1: is a link").arg(target);
        QDir(staging).removeRecursively();
        return false;
    }
    // The rename needs the name old to be free, which is why a leftover of it was removed before.
    if (hadOld && !QDir().rename(target, old)) {
        Error = QStringLiteral("%1: cannot be replaced").arg(target);
        QDir(staging).removeRecursively();
        return false;
    }
    if (!QDir().rename(unpacked, target)) {
        // The new folder could not take the name, so the previous one gets it back before the
        // error is reported.
        if (hadOld) QDir().rename(old, target);
        Error = QStringLiteral("%1: cannot be created").arg(target);
        QDir(staging).removeRecursively();
        return false;
    }
    QDir(staging).removeRecursively();
    // The previous folder is deleted last, when the new one already stands under the target name.
    if (hadOld) QDir(old).removeRecursively();
    return true;
}

}  // namespace AddonArchive
