// Word wrap of the editor control: break rules, both builders, rebuilds after edits, wrap and unwrap.
#include "MemoWrapSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QTest>

class MemoWrap : public ::testing::Test {
protected:
    void SetUp() override { SetVisibleColumns(memo, 20); }
    void Wrap(const QStringList& lines)
    {
        memo.SetLinesText(lines);
        memo.SetWordWrap(true);
    }
    TRecordingMemo memo;
};

TEST_F(MemoWrap, BreakRulesOfTheColumnBuilder)
{
    ASSERT_EQ(memo.VisiblePosCount(), 20);
    struct Case {
        const char* line;
        QStringList rows;
        const char* why;
    };
    const Case cases[] = {
        {"alpha beta gamma delta", {"alpha beta gamma ", "delta"}, "the space stays on the first row"},
        {"abcdefghijklmn(pqrstuvwxyz", {"abcdefghijklmn", "(pqrstuvwxyz"}, "an opening bracket starts the next row"},
        {"abcdefghijklmn)pqrstuvwxyz", {"abcdefghijklmn)", "pqrstuvwxyz"}, "a closing bracket ends the row"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         {"xxxxxxxxxxxxxxxxxxx", "xxxxxxxxxxxxxxxxxxx", "xx"}, "no break character: cut at the column width"},
        {"short", {"short"}, "a line that fits stays one row"},
    };
    for (const Case& c : cases) {
        memo.SetWordWrap(false);
        Wrap({QString::fromLatin1(c.line)});
        EXPECT_EQ(Rows(memo), c.rows) << c.why;
        for (int i = 1; i < memo.LineCount(); ++i) EXPECT_TRUE(memo.GetWrapped(i)) << c.why;
        EXPECT_FALSE(memo.GetWrapped(0));
    }
}

// A word longer than the old 20-column look-back moves whole to the next row; only a word wider than the row is
// cut at its edge.
TEST_F(MemoWrap, AWordMovesWholeToTheNextRowWhereItFits)
{
    SetVisibleColumns(memo, 40);
    ASSERT_EQ(memo.VisiblePosCount(), 40);
    struct Case {
        QString line;
        QStringList rows;
    };
    const QString word = QStringLiteral("counterrevolutionariesandmore");   // 29 characters
    const Case cases[] = {
        {"abcdefghij " + word + " end", {"abcdefghij ", word + " end"}},
        {"one two three " + word + " " + word, {"one two three ", word + " ", word}},
        {"abcdefghij " + QString(50, u'y'), {"abcdefghij ", QString(39, u'y'), QString(11, u'y')}},
    };
    for (const Case& c : cases) {
        memo.SetWordWrap(false);
        Wrap({c.line});
        EXPECT_EQ(Rows(memo), c.rows) << c.line.toStdString();
    }
    // An edit rewraps the same way.
    memo.SetWordWrap(false);
    Wrap({"abcdefghij end"});
    memo.SetTextCursor(11, 0, true);
    memo.InsertText(word + " ", false);
    EXPECT_EQ(Rows(memo), (QStringList{"abcdefghij ", word + " end"}));
}

TEST_F(MemoWrap, CommentEndIsNeverSplitNorLeftAtTheRowEnd)
{
    auto* styles = new TQvCustomMemoStyles();
    styles->CommentEndA = QStringLiteral("*/");
    memo.SetSyntaxStyles(styles);
    Wrap({QStringLiteral("abcdefghijklmnopq*/rstuvwxyz"), QStringLiteral("abcdefghijklmnopqr*/stuvwxyz")});
    EXPECT_EQ(Rows(memo), (QStringList{"abcdefghijklmnopq", "*/rstuvwxyz", "abcdefghijklmnopqr", "*/stuvwxyz"}));
}

