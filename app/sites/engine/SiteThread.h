// The site worker: one QThread per job of the site panel, working on one of the panel's two connection sets
// (remote server, test server), which it opens when closed and leaves open. Its questions (password, host key,
// keyboard-interactive answers, certificates, error boxes) are put on the user-interface thread through
// ISiteThreadHost while the worker waits; Terminate wakes such a wait, so a stopping job never hangs in one.
#pragma once

#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "platform/DateTime.h"
#include "platform/ThreadPost.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct TEntry;

// The jobs, in this order (the panel and the stored job kinds rely on the ordinal).
enum TTransferType {
    siteError,
    siteListFolder,
    siteUpload,
    siteDownload,
    siteOpenRemoteFiles,
    siteDeleteLocal,
    siteDeleteRemote,
    siteSaveRemoteFiles,
    siteCopyLocalTo,
    siteMoveLocalTo,
    siteCopyRemoteTo,
    siteMoveRemoteTo,
    siteUploadTo,
    siteDownloadTo,
    siteUploadMoveTo,
    siteDownloadMoveTo,
    siteRenameRemote,
    siteCreateRemoteDir,
    siteCreateRemoteFile,
    siteDuplicateRemote,
    siteSetPermissions,
    siteAutoUpload,
    siteGetSyncInfo
};

// One entry of a job list. The forms by job:
// - local path (a folder's followed by one blank, the folder marker) / remote path: the transfers, the *To jobs,
//   siteDuplicateRemote, siteGetSyncInfo, siteCopyLocalTo, siteMoveLocalTo;
// - local file / remote path: siteSaveRemoteFiles, siteCreateRemoteFile;
// - remote path / local temporary file: siteOpenRemoteFiles;
// - path / "d" or "f": siteDeleteLocal, siteDeleteRemote;
// - old remote path / new remote path (first entry): siteRenameRemote;
// - empty / remote folder (first entry): siteCreateRemoteDir;
// - remote path / permission digits: siteSetPermissions.
// A listing leaves name / "d" or "f" with the permission number; siteGetSyncInfo four date text / day number
// entries (local, remote, saved local, saved remote time; "0" / "0" for none).
struct TSiteListEntry {
    QString Name;
    QString Value;
    int Permissions = 0;
    bool operator==(const TSiteListEntry&) const = default;
};
using TSiteJobList = QList<TSiteListEntry>;

// A job list entry's local path without its folder marker (exactly one trailing blank), and whether it has one.
QString SiteLocalPath(const QString& Name);
bool SiteIsFolderEntry(const QString& Name);
// The permission number (three octal digits read as decimal) of a listing's permission text ("drwxr-xr-x": the
// last nine, six or three letters; "s"/"t" count as execute, "S"/"T" not) and of SFTP mode bits.
int SitePermissionTextToNumber(const QString& Text);
int SiteModeToNumber(quint32 Mode);
// The mode bits of permission digits read from the right (others, group, owner; missing digits 0); -1 when the
// text holds anything but the digits 0-7 or more than three of them.
int SitePermissionDigitsToMode(const QString& Digits);
// A name from a server listing that may become a path below the listed folder: not "." or "..", without "/",
// "\" or NUL.
bool SiteListedNameSafe(const QString& Name);
// Copies a file or a folder tree (links as links' targets' files); false when anything failed.
bool SiteCopyTree(const QString& From, const QString& To);

// What the worker asks of the panel. Every call comes on the user-interface thread while the worker waits.
class ISiteThreadHost {
public:
    virtual ~ISiteThreadHost() = default;
    virtual QString Text(const QString& Section, const QString& Key, const QString& Default) = 0;
    // The password box (caption and prompt, value in password mode): false when cancelled.
    virtual bool AskPassword(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    // A host key that the key store and ~/.ssh/known_hosts do not hold (Changed: they hold another one).
    virtual THostKeyAnswer AskHostKey(const TRemoteHostKey& Key, bool Changed) = 0;
    virtual bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                            QStringList& Answers) = 0;
    // A server certificate the TLS library did not accept: the host looks at its stored trust, else asks.
    virtual bool AskCertificate(const QString& Profile, const TRemoteCertInfo& Info) = 0;
    // The password the program's own connection logged in with for Profile as User this session, or none: a
    // password typed there is not asked for again here.
    virtual QString KnownPassword(const QString& Profile, const QString& User) {
        Q_UNUSED(Profile);
        Q_UNUSED(User);
        return QString();
    }
    // An error box with an OK button.
    virtual void ShowError(const QString& Text) = 0;
    // The overwrite question (Yes, No, No to all, Yes to all): the modal result, 6, 7, 13 or 14; anything else
    // counts as No.
    virtual int AskOverwrite(const QString& Caption, const QString& Text) = 0;
};

