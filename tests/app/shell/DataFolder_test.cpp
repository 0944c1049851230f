// The data-folder rule, the settings file's place, backup and template, the temp folder and the installation.
#include "app/shell/DataFolder.h"
#include "tests/support/TestFiles.h"

#include "common/FileWrites.h"
#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct TDataFolderFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString Root() const { return Dir.path(); }
    // The installed mode and the cached data folder outlive a test, so without this reset the mode
    // decided in one test would still hold in the next.
    void TearDown() override { ResetDataFolderForTests(); }
};

}  // namespace

TEST_F(TDataFolderFixture, PortableIsTheParentOfTheProgramFolderInstalledIsBelowXdgData) {
    EXPECT_EQ(ComputeDataFolder("/opt/apps/Quillon/bin", false), "/opt/apps/Quillon");
    // A trailing slash must not count as a level of its own; otherwise the parent would be the bin
    // folder itself.
    EXPECT_EQ(ComputeDataFolder("/opt/apps/Quillon/bin/", false), "/opt/apps/Quillon");
    // The variable belongs to the whole process, so its former value is kept and put back at the
    // end for later tests.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Root()));
    EXPECT_EQ(ComputeDataFolder("/anything", true), Root() + "/Qv Quillon");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ComputeDataFolder("/anything", true), QDir::homePath() + "/.local/share/Qv Quillon");
    if (!old.isEmpty()) qputenv("XDG_DATA_HOME", old);
}

TEST_F(TDataFolderFixture, InstalledModeIsDecidedOnceFromTheInstallDataFolder) {
    const QString prog = Root() + "/bin";
    QDir().mkpath(prog + "/InstallData");
    DetectInstalledMode(prog);
    EXPECT_TRUE(InstalledMode());
    // Takes away the very folder that led to the decision, so a second detection that really
    // looked again would answer no.
    QDir(prog + "/InstallData").removeRecursively();
    DetectInstalledMode(prog);  // decided already
    EXPECT_TRUE(InstalledMode());

    ResetDataFolderForTests();
    // InstallData beside the program is gone by now, so this tests the second place,
    // ../share/quillon/InstallData seen from bin.
    QDir().mkpath(Root() + "/share/quillon/InstallData");
    DetectInstalledMode(prog);
    EXPECT_TRUE(InstalledMode());
    EXPECT_EQ(FindInstallSource(prog), Root() + "/share/quillon/InstallData");
}

TEST_F(TDataFolderFixture, DataFolderIsCachedAfterTheFirstCall) {
    SetProgramFolderForTests(Root() + "/a/bin");
    DetectInstalledMode();
    EXPECT_FALSE(InstalledMode());
    EXPECT_EQ(GetUserDataFolder(), Root() + "/a");
    // Computed anew, the folder would now be b; the answer stays a because the first call settled
    // it.
    SetProgramFolderForTests(Root() + "/b/bin");
    EXPECT_EQ(GetUserDataFolder(), Root() + "/a");
}

TEST_F(TDataFolderFixture, PortableMarkerNamesTheSourceOfTheUserFiles) {
    const QString prog = Root() + "/copy/app";
    QDir().mkpath(Root() + "/src/InstallData");
    EXPECT_EQ(FindInstallSource(prog), QString());
    // The relative path counts from the program folder: copy/app/../../src/InstallData is
    // src/InstallData below the root.
    PutTestFile(prog + "/Quillon.portable", "[Portable]\r\nInstallData=../../src/InstallData\r\n");
    EXPECT_EQ(FindInstallSource(prog), Root() + "/src/InstallData");
    PutTestFile(prog + "/Quillon.portable", "[Portable]\r\nInstallData=" + QFile::encodeName(Root()) + "/missing\r\n");
    // A marker that names a missing folder gives an empty result, as if there were no marker, and
    // not the unusable path.
    EXPECT_EQ(FindInstallSource(prog), QString());
}

