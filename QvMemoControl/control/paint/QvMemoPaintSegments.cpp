// Segment output on screen: token colours, bracket colours, the selection split and the text runs with tab,
// blank and line-end marks.
#include "QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QGlyphRun>

namespace {
using QvPaint::Q;
// Paints the segments of a screen row. For each one it settles the font and background colours,
// splits the characters into parts before, inside and after the selection, and draws each part as
// a run. The row context carries the results from step to step, along with the bracket depths that
// build up from segment to segment, so the segments of a row have to be drawn from left to right.
// Positions come from a single mapping of character index to x, which keeps backgrounds, glyphs
// and marks aligned. Later colour rules overrule earlier ones.
inline bool IsSet(TColor c) { return c != clNone; }

// Multi-colour brackets by index (depth, plus the kind from depth 1 on).
TColor BraceTableColor(int index)
{
    // Index 0 is reached by a closing bracket that has no opener on record. From 1 on the colours
    // repeat with a period of four in places, and an index outside the table gives clNone.
    switch (index) {
    case 0: return 0x0000FF;
    case 1: case 5: case 9: return 0x008CFF;
    case 2: return 0xFFBF00;
    case 3: case 7: case 11: return 0x228B22;
    case 4: return 0xDB7093;
    case 6: case 10: return 0xE16941;
    case 8: case 12: return 0xCD5A6A;
    default: return clNone;
    }
}
}  // namespace

// x of the leading edge of display character i on the row.
static int XOf(const TQvTextMetrics& m, const TQvCustomMemo::TLineDrawContext& c, int i, int W)
{
    const QString& fs = *c.Text;
    // The row's left edge plus the wrap indent, moved left by the columns scrolled out of view.
    const int base = c.RowRect.left() + c.WrapIndent - c.LeftCol * W;
    // Simple text sits on the cell grid, so multiplication is enough. Indexes past the end add one
    // cell each: with 10 characters and cells of 8, index 12 lies 96 pixels from the base.
    if (c.SimpleText) return base + std::clamp<int>(i, 0, int(fs.size())) * m.CellWidth() + std::max(0, i - int(fs.size())) * W;
    if (i <= fs.size()) return base + m.TrailingX(fs, i);
    return base + m.TrailingX(fs, int(fs.size())) + (i - int(fs.size())) * W;
}

// Colours are chosen first because the overrides that follow replace the brush, and the selection
// is split before any run is drawn. At the end CharIndex, CurrentX and SegmentRect point behind
// the segment.
void TQvCustomMemo::DrawSegmentText(TLineDrawContext& c, const TQvSegment& seg, int start, int count)
{
    if (FClosing) return;
    if (count < 1) return;
    ChooseSegmentColors(c, seg, start);
    SplitSelection(c, start, count);
    // Clears every style flag, underline and strikeout included, except in a followed log file,
    // where the styles of the keyword options stay.
    if (FDisableBoldItalic && !FMonitorLogFileMode) c.FontStyle = 0;
    if (c.DiffLine)
        c.BrushColor = c.DiffColor;
    else if (FHighlightAlternateLines && FAlternatingBkColor != clNone && (c.Line & 1) &&
             !(FHighlightLine && c.Line == FCurY))
        c.BrushColor = FAlternatingBkColor;
    const int W = FCellSize.W;
    int x = XOf(FMetrics, c, start, W);
    // Each run asks for its own start position, so rounding cannot add up from run to run. The
    // bracket box is left out on selected text.
    auto run = [&](int s, int n, bool sel) {
        if (n <= 0) return;
        x += DrawTextRun(c, s, n, XOf(FMetrics, c, s, W), sel, !sel && c.BoxBracket);
    };
    const int head = std::clamp(c.SelOffset, 0, count);
    const int selLen = std::clamp(c.SelLength, 0, count - head);
    run(start, head, false);
    run(start + head, selLen, true);
    run(start + head + selLen, count - head - selLen, false);
    c.CharIndex = start + count;
    c.CurrentX = XOf(FMetrics, c, start + count, W);
    int left = c.CurrentX;
    const QChar lastCh = (*c.Text)[std::min<int>(start + count, int(c.Text->size())) - 1];
    // Slanted glyphs lean out of their last cell, so the free area starts one pixel later unless
    // the text ends with a blank or a tab.
    if ((c.FontStyle & fsItalic) && lastCh != u' ' && lastCh != u'\t') ++left;
    c.SegmentRect.setLeft(left);
}

