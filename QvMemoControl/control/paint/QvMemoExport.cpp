// The HTML, XHTML and RTF forms of the text: the markup line drawer, the segment writers, the whole-document and
// fragment builders, saving them and the rich clipboard copies.
#include "QvMemoPaint.h"
#include "QvMemoPrintStyles.h"

#include "QvMemoControl/control/QvMemoClipboardAccess.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/CharsetMap.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePageConverter.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <array>
#include <cstring>
#include <string>

namespace {

// The hourglass while an export runs, restored on every way out.
struct TExportWaitCursor {
    const bool on = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    TExportWaitCursor()
    {
        if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TExportWaitCursor()
    {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
};

// A builder's line buffer as the markup drawer's output for the builder's run, unset on every way out.
struct TExportLineSink {
    QString*& slot;
    QString* const before;
    TExportLineSink(QString*& s, QString& line) : slot(s), before(s) { slot = &line; }
    ~TExportLineSink() { slot = before; }
};

// A large export's lines are carved from huge-page chunks and its list sized once: a million fresh heap
// blocks cost more in page faults than the writing of their text.
struct TExportBulkList {
    static constexpr int kMinLines = 10000;
    TQvMemoStrings& list;
    const bool on;
    TExportBulkList(TQvMemoStrings& l, int lines) : list(l), on(lines >= kMinLines)
    {
        if (!on) return;
        list.Reserve(list.GetCount() + lines + 16);
        list.SetBulkRows(true);
    }
    ~TExportBulkList()
    {
        if (on) list.SetBulkRows(false);
    }
};

// A drawn line into the list: the empty line the builder adds before drawing and the put of the drawn text
// after it, in one add. The list's add expands tabs, its put does not: a line with a tab (none that the
// writers make) keeps the two steps. The drawer reaches the list only through the line buffer while a builder
// runs, and the list holds the head's lines before the first, so nothing tells the two forms apart.
void AddExportLine(TQvMemoStrings& list, const QString& line)
{
    if (!line.contains(u'\t')) {
        list.Add(line);
        return;
    }
    const std::int64_t at = list.Add(QString());
    list.Put(at, line);
}

constexpr char16_t kExportUrlEnds[] = u"'\" ,<>(){}[]\t";
const QLatin1String kExportUrlPrefixes[] = {QLatin1String("http://"), QLatin1String("mailto:"), QLatin1String("ftp://"),
                                            QLatin1String("https://"), QLatin1String("file://")};

// The first position from p on where one of kExportUrlPrefixes starts, ignoring case as QString's search does
// (characters compared case-folded); -1 when none. Every prefix holds its colon at a fixed place, so only the
// places before the line's colons are tried.
bool ExportUrlPrefixAt(const QString& text, qsizetype at, QLatin1String pre)
{
    if (at < 0 || at + pre.size() > text.size()) return false;
    for (qsizetype k = 0; k < pre.size(); ++k)
        if (QChar::toCaseFolded(char32_t(text[at + k].unicode())) != char32_t(uchar(pre[k].toLatin1()))) return false;
    return true;
}

int ExportFindUrl(const QString& text, int p)
{
    qsizetype best = -1;
    for (qsizetype c = text.indexOf(u':', p); c >= 0; c = text.indexOf(u':', c + 1)) {
        // No prefix holds its colon further in than 6 ("mailto:"): from here on nothing starts earlier.
        if (best >= 0 && c - 6 >= best) break;
        for (const QLatin1String& pre : kExportUrlPrefixes) {
            const qsizetype start = c - pre.indexOf(u':');
            if (start >= p && (best < 0 || start < best) && ExportUrlPrefixAt(text, start, pre)) best = start;
        }
    }
    return int(best);
}

// Writes into the end of a string through a pointer: the caller gives an upper bound of what it writes, the
// string grows once, and Finish cuts it to what was written. (Appending piece by piece cost a call and a
// capacity check for every few characters of the export.)
class TExportWriter {
public:
    TExportWriter(QString& out, qsizetype most) : FOut(out), FStart(out.size())
    {
        out.resize(FStart + most);
        FAt = reinterpret_cast<char16_t*>(out.data()) + FStart;
        FBegin = FAt;
    }
    template <size_t N> void Put(const char (&lit)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i) *FAt++ = char16_t(uchar(lit[i]));
    }
    void Put(QChar c) { *FAt++ = c.unicode(); }
    void Put(QStringView s)
    {
        if (s.isEmpty()) return;  // a null view has no data pointer, which memcpy may not be given
        std::memcpy(FAt, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        FAt += s.size();
    }
    void Number(int v)
    {
        char16_t digits[12];
        int k = 0;
        unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
        do {
            digits[k++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *FAt++ = u'-';
        while (k) *FAt++ = digits[--k];
    }
    // ColorToHtml's "#RRGGBB".
    void Color(TColor c)
    {
        static const char16_t kHex[] = u"0123456789ABCDEF";
        c = ColorToRGB(c);
        *FAt++ = u'#';
        for (int v : {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}) {
            *FAt++ = kHex[(v >> 4) & 15];
            *FAt++ = kHex[v & 15];
        }
    }
    // One UTF-16 unit in RTF: printable ASCII as itself (the three RTF specials after a backslash), a tab as
    // "\tab ", any other unit as "\uc1\u<n>?" (n signed 16-bit). The control forms below 128 come from a table of
    // their ten-unit forms (the caller's bound allows ten units per character); others are written digit by digit.
    void RtfUnit(char16_t u)
    {
        if (u >= 32 && u < 127) {
            if (u == u'\\' || u == u'{' || u == u'}') *FAt++ = u'\\';
            *FAt++ = u;
            return;
        }
        if (u == u'\t') {
            Put("\\tab ");
            return;
        }
        struct TForms {
            char16_t units[128][10];
            std::uint8_t len[128];
        };
        static const TForms kForms = [] {
            TForms t{};
            for (int c = 0; c < 128; ++c) {
                const std::string f = "\\uc1\\u" + std::to_string(c) + "?";
                for (size_t k = 0; k < 10; ++k) t.units[c][k] = k < f.size() ? char16_t(f[k]) : u' ';
                t.len[c] = std::uint8_t(f.size());
            }
            return t;
        }();
        if (u < 128) {
            std::memcpy(FAt, kForms.units[u], sizeof(kForms.units[u]));
            FAt += kForms.len[u];
            return;
        }
        Put("\\uc1\\u");
        Number(u <= 32767 ? int(u) : int(u) - 65536);
        Put(u'?');
    }
    void Finish() { FOut.resize(FStart + (FAt - FBegin)); }

private:
    QString& FOut;
    const qsizetype FStart;
    char16_t* FAt = nullptr;
    char16_t* FBegin = nullptr;
};

const TQvCustomMemoStyles* NamedDefinition(const TQvCustomMemoStyles* d)
{
    return d && !d->SyntaxName.isEmpty() ? d : nullptr;
}

bool IsMarkupScript(TScriptType t) { return t == scNone || t == scHtml || t == scSVG; }

// The RTF switches of a style, on ("\\b") or off ("\\b0"), and the space that ends them.
void AppendRtfStyle(QString& out, TFontStyles st, bool bOn)
{
    const qsizetype at = out.size();
    const QLatin1String off = bOn ? QLatin1String() : QLatin1String("0");
    if (st & fsBold) out += QLatin1String("\\b") + off;
    if (st & fsItalic) out += QLatin1String("\\i") + off;
    if (st & fsUnderline) out += QLatin1String("\\ul") + off;
    if (out.size() != at) out += u' ';
}

void AppendRtfStyleOn(QString& out, TFontStyles st) { AppendRtfStyle(out, st, true); }
void AppendRtfStyleOff(QString& out, TFontStyles st) { AppendRtfStyle(out, st, false); }

// What an RTF segment is written as: "\cf<Index> " with the style's switches around the text, or, with Plain,
// "\cf1 " and the text alone.
struct TRtfSegmentForm {
    int Index = 1;
    TFontStyles Style = 0;
    bool Plain = true;
    static TRtfSegmentForm Styled(int index, TFontStyles st) { return {index, st, false}; }
};

void AppendRtfSegment(QString& out, const TRtfSegmentForm& f, QStringView escaped)
{
    out += QLatin1String("\\cf");
    if (f.Plain) {
        out += u'1';
        out += u' ';
        out += escaped;
        return;
    }
    out += QString::number(f.Index);
    out += u' ';
    AppendRtfStyleOn(out, f.Style);
    out += escaped;
    AppendRtfStyleOff(out, f.Style);
}

// The form of a symbol segment (RtfSymbolSegment).
TRtfSegmentForm RtfSymbolForm(const TQvSegment& seg, const TQvCustomMemoStyles* d, int b)
{
    if (!d) return {};
    switch (seg.Index) {
    case 0: return TRtfSegmentForm::Styled(b + 3, d->CharStyle.Style);
    case 1: return TRtfSegmentForm::Styled(b + 4, d->StringStyle.Style);
    case 2: return TRtfSegmentForm::Styled(b + 5, d->SymbolsStyle.Style);
    case 3: return {};   // the DefaultStyle entry, in every section
    default: return TRtfSegmentForm::Styled(b + 2, d->TextStyle);
    }
}

bool ExportBlankOnly(QStringView s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c.unicode() != 0xA0) return false;
    return true;
}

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

QString RtfColorEntry(TColor c)
{
    c = ColorToRGB(c);
    return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

}  // namespace

// ---- the segments and pieces of one logical line ----

void TQvCustomMemo::LogicalLineSegments(int line, int parts, TStyle& style, std::vector<TQvSegment>& out)
{
    out.clear();
    int offset = 0;
    for (int r = line; r < line + parts && r < LineCount(); ++r) {
        const QString text = Store().GetLineString(r);
        TStyle after = style;
        if (TokenizeRow(r, text, -1, after))
            style = std::move(after);
        else
            GetUpStyle(style, r, false);
        const std::vector<TQvSegment>& row = PaintState().Segments;
        if (offset == 0 && out.empty()) {
            out.assign(row.begin(), row.end());
        } else
            for (TQvSegment s : row) {
                s.Start += offset;
                out.push_back(s);
            }
        offset += int(text.size());
    }
}

void TQvCustomMemo::MarkupPieces(const QString& text, const std::vector<TQvSegment>& segs, int charFrom, int charTo,
                                 int from, int to, bool withUrls, std::vector<TMarkupPiece>& out)
{
    out.clear();
    const int n = int(text.size());
    // Columns of the tab-expanded text, per character of the stored text; a line without a tab (most lines)
    // has a column per character and needs no table.
    const bool tabs = text.contains(u'\t');
    std::vector<int> col(tabs ? n + 1 : 0);
    const int tab = std::max(1, FTabSize);
    if (tabs)
        for (int i = 0, x = 0; i <= n; ++i) {
            col[i] = x;
            if (i < n) x = text[i] == u'\t' ? (x / tab + 1) * tab : x + 1;
        }
    auto piece = [&](const TQvSegment& seg, int a, int b) {
        // [a, b) in stored characters, cut to the columns [from, to).
        a = std::max(a, charFrom);
        b = std::min(b, charTo);
        if (b <= a) return;
        if (!tabs) {
            // The piece refers to the characters of text, which the callers keep while they write the pieces.
            const int ca = std::max(a, from), cb = std::min(b, to);
            if (cb > ca) out.push_back({QString::fromRawData(text.constData() + ca, cb - ca), seg});
            return;
        }
        const int ca = std::max(col[a], from), cb = std::min(col[b], to);
        if (cb <= ca) return;
        QString t;
        t.reserve(cb - ca);
        for (int i = a; i < b; ++i) {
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
            const int best = ExportFindUrl(text, p);
            if (best < 0) break;
            int e = best + 1;
            while (e < n && !QStringView(kExportUrlEnds).contains(text[e])) ++e;
            urls.push_back({best, e});
            p = e;
        }
    }
    size_t ui = 0;
    size_t si = 0;
    int pos = 0;
    while (pos < n && si < segs.size()) {
        while (si < segs.size() && segs[si].End() <= pos) ++si;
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
            pos = urls[ui].second;
            continue;
        }
        int e = seg.End();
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
    const int parts = std::max(1, Store().GetWrappedLineCount(line));
    int rows = 0;
    const QString text = Store().GetUnwrappedLine(line, rows);
    // The selected part, in columns of the tab-expanded text.
    int from = 0, to = INT_MAX;
    if (CanCopy()) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        if (FColumnMode) {
            int a = FromRealCursorPos(sy, sx), b = FromRealCursorPos(ey, ex);
            if (a > b) std::swap(a, b);
            from = a;
            to = b;
        } else {
            OrderTextPositions(sx, sy, ex, ey);
            // Row positions to characters of the logical line.
            auto offsetOf = [&](int row, int x) {
                int off = 0;
                for (int r = line; r < row; ++r) off += Store().GetLineLength(r);
                return off + x;
            };
            const int n = int(text.size());
            std::vector<int> col(n + 1);
            const int tab = std::max(1, FTabSize);
            for (int i = 0, x = 0; i <= n; ++i) {
                col[i] = x;
                if (i < n) x = text[i] == u'\t' ? (x / tab + 1) * tab : x + 1;
            }
            if (sy >= line && sy < line + parts) from = col[std::clamp(offsetOf(sy, sx), 0, n)];
            if (ey >= line && ey < line + parts) to = col[std::clamp(offsetOf(ey, ex), 0, n)];
        }
    }
    // The segment and piece lists serve from line to line of an export.
    TPrintState& lists = PrintState();
    std::vector<TQvSegment>& segs = lists.ExportSegs;
    TStyle& style = *c.Style;
    LogicalLineSegments(line, parts, style, segs);
    std::vector<TMarkupPiece>& pieces = lists.ExportPieces;
    MarkupPieces(text, segs, 0, int(text.size()), from, to, FAllowURLClick, pieces);
    // The pieces are written into one line, put into the export list once; a builder that gives its own line
    // buffer (FMarkupOut set on entry) puts it there itself.
    QString* const given = FMarkupOut;
    QString own;
    QString& out = given ? *given : own;
    out.reserve(out.size() + int(text.size()) * (c.DrawMode == dmHTML ? 8 : 12) + 16);
    FMarkupOut = &out;
    try {
        for (const TMarkupPiece& p : pieces) {
            if (c.DrawMode == dmHTML)
                WriteHtmlSegment(p.Text, p.Seg, c.DiffLine);
            else
                WriteRtfSegment(p.Text, p.Seg);
        }
    } catch (...) {
        FMarkupOut = given;
        pieces.clear();
        throw;
    }
    FMarkupOut = given;
    pieces.clear();   // they refer to this line's text
    if (!given && !own.isEmpty() && FHtml->Count() > 0) {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + own);
    }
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

void TQvCustomMemo::WriteHtmlSegment(const QString& text, const TQvSegment& seg, bool plain)
{
    if (FClosing || FHtml->Count() == 0) return;
    const TQvCustomMemoStyles* d = NamedDefinition(seg.Def ? seg.Def : SyntaxStyles());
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
        const bool blockOk = seg.BlockId > 0 && seg.BlockId <= nBlocks;
        if (inComment && !inURL) {
            if (d) take(d->CommentStyle);
        } else if (seg.BlockForce && blockOk) {
            fg = d->Blocks[seg.BlockId - 1]->Color;
            st = d->Blocks[seg.BlockId - 1]->Style;
            bg = FBkColor;
        } else if (seg.BracketId < 0 || inURL) {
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
    QString out;
    QString& dest = FMarkupOut ? *FMarkupOut : out;
    // The segment is measured first and written into the line in one go: "<" and "&" escaped straight from the
    // text, colours digit by digit.
    qsizetype lt = 0, amp = 0;
    for (QChar ch : text) {
        if (ch == u'<') ++lt;
        else if (ch == u'&') ++amp;
    }
    const qsizetype escLen = text.size() + lt * 3 + amp * 4;   // "&lt;", "&amp;"
    const bool span = plain || !ExportBlankOnly(text);   // escaping adds no blank and removes none
    const bool url = seg.Has(sbInURL) && !text.isEmpty();
    const bool plainBg = plain || ColorToRGB(bg) == ColorToRGB(FBkColor);
    const QString& cls = HtmlClassOf(st);
    qsizetype len = url ? 9 + escLen + 2 + escLen + 4 : escLen;
    if (span) len += 6 + cls.size() + (plainBg ? 14 : 25 + 7 + 8) + 7 + 3 + 7;
    // The opening depends on the class, the colours and whether the background is written: made once for each
    // such set (kept in a small table of the print state) and copied from there.
    const QString* opening = nullptr;
    if (span) {
        const int styleKey = (st & fsBold ? 1 : 0) | (st & fsItalic ? 2 : 0) | (st & fsUnderline ? 4 : 0) | (plainBg ? 8 : 0);
        const TColor fgKey = ColorToRGB(fg), bgKey = plainBg ? 0 : ColorToRGB(bg);
        // The top bits of a multiplicative hash: colours differ in their high bytes as often as in their low.
        const std::uint32_t h = (std::uint32_t(fgKey) * 0x9E3779B1u) ^ (std::uint32_t(bgKey) * 0x85EBCA77u) ^
                                (std::uint32_t(styleKey) * 0xC2B2AE3Du);
        auto& e = PrintState().SpanOpenings[(h * 0x9E3779B1u) >> 27];
        if (e.Style != styleKey || e.Fg != fgKey || e.Bg != bgKey) {
            QString t;
            TExportWriter o(t, 6 + cls.size() + 25 + 7 + 8 + 7 + 3);
            o.Put("<span ");
            o.Put(cls);
            if (plainBg)
                o.Put("style=\"color: ");
            else {
                o.Put("style=\"background-color: ");
                o.Color(bgKey);
                o.Put(";color: ");
            }
            o.Color(fgKey);
            o.Put(";\">");
            o.Finish();
            e = {fgKey, bgKey, styleKey, t};
        }
        opening = &e.Text;
        len = len - (6 + cls.size() + (plainBg ? 14 : 25 + 7 + 8) + 7 + 3) + opening->size();
    }
    TExportWriter w(dest, len);
    if (opening) w.Put(QStringView(*opening));
    const auto escaped = [&] {
        for (QChar ch : text) {
            if (ch == u'<') w.Put("&lt;");
            else if (ch == u'&') w.Put("&amp;");
            else w.Put(ch);
        }
    };
    if (url) {
        w.Put("<a href=\"");
        escaped();
        w.Put("\">");
        escaped();
        w.Put("</a>");
    } else
        escaped();
    if (span) w.Put("</span>");
    w.Finish();
    if (!FMarkupOut) {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + out);
    }
}

void TQvCustomMemo::ExportRange(bool bFragment, int& first, int& last)
{
    first = 0;
    last = LineCount() - 1;
    if (bFragment) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        first = GetWrapStartLine(sy);
        last = ey;
    } else
        ClearSelection(false);
}

void TQvCustomMemo::ExportDrawnLines(int first, int last, TDrawMode mode, QLatin1String prefix, QLatin1String suffix)
{
    TStyle style;
    GetUpStyle(style, first - 1, false);
    TExportBulkList bulk(*FHtml, std::min(last, LineCount() - 1) - first + 1);
    // Each line is drawn into one buffer (kept from line to line) and put into the list once.
    QString lineOut;
    TExportLineSink sink(FMarkupOut, lineOut);
    for (int line = first; line <= last && line < LineCount();) {
        lineOut.resize(0);
        lineOut += prefix;
        DrawLine(nullptr, line, style, mode, QRect(), false, false);
        lineOut += suffix;
        AddExportLine(*FHtml, lineOut);
        line += std::max(1, Store().GetWrappedLineCount(line));
    }
}

void TQvCustomMemo::AddHtmlHead(const QStringList& style)
{
    FHtml->Add(QStringLiteral("<html>"));
    FHtml->Add(QStringLiteral("<head>"));
    FHtml->Add(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
               CharsetMap::CodePageToCharset(int(Store().CodePage())) + QStringLiteral("\" />"));
    FHtml->Add(QStringLiteral("<title>") + QFileInfo(FFilePath).fileName() + QStringLiteral("</title>"));
    FHtml->Add(QStringLiteral("<style type=\"text/css\">"));
    for (const QString& s : style) FHtml->Add(s);
    FHtml->Add(QStringLiteral("</style>"));
    FHtml->Add(QStringLiteral("</head>"));
    FHtml->Add(QStringLiteral("<body>"));
}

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
        QStringList style = {QStringLiteral("  BODY {background: ") + ColorToHtml(bk) + u'}',
                             QStringLiteral("  A:link { color: ") + url + u'}',
                             QStringLiteral("  A:visited { color: ") + url + u'}',
                             QStringLiteral("  A:Active { color: ") + url + u'}'};
        AddHtmlHead(style + classes);
    }
    FHtml->Add(QStringLiteral("<pre style=\"font-family: monospace;\">"));
    int first = 0, last = 0;
    ExportRange(bFragment, first, last);
    ExportDrawnLines(first, last, dmHTML, QLatin1String(), QLatin1String());
    FHtml->Add(QStringLiteral("</pre>"));
    if (!bFragment) {
        FHtml->Add(QStringLiteral("</body>"));
        FHtml->Add(QStringLiteral("</html>"));
    }
}

