// The editing, file, display, search and program pages of the settings dialog, on the real dialog with a
// temporary settings file: what every control shows with no file at all, the rules between controls, the
// values stored by typing and clicking, the program icon on OK, and the help numbers with their texts.
#include "app/settings/OptionDialog.h"
#include "tests/app/settings/ApplyProbe.h"
#include "tests/support/TestPaths.h"
#include "common/MemIni.h"
#include "common/unitCharsetMap.h"
#include "platform/CodePages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace OptionPages_test {

// The sections of a language file: section -> key -> text.
using TLangFile = std::map<QString, std::map<QString, QString>>;
// Turns a language file into nested maps with a small line reader. A file that cannot be opened
// gives an empty map, so the callers assert that the result is not empty before they use it.
// Section and key names keep their case here. Of a key that comes twice in one section the last
// text stays, and a key that stands before the first header lands under the empty section name.
TLangFile ReadLangFile(const QString& Path) {
    TLangFile out;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    QString section;
    while (!in.atEnd()) {
        QString line = in.readLine();
        // A byte order mark left at the start of the text would hide the bracket behind it: the
        // first header would not be recognised and its keys would be filed under the empty section
        // name.
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        // The header test comes first, so a bracketed line that holds an equals sign is still a
        // header. Other lines are split at their first equals sign: "12=a=b" gives key "12" and
        // text "a=b". A line without an equals sign, or one that starts with it, is dropped.
        if (line.startsWith(u'[') && line.endsWith(u']')) section = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(u'='); eq > 0) out[section][line.left(eq)] = line.mid(eq + 1);
    }
    return out;
}

// Gives each test its own temporary folder, a settings object and the real dialog, with helpers
// that find controls by object name. Open is the usual way in. Tests that must set hooks or
// settings before the dialog loads call Make and show the dialog themselves.
class TOptionPagesFixture : public ::testing::Test {
protected:
    // Only the path of the settings file is set; the file itself does not exist until something
    // writes it. The icons folder is created but left empty, which is what brings up the install
    // message that the program page test waits for.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath("Quillon.ini");
        QDir().mkpath(Dir.filePath("Data/icons"));
    }
    // Builds the settings object and the dialog but does not show it. The controls load their
    // values on show, so hooks and settings set between Make and show still take effect. A test
    // that opens a second dialog resets Dialog and then Ini beforehand, because assigning Ini here
    // would destroy the settings object an older dialog still refers to.
    void Make() {
        Ini = std::make_unique<TMemIniFileW>(Path, 1200);
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), nullptr);
        Dialog->MonitorDpi = [] { return 96.0; };
        // The hooks keep the tests free of real message boxes and pickers: message texts are
        // collected in Messages, and a colour button gets Picked with a result of true, as if the
        // user had confirmed the choice.
        Dialog->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Dialog->OnUpdateSettings = [](bool, bool, bool) {};
        Dialog->PickColour = [this](TColor& C) {
            C = Picked;
            return true;
        };
    }
    // Opens the dialog on a settings file holding Lines ("Section/Key=Value").
    void Open(const QStringList& Lines = {}) {
        // The lines are written through a settings object of their own, which is gone before Make
        // reads the path. They are added to what the file already holds, so a test that opens
        // twice and wants none of the earlier keys removes the file in between. Without lines the
        // file is not touched.
        if (!Lines.isEmpty()) {
            TMemIniFileW f(Path, 1200);
            for (const QString& l : Lines) {
                // The line is cut at its first slash and its first equals sign. In
                // "EditorMisc/ASPLang=7" these lie at 10 and 18, so the section is the first 10
                // characters, the key the 18 - 10 - 1 = 7 after the slash, and the value is "7".
                // Sections may hold spaces but no slash.
                const qsizetype slash = l.indexOf(u'/'), eq = l.indexOf(u'=');
                f.WriteString(l.left(slash), l.mid(slash + 1, eq - slash - 1), l.mid(eq + 1));
            }
            f.UpdateFile();
        }
        Make();
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Searches the whole dialog by object name and type. A name that is not found, or belongs to a
    // widget of another type, is recorded as a failure with the name, and null is returned.
    template <class T = QWidget>
    T* W(const char* Name) {
        T* w = Dialog->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // Reads the settings object the dialog works on, so a value counts as soon as a control has
    // stored it, before OK. The text "<absent>" tells a key that does not exist from one stored
    // empty.
    QString Key(const char* Section, const char* K) { return Ini->ReadString(Section, K, "<absent>"); }
    // Loads the file afresh, so it sees what has really been saved. Together with Key it shows
    // whether a value is still pending in memory or has been written by OK.
    QString OnDisk(const char* Section, const char* K) {
        TMemIniFileW f(Path, 1200);
        return f.ReadString(Section, K, "<absent>");
    }
    // What a control shows: "1"/"0" for buttons, the text of combos and edits, the value of spins.
    QString Shown(const char* Name) {
        // The casts decide how a control is read; whatever fits none of them, a null from W
        // included, gives "<unknown>" and so fails the comparison. A spin box is read by its value
        // and not its text, so a prefix or suffix would not appear.
        QWidget* w = W(Name);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "1" : "0";
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
        return "<unknown>";
    }
    // Uses the non-fatal check, so one run reports all the controls that differ, each by name,
    // instead of stopping at the first.
    void ExpectShown(const std::vector<std::pair<const char*, QString>>& Table) {
        for (const auto& [name, value] : Table) EXPECT_EQ(Shown(name), value) << name;
    }
    // Brings the button's page to the front and lets pending events run before clicking, as a user
    // would have to. QAbstractButton::click does nothing on a disabled button, so a test that
    // clicks a dependent control must first enable it.
    void Click(const char* Name) {
        auto* b = W<QAbstractButton>(Name);
        Dialog->ShowPage(PageOf(b));
        QTest::qWait(0);
        b->click();
    }
    // Finds the page by ancestry, so it works however deep a control is nested in groups. A widget
    // that lies on none of the pages gives -1.
    int PageOf(QWidget* W) {
        for (int p = 0; p < TOptionDialog::PageCount; ++p)
            if (Dialog->Page(p)->isAncestorOf(W)) return p;
        return -1;
    }
    // Sends real key presses, so validators and key handling take part, which setText would
    // bypass. The text is added to what the box holds at the caret: typing "7" into a box that
    // shows "0" gives "07". Call Clear first for a fresh value.
    void Type(const char* Name, const QString& Text) {
        QWidget* w = W(Name);
        Dialog->ShowPage(PageOf(w));
        QTest::qWait(0);
        w->setFocus();
        // An editable combo box takes its typing in the line edit inside it, so the keys go there;
        // other controls get them directly.
        QTest::keyClicks(qobject_cast<QComboBox*>(w) ? static_cast<QWidget*>(qobject_cast<QComboBox*>(w)->lineEdit()) : w,
                         Text);
    }
    // Empties the text the way an edit does, so the handlers for changed text run and may store a
    // fallback at once. For a combo box the inner line edit is cleared, since clearing the combo
    // itself would remove its entries. Other kinds of control are left alone.
    void Clear(const char* Name) {
        QWidget* w = W(Name);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* s = qobject_cast<QSpinBox*>(w)) s->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->clear();
    }

    QTemporaryDir Dir;
    QString Path;
    // Members are destroyed in reverse order of declaration, so Dialog goes before the Ini it
    // refers to, and both go before the temporary folder is deleted. Keep Ini above Dialog.
    std::unique_ptr<TMemIniFileW> Ini;
    std::unique_ptr<TOptionDialog> Dialog;
    QStringList Messages;
    TColor Picked = 0x123456;
};

// ---- defaults with no settings file ----

