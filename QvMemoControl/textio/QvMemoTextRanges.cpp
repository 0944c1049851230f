// Text ranges, row searches, row edits, selection length and the natural-order sort.
#include "QvMemoTextRanges.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "common/QvUniUtils.h"

#include <algorithm>

namespace QvTextRanges {
namespace {

// Rows are valid from 0 to RowCount() - 1. The helpers below share this guard, and each picks its
// own answer for a row outside that range.
bool Exists(const TQvRowAccess& rows, int line) { return line >= 0 && line < rows.RowCount(); }

using QvBlanks::IsBlankOrNbsp;

// onlyLF is tested first, so it wins when both flags are set, and hexTextData switches both flags
// off. A row with no recorded bits falls through to the last line like a CR LF one.
QStringView BreakText(unsigned bits, bool onlyCRLF, bool hexTextData, bool onlyLF) {
    // The function hands out views, so the strings have to be static; a view of a local QString
    // would dangle after the return.
    static const QString crlf = QStringLiteral("\r\n"), lf = QStringLiteral("\n"), cr = QStringLiteral("\r"),
                         ff = QStringLiteral("\f");
    if (onlyLF && !hexTextData) return lf;
    if (onlyCRLF && !hexTextData) return crlf;
    if (bits == QvText::BreakCR) return cr;
    if (bits == QvText::BreakLF) return lf;
    return hexTextData ? QStringView(ff) : QStringView(crlf);
}

} // namespace

QString GetText(const TQvRowAccess& rows, int starty, int endy, int startx, int endx, bool binaryMode, bool onlyCRLF,
                bool hexTextData, bool onlyLF, bool columnMode) {
    const int count = rows.RowCount();
    if (count == 0) return {};
    // An empty range on one row is caught before the swaps. In column mode startx 5 and endx 4
    // would otherwise be exchanged and yield two characters.
    if (starty == endy && startx == endx + 1) return {};
    if (endy < starty || (columnMode && startx > endx)) {
        // The columns travel with their rows here. The column swap on the next line comes after
        // it, because it judges the final order.
        if (endy < starty) { std::swap(starty, endy); std::swap(startx, endx); }
        if (columnMode && startx > endx) std::swap(startx, endx);
    }
    starty = std::clamp(starty, 0, count - 1);
    endy = std::clamp(endy, 0, count - 1);
    const QString first = rows.RowText(starty);
    // startx may end up one past the last character; the first row then gives no text of its own,
    // only the break that follows it.
    startx = std::clamp(startx, 1, int(first.size()) + 1);
    if (starty == endy) {
        endx = std::min(endx, int(first.size()));
        return endx >= startx ? first.mid(startx - 1, endx - startx + 1) : QString();
    }
    const QString lastRow = rows.RowText(endy);
    // endx may become 0: the result then ends with the break before the last row.
    endx = std::clamp(endx, 0, int(lastRow.size()));
    // Size the result once, then fill it.
    qsizetype total = first.size() - (startx - 1) + endx;
    // The break belongs to the row that it precedes, so it is asked of row j and not of j - 1. A
    // word-wrap row continues its line and gets none.
    auto breakBefore = [&](int j) -> QStringView {
        if (binaryMode || rows.RowWrapped(j)) return {};
        return BreakText(rows.RowBreak(j), onlyCRLF, hexTextData, onlyLF);
    };
    // This loop must skip and count exactly as the filling loop below does, or the reserved size
    // is off. With rows "abc", "de", "fg", from column 2 of the first to column 1 of the last and
    // CR LF breaks, total starts at 3 - 1 + 1 = 3, becomes 7 after "de" and ends at 9.
    for (int j = starty + 1; j <= endy; ++j) {
        if (j < endy && !rows.RowEnabled(j)) continue;
        total += breakBefore(j).size();
        if (j < endy) total += rows.RowLength(j);
    }
    QString out;
    out.reserve(total);
    out.append(QStringView(first).mid(startx - 1));
    for (int j = starty + 1; j <= endy; ++j) {
        if (j < endy && !rows.RowEnabled(j)) continue;
        out.append(breakBefore(j));
        if (j < endy) rows.AppendRowTo(j, out);
    }
    out.append(QStringView(lastRow).left(endx));
    return out;
}

QString GetText(const TQvRowAccess& rows) {
    const int n = rows.RowCount();
    return n ? GetText(rows, 0, n - 1, 1, int(rows.RowLength(n - 1)), false, true, false, false) : QString();
}

QString GetTextWithLinefeeds(const TQvRowAccess& rows) {
    const int n = rows.RowCount();
    return n ? GetText(rows, 0, n - 1, 1, int(rows.RowLength(n - 1)), false, false, false, false) : QString();
}

QString GetStringAt(const TQvRowAccess& rows, int line, int index, int len, bool trim) {
    if (index <= 0 || !Exists(rows, line)) return {};
    const QString s = rows.RowText(line);
    // The length is cut to what the row has from index on. With "abc", index 2 and len 10 leave 2;
    // index 5 gives -1, which ends as an empty string.
    len = std::min(len, int(s.size()) - index + 1);
    if (trim) {
        // Trimming only narrows the requested window and never reaches beyond it: in "  ab  cd",
        // index 1 and len 6 give "ab".
        while (len > 0 && IsBlankOrNbsp(s[index - 1])) { ++index; --len; }
        while (len > 0 && IsBlankOrNbsp(s[index - 1 + len - 1])) --len;
    }
    return len > 0 ? s.mid(index - 1, len) : QString();
}

// A missing row, or a column outside the text, gives U+0000, which looks the same as a U+0000
// stored in the row.
QChar GetCharAt(const TQvRowAccess& rows, int line, int index) {
    if (!Exists(rows, line) || index < 1) return QChar(0);
    const QString s = rows.RowText(line);
    return index <= s.size() ? s[index - 1] : QChar(0);
}

QString GetTabExpanded(const TQvRowAccess& rows, int line, int tabSize) {
    if (!Exists(rows, line)) return {};
    const QString s = rows.RowText(line);
    // A tabSize of 0 or less would break the modulo below, so such a row comes back with its tabs.
    if (!s.contains(u'\t') || tabSize <= 0) return s;
    QString out;
    out.reserve(s.size() + 8 * tabSize);
    for (QChar c : s) {
        // The tab fills up to the next multiple of tabSize, counted in the expanded text. With
        // tabSize 4, "a\tb" gets 3 spaces, while a tab that already stands on a stop gets 4.
        if (c == u'\t') out.append(QString(tabSize - out.size() % tabSize, u' '));
        else out.append(c);
    }
    return out;
}

// Missing and empty rows count as blank, the latter because all_of is true for an empty range.
bool IsLineBlank(const TQvRowAccess& rows, int line) {
    if (!Exists(rows, line)) return true;
    const QString s = rows.RowText(line);
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

bool IsAnsiBetween(const TQvRowAccess& rows, int line, int ns, int ne) {
    if (!Exists(rows, line)) return false;
    const QString s = rows.RowText(line);
    ns = std::max(ns, 1);
    // An ne of 0 or less, or past the end, means up to the end of the row. If no column is left to
    // test, the answer is true.
    if (ne <= 0 || ne > s.size()) ne = int(s.size());
    for (int i = ns; i <= ne; ++i)
        if (s[i - 1].unicode() >= 256 || s[i - 1] == u'\t') return false;
    return true;
}

int WPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, bool wildcards) {
    return Exists(rows, line) ? WPosWildMax(sub, rows.RowText(line), index, 0, wildcards) : 0;
}

int WNCPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index) {
    return Exists(rows, line) ? WNoCasePosMax(sub, rows.RowText(line), index, 0) : 0;
}

int WRPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index) {
    return Exists(rows, line) ? WLastPosFrom(sub, rows.RowText(line), index, 1) : 0;
}

int WNCRPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index) {
    return Exists(rows, line) ? WNoCaseLastPos(sub, rows.RowText(line), index, 0) : 0;
}

int WTextPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, int max, bool lowerCase) {
    if (!Exists(rows, line)) return 0;
    const QString s = rows.RowText(line);
    // The sum is taken in 64 bits so that a max near INT_MAX cannot overflow it.
    if (qint64(index) + max > s.size()) max = int(s.size());
    return TQvUniUtils::WTextPos(sub, s, index, max, lowerCase);
}

int WRegexPosAt(const TQvRowAccess& rows, int line, const QString& sub, int index, QString& sx,
                const TRegExFindEvent& onRegExFind) {
    // sx is cleared before any early return, so the caller never sees the text of an earlier
    // match. Unlike the searches above, a failure here is -1, not 0. Empty rows are not passed to
    // the handler at all.
    sx.clear();
    int result = -1;
    if (!Exists(rows, line) || !onRegExFind) return -1;
    const QString s = rows.RowText(line);
    if (s.isEmpty()) return -1;
    onRegExFind(sub, s, int(s.size()), index, sx, result);
    return result;
}

