// Character indexes, visual columns, pixels and offsets of the editor control with the fixed test font.
#include "MemoTestSupport.h"

#include <QTextBoundaryFinder>

// Checks that the memo's conversions between character index, visual column, pixel and text offset
// agree with one another. SetUp reads the cell size of the test font into W and H before a test
// body runs, and expected positions are given as multiples of them. ClientX and ClientY turn a
// text pixel or a row into the client coordinates that PixelToTextPos takes. googletest builds a
// new fixture for each test, so settings such as scrolling, wrapped rows or binary mode do not
// reach the next one.
class MemoPositions : public ::testing::Test {
protected:
    void SetUp() override { W = memo.CellSizeRec().W; H = memo.CellSizeRec().H; }
    // Client x of a pixel offset into the text of the first line.
    int ClientX(int textX) { return memo.EditorRect(true, 0).left() + textX; }
    // Aims at the middle of the row, so that an offset of a pixel or so cannot select a
    // neighbouring one.
    int ClientY(int row) { return memo.EditorRect().top() + row * H + H / 2; }
    TRecordingMemo memo;
    int W = 0, H = 0;
};

TEST_F(MemoPositions, VisualColumnsOfATabLine)
{
    memo.SetLinesText({QStringLiteral("\tab"), QStringLiteral("abc")});
    struct Case { int x, vx; };
    // The tab fills columns 0 to 3, so index 1 is at 4 and the line's end, index 3, at 6. Index 5
    // lies two cells past the end, which gives 8.
    for (Case c : {Case{0, 0}, {1, 4}, {2, 5}, {3, 6}, {5, 8}}) EXPECT_EQ(memo.FromRealCursorPos(0, c.x), c.vx) << c.x;
    EXPECT_EQ(memo.FromRealCursorPos(1, 10), 10) << "past the end each position is one cell";
    // Columns in the first half of the tab's cells stay before the tab.
    for (Case c : {Case{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 6}, {5, 8}})
        EXPECT_EQ(memo.ToRealCursorPos(0, c.vx, QString()), c.x) << c.vx;
    EXPECT_EQ(memo.ToRealCursorPos(7, 3, QString()), 3) << "a line outside the store";
    EXPECT_EQ(memo.ToRealCursorPos(7, 2, QStringLiteral("\tx")), 1) << "the given text, not the line";
}

TEST_F(MemoPositions, ToRealStringPosCountsTabStopsFromTheStartIndex)
{
    const QString s = QStringLiteral("ab\tcd");
    EXPECT_EQ(memo.ToRealStringPos(4, s, 0, -1), 3);    // a b TAB(2..3) -> 3 characters
    // Columns are counted from the start index. Begun at the tab, they make it four wide, not the
    // two it fills after "ab".
    EXPECT_EQ(memo.ToRealStringPos(4, s, 2, -1), 1);    // from the TAB: it fills the first four columns
    EXPECT_EQ(memo.ToRealStringPos(2, s, 3, 4), 2) << "past ALen each column is one character";
    // With a length of 0 no character is measured, and three columns simply give three.
    EXPECT_EQ(memo.ToRealStringPos(3, s, 0, 0), 3);
    EXPECT_EQ(memo.ToRealStringPos(0, s, 0, -1), 0);
    EXPECT_EQ(memo.ToRealStringPos(3, QString(), 0, -1), 3);
}

TEST_F(MemoPositions, StringToVisualExpandsOnlyLeadingTabs)
{
    // The leading tab becomes four blanks and the blank after it stays, five in all; the tab
    // behind "x" is kept as a tab.
    EXPECT_EQ(memo.StringToVisual(QStringLiteral("\t x\ty")), QStringLiteral("     x\ty"));
    // The blank takes the first cell, so the tab adds just three to reach column 4.
    EXPECT_EQ(memo.StringToVisual(QStringLiteral(" \tz")), QStringLiteral("    z"));
    // A no-break space counts as leading white space and is kept as it is.
    EXPECT_EQ(memo.StringToVisual(QStringLiteral("\u00A0\tz")), QStringLiteral("\u00A0   z"));
}

