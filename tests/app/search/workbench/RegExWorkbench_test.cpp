// The regular-expression workbench offscreen: Find, Find Next, Replace and List with their statuses, the start
// offset, the placeholders, and the library (loading, Add, Save, Delete, rename, bad and missing files).
#include "app/search/workbench/RegExWorkbench.h"
#include "app/search/workbench/ListResultView.h"
#include "app/search/fields/SearchExpressions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <deque>

namespace RegExWorkbench_test {

// The application's side of the workbench, with scripted replies. Input boxes and questions take
// the next entry of their queue, and an empty queue means Cancel or No, so a test lists only the
// replies it needs. The data folder is a temporary one of its own, so a new host starts without a
// library file.
class THost : public IRegExWorkbenchHost {
public:
    QTemporaryDir Dir;
    std::deque<QString> Names;   // input box answers; none left: Cancel
    std::deque<bool> Answers;    // Yes/No answers; none left: No
    QStringList Questions;
    // What the file dialog returns; empty means the user cancelled it.
    QString OpenPath;
    int ClosedCount = 0;
    // A constant time for Now(), so nothing built from it changes between runs.
    QDateTime Fixed = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));

    TSearchDialogLook Look() const override { return {}; }
    QString DataFolder() const override { return Dir.path(); }
    QIcon Image(int) const override { return {}; }
    bool OpenFile(TFileChoice& Choice) override
    {
        Choice.FileName = OpenPath;
        return !OpenPath.isEmpty();
    }
    bool InputBox(const QString&, QString& Value) override
    {
        if (Names.empty()) return false;
        Value = Names.front();
        Names.pop_front();
        return true;
    }
    bool AskYesNo(const QString& Text) override
    {
        // Noted before the queue is looked at, so a question that falls back to No is recorded as
        // well.
        Questions << Text;
        if (Answers.empty()) return false;
        const bool a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void ShowHelp() override {}
    void Closed() override { ++ClosedCount; }
    QDateTime Now() const override { return Fixed; }
    // Asks the application's own function for the path, so the tests and the window work on the
    // same file.
    QString File() const { return SavedExpressionsFile(Dir.path()); }
    // Puts raw bytes where the library is expected, for files the window would not write itself.
    // Call it before the window is created. The ASSERT needs a void function and leaves only this
    // one, so the calling test goes on after a failure.
    void WriteFile(const QByteArray& Bytes) const
    {
        // Opening a file for writing does not create its folder.
        QDir().mkpath(QFileInfo(File()).absolutePath());
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
};

// A host with a workbench window on it. Host is declared first so that it is destroyed last: the
// window calls back into it.
struct TBench {
    THost Host;
    std::unique_ptr<TRegExWorkbenchForm> Form;
    explicit TBench(bool Show = true)
    {
        Form = std::make_unique<TRegExWorkbenchForm>(Host, nullptr);
        // The window deletes itself on close by default; here the unique_ptr owns it, and both
        // together would delete it twice.
        Form->setAttribute(Qt::WA_DeleteOnClose, false);
        if (Show) Form->show();
    }
    // Fills the three text fields. Without a third argument the replacement is the window's own
    // default, so "ab" with [ab] gives "(1) [a](2) [b]".
    void Set(const QString& Text, const QString& Find, const QString& Replace = QStringLiteral("($Count) [$0]"))
    {
        Form->MemoSubject->setPlainText(Text);
        Form->memoMatchPattern->setPlainText(Find);
        Form->memoFormatPattern->setPlainText(Replace);
    }
    // The library captions in tree order, which is also the order the entries have in the file.
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < Form->LibraryRoot()->childCount(); ++i) out << Form->LibraryRoot()->child(i)->text(0);
        return out;
    }
};