// Divides count into SelOffset, SelLength and SelAfter. A segment without selected characters is
// reported as SelOffset equal to count, which makes DrawSegmentText draw a single unselected run.
void TQvCustomMemo::SplitSelection(TLineDrawContext& c, int start, int count)
{
    c.SelOffset = c.SelLength = c.SelAfter = 0;
    const int line = c.Line;
    if (c.SelStartY == c.SelEndY && c.SelStartX == c.SelEndX) { c.SelOffset = count; return; }
    if (line < c.SelStartY || line > c.SelEndY) { c.SelOffset = count; return; }
    int s, e;
    if (FColumnMode) {
        if (c.SelStartX == c.SelEndX) { c.SelOffset = count; return; }
        // A column selection is held in display columns, and tabs can put the same column at
        // another character on each line, so it is converted line by line.
        s = ToRealCursorPos(line, c.SelStartX, QString());
        e = ToRealCursorPos(line, c.SelEndX, QString());
    } else {
        // On the first line the selection starts at its own x, on later ones at 0; before the last
        // line it reaches to the segment's end.
        s = line == c.SelStartY ? c.SelStartX : 0;
        e = line == c.SelEndY ? c.SelEndX : start + count;
        if (line > c.SelStartY && line < c.SelEndY) { c.SelLength = count; return; }
    }
    // For a segment starting at 5 with 10 characters and a selection from 8 to 11, this gives
    // offset 3 and end 6: 3 characters before, 3 selected, 4 after.
    const int off = std::clamp(s - start, 0, count), end = std::clamp(e - start, 0, count);
    if (end <= off) { c.SelOffset = count; return; }
    c.SelOffset = off;
    c.SelLength = end - off;
    c.SelAfter = count - end;
}

