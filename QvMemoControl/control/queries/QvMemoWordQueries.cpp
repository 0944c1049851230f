// Word, token and delimiter queries: which word, full word, token, identifier or number lies at the caret or at
// a text position, where a token begins, and the whole-word and tag-name tests. Completion, hints, find,
// spelling and the commands all rely on these rules, so each one is exact about its characters and edges.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

namespace QvMemoWordQueries {

// The blanks and the cached delimiters every word rule shares.
const QString kBlanks = QStringLiteral(" \t\u00A0\u00B7");
// Tag names end at these (set B); whole words also at TAB (set C).
const QString kTagNameSet = QStringLiteral(" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*'\r\n");
const QString kWholeWordSet = QStringLiteral(" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n");
// The symbols of a document without a definition, for the token left of a position.
const QString kFixedSymbols = QStringLiteral(".,:;+*()!\"#%&/\\[]{}?<> \t'\u00A0\u00B7");

bool IsDecimal(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHex(QChar c) { return IsDecimal(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// The run around column x of s whose characters are not boundaries: 1-based start..end (empty when end < start).
// False when x lies beyond the line.
template <class Boundary>
bool RunAround(const QString& s, int x, Boundary boundary, int& start, int& end)
{
    const int L = int(s.size());
    if (x < 0 || L < x) return false;
    end = x;
    for (int i = x + 1; i <= L && !boundary(s[i - 1]); ++i) end = i;
    start = x + 1;
    for (int i = x; i >= 1 && !boundary(s[i - 1]); --i) start = i;
    return true;
}

QString Chars(const QString& s, int start, int end)   // 1-based, inclusive
{
    return end < start ? QString() : s.mid(start - 1, end - start + 1);
}

}  // namespace QvMemoWordQueries

using namespace QvMemoWordQueries;

// The style's symbols add to the blanks, cached and user delimiters here. The apostrophe is tested
// separately because it splits words as soon as the style has any symbols, even if it is not
// listed among them.
bool TQvCustomMemo::IsWordDelimiter(QChar c) const
{
    if (kBlanks.contains(c) || FCachedDelimiters.contains(c) || FUserDelimiters.contains(c)) return true;
    const TQvCustomMemoStyles* st = SyntaxStyles();
    return st && !st->Symbols.isEmpty() && (c == u'\'' || st->Symbols.contains(c));
}

bool TQvCustomMemo::IsSymbolBoundary(QChar c) const
{
    const TQvCustomMemoStyles* st = SyntaxStyles();
    // Once the style has symbols they replace the cached and user delimiters instead of joining
    // them, so a user delimiter that is missing from Symbols no longer splits a token here, though
    // it does in IsWordDelimiter.
    if (!st || st->Symbols.isEmpty())
        return kBlanks.contains(c) || FCachedDelimiters.contains(c) || FUserDelimiters.contains(c);
    return st->Symbols.contains(c) || c == u' ' || c == u'\'' || c == u'\t' || c == QChar(0xB7);
}

bool TQvCustomMemo::IsAltSelectDelimiter(QChar c) const
{
    return FSelectDelimitersAlt.contains(c) || CharIsWhiteSpace(c, true);
}

// ASCII only, and the hyphen counts: "my-name" is one identifier, while an accented letter ends
// it.
bool TQvCustomMemo::IsIdentifierChar(QChar c) noexcept
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString TQvCustomMemo::IdentifierInLine(QStringView s, int x)
{
    const int L = int(s.size());
    // The character to the right of x must itself belong to the identifier, so a caret just behind
    // the last letter finds nothing, unlike with RunAround. In "a foo", x = 3 stops with i = 2 and
    // j = 6, and mid(2, 3) yields "foo".
    if (x < 0 || x + 1 > L || !IsIdentifierChar(s[x])) return QString();
    int i = x + 1;
    while (i >= 1 && IsIdentifierChar(s[i - 1])) --i;
    int j = x + 1;
    while (j <= L && IsIdentifierChar(s[j - 1])) ++j;
    return s.mid(i, j - 1 - i).toString().trimmed();
}

QString TQvCustomMemo::WordAtCursorPos(int& Pos, bool bSetSelection)
{
    // Pos stays 0 when there is no line or the caret lies beyond its text. An empty word still
    // sets it, to the column after the caret.
    Pos = 0;
    if (LineCount() == 0) return QString();
    // A caret row below the last line is moved onto that line, so even a mere query can change the
    // caret.
    if (FCurY >= LineCount()) SetCurY(LineCount() - 1);
    const QString s = LineText(FCurY);
    int start = 0, end = 0;
    const bool sync = FSyncEdit;
    if (!RunAround(s, FCurX, [&](QChar c) { return sync ? IsDelimiter(c) : IsSpaceChar(c); }, start, end))
        return QString();
    Pos = start;
    if (bSetSelection) {
        // Pos is 1-based but selection columns are 0-based, hence start - 1; end needs no change
        // since it lies after the last character. An empty word gives a selection of no width at
        // the caret.
        SetSelectionFields(start - 1, FCurY, end, FCurY);
        FCurX = end;
        FBkState.CurX = end;
        FOldCurX = TextLength(FCurY, end);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
    }
    return Chars(s, start, end);
}

QString TQvCustomMemo::WordAtCursor(bool bSetSelection)
{
    int pos = 0;
    return WordAtCursorPos(pos, bSetSelection);
}

QString TQvCustomMemo::WordAtXY(int x, int y) const
{
    if (y < 0 || y >= LineCount()) return QString();
    const QString s = LineText(y);
    int start = 0, end = 0;
    if (!RunAround(s, x, [this](QChar c) { return IsSpaceChar(c); }, start, end)) return QString();
    return Chars(s, start, end);
}

QString TQvCustomMemo::FullWordAtCursor()
{
    if (LineCount() == 0) return QString();
    if (FCurY >= LineCount()) SetCurY(LineCount() - 1);
    const QString s = LineText(FCurY);
    const int L = int(s.size()), x = FCurX;
    if (x < 0 || L < x) return QString();
    // Markup ends a full word at the tag brackets: < on the right, > on the left.
    const bool html = FIsHtml;
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // In "<b>text</b>" with the caret at 5, the right scan stops before "<" and the left one after
    // ">", giving "text". Each bracket counts in one direction only, so from column 1 the result
    // is "<b>text".
    int end = x;
    for (int i = x + 1; i <= L && !blank(s[i - 1]) && !(html && s[i - 1] == u'<'); ++i) end = i;
    int start = x + 1;
    for (int i = x; i >= 1 && !blank(s[i - 1]) && !(html && s[i - 1] == u'>'); --i) start = i;
    return Chars(s, start, end);
}

QString TQvCustomMemo::FullWordAtXY(int x, int y) const
{
    if (y < 0 || y >= LineCount()) return QString();
    const QString s = LineText(y);
    int start = 0, end = 0;
    if (!RunAround(s, x, [](QChar c) { return c == u' ' || c == u'\t'; }, start, end)) return QString();
    return Chars(s, start, end);
}

QString TQvCustomMemo::TokenAtXY(int x, int y, bool bSymbolBoundary) const
{
    if (y < 0 || y >= LineCount() || x < 0) return QString();
    const QString s = LineText(y);
    const int L = int(s.size());
    // Unlike RunAround, this needs a character at column x: the position at the line end gives no
    // token.
    if (x + 1 > L) return QString();
    const auto boundary = [&](QChar c) { return bSymbolBoundary ? IsSymbolBoundary(c) : IsWordDelimiter(c); };
    int i = x + 1;
    while (i > 0 && !boundary(s[i - 1])) --i;
    int j = x + 1;
    while (j <= L && !boundary(s[j - 1])) ++j;
    // Characters i + 1 .. j - 1; a boundary at column x leaves none.
    return j - 1 > i ? s.mid(i, j - 1 - i).trimmed() : QString();
}

QString TQvCustomMemo::TokenAtLeftOfXY(int x, int y, bool bCheckLeftPoint, bool bWordComplete,
                                       const QString& strAllow) const
{
    if (y < 0 || y >= LineCount()) return QString();
    const QString s = LineText(y);
    if (x < 0 || int(s.size()) < x) return QString();
    const TQvCustomMemoStyles* st = bWordComplete && FIsHtml ? HtmlStyle() : SyntaxStyles();
    const bool bySymbols = bWordComplete && st && !st->Symbols.isEmpty();
    const QString S = st ? st->Symbols + QStringLiteral(" \t'\u00A0\u00B7") : kFixedSymbols;
    int start = x + 1;
    for (int i = x; i >= 1; --i) {
        // The scan never goes left of FDotPoint's column, and the character right of that point is
        // taken without a delimiter test. With the point at 4 and x = 7, the result is columns 4
        // to 6. Only the column is compared, not the row.
        if (bCheckLeftPoint && i <= FDotPoint.x() + 1) {
            start = FDotPoint.x() + 1;
            break;
        }
        const QChar c = s[i - 1];
        // Any one of the three tests keeps a character. Left of column 3 in "a.b", with the dot as
        // a delimiter, the result is "b"; with "." in strAllow it is "a.b".
        if ((bySymbols && !S.contains(c)) || !IsWordDelimiter(c) || strAllow.contains(c)) {
            start = i;
            continue;
        }
        break;
    }
    return start > x ? QString() : s.mid(start - 1, x - start + 1);
}

QString TQvCustomMemo::IdentifierAtCursor() const
{
    if (FCurY < 0 || FCurY >= LineCount()) return QString();
    return IdentifierInLine(LineText(FCurY), FCurX);
}

QString TQvCustomMemo::NumberAtCursor(bool bHex) const
{
    if (FCurY < 0 || FCurY >= LineCount() || FCurX < 0) return QString();
    const QString s = LineText(FCurY);
    const int L = int(s.size());
    // Signs, decimal points and a "0x" prefix are not digits: in "0x1F" with the caret before F,
    // the hexadecimal result is "1F".
    const auto digit = [bHex](QChar c) { return bHex ? IsHex(c) : IsDecimal(c); };
    // The left scan starts at the character right of the caret. After selecting "42" rightwards in
    // "x 42 y" the caret is at 4, where that character is a blank; stepping back one starts the
    // scan on the 2, and the number is found.
    int i = FCurX + 1;
    // Only the columns of the selection are compared: a selection made leftwards starts one further right.
    if (FSelStartX < FSelEndX) --i;
    else if (FSelEndX < FSelStartX) ++i;
    if (i > L) return QString();
    while (i >= 1 && digit(s[i - 1])) --i;
    const int start = i + 1;
    int j = FCurX + 1;
    while (j >= 1 && j <= L && digit(s[j - 1])) ++j;
    return j > start ? s.mid(start - 1, j - start).trimmed() : QString();
}

QString TQvCustomMemo::LettersBeforeCaret()
{
    if (LineCount() == 0) return QString();
    if (FCurY >= LineCount()) SetCurY(LineCount() - 1);
    const QString s = LineText(FCurY);
    if (FCurX < 0 || int(s.size()) < FCurX) return QString();
    static const QString notLetters = QStringLiteral(")*+>@]^}");
    // Unicode letters count here, but digits and underscores end the run: before a caret behind
    // "x1ab" the result is "ab".
    int i = FCurX;
    while (i >= 1 && s[i - 1].isLetter() && !notLetters.contains(s[i - 1])) --i;
    return s.mid(i, FCurX - i).trimmed();
}

int TQvCustomMemo::FindBeginOfToken() const
{
    const QString s = LineText(FCurY);
    // Positions outside the line read as a null character, so a caret beyond the text does not
    // index out of range.
    const auto at = [&](int i) { return i >= 1 && i <= s.size() ? s[i - 1] : QChar(); };
    int r = FCurX + 1, c = 0;
    for (;;) {
        c = r - 1;
        if (r <= 1 || IsWordDelimiter(at(c))) break;
        --r;
    }
    // c is the 1-based position of the delimiter, which equals the 0-based column where the token
    // begins: 2 for "a foo" with the caret at 5, and 0 when no delimiter precedes it.
    return c;
}

int TQvCustomMemo::FindOpenBracketAfterIdentifier(QChar& bracket) const
{
    bracket = QChar();
    const QString s = LineText(FCurY);
    const int L = int(s.size());
    if (FCurX < 0 || FCurX >= L) return FCurX;
    for (int i = FCurX + 1; i <= L; ++i) {
        const QChar c = s[i - 1];
        if (c == u'(' || c == u'[' || c == u'{') {
            bracket = c;
            return i - 1;
        }
        // Blanks are not skipped: from column 0, "foo(" returns 3 with the bracket set, while "foo
        // (" also returns 3 but leaves it null.
        if (!IsIdentifierChar(c)) return i - 1;
    }
    // The identifier runs to the line end: the end column still covers all of it.
    return L;
}

int TQvCustomMemo::LeadingMarkerPos(const QString& marker, const QString& text, bool bSkipBlanks)
{
    // Every text starts with an empty string, so without this test an empty marker would be
    // reported as found.
    if (marker.isEmpty()) return 0;
    int offset = 1;
    if (bSkipBlanks)
        while (offset <= text.size() && (text[offset - 1] == u'\t' || text[offset - 1] == u' ' ||
                                         text[offset - 1] == QChar(0xA0)))
            ++offset;
    // The result is 1-based so that 0 can mean not found: "//" in "  //x" gives 3 when blanks are
    // skipped and 0 otherwise.
    return QStringView(text).mid(offset - 1).startsWith(marker) ? offset : 0;
}

QString TQvCustomMemo::ExtractLeadingToken(const QString& text)
{
    if (text.isEmpty()) return QString();
    const QChar q = text[0];
    if (q == u'"' || q == u'\'') {
        const int close = int(text.indexOf(q, 1));
        // The token keeps its quotes, and an unclosed quote takes the whole text.
        return close < 0 ? text : text.left(close + 1);
    }
    const int blank = int(text.indexOf(u' '));
    return blank < 0 ? text : text.left(blank);
}

bool TQvCustomMemo::IsTagNameStart(int line, int index) const
{
    if (index < 1) return false;
    const QString s = LineText(line);
    // The nearest delimiter at or before index decides: the name in "<div" qualifies, but in
    // "</div" the slash is met first and the answer is false.
    for (int i = std::min(index, int(s.size())); i >= 1; --i)
        if (kTagNameSet.contains(s[i - 1])) return s[i - 1] == u'<';
    return false;
}

// index is 1-based, and the edges of the text count as word boundaries. The underscore is not in
// the set, so "cat" is a whole word in "cat.x" but not in "cat_x".
bool TQvCustomMemo::IsWholeWordInText(const QString& text, int index, int length)
{
    if (index >= 2 && !kWholeWordSet.contains(text[index - 2])) return false;
    const int after = index + length;   // 1-based index of the character after the range
    return !(after <= text.size() && !kWholeWordSet.contains(text[after - 1]));
}
