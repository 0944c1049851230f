// The keyword list of followed log files: the file the dialog writes and the editors read, and the dialog's
// own rules (Enter adds, Cancel writes nothing).
#include "app/documents/FollowTail.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the keyword file of followed logs from both sides: the functions that read and write it,
// and the dialog that edits it. SetUp derives Path from a fresh temporary directory, so no keyword
// file exists until a test writes one. The dialog tests write a starting file, operate the
// controls and read the file again, because only the file shows what OK or Cancel did.
class FollowTail : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Path = TailKeywordsPath(Dir.path());
    }
    QTemporaryDir Dir;
    QString Path;
};

// Sets only the options given as parameters; the others keep the defaults of TTailKeyword, and
// FontStyles is not filled in here.
TTailKeyword Keyword(const QString& Text, TColor Fore, TColor Back, bool Bold = false, bool RegEx = false) {
    TTailKeyword k;
    k.Keyword = Text;
    k.Option.ColorText = Fore;
    k.Option.ColorBk = Back;
    k.Option.Bold = Bold;
    k.Option.RegEx = RegEx;
    return k;
}

}  // namespace

// Five keywords are written and three come back: the empty one is left out, and the second ERROR
// replaces the values of the first but keeps its place at the top.
TEST_F(FollowTail, TheFileKeepsEveryKeyAndTheLaterOfTwoEqualKeywordsWins) {
    EXPECT_TRUE(ReadTailKeywords(Path).empty()) << "a missing file gives no keywords";
    TTailKeyword warn = Keyword(QStringLiteral("WARN"), 0x00FFFF, 0x000000);
    warn.Option.Italic = warn.Option.Underline = warn.Option.Transparent = true;
    // Set against the default, which is true, so that the check below cannot pass by a missing
    // key.
    warn.Option.IgnoreCase = false;
    ASSERT_TRUE(WriteTailKeywords(Path, {Keyword(QStringLiteral("ERROR"), 0x0000FF, 0xFFFFFF),
                                         Keyword(QStringLiteral("\\d+ ms"), 0x112233, 0x445566, true, true), warn,
                                         Keyword(QString(), 1, 2),
                                         Keyword(QStringLiteral("ERROR"), 0x00FF00, 0x111111, true)}));
    EXPECT_TRUE(ReadTestFile(Path).startsWith("\xFF\xFE")) << "UTF-16 LE with its mark";
    const std::vector<TTailKeyword> back = ReadTailKeywords(Path);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Keyword, QStringLiteral("ERROR"));
    EXPECT_EQ(back[0].Option.ColorText, 0x00FF00u) << "the later ERROR's values";
    EXPECT_EQ(back[0].Option.ColorBk, 0x111111u);
    EXPECT_TRUE(back[0].Option.Bold);
    // The writer was given only the Bold flag, so the reader has to work out the combined style
    // from the single flags.
    EXPECT_EQ(back[0].Option.FontStyles, fsBold);
    EXPECT_TRUE(back[1].Option.RegEx);
    // The backslash and the blank inside the keyword must survive, since the keyword serves as a
    // section name in the file.
    EXPECT_EQ(back[1].Keyword, QStringLiteral("\\d+ ms"));
    EXPECT_TRUE(back[2].Option.Italic && back[2].Option.Underline && back[2].Option.Transparent);
    EXPECT_FALSE(back[2].Option.IgnoreCase);
    // The editors' reader.
    TMonitorLogFileOptionList list;
    // An entry from before the call must disappear: the reader replaces the list, so the count is
    // 3 and not 4.
    list.Add(QStringLiteral("stale"), {});
    MemoGetFollowTailOptions(Path, list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Keyword(2), QStringLiteral("WARN"));
}