TEST(SettingsFile, Location) {
    EXPECT_EQ(SettingsFileName({}, "/d"), "/d/Quillon.ini");
    EXPECT_EQ(SettingsFileName({"/settings", "/x/y.ini"}, "/d"), "/x/y.ini");
    EXPECT_EQ(SettingsFileName({"/SETTINGS"}, "/d"), "/d/Quillon.ini");
    // /SETTINGS counts as the first argument only. Behind /SILENT it is passed over and the
    // default file is used.
    EXPECT_EQ(SettingsFileName({"/SILENT", "/SETTINGS", "/x/y.ini"}, "/d"), "/d/Quillon.ini");
}

TEST_F(TDataFolderFixture, SettingsFileComesFromTheBackupElseTheTemplateAndIsNeverOverwritten) {
    const QString data = Root() + "/data", prog = Root() + "/app";
    QDir().mkpath(data);
    PutTestFile(prog + "/_Quillon.ini", "template");
    // Template and backup both exist here, so the result shows which of them wins.
    PutTestFile(data + "/Quillon.ini.bak", "backup");
    EnsureSettingsFile(data, prog);
    EXPECT_EQ(ReadTestFile(data + "/Quillon.ini"), "backup");
    PutTestFile(data + "/Quillon.ini", "mine");
    EnsureSettingsFile(data, prog);
    EXPECT_EQ(ReadTestFile(data + "/Quillon.ini"), "mine");
    // Both the settings file and its backup must go before the template gets its turn.
    QFile::remove(data + "/Quillon.ini");
    QFile::remove(data + "/Quillon.ini.bak");
    EnsureSettingsFile(data, prog);
    EXPECT_EQ(ReadTestFile(data + "/Quillon.ini"), "template");
    BackupSettingsFile(data);
    // The first backup held "template"; a second one must replace it with the newer content.
    PutTestFile(data + "/Quillon.ini", "changed");
    BackupSettingsFile(data);
    // The backup is written on the writer thread.
    QvFileWrites::Wait();
    EXPECT_EQ(ReadTestFile(data + "/Quillon.ini.bak"), "changed");
}

TEST_F(TDataFolderFixture, ClearTempFolderKeepsSubfolders) {
    const QString data = Root();
    PutTestFile(data + "/temp/a.txt", "a");
    // Directory listings leave out dot files unless asked for them, so a hidden file needs its own
    // check.
    PutTestFile(data + "/temp/.hidden", "h");
    PutTestFile(data + "/temp/sub/b.txt", "b");
    ClearTempFolder(data);
    EXPECT_FALSE(QFile::exists(data + "/temp/a.txt"));
    EXPECT_FALSE(QFile::exists(data + "/temp/.hidden"));
    EXPECT_TRUE(QFile::exists(data + "/temp/sub/b.txt"));
    // Neither "fresh" nor its temp folder exists yet; clearing creates both instead of failing.
    ClearTempFolder(Root() + "/fresh");
    EXPECT_TRUE(QFileInfo(Root() + "/fresh/temp").isDir());
}

