// Environment > Themes on the real main window: the theme entries, a theme chosen from the menu, the themes
// command with its Retry and the reopening timer, the colour profile menu, and a program started on another
// settings file.
#include "MainFormFixture.h"
#include "tests/support/TestPaths.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/StandIns.h"
#include "app/shell/TimerPool.h"
#include "app/themes/ThemesForm.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace MainFormThemesTest {

// Root of the files SetUp copies; the same subfolder names are used below it and below the test's
// data folder.
const QString kSource = (QvTestSourceDir() + QStringLiteral("/InstallData"));

// The form is not built in SetUp but by Shown, so a test can first pick the settings text and the
// command line. Captions and Entry read the menus of that form, so they may be called only after
// Shown.
struct TThemesMenuFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    // Filled by the hook that Shown installs. The hook captures this fixture, which is one reason
    // TearDown destroys the form itself.
    QStringList Errors;
    void SetUp() override {
        TMainFormFixture::SetUp();
        // The active style is reached through static calls and not through a form, so a theme
        // chosen in one test would otherwise still be active in the next.
        WindowStyles::ResetForTests();
        // The data folder has the shipped styles and colour theme files.
        for (const char* dir : {"/Styles", "/Syntax color themes"}) {
            // The folder has to exist first, because QFile::copy creates no folders. It also never
            // overwrites: a file already in place stays, and the false it returns is ignored here.
            QDir().mkpath(Data + dir);
            for (const QString& f : QDir(kSource + dir).entryList(QDir::Files)) QFile::copy(kSource + dir + "/" + f, Data + dir + "/" + f);
        }
    }
    void TearDown() override {
        // The form goes first, while the styles and the base fixture's set-up it was built on are
        // still there.
        Form.reset();
        WindowStyles::ResetForTests();
        TMainFormFixture::TearDown();
    }
    // Args replaces the default list and does not add to it: a test that passes /SETTINGS runs
    // without /NOREOPEN unless it names that too.
    TMainForm& Shown(const QString& Settings = QString(), const QStringList& Args = {"/NOREOPEN"}) {
        // The settings must be on disk before Create, since the form takes them from there. The
        // two leading bytes are the UTF-16 little-endian mark; with an empty Settings the text
        // after them is empty.
        PutTestFile(App + "/_Quillon.ini", "\xFF\xFE" + Utf16(Settings, false));
        Form = Create(Args);
        // Installed after Create, so Errors holds what is reported from here on and nothing from
        // the construction itself.
        Form->OnThemeError = [this](const QString& Text) { Errors << Text; };
        Form->show();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    // Separators are listed as "-" and keep their place, so an index in this list is also the
    // index in the menu's actions().
    QStringList Captions(const char* MenuName) const {
        QStringList out;
        for (QAction* a : Form->Menu(QLatin1String(MenuName))->actions()) out << (a->isSeparator() ? "-" : a->text());
        return out;
    }
    // Returns the first entry with exactly this text, or null. The tests use the result at once,
    // so a caption missing from the menu ends in a null dereference and not in a failed
    // expectation.
    QAction* Entry(const char* MenuName, const QString& Caption) const {
        for (QAction* a : Form->Menu(QLatin1String(MenuName))->actions())
            if (a->text() == Caption) return a;
        return nullptr;
    }
    template <class T> static T* W(TThemesForm& F, const char* Name) { return F.findChild<T*>(QString::fromLatin1(Name)); }
    // Real key presses are used because QComboBox emits activated only for a user's choice, not
    // for setCurrentIndex. A failed ASSERT in here leaves this helper only; the calling test goes
    // on.
    static void Choose(QComboBox* Box, const QString& Text) {
        // MatchFixedString alone ignores case, hence the second flag.
        const int want = Box->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ASSERT_GE(want, 0) << Text.toStdString();
        Box->setFocus();
        // From the current entry step by step, as the arrow keys go; an entry already chosen is left and taken again.
        int at = Box->currentIndex();
        // Staying put would send no signal. With want 0 the Down key goes to 1 and the loop comes
        // back with Up; with want 3 the Up key goes to 2 and the loop returns with Down.
        if (at == want) {
            const bool down = want == 0;
            QTest::keyClick(Box, down ? Qt::Key_Down : Qt::Key_Up);
            at = Box->currentIndex();
        }
        // The guard ends the loop after 100 keys when the box stops moving, for example at an
        // entry that cannot be chosen; the check below then reports it.
        for (int guard = 0; at != want && guard < 100; ++guard, at = Box->currentIndex())
            QTest::keyClick(Box, at < want ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(Box->currentIndex(), want);
    }
};

}  // namespace MainFormThemesTest

