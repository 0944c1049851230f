// The line dispatcher and the screen line drawer: row background, the row's text runs, line-end marks, the
// selection beyond the text, the current-line border, the right margin and the overlay hooks.
#include "QvMemoPaint.h"

#include "common/QvUniUtils.h"

namespace {
using QvPaint::Q;
constexpr char16_t kURLTerminators[] = u"\u00B7'\t\" <>(){}[]";
const QLatin1String kURLPrefixes[] = {QLatin1String("http://"), QLatin1String("mailto:"), QLatin1String("ftp://"),
                                      QLatin1String("https://"), QLatin1String("file://")};
}  // namespace

bool TQvCustomMemo::DrawLine(QPainter* Canvas, int Line, TStyle& Style, TDrawMode DrawMode, const QRect& Rect,
                             bool MeasureOnly, bool MapMode)
{
    if (FClosing) return true;
    TLineDrawContext c;
    c.Editor = this;
    c.Canvas = Canvas;
    c.Line = Line;
    c.Style = &Style;
    c.DrawMode = DrawMode;
    c.TargetRect = Rect;
    c.MeasureOnly = MeasureOnly;
    c.MapMode = MapMode;
    c.Definition = SyntaxStyles();
    const bool named = c.Definition && !c.Definition->SyntaxName.isEmpty();
    c.EscapeChars = named ? c.Definition->Escape : QStringLiteral(" ");
    // Printing and the markup exports draw through their own drawers, which are not part of the screen painter.
    if (DrawMode == dmScreen)
        DrawScreenLine(c);
    else if (DrawMode == dmPrinter)
        DrawPrinterLine(c);
    else
        DrawMarkupLine(c);
    return c.Result;
}

