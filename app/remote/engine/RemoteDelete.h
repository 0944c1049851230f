// Deleting remote entries of the shared connection on a worker thread while the window waits: files, folder
// trees bottom-up, links as links (never through them). Every failure is kept with the server's message and
// handed to the end handler; Abort stops after the current file. No widgets.
#pragma once
#include "platform/ThreadPost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TRemoteConnection;

// One selected row: its name in the listed folder, and whether the row is a folder or a link to one.
struct TDeleteEntry {
    QString Name;
    bool Folder = false;
    bool Link = false;
};

// Whether the file at Index of its list is reported, with Stop files to delete in all.
bool DeleteReportDue(int Index, int Stop);

class TRemoteDeleteThread {
public:
    // Progress on the window's thread: the file, 0, the files in all, the files deleted.
    using TProgress = std::function<void(const QString& File, int Start, int Stop, int Position)>;
    using TDone = std::function<void(const QStringList& Errors)>;

    TRemoteDeleteThread(TRemoteConnection& C, std::atomic<bool>& Abort);
    ~TRemoteDeleteThread();
    TRemoteDeleteThread(const TRemoteDeleteThread&) = delete;
    TRemoteDeleteThread& operator=(const TRemoteDeleteThread&) = delete;

    // Deletes Entries of the remote Folder; ".." and "." never take part.
    void Start(const QList<TDeleteEntry>& Entries, const QString& Folder, TProgress Progress, TDone Done);
    bool Running() const { return FRunning.load(); }

private:
    void Run(QList<TDeleteEntry> Entries, QString Folder);
    int CountFtp(const QString& Path);
    int CountSftp(const QString& Path);
    void DeleteFtpTree(const QString& Path);
    void DeleteSftpTree(const QString& Path);
    void DeleteFile(const QString& Path, int Index);
    void Report(const QString& File, int Index);
    bool Aborted() const { return FAbort.load(); }

    TRemoteConnection& C;
    std::atomic<bool>& FAbort;
    std::atomic<bool> FRunning{false};
    std::unique_ptr<std::thread> FThread;
    TThreadPost FPost;
    TProgress FProgress;
    TDone FDone;
    // Worker state.
    bool FSftp = false;
    int FStop = 0, FPos = 0;
    QStringList FErrors;
};
