// A File Commander upload over an existing 40 MB server file, cut in the middle by killing the server's session
// process, in the real program under Xvfb against the suite's sshd and vsftpd: the server's file is afterwards the
// old one byte for byte, one message names the file; the next upload connects afresh, replaces the file and leaves
// no temporary file on the server.
#include "CutUpload.h"
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

using namespace e2e;

namespace fm_cut_e2e {

using namespace cut_upload_e2e;

struct TCutRun : file_manager_run_e2e::TFileManagerRun {
    void Click(const QPoint& At) {
        ASSERT_FALSE(At.isNull());
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", "1"});
        QThread::msleep(250);
    }
    // Connect, the one profile taken with Return, the host key accepted where asked: the remote page lists Row.
    bool Connect(const QString& Row) {
        Click(At("button fmtConnect") - QPoint(10, 0));
        qulonglong list = 0;
        if (!Wait([&] { return (list = WindowByName(X.Display, "FTP Profiles")) != 0; })) return false;
        QThread::msleep(400);
        Xdotool(X.Display, {"windowfocus", "--sync", QString::number(list)});
        KeysToPopup({"Return"});
        return Wait([&] {
            if (const qulonglong key = WindowByName(X.Display, "Untrusted key")) {
                Xdotool(X.Display, {"windowfocus", "--sync", QString::number(key)});
                KeysToPopup({"space"});
                QThread::msleep(200);
                KeysToPopup({"Return"});
            }
            return Page().startsWith("page 1") && Has("remote row " + Row);
        }, 20000);
    }
    // Upload of the selected left row; the overwrite question answered with its first choice (Yes).
    bool UploadReplacing(const QString& Row) {
        Click(At("left row " + Row));
        Click(At("button fmtUpload") - QPoint(10, 0));
        qulonglong ow = 0;
        if (!Wait([&] { return (ow = WindowByName(X.Display, "Overwrite file")) != 0; }, 10000)) return false;
        QThread::msleep(300);
        Xdotool(X.Display, {"windowfocus", "--sync", QString::number(ow)});
        KeysToPopup({"Return"});
        return true;
    }
};

void CutUploadAgainst(bool Sftp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = CutSkipReason(s, Sftp);
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const int port = CutPort(s, Sftp);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());

    constexpr qsizetype kSize = kCutSize;
    const QByteArray oldBytes = Pattern(kSize, 1), newBytes = Pattern(kSize, 2);
    const QString home = s.Home() + (Sftp ? "/fm-cut-sftp" : "/fm-cut-ftp");
    QDir(home).removeRecursively();
    const QString target = home + "/big.bin", temporary = home + "/.big.bin.qvpart";
    PutTestFile(target, oldBytes);
    s.GiveToUser(s.Home());
    QTemporaryDir work;
    const QString local = work.path() + "/local", right = work.path() + "/right";
    PutTestFile(local + "/big.bin", newBytes);
    QDir().mkpath(right);

    TCutRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + local + "\r\nExplPathRight=" + right + "\r\n"));
    TEntry profile = file_manager_run_e2e::SuiteSftpProfile(s, home);
    if (!Sftp) {
        profile.Name = "Box FTP";
        profile.Server = 0;
        profile.Port = port;
        profile.Passive = true;
    }
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {profile});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0 | Left=" + local); })) << r.Page().toStdString();
    ASSERT_TRUE(r.Connect("big.bin")) << r.Block().join('\n').toStdString();

    // The upload seen part-way on the server: its sessions held still there, then killed.
    qsizetype mark = r.Trace().size();
    ASSERT_TRUE(r.UploadReplacing("big.bin")) << r.Trace().right(2000).toStdString();
    const TCut cut = CutPartWay(s, Sftp, temporary);
    ASSERT_GT(cut.PartWay, 0) << r.Trace().right(2000).toStdString();
    ASSERT_LT(cut.PartWay, kSize);
    EXPECT_GT(cut.Killed, 0);
    ASSERT_TRUE(r.Wait([&] { return r.Trace().mid(mark).contains("Prompt() - "); }, 60000)) << r.Trace().right(2000).toStdString();
    r.Shot(Sftp ? "fm-cut-sftp" : "fm-cut-ftp");
    const QString told = r.Trace().mid(mark);
    EXPECT_TRUE(told.contains("could not be transferred") && told.contains(target)) << told.toStdString();
    EXPECT_TRUE(told.contains("unchanged")) << told.toStdString();
    EXPECT_TRUE(ReadTestFile(target) == oldBytes) << "the server's file changed: " << QFileInfo(target).size() << " bytes";
    // (The trace line comes before the box shows: answering "what shows now" at once could find nothing.)
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "^(Error|Warning|Information)$") != 0; }, 15000));
    ASSERT_TRUE(r.Wait([&] { return AnswerShown(r.X.Display, "^(Error|Warning|Information)$") == 0; }, 10000));

    // The next upload, without the user connecting again: the job connects afresh, replaces the file whole and
    // leaves no temporary file; the cut was told once.
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 1") && r.Has("remote row big.bin"); }, 15000))
        << r.Block().join('\n').toStdString();
    // The connection back (the panel's list made again over it): the part file the cut left is gone already.
    EXPECT_TRUE(r.Wait([&] { return !QFileInfo::exists(temporary); }, 15000)) << "the part file stayed until the next upload";
    ASSERT_TRUE(r.UploadReplacing("big.bin")) << r.Trace().mid(mark).toStdString();
    EXPECT_TRUE(r.Wait([&] { return QFileInfo(target).size() == kSize && !QFileInfo::exists(temporary) && ReadTestFile(target) == newBytes; }, 60000))
        << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.Wait([&] { return r.Has("remote row big.bin") && WindowByName(r.X.Display, "Transferring files") == 0; }, 15000));
    EXPECT_EQ(r.Trace().mid(mark).count("Prompt() - "), 1) << r.Trace().mid(mark).toStdString();
    EXPECT_EQ(QDir(home).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden), QStringList());
    r.Click(r.At("button fmtDisconnect") - QPoint(10, 0));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0"); })) << r.Page().toStdString();
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(home).removeRecursively();
}

}  // namespace fm_cut_e2e

TEST(FileManagerCutUploadXvfb, ACutSftpUploadLeavesTheServersFileWhole) { fm_cut_e2e::CutUploadAgainst(true); }
TEST(FileManagerCutUploadXvfb, ACutFtpUploadLeavesTheServersFileWhole) { fm_cut_e2e::CutUploadAgainst(false); }
