/*
 * Runs SSH logins and SFTP file work over libssh, and keeps host keys and users' key pairs as
 * files in one folder. TScSSHClient::Connect opens the session, has the host key judged and logs
 * in; TScSFTPClient::Initialize then opens a channel on that session, which the file methods fetch
 * through SftpNeed. Failures leave as exceptions, for SFTP mostly through SftpFail. An upload goes
 * to a part file that Replace renames over the target, while a process-wide list of pending
 * replaces lets the next Initialize for the same server finish or undo what a cut left behind.
 */
#include "platform/remote/SshClient.h"

#include "platform/remote/SftpEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTimeZone>
#include <deque>
#include <functional>
#include <mutex>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include "platform/TransferCalls.h"

namespace {

// Two lower-case digits a byte, zero-padded: 0x0a 0xff gives "0a:ff". No bytes give an empty
// string.
QString SshHexColon(const unsigned char* Data, size_t Size) {
    QString s;
    for (size_t i = 0; i < Size; ++i) {
        if (i) s += u':';
        s += QStringLiteral("%1").arg(Data[i], 2, 16, QLatin1Char('0'));
    }
    return s;
}

// The bit length of a key from its blob (RSA: the modulus; the curves by name).
int SshKeyBits(const QByteArray& Blob, const QString& Type) {
    if (Type == QLatin1String("ssh-ed25519")) return 256;
    if (Type == QLatin1String("ssh-ed448")) return 456;
    // The prefix is 16 characters long, so "ecdsa-sha2-nistp256" leaves "256".
    if (Type.startsWith(QLatin1String("ecdsa-sha2-nistp"))) return Type.mid(16).toInt();
    if (Type != QLatin1String("ssh-rsa") && Type != QLatin1String("ssh-dss")) return 0;
    // Reads one field of the SSH wire form: a four-byte big-endian length, then that many bytes.
    // The length is compared with what is left after pos, so a false length fails here instead of
    // reading past the blob.
    auto readString = [&](qsizetype& pos, QByteArray& out) {
        if (pos + 4 > Blob.size()) return false;
        const quint32 n = (quint32(uchar(Blob[pos])) << 24) | (quint32(uchar(Blob[pos + 1])) << 16) |
                          (quint32(uchar(Blob[pos + 2])) << 8) | quint32(uchar(Blob[pos + 3]));
        pos += 4;
        if (n > quint32(Blob.size() - pos)) return false;
        out = Blob.mid(pos, qsizetype(n));
        pos += qsizetype(n);
        return true;
    };
    qsizetype pos = 0;
    QByteArray type, a, b;
    if (!readString(pos, type) || !readString(pos, a) || !readString(pos, b)) return 0;
    const QByteArray& mod = Type == QLatin1String("ssh-rsa") ? b : a;  // rsa: e, n; dss: p first
    // A number whose top bit is set carries a leading zero byte, which is not part of its size.
    // For 00 80 01, i stops at 1, one whole byte follows the top one (8 bits) and 0x80 adds 8
    // more: 16 bits. A number of zeros gives 0.
    qsizetype i = 0;
    while (i < mod.size() && mod[i] == 0) ++i;
    if (i >= mod.size()) return 0;
    int bits = int(mod.size() - i - 1) * 8;
    for (uchar top = uchar(mod[i]); top; top >>= 1) ++bits;
    return bits;
}

// The text belongs to the session's last error, so callers must fetch it before they free the
// session.
QString SshError(ssh_session s) {
    return QString::fromUtf8(ssh_get_error(s));
}

}  // namespace

// ---- key store