// A window over an empty data folder: the first page, offset 1, the default replacement and a
// library with just its root.
TEST(RegExWorkbench, OpensWithItsDefaults)
{
    TBench b;
    EXPECT_EQ(b.Form->memoFormatPattern->toPlainText(), QStringLiteral("($Count) [$0]"));
    EXPECT_EQ(b.Form->edtStartOffset->text(), QStringLiteral("1"));
    EXPECT_EQ(b.Form->Pages->currentIndex(), 0);
    EXPECT_GE(b.Form->minimumWidth(), 650);
    EXPECT_GE(b.Form->minimumHeight(), 450);
    // Both options are on from the start; other tests rely on it, such as the lower-case pattern
    // that finds "AB12".
    EXPECT_TRUE(b.Form->PerlRegEx.CaseLess);
    EXPECT_TRUE(b.Form->PerlRegEx.MultiLine);
    EXPECT_EQ(b.Form->LibraryRoot()->text(0), QStringLiteral("Expressions"));
    EXPECT_EQ(b.Form->LibraryRoot()->childCount(), 0);
    EXPECT_TRUE(b.Form->StatusText().isEmpty());  // a missing library is an empty one, without a message
}

TEST(RegExWorkbench, FindShowsTheMatchAndItsGroups)
{
    TBench b;
    b.Set(QStringLiteral("xx AB12 yy"), QStringLiteral("(ab)(\\d+)"));
    b.Form->Find();
    // One row for the whole match and one for each of the two groups: "AB12", "AB", "12".
    ASSERT_EQ(b.Form->lvMatchResults->topLevelItemCount(), 3);
    const QTreeWidgetItem* row0 = b.Form->lvMatchResults->topLevelItem(0);
    EXPECT_EQ(row0->text(0), QStringLiteral("0"));
    EXPECT_EQ(row0->text(2), QStringLiteral("full match"));
    EXPECT_EQ(row0->text(3), QStringLiteral("yes"));
    EXPECT_EQ(row0->text(4), QStringLiteral("AB12"));
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItem(2)->text(2), QStringLiteral("substring"));
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItem(2)->text(4), QStringLiteral("12"));
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Matched 1x"));
    EXPECT_FALSE(b.Form->StatusIsError());
    // Find also selects the match in the subject, and choosing a result row narrows that selection
    // to the row's group.
    EXPECT_EQ(b.Form->MemoSubject->textCursor().selectedText(), QStringLiteral("AB12"));
    b.Form->SelectResultRow(2);
    EXPECT_EQ(b.Form->MemoSubject->textCursor().selectedText(), QStringLiteral("12"));
    EXPECT_TRUE(b.Form->btnFindNext->isEnabled());
}

// One Find per table row. The offset counts from 1, so 3 in "aXa" is the second a. Offsets that
// are no number or lie beyond the upper limit are reported as errors, whereas an empty pattern and
// a missing match leave the list and the status empty without an error.
TEST(RegExWorkbench, TheEdgeCases)
{
    struct TCase {
        const char* Text;
        const char* Find;
        const char* Offset;
        const char* Row0;       // nullptr: no rows
        const char* Status;
        bool Error;
    } cases[] = {
        {"aXa", "a", "3", "a", "Matched 1x", false},          // the second a
        {"ab", "", "1", nullptr, "", false},                   // empty find field: nothing, no message
        {"one\ntwo", "e\\nt", "1", "e", "Matched 1x", false},  // across a line break: the first line only
        {"abc", "z", "1", nullptr, "", false},                 // no match: list and status empty
        {"abc", "(", "1", nullptr, "Match Pattern error: ", true},
        {"abc", "a", "x", nullptr, "'x' is not a valid integer value", true},
        {"abc", "a", "100001", nullptr, "'100001' is not a valid integer value", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Find);
        // A new window per case, so no rows or status of an earlier case can carry over.
        TBench b;
        b.Set(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find));
        b.Form->edtStartOffset->setText(QString::fromLatin1(c.Offset));
        b.Form->Find();
        if (c.Row0) {
            ASSERT_GE(b.Form->lvMatchResults->topLevelItemCount(), 1);
            EXPECT_EQ(b.Form->lvMatchResults->topLevelItem(0)->text(4), QString::fromUtf8(c.Row0));
        } else {
            EXPECT_EQ(b.Form->lvMatchResults->topLevelItemCount(), 0);
        }
        // Only the beginning is compared, because the pattern error goes on with the details of
        // the fault.
        if (*c.Status)
            EXPECT_TRUE(b.Form->StatusText().startsWith(QString::fromUtf8(c.Status))) << b.Form->StatusText().toStdString();
        else
            EXPECT_TRUE(b.Form->StatusText().isEmpty());
        EXPECT_EQ(b.Form->StatusIsError(), c.Error);
        EXPECT_TRUE(b.Form->btnFind->isEnabled());  // the window stays usable
    }
    // Offset 3 on "aXa": the match is the second a.
    TBench b;
    b.Set(QStringLiteral("aXa"), QStringLiteral("a"));
    b.Form->edtStartOffset->setText(QStringLiteral("3"));
    b.Form->Find();
    // MatchedOffset counts from 0, the offset box from 1, hence 2 for the box's 3.
    EXPECT_EQ(b.Form->PerlRegEx.MatchedOffset(), 2);
    // Replace still replaces both.
    b.Form->Replace();
    // The offset limits Find but not Replace, and $Count numbers the replacements from 1.
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), QStringLiteral("(1) [a]X(2) [a]"));
}