// Results of the overwrite question.
constexpr int kSiteYes = 6, kSiteNo = 7, kSiteNoToAll = 13, kSiteYesToAll = 14;
// The time-stamp tolerance of the comparisons, in days (6.912 seconds).
constexpr double kSiteTimeEpsilon = 0.00008;
// The comparison of a pair: 1 the local side is newer (or the server has no time), -1 the server's side is newer
// (or the local file is missing), 0 nothing to do. Saved: the times recorded after the last transfer, if any.
int SiteCompareTimes(bool LocalExists, TDateTime Local, TDateTime Remote, bool HasSaved, TDateTime SavedLocal,
                     TDateTime SavedRemote);
// The copy name of a duplicate: "index.html" -> "index - copy.html", "img" -> "img - copy" (the extension at the
// end of the name only).
QString SiteCopyName(const QString& Name);

// The time-stamp records of a profile as the worker uses them. Until the records' own class is wired in, the
// worker has none (every pair reads as never transferred) unless a factory is set.
class ISiteSyncStore {
public:
    virtual ~ISiteSyncStore() = default;
    virtual bool GetSavedTimeStamps(const QString& Local, const QString& Remote, TDateTime& LocalTime,
                                    TDateTime& RemoteTime) = 0;
    virtual bool ModifyFile(const QString& Local, const QString& Remote, TDateTime LocalTime, TDateTime RemoteTime) = 0;
    virtual void AddFile(const QString& Local, const QString& Remote, TDateTime LocalTime, TDateTime RemoteTime) = 0;
};
// Called on the worker thread with the data folder and the profile; the store is freed (and saved) at the job's end.
using TSiteSyncStoreFactory = std::function<std::unique_ptr<ISiteSyncStore>(const QString&, const QString&)>;
// The stores over the profiles' record files (<data>/Data/RemoteSync/<profile>.xml).
TSiteSyncStoreFactory SiteSyncStoreOfRecords();

// One server's connection components, owned by the panel and lent to one job at a time.
struct TSiteConnectionSet {
    TSiteConnectionSet();
    TFtpClient Ftp;
    TScSSHClient Ssh;
    TScSFTPClient Sftp;
    TScFileStorage Keys;
    // The password typed for an FTP profile with none stored: reused by later connects of that profile only.
    // Held in memory, never written.
    QString TypedPasswordProfile, TypedPassword;
    // A password the program's own connection knew that did not log in here: not taken again, the user is asked.
    QString RefusedKnownPassword;
    bool Connected() const { return Ftp.Connected() || (Ssh.Connected() && Sftp.Active()); }
    // Closes both connections (not while a job uses the set).
    void Disconnect();
};

class TSiteThread : public QThread {
public:
    TSiteThread(ISiteThreadHost& Host, const QString& DataFolder, QObject* Parent = nullptr);
    // Stops a running job (its waits end, the clients abort) and waits for the thread.
    ~TSiteThread() override;

    // Filled by the panel before Start.
    TTransferType TransferType = siteError;
    bool IncludeHidden = true;
    QString LocalDir, RemoteDir, RemoteProfile;
    TSiteJobList RemoteList;
    TSiteConnectionSet* Set = nullptr;
    TSiteSyncStoreFactory SyncStoreFactory;
    // The system's proxy for a protocol ("ftp"), for profiles that ask for it.
    std::function<void(const QString&, QString&, int&)> SystemProxy;
    // Runs on the user-interface thread after the job; the thread object is deleted after it returns.
    std::function<void(TSiteThread*)> OnTerminate;
    // Runs on the user-interface thread a few times a second while a file moves: its path, the bytes done of its
    // size (-1 unknown) and the rate in bytes per second.
    std::function<void(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond)> OnBytes;
    // Stops the transfer under way as well as the job (any thread): the clients drop what they do; a cut upload
    // leaves the server's file as it was.
    void Abort();