// Draws characters that share colours and font: background first, then the text piece by piece,
// then the optional bracket box. Returns the width in pixels, taken from XOf and not from the
// glyphs.
int TQvCustomMemo::DrawTextRun(TLineDrawContext& c, int start, int count, int x, bool selected, bool box)
{
    QPainter& p = *c.Canvas;
    const QString& fs = *c.Text;
    const int W = FCellSize.W;
    const int width = XOf(FMetrics, c, start + count, W) - x;
    const int top = c.RowRect.top(), H = FCellSize.H;
    const TColor brush = selected ? FSelBkColor : c.BrushColor;
    TColor fontColor = selected && !FTransparentSelection ? FSelColor : c.FontColor;
    // Syntax colours stay on a selection only while they remain readable on its background.
    if (selected && FTransparentSelection) {
        // Weighted brightness on a scale up to 255000. Yellow on white differs by 29070, below the
        // limit of 90000, and falls back to FSelColor; black on white differs by 255000 and keeps
        // its colour.
        auto luma = [](TColor v) {
            return int(299 * (v & 0xFF) + 587 * ((v >> 8) & 0xFF) + 114 * ((v >> 16) & 0xFF));
        };
        if (std::abs(luma(ResolvedColor(fontColor)) - luma(ResolvedColor(brush))) < 90000) fontColor = FSelColor;
    }
    // A background of its own only where it differs from the row's.
    if (selected || brush != FBkColor || brush == FHighlightMatchingWordColor || c.DiffLine)
        p.fillRect(QRect(x, top, width, H), Q(ResolvedColor(brush)));
    // The font for the run: the weight cache gives the face for a bold boldness; a lone quote is never italic.
    TFontStyles st = c.FontStyle;
    if (count == 1 && (fs[start] == u'"' || fs[start] == u'\'')) st &= ~fsItalic;
    QFont font = FMetrics.Font();
    if (st & fsBold) {
        const TFontWeight* fw = FUseAltFont ? PaintState().FontWeightAlt.get() : PaintState().FontWeight.get();
        // 400 is what every colour loader reads when a theme gives no weight: with the bold style on, it stands
        // for the font's own bold (weighting it 400 would draw every bold keyword of the shipped themes regular).
        const int boldness = c.FontWeight > 0 && c.FontWeight != 400 ? c.FontWeight : 700;
        font = fw ? fw->FontFor(boldness, st & fsItalic, st & fsUnderline) : font;
        if (!fw) font.setBold(true);
    } else {
        font.setItalic(st & fsItalic);
        font.setUnderline(st & fsUnderline);
    }
    // Set after both branches because the weight cache is asked only for weight, italic and
    // underline.
    font.setStrikeOut(st & fsStrikeOut);
    p.setFont(font);
    const int baseline = top + FTextLead + FMetrics.Ascent();
    const QColor ctrl = Q(ResolvedColor(FCtrlColor));
    const QColor text = Q(ResolvedColor(fontColor));
    const bool showMarks = !FCtrlColorFollowSyntax && (FShowSpaces || FShowTabs || FShowCRLF);
    const bool selMarks = selected && FShowControlCharactersInSelection;
    // Pieces of one colour: tabs (a mark, or nothing), blank marks and line-end marks in the control colour.
    int i = start;
    const int end = start + count;
    while (i < end) {
        const QChar ch = fs[i];
        if (ch == u'\t') {
            // A tab is at most a mark at its left edge. Its width needs no drawing, since the next
            // piece looks up its own x.
            if (FShowTabs || selMarks) {
                p.setPen(showMarks || selMarks ? ctrl : text);
                p.drawText(QPointF(XOf(FMetrics, c, i, W), baseline), QStringLiteral("\u00BB"));
            }
            ++i;
            continue;
        }
        // A middle dot counts as a blank mark only while spaces are shown; otherwise it is
        // ordinary text in the text colour.
        const bool mark = ch.unicode() == 0xB7 && FShowSpaces;
        const bool endMark = c.DrawingLineEnd && (ch.unicode() == 0xB6 || ch.unicode() == 0xA4 || ch.unicode() == 0xAC);
        int e = i + 1;
        while (e < end && fs[e] != u'\t' && ((fs[e].unicode() == 0xB7 && FShowSpaces) == mark)) ++e;
        // A line-end mark forms a piece by itself, so text after it does not take the control
        // colour.
        if (endMark) e = i + 1;
        p.setPen((mark || endMark) && (showMarks || selMarks) ? ctrl : text);
        const QStringView piece = QStringView(fs).mid(i, e - i);
        // The index table below has 256 entries, so this branch relies on IsSimple accepting only
        // characters under 256.
        if (FMetrics.IsSimple(piece)) {
            // On the cell grid every glyph has its own cell: no shaping needed, only the glyph indexes.
            TPainterState& ps = PaintState();
            // Weight 700 with italic gives 2802. Family and size are not part of the key, so an
            // entry is valid only while these stay the same.
            const int key = font.weight() * 4 + (font.italic() ? 2 : 0);
            auto it = ps.Faces.find(key);
            if (it == ps.Faces.end()) {
                TPainterState::TGlyphFace face;
                QFont plain = font;
                // Underline and strikeout are removed from the cached face and set on the glyph
                // run instead, which lets decorated and plain text share one entry.
                plain.setUnderline(false);
                plain.setStrikeOut(false);
                face.Raw = QRawFont::fromFont(plain);
                char16_t chars[256];
                for (int k = 0; k < 256; ++k) chars[k] = char16_t(k);
                int count = 256;
                face.Raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(chars), 256, face.Index.data(), &count);
                it = ps.Faces.emplace(key, std::move(face)).first;
            }
            const int n = int(piece.size());
            // The buffers belong to the painter state and are reused from piece to piece, so a run
            // does not need fresh arrays once they have grown.
            ps.Glyphs.resize(n);
            ps.Positions.resize(n);
            for (int k = 0; k < n; ++k) {
                ps.Glyphs[k] = it->second.Index[piece[k].unicode()];
                ps.Positions[k] = QPointF(k * W, 0);
            }
            QGlyphRun run;
            run.setRawFont(it->second.Raw);
            // setRawData keeps pointers instead of copying, so both vectors must stay unchanged
            // until the run has been drawn.
            run.setRawData(ps.Glyphs.data(), ps.Positions.data(), n);
            run.setUnderline(font.underline());
            run.setStrikeOut(font.strikeOut());
            p.drawGlyphRun(QPointF(XOf(FMetrics, c, i, W), baseline), run);
        } else
            p.drawText(QPointF(XOf(FMetrics, c, i, W), baseline), piece.toString());
        i = e;
    }
    if (box) {
        const TQvCustomMemoStyles* d = c.Definition;
        TColor pen = d ? d->BraceHighlightTextColor : FBraceHighlightTextColor;
        p.setPen(Q(ResolvedColor(pen)));
        p.setBrush(Qt::NoBrush);
        // drawRect covers one pixel more than the given size, so H - 1 keeps the lower edge of the
        // box inside the row.
        p.drawRect(QRect(x - 1, top, width, H - 1));
    }
    return width;
}

