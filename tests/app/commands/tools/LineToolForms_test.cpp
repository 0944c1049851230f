// The line tool dialogs on their own, driven by real clicks: the sort dialog's key cascade, its setups file and
// position check, the column picker's split of a sample line, and the undo history's rows, revert and colours.
#include "app/commands/tools/SortForm.h"
#include "app/commands/tools/UndoHistoryForm.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace line_tool_forms_test {

// Gives a test its own folder, so setups saved by one test are never seen by another, and builds
// the dialog on a setups file that does not exist at first.
struct TSortFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString File() const { return Dir.path() + "/Data/AdvancedSort.ini"; }
    // Creates the Data folder, since the dialog writes its file there, and waits for the window to
    // be exposed, because the simulated clicks need a window that is on screen.
    std::unique_ptr<TSortForm> Make() {
        QDir().mkpath(Dir.path() + "/Data");
        // The dialog frees itself once closed; the tests keep it open.
        auto f = std::make_unique<TSortForm>(TToolText{}, File());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    // Clicks 6 pixels from the left edge, on the box or circle itself. A check box or radio button
    // may be wider than its text, and a click in the blank part, where the centre can lie, does
    // nothing.
    static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(6, B->height() / 2)); }
};

}  // namespace line_tool_forms_test

using namespace line_tool_forms_test;

// A key can be opened once the key before it is on. The test goes down the chain, breaks it at key
// 2, then closes it through the duplicate option of key 1. Array index n stands for key n + 1.
TEST_F(TSortFixture, KeysOpenOneAfterAnotherAndKeyDuplicatesCloseTheLaterKeys) {
    auto f = Make();
    auto& k = f->Keys;
    EXPECT_TRUE(k[0].Enable->isChecked());
    EXPECT_TRUE(k[1].Group->isEnabled());
    EXPECT_FALSE(k[1].Enable->isChecked());
    EXPECT_FALSE(k[1].Numeric->isEnabled()) << "an unchecked key's options are off";
    // Key 2 is open but unchecked, so the chain ends there and keys 3 and 4 stay closed.
    EXPECT_FALSE(k[2].Group->isEnabled());
    EXPECT_FALSE(k[3].Enable->isEnabled());

    Click(k[1].Enable);
    EXPECT_TRUE(k[1].Enable->isChecked());
    EXPECT_TRUE(k[1].Numeric->isEnabled());
    EXPECT_TRUE(k[2].Group->isEnabled());
    EXPECT_TRUE(k[2].Enable->isEnabled());
    // Opening goes one key at a time: checking key 2 opens key 3 but not key 4.
    EXPECT_FALSE(k[3].Group->isEnabled());
    Click(k[2].Enable);
    EXPECT_TRUE(k[3].Enable->isEnabled());
    Click(k[3].Enable);
    ASSERT_TRUE(k[3].Enable->isChecked());

    // Key 2 off: keys 3 and 4 unchecked and closed.
    Click(k[1].Enable);
    // Turning a key off clears the checks behind it as well as closing the groups, so no later key
    // stays checked out of sight.
    EXPECT_FALSE(k[2].Enable->isChecked());
    EXPECT_FALSE(k[3].Enable->isChecked());
    EXPECT_FALSE(k[2].Group->isEnabled());
    EXPECT_FALSE(k[3].Group->isEnabled());

    // Remove Key Duplicates on key 1 closes keys 2 to 4; off again, key 2 opens, and key 3 when key 2 is on.
    Click(k[1].Enable);
    // Set first so that the next click has something to switch off: the two duplicate options of a
    // key exclude each other.
    Click(k[0].OnlyKeepKeyDuplicates);
    Click(k[0].RemoveKeyDuplicates);
    EXPECT_FALSE(k[0].OnlyKeepKeyDuplicates->isChecked());
    for (int n = 1; n < 4; ++n) EXPECT_FALSE(k[n].Group->isEnabled()) << n;
    Click(k[0].RemoveKeyDuplicates);
    EXPECT_TRUE(k[1].Group->isEnabled());
    // Key 2 is still on after its time closed, so key 3 opens along with it. Key 4 waits, since
    // key 3 lost its check earlier.
    EXPECT_TRUE(k[2].Group->isEnabled());
    EXPECT_FALSE(k[3].Group->isEnabled());
    Click(k[0].OnlyKeepKeyDuplicates);
    EXPECT_FALSE(k[0].RemoveKeyDuplicates->isChecked());
}

