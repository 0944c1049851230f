// The favourite files of the recent-files window, Data/FavoriteFiles.txt: one path (local, or a remote
// "site|/path" entry) per line. Read by its byte-order mark (UTF-8 or UTF-16; without one UTF-8, the encoding of
// Linux paths); a file whose first line holds "=" has "path=value" lines, of which only the paths are kept.
// Written as UTF-16 LE with its mark and CR LF after every line, through a temporary file in the same folder
// renamed over the old one, so a failed write keeps the old list.
#pragma once

#include <QString>
#include <QStringList>

namespace FavoriteFiles {

QString FileName(const QString& DataFolder);
// The paths in file order; a missing file gives none.
QStringList Read(const QString& FileName);
// The order of the list: the text after the last "/" (when there is one), else after the last "\" or ":",
// lower-cased and compared code unit by code unit: -1, 0 or 1.
int CompareNames(const QString& A, const QString& B);
// Entries in display order (stable for equal names).
QStringList Sorted(QStringList Entries);
// Where Add puts a new path: before the first entry that compares greater code unit by code unit (letter case
// significant), else at the end.
int InsertPosition(const QStringList& Entries, const QString& Path);
// False with the reason in Error when the file could not be written; the old file is then unchanged.
bool Write(const QString& FileName, const QStringList& Entries, QString* Error = nullptr);

}  // namespace FavoriteFiles
