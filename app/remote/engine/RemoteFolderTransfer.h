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
class TSyncFile;

// What a folder transfer reads of the program's panes and tells them, on the window's thread: the file manager
// gives its remote list's selection and folder, its left folder and selected paths, and takes back each uploaded
// path (its left list then loses its selection).
class IFileTransferPanes {
public:
    virtual ~IFileTransferPanes() = default;
    // One line per selected remote row: its name, "=", then "1" for a folder or folder link, "0" for anything else.
    virtual QStringList SelectedRemoteLines() const = 0;
    virtual QString RemoteFolder() const = 0;
    virtual QString LocalFolder() const = 0;
    virtual QStringList SelectedLocalPaths() const = 0;
    virtual void SetPathAsUploaded(const QString& Path) = 0;
};

// Whether the file at Index of a run of Count files is reported: every file of short runs, fewer as runs grow
// (every 10th; with 10-29 files every other; with 30-49 every third; the first three of long runs; the last).
bool ShouldReportProgress(int Index, int Count);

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
    // The local sources of an upload whose files arrived (read once the run has ended).
    QStringList ArrivedSources() const { return FRunning.load() ? QStringList() : FArrivedSources; }
    // Keeps the profile's time-stamp records for the run (set before a start): "Newer" then decides by them, and
    // every transferred pair is recorded. Without it "Newer" compares the two times alone.
    void SetRecords(const QString& DataFolder, const QString& Profile);
    // Run on the window's thread after each transferred file with its local path (an open document takes the
    // file's new time stamp), and after each selected path of an upload has been handled.
    std::function<void(const QString& LocalPath)> OnFileDone;
    std::function<void(const QString& LocalPath)> OnPathUploaded;
    // Run on the window's thread a few times a second while a file moves: its path, the bytes done of its size
    // (-1 unknown) and the rate.
    std::function<void(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond)> OnBytes;
    // Tests: called before each download attempt (1, 2, ...; SFTP makes one) on the worker; false makes it fail
    // untried.
    std::function<bool(int Attempt)> OnAttempt;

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
    const TRemoteEntry* Existing(const QList<TRemoteEntry>& Listing, const QString& Name) const;
    void Pause(int Ms);
    // The standing answer's decision for one existing target; false: skip it (Stop set on cancel).
    bool MayReplace(const QString& Name, const std::function<bool()>& SourceNewer);
    // The remote file's time as the records keep it (FTP: the server's MDTM, else the listed time).
    QDateTime RemoteTime(const TJob& J);
    // Whether Local goes in text mode (a VMS server, a file that is not of a known binary type): its size changes.
    bool TextMode(const QString& Local) const;
    // The FTP name of Remote with the transfer type set for Local (VMS servers: their path form, text mode).
    QString FtpName(const QString& Remote, const QString& Local);
    void Record(const QString& Local, const QString& Remote, const QDateTime& RemoteTime);
    void Post(const std::function<void(const QString&)>& F, const QString& Path);
    TOverwriteType AskWindow(const QString& Name);
    void Download(const TJob& J, bool Move, int Index);
    void Upload(const TJob& J, int Index);
    void Report(const QString& File, int Index = -1);
    // The client's progress of the file under way (worker): handed on now and then; Abort stops the transfer.
    void Bytes(qint64 Done, qint64 Total);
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
    bool FSftp = false, FVms = false;
    TOverwriteType FStanding = owNone;
    int FCount = 0, FPos = 0;
    QStringList FArrived, FErrors, FArrivedSources;
    QString FDataFolder, FProfile;
    TByteRate FBytes;
    std::unique_ptr<TSyncFile> FRecords;  // made and freed (saved) on the worker
};