TEST_F(MemoWrap, IndentedContinuationRowsAreNarrower)
{
    // Eight blanks: continuation rows lose min(8 - 1, 4) columns and are searched four columns earlier.
    const QString line = QString(8, QLatin1Char(' ')) + QString(60, QLatin1Char('y'));
    Wrap({line});
    const QStringList rows = Rows(memo);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0].size(), 19);
    EXPECT_EQ(rows[1].size(), 11) << "width 15, the search margin four earlier, no break: margin - 1";
    EXPECT_EQ(rows.join(QString()), line);
    memo.SetWordWrap(false);
    memo.SetIndentWrappedLines(false);
    memo.SetWordWrap(true);
    EXPECT_EQ(memo.LineText(1).size(), 19);
}

TEST_F(MemoWrap, ContinuationRowsGetFreshAttributesAndTheFirstKeepsItsBookmark)
{
    memo.SetLinesText({QStringLiteral("one"), QStringLiteral("alpha beta gamma delta epsilon zeta eta theta")});
    memo.GetLineAttributes(1)->Bookmark = 3;
    memo.GetLineAttributes(1)->SpellList.append(TSpellRec{});
    memo.SetWordWrap(true);
    ASSERT_GT(memo.LineCount(), 3);
    EXPECT_EQ(memo.GetLineAttributes(1)->Bookmark, 3);
    EXPECT_TRUE(memo.GetLineAttributes(1)->SpellList.isEmpty()) << "spelling is checked again";
    for (int i = 2; i < memo.LineCount(); ++i) {
        EXPECT_TRUE(memo.GetLineAttributes(i)->SpellCheck());
        EXPECT_EQ(memo.GetLineAttributes(i)->Bookmark, -1);
    }
    memo.SetWordWrap(false);
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.GetLineAttributes(1)->Bookmark, 3);
}

