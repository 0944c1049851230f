// The spelling dictionary menu of the main window: which dictionaries it offers, which one a new user gets (the
// saved choice, else the one of LANG, else en_US), the editors' marks it switches on and off, its copy in the Edit
// menu, the switch that remembers the dictionary, and a dictionary that cannot be loaded.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "app/shell/SpellDictionaries.h"

#include "common/NHunspell.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace SpellMenus_test {

TEST(SpellDictionaries, NamesOfTheAffixFilesOncePerNameFirstFolderFirst) {
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    for (const char* f : {"/en_US.aff", "/en_US.dic", "/de.CH.aff", "/notes.txt", "/fr_FR.affix"}) PutTestFile(a + f, "");
    for (const char* f : {"/EN_us.aff", "/da_DK.aff"}) PutTestFile(b + f, "");
    QDir().mkpath(a + "/x.aff");  // a folder is no dictionary
    EXPECT_EQ(SpellDictionaryNames({a, b, dir.path() + "/missing"}), QStringList({"de.CH", "en_US", "da_DK"}));
}

TEST(SpellDictionaries, TheLocalesDictionaryElseEnglish) {
    const QStringList names{"de_DE", "de_AT", "en_GB", "en_US", "pt_BR"};
    const struct {
        const char* Lang;
        const char* Want;
    } cases[] = {
        {"de_AT.UTF-8", "de_AT"}, {"de_CH.UTF-8", "de_DE"}, {"pt_BR.UTF-8@variant", "pt_BR"}, {"en_GB", "en_GB"},
        {"en-gb", "en_GB"},       {"C.UTF-8", "en_US"},     {"POSIX", "en_US"},                {"", "en_US"},
        {"fr_FR.UTF-8", "en_US"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocaleDictionaryName(names, c.Lang), c.Want) << c.Lang;
    EXPECT_EQ(LocaleDictionaryName({"de_DE"}, "fr_FR.UTF-8"), "") << "no English either";
}

class SpellMenusTest : public TMainFormFixture {
protected:
    void SetUp() override {
        TMainFormFixture::SetUp();
        FLang = qgetenv("LANG");
        FSystem = TNHunspell::SystemDictionaryFolder();
        // The system's dictionaries are a folder of the test's own, holding the installed en_US.
        System = Dir.path() + "/system";
        QDir().mkpath(System);
        for (const char* ext : {".aff", ".dic"})
            QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext, System + "/en_US" + ext);
        TNHunspell::SetSystemDictionaryFolder(System);
    }
    void TearDown() override {
        Form.reset();
        TNHunspell::SetSystemDictionaryFolder(FSystem);
        qputenv("LANG", FLang);
        TMainFormFixture::TearDown();
    }
    bool HaveEnglish() const { return QFileInfo::exists(System + "/en_US.dic"); }
    void Open(const QByteArray& Lang) {
        qputenv("LANG", Lang);
        Form = Create();
        Form->OnShowMessage = [this](const QString& Text) { Shown << Text; };
        Form->show();
        QApplication::processEvents();
        // The dictionary comes once the window has painted.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    }
    // The checked entries of the Edit menu's copy, as a user opening it sees them.
    QStringList EditMenuChecks() {
        QMenu* sub = Form->MenuItem("SetDictionary")->menu();
        Q_EMIT sub->aboutToShow();
        QStringList checked;
        for (QAction* a : sub->actions())
            if (a->isChecked()) checked << a->text();
        return checked;
    }
    QAction* EditMenuEntry(const QString& Caption) {
        for (QAction* a : Form->MenuItem("SetDictionary")->menu()->actions())
            if (a->text() == Caption) return a;
        return nullptr;
    }
    int Marks(TQvDocumentMemo* M, int Line) {
        TSpellList marks;
        return M->Lines()->GetSpellList(Line, marks);
    }
    std::unique_ptr<TMainForm> Form;
    QString System;
    QStringList Shown;

private:
    QByteArray FLang;
    QString FSystem;
};

TEST_F(SpellMenusTest, ANewUserGetsTheInstalledEnglishAndSeesMisspellingsMarked) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    Open("C.UTF-8");
    EXPECT_EQ(Form->CheckedDictionary(), "en_US");
    EXPECT_EQ(Form->SpellButtonCaption(), "en_US");
    EXPECT_EQ(EditMenuChecks(), QStringList({"en_US"}));
    EXPECT_TRUE(Form->MenuItem("SetDictionary")->isEnabled());
    ASSERT_TRUE(Form->SpellChecker()->Loaded());

    TQvDocumentMemo* m = Form->Documents()->NewTextFile("a.txt", 0, false);
    ASSERT_TRUE(m);
    m->SetText("This is mispeled.\r\nAll words right.");
    // The check the line scanner runs over a line's prose (here the document has no syntax definition to scan by).
    for (int line = 0; line < 2; ++line) m->SpellCheck(line, 1, 100, nullptr);
    EXPECT_EQ(Marks(m, 0), 1);
    EXPECT_EQ(Marks(m, 1), 0);
    bool miss = false;
    QStringList suggestions;
    Form->Helper()->OnSpellCheck(m, "mispeled", &suggestions, miss);
    EXPECT_TRUE(miss);
    EXPECT_TRUE(suggestions.contains("misspelled")) << suggestions.join(',').toStdString();

    // "(None)" from the Edit menu's copy: the marks go, the button says so, and that is what the close keeps.
    ASSERT_TRUE(EditMenuEntry("(None)"));
    EditMenuEntry("(None)")->trigger();
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
    EXPECT_EQ(Form->SpellButtonCaption(), "(None)");
    EXPECT_FALSE(Form->SpellChecker()->Loaded());
    EXPECT_EQ(Marks(m, 0), 0);
    Form->SaveDictionaryChoice();
    EXPECT_EQ(SettingsIni->ReadString("Customize", "Dictionary", ""), "(None)");
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
}

