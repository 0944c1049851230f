// Folder synchronisation without widgets: the scan rules (exclude patterns, the selection, hidden and own
// files), the dialog's settings per profile, and the worker that scans a local and a remote folder, pauses with
// the planned actions until the user runs or aborts them, and then carries out the checked ones, recording the
// time stamps of every pair it copied. FTP/FTPS and SFTP; over the shared connection (file manager) or over a
// connection of its own made from a profile (sites). The worker reaches the user only through ISyncHost, whose
// calls run on the user-interface thread.
//
// Paths: local paths use "/" like remote ones; an action's side tells which side a path belongs to.
#pragma once
#include "app/remote/engine/RemoteTransfer.h"
#include "platform/DateTime.h"
#include "platform/ThreadPost.h"
#include "platform/remote/RemoteRequest.h"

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

// ---- rules

// The exclude patterns of a stored "Exclude" value: split at every "|" (a trailing "|" adds no empty pattern),
// followed by the fixed pattern "_qvsync".
QStringList SyncExcludeList(const QString& ExcludeValue);
// Whether a path is excluded. Patterns in order, trimmed: a blank one ends the test (not excluded); the path
// ending with the pattern excludes it; then, on the name after the last "/": "*text*" contains, "*text" ends
// with, "text*" begins with. Exact case.
bool SyncIsExcluded(const QString& Path, const QStringList& Patterns);
// The selection tests: an entry equals the path or begins it (files), or the path begins an entry (folders).
bool SyncIsFileInList(const QString& Path, const QStringList& List);
bool SyncIsFolderInList(const QString& Path, const QStringList& List);
// Files the program writes into a user's folder for itself (previews "_qvtemp...", partial transfers
// ".<name>.qvpart", a replaced file's old copy ".<name>.qvold"): never copied or deleted by a synchronisation.
bool SyncOwnFile(const QString& Name);
// Whether a listed or local name takes part: never ".", "..", names that would leave their folder, own files;
// without IncludeHidden no name of more than one character that begins with ".".
bool SyncTakesPart(const QString& Name, bool IncludeHidden);

// ---- settings of the dialog, per profile in the profile file

struct TSyncSettings {
    QStringList Exclude;  // stored as each entry followed by "|"
    int Directions = 2;   // 0 upload, 1 download, 2 both
    bool Selected = false, IncludeSub = true, Delete = true;
};
TSyncSettings LoadSyncSettings(const QString& ProfilesFile, const QString& Profile);
// Writes the keys into the profile's section, keeping every other key; false (nothing written) when the profile
// file does not list the profile.
bool SaveSyncSettings(const QString& ProfilesFile, const QString& Profile, const TSyncSettings& Settings);
// The "Exclude" value of the profile ("" when the file or the key is missing).
QString GetSyncExcludes(const QString& ProfilesFile, const QString& Profile);

// ---- planned actions

enum class TSyncKind { Copy, Delete };
enum class TSyncSide { Local, Remote };  // a copy's source side; a deletion's side

struct TSyncAction {
    TSyncKind Kind = TSyncKind::Copy;
    TSyncSide Side = TSyncSide::Local;
    QString Source, Dest;        // full paths; Dest empty for a deletion
    bool Folder = false;         // a deletion of a folder (never a link) with its content
    bool Checked = true;
};
// Path with every run of "/" made one "/" (the report's paths).
QString SyncSingleSlashes(QString Path);
// The rows the report shows: a path below its root (empty when it is the root itself), "//" made "/".
QString SyncRelativePath(const QString& Path, const QString& Root);

// Progress texts the worker asks the host to show (keys of [FTP]).
enum TSyncProgress { spChecking = 230, spCopying = 231, spDeleting = 232 };

// What a run ended with. Results: one "1" (done) or "0" per reported action, empty before the report.
struct TSyncOutcome {
    bool Aborted = false;
    bool Reported = false;
    QStringList Results;
    // Beside Results: why an action failed (the client's message; empty for a done one or none known).
    QStringList Reasons;
    QStringList ScanErrors;  // "folder: message" of every folder that could not be listed
    QString Error;           // an error that ended the run
    // The run's checked actions by how they ended (one stopped by an abort is none of them).
    int Copied = 0, Deleted = 0, Failed = 0;
};