QString TScFileStorage::HostKeyName(const QString& Host, const QString& Profile) {
    // Makes one file name out of two free texts: host "::1" with profile "a/b" gives "__1-a_b".
    // Replacing "/" also matters to FindHostKey and StoreHostKey, which refuse a name that
    // contains it.
    QString name = Host + u'-' + Profile;
    for (QChar& c : name)
        if (QStringLiteral(" \"*/:<>?\\|").contains(c) || c.unicode() < 0x20) c = u'_';
    if (name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("_");
    return name;
}

// Reads back the line StoreHostKey writes, algorithm and Base64 key parted by a space. False
// covers a missing file as well as a line with fewer than two parts; either out pointer may be
// null. The read is capped at 64 KiB, whatever the size of the file.
bool TScFileStorage::FindHostKey(const QString& Name, QString* Algorithm, QString* Base64) const {
    if (Path.isEmpty() || Name.contains(u'/')) return false;
    QFile f(Path + u'/' + Name + QStringLiteral(".hostkey"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = f.read(64 * 1024).trimmed();
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2) return false;
    if (Algorithm) *Algorithm = QString::fromLatin1(parts[0]);
    if (Base64) *Base64 = QString::fromLatin1(parts[1]);
    return true;
}

void TScFileStorage::StoreHostKey(const QString& Name, const TRemoteHostKey& Key) {
    if (Path.isEmpty() || Name.contains(u'/')) throw ESSHError(QStringLiteral("The key store has no folder."));
    QDir().mkpath(Path);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write keeps
    // the record that was there. A write error is remembered and makes commit fail, which is why
    // the write itself is not tested.
    QSaveFile f(Path + u'/' + Name + QStringLiteral(".hostkey"));
    if (!f.open(QIODevice::WriteOnly)) throw ESSHError(QStringLiteral("Cannot store the host key: ") + f.errorString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((Key.Algorithm + u' ' + Key.PublicKeyBase64 + u'\n').toLatin1());
    if (!f.commit()) throw ESSHError(QStringLiteral("Cannot store the host key: ") + f.errorString());
}

// Tries the bare name, then ".key", then ".pem", and returns the first that is a regular file; a
// folder of that name does not count. Empty means a name that could point outside the folder, or
// no such file.
QString TScFileStorage::PrivateKeyFile(const QString& Name) const {
    if (Path.isEmpty() || Name.isEmpty() || Name.contains(u'/') || Name == QLatin1String("..") || Name == QLatin1String("."))
        return {};
    for (const QString& suffix : {QString(), QStringLiteral(".key"), QStringLiteral(".pem")}) {
        const QString p = Path + u'/' + Name + suffix;
        if (QFileInfo(p).isFile()) return p;
    }
    return {};
}

// ---- the users' SSH keys

namespace {

// Frees the key on the way out of a scope, including by an exception; libssh fills K through its
// address.
struct TKeyHolder {
    ssh_key K = nullptr;
    ~TKeyHolder() {
        if (K) ssh_key_free(K);
    }
};

// The size of a public key blob in the SSH wire form: the modulus of RSA, the prime of DSA, the curve otherwise.
int PublicKeyBits(const QByteArray& Blob) {
    // Takes the key type from the blob's own first field, where SshKeyBits is told it by the
    // caller. A blob cut short or of an unknown type gives 0.
    qsizetype at = 0;
    auto field = [&](QByteArray& Out) {
        if (at + 4 > Blob.size()) return false;
        const quint32 n = (quint32(quint8(Blob[at])) << 24) | (quint32(quint8(Blob[at + 1])) << 16) |
                          (quint32(quint8(Blob[at + 2])) << 8) | quint32(quint8(Blob[at + 3]));
        at += 4;
        if (n > quint32(Blob.size() - at)) return false;
        Out = Blob.mid(at, qsizetype(n));
        at += qsizetype(n);
        return true;
    };
    // Strips the leading zero bytes, then counts whole bytes below the top one plus the bits used
    // in it: 01 00 01 gives 2 * 8 + 1 = 17.
    auto bitsOf = [](QByteArray V) {
        while (!V.isEmpty() && V[0] == 0) V.remove(0, 1);
        if (V.isEmpty()) return 0;
        int top = 0;
        for (quint8 b = quint8(V[0]); b; b >>= 1) ++top;
        return int(V.size() - 1) * 8 + top;
    };
    QByteArray type, a, b;
    if (!field(type)) return 0;
    // An RSA blob holds the exponent before the modulus, so the first field is read just to step
    // over it.
    if (type == "ssh-rsa") return field(a) && field(b) ? bitsOf(b) : 0;
    if (type == "ssh-dss") return field(a) ? bitsOf(a) : 0;
    if (type == "ssh-ed25519") return 256;
    if (type.endsWith("nistp256")) return 256;
    if (type.endsWith("nistp384")) return 384;
    if (type.endsWith("nistp521")) return 521;
    return 0;
}

// Algorithm comes from the key itself, size and fingerprint from its public half. When that half
// cannot be exported, Bits and FingerprintMD5 keep their initial values and no error is raised.
// The caller keeps ownership of K.
TScFileStorage::TKeyInfo InfoOf(ssh_key K) {
    TScFileStorage::TKeyInfo i;
    switch (ssh_key_type(K)) {
        case SSH_KEYTYPE_RSA: i.Algorithm = QStringLiteral("RSA"); break;
#if LIBSSH_VERSION_INT < SSH_VERSION_INT(0, 11, 0)
        case SSH_KEYTYPE_DSS: i.Algorithm = QStringLiteral("DSA"); break;
#endif
        case SSH_KEYTYPE_ED25519: i.Algorithm = QStringLiteral("ED25519"); break;
        default: i.Algorithm = QStringLiteral("ECDSA"); break;
    }
    ssh_key pub = nullptr;
    if (ssh_pki_export_privkey_to_pubkey(K, &pub) == SSH_OK && pub) {
        char* b64 = nullptr;
        if (ssh_pki_export_pubkey_base64(pub, &b64) == SSH_OK && b64) {
            i.Bits = PublicKeyBits(QByteArray::fromBase64(QByteArray(b64)));
            ssh_string_free_char(b64);
        }
        unsigned char* hash = nullptr;
        size_t len = 0;
        if (ssh_get_publickey_hash(pub, SSH_PUBLICKEY_HASH_MD5, &hash, &len) == SSH_OK && hash) {
            QStringList parts;
            for (size_t n = 0; n < len; ++n) parts << QStringLiteral("%1").arg(hash[n], 2, 16, QLatin1Char('0'));
            i.FingerprintMD5 = parts.join(u':');
            ssh_clean_pubkey_hash(&hash);
        }
        ssh_key_free(pub);
    }
    return i;
}

}  // namespace

// The rule for names under which GenerateKey and ImportKey create files. Separators and ".." are
// refused so that the name stays inside the folder; ".." is refused anywhere, so "a..b" fails too.
// Surrounding blanks and control characters (below 32, and 127) are refused as well.
bool TScFileStorage::ValidKeyName(const QString& Name) {
    if (Name.isEmpty() || Name != Name.trimmed() || Name == QLatin1String(".") || Name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u'|' || c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

// Lists files ending in ".key", sorted by name and without those four characters. The ".key.part"
// files of StoreUserKey do not match the pattern, and a key that PrivateKeyFile would find bare or
// as ".pem" is not listed.
QStringList TScFileStorage::KeyNames() const {
    QStringList names;
    if (Path.isEmpty()) return names;
    for (const QString& f : QDir(Path).entryList({QStringLiteral("*.key")}, QDir::Files, QDir::Name)) names << f.chopped(4);
    return names;
}

bool TScFileStorage::CanGenerate(const QString& Algorithm) {
    if (Algorithm.compare(QLatin1String("RSA"), Qt::CaseInsensitive) == 0) return true;
#if LIBSSH_VERSION_INT < SSH_VERSION_INT(0, 11, 0)
    // Some builds refuse DSA at run time; one small key tells.
    if (Algorithm.compare(QLatin1String("DSA"), Qt::CaseInsensitive) == 0) {
        // The holder frees the trial key again on return.
        TKeyHolder k;
        return ssh_pki_generate(SSH_KEYTYPE_DSS, 1024, &k.K) == SSH_OK && k.K;
    }
#endif
    return false;
}

namespace {

// Writes the private key owner-only through a temporary file and the public part beside it.
void StoreUserKey(const QString& Dir, const QString& Name, ssh_key K, const QString& Passphrase) {
    // The caller keeps ownership of K. The private file is put in place first, then the public
    // line is derived from the same key, so the pair matches whatever files had these names
    // before.
    QDir().mkpath(Dir);
    const QString key = Dir + u'/' + Name + QStringLiteral(".key"), part = key + QStringLiteral(".part");
    QFile::remove(part);
    const QByteArray pass = Passphrase.toUtf8();
    // An empty passphrase is passed as null, which has libssh write the key unencrypted.
    if (ssh_pki_export_privkey_file(K, pass.isEmpty() ? nullptr : pass.constData(), nullptr, nullptr,
                                    QFile::encodeName(part).constData()) != SSH_OK) {
        QFile::remove(part);
        throw ESSHError(QStringLiteral("The private key could not be written: ") + part);
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename does not replace an existing file, so the old key has to go first.
    QFile::remove(key);
    if (!QFile::rename(part, key)) {
        QFile::remove(part);
        throw ESSHError(QStringLiteral("The private key could not be written: ") + key);
    }
    ssh_key pub = nullptr;
    char* b64 = nullptr;
    if (ssh_pki_export_privkey_to_pubkey(K, &pub) != SSH_OK || !pub || ssh_pki_export_pubkey_base64(pub, &b64) != SSH_OK) {
        if (pub) ssh_key_free(pub);
        throw ESSHError(QStringLiteral("The public key could not be made."));
    }
    // The one-line form OpenSSH uses for public keys: type, Base64 blob and a comment, for which
    // the key's name serves.
    const QByteArray line = QByteArray(ssh_key_type_to_char(ssh_key_type(pub))) + ' ' + b64 + ' ' + Name.toUtf8() + '\n';
    ssh_string_free_char(b64);
    ssh_key_free(pub);
    QSaveFile f(Dir + u'/' + Name + QStringLiteral(".pub"));
    if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size() || !f.commit())
        throw ESSHError(QStringLiteral("The public key could not be written: ") + f.fileName());
}

}  // namespace

// Makes the key in memory, stores it and describes it from memory, so no passphrase is needed to
// read it back. Throws on an invalid name, an algorithm other than those below, or a size the
// library refuses. A stored key of the same name is replaced.
TScFileStorage::TKeyInfo TScFileStorage::GenerateKey(const QString& Name, const QString& Algorithm, int Bits,
                                                     const QString& Passphrase) {
    if (Path.isEmpty() || !ValidKeyName(Name)) throw ESSHError(QStringLiteral("Not a key name: ") + Name);
    ssh_keytypes_e type = SSH_KEYTYPE_RSA;
#if LIBSSH_VERSION_INT < SSH_VERSION_INT(0, 11, 0)
    // The "else" before the #endif takes the RSA test as its branch. Where the block is compiled
    // out, that test stands alone and RSA is the one algorithm let through.
    if (Algorithm.compare(QLatin1String("DSA"), Qt::CaseInsensitive) == 0) type = SSH_KEYTYPE_DSS;
    else
#endif
        if (Algorithm.compare(QLatin1String("RSA"), Qt::CaseInsensitive) != 0)
        throw ESSHError(QStringLiteral("This kind of key cannot be made here: ") + Algorithm);
    TKeyHolder k;
    if (ssh_pki_generate(type, Bits, &k.K) != SSH_OK || !k.K)
        throw ESSHError(QStringLiteral("The key could not be made (%1, %2 bits).").arg(Algorithm).arg(Bits));
    StoreUserKey(Path, Name, k.K, Passphrase);
    return InfoOf(k.K);
}

// Parses the file and stores the key through StoreUserKey instead of copying bytes, so a file that
// holds no readable private key is refused before the store is touched, and an imported key gets a
// ".pub" file like a generated one.
TScFileStorage::TKeyInfo TScFileStorage::ImportKey(const QString& Name, const QString& FileName, const QString& Password) {
    if (Path.isEmpty() || !ValidKeyName(Name)) throw ESSHError(QStringLiteral("Not a key name: ") + Name);
    TKeyHolder k;
    const QByteArray pass = Password.toUtf8();
    if (ssh_pki_import_privkey_file(QFile::encodeName(FileName).constData(), pass.isEmpty() ? nullptr : pass.constData(),
                                    nullptr, nullptr, &k.K) != SSH_OK || !k.K)
        throw ESSHError(QStringLiteral("The file holds no private key that can be read (PEM, PKCS#8 or OpenSSH), or the "
                                       "password is wrong: ") + FileName);
    StoreUserKey(Path, Name, k.K, QString());
    return InfoOf(k.K);
}

// Looks the name up with PrivateKeyFile, so a key kept bare or as ".pem" is found too.
TScFileStorage::TKeyInfo TScFileStorage::KeyInfo(const QString& Name, const QString& Passphrase) const {
    const QString file = PrivateKeyFile(Name);
    if (file.isEmpty()) throw ESSHError(QStringLiteral("No such key: ") + Name);
    return KeyFileInfo(file, Passphrase);
}

// Works on any path, inside the store or not. The private key has to be opened to describe it, so
// a wrong passphrase throws just as a damaged file does.
TScFileStorage::TKeyInfo TScFileStorage::KeyFileInfo(const QString& file, const QString& Passphrase) {
    TKeyHolder k;
    const QByteArray pass = Passphrase.toUtf8();
    if (ssh_pki_import_privkey_file(QFile::encodeName(file).constData(), pass.isEmpty() ? nullptr : pass.constData(),
                                    nullptr, nullptr, &k.K) != SSH_OK || !k.K)
        throw ESSHError(QStringLiteral("The key cannot be read: ") + file);
    return InfoOf(k.K);
}

// ---- SSH client

struct TScSSHClient::TImpl {
    // The owned session; null means there is none.
    ssh_session S = nullptr;
    ~TImpl() { Free(); }
    // Can be called repeatedly, as the pointer is reset. A live connection is ended before the
    // session's memory is released.
    void Free() {
        if (S) {
            if (ssh_is_connected(S)) ssh_disconnect(S);
            ssh_free(S);
            S = nullptr;
        }
    }
};

TScSSHClient::TScSSHClient() : D(std::make_unique<TImpl>()) {}
TScSSHClient::~TScSSHClient() { Disconnect(); }

// Lends the session without giving it away: it is null before Connect and stops being valid at
// Disconnect. SftpSsh casts it back.
void* TScSSHClient::Session() const { return D->S; }

// Copies the settings and leaves an open session as it is; Connect reads them at its start.
// HostName, Port and User also form the SFTP client's ServerKey, and PosixRename reads Timeout, so
// a change while connected reaches those at once.
void TScSSHClient::Apply(const TRemoteRequest& Request) {
    HostName = Request.Host;
    Port = Request.Port;
    User = Request.User;
    Password = Request.Password;
    LoginKind = Request.SshLogin;
    PrivateKeyFile = Request.SshPrivateKeyFile;
    PrivateKeyPassphrase = Request.SshPrivateKeyPassphrase;
    KeepAliveSeconds = Request.SshKeepAliveSeconds;
    // Milliseconds become whole seconds rounded up, and at least 1: 1500 gives 2499 / 1000 = 2,
    // and 0 gives 1.
    Timeout = std::max(1, (Request.ConnectTimeoutMs + 999) / 1000);
}

// Goes through fixed stages: session and options, key exchange, host key check, login. The check
// stands before the login so that no password or key proof goes to a server that was refused.
// FConnected is set at the very end, so a throw at an earlier stage leaves the client unconnected.
void TScSSHClient::Connect() {
    Disconnect();
    FAbort = false;
    // Tested before any network traffic, so a missing key file does not cost a connection.
    if (LoginKind == 0 && (PrivateKeyFile.isEmpty() || !QFileInfo(PrivateKeyFile).isFile()))
        throw ESSHError(QStringLiteral("Private key can not be empty"));
    D->S = ssh_new();
    if (!D->S) throw ESSHError(QStringLiteral("The SSH library could not start."));
    ssh_session s = D->S;
    const QByteArray host = HostName.toUtf8(), user = User.toUtf8();
    const unsigned int port = unsigned(Port);
    const long timeout = Timeout;
    const int yes = 1;
    // libssh reads these values through untyped pointers, so the variables must have the types it
    // expects: unsigned int for the port, long for the time-out.
    ssh_options_set(s, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    ssh_options_set(s, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    // Our own settings only: no ~/.ssh/config, no agent, no default identities.
    const int no = 0;
    (void)yes;
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no);
    // The connection and the key exchange without blocking: a server that takes the connection and says nothing
    // holds the call up to the time-out, and Abort (from another thread) ends it within a fraction of a second.
    ssh_set_blocking(s, 0);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // In non-blocking mode SSH_AGAIN means the handshake is still under way, and the call is
        // repeated until it ends one way or the other.
        const int rc = ssh_connect(s);
        if (rc == SSH_OK) break;
        QString err;
        // A library error comes first, then an abort, then the time-out; with Timeout 10 the last
        // applies from 10000 ms on. An empty err means another pass.
        if (rc != SSH_AGAIN) err = SshError(s);
        else if (FAbort.load()) err = QStringLiteral("aborted");
        else if (clock.elapsed() >= timeout * 1000) err = QStringLiteral("Timeout connecting to %1").arg(HostName);
        if (!err.isEmpty()) {
            D->Free();
            throw ESSHError(QStringLiteral("Cannot connect to %1:%2: %3").arg(HostName).arg(Port).arg(err));
        }
        // Waits up to 50 ms for data from the server, which bounds how long an abort goes unseen.
        // Without a usable socket the 20 ms pause keeps the loop from spinning.
        const int fd = ssh_get_fd(s);
        pollfd p{fd, POLLIN, 0};
        if (fd < 0 || ::poll(&p, 1, 50) < 0) ::poll(nullptr, 0, 20);
    }
    // The login and the SFTP calls that follow expect to wait for their answers.
    ssh_set_blocking(s, 1);
    if (KeepAliveSeconds > 0) {
        const int fd = ssh_get_fd(s);
        const int on = 1;
        // Turns on TCP's own probes, besides the SSH messages of SendKeepAlive.
        if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    }
    // The host key, before anything of ours is sent.
    ssh_key key = nullptr;
    // The key is a copy for the caller to free; it is released below before the callback runs.
    if (ssh_get_server_publickey(s, &key) != SSH_OK) {
        D->Free();
        throw ESSHError(QStringLiteral("The server sent no host key."));
    }
    TRemoteHostKey hk;
    hk.Host = HostName;
    hk.Port = Port;
    hk.Algorithm = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    char* b64 = nullptr;
    // If the export fails, the Base64 text stays empty and Bits stays 0; the caller still gets the
    // fingerprints.
    if (ssh_pki_export_pubkey_base64(key, &b64) == SSH_OK && b64) {
        hk.PublicKeyBase64 = QString::fromLatin1(b64);
        ssh_string_free_char(b64);
        hk.Bits = SshKeyBits(QByteArray::fromBase64(hk.PublicKeyBase64.toLatin1()), hk.Algorithm);
    }
    unsigned char* hash = nullptr;
    size_t hlen = 0;
    // Each hash is allocated by the library and released before the next call reuses the pointer.
    // A hash that cannot be made leaves its field empty instead of failing the connection.
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_MD5, &hash, &hlen) == 0) {
        hk.Md5 = SshHexColon(hash, hlen);
        ssh_clean_pubkey_hash(&hash);
    }
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA1, &hash, &hlen) == 0) {
        hk.Sha1 = SshHexColon(hash, hlen);
        ssh_clean_pubkey_hash(&hash);
    }
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hlen) == 0) {
        // OpenSSH shows this hash without padding: 32 bytes make 44 Base64 characters, of which
        // the final "=" is dropped, leaving 43.
        hk.Sha256 = QStringLiteral("SHA256:") +
                    QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), qsizetype(hlen))
                                            .toBase64(QByteArray::OmitTrailingEquals));
        ssh_clean_pubkey_hash(&hash);
    }
    ssh_key_free(key);
    FHostKey = hk;
    // Refusal is the default, so without a handler no connection is made.
    bool accept = false;
    if (OnServerKeyValidate) {
        // An exception thrown by the handler reaches the caller unchanged, but the session is
        // freed first.
        try {
            accept = OnServerKeyValidate(hk);
        } catch (...) {
            D->Free();
            throw;
        }
    }
    // An abort that came while the handler was waiting counts as a refusal.
    if (!accept || FAbort.load()) {
        D->Free();
        throw ESSHError(QStringLiteral("The server's host key (%1 %2) was refused.").arg(hk.Algorithm, hk.Sha256));
    }
    // Login.
    int rc = SSH_AUTH_ERROR;
    if (LoginKind == 1) {
        rc = ssh_userauth_password(s, nullptr, Password.toUtf8().constData());
    } else if (LoginKind == 2) {
        rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        int rounds = 0;
        // A server may send several rounds of questions. The counter ends the exchange after 31 of
        // them; rc is then still SSH_AUTH_INFO, which the check after the login turns into a
        // failure.
        while (rc == SSH_AUTH_INFO && ++rounds < 32 && !FAbort.load()) {
            const QString name = QString::fromUtf8(ssh_userauth_kbdint_getname(s));
            const QString instr = QString::fromUtf8(ssh_userauth_kbdint_getinstruction(s));
            const int n = ssh_userauth_kbdint_getnprompts(s);
            QList<TRemotePrompt> prompts;
            for (int i = 0; i < n; ++i) {
                char echo = 0;
                const char* p = ssh_userauth_kbdint_getprompt(s, unsigned(i), &echo);
                prompts.append({QString::fromUtf8(p ? p : ""), echo != 0});
            }
            QStringList answers;
            // A round without prompts is answered without asking the user, as the protocol still
            // expects a reply. Prompts without a handler, or a negative count, cancel the login.
            bool go = n == 0;
            if (n > 0 && OnAuthenticationPrompt) go = OnAuthenticationPrompt(name, instr, prompts, answers);
            if (!go) {
                D->Free();
                throw ESSHError(QStringLiteral("The keyboard-interactive login was cancelled."));
            }
            // Every prompt gets an answer; those the handler left out are sent as empty strings.
            for (int i = 0; i < n; ++i)
                ssh_userauth_kbdint_setanswer(s, unsigned(i), (i < answers.size() ? answers[i] : QString()).toUtf8().constData());
            rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        }
    } else {
        ssh_key priv = nullptr;
        const QByteArray pass = PrivateKeyPassphrase.toUtf8();
        // An empty passphrase is passed as null. The key file is opened here a first time, so an
        // unreadable one shows up after the host key was accepted.
        if (ssh_pki_import_privkey_file(PrivateKeyFile.toLocal8Bit().constData(),
                                        pass.isEmpty() ? nullptr : pass.constData(), nullptr, nullptr, &priv) != SSH_OK) {
            D->Free();
            throw ESSHError(QStringLiteral("The private key %1 cannot be read.").arg(QFileInfo(PrivateKeyFile).fileName()));
        }
        rc = ssh_userauth_publickey(s, nullptr, priv);
        ssh_key_free(priv);
    }
    // Partial success, where the server asks for a further method, is treated as a failure too.
    // The error text is taken before Free destroys its session.
    if (rc != SSH_AUTH_SUCCESS) {
        const QString err = SshError(s);
        D->Free();
        throw ESSHError(QStringLiteral("Authentication failed: %1").arg(err.isEmpty() ? QStringLiteral("access denied") : err));
    }
    FConnected = true;
}

