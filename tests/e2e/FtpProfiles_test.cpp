// The real program under Xvfb: File > FTP > Server settings... opens the profile list on a fresh data folder; a new
// profile made with the keyboard is stored in Data/ftp_profiles.ini for the owner only, its password not in clear,
// and it is still there after the program starts again and the list is opened and closed once more.
#include "E2eSupport.h"
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestKeyring.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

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
        // Closing the list stores it; where no keyring answers, the user is told the password goes to the file.
        Keys(x.Display, list, {"Escape"});
        ASSERT_TRUE(WaitFor([&] {
            if (const qulonglong notice = WindowByName(x.Display, "Information")) Keys(x.Display, notice, {"Return"});
            return WindowByName(x.Display, "FTP Profiles") == 0;
        }, 10000));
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
// up with the server's start folder listed, instead of a connection nothing on screen shows.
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
    // (the panel lists the server's start folder)
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("FTPPanel row .. |"); }, 20000)) << r.Trace().right(2000).toStdString();
    r.Quit();
    QDir(home).removeRecursively();
}

namespace {

// The program of Run started with Env, shown.
bool StartWith(file_manager_run_e2e::TFileManagerRun& Run, const QProcessEnvironment& Env) {
    Run.Copy.Start(Run.Q, {}, Env);
    if (!WaitFor([&] { return ReadAll(Run.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Run.X.Display)) != 0; }, 20000);
}

// sshd's key accepted when it is asked about; true once the FTP panel lists the server's folder (traced after From).
bool ListedAcceptingTheKey(file_manager_run_e2e::TFileManagerRun& Run, qsizetype From) {
    return WaitFor([&] {
        if (const qulonglong key = WindowByName(Run.X.Display, "Untrusted key")) {
            Xdotool(Run.X.Display, {"windowfocus", "--sync", QString::number(key)});
            Run.KeysToPopup({"space"});
            QThread::msleep(200);
            Run.KeysToPopup({"Return"});
        }
        return Run.Trace().mid(From).contains("FTPPanel row .. |");
    }, 30000);
}

// The profile list through the menu search, the profile Downs below the first connected, sshd's key accepted
// when it is asked about; true once the FTP panel lists the server's folder (traced after From).
bool ConnectFromList(file_manager_run_e2e::TFileManagerRun& Run, int Downs, qsizetype From) {
    if (!RunMenuSearch(Run.X.Display, Run.Window, Run.Copy.TraceFile(), "Server settings")) return false;
    qulonglong list = 0;
    if (!WaitFor([&] { return (list = WindowByName(Run.X.Display, "FTP Profiles")) != 0; }, 15000)) return false;
    QThread::msleep(400);
    Xdotool(Run.X.Display, {"windowfocus", "--sync", QString::number(list)});
    for (int i = 0; i < Downs; ++i) Run.KeysToPopup({"Down"});
    Run.KeysToPopup({"Return"});
    return ListedAcceptingTheKey(Run, From);
}

// What the keyring runs share: the suite's sshd, a keyring of the run's own, a folder Sub of the test user's home
// with a file, and a fresh data folder whose profile file holds "Box One" and "Box Two" (one password, the form
// of today's files).
struct TTwoProfilesAndAKeyring {
    TTestKeyring Keyring;
    QString Home, File, Owner, Password;
    file_manager_run_e2e::TFileManagerRun R;
    QString Skip;  // why the run cannot be made here
    bool Ready = false;

