// Reformatting: the words of a paragraph, or of the selected block, poured into lines that fit between a left
// margin and the right margin. The result replaces the lines as one edit, so each command is one undo step.
#include "QvMemoControl/control/QvMemo.h"

#include "common/QvUniUtils.h"

#include <algorithm>

namespace QvMemoCmdReformat {

bool ReformatBreakChar(QChar C)
{
    switch (C.unicode()) {
    case 0xA0: case u' ': case u'\t': case u',': case u'.': case u':': case u';': case u'=': case u'-': case u')':
    case u'}': case u'>':
        return true;
    default:
        return false;
    }
}

QString ReformatTrimmed(const QString& S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S.at(b).unicode() < 0x21) ++b;
    while (e > b && S.at(e - 1).unicode() < 0x21) --e;
    return S.mid(b, e - b);
}

// Spaces and no-break spaces off the end (tabs stay).
QString ReformatNoTrailingBlanks(const QString& S)
{
    qsizetype e = S.size();
    while (e > 0 && (S.at(e - 1) == u' ' || S.at(e - 1) == QChar(0xA0))) --e;
    return S.left(e);
}

// Tabs and line breaks as blanks, no leading blanks, every run of blanks as one.
QString ReformatFlattened(const QString& S)
{
    QString out;
    out.reserve(S.size());
    bool blank = true;   // at the start: leading blanks go
    for (QChar c : S) {
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        if (c == u' ') {
            if (blank) continue;
            blank = true;
        } else {
            blank = false;
        }
        out += c;
    }
    return out;
}

}  // namespace QvMemoCmdReformat

using namespace QvMemoCmdReformat;

int TQvMemo::ReformatWidth(int Columns, int mLeft) const
{
    int w = Columns;
    if (w <= 0) w = (FWordWrap && FWrapAtRightMargin) ? FRightMargin : (FRightMargin > 0 ? FRightMargin : 80);
    const int cell = std::max(1, FCellSize.W);
    return std::max(w, 8) * cell - mLeft;
}

