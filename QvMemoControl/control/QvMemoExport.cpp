// The HTML, XHTML and RTF forms of the text: the markup line drawer, the segment writers, the whole-document and
// fragment builders, saving them and the rich clipboard copies.
#include "QvMemoPaint.h"
#include "QvMemoPrintStyles.h"

#include "QvMemoClipboardAccess.h"
#include "QvMemoControl/QvMemoStyles.h"
#include "common/CharsetMap.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <array>

namespace {

// The hourglass while an export runs, restored on every way out.
struct TExportWaitCursor {
    // Set before the constructor body runs and const afterwards, so constructor and destructor act
    // on the same answer. The cast gives null without an application object or with a plain
    // QCoreApplication, and then an export runs without touching the cursor.
    const bool on = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    TExportWaitCursor()
    {
        // Qt keeps override cursors on a stack, so each push needs exactly one restore; nested
        // exports therefore unwind correctly.
        if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TExportWaitCursor()
    {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
};

// Characters that end a URL and are not part of it. A dot, colon or semicolon is not in the set
// and stays in the URL.
constexpr char16_t kExportUrlEnds[] = u"'\" ,<>(){}[]\t";
// MarkupPieces skips the search on lines without a colon, so a prefix added here must contain one
// or it would be missed there.
const QLatin1String kExportUrlPrefixes[] = {QLatin1String("http://"), QLatin1String("mailto:"), QLatin1String("ftp://"),
                                            QLatin1String("https://"), QLatin1String("file://")};

// True for empty text too. The no-break space counts as blank because indentation may be made of
// it; WriteHtmlSegment uses the answer to leave out a span that would colour nothing visible.
bool IsBlankText(const QString& s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c.unicode() != 0xA0) return false;
    return true;
}

// A definition without a syntax name counts as none, so the callers fall back on the memo's own
// font and background colours instead of its colours. Null is accepted.
const TQvCustomMemoStyles* NamedDefinition(const TQvCustomMemoStyles* d)
{
    return d && !d->SyntaxName.isEmpty() ? d : nullptr;
}

// Tag colours apply just to these script types. A segment of another type with sbTagName set keeps
// the colour that the earlier tests gave it.
bool IsMarkupScript(TScriptType t) { return t == scNone || t == scHtml || t == scSVG; }

// Bold and italic give "\b\i " with one closing space. That space ends the control word and is not
// printed; with no style the result is empty, since a lone space would show up as text.
QString RtfStyleOn(TFontStyles st)
{
    QString s;
    if (st & fsBold) s += QLatin1String("\\b");
    if (st & fsItalic) s += QLatin1String("\\i");
    if (st & fsUnderline) s += QLatin1String("\\ul");
    if (!s.isEmpty()) s += u' ';
    return s;
}

// Must switch off exactly what RtfStyleOn switched on, or the style runs on into the next segment.
// The closing space matters here as well: without it, text starting with a digit, say 5, would
// turn \b0 into \b05.
QString RtfStyleOff(TFontStyles st)
{
    QString s;
    if (st & fsBold) s += QLatin1String("\\b0");
    if (st & fsItalic) s += QLatin1String("\\i0");
    if (st & fsUnderline) s += QLatin1String("\\ul0");
    if (!s.isEmpty()) s += u' ';
    return s;
}

// The eight combinations are built once, on the first call, and returned by reference, which
// spares a string per segment. The index uses its own bits 1, 2 and 4, whatever the values of the
// fs constants: bold with underline is 1 + 4 = 5.
const QString& HtmlClassOf(TFontStyles st)
{
    static const std::array<QString, 8> kClasses = [] {
        std::array<QString, 8> a;
        for (int i = 0; i < 8; ++i)
            a[i] = FontStyleToHtmlClass((i & 1 ? fsBold : 0) | (i & 2 ? fsItalic : 0) | (i & 4 ? fsUnderline : 0));
        return a;
    }();
    return kClasses[(st & fsBold ? 1 : 0) | (st & fsItalic ? 2 : 0) | (st & fsUnderline ? 4 : 0)];
}

// ColorToRGB comes first because a TColor may be a symbolic colour rather than plain channels. Red
// is in the low byte, so 0xB1B1FF becomes red 255, green 177, blue 177. The semicolon closes the
// table entry; losing it would shift every later colour index.
QString RtfColorEntry(TColor c)
{
    c = ColorToRGB(c);
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

}  // namespace

// ---- the segments and pieces of one logical line ----

void TQvCustomMemo::LogicalLineSegments(int line, int parts, TStyle& style, std::vector<TQvSegment>& out)
{
    // Tokenizes the stored rows of one wrapped line and joins their segments in positions of the
    // unwrapped text. The style goes in as the state before the first row and comes out as the
    // state after the last one, ready for the next logical line.
    out.clear();
    int offset = 0;
    for (int r = line; r < line + parts && r < LineCount(); ++r) {
        const QString text = Store().GetLineString(r);
        // The tokenizer works on a copy, so a failed call cannot leave a half-changed state in
        // style; in that case GetUpStyle supplies the state instead.
        TStyle after = style;
        if (TokenizeRow(r, text, -1, after))
            style = after;
        else
            GetUpStyle(style, r, false);
        // Copied by value because Start is moved, while the list in PaintState stays in row
        // positions. With a first row of 80 characters, a segment at 5 in the second row gets
        // Start 85.
        for (TQvSegment s : PaintState().Segments) {
            s.Start += offset;
            out.push_back(s);
        }
        offset += int(text.size());
    }
}

// Turns segments into pieces ready for writing: gaps are filled, URLs become pieces of their own,
// tabs become spaces and the result is cut to the wanted part. charFrom and charTo limit stored
// characters, from and to limit columns, and all the end values are exclusive. The segments must
// be in ascending order, as LogicalLineSegments delivers them, because the walk goes forward only.
void TQvCustomMemo::MarkupPieces(const QString& text, const std::vector<TQvSegment>& segs, int charFrom, int charTo,
                                 int from, int to, bool withUrls, std::vector<TMarkupPiece>& out)
{
    out.clear();
    const int n = int(text.size());
    // Columns of the tab-expanded text, per character of the stored text.
    std::vector<int> col(n + 1);
    // At least 1, since the column arithmetic divides by it.
    const int tab = std::max(1, FTabSize);
    for (int i = 0, x = 0; i <= n; ++i) {
        // The table has one entry more than the text, so the width of the last character can be
        // read as col[i + 1] - col[i]. With tab size 4, "a", a tab and "b" give 0, 1, 4, 5.
        col[i] = x;
        if (i < n) x = text[i] == u'\t' ? (x / tab + 1) * tab : x + 1;
    }
    auto piece = [&](const TQvSegment& seg, int a, int b) {
        // [a, b) in stored characters, cut to the columns [from, to).
        a = std::max(a, charFrom);
        b = std::min(b, charTo);
        if (b <= a) return;
        // The second cut, now in columns. A piece wholly outside the selection ends here and adds
        // nothing to the output.
        const int ca = std::max(col[a], from), cb = std::min(col[b], to);
        if (cb <= ca) return;
        QString t;
        t.reserve(cb - ca);
        for (int i = a; i < b; ++i) {
            // A tab is written as its single columns, so a selection edge can fall inside it: a
            // tab over columns 1 to 3 with from = 2 gives two spaces. Other characters are one
            // column wide.
            const int w = col[i + 1] - col[i];
            for (int k = 0; k < w; ++k) {
                const int c = col[i] + k;
                if (c >= ca && c < cb) t += text[i] == u'\t' ? QChar(u' ') : text[i];
            }
        }
        out.push_back({t, seg});
    };
    // URL ranges of the line.
    std::vector<std::pair<int, int>> urls;
    if (withUrls && text.contains(u':')) {   // every prefix holds a colon
        int p = 0;
        while (p < n) {
            int best = -1;
            for (const QLatin1String& pre : kExportUrlPrefixes) {
                const int q = int(text.indexOf(pre, p, Qt::CaseInsensitive));
                if (q >= 0 && (best < 0 || q < best)) best = q;
            }
            if (best < 0) break;
            int e = best + 1;
            while (e < n && !QStringView(kExportUrlEnds).contains(text[e])) ++e;
            urls.push_back({best, e});
            // Searching goes on from the end of the URL, which lies at least one character past
            // its start, so the loop always moves on.
            p = e;
        }
    }
    // Segments and URLs are walked side by side, both indexes only moving forward along with pos.
    size_t ui = 0;
    size_t si = 0;
    int pos = 0;
    while (pos < n && si < segs.size()) {
        while (si < segs.size() && segs[si].End() <= pos) ++si;
        // The skip above can run past the last segment, so the index is checked again before it is
        // used.
        if (si >= segs.size()) break;
        const TQvSegment& seg = segs[si];
        if (seg.Start > pos) {   // a gap the tokenizer left: plain text of the segment that follows
            TQvSegment plain;
            plain.Def = seg.Def;
            piece(plain, pos, seg.Start);
            pos = seg.Start;
        }
        while (ui < urls.size() && urls[ui].second <= pos) ++ui;
        if (ui < urls.size() && urls[ui].first <= pos) {
            // A URL is one piece with the state at its start; the one-segment classes do not apply to it.
            TQvSegment u = seg;
            for (int bit : {int(sbSymbol), int(sbHexNumber), int(sbKeyword), int(sbNumber), int(sbTagName)}) u.Set(bit, false);
            u.Set(sbInURL, true);
            piece(u, pos, urls[ui].second);
            // Segments lying wholly inside the URL are dropped by the skip at the top of the loop.
            // One that reaches beyond the URL is taken up again at the new position.
            pos = urls[ui].second;
            continue;
        }
        int e = seg.End();
        // Stops before the next URL so that the URL starts a fresh piece. A segment [0, 20) with a
        // URL at [4, 14) gives [0, 4), [4, 14) and [14, 20).
        if (ui < urls.size()) e = std::min(e, urls[ui].first);
        piece(seg, pos, e);
        pos = e;
    }
}

// ---- the markup line drawer ----

void TQvCustomMemo::DrawMarkupLine(TLineDrawContext& c)
{
    FOffset = 0;
    c.LineLength = 0;
    // FBkColor is swapped for this line's background, because WriteHtmlSegment reads it to decide
    // whether a segment needs a background of its own. Both returns of this method put the saved
    // colour back.
    const TColor savedBk = FBkColor;
    const TQvCustomMemoStyles* def = NamedDefinition(c.Definition);
    FBkColor = def ? def->BkColor : FBackgroundColor;
    c.DiffLine = false;
    c.DiffColor = FBkColor;
    const int line = c.Line;
    const bool exists = line >= 0 && line < LineCount();
    if (FTextDiffMode && exists) {
        const TAttribute* attr = GetLineAttributes(line);
        if (attr && attr->TextDiffKind > 0) {
            // Entry 0 is a filler: only kinds above 0 get here, and the clamp treats anything
            // above 3 as 3. With red in the low byte the entries are a light blue, a light red and
            // a light green.
            static const TColor kKinds[4] = {0, 0xFFB1B1, 0xB1B1FF, 0xB1FFB1};
            c.DiffLine = true;
            c.DiffColor = kKinds[std::clamp<int>(attr->TextDiffKind, 1, 3)];
            if (attr->Enabled) c.DiffColor = BlendColorsPercent(c.DiffColor, FBkColor, 30);
            FBkColor = c.DiffColor;
        }
    }
    if (!exists) {
        FBkColor = savedBk;
        return;
    }
    // A line that is not wrapped still has one row, whatever the store reports for it.
    const int parts = std::max(1, Store().GetWrappedLineCount(line));
    int rows = 0;
    // Segments, URL search and selection all work on the joined text, so a token or URL broken by
    // wrapping is written in one piece.
    const QString text = Store().GetUnwrappedLine(line, rows);
    // The selected part, in columns of the tab-expanded text.
    int from = 0, to = INT_MAX;
    if (CanCopy()) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        // A column selection cuts every line at the same two columns. It may have been drawn from
        // right to left, hence the swap, which compares the columns and not the stored positions.
        if (FColumnMode) {
            int a = FromRealCursorPos(sy, sx), b = FromRealCursorPos(ey, ex);
            if (a > b) std::swap(a, b);
            from = a;
            to = b;
        } else {
            OrderTextPositions(sx, sy, ex, ey);
            // Row positions to characters of the logical line.
            auto offsetOf = [&](int row, int x) {
                // Adds up the rows between the start of the logical line and the given row. With a
                // first row of 80 characters, x = 5 in the second row is offset 85.
                int off = 0;
                for (int r = line; r < row; ++r) off += Store().GetLineLength(r);
                return off + x;
            };
            const int n = int(text.size());
            // The same column table as in MarkupPieces. The two must agree on tab widths, or the
            // cut would miss the selected characters.
            std::vector<int> col(n + 1);
            const int tab = std::max(1, FTabSize);
            for (int i = 0, x = 0; i <= n; ++i) {
                col[i] = x;
                if (i < n) x = text[i] == u'\t' ? (x / tab + 1) * tab : x + 1;
            }
            // An end of the selection counts only if it lies in this logical line; lines in the
            // middle keep 0 and INT_MAX and are written whole. The clamp covers a cursor standing
            // beyond the end of the text.
            if (sy >= line && sy < line + parts) from = col[std::clamp(offsetOf(sy, sx), 0, n)];
            if (ey >= line && ey < line + parts) to = col[std::clamp(offsetOf(ey, ex), 0, n)];
        }
    }
    std::vector<TQvSegment> segs;
    TStyle& style = *c.Style;
    // The whole line is tokenized even if only a part is selected. The tokens depend on what
    // precedes them, and c.Style must hold the state at the line's end for the next call.
    LogicalLineSegments(line, parts, style, segs);
    std::vector<TMarkupPiece> pieces;
    MarkupPieces(text, segs, 0, int(text.size()), from, to, FAllowURLClick, pieces);
    // The pieces are written into one line, put into the export list once.
    QString out;
    out.reserve(int(text.size()) * (c.DrawMode == dmHTML ? 8 : 12) + 16);
    // While this is set, the segment writers append to the local string instead of fetching and
    // storing the list entry for each piece.
    FMarkupOut = &out;
    try {
        for (const TMarkupPiece& p : pieces) {
            if (c.DrawMode == dmHTML)
                WriteHtmlSegment(p.Text, p.Seg, c.DiffLine);
            else
                WriteRtfSegment(p.Text, p.Seg);
        }
    } catch (...) {
        // The string dies with this call, so the pointer is cleared on the exception path as well;
        // a later writer would otherwise append to a dead object.
        FMarkupOut = nullptr;
        throw;
    }
    FMarkupOut = nullptr;
    // The text is appended to the last entry, so the caller has to add an empty one first, as the
    // Build methods and GetHTMLLine do. With an empty list it is dropped.
    if (!out.isEmpty() && FHtml->Count() > 0) {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + out);
    }
    // Counts the stored characters of the full logical line, not the expanded or selected ones.
    c.LineLength = int(text.size());
    FBkColor = savedBk;
}

