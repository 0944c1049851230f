// The themes dialog through real events on a temporary data folder, its colour profiles, the window styles and
// the shipped theme data.
#include "ThemesFixture.h"
#include "tests/support/TestPaths.h"

#include "app/themes/ColorThemeForm.h"
#include "app/themes/ColorThemeImport.h"
#include "app/themes/ThemeProfiles.h"
#include "app/themes/ThemesForm.h"
#include "platform/WindowStyle.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Root of the shipped data in the source tree. The fixture copies a few files from it into the
// temporary folder, while the shipped-data tests at the end read it in place.
const QString kSource = (QvTestSourceDir() + QStringLiteral("/InstallData"));

// Fixture around one dialog at a time. The callbacks in Host capture this and stand in for the
// main window: they answer from the fields below and record what the dialog asked for. A test
// changes a field or a callback, calls Open, drives the widgets by object name and then compares
// Ini (memory) with the file on disk.
struct ThemesForm : TThemesFixture {
    TThemesFormHost Host;
    QStringList Errors, Questions;
    // What the name prompt returns at the next click on the new-theme button. The prompt reports
    // OK even for an empty text, so an empty name reaches the dialog as input and not as a
    // cancelled prompt.
    QString NextName;
    int SetThemesMenuCalls = 0, CustomizeCalls = 0, MenuFills = 0;
    QList<int> MenuSelections;
    // Number of items the colour scheme menu claims to have. The dialog compares a menu position
    // with it, so a test raises it before it expects a call in MenuSelections.
    int MenuItems = 0;
    // Monitor resolution reported to the dialog. 96 means a scale of 1, 144 a scale of 1.5.
    double Dpi = 96;
    std::unique_ptr<TThemesForm> Form;

    // The base set-up comes first because it provides Data. The style files must be in place
    // before RegisterFolder looks for them, and the style registry is reset because it outlives a
    // single test.
    void SetUp() override {
        TThemesFixture::SetUp();
        WindowStyles::ResetForTests();
        QDir().mkpath(Data + "/Styles");
        // A small selection: two window styles with a file, one dock-panel style with its own
        // picture, and the empty picture the other panel styles fall back to.
        for (const char* f : {"Windows11ModernDark.vsf", "Glossy.vsf", "VS2012Dark.png", "Empty.png"})
            QFile::copy(kSource + "/Styles/" + f, Data + "/Styles/" + f);
        // Data has no trailing slash and none is added here, as the folder constant brings its
        // separators along.
        QFile::copy(kSource + "/Syntax color themes/Windows.xml", Data + Themes::ColorThemesFolder + "Windows.xml");
        WindowStyles::RegisterFolder(Data + "/Styles");
        Host.DataFolder = Data;
        // Says yes to each question and keeps its text, so a test can check the wording and also
        // that nothing was asked at all.
        Host.Confirm = [this](const QString& Text) {
            Questions << Text;
            return true;
        };
        Host.InputBox = [this](const QString&, QString& Value) {
            Value = NextName;
            return true;
        };
        Host.ShowError = [this](const QString& Text) { Errors << Text; };
        // By default the active dock style differs from the VS2012Dark that the theme Dark asks
        // for. A test that needs both to agree replaces this callback before Open.
        Host.DockStyleName = [] { return QStringLiteral("VCLStyle"); };
        Host.SetThemesMenu = [this](bool) { ++SetThemesMenuCalls; };
        Host.SetCustomize = [this](bool, bool, bool, bool) { ++CustomizeCalls; };
        Host.FillColorSchemeMenu = [this] { ++MenuFills; };
        Host.ColorSchemeItemCount = [this] { return MenuItems; };
        Host.SelectColorSchemeItem = [this](int Position) { MenuSelections << Position; };
        Host.PixelsPerInch = [this] { return Dpi; };
    }
    // The dialog goes while the settings object it points to still exists, and before the style
    // registry is emptied for the next test.
    void TearDown() override {
        Form.reset();
        WindowStyles::ResetForTests();
    }
    // The settings file as Text, then the dialog created and shown.
    void Open(const QString& Text, int ActiveScheme = -1) {
        // An earlier dialog still holds a pointer to the current settings object, which LoadIni
        // may replace, so it is destroyed first. For the same reason Host.Ini is set again after
        // loading.
        Form.reset();
        LoadIni(Text);
        // Written into the object before the dialog is built, so it is there when the dialog reads
        // its start values. A negative number leaves the key as Text has it.
        if (ActiveScheme >= 0) Ini->WriteInteger("VisualThemes", "ActiveColorScheme", ActiveScheme);
        Host.Ini = Ini.get();
        Form = std::make_unique<TThemesForm>(Host);
        Form->show();
        QApplication::processEvents();
    }
    // Looks up a child by object name and type. A missing widget is recorded as a failure but
    // still returned as null: the fatal ASSERT macros need a function returning void. The type
    // must fit the widget's class or a base of it.
    template <class T> T* W(const char* Name) const {
        T* w = Form->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // The common button base finds push buttons, tool buttons and check boxes alike. A disabled
    // button ignores the click, which the test of the Windows theme relies on.
    void Click(const char* Name) { QTest::mouseClick(W<QAbstractButton>(Name), Qt::LeftButton); }
    // Chooses the entry Text of the combo box with the keyboard, as a user would.
    void Choose(const char* Name, const QString& Text) {
        QComboBox* box = W<QComboBox>(Name);
        // MatchFixedString alone would ignore case; with the second flag "Dark" does not find
        // "DARK".
        const int want = box->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ASSERT_GE(want, 0) << Text.toStdString();
        box->setFocus();
        // From the current entry step by step, as the arrow keys go; an entry already chosen is left and taken again.
        int at = box->currentIndex();
        // Arrow keys that do not change the index would not make the dialog react, so the box is
        // moved off the entry first. Entry 0 has nothing above it and is left downwards, the
        // others upwards: for entry 2 the index goes 2, 1, 2. In a box with a single entry it
        // stays at 0 and the loop below ends at once.
        if (at == want) {
            const bool down = want == 0;
            QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up);
            at = box->currentIndex();
        }
        // The index is read again after each key because the dialog may move the choice itself, as
        // it does at the separator of the highlighter list. The guard ends the loop after 100
        // keys, so a box that never arrives fails the check below instead of hanging. Each entry
        // passed on the way is really chosen, with its side effects.
        for (int guard = 0; at != want && guard < 100; ++guard, at = box->currentIndex())
            QTest::keyClick(box, at < want ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), want);
    }
    QStringList Items(const char* Name) const {
        QStringList out;
        QComboBox* box = W<QComboBox>(Name);
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // The bytes on disk, as opposed to the values in Ini. Comparing the two tells a saved change
    // from one that is only in memory.
    QByteArray FileText() const { return ReadTestFile(IniPath()); }
};

