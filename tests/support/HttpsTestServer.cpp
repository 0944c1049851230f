/*
 * Runs a loopback HTTPS server as a child process and makes its certificate, and the test
 * signatures, by calling openssl. The first call that needs the port or the skip reason starts the
 * server; the outcome is remembered and later calls reuse it. Test and server exchange data
 * through files in one temporary folder: served files and prepared POST replies go in below root,
 * request logs come back out. Signing is separate from the server, but a key must be made before a
 * digest can be signed.
 */
#include "HttpsTestServer.h"

#include "TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program (no shell), its output to Log; the exit code, -1 when it could not run.
int Run(const QStringList& Args, const QString& Log, const QByteArray& Input = {}) {
    // argv points into these arrays, so they must live until execv. They are built before the fork
    // to leave the child little to do.
    std::vector<QByteArray> bytes;
    for (const QString& a : Args) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray log = QFile::encodeName(Log);
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        // Were the child to keep its own copy of the write end, its standard input would never
        // reach the end.
        close(in[1]);
        const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execv(argv[0], argv.data());
        // _exit, not exit: exit would run the static destructors in the forked copy and remove the
        // temporary folder the parent still uses. A program that cannot be executed is thus
        // reported as 127.
        _exit(127);
    }
    close(in[0]);
    if (!Input.isEmpty()) (void)!write(in[1], Input.constData(), size_t(Input.size()));
    // Gives the program end of input; one that reads until then would otherwise keep waitpid
    // waiting.
    close(in[1]);
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so it is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char kOpenssl[] = "/usr/bin/openssl";
const char kPython[] = "/usr/bin/python3";

// First called in the server's constructor, so the folder holder is complete before the server
// object is. Statics are destroyed in reverse order: the server process is stopped first, then its
// folder is removed.
std::unique_ptr<QTemporaryDir>& TempDir() {
    static std::unique_ptr<QTemporaryDir> d;
    return d;
}

}  // namespace

QvHttpsServer& QvHttpsServer::Get() {
    static QvHttpsServer s;
    return s;
}

QvHttpsServer::QvHttpsServer() {
    TempDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qv-https-XXXXXX"));
    FDir = TempDir()->path();
    // Only this subfolder is served; the private key, certificate and logs stay beside it, outside
    // the served tree.
    QDir(FDir).mkpath(QStringLiteral("root"));
}

QvHttpsServer::~QvHttpsServer() {
    // FPid is 0 when no server was started, and kill with 0 would signal the whole process group
    // of the tests.
    if (FPid > 0) {
        ::kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
}

QString QvHttpsServer::CaFile() const { return FDir + QStringLiteral("/cert.pem"); }
QString QvHttpsServer::Root() const { return FDir + QStringLiteral("/root"); }

QString QvHttpsServer::WriteFile(const QString& RelativePath, const QByteArray& Data) const {
    const QString path = Root() + QLatin1Char('/') + RelativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Data);
    return path;
}

QStringList QvHttpsServer::RequestLog() const {
    QFile f(FDir + QStringLiteral("/requests.log"));
    // No log yet, or one just cleared, reads as no requests.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void QvHttpsServer::ClearLog() const {
    QFile::remove(FDir + QStringLiteral("/requests.log"));
    QFile::remove(FDir + QStringLiteral("/requests.log.post"));
}

void QvHttpsServer::SetPostReply(const QString& PathAndQuery, int Status, const QString& Reason,
                                 const QByteArray& ContentType, const QByteArray& Body) const {
    // Encoding the slashes and the question mark makes path and query one flat file name: "/a?b=1"
    // becomes "%2Fa%3Fb%3D1".
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(PathAndQuery));
    WriteFile(QStringLiteral("_post/") + name,
              QByteArray::number(Status) + ' ' + Reason.toLatin1() + '\n' + ContentType + '\n' + Body);
}

QList<QvHttpsServer::TPostRecord> QvHttpsServer::PostLog() const {
    QList<TPostRecord> records;
    QFile f(FDir + QStringLiteral("/requests.log.post"));
    if (!f.open(QIODevice::ReadOnly)) return records;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Each line is one JSON object. The empty piece after the last newline parses to an empty
        // object and is skipped.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty()) continue;
        TPostRecord r;
        r.Path = o.value(QStringLiteral("path")).toString();
        const QJsonObject h = o.value(QStringLiteral("headers")).toObject();
        for (auto it = h.begin(); it != h.end(); ++it) r.Headers.insert(it.key(), it.value().toString());
        // The log holds the body as base64, so binary data survives inside the JSON text.
        r.Body = QByteArray::fromBase64(o.value(QStringLiteral("body")).toString().toLatin1());
        records << r;
    }
    return records;
}