TEST_F(TOptionPagesFixture, EditorPageShowsItsDefaultsWithNoSettingsFile) {
    Open();
    ExpectShown({{"cbEdMiscStringHighlight", "0"}, {"cbEdMiscMultipleHighlight", "1"}, {"cbSelectionMoveCaret", "0"},
                 {"cbOverwritePasteMode", "0"}, {"cbPasteNotMoveCursor", "0"}, {"cbKeepTrailing", "0"},
                 {"cbAllowCursorBeyondEOL", "0"}, {"cbCurrentLineToClipboard", "0"}, {"cbHomeKeyToLineStart", "0"},
                 {"cbEdMiscAutoIndent", "1"}, {"cbAllowMultipleEditing", "1"}, {"cbSmartHighlightWholeWords", "1"},
                 {"cbSmartHighlightCase", "0"}, {"cbSmartHighlightEnable", "1"}, {"cbEdMiscSmartBackspace", "1"},
                 {"cbEdMiscSmartPaste", "0"}, {"cbWordCursorIgnoreSymbols", "0"}, {"cbWordCursorBeginOnly", "0"},
                 {"cbWordDeleteIgnoreSymbols", "0"}, {"cbWordDeleteBegin", "1"}, {"cbTripleClickSelectLine", "1"},
                 {"cbEncloseSelectionWithQuotes", "0"}, {"cbEncloseSelectionWithBraces", "1"},
                 {"cbEdMiscAutoCloseBlock", "1"}, {"cbEdMiscAutoCloseBraces", "1"}, {"cbAutoCloseBracesText", "0"},
                 {"cbAutoCompleteWords", "0"}, {"cbCompletionDocumentWords", "1"}, {"cbAutoEndTags", "0"}, {"cboAutoDelay", "500"},
                 {"cbAutoIncludeEmmet", "1"}, {"cbEnableCodeHint", "1"}, {"cbShowCodeHintBelow", "0"},
                 {"cbEnableParamHint", "1"}, {"cbParamHintBelow", "1"}, {"cbEnableColorHint", "1"},
                 {"cbEnableImageHint", "1"}, {"cbIndentWrappedLines", "1"}, {"cbWrapAtBreakpoints", "0"},
                 {"rbWrapWindowEdge", "1"}, {"rbWrapRightMargin", "0"}, {"rbWrapAtColumn", "0"},
                 {"txtWrapAtColumn", "80"}, {"cbHardWrapEnabled", "0"}, {"cbWrapAtAbsoluteMargin", "0"},
                 {"cbDocSwitchEnable", "1"}, {"cbDocSwitchMRUSort", "0"}, {"cbDocSwitchAscSort", "0"},
                 {"spinDocumentmapWidth", "180"}, {"cbDocmapHideScrollbar", "0"}, {"cbDocMapCtrl", "0"},
                 {"cboUndoRedoSize", "10000"}, {"cbAlwaysMousescrollMemo", "0"}, {"cbDualViewMessage", "1"},
                 {"cbEdMiscDisDrag", "0"}, {"cbLongTimeDate", "1"}, {"cbURLAware", "0"}, {"cbResetUndo", "0"},
                 {"rbCSharp", "1"}, {"rbVBNET", "0"}, {"cbShowMiniToolbar", "1"}});
    // Only the length of the delimiter text is checked, so a change of one character for another
    // would pass here.
    EXPECT_EQ(W<QLineEdit>("txtEditDelimiters")->text().size(), 23);
    // With the window edge chosen neither the column box nor the hard wrap box applies, so both
    // are disabled although the column box still shows 80.
    EXPECT_FALSE(W("txtWrapAtColumn")->isEnabled());
    EXPECT_FALSE(W("cbHardWrapEnabled")->isEnabled());
    EXPECT_TRUE(W("btnSetHighlighters")->isEnabled());
}

TEST_F(TOptionPagesFixture, FilePageShowsItsDefaultsWithNoSettingsFile) {
    Open();
    // New documents: UTF-8 without a mark, Unix breaks.
    ExpectShown({{"cbDefaultEncodingBOM", "0"}, {"cboNewDefaultType", "Unix"}, {"txtDefaultExt", ".txt"},
                 {"cbNewFileWithExtension", "1"}, {"txtNewFileSaveFolder", ""}, {"cbSaveAsFollowExp", "1"},
                 {"cbEdMiscWrap", "0"}, {"TntCheckBox1", "0"}, {"cboOpenDefaultType", "Unix"},
                 {"cboBlankHighlighter", "Plain text"}, {"cbDetectUTF8", "1"}, {"cbDetectAll", "0"},
                 {"cbXMLTagEncoding", "1"}, {"cbHTMLTagEncoding", "1"}, {"cbHandleCSV", "1"},
                 {"cbAllowIllegalCtrlChars", "1"}, {"cbOpenWithWordwrap", "0"}, {"cbDelayFileOpen", "0"},
                 {"cbReopenLastDoc", "0"}, {"cbReopenLastRemoteFiles", "0"}, {"cbLargeFileLimit", "1"},
                 {"spinLargeFileLimit", "300"}, {"scGPRadioButton1", "0"}, {"scGPRadioButton2", "1"},
                 {"scGPRadioButton3", "0"}, {"scGPRadioButton4", "0"}, {"cboSaveStatusMax", "10"},
                 {"cbSaveCursor", "1"}, {"cbSaveFolding", "1"}, {"cbSaveBookmarks", "1"}, {"cbSaveReadOnly", "0"},
                 {"cbSaveEncoding", "1"}, {"cbSaveWordwrap", "1"}, {"cbSaveRightMargin", "0"},
                 {"cbSaveHexViewStatus", "0"}, {"cbSaveHighlightedExpressions", "1"}, {"cbSaveHighlighter", "1"},
                 {"cbEdWarnChange", "1"}, {"cbEdMiscOverwriteReadOnly", "0"}, {"cbWarnZeroWidth", "0"},
                 {"cbRemoveCharacters", "0"}, {"txtRemoveCharacters", ""}, {"cbRemoveTrailingBlankLines", "0"},
                 {"cbSaveWithOneTrailingBlankLine", "0"}, {"cbRemoveTrailing", "0"}, {"cbConvertTabsToSpaces", "0"},
                 {"cbActivateHighlighterOnUnknownExt", "1"}, {"cbPromptToActivateHighlighter", "1"},
                 {"cbEditorConfigFiles", "1"}, {"cbEnableAutoSave", "0"}, {"cboAutoSaveInterval", "10"},
                 {"cbAutoSavePromptNew", "0"}, {"cbAutoSaveActive", "1"}, {"cbAutoSaveReset", "0"},
                 {"cbBackup", "0"}, {"cbBackupAuto", "0"}, {"cbBackupExtension", "0"}, {"cbBackupFolder", "0"},
                 {"txtBackupFolder", ""}, {"cboBackupMax", "3"}});
    // The two encoding lists start differently: index 1 is the entry stored as 65001, UTF-8, for
    // new documents, while index 0 is the system default, stored as 0, for files that are opened.
    EXPECT_EQ(W<QComboBox>("cboDefaultEncoding")->currentIndex(), 1);
    EXPECT_EQ(W<QComboBox>("cboDefaultOpenEncoding")->currentIndex(), 0);
    // Dependent controls are set also when the load leaves their box as it was.
    for (const char* off : {"cboAutoSaveInterval", "cbAutoSaveActive", "lblAutoSaveInterval", "txtBackupFolder",
                            "btnFolder", "cbSaveWithOneTrailingBlankLine", "cbReopenLastRemoteFiles"})
        EXPECT_FALSE(W(off)->isEnabled()) << off;
    // The word wrap box under saving is enabled because opening with word wrap is off; switching
    // that one on disables it, as the test of dependent boxes shows.
    for (const char* on : {"cbSaveWordwrap", "cbPromptToActivateHighlighter", "btnOpenAsBinary"}) EXPECT_TRUE(W(on)->isEnabled()) << on;
}

TEST_F(TOptionPagesFixture, DisplayPageShowsItsDefaultsWithNoSettingsFile) {
    Open();
    ExpectShown({{"cboMemoFontQuality", "Default"}, {"cbHighlightStructure", "1"}, {"cbHighlightStructVertHorz", "1"},
                 {"cbHighlightStructVert", "0"}, {"spinHighlightMinNumLines", "3"},
                 {"spinHighlightIndentGuideWidth", "2"}, {"cbEdMiscIndentLines", "0"}, {"cbEdMiscIndentDotted", "1"},
                 {"cbEdMiscIndentDashed", "0"}, {"cbShowIndentLineOnActive", "0"}, {"cboIndentLineWidth", "1"},
                 {"cbCtrlFollowSyntax", "0"}, {"cbShowSpaces", "0"}, {"cbShowLineBreak", "0"},
                 {"cbEdMiscAllowFolding", "1"}, {"cbEdMiscAlwaysShowFoldIcons", "0"}, {"cbEdMiscFoldComments", "0"},
                 {"cbOnlyDisplayNamedFolds", "0"}, {"cbIgnoreFolds", "0"}, {"spinIgnoreFolds", "5"},
                 {"cbDisplayFoldHint", "1"}, {"cbFold3", "0"}, {"rbFoldAllOnOpen", "0"}, {"rbFoldNestedOnOpen", "0"},
                 {"rbFoldNoneOnOpen", "1"}, {"cbAutoHideHorzScrollbar", "0"}, {"cbAutoHideVertScrollbar", "0"},
                 {"cbAllowWheelZoom", "1"}, {"cbGreedyVScroll", "1"}, {"cboHorzScrollDistance", "10"},
                 {"cboVertScrollDistance", "1"}, {"cboTextCursorWidth", "1"}, {"cboAnnotationBarWidth", "20"},
                 {"cboMaxColumnWidth", "8192"}, {"cbSpellUnderline", "1"}, {"cboSpellLine", "1"},
                 {"SpinSpellSuggestions", "5"}, {"rbHexViewFile", "1"}, {"rbHexViewBuffer", "0"}});
    // The dotted style is checked in the table above yet disabled here, because the indent lines
    // themselves are off. State and enabling are separate, and a test has to check both.
    EXPECT_FALSE(W("cbEdMiscIndentDotted")->isEnabled());
    EXPECT_FALSE(W<QLabel>("lblMemoFontQuality")->text().isEmpty());
    const std::pair<const char*, TColor> colours[] = {{"ColorPickerIndent1", 3201584}, {"ColorPickerIndent2", 16751052},
                                                      {"ColorPickerIndent3", 16755327}, {"ColorPickerFoldBorder", 8421504},
                                                      {"scColorSpellLine", 255}};
    // The colour buttons carry their colour as a number in the "qvColour" property, so it can be
    // compared without looking at painted pixels.
    for (const auto& [name, colour] : colours) EXPECT_EQ(W(name)->property("qvColour").toUInt(), colour) << name;
}

