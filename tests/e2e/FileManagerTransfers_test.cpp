// Downloads and uploads of the File Commander in the real program under Xvfb, tried as a new user would on a
// fresh data folder against the suite's sshd: two files and a folder selected in the remote pane come down into
// the left folder; after one of them is changed locally, Upload of both with "Newer" in the overwrite question
// sends only the changed one (the time-stamp records of the download tell that the other is unchanged).
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace fm_transfers_e2e {

struct TTransferRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString Shots;

    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // The lines of the page's last trace block.
    QStringList Block() const {
        const QStringList lines = Trace().split(u'\n');
        int start = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String("FMPanel begin"))) start = i;
        QStringList r;
        if (start < 0) return r;
        for (int i = start + 1; i < lines.size(); ++i) {
            const int at = lines[i].indexOf(QLatin1String("FMPanel "));
            if (at < 0) break;
            r << lines[i].mid(at + 8).trimmed();
        }
        return r;
    }
    QString Page() const {
        for (const QString& l : Block())
            if (l.startsWith(QLatin1String("page "))) return l;
        return QString();
    }
    QRect Rect(const QString& Prefix) const {
        for (const QString& l : Block())
            if (l.startsWith(Prefix + QStringLiteral(" | Rect="))) return EditorRect(l);
        return QRect();
    }
    bool Has(const QString& Prefix) const { return Rect(Prefix).isValid(); }
    QPoint At(const QString& Prefix) const {
        const QRect r = Rect(Prefix);
        return r.isValid() ? QPoint(r.x() + 20, r.center().y()) : QPoint();
    }
    void Click(const QPoint& At, bool Ctrl = false) {
        ASSERT_FALSE(At.isNull());
        if (Ctrl) Xdotool(X.Display, {"keydown", "ctrl"});
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", "1"});
        if (Ctrl) Xdotool(X.Display, {"keyup", "ctrl"});
        QThread::msleep(250);
    }
    void KeysToPopup(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    bool Wait(const std::function<bool()>& C, int Ms = 8000) { return WaitFor(C, Ms); }
    void Shot(const QString& Name) {
        if (Shots.isEmpty()) return;
        SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
    bool Start() {
        Copy.Start(Q, {}, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000)) return false;
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return false;
        QThread::msleep(500);
        return true;
    }
    void Quit() {
        for (int i = 0; i < 3 && Q->state() == QProcess::Running; ++i) {
            Keys(X.Display, Window, {"ctrl+q"});
            Q->waitForFinished(5000);
        }
    }
};

}  // namespace fm_transfers_e2e

using namespace fm_transfers_e2e;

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
    TEntry sftp;
    sftp.Name = "Box SFTP";
    sftp.Address = "localhost";
    sftp.UserName = s.UserName();
    sftp.Password = s.Password();
    sftp.Server = 3;
    sftp.Port = s.SshPort();
    sftp.remote = home;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {sftp});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());

    // Alt+F12, then Connect with the profile: the host-key question, then the remote page on the profile's folder.
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0 | Left=" + local); })) << r.Page().toStdString();
    r.Click(r.At("button fmtConnect") - QPoint(10, 0));
    qulonglong list = 0;
    ASSERT_TRUE(r.Wait([&] { return (list = WindowByName(r.X.Display, "FTP Profiles")) != 0; }, 8000));
    QThread::msleep(400);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(list)});
    r.KeysToPopup({"Return"});
    qulonglong key = 0;
    ASSERT_TRUE(r.Wait([&] { return (key = WindowByName(r.X.Display, "Untrusted key")) != 0; }, 15000));
    QThread::msleep(300);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(key)});
    r.KeysToPopup({"space"});
    QThread::msleep(200);
    r.KeysToPopup({"Return"});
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
    r.Click(r.At("button fmtDisconnect") - QPoint(10, 0));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0"); })) << r.Page().toStdString();
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
