// Mouse input of the editor control: presses, moves, releases and double clicks turned into caret placement,
// selections by characters, words, whole lines and column blocks, gutter clicks, the ruler's margin click,
// document-map scrolling, middle-button panning and the pointer shape.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/textio/QvBlanks.h"
#include "QvMemoControl/control/QvHexViewIntf.h"
#include "QvMemoControl/control/QvMiniToolbar.h"
#include "QvMemoControl/control/windows/QvFoldHintWindow.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "platform/PointerSettings.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {

using QvBlanks::IsBlank;

// Takes the buttons from buttons(), the ones held as the event arrives, so a press already counts
// its own button. MouseDown relies on this: its triple-click test compares the whole value with
// ssLeft, and any modifier or second button makes it fail.
TShiftState MouseShift(const QMouseEvent& e)
{
    TShiftState s = VirtualKeys::ShiftFromQt(int(e.modifiers()));
    const Qt::MouseButtons b = e.buttons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// The gutter pointer: an arrow pointing right, at the text, drawn once.
const QCursor& GutterCursor()
{
    // Built on the first call rather than at program start, because a QPixmap needs the
    // application object to exist.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QPolygon arrow({QPoint(20, 1), QPoint(20, 19), QPoint(15, 15), QPoint(12, 22), QPoint(9, 21),
                              QPoint(12, 14), QPoint(6, 14)});
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
        // The painter has to let go of the pixmap before the cursor copies it. The hot spot (20,
        // 1) is the arrow's tip, so the tip is the pixel that counts for hits.
        p.end();
        return QCursor(pm, 20, 1);
    }();
    return cursor;
}

}

// ---- unit routines ----

bool TQvCustomMemo::PointInTextBlock(const QPoint& P, const QRect& R)
{
    // Right and bottom as the far edges (x + width), both included.
    return P.x() >= R.left() && P.x() <= R.x() + R.width() && P.y() >= R.top() && P.y() <= R.y() + R.height();
}

void TQvCustomMemo::SwapInt(int& A, int& B) { std::swap(A, B); }

// The four-argument overload orders the ends by text position. A column block also needs its left
// edge first: (8, 2) and (3, 5) are already in line order, and the swap makes them (3, 2) and (8,
// 5), the top left and bottom right corners.
void TQvCustomMemo::OrderTextPositions(int& X1, int& Y1, int& X2, int& Y2, bool bColumn)
{
    OrderTextPositions(X1, Y1, X2, Y2);
    if (bColumn && X2 < X1) SwapInt(X1, X2);
}

// ---- Qt's events ----

void TQvCustomMemo::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseDown(e->button(), MouseShift(*e), p.x(), p.y());
    e->accept();
}

void TQvCustomMemo::mouseMoveEvent(QMouseEvent* e)
{
    // A pending drag of text gets the move first. When it takes the event, MouseMove never sees
    // it, so the selection is not extended at the same time.
    if (PendingDragMove(e)) {
        e->accept();
        return;
    }
    const QPoint p = e->position().toPoint();
    MouseMove(MouseShift(*e), p.x(), p.y());
    e->accept();
}

void TQvCustomMemo::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The released button is no longer in buttons(); the release handlers ask for it by name.
    TShiftState s = MouseShift(*e);
    if (e->button() == Qt::LeftButton) s |= ssLeft;
    if (e->button() == Qt::LeftButton) PendingDragRelease(e);
    if (OnMouseUp) OnMouseUp(this);   // the host's handler first
    MouseUp(e->button(), s, p.x(), p.y());
    e->accept();
}

void TQvCustomMemo::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Qt sends the double click in place of the second press; other buttons press as usual.
    if (e->button() != Qt::LeftButton || FHexView) {
        MouseDown(e->button(), MouseShift(*e), p.x(), p.y());
    } else {
        // MouseDown, which normally records the pointer, is not called on this path. Without these
        // two lines the next MouseMove would measure its three-pixel threshold from an old place.
        FX = p.x();
        FY = p.y();
        DoubleClick(MouseShift(*e), p.x(), p.y());
    }
    e->accept();
}

// ---- press ----

bool TQvCustomMemo::DocumentMapHit(int X) const
{
    return FShowDocumentMap && X > EditorRect(false, -1).right() + FGutterWidth + 2;
}

// Scrolls so that the line pressed on the map comes to about the middle of the view, and remembers
// how far below the page frame's top the press was, for MouseMove's handle drag. With PageStartTop
// 100, LineHeight 2 and 40 visible rows, a press at Y 160 scrolls by 60 / 2 - 20 = 10 lines.
void TQvCustomMemo::DocumentMapPress(int Y)
{
    FLeftButtonDown = true;
    const DocumentMapRecord& map = FDocumentMapInfo;
    FDocumentMapHandleY = Y - map.PageStartTop;
    const int page = VisibleRowMax();
    if (map.LineHeight > 0) ScrollByDelta(Qt::Vertical, (Y - map.PageStartTop) / map.LineHeight - page / 2);
    // The button counts as held only if the press lies on the page frame, which is what lets a
    // following move drag it. The record is read through a reference, so this test uses the values
    // as they stand after the scroll.
    FLeftButtonDown = map.PageStartTop <= Y && Y <= map.PageStartTop + (page + 1) * map.LineHeight;
}