TEST_F(TOptionPagesFixture, SearchPageShowsItsDefaultsAndTheWindowTheFindCommandsOpen) {
    Open();
    ExpectShown({{"cboFindHistoryMax", "10"}, {"cbSearchAutoComplete", "1"}, {"cbSearchContinue", "1"},
                 {"cbSearchContinueMessage", "1"}, {"cbSearchBeepMessage", "0"}, {"cbSearchSelectedText", "1"},
                 {"cbDblClickSearchResult", "0"}, {"cbSearchCurrentDocumentView", "0"},
                 {"cbSearchAllCurrentDocumentView", "0"}, {"cbReplacePreviewContextHint", "0"},
                 // A missing key means a window, as for the find commands: the non-modal one.
                 {"rbSearchbar", "0"}, {"rbSearchDialog", "0"}, {"rbSearchNonModal", "1"},
                 {"rbSearchToolWindow", "1"}, {"rbSearchPromptWindow", "0"}, {"rbSelectionAsSearchString", "1"},
                 {"rbNoSelectionAsSearchString", "0"}, {"cbSearchIncludeMultiLineSelection", "0"},
                 {"cbSearchWord", "1"}, {"cbReplaceFieldBlank", "0"}});
    // The group for the replace window is open only to the modal search dialog. The defaults
    // choose the non-modal window, so the group is disabled while one of its own radios is still
    // checked.
    EXPECT_FALSE(W("gbReplaceWindow")->isEnabled());
    const std::pair<const char*, TColor> colours[] = {
        {"ColorPickerButtonWords2", 65535},        {"ColorPickerButtonWords", 255},
        {"ColorPickerButtonSelection2", 16777215}, {"ColorPickerButtonSelection", 5289040},
        {"ColorPickerButtonFind2", 16777215},      {"ColorPickerButtonFind", 30975}};
    for (const auto& [name, colour] : colours) EXPECT_EQ(W(name)->property("qvColour").toUInt(), colour) << name;
}

TEST_F(TOptionPagesFixture, ProgramPageShowsItsDefaultsWithNoSettingsFile) {
    Open();
    ExpectShown({{"cbDisplaySplash", "1"}, {"TntCheckBox6", "1"}, {"spinProgramIcon", "8"}, {"cbOpenOnActiveMon", "0"},
                 {"cbMinimizeToTray", "0"}, {"cbMinimizeNoFiles", "0"}, {"cbCloseNoFiles", "0"},
                 {"cbCloseToMinimized", "0"}, {"cbCloseToTray", "0"}, {"cbCloseAndSaveSession", "0"},
                 {"cbLastDic", "1"}, {"cbSaveDlgState", "0"}, {"cbSaveBottomBarState", "1"}, {"TntCheckBox2", "1"},
                 {"cbRemoveInvalidMRU", "0"}, {"cbAddTemplatesToNew", "1"}, {"cbAutohideMenuSearchBox", "0"},
                 {"txtHomeRecent", "50"}, {"txtMenuRecent", "20"}, {"txtRecentlyClosed", "50"},
                 {"cboNavigationHistoryOffset", "0"}, {"txtNavigationHistoryMax", "20"},
                 {"cbNavigationHistoryHints", "0"}, {"cbNavigationHistoryMainTabs", "0"}, {"cbShowMessageTabs", "0"},
                 {"cbFollowActive", "1"}, {"cbDisplaySelection", "1"}, {"cbCheckUpdate", "1"},
                 {"cbCheckForMinorUpdates", "1"}, {"cbCheckBetaUpdate", "0"}});
    // No update server is set: the update boxes are off limits and a line says why.
    EXPECT_FALSE(W("cbCheckUpdate")->isEnabled());
    EXPECT_FALSE(W("cbCheckForMinorUpdates")->isEnabled());
    EXPECT_TRUE(W("lblNoUpdateServer"));
    EXPECT_FALSE(W("lblProgramIconRestart")->isVisible());
    // No icon pictures in this data folder: the install error once the dialog is up, and an empty preview.
    EXPECT_TRUE(W<QLabel>("imgProgramIcon")->pixmap().isNull());
    // The message comes after the dialog is already exposed, so the test waits up to a second for
    // it. The condition asks for exactly one message; it ends the wait as soon as it holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messages.size() == 1; }, 1000));
    EXPECT_TRUE(Messages[0].startsWith("Install Error: Files are missing in \"" + Dir.path() + "/Data/icons/\""));
}

// ---- the fault mended: keys missing read as the value in effect, stored keys as they are ----

TEST_F(TOptionPagesFixture, StoredWindowKindAndStateCountAreShownAsStored) {
    // Here the two search keys disagree: ModalWindow asks for the dialog, but SearchInWindow=0
    // comes first and selects the search bar. The replace group stays disabled accordingly.
    Open({"Customize/SearchInWindow=0", "Customize/ModalWindow=1", "Customize/Max=100"});
    EXPECT_EQ(Shown("rbSearchbar"), "1");
    EXPECT_EQ(Shown("cboSaveStatusMax"), "100");
    EXPECT_FALSE(W("gbReplaceWindow")->isEnabled());
}

TEST_F(TOptionPagesFixture, AnOlderFileWithTheCustomizeModalKeyShowsTheModalWindow) {
    // The modal flag is stored under "Search" today, as the radio test below shows, but with
    // nothing there the value under "Customize" still counts when loading.
    Open({"Customize/SearchInWindow=1", "Customize/ModalWindow=1"});
    EXPECT_EQ(Shown("rbSearchDialog"), "1");
    EXPECT_TRUE(W("gbReplaceWindow")->isEnabled());
}

// ---- rules of the editor page ----

TEST_F(TOptionPagesFixture, KeepTrailingAndTheFreeCaretPullEachOther) {
    Open();
    Click("cbKeepTrailing");
    EXPECT_EQ(Shown("cbAllowCursorBeyondEOL"), "1");
    // NotepadCursor holds the opposite of the box: a caret that may go beyond the line end is
    // stored as 0, a bound one as 1. Trailing spaces cannot be kept with a bound caret, so
    // switching either box the wrong way moves the other and both keys are written.
    EXPECT_EQ(Key("EditorMisc", "NotepadCursor"), "0");
    EXPECT_EQ(Key("EditorMisc", "KeepTrailing"), "1");
    Click("cbAllowCursorBeyondEOL");  // the free caret off: Keep trailing goes with it
    EXPECT_EQ(Shown("cbKeepTrailing"), "0");
    EXPECT_EQ(Key("EditorMisc", "NotepadCursor"), "1");
    EXPECT_EQ(Key("EditorMisc", "KeepTrailing"), "0");
}

TEST_F(TOptionPagesFixture, StoredKeepTrailingWithoutTheFreeCaretLoadsBothOn) {
    // These two stored values contradict each other, since NotepadCursor=1 means no free caret.
    // Keep trailing wins, and the load itself corrects the other key to 0 in the settings object
    // without a click.
    Open({"EditorMisc/KeepTrailing=1", "EditorMisc/NotepadCursor=1"});
    EXPECT_EQ(Shown("cbKeepTrailing"), "1");
    EXPECT_EQ(Shown("cbAllowCursorBeyondEOL"), "1");
    EXPECT_EQ(Key("EditorMisc", "NotepadCursor"), "0");
}

TEST_F(TOptionPagesFixture, DelayTextTakesASignAndDigitsOnly) {
    Open();
    Clear("cboAutoDelay");
    Type("cboAutoDelay", "12a");
    // A letter is not simply dropped here: it turns the whole text into 0, so "12a" ends as 0 and
    // not as 12. The box for removed characters and the history offset behave differently and keep
    // the digits around a letter.
    EXPECT_EQ(Shown("cboAutoDelay"), "0");
    EXPECT_EQ(Key("EditorMisc", "AutoCompleteDelayValue"), "0");
    Clear("cboAutoDelay");
    Type("cboAutoDelay", "-1");
    EXPECT_EQ(Key("EditorMisc", "AutoCompleteDelayValue"), "-1");
}

