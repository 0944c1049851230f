// Synchronising a site in the real program under Xvfb, tried as a new user would: a site whose remote server is
// the suite's sshd, the Sites panel, the remote tree listed, Sync with nothing selected: the report lists the
// whole site, Run makes both sides equal; then Sync info of a file in the local tree.
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace e2e;

namespace site_sync_e2e {

QRect LastRect(const QString& Trace, const QString& Head) { return LastTracedRect(Trace, Head + QStringLiteral(" | Rect=")); }

void Shot(const QString& Display, const QString& Name) {
    const QString dir = qEnvironmentVariable("QV_E2E_SHOTS");
    if (dir.isEmpty()) return;
    SaveScreenshot(Display, dir + "/" + Name + ".png");
}

}  // namespace site_sync_e2e

using namespace site_sync_e2e;

TEST(SiteSyncXvfb, WholeSiteBothWaysThenSyncInfo) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& servers = QvRemoteServers::Get();
    if (!servers.SshSkipReason().isEmpty() || servers.SshPort() <= 0) GTEST_SKIP() << qPrintable(servers.SshSkipReason());
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString root = servers.Home() + QStringLiteral("/sitesync");
    QDir(root).removeRecursively();
    PutTestFile(root + QStringLiteral("/www/index.html"), "<p>server</p>");
    PutTestFile(root + QStringLiteral("/notes.txt"), "server notes");
    servers.GiveToUser(root);
    const QString local = copy.Root() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/about.html"), "<p>about</p>");
    PutTestFile(local + QStringLiteral("/css/site.css"), "body{}");
    TEntry e;
    e.Name = QStringLiteral("Live");
    e.Address = QStringLiteral("localhost");
    e.UserName = servers.UserName();
    e.Password = servers.Password();
    e.Port = servers.SshPort();
    e.Server = 3;
    SaveProfiles(ProfilesFilePath(copy.DataFolder), {e});
    {
        TSiteSettings site;
        site.Name = QStringLiteral("Shop");
        site.LocalPath = local;
        site.Profile = QStringLiteral("Live");
        site.RemoteRootPath = root;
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
    // The Sites panel through the menu search, the site from its menu, the remote tree listed.
    const QRect sites = ShowSitesPanel(x.Display, window, trace);
    ASSERT_FALSE(sites.isEmpty());
    ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, "Text=Shop"));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Shop"); }, 10000));
    ClickInWindow(x.Display, window, LastRect(trace, QStringLiteral("Sites widget stRemote")).center());
    ASSERT_TRUE(AnswerHostKey(x.Display, trace));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("|>notes.txt"); }, 20000));

    // Sync with nothing selected: the dialog, Scan, the report of the whole site.
    const QRect sync = LastRect(trace, QStringLiteral("Sites widget stSync"));
    ASSERT_FALSE(sync.isEmpty());
    ClickInWindow(x.Display, window, sync.center());
    qulonglong dlg = 0;
    ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^ ?Synchronize$")) != 0; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return !LastRect(trace, QStringLiteral("Dialog Synchronize | btnScan")).isEmpty(); }, 8000));
    QThread::msleep(300);
    ClickInWindow(x.Display, dlg, LastRect(trace, QStringLiteral("Dialog Synchronize | btnScan")).center());
    ASSERT_TRUE(WaitFor([&] { return !LastRect(trace, QStringLiteral("Dialog Synchronize | ListView1")).isEmpty(); }, 20000))
        << ReadAll(trace).right(2000).constData();
    QThread::msleep(300);
    Shot(x.Display, QStringLiteral("site-sync-report"));
    ClickInWindow(x.Display, dlg, LastRect(trace, QStringLiteral("Dialog Synchronize | btnScan")).center());
    // Run: both sides equal once the worker has ended (the records file alone tells nothing: the tree's listing
    // wrote it already).
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Synchronize run ended"); }, 30000)) << ReadAll(trace).right(2000).constData();
    EXPECT_TRUE(QFileInfo::exists(copy.DataFolder + "/Data/RemoteSync/Live.xml"));
    for (const char* p : {"/www/index.html", "/notes.txt", "/about.html", "/css/site.css"})
        EXPECT_EQ(ReadAll(local + p), ReadAll(root + p)) << p;
    EXPECT_EQ(ReadAll(root + "/about.html"), "<p>about</p>");
    EXPECT_EQ(ReadAll(local + "/notes.txt"), "server notes");
    QThread::msleep(500);
    Shot(x.Display, QStringLiteral("site-sync-done"));
    ASSERT_TRUE(WaitFor([&] {
        const qulonglong w = WindowByName(x.Display, "^ ?Synchronize$");
        if (w == 0) return true;
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(w)});
        Xdotool(x.Display, {"key", "--clearmodifiers", "Escape"});
        QThread::msleep(300);
        return false;
    }, 8000));

    // Sync info of about.html in the local tree (root, css, about.html, ...): the menu, then its message.
    ClickInWindow(x.Display, window, LastRect(trace, QStringLiteral("Sites widget stLocal")).center());
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("|>css|>www|>about.html"); }, 10000)) << ReadAll(trace).right(1500).constData();
    const QRect page = LastRect(trace, QStringLiteral("Sites widget ElPageControl1"));
    // The tree's menu from the Menu key; its Synchronization info entry clicked where the menu traced it (once more
    // after Escape if a loaded machine lost the key). The trees were traced after the sync too, so their rows do
    // not tell which page is in front: a lost click on the tab left the remote tree there, and the keys opened
    // its menu; each try shows the local page again.
    const QByteArray infoEntry = "popLocal - lmSynchronizeInfo | Enabled=1 | Rect=";
    bool told = false;
    for (int i = 0; i < 4 && !told; ++i) {
        if (i > 0) {
            Xdotool(x.Display, {"key", "Escape"});
            QThread::msleep(500);
            ClickInWindow(x.Display, window, LastRect(trace, QStringLiteral("Sites widget stLocal")).center());
        }
        ClickInWindow(x.Display, window, page.topLeft() + QPoint(40, 10));
        QThread::msleep(300);
        const qsizetype before = ReadAll(trace).count(infoEntry);
        Xdotool(x.Display, {"key", "--delay", "150", "Down", "Down", "Down", "Menu"});
        if (!WaitFor([&] { return ReadAll(trace).count(infoEntry) > before; }, 8000)) continue;
        if (i == 0) Shot(x.Display, QStringLiteral("site-sync-menu"));
        const QRect entry = LastRect(trace, QString::fromLatin1(infoEntry.left(infoEntry.indexOf(" | Rect="))));
        Xdotool(x.Display, {"mousemove", QString::number(entry.center().x()), QString::number(entry.center().y())});
        QThread::msleep(200);
        Xdotool(x.Display, {"click", "1"});
        told = WaitFor([&] { return ReadAll(trace).contains("file and the remote server file are in agreement."); }, 10000);
    }
    ASSERT_TRUE(told) << ReadAll(trace).right(1500).constData();
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-sync-info"));
    Xdotool(x.Display, {"key", "--clearmodifiers", "Return"});
    QuitByKeys(x.Display, window, process, 10000);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}