// Can be called with no session open; Connect starts with it to drop a session left from before.
void TScSSHClient::Disconnect() {
    FConnected = false;
    D->Free();
}

// Sends an SSH "ignore" message, to which the server gives no answer, so true means that the
// message was sent and the library still holds the connection open. A failure clears FConnected
// but leaves the session for Disconnect to free.
bool TScSSHClient::SendKeepAlive() {
    if (!D->S || !FConnected.load()) return false;
    if (ssh_send_ignore(D->S, "") != SSH_OK || !ssh_is_connected(D->S)) {
        FConnected = false;
        return false;
    }
    return true;
}

// ---- SFTP client

namespace {

// The uploads under way per server ("user@host:port"), from the first byte of their part file until the
// replace is over: what a cut leaves on the server (a part file, the old file set aside) is put right by the
// next connection to that server (Initialize), whichever client of this program makes it.
struct TSftpPending {
    // Target identifies the record within its server's list. Part is empty for a plain rename, and
    // Aside is empty when there was no old file to set aside.
    QString Target, Part, Aside;
    bool Complete = false;  // the part file was written whole: only a rename may since have replaced the target
    bool Active = true;     // its upload still runs (on another connection): not to be touched
};
// Guards the list below. The functions hold it for the list work alone, not across a server call,
// so one client's slow transfer does not hold up another's.
std::mutex gSftpPendingLock;
// The caller must hold gSftpPendingLock, as the reference leads straight to the shared table. It
// lives in memory and so knows nothing of earlier runs of the program.
QHash<QString, QList<TSftpPending>>& SftpPending() {
    static QHash<QString, QList<TSftpPending>> pending;
    return pending;
}

// A new record takes the place of one for the same target, so a server's list holds one per
// target.
void SftpPendingAdd(const QString& Server, const TSftpPending& P) {
    std::lock_guard l(gSftpPendingLock);
    QList<TSftpPending>& list = SftpPending()[Server];
    list.removeIf([&](const TSftpPending& e) { return e.Target == P.Target; });
    list.append(P);
}

// Does nothing for an unknown server or target. A server whose last record goes is removed from
// the table.
void SftpPendingDrop(const QString& Server, const QString& Target) {
    std::lock_guard l(gSftpPendingLock);
    auto it = SftpPending().find(Server);
    if (it == SftpPending().end()) return;
    it->removeIf([&](const TSftpPending& e) { return e.Target == Target; });
    if (it->isEmpty()) SftpPending().erase(it);
}

namespace {

// Marks the pending replace of Target on Server, under the list's lock.
void MarkSftpPending(const QString& Server, const QString& Target, const std::function<void(TSftpPending&)>& Mark) {
    // Mark runs with the lock held, and the mutex is not recursive, so it must not call any of the
    // functions that take it.
    std::lock_guard l(gSftpPendingLock);
    auto it = SftpPending().find(Server);
    if (it == SftpPending().end()) return;
    for (TSftpPending& e : *it)
        if (e.Target == Target) Mark(e);
}

}  // namespace

// To be called once the part file is whole and before the first rename; RecoverCutUploads reads
// the flag to tell the uploaded file from the old one.
void SftpPendingComplete(const QString& Server, const QString& Target) {
    MarkSftpPending(Server, Target, [](TSftpPending& e) { e.Complete = true; });
}

// Releases the record to RecoverCutUploads, which passes over active ones. After a drop there is
// nothing left to mark.
void SftpPendingIdle(const QString& Server, const QString& Target) {
    MarkSftpPending(Server, Target, [](TSftpPending& e) { e.Active = false; });
}

// Returns a copy, so RecoverCutUploads can talk to the server and drop records while it walks the
// list.
QList<TSftpPending> SftpPendingOf(const QString& Server) {
    std::lock_guard l(gSftpPendingLock);
    return SftpPending().value(Server);
}

// Big-endian, as SSH packets need it: 45 becomes 00 00 00 2d.
void SftpPutU32(QByteArray& B, quint32 V) {
    B.append(char(V >> 24)).append(char(V >> 16)).append(char(V >> 8)).append(char(V));
}
// The wire form of a string is its byte length, then the bytes without a terminator: "ab" becomes
// 00 00 00 02 61 62.
void SftpPutString(QByteArray& B, const QByteArray& S) {
    SftpPutU32(B, quint32(S.size()));
    B.append(S);
}
// Declared ahead because RecoverCutUploads uses it. As it does not return, callers need no return
// statement after it.
[[noreturn]] void SftpFail(sftp_session F, TScSFTPClient* c, const std::function<void(const QString&)>& OnError,
                           const QString& What, const QString& Path);

// The counterpart of SftpPutU32. The caller must make sure that four bytes exist from At on.
quint32 SftpU32(const QByteArray& B, qsizetype At) {
    return (quint32(uchar(B[At])) << 24) | (quint32(uchar(B[At + 1])) << 16) | (quint32(uchar(B[At + 2])) << 8) |
           quint32(uchar(B[At + 3]));
}

}  // namespace