TEST_F(TOptionPagesFixture, WrapRadiosStoreTwoKeysAndEnableTheirBoxes) {
    Open();
    struct TCase {
        const char* Radio;
        const char *Margin, *Column;
        bool Hard, ColumnBox;
    };
    // The window edge comes last on purpose of the check: it is already selected when the dialog
    // opens, so clicking it first would change nothing and prove nothing. Column wrap enables both
    // boxes, the right margin only hard wrap, the window edge neither.
    const TCase cases[] = {{"rbWrapAtColumn", "0", "1", true, true},
                           {"rbWrapRightMargin", "1", "0", true, false},
                           {"rbWrapWindowEdge", "0", "0", false, false}};
    for (const TCase& c : cases) {
        Click(c.Radio);
        EXPECT_EQ(Key("EditorMisc", "WrapAtRightMargin"), c.Margin) << c.Radio;
        EXPECT_EQ(Key("EditorMisc", "WrapAtColumn"), c.Column) << c.Radio;
        EXPECT_EQ(W("cbHardWrapEnabled")->isEnabled(), c.Hard) << c.Radio;
        EXPECT_EQ(W("txtWrapAtColumn")->isEnabled(), c.ColumnBox) << c.Radio;
    }
    Click("rbWrapAtColumn");
    Clear("txtWrapAtColumn");
    // A column of 0 is not usable, so 80 is stored while the box itself keeps showing "0". The
    // next key therefore makes the text "07", which is stored as the number 7 without its leading
    // zero.
    Type("txtWrapAtColumn", "0");
    EXPECT_EQ(Key("EditorMisc", "WrapAtColumnValue"), "80");
    Type("txtWrapAtColumn", "7");  // "07"
    EXPECT_EQ(Key("EditorMisc", "WrapAtColumnValue"), "7");
}

TEST_F(TOptionPagesFixture, BothWrapKeysSetLoadTheColumnAndStoredAspLanguageOtherThanTwoIsCSharp) {
    // With both wrap keys set to 1 the column wins over the right margin. For ASPLang only 2 means
    // VB.NET, so 7 falls back to C#.
    Open({"EditorMisc/WrapAtRightMargin=1", "EditorMisc/WrapAtColumn=1", "EditorMisc/ASPLang=7"});
    EXPECT_EQ(Shown("rbWrapAtColumn"), "1");
    EXPECT_TRUE(W("txtWrapAtColumn")->isEnabled());
    EXPECT_EQ(Shown("rbCSharp"), "1");
    Click("rbVBNET");
    EXPECT_EQ(Key("EditorMisc", "ASPLang"), "2");
}

TEST_F(TOptionPagesFixture, SortBoxesExcludeEachOtherAndStoreBoth) {
    Open();
    Click("cbDocSwitchMRUSort");
    // Checking the second box unchecks the first, and both keys are written so that the file
    // cannot hold two sort orders at once. Unchecking it again does not bring the first one back:
    // both may be off.
    Click("cbDocSwitchAscSort");
    EXPECT_EQ(Shown("cbDocSwitchMRUSort"), "0");
    EXPECT_EQ(Key("EditorMisc", "DocSwitchMRUSort"), "0");
    EXPECT_EQ(Key("EditorMisc", "DocSwitchAscSort"), "1");
    Click("cbDocSwitchAscSort");
    EXPECT_EQ(Key("EditorMisc", "DocSwitchAscSort"), "0");
    EXPECT_EQ(Key("EditorMisc", "DocSwitchMRUSort"), "0");
}

TEST_F(TOptionPagesFixture, DocumentMapWidthIsWrittenAsPlainDigits) {
    Open();
    auto* spin = W<QSpinBox>("spinDocumentmapWidth");
    // The new value has to differ from the 180 shown by default, since a spin box reports a change
    // only when its value really changes.
    spin->setValue(190);
    EXPECT_EQ(Key("Options EditMisc", "DocumentmapWidth"), "190");
}