// Four themes listed in no order and in mixed case, with Dark active. Each theme key holds "window
// style,panel style", and each section has its own DefaultColorBk, 1 to 4, so a mixed-up section
// shows at once. The text ends with a line break, so tests append further sections to it directly.
const QString kThemes = QStringLiteral(
    "[VisualThemes]\r\nThemes=Zeta,Windows,alpha,Dark\r\nActiveTheme=Dark\r\nActiveVCLStyle=Windows11 Modern Dark\r\n"
    "Dark=Windows11 Modern Dark,VS2012Dark\r\nZeta=Glossy,VCLStyle\r\nalpha=Windows,VCLStyle\r\nWindows=Windows,VCLStyle\r\n"
    "[Theme_Dark]\r\nDefaultColorBk=1\r\n[Theme_Zeta]\r\nDefaultColorBk=2\r\n[Theme_alpha]\r\nDefaultColorBk=3\r\n"
    "[Theme_Windows]\r\nDefaultColorBk=4\r\n");

TEST_F(ThemesForm, ThemeListSortsWithWindowsFirstAndWindowsCannotBeDeleted) {
    Open(kThemes);
    // Windows leads, the rest follows without regard to case. A case-sensitive order would put
    // alpha behind Dark and Zeta.
    EXPECT_EQ(Items("cboThemes"), QStringList({"Windows", "alpha", "Dark", "Zeta"}));
    EXPECT_EQ(W<QComboBox>("cboThemes")->currentText(), "Dark");
    EXPECT_EQ(W<QComboBox>("cboStyles")->currentText(), "Windows11 Modern Dark");
    // The panel box keeps the style's key in the item data, so the tests compare that and not the
    // caption.
    EXPECT_EQ(W<QComboBox>("cboPanelStyles")->currentData().toString(), "VS2012Dark");
    EXPECT_TRUE(W<QToolButton>("btnDeleteTheme")->isEnabled());
    Choose("cboThemes", "Windows");
    EXPECT_FALSE(W<QToolButton>("btnDeleteTheme")->isEnabled());
    // The button is disabled, so the click must not even reach the question; Confirm would have
    // answered yes and the section would be gone.
    Click("btnDeleteTheme");
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(Ini->SectionExists("Theme_Windows"));

    // A key of one field: the panels follow the window style. A style spelled without its blanks is the same file.
    Open("[VisualThemes]\r\nThemes=b,C,a\r\nActiveTheme=C\r\nC=Glossy\r\nb=Windows11ModernDark,VS2012\r\n");
    EXPECT_EQ(Items("cboThemes"), QStringList({"a", "b", "C"}));
    EXPECT_EQ(W<QComboBox>("cboStyles")->currentText(), "Glossy");
    EXPECT_EQ(W<QComboBox>("cboPanelStyles")->currentData().toString(), "VCLStyle");
    Choose("cboThemes", "b");
    EXPECT_EQ(W<QComboBox>("cboStyles")->currentText(), "Windows11 Modern Dark");
    EXPECT_EQ(W<QComboBox>("cboPanelStyles")->currentData().toString(), "VS2012");
}

