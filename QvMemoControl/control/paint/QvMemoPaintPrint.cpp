// Printing lines: the fixed print palette, the printer line drawer that fits a logical line into printed rows,
// and the segment output on the page's painter.
#include "QvMemoPaint.h"
#include "QvMemoPrintStyles.h"
#include "QvMemoControl/control/QvHexViewIntf.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/QvUniUtils.h"

#include <QFontMetricsF>
#include <QTextLayout>

// Prepares a fixed print palette and paints logical text lines on a printer page one row at a
// time. The palette lives in a print state created on first use, its group tables sized from the
// syntax definitions. A print call swaps printer colours and cell metrics into the control, lets
// the row drawer find how many characters fit, then restores the screen values. The offset handed
// back links the calls: zero means the line is finished, another value is where its next row
// starts. Segments and the closing style wait in the print state meanwhile.
void TQvCustomMemo::TPrintStateDeleter::operator()(TPrintState* p) const { delete p; }

TQvCustomMemo::TPrintState& TQvCustomMemo::PrintState()
{
    if (!FPrint) FPrint.reset(new TPrintState);
    return *FPrint;
}

// Creates the print state if need be, so the reference is valid even before InitPrinting; the
// palette then simply has not been filled yet.
const TQvCustomMemo::StylesRecord& TQvCustomMemo::PrintStyles() { return PrintState().Styles; }

