// The profile file, the address book import and the stored-password cipher on small fixture files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unistd.h>
#include <QTemporaryDir>

#include "TestFiles.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"
#include "common/MemIni.h"
#include "platform/remote/Keyring.h"

namespace {

// Western European ANSI for the byte-exact cases; restored after each test.
class RemoteProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldCp = AnsiCodePage::SystemAnsiCodePage();
        AnsiCodePage::SetSystemAnsiCodePage(1252);
        SetProfilePassPhrase(QString());
        ASSERT_TRUE(FDir.isValid());
        FFile = ProfilesFilePath(FDir.path());
        QDir().mkpath(FDir.path() + QStringLiteral("/Data"));
    }
    void TearDown() override {
        AnsiCodePage::SetSystemAnsiCodePage(FOldCp);
        SetProfilePassPhrase(QString());
    }
    int FOldCp = 0;
    QTemporaryDir FDir;
    QString FFile;
};

}  // namespace

TEST_F(RemoteProfilesTest, CipherVectorsAndRoundTrips) {
    // Vectors computed independently with libgcrypt: key = SHA-512(pass phrase)[0..31], IV = Twofish-ECB(zero
    // block), GCRY_CIPHER_MODE_CFB8 over the ANSI (1252) bytes, then Base64.
    EXPECT_EQ(EncipherPassword(QStringLiteral("secret"), QStringLiteral("QvQuillonpr0f1les!")), QStringLiteral("HluyBWOY"));
    EXPECT_EQ(EncipherPassword(QStringLiteral("Größe 123")), QStringLiteral("Ks8G9SEnK5d9"));  // the built-in phrase
    EXPECT_EQ(EncipherPassword(QStringLiteral("p@ss w0rd"), QStringLiteral("another phrase")), QStringLiteral("VqLnqfuFGx8r"));
    EXPECT_EQ(DefaultProfilePassPhrase(), QStringLiteral("QvQuillonpr0f1les!"));
    EXPECT_EQ(EncipherPassword(QString()), QString());
    EXPECT_EQ(DecipherPassword(QString()), QString());
    for (const QString& pw : {QStringLiteral("a"), QStringLiteral("Größe 123"), QStringLiteral("with blank and = sign"),
                              QString(300, u'x')}) {
        const QString text = EncipherPassword(pw);
        EXPECT_EQ(text, EncipherPassword(pw)) << qPrintable(pw);
        EXPECT_EQ(text.size() % 4, 0);
        EXPECT_NE(text, pw);
        EXPECT_EQ(DecipherPassword(text), pw);
    }
    // The setting's pass phrase replaces the built-in one.
    SetProfilePassPhrase(QStringLiteral("another phrase"));
    EXPECT_EQ(EncipherPassword(QStringLiteral("p@ss w0rd")), QStringLiteral("VqLnqfuFGx8r"));
    // A damaged text gives a wrong password, not an error.
    EXPECT_NO_THROW(DecipherPassword(QStringLiteral("not base64 !!")));
}

TEST_F(RemoteProfilesTest, LoadSortsAndFillsDefaults) {
    PutTestFile(FFile, "[Profiles]\r\nNames=B||a|C|\r\n[a]\r\nFTP=host.a\r\nIpv6=1\r\nProxyPassWord=\r\n[B]\r\nPort=x\r\n"
                       "[C]\r\nServer=3\r\nPort=2222\r\nPasswordSSH=0\r\n[Unlisted]\r\nFTP=z\r\n");
    const QList<TEntry> list = LoadProfiles(FFile);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Name, QStringLiteral("a"));
    EXPECT_EQ(list[1].Name, QStringLiteral("B"));
    EXPECT_EQ(list[2].Name, QStringLiteral("C"));
    EXPECT_TRUE(list[0].IPv6);  // keys without regard to case
    const TEntry& b = list[1];  // every key missing or unreadable: the defaults
    EXPECT_EQ(b.Port, 21);
    EXPECT_EQ(b.RetryDelay, 30);
    EXPECT_EQ(b.Resumes, 2);
    EXPECT_EQ(b.PasswordSSH, 1);
    EXPECT_EQ(b.CertSSL, QStringLiteral("NONE"));
    EXPECT_EQ(b.Server, 0);
    EXPECT_FALSE(b.Passive);
    EXPECT_EQ(list[2].Port, 2222);
    EXPECT_EQ(list[2].PasswordSSH, 0);
    TEntry one;
    EXPECT_TRUE(LoadProfile(FFile, QStringLiteral("C"), one));
    EXPECT_FALSE(LoadProfile(FFile, QStringLiteral("Unlisted"), one));
    EXPECT_TRUE(LoadProfiles(FDir.path() + QStringLiteral("/none.ini")).isEmpty());
    // A byte-order mark is accepted.
    PutTestFile(FFile, "\xEF\xBB\xBF[Profiles]\r\nNames=\xC3\xA9t\xC3\xA9|\r\n[\xC3\xA9t\xC3\xA9]\r\nFTP=u\r\n");
    const QList<TEntry> utf8 = LoadProfiles(FFile);
    ASSERT_EQ(utf8.size(), 1);
    EXPECT_EQ(utf8[0].Name, QStringLiteral("été"));
}

