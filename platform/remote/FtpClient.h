// The FTP and FTPS client of the remote area, on one libcurl easy handle per connection, so that the control
// connection stays open between commands. Every path is sent absolute (the client keeps the current folder
// itself and resolves relative names against it), so the library never changes the server's folder on its own.
// One thread at a time uses a client; Abort and Connected may be called from any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/remote/RemoteRequest.h"

class TFtpClient {
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    // Each command sent and each reply line received ("PASS " masked); called on the using thread.
    TRemoteLineHook OnLine;
    // A certificate of the server's chain that the TLS library did not accept: true accepts it. Without a hook
    // such a certificate is refused. A certificate accepted once is not asked about again on this connection
    // (the data connections present it again).
    std::function<bool(const TRemoteCertInfo&)> OnVerifyCertificate;
    TRemoteProgressHook OnProgress;
    // The client name sent with CLNT when the server announces it.
    QString ClientName = QStringLiteral("QvQuillon");

    // Connects and logs in, then asks SYST and FEAT and switches to UTF-8 when the server offers it.
    void Connect(const TRemoteRequest& Request);
    // The same, taking the certificates in Accepted (from AcceptedCertificates of another connection to the same
    // server) without asking.
    void Connect(const TRemoteRequest& Request, const QStringList& Accepted) { ConnectWith(Request, Accepted); }
    // The certificates accepted on this connection so far (the using thread).
    QStringList AcceptedCertificates() const;
    // Sends QUIT when connected and closes the connection; never raises.
    void Disconnect();
    bool Connected() const { return FConnected.load(); }
    // Stops the running command or transfer (any thread); the call in progress raises ERemoteAborted and the
    // connection is closed. A later Connect starts clean. (An upload whose store command is out is cut once the
    // server has answered it.)
    void Abort();
    // Logs in again with the last request and the certificates accepted for it (after an Abort: the stop is over).
    void Reconnect();
    bool AbortRequested() const { return FAbort.load(); }

    const TRemoteRequest& Request() const { return FRequest; }
    bool UsesTls() const;
    QString SystemDescription() const { return FSystem; }
    const QStringList& Features() const { return FFeatures; }
    bool SupportsFeature(const QString& Name) const;
    bool SupportsMlsd() const { return SupportsFeature(QStringLiteral("MLSD")) || SupportsFeature(QStringLiteral("MLST")); }
    bool UseMlsd = true;  // list with MLSD when the server offers it

    // The current folder as the client keeps it (set by Connect and the folder changes from PWD's reply).
    QString CurrentDir() const { return FCurrentDir; }
    QString RetrieveCurrentDir();  // PWD
    void ChangeDir(const QString& Folder);  // CWD, then PWD
    void ChangeDirUp();                     // CDUP, then PWD
    void Noop();
    // Any command; the reply (all its lines) is returned, a reply of 400 or above raises EFTPReplyError.
    QString Quote(const QString& Command);

    // Lists a folder (empty: the current one): MLSD when allowed and offered, else LIST "-al". Lines that are no
    // entries are skipped and reported to OnLine as "(skipped) ...". A link's kind (to a folder or to a file) is
    // found by trying to change into it.
    QList<TRemoteEntry> List(const QString& Folder = QString());
    QByteArray LastListing() const { return FLastListing; }

    qint64 Size(const QString& Name);        // SIZE; -1 when the server does not know it
    QDateTime FileDate(const QString& Name); // MDTM, UTC; invalid when the server does not know it
    // Downloads into Dest, starting at RestartAt (REST) when above 0.
    void Get(const QString& Name, QIODevice& Dest, qint64 RestartAt = 0);
    // Downloads into a local file: replaced, or continued from its present size when Resume is set.
    void Get(const QString& Name, const QString& LocalPath, bool Resume);
    // Uploads (STOR, or APPE with Append). Without Append a source that can seek goes to a temporary name beside
    // the target (STOR), gets the old file's permissions (STAT, SITE CHMOD) and is renamed over it (RNFR/RNTO;
    // after a refusal the old file is deleted and the rename tried again); a failed or stopped upload deletes the
    // temporary file (logging in again for it when the connection went with the transfer), so the server's file
    // stays whole and no part file stays beside it. A folder that takes no new file or a server that
    // cannot rename gets the file written in place, and the log (OnLine) says so. A stop during the final rename
    // is checked on the server (logging in again): the rename done, Put returns as stored, though disconnected.
    // A stop after the store command went out waits for the server's answer to it (which makes the file) before
    // the cut, so that the part file is there to be removed.
    void Put(QIODevice& Source, const QString& Name, bool Append = false);
    // Uploads a local file; with Append only the part beyond the remote file's present size is sent.
    void Put(const QString& LocalPath, const QString& Name, bool Append);
    void Delete(const QString& Name);
    void MakeDir(const QString& Name);
    void RemoveDir(const QString& Name);
    void Rename(const QString& From, const QString& To);
    void Chmod(const QString& Name, int Mode);  // SITE CHMOD, octal
    void SetBinary(bool Binary) { FBinary = Binary; }  // TYPE I (default) or TYPE A for transfers

    // Bytes moved by the last transfer (also when it failed).
    qint64 LastTransferBytes() const { return FLastBytes; }
    // The absolute path a name stands for, as the client sends it.
    QString ResolvePath(const QString& Name) const;

    struct TImpl;

private:
    void PutDirect(QIODevice& Source, const QString& Name, bool Append);
    void ConnectWith(const TRemoteRequest& Request, const QStringList& Trusted);
    // Whether the server can enter Folder (absolute).
    bool FolderExists(const QString& Folder);
    // Logs in again for a moment to delete Path after a transfer that took the connection with it: 1 when it
    // was there and is removed, 0 when the server refused (no such file), -1 when no answer came.
    int RemoveAfterCut(const QString& Path);
    // The permission bits of a remote file from STAT's listing line; -1 when it is not there or not told.
    int RemoteMode(const QString& Path);
    std::unique_ptr<TImpl> D;
    TRemoteRequest FRequest;
    std::atomic<bool> FConnected{false};
    std::atomic<bool> FAbort{false};
    QString FSystem, FCurrentDir;
    QStringList FFeatures;
    QByteArray FLastListing;
    qint64 FLastBytes = 0;
    bool FBinary = true;
    friend struct TImpl;
};

// Raises ERemoteBadName when Text holds CR, LF or NUL (which would end or split an FTP command).
void CheckFtpText(const QString& Text, const QString& What);