// ---- HTML ----

void TQvCustomMemo::HtmlSymbolColors(const TQvSegment& seg, const TQvCustomMemoStyles* d, TColor& fg, TFontStyles& st,
                                     TColor& bg)
{
    auto take = [&](const TCharStyle& s) {
        fg = s.TextColor;
        st = s.Style;
        bg = s.BkColor;
    };
    // Index tells the kind of symbol, with the same numbering as in RtfSymbolSegment, so a new
    // kind needs a case in both. Kinds 0 to 2 without a definition leave the caller's colours
    // alone, and kind 3 is a fixed grey.
    switch (seg.Index) {
    case 0: if (d) take(d->CharStyle); break;
    case 1: if (d) take(d->StringStyle); break;
    case 2: if (d) take(d->SymbolsStyle); break;
    case 3:
        fg = 0x808080;
        st = 0;
        bg = FBkColor;
        break;
    default:
        fg = d ? d->TextColor : FFontColor;
        st = d ? d->TextStyle : FFontStyles;
        bg = FBkColor;
        break;
    }
}

// Finds the colours by a series of tests in which a later match overrides an earlier one, then
// writes the text as a span. WriteRtfSegment makes its choice in the same order, so a change of
// precedence belongs in both, or the HTML and RTF forms of a text will differ.
void TQvCustomMemo::WriteHtmlSegment(const QString& text, const TQvSegment& seg, bool plain)
{
    if (FClosing || FHtml->Count() == 0) return;
    const TQvCustomMemoStyles* d = NamedDefinition(seg.Def ? seg.Def : SyntaxStyles());
    // Attribute names and values take the HTML definition's colours even where the segment carries
    // another definition. Without an HTML definition the segment's own one serves.
    const TQvCustomMemoStyles* htmlDef = FActive->HtmlStyle() ? FActive->HtmlStyle() : d;
    TColor fg = d ? d->TextColor : FFontColor;
    TFontStyles st = d ? d->TextStyle : FFontStyles;
    TColor bg = FBkColor;
    auto take = [&](const TCharStyle& s) {
        fg = s.TextColor;
        st = s.Style;
        bg = s.BkColor;
    };
    if (!text.isEmpty()) {
        const bool inComment = seg.Has(sbInComment), inURL = seg.Has(sbInURL);
        const int nBlocks = d ? int(d->Blocks.size()) : 0;
        // BlockId counts from 1 and 0 means no block, hence the BlockId - 1 below. The upper check
        // keeps an id that does not fit this definition's table from reading past its end.
        const bool blockOk = seg.BlockId > 0 && seg.BlockId <= nBlocks;
        // Comment colours beat everything except a URL, which stays recognisable as a link inside
        // a comment.
        if (inComment && !inURL) {
            if (d) take(d->CommentStyle);
        } else if (seg.BlockForce && blockOk) {
            fg = d->Blocks[seg.BlockId - 1]->Color;
            st = d->Blocks[seg.BlockId - 1]->Style;
            bg = FBkColor;
        } else if (seg.BracketId < 0 || inURL) {
            // Here the order is the precedence: block, number, hex number, attribute name, symbol,
            // tag name, keyword, URL. A segment with both sbNumber and sbHexNumber thus ends up
            // with the hex number colours.
            if (!seg.BlockForce && blockOk) {
                fg = d->Blocks[seg.BlockId - 1]->Color;
                st = d->Blocks[seg.BlockId - 1]->Style;
                bg = FBkColor;
            }
            if (d && seg.Has(sbNumber)) take(d->NumberStyle);
            if (d && seg.Has(sbHexNumber)) take(d->HexNumberStyle);
            if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword) && !seg.Has(sbInScript))
                take(htmlDef->AttributeName);
            if (seg.Has(sbSymbol)) HtmlSymbolColors(seg, d, fg, st, bg);
            if (d && seg.Has(sbTagName) && IsMarkupScript(seg.ScriptType) && seg.Index >= 0 &&
                seg.Index < int(d->Tags.size())) {
                fg = d->Tags[seg.Index]->Color;
                st = d->Tags[seg.Index]->Style;
                bg = FBkColor;
            }
            if (d && seg.Has(sbKeyword) && seg.Index >= 0 && seg.Index < int(d->KeyWords.size())) {
                fg = d->KeyWords[seg.Index]->Color;
                st = d->KeyWords[seg.Index]->Style;
                bg = FBkColor;
            }
            if (inURL) take(*FUrlStyle);
        } else if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword))
            take(htmlDef->AttributeValue);
        else
            HtmlSymbolColors(seg, d, fg, st, bg);
    }
    // No colour of its own is the line's background.
    if (bg == clNone || bg == clDefault) bg = FBkColor;
    QString esc = text;
    if (esc.contains(u'<')) esc.replace(u'<', QLatin1String("<samp><</samp>"));
    if (esc.contains(u'&')) esc.replace(u'&', QLatin1String("&amp;"));
    QString out;
    QString& dest = FMarkupOut ? *FMarkupOut : out;
    // Blank text goes out bare, which keeps indentation from filling the file with spans. On a
    // diff line it gets one anyway.
    const bool span = plain || !IsBlankText(esc);
    if (span) {
        dest += QLatin1String("<span ");
        dest += HtmlClassOf(st);
        // Both colours are resolved first, so a symbolic colour equals its concrete value. A
        // background is written only if it differs from the line's, and on a diff line a segment's
        // own background is left out.
        if (plain || ColorToRGB(bg) == ColorToRGB(FBkColor))
            dest += QLatin1String("style=\"color: ");
        else {
            dest += QLatin1String("style=\"background-color: ");
            dest += ColorToHtml(bg);
            dest += QLatin1String(";color: ");
        }
        dest += ColorToHtml(fg);
        dest += QLatin1String(";\">");
    }
    if (seg.Has(sbInURL) && !text.isEmpty()) {
        dest += QLatin1String("<a href=\"");
        dest += esc;
        dest += QLatin1String("\">");
        dest += esc;
        dest += QLatin1String("</a>");
    } else
        dest += esc;
    if (span) dest += QLatin1String("</span>");
    // A call outside DrawMarkupLine adds its text to the last entry. There is one, because an
    // empty list returned at the top.
    if (!FMarkupOut) {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + out);
    }
}