TEST_F(TSortFixture, SetupsAreAddedSavedDeletedAndTheBlankEntryResets) {
    auto f = Make();
    // The answers to three clicks on Add, in order. The first has brackets, which an ini file uses
    // to mark section names, the second is empty, the third is good. takeFirst needs one answer
    // left for each call.
    QStringList names = {"Name [x]", "", "By size"};
    f->OnAskName = [&names](QString& Name) {
        Name = names.takeFirst();
        return true;
    };
    // The blank entry is current in a new dialog, and there is nothing behind it to save or
    // delete.
    EXPECT_FALSE(f->btnSave->isEnabled());
    EXPECT_FALSE(f->btnDelete->isEnabled());
    // These settings differ from the defaults, so the blank entry's reset and the return of the
    // setup can both be seen later.
    f->Keys[0].ColumnStart->setText("3");
    Click(f->Keys[0].Descending);
    Click(f->Keys[1].Enable);
    Click(f->Keys[1].Numeric);
    QTest::mouseClick(f->btnAdd, Qt::LeftButton);
    QTest::mouseClick(f->btnAdd, Qt::LeftButton);
    EXPECT_EQ(f->cboSaved->count(), 1) << "a name the file cannot hold, and an empty one, change nothing";
    // A refused name leaves the disk alone too: the file has not even been created.
    EXPECT_FALSE(QFile::exists(File()));
    QTest::mouseClick(f->btnAdd, Qt::LeftButton);
    ASSERT_EQ(f->cboSaved->count(), 2);
    EXPECT_EQ(f->cboSaved->currentText(), "By size");
    EXPECT_TRUE(f->btnSave->isEnabled());
    EXPECT_TRUE(f->btnDelete->isEnabled());

    const QString text = QString::fromUtf8(ReadTestFile(File()));
    QStringList keys;
    // Keeps what stands before the equals sign. The section line has none and stays whole, so the
    // list shows the header and the key order together.
    for (const QString& l : text.split("\r\n", Qt::SkipEmptyParts)) keys << l.section('=', 0, 0);
    // The expected list is the header, then 4 keys with 8 entries each and one common entry: 4 * 8
    // + 1 = 33 keys.
    QStringList want = {"[By size]"};
    for (int n = 1; n <= 4; ++n)
        for (const char* k : {"Enable", "Ascending", "IgnoreCase", "Numeric", "RemoveDup", "OnlyKeepDup", "ColumnStart", "ColumnEnd"})
            want << QString("%1_%2").arg(n).arg(k);
    want << "0_RemoveDuplicates";
    EXPECT_EQ(keys, want) << "33 keys, key by key, in the file's order";
    // Booleans are stored as 0 and 1, and Descending is stored as Ascending=0.
    EXPECT_TRUE(text.contains("1_Ascending=0\r\n1_IgnoreCase=0\r\n"));
    EXPECT_TRUE(text.contains("2_Enable=1\r\n") && text.contains("2_Numeric=1\r\n") && text.contains("1_ColumnStart=3\r\n"));

    // The blank entry sets the defaults; the named one brings the setup back, rules applied.
    f->cboSaved->setCurrentIndex(0);
    // Setting the index in code does not emit activated, which QComboBox sends for a choice by the
    // user, so the test emits it itself to make the dialog load the entry.
    Q_EMIT f->cboSaved->activated(0);
    EXPECT_TRUE(f->Keys[0].Ascending->isChecked());
    EXPECT_TRUE(f->Keys[0].ColumnStart->text().isEmpty());
    EXPECT_FALSE(f->Keys[1].Enable->isChecked());
    EXPECT_FALSE(f->Keys[2].Group->isEnabled());
    EXPECT_FALSE(f->btnSave->isEnabled());
    f->cboSaved->setCurrentIndex(1);
    Q_EMIT f->cboSaved->activated(1);
    EXPECT_TRUE(f->Keys[0].Descending->isChecked());
    EXPECT_TRUE(f->Keys[1].Numeric->isChecked());
    // Nothing in the file says that key 3 is open: it follows from key 2 being on, so loading has
    // to run the cascade again.
    EXPECT_TRUE(f->Keys[2].Group->isEnabled());

    Click(f->cbRemoveDuplicates);
    // Save writes the changed options into the current setup without asking for a name; the list
    // of answers is empty by now.
    QTest::mouseClick(f->btnSave, Qt::LeftButton);
    EXPECT_TRUE(QString::fromUtf8(ReadTestFile(File())).contains("0_RemoveDuplicates=1"));
    QTest::mouseClick(f->btnDelete, Qt::LeftButton);
    EXPECT_EQ(f->cboSaved->count(), 1);
    // After a deletion the blank entry is current again, which is why Delete is off once more.
    EXPECT_EQ(f->cboSaved->currentIndex(), 0);
    EXPECT_FALSE(f->btnDelete->isEnabled());
    EXPECT_FALSE(QString::fromUtf8(ReadTestFile(File())).contains("By size"));

    // A new dialog lists the file's setups after the blank entry.
    QStringList more = {"A", "B"};
    f->OnAskName = [&more](QString& Name) { Name = more.takeFirst(); return true; };
    QTest::mouseClick(f->btnAdd, Qt::LeftButton);
    QTest::mouseClick(f->btnAdd, Qt::LeftButton);
    // The second dialog is built while the first is still open, so it finds A and B only if Add
    // writes to the file at once and not on closing.
    auto g = std::make_unique<TSortForm>(TToolText{}, File());
    ASSERT_EQ(g->cboSaved->count(), 3);
    EXPECT_EQ(g->cboSaved->itemText(0), "");
    EXPECT_EQ(g->cboSaved->itemText(1), "A");
    EXPECT_EQ(g->cboSaved->itemText(2), "B");
}

