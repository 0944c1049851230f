// Geometry of the editor control: the text area, gutter, ruler, document-map area, visible counts, scroll bars.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvHexViewIntf.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {
int BarExtent(const QWidget* w)
{
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}
}

int TQvCustomMemo::ScrollBarExtent() const
{
    return FScrollBarExtent > 0 ? FScrollBarExtent : BarExtent(this);
}

void TQvCustomMemo::SetScrollBarExtent(int value)
{
    if (value == FScrollBarExtent) return;
    FScrollBarExtent = std::max(0, value);
    ResizeScrollBars(true);
}

int TQvCustomMemo::DocumentMapPixelWidth() const
{
    int w = std::clamp(ScaleByDPI(FDocumentMapWidth), ScaleByDPI(100), ScaleByDPI(500));
    if (FSbVert && FSbVert->isVisibleTo(const_cast<TQvCustomMemo*>(this))) w += FSbVert->width();
    return w;
}

QV_TYPING_PATH QRect TQvCustomMemo::EditorRect(bool bMemoWindow, int line) const
{
    int left = 0, top = 0, right = width(), bottom = height();
    if (FClosing) return QRect(0, 0, right, bottom);
    // The map's width is read only while it shows (this runs several times per keystroke).
    if (FShowDocumentMap) {
        const int mapW = DocumentMapPixelWidth();
        const_cast<TQvCustomMemo*>(this)->FDocumentMapInfo.Width = mapW;
        right = width() - mapW;
    }
    if (bMemoWindow) {
        right = width();
        bottom = height();
        top = (FRuler && FRuler->Visible) ? FRuler->Height + 1 : 0;
        left = FGutterWidth >= 3 ? FGutterWidth : 0;
    }
    FLineWrapIndent = 0;
    if (!FBinaryMode && FIndentWrappedLines && line >= 0 && line < LineCount() && FCellSize.W > 0) {
        try {
            if (Store().IsLineWrapped(line))
                FLineWrapIndent = std::clamp(Store().GetMainLineIndent(line) - 1, 0, 8 * FCellSize.W);
        } catch (...) {
            FLineWrapIndent = 0;
        }
        left += FLineWrapIndent;
    }
    const bool vbar = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool hbar = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    auto* self = const_cast<TQvCustomMemo*>(this);
    // (shown to the control, for a child of its own, is not hidden)
    const auto shown = [self](const QWidget* bar) {
        return bar->parentWidget() == self ? !bar->isHidden() : bar->isVisibleTo(self);
    };
    if (vbar && shown(FSbVert) && (bMemoWindow || !FShowDocumentMap)) right -= FSbVert->width();
    if (hbar && shown(FSbHorz)) bottom -= FSbHorz->height();
    left += FMargin;
    return QRect(QPoint(left, top), QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

QRect TQvCustomMemo::GutterRect(const QRect& r) const
{
    return QRect(QPoint(r.left() - FGutterWidth, r.top()),
                 QPoint(r.left() - FMargin - FCellSize.H + 2 - 1, r.bottom()));
}

QV_TYPING_PATH int TQvCustomMemo::GetVisibleInfo(int index) const
{
    if (FHexView && FHexIntf && FHexIntf->RowHeight() > 0) {
        // Rows of the data area below the column header; columns of the hex font.
        const int ch = FHexIntf->RowHeight(), cw = std::max(1, FHexIntf->ColumnWidth());
        switch (index) {
        case 0: return width() / cw - 1;
        case 1: return FHexIntf->DataHeight() / ch;
        case 3: return FTopLine + FHexIntf->DataHeight() / ch - 1;
        default: return 0;
        }
    }
    if (FCellSize.W <= 0 || FCellSize.H <= 0) return 0;
    const QRect r = EditorRect(true, -1);
    switch (index) {
    case 0:
        if (FShowDocumentMap)
            return (r.right() + 1 + FGutterWidth - r.left() - FDocumentMapInfo.Width) / FCellSize.W;
        return r.width() / FCellSize.W - 1;
    case 1:
        return r.height() / FCellSize.H;
    case 2:
        return const_cast<TQvCustomMemo*>(this)->PixelToTextPos(r.right(), r.bottom(), false, true).x - 1;
    case 3:
        return GetLineFromRow(r.height() / FCellSize.H - 1, true);
    default:
        return 0;
    }
}

int TQvCustomMemo::VisiblePosCount() const { return GetVisibleInfo(0); }
QV_TYPING_PATH int TQvCustomMemo::VisibleRowMax() const { return GetVisibleInfo(1); }
int TQvCustomMemo::LastVisiblePos() const { return GetVisibleInfo(2); }
QV_TYPING_PATH int TQvCustomMemo::LastVisibleLine() const { return GetVisibleInfo(3); }

void TQvCustomMemo::ResizeRuler()
{
    if (FClosing || !FRuler) return;
    FRuler->Width = width() - ((FRuler->Visible && FSbVert->isVisibleTo(this)) ? FSbVert->width() : 0);
    if (FRuler->Visible) {
        QFont f = FMetrics.Font();
        f.setPointSize(8);
        FRuler->Height = QFontMetrics(f).height() + 8;
    }
}

void TQvCustomMemo::ResizeGutter()
{
    if (FClosing || !FGutter) return;
    FGutter->Top = (FRuler && FRuler->Visible) ? FRuler->Height + 1 : 1;
    FGutter->Height = EditorRect(true, -1).height();
}

void TQvCustomMemo::UpdateGutterBounds()
{
    if (!FGutter) return;
    if (FBorderSingle) {
        FGutter->Left = FGutter->Top = FCtl3D ? 2 : 1;
        FGutter->Width = FGutterWidth;
    } else {
        FGutter->Left = FGutter->Top = 0;
        FGutter->Width = FGutterWidth + 2;
    }
}

void TQvCustomMemo::ResizeEditor()
{
    if (FClosing) return;
    if (FSettingsDepth > 0) {
        FSettingsResize = true;
        return;
    }
    const bool atWindowEdge = FWordWrap && !FWrapAtRightMargin;
    ResizeRuler();
    ResizeGutter();
    ResizeScrollBars(false, 0);
    // The off-screen buffers only grow, so that resizing does not reallocate them every time.
    FBmpOutSize = FBmpOutSize.expandedTo(size());
    FRepositionCaret = true;
    if (!atWindowEdge) {
        if (!FSizeMove) Invalidate();
        return;
    }
    if (!FSizeMove && std::abs(width() - FLastSize) >= 13) {
        FLetRefresh = true;
        RefreshWrap();
        FLastSize = width();
    }
}

void TQvCustomMemo::ApplyVertBar(int maxValue)
{
    FVertMax = maxValue;
    const int page = std::max(1, FVertPage);
    FSbVert->setRange(0, std::max(0, maxValue - page + 1));
    FSbVert->setPageStep(page);
}

namespace {

// Every edit and undo step ends here: a bar already in place is not moved again (Qt marks a move and a resize
// pending even for the same rectangle).
void PlaceBar(QWidget* bar, int x, int y, int w, int h)
{
    const QRect r(x, y, w, h);
    if (bar->geometry() != r) bar->setGeometry(r);
}

} // namespace

void TQvCustomMemo::SetHasLoaded(bool value)
{
    const bool ended = value && !FHasLoaded;
    FHasLoaded = value;
    // Left to the first edit, this layout showed the horizontal bar of a line wider than the window inside the
    // first key (its first show and range, 20-40 us of a key on log100.txt); the load's end pays it once.
    if (ended) ResizeScrollBars(false);
}

void TQvCustomMemo::ResizeScrollBars(bool bRedraw, int AMaxLen)
{
    if (FClosing) return;
    if (FUndoStepDepth > 0 && AMaxLen == 0) {
        FUndoStepDue.Bars = true;
        FUndoStepDue.BarsRedraw |= bRedraw;
        return;
    }
    FlushStepViewIfDue();
    const bool vbar = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool hbar = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    if (!vbar) FSbVert->hide();
    if (!hbar) FSbHorz->hide();
    if (!FLetRefresh || FNoResize || !FHasLoaded) return;
    const QRect R = EditorRect(true, -1);
    const int extent = ScrollBarExtent();
    if (vbar) {
        PlaceBar(FSbVert, R.right() + 1 - (FSbVert->isVisibleTo(this) ? 0 : extent), R.top(), extent,
                             R.height());
        const int vrm = VisibleRowMax();
        // In hex view the rows of the unit count, the row after the last full one included.
        const int vis = FHexView ? TotalHexCountRows() + 1 : GetVisibleLineCount();
        const int M = FGreedyVerticalScroll ? vis + vrm - 2 : vis;
        if (vrm < 1 || M < vrm) {
            FVertPage = 0;
            FTopLine = 0;
            FRealTopLine = 0;
            FBkState.TopLine = 0;
            FSbVert->hide();
            FCanShowVScrollbar = false;
            ApplyVertBar(M);
            FSbVert->setValue(0);
        } else {
            FVertPage = vrm;
            ApplyVertBar(M);
            PlaceTopLine(std::min(FTopLine, GetLastTopLine()));
            FSbVert->setValue(std::min(VisibleLinesAbove(FTopLine), M));
            FCanShowVScrollbar = true;
            if (FHexView)
                FSbVert->show();
            else if (FShowDocumentMap)
                FSbVert->setVisible(!FDocumentmapHideScrollbar);
            else if (!FSbVert->isVisibleTo(this) && !FAutoHideVertScrollBar)
                FSbVert->show();
        }
        const QRect R2 = EditorRect(true, -1);
        PlaceBar(FSbVert, R2.right() + 1, R2.top(), extent, R2.height());
    }
    if (hbar) {
        const int P = VisiblePosCount();
        const int cell = FCellSize.W;
        int W = cell < 1 ? 0 : (4 * cell + std::max(FMaxTextWidth, FMaxLength * cell)) / cell;
        if (FHexView && FHexIntf) W = FHexIntf->MaxLineLength();
        if (AMaxLen > 0 && AMaxLen > W) W = AMaxLen;
        const QRect R2 = EditorRect(true, -1);
        const int w = width() - 2 - (FSbVert->isVisibleTo(this) ? FSbVert->width() : 0);
        PlaceBar(FSbHorz, 2, R2.bottom() + 1 - (FSbHorz->isVisibleTo(this) ? 0 : extent), std::max(0, w), extent);
        if (!FHexView && FWordWrap && !FWrapAtRightMargin && !FWordWrapHScroll) {
            FSbHorz->hide();
            FHorzPage = 0;
        } else if (P > 0 && P < W) {
            FHorzMax = W;
            FHorzPage = P + 1;
            FSbHorz->setRange(0, std::max(0, W - FHorzPage + 2));
            FSbHorz->setPageStep(FHorzPage);
            if (FSbHorz->value() != FLeftCol) FSbHorz->setValue(FLeftCol);
            if (!FSbHorz->isVisibleTo(this) && !FAutoHideHorzScrollBar) FSbHorz->show();
        } else if (FCurX < P) {
            FSbHorz->hide();
            FHorzPage = 0;
            FLeftCol = 0;
        }
        const QRect R3 = EditorRect(true, -1);
        PlaceBar(FSbHorz, 2, R3.bottom() + 1, std::max(0, w), extent);
        // The vertical bar ends where the text area ends now: placed before the horizontal bar came or went, it
        // ran over the corner beside it or stopped short of the window's bottom.
        if (vbar) PlaceBar(FSbVert, R3.right() + 1, R3.top(), extent, R3.height());
    }
    if (bRedraw) Invalidate();
    if (vbar) VertBarChanged();
    if (hbar) HorzBarChanged();
}

void TQvCustomMemo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Rows change under word wrap, so extra carets would stand in the wrong places.
    if (FWordWrap && (FMultiEditMode || !FMultiCursorList.isEmpty())) {
        FMultiEditMode = true;
        ExitMultiEditMode();
    }
    try {
        ResizeEditor();
    } catch (...) {
        // a failing layout must not reach the event loop; the next resize or paint lays out again
    }
}

// ---- layout properties ----

void TQvCustomMemo::SetShowRuler(bool value)
{
    FRuler->Visible = value;
    if (FSettingsDepth > 0) {
        // Inside the settings bracket the layout waits and a load's refresh switch stays as it is.
        if (!FHexView) FSettingsResize = true;
    } else if (!FHexView) {
        FLetRefresh = true;
        ResizeEditor();
    }
}

void TQvCustomMemo::SetRulerHeight(int value)
{
    FRuler->Height = value;
    FLetRefresh = true;
    ResizeEditor();
}

void TQvCustomMemo::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars) return;
    FScrollBars = value;
    ResizeEditor();
    Invalidate();
}