// Builds the coloured page in FHtml, replacing what was there. A fragment covers the selection and
// carries its style classes inside an HTML comment; the full form covers the document and clears
// the selection, because DrawMarkupLine would otherwise cut the lines to it.
void TQvCustomMemo::BuildHtml(bool bFragment)
{
    TExportWaitCursor wait;
    FHtml->Clear();
    const QStringList classes = {QStringLiteral("  .bold {font-weight: bold}"), QStringLiteral("  .italic {font-style: italic}"),
                                 QStringLiteral("  .underline {text-decoration: underline}")};
    if (bFragment) {
        FHtml->Add(QStringLiteral("<!-- You may want to put these lines in your style sheet section"));
        FHtml->Add(QStringLiteral("<style type=\"text/css\">"));
        for (const QString& s : classes) FHtml->Add(s);
        FHtml->Add(QStringLiteral("</style>"));
        FHtml->Add(QStringLiteral("-->"));
    } else {
        const TQvCustomMemoStyles* def = NamedDefinition(SyntaxStyles());
        const TColor bk = def ? def->BkColor : FBackgroundColor;
        const QString url = ColorToHtml(FUrlStyle->TextColor);
        FHtml->Add(QStringLiteral("<!DOCTYPE html>"));
        FHtml->Add(QStringLiteral("<html>"));
        FHtml->Add(QStringLiteral("<head>"));
        // The charset is derived from the store's code page, the same one SaveToHTML gives the
        // list before writing, so the declaration matches the bytes of the file.
        FHtml->Add(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                   CharsetMap::CodePageToCharset(int(Store().CodePage())) + QStringLiteral("\" />"));
        FHtml->Add(QStringLiteral("<title>") + QFileInfo(FFilePath).fileName() + QStringLiteral("</title>"));
        FHtml->Add(QStringLiteral("<style type=\"text/css\">"));
        FHtml->Add(QStringLiteral("  BODY {background: ") + ColorToHtml(bk) + u'}');
        FHtml->Add(QStringLiteral("  A:link { color: ") + url + u'}');
        FHtml->Add(QStringLiteral("  A:visited { color: ") + url + u'}');
        FHtml->Add(QStringLiteral("  A:Active { color: ") + url + u'}');
        for (const QString& s : classes) FHtml->Add(s);
        FHtml->Add(QStringLiteral("</style>"));
        FHtml->Add(QStringLiteral("</head>"));
        FHtml->Add(QStringLiteral("<body>"));
    }
    FHtml->Add(QStringLiteral("<pre style=\"font-family: monospace;\">"));
    int first = 0, last = LineCount() - 1;
    if (bFragment) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        // Goes back to the first row of the logical line, as lines are drawn unwrapped. If the
        // selection starts in row 6 and that row continues row 5, the loop starts at 5 and
        // DrawMarkupLine cuts off the unselected front.
        first = GetWrapStartLine(sy);
        last = ey;
    } else
        ClearSelection(false);
    TStyle style;
    // Fetches the state left by the row above, so a comment opened before the selection still
    // colours its first line. From here the style is handed on from line to line.
    GetUpStyle(style, first - 1, false);
    for (int line = first; line <= last && line < LineCount();) {
        // The empty entry is what DrawMarkupLine appends to; without it the text would join the
        // previous line.
        FHtml->Add(QString());
        DrawLine(nullptr, line, style, dmHTML, QRect(), false, false);
        // Steps over all rows of the logical line. The minimum of 1 keeps a count of 0 from
        // looping forever.
        line += std::max(1, Store().GetWrappedLineCount(line));
    }
    FHtml->Add(QStringLiteral("</pre>"));
    if (!bFragment) {
        FHtml->Add(QStringLiteral("</body>"));
        FHtml->Add(QStringLiteral("</html>"));
    }
}

