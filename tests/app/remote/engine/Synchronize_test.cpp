// Folder synchronisation: the exclude, selection and hidden-name rules as tables, the settings kept per profile,
// and whole runs against the suite's vsftpd and sshd with temporary folders (upload, download and both ways,
// deletions, the review's Abort and unchecked items, failing transfers and their attempts, an unreadable server
// folder, records that make a second scan plan nothing).
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/remote/engine/SyncFile.h"
#include "app/remote/engine/Synchronize.h"
#include "tests/support/AcceptingRemoteHost.h"
#include "tests/support/RemoteTestServers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

namespace sync_test {

TEST(SyncRules, ExcludePatterns) {
    const struct {
        const char* Exclude;
        const char* Path;
        bool Excluded;
    } cases[] = {
        {"*.log|", "/r/a.log", true},
        {"*.log|", "/r/d/e/deep.log", true},
        {"*.log|", "/r/a.logx", false},
        {"temp*|", "/r/d/tempfile.txt", true},
        {"temp*|", "/r/d/atemp.txt", false},
        {"*cache*|", "/r/x/my_cache_dir", true},
        {"*cache*|", "/r/x/cach.txt", false},
        {"sub|", "/r/a/sub", true},
        {"sub|", "/r/a/clubsub", true},
        {"sub|", "/r/a/subway", false},
        {"img/logo.png|", "/r/img/logo.png", true},
        {"*|", "/r/anything", false},
        {"**|", "/r/anything", false},
        {"*.LOG|", "/r/a.log", false},
        {"", "/r/_qvsync", true},
        // A blank pattern ends the test: later patterns, "_qvsync" too, are not applied.
        {"a.txt||b.txt|", "/r/a.txt", true},
        {"a.txt||b.txt|", "/r/b.txt", false},
        {"a.txt||b.txt|", "/r/_qvsync", false},
        {" *.tmp |", "/r/x.tmp", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncIsExcluded(QString::fromUtf8(c.Path), SyncExcludeList(QString::fromUtf8(c.Exclude))), c.Excluded)
            << c.Exclude << " " << c.Path;
}

TEST(SyncRules, SelectionHiddenAndOwnFiles) {
    const QStringList sel{"/site/img", "/site/page.html"};
    EXPECT_TRUE(SyncIsFileInList("/site/img2/a.png", sel));  // plain text, no regard to separators
    EXPECT_TRUE(SyncIsFileInList("/site/page.html", sel));
    EXPECT_FALSE(SyncIsFileInList("/site/other.html", sel));
    EXPECT_TRUE(SyncIsFolderInList("/site", sel));  // a folder on the way to a selected entry
    EXPECT_TRUE(SyncIsFolderInList("/site/img/sub", sel));
    EXPECT_FALSE(SyncIsFolderInList("/site/css", sel));
    EXPECT_FALSE(SyncIsFileInList("/a", {}));

    EXPECT_FALSE(SyncTakesPart(".htaccess", false));
    EXPECT_TRUE(SyncTakesPart(".htaccess", true));
    EXPECT_TRUE(SyncTakesPart("a.txt", false));
    for (const char* n : {".", "..", "", "a/b", "_qvtemp_mkfile.htm", "_qvtemp_3_page.html", ".a.txt.qvpart"})
        EXPECT_FALSE(SyncTakesPart(QString::fromUtf8(n), true)) << n;

    EXPECT_EQ(SyncRelativePath("/srv/site//a/b.txt", "/srv/site"), "/a/b.txt");
    EXPECT_EQ(SyncRelativePath("/srv/site", "/srv/site"), "");
}

TEST(SyncRules, SettingsKeptPerProfileInAnExistingProfileOnly) {
    QTemporaryDir dir;
    const QString file = ProfilesFilePath(dir.path());
    TSyncSettings s;
    s.Exclude = {"*.log", "cache"};
    s.Directions = 0;
    s.Selected = true;
    s.IncludeSub = false;
    s.Delete = false;
    EXPECT_FALSE(SaveSyncSettings(file, "Site", s));  // no profile file
    TEntry e;
    e.Name = "Site";
    e.Address = "example.org";
    SaveProfiles(file, {e});
    EXPECT_FALSE(SaveSyncSettings(file, "Other", s));  // not a profile of the store
    ASSERT_TRUE(SaveSyncSettings(file, "Site", s));
    EXPECT_EQ(GetSyncExcludes(file, "Site"), "*.log|cache|");
    const TSyncSettings r = LoadSyncSettings(file, "Site");
    EXPECT_EQ(r.Exclude, s.Exclude);
    EXPECT_EQ(r.Directions, 0);
    EXPECT_TRUE(r.Selected);
    EXPECT_FALSE(r.IncludeSub);
    EXPECT_FALSE(r.Delete);
    // The profile's own keys stay.
    TEntry back;
    ASSERT_TRUE(LoadProfile(file, "Site", back));
    EXPECT_EQ(back.Address, "example.org");
    // Saving the profiles again keeps the dialog's keys.
    SaveProfiles(file, {back});
    EXPECT_EQ(GetSyncExcludes(file, "Site"), "*.log|cache|");
    // Defaults for a profile without keys.
    const TSyncSettings d = LoadSyncSettings(file, "Nobody");
    EXPECT_EQ(d.Directions, 2);
    EXPECT_TRUE(d.IncludeSub && d.Delete && !d.Selected && d.Exclude.isEmpty());
}

// ---- runs against the servers

class TSyncTestHost : public ISyncHost {
public:
    void SyncProgress(int What, const QString& File) override {
        if (OnProgress) OnProgress(What, File);
    }
    void SyncReport(const QList<TSyncAction>& A, const QStringList& E) override {
        Report = A;
        Actions = A;
        ScanErrors = E;
        ++Reports;
        // (On this host's own context: a report whose run ended before the timer came is dropped with the host,
        // instead of calling into the next test's.)
        if (OnReport) QTimer::singleShot(0, Context.get(), [this] { if (OnReport) OnReport(*this); });
    }
    QList<TSyncAction> SyncActions() override { return Actions; }
    void SyncFileDone(const QString& L) override { Done << L; }
    void SyncStep(int Number, int Count) override { Steps << QString("%1/%2").arg(Number).arg(Count); }
    void SyncBytes(const QString&, qint64 Done, qint64 Total, qint64) override {
        if (OnBytes) OnBytes(Done, Total);
    }
    bool AskPassword(const QString&, const QString&, QString&) override { return false; }
    bool AcceptHostKey(const TRemoteHostKey&, bool, bool& Store) override {
        Store = false;
        return true;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    QString TrustedFingerprint(const QString&) override { return QString(); }
    QString Text(const QString&, const QString&, const QString& D) override { return D; }

    QList<TSyncAction> Report, Actions;
    QStringList ScanErrors, Done, Steps;
    int Reports = 0;
    TSynchronizeThread* Thread = nullptr;
    std::function<void(TSyncTestHost&)> OnReport;
    std::function<void(int What, const QString& File)> OnProgress;
    std::function<void(qint64 Done, qint64 Total)> OnBytes;
    std::unique_ptr<QObject> Context = std::make_unique<QObject>();
};

QByteArray Content(const char* Name, int Size) {
    QByteArray b;
    while (b.size() < Size) b += QByteArray(Name) + ';';
    return b.left(Size);
}
void Write(const QString& Path, const QByteArray& B, int AgeSeconds = 0) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(B);
    if (AgeSeconds) f.setFileTime(QDateTime::currentDateTime().addSecs(-AgeSeconds), QFileDevice::FileModificationTime);
}
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// "copy L a/b.txt", "delete R old.txt": an action in words, paths below their roots.
QStringList Plan(const QList<TSyncAction>& A, const QString& LocalRoot, const QString& RemoteRoot) {
    QStringList out;
    for (const TSyncAction& a : A) {
        const QString root = a.Side == TSyncSide::Local ? LocalRoot : RemoteRoot;
        out << QString("%1 %2 %3")
                   .arg(a.Kind == TSyncKind::Copy ? "copy" : "delete", a.Side == TSyncSide::Local ? "L" : "R",
                        SyncRelativePath(a.Source, root).mid(1));
    }
    out.sort();
    return out;
}

class SyncRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Sftp = GetParam();
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
        Remote = s.Home() + (Sftp ? "/sync-sftp" : "/sync-ftp");
        QDir(Remote).removeRecursively();
        QDir().mkpath(Remote);
        Local = Dir.path() + "/local";
        QDir().mkpath(Local);
        keys.Path = Dir.path() + "/Cert";
        ssh.KeyStorage = &keys;
        sftp.SSHClient = &ssh;
        Conn = std::make_unique<TRemoteConnection>(RemoteHost, TRemoteClients{&ftp, &ssh, &sftp, &keys});
        ConnectTo(Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain));
        if (HasFatalFailure()) return;
        TEntry e;
        e.Name = "Site";
        SaveProfiles(ProfilesFilePath(Dir.path()), {e});
    }
    void TearDown() override {
        if (Conn) Conn->FTPDisconnect();
    }
    // The window's connection to the suite's server on Port (of the fixture's kind).
    void ConnectTo(int Port) {
        QvRemoteServers& s = QvRemoteServers::Get();
        TRemoteConnectOrder o;
        o.ProfileName = "Site";
        o.Request.Host = "localhost";
        o.Request.User = s.UserName();
        o.Request.Password = s.Password();
        o.Request.Kind = Sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
        o.Request.Port = Port;
        ASSERT_GT(o.Request.Port, 0) << qPrintable(s.LastError());
        Conn->FTPConnect(o);
        ASSERT_TRUE(Conn->FTPConnected()) << RemoteHost.Messages.join('\n').toStdString();
    }
    void Give() { QvRemoteServers::Get().GiveToUser(Remote); }
    void Exclude(const QString& V) {
        TSyncSettings st;
        st.Exclude = V.split('|', Qt::SkipEmptyParts);
        ASSERT_TRUE(SaveSyncSettings(ProfilesFilePath(Dir.path()), "Site", st));
    }
    TSyncOutcome Sync(int Direction, std::function<void(TSyncTestHost&)> OnReport = {}, int ResumeMax = 2,
                      std::function<bool(bool, int)> OnAttempt = {}) {
        TSyncOrder o;
        o.LocalRoot = Local;
        o.RemoteRoot = Remote;
        o.Profile = "Site";
        o.DataFolder = Dir.path();
        o.Direction = Direction;
        o.ResumeMax = ResumeMax;
        Host = TSyncTestHost();
        auto t = MakeSynchronizeThread(Host, Conn->FAbortFTP, Conn.get(), o);
        t->OnAttempt = OnAttempt;
        Host.Thread = t.get();
        Host.OnReport = OnReport ? OnReport : [](TSyncTestHost& H) { H.Thread->Run(); };
        Host.OnProgress = OnProgress;
        Host.OnBytes = OnBytes;
        TSyncOutcome out;
        QEventLoop loop;
        t->Start([&](const TSyncOutcome& O) {
            out = O;
            loop.quit();
        });
        loop.exec();
        EXPECT_FALSE(t->Running());
        return out;
    }
    QStringList Planned() const { return Plan(Host.Report, Local, Remote); }
    // An upload run whose server sessions are killed once the file Temporary holds some of its Whole bytes;
    // PartWay: the size it was held at.
    TSyncOutcome SyncCutAt(const QString& Temporary, qint64 Whole, qint64& PartWay) {
        QvRemoteServers& s = QvRemoteServers::Get();
        std::atomic<qint64> held{-1};
        std::thread watch([&] {
            held = s.HoldSessionsPartWay(Sftp, QvFtpServerMode::Plain, Temporary, Whole);
            if (Sftp) s.KillSshSessions(SIGKILL);
            else s.KillFtpSessions(QvFtpServerMode::Plain, SIGKILL);
        });
        TSyncOutcome r = Sync(0);
        watch.join();
        PartWay = held.load();
        return r;
    }
    std::function<void(int, const QString&)> OnProgress;
    std::function<void(qint64, qint64)> OnBytes;

    bool Sftp = false;
    QTemporaryDir Dir;
    QString Remote, Local;
    TAcceptingRemoteHost RemoteHost;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    std::unique_ptr<TRemoteConnection> Conn;
    TSyncTestHost Host;
};

