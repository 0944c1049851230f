// The highlight, font and style pages of the settings dialog, on the real dialog with a temporary settings file:
// the four targets (defaults, plain text, ASCII files, one highlighter) with their marks and the sections each
// writes, the rules between controls, the fonts kept as stored, the image sets, and Shift with the wheel.
#include "app/settings/OptionDialog.h"
#include "app/settings/OptionPageKit.h"
#include "app/settings/OptionPagesExtra.h"
#include "common/MemIni.h"
#include "platform/FallbackFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace OptionTargetPages_test {

// The enumerated list below leaves this name out, so a combo that still shows it must have taken
// it from the stored value.
const QString kNoSuchFont = QStringLiteral("No Such Font Family");

// SetUp only prepares the folder and the font list; the settings file and the dialog come from
// Open, so a test can seed its own lines first. Call Open before W, Key, Shown, Keys or Target,
// since these use Dialog or Ini, which are null until then.
class TTargetPagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath("Quillon.ini");
        QDir().mkpath(Dir.filePath("Data/icons"));
        // A fixed font list: the built-in names and two more, never the missing one.
        TSMFontNamesCombo::EnumerateFamilies = [] {
            // The hook is static and replaces the machine's installed fonts, so the results do not
            // depend on where the tests run. The application and menu families are listed too;
            // where they coincide the name is added twice, as nothing here removes duplicates.
            QList<TSMFontNamesCombo::TFamily> out;
            for (const QString& n : {BuiltInFontName(TBuiltInFont::FixedPitch), BuiltInFontName(TBuiltInFont::Proportional),
                                     QStringLiteral("Serif Test"), QApplication::font().family(),
                                     QApplication::font("QMenu").family()})
                out.append({n, 4, true, true});
            return out;
        };
    }
    // The dialog goes first, while the font hook, Ini and Messages are still alive: it was built
    // on a reference to Ini, and its message callback appends to Messages through this fixture.
    void TearDown() override {
        Dialog.reset();
        TSMFontNamesCombo::EnumerateFamilies = nullptr;
    }
    // Each line has the form Section/Key=Value and is cut at its first slash and first equals
    // sign. For "Default Gutter/RightMarginPosition=100" these are at 14 and 34, which gives the
    // section of 14 characters, a key of 34-14-1 = 19 characters and the value "100". A section
    // may therefore hold spaces but no slash or equals sign, while the value may hold either.
    // Without lines no file is written, and a file left by an earlier Open in the same test would
    // be read again.
    void Open(const QStringList& Lines = {}) {
        if (!Lines.isEmpty()) {
            TMemIniFileW f(Path, 1200);
            for (const QString& l : Lines) {
                const qsizetype slash = l.indexOf(u'/'), eq = l.indexOf(u'=');
                f.WriteString(l.left(slash), l.mid(slash + 1, eq - slash - 1), l.mid(eq + 1));
            }
            // The lines must be on disk before Ini below reads the same path through its own
            // object.
            f.UpdateFile();
        }
        // Assigning Ini destroys the previous object, which an earlier dialog still refers to. A
        // test that opens twice has to reset Dialog in between.
        Ini = std::make_unique<TMemIniFileW>(Path, 1200);
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), nullptr);
        // Pins the resolution at 96 dpi, whatever screen the tests run on.
        Dialog->MonitorDpi = [] { return 96.0; };
        // Messages are collected here as text, so a test can check the wording without a message
        // box to close.
        Dialog->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Dialog->OnUpdateSettings = [](bool, bool, bool) {};
        // Plays the part of an open C++ document. Tab 3 picks its highlighter from this name, so
        // tests that expect C++ there must also list it under Syntaxlist.
        Dialog->FCurrentSyntax = Dialog->FCurrentHighlighterName = QStringLiteral("C++");
        Dialog->show();
        // The visibility checks need a dialog that is really on screen. ASSERT_TRUE can be used
        // here because Open returns void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Finds a control by object name anywhere below the dialog, also on pages that are not
    // showing. A wrong name or a type that does not match T is reported with the name, but the
    // test goes on with a null pointer.
    template <class T = QWidget>
    T* W(const char* Name) {
        T* w = Dialog->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // Reads the same in-memory object the dialog writes to, so a change is seen at once, without a
    // save. The marker text tells a missing key from one stored empty.
    QString Key(const QString& Section, const char* K) { return Ini->ReadString(Section, K, "<absent>"); }
    // Reduces the different controls to text that can be compared with stored values; check boxes
    // and radio buttons give "1" or "0". The family check comes first, so a family combo answers
    // with FamilyShown and not with currentText. A control of another kind, or a missing one,
    // gives "<unknown>".
    QString Shown(const char* Name) {
        QWidget* w = W(Name);
        if (auto* f = dynamic_cast<OptionPages::TFamilyCombo*>(w)) return f->FamilyShown();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "1" : "0";
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->text();
        return "<unknown>";
    }
    // Enters a page with its bar button and chooses a tab of its strip.
    void Target(int Page, int Tab) {
        // Tab 0 leaves the strip where it stands, so this call does not bring a page back from
        // another tab to the defaults; a test that needs this sets index 0 on the tab bar itself.
        // Tab 1 edits "Text", tab 2 "Terminal" and tab 3 the chosen highlighter.
        Dialog->BarButtonClick(Page);
        if (Tab != 0) Dialog->Page(Page)->findChild<QTabBar*>()->setCurrentIndex(Tab);
    }
    // The names are sorted, so the comparison does not depend on the order of writing. One joined
    // string makes an extra key fail just as a missing one does.
    std::string Keys(const QString& Section) {
        TElWideStringList keys;
        Ini->ReadSection(Section, keys);
        QStringList out;
        for (std::int64_t i = 0; i < keys.GetCount(); ++i) out << keys.Get(i);
        out.sort();
        return out.join(u',').toStdString();
    }

    // Members are destroyed in reverse order, so the folder is removed after the dialog and the
    // settings object are gone.
    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TMemIniFileW> Ini;
    std::unique_ptr<TOptionDialog> Dialog;
    QStringList Messages;
};

