// The Preview, Printing and Text compare pages and the small dialogs of the settings pages, on the real dialog
// with a temporary settings file: what the pages show with no file, the browser and mapping lists with their
// load and save rules, the placeholder menu, the HTML sub-highlighter picker, the binary extension list and the
// syntax file information.
#include "app/settings/OptionDialog.h"
#include "app/settings/OptionPagesExtra.h"
#include "app/settings/SettingsSmallForms.h"
#include "app/tools/ToolItems.h"
#include "common/BinaryExtensions.h"
#include "common/MemIni.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace OptionPagesExtra_test {

// A file that can't be opened gives an empty array, just as an empty file does, so the checks that
// use this compare against content or a mark that is not empty.
QByteArray ExtraBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only: a failed open marks the test as failed, but the
// calling test goes on. Opening for writing truncates, so a second call on the same path replaces
// the content.
void ExtraWrite(const QString& Path, const QByteArray& Data) {
    // Opening a file for writing does not create its folders, so they must exist first.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// The mark needs its explicit length of 2, and size() counts 16-bit units, so the byte count is
// twice that: "[php]" has 5 units and gives 2 + 10 = 12 bytes. The units are copied in the
// machine's own byte order, which agrees with this mark on a little-endian host.
QByteArray ExtraUtf16(const QString& Text) {
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

class TExtraPagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Only the path is set here and no file is created, so a test that calls Open() without
        // lines runs the dialog on a missing settings file.
        Path = Dir.filePath("Quillon.ini");
        QDir().mkpath(Dir.filePath("Data/icons"));
    }
    // Opens the dialog on a settings file holding Lines ("Section/Key=Value").
    void Open(const QStringList& Lines = {}) {
        if (!Lines.isEmpty()) {
            // The writer lives only in this block: it has flushed with UpdateFile and is gone
            // before Ini opens the same path below.
            TMemIniFileW f(Path, 1200);
            for (const QString& l : Lines) {
                // Splits at the first slash and the first equals sign. In
                // "Customize/Browser1=/usr/bin/firefox" they are at 9 and 18, so the section is
                // the first 9 characters, the key is the 18 - 9 - 1 = 8 characters from 10, and
                // the value is the rest from 19. Slashes in the value do no harm, but a section or
                // key must contain neither sign.
                const qsizetype slash = l.indexOf(u'/'), eq = l.indexOf(u'=');
                f.WriteString(l.left(slash), l.mid(slash + 1, eq - slash - 1), l.mid(eq + 1));
            }
            f.UpdateFile();
        }
        // Meant to run once per test: a second call would replace Ini while the previous dialog,
        // built on the old object, still exists.
        Ini = std::make_unique<TMemIniFileW>(Path, 1200);
        Dialog = std::make_unique<TOptionDialog>(nullptr, *Ini, Dir.path(), nullptr);
        // The hooks are set before show(), so code that runs at the first showing already finds
        // them. The fixed 96 dpi keeps the result independent of the monitor, and the two empty
        // hooks swallow messages and update requests.
        Dialog->MonitorDpi = [] { return 96.0; };
        Dialog->OnShowMessage = [](const QString&) {};
        Dialog->OnUpdateSettings = [](bool, bool, bool) {};
        // Stands in for running a child dialog modally, which would block the test. The child is
        // counted and handed to Answer, which can fill its fields and decide the result; without
        // an Answer the child counts as cancelled.
        Dialog->ExecChild = [this](QDialog& D) {
            ++Children;
            return Answer ? Answer(D) : int(QDialog::Rejected);
        };
        // An empty Chosen plays the part of a cancelled file dialog. The filter is recorded either
        // way, so a test can prove that the browse button really asked.
        Dialog->OpenFileName = [this](const QString& Filter, int, const QString&) {
            Filters << Filter;
            return Chosen;
        };
        // An empty Folder2 means cancel: false is returned and the caller's Folder is left
        // untouched.
        Dialog->SelectFolder = [this](QString& Folder) {
            if (Folder2.isEmpty()) return false;
            Folder = Folder2;
            return true;
        };
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    template <class T = QWidget>
    T* W(const char* Name) {
        // Finds the widget by object name at any depth. A wrong name or type is reported with the
        // name, but the null pointer is still returned, so a caller that dereferences it crashes
        // right after that message. The default T serves checks that only need a QWidget, such as
        // isEnabled().
        T* w = Dialog->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // Reads the object the dialog was built on, so it sees values the pages have put there before
    // any save. The "<absent>" default separates a missing key from one with an empty value.
    QString Key(const char* Section, const char* K) { return Ini->ReadString(Section, K, "<absent>"); }
    // Opens the file afresh at each call, so it sees only what has reached the disk. Comparing it
    // with Key() or with a widget shows whether a change is still pending.
    QString OnDisk(const char* Section, const char* K) {
        TMemIniFileW f(Path, 1200);
        return f.ReadString(Section, K, "<absent>");
    }
    QStringList Rows(const char* List) {
        QStringList out;
        auto* l = W<QListWidget>(List);
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    // OK: the save runs whether or not Apply is enabled.
    void Save() { W<QPushButton>("BitBtn1")->click(); }

    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TMemIniFileW> Ini;
    // Members are destroyed in reverse order, so the dialog goes before the settings object it was
    // built on, and the temporary folder is removed after both.
    std::unique_ptr<TOptionDialog> Dialog;
    int Children = 0;
    std::function<int(QDialog&)> Answer;
    QString Chosen, Folder2;
    QStringList Filters;
};

}  // namespace OptionPagesExtra_test

using namespace OptionPagesExtra_test;

// ---- defaults with no settings file ----

TEST_F(TExtraPagesFixture, PreviewPrintingAndComparePagesShowTheirDefaultsWithNoSettingsFile) {
    Open();
    // Printing: margins 10, header and footer on with their lines, six empty boxes, line numbers printed.
    for (const char* s : {"scSpinEditMarginLeft", "scSpinEditMarginTop", "scSpinEditMarginRight", "scSpinEditMarginBottom"})
        EXPECT_EQ(W<QSpinBox>(s)->value(), 10) << s;
    for (const char* c : {"cbEnablePageHeader", "cbPageHeaderLine", "cbEnablePageFooter", "cbPageFooterLine", "cbPrintLineNumbers"})
        EXPECT_TRUE(W<QCheckBox>(c)->isChecked()) << c;
    for (const char* e : {"txtPageHLeft", "txtPageHCenter", "txtPageHRight", "txtPageFLeft", "txtPageFCenter", "txtPageFRight"}) {
        EXPECT_EQ(W<QLineEdit>(e)->text(), QString()) << e;
        EXPECT_TRUE(W(e)->isEnabled()) << e;
    }
    // No placeholder menu has been opened yet, so no box is recorded.
    EXPECT_EQ(OptionPages::PrintingPageOption(*Dialog), OptionPages::poNone);
    // Text compare: O(NP), nothing ignored but newlines, the leading and trailing boxes usable, no program.
    EXPECT_TRUE(W<QRadioButton>("rbDiffNP")->isChecked());
    EXPECT_FALSE(W<QRadioButton>("rbDiffND")->isChecked());
    for (const char* c : {"cbDiffIgnoreCase", "cbDiffIgnoreAllBlanks", "cbDiffIgnoreLeadingSpaces", "cbDiffIgnoreTrailingSpaces"})
        EXPECT_FALSE(W<QCheckBox>(c)->isChecked()) << c;
    EXPECT_TRUE(W<QCheckBox>("cbDiffIgnoreNewline")->isChecked());
    EXPECT_TRUE(W("cbDiffIgnoreLeadingSpaces")->isEnabled());
    EXPECT_TRUE(W("cbDiffIgnoreTrailingSpaces")->isEnabled());
    EXPECT_EQ(W<QLineEdit>("txtCompare")->text(), QString());
    // Preview: no browsers, no mappings, the Markdown extensions, no style chosen.
    EXPECT_EQ(W<QListWidget>("lstBrowsers")->count(), 0);
    EXPECT_EQ(W<QListWidget>("lstMappings")->count(), 0);
    EXPECT_EQ(W<QLineEdit>("txtMarkdownExt")->text(), QStringLiteral(".markdown;.mdown;.md;.mkdn;"));
    // An index of -1 is a combo box with no current entry, which differs from having the first
    // style selected.
    EXPECT_EQ(W<QComboBox>("cbMarkdownCodeStyle")->currentIndex(), -1);
}

// ---- Text compare ----

TEST_F(TExtraPagesFixture, AnyAlgorithmOtherThanZeroIsTheSequenceComparisonAndAllBlanksGreysTheOtherTwo) {
    // The 5 is neither of the values the page writes itself; it shows that the load tests for zero
    // and not for one.
    Open({"DiffView/Algorithm=5", "EditorMisc/DiffIgnoreBlanks=1"});
    EXPECT_TRUE(W<QRadioButton>("rbDiffNP")->isChecked());
    EXPECT_FALSE(W("cbDiffIgnoreLeadingSpaces")->isEnabled());
    EXPECT_FALSE(W("cbDiffIgnoreTrailingSpaces")->isEnabled());
    W<QRadioButton>("rbDiffND")->click();
    EXPECT_EQ(Key("DiffView", "Algorithm"), QStringLiteral("0"));
    // The stored value becomes 1, not the 5 that was loaded: the page writes its own number for
    // the choice.
    W<QRadioButton>("rbDiffNP")->click();
    EXPECT_EQ(Key("DiffView", "Algorithm"), QStringLiteral("1"));
    // The box was loaded as checked, so this click clears it and the two narrower options become
    // usable again.
    W<QCheckBox>("cbDiffIgnoreAllBlanks")->click();
    EXPECT_TRUE(W("cbDiffIgnoreLeadingSpaces")->isEnabled());
}

TEST_F(TExtraPagesFixture, CancellingTheCompareBrowseKeepsTheProgramAndAChoiceReplacesIt) {
    Open({"Customize/Compare=/usr/bin/meld"});
    EXPECT_EQ(W<QLineEdit>("txtCompare")->text(), QStringLiteral("/usr/bin/meld"));
    Chosen.clear();
    W<QPushButton>("btnCompare")->click();
    // Fatal on purpose, because Filters[0] is read next and must exist.
    ASSERT_EQ(Filters.size(), 1);
    // The last pattern has to be a bare "*", since programs such as the ones used here have no
    // extension to filter on.
    EXPECT_TRUE(Filters[0].endsWith(QStringLiteral("|*")));
    EXPECT_EQ(W<QLineEdit>("txtCompare")->text(), QStringLiteral("/usr/bin/meld"));
    // A cancelled browse must not count as a change, so Apply stays off until a real choice is
    // made.
    EXPECT_FALSE(W("btnApply")->isEnabled());
    Chosen = QStringLiteral("/opt/kdiff3");
    W<QPushButton>("btnCompare")->click();
    EXPECT_EQ(W<QLineEdit>("txtCompare")->text(), QStringLiteral("/opt/kdiff3"));
    EXPECT_TRUE(W("btnApply")->isEnabled());
    // The choice is only in the box so far; the file keeps the old program until Save() below.
    EXPECT_EQ(OnDisk("Customize", "Compare"), QStringLiteral("/usr/bin/meld"));
    Save();
    EXPECT_EQ(OnDisk("Customize", "Compare"), QStringLiteral("/opt/kdiff3"));
}

// ---- Printing ----

TEST_F(TExtraPagesFixture, TheFooterCentrePlaceholderIsAppendedAndStoredAndTheHeaderSwitchGreysItsBoxes) {
    Open({"Printing/FooterCenter=Page:", "Printing/HeaderLeft=kept"});
    QString chosenItem = QStringLiteral("mPageTotalpage");
    QPoint at;
    // Replaces the popup, which would wait for a user. It notes the position and triggers the
    // action whose object name matches chosenItem, ignoring case.
    Dialog->ExecMenu = [&](QMenu& Menu, const QPoint& At) {
        at = At;
        for (QAction* a : Menu.actions())
            if (a->objectName().compare(chosenItem, Qt::CaseInsensitive) == 0) a->trigger();
    };
    auto* box = W<QLineEdit>("txtPageFCenter");
    // The button inside the edit box is an action owned by the box and named "btn" plus the box's
    // own name.
    QAction* more = box->findChild<QAction*>(QStringLiteral("btntxtPageFCenter"));
    ASSERT_NE(more, nullptr);
    more->trigger();
    EXPECT_EQ(OptionPages::PrintingPageOption(*Dialog), OptionPages::poFCenter);
    // The placeholder goes after the existing text, "Page:" + "$(TotalPage)", and the result is in
    // the settings object at once, without OK.
    EXPECT_EQ(box->text(), QStringLiteral("Page:$(TotalPage)"));
    EXPECT_EQ(Key("Printing", "FooterCenter"), QStringLiteral("Page:$(TotalPage)"));
    // The menu opens at the top right corner of the box: x is its full width, y is 0, mapped to
    // screen coordinates.
    EXPECT_EQ(at, box->mapToGlobal(QPoint(box->width(), 0)));
    // The menu in its order, with its separators.
    QMenu* menu = OptionPages::PrintingPlaceholderMenu(*Dialog, OptionPages::poFCenter);
    QStringList items;
    for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({"File name", "File path", "File dir", "-", "Page number", "Total page", "-",
                                  "Current date", "Current time"}));
    // The header off: its line and boxes greyed, the stored texts kept.
    W<QCheckBox>("cbEnablePageHeader")->click();
    EXPECT_EQ(Key("Printing", "EnableHeader"), QStringLiteral("0"));
    for (const char* w : {"cbPageHeaderLine", "txtPageHLeft", "txtPageHCenter", "txtPageHRight"})
        EXPECT_FALSE(W(w)->isEnabled()) << w;
    // The footer has its own switch, so turning the header off must leave its boxes usable.
    EXPECT_TRUE(W("txtPageFLeft")->isEnabled());
    EXPECT_EQ(Key("Printing", "HeaderLeft"), QStringLiteral("kept"));
}

TEST_F(TExtraPagesFixture, TheRecordedBoxIsClearedAtEveryShowing) {
    Open();
    // The menu closes without a choice here, yet the box is still recorded: recording depends on
    // opening the menu, not on picking an item.
    Dialog->ExecMenu = [](QMenu&, const QPoint&) {};
    W<QLineEdit>("txtPageHRight")->findChild<QAction*>(QStringLiteral("btntxtPageHRight"))->trigger();
    EXPECT_EQ(OptionPages::PrintingPageOption(*Dialog), OptionPages::poHRight);
    // The same dialog object is hidden and shown again, so the reset has to come from the showing
    // and not from construction.
    Dialog->hide();
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    EXPECT_EQ(OptionPages::PrintingPageOption(*Dialog), OptionPages::poNone);
}

// ---- Preview: browsers and mappings ----

TEST_F(TExtraPagesFixture, BrowsersOneAndThreeLoadOnlyTheFirstAndTheSaveLeavesTheThird) {
    // Numbering has to be unbroken for the load: Browser1 is read, the missing Browser2 ends the
    // list, and Browser3 is never shown.
    Open({"Customize/Browser1=/usr/bin/firefox", "Customize/Browser3=/usr/bin/chromium",
          "Customize/Browser3Name=Chromium"});
    EXPECT_EQ(Rows("lstBrowsers"), QStringList({"firefox"}));  // no name key: the program's file name
    Save();
    EXPECT_EQ(OnDisk("Customize", "Browser1"), QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(OnDisk("Customize", "Browser1Name"), QStringLiteral("firefox"));
    // One row is written as number 1, with the name derived from the program now stored as well.
    // Number 2 is not created, and number 3, which was never loaded, survives the save.
    EXPECT_EQ(OnDisk("Customize", "Browser2"), QStringLiteral("<absent>"));
    EXPECT_EQ(OnDisk("Customize", "Browser3"), QStringLiteral("/usr/bin/chromium"));
    EXPECT_EQ(OnDisk("Customize", "Browser3Name"), QStringLiteral("Chromium"));
}

TEST_F(TExtraPagesFixture, AddingABrowserWithoutAProgramAddsNothingAndDeletingDropsTheLastKeys) {
    Open({"Customize/Browser1=/usr/bin/firefox", "Customize/Browser1Name=Firefox", "Customize/Browser2=/usr/bin/lynx"});
    EXPECT_EQ(Rows("lstBrowsers"), QStringList({"Firefox", "lynx"}));
    // The child is accepted with a name but no program. The cast guards against a different dialog
    // being opened, which is then simply cancelled.
    Answer = [](QDialog& D) {
        auto* f = dynamic_cast<TAddBrowserForm*>(&D);
        if (!f) return int(QDialog::Rejected);
        f->txtName->setText(QStringLiteral("Nothing"));
        return int(QDialog::Accepted);
    };
    W<QPushButton>("btnBrowserAdd")->click();
    EXPECT_EQ(Children, 1);
    EXPECT_EQ(Rows("lstBrowsers"), QStringList({"Firefox", "lynx"}));
    // Delete works on the current row, so one has to be chosen first.
    W<QListWidget>("lstBrowsers")->setCurrentRow(0);
    W<QPushButton>("btnBrowserDelete")->click();
    EXPECT_EQ(Rows("lstBrowsers"), QStringList({"lynx"}));
    Save();
    // Rows are renumbered from 1 on saving: the remaining browser moves from number 2 to number 1.
    // The old number 2 keys must go, or the next load would list it twice.
    EXPECT_EQ(OnDisk("Customize", "Browser1"), QStringLiteral("/usr/bin/lynx"));
    EXPECT_EQ(OnDisk("Customize", "Browser2"), QStringLiteral("<absent>"));
    EXPECT_EQ(OnDisk("Customize", "Browser2Name"), QStringLiteral("<absent>"));
}

TEST_F(TExtraPagesFixture, ConsecutiveEqualMappingNamesLoadAsOneRowAndTheEndsDoNotMove) {
    // Numbers 1 and 2 share a name and follow each other, so three stored entries give two rows,
    // and the first row's path is that of number 1.
    Open({"Customize/LocalhostPath1Name=site", "Customize/LocalhostPath1From=/srv/a", "Customize/LocalhostPath1To=http://localhost/a/",
          "Customize/LocalhostPath2Name=site", "Customize/LocalhostPath2From=/srv/b",
          "Customize/LocalhostPath3Name=other", "Customize/LocalhostPath3From=/srv/c"});
    EXPECT_EQ(Rows("lstMappings"), QStringList({"site", "other"}));
    // Fatal if there is no such row, because the next line dereferences the result.
    ASSERT_NE(OptionPages::MappingRow(*Dialog, 0), nullptr);
    EXPECT_EQ(OptionPages::MappingRow(*Dialog, 0)->FPath, QStringLiteral("/srv/a"));
    auto* list = W<QListWidget>("lstMappings");
    list->setCurrentRow(0);
    // Up on the first row, and below Down on the last, must leave the order alone.
    W<QToolButton>("btnMapUp")->click();
    EXPECT_EQ(Rows("lstMappings"), QStringList({"site", "other"}));
    list->setCurrentRow(1);
    W<QToolButton>("btnMapDown")->click();
    EXPECT_EQ(Rows("lstMappings"), QStringList({"site", "other"}));
    // Row 1 is still current after the refused move, so this swaps it with row 0. The selection
    // follows the moved row, which lets a user press the button repeatedly.
    W<QToolButton>("btnMapUp")->click();
    EXPECT_EQ(Rows("lstMappings"), QStringList({"other", "site"}));
    EXPECT_EQ(list->currentRow(), 0);
    Save();
    // The keys follow the row order, so "other" becomes number 1 and "site" number 2 with its own
    // path. Two rows need only two numbers, so the loaded number 3 is removed.
    EXPECT_EQ(OnDisk("Customize", "LocalhostPath1Name"), QStringLiteral("other"));
    EXPECT_EQ(OnDisk("Customize", "LocalhostPath2Name"), QStringLiteral("site"));
    EXPECT_EQ(OnDisk("Customize", "LocalhostPath2From"), QStringLiteral("/srv/a"));
    EXPECT_EQ(OnDisk("Customize", "LocalhostPath3Name"), QStringLiteral("<absent>"));
}

TEST_F(TExtraPagesFixture, ANewMappingProposesTheLocalServerAndAnEmptyNameAddsNothing) {
    Open();
    QString proposed;
    Answer = [&](QDialog& D) {
        auto* f = dynamic_cast<TMapForm*>(&D);
        if (!f) return int(QDialog::Rejected);
        // Read before anything is filled in, so it is the form's own proposal. The name is left
        // empty while both ends of the mapping are set, which shows that the name alone decides
        // whether a row is added.
        proposed = f->txtTo->text();
        f->txtFrom->setText(QStringLiteral("/srv/www"));
        return int(QDialog::Accepted);
    };
    W<QPushButton>("btnMapAdd")->click();
    EXPECT_EQ(proposed, QStringLiteral("http://localhost/"));
    EXPECT_EQ(W<QListWidget>("lstMappings")->count(), 0);
}

TEST_F(TExtraPagesFixture, ChoosingGithubWritesTheStyleAtOnce) {
    Open();
    auto* style = W<QComboBox>("cbMarkdownCodeStyle");
    const int at = style->findText(QStringLiteral("github"));
    // findText returns -1 when the style is not offered, which must stop the test before it is
    // used as an index.
    ASSERT_GE(at, 0);
    style->setCurrentIndex(at);
    // setCurrentIndex does not emit activated; Qt sends that signal only for a user's choice, so
    // the test emits it by hand.
    Q_EMIT style->activated(at);
    EXPECT_EQ(Key("Markdown", "style"), QStringLiteral("github"));
}

// ---- the small dialogs ----

TEST(SettingsSmallForms, TheBrowserBrowseFillsOnlyAnEmptyName) {
    // The form is never shown: its handler is called directly and its hook returns the path, so no
    // event loop is needed.
    TAddBrowserForm f({});
    QString filter;
    f.OpenFileName = [&](const QString& Filter, const QString&) {
        filter = Filter;
        return QStringLiteral("/opt/browsers/vivaldi");
    };
    f.btnBrowserClick();
    EXPECT_EQ(f.txtBrowser->text(), QStringLiteral("/opt/browsers/vivaldi"));
    EXPECT_EQ(f.txtName->text(), QStringLiteral("vivaldi"));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("|*")));
    // With a name already present, the second browse replaces the program but must not overwrite
    // what the user typed.
    f.txtName->setText(QStringLiteral("Mine"));
    f.OpenFileName = [](const QString&, const QString&) { return QStringLiteral("/usr/bin/other"); };
    f.btnBrowserClick();
    EXPECT_EQ(f.txtBrowser->text(), QStringLiteral("/usr/bin/other"));
    EXPECT_EQ(f.txtName->text(), QStringLiteral("Mine"));
    // Cancel changes nothing.
    f.OpenFileName = [](const QString&, const QString&) { return QString(); };
    f.btnBrowserClick();
    EXPECT_EQ(f.txtBrowser->text(), QStringLiteral("/usr/bin/other"));
}

