// Document tab colours: the lookup by file type or folder, the colour texts, the tab colour page of the themes
// dialog with its defaults per window style, and the groups dialog through real events.
#include "ThemesFixture.h"
#include "tests/support/TestPaths.h"

#include "app/themes/TabColorForm.h"
#include "app/themes/TabColors.h"
#include "app/themes/ThemesForm.h"
#include "app/themes/WebColorForm.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tab_colors_test {

// Absolute path of the source tree's InstallData folder, from which TabColorPage copies a real
// window style and a real colour theme. It is set during static initialisation, so
// QvTestSourceDir() is called before any fixture exists.
const QString kSource = (QvTestSourceDir() + QStringLiteral("/InstallData"));
// The colour handed in as the inactive tab's. No group in the lookup tests uses it, so finding it
// in a result means the lookup left that colour alone.
constexpr TColor kInactive = 0x123456;

struct TabColorLookup : TThemesFixture {
    struct TResult {
        TColor Top, Bottom;
        bool Override;
    };
    // Runs the lookup as for an open document. The extension is cut from the file name at its last
    // dot and keeps that dot, so "/x/index.HTML" gives ".HTML" and "/srv/web/README" gives an
    // empty string. Cutting the name off first keeps a dot in a folder name from being taken for
    // an extension. LoadIni must have run, since Ini is dereferenced.
    TResult Look(const QString& Path, bool Enabled = true) {
        const QString name = Path.mid(Path.lastIndexOf(u'/') + 1);
        const QString ext = name.contains(u'.') ? name.mid(name.lastIndexOf(u'.')) : QString();
        TResult r{};
        Themes::LookupTabColor(*Ini, Enabled, kInactive, ext, Path, r.Top, r.Bottom, r.Override);
        return r;
    }
};

TEST_F(TabColorLookup, GroupsByExtensionAndFolder) {
    // Groups are numbered keys whose entries each end in ";", with the colours and the override
    // flag in keys bearing the same number. An entry starting "./" is a folder: "./srv/web;" is
    // the folder /srv/web behind a dot. Groups 2 and 3 both claim .txt in different case, group 3
    // has no bottom colour, and only group 0 overrides the active tab.
    LoadIni("[TabColors]\r\nEnabled=1\r\n0=.htm;.html;\r\nclTop0=1\r\nclBottom0=2\r\nOverrideActive0=1\r\n"
            "1=.css;\r\nclTop1=3\r\nclBottom1=4\r\n2=.txt;\r\nclTop2=5\r\nclBottom2=6\r\n3=.TXT;.c;\r\nclTop3=7\r\n"
            "4=./srv/web;\r\nclTop4=9\r\nclBottom4=10\r\n5=./;\r\nclTop5=11\r\nclBottom5=11\r\n");
    // Missing keys show here too: a group without an OverrideActive key gives false, and one
    // without a bottom colour keeps kInactive for that half only.
    const struct {
        const char* Path;
        TColor Top, Bottom;
        bool Override;
    } rows[] = {
        {"/x/index.HTML", 1, 2, true},
        {"/x/site.css", 3, 4, false},
        {"/x/a.ht", kInactive, kInactive, false},   // ".ht;" is in no group
        {"/x/a.txt", 5, 6, false},                   // two groups hold .txt;: the first wins
        {"/x/a.c", 7, kInactive, false},             // clBottom3 missing: the current colour stays
        {"/srv/web/a.js", 9, 10, false},             // the folder group: files directly inside
        {"/srv/WEB/a.js", 9, 10, false},             // matched without regard to case
        {"/srv/web/sub/a.js", kInactive, kInactive, false},
        {"/srv/web/README", kInactive, kInactive, false},  // no extension: not even the folder group
        {"/a.js", 11, 11, false},                    // the root keeps its "/"
    };
    for (const auto& r : rows) {
        const TResult got = Look(QString::fromLatin1(r.Path));
        EXPECT_EQ(got.Top, r.Top) << r.Path;
        EXPECT_EQ(got.Bottom, r.Bottom) << r.Path;
        EXPECT_EQ(got.Override, r.Override) << r.Path;
    }
    // Switched off: the inactive colour twice and no override, whatever the groups say.
    const TResult off = Look("/x/index.htm", false);
    EXPECT_EQ(off.Top, kInactive);
    EXPECT_EQ(off.Bottom, kInactive);
    EXPECT_FALSE(off.Override);
    // The outputs start with values that differ from the expected ones, so the checks pass only if
    // the lookup itself writes them. The extension is a lone ".", as Look would cut it from a name
    // ending in a dot.
    TColor t = 0, b = 0;
    bool o = true;
    Themes::LookupTabColor(*Ini, true, kInactive, ".", "/x/a.", t, b, o);
    EXPECT_EQ(t, kInactive);
    EXPECT_FALSE(o);
}