TEST_F(MemoPositions, TextLengthOfMonospacedTabsAndVirtualSpace)
{
    memo.SetLinesText({QStringLiteral("abc"), QStringLiteral("\tab"), QStringLiteral("a\tb"), QString(), QStringLiteral("z")});
    // The expected width is in cells. In "a\tb" the tab starts in cell 1 and ends at 4, so index 2
    // measures four cells. In "\tab" the text ends at six, and index 5 adds two blank cells for
    // eight.
    struct Case { int line, charX, cells; };
    for (Case c : {Case{0, 0, 0}, {0, 2, 2}, {0, 3, 3}, {0, 7, 7},   // beyond the end: blanks
                   {1, 1, 4}, {1, 2, 5}, {1, 5, 8},                  // tab to the next stop
                   {2, 1, 1}, {2, 2, 4}, {2, 3, 5},
                   {3, 4, 4}, {9, 3, 0}})                            // empty line; outside the store
        EXPECT_EQ(memo.TextLength(c.line, c.charX), c.cells * W) << c.line << "/" << c.charX;
}

TEST_F(MemoPositions, SurrogatePairMeasuresAsOneClusterAndIsNeverSplitByAHit)
{
    // The character outside the basic plane takes two UTF-16 units: "a" is at 0, the pair at 1 and
    // 2, and "b" at 3. Index 2 is therefore inside the pair.
    const QString line = QStringLiteral("a") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("b");
    memo.SetLinesText({line});
    const int before = memo.TextLength(0, 1), after = memo.TextLength(0, 3);
    EXPECT_EQ(before, W);
    EXPECT_GT(after, before);
    EXPECT_EQ(memo.TextLength(0, 2), after) << "inside the pair measures to the cluster's end";
    EXPECT_EQ(memo.TextLength(0, 4), after + W);
    // Goes through the pixels of the cluster, both edges included: a hit must give the index
    // before the pair or behind it, not 2.
    for (int x = before; x <= after; ++x) {
        const int col = memo.PixelToTextPos(ClientX(x), ClientY(0)).x;
        EXPECT_TRUE(col == 1 || col == 3) << "x " << x << " col " << col;
    }
    int x1 = 1, x2 = 2, x3 = 3;
    // The three indexes are passed by reference and come back as pixel positions.
    memo.TextPoints(0, x1, x2, x3);
    EXPECT_EQ(x1, before);
    EXPECT_EQ(x2, before) << "leading edge of the low half is the cluster's start";
    EXPECT_EQ(x3, after);
}

TEST_F(MemoPositions, ClusterStopsOfLongLinesAgreeWithTheWholeLine)
{
    // The caret's cluster stops look at a stretch around the column; they must land where a boundary finder over
    // the whole line does, beside every kind of joining sequence and far from the line's start.
    QString cjk;
    // Six hundred units of varying ideographs with a kana after each, which puts the joining
    // sequences far from both ends of the line.
    for (int i = 0; i < 300; ++i) cjk += QChar(char16_t(0x4E00 + i * 7 % 500)) + QStringLiteral("か");
    // Stacked accents, an odd number of flag letters, a family joined by zero-width joiners,
    // Hangul jamo, a Devanagari conjunct and stray marks.
    const QString joins = QStringLiteral("e\u0301\u0302") + QString::fromUcs4(U"\U0001F1E9\U0001F1EA\U0001F1EB") +
                          QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467") +
                          QStringLiteral("\u1100\u1161\u11A8\uAC00\u11A8\u0915\u094D\u0937か\u3099\u200Dx\u0600a");
    // Every CJK punctuation mark, kana, general punctuation mark and full-width form, every third followed by a
    // combining sound mark, and Hangul syllables with and without jamo.
    QString kana;
    for (char16_t u : {u'\u3000', u'\u2000', u'\uFF00'})
        for (char16_t c = u; c < u + (u == 0x3000 ? 0x100 : 0x70); ++c)
            if (c != 0x2028 && c != 0x2029)   // (line breaks of the text)
                kana += QChar(c) + (c % 3 ? QString() : QStringLiteral("\u3099"));
    kana += QStringLiteral("\uAC00\uAC01\u11A8\uD7A3\u1161\u9FFF\u309A\u4E00");
    const QString lines[] = {
        cjk + joins + cjk,
        kana + cjk + kana,
        joins + joins + cjk,
        cjk + QStringLiteral("a") + QString(600, QChar(0x0301)) + cjk,   // a run longer than the stretch reaches
        QString::fromUcs4(U"\U0001F1E9").repeated(301) + cjk,             // flags pair up from the line's start
    };
    for (const QString& line : lines) {
        memo.SetLinesText({line});
        memo.SetTextCursor(0, 0, true);
        // Stops are compared by index, so the memo must hold the text unchanged.
        ASSERT_EQ(memo.LineText(0), line);
        QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, line);
        for (int n = 0; n <= line.size(); ++n) {
            whole.setPosition(n);
            const bool at = whole.isAtBoundary();
            // At a boundary both stops are the position itself; just inside a cluster do they move
            // to its ends.
            qsizetype next = n, prev = n;
            if (!at) {
                whole.setPosition(n);
                next = whole.toNextBoundary();
                // The search for the next boundary has moved the finder, so it is put back before
                // looking the other way.
                whole.setPosition(n);
                prev = whole.toPreviousBoundary();
            }
            // A failed ASSERT ends the test at the first wrong index, which spares a long list of
            // repeats.
            ASSERT_EQ(memo.NextCharStop(n, false, 0), int(next)) << "next from " << n << " of " << line.size();
            ASSERT_EQ(memo.PrevCharStop(n, false), int(prev)) << "previous from " << n << " of " << line.size();
        }
    }
}

