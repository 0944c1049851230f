// The gutter: its width rules, the row painter (numbers, bookmark fields, change bars, wrap and compare marks) and
// the fold column (head markers, end ticks, the current block's guide, fading).
#include "QvMemoPaint.h"
#include "QvMemoControl/control/QvMemoFoldRows.h"

#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

namespace {
using QvPaint::Q;
using QvPaint::Rnd;
// The side of the fold column. It never drops below 15 pixels: a row 12 high still gets a 15 pixel
// column, a row 20 high gets 18.
inline int NodeSize(int rowHeight) { return std::max(15, rowHeight - 2); }
// Zero and negative counts answer 1 because log10 has no finite result for them. For 250 lines
// log10 is about 2.4, so the result is 3.
inline int Digits(int count) { return count <= 0 ? 1 : int(std::floor(std::log10(double(count)))) + 1; }
// A rectangle given by its edges, right and bottom exclusive.
inline QRect Box(int l, int t, int r, int b) { return QRect(l, t, std::max(0, r - l), std::max(0, b - t)); }
// The outline of a rectangle given by its edges, right and bottom exclusive.
void FrameBox(QPainter& p, int l, int t, int r, int b, const QColor& c)
{
    // Without this an empty rectangle would still leave a one-pixel edge, since each side is
    // filled with a fixed thickness of 1.
    if (r <= l || b <= t) return;
    p.fillRect(Box(l, t, r, t + 1), c);
    p.fillRect(Box(l, b - 1, r, b), c);
    p.fillRect(Box(l, t, l + 1, b), c);
    p.fillRect(Box(r - 1, t, r, b), c);
}
const QString kDot = QString(QChar(0x00B7));
const QString kDash = QStringLiteral("-");
}  // namespace

// ---- editor queries the gutter reads ----

int TQvCustomMemo::GetBookmark(int line) const
{
    // -1 stands for "no bookmark" as well as for a line out of range; PaintRow treats 0 and above
    // as a bookmark digit.
    if (line < 0 || line >= LineCount()) return -1;
    const TQvRow* r = Store().GetPointerToListItem(line);
    // The analysis thread may attach the row's attribute object while the gutter paints.
    const TAttribute* a = r ? QvFoldRows::SlotAttr(*r) : nullptr;
    return a ? a->Bookmark : -1;
}

bool TQvCustomMemo::IsLineChanged(int line) const
{
    // The range is tested first, so the row's flag is asked only for an existing line.
    return line >= 0 && line < LineCount() && Store().RowFlag(line, abChanged);
}

bool TQvCustomMemo::IsLineChangedAndSaved(int line) const
{
    return line >= 0 && line < LineCount() && Store().RowFlag(line, abChangeSaved);
}

void TQvCustomMemo::PaintGutter(QPainter& target)
{
    // The ruler is sized before the gutter, and the gutter before it paints. A painter without a
    // clip gives an empty rectangle here, and Paint then picks the area itself.
    if (FClosing || !FGutter) return;
    ResizeRuler();
    ResizeGutter();
    FGutter->Paint(target, target.clipBoundingRect().toAlignedRect());
}

// One tick of the fade. The marks stay visible while steps are left; after the last step they
// remain only if the fade was inward. The repaint asked for here leads back to TQvGutter::Paint,
// which counts Inc down and keeps or stops the timer.
void TQvCustomMemo::FoldNodeFadeTimerTimer()
{
    FFoldNodesVisible = FFoldNodesVisibilityRec.Inc > 0 || FFoldNodesVisibilityRec.FadeIn;
    const QRect area = EditorRect(true, -1);
    RequestRepaint(QRect(QPoint(1, area.top()), QPoint(std::max(1, area.left() - 1), area.bottom())));
}

// ---- width rules ----

QRect TQvGutter::FullRect() const
{
    return QRect(Left, Top, Memo && !Memo->FEnableLeftMargin ? 0 : Width, Height);
}

// The width that CalcSetGutterWidth and Paint share, without the compare column, which both add
// themselves. At 96 DPI with rows 18 high, cells 8 wide and 250 lines, N is 16 and the digits take
// 24: with folding 16 + 24 + 4 + 2 + 4 = 50, without it 36, raised to the minimum of 40. Without
// line numbers the results are 32 and 8.
int TQvGutter::WidthRule() const
{
    const TQvCustomMemo& m = *Memo;
    const double s = m.FCurrentDPI / 96.0;
    const int N = NodeSize(m.FCellSize.H), CW = Rnd(4 * s), NM = Rnd(2 * s);
    const bool fc = m.RegionNodes() && m.FAllowNodes;
    int w;
    if (!m.FLineNumbers)
        w = fc ? 2 * N : CW + NM + 2;
    else {
        // Digits are counted in whole cells, so the width changes when the line count gains or
        // loses a digit, not with the shape of the digits.
        const int dc = Digits(m.LineCount()) * m.FCellSize.W;
        w = std::max(40, fc ? N + dc + CW + NM + 4 : dc + CW + NM + 6);
    }
    return w;
}

