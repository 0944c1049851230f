// Marks the screen drawer puts over a row's text: indent guides, the frames of synchronised editing (and their
// printed form), the spelling wave and the bracket mark of a document without a syntax definition. Positions come
// from the control's text metrics on the row's display text, the same code that paints and hit-tests the text.
#include "QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/QvUniUtils.h"

#include <QFontMetrics>
#include <QPolygon>

namespace {
using QvPaint::Q;

// The leading x of character i of the display text t; past its end by whole cells.
int OvLeadingX(const TQvTextMetrics& m, const QString& t, int i, int cellW)
{
    // Up to the text's start and past its end there is no glyph to measure, so whole cells stand
    // in. With cellW 8 and three characters, i = 5 gives the text's width plus 16, and i = 3 gives
    // the width itself without asking for a character that does not exist.
    const int n = int(t.size());
    if (i <= 0) return i * cellW;
    if (n == 0) return i * cellW;
    if (i < n) return m.LeadingX(t, i);
    return m.Width(t) + (i - n) * cellW;
}
}  // namespace

// Builds the row's first count characters as they are painted, so that positions measured on the
// result match the glyphs on screen. A count at or beyond the line's length takes the whole line;
// a line outside the document or a count of zero or less gives an empty string. The line-break
// mark that DrawScreenLine may append is not part of it.
QString TQvCustomMemo::OverlayText(int line, int count) const
{
    if (line < 0 || line >= LineCount() || count <= 0) return QString();
    const int len = LineLength(line);
    QString s = count >= len ? Store().GetLineString(line) : Store().GetStringAt(line, 1, count, false);
    // Must stay the same condition and the same call as in DrawScreenLine: if the two
    // substitutions differ, the marks drift away from the characters they belong to.
    if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
        TQvUniUtils::WSubstituteControlCharsB(s, int(s.size()), FShowSpaces, FIsASCII, FBinaryMode);
    return s;
}

// ---- indent guides ----

void TQvCustomMemo::DrawIndentGuides(QPainter* p, int line, const QRect& rowRect, const TStyle& style)
{
    (void)style;
    if (FClosing || !p || (!FShowIndentLines && !FHighlightCurrentNode)) return;
    const TQvCustomMemoStyles* def = SyntaxStyles();
    // Guides sit at multiples of the cell width, which line up with the text in a monospaced font
    // only.
    if (!def || def->SyntaxName.isEmpty() || !FMonospacedFont) return;
    // This return also leaves out the highlighted guide of the current node, not just the ordinary
    // ones.
    if (FShowIndentLineOnActiveNode && ((FKeyScroll > 1 && FKeyIsDown) || FBkState.UpdateInvalidate)) return;
    const int count = LineCount();
    if (line < 0 || line >= count) return;
    const TQvMemoStrings& L = Store();
    if (L.RowFlag(line, abHidden) || L.IsLineWrapped(line)) return;
    const int W = FCellSize.W, tabW = std::max(1, FTabSize) * W;
    if (W <= 0) return;
    // The result is compared with pixel positions below, and a negative value stands for a line
    // without an indentation of its own.
    auto indentOf = [&](int k) { return L.GetVisualIndent(k, FTabSize, true, true); };

    // Bounds: the caret's node when guides are limited to it, the current node's own indentation.
    int minX = 0, nodeX = -1;
    // Rows outside the caret's node leave here with no guide at all. Inside it, minX drops the
    // guides to the left of the node's first line, while one exactly at that indentation stays.
    if (FShowIndentLines && FShowIndentLineOnActiveNode) {
        const int top = FindEnclosingNodeTop(FCurY, 0);
        if (top < 0) return;
        const int bottom = GetNodeEndFromTopLine(top, true);
        if (line < top || line > bottom) return;
        minX = std::max(0, indentOf(top));
    }
    const bool inNode = FHighlightCurrentNode && FCurFoldStart >= 0 && FCurFoldStart <= line && line <= FCurFoldEnd &&
                        FCurFoldStart != FCurFoldEnd;
    // Clamped to zero because a first line without indentation reports a negative value.
    if (inNode) nodeX = std::max(0, indentOf(FCurFoldStart));

    // Indentation; a blank line takes it from its neighbours.
    const int own = indentOf(line);
    int g = own;
    // The + 1 lets the loop below, which stops before g, still reach a guide at the neighbour's
    // own indentation. With tabW 32 and 64 above: a line below at 96 keeps g = 65, guides at 32
    // and 64; one at 32 gives g = 33, a guide at 32; one at 64 also gives 33, the same guides as a
    // text line indented by 64. With no indented or text line above, g stays negative and no
    // ordinary guide is drawn.
    if (g < 0) {
        int k = line - 1;
        int above = -1;
        for (; k >= 0 && above < 0; --k) above = indentOf(k);
        if (above >= 0) {
            g = above + 1;
            int below = -1;
            for (int j = line + 1; j < count && below < 0; ++j) below = indentOf(j);
            if (below >= 0) {
                if (below < g - 1)
                    g = below + 1;
                else if (below + 1 == g)
                    g = below - tabW + 1;
            }
        }
    }

    // The current node's guide, when the node is long enough to be highlighted.
    bool highlighted = false;
    if (inNode && FCurFoldEnd - FCurFoldStart + 1 >= FHighlightCurrentNodeMin) {
        highlighted = true;
        // The ordinary loop numbers the guide at x = tabW as level 0, hence level - 1 in the
        // calls: nodeX 64 with tabW 32 gives 2 and passes 1, the number the loop has at 64. A node
        // at the left edge passes -1.
        const int level = nodeX / tabW;
        const bool blank = own < 0;
        // With FHighlightCurrentNodeAll the lines at the node's own indentation take part too,
        // since DrawIndentGuide adds the bar and the foot on them. Otherwise just the deeper and
        // the blank lines get the guide. The last argument says no more than that the indentation
        // is equal; whether the line really ends the node is tested in DrawIndentGuide.
        if (FHighlightCurrentNodeAll) {
            if (own >= nodeX || blank) DrawIndentGuide(p, nodeX, line, rowRect, level - 1, true, own == nodeX);
        } else if (nodeX < own || blank)
            DrawIndentGuide(p, nodeX, line, rowRect, level - 1, true, false);
    }

    if (!FShowIndentLines) return;
    int level = 0;
    // Stops before g, so no guide runs through the first character of the line's text. The
    // position of the highlighted guide is skipped, or the ordinary one would be painted over it.
    for (int x = tabW; x < g; x += tabW, ++level) {
        if (highlighted && x == nodeX) continue;
        if (x >= minX) DrawIndentGuide(p, x, line, rowRect, level, false, false);
    }
}