int InsertAt(TQvRowEdit& rows, int line, const QString& s, int index) {
    if (!Exists(rows, line)) return 0;
    QString t = rows.RowText(line);
    // An index below 1 inserts at the front and one past the end appends. The new row length is
    // returned, with 0 for a missing row.
    t.insert(std::clamp(index - 1, 0, int(t.size())), s);
    rows.SetRowText(line, t);
    return int(t.size());
}

int DeleteAt(TQvRowEdit& rows, int line, int index, int len) {
    if (!Exists(rows, line)) return 0;
    QString t = rows.RowText(line);
    // Outside these bounds the row is not rewritten and its unchanged length is returned. A len
    // that runs past the end is cut by QString::remove.
    if (index >= 1 && index <= t.size() && len > 0) {
        t.remove(index - 1, len);
        rows.SetRowText(line, t);
    }
    return int(t.size());
}

void OverWriteAt(TQvRowEdit& rows, int line, const QString& s, int index) {
    if (!Exists(rows, line) || index < 1) return;
    QString t = rows.RowText(line);
    // The row never grows: what does not fit is dropped. "XY" written at column 6 of "abcdef"
    // gives "abcdeX".
    for (int k = 0; k < s.size() && index - 1 + k < t.size(); ++k) t[index - 1 + k] = s[k];
    rows.SetRowText(line, t);
}

void SetAt(TQvRowEdit& rows, int line, const QString& s) {
    if (Exists(rows, line)) rows.SetRowText(line, s);
}

void CopyLineTo(TQvRowEdit& rows, int sourceLine, int destLine) {
    // The source text is appended to what the destination row already holds, and the source row
    // stays as it is.
    if (Exists(rows, sourceLine) && Exists(rows, destLine))
        rows.SetRowText(destLine, rows.RowText(destLine) + rows.RowText(sourceLine));
}

QString RemoveTrailingBlanks(TQvRowEdit& rows, int line, bool spacesOnly) {
    if (!Exists(rows, line)) return {};
    const QString t = rows.RowText(line);
    qsizetype end = t.size();
    while (end > 0 && t[end - 1].isSpace() && !(spacesOnly && t[end - 1] == u'\t')) --end;
    // With nothing to strip the row is not written. Otherwise the removed tail is returned, so the
    // old text is the new text plus the result. With spacesOnly the scan stops at a tab: "ab \t "
    // loses just its last space.
    if (end == t.size()) return {};
    rows.SetRowText(line, t.left(end));
    return t.mid(end);
}