// Keep both lists in sorted order, since they are joined and compared with the sorted result of
// Keys. ThemeColorStyle is not among these switches, although a syntax section can hold it, as the
// brace mark test shows.
const QStringList kSwitchKeys{"AlwaysBraceHighlightEnabled", "BraceHighlightEnabled", "FoldHighlightEnabled",
                              "HighlightAltLinesEnabled", "HighlightColorsEnabled", "HighlightHtmlEnabled",
                              "HighlightXMLEnabled", "LineHighlightBorder", "LineHighlightEnabled", "WordHighlightEnabled"};
const QStringList kGutterKeys{"Enabled", "HighlightLineChanges", "LineNumbers", "NumEveryLine", "RightMarginPosition",
                              "WrapMarkers"};

// ---- the highlight page ----

TEST_F(TTargetPagesFixture, TextTabCreatesBothSectionsWithTheDefaultsShownAndAnAsciiTabDoesTheSame) {
    // Both values differ from what an empty file shows, which is 1 for the line highlight and 80
    // for the margin. Finding 0 and 100 in the new sections proves that they were filled from the
    // default sections and not from built-in values.
    Open({"Default/LineHighlightEnabled=0", "Default Gutter/RightMarginPosition=100"});
    Target(TOptionDialog::pgHighlight, 1);
    for (const QString& s : {QStringLiteral("Text"), QStringLiteral("Terminal")}) {
        if (s == QLatin1String("Terminal")) Target(TOptionDialog::pgHighlight, 2);
        EXPECT_EQ(Dialog->Styles, s);
        EXPECT_EQ(Keys(s), kSwitchKeys.join(u',').toStdString());
        EXPECT_EQ(Keys(s + " Gutter"), kGutterKeys.join(u',').toStdString());
        EXPECT_EQ(Key(s, "LineHighlightEnabled"), "0");
        EXPECT_EQ(Key(s + " Gutter", "RightMarginPosition"), "100");
        // These targets hold a value for each switch, so there is nothing to mark: the mark is
        // hidden and the box itself stays usable.
        EXPECT_FALSE(W<QCheckBox>("clmLine")->isVisible());
        EXPECT_TRUE(W<QCheckBox>("cbLineHighlight")->isEnabled());
    }
    EXPECT_TRUE(Dialog->FHighlighterOptionsChanged);
}

