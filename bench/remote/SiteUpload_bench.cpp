// The site worker's siteUpload of a tree of 1,000 small corpus files into an empty server folder, and again with
// nothing changed, over SFTP (sshd) and FTP (vsftpd) of the test fixture on 127.0.0.1; beside OpenSSH's
// "sftp -b" with "put -r" and one curl process with --ftp-create-dirs uploading the same tree, in the same run.
// Figures: docs/performance.md.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "RemoteTestServers.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/engine/SiteThread.h"

namespace {

// Times the upload of a small-file tree by TSiteThread over SFTP and FTP, beside one sftp and one
// curl process sending the same tree. Sb() prepares the tree, the two saved profiles and the netrc
// once; SbUpload() runs a thread on a profile by name and waits for its end; SbMeasure() resets
// the server folder, times the transfer and looks for the result. This host answers the thread's
// questions without a user: host keys and certificates are accepted, while passwords and prompts
// are refused, so the login has to come from the saved profile.
class TSbHost : public ISiteThreadHost {
public:
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    bool AskPassword(const QString&, const QString&, QString&) override { return false; }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool) override { return THostKeyAnswer::AcceptOnce; }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    bool AskCertificate(const QString&, const TRemoteCertInfo&) override { return true; }
    // Nothing is shown here; SbUpload() reads the failure from the thread's ErrorMessage instead.
    void ShowError(const QString&) override {}
    int AskOverwrite(const QString&, const QString&) override { return kSiteNo; }
};

struct TSbSetup {
    QString Skip;
    QTemporaryDir Tmp;
    // Local is the copied tree that every way uploads; Data is the folder given to TSiteThread,
    // for which the profiles are saved.
    QString Local, Netrc, Data;
    QStringList Files;  // relative paths
};

TSbSetup& Sb() {
    static TSbSetup s = [] {
        TSbSetup r;
        QvRemoteServers& srv = QvRemoteServers::Get();
        const QString corpus = qEnvironmentVariable("CORPUS", QStringLiteral("/tmp/qv-corpus")) + QStringLiteral("/tree");
        // The first reason found is kept, and any one of them skips every benchmark of this
        // program.
        if (!QFileInfo(corpus).isDir()) r.Skip = QStringLiteral("no corpus tree ") + corpus;
        else if (!srv.FtpSkipReason().isEmpty()) r.Skip = srv.FtpSkipReason();
        else if (!srv.SshSkipReason().isEmpty()) r.Skip = srv.SshSkipReason();
        if (!r.Skip.isEmpty()) return r;
        if (!srv.FtpPort(QvFtpServerMode::Plain) || !srv.SshPort()) {
            r.Skip = srv.LastError();
            return r;
        }
        // The first 1,000 files under 32 KiB, in name order, with their folders.
        QStringList all;
        QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QFileInfo(p).size() < 32768) all << p.mid(corpus.size() + 1);
        }
        // QDirIterator promises no order, so without the sort the chosen 1,000 files could differ
        // between machines.
        all.sort();
        // A smaller corpus gives fewer files without an error; the "files" counter shows how many
        // there were.
        r.Files = all.mid(0, 1000);
        r.Local = r.Tmp.filePath(QStringLiteral("tree"));
        for (const QString& f : r.Files) {
            // QFile::copy() makes no folders, so the parent is made first; mkpath() also succeeds
            // when it is there already.
            QDir().mkpath(QFileInfo(r.Local + u'/' + f).path());
            QFile::copy(corpus + u'/' + f, r.Local + u'/' + f);
        }
        r.Data = r.Tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(r.Data + QStringLiteral("/Data"));
        TEntry ftp, sftp;
        ftp.Name = QStringLiteral("ftp");
        ftp.Address = QStringLiteral("127.0.0.1");
        ftp.Port = srv.FtpPort(QvFtpServerMode::Plain);
        ftp.Passive = true;
        ftp.UserName = sftp.UserName = srv.UserName();
        ftp.Password = sftp.Password = srv.Password();
        sftp.Name = QStringLiteral("sftp");
        sftp.Address = QStringLiteral("127.0.0.1");
        sftp.Port = srv.SshPort();
        sftp.Server = 3;
        // The names "ftp" and "sftp" are what the benchmarks pass to SbUpload() as the profile, so
        // a change here has to be made there too.
        SaveProfiles(ProfilesFilePath(r.Data), {ftp, sftp});
        r.Netrc = r.Tmp.filePath(QStringLiteral("netrc"));
        QFile n(r.Netrc);
        n.open(QIODevice::WriteOnly);
        n.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n").arg(srv.UserName(), srv.Password()).toUtf8());
        n.close();
        n.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }();
    return s;
}