bool QvHttpsServer::Start() {
    // Set before anything can fail, so a failed start is not tried again by each test that asks.
    FTried = true;
    if (!QFileInfo(QString::fromLatin1(kOpenssl)).isExecutable()) {
        FSkip = QStringLiteral("openssl is not installed");
        return false;
    }
    if (!QFileInfo(QString::fromLatin1(kPython)).isExecutable()) {
        FSkip = QStringLiteral("python3 is not installed");
        return false;
    }
    const QString log = FDir + QStringLiteral("/openssl.log");
    const QString key = FDir + QStringLiteral("/key.pem");
    // The certificate is self-signed, so it serves as its own CA file. Clients match the address
    // against subjectAltName, hence the IP entry; -nodes leaves the key without a passphrase the
    // server would have to ask for.
    if (Run({QString::fromLatin1(kOpenssl), QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), CaFile()},
            log) != 0) {
        FSkip = QStringLiteral("openssl could not make the test certificate");
        return false;
    }
    const QString script = QvTestSourceDir() + QStringLiteral("/tests/support/https_test_server.py");
    std::vector<QByteArray> bytes = {kPython, QFile::encodeName(script), QFile::encodeName(Root()),
                                     QFile::encodeName(CaFile()), QFile::encodeName(key),
                                     QFile::encodeName(FDir + QStringLiteral("/requests.log"))};
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray errLog = QFile::encodeName(FDir + QStringLiteral("/server.log"));
    int out[2];
    if (pipe(out) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const int fd = open(errLog.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) dup2(fd, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 when the server exits early, and the loop
    // below stops instead of running out its time.
    close(out[1]);
    FPid = pid;
    QByteArray line;
    pollfd p{out[0], POLLIN, 0};
    // The line may arrive in pieces, so it is collected up to the newline. Only idle polls count
    // towards the limit: 100 of 200 ms each make up the 20 seconds.
    for (int waited = 0; waited < 20000 && !line.contains('\n');) {
        if (poll(&p, 1, 200) > 0) {
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, qsizetype(n));
        } else {
            waited += 200;
        }
    }
    close(out[0]);
    // "PORT 40123" followed by a newline gives 40123. Anything else leaves FPort at 0, which
    // counts as a failed start.
    if (line.startsWith("PORT ")) FPort = line.mid(5).trimmed().toInt();
    if (FPort <= 0) {
        FSkip = QStringLiteral("the HTTPS test server did not start (see %1)").arg(QString::fromUtf8(errLog));
        return false;
    }
    return true;
}

QString QvHttpsServer::SkipReason() {
    if (!FTried) Start();
    return FSkip;
}

// Starts the server when needed, and so does BaseUrl through it; 0 when the start failed.
int QvHttpsServer::Port() {
    if (!FTried) Start();
    return FPort;
}

QString QvHttpsServer::BaseUrl() { return QStringLiteral("https://127.0.0.1:%1").arg(Port()); }

QString QvHttpsServer::MakeSigningKey() {
    static int n = 0;
    // Numbered so that a new key does not overwrite earlier ones. SignFileDigest uses the file
    // named here last.
    FKeyFile = FDir + QStringLiteral("/sign%1.pem").arg(++n);
    const QString log = FDir + QStringLiteral("/openssl.log");
    if (Run({QString::fromLatin1(kOpenssl), QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
             QStringLiteral("ed25519"), QStringLiteral("-out"), FKeyFile},
            log) != 0)
        return {};
    const QString der = FKeyFile + QStringLiteral(".pub.der");
    if (Run({QString::fromLatin1(kOpenssl), QStringLiteral("pkey"), QStringLiteral("-in"), FKeyFile,
             QStringLiteral("-pubout"), QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der},
            log) != 0)
        return {};
    QFile f(der);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray d = f.readAll();
    // The DER form of an Ed25519 public key ends with its 32 raw bytes.
    return d.size() >= 32 ? QString::fromLatin1(d.right(32).toHex()) : QString();
}

// The signed message is the 32-byte SHA-256 digest, not the file's content, so a verifier must
// check the signature against the digest bytes. Ed25519 takes the message whole, hence -rawin.
QString QvHttpsServer::SignFileDigest(const QString& FileName) {
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&in);
    const QString digest = FDir + QStringLiteral("/digest.bin"), sig = FDir + QStringLiteral("/digest.sig");
    {
        // The inner block closes the file, and so flushes it, before openssl reads it.
        QFile d(digest);
        if (!d.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        d.write(h.result());
    }
    // With the old signature gone, the one read below can only come from this run.
    QFile::remove(sig);
    if (Run({QString::fromLatin1(kOpenssl), QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
             QStringLiteral("-inkey"), FKeyFile, QStringLiteral("-in"), digest, QStringLiteral("-out"), sig},
            FDir + QStringLiteral("/openssl.log")) != 0)
        return {};
    QFile s(sig);
    if (!s.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(s.readAll().toHex());
}
