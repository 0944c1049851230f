// Downloads and uploads of a selection on the worker against the suite's vsftpd and sshd: two files and a folder
// with a sub-folder go down into an empty local folder and up into an empty remote folder with the same bytes;
// answers Yes, No, Yes to three existing targets; "Newer" by the age tolerance; a move deletes what arrived.
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteFolderTransfer.h"
#include "tests/support/AcceptingRemoteHost.h"
#include "tests/support/RemoteTestServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using TTransferTestHost = TAcceptingRemoteHost;

QByteArray Content(const char* Name, int Size) {
    QByteArray b;
    while (b.size() < Size) b += QByteArray(Name) + ';';
    return b.left(Size);
}
void Write(const QString& Path, const QByteArray& B) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(B);
}
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void Age(const QString& Path, const QDateTime& T) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(T, QFileDevice::FileModificationTime));
}

// The selection's files relative to its folder, with their sizes.
const struct {
    const char* Path;
    int Size;
} kFiles[] = {{"a.txt", 200000}, {"b.bin", 7}, {"tree/t.txt", 3000}, {"tree/sub/c.txt", 1}};

struct TRun {
    QStringList Arrived, Errors, Questions;
};

TRun Wait(TFolderTransferThread& T, const std::function<void(TFolderTransferThread::TAsk, TFolderTransferThread::TDone)>& Start,
          QList<TOverwriteType> Answers) {
    TRun r;
    QEventLoop loop;
    Start(
        [&](const QString& Name) {
            r.Questions << Name;
            return Answers.isEmpty() ? owNone : Answers.takeFirst();
        },
        [&](const QStringList& A, const QStringList& E) {
            r.Arrived = A;
            r.Errors = E;
            loop.quit();
        });
    loop.exec();
    EXPECT_FALSE(T.Running());
    return r;
}