// The form without syntax colours: the text comes straight from the store and DrawLine is not
// involved. No column cut takes place, so a fragment holds whole logical lines, from the one where
// the selection starts to the one where it ends.
void TQvCustomMemo::BuildHtmlBW(bool bFragment)
{
    TExportWaitCursor wait;
    FHtml->Clear();
    if (!bFragment) {
        FHtml->Add(QStringLiteral("<!DOCTYPE html"));
        FHtml->Add(QStringLiteral("PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
        FHtml->Add(QStringLiteral("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"));
        FHtml->Add(QStringLiteral("<html>"));
        FHtml->Add(QStringLiteral("<head>"));
        FHtml->Add(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                   CharsetMap::CodePageToCharset(int(Store().CodePage())) + QStringLiteral("\" />"));
        FHtml->Add(QStringLiteral("<title>") + QFileInfo(FFilePath).fileName() + QStringLiteral("</title>"));
        FHtml->Add(QStringLiteral("<style type=\"text/css\">"));
        FHtml->Add(QStringLiteral("  BODY {background: white}"));
        FHtml->Add(QStringLiteral("</style>"));
        FHtml->Add(QStringLiteral("</head>"));
        FHtml->Add(QStringLiteral("<body>"));
    }
    const int points = FFont.pointSize() > 0 ? FFont.pointSize() : int(std::lround(FFont.pointSizeF()));
    FHtml->Add(QStringLiteral("<pre style=\"font-family: ") + FFont.family() + QStringLiteral(";font-size: ") +
               QString::number(points) + QStringLiteral("pt;\">"));
    int first = 0, last = LineCount() - 1;
    if (bFragment) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        first = GetWrapStartLine(sy);
        last = ey;
    } else
        ClearSelection(false);
    for (int line = first; line <= last && line < LineCount();) {
        // Filled by GetUnwrappedLine and used below as the step to the next logical line.
        int rows = 0;
        QString s = Store().GetUnwrappedLine(line, rows);
        s.replace(u'<', QLatin1String("<samp><</samp>"));
        FHtml->Add(s);
        line += std::max(1, rows);
    }
    FHtml->Add(QStringLiteral("</pre>"));
    if (!bFragment) {
        FHtml->Add(QStringLiteral("</body>"));
        FHtml->Add(QStringLiteral("</html>"));
    }
}

// Returns the markup of a single line, using FHtml as a scratch list, so the result of an earlier
// Build call is lost. With bSyntax the caller's Style moves on to the end of the line, which lets
// lines be fetched one after another; without it Style is not touched.
QString TQvCustomMemo::GetHTMLLine(int LineNo, TStyle& Style, TDrawMode DM, const QRect& PR, bool bSyntax)
{
    // Cuts the list down to one blank entry, which is then both the last entry that the drawer
    // appends to and the entry 0 returned below.
    if (FHtml->Count() > 0) {
        while (FHtml->Count() > 1) FHtml->Delete(FHtml->Count() - 1);
        FHtml->Put(0, QString());
    } else
        FHtml->Add(QString());
    if (bSyntax) {
        DrawLine(nullptr, LineNo, Style, DM, PR, false, false);
        return FHtml->Get(0);
    }
    int rows = 0;
    bool changed = false;
    QString s = ExpandTabs(Store().GetUnwrappedLine(LineNo, rows), std::max(1, FTabSize), changed);
    // HTML collapses runs of ordinary spaces, so the leading ones become no-break spaces to keep
    // the indentation. Tabs must be expanded before this, or they would not be covered.
    ReplaceLeadingChar(s, u' ', QChar(0x00A0));
    s.replace(u'<', QLatin1String("<samp><</samp>"));
    return s;
}

// ---- RTF ----

QString TQvCustomMemo::RtfSymbolSegment(const QString& escaped, const TQvSegment& seg, const TQvCustomMemoStyles* d, int b)
{
    if (!d) return QLatin1String("\\cf1 ") + escaped;
    auto styled = [&](int index, TFontStyles st) {
        return QLatin1String("\\cf") + QString::number(index) + u' ' + RtfStyleOn(st) + escaped + RtfStyleOff(st);
    };
    switch (seg.Index) {
    case 0: return styled(b + 3, d->CharStyle.Style);
    case 1: return styled(b + 4, d->StringStyle.Style);
    case 2: return styled(b + 5, d->SymbolsStyle.Style);
    case 3: return QLatin1String("\\cf1 ") + escaped;   // the DefaultStyle entry, in every section
    default: return styled(b + 2, d->TextStyle);
    }
}

// Writes a segment with an index into the colour table that BuildRtf laid out. Counted from b,
// text is 2, char 3, string 4, symbol 5, number 6, hex number 7, comment 8 and URL 11; blocks
// start at 12, then come tags and keywords. With 3 blocks and 2 tags the first keyword is b + 17.
// Any change to that layout has to be made in both methods.
void TQvCustomMemo::WriteRtfSegment(const QString& text, const TQvSegment& seg)
{
    if (FHtml->Count() == 0) return;
    const TQvCustomMemoStyles* d = NamedDefinition(seg.Def ? seg.Def : SyntaxStyles());
    const QString esc = RtfUnicodeEscape(text);
    // Stays 0 for the HTML definition and for a document with one definition, whose section comes
    // first in the table.
    int b = 0;
    if (d && FIsHtml && FActive->HtmlMultiSyntax()) {
        const TRTFTableRanges& r = FActive->FRTFTableRanges;
        const std::pair<TScriptType, int> starts[] = {{scASP, r.nASP}, {scPHP, r.nPHP}, {scJS, r.nJS}, {scVB, r.nVB},
                                                      {scCSS, r.nCSS}, {scCF, r.nCF}, {scSVG, r.nSVG}};
        for (const auto& [kind, start] : starts)
            if (d != FActive->HtmlStyle() && FActive->Slot(kind) == d) b = std::max(0, start);
    }
    auto styled = [&](int index, TFontStyles st) {
        return QLatin1String("\\cf") + QString::number(index) + u' ' + RtfStyleOn(st) + esc + RtfStyleOff(st);
    };
    QString out = d ? styled(b + 2, d->TextStyle) : QLatin1String("\\cf1 ") + esc;
    if (!text.isEmpty()) {
        const bool inComment = seg.Has(sbInComment), inURL = seg.Has(sbInURL);
        const int nBlocks = d ? int(d->Blocks.size()) : 0, nTags = d ? int(d->Tags.size()) : 0;
        const bool blockOk = d && seg.BlockId > 0 && seg.BlockId <= nBlocks;
        const TQvCustomMemoStyles* htmlDef = FActive->HtmlStyle() ? FActive->HtmlStyle() : d;
        if (!inComment || inURL) {
            // The + 11 already allows for BlockId counting from 1: block 1 is entry b + 12.
            if (seg.BlockForce && blockOk)
                out = styled(b + 11 + seg.BlockId, d->Blocks[seg.BlockId - 1]->Style);
            else if (seg.BracketId < 0 || inURL) {
                if (!seg.BlockForce && blockOk) out = styled(b + 11 + seg.BlockId, d->Blocks[seg.BlockId - 1]->Style);
                if (d && seg.Has(sbNumber)) out = styled(b + 6, d->NumberStyle.Style);
                if (d && seg.Has(sbHexNumber)) out = styled(b + 7, d->HexNumberStyle.Style);
                // Attribute names and values use the fixed entries 9 and 10, without b, so they
                // point into the first section.
                if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword) && !seg.Has(sbInScript))
                    out = styled(9, htmlDef->AttributeName.Style);
                if (seg.Has(sbSymbol)) out = RtfSymbolSegment(esc, seg, d, b);
                if (d && seg.Has(sbTagName) && IsMarkupScript(seg.ScriptType) && seg.Index >= 0 && seg.Index < nTags)
                    out = styled(b + 12 + nBlocks + seg.Index, d->Tags[seg.Index]->Style);
                if (d && seg.Has(sbKeyword) && seg.Index >= 0 && seg.Index < int(d->KeyWords.size()))
                    out = styled(b + 12 + nBlocks + nTags + seg.Index, d->KeyWords[seg.Index]->Style);
                // Without a definition the table is short: the default colour, eight copies of it
                // and then the URL colour, which makes that entry 10.
                if (inURL) out = styled(d ? b + 11 : 10, FUrlStyle->Style);
            } else if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword))
                out = styled(10, htmlDef->AttributeValue.Style);
            else
                out = RtfSymbolSegment(esc, seg, d, b);
        } else if (d)
            out = styled(b + 8, d->CommentStyle.Style);
    }
    // Inside DrawMarkupLine the text is collected in its string; a direct call appends to the last
    // list entry, which exists after the check at the top.
    if (FMarkupOut)
        *FMarkupOut += out;
    else {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + out);
    }
}