TEST_F(FollowTail, MissingKeysTakeTheirDefaults) {
    // A section with one key, written by hand, so the values checked below come from the reader's
    // defaults and not from the writer.
    PutTestFile(Path, "\xFF\xFE" + Utf16(QStringLiteral("[FAIL]\r\nBold=1\r\n"), false));
    const std::vector<TTailKeyword> k = ReadTailKeywords(Path);
    ASSERT_EQ(k.size(), 1u);
    // 16777215 is 0xFFFFFF, and the background 8388608 is 0x800000.
    EXPECT_EQ(k[0].Option.ColorText, 16777215u);
    EXPECT_EQ(k[0].Option.ColorBk, 8388608u);
    EXPECT_TRUE(k[0].Option.IgnoreCase);
    EXPECT_FALSE(k[0].Option.RegEx || k[0].Option.Transparent || k[0].Option.Italic);
}

TEST_F(FollowTail, TheDialogAddsOnEnterAndOnlyOkWrites) {
    ASSERT_TRUE(WriteTailKeywords(Path, {Keyword(QStringLiteral("ERROR"), 0x0000FF, 0xFFFFFF, true)}));
    // The whole file is kept as bytes, so even a rewrite with equal keywords but a different
    // layout would be noticed.
    const QByteArray before = ReadTestFile(Path);
    {
        TMonitorLogFileOptions d(Path, 0xFFFFFF);
        d.show();
        ASSERT_EQ(d.ListBox1->count(), 1);
        EXPECT_EQ(d.ListBox1->currentRow(), 0) << "the first keyword is shown";
        EXPECT_TRUE(d.cbBold->isChecked());
        EXPECT_FALSE(d.btnAdd->isEnabled()) << "nothing to add yet";
        QTest::keyClicks(d.RzEdit1, QStringLiteral("Timeout"));
        EXPECT_TRUE(d.btnAdd->isEnabled());
        // In a dialog, Return normally presses the default button. Here it has to add the keyword
        // and leave the dialog open.
        QTest::keyClick(d.RzEdit1, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter adds and does not close";
        ASSERT_EQ(d.ListBox1->count(), 2);
        EXPECT_TRUE(d.RzEdit1->text().isEmpty());
        // The new keyword becomes the selected one, which matters because the option controls act
        // on the selection.
        EXPECT_EQ(d.ListBox1->currentRow(), 1);
        d.btnCancel->click();
    }
    EXPECT_EQ(ReadTestFile(Path), before) << "Cancel writes nothing";
    {
        TMonitorLogFileOptions d(Path, 0xFFFFFF);
        d.show();
        QTest::keyClicks(d.RzEdit1, QStringLiteral("Timeout"));
        // Calls the handler directly; the way through the Enter key is covered above.
        d.btnAddClick();
        // The controls' changes go into the selected keyword, the one just added.
        d.cbBold->setChecked(false);
        d.SetTextColor(0x00FF00);
        d.cbIgnoreCase->setChecked(false);
        // Only now do the added keyword and its changed options reach the file.
        d.btnOk->click();
    }
    const std::vector<TTailKeyword> k = ReadTailKeywords(Path);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[1].Keyword, QStringLiteral("Timeout"));
    EXPECT_EQ(k[1].Option.ColorText, 0x00FF00u);
    // The starting keyword is bold and the new one is not, so a change applied to the wrong row
    // would show in one of these checks.
    EXPECT_FALSE(k[1].Option.Bold);
    EXPECT_FALSE(k[1].Option.IgnoreCase);
    EXPECT_TRUE(k[0].Option.Bold) << "the first keyword keeps its own style";
}

TEST_F(FollowTail, ClearEmptiesTheListAndOkWritesAnEmptyFile) {
    ASSERT_TRUE(WriteTailKeywords(Path, {Keyword(QStringLiteral("ERROR"), 1, 2)}));
    TMonitorLogFileOptions d(Path, 0xFFFFFF);
    d.show();
    d.btnClear->click();
    EXPECT_EQ(d.ListBox1->count(), 0);
    // With an empty list there is no selection left to delete.
    EXPECT_FALSE(d.btnDelete->isEnabled());
    d.btnOk->click();
    // The file held ERROR before, so OK must replace the old content and not just add to it or
    // leave the file alone.
    EXPECT_TRUE(ReadTailKeywords(Path).empty());
}
