// The site worker's transfer jobs against the real test servers: the comparison and the overwrite question,
// trees with awkward names both ways, the *To, copy, duplicate, open and save jobs, and the faults the jobs
// must report without losing files.
#include "SiteTestHost.h"

#include <QDateTime>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <ctime>
#include <thread>

namespace {

TEST(SiteTransferRules, CompareTable) {
    const double s = 1.0 / 86400;
    const double t = 46000.5;  // some day
    struct TCase {
        const char* What;
        bool Exists;
        double L, R;
        bool Saved;
        double SL, SR;
        int Want;
    };
    const TCase cases[] = {
        {"no local file", false, 0, t, false, 0, 0, -1},
        {"no server time", true, t, 0, false, 0, 0, 1},
        {"6 s apart, no record", true, t + 6 * s, t, false, 0, 0, 0},
        {"local 10 s newer, no record", true, t + 10 * s, t, false, 0, 0, 1},
        {"server 10 s newer, no record", true, t, t + 10 * s, false, 0, 0, -1},
        {"local changed since the record", true, t + 60 * s, t, true, t, t, 1},
        {"server changed since the record", true, t, t + 60 * s, true, t, t, -1},
        {"both changed, server newer", true, t + 60 * s, t + 120 * s, true, t, t, -1},
        {"both changed, local newer", true, t + 120 * s, t + 60 * s, true, t, t, 1},
        {"nothing changed since the record", true, t + 100 * s, t, true, t + 100 * s, t, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(SiteCompareTimes(c.Exists, c.L, c.R, c.Saved, c.SL, c.SR), c.Want) << c.What;
}

TEST(SiteTransferRules, CopyNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "index - copy.html"}, {"img", "img - copy"}, {"a.txt.txt", "a.txt - copy.txt"},
        {"a.bak.b.bak", "a.bak.b - copy.bak"}, {"index.html.bak", "index.html - copy.bak"},
        {".htaccess", ".htaccess - copy"},
    };
    for (const auto& [n, k] : cases) EXPECT_EQ(SiteCopyName(QString::fromUtf8(n)), QString::fromUtf8(k)) << n;
}

void SetTime(const QString& Path, const QDateTime& Time) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(Time, QFileDevice::FileModificationTime));
}

class SiteTransfer : public SiteWorker {
protected:
    void SetUp() override {
        SiteWorker::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Local = Data.path() + QStringLiteral("/site");
        QDir().mkpath(Local);
        Remote = Root + QStringLiteral("/up");
    }
    // A tree with blanks, non-ASCII names and binary content.
    void MakeTree(const QString& Base) {
        QDir().mkpath(Base + QString::fromUtf8("/sub dir/ünï"));
        PutTestFile(Base + QStringLiteral("/a b.txt"), "blank name\r\n");
        PutTestFile(Base + QString::fromUtf8("/sub dir/ünï/ßé.bin"), Binary());
        PutTestFile(Base + QStringLiteral("/sub dir/.hidden"), "h");
    }
    static QByteArray Binary() {
        QByteArray b;
        for (int i = 0; i < 70000; ++i) b += char((i * 131) & 0xFF);
        return b;
    }
    static QStringList Tree(const QString& Base) {
        QStringList out;
        QDirIterator it(Base, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QFileInfo fi(p);
            out << p.mid(Base.size()) + (fi.isDir() ? QStringLiteral("/") : u'=' + QString::fromLatin1(ReadTestFile(p).toHex().left(16)));
        }
        out.sort();
        return out;
    }
    TResult Job(TTransferType Kind, const TSiteJobList& List, const QString& RemoteDir = QString(),
                const QString& LocalDir = QString()) {
        return RunJob(Host, Data.path(), &Set, QStringLiteral("Site"), Kind, List, RemoteDir.isEmpty() ? Root : RemoteDir, LocalDir);
    }
    QString Local, Remote;
};