// A first estimate measured with the stored font FFont. Paint later replaces both widths with the
// result of WidthRule.
void TQvGutter::Init()
{
    TQvCustomMemo& m = *Memo;
    if (!m.FEnableLeftMargin) {
        Width = m.FGutterWidth = 0;
        return;
    }
    const bool fc = m.RegionNodes() && m.FAllowNodes;
    int w;
    if (m.FLineNumbers)
        w = std::max(40, QFontMetrics(m.FFont).horizontalAdvance(QString::number(m.LineCount())) + (fc ? 32 : 20));
    else
        w = m.SyntaxStyles() ? 40 : 24;
    Width = m.FGutterWidth = w;
}

void TQvGutter::UpdateWidth()
{
    if (!Memo || Memo->FClosing || !Memo->FEnableLeftMargin) return;
    TQvCustomMemo& m = *Memo;
    int w;
    if (m.FLineNumbers)
        w = QFontMetrics(m.FMetrics.Font()).horizontalAdvance(QString::number(m.LineCount())) + 24;
    else
        w = m.SyntaxStyles() ? 40 : 24;
    // Only the gutter's own width: the editor's keeps the painting rule, so the text does not move until the
    // next paint works the width out again.
    Width = w;
    // The area covers the wider of the old and new widths, so a shrinking gutter leaves no stale
    // strip behind.
    m.RequestRepaint(QRect(Left, Top, std::max(w, m.FGutterWidth), std::max(1, Height)));
}

// Sets the width outside a paint, by the same rule that Paint applies. With the left margin off
// both widths become 0, which lets the text start at the edge.
void TQvGutter::CalcSetGutterWidth(bool bNodesOnly)
{
    (void)bNodesOnly;
    TQvCustomMemo& m = *Memo;
    if (!m.FEnableLeftMargin) {
        Width = m.FGutterWidth = 0;
        return;
    }
    const double s = m.FCurrentDPI / 96.0;
    LineChangeWidth = Rnd(4 * s);
    LineNumberMargin = Rnd(2 * s);
    int w = WidthRule();
    if (w != m.FGutterWidth) m.FRepositionCaret = true;
    // Compare mode adds the marker column as the painting does, so that a paint never changes the width it
    // started with.
    if (m.FTextDiffMode) w += NodeSize(m.FCellSize.H);
    Width = m.FGutterWidth = w;
}

// ---- painting ----

const QStaticText& TQvGutter::Label(const QString& text, const QFont& font)
{
    // The cache is keyed by the text alone, so a label laid out for another font must be dropped
    // before the lookup. The reference returned points into the cache and holds only until the
    // next call that changes it; PaintRow draws it at once.
    if (font != FLabelFont) {
        FLabels.clear();
        FLabelFont = font;
    }
    auto it = FLabels.find(text);
    if (it == FLabels.end()) {
        // Keeps the cache bounded while scrolling through long texts: once it holds more than 512
        // labels, it starts afresh before the next insertion.
        if (FLabels.size() > 512) FLabels.clear();
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        // The layout is done here once, so that later paints reuse it and PaintRow can read the
        // label's size to align it.
        st.prepare(QTransform(), font);
        it = FLabels.insert(text, st);
    }
    return *it;
}

// What Paint works out once for all rows of a pass. In pixels, N is the fold column, CW the change
// bar, NM the gap beside it, G the guide's distance from the right edge, K the end tick's length
// and pw the guide's thickness. At 96 DPI with rows 18 high these are 16, 4, 2, 9, 6 and 1.
struct TQvGutter::TRowCtx {
    int N = 15, CW = 4, NM = 2, H = 16, G = 8, K = 6, pw = 1;
    bool fc = false, compare = false, gradient = false, alternate = false, marksVisible = true, fade = false;
    int fadePercent = 100;
    int caretLine = -1, count = 0, firstRowLine = 0;
    QFont font, bold, small;
};