void TQvCustomMemo::BuildHtmlBW(bool bFragment)
{
    TExportWaitCursor wait;
    FHtml->Clear();
    if (!bFragment) {
        FHtml->Add(QStringLiteral("<!DOCTYPE html"));
        FHtml->Add(QStringLiteral("PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
        FHtml->Add(QStringLiteral("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"));
        AddHtmlHead({QStringLiteral("  BODY {background: white}")});
    }
    const int points = FFont.pointSize() > 0 ? FFont.pointSize() : int(std::lround(FFont.pointSizeF()));
    FHtml->Add(QStringLiteral("<pre style=\"font-family: ") + FFont.family() + QStringLiteral(";font-size: ") +
               QString::number(points) + QStringLiteral("pt;\">"));
    int first = 0, last = 0;
    ExportRange(bFragment, first, last);
    TExportBulkList bulk(*FHtml, std::min(last, LineCount() - 1) - first + 1);
    for (int line = first; line <= last && line < LineCount();) {
        int rows = 0;
        QString s = Store().GetUnwrappedLine(line, rows);
        // "&" first, so that the text's own references ("&amp;") show as typed, as in the coloured export.
        s.replace(u'&', QLatin1String("&amp;"));
        s.replace(u'<', QLatin1String("&lt;"));
        FHtml->Add(s);
        line += std::max(1, rows);
    }
    FHtml->Add(QStringLiteral("</pre>"));
    if (!bFragment) {
        FHtml->Add(QStringLiteral("</body>"));
        FHtml->Add(QStringLiteral("</html>"));
    }
}

QString TQvCustomMemo::GetHTMLLine(int LineNo, TStyle& Style, TDrawMode DM, const QRect& PR, bool bSyntax)
{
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
    ReplaceLeadingChar(s, u' ', QChar(0x00A0));
    s.replace(u'&', QLatin1String("&amp;"));
    s.replace(u'<', QLatin1String("&lt;"));
    return s;
}

// ---- RTF ----

QString TQvCustomMemo::RtfSymbolSegment(const QString& escaped, const TQvSegment& seg, const TQvCustomMemoStyles* d, int b)
{
    QString out;
    AppendRtfSegment(out, RtfSymbolForm(seg, d, b), escaped);
    return out;
}

void TQvCustomMemo::WriteRtfSegment(const QString& text, const TQvSegment& seg)
{
    if (FHtml->Count() == 0) return;
    const TQvCustomMemoStyles* d = NamedDefinition(seg.Def ? seg.Def : SyntaxStyles());
    int b = 0;
    if (d && FIsHtml && FActive->HtmlMultiSyntax()) {
        const TRTFTableRanges& r = FActive->FRTFTableRanges;
        const std::pair<TScriptType, int> starts[] = {{scASP, r.nASP}, {scPHP, r.nPHP}, {scJS, r.nJS}, {scVB, r.nVB},
                                                      {scCSS, r.nCSS}, {scCF, r.nCF}, {scSVG, r.nSVG}};
        for (const auto& [kind, start] : starts)
            if (d != FActive->HtmlStyle() && FActive->Slot(kind) == d) b = std::max(0, start);
    }
    // The colour entry and style first (the last rule that applies wins), then the segment written once.
    using F = TRtfSegmentForm;
    F form = d ? F::Styled(b + 2, d->TextStyle) : F();
    if (!text.isEmpty()) {
        const bool inComment = seg.Has(sbInComment), inURL = seg.Has(sbInURL);
        const int nBlocks = d ? int(d->Blocks.size()) : 0, nTags = d ? int(d->Tags.size()) : 0;
        const bool blockOk = d && seg.BlockId > 0 && seg.BlockId <= nBlocks;
        const TQvCustomMemoStyles* htmlDef = FActive->HtmlStyle() ? FActive->HtmlStyle() : d;
        if (!inComment || inURL) {
            if (seg.BlockForce && blockOk)
                form = F::Styled(b + 11 + seg.BlockId, d->Blocks[seg.BlockId - 1]->Style);
            else if (seg.BracketId < 0 || inURL) {
                if (!seg.BlockForce && blockOk) form = F::Styled(b + 11 + seg.BlockId, d->Blocks[seg.BlockId - 1]->Style);
                if (d && seg.Has(sbNumber)) form = F::Styled(b + 6, d->NumberStyle.Style);
                if (d && seg.Has(sbHexNumber)) form = F::Styled(b + 7, d->HexNumberStyle.Style);
                if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword) && !seg.Has(sbInScript))
                    form = F::Styled(9, htmlDef->AttributeName.Style);
                if (seg.Has(sbSymbol)) form = RtfSymbolForm(seg, d, b);
                if (d && seg.Has(sbTagName) && IsMarkupScript(seg.ScriptType) && seg.Index >= 0 && seg.Index < nTags)
                    form = F::Styled(b + 12 + nBlocks + seg.Index, d->Tags[seg.Index]->Style);
                if (d && seg.Has(sbKeyword) && seg.Index >= 0 && seg.Index < int(d->KeyWords.size()))
                    form = F::Styled(b + 12 + nBlocks + nTags + seg.Index, d->KeyWords[seg.Index]->Style);
                if (inURL) form = F::Styled(d ? b + 11 : 10, FUrlStyle->Style);
            } else if (FIsHtml && htmlDef && seg.Has(sbInTag) && !seg.Has(sbKeyword))
                form = F::Styled(10, htmlDef->AttributeValue.Style);
            else
                form = RtfSymbolForm(seg, d, b);
        } else if (d)
            form = F::Styled(b + 8, d->CommentStyle.Style);
    }
    QString out;
    QString& dest = FMarkupOut ? *FMarkupOut : out;
    // Written into the line in one go: "\cf<n> ", the style's switches, every character in its RTF form (at most
    // 13 units), the switches off.
    TExportWriter w(dest, 3 + 11 + 1 + 9 + text.size() * 13 + 12);
    w.Put("\\cf");
    if (form.Plain)
        w.Put("1 ");
    else {
        w.Number(form.Index);
        w.Put(u' ');
        if (form.Style & (fsBold | fsItalic | fsUnderline)) {
            if (form.Style & fsBold) w.Put("\\b");
            if (form.Style & fsItalic) w.Put("\\i");
            if (form.Style & fsUnderline) w.Put("\\ul");
            w.Put(u' ');
        }
    }
    for (QChar c : text) w.RtfUnit(c.unicode());
    if (!form.Plain && (form.Style & (fsBold | fsItalic | fsUnderline))) {
        if (form.Style & fsBold) w.Put("\\b0");
        if (form.Style & fsItalic) w.Put("\\i0");
        if (form.Style & fsUnderline) w.Put("\\ul0");
        w.Put(u' ');
    }
    w.Finish();
    if (!FMarkupOut) {
        const std::int64_t last = FHtml->Count() - 1;
        FHtml->Put(last, FHtml->Get(last) + out);
    }
}

