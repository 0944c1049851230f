// Word wrap of the editor control: the row builders, rebuilding a range or the whole text, unwrapping, hard wrap.
#include "QvMemo.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/store/QvMemoWrapHelpers.h"
#include "QvMemoControl/analysis/bkthread.h"
#include "common/QvUniUtils.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <thread>

namespace {

// A logical line of more rows than this is rewrapped locally after an edit (see RewrapLine).
constexpr int kGiantLineRows = 1000;

using QvBlanks::IsBlank;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Break positions

int TQvCustomMemo::FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const
{
    return BreakFromView(W, nMargin, nOffset, WrapBase());
}

int TQvCustomMemo::BreakFromView(QStringView W, int nMargin, int nOffset, const TWrapParams& base) const
{
    int p = QvFindLineBreakFromString(W, nMargin, nOffset);
    if (W.isEmpty() || W.size() < nMargin) return p;
    // A comment end of two or more characters is never split by a row end, nor left at its end.
    for (const QString* ce : {&base.commentEndA, &base.commentEndB}) {
        const int n = int(ce->size());
        if (n < 2) continue;
        for (int end : {p, p + 1}) {
            const int start = end - n;   // 0-based start of the comment end
            if (start > 0 && end <= W.size() && W.mid(start, n) == *ce) return start;
        }
    }
    return p;
}

int TQvCustomMemo::FindLineBreakFromBuffer(const QString& W, int len, int nMargin, int nOffset) const
{
    return QvFindLineBreakFromString(QStringView(W).left(std::clamp(len, 0, int(W.size()))), nMargin, nOffset);
}

int TQvCustomMemo::FindScriptBreakPos(const QString& W, int column) const
{
    QString t = W;
    if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
        TQvUniUtils::WSubstituteControlCharsB(t, int(t.size()), FShowSpaces, FIsASCII, FBinaryMode);
    const int len = int(t.size());
    int c = std::min(column, len);
    QTextBoundaryFinder bf(QTextBoundaryFinder::Line, t);
    while (c > 0) {
        if (c < len && t[c].isSpace() && c < column) break;
        bf.setPosition(c);
        if (bf.isAtBoundary() && c < len) {
            --c;
            break;
        }
        --c;
    }
    return std::min(c + 1, len);
}

int TQvCustomMemo::FindLineBreak(const QString& W, int nMargin, int nOffset) const
{
    const int low = nMargin - nOffset;
    int p = int(W.size());
    bool found = false;
    while (p > low && p > 0) {
        const QChar c = W[p - 1];
        if (QvIsWrapBreakChar(c)) {
            if (QvIsOpenBracket(c)) --p;
            if (p < nMargin) {
                found = true;
                break;
            }
        }
        --p;
    }
    if (!found) p = nMargin - 1;
    const int q = FWrapAtComplexBreakpoints ? FindScriptBreakPos(W, nMargin - 1) : p;
    int qq = q;
    if (p <= low && q <= low) qq = nMargin - 1;
    return std::max(p, qq);
}

// ---------------------------------------------------------------------------------------------------------------
// Row builders

// Characters (fixed count) or columns (fixed false) of one row, before the continuation indent.
int TQvCustomMemo::WrapWidthColumns(bool& fixed) const
{
    fixed = true;
    if (FBinaryMode) return 79;
    if (FForceWrap && !FWordWrap) return std::max(12, FForcewrapLength - 1);
    if (FWrapAtColumn) return std::max(12, FWrapAtColumnValue - 1);
    fixed = false;
    if (FWrapAtRightMargin) return std::max(12, FRightMargin - 1);
    return std::max(12, FShowDocumentMap ? VisiblePosCount() : VisiblePosCount() - 1);
}

// Indentation of a line's leading blanks in pixels.
int TQvCustomMemo::WrapIndentPixels(QStringView line) const
{
    int px = 0, col = 0;
    const int tab = std::max(1, FTabSize);
    for (QChar c : line) {
        if (c == u' ' || c.unicode() == 0xA0) {
            px += FMonospacedFont ? FCellSize.W : FMetrics.SpaceWidth();
            ++col;
        } else if (c == u'\t') {
            const int n = tab - col % tab;
            px += n * FCellSize.W;
            col += n;
        } else {
            break;
        }
    }
    return px;
}

TQvCustomMemo::TWrapParams TQvCustomMemo::WrapBase() const
{
    TWrapParams p;
    const bool forced = FForceWrap && !FWordWrap;
    p.forcedOrBinary = FBinaryMode || forced;
    p.pixelsBySetting = !p.forcedOrBinary && (FWrapAtComplexBreakpoints || !FMonospacedFont);
    p.vpc = VisiblePosCount();
    p.colWidth = WrapWidthColumns(p.fixed);
    p.indentOn = FIndentWrappedLines && !FBinaryMode && FCellSize.W > 0;
    if (const TQvCustomMemoStyles* st = SyntaxStyles()) {
        p.commentEndA = st->CommentEndA;
        p.commentEndB = st->CommentEndB;
    }
    return p;
}

TQvCustomMemo::TWrapParams TQvCustomMemo::WrapParams(QStringView line) const
{
    TWrapParams p = WrapBase();
    LineParams(p, line);
    return p;
}

void TQvCustomMemo::LineParams(TWrapParams& p, QStringView line) const
{
    const int cell = std::max(1, FCellSize.W);
    p.hscroll = false;
    p.pixels = p.pixelsBySetting || (!p.forcedOrBinary && QvIsTextComplex(line.left(4096)));
    const int px = p.indentOn ? WrapIndentPixels(line.left(256)) : 0;
    if (!p.pixels) {
        p.width = p.colWidth;
        p.search = !p.forcedOrBinary && !FWrapAtAbsoluteMargin;
        p.indent = p.indentOn ? std::clamp(px / cell - 1, 0, 4) : 0;
        p.contWidth = p.width;
        if (p.indent > 0 && !p.fixed) {
            p.contWidth = p.width - p.indent;
            if (p.contWidth < 12) {
                p.contWidth = 12;
                p.hscroll = true;
            }
        }
        return;
    }
    const int a = FWrapAtRightMargin ? (FRightMargin - 1) * cell : (FShowDocumentMap ? p.vpc : p.vpc - 1) * cell;
    p.width = std::max(a, 12 * cell);
    p.indent = p.indentOn ? std::min(px, 4 * cell) : 0;
    p.contWidth = p.width;
    if (p.indent > 0) {
        p.contWidth = p.width - p.indent;
        if (p.contWidth < 12 * cell) {
            p.contWidth = 12 * cell;
            p.hscroll = true;
        }
    }
    p.search = !FWrapAtAbsoluteMargin;
    p.complexOffset = p.vpc - 1 >= 15 ? 15 : 4;
}

// The length of the row that starts `rest` (the rest of the line from the row's start).
int TQvCustomMemo::CutOneRow(QStringView rest, bool first, const TWrapParams& p) const
{
    const int len = int(rest.size());
    if (len == 0) return 0;
    if (p.pixels) {
        const int cell = std::max(1, FCellSize.W);
        const int w = first ? p.width : p.contWidth;
        QStringView piece;
        int fit;
        if (FWrapAtColumn) {
            piece = rest.left(2 * FWrapAtColumnValue);
            const int val = (!first && p.indent > 0) ? FWrapAtColumnValue - p.indent / cell : FWrapAtColumnValue;
            fit = std::min(std::max(1, val), int(piece.size()));
        } else {
            piece = rest.left(std::max(1, (w / cell) * 3));
            // The widest prefix that fits, measured as painted (shaping, tabs and kerning included).
            int lo = 0, hi = int(piece.size());
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (FMetrics.Width(piece.left(mid)) <= w)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            fit = lo;
        }
        const int s = fit;
        if (fit < piece.size() && p.search) {
            if (FWrapAtComplexBreakpoints && QvIsTextComplex(piece.left(fit))) {
                fit = FindLineBreak(piece.toString(), fit, p.complexOffset);
                if (fit <= s - 15) fit = s;
            } else {
                // The last break of the row: a word goes whole to the next row; only a word wider than the row
                // (no break in it) is cut at the edge.
                // Breaks in the row's first eight characters do not count, as in the column builder.
                int b = fit;
                while (b > 8 && !QvIsWrapBreakChar(piece[b - 1])) --b;
                if (b > 0 && QvIsWrapBreakChar(piece[b - 1])) fit = QvIsOpenBracket(piece[b - 1]) ? b - 1 : b;
                if (fit <= 0) fit = s;
            }
        }
        return std::clamp(fit, 1, len);
    }
    const int width = first ? p.width : p.contWidth;
    // The window holds more than any row can: one row costs its own length, not the line's.
    const QStringView win = rest.left(std::max(width, 1) + 2);
    const int f = p.fixed ? width : QvToRealStringPos(width, win, std::max(1, FTabSize));
    int rowLen;
    if (f + 1 >= len) {
        rowLen = len;
    } else if (!p.search) {
        rowLen = f + 1;
    } else {
        const int nOffset = f - 1;   // the whole row: a word moves whole to the next row where it fits
        const int margin = (!first && p.indent > 0) ? f + 1 - p.indent : f + 1;
        rowLen = BreakFromView(win, margin, nOffset, p);
    }
    return std::clamp(rowLen, 1, len);
}

void TQvCustomMemo::CutRows(QStringView text, QList<int>& lens) const
{
    TWrapParams p = WrapBase();
    CutRows(text, lens, p);
}

void TQvCustomMemo::CutRows(QStringView text, QList<int>& lens, TWrapParams& p) const
{
    lens.clear();
    const int len = int(text.size());
    if (len == 0) return;
    LineParams(p, text);
    if (p.hscroll) const_cast<TQvCustomMemo*>(this)->FWordWrapHScroll = true;
    int idx = 0;
    while (idx < len) {
        const int n = CutOneRow(text.mid(idx), idx == 0, p);
        lens.append(n);
        idx += n;
    }
}

QList<int> TQvCustomMemo::WrapRowLengths(const QString& text) const
{
    QList<int> lens;
    CutRows(text, lens);
    return lens;
}

// ---------------------------------------------------------------------------------------------------------------
// Rebuilding the rows of one logical line

// Rewraps the logical line whose first row is `first`, given that rows from..last changed. Rows before the
// change keep their cut; the work stops where a new row ends on an old row boundary after the change (from
// there on the old rows are what the builder makes anyway), so an edit costs a few rows, not the whole line.
// A line of more than kGiantLineRows rows also ends a row early at an old boundary after the change (a shorter
// but valid row), so that rows wrapped at another width never make an edit rewrap the rest of the line; a row
// that would be cut to less than half its width there shares its text with the row before it.
// Returns the rows gained; FRewrap* describe the rows replaced, for the caller's position mapping.
int TQvCustomMemo::RewrapLine(int first, int from, int last, bool& bChanged)
{
    TQvMemoStrings& st = Store();
    const int count = LineCount();
    // The line's end is found as its rows are read; a giant line is told by a bounded look ahead.
    bool giant = !FRewrapAsLoaded && from - first > kGiantLineRows;
    for (int k = 1; !giant && !FRewrapAsLoaded && k <= kGiantLineRows + 1; ++k)
        if (from + k >= count || !st.IsLineWrapped(from + k))
            break;
        else if (k > kGiantLineRows - (from - first))
            giant = true;
    int oldEnd = count;   // one past the line's last row, narrowed while reading
    bool fixed = false;
    const int maxRow = WrapWidthColumns(fixed) + 4;
    const QString head = st.Get(first);
    const TWrapParams p = WrapParams(head);
    if (p.hscroll) FWordWrapHScroll = true;
    // Start far enough back that no earlier row looked at changed text; at the first row when the change may
    // have touched the line's indentation.
    int r = first;
    if (from > first + 1 && std::any_of(head.cbegin(), head.cend(), [](QChar c) { return !IsBlank(c); })) {
        r = from;
        int back = 0;
        while (r > first + 1 && back < maxRow * std::max(1, FTabSize)) back += st.GetLineLength(--r);
    }
    // Old rows are read on demand: s holds rows r..loaded-1, FRewrapOld their starts in s.
    QString s;
    FRewrapStart = r;
    FRewrapOld.clear();
    FRewrapNew.clear();
    int loaded = r;
    auto load = [&](qsizetype need) {
        while (loaded < oldEnd && s.size() < need) {
            if (loaded > first && !st.IsLineWrapped(loaded)) {
                oldEnd = loaded;
                break;
            }
            FRewrapOld.append(int(s.size()));
            s.append(st.Get(loaded++));
        }
        if (loaded >= count) oldEnd = count;
    };
    int idx = 0;
    int resyncRow = oldEnd;
    bool reachedEnd = false;
    while (true) {
        load(idx + qsizetype(maxRow) * std::max(1, FTabSize) * 3 + 8);
        if (idx >= s.size()) {
            resyncRow = loaded;
            reachedEnd = true;
            break;
        }
        const QStringView rest = QStringView(s).mid(idx);
        int rowLen = CutOneRow(rest, r == first && idx == 0, p);
        if (giant) {
            auto it = std::upper_bound(FRewrapOld.begin(), FRewrapOld.end(), idx);
            const int oldRow = r + int(it - FRewrapOld.begin()) - 1;
            if (oldRow > last && it != FRewrapOld.end() && *it < idx + rowLen) {
                const int clipped = *it - idx;
                // Cut at the old boundary this row would be a splinter (one character after a typed one, a few
                // after deletions): it and the row before it share their text in two halves instead, and the
                // rest of the line stays as it is.
                bool shared = false;
                if (clipped * 2 < rowLen && !FRewrapNew.isEmpty()) {
                    const int prev = FRewrapNew.last(), total = idx + clipped - prev;
                    const int half = CutOneRow(QStringView(s).mid(prev, (total + 1) / 2), r == first && prev == 0, p);
                    if (half > 0 && half < total && total - half <= rowLen) {
                        idx = prev + half;
                        rowLen = total - half;
                        shared = true;
                    }
                }
                if (!shared) rowLen = clipped;
            }
        }
        FRewrapNew.append(idx);
        idx += rowLen;
        auto hit = std::lower_bound(FRewrapOld.begin(), FRewrapOld.end(), idx);
        // A changed first row may have changed the indentation that every continuation row's width depends
        // on: such a line is rebuilt whole (unless it is a giant one).
        if (hit != FRewrapOld.end() && *hit == idx && r + int(hit - FRewrapOld.begin()) > last &&
            (from > first || giant)) {
            resyncRow = r + int(hit - FRewrapOld.begin());
            break;
        }
    }
    // An empty line keeps its one row.
    if (FRewrapNew.isEmpty() && r == first) FRewrapNew.append(0);
    FRewrapOld.append(idx);   // end of the replaced text
    FRewrapNew.append(idx);
    const int oldInRange = resyncRow - r;
    const int newInRange = int(FRewrapNew.size()) - 1;
    // Overwrite rows, then insert the extra ones in one step or delete the ones no longer needed.
    const int common = std::min(oldInRange, newInRange);
    for (int k = 0; k < common; ++k) {
        const int a = FRewrapNew[k], n = FRewrapNew[k + 1] - a;
        if (r + k == first)
            st.PutWrappedFirstBuffer(r + k, s, a + 1, n);
        else
            st.PutWrappedBuffer(r + k, s, a + 1, n);
    }
    if (newInRange > oldInRange) {
        st.PrepareLines(r + common, newInRange - oldInRange + 1);
        for (int k = common; k < newInRange; ++k) {
            const int a = FRewrapNew[k];
            st.PutWrapped(r + k, s.mid(a, FRewrapNew[k + 1] - a), true);
        }
    } else if (newInRange < oldInRange) {
        st.DeleteLinesSilent(r + newInRange, r + oldInRange - 1, false);
    }
    if (r == first) st.ModifyLineAttribute(first, [](TAttribute& a) { a.SpellList.clear(); });
    const int gained = newInRange - oldInRange;
    FRewrapLineEnd = reachedEnd ? r + newInRange : -1;
    bChanged = gained != 0;
    return gained;
}

// After an undo step: the force-wrapped line of `row` gets the rows a load of its text makes where that costs only
// the rows that differ. An edit of a giant line ends its rows early at old boundaries (RewrapLine), so that the step
// costs a few rows; its undo kept those rows, a row break where the undone text was. The rows from the first that
// differs from a load's to the last are cut again when they hold whole rows of a load (the undo of the inserts
// that parted them); a step that leaves the line longer or shorter keeps its cut, as the deletion made it
// (ForcedCutKeepsDeletion), so that it costs its row and not the rest of the line.
void TQvCustomMemo::RecutForcedLineAfterUndo(int row)
{
    if (!FForceWrap || FWordWrap || FBinaryMode || FHexView || FHardWrapAtRightMargin || FClosing) return;
    if (row < 0 || row >= LineCount()) return;
    const TQvMemoStrings& st = Store();
    const int first = GetWrapStartLine(row);
    const int count = LineCount();
    if (first + 1 >= count || !st.IsLineWrapped(first + 1)) return;
    const int width = FForcewrapLength;
    // A load's rows are all `width` long but the last (one less where a surrogate pair would be parted).
    int from = -1, to = -1;
    bool toLast = false;
    for (int r = first; r < count && (r == first || st.IsLineWrapped(r)); ++r) {
        const bool lastRow = r + 1 >= count || !st.IsLineWrapped(r + 1);
        const int len = st.GetLineLength(r);
        const bool asLoaded = lastRow ? len > 0 && len <= width : len == width || len == width - 1;
        if (!asLoaded) {
            if (from < 0) from = r;
            to = r;
            toLast = lastRow;
        }
    }
    if (from < 0) return;
    qsizetype units = 0;
    for (int r = from; r <= to; ++r) units += st.GetLineLength(r);
    if (!toLast && units % width != 0) return;
    FRewrapAsLoaded = true;
    try {
        InvalidateWrap(from, to, true, false, false);
    } catch (...) {
        FRewrapAsLoaded = false;
        throw;
    }
    FRewrapAsLoaded = false;
}

void TQvCustomMemo::MapRewrapPos(int& x, int& y, int gained) const
{
    const int r = FRewrapStart;
    const int oldRows = int(FRewrapOld.size()) - 1;
    if (y < r) return;
    if (y >= r + oldRows) {
        y += gained;
        return;
    }
    const int off = FRewrapOld[y - r] + x;
    // The largest new row start at or before the offset: the end of a row that continues is the next row's start.
    const int k = int(std::upper_bound(FRewrapNew.begin(), FRewrapNew.end() - 1, off) - FRewrapNew.begin()) - 1;
    const int row = std::clamp(k, 0, std::max(0, int(FRewrapNew.size()) - 2));
    x = off - FRewrapNew[row];
    y = r + row;
}

// Hard wrap while typing: the line's rows become real lines through one undoable insertion.
bool TQvCustomMemo::HardWrapLine(int first, const QString& text, bool bPixels)
{
    QList<int> lens;
    CutRows(text, lens);
    if (lens.size() < 2) return false;
    QString indent;
    if (FIndentWrappedLines) {
        int i = 0;
        while (i < text.size() && IsBlank(text[i])) ++i;
        indent = bPixels ? text.left(i) : text.left(std::min(i, 8));
    }
    QString rest;
    int at = lens[0];
    for (int k = 1; k < lens.size(); ++k) {
        rest += QStringLiteral("\r\n") + indent + text.mid(at, lens[k]);
        at += lens[k];
    }
    SetSelectionFields(lens[0], first, int(text.size()), first);
    FCurX = int(text.size());
    FCurY = first;
    InsertText(rest, false);
    return true;
}

int TQvCustomMemo::WrapLogicalLine(int entry, bool& bChanged, bool bAllowHardWrap)
{
    bChanged = false;
    if (LineCount() == 0 || (!FWordWrap && !FForceWrap)) return 0;
    if (FHardWrapAtRightMargin && (FChangeHistoryUndo || FChangeHistoryRedo)) return 0;
    FLetRefresh = false;
    const int first = GetWrapStartLine(std::clamp(entry, 0, LineCount() - 1));
    if (bAllowHardWrap && FHardWrapAtRightMargin && !FBinaryMode) {
        int n = 0;
        const QString text = Store().GetUnwrappedLine(first, n);
        FLetRefresh = true;
        HardWrapLine(first, text, WrapParams(text).pixels);
        FLetRefresh = false;
        return 0;
    }
    if (Store().GetLineLength(first) == 0 && !(first + 1 < LineCount() && Store().IsLineWrapped(first + 1)))
        return 0;
    return RewrapLine(first, first, first, bChanged);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole text

namespace {

// Logical position of a row position: the column counts from the line's start.
void RowToLogical(const TQvMemoStrings& st, int& x, int& y, const QList<int>& firstRows)
{
    int r = std::clamp(y, 0, std::max(0, int(st.GetCount()) - 1));
    int col = x;
    while (r > 0 && st.IsLineWrapped(r)) col += st.GetLineLength(--r);
    x = col;
    y = int(std::lower_bound(firstRows.begin(), firstRows.end(), r) - firstRows.begin());
}

QList<int> FirstRows(const TQvMemoStrings& st)
{
    QList<int> rows;
    const int n = int(st.GetCount());
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        if (i == 0 || !st.IsLineWrapped(i)) rows.append(i);
    return rows;
}

void LogicalToRow(const TQvMemoStrings& st, int& x, int& y, const QList<int>& firstRows)
{
    if (firstRows.isEmpty()) {
        x = y = 0;
        return;
    }
    int r = firstRows[std::clamp(y, 0, int(firstRows.size()) - 1)];
    const int n = int(st.GetCount());
    // The end of a row that continues is the start of the next one.
    while (r + 1 < n && st.IsLineWrapped(r + 1) && x >= st.GetLineLength(r)) {
        x -= st.GetLineLength(r);
        ++r;
    }
    y = r;
}

} // namespace

void TQvCustomMemo::RebuildAllRows(bool bJoin)
{
    const TLSPTextKept kept(this, true);
    TQvMemoStrings& st = Store();
    // Caret, selection and top line as logical positions, restored on the new rows.
    QList<int> firsts = FirstRows(st);
    int cx = FCurX, cy = FCurY, ax = FSelStartX, ay = FSelStartY, bx = FSelEndX, by = FSelEndY;
    const bool sel = CanCopy();
    int tx = 0, ty = FTopLine;
    RowToLogical(st, cx, cy, firsts);
    if (sel) {
        RowToLogical(st, ax, ay, firsts);
        RowToLogical(st, bx, by, firsts);
    }
    RowToLogical(st, tx, ty, firsts);
    // Extra carets cross the rebuild as logical positions too.
    QList<TMultiCursorPos> carets = FMultiCursorList;
    for (TMultiCursorPos& c : carets) {
        RowToLogical(st, c.aCurX, c.aCurY, firsts);
        if (c.aSelStartY >= 0) RowToLogical(st, c.aSelStartX, c.aSelStartY, firsts);
        if (c.aSelEndY >= 0) RowToLogical(st, c.aSelEndX, c.aSelEndY, firsts);
    }
    if (bJoin)
        st.RewrapAll([](QStringView text, QList<int>& lens) { lens.append(int(text.size())); });
    else {
        TWrapParams base = WrapBase();   // what does not depend on the line is worked out once
        st.RewrapAll([this, &base](QStringView text, QList<int>& lens) { CutRows(text, lens, base); }, 2);
    }
    st.ResetWrapCache();
    firsts = FirstRows(st);
    LogicalToRow(st, cx, cy, firsts);
    FCurX = cx;
    FCurY = cy;
    if (sel) {
        LogicalToRow(st, ax, ay, firsts);
        LogicalToRow(st, bx, by, firsts);
        SetSelectionFields(ax, ay, bx, by);
    } else {
        SetSelectionFields(cx, cy, cx, cy);
    }
    for (TMultiCursorPos& c : carets) {
        LogicalToRow(st, c.aCurX, c.aCurY, firsts);
        if (c.aSelStartY >= 0) LogicalToRow(st, c.aSelStartX, c.aSelStartY, firsts);
        if (c.aSelEndY >= 0) LogicalToRow(st, c.aSelEndX, c.aSelEndY, firsts);
    }
    FMultiCursorList = carets;
    const int topLogical = ty;
    LogicalToRow(st, tx, ty, firsts);
    FTopLine = ty;
    FRealTopLine = topLogical;
    FBkState.CurX = FCurX;
    FBkState.CurY = FCurY;
}

void TQvCustomMemo::WaitForThreadPass(bool)
{
    // Thread priorities are left to the system: the halt flag and a short wait are what keep the pass away.
    for (int i = 0; i < 3 && FBkThread && FBkThread->Running(); ++i) {
        SuspendThread(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TQvCustomMemo::InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll)
{
    if (FInvalidatingWrap || LineCount() == 0 || (!FWordWrap && !FForceWrap) || FClosing) return;
    if (FBinaryMode) bAllowHardWrap = false;
    // (a hard wrap at the margin breaks lines: that is an edit)
    const TLSPTextKept kept(this, !(bAllowHardWrap && FHardWrapAtRightMargin));
    if (VisiblePosCount() < 16 && !FBinaryMode && !(FForceWrap && !FWordWrap)) {
        Invalidate();
        return;
    }
    const int count = LineCount();
    from = std::clamp(from, 0, count - 1);
    last = std::clamp(last, from, count - 1);
    const bool whole = bWrapAll || (from == 0 && last == count - 1);
    const int rowsBefore = count;
    ThreadHalt halt(*this, false);
    if (whole) WaitForThreadPass(true);
    FInvalidatingWrap = true;
    DetachLinesChange();
    if (whole) FSuspendPainting = true;
    const bool hardTyping = bAllowHardWrap && FHardWrapAtRightMargin;
    auto finish = [&] {
        AttachLinesChange();
        FInvalidatingWrap = false;
        FSuspendPainting = false;
        FLetRefresh = true;
        if (!CanCopy() && OnCursorChange) OnCursorChange(this);
    };
    try {
        if (whole) {
            // One linear pass over a fresh row array; text blocks of rows that stay whole are moved, not copied.
            RebuildAllRows(false);
        } else {
            int x0 = FCurX, y0 = FCurY, tx = 0, ty = FTopLine;
            int ax = FSelStartX, ay = FSelStartY, bx = FSelEndX, by = FSelEndY;
            int line = GetWrapStartLine(from);
            while (line <= last && line < LineCount()) {
                bool changed = false;
                if (hardTyping && !FBinaryMode) {
                    WrapLogicalLine(line, changed, true);
                    int next = line + 1;
                    while (next < LineCount() && Store().IsLineWrapped(next)) ++next;
                    line = next;
                    continue;
                }
                const int gained = RewrapLine(line, std::max(from, line), last, changed);
                MapRewrapPos(x0, y0, gained);
                MapRewrapPos(ax, ay, gained);
                MapRewrapPos(bx, by, gained);
                MapRewrapPos(tx, ty, gained);
                for (TMultiCursorPos& c : FMultiCursorList) {
                    MapRewrapPos(c.aCurX, c.aCurY, gained);
                    if (c.aSelStartY >= 0) MapRewrapPos(c.aSelStartX, c.aSelStartY, gained);
                    if (c.aSelEndY >= 0) MapRewrapPos(c.aSelEndX, c.aSelEndY, gained);
                }
                last += gained;
                // A rebuild that stopped on unchanged rows leaves the rest of its line, which lies past the range.
                if (FRewrapLineEnd < 0) break;
                line = FRewrapLineEnd;
            }
            FTopLine = std::clamp(ty, 0, LineCount() - 1);   // the same text stays at the top
            if (!hardTyping) {
                FCurX = x0;
                FCurY = std::clamp(y0, 0, LineCount() - 1);
                SetSelectionFields(ax, ay, bx, by);
            }
        }
        FLetRefresh = true;
        if (whole) ResetTopLine();
        if (bRepaint) {
            if (!FForceWrap && !FWrapAtRightMargin) FLeftCol = 0;
            if (LineCount() == rowsBefore) {
                // The rows a rebuild replaced; the rest of a long line kept its rows.
                InvalidateLines(std::min(FRewrapStart, from), std::max(last, FRewrapStart + int(FRewrapNew.size()) - 1));
            } else {
                LinesChanged(false, false, true);
                FSyntaxUpdate = true;
                FUpdateFolding = true;
                FDoThreadInvalidate = true;
            }
            Invalidate();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQvCustomMemo::DoWrap(bool bRepaint)
{
    if (LineCount() > 0 && (FWordWrap || FForceWrap) && !FSyncEdit) WrapAll(bRepaint);
}

void TQvCustomMemo::WrapAll(bool bRepaint)
{
    DebugWrite(QStringLiteral(">TQvMemo.WrapAll()"), true);
    if (LineCount() == 0 || (!FWordWrap && !FForceWrap)) return;
    if ((FHardWrapAtRightMargin || FWrapAtRightMargin) && FRightMargin < 16) FRightMargin = 80;
    if (FGutter) FGutter->UpdateWidth();
    InvalidateWrap(0, LineCount() - 1, bRepaint, false, true);
    // The rows become real lines, as one undoable split.
    if (FHardWrapAtRightMargin) SplitLines(true, FRightMargin, FIndentWrappedLines);
    DebugWrite(QStringLiteral("TQvMemo.WrapAll() - DONE!"), false);
}

void TQvCustomMemo::UnWrap(bool bRepaint)
{
    if (!FLines || FLines->GetCount() == 0) return;
    DebugWrite(QStringLiteral(">TQvMemo.UnWrap()"), true);
    FWordWrapOnAccessMode = false;
    FWordWrapHScroll = false;
    FLetRefresh = false;
    {
        ThreadHalt halt(*this, false);
        WaitForThreadPass(false);
        FSuspendPainting = true;
        DetachLinesChange();
        try {
            RebuildAllRows(true);
        } catch (...) {
            AttachLinesChange();
            FSuspendPainting = false;
            FLetRefresh = true;
            throw;
        }
        FForceWrap = false;
        FLetRefresh = true;
        FSuspendPainting = false;
        AttachLinesChange();
        const int x = FCurX, y = FCurY;
        if (bRepaint) {
            ClearLineStylesFrom(0);
            Invalidate();
            LinesChanged(false, false, true);
            FUpdateFolding = true;
            FSyntaxUpdate = true;
        }
        SetCurY(y);
        SetCurX(x);
        ResetTopLine();
    }
    DebugWrite(QStringLiteral("TQvMemo.UnWrap() - DONE!"), false);
}

void TQvCustomMemo::RefreshWrap()
{
    if ((!FWordWrap && !FForceWrap) || !FLetRefresh || IsSplitSlave()) return;
    InvalidateWrap(0, LineCount() - 1, true, true, false);
}

void TQvCustomMemo::SetWordWrap(bool value)
{
    if (FBinaryMode) value = true;
    if (value == FWordWrap) return;
    FWordWrap = value;
    FScanHost.FWordWrap = value;
    const int undoPos = InternalUndoList() ? InternalUndoList()->SavePosIndex() : 0;
    const bool modified = FModified;
    SetColumnMode(false);
    if (!FUpdateClones) {
        if (value && !FForceWrap) {
            DoWrap(true);
        } else if (value) {
            UnWrap(false);
            DoWrap(true);
            FForceWrap = true;
        } else {
            UnWrap(true);
        }
    }
    // Wrapping is no edit.
    FModified = modified;
    if (InternalUndoList()) InternalUndoList()->SetSavePosIndex(undoPos);
}

// ---------------------------------------------------------------------------------------------------------------
// Rows and logical lines, counted from the top line (whose logical line RealTopLine holds)

int TQvCustomMemo::LogicalLineOfRow(int row) const
{
    const TQvMemoStrings& st = Store();
    const int n = LineCount();
    if (n == 0) return 0;
    row = std::clamp(row, 0, n - 1);
    // Unwrapped, every row is its own line: no walk (a multi-caret edit scrolls to each caret in turn).
    if (!FWordWrap && !FForceWrap) return row;
    int refRow = std::clamp(FTopLine, 0, n - 1), refLine = std::max(0, FRealTopLine);
    if (refLine > refRow) refRow = refLine = 0;   // a stale reference: count from the start
    int line = refLine;
    if (row >= refRow) {
        for (int r = refRow + 1; r <= row; ++r)
            if (!st.IsLineWrapped(r)) ++line;
    } else {
        for (int r = refRow; r > row; --r)
            if (!st.IsLineWrapped(r)) --line;
    }
    return std::max(0, line);
}

bool TQvCustomMemo::SelectedLogicalLines(int& FirstLine, int& LastLine)
{
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey);
    const bool wrapped = FWordWrap;
    RowPosToLogical(sx, sy);
    RowPosToLogical(ex, ey);
    if (wrapped) UnWrap(false);
    const int last = LineCount() - 1;
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    if (ex == 0 && ey > sy) --ey;
    FirstLine = sy;
    LastLine = ey;
    return wrapped;
}

void TQvCustomMemo::RowPosToLogical(int& x, int& y) const
{
    const TQvMemoStrings& st = Store();
    int r = std::clamp(y, 0, std::max(0, LineCount() - 1));
    const int line = LogicalLineOfRow(r);
    while (r > 0 && st.IsLineWrapped(r)) x += st.GetLineLength(--r);
    y = line;
}

void TQvCustomMemo::LogicalPosToRow(int& x, int& y) const
{
    const TQvMemoStrings& st = Store();
    const int n = LineCount();
    if (n == 0) {
        x = y = 0;
        return;
    }
    int r = 0, line = 0;
    const int refRow = std::clamp(FTopLine, 0, n - 1), refLine = FRealTopLine;
    if (refLine >= 0 && refLine <= y && refLine <= refRow) {
        r = GetWrapStartLine(refRow);
        line = refLine;
    }
    while (line < y && r + 1 < n) {
        ++r;
        if (!st.IsLineWrapped(r)) ++line;
    }
    // The end of a row that continues is the start of the next one.
    while (r + 1 < n && st.IsLineWrapped(r + 1) && x >= st.GetLineLength(r)) {
        x -= st.GetLineLength(r);
        ++r;
    }
    y = r;
}
