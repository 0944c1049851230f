// Column, tab and line-break helpers, and text measuring through QFontMetricsF.
#include "QvMemoWrapHelpers.h"

#include "QvMemoFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>

// Converts between character indexes and tab-expanded columns, picks where a row should break, and
// measures how much text fits a pixel width. The break finders share the two character tests below
// and return a count of characters to keep on the row. The free functions keep no state, while the
// measuring class fixes its font metrics at construction.
bool QvIsWrapBreakChar(QChar c) noexcept
{
    switch (c.unicode()) {
    case ' ': case '\t': case ',': case '.': case ':': case ';': case '=': case ')': case '}': case ']':
    case '>': case '(': case '{': case '[': case '<':
        return true;
    default:
        return false;
    }
}

bool QvIsOpenBracket(QChar c) noexcept
{
    const char16_t u = c.unicode();
    return u == '(' || u == '{' || u == '[' || u == '<';
}

int QvToRealStringPos(int column, QStringView text, int TabSize) noexcept
{
    if (TabSize <= 0)
        TabSize = 1;
    int col = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        // A tab runs to the next multiple of TabSize. With TabSize 4 in "a\tb", the tab covers
        // columns 1 to 3, so column 2 gives index 1.
        const int w = text[i] == u'\t' ? TabSize - col % TabSize : 1;
        if (col + w > column)
            return i;
        col += w;
    }
    return int(text.size());
}

int QvFromRealCursorPos(int pos, QStringView text, int TabSize) noexcept
{
    if (TabSize <= 0)
        TabSize = 1;
    int col = 0;
    const int n = std::min<int>(pos, int(text.size()));
    for (int i = 0; i < n; ++i)
        col += text[i] == u'\t' ? TabSize - col % TabSize : 1;
    // Positions past the end count one column each: index 5 in "a\tb" with TabSize 4 gives 5 + 2 =
    // 7.
    return col + std::max(0, pos - n);
}

int QvFindLineBreakFromString(QStringView W, int nMargin, int nOffset) noexcept
{
    const int len = int(W.size());
    if (len < nMargin)
        return len;
    const int low = std::max(nMargin - nOffset, 8);
    for (int p = std::min(nMargin, len); p > low; --p) {
        const QChar c = W[p - 1];
        // With nMargin 80 and nOffset 20, positions 80 down to 61 are tried; a comma at 72 gives
        // 72, but "(" there gives 71, so the bracket moves to the next row.
        if (QvIsWrapBreakChar(c))
            return QvIsOpenBracket(c) ? p - 1 : p;
    }
    return nMargin - 1;
}

int QvFindLineBreak(QStringView W, int nMargin, int nOffset) noexcept
{
    const int low = std::max(nMargin - nOffset, 0);
    for (int p = int(W.size()); p > low; --p) {
        const QChar c = W[p - 1];
        if (QvIsWrapBreakChar(c)) {
            const int r = QvIsOpenBracket(c) ? p - 1 : p;
            // The scan starts at the end of W, so the result may exceed nMargin. A break at 7 with
            // nMargin 10 is raised to 9.
            return std::max(r, nMargin - 1);
        }
    }
    return std::max(nMargin - 1, 0);
}

bool QvIsTextComplex(QStringView s) noexcept
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x0300)
            continue;
        // A surrogate is half a character and can't be classified alone, so its presence makes the
        // text complex.
        if (c.isSurrogate() || c.isMark())
            return true;
        switch (c.direction()) {
        case QChar::DirR: case QChar::DirAL: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirRLI:
            return true;
        default:
            break;
        }
        // Indic, South-East Asian and other scripts that form clusters.
        if ((u >= 0x0900 && u <= 0x109F) || (u >= 0x1780 && u <= 0x18AF) || (u >= 0xA800 && u <= 0xABFF))
            return true;
    }
    return false;
}

namespace {
// Wrapping measures what the editor paints: the installed family a stored name resolves to, without kerning.
QFont MeasuredFont(const QFont& font)
{
    QFont f = QvResolveEditorFont(font);
    f.setKerning(false);
    return f;
}
}  // namespace

TQvTextMeasure::TQvTextMeasure(const QFont& font) : FFont(font)
{
    const QFont measured = MeasuredFont(font);
    FMetrics = std::make_unique<QFontMetricsF>(measured);
    // A proportional font leaves FAdvance at 0, which sends FitCount to the bisection.
    FFixedPitch = QvIsMonospaced(measured);
    if (FFixedPitch)
        FAdvance = FMetrics->horizontalAdvance(QLatin1Char('M'));
}

TQvTextMeasure::~TQvTextMeasure() = default;

double TQvTextMeasure::Width(QStringView s) const
{
    return FMetrics->horizontalAdvance(s.toString());
}

int TQvTextMeasure::FitCount(QStringView s, int maxWidth) const
{
    const int n = int(s.size());
    if (n == 0 || maxWidth <= 0)
        return 0;
    // Fast path: a fixed-pitch font and Latin-1 text advance by one cell per character.
    if (FFixedPitch && FAdvance > 0 && std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; }))
        return std::min(n, int((maxWidth + 0.001) / FAdvance));
    // Otherwise the widest prefix that fits, by bisection over measured prefixes (shaping included).
    int lo = 0, hi = n;
    while (lo < hi) {
        // Rounding up guarantees progress: with lo 3 and hi 4, rounding down would retry 3
        // forever.
        const int mid = (lo + hi + 1) / 2;
        if (FMetrics->horizontalAdvance(s.left(mid).toString()) <= maxWidth + 0.001)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