// Builds the RTF text in FHtml: header, colour table, then one paragraph per logical line. The
// table must be complete before the first line is drawn, because WriteRtfSegment depends on the
// section starts recorded here. The full form clears the selection, while a fragment needs it and
// leaves it in place.
void TQvCustomMemo::BuildRtf(bool bFragment)
{
    TExportWaitCursor wait;
    // Section starts of an earlier export must not survive, since the definitions may have
    // changed. InitPrinting follows because the colours are read from the print styles.
    ResetRtfTableRanges();
    InitPrinting();
    FHtml->Clear();
    const StylesRecord& ps = PrintState().Styles;
    FHtml->Add(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + FFont.family() + QStringLiteral(";}}"));
    // The semicolon right after the keyword is entry 0, the automatic colour. The default style
    // added next is therefore entry 1.
    FHtml->Add(QStringLiteral("{\\colortbl;"));
    FHtml->Add(RtfColorEntry(ps.DefaultStyle.Color));
    const TQvCustomMemoStyles* def = NamedDefinition(SyntaxStyles());
    if (def) {
        std::vector<std::pair<const TQvCustomMemoStyles*, int*>> sections;
        TRTFTableRanges& r = FActive->FRTFTableRanges;
        if (FIsHtml && FActive->HtmlMultiSyntax()) {
            // Fills the pointer slot of the HTML section and is not written, since the loop
            // records no start for the HTML definition.
            int dummy = 0;
            sections = {{FActive->HtmlStyle(), &dummy}, {FActive->Slot(scASP), &r.nASP}, {FActive->Slot(scPHP), &r.nPHP},
                        {FActive->Slot(scJS), &r.nJS},  {FActive->Slot(scVB), &r.nVB},   {FActive->Slot(scCSS), &r.nCSS},
                        {FActive->Slot(scCF), &r.nCF},  {FActive->Slot(scSVG), &r.nSVG}};
            // Remains -1 unless the loop below records a start for the SVG section.
            r.nSVG = -1;
        } else
            sections = {{def, nullptr}};
        int count = 0;
        const bool several = sections.size() > 1;
        for (auto& [d, start] : sections) {
            // An empty slot adds no entries, so the following sections move up.
            if (!d) continue;
            // count is the number of entries written after the default colour. If the first
            // definition has 3 blocks, 2 tags and 5 keywords, the next section starts at 20 and
            // its text colour is entry 22.
            if (several && start && d != FActive->HtmlStyle()) *start = count;
            for (const StyleRecord* e : {&ps.TextStyle, &ps.CharStyle, &ps.StringStyle, &ps.SymbolStyle, &ps.NumberStyle,
                                         &ps.HexNumberStyle, &ps.CommentStyle})
                FHtml->Add(RtfColorEntry(e->Color));
            if (FIsHtml && FActive->HtmlStyle()) {
                FHtml->Add(RtfColorEntry(ps.AttributeStyle.Color));
                FHtml->Add(RtfColorEntry(ps.AttributeValueStyle.Color));
            } else {
                // Two black entries stand in for the attribute colours, so that the URL colour
                // keeps its place at 11.
                FHtml->Add(QStringLiteral("\\red0\\green0\\blue0;"));
                FHtml->Add(QStringLiteral("\\red0\\green0\\blue0;"));
            }
            FHtml->Add(RtfColorEntry(ps.URLStyle.Color));
            // Seven basic styles, two attribute entries and the URL.
            count += 10;
            auto groups = [&](size_t n, const std::vector<StyleRecord>& table) {
                for (size_t j = 0; j < n; ++j, ++count)
                    if (j < table.size()) FHtml->Add(RtfColorEntry(table[j].Color));
            };
            groups(d->Blocks.size(), ps.BlockStyles);
            groups(d->Tags.size(), ps.TagStyles);
            groups(d->KeyWords.size(), ps.KeywordStyles);
        }
    } else {
        // Eight fillers after the default colour put the URL at entry 10, where WriteRtfSegment
        // looks for it when there is no definition.
        for (int i = 0; i < 8; ++i) FHtml->Add(RtfColorEntry(ps.DefaultStyle.Color));
        FHtml->Add(RtfColorEntry(FAllowURLClick ? ps.URLStyle.Color : ps.DefaultStyle.Color));
    }
    FHtml->Add(QStringLiteral("}"));
    int first = 0, last = LineCount() - 1;
    if (bFragment) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        first = GetWrapStartLine(sy);
        last = ey;
    } else
        ClearSelection(false);
    TStyle style;
    GetUpStyle(style, first - 1, false);
    for (int line = first; line <= last && line < LineCount();) {
        // The index is kept because the finished entry is wrapped afterwards: the drawer appends
        // bare segments, and each line then becomes a group of its own, whose formatting ends with
        // it.
        const std::int64_t at = FHtml->Add(QString());
        DrawLine(nullptr, line, style, dmRTF, QRect(), false, false);
        FHtml->Put(at, QLatin1String("{\\pard ") + FHtml->Get(at) + QLatin1String("\\par}"));
        line += std::max(1, Store().GetWrappedLineCount(line));
    }
    // Closes the group opened by the very first entry; without it the RTF is incomplete.
    FHtml->Add(QStringLiteral("}"));
}