// The SFTP channel, which stands on a session that TScSSHClient owns. There is no destructor here;
// the client's own goes through Disconnect.
struct TScSFTPClient::TImpl {
    sftp_session F = nullptr;
    void Free() {
        if (F) {
            sftp_free(F);
            F = nullptr;
        }
    }
};

TScSFTPClient::TScSFTPClient() : D(std::make_unique<TImpl>()) {}
TScSFTPClient::~TScSFTPClient() { Disconnect(); }

namespace {
// Turns a missing or unconnected SSH client into an exception, so a null session is not passed on.
ssh_session SftpSsh(TScSSHClient* c) {
    if (!c || !c->Connected()) throw ESFTPError(QStringLiteral("Not connected."));
    return static_cast<ssh_session>(c->Session());
}
}  // namespace

// Needs a connected SSHClient, and replaces a channel that is already open. FActive must be set
// before OnConnect and RecoverCutUploads, since the file methods they may call refuse to work
// without it.
void TScSFTPClient::Initialize() {
    ssh_session s = SftpSsh(SSHClient);
    D->Free();
    FAbort = false;
    D->F = sftp_new(s);
    if (!D->F) throw ESFTPError(QStringLiteral("The SFTP channel cannot be opened: ") + SshError(s));
    if (sftp_init(D->F) != SSH_OK) {
        const QString err = SshError(s);
        D->Free();
        throw ESFTPError(QStringLiteral("The SFTP channel cannot be opened: ") + err);
    }
    FActive = true;
    if (OnConnect) OnConnect();
    RecoverCutUploads();
}

// The key of the pending list, such as "u@h:22"; clients with the same user, host and port share
// their records.
QString TScSFTPClient::ServerKey() const {
    return SSHClient ? QStringLiteral("%1@%2:%3").arg(SSHClient->User, SSHClient->HostName).arg(SSHClient->Port) : QString();
}