void TransferAgainst(bool Sftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (Sftp ? "/xfer-sftp" : "/xfer-ftp");
    QDir(home).removeRecursively();
    for (const auto& f : kFiles) Write(home + "/src/" + f.Path, Content(f.Path, f.Size));
    QDir().mkpath(home + "/up");
    s.GiveToUser(s.Home());

    QTemporaryDir dir;
    TTransferTestHost host;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    keys.Path = dir.path() + "/Cert";
    ssh.KeyStorage = &keys;
    sftp.SSHClient = &ssh;
    TRemoteConnection conn(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
    TRemoteConnectOrder o;
    o.ProfileName = "Site";
    o.Request.Host = "localhost";
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    o.Request.Kind = Sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
    o.Request.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(o.Request.Port, 0);
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();

    const QString local = dir.path() + "/local";
    QDir().mkpath(local);
    const QList<TTransferEntry> sel{{"..", true}, {"a.txt", false}, {"b.bin", false}, {"tree", true}};
    TFolderTransferThread t(conn, conn.FAbortFTP);
    auto download = [&](QList<TOverwriteType> Answers, bool Move = false) {
        return Wait(t, [&](auto Ask, auto Done) { t.StartDownload(sel, home + "/src", local, Move, Ask, {}, Done); }, Answers);
    };
    auto upload = [&](QList<TOverwriteType> Answers) {
        return Wait(t, [&](auto Ask, auto Done) {
            t.StartUpload({local + "/a.txt", local + "/b.bin", local + "/tree"}, home + "/up", Ask, {}, Done);
        }, Answers);
    };

    // An empty selection: one report (0 files) and the end.
    {
        QList<std::pair<int, int>> reports;
        TRun e = Wait(t, [&](auto Ask, auto Done) {
            t.StartDownload({}, home + "/src", local, false, Ask,
                            [&](const QString&, int Stop, int Position) { reports << std::pair{Stop, Position}; }, Done);
        }, {});
        EXPECT_TRUE(e.Arrived.isEmpty());
        EXPECT_EQ(reports, (QList<std::pair<int, int>>{{0, 0}}));
    }

    // Into empty folders both ways: the same names and bytes, no part file left.
    TRun r = download({});
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
    EXPECT_EQ(r.Arrived.size(), 4);
    EXPECT_TRUE(r.Questions.isEmpty());
    for (const auto& f : kFiles) EXPECT_EQ(Read(local + u'/' + f.Path), Content(f.Path, f.Size)) << f.Path;
    EXPECT_TRUE(QDir(local).entryList(QDir::Hidden | QDir::Files).filter(".qvpart").isEmpty());
    r = upload({});
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
    for (const auto& f : kFiles) EXPECT_EQ(Read(home + "/up/" + f.Path), Content(f.Path, f.Size)) << f.Path;

    // Yes, No, Yes to three existing targets: the first and the third are replaced.
    for (const char* p : {"a.txt", "b.bin", "tree/t.txt"}) Write(local + u'/' + p, "old");
    QFile::remove(local + "/tree/sub/c.txt");
    r = download({owYes, owNo, owYes});
    EXPECT_EQ(r.Questions, (QStringList{"a.txt", "b.bin", "t.txt"}));
    EXPECT_EQ(Read(local + "/a.txt"), Content("a.txt", 200000));
    EXPECT_EQ(Read(local + "/b.bin"), "old");
    EXPECT_EQ(Read(local + "/tree/t.txt"), Content("tree/t.txt", 3000));
    EXPECT_EQ(Read(local + "/tree/sub/c.txt"), Content("tree/sub/c.txt", 1));

    // Cancel at the first question ends the run: nothing after it goes.
    Write(local + "/a.txt", "mine");
    r = download({owNone});
    EXPECT_EQ(r.Questions.size(), 1);
    EXPECT_EQ(Read(local + "/a.txt"), "mine");
    EXPECT_TRUE(r.Arrived.isEmpty());

    {
        // "Newer" against the server's exact times (FTP: its MDTM, the listing has minutes only): 5 s newer is
        // within the tolerance, 8 s newer goes.
        const QDateTime remote = QFileInfo(home + "/up/a.txt").lastModified();
        Write(local + "/a.txt", "five");
        Age(local + "/a.txt", remote.addSecs(5));
        Write(local + "/b.bin", "eight");
        Age(local + "/b.bin", remote.addSecs(8));
        Age(home + "/up/b.bin", remote);
        r = upload({owNewer});
        EXPECT_EQ(r.Questions.size(), 1);
        EXPECT_EQ(Read(home + "/up/a.txt"), Content("a.txt", 200000));
        EXPECT_EQ(Read(home + "/up/b.bin"), "eight");
    }

    // A name differing from a remote one only in case: no target over FTP (exact names), a question over SFTP.
    Write(home + "/up/Case.txt", "remote");
    Write(local + "/case.txt", "local");
    r = Wait(t, [&](auto Ask, auto Done) { t.StartUpload({local + "/case.txt"}, home + "/up", Ask, {}, Done); }, {owNo});
    EXPECT_EQ(r.Questions.size(), Sftp ? 1 : 0);
    EXPECT_EQ(Read(home + "/up/case.txt"), Sftp ? QByteArray("<missing>") : QByteArray("local"));
    EXPECT_EQ(Read(home + "/up/Case.txt"), "remote");

    // A move deletes the remote sources that arrived, and only those.
    QDir(local).removeRecursively();
    QDir().mkpath(local);
    r = download({}, true);
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
    for (const auto& f : kFiles) {
        EXPECT_EQ(Read(local + u'/' + f.Path), Content(f.Path, f.Size)) << f.Path;
        EXPECT_FALSE(QFileInfo::exists(home + "/src/" + f.Path)) << f.Path;
    }

    // With the profile's records: a second upload of the unchanged folder asks nothing and sends nothing; the
    // file changed since is asked about again.
    {
        TFolderTransferThread rt(conn, conn.FAbortFTP);
        rt.SetRecords(dir.path() + "/data", "Site");
        Write(local + "/r/one.txt", "one");
        Write(local + "/r/two.txt", "two");
        auto again = [&](QList<TOverwriteType> Answers) {
            return Wait(rt, [&](auto Ask, auto Done) { rt.StartUpload({local + "/r"}, home + "/up", Ask, {}, Done); }, Answers);
        };
        TRun first = again({});
        EXPECT_TRUE(first.Errors.isEmpty()) << first.Errors.join('\n').toStdString();
        TRun second = again({owNone});
        EXPECT_TRUE(second.Questions.isEmpty()) << second.Questions.join(',').toStdString();
        EXPECT_TRUE(second.Errors.isEmpty()) << second.Errors.join('\n').toStdString();
        Write(local + "/r/two.txt", "two changed");
        TRun third = again({owYes});
        EXPECT_EQ(third.Questions, QStringList{"two.txt"});
        EXPECT_EQ(Read(home + "/up/r/two.txt"), "two changed");
    }
    conn.FTPDisconnect();
}

// The server dies while a large file comes down over an older copy: the old copy stays byte for byte, no part
// file is left, the failure is reported, and the move deletes nothing.
void CutAgainst(bool Sftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (Sftp ? "/cut-sftp" : "/cut-ftp");
    QDir(home).removeRecursively();
    Write(home + "/big.bin", "");
    ASSERT_TRUE(QFile::resize(home + "/big.bin", 256 * 1024 * 1024));
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TTransferTestHost host;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    keys.Path = dir.path() + "/Cert";
    ssh.KeyStorage = &keys;
    sftp.SSHClient = &ssh;
    TRemoteConnection conn(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
    TRemoteConnectOrder o;
    o.ProfileName = "Site";
    o.Request.Host = "localhost";
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    o.Request.Kind = Sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
    o.Request.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(o.Request.Port, 0);
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();
    const QString local = dir.path() + "/local";
    Write(local + "/big.bin", "the old copy");
    TFolderTransferThread t(conn, conn.FAbortFTP);
    TRun r;
    QEventLoop loop;
    t.StartDownload({{"big.bin", false}}, home, local, true, [](const QString&) { return owAll; },
                    [&](const QString& File, int, int) {
                        if (File.endsWith("big.bin")) Sftp ? s.KillSsh() : s.KillFtp(QvFtpServerMode::Plain);
                    },
                    [&](const QStringList& A, const QStringList& E) {
                        r.Arrived = A;
                        r.Errors = E;
                        loop.quit();
                    });
    loop.exec();
    EXPECT_TRUE(r.Arrived.isEmpty());
    EXPECT_FALSE(r.Errors.isEmpty());
    EXPECT_EQ(Read(local + "/big.bin"), "the old copy");
    EXPECT_FALSE(QFileInfo::exists(local + "/.big.bin.qvpart"));
    EXPECT_EQ(QFileInfo(home + "/big.bin").size(), 256 * 1024 * 1024);  // the move deleted nothing

    // After a reconnect the next run completes; then the server dies while a large file goes up: the local
    // source stays whole and the failure is reported.
    conn.FTPDisconnect();
    o.Request.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();
    Write(home + "/small.txt", "small");
    s.GiveToUser(s.Home());
    TRun again = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"small.txt", false}}, home, local, false, Ask, {}, Done); }, {});
    EXPECT_TRUE(again.Errors.isEmpty()) << again.Errors.join('\n').toStdString();
    EXPECT_EQ(Read(local + "/small.txt"), "small");
    QFile::remove(home + "/big.bin");
    Write(local + "/up.bin", "");
    ASSERT_TRUE(QFile::resize(local + "/up.bin", 256 * 1024 * 1024));
    TRun up;
    QEventLoop upLoop;
    t.StartUpload({local + "/up.bin"}, home, [](const QString&) { return owAll; },
                  [&](const QString& File, int, int) {
                      if (File.endsWith("up.bin")) Sftp ? s.KillSsh() : s.KillFtp(QvFtpServerMode::Plain);
                  },
                  [&](const QStringList& A, const QStringList& E) {
                      up.Arrived = A;
                      up.Errors = E;
                      upLoop.quit();
                  });
    upLoop.exec();
    EXPECT_TRUE(up.Arrived.isEmpty());
    EXPECT_FALSE(up.Errors.isEmpty());
    EXPECT_EQ(QFileInfo(local + "/up.bin").size(), 256 * 1024 * 1024);
    QFile::remove(home + "/up.bin");
}