// An error colours the status background, and the next Find that succeeds must take the colour
// away again along with the text.
TEST(RegExWorkbench, APatternErrorIsLightRedAndTheWindowStaysUsable)
{
    TBench b;
    b.Set(QStringLiteral("ab"), QStringLiteral("("));
    b.Form->Find();
    EXPECT_TRUE(b.Form->StatusText().startsWith(QStringLiteral("Match Pattern error: ")));
    EXPECT_TRUE(b.Form->StatusIsError());
    // The literal colour is compared as well as ErrorColor(), so a change of the constant is
    // noticed too.
    EXPECT_EQ(b.Form->Status->palette().color(QPalette::Window), QColor(0xFF, 0x88, 0x88));
    EXPECT_EQ(TRegExWorkbenchForm::ErrorColor(), QColor(0xFF, 0x88, 0x88));
    b.Form->memoMatchPattern->setPlainText(QStringLiteral("a"));
    b.Form->Find();
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Matched 1x"));
    EXPECT_NE(b.Form->Status->palette().color(QPalette::Window), TRegExWorkbenchForm::ErrorColor());
}

TEST(RegExWorkbench, KeysOfTheFields)
{
    TBench b;
    b.Set(QStringLiteral("ab"), QString());
    // Keyboard focus is reported only for the active window, and the focusWidget() checks below
    // depend on it.
    QApplication::setActiveWindow(b.Form.get());
    b.Form->memoMatchPattern->setFocus();
    QTest::keyClicks(b.Form->memoMatchPattern, QStringLiteral("[ab]"));
    // Ctrl+Enter types a line break; Enter presses the page's button.
    QTest::keyClick(b.Form->memoMatchPattern, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(b.Form->memoMatchPattern->toPlainText(), QStringLiteral("[ab]\n"));
    // Takes the line break out again; with it the pattern would be [ab] followed by a break, which
    // "ab" does not contain.
    QTest::keyClick(b.Form->memoMatchPattern, Qt::Key_Backspace);
    QTest::keyClick(b.Form->memoMatchPattern, Qt::Key_Return);
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Matched 1x"));
    b.Form->Pages->setCurrentIndex(1);
    // The same key in the same field, but page 1 is now open, so it runs Replace instead of Find.
    QTest::keyClick(b.Form->memoMatchPattern, Qt::Key_Return);
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), QStringLiteral("(1) [a](2) [b]"));
    // F6 to the next text field, Shift+F6 back, wrapping around.
    b.Form->memoMatchPattern->setFocus();
    QTest::keyClick(b.Form->memoMatchPattern, Qt::Key_F6);
    // The round on the Replace page is pattern, replacement, result, subject. Shift+F6 from the
    // subject steps back to the result.
    EXPECT_EQ(QApplication::focusWidget(), b.Form->memoFormatPattern);
    QTest::keyClick(b.Form->memoFormatPattern, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), b.Form->memoReplaceResult);
    QTest::keyClick(b.Form->memoReplaceResult, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), b.Form->MemoSubject);
    QTest::keyClick(b.Form->MemoSubject, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), b.Form->memoReplaceResult);
    // Ctrl+A selects all.
    QTest::keyClick(b.Form->memoReplaceResult, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(b.Form->memoReplaceResult->textCursor().selectedText(), QStringLiteral("(1) [a](2) [b]"));
    // The label panel of the focused field shows the selection colours.
    b.Form->MemoSubject->setFocus();
    // Lets pending events run before the label's colour is read.
    QApplication::processEvents();
    QLabel* label = nullptr;
    // The label is looked up by its caption, so the check depends on the text "Text".
    for (QLabel* l : b.Form->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Text")) label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->palette().color(QPalette::Window), b.Form->palette().color(QPalette::Highlight));
}

TEST(RegExWorkbench, ReplaceAndListWithTheDefaultPattern)
{
    TBench b;
    b.Set(QStringLiteral("ab"), QStringLiteral("[ab]"));
    b.Form->Pages->setCurrentIndex(1);
    b.Form->Replace();
    // Replace puts the replacements into the text where the matches were, so nothing separates
    // them here. List gives each match a line of its own, ended with CR LF.
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), QStringLiteral("(1) [a](2) [b]"));
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Replace Done"));
    b.Form->Pages->setCurrentIndex(2);
    b.Form->List();
    EXPECT_EQ(b.Form->ListResult(), QStringLiteral("(1) [a]\r\n(2) [b]\r\n"));
    ASSERT_EQ(b.Form->memoListResult->LineCount(), 2);
    EXPECT_EQ(b.Form->memoListResult->Line(1), QStringLiteral("(2) [b]"));
    b.Form->memoListResult->selectAll();
    // The break after the last line belongs to the text too, so a copied selection equals the
    // whole result.
    EXPECT_EQ(b.Form->memoListResult->SelectedText(), QStringLiteral("(1) [a]\r\n(2) [b]\r\n"));
    b.Form->memoListResult->clearSelection();
    // Selects the second row alone through the model; its text still ends with a line break.
    b.Form->memoListResult->selectionModel()->select(b.Form->memoListResult->model()->index(1, 0),
                                                     QItemSelectionModel::Select);
    EXPECT_EQ(b.Form->memoListResult->SelectedText(), QStringLiteral("(2) [b]\r\n"));
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("List Done"));
}