// What the worker needs of the program; every call runs on the user-interface thread.
class ISyncHost {
public:
    virtual ~ISyncHost() = default;
    virtual void SyncProgress(int What, const QString& File) = 0;  // queued: the worker does not wait
    // The scan's result; the worker then waits for Run or Abort (an empty list ends the run at once).
    virtual void SyncReport(const QList<TSyncAction>& Actions, const QStringList& ScanErrors) = 0;
    // The reported actions with the user's check marks, in report order.
    virtual QList<TSyncAction> SyncActions() = 0;
    virtual void SyncFileDone(const QString& LocalPath) = 0;  // queued: an open document's time stamp
    // The bytes of the file under way (queued, a few times a second): done of Total (-1 unknown), the rate.
    virtual void SyncBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) {
        Q_UNUSED(File);
        Q_UNUSED(Done);
        Q_UNUSED(Total);
        Q_UNUSED(PerSecond);
    }
    // The checked action that begins (queued, before its SyncProgress): Number (from 1) of Count.
    virtual void SyncStep(int Number, int Count) {
        Q_UNUSED(Number);
        Q_UNUSED(Count);
    }
    // Questions of an own connection.
    virtual bool AskPassword(const QString& Title, const QString& Prompt, QString& Value) = 0;
    virtual bool AcceptHostKey(const TRemoteHostKey& Key, bool Changed, bool& Store) = 0;
    virtual bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                            QStringList& Answers) = 0;
    virtual QString TrustedFingerprint(const QString& Profile) = 0;
    virtual QString Text(const QString& Section, const QString& Key, const QString& Default) = 0;
};

struct TSyncOrder {
    QString LocalRoot, RemoteRoot, Profile, DataFolder;
    bool IncludeHidden = true;
    QStringList FileList;  // the selection (local paths); empty: no limit
    int Direction = 2;
    bool IncludeSub = true, DeleteExtra = true;
    int ResumeMax = 2;     // FTP download resume attempts
    bool Sftp = false;     // an own connection's kind is the profile's; this is only read for the shared one
};

// The worker. Lives on the user-interface thread; Done runs there after the run has ended. Destroying it stops
// the run: questions end unanswered, the transfer under way is broken off, the thread is joined.
class TSynchronizeThread {
public:
    using TDone = std::function<void(const TSyncOutcome&)>;
    // Shared: the shared connection (borrowed, file manager), or none for a connection of its own made from
    // Order.Profile (sites).
    TSynchronizeThread(ISyncHost& Host, std::atomic<bool>& Abort, TRemoteConnection* Shared, const TSyncOrder& Order);
    virtual ~TSynchronizeThread();
    TSynchronizeThread(const TSynchronizeThread&) = delete;
    TSynchronizeThread& operator=(const TSynchronizeThread&) = delete;

    void Start(TDone Done);
    // The pause after the report: Run carries out the checked actions, Stop (Abort) ends the run; Stop also
    // makes a scan or a run end after the entry or item under way.
    void Run();
    void Stop();
    bool Running() const { return FRunning.load(); }
    bool Waiting() const;

    // Tests: called before each transfer attempt (1, 2, ...); false fails that attempt without a transfer.
    std::function<bool(bool Upload, int Attempt)> OnAttempt;

protected:
    // The remote side, as each protocol does it. Errors raise.
    virtual bool Connected() = 0;
    virtual bool ConnectFromProfile() = 0;
    virtual void DropOwnConnection() = 0;
    // After an item failed: whether the connection still answers (a cut one may not know it yet).
    virtual bool LinkAlive() { return Connected(); }
    // The password the shared connection logged in with (typed, perhaps): a run that makes its own connection
    // after a cut of the shared one uses it instead of asking again.
    virtual QString SharedPassword() { return QString(); }
    virtual QList<TRemoteEntry> List(const QString& Folder) = 0;
    virtual TDateTime RemoteStamp(const QString& Path, const TRemoteEntry* Listed) = 0;
    virtual bool NamesIgnoreCase() const = 0;
    virtual bool SyncDownloadFile(const QString& Remote, const QString& Local) = 0;
    virtual bool SyncUploadFile(const QString& Local, const QString& Remote) = 0;
    virtual void DeleteRemoteFile(const QString& Path) = 0;
    virtual void MakeRemoteFolder(const QString& Path) = 0;
    virtual void RemoveRemoteFolderOnly(const QString& Path) = 0;
    virtual void EndRun() {}      // on the worker, however the run ended
    // The client's byte progress goes to Hook (none: taken away) while the actions run.
    virtual void SetProgressHook(const TRemoteProgressHook& Hook) = 0;
    virtual void BreakOff() = 0;  // from the user-interface thread: ends the call under way
    // Subclass destructors: ends the run (questions unanswered, the call under way broken off) and joins, while
    // the subclass's remote calls still exist.
    void StopAndJoin();
    void FileDone(const QString& LocalPath);  // the host's SyncFileDone, queued
    // A whole download's part file renamed over its target (then FileDone); false, the part removed, when it cannot be.
    bool TakePart(const QString& Part, const QString& Local);