TEST_F(TOptionPagesFixture, DelimiterLabelNamesTheCharacterAtTheCaret) {
    {
        // The block closes the file at its end, so the character names are on disk before the
        // dialog is created.
        QFile f(Dir.filePath("Data/UnicodeData.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Descriptions]\r\n20AC=EURO SIGN\r\n");
    }
    Open();
    auto* edit = W<QLineEdit>("txtEditDelimiters");
    Dialog->ShowPage(TOptionDialog::pgGeneral);
    // The label describes the character to the right of the caret. In this two character text
    // position 1 lies before the euro sign, code 20AC in hexadecimal, which is 2 * 4096 + 10 * 16
    // + 12 = 8364. Position 2 is the end of the text, with nothing to the right, so the label
    // shows "-".
    edit->setText(QString::fromUtf16(u"a\u20AC"));
    edit->setFocus();
    edit->setCursorPosition(1);
    // The label is refreshed when a key is released. Sending only the release leaves the caret
    // where setCursorPosition put it; a full key press would move it on first.
    QTest::keyRelease(edit, Qt::Key_Right);
    EXPECT_EQ(W<QLabel>("lblEditDelimiterChar")->text(), QString::fromUtf16(u"\u20AC ($20AC=8364) EURO SIGN"));
    edit->setCursorPosition(2);
    QTest::keyRelease(edit, Qt::Key_End);
    EXPECT_EQ(W<QLabel>("lblEditDelimiterChar")->text(), "-");
    EXPECT_EQ(Key("EditorMisc", "EditDelimiters"), QString::fromUtf16(u"a\u20AC"));
}

TEST_F(TOptionPagesFixture, HighlighterSwitchesSetTheirMark) {
    Open({"EditorMisc/AllowSyntaxInStrings=0"});
    // The mark is cleared after the load, so only the click that follows can be what sets it.
    Dialog->FHighlighterOptionsChanged = false;
    Click("cbEdMiscStringHighlight");
    EXPECT_TRUE(Dialog->FHighlighterOptionsChanged);
}

// ---- rules of the file page ----

TEST_F(TOptionPagesFixture, LineBreakEntriesWriteThreeKeysAndTheLoadIgnoresTheFirst) {
    Open();
    // Each entry writes all three keys, one of them 1 and the others 0, so that no earlier choice
    // survives beside the new one. The index has to change for the combo box to report it; the
    // list stands on "Unix" at this point.
    W<QComboBox>("cboNewDefaultType")->setCurrentIndex(2);  // "Mac"
    EXPECT_EQ(Key("EditorMisc", "TypeWin"), "0");
    EXPECT_EQ(Key("EditorMisc", "TypeUnix"), "0");
    EXPECT_EQ(Key("EditorMisc", "TypeMac"), "1");
    W<QComboBox>("cboOpenDefaultType")->setCurrentIndex(0);
    EXPECT_EQ(Key("EditorMisc", "OpenTypeWin"), "1");
    EXPECT_EQ(Key("EditorMisc", "OpenTypeUnix"), "0");
    EXPECT_EQ(Key("EditorMisc", "OpenTypeMac"), "0");
    // The old dialog must go before the settings object it refers to, and both before the next
    // Open; the same pair of resets stands before each reopening below.
    Dialog.reset();
    Ini.reset();
    // Two types are marked for new files, and Unix wins over Windows. The single mark for opened
    // files is taken as it is.
    Open({"EditorMisc/TypeWin=1", "EditorMisc/TypeUnix=1", "EditorMisc/OpenTypeWin=1"});
    EXPECT_EQ(Shown("cboNewDefaultType"), "Unix");
    EXPECT_EQ(Shown("cboOpenDefaultType"), "Windows");
    // A stored Windows keeps its meaning, though unstored the new files' type is Unix.
    Dialog.reset();
    Ini.reset();
    // Open adds its lines to an existing file. Without this removal TypeUnix=1 from the step
    // before would still be stored and would win again, and the case of Windows alone would not be
    // tested.
    QFile::remove(Path);
    Open({"EditorMisc/TypeWin=1"});
    EXPECT_EQ(Shown("cboNewDefaultType"), "Windows");
}

TEST_F(TOptionPagesFixture, EncodingListsStoreTheCodePageAndTheFirstEntryAsZero) {
    Open({"EditorMisc/DefaultOpenEncoding=1201"});
    auto* enc = W<QComboBox>("cboDefaultEncoding");
    auto* open = W<QComboBox>("cboDefaultOpenEncoding");
    ASSERT_GT(enc->count(), 4);
    EXPECT_EQ(open->currentIndex(), 3);  // ANSI, UTF-8, UTF-16, UTF-16 big-endian
    // What is stored is the code page and not the position in the list: index 2 gives 1200 and
    // index 1 gives 65001. Index 0 is stored as 0, so it goes on meaning the default of whatever
    // system reads the file.
    enc->setCurrentIndex(2);
    EXPECT_EQ(Key("EditorMisc", "DefaultEncoding"), "1200");
    enc->setCurrentIndex(1);
    EXPECT_EQ(Key("EditorMisc", "DefaultEncoding"), "65001");
    enc->setCurrentIndex(0);
    EXPECT_EQ(Key("EditorMisc", "DefaultEncoding"), "0");
    // A stored 0 still shows the system's code page (unstored, new documents are UTF-8).
    Dialog.reset();
    Ini.reset();
    QFile::remove(Path);
    Open({"EditorMisc/DefaultEncoding=0"});
    EXPECT_EQ(W<QComboBox>("cboDefaultEncoding")->currentIndex(), 0);
}

// Unstored, the page shows what a file without breaks gets when opened: the type of new documents, not Windows.
// The entry stored as 0 is named by the locale's encoding; the ANSI code page keeps an entry of its own.
TEST_F(TOptionPagesFixture, OpenFilesShowTheLinuxDefaultsByTheirNames) {
    // Fixes the answer to whether the locale is UTF-8, so the names do not depend on the machine
    // that runs the test. The setting is not part of the fixture and outlives the dialogs, so the
    // last line of the test sets it to -1; otherwise later tests would run with 0 in force.
    SetUtf8LocaleOverride(1);
    Open();
    EXPECT_EQ(Shown("cboOpenDefaultType"), "Unix");
    auto* open = W<QComboBox>("cboDefaultOpenEncoding");
    auto* enc = W<QComboBox>("cboDefaultEncoding");
    for (QComboBox* c : {open, enc}) {
        EXPECT_EQ(c->itemText(0), "System default (UTF-8)");
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        EXPECT_EQ(items.mid(1, 3), (QStringList{"Unicode (UTF-8)", "UTF-16 LE", "UTF-16 BE"}));
        // Exactly one entry may carry the name of the ANSI code page: a count of 0 would mean that
        // the default entry had replaced it, 2 that it was listed twice.
        EXPECT_EQ(items.count(unitCharsetMap::CodePageToName(GetACP())), 1);
        EXPECT_FALSE(items.contains("US ASCII"));
        EXPECT_EQ(items.count("US-ASCII"), 1);
    }
    // The ANSI code page's own entry stores its number, and a stored number shows it.
    open->setCurrentIndex(open->findText(unitCharsetMap::CodePageToName(GetACP())));
    EXPECT_EQ(Key("EditorMisc", "DefaultOpenEncoding"), QString::number(GetACP()));
    // A stored Windows type still shows; new files follow a stored type of theirs when the open one is unstored.
    Dialog.reset();
    Ini.reset();
    Open({"EditorMisc/OpenTypeWin=1", "EditorMisc/OpenTypeUnix=0", "EditorMisc/OpenTypeMac=0",
          "EditorMisc/DefaultOpenEncoding=" + QString::number(GetACP())});
    EXPECT_EQ(Shown("cboOpenDefaultType"), "Windows");
    EXPECT_EQ(W<QComboBox>("cboDefaultOpenEncoding")->currentText(), unitCharsetMap::CodePageToName(GetACP()));
    Dialog.reset();
    Ini.reset();
    // The stored OpenTypeWin=1 has to go, or it would hide the fallback under test: with no type
    // stored for opened files, the list follows the type stored for new ones, here Mac.
    QFile::remove(Path);
    Open({"EditorMisc/TypeMac=1"});
    EXPECT_EQ(Shown("cboOpenDefaultType"), "Mac");
    // Another locale: its ANSI code page by its charset name.
    SetUtf8LocaleOverride(0);
    Dialog.reset();
    Ini.reset();
    Open();
    EXPECT_EQ(W<QComboBox>("cboDefaultOpenEncoding")->itemText(0),
              "System default (" + unitCharsetMap::CodePageToCharset(GetACP()) + ")");
    SetUtf8LocaleOverride(-1);
}

TEST_F(TOptionPagesFixture, BlankHighlighterStoresZeroOrTheSyntaxName) {
    // Make is used instead of Open because the syntax list and both name hooks must be in place
    // before show fills the combo box.
    Make();
    Ini->WriteString("Syntaxlist", "Count", "3");
    Ini->WriteString("Syntaxlist", "List", "Text file|CPP|PHP");
    Ini->WriteString("EditorMisc", "BlankHighlighter", "PHP");
    // The two hooks are the inverse of each other. The list shows "C++", but the settings must
    // hold the syntax name, so choosing index 1 is translated back and stored as "CPP".
    Dialog->SyntaxDisplayName = [](const QString& N) { return N == "CPP" ? QString("C++") : N; };
    Dialog->SyntaxFromCaption = [](const QString& C) { return C == "C++" ? QString("CPP") : C; };
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    auto* blank = W<QComboBox>("cboBlankHighlighter");
    // "Text file" from the stored list does not appear; the first entry, "Plain text", takes its
    // place and is stored as "0". The four script syntaxes come after the stored ones although the
    // settings do not list them.
    const QStringList items{"Plain text", "C++", "PHP", "FastScriptCpp", "FastScriptJS", "FastScriptPas", "FastScriptVB"};
    QStringList shown;
    for (int i = 0; i < blank->count(); ++i) shown << blank->itemText(i);
    EXPECT_EQ(shown, items);
    EXPECT_EQ(blank->currentText(), "PHP");
    blank->setCurrentIndex(1);
    EXPECT_EQ(Key("EditorMisc", "BlankHighlighter"), "CPP");
    blank->setCurrentIndex(0);
    EXPECT_EQ(Key("EditorMisc", "BlankHighlighter"), "0");
}

TEST_F(TOptionPagesFixture, UnknownSaveLocationLeavesTheRadiosAndAClickStoresItsNumber) {
    // The number 5 belongs to none of the four radios, so none is checked, not even the second one
    // that is the default without a key. The unknown value is replaced only when the user picks a
    // location.
    Open({"Save/SaveLocationID=5"});
    for (const char* r : {"scGPRadioButton1", "scGPRadioButton2", "scGPRadioButton3", "scGPRadioButton4"})
        EXPECT_EQ(Shown(r), "0") << r;
    // A help number of -100 marks a control without a hint text of its own; its tooltip then
    // repeats its caption. The test of the help numbers skips this value for the same reason.
    EXPECT_EQ(W(("scGPRadioButton3"))->property("HelpContext").toInt(), -100);
    EXPECT_EQ(W("scGPRadioButton3")->toolTip(), W<QRadioButton>("scGPRadioButton3")->text());
    Click("scGPRadioButton3");
    EXPECT_EQ(Key("Save", "SaveLocationID"), "102");
    Click("scGPRadioButton4");
    EXPECT_EQ(Key("Save", "SaveLocationID"), "0");
}

TEST_F(TOptionPagesFixture, RemoveBoxTakesDigitsAndSemicolonsOnly) {
    Open();
    // Typing is filtered key by key: the letters are refused and the rest stays, so "12a;3x"
    // becomes "12;3". A paste is judged as a whole: "b4" leaves the box unchanged, and even its
    // digit is not taken over.
    Type("txtRemoveCharacters", "12a;3x");
    EXPECT_EQ(Shown("txtRemoveCharacters"), "12;3");
    EXPECT_EQ(Key("Save", "RemoveCharactersString"), "12;3");
    QApplication::clipboard()->setText("b4");
    W<QLineEdit>("txtRemoveCharacters")->paste();
    EXPECT_EQ(Shown("txtRemoveCharacters"), "12;3");
}

TEST_F(TOptionPagesFixture, DependentBoxesFollowTheirBoxOnLoadAndClick) {
    // The stored values cover both directions: automatic saving and the backup folder enable their
    // controls, while opening with word wrap and the switched off highlighter activation disable
    // theirs. The clicks then check that the same rules hold after loading.
    Open({"AutoSave/Enable=1", "Save/BackupToFolder=1", "EditorMisc/OpenWithWordwrap=1",
          "EditorMisc/ActivateHighlighterOnUnknownExt=0"});
    EXPECT_TRUE(W("cboAutoSaveInterval")->isEnabled());
    EXPECT_TRUE(W("txtBackupFolder")->isEnabled());
    EXPECT_FALSE(W("cbSaveWordwrap")->isEnabled());
    EXPECT_FALSE(W("cbPromptToActivateHighlighter")->isEnabled());
    Click("cbEnableAutoSave");
    EXPECT_FALSE(W("cbAutoSaveReset")->isEnabled());
    Click("cbReopenLastDoc");
    EXPECT_TRUE(W("cbReopenLastRemoteFiles")->isEnabled());
}

TEST_F(TOptionPagesFixture, FolderBoxesAreStoredByOkOnlyAndTheButtonUsesThePicker) {
    Open();
    // The picker receives the present text of the box as its starting folder and returns its
    // choice in the same variable, so "x" comes back as "/chosen/x". That shows both that the text
    // is handed in and that the result is taken over.
    Dialog->SelectFolder = [](QString& F) {
        F = "/chosen/" + F;
        return true;
    };
    W<QLineEdit>("txtNewFileSaveFolder")->setText("x");
    Click("btnNewFileSaveFolder");
    EXPECT_EQ(Shown("txtNewFileSaveFolder"), "/chosen/x");
    // Unlike most controls here, the folder box does not store while it changes. The key is still
    // absent after the picker has run, and OK, the button BitBtn1, writes the text to the file.
    EXPECT_EQ(Key("Save", "NewFileSaveFolder"), "<absent>");
    Click("BitBtn1");
    EXPECT_EQ(OnDisk("Save", "NewFileSaveFolder"), "/chosen/x");
}

TEST_F(TOptionPagesFixture, CloseAndSaveSessionDrivesTheReopenBoxAndTheLinkLeadsToIt) {
    Open();
    // The two boxes lie on different pages: checking the session box checks the reopen box, stores
    // its key and enables what depends on it. On the file page a label with the same caption as
    // the session box leads back to the page where it is.
    Click("cbCloseAndSaveSession");
    EXPECT_EQ(Shown("cbReopenLastDoc"), "1");
    EXPECT_EQ(Key("EditorMisc", "ReopenLastDoc"), "1");
    EXPECT_TRUE(W("cbReopenLastRemoteFiles")->isEnabled());
    Dialog->ShowPage(TOptionDialog::pgFile);
    auto* link = W<QLabel>("lblCloseAndHibernate");
    EXPECT_EQ(link->text(), W<QCheckBox>("cbCloseAndSaveSession")->text());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(Dialog->CurrentPage(), int(TOptionDialog::pgProgramMisc));
}

// ---- rules of the display page ----

TEST_F(TOptionPagesFixture, LongLineWidthShowsAtLeast512AndAnEmptyBoxStores4096) {
    // Loading only limits what is shown and does not write: 100 appears as 512, yet the key keeps
    // 100 until the user edits the box. Emptying it stores 4096, which is not the 8192 shown when
    // there is no key at all.
    Open({"EditorMisc/MaxColumnWidth=100", "EditorMisc/Distance=0"});
    EXPECT_EQ(Shown("cboMaxColumnWidth"), "512");
    EXPECT_EQ(Key("EditorMisc", "MaxColumnWidth"), "100");
    Dialog->ShowPage(TOptionDialog::pgDisplay);
    Clear("cboMaxColumnWidth");
    EXPECT_EQ(Key("EditorMisc", "MaxColumnWidth"), "4096");
    // A distance below 1 shows 1 and stays stored until the box changes.
    EXPECT_EQ(Shown("cboHorzScrollDistance"), "1");
    EXPECT_EQ(Key("EditorMisc", "Distance"), "0");
    W<QSpinBox>("cboHorzScrollDistance")->setValue(3);
    EXPECT_EQ(Key("EditorMisc", "Distance"), "3");
}

TEST_F(TOptionPagesFixture, StructureBoxesShowOppositeStatesAndIndentStylesExcludeEachOther) {
    // The indent lines must be on, because the dotted and dashed boxes are disabled without them
    // and a click on a disabled box does nothing.
    Open({"EditorMisc/IndentLines=1"});
    Click("cbHighlightStructVertHorz");
    // Both structure boxes are views of one key and show opposite states, so 0 stands for vertical
    // only. The dotted and dashed styles have a key each, and choosing one writes both.
    EXPECT_EQ(Shown("cbHighlightStructVert"), "1");
    EXPECT_EQ(Key("EditorMisc", "HighlightStructVertHorz"), "0");
    Click("cbHighlightStructVert");  // unchecking "vertical only" turns both lines on again
    EXPECT_EQ(Shown("cbHighlightStructVertHorz"), "1");
    EXPECT_EQ(Key("EditorMisc", "HighlightStructVertHorz"), "1");
    Click("cbEdMiscIndentDashed");
    EXPECT_EQ(Key("EditorMisc", "IndentLinesDashed"), "1");
    EXPECT_EQ(Key("EditorMisc", "IndentLinesDotted"), "0");
    EXPECT_EQ(Shown("cbEdMiscIndentDotted"), "0");
}

TEST_F(TOptionPagesFixture, FoldControlsSetTheFoldingMarkAndFoldRadiosStoreTwoKeys) {
    Open();
    // Cleared after loading, so the mark can come only from the clicks. How folds look when a file
    // is opened does not set it; allowing folding at all does.
    Dialog->FFoldingOptionsChanged = false;
    Click("rbFoldNestedOnOpen");
    EXPECT_FALSE(Dialog->FFoldingOptionsChanged);
    EXPECT_EQ(Key("EditorMisc", "Fold1"), "0");
    EXPECT_EQ(Key("EditorMisc", "Fold2"), "1");
    Click("cbEdMiscAllowFolding");
    EXPECT_TRUE(Dialog->FFoldingOptionsChanged);
    EXPECT_EQ(Key("EditorMisc", "AllowFolding"), "0");
}

TEST_F(TOptionPagesFixture, QualityLabelFollowsTheEntryAndColourButtonsStoreThePick) {
    Open({"Customize/MemoFontQuality=5"});
    const QString note = W<QLabel>("lblMemoFontQuality")->text();
    W<QComboBox>("cboMemoFontQuality")->setCurrentIndex(1);
    EXPECT_NE(W<QLabel>("lblMemoFontQuality")->text(), note);
    EXPECT_EQ(Key("Customize", "MemoFontQuality"), "1");
    Click("ColorPickerFoldBorder");
    // The colour is stored as a decimal number: 0x123456 is written as "1193046".
    EXPECT_EQ(Key("Customize", "FoldBorderColor"), QString::number(0x123456));
    EXPECT_EQ(W("ColorPickerFoldBorder")->property("qvColour").toUInt(), 0x123456u);
}

// ---- rules of the search page ----

TEST_F(TOptionPagesFixture, SearchWindowRadiosStoreTheirKeys) {
    // The value 3 lets the test see that choosing the dialog resets FindReplaceBar to 0. Later 2
    // is written by hand, and choosing the search bar leaves it alone, as it also leaves the modal
    // flag, since neither is in its way.
    Open({"Customize/FindReplaceBar=3"});
    Click("rbSearchDialog");
    EXPECT_TRUE(W("gbReplaceWindow")->isEnabled());
    EXPECT_EQ(Key("Customize", "SearchInWindow"), "1");
    EXPECT_EQ(Key("Search", "ModalWindow"), "1") << "where the find/replace window reads it";
    EXPECT_EQ(Key("Customize", "ModalWindow"), "<absent>");
    EXPECT_EQ(Key("Customize", "FindReplaceBar"), "0");
    Ini->WriteString("Customize", "FindReplaceBar", "2");
    Click("rbSearchbar");
    EXPECT_EQ(Key("Customize", "SearchInWindow"), "0");
    EXPECT_EQ(Key("Search", "ModalWindow"), "1");
    EXPECT_EQ(Key("Customize", "FindReplaceBar"), "2");
    EXPECT_FALSE(W("gbReplaceWindow")->isEnabled());
    Click("rbSearchNonModal");
    EXPECT_EQ(Key("Search", "ModalWindow"), "0");
    // The modal dialog has to be chosen again first. With the non-modal window the replace group
    // is disabled, and the click on the prompt radio would have no effect.
    Click("rbSearchDialog");
    Click("rbSearchPromptWindow");
    EXPECT_EQ(Key("Search", "PromptWindow"), "1");
}

TEST_F(TOptionPagesFixture, NeverUsingTheSelectionKeepsTheMultilineValue) {
    Open({"Search/IncludeMultiLineSelection=1"});
    Click("rbNoSelectionAsSearchString");
    EXPECT_FALSE(W("cbSearchIncludeMultiLineSelection")->isEnabled());
    // Disabling the box must not uncheck it: the stored choice for several lines is kept and is
    // there again when the selection is used once more.
    EXPECT_EQ(Shown("cbSearchIncludeMultiLineSelection"), "1");
    EXPECT_EQ(Key("Search", "IncludeMultiLineSelection"), "1");
    EXPECT_EQ(Key("Search", "SelectionAsSearchString"), "0");
}

// ---- rules of the program page ----

TEST_F(TOptionPagesFixture, NumberBoxesStoreTheirDefaultForNoNumber) {
    Open();
    // Each box has a default of its own that is stored whenever its text is no number. It is
    // stored as soon as the box is emptied, a letter does not change that, and "7" replaces it.
    for (const auto& [box, key, def] : {std::tuple{"txtMenuRecent", "MenuRecent", "20"},
                                        std::tuple{"txtHomeRecent", "HomeRecent", "50"},
                                        std::tuple{"txtNavigationHistoryMax", "NavigationHistoryMax", "20"}}) {
        Clear(box);
        EXPECT_EQ(Key("Customize", key), def) << box;
        Type(box, "x");
        EXPECT_EQ(Key("Customize", key), def) << box;
        Clear(box);
        Type(box, "7");
        EXPECT_EQ(Key("Customize", key), "7") << box;
    }
    Clear("cboNavigationHistoryOffset");
    Type("cboNavigationHistoryOffset", "1a5");
    // This box refuses the letter and keeps the digits around it, so "1a5" is stored as 15.
    EXPECT_EQ(Key("EditorMisc", "NavigationHistoryOffset"), "15");
}

TEST_F(TOptionPagesFixture, ClosePairsExcludeEachOtherInTheirTwoWays) {
    Open();
    Click("cbCloseToMinimized");
    Click("cbCloseToTray");
    // The first pair works by unchecking: only one way of closing can be on, and both keys are
    // written. The second pair works by disabling: while one box is checked the other cannot be
    // used, and it is released when the first is unchecked.
    EXPECT_EQ(Shown("cbCloseToMinimized"), "0");
    EXPECT_EQ(Key("Customize", "CloseToMinimized"), "0");
    EXPECT_EQ(Key("Customize", "CloseToTray"), "1");
    Click("cbMinimizeNoFiles");
    EXPECT_FALSE(W("cbCloseNoFiles")->isEnabled());
    Click("cbMinimizeNoFiles");
    EXPECT_TRUE(W("cbCloseNoFiles")->isEnabled());
    Click("cbCheckUpdate");
    EXPECT_FALSE(W("cbCheckForMinorUpdates")->isEnabled());
}

TEST_F(TOptionPagesFixture, ProgramIconGoesToTheStartOptionsOnOkOnly) {
    // Real pictures for three numbers are enough to keep the install message away and to fill the
    // preview. They must exist before the dialog is shown.
    for (int i : {0, 3, 8}) {
        QPixmap p(8, 8);
        p.fill(Qt::red);
        ASSERT_TRUE(p.save(Dir.filePath(QString("Data/icons/%1.png").arg(i))));
    }
    const QString start = Dir.filePath("Data/StartOptions.ini");
    {
        QFile f(start);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Misc]\r\nAppIcon=3\r\n");
    }
    Make();
    Dialog->AppIconPath = [this] { return Dir.filePath("Data/icons/3"); };
    Dialog->AppIconNumber = [] { return 3; };
    QList<int> changed;
    Dialog->ChangeAppIcon = [&](int Nr) { changed << Nr; };
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Shown("spinProgramIcon"), "3");
    EXPECT_FALSE(W<QLabel>("imgProgramIcon")->pixmap().isNull());
    // isVisible is true only when all parents are visible too, so the page must be in front before
    // the restart label can be checked.
    Dialog->ShowPage(TOptionDialog::pgProgramMisc);
    W<QSpinBox>("spinProgramIcon")->setValue(8);
    EXPECT_TRUE(W("lblProgramIconRestart")->isVisible());
    // A new object reads the file for each check, so this proves that changing the number alone
    // has not reached the disk.
    EXPECT_EQ(TIniFileW(start).ReadString("Misc", "AppIcon", ""), "3");
    Click("BitBtn1");
    // Number 8, the one shown when nothing is set, is written as -1, while the hook for changing
    // the icon receives the 8 itself.
    EXPECT_EQ(TIniFileW(start).ReadString("Misc", "AppIcon", ""), "-1");
    EXPECT_EQ(changed, QList<int>{8});
}