TEST_P(SyncRun, UploadDownloadAndBothWays) {
    // Upload with deletion of extra entries: copies below a missing remote folder, a remote file and folder
    // without local counterpart deleted, excluded and own files left alone.
    Write(Local + "/a.txt", Content("a", 70000), 120);
    Write(Local + "/sub/deep/b.txt", Content("b", 5), 120);
    Write(Local + "/skip.log", "log", 120);
    Write(Local + "/_qvtemp_mkfile.htm", "preview", 120);
    Write(Remote + "/old.txt", "old");
    Write(Remote + "/gone/x.txt", "x");
    Give();
    Exclude("*.log|");
    TSyncOutcome r = Sync(0);
    EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(Planned(), (QStringList{"copy L a.txt", "copy L sub/deep/b.txt", "delete R gone", "delete R old.txt"}));
    EXPECT_EQ(r.Results, (QStringList{"1", "1", "1", "1"}));
    EXPECT_FALSE(r.Aborted);
    // Each checked action was told as it began, numbered of all checked ones, and the outcome counts them.
    EXPECT_EQ(Host.Steps, (QStringList{"1/4", "2/4", "3/4", "4/4"}));
    EXPECT_EQ(r.Copied, 2);
    EXPECT_EQ(r.Deleted, 2);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(Read(Remote + "/a.txt"), Content("a", 70000));
    EXPECT_EQ(Read(Remote + "/sub/deep/b.txt"), Content("b", 5));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/gone"));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/skip.log"));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/_qvtemp_mkfile.htm"));
    EXPECT_EQ(Host.Done.size(), 2);

    // The records make the same scan plan nothing: the empty report ends the run as aborted without items.
    r = Sync(0);
    EXPECT_TRUE(Host.Report.isEmpty()) << Planned().join(", ").toStdString();
    EXPECT_TRUE(r.Aborted);
    EXPECT_FALSE(r.Reported);

    // Download with deletion: a new remote file comes down, a local extra goes, an unchecked item stays undone.
    Write(Remote + "/new.txt", Content("n", 3000));
    Write(Remote + "/sub/deep/c.txt", "c");
    Write(Local + "/extra.txt", "extra", 120);
    Give();
    r = Sync(1, [](TSyncTestHost& H) {
        for (TSyncAction& a : H.Actions)
            if (a.Source.endsWith("/c.txt")) a.Checked = false;
        H.Thread->Run();
    });
    EXPECT_EQ(Planned(), (QStringList{"copy R new.txt", "copy R sub/deep/c.txt", "delete L extra.txt"}));
    EXPECT_EQ(Read(Local + "/new.txt"), Content("n", 3000));
    EXPECT_FALSE(QFileInfo::exists(Local + "/extra.txt"));
    EXPECT_FALSE(QFileInfo::exists(Local + "/sub/deep/c.txt"));
    EXPECT_TRUE(QFileInfo::exists(Local + "/skip.log"));
    EXPECT_TRUE(QFileInfo::exists(Local + "/_qvtemp_mkfile.htm"));
    QStringList undone;
    for (int i = 0; i < r.Results.size(); ++i)
        if (r.Results[i] == "0") undone << Host.Report[i].Source;
    EXPECT_EQ(undone, QStringList{Remote + "/sub/deep/c.txt"});
    // The unchecked item is neither numbered nor counted.
    EXPECT_EQ(Host.Steps, (QStringList{"1/2", "2/2"}));
    EXPECT_EQ(r.Copied + r.Deleted + r.Failed, 2);

    // Both ways: a changed local file goes up, the remote-only file comes down, nothing is deleted anywhere.
    Write(Local + "/a.txt", "changed here");
    QFile::remove(Local + "/new.txt");
    r = Sync(2);
    EXPECT_EQ(Planned(), (QStringList{"copy L a.txt", "copy R new.txt", "copy R sub/deep/c.txt"}));
    EXPECT_EQ(Read(Remote + "/a.txt"), "changed here");
    EXPECT_EQ(Read(Local + "/new.txt"), Content("n", 3000));
    EXPECT_EQ(Read(Local + "/sub/deep/c.txt"), "c");
}