// Paints one guide within one row; x is in pixels from the unscrolled start of the text. A true
// result means the arguments were accepted, not that pixels were set: a bar that would have no
// length is left out and still returns true.
bool TQvCustomMemo::DrawIndentGuide(QPainter* p, int x, int line, const QRect& rowRect, int level, bool highlighted,
                                    bool lastOfNode)
{
    if (FClosing || !p || line < 0 || line >= LineCount() || !FMonospacedFont) return false;
    const int W = FCellSize.W;
    TColor colour = 0x808080;
    // Three colours take turns by depth: level 0 has FIndentLineColor3, level 1 FIndentLineColor1,
    // level 2 FIndentLineColor2, and level 3 starts again.
    if (level >= 0) {
        const int m = level % 3;
        colour = m == 1 ? FIndentLineColor1 : m == 2 ? FIndentLineColor2 : FIndentLineColor3;
    }
    int penW = std::max(1, FIndentLineWidth);
    // Besides choosing this guide's look, this stores the colour in the control, so
    // FIndentGuideColor holds that of the highlighted guide drawn last.
    if (highlighted) {
        colour = NodeLevelColor(level);
        penW = std::max(1, FIndentGuideWidth);
        FIndentGuideColor = colour;
    }
    const QColor c = Q(ResolvedColor(colour));
    const int top = rowRect.top(), bottom = rowRect.top() + FCellSize.H - 1;
    const int xb = rowRect.left() + x - FLeftCol * W;

    if (FShowIndentLinesDotted && !highlighted) {
        // Short dashes on every second pixel row, kept in place on the document while it scrolls.
        const int dx = xb - FIndentLineWidth / 2 - 2;
        int y = top;
        // The parity is taken from the position in the document. With rows 17 pixels high, a row
        // that moves from top 34 to 17 as FTopLine goes from 0 to 1 has the sum 34 both times and
        // keeps its pattern; with y alone the dashes would flip at each odd step.
        if ((y + FTopLine * FCellSize.H) & 1) ++y;
        for (; y <= bottom; y += 2) p->fillRect(QRect(dx, y, std::max(1, FIndentLineWidth), 1), c);
        return true;
    }
    const int h = std::max(1, FIndentGuideWidth / 2);
    int gx = xb - h + 1;
    // A guide at the left edge moves right so that it is not cut off. With FIndentGuideWidth 4, h
    // is 2 and gx would be xb - 1; as xb + 1, the stroke of four pixels starts exactly at xb.
    if (FHighlightCurrentNode && level < 0) gx = xb + 1;
    const int left = gx - (penW - 1) / 2;
    auto vertical = [&] {
        if (FShowIndentLinesDashed && !highlighted) {
            int y = top;
            if ((y + FTopLine * FCellSize.H) & 1) ++y;
            for (; y <= bottom; y += 2) p->fillRect(QRect(left, y, penW, 1), c);
        } else
            p->fillRect(QRect(left, top, penW, bottom - top + 1), c);
    };
    // The bar along the first line and the foot under the last line belong to the highlighted guide only: the
    // ordinary guides of those lines stay vertical, so they do not paint over the bar.
    if (!FHighlightCurrentNode || !highlighted) {
        vertical();
        return true;
    }
    const int yBar = rowRect.top() + FCellSize.H - h;
    // On the node's first line the bar runs low in the row, from the guide's column to the end of
    // the text, and the vertical part is left out: it begins on the next row.
    if (line == FCurFoldStart && FCurFoldStart != FCurFoldEnd) {
        if (FHighlightCurrentNodeAll) {
            const QString t = OverlayText(line, LineLength(line));
            const int end = rowRect.left() + FMetrics.Width(t) - FLeftCol * W - FIndentGuideWidth / 2;
            if (end > gx) p->fillRect(QRect(gx, yBar - (penW - 1) / 2, end - gx, penW), c);
        }
        return true;
    }
    // The foot reaches one cell to the right, less half the guide's width, and joins the vertical
    // stroke drawn after it. When the right bracket stands on the line just after the node, the
    // foot is omitted and the guide ends as a plain vertical.
    if (FHighlightCurrentNodeAll && lastOfNode && line >= FCurFoldEnd && FCurFoldEnd > FCurFoldStart &&
        FRightBrace.Y != FCurFoldEnd + 1) {
        const int end = gx + W - FIndentGuideWidth / 2;
        if (end > gx) p->fillRect(QRect(gx, yBar - (penW - 1) / 2, end - gx, penW), c);
    }
    vertical();
    return true;
}

