// The real program under Xvfb, as a new user meets the site panel: a Sites.ini naming a temporary local folder, a
// remote server on sshd (SFTP) and a test server on vsftpd; View > Panels > Sites panel, the site picked from the
// site menu, the remote and the test button list their servers, Clear empties the panel, and closing Quillon with
// a connection open ends cleanly. Screenshots go to QV_SCREENSHOTS when it names a folder.
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace SitesPanel_test {

// The last listing of a tree that the trace holds after a job or a caption change.
QString SitesTreeItems(const QString& Trace, const QString& Tree) {
    const QStringList lines = QString::fromUtf8(ReadAll(Trace)).split(QStringLiteral("\r\n"));
    const QString head = QStringLiteral("Sites tree ") + Tree + QStringLiteral(" | Items=");
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const qsizetype at = lines[i].indexOf(head);
        if (at >= 0) return lines[i].mid(at + head.size());
    }
    return {};
}

void SitesClick(const QString& Display, qulonglong Window, const QRect& R) { ClickInWindow(Display, Window, R.center()); }

void SitesShot(const QString& Display, const QString& Name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name + ".png");
}

}  // namespace SitesPanel_test

using namespace SitesPanel_test;

TEST(SitesPanelXvfb, PickListClearAndQuitWithAConnectionOpen) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& servers = QvRemoteServers::Get();
    QString skip = servers.SshSkipReason();
    if (skip.isEmpty()) skip = servers.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const int ssh = servers.SshPort(), ftp = servers.FtpPort(QvFtpServerMode::Plain);
    ASSERT_NE(ssh, 0) << qPrintable(servers.LastError());
    ASSERT_NE(ftp, 0) << qPrintable(servers.LastError());
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    // The servers' tree and the local folder.
    const QString root = servers.Home() + QStringLiteral("/sitespanel");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/www/img"));
    PutTestFile(root + QStringLiteral("/www/index.html"), "<p>");
    PutTestFile(root + QStringLiteral("/notes.txt"), "n");
    servers.GiveToUser(root);
    const QString local = copy.Root() + QStringLiteral("/site");
    QDir().mkpath(local + QStringLiteral("/css"));
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    // Two profiles and the site naming them.
    QList<TEntry> profiles;
    auto add = [&](const QString& Name, int Port, int Server) {
        TEntry e;
        e.Name = Name;
        e.Address = QStringLiteral("localhost");
        e.UserName = servers.UserName();
        e.Password = servers.Password();
        e.Port = Port;
        e.Server = Server;
        e.Passive = true;
        profiles.append(e);
    };
    add(QStringLiteral("Live"), ssh, 3);
    add(QStringLiteral("Staging"), ftp, 0);
    SaveProfiles(ProfilesFilePath(copy.DataFolder), profiles);
    {
        TSiteSettings site;
        site.Name = QStringLiteral("Shop");
        site.LocalPath = local;
        site.Profile = QStringLiteral("Live");
        site.RemoteRootPath = root;
        site.TestProfile = QStringLiteral("Staging");
        site.TestRemoteRootPath = root;
        auto ini = OpenSitesIni(copy.DataFolder);
        ASSERT_EQ(WriteSite(*ini, site), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    const QString trace = copy.TraceFile();
    TChild process;
    copy.Start(process, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    // View > Panels > Sites panel, through the menu search.
    const QRect sites = ShowSitesPanel(x.Display, window, trace, [&] { SitesShot(x.Display, QStringLiteral("sites-0-search")); });
    QThread::msleep(300);
    SitesShot(x.Display, QStringLiteral("sites-1-panel"));
    ASSERT_FALSE(sites.isEmpty()) << ReadAll(trace).right(3000).constData();
    // The site menu's entries by name, its site by the site's name.
    auto pickFromMenu = [&](const QString& Entry) { ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, Entry)); };
    pickFromMenu(QStringLiteral("Text=Shop"));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Shop"); }, 10000));
    EXPECT_EQ(SitesTreeItems(trace, QStringLiteral("LocalTreeView")),
              QStringLiteral("Shop (%1)|>css|>index.html").arg(local));
    QThread::msleep(300);
    SitesShot(x.Display, QStringLiteral("sites-2-local"));
    // The remote button lists the server's root, the test button the test server's. The first contact asks
    // about sshd's key: the user picks "Accept and store the key" and OK.
    SitesClick(x.Display, window, SitesWidgetRect(trace, QStringLiteral("stRemote")));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, QStringLiteral("Untrusted key")) != 0; }, 20000));
    SitesShot(x.Display, QStringLiteral("sites-3-hostkey"));
    ASSERT_TRUE(AnswerHostKey(x.Display, trace));
    EXPECT_TRUE(WaitFor([&] { return SitesTreeItems(trace, QStringLiteral("RemoteTreeView")).contains(QStringLiteral("|>notes.txt")); }, 20000))
        << SitesTreeItems(trace, QStringLiteral("RemoteTreeView")).toStdString();
    EXPECT_TRUE(SitesTreeItems(trace, QStringLiteral("RemoteTreeView")).contains(QStringLiteral("|>www|")));
    QThread::msleep(300);
    SitesShot(x.Display, QStringLiteral("sites-3-remote"));
    SitesClick(x.Display, window, SitesWidgetRect(trace, QStringLiteral("stTest")));
    EXPECT_TRUE(WaitFor([&] { return SitesTreeItems(trace, QStringLiteral("TestTreeView")).contains(QStringLiteral("|>notes.txt")); }, 20000))
        << SitesTreeItems(trace, QStringLiteral("TestTreeView")).toStdString();
    QThread::msleep(300);
    SitesShot(x.Display, QStringLiteral("sites-4-test"));
    EXPECT_TRUE(TracedMessages(trace).isEmpty()) << TracedMessages(trace).join(u'\n').toStdString();
    // Clear.
    const int plain = int(ReadAll(trace).count("Sites caption: Sites\r\n"));
    pickFromMenu(QStringLiteral("msClear"));
    EXPECT_TRUE(WaitFor([&] { return int(ReadAll(trace).count("Sites caption: Sites\r\n")) > plain; }, 10000));
    EXPECT_EQ(SitesTreeItems(trace, QStringLiteral("LocalTreeView")), QString());
    SitesShot(x.Display, QStringLiteral("sites-5-cleared"));
    // Open again, connect to the remote server and quit with the connection open.
    const int before = int(ReadAll(trace).count("Sites caption: Sites - Shop"));
    pickFromMenu(QStringLiteral("Text=Shop"));
    ASSERT_TRUE(WaitFor([&] { return int(ReadAll(trace).count("Sites caption: Sites - Shop")) > before; }, 10000));
    const int listed = int(ReadAll(trace).count("Sites tree RemoteTreeView"));
    SitesClick(x.Display, window, SitesWidgetRect(trace, QStringLiteral("stRemote")));
    EXPECT_TRUE(WaitFor([&] { return int(ReadAll(trace).count("Sites tree RemoteTreeView")) > listed; }, 20000));
    QuitByKeys(x.Display, window, process, 10000);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    QDir(root).removeRecursively();
}
