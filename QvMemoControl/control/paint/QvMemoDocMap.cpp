// The document map: the whole text in miniature at the right of the text area, its viewport over the lines the
// text area shows, and the preview of the lines around a hovered map line.
#include "QvMemoDocMap.h"
#include "QvMemoControl/control/QvMemoFoldRows.h"
#include "QvMemoMapHandle.h"
#include "QvMemoPaint.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <cmath>
#include <cstring>

namespace {
using QvPaint::Q;
using QvPaint::Rnd;

}  // namespace

// The preview is a child widget of the memo, so the memo owns and deletes it. It starts hidden and
// takes the Window role of its palette as page colour, black until another palette is set;
// paintEvent reads that role again at each paint.
TQvDocumentMapPreviewWindow::TQvDocumentMapPreviewWindow(TQvCustomMemo* owner) : QWidget(owner), FOwner(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt no longer clears the widget before a paint, so paintEvent has to fill the whole rectangle
    // itself before it may return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // hide the preview on a plain hover.
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(100, 50);
    hide();
}

// Draws the lines around FCurrentLine as real text through the memo's DrawMapRow, handing one
// style from row to row. The fill and frame come first, so a closing memo still leaves a clean
// box.
void TQvDocumentMapPreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = palette().color(QPalette::Window);
    p.fillRect(rect(), back);
    p.setPen(Q(FBorderColor));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!FOwner || FOwner->Closing()) return;
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    const QFontMetrics fm(f);
    // Three quarters of the editor's extra spacing are kept: spacing 4 and a font height of 13
    // give rows of 16 pixels.
    const int rh = std::max(1, (FOwner->CharSpaceEx() * 3) / 4 + fm.height());
    const int n = height() / rh;
    const QRect box = rect().adjusted(3, 2, -2, -2);
    const int first = std::max(0, FCurrentLine - n / 2);
    TStyle style;
    FOwner->GetUpStyle(style, first - 1, false);
    p.setClipRect(box);
    // The memo's row drawing works on the memo's own fields, so its background is swapped for the
    // preview's during the loop. Leaving between here and the restore would keep the wrong colour
    // in the editor.
    const TColor saved = FOwner->FBkColor;
    // TColor holds red in the lowest byte: red 255, green 128, blue 0 becomes 0x0080FF.
    FOwner->FBkColor = TColor(back.red()) | (TColor(back.green()) << 8) | (TColor(back.blue()) << 16);
    // The index runs up to and including n, so a partly visible last row is drawn too; the clip
    // box cuts it.
    for (int i = 0, top = box.top(); i <= n && first + i < FOwner->LineCount(); ++i, top += rh)
        FOwner->DrawMapRow(p, first + i, style, QRect(box.left(), top, box.width(), rh), &f,
                           fm.horizontalAdvance(QLatin1Char('W')));
    FOwner->FBkColor = saved;
}

void TQvDocumentMapPreviewWindow::mouseMoveEvent(QMouseEvent*)
{
    if (FOwner) FOwner->HideDocumentMapPreview();
}

void TQvCustomMemo::CreateDocumentMapWindows()
{
    FDocumentMapPreviewForm = new TQvDocumentMapPreviewWindow(this);
    FDocMapHandle = new TQvMemoMapHandleForm(this);
}

// Also stops the timer, so a preview still waiting for its timeout is dropped along with a visible
// one. Both objects may be absent.
void TQvCustomMemo::HideDocumentMapPreview()
{
    if (FDocumentMapPreviewForm) FDocumentMapPreviewForm->hide();
    if (FTimers) FTimers->DocumentMapPreviewTimer->stop();
}

// The picture belongs to the painter state and is replaced when the map's size changes, so callers
// should fetch it afresh and not keep the pointer. It is null without a painter state.
const QImage* TQvCustomMemo::DocumentMapPicture() const { return FPaint ? &FPaint->BmpDocMapOut : nullptr; }