TEST_F(MemoWrap, CaretAndSelectionFollowTheirCharacters)
{
    memo.SetLinesText({QStringLiteral("head"), QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota")});
    memo.SetTextCursor(40, 1, true);
    memo.SetSelectionFields(2, 0, 40, 1);
    memo.SetWordWrap(true);
    const QChar at = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota")[40];
    EXPECT_GE(memo.CurY(), 3) << "on the third row of the line";
    EXPECT_EQ(memo.LineText(memo.CurY())[memo.CurX()], at);
    EXPECT_EQ(memo.SelEndX(), memo.CurX());
    EXPECT_EQ(memo.SelStartY(), 0);
    memo.SetWordWrap(false);
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(memo.CurX(), 40) << "unwrapping puts the caret on the same character";
    EXPECT_EQ(memo.SelEndY(), 1);
    EXPECT_EQ(memo.SelEndX(), 40);
}

// Rows count from the top row's logical line: every way the top moves (scroll, caret past the view, back) must
// move that line with it, or rows map to the wrong lines from then on.
TEST_F(MemoWrap, RowsMapToTheirLinesWhereverTheTopMoves)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("line %1 alpha beta gamma delta").arg(i);
    Wrap(lines);
    const auto check = [&](const char* step) {
        int line = -1;
        for (int r = 0; r < memo.LineCount(); r += 7) {
            line = 0;
            for (int k = 1; k <= r; ++k) line += memo.GetWrapped(k) ? 0 : 1;
            int x = 0, y = r;
            memo.RowPosToLogical(x, y);
            ASSERT_EQ(y, line) << step << ", row " << r;
            x = 0;
            memo.LogicalPosToRow(x, y);
            ASSERT_EQ(y, memo.GetWrapStartLine(r)) << step << ", row " << r;
        }
    };
    memo.SetTopLine(150);
    check("scrolled");
    memo.SetTextCursor(0, memo.LineCount() - 1, true);   // the caret pulls the view down
    check("caret at the end");
    memo.SetTextCursor(0, 3, true);   // and up again
    check("caret at the start");
    memo.InsertText(QStringLiteral("EDIT EDIT EDIT EDIT "), false);
    check("after an edit");
}

TEST_F(MemoWrap, SwitchingWrapIsNoEdit)
{
    memo.SetLinesText({QString(100, QLatin1Char('z'))});
    memo.InternalUndoList()->SetSavePosIndex(0);
    memo.SetModified(false);
    memo.SetWordWrap(true);
    memo.SetWordWrap(false);
    EXPECT_FALSE(memo.Modified());
    EXPECT_EQ(memo.InternalUndoList()->SavePosIndex(), 0);
}

TEST_F(MemoWrap, NarrowWindowsAndRightMarginLimits)
{
    SetVisibleColumns(memo, 15);
    Wrap({QString(60, QLatin1Char('q'))});
    EXPECT_EQ(memo.LineCount(), 1) << "fewer than 16 visible columns wrap nothing";
    memo.SetWordWrap(false);
    SetVisibleColumns(memo, 20);
    memo.SetWrapAtRightMargin(true);
    memo.SetRightMargin(10);
    Wrap({QString(200, QLatin1Char('q'))});
    EXPECT_EQ(memo.RightMargin(), 80) << "a margin below 16 columns becomes 80";
    EXPECT_EQ(memo.LineText(0).size(), 79);
}

TEST_F(MemoWrap, FixedWidthsOfColumnModeBinaryAndForcedWrap)
{
    memo.SetWrapAtColumn(true);
    memo.SetWrapAtColumnValue(30);
    Wrap({QString(70, QLatin1Char('k'))});
    EXPECT_EQ(Rows(memo), (QStringList{QString(29, 'k'), QString(29, 'k'), QString(12, 'k')}));
    memo.SetWordWrap(false);
    memo.SetWrapAtColumn(false);
    // Forced wrap: the longest line passes ForcewrapLength x cell width on a change, with word wrap off.
    memo.SetForcewrapLength(20);
    memo.SetLinesText({QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda")});
    memo.SetMaxLength(20 * memo.CellSizeRec().W + 1);
    memo.LinesChanged(false, false, true);
    EXPECT_TRUE(memo.ForceWrap());
    EXPECT_EQ(memo.LineText(0), QStringLiteral("alpha beta gamma del")) << "cut at 20 without a break search";
    memo.SetMaxLength(0);
    memo.LinesChanged(false, false, true);
    EXPECT_FALSE(memo.ForceWrap());
    EXPECT_EQ(memo.LineCount(), 1);
}

TEST_F(MemoWrap, EditsRewrapOnlyTheirLineAndMatchAFullWrap)
{
    QStringList words;
    for (int i = 0; i < 400; ++i) words << QStringLiteral("w%1").arg(i * 37 % 1000);
    const QString line = words.join(QLatin1Char(' '));
    Wrap({QStringLiteral("before"), line, QStringLiteral("after")});
    const int rows = memo.LineCount();
    // Type into the middle of the line's tenth row, as the insertion does, then rebuild that row.
    const int row = 10;
    memo.MemoLines()->SetLineString(row, memo.LineText(row).insert(3, QStringLiteral("XYZXYZXYZ")));
    memo.SetTextCursor(5, row, true);
    memo.InvalidateWrap(row, row, true, false, false);
    QStringList expected{QStringLiteral("before")};
    QString edited = LogicalLines(memo)[1];
    for (int n : memo.WrapRowLengths(edited)) {
        expected << edited.left(n);
        edited.remove(0, n);
    }
    expected << QStringLiteral("after");
    EXPECT_EQ(Rows(memo), expected) << "the same rows as a wrap of the whole line";
    EXPECT_GE(memo.LineCount(), rows);
    EXPECT_EQ(memo.LineText(memo.LineCount() - 1), QStringLiteral("after"));
    EXPECT_EQ(LogicalLines(memo)[1].size(), line.size() + 9);
}

TEST_F(MemoWrap, EditInAGiantLineKeepsRowsValid)
{
    // A line of several thousand rows: the rebuild after an edit is local and every row still fits.
    QString line;
    for (int i = 0; i < 9000; ++i) line += QStringLiteral("%1, ").arg(i % 97);
    Wrap({line});
    ASSERT_GT(memo.LineCount(), 1000);
    const int row = memo.LineCount() / 2;
    memo.MemoLines()->SetLineString(row, memo.LineText(row).insert(2, QStringLiteral("\"key\": 12345678")));
    memo.SetTextCursor(4, row, true);
    memo.InvalidateWrap(row, row, true, false, false);
    const QStringList rows = Rows(memo);
    for (const QString& r : rows) EXPECT_LE(r.size(), 20);
    QString joined = rows.join(QString());
    EXPECT_EQ(joined.size(), line.size() + 15);
    EXPECT_TRUE(joined.contains(QStringLiteral("\"key\": 12345678")));
}

TEST_F(MemoWrap, BreakHelpersOnTheirOwn)
{
    struct Case {
        const char* w;
        int margin, offset, expected;
    };
    // 1-based positions; the result is the number of characters that stay on the row.
    const Case cases[] = {
        {"", 10, 5, 0},
        {"abc", 10, 5, 3},
        {"abcdefgh ijklmnop", 12, 8, 9},
        {"abcdefghijklmnop", 12, 8, 11},
        {"abcdefghij{lmnop", 12, 8, 10},
        {"abc def ghijklmnop", 12, 8, 11},   // breaks before position 9 do not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.FindLineBreakFromString(QString::fromLatin1(c.w), c.margin, c.offset), c.expected) << c.w;
    EXPECT_EQ(memo.FindLineBreakFromBuffer(QStringLiteral("abcdefgh ijklmnop"), 5, 12, 8), 5);
    const QString text = QStringLiteral("hello world again");
    EXPECT_EQ(memo.FindScriptBreakPos(text, 14), 12) << "after the space that follows \"world\"";
}

TEST(MemoWrapPixels, ProportionalFontWrapsByMeasuredWidth)
{
    TRecordingMemo memo;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    memo.SetFont(f);
    SetVisibleColumns(memo, 30);
    const QString line = QStringLiteral("iiiiiiiiii iiiiiiiiii iiiiiiiiii WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW");
    memo.SetLinesText({line});
    memo.SetWordWrap(true);
    const QStringList rows = Rows(memo);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.join(QString()), line);
    const int width = (memo.VisiblePosCount() - 1) * memo.CellSizeRec().W;
    for (const QString& r : rows) EXPECT_LE(memo.TextMetrics().Width(r), width) << r.toStdString();
    EXPECT_GT(rows[0].size(), 30) << "narrow letters: more characters than columns";
}

TEST(MemoWrapPixels, ProportionalFontMovesLongWordsWhole)
{
    TRecordingMemo memo;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    memo.SetFont(f);
    SetVisibleColumns(memo, 40);
    QStringList words;
    for (int i = 0; i < 12; ++i) words << QString(18 + i % 5, QChar(u'a' + i));
    const QString line = words.join(u' ');
    memo.SetLinesText({line});
    memo.SetWordWrap(true);
    const QStringList rows = Rows(memo);
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.join(QString()), line);
    for (int r = 0; r + 1 < rows.size(); ++r) EXPECT_TRUE(rows[r].endsWith(u' ')) << "row " << r << ": " << rows[r].toStdString();
}

// A force-wrapped line of more than a thousand rows (a one-line JSON file), edited as a user does at the start,
// at a row boundary and inside: the rebuild stays local, and no row but the line's last is a splinter (every one
// holds at least half the limit), while the text is the edited text. A character typed at the start and taken
// back used to leave a row of one character.
TEST_F(MemoWrap, ForcedWrapEditsInAGiantLineLeaveNoSplinterRows)
{
    QString line;
    for (int i = 0; i < 2000; ++i) line += QStringLiteral("{\"q\":\"qu\\\"x%1\"},").arg(i);
    memo.SetForcewrapLength(20);
    memo.SetLinesText({line});
    memo.SetMaxLength(20 * memo.CellSizeRec().W + 1);
    memo.LinesChanged(false, false, true);
    ASSERT_TRUE(memo.ForceWrap());
    ASSERT_GT(memo.LineCount(), 1000);
    QString expected = line;
    const struct {
        const char* What;
        int X, Y;
        std::function<void()> Edit;
        std::function<void(QString&, int)> Mirror;   // the same edit on the plain text, at offset o
    } edits[] = {
        {"typed at the start", 0, 0, [&] { memo.InsertChar(u'Z'); }, [](QString& t, int o) { t.insert(o, u'Z'); }},
        {"taken back", 1, 0, [&] { memo.Backspace(); }, [](QString& t, int o) { t.remove(o - 1, 1); }},
        {"typed at a row's end", 19, 0, [&] { memo.InsertChar(u'Y'); }, [](QString& t, int o) { t.insert(o, u'Y'); }},
        {"pasted inside", 5, 3, [&] { memo.InsertText(QStringLiteral("ABCDEFG"), false); },
         [](QString& t, int o) { t.insert(o, QStringLiteral("ABCDEFG")); }},
    };
    auto offset = [&](int x, int y) {
        int o = x;
        for (int r = 0; r < y; ++r) o += memo.LineText(r).size();
        return o;
    };
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        const QStringList rows = Rows(memo);
        EXPECT_EQ(rows.join(QString()), expected);
        for (int r = 0; r + 1 < rows.size(); ++r) {
            EXPECT_GE(rows[r].size(), 10) << "row " << r;
            EXPECT_LE(rows[r].size(), 20) << "row " << r;
        }
    };
    for (const auto& e : edits) {
        const int o = offset(e.X, e.Y);
        memo.SetTextCursor(e.X, e.Y, true);
        e.Edit();
        e.Mirror(expected, o);
        check(e.What);
    }
    // Deletions one after the other at the start shorten a row until it shares with its neighbour.
    for (int i = 0; i < 15; ++i) {
        memo.SetTextCursor(0, 0, true);
        memo.DeleteChar(-1, -1);
        expected.remove(0, 1);
    }
    check("fifteen deletions at the start");
}

// A line longer than the forced-wrap limit gets wrapped rows however it arrives, as a loaded one does: pasted,
// typed, given back by undo, or put straight into the store (as a script does) outside any edit.
TEST(MemoWrapLongRows, EveryWayALongLineArrivesGetsForcedRows)
{
    const QString longText = QString(95, u'x') + QStringLiteral("END");
    struct Case {
        const char* What;
        std::function<void(TRecordingMemo&)> Edit;
        QString Expected;   // the logical line 1 after the edit
    };
    const Case cases[] = {
        {"pasted", [&](TRecordingMemo& m) { m.SetTextCursor(2, 1, true); m.InsertText(longText, false); },
         QStringLiteral("ab") + longText + QStringLiteral("cd")},
        {"typed", [](TRecordingMemo& m) { m.SetTextCursor(4, 1, true); for (int i = 0; i < 40; ++i) m.InsertChar(u'k'); },
         QStringLiteral("abcd") + QString(40, u'k')},
        {"given back by undo", [&](TRecordingMemo& m) {
             m.SetTextCursor(2, 1, true);
             m.InsertText(longText, false);
             m.SetSelection2(0, 0, 0, 2, false, false);   // the three lines
             m.DeleteSelection(false, true, false, false);
             m.Undo();
         },
         QStringLiteral("ab") + longText + QStringLiteral("cd")},
        {"put by a script", [&](TRecordingMemo& m) {
             m.MemoLines()->SetLineString(1, longText);
             QCoreApplication::processEvents();
         },
         longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRecordingMemo memo;
        SetVisibleColumns(memo, 40);
        memo.SetForcewrapLength(20);
        memo.SetLinesText({QStringLiteral("first"), QStringLiteral("abcd"), QStringLiteral("last")});
        ASSERT_FALSE(memo.ForceWrap());
        c.Edit(memo);
        EXPECT_TRUE(memo.ForceWrap());
        const QStringList rows = Rows(memo);
        for (const QString& r : rows) EXPECT_LE(r.size(), 20) << r.toStdString();
        const QStringList lines = LogicalLines(memo);
        ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines[1], c.Expected);
        EXPECT_EQ(lines[2], QStringLiteral("last"));
    }
}

// End on any row of a line a forced wrap cut goes to the line's end at once (its rows are no lines of the text);
// Home and the next line are where they were.
TEST(MemoWrapLongRows, EndOnAForcedRowGoesToTheLinesEnd)
{
    TRecordingMemo memo;
    SetVisibleColumns(memo, 40);
    memo.SetForcewrapLength(20);
    memo.SetLinesText({QStringLiteral("first"), QString(95, u'x') + QStringLiteral("END"), QStringLiteral("last")});
    memo.MemoLines()->SetLineString(1, QString(95, u'x') + QStringLiteral("END"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(memo.ForceWrap());
    int lastRow = 1;
    while (lastRow + 1 < memo.LineCount() && memo.MemoLines()->IsLineWrapped(lastRow + 1)) ++lastRow;
    ASSERT_GT(lastRow, 2);
    for (int row = 1; row <= lastRow; ++row) {
        memo.SetTextCursor(3, row, true);
        memo.GoEnd(0, false);
        EXPECT_EQ(memo.CurY(), lastRow) << row;
        EXPECT_EQ(memo.CurX(), memo.LineLength(lastRow)) << row;
    }
    memo.SetTextCursor(2, 0, true);
    memo.GoEnd(0, false);
    EXPECT_EQ(memo.CurY(), 0);
    EXPECT_EQ(memo.CurX(), 5);
}

// A line a forced wrap cut is one line for the caret: the seam between two rows is one caret stop from either side
// (Shift+Right five times selects five characters across it), the character at the seam is the next row's first
// (no line break there), and Home from a later row goes to the line's start.
TEST(MemoWrapLongRows, TheSeamIsOneCaretStopAndHomeGoesToTheLinesStart)
{
    TRecordingMemo memo;
    memo.SetProcessShortcuts(true);
    SetVisibleColumns(memo, 40);
    memo.SetForcewrapLength(20);
    QString line;
    for (int i = 0; i < 100; ++i) line += QChar(u'a' + i % 26);
    memo.SetLinesText({QStringLiteral("first"), line, QStringLiteral("last")});
    memo.MemoLines()->SetLineString(1, line);
    QCoreApplication::processEvents();
    ASSERT_TRUE(memo.ForceWrap());
    ASSERT_TRUE(memo.MemoLines()->IsLineWrapped(2));
    const int w = memo.LineLength(1);
    ASSERT_LE(w, 20);
    // Five steps right from two before the seam: five characters, the caret three into the next row.
    memo.SetTextCursor(w - 2, 1, true);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    // (The selection's two ends: two characters of the first row and three of the next.)
    EXPECT_EQ(QRect(QPoint(memo.SelStartX(), memo.SelStartY()), QPoint(memo.SelEndX(), memo.SelEndY())),
              QRect(QPoint(w - 2, 1), QPoint(3, 2)));
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(3, 2));
    // And back: five steps left to where it started.
    for (int i = 0; i < 5; ++i) QTest::keyClick(&memo, Qt::Key_Left);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(w - 2, 1));
    // At the end of a row that the next continues the character is the next row's first, not a line break.
    memo.SetTextCursor(w, 1, true);
    EXPECT_EQ(memo.CharValueAtCursor(), int(line.at(w).unicode()));
    QTest::keyClick(&memo, Qt::Key_Right);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(1, 2)) << "the row's end and the next row's start are one place";
    // Home from the fourth row of the line: its start.
    memo.SetTextCursor(5, 4, true);
    QTest::keyClick(&memo, Qt::Key_Home);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(0, 1));
    // Left at the start of the line's first row goes nowhere else (no line above is joined).
    memo.SetTextCursor(0, 1, true);
    QTest::keyClick(&memo, Qt::Key_Left);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(0, 1));
}