int TQvMemo::ReformatFit(const QString& Text, int PixelWidth) const
{
    // How many characters fit, measured with the editor's font (tabs counted as the stops they reach).
    bool changed = false;
    const int tab = std::max(1, TabSize());
    const QString expanded = ExpandTabs(Text, tab, changed, u'h');
    // The editor's own measuring, as the painter draws (the widget's font is not the editor's). Only the head of
    // a long paragraph can fit: a slice of it is measured.
    const qsizetype slice = std::min<qsizetype>(expanded.size(), 2 * qsizetype(std::max(0, PixelWidth)) + 64);
    const QStringView head = QStringView(expanded).left(slice);
    int lo = 0, hi = int(head.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (FMetrics.TrailingX(head, mid) <= PixelWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int count = lo;
    int index = count + 1;
    if (changed) {
        // Back from a column of the expanded text to a character of the text.
        int column = 0, i = 0;
        while (i < Text.size() && column < index) {
            column = Text.at(i) == u'\t' ? (column / tab + 1) * tab : column + 1;
            ++i;
        }
        index = i;
    }
    if (index >= Text.size()) return int(Text.size());
    int k = 0;
    for (int p = index; p >= 1 && p > index - 15; --p)
        if (ReformatBreakChar(Text.at(p - 1))) {
            k = p;
            break;
        }
    if (k == 0) {
        if (index <= 15) return int(Text.size());
        k = index - 15;
    }
    // The next line does not begin with a blank.
    while (k < Text.size() && (Text.at(k) == u' ' || Text.at(k) == QChar(0xA0) || Text.at(k) == u'\t')) ++k;
    return k;
}

QStringList TQvMemo::ReformatCut(QString Text, int mLeft, int PixelWidth, bool bIndentFollowing) const
{
    QStringList lines;
    const QString indent(std::max(0, mLeft), u' ');
    int width = PixelWidth;
    bool first = true;
    while (!Text.isEmpty()) {
        int k = ReformatFit(Text, width);
        if (k <= 0) k = int(Text.size());
        lines << (!first && bIndentFollowing ? QStringLiteral("\t") : QString()) + indent + Text.left(k);
        Text.remove(0, k);
        if (first && bIndentFollowing) width -= std::max(1, TabSize()) * std::max(1, FCellSize.W);
        first = false;
    }
    return lines;
}

void TQvMemo::ReformatLines(int mLeft, int mRight, int nFrom, int nTo, bool bParagraph, bool bIndentFirst,
                            bool bIndentFollowing)
{
    QStringList out;
    if (bParagraph) {
        const int width = ReformatWidth(mRight, mLeft);
        TQvMemoStrings& st = Store();
        int r = nFrom;
        while (r <= nTo) {
            QStringList parts;
            bool endedByEmpty = false;
            while (r <= nTo) {
                const QString row = ReformatNoTrailingBlanks(st.Get(r));
                ++r;
                if (row.isEmpty()) {
                    endedByEmpty = true;
                    break;
                }
                parts << row;
            }
            QString text = ReformatFlattened(parts.join(u' '));
            if (bIndentFirst && !text.isEmpty()) text.prepend(u'\t');
            out << ReformatCut(text, mLeft, width, bIndentFollowing);
            // The empty row between two paragraphs stays.
            if (endedByEmpty) out << QString();
        }
    } else {
        int w = mRight - mLeft;
        if (w - mLeft < 30) w = mLeft + 30;
        out = ReformatCut(ReformatFlattened(Selection()), mLeft, ReformatWidth(w, mLeft), false);
    }
    const bool column = FColumnMode;
    if (column) SetColumnModeField(false);
    SetSelectionText(out.join(QStringLiteral("\r\n")));
    if (column) SetColumnModeField(true);
}

void TQvMemo::acnReformatParagraph(int mLeft, int mRight, bool bIndentFirst, bool bIndentFollowing)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    if (LineCount() == 0) return;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey);
    // Paragraphs are logical lines: a wrapped document is unwrapped for the work and wrapped again.
    const bool wrapped = FWordWrap;
    RowPosToLogical(sx, sy);
    RowPosToLogical(ex, ey);
    if (wrapped) UnWrap(false);
    ClearSelection(false);
    TQvMemoStrings& st = Store();
    const int last = LineCount() - 1;
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    auto blank = [&](int row) { return st.Get(row).trimmed().isEmpty(); };
    int r = sy;
    while (r < ey && blank(r)) ++r;
    if (!blank(r)) {
        int first = r, end = ey;
        if (r == ey && sx == ex) {
            // The paragraph around the caret line: up to the row after the previous empty one, down to the row
            // before the next.
            while (first > 0) {
                --first;
                if (ReformatTrimmed(st.Get(first)).isEmpty()) {
                    ++first;
                    break;
                }
            }
            while (end < last) {
                if (ReformatTrimmed(st.Get(end)).isEmpty()) {
                    --end;
                    break;
                }
                ++end;
            }
        }
        SetSelectionFields(0, first, LineLength(end), end);
        ReformatLines(mLeft, mRight, first, end, true, bIndentFirst, bIndentFollowing);
    }
    if (wrapped) WrapAll(true);
    Invalidate();
}

void TQvMemo::acnReformatBlock(int mLeft, int mRight, bool bIndent)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    if (!CanCopy()) return;
    int sy = 0, ey = 0;
    const bool wrapped = SelectedLogicalLines(sy, ey);
    if (bIndent) {
        const QString row = Store().Get(sy);
        mLeft = 0;
        while (mLeft < row.size() && (row.at(mLeft) == u' ' || row.at(mLeft) == u'\t')) ++mLeft;
    }
    SetSelectionFields(0, sy, LineLength(ey), ey);
    ReformatLines(mLeft, mRight, sy, ey, false, false, false);
    if (wrapped) WrapAll(true);
    Invalidate();
}
