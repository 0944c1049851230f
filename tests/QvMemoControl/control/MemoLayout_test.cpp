// Layout and scrolling of the editor control: text area, scroll bars, top line, wheel and resize rewrap.
#include "MemoWrapSupport.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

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

// The bars skip their layout while a text loads; the load's end lays them out, so the first key after it does not
// (a hidden editor gets no resize event that would).
TEST(MemoLoadEnd, LaysTheBarsOutForTheLoadedText)
{
    TRecordingMemo memo;
    memo.SetLinesText(Numbered(300) << QString(300, QLatin1Char('h')));
    memo.SetMaxLength(300);
    memo.ResizeScrollBars(false);
    EXPECT_FALSE(memo.HorzScrollBar()->isVisibleTo(&memo)) << "still loading";
    memo.SetHasLoaded(false);
    EXPECT_FALSE(memo.VertScrollBar()->isVisibleTo(&memo));
    memo.SetHasLoaded(true);
    EXPECT_TRUE(memo.VertScrollBar()->isVisibleTo(&memo));
    EXPECT_TRUE(memo.HorzScrollBar()->isVisibleTo(&memo));
    EXPECT_GT(memo.HorzScrollBar()->maximum(), 0);
    EXPECT_GT(memo.VertScrollBar()->maximum(), 0);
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

// The scroll bars as a new user sees them in a window (offscreen): a short document that is not scrolled shows
// the horizontal bar's thumb at the left, and with both bars shown the corner between them takes the bars' face.
class MemoScrollBarLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo = new TRecordingMemo(&window);
        memo->SetHasLoaded(true);
        window.resize(700, 300);
        memo->resize(700, 300);
        window.show();
        QApplication::processEvents();
    }
    void Show(const QStringList& Lines)
    {
        memo->SetLinesText(Lines);
        memo->SetTextCursor(0, 0, true);
        memo->Invalidate();
        QApplication::processEvents();
    }
    QImage Shot() { return memo->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QWidget window;
    TRecordingMemo* memo = nullptr;
};

TEST_F(MemoScrollBarLook, ShortUnscrolledDocumentShowsTheThumbAtTheLeft)
{
    // Lines far shorter than the window: the bar still scrolls the hundred columns kept beyond the longest line.
    Show({QStringLiteral("#include <stdio.h>"), QStringLiteral("int main(int argc, char** argv) {"), QStringLiteral("}")});
    QScrollBar* bar = memo->HorzScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(memo));
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(memo->LeftCol(), 0);
    // The groove between the arrows: the thumb's colour (darker than the track's, as the desktop the editor was
    // designed around draws it) near its left end, the track's near its right end. Fusion drew a light thumb in
    // a darker groove, which read as a dark thumb at the right end.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    opt.rect = bar->rect();
    opt.subControls = QStyle::SC_All;
    opt.state |= QStyle::State_Horizontal;
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar)
                             .translated(bar->pos());
    ASSERT_GT(groove.width(), 40);
    const QImage img = Shot();
    const int y = groove.center().y();
    const QColor track = bar->palette().color(QPalette::Button);
    const QColor nearLeft = img.pixelColor(groove.left() + 4, y), nearRight = img.pixelColor(groove.right() - 4, y);
    EXPECT_EQ(nearRight, track) << "the right end of the track";
    EXPECT_LT(qGray(nearLeft.rgb()), qGray(track.rgb()) - 20) << "no dark thumb at the left end";
}

TEST_F(MemoScrollBarLook, TheBarFollowsEveryCaretMoveWhereverItWasMoved)
{
    // A caret move sets the bar only when the column differs from the value the bar last reported: after the
    // user moves the bar, or after the view scrolls without it, the next caret move still brings the two together.
    Show({QStringLiteral("abcdefghij ").repeated(60)});
    QScrollBar* bar = memo->HorzScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(memo));
    memo->SetTextCursor(600, 0, true);
    ASSERT_GT(memo->LeftCol(), 0);
    EXPECT_EQ(bar->value(), memo->LeftCol()) << "scrolled to the caret";
    const int left = memo->LeftCol();
    bar->setValue(0);   // the user drags the bar back to the start
    EXPECT_EQ(memo->LeftCol(), 0);
    memo->SetTextCursor(601, 0, false);
    EXPECT_EQ(memo->LeftCol(), left);
    EXPECT_EQ(bar->value(), left) << "the caret's column again";
    for (int x : {602, 300, 0, 5, 6}) {
        memo->SetTextCursor(x, 0, false);
        EXPECT_EQ(bar->value(), std::min(memo->LeftCol(), bar->maximum())) << "caret at " << x;
    }
}

TEST_F(MemoScrollBarLook, TheCornerBetweenTheBarsTakesTheirFace)
{
    QStringList lines;
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("line %1 ").arg(i).repeated(20);
    QScrollBar* v = memo->VertScrollBar();
    QScrollBar* h = memo->HorzScrollBar();
    // Long lines where there was none: the layout that shows the horizontal bar ends the vertical one above it, so
    // that it does not run over the corner (placed before the horizontal bar came, it did until the next layout).
    memo->SetScrollBars(ssVertical);
    memo->SetLinesText(lines);
    ASSERT_TRUE(v->isVisibleTo(memo));
    memo->SetScrollBars(ssBoth);
    ASSERT_TRUE(h->isVisibleTo(memo));
    EXPECT_EQ(v->geometry().bottom() + 1, h->y());
    Show(lines);
    EXPECT_EQ(v->geometry().bottom() + 1, h->y());
    const QRect corner(h->geometry().right() + 1, h->y(), memo->width() - h->geometry().right() - 1, h->height());
    ASSERT_GT(corner.width(), 0);
    const QImage img = Shot();
    const QColor face = memo->palette().color(QPalette::Button);
    int wrong = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x) wrong += img.pixelColor(x, y) != face;
    EXPECT_EQ(wrong, 0) << "pixels of the corner " << corner.x() << "," << corner.y() << " " << corner.width() << "x"
                        << corner.height() << " in another colour than the bars' face";
}