// Works out from which of the three files still exist how far a cut replace had come, then
// completes or undoes it. The notes are collected and passed on after the server work has
// succeeded. An exception ends the whole pass and keeps the record, so a failure here does not
// spoil the new connection.
void TScSFTPClient::RecoverCutUploads() {
    const QString server = ServerKey();
    for (const TSftpPending& p : SftpPendingOf(server)) {
        if (p.Active) continue;
        try {
            if (!FActive.load()) return;
            // Exists throws on any error except "no such file", so a refused or broken lookup is
            // not mistaken for an absent file.
            const bool target = Exists(p.Target), aside = !p.Aside.isEmpty() && Exists(p.Aside), part = Exists(p.Part);
            QStringList said;
            if (!target && aside) {
                // Cut between setting the old file aside and renaming the new one in: the old one goes back.
                if (sftp_rename(D->F, p.Aside.toUtf8().constData(), p.Target.toUtf8().constData()) != 0)
                    SftpFail(D->F, this, OnError, QStringLiteral("Cannot rename"), p.Aside);
                said << QStringLiteral("%1: the upload was cut while it replaced the file; the server's earlier copy was put "
                                       "back from %2.")
                            .arg(p.Target, p.Aside);
            } else if (target && aside) {
                // Cut after the new file was renamed in: only the old copy is left to remove.
                if (sftp_unlink(D->F, p.Aside.toUtf8().constData()) != 0)
                    SftpFail(D->F, this, OnError, QStringLiteral("Cannot remove"), p.Aside);
                said << QStringLiteral("%1 holds the uploaded file; its earlier copy %2 was removed.").arg(p.Target, p.Aside);
            } else if (target && !part && p.Complete) {
                said << QStringLiteral("%1 holds the uploaded file.").arg(p.Target);
            } else if (target) {
                said << QStringLiteral("%1 keeps the server's earlier copy; the upload was cut before it replaced it.").arg(p.Target);
            } else if (part) {
                said << QStringLiteral("%1 was not stored: the upload was cut before it was renamed in.").arg(p.Target);
            }
            // Whatever was decided above, a remaining part file belongs to an upload that is over,
            // and the target no longer depends on it.
            if (part) {
                if (sftp_unlink(D->F, p.Part.toUtf8().constData()) != 0)
                    SftpFail(D->F, this, OnError, QStringLiteral("Cannot remove"), p.Part);
                said << QStringLiteral("The part file %1 of the cut upload of %2 was removed.").arg(p.Part, p.Target);
            }
            // Reached when the steps above succeeded, or when none of the three files exists and
            // there is nothing to do.
            SftpPendingDrop(server, p.Target);
            if (OnNote)
                for (const QString& line : said) OnNote(line);
        } catch (const ERemoteError&) {
            // (the next connection tries again)
            return;
        }
    }
}

// Without Probe this relies on the flags and on what the library already knows. With it, a path
// request makes a round trip, which brings a dead line to light; a mere refusal of the request
// does not count as dead. A negative answer also closes channel and session, so it can trigger
// OnDisconnect.
bool TScSFTPClient::Alive(bool Probe) {
    ssh_session s = SSHClient && SSHClient->Connected() ? static_cast<ssh_session>(SSHClient->Session()) : nullptr;
    bool up = FActive.load() && D->F && s && ssh_is_connected(s);
    if (up && Probe) {
        if (char* p = sftp_canonicalize_path(D->F, ".")) ssh_string_free_char(p);
        else up = ssh_is_connected(s) != 0;
    }
    if (!up) {
        // The channel goes before the session on which it stands.
        Disconnect();
        if (SSHClient && SSHClient->Connected()) SSHClient->Disconnect();
    }
    return up;
}

void TScSFTPClient::Disconnect() {
    // The exchange lets one call see the flag as set, so OnDisconnect fires once for an open
    // channel however many callers close it. By then the channel is already freed.
    const bool was = FActive.exchange(false);
    D->Free();
    if (was && OnDisconnect) OnDisconnect();
}

namespace {

// Builds the message from the last SFTP status, reports it to OnError and throws. It must follow
// the failed call directly, because a further request would overwrite that status.
void SftpFail(sftp_session F, TScSFTPClient* c, const std::function<void(const QString&)>& OnError,
                           const QString& What, const QString& Path) {
    QString reason;
    switch (F ? sftp_get_error(F) : -1) {
    case SSH_FX_NO_SUCH_FILE: reason = QStringLiteral("No such file"); break;
    case SSH_FX_PERMISSION_DENIED: reason = QStringLiteral("Permission denied"); break;
    case SSH_FX_FAILURE: reason = QStringLiteral("Failure"); break;
    case SSH_FX_FILE_ALREADY_EXISTS: reason = QStringLiteral("File already exists"); break;
    // A call that failed although no error status arrived got no proper answer, which is reported
    // as a lost connection.
    case SSH_FX_OK: reason = QStringLiteral("Connection lost"); break;
    default: reason = F ? SshError(F->session) : QStringLiteral("Not connected");
    }
    (void)c;
    const QString msg = QStringLiteral("%1 %2: %3").arg(What, Path, reason);
    if (OnError) OnError(msg);
    throw ESFTPError(msg);
}

// The entry check of the file methods: both the channel and the active flag are needed.
sftp_session SftpNeed(const std::unique_ptr<TScSFTPClient::TImpl>& D, bool Active) {
    if (!D->F || !Active) throw ESFTPError(QStringLiteral("The SFTP channel is not open."));
    return D->F;
}

}  // namespace

QString TScSFTPClient::RealPath(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    // An empty path asks for ".", the folder in which the server starts the session. The temporary
    // UTF-8 bytes live until the call has ended.
    char* p = sftp_canonicalize_path(f, Path.isEmpty() ? "." : Path.toUtf8().constData());
    if (!p) SftpFail(f, this, OnError, QStringLiteral("Cannot resolve"), Path);
    const QString out = QString::fromUtf8(p);
    ssh_string_free_char(p);
    return out;
}

// Returns the whole listing or throws. OnDirectoryList gets entries as they arrive, so it may have
// seen some of a listing that then fails.
QList<TRemoteEntry> TScSFTPClient::ReadDirectory(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    const QString path = Path.isEmpty() ? QStringLiteral("/") : Path;
    sftp_dir dir = sftp_opendir(f, path.toUtf8().constData());
    if (!dir) SftpFail(f, this, OnError, QStringLiteral("Cannot open the folder"), path);
    if (OnSuccess) OnSuccess(QStringLiteral("OpenDir"), path, QString());
    QList<TRemoteEntry> out;
    while (sftp_attributes a = sftp_readdir(f, dir)) {
        TRemoteEntry e;
        const bool listed = SshListedEntry(*a, e);
        // Freed before the entry is judged, so that skipped names do not leak.
        sftp_attributes_free(a);
        if (!listed) continue;
        out.append(e);
        if (OnDirectoryList) OnDirectoryList(e);
    }
    // A null from sftp_readdir means either the end or an error, and this flag tells them apart.
    // It has to be read before sftp_closedir frees the handle.
    const bool eof = sftp_dir_eof(dir);
    sftp_closedir(dir);
    if (!eof) SftpFail(f, this, OnError, QStringLiteral("Cannot read the folder"), path);
    if (OnSuccess) OnSuccess(QStringLiteral("ReadDir"), path, QString());
    return out;
}

// Follows a link and describes what it points to. The name is taken from the path, as a reply to
// this request carries none: "/d/a.txt" gives "a.txt", a path ending in "/" an empty name.
TRemoteEntry TScSFTPClient::Stat(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    sftp_attributes a = sftp_stat(f, Path.toUtf8().constData());
    if (!a) SftpFail(f, this, OnError, QStringLiteral("Cannot read the attributes of"), Path);
    TRemoteEntry e = SshEntryOf(*a);
    sftp_attributes_free(a);
    e.Name = Path.section(u'/', -1);
    return e;
}

// Like Stat, but describes a link itself, so IsLink can be true here.
TRemoteEntry TScSFTPClient::LStat(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    sftp_attributes a = sftp_lstat(f, Path.toUtf8().constData());
    if (!a) SftpFail(f, this, OnError, QStringLiteral("Cannot read the attributes of"), Path);
    TRemoteEntry e = SshEntryOf(*a);
    sftp_attributes_free(a);
    e.Name = Path.section(u'/', -1);
    return e;
}

// Does not follow links, so a link to nothing counts as existing and its name as taken. False is
// returned for "no such file" alone; any other error throws, since the answer would be a guess.
bool TScSFTPClient::Exists(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    sftp_attributes a = sftp_lstat(f, Path.toUtf8().constData());
    if (a) {
        sftp_attributes_free(a);
        return true;
    }
    if (sftp_get_error(f) == SSH_FX_NO_SUCH_FILE) return false;
    SftpFail(f, this, OnError, QStringLiteral("Cannot read the attributes of"), Path);
}

