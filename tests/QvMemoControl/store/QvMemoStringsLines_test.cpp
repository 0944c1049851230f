// Line store: rows versus logical lines, caret positions, character offsets, hex offsets and rows as painted.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "tests/support/QvMemoTestHost.h"

#include <gtest/gtest.h>

namespace {

// Rows given as text; a leading '+' marks a continuation row.
struct Doc {
    TQvMemoTestHost host;
    TQvMemoStrings s{&host};
    explicit Doc(std::initializer_list<const char*> rows, bool wrap = true) {
        host.FWordWrap = wrap;
        for (const char* r : rows) {
            QString t = QString::fromUtf8(r);
            const bool wrapped = t.startsWith(u'+');
            s.AppendRow(wrapped ? t.mid(1) : t, kLinefeedCRMask | kLinefeedLFMask, wrapped ? kWrappedMask : 0);
        }
    }
};

} // namespace

TEST(TQvMemoLinesTest, RowsToLogicalLinesAndBack)
{
    Doc d{"L0", "+L0 more", "L1", "L2", "+L2b", "+L2c", "L3"};
    struct Case {
        int row, realLine, mainRow, count;
    };
    for (const Case c : {Case{0, 0, 0, 2}, Case{1, 0, 0, 1}, Case{2, 1, 2, 1}, Case{3, 2, 3, 3}, Case{5, 2, 3, 1},
                         Case{6, 3, 6, 1}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(d.s.GetRealLine(c.row), c.realLine);
        EXPECT_EQ(d.s.GetWrappedMainLineNumber(c.row), c.mainRow);
        EXPECT_EQ(d.s.GetWrappedLineCount(c.row), c.count);
        int cy = c.row;
        d.s.GetUnwrappedLinePos(cy);
        EXPECT_EQ(cy, c.realLine);
    }
    for (const auto& [line, row] : std::vector<std::pair<int, int>>{{1, 2}, {3, 6}, {0, 0}, {2, 3}, {4, 7}, {2, 3}})
        EXPECT_EQ(d.s.GetWrapIndex(line), row) << line;
    // From a top row further down, counting runs backwards.
    d.host.FTopLine = 6;
    d.host.FRealTopLine = 3;
    EXPECT_EQ(d.s.GetRealLine(1), 0);
    EXPECT_EQ(d.s.GetRealLine(3), 2);
    EXPECT_EQ(d.s.GetRealLine(-4), 0);
    int n = 0;
    EXPECT_EQ(d.s.GetUnwrappedLine(4, n), QStringLiteral("L2L2bL2c"));
    EXPECT_EQ(n, 3);
    n = 42;
    EXPECT_EQ(d.s.GetUnwrappedLine(7, n), QString());
    EXPECT_EQ(n, 42);
}

TEST(TQvMemoLinesTest, LogicalLineEditsFollowChangedRows)
{
    Doc d{"L0", "+L0b", "L1", "L2", "+L2b", "L3"};
    EXPECT_EQ(d.s.GetWrapIndex(3), 5);        // caches (row 5, line 3)
    d.s.InsertSilent(0, QStringLiteral("new"));
    EXPECT_EQ(d.s.GetWrapIndex(3), 4);        // one more line above: line 3 is now L2
    d.s.DeleteLineFromReal(3);                // L2 and its continuation row
    EXPECT_EQ(d.s.Count(), 5);
    EXPECT_EQ(d.s.Get(4), QStringLiteral("L3"));
    d.s.DeleteLineFromReal(3);                // the line that starts at the last row: nothing
    EXPECT_EQ(d.s.Count(), 5);
    d.s.InsertLineFromReal(1, QStringLiteral("before L0"));
    EXPECT_EQ(d.s.Get(1), QStringLiteral("before L0"));
    EXPECT_EQ(d.s.Get(2), QStringLiteral("L0"));
}

TEST(TQvMemoLinesTest, FillerRowsAndConversionsWithoutWrap)
{
    Doc d{"a", "filler", "b"};
    d.host.FTextDiffMode = true;
    d.host.FWordWrap = false;
    d.s.GetLineAttribute(1)->Enabled = false;
    EXPECT_EQ(d.s.GetRealLine(1), 1);   // a filler row gets the line after it
    EXPECT_EQ(d.s.GetRealLine(2), 1);
    // Counted from the pane's start, wherever the top stands (the top's index counts filler rows too).
    d.host.FTopLine = 2;
    d.host.FRealTopLine = 2;
    EXPECT_EQ(d.s.GetRealLine(1), 1);
    EXPECT_EQ(d.s.GetRealLine(2), 1);
    d.host.FTextDiffMode = false;
    d.host.FTopLine = 2;
    EXPECT_EQ(d.s.GetRealLine(1), 1);
    EXPECT_EQ(d.host.FRealTopLine, 2);  // without wrapping the editor's pair is brought in step
    EXPECT_EQ(d.s.GetWrapIndex(5), 5);
}

TEST(TQvMemoLinesTest, CaretPositionsBetweenRowsAndLines)
{
    Doc d{"abcd", "+efg", "hi"};
    struct Case {
        int cx, cy, rowX, rowY;
    };
    // Logical (column, line) -> visual (column, row); a column equal to a row's length stays on that row.
    for (const Case c : {Case{4, 0, 4, 0}, Case{5, 0, 1, 1}, Case{7, 0, 3, 1}, Case{9, 0, 5, 1}, Case{1, 1, 1, 2}}) {
        int x = c.cx, y = c.cy;
        d.s.GetWrappedPos(x, y);
        EXPECT_EQ(x, c.rowX) << c.cx << "," << c.cy;
        EXPECT_EQ(y, c.rowY) << c.cx << "," << c.cy;
        if (c.rowX <= d.s.GetLineLength(c.rowY)) {
            d.s.GetUnwrappedPos(x, y);
            EXPECT_EQ(x, c.cx);
            EXPECT_EQ(y, c.cy);
        }
    }
    int x1 = 6, x2 = 7, y = 0;
    d.s.GetWrappedPos(x1, x2, y);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 3);
    EXPECT_EQ(y, 1);
    // Binary mode: 80-byte rows, no wrap flags needed.
    d.host.FBinaryMode = true;
    int bx = 170, by = 1;
    d.s.GetUnwrappedPos(bx, by);
    EXPECT_EQ(bx, 10);
    EXPECT_EQ(by, 3);
    // Hard wrap stores real lines: no conversion.
    d.host.FBinaryMode = false;
    d.host.FHardWrap = true;
    int hx = 5, hy = 0;
    d.s.GetWrappedPos(hx, hy);
    EXPECT_EQ(hx, 5);
    EXPECT_EQ(hy, 0);
}