void TQvCustomMemo::DrawScreenLine(TLineDrawContext& c)
{
    TPainterState& ps = PaintState();
    QPainter& p = *c.Canvas;
    TStyle& style = *c.Style;
    const int count = LineCount();
    const int W = FCellSize.W, H = FCellSize.H;
    c.Brace1Level = style.Properties.Brace1Level;
    c.Brace2Level = style.Properties.Brace2Level;
    c.Brace3Level = style.Properties.Brace3Level;
    FOffset = 0;
    // Geometry: the picture holds the text area from its own origin.
    const QRect area = EditorRect(true, -1);
    c.TextRect = QRect(0, 0, area.width(), area.height());
    if (c.MapMode) {
        c.RowRect = c.TargetRect;
        c.TextRect.setLeft(c.TargetRect.left());
        c.TextRect.setWidth(c.TargetRect.width());
    } else {
        if (c.Line < 0) c.Line = 0;
        // With the document map shown the text ends where the map begins.
        if (FShowDocumentMap) c.TextRect.setRight(std::min(c.TextRect.right(), width() - FDocumentMapInfo.Width - 1));
        const int row = GetRowFromLine(c.Line);
        c.RowRect = QRect(c.TextRect.left(), c.TextRect.top() + row * H, c.TextRect.width(), H);
    }
    const int line = c.Line;
    const bool exists = line >= 0 && line < count;
    const TQvCustomMemoStyles* def = c.Definition && !c.Definition->SyntaxName.isEmpty() ? c.Definition : nullptr;
    const TColor savedBk = FBkColor;

    // Row background; the rows of an active sync-edit block take its colour, also on the caret's line.
    const bool syncRow = FSyncEdit && !c.MapMode && FSyncData.yStart <= line && line <= FSyncData.yEnd;
    if (FHighlightLine && line == FCurY && !syncRow) {
        const TColor hl = def ? def->LineHighlightColor : FLineHighlightColor;
        if (hl != FBkColor && hl != clNone) {
            c.LineHighlight = true;
            FBkColor = hl;
        }
    } else if (syncRow) {
        FBkColor = def ? def->SyncEditBkColor : FSyncEditBkColor;
        c.InSyncBlock = true;
    } else if (def && !c.MapMode)
        FBkColor = def->BkColor;
    TColor brush = FBkColor;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    const TAttribute* attr = FTextDiffMode && exists ? GetLineAttributes(line) : nullptr;
    c.DiffLine = attr && attr->TextDiffKind > 0;
    if (FTextDiffMode && attr && attr->TextDiffKind > 0) {
        static const TColor kDiff[4] = {0, 0xFFB1B1, 0xB1B1FF, 0xB1FFB1};
        c.DiffColor = kDiff[std::clamp<int>(attr->TextDiffKind, 1, 3)];
        if (attr->Enabled)
            c.DiffColor = BlendColorsPercent(c.DiffColor, FBkColor, 30);
        else
            brushStyle = Qt::BDiagPattern;
        brush = c.DiffColor;
    } else if (!FTextDiffMode && FHighlightAlternateLines && FAlternatingBkColor != clNone && (line & 1) &&
               !(FHighlightLine && line == FCurY))
        brush = FAlternatingBkColor;
    p.fillRect(c.RowRect, Q(ResolvedColor(FBkColor)));
    if (brush != FBkColor || brushStyle != Qt::SolidPattern)
        p.fillRect(c.RowRect, QBrush(Q(ResolvedColor(brush)), brushStyle));
    if (!exists) {
        FBkColor = savedBk;
        return;
    }

    // Display text: only as much of the line as can show (a very long line costs its visible part only).
    const QString text = Store().GetLineString(line);
    const int n = int(text.size());
    const int cols = c.TextRect.width() / std::max(1, W) + 2;
    int limit = n;
    {
        const int want = (FLeftCol + cols) * (FMonospacedFont ? 1 : 4) + 8;
        if (n > want) {
            int col = 0, i = 0;
            for (; i < n && col <= want; ++i) col = text[i] == u'\t' ? (col / FTabSize + 1) * FTabSize : col + 1;
            limit = i;
        }
    }
    QString& fs = ps.FS;
    fs = limit < n ? text.left(limit) : text;
    if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
        TQvUniUtils::WSubstituteControlCharsB(fs, int(fs.size()), FShowSpaces, FIsASCII, FBinaryMode);
    c.HasLineBreakMark = false;
    if (FShowCRLF && limit == n && line + 1 < count && !Store().IsLineWrapped(line + 1)) {
        const std::uint16_t f2 = Store().RowFlags2(line + 1);
        const bool cr = f2 & kLinefeedCRMask, lf = f2 & (1u << ab2LinefeedLF);
        fs += QChar(cr && !lf ? 0x00A4 : lf && !cr ? 0x00AC : 0x00B6);
        c.HasLineBreakMark = true;
    }
    c.Text = &fs;
    c.SimpleText = FMetrics.IsSimple(fs);
    c.TextLimit = int(fs.size());
    c.LineLength = limit == n ? int(fs.size()) : n;
    if (c.LineLength > FMaxLength - 40) {
        FMaxLength = c.LineLength + 100;
        FScrollResizePending = true;   // the paint lays the bars out again when it ends
    }

    // Selection, start before end; in column mode the columns are visual.
    c.SelStartX = FSelStartX;
    c.SelStartY = FSelStartY;
    c.SelEndX = FSelEndX;
    c.SelEndY = FSelEndY;
    if (FColumnMode) {
        c.SelStartX = FromRealCursorPos(FSelStartY, FSelStartX);
        c.SelEndX = FromRealCursorPos(FSelEndY, FSelEndX);
    }
    if (c.SelStartY > c.SelEndY || (c.SelStartY == c.SelEndY && c.SelStartX > c.SelEndX)) {
        std::swap(c.SelStartX, c.SelEndX);
        std::swap(c.SelStartY, c.SelEndY);
    }
    if (FColumnMode && c.SelStartX > c.SelEndX) std::swap(c.SelStartX, c.SelEndX);

    c.SegmentRect = c.RowRect;
    c.LeftCol = c.MapMode ? 0 : FLeftCol;
    c.CharIndex = 0;
    // A wrapped continuation row with indented wrapping starts its text after the indent; the strip before it
    // takes the selection colour when the selection runs through the preceding line break.
    c.WrapIndent = 0;
    if (!c.MapMode && FIndentWrappedLines && line > 0 && Store().IsLineWrapped(line)) {
        if (ps.WrapIndentLine == line - 1 && ps.WrapIndentRow == ps.PaintedRows - 1 && ps.PaintedRows > 0) {
            c.WrapIndent = ps.WrapIndentValue;
        } else {
            (void)EditorRect(true, line);
            c.WrapIndent = FLineWrapIndent;
        }
        ps.WrapIndentLine = line;
        ps.WrapIndentRow = ps.PaintedRows;
        ps.WrapIndentValue = c.WrapIndent;
        const int strip = c.WrapIndent - FLeftCol * W;
        const bool selActiveHere = !(FSelStartY == FSelEndY && FSelStartX == FSelEndX);
        if (strip > 0 && selActiveHere && !FColumnMode && c.SelStartY < line && line <= c.SelEndY)
            p.fillRect(QRect(c.RowRect.left(), c.RowRect.top(), strip, H), Q(ResolvedColor(FSelBkColor)));
    }
    c.CurrentX = c.SegmentRect.left() + c.WrapIndent - c.LeftCol * W;
    c.StartStyle = style;
    c.DrawingLineEnd = false;
    c.FirstNonBlank = 0;
    for (int i = 0; i < fs.size(); ++i)
        if (fs[i] != u'\t' && fs[i] != u' ' && fs[i].unicode() != 0xB7) { c.FirstNonBlank = i + 1; break; }
    c.EndsWithBreakMark = c.HasLineBreakMark;

    // Dotted border of the current line while nothing is selected, under the text: the marks of accented capitals
    // and the descenders reach the row's top and bottom pixel rows, which the border drawn over them cut off.
    const bool selActive = !(FSelStartY == FSelEndY && FSelStartX == FSelEndX);
    if (!c.MapMode && FHighlightLineBorder && line == FCurY && !FSyncEdit && !selActive) {
        const QColor pen = Q(ResolvedColor(FLineHighlightBorderColor == clNone ? 0x808080 : FLineHighlightBorderColor));
        for (int x = c.TextRect.left(); x <= c.TextRect.right(); x += 2) {
            p.fillRect(QRect(x, c.RowRect.top(), 1, 1), pen);
            p.fillRect(QRect(x, c.RowRect.bottom(), 1, 1), pen);
        }
    }

    // The text, cut by the tokenizer from the state at the line's start.
    TStyle after = style;
    const bool whole = TokenizeRow(line, text, limit < n ? limit : -1, after);
    c.Segments = &ps.Segments;
    if (!attr || attr->Enabled) DrawLineText(c);
    const QRect textRow(c.RowRect.left() + c.WrapIndent, c.RowRect.top(), c.RowRect.width() - c.WrapIndent, H);
    if (!def && !c.MapMode) c.BraceDrawn = DrawBraceHighlight(&p, line, textRow);
    c.DrawingLineEnd = false;

    CarryRowStyle(line, whole, after, style);
    if (syncRow && (!attr || attr->Enabled)) DrawSyncEditWords(&p, line, textRow, dmScreen);

    // Selection over the line break: one cell after the text (the rest of the row with extended selection).
    if (!FColumnMode && selActive && line + 1 < count && c.SelStartY <= line && line < c.SelEndY &&
        c.SelStartY != c.SelEndY) {
        QRect r(c.CurrentX, c.RowRect.top(), FExtendedSelection ? c.TextRect.right() - c.CurrentX + 1 : W, H);
        if (r.left() <= 2) r.setLeft(FMonospacedFont ? 0 : 1);
        if (r.right() > c.TextRect.left()) p.fillRect(r, Q(ResolvedColor(FSelBkColor)));
        c.SegmentRect.setLeft(r.right() + 1);
    }
    // A column block wholly or partly beyond the line's end.
    if (FColumnMode && selActive && c.SelStartY <= line && line <= c.SelEndY) {
        const int e = FromRealCursorPos(line, std::min(n, c.CharIndex));
        if (c.SelStartX != c.SelEndX && c.SelEndX > e) {
            const int from = std::max(c.SelStartX, e);
            p.fillRect(QRect(c.RowRect.left() + (from - FLeftCol) * W, c.RowRect.top(), (c.SelEndX - from) * W, H),
                       Q(ResolvedColor(FSelBkColor)));
        } else if (c.SelStartX == c.SelEndX && c.SelStartY != c.SelEndY) {
            const int x = c.TextRect.left() + (c.SelStartX - FLeftCol) * W;
            p.fillRect(QRect(x, c.RowRect.top(), 1, H), Q(ResolvedColor(FSelBkColor)));
        }
    }
    if (!c.MapMode && FRightMargin > 0) {
        const int x = c.TextRect.left() + (FRightMargin - FLeftCol) * W - 1;
        DrawMarginLine(def, ps.BmpOut, x, c.RowRect.top(), x + std::max(1, int(std::lround(FCurrentDPI / 96.0))) - 1,
                       c.RowRect.bottom() + 1);
    }
    if (!c.MapMode) {
        const TQvMemoStrings& L = Store();
        // A row cut short runs past the right edge, and the marker after its text with it.
        if (limit == n && FoldingActive() && ((L.RowFlag(line, abRgn_Closed) && L.RowFlag(line, abRgn_Begin)) ||
                                (L.RowFlag(line, abNodeHead) && L.RowFlag(line, abNodeClosed)) ||
                                (L.RowFlag(line, abSelNodeHead) && L.RowFlag(line, abSelNodeClosed))))
            DrawFoldedMarker(&p, line, c.RowRect);
        DrawIndentGuides(&p, line, c.RowRect, style);
    }
    const QRect r(c.TextRect.left() + c.WrapIndent, c.RowRect.top(), c.TextRect.width() - c.WrapIndent, H);
    if (!c.MapMode) {
        DrawSpellErrors(&p, line, r);
        DrawDiagnosticErrors(&p, line, r);
    }
    // The right border of a single-bordered editor.
    if (!c.MapMode && FBorderStyleSingle)
        p.fillRect(QRect(c.TextRect.right(), c.RowRect.top(), 1, H), Q(ResolvedColor(clBtnShadow)));
    DrawOccurrenceHighlights(&p, line, r, c.MapMode);
    DrawColorValues(&p, line, r, c.MapMode);
    DrawClipTabStops(&p, line, r);
    if (FMultiEditMode) DrawMultiCarets(&p, line, r, c.MapMode);
    FBkColor = savedBk;
}