TEST_P(SiteTransfer, TreesGoUpAndComeBackByteExact) {
    MakeTree(Local);
    TResult r = Job(siteUpload, {{Local + u' ', Remote}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Tree(Remote), Tree(Local));
    EXPECT_TRUE(Host.OverwriteTexts.isEmpty());  // nothing on the server: no question
    EXPECT_FALSE(Host.Records->isEmpty());
    // Nothing changed: nothing goes and nothing is asked.
    QFile::remove(Remote + QStringLiteral("/a b.txt"));
    r = Job(siteUpload, {{Local + u' ', Remote}});
    EXPECT_TRUE(QFileInfo(Remote + QStringLiteral("/a b.txt")).isFile());
    EXPECT_TRUE(Host.OverwriteTexts.isEmpty());
    const QString back = Data.path() + QStringLiteral("/back");
    r = Job(siteDownload, {{back + u' ', Remote}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_EQ(Tree(back), Tree(Local));
    EXPECT_TRUE(Host.OnUiThread);
}

TEST_P(SiteTransfer, NewerFilesAreAskedAboutAndTheAnswersLastForTheJob) {
    QDir().mkpath(Remote);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
        PutTestFile(Local + u'/' + QLatin1String(n), "local");
        SetTime(Local + u'/' + QLatin1String(n), old);
        PutTestFile(Remote + u'/' + QLatin1String(n), "server");
    }
    QvRemoteServers::Get().GiveToUser(Root);
    auto entries = [&] {
        TSiteJobList l;
        for (const char* n : {"1.txt", "2.txt", "3.txt"}) l.append({Local + u'/' + QLatin1String(n), Remote + u'/' + QLatin1String(n), 0});
        return l;
    };
    // No, then a closed box (No), then Yes.
    Host.Overwrite = {7, 2, 6};
    TResult r = Job(siteUpload, entries());
    ASSERT_EQ(Host.OverwriteTexts.size(), 3);
    EXPECT_TRUE(Host.OverwriteTexts[0].startsWith(QStringLiteral("Overwrite|The file on the server is newer")));
    // Each question names its file.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Host.OverwriteTexts[i].endsWith(QStringLiteral("/%1.txt").arg(i + 1))) << Host.OverwriteTexts[i].toStdString();
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/1.txt")), "server");
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/2.txt")), "server");
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/3.txt")), "local");
    // Yes to all: asked once in the job; the next job asks again (No to all).
    for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
        SetTime(Local + u'/' + QLatin1String(n), old);
        PutTestFile(Remote + u'/' + QLatin1String(n), "server");
    }
    Host.OverwriteTexts.clear();
    Host.Records->clear();  // compared by their times alone
    Host.Overwrite = {14};
    r = Job(siteAutoUpload, entries());
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);
    EXPECT_TRUE(Host.OverwriteTexts.value(0).startsWith(QStringLiteral("Overwrite|The file to be overwritten is newer")));
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/2.txt")), "local");
    for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
        SetTime(Local + u'/' + QLatin1String(n), old);
        PutTestFile(Remote + u'/' + QLatin1String(n), "server");
    }
    Host.OverwriteTexts.clear();
    Host.Records->clear();
    Host.Overwrite = {13};
    r = Job(siteCreateRemoteFile, entries());
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/3.txt")), "server");
    // After a recorded transfer a change on the local side only: uploaded silently; in a download job asked.
    Host.OverwriteTexts.clear();
    SetTime(Remote + QStringLiteral("/1.txt"), QDateTime::currentDateTime().addSecs(120));  // changed on the server
    r = Job(siteDownload, {{Local + QStringLiteral("/1.txt"), Remote + QStringLiteral("/1.txt")}});
    EXPECT_TRUE(Host.OverwriteTexts.isEmpty());
    EXPECT_EQ(ReadTestFile(Local + QStringLiteral("/1.txt")), "server");
    PutTestFile(Local + QStringLiteral("/1.txt"), "edited");
    SetTime(Local + QStringLiteral("/1.txt"), QDateTime::currentDateTime().addSecs(60));  // changed here only
    r = Job(siteDownload, {{Local + QStringLiteral("/1.txt"), Remote + QStringLiteral("/1.txt")}});
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);  // answered No (nothing scripted)
    EXPECT_EQ(ReadTestFile(Local + QStringLiteral("/1.txt")), "edited");
    r = Job(siteUpload, {{Local + QStringLiteral("/1.txt"), Remote + QStringLiteral("/1.txt")}});
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/1.txt")), "edited");
}