TEST_F(TOptionPagesFixture, ProgramIconWritesNoStartOptionsFileThatIsMissing) {
    Open();
    // The icon number is only entered into a start options file that already exists; OK must not
    // create one.
    W<QSpinBox>("spinProgramIcon")->setValue(2);
    Click("BitBtn1");
    EXPECT_FALSE(QFile::exists(Dir.filePath("Data/StartOptions.ini")));
}

// ---- Cancel, help numbers and texts ----

TEST_F(TOptionPagesFixture, CancelLeavesTheFileAsItWasWhenTheDialogOpened) {
    Open({"EditorMisc/AutoCompleteDelayValue=750"});
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray opened = f.readAll();
    // Closed here because the same object is opened again after Cancel to read the file a second
    // time.
    f.close();
    Clear("cboAutoDelay");
    Type("cboAutoDelay", "12a");
    Click("cbShowSpaces");
    // BitBtn2 is Cancel. By now the delay is 0 and the space marks are switched in the settings
    // object, so both the file, compared byte by byte, and the object in memory must show the old
    // state: 750 has to be back in each.
    Click("BitBtn2");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), opened);
    EXPECT_EQ(Key("EditorMisc", "AutoCompleteDelayValue"), "750");
}

TEST_F(TOptionPagesFixture, HelpNumbersLieInTheirPageRangeAndEveryTextIsInTheEnglishFile) {
    Open();
    const TLangFile eng = ReadLangFile(QvTestSourceDir() + "/InstallData/Language/eng.ini");
    ASSERT_FALSE(eng.empty());
    // The span of help numbers that belongs to a page. Also lists single numbers outside the span
    // that the page may carry as well.
    struct TRange {
        int Page, First, Last;
        std::vector<int> Also = {};
    };
    const TRange ranges[] = {{TOptionDialog::pgGeneral, 1001, 1056},
                             {TOptionDialog::pgFile, 2001, 2999},
                             {TOptionDialog::pgDisplay, 3001, 3028},
                             {TOptionDialog::pgHighlight, 5001, 5015, {4002}},
                             {TOptionDialog::pgFonts, 6001, 6011, {8001, 8011, 8012}},
                             {TOptionDialog::pgSearch, 7002, 7016},
                             {TOptionDialog::pgProgramMisc, 10001, 10030},
                             {TOptionDialog::pgStyle, 10401, 10420},
                             {TOptionDialog::pgPreview, 11001, 11007, {12100}},
                             {TOptionDialog::pgPrinting, 10302, 10312},
                             {TOptionDialog::pgIntegratedTools, 12105, 12105}};
    // The shared highlighter selector takes the numbers of the page it is moved into.
    Dialog->BarButtonClick(TOptionDialog::pgHighlight);
    const auto hints = eng.find("ContextHints");
    ASSERT_NE(hints, eng.end());
    for (const TRange& r : ranges) {
        // The shared selector was last moved into the highlight page, so it is brought over before
        // the font page is examined. The order of the ranges matters here: the highlight page is
        // checked first, while the selector is still in it.
        if (r.Page == TOptionDialog::pgFonts) Dialog->BarButtonClick(TOptionDialog::pgFonts);
        int numbered = 0;
        for (QWidget* w : Dialog->Page(r.Page)->findChildren<QWidget*>()) {
            const QVariant v = w->property("HelpContext");
            if (!v.isValid()) continue;
            // Counted before -100 is sorted out. The check after the loop needs at least one
            // control with a help number, or a page on which the property was no longer set would
            // pass without anything being compared.
            ++numbered;
            const int n = v.toInt();
            if (n == -100) continue;
            EXPECT_TRUE((n >= r.First && n <= r.Last) || std::count(r.Also.begin(), r.Also.end(), n))
                << w->objectName().toStdString() << " " << n;
            EXPECT_TRUE(hints->second.count(QString::number(n)) && !hints->second.at(QString::number(n)).isEmpty())
                << "no hint " << n << " " << w->objectName().toStdString();
        }
        EXPECT_GT(numbered, 0) << r.Page;
        // Every caption of the page comes from the language file with its English text there.
        for (QObject* o : Dialog->Page(r.Page)->findChildren<QObject*>()) {
            const QVariant key = o->property("qvLangKey");
            if (!key.isValid()) continue;
            const QString section = o->property("qvLangSection").toString();
            const auto s = eng.find(section);
            EXPECT_TRUE(s != eng.end() && s->second.count(key.toString()))
                << "[" << section.toStdString() << "] " << key.toString().toStdString();
        }
    }
}