// The early returns are in order of precedence: the hex view takes the press whole, then closing,
// then the end of panning, then a wrap in progress. Only a press that gets past them, the button
// switch, the triple click and the document map reaches MouseDownAt, which places the caret.
void TQvCustomMemo::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    CloseMiniToolbar();
    if (FHexView && FHexIntf && !FClosing) {
        FHexIntf->HexMouseDown(Button, Shift, X, Y);
        return;
    }
    if (FClosing || FHexView) return;
    if (FDocumentMapPreviewForm && FDocumentMapPreviewForm->isVisible()) FDocumentMapPreviewForm->hide();
    if (FPanning) {
        // Any press ends panning and does nothing else.
        EndPanning();
        return;
    }
    if (FInvalidatingWrap) return;
    FTimers->ColorHintTimer->stop();
    FFileDrag = false;
    FSelectionDrag = false;
    // MouseMove ignores moves of less than three pixels from this point, so a slightly shaky click
    // does not become a selection.
    FX = X;
    FY = Y;
    QToolTip::hideText();
    FAutoCompleteDot = false;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);

    switch (Button) {
    case Qt::RightButton:
        // On the selection the context menu acts on it; elsewhere in the text the caret goes there first (and
        // the selection with it), so that the menu's commands act on the place clicked.
        if (CanCopy()) {
            // With a selection present, a right press outside the text, on the gutter for
            // instance, leaves both the selection and the caret as they are.
            if (!PointInTextBlock(QPoint(X, Y), EditorRect(true, -1))) return;
            const TFullPos under = PixelToTextPos(X, Y);
            if (PositionInSelection(under.x, under.Y)) return;
            // Must happen here, since MouseDownAt changes the selection for the left button only.
            ClearSelection(true);
        }
        break;
    case Qt::LeftButton:
        break;
    case Qt::MiddleButton:
        // Panning starts before the find highlights are removed and before the caret is placed, so
        // a middle press leaves both alone.
        StartPanning(QPoint(X, Y));
        return;
    default:
        return;
    }
    KbRemoveFindAll();

    // Triple click: a press on the double-click point within the double-click time selects the line.
    if (!FTripleClickToSelectLine) {
        FLastDblClick = 0;
    } else if (Shift == ssLeft && FLastDblClick != 0) {
        // Zero in FLastDblClick means no double click is waiting, and a plain left press uses it
        // up whether it matches or not. With a double-click time of 400 ms and a double click at
        // tick 1000, a press on the same pixel at 1300 selects the line, while one at 1500 is an
        // ordinary press.
        if (PointerSettings::TickCount() - FLastDblClick < FDoubleClickTime && X == FDoubleX && Y == FDoubleY) {
            FLastDblClick = 0;
            SelectCurrentLine();
            Invalidate();
            return;
        }
        FLastDblClick = 0;
    }

    // The ruler sets the right margin.
    if (FRuler->Visible && FCellSize.W > 0 && PointInTextBlock(QPoint(X, Y), FRuler->GetRect())) {
        // Turns the pointer into a document column by adding what is scrolled off to the left and
        // taking away gutter and margin. With cells 8 wide, FLeftCol 10, a gutter of 40 and a
        // margin of 4, X 204 gives (204 + 80 - 40 - 4) / 8 = 30.
        int col = (X + FCellSize.W * FLeftCol - FGutterWidth - FMargin) / FCellSize.W;
        if (FWordWrap) {
            // Here the column becomes the wrap width, so a click near the gutter, where the
            // formula gives a tiny or negative number, still leaves rows of 16 columns.
            col = std::max(col, 16);
            FRightMargin = col;
            SetWrapAtRightMargin(true);
            // Folds are opened before the rows are computed again for the new width.
            MouseOpenAllFolds();
            InvalidateWrap(0, LineCount() - 1, true, false, true);
        } else {
            FRightMargin = std::max(0, col);
            Invalidate();
        }
    }

    if (Button == Qt::LeftButton && DocumentMapHit(X) && VisibleRowMax() > 0) {
        DocumentMapPress(Y);
        return;
    }
    FDocumentMapInfo.Y = -1;
    // Runs before MouseDownAt, while FCurX and FCurY still hold the place the caret is about to
    // leave. MouseCtrlRelease is its counterpart in MouseUp.
    if ((Shift & ssCtrl) && FAllowMultiEditMode && FMultiCursorList.isEmpty()) MouseCtrlPress();
    const bool result = MouseDownAt(Button, Shift, true, X, Y);
    // Overrides what MouseDownAt set. A Ctrl press in the text returns false, so moving on with
    // the button held selects only where multi-edit mode is allowed; a plain press returns true
    // and can be dragged.
    FLeftButtonDown = Button == Qt::LeftButton && (result || ((Shift & ssCtrl) && FAllowMultiEditMode));
}

// Places the caret for a press in the text and hands a press left of it to GutterPress. The result
// is false only for a left press in the text with Ctrl held, and the caller then decides whether a
// drag may follow.
bool TQvCustomMemo::MouseDownAt(Qt::MouseButton Button, TShiftState Shift, bool bAllowDrag, int X, int Y)
{
    bool result = true;
    if (FInvalidatingWrap) return result;
    FOffsetScrollMode = osmNotAllow;
    const QPoint P(X, Y);
    AskSpellLanguage();
    const QRect textArea = EditorRect(true, -1).adjusted(-3, 0, 0, 0);
    if (PointInTextBlock(P, textArea)) {
        // A drag starts on the selected text itself, not below the text.
        const TFullPos under = PixelToTextPos(X, Y);
        // Asked before the caret moves, because moving it would disturb the selection to be
        // dragged. If no drag starts, the press goes on as an ordinary click.
        if (bAllowDrag && FAllowDragText && CanCopy() && PositionInSelection(under.x, under.Y) && StartTextDrag())
            return result;
        const TFullPos pos = CaretPosAtPixel(X, Y);
        KbRecord(cmdCaretMoveY, pos.Y - FCurY);
        KbRecord(cmdCaretMoveX, pos.x - FCurX);
        int limit = FNavigationHistoryOffset;
        if (limit == 0) limit = VisibleRowMax() - 2;
        if (std::abs(pos.Y - FCurrentNavigateY) > limit) {
            FPrevNavigateY = FCurrentNavigateY;
            FCurrentNavigateY = pos.Y;
        }
        // Kept because SetTextCursor overwrites FCurY, and CaretLeftLine has to be told which line
        // was left.
        const int oldY = FCurY;
        SetTextCursor(pos.x, pos.Y, false);
        FOldCurX = TextLength(FCurY, FCurX);
        if (oldY != FCurY) CaretLeftLine(oldY);
        if (FSyncEdit) MouseSyncEditCheck();
        if (Button == Qt::LeftButton) {
            const bool shift = Shift & ssShift, alt = Shift & ssAlt;
            // Column mode an Alt gesture turned on lasts for that selection only: a plain click starts a plain
            // one (the Column command's mode, without the release mark, stays).
            if (!alt && !shift) EndColumnModeGesture();
            // Shift with Alt starts a column block only when there is neither a selection nor
            // column mode; otherwise it falls to the second branch and clears like a plain click.
            // Shift alone extends the selection to the new caret.
            if (shift && alt && !FColumnMode && !CanCopy()) {
                BeginColumnModeGesture();
                ExpandSelection(true, true, false, true);
            } else if (!shift || alt) {
                ClearSelection(true);
            } else {
                ExpandSelection(true, true, false, true);
            }
            if (Shift & ssCtrl) {
                result = false;
            } else if (bAllowDrag) {
                // Arms a drag without starting the scroll timer. MouseDragStep starts it once the
                // pointer passes the edge of the visible text.
                FLeftButtonDown = true;
                FTimerInterval = 50;
                FTimers->ScrollTimer->setInterval(50);
            }
        }
    } else if (X < textArea.left() && FCellSize.H > 0) {
        // GutterPress divides by the cell height, which is why the condition above requires it to
        // be positive.
        GutterPress(Button, Shift, X, Y);
    }
    UpdateCaretPos(true);
    if (FRuler->Visible) RequestRepaint(FRuler->GetRect());
    return result;
}