// Placeholders are expanded in what was typed into the replacement field, not in text that a match
// brings in through $0. In the second case $0 inserts "$Date", which stays, while the typed $Count
// becomes 1.
TEST(RegExWorkbench, PlaceholdersComeFromTheLiteralPartsOnly)
{
    struct TCase {
        const char* Text;
        const char* Find;
        const char* Replace;
        const char* Result;
    } cases[] = {
        {"ab", "[ab]", "$Count $Date;", "1 $Date;2 $Date;"},   // only the first kind found
        {"x$Datey", "\\$Date", "<$0 $Count>", "x<$Date 1>y"},   // a matched "$Date" stays
        {"x$Countz", "\\$Count", "[$0]", "x[$Count]z"},         // no placeholder typed: none expanded
    };
    // The doubled backslash reaches the pattern as \$, a literal dollar sign, so the match is the
    // word "$Date" or "$Count" itself.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Replace);
        TBench b;
        b.Set(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find), QString::fromUtf8(c.Replace));
        b.Form->Replace();
        EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), QString::fromUtf8(c.Result));
    }
}

// Replace and List first check the offset and the pattern. If that step fails they stop before
// touching their result fields, so the output of the last good run stays. The test runs both once
// and then lets them fail in different ways.
TEST(RegExWorkbench, ReplaceAndListStopWithTheirPreparingStep)
{
    TBench b;
    b.Set(QStringLiteral("ab"), QStringLiteral("[ab]"));
    b.Form->Replace();
    b.Form->List();
    ASSERT_FALSE(b.Form->memoReplaceResult->toPlainText().isEmpty());
    const QString replaced = b.Form->memoReplaceResult->toPlainText();
    const QString listed = b.Form->memoListResult->Text();
    // A bad offset: its status stays, the results of the earlier run are not touched or shown anew.
    b.Form->MemoSubject->setPlainText(QStringLiteral("aaaa"));
    // The smallest valid offset is 1, so 0 is refused like a text that is no number.
    b.Form->edtStartOffset->setText(QStringLiteral("0"));
    b.Form->Replace();
    EXPECT_TRUE(b.Form->StatusIsError());
    EXPECT_TRUE(b.Form->StatusText().contains(QStringLiteral("not a valid integer")));
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), replaced);
    b.Form->List();
    EXPECT_EQ(b.Form->memoListResult->Text(), listed);
    // An empty find field: nothing at all.
    b.Form->edtStartOffset->setText(QStringLiteral("1"));
    b.Form->memoMatchPattern->clear();
    b.Form->Replace();
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), replaced);
    // Stopping on an empty pattern also clears the error that the bad offset left in the status.
    EXPECT_TRUE(b.Form->StatusText().isEmpty());
    // List without a match keeps its field and says so.
    b.Form->memoMatchPattern->setPlainText(QStringLiteral("z"));
    b.Form->List();
    EXPECT_EQ(b.Form->memoListResult->Text(), listed);
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("No match: nothing to list"));
    // Replace without a match shows the unchanged text.
    b.Form->Replace();
    // Unlike List, a Replace that finds nothing still writes its field, with the subject
    // unchanged.
    EXPECT_EQ(b.Form->memoReplaceResult->toPlainText(), QStringLiteral("aaaa"));
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Replace Done"));
}