TEST(SettingsSmallForms, ACancelledFolderPickLeavesMapFromAsItWas) {
    TMapForm f({}, QStringLiteral("http://localhost/"));
    EXPECT_EQ(f.txtTo->text(), QStringLiteral("http://localhost/"));
    f.txtFrom->setText(QStringLiteral("/srv/keep"));
    // The hook changes the folder and still reports a cancel, so the test fails if the form trusts
    // the output argument instead of the returned false.
    f.SelectFolder = [](QString& Folder) {
        Folder = QStringLiteral("/elsewhere");
        return false;
    };
    f.btnFromClick();
    EXPECT_EQ(f.txtFrom->text(), QStringLiteral("/srv/keep"));
    f.SelectFolder = [](QString& Folder) {
        Folder = QStringLiteral("/srv/new");
        return true;
    };
    f.btnFromClick();
    EXPECT_EQ(f.txtFrom->text(), QStringLiteral("/srv/new"));
}

TEST(SettingsSmallForms, BinaryEntriesWithBlanksAndQuotesRoundTripQuoted) {
    // Entries are separated by blanks, so one holding a blank, a tab or a quote has to be quoted,
    // and an inner quote is doubled: .q"x becomes ".q""x". The plain entry stays bare.
    const QStringList entries = {".a b", ".plain", ".q\"x", ".tab\there"};
    const QString joined = JoinDelimited(entries);
    EXPECT_EQ(joined, QStringLiteral("\".a b\" .plain \".q\"\"x\" \".tab\there\""));
    EXPECT_EQ(SplitDelimited(joined), entries);
    // Runs of blanks, and blanks at either end, must not produce empty entries.
    EXPECT_EQ(SplitDelimited(QStringLiteral("  .a   .b ")), QStringList({".a", ".b"}));
}