// Divides the gutter in two. On the line-number strip a left press selects whole lines and Alt
// flips the line's mark; everything else goes to MouseToggleFold, which does nothing on a line
// that heads no fold.
void TQvCustomMemo::GutterPress(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    const QRect R = EditorRect(true, -1);
    const int n = LineCount();
    if (n == 0) return;
    // A press above the first row counts as the first row, and the clamp below brings a press
    // under the text to the last line. The clamp needs at least one line, which the test above
    // ensures.
    const int row = std::max(0, (Y - R.top()) / FCellSize.H);
    const int hit = std::clamp(GetLineFromRow(row, true), 0, n - 1);
    // The line-number strip: from the left edge to the fold-mark column.
    const bool onLine = X <= GutterRect(R).right();
    if ((Shift & ssAlt) && onLine) {
        FCurY = hit;
        if (TAttribute* a = GetLineAttributes(hit); a && a->Bookmark >= 0) SetBookmark(hit, a->Bookmark);
        // Written as the opposite of the present flag, so the same press sets the mark and takes
        // it away.
        Store().SetRowFlag(hit, abLinemark, !Store().RowFlag(hit, abLinemark));
        InvalidateNodes(true, -1, -1);
        Invalidate();
        return;
    }
    if (!onLine || (Shift & ssAlt) || Button != Qt::LeftButton) {
        if (!FTextDiffMode) MouseToggleFold(hit, X, Y);
        return;
    }
    // Tells MouseDragStep to extend by whole lines until MouseUp clears it.
    FGutterSelection = true;
    int v = hit;
    const bool shift = Shift & ssShift;
    if (v < n - 1) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        if (shift && CanCopy() && v < sy) {
            // Turned round: the anchor moves to the later end, on a whole line.
            int ax = ex, ay = ey;
            if (ax != 0 && ay < n - 1) {
                ax = 0;
                ay = KbNextVisibleLine(ay, ay + 1);
            }
            FSelStartX = ax;
            FSelStartY = ay;
            FCurX = 0;
            FCurY = v;
        } else {
            FSelStartX = 0;
            if (FWordWrap || FForceWrap)
                while (v + 1 < n && Store().IsLineWrapped(v + 1)) ++v;
            if (v >= n - 1) {
                FCurX = LineLength(v);
                FCurY = v;
            } else {
                FCurX = 0;
                FCurY = KbNextVisibleLine(v, v + 1);
            }
        }
    } else {
        FCurX = LineLength(v);
        FCurY = v;
    }
    if (shift) {
        ExpandSelection(true, true, false, true);
    } else {
        // A plain press writes the selection directly instead of extending the old one. FPrevSelX
        // and FPrevSelY must follow the caret, and the CanCopy copy in FBkState is taken last,
        // once the selection fields hold their new values.
        FSelStartX = 0;
        FSelStartY = hit;
        FSelEndX = FCurX;
        FSelEndY = FCurY;
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
        FBkState.CanCopy = CanCopy();
    }
    FLeftButtonDown = true;
    FTimerInterval = 50;
    FTimers->ScrollTimer->setInterval(50);
    if (OnSelectionChange) OnSelectionChange(this, false);
    CursorChanged();
    Invalidate();
}

// The end is exclusive, so a press just behind the selected text is outside it. A column block
// over columns 3 to 8 holds column 7 but not 8, on its last row too. Column mode skips the
// line-length test because a block may reach past the end of a short line.
bool TQvCustomMemo::PositionInSelection(int x, int y) const
{
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    if (y < sy || y > ey) return false;
    if (FColumnMode) return x >= sx && x < ex;
    if (x > LineLength(y)) return false;
    if (y == sy && x < sx) return false;
    if (y == ey && x >= ex) return false;
    return true;
}

// ---- move ----

