// The rows of the remote lists (the remote files panel and the file manager's remote pane): how a listed entry
// is typed, sized, dated and ordered, the favourites file the two lists share, and the folder change that
// refills every panel of the shared connection. No widgets: the panels draw the rows they are given.
#pragma once
#include "platform/remote/RemoteRequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TRemoteConnection;

// Image numbers of the toolbar image list.
constexpr int kRemoteImageFolder = 84, kRemoteImageFolderLink = 85, kRemoteImageFileLink = 109, kRemoteImageFile = 121;

// One row: the caption and its four sub-items (size, type, date, permissions).
struct TRemoteRow {
    QString Name, Size, Type, Date, Permissions;
    int Image = kRemoteImageFile;
    bool operator==(const TRemoteRow&) const = default;
};

// Size text of a byte count by the unit setting (0 byte, 1 kB, 2 MB; others as 0), with the locale's
// thousands separator.
QString GetFTPFileSize(qint64 Bytes, int Unit);
// The fixed type text of a lower-cased extension (dot included).
QString FtpTypeText(const QString& LowerExt);
// "-rwxr-x---" from SFTP permission bits; the first character is always "-".
QString SFTPPermissionString(quint32 Mode);
// A date as the lists show it: short date and long time, the time left out at midnight.
QString RemoteDateText(const QDateTime& Time);
// The byte value of a size text ("1 234 kB"); 0 when it is none.
qint64 RemoteSizeValue(const QString& Text);

// Rows of an FTP listing: "..", the folders sorted case-insensitively, then the files in listing order.
// FileDate (may be empty) gives a file's modification time (MDTM) when the dates are wanted.
QList<TRemoteRow> FtpListingRows(const QList<TRemoteEntry>& Entries, int SizeUnit,
                                 const std::function<QDateTime(const QString&)>& FileDate = {});
// The row of one SFTP entry ("..": the empty row; links are never link rows).
TRemoteRow SftpRow(const TRemoteEntry& Entry, int SizeUnit);

// The panels' ordering: rows with an empty size (".." first, then by name, always ascending) before the others,
// which are ordered by Column (1 by byte value), inverted when not Ascending. Returns <0, 0, >0.
int RemoteRowCompare(const TRemoteRow& A, const TRemoteRow& B, int Column, bool Ascending);
void SortRemoteRows(QList<TRemoteRow>& Rows, int Column, bool Ascending);

// The remote path of Name in Folder: one "/" between them, none doubled ("/" + Name in the root).
QString JoinRemotePath(const QString& Folder, const QString& Name);

// A remote favourite.
struct TRemoteFavorite {
    QString Name, Folder;
};
// The favourites file of a profile: <data folder>/Data/Remote/<profile>.txt, "name|folder" lines.
QString RemoteFavoritesFile(const QString& DataFolder, const QString& Profile);
class TRemoteFavorites {
public:
    // Reads the file (encoding by its mark; none: the system's 8-bit code page); missing: empty.
    void Load(const QString& File);
    // Writes through a temporary file: the encoding it was read in, UTF-8 with a mark for a new file or when a
    // name no longer fits the 8-bit code page.
    bool Save(const QString& File) const;
    QList<TRemoteFavorite> Items;
    enum class TEncoding { None, Ansi, Utf8Bom, Utf16LE, Utf16BE } Encoding = TEncoding::None;
};
