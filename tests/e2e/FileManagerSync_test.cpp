// Synchronisation from the File Commander in the real program under Xvfb, tried as a new user would on a fresh
// data folder: connect to the suite's sshd, Sync with "Upload and download", Scan, one planned item unchecked,
// Run: the checked files are on both sides with the same bytes and the unchecked one is untouched; the dialog
// opens again with the options last used. The window frame's close box is refused while the worker runs (its scan
// and the review it pauses in) and closes the dialog once the run has ended.
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace tabgroups_e2e {
// The desktop's close request to a window (TabGroups_test.cpp).
bool SendDeleteWindow(const QString& Display, qulonglong Window);
}  // namespace tabgroups_e2e

namespace fm_sync_e2e {

struct TSyncRun : TProgramRun {
    // The last traced place of a control: "FMPanel button fmtSync" or "Dialog Synchronize | btnScan".
    QRect Last(const QString& Prefix) const { return LastTracedRect(Copy.TraceFile(), Prefix + QStringLiteral(" | Rect=")); }
    void ClickIn(qulonglong Win, const QPoint& At) { ClickInWindow(X.Display, Win, At); }
    void Shot(const QString& Name) {
        if (Shots.isEmpty()) return;
        SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
};

}  // namespace fm_sync_e2e

using namespace fm_sync_e2e;
using file_manager_run_e2e::ConnectWithFirstProfile;
using file_manager_run_e2e::SuiteSftpProfile;

TEST(FileManagerSyncXvfb, UploadAndDownloadWithOneItemUnchecked) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    QTemporaryDir work;
    const QString local = work.path() + "/files";
    const QString remote = s.Home() + "/fmsync";
    QDir(remote).removeRecursively();
    PutTestFile(local + "/a.txt", QByteArray(5000, 'a'));
    PutTestFile(local + "/b.txt", "keep me local\n");
    PutTestFile(local + "/css/site.css", "body { margin: 0 }\n");
    PutTestFile(remote + "/r.txt", "from the server\n");
    for (const QString& f : {local + "/a.txt", local + "/b.txt", local + "/css/site.css"}) {
        QFile h(f);
        ASSERT_TRUE(h.open(QIODevice::ReadWrite));
        h.setFileTime(QDateTime::currentDateTime().addSecs(-300), QFileDevice::FileModificationTime);
    }
    s.GiveToUser(s.Home());

    TSyncRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + local + "\r\nExplPathRight=" + local + "\r\n"));
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {SuiteSftpProfile(s, remote)});
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 20000));
    QThread::msleep(500);

    // The File Commander, connected over SFTP (profile list, host-key question).
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(WaitFor([&] { return r.Last("FMPanel button fmtConnect").isValid(); }, 8000));
    const QRect connectButton = r.Last("FMPanel button fmtConnect");
    r.ClickIn(r.Window, QPoint(connectButton.x() + 10, connectButton.center().y()));
    ASSERT_TRUE(ConnectWithFirstProfile(r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("FMPanel remote row r.txt"); }, 15000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Last("FMPanel button fmtSync").isValid(); }, 8000));

    // Sync: the options page, "Upload and download" (the default for a new profile) chosen.
    auto openDialog = [&]() -> qulonglong {
        const QRect b = r.Last("FMPanel button fmtSync");
        r.ClickIn(r.Window, QPoint(b.x() + 10, b.center().y()));
        qulonglong d = 0;
        EXPECT_TRUE(WaitFor([&] { return (d = WindowByName(r.X.Display, "^ ?Synchronize$")) != 0; }, 10000));
        EXPECT_TRUE(WaitFor([&] { return r.Last("Dialog Synchronize | btnScan").isValid(); }, 8000));
        return d;
    };
    qulonglong dlg = openDialog();
    ASSERT_NE(dlg, 0u);
    QThread::msleep(300);
    r.Shot("sync-options");
    const QRect combo = r.Last("Dialog Synchronize | scComboBox1");
    ASSERT_TRUE(combo.isValid());
    r.ClickIn(dlg, combo.center());
    QThread::msleep(400);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "End", "Return"});
    QThread::msleep(200);

    // Scan: the report lists the planned actions. The close box, pressed right after Scan, reaches the dialog while
    // its worker scans or waits in the review: refused, the report still comes (it is traced only while shown).
    r.ClickIn(dlg, r.Last("Dialog Synchronize | btnScan").center());
    ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(r.X.Display, dlg));
    ASSERT_TRUE(WaitFor([&] { return r.Last("Dialog Synchronize | ListView1").isValid(); }, 20000)) << r.Trace().right(2000).toStdString();
    // Once more during the review, with the worker paused: the dialog stays and its list takes the clicks below.
    ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(r.X.Display, dlg));
    QThread::msleep(300);
    r.Shot("sync-report");
    // The rows in scan order: a.txt, b.txt, css/site.css up, r.txt down. The second is unchecked.
    const QRect view = r.Last("Dialog Synchronize | ListView1");
    r.ClickIn(dlg, QPoint(view.x() + 150, view.bottom() - 10));
    QThread::msleep(200);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Home", "Down", "space"});
    QThread::msleep(300);
    r.Shot("sync-unchecked");
    r.ClickIn(dlg, r.Last("Dialog Synchronize | btnScan").center());

    // Run: once the worker has ended, the checked files on both sides, byte-exact; the unchecked one untouched.
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("Synchronize run ended"); }, 30000)) << r.Trace().right(2000).toStdString();
    EXPECT_EQ(ReadAll(remote + "/a.txt"), QByteArray(5000, 'a'));
    EXPECT_EQ(ReadAll(remote + "/css/site.css"), "body { margin: 0 }\n");
    EXPECT_EQ(ReadAll(local + "/r.txt"), "from the server\n");
    EXPECT_FALSE(QFileInfo::exists(remote + "/b.txt"));
    EXPECT_EQ(ReadAll(local + "/b.txt"), "keep me local\n");
    // The run's end has written the time-stamp records; the dialog offers Close only.
    EXPECT_TRUE(QFileInfo::exists(r.Copy.DataFolder + "/Data/RemoteSync/Box SFTP.xml"));
    QThread::msleep(500);
    r.Shot("sync-done");
    // The worker has ended: now the close box closes the dialog.
    ASSERT_EQ(WindowByName(r.X.Display, "^ ?Synchronize$"), dlg);
    ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(r.X.Display, dlg));
    EXPECT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^ ?Synchronize$") == 0; }, 8000));
    auto closeDialog = [&] {
        return WaitFor([&] {
            const qulonglong w = WindowByName(r.X.Display, "^ ?Synchronize$");
            if (w == 0) return true;
            Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(w)});
            Xdotool(r.X.Display, {"key", "--clearmodifiers", "Escape"});
            QThread::msleep(300);
            return false;
        }, 8000);
    };
    ASSERT_TRUE(closeDialog());

    // Opened again: the direction last used.
    // (the writer thread writes the profiles file a moment after the dialog's save)
    QString settings;
    EXPECT_TRUE(WaitFor([&] {
        settings = QString::fromLocal8Bit(ReadAll(ProfilesFilePath(r.Copy.DataFolder)));
        return settings.contains("Directions=2");
    }, 5000)) << settings.toStdString();
    dlg = openDialog();
    ASSERT_NE(dlg, 0u);
    QThread::msleep(300);
    r.Shot("sync-again");
    ASSERT_TRUE(closeDialog());

    QuitByKeys(r.X.Display, r.Window, r.Q);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