// Cancel has to undo two kinds of change: those made through the dialog and those written straight
// into the settings object. It does so by bringing back the file's contents, after which a few
// view settings are written to memory.
TEST_F(ThemesForm, CancelAfterEditsKeepsOnlyPageProfileAndSizeInTheSameObject) {
    Open(kThemes);
    // Taken after the dialog opened, so the comparison covers just what the edits and Cancel do.
    const QByteArray before = FileText();
    TMemIniFileW* object = Ini.get();
    NextName = "Fresh";
    Click("btnNewTheme");
    Choose("cboStyles", "Glossy");
    W<QCheckBox>("cbThemeBorder")->click();
    // Bypasses the dialog's widgets. The value can return to 1 only if the contents are read back
    // from the file, not if the dialog merely undoes its own edits.
    Ini->WriteString("Theme_Dark", "DefaultColorBk", "999");
    W<QTabWidget>("RzPageControl1")->setCurrentIndex(1);
    Click("btnCancel");
    EXPECT_EQ(Form->result(), TThemesForm::mrCancel);
    // Host.Ini and other holders keep a raw pointer, so the contents must be replaced inside the
    // same object.
    EXPECT_EQ(Ini.get(), object);
    EXPECT_EQ(FileText(), before) << "nothing is saved by Cancel";
    EXPECT_FALSE(Ini->SectionExists("Theme_Fresh"));
    EXPECT_EQ(Str("Theme_Dark", "DefaultColorBk"), "1");
    EXPECT_EQ(Str("VisualThemes", "Themes"), "Zeta,Windows,alpha,Dark");
    // These values live in memory while the file is still unchanged, as compared above; a later
    // save of the object will carry them. The profile was never changed, so its number is 0, the
    // default profile.
    EXPECT_EQ(Int("Window", "ThemeManagerPage"), 1);
    EXPECT_EQ(Int("VisualThemes", "ActiveColorScheme"), 0);
    EXPECT_EQ(Int("Window", "ThemeManagerWidth"), Form->width());
    EXPECT_EQ(Int("Window", "ThemeManagerHeight"), Form->height());
}

// Covers both outcomes of Apply. If window and panel style match the active ones, the dialog stays
// open; if not, it hides with mrRetry and leaves the new styles in its fields for the caller.
TEST_F(ThemesForm, ApplyStaysOpenForTheSameStylesAndClosesWithRetryForAnother) {
    // The theme's window and dock-panel styles are the active ones.
    ASSERT_TRUE(WindowStyles::SetStyle("Windows11 Modern Dark"));
    Host.DockStyleName = [] { return QStringLiteral("VS2012Dark"); };
    Open(kThemes);
    QPushButton* apply = W<QPushButton>("btnApply");
    EXPECT_FALSE(apply->isEnabled()) << "disabled when shown";
    // Dark is already chosen, so Choose steps to the neighbour and back. That counts as a change
    // and enables Apply.
    Choose("cboThemes", "Dark");
    ASSERT_TRUE(apply->isEnabled());
    Click("btnApply");
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(CustomizeCalls, 1);
    EXPECT_EQ(SetThemesMenuCalls, 1);
    // A second settings object opened on the same path reads the disk, so this proves the save and
    // not just the value in memory.
    EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadString("VisualThemes", "Dark", ""), "Windows11 Modern Dark,VS2012Dark");

    Choose("cboStyles", "Glossy");
    Click("btnApply");
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), TThemesForm::mrRetry);
    // The dialog is hidden but not destroyed, so its fields can still be read. The panel style was
    // not touched and stays VS2012Dark.
    EXPECT_EQ(Form->FActiveVCLStyle, "Glossy");
    EXPECT_EQ(Form->FActivePanelStyle, "VS2012Dark");
    TMemIniFileW saved(IniPath(), 1200);
    EXPECT_EQ(saved.ReadString("VisualThemes", "ActiveVCLStyle", ""), "Glossy");
    EXPECT_EQ(saved.ReadString("VisualThemes", "Dark", ""), "Glossy,VS2012Dark");
}

TEST_F(ThemesForm, DeletingAThemeErasesEveryProfileSectionGapsIncluded) {
    // Profiles 1, 3 and 12 leave gaps, so deletion cannot count upwards until a number is missing.
    // The section of Zetas begins with the same letters and shows that a plain prefix match on the
    // theme name would remove too much.
    Open(kThemes + "[Theme_Zeta #1]\r\nA=1\r\n[Theme_Zeta #3]\r\nA=3\r\n[Theme_Zeta #12]\r\nA=12\r\n[Theme_Zetas #1]\r\nA=1\r\n");
    Choose("cboThemes", "Zeta");
    Click("btnDeleteTheme");
    EXPECT_EQ(Questions, QStringList({"Remove theme?"}));
    for (const char* s : {"Theme_Zeta", "Theme_Zeta #1", "Theme_Zeta #3", "Theme_Zeta #12"}) EXPECT_FALSE(Ini->SectionExists(s)) << s;
    EXPECT_TRUE(Ini->SectionExists("Theme_Zetas #1")) << "another theme's profile stays";
    EXPECT_FALSE(Ini->ValueExists("VisualThemes", "Zeta"));
    // The name is taken out of the list and the others keep their stored order, which is not the
    // sorted order shown in the box.
    EXPECT_EQ(Str("VisualThemes", "Themes"), "Windows,alpha,Dark");
    EXPECT_EQ(W<QComboBox>("cboThemes")->currentText(), "Windows");
    // OK writes the object to disk; the line below then looks for the section in the file itself.
    Click("btnOK");
    EXPECT_FALSE(TMemIniFileW(IniPath(), 1200).SectionExists("Theme_Zeta #3"));
}