void TScSFTPClient::SetPermissions(const QString& Path, int Mode) {
    sftp_session f = SftpNeed(D, FActive);
    if (sftp_chmod(f, Path.toUtf8().constData(), mode_t(Mode & 07777)) != 0)
        SftpFail(f, this, OnError, QStringLiteral("Cannot change the permissions of"), Path);
}

void TScSFTPClient::SetModified(const QString& Path, const QDateTime& Time) {
    sftp_session f = SftpNeed(D, FActive);
    struct sftp_attributes_struct attr{};
    // The flag tells the server which fields to apply, so size, owner and permissions stay as they
    // are. Access and modification time travel together, so both get the same value, in unsigned
    // 32-bit seconds that reach from 1970 to 2106.
    attr.flags = SSH_FILEXFER_ATTR_ACMODTIME;
    attr.atime = attr.mtime = uint32_t(Time.toSecsSinceEpoch());
    if (sftp_setstat(f, Path.toUtf8().constData(), &attr) != 0)
        SftpFail(f, this, OnError, QStringLiteral("Cannot set the time of"), Path);
}

// Fetches in two stages: a window of requests in flight, then single reads for whatever a short
// answer left over. pos is the end of the unbroken data written so far, counted from the start of
// the file, while FLastBytes leaves out Offset. Starting clears an abort requested earlier.
void TScSFTPClient::DownloadFile(const QString& Remote, const QString& Local, qint64 Offset) {
    sftp_session f = SftpNeed(D, FActive);
    FAbort = false;
    FLastBytes = 0;
    sftp_file rf = sftp_open(f, Remote.toUtf8().constData(), O_RDONLY, 0);
    if (!rf) SftpFail(f, this, OnError, QStringLiteral("Cannot open"), Remote);
    if (OnSuccess) OnSuccess(QStringLiteral("OpenFile"), Remote, QString());
    struct TCloser {
        sftp_file F;
        ~TCloser() { sftp_close(F); }
    } closer{rf};
    // Stays at -1 when the server gives no size; the single reads below then go on to the end of
    // the file.
    qint64 total = -1;
    if (sftp_attributes a = sftp_fstat(rf)) {
        total = qint64(a->size);
        sftp_attributes_free(a);
    }
    QFile out(Local);
    if (!out.open(QIODevice::Unbuffered |
                  (Offset > 0 ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate))))
        throw ESFTPError(QStringLiteral("Cannot write %1: %2").arg(Local, out.errorString()));
    // Cuts a local file down to the resume point: of 1000 bytes with Offset 900, the last 100 are
    // dropped and fetched again.
    if (Offset > 0) out.resize(Offset), out.seek(Offset);
    if (OnSuccess) OnSuccess(QStringLiteral("ReadFile"), Remote, QString());
    qint64 pos = Offset;
    if (pos > 0 && sftp_seek64(rf, uint64_t(pos)) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot seek in"), Remote);
    // Several reads in flight: one round trip per chunk would leave the line idle most of the time.
    constexpr uint32_t kChunk = 64 * 1024;
    // Up to 32 requests of 64 KiB, which makes 2 MiB under way.
    constexpr size_t kDepth = 32;
    // Answers are collected in the order of the requests, so the data can be appended to the file
    // as it comes.
    std::deque<int> ids;
    QByteArray buf(kChunk, Qt::Uninitialized);
    bool stop = false;
    // Ends in a throw, so the code after a call to it is not reached.
    auto fail = [&](const QString& what) {
        // Responses still due are read off so the channel stays usable.
        while (!ids.empty()) {
            sftp_async_read(rf, buf.data(), kChunk, uint32_t(ids.front()));
            ids.pop_front();
        }
        FLastBytes = pos - Offset;
        out.close();
        const QString msg = QStringLiteral("%1 %2 after %3 bytes").arg(what, Remote).arg(FLastBytes);
        if (OnError) OnError(msg);
        throw ESFTPError(msg);
    };
    // Each pass tops up the window, then takes in its oldest answer. stop ends the asking; the
    // loop goes on until the answers still due are read.
    while (!stop || !ids.empty()) {
        while (!stop && ids.size() < kDepth) {
            const int id = sftp_async_read_begin(rf, kChunk);
            // When no further request can be sent, those already under way are still read off. It
            // is an error here if there are none.
            if (id < 0) {
                stop = true;
                if (ids.empty()) fail(QStringLiteral("Cannot read"));
                break;
            }
            ids.push_back(id);
        }
        if (ids.empty()) break;
        const int n = sftp_async_read(rf, buf.data(), kChunk, uint32_t(ids.front()));
        ids.pop_front();
        if (n < 0) {
            stop = true;
            fail(QStringLiteral("Cannot read"));
        }
        if (stop && n > 0) {
            // after a short read the chunks behind it no longer follow on; they are discarded and read again below
            continue;
        }
        if (n > 0) {
            if (out.write(buf.constData(), n) != n) {
                stop = true;
                fail(QStringLiteral("Cannot write the local copy of"));
            }
            pos += n;
            if (OnProgress) OnProgress(pos, total);
        }
        // A short answer mostly means the end. A file of 150000 bytes comes as 65536, 65536 and
        // 18928; the last sets stop, later answers are empty and pos equals total, so the second
        // stage is skipped.
        if (n < int(kChunk)) stop = true;
        if (FAbort.load() || (SSHClient && SSHClient->AbortRequested())) {
            stop = true;
            // Answers due are read off here too, so that the channel can serve the next operation.
            // The local file keeps what was written, up to pos.
            while (!ids.empty()) {
                sftp_async_read(rf, buf.data(), kChunk, uint32_t(ids.front()));
                ids.pop_front();
            }
            FLastBytes = pos - Offset;
            throw ERemoteAborted(QStringLiteral("The download of %1 was aborted after %2 bytes.").arg(Remote).arg(FLastBytes));
        }
    }
    // A short read before the end: the rest one chunk at a time.
    if (total < 0 || pos < total) {
        // The requests sent ahead have moved the handle's position beyond pos, so it is set back
        // first.
        if (sftp_seek64(rf, uint64_t(pos)) != 0) fail(QStringLiteral("Cannot seek in"));
        for (;;) {
            const ssize_t n = sftp_read(rf, buf.data(), kChunk);
            if (n < 0) fail(QStringLiteral("Cannot read"));
            // The server's end of file decides, even if the file is now shorter than the size read
            // at the start.
            if (n == 0) break;
            if (out.write(buf.constData(), n) != n) fail(QStringLiteral("Cannot write the local copy of"));
            pos += n;
            if (OnProgress) OnProgress(pos, total);
            if (FAbort.load()) {
                FLastBytes = pos - Offset;
                throw ERemoteAborted(QStringLiteral("The download of %1 was aborted after %2 bytes.").arg(Remote).arg(FLastBytes));
            }
        }
    }
    FLastBytes = pos - Offset;
    if (!out.flush()) throw ESFTPError(QStringLiteral("Cannot write %1: %2").arg(Local, out.errorString()));
    if (OnSuccess) OnSuccess(QStringLiteral("Close"), Remote, QString());
}