TEST_F(TSortFixture, AFailedWriteOfTheSetupsSaysSoNamingTheFile) {
    // The folder does not exist and nothing here creates it, so the write has to fail.
    const QString missing = Dir.path() + "/no/such/folder/AdvancedSort.ini";
    TSortForm f(TToolText{}, missing);
    QStringList said;
    f.OnMessage = [&said](const QString& T) { said << T; };
    f.OnAskName = [](QString& Name) { Name = "One"; return true; };
    // Called directly, without showing the window. OnMessage and OnAskName take the place of
    // dialogs that would wait for a user.
    f.AddClick();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(missing)) << said[0].toStdString();
}

// Keys 1 and 2 fill the fields ending in A and B. An empty start becomes "1" and an empty end
// "8192", while a typed end such as "12" goes through as it is.
TEST_F(TSortFixture, OptionsTakeTheBoundsOrTheirFallbacks) {
    auto f = Make();
    f->Keys[0].ColumnEnd->setText("12");
    Click(f->Keys[1].Enable);
    Click(f->Keys[1].Descending);
    Click(f->Keys[1].IgnoreCase);
    TAdvancedSortOptions o;
    f->FillOptions(o);
    EXPECT_TRUE(o.bUseKeyA && o.bUseKeyB && !o.bUseKeyC);
    EXPECT_EQ(o.sColumnStartA, "1");
    EXPECT_EQ(o.sColumnEndA, "12");
    EXPECT_EQ(o.sColumnEndB, "8192");
    EXPECT_TRUE(o.bAscendingA);
    EXPECT_FALSE(o.bAscendingB);
    EXPECT_TRUE(o.bIgnoreCaseB);
}

