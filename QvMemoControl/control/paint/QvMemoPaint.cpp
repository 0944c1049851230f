// The paint cycle of the editor control: the off-screen picture, the scroll blit, the row loop, the caret.
#include "QvMemoPaint.h"

#include "QvMemoControl/control/QvHexViewIntf.h"
#include "common/QvUniUtils.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <cstring>

namespace {
using QvPaint::Q;
}  // namespace

TColor TQvCustomMemo::ResolvedColor(TColor c) const
{
    if ((c & 0xFF000000u) != 0xFF000000u) return c & 0xFFFFFFu;
    // System colours: the window palette's nearest roles.
    const QPalette& pal = palette();
    QColor q;
    switch (c & 0xFF) {
    case 5: q = pal.color(QPalette::Base); break;         // clWindow
    case 8: q = pal.color(QPalette::Text); break;         // clWindowText
    case 13: q = pal.color(QPalette::Highlight); break;   // clHighlight
    case 14: q = pal.color(QPalette::HighlightedText); break;
    case 16: q = pal.color(QPalette::Dark); break;        // clBtnShadow
    case 17: q = pal.color(QPalette::Disabled, QPalette::Text); break;   // clGrayText
    case 18: q = pal.color(QPalette::ButtonText); break;  // clBtnText
    default: q = pal.color(QPalette::Button); break;      // clBtnFace and the rest
    }
    return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}

TQvCustomMemo::TPainterState& TQvCustomMemo::PaintState()
{
    if (!FPaint) FPaint = std::make_shared<TPainterState>();
    return *FPaint;
}

const QImage* TQvCustomMemo::OffscreenPicture() const { return FPaint ? &FPaint->BmpOut : nullptr; }
int TQvCustomMemo::PaintedRowCount() const { return FPaint ? FPaint->PaintedRows : 0; }

void TQvCustomMemo::DoInvalidate()
{
    FRepositionCaret = true;
    if (!isVisible() && parentWidget()) show();
    Invalidate();
}

void TQvCustomMemo::paintEvent(QPaintEvent* e)
{
    if (FClosing) return;
    QPainter p(this);
    // Gutter and ruler read the painter's clip to paint only their part of the update.
    p.setClipRect(e->rect());
    Paint(p, e->rect());
}