// A connected shared connection of the suite's servers for one test.
struct TConnected {
    TTransferTestHost Host;
    TFtpClient Ftp;
    TScSSHClient Ssh;
    TScSFTPClient Sftp;
    TScFileStorage Keys;
    std::unique_ptr<TRemoteConnection> Conn;
    bool Connect(bool UseSftp, const QString& KeyFolder) {
        QvRemoteServers& s = QvRemoteServers::Get();
        Keys.Path = KeyFolder;
        Ssh.KeyStorage = &Keys;
        Sftp.SSHClient = &Ssh;
        Conn = std::make_unique<TRemoteConnection>(Host, TRemoteClients{&Ftp, &Ssh, &Sftp, &Keys});
        TRemoteConnectOrder o;
        o.ProfileName = "Site";
        o.Request.Host = "localhost";
        o.Request.User = s.UserName();
        o.Request.Password = s.Password();
        o.Request.Kind = UseSftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
        o.Request.Port = UseSftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
        Conn->FTPConnect(o);
        return Conn->FTPConnected();
    }
};

// Abort pressed while a selection comes down: the run stops after the file in hand, what arrived stays whole,
// no part file is left, and the end handler still runs.
void AbortAgainst(bool Sftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (Sftp ? "/abort-sftp" : "/abort-ftp");
    QDir(home).removeRecursively();
    QList<TTransferEntry> sel;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        Write(home + u'/' + name, Content(qPrintable(name), 300000));
        sel << TTransferEntry{name, false};
    }
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TConnected c;
    ASSERT_TRUE(c.Connect(Sftp, dir.path() + "/Cert")) << c.Host.Messages.join('\n').toStdString();
    const QString local = dir.path() + "/local";
    QDir().mkpath(local);
    TFolderTransferThread t(*c.Conn, c.Conn->FAbortFTP);
    // The Abort button, pressed while the third file is in hand: on the worker, as that file's transfer begins
    // (the window's progress report comes later, when the run may be over).
    std::atomic<int> files{0};
    t.OnAttempt = [&](int Attempt) {
        if (Attempt == 1 && ++files == 3) c.Conn->FAbortFTP = true;
        return true;
    };
    TRun r;
    QEventLoop loop;
    t.StartDownload(sel, home, local, false, [](const QString&) { return owAll; }, {},
                    [&](const QStringList& A, const QStringList& E) {
                        r.Arrived = A;
                        r.Errors = E;
                        loop.quit();
                    });
    loop.exec();
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(files.load(), 3);  // nothing after the file in hand was begun
    EXPECT_GE(r.Arrived.size(), 2);
    EXPECT_LE(r.Arrived.size(), 3);
    for (const QString& a : r.Arrived) EXPECT_EQ(QFileInfo(a).size(), 300000) << qPrintable(a);
    EXPECT_TRUE(QDir(local).entryList(QDir::Hidden | QDir::Files).filter(".qvpart").isEmpty());
    c.Conn->FAbortFTP = false;
    c.Conn->FTPDisconnect();
}

}  // namespace

