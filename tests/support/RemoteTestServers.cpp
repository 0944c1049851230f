#include "RemoteTestServers.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool QvrsExecutable(const char* p) { return access(p, X_OK) == 0; }

// Runs a program without a shell; Input goes to its standard input. Returns the exit code (-1: not run).
int QvrsRun(const QStringList& Argv, const QByteArray& Input = {}, const QString& LogFile = {}) {
    int in[2];
    if (pipe(in) != 0) return -1;
    std::vector<QByteArray> args;
    for (const QString& a : Argv) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray log = LogFile.isEmpty() ? QByteArray("/dev/null") : LogFile.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[1]);
        const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    if (pid < 0) {
        close(in[1]);
        return -1;
    }
    if (!Input.isEmpty()) (void)!write(in[1], Input.constData(), size_t(Input.size()));
    close(in[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool QvrsCanBind(int Port, bool V6) {
    const int s = socket(V6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    bool ok = false;
    if (V6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(uint16_t(Port));
        ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(Port));
        ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    close(s);
    return ok;
}

// A port for a server, free now, below the range the kernel hands out to outgoing connections and to listen() on
// port 0: a port of that range, found free and closed again, could be taken by anyone's next connection or
// passive data listener (vsftpd's, the suites' own servers', those of other runs beside) before the server bound
// it, or while a stopped server waited to start again on it. Below that range only another explicit pick like
// this one can take it, which the start sees and answers with another port. Never Avoid.
int QvrsFreePort(bool V6, int Avoid = 0) {
    int outgoingFirst = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) outgoingFirst = range.readAll().simplified().split(' ').value(0).toInt();
    constexpr int kFirst = 10000;
    if (outgoingFirst - kFirst >= 1000)
        for (int i = 0; i < 200; ++i) {
            const int port = kFirst + int(QRandomGenerator::global()->bounded(outgoingFirst - kFirst));
            if (port != Avoid && QvrsCanBind(port, V6)) return port;
        }
    // (No room below that range: a port the kernel picks.)
    const int s = socket(V6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    int port = 0;
    if (V6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        socklen_t len = sizeof a;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin6_port);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    close(s);
    return port;
}

// The sockets among the open files of process Pid ("socket:[inode]").
std::vector<QByteArray> QvrsSocketsOf(pid_t Pid) {
    std::vector<QByteArray> out;
    const QByteArray fds = "/proc/" + QByteArray::number(Pid) + "/fd";
    DIR* dir = opendir(fds.constData());
    if (!dir) return out;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char target[64];
        const ssize_t n = readlink((fds + '/' + e->d_name).constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, int(n)).startsWith("socket:")) out.emplace_back(target, int(n));
    }
    closedir(dir);
    return out;
}

// Whether the process Pid itself holds a listening TCP socket on Port, by the kernel's socket table and Pid's open
// files. A connection to the port proves nothing: a server that failed to bind it (taken since it was found free)
// was taken for started when another process's short-lived listener answered there, and its clients were then
// refused; a connection from a port of the outgoing range to that same port may even meet itself. (A socket this
// process holds is not the server's: the server's process has it too until it closes what it inherited.)
bool QvrsListens(pid_t Pid, int Port, bool V6) {
    QFile table(V6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray port = ':' + QByteArray::number(Port, 16).toUpper().rightJustified(4, '0');
    std::vector<QByteArray> listening;
    // "sl local_address rem_address st ... uid timeout inode": 0A is LISTEN.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f[1].endsWith(port) && f[3] == "0A") listening.push_back("socket:[" + f[9] + ']');
    }
    if (listening.empty()) return false;
    const std::vector<QByteArray> ours = QvrsSocketsOf(getpid());
    for (const QByteArray& s : QvrsSocketsOf(Pid))
        if (std::find(listening.begin(), listening.end(), s) != listening.end() &&
            std::find(ours.begin(), ours.end(), s) == ours.end())
            return true;
    return false;
}

// The processes below Root (sshd starts every session in a session of its own, out of the server's group).
std::vector<pid_t> QvrsDescendants(pid_t Root) {
    std::map<pid_t, pid_t> parent;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = pid_t(e.toInt(&ok));
        if (!ok) continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray st = f.readAll();
        const int close = st.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> rest = st.mid(close + 2).split(' ');
        if (rest.size() > 1) parent[pid] = pid_t(rest[1].toInt());
    }
    std::vector<pid_t> out;
    std::vector<pid_t> todo{Root};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        for (const auto& [child, par] : parent)
            if (par == p) {
                out.push_back(child);
                todo.push_back(child);
            }
    }
    return out;
}