TEST_F(RemoteProfilesTest, SavesKeepBackupSyncKeysAndBytes) {
    // The old file: one listed profile with the synchronise dialog's keys, one unlisted section.
    const QByteArray old = "[Profiles]\r\nNames=S\xE9rver|Old|\r\n[S\xE9rver]\r\nFTP=h\r\nExclude=*.bak|\r\nDirections=1\r\n"
                           "[Old]\r\nFTP=o\r\n[Gone]\r\nFTP=g\r\n";
    PutTestFile(FFile, old);
    QList<TEntry> list = LoadProfiles(FFile);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Name, QStringLiteral("Sérver"));
    list[1].Password = QStringLiteral("pässword");
    list.removeAt(0);  // "Old" deleted
    SaveProfiles(FFile, list);
    EXPECT_EQ(ReadTestFile(FFile + QStringLiteral(".bak")), old);
    const QByteArray first = ReadTestFile(FFile);
    EXPECT_FALSE(first.contains("[Old]"));
    EXPECT_FALSE(first.contains("[Gone]"));
    EXPECT_TRUE(first.contains("[S\xE9rver]\r\n"));  // ANSI, CR LF
    EXPECT_TRUE(first.contains("Exclude=*.bak|\r\n"));
    EXPECT_TRUE(first.contains("Directions=1\r\n"));
    EXPECT_FALSE(first.contains("p\xE4ssword"));
    EXPECT_TRUE(first.contains("Password=S1:"));
    EXPECT_EQ(QFile(FFile).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The second save keeps the backup and, with nothing changed, the bytes.
    QList<TEntry> again = LoadProfiles(FFile);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].Password, QStringLiteral("pässword"));
    SaveProfiles(FFile, again);
    EXPECT_EQ(ReadTestFile(FFile), first);
    EXPECT_EQ(ReadTestFile(FFile + QStringLiteral(".bak")), old);
    // Key order: the key table's, then the other parts' keys.
    const QList<QByteArray> lines = first.split('\n');
    const int ftp = int(lines.indexOf("FTP=h\r")), proxyPort = int(lines.indexOf("ProxyPort=\r"));
    EXPECT_LT(ftp, proxyPort);
}

