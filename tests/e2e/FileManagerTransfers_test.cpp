// Downloads and uploads of the File Commander in the real program under Xvfb, tried as a new user would on a
// fresh data folder against the suite's sshd: two files and a folder selected in the remote pane come down into
// the left folder; after one of them is changed locally, Upload of both with "Newer" in the overwrite question
// sends only the changed one (the time-stamp records of the download tell that the other is unchanged).
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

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
    // How many transfer runs of the File Commander have ended: the files of a run are all in place (or failed)
    // only at its end.
    int RunsEnded() const { return int(Trace().count(QLatin1String("FileManager transfer ended - "))); }
};

// A fresh data folder with the left pane on Local (Settings: more of the settings file), Profiles stored, the
// program started and the File Commander shown (Alt+F12).
void OpenCommander(TTransferRun& R, const QString& Local, const QString& Settings, const QList<TEntry>& Profiles) {
    R.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(R.Copy.Ok);
    R.Copy.EnableTrace(true);
    ASSERT_TRUE(R.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + Local + "\r\n" + Settings));
    SaveProfiles(ProfilesFilePath(R.Copy.DataFolder), Profiles);
    ASSERT_TRUE(R.X.Start());
    ASSERT_TRUE(R.Start());
    ASSERT_TRUE(Keys(R.X.Display, R.Window, {"alt+F12"}));
    ASSERT_TRUE(R.Wait([&] { return R.Page().startsWith("page 0 | Left=" + Local); })) << R.Page().toStdString();
}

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
    const int downloadsBefore = r.RunsEnded();
    r.Click(r.At("button fmtDownload") - QPoint(10, 0));
    if (!r.Shots.isEmpty() && r.Wait([&] { return WindowByName(r.X.Display, "Transferring files") != 0; }, 5000)) r.Shot("fm-transfer");
    // The folder comes first (the list's order), the two files after it: the run's end, not a file of it, tells
    // that all are there.
    ASSERT_TRUE(r.Wait([&] { return r.RunsEnded() > downloadsBefore; }, 15000)) << r.Trace().right(2000).toStdString();
    EXPECT_EQ(ReadAll(local + "/tree/sub/deep.txt"), "deep\n");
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
    const int uploadsBefore = r.RunsEnded();
    r.Click(r.At("button fmtUpload") - QPoint(10, 0));
    qulonglong ow = 0;
    ASSERT_TRUE(r.Wait([&] { return (ow = WindowByName(r.X.Display, "Overwrite file")) != 0; }, 10000)) << r.Trace().right(2000).toStdString();
    QThread::msleep(400);
    r.Shot("fm-overwrite");
    // "Newer" clicked where the dialog traced it, then OK (Return) once it holds the keys.
    ASSERT_TRUE(PressDialogControl(r.X.Display, ow, r.Copy.TraceFile(), "rbYesOlder"));
    ASSERT_TRUE(WaitForDialogFocus(r.X.Display, ow, r.Copy.TraceFile(), "rbYesOlder", 60000)) << r.Trace().right(2000).toStdString();
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return ReadAll(home + "/b.txt") == "beta changed here\n"; }, 15000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "Overwrite file") == 0; }, 5000));
    ASSERT_TRUE(r.Wait([&] { return r.RunsEnded() > uploadsBefore; }, 15000)) << r.Trace().right(2000).toStdString();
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