// Each page has its own offset box, but they share one value: an edit on the Replace page must
// show on the Find page and the List page.
TEST(RegExWorkbench, TheOffsetBoxesHoldOneValue)
{
    TBench b;
    b.Form->Pages->setCurrentIndex(1);
    b.Form->edtStartOffsetReplace->setText(QString());
    b.Form->edtStartOffsetReplace->insert(QStringLiteral("50000"));
    // textEdited is the signal of a user's typing, which setText does not send, so it is raised
    // here by hand.
    Q_EMIT b.Form->edtStartOffsetReplace->textEdited(QStringLiteral("50000"));
    EXPECT_EQ(b.Form->edtStartOffset->text(), QStringLiteral("50000"));
    b.Form->Pages->setCurrentIndex(2);
    EXPECT_EQ(b.Form->edtStartOffsetList->text(), QStringLiteral("50000"));
    // The caret label sets the offset to the caret's position + 1.
    b.Form->MemoSubject->setPlainText(QStringLiteral("abcdef"));
    QTextCursor c = b.Form->MemoSubject->textCursor();
    // Position 4 counts from 0 and the offset from 1, so the box must show 5.
    c.setPosition(4);
    b.Form->MemoSubject->setTextCursor(c);
    b.Form->CaretLabelClicked();
    EXPECT_EQ(b.Form->edtStartOffset->text(), QStringLiteral("5"));
}

// Find takes a1, and FindNext then steps to a2 and a3. The step after the last match empties the
// list and disables the button until Find runs again.
TEST(RegExWorkbench, FindNextStepsAndTheSubjectsChangeEmptiesTheList)
{
    TBench b;
    b.Set(QStringLiteral("a1 a2 a3"), QStringLiteral("a\\d"));
    b.Form->Find();
    b.Form->FindNext();
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItem(0)->text(4), QStringLiteral("a2"));
    b.Form->FindNext();
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItem(0)->text(4), QStringLiteral("a3"));
    b.Form->FindNext();
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItemCount(), 0);
    EXPECT_FALSE(b.Form->btnFindNext->isEnabled());
    EXPECT_EQ(b.Form->StatusText(), QStringLiteral("Matched 1x"));  // the status keeps its text
    b.Form->Find();
    // Any rows left would describe a text that is no longer there, so editing the subject drops
    // them and ends the stepping.
    b.Form->MemoSubject->appendPlainText(QStringLiteral("x"));
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItemCount(), 0);
    EXPECT_FALSE(b.Form->btnFindNext->isEnabled());
}