TEST(RemoteFolderTransfer, AbortInTheMiddleStopsAfterTheFileInHandOverFtp) { AbortAgainst(false); }
TEST(RemoteFolderTransfer, AbortInTheMiddleStopsAfterTheFileInHandOverSftp) { AbortAgainst(true); }

// An FTP download that fails is tried again up to the profile's resume limit (2 here: three attempts at most);
// a later attempt that works brings the file whole.
TEST(RemoteFolderTransfer, FailedFtpDownloadsAreTriedAgainUpToTheResumeLimit) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home() + "/resume";
    QDir(home).removeRecursively();
    Write(home + "/r.bin", Content("r.bin", 50000));
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TConnected c;
    ASSERT_TRUE(c.Connect(false, dir.path() + "/Cert")) << c.Host.Messages.join('\n').toStdString();
    ASSERT_EQ(c.Conn->ResumeMax(), 2);
    const QString local = dir.path() + "/local";
    QDir().mkpath(local);
    TFolderTransferThread t(*c.Conn, c.Conn->FAbortFTP);
    const struct {
        int Working;  // the first attempt that is let through (0: none)
        int Attempts;
        bool Arrives;
    } cases[] = {{2, 2, true}, {3, 3, true}, {0, 3, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Working);
        QFile::remove(local + "/r.bin");
        std::atomic<int> attempts{0};
        t.OnAttempt = [&](int A) {
            attempts = A;
            return k.Working != 0 && A >= k.Working;
        };
        TRun r = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"r.bin", false}}, home, local, false, Ask, {}, Done); }, {});
        EXPECT_EQ(attempts.load(), k.Attempts);
        EXPECT_EQ(r.Arrived.size(), k.Arrives ? 1 : 0);
        EXPECT_EQ(Read(local + "/r.bin"), k.Arrives ? Content("r.bin", 50000) : QByteArray("<missing>"));
        EXPECT_EQ(r.Errors.isEmpty(), k.Arrives) << r.Errors.join('\n').toStdString();
    }
    c.Conn->FTPDisconnect();
}

// The progress of a run is reported for every file of short runs and ever more sparsely as runs grow.
TEST(RemoteFolderTransfer, ProgressReportsAreThrottledByIndex) {
    const struct {
        int Count;
        QList<int> Reported, Quiet;
    } cases[] = {
        {0, {0}, {}},
        {9, {0, 1, 3, 5, 7, 8}, {}},
        {20, {0, 2, 4, 10, 18, 19, 20}, {1, 3, 5, 11, 17}},
        {40, {0, 3, 6, 10, 30, 39, 40}, {1, 4, 5, 22}},
        {100, {0, 1, 2, 10, 20, 50, 90, 99, 100}, {3, 5, 15, 51}},
    };
    for (const auto& c : cases) {
        for (int i : c.Reported) EXPECT_TRUE(ShouldReportProgress(i, c.Count)) << c.Count << " " << i;
        for (int i : c.Quiet) EXPECT_FALSE(ShouldReportProgress(i, c.Count)) << c.Count << " " << i;
    }
}