// A 1 GB file (sparse on the server) downloaded from the remote pane: the transfer dialog tells its bytes as they
// grow, of the whole, with the rate and the file; Abort ends it and leaves no part file in the left folder.
TEST(FileManagerTransfersXvfb, ALargeDownloadShowsGrowingBytesAndStopsOnAbort) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home() + "/fm-large";
    QDir(home).removeRecursively();
    PutTestFile(home + "/huge.bin", "");
    ASSERT_TRUE(QFile::resize(home + "/huge.bin", qint64(1024) * 1024 * 1024));
    s.GiveToUser(s.Home());
    QTemporaryDir work;
    const QString local = work.path() + "/local";
    QDir().mkpath(local);

    TTransferRun r;
    OpenCommander(r, local, QString(), {SuiteSftpProfile(s, home)});
    if (testing::Test::HasFatalFailure()) return;
    r.Click(r.At("button fmtConnect") - QPoint(10, 0));
    ASSERT_TRUE(ConnectWithFirstProfile(r.X.Display));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 1") && r.Has("remote row huge.bin"); }, 15000))
        << r.Block().join('\n').toStdString();

    r.Click(r.At("remote row huge.bin"));
    const qsizetype mark = r.Trace().size();
    r.Click(r.At("button fmtDownload") - QPoint(10, 0));
    // Two byte lines of the dialog with different counts, each of the whole gigabyte, naming the file.
    static const QRegularExpression line("TransferDialog bytes - (.+) of 1[.,]00 GiB \\(.+/s\\)[^|]*\\| File=.*huge\\.bin");
    auto counts = [&] {
        QStringList seen;
        for (const QString& l : r.Trace().mid(mark).split(u'\n'))
            if (const QRegularExpressionMatch m = line.match(l); m.hasMatch() && !seen.contains(m.captured(1))) seen << m.captured(1);
        return seen;
    };
    ASSERT_TRUE(r.Wait([&] { return counts().size() >= 2; }, 60000)) << r.Trace().mid(mark).right(3000).toStdString();
    r.Shot("fm-large-download");
    qulonglong dlg = WindowByName(r.X.Display, "Transferring files");
    ASSERT_NE(dlg, 0u);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(dlg)});
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "Transferring files") == 0; }, 20000));
    // No part file and no half file stays in the left folder.
    EXPECT_TRUE(r.Wait([&] { return QDir(local).entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 20000))
        << QDir(local).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    // The stop is no failure: no error box comes (the run's end handler, which would show it, has run by the
    // time the part file is gone; the box follows it on the next turn of the window's loop).
    EXPECT_FALSE(r.Wait([&] { return r.Trace().mid(mark).contains("could not be transferred"); }, 3000))
        << r.Trace().mid(mark).right(2000).toStdString();
    // The end says it was stopped, still after the remote list was shown again (whose "Done" stood there before).
    EXPECT_TRUE(r.Wait([&] {
        const QString after = r.Trace().mid(mark);
        const qsizetype relisted = after.lastIndexOf("ReplaceResult | Loading dir...");
        return relisted >= 0 && after.indexOf("ReplaceResult | Stopped", relisted) > relisted;
    }, 20000)) << r.Trace().mid(mark).right(2000).toStdString();
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(home).removeRecursively();
}

// An FTPS folder of 10,000 files listed in the remote pane with "List modified date/time" on: the rows are there at
// once and their dates come afterwards; while they come, a key press is handled (the menu search takes the focus)
// before the last date has arrived. (Asked one by one on the window's thread, the dates held every key for
// seconds.)
TEST(FileManagerTransfersXvfb, AnFtpsListingOfTenThousandFilesKeepsTheWindowAnsweringKeys) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const int port = s.FtpPort(QvFtpServerMode::ExplicitTls);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    const QString home = s.Home() + "/fm-many";
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) {
        QFile f(home + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    s.GiveToUser(home);
    QTemporaryDir work;
    const QString local = work.path() + "/local";
    QDir().mkpath(local);

    TEntry e;
    e.Name = "Many";
    e.Address = "127.0.0.1";
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    e.Server = 1;  // FTPS, explicit
    e.remote = home;
    e.ListDateTime = true;
    TTransferRun r;
    // The server's certificate trusted for the profile, as after the first connection's question.
    OpenCommander(r, local, "[Many]\r\nTrustCertificate=1\r\nCertificateFingerprint=" + s.ServerCertSha256() + "\r\n", {e});
    if (testing::Test::HasFatalFailure()) return;
    const qsizetype mark = r.Trace().size();
    r.Click(r.At("button fmtConnect") - QPoint(10, 0));
    qulonglong list = 0;
    ASSERT_TRUE(r.Wait([&] { return (list = WindowByName(r.X.Display, "FTP Profiles")) != 0; }));
    QThread::msleep(400);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(list)});
    r.KeysToPopup({"Return"});

    // The first dates have come into the shown list: a key now.
    ASSERT_TRUE(r.Wait([&] { return r.Trace().mid(mark).contains("Remote dates | Count="); }, 60000)) << r.Trace().mid(mark).right(3000).toStdString();
    ASSERT_FALSE(r.Trace().mid(mark).contains("Last=1")) << "the dates came all at once";
    const qsizetype keyAt = r.Trace().size();
    QElapsedTimer answered;
    answered.start();
    Keys(r.X.Display, r.Window, {"ctrl+h"});
    ASSERT_TRUE(r.Wait([&] { return r.Trace().mid(keyAt).contains("Menu search | Focus=1"); }, 60000));
    const qint64 ms = answered.elapsed();
    const QString sinceKey = r.Trace().mid(keyAt);
    const qsizetype focusAt = sinceKey.indexOf("Menu search | Focus=1"), lastAt = sinceKey.indexOf("Last=1");
    EXPECT_TRUE(lastAt < 0 || focusAt < lastAt) << "the key waited for the dates (" << ms << " ms)";
    std::cout << "key answered after " << ms << " ms while the dates came" << std::endl;
    r.KeysToPopup({"Escape"});
    // All dates arrive in the end.
    ASSERT_TRUE(r.Wait([&] { return r.Trace().mid(mark).contains("Last=1"); }, 120000));
    int dated = 0;
    static const QRegularExpression count("Remote dates \\| Count=(\\d+)");
    for (auto m = count.globalMatch(r.Trace().mid(mark)); m.hasNext();) dated += m.next().captured(1).toInt();
    EXPECT_EQ(dated, kFiles);
    r.Shot("fm-many-dated");
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(home).removeRecursively();
}