// A folder nobody may write into: without write permission, or (as root, who ignores permissions) immutable.
bool LockProfileFolder(const QString& Dir, bool Lock) {
    if (geteuid() != 0)
        return QFile::setPermissions(Dir, Lock ? (QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                               : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Spawned from here rather than through QProcess: under ThreadSanitizer a fork made inside Qt leaves the checker
    // without the main thread's later locks, and the threaded suites that follow show false races.
    const QByteArray path = QFile::encodeName(Dir);
    char* argv[] = {const_cast<char*>("chattr"), const_cast<char*>(Lock ? "+i" : "-i"), const_cast<char*>(path.constData()),
                    nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/usr/bin/chattr", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RemoteProfilesTest, ReadOnlyFolderKeepsTheOldFile) {
    PutTestFile(FFile, "[Profiles]\r\nNames=A|\r\n[A]\r\nFTP=a\r\n");
    PutTestFile(FFile + QStringLiteral(".bak"), "x");
    const QByteArray before = ReadTestFile(FFile);
    const QString data = FDir.path() + QStringLiteral("/Data");
    if (!LockProfileFolder(data, true)) GTEST_SKIP() << "the folder cannot be made read-only here (chattr)";
    QList<TEntry> list = LoadProfiles(FFile);
    list[0].Address = QStringLiteral("changed");
    EXPECT_THROW(SaveProfiles(FFile, list), EFCreateError);
    LockProfileFolder(data, false);
    EXPECT_EQ(ReadTestFile(FFile), before);
}

TEST_F(RemoteProfilesTest, AddressBookNamesSummaries) {
    PutTestFile(AddressBookPath(FDir.path()), "one\r\nftp.one\r\nu1\r\npw1\r\ntwo\r\nftp.two\r\nu2\r\npw2\r\nnine\r\n");
    const QList<TEntry> book = ImportAddressBook(AddressBookPath(FDir.path()));
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book[1].Name, QStringLiteral("two"));
    EXPECT_EQ(book[1].Password, QStringLiteral("pw2"));
    EXPECT_EQ(book[1].PasswordSSH, 1);
    EXPECT_EQ(book[1].Port, 21);
    EXPECT_EQ(book[1].CertSSL, QStringLiteral("NONE"));
    struct {
        int Server;
        const char* Summary;
        int Icon;
    } kinds[] = {{0, "ftp://u@h", 111}, {1, "ftp-auth-ssl://u@h", 110}, {2, "ftps://u@h", 110}, {3, "sftp://u@h", 110}, {7, "u@h", 111}};
    for (const auto& k : kinds) {
        TEntry e;
        e.UserName = QStringLiteral("u");
        e.Address = QStringLiteral("h");
        e.Server = k.Server;
        EXPECT_EQ(ProfileSummary(e), QString::fromLatin1(k.Summary));
        EXPECT_EQ(ProfileIcon(e), k.Icon);
    }
    EXPECT_EQ(StripFtpScheme(QStringLiteral("ftp://x")), QStringLiteral("x"));
    EXPECT_EQ(StripFtpScheme(QStringLiteral("FTP://x")), QStringLiteral("FTP://x"));
    for (const char* bad : {"", "  ", "Profiles", "PROFILES", ".", "..", "a|b", "a[b", "a]b", "a/b", "a\\b", "a\tb"})
        EXPECT_FALSE(ProfileNameAllowed(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"My site", "<Enter a new name>", "été", "a.b"}) EXPECT_TRUE(ProfileNameAllowed(QString::fromUtf8(good))) << good;
    // The companion file goes only inside the data folder.
    PutTestFile(FDir.path() + QStringLiteral("/Data/one.txt"), "x");
    PutTestFile(FDir.path() + QStringLiteral("/outside.txt"), "x");
    DeleteProfileCompanion(FDir.path(), QStringLiteral("one"));
    DeleteProfileCompanion(FDir.path(), QStringLiteral("../outside"));
    EXPECT_FALSE(QFile::exists(FDir.path() + QStringLiteral("/Data/one.txt")));
    EXPECT_TRUE(QFile::exists(FDir.path() + QStringLiteral("/outside.txt")));
}

// The file form: two profiles with one password store different texts (a salt of each text's own), both read
// back, and an older file's unsalted text is still read and kept until the password changes.
TEST_F(RemoteProfilesTest, SaltedFileFormAndOlderTexts) {
    if (Keyring::Available()) GTEST_SKIP() << "a desktop keyring answers in this process";
    for (const QString& pw : {QStringLiteral("a"), QStringLiteral("Größe 123"), QString(300, u'x')}) {
        const QString a = EncipherSaltedPassword(pw), b = EncipherSaltedPassword(pw);
        EXPECT_NE(a, b);
        EXPECT_TRUE(a.startsWith(QLatin1String("S1:")));
        EXPECT_EQ(DecipherPassword(a), pw);
        EXPECT_EQ(DecipherPassword(b), pw);
    }
    EXPECT_EQ(EncipherSaltedPassword(QString()), QString());
    EXPECT_NO_THROW(DecipherPassword(QStringLiteral("S1:")));
    EXPECT_NO_THROW(DecipherPassword(QStringLiteral("S1:!!:x")));
    // An older file: both profiles with the one unsalted text.
    const QByteArray old = "[Profiles]\r\nNames=A|B|\r\n[A]\r\nFTP=a\r\nPassword=HluyBWOY\r\n[B]\r\nFTP=b\r\nPassword=HluyBWOY\r\n";
    PutTestFile(FFile, old);
    QList<TEntry> list = LoadProfiles(FFile);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Password, QStringLiteral("secret"));
    EXPECT_EQ(list[1].Password, QStringLiteral("secret"));
    EXPECT_FALSE(PasswordInFileForm(list[0]));  // nothing the user changed
    SaveProfiles(FFile, list);
    TMemIniFile ini(FFile, 0);
    const QString a = ini.ReadString(QStringLiteral("A"), QStringLiteral("Password"), QString()),
                  b = ini.ReadString(QStringLiteral("B"), QStringLiteral("Password"), QString());
    EXPECT_TRUE(a.startsWith(QLatin1String("S1:"))) << qPrintable(a);
    EXPECT_NE(a, b);
    const QByteArray saved = ReadTestFile(FFile);
    QList<TEntry> again = LoadProfiles(FFile);
    EXPECT_EQ(again[0].Password, QStringLiteral("secret"));
    EXPECT_EQ(again[1].Password, QStringLiteral("secret"));
    SaveProfiles(FFile, again);
    EXPECT_EQ(ReadTestFile(FFile), saved);  // the texts kept while the passwords are the same
    again[1].Password = QStringLiteral("other");
    EXPECT_TRUE(PasswordInFileForm(again[1]));  // the dialog says it goes to the file
    TEntry fresh;
    fresh.Name = QStringLiteral("C");
    fresh.Password = QStringLiteral("new");
    EXPECT_TRUE(PasswordInFileForm(fresh));
}

// A run that reaches no keyring: a profile marked for the keyring (its password there, unread now) keeps its mark
// and no password form when the list is saved, also when the password the user typed at the connect question is
// only in memory; one the user gives a new password in the editor goes to the file.
TEST_F(RemoteProfilesTest, WithoutAKeyringTheKeyringMarksStay) {
    if (Keyring::Available()) GTEST_SKIP() << "a desktop keyring answers in this process";
    PutTestFile(FFile + QStringLiteral(".bak"), "x");
    PutTestFile(FFile, "[Profiles]\r\nNames=K|L|F|\r\n[K]\r\nFTP=k\r\nPasswordStore=keyring\r\n"
                       "[L]\r\nFTP=l\r\nPasswordStore=keyring\r\n[F]\r\nFTP=f\r\nPassword=HluyBWOY\r\n");
    QList<TEntry> list = LoadProfiles(FFile);
    ASSERT_EQ(list.size(), 3);
    const TEntry& k = list[1];
    ASSERT_EQ(k.Name, QStringLiteral("K"));
    EXPECT_TRUE(k.KeyringMark);
    EXPECT_TRUE(k.Password.isEmpty());
    SaveProfiles(FFile, list);
    TMemIniFile ini(FFile, 0);
    for (const char* name : {"K", "L"}) {
        EXPECT_EQ(ini.ReadString(QLatin1String(name), QStringLiteral("PasswordStore"), QString()), QStringLiteral("keyring")) << name;
        EXPECT_FALSE(ini.ValueExists(QLatin1String(name), QStringLiteral("Password"))) << name;
    }
    EXPECT_EQ(DecipherPassword(ini.ReadString(QStringLiteral("F"), QStringLiteral("Password"), QString())), QStringLiteral("secret"));
    // A new password given in the editor: the file form, the mark gone.
    list = LoadProfiles(FFile);
    list[2].Password = QStringLiteral("typed anew");  // L
    EXPECT_TRUE(PasswordInFileForm(list[2]));
    SaveProfiles(FFile, list);
    const QList<TEntry> after = LoadProfiles(FFile);
    EXPECT_TRUE(after[1].KeyringMark);
    EXPECT_FALSE(after[2].KeyringMark);
    EXPECT_EQ(after[2].Password, QStringLiteral("typed anew"));
}