TEST_F(TSortFixture, AStoredPositionNearTheScreensEdgeOpensAtZero) {
    QRect v;
    // The union of the screens' rectangles: with several monitors the left edge may be negative,
    // so the test counts from v.left() and v.right() and not from 0.
    for (const QScreen* s : QGuiApplication::screens()) v |= s->geometry();
    TMemIniFileW ini(Dir.path() + "/settings.ini", 1200);
    ini.WriteBool("Customize", "SaveDlgPos", true);
    // Just 50 pixels from the right edge, so the dialog would be almost out of sight.
    ini.WriteInteger("Window", "SortPosLeft", v.right() - 50);
    ini.WriteInteger("Window", "SortPosTop", 30);
    TSortForm f(TToolText{}, File());
    f.SetPos(5, 5, ini);
    // The two coordinates are judged apart: the left one falls back to 0 while the stored top of
    // 30 is kept. The 5, 5 passed in are not used when a position is stored.
    EXPECT_EQ(f.FFormLeft, 0);
    EXPECT_EQ(f.FFormTop, 30);
    ini.WriteInteger("Window", "SortPosLeft", v.left() + 120);
    f.SetPos(5, 5, ini);
    EXPECT_EQ(f.FFormLeft, v.left() + 120);
    // Without the setting the place of this run counts, when one is known.
    ini.WriteBool("Customize", "SaveDlgPos", false);
    // A fresh dialog, so the positions set on f cannot show through.
    TSortForm g(TToolText{}, File());
    g.SetPos(-2147483647, 40, ini);
    EXPECT_EQ(g.FFormLeft, -2147483647);
    g.SetPos(70, 40, ini);
    EXPECT_EQ(g.FFormLeft, 70);
}

TEST(SortColumnPicker, SplitsASampleLineAndEndsAtItsEnd) {
    // Positions count from 1 and include the end. In "word  ;abc" the word takes columns 1 to 6
    // with its blanks, the semicolon at 7 belongs to nobody, and "abc" is 8 to 10. The last column
    // runs to the end of the line whatever follows the word: "ab  ;; \t" has 8 characters and
    // gives 1 to 8. Text comes without the separators.
    struct TCase {
        const char* Line;
        QList<TSampleColumn> Want;
    } cases[] = {
        {"word  ;abc", {{1, 6, "word"}, {8, 10, "abc"}}},
        {"abc", {{1, 3, "abc"}}},
        {"a\tb", {{1, 2, "a"}, {3, 3, "b"}}},
        {"ab\t", {{1, 3, "ab"}}},
        {"ab  ;; \t", {{1, 8, "ab"}}},
        {"x  y  ", {{1, 3, "x"}, {4, 6, "y"}}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        const QList<TSampleColumn> got = SplitSampleColumns(QString::fromLatin1(c.Line));
        // Stops here when the counts differ, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.Want.size()) << c.Line;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Start, c.Want[i].Start) << c.Line << " #" << i;
            EXPECT_EQ(got[i].End, c.Want[i].End) << c.Line << " #" << i;
            EXPECT_EQ(got[i].Text, c.Want[i].Text) << c.Line << " #" << i;
        }
    }
}

TEST(SortColumnPicker, CheckingAnEntryTakesItsRangeAndEnablesOk) {
    // The range 8 to 10 is exactly the second column of this line, so that entry appears checked.
    TGetColumnsForm f(TToolText{}, "word  ;abc", "8", "10");
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(f.ListView1->topLevelItem(1)->checkState(0), Qt::Checked) << "the key's range is shown checked";
    EXPECT_FALSE(f.btnOk->isEnabled()) << "until the user checks an entry";
    f.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Checking one entry clears the other, so the form holds one range at a time.
    EXPECT_EQ(f.ListView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.FStartX, "1");
    EXPECT_EQ(f.FEndX, "6");
    EXPECT_TRUE(f.btnOk->isEnabled());
    f.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // With the last check gone there is no range to take, so OK goes off again.
    EXPECT_FALSE(f.btnOk->isEnabled());
}

namespace {

// Four edits of the whole text, one undo record each.
std::unique_ptr<TQvMemo> EditedMemo(int Edits) {
    auto m = std::make_unique<TQvMemo>();
    m->SetText("one\r\ntwo");
    // Drops whatever SetText recorded, so the undo list holds the edits below and nothing else.
    // The row counts in the tests depend on this.
    m->ClearUndoList();
    for (int i = 0; i < Edits; ++i) {
        // With the whole text selected the insertion replaces it: after three edits the text is
        // "2", and one undo gives "1".
        m->SelectAll(true);
        m->acnInsertText(QString::number(i), QString(), false, false, false, false, 0);
    }
    return m;
}

// Joins the lines with a bar, so one comparison checks both the text and the number of lines.
QString MemoText(TQvMemo& M) {
    QStringList l;
    for (int i = 0; i < M.Lines()->GetCount(); ++i) l << M.Lines()->GetLineString(i);
    return l.join('|');
}

}  // namespace