void TQvCustomMemo::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FHexView && FHexIntf && !FClosing) {
        FHexIntf->HexMouseMove(Shift, X, Y);
        FHexIntf->SetCursor(QPoint(X, Y));
        return;
    }
    if (FClosing || FInvalidatingWrap || FHexView) return;
    // FX and FY keep their values when a move is ignored, so small moves add up: after a press at
    // (100, 50), (102, 51) is ignored and (103, 51) goes through. A drag of the map's handle is
    // exempt and follows every pixel.
    if (!FDocumentHandleDrag && std::abs(X - FX) < 3 && std::abs(Y - FY) < 3) return;
    // The hover hint survives while the pointer stays within two cells across and one cell down of
    // the recorded point; otherwise the slightest move would close it through HideHint below.
    if (FLSPHoverHint && FLSPHoverHint->isVisible() && std::abs(X - FX) < 2 * FCellSize.W &&
        std::abs(Y - FY) < FCellSize.H)
        return;
    // Each move shows the bar and restarts the three seconds, so it stays up as long as the
    // pointer keeps moving. The vertical bar is left hidden while the document map is shown.
    if (FAutoHideHorzScrollBar) {
        FSbHorz->show();
        FTimers->ScrollHTimerOff->start(3000);
    }
    if (FAutoHideVertScrollBar && !FShowDocumentMap) {
        FSbVert->show();
        FTimers->ScrollVTimerOff->start(3000);
    }
    // The two limits are apart on purpose. With a gutter of 50 and cells 16 high, the marks appear
    // for X from 3 to 43 and go at 52 or more; in between nothing changes, so they do not flicker
    // at the border.
    if (!FAlwaysShowFoldNodes && !FTimers->FoldNodeFadeTimer->isActive()) {
        if (X > 2 && X < FGutterWidth - FCellSize.H / 2 + 2 && !FFoldNodesVisible)
            SetFoldNodesVisible(true);
        else if (FFoldNodesVisible && X >= FGutterWidth + 2)
            SetFoldNodesVisible(false);
    }
    const DocumentMapRecord& map = FDocumentMapInfo;
    const int page = VisibleRowMax();
    const bool inHandle = map.PageStartTop <= Y && Y <= map.PageStartTop + (page + 1) * map.LineHeight;
    const int mapLeft = EditorRect(false, -1).right() + FGutterWidth;
    const int windowRight = EditorRect(true, -1).right();
    // Once the handle is being dragged the pointer may leave the map and the drag still goes on;
    // MouseUp ends it. The position tests only decide whether a drag begins.
    if (FDocumentHandleDrag ||
        (FShowDocumentMap && FLeftButtonDown && X > mapLeft + 2 && X < windowRight - 2 && inHandle)) {
        FDocumentHandleDrag = true;
        ShowLinePanel();
        if (FDocumentMapPreviewForm && FDocumentMapPreviewForm->isVisible()) FDocumentMapPreviewForm->hide();
        if (map.LineHeight > 0) {
            const int target = (Y - FDocumentMapHandleY) / map.LineHeight + map.TopLine;
            SetTopLine(std::clamp(target, 0, GetLastTopLine()));
            UpdateLinePanelText();
        }
        FX = X;
        FY = Y;
        return;
    }
    // An open preview follows the pointer at once. A closed one waits for a timer that each move
    // restarts, so it opens only after the pointer has rested for 300 ms.
    if (FShowDocumentMap && !FLeftButtonDown && X > mapLeft + 3 && X < windowRight - 5) {
        if (FDocumentMapPreviewForm && FDocumentMapPreviewForm->isVisible())
            ShowMapPreview(Y);
        else
            FTimers->DocumentMapPreviewTimer->start(300);
    } else if (FDocumentMapPreviewForm && FDocumentMapPreviewForm->isVisible()) {
        FDocumentMapPreviewForm->hide();
    }
    FX = X;
    FY = Y;
    HideHint();
    HideColorHint();
    FTimers->ColorHintTimer->start(800);
    if (FLeftButtonDown)
        MouseDragStep(Shift, X, Y);
    else
        MouseHoverStep(X, Y);
    // A negative x means no tooltip is up. The tip belongs to one text position and goes as soon
    // as the pointer is over another.
    if (FLastHintPos.x >= 0) {
        const TFullPos under = PixelToTextPos(X, Y);
        if (!(under == FLastHintPos)) {
            QToolTip::hideText();
            FLastHintPos = {-1, -1};
        }
    }
    UpdateMouseCursor(X, Y);
}

// Gives a column for a pixel measured from the start of the line, going on past its end in steps
// of one space: ten characters 80 pixels wide with spaces of 8 turn pixel 100 into column 12.
// Outside the document's lines the plain cell width is used.
int TQvCustomMemo::ColumnAtPixel(int line, int px) const
{
    if (px <= 0 || line < 0 || line >= LineCount()) return px <= 0 || FCellSize.W <= 0 ? 0 : px / FCellSize.W;
    const QString t = DisplayText(line);
    auto& metrics = const_cast<TQvTextMetrics&>(FMetrics);
    const int w = metrics.Width(t);
    if (px < w) return metrics.HitTest(t, px);
    return int(t.size()) + (px - w) / std::max(1, metrics.SpaceWidth());
}