void TQvCustomMemo::BuildRtf(bool bFragment)
{
    TExportWaitCursor wait;
    ResetRtfTableRanges();
    InitPrinting();
    FHtml->Clear();
    // The colours of the screen, as the HTML export takes them: the definition's styles and groups, in the
    // order the segments' colour indexes count them.
    const TQvCustomMemoStyles* def = NamedDefinition(SyntaxStyles());
    const TColor url = FUrlStyle ? FUrlStyle->TextColor : TColor(0xFF0000);
    FHtml->Add(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + FFont.family() + QStringLiteral(";}}"));
    FHtml->Add(QStringLiteral("{\\colortbl;"));
    FHtml->Add(RtfColorEntry(def ? def->TextColor : FFontColor));
    if (def) {
        std::vector<std::pair<const TQvCustomMemoStyles*, int*>> sections;
        TRTFTableRanges& r = FActive->FRTFTableRanges;
        if (FIsHtml && FActive->HtmlMultiSyntax()) {
            int dummy = 0;
            sections = {{FActive->HtmlStyle(), &dummy}, {FActive->Slot(scASP), &r.nASP}, {FActive->Slot(scPHP), &r.nPHP},
                        {FActive->Slot(scJS), &r.nJS},  {FActive->Slot(scVB), &r.nVB},   {FActive->Slot(scCSS), &r.nCSS},
                        {FActive->Slot(scCF), &r.nCF},  {FActive->Slot(scSVG), &r.nSVG}};
            r.nSVG = -1;
        } else
            sections = {{def, nullptr}};
        int count = 0;
        const bool several = sections.size() > 1;
        const TQvCustomMemoStyles* html = FActive->HtmlStyle();
        for (auto& [d, start] : sections) {
            if (!d) continue;
            if (several && start && d != html) *start = count;
            for (TColor c : {d->TextColor, d->CharStyle.TextColor, d->StringStyle.TextColor, d->SymbolsStyle.TextColor,
                             d->NumberStyle.TextColor, d->HexNumberStyle.TextColor, d->CommentStyle.TextColor})
                FHtml->Add(RtfColorEntry(c));
            if (FIsHtml && html) {
                FHtml->Add(RtfColorEntry(html->AttributeName.TextColor));
                FHtml->Add(RtfColorEntry(html->AttributeValue.TextColor));
            } else {
                FHtml->Add(QStringLiteral("\\red0\\green0\\blue0;"));
                FHtml->Add(QStringLiteral("\\red0\\green0\\blue0;"));
            }
            FHtml->Add(RtfColorEntry(url));
            count += 10;
            for (const auto& b : d->Blocks) FHtml->Add(RtfColorEntry(b->Color)), ++count;
            for (const auto& t : d->Tags) FHtml->Add(RtfColorEntry(t->Color)), ++count;
            for (const auto& k : d->KeyWords) FHtml->Add(RtfColorEntry(k->Color)), ++count;
        }
    } else {
        for (int i = 0; i < 8; ++i) FHtml->Add(RtfColorEntry(FFontColor));
        FHtml->Add(RtfColorEntry(FAllowURLClick ? url : FFontColor));
    }
    FHtml->Add(QStringLiteral("}"));
    int first = 0, last = 0;
    ExportRange(bFragment, first, last);
    ExportDrawnLines(first, last, dmRTF, QLatin1String("{\\pard "), QLatin1String("\\par}"));
    FHtml->Add(QStringLiteral("}"));
}