// Returns true and sets color only where the position belongs to the tag pair and the matching
// colour is set; otherwise color stays untouched. Tag positions count from 1, hence start + 1.
bool TQvCustomMemo::TagPairHighlightColor(TLineDrawContext& c, int start, TColor& color) const
{
    const TTagPosData& t = FTagPosData;
    const int L = c.Line, p = start + 1;
    // The opening tag counts only when a closing tag was found. With StartX 5 and StartLen 4 it
    // covers positions 5 to 9, plus the position at StartEndX; the closing tag's range excludes
    // its upper end.
    if ((t.EndY >= 0 && t.EndX >= 0 &&
         ((L == t.StartY && t.StartX <= p && p <= t.StartX + t.StartLen) || (L == t.StartEndY && p == t.StartEndX))) ||
        (t.StartY >= 0 && t.StartX >= 0 && L == t.EndY && t.EndX <= p && p < t.EndX + t.EndLen)) {
        if (!IsSet(FActive->FInTagHighlightColor)) return false;
        color = FActive->FInTagHighlightColor;
        return true;
    }
    if (t.StartY < 0) return false;
    // The inside of the opening tag takes the second colour: the rest of its first line, whole
    // lines in between, and the last line up to StartEndX.
    if ((L == t.StartY && t.StartY < t.StartEndY && p >= t.StartX + t.StartLen) || (t.StartY < L && L < t.StartEndY) ||
        (t.StartY < L && L == t.StartEndY && p < t.StartEndX) ||
        (L == t.StartY && t.StartX + t.StartLen < p && p < t.StartEndX)) {
        if (!IsSet(FActive->FInTagHighlightColor2)) return false;
        color = FActive->FInTagHighlightColor2;
        return true;
    }
    return false;
}