TEST(TQvMemoLinesTest, CharacterOffsetsCountTwoPerBreak)
{
    TQvMemoStrings s;
    s.AppendRow(u"ab", kLinefeedCRMask | kLinefeedLFMask);
    s.AppendRow(u"c", kLinefeedLFMask);
    s.AppendRow(u"de", kLinefeedLFMask);
    s.AppendRow(u"f", kLinefeedLFMask, kWrappedMask);
    struct Case {
        int x, y;
        std::int64_t pos;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 0, 2}, Case{0, 1, 4}, Case{1, 1, 5}, Case{0, 2, 7}, Case{0, 3, 9},
                         Case{1, 3, 10}}) {
        std::int64_t pos = -1;
        s.GetCharPosFromXY(c.x, c.y, pos);
        EXPECT_EQ(pos, c.pos) << c.x << "," << c.y;
        int x = -1, y = -1;
        s.GetXYFromCharPos(c.pos, x, y, false, 0);
        // The end of a first row followed by a continuation row is the same offset as the continuation's start.
        if (!(c.y == 3 && c.x == 0)) {
            EXPECT_EQ(x, c.x) << c.pos;
            EXPECT_EQ(y, c.y) << c.pos;
        }
    }
    std::int64_t pos = 0;
    s.GetCharPosFromXY(50, 9, pos);   // clamped to the last row's length
    EXPECT_EQ(pos, 10);
    int x = 0, y = 0;
    s.GetXYFromCharPos(500, x, y, false, 0);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(x, 0);
    x = 1;
    y = 1;
    s.GetXYFromCharPos(7, x, y, true, 4);   // starting at row 1 (offset 4), the given column 1 added
    EXPECT_EQ(y, 2);
    EXPECT_EQ(x, 1);
}

TEST(TQvMemoLinesTest, HexOffsetsOfTextRows)
{
    TQvMemoTestHost host;
    TQvMemoStrings s(&host);
    s.AppendRow(u"ab", 0);
    s.AppendRow(u"c", kLinefeedLFMask);
    EXPECT_EQ(s.GetHexCount(), 4);
    EXPECT_EQ(s.TotalHexCount(), 4);
    EXPECT_EQ(s.GetHexPos(1, 0), 3);
    struct Case {
        std::int64_t pos;
        int x, y, result;
    };
    for (const Case c : {Case{0, 0, 0, 1}, Case{2, 2, 0, 1}, Case{3, 0, 1, 2}, Case{4, 1, 1, 1}, Case{9, 1, 1, 1}}) {
        int x = -1, y = -1;
        EXPECT_EQ(s.GetTextPosFromHexPos(c.pos, x, y, false), c.result) << c.pos;
        EXPECT_EQ(x, c.x) << c.pos;
        EXPECT_EQ(y, c.y) << c.pos;
    }
    // A continuation row has no break unit before it; binary mode has none at all.
    s.AppendRow(u"de", kLinefeedLFMask, kWrappedMask);
    EXPECT_EQ(s.GetHexCount(), 6);
    host.FBinaryMode = true;
    EXPECT_EQ(s.GetHexCount(), 5);
    int bx = -1, by = -1;
    EXPECT_EQ(s.GetTextPosFromHexPos(3, bx, by, true), 1);   // no break units between binary rows
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(by, 1);
    int x = -1, y = -1;
    TQvMemoStrings empty;
    EXPECT_EQ(empty.GetTextPosFromHexPos(3, x, y, false), 1);
    EXPECT_EQ(x, -1);
}

