/*
 * Scans the memo once, line by line, and counts words, characters, spaces and line lengths for the
 * whole text and for the selection. Separator tests decide where a word stops, and every finished
 * word passes through one closing step that raises the totals and, if a table was given, hands the
 * word to a filter. The filter trims or drops words already counted, so the table can add up to
 * less than the word total.
 */
#include "WordCountStandIn.h"

#include "QvMemoControl/control/QvMemoFull.h"

#include <algorithm>

namespace {

// The punctuation that ends a word (the hyphen is not among it).
bool WcIsD1(char16_t c) {
    switch (c) {
    case u'(': case u')': case u'[': case u']': case u'{': case u'}': case u',': case u'.': case u';': case u':':
    case u'=': case u'<': case u'>': case u'+': case u'/': case u'\\': case u'?': case u'!': case u'|':
    case 0x00A8: case u'_': case 0x00A4: case u'&': case 0x00B4: case u'`': case u'^': case u'*': case u'#':
    case u'$': case u'%': case u'\'': case u'"':
        return true;
    default:
        return false;
    }
}

bool WcIsD2(char16_t c) {
    if (WcIsD1(c)) return true;
    return c == u'\t' || c == u' ' || c == 0x00A0 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// ASCII punctuation is trimmed from a word's ends, except the at sign and the backtick. A tilde
// does not end a word in the scan, so ~foo~ arrives whole and is tabled as foo.
bool WcStrip(char16_t c) {
    return c == u'\t' || c == u' ' || c == 0x7F || (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@' && c != u'@') ||
           (c >= u'[' && c <= u'`' && c != u'`') || (c >= u'{' && c <= u'~');
}

void WcAddWord(QHash<QString, int>& Words, QStringView W, bool CaseSensitive) {
    qsizetype a = 0, b = W.size();
    while (a < b && WcStrip(W[a].unicode())) ++a;
    while (b > a && WcStrip(W[b - 1].unicode())) --b;
    // A word made only of trimmed characters, such as ~~, is kept whole.
    QStringView w = a < b ? W.mid(a, b - a) : W;
    const qsizetype eq = w.indexOf(u'=');
    if (eq >= 0) w = w.left(eq);
    if (w.isEmpty()) return;
    // A lone @ raises the word total but gets no table entry; a lone 7 gets one.
    if (w.size() == 1 && w[0].unicode() <= 64 && !w[0].isDigit()) return;
    ++Words[CaseSensitive ? w.toString() : w.toString().toLower()];
}

}  // namespace

// D is reset, but Words is only added to: pass an empty table for fresh counts.
void WordCountStandIn(TQvMemo& Memo, TWordCountData& D, QHash<QString, int>* Words, bool CaseSensitive) {
    D = TWordCountData();
    const auto* lines = Memo.Lines();
    if (!lines) return;
    int sx = Memo.SelStartX(), sy = Memo.SelStartY(), ex = Memo.SelEndX(), ey = Memo.SelEndY();
    // A selection made backwards has its ends swapped, since the ranges below need start before
    // end.
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    const bool hasSel = !Memo.ColumnMode() && (sx != ex || sy != ey);
    if (hasSel) D.nsLines = ey - sy + 1 - (ex == 0 ? 1 : 0);
    const int n = lines->GetCount();
    D.nLines = n;
    for (int y = 0; y < n; ++y) {
        const QString line = lines->GetLineString(y);
        const int len = int(line.size());
        const bool lineInSel = hasSel && y >= sy && y <= ey;
        if (len == 0) {
            ++D.nBlank;
            // A blank line counts as selected only if the selection starts at or before its column
            // 0 and goes on to a later line.
            if (lineInSel && (y > sy || sx == 0) && (y < ey)) ++D.nsBlank;
            continue;
        }
        D.nLongest = std::max(D.nLongest, len);
        // Columns past the line's end are clamped to its length; a line outside the selection gets
        // the empty range len to len.
        const int selFrom = !lineInSel ? len : y == sy ? std::min(sx, len) : 0;
        const int selTo = !lineInSel ? len : y == ey ? std::min(ex, len) : len;
        if (lineInSel) D.nsLongest = std::max(D.nsLongest, selTo - selFrom);
        const char16_t* s = reinterpret_cast<const char16_t*>(line.constData());
        bool inWord = false, wordSelCounted = false;
        int wordStart = 0;
        D.nCharacters += len;
        if (lineInSel) D.nsCharacters += std::max(0, selTo - selFrom);
        auto endWord = [&](int p, bool sel) {
            ++D.nWords;
            if (sel && !wordSelCounted) ++D.nsWords;
            if (Words) WcAddWord(*Words, QStringView(s + wordStart, p - wordStart), CaseSensitive);
            inWord = false;
            wordSelCounted = false;
        };
        for (int p = 0; p < len; ++p) {
            const char16_t c = s[p];
            const bool sel = p >= selFrom && p < selTo;
            // A word cut by the selection's end counts as selected.
            if (lineInSel && y == ey && p == ex && inWord) {
                ++D.nsWords;
                wordSelCounted = true;
            }
            if (c == u'\t' || c == u' ' || c == 0x00A0) {
                if (c == u'\t') {
                    ++D.nTabs;
                    if (sel) ++D.nsTabs;
                } else {
                    ++D.nSpaces;
                    if (sel) ++D.nsSpaces;
                }
                if (inWord) endWord(p, sel);
                continue;
            }
            const bool last = p == len - 1;
            if (c == u'-') {
                // The hyphen in well-known stays inside the word, while a--b gives two words and a
                // trailing hyphen closes its word.
                if (last || WcIsD2(s[p + 1]) || s[p + 1] == u'-') {
                    if (inWord) endWord(p, sel);
                    continue;
                }
                if (!inWord) continue;
            } else if (WcIsD1(c)) {
                const bool apostrophe = (c == u'\'' || c == 0x2019) && inWord && !last && !WcIsD2(s[p + 1]);
                if (!apostrophe) {
                    if (inWord) endWord(p, sel);
                    continue;
                }
            } else if (!inWord) {
                inWord = true;
                wordStart = p;
            }
            if (last && inWord) endWord(p + 1, sel);
        }
    }
}