// Extends the selection in one of three ways: by words after a double click, by lines after a
// press in the gutter, otherwise by characters or as a column block. Where the pointer is past the
// visible text, the scroll timer takes over.
void TQvCustomMemo::MouseDragStep(TShiftState Shift, int X, int Y)
{
    // Alt can join while the drag is under way and turns it into a column block, which is why word
    // wrap is switched off here. A drag by words ignores it.
    if ((Shift & ssAlt) && !FDoubleClick) {
        if (FWordWrap) SetWordWrap(false);
        BeginColumnModeGesture();
    }
    if (FSelectionDrag && FAllowDragText) return;
    const int n = LineCount();
    if (n == 0 || FCellSize.W <= 0 || FCellSize.H <= 0) return;
    FCurY = std::min(FCurY, n - 1);
    const int W = FCellSize.W, H = FCellSize.H;
    FDragMouse = QPoint(X, Y);
    const QRect R = EditorRect(true, -1);
    int row = (Y - R.top()) / H;
    row = std::min(row, n - 1);
    int line = GetLineFromRow(row, false);
    // Computed before the line is clamped to the document. The clamped value would make a pointer
    // beyond either end look as if it were on the first or last line, and the scroll tests below
    // would miss it.
    const int lineY = line * H;
    line = std::clamp(line, 0, n - 1);
    // Measured from column 0 of the document, not from the window: with FLeftCol 5, cells 8 wide
    // and the text starting at 44, X 60 gives 40 + 16 = 56. The limits below use the same scale.
    int px = FLeftCol * W + X - EditorRect(true, line).left();
    const int leftPx = FLeftCol * W, topPx = FTopLine * H;
    const int rightPx = (VisiblePosCount() + FLeftCol) * W;
    const int bottomPx = (LastVisibleLine() + 1) * H;
    QTimer* timer = FTimers->ScrollTimer;
    // A running timer is left alone, since starting it again on each move would keep putting off
    // its next tick. The minimum of 1 ms avoids a zero interval, which would fire on every pass of
    // the event loop.
    auto startTimer = [&] {
        if (!timer->isActive()) timer->start(std::max(1, FTimerInterval));
    };

    if (FDoubleClick) {
        // The first step of the drag stores the double-clicked word with its ends in order; a
        // negative x marks it as not stored yet. That word stays selected however far the drag
        // goes.
        if (FDoubleClickStart.x < 0) {
            FDoubleClickStart = {FSelStartX, FSelStartY};
            FDoubleClickEnd = {FSelEndX, FSelEndY};
            int sx = FDoubleClickStart.x, sy = FDoubleClickStart.Y, ex = FDoubleClickEnd.x, ey = FDoubleClickEnd.Y;
            OrderTextPositions(sx, sy, ex, ey);
            FDoubleClickStart = {sx, sy};
            FDoubleClickEnd = {ex, ey};
        }
        if ((px < leftPx && FLeftCol > 0) || px > rightPx || (lineY < topPx && FTopLine > 0) || lineY >= bottomPx)
            startTimer();
        else
            timer->stop();
        const TFullPos ws = FDoubleClickStart, we = FDoubleClickEnd;
        const int xs = TextLength(ws.Y, ws.x), xe = TextLength(we.Y, we.x);
        // Back inside the original word the selection shrinks to exactly that word. The inner test
        // skips the work when it already is.
        if (line == ws.Y && line == we.Y && xs <= px && px <= xe) {
            if (FSelStartX != ws.x || FSelStartY != ws.Y || FSelEndX != we.x || FSelEndY != we.Y) {
                FSelStartX = ws.x;
                FSelStartY = ws.Y;
                FCurX = we.x;
                FCurY = we.Y;
                ExpandSelection(false, true, false, false);
            }
            return;
        }
        const int col = ColumnAtPixel(line, px);
        // The anchor goes to the far end of the original word, so both words are covered. With
        // "beta" double-clicked in "alpha beta gamma", dragging to column 2 selects from 10 back
        // to 0, and dragging to column 12 selects from 6 to 16.
        if (line < ws.Y || (line == ws.Y && px < xs)) {
            FCurY = line;
            FCurX = MouseWordStart(line, col);
            FSelStartX = we.x;
            FSelStartY = we.Y;
        } else {
            // A copy, because MouseWordEnd may move its line argument on to the next line.
            int y = line;
            FCurX = MouseWordEnd(y, col);
            FCurY = y;
            FSelStartX = ws.x;
            FSelStartY = ws.Y;
        }
        ExpandSelection(false, true, false, false);
        return;
    }
    FDoubleClickStart = FDoubleClickEnd = {-1, -1};

    if (FGutterSelection && topPx <= lineY && lineY < bottomPx) {
        timer->stop();
        int sx = FSelStartX, sy = FSelStartY;
        const bool after = line >= sy;
        int y = std::min(after ? line + 1 : line, n - 1);
        if (px < 0) {
            if (FLeftCol == 0) FCurX = 0;
            FLeftCol = 0;
        } else {
            y = line;
            FCurX = ColumnAtPixel(line, px);
        }
        FCurY = y;
        // No line follows the last one, so its text is taken in by putting the caret at its end.
        if (FCurY == n - 1 && line == n - 1) FCurX = LineLength(n - 1);
        else if (px < 0) FCurX = 0;
        if (!FSelectionDrag) {
            if (px > 0) {
                ExpandSelection(false, true, false, false);
            } else {
                // When the drag turns upwards the anchor moves to the end of its line, otherwise
                // the line where the drag began would drop out of the selection.
                FSelStartX = FCurY >= sy ? 0 : LineLength(sy);
                FSelEndX = FCurX;
                FSelEndY = FCurY;
                FBkState.CanCopy = CanCopy();
                Invalidate();
                FPrevSelX = FCurX;
                FPrevSelY = FCurY;
                if (OnSelectionChange) OnSelectionChange(this, false);
            }
        }
        CursorChanged();
        return;
    }

    // The timer moves caret and view while the pointer is past the text; a pointer in the top row counts as
    // inside, so that a drag can end on the first visible line.
    if (px >= rightPx || lineY < topPx || lineY >= bottomPx || (px < leftPx && FLeftCol > 0)) {
        startTimer();
        return;
    }
    timer->stop();
    // A plain selection stops at the end of the line's text. A column block does not, since its
    // edge may lie past the end of a short line.
    if (!FColumnMode && !FSelectionDrag) px = std::min(px, TextLength(line, LineLength(line)));
    // Reached only when the view is not scrolled sideways, as the timer branch has taken the other
    // case. With cells 8 wide, a pointer at -3 becomes -8 and so ends at column 0 below.
    if (px < leftPx) px = leftPx - W;
    if (px > rightPx) px = rightPx + W;
    if (px < 0) {
        if (FLeftCol == 0) FCurX = 0;
        FLeftCol = 0;
    } else {
        const int col = ColumnAtPixel(line, px);
        // While text is being dragged only the caret shows where it would land, so it goes through
        // SetCurX and the selection is left as it is. Otherwise the fields are set directly and
        // ExpandSelection follows.
        if (FSelectionDrag) SetCurX(col);
        else FCurX = col;
    }
    if (line != FCurY) {
        if (FSelectionDrag) SetCurY(line);
        else FCurY = std::min(line, n - 1);
    }
    if (!FSelectionDrag) ExpandSelection(false, true, false, false);
    CursorChanged();
}

// The start of the word under column c for a drag after a double click: a run of word characters, of
// delimiters or of blanks.
int TQvCustomMemo::MouseWordStart(int line, int c) const
{
    QString s = LineText(line);
    while (!s.isEmpty() && (IsBlank(s.back()) || s.back() == QChar(0xA0))) s.chop(1);
    // The length is taken without trailing blanks, so a column behind the text falls on its last
    // word: in "foo bar" with two blanks after it, column 8 becomes 6 and the result is 4. A blank
    // line gives 0.
    const int L = int(s.size());
    if (FColumnMode && c < 0) return FCurX;
    if (L == 0) return 0;
    c = std::clamp(c, 0, L - 1);
    auto kind = [&](int i) { return IsBlank(s[i]) ? 2 : IsCachedDelimiter(s[i]) ? 1 : 0; };
    const int k = kind(c);
    while (c > 0 && kind(c - 1) == k) --c;
    return c;
}

// Counterpart of MouseWordStart that returns the column after the word. The line is passed by
// reference because the answer may lie on the next one: past the end of "foo", with a next line
// that begins with two blanks and "bar", it moves down a line and returns 2.
int TQvCustomMemo::MouseWordEnd(int& line, int c) const
{
    QString s = LineText(line);
    while (!s.isEmpty() && (IsBlank(s.back()) || s.back() == QChar(0xA0))) s.chop(1);
    const int L = int(s.size());
    if (c > L && FColumnMode) {
        line = FCurY;
        return FCurX;   // the caret stays
    }
    if (c > L && line < LineCount() - 1 && !LineHidden(line + 1)) {
        // Past the end: the word after it starts the next line.
        ++line;
        const QString next = LineText(line);
        int i = 0;
        while (i < next.size() && IsBlank(next[i])) ++i;
        return i;
    }
    // Also takes the columns past the end that could not move down, on the last line or before a
    // hidden one.
    if (c >= L) return L;
    c = std::max(0, c);
    auto kind = [&](int i) { return IsBlank(s[i]) ? 2 : IsCachedDelimiter(s[i]) ? 1 : 0; };
    const int k = kind(c);
    while (c < L && kind(c) == k) ++c;
    return c;
}