TEST(SettingsSmallForms, TheBinaryListShowsTheBuiltInListSortedAddsWithADotAndWritesNoTrailingBlank) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemIniFileW ini(dir.filePath("s.ini"), 1200);
    // The settings file does not exist, so there is no stored list and the form falls back to the
    // built-in one.
    TOpenAsBinaryForm f(ini, {});
    QStringList expected = SplitDelimited(DefaultBinaryExtensions());
    // The expected order ignores case, and the stable sort keeps entries that differ only in case
    // in their built-in order; an unstable sort could make the comparison fail by chance.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(f.Entries(), expected);
    EXPECT_EQ(f.Entries().size(), SplitDelimited(DefaultBinaryExtensions()).size());  // duplicates kept
    f.Edit1->setText(QStringLiteral("log"));
    f.btnAddClick();
    // The new entry is typed without a dot, stored as ".log" and made the current item, so the
    // user sees where the sorting put it.
    ASSERT_NE(f.ListBox1->currentItem(), nullptr);
    EXPECT_EQ(f.ListBox1->currentItem()->text(), QStringLiteral(".log"));
    const qsizetype count = f.Entries().size();
    // Adding with an empty edit box must leave the list as it is; the count taken before is
    // compared with the one after.
    f.Edit1->clear();
    f.btnAddClick();
    EXPECT_EQ(f.Entries().size(), count);
    f.btnOKClick();
    const QString stored = ini.ReadString("EditorMisc", "OpenAsBinary", QString());
    EXPECT_FALSE(stored.endsWith(u' '));
    // Splitting the stored text has to give back exactly the rows shown, order included, so
    // nothing is lost on the way through the settings.
    EXPECT_EQ(SplitDelimited(stored), f.Entries());
    EXPECT_TRUE(f.Entries().contains(QStringLiteral(".log")));
}

