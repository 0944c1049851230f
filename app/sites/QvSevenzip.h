// The archive binding over libarchive: listing, packing and unpacking archives. TQvSevenzip is the strict ZIP
// part the settings export and import and the extensions use; T7zInArchive and T7zOutArchive below serve the
// file manager's Zip and Unzip commands (zip and 7z).
//
// TQvSevenzip treats the archive as outside input: entry names with "\" count as "/"; an absolute name, a ".."
// step, a link, a device or fifo, or any entry whose path would leave the target folder makes the whole archive
// refused before anything is written, with the archive and the entry named in the error.
#pragma once

#include "platform/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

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

// ---- The file manager's archive commands: readers and writers of zip and 7z archives.
//
// libarchive does the work in place of the archive library the commands were first written for. It writes zip
// with store and Deflate (a password gives the traditional zip encryption, which is weak) and 7z with copy, LZMA,
// PPMd, BZip2 and Deflate, without encryption; it cannot write Deflate64 or BZip2 into zip, and cannot open
// encrypted 7z archives. Every failure raises EArchiveError with the library's text.
QV_DECLARE_EXCEPTION(EArchiveError, Exception)

enum class T7zFormat { Zip, SevenZip };

// 0: a password was supplied; anything else: none (Cancel).
using T7zPasswordCallback = std::function<int(QString& Password)>;
// Total true: Value is the amount of the whole operation; false: the amount done so far. Non-zero stops it.
using T7zProgressCallback = std::function<int(bool Total, qint64 Value)>;

class T7zInArchive {
public:
    explicit T7zInArchive(T7zFormat Format);
    ~T7zInArchive();
    T7zFormat ClassID() const { return FFormat; }

    // Reads the archive's item list; raises for a file that is not an archive of this format.
    void OpenArchiveFile(const QString& FileName);
    void CloseArchive();
    int GetItemCount() const { return int(FItems.size()); }
    QString GetItemPath(int Index) const;  // "/"-separated, as stored ("\" read as "/")
    QString GetItemName(int Index) const;
    qint64 GetItemSize(int Index) const;
    bool GetItemIsFolder(int Index) const;

    // Unpacks every file below Folder (made as needed, with the folders above each file; a folder entry makes
    // its folder, so that empty folders come back). An existing file of an entry's name is replaced only once the entry is whole. Entries that
    // would land outside Folder (absolute, "..", a link pointing outside, a link on the way), links to files
    // elsewhere, devices, and entries that fail (a wrong password included) are not written; all of them are
    // named in Skipped / Failed and in the EArchiveError raised once the rest is unpacked.
    void ExtractToFolder(const QString& Folder);
    QStringList Skipped, Failed;

    // The password is asked at most once per open archive (the answer is kept until CloseArchive).
    void SetPasswordHandler(T7zPasswordCallback Callback) { FPasswordCallback = std::move(Callback); }
    bool SetPasswordText(const QString& Password);
    void SetProgressHandler(T7zProgressCallback Callback) { FProgressCallback = std::move(Callback); }

private:
    struct TItem {
        QString Path;
        qint64 Size = 0;
        bool Folder = false;
    };
    friend struct TInArchivePass;
    const char* NextPassword();
    T7zFormat FFormat;
    QString FFileName;
    QList<TItem> FItems;
    bool FOpen = false, FPasswordIsDefined = false, FAsked = false;
    QString FPassword;
    QByteArray FPasswordBytes;
    T7zPasswordCallback FPasswordCallback;
    T7zProgressCallback FProgressCallback;
};

class T7zOutArchive {
public:
    explicit T7zOutArchive(T7zFormat Format);
    T7zFormat ClassID() const { return FFormat; }

    // One existing regular file under Path ("/"-separated); anything else adds nothing.
    void AddFileItem(const QString& FileName, const QString& Path);
    // The files below Folder matching one of the masks (split at ";" and blanks, double quotes group; "*.*" and
    // "*" match every name), named by their path relative to Folder behind Prefix and "/". With Recurse the
    // subfolders come first, depth first; folders whose names begin with "." are left out with everything below
    // them, files beginning with "." are packed. With Recurse an empty folder gets a folder entry of its own in a
    // 7z archive (so that it comes back when unpacked); links are not followed.
    void AddFolderFiles(const QString& Folder, const QString& Prefix, const QString& Wildcards, bool Recurse);
    // Written to a temporary file beside FileName and renamed over it at the end: a failed or stopped write
    // leaves no half archive and an existing archive of that name as it was.
    void WriteToFile(const QString& FileName);
    void SetProgressHandler(T7zProgressCallback Callback) { FProgressCallback = std::move(Callback); }
    void ClearItems() { FItems.clear(); }
    // Empty: no encryption. 7z archives cannot be encrypted here: a password raises.
    void SetPasswordText(const QString& Password);
    // "X" the level (0-9, 0 stores), "M" the zip method, "0" the 7z method (names as the Set... helpers give).
    // A method this library cannot write raises.
    void SetArchiveProperty(const QString& Name, const QVariant& Value);
    QStringList ItemPaths() const;

private:
    struct TItem {
        QString FileName, Path;
        qint64 Size = 0;
        bool Folder = false;
    };
    T7zFormat FFormat;
    QList<TItem> FItems;
    QString FPassword, FMethod;
    int FLevel = 5;
    T7zProgressCallback FProgressCallback;
};

// Zip methods 0 "COPY", 1 "DEFLATE", 2 "DEFLATE64", 3 "BZIP2"; 7z methods 0 "COPY", 1 "LZMA", 2 "BZIP2",
// 3 "PPMD", 4 "DEFLATE", 5 "DEFLATE64".
void SetArchiveLevel(T7zOutArchive& Writer, int Level);
void SetZipMethod(T7zOutArchive& Writer, int Index);
void Set7zMethod(T7zOutArchive& Writer, int Index);
bool ZipMethodWritable(int Index);
bool SevenZipMethodWritable(int Index);
std::unique_ptr<T7zInArchive> MakeInArchive(T7zFormat Format);
std::unique_ptr<T7zOutArchive> MakeOutArchive(T7zFormat Format);