void TQvCustomMemo::MouseHoverStep(int X, int Y)
{
    if (FCellSize.H <= 0) return;
    const QRect R = EditorRect(true, -1);
    // The gutter's diagnostic mark: the line's diagnostics in the fold preview.
    if (!FLSPDiagnostics.empty() && Y >= R.top() && X >= 2 && X < 2 + FGutterWidth / 3) {
        const int line = GetLineFromRow((Y - R.top()) / FCellSize.H, false);
        const QString text = line >= 0 && line < LineCount() ? GetDiagnosticErrorAtLine(line) : QString();
        if (!text.isEmpty()) {
            // A preview of another line is closed first. One already open for this line is left
            // alone, so moving along the mark does not reopen it, and the return keeps the fold
            // code below from hiding it.
            if (FFoldHintForm && FFoldHintForm->isVisible() && FFoldHintForm->Line != line) HideFoldHint();
            if (!FFoldHintForm || !FFoldHintForm->isVisible()) ShowFoldHint(line, text);
            return;
        }
    }
    if (!FAllowFoldHint) {
        HideFoldHint();
        return;
    }
    if (X >= R.left() - FMargin || Y < R.top()) {
        MouseFoldHint(-1);
        return;
    }
    const int row = (Y - R.top()) / FCellSize.H;
    const int line = GetLineFromRow(row, false);
    // The box ends where the margin begins. With the text at 60, a margin of 4 and a box of 15, X
    // from 41 to 56 counts, both edges included.
    const int box = ScaleByDPI(15);
    const int boxRight = R.left() - FMargin, boxLeft = boxRight - box;
    if (line >= 0 && line < LineCount() && X >= boxLeft && X <= boxRight && !RowIsWrapped(line) &&
        (Store().RowFlag(line, abNodeHead) || Store().RowFlag(line, abRgn_Begin)))
        MouseFoldHint(line);
    else
        MouseFoldHint(-1);
}

// Outside the text the shape depends only on the area. Inside it the first match wins: past the
// last line, a link outside the selection, the document map, a selection that can be dragged, then
// the diff button.
void TQvCustomMemo::UpdateMouseCursor(int X, int Y)
{
    const QPoint P(X, Y);
    const QRect textRect = EditorRect(true, -1).adjusted(-3, 0, 0, 0);
    const int n = LineCount();
    TFullPos pos = PixelToTextPos(X, Y);
    pos.x = std::max(0, pos.x);
    pos.Y = std::max(0, pos.Y);
    const bool diffButton = FTextDiffMode && pos.Y < n && LineDiffKind(pos.Y) > 0 && X < ScaleByDPI(15);
    if (!PointInTextBlock(P, textRect)) {
        if (diffButton) setCursor(Qt::ArrowCursor);
        else if (PointInTextBlock(P, GutterRect(EditorRect(true, -1)))) setCursor(GutterCursor());
        else setCursor(Qt::ArrowCursor);
        return;
    }
    // The text's own shape is the MemoCursor property (the I-beam unless the host chose another).
    Qt::CursorShape shape = FOldCursor == Qt::PointingHandCursor ? Qt::IBeamCursor : FOldCursor;
    const bool inSelection = CanCopy() && PositionInSelection(pos.x, pos.Y);
    if (pos.Y >= n) {
        // past the last line: the text's shape
    } else if (FAllowURLClick && !inSelection && pos.x < LineLength(pos.Y) && UrlAt(pos.x, pos.Y)) {
        shape = Qt::PointingHandCursor;
    } else if (DocumentMapHit(X)) {
        shape = Qt::ArrowCursor;
    } else if (inSelection && !FDoubleClick && FAllowDragText) {
        shape = Qt::ArrowCursor;   // the selection can be dragged
    } else if (diffButton) {
        shape = Qt::ArrowCursor;
    }
    // The shape is set only when it changes. Bitmap cursors are the exception: they all report the
    // same shape whatever their picture, so comparing shapes cannot tell whether the right one is
    // up.
    if (cursor().shape() != shape || cursor().shape() == Qt::BitmapCursor) setCursor(shape);
}

bool TQvCustomMemo::UrlAt(int x, int y) const
{
    if (!FUrlAware && !FAllowURLClick) return false;
    const QString s = LineText(y);
    // Only the row's URL flag matters, read without making the row's attribute object.
    TAttribute attr;
    attr.SetValue(abURL, Store().RowFlag(y, abURL));
    return IsPosInURL(s, x, attr);
}

// ---- release ----