namespace {
// TColor keeps red in its lowest byte, the reverse of the usual RRGGBB notation: 0xFF6633 becomes
// red 51, green 102, blue 255. ColorToRGB runs first because the shifts need plain colour bytes.
inline QColor PrintQColor(TColor c)
{
    c = ColorToRGB(c);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The three flags are written on each call, so leaving them out clears what the entry held before.
// Enabled and the line fields are not touched and have to be set separately.
void SetPrintEntry(StyleRecord& r, TColor color, TColor bk, bool bold = false, bool italic = false, bool underline = false)
{
    r.Color = color;
    r.ColorBk = bk;
    r.Bold = bold;
    r.Italic = italic;
    r.Underline = underline;
}

// Colours of the tag, keyword and block groups by index; from 20 on grey.
TColor PrintGroupColor(int table, int index)
{
    static const TColor kTags[9] = {0x800080, 0x003390, 0x008000, 0x0066FF, 0x808080, 0x0000FF, 0x804080, 0x403390, 0x208020};
    static const TColor kKeywords[9] = {0xFF0000, 0xFF6633, 0x0066FF, 0x003399, 0x008000, 0x800080, 0xFF00FF, 0x808080, 0x993333};
    static const TColor kBlocks[9] = {0xFF0000, 0x008000, 0x800080, 0xFF00FF, 0x0066FF, 0x800080, 0xFF00FF, 0x808080, 0x993333};
    static const TColor kShared[11] = {0x4066FF, 0x8080A0, 0x2040FF, 0x8040A0, 0x406690, 0x208040,
                                       0x6666FF, 0x80A080, 0x3333FF, 0x806680, 0x663390};
    // Indexes 0 to 8 depend on the table, 9 to 19 are common to all three: index 12 gives
    // kShared[3], 0x8040A0. The index must not be negative, as nothing checks for it here.
    if (index < 9) return (table == 0 ? kTags : table == 1 ? kKeywords : kBlocks)[index];
    if (index < 20) return kShared[index - 9];
    return 0x808080;
}
}  // namespace

// Rewrites the palette in place inside the print state, so a second call brings back these fixed
// colours. The group tables come last, through SizePrintTables, because their length depends on
// the document's definitions.
void TQvCustomMemo::InitPrinting()
{
    // What is printed or exported is the text: a clip still being walked ends first.
    EndClipSession();
    StylesRecord& s = PrintState().Styles;
    s.Section = QStringLiteral("Default");
    SetPrintEntry(s.DefaultStyle, 0x000000, 0xFFFFFF);
    s.SelectionStyle.Color = clHighlightText;
    s.SelectionStyle.ColorBk = clHighlight;
    SetPrintEntry(s.BraceHighlightStyle, 0x800000, 0xFFFFFF, true);
    s.BraceHighlightStyle.Enabled = true;
    SetPrintEntry(s.BraceHighlightErrorStyle, 0x0000FF, 0xFFFFFF, true);
    s.LineHighlightStyle.Color = 0x000000;
    s.LineHighlightStyle.ColorBk = 0xF0FBFF;
    s.LineHighlightStyle.Enabled = s.LineHighlightStyle.Border = true;
    s.FoldHighlightStyle.Color = 0x000000;
    s.FoldHighlightStyle.ColorBk = 0xF8F1E4;
    s.FoldHighlightStyle.Enabled = true;
    s.SyncEditStyle.Color = 0x000000;
    s.SyncEditStyle.ColorBk = 0xFFFCE0;
    SetPrintEntry(s.CharStyle, 0x0000FF, 0xFFFFFF);
    SetPrintEntry(s.StringStyle, 0x800080, 0xFFFFFF);
    SetPrintEntry(s.LineCommentStyle, 0x008000, 0xFFFFFF);
    SetPrintEntry(s.CommentStyle, 0x808080, 0xFFFFFF);
    SetPrintEntry(s.NumberStyle, 0xFF00FF, 0xFFFFFF, true);
    SetPrintEntry(s.HexNumberStyle, 0x003300, 0xFFFFFF, true);
    SetPrintEntry(s.TextStyle, 0x000000, 0xFFFFFF);
    SetPrintEntry(s.SymbolStyle, 0x808000, 0xFFFFFF);
    for (StyleRecord* r : {&s.SymbolStyleA, &s.SymbolStyleB, &s.SymbolStyleC}) SetPrintEntry(*r, 0x000000, 0xFFFFFF);
    SetPrintEntry(s.URLStyle, 0xFF6633, 0xFFFFFF, false, false, true);
    SetPrintEntry(s.AttributeStyle, 0x5F5FCD, 0xFFFFFF);
    for (StyleRecord* r : {&s.AttributeValueStyle, &s.ASPTagStyle, &s.PHPTagStyle}) SetPrintEntry(*r, 0xFF0000, 0xFFFFFF);
    for (StyleRecord* r : {&s.HTMLTagHighlightStyle, &s.XMLTagHighlightStyle}) {
        r->ColorBk = 0xCCFFCC;
        r->ColorBkError = 0xAABEFF;
        r->Enabled = true;
    }
    s.HTMLTagHighlightStyle.Color = 0xFFB9DC;
    s.XMLTagHighlightStyle.Color = 0xFFCC99;
    s.ControlCharStyle.Color = 0x808080;
    s.ControlCharStyle.ColorBk = 0xFFFFFF;
    s.ControlCharStyle.Enabled = true;
    s.LeftMarginStyle.Color = 0x000000;
    s.LeftMarginStyle.ColorBk = 0xF0F0F0;
    s.LeftMarginStyle.Gradient = true;
    for (StyleRecord* r : {&s.LeftMarginLineStyle, &s.RightMarginLineStyle}) {
        r->Color = 0x808080;
        r->LineNone = false;
        r->LineDotted = true;
        r->LineSolid = false;
    }
    s.LeftMarginLineStyle.Node = 0;
    s.BookmarkStyle.ColorBk = 0xFFDCC8;
    s.ChangedLineStyle.Color = 0x00FFFF;
    s.ChangedSavedLineStyle.Color = 0x00FF00;
    SizePrintTables();
}

void TQvCustomMemo::SizePrintTables()
{
    const TQvCustomMemoStyles* def = SyntaxStyles();
    // Without a definition the tables keep their present size, possibly none; the range check in
    // PrintSegmentText covers that case.
    if (!def) return;
    // Every group of every section of a mixed document gets its entry: the tables take the largest counts.
    size_t tags = def->Tags.size(), keywords = def->KeyWords.size(), blocks = def->Blocks.size();
    if (FIsHtml && FActive->HtmlMultiSyntax()) {
        for (TScriptType t : {scHtml, scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG}) {
            const TQvCustomMemoStyles* d = t == scHtml ? FActive->HtmlStyle() : FActive->Slot(t);
            if (!d) continue;
            tags = std::max(tags, d->Tags.size());
            keywords = std::max(keywords, d->KeyWords.size());
            blocks = std::max(blocks, d->Blocks.size());
        }
    }
    StylesRecord& s = PrintState().Styles;
    auto fill = [](std::vector<StyleRecord>& table, size_t n, int kind) {
        // At least 20 entries, which is the range that has distinct colours; with 30 groups,
        // entries 20 to 29 are grey. Existing entries are overwritten too, not only the added
        // ones.
        table.resize(std::max<size_t>(n, 20));
        for (size_t i = 0; i < table.size(); ++i) SetPrintEntry(table[i], PrintGroupColor(kind, int(i)), 0xFFFFFF);
    };
    fill(s.TagStyles, tags, 0);
    fill(s.KeywordStyles, keywords, 1);
    fill(s.BlockStyles, blocks, 2);
}

// ---- the printed line ----

namespace {
// Runs the stored callable when the object leaves its scope, on a plain return as well as on an
// exception. The deduction guide below lets a lambda be given in braces without naming its type.
template <class F>
struct TPrintScopeExit {
    F f;
    ~TPrintScopeExit() { f(); }
};
template <class F>
TPrintScopeExit(F) -> TPrintScopeExit<F>;

// The characters to keep on a printed row of margin characters: up to the last break character within offset
// characters before the margin (an opening bracket moves to the next row); margin - 1 when there is none.
int PrintLineBreak(const QString& text, int margin, int offset)
{
    // With "foo bar bazqux" and a margin of 10 the search walks back to the blank at index 7 and
    // returns 8, so the next row starts with "bazqux". With "call(arg" and a margin of 6 it
    // returns 4, which sends the bracket down. A bracket at index 0 gives 0, which DrawPrinterLine
    // replaces by the full fit.
    static const QStringView kBreaks = u" \t,.:;=)}]>({[<";
    for (int p = std::min(margin, int(text.size())); p > std::max(0, margin - offset); --p) {
        const QChar c = text[p - 1];
        if (kBreaks.contains(c)) return QStringView(u"({[<").contains(c) ? p - 1 : p;
    }
    return margin - 1;
}
}  // namespace

// Coloured variant. The definition handed back through APrintStyles is the document's own, read
// after the printer settings have been undone.
void TQvCustomMemo::PrintLine(QPainter* PrinterCanvas, int line, QRect Rect, int& off, TStyle& hstl, QPoint& pt,
                              bool bWrap, TQvCustomMemoStyles*& APrintStyles, bool bCalculate)
{
    PrintLineWith(PrinterCanvas, line, Rect, off, hstl, pt, bWrap, true, bCalculate);
    APrintStyles = SyntaxStyles();
}

void TQvCustomMemo::PrintLineBW(QPainter* PrinterCanvas, int line, QRect Rect, int& off, TStyle& hstl, QPoint& pt,
                                bool bWrap, bool bCalculate)
{
    PrintLineWith(PrinterCanvas, line, Rect, off, hstl, pt, bWrap, false, bCalculate);
}

// Shared body of both variants. The parameter off goes in as the start of the row and comes out as
// the start of the next one, passing through FOffset. With bCalculate set, the offsets advance but
// the row is not painted.
void TQvCustomMemo::PrintLineWith(QPainter* PrinterCanvas, int line, const QRect& Rect, int& off, TStyle& hstl,
                                  QPoint& pt, bool bWrap, bool bSyntax, bool bCalculate)
{
    const TColor hex[5] = {FHexAnsiColor, FHexGutterColor, FHexGutterTextColor, FHexTextColor, FHexGutterCurrentLineColor};
    FHexAnsiColor = bSyntax ? 0x800080 : 0x3C3C3C;
    FHexGutterColor = 0xFFFFFF;
    FHexGutterTextColor = bSyntax ? 0x800000 : 0x787878;
    FHexTextColor = 0x000000;
    FHexGutterCurrentLineColor = clWhite;
    const TColor savedBk = FBkColor;
    const TCellSize savedCell = FCellSize;
    // Colours, background, metrics and the printer canvas come back on every way out.
    TPrintScopeExit restore{[&] {
        FHexAnsiColor = hex[0];
        FHexGutterColor = hex[1];
        FHexGutterTextColor = hex[2];
        FHexTextColor = hex[3];
        FHexGutterCurrentLineColor = hex[4];
        FBkColor = savedBk;
        FCellSize = savedCell;
        // FTabInt is not saved but derived again, so this has to follow the line that restores
        // FCellSize.
        FTabInt = FTabSize * FCellSize.W;
        // Done in the scope exit so that the hex view's early return reports its offset as well.
        off = FOffset;
        FPrinterCanvas = nullptr;
        FPrintSyntax = true;
    }};
    // Embedded languages colour their own segments, so the definition in force stays the document's.
    const TQvCustomMemoStyles* def = SyntaxStyles();
    FBkColor = bSyntax && def && !def->SyntaxName.isEmpty() ? def->BkColor : 0xFFFFFF;
    FPrinterCanvas = PrinterCanvas;
    FPrintSyntax = bSyntax;
    FPrintWrap = bWrap;
    FOffset = off;
    // Printer metrics: the cell of the printer font at the page's own resolution.
    const QFontMetricsF fm(PrinterCanvas->font(), PrinterCanvas->device());
    const bool variable = bSyntax && !QFontInfo(PrinterCanvas->font()).fixedPitch();
    // Proportional fonts use the average width in coloured printing; otherwise the width of "W"
    // counts. The lower limit of 1 keeps the cell and the tab interval from collapsing to zero
    // with a tiny font.
    FCellSize.W = std::max(1, int(std::lround(variable ? fm.averageCharWidth() : fm.horizontalAdvance(u'W'))));
    FCellSize.H = int(std::lround(fm.height())) + 4;
    FTabInt = FTabSize * FCellSize.W;
    // In hex view a printed line is a dump row; pt carries the store position from row to row.
    if (FHexView && FHexIntf) {
        FHexIntf->PrintRow(*PrinterCanvas, line, Rect, pt, !bCalculate);
        // A dump row is complete in one call, so no continuation offset may remain.
        FOffset = 0;
        return;
    }
    DrawLine(PrinterCanvas, line, hstl, dmPrinter, Rect, bCalculate, false);
}

// Prints one row of a logical line, starting at FOffset, and leaves the start of the next row
// there. A measuring call goes through the same fitting, so both kinds of call break the line at
// the same places.
void TQvCustomMemo::DrawPrinterLine(TLineDrawContext& c)
{
    QPainter& p = *c.Canvas;
    c.CssValue = false;
    c.TextRect = EditorRect(false, -1);
    c.SegmentRect = c.RowRect = c.TargetRect;
    const TQvCustomMemoStyles* def = c.Definition && !c.Definition->SyntaxName.isEmpty() ? c.Definition : nullptr;
    const TColor savedBk = FBkColor;
    c.DiffColor = 0xFFFFFF;
    const int line = c.Line;
    const bool exists = line >= 0 && line < LineCount();
    const TAttribute* attr = FTextDiffMode && exists ? GetLineAttributes(line) : nullptr;
    if (attr && attr->TextDiffKind > 0) {
        // Entry 0 is only a filler: the clamp keeps the index within 1 to 3, and a larger kind
        // takes the last colour.
        static const TColor kPrintKinds[4] = {0, 0xFFB1B1, 0xB1B1FF, 0xB1FFB1};
        const TColor kind = kPrintKinds[std::clamp<int>(attr->TextDiffKind, 1, 3)];
        c.DiffLine = true;
        if (!c.MeasureOnly) {
            // Disabled difference lines are hatched in the full colour, enabled ones get a solid,
            // blended background.
            if (!attr->Enabled)
                p.fillRect(c.RowRect, QBrush(PrintQColor(kind), Qt::BDiagPattern));
            else
                p.fillRect(c.RowRect, PrintQColor(BlendColorsPercent(kind, 0xFFFFFF, 30)));
        }
        c.DiffColor = attr->Enabled ? BlendColorsPercent(kind, 0xFFFFFF, 30) : kind;
        FBkColor = c.DiffColor;
    } else
        FBkColor = def ? def->BkColor : 0xFFFFFF;
    c.LineLength = 0;
    // A line number outside the text paints just an empty row; style and offset stay as they came
    // in.
    if (!exists) {
        if (!c.MeasureOnly) p.fillRect(c.RowRect, PrintQColor(FBkColor));
        FBkColor = savedBk;
        return;
    }
    int rows = 0;
    // The line is fetched without its screen wrapping, since the printed rows are cut by the width
    // of the page rectangle. The screen row count is needed only for the style lookup further
    // down.
    const QString whole = Store().GetUnwrappedLine(line, rows);
    c.LineLength = int(whole.size());
    // An offset past the end is pulled back to it, which leaves empty text and so ends the line
    // normally.
    const int start = std::clamp(FOffset, 0, int(whole.size()));
    const QString text = whole.mid(start);
    // The segments of the whole logical line, made once when its first row is printed.
    TPrintState& ps = PrintState();
    if (!c.MeasureOnly && (start == 0 || ps.SegLine != line)) {
        ps.SegLine = line;
        // Works on a copy: the caller's style must not move on before the last row of the line is
        // printed.
        TStyle st = *c.Style;
        if (FPrintSyntax)
            LogicalLineSegments(line, std::max(1, Store().GetWrappedLineCount(line)), st, ps.Segs);
        else {
            ps.Segs.clear();
            TQvSegment plain;
            plain.Length = int(whole.size());
            ps.Segs.push_back(plain);
            GetUpStyle(st, line + std::max(1, rows) - 1, false);
        }
        ps.After = st;
    }
    if (text.isEmpty()) {
        FOffset = 0;
        if (!c.MeasureOnly) *c.Style = ps.After;
        return;
    }
    // Fit: tabs measured as runs of "h", the count taken back to characters of the text itself.
    bool changed = false;
    const QString measured = TQvUniUtils::WConvertTabToSpace(text, std::max(1, FTabSize), changed, u'h');
    const QFontMetricsF fm(p.font(), p.device());
    const qreal width = c.TargetRect.width();
    int fit = 0;
    qreal x = 0;
    // Adds up single character widths until one would cross the right edge: at 12 units each, a
    // width of 100 takes 8 characters.
    while (fit < measured.size()) {
        const qreal w = fm.horizontalAdvance(measured[fit]);
        if (x + w > width) break;
        x += w;
        ++fit;
    }
    int count = fit;
    // Expanded tabs make fit count display characters, so it is mapped back to an index into text
    // before any cutting.
    if (changed) count = ToRealCursorPos(0, fit, text);
    bool finished = false;
    if (count >= int(text.size())) {
        count = int(text.size());
        finished = true;
    }
    if (FPrintWrap && count > 0 && count < int(text.size())) count = PrintLineBreak(text, count, 20);
    // Every printed row takes at least one character, so a narrow rectangle never loses the rest of a line.
    if (!finished && count < 1) count = std::min<int>(int(text.size()), std::max(1, fit));
    // Checked again because the forced minimum may have used up the rest: one remaining character
    // in a too narrow rectangle gives count 1 and ends the line, where otherwise an extra empty
    // row would follow.
    if (count >= int(text.size())) finished = true;
    // A line of 120 characters at 50 per row yields 50, then 100, then 0.
    FOffset = finished ? 0 : start + count;
    if (c.MeasureOnly) return;

    std::vector<TMarkupPiece> pieces;
    MarkupPieces(whole, ps.Segs, start, start + count, 0, INT_MAX, FAllowURLClick && FPrintSyntax, pieces);
    c.CurrentX = c.SegmentRect.left();
    c.CharIndex = 0;
    for (const TMarkupPiece& piece : pieces) PrintSegmentText(c, piece.Seg, piece.Text);
    // Continuation rows leave the incoming style alone; only the last one passes on the state
    // after the line.
    if (finished) *c.Style = ps.After;
    FBkColor = savedBk;
}

// Sets the colour alone. A BlockId of -2 selects the string colour for general symbols and
// unlisted indexes, while the other cases ignore it.
void TQvCustomMemo::PrintSymbolColors(const TQvSegment& seg, TColor& color)
{
    const StylesRecord& s = PrintState().Styles;
    switch (seg.Index) {
    case 0: color = s.CharStyle.Color; break;
    case 1: color = s.StringStyle.Color; break;
    case 2: color = seg.BlockId == -2 ? s.StringStyle.Color : s.SymbolStyle.Color; break;
    case 3: color = s.PHPTagStyle.Color; break;
    case 10: color = s.SymbolStyleA.Color; break;
    case 11: color = s.SymbolStyleB.Color; break;
    case 12: color = s.SymbolStyleC.Color; break;
    default: color = seg.BlockId == -2 ? s.StringStyle.Color : s.TextStyle.Color; break;
    }
}

// Finds the text colour by letting later tests overrule earlier ones, then draws the piece and
// moves the row's free area to its right. Bold and background entries of the palette are not used
// here.
void TQvCustomMemo::PrintSegmentText(TLineDrawContext& c, const TQvSegment& seg, const QString& text)
{
    // Once the row is full, the characters are still counted so that CharIndex stays in step with
    // the text.
    if (text.isEmpty() || c.SegmentRect.left() >= c.SegmentRect.right()) {
        c.CharIndex += int(text.size());
        return;
    }
    const StylesRecord& s = PrintState().Styles;
    TColor color = s.TextStyle.Color;
    bool italic = false, underline = false;
    const TQvCustomMemoStyles* d = seg.Def ? seg.Def : c.Definition;
    if (d && d->SyntaxName.isEmpty()) d = nullptr;
    const bool inComment = seg.Has(sbInComment), inURL = seg.Has(sbInURL);
    // An index outside the table leaves the colour chosen so far.
    auto pick = [&](const std::vector<StyleRecord>& table, int i) {
        if (i >= 0 && i < int(table.size())) color = table[i].Color;
    };
    if (d) {
        if (seg.BlockForce && seg.BlockId > 0 && !inComment)
            pick(s.BlockStyles, seg.BlockId - 1);
        else if (!inComment || inURL) {
            if (seg.BracketId < 0 || inURL) {
                if (!seg.BlockForce && seg.BlockId > 0)
                    pick(s.BlockStyles, seg.BlockId - 1);
                else if (seg.BlockId == -2)
                    color = s.StringStyle.Color;
                if (seg.Has(sbNumber)) color = s.NumberStyle.Color;
                if (seg.Has(sbHexNumber)) color = s.HexNumberStyle.Color;
                if (FIsHtml && seg.Has(sbInTag) && !seg.Has(sbKeyword) && !seg.Has(sbInScript)) color = s.AttributeStyle.Color;
                if (seg.Has(sbSymbol)) PrintSymbolColors(seg, color);
                if (seg.Has(sbTagName) && (seg.ScriptType == scNone || seg.ScriptType == scHtml || seg.ScriptType == scSVG) &&
                    seg.Index >= 0 && seg.Index < int(d->Tags.size()))
                    pick(s.TagStyles, seg.Index);
                if (seg.Has(sbKeyword) && seg.Index >= 0 && seg.Index < int(d->KeyWords.size())) pick(s.KeywordStyles, seg.Index);
                if (inURL) {
                    color = s.URLStyle.Color;
                    underline = true;
                }
            } else if (FIsHtml && seg.Has(sbInTag) && !seg.Has(sbKeyword))
                color = s.AttributeValueStyle.Color;
            else
                PrintSymbolColors(seg, color);
        } else if (seg.BlockId == -2) {
            color = s.StringStyle.Color;
            italic = true;
        } else
            color = seg.Has(sbLineComment) ? s.LineCommentStyle.Color : s.CommentStyle.Color;
    } else if (inURL)
        color = s.URLStyle.Color;
    if (ColorToRGB(color) == 0xFFFFFF) color = 0x000000;   // only text colours reach the page, never white ones

    QPainter& p = *c.Canvas;
    QFont font = p.font();
    font.setBold(false);
    font.setItalic(italic);
    font.setUnderline(underline);
    QTextLayout layout(text, font, p.device());
    QTextOption option;
    option.setTextDirection(FUseRTL ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    if (!tl.isValid()) {
        layout.endLayout();
        return;
    }
    // A line width far beyond any row keeps the layout on a single line; the clip rectangle does
    // the cutting.
    tl.setLineWidth(1e6);
    layout.endLayout();
    const qreal w = tl.naturalTextWidth();
    p.save();
    p.setClipRect(c.SegmentRect);
    p.setPen(PrintQColor(color));
    layout.draw(&p, QPointF(c.CurrentX, c.SegmentRect.top()));
    p.restore();
    // Rounded up so that the next piece cannot start on this one: a width of 41.2 advances 42.
    // Moving the left edge too is what triggers the early return above.
    const int advance = int(std::ceil(w));
    c.SegmentRect.setLeft(c.CurrentX + advance);
    c.CharIndex += int(text.size());
    c.CurrentX += advance;
}