TEST_F(TTargetPagesFixture, SyntaxTabMarksOnlyTheKeysItsSectionHoldsAndAMarkMovesTheKey) {
    // The syntax has one switch of its own, and the default section has a different one turned
    // off. A marked value and an inherited one can so be told apart on the same page.
    Open({"Syntaxlist/Count=1", "Syntaxlist/List=C++", "C++/File=cpp.syx", "C++/LineHighlightEnabled=0",
          "Default/FoldHighlightEnabled=0"});
    Target(TOptionDialog::pgHighlight, 3);
    EXPECT_EQ(Dialog->Styles, "C++");
    EXPECT_EQ(W<QComboBox>("cboHighlighter")->currentText(), "C++");
    EXPECT_TRUE(Dialog->FSyntaxPath.endsWith("/Syntax/cpp.syx"));
    EXPECT_TRUE(W<QCheckBox>("clmLine")->isVisible());
    EXPECT_TRUE(W<QCheckBox>("clmLine")->isChecked());
    EXPECT_EQ(Shown("cbLineHighlight"), "0");
    EXPECT_TRUE(W<QCheckBox>("cbLineHighlight")->isEnabled());
    for (const char* m : {"clmFold", "clmBrace", "clmLineNumbers", "clmRightPosition"}) EXPECT_FALSE(W<QCheckBox>(m)->isChecked()) << m;
    EXPECT_FALSE(W<QCheckBox>("cbFoldHighlight")->isEnabled());
    EXPECT_EQ(Shown("cbFoldHighlight"), "0");  // the default section's value
    EXPECT_FALSE(W<QComboBox>("txtMarginPosition")->isEnabled());
    // Showing an inherited value must not store it. Tab 3 leaves unmarked keys out, unlike tabs 1
    // and 2, which fill their sections on entry.
    EXPECT_EQ(Key("C++", "FoldHighlightEnabled"), "<absent>");

    // Unticked: the key goes and the default shows; ticked again: that value is the syntax's own.
    W<QCheckBox>("clmLine")->click();
    // The syntax's own 0 is lost for good here. The default section has no LineHighlightEnabled,
    // so the built-in 1 shows, and the next tick stores that 1 and not the earlier 0.
    EXPECT_EQ(Key("C++", "LineHighlightEnabled"), "<absent>");
    EXPECT_EQ(Shown("cbLineHighlight"), "1");
    EXPECT_FALSE(W<QCheckBox>("cbLineHighlight")->isEnabled());
    W<QCheckBox>("clmLine")->click();
    EXPECT_EQ(Key("C++", "LineHighlightEnabled"), "1");
    EXPECT_TRUE(W<QCheckBox>("cbLineHighlight")->isEnabled());
    // The brace mark covers both brace boxes.
    W<QCheckBox>("clmBrace")->click();
    EXPECT_EQ(Key("C++", "BraceHighlightEnabled"), "1");
    EXPECT_EQ(Key("C++", "AlwaysBraceHighlightEnabled"), "1");
    // The test never wrote this key; it has come into the section along with the marks.
    EXPECT_EQ(Key("C++", "ThemeColorStyle"), "1");
}

TEST_F(TTargetPagesFixture, BracePairFollowsTheClickAndTheRuleAloneAfterATabSwitch) {
    Open();
    Target(TOptionDialog::pgHighlight, 0);
    // Brace highlighting is on for an empty file, so this click turns it off, and the click also
    // disables the second box.
    W<QCheckBox>("cbBraceHighlight")->click();
    EXPECT_FALSE(W<QCheckBox>("cbAlwaysBraceHighlight")->isEnabled());
    EXPECT_EQ(Key("Default", "BraceHighlightEnabled"), "0");
    Target(TOptionDialog::pgHighlight, 1);
    // Set on the strip directly, because Target with tab 0 would leave tab 1 chosen. Loading the
    // page again shows the stored 0 but leaves the second box enabled: the click disables it, the
    // loading does not.
    Dialog->Page(TOptionDialog::pgHighlight)->findChild<QTabBar*>()->setCurrentIndex(0);
    EXPECT_EQ(Shown("cbBraceHighlight"), "0");
    EXPECT_TRUE(W<QCheckBox>("cbAlwaysBraceHighlight")->isEnabled());
}

TEST_F(TTargetPagesFixture, MarginPositionTakesDigitsOnlyAndMinusOneFromTheListOrEmpty) {
    Open();
    Target(TOptionDialog::pgHighlight, 1);
    auto* combo = W<QComboBox>("txtMarginPosition");
    EXPECT_EQ(combo->currentText(), "80");
    QLineEdit* edit = combo->lineEdit();
    edit->selectAll();
    // The whole text is selected, so an accepted key would have replaced the 80. A refused key
    // leaves both text and selection as they were.
    QTest::keyClicks(edit, "-");
    EXPECT_EQ(combo->currentText(), "80");
    // A paste with one wrong character is refused as a whole; the leading 12 is neither shown nor
    // stored.
    QApplication::clipboard()->setText("12x");
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(combo->currentText(), "80");
    EXPECT_EQ(Key("Text Gutter", "RightMarginPosition"), "80");
    // An empty edit stands for no margin and is stored as -1, so the section never holds an empty
    // number here.
    edit->clear();
    EXPECT_EQ(Key("Text Gutter", "RightMarginPosition"), "-1");
    QTest::keyClicks(edit, "120");
    EXPECT_EQ(Key("Text Gutter", "RightMarginPosition"), "120");
    // The list may set -1 although the minus sign cannot be typed, so the digit rule must not
    // block a choice from the list.
    combo->setCurrentIndex(combo->findText("-1"));
    EXPECT_EQ(combo->currentText(), "-1");
    EXPECT_EQ(Key("Text Gutter", "RightMarginPosition"), "-1");
}

