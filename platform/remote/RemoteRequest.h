// The connection request of the remote clients and what they report back: the layer knows no profiles; the
// profile code fills a request and the clients take it as it stands.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Exception.h"

// Connection kinds, numbered as the profiles store them ("Server").
enum class TRemoteKind { Ftp = 0, FtpsExplicit = 1, FtpsImplicit = 2, Sftp = 3 };

// FTP proxy methods, numbered as the profiles store them ("ProxyType"). Only None and HttpProxyWithFtp can be
// carried by the FTP library; the gateway login conventions 1-7 fail with a message that names them.
enum class TRemoteProxyKind {
    None = 0, UserSite, Site, Open, UserPass, Transparent, UserHostFireWallID, NovellBorder, HttpProxyWithFtp
};
QString RemoteProxyKindName(int Kind);

struct TRemoteRequest {
    TRemoteKind Kind = TRemoteKind::Ftp;
    QString Host;
    int Port = 21;
    QString User;
    QString Password;
    // FTP data path.
    bool Passive = true;
    bool ExtendedPassive = false;  // EPSV/EPRT
    bool IPv6 = false;
    // FTPS: data connections in clear (no PROT P); command channel back to clear after login (CCC).
    bool ClearDataChannel = false;
    bool ClearCommandChannel = false;
    // FTPS client certificate: files and the key's password.
    QString ClientCertFile, ClientKeyFile, ClientKeyPassword;
    // FTP proxy.
    int ProxyKind = 0;
    QString ProxyHost;
    int ProxyPort = 0;
    QString ProxyUser, ProxyPassword;
    // SFTP login: 0 public key, 1 password, 2 keyboard-interactive; the private key file for 0.
    int SshLogin = 1;
    QString SshPrivateKeyFile;
    QString SshPrivateKeyPassphrase;
    int SshKeepAliveSeconds = 0;  // 0: off
    // Time-outs in milliseconds.
    int ConnectTimeoutMs = 10000;
    int ReadTimeoutMs = 10000;
    int TransferTimeoutMs = 15000;  // no byte moved for this long ends a transfer
    int ListenTimeoutMs = 20000;
    // Extra trust anchors (a PEM file) for the library's own verification; empty: the system's.
    QString CaFile;
};

// What the TLS verification hands the caller for one certificate of the chain that the library did not accept.
struct TRemoteCertInfo {
    int ErrorNumber = 0;  // OpenSSL's X509_V_ERR_*
    int Depth = 0;
    QString ErrorText;     // OpenSSL's own text for the error number
    QString SubjectOneLine, IssuerOneLine;  // "/O=.../CN=..." form
    QDateTime NotBefore, NotAfter;  // UTC
    QString Sha256Fingerprint;      // lower-case hex bytes joined by ":"
};

// What the SSH client hands the caller for the server's host key.
struct TRemoteHostKey {
    QString Host;
    int Port = 22;
    QString Algorithm;   // "ssh-ed25519", "ssh-rsa", ...
    int Bits = 0;
    QString Md5;         // hex pairs joined by ":"
    QString Sha1;        // hex pairs joined by ":"
    QString Sha256;      // "SHA256:" + unpadded Base64, as OpenSSH shows it
    QString PublicKeyBase64;  // the key blob as OpenSSH writes it in known_hosts
};

// One keyboard-interactive round.
struct TRemotePrompt {
    QString Text;
    bool Echo = false;
};

// A listed remote entry.
enum class TRemoteEntryKind { File, Dir, FileLink, DirLink, Other };
struct TRemoteEntry {
    QString Name;
    TRemoteEntryKind Kind = TRemoteEntryKind::File;
    qint64 Size = 0;
    QDateTime Modified;   // invalid when unknown
    QString Permissions;  // as the server shows it ("drwxr-xr-x"), or MLSD's "perm"/"unix.mode" text
    QString LinkTarget;
    quint32 Mode = 0;     // SFTP permission bits (and FTP's when parsed from a Unix line)
    bool IsLink = false;
};

QV_DECLARE_EXCEPTION(ERemoteError, Exception)
QV_DECLARE_EXCEPTION(EFTPError, ERemoteError)          // a transport or library failure of FTP
QV_DECLARE_EXCEPTION(EFTPReplyError, EFTPError)        // the server refused a command; the message holds its reply
QV_DECLARE_EXCEPTION(ERemoteAborted, ERemoteError)     // the caller aborted
QV_DECLARE_EXCEPTION(ERemoteBadName, ERemoteError)     // a name the protocol cannot carry (CR, LF, NUL)
QV_DECLARE_EXCEPTION(ESSHError, ERemoteError)
QV_DECLARE_EXCEPTION(ESFTPError, ESSHError)

// The name an upload is written under beside its target ("/d/.name.qvpart") until it is complete and renamed over
// the file; a cut or refused upload so never leaves the server's file half written. The same name each time, so
// that the next whole upload replaces what a cut one left behind. Empty when the path has no folder part.
inline QString RemoteUploadTempName(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0 || slash + 1 >= Path.size()) return QString();
    return Path.left(slash + 1) + u'.' + Path.mid(slash + 1) + QStringLiteral(".qvpart");
}

// The name the server's old file goes to while an upload replaces it on a server that has no atomic replace
// ("/d/.name.qvold"): the new file is renamed in only once the old one is safe under this name, and the old one is
// removed last. Empty when the path has no folder part.
inline QString RemoteAsideName(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    if (slash < 0 || slash + 1 >= Path.size()) return QString();
    return Path.left(slash + 1) + u'.' + Path.mid(slash + 1) + QStringLiteral(".qvold");
}

// Called with each command sent and each reply line received (passwords already masked).
using TRemoteLineHook = std::function<void(bool Sent, const QString& Line)>;
// Byte progress of a transfer: bytes done (including a resumed start), total (-1 unknown).
using TRemoteProgressHook = std::function<void(qint64 Done, qint64 Total)>;