TEST_F(ThemesForm, NewThemeNamesThatWouldBreakTheListOrFilesAreDropped) {
    Open(kThemes + "[Theme_Leftover]\r\nDefaultColorBk=77\r\n[Theme_Leftover #2]\r\nA=1\r\n");
    // A comma would split the Themes list, an equals sign or a bracket would break the settings
    // syntax, and a slash would point into another folder. Blanks at either end and the empty name
    // are refused too, and DARK collides with Dark because case is ignored.
    for (const char* bad : {"", "a,b", "a=b", "[x", "x]", "a/b", "a\\b", " lead", "trail ", "DARK"}) {
        NextName = QString::fromLatin1(bad);
        Click("btnNewTheme");
        EXPECT_EQ(Items("cboThemes").size(), 4) << bad;
    }
    // The section exists but the name is not in the Themes list, so this counts as a new theme and
    // not as a duplicate. What the old section and its profile held must not show through.
    NextName = "Leftover";
    Click("btnNewTheme");
    EXPECT_EQ(W<QComboBox>("cboThemes")->currentText(), "Leftover");
    EXPECT_EQ(W<QComboBox>("cboStyles")->currentText(), "Windows");
    EXPECT_EQ(W<QComboBox>("cboPanelStyles")->currentData().toString(), "VCLStyle");
    // Its section starts from the Windows colours, not from the leftovers.
    EXPECT_NE(Str("Theme_Leftover", "DefaultColorBk"), "77");
    EXPECT_TRUE(Ini->SectionExists("Theme_Leftover"));
    EXPECT_FALSE(Ini->SectionExists("Theme_Leftover #2"));
}

TEST_F(ThemesForm, SizeIsScaledByTheMonitorAndStoredAtDesignSize) {
    Dpi = 144;
    Open(kThemes + "[Window]\r\nThemeManagerWidth=500\r\nThemeManagerHeight=500\r\nThemeManagerPage=2\r\n");
    // 500 at design size times 144 / 96 is 750. On the way out 750 times 96 / 144 gives 500 again,
    // so opening and closing on a scaled monitor does not make the stored size drift.
    EXPECT_EQ(Form->width(), 750);
    EXPECT_EQ(Form->height(), 750);
    EXPECT_EQ(W<QTabWidget>("RzPageControl1")->currentIndex(), 2);
    // Closing the window counts as Cancel and stores size and page in the same way.
    Form->close();
    EXPECT_EQ(Form->result(), TThemesForm::mrCancel);
    EXPECT_EQ(Int("Window", "ThemeManagerWidth"), 500);
    EXPECT_EQ(Int("Window", "ThemeManagerHeight"), 500);
    EXPECT_EQ(Int("Window", "ThemeManagerPage"), 2);
}

TEST_F(ThemesForm, AFailedSaveSaysSoAndClosingKeepsWhatWasApplied) {
    Open(kThemes);
    // The settings file's folder vanishes: every save fails from now on.
    Ini->Rename(Data + "/gone/Quillon.ini", false);
    Choose("cboStyles", "Glossy");
    Click("btnOK");
    // One failed OK gives one message, and it names the file that could not be written.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(Data + "/gone/Quillon.ini"));
    EXPECT_EQ(Str("VisualThemes", "ActiveVCLStyle"), "Glossy") << "not reloaded over the applied change";
    EXPECT_EQ(Str("VisualThemes", "Dark"), "Glossy,VS2012Dark");
}

TEST_F(ThemesForm, HighlighterListAndChoice) {
    TMemIniFileW syntax(QString(), 0);
    syntax.WriteString("cpp", "Name", "C++");
    Host.SyntaxIni = &syntax;
    // Translates the caption shown in the box back to the syntax key: "C++" becomes cpp. Any other
    // caption is its own key, as with html, which has no Name entry in the syntax settings.
    Host.SyntaxFromCaption = [](const QString& Caption) { return Caption == "C++" ? QStringLiteral("cpp") : Caption; };
    // The list names cpp twice and ends with a bar. The repeated name is shown once and the bar
    // adds no empty entry. Profile 2 is active, which the section name below relies on.
    Open(kThemes + "[Syntaxlist]\r\nCount=3\r\nList=cpp|html|cpp|\r\n", 2);
    EXPECT_EQ(Items("cboHighlighter"), QStringList({"All languages", QString(23, u'-'), "Text file", "ASCII", "C++", "html"}));
    QComboBox* box = W<QComboBox>("cboHighlighter");
    // Up from the end: the way down passes the separator, which sends the choice back to the first entry.
    QTest::keyClick(box, Qt::Key_End);
    Choose("cboHighlighter", "C++");
    EXPECT_EQ(Form->CurrentSyntax(), "cpp");
    // A numbered profile has the section "Theme_" + theme + " #" + number; the default profile has
    // no number in its section name.
    EXPECT_EQ(Form->CurrentSection(), "Theme_Dark #2");
    Choose("cboHighlighter", "Text file");
    EXPECT_EQ(Form->CurrentSyntax(), "Text");
    // From entry 2 the key lands on the separator at 1, and the dialog moves on to 0. A walk
    // downwards therefore cannot get past it: 0, 1 and back to 0.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentIndex(), 0) << "the separator cannot stay chosen";
    EXPECT_EQ(Form->CurrentSyntax(), "");
    QTest::keyClick(box, Qt::Key_End);
    Choose("cboHighlighter", "ASCII");
    EXPECT_EQ(Form->CurrentSyntax(), "Terminal");

    // With a count of 0 the names in List are ignored and the four fixed entries remain.
    Open(kThemes + "[Syntaxlist]\r\nCount=0\r\nList=cpp|html\r\n");
    EXPECT_EQ(Items("cboHighlighter").size(), 4);
}