// Starts from the base text colours, lets the token kinds overrule them in turn, and finishes with
// the matching word and the log file keywords. BoxBracket and FontWeight are reset because the
// context still holds the previous segment's values.
void TQvCustomMemo::ChooseSegmentColors(TLineDrawContext& c, const TQvSegment& seg, int start)
{
    const TQvCustomMemoStyles* d = seg.Def ? seg.Def : c.Definition;
    if (d && d->SyntaxName.isEmpty()) d = nullptr;
    // SymbolColors and the bracket methods read the definition from the context, so an embedded
    // language has to be stored there before they are called.
    c.Definition = d ? d : c.Definition;
    c.BoxBracket = false;
    c.FontWeight = 0;
    TColor tagColor = 0;
    bool tagApplied = false;
    // Tokens bring their own background only where no row colour, tag pair or sync block has
    // claimed it. The lambda looks at tagApplied when called, so it sees the later assignment.
    auto tokenBg = [&] { return !c.MapMode && !c.LineHighlight && !tagApplied && !c.InSyncBlock; };
    const bool endMark = c.DrawingEndMark;
    // Base colours.
    if (!endMark) {
        if (d) {
            c.FontColor = d->TextColor;
            c.FontStyle = d->TextStyle;
            c.FontWeight = d->TextBoldness;
            // The order sets the priority: sync block, then tag pair, then current line, then the
            // definition's text background.
            if (!c.MapMode && FSyncEdit && c.InSyncBlock)
                c.BrushColor = FBkColor;   // the row's sync-edit colour
            else if (!c.MapMode && TagPairHighlightColor(c, start, tagColor)) {
                c.BrushColor = tagColor;
                tagApplied = true;
            } else if (c.LineHighlight)
                c.BrushColor = FBkColor;
            else if (!c.MapMode)
                c.BrushColor = IsSet(d->TextColorBK) ? d->TextColorBK : FBkColor;
        } else {
            c.FontColor = FFontColor;
            c.FontStyle = FFontStyles;
            // The text background of plain documents comes with the colour profile.
            c.BrushColor = !c.MapMode && !c.LineHighlight && !c.InSyncBlock && IsSet(FBkTextColor) ? FBkTextColor : FBkColor;
        }
    }
    if (c.DrawingLineEnd && !endMark) c.FontStyle = 0;
    const TColor dim = 0x808080;
    auto apply = [&](TColor color, TColor bk, TFontStyles style, int boldness, bool coloured) {
        c.FontColor = coloured ? color : dim;
        if (coloured && tokenBg() && IsSet(bk)) c.BrushColor = bk;
        c.FontStyle = style;
        if (style & fsBold) c.FontWeight = boldness;
    };
    auto applyStyle = [&](const TCharStyle& s, bool coloured) { apply(s.TextColor, s.BkColor, s.Style, s.Boldness, coloured); };
    if (d) {
        bool coloured = true;
        TColor dimColor = dim;
        // The first row of a closed region is drawn in FRgnColor throughout; token styles still
        // apply to it, but their colours do not.
        if (!c.MapMode && FoldingActive() && Store().RowFlag(c.Line, abRgn_Begin) && Store().RowFlag(c.Line, abRgn_Closed)) {
            coloured = false;
            c.FontColor = dimColor = FRgnColor;
        }
        auto applyDim = [&](const TCharStyle& s) {
            applyStyle(s, coloured);
            if (!coloured) c.FontColor = dimColor;
        };
        const bool inComment = seg.Has(sbInComment), inURL = seg.Has(sbInURL);
        const int nBlocks = int(d->Blocks.size());
        if (!inComment || inURL || endMark) {
            if (endMark) return;
            // A forced block takes precedence over all other token rules and returns at once, so
            // the matching word and log keyword steps are skipped as well. BlockId counts from 1,
            // the vector from 0.
            if (seg.BlockForce && seg.BlockId > 0 && seg.BlockId - 1 < nBlocks) {
                const TBlock& b = *d->Blocks[seg.BlockId - 1];
                apply(b.Color, b.ColorBk, b.Style, b.Boldness, coloured);
                if (!coloured) c.FontColor = dimColor;
                return;
            }
            // These tests are not exclusive, and the last hit wins: a keyword overrules a number,
            // and a URL overrules both.
            if (seg.BracketId < 0 || inURL) {
                if (!seg.BlockForce && seg.BlockId > 0 && seg.BlockId - 1 < nBlocks) {
                    const TBlock& b = *d->Blocks[seg.BlockId - 1];
                    apply(b.Color, b.ColorBk, b.Style, b.Boldness, coloured);
                } else if (seg.BlockId == -2)
                    applyDim(d->StringStyle);
                if (seg.Has(sbNumber)) applyDim(d->NumberStyle);
                if (seg.Has(sbHexNumber)) applyDim(d->HexNumberStyle);
                const bool markup = FIsHtml && (seg.ScriptType == scNone || seg.ScriptType == scHtml || seg.ScriptType == scSVG);
                if (FIsHtml && seg.Has(sbInTag) && !seg.Has(sbKeyword) && !seg.Has(sbInScript) && markup)
                    applyDim(d->AttributeName);
                if (seg.Has(sbSymbol)) SymbolColors(c, seg, start, coloured, dimColor);
                if (seg.Has(sbTagName) && markup && seg.Index >= 0 && seg.Index < int(d->Tags.size())) {
                    const TKeyWord& g = *d->Tags[seg.Index];
                    apply(g.Color, g.ColorBk, g.Style, g.Boldness, coloured);
                    if (!coloured) c.FontColor = dimColor;
                    // The tag's own colours were just applied, so the pair colour is laid over
                    // them again.
                    if (!c.MapMode && TagPairHighlightColor(c, start, tagColor)) c.BrushColor = tagColor;
                }
                if (seg.Has(sbKeyword) && seg.Index >= 0 && seg.Index < int(d->KeyWords.size())) {
                    const TKeyWord& g = *d->KeyWords[seg.Index];
                    apply(g.Color, g.ColorBk, g.Style, g.Boldness, coloured);
                    if (!coloured) c.FontColor = dimColor;
                }
                if (inURL && FUrlStyle) applyDim(*FUrlStyle);
            } else {
                const bool markup = seg.ScriptType == scNone || seg.ScriptType == scHtml || seg.ScriptType == scSVG;
                if (FIsHtml && markup && seg.Has(sbInTag) && !seg.Has(sbKeyword))
                    applyDim(d->AttributeValue);
                else
                    SymbolColors(c, seg, start, coloured, dimColor);
            }
        } else if (coloured) {
            if (seg.BlockId == -2) {
                apply(d->StringStyle.TextColor, d->StringStyle.BkColor, fsItalic, 0, true);
            } else
                applyStyle(seg.Has(sbLineComment) ? d->LineCommentStyle : d->CommentStyle, true);
        } else {
            c.FontColor = dimColor;
            c.FontStyle = (seg.Has(sbLineComment) ? d->LineCommentStyle : d->CommentStyle).Style;
        }
    } else if (seg.Has(sbInURL) && FUrlStyle)
        applyStyle(*FUrlStyle, true);
    // The word that matches the caret's word.
    if (!FHighlightMatchingWord.isEmpty() && c.Line >= FHighlightMatchingWordStart && c.Line <= FHighlightMatchingWordEnd &&
        QStringView(*c.Text).mid(start, FHighlightMatchingWord.size()) == FHighlightMatchingWord &&
        seg.Length == FHighlightMatchingWord.size())
        c.BrushColor = FHighlightMatchingWordColor;
    // A followed log file: the keywords found anywhere in the stored line colour all of it. The row's display
    // text would miss keywords right of the view and read shown spaces as dots; the answer is kept for the row.
    if (FMonitorLogFileMode && MonitorLogFileOptions.Count() > 0 && !c.DrawingEndMark) {
        // LogKeywordHit is negative until the line has been searched, then 0 or 1, so the search
        // runs once for the row instead of once per segment.
        if (c.LogKeywordHit < 0)
            c.LogKeywordHit = MonitorLogFileOptions.MatchLine(Store().GetLineString(c.Line), c.LogKeywordStyle) ? 1 : 0;
        if (c.LogKeywordHit > 0) {
            const TMonitorLogFileOptionList::TLineStyle& ls = c.LogKeywordStyle;
            c.FontColor = ls.TextColor;
            c.FontStyle = ls.Style;
            if (!ls.KeepBackground) c.BrushColor = ls.BkColor;
        }
    }
}

