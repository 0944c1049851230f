// The multi-expression dialog and the highlighted-expressions dialog offscreen: their files byte for byte, the
// option letters and line breaks of the hand-over, the recent lists, import and export, the refusals, Cancel
// leaving every store and editor alone, and writes that fail.
#include "app/search/dialogs/HighlightExpressionOptions.h"
#include "app/search/dialogs/MultiExpressionsSearch.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <deque>

namespace ExpressionDialogs_test {

// Drives the two expression dialogs with no window left waiting for a user. A test fills THost
// with answers, file choices or an Exec callback and then calls a button handler of the dialog.
// When that handler opens a further dialog, the callback plays the user and its return value
// stands for the modal result. Results are then read from the rows, from the settings objects and
// from the files under a temporary folder, so a callback or answer has to be in place before the
// click that uses it. FF is the form feed that replaces a line break wherever an expression is
// stored.
const QChar FF(0x000C);

// Plays the application's part for the dialogs. Each test builds its own host, so settings,
// messages and files do not carry over from one test to the next. With nothing set, choices and
// input boxes count as cancelled.
class THost : public IExpressionDialogsHost {
public:
    // Declared before Ini, so it is destroyed after it: the folder still exists while the settings
    // object goes away.
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFile> Ini;
    QStringList Messages;
    std::deque<QString> Answers;      // input box answers; none left: Cancel
    QString OpenPath, SavePath;       // empty: the file dialog is cancelled
    TFileChoice LastChoice;
    // Stands in for the modal loop: it receives the dialog already built and filled, works its
    // controls and returns the result code. Left empty, ExecDialog answers Rejected at once, so a
    // test cannot hang on a modal dialog.
    std::function<int(QDialog&)> Exec;