// A configured size wins; otherwise the size steps up with the map's width, limits and sizes both
// scaled by DPI. At 96 DPI a width of 200 gives 4 pixels; at 192 DPI a width of 400 falls in the
// same step and gives 8. The narrowest step is 1 pixel at any DPI.
int TQvCustomMemo::DocumentMapFontPixels() const
{
    if (FDocumentMapFontSize > 0) return FDocumentMapFontSize;
    const double s = FCurrentDPI / 96.0;
    const int W = FShowDocumentMap ? FDocumentMapInfo.Width : DocumentMapPixelWidth();
    const int s15 = Rnd(15 * s);
    auto h = [&](int k) { return std::max(1, Rnd(s15 / 15.0 * k)); };
    if (W <= Rnd(170 * s)) return 1;
    if (W <= Rnd(210 * s)) return h(4);
    if (W <= Rnd(250 * s)) return h(5);
    if (W <= Rnd(290 * s)) return h(6);
    if (W <= Rnd(350 * s)) return h(7);
    return h(8);
}

void TQvCustomMemo::DoInvalidateDocumentMap()
{
    if (!FShowDocumentMap || FClosing || Store().LockCount() > 0) return;
    QRect r = EditorRect(true, -1);
    r.setLeft(std::max(0, FGutterWidth + width() - FDocumentMapInfo.Width));
    FDocMapDrawType = dmrRepaint;
    RequestRepaint(r);
}

// Draws one row in miniature: words as bars when glyphFont is null, as text otherwise. style is
// the state at the row's start on entry and is carried on at the end, so rows must be drawn in
// line order. An invalid line or character width leaves it untouched.
void TQvCustomMemo::DrawMapRow(QPainter& p, int line, TStyle& style, const QRect& rowBox, const QFont* glyphFont,
                               int charW)
{
    TPainterState& ps = PaintState();
    const int count = LineCount();
    if (line < 0 || line >= count || charW <= 0) return;
    // The wrap indent of a continuation row, at map scale.
    QRect box = rowBox;
    if (FIndentWrappedLines && line > 0 && Store().IsLineWrapped(line) && FCellSize.H > 0) {
        if (ps.MapWrapIndentLine != line - 1) {
            (void)EditorRect(true, line);
            ps.MapWrapIndentValue = FLineWrapIndent;
        }
        ps.MapWrapIndentLine = line;
        // Scaled by the row heights: an indent of 32 pixels at 16-pixel cells becomes 8 in a
        // 4-pixel map row.
        const int wi = int(std::lround(double(box.height()) / FCellSize.H * ps.MapWrapIndentValue));
        if (wi > 0) box.setLeft(box.left() + wi);
    }
    const QString text = Store().GetLineString(line);
    const int n = int(text.size());
    // Only as much of the line as the box can show.
    const int want = box.width() / charW + 2;
    int limit = n;
    {
        int col = 0, i = 0;
        // limit counts characters while col counts columns, with tabs expanded: at tab size 4, a
        // tab in column 5 leads to column 8. This keeps very long lines cheap.
        for (; i < n && col <= want; ++i) col = text[i] == u'\t' ? (col / std::max(1, FTabSize) + 1) * FTabSize : col + 1;
        limit = i;
    }
    // Tokenizing works on a copy, because the segment colours below still need the style from the
    // row's start.
    TStyle after = style;
    const bool whole = TokenizeRow(line, text, limit < n ? limit : -1, after);
    TLineDrawContext c;
    c.Editor = this;
    c.Canvas = &p;
    c.Line = line;
    c.Style = &style;
    c.MapMode = true;
    c.Definition = SyntaxStyles();
    c.Text = &text;
    c.TextLimit = limit;
    c.RowRect = box;
    // A fifth of the height stays free above and below: height 10 gives a bar of 6 starting at 2.
    // Rows under 5 pixels are filled completely.
    const int barTop = box.top() + box.height() / 5;
    const int barH = std::max(1, box.height() - 2 * (box.height() / 5));
    QFontMetrics* fm = nullptr;
    std::unique_ptr<QFontMetrics> ownFm;
    if (glyphFont) {
        p.setFont(*glyphFont);
        ownFm = std::make_unique<QFontMetrics>(*glyphFont);
        fm = ownFm.get();
    }
    int col = 0;
    const int right = box.left() + box.width();
    for (const TQvSegment& seg : ps.Segments) {
        const int end = std::min(seg.End(), limit);
        if (seg.Start >= end) continue;
        ChooseSegmentColors(c, seg, seg.Start);
        const QColor ink = Q(ResolvedColor(c.FontColor));
        int k = seg.Start;
        while (k < end) {
            const QChar ch = text[k];
            if (ch == u'\t') {
                col = (col / std::max(1, FTabSize) + 1) * FTabSize;
                ++k;
                continue;
            }
            if (ch == u' ' || ch.unicode() == 0xA0) {
                ++col;
                ++k;
                continue;
            }
            const int from = k, fromCol = col;
            while (k < end && text[k] != u'\t' && text[k] != u' ' && text[k].unicode() != 0xA0) ++k, ++col;
            const int x = box.left() + fromCol * charW;
            // col is already past this word, so the check after the inner loop ends the outer one
            // as well.
            if (x >= right) break;
            if (fm) {
                p.setPen(ink);
                p.drawText(QPoint(x, box.top() + fm->ascent()), text.mid(from, k - from));
            } else
                p.fillRect(QRect(x, barTop, std::min((col - fromCol) * charW, right - x), barH), ink);
        }
        if (box.left() + col * charW >= right) break;
    }
    CarryRowStyle(line, whole, after, style);
    // These overlays belong to the map alone; the text preview goes without them.
    if (!glyphFont) DrawOccurrenceHighlights(&p, line, box, true);
    if (!glyphFont) DrawColorValues(&p, line, box, true);
    if (FMultiEditMode && !glyphFont) DrawMultiCarets(&p, line, box, true);
}