// The descendants of Root by the children lists /proc keeps per thread: a few reads, where a walk of all of /proc
// (QvrsDescendants) took long enough on a loaded machine for a file of tens of megabytes to go whole over loopback
// before its session was stopped. (A child forked during the read may be missed: callers read again.)
std::vector<pid_t> QvrsChildTree(pid_t Root) {
    std::vector<pid_t> out, todo{Root};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        const QByteArray tasks = "/proc/" + QByteArray::number(p) + "/task";
        DIR* dir = opendir(tasks.constData());
        if (!dir) continue;
        while (const dirent* t = readdir(dir)) {
            if (t->d_name[0] == '.') continue;
            const int fd = ::open((tasks + '/' + t->d_name + "/children").constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf - 1);
            ::close(fd);
            if (n <= 0) continue;
            for (const QByteArray& id : QByteArray(buf, int(n)).split(' '))
                if (const pid_t c = pid_t(id.trimmed().toInt()); c > 0) {
                    out.push_back(c);
                    todo.push_back(c);
                }
        }
        closedir(dir);
    }
    return out;
}

void QvrsKillGroup(pid_t Pgid) {
    if (Pgid <= 1) return;
    for (pid_t p : QvrsDescendants(Pgid)) kill(p, SIGKILL);
    kill(-Pgid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (kill(-Pgid, 0) != 0) break;
        waitpid(Pgid, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(-Pgid, SIGKILL);
    waitpid(Pgid, nullptr, 0);
}

bool QvrsWrite(const QString& Path, const QByteArray& Data, QFile::Permissions Perm = QFile::ReadOwner | QFile::WriteOwner) {
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(Data);
    f.close();
    return f.setPermissions(Perm);
}

const char* const kUserPrefix = "qvrt";

// Servers, users and folders of runs that ended without cleaning up (killed): their owner process is gone.
void QvrsCleanStale() {
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString& d : tmp.entryList({QStringLiteral("qv-remote-*")}, QDir::Dirs)) {
        const QString dir = tmp.filePath(d);
        QFile owner(dir + QStringLiteral("/owner"));
        if (!owner.open(QIODevice::ReadOnly)) continue;
        const pid_t pid = pid_t(owner.readAll().trimmed().toInt());
        if (pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
        for (const QString& g : QDir(dir).entryList({QStringLiteral("*.pgid")}, QDir::Files)) {
            QFile f(dir + u'/' + g);
            if (f.open(QIODevice::ReadOnly)) QvrsKillGroup(pid_t(f.readAll().trimmed().toInt()));
        }
        QDir(dir).removeRecursively();
    }
    if (geteuid() != 0) return;
    QFile passwd(QStringLiteral("/etc/passwd"));
    if (!passwd.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : passwd.readAll().split('\n')) {
        const QByteArray name = line.split(':').value(0);
        if (!name.startsWith(kUserPrefix)) continue;
        const pid_t pid = pid_t(name.mid(4).toInt());
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            QvrsRun({QStringLiteral("/usr/sbin/userdel"), QString::fromLatin1(name)});
    }
}

}  // namespace

struct QvRemoteServers::TImpl {
    std::mutex Lock;
    QString Dir;
    QString User, Password, Home;
    bool UserMade = false, CertsMade = false;
    QString UserError, CertError;
    std::map<int, pid_t> FtpPid;
    std::map<int, int> FtpPorts;
    pid_t SshPid = 0;
    int SshPortNo = 0;
    bool SshKeyMade = false;
    QString SftpOptions;

    QString P(const QString& Name) const { return Dir + u'/' + Name; }

    bool MakeDir() {
        if (!Dir.isEmpty()) return true;
        QvrsCleanStale();
        QByteArray tmpl = QByteArrayLiteral("/tmp/qv-remote-XXXXXX");
        if (!mkdtemp(tmpl.data())) return false;
        Dir = QString::fromLocal8Bit(tmpl);
        chmod(tmpl.constData(), 0755);  // the test user walks through it to its home
        // Written whole and renamed into place: another run's clean-up that read it still empty would take the
        // folder for that of a run gone and remove it under the servers just starting.
        QvrsWrite(P(QStringLiteral("owner.new")), QByteArray::number(getpid()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        rename(P(QStringLiteral("owner.new")).toLocal8Bit().constData(), P(QStringLiteral("owner")).toLocal8Bit().constData());
        QDir().mkpath(P(QStringLiteral("empty")));
        chmod(P(QStringLiteral("empty")).toLocal8Bit().constData(), 0755);
        return true;
    }

    bool EnsureUser() {
        if (UserMade) return true;
        if (!UserError.isEmpty()) return false;
        if (geteuid() != 0) {
            UserError = QStringLiteral("not root: the test servers need a throw-away system user");
            return false;
        }
        if (!MakeDir()) {
            UserError = QStringLiteral("no temporary folder");
            return false;
        }
        User = QString::fromLatin1(kUserPrefix) + QString::number(getpid());
        Home = P(QStringLiteral("home"));
        QDir().mkpath(Home);
        Password = QStringLiteral("Pw-") + QString::number(QRandomGenerator::system()->generate64(), 36);
        QvrsRun({QStringLiteral("/usr/sbin/userdel"), User});
        if (QvrsRun({QStringLiteral("/usr/sbin/useradd"), QStringLiteral("-M"), QStringLiteral("-d"), Home,
                     QStringLiteral("-s"), QStringLiteral("/bin/sh"), User}) != 0) {
            UserError = QStringLiteral("useradd failed");
            return false;
        }
        QvrsWrite(P(QStringLiteral("user")), User.toLatin1(), QFile::ReadOwner | QFile::WriteOwner);
        // The password through standard input, never on a command line.
        if (QvrsRun({QStringLiteral("/usr/sbin/chpasswd")}, (User + u':' + Password + u'\n').toUtf8()) != 0) {
            UserError = QStringLiteral("chpasswd failed");
            return false;
        }
        const passwd* pw = getpwnam(User.toLocal8Bit().constData());
        if (!pw) {
            UserError = QStringLiteral("the new user is unknown");
            return false;
        }
        (void)!chown(Home.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid);
        chmod(Home.toLocal8Bit().constData(), 0755);
        // Its key pair: the public half authorized for sshd.
        QFile::remove(P(QStringLiteral("user_key")));
        QvrsRun({QStringLiteral("/usr/bin/ssh-keygen"), QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                 QStringLiteral("-N"), QString(), QStringLiteral("-f"), P(QStringLiteral("user_key"))});
        QDir().mkpath(P(QStringLiteral("authorized")));
        QFile::copy(P(QStringLiteral("user_key.pub")), P(QStringLiteral("authorized/")) + User);
        chmod(P(QStringLiteral("authorized")).toLocal8Bit().constData(), 0755);
        chmod((P(QStringLiteral("authorized/")) + User).toLocal8Bit().constData(), 0644);
        UserMade = true;
        return true;
    }

    // The certificates and keys of one day, shared by the test processes of this user: four RSA key pairs made
    // afresh were about a fifth of a second of CPU in every process that starts a TLS server (25 s a test run).
    // Made once a day, so that their dates still hold (valid 30 days; the expired one ended 30 days ago).
    static QString CertCache() {
        return QStringLiteral("/tmp/qv-certs-%1-%2").arg(geteuid()).arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    }
    static QStringList CertFiles() {
        return {QStringLiteral("server.key"), QStringLiteral("server.pem"), QStringLiteral("other.key"), QStringLiteral("other.pem"),
                QStringLiteral("client.key"), QStringLiteral("client.pem"), QStringLiteral("expired.key"), QStringLiteral("expired.pem")};
    }
    // Only a folder of ours that nobody else may write to is taken.
    static bool CacheIsOurs(const QString& Dir) {
        struct stat st {};
        return lstat(Dir.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
               (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }
    bool CertsFromCache() {
        const QString cache = CertCache();
        if (!CacheIsOurs(cache) || !QFileInfo::exists(cache + QStringLiteral("/complete"))) return false;
        for (const QString& f : CertFiles()) {
            if (!QFileInfo::exists(cache + u'/' + f)) continue;  // (the expired pair when Python could not make it)
            QFile::remove(P(f));
            if (!QFile::copy(cache + u'/' + f, P(f))) return false;
        }
        return QFileInfo::exists(P(QStringLiteral("server.pem"))) && QFileInfo::exists(P(QStringLiteral("client.key")));
    }
    // A folder made whole beside the cache and renamed to it, so that a reader never sees half of it.
    void CertsToCache() {
        const QString cache = CertCache();
        QByteArray tmpl = (cache + QStringLiteral(".new-XXXXXX")).toLocal8Bit();
        if (!mkdtemp(tmpl.data())) return;
        const QString staging = QString::fromLocal8Bit(tmpl);
        bool ok = true;
        for (const QString& f : CertFiles())
            if (QFileInfo::exists(P(f))) ok = ok && QFile::copy(P(f), staging + u'/' + f);
        ok = ok && QvrsWrite(staging + QStringLiteral("/complete"), "1", QFile::ReadOwner | QFile::WriteOwner);
        if (!ok || rename(tmpl.constData(), cache.toLocal8Bit().constData()) != 0) QDir(staging).removeRecursively();
    }

    bool EnsureCerts() {
        if (CertsMade) return true;
        if (!CertError.isEmpty() || !MakeDir()) return false;
        WriteTls11Config();
        if (CertsFromCache()) return CertsMade = true;
        const QString openssl = QStringLiteral("/usr/bin/openssl");
        auto req = [&](const QString& Name, const QString& Subject, const QString& San) {
            return QvrsRun({openssl, QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("30"),
                            QStringLiteral("-keyout"), P(Name + QStringLiteral(".key")), QStringLiteral("-out"),
                            P(Name + QStringLiteral(".pem")), QStringLiteral("-subj"), Subject, QStringLiteral("-addext"), San},
                           {}, P(QStringLiteral("openssl.log"))) == 0;
        };
        bool ok = req(QStringLiteral("server"),
                      QStringLiteral("/C=DE/ST=Test State/L=Testtown/O=Quillon Tests/CN=127.0.0.1/emailAddress=ftp@quillon.invalid"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost")) &&
                  req(QStringLiteral("other"), QStringLiteral("/O=Quillon Tests/CN=other.invalid"),
                      QStringLiteral("subjectAltName=DNS:other.invalid")) &&
                  req(QStringLiteral("client"), QStringLiteral("/O=Quillon Tests/CN=Quillon Test Client"),
                      QStringLiteral("extendedKeyUsage=clientAuth"));
        // An expired certificate: made with Python's cryptography (openssl's req cannot date one back).
        if (ok) {
            const QString py = QStringLiteral(
                "import datetime,sys\n"
                "from cryptography import x509\n"
                "from cryptography.x509.oid import NameOID\n"
                "from cryptography.hazmat.primitives import hashes, serialization\n"
                "from cryptography.hazmat.primitives.asymmetric import rsa\n"
                "k=rsa.generate_private_key(public_exponent=65537,key_size=2048)\n"
                "n=x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME,'Quillon Tests'),x509.NameAttribute(NameOID.COMMON_NAME,'127.0.0.1')])\n"
                "import ipaddress\n"
                "now=datetime.datetime.utcnow()\n"
                "c=x509.CertificateBuilder().subject_name(n).issuer_name(n).public_key(k.public_key()).serial_number(x509.random_serial_number())"
                ".not_valid_before(now-datetime.timedelta(days=60)).not_valid_after(now-datetime.timedelta(days=30))"
                ".add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address('127.0.0.1'))]),False).sign(k,hashes.SHA256())\n"
                "open(sys.argv[1],'wb').write(c.public_bytes(serialization.Encoding.PEM))\n"
                "open(sys.argv[2],'wb').write(k.private_bytes(serialization.Encoding.PEM,serialization.PrivateFormat.TraditionalOpenSSL,serialization.NoEncryption()))\n");
            QvrsWrite(P(QStringLiteral("expired.py")), py.toUtf8());
            QvrsRun({QStringLiteral("/usr/bin/python3"), P(QStringLiteral("expired.py")), P(QStringLiteral("expired.pem")),
                     P(QStringLiteral("expired.key"))},
                    {}, P(QStringLiteral("openssl.log")));
        }
        if (!ok) CertError = QStringLiteral("openssl could not make the test certificates");
        if (ok) CertsToCache();
        CertsMade = ok;
        return ok;
    }

    // The TLS 1.1-only server gets its limits from an OpenSSL configuration of its own.
    void WriteTls11Config() {
        QvrsWrite(P(QStringLiteral("tls11.cnf")),
                  "openssl_conf = qv_conf\n[qv_conf]\nssl_conf = qv_ssl\n[qv_ssl]\nsystem_default = qv_sys\n"
                  "[qv_sys]\nMinProtocol = TLSv1\nMaxProtocol = TLSv1.1\nCipherString = DEFAULT@SECLEVEL=0\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    pid_t Spawn(const QStringList& Argv, const QString& Log, const QStringList& Env) {
        std::vector<QByteArray> args;
        for (const QString& a : Argv) args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> envs;
        for (const QString& e : Env) envs.push_back(e.toLocal8Bit());
        envs.push_back(QByteArrayLiteral("PATH=/usr/sbin:/usr/bin:/sbin:/bin"));
        std::vector<char*> envp;
        for (QByteArray& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray log = Log.toLocal8Bit();
        const pid_t pid = fork();
        if (pid == 0) {
            setsid();
            const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const int nul = open("/dev/null", O_RDONLY);
            if (nul >= 0) dup2(nul, 0);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            for (int i = 3; i < 1024; ++i) close(i);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    // Waits until the server Pid listens on Port itself (a listening socket takes connections at once); false
    // when it ended first (its port taken) or did not listen within five seconds.
    static bool WaitListening(int Port, bool V6, pid_t Pid) {
        for (int i = 0; i < 200; ++i) {
            if (QvrsListens(Pid, Port, V6)) return true;
            if (waitpid(Pid, nullptr, WNOHANG) == Pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // Starts a server by Spawn(port) until it listens on its port itself. A server that ended instead (its port
    // taken) starts again: on a new port when it had none; when Keep, on the same one, the port its clients know
    // (a restart), for up to five seconds, as what holds it for a moment goes.
    // Returns the server's process and sets Port, or 0 with the server's log in Error.
    static pid_t StartListening(int& Port, bool Keep, bool V6, const std::function<pid_t(int)>& Spawn, const QString& Log,
                                QString& Error) {
        for (int attempt = 1;; ++attempt) {
            const pid_t pid = Spawn(Port);
            if (pid > 0 && WaitListening(Port, V6, pid)) return pid;
            if (pid > 0) QvrsKillGroup(pid);
            if (attempt == (Keep ? 25 : 5)) {
                QFile log(Log);
                log.open(QIODevice::ReadOnly);
                Error = QStringLiteral("did not start on port %1: ").arg(Port) + QString::fromLocal8Bit(log.readAll()).trimmed();
                return 0;
            }
            if (Keep) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            else Port = QvrsFreePort(V6, Port);
        }
    }
};

QvRemoteServers& QvRemoteServers::Get() {
    static QvRemoteServers servers;
    return servers;
}

QvRemoteServers::QvRemoteServers() : D(new TImpl) {}

QvRemoteServers::~QvRemoteServers() {
    for (auto& [mode, pid] : D->FtpPid) QvrsKillGroup(pid);
    if (D->SshPid) QvrsKillGroup(D->SshPid);
    if (D->UserMade) QvrsRun({QStringLiteral("/usr/sbin/userdel"), D->User});
    if (!D->Dir.isEmpty()) QDir(D->Dir).removeRecursively();
    delete D;
}

QString QvRemoteServers::FtpSkipReason() const {
    if (!QvrsExecutable("/usr/sbin/vsftpd")) return QStringLiteral("vsftpd is not installed (/usr/sbin/vsftpd)");
    if (!QvrsExecutable("/usr/bin/openssl")) return QStringLiteral("openssl is not installed");
    if (geteuid() != 0) return QStringLiteral("not root: the FTP test server needs a throw-away system user");
    return {};
}

QString QvRemoteServers::SshSkipReason() const {
    if (!QvrsExecutable("/usr/sbin/sshd")) return QStringLiteral("sshd is not installed (/usr/sbin/sshd)");
    if (!QvrsExecutable("/usr/bin/ssh-keygen")) return QStringLiteral("ssh-keygen is not installed");
    if (geteuid() != 0) return QStringLiteral("not root: the SSH test server needs a throw-away system user");
    return {};
}

// The user exists before anyone asks for its name or folder (a suite may fill the folder before a server runs).
QString QvRemoteServers::UserName() const {
    std::lock_guard<std::mutex> lock(D->Lock);
    D->EnsureUser();
    return D->User;
}
QString QvRemoteServers::Password() const {
    std::lock_guard<std::mutex> lock(D->Lock);
    D->EnsureUser();
    return D->Password;
}
QString QvRemoteServers::Home() const {
    std::lock_guard<std::mutex> lock(D->Lock);
    D->EnsureUser();
    return D->Home;
}
QString QvRemoteServers::UserKeyFile() const { return D->P(QStringLiteral("user_key")); }

void QvRemoteServers::AuthorizeKey(const QByteArray& PublicLine) {
    QFile f(D->P(QStringLiteral("authorized/")) + D->User);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(PublicLine.trimmed() + '\n');
}
QString QvRemoteServers::ServerCertFile() const {
    std::lock_guard<std::mutex> lock(D->Lock);
    D->EnsureCerts();
    return D->P(QStringLiteral("server.pem"));
}
QString QvRemoteServers::ClientCertFile() const { return D->P(QStringLiteral("client.pem")); }
QString QvRemoteServers::ClientKeyFile() const { return D->P(QStringLiteral("client.key")); }

QString QvRemoteServers::SshHostKeyPub() const { return D->P(QStringLiteral("host_key.pub")); }

QString QvRemoteServers::ServerCertSha256() const {
    QFile f(ServerCertFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray pem = f.readAll();
    const int b = pem.indexOf("-----BEGIN CERTIFICATE-----"), e = pem.indexOf("-----END CERTIFICATE-----");
    if (b < 0 || e < 0) return {};
    const QByteArray der = QByteArray::fromBase64(pem.mid(b + 27, e - b - 27));
    const QByteArray h = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    QStringList parts;
    for (char c : h) parts << QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return parts.join(u':');
}

int QvRemoteServers::FtpPort(QvFtpServerMode Mode) {
    std::lock_guard<std::mutex> lock(D->Lock);
    const int m = int(Mode);
    auto it = D->FtpPid.find(m);
    if (it != D->FtpPid.end() && waitpid(it->second, nullptr, WNOHANG) == 0) return D->FtpPorts[m];
    if (!FtpSkipReason().isEmpty()) {
        FLastError = FtpSkipReason();
        return 0;
    }
    if (!D->EnsureUser() || !D->EnsureCerts()) {
        FLastError = D->UserError.isEmpty() ? D->CertError : D->UserError;
        return 0;
    }
    const bool v6 = Mode == QvFtpServerMode::PlainV6;
    const bool keep = D->FtpPorts.count(m) != 0;
    int port = keep ? D->FtpPorts[m] : QvrsFreePort(v6);
    const QString name = QStringLiteral("vsftpd%1").arg(m);
    QString conf = QStringLiteral(
                       "background=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
                       "pam_service_name=vsftpd\nsecure_chroot_dir=%1\nnopriv_user=nobody\nseccomp_sandbox=NO\n"
                       "isolate=NO\nisolate_network=NO\nutf8_filesystem=YES\nxferlog_enable=NO\ndirmessage_enable=NO\n"
                       "userlist_enable=NO\nconnect_from_port_20=NO\nuserlist_deny=NO\n"
                       "vsftpd_log_file=%2\nmax_per_ip=0\nmax_clients=0\ndata_connection_timeout=30\n")
                       .arg(D->P(QStringLiteral("empty")))
                       .arg(D->P(name + QStringLiteral(".xfer")));
    if (v6) conf += QStringLiteral("listen=NO\nlisten_ipv6=YES\nlisten_address6=::1\n");
    else conf += QStringLiteral("listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\npasv_address=127.0.0.1\n");
    QString cert = QStringLiteral("server");
    if (Mode == QvFtpServerMode::ExpiredCert) cert = QStringLiteral("expired");
    if (Mode == QvFtpServerMode::OtherHostCert) cert = QStringLiteral("other");
    const bool tls = Mode != QvFtpServerMode::Plain && Mode != QvFtpServerMode::Slow && Mode != QvFtpServerMode::PlainV6 &&
                     Mode != QvFtpServerMode::Paced;
    if (tls)
        conf += QStringLiteral("ssl_enable=YES\nrsa_cert_file=%1\nrsa_private_key_file=%2\nforce_local_logins_ssl=YES\n"
                               "force_local_data_ssl=YES\nrequire_ssl_reuse=NO\nssl_sslv2=NO\nssl_sslv3=NO\nssl_tlsv1=YES\n"
                               "ssl_ciphers=%3\n")
                    .arg(D->P(cert + QStringLiteral(".pem")), D->P(cert + QStringLiteral(".key")),
                         Mode == QvFtpServerMode::Tls11Only ? QStringLiteral("DEFAULT@SECLEVEL=0") : QStringLiteral("HIGH"));
    if (Mode == QvFtpServerMode::ImplicitTls) conf += QStringLiteral("implicit_ssl=YES\n");
    if (Mode == QvFtpServerMode::ClientCert) {
        // The client certificates the server trusts: the fixture's own and those a suite added.
        const QString trusted = D->P(QStringLiteral("client_ca.pem"));
        if (!QFileInfo::exists(trusted)) QFile::copy(D->P(QStringLiteral("client.pem")), trusted);
        conf += QStringLiteral("require_cert=YES\nvalidate_cert=YES\nca_certs_file=%1\n").arg(trusted);
    }
    if (Mode == QvFtpServerMode::Slow) conf += QStringLiteral("local_max_rate=65536\n");
    // A 40 MB transfer takes five seconds: long enough to be caught part-way on a loaded machine, short enough to
    // be waited for whole.
    if (Mode == QvFtpServerMode::Paced) conf += QStringLiteral("local_max_rate=8388608\n");
    const QString confPath = D->P(name + QStringLiteral(".conf"));
    QStringList env;
    if (Mode == QvFtpServerMode::Tls11Only) env << QStringLiteral("OPENSSL_CONF=") + D->P(QStringLiteral("tls11.cnf"));
    const QString log = D->P(name + QStringLiteral(".log"));
    auto spawn = [&](int Port) {
        QvrsWrite(confPath, (conf + QStringLiteral("listen_port=%1\n").arg(Port)).toUtf8());
        const pid_t pid = D->Spawn({QStringLiteral("/usr/sbin/vsftpd"), confPath}, log, env);
        QvrsWrite(D->P(name + QStringLiteral(".pgid")), QByteArray::number(pid));
        return pid;
    };
    QString error;
    const pid_t pid = TImpl::StartListening(port, keep, v6, spawn, log, error);
    if (!pid) {
        FLastError = QStringLiteral("vsftpd ") + error;
        return 0;
    }
    D->FtpPid[m] = pid;
    D->FtpPorts[m] = port;
    return port;
}

void QvRemoteServers::GiveToUser(const QString& Path) const {
    const passwd* pw = getpwnam(D->User.toLocal8Bit().constData());
    if (!pw) return;
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    std::vector<QString> todo{Path};
    while (!todo.empty()) {
        const QString p = todo.back();
        todo.pop_back();
        (void)!lchown(p.toLocal8Bit().constData(), uid, gid);
        const QFileInfo fi(p);
        if (fi.isDir() && !fi.isSymLink())
            for (const QString& e : QDir(p).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                todo.push_back(p + u'/' + e);
    }
}

void QvRemoteServers::TrustClientCert(const QString& PemFile) {
    {
        std::lock_guard<std::mutex> lock(D->Lock);
        D->EnsureCerts();
        const QString trusted = D->P(QStringLiteral("client_ca.pem"));
        if (!QFileInfo::exists(trusted)) QFile::copy(D->P(QStringLiteral("client.pem")), trusted);
        QFile in(PemFile), out(trusted);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        out.write("\n" + in.readAll());
    }
    KillFtp(QvFtpServerMode::ClientCert);  // vsftpd reads the file when it starts
}

void QvRemoteServers::KillFtp(QvFtpServerMode Mode) {
    std::lock_guard<std::mutex> lock(D->Lock);
    auto it = D->FtpPid.find(int(Mode));
    if (it == D->FtpPid.end()) return;
    for (pid_t p : QvrsDescendants(it->second)) kill(p, SIGKILL);
    kill(-it->second, SIGKILL);
    waitpid(it->second, nullptr, 0);
    D->FtpPid.erase(it);
}

int QvRemoteServers::SshPort() {
    std::lock_guard<std::mutex> lock(D->Lock);
    if (D->SshPid && waitpid(D->SshPid, nullptr, WNOHANG) == 0) return D->SshPortNo;
    if (!SshSkipReason().isEmpty()) {
        FLastError = SshSkipReason();
        return 0;
    }
    if (!D->EnsureUser()) {
        FLastError = D->UserError;
        return 0;
    }
    if (!D->SshKeyMade) {
        QFile::remove(D->P(QStringLiteral("host_key")));
        QFile::remove(D->P(QStringLiteral("host_key.pub")));
        QvrsRun({QStringLiteral("/usr/bin/ssh-keygen"), QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                 QStringLiteral("-N"), QString(), QStringLiteral("-f"), D->P(QStringLiteral("host_key"))});
        D->SshKeyMade = true;
    }
    // sshd wants its privilege-separation folder, which the service would make.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const bool keep = D->SshPortNo != 0;
    if (!keep) D->SshPortNo = QvrsFreePort(false);
    // With options the SFTP server is the program (through the user's shell), its log lines (-e) appended to a
    // file of the fixture; sshd's own SFTP server cannot log without a system log.
    QString sftp = QStringLiteral("internal-sftp");
    if (!D->SftpOptions.isEmpty()) {
        const QString log = D->P(QStringLiteral("sftp.log"));
        QvrsWrite(log, QByteArray());
        ::chmod(QFile::encodeName(log).constData(), 0666);
        sftp = QStringLiteral("/usr/lib/openssh/sftp-server -e %1 2>>%2").arg(D->SftpOptions, log);
    }
    const QString conf = QStringLiteral(
                             "ListenAddress 127.0.0.1\nHostKey %1\nPidFile %2\nUsePAM yes\n"
                             "PasswordAuthentication yes\nKbdInteractiveAuthentication yes\nPubkeyAuthentication yes\n"
                             "AuthorizedKeysFile %3/%u\nStrictModes no\nPermitRootLogin no\nAllowUsers %4\n"
                             "Subsystem sftp %5\nLogLevel ERROR\nPrintMotd no\nUseDNS no\nMaxStartups 100\n"
                             "MaxAuthTries 20\n")
                             .arg(D->P(QStringLiteral("host_key")), D->P(QStringLiteral("sshd.pid")),
                                  D->P(QStringLiteral("authorized")), D->User,
                                  sftp);
    const QString confPath = D->P(QStringLiteral("sshd_config"));
    const QString log = D->P(QStringLiteral("sshd.log"));
    auto spawn = [&](int Port) {
        QvrsWrite(confPath, (QStringLiteral("Port %1\n").arg(Port) + conf).toUtf8());
        const pid_t pid = D->Spawn({QStringLiteral("/usr/sbin/sshd"), QStringLiteral("-D"), QStringLiteral("-e"),
                                    QStringLiteral("-f"), confPath},
                                   log, {});
        QvrsWrite(D->P(QStringLiteral("sshd.pgid")), QByteArray::number(pid));
        return pid;
    };
    QString error;
    const pid_t pid = TImpl::StartListening(D->SshPortNo, keep, false, spawn, log, error);
    if (!pid) {
        FLastError = QStringLiteral("sshd ") + error;
        return 0;
    }
    D->SshPid = pid;
    return D->SshPortNo;
}

void QvRemoteServers::KillSsh() {
    std::lock_guard<std::mutex> lock(D->Lock);
    if (!D->SshPid) return;
    for (pid_t p : QvrsDescendants(D->SshPid)) kill(p, SIGKILL);
    kill(-D->SshPid, SIGKILL);
    waitpid(D->SshPid, nullptr, 0);
    D->SshPid = 0;
}

int QvRemoteServers::KillFtpSessions(QvFtpServerMode Mode, int Signal) {
    std::lock_guard<std::mutex> lock(D->Lock);
    auto it = D->FtpPid.find(int(Mode));
    if (it == D->FtpPid.end()) return 0;
    int n = 0;
    for (pid_t p : QvrsDescendants(it->second))
        if (p != it->second && kill(p, Signal) == 0) ++n;
    return n;
}

std::vector<pid_t> QvRemoteServers::HoldFtpSessions(QvFtpServerMode Mode) {
    std::lock_guard<std::mutex> lock(D->Lock);
    std::vector<pid_t> held;
    auto it = D->FtpPid.find(int(Mode));
    if (it == D->FtpPid.end()) return held;
    // vsftpd's session is two processes: the one that reads the commands waits on its other half (the child of the
    // server) for the checks of a transfer command, before it opens the file. That half is held: a stopped command
    // half would have the other wait for it with SIGCHLD, for good.
    const QByteArray tasks = "/proc/" + QByteArray::number(it->second) + "/task";
    for (const QString& t : QDir(QString::fromLatin1(tasks)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QString::fromLatin1(tasks) + u'/' + t + QStringLiteral("/children"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : f.readAll().split(' '))
            if (const pid_t c = pid_t(id.trimmed().toInt()); c > 0 && kill(c, SIGSTOP) == 0) held.push_back(c);
    }
    return held;
}

bool QvRemoteServers::WaitForSessionsEnd(const std::vector<pid_t>& Pids, int TimeoutMs) {
    // (not this process's children: gone from /proc, or a zombie its server has not reaped yet)
    auto running = [](pid_t P) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(P));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray st = f.readAll();
        const int close = st.lastIndexOf(')');
        return close >= 0 && st.mid(close + 2, 1) != "Z";
    };
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool any = false;
        for (pid_t p : Pids) any = any || running(p);
        if (!any) return true;
        if (t.elapsed() > TimeoutMs) return false;
        usleep(5000);
    }
}

int QvRemoteServers::KillSshSessions(int Signal) {
    std::lock_guard<std::mutex> lock(D->Lock);
    if (!D->SshPid) return 0;
    int n = 0;
    for (pid_t p : QvrsDescendants(D->SshPid))
        if (p != D->SshPid && kill(p, Signal) == 0) ++n;
    return n;
}

qint64 QvRemoteServers::HoldSessionsPartWay(bool Ssh, QvFtpServerMode Mode, const QString& File, qint64 Whole, int TimeoutMs) {
    // Over loopback the whole file goes in a fraction of a second. The watcher sleeps on the folder's inotify
    // events and wakes at real-time priority where the system allows that (as root), so that a loaded two-core
    // machine does not leave it waiting for a core. (It once spun at that priority: a container caps a real-time
    // thread at 95 % of each second, and in the 50 ms it then stood still 40 MB went whole.)
    struct TRealTime {
        int Policy = SCHED_OTHER;
        sched_param Old{};
        bool Raised = false;
        TRealTime() {
            sched_param rt{};
            rt.sched_priority = 1;
            Raised = pthread_getschedparam(pthread_self(), &Policy, &Old) == 0 &&
                     pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
        }
        ~TRealTime() {
            if (Raised) pthread_setschedparam(pthread_self(), Policy, &Old);
        }
    } realTime;
    auto signal = [&](int S) { return Ssh ? KillSshSessions(S) : KillFtpSessions(Mode, S); };
    pid_t server = 0;
    {
        std::lock_guard<std::mutex> lock(D->Lock);
        const auto it = D->FtpPid.find(int(Mode));
        server = Ssh ? D->SshPid : it == D->FtpPid.end() ? 0 : it->second;
    }
    // The sessions as last seen, looked at again while the file is awaited: once it takes bytes they are stopped
    // by a kill() each at once (a session is forked at the login, well before its upload starts).
    std::vector<pid_t> sessions;
    auto look = [&] {
        if (server > 0) sessions = QvrsChildTree(server);
    };
    auto send = [&](int S) {
        for (pid_t p : sessions) kill(p, S);
    };
    const QByteArray path = QFile::encodeName(File);
    const QByteArray name = QFile::encodeName(QFileInfo(File).fileName());
    auto size = [&]() -> qint64 {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : -1;
    };
    QElapsedTimer t;
    t.start();
    const int events = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const bool watched =
        events >= 0 && inotify_add_watch(events, QFile::encodeName(QFileInfo(File).absolutePath()).constData(), IN_CREATE | IN_MODIFY) >= 0;
    // A write into the file (or, without inotify, its size looked at every millisecond).
    while (size() <= 0 && t.elapsed() < TimeoutMs) {
        if (!watched) {
            look();
            usleep(1000);
            continue;
        }
        pollfd p{events, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            look();
            continue;
        }
        // (A write, or the truncation of its opening: the size says which.)
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(events, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                // Created: its session is the one to follow.
                if (e->len > 0 && name == e->name && (e->mask & IN_CREATE)) look();
                at += ssize_t(sizeof(inotify_event)) + e->len;
            }
    }
    send(SIGSTOP);
    if (events >= 0) ::close(events);
    // Any the last look missed, then every process of the server's sessions.
    look();
    send(SIGSTOP);
    signal(SIGSTOP);
    const qint64 now = size();
    if (now > 0 && now < Whole) return now;
    send(SIGCONT);
    signal(SIGCONT);
    return now < 0 ? 0 : now;
}

void QvRemoteServers::SetSftpOptions(const QString& Options) {
    if (D->SftpOptions == Options && D->SshPid) return;
    KillSsh();
    D->SftpOptions = Options;
    SshPort();
}

QString QvRemoteServers::SftpLog() const {
    QFile log(D->P(QStringLiteral("sftp.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void QvRemoteServers::RestartSsh(bool NewHostKey) {
    KillSsh();
    if (NewHostKey) D->SshKeyMade = false;
    SshPort();
}