// Draws the clipped part into the reused picture bmp and then copies it to the target. In bmp x
// counts from the editor's left edge, but y 0 is the top of the clip, hence the "- clipTop" in the
// row positions. Background and edge line come first, since the row marks are laid over them.
void TQvGutter::Paint(QPainter& target, QRect clip, int top, int bottom, bool bNodesOnly)
{
    TQvCustomMemo& m = *Memo;
    if (m.FClosing) return;
    if (!m.FEnableLeftMargin) {
        Width = m.FGutterWidth = 0;
        return;
    }
    const int H = m.FCellSize.H;
    // The row height divides the clip position below, so zero must not get past this point.
    if (H <= 0) return;
    Top = m.FRuler && m.FRuler->Visible ? m.FRuler->Height + 1 : 0;
    const double s = m.FCurrentDPI / 96.0;
    TRowCtx x;
    x.H = H;
    x.N = NodeSize(H);
    x.CW = LineChangeWidth = Rnd(4 * s);
    x.NM = LineNumberMargin = Rnd(2 * s);
    x.G = x.N / 2 + 1;
    x.K = Rnd(6 * s);
    x.pw = std::max(1, Rnd(s));
    x.fc = m.RegionNodes() && m.FAllowNodes;
    x.compare = m.FTextDiffMode;
    x.gradient = ColorTo != clNone;
    x.alternate = m.FHighlightAlternateLines && m.FAlternatingBkColor != clNone;
    x.count = m.LineCount();

    // The width of the painting rule; compare mode adds the marker column.
    const int oldWidth = m.FGutterWidth;
    // The width is settled before the clip is cut, because the clip, the bitmap and the row marks
    // are all measured from it.
    int w = WidthRule();
    if (x.compare) w += x.N;
    Width = m.FGutterWidth = w;
    const int fullHeight = Height > 0 ? Height : m.EditorRect(true, -1).height();
    // An empty clip means that the caller leaves the area to the gutter: the fold column between
    // top and bottom, where negative values stand for the full extent, or else the whole gutter.
    if (clip.isEmpty()) {
        const int t = top < 0 ? Top : top, b = bottom < 0 ? Top + fullHeight : bottom;
        clip = bNodesOnly ? Box(Left + Width - x.N, t, Left + Width, b) : Box(0, Top, Width + Left - 1, Top + fullHeight);
    }
    clip = clip.intersected(Box(0, Top, Width + Left - 1, Top + fullHeight));
    // Nothing to draw, yet the width may have changed, so the caret is still told to move. This
    // exit leaves the fade count and its timer untouched.
    if (clip.isEmpty() || clip.left() > Left + Width || clip.bottom() < Top) {
        if (oldWidth != Width) m.FRepositionCaret = true;
        return;
    }
    const int clipTop = clip.top();
    const int localH = clip.height();
    const int bmpW = std::max(1, Width + Left - 1);
    // The bitmap is kept while its width fits and only grows in height, so small repaints do not
    // allocate. It may hold rows of an earlier paint; the background below covers them within the
    // clip.
    if (bmp.width() != bmpW || bmp.height() < localH + 1)
        bmp = QImage(bmpW, std::max(bmp.width() == bmpW ? bmp.height() : 0, localH + 1), QImage::Format_RGB32);
    // A clip starting right of x 20 is taken as a repaint of the fold column. The rows are then
    // passed with a left edge of 40, by which PaintRow knows to skip numbers, bookmarks and change
    // bars.
    const bool foldOnly = clip.left() > 20;

    QPainter p(&bmp);
    x.font = m.FMetrics.Font();
    x.font.setBold(false);
    x.font.setItalic(false);
    x.font.setUnderline(false);
    x.bold = x.font;
    x.bold.setBold(true);
    // The bookmark digit is 4 points smaller. A font set in pixels has no point size, so the 4
    // points are converted: at 96 DPI 4 * 96 / 72 rounds to 5 pixels.
    x.small = x.font;
    if (x.small.pointSizeF() > 0)
        x.small.setPointSizeF(std::max(1.0, x.small.pointSizeF() - 4));
    else
        x.small.setPixelSize(std::max(1, x.small.pixelSize() - Rnd(4 * m.FCurrentDPI / 72.0)));
    p.setFont(x.font);
    const TColor color = m.ResolvedColor(Color);

    // Background: a full repaint with a gradient, or plain (in row bands with alternating colours).
    if (!foldOnly && x.gradient) {
        // The gradient ends where the fold column begins, and that strip is filled with the end
        // colour. With N at 16 the strip is 14 pixels wide.
        const int q = x.fc ? x.N - 2 : 2;
        p.fillRect(Box(Width - q, 0, Width + 1, localH + 1), Q(m.ResolvedColor(ColorTo)));
        DrawGradientBands(p, color, m.ResolvedColor(ColorTo), std::max(1, Width - q), Box(0, 0, Width - q, localH + 1),
                          true);
    } else {
        const int x0 = clip.left() > 20 ? clip.left() : 0;
        if (!x.alternate)
            p.fillRect(Box(x0, 0, Width + 1, localH + 1), Q(color));
        else {
            // Starts with the row that the clip's top cuts, so y may be negative. With Top 0, rows
            // 18 high and a clip from 40, k is 2 and y is -4. Bands below the last line take the
            // plain colour.
            for (int k = (clipTop - Top) / H, y = k * H + Top - clipTop; y < localH + 1; ++k, y += H) {
                const int ln = m.FTopLine + k;
                const bool odd = (ln & 1) && ln < x.count;
                p.fillRect(Box(x0, y, Width + 1, y + H), Q(m.ResolvedColor(odd ? m.FAlternatingBkColor : Color)));
            }
        }
    }

    // The edge line.
    {
        // With folding the line stands N / 2 + 1 from the right edge, the same distance as x.G, so
        // it runs through the fold markers and joins the block guide. PaintRow clears it behind
        // each marker.
        const int mx = Width - (x.fc ? x.N / 2 + 1 : 1);
        const int w1 = std::max(1, Rnd(s));
        const QColor lc = Q(m.ResolvedColor(m.FMarginLineColor));
        switch (m.FMarginLine) {
        case mSolid:
            p.fillRect(Box(mx, 0, mx + w1, localH + 1), lc);
            break;
        case mDotted: {
            // Painted before the dots: at higher DPI the strip is wider than one pixel and
            // overlaps the dots' own columns.
            p.fillRect(Box(mx + 1, 0, mx + 1 + w1, localH + 1), Q(m.ResolvedColor(m.FBkColor)));
            // The dots keep their parity relative to the gutter's top whatever the clip.
            for (int y = ((Top ^ clipTop) & 1) ? 1 : 0; y < localH + 1; y += 2) p.fillRect(Box(mx, y, mx + w1, y + 1), lc);
            break;
        }
        case m3d:
            // Grey and white side by side, so that both show.
            p.fillRect(Box(mx, 0, mx + w1, localH + 1), QColor(0x80, 0x80, 0x80));
            p.fillRect(Box(mx + w1, 0, mx + 2 * w1, localH + 1), Qt::white);
            break;
        case mNone:
            break;
        }
    }

    // Rows.
    const TQvMemoStrings& st = m.Store();
    x.marksVisible = m.FFoldNodesVisible;
    // Requiring Inc above 0 also protects the division below. With Inc running 4, 2, 1 a fade in
    // gives 20, 40 and 80 percent, a fade out 80, 60 and 20.
    x.fade = !m.FAlwaysShowFoldNodes && m.FFoldNodesVisibilityRec.Inc > 0;
    if (x.fade) {
        const int inc = m.FFoldNodesVisibilityRec.Inc;
        x.fadePercent = m.FFoldNodesVisibilityRec.FadeIn ? 80 / inc : 100 - 80 / inc;
    }
    // Under wrapping the number stands on the first row of a line, so the caret's row is mapped to
    // that row. Otherwise the caret line's number would be missed whenever the caret is on a
    // continuation row.
    x.caretLine = (m.FWordWrap || m.FForceWrap) && m.FCurY >= 0 && m.FCurY < x.count ? m.GetWrapStartLine(m.FCurY) : m.FCurY;
    const TQvCustomMemoStyles* def = m.SyntaxStyles();
    // The current block is marked only if it spans more than one line and the fold marks are
    // showing; compare mode leaves it out.
    const bool block = x.fc && x.marksVisible && !x.compare && m.FHighlightFoldBlock && def &&
                       m.FCurFoldStart != m.FCurFoldEnd && m.FCurFoldStart >= 0;
    if (x.count > 0) {
        int line = m.GetLineFromRow((clipTop - Top) / H, true);
        x.firstRowLine = m.GetLineFromRow(0, true);
        // The real line number is looked up once for the first row and then carried along by the
        // loop, so every path that advances the line must keep it in step.
        int real = m.Store().GetRealLine(line);
        int y = m.GetRowFromLine(line) * H + Top - clipTop;
        // Without wrap or compare rows every row is a line of its own, so a hidden run, which paints nothing,
        // is passed at once (a long fold by blocks).
        const bool runs = x.fc && !x.compare && !m.FWordWrap && !m.FForceWrap;
        while (line < x.count && y < localH) {
            const bool hidden = st.RowFlag(line, abHidden);
            if (runs && hidden) {
                // The skipped count can be added to the real number as it is, because in this case
                // no row is a continuation. The loop moves on only if NextShownRow answers a line
                // past the hidden one.
                const int next = std::min(m.NextShownRow(line), x.count);
                real += next - line;
                line = next;
                continue;
            }
            // b is the block's colour and stays clNone outside the block. c equals b on the
            // block's first and last line and is the second colour between them; PaintRow tells
            // inner lines by c differing from b.
            TColor b = clNone, c = clNone;
            if (block && line >= m.FCurFoldStart && line <= m.FCurFoldEnd) {
                b = c = def->FoldHighlightColor;
                if (line != m.FCurFoldStart && line != m.FCurFoldEnd) {
                    c = def->FoldHighlightColor2;
                    if (!hidden) {
                        // The guide goes in before PaintRow, so that a nested fold's marker covers
                        // it.
                        TColor g = m.ResolvedColor(def->FoldHighlightColor);
                        if (x.fade) g = BlendColorsPercent(g, m.ResolvedColor(ColorTo != clNone ? ColorTo : Color), x.fadePercent);
                        p.fillRect(Box(Width - x.G, y, Width - x.G + x.pw, y + H), Q(g));
                    }
                }
            }
            PaintRow(p, QRect(foldOnly ? 40 : 0, y, Width - (foldOnly ? 40 : 0), H), line, real, b, c, x);
            // A hidden line takes no height when folding is on, matching PaintRow, which returns
            // early for it. With folding off the flag is ignored and the row takes its place.
            if (!(x.fc && hidden)) y += H;
            // Read before the line advances, since the number depends on the row just left. Three
            // rows of which the second is a continuation count 7, 7, 8; a disabled compare row
            // does not raise the number either.
            const bool prevEnabled = st.RowEnabled(line);
            if (++line >= x.count) break;
            if (!st.IsLineWrapped(line) && (!x.compare || prevEnabled)) ++real;
        }
    }
    p.end();
    target.drawImage(clip.topLeft(), bmp, QRect(clip.left(), 0, clip.width(), localH));

    // One fade step per paint: the timer runs while steps are left.
    TFoldNodeVisibilityRec& fr = m.FFoldNodesVisibilityRec;
    // The timer is started before the count drops, so one more tick follows the last step. With
    // Inc at 1 this paint leaves 0, the tick sets the final visibility, and the next paint draws
    // without blending and stops the timer.
    if (fr.Inc > 0)
        m.FTimers->FoldNodeFadeTimer->start();
    else
        m.FTimers->FoldNodeFadeTimer->stop();
    if (fr.Inc > 0) --fr.Inc;
    if (oldWidth != Width) m.FRepositionCaret = true;
}