TEST_F(TTargetPagesFixture, DefaultsTabWritesOnlyTheDefaultSections) {
    Open({"Syntaxlist/Count=1", "Syntaxlist/List=C++"});
    Target(TOptionDialog::pgHighlight, 0);
    Target(TOptionDialog::pgFonts, 0);
    // Comes back by the bar button alone; the strip was not moved, so the defaults are still the
    // target.
    Dialog->BarButtonClick(TOptionDialog::pgHighlight);
    for (const char* box : {"cbLineHighlight", "TextLines", "cbHighlightAlternateLines"}) W<QCheckBox>(box)->click();
    // Nothing is selected, so the key is added after the shown 80 and 800 is stored.
    QTest::keyClicks(W<QComboBox>("txtMarginPosition")->lineEdit(), "0");
    Dialog->BarButtonClick(TOptionDialog::pgFonts);
    W<QCheckBox>("cbEdMiscSmartTab")->click();
    EXPECT_EQ(Key("Default", "LineHighlightEnabled"), "0");
    EXPECT_EQ(Key("Default Gutter", "LineNumbers"), "0");
    EXPECT_EQ(Key("Default Gutter", "RightMarginPosition"), "800");
    EXPECT_EQ(Key("Default FontAndTabs", "SmartTab"), "1");
    // Visiting both pages and editing there must not create a section for another target. Such a
    // section would hold copies of the defaults and no longer follow them.
    for (const char* s : {"Text", "Text Gutter", "Terminal", "Terminal Gutter", "C++", "C++ Gutter", "Text FontAndTabs"})
        EXPECT_FALSE(Ini->SectionExists(s)) << s;
}

TEST_F(TTargetPagesFixture, HighlighterListIsRebuiltOnEveryShowingWithoutDuplicatesOrTheTextFile) {
    Open({"Syntaxlist/Count=3", "Syntaxlist/List=Pascal|C++|Text file|C++"});
    // The listed names are sorted, C++ appears once although stored twice, and "Text file" is
    // dropped. The four script highlighters follow as a block, which is why Pascal stands before
    // FastScriptCpp.
    const QStringList want{"C++", "Pascal", "FastScriptCpp", "FastScriptJS", "FastScriptPas", "FastScriptVB"};
    auto items = [](QComboBox* C) {
        QStringList out;
        for (int i = 0; i < C->count(); ++i) out << C->itemText(i);
        return out;
    };
    EXPECT_EQ(items(W<QComboBox>("cboHighlighter")), want);
    EXPECT_EQ(items(W<QComboBox>("cboBlankHighlighter")), QStringList{"Plain text"} + want);
    Dialog->hide();
    // The names stay in List, yet a Count of 0 makes the next showing ignore them. What remains is
    // want without its first two entries, the four script highlighters.
    Ini->WriteString("Syntaxlist", "Count", "0");
    Dialog->show();
    EXPECT_EQ(items(W<QComboBox>("cboHighlighter")), want.mid(2));
    // A document without a listed highlighter opens tab 3 on the first one (never an empty choice); choosing
    // one loads it.
    Dialog->FCurrentHighlighterName = "Text file";
    Target(TOptionDialog::pgHighlight, 3);
    EXPECT_EQ(W<QComboBox>("cboHighlighter")->currentIndex(), 0);
    W<QComboBox>("cboHighlighter")->setCurrentIndex(0);
    EXPECT_EQ(Dialog->Styles, "FastScriptCpp");
}