// ---- saving and handing out ----

namespace {
bool SaveExportList(TQvMemoStrings& list, std::uint32_t codePage, const QString& fileName)
{
    // The code page is set before saving so that the export is written in the document's encoding
    // and not in the one the list had before.
    list.SetCodePage(codePage);
    return list.SaveToFile(fileName, nullptr, nullptr);
}
}  // namespace

// Returns the result of the save. BuildHtml(false) drops the user's selection as a side effect,
// and the lines remain in FHtml afterwards; the other two save methods behave the same way.
bool TQvCustomMemo::SaveToHTML(const QString& FileName)
{
    BuildHtml(false);
    return SaveExportList(*FHtml, Store().CodePage(), FileName);
}

bool TQvCustomMemo::SaveToHtmlBW(const QString& FileName)
{
    BuildHtmlBW(false);
    return SaveExportList(*FHtml, Store().CodePage(), FileName);
}

bool TQvCustomMemo::SaveToRTF(const QString& FileName)
{
    BuildRtf(false);
    return SaveExportList(*FHtml, Store().CodePage(), FileName);
}

namespace {
// The lines only: the store's row objects stay with the store.
void AssignExportLines(TElWideStrings& list, const TQvMemoStrings& html)
{
    list.Clear();
    for (std::int64_t i = 0; i < html.Count(); ++i) list.Add(html.Get(i));
}
}  // namespace

