// Remote transfers without widgets: the overwrite answers, the kinds of transfer, and the single-file transfer
// threads of remote documents, which work through a transfer list ("profile|remote path?local path" per line)
// over connections of their own, one per profile, reused for that profile's consecutive lines. The threads reach
// the user only through ISingleTransferHost, whose calls run on the user-interface thread.
#pragma once
#include "platform/ThreadPost.h"
#include "platform/remote/RemoteRequest.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct TEntry;
class TFtpClient;
class TScSFTPClient;

// The answer of the overwrite question; owNone is also "no answer yet" and, as the question's result, cancel.
enum TOverwriteType { owYes, owAll, owNo, owNewer, owNever, owNone };
// The kind of work a log line names.
enum TRemoteTransferMode { rtmDownload, rtmUpload, rtmDelete, rtmSync };

// A transfer-list line: the profile, the remote path and the local path. A line without "?" is refused (false).
// Download lines without "|" read their first ":" as the separator ("web:/a.txt?..." is profile "web").
bool ParseEntry(const QString& Line, bool Download, QString& Profile, QString& Remote, QString& Local);

// The temporary file a download is written to beside its local target (".<name>.qvpart"), which replaces the
// target only when whole: a failed or cut transfer never costs the old copy.
QString LocalPartFile(const QString& Local);

// The clients' request of a stored profile (its passwords deciphered by the profile store).
TRemoteRequest RequestFromProfile(const TEntry& Profile, const QString& DataFolder);

// What the threads need of the program. Every call runs on the user-interface thread.
class ISingleTransferHost {
public:
    virtual ~ISingleTransferHost() = default;
    // The password box; false: cancelled.
    virtual bool AskPassword(const QString& Title, const QString& Prompt, QString& Value) = 0;
    virtual bool AcceptHostKey(const TRemoteHostKey& Key, bool Changed, bool& Store) = 0;
    virtual bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                            QStringList& Answers) = 0;
    // The stored trust of a profile's certificate ("" when none).
    virtual QString TrustedFingerprint(const QString& Profile) = 0;
    virtual void Message(const QString& Text) = 0;   // a plain message box; the thread waits for it
    virtual void Status(const QString& Text) = 0;    // the transfer dialog's message line
    virtual void Progress(qint64 Start, qint64 Stop, qint64 Position) = 0;
    // The bytes of the file under way, a few times a second: done, total (-1 unknown), bytes per second.
    virtual void Bytes(qint64 Done, qint64 Total, qint64 PerSecond) {
        Q_UNUSED(Done);
        Q_UNUSED(Total);
        Q_UNUSED(PerSecond);
    }
    // The file a line transfers, as the server names it, when its transfer starts (the transfer dialog shows it).
    virtual void FileStarted(const QString& RemotePath, bool Download) {
        Q_UNUSED(RemotePath);
        Q_UNUSED(Download);
    }
    virtual void FileDone(const QString& LocalPath) = 0;  // the open document's time stamp
    virtual void Log(const QString& Line) = 0;
    virtual QString Text(const QString& Section, const QString& Key, const QString& Default) = 0;
};

// One run of a single-file transfer thread over a copy of the transfer list. The object lives on the
// user-interface thread; Done runs there when the run has ended, with the list as the run left it (marked lines
// done) and one text per failed line naming its remote entry. Destroying the object stops the run: every question
// ends unanswered, the clients drop their connections, and the thread is joined.
class TSingleTransferThread {
public:
    enum class TKind { Get, Put };
    using TDone = std::function<void(const QStringList& Lines, const QStringList& Errors)>;

    TSingleTransferThread(TKind Kind, ISingleTransferHost& Host, const QString& DataFolder, std::atomic<bool>& Abort);
    ~TSingleTransferThread();
    TSingleTransferThread(const TSingleTransferThread&) = delete;
    TSingleTransferThread& operator=(const TSingleTransferThread&) = delete;

    // Sorts the lines ignoring case (one profile's lines follow each other) and starts the run.
    void Start(const QStringList& Lines, TDone Done);
    bool Running() const { return FRunning.load(); }
    void Terminate();
    // Connection settings for a profile's lines in place of the profile store (set before Start): the shared
    // connection's own, so that a quick connection, which the store lacks, and the login typed for it carry over.
    // AcceptedKey: the host key the user accepted for that connection only ("<key name>|<base64>").
    void SetRequest(const QString& Profile, const TRemoteRequest& Request, int Resumes, const QString& AcceptedKey = QString());

    // The profiles in the order their connections were made, and the FTP attempts of the last file (tests).
    QStringList Connections() const;
    int LastAttempts() const { return FLastAttempts.load(); }
    // Tests: called before each FTP attempt (1, 2, ...); false makes that attempt fail without a transfer.
    std::function<bool(int Attempt)> OnAttempt;

private:
    struct TShared;
    void Run(std::shared_ptr<TShared> S, QStringList Lines);
    template <typename T>
    T HandOver(const std::shared_ptr<TShared>& S, std::function<T()> Ask, T Fallback);

    // One line's transfer; false with Error set when it failed.
    bool TransferFtp(const std::shared_ptr<TShared>& S, TFtpClient& C, const QString& Remote, const QString& Local,
                     int ResumeMax, QString& Error);
    bool TransferSftp(TScSFTPClient& C, const QString& Remote, const QString& Local, QString& Error);
    bool UploadCreatingFolders(TFtpClient& C, const QString& Remote, const QString& Local, QString& Error);
    QString Txt(const char* Section, const char* Key, const char* Default);

    TKind FKind;
    TDone FDone;
    ISingleTransferHost& FHost;
    QString FDataFolder;
    std::atomic<bool>& FAbort;
    std::atomic<bool> FRunning{false};
    std::atomic<int> FLastAttempts{0};
    std::shared_ptr<TShared> FShared;
    QString FGivenProfile;
    TRemoteRequest FGivenRequest;
    QString FGivenAcceptedKey;
    int FGivenResumes = 2;
    bool FHasGiven = false;
    std::unique_ptr<std::thread> FThread;
    TThreadPost FPost;
};

// "<done> of <total> (<rate>/s)" in the locale's units (Of: the language's word; an unknown total or rate is left
// out).
QString TransferBytesText(qint64 Done, qint64 Total, qint64 PerSecond, const QString& Of);

// The byte progress of one file as the transfer dialogs show it: a few reports a second (and the last one), with
// the rate since the file began (a resumed start counts no speed). Used on one worker thread.
class TByteRate {
public:
    void Start(const QString& File);
    // True when this report is to be shown; Rate then holds bytes per second.
    bool Take(qint64 Done, qint64 Total, qint64& Rate);
    QString File() const { return FFile; }

private:
    QString FFile;
    qint64 FStarted = -1, FShown = -1;
    QElapsedTimer FClock;
};
