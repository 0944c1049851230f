// The remote files panel in the real program under Xvfb, tried as a new user would against the suite's own vsftpd
// and sshd: View > Panels > FTP panel, connect from the profile drop-down, rows with sizes, into a folder, Back,
// Root, a new folder renamed in place (both on the server), the favourites menu, the log, Upload current into a
// read-only folder ("Error saving!", still modified) and then into the home folder (byte-exact, saved), and the
// SFTP profile after a disconnect.
#include "E2eSupport.h"
#include "RemotePanelRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;


using namespace remote_panel_e2e;

TEST(RemotePanelXvfb, BrowseCreateRenameFavouritesAndUploadAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    for (const char* d : {"www/in", "locked"}) QDir().mkpath(home + u'/' + QLatin1String(d));
    PutTestFile(home + "/a.txt", QByteArray(1600, 'a'));
    PutTestFile(home + "/www/page.htm", "<p>x</p>");
    s.GiveToUser(home);
    QFile::setPermissions(home + "/locked", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    const int ftpPort = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(ftpPort, 0) << qPrintable(s.LastError());
    const bool haveSsh = s.SshSkipReason().isEmpty() && s.SshPort() > 0;

    TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    // Two profiles of the store and a favourite of the FTP one, as the user would have made them.
    TEntry ftp;
    ftp.Name = "Box FTP";
    ftp.Address = "localhost";
    ftp.UserName = s.UserName();
    ftp.Password = s.Password();
    ftp.Port = ftpPort;
    ftp.Passive = true;
    TEntry sftp = ftp;
    sftp.Name = "Box SFTP";
    sftp.Server = 3;
    sftp.Port = haveSsh ? s.SshPort() : 22;
    sftp.remote = home;  // the profile's remote folder: SFTP starts at the server's root otherwise
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {ftp, sftp});
    PutTestFile(r.Copy.DataFolder + "/Data/Remote/Box FTP.txt", ("Web|" + home + "/www\r\n").toUtf8());
    QTemporaryDir docs;
    const QString local = docs.path() + "/notes.txt";
    PutTestFile(local, "remote notes\n");

    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {local}, r.Copy.Environment("xcb", r.X.Display));
    // Safety bounds only: each wait ends once the program is there.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 120000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 120000));

    r.Shot("start");
    ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
    r.Shot("toggled");
    ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();
    r.Shot("panel-empty");

    // Connect from the profile drop-down: the first profile.
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Box FTP"}));
    ASSERT_TRUE(r.WaitRow("a.txt")) << r.Rows().join(',').toStdString();
    EXPECT_EQ(r.Path(), home);
    EXPECT_TRUE(r.Rows().contains("a.txt|2 kB")) << r.Rows().join(',').toStdString();
    EXPECT_EQ(r.Rows().value(0), "..|");
    r.Shot("panel-ftp");

    // Into a folder and out again, then the root (the login folder).
    r.Click(r.Row("www"), 1, 2);
    r.WaitPath(home + "/www");
    ASSERT_TRUE(r.WaitRow("page.htm"));
    r.Click(r.Button("tbFTPBack"));
    r.WaitPath(home);
    r.Click(r.Row("www"), 1, 2);
    r.WaitPath(home + "/www");
    r.Click(r.Button("tbFTPRoot"));
    r.WaitPath(home);

    // New folder "x", renamed in place to "y".
    r.Click(r.Button("tbFTPNew"));
    ASSERT_TRUE(AnswerNameDialog(r.X.Display, "Create new folder", "x", r.Copy.TraceFile()));
    ASSERT_TRUE(r.WaitRow("x")) << r.Rows().join(',').toStdString();
    EXPECT_TRUE(QFileInfo(home + "/x").isDir());
    // Rename of the context menu edits the caption in place.
    r.Click(r.Row("x"));
    QThread::msleep(300);
    const qsizetype renaming = r.Mark();
    ASSERT_TRUE(r.ChooseFrom(r.Row("x"), 3, {"ElContextMenu", "cmRename"}));
    // The caption is typed over once the panel says its editor has the keys (typed before, they went to the list).
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(renaming).contains("FTPPanel editing | Focus=1"); }, 60000))
        << r.Trace().right(1500).toStdString();
    r.KeysToPopup({"ctrl+a"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "y"});
    r.Shot("rename");
    r.KeysToPopup({"Return"});
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(home + "/y").isDir() && !QFileInfo::exists(home + "/x"); }, 60000))
        << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString() << r.Trace().right(1500).toStdString();

    // The favourite of the Back button's menu opens its folder.
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPBack"), 1, {"ElFTPFavoritesMenu", "Text=Web"}, "favourites-menu"));
    r.WaitPath(home + "/www");

    // The log shows the commands sent.
    r.Click(r.Button("tbFTPLog"));
    qulonglong log = 0;
    EXPECT_TRUE(WaitFor([&] { return (log = WindowByName(r.X.Display, "^ ?Log$")) != 0; }, 60000));
    r.Shot("log");
    if (log) {
        // Escape once the log window holds the keys; again only while it stays with them.
        for (int i = 0; i < 3 && WindowByName(r.X.Display, "^ ?Log$") != 0; ++i) {
            Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(log)});
            if (!WaitForFocus(r.X.Display, log, 10000)) continue;
            r.KeysToPopup({"Escape"});
            WaitFor([&] { return WindowByName(r.X.Display, "^ ?Log$") == 0; }, 15000);
        }
        EXPECT_EQ(WindowByName(r.X.Display, "^ ?Log$"), 0u);
    }

    // The document modified, Upload current into the read-only folder: the error, still modified.
    const QRect list = r.LastRect("FTPPanel list");
    ASSERT_TRUE(list.isValid());
    const QPoint inEditor(list.right() + 200, list.center().y());
    r.Click(inEditor);
    QThread::msleep(300);
    r.KeysToPopup({"ctrl+Home"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "new "});
    QThread::msleep(300);
    r.Click(r.Button("tbFTPRoot"));
    r.WaitPath(home);
    r.Click(r.Row("locked"), 1, 2);
    r.WaitPath(home + "/locked");
    auto uploadCurrent = [&] {
        EXPECT_TRUE(r.ChooseFrom(QPoint(list.center().x(), list.bottom() - 10), 3, {"ElContextMenu", "cmUploadCurrent"}, "context-menu"));
    };
    uploadCurrent();
    // (The refused upload is tried again, as any failed one, before the failure is told: seconds on a loaded
    // machine.)
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("Prompt() - These files could not be uploaded"); }, 180000));
    r.Shot("upload-error");
    EXPECT_FALSE(QFileInfo::exists(home + "/locked/notes.txt"));
    ASSERT_TRUE(AnswerMessageBox(r.X.Display, 60000)) << "the upload's error message";
    // Into the home folder: byte-exact, and the tab is saved (quitting asks nothing).
    r.Click(r.Row(".."), 1, 2);
    r.WaitPath(home);
    uploadCurrent();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/notes.txt") == "new remote notes\n"; }, 120000))
        << ReadAll(home + "/notes.txt").constData();
    EXPECT_TRUE(r.WaitRow("notes.txt"));

    if (haveSsh) {
        // Disconnect, then the SFTP profile: the host-key question, accepted for this connection.
        r.Click(r.Button("tbFTPDisconnect"));
        r.WaitPath("/");
        ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Box SFTP"}));
        const bool asked = WaitFor([&] { return WindowByName(r.X.Display, "Untrusted key") != 0; }, 60000);
        r.Shot("sftp-connect");
        ASSERT_TRUE(asked) << r.Trace().right(3000).toStdString();
        r.Shot("host-key");
        ASSERT_TRUE(AnswerHostKey(r.X.Display, r.Copy.TraceFile(), false));
        ASSERT_TRUE(r.WaitRow("notes.txt")) << r.Rows().join(',').toStdString();
        EXPECT_EQ(r.Path(), home);
        EXPECT_TRUE(r.Rows().contains("a.txt|2 kB")) << r.Rows().join(',').toStdString();
        r.Shot("panel-sftp");
        r.Click(r.Row("www"), 1, 2);
        r.WaitPath(home + "/www");
        r.Click(r.Button("tbFTPDisconnect"));
    }

    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
    // No save question came: the uploaded document counted as saved.
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    EXPECT_EQ(ReadAll(local), "remote notes\n");
}
