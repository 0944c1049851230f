// The real program under Xvfb, as a user of a site with "Upload files automatically when saving": the site's
// remote server is the suite's sshd; a file of the local root opened, typed into and saved with Ctrl+S reaches the
// server byte-exact, and a saved file outside the local root does not. A file opened from the remote tree, edited
// and saved is on the server and its tab counts as saved; with the server gone the save fails with a message and
// the tab stays modified (quitting asks about it), and the next save after the server is back uploads it.
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace e2e;

TEST(SiteAutoUploadXvfb, SavedFileOfTheLocalRootReachesTheServer) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& servers = QvRemoteServers::Get();
    if (!servers.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(servers.SshSkipReason());
    const int ssh = servers.SshPort();
    ASSERT_NE(ssh, 0) << qPrintable(servers.LastError());
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString root = servers.Home() + QStringLiteral("/autoupload");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    servers.GiveToUser(root);
    const QString local = copy.Root() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/page.html"), "<p>old</p>\n");
    const QString outside = copy.Root() + QStringLiteral("/outside.html");
    PutTestFile(outside, "<p>out</p>\n");
    // sshd's key known to OpenSSH under the typed address.
    {
        QFile pubFile(servers.SshHostKeyPub());
        ASSERT_TRUE(pubFile.open(QIODevice::ReadOnly));
        const QList<QByteArray> pub = pubFile.readAll().trimmed().split(' ');
        ASSERT_GE(pub.size(), 2);
        PutTestFile(copy.Home + QStringLiteral("/.ssh/known_hosts"),
                    "[localhost]:" + QByteArray::number(ssh) + ' ' + pub[0] + ' ' + pub[1] + '\n');
    }
    TEntry e;
    e.Name = QStringLiteral("Live");
    e.Address = QStringLiteral("localhost");
    e.UserName = servers.UserName();
    e.Password = servers.Password();
    e.Port = ssh;
    e.Server = 3;
    SaveProfiles(ProfilesFilePath(copy.DataFolder), {e});
    {
        TSiteSettings site;
        site.Name = QStringLiteral("Shop");
        site.LocalPath = local;
        site.Profile = QStringLiteral("Live");
        site.RemoteRootPath = root;
        site.AutoUploadToRemote = true;
        auto ini = OpenSitesIni(copy.DataFolder);
        ASSERT_EQ(WriteSite(*ini, site), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    const QString trace = copy.TraceFile();
    TChild process;
    copy.Start(process, {outside, local + QStringLiteral("/page.html")}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QRect sites = ShowSitesPanel(x.Display, window, trace);
    ASSERT_FALSE(sites.isEmpty());
    // The site from the site menu.
    ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, "Text=Shop"));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Shop"); }, 10000));
    // The editor of page.html (the active tab): type at its start, Ctrl+S.
    const QRect trees = SitesWidgetRect(trace, QStringLiteral("ElPageControl1"));
    ASSERT_TRUE(trees.isValid());
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(trees.right() + 250),
                        QString::number(trees.y() + 120), "click", "1"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "30", "new "});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(root + QStringLiteral("/page.html")) == "new <p>old</p>\n"; }, 30000))
        << ReadAll(root + QStringLiteral("/page.html")).constData() << TracedMessages(trace).join('\n').toStdString();
    EXPECT_EQ(ReadAll(local + QStringLiteral("/page.html")), "new <p>old</p>\n");
    // The file outside the root, saved too: nowhere on the server.
    Keys(x.Display, window, {"ctrl+shift+Tab"});
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "30", "x"});
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(outside).startsWith("x"); }, 10000)) << ReadAll(outside).constData();
    QThread::msleep(1500);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/outside.html")));

    // The remote tree listed (the first contact may ask about the server's key), its file opened through the menu.
    const QString remoteFile = root + QStringLiteral("/remote.html");
    PutTestFile(remoteFile, "<p>remote</p>\n");
    servers.GiveToUser(root);
    auto answerHostKey = [&] {
        if (WindowByName(x.Display, QStringLiteral("Untrusted key")) != 0) AnswerHostKey(x.Display, trace);
    };
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(SitesWidgetRect(trace, "stRemote").center().x()),
                        QString::number(SitesWidgetRect(trace, "stRemote").center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] {
        answerHostKey();
        return ReadAll(trace).contains("|>remote.html");
    }, 20000)) << ReadAll(trace).right(1500).constData();
    qsizetype mark = ReadAll(trace).size();
    const QRect page = SitesWidgetRect(trace, QStringLiteral("ElPageControl1"));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(page.x() + 40),
                        QString::number(page.y() + 10), "click", "1"});
    QThread::msleep(300);
    // The rows: the root, page.html (uploaded above), remote.html; Down to remote.html, then Open of the tree's
    // menu (the Menu key), by its name.
    Xdotool(x.Display, {"key", "--delay", "150", "Down", "Down"});
    ASSERT_TRUE(ChooseInMenu(x.Display, trace, [&] { Xdotool(x.Display, {"key", "Menu"}); }, {"popRemote", "rmOpen"}));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).mid(mark).contains("LoadFile() - Loaded: "); }, 20000))
        << ReadAll(trace).right(1500).constData();
    QRect editor;
    ASSERT_TRUE(WaitFor([&] { return (editor = LastTracedRect(trace, QStringLiteral("PageControlChanged() - Active: "), mark)).isValid(); }, 5000));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(editor.x() + 80),
                        QString::number(editor.y() + 30), "click", "1"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "30", "edit "});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] {
        answerHostKey();
        return ReadAll(remoteFile) == "edit <p>remote</p>\n";
    }, 30000)) << ReadAll(remoteFile).constData() << TracedMessages(trace).join('\n').toStdString();

    // The server gone: the save fails with a message naming the entry, the server's copy stays as it was.
    servers.KillSsh();
    mark = ReadAll(trace).size();
    Xdotool(x.Display, {"type", "--delay", "30", "again "});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).mid(mark).contains("Prompt() - "); }, 60000)) << ReadAll(trace).right(1500).constData();
    const QString told = QString::fromUtf8(ReadAll(trace).mid(mark));
    EXPECT_TRUE(told.contains(QStringLiteral("could not be uploaded")) && told.contains(QStringLiteral("remote.html"))) << told.toStdString();
    // (The trace line comes before the box shows: answering "what shows now" at once could find nothing.)
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, QStringLiteral("^(Error|Warning|Information)$")) != 0; }, 15000));
    ASSERT_TRUE(WaitFor([&] { return AnswerShown(x.Display, QStringLiteral("^(Error|Warning|Information)$")) == 0; }, 10000));
    EXPECT_EQ(ReadAll(remoteFile), "edit <p>remote</p>\n");
    // The tab is still modified: quitting asks to save it; Cancel keeps the program running. (The message box
    // closed where no window manager hands the focus back: the main window takes it again first.)
    ASSERT_TRUE(RefocusMainWindow(x.Display, window, trace));
    mark = ReadAll(trace).size();
    Keys(x.Display, window, {"ctrl+q"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).mid(mark).contains("Save the changes made to this file?"); }, 15000))
        << ReadAll(trace).right(1500).constData();
    EXPECT_TRUE(ReadAll(trace).mid(mark).contains("remote.html")) << ReadAll(trace).right(1500).constData();
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, QStringLiteral("^Qv Quillon Message$")) != 0; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return AnswerShown(x.Display, QStringLiteral("^Qv Quillon Message$"), QStringLiteral("Escape")) == 0; }, 10000));

    // Back on the same port: the next save uploads the document.
    ASSERT_EQ(servers.SshPort(), ssh) << qPrintable(servers.LastError());
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] {
        answerHostKey();
        return ReadAll(remoteFile) == "edit again <p>remote</p>\n";
    }, 30000)) << ReadAll(remoteFile).constData() << TracedMessages(trace).join('\n').toStdString();

    // Every tab counts as saved: quitting asks nothing, even at once after the server has the file, when the
    // upload's run may not have ended in the program yet.
    QuitByKeys(x.Display, window, process, 10000);
    EXPECT_EQ(process->state(), QProcess::NotRunning) << ReadAll(trace).right(6000).constData();
    QDir(root).removeRecursively();
}