TEST_F(TTargetPagesFixture, HighlighterMenuEditsOnlyAChosenHighlighterAndSaysWhenTheEditorIsMissing) {
    Open({"Syntaxlist/Count=1", "Syntaxlist/List=C++", "C++/File=cpp.syx"});
    // The same definition name resolves to Syntax/cpp.syx when this folder has no such file. An
    // empty file is enough here, since the check is on the chosen path.
    QDir().mkpath(Dir.filePath("Syntax/User defined"));
    QFile f(Dir.filePath("Syntax/User defined/cpp.syx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Target(TOptionDialog::pgHighlight, 3);
    EXPECT_EQ(Dialog->FSyntaxPath, Dir.filePath("Syntax/User defined/cpp.syx"));
    OptionPages::HighlighterMenuEdit(*Dialog);
    // A fatal check, because last() on an empty list is not allowed.
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.last(), "Sorry! But I can not find the Tessaly.");
    // Info... without a definition list beside the definitions (the shipped data has none) tells of the files.
    Messages.clear();
    EXPECT_TRUE(OptionPages::ShowSyntaxInfo(*Dialog));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(" | ").toStdString();
    // The font page shares the selector and the target.
    Target(TOptionDialog::pgFonts, 3);
    EXPECT_TRUE(Dialog->Page(TOptionDialog::pgFonts)->isAncestorOf(W("cboHighlighter")));
    EXPECT_EQ(Dialog->Styles, "C++");
    // Afterwards no target is left: both the section name and the definition file name are empty.
    Dialog->BitBtn2Click();
    EXPECT_TRUE(Dialog->Styles.isEmpty());
    EXPECT_TRUE(Dialog->FSyntaxFileName.isEmpty());
}

// ---- the font page ----

TEST_F(TTargetPagesFixture, FontPageShowsItsDefaultsOnAnEmptyFile) {
    Open();
    Target(TOptionDialog::pgFonts, 0);
    const QString fixed = BuiltInFontName(TBuiltInFont::FixedPitch), alt = BuiltInFontName(TBuiltInFont::Proportional);
    // Pairs of control name and the text Shown returns for it, so check boxes appear as "0" or "1"
    // and sizes as text.
    const std::pair<const char*, QString> want[] = {
        {"TextFont", fixed},   {"TextFontSize", "10"},       {"SMFontNamesCombo1", alt}, {"SMFontSizesCombo1", "10"},
        {"PrintFont", fixed},  {"PrintFontSize", "10"},      {"HexFont", fixed},         {"HexFontSize", "10"},
        {"TextFontEx", "0"},   {"TextTabSize", "4"},         {"cbTabAsSpaces", "0"},     {"cbPreserveTabs", "1"},
        {"cbEdMiscSmartTab", "0"}, {"cbAutoBlockOnLine", "0"}, {"SpinEditDocumentMapFontSize", "0"},
        {"txtSelectDelimiters", QString::fromUtf8("!\"¤%&/()=?@£${}[]*;:,.<>|\\-+~'")},
        {"txtSelectDelimitersAlt", ",{}<>\"'"}};
    for (const auto& [name, value] : want) EXPECT_EQ(Shown(name), value) << name;
    // Counts characters, not bytes: the two currency signs outside ASCII take two bytes each in
    // UTF-8, so 32 bytes must decode to 30 characters. Another count would mean that the literal
    // was read in the wrong encoding.
    EXPECT_EQ(QString::fromUtf8("!\"¤%&/()=?@£${}[]*;:,.<>|\\-+~'").size(), 30);
    // The hex font falls back through [Hex General].
    Dialog->hide();
    // Written while the dialog is hidden, as the values are read again on the next showing.
    Ini->WriteString("Hex General", "Font", "Serif Test");
    Ini->WriteString("Hex General", "FontSize", "13");
    Dialog->show();
    Target(TOptionDialog::pgFonts, 0);
    EXPECT_EQ(Shown("HexFont"), "Serif Test");
    EXPECT_EQ(Shown("HexFontSize"), "13");
}

TEST_F(TTargetPagesFixture, TabRulesEmptyBoxesAndTypedSizes) {
    Open();
    Target(TOptionDialog::pgFonts, 0);
    // Off on an empty file, as the editor inserts tabs without a stored value; on, then off again.
    EXPECT_FALSE(W<QCheckBox>("cbTabAsSpaces")->isChecked());
    W<QCheckBox>("cbTabAsSpaces")->click();
    EXPECT_EQ(Key("Default FontAndTabs", "TabAsSpaces"), "1");
    EXPECT_TRUE(W<QCheckBox>("cbPreserveTabs")->isEnabled());
    // With spaces turned off, keeping tabs is no longer a choice: the box is ticked, locked and
    // stored as 1, even though the user never touched it.
    W<QCheckBox>("cbTabAsSpaces")->click();
    EXPECT_TRUE(W<QCheckBox>("cbPreserveTabs")->isChecked());
    EXPECT_FALSE(W<QCheckBox>("cbPreserveTabs")->isEnabled());
    EXPECT_EQ(Key("Default FontAndTabs", "PreserveTabs"), "1");
    EXPECT_EQ(Key("Default FontAndTabs", "TabAsSpaces"), "0");
    // Empties the box by selection and Backspace, as a user would, because setValue could not
    // produce the empty state.
    auto empty = [this](const char* Name) {
        QLineEdit* e = W<QSpinBox>(Name)->findChild<QLineEdit*>();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    };
    // An emptied tab size goes back to 4 at once, in the box and in the file, while the emptied
    // FontEx below is stored as 0.
    empty("TextTabSize");
    EXPECT_EQ(Key("Default FontAndTabs", "TabSize"), "4");
    EXPECT_EQ(Shown("TextTabSize"), "4");
    empty("TextFontEx");
    EXPECT_EQ(Key("Default FontAndTabs", "FontEx"), "0");

    // Tab 1 holds every key of the page at once; a typed size is stored as typed.
    Target(TOptionDialog::pgFonts, 1);
    for (const char* k : {"Font", "FontSize", "AltFont", "AltFontSize", "PrintFont", "PrintFontSize", "HexViewFont",
                          "HexViewFontSize", "FontEx", "DocumentMapFontSize", "TabSize", "PreserveTabs", "TabAsSpaces",
                          "SmartTab", "SelectDelimiters", "SelectDelimitersAlt", "AutoBlockOnLine", "ThemeColorStyle"})
        EXPECT_NE(Key("Text FontAndTabs", k), "<absent>") << k;
    EXPECT_EQ(Key("Text FontAndTabs", "TabSize"), "4");
    // Each keystroke is stored, so the half-typed 1 is written before 12 replaces it. The page
    // must accept such short-lived values without correcting them under the user's hands.
    QLineEdit* size = W<QComboBox>("TextFontSize")->lineEdit();
    size->clear();
    QTest::keyClicks(size, "1");
    EXPECT_EQ(Key("Text FontAndTabs", "FontSize"), "1");
    QTest::keyClicks(size, "2");
    EXPECT_EQ(Key("Text FontAndTabs", "FontSize"), "12");
    // The typing went to "Text FontAndTabs"; the default section must not have gained a size from
    // it.
    EXPECT_EQ(Key("Default FontAndTabs", "FontSize"), "<absent>");
}

TEST_F(TTargetPagesFixture, SyntaxFontMarkDeletesBothKeysAndAMissingFamilyIsKept) {
    // The missing family is stored for two different targets, so both the marked syntax font and
    // the alternative font of the text tab are covered.
    Open({"Syntaxlist/Count=1", "Syntaxlist/List=C++", "C++ FontAndTabs/Font=" + kNoSuchFont,
          "C++ FontAndTabs/FontSize=14", "Text FontAndTabs/AltFont=" + kNoSuchFont});
    Target(TOptionDialog::pgFonts, 3);
    EXPECT_TRUE(W<QCheckBox>("clfFont")->isChecked());
    EXPECT_EQ(Shown("TextFont"), kNoSuchFont);
    EXPECT_EQ(Key("C++ FontAndTabs", "Font"), kNoSuchFont);
    EXPECT_FALSE(W<QCheckBox>("clfTabSize")->isChecked());
    EXPECT_FALSE(W<QSpinBox>("TextTabSize")->isEnabled());
    // One mark stands for family and size together. Removing just one of the keys would leave the
    // syntax with half a font of its own.
    W<QCheckBox>("clfFont")->click();
    EXPECT_EQ(Key("C++ FontAndTabs", "Font"), "<absent>");
    EXPECT_EQ(Key("C++ FontAndTabs", "FontSize"), "<absent>");
    EXPECT_FALSE(W("TextFont")->isEnabled());
    EXPECT_FALSE(W("TextFontSize")->isEnabled());
    // Entering this tab fills in the missing keys of the section, but a key that is already there
    // has to stay as it was.
    Target(TOptionDialog::pgFonts, 1);
    EXPECT_EQ(Shown("SMFontNamesCombo1"), kNoSuchFont);
    EXPECT_EQ(Key("Text FontAndTabs", "AltFont"), kNoSuchFont);
    // Only the user's choice writes a new family.
    auto* alt = W<QComboBox>("SMFontNamesCombo1");
    const int serif = alt->findText("Serif Test");
    alt->setCurrentIndex(serif);
    // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the test sends
    // it by hand. The new family is expected in the file only after that signal.
    Q_EMIT alt->activated(serif);
    EXPECT_EQ(Key("Text FontAndTabs", "AltFont"), "Serif Test");
}

// ---- the style page ----

// A stored value no button stands for is replaced on entry, and that is no change of the user's: Apply stays off.
// Without a stored value the default shows and nothing is written.
TEST_F(TTargetPagesFixture, MenuStyleIsMappedOnPageEntry) {
    // Stored 1 selects the first button and becomes 6, and 7 selects the second and becomes 2. The
    // 3 already belongs to a button and stays, and without a value the key remains absent.
    const struct {
        const char* Stored;
        const char* Button;
        const char* Written;
    } cases[] = {{"1", "MenuStyle1", "6"}, {"7", "MenuStyle2", "2"}, {"3", "MenuStyle3", "3"}, {"", "MenuStyle1", "<absent>"}};
    for (const auto& c : cases) {
        // Each round starts without a file. The last case calls Open without lines, which writes
        // nothing, so an old file would bring back the MenuStyle=3 of the round before.
        QFile::remove(Path);
        if (*c.Stored) Open({QStringLiteral("Customize/MenuStyle=") + c.Stored});
        else Open();
        // The short interval keeps the test quick. Two ticks are awaited before Apply is checked,
        // since a check right after the click could pass before the timer had run at all; the
        // 10000 ms are just an upper limit.
        Dialog->TimerChanged->setInterval(5);
        int ticks = 0;
        QObject::connect(Dialog->TimerChanged, &QTimer::timeout, [&] { ++ticks; });
        // A real mouse click takes the same way into the page as a user's, including whatever the
        // button itself triggers.
        QTest::mouseClick(Dialog->BarButton(TOptionDialog::pgStyle), Qt::LeftButton);
        EXPECT_TRUE(W<QRadioButton>(c.Button)->isChecked()) << c.Stored;
        EXPECT_EQ(Key("Customize", "MenuStyle"), c.Written) << c.Stored;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 10000));
        EXPECT_FALSE(Dialog->btnApply->isEnabled()) << c.Stored;
        Dialog.reset();
    }
}

