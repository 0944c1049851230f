// The main window's one shared remote connection: made from a connection profile, opened by a connect thread
// of its own (retries with a countdown), with the user's questions (login, certificate, host key, keyboard-
// interactive answers) handed to the user-interface thread. No widgets: the window answers through
// IRemoteHost, the remote panels through IRemotePanel.
#pragma once
#include "platform/remote/FtpClient.h"
#include "platform/remote/RemoteRequest.h"
#include "platform/remote/SshClient.h"
#include "platform/ThreadPost.h"
#include "RemoteListing.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What a connect needs beyond the clients' request: the profile's name and its pacing and start values.
struct TRemoteConnectOrder {
    QString ProfileName;
    TRemoteRequest Request;
    int Retries = 0;      // attempts after the first
    int Delay = 30;       // seconds between attempts
    int Alive = 0;        // keep-alive seconds
    int Resumes = 2;      // resume attempts of transfers
    bool ListDateTime = false;
    QString RemotePath;   // folder opened after connecting; empty: the root path
    QString LocalPath;    // the local folder shown beside the remote one
    QString SshKeyName;   // private key of the key store (public-key login)
};

// The answer of the host-key question.
enum class THostKeyAnswer { Refuse, AcceptOnce, AcceptAndStore };

// What the connection needs of the main window. Every call comes on the user-interface thread.
class IRemoteHost {
public:
    virtual ~IRemoteHost() = default;
    virtual void RemoteStatus(const QString& Text) = 0;           // status bar and the panels' progress label
    virtual void RemoteMessage(const QString& Text) = 0;          // a plain message box
    virtual void RemoteError(const QString& Text) = 0;            // an error message box
    // Login dialog with User filled in; false: cancelled.
    virtual bool AskLogin(QString& User, QString& Password) = 0;
    virtual bool AskCertificate(const TRemoteCertInfo& Info) = 0;
    virtual THostKeyAnswer AskHostKey(const TRemoteHostKey& Key, bool Changed) = 0;
    virtual bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                            QStringList& Answers) = 0;
    // The reconnect question: 0 another site, 1 reconnect and reload, 2 disconnect, -1 cancel.
    virtual int AskReconnect() = 0;
    // The connecting dialog: shown (its own event loop) until CloseConnecting; true when it ended by Abort.
    virtual bool RunConnecting(const QString& Target) = 0;
    virtual void CloseConnecting() = 0;
    virtual void ShowCountdown(const QString& Text) = 0;          // "Wait... (retries) seconds" in that dialog
    // The log dialog after a failed FTP connect.
    virtual void ShowFailedLog(const QString& Title, const QStringList& Lines) = 0;
    // The stored trust of a profile's certificate ("" when none) and its change.
    virtual QString TrustedFingerprint(const QString& Profile) = 0;
    virtual void StoreTrust(const QString& Profile, const QString& Fingerprint) = 0;
    // A text of the language file.
    virtual QString Text(const QString& Section, const QString& Key, const QString& Default) = 0;
};

// Runs Work on a thread of its own under the host's connecting dialog (Target shown in it): the window goes on
// painting and answering the work's handed-over questions. The dialog's Abort (Esc, its close box) calls Stop,
// which tells the clients to end what they do, and the call then waits for Work's end. True when the user aborted
// (Work's exception is then dropped; otherwise it reaches the caller). Off the application's thread Work runs there.
bool RunConnectBesideWindow(IRemoteHost& Host, const QString& Target, const std::function<void()>& Work,
                            const std::function<void()>& Stop);

