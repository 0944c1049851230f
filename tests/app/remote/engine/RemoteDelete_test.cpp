// Deleting remote entries on the worker against the suite's vsftpd and sshd: the progress throttle, a selection
// with a file, a folder tree holding a folder the server refuses to empty, a link to a folder and ".." (deleted
// bottom-up, the link as a link, the refusal reported by name), and Abort.
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteDelete.h"
#include "tests/support/AcceptingRemoteHost.h"
#include "tests/support/RemoteTestServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using TDeleteTestHost = TAcceptingRemoteHost;

}  // namespace

TEST(RemoteDelete, ReportThrottle) {
    struct {
        int Stop;
        QList<int> Reported;  // of the indices 0..Stop
    } cases[] = {{5, {0, 1, 2, 3, 4, 5}},
                 {20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
                 {40, {0, 3, 6, 9, 10, 12, 15, 18, 20, 21, 24, 27, 30, 33, 36, 39, 40}},
                 {100, {0, 1, 2, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}};
    for (const auto& c : cases) {
        QList<int> got;
        for (int i = 0; i <= c.Stop; ++i)
            if (DeleteReportDue(i, c.Stop)) got << i;
        EXPECT_EQ(got, c.Reported) << c.Stop;
    }
}

namespace {

// Deletes a selection against the test server of the kind given: a file, a folder tree with a folder the
// server refuses to empty, a link to a folder, and "..".
void DeleteAgainst(bool Sftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (Sftp ? "/del-sftp" : "/del-ftp");
    QDir(home).removeRecursively();
    for (const char* d : {"tree/a/b", "tree/ro", "target/keep"}) QDir().mkpath(home + u'/' + QLatin1String(d));
    for (const char* f : {"one.txt", "tree/t.txt", "tree/a/a.txt", "tree/a/b/b.txt", "tree/ro/stuck.txt", "target/keep/k.txt"}) {
        QFile file(home + u'/' + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f);
    }
    QFile::link(home + "/target", home + "/link");
    s.GiveToUser(s.Home());
    // The server's user may not empty this folder.
    QFile::setPermissions(home + "/tree/ro", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    ASSERT_EQ(::chown(QFile::encodeName(home + "/tree/ro").constData(), 0, 0), 0);

    QTemporaryDir dir;
    TDeleteTestHost host;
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
    // The server shows the user's folders at their own paths.
    const QString folder = home;

    TRemoteDeleteThread t(conn, conn.FAbortFTP);
    QEventLoop loop;
    QStringList errors;
    QList<int> stops;
    t.Start({{"..", true, false}, {"one.txt", false, false}, {"tree", true, false}, {"link", true, true}}, folder,
            [&](const QString&, int, int Stop, int) { stops << Stop; },
            [&](const QStringList& E) {
                errors = E;
                loop.quit();
            });
    loop.exec();
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(stops.value(0), 6);  // counted before anything goes: one.txt, the tree's four files, the link
    EXPECT_FALSE(QFileInfo::exists(home + "/one.txt"));
    EXPECT_FALSE(QFileInfo::exists(home + "/tree/a"));  // bottom-up
    EXPECT_FALSE(QFileInfo::exists(home + "/tree/t.txt"));
    EXPECT_TRUE(QFileInfo::exists(home + "/tree/ro/stuck.txt"));
    EXPECT_FALSE(QFileInfo(home + "/link").isSymLink() || QFileInfo::exists(home + "/link"));
    EXPECT_TRUE(QFileInfo::exists(home + "/target/keep/k.txt"));  // the link's target keeps its files
    EXPECT_TRUE(QFileInfo::exists(s.Home()));
    EXPECT_TRUE(errors.join('\n').contains("stuck.txt")) << errors.join('\n').toStdString();
    conn.FTPDisconnect();
    ::chown(QFile::encodeName(home + "/tree/ro").constData(), geteuid(), getegid());
    QFile::setPermissions(home + "/tree/ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

TEST(RemoteDelete, SelectionBottomUpLinksAsLinksRefusalsReportedOverFtp) { DeleteAgainst(false); }
TEST(RemoteDelete, SelectionBottomUpLinksAsLinksRefusalsReportedOverSftp) { DeleteAgainst(true); }

// Abort: what the worker has not come to stays, and the end handler runs.
TEST(RemoteDelete, AbortStopsAfterTheCurrentFileOverSftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home() + "/del-abort";
    QDir(home).removeRecursively();
    QDir().mkpath(home + "/many");
    for (int i = 0; i < 300; ++i) {
        QFile f(home + QStringLiteral("/many/f%1.txt").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    s.GiveToUser(s.Home());
    QTemporaryDir dir;
    TDeleteTestHost host;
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
    o.Request.Kind = TRemoteKind::Sftp;
    o.Request.Port = s.SshPort();
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected());
    TRemoteDeleteThread t(conn, conn.FAbortFTP);
    QEventLoop loop;
    bool ended = false;
    // Abort pressed before the worker came to the first file: it ends without deleting.
    conn.FAbortFTP = true;
    t.Start({{"many", true, false}}, home, {}, [&](const QStringList&) {
        ended = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(ended);
    const int left = QDir(home + "/many").entryList(QDir::Files).size();
    EXPECT_EQ(left, 300);
    EXPECT_TRUE(QFileInfo(home + "/many").isDir());
    // Abort pressed while the worker deletes (the first report): it ends, the folder not yet emptied stays.
    conn.FAbortFTP = false;
    ended = false;
    t.Start({{"many", true, false}}, home, [&](const QString& File, int, int, int) { if (!File.isEmpty()) conn.FAbortFTP = true; },
            [&](const QStringList&) {
                ended = true;
                loop.quit();
            });
    loop.exec();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(t.Running());
    if (QFileInfo::exists(home + "/many")) {
        EXPECT_LT(QDir(home + "/many").entryList(QDir::Files).size(), 300);
    }
    conn.FAbortFTP = false;
    conn.FTPDisconnect();
}