// ---- saving and handing out ----

namespace {
bool SaveExportList(TQvMemoStrings& list, std::uint32_t codePage, const QString& fileName)
{
    list.SetCodePage(codePage);
    return list.SaveToFile(fileName, nullptr, nullptr);
}
}  // namespace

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
QString ExportListText(TQvMemoStrings& list)
{
    // The rows read in place, into a string sized once.
    const int n = int(list.Count());
    qsizetype total = 0;
    for (int i = 0; i < n; ++i) total += list.GetLineLength(i) + 2;
    QString s;
    s.reserve(total);
    for (int i = 0; i < n; ++i) {
        if (i) s += QLatin1String("\r\n");
        const TQvRow* r = list.GetPointerToListItem(i);
        if (!r || !r->FText) continue;
        if (r->FWide) s += QvRowWideView(*r);
        else s += QvRowLatin1View(*r);
    }
    return s;
}
}  // namespace

namespace {
// The markup as text/html for programs that paste rich text, and its source as text/plain for editors.
void PutHtmlOnClipboard(QClipboard* clip, const QString& html)
{
    if (!clip) return;
    auto* data = new QMimeData;
    const QString text = ClipboardLineBreaks(html);
    data->setHtml(text);
    data->setText(text);
    clip->setMimeData(data);
}
}  // namespace

void TQvCustomMemo::CopyHTMLToClipboard()
{
    BuildHtml(true);
    PutHtmlOnClipboard(ReachSystemClipboard(this), ExportListText(*FHtml));
}

void TQvCustomMemo::CopyHTMLToClipboardBW()
{
    BuildHtmlBW(true);
    PutHtmlOnClipboard(ReachSystemClipboard(this), ExportListText(*FHtml));
}

void TQvCustomMemo::CopyRTFToClipboard()
{
    InitPrinting();
    BuildRtf(true);
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return;
    auto* mime = new QMimeData;
    mime->setText(ClipboardLineBreaks(Selection()));
    mime->setData(QStringLiteral("text/rtf"), ::WideToMultiByte(AnsiCodePage::SystemAnsiCodePage(),
                                                                ClipboardLineBreaks(ExportListText(*FHtml))));
    clip->setMimeData(mime);
}
