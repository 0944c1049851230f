// Scrolling of the editor control: top line and first column, the scroll bars' handlers, the wheel, drag scroll.
#include "QvMemo.h"
#include "QvMemoScrollBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

// ---- the bars' look ----

namespace {
// A Share of 0 gives A, 1 gives B: channels of 0.8 and 0.2 with a share of 0.25 give 0.65. Alpha
// is not carried over, so the result is opaque.
QColor MixColors(const QColor& A, const QColor& B, double Share)
{
    return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * Share),
                            float(A.greenF() + (B.greenF() - A.greenF()) * Share),
                            float(A.blueF() + (B.blueF() - A.blueF()) * Share));
}
}  // namespace

QColor TQvScrollBar::TrackColor() const
{
    return palette().color(QPalette::Button);
}

QColor TQvScrollBar::ThumbColor() const
{
    // A quarter of the way to the text colour; the thumb under the mouse and the dragged one darker still.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const bool over = (opt.state & QStyle::State_MouseOver) && (opt.activeSubControls & QStyle::SC_ScrollBarSlider);
    // A drag wins over hovering, so the thumb keeps its darkest shade while the mouse strays off
    // the bar with the button held.
    const double share = isSliderDown() ? 0.5 : over ? 0.36 : 0.25;
    return MixColors(TrackColor(), palette().color(QPalette::ButtonText), share);
}

void TQvScrollBar::sliderChange(SliderChange change)
{
    // Qt calls this virtual before it emits valueChanged, and also while the bar's signals are
    // blocked. The stored value therefore follows the silent setValue calls of the editor too.
    if (change == SliderValueChange) FKnownValue = value();
    QScrollBar::sliderChange(change);
}

void TQvScrollBar::paintEvent(QPaintEvent* e)
{
    // The style draws the bar (its arrows and frame); the track and the thumb are drawn over it.
    QScrollBar::paintEvent(e);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    QPainter p(this);
    p.fillRect(groove, TrackColor());
    // With nothing to scroll, or on a disabled bar, only the bare track is left.
    if (isEnabled() && thumb.isValid() && minimum() < maximum()) {
        // Two pixels of track on either side across the bar, so that the thumb reads as lying in its track.
        const QRect inner = orientation() == Qt::Horizontal ? thumb.adjusted(0, 2, 0, -2) : thumb.adjusted(2, 0, -2, 0);
        p.fillRect(inner, ThumbColor());
    }
}

// ---- lines and bars ----

int TQvCustomMemo::VisibleLineAfter(int line, int count) const
{
    // The hex view has no folded rows, so plain arithmetic is enough and only the lower end is
    // guarded here.
    if (FHexView) return std::max(0, line + count);   // hex rows: SetTopLine clamps
    const int n = LineCount();
    if (n == 0) return 0;
    const bool folding = FoldingActive();
    const int dir = count < 0 ? -1 : 1;
    int i = std::clamp(line, 0, n - 1);
    for (int k = 0; k < std::abs(count); ++k) {
        int j = i + dir;
        // Folded rows are stepped over without using up the count: with rows 5 to 7 hidden, one
        // step down from row 4 lands on row 8.
        if (folding) j = dir > 0 ? NextShownRow(j) : PrevShownRow(j);
        // Running off either end stops the walk at the last shown row reached, so a count that is
        // too large is harmless.
        if (j < 0 || j >= n) break;
        i = j;
    }
    return i;
}

// Turns a row into a scroll bar position. The vertical bar counts shown rows, so folded rows above
// the line are left out.
int TQvCustomMemo::VisibleLinesAbove(int line) const
{
    if (FHexView) return std::max(0, line);
    return CountVisibleLinesBetween(0, std::max(0, line));
}

int TQvCustomMemo::GetLastTopLine() const
{
    int last;
    if (FHexView) {
        const int rows = TotalHexCountRows();
        last = FGreedyVerticalScroll ? rows - 1 : rows - VisibleRowMax() + 1;
    } else {
        // With 100 lines and room for 30 rows the last top line is 71, which leaves one empty row
        // below the text. Greedy scrolling goes on to 99, until only the last line is left at the
        // top.
        last = FGreedyVerticalScroll ? LineCount() - 1 : LineCount() - VisibleRowMax() + 1;
    }
    if (last <= 0) return 0;
    if (FHexView) return last;
    last = std::min(last, std::max(0, LineCount() - 1));
    // The top line must be a shown row, so a result inside a fold moves back to the row shown
    // before it.
    if (FoldingActive()) last = std::max(0, PrevShownRow(last));
    return last;
}