// Draws one row over the background Paint has laid. The order matters: number background,
// diagnostic box, number, then frame, change bar and fold marks. Horizontal positions are taken
// from Width, not from the rectangle's right edge, so a fold-only row lands in the same place.
void TQvGutter::PaintRow(QPainter& p, const QRect& row, int line, int realLine, TColor b, TColor c, TRowCtx& x)
{
    TQvCustomMemo& m = *Memo;
    const TQvMemoStrings& st = m.Store();
    if (m.FClosing || x.count <= 0 || line < 0 || line >= x.count) return;
    if (x.fc && st.RowFlag(line, abHidden)) return;
    const int L = row.left(), T = row.top(), R = Width, B = T + x.H;
    const int N = x.N, CW = x.CW, NM = x.NM;
    const bool foldOnly = L >= 20;
    const int bookmark = m.GetBookmark(line);
    const bool marked = bookmark >= 0 || st.RowFlag(line, abLinemark);
    const bool odd = x.alternate && (line & 1);
    const TColor rowBrush = m.ResolvedColor(odd ? m.FAlternatingBkColor : Color);
    QColor pen(Qt::black);
    const bool wrappedRow = st.IsLineWrapped(line);

    if (!foldOnly) {
        // Markers at the left: the diagnostic box, else the bookmark field.
        const TColor diag = m.GetLSPDiagnosticColorAt(line, 0);
        // The diagnostic box goes over the number column's background (drawn below), the number over it.
        auto diagBox = [&] {
            if (diag != clNone) p.fillRect(Box(L + 2, T, row.width() / 3, B), Q(m.ResolvedColor(diag)));
        };
        // A diagnostic takes the place of the bookmark field; a bookmark on such a line still gets
        // its frame, in the diagnostic colour blended with the background.
        if (diag != clNone) {
            pen = Q(BlendColorsPercent(m.ResolvedColor(diag), m.ResolvedColor(m.FBkColor), 50));
        } else if (marked) {
            const int e = x.fc ? N + CW + NM : CW + NM + 1;
            p.fillRect(Box(L + 2 + (x.compare ? N : 0), T, R - e, B), Q(m.ResolvedColor(m.FBookmarkColor)));
        }
        // The number column.
        const int numRight = x.fc ? R - (N + CW + NM) : R - (CW + NM + 2);
        // Continuation rows and disabled compare rows get no number, just the background and the
        // diagnostic box.
        if (m.FLineNumbers && !wrappedRow && (!x.compare || st.RowEnabled(line))) {
            const int n = realLine + m.FLineNumberStart;
            // Skipped on marked rows and over a gradient, because the fill would wipe out what is
            // already drawn there.
            if (!marked && !x.gradient) p.fillRect(Box(L + 2, T, R - (N + CW + NM), B), Q(rowBrush));
            diagBox();
            QString t;
            // A bookmark always turns the number into a dot, leaving room for its digit. With
            // numbers thinned out, 1 and the tens are written, as is the caret's line; 25 gives a
            // dash and 23 a dot.
            if (m.FNumEveryLine)
                t = bookmark >= 0 ? kDot : QString::number(n);
            else if (bookmark >= 0)
                t = kDot;
            else if (n % 10 == 0 || n == 1 || line == x.caretLine)
                t = QString::number(n);
            else if (n % 10 == 5)
                t = kDash;
            else
                t = kDot;
            const int right = numRight - (t == kDot || t == kDash ? 2 : 0);
            p.setPen(Q(m.ResolvedColor(TextColor)));
            const QStaticText& label = Label(t, x.font);
            // Aligned to the right, but a label too wide for the column starts at L + 1 instead of
            // running out at the left.
            p.drawStaticText(QPointF(std::max(L + 1.0, right - label.size().width()), T), label);
        } else {
            if (!x.gradient) p.fillRect(Box(L + 2, T, numRight, B), Q(rowBrush));
            diagBox();
        }
        // The bookmark frame and digit.
        if (marked) {
            const int e = x.fc ? N + CW + NM : CW + NM + 1;
            FrameBox(p, L + 2, m.FInternalFontLeading ? T : T - 1, R - e + 1, B, pen);
            // A line mark without a bookmark has the frame alone. The row font is set back
            // afterwards because the wrap mark below uses the painter's current font.
            if (bookmark >= 0) {
                p.setFont(x.small);
                p.setPen(Q(m.ResolvedColor(TextColor)));
                p.drawText(Box(L + 3, T, R, B), Qt::AlignLeft | Qt::AlignTop, QString::number(bookmark));
                p.setFont(x.font);
            }
        }
        // The change bar (also erased where the line has no change).
        if (m.FShowLineChanges) {
            TColor bar;
            // Saved is tested first, so a line carrying both flags shows the saved colour.
            if (m.IsLineChangedAndSaved(line))
                bar = m.FLineChangedSavedColor;
            else if (m.IsLineChanged(line))
                bar = m.FLineChangedColor;
            else
                bar = x.gradient ? ColorTo : rowBrush;
            // The bar touches the fold column's left side: with a width of 50, N 16 and CW 4 it
            // covers x 30 to 33.
            const int x0 = x.fc ? R - N - CW : R - 2 - CW;
            p.fillRect(Box(x0, T, x0 + CW, B), Q(m.ResolvedColor(bar)));
        }
        // The wrap mark of a continuation row.
        if (m.FDisplayWrapMarkers && (m.FWordWrap || m.FForceWrap) && wrappedRow) {
            p.setPen(Q(m.ResolvedColor(TextColor)));
            p.drawText(Box(L + 3 + (x.compare ? N : 0), T, x.fc ? R - (N + 2) : R - 2, B), Qt::AlignRight | Qt::AlignTop,
                       QString(QChar(0x00A6)));
        }
    }

    // The fold column: its marks stand on a line's first row only (a continuation row of a wrapped line heads
    // and ends nothing).
    if (x.marksVisible && x.fc && !x.compare && !(wrappedRow && (m.FWordWrap || m.FForceWrap)) &&
        !(st.RowFlag(line, abNodeComment) && !m.FFoldComments)) {
        const bool head = st.RowFlag(line, abNodeHead), end = st.RowFlag(line, abNodeEnd);
        const bool rb = st.RowFlag(line, abRgn_Begin), re = st.RowFlag(line, abRgn_End);
        const bool sh = st.RowFlag(line, abSelNodeHead), se = st.RowFlag(line, abSelNodeEnd);
        // A fold that begins and ends on the same line cancels out, so a line with nothing but
        // such pairs gets neither marker nor tick.
        if (head != end || rb != re || sh != se) {
            TColor bg = ColorTo != clNone ? ColorTo : Color;
            if (odd) bg = m.FAlternatingBkColor;
            bg = m.ResolvedColor(bg);
            TColor u = m.ResolvedColor(c != clNone ? c : m.FMarginLineColor);
            if (x.fade) u = BlendColorsPercent(u, bg, x.fadePercent);
            if (head || rb || sh) {
                // Clears a square around the row's middle, so that the edge line and the guide do
                // not show through the marker. The colour matches the background used for the fold
                // column.
                const int y0 = T + (B - T) / 2 - x.G;
                p.fillRect(Box(R - N, y0 - 1, R, y0 + N + 1), Q(bg));
                // A node or region head counts as closed by any of the three flags, a pure
                // selection head by its own flag alone.
                const bool closed = head || rb ? st.RowFlag(line, abNodeClosed) || st.RowFlag(line, abRgn_Closed) ||
                                                     st.RowFlag(line, abSelNodeClosed)
                                               : st.RowFlag(line, abSelNodeClosed);
                m.DrawFoldMarker(p, Box(R - N, T, R, B), m.FNodeIndex, closed ? 1 : 2, u);
            }
            if (end || re || se) {
                const int ty = B - 5, x0 = R - x.G;
                auto tick = [&](const QColor& col, bool dotted) {
                    if (dotted) {
                        // Dots fall on every second pixel: with K at 6 the loop runs once and sets
                        // offsets 2 and 4.
                        for (int off = 2; off < x.K - 1; off += 4) {
                            p.fillRect(Box(x0 + off, ty, x0 + off + 1, ty + 1), col);
                            p.fillRect(Box(x0 + off + 2, ty, x0 + off + 3, ty + 1), col);
                        }
                    } else
                        p.fillRect(Box(x0 + 1, ty, x0 + x.K + 1, ty + 1), col);
                };
                if (b == clNone)
                    tick(Q(m.ResolvedColor(m.FMarginLineColor)), m.FMarginLine == mDotted);
                else {
                    // Inner lines of the block use the second colour and follow the dotted style;
                    // on the block's first and last line the tick is solid.
                    tick(Q(m.ResolvedColor(c != b ? c : b)), c != b && m.FMarginLine == mDotted);
                    // Paint draws no guide on the block's last line, so this piece joins the guide
                    // to the tick. With pw at 1 it ends at B - 4, exclusive, and so includes the
                    // tick's own row at B - 5.
                    if (!st.RowFlag(line, abHidden))
                        p.fillRect(Box(x0, T, x0 + x.pw, B - x.pw / 2 - 4), Q(m.ResolvedColor(b)));
                }
            }
        }
    }

    // The compare column: one mark per run of equal kinds.
    if (x.compare) {
        const TQvRow* r = m.Store().GetPointerToListItem(line);
        const int kind = r && r->FAttr ? r->FAttr->TextDiffKind : 0;
        if (kind >= 1 && kind <= 3) {
            static const TColor kFill[4] = {0, 0xFFAAAA, 0xAAAAFF, 0xAAFFAA};
            static const char* kMark[4] = {"", "+", "-", "~"};
            const TQvRow* pr = line > 0 ? m.Store().GetPointerToListItem(line - 1) : nullptr;
            // The mark stands where a run begins: kinds 1, 1, 3 give a plus on the first line and
            // a tilde on the third. A run already under way at the top of the window gets the 2
            // pixel gap but no mark.
            const bool first = !(pr && pr->FAttr && pr->FAttr->TextDiffKind == kind);
            const int top = first || line == x.firstRowLine ? T + 2 : T;
            p.fillRect(Box(L + 1, top, L + N - 1, B), Q(kFill[kind]));
            if (first) {
                p.setFont(x.bold);
                p.setPen(Qt::black);
                const QString t = QLatin1String(kMark[kind]);
                const int tw = QFontMetrics(x.bold).horizontalAdvance(t);
                // Drawing at a point sets the baseline, so the ascent is added to keep the mark
                // inside the row.
                p.drawText(QPoint(L + 1 + std::max(0, (N - 2 - tw) / 2), T + QFontMetrics(x.bold).ascent()), t);
                p.setFont(x.font);
            }
        }
    }
}

