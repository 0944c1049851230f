// Time-stamped backup copies of saved documents (the editor control's save makes them): their names, the folder they go to, and the rotation that
// keeps at most a few per document and folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace QvMemoBackup {

constexpr int MaxBackupFiles = 3;

// Base name + "_(qv-quillon_" + "yyyy-mm-dd hh.mm.ss.z" (milliseconds without leading zeros) + ")" + extension,
// with ".bak" appended when BackupExt.
QString BackupName(const QString& FileName, const QDateTime& When, bool BackupExt);

// The backups of FileName in Folder, oldest first by the time in their names (names that do not carry a
// valid time are not backups of ours and are left out). The name is compared as it is: characters that are
// wildcards elsewhere ("[", "*", "?") match only themselves.
QStringList ExistingBackups(const QString& Folder, const QString& FileName, bool BackupExt);

// Deletes the oldest backups so that Keep remain; never one of the Keep newest.
void PruneBackups(const QString& Folder, const QString& FileName, bool BackupExt, int Keep = MaxBackupFiles - 1);

// The folder backups of FilePath go to: its own folder when BackupFolder is empty, BackupFolder when it
// exists, else the folder of that name below the file's folder (created). An absolute folder that does not
// exist goes to OnBackupError when set (the result is then empty: no backup), else its last name is used.
QString BackupFolderFor(const QString& FilePath, const QString& BackupFolder,
                        const std::function<void(const QString&)>& OnBackupError);

// Keeps a backup of the existing file before it is saved: prunes to MaxFiles - 1 (at least the newest one
// stays), then links or copies the old file to its backup name. The original is never moved or truncated, so a
// failed save leaves it where it was. Returns the backup's path, empty when none was made.
QString MakeBackup(const QString& FilePath, bool BackupExt, const QString& BackupFolder,
                   const std::function<void(const QString&)>& OnBackupError,
                   const QDateTime& When = QDateTime::currentDateTime(), int MaxFiles = MaxBackupFiles);

}  // namespace QvMemoBackup