// The newest step is in row 0. After three edits and one undo, row 0 is the undone step, row 1 the
// current state, and row 3 the text before the edits.
TEST(UndoHistoryForm, ListsTheStepsMarksTheCurrentOneAndRevertsToAnyRow) {
    auto memo = EditedMemo(3);
    memo->Undo();
    const QString after = MemoText(*memo);
    TUndoHistoryForm f(TToolText{}, memo.get());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Three steps and one more row for the starting state, shown as "-".
    ASSERT_EQ(f.ListBox->count(), 4);
    EXPECT_EQ(f.ListBox->item(3)->text(), "-");
    EXPECT_EQ(memo->UndoList()->Pos(), 1) << "the marker's row";
    EXPECT_TRUE(f.btnUndo->isEnabled());
    EXPECT_TRUE(f.btnRedo->isEnabled());
    EXPECT_FALSE(f.btnRevert->isEnabled()) << "no row chosen";
    f.ListBox->setCurrentRow(1);
    EXPECT_FALSE(f.btnRevert->isEnabled()) << "the current row";
    // A click on the list's viewport takes the path of a user's choice; visualItemRect gives the
    // row's place in that viewport.
    QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, {}, f.ListBox->visualItemRect(f.ListBox->item(3)).center());
    ASSERT_EQ(f.ListBox->currentRow(), 3);
    ASSERT_TRUE(f.btnRevert->isEnabled());
    // Goes from row 1 to row 3, which means two undos in one click.
    QTest::mouseClick(f.btnRevert, Qt::LeftButton);
    EXPECT_EQ(MemoText(*memo), "one|two") << "every step undone";
    // The position counts undone steps from the newest, so 3 of 3 leaves nothing to undo, and Undo
    // goes off.
    EXPECT_EQ(memo->UndoList()->Pos(), 3);
    EXPECT_TRUE(f.btnRedo->isEnabled());
    EXPECT_FALSE(f.btnUndo->isEnabled());
    EXPECT_FALSE(f.btnRevert->isEnabled());
    f.ListBox->setCurrentRow(1);
    // The same button also goes forward: from row 3 to row 1 it redoes two steps and reaches the
    // text noted at the start.
    QTest::mouseClick(f.btnRevert, Qt::LeftButton);
    EXPECT_EQ(MemoText(*memo), after);
}

TEST(UndoHistoryForm, RowsAreColouredByTheUndoAndSavePositions) {
    auto memo = EditedMemo(5);
    TUndoHistoryForm f(TToolText{}, memo.get());
    TQvUndoList* u = memo->UndoList();
    // Paints a row into an image of its own, so no window is needed, and reads one pixel near the
    // lower right corner as the background colour. The painter is ended before the image is read.
    auto colour = [&f](int Row) {
        QImage img(200, f.RowHeight(), QImage::Format_RGB32);
        QPainter p(&img);
        f.PaintRow(p, img.rect(), Row, false);
        p.end();
        return QColor(img.pixel(img.width() - 6, img.height() - 6)).name();
    };
    // Two steps undone and the save three steps down: rows 0 and 1 are grey as undone, row 2 is
    // yellow as changed since the save, rows 3 and 4 are green as saved.
    u->SetPos(2);
    u->SetSavePos(3);
    EXPECT_EQ(colour(0), "#f0f0f0");
    EXPECT_EQ(colour(1), "#f0f0f0");
    EXPECT_EQ(colour(2), "#fafab4");
    EXPECT_EQ(colour(3), "#a0f08c");
    EXPECT_EQ(colour(4), "#a0f08c");
    EXPECT_EQ(colour(5), "#f0f0f0") << "the state before all steps";
    u->SetPos(0);
    u->SetSavePos(0);
    // When the current position is also the saved one, no yellow is left between them.
    EXPECT_EQ(colour(0), "#a0f08c");
    // The undo has now gone past the saved state at 0, so the current text is not the saved one.
    // Row 3 turns yellow, and so does row 0, although its step is undone.
    u->SetPos(1);
    EXPECT_EQ(colour(0), "#fafab4");
    EXPECT_EQ(colour(3), "#fafab4");
}