void TQvCustomMemo::Paint(QPainter& target, const QRect& clipIn)
{
    if (FClosing || FScanHost.FSuspendPainting) return;
    FMargin = 0;   // the strip between gutter and text exists only until the first paint
    if (FHexView && FHexIntf) {
        FHexIntf->HexPaint(target);
        return;
    }
    const bool mapOnly = FShowDocumentMap && FDocMapDrawType == dmrDocMapOnly;
    // The gutter's width first: the text area starts where it ends.
    const int oldGutter = FGutterWidth;
    if (!mapOnly && FGutter && FCellSize.H > 0) FGutter->CalcSetGutterWidth(false);
    const QRect area = EditorRect(true, -1);
    if (FHexView || FCellSize.H <= 0 || area.width() <= 0 || area.height() <= 0) {
        target.fillRect(clipIn, Q(ResolvedColor(FBkColor)));
        return;
    }
    FUpdateDraw = false;
    // The analysis thread checks the spelling of the window's lines and learns where the window ends only here:
    // every resize, scroll, font change and edit is followed by a paint. Taken once, it stayed at the first
    // layout's (often line 0) and the lines below were never checked.
    FBkState.LastVisibleLine = LastVisibleLine();
    TPainterState& ps = PaintState();
    // The picture only grows, so that resizing back and forth does not reallocate.
    const QSize need(std::max(ps.BmpOut.width(), width()), std::max(ps.BmpOut.height(), height()));
    if (ps.BmpOut.size() != need) {
        QImage grown(need, QImage::Format_RGB32);
        grown.fill(Q(ResolvedColor(FBkColor)));
        ps.BmpOut = grown;
        ps.BmpOutTemp = QImage(need, QImage::Format_RGB32);
        ps.PictureValid = false;
    }
    if (FGutterWidth != oldGutter) ps.PictureValid = false;
    const int H = FCellSize.H;
    const QRect textRect(0, 0, area.width(), area.height());
    QRect clip = clipIn.translated(-area.topLeft()).intersected(textRect);
    if (!ps.PictureValid) clip = textRect;
    // With the map shown the rows end where the map begins.
    const int mapLeft = FShowDocumentMap ? width() - FDocumentMapInfo.Width : textRect.width();
    bool mapScrolled = false;
    const int fullBottom = textRect.height() - textRect.height() % H;

    // A view that only scrolled by less than a page keeps its picture: shift it and draw the uncovered band.
    bool scrolledDown = false;
    if (ps.PictureValid && FOffsetScrollMode == osmAllow && FPrevTopLine != FTopLine && FLastLeftCol == FLeftCol &&
        !(FShowDocumentMap && FDocMapDrawType == dmrDocMapOnly)) {
        if (FKeyIsDown && FKeyScroll < 2) ++FKeyScroll;
        const int d = FoldingActive() ? GetVisibleLines(FPrevTopLine, FTopLine) : FTopLine - FPrevTopLine;
        if (FShowDocumentMap && std::abs(d) < FVertMax - 1) mapScrolled = true;
        if (std::abs(d) < VisibleRowMax() - 1) {
            const int shift = d * H, bpl = int(ps.BmpOut.bytesPerLine());
            const int rows = textRect.height() - std::abs(shift);
            uchar* bits = ps.BmpOut.bits();
            if (rows > 0) {
                if (shift > 0) std::memmove(bits, bits + std::size_t(shift) * bpl, std::size_t(rows) * bpl);
                else std::memmove(bits + std::size_t(-shift) * bpl, bits, std::size_t(rows) * bpl);
            }
            const int extra = FCaretScrollVDistance > 1 ? 1 : 0;
            if (d > 0) {
                clip = QRect(QPoint(0, std::max(0, fullBottom - (d + 1 + extra) * H)), textRect.bottomRight());
                scrolledDown = true;
            } else
                clip = QRect(QPoint(0, 0), QPoint(textRect.right(), std::min(textRect.bottom(), (-d + 1 + extra) * H - 1)));
        } else
            clip = textRect;
    } else if (FPrevTopLine != FTopLine || FLastLeftCol != FLeftCol)
        clip = textRect;   // any other change of view draws everything
    const TColor bk = ResolvedColor(FBkColor);
    FHighlightMatchingWordColor = BlendColorsPercent(bk, 0xB48C78, ((bk >> 16) & 0xFF) >= 128 ? 80 : 50);
    FLastLeftCol = FLeftCol;
    FOffsetScrollMode = osmNone;

    ps.PaintedRows = 0;
    // Rows only where the clip meets the text left of the map (an update of the gutter, ruler or map draws none).
    const QRect rowsClip = clip.intersected(QRect(0, 0, std::max(0, mapLeft), textRect.height()));
    if (!mapOnly && !rowsClip.isEmpty()) {
        if (FCtl3D) DrawBevelFrame(target, QRect(-10, -10, width() + 10, height() + 10), 1);
        QPainter p(&ps.BmpOut);
        p.setClipRect(rowsClip);
        const int count = LineCount();
        const int last = LastVisibleLine();
        int first = GetLineFromRow(std::max(0, clip.top() / H - 1), true);
        if (scrolledDown && first >= last - FCaretScrollVDistance + 1) first = std::max(0, first - FCaretScrollVDistance);
        int lastLine = std::min({GetLineFromRow(clip.bottom() / H, true), last + 1, count - 1});
        TStyle style;
        const bool refresh = FLetRefresh;
        FLetRefresh = false;
        GetUpStyle(style, first - 1, false);
        FLetRefresh = refresh;
        int line = first;
        int endY = 0;
        for (; line <= lastLine && line < count; ++line) {
            if (FoldingActive() && Store().GetHiddenLine(line)) {
                // The whole hidden run at once (a long fold passes by blocks): on to its last row.
                line = std::min(NextShownRow(line + 1), count) - 1;
                GetUpStyle(style, line, false);
                continue;
            }
            DrawLine(&p, line, style, dmScreen, QRect(), false, false);
            ++ps.PaintedRows;
            endY = (GetRowFromLine(line) + 1) * H;
            if (style.Properties.GetValue(sbInURL) && !(line + 1 < count && Store().IsLineWrapped(line + 1)))
                style.Properties.SetValue(sbInURL, false);
        }
        // The area below the last line.
        if (line >= count && endY < textRect.height()) {
            const int y = std::max(endY, 0);
            p.fillRect(QRect(0, y, std::min(textRect.width(), mapLeft), textRect.height() - y), Q(bk));
            p.end();
            if (FRightMargin > 0) {
                const int x = (FRightMargin - FLeftCol) * FCellSize.W - 1;
                DrawMarginLine(SyntaxStyles(), ps.BmpOut, x, y, x, textRect.height());
            }
        }
    }
    ps.PictureValid = true;
    // The document map: in scroll mode after a scroll blit or for a map-only request, else as requested.
    if (FShowDocumentMap) {
        if (mapOnly || (mapScrolled && FDocMapDrawType <= dmrRepaint))
            DocumentMapPaint(-1, -1, true);
        else if (FDocMapDrawType == dmrUpdate)
            FBkState.UpdateDocumentMap = true;
        else if (FDocMapDrawType != dmrNone)
            DocumentMapPaint(-1, -1, false);
    }
    FDocMapDrawType = dmrAllow;
    if (!mapOnly) {
        PaintGutter(target);
        PaintRuler(&target);
    }
    target.drawImage(area.topLeft(), ps.BmpOut, textRect);
    if (area.left() > FGutterWidth)
        target.fillRect(QRect(FGutterWidth, area.top(), area.left() - FGutterWidth, area.height()), Q(bk));
    // The horizontal bar starts 2 pixels in, as inside a border: without one the strip left of it takes its face.
    if (FSbHorz && FSbHorz->isVisibleTo(this) && FSbHorz->x() > 0)
        target.fillRect(QRect(0, FSbHorz->y(), FSbHorz->x(), FSbHorz->height()), Q(ResolvedColor(clBtnFace)));
    // The corner between the two bars belongs to no child: the same face, or it showed whatever the window held
    // (black or white).
    if (FSbHorz && FSbHorz->isVisibleTo(this)) {
        const int right = FSbHorz->geometry().right() + 1;
        if (right < width())
            target.fillRect(QRect(right, FSbHorz->y(), width() - right, FSbHorz->height()), Q(ResolvedColor(clBtnFace)));
    }
    PaintCaret(target);
    if (mapOnly) return;
    // The horizontal range follows the widest text painted (without word wrap).
    if (!FWordWrap && !FForceWrap && FCellSize.W > 0 && FSbHorz && FMaxTextWidth != ps.RangeAskedAt) {
        const int W = FCellSize.W;
        if (!FSbHorz->isVisibleTo(this) && FMaxTextWidth + FGutterWidth + FMargin > area.width() - 3 * W)
            FScrollResizePending = true;
        else if (FSbHorz->isVisibleTo(this) && (FMaxTextWidth + 3 * W) / W > FHorzMax)
            FScrollResizePending = true;
    }
    if (FScrollResizePending) {
        FScrollResizePending = false;
        ps.RangeAskedAt = FMaxTextWidth;
        // Laid out after this paint: changing the bars inside it would move the view it is drawing.
        QMetaObject::invokeMethod(this, [this] { if (!FClosing) ResizeScrollBars(false, 0); }, Qt::QueuedConnection);
    }
    if (FRepositionCaret) {
        // Placed again only when the text area moved: a placement asks for a repaint of the caret cell.
        if (FGutterWidth != oldGutter && FHasCaret) {
            UpdateCaretPos(false);
            UpdateCaretPos(true);
        }
        FRepositionCaret = FHideCaret = false;
    }
    SetUpdateMemo(false);
    FScanHost.FUpdate = false;
    FPrevTopLine = FTopLine;
    const TQvCustomMemoStyles* d = SyntaxStyles();
    if (!d || d->SyntaxName.isEmpty()) FCanSaveFileInfo = true;
}