    explicit TTwoProfilesAndAKeyring(const QString& Sub) {
        QvRemoteServers& s = QvRemoteServers::Get();
        if (!TXvfb::Available()) Skip = "Xvfb or xdotool is not installed";
        else if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) Skip = s.SshSkipReason().isEmpty() ? "no sshd" : s.SshSkipReason();
        else if (!Keyring.Ok()) Skip = Keyring.SkipReason;
        if (!Skip.isEmpty() || !R.Copy.Ok) return;
        Home = s.Home() + u'/' + Sub;
        QDir(Home).removeRecursively();
        PutTestFile(Home + "/kept.txt", "x\n");
        s.GiveToUser(s.Home());
        R.Copy.EnableTrace(true);
        if (!R.Copy.InstallDataFolder(QString())) return;
        File = ProfilesFilePath(R.Copy.DataFolder);
        Owner = QFileInfo(File).absoluteFilePath();
        Password = s.Password();
        TEntry one = file_manager_run_e2e::SuiteSftpProfile(s, Home), two = one;
        one.Name = "Box One";
        two.Name = "Box Two";
        SaveProfiles(File, {one, two});
        Ready = R.X.Start();
    }
    // Both passwords in the keyring, one entry each, and no form of them in the file.
    void ExpectKeptInKeyring() {
        const QByteArray text = ReadAll(File);
        EXPECT_FALSE(text.contains("Password=")) << text.toStdString();
        EXPECT_EQ(text.count("PasswordStore=keyring"), 2) << text.toStdString();
        for (const char* name : {"Box One", "Box Two"})
            EXPECT_EQ(Keyring.Lookup({"owner", Owner, "name", name, "kind", "password"}), Password.toUtf8()) << name;
    }
    ~TTwoProfilesAndAKeyring() {
        if (!Home.isEmpty()) QDir(Home).removeRecursively();
    }
};

}  // namespace

// Two profiles with one password, written as before the keyring (the cipher text in the file), while a desktop
// keyring runs: the profile list's save moves both passwords into the keyring, one entry each, and the file then
// holds no form of them; after a restart the second profile connects with its password read from the keyring.
TEST(FtpProfilesXvfb, WithAKeyringTwoProfilesKeepNoPasswordFormAndConnect) {
    TTwoProfilesAndAKeyring k("keyring");
    if (!k.Skip.isEmpty()) GTEST_SKIP() << qPrintable(k.Skip);
    ASSERT_TRUE(k.Ready);
    ASSERT_EQ(ReadAll(k.File).count("\nPassword="), 2);  // today's form, the same text twice

    const QProcessEnvironment env = k.Keyring.Environment(k.R.Copy.Environment("xcb", k.R.X.Display));
    ASSERT_TRUE(StartWith(k.R, env));
    ASSERT_TRUE(ConnectFromList(k.R, 0, 0)) << k.R.Trace().right(2000).toStdString();
    k.ExpectKeptInKeyring();
    k.R.Quit();

    // Started again: the second profile connects; no password question comes up.
    const qsizetype again = k.R.Trace().size();
    ASSERT_TRUE(StartWith(k.R, env));
    ASSERT_TRUE(ConnectFromList(k.R, 1, again)) << k.R.Trace().mid(again).right(2000).toStdString();
    EXPECT_FALSE(k.R.Trace().mid(again).contains("Enter a password"));
    EXPECT_FALSE(ReadAll(k.File).contains("Password="));
    k.R.Quit();
}