void TQvCustomMemo::SetShowDocumentMap(bool value)
{
    if (FBinaryMode) return;
    FShowDocumentMap = value;
    if (!value || FHexView) FLetShowDocumentMapHandle = false;
    if (FSettingsDepth > 0) {
        // Applying the settings neither takes the focus nor turns a load's refresh switch on.
        FSettingsResize = true;
        return;
    }
    SetFocus();
    FLetRefresh = true;
    ResizeEditor();
}

void TQvCustomMemo::SetDocumentMapWidth(int value)
{
    FDocumentMapWidth = value;
    ResizeEditor();
}

void TQvCustomMemo::SetDocumentmapHideScrollbar(bool value)
{
    FDocumentmapHideScrollbar = value;
    ResizeEditor();
}

void TQvCustomMemo::SetMemoActive(bool value)
{
    if (FClosing) return;
    FMemoActive = value;
    if (FShowDocumentMap) {
        if (value != FLetShowDocumentMapHandle) {
            FLetShowDocumentMapHandle = value;
            if (value) Invalidate();
        }
    } else {
        FLetShowDocumentMapHandle = false;
    }
}

void TQvCustomMemo::UpdateMaxLineLength(int line)
{
    if (line < 0 || line >= LineCount() || FWordWrap) return;
    const int n = Store().GetLineLength(line);
    if (n > FMaxLength - 100) FMaxLength = n + 100;
}