TEST_P(SyncRun, AbortInTheReviewDoesNothing) {
    Write(Local + "/a.txt", "a", 120);
    Write(Remote + "/b.txt", "b");
    Give();
    const TSyncOutcome r = Sync(0, [](TSyncTestHost& H) { H.Thread->Stop(); });
    EXPECT_EQ(Planned(), (QStringList{"copy L a.txt", "delete R b.txt"}));
    EXPECT_TRUE(r.Aborted);
    EXPECT_TRUE(r.Reported);
    EXPECT_EQ(r.Results, (QStringList{"0", "0"}));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(Remote + "/b.txt"));
}

TEST_P(SyncRun, NameCaseFollowsTheServer) {
    // Same stamps on both sides: over SFTP index.html finds Index.html (no copy, no deletion); over FTP the
    // names differ, so the local file is planned for copying and the remote one for deletion.
    const QDateTime t = QDateTime::currentDateTime().addSecs(-600);
    Write(Local + "/index.html", "page");
    Write(Remote + "/Index.html", "page");
    for (const QString& p : {Local + "/index.html", Remote + "/Index.html"}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(t, QFileDevice::FileModificationTime);
    }
    Give();
    Sync(0, [](TSyncTestHost& H) { H.Thread->Stop(); });
    if (Sftp) EXPECT_TRUE(Planned().isEmpty()) << Planned().join(", ").toStdString();
    else EXPECT_EQ(Planned(), (QStringList{"copy L index.html", "delete R Index.html"}));
    // SFTP: the pair had no record and equal stamps; it is recorded now.
    TSyncFile records(Dir.path(), "Site");
    TDateTime l = 0, r = 0;
    EXPECT_EQ(records.GetSavedTimeStamps(Local + "/index.html", Remote + "/Index.html", l, r), Sftp);
}

