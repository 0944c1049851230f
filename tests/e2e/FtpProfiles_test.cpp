// The real program under Xvfb: File > FTP > Server settings... opens the profile list on a fresh data folder; a new
// profile made with the keyboard is stored in Data/ftp_profiles.ini for the owner only, its password not in clear,
// and it is still there after the program starts again and the list is opened and closed once more.
#include "E2eSupport.h"
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The profile list through the menu search; its window, or 0.
qulonglong OpenFtpProfileList(const QString& Display, qulonglong Window, const QString& TraceFile) {
    qulonglong list = 0;
    if (RunMenuSearch(Display, Window, TraceFile, "Server settings"))
        WaitFor([&] { return (list = WindowByName(Display, "FTP Profiles")) != 0; }, 15000);
    return list;
}

void QuitProfilesRun(const QString& Display, qulonglong Window, TChild& Process) {
    QuitByKeys(Display, Window, Process);
}

}  // namespace

TEST(FtpProfilesXvfb, NewProfileIsStoredForTheOwnerAndKept) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString file = copy.DataFolder + "/Data/ftp_profiles.ini";
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    {
        TChild process;
        copy.Start(process, {}, env);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        const qulonglong list = OpenFtpProfileList(x.Display, window, copy.TraceFile());
        ASSERT_NE(list, 0u);
        // An empty list: the focus is on the list, and the next stop is New Entry.
        Keys(x.Display, list, {"Tab", "space"});
        qulonglong editor = 0;
        ASSERT_TRUE(WaitFor([&] { return (editor = WindowByName(x.Display, "Connection profile")) != 0; }, 5000));
        QThread::msleep(300);
        Keys(x.Display, editor, {});
        Xdotool(x.Display, {"type", "--delay", "20", "Mirror"}, 10000);
        Xdotool(x.Display, {"key", "Tab"});
        Xdotool(x.Display, {"type", "--delay", "20", "ftp://mirror.example"}, 10000);
        Xdotool(x.Display, {"key", "Tab"});
        Xdotool(x.Display, {"type", "--delay", "20", "anna"}, 10000);
        Xdotool(x.Display, {"key", "Tab"});
        Xdotool(x.Display, {"type", "--delay", "20", "s3cret!pw"}, 10000);
        Xdotool(x.Display, {"key", "Return"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "Connection profile") == 0; }, 5000));
        // Closing the list stores it.
        Keys(x.Display, list, {"Escape"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "FTP Profiles") == 0; }, 5000));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(file); }, 5000));
        QuitProfilesRun(x.Display, window, process);
        EXPECT_EQ(process->state(), QProcess::NotRunning);
    }
    const QByteArray stored = ReadAll(file);
    EXPECT_FALSE(stored.contains("s3cret")) << stored.constData();
    EXPECT_TRUE(stored.contains("[Mirror]")) << stored.constData();
    EXPECT_EQ(QFile(file).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    auto check = [&] {
        const auto profiles = LoadProfiles(file);
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_EQ(profiles[0].Name, QStringLiteral("Mirror"));
        EXPECT_EQ(profiles[0].Address, QStringLiteral("mirror.example"));
        EXPECT_EQ(profiles[0].UserName, QStringLiteral("anna"));
        EXPECT_EQ(profiles[0].Password, QStringLiteral("s3cret!pw"));
    };
    check();
    {
        // Started again: the list opens on the stored profile and closing it keeps it.
        TChild process;
        copy.Start(process, {}, env);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2; }, 60000));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        const qulonglong list = OpenFtpProfileList(x.Display, window, copy.TraceFile());
        ASSERT_NE(list, 0u);
        Keys(x.Display, list, {"Escape"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "FTP Profiles") == 0; }, 5000));
        QuitProfilesRun(x.Display, window, process);
        EXPECT_EQ(process->state(), QProcess::NotRunning);
    }
    check();
    EXPECT_FALSE(ReadAll(file).contains("s3cret"));
}

// Connect from File > FTP > Server settings... while the FTP panel is hidden (a fresh data folder): the panel comes
// up with the server's folder listed, instead of a connection nothing on screen shows.
TEST(FtpProfilesXvfb, ConnectingFromServerSettingsShowsTheHiddenFtpPanel) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home() + "/panel-shown";
    QDir(home).removeRecursively();
    PutTestFile(home + "/shown.txt", "x\n");
    s.GiveToUser(s.Home());
    file_manager_run_e2e::TFileManagerRun r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {file_manager_run_e2e::SuiteSftpProfile(s, home)});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_FALSE(r.Trace().contains("FTPPanel list"));
    ASSERT_TRUE(RunMenuSearch(r.X.Display, r.Window, r.Copy.TraceFile(), "Server settings"));
    ASSERT_TRUE(file_manager_run_e2e::ConnectWithFirstProfile(r.X.Display));
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("FTPPanel row shown.txt"); }, 20000)) << r.Trace().right(2000).toStdString();
    r.Quit();
    QDir(home).removeRecursively();
}