TEST(RegExWorkbench, AddWritesTheEntryAndTheNextRunShowsIt)
{
    {
        TBench b;
        b.Set(QStringLiteral("ab"), QStringLiteral("[ab]"));
        // The name the input box will return; without it Add would be answered with Cancel.
        b.Host.Names = {QStringLiteral("pair")};
        b.Form->AddExpression();
        EXPECT_EQ(b.Names(), QStringList{QStringLiteral("pair")});
        QFile f(b.Host.File());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        EXPECT_TRUE(xml.contains("text=\"pair\"")) << xml.constData();
        EXPECT_TRUE(xml.contains("find=\"[ab]\""));
        EXPECT_TRUE(xml.contains("sample=\"ab\""));
        // 109 is the image index of an expression. Entries with another index can be groups, which
        // are not loaded into the fields.
        EXPECT_TRUE(xml.contains("imageIndex=\"109\""));
        EXPECT_TRUE(xml.contains("id=\"-1\""));
        EXPECT_TRUE(b.Form->actDelete->isEnabled());
        // The new entry is selected and equals the fields, so it can be deleted but there is
        // nothing to save.
        EXPECT_FALSE(b.Form->actSave->isEnabled());
        // Close and open again: a new window on the same data folder.
        THost& host = b.Host;
        TRegExWorkbenchForm again(host, nullptr);
        // This window is a local variable, so it must not delete itself when closed.
        again.setAttribute(Qt::WA_DeleteOnClose, false);
        again.show();
        ASSERT_EQ(again.LibraryRoot()->childCount(), 1);
        again.SelectEntry(again.LibraryRoot()->child(0));
        EXPECT_EQ(again.MemoSubject->toPlainText(), QStringLiteral("ab"));
        EXPECT_EQ(again.memoMatchPattern->toPlainText(), QStringLiteral("[ab]"));
        EXPECT_EQ(again.memoFormatPattern->toPlainText(), QStringLiteral("($Count) [$0]"));
        EXPECT_FALSE(again.actSave->isEnabled());  // loading is no change
        // The first real edit after loading is what makes Save available.
        again.MemoSubject->appendPlainText(QStringLiteral("c"));
        EXPECT_TRUE(again.actSave->isEnabled());
    }
}