// Colours a symbol by its index and, for brackets, by nesting depth. It needs c.Definition to be
// set already and does nothing without one.
void TQvCustomMemo::SymbolColors(TLineDrawContext& c, const TQvSegment& seg, int start, bool coloured, TColor dim)
{
    const TQvCustomMemoStyles* d = c.Definition;
    if (!d) return;
    bool tagApplied = false;
    TColor tagColor = 0;
    if (!c.MapMode && TagPairHighlightColor(c, start, tagColor)) {
        c.BrushColor = tagColor;
        tagApplied = true;
    }
    const bool tokenBg = !c.MapMode && !c.LineHighlight && !tagApplied && !c.InSyncBlock;
    auto apply = [&](const TCharStyle& s, bool bg) {
        c.FontColor = coloured ? s.TextColor : dim;
        if (coloured && bg && tokenBg && IsSet(s.BkColor)) c.BrushColor = s.BkColor;
        c.FontStyle = s.Style;
        if (s.Style & fsBold) c.FontWeight = s.Boldness;
    };
    const bool str = seg.BlockId == -2;
    switch (seg.Index) {
    case 0: apply(d->CharStyle, true); break;
    case 1: apply(d->StringStyle, true); break;
    case siScriptDelimiter:
        c.FontColor = d->TagColor;
        if (tokenBg && IsSet(d->TagColorBk)) c.BrushColor = d->TagColorBk;
        c.FontStyle = d->TagStyle;
        if (d->TagStyle & fsBold) c.FontWeight = d->TagBoldness;
        break;
    case siWordsA: apply(d->SymbolWordsAStyle, true); break;
    case siWordsB: apply(d->SymbolWordsBStyle, true); break;
    case siWordsC: apply(d->SymbolWordsCStyle, true); break;
    case siSymbol: {
        if (str) {
            apply(d->StringStyle, true);
            break;
        }
        if (!coloured) {
            c.FontColor = dim;
            break;
        }
        // Brackets are counted and coloured only where symbols have a colour of their own.
        if (c.FontColor == d->SymbolsStyle.TextColor) break;
        // The symbol background is left out here; for a bracket BracketBackColor decides about it
        // below.
        apply(d->SymbolsStyle, false);
        const QChar ch = (*c.Text)[start];
        TFontStyles st = c.FontStyle;
        TColor col = clNone;
        switch (ch.unicode()) {
        // Opening raises the level before use, closing lowers it after use, so both partners get
        // the same depth: in "(())" the depths are 1, 2, 2, 1. Each bracket kind has its own
        // counter.
        case u'(': col = BracketTextColor(c, 0, ++c.Brace1Level, st, start); break;
        case u')': col = BracketTextColor(c, 0, c.Brace1Level--, st, start); break;
        case u'{': col = BracketTextColor(c, 1, ++c.Brace2Level, st, start); break;
        case u'}': col = BracketTextColor(c, 1, c.Brace2Level--, st, start); break;
        case u'[': col = BracketTextColor(c, 2, ++c.Brace3Level, st, start); break;
        case u']': col = BracketTextColor(c, 2, c.Brace3Level--, st, start); break;
        default: break;
        }
        if (IsSet(col)) {
            c.FontColor = col;
            c.FontStyle = st;
            if (!c.MapMode && !tagApplied && !c.InSyncBlock) {
                bool box = false;
                const TColor bk = BracketBackColor(c, start, box);
                if (IsSet(bk)) c.BrushColor = bk;
                c.BoxBracket = box;
            }
        }
        break;
    }
    default:
        if (str) apply(d->StringStyle, true);
        else {
            c.FontColor = coloured ? d->TextColor : dim;
            c.FontStyle = d->TextStyle;
        }
        break;
    }
}