// Every page walked in English and German: no two options of a page carry the same words (a user cannot tell
// them apart), and the choices of the editor font's quality are the language's own (German showed "Default").
TEST_F(TOptionPagesFixture, NoTwoOptionsOfAPageShareALabelAndTheQualitiesAreTranslated) {
    for (const char* language : {"eng.ini", "deu.ini"}) {
        SCOPED_TRACE(language);
        TLangFile file = ReadLangFile(QvTestSourceDir() + "/InstallData/Language/" + language);
        ASSERT_FALSE(file.empty());
        // Looked up as the program does: sections and keys without regard to case.
        std::map<QString, QString> texts;
        // Section and key are joined in lower case into one lookup name, such as "options
        // customize/127", and the reader below folds its arguments in the same way.
        for (const auto& [section, keys] : file)
            for (const auto& [key, text] : keys) texts[section.toLower() + u'/' + key.toLower()] = text;
        // A text that is absent or empty gives the default passed in. The lambda refers to the
        // local map, so a dialog that uses it must not outlive this round of the loop; that is why
        // Dialog is reset at its end.
        const auto read = [&texts](const QString& S, const QString& K, const QString& D) {
            const auto it = texts.find(S.toLower() + u'/' + K.toLower());
            return it == texts.end() || it->second.isEmpty() ? D : it->second;
        };
        // The dialog is built here and not by Make, which passes no text reader.
        Ini = std::make_unique<TMemIniFileW>(Path, 1200);
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), read);
        Dialog->MonitorDpi = [] { return 96.0; };
        Dialog->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        QStringList shared;
        for (int p = 0; p < TOptionDialog::PageCount; ++p) {
            Dialog->BarButtonClick(p);
            QTest::qWait(0);
            // The words a user reads for each option: a check box's or radio button's text, a field's label.
            std::map<QString, QStringList> byWords;
            for (QWidget* w : Dialog->Page(p)->findChildren<QWidget*>()) {
                QString words;
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
                    words = b->text();
                else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                    words = l->text();
                // The shortcut mark and a final colon are taken off, so "&Size:" and "Size" count
                // as the same words.
                words = words.remove(u'&').trimmed();
                if (words.endsWith(u':')) words.chop(1);
                // isHidden asks whether the control itself was hidden, not whether it can be seen
                // at the moment, so options in a hidden parent are still compared.
                if (words.isEmpty() || w->isHidden()) continue;
                // In two groups or sections, their titles tell the options apart.
                QString place;
                // Climbs to the nearest titled group or section and stops at the page. The title
                // becomes part of the lookup name, so equal words clash only under equal titles;
                // options outside any group share an empty one.
                for (QWidget* up = w->parentWidget(); up && up != Dialog->Page(p); up = up->parentWidget())
                    if (auto* g = qobject_cast<QGroupBox*>(up)) {
                        place = g->title();
                        break;
                    } else if (auto* section = dynamic_cast<TSectionPanel*>(up)) {
                        place = section->Caption();
                        break;
                    }
                byWords[place + u'|' + words] << w->objectName();
            }
            for (const auto& [words, names] : byWords)
                if (names.size() > 1) shared << QStringLiteral("page %1: \"%2\" on %3").arg(p).arg(words, names.join(u','));
        }
        EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
        auto* quality = Dialog->findChild<QComboBox*>("cboMemoFontQuality");
        ASSERT_TRUE(quality);
        // The entries take consecutive texts from number 127 on: entry 0 is "127", entry 1 is
        // "128". A text that does not exist reads as "?" and so fails.
        for (int i = 0; i < quality->count(); ++i)
            EXPECT_EQ(quality->itemText(i), read("Options Customize", QString::number(127 + i), "?")) << i;
        Dialog.reset();
        Ini.reset();
    }
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of a settings object as "[section] key=value", in order.
QStringList Content(TMemIniFileW& Ini) {
    QStringList out;
    TElWideStringList sections, lines;
    Ini.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.GetCount(); ++i) {
        Ini.ReadSectionValues(sections.Get(i), lines);
        for (std::int64_t j = 0; j < lines.GetCount(); ++j) out << "[" + sections.Get(i) + "] " + lines.Get(j);
    }
    return out;
}