using namespace MainFormThemesTest;

TEST_F(TThemesMenuFixture, ThemeEntriesFollowTheFixedOnesWithWindowsFirstAndTheActiveChecked) {
    Shown();
    const QStringList items = Captions("mThemes");
    // Four fixed entries, then at least fourteen themes.
    ASSERT_GE(items.size(), 4 + 14);
    EXPECT_EQ(items.mid(0, 5), QStringList({"Customize...", "-", "Editor colors", "-", "Standard"}));
    // The themes are shown by what they look like, not by a platform's name (their keys stay).
    for (const QString& item : items) EXPECT_FALSE(item.startsWith("Windows")) << item.toStdString();
    EXPECT_TRUE(items.contains("Modern Dark") && items.contains("Black Pearl") && items.contains("Polar Light"));
    // Sorting is checked from index 5 on, because "Standard" at index 4 is pinned to the front and
    // would break the alphabetical order.
    QStringList rest = items.mid(5);
    QStringList sorted = rest;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(rest, sorted);
    EXPECT_TRUE(Entry("mThemes", "Standard")->isChecked());
    EXPECT_TRUE(Form->MenuItem("mEnvironmentThemes")->isEnabled());
    // The profile menu: "Customize...", a divider, the default profile of the active theme.
    EXPECT_EQ(Captions("mColorSchemes"), QStringList({"Customize...", "-", "Color profile (default)"}));
}

TEST_F(TThemesMenuFixture, ChoosingADarkThemeFromTheMenuSwitchesStyleAndEditorsAndIsSaved) {
    TMainForm& form = Shown();
    form.Documents()->NewTextFile("a.txt", 0, false);
    TQvDocumentMemo* memo = form.Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    // A theme has three names here: the caption "Modern Dark", the settings key "Windows 11 Dark"
    // and the style "Windows11 Modern Dark". The colour section uses the key. 1056816 is 0x102030
    // with blue in the high byte, so red is 0x30, green 0x20 and blue 0x10.
    SettingsIni->WriteString("Theme_Windows 11 Dark", "DefaultColorBk", "1056816");  // #302010
    Entry("mThemes", "Modern Dark")->trigger();
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(WindowStyles::ActiveStyleName(), "Windows11 Modern Dark");
    // Lightness runs from 0 to 255, so below 80 means a clearly dark window.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_EQ(memo->BkColor(), 0x102030u);
    // A second object reads the file from disk, which shows the choice was saved and not only held
    // in memory. 1200 is the code page of UTF-16 little-endian.
    TMemIniFileW saved(Data + "/Quillon.ini", 1200);
    EXPECT_EQ(saved.ReadString("VisualThemes", "ActiveTheme", ""), "Windows 11 Dark");
    EXPECT_EQ(saved.ReadString("VisualThemes", "ActiveVCLStyle", ""), "Windows11 Modern Dark");
    EXPECT_TRUE(Entry("mThemes", "Modern Dark")->isChecked());

    // A theme whose style file is missing: the error names the file and nothing changes.
    SettingsIni->WriteString("VisualThemes", "Themes", SettingsIni->ReadString("VisualThemes", "Themes", "") + ",Lost");
    SettingsIni->WriteString("VisualThemes", "Lost", "No Such Style,VCLStyle");
    // The menu was filled before "Lost" was written to the settings; without this refill Entry
    // would find nothing.
    form.SetThemesMenu(true);
    Entry("mThemes", "Lost")->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].endsWith("NoSuchStyle.vsf"));
    EXPECT_EQ(SettingsIni->ReadString("VisualThemes", "ActiveTheme", ""), "Windows 11 Dark");

    // Back to the desktop's own look.
    Entry("mThemes", "Standard")->trigger();
    EXPECT_TRUE(WindowStyles::IsSystemStyle());
}