    THost()
    {
        // The expression files live in Data, and the tests put files there directly, so the folder
        // must exist before a dialog is built.
        QDir(Dir.path()).mkpath(QStringLiteral("Data"));
        Ini = std::make_unique<TMemIniFile>(Dir.filePath(QStringLiteral("Quillon.ini")), 1200);
    }
    TSearchDialogLook Look() const override { return {}; }
    TCustomIniFile& Settings() override { return *Ini; }
    QString DataFolder() const override { return Dir.path(); }
    bool SelectFolder(QString&) override { return false; }
    bool OpenFile(TFileChoice& C) override
    {
        // Copied before the answer overwrites FileName, so a test can check the folder, the filter
        // and the file name the dialog suggested.
        LastChoice = C;
        C.FileName = OpenPath;
        return !OpenPath.isEmpty();
    }
    bool SaveFile(TFileChoice& C) override
    {
        LastChoice = C;
        C.FileName = SavePath;
        return !SavePath.isEmpty();
    }
    bool InputBox(const QString&, const QString&, QString& Value) override
    {
        // One answer is used up per input box. An empty queue means Cancel, and Value then keeps
        // what the caller passed in.
        if (Answers.empty()) return false;
        Value = Answers.front();
        Answers.pop_front();
        return true;
    }
    void ShowMessage(const QString& Text) override { Messages << Text; }
    int ExecDialog(QDialog& D) override { return Exec ? Exec(D) : QDialog::Rejected; }
    QString ExpFile() const { return Dir.filePath(QStringLiteral("Data/SearchExpressions.ini")); }
};

// The expression editor answered with OK and these texts (as typed: LF breaks) and options.
std::function<int(QDialog&)> Typed(const QString& Find, const QString& Replace, const QString& Letters)
{
    // Captures by copy, because the callback runs after Typed has returned, when its reference
    // parameters may already be gone.
    return [=](QDialog& D) {
        // The cast is unchecked, so this callback may be installed only where the next dialog is
        // the expression editor, as with btnNewClick and btnEditClick.
        auto& f = static_cast<TSearchExpressionForm&>(D);
        f.MemoFind->setPlainText(Find);
        f.MemoReplace->setPlainText(Replace);
        f.cbCase->setChecked(Letters.contains(u'^'));
        f.cbWholeWords->setChecked(Letters.contains(u'W'));
        f.cbRegEx->setChecked(Letters.contains(u'$'));
        f.cbPreserveCase->setChecked(Letters.contains(QChar(0xA8)));
        f.cbSkipTags->setChecked(Letters.contains(u'<'));
        // The editor is not closed through its own OK button; the code that opened it learns the
        // outcome from this value alone.
        return int(QDialog::Accepted);
    };
}

TEST(MultiExpressions, OptionLettersAndBreaksOfTheHandOver)
{
    struct Case {
        QString Letters;
        bool Case_, Whole, RegEx, Preserve, Skip;
    };
    const Case cases[] = {{"", false, false, false, false, false}, {"$^", true, false, true, false, false},
                          {"<\u00A8W", false, true, false, true, true}, {"^W$\u00A8<", true, true, true, true, true}};
    for (const Case& c : cases) {
        // The hand-over turns the stored form feed back into CR LF, so "a", FF, "b" arrives as
        // "a\r\nb", and a replacement that is only a break arrives as "\r\n".
        const TExpressionListItem i = MultiExpressions::ExpressionItem({"a" + QString(FF) + "b", QString(FF), c.Letters, true});
        EXPECT_EQ(i.sFind, QStringLiteral("a\r\nb"));
        EXPECT_EQ(i.sReplace, QStringLiteral("\r\n"));
        EXPECT_EQ(i.bCaseSensitive, c.Case_) << c.Letters.toStdString();
        EXPECT_EQ(i.bWholeWords, c.Whole) << c.Letters.toStdString();
        EXPECT_EQ(i.bRegEx, c.RegEx) << c.Letters.toStdString();
        EXPECT_EQ(i.bPreserveCase, c.Preserve) << c.Letters.toStdString();
        EXPECT_EQ(i.bSkipTags, c.Skip) << c.Letters.toStdString();
    }
    // LF, CR LF and a lone CR each become one form feed. The pair must not count twice, or the
    // text would gain an empty line on every save.
    EXPECT_EQ(MultiExpressions::StoredBreaks(QStringLiteral("a\nb\r\nc\rd")), "a" + QString(FF) + "b" + FF + "c" + FF + "d");
    // Writing has one fixed order, whatever order was read: case, whole words, regular expression,
    // preserve case, skip tags.
    EXPECT_EQ(MultiExpressions::OptionLetters(true, true, true, true, true), QStringLiteral("^W$\u00A8<"));
}

// Exp5, ExpA and Other (and a lower-case exp) give two rows; the close writes Exp0 and Exp1 with the mark; a file
// without the mark reads the same.
TEST(MultiExpressions, LoadsExpSectionsInFileOrderAndRewritesThemNumbered)
{
    THost h;
    PutTestFile(h.ExpFile(), QStringLiteral("[Exp5]\r\nFind=five\r\nChecked=1\r\n[Other]\r\nFind=x\r\n[exp9]\r\nFind=low\r\n"
                                            "[ExpA]\r\nFind=a\r\nReplace=b\r\nOptions=$\r\n[Folder]\r\nPath=/tmp\r\n")
                                 .toUtf8());
    {
        // The inner block ends the dialog before the file is compared; the write itself comes from
        // btnCancelClick, which saves as the other closes do.
        TMultiExpressionsSearchForm d(h);
        const QList<TExpressionRow> rows = d.Rows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], (TExpressionRow{"five", "", "", true}));
        // ExpA has no Checked key, so the row comes in unticked. The suffix after "Exp" need not
        // be a number.
        EXPECT_EQ(rows[1], (TExpressionRow{"a", "b", "$", false}));
        EXPECT_EQ(d.FolderText(), QStringLiteral("/tmp"));
        // The file has no FileTypes section, so the pattern falls back to *.*, and the close then
        // writes that value out.
        EXPECT_EQ(d.FileTypesText(), QStringLiteral("*.*"));
        EXPECT_TRUE(d.rbCurrent->isChecked());
        // The folder boxes follow the scope: disabled while the current document is chosen,
        // although the folder text is already filled in.
        EXPECT_FALSE(d.cboFolder->isEnabled());
        d.rbFolder->setChecked(true);
        EXPECT_TRUE(d.cboFolder->isEnabled() && d.cboTypes->isEnabled() && d.cbIncludeSubFolders->isEnabled());
        d.btnCancelClick();
    }
    const QByteArray bytes = ReadTestFile(h.ExpFile());
    // Rows are renumbered from zero, so Exp5 becomes Exp0 and ExpA becomes Exp1, and keys that
    // were missing are written out. The sections Other and exp9 are gone, because the file is
    // rebuilt from the dialog's own data. The first three bytes are the UTF-8 byte order mark.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF[Exp0]\r\nFind=five\r\nReplace=\r\nOptions=\r\nChecked=1\r\n\r\n"
                                "[Exp1]\r\nFind=a\r\nReplace=b\r\nOptions=$\r\nChecked=0\r\n\r\n"
                                "[Folder]\r\nPath=/tmp\r\n\r\n[FileTypes]\r\nString=*.*\r\n\r\n"));
}