// ---- colour profiles

TEST_F(ThemesForm, ProfileListShowsTheDefaultAndNumberedProfilesUntilTheFirstGap) {
    // Sections is appended to the common settings, and Entries is what the box must show
    // afterwards. In the second case profile 3 has a section but stays hidden, because number 2 is
    // missing.
    struct Case {
        const char* Sections;
        QStringList Entries;
    } cases[] = {
        {"[Theme_Dark #1]\r\nA=1\r\n[Theme_Dark #2]\r\nA=1\r\n",
         {"Color profile (default)", "Color profile #1", "Color profile #2"}},
        {"[Theme_Dark #1]\r\nA=1\r\n[Theme_Dark #3]\r\nA=1\r\n", {"Color profile (default)", "Color profile #1"}},
        {"", {"Color profile (default)"}},
    };
    for (const Case& c : cases) {
        Open(kThemes + QString::fromLatin1(c.Sections));
        EXPECT_EQ(Items("cboProfiles"), c.Entries) << c.Sections;
        // The list function and the box must agree, with the default profile counted in both.
        EXPECT_EQ(Themes::ListProfiles(*Ini, Data, "Dark").size(), c.Entries.size());
    }
    // A colour theme file alone makes profile 2 exist.
    WriteTheme("Dark #2", "<ColorTheme/>");
    Open(kThemes + "[Theme_Dark #1]\r\nA=1\r\n");
    EXPECT_EQ(Items("cboProfiles").size(), 3);
}

TEST_F(ThemesForm, AddingAProfileCopiesTheChosenOneAndChoosesIt) {
    // Profile 1 is chosen although 3 is the last, so the copy can be told apart: the new section
    // must hold the two keys of #1 and not the X=3 of its neighbour.
    Open(kThemes + "[Theme_Dark #1]\r\nX=one\r\nY=two\r\n[Theme_Dark #2]\r\nX=2\r\n[Theme_Dark #3]\r\nX=3\r\n", 1);
    ASSERT_EQ(W<QComboBox>("cboProfiles")->currentIndex(), 1);
    // An entry at index i belongs to menu position i + 2. With six items the positions 2 to 5
    // serve the entries 0 to 3; the new entry 4 would need position 6, which does not exist, so no
    // selection is sent.
    MenuItems = 2 + 4;  // the menu has no item for the new profile yet
    Form->findChild<QAction*>("mProfileAdd")->trigger();
    EXPECT_EQ(Keys("Theme_Dark #4"), QStringList({"X=one", "Y=two"}));
    EXPECT_EQ(W<QComboBox>("cboProfiles")->currentIndex(), 4);
    EXPECT_EQ(Int("VisualThemes", "ActiveColorScheme"), 4);
    EXPECT_TRUE(MenuSelections.isEmpty()) << "not applied to the editors";
    EXPECT_EQ(MenuFills, 1);

    // Choosing an entry that the menu has applies it through the menu item at index + 2.
    Choose("cboProfiles", "Color profile #2");
    ASSERT_FALSE(MenuSelections.isEmpty());
    // The walk from entry 4 to entry 2 passes entry 3, which is applied as well. Hence just the
    // last selection is compared: 2 + 2 = 4.
    EXPECT_EQ(MenuSelections.last(), 4);
}

TEST_F(ThemesForm, DeleteItemShowsFromFiveEntriesAndRemovesTheLastProfile) {
    const QString four = "[Theme_Dark #1]\r\nX=1\r\n[Theme_Dark #2]\r\nX=2\r\n[Theme_Dark #3]\r\nX=3\r\n";
    // The dialog sets the item's visibility and text when the menu is about to show. Emitting that
    // signal runs the update without opening a popup, which would wait for input.
    auto menuShown = [this] {
        QMenu* menu = W<QMenu>("colorsMenu");
        Q_EMIT menu->aboutToShow();
        return Form->findChild<QAction*>("mProfileDelete");
    };
    // Three numbered profiles and the default make four entries, one too few for the delete item.
    Open(kThemes + four);
    EXPECT_FALSE(menuShown()->isVisible());

    // With the removed profile chosen the choice falls back to the default, 4 to 0; with another
    // one chosen it stays, 2 to 2. In both rounds number 4 is the one that goes, whatever is
    // chosen.
    for (auto [chosen, after] : {std::pair{4, 0}, {2, 2}}) {
        Open(kThemes + four + "[Theme_Dark #4]\r\nX=4\r\n", chosen);
        QAction* del = menuShown();
        EXPECT_TRUE(del->isVisible());
        EXPECT_EQ(del->text(), "Delete... (#4)");
        del->trigger();
        EXPECT_FALSE(Ini->SectionExists("Theme_Dark #4"));
        EXPECT_TRUE(Ini->SectionExists("Theme_Dark #3"));
        EXPECT_EQ(W<QComboBox>("cboProfiles")->count(), 4);
        EXPECT_EQ(W<QComboBox>("cboProfiles")->currentIndex(), after) << chosen;
    }
}

// ---- window styles