TEST_F(TDataFolderFixture, InstallationRefreshesProgramFilesAndSuppliesOnlyMissingUserFiles) {
    const QString src = Root() + "/InstallData", data = Root() + "/data";
    // All source files hold "new", so the content found later tells who wrote it. In the data
    // folder "old" marks files that must be refreshed and "mine" those that must survive.
    for (const char* f : {"/Language/eng.ini", "/Data/Quillon.kbd", "/Data/Symbols.txt", "/Data/Clips/c.txt",
                          "/Syntax color themes/DarkTheme.xml", "/Syntax color themes/Glossy.xml", "/Templates/t.txt",
                          "/Quillon.ini", "/Version.ini", "/Syntax/sub/deep.syx"})
        PutTestFile(src + QLatin1String(f), "new");
    PutTestFile(data + "/Language/eng.ini", "old");
    PutTestFile(data + "/Data/Quillon.kbd", "mine");
    PutTestFile(data + "/Data/Clips/c.txt", "old");
    PutTestFile(data + "/Syntax color themes/DarkTheme.xml", "mine");
    PutTestFile(data + "/Syntax color themes/MyTheme.xml", "mine");
    // The Templates folder is judged as a whole: once it exists, nothing is copied into it. The
    // colour themes are judged file by file, so Glossy.xml is added next to the user's own
    // DarkTheme.xml.
    PutTestFile(data + "/Templates/own.txt", "mine");
    PutTestFile(data + "/Quillon.ini", "mine");
    InstallUserFiles(src, data);
    struct {
        const char* File;
        const char* Content;
    } expect[] = {{"/Language/eng.ini", "new"},  {"/Data/Quillon.kbd", "mine"},
                  {"/Data/Symbols.txt", "new"},  {"/Data/Clips/c.txt", "new"},
                  {"/Syntax color themes/DarkTheme.xml", "mine"}, {"/Syntax color themes/Glossy.xml", "new"},
                  {"/Syntax color themes/MyTheme.xml", "mine"},   {"/Templates/own.txt", "mine"},
                  {"/Quillon.ini", "mine"},       {"/Version.ini", "new"},
                  {"/Syntax/sub/deep.syx", "new"}};
    for (const auto& e : expect) EXPECT_EQ(ReadTestFile(data + QLatin1String(e.File)), e.Content) << e.File;
    EXPECT_FALSE(QFile::exists(data + "/Templates/t.txt"));  // the folder was there already
}

TEST_F(TDataFolderFixture, FirstRunNoCreatesNothingYesCopies) {
    const QString src = Root() + "/InstallData", data = Root() + "/data";
    PutTestFile(src + "/Data/StartOptions.ini", "[Misc]\r\n");
    QStringList asked;
    // The callback's false is the answer No. On a first run that makes the whole check fail, and
    // the data folder must not even be created.
    EXPECT_FALSE(CheckInstallation(src, data, true, [&](const QString& q) { asked << q; return false; }));
    EXPECT_EQ(asked, QStringList{FirstRunQuestion()});
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_TRUE(CheckInstallation(src, data, true, [](const QString&) { return true; }));
    EXPECT_TRUE(QFile::exists(data + "/Data/StartOptions.ini"));
    EXPECT_TRUE(FirstRunQuestion().startsWith("Some user files have to be installed.\n\nPress \"Yes\""));
    // No source (a plain portable copy): nothing is asked.
    EXPECT_TRUE(CheckInstallation(QString(), Root() + "/other", true, [](const QString&) -> bool { throw 1; }));
}

TEST_F(TDataFolderFixture, UpgradeIsAskedOnceForEachBuildWhateverTheAnswer) {
    const QString src = Root() + "/InstallData", data = Root() + "/data";
    PutTestFile(src + "/Language/eng.ini", "new");
    QDir().mkpath(data);
    int asked = 0;
    // Checks the wording, counts the call and answers No.
    auto no = [&](const QString& q) { EXPECT_EQ(q, UpgradeQuestion()); ++asked; return false; };
    // Declining an upgrade still returns true, unlike declining the first installation, since user
    // files are already there.
    EXPECT_TRUE(CheckInstallation(src, data, false, no));  // Version.ini missing counts as 0
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(data + "/Language/eng.ini"));
    TMemIniFileW v(data + "/Version.ini", 1200);
    // The build number is stored even after a No; this is what keeps the second call below from
    // asking again.
    EXPECT_EQ(v.ReadInteger("Update", "Version", 0), BuildNumber);
    // FF FE is the byte-order mark of little-endian UTF-16, so the file is written in that
    // encoding.
    EXPECT_TRUE(ReadTestFile(data + "/Version.ini").startsWith("\xFF\xFE"));
    EXPECT_TRUE(CheckInstallation(src, data, false, no));
    EXPECT_EQ(asked, 1);
}
