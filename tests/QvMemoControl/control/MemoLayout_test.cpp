// Layout and scrolling of the editor control: text area, scroll bars, top line, wheel and resize rewrap.
#include "MemoWrapSupport.h"

#include <QScrollBar>

class MemoLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo.SetHasLoaded(true);
        W = memo.CellSizeRec().W;
        H = memo.CellSizeRec().H;
    }
    TRecordingMemo memo;
    int W = 0, H = 0;
};

TEST_F(MemoLayout, TextAreaGutterRulerAndDocumentMap)
{
    memo.SetLinesText({QStringLiteral("x")});
    struct Case {
        int gutter;
        bool ruler, window;
        int left, top;
    };
    const int rulerTop = [&] {
        memo.SetShowRuler(true);
        const int h = memo.RulerHeight() + 1;
        memo.SetShowRuler(false);
        return h;
    }();
    const Case cases[] = {
        {32, false, true, 32 + 1, 0}, {2, false, true, 1, 0}, {3, false, true, 4, 0},
        {32, true, true, 33, rulerTop}, {32, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        memo.SetGutterWidth(c.gutter);
        memo.SetShowRuler(c.ruler);
        const QRect r = memo.EditorRect(c.window, -1);
        EXPECT_EQ(r.left(), c.left) << c.gutter << c.ruler << c.window;
        EXPECT_EQ(r.top(), c.top) << c.gutter << c.ruler << c.window;
        EXPECT_EQ(r.right() + 1, memo.width());
    }
    memo.SetShowRuler(false);
    memo.SetGutterWidth(40);
    const QRect g = memo.GutterRect(memo.EditorRect(true, -1));
    EXPECT_EQ(g.left(), 1);
    EXPECT_EQ(g.right() + 1, 41 - 1 - H + 2);
    // The document map: 100 to 500 pixels at 96 DPI.
    for (auto [asked, px] : {std::pair{30, 100}, {180, 180}, {900, 500}}) {
        memo.SetDocumentMapWidth(asked);
        EXPECT_EQ(memo.DocumentMapPixelWidth(), px) << asked;
    }
    memo.SetShowDocumentMap(true);
    memo.SetDocumentMapWidth(180);
    const QRect r = memo.EditorRect(true, -1);
    EXPECT_EQ(memo.VisiblePosCount(), (r.right() + 1 + 40 - r.left() - 180) / W);
}

TEST_F(MemoLayout, ShortTextHidesTheBarAndPinsTheTopLine)
{
    memo.SetLinesText(Numbered(5));
    memo.ResizeScrollBars(false);
    EXPECT_FALSE(memo.VertScrollBar()->isVisibleTo(&memo));
    EXPECT_EQ(memo.GetLastTopLine(), 0);
    memo.SetTopLine(3);
    EXPECT_EQ(memo.TopLine(), 0);
}

TEST_F(MemoLayout, TopLineLimitsWithAndWithoutGreedyScrolling)
{
    memo.SetLinesText(Numbered(100));
    memo.ResizeScrollBars(false);
    const int rows = memo.VisibleRowMax();
    ASSERT_GT(rows, 5);
    EXPECT_TRUE(memo.VertScrollBar()->isVisibleTo(&memo));
    struct Case {
        bool greedy;
        int asked, top;
    };
    const Case cases[] = {
        {false, -5, 0}, {false, 1000000, 100 - rows + 1}, {false, 50, 50},
        {true, 1000000, 99}, {true, 99, 99}, {true, -1, 0},
    };
    for (const Case& c : cases) {
        memo.SetGreedyVerticalScroll(c.greedy);
        memo.ResizeScrollBars(false);
        memo.SetTopLine(c.asked);
        EXPECT_EQ(memo.TopLine(), c.top) << c.greedy << " " << c.asked;
        EXPECT_EQ(memo.VertScrollBar()->value(), c.top) << "the bar counts visible lines above the top";
    }
    memo.SetLeftCol(4);
    memo.SetLeftCol(-1);
    EXPECT_EQ(memo.LeftCol(), 4) << "a negative column is ignored";
}

TEST_F(MemoLayout, WheelScrollsLinesPagesOrOnlyReports)
{
    memo.SetLinesText(Numbered(300));
    memo.ResizeScrollBars(false);
    QList<int> events;
    memo.OnMouseWheelDown = [&](QObject* s, Qt::KeyboardModifiers, int l) {
        EXPECT_EQ(s, nullptr);
        events << l;
    };
    memo.SetWheelScrollLines(3);
    memo.DoMouseWheelDown(Qt::NoModifier, QPoint(100, 50));
    EXPECT_EQ(memo.TopLine(), 3);
    memo.DoMouseWheelUp(Qt::NoModifier, QPoint(100, 50));
    EXPECT_EQ(memo.TopLine(), 0);
    memo.DoMouseWheelDown(Qt::ControlModifier, QPoint(100, 50));
    EXPECT_EQ(memo.TopLine(), 0) << "Ctrl outside the map: the host zooms";
    EXPECT_EQ(events, (QList<int>{3, 3}));
    memo.SetWheelScrollLines(-1);
    memo.DoMouseWheelDown(Qt::NoModifier, QPoint(100, 50));
    EXPECT_EQ(memo.TopLine(), memo.VisibleRowMax()) << "one screen per notch";
    // Over the document map: three times the lines, and with Ctrl only the map's own view moves.
    memo.SetWheelScrollLines(2);
    memo.SetTopLine(0);
    memo.SetShowDocumentMap(true);
    const QPoint overMap(memo.width() - 20, 50);
    memo.DoMouseWheelDown(Qt::NoModifier, overMap);
    EXPECT_EQ(memo.TopLine(), 6);
    memo.DoMouseWheelDown(Qt::ControlModifier, overMap);
    EXPECT_EQ(memo.TopLine(), 6);
    EXPECT_EQ(memo.DocumentMapInfo().TopLine, 6);
    EXPECT_EQ(events.size(), 3) << "the map's wheel fires no event";
}

TEST_F(MemoLayout, ScrollByDeltaAndPages)
{
    memo.SetLinesText(Numbered(300));
    memo.SetLinesText(Numbered(300) << QString(300, QLatin1Char('h')));
    memo.SetMaxLength(300);
    memo.ResizeScrollBars(false);
    QList<int> v;
    memo.OnVScrollChange = [&](QObject*, int pos) { v << pos; };
    memo.ScrollByDelta(Qt::Vertical, 10);
    memo.ScrollByPages(Qt::Vertical, 1);
    EXPECT_EQ(memo.TopLine(), 10 + memo.VisibleRowMax());
    memo.ScrollByDelta(Qt::Vertical, -1000);
    EXPECT_EQ(memo.TopLine(), 0);
    EXPECT_EQ(v.size(), 3);
    EXPECT_TRUE(memo.HorzScrollBar()->isVisibleTo(&memo));
    memo.ScrollByDelta(Qt::Horizontal, 7);
    EXPECT_EQ(memo.LeftCol(), 7);
    memo.ScrollByDelta(Qt::Horizontal, -70);
    EXPECT_EQ(memo.LeftCol(), 0);
}

TEST_F(MemoLayout, ResizingAWrappedEditorRewrapsFrom13Pixels)
{
    memo.show();   // a hidden widget gets its resize events only when shown
    SetVisibleColumns(memo, 20);
    memo.SetLinesText({QString(95, QLatin1Char('x'))});
    memo.SetWordWrap(true);
    memo.resize(memo.width() + 1, memo.height());   // remembers the wrapped width
    const int rows = memo.LineCount();
    memo.resize(memo.width() - 12, memo.height());
    EXPECT_EQ(memo.LineCount(), rows) << "12 pixels: no rewrap";
    memo.resize(memo.width() - 1, memo.height());
    EXPECT_GT(memo.LineCount(), rows) << "13 pixels from the last wrap: rewrap";
    EXPECT_EQ(LogicalLines(memo), QStringList{QString(95, QLatin1Char('x'))});
}

class DragMemo : public TRecordingMemo {
public:
    bool LeftButtonDown() const override { return Down; }
    bool Down = true;
};

TEST(MemoDragScroll, SpeedGrowsWithTheDistanceOutsideTheWindow)
{
    DragMemo memo;
    memo.SetHasLoaded(true);
    memo.SetLinesText(Numbered(300));
    memo.ResizeScrollBars(false);
    const QRect r = memo.EditorRect(true, -1);
    memo.SetTextCursor(0, memo.LastVisibleLine(), false);
    memo.SetDragMousePos(QPoint(r.left() + 5, r.bottom() + memo.CellSizeRec().H + 2));
    memo.DragScrollTimer();
    EXPECT_EQ(memo.TimerInterval(), 100) << "just below the window";
    memo.SetDragMousePos(QPoint(r.left() + 5, r.bottom() + 200));
    const int before = memo.CurY();
    memo.DragScrollTimer();
    EXPECT_EQ(memo.TimerInterval(), 40);
    EXPECT_EQ(memo.CurY(), before + 4) << "far below: four lines a step";
    EXPECT_GT(memo.TopLine(), 0);
    memo.Down = false;
    memo.DragScrollTimer();
    EXPECT_EQ(memo.CurY(), before + 4) << "nothing without the button";
}