TEST_F(TTargetPagesFixture, StylePageKeepsAMissingFamilyAndSystemFontsDisableTheMenuFont) {
    // SystemFont=1 locks the menu font controls but must not touch the stored family, which has to
    // be there again when the option is turned off.
    Open({"Customize/Font=" + kNoSuchFont, "Customize/SystemFont=1"});
    Dialog->BarButtonClick(TOptionDialog::pgStyle);
    EXPECT_EQ(Shown("cboMenuFont"), kNoSuchFont);
    EXPECT_EQ(Key("Customize", "Font"), kNoSuchFont);
    EXPECT_FALSE(W("cboMenuFont")->isEnabled());
    W<QCheckBox>("cbxSystemFonts")->click();
    EXPECT_TRUE(W("cboMenuFontSize")->isEnabled());
    EXPECT_EQ(Key("Customize", "SystemFont"), "0");
}

TEST_F(TTargetPagesFixture, PairsThatCannotBothBeOff) {
    // In each pair the first box starts on and the second off, so clicking the first would leave
    // both off. In the first row ShowImagesInMainTabs becomes 0 and ShowCaptionsInMainTabs goes
    // from 0 to 1 in the same step.
    const struct {
        const char* Off;
        const char* Other;
        const char* OffKey;
        const char* OtherKey;
    } pairs[] = {{"cbMainTabImages", "cbMainTabCaptions", "ShowImagesInMainTabs", "ShowCaptionsInMainTabs"},
                 {"cbPanelTabCaptions", "cbPanelTabImages", "ShowCaptionInTabs", "PanelTabImages"},
                 {"cbPanelImages", "cbPanelCaptions", "PanelImages", "ShowCaptionInAutoHideSides"}};
    // Puts the second box of each pair off beforehand; PanelImages is stored as 1 so that the
    // click on it is sure to turn it off.
    Open({"Customize/ShowCaptionsInMainTabs=0", "Customize/PanelTabImages=0", "Customize/ShowCaptionInAutoHideSides=0",
          "Customize/PanelImages=1"});
    Dialog->BarButtonClick(TOptionDialog::pgStyle);
    for (const auto& p : pairs) {
        EXPECT_FALSE(W<QCheckBox>(p.Other)->isChecked()) << p.Other;
        W<QCheckBox>(p.Off)->click();
        EXPECT_TRUE(W<QCheckBox>(p.Other)->isChecked()) << p.Other;
        EXPECT_EQ(Key("Customize", p.OffKey), "0") << p.OffKey;
        EXPECT_EQ(Key("Customize", p.OtherKey), "1") << p.OtherKey;
    }
}