// ---- fold head markers ----

void TQvCustomMemo::DrawFoldMarker(QPainter& p, const QRect& rect, int style, int kind, TColor color)
{
    // Guards the index into kPen, which has 14 entries. Styles 0, 1 and 11 are boxes with a plus
    // or minus, 2, 3 and 10 are chevrons, and the rest are triangles; kind 1 is the closed state.
    if (style < 0 || style > 13) return;
    const double s = FCurrentDPI / 96.0;
    static const double kPen[14] = {1, 1, 2, 2, 1, 1, 2, 2, 2, 2, 2, 1, 1, 2};
    const bool square = style == 0 || style == 1 || style == 11;
    const bool chevron = style == 2 || style == 3 || style == 10;
    const bool filled = style == 6 || style == 7 || style == 13;
    const bool smaller = style >= 10;
    if (color == clNone) {
        if (style == 1 || style == 3 || style == 5 || style == 7 || style == 9) {
            // The theme colour: mixed from the gutter's text and the background, or from the button colours.
            auto mix = [](TColor a, TColor b) {
                // Averages channel by channel, rounding down, so 0 and 255 give 127.
                return TColor(((Colors::RedOf(a) + Colors::RedOf(b)) >> 1) | (((Colors::GreenOf(a) + Colors::GreenOf(b)) >> 1) << 8) |
                              (((Colors::BlueOf(a) + Colors::BlueOf(b)) >> 1) << 16));
            };
            auto dark = [](TColor a) { return (Colors::RedOf(a) + Colors::GreenOf(a) + Colors::BlueOf(a)) / 3 < 128; };
            const TColor p0 = mix(ResolvedColor(FGutter->TextColor), ResolvedColor(FBkColor));
            const TColor win = ResolvedColor(0xFF000005), winText = ResolvedColor(0xFF000008);
            const TColor face = ResolvedColor(0xFF00000F), btnText = ResolvedColor(0xFF000012);
            const TColor pc = kind == 1 ? mix(mix(p0, win), p0) : mix(p0, winText);
            const TColor q = mix(btnText, face);
            // The second choice is three parts button text to one part face: a text channel of 0
            // and a face of 240 mix to 120, then to 60.
            color = dark(face) && !dark(win) ? pc : mix(btnText, q);
        } else
            color = FMarginLineColor;
    }
    const QColor col = Q(ResolvedColor(color));
    QRectF r(rect);
    if (square) {
        // A box needs room for its sign, so low rows get 15 pixels; an odd height then loses one
        // pixel in both directions, which turns 15 into 14.
        if (r.height() < 15) r = QRectF(r.left(), r.top(), 15, 15);
        if (int(r.height()) % 2 == 1) r = QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1);
    }
    // A square of the column's width centred in the row: 16 by 18 starts 1 pixel down.
    const QRectF sq(r.left(), r.top() + std::floor((r.height() - r.width()) / 2), r.width(), r.width());
    const int hs = FCharSpaceEx / 2;
    // The inset grows with the row. For a plain box in a row 20 high it is 20 / 7.2, rounded to 3,
    // which leaves 12 of 18 pixels; the smaller styles lose one more on each side at 96 DPI.
    double e = square ? Rnd((r.height() - hs) / 7.2) : Rnd(r.height() / 6.0);
    const double e0 = e;
    if (smaller) e += s;
    const QRectF wr = sq.adjusted(e + hs, e + hs, -(e + hs), -(e + hs));
    // Whole pixels, never below 1: at 150 percent a pen of 1 stays 1 and a pen of 2 becomes 3.
    const double pw = std::max(1.0, std::trunc(kPen[style] * s));

    // Pen, antialiasing and offset change below; the caller goes on drawing with the same painter
    // and must get its own settings back.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Integer coordinates are pixel centres, as with the platform's paths without pixel offset.
    p.translate(0.5, 0.5);
    QPen pen(col, pw);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double X = wr.left(), Y = wr.top(), W = wr.width(), Hh = wr.height();
    QPainterPath path;
    if (square) {
        p.drawRect(wr.adjusted(s, s, -s, -s));
        // The sign keeps clear of the frame by the inset without the smaller styles' addition. In
        // the row 20 high its arms are 4 pixels long.
        const QRectF sg = wr.adjusted(e0 + 1, e0 + 1, -(e0 + 1), -(e0 + 1));
        const double cx = sg.left() + sg.width() / 2, cy = sg.top() + sg.height() / 2;
        path.moveTo(sg.left(), cy);
        path.lineTo(sg.right(), cy);
        if (kind == 1) {
            path.moveTo(cx, sg.top());
            path.lineTo(cx, sg.bottom());
        }
        p.drawPath(path);
    } else if (chevron) {
        // A closed fold points right, an open one down; the triangles below follow the same rule.
        if (kind == 1) {
            path.moveTo(X + W / 4, Y);
            path.lineTo(X + 3 * W / 4, Y + Hh / 2);
            path.lineTo(X + W / 4, Y + Hh);
        } else {
            path.moveTo(X, Y + Hh / 4);
            path.lineTo(X + W / 2, Y + 3 * Hh / 4);
            path.lineTo(X + W, Y + Hh / 4);
        }
        p.drawPath(path);
    } else {
        if (kind == 1) {
            path.moveTo(X + W, Y + Hh / 2);
            path.lineTo(X + 1, Y);
            path.lineTo(X + 1, Y + Hh);
        } else {
            path.moveTo(X + W / 2, Y + Hh);
            path.lineTo(X, Y + 1);
            path.lineTo(X + W, Y + 1);
        }
        // Closing draws the third side and joins the last corner like the others.
        path.closeSubpath();
        p.drawPath(path);
        if (filled) p.fillPath(path, col);
    }
    p.restore();
}