TEST_F(TThemesMenuFixture, ApplyWithAnotherStyleClosesWithRetryAndTheDialogReturnsOnTheSamePage) {
    TMainForm& form = Shown();
    QList<int> pages;
    int runs = 0;
    // The hook stands in for the modal run: it shows the dialog, clicks a button and hands back
    // the dialog's result, on which the form decides what to do next.
    form.OnRunThemesForm = [&](TThemesForm& F) {
        ++runs;
        F.show();
        pages << W<QTabWidget>(F, "RzPageControl1")->currentIndex();
        if (runs == 1) {
            Choose(W<QComboBox>(F, "cboStyles"), "Glossy");
            QTest::mouseClick(W<QPushButton>(F, "btnApply"), Qt::LeftButton);
        } else {
            QTest::mouseClick(W<QPushButton>(F, "btnCancel"), Qt::LeftButton);
        }
        return F.result();
    };
    form.MenuItem("mEnvironmentThemes")->trigger();
    // Still one run when the command returns: the second one comes from the timer, through the
    // event loop. The wait of 4000 ms leaves room for the 2000 ms interval.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(WindowStyles::ActiveStyleName(), "Glossy");
    EXPECT_TRUE(form.TimerPool()->Enabled(TTimerPool::ThemeApply));
    EXPECT_EQ(form.TimerPool()->Interval(TTimerPool::ThemeApply), 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 4000));
    EXPECT_FALSE(form.TimerPool()->Enabled(TTimerPool::ThemeApply));
    EXPECT_EQ(pages, QList<int>({0, 0}));

    // OK with the same styles re-applies the settings without a style change; Cancel does nothing.
    int result = TThemesForm::mrOk;
    form.OnRunThemesForm = [&](TThemesForm& F) {
        F.show();
        QTest::mouseClick(W<QPushButton>(F, result == TThemesForm::mrOk ? "btnOK" : "btnCancel"), Qt::LeftButton);
        return F.result();
    };
    form.MenuItem("mEnvironmentThemes")->trigger();
    EXPECT_EQ(WindowStyles::ActiveStyleName(), "Glossy");
    // Compare Apply above: with the style unchanged no reopening is scheduled. A pending one would
    // call the hook, which refers to locals of this test.
    EXPECT_FALSE(form.TimerPool()->Enabled(TTimerPool::ThemeApply));
}

TEST_F(TThemesMenuFixture, ProfileMenuImportsAMissingProfileAndTheCustomizeItemOpensTheColourPage) {
    TMainForm& form = Shown();
    form.Documents()->NewTextFile("a.txt", 0, false);
    TQvDocumentMemo* memo = form.Documents()->GetMemoControl();
    PutTestFile(Data + "/Syntax color themes/Windows #2.xml",
                "<ColorTheme><Default color=\"#000000\" backgroundcolor=\"#102030\"/></ColorTheme>");
    // Profile #1 exists only as a settings section and profile #2 only as a file, so the menu has
    // to gather its entries from both sources.
    SettingsIni->WriteString("Theme_Windows #1", "DefaultColorBk", "1");
    form.Helper()->FillColorSchemeMenu();
    ASSERT_EQ(Captions("mColorSchemes"),
              QStringList({"Customize...", "-", "Color profile (default)", "Color profile #1", "Color profile #2"}));
    // Index 4 counts the divider: customize, divider, default, #1, #2.
    Form->Menu("mColorSchemes")->actions().at(4)->trigger();
    EXPECT_EQ(SettingsIni->ReadInteger("VisualThemes", "ActiveColorScheme", 0), 2);
    EXPECT_TRUE(TMemIniFileW(Data + "/Quillon.ini", 1200).SectionExists("Theme_Windows #2")) << "imported and saved";
    // The file's #102030 has red 0x10, green 0x20 and blue 0x30; with blue in the high byte that
    // is 0x302010.
    EXPECT_EQ(memo->BkColor(), 0x302010u);
    // The submenu checks the active profile when it opens.
    Q_EMIT Form->Menu("mColorSchemes")->aboutToShow();
    EXPECT_TRUE(Form->Menu("mColorSchemes")->actions().at(4)->isChecked());

    int page = -1;
    form.OnRunThemesForm = [&](TThemesForm& F) {
        F.show();
        page = W<QTabWidget>(F, "RzPageControl1")->currentIndex();
        EXPECT_EQ(W<QComboBox>(F, "cboProfiles")->currentIndex(), 2);
        // Rejected, so the dialog is only looked at. If the hook never ran, page would stay at -1
        // and the check below would fail.
        F.reject();
        return F.result();
    };
    Form->Menu("mColorSchemes")->actions().at(0)->trigger();
    EXPECT_EQ(page, 1);
}

