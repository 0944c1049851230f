// The SSH client, the SFTP client on top of it and the key store, on libssh. One thread at a time uses a client;
// Abort and Connected may be called from any thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/remote/RemoteRequest.h"

// The key store folder (Data/Cert): accepted server keys as "<name>.hostkey" files ("algorithm base64" in one
// line) and the users' private keys under their own names.
class TScFileStorage {
public:
    QString Path;
    bool StoreUserPassword = true;

    // The name a host key is stored under: host + "-" + profile, with characters a file name cannot hold
    // replaced by "_".
    static QString HostKeyName(const QString& Host, const QString& Profile);
    // The stored key of that name: false when there is none.
    bool FindHostKey(const QString& Name, QString* Algorithm, QString* Base64) const;
    // Stores (replaces) the key; the file is written owner-only.
    void StoreHostKey(const QString& Name, const TRemoteHostKey& Key);
    // The private key file of that name ("" when the store lacks it); names leaving the folder are refused.
    QString PrivateKeyFile(const QString& Name) const;

    // ---- the users' SSH keys ("<name>.key", the exported public part "<name>.pub")
    struct TKeyInfo {
        QString Algorithm;    // "RSA", "DSA", "ECDSA", "ED25519"
        int Bits = 0;
        QString FingerprintMD5;  // "aa:bb:..."
    };
    // The names of the stored private keys, sorted.
    QStringList KeyNames() const;
    // Whether libssh can make keys of that kind ("RSA", "DSA").
    static bool CanGenerate(const QString& Algorithm);
    // Makes a key and stores it under Name (private part owner-only, unenciphered unless Passphrase is given) with
    // its public part in OpenSSH form; raises ESSHError with the reason.
    TKeyInfo GenerateKey(const QString& Name, const QString& Algorithm, int Bits, const QString& Passphrase = QString());
    // Reads a PEM, PKCS#8 or OpenSSH private key file and stores it under Name like GenerateKey.
    TKeyInfo ImportKey(const QString& Name, const QString& FileName, const QString& Password);
    // The kind, size and fingerprint of a private key file (nothing stored); raises ESSHError when it cannot be read.
    static TKeyInfo KeyFileInfo(const QString& FileName, const QString& Password);
    // The stored key's kind, size and fingerprint; raises ESSHError when it cannot be read.
    TKeyInfo KeyInfo(const QString& Name, const QString& Passphrase = QString()) const;
    // A key name that stays a plain file name in the folder: not empty, no "/", "\", "..", "|" or control
    // characters.
    static bool ValidKeyName(const QString& Name);
};

class TScSSHClient {
public:
    TScSSHClient();
    ~TScSSHClient();
    TScSSHClient(const TScSSHClient&) = delete;
    TScSSHClient& operator=(const TScSSHClient&) = delete;

    QString HostName;
    int Port = 22;
    QString User;
    QString Password;
    int Timeout = 10;  // seconds
    int LoginKind = 1;  // 0 public key, 1 password, 2 keyboard-interactive
    QString PrivateKeyFile, PrivateKeyPassphrase;
    int KeepAliveSeconds = 0;  // TCP keep-alive and SendKeepAlive's pace; 0 off
    TScFileStorage* KeyStorage = nullptr;

    // The server's host key, before any authentication: true accepts it. Without a hook every key is refused.
    std::function<bool(const TRemoteHostKey&)> OnServerKeyValidate;
    // One keyboard-interactive round: fills Answers (one per prompt); false gives up the login.
    std::function<bool(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                       QStringList& Answers)>
        OnAuthenticationPrompt;

    // Fills the settings from a request (host, port, user, password, login, key, keep-alive, time-out).
    void Apply(const TRemoteRequest& Request);
    // Connects, checks the host key, logs in; raises ESSHError with the reason.
    void Connect();
    void Disconnect();
    bool Connected() const { return FConnected.load(); }
    void Abort() { FAbort = true; }
    bool AbortRequested() const { return FAbort.load(); }
    // An SSH keep-alive message (ignored by the server); false when the connection is gone.
    bool SendKeepAlive();
    // The last host key the server presented.
    const TRemoteHostKey& HostKey() const { return FHostKey; }

    void* Session() const;  // the libssh session (ssh_session)
    struct TImpl;

private:
    std::unique_ptr<TImpl> D;
    std::atomic<bool> FConnected{false};
    std::atomic<bool> FAbort{false};
    TRemoteHostKey FHostKey;
    friend class TScSFTPClient;
};

