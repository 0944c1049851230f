// Download and upload of the corpus file log100.txt over FTP and SFTP to the fixture's servers on loopback
// (vsftpd, sshd), beside the curl command and OpenSSH's "sftp -b" on the same file in the same run.
// Figures: bytes per second of each way (docs/performance.md).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "RemoteTestServers.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

namespace {

// Measures moving one large file both ways through TFtpClient, through the SSH and SFTP clients,
// and through the curl and sftp programs. Rb() prepares the shared state once: the local file, its
// copy in the server user's home, the size, a scratch folder and the netrc. RbMeasure() runs a
// transfer given as a lambda, times it and turns the size into a byte rate. Each transfer makes
// its own connection, so login is part of every figure, for the clients as for the programs. The
// file is looked for under the folder in CORPUS, or under /tmp/qv-corpus when that is not set.
QString RbCorpusFile() {
    return qEnvironmentVariable("CORPUS", QStringLiteral("/tmp/qv-corpus")) + QStringLiteral("/log100.txt");
}

// When Skip is not empty, the fields filled after the checks, such as Remote, Size and Netrc, are
// still unset. RbMeasure() tests Skip before it hands the struct to a transfer.
struct TRbSetup {
    QString Skip;
    QString Remote;   // the file on the server side (in the user's home)
    QString Local;    // the corpus file
    qint64 Size = 0;
    QTemporaryDir Tmp;
    QString Netrc;
};

TRbSetup& Rb() {
    static TRbSetup s = [] {
        TRbSetup r;
        QvRemoteServers& srv = QvRemoteServers::Get();
        r.Local = RbCorpusFile();
        // The first reason found wins: a missing corpus file, then FTP, then SSH. One missing
        // server skips all the benchmarks here, since they share this setup.
        if (!QFile::exists(r.Local)) r.Skip = QStringLiteral("no corpus file ") + r.Local;
        else if (!srv.FtpSkipReason().isEmpty()) r.Skip = srv.FtpSkipReason();
        else if (!srv.SshSkipReason().isEmpty()) r.Skip = srv.SshSkipReason();
        if (!r.Skip.isEmpty()) return r;
        // The servers run before the first measurement.
        if (!srv.FtpPort(QvFtpServerMode::Plain) || !srv.SshPort()) {
            r.Skip = srv.LastError();
            return r;
        }
        r.Remote = srv.Home() + QStringLiteral("/log100.txt");
        // QFile::copy() does not overwrite, so a copy left from an earlier run has to go first.
        QFile::remove(r.Remote);
        QFile::copy(r.Local, r.Remote);
        srv.GiveToUser(r.Remote);
        // Taken from the local file; the downloads compare their result with it and the byte rate
        // is computed from it.
        r.Size = QFileInfo(r.Local).size();
        // curl reads the login from a netrc file, not from its command line.
        r.Netrc = r.Tmp.filePath(QStringLiteral("netrc"));
        QFile n(r.Netrc);
        n.open(QIODevice::WriteOnly);
        n.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n").arg(srv.UserName(), srv.Password()).toUtf8());
        n.close();
        // The file holds a password, so it is left readable and writable for its owner alone.
        n.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }();
    return s;
}

// False when the program does not start, runs longer than ten minutes or ends with a code other
// than 0; its error output then goes to stderr, because the benchmark itself reports just "the
// transfer failed".
bool RbRun(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.start(Program, Args);
    const bool ok = p.waitForFinished(600000) && p.exitCode() == 0;
    if (!ok) std::fprintf(stderr, "%s: %s\n", qPrintable(Program), p.readAllStandardError().constData());
    return ok;
}

// Op gets the setup and returns whether the transfer worked. Rb() is called before the loop, so
// the preparation is not timed.
template <typename F>
void RbMeasure(benchmark::State& State, F&& Op) {
    TRbSetup& s = Rb();
    if (!s.Skip.isEmpty()) {
        State.SkipWithError(s.Skip.toUtf8().constData());
        return;
    }
    for (auto _ : State) {
        QElapsedTimer t;
        t.start();
        if (!Op(s)) {
            State.SkipWithError("the transfer failed");
            // SkipWithError() does not leave the loop by itself; the return does, and no byte rate
            // is set for a failed run.
            return;
        }
        State.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    // The rate is all bytes over the summed manual times: 3 passes of a 100,000,000-byte file in
    // 1.5 s together give 200,000,000 bytes per second.
    State.SetBytesProcessed(State.iterations() * s.Size);
}

TRemoteRequest RbFtpRequest() {
    QvRemoteServers& srv = QvRemoteServers::Get();
    TRemoteRequest r;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = srv.FtpPort(QvFtpServerMode::Plain);
    r.User = srv.UserName();
    r.Password = srv.Password();
    return r;
}

void BM_FtpDownload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        TFtpClient c;
        c.Connect(RbFtpRequest());
        c.Get(s.Remote, s.Tmp.filePath(QStringLiteral("ftp-down")), false);
        // The size is the check that the whole file arrived; the contents are not compared.
        return QFileInfo(s.Tmp.filePath(QStringLiteral("ftp-down"))).size() == s.Size;
    });
}
void BM_CurlDownload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        // ("%2F": the path from the server's root; not through arg(), which would read it as a place-holder)
        const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(RbFtpRequest().Port) + QStringLiteral("%2F") + s.Remote.mid(1);
        // -s hides the progress meter, and -S brings error messages back, so RbRun() has something
        // to print on failure.
        return RbRun(QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), s.Netrc,
                                                       QStringLiteral("-o"), s.Tmp.filePath(QStringLiteral("curl-down")), url});
    });
}
void BM_FtpUpload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        TFtpClient c;
        c.Connect(RbFtpRequest());
        // Stored under another name than log100.txt, so the source of the download benchmarks
        // stays as it is.
        c.Put(s.Local, QStringLiteral("ftp-up.txt"), false);
        return true;
    });
}
void BM_CurlUpload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        // Without "%2F" the path counts from the login folder.
        const QString url = QStringLiteral("ftp://127.0.0.1:%1/curl-up.txt").arg(RbFtpRequest().Port);
        return RbRun(QStringLiteral("/usr/bin/curl"),
                     {QStringLiteral("-s"), QStringLiteral("--netrc-file"), s.Netrc, QStringLiteral("-T"), s.Local, url});
    });
}