// What the remote panels (remote files panel, the file manager's remote pane) offer the connection.
class IRemotePanel {
public:
    virtual ~IRemotePanel() = default;
    virtual void SetFolder(const QString& Folder) = 0;
    virtual void ClearList() = 0;
    virtual void ClearLog() = 0;
    virtual void AddLog(const QString& Line) = 0;
    virtual QStringList LogLines() const = 0;
    virtual void SetButtonsEnabled(bool On) = 0;  // Root, Back, New folder, Delete
    virtual void SetSecure(bool Secure) = 0;
    virtual void SetServerLabel(const QString& Text) = 0;
    // The start folder after a connect: the folder listing opens it.
    virtual void OpenStartFolder(const QString& Folder) = 0;
    // Panels with a remote list: the folder listing fills them (the log-only stand-in has none).
    virtual bool HasList() const { return false; }
    virtual QString FolderText() const { return QString(); }
    virtual void SetRows(const QList<TRemoteRow>& Rows) { Q_UNUSED(Rows); }
    // Dates that arrived after the rows: the date column of the rows with these names (the order kept unless the
    // list is ordered by date, and then once the last batch has come).
    virtual void SetRowDates(const QHash<QString, QString>& Dates, bool Last) {
        Q_UNUSED(Dates);
        Q_UNUSED(Last);
    }
    virtual void AddRow(const TRemoteRow& Row) { Q_UNUSED(Row); }
    virtual void SortList() {}
    virtual void SetProgress(const QString& Text) { Q_UNUSED(Text); }
    virtual void UpdateLog() {}
    // The selected row of the panel's remote list while that list has the focus, never ".."; false otherwise.
    // The selected rows of the panel's remote list, in list order.
    virtual QList<TRemoteRow> SelectedRows() const { return {}; }
    virtual bool FocusedEntry(TRemoteRow& Row) const {
        Q_UNUSED(Row);
        return false;
    }
};

// The main window's clients the connection works on.
struct TRemoteClients {
    TFtpClient* Ftp = nullptr;
    TScSSHClient* Ssh = nullptr;
    TScSFTPClient* Sftp = nullptr;
    TScFileStorage* Keys = nullptr;
};

class TRemoteConnection : public QObject {
public:
    // KeepAlive: the window's keep-alive timer item (its tick calls KeepFTPAliveTimerTimer); none: one of its own.
    TRemoteConnection(IRemoteHost& Host, const TRemoteClients& Clients, QTimer* KeepAlive = nullptr,
                      QObject* Parent = nullptr);
    ~TRemoteConnection() override;

    void AddPanel(IRemotePanel* Panel);
    const QList<IRemotePanel*>& Panels() const { return FPanels; }
    IRemoteHost& Host() { return FHost; }
    void RemovePanel(IRemotePanel* Panel);

    // Connects with Order; while connecting or connected it asks the reconnect question instead (Another is then
    // run for "another site"). Raises what the set-up raises (a missing private key) before any attempt.
    void FTPConnect(const TRemoteConnectOrder& Order, const std::function<void()>& Another = {});
    bool FTPConnected() const;
    bool CheckFTPConnection();
    // Logs in again with the connection's request, beside the window thread; a reconnect the user asked for
    // (UnderDialog) runs under the connecting dialog, whose Abort ends it (a program's own one takes no input
    // meanwhile, so that no click goes to a dialog that comes and goes).
    bool FTPReconnect(bool UnderDialog = false);
    void FTPDisconnect();
    // The remote abort command.
    void Abort(const std::function<void()>& ConnectChoices = {});

    bool Connecting() const { return FThread != nullptr; }
    bool Connected() const { return FConnected; }
    bool IsSftp() const { return FSFTPConnect; }
    QString RootPath() const { return FRemoteRootPath; }
    // The folder the connection opened at (the profile's remote folder, else the server's root for the login).
    QString StartFolder() const { return FFTPConnectPath; }
    QString ProfileName() const { return FTPProfileName; }
    int ResumeMax() const { return FFTPResumeMax; }
    // The clients' request of the current connection (with the login typed for it and the chosen key file).
    const TRemoteRequest& Request() const { return FRequest; }
    // The password the last login of Profile as User in this run got in with ("" none, or another profile's):
    // the program's other connections of that profile take it instead of asking again. Held in memory only.
    QString LoggedInPassword(const QString& Profile, const QString& User) const {
        return !Profile.isEmpty() && Profile == FLoggedProfile && User == FLoggedUser ? FLoggedPassword : QString();
    }
    // The host key the user accepted for the present connection only ("<key name>|<base64>", "" none): the
    // transfer threads connecting for it take that key without asking again.
    QString AcceptedHostKey() const {
        std::lock_guard l(FLogLock);
        return FAcceptedKey;
    }
    bool ListDateTime() const { return FFTPListDateTime; }
    QTimer& KeepAliveTimer() { return *FKeepAlive; }
    void KeepFTPAliveTimerTimer();
    // Runs Work (calls of the clients) on a thread of its own while this, the user-interface thread, goes on
    // painting and taking posted calls (the work's own questions, handed over): a slow or silent server never holds
    // the window. User input waits in the queue meanwhile, and WorkerBusy is set, so no other command and no
    // keep-alive tick reaches the clients. Work's exception reaches the caller. On another thread Work runs there.
    void OffThread(const std::function<void()>& Work);
    // The same for a connect, under the connecting dialog (RunConnecting, Target shown): its Abort stops the
    // clients, which end what they do within a fraction of a second. True when the user aborted (Work's exception
    // is then dropped).
    bool ConnectOffThread(const QString& Target, const std::function<void()>& Work);
    // Set while a worker uses the shared connection: the keep-alive tick then sends nothing.
    std::atomic<bool> WorkerBusy{false};
    std::atomic<bool> FAbortFTP{false};
    bool FTransferDataFTP = false;
    QString FOldPublishPath;