// Repaints the map picture, copies its visible part into the text picture and places the viewport
// handle. When scrolling, it moves the existing pixels and draws only the rows that came into
// view. The text picture must already exist.
void TQvCustomMemo::DocumentMapPaint(int startLine, int endLine, bool bScrolling)
{
    (void)startLine;
    (void)endLine;
    if (FClosing || !FShowDocumentMap || !FPaint || FPaint->BmpOut.isNull()) return;
    TPainterState& ps = *FPaint;
    FBkState.UpdateDocumentMap = false;
    const QRect area = EditorRect(true, -1);   // also sets the map's width
    ps.MapWrapIndentLine = -1;
    DocumentMapRecord& mi = FDocumentMapInfo;
    const int mapW = mi.Width;
    const int barW = FSbVert && FSbVert->isVisibleTo(this) ? FSbVert->width() : 0;
    const int V = mapW - barW - FGutterWidth;   // the part of the map that shows
    if (mapW <= 0 || V <= 4 || area.height() <= 0) return;
    QImage& img = ps.BmpDocMapOut;
    bool fresh = false;
    if (img.width() != mapW || img.height() != ps.BmpOut.height()) {
        // A new QImage has undefined pixels, so fresh rules out the scrolling shortcut and forces
        // a full draw.
        img = QImage(mapW, ps.BmpOut.height(), QImage::Format_RGB32);
        fresh = true;
    }
    if (!bScrolling) FBkState.UpdateDocumentMapInvalidate = false;
    const TColor savedBk = FBkColor;
    const int savedLead = FTextLead;
    FTextLead = 0;
    // Puts background and text lead back on every way out, since the row loop below changes
    // FBkColor again and again.
    struct Restore {
        TQvCustomMemo* m;
        TColor bk;
        int lead;
        ~Restore() { m->FBkColor = bk; m->FTextLead = lead; }
    } restore{this, savedBk, savedLead};

    QFont font = FMetrics.Font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setPixelSize(DocumentMapFontPixels());
    const QFontMetrics fm(font);
    const int LH = std::max(1, fm.height());   // the text height of "Tg"
    mi.LineHeight = LH;
    mi.CharWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('W')));
    const int bandH = area.height();
    int bandTop = 0, bandBottom = bandH;

    // The map's top line follows the text's scroll position in proportion.
    const int Max = FVertMax, P = FVertPage, Pos = FSbVert ? FSbVert->value() : 0;
    const int R = bandH / LH;
    int top = 0;
    // A text that fits the map starts at 0. Otherwise, with Max 1000, P 40 and 200 map rows, Pos
    // 490 gives 490 * 820 / 980 = 410, so the page starts 80 rows down the map. The 64-bit product
    // avoids overflow in long texts.
    if (!(Max <= P || std::int64_t(Max) * LH < bandH) && Max - P / 2 > 0)
        top = int(std::floor(double(Pos) * (Max + P / 2 - R) / double(Max - P / 2)));
    top = std::max(0, top);
    const int d = top - mi.TopLine;
    const bool folding = FoldingActive();
    auto advance = [&](int from, int rows) { return folding ? VisibleLineAfter(from, rows) : from + rows; };
    // With 200 rows of 4 pixels, a move of 3 rows down leaves only 788 to 800 to draw, a move of 3
    // up only 0 to 12. No move leaves an empty band.
    if (bScrolling && !fresh && std::abs(d) < VisibleRowMax() - 1) {
        const int rowsShown = (bandH + LH - 1) / LH;
        if (d > 0)
            bandTop = std::max(0, (rowsShown - d) * LH);
        else if (d < 0)
            bandBottom = std::min(bandH, -d * LH);
        else
            bandTop = bandBottom;
        if (d != 0) {
            // The old and new areas overlap, which memmove allows and memcpy would not.
            const int shift = d * LH, bpl = int(img.bytesPerLine()), rows = bandH - std::abs(shift);
            uchar* bits = img.bits();
            if (rows > 0) {
                if (shift > 0)
                    std::memmove(bits, bits + std::size_t(shift) * bpl, std::size_t(rows) * bpl);
                else
                    std::memmove(bits + std::size_t(-shift) * bpl, bits, std::size_t(rows) * bpl);
            }
        }
    }
    mi.TopLine = top;
    const int oldPageStart = mi.PageStartLine;
    mi.PageStartLine = Pos >= top ? Pos : top + std::abs(Pos - top);
    mi.PageEndLine = mi.PageStartLine + P;
    const int pageMove = mi.PageStartLine - oldPageStart;

    const TColor mapBk = ResolvedColor(FDocumentMapBkColor);
    QPainter p(&img);
    // Pixel column 1 between these two is the left border, drawn at the end; rows start at column
    // 3.
    p.fillRect(QRect(0, bandTop, 1, bandBottom - bandTop), Q(mapBk));
    p.fillRect(QRect(2, bandTop, 1, bandBottom - bandTop), Q(mapBk));
    FBkColor = mapBk;
    const bool fc = RegionNodes() && FAllowNodes;
    const int count = LineCount();
    const TQvMemoStrings& st = Store();
    int y = bandTop;
    if (bandTop < bandBottom) {
        int line = advance(top, bandTop / LH);
        TStyle style;
        GetUpStyle(style, line - 1, false);
        FLetRefresh = true;
        const TColor bookmark = ResolvedColor(FBookmarkColor), saved = ResolvedColor(FLineChangedSavedColor);
        const TColor changed = ResolvedColor(FLineChangedColor);
        for (; y < bandBottom && line < count; ++line, y += LH) {
            // The handle's top is exact only if the page's first line is drawn in this pass;
            // otherwise it is adjusted after the loop.
            if (line == mi.PageStartLine) mi.PageStartTop = y;
            const TQvRow* r = Store().GetPointerToListItem(line);
            const TAttribute* a = r ? QvFoldRows::SlotAttr(*r) : nullptr;  // (attached by the analysis thread)
            const bool marked = (a && a->Bookmark >= 0) || st.RowFlag(line, abLinemark);
            FBkColor = marked ? bookmark : mapBk;
            p.fillRect(QRect(3, y, V - 1 - 3, LH), Q(FBkColor));
            // The saved mark takes precedence over the changed one.
            const TColor bar = st.RowFlag(line, abChangeSaved) ? saved : st.RowFlag(line, abChanged) ? changed : mapBk;
            int left = 3;
            if (fc) {
                p.fillRect(QRect(left, y, 1, LH), Q(mapBk));
                ++left;
            }
            p.fillRect(QRect(left + 1, y, 2, LH), Q(bar));
            left += 2;
            DrawMapRow(p, line, style, QRect(left, y, V - 1 - left, LH), nullptr, mi.CharWidth);
            // A URL may run on into a wrapped continuation row but ends with its line.
            if (style.Properties.GetValue(sbInURL) && !(line + 1 < count && st.IsLineWrapped(line + 1)))
                style.Properties.SetValue(sbInURL, false);
            // A closed fold is one map row; the next shown line starts from the state after the hidden ones.
            if (fc && line + 1 < count && st.RowFlag(line + 1, abHidden)) {
                while (line + 1 < count && st.RowFlag(line + 1, abHidden)) ++line;
                GetUpStyle(style, line, false);
            }
        }
        if (y < bandBottom) p.fillRect(QRect(3, y, V - 1 - 3, bandBottom - y), Q(mapBk));
    }
    // The page start was not drawn, so its old top is shifted by the page's move less the map's
    // own: 5 lines against 4 moves it one row down.
    if (bScrolling && pageMove != 0 && !(mi.PageStartLine >= advance(top, bandTop / LH) && y > bandTop &&
                                         mi.PageStartTop >= bandTop && mi.PageStartTop < y))
        mi.PageStartTop += (pageMove - d) * LH;
    mi.PageStartTop = std::max(0, mi.PageStartTop);
    int pageBottom = mi.PageStartTop + (P + 1) * LH;
    if (pageBottom <= 0 && P <= 0) pageBottom = count * LH;
    const QColor border = Q(BlendColorsPercent(mapBk, 0x808080, 80));
    p.fillRect(QRect(1, 0, 1, bandH), border);
    p.fillRect(QRect(V - 1, 0, 1, bandH), border);
    p.end();
    // Into the text picture, at the right end of the text area.
    {
        QPainter out(&ps.BmpOut);
        out.drawImage(QPoint(width() - mapW, 0), img, QRect(0, 0, V, bandH));
    }
    PlaceDocumentMapViewport(pageBottom, V);
    FTabInt = FTabSize * FCellSize.W;
}