// Writes a part file beside the target, gives it the old file's permissions and lets Replace bring
// it in, so a failed transfer leaves the old file alone. For "/d/a.txt" the part is
// "/d/.a.txt.qvpart" and the old copy "/d/.a.txt.qvold". The pending record is made before the
// first byte and dropped when nothing is left to put right.
void TScSFTPClient::UploadFile(const QString& Local, const QString& Remote, qint64 Offset) {
    const QString tmp = RemoteUploadTempName(Remote);
    // A resumed upload continues the target itself, and a path without a folder has no place for a
    // part file, so both are written directly.
    if (Offset > 0 || tmp.isEmpty()) return WriteRemote(Local, Remote, Offset);
    sftp_session f = SftpNeed(D, FActive);
    const QString server = ServerKey(), aside = RemoteAsideName(Remote);
    // -1 stands for no readable file under the name. The value also decides below whether an old
    // file has to be kept.
    int mode = -1;
    if (sftp_attributes a = sftp_stat(f, Remote.toUtf8().constData())) {
        mode = int(a->permissions & 07777);
        sftp_attributes_free(a);
    } else if (!aside.isEmpty() && sftp_get_error(f) == SSH_FX_NO_SUCH_FILE && Exists(aside)) {
        // A replace cut in an earlier run left the old file aside and nothing under its name: it goes back first.
        RenameFile(aside, Remote, false);
        if (OnNote) OnNote(QStringLiteral("%1: the server's earlier copy was put back from %2.").arg(Remote, aside));
        // The target exists again, so the second call finds it and takes the normal path.
        return UploadFile(Local, Remote, Offset);
    }
    // Tries to delete the part file without throwing, so the error being reported is not replaced
    // by another. The record is dropped only if the part is gone; otherwise the next connection
    // gets to delete it.
    auto removeTmp = [&] {
        if (D->F && FActive.load() && !Lost() &&
            (sftp_unlink(D->F, tmp.toUtf8().constData()) == 0 || sftp_get_error(D->F) == SSH_FX_NO_SUCH_FILE))
            SftpPendingDrop(server, Remote);
    };
    // Gives up the part file's protection, which is why OnNote is told before the target is
    // overwritten.
    auto inPlace = [&](const QString& Why) {
        if (OnNote) OnNote(QStringLiteral("%1: %2; the file is written in place.").arg(Remote, Why));
        WriteRemote(Local, Remote, 0);
    };
    // Recorded before anything is written, so a cut at any later point is known. Without an old
    // file there is no aside name to look for.
    SftpPendingAdd(server, {Remote, tmp, mode >= 0 ? aside : QString()});
    // However the call ends, what it left is the next connection's to put right (if it was not dropped).
    struct TIdle {
        QString Server, Target;
        // Runs on a normal return and on an exception. If the record has been dropped, it finds
        // nothing.
        ~TIdle() { SftpPendingIdle(Server, Target); }
    } idle{server, Remote};
    try {
        WriteRemote(Local, tmp, 0);
    } catch (const ERemoteAborted&) {
        removeTmp();
        throw ERemoteAborted(QStringLiteral("The upload of %1 was aborted after %2 bytes; the server's file is unchanged.")
                                 .arg(Remote)
                                 .arg(FLastBytes));
    } catch (const ESFTPError& e) {
        // A folder that takes no new file while the file itself may be written: the old way.
        if (mode >= 0 && FLastBytes == 0 && FActive.load() && !Lost() && sftp_get_error(f) == SSH_FX_PERMISSION_DENIED) {
            // Nothing was created, so there is no part file for a later connection to look for.
            SftpPendingDrop(server, Remote);
            return inPlace(QStringLiteral("no temporary file can be made in its folder"));
        }
        // The user asked for Remote, so the part file's path is taken out of the reported reason.
        const QString reason = QString(e.Message()).replace(tmp, QStringLiteral("the temporary file"));
        removeTmp();
        throw ESFTPError(QStringLiteral("The upload of %1 failed (%2)%3").arg(Remote, reason,
                                                                          mode >= 0 ? QStringLiteral("; the server's file is unchanged.")
                                                                                    : QStringLiteral(".")));
    }
    // From here on a missing part file means that it was renamed in.
    SftpPendingComplete(server, Remote);
    // Done before the rename, so the new file appears under its name with the old permissions
    // already set. A failure is noted and does not stop the upload; the mode is shown in octal,
    // such as 0644.
    if (mode >= 0 && sftp_chmod(f, tmp.toUtf8().constData(), mode_t(mode)) != 0 && !Lost() && OnNote)
        OnNote(QStringLiteral("%1: the permissions %2 could not be kept.").arg(Remote).arg(mode, 4, 8, QLatin1Char('0')));
    const TReplaceEnd end = Replace(tmp, Remote, mode >= 0);
    if (end == TReplaceEnd::Refused) {
        // The part file is deleted after the direct write, so the server holds a whole copy of the
        // upload while the target is being overwritten.
        inPlace(QStringLiteral("the server cannot rename the uploaded file over it"));
        removeTmp();
    }
    // With AsideLeft the record stays, because it is what makes the next connection remove the old
    // copy.
    if (end != TReplaceEnd::AsideLeft) SftpPendingDrop(server, Remote);
}

// Asks the library for the connection's state instead of relying on FActive. Callers use it after
// a failure to tell a refusal by the server from a cut line, as the two need different handling.
bool TScSFTPClient::Lost() const {
    ssh_session s = SSHClient && SSHClient->Connected() ? static_cast<ssh_session>(SSHClient->Session()) : nullptr;
    return !s || !ssh_is_connected(s) || !D->F;
}

// Returns 1 when renamed, 0 when the server does not offer the extension and -1 when it refused,
// with the status left for sftp_get_error. A lost or garbled answer closes the connection and
// throws, as the outcome on the server is then unknown.
int TScSFTPClient::PosixRename(const QString& From, const QString& To) {
    sftp_session f = SftpNeed(D, FActive);
    if (sftp_extension_supported(f, "posix-rename@openssh.com", "1") != 1) return 0;
    // libssh (0.10) has no call for it: the request goes on the channel as an SSH_FXP_EXTENDED packet and its
    // status reply is read off the channel here. Nothing else is in flight on this channel between operations.
    const quint32 id = ++f->id_counter;
    // The body is the type byte, the request number and three strings; the length put before it
    // does not count its own four bytes. Renaming "/a" to "/b" takes 1 + 4 + 28 + 6 + 6 = 45
    // bytes, so 49 go out.
    QByteArray body;
    body.append(char(200));  // SSH_FXP_EXTENDED
    SftpPutU32(body, id);
    SftpPutString(body, QByteArrayLiteral("posix-rename@openssh.com"));
    SftpPutString(body, From.toUtf8());
    SftpPutString(body, To.toUtf8());
    QByteArray packet;
    SftpPutU32(packet, quint32(body.size()));
    packet += body;
    auto lost = [&](const QString& Why) -> int {
        // The answer may still come: the channel can no longer be read in step, so the connection goes.
        Disconnect();
        if (SSHClient) SSHClient->Disconnect();
        const QString msg = QStringLiteral("Cannot rename %1: %2").arg(From, Why);
        if (OnError) OnError(msg);
        throw ESFTPError(msg);
    };
    if (ssh_channel_write(f->channel, packet.constData(), uint32_t(packet.size())) != packet.size())
        return lost(QStringLiteral("Connection lost"));
    // One limit in milliseconds for the whole answer, not for each read.
    const int timeoutMs = std::max(1, SSHClient ? SSHClient->Timeout : 10) * 1000;
    QElapsedTimer clock;
    clock.start();
    // Collects exactly Size bytes, as the channel may hand over less at a time. Waiting in slices
    // of at most 250 ms has the time limit and the end of the channel checked again between them;
    // an empty slice alone is no error.
    auto read = [&](QByteArray& Into, qsizetype Size) {
        Into.resize(Size);
        qsizetype got = 0;
        while (got < Size) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0) return lost(QStringLiteral("No answer")), false;
            const int n = ssh_channel_read_timeout(f->channel, Into.data() + got, uint32_t(Size - got), 0, int(std::min<qint64>(left, 250)));
            if (n < 0 || (n == 0 && ssh_channel_is_eof(f->channel))) return lost(QStringLiteral("Connection lost")), false;
            got += n;
        }
        return true;
    };
    QByteArray head, reply;
    read(head, 4);
    const quint32 len = SftpU32(head, 0);
    // Type, request number and status take 1 + 4 + 4 = 9 bytes, the least the reads below touch.
    // The upper bound keeps a false length from causing a huge allocation.
    if (len < 9 || len > 256 * 1024) return lost(QStringLiteral("A broken answer"));
    read(reply, qsizetype(len));
    if (uchar(reply[0]) != 101 || SftpU32(reply, 1) != id) return lost(QStringLiteral("A broken answer"));  // SSH_FXP_STATUS
    const quint32 status = SftpU32(reply, 5);
    if (status == SSH_FX_OK) return 1;
    // Puts the status where libssh keeps its own, so SftpFail can report it.
    f->errnum = int(status);
    return -1;
}