TEST_F(SpellMenusTest, TheSavedChoiceComesBeforeTheLocaleAndTheLocaleBeforeEnglish) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    // A small German dictionary of the data folder.
    PutTestFile(Data + "/Spell/de_DE.aff", "SET UTF-8\n");
    PutTestFile(Data + "/Spell/de_DE.dic", "1\nHallo\n");
    const struct {
        const char* Saved;  // nullptr: no key
        bool SaveDictionary;
        const char* Lang;
        const char* Want;
    } cases[] = {
        {nullptr, true, "de_AT.UTF-8", "de_DE"},
        {nullptr, true, "C", "en_US"},
        {"en_US", true, "de_DE.UTF-8", "en_US"},
        {"(None)", true, "de_DE.UTF-8", "(None)"},
        {"xx_XX", true, "de_DE.UTF-8", "de_DE"},   // a dictionary gone since
        {"en_US", false, "de_DE.UTF-8", "de_DE"},  // nothing is restored
    };
    for (const auto& c : cases) {
        Form.reset();
        SettingsIni.reset();
        QFile::remove(Data + "/Quillon.ini");
        Open(c.Lang);
        if (c.Saved) SettingsIni->WriteString("Customize", "Dictionary", c.Saved);
        SettingsIni->WriteBool("Customize", "SaveDictionary", c.SaveDictionary);
        Form->RestoreDictionary();
        EXPECT_EQ(Form->CheckedDictionary(), c.Want) << c.Lang << " " << (c.Saved ? c.Saved : "-");
        EXPECT_EQ(Form->SpellButtonCaption(), c.Want);
        EXPECT_EQ(Form->SpellChecker()->Loaded(), QString(c.Want) != "(None)");
    }
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
}

TEST_F(SpellMenusTest, TheDictionaryComesAfterTheFirstPaintAndAnEarlierCloseKeepsTheSavedChoice) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    qputenv("LANG", "C.UTF-8");
    Form = Create();
    SettingsIni->WriteString("Customize", "Dictionary", "en_US");
    // Shown but not yet painted: nothing is loaded, and a close now must not write "(None)" over the choice.
    Form->show();
    EXPECT_FALSE(Form->DictionaryRestored());
    EXPECT_FALSE(Form->SpellChecker() && Form->SpellChecker()->Loaded());
    Form->SaveDictionaryChoice();
    EXPECT_EQ(SettingsIni->ReadString("Customize", "Dictionary", ""), "en_US");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    EXPECT_EQ(Form->CheckedDictionary(), "en_US");
    EXPECT_TRUE(Form->SpellChecker()->Loaded());
}

