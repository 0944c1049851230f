// The per-profile time-stamp records of file pairs (a local and a remote file) as they were right after a
// transfer last brought them into agreement, and the newer-side test built on them. The records live in
// <data folder>/Data/RemoteSync/<profile>.xml; a store is loaded when made and written back whole when it goes.
// Not thread-safe: each run makes its own store on its own thread. No widgets.
#pragma once
#include "platform/DateTime.h"

#include <QList>
#include <QLocale>
#include <QString>

struct TFileSyncInfo {
    TDateTime LocalDateTime = 0;
    TDateTime RemoteDateTime = 0;  // 0: no stamp
    QString LocalFile;
    int LocalRemoteID = 0;  // not stored: 0 after loading
    QString RemoteFile;
};

// The date-time text of the record file: the regional short date, " " and the long time; the date alone at
// midnight. Reading also takes a regional number of days since 1899-12-30; anything else gives 0.
QString SyncDateTimeText(TDateTime Value, const QLocale& Locale = QLocale::system());
TDateTime SyncDateTimeValue(const QString& Text, const QLocale& Locale = QLocale::system());

class TSyncFile {
public:
    // Loads <DataFolder>/Data/RemoteSync/<Profile>.xml when it exists. A file that is not well-formed XML is set
    // aside as "<profile>.xml.bad" and the store starts empty; LoadError() then says so.
    TSyncFile(const QString& DataFolder, const QString& Profile);
    // Saves (through a temporary file and a rename).
    ~TSyncFile();
    TSyncFile(const TSyncFile&) = delete;
    TSyncFile& operator=(const TSyncFile&) = delete;

    void AddFile(const QString& LocalFile, const QString& RemoteFile, TDateTime LocalDT, TDateTime RemoteDT, int Id = 0);
    bool GetSavedTimeStamps(const QString& LocalPath, const QString& RemotePath, TDateTime& LocalDT, TDateTime& RemoteDT) const;
    bool ModifyFile(const QString& LocalFile, const QString& RemoteFile, TDateTime LocalDT, TDateTime RemoteDT, int Id = 0);
    void SetSavedTimeStamps(const QString& LocalPath, const QString& RemotePath, TDateTime LocalDT, TDateTime RemoteDT, int Id = 0);
    bool Save();

    const QList<TFileSyncInfo>& Entries() const { return FFiles; }
    QString FileName() const { return FFileName; }
    QString LoadError() const { return FLoadError; }
    // The name's file would leave the records folder (a "/", "..", NUL): the store works in memory only.
    bool InMemoryOnly() const { return FFileName.isEmpty(); }

private:
    TFileSyncInfo* Find(const QString& LocalPath, const QString& RemotePath);
    QString FProfile, FFileName, FLoadError;
    QList<TFileSyncInfo> FFiles;
};

// Days of tolerance between two stamps (6.912 s).
constexpr double kSyncTolerance = 8e-5;
// 1: the local copy is newer, -1: the remote one, 0: equal. A pair without a record is recorded as it is now.
// LocalStamp: the local file's last-write time (0: the file is missing, the answer is 0).
int CompareSyncTimeStamps(TSyncFile& Store, const QString& LocalPath, const QString& RemoteKey, TDateTime LocalStamp,
                          TDateTime RemoteStamp);
// After a transfer: the pair's present stamps become its record (LocalStamp 0, no local file: nothing).
void UpdateSyncTimeStamps(TSyncFile& Store, const QString& LocalPath, const QString& RemoteKey, TDateTime LocalStamp,
                          TDateTime RemoteStamp);
// The local file's last-write time as a stamp; 0 when it does not exist.
TDateTime LocalFileStamp(const QString& Path);