TEST(SettingsSmallForms, SyntaxInfoEscapesTheListValuesAndShowsThemAsText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(SyntaxInfoHtml(dir.filePath("Syntax/php.syx"), {}), QString());  // no list beside it
    ExtraWrite(dir.filePath("Syntax/_list.ver"),
               ExtraUtf16(QStringLiteral("[php]\r\nAuthor=<img src=http://x>\r\nVersionString=1.2 & more\r\n")));
    const QString html = SyntaxInfoHtml(dir.filePath("Syntax/php.syx"), {});
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    TSyntaxInfo w;
    // The HTML goes through the real text browser and comes back as plain text. An escaped value
    // returns as it was written, whereas a raw tag would be taken as markup and vanish from the
    // text.
    w.txtInfo->setHtml(html);
    const QString shown = w.txtInfo->toPlainText();
    // The label differs from the key: the Author value appears after "Name:", and VersionString
    // after "Date:".
    EXPECT_TRUE(shown.contains(QStringLiteral("Name: <img src=http://x>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Date: 1.2 & more")));
    EXPECT_TRUE(shown.contains(dir.filePath("Syntax/php.ini")));
    EXPECT_TRUE(shown.contains(dir.filePath("Syntax/php.syx")));
    // The window deletes itself when closed, so it is normally created with new. This one is on
    // the stack and must therefore never be closed in the test.
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(w.isModal());
    // The definition's own comment lines at its top are its info, as text.
    ExtraWrite(dir.filePath("Syntax/php.syx"), ";{}\r\n; PHP <b>scripts</b>\r\n;\r\n[Options]\r\n; not the top\r\n");
    w.txtInfo->setHtml(SyntaxInfoHtml(dir.filePath("Syntax/php.syx"), {}));
    const QString info = w.txtInfo->toPlainText();
    EXPECT_TRUE(info.contains(QStringLiteral("Syntax file info")) && info.contains(QStringLiteral("PHP <b>scripts</b>"))) << info.toStdString();
    // The comment block ends at the first section, so the comment under [Options] is left out, and
    // the braces of the first line are not shown either.
    EXPECT_FALSE(info.contains(QStringLiteral("{}")) || info.contains(QStringLiteral("not the top"))) << info.toStdString();
}