// The start's word list is read off the window thread: the restore returns before the dictionary is in; a choice
// the user makes meanwhile stands when the start's load ends; a saved dictionary that cannot be read is reported.
TEST_F(SpellMenusTest, TheStartsDictionaryLoadsInTheBackgroundAndALaterChoiceWins) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    Open("C.UTF-8");
    SettingsIni->WriteString("Customize", "Dictionary", "en_US");
    Form->RestoreDictionary(true);
    EXPECT_FALSE(Form->DictionaryRestored()) << "the word list was read on the window thread";
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    EXPECT_TRUE(Form->SpellChecker()->Loaded());
    EXPECT_EQ(Form->CheckedDictionary(), "en_US");
    EXPECT_EQ(Form->SpellButtonCaption(), "en_US");

    Form->RestoreDictionary(true);
    Form->SpellMenuClick("(None)", 11);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    QTest::qWait(50);
    EXPECT_FALSE(Form->SpellChecker()->Loaded()) << "the start's load replaced the user's choice";
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
    EXPECT_EQ(Form->SpellButtonCaption(), "(None)");

    PutTestFile(Data + "/Spell/xx_XX.aff", "SET UTF-8\n");  // no word file
    SettingsIni->WriteString("Customize", "Dictionary", "xx_XX");
    Form->RestoreDictionary(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->DictionaryRestored(); }, 60000));
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith("The spell checker could not be selected.\r\n")) << Shown[0].toStdString();
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
    EXPECT_FALSE(Form->SpellChecker()->Loaded());
}

TEST_F(SpellMenusTest, ADictionaryThatCannotBeLoadedIsReportedAndNoneIsChosen) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    PutTestFile(Data + "/Spell/xx_XX.aff", "SET UTF-8\n");  // no word file
    Open("en_US.UTF-8");
    ASSERT_EQ(Form->CheckedDictionary(), "en_US");
    EXPECT_FALSE(Form->SpellMenuClick("xx_XX", 10));
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith("The spell checker could not be selected.\r\n")) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].contains("xx_XX.dic")) << Shown[0].toStdString();
    // The engine holds no dictionary: the menu, its Edit menu copy and the button say so.
    EXPECT_FALSE(Form->SpellChecker()->Loaded());
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
    EXPECT_EQ(Form->SpellButtonCaption(), "(None)");
    EXPECT_EQ(EditMenuChecks(), QStringList({"(None)"}));
}

// The menu on a fixture Spell folder beside the system's: the data folder's names first, each folder sorted, one
// item per base name whatever its case; the Edit menu's copy holds the same items and check.
TEST_F(SpellMenusTest, TheMenuListsEachBaseNameOnceAndItsEditMenuCopyMatches) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    for (const char* f : {"/de.CH.aff", "/de.CH.dic", "/EN_us.aff", "/EN_us.dic", "/readme.txt"})
        PutTestFile(Data + "/Spell" + f, "");
    Open("C.UTF-8");
    QStringList items;
    for (QAction* a : Form->ElPopupMenuSpell->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"(None)", "de.CH", "EN_us", "-", "Spell check...", "-", "More"}));
    QMenu* sub = Form->MenuItem("SetDictionary")->menu();
    Q_EMIT sub->aboutToShow();
    QStringList copy;
    for (QAction* a : sub->actions()) copy << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(copy, items);
    EXPECT_EQ(EditMenuChecks(), QStringList({Form->CheckedDictionary()}));
    // Chosen from the copy: both menus check it.
    EditMenuEntry("de.CH")->trigger();
    EXPECT_EQ(Form->CheckedDictionary(), "de.CH");
    EXPECT_EQ(EditMenuChecks(), QStringList({"de.CH"}));
}

TEST_F(SpellMenusTest, TheSwitchTurnsSpellingOffAndBringsTheDictionaryBack) {
    if (!HaveEnglish()) GTEST_SKIP() << "hunspell-en-us is not installed";
    Open("en_US.UTF-8");
    Form->ToggleAutoSpellcheckActionExecute();
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
    EXPECT_FALSE(Form->SpellChecker()->Loaded());
    Form->ToggleAutoSpellcheckActionExecute();
    EXPECT_EQ(Form->CheckedDictionary(), "en_US");
    EXPECT_TRUE(Form->SpellChecker()->Loaded());
    // "(None)" chosen by hand and nothing remembered: the switch leaves it.
    Form->SpellMenuClick("(None)", 11);
    Form->ToggleAutoSpellcheckActionExecute();
    Form->ToggleAutoSpellcheckActionExecute();
    EXPECT_EQ(Form->CheckedDictionary(), "(None)");
}

}  // namespace SpellMenus_test