int SelectionLength(const TQvRowAccess& rows, const TQvSelection& sel, bool includeCRLF, bool realCRLF) {
    if (sel.HexView) return sel.HexSelectionLength;
    int sx = sel.SelStartX, sy = sel.SelStartY, ex = sel.SelEndX, ey = sel.SelEndY;
    // The ends are put in document order first, because the length formulas below subtract start
    // from end.
    if (ey < sy || (ey == sy && ex < sx)) { std::swap(sx, ex); std::swap(sy, ey); }
    if (sel.ColumnMode && sx > ex) std::swap(sx, ex);
    const int count = rows.RowCount();
    if (sy < 0 || ey < 0 || sy >= count || ey >= count) return 0;
    sx = std::min(sx, int(rows.RowLength(sy)));
    ex = std::min(ex, int(rows.RowLength(ey)));
    // A break counts as one unit only with realCRLF and the Unix or Mac style, otherwise as two.
    const int crlf = realCRLF && (sel.SysTextType == QvText::Unix || sel.SysTextType == QvText::Mac) ? 1 : 2;
    if (sel.ColumnMode) return (ex - sx) * (ey - sy + 1);
    if (sy == ey) return ex - sx;
    // For row lengths 5, 3 and 4, from column 2 of the first to column 1 of the last, this is 5 -
    // 2 + 1 = 4, then 7 with the middle row. Two breaks of two units make 11.
    qint64 n = rows.RowLength(sy) - sx + ex;
    for (int j = sy + 1; j < ey; ++j) n += rows.RowLength(j);
    if (includeCRLF && !sel.BinaryMode)
        for (int j = sy; j < ey; ++j)
            if (!rows.RowWrapped(j + 1)) n += crlf;
    return int(n);
}

// Walks both texts in step, taking digit runs as a whole and other characters one at a time. The
// result is -1, 0 or 1.
int NaturalCompare(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    const qsizetype na = a.size(), nb = b.size();
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (i < na && j < nb) {
        if (digit(a[i]) && digit(b[j])) {
            while (i < na && a[i] == u'0') ++i;
            while (j < nb && b[j] == u'0') ++j;
            qsizetype ie = i, je = j;
            while (ie < na && digit(a[ie])) ++ie;
            while (je < nb && digit(b[je])) ++je;
            // With leading zeros skipped, the longer run is the larger number, so "file10" follows
            // "file9". The runs are never converted to integers, so their length cannot overflow
            // anything; "007" and "7" are equal.
            if (ie - i != je - j) return ie - i < je - j ? -1 : 1;
            for (; i < ie; ++i, ++j)
                if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            continue;
        }
        // Folding works on single UTF-16 units, so surrogate pairs are compared half by half.
        const char32_t ca = QChar::toCaseFolded(char32_t(a[i].unicode()));
        const char32_t cb = QChar::toCaseFolded(char32_t(b[j].unicode()));
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is the start of the other, the shorter one sorts first.
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

namespace {
QStringView TrimPivot(QStringView b) {
    qsizetype s = 0, e = b.size();
    while (s < e && b[s].unicode() <= 0x20) ++s;
    while (e > s && b[e - 1].unicode() <= 0x20) --e;
    while (s < e && b[s] == QChar(0x00A0)) ++s;
    return b.mid(s, e - s);
}
QStringView SkipLeading(QStringView a) {
    qsizetype s = 0;
    while (s < a.size() && IsBlankOrNbsp(a[s])) ++s;
    return a.mid(s);
}
} // namespace

int CompareLinesNatural(QStringView a, QStringView b) { return NaturalCompare(SkipLeading(a), TrimPivot(b)); }

void QuickSortA(TQvRowEdit& rows, int first, int last) {
    const int count = rows.RowCount();
    if (count == 0) return;
    // The bounds are cut to existing rows, so a caller may pass a last beyond the end.
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    // Recurse into the smaller part and loop over the larger, so the depth stays logarithmic.
    while (first < last) {
        int i = first, j = last;
        // The pivot text is held in its own QString, since pivot is only a view into it and the
        // swaps below may move the row it came from.
        const QString pivotRow = rows.RowText(first + (last - first) / 2);
        const QStringView pivot = TrimPivot(pivotRow);
        auto cmp = [&](int r) {
            // t has to live until the comparison is done, because SkipLeading returns a view into
            // it.
            const QString t = rows.RowText(r);
            return NaturalCompare(SkipLeading(t), pivot);
        };
        do {
            while (cmp(i) < 0) ++i;
            while (cmp(j) > 0) --j;
            if (i <= j) {
                if (i != j) rows.SwapRows(i, j);
                // Both indices move even if they met on one row and no swap was made; otherwise
                // the loop would not end.
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - first < last - i) {
            QuickSortA(rows, first, j);
            first = i;
        } else {
            QuickSortA(rows, i, last);
            last = j;
        }
    }
}

} // namespace QvTextRanges