TEST_F(MemoPositions, RightToLeftRunRunsBackwardsAndHitsRoundTrip)
{
    // x y, then alef bet gimel: the Hebrew run is shown right to left after "xy".
    memo.SetLinesText({QStringLiteral("xy\u05D0\u05D1\u05D2")});
    // Index 3 is behind alef and index 4 behind bet. In the reversed run alef is the rightmost
    // letter, so the higher index has the smaller x.
    const int at3 = memo.TextLength(0, 3), at4 = memo.TextLength(0, 4);
    EXPECT_GE(std::min(at3, at4), 2 * W);
    EXPECT_GT(at3, at4) << "after alef lies right of after bet";
    for (int i : {3, 4}) {
        const int x = memo.TextLength(0, i);
        // One pixel to either side of the measured place must lead back to the same index.
        EXPECT_EQ(memo.PixelToTextPos(ClientX(x - 1), ClientY(0)).x, i);
        EXPECT_EQ(memo.PixelToTextPos(ClientX(x + 1), ClientY(0)).x, i);
    }
    memo.SetUseRTL(true);
    EXPECT_GT(memo.TextLength(0, 1), 0);
}

TEST_F(MemoPositions, HitTestHalvesOfACellAndVirtualSpace)
{
    memo.SetLinesText({QStringLiteral("abcd"), QString(), QStringLiteral("\tx")});
    // The nearer edge of a cell wins. At 2W + 1 the hit is column 2, at 3W - 1 it is column 3.
    // Past "abcd" the count goes on in blank cells, so 7W + 1 gives 7. A tab is halved as a whole:
    // 4W - 1 is near its right edge and gives 1.
    struct Case { int row, x, col; };
    for (Case c : {Case{0, 2 * W + 1, 2}, {0, 2 * W + W - 1, 3},          // left half, right half of a cell
                   {0, -5, 0}, {0, 4 * W + 3 * W + 1, 7},                  // before the text; beyond its end
                   {1, 3 * W + W - 1, 4}, {1, 3 * W + 1, 3},               // an empty line: cells
                   {2, 1, 0}, {2, 4 * W - 1, 1}, {2, 4 * W + W - 1, 2}})   // a tab spans to its stop
        EXPECT_EQ(memo.PixelToTextPos(ClientX(c.x), ClientY(c.row)), (TFullPos{c.col, c.row})) << c.row << "/" << c.x;
    // Binary mode keeps the rule of halves.
    memo.SetBinaryModeField(true);
    EXPECT_EQ(memo.PixelToTextPos(ClientX(W + 1), ClientY(0)).x, 1);
    EXPECT_EQ(memo.PixelToTextPos(ClientX(W + W - 1), ClientY(0)).x, 2);
}

TEST_F(MemoPositions, HitTestFollowsHorizontalScrollAndClampsBelowTheText)
{
    memo.SetLinesText({QStringLiteral("abcdefgh"), QStringLiteral("ij")});
    memo.SetLeftCol(3);
    // The first three columns are scrolled out, so the first visible pixel belongs to column 3.
    EXPECT_EQ(memo.PixelToTextPos(ClientX(1), ClientY(0)).x, 3);
    memo.SetLeftCol(0);
    EXPECT_EQ(memo.PixelToTextPos(ClientX(1), ClientY(10)), (TFullPos{0, 10})) << "no folding: no clamp";
    // These coordinates are relative to the text, without the editor area's offset that ClientX
    // and ClientY add.
    EXPECT_EQ(memo.CharXYFromPos(2 * W + 1, H * 1 + 1), (TFullPos{2, 1}));
    // The last pixel of cell 4 is in its right half, so the answer is 5.
    EXPECT_EQ(memo.CharXFromLineAndPixel(0, 5 * W - 1), 5);
}