// Adds the name "n" three times. The first time nothing is asked; the second time No leaves the
// old entry and adds another; the third time Yes overwrites the first "n" and leaves the second
// alone. The list in the window and the file on disk must agree.
TEST(RegExWorkbench, AddAnExistingNameAnsweringNoGivesTwoEntries)
{
    TBench b;
    b.Set(QStringLiteral("one"), QStringLiteral("o"));
    b.Host.Names = {QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n")};
    b.Form->AddExpression();
    b.Host.Answers = {false};
    b.Form->AddExpression();
    EXPECT_EQ(b.Names(), (QStringList{QStringLiteral("n"), QStringLiteral("n")}));
    EXPECT_EQ(b.Host.Questions, QStringList{QStringLiteral("Name already used. Overwrite?")});
    // Yes overwrites the first.
    b.Form->memoMatchPattern->setPlainText(QStringLiteral("q"));
    b.Host.Answers = {true};
    b.Form->AddExpression();
    EXPECT_EQ(b.Names().size(), 2);
    // The tree item keeps its find pattern under UserRole + 1.
    EXPECT_EQ(b.Form->LibraryRoot()->child(0)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("q"));
    std::vector<TSavedExpression> read;
    ASSERT_TRUE(ReadSavedExpressions(b.Host.File(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Find, QStringLiteral("q"));
    EXPECT_EQ(read[1].Find, QStringLiteral("o"));
}

// A file with a nested entry, odd image indexes and no version mark. Loading lifts the nested
// entry to the top level and sorts by caption, so zeta, inner, alpha, grp becomes alpha, grp,
// inner, zeta. Renaming an entry then writes the file in its newer form, which is read back at the
// end.
TEST(RegExWorkbench, LoadingSortsFlattensAndMapsImages)
{
    THost host;
    // \xC2\xA0 is U+00A0 in UTF-8. The hex escape ends at the letter l, which is no hex digit.
    host.WriteFile(
        "<regex><item text=\"zeta\" sample=\"l1\xC2\xA0l2\" find=\"z\" replace=\"\" imageIndex=\"3\" id=\"-1\">"
        "<item text=\"inner\" find=\"i\" imageIndex=\"109\"/></item>"
        "<item text=\"alpha\" find=\"a\" imageIndex=\"x\"/><item text=\"grp\" imageIndex=\"7\"/></regex>");
    {
        TRegExWorkbenchForm form(host, nullptr);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        QStringList names;
        for (int i = 0; i < form.LibraryRoot()->childCount(); ++i) names << form.LibraryRoot()->child(i)->text(0);
        EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("grp"), QStringLiteral("inner"),
                                      QStringLiteral("zeta")}));
        QTreeWidgetItem* zeta = form.LibraryRoot()->child(3);
        form.SelectEntry(zeta);
        EXPECT_EQ(form.MemoSubject->toPlainText(), QStringLiteral("l1\nl2"));  // an unmarked file: U+00A0 a break
        EXPECT_TRUE(form.actDelete->isEnabled());
        // grp has image index 7, which marks it as a group: it cannot be deleted or renamed from
        // here.
        form.SelectEntry(form.LibraryRoot()->child(1));  // a group entry is not loaded
        EXPECT_FALSE(form.actDelete->isEnabled());
        EXPECT_FALSE(form.LibraryRoot()->child(1)->flags() & Qt::ItemIsEditable);
        // Rename in place to a name another entry has: allowed, written at once.
        form.LibraryRoot()->child(0)->setText(0, QStringLiteral("zeta"));
    }
    std::vector<TSavedExpression> read;
    ASSERT_TRUE(ReadSavedExpressions(host.File(), read));
    ASSERT_EQ(read.size(), 4u);
    // The renamed alpha keeps its first place; the list is not sorted again on a rename.
    EXPECT_EQ(read[0].Caption, QStringLiteral("zeta"));
    EXPECT_EQ(read[3].Caption, QStringLiteral("zeta"));
    EXPECT_EQ(read[3].ImageIndex, 109);  // imageIndex 3 comes back as an expression
    // The break that was U+00A0 in the old file comes back from the new one as CR LF.
    EXPECT_EQ(read[3].Sample, QStringLiteral("l1\r\nl2"));
    EXPECT_EQ(read[1].ImageIndex, 7);
    EXPECT_EQ(read[1].Id, QStringLiteral("#2"));
    QFile f(host.File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    // The mark tells the reader that U+00A0 in this file is a real no-break space and not a line
    // break.
    EXPECT_TRUE(xml.contains("version=\"2\""));
    EXPECT_EQ(xml.count("<item"), 4);  // the nested element is written back as a sibling
    // No closing tags, so each item is written as one self-closed element without children.
    EXPECT_FALSE(xml.contains("/item>"));
}

// A sample with both a line break and a no-break space must come back with the two still apart,
// after being saved by one window and loaded by another.
TEST(RegExWorkbench, SamplesKeepTheirBreaksAndNoBreakSpaces)
{
    TBench b;
    const QString sample = QStringLiteral("two\nlines and") + QChar(0x00A0) + QStringLiteral("nbsp");
    b.Set(sample, QStringLiteral("x"));
    b.Host.Names = {QStringLiteral("s")};
    b.Form->AddExpression();
    TRegExWorkbenchForm again(b.Host, nullptr);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    again.SelectEntry(again.LibraryRoot()->child(0));
    // toPlainText() would turn the no-break space into an ordinary one, so the raw text is read.
    // That uses U+2029 between paragraphs, which is put back to a newline for the comparison.
    EXPECT_EQ(again.MemoSubject->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), sample);
}

