// Downloads and uploads of the File Commander in the real program under Xvfb, tried as a new user would on a
// fresh data folder against the suite's sshd: two files and a folder selected in the remote pane come down into
// the left folder; after one of them is changed locally, Upload of both with "Newer" in the overwrite question
// sends only the changed one (the time-stamp records of the download tell that the other is unchanged).
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace fm_transfers_e2e {

struct TTransferRun : file_manager_run_e2e::TFileManagerRun {
    void Click(const QPoint& At, bool Ctrl = false) {
        ASSERT_FALSE(At.isNull());
        if (Ctrl) Xdotool(X.Display, {"keydown", "ctrl"});
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", "1"});
        if (Ctrl) Xdotool(X.Display, {"keyup", "ctrl"});
        QThread::msleep(250);
    }
};

}  // namespace fm_transfers_e2e

using namespace fm_transfers_e2e;
using file_manager_run_e2e::ConnectWithFirstProfile;
using file_manager_run_e2e::SuiteSftpProfile;

TEST(FileManagerTransfersXvfb, DownloadASelectionThenUploadOnlyTheChangedFileAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home() + "/fm-xfer";
    QDir(home).removeRecursively();
    PutTestFile(home + "/a.txt", "alpha\n");
    PutTestFile(home + "/b.txt", "beta\n");
    PutTestFile(home + "/c.txt", "not selected\n");
    PutTestFile(home + "/tree/t.txt", "tree\n");
    PutTestFile(home + "/tree/sub/deep.txt", "deep\n");
    // With pictures asked for: a large file keeps the transfer dialog up long enough to be taken.
    if (!qEnvironmentVariable("QV_E2E_SHOTS").isEmpty()) {
        PutTestFile(home + "/tree/large.bin", "");
        QFile::resize(home + "/tree/large.bin", 400 * 1024 * 1024);
    }
    s.GiveToUser(s.Home());
    QTemporaryDir work;
    const QString local = work.path() + "/local", right = work.path() + "/right";
    QDir().mkpath(local);
    QDir().mkpath(right);

    TTransferRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + local + "\r\nExplPathRight=" + right + "\r\n"));
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {SuiteSftpProfile(s, home)});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());

    // Alt+F12, then Connect with the profile: the host-key question, then the remote page on the profile's folder.
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0 | Left=" + local); })) << r.Page().toStdString();
    r.Click(r.At("button fmtConnect") - QPoint(10, 0));
    ASSERT_TRUE(ConnectWithFirstProfile(r.X.Display));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 1") && r.Has("remote row a.txt") && r.Has("remote row tree"); }, 15000))
        << r.Block().join('\n').toStdString();

    // Two files and a folder selected in the remote pane, Download: they appear in the left pane, byte for byte.
    r.Click(r.At("remote row a.txt"));
    r.Click(r.At("remote row b.txt"), true);
    r.Click(r.At("remote row tree"), true);
    r.Click(r.At("button fmtDownload") - QPoint(10, 0));
    if (!r.Shots.isEmpty() && r.Wait([&] { return WindowByName(r.X.Display, "Transferring files") != 0; }, 5000)) r.Shot("fm-transfer");
    ASSERT_TRUE(r.Wait([&] { return ReadAll(local + "/tree/sub/deep.txt") == "deep\n"; }, 15000)) << r.Trace().right(2000).toStdString();
    EXPECT_EQ(ReadAll(local + "/a.txt"), "alpha\n");
    EXPECT_EQ(ReadAll(local + "/b.txt"), "beta\n");
    EXPECT_EQ(ReadAll(local + "/tree/t.txt"), "tree\n");
    EXPECT_FALSE(QFileInfo::exists(local + "/c.txt"));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row a.txt") && r.Has("left row b.txt") && r.Has("left row tree"); }))
        << r.Block().join('\n').toStdString();
    r.Shot("fm-downloaded");

    // b.txt changed here; both selected in the left pane, Upload, "Newer" in the overwrite question: only b.txt goes.
    PutTestFile(local + "/b.txt", "beta changed here\n");
    {
        QFile f(local + "/b.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime);
    }
    const QDateTime aOnServer = QFileInfo(home + "/a.txt").lastModified();
    r.Click(r.At("left row a.txt"));
    r.Click(r.At("left row b.txt"), true);
    r.Click(r.At("button fmtUpload") - QPoint(10, 0));
    qulonglong ow = 0;
    ASSERT_TRUE(r.Wait([&] { return (ow = WindowByName(r.X.Display, "Overwrite file")) != 0; }, 10000)) << r.Trace().right(2000).toStdString();
    QThread::msleep(400);
    r.Shot("fm-overwrite");
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(ow)});
    // Yes, Yes to all, Newer, No, Never: the third choice, then OK.
    r.KeysToPopup({"Down", "Down"});
    QThread::msleep(200);
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return ReadAll(home + "/b.txt") == "beta changed here\n"; }, 15000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "Overwrite file") == 0; }, 5000));
    EXPECT_EQ(ReadAll(home + "/a.txt"), "alpha\n");
    EXPECT_EQ(QFileInfo(home + "/a.txt").lastModified(), aOnServer);  // not sent again
    // The records of the profile were written for the pairs.
    EXPECT_TRUE(ReadAll(r.Copy.DataFolder + "/Data/RemoteSync/Box SFTP.xml").contains("b.txt"));
    // (the remote list is read again half a second after the run: the picture shows it)
    if (!r.Shots.isEmpty()) QThread::msleep(1500);
    r.Shot("fm-uploaded");
    // The remote list is read again after the run: a click that lands while that read holds the window is lost,
    // so Disconnect is clicked again while the remote page stays.
    for (int i = 0; i < 3 && !r.Page().startsWith("page 0"); ++i) {
        r.Click(r.At("button fmtDisconnect") - QPoint(10, 0));
        r.Wait([&] { return r.Page().startsWith("page 0"); }, 6000);
    }
    ASSERT_TRUE(r.Page().startsWith("page 0")) << r.Page().toStdString();
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