// Returns the bracket's text colour and may add bold or underline to style. A highlighted bracket
// can return early with the highlight colour; otherwise the depth table may replace the symbol
// colour.
TColor TQvCustomMemo::BracketTextColor(TLineDrawContext& c, int kind, int depth, TFontStyles& style, int start)
{
    const TQvCustomMemoStyles* d = c.Definition;
    const TColor hl = d ? d->BraceHighlightColor : FBraceHighlightColor;
    const TColor hlText = d ? d->BraceHighlightTextColor : FBraceHighlightTextColor;
    const TColor hlTextE = d ? d->BraceHighlightTextColorE : FBraceHighlightTextColorE;
    TColor result = d ? d->SymbolsStyle.TextColor : FBkTextColor;
    const bool highlighted = (c.Line == FLeftBrace.Y && start + 1 == FLeftBrace.x) ||
                             (c.Line == FRightBrace.Y && start + 1 == FRightBrace.x);
    // A brace position with both coordinates negative stands for a missing partner and selects the
    // error colours.
    const bool unmatched = (FLeftBrace.x < 0 && FLeftBrace.Y < 0) || (FRightBrace.x < 0 && FRightBrace.Y < 0);
    const bool bold = d ? d->BraceHighlightBold || FBraceHighlightBold : FBraceHighlightBold;
    const bool underline = d ? d->BraceHighlightUnderline || FBraceHighlightUnderline : FBraceHighlightUnderline;
    if (IsSet(hl)) {
        if (highlighted && !FBraceHighlightRectangle && !underline) {
            if (bold) style |= fsBold;
            return unmatched ? hlTextE : hlText;
        }
    } else if (FMultiColorBraces && !FBraceHighlightRectangle && !bold && !underline && highlighted)
        return unmatched ? hlTextE : hlText;
    if (FMultiColorBraces) {
        // Adding the kind separates bracket types at equal depth: at depth 1, "(" takes index 1,
        // "{" index 2 and "[" index 3. Negative depths and indexes above 12 keep the symbol
        // colour.
        const int index = depth <= 0 ? depth : depth + kind;
        if (index >= 0 && index <= 12) result = BraceTableColor(index);
    }
    if (FBraceHighlightRectangle) return result;
    if (highlighted) {
        if (underline) style |= fsUnderline;
        else if (bold) style |= fsBold;
    }
    return result;
}