// A logged-in SFTP session, ready once constructed. Sftp keeps a pointer to Ssh, so Ssh is
// declared first and is destroyed last, and the struct has to stay where it was built.
struct TRbSftp {
    TScSSHClient Ssh;
    TScSFTPClient Sftp;
    TRbSftp() {
        QvRemoteServers& srv = QvRemoteServers::Get();
        Ssh.HostName = QStringLiteral("127.0.0.1");
        Ssh.Port = srv.SshPort();
        Ssh.User = srv.UserName();
        Ssh.LoginKind = 0;
        Ssh.PrivateKeyFile = srv.UserKeyFile();
        // Any host key is accepted, as the sftp command does here with StrictHostKeyChecking=no,
        // so neither way depends on a known hosts entry.
        Ssh.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        // The connection comes first, then the pointer to it, then Initialize().
        Ssh.Connect();
        Sftp.SSHClient = &Ssh;
        Sftp.Initialize();
    }
};

// Runs one sftp command from a batch file, which each call overwrites. In batch mode a failed get
// or put ends sftp with a code other than 0, which RbRun() turns into false. BatchMode=yes keeps
// ssh from waiting for a password that nobody would type.
bool RbSftpBatch(const QString& Command) {
    QvRemoteServers& srv = QvRemoteServers::Get();
    TRbSetup& s = Rb();
    const QString batch = s.Tmp.filePath(QStringLiteral("batch"));
    QFile b(batch);
    b.open(QIODevice::WriteOnly);
    b.write(Command.toUtf8() + '\n');
    b.close();
    return RbRun(QStringLiteral("/usr/bin/sftp"),
                 {QStringLiteral("-q"), QStringLiteral("-b"), batch, QStringLiteral("-i"), srv.UserKeyFile(), QStringLiteral("-o"),
                  QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
                  QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-P"), QString::number(srv.SshPort()),
                  srv.UserName() + QStringLiteral("@127.0.0.1")});
}

void BM_SftpDownload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        TRbSftp c;
        c.Sftp.DownloadFile(s.Remote, s.Tmp.filePath(QStringLiteral("sftp-down")));
        return QFileInfo(s.Tmp.filePath(QStringLiteral("sftp-down"))).size() == s.Size;
    });
}
void BM_OpenSshSftpDownload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        // The quotes keep a path with spaces in one piece. Both paths go into a single arg() call,
        // so a percent sign in the first is not read as a place-holder for the second.
        return RbSftpBatch(QStringLiteral("get \"%1\" \"%2\"").arg(s.Remote, s.Tmp.filePath(QStringLiteral("ossh-down"))));
    });
}
void BM_SftpUpload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        TRbSftp c;
        c.Sftp.UploadFile(s.Local, QvRemoteServers::Get().Home() + QStringLiteral("/sftp-up.txt"));
        return true;
    });
}
void BM_OpenSshSftpUpload(benchmark::State& State) {
    RbMeasure(State, [](TRbSetup& s) {
        return RbSftpBatch(QStringLiteral("put \"%1\" \"%2\"").arg(s.Local, QvRemoteServers::Get().Home() + QStringLiteral("/ossh-up.txt")));
    });
}

}  // namespace

// UseManualTime() makes the library report what RbMeasure() passes to SetIterationTime(); the
// count is fixed at 3 transfers for every row.
BENCHMARK(BM_FtpDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FtpUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SftpDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSshSftpDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SftpUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSshSftpUpload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
