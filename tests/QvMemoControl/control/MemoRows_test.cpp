// Rows and lines of the editor control over folded and wrapped rows, and its single-line access.
#include "MemoTestSupport.h"

class MemoFolding : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo.SetLinesText(Numbered(14));
        memo.SetAllowNodes(true);
        // Line 3 heads a collapsed selection fold over lines 4 to 9 (folding without a definition).
        memo.SetSelFoldLines(QStringLiteral("3:1:9|"));
        memo.UpdateFoldData(false);
        memo.SetTextCursor(0, 0, true);
    }
    TRecordingMemo memo;
};

TEST_F(MemoFolding, RowsAndLinesSkipTheCollapsedNode)
{
    ASSERT_TRUE(memo.FoldingActive());
    struct Case { int line, row; };
    for (Case c : {Case{0, 0}, {3, 3}, {10, 4}, {13, 7}}) {
        EXPECT_EQ(memo.GetRowFromLine(c.line), c.row) << c.line;
        EXPECT_EQ(memo.GetLineFromRow(c.row, true), c.line) << c.row;
    }
    EXPECT_EQ(memo.GetVisibleLines(0, 12), 6);
    // Swapped arguments change the sign, while the counting function below gives the plain
    // distance either way. From 0 to 12 it is 12 - 6 = 6.
    EXPECT_EQ(memo.GetVisibleLines(12, 0), -6);
    EXPECT_EQ(memo.CountVisibleLinesBetween(12, 0), 6);
    EXPECT_EQ(memo.GetVisibleLineCount(), 8);
}

TEST_F(MemoFolding, RowsBelowTheTextAndAboveTheTopLine)
{
    EXPECT_EQ(memo.GetLineFromRow(9, true), 13) << "clamped to the last line";
    // The last line is row 7, so row 9 is two further on: 13 + 2 = 15.
    EXPECT_EQ(memo.GetLineFromRow(9, false), 15) << "one line per row below the text";
    memo.SetGreedyVerticalScroll(true);   // a short text scrolls past its end only in greedy mode
    memo.SetTopLine(12);
    EXPECT_EQ(memo.GetRowFromLine(2), -4) << "rows of lines 11, 10, 3 and 2 above: hidden lines take none";
    EXPECT_EQ(memo.GetLineFromRow(1, true), 13);
}

TEST_F(MemoFolding, RowMappingIsPlainArithmeticWithoutFolding)
{
    memo.SetLinesText(Numbered(200));
    memo.SetAllowNodes(false);
    memo.SetTopLine(100);
    EXPECT_EQ(memo.GetLineFromRow(5, true), 105);
    EXPECT_EQ(memo.GetRowFromLine(95), -5);
    EXPECT_EQ(memo.GetVisibleLines(3, 10), 7);
    memo.SetAllowNodes(true);
    memo.SetHexViewField(true);
    EXPECT_EQ(memo.GetRowFromLine(7), 7) << "hex view counts lines from the top of the data";
}

TEST(MemoRows, WrappedRowsJoinIntoLogicalLines)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("first "), QStringLiteral("half"), QStringLiteral("second"),
                       QStringLiteral("third")});
    memo.SetWordWrapField(true);
    // Marks row 1 as the continuation of row 0, so four rows make three logical lines.
    memo.SetWrapped(1, true);
    EXPECT_TRUE(memo.GetWrapped(1));
    EXPECT_FALSE(memo.GetWrapped(2));
    EXPECT_FALSE(memo.GetWrapped(99));
    EXPECT_EQ(memo.GetLineText(0, 1), QStringLiteral("first half"));
    // Starting at a continuation row gives that row alone without the start of its line; only true
    // line ends become breaks. A range that runs backwards, as in the next check, gives an empty
    // string.
    EXPECT_EQ(memo.GetLineText(1, 3), QStringLiteral("half\r\nsecond\r\nthird"));
    EXPECT_EQ(memo.GetLineText(3, 2), QString());
    struct Case { int row, line; };
    for (Case c : {Case{0, 0}, {1, 0}, {2, 1}, {3, 2}}) EXPECT_EQ(memo.GetUnwrappedLine(c.row, 0, 0), c.line) << c.row;
    EXPECT_EQ(memo.GetUnwrappedLine(3, 1, 2), 2) << "counted from a known logical line";
    EXPECT_EQ(memo.GetWrapStartLine(1), 0);
    memo.SetWordWrapField(false);
    EXPECT_EQ(memo.GetUnwrappedLine(3, 0, 0), 3) << "without wrap a row is a line";
}

