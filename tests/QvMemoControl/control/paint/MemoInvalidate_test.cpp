// Which parts of the editor control a repaint request covers.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"

namespace {
constexpr int kInComment = 2;

// A stand-in line scanner: "/*" opens a block comment that runs to the end of the text, "*/" closes it.
void CommentScanner(TRecordingMemo& memo, int line, TStyle& s)
{
    const QString t = memo.LineText(line);
    const int open = int(t.lastIndexOf(QStringLiteral("/*"))), close = int(t.lastIndexOf(QStringLiteral("*/")));
    if (open >= 0 && open > close) s.Properties.SetValue(kInComment, true);
    if (close >= 0 && close > open) s.Properties.SetValue(kInComment, false);
}
}  // namespace

class MemoInvalidate : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList l;
        for (int i = 0; i < 40; ++i) l << QStringLiteral("text %1").arg(i);
        memo.SetLinesText(l);
        memo.Scanner = [this](int line, TStyle& s) { CommentScanner(memo, line, s); };
        H = memo.CellSizeRec().H;
        area = memo.EditorRect();
        // Every line's end state has been computed once.
        for (int i = 0; i < memo.LineCount(); ++i) {
            TStyle s;
            s.SetValue(0, true);
            memo.MemoLines()->SetLineStyle(i, s);
        }
        // Drops the requests recorded while setting up, so each test counts from zero.
        memo.Repaints.clear();
    }
    // Takes screen rows, not document lines, so a scrolled test must subtract the top line itself.
    // With left 1 and width area.right(), QRect's last column is 1 + area.right() - 1, the same
    // right edge as area.
    QRect RowsRect(int firstRow, int rows) const
    {
        return QRect(1, area.top() + firstRow * H, area.right(), rows * H);
    }
    bool Cached(int line)
    {
        bool c = false;
        memo.GetLineStyle(line, c);
        return c;
    }
    TRecordingMemo memo;
    int H = 0;
    QRect area;
};

TEST_F(MemoInvalidate, LineRangesAreOrderedAndClippedToTheScreen)
{
    memo.InvalidateLines(-1, -1);
    memo.InvalidateLines(5, 2);
    memo.InvalidateLines(3, 3);
    ASSERT_EQ(memo.Repaints.size(), 3);
    EXPECT_EQ(memo.Repaints[0], area);
    EXPECT_EQ(memo.Repaints[1], RowsRect(2, 4));
    EXPECT_EQ(memo.Repaints[2], RowsRect(3, 1));
    memo.Repaints.clear();
    memo.InvalidateLines(35, 39);
    EXPECT_TRUE(memo.Repaints.isEmpty()) << "lines below the window cost nothing";
    memo.SetTopLine(10);
    memo.Repaints.clear();
    memo.InvalidateLines(2, 11);
    ASSERT_EQ(memo.Repaints.size(), 1);
    EXPECT_EQ(memo.Repaints[0], RowsRect(0, 2)) << "from the top line";
}

TEST_F(MemoInvalidate, WrappedLineRepaintsItsContinuationRows)
{
    memo.SetWordWrapField(true);
    memo.SetWrapped(3, true);
    memo.SetWrapped(4, true);
    memo.Repaints.clear();
    memo.InvalidateLines(2, 2);
    ASSERT_EQ(memo.Repaints.size(), 1);
    EXPECT_EQ(memo.Repaints[0], RowsRect(2, 3));
}

TEST_F(MemoInvalidate, TypingInsideAWordRepaintsThatRowOnly)
{
    // The new text has no comment marker, so the line's end state matches the cached one and the
    // states below stay valid.
    memo.SetLineText(4, QStringLiteral("texxt 4"));
    memo.InvalidateLine(4);
    ASSERT_EQ(memo.Repaints.size(), 1);
    EXPECT_EQ(memo.Repaints[0].top(), area.top() + 4 * H);
    EXPECT_EQ(memo.Repaints[0].height(), H);
    EXPECT_TRUE(Cached(5));
}

TEST_F(MemoInvalidate, OpeningABlockCommentDropsLaterStatesAndRepaintsAll)
{
    memo.SetLineText(4, QStringLiteral("text /* 4"));
    memo.InvalidateLine(4);
    ASSERT_EQ(memo.Repaints.size(), 1);
    EXPECT_EQ(memo.Repaints[0], memo.rect());
    EXPECT_TRUE(Cached(2));
    for (int i : {3, 4, 5, 39}) EXPECT_FALSE(Cached(i)) << i;
    EXPECT_FALSE(memo.UpdateMemo());
    EXPECT_TRUE(memo.LetRefresh());
}