// With the profile's records, "Newer" decides by what changed since the last transfer of the pair: a remote file
// changed since its upload comes down although the local copy's time is later; the records file is written, each
// transferred file is handed to the open documents and each selected path of an upload back to the panes.
TEST(RemoteFolderTransfer, RecordsDecideNewerAndTransfersAreReported) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home() + "/records";
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TConnected c;
    ASSERT_TRUE(c.Connect(true, dir.path() + "/Cert")) << c.Host.Messages.join('\n').toStdString();
    const QString local = dir.path() + "/local", data = dir.path() + "/data";
    Write(local + "/x.txt", "first");
    Write(local + "/tree/y.txt", "why");
    const QDateTime now = QDateTime::currentDateTime();
    Age(local + "/x.txt", now.addSecs(3600));  // later than anything the server will hold
    TFolderTransferThread t(*c.Conn, c.Conn->FAbortFTP);
    t.SetRecords(data, "Site");
    QStringList filesDone, pathsUploaded;
    t.OnFileDone = [&](const QString& P) { filesDone << P; };
    t.OnPathUploaded = [&](const QString& P) { pathsUploaded << P; };

    TRun r = Wait(t, [&](auto Ask, auto Done) { t.StartUpload({local + "/x.txt", local + "/tree"}, home, Ask, {}, Done); }, {});
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
    EXPECT_EQ(pathsUploaded, (QStringList{local + "/x.txt", local + "/tree"}));
    EXPECT_EQ(filesDone, (QStringList{local + "/x.txt", local + "/tree/y.txt"}));
    EXPECT_TRUE(QFileInfo::exists(data + "/Data/RemoteSync/Site.xml"));

    // Only the server's side changed since: "Newer" brings it down (by the two times alone it would stay).
    Write(home + "/x.txt", "server");
    Age(home + "/x.txt", now.addSecs(60));
    filesDone.clear();
    r = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"x.txt", false}}, home, local, false, Ask, {}, Done); }, {owNewer});
    EXPECT_EQ(r.Questions.size(), 1);
    EXPECT_EQ(Read(local + "/x.txt"), "server");
    EXPECT_EQ(filesDone, QStringList{local + "/x.txt"});

    // Nothing changed since that download: "Newer" moves nothing either way.
    r = Wait(t, [&](auto Ask, auto Done) { t.StartUpload({local + "/x.txt"}, home, Ask, {}, Done); }, {owNewer});
    EXPECT_TRUE(r.Arrived.isEmpty());
    r = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"x.txt", false}}, home, local, false, Ask, {}, Done); }, {owNewer});
    EXPECT_TRUE(r.Arrived.isEmpty());
    c.Conn->FTPDisconnect();
}