TEST_F(ThemesForm, StyleFilesAreCheckedAndSwitchTheApplicationPalette) {
    const QString dir = Data + "/own";
    QDir().mkpath(dir);
    // One readable style and five that must be refused: no name, the name of the system style in
    // other letter case, a colour given as a word, no Window colour, and bytes that are no style
    // text.
    struct Case {
        const char* File;
        const char* Text;
        bool Valid;
    } cases[] = {
        {"Good.vsf", "[Style]\nName=My Good\n[Palette]\nWindow=#102030\nWindowText=#FFFFFF\nHighlight=#FF0000\n", true},
        {"NoName.vsf", "[Style]\n[Palette]\nWindow=#102030\nWindowText=#FFFFFF\n", false},
        {"System.vsf", "[Style]\nName=windows\n[Palette]\nWindow=#102030\nWindowText=#FFFFFF\n", false},
        {"BadColour.vsf", "[Style]\nName=Bad\n[Palette]\nWindow=#102030\nWindowText=white\n", false},
        {"NoWindow.vsf", "[Style]\nName=Bad\n[Palette]\nWindowText=#FFFFFF\n", false},
        {"Binary.vsf", "\x01\x02\x03", false},
    };
    for (const Case& c : cases) {
        PutTestFile(dir + "/" + c.File, c.Text);
        EXPECT_EQ(WindowStyles::ReadStyleFile(dir + "/" + c.File).has_value(), c.Valid) << c.File;
    }
    EXPECT_EQ(WindowStyles::LoadFromFile(dir + "/Good.vsf"), "My Good");
    // Loading the same file again returns the name once more but must not register a second style,
    // which the count below checks.
    EXPECT_EQ(WindowStyles::LoadFromFile(dir + "/Good.vsf"), "My Good");
    EXPECT_EQ(WindowStyles::StyleNames().count("My Good"), 1);
    // Blanks are dropped for the file name, which is also how "Windows11 Modern Dark" finds
    // Windows11ModernDark.vsf.
    EXPECT_EQ(WindowStyles::StyleFileName("/s", "My Good"), "/s/MyGood.vsf");

    // Remembered before the switch, because choosing Windows at the end must bring back exactly
    // this colour.
    const QColor desktop = QApplication::palette().color(QPalette::Window);
    ASSERT_TRUE(WindowStyles::SetStyle("My Good"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#102030"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#FF0000"));
    EXPECT_EQ(WindowStyles::ActiveStyleName(), "My Good");
    // An unknown name is reported by the return value and leaves the active style as it was.
    EXPECT_FALSE(WindowStyles::SetStyle("Nobody"));
    EXPECT_EQ(WindowStyles::ActiveStyleName(), "My Good");
    ASSERT_TRUE(WindowStyles::SetStyle("Windows"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktop);
    EXPECT_TRUE(WindowStyles::IsSystemStyle());
}

TEST_F(ThemesForm, DockPanelPictureFallsBackToEmptyAndSaysWhenThatIsMissingToo) {
    Open(kThemes);
    Choose("cboPanelStyles", "VS2012Dark");
    EXPECT_TRUE(W<QLabel>("Image1")->isVisible());
    Choose("cboPanelStyles", "VS2005");  // no picture of its own here
    EXPECT_TRUE(Errors.isEmpty());
    QFile::remove(Data + "/Styles/Empty.png");
    // The next entry has no picture either, and now the fallback is gone as well. The message
    // names Empty.png, the last file tried, and not the picture of the chosen style.
    QTest::keyClick(W<QComboBox>("cboPanelStyles"), Qt::Key_Down);  // VS2010
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].endsWith(Data + "/Styles/Empty.png"));
    EXPECT_TRUE(WindowStyles::DockPanelStyleSheet("VCLStyle").isEmpty());
    EXPECT_TRUE(WindowStyles::DockPanelStyleSheet("VS2012Dark").contains("QDockWidget::title"));
}

// ---- the shipped data

TEST(ShippedThemeData, EveryBuiltInThemeHasItsStyleFileAndColourFileDarkWithDark) {
    WindowStyles::ResetForTests();
    QStringList themes;
    // A theme found in both tables is listed twice and simply checked twice.
    for (const auto& t : Themes::BuiltInThemes()) themes << QString::fromUtf16(t.Name);
    for (const auto& t : Themes::NewerBuiltInThemes()) themes << QString::fromUtf16(t.Name);
    for (const QString& theme : themes) {
        QString style;
        for (const auto& t : Themes::BuiltInThemes())
            if (theme == QString::fromUtf16(t.Name)) style = QString::fromUtf16(t.WindowStyle);
        // The first table has precedence; the newer one is asked only if that gave no window
        // style.
        for (const auto& t : Themes::NewerBuiltInThemes())
            if (style.isEmpty() && theme == QString::fromUtf16(t.Name)) style = QString::fromUtf16(t.WindowStyle);
        const QString colours = kSource + "/Syntax color themes/" + theme + ".xml";
        ASSERT_TRUE(QFileInfo::exists(colours)) << theme.toStdString();
        // The system style has no file to compare with. The colour file is required above all the
        // same, so this line must stay behind that check.
        if (style == "Windows") continue;
        const auto file = WindowStyles::ReadStyleFile(WindowStyles::StyleFileName(kSource + "/Styles", style));
        ASSERT_TRUE(file.has_value()) << style.toStdString();
        TMemIniFileW ini(QString(), 0);
        Themes::ImportSyntaxColors(ini, kSource, QString(), QString(), theme, false, colours);
        // Without an imported background the default is white, which counts as light, so a dark
        // style with an incomplete colour file fails below.
        const TColor bk = TColor(ini.ReadInteger("Theme_" + theme, "DefaultColorBk", 0xFFFFFF));
        EXPECT_EQ(file->Dark, Themes::IsDarkColor(bk)) << theme.toStdString();
    }
}

// The template's profile sections of the newer built-in themes are the import of their shipped colour theme files,
// so a fresh start shows the same colours as a settings file that lacks the section and imports the file. QV_WRITE_TEMPLATE_SECTIONS=<file> writes them.
TEST(ShippedThemeData, TemplateProfileSectionsAreTheShippedColourFiles) {
    TMemIniFileW tmpl((QvTestSourceDir() + QStringLiteral("/app/_Quillon.ini")), 1200);
    QString out;
    for (const auto& t : Themes::BuiltInThemes()) {
        const QString theme = QString::fromUtf16(t.Name);
        const auto newer = Themes::NewerBuiltInThemes();
        // Leaves the themes that are in both tables; the others are not compared with the
        // template.
        if (std::none_of(newer.begin(), newer.end(), [&](const auto& n) { return theme == QString::fromUtf16(n.Name); })) continue;
        TMemIniFileW ini(QString(), 0);
        Themes::ImportSyntaxColors(ini, kSource, theme, QString(), QString(), false, QString());
        TElWideStringList want, have;
        ini.ReadSectionValues("Theme_" + theme, want);
        tmpl.ReadSectionValues("Theme_" + theme, have);
        out += "[Theme_" + theme + "]\r\n" + want.Text();
        // While writing, the template may be out of date, so the comparison is skipped and the
        // text is only collected.
        if (qEnvironmentVariableIsSet("QV_WRITE_TEMPLATE_SECTIONS")) continue;
        // Two empty sections would be equal too. The minimum makes sure that the import really
        // delivered colours before the texts are compared, key order included.
        EXPECT_GT(want.Count(), 50);
        EXPECT_EQ(have.Text(), want.Text()) << theme.toStdString();
    }
    if (qEnvironmentVariableIsSet("QV_WRITE_TEMPLATE_SECTIONS")) {
        QFile f(qEnvironmentVariable("QV_WRITE_TEMPLATE_SECTIONS"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(out.toUtf8());
    }
}

}  // namespace

// ---- colour theme files from the colours menu

namespace {

// Adds the naming, save and open dialogs to the fixture. None of them waits for a user: each
// records what it was offered and answers from the fields below.
struct ThemeFiles : ThemesForm {
    QStringList Messages;
    // The answers of the naming dialog (empty Name: Cancel) and the file dialogs (empty: Cancel).
    QString Name, Author, Desc, SaveTo, OpenFile;
    // One entry is added for each call, also when the answer is Cancel, so the number of entries
    // tells whether a dialog came up at all.
    QStringList ProposedAuthors, SaveProposals, OpenFolders;

    void SetUp() override {
        ThemesForm::SetUp();
        Host.ShowMessage = [this](const QString& Text) { Messages << Text; };
        Host.ExecuteSaveColorTheme = [this](const QString& Dir, QString& File) {
            SaveProposals << Dir + File;
            if (SaveTo.isEmpty()) return false;
            File = SaveTo;
            return true;
        };
        Host.ExecuteOpenColorTheme = [this](const QString& Dir, QString& File) {
            OpenFolders << Dir;
            if (OpenFile.isEmpty()) return false;
            File = OpenFile;
            return true;
        };
        TMemIniFileW* syntax = &Syntax;
        syntax->WriteString("php", "Name", "PHP");
        Host.SyntaxIni = syntax;
        Host.SyntaxFromCaption = [](const QString& Caption) { return Caption == "PHP" ? QStringLiteral("PHP") : Caption; };
    }
    void OpenWithNaming(const QString& Text, int Scheme = -1) {
        Open(Text + "[Syntaxlist]\r\nCount=1\r\nList=php|\r\n", Scheme);
        // Set after Open because the hook belongs to the dialog object, and each Open creates a
        // new one.
        Form->RunColorThemeForm = [this](TColorThemeForm& F) {
            F.show();
            // The naming dialog allows OK only with a name, so the button must agree with the name
            // proposed when it is shown.
            EXPECT_EQ(F.btnOk->isEnabled(), !F.txtName->text().isEmpty());
            ProposedAuthors << F.txtAuthor->text();
            if (Name.isEmpty()) return int(QDialog::Rejected);
            F.txtName->setText(Name);
            F.txtAuthor->setText(Author);
            F.memoDesc->setPlainText(Desc);
            return int(QDialog::Accepted);
        };
    }
    void Trigger(const char* Item) { W<QAction>(Item)->trigger(); }
    // A member and not a local, since Host.SyntaxIni points to it as long as the dialog lives.
    // TearDown drops the dialog before the fixture's members go.
    TMemIniFileW Syntax{QString(), 0};
};

}  // namespace

TEST_F(ThemeFiles, ExportNamesTheFileAndRemembersAuthorAndDescription) {
    OpenWithNaming(kThemes, 2);
    EXPECT_TRUE(W<QAction>("menuExportToFile")->isEnabled());
    // Cancel in the naming dialog: nothing written, no file dialog.
    Trigger("menuExportToFile");
    EXPECT_FALSE(Ini->ValueExists("Theme_Dark #2", "Author"));
    EXPECT_TRUE(SaveProposals.isEmpty());
    // Cancel in the save dialog: author and description stay in the profile shown; the name proposes the file.
    Name = "Dark";
    Author = "Ann";
    Desc = "Two\nlines";
    Trigger("menuExportToFile");
    EXPECT_EQ(SaveProposals, QStringList({Data + "/Syntax color themes/Dark.xml"}));
    EXPECT_EQ(Str("Theme_Dark #2", "Author"), "Ann");
    EXPECT_EQ(Str("Theme_Dark #2", "Desc"), "Two\nlines");
    EXPECT_TRUE(QDir(Data + "/Syntax color themes").entryList({"Dark*"}).isEmpty());
    // Saved: the profile's own values.
    Ini->WriteInteger("Theme_Dark #2", "CommentColor", 4242);
    SaveTo = Data + "/Syntax color themes/Mine.xml";
    Name = "Mine";
    Trigger("menuExportToFile");
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(ReadTestFile(SaveTo))));
    EXPECT_EQ(doc.documentElement().attribute("author"), "Ann");
    EXPECT_EQ(doc.documentElement().firstChildElement("Comment").attribute("color"), "4242");
    EXPECT_EQ(Form->FThemeName, "Mine");
    // Another theme without an author of its own proposes the last one given.
    Choose("cboThemes", "Zeta");
    Trigger("menuExportToFile");
    EXPECT_EQ(ProposedAuthors.last(), "Ann");
    // A target that cannot be written: a message naming it, the old file as it was.
    const QByteArray old = ReadTestFile(SaveTo);
    // The name has 250 + 4 = 254 characters. The test itself can still create such a file, but the
    // export to it fails and must leave the old content alone.
    SaveTo = Data + u'/' + QString(250, u'n') + ".xml";
    PutTestFile(SaveTo, "old");
    Trigger("menuExportToFile");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(SaveTo)) << Messages[0].toStdString();
    EXPECT_EQ(ReadTestFile(SaveTo), "old");
}