// Texts typed in the editor survive a close and a reopen exactly: two lines, a trailing line break, blanks at
// the ends; editing rewrites the letters in their order.
TEST(MultiExpressions, NewAndEditKeepTextsExactlyAcrossReopening)
{
    THost h;
    {
        TMultiExpressionsSearchForm d(h);
        // Covers the texts most easily damaged in an ini file: a break inside, a break at the end
        // and blanks at both ends. The letters are given as "$^" and must come back as "^$".
        h.Exec = Typed(QStringLiteral("cat\ndog"), QStringLiteral(" cow \n"), QStringLiteral("$^"));
        d.btnNewClick();
        h.Exec = Typed(QStringLiteral("end\n"), QString(), QString());
        d.btnNewClick();
        ASSERT_EQ(d.Rows().size(), 2);
        EXPECT_EQ(d.Rows()[0], (TExpressionRow{"cat" + QString(FF) + "dog", " cow " + QString(FF), "^$", false}));
        d.btnReplaceClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The trailing break is stored as a form feed in front of the line's own CR LF. A real line
    // break there would end the value early.
    EXPECT_TRUE(ReadTestFile(h.ExpFile()).contains("Find=end\x0C\r\n"));
    // A second dialog on the same host has only the saved file to read its rows from, which makes
    // this the round trip.
    TMultiExpressionsSearchForm d(h);
    ASSERT_EQ(d.Rows().size(), 2);
    EXPECT_EQ(d.Rows()[0].Replace, " cow " + QString(FF));
    EXPECT_EQ(d.Rows()[1].Find, "end" + QString(FF));
    // Edit: the editor shows LF breaks and ticks from letters anywhere; Cancel changes nothing.
    d.SetRows({{"a", "b", "$^", true}});
    // Edit works on the current item, so the row has to be made current first.
    d.ListView->setCurrentItem(d.ListView->topLevelItem(0));
    QString shownFind;
    bool shownCase = false;
    h.Exec = [&](QDialog& D) {
        auto& f = static_cast<TSearchExpressionForm&>(D);
        shownFind = f.MemoFind->toPlainText();
        shownCase = f.cbCase->isChecked();
        // Rejected must leave the row untouched, even its letters: "$^" is not put in order by a
        // mere look.
        return int(QDialog::Rejected);
    };
    d.btnEditClick();
    EXPECT_TRUE(shownCase);
    EXPECT_EQ(d.Rows()[0].Options, QStringLiteral("$^"));
    // Accepts without changing a control, so what comes back is exactly what the editor was filled
    // with. Only the order of the letters changes.
    h.Exec = [](QDialog&) { return int(QDialog::Accepted); };
    d.btnEditClick();
    EXPECT_EQ(d.Rows()[0], (TExpressionRow{"a", "b", "^$", true})) << "the tick stays, the letters in order";
}

TEST(MultiExpressions, MoveDeleteAndSelectAll)
{
    THost h;
    TMultiExpressionsSearchForm d(h);
    d.SetRows({{"1", "", "", false}, {"2", "", "", true}, {"3", "", "", false}});
    d.ListView->setCurrentItem(d.ListView->topLevelItem(0));
    EXPECT_FALSE(d.btnUp->isEnabled());
    // The handler is called directly although its button is disabled, so it has to hold the upper
    // limit itself.
    d.btnUpClick();
    EXPECT_EQ(d.Rows()[0].Find, "1");
    // The moved row stays current, so two calls carry it on: 1 2 3 becomes 2 1 3 and then 2 3 1.
    d.btnDownClick();
    d.btnDownClick();
    EXPECT_EQ(d.Rows()[2].Find, "1");
    EXPECT_FALSE(d.btnDown->isEnabled());
    d.ListView->setCurrentItem(d.ListView->topLevelItem(0));
    // From 2 3 1 the ticked row 2 moves down one place, giving 3 2 1. It is then the current row
    // that the delete below removes.
    d.btnDownClick();
    EXPECT_EQ(d.Rows()[1], (TExpressionRow{"2", "", "", true})) << "the copy keeps its tick";
    d.btnDeleteClick();
    EXPECT_EQ(d.Rows().size(), 2);
    d.SelectAll(true);
    for (const TExpressionRow& r : d.Rows()) EXPECT_TRUE(r.Checked);
    d.SelectAll(false);
    for (const TExpressionRow& r : d.Rows()) EXPECT_FALSE(r.Checked);
}

TEST(MultiExpressions, ExportOverALongerFileAndImport)
{
    THost h;
    const QString file = h.Dir.filePath(QStringLiteral("Data/x.ini"));
    TMultiExpressionsSearchForm d(h);
    // Five rows go out first and two afterwards to the same path. Sections left from the longer
    // export would bring old rows back at the next import.
    d.SetRows({{"1", "", "", false}, {"2", "", "", false}, {"3", "", "", false}, {"4", "", "", false}, {"5", "", "", true}});
    h.SavePath = file;
    d.btnExportClick();
    EXPECT_EQ(h.LastChoice.InitialDir, h.Dir.path() + "/Data/");
    EXPECT_EQ(h.LastChoice.Filter, QStringLiteral("Expressions|*.ini|All|*.*"));
    d.SetRows({{"a", "x", "W", true}, {"b", "", "", false}});
    d.btnExportClick();
    EXPECT_EQ(h.LastChoice.FileName, QStringLiteral("x.ini")) << "the last name is suggested";
    // Two rows fill Exp0 and Exp1 only, so an Exp2 here would be a leftover of the first export.
    EXPECT_FALSE(ReadTestFile(file).contains("[Exp2]"));
    d.SetRows({});
    h.OpenPath = file;
    d.btnImportClick();
    EXPECT_EQ(h.LastChoice.InitialDir, h.Dir.path() + "/Data");
    EXPECT_EQ(d.Rows(), (QList<TExpressionRow>{{"a", "x", "W", true}, {"b", "", "", false}}));
    // Outside input without "Exp" sections: an empty list.
    PutTestFile(file, QByteArray("\x00\xFF[Other]\r\nFind=a\r\n[", 20));
    // These 20 bytes start with a zero byte and end in an unclosed section. The import still
    // counts as done and replaces the two rows with none.
    d.btnImportClick();
    EXPECT_TRUE(d.Rows().isEmpty());
    // A cancelled choice changes nothing.
    d.SetRows({{"k", "", "", false}});
    // An empty path makes OpenFile return false, and the import must stop there before it clears
    // the list.
    h.OpenPath.clear();
    d.btnImportClick();
    EXPECT_EQ(d.Rows().size(), 1);
}

// Recent lists: entries with blanks whole; Replace and Cancel put new texts on top (case ignored); the close box
// adds nothing; the folder and types are handed over whatever the scope.
TEST(MultiExpressions, RecentListsAndTheirWaysOfClosing)
{
    struct Case {
        const char* Name;
        int How;   // 0 Replace, 1 Cancel, 2 close box
        QString Folder;
        QString Expected;
    };
    // Folder is what stands in the box at the close, Expected the whole stored list afterwards. An
    // entry that differs only in case adds nothing, and the older spelling stays.
    const Case cases[] = {{"replace", 0, "/new dir", "/new dir\f/a b/c\f/d\f"},
                          {"cancel", 1, "/new dir", "/new dir\f/a b/c\f/d\f"},
                          {"same but case", 1, "/A B/C", "/a b/c\f/d\f"},
                          {"close box", 2, "/new dir", "/a b/c\f/d\f"}};
    for (const Case& c : cases) {
        THost h;
        // Entries end with a form feed, and the doubled one makes an empty entry that must be
        // dropped. That leaves two items, and the blank inside "/a b/c" must not split it.
        h.Ini->WriteString("Folder", "MRU", QStringLiteral("/a b/c\f\f/d\f"));
        TMultiExpressionsSearchForm d(h);
        ASSERT_EQ(d.cboFolder->count(), 2) << c.Name;
        EXPECT_EQ(d.cboFolder->itemText(0), QStringLiteral("/a b/c"));
        d.cboFolder->setEditText(c.Folder);
        if (c.How == 0)
            d.btnReplaceClick();
        else if (c.How == 1)
            d.btnCancelClick();
        else {
            // Shown first, so that close() takes the way of the window's own close box and not
            // that of a button.
            d.show();
            d.close();
        }
        EXPECT_EQ(h.Ini->ReadString("Folder", "MRU", ""), c.Expected) << c.Name;
        EXPECT_EQ(d.FolderText(), c.Folder) << c.Name;
        EXPECT_TRUE(QFileInfo::exists(h.ExpFile())) << c.Name << ": every close saves";
    }
}

TEST(MultiExpressions, AFailedWriteNamesTheFileAndKeepsReplaceOpen)
{
    THost h;
    // A folder of the same name makes the write fail whatever rights the test runs with, which
    // file permissions would not do for an administrator.
    QDir(h.Dir.path()).mkpath(QStringLiteral("Data/SearchExpressions.ini"));   // a folder where the file goes
    TMultiExpressionsSearchForm d(h);
    d.SetRows({{"a", "b", "", true}});
    d.btnReplaceClick();
    // Closing after a failed save would lose the typed rows, so Replace reports the file and does
    // not accept.
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(h.Messages.size(), 1);
    EXPECT_TRUE(h.Messages[0].contains(h.ExpFile()));
}

// ---- highlighted expressions

struct THighlightFixture {
    // Must come before Store: StoreFile asks the host for its folder, and members are destroyed in
    // reverse order.
    THost Host;
    std::unique_ptr<TMemIniFile> Store;
    QString StoreFile() const { return Host.Dir.filePath(QStringLiteral("Data/HighlightedExpressions.ini")); }
    THighlightFixture() { Store = std::make_unique<TMemIniFile>(StoreFile(), 1200); }
};

TEST(HighlightExpressions, ListSplitAndRefusals)
{
    EXPECT_EQ(HighlightExpressions::SplitList(QStringLiteral("a#|#b")), (QStringList{"a", "b"}));
    // An empty setting means no entries. A plain split would give one empty entry, which Refusal
    // would reject.
    EXPECT_TRUE(HighlightExpressions::SplitList(QString()).isEmpty());
    struct Case {
        QString Text;
        int Expected;
    };
    // 0 accepts the text. 1 refuses its form: empty, a blank at either end, a line break, or the
    // separator "#|#", which would split the entry on the next read. 2 refuses a text that differs
    // from an existing one only in letter case. An exact repeat and an inner tab pass.
    const Case cases[] = {{"", 1},      {" a", 1},   {"a ", 1},   {"a\tb", 0},  {"a#|#b", 1},
                          {"a\nb", 1},  {"a\rb", 1}, {"Cat", 2},  {"cat", 0},   {"c[a-z]t", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HighlightExpressions::Refusal(c.Text, {"cat", "dog"}), c.Expected) << c.Text.toStdString();
}

TEST(HighlightExpressions, RegularExpressionDisablesTheTwoBoxesAndAddTakesTheShownState)
{
    THighlightFixture f;
    // The order and the texts live in the settings. The options of an entry live in the other
    // store, in a section named after its text.
    f.Host.Ini->WriteString("AdvFind", "HighlightExpressions", "cat#|#dog");
    f.Store->WriteString("cat", "MatchCase", "1");
    // The red part is in the low byte, so 255 is pure red and 65280 pure green.
    f.Store->WriteString("cat", "BackgroundColor", "255");
    THighlightExpressionOptions d(f.Host, *f.Store);
    d.Select(0);
    EXPECT_TRUE(d.cbMatchCase->isChecked() && d.cbMatchCase->isEnabled());
    // The boxes show a state that applies only without a regular expression. They are cleared and
    // disabled while the entry keeps its value, so the second click can bring the tick back.
    d.cbRegEx->click();
    EXPECT_FALSE(d.cbMatchCase->isChecked());
    EXPECT_FALSE(d.cbMatchCase->isEnabled() || d.cbWholeWord->isEnabled());
    EXPECT_TRUE(d.Entries()[0].Option.MatchCase) << "the field stays";
    d.cbRegEx->click();
    EXPECT_TRUE(d.cbMatchCase->isChecked() && d.cbMatchCase->isEnabled());
    // A new entry takes the red background shown.
    EXPECT_EQ(d.btnBackgroundColor->Color(), TColor(255));
    EXPECT_EQ(d.Preview->palette().color(QPalette::Window), QColor(255, 0, 0));
    f.Host.Answers = {QStringLiteral("bird")};
    d.btnAddClick();
    ASSERT_EQ(d.Entries().size(), 3u);
    EXPECT_EQ(d.Entries()[2].Option.BackgroundColor, TColor(255));
    EXPECT_TRUE(d.Entries()[2].Option.MatchCase);
    EXPECT_EQ(d.Selected(), 2);
    // Refused: letter case of another entry; a blank at the end. Exact duplicates are allowed.
    f.Host.Answers = {QStringLiteral("CAT"), QStringLiteral("x "), QStringLiteral("cat")};
    d.btnAddClick();
    d.btnAddClick();
    EXPECT_EQ(f.Host.Messages.size(), 2);
    EXPECT_EQ(d.Entries().size(), 3u);
    d.btnAddClick();
    EXPECT_EQ(d.Entries().size(), 4u);
}

// Cancel after option edits, a rename and a delete: both stores and the editor are as they were; OK writes the
// list, the sections (the later of two equal texts wins) and gives the editor copies of the ticked entries.
TEST(HighlightExpressions, CancelKeepsEverythingAndOkHandsOverCopies)
{
    THighlightFixture f;
    f.Host.Ini->WriteString("AdvFind", "HighlightExpressions", "cat#|#dog");
    f.Store->WriteString("cat", "BackgroundColor", "65280");
    // Written out now, so that the bytes read next are the state on disk that Cancel must leave
    // alone.
    f.Store->UpdateFile();
    const QByteArray storeBytes = ReadTestFile(f.StoreFile());
    TQvMemo memo;
    memo.AddHighlightExpression(QStringLiteral("cat"), false, false, false, 65280, 0);
    memo.AddHighlightExpression(QStringLiteral("zzz"), false, false, true, 1, 2);   // unknown to the list
    f.Host.Exec = [&](QDialog& D) {
        auto& d = static_cast<THighlightExpressionOptions&>(D);
        // Two entries come from the setting and the third is "zzz", which only the editor knew. An
        // entry is ticked when the editor already highlights it, hence cat and zzz but not dog.
        EXPECT_EQ(d.Entries().size(), 3u);
        EXPECT_TRUE(d.Entries()[0].Checked && !d.Entries()[1].Checked && d.Entries()[2].Checked);
        d.Select(0);
        d.btnBackgroundColor->ChooseColor(255);
        f.Host.Answers = {QStringLiteral("kitten")};
        d.btnEditClick();
        d.Select(1);
        d.btnDeleteClick();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(RunHighlightExpressions(f.Host, *f.Store, memo, nullptr));
    // Asks the live store object, and the byte comparison below asks the file: a cancelled edit
    // must reach neither.
    EXPECT_EQ(f.Store->ReadInteger("cat", "BackgroundColor", 0), 65280);
    EXPECT_EQ(f.Host.Ini->ReadString("AdvFind", "HighlightExpressions", ""), QStringLiteral("cat#|#dog"));
    EXPECT_EQ(ReadTestFile(f.StoreFile()), storeBytes);
    EXPECT_EQ(memo.HighlightExpressionOption(0)->BackgroundColor, TColor(65280));
    EXPECT_EQ(memo.HighlightExpressions().size(), 2);

    f.Host.Exec = [&](QDialog& D) {
        auto& d = static_cast<THighlightExpressionOptions&>(D);
        d.Select(0);
        d.btnBackgroundColor->ChooseColor(255);
        f.Host.Answers = {QStringLiteral("dog")};   // a second "dog", green
        d.btnAddClick();
        // The new entry is selected after the add, so this colours the second "dog" and leaves the
        // red of "cat" alone.
        d.btnBackgroundColor->ChooseColor(65280);
        d.ListBox->item(3)->setCheckState(Qt::Checked);
        d.btnOKClick();
        // The result comes from the dialog, so the run counts as accepted only if btnOKClick
        // really closed it.
        return d.result();
    };
    EXPECT_TRUE(RunHighlightExpressions(f.Host, *f.Store, memo, nullptr));
    EXPECT_EQ(f.Host.Ini->ReadString("AdvFind", "HighlightExpressions", ""), QStringLiteral("cat#|#dog#|#zzz#|#dog"));
    // A fresh object reads from disk, which shows that OK saved the file and did not only change
    // the store in memory.
    TMemIniFile back(f.StoreFile(), 1200);
    EXPECT_EQ(back.ReadInteger("cat", "BackgroundColor", 0), 255);
    EXPECT_EQ(back.ReadInteger("dog", "BackgroundColor", 0), 65280) << "the later entry of one text wins";
    EXPECT_TRUE(back.ReadBool("zzz", "MatchRegEx", false));
    // Only ticked entries are handed over, in list order. The first "dog" is unticked, so the text
    // appears once, from the later entry.
    ASSERT_EQ(memo.HighlightExpressions(), (QStringList{"cat", "zzz", "dog"}));
    EXPECT_EQ(memo.HighlightExpressionOption(0)->BackgroundColor, TColor(255));
    EXPECT_TRUE(memo.HighlightExpressionOption(1)->MatchRegEx);
}

TEST(HighlightExpressions, RenameAndDeleteEraseSectionsOnlyAtOk)
{
    THighlightFixture f;
    f.Host.Ini->WriteString("AdvFind", "HighlightExpressions", "cat#|#dog");
    f.Store->WriteString("cat", "TextColor", "1");
    f.Store->WriteString("dog", "TextColor", "2");
    THighlightExpressionOptions d(f.Host, *f.Store);
    d.Select(0);
    f.Host.Answers = {QStringLiteral("kitten")};
    d.btnEditClick();
    EXPECT_TRUE(f.Store->ValueExists("cat", "TextColor")) << "waits for OK";
    d.Select(1);
    d.btnDeleteClick();
    // The selection falls back to the entry before the deleted last one.
    EXPECT_EQ(d.Selected(), 0);
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(f.Store->ValueExists("cat", "TextColor"));
    EXPECT_FALSE(f.Store->ValueExists("dog", "TextColor"));
    // The renamed entry takes its options along: the text colour 1 of "cat" is now found under
    // "kitten".
    EXPECT_EQ(f.Store->ReadInteger("kitten", "TextColor", 0), 1);
    EXPECT_EQ(f.Host.Ini->ReadString("AdvFind", "HighlightExpressions", ""), QStringLiteral("kitten"));
}

TEST(HighlightExpressions, AFailedWriteNamesTheFileAndChangesNothing)
{
    THighlightFixture f;
    f.Host.Ini->WriteString("AdvFind", "HighlightExpressions", "cat");
    // Made after the fixture has set up its store, so only the write at OK meets the obstacle.
    QDir(f.Host.Dir.path()).mkpath(QStringLiteral("Data/HighlightedExpressions.ini"));
    TQvMemo memo;
    bool stayedOpen = false;
    f.Host.Exec = [&](QDialog& D) {
        auto& d = static_cast<THighlightExpressionOptions&>(D);
        d.Select(0);
        d.btnBackgroundColor->ChooseColor(255);
        d.ListBox->item(0)->setCheckState(Qt::Checked);
        d.btnOKClick();
        stayedOpen = d.result() != QDialog::Accepted;
        // Ends the run the way Cancel would, once the failed OK has left the dialog open.
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(RunHighlightExpressions(f.Host, *f.Store, memo, nullptr));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(f.Host.Messages.size(), 1);
    EXPECT_TRUE(f.Host.Messages[0].contains(f.StoreFile()));
    // The store in memory must be back as it was as well; a colour left there could reach the file
    // with a later save.
    EXPECT_FALSE(f.Store->ValueExists("cat", "BackgroundColor"));
    EXPECT_EQ(f.Host.Ini->ReadString("AdvFind", "HighlightExpressions", ""), QStringLiteral("cat"));
    // The entry was ticked, so an empty list shows that the editor gets its copies only after a
    // successful write.
    EXPECT_TRUE(memo.HighlightExpressions().isEmpty());
}

}  // namespace ExpressionDialogs_test