TEST_F(MemoPositions, CharCellRect)
{
    memo.SetLinesText({QStringLiteral("\tab"), QStringLiteral("z")});
    const QRect area = memo.EditorRect();
    EXPECT_EQ(memo.CharCellRect(1, 0), QRect(area.left() + 4 * W, area.top() + 1, W, H));
    // A negative column is taken as column 0.
    EXPECT_EQ(memo.CharCellRect(-3, 1), QRect(area.left(), area.top() + H + 1, W, H));
    EXPECT_EQ(memo.CharCellRect(2, 9), QRect(area.left() + 2 * W, area.top() + H + 1, W, H)) << "past the store: last line";
}

TEST_F(MemoPositions, OffsetsCountTwoPerBreakButNoneBeforeAContinuationRow)
{
    memo.SetLinesText({QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("fgh")});
    // Makes "fgh" a continuation of "de", so no break is counted between them.
    memo.SetWrapped(2, true);
    std::int64_t off = 0;
    struct Case { int x, line; std::int64_t offset; };
    for (Case c : {Case{0, 0, 0}, {2, 0, 2}, {9, 0, 3}, {1, 1, 6}, {1, 2, 8}, {5, 2, 10}}) {
        memo.LineColToOffset(c.x, c.line, 0, off);
        EXPECT_EQ(off, c.offset) << c.x << "," << c.line;
    }
    memo.LineColToOffset(1, 2, 1, off);
    EXPECT_EQ(off, 3) << "counted from the first line given";
    memo.TextFromPos(1, 1, off);
    EXPECT_EQ(off, 6);
    int x = -1, y = -1;
    // The way back: offset 6 leads to the column and line it was computed from.
    memo.PosFromText(6, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

TEST_F(MemoPositions, CharacterQueriesAtTheCaret)
{
    memo.SetLinesText({QStringLiteral("xyz")});
    memo.SetTextCursor(2, 0, true);
    EXPECT_EQ(memo.CharBeforeCaret(), QLatin1Char('y'));
    // Positions count from 1 here, so 3 is the last character, while 0 and 4 are outside and give
    // the null character.
    EXPECT_EQ(memo.CharAtPosX(3), QLatin1Char('z'));
    EXPECT_EQ(memo.CharAtPosX(0), QChar(0));
    EXPECT_EQ(memo.CharAtPosX(4), QChar(0));
}

TEST_F(MemoPositions, UrlTestFindsEveryUrlOfALine)
{
    const QString s = QStringLiteral("see http://a.b/c and HTTPS://x.y/z?q=1 end");
    TAttribute plain;
    memo.SetAllowURLClick(true);
    struct Case { int x; bool in; };
    // indexOf respects case, so the first search cannot find the upper-case address; IsPosInURL
    // has to accept both spellings.
    const int first = int(s.indexOf(QStringLiteral("http"))), second = int(s.indexOf(QStringLiteral("HTTPS")));
    // The first address is 12 characters long, so offset 11 is its last character and 12 the blank
    // behind it. The second has 17, with its last at offset 16.
    for (Case c : {Case{first - 1, false}, {first, true}, {first + 11, true}, {first + 12, false},
                   {second, true}, {second + 16, true}, {second + 17, false}, {int(s.size()) - 1, false}})
        EXPECT_EQ(memo.IsPosInURL(s, c.x, plain), c.in) << c.x;
    // An attribute already marked as URL makes the text count as an address from its start, though
    // it has no scheme. It ends at the blank at index 11, so 3 is inside and 12 is not.
    TAttribute cont;
    cont.SetURL(true);
    EXPECT_TRUE(memo.IsPosInURL(QStringLiteral("rest/of/url more"), 3, cont));
    EXPECT_FALSE(memo.IsPosInURL(QStringLiteral("rest/of/url more"), 12, cont));
    memo.SetAllowURLClick(false);
    EXPECT_FALSE(memo.IsPosInURL(s, first, plain));
}