int TQvCustomMemo::TotalHexCountRows() const
{
    // The division drops a partly filled last row: a count of 100 at 16 per row gives 6. The max
    // keeps an unset row width from dividing by zero.
    return int(Store().TotalHexCount() / std::max(1, FHexBytesPerRow));
}

void TQvCustomMemo::SetTopLine(int value)
{
    // The bar's value is recorded only by the first call after FUpdateDraw was cleared. Later
    // calls before the next clearing keep that first value, so FPrevTopLine spans all of their
    // moves together.
    if (!FUpdateDraw) FPrevTopLine = FSbVert->value();
    FUpdateDraw = true;
    const int n = std::min(std::max(value, 0), GetLastTopLine());
    // The bar moves by shown rows, so under folding the distance between the old and the new top
    // must leave out hidden rows. It is taken before FTopLine is overwritten below.
    const int d = FoldingActive() ? const_cast<TQvCustomMemo*>(this)->GetVisibleLines(FTopLine, n) : n - FTopLine;
    FRealTopLine = n <= 0 || FHexView ? 0 : LogicalLineOfRow(n);
    FTopLine = n;
    FBkState.TopLine = n;
    // The test uses the requested value, not the clamped one, so a request past the end also makes
    // the bar's range catch up with a changed row count.
    if (value > FVertMax - FVertPage) {
        const int vis = FHexView ? TotalHexCountRows() + 1 : GetVisibleLineCount();
        // Greedy scrolling needs extra range below the text: 100 shown rows and 30 rows in view
        // give 128.
        const int M = FGreedyVerticalScroll ? vis + VisibleRowMax() - 2 : vis;
        if (M != FVertMax) {
            if (FVertPage > M) FVertPage = std::max(0, M);
            ApplyVertBar(M);
        }
    }
    FSbVert->setValue(std::min(FSbVert->value() + d, FSbVert->maximum()));
    Invalidate();
}

// Fits the old top line into the present row count. Unlike SetTopLine it gives the bar an absolute
// position instead of moving it by a difference, so an outdated bar value does not carry over. It
// does so with signals blocked and asks for no repaint itself.
void TQvCustomMemo::ResetTopLine()
{
    int target = FTopLine;
    FTopLine = FRealTopLine = FPrevTopLine = 0;
    target = std::clamp(target, 0, GetLastTopLine());
    FRealTopLine = target <= 0 ? 0 : LogicalLineOfRow(target);
    FTopLine = target;
    FBkState.TopLine = target;
    const int vis = GetVisibleLineCount();
    if (target > FVertMax) ApplyVertBar(FGreedyVerticalScroll ? vis + VisibleRowMax() - 2 : vis);
    const QSignalBlocker block(FSbVert);
    FSbVert->setValue(std::min(VisibleLinesAbove(target), FSbVert->maximum()));
}

// Sets the top line fields only. The row is not clamped, the bar is not moved and no repaint is
// requested, so the caller must pass a valid row and see to the rest.
void TQvCustomMemo::PlaceTopLine(int row)
{
    if (row == FTopLine) return;
    FlushStepViewIfDue();
    FRealTopLine = row <= 0 || FHexView ? 0 : LogicalLineOfRow(row);
    FTopLine = row;
    FBkState.TopLine = row;
}

// Value is a bar position in shown rows, not a line number. With the bar at 40, a Value of 45
// moves the top line five shown rows down, however many lines lie folded between.
void TQvCustomMemo::SetTopRow(int Value)
{
    if (Value > FVertMax) return;
    const int pos = FSbVert->value();
    SetTopLine(VisibleLineAfter(FTopLine, Value - pos));
}

void TQvCustomMemo::SetLeftCol(int value)
{
    // A negative column is ignored, not clamped to 0, and there is no upper limit here.
    if (value < 0) return;
    FlushStepViewIfDue();
    FLeftCol = value;
    {
        // Without the blocker, HorzBarChanged would write the bar's own clamped value back: with a
        // maximum of 50, a column of 60 would end up as 50.
        const QSignalBlocker block(FSbHorz);
        FSbHorz->setValue(value);
    }
    Invalidate();
}

void TQvCustomMemo::PlaceCaretAfterScroll()
{
    // The caret is painted from its fields; only whether it shows depends on the view.
    FCaretVisible = FHasCaret && FCurX >= FLeftCol && FCurY >= FTopLine;
}