void TQvCustomMemo::PaintCaret(QPainter& target)
{
    if (!FCaretVisible || FHexView || FCurY < 0 || FCurY >= LineCount()) return;
    const int row = GetRowFromLine(FCurY);
    if (row < 0 || row > VisibleRowMax()) return;
    const QRect area = EditorRect(true, -1);
    const int H = FCellSize.H, W = FCellSize.W;
    // Only the characters before the caret are measured, so a very long line costs its head only.
    QString head = Store().GetLineString(FCurY).left(std::max(0, FCurX));
    if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
        TQvUniUtils::WSubstituteControlCharsB(head, int(head.size()), FShowSpaces, FIsASCII, FBinaryMode);
    const int x = area.left() + FMetrics.TrailingX(head, int(head.size())) +
                  std::max(0, FCurX - int(head.size())) * W - FLeftCol * W;
    const int w = FOverwrite || (FMonospacedFont && FCaretWidth <= 0) ? W : std::max(1, FCaretWidth);
    const QRect r(x, area.top() + row * H + 1, w, std::max(1, H - 2));
    if (!r.intersects(area)) return;
    target.save();
    target.setClipRect(area);
    // The inverse of the background, so the caret shows on any colour scheme.
    target.fillRect(r, Q(~ResolvedColor(FBkColor) & 0xFFFFFFu));
    target.restore();
}

