// The site worker against the real test servers (vsftpd plain and explicit TLS, sshd), with a small host that
// stands in for the site panel: it owns the connection set, starts the jobs and answers their questions,
// recording on which thread it was asked.
#include "SiteTestHost.h"

namespace {

TEST(SitePermissions, TextToNumber) {
    const std::pair<const char*, int> cases[] = {
        {"drwxr-xr-x", 755}, {"-rw-r--r--", 644}, {"rwxr-x", 750}, {"rwx", 700}, {"", 0}, {"rw", 0},
        {"rwsr-xr-x", 755},  {"rwSr--r--", 644},  {"drwxrwxrwt", 777}, {"drwxrwxrwT", 776}, {"0750", 750},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(SitePermissionTextToNumber(QString::fromLatin1(text)), n) << text;
    EXPECT_EQ(SitePermissionDigitsToMode(QStringLiteral("644")), 0644);
    EXPECT_EQ(SitePermissionDigitsToMode(QStringLiteral("7")), 07);
    EXPECT_EQ(SitePermissionDigitsToMode(QStringLiteral("")), 0);
    EXPECT_EQ(SitePermissionDigitsToMode(QStringLiteral("8")), -1);
    EXPECT_EQ(SitePermissionDigitsToMode(QStringLiteral("1755")), -1);
    EXPECT_EQ(SiteModeToNumber(0750), 750);
}

TEST(SiteNames, ListedNamesThatLeaveTheFolderAreUnsafe) {
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "/etc"}) EXPECT_FALSE(SiteListedNameSafe(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(SiteListedNameSafe(QStringLiteral("a") + QChar(0)));
    for (const char* good : {"a..b", ".htaccess", "with blank"}) EXPECT_TRUE(SiteListedNameSafe(QString::fromLatin1(good)));
    EXPECT_EQ(SiteLocalPath(QStringLiteral("/a/dir  ")), QStringLiteral("/a/dir "));  // one marker, a real blank kept
    EXPECT_TRUE(SiteIsFolderEntry(QStringLiteral("/a/dir ")));
}

TEST_P(SiteWorker, ListsSortsAndHidesAndGoesUp) {
    TResult r = Run(siteListFolder, {}, QStringLiteral("/"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_FALSE(r.List.isEmpty());
    r = Run(siteListFolder, {}, Root + QStringLiteral("/www/"));
    EXPECT_EQ(Lines(r.List), (QStringList{QStringLiteral("img=d"), QStringLiteral("a.txt=f"), QStringLiteral("B.txt=f")}));
    EXPECT_EQ(r.List.value(1).Permissions, 644);
    r = Run(siteListFolder, {}, Root + QStringLiteral("/www"), true);
    EXPECT_TRUE(Lines(r.List).contains(QStringLiteral(".htaccess=f")));
    if (!Sftp()) {
        // ".." goes up from the folder the client stands in.
        r = Run(siteListFolder, {}, QStringLiteral(".."));
        EXPECT_EQ(Lines(r.List), QStringList{QStringLiteral("www=d")});
    }
    EXPECT_TRUE(Host.OnUiThread);
}

TEST_P(SiteWorker, FileOperationsOnTheServer) {
    const QString www = Root + QStringLiteral("/www");
    TResult r = Run(siteCreateRemoteDir, {{QString(), www + QStringLiteral("/assets")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_TRUE(QFileInfo(www + QStringLiteral("/assets")).isDir());
    r = Run(siteRenameRemote, {{www + QStringLiteral("/a.txt"), www + QStringLiteral("/c.txt")}});
    EXPECT_TRUE(QFileInfo(www + QStringLiteral("/c.txt")).isFile());
    // Moving takes the last name of the local side (a folder's without its marker).
    r = Run(siteMoveRemoteTo, {{QStringLiteral("/local/www/img "), www + QStringLiteral("/img")}}, www + QStringLiteral("/assets"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_TRUE(QFileInfo(www + QStringLiteral("/assets/img/p.png")).isFile());
    r = Run(siteSetPermissions, {{www + QStringLiteral("/c.txt"), QStringLiteral("750")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    r = Run(siteListFolder, {}, www);
    const int at = Lines(r.List).indexOf(QStringLiteral("c.txt=f"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.List[at].Permissions, 750);
    EXPECT_EQ(QFile::permissions(www + QStringLiteral("/c.txt")) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // A digit the server would take for something else is refused.
    r = Run(siteSetPermissions, {{www + QStringLiteral("/c.txt"), QStringLiteral("8")}});
    EXPECT_FALSE(r.Error.isEmpty());
    // A link to a folder goes as a link; its target keeps its files.
    QDir().mkpath(Root + QStringLiteral("/keep"));
    PutTestFile(Root + QStringLiteral("/keep/k.txt"), "k");
    QFile::link(Root + QStringLiteral("/keep"), www + QStringLiteral("/assets/lnk"));
    QvRemoteServers::Get().GiveToUser(Root);
    r = Run(siteDeleteRemote, {{www + QStringLiteral("/assets/lnk"), QStringLiteral("d")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_FALSE(QFileInfo(www + QStringLiteral("/assets/lnk")).isSymLink());
    EXPECT_TRUE(QFileInfo(Root + QStringLiteral("/keep/k.txt")).isFile());
    QFile::link(Root + QStringLiteral("/keep"), www + QStringLiteral("/assets/lnk2"));
    r = Run(siteDeleteRemote, {{www + QStringLiteral("/assets"), QStringLiteral("d")}, {www + QStringLiteral("/B.txt"), QStringLiteral("f")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error);
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/assets")));
    EXPECT_FALSE(QFileInfo::exists(www + QStringLiteral("/B.txt")));
    EXPECT_TRUE(QFileInfo(Root + QStringLiteral("/keep/k.txt")).isFile());
    // The time stamps of a pair never transferred.
    r = Run(siteGetSyncInfo, {{www + QStringLiteral("/c.txt"), www + QStringLiteral("/c.txt")}});
    ASSERT_EQ(r.List.size(), 4);
    EXPECT_NE(r.List[0].Value, QStringLiteral("0"));
    // Both sides are the same file: the same instant in local time.
    EXPECT_NEAR(r.List[0].Value.toDouble(), r.List[1].Value.toDouble(), 1.5 / 86400);
    EXPECT_EQ(Lines(r.List.mid(2)), (QStringList{QStringLiteral("0=0"), QStringLiteral("0=0")}));
}

TEST_P(SiteWorker, FailuresAreReported) {
    const TSiteJobList old = {{QStringLiteral("x"), QStringLiteral("f"), 0}};
    TResult r = RunJob(Host, Data.path(), &Set, QStringLiteral("Site"), siteListFolder, old, Root + QStringLiteral("/missing"));
    ASSERT_EQ(Host.Errors.size(), 1);
    EXPECT_TRUE(Host.Errors[0].contains(Root + QStringLiteral("/missing"))) << qPrintable(Host.Errors[0]);
    if (!Sftp()) {
        EXPECT_TRUE(Host.Errors[0].startsWith(QStringLiteral("Error listing folder: "))) << qPrintable(Host.Errors[0]);
        EXPECT_EQ(r.List, old);
    }
    Set.Disconnect();
    Profile(QStringLiteral("Wrong"), QStringLiteral("not-the-password"), Sftp() ? QvRemoteServers::Get().SshPort()
                                                                           : QvRemoteServers::Get().FtpPort(QvFtpServerMode(GetParam())));
    r = Run(siteError, {}, QString(), false, QStringLiteral("Wrong"));
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
    EXPECT_FALSE(r.Detail.isEmpty());
    // A name with a line break never reaches an FTP command.
    Set.Disconnect();
    r = Run(siteCreateRemoteDir, {{QString(), Root + QStringLiteral("/a\r\nDELE x")}});
    if (!Sftp()) {
        EXPECT_FALSE(r.Error.isEmpty());
    }
    EXPECT_TRUE(Host.OnUiThread);
}

TEST_P(SiteWorker, AnEmptyPasswordIsAskedOncePerProfileAndNeverStored) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = Sftp() ? s.SshPort() : s.FtpPort(QvFtpServerMode(GetParam()));
    Profile(QStringLiteral("Asked"), QString(), port);
    Profile(QStringLiteral("Other"), QString(), port);
    const QByteArray stored = ReadTestFile(ProfilesFilePath(Data.path()));
    Host.Passwords = {s.Password()};
    TResult r = Run(siteListFolder, {}, Root, false, QStringLiteral("Asked"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Host.PasswordCaptions, QStringList{QStringLiteral("Enter a password")});
    // The question names whose password it is.
    EXPECT_EQ(Host.PasswordPrompts, QStringList{QStringLiteral("Password of %1 at localhost:").arg(s.UserName())});
    Set.Disconnect();
    // FTP keeps the answer for the same profile; SFTP asks on every new connection.
    Host.Passwords = {s.Password()};
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Asked"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Host.PasswordCaptions.size(), Sftp() ? 2 : 1);
    Set.Disconnect();
    // Another profile never gets the first one's password: it is asked, and a wrong answer fails.
    Host.Passwords = {QStringLiteral("wrong")};
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Other"));
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
    EXPECT_EQ(Host.PasswordCaptions.size(), Sftp() ? 3 : 2);
    // Cancelled: nothing is tried.
    Set.Disconnect();
    Host.Passwords.clear();
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Other"));
    EXPECT_TRUE(r.Cancelled);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(ReadTestFile(ProfilesFilePath(Data.path())), stored);
    EXPECT_TRUE(Host.OnUiThread);
}

// A password the program's own connection logged in with for the profile (typed in the File Commander) is taken
// without a question; one that does not log in here is not taken again: the user is asked.
TEST_P(SiteWorker, APasswordTheProgramsConnectionKnowsIsNotAskedAgain) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = Sftp() ? s.SshPort() : s.FtpPort(QvFtpServerMode(GetParam()));
    Profile(QStringLiteral("Shared"), QString(), port);
    Host.Known[QStringLiteral("Shared|") + s.UserName()] = s.Password();
    TResult r = Run(siteListFolder, {}, Root, false, QStringLiteral("Shared"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_TRUE(Host.PasswordCaptions.isEmpty());
    // (the panel's own memory of the typed password forgotten, as after a restart of the panel)
    auto fresh = [this] {
        Set.Disconnect();
        Set.TypedPasswordProfile.clear();
        Set.TypedPassword.clear();
    };
    fresh();
    // Another user name of the same profile is not that login.
    Host.Known.clear();
    Host.Known[QStringLiteral("Shared|someone-else")] = s.Password();
    Host.Passwords = {s.Password()};
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Shared"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Host.PasswordCaptions.size(), 1);
    fresh();
    // A known password the server refuses: the connect fails once, and the next one asks.
    Host.PasswordCaptions.clear();
    Host.Known.clear();
    Host.Known[QStringLiteral("Shared|") + s.UserName()] = QStringLiteral("changed-since");
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Shared"));
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
    EXPECT_TRUE(Host.PasswordCaptions.isEmpty());
    fresh();
    Host.Passwords = {s.Password()};
    r = Run(siteListFolder, {}, Root, false, QStringLiteral("Shared"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Host.PasswordCaptions.size(), 1);
    EXPECT_TRUE(Host.OnUiThread);
}

INSTANTIATE_TEST_SUITE_P(Servers, SiteWorker,
                         testing::Values(-1, int(QvFtpServerMode::Plain), int(QvFtpServerMode::ExplicitTls)),
                         [](const testing::TestParamInfo<int>& I) {
                             return std::string(I.param < 0 ? "Sftp" : I.param == 0 ? "Ftp" : "Ftps");
                         });

class SiteWorkerSsh : public testing::Test {};

TEST_F(SiteWorkerSsh, AChangedHostKeyIsRefusedUnlessAccepted) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    ASSERT_NE(s.SshPort(), 0);
    QTemporaryDir data;
    qputenv("HOME", data.path().toUtf8());
    QDir().mkpath(data.path() + QStringLiteral("/Data"));
    TEntry e;
    e.Name = QStringLiteral("Ssh");
    e.Address = QStringLiteral("127.0.0.1");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = s.SshPort();
    e.Server = 3;
    SaveProfiles(ProfilesFilePath(data.path()), {e});
    THost host;
    TSiteConnectionSet set;
    TResult r = RunJob(host, data.path(), &set, e.Name, siteError, {});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Detail);
    EXPECT_EQ(host.KeyChanged, QList<bool>{false});
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/Data/Cert/127.0.0.1-Ssh.hostkey")));
    set.Disconnect();
    // The same key: no question.
    r = RunJob(host, data.path(), &set, e.Name, siteError, {});
    EXPECT_EQ(host.KeyChanged.size(), 1);
    set.Disconnect();
    s.RestartSsh(true);
    host.KeyAnswer = THostKeyAnswer::Refuse;
    r = RunJob(host, data.path(), &set, e.Name, siteError, {});
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
    EXPECT_EQ(host.KeyChanged, (QList<bool>{false, true}));
    host.KeyAnswer = THostKeyAnswer::AcceptOnce;
    r = RunJob(host, data.path(), &set, e.Name, siteError, {});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Detail);
    EXPECT_TRUE(host.OnUiThread);
    set.Disconnect();
}

TEST(SiteWorkerLocal, LocalJobsNeedNoServer) {
    QTemporaryDir data, work;
    qputenv("HOME", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", (data.path() + QStringLiteral("/xdg")).toUtf8());
    QDir().mkpath(data.path() + QStringLiteral("/Data"));
    TEntry e;
    e.Name = QStringLiteral("Gone");
    e.Address = QStringLiteral("127.0.0.1");
    e.Port = 1;  // nothing listens
    e.Password = QStringLiteral("pw");
    SaveProfiles(ProfilesFilePath(data.path()), {e});
    const QString w = work.path();
    QDir().mkpath(w + QStringLiteral("/src/dir/sub"));
    PutTestFile(w + QStringLiteral("/src/dir/sub/x.txt"), "x");
    PutTestFile(w + QStringLiteral("/src/f.txt"), "f");
    QDir().mkpath(w + QStringLiteral("/to"));
    THost host;
    TSiteConnectionSet set;
    TResult r = RunJob(host, data.path(), &set, e.Name, siteCopyLocalTo,
                       {{w + QStringLiteral("/src/dir "), QString()}, {w + QStringLiteral("/src/f.txt"), QString()}},
                       QString(), w + QStringLiteral("/to"));
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(ReadTestFile(w + QStringLiteral("/to/dir/sub/x.txt")), "x");
    EXPECT_EQ(ReadTestFile(w + QStringLiteral("/to/f.txt")), "f");
    QDir().mkpath(w + QStringLiteral("/moved"));
    r = RunJob(host, data.path(), &set, e.Name, siteMoveLocalTo, {{w + QStringLiteral("/src/dir "), QString()}}, QString(),
               w + QStringLiteral("/moved"));
    EXPECT_TRUE(QFileInfo(w + QStringLiteral("/moved/dir/sub/x.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(w + QStringLiteral("/src/dir")));
    r = RunJob(host, data.path(), &set, e.Name, siteDeleteLocal, {{w + QStringLiteral("/to/f.txt"), QStringLiteral("f")}});
    EXPECT_FALSE(QFileInfo::exists(w + QStringLiteral("/to/f.txt")));
    EXPECT_TRUE(QFileInfo(data.path() + QStringLiteral("/xdg/Trash/files/f.txt")).isFile());
    // A folder copied into itself is left alone.
    r = RunJob(host, data.path(), &set, e.Name, siteCopyLocalTo, {{w + QStringLiteral("/to "), QString()}}, QString(),
               w + QStringLiteral("/to/dir"));
    EXPECT_FALSE(QFileInfo::exists(w + QStringLiteral("/to/dir/to")));
    // A job that needs the unreachable server reports it.
    r = RunJob(host, data.path(), &set, e.Name, siteListFolder, {}, QStringLiteral("/"));
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
    r = RunJob(host, data.path(), &set, QStringLiteral("NoSuchProfile"), siteListFolder, {}, QStringLiteral("/"));
    EXPECT_EQ(r.Error, QStringLiteral("#1"));
}

}  // namespace