// The lines are copied before FHtml is emptied, so the caller's list does not depend on it.
// Whatever the list held before is replaced.
void TQvCustomMemo::SetListAsHtml(TElWideStrings& List)
{
    BuildHtml(false);
    AssignExportLines(List, *FHtml);
    FHtml->Clear();
}

void TQvCustomMemo::SetListAsHtmlBW(TElWideStrings& List)
{
    BuildHtmlBW(false);
    AssignExportLines(List, *FHtml);
}

// ---- rich clipboard copies ----

namespace {
// Joins the lines with CR LF between them and none after the last: "a" and "b" give "a", CR LF,
// "b". An empty list gives an empty string.
QString ExportListText(const TQvMemoStrings& list)
{
    QString s;
    for (std::int64_t i = 0; i < list.Count(); ++i) {
        if (i) s += QLatin1String("\r\n");
        s += list.Get(i);
    }
    return s;
}
}  // namespace

// Puts the markup itself on the clipboard as plain text, so pasting yields HTML source. If no
// clipboard can be reached nothing is copied, though FHtml has been rebuilt by then.
void TQvCustomMemo::CopyHTMLToClipboard()
{
    BuildHtml(true);
    if (QClipboard* clip = ReachSystemClipboard(this)) clip->setText(ExportListText(*FHtml));
}

void TQvCustomMemo::CopyHTMLToClipboardBW()
{
    BuildHtmlBW(true);
    if (QClipboard* clip = ReachSystemClipboard(this)) clip->setText(ExportListText(*FHtml));
}

void TQvCustomMemo::CopyRTFToClipboard()
{
    InitPrinting();
    // The fragment form leaves the selection alone, which Selection() still needs further down.
    BuildRtf(true);
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return;
    // Created only after the clipboard check, so the early return leaks nothing. setMimeData
    // passes ownership to the clipboard, and the object must not be deleted here.
    auto* mime = new QMimeData;
    // The plain selection goes along for programs that do not take RTF.
    mime->setText(Selection());
    // RTF is a byte format and the header declares \ansi, hence the conversion to the system's
    // ANSI code page. The line text has already been through RtfUnicodeEscape at this point.
    mime->setData(QStringLiteral("text/rtf"),
                  ::WideToMultiByte(AnsiCodePage::SystemAnsiCodePage(), ExportListText(*FHtml)));
    clip->setMimeData(mime);
}