void TQvCustomMemo::DrawMarginLine(const TQvCustomMemoStyles* Styles, QImage& Bitmap, int X1, int Y1, int X2, int Y2)
{
    if (FClosing || FRightMarginLine == mNone || Bitmap.isNull() || Bitmap.height() < 1) return;
    if (Y1 < 0) Y1 = 0;
    const QRgb margin = Q(ResolvedColor(FRightMarginColor)).rgb();
    const QRgb plain[3] = {Q(ResolvedColor(FBkColor)).rgb(),
                           Q(ResolvedColor(Styles ? Styles->LineHighlightColor : FLineHighlightColor)).rgb(),
                           Q(ResolvedColor(Styles ? Styles->SyncEditBkColor : FSyncEditBkColor)).rgb()};
    const QRgb rowBg = Styles ? Q(ResolvedColor(Styles->BkColor)).rgb() : plain[0];
    int y = Y1;
    // Dots keep their place on the document while it scrolls.
    if (FRightMarginLine == mDotted && ((Y1 + FTopLine * FCellSize.H) & 1)) ++y;
    const int step = FRightMarginLine == mDotted ? 2 : 1;
    for (; y < Y2 && y < Bitmap.height(); y += step) {
        if (X1 + 1 < 0 || X1 + 1 >= Bitmap.width()) return;
        QRgb* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
        const QRgb px = line[X1 + 1] | 0xFF000000u;
        if (px != (plain[0] | 0xFF000000u) && px != (plain[1] | 0xFF000000u) && px != (plain[2] | 0xFF000000u) &&
            px != (rowBg | 0xFF000000u))
            continue;
        for (int x = std::max(0, X1 + 2); x <= X2 + 2 && x < Bitmap.width(); ++x) line[x] = margin;
    }
}