TEST_F(TTargetPagesFixture, ImageSetsComeFromTheFileNamesAndOnlyTheScalingAsksForNewImages) {
    // The files must exist before Open, because the list is checked directly after it, without
    // entering the style page.
    QDir().mkpath(Dir.filePath("ImageLists"));
    // Six files give three sets: the two Mono sizes and Mono128x128 fall together into one entry,
    // and the text file is ignored.
    for (const char* f : {"Mono16x16.bin", "Mono24x24.bin", "Std_Images_Toolbar16x16.bin", "Mono128x128.bin", "notes.txt",
                          "Flat_Dark16x16.bin"}) {
        QFile file(Dir.filePath(QStringLiteral("ImageLists/") + f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Open();
    auto* sets = W<QComboBox>("cboImageLists");
    ASSERT_EQ(sets->count(), 3);
    // Shown by a name to read (the program's own set by its language text), kept by its file name.
    const std::pair<const char*, const char*> shown[] = {{"Flat Dark", "Flat_Dark"}, {"Mono", "Mono"}, {"Standard icons", "Std_Images_Toolbar"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sets->itemText(i), shown[i].first) << i;
        EXPECT_EQ(sets->itemData(i).toString(), shown[i].second) << i;
    }
    // No ImageListName is stored, and the program's own set is then the current one, although it
    // is last in the list.
    EXPECT_EQ(sets->currentText(), "Standard icons");
    // The set name is what remains without the trailing size and ".bin": "Mono128x128.bin" loses
    // three digits on each side and gives "Mono". Another extension, or nothing before the size,
    // gives an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"Mono128x128.bin", "Mono"}, {"Std_Images_Toolbar16x16.bin", "Std_Images_Toolbar"}, {"Set2x2.bin", "Set"},
        {"Mono16x16.png", ""}, {"x16.bin", ""}};
    for (const auto& [file, set] : names) EXPECT_EQ(OptionPages::ImageSetName(file), set) << file;

    Dialog->BarButtonClick(TOptionDialog::pgStyle);
    sets->setCurrentIndex(1);
    EXPECT_EQ(Key("Customize", "ImageListName"), "Mono");
    sets->setCurrentIndex(0);
    EXPECT_EQ(Key("Customize", "ImageListName"), "Flat_Dark");
    // Two changes of the set were stored without raising this flag; the new scaling value below
    // raises it.
    EXPECT_FALSE(Dialog->FUpdateImageLists);
    W<QSpinBox>("spinImageScaling")->setValue(125);
    EXPECT_TRUE(Dialog->FUpdateImageLists);
    EXPECT_EQ(Key("Customize", "ImageScaling"), "125");
}

TEST_F(TTargetPagesFixture, UnknownCloseButtonValueLeavesAllCheckedWithoutWriting) {
    // Loading must tolerate a number no button stands for: the "all" button shows, and the 5 stays
    // in the file until the user picks another button.
    Open({"Customize/TabCloseBtn=5", "Customize/BottomTabs=1"});
    EXPECT_TRUE(W<QRadioButton>("rbTabAll")->isChecked());
    EXPECT_EQ(Key("Customize", "TabCloseBtn"), "5");
    EXPECT_EQ(Shown("cboDocumentTabPosition"), "Bottom");
    W<QRadioButton>("rbTabActive")->click();
    EXPECT_EQ(Key("Customize", "TabCloseBtn"), "1");
    // The position list is stored by its index, so the first entry writes 0, while the stored 1
    // showed as "Bottom".
    W<QComboBox>("cboDocumentTabPosition")->setCurrentIndex(0);
    EXPECT_EQ(Key("Customize", "BottomTabs"), "0");
}

// ---- every page ----

TEST_F(TTargetPagesFixture, ShiftWheelScrollsAPageDownThreeStepsANotch) {
    Open();
    // The low height forces the style page to scroll, and the short wait lets the layout settle
    // before the bar's range is read.
    Dialog->resize(820, 400);
    Dialog->BarButtonClick(TOptionDialog::pgStyle);
    QTest::qWait(50);
    QScrollArea* scroll = Dialog->PageScroll(TOptionDialog::pgStyle);
    QScrollBar* bar = scroll->verticalScrollBar();
    // With a smaller range the bar would stop at its end, and the value could not show that three
    // steps were taken.
    ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
    bar->setValue(0);
    const QPointF at(20, 20);
    // An angle of -120 is one notch towards the user, in Qt's units of an eighth of a degree. The
    // event is sent straight to the viewport and handled before sendEvent returns, so the bars can
    // be read at once.
    QWheelEvent down(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &down);
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    // Shift must not turn the movement sideways.
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
}

}  // namespace OptionTargetPages_test