TEST_P(SiteTransfer, EqualInstantsAreEqualInEveryTimeZone) {
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QDir().mkpath(Remote);
    PutTestFile(Remote + QStringLiteral("/same.txt"), "server");
    QvRemoteServers::Get().GiveToUser(Root);
    PutTestFile(Local + QStringLiteral("/same.txt"), "local");
    SetTime(Local + QStringLiteral("/same.txt"), QFileInfo(Remote + QStringLiteral("/same.txt")).lastModified());
    Job(siteUpload, {{Local + QStringLiteral("/same.txt"), Remote + QStringLiteral("/same.txt")}});
    Job(siteDownload, {{Local + QStringLiteral("/same.txt"), Remote + QStringLiteral("/same.txt")}});
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/same.txt")), "server");
    EXPECT_EQ(ReadTestFile(Local + QStringLiteral("/same.txt")), "local");
    EXPECT_TRUE(Host.OverwriteTexts.isEmpty());
    if (tz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tz);
    tzset();
}

TEST_P(SiteTransfer, ToJobsCopyDuplicateOpenAndSave) {
    const QString www = Root + QStringLiteral("/www");
    // Duplicates beside the originals.
    PutTestFile(www + QStringLiteral("/index.html"), "<p>");
    PutTestFile(www + QStringLiteral("/a.txt.txt"), "aa");
    QvRemoteServers::Get().GiveToUser(Root);
    TResult r = Job(siteDuplicateRemote, {{Local + QStringLiteral("/index.html"), www + QStringLiteral("/index.html")},
                                          {Local + QStringLiteral("/img "), www + QStringLiteral("/img")},
                                          {Local + QStringLiteral("/a.txt.txt"), www + QStringLiteral("/a.txt.txt")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_EQ(ReadTestFile(www + QStringLiteral("/index - copy.html")), "<p>");
    EXPECT_EQ(ReadTestFile(www + QStringLiteral("/img - copy/p.png")), "png");
    EXPECT_EQ(ReadTestFile(www + QStringLiteral("/a.txt - copy.txt")), "aa");
    EXPECT_TRUE(QFileInfo(www + QStringLiteral("/img/p.png")).isFile());
    // A folder copied into another folder on the server.
    QDir().mkpath(Root + QStringLiteral("/other"));
    QvRemoteServers::Get().GiveToUser(Root);
    r = Job(siteCopyRemoteTo, {{Local + QStringLiteral("/img "), www + QStringLiteral("/img")}}, Root + QStringLiteral("/other"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_EQ(ReadTestFile(Root + QStringLiteral("/other/img/p.png")), "png");
    // Top-level files of the *To jobs go without a question; the files inside their folders are decided.
    PutTestFile(Local + QStringLiteral("/t.txt"), "local t");
    SetTime(Local + QStringLiteral("/t.txt"), QDateTime::currentDateTime().addSecs(-7200));
    QDir().mkpath(Local + QStringLiteral("/img"));
    PutTestFile(Local + QStringLiteral("/img/p.png"), "local png");
    SetTime(Local + QStringLiteral("/img/p.png"), QDateTime::currentDateTime().addSecs(-7200));
    PutTestFile(Root + QStringLiteral("/other/t.txt"), "server t");
    QvRemoteServers::Get().GiveToUser(Root);
    r = Job(siteUploadTo, {{Local + QStringLiteral("/t.txt"), QString()}, {Local + QStringLiteral("/img "), QString()}},
            Root + QStringLiteral("/other"));
    EXPECT_EQ(ReadTestFile(Root + QStringLiteral("/other/t.txt")), "local t");
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);  // only the newer p.png inside img, answered No
    EXPECT_EQ(ReadTestFile(Root + QStringLiteral("/other/img/p.png")), "png");
    const QString into = Data.path() + QStringLiteral("/into");
    QDir().mkpath(into);
    r = Job(siteDownloadTo, {{Local + QStringLiteral("/t.txt"), Root + QStringLiteral("/other/t.txt")}}, QString(), into);
    EXPECT_EQ(ReadTestFile(into + QStringLiteral("/t.txt")), "local t");
    // Open and save go on after a failure and report it.
    r = Job(siteOpenRemoteFiles, {{www + QStringLiteral("/missing.txt"), Data.path() + QStringLiteral("/t1")},
                                  {www + QStringLiteral("/index.html"), Data.path() + QStringLiteral("/t2")}});
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_EQ(ReadTestFile(Data.path() + QStringLiteral("/t2")), "<p>");
    PutTestFile(Data.path() + QStringLiteral("/t2"), "<p>edited");
    r = Job(siteSaveRemoteFiles, {{Data.path() + QStringLiteral("/gone"), www + QStringLiteral("/x.html")},
                                  {Data.path() + QStringLiteral("/t2"), www + QStringLiteral("/index.html")}});
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_EQ(ReadTestFile(www + QStringLiteral("/index.html")), "<p>edited");
}

TEST_P(SiteTransfer, FaultsKeepWhatDidNotGoAndNameIt) {
    const QString www = Root + QStringLiteral("/www");
    // A file the server cannot read: the download-move keeps the folder on the server.
    PutTestFile(www + QStringLiteral("/img/secret.png"), "s");
    QvRemoteServers::Get().GiveToUser(Root);
    QFile::setPermissions(www + QStringLiteral("/img/secret.png"), QFileDevice::Permissions());
    const QString into = Data.path() + QStringLiteral("/into");
    QDir().mkpath(into);
    TResult r = Job(siteDownloadMoveTo, {{Local + QStringLiteral("/img "), www + QStringLiteral("/img")},
                                         {Local + QStringLiteral("/a.txt"), www + QStringLiteral("/a.txt")}},
                    QString(), into);
    EXPECT_TRUE(r.Error.contains(www + QStringLiteral("/img"))) << qPrintable(r.Error);
    EXPECT_TRUE(QFileInfo(www + QStringLiteral("/img/p.png")).isFile());
    EXPECT_EQ(ReadTestFile(into + QStringLiteral("/img/p.png")), "png");
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/a.txt")));  // arrived whole: gone from the server
    EXPECT_EQ(ReadTestFile(into + QStringLiteral("/a.txt")), "a");
    // A server folder that cannot be written: the upload-move keeps that local folder, trashes the rest.
    qputenv("XDG_DATA_HOME", (Data.path() + QStringLiteral("/xdg")).toUtf8());
    QDir().mkpath(Local + QStringLiteral("/ro"));
    PutTestFile(Local + QStringLiteral("/ro/r.txt"), "r");
    PutTestFile(Local + QStringLiteral("/ok.txt"), "ok");
    QDir().mkpath(www + QStringLiteral("/ro"));
    QvRemoteServers::Get().GiveToUser(Root);
    QFile::setPermissions(www + QStringLiteral("/ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    r = Job(siteUploadMoveTo, {{Local + QStringLiteral("/ro "), QString()}, {Local + QStringLiteral("/ok.txt"), QString()}}, www);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("r.txt"))) << qPrintable(r.Error);
    EXPECT_TRUE(QFileInfo(Local + QStringLiteral("/ro/r.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Local + QStringLiteral("/ok.txt")));
    EXPECT_EQ(ReadTestFile(www + QStringLiteral("/ok.txt")), "ok");
    // A server folder that cannot be entered: none of its files is put anywhere else.
    QFile::setPermissions(www + QStringLiteral("/ro"), QFileDevice::Permissions());
    r = Job(siteUpload, {{Local + QStringLiteral("/ro "), www + QStringLiteral("/ro")}});
    EXPECT_TRUE(r.Error.contains(www + QStringLiteral("/ro"))) << qPrintable(r.Error);
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/r.txt")));
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/r.txt")));
    QFile::setPermissions(www + QStringLiteral("/ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_P(SiteTransfer, StopBetweenEntriesAndACutConnection) {
    QDir().mkpath(Remote);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    TSiteJobList list;
    for (const char* n : {"1.txt", "2.txt", "3.txt"}) {
        PutTestFile(Local + u'/' + QLatin1String(n), "local");
        SetTime(Local + u'/' + QLatin1String(n), old);
        PutTestFile(Remote + u'/' + QLatin1String(n), "server");
        list.append({Local + u'/' + QLatin1String(n), Remote + u'/' + QLatin1String(n), 0});
    }
    QvRemoteServers::Get().GiveToUser(Root);
    // Stop asked for while the first question is open: the stop wins over the answer, and the job ends before
    // the next entry.
    Host.Overwrite = {14};
    Host.OnAsk = [this] { Host.Current->Terminate(); };
    Job(siteUpload, list);
    EXPECT_EQ(Host.OverwriteTexts.size(), 1);
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/1.txt")), "server");
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/2.txt")), "server");
    list.removeFirst();
    list.prepend({Local + QStringLiteral("/1.txt"), Remote + QStringLiteral("/1.txt"), 0});
    // The server goes away while a question is open: the job ends with one message naming what did not go.
    QvRemoteServers& s = QvRemoteServers::Get();
    Host.Overwrite = {14};
    Host.OnAsk = [&] {
        if (Sftp()) s.KillSsh();
        else s.KillFtp(QvFtpServerMode(GetParam()));
    };
    const TResult r = Job(siteUpload, list.mid(1));
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_TRUE(r.Error.contains(QStringLiteral("2.txt")) || r.Error.contains(QStringLiteral("#1"))) << qPrintable(r.Error);
    EXPECT_EQ(ReadTestFile(Remote + QStringLiteral("/2.txt")), "server");
    Host.OnAsk = nullptr;
    Set.Disconnect();
    // Restarted, a new job connects again.
    const int port = Sftp() ? s.SshPort() : s.FtpPort(QvFtpServerMode(GetParam()));
    ASSERT_NE(port, 0);
    Profile(QStringLiteral("Again"), s.Password(), port);
    const TResult again = RunJob(Host, Data.path(), &Set, QStringLiteral("Again"), siteListFolder, {}, Remote);
    EXPECT_TRUE(again.Error.isEmpty()) << qPrintable(again.Error + again.Detail);
    EXPECT_EQ(again.List.size(), 3);
}

// An upload over an existing 40 MB file, cut by killing the server's session process part-way: the server's file
// stays the old one, the job names the file; the next job on the same connection set (the site not cleared)
// connects afresh, replaces the file and leaves no temporary file.
TEST_P(SiteTransfer, ACutUploadLeavesTheServersFileWholeAndTheNextJobConnectsAfresh) {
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
    QDir().mkpath(Remote);
    PutTestFile(Remote + QStringLiteral("/big.bin"), oldBytes);
    s.GiveToUser(Root);
    PutTestFile(Local + QStringLiteral("/big.bin"), newBytes);
    SetTime(Local + QStringLiteral("/big.bin"), QDateTime::currentDateTime().addSecs(3600));  // newer: no question
    const TSiteJobList list{{Local + QStringLiteral("/big.bin"), Remote + QStringLiteral("/big.bin"), 0}};
    const QString temporary = Remote + QStringLiteral("/.big.bin.qvpart");
    auto sessions = [&](int Signal) { return Sftp() ? s.KillSshSessions(Signal) : s.KillFtpSessions(QvFtpServerMode(GetParam()), Signal); };
    std::atomic<qint64> partWay{-1};
    TResult r;
    // Over loopback 40 MB can go whole before the watcher stops the server's session on a loaded machine: the
    // cut is then made again on the old file, as often as three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            PutTestFile(Remote + QStringLiteral("/big.bin"), oldBytes);
            s.GiveToUser(Root);
        }
        ASSERT_TRUE(Job(siteListFolder, {}, Remote).Error.isEmpty());  // the connection the cut then drops
        std::thread watch([&] {
            partWay = s.HoldSessionsPartWay(Sftp(), QvFtpServerMode(std::max(0, GetParam())), temporary, kSize);
            sessions(SIGKILL);
        });
        r = Job(siteUpload, list);
        watch.join();
        if (partWay.load() > 0 && partWay.load() < kSize) break;
    }
    ASSERT_GT(partWay.load(), 0);
    ASSERT_LT(partWay.load(), kSize);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("big.bin"))) << qPrintable(r.Error + r.Detail);
    EXPECT_TRUE(ReadTestFile(Remote + QStringLiteral("/big.bin")) == oldBytes) << "the server's file changed";

    const TResult again = Job(siteUpload, list);
    EXPECT_TRUE(again.Error.isEmpty()) << qPrintable(again.Error + again.Detail);
    EXPECT_TRUE(ReadTestFile(Remote + QStringLiteral("/big.bin")) == newBytes);
    EXPECT_FALSE(QFileInfo::exists(temporary));
}

INSTANTIATE_TEST_SUITE_P(Servers, SiteTransfer,
                         testing::Values(-1, int(QvFtpServerMode::Plain), int(QvFtpServerMode::ExplicitTls)),
                         [](const testing::TestParamInfo<int>& I) {
                             return std::string(I.param < 0 ? "Sftp" : I.param == 0 ? "Ftp" : "Ftps");
                         });

}  // namespace