TEST_F(TabColorLookup, TheLookupStopsAtAMissingOrEmptyNumber) {
    // Number 2 is missing, so .b under 1 is still found but .d under 3 is never reached.
    LoadIni("[TabColors]\r\nEnabled=1\r\n0=.a;\r\nclTop0=1\r\n1=.b;\r\nclTop1=2\r\n3=.d;\r\nclTop3=4\r\n");
    EXPECT_EQ(Look("/x/y.b").Top, 2);
    EXPECT_EQ(Look("/x/y.d").Top, kInactive);
    // Here number 1 exists but is empty, which ends the lookup just as a missing one does: .c
    // under 2 gets no colour.
    LoadIni("[TabColors]\r\nEnabled=1\r\n0=.a;\r\nclTop0=1\r\n1=\r\n2=.c;\r\nclTop2=3\r\n");
    EXPECT_EQ(Look("/x/y.c").Top, kInactive);
    // The dialog skips the empty key and lists key 2, and stops at the missing one.
    const auto groups = Themes::ReadTabColorGroups(*Ini);
    // The dialog's reader is more lenient than the lookup. It returns .a; and .c;, so index 1 in
    // the result stands for key 2 of the file, and list positions are not key numbers.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].Text, ".c;");
}

TEST(TabColorTexts, HexTextAndNormalisation) {
    // Texts are in red, green, blue order while a TColor has red in its lowest byte, so "#FF8000"
    // becomes 0x0080FF. The leading "#" is optional and a fourth pair is dropped: "#0000FF80" is
    // blue, 0xFF0000. Text that is no number gives clNone, while "#-1" gives all bits set.
    const struct {
        const char* Text;
        TColor Color;
    } rows[] = {{"#-1", TColor(0xFFFFFFFFu)}, {"-", clNone},      {"00FF00", 0x00FF00},
                {"#0000FF80", 0xFF0000},     {"#FF8000", 0x0080FF}, {"zz", clNone}};
    for (const auto& r : rows) EXPECT_EQ(Themes::HexTextToColor(QString::fromLatin1(r.Text)), r.Color) << r.Text;
    // The flag decides whether the "#" is put in front. The bytes are swapped back, so 0x0080FF is
    // written as FF8000.
    EXPECT_EQ(Themes::ColorToHexText(0x0080FF, true), "#FF8000");
    EXPECT_EQ(Themes::ColorToHexText(0x0000FF, false), "FF0000");
    EXPECT_EQ(Themes::ColorToHexText(TColor(0xFFFFFFFFu), true), "#-1");
    // Each entry gets a leading dot and a closing ";" unless it has them. Spaces are not trimmed,
    // so " css" turns into ". css". A folder path gets the same dot, which yields the "./srv/web;"
    // form the lookup matches.
    const struct {
        const char *In, *Out;
    } norm[] = {{"htm; css", ".htm;. css;"}, {"txt;htm", ".txt;.htm;"}, {".txt;", ".txt;"}, {"/srv/web", "./srv/web;"}};
    for (const auto& n : norm) EXPECT_EQ(Themes::NormalizeTabColorGroup(QString::fromLatin1(n.In)), n.Out) << n.In;
    // Only a folder entry with a ";" inside its path is refused. Several extensions in one group
    // also hold inner semicolons, but there they are separators.
    EXPECT_TRUE(Themes::IsUnstorableFolderGroup("./srv/a;b;"));
    EXPECT_FALSE(Themes::IsUnstorableFolderGroup("./srv/web;"));
    EXPECT_FALSE(Themes::IsUnstorableFolderGroup(".txt;.htm;"));
}

// ---- the tab colour page of the themes dialog