void TQvCustomMemo::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    // Ends whatever the press began. The drag state is cleared before the multi-caret, diff and
    // toolbar steps, which then work on the finished selection.
    if (FClosing) return;
    FDocumentHandleDrag = false;
    HideLinePanel();
    if (FHexView && FHexIntf) {
        FHexIntf->HexMouseUp(Button, Shift, X, Y);
        return;
    }
    if (FHexView || FInvalidatingWrap) return;
    // Column mode begun with Alt lasts past the release only if Alt is still held.
    if (Button == Qt::LeftButton && !(Shift & ssAlt)) EndColumnModeGesture();
    FDoubleClickStart = FDoubleClickEnd = {-1, -1};
    FDoubleClick = false;
    FFileDrag = false;
    FLeftButtonDown = false;
    FGutterSelection = false;
    // A timer left running would go on moving the caret and the view after the button is up.
    FTimers->ScrollTimer->stop();
    // If the caret was not visible during the selection it now takes the selection's end, and the
    // macro gets the distance from start to end.
    if (!FCaretVisible) {
        if (CanCopy()) {
            KbRecord(cmdCaretMoveY, FSelEndY - FSelStartY);
            KbRecord(cmdCaretMoveX, FSelEndX - FSelStartX);
            FCurX = FSelEndX;
            FCurY = FSelEndY;
        }
        UpdateCaretPos(true);
    }
    if (FSyncEdit) MouseSyncEditCheck();
    const bool ctrl = Shift & ssCtrl;
    // The link is tried before multi-edit. When the click is handled, the extra carets that the
    // Ctrl press started are dropped. The line test stands before the call, so the handler is not
    // asked about a line past the end.
    if (Button == Qt::LeftButton && ctrl && FAllowURLClick && FCurY < LineCount() && DoURLClickAt(FCurX, FCurY)) {
        // The handler decides what to do with the URL; the control never opens anything itself.
        FMultiCursorList.clear();
        SetMultiEditMode(false);
        Invalidate();
    } else if (FAllowMultiEditMode && Button == Qt::LeftButton) {
        if (ctrl) {
            MouseCtrlRelease();
        } else if (FMultiEditMode || !FMultiCursorList.isEmpty()) {
            // Raised even when only the caret list is filled, the same two steps that Escape takes
            // in KeyDown.
            FMultiEditMode = true;
            ExitMultiEditMode();
        }
        FTimers->MultiCursorTimer->start(500);
    }
    if (FShowDocumentMap && FDocumentMapPreviewForm && FDocumentMapPreviewForm->isVisible()) ShowMapPreview(Y);
    if (FTextDiffMode) {
        TFullPos pos = PixelToTextPos(X, Y);
        pos.Y = std::max(0, pos.Y);
        if (pos.Y < LineCount() && LineDiffKind(pos.Y) > 0 && X < 15) {
            // The caret is on the line before the host is called, so its handler can find the line
            // from the caret.
            SetTextCursor(0, pos.Y, true);
            if (OnMemoClickEvent) OnMemoClickEvent(this, false, false, false, true);
        }
    }
    if (FShowMiniToolbar && Button == Qt::LeftButton && !FTextDiffMode && CanCopy()) ShowMiniToolbarAt(X, Y);
    FTimers->ColorHintTimer->start(800);
}

// ---- double click ----