TEST_F(ThemeFiles, ImportGoesIntoTheProfileAndSyntaxShown) {
    const QString file = WriteTheme(Data + "/In.xml", R"(<ColorTheme author="In"><Comment color="#000011"/></ColorTheme>)");
    OpenWithNaming(kThemes, 2);
    QPushButton* apply = Form->ApplyButton();
    // Cancel: nothing changes, Apply as it was.
    Trigger("menuImportFromFile");
    EXPECT_EQ(OpenFolders, QStringList({Data + "/Syntax color themes"}));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(Ini->ValueExists("Theme_Dark #2", "CommentColor"));
    // All languages: the generic keys of the profile shown; the settings file is not written.
    OpenFile = file;
    Trigger("menuImportFromFile");
    EXPECT_EQ(Int("Theme_Dark #2", "CommentColor"), int(Rgb(0, 0, 0x11)));
    EXPECT_EQ(Str("Theme_Dark #2", "Author"), "In");
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(FileText().contains("I\0n\0"));
    // PHP: its own keys.
    QTest::keyClick(W<QComboBox>("cboHighlighter"), Qt::Key_End);
    Choose("cboHighlighter", "PHP");
    Trigger("menuImportFromFile");
    // With a language chosen the key gets that language as a prefix, next to the plain
    // CommentColor written by the import before.
    EXPECT_EQ(Int("Theme_Dark #2", "PHP_CommentColor"), int(Rgb(0, 0, 0x11)));
    // The divider: back to all languages, nothing read.
    Ini->EraseSection("Theme_Dark #2");
    W<QComboBox>("cboHighlighter")->setCurrentIndex(1);
    const int asked = int(OpenFolders.size());
    Trigger("menuImportFromFile");
    EXPECT_EQ(W<QComboBox>("cboHighlighter")->currentText(), "All languages");
    EXPECT_EQ(OpenFolders.size(), asked);
    EXPECT_FALSE(Ini->SectionExists("Theme_Dark #2"));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(ThemeFiles, ImportOfABadOrBrokenFileSaysSoAndWritesNothing) {
    OpenWithNaming(kThemes);
    const QStringList before = Keys("Theme_Dark");
    struct Case {
        const char* name;
        QByteArray xml;  // empty: the file is missing
        const char* says;
    };
    // The first file has a valid Comment before the bad String, so an import that writes while it
    // reads would leave a trace. The message must name the element there, and the file in the
    // other cases: unclosed, without any colour, and missing.
    for (const Case& c : {Case{"bad.xml", R"(<ColorTheme><Comment color="#000001"/><String color="teal"/></ColorTheme>)", "String"},
                          Case{"broken.xml", "<ColorTheme><Comment>", "broken.xml"},
                          Case{"empty.xml", "<ColorTheme author=\"x\"/>", "empty.xml"},
                          Case{"gone.xml", QByteArray(), "gone.xml"}}) {
        Messages.clear();
        OpenFile = Data + "/" + c.name;
        if (!c.xml.isEmpty()) WriteTheme(OpenFile, c.xml);
        Trigger("menuImportFromFile");
        ASSERT_EQ(Messages.size(), 1) << c.name;
        EXPECT_TRUE(Messages[0].contains(OpenFile)) << Messages[0].toStdString();
        EXPECT_TRUE(Messages[0].contains(c.says)) << Messages[0].toStdString();
        // Never the default theme file in the chosen one's place.
        EXPECT_EQ(Keys("Theme_Dark"), before) << c.name;
    }
}