// Tries the atomic rename, then a plain one, then the way round by the aside name. Done means From
// is now under To, AsideLeft the same with the old copy still beside it, and Refused that the
// caller has to find another way. A lost connection throws, which skips the caller's drop and so
// keeps the pending record.
TScSFTPClient::TReplaceEnd TScSFTPClient::Replace(const QString& From, const QString& To, bool Existed) {
    sftp_session f = SftpNeed(D, FActive);
    const QByteArray from = From.toUtf8(), to = To.toUtf8();
    const QString aside = RemoteAsideName(To);
    auto cut = [&](const QString& Where) {
        const QString msg = QStringLiteral("The connection was lost while %1 was replaced: %2 The next connection puts this "
                                           "right.")
                                .arg(To, Where);
        if (OnError) OnError(msg);
        throw ESFTPError(msg);
    };
    if (Existed) {
        // An atomic replace where the server offers it: the old file or the new one is under the name at every moment.
        int posix = 0;
        try {
            posix = PosixRename(From, To);
        } catch (const ESFTPError&) {
            // PosixRename has closed the channel by the time it throws, so f must not be used any
            // more; cut leaves the method.
            cut(QStringLiteral("the server holds its earlier copy or the uploaded one under the name; the uploaded one "
                               "may be at %1.")
                    .arg(From));
        }
        if (posix == 1) {
            if (OnSuccess) OnSuccess(QStringLiteral("RenameFile"), From, QString());
            return TReplaceEnd::Done;
        }
    }
    // Reached for a new name, or when the atomic rename was not offered or was refused. Some
    // servers replace the target here as well.
    if (sftp_rename(f, from.constData(), to.constData()) == 0) {
        if (OnSuccess) OnSuccess(QStringLiteral("RenameFile"), From, QString());
        return TReplaceEnd::Done;
    }
    if (Lost())
        cut(QStringLiteral("the server holds its earlier copy or the uploaded one under the name; the uploaded one may be at "
                           "%1.")
                .arg(From));
    // If nothing is under the name, an existing file was not the reason for the refusal, and
    // setting one aside would not help.
    if (aside.isEmpty() || !Exists(To)) return TReplaceEnd::Refused;
    // A plain SFTP rename never replaces: the old file goes aside, the new one in, and only then the old one away,
    // so that a cut at any step leaves a whole file under the name or beside it.
    if (Exists(aside) && sftp_unlink(f, aside.toUtf8().constData()) != 0) return TReplaceEnd::Refused;
    // From here until the second rename succeeds, no file is under the target name; the lines
    // below and RecoverCutUploads have to end that state.
    if (sftp_rename(f, to.constData(), aside.toUtf8().constData()) != 0) {
        if (Lost())
            cut(QStringLiteral("the server's copy is under its name or at %1, the uploaded one at %2.").arg(aside, From));
        return TReplaceEnd::Refused;
    }
    if (OnSuccess) OnSuccess(QStringLiteral("RenameFile"), To, QString());
    if (sftp_rename(f, from.constData(), to.constData()) != 0) {
        if (Lost()) cut(QStringLiteral("the server's copy is at %1, the uploaded one at %2.").arg(aside, From));
        // Refused after all: the old file goes back under its name.
        if (sftp_rename(f, aside.toUtf8().constData(), to.constData()) != 0)
            cut(QStringLiteral("the server's copy is at %1, the uploaded one at %2.").arg(aside, From));
        // The old file is back under its name, so the caller may still write over it in place.
        return TReplaceEnd::Refused;
    }
    if (OnSuccess) OnSuccess(QStringLiteral("RenameFile"), From, QString());
    if (sftp_unlink(f, aside.toUtf8().constData()) != 0) {
        // The replace is done; only the old copy is left, which the next connection removes.
        if (OnNote) OnNote(QStringLiteral("%1 was replaced; its earlier copy is left at %2 until the next connection.").arg(To, aside));
        return TReplaceEnd::AsideLeft;
    }
    if (OnSuccess) OnSuccess(QStringLiteral("RemoveFile"), aside, QString());
    return TReplaceEnd::Done;
}

// Writes to exactly the path given, whether part file or target. FLastBytes is set to 0 before the
// file is opened; UploadFile relies on this to tell that nothing was written.
void TScSFTPClient::WriteRemote(const QString& Local, const QString& Remote, qint64 Offset) {
    sftp_session f = SftpNeed(D, FActive);
    FAbort = false;
    FLastBytes = 0;
    QFile in(Local);
    if (!in.open(QIODevice::ReadOnly)) throw ESFTPError(QStringLiteral("Cannot read %1: %2").arg(Local, in.errorString()));
    const qint64 total = in.size();
    // A fresh write creates or empties the file. A resumed one does neither, so it fails if the
    // file has gone instead of starting one with a hole. The 0644 applies to a newly created file.
    const int flags = Offset > 0 ? O_WRONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    sftp_file wf = sftp_open(f, Remote.toUtf8().constData(), flags, 0644);
    if (!wf) SftpFail(f, this, OnError, QStringLiteral("Cannot create"), Remote);
    if (OnSuccess) OnSuccess(QStringLiteral("OpenFile"), Remote, QString());
    struct TCloser {
        sftp_file F;
        ~TCloser() { sftp_close(F); }
    } closer{wf};
    qint64 pos = 0;
    if (Offset > 0) {
        if (!in.seek(Offset) || sftp_seek64(wf, uint64_t(Offset)) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot seek in"), Remote);
        pos = Offset;
    }
    if (OnSuccess) OnSuccess(QStringLiteral("WriteFile"), Remote, QString());
    // Large writes: each one waits for the server's status, so fewer round trips go faster.
    constexpr qint64 kChunk = 200 * 1024;
    QByteArray buf(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), kChunk);
        if (got < 0) throw ESFTPError(QStringLiteral("Cannot read %1: %2").arg(Local, in.errorString()));
        if (got == 0) break;
        // sftp_write may take less than it was offered, so the rest is sent again from done: if
        // 32768 of 204800 bytes were taken, the next call starts at 32768.
        qint64 done = 0;
        while (done < got) {
            const ssize_t w = sftp_write(wf, buf.constData() + done, size_t(got - done));
            if (w <= 0) {
                FLastBytes = pos - Offset;
                // The byte count is added to the path so that it lands inside the message: "Cannot
                // write /d/a after 500 bytes: Failure".
                SftpFail(f, this, OnError, QStringLiteral("Cannot write"), Remote + QStringLiteral(" after %1 bytes").arg(FLastBytes));
            }
            done += w;
            pos += w;
        }
        if (OnProgress) OnProgress(pos, total);
        // Checked once a chunk, so the chunk in hand is finished first and FLastBytes matches what
        // the server took.
        if (FAbort.load() || (SSHClient && SSHClient->AbortRequested())) {
            FLastBytes = pos - Offset;
            throw ERemoteAborted(QStringLiteral("The upload of %1 was aborted after %2 bytes.").arg(Remote).arg(FLastBytes));
        }
    }
    FLastBytes = pos - Offset;
    if (OnSuccess) OnSuccess(QStringLiteral("Close"), Remote, QString());
}

// The parent folder must exist, as a single level is made. The server may narrow the 0755 by its
// own mask.
void TScSFTPClient::MakeDirectory(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    if (sftp_mkdir(f, Path.toUtf8().constData(), 0755) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot make the folder"), Path);
    if (OnSuccess) OnSuccess(QStringLiteral("MakeDir"), Path, QString());
}

void TScSFTPClient::RemoveDirectory(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    if (sftp_rmdir(f, Path.toUtf8().constData()) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot remove the folder"), Path);
    if (OnSuccess) OnSuccess(QStringLiteral("RemoveDir"), Path, QString());
}

void TScSFTPClient::RemoveFile(const QString& Path) {
    sftp_session f = SftpNeed(D, FActive);
    if (sftp_unlink(f, Path.toUtf8().constData()) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot remove"), Path);
    if (OnSuccess) OnSuccess(QStringLiteral("RemoveFile"), Path, QString());
}

// Without Overwrite this is one plain rename, and a refusal is reported as it comes. With it, the
// work goes through Replace under a pending record, as for an upload.
void TScSFTPClient::RenameFile(const QString& From, const QString& To, bool Overwrite) {
    sftp_session f = SftpNeed(D, FActive);
    const QByteArray from = From.toUtf8(), to = To.toUtf8();
    if (!Overwrite) {
        if (sftp_rename(f, from.constData(), to.constData()) != 0) SftpFail(f, this, OnError, QStringLiteral("Cannot rename"), From);
        if (OnSuccess) OnSuccess(QStringLiteral("RenameFile"), From, QString());
        return;
    }
    // Over an existing file: the same safe replace as an upload's.
    const QString server = ServerKey();
    const bool existed = Exists(To);
    // There is no part file, since From is already whole, and so Complete is true from the start.
    // Without an old file nothing can be lost, and no record is made.
    if (existed) SftpPendingAdd(server, {To, QString(), RemoteAsideName(To), true});
    struct TIdle {
        QString Server, Target;
        ~TIdle() { SftpPendingIdle(Server, Target); }
    } idle{server, To};
    const TReplaceEnd end = Replace(From, To, existed);
    // An exception from Replace passes this line by, so the record stays for the next connection.
    if (end != TReplaceEnd::AsideLeft && existed) SftpPendingDrop(server, To);
    if (end == TReplaceEnd::Refused) SftpFail(f, this, OnError, QStringLiteral("Cannot rename"), From);
}