bool TQvCustomMemo::TokenizeRow(int line, const QString& text, int limit, TStyle& after)
{
    TQvTokenizerOptions opt;
    opt.CaseSensitive = FCaseSensitive;
    opt.IsHtml = FIsHtml;
    opt.IsDefault = FActive->FisDefault;
    opt.MultiSyntax = FActive->HtmlMultiSyntax();
    opt.AllowSyntaxInStrings = FScanHost.FAllowSyntaxInStrings;
    TPainterState& ps = PaintState();
    return ps.Tokenizer.Tokenize(*FScanner, line, text, limit, after, opt, ps.Segments);
}

void TQvCustomMemo::CarryRowStyle(int line, bool whole, const TStyle& after, TStyle& style)
{
    // The walk's own result, stored when the cache lacks it.
    bool cached = false;
    if (whole) {
        (void)FScanner->GetLineStyle(line, cached);
        if (!cached || FUpdate) FScanner->SetLineStyle(line, after);
        style = after;
    } else if (line + 1 < LineCount())
        GetUpStyle(style, line, false);   // a line cut short: its end state from the cache (or one scan)
}

void TQvCustomMemo::DrawLineText(TLineDrawContext& c)
{
    if (FClosing) return;
    const QString& fs = *c.Text;
    const int last = c.TextLimit - (c.HasLineBreakMark ? 1 : 0);
    // URL runs of the row: from a prefix (or the row start when a URL runs on from the row above) to the first
    // terminator.
    QVarLengthArray<std::pair<int, int>, 4> urls;
    if (FAllowURLClick) {
        int p = 0;
        if (Store().RowFlag(c.Line, abURL) || (c.Line > 0 && Store().IsLineWrapped(c.Line) &&
                                               c.StartStyle.Properties.GetValue(sbInURL))) {
            int e = p;
            while (e < last && !QStringView(kURLTerminators).contains(fs[e])) ++e;
            if (e > p) urls.append({p, e});
            p = e;
        }
        while (p < last) {
            int best = -1;
            for (const QLatin1String& pre : kURLPrefixes) {
                const int q = int(QStringView(fs).left(last).indexOf(pre, p, Qt::CaseInsensitive));
                if (q >= 0 && (best < 0 || q < best)) best = q;
            }
            if (best < 0) break;
            int e = best + 1;
            while (e < last && !QStringView(kURLTerminators).contains(fs[e])) ++e;
            urls.append({best, e});
            p = e;
        }
    }
    const bool selActive = !(c.SelStartY == c.SelEndY && c.SelStartX == c.SelEndX);
    // Walk the segments; a piece is cut where a URL begins or ends and at every shown tab.
    int ui = 0;
    for (const TQvSegment& seg : *c.Segments) {
        int a = seg.Start;
        const int b = std::min(seg.End(), last);
        while (a < b) {
            if (c.SegmentRect.left() > c.SegmentRect.right()) return;   // the rest lies beyond the right edge
            while (ui < urls.size() && urls[ui].second <= a) ++ui;
            const bool inUrl = ui < urls.size() && urls[ui].first <= a;
            int e = b;
            if (ui < urls.size()) e = std::min(e, inUrl ? urls[ui].second : urls[ui].first);
            bool tabsSplit = FShowTabs;
            if (!tabsSplit && FShowControlCharactersInSelection && selActive) tabsSplit = true;
            if (tabsSplit) {
                if (fs[a] == u'\t')
                    e = a + 1;
                else {
                    const int t = int(QStringView(fs).mid(a, e - a).indexOf(u'\t'));
                    if (t >= 0) e = a + t;
                }
            }
            TQvSegment piece = seg;
            if (inUrl) piece.Set(sbInURL, true);
            DrawSegmentText(c, piece, a, e - a);
            a = e;
        }
    }
    // The line-break mark; on the last line of a selection and inside a one-line selection it is left out.
    if (c.HasLineBreakMark) {
        bool lineEnd = FShowCRLF;
        if (selActive) {
            if (c.Line == c.SelStartY) lineEnd = c.SelEndY > c.Line;
            if (c.Line == c.SelEndY) lineEnd = false;
        }
        if (lineEnd) {
            TQvSegment mark;
            mark.Def = c.Segments->empty() ? c.Definition : c.Segments->back().Def;
            c.DrawingLineEnd = true;
            DrawSegmentText(c, mark, last, 1);
            c.DrawingLineEnd = false;
        }
    } else if (selActive && FShowControlCharactersInSelection && FExtendedSelection && !FColumnMode &&
               c.TextLimit == c.LineLength && c.SelStartY <= c.Line && c.Line < c.SelEndY &&
               c.Line + 1 < LineCount() && !Store().IsLineWrapped(c.Line + 1) && c.Text == &PaintState().FS) {
        // Line ends hidden: a selected line still shows its break mark, in the control colour.
        const std::uint16_t f2 = Store().RowFlags2(c.Line + 1);
        const bool cr = f2 & kLinefeedCRMask, lf = f2 & kLinefeedLFMask;
        if (cr || lf) {
            PaintState().FS += QChar(cr && lf ? 0x00B6 : cr ? 0x00A4 : 0x00AC);
            ++c.TextLimit;
            TQvSegment mark;
            mark.Def = c.Segments->empty() ? c.Definition : c.Segments->back().Def;
            c.DrawingLineEnd = c.DrawingEndMark = true;
            DrawSegmentText(c, mark, last, 1);
            c.DrawingLineEnd = c.DrawingEndMark = false;
        }
    }
    const int w = FLeftCol * FCellSize.W + c.SegmentRect.left();
    if (w > FMaxTextWidth) FMaxTextWidth = w;
}