TEST(TQvMemoLinesTest, HexDisplayLines)
{
    TQvMemoTestHost host;
    TQvMemoStrings s(&host);
    s.AppendRow(u"AB", 0);
    s.AppendRow(u"C", kLinefeedCRMask | kLinefeedLFMask);
    s.AppendRow(u"D", kLinefeedCRMask);
    QString buf;
    int nLen = 0;
    QPoint pos(0, -1);
    // Text mode, 4 hex characters per unit: breaks as names, short last line padded to full width.
    EXPECT_EQ(s.GetHexBuffer(buf, 1, 4, nLen, pos, 4, false), 4);
    EXPECT_EQ(buf.left(nLen), QStringLiteral(" 00000000 0041 0042 <BR> 0043  AB\u00b6C"));
    EXPECT_EQ(buf.mid(nLen + 1, 4), QStringLiteral("AB\x0C" "C"));
    EXPECT_EQ(s.GetHexBuffer(buf, 5, 4, nLen, pos, 4, false), 2);
    EXPECT_EQ(buf.left(nLen), QStringLiteral(" 00000004 <CR> 0044            \u00a4D  "));
    // Binary mode with 4 hex characters: bytes in pairs.
    host.FBinaryMode = true;
    pos = QPoint(0, -1);
    EXPECT_EQ(s.GetHexBuffer(buf, 1, 6, nLen, pos, 4, false), 4);
    EXPECT_EQ(buf.left(nLen), QStringLiteral(" 00000000 4142 4344       ABCD  "));
    EXPECT_EQ(s.GetHexBuffer(buf, 1, 0, nLen, pos, 4, false), 0);
}

TEST(TQvMemoLinesTest, RowsAsPaintedAndTheirMeasures)
{
    TQvMemoTestHost host;
    host.FTabSize = 4;
    TQvMemoStrings s(&host);
    s.AppendRow(u"\t a\tb", 0);
    s.AppendRow(u"   ", kLinefeedLFMask);
    s.AppendRow(u"x\u0001", kLinefeedCRMask);
    s.AppendRow(u"\u00a0\u00a0y", kLinefeedCRMask | kLinefeedLFMask);
    EXPECT_EQ(s.GetVisualLength(0), 9);
    EXPECT_EQ(s.GetVisualLength(9), 0);
    EXPECT_EQ(s.GetVisualIndent(0, 4, false, true), 5);
    EXPECT_EQ(s.GetVisualIndent(1, 4, false, true), -1);
    EXPECT_EQ(s.GetVisualIndent(1, 4, false, false), 3);
    EXPECT_EQ(s.GetVisualIndent(0, 4, true, true), 40);
    EXPECT_EQ(s.GetMainLineIndentString(0), QStringLiteral("\t "));
    EXPECT_EQ(s.GetMainLineIndent(0), 5 * 8);
    EXPECT_EQ(s.GetMainLineIndent(3), 2 * 8);   // a no-break space counts as one cell
    EXPECT_EQ(s.GetVisual(0, false, true, true, true, false), QStringLiteral("    \u00b7a  b\u00b6"));
    EXPECT_EQ(s.GetVisual(3, false, true, false, false, false), QStringLiteral("\u00a0\u00a0y"));
    EXPECT_EQ(s.GetVisual(2, false, false, false, false, true), QStringLiteral("x\u263a"));
    QString buf;
    struct Case {
        int row;
        QString want;
    };
    // The marker names the break that follows the row: LF alone, CR alone, CR LF.
    for (const Case& c : {Case{0, QStringLiteral("\t a\tb\u00ac")}, Case{1, QStringLiteral("   \u00a4")},
                          Case{2, QStringLiteral("x\u0001\u00b6")}, Case{3, QStringLiteral("\u00a0\u00a0y")}}) {
        const int n = s.GetVisualBuffer(buf, c.row, false, true, false, false, false);
        EXPECT_EQ(buf.left(n), c.want) << c.row;
    }
    EXPECT_EQ(s.GetBuffer(7, buf), 0);
    QString small;
    EXPECT_EQ(s.GetBuffer(0, small), 5);
    EXPECT_EQ(small.size(), 105);
}