struct TabColorPage : TThemesFixture {
    // Declared before Form, so it is destroyed after the dialog built from it.
    TThemesFormHost Host;
    std::unique_ptr<TThemesForm> Form;
    // Sets up a data folder with one dark style and one colour theme. The style file is copied
    // before its folder is registered. The two callbacks do nothing, as there is no main window
    // here to update.
    void SetUp() override {
        TThemesFixture::SetUp();
        WindowStyles::ResetForTests();
        QDir().mkpath(Data + "/Styles");
        QFile::copy(kSource + "/Styles/CharcoalDarkSlate.vsf", Data + "/Styles/CharcoalDarkSlate.vsf");
        QFile::copy(kSource + "/Syntax color themes/Windows.xml", Data + Themes::ColorThemesFolder + "Windows.xml");
        WindowStyles::RegisterFolder(Data + "/Styles");
        Host.DataFolder = Data;
        Host.SetThemesMenu = [](bool) {};
        Host.SetCustomize = [](bool, bool, bool, bool) {};
    }
    // The dialog goes first, so it does not outlive the window styles it was opened under.
    void TearDown() override {
        Form.reset();
        WindowStyles::ResetForTests();
    }
    // Can be called repeatedly in one test. The old dialog is destroyed before LoadIni touches the
    // ini data it was given, and Host.Ini is fetched again afterwards because a pointer taken
    // earlier need not be valid any more.
    void Open(const QString& Text) {
        Form.reset();
        LoadIni(Text);
        Host.Ini = Ini.get();
        Form = std::make_unique<TThemesForm>(Host);
        Form->show();
        QApplication::processEvents();
    }
    // Name must be the object name letter for letter, since the result of findChild is
    // dereferenced directly. Note that "colorActiveTabText" begins in lower case, unlike the
    // others.
    TColor Color(const char* Name) const { return Form->findChild<TTabColorButton*>(QLatin1String(Name))->Color(); }
};

TEST_F(TabColorPage, DefaultsOfANewThemeUnderTheDesktopLookAndTheCustomizeFallback) {
    Open("[VisualThemes]\r\nThemes=Windows,New\r\nActiveTheme=New\r\nNew=Windows,VCLStyle\r\n");
    EXPECT_EQ(Color("ColorActiveTab"), 0xCCFFCC);
    EXPECT_EQ(Color("ColorActiveTabTo"), clWhite);
    EXPECT_EQ(Color("colorActiveTabText"), clBlack);
    EXPECT_EQ(Color("ColorTabText"), clGrayText);
    EXPECT_FALSE(Form->cbBoldFontActiveTab->isChecked());
    EXPECT_EQ(Color("ColorCaptureTab"), 0xF0C8FF);
    EXPECT_EQ(Color("ColorCaptureTabTo"), 0xB496CD);
    // The preview panels must follow the buttons: ElPanel2 shows the active tab's fade and
    // ElPanel3 the capture tab's.
    EXPECT_EQ(Form->ElPanel2->From, 0xCCFFCC);
    EXPECT_EQ(Form->ElPanel3->To, 0xB496CD);
    // The bottom capture colour falls back to its own [Customize] key, and only it moves.
    Open("[VisualThemes]\r\nThemes=Windows,New\r\nActiveTheme=New\r\nNew=Windows,VCLStyle\r\n"
         "[Customize]\r\nCaptureClipboardTabColorTo=255\r\n");
    EXPECT_EQ(Color("ColorCaptureTab"), 0xF0C8FF);
    // 255 is 0x0000FF, which is red because red is the lowest byte.
    EXPECT_EQ(Color("ColorCaptureTabTo"), clRed);
    // Stored keys win over every default.
    Open("[VisualThemes]\r\nThemes=Windows,New\r\nActiveTheme=New\r\nNew=Windows,VCLStyle\r\n"
         "[Theme_New]\r\nActiveEditorTabColor=65280\r\nBoldFontActiveTab=1\r\n");
    // 65280 is 0x00FF00, green at full strength.
    EXPECT_EQ(Color("ColorActiveTab"), clLime);
    EXPECT_TRUE(Form->cbBoldFontActiveTab->isChecked());
    EXPECT_TRUE(Form->ElPanel2->Bold);
}

TEST_F(TabColorPage, CharcoalDarkSlateFadesIntoTheFirstElementsBackground) {
    Open("[VisualThemes]\r\nThemes=Windows,Charcoal Dark Slate\r\nActiveTheme=Charcoal Dark Slate\r\n"
         "Charcoal Dark Slate=Charcoal Dark Slate,VCLStyle\r\n[Theme_Charcoal Dark Slate]\r\nDefaultColorBk=3355443\r\n");
    // The expected defaults belong to this style, so a failed selection stops the test here
    // instead of showing up as wrong colours.
    ASSERT_EQ(Form->findChild<QComboBox*>("cboStyles")->currentText(), "Charcoal Dark Slate");
    ASSERT_GT(Form->ElementCount(), 0);
    EXPECT_EQ(Color("ColorActiveTab"), 0x666666);
    EXPECT_EQ(Color("ColorActiveTabTo"), Form->Element(0).ColorBk);
    // Without this the comparison above would also pass if both colours were simply unset.
    EXPECT_NE(Form->Element(0).ColorBk, clNone);
}