// Returns the background for a bracket and sets box when the highlight is drawn as a rectangle.
// Without a highlight colour it falls back to the row's or the segment's background.
TColor TQvCustomMemo::BracketBackColor(TLineDrawContext& c, int start, bool& box)
{
    const TQvCustomMemoStyles* d = c.Definition;
    const bool highlighted = (c.Line == FLeftBrace.Y && start + 1 == FLeftBrace.x) ||
                             (c.Line == FRightBrace.Y && start + 1 == FRightBrace.x);
    if (highlighted) {
        if (FBraceHighlightRectangle) box = true;
        const bool unmatched = (FLeftBrace.x < 0 && FLeftBrace.Y < 0) || (FRightBrace.x < 0 && FRightBrace.Y < 0);
        TColor col;
        if (unmatched)
            col = d ? d->BraceHighlightColorE : FBraceHighlightColorE;
        else if (d) {
            col = d->BraceHighlightColor;
            if (IsSet(col) && FHighlightCurrentNode && FCurFoldStart != FCurFoldEnd) {
                const bool inNode = c.Line >= FCurFoldStart && c.Line <= FCurFoldEnd;
                if ((inNode && FRightBrace.Y - FLeftBrace.Y > 1) ||
                    (c.Line == FCurFoldEnd + 1 && FRightBrace.Y == c.Line && FLeftBrace.Y >= FCurFoldStart &&
                     FLeftBrace.Y <= FCurFoldEnd))
                    col = FIndentGuideColor;
            }
        } else
            col = FBraceHighlightColor;
        if (IsSet(col)) return col;
    }
    return c.Line == FCurY && c.LineHighlight ? FBkColor : c.BrushColor;
}