TEST_P(SyncRun, FailingItemsAndAttempts) {
    // A read-only server folder: the upload fails, is tried exactly twice and keeps "0"; the other item runs.
    Write(Local + "/ro/a.txt", "a", 120);
    Write(Local + "/ok.txt", "ok", 120);
    QDir().mkpath(Remote + "/ro");
    Give();
    QFile::setPermissions(Remote + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QStringList attempts;
    auto count = [&](bool Up, int N) {
        attempts << QString("%1%2").arg(Up ? "up" : "down").arg(N);
        return true;
    };
    TSyncOutcome r = Sync(0, {}, 2, count);
    EXPECT_EQ(Planned(), (QStringList{"copy L ok.txt", "copy L ro/a.txt"}));
    EXPECT_EQ(r.Results.count("1"), 1);
    EXPECT_EQ(r.Copied, 1);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(Read(Remote + "/ok.txt"), "ok");
    EXPECT_EQ(attempts.count("up1"), 2);
    EXPECT_EQ(attempts.count("up2"), 1);  // ok.txt once, ro/a.txt twice
    QFile::setPermissions(Remote + "/ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A download that fails every time: with Resumes 0 one attempt (FTP; SFTP always makes one).
    QDir(Local).removeRecursively();
    QDir(Remote).removeRecursively();
    Write(Remote + "/locked.txt", "secret");
    Give();
    QFile::setPermissions(Remote + "/locked.txt", QFileDevice::WriteOwner);
    attempts.clear();
    r = Sync(1, {}, 0, count);
    EXPECT_EQ(r.Results, QStringList{"0"});
    EXPECT_EQ(attempts, QStringList{"down1"});
    EXPECT_FALSE(QFileInfo::exists(Local + "/locked.txt"));
    EXPECT_TRUE(QDir(Local).entryList(QDir::Hidden | QDir::Files).filter(".qvpart").isEmpty());
    if (!Sftp) {
        attempts.clear();
        r = Sync(1, {}, 2, count);
        EXPECT_EQ(attempts, (QStringList{"down1", "down2", "down3"}));
    }
}

TEST_P(SyncRun, UnreadableServerFolderPlansNothingBelowIt) {
    Write(Local + "/locked/mine.txt", "mine", 120);
    Write(Local + "/extra.txt", "extra", 120);
    Write(Remote + "/locked/theirs.txt", "theirs");
    Give();
    QFile::setPermissions(Remote + "/locked", QFileDevice::Permissions());
    const TSyncOutcome r = Sync(1, [](TSyncTestHost& H) { H.Thread->Stop(); });
    QFile::setPermissions(Remote + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Planned(), QStringList{"delete L extra.txt"}) << Planned().join(",").toStdString();
    ASSERT_EQ(Host.ScanErrors.size(), 1) << Host.ScanErrors.join("\n").toStdString() << Planned().join(",").toStdString();
    EXPECT_TRUE(Host.ScanErrors[0].startsWith(Remote + "/locked: ")) << Host.ScanErrors[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(Local + "/locked/mine.txt"));
}

TEST_P(SyncRun, RemoteLinksAreDeletedAsLinks) {
    // A server folder holding a link to a folder elsewhere: the upload with deletion removes the link and the
    // folder holding it, never what the link points to.
    const QString outside = Remote + "-outside";
    QDir(outside).removeRecursively();
    Write(outside + "/precious.txt", "precious");
    QDir().mkpath(Remote + "/old");
    ASSERT_TRUE(QFile::link(outside, Remote + "/old/lnk"));
    ASSERT_TRUE(QFile::link(outside, Remote + "/toplnk"));
    Give();
    QvRemoteServers::Get().GiveToUser(outside);
    const TSyncOutcome r = Sync(0);
    EXPECT_EQ(Planned(), (QStringList{"delete R old", "delete R toplnk"}));
    EXPECT_EQ(r.Results, (QStringList{"1", "1"}));
    EXPECT_FALSE(QFileInfo::exists(Remote + "/old"));
    EXPECT_FALSE(QFileInfo(Remote + "/toplnk").isSymLink());
    EXPECT_EQ(Read(outside + "/precious.txt"), "precious");
    QDir(outside).removeRecursively();
}

TEST_P(SyncRun, MissingLocalRootDeletesNothing) {
    // An upload with deletion from a local folder that is not there (a typo, an unmounted disk) would otherwise
    // plan the deletion of everything on the server.
    Write(Remote + "/keep.txt", "keep");
    Give();
    QDir(Local).removeRecursively();
    const TSyncOutcome r = Sync(0);
    EXPECT_TRUE(r.Error.contains(Local)) << r.Error.toStdString();
    EXPECT_EQ(Host.Reports, 0);
    EXPECT_TRUE(QFileInfo::exists(Remote + "/keep.txt"));
}

TEST_P(SyncRun, BrokenRecordFileEndsWithItsError) {
    Write(Local + "/a.txt", "a", 120);
    Write(Dir.path() + "/Data/RemoteSync/Site.xml", "<records><a></b></records>");
    const TSyncOutcome r = Sync(0);
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_FALSE(r.Reported);
    EXPECT_FALSE(QFileInfo::exists(Remote + "/a.txt"));
}

// A stop that comes while the server renames the finished upload into place (as the rename goes out, with its
// answer, or as the copy's size is asked after it): the report says what the server holds, and no part file stays.
TEST_P(SyncRun, StopDuringTheFinalRenameReportsWhatTheServerHolds) {
    if (Sftp) GTEST_SKIP() << "the FTP rename is a command of its own";
    Write(Local + "/a.txt", QByteArray(2000, 'x'), 120);
    Give();
    // At: the line sent (or, "250", the answer to the rename) whose arrival stops the run.
    for (const QString at : {"RNTO ", "250", "SIZE "}) {
        SCOPED_TRACE(at.toStdString());
        QFile::remove(Remote + "/a.txt");
        const TRemoteLineHook log = ftp.OnLine;
        bool renaming = false, stopped = false;
        ftp.OnLine = [&](bool Sent, const QString& Line) {
            if (log) log(Sent, Line);
            if (Sent && Line.startsWith("RNTO ")) renaming = true;
            if (stopped || !renaming || Sent != (at != "250") || !Line.startsWith(at)) return;
            stopped = true;
            Host.Thread->Stop();
        };
        const TSyncOutcome r = Sync(0);
        ftp.OnLine = log;
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(r.Aborted);
        ASSERT_EQ(r.Results.size(), 1);
        EXPECT_TRUE(QDir(Remote).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(QFileInfo::exists(Remote + "/a.txt"), r.Results[0] == "1");
        if (QFileInfo::exists(Remote + "/a.txt")) {
            EXPECT_EQ(QFileInfo(Remote + "/a.txt").size(), 2000);
        }
        EXPECT_EQ(r.Failed, 0);
        ASSERT_TRUE(Conn->CheckFTPConnection()) << RemoteHost.Messages.join('\n').toStdString();
    }
}

// A stop that comes once the store command has gone out, before the server has answered it (the server's session
// held still meanwhile, so that it makes the part file only after the client saw the stop): the part file the
// session then makes is removed all the same, and the item is not copied.
TEST_P(SyncRun, StopBeforeTheStoreIsAnsweredLeavesNoPartFile) {
    if (Sftp) GTEST_SKIP() << "the FTP store command and its answer";
    QvRemoteServers& s = QvRemoteServers::Get();
    Write(Local + "/a.txt", QByteArray(2000, 'x'), 120);
    Give();
    const TRemoteLineHook log = ftp.OnLine;
    std::vector<pid_t> held;
    bool asked = false, passive = false, stopped = false, deleting = false;
    auto resume = [&] {
        for (pid_t p : held) kill(p, SIGCONT);
    };
    ftp.OnLine = [&](bool Sent, const QString& Line) {
        if (log) log(Sent, Line);
        // (the upload asks the permissions of the target first, then opens its data connection)
        if (Sent && Line.startsWith("STAT ")) asked = true;
        if (Sent && asked && (Line.startsWith("PASV") || Line.startsWith("EPSV"))) passive = true;
        // The session has answered the command before the store: it is held still before it reads the store.
        if (!Sent && passive && !stopped && held.empty() && Line.startsWith("2")) held = s.HoldFtpSessions(QvFtpServerMode::Plain);
        if (Sent && !stopped && !held.empty()) {
            if (!Line.startsWith("STOR ")) {
                resume();
                held.clear();
                return;
            }
            stopped = true;
            Host.Thread->Stop();
        }
        if (Sent && stopped && Line.startsWith("DELE ")) deleting = true;
        // (the old session goes on once the client has acted on the stop, or tells it waits for the answer)
        if (stopped && ((!Sent && deleting) || (Line.startsWith("(note) ") && Line.contains("STOR")))) resume();
    };
    const TSyncOutcome r = Sync(0);
    ftp.OnLine = log;
    resume();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(r.Aborted);
    ASSERT_EQ(r.Results.size(), 1);
    EXPECT_EQ(r.Results[0], "0");
    // The held session's end: whatever it makes of the store is on the server then.
    EXPECT_TRUE(QvRemoteServers::WaitForSessionsEnd(held));
    EXPECT_TRUE(QDir(Remote).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Remote + "/a.txt"));
    EXPECT_EQ(r.Failed, 0);
    ASSERT_TRUE(Conn->CheckFTPConnection()) << RemoteHost.Messages.join('\n').toStdString();
}

// A second stop while the run winds up (a second click, or progress posted before the first stop), as the run
// logs the window's connection in again after the first: the connection stays logged in and usable.
TEST_P(SyncRun, AStopWhileTheRunWindsUpLeavesTheWindowsConnectionLoggedIn) {
    if (Sftp) GTEST_SKIP() << "the FTP client logged in again after a stop";
    for (int i = 0; i < 3; ++i) Write(Local + QString("/f%1.txt").arg(i), "x", 120);
    Give();
    const TRemoteLineHook log = ftp.OnLine;
    std::atomic<bool> stopped{false}, again{false};
    // (the second stop as the login again is answered: the run's own thread, in the middle of that login)
    ftp.OnLine = [&](bool Sent, const QString& Line) {
        if (log) log(Sent, Line);
        if (stopped && !again && !Sent && Line.startsWith("230")) {
            again = true;
            Host.Thread->Stop();
        }
    };
    OnProgress = [&](int What, const QString&) {
        if (What != spChecking || stopped) return;
        stopped = true;
        Host.Thread->Stop();
    };
    TSyncOutcome r = Sync(0);
    OnProgress = {};
    ftp.OnLine = log;
    EXPECT_TRUE(again);
    EXPECT_TRUE(r.Aborted);
    EXPECT_TRUE(ftp.Connected());
    r = Sync(0);
    EXPECT_FALSE(r.Aborted) << r.Error.toStdString();
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(QDir(Remote).entryList(QDir::Files).size(), 3);
}

TEST_P(SyncRun, AbortDuringTheScanAndTheRun) {
    for (int i = 0; i < 150; ++i) Write(Local + QString("/f%1.txt").arg(i, 3, 10, QChar('0')), QByteArray(2000, 'x'), 120);
    Give();
    // During the scan: the run ends without a report and nothing is copied.
    TSynchronizeThread* current = nullptr;
    OnProgress = [&](int What, const QString&) {
        if (What == spChecking && current) current->Stop();
    };
    Host.Thread = nullptr;
    TSyncOutcome r;
    {
        TSyncOrder o;
        o.LocalRoot = Local;
        o.RemoteRoot = Remote;
        o.Profile = "Site";
        o.DataFolder = Dir.path();
        o.Direction = 0;
        Host = TSyncTestHost();
        Host.OnProgress = OnProgress;
        auto t = MakeSynchronizeThread(Host, Conn->FAbortFTP, Conn.get(), o);
        current = t.get();
        Host.Thread = current;
        Host.OnReport = [](TSyncTestHost& H) { H.Thread->Run(); };
        QEventLoop loop;
        t->Start([&](const TSyncOutcome& O) {
            r = O;
            loop.quit();
        });
        loop.exec();
    }
    EXPECT_TRUE(r.Aborted);
    EXPECT_TRUE(QDir(Remote).entryList(QDir::Files).isEmpty());

    // During the run: the item under way is broken off (or was whole already), the rest stays undone.
    current = nullptr;
    OnProgress = [&](int What, const QString&) {
        if (What == spCopying && Host.Thread) Host.Thread->Stop();
    };
    r = Sync(0);
    EXPECT_TRUE(r.Aborted);
    EXPECT_TRUE(r.Reported);
    ASSERT_EQ(r.Results.size(), 150);
    EXPECT_LT(r.Results.count("1"), 150);
    EXPECT_TRUE(QDir(Remote).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(Remote).entryList(QDir::Files).size(), r.Results.count("1"));
    // What the abort left undone is not counted as failed.
    EXPECT_EQ(r.Copied, r.Results.count("1"));
    EXPECT_EQ(r.Failed, 0);

    // The worker destroyed in the middle of the run (the program quitting): it stops and is joined.
    {
        TSyncOrder o;
        o.LocalRoot = Local;
        o.RemoteRoot = Remote;
        o.Profile = "Site";
        o.DataFolder = Dir.path();
        o.Direction = 0;
        Host = TSyncTestHost();
        auto t = MakeSynchronizeThread(Host, Conn->FAbortFTP, Conn.get(), o);
        Host.Thread = t.get();
        Host.OnReport = [](TSyncTestHost& H) { H.Thread->Run(); };
        QEventLoop loop;
        Host.OnProgress = [&](int What, const QString&) {
            if (What == spCopying) loop.quit();
        };
        bool ended = false;
        t->Start([&](const TSyncOutcome&) { ended = true; });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        t.reset();
        EXPECT_FALSE(ended);
    }
}

// An upload over an existing 40 MB server file, cut by killing the server's session process part-way: the item
// fails, the server's file stays the old one; the next run (connected afresh, as the window does before it)
// replaces the file and leaves no temporary file.
TEST_P(SyncRun, ACutUploadLeavesTheServersFileWhole) {
    QvRemoteServers& s = QvRemoteServers::Get();
    constexpr qsizetype kSize = 40 * 1024 * 1024;
    QByteArray oldBytes(kSize, Qt::Uninitialized), newBytes(kSize, Qt::Uninitialized);
    // Through the buffers themselves: QByteArray's operator[] checks for a shared copy at each of the 80 million
    // bytes, seconds of a sanitizer tree's run.
    char* const o = oldBytes.data();
    char* const n = newBytes.data();
    for (qsizetype i = 0; i < kSize; ++i) {
        o[i] = char((i * 131) & 0xFF);
        n[i] = char((i * 137 + 7) & 0xFF);
    }
    Write(Remote + "/big.bin", oldBytes, 3600);
    Give();
    Write(Local + "/big.bin", newBytes);
    const QString temporary = Remote + "/.big.bin.qvpart";
    auto sessions = [&](int Signal) { return Sftp ? s.KillSshSessions(Signal) : s.KillFtpSessions(QvFtpServerMode::Plain, Signal); };
    std::atomic<qint64> partWay{-1};
    std::thread watch([&] {
        partWay = s.HoldSessionsPartWay(Sftp, QvFtpServerMode::Plain, temporary, kSize);
        sessions(SIGKILL);
    });
    TSyncOutcome r = Sync(0);
    watch.join();
    ASSERT_GT(partWay.load(), 0);
    ASSERT_LT(partWay.load(), kSize);
    EXPECT_EQ(Planned(), QStringList{"copy L big.bin"});
    EXPECT_EQ(r.Results, QStringList{"0"});
    EXPECT_TRUE(Read(Remote + "/big.bin") == oldBytes) << "the server's file changed";

    ASSERT_TRUE(Conn->CheckFTPConnection()) << RemoteHost.Messages.join('\n').toStdString();
    r = Sync(0);
    EXPECT_EQ(r.Results, QStringList{"1"}) << r.Error.toStdString();
    EXPECT_TRUE(Read(Remote + "/big.bin") == newBytes);
    EXPECT_FALSE(QFileInfo::exists(temporary));
}

// A cut (the server's session processes killed) while the first of three new files uploads over the window's
// connection: the run makes a connection of its own for the rest (the password the window logged in with, not
// asked again), uploads the two small files, removes the part file the cut left, and records only what arrived:
// the next scan plans the cut file again, the one after that finds nothing to do.
TEST_P(SyncRun, ACutUploadIsPlannedAgainAndTheRestGoesOnReconnected) {
    QvRemoteServers& s = QvRemoteServers::Get();
    TEntry e;
    e.Name = "Site";
    e.Address = "localhost";
    e.UserName = s.UserName();
    e.Server = Sftp ? 3 : 0;
    e.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    e.Passive = true;
    SaveProfiles(ProfilesFilePath(Dir.path()), {e});
    constexpr qsizetype kSize = 40 * 1024 * 1024;
    QByteArray big(kSize, Qt::Uninitialized);
    char* const b = big.data();
    for (qsizetype i = 0; i < kSize; ++i) b[i] = char((i * 131) & 0xFF);
    Write(Local + "/a_big.bin", big);
    Write(Local + "/b.txt", "bee\n");
    Write(Local + "/c.txt", "sea\n");
    Give();
    const QString temporary = Remote + "/.a_big.bin.qvpart";
    qint64 partWay = -1;
    TSyncOutcome r = SyncCutAt(temporary, kSize, partWay);
    ASSERT_GT(partWay, 0);
    ASSERT_LT(partWay, kSize);
    EXPECT_EQ(Planned(), (QStringList{"copy L a_big.bin", "copy L b.txt", "copy L c.txt"}));
    EXPECT_EQ(r.Results, (QStringList{"0", "1", "1"})) << r.Reasons.join(" | ").toStdString();
    EXPECT_EQ(Read(Remote + "/b.txt"), "bee\n");
    EXPECT_EQ(Read(Remote + "/c.txt"), "sea\n");
    EXPECT_FALSE(QFileInfo::exists(Remote + "/a_big.bin"));
    EXPECT_FALSE(QFileInfo::exists(temporary)) << "the part file stayed on the server";
    // The window's shared client keeps no progress hook of the ended run (its next transfer called it).
    EXPECT_FALSE(Sftp ? bool(Conn->Sftp().OnProgress) : bool(Conn->Ftp().OnProgress));

    // The next scans: the cut file again, then nothing.
    ASSERT_TRUE(Conn->CheckFTPConnection()) << RemoteHost.Messages.join('\n').toStdString();
    r = Sync(0);
    EXPECT_EQ(Planned(), QStringList{"copy L a_big.bin"});
    EXPECT_EQ(r.Results, QStringList{"1"}) << r.Reasons.join(" | ").toStdString();
    EXPECT_TRUE(Read(Remote + "/a_big.bin") == big);
    r = Sync(0);
    EXPECT_TRUE(Planned().isEmpty()) << Planned().join(" | ").toStdString();
}

// Abort while a file is in hand, over the slowed FTP server (64 KB/s: the file would take some 24 s) and with a
// large file over SFTP: the transfer ends within a second of the press, its part file is removed, the server's
// file is the one it was (its digest), and the run lists the file as not synced.
TEST_P(SyncRun, AbortStopsTheFileInHandAndLeavesTheServersFile) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!Sftp) {
        Conn->FTPDisconnect();
        ConnectTo(s.FtpPort(QvFtpServerMode::Slow));
        if (HasFatalFailure()) return;
    }
    const qsizetype size = Sftp ? 200 * 1024 * 1024 : 1536 * 1024;
    QByteArray oldBytes(size / 2, Qt::Uninitialized), newBytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < oldBytes.size(); ++i) oldBytes.data()[i] = char((i * 131) & 0xFF);
    for (qsizetype i = 0; i < newBytes.size(); ++i) newBytes.data()[i] = char((i * 137 + 7) & 0xFF);
    const QByteArray oldDigest = QCryptographicHash::hash(oldBytes, QCryptographicHash::Md5);
    Write(Remote + "/big.bin", oldBytes, 3600);
    Give();
    Write(Local + "/big.bin", newBytes);
    QElapsedTimer pressed;
    OnBytes = [&](qint64 Done, qint64) {
        if (Done > 0 && !pressed.isValid() && Host.Thread) {
            pressed.start();
            Host.Thread->Stop();  // (on the window thread, as the button's press)
        }
    };
    const TSyncOutcome r = Sync(0);
    const qint64 took = pressed.isValid() ? pressed.elapsed() : -1;
    OnBytes = nullptr;
    ASSERT_GE(took, 0) << "no bytes were told before the run ended";
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(r.Results, QStringList{"0"});
    EXPECT_EQ(r.Failed, 0) << "the stopped file was counted as failed";
    EXPECT_EQ(QCryptographicHash::hash(Read(Remote + "/big.bin"), QCryptographicHash::Md5), oldDigest) << "the server's file changed";
    EXPECT_TRUE(QDir(Remote).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden).isEmpty());
    // Recorded as not synced: the next scan plans it again (and the window's connection serves it).
    Sync(0, [](TSyncTestHost& H) { H.Thread->Stop(); });
    EXPECT_EQ(Planned(), QStringList{"copy L big.bin"});
}

INSTANTIATE_TEST_SUITE_P(FtpAndSftp, SyncRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sftp" : "Ftp"; });

}  // namespace sync_test