class TScSFTPClient {
public:
    TScSFTPClient();
    ~TScSFTPClient();
    TScSFTPClient(const TScSFTPClient&) = delete;
    TScSFTPClient& operator=(const TScSFTPClient&) = delete;

    TScSSHClient* SSHClient = nullptr;
    std::function<void()> OnConnect, OnDisconnect;
    std::function<void(const QString& Message)> OnError;
    // Operation names: "OpenFile", "OpenDir", "Close", "ReadFile", "ReadDir", "WriteFile", "RemoveFile",
    // "RenameFile", "MakeDir", "RemoveDir".
    std::function<void(const QString& Operation, const QString& Name, const QString& Message)> OnSuccess;
    std::function<void(const TRemoteEntry& Entry)> OnDirectoryList;
    TRemoteProgressHook OnProgress;
    // A line for the transfer log that is no failure (an upload written in place because the server cannot
    // rename).
    std::function<void(const QString& Line)> OnNote;

    // Opens the SFTP channel on the connected SSH client.
    void Initialize();
    void Disconnect();
    bool Active() const { return FActive.load(); }
    void Abort() { FAbort = true; }
    // Whether the channel and the SSH connection under it still stand (with Probe: after one round trip, which
    // finds a connection the server dropped while it was idle). A connection found gone is closed here, the channel
    // first, so that the next Connect and Initialize start clean. Between operations only, on the using thread.
    bool Alive(bool Probe);

    QString RealPath(const QString& Path);
    // The entries of a folder without "." and ".."; each also goes to OnDirectoryList.
    QList<TRemoteEntry> ReadDirectory(const QString& Path);
    TRemoteEntry Stat(const QString& Path);
    TRemoteEntry LStat(const QString& Path);
    bool Exists(const QString& Path);
    void SetPermissions(const QString& Path, int Mode);
    void SetModified(const QString& Path, const QDateTime& Time);
    // Downloads into a local file: replaced when Offset is 0, else continued from Offset.
    void DownloadFile(const QString& Remote, const QString& Local, qint64 Offset = 0);
    // Uploads a local file. With Offset 0 it goes to a temporary name beside the target and is renamed over it
    // when complete, with the old file's permissions: atomically by posix-rename@openssh.com where the server
    // offers and grants it, else the old file is renamed aside (RemoteAsideName), the new one renamed in and the
    // old one removed last. A failed upload removes the temporary file where it can, and the server's file stays
    // whole; what a cut connection leaves (the part file, the old file aside) is put right by the next connection
    // to that server (Initialize; OnNote says what it found), and the error says where each copy is. Only a
    // folder that takes no new file, or a server that cannot rename, gets the file written in place (OnNote says
    // so). With an Offset above 0 the remote file is continued in place from Offset on.
    void UploadFile(const QString& Local, const QString& Remote, qint64 Offset = 0);
    void MakeDirectory(const QString& Path);
    void RemoveDirectory(const QString& Path);
    void RemoveFile(const QString& Path);
    // With Overwrite an existing To is replaced as an upload replaces its target.
    void RenameFile(const QString& From, const QString& To, bool Overwrite);
    qint64 LastTransferBytes() const { return FLastBytes; }

    struct TImpl;

private:
    enum class TReplaceEnd { Done, AsideLeft, Refused };
    // Renames From over To (Existed: To is there): Refused leaves both as they were; a cut connection raises
    // ESFTPError saying where each copy is.
    TReplaceEnd Replace(const QString& From, const QString& To, bool Existed);
    // posix-rename@openssh.com: 1 done, 0 not offered, -1 refused (sftp_get_error says why); a cut raises.
    int PosixRename(const QString& From, const QString& To);
    // Whether the connection under the channel is gone.
    bool Lost() const;
    // "user@host:port" of the SSH client: the uploads under way are kept per server.
    QString ServerKey() const;
    // Puts right what cut uploads to this server left (called by Initialize).
    void RecoverCutUploads();
    // Writes the local file to that remote name (created or truncated, or continued from Offset).
    void WriteRemote(const QString& Local, const QString& Remote, qint64 Offset);
    std::unique_ptr<TImpl> D;
    std::atomic<bool> FActive{false};
    std::atomic<bool> FAbort{false};
    qint64 FLastBytes = 0;
};