    void Start() { start(); }
    // Asks the job to stop between entries (any thread); questions being asked end as cancelled.
    void Terminate();
    bool Terminated() const;

    // Results, read in OnTerminate. ErrorMessage is empty after success and "#1" when connecting failed
    // (ErrorDetail then holds the reason); Cancelled when the user cancelled the password question.
    QString ErrorMessage, ErrorDetail;
    bool Cancelled = false;

protected:
    void run() override;

private:
    struct TWait;
    template <typename T> T HandOver(std::function<T()> Ask, T Fallback);
    bool ReadProfile(TEntry& E, bool& PortGiven);
    bool ConnectFtp(const TEntry& E);
    bool ConnectSftp(const TEntry& E, bool PortGiven);
    // The password for User at Host: the one the program's own connection knows for the profile, else asked
    // (Known tells which). False when the question was cancelled.
    bool AskPassword(QString& Password, const QString& User, const QString& Host, bool* Known = nullptr);
    void SetUpSshHooks();
    void ClearHooks();
    void Fail(const QString& Message);
    void RunLocal();
    void RunFtp();
    void RunSftp();
    // Jobs.
    void FtpListFolder();
    void SftpListFolder();
    void FtpDeleteRemote();
    bool FtpDeleteTree(const QString& Folder);
    bool FtpIsLink(const QString& Path);
    void SftpDeleteRemote();
    bool SftpDeleteTree(const QString& Folder);
    void FtpSetPermissions();
    void SftpSetPermissions();
    void GetSyncInfo(bool Sftp);
    // Transfers (Sftp: the SFTP forms).
    void RunTransfer(bool Sftp);
    TDateTime RemoteTime(const QString& Remote, bool Sftp);
    // Known: the server's time from a listing (invalid: the file is not there); unset: asked of the server.
    int Compare(const QString& Local, const QString& Remote, bool Sftp, const std::optional<QDateTime>& Known = {});
    // The overwrite question about Path (the file that would be replaced).
    bool Ask(const QString& Path);
    bool DecideDownload(const QString& Local, const QString& Remote, bool Sftp, qint64 Size = -1);
    bool DecideUpload(const QString& Local, const QString& Remote, bool Sftp, const std::optional<QDateTime>& Known = {});
    void Record(const QString& Local, const QString& Remote, bool Sftp);
    void DownloadFile(const QString& Remote, const QString& Local, bool Sftp, bool Rec = true);
    void UploadFile(const QString& Local, const QString& Remote, bool Sftp, bool Rec = true);
    void MakeRemoteParents(const QString& Remote, bool Sftp);
    bool DownloadFolder(const QString& Local, const QString& Remote, bool Sftp);
    bool UploadFolder(const QString& Local, const QString& Remote, bool Sftp);
    QList<TRemoteEntry> ListRemote(const QString& Folder, bool Sftp);
    void UploadTo(bool Sftp, bool Move);
    void DownloadTo(bool Sftp, bool Move);
    void UploadEntries(bool Sftp);
    void DownloadEntries(bool Sftp);
    void OpenRemoteFiles(bool Sftp);
    void SaveRemoteFiles(bool Sftp);
    QString TempFolder(bool Empty);
    void CopyRemoteTo(bool Sftp);
    void DuplicateRemote(bool Sftp);
    void Failed(const QString& Path, const QString& Why);
    QString Vms(const QString& Path) const;
    static void SortListing(TSiteJobList& Folders, TSiteJobList& Files);

    ISiteThreadHost& FHost;
    QString FDataFolder;
    std::shared_ptr<TWait> FWait;
    TThreadPost FPost;
    std::unique_ptr<ISiteSyncStore> FSyncFile;
    bool FVms = false;
    QString FTypedHost;  // the profile's address as the user typed it (known_hosts names hosts that way)
    int FOverwriteRes = -1;
    QStringList FFailed;  // paths a job could not transfer: reported together at its end
    QString FFailedHeader;
    // Inside a folder upload the records are taken after the folder's files went (one run of questions to the
    // server instead of one between every two uploads).
    bool FDeferRecords = false;
    QList<QPair<QString, QString>> FPendingRecords;
    void FlushRecords(bool Sftp);
    // The byte progress of the clients (worker thread): handed to the panel now and then.
    void Bytes(qint64 Done, qint64 Total);
    TByteRate FBytes;
};