// The lines one list lacks ("-") or adds ("+"), for a message.
std::string Difference(const QStringList& From, const QStringList& To) {
    // Compares by membership, so a changed value shows as one "-" and one "+" line, while a
    // different order or a repeated line goes unnoticed. An empty result therefore does not prove
    // equal files, and the test below also compares the bytes.
    QStringList out;
    for (const QString& l : From)
        if (!To.contains(l)) out << "- " + l;
    for (const QString& l : To)
        if (!From.contains(l)) out << "+ " + l;
    return out.join('\n').toStdString();
}

// The user only looks: entering each page in turn writes nothing, Apply stays off and OK leaves the file as it
// was, on default settings and on fonts that are not installed; then one change turns Apply on.
TEST_F(TOptionPagesFixture, VisitingEveryPageChangesNothingAndLeavesApplyOff) {
    const struct {
        const char* What;
        QStringList Lines;
    } cases[] = {
        {"no settings file", {}},
        {"fonts not installed",
         {"Default FontAndTabs/Font=Quillon Missing Mono", "Default FontAndTabs/FontSize=10",
          "Default FontAndTabs/AltFont=Quillon Missing Sans", "Default FontAndTabs/PrintFont=Quillon Missing Mono",
          "Hex General/Font=Quillon Missing Mono", "Customize/Font=Quillon Missing Sans", "Customize/FontSize=9",
          "Customize/GUIFont=Quillon Missing Sans", "Customize/GUIFontSize=9", "Customize/SystemFont=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Dialog.reset();
        Ini.reset();
        QFile::remove(Path);
        // A first OK stores what OK itself writes (the dialog's size, the keys no control writes).
        Open(c.Lines);
        // OK closes the dialog but the object lives on, so it can be shown again. The file and the
        // contents are recorded only after this first OK; otherwise the keys that OK adds itself
        // would look like changes made by visiting pages.
        QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        const QByteArray file = ReadAll(Path);
        TApplyProbe probe(*Dialog);
        const auto applyOn = [&] { return probe.ApplyOn(); };
        const QStringList opened = Content(*Ini);
        // The change count is the actual check in the loop. The line by line difference only goes
        // into the message, to name what a page has written.
        const quint64 count = Ini->ChangeCount();
        for (int p = 0; p < TOptionDialog::PageCount; ++p) {
            QTest::mouseClick(Dialog->BarButton(p), Qt::LeftButton);
            ASSERT_EQ(Dialog->CurrentPage(), p);
            EXPECT_EQ(Ini->ChangeCount(), count) << Dialog->BarButton(p)->text().toStdString() << " wrote\n"
                                                 << Difference(opened, Content(*Ini));
        }
        EXPECT_FALSE(applyOn());
        // A second OK with nothing changed must leave the file identical. It is read both through
        // a fresh settings object, which gives a readable difference, and as raw bytes.
        QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
        ASSERT_FALSE(Dialog->isVisible());
        TMemIniFileW onDisk(Path, 1200);
        EXPECT_EQ(Difference(opened, Content(onDisk)), "");
        EXPECT_EQ(ReadAll(Path), file);

        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        EXPECT_FALSE(applyOn()) << "reopened";
        // The counterpart to the checks above: if Apply did not react to a real change, its
        // staying off would mean nothing.
        Click("cbEdMiscSmartTab");
        EXPECT_TRUE(applyOn()) << "a box of the font page changed";
        EXPECT_EQ(Key("Default FontAndTabs", "SmartTab"), "1");
    }
}
// The highlight and font pages show one of four targets; looking at another target is no change of the user's.
TEST_F(TOptionPagesFixture, ChoosingATargetTabLeavesApplyOffAndABoxOnItTurnsItOn) {
    Open();
    QTest::mouseClick(Dialog->BitBtn1, Qt::LeftButton);
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    TApplyProbe probe(*Dialog);
    QTabBar* fontTabs = nullptr;
    for (int page : {int(TOptionDialog::pgHighlight), int(TOptionDialog::pgFonts)}) {
        QTest::mouseClick(Dialog->BarButton(page), Qt::LeftButton);
        auto* tabs = Dialog->Page(page)->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 4);
        // The order visits all four targets, goes forward and back, skips over some and ends on
        // tab 1, so that loading a target is tried from different starting points. A control that
        // stored while being filled would turn Apply on.
        for (int tab : {1, 2, 3, 0, 2, 1}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_EQ(tabs->currentIndex(), tab);
            EXPECT_FALSE(probe.ApplyOn()) << "page " << page << ", tab " << tab;
        }
        // The font page is the second of the two, so after the loop this is its tab bar.
        fontTabs = tabs;
    }
    // The font page is left on the text files' tab.
    ASSERT_EQ(fontTabs->currentIndex(), 1);
    // Tab 1 stores in "Text FontAndTabs", where the first tab uses "Default FontAndTabs". The
    // value is compared with the one before the click, so the test does not depend on how the box
    // starts.
    const QString before = Key("Text FontAndTabs", "SmartTab");
    // (Click would show the page again, which enters it on its first tab.)
    W<QAbstractButton>("cbEdMiscSmartTab")->click();
    EXPECT_TRUE(probe.ApplyOn());
    EXPECT_NE(Key("Text FontAndTabs", "SmartTab"), before);
}
}  // namespace OptionPages_test