// ---- the HTML sub-highlighter picker ----

TEST(SettingsSmallForms, TheHtmlPickerOnAMissingFileShowsEmptyEntriesAndOkCreatesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Syntax/HtmlMulti.ini");
    // The folder is made but not the file, so the picker starts from nothing and has to create the
    // file itself on OK.
    QDir().mkpath(dir.filePath("Syntax"));
    TSetHLForm f(file, dir.filePath("Syntax"), {});
    for (QLineEdit* e : f.Edit) EXPECT_EQ(e->text(), QString());
    f.Edit[4]->setText(QStringLiteral("css.syx"));
    f.TntBitBtn1Click();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    TMemIniFileW back(file, 65001);
    // The keys count from 1 and the Edit array from 0, so Edit[4] is stored under "5".
    EXPECT_EQ(back.ReadString("Highlighters", "5", QString()), QStringLiteral("css.syx"));
    // Boxes left empty are written too, as keys with an empty value.
    EXPECT_TRUE(back.ValueExists("Highlighters", "1"));
}

TEST(SettingsSmallForms, TheHtmlPickerKeepsTheMarkStoresOnlyFileNamesAndClearedEntriesAndCancelWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Syntax/HtmlMulti.ini");
    // The literal starts with the UTF-8 mark. The bracket after the last escape is no hex digit,
    // so it is not swallowed by the escape.
    const QByteArray original("\xEF\xBB\xBF[Highlighters]\r\n1=asp.syx\r\n2=php.syx\r\n3=javascript.syx\r\n");
    ExtraWrite(file, original);
    {
        TSetHLForm f(file, dir.filePath("Syntax"), {});
        EXPECT_EQ(f.Edit[0]->text(), QStringLiteral("asp.syx"));
        EXPECT_EQ(f.Edit[1]->text(), QStringLiteral("php.syx"));
        f.Edit[1]->setText(QStringLiteral("changed.syx"));
        f.reject();
    }
    // Compares whole bytes, so a cancel that merely rewrote the same entries with another mark or
    // other line ends would fail as well.
    EXPECT_EQ(ExtraBytes(file), original);
    TSetHLForm f(file, dir.filePath("Syntax"), {});
    QString folder, filter;
    f.OpenFileName = [&](const QString& Filter, const QString& Folder) {
        filter = Filter;
        folder = Folder;
        return dir.filePath("Syntax/User defined/php8.syx");
    };
    // The button number counts from 1 like the keys: button 2 fills Edit[1] and is stored under
    // "2".
    f.ButtonClick(2);
    EXPECT_EQ(filter, QStringLiteral("Syntax files|*.syx"));
    EXPECT_EQ(folder, dir.filePath("Syntax"));
    // The file was picked in a subfolder, but only its name is kept; the folder part is dropped.
    EXPECT_EQ(f.Edit[1]->text(), QStringLiteral("php8.syx"));
    f.Edit[0]->clear();
    f.TntBitBtn1Click();
    const QByteArray after = ExtraBytes(file);
    EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF"));
    TMemIniFileW back(file, 65001);
    EXPECT_EQ(back.ReadString("Highlighters", "2", QString()), QStringLiteral("php8.syx"));
    EXPECT_EQ(back.ReadString("Highlighters", "3", QString()), QStringLiteral("javascript.syx"));
    // ReadString gives the same empty text for a missing key and an empty one, so ValueExists is
    // needed to prove that the cleared entry is still stored.
    EXPECT_TRUE(back.ValueExists("Highlighters", "1"));
    EXPECT_EQ(back.ReadString("Highlighters", "1", QString()), QString());
}