TEST_F(MemoInvalidate, LineGrowingPastTheWindowRelaysOutTheWholeControl)
{
    // No marker here either, so the full repaint comes from the line's width and not from a
    // changed state.
    memo.SetLineText(1, QString(200, QLatin1Char('w')));
    memo.InvalidateLine(1);
    ASSERT_EQ(memo.Repaints.size(), 1);
    EXPECT_EQ(memo.Repaints[0], memo.rect());
}

TEST_F(MemoInvalidate, IgnoredRequests)
{
    memo.SetTopLine(5);
    memo.Repaints.clear();
    memo.InvalidateLine(2);
    EXPECT_TRUE(memo.Repaints.isEmpty()) << "above the top line";
    memo.SetNoUpdate(true);
    memo.Invalidate();
    EXPECT_TRUE(memo.Repaints.isEmpty()) << "no updates at all";
    memo.SetNoUpdate(false);
    memo.Invalidate();
    // The list was not cleared after updates came back on, so a count of 1 also shows that the
    // blocked request was not replayed.
    EXPECT_EQ(memo.Repaints.size(), 1);
}

TEST(MemoPaint, PlainPainterDrawsTheRowsText)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("####"), QString()});
    QImage img(memo.size(), QImage::Format_ARGB32);
    // Red has a qGray of 87 (255 * 11 / 32), below the 128 limit of dark(). A pixel the control
    // leaves unpainted thus counts as dark and breaks the zero expected beyond the text.
    img.fill(Qt::red);
    memo.render(&img);
    const QRect area = memo.EditorRect();
    const int W = memo.CellSizeRec().W, H = memo.CellSizeRec().H;
    auto dark = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(dark(QRect(area.left(), area.top(), 4 * W, H)), 10);
    // Starts at column 5, one cell after the four characters, and spans two rows to take in the
    // empty second line.
    EXPECT_EQ(dark(QRect(area.left() + 5 * W, area.top(), 4 * W, 2 * H)), 0) << "nothing beyond the text";
    EXPECT_EQ(img.pixel(area.left() + 10 * W, area.top() + 3 * H), QColor(Qt::white).rgb());
}

// The control's own line scanner with a shipped definition: opening a block comment reaches the following lines.
namespace memo_invalidate_test {
// Three C++ lines under the shipped definition.
void LoadCppLines(TQvCustomMemo& memo)
{
    memo.SetFont(TestFont());
    TQvSyntax reader;
    // Callers assert SyntaxStyles() before relying on the definition.
    reader.LoadStyleFromFile(&memo.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                             QStringLiteral("C++"));
    memo.SetText(QStringLiteral("int a;\r\nint b;\r\nint c;"));
}
}  // namespace memo_invalidate_test

TEST(MemoScanner, BlockCommentChangesTheEndStateThroughTheRealScanner)
{
    TQvCustomMemo memo;
    memo_invalidate_test::LoadCppLines(memo);
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    TStyle s;
    memo.GetUpStyle(s, 2, false);   // fills the cache of lines 0..2
    bool cached = false;
    memo.GetLineStyle(2, cached);
    ASSERT_TRUE(cached);
    memo.SetLineText(1, QStringLiteral("int b; /* open"));
    memo.InvalidateLine(1);
    // cached is still true from the assertion above, so false can only come from this call.
    memo.GetLineStyle(2, cached);
    EXPECT_FALSE(cached) << "the states below the changed line are dropped";
    TStyle end;
    memo.GetUpStyle(end, 1, false);
    EXPECT_TRUE(end.Properties.GetValue(spInComment));
}

TEST(MemoScanner, CommentOpenedByTwoKeystrokesBeforeARepaintReachesTheLinesBelow)
{
    TQvCustomMemo memo;
    memo_invalidate_test::LoadCppLines(memo);
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    TStyle s;
    memo.GetUpStyle(s, 2, false);
    memo.SetTextCursor(6, 1, true);
    // No repaint between the two characters: the first leaves its line's state invalid, not recomputed.
    memo.InsertChar(u'/');
    memo.InsertChar(u'*');
    ASSERT_EQ(memo.LineText(1), QStringLiteral("int b;/*"));
    bool cached = true;
    memo.GetLineStyle(2, cached);
    EXPECT_FALSE(cached) << "the state of the line below still says it is outside the comment";
    TStyle end;
    memo.GetUpStyle(end, 2, false);
    EXPECT_TRUE(end.Properties.GetValue(spInComment));
}