    struct TShared {
        std::mutex M;
        std::condition_variable Cv;
        bool Terminate = false, Go = false, Waiting = false;
    };
    bool Attempt(bool Upload, int N);
    bool Stopped() const;
    bool Aborted() const { return FAbort.load() || Stopped(); }
    template <typename T> T HandOver(std::function<T()> Ask, T Fallback);
    QString Txt(const char* Section, const char* Key, const char* Default);
    // An own connection's request from the profile, with the password asked for when it is empty; false when
    // the profile is missing or the question was cancelled.
    bool ProfileRequest(TRemoteRequest& Request, QString& SshKey);
    // Host-key check of an own SSH connection against the key store and ~/.ssh/known_hosts, asking the user.
    bool CheckHostKey(const TRemoteHostKey& Key, const QString& Host, int Port);
    bool AnswerPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                       QStringList& Answers, const QString& Password);
    // The folders of Remote below the remote root that are missing are made (errors left to the transfer).
    void MakeRemoteParents(const QString& Remote);

    ISyncHost& FHost;
    std::atomic<bool>& FAbort;
    TRemoteConnection* FShared;
    TSyncOrder FOrder;
    QString FConnectError;
    // The message of the last failed attempt of a transfer (the worker), for the report's row.
    QString FLastError;

private:
    void Join();
    void Execute();
    void ScanUpload();
    void ScanUploadFolder(const QString& Local, const QString& Remote, bool RemoteExists);
    void ScanDownload();
    void ScanDownloadFolder(const QString& Remote, const QString& Local);
    // The deletions of "Delete extra": listed remote entries the local folder lacks, local entries the listing lacks.
    void PlanRemoteDeletions(const QString& Local, const QString& Remote, const QList<TRemoteEntry>& Listing);
    void PlanLocalDeletions(const QString& Local, const QList<TRemoteEntry>& Listing);
    bool IsExcluded(const QString& Path) const { return SyncIsExcluded(Path, FExcludeList); }
    bool IsFileInList(const QString& Path) const { return !FSyncFromFileList || SyncIsFileInList(Path, FOrder.FileList); }
    bool IsFolderInList(const QString& Path) const { return !FSyncFromFileList || SyncIsFolderInList(Path, FOrder.FileList); }
    bool ListFolder(const QString& Folder, QList<TRemoteEntry>& Out);
    QString LocalName(const QString& Folder, const QString& Name) const;
    const TRemoteEntry* FindInList(const QString& Name, const QList<TRemoteEntry>& Listing) const;
    int Newer(const QString& Local, const QString& Remote, const TRemoteEntry& Listed);
    void ShowFile(int What, const QString& File);
    // Runs F on the user-interface thread unless the worker has been told to stop by then.
    void PostUnlessStopped(std::function<void()> F);
    void ExecuteActions();
    bool SyncDeleteLocal(const QString& Path);
    bool SyncDeleteRemote(const QString& Path, bool Folder);
    bool RemoveRemoteFolder(const QString& Path);
    void Record(const QString& Local, const QString& Remote);
    void Bytes(qint64 Done, qint64 Total);

    std::shared_ptr<TShared> FS;
    std::atomic<bool> FRunning{false};
    // Set once the run's work is over (before EndRun): a stop then breaks off nothing, as nothing would log the shared
    // client in again after it (a second click on Stop, or progress already posted, while the run winds up).
    std::mutex FBreakLock;
    bool FWorkOver = false;
    std::unique_ptr<std::thread> FThread;
    TThreadPost FPost;
    TDone FDone;
    // Worker state.
    bool FSyncFromFileList = false;
    QStringList FExcludeList;
    QList<TSyncAction> FCopyList, FDeleteList;
    std::unique_ptr<TSyncFile> FSyncFile;
    TSyncOutcome FOut;
    TByteRate FBytes;
};

class TSynchronizeThreadFTP;
class TSynchronizeThreadSFTP;
// The worker for the order: SFTP when the shared connection is SFTP or, for a site, when its profile is.
std::unique_ptr<TSynchronizeThread> MakeSynchronizeThread(ISyncHost& Host, std::atomic<bool>& Abort,
                                                          TRemoteConnection* Shared, const TSyncOrder& Order);