// ---- frames of synchronised editing ----

void TQvCustomMemo::DrawSyncEditWords(QPainter* p, int line, const QRect& rowRect, TDrawMode mode)
{
    // Frames the occurrences listed for this line in FSyncData. The first entry for the line is
    // the one used, and each position in it is a character number counted from 1.
    if (FClosing || !p || FSyncData.aPos.empty() || line < 0 || line >= LineCount()) return;
    const bool printed = mode == dmPrinter;
    const TSyncRow* row = nullptr;
    for (const TSyncRow& r : FSyncData.aPos)
        if (r.line == line) {
            row = &r;
            break;
        }
    if (!row || row->LinePositions.empty()) return;
    p->save();
    // Each frame takes its length from the word at the caret, so the listed positions have to hold
    // words of that same length.
    const int len = int(FSyncData.WordAtCaret.size());
    int last = 0;
    // The furthest end decides how much text is fetched: positions 5 and 12 with a word of 3 give
    // ends 7 and 14, so 14 characters.
    for (int pos : row->LinePositions) last = std::max(last, pos - 1 + len);
    if (printed) {
        // On the printer canvas: its own font, tabs as blanks.
        const QFontMetrics fm(p->font());
        const int W = fm.horizontalAdvance(QLatin1Char('G')), H = fm.height();
        // The whole prefix is converted each time because a tab's width depends on the column
        // where it starts. Characters missing past the line's end count as one cell each.
        auto xOf = [&](int i) {
            // Characters before i, with tabs widened as the printer draws them.
            const QString raw = Store().GetStringAt(line, 1, i, false);
            bool f = false;
            const QString e = TQvUniUtils::WConvertTabToSpace(raw, FTabSize, f, QLatin1Char('h'));
            return fm.horizontalAdvance(e) + std::max(0, i - int(raw.size())) * W;
        };
        QPen pen(Q(0x800000), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        for (int pos : row->LinePositions) {
            const int x1 = xOf(pos - 1) + rowRect.left() - FLeftCol * W;
            const int x2 = xOf(pos - 1 + len) + rowRect.left() - FLeftCol * W;
            const int top = rowRect.top(), bottom = top + H;
            // The last point lies one pixel above the first, so the closing stroke covers the
            // corner. The lower edge stays four pixels above the font height to keep the thick pen
            // inside the row.
            const QPoint pts[5] = {{x1, top + 1}, {x2, top + 1}, {x2, bottom - 4}, {x1, bottom - 4}, {x1, top}};
            p->drawPolyline(pts, 5);
        }
    } else {
        const int W = FCellSize.W, H = FCellSize.H;
        const TQvCustomMemoStyles* def = SyntaxStyles();
        const TColor frame = def && !def->SyntaxName.isEmpty() ? def->SyncEditColor : FSyncEditColor;
        const QColor c = Q(ResolvedColor(frame));
        const QString t = OverlayText(line, last);
        for (int pos : row->LinePositions) {
            const int x1 = OvLeadingX(FMetrics, t, pos - 1, W) + rowRect.left() - FLeftCol * W;
            const int x2 = OvLeadingX(FMetrics, t, pos - 1 + len, W) + rowRect.left() - FLeftCol * W;
            // Skips an empty word, whose two edges coincide.
            if (x2 <= x1) continue;
            const int top = rowRect.top();
            p->fillRect(QRect(x1, top, x2 - x1, 1), c);
            p->fillRect(QRect(x1, top + H - 1, x2 - x1, 1), c);
            p->fillRect(QRect(x1, top, 1, H), c);
            p->fillRect(QRect(x2 - 1, top, 1, H), c);
        }
    }
    p->restore();
}

// ---- the spelling wave ----

void TQvCustomMemo::DrawSpellErrors(QPainter* p, int line, const QRect& rect)
{
    if (FClosing || !p || line < 0 || line >= LineCount()) return;
    TSpellList items;
    if (Store().GetSpellList(line, items) <= 0) return;
    const int W = std::max(1, FCellSize.W);
    // Only as much of the line as can show is measured: words further right are never reached.
    const int cols = rect.width() / W + 2;
    // The same estimate that DrawScreenLine uses to cut a long line. A proportional font may have
    // characters much narrower than a cell, hence the factor 4: 800 pixels at 8 per cell,
    // unscrolled, give 102 columns and a bound of 110, or 416.
    const int bound = (FLeftCol + cols) * (FMonospacedFont ? 1 : 4) + 8;
    int need = 0;
    for (const TSpellRec& s : items) need = std::max(need, s.nx - 1 + s.nl);
    const QString t = OverlayText(line, std::min(need, bound));
    auto xOf = [&](int pos) { return t.isEmpty() ? pos * W : OvLeadingX(FMetrics, t, pos, W); };
    const QPen pen(Q(ResolvedColor(FSpellLineColor)), std::max(1, FSpellLineWidth));
    // The wave swings one pixel to either side, so it fills the row's three lowest pixel rows: at
    // height 17 these are 14, 15 and 16 from the top.
    const int y0 = rect.top() + rect.height() - 2;
    bool saved = false;
    for (TSpellRec s : items) {
        // A negative x1 means the word has not been measured yet; otherwise the stored pixel
        // offsets are used as they are. Both are relative to the unscrolled line start.
        if (s.x1 < 0) {
            const int a = s.nx - 1, b = s.nx - 1 + s.nl;
            const int px = xOf(a), qx = xOf(b), rx = xOf(b - 1);
            s.x1 = px;
            // In a word running right to left the last character lies left of the first, and the
            // position after the word may be on its other side. With px 100, rx 60 and qx 108 the
            // end becomes 60, and the swap below turns this into 60 to 100.
            s.x2 = rx < px && rx < qx ? rx : qx;
        }
        int x1 = rect.left() + s.x1 - FLeftCol * W, x2 = rect.left() + s.x2 - FLeftCol * W;
        if (x2 < x1) std::swap(x1, x2);
        if (x2 < rect.left()) continue;
        // Leaving the loop here relies on the list being ordered along the line: a word after this
        // one is taken to lie beyond the edge too.
        if (x1 > rect.right()) break;
        x1 = std::max(x1, rect.left());
        if (x1 >= x2) continue;
        // The painter's state is saved at the first visible word and restored once after the loop,
        // so a row without one leaves the painter untouched.
        if (!saved) {
            p->save();
            p->setPen(pen);
            p->setRenderHint(QPainter::Antialiasing, false);
            saved = true;
        }
        static constexpr int kWave[4] = {0, -1, 0, 1};
        QPolygon wave;
        wave.reserve(x2 - x1 + 1);
        for (int x = x1; x <= x2; ++x) wave << QPoint(x, y0 + kWave[(x - x1) & 3]);
        p->drawPolyline(wave);
    }
    if (saved) p->restore();
}

// ---- the bracket mark of a document without a syntax definition ----

bool TQvCustomMemo::IsInSelection(const TBracePoint& pos) const
{
    // Tells whether a bracket's character is selected. Positions count from 1 and selection
    // columns from 0, and the end is exclusive: a selection from 4 to 7 on one line covers the
    // brackets at 5, 6 and 7. In a selection over several lines the first row counts from its
    // start column, the last up to its end column, and the rows between in full.
    if (!CanCopy()) return false;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    const int i = pos.x - 1, y = pos.Y;
    if (y < sy || y > ey) return false;
    if (FColumnMode) return sx <= i && i < ex;
    if (sy == ey) return sx <= i && i < ex;
    if (y == sy) return i >= sx;
    if (y == ey) return i < ex;
    return true;
}

// Repaints the brackets of the current pair that lie on this row, over the text already drawn
// there. Returns true when at least one was painted; DrawScreenLine keeps that in BraceDrawn and
// calls this just for documents without a named definition.
bool TQvCustomMemo::DrawBraceHighlight(QPainter* p, int line, const QRect& rect)
{
    if (FClosing || !p || line < 0 || line >= LineCount()) return false;
    const int L = FLeftBrace.Y == line ? FLeftBrace.x : -1;
    const int R = FRightBrace.Y == line ? FRightBrace.x : -1;
    if (L < 0 && R < 0) return false;
    {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey, FColumnMode);
        // A row strictly inside a selection of several lines is selected from end to end, so no
        // mark may cover the selection colour.
        if (!FColumnMode && sy != ey && sy < line && line < ey) return false;
    }
    const int W = FCellSize.W, H = FCellSize.H;
    QRect cell(rect.left(), rect.top(), rect.width(), H);
    if (FBraceHighlightUnderline) cell.adjust(0, 1, 0, -1);
    const QString t = OverlayText(line, std::max(L, R));
    const TColor rowBk = FHighlightLine && line == FCurY ? FLineHighlightColor : FBkColor;
    bool drawn = false;
    auto mark = [&](int pos, bool unmatched, bool closing) {
        // A stored position can lie beyond the row's display text; there is no glyph to repaint
        // then.
        if (pos < 1 || pos > t.size()) return;
        const QChar ch = t[pos - 1];
        const int x0 = OvLeadingX(FMetrics, t, pos - 1, W), x1 = FMetrics.TrailingX(t, pos);
        QRect r(rect.left() + x0 - FLeftCol * W, cell.top(), std::max(1, x1 - x0), cell.height());
        TColor brush = unmatched ? FBraceHighlightColorE : FBraceHighlightColor;
        TColor text = unmatched ? FBraceHighlightTextColorE : FBraceHighlightTextColor;
        if (text == clNone) text = FFontColor;
        if (brush == clNone) brush = rowBk;   // the glyph is drawn again on the row's colour
        // The fill wipes out the glyph painted with the text, so it has to be drawn again right
        // after, upright and in the mark's colour.
        p->fillRect(r, Q(ResolvedColor(brush)));
        QFont font = FMetrics.Font();
        font.setItalic(false);
        font.setUnderline(false);
        font.setBold(FBraceHighlightBold);
        p->setFont(font);
        p->setPen(Q(ResolvedColor(text)));
        // The clip holds for the glyph alone; the font and pen set before it are undone by the
        // outer save and restore.
        p->save();
        p->setClipRect(r);
        p->drawText(QPoint(r.left(), rect.top() + FTextLead + FMetrics.Ascent()), QString(ch));
        p->restore();
        // Bold excludes both other forms, and the underline wins over the rectangle when both are
        // set.
        if (!FBraceHighlightBold && FBraceHighlightUnderline)
            p->fillRect(QRect(r.left(), cell.bottom(), r.width(), 1), Q(ResolvedColor(text)));
        else if (!FBraceHighlightBold && FBraceHighlightRectangle) {
            TColor frame = closing ? FBraceHighlightTextColor : text;
            if (frame == clNone) frame = FFontColor;
            const QColor f = Q(ResolvedColor(frame));
            p->fillRect(QRect(r.left(), r.top(), r.width(), 1), f);
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), f);
            p->fillRect(QRect(r.left(), r.top(), 1, r.height()), f);
            p->fillRect(QRect(r.right(), r.top(), 1, r.height()), f);
        }
        drawn = true;
    };
    p->save();
    // A bracket counts as unmatched when its partner has no line at all; a partner on another row
    // still makes a match. Each bracket is tested against the selection by itself, so one may be
    // marked while the other is not.
    if (L >= 0 && !IsInSelection(FLeftBrace)) mark(L, FRightBrace.Y < 0, false);
    if (R >= 0 && !IsInSelection(FRightBrace)) mark(R, FLeftBrace.Y < 0, true);
    p->restore();
    return drawn;
}