TEST(RegExWorkbench, SaveDeleteAndNew)
{
    TBench b;
    b.Host.Names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Gives the entries a, b and c with the patterns 1, 2 and 3.
    for (const char* f : {"1", "2", "3"}) {
        b.Form->memoMatchPattern->setPlainText(QString::fromLatin1(f));
        b.Form->AddExpression();
    }
    // Save into the selected entry.
    b.Form->Tree->setCurrentItem(b.Form->LibraryRoot()->child(1));
    // Selecting b loaded its pattern 2 into the field; changing it is what enables Save.
    b.Form->memoMatchPattern->setPlainText(QStringLiteral("two"));
    EXPECT_TRUE(b.Form->actSave->isEnabled());
    b.Form->SaveExpression();
    EXPECT_FALSE(b.Form->actSave->isEnabled());
    std::vector<TSavedExpression> read;
    ASSERT_TRUE(ReadSavedExpressions(b.Host.File(), read));
    EXPECT_EQ(read[1].Find, QStringLiteral("two"));
    // Delete with No keeps it; Yes removes it and selects the entry before it.
    b.Form->DeleteExpression();
    EXPECT_EQ(b.Names().size(), 3);
    b.Host.Answers = {true};
    b.Form->DeleteExpression();
    EXPECT_EQ(b.Names(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(b.Form->Tree->currentItem(), b.Form->LibraryRoot()->child(0));
    // The fields follow the selection to entry a, whose pattern is 1.
    EXPECT_EQ(b.Form->memoMatchPattern->toPlainText(), QStringLiteral("1"));
    ASSERT_TRUE(ReadSavedExpressions(b.Host.File(), read));
    // The same vector is filled a second time; a size of 2 also shows that the reader replaces the
    // old content instead of adding to it.
    EXPECT_EQ(read.size(), 2u);
    // New: fields emptied, the find field takes the last compiled pattern.
    b.Form->MemoSubject->setPlainText(QStringLiteral("abc"));
    b.Form->memoMatchPattern->setPlainText(QStringLiteral("b+"));
    b.Form->Find();
    b.Form->NewExpression();
    EXPECT_TRUE(b.Form->MemoSubject->toPlainText().isEmpty());
    EXPECT_TRUE(b.Form->memoFormatPattern->toPlainText().isEmpty());
    EXPECT_EQ(b.Form->memoMatchPattern->toPlainText(), QStringLiteral("b+"));
    EXPECT_EQ(b.Form->lvMatchResults->topLevelItemCount(), 0);
    // After New no entry is selected, so there is nothing to delete.
    EXPECT_FALSE(b.Form->actDelete->isEnabled());
}

// A file that cannot be parsed gives an empty library and an error that names the file and its
// future copy. Merely opening the window leaves the disk alone; the first write puts the old bytes
// aside under ".bad" before the new library takes the name.
TEST(RegExWorkbench, ABadFileIsShownEmptyAndKeptBeforeTheFirstWrite)
{
    THost host;
    // Cut off in the middle of an element, so it is not well-formed XML.
    const QByteArray bad = "<regex><item text=\"lost\"";
    host.WriteFile(bad);
    TRegExWorkbenchForm form(host, nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    EXPECT_EQ(form.LibraryRoot()->childCount(), 0);
    EXPECT_TRUE(form.StatusIsError());
    EXPECT_TRUE(form.StatusText().contains(QDir::toNativeSeparators(host.File()))) << form.StatusText().toStdString();
    EXPECT_TRUE(form.StatusText().contains(QStringLiteral("Expressions.XML.bad")));
    EXPECT_FALSE(QFile::exists(host.File() + QStringLiteral(".bad")));  // nothing written yet
    host.Names = {QStringLiteral("new")};
    form.memoMatchPattern->setPlainText(QStringLiteral("n"));
    form.AddExpression();
    QFile kept(host.File() + QStringLiteral(".bad"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, so that its entries can still be recovered by hand.
    EXPECT_EQ(kept.readAll(), bad);
    std::vector<TSavedExpression> read;
    ASSERT_TRUE(ReadSavedExpressions(host.File(), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Caption, QStringLiteral("new"));
}

TEST(RegExWorkbench, ClosingTellsTheHost)
{
    THost host;
    // Created with new and never deleted here, because this test keeps the default by which
    // closing destroys the window.
    auto* form = new TRegExWorkbenchForm(host, nullptr);
    // Becomes null when the window is destroyed, so it can be asked after the plain pointer is
    // dead.
    QPointer<TRegExWorkbenchForm> alive(form);
    form->show();
    form->close();
    EXPECT_EQ(host.ClosedCount, 1);
    // The deletion is only posted by close(), and no event loop runs here to carry it out, so the
    // posted deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

}  // namespace RegExWorkbench_test