TEST_F(TThemesMenuFixture, AProgramOnAnotherSettingsFileKeepsItAfterTheDialog) {
    const QString other = Dir.path() + "/other.ini";
    TMainForm& form = Shown(QString(), {"/SETTINGS", other});
    // The raw pointer is kept to compare identity later: code holding this object must still see
    // current settings after the dialog has reloaded them.
    TMemIniFileW* object = SettingsIni.get();
    ASSERT_EQ(object->FileName(), other);
    form.OnRunThemesForm = [&](TThemesForm& F) {
        F.show();
        Choose(W<QComboBox>(F, "cboThemes"), "Glossy");
        QTest::mouseClick(W<QPushButton>(F, "btnOK"), Qt::LeftButton);
        return F.result();
    };
    // The bytes are taken before the dialog runs, so even a rewrite of the data folder's file with
    // the same values in another layout would show.
    const QByteArray dataFile = ReadTestFile(Data + "/Quillon.ini");
    form.MenuItem("mEnvironmentThemes")->trigger();
    EXPECT_EQ(SettingsIni.get(), object) << "the one settings object, reloaded in place";
    EXPECT_EQ(SettingsIni->FileName(), other);
    EXPECT_EQ(SettingsIni->ReadString("VisualThemes", "ActiveTheme", ""), "Glossy");
    EXPECT_EQ(TMemIniFileW(other, 1200).ReadString("VisualThemes", "ActiveTheme", ""), "Glossy");
    EXPECT_EQ(ReadTestFile(Data + "/Quillon.ini"), dataFile) << "the data folder's file is left alone";
    // Later writes keep going to the other file.
    SettingsIni->WriteString("Test", "Key", "after");
    SettingsIni->UpdateFile();
    EXPECT_EQ(TMemIniFileW(other, 1200).ReadString("Test", "Key", ""), "after");
}

// The tab colour lookup of the main window: the first group's inactive colour without a match or switched off,
// and the groups read from the settings object on every call.
TEST_F(TThemesMenuFixture, TabColourLookupReadsTheSettingsOnEveryCall) {
    // The numbers carry red in the low byte: 255 is red and 65280, which is 0x00FF00, is lime.
    TMainForm& f = Shown("[TabColors]\r\nEnabled=1\r\n0=.txt;\r\nclTop0=255\r\nclBottom0=65280\r\nOverrideActive0=1\r\n");
    TMainFormHelper* h = f.Helper();
    ASSERT_TRUE(h->TabColorsEnabled);
    const TColor face = QColorToColor(f.Documents()->GetPageControlFromIndex(0)->DocumentTabBar()->Look().Face);
    TColor top = 0, bottom = 0;
    bool override = false;
    // The upper-case extension has to match the stored ".txt;", so the comparison ignores case.
    h->GetInactiveTabColor(".TXT", "/x/a.TXT", top, bottom, override);
    EXPECT_EQ(top, clRed);
    EXPECT_EQ(bottom, clLime);
    EXPECT_TRUE(override);
    // The three variables still hold the match from the previous call. The lookup must overwrite
    // all of them, the override flag included, when nothing matches.
    h->GetInactiveTabColor("", "/x/README", top, bottom, override);
    EXPECT_EQ(top, face);
    EXPECT_EQ(bottom, face);
    EXPECT_FALSE(override);
    // Changed in memory only, with no UpdateFile and no refresh of the helper: the next call has
    // to see it.
    SettingsIni->WriteString("TabColors", "0", ".cpp;");
    h->GetInactiveTabColor(".txt", "/x/a.txt", top, bottom, override);
    EXPECT_EQ(top, face);
    // The matching extension is put back first, so the fallback that follows can come only from
    // the switch.
    SettingsIni->WriteString("TabColors", "0", ".txt;");
    h->TabColorsEnabled = false;
    h->GetInactiveTabColor(".txt", "/x/a.txt", top, bottom, override);
    EXPECT_EQ(top, face);
    EXPECT_FALSE(override);
}