// The common path for bar clicks, page steps and the sideways wheel. Count is in shown rows for
// the vertical bar and in columns for the horizontal one; negative means up or left.
void TQvCustomMemo::ScrollByDelta(Qt::Orientation bar, int count)
{
    if (count == 0 || FClosing) return;
    if (bar == Qt::Vertical) {
        if (FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
        if (count > 0 || FTopLine > 1)
            SetTopLine(VisibleLineAfter(FTopLine, count));
        else
            SetTopLine(0);
        if (OnVScrollChange) OnVScrollChange(this, FSbVert->value());
        if (!(FCurX < FLeftCol && FCurY < FTopLine) && !(FDocMapDrawType == dmrDocMapOnly && FShowDocumentMap))
            PlaceCaretAfterScroll();
        return;
    }
    const int left = std::clamp(FLeftCol + count, 0, std::max(0, FHorzMax));
    // At either end nothing changes, so the host is not called and nothing is repainted.
    if (left == FLeftCol) return;
    FLeftCol = left;
    {
        const QSignalBlocker block(FSbHorz);
        FSbHorz->setValue(std::min(left, FSbHorz->maximum()));
    }
    if (OnHScrollChange) OnHScrollChange(this, left);
    if (FRuler && FRuler->Visible) RequestRepaint(QRect(0, 0, width(), FRuler->Height + 1));
    RequestRepaint(EditorRect(true, -1));
    if (FCurX >= FLeftCol) PlaceCaretAfterScroll();
}

void TQvCustomMemo::ScrollByPages(Qt::Orientation bar, int pages)
{
    ScrollByDelta(bar, pages * (bar == Qt::Vertical ? VisibleRowMax() : VisiblePosCount()));
}

void TQvCustomMemo::ConnectScrollBars()
{
    // The bar emits actionTriggered after it has moved its slider position but before it takes
    // that position as its value. The editor uses this gap to do the move itself through
    // ScrollByDelta.
    auto onScroll = [this](QScrollBar* sb, Qt::Orientation o, int action) {
        if (FClosing) return;
        if (isVisible() && !hasFocus()) SetFocus();
        const int cur = sb->value();
        int proposed = sb->sliderPosition();
        const int page = o == Qt::Vertical ? VisibleRowMax() : VisiblePosCount();
        // Page steps are counted from what the editor shows now, not from the bar's own page step:
        // value 100 with 30 rows in view proposes 130, a delta of 30.
        if (action == QAbstractSlider::SliderPageStepAdd) proposed = cur + page;
        if (action == QAbstractSlider::SliderPageStepSub) proposed = cur - page;
        // Puts the slider back first. Otherwise SetTopLine, which adds its difference to the bar's
        // value, and the bar's own step would both act on the position.
        sb->setSliderPosition(cur);
        ScrollByDelta(o, proposed - cur);
    };
    connect(FSbVert, &QScrollBar::actionTriggered, this,
            [this, onScroll](int a) { onScroll(FSbVert, Qt::Vertical, a); });
    connect(FSbHorz, &QScrollBar::actionTriggered, this,
            [this, onScroll](int a) { onScroll(FSbHorz, Qt::Horizontal, a); });
    // Unlike actionTriggered, this also fires for setValue calls from code, which is why the
    // editor blocks signals where it has already set FLeftCol.
    connect(FSbHorz, &QScrollBar::valueChanged, this, [this] { HorzBarChanged(); });
    connect(FTimers->ScrollTimer, &QTimer::timeout, this, [this] { DragScrollTimer(); });
    connect(FTimers->ScrollVTimerOff, &QTimer::timeout, this, [this] {
        FSbVert->hide();
        FTimers->ScrollVTimerOff->stop();
    });
    connect(FTimers->ScrollHTimerOff, &QTimer::timeout, this, [this] {
        // A view scrolled sideways keeps its bar; it is hidden only when the text stands at the
        // first column.
        if (FLeftCol == 0) FSbHorz->hide();
        FTimers->ScrollHTimerOff->stop();
    });
}

void TQvCustomMemo::VertBarChanged()
{
    if (FAutoHideVertScrollBar && !FShowDocumentMap && FCanShowVScrollbar) {
        FSbVert->show();
        FTimers->ScrollVTimerOff->start();
    }
}

void TQvCustomMemo::HorzBarChanged()
{
    if (FAutoHideHorzScrollBar && FHorzPage > 0) FSbHorz->show();
    // A bar that is hidden without auto-hide does not steer the view, so its changes of value
    // leave FLeftCol alone.
    if (FSbHorz->isVisibleTo(this) || FAutoHideHorzScrollBar) FLeftCol = FSbHorz->value();
}

void TQvCustomMemo::SetAutoHideHorzScrollBar(bool value)
{
    FAutoHideHorzScrollBar = value;
    if (value && FLeftCol == 0) FTimers->ScrollHTimerOff->start();
}

void TQvCustomMemo::SetAutoHideVertScrollBar(bool value)
{
    FAutoHideVertScrollBar = value;
    if (value && !FShowDocumentMap) FTimers->ScrollVTimerOff->start();
}

// ---- wheel ----

int TQvCustomMemo::WheelScrollLines() const
{
    // 0 means the desktop's setting. A value of -1 makes WheelVertical scroll by whole pages.
    return FWheelScrollLines != 0 ? FWheelScrollLines : QApplication::wheelScrollLines();
}

static bool OverDocumentMap(const TQvCustomMemo& m, QPoint pos, const QRect& R, int mapW, int barW)
{
    return pos.x() >= R.right() + 1 + m.GutterWidth() - mapW + barW && pos.x() < R.right() + 1;
}

bool TQvCustomMemo::DoMouseWheelDown(Qt::KeyboardModifiers shift, QPoint mousePos)
{
    return WheelVertical(shift, mousePos, true);
}

bool TQvCustomMemo::DoMouseWheelUp(Qt::KeyboardModifiers shift, QPoint mousePos)
{
    return WheelVertical(shift, mousePos, false);
}

bool TQvCustomMemo::WheelVertical(Qt::KeyboardModifiers shift, QPoint mousePos, bool down)
{
    // Cleared on each notch, so the map scrolls on its own only while Ctrl is held over it.
    FDocumentMapScroll = false;
    int L = WheelScrollLines();
    bool overMap = false;
    if (FShowDocumentMap) {
        const QRect R = EditorRect(true, -1);
        const int barW = FSbVert->isVisibleTo(this) ? FSbVert->width() + 3 : 0;
        overMap = OverDocumentMap(*this, mousePos, R, FDocumentMapInfo.Width, barW);
        if (overMap) {
            // Over the map a notch goes three times as far, 9 lines instead of 3. The page value
            // -1 stays as it is.
            if (L > 0) L *= 3;
            if (shift & Qt::ControlModifier) {
                FDocumentMapScroll = true;
                FDocMapDrawType = dmrDocMapOnly;
            }
        }
    }
    if (!overMap) {
        auto& ev = down ? OnMouseWheelDown : OnMouseWheelUp;
        if (ev) ev(nullptr, shift, L);
        if (shift & Qt::ControlModifier) return true;   // the host zooms
    }
    if (FDocumentMapScroll) {
        // Only the map's own view moves.
        int& top = FDocumentMapInfo.TopLine;
        top = std::clamp(top + (down ? L : -L), 0, std::max(0, LineCount() - 1));
        RequestRepaint(QRect());
    } else if (L > 0) {
        if (FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
        if (down) {
            if (FTopLine < GetLastTopLine()) SetTopLine(VisibleLineAfter(FTopLine, L));
        } else {
            SetTopLine(FTopLine < 2 ? 0 : VisibleLineAfter(FTopLine, -L));
        }
    } else if (L == -1) {
        ScrollByPages(Qt::Vertical, down ? 1 : -1);
    }
    if (!FDocumentMapScroll && FCurY >= FTopLine) PlaceCaretAfterScroll();
    if (OnVScrollChange) OnVScrollChange(this, FSbVert->value());
    return true;
}

void TQvCustomMemo::DoMouseWheelLeft(Qt::KeyboardModifiers, QPoint)
{
    ScrollByDelta(Qt::Horizontal, -std::max(1, WheelScrollLines()));
    FSbHorz->setValue(FLeftCol);
    // ScrollByDelta has already reported a move with the editor as sender. This call passes null
    // and also comes when the view was at its end and did not move.
    if (OnHScrollChange) OnHScrollChange(nullptr, FSbHorz->value());
}

void TQvCustomMemo::DoMouseWheelRight(Qt::KeyboardModifiers, QPoint)
{
    ScrollByDelta(Qt::Horizontal, std::max(1, WheelScrollLines()));
    FSbHorz->setValue(FLeftCol);
    if (OnHScrollChange) OnHScrollChange(nullptr, FSbHorz->value());
}

void TQvCustomMemo::wheelEvent(QWheelEvent* e)
{
    if (FClosing) return;
    const QPoint d = e->angleDelta();
    const QPoint pos = e->position().toPoint();
    // The remainder is kept between events: 300 units scroll two notches and leave 60 for the next
    // event. Positive y is up and positive x is left.
    FWheelAccum += QPoint(d.x(), d.y());
    // One notch is 120 units; touchpads deliver smaller steps that add up.
    while (FWheelAccum.y() >= 120) { DoMouseWheelUp(e->modifiers(), pos); FWheelAccum.ry() -= 120; }
    while (FWheelAccum.y() <= -120) { DoMouseWheelDown(e->modifiers(), pos); FWheelAccum.ry() += 120; }
    while (FWheelAccum.x() >= 120) { DoMouseWheelLeft(e->modifiers(), pos); FWheelAccum.rx() -= 120; }
    while (FWheelAccum.x() <= -120) { DoMouseWheelRight(e->modifiers(), pos); FWheelAccum.rx() += 120; }
    e->accept();
}

// ---- drag auto-scroll ----

bool TQvCustomMemo::LeftButtonDown() const
{
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

void TQvCustomMemo::DragScrollTimer()
{
    // The timer may still tick after the button is released. The cell size is checked because it
    // divides below.
    if (FClosing || !LeftButtonDown() || FCellSize.W <= 0 || FCellSize.H <= 0) return;
    const QRect R = EditorRect(true, -1);
    const int W = FCellSize.W, H = FCellSize.H;
    const int FX = FDragMouse.x(), FY = FDragMouse.y();
    int row = (FY - R.top()) / H;
    row = std::min(row, std::max(0, LineCount() - 1));
    const int lineUnder = GetLineFromRow(row, true);
    int Y = row < 1 ? (row + FTopLine) * H : lineUnder * H;
    const int L = TextLength(FCurY, LineLength(FCurY));
    int X = FLeftCol * W + FX - R.left();
    bool limited = false;
    // Outside column mode the caret cannot pass the end of its line, so X is held at the text's
    // width.
    if (!FColumnMode && X > L) {
        X = L;
        limited = true;
    }
    const int left = FLeftCol * W, right = (FLeftCol + VisiblePosCount()) * W;
    const int top = FTopLine * H, bottom = (LastVisibleLine() + 1) * H;
    const int xOut = X < left ? left - X : (X > right ? X - right : 0);
    const int yOut = Y < top ? top - Y : (Y >= bottom ? Y - bottom : 0);
    int step = 1, interval = FTimerInterval;
    if (xOut > 40 || yOut > 40) {
        step = 4;
        interval = 40;
    } else if (xOut > 20) {
        step = 2;
        interval = 40;
    } else if (xOut > 0) {
        interval = 20;
    } else if (yOut > 20) {
        step = 2;
        interval = 80;
    } else if (yOut > 0) {
        interval = 100;
    }
    // Past an edge only the step counts, not the distance: the caret goes one, two or four cells
    // beyond the view.
    if (X < left) X = left - step * W;
    if (X > right) X = right + step * W;
    int line = FCurY;
    if (Y < top)
        line = VisibleLineAfter(FCurY, -step);
    else if (Y >= bottom)
        line = VisibleLineAfter(FCurY, step);
    int col;
    if (X < 0) {
        col = 0;
        FLeftCol = 0;
    } else {
        // FLeftCol must move before the column is worked out, since the next line measures X from
        // the new left edge.
        if (limited && left + 20 < L && FX > R.right()) FLeftCol += step;
        col = CharXFromLineAndPixel(line, X - FLeftCol * W);
        // If the caret would stay on its column although the mouse is outside, it is pushed two
        // columns on so that the selection keeps growing.
        if (col == FCurX && X > right) col += 2;
        if (col == FCurX && X < left) col = std::max(0, col - 2);
    }
    FTimerInterval = interval;
    if (interval > 0) FTimers->ScrollTimer->setInterval(interval);
    if (line != FCurY) FCurY = line;
    FCurX = col;
    if (FCurY < FTopLine) SetTopLine(FCurY);
    if (FCurY > LastVisibleLine()) SetTopLine(FTopLine + (FCurY - LastVisibleLine()));
    // The selection's start stays fixed and its end follows the caret, which must have its new
    // place by now.
    SetSelectionFields(FSelStartX, FSelStartY, FCurX, FCurY);
    Invalidate();
}