// A run that reaches no keyring between two that do: the profiles read then have no password, the one connected is
// typed at the question, and the list's save leaves every keyring mark and entry as it was. Started again with the
// keyring, both profiles connect with no question, and the keyring still holds both entries.
TEST(FtpProfilesXvfb, ARunWithoutTheKeyringKeepsEveryKeyringPassword) {
    TTwoProfilesAndAKeyring k("keyring-gone");
    if (!k.Skip.isEmpty()) GTEST_SKIP() << qPrintable(k.Skip);
    ASSERT_TRUE(k.Ready);
    auto keptInKeyring = [&] { k.ExpectKeptInKeyring(); };

    const QProcessEnvironment withKeyring = k.Keyring.Environment(k.R.Copy.Environment("xcb", k.R.X.Display));
    ASSERT_TRUE(StartWith(k.R, withKeyring));
    ASSERT_TRUE(ConnectFromList(k.R, 0, 0)) << k.R.Trace().right(2000).toStdString();
    keptInKeyring();
    k.R.Quit();

    // No session bus at all: the password is asked for and typed.
    QProcessEnvironment without = withKeyring;
    without.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + k.R.Copy.DataFolder + "/no-bus");
    qsizetype from = k.R.Trace().size();
    ASSERT_TRUE(StartWith(k.R, without));
    ASSERT_TRUE(RunMenuSearch(k.R.X.Display, k.R.Window, k.R.Copy.TraceFile(), "Server settings"));
    qulonglong list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowByName(k.R.X.Display, "FTP Profiles")) != 0; }, 15000));
    QThread::msleep(400);
    Xdotool(k.R.X.Display, {"windowfocus", "--sync", QString::number(list)});
    k.R.KeysToPopup({"Return"});
    qulonglong ask = 0;
    ASSERT_TRUE(WaitFor([&] { return (ask = WindowByName(k.R.X.Display, "Enter a password")) != 0; }, 20000))
        << k.R.Trace().mid(from).right(2000).toStdString();
    Xdotool(k.R.X.Display, {"windowfocus", "--sync", QString::number(ask)});
    QThread::msleep(300);
    Xdotool(k.R.X.Display, {"type", "--delay", "20", k.Password}, 10000);
    k.R.KeysToPopup({"Return"});
    EXPECT_TRUE(ListedAcceptingTheKey(k.R, from)) << k.R.Trace().mid(from).right(2000).toStdString();
    keptInKeyring();
    k.R.Quit();
    keptInKeyring();

    // With the keyring again: each profile connects with no question, and both entries are still there.
    for (int downs : {0, 1}) {
        from = k.R.Trace().size();
        ASSERT_TRUE(StartWith(k.R, withKeyring));
        ASSERT_TRUE(ConnectFromList(k.R, downs, from)) << k.R.Trace().mid(from).right(2000).toStdString();
        EXPECT_FALSE(k.R.Trace().mid(from).contains("Enter a password"));
        k.R.Quit();
        keptInKeyring();
    }
}

// Connected, the profile list chooses another profile: "Connect to another FTP site" (the reconnect question's
// first choice, taken with Return) connects the chosen profile at once; the list does not come a second time.
TEST(FtpProfilesXvfb, AnotherSiteChosenInTheListConnectsWithoutTheListAgain) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString homeOne = s.Home() + "/another-one", homeTwo = s.Home() + "/another-two";
    for (const QString& h : {homeOne, homeTwo}) QDir(h).removeRecursively();
    PutTestFile(homeOne + "/first.txt", "1\n");
    PutTestFile(homeTwo + "/second.txt", "2\n");
    s.GiveToUser(s.Home());
    file_manager_run_e2e::TFileManagerRun r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    TEntry one = file_manager_run_e2e::SuiteFtpProfile(s, homeOne);
    one.Name = "Box One";
    ASSERT_GT(one.Port, 0) << qPrintable(s.LastError());
    TEntry two = one;
    two.Name = "Box Two";
    two.remote = homeTwo;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {one, two});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(ConnectFromList(r, 0, 0)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("FTPPanel row first.txt |"); }, 20000)) << r.Trace().right(2000).toStdString();

    const qsizetype from = r.Trace().size();
    ASSERT_TRUE(RunMenuSearch(r.X.Display, r.Window, r.Copy.TraceFile(), "Server settings"));
    qulonglong list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowByName(r.X.Display, "FTP Profiles")) != 0; }, 15000));
    QThread::msleep(400);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(list)});
    r.KeysToPopup({"Down"});
    r.KeysToPopup({"Return"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = WindowByName(r.X.Display, "^ ?Connection$")) != 0; }, 15000))
        << r.Trace().mid(from).right(2000).toStdString();
    QThread::msleep(300);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(question)});
    r.KeysToPopup({"Return"});
    // The list coming again would wait for the user: it is closed then, and the second profile never connects.
    bool listAgain = false;
    EXPECT_TRUE(WaitFor([&] {
        if (const qulonglong again = WindowByName(r.X.Display, "FTP Profiles")) {
            listAgain = true;
            Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(again)});
            r.KeysToPopup({"Escape"});
        }
        return r.Trace().mid(from).contains("FTPPanel row second.txt |");
    }, 30000)) << r.Trace().mid(from).right(2000).toStdString();
    EXPECT_FALSE(listAgain) << "the profile list came a second time";
    r.Quit();
    for (const QString& h : {homeOne, homeTwo}) QDir(h).removeRecursively();
}