// Lays the handle over the page's rows, inside the map's border columns: 3 pixels are left out at
// the left and 1 at the right, hence the width less 4.
void TQvCustomMemo::PlaceDocumentMapViewport(int pageBottom, int visibleWidth)
{
    auto* vp = dynamic_cast<TQvMemoMapHandleForm*>(FDocMapHandle.data());
    if (!FDocMapHandle) return;
    const DocumentMapRecord& mi = FDocumentMapInfo;
    if (vp) {
        vp->SetRunningWine(FRunningWine);
        vp->SetBackgroundColor(BlendColorsPercent(ResolvedColor(FDocumentMapBkColor), ResolvedColor(FDocumentMapPageColorBk), 50));
        vp->SetBorderColor(ResolvedColor(FDocumentMapPageColor));
    }
    const int top = RulerHeight() + (FRuler && FRuler->Visible ? 1 : 0) + mi.PageStartTop;
    const int left = FGutterWidth + FMargin + (width() - mi.Width) + 3;
    FDocMapHandle->setGeometry(left, top, std::max(1, visibleWidth - 4), std::max(1, pageBottom - mi.PageStartTop + 1));
    try {
        if (FLetShowDocumentMapHandle && FShowDocumentMap && !FHexView && !FDocMapHandle->isVisible())
            FDocMapHandle->show();
    } catch (...) {
    }
    // The request to show the handle is used up by one call, whether or not it was shown; later
    // calls only move it until the flag is set again.
    FLetShowDocumentMapHandle = false;
}