    // The dates of the listed FTP folder, read on a connection of their own while the list is already shown: the
    // folder listing starts it, a newer listing and the end of the connection drop it.
    std::unique_ptr<class TRemoteDateReader> Dates;
    // Tests: the dates of a batch have been put in the lists (with the last batch: Last).
    std::function<void(int Count, bool Last)> OnDatesShown;

    TFtpClient& Ftp() { return *FC.Ftp; }
    TScSSHClient& Ssh() { return *FC.Ssh; }
    TScSFTPClient& Sftp() { return *FC.Sftp; }
    // The protocol log lines of the last connect (also given to the panels).
    QStringList LogLines() const;

    // Reads a key of ~/.ssh/known_hosts (read only) for Host and Port: true with the key's Base64 blob.
    static bool KnownHostsKey(const QString& File, const QString& Host, int Port, const QString& Algorithm,
                              QString* Base64);
    // How a server's key stands for the workers that connect on their own: against the key stored under KeyName,
    // else against ~/.ssh/known_hosts. 1 known (the same key), 0 new, -1 changed.
    static int HostKeyStanding(const TScFileStorage& Keys, const QString& KeyName, const QString& Host, int Port,
                               const TRemoteHostKey& Key);
    // The answers of a keyboard-interactive round that need no question: none for no prompts, else the password
    // (then empty answers) when the first prompt asks for it and one is given. False (Answers empty): ask the user.
    static bool AnswersWithoutAsking(const QList<TRemotePrompt>& Prompts, const QString& Password, QStringList& Answers);

private:
    struct TShared;
    void ThreadRun(std::shared_ptr<TShared> S);
    void SetUpHooks();
    void ConnectThreadsDone();
    void SftpConnectAgain();  // the SSH connection and the SFTP channel made anew (raises what they raise)
    void ConnectFtpAskingCertificate(const std::shared_ptr<TShared>& S, const QString& Connecting);
    void Log(const QString& Line);
    void FlushLog();
    // A question run on the user-interface thread while the connect thread waits; gives Fallback when the
    // thread was told to stop.
    template <typename T> T HandOver(const std::shared_ptr<TShared>& S, std::function<T()> Ask, T Fallback);
    void ResetPanels();
    QString Txt(const char* Section, const char* Key, const char* Default);

    IRemoteHost& FHost;
    TRemoteClients FC;
    // The connect thread's steps for the user-interface thread.
    TThreadPost FPost;
    QList<IRemotePanel*> FPanels;
    std::unique_ptr<std::thread> FThread;
    std::shared_ptr<TShared> FShared;
    TRemoteConnectOrder FOrder;
    TRemoteRequest FRequest;
    QTimer FOwnKeepAlive;
    QTimer* FKeepAlive;
    bool FConnected = false;
    bool FSFTPConnect = false;
    QString FTPProfileName, FFTPConnectPath, FRemoteRootPath;
    QString FLoggedProfile, FLoggedUser, FLoggedPassword;  // see LoggedInPassword
    int FFTPRetry = 0, FFTPDelay = 30, FFTPResumeMax = 2;
    bool FFTPListDateTime = false;
    bool FLogOn = false;
    mutable std::mutex FLogLock;  // also guards FAcceptedKey
    QStringList FLogPending, FLog;
    // The host key accepted by the user for the present connection ("<key name>|<base64>"), so that making the
    // dropped connection again asks nothing.
    QString FAcceptedKey;
};