TEST(SettingsSmallForms, TheHtmlPickerWritesAUtf16FileBackAsUtf16) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Syntax/HtmlMulti.ini");
    ExtraWrite(file, ExtraUtf16(QStringLiteral("[Highlighters]\r\n2=php.syx\r\n")));
    // The picker is not told the encoding; it has to recognise it from the mark, or the entry
    // below would not be readable.
    TSetHLForm f(file, dir.filePath("Syntax"), {});
    EXPECT_EQ(f.Edit[1]->text(), QStringLiteral("php.syx"));
    f.Edit[6]->setText(QStringLiteral("svg.syx"));
    f.TntBitBtn1Click();
    // Saving must keep the encoding found at load, so the file still begins with the UTF-16 mark
    // and reads back through 1200, not the 65001 used for the other files.
    EXPECT_TRUE(ExtraBytes(file).startsWith("\xFF\xFE"));
    TMemIniFileW back(file, 1200);
    EXPECT_EQ(back.ReadString("Highlighters", "7", QString()), QStringLiteral("svg.syx"));
}

TEST_F(TExtraPagesFixture, TheSetButtonOpensThePickerOnTheDataFolderFile) {
    // Placed under the temporary folder that Open() passes to the dialog, since the picker's path
    // is built from that folder.
    ExtraWrite(Dir.filePath("Syntax/HtmlMulti.ini"), QByteArray("[Highlighters]\r\n2=php.syx\r\n"));
    Open();
    QString shown;
    Answer = [&](QDialog& D) {
        auto* f = dynamic_cast<TSetHLForm*>(&D);
        if (f) shown = f->Edit[1]->text();
        return int(QDialog::Rejected);
    };
    W<QPushButton>("btnSetHighlighters")->click();
    // The count proves that the button opened exactly one child.
    EXPECT_EQ(Children, 1);
    EXPECT_EQ(shown, QStringLiteral("php.syx"));
}

TEST_F(TExtraPagesFixture, TheOpenAsBinaryButtonOpensTheListAndOkEnablesApply) {
    Open();
    Answer = [](QDialog& D) {
        auto* f = dynamic_cast<TOpenAsBinaryForm*>(&D);
        if (!f) return int(QDialog::Rejected);
        f->Edit1->setText(QStringLiteral("log"));
        f->btnAddClick();
        // The child is never really run, so its OK handler has to be called here to store the
        // list; the returned Accepted then tells the page that it was confirmed.
        f->btnOKClick();
        return int(QDialog::Accepted);
    };
    W<QPushButton>("btnOpenAsBinary")->click();
    EXPECT_EQ(Children, 1);
    // The list is already in the dialog's settings object although Save() has not been called, and
    // the accepted child alone enables Apply.
    EXPECT_TRUE(SplitDelimited(Key("EditorMisc", "OpenAsBinary")).contains(QStringLiteral(".log")));
    EXPECT_TRUE(W("btnApply")->isEnabled());
}