// Undoing inserts in a force-wrapped giant line gives it the rows a load of the same text makes: no row break is
// left where the undone text was (the edit itself may end its rows early at old boundaries, to stay local).
TEST(MemoWrapLongRows, UndoOfInsertsGivesTheRowsOfALoad)
{
    QString line;
    for (int i = 0; i < 2000; ++i) line += QStringLiteral("{\"q\":\"qu\\\"x%1\"},").arg(i);
    auto loaded = [&](TRecordingMemo& m) {
        SetVisibleColumns(m, 40);
        m.SetForcewrapLength(20);
        m.SetLinesText({QStringLiteral("before"), line, QStringLiteral("after")});
        m.SetMaxLength(20 * m.CellSizeRec().W + 1);
        m.LinesChanged(false, false, true);
    };
    TRecordingMemo fresh;
    loaded(fresh);
    ASSERT_TRUE(fresh.ForceWrap());
    ASSERT_GT(fresh.LineCount(), 1000);
    const QStringList want = Rows(fresh);
    const struct {
        const char* What;
        int X, Y;
        std::function<void(TRecordingMemo&)> Edit;
    } edits[] = {
        {"a paste inside a row", 5, 300, [](TRecordingMemo& m) { m.InsertText(QStringLiteral("ABCDEFGHIJKLMNO"), false); }},
        {"keys typed at a row's end", 20, 700, [](TRecordingMemo& m) {
             for (const char c : std::string("typed"))
                 QTest::keyClick(&m, c);
         }},
        {"a paste of more than a row", 3, 1500, [](TRecordingMemo& m) { m.InsertText(QString(47, u'z'), false); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.What);
        TRecordingMemo memo;
        loaded(memo);
        ASSERT_EQ(Rows(memo), want);
        memo.SetTextCursor(e.X, e.Y, true);
        e.Edit(memo);
        ASSERT_NE(LogicalLines(memo)[1], line);
        while (LogicalLines(memo)[1] != line && memo.CanUndo())
            memo.Undo();
        EXPECT_EQ(LogicalLines(memo)[1], line);
        const QStringList rows = Rows(memo);
        EXPECT_EQ(rows.size(), want.size());
        EXPECT_TRUE(rows == want) << "the first row that differs: "
                                  << (std::mismatch(rows.begin(), rows.end(), want.begin(), want.end()).first - rows.begin());
    }
}

// Ctrl+Right, Ctrl+Left and a double click treat a word over a seam of a force-wrapped line as one word.
TEST(MemoWrapLongRows, WordsOverASeamAreOneWord)
{
    TRecordingMemo memo;
    memo.SetProcessShortcuts(true);
    SetVisibleColumns(memo, 40);
    memo.SetForcewrapLength(20);
    // Rows of 20: "aaaaaaaaaaaaaaa seam" | "word bbbbbbbbbbbbbbb" | ...
    const QString line = QString(15, u'a') + QStringLiteral(" seamword ") + QString(15, u'b') + u' ' + QString(30, u'c');
    memo.SetLinesText({QStringLiteral("first"), line, QStringLiteral("last")});
    memo.MemoLines()->SetLineString(1, line);
    QCoreApplication::processEvents();
    ASSERT_TRUE(memo.ForceWrap());
    ASSERT_EQ(memo.LineText(1), QString(15, u'a') + QStringLiteral(" seam"));
    ASSERT_TRUE(memo.MemoLines()->IsLineWrapped(2));
    memo.SetTextCursor(16, 1, true);
    QTest::keyClick(&memo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(4, 2)) << "the end of the word, past the seam";
    QTest::keyClick(&memo, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(16, 1)) << "the start of the word, before the seam";
    const QRect cell = memo.CharCellRect(2, 2);
    QTest::mouseDClick(&memo, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 1, cell.center().y()));
    EXPECT_EQ(QRect(QPoint(memo.SelStartX(), memo.SelStartY()), QPoint(memo.SelEndX(), memo.SelEndY())),
              QRect(QPoint(16, 1), QPoint(4, 2)));
}
