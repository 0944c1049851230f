// Downloads and uploads of a selection of the shared connection (files and whole folder trees) on a worker
// thread while the window waits. A download is written beside its target and renamed over it only when whole, a
// move deletes only the sources that arrived, names from a listing never leave their folder, and every failure
// is kept with the server's message for the end handler. The overwrite question is handed to the window's
// thread and the worker waits for its answer. No widgets.
#pragma once
#include "RemoteTransfer.h"
#include "platform/ThreadPost.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TRemoteConnection;

// One selected remote row: its name in the listed folder, and whether it is a folder (links to folders are not
// walked: they are taken as files).
struct TTransferEntry {
    QString Name;
    bool Folder = false;
};

// Whether Source is newer than Target by more than the tolerance of 8e-5 days (6.912 s); false when either
// time is unknown.
bool SourceIsNewer(const QDateTime& Source, const QDateTime& Target);

class TFolderTransferThread {
public:
    using TAsk = std::function<TOverwriteType(const QString& Name)>;  // runs on the window's thread
    using TProgress = std::function<void(const QString& File, int Stop, int Position)>;
    // The files that arrived (target paths) and the failures ("path: message").
    using TDone = std::function<void(const QStringList& Done, const QStringList& Errors)>;

    TFolderTransferThread(TRemoteConnection& C, std::atomic<bool>& Abort);
    ~TFolderTransferThread();
    TFolderTransferThread(const TFolderTransferThread&) = delete;
    TFolderTransferThread& operator=(const TFolderTransferThread&) = delete;

    // Entries of RemoteFolder into LocalFolder; Move deletes each remote file that arrived whole.
    void StartDownload(const QList<TTransferEntry>& Entries, const QString& RemoteFolder, const QString& LocalFolder,
                       bool Move, TAsk Ask, TProgress Progress, TDone Done);
    // Local files and folders (full paths) into RemoteFolder.
    void StartUpload(const QStringList& LocalPaths, const QString& RemoteFolder, TAsk Ask, TProgress Progress, TDone Done);
    bool Running() const { return FRunning.load(); }

private:
    struct TJob {
        QString Remote, Local;
        QDateTime RemoteTime;
        qint64 Size = -1;
    };
    void Launch(std::function<void()> Work, TAsk Ask, TProgress Progress, TDone Done);
    void Finish();
    // Walks: the jobs of one remote folder (local folders made on the way) and of one local folder.
    void CollectRemote(const QString& Remote, const QString& Local, QList<TJob>& Jobs);
    void CollectLocal(const QString& Local, const QString& Remote, bool Exists, QList<TJob>& Jobs);
    QList<TRemoteEntry> List(const QString& Remote);
    // The standing answer's decision for one existing target; false: skip it (Stop set on cancel).
    bool MayReplace(const QString& Name, const QDateTime& Source, const QDateTime& Target);
    TOverwriteType AskWindow(const QString& Name);
    void Download(const TJob& J, bool Move);
    void Upload(const TJob& J);
    void Report(const QString& File);
    bool Aborted() const { return FAbort.load() || FStop.load(); }

    TRemoteConnection& C;
    std::atomic<bool>& FAbort;
    std::atomic<bool> FRunning{false}, FStop{false};
    std::unique_ptr<std::thread> FThread;
    TThreadPost FPost;
    TAsk FAsk;
    TProgress FProgress;
    TDone FDone;
    // The question handed to the window: answered, or given up when the object goes.
    struct TQuestion {
        std::mutex Lock;
        std::condition_variable Wake;
        bool Answered = false, Closed = false;
        TOverwriteType Answer = owNone;
    };
    std::mutex FQuestionLock;
    std::shared_ptr<TQuestion> FQuestion;
    // Worker state.
    bool FSftp = false;
    TOverwriteType FStanding = owNone;
    int FCount = 0, FPos = 0;
    QStringList FArrived, FErrors;
};