TEST_F(TabColorPage, PickerOkTakesItsHexTextAndCancelChangesNothing) {
    Open("[VisualThemes]\r\nThemes=Windows\r\nActiveTheme=Windows\r\n");
    QPushButton* apply = Form->ApplyButton();
    ASSERT_FALSE(apply->isEnabled());
    QString started;
    // RunPicker takes the place of the modal run, so the test can inspect the picker and choose
    // its result without blocking.
    Form->RunPicker = [&](QDialog& Picker) {
        started = static_cast<TWebColorForm&>(Picker).InitColorString;
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(Form->ColorActiveTab, Qt::LeftButton);
    EXPECT_EQ(started, "CCFFCC");
    EXPECT_EQ(Color("ColorActiveTab"), 0xCCFFCC);
    EXPECT_FALSE(apply->isEnabled());
    Form->RunPicker = [](QDialog& Picker) {
        auto& p = static_cast<TWebColorForm&>(Picker);
        // The text carries an alpha pair at its end, which is dropped: FF8000 remains and is
        // stored as 0x0080FF.
        p.Edit1->setText("FF8000FF");
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(Form->ColorActiveTab, Qt::LeftButton);
    EXPECT_EQ(Color("ColorActiveTab"), 0x0080FF);
    EXPECT_EQ(Form->ElPanel2->From, 0x0080FF);
    EXPECT_TRUE(apply->isEnabled());
    // OK writes the seven keys into the theme's own section.
    QTest::mouseClick(Form->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // Opens the file from disk again, so the checks see what OK really saved.
    TMemIniFileW file(IniPath(), 1200);
    EXPECT_EQ(file.ReadInteger("Theme_Windows", "ActiveEditorTabColor", 0), 0x0080FF);
    // This colour was never touched in the test: defaults are written out along with the changed
    // colour.
    EXPECT_EQ(file.ReadInteger("Theme_Windows", "CaptureClipboardTabColorTo", 0), 0xB496CD);
    EXPECT_TRUE(file.ValueExists("Theme_Windows", "BoldFontActiveTab"));
}

// ---- the groups dialog

struct TabColorDialog : TThemesFixture {
    TTabColorFormHost Host;
    std::unique_ptr<TTabColorForm> Form;
    // The answers the replaced input box and folder picker give next. An empty NextFolder acts as
    // a cancelled picker, while the input box is always accepted.
    QString NextName, NextFolder;
    QStringList Messages;
    void Open(const QString& Text) {
        Form.reset();
        LoadIni(Text);
        Host.Ini = Ini.get();
        // Every control with a text, as the language file gives them (a check box is clicked on its text).
        Host.ReadText = [](const QString& S, const QString& K, const QString& D) { return D.isEmpty() ? S + u' ' + K : D; };
        Host.InputBox = [this](const QString&, QString& Value) {
            Value = NextName;
            return true;
        };
        Host.SelectFolder = [this](QString& Folder) {
            if (NextFolder.isEmpty()) return false;
            Folder = NextFolder;
            return true;
        };
        Host.ShowMessage = [this](const QString& T) { Messages << T; };
        Form = std::make_unique<TTabColorForm>(Host);
        Form->show();
        QApplication::processEvents();
    }
    QStringList Listed() const {
        QStringList out;
        for (int i = 0; i < Form->TntListBox->count(); ++i) out << Form->TntListBox->item(i)->text();
        return out;
    }
    // Clicks the middle of the row like a user. The click goes to the viewport because that is the
    // widget that receives an item view's mouse events, and visualItemRect uses its coordinates.
    // Row must exist.
    void Select(int Row) {
        QListWidget* l = Form->TntListBox;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
    }
    // Types into the emptied edit box instead of setting its text. btnAdd starts out disabled and
    // a disabled button ignores clicks, so the typing has to enable it.
    void Add(const QString& Text) {
        Form->TntEdit->clear();
        QTest::keyClicks(Form->TntEdit, Text);
        QTest::mouseClick(Form->btnAdd, Qt::LeftButton);
    }
};

// Key 2 is empty and key 4 is missing, so the dialog lists .a;, .b; and .c; but not .never;. Row 2
// of the list therefore comes from key 3.
const QString kGroups = QStringLiteral(
    "[TabColors]\r\nEnabled=1\r\n0=.a;\r\nclTop0=1\r\nclBottom0=2\r\n1=.b;\r\nclTop1=3\r\nclBottom1=4\r\nOverrideActive1=1\r\n"
    "2=\r\n3=.c;\r\nclTop3=5\r\n5=.never;\r\n");

TEST_F(TabColorDialog, AddNormalisesAndFoldersComeFromThePicker) {
    Open("[TabColors]\r\nEnabled=1\r\n");
    EXPECT_FALSE(Form->btnAdd->isEnabled());
    Add("htm; css");
    NextFolder = "/srv/web";
    QTest::mouseClick(Form->btnFolder, Qt::LeftButton);
    EXPECT_EQ(Form->TntEdit->text(), "/srv/web");
    QTest::mouseClick(Form->btnAdd, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList({".htm;. css;", "./srv/web;"}));
    EXPECT_TRUE(Form->TntEdit->text().isEmpty());
    // A folder whose path holds ";" cannot be kept apart from the next entry: refused with a message.
    NextFolder = "/srv/a;b";
    QTest::mouseClick(Form->btnFolder, Qt::LeftButton);
    QTest::mouseClick(Form->btnAdd, Qt::LeftButton);
    EXPECT_EQ(Listed().size(), 2);
    EXPECT_EQ(Messages.size(), 1);
    // Switched off: the list, the edit box and the group controls are disabled.
    Form->ElCheckBox1->setFocus();
    QTest::keyClick(Form->ElCheckBox1, Qt::Key_Space);
    EXPECT_FALSE(Form->ElCheckBox1->isChecked());
    EXPECT_FALSE(Form->TntListBox->isEnabled());
    EXPECT_FALSE(Form->ColorActEdTab->isEnabled());
}

TEST_F(TabColorDialog, UpDownRenameAndDeleteRenumberOnSave) {
    Open(kGroups);
    EXPECT_EQ(Listed(), QStringList({".a;", ".b;", ".c;"}));
    Select(1);
    // The controls show the selected group: .b; has clTop1=3 and its override set.
    EXPECT_EQ(Form->ColorActEdTab->Color(), 3);
    EXPECT_TRUE(Form->ElCheckBox2->isChecked());
    QTest::mouseClick(Form->btnUp, Qt::LeftButton);
    QTest::mouseClick(Form->btnUp, Qt::LeftButton);  // already first: nothing
    EXPECT_EQ(Listed(), QStringList({".b;", ".a;", ".c;"}));
    // The selection moves along with the group, which is why a second Up acts on .b; again.
    EXPECT_EQ(Form->TntListBox->currentRow(), 0);
    Select(2);
    QTest::mouseClick(Form->btnDown, Qt::LeftButton);  // already last: nothing
    NextName = "txt";  // renamed like an added group, so .txt files still match it
    QTest::mouseClick(Form->btnRename, Qt::LeftButton);
    Select(1);
    QTest::mouseClick(Form->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList({".b;", ".txt;"}));
    QTest::mouseClick(Form->btnOk, Qt::LeftButton);
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    EXPECT_EQ(Str("TabColors", "0"), ".b;");
    EXPECT_EQ(Int("TabColors", "clTop0"), 3);
    EXPECT_EQ(Int("TabColors", "OverrideActive0"), 1);
    EXPECT_EQ(Str("TabColors", "1"), ".txt;");
    // Colours travel with their group: 5 was clTop3 of .c;, which is now .txt; at number 1.
    EXPECT_EQ(Int("TabColors", "clTop1"), 5);
    // Old numbers beyond the new list are removed, even key 5, which was never listed. Left
    // behind, they could join the list again once the numbers before them are filled.
    EXPECT_FALSE(Ini->ValueExists("TabColors", "2"));
    EXPECT_FALSE(Ini->ValueExists("TabColors", "5"));
    EXPECT_EQ(Int("TabColors", "Enabled"), 1);
}

TEST_F(TabColorDialog, CancelWritesNothingAndACancelledColourDialogChangesNoButton) {
    Open(kGroups);
    const QStringList before = Keys("TabColors");
    Select(0);
    Form->RunColorDialog = [](QColorDialog& D) {
        // Red is chosen before the dialog is rejected, so a button that took the colour regardless
        // of the result would fail the check.
        D.setCurrentColor(Qt::red);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(Form->ColorActEdTab, Qt::LeftButton);
    EXPECT_EQ(Form->ColorActEdTab->Color(), 1);
    Form->RunColorDialog = [](QColorDialog& D) {
        D.setCurrentColor(Qt::red);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(Form->ColorActEdTabTo, Qt::LeftButton);
    EXPECT_EQ(Form->ColorActEdTabTo->Color(), clRed);
    EXPECT_EQ(Form->ElPanel1->To, clRed);
    // Leaves a new group and a changed colour pending, so that Cancel has something to throw away.
    Add("new");
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_EQ(Keys("TabColors"), before);
}

}  // namespace tab_colors_test