// Each benchmark has a folder of its own, "site_sftp" for example bench_site_sftp in the user's
// home. SbMeasure() may delete this folder with all its contents, so the prefix and distinct names
// matter.
QString SbTarget(const char* Name) { return QvRemoteServers::Get().Home() + QStringLiteral("/bench_") + QLatin1String(Name); }

// Turns the thread's run into a blocking call. The host and the event loop live on this stack and
// Set belongs to the caller, so the function may not return before the thread has reported its
// end.
bool SbUpload(const QString& Profile, const QString& Target, TSiteConnectionSet& Set) {
    TSbHost host;
    auto* t = new TSiteThread(host, Sb().Data);
    t->TransferType = siteUpload;
    t->RemoteProfile = Profile;
    t->RemoteDir = QvRemoteServers::Get().Home();
    t->RemoteList = {{Sb().Local + u' ', Target, 0}};
    t->Set = &Set;
    QEventLoop loop;
    bool ok = false;
    // Set before Start(), so the end of a very short run is not missed. An empty ErrorMessage is
    // the sign of success.
    t->OnTerminate = [&](TSiteThread* T) {
        ok = T->ErrorMessage.isEmpty();
        if (!ok) std::fprintf(stderr, "%s %s\n", qPrintable(T->ErrorMessage), qPrintable(T->ErrorDetail));
        loop.quit();
    };
    t->Start();
    loop.exec();
    // The program never enters a main event loop that would carry out pending deleteLater() calls,
    // so they are carried out here, while host still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

bool SbRun(const QString& Program, const QStringList& Args) {
    QProcess p;
    p.start(Program, Args);
    const bool ok = p.waitForFinished(600000) && p.exitCode() == 0;
    if (!ok) std::fprintf(stderr, "%s: %s\n", qPrintable(Program), p.readAllStandardError().constData());
    return ok;
}

// Each iteration starts on an empty server folder (the removal is not timed); Again: the tree is there already.
template <typename F>
void SbMeasure(benchmark::State& State, const char* Name, bool Again, F&& Op) {
    TSbSetup& s = Sb();
    if (!s.Skip.isEmpty()) {
        State.SkipWithError(s.Skip.toUtf8().constData());
        return;
    }
    const QString target = SbTarget(Name);
    for (auto _ : State) {
        // The server runs on this machine, so its folder can be reset through the file system,
        // without a connection.
        if (!Again) QDir(target).removeRecursively();
        QDir().mkpath(target);
        // Repeated in each pass, because a folder that was just removed and made again is a new
        // one.
        QvRemoteServers::Get().GiveToUser(target);
        // Both this run and the timed one below use the same folder, so the timed one meets a tree
        // that is already complete.
        if (Again && !Op(target)) {  // the first, untimed run puts the tree there
            State.SkipWithError("the transfer failed");
            return;
        }
        QElapsedTimer t;
        t.start();
        if (!Op(target)) {
            State.SkipWithError("the transfer failed");
            return;
        }
        State.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // Looks for the last file in name order, directly below the target; an upload that put the
        // tree one folder deeper would fail here.
        if (!QFile::exists(target + u'/' + s.Files.last())) {
            State.SkipWithError("the tree did not arrive");
            return;
        }
    }
    State.counters["files"] = double(s.Files.size());
}

void BM_SiteUploadSftp(benchmark::State& State) {
    SbMeasure(State, "site_sftp", false, [](const QString& T) {
        // A new set for every upload, so in the unchanged case the timed run does not get the set
        // of the untimed one before it.
        TSiteConnectionSet set;
        return SbUpload(QStringLiteral("sftp"), T, set);
    });
}
void BM_SiteUploadSftpUnchanged(benchmark::State& State) {
    SbMeasure(State, "site_sftp_again", true, [](const QString& T) {
        TSiteConnectionSet set;
        return SbUpload(QStringLiteral("sftp"), T, set);
    });
}
void BM_OpenSshSftpPutR(benchmark::State& State) {
    SbMeasure(State, "ossh", false, [](const QString& T) {
        QvRemoteServers& srv = QvRemoteServers::Get();
        const QString batch = Sb().Tmp.filePath(QStringLiteral("batch"));
        QFile b(batch);
        b.open(QIODevice::WriteOnly);
        // The "/." sends the contents of the tree instead of the folder itself, so files land at
        // target/a/b.txt and not at target/tree/a/b.txt, where SbMeasure() would not find them.
        b.write(QStringLiteral("put -r \"%1/.\" \"%2\"\n").arg(Sb().Local, T).toUtf8());
        b.close();
        return SbRun(QStringLiteral("/usr/bin/sftp"),
                     {QStringLiteral("-q"), QStringLiteral("-b"), batch, QStringLiteral("-i"), srv.UserKeyFile(), QStringLiteral("-o"),
                      QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
                      QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-P"), QString::number(srv.SshPort()),
                      srv.UserName() + QStringLiteral("@127.0.0.1")});
    });
}
void BM_SiteUploadFtp(benchmark::State& State) {
    SbMeasure(State, "site_ftp", false, [](const QString& T) {
        TSiteConnectionSet set;
        return SbUpload(QStringLiteral("ftp"), T, set);
    });
}
void BM_SiteUploadFtpUnchanged(benchmark::State& State) {
    SbMeasure(State, "site_ftp_again", true, [](const QString& T) {
        TSiteConnectionSet set;
        return SbUpload(QStringLiteral("ftp"), T, set);
    });
}
void BM_CurlFtpCreateDirs(benchmark::State& State) {
    SbMeasure(State, "curl", false, [](const QString& T) {
        // One curl process, one connection: an upload-file and url pair per file.
        const QString config = Sb().Tmp.filePath(QStringLiteral("curl.cfg"));
        QFile c(config);
        c.open(QIODevice::WriteOnly);
        // For /home/u/bench_curl the base ends in /%2Fhome/u/bench_curl, a path from the server's
        // root; --ftp-create-dirs then makes the missing folders below it.
        const QString base = QStringLiteral("ftp://127.0.0.1:%1/").arg(QvRemoteServers::Get().FtpPort(QvFtpServerMode::Plain)) +
                             QStringLiteral("%2F") + T.mid(1);
        // The three values go into one arg() call, which replaces them in a single pass; with
        // chained calls the "%2F" in base would be taken for place-holder 2.
        for (const QString& f : Sb().Files)
            c.write(QStringLiteral("upload-file = \"%1\"\nurl = \"%2/%3\"\n").arg(Sb().Local + u'/' + f, base, f).toUtf8());
        // Closing writes out what QFile still buffers, before curl reads the file.
        c.close();
        return SbRun(QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), QStringLiteral("--ftp-create-dirs"), QStringLiteral("--netrc-file"),
                                                       Sb().Netrc, QStringLiteral("-K"), config});
    });
}

}  // namespace

// Two passes each, with the time from SbMeasure(), so emptying the folder and the untimed first
// upload stay out of the figure.
BENCHMARK(BM_SiteUploadSftp)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteUploadSftpUnchanged)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSshSftpPutR)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteUploadFtp)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteUploadFtpUnchanged)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlFtpCreateDirs)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