TEST(MemoRows, LineAccessOutsideTheStoreIsNeutral)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("\t ab c\u00A0"), QStringLiteral("xyz")});
    EXPECT_EQ(memo.CharAt(1, 1), QLatin1Char('x'));
    // Columns 0 and 4 lie just outside "xyz", and both give the null character, as does a line
    // that does not exist.
    EXPECT_EQ(memo.CharAt(1, 0), QChar(0));
    EXPECT_EQ(memo.CharAt(1, 4), QChar(0));
    EXPECT_EQ(memo.CharAt(5, 1), QChar(0));
    // Trimming removes the tab and space in front and the no-break space at the end but keeps the
    // inner space. The untrimmed call below keeps the no-break space, and its 99 stops at the end
    // of the line.
    EXPECT_EQ(memo.GetStringAt(0, 1, 7, true), QStringLiteral("ab c"));
    EXPECT_EQ(memo.GetStringAt(0, 3, 99, false), QStringLiteral("ab c\u00A0"));
    EXPECT_EQ(memo.GetStringAt(4, 1, 2, false), QString());
    EXPECT_EQ(memo.LineLength(1), 3);
    EXPECT_EQ(memo.LineLength(-1), 0);
    memo.DeleteCharsAt(1, 2, 1);
    EXPECT_EQ(memo.LineText(1), QStringLiteral("xz"));
    memo.DeleteCharsAt(7, 1, 1);

    // A missing line still yields a usable object and not null, so callers need no check, but what
    // they write does not last to the next request.
    TAttribute* neutral = memo.GetLineAttributes(-1);
    neutral->SetValue(abLinemark, true);
    EXPECT_FALSE(memo.GetLineAttributes(-1)->GetValue(abLinemark)) << "changes to a neutral attribute are lost";
    EXPECT_FALSE(memo.GetLineAttributes(0)->GetValue(abLinemark));
    memo.GetLineAttributes(0)->SetValue(abLinemark, true);
    EXPECT_TRUE(memo.GetLineAttributes(0)->GetValue(abLinemark)) << "a line's own attribute keeps its changes";
}

TEST(MemoRows, CachedStateIsTakenFromTheNearestEnabledLineAbove)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TStyle s;
    s.SetValue(0, true);
    s.Properties.BracketId = 5;
    memo.MemoLines()->SetLineStyle(0, s);
    memo.SetLineEnabled(1, false);
    bool cached = false;
    EXPECT_EQ(memo.GetLineStyle(1, cached).Properties.BracketId, 5);
    EXPECT_TRUE(cached);
    memo.GetLineStyle(2, cached);
    EXPECT_FALSE(cached);
    EXPECT_EQ(memo.GetLineStyle(-1, cached).Properties.BracketId, -1);
    EXPECT_FALSE(cached);
}

TEST(MemoRows, SelectionRangesAreOrdered)
{
    TRecordingMemo memo;
    memo.SetLinesText(Numbered(10));
    QStringList ls{QStringLiteral("old")};
    // Without a selection the list is emptied as well, so old entries cannot be mistaken for a
    // result.
    EXPECT_EQ(memo.GetSelectionRanges(ls), 0);
    EXPECT_TRUE(ls.isEmpty());
    memo.SetSelectionFields(2, 7, 1, 3);
    EXPECT_EQ(memo.GetSelectionRanges(ls), 5);
    EXPECT_EQ(ls, QStringList{QStringLiteral("3=7")});
    // Ending at column 1 of a line, either way round: the line before is the last.
    memo.SetSelectionFields(0, 7, 0, 3);
    EXPECT_EQ(memo.GetSelectionRanges(ls), 4);
    EXPECT_EQ(ls, QStringList{QStringLiteral("3=6")});
}