void TQvCustomMemo::DoubleClick(TShiftState Shift, int X, int Y)
{
    if (FClosing || FHexView || FSyncEdit || X < FGutterWidth || X > width()) return;
    if (!PointInTextBlock(QPoint(X, Y), EditorRect(true, -1))) return;
    if (MouseOpenFoldEllipsis(X, Y)) return;
    // Time and place are what MouseDown compares the next press with to recognise a triple click.
    FLastDblClick = PointerSettings::TickCount();
    FDoubleX = X;
    FDoubleY = Y;
    // The word is looked up at the caret, not at X and Y: the first press of the pair has already
    // put the caret there. A caret standing beyond the end of the line selects nothing.
    const QString s = LineText(FCurY);
    const int L = int(s.size());
    if (FCurX > L) return;
    if (DocumentMapHit(X + FDocumentMapInfo.Width)) {
        DocumentMapPress(Y);
        FLeftButtonDown = false;
        FDoubleClick = false;
        FLastDblClick = 0;
        return;
    }
    const bool alt = Shift & (ssAlt | ssShift);
    // Past the line end the character under the caret counts as a word character, so the word before it wins.
    const QChar under = FCurX < L ? s[FCurX] : QChar(u'a');
    const bool ws = IsBlank(under);
    int sx = FCurX, sy = FCurY, ex = FCurX, ey = FCurY;
    // Equal positions or a negative column mean that no brace pair is known. Otherwise the caret
    // must stand on one of the two.
    const bool onBrace = !(FLeftBrace.x == FRightBrace.x && FLeftBrace.Y == FRightBrace.Y) && FLeftBrace.x >= 0 &&
                         FRightBrace.x >= 0 &&
                         ((FCurY == FLeftBrace.Y && FCurX == FLeftBrace.x) ||
                          (FCurY == FRightBrace.Y && FCurX == FRightBrace.x));
    auto isDelimiter = [&](QChar c) {
        return (alt ? FSelectDelimitersAlt : FSelectDelimiters).contains(c) || c.isSpace();
    };
    if (onBrace) {
        // Without Alt the braces are part of the selection, with Alt only what is between them. In
        // "f(abc)", with braces at 1 and 5, the ranges are 1 to 6 and 2 to 5.
        sx = FLeftBrace.x + ((Shift & ssAlt) ? 1 : 0);
        sy = FLeftBrace.Y;
        ex = FRightBrace.x + ((Shift & ssAlt) ? 0 : 1);
        ey = FRightBrace.Y;
    } else if (FCurX < L && isDelimiter(under) && !ws) {
        // A delimiter is selected by itself, even when others stand next to it.
        ex = sx + 1;
    } else {
        // The run is made of the kind found under the caret, blanks or word characters. In "foo
        // bar" with the caret at 4, the two blanks from 3 to 5 are selected.
        auto same = [&](QChar c) { return ws ? IsBlank(c) : !isDelimiter(c); };
        while (ex < L && same(s[ex])) ++ex;
        while (sx > 0 && same(s[sx - 1])) --sx;
        // A long line the store holds in rows (the forced wrap) is one line: the word goes on over its seams.
        if (!FWordWrap) {
            // Crosses to the next row only when the run reached the end of this one, and again for
            // each row it fills. The length test has to come before the first character is read,
            // since that row may be empty.
            while (ex == LineLength(ey) && GetWrapped(ey + 1) && LineLength(ey + 1) > 0 && same(LineText(ey + 1)[0])) {
                const QString next = LineText(++ey);
                ex = 0;
                while (ex < next.size() && same(next[ex])) ++ex;
            }
            while (sx == 0 && GetWrapped(sy) && LineLength(sy - 1) > 0 && same(LineText(sy - 1).back())) {
                const QString prev = LineText(--sy);
                sx = int(prev.size());
                while (sx > 0 && same(prev[sx - 1])) --sx;
            }
        }
    }
    ClearSelection(false);
    // An empty range, as on an empty line, sets no selection and leaves the caret where it was.
    if (sx != ex || sy != ey) {
        FSelStartX = sx;
        FSelStartY = sy;
        FSelEndX = ex;
        FSelEndY = ey;
        FCurX = ex;
        FCurY = ey;
        FOldCurX = TextLength(FCurY, FCurX);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
    SelectionChanged();
    ExpandSelection(false, true, true, true);
    UpdateCaretPos(true);
    CursorChanged();
    // From here on MouseDragStep extends by words. The button's real state decides whether a drag
    // can follow, because it may already be up when this handler runs.
    FDoubleClick = true;
    FLeftButtonDown = QGuiApplication::mouseButtons() & Qt::LeftButton || (Shift & ssLeft);
}

// ---- document-map preview ----

void TQvCustomMemo::ShowMapPreview(int Y)
{
    // May be null, which is tested further down.
    QWidget* w = FDocumentMapPreviewForm;
    if (FMapPreviewNeedsCtrl && !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (w && w->isVisible()) w->hide();
        return;
    }
    const DocumentMapRecord& map = FDocumentMapInfo;
    const int line = map.LineHeight > 0 ? map.TopLine + (Y - RulerHeight()) / map.LineHeight : 0;
    // Moves within one map line change nothing, so the window is neither placed nor painted again.
    if (line == FOldDocMapLine) return;
    FOldDocMapLine = line;
    // The preview window belongs to the map's painter; until it exists nothing shows.
    if (!w) return;
    const int h = std::max(1, height() / 5), wd = std::max(1, width() / 2);
    const QPoint mapLeft = mapToGlobal(QPoint(width() - map.Width, 0));
    // Centres the window on the pointer but keeps it within the control's height: at a height of
    // 500 it is 100 high, so Y 20 gives top 0 and Y 480 gives 400. Its right edge overlaps the map
    // by two pixels.
    int top = mapToGlobal(QPoint(0, std::clamp(Y - h / 2, 0, std::max(0, height() - h)))).y();
    w->setGeometry(mapLeft.x() + 2 - wd, top, wd, h);
    if (!w->isVisible()) w->show();
    w->update();
}

// ---- middle-button panning ----

void TQvCustomMemo::StartPanning(QPoint p)
{
    // Letting go of the middle button does not stop panning; the next press of any button does,
    // through MouseDown.
    FPanning = true;
    FPanStart = p;
    if (!FPanTimer) {
        FPanTimer = new QTimer(this);
        FPanTimer->setInterval(30);
        // Each tick asks for the pointer's position itself, so scrolling goes on while the mouse
        // stands still or has left the control. The timer is made once and belongs to the control.
        connect(FPanTimer, &QTimer::timeout, this, [this] { PanStep(mapFromGlobal(QCursor::pos())); });
    }
    FPanTimer->start();
    setCursor(Qt::SizeAllCursor);
}

void TQvCustomMemo::PanStep(QPoint p)
{
    if (!FPanning) return;
    // A dead zone around the press point, then a speed that grows with the distance.
    auto speed = [](int d) {
        const int a = std::abs(d);
        // Up to 7 pixels give 0, 8 to 31 give 1, 32 gives 2, and -56 gives -3. That is the step
        // for one tick of 30 ms.
        if (a < 8) return 0;
        const int s = 1 + (a - 8) / 24;
        return d < 0 ? -s : s;
    };
    const int dy = speed(p.y() - FPanStart.y()), dx = speed(p.x() - FPanStart.x());
    if (dy != 0) ScrollByDelta(Qt::Vertical, dy);
    if (dx != 0) ScrollByDelta(Qt::Horizontal, dx);
}

QV_TYPING_PATH void TQvCustomMemo::EndPanning()
{
    // Can be called at any time: unless panning is on, neither the timer nor the pointer shape is
    // touched.
    if (!FPanning) return;
    FPanning = false;
    if (FPanTimer) FPanTimer->stop();
    setCursor(FOldCursor);
}

// ---- hooks of later work ----

// A press in the fold column opens or closes the fold headed on that line; a region head toggles as a region.
bool TQvCustomMemo::MouseToggleFold(int line, int, int)
{
    // A continuation row of a wrapped line heads no fold: its box is on the line's first row only.
    if (!FoldingOn() || line < 0 || line >= LineCount() || RowIsWrapped(line)) return false;
    const TQvMemoStrings& st = Store();
    // Tested before the node flags, so a line that carries both toggles its region.
    if (st.RowFlag(line, abRgn_Begin)) {
        ToggleRegion(line, false, false);
        return true;
    }
    if (st.RowFlag(line, abNodeHead) || st.RowFlag(line, abSelNodeHead)) {
        ToggleNode(line, false, false);
        return true;
    }
    return false;
}
bool TQvCustomMemo::MouseOpenFoldEllipsis(int X, int Y) { return FoldingOn() && PointOnFoldEllipsis(QPoint(X, Y)); }
void TQvCustomMemo::MouseOpenAllFolds()
{
    if (FoldingOn()) OpenAllNodes(false, false);
}
void TQvCustomMemo::MouseFoldHint(int line)
{
    // Straight from one head's box to the next the pointer may never cross the gap between them: the preview
    // of the other block goes first.
    if (line >= 0 && FFoldHintForm && FFoldHintForm->isVisible() && FFoldHintForm->Line != line) HideFoldHint();
    if (line >= 0)
        ShowFoldHint(line, QString());
    else
        HideFoldHint();
}
void TQvCustomMemo::ShowMiniToolbarAt(int X, int Y)
{
    // Made on first use, kept for later ones, and destroyed with the control as its child.
    if (!FMiniToolbar) FMiniToolbar = new TMiniToolbar(this);
    const QList<TMiniToolbarItem> items = OnMiniToolbarItems ? OnMiniToolbarItems() : QList<TMiniToolbarItem>();
    FMiniToolbar->ShowToolbar(items);
    // Read after ShowToolbar, which receives the buttons the size depends on.
    const int w = FMiniToolbar->width(), h = FMiniToolbar->height();
    int left = std::max(X, FGutterWidth + 5);
    // In a control 800 wide, a toolbar of 200 at X 700 is moved back to 598, so it does not run
    // over the right edge.
    if (left + w > width() - 1) left = width() - w - 2;
    int top = Y - h - h / 2;
    // The toolbar normally stands half its height above the pointer. Near the top it goes below
    // instead: 30 high at Y 20, the first try is -25 and the result is 35.
    if (top < 0) top = Y + h / 2;
    FMiniToolbar->move(left, top);
}

QV_TYPING_PATH void TQvCustomMemo::CloseMiniToolbar()
{
    // Runs at the start of each press and key-down, so it must do nothing when the toolbar was
    // never made or is already hidden.
    if (FMiniToolbar && FMiniToolbar->isVisible()) FMiniToolbar->CloseToolbar();
}