// The slowed server (64 kB/s) dies while a folder comes down with move and while a folder goes up, each time once
// the cut file is part-way: what was there before stays byte for byte, no part file is left under a target's name,
// no source of the cut file is deleted, the cut file gets no time stamp, and after a reconnect the next run completes.
TEST(RemoteFolderTransfer, SlowedServerCutInTheMiddleOfAFolderBothWays) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home() + "/cut-slow";
    QDir(home).removeRecursively();
    Write(home + "/tree/a.txt", "aaa");
    Write(home + "/tree/sub/b.bin", QByteArray(1024 * 1024, 'b'));
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TTransferTestHost host;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    keys.Path = dir.path() + "/Cert";
    ssh.KeyStorage = &keys;
    sftp.SSHClient = &ssh;
    TRemoteConnection conn(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
    TRemoteConnectOrder o;
    o.ProfileName = "Slow";
    o.Request.Host = "localhost";
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    o.Request.Kind = TRemoteKind::Ftp;
    o.Request.Port = s.FtpPort(QvFtpServerMode::Slow);
    ASSERT_GT(o.Request.Port, 0) << qPrintable(s.LastError());
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();
    const QString local = dir.path() + "/local", data = dir.path() + "/data";
    Write(local + "/tree/sub/b.bin", "the old b");
    TFolderTransferThread t(conn, conn.FAbortFTP);
    t.SetRecords(data, "Slow");
    // Kills the server once the file at Path has grown past the first 64 kB.
    auto killWhenGrown = [&](const QString& Path) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer, Path] {
            if (QFileInfo(Path).size() <= 65536) return;
            s.KillFtp(QvFtpServerMode::Slow);
            timer->stop();
        });
        timer->start(20);
        return std::unique_ptr<QTimer>(timer);
    };
    auto records = [&] { return Read(data + "/Data/RemoteSync/Slow.xml"); };

    auto watch = killWhenGrown(local + "/tree/sub/.b.bin.qvpart");
    TRun down = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"tree", true}}, home, local, true, Ask, {}, Done); }, {owAll});
    watch.reset();
    EXPECT_FALSE(down.Errors.isEmpty());
    EXPECT_FALSE(down.Arrived.contains(local + "/tree/sub/b.bin"));
    EXPECT_EQ(Read(local + "/tree/sub/b.bin"), "the old b");
    EXPECT_FALSE(QFileInfo::exists(local + "/tree/sub/.b.bin.qvpart"));
    EXPECT_EQ(QFileInfo(home + "/tree/sub/b.bin").size(), 1024 * 1024);  // the move kept the cut file's source
    EXPECT_FALSE(records().contains("b.bin")) << records().constData();
    if (down.Arrived.contains(local + "/tree/a.txt")) EXPECT_TRUE(records().contains("a.txt")) << records().constData();

    // Reconnected: the next run completes.
    conn.FTPDisconnect();
    o.Request.Port = s.FtpPort(QvFtpServerMode::Slow);
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();
    Write(home + "/small.txt", "small");
    s.GiveToUser(s.Home());
    TRun again = Wait(t, [&](auto Ask, auto Done) { t.StartDownload({{"small.txt", false}}, home, local, false, Ask, {}, Done); }, {});
    EXPECT_TRUE(again.Errors.isEmpty()) << again.Errors.join('\n').toStdString();
    EXPECT_EQ(Read(local + "/small.txt"), "small");

    // A folder going up, cut in the middle of its large file (written under its temporary name): no partial
    // file under the target's name, the local sources stay.
    Write(local + "/up/c.bin", QByteArray(1024 * 1024, 'c'));
    Write(local + "/up/d.txt", "d");
    QDir().mkpath(home + "/dest");
    s.GiveToUser(s.Home());
    watch = killWhenGrown(home + "/dest/up/.c.bin.qvpart");
    TRun up = Wait(t, [&](auto Ask, auto Done) { t.StartUpload({local + "/up"}, home + "/dest", Ask, {}, Done); }, {owAll});
    watch.reset();
    EXPECT_FALSE(up.Errors.isEmpty());
    EXPECT_FALSE(up.Arrived.contains(home + "/dest/up/c.bin"));
    EXPECT_FALSE(QFileInfo::exists(home + "/dest/up/c.bin"));
    EXPECT_FALSE(t.ArrivedSources().contains(local + "/up/c.bin"));
    EXPECT_EQ(QFileInfo(local + "/up/c.bin").size(), 1024 * 1024);
    EXPECT_EQ(Read(local + "/up/d.txt"), "d");
    EXPECT_FALSE(records().contains("c.bin")) << records().constData();
    o.Request.Port = s.FtpPort(QvFtpServerMode::Slow);  // running again for the suites after this one
}

TEST(RemoteFolderTransfer, CutConnectionKeepsTheOldFileAndTheSourceOverFtp) { CutAgainst(false); }
TEST(RemoteFolderTransfer, CutConnectionKeepsTheOldFileAndTheSourceOverSftp) { CutAgainst(true); }

TEST(RemoteFolderTransfer, SourceIsNewerByTheTolerance) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_FALSE(SourceIsNewer(t.addSecs(5), t));
    EXPECT_FALSE(SourceIsNewer(t.addMSecs(6912), t));
    EXPECT_TRUE(SourceIsNewer(t.addSecs(8), t));
    EXPECT_FALSE(SourceIsNewer(t, t.addSecs(60)));
    EXPECT_FALSE(SourceIsNewer(QDateTime(), t));
}

TEST(RemoteFolderTransfer, SelectionBothWaysAnswersNewerAndMoveOverFtp) { TransferAgainst(false); }
TEST(RemoteFolderTransfer, SelectionBothWaysAnswersNewerAndMoveOverSftp) { TransferAgainst(true); }