// ---- the marker after a collapsed head ----

int TQvCustomMemo::FoldMarkerOffset(int line)
{
    // The text as painted: tabs take their visual columns.
    return TextLength(line, FromRealCursorPos(line, LineLength(line))) - FLeftCol * FCellSize.W + 20;
}

void TQvCustomMemo::DrawFoldedMarker(QPainter* canvas, int line, const QRect& rowRect)
{
    if (FClosing || !canvas) return;
    QPainter& p = *canvas;
    p.save();
    const int left = rowRect.left() + FoldMarkerOffset(line);
    const int top = rowRect.top(), H = FCellSize.H;
    const TQvCustomMemoStyles* def = SyntaxStyles();
    // A definition without a colour scheme has both colours at 0: the look without a definition then, never
    // black on black.
    const bool named = def && !def->SyntaxName.isEmpty() && def->FoldMarkStyle.BkColor != def->FoldMarkStyle.TextColor;
    QFont font = FMetrics.Font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    TColor textColor = 0x333333, brush = 0x66CC66;
    bool boxed = false, fill = true;
    if (named) {
        const TCharStyle& st = def->FoldMarkStyle;
        textColor = st.TextColor;
        font.setBold(st.Style & fsBold);
        font.setItalic(st.Style & fsItalic);
        font.setUnderline(st.Style & fsUnderline);
        boxed = st.BkColor != clNone;
        fill = boxed;
        brush = st.BkColor;
    }
    p.setFont(font);
    const QFontMetrics fm(font);
    const QColor fg = Q(ResolvedColor(textColor));
    if (boxed) {
        const QRect r(left, top, fm.horizontalAdvance(QStringLiteral("{...}")), H);
        p.fillRect(r, Q(ResolvedColor(brush)));
        p.setClipRect(r);
        p.setPen(fg);
        p.drawText(QPoint(left, top + FTextLead + fm.ascent()), QStringLiteral("{...}"));
    } else {
        const int c = std::max(1, int(std::lround(FCurrentDPI / 96.0)));
        const QRect marker(left, top, fm.horizontalAdvance(QStringLiteral("...")) + 4 * c, H);
        if (fill) p.fillRect(marker, Q(ResolvedColor(brush)));
        p.setPen(QPen(fg, 1));
        p.setBrush(Qt::NoBrush);
        QRect r = marker;
        for (int k = 0; k < c; ++k) {
            for (int ring = 0; ring < (font.bold() ? 2 : 1); ++ring) {
                p.drawRect(r.adjusted(0, 0, -1, -1));
                r.adjust(1, 1, -1, -1);
            }
        }
        p.setClipRect(marker);
        const int x = font.bold() ? left : left + c, y = font.bold() ? top - 2 * c : top - c;
        p.drawText(QPoint(x, y + fm.ascent()), QStringLiteral("..."));
    }
    p.restore();
}
