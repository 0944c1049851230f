// The archive binding over libarchive: listing, packing and unpacking archives. Built so far: the ZIP part
// (Deflate), which the settings export and import use; the file manager's archive commands add their formats
// (7z, tar, ...) to TArchiveFormat and their operations beside these.
//
// Unpacking treats the archive as outside input: entry names with "\" count as "/"; an absolute name, a ".."
// step, a link, a device or fifo, or any entry whose path would leave the target folder makes the whole archive
// refused before anything is written, with the archive and the entry named in the error.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TQvSevenzip {
public:
    enum class TArchiveFormat { Zip };
    enum class TEntryKind { File, Folder, Link, Special };
    struct TEntry {
        QString Name;  // as stored, "\" turned into "/"
        TEntryKind Kind = TEntryKind::File;
        qint64 Size = 0;
    };

    // QFileDevice::Permissions of the archive made by Compress, set before anything is written (0: the
    // process's default); the settings export makes archives holding secrets owner-only.
    int ArchivePermissions = 0;
    // Called for every file packed or unpacked (relative name); false stops the operation.
    std::function<bool(const QString& Name)> OnProgress;

    // Every entry of the archive; false with Error for an archive libarchive cannot read.
    bool List(const QString& Archive, QList<TEntry>& Entries, QString& Error) const;
    // The unsafe entry's reason, or empty: absolute, "..", link, device, outside Target.
    static QString UnsafeEntry(const TEntry& Entry);
    // Unpacks the whole archive below Target (made when missing); files of the same name are replaced.
    bool Extract(const QString& Archive, const QString& Target, QString& Error) const;
    // Packs the contents of Folder (names relative to it, "/" separated, folders included) into Archive,
    // replacing it only when the whole archive was written.
    bool Compress(const QString& Folder, const QString& Archive, TArchiveFormat Format, QString& Error) const;
};
