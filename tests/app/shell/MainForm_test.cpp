// The main window's creation and first show on a portable copy: the first-run question, the settings and start
// options files, the recent lists, the settings backup and the command line.
#include "app/shell/DataFolder.h"
#include "tests/support/TestFiles.h"
#include "app/shell/MainForm.h"
#include "app/shell/Trace.h"

#include "common/FileWrites.h"
#include "common/MemIni.h"
#include "platform/MessageBoxTexts.h"
#include "tests/support/LocaleEnvironment.h"
#include "common/QvIniFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MainFormFixture.h"

// The first-run question (and its buttons) speak the locale's language from the shipped files; English without
// a file for it.
TEST_F(TMainFormFixture, RefusedFirstRunCreatesNothing) {
    PutTestFile(Source + "/Language/eng.ini", "\xEF\xBB\xBF[Buttons]\r\n204=&Yes\r\n");
    PutTestFile(Source + "/Language/deu.ini",
                "\xEF\xBB\xBF[Buttons]\r\n204=&Ja\r\n[Messages]\r\n45100=Benutzerdateien installieren?\\n\\nJa oder Nein\r\n");
    for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(lang);
        const TLocaleEnvironment locale("", "", lang);
        MessageBoxTexts::Reset();
        const bool german = QByteArray(lang).startsWith("de");
        TMainForm form({});
        int asked = 0;
        form.OnConfirm = [&](const QString& q) {
            ++asked;
            EXPECT_EQ(q, german ? QStringLiteral("Benutzerdateien installieren?\n\nJa oder Nein") : FirstRunQuestion());
            EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), german ? "&Ja" : "&Yes");
            return false;
        };
        EXPECT_FALSE(form.FormCreate());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(ClosingFlag);
        EXPECT_EQ(QDir(Data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"app"});
    }
    MessageBoxTexts::Reset();
}

// The upgrade question (a newer build than the user files) speaks the language the settings chose, from the
// shipped files, else the locale's; the built-in English without a text for it.
TEST_F(TMainFormFixture, TheUpgradeQuestionSpeaksTheChosenLanguage) {
    PutTestFile(Source + "/Language/eng.ini", "\xEF\xBB\xBF[Buttons]\r\n204=&Yes\r\n");
    PutTestFile(Source + "/Language/deu.ini",
                "\xEF\xBB\xBF[Buttons]\r\n204=&Ja\r\n[Messages]\r\n45700=Neue Dateien installieren?\r\n");
    const QString german = "Neue Dateien installieren?";
    const struct {
        const char *Chosen, *Locale;
        bool German;
    } cases[] = {{"deu.ini", "en_US.UTF-8", true}, {"eng.ini", "de_DE.UTF-8", false}, {"", "de_DE.UTF-8", true},
                 {"", "en_US.UTF-8", false}, {"xyz.ini", "de_DE.UTF-8", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Chosen) + " " + c.Locale);
        const TLocaleEnvironment locale("", "", c.Locale);
        MessageBoxTexts::Reset();
        QDir(Data + "/Data").removeRecursively();
        QFile::remove(Data + "/Quillon.ini");
        QFile::remove(Data + "/Version.ini");
        QDir().mkpath(Data + "/Data");  // the user files are there, from an older build
        {
            TMemIniFileW settings(Data + "/Quillon.ini", 1200);
            if (*c.Chosen) settings.WriteString("Customize", "Language", c.Chosen);
            settings.WriteBool("Customize", "LoadInTab", false);
            settings.UpdateFile();
        }
        TMainForm form({"/NOREOPEN"});
        QStringList asked;
        form.OnConfirm = [&](const QString& q) {
            asked << q;
            EXPECT_EQ(MessageBoxTexts::Text(MessageBoxTexts::mbtYes), c.German ? "&Ja" : "&Yes");
            return false;
        };
        EXPECT_TRUE(form.FormCreate());
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), c.German ? german : UpgradeQuestion());
        SettingsIni.reset();
        ResetDataFolderForTests();
        SetProgramFolderForTests(App);
        DetectInstalledMode();
    }
    MessageBoxTexts::Reset();
}

TEST_F(TMainFormFixture, CreateAndFirstShow) {
    PutTestFile(App + "/DebugOptions.txt", "DebugOutput=1\r\n");
    TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
    tmpl.WriteBool("Customize", "LoadInTab", false);
    tmpl.WriteBool("Window", "SaveTabLayout", true);
    tmpl.WriteBool("Window", "TabGroup3", true);
    tmpl.WriteBool("Window", "TabGroup2", true);
    tmpl.UpdateFile();
    const QString a = Dir.path() + "/a.txt";
    TMainForm form({"/R", a, "/NOREOPEN"});
    form.OnConfirm = [](const QString&) { return true; };
    ASSERT_TRUE(form.FormCreate());
    ASSERT_TRUE(SettingsIni);
    EXPECT_EQ(SettingsIni->ReadBool("Customize", "LoadInTab", true), false);  // the template became the settings
    TIniFileW start(Data + "/Data/StartOptions.ini");
    EXPECT_FALSE(start.ReadBool("Misc", "OnlyOneInstance", true));  // copied from LoadInTab at every start
    EXPECT_TRUE(start.ValueExists("Misc", "ChromeEnabled"));
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "DebugOptionsInAppData", false));
    EXPECT_TRUE(DebugList().contains("FormCreate() - DONE!"));
    EXPECT_FALSE(form.Helper()->FFormVisible);

    form.show();
    EXPECT_TRUE(form.Helper()->FFormVisible);
    EXPECT_EQ(form.OpenedFiles(), QStringList{a});
    EXPECT_EQ(form.VisibleTabGroups(), 3);  // main, its neighbour (TabGroup3) and one in the third area (TabGroup2)
    // The backup and the lists a first show makes are written on the writer thread.
    QvFileWrites::Wait();
    for (const char* f : {"/Quillon.ini.bak", "/Data/MRU.txt", "/Data/MRUClosed.txt", "/Data/MRUScript.txt",
                          "/Data/MRUProjects.txt", "/temp", "/Data/Toolbars"})
        EXPECT_TRUE(QFileInfo::exists(Data + QLatin1String(f))) << f;
    EXPECT_EQ(form.Helper()->PMarginLeft, 100);
    EXPECT_EQ(form.FMarkdownExtensions, ".markdown;.mdown;.md;.mkdn;;");

    // A later show repeats only the registration.
    form.hide();
    form.show();
    EXPECT_EQ(form.OpenedFiles(), QStringList{a});
    form.close();
    QFile trace(Data + "/Data/DebugOutput.txt");
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray text = trace.readAll();
    EXPECT_EQ(text.count("FormShow() - Load MRU info!"), 1);
    EXPECT_EQ(text.count(">FormShow()"), 2);
}

TEST_F(TMainFormFixture, SettingsSwitchNamesAnotherFileButTheTemplateStillGoesToTheDataFolder) {
    PutTestFile(App + "/_Quillon.ini", "\xFF\xFE");
    QDir().mkpath(Data + "/Data");
    const QString other = Dir.path() + "/other.ini";
    TMainForm form({"/SETTINGS", other});
    form.OnConfirm = [](const QString&) { return true; };
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(SettingsIni->FileName(), other);
    EXPECT_TRUE(QFile::exists(Data + "/Quillon.ini"));
}
