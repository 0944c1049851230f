// Rows and lines of the editor control: folding and word-wrap mapping, and the thin access layer to single lines.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoFoldRows.h"

namespace {
// The row heads a collapsed fold node, selection fold or region: the rows after it are hidden.
bool RowHidesNext(const TQvMemoStrings& st, int i)
{
    return st.RowFlag(i, abNodeClosed) || st.RowFlag(i, abSelNodeClosed) || st.RowFlag(i, abRgn_Closed);
}
}

QV_TYPING_PATH bool TQvCustomMemo::FoldingActive() const
{
    return RegionNodes() && FAllowNodes && !FHexView;
}

QV_TYPING_PATH int TQvCustomMemo::GetRowFromLine(int line) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    if (n == 0) return 0;
    if (FHexView) return line;
    if (!FoldingActive()) return line - FTopLine;
    if (line == FTopLine) return 0;
    // Hidden rows take no screen row; lines past the text take one each.
    if (line < FTopLine) {
        const int beyond = std::max(0, FTopLine - std::max(line + 1, n) + 1);
        return -(beyond + ShownRows(std::max(0, line + 1), std::min(FTopLine + 1, n)));
    }
    return ShownRows(std::max(0, FTopLine), std::min(line, n)) + std::max(0, line - std::max(FTopLine, n));
}

QV_TYPING_PATH int TQvCustomMemo::GetLineFromRow(int row, bool bClamp) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    if (FHexView || !FoldingActive()) return FTopLine + row;
    if (row >= 0 && FTopLine >= 0 && FTopLine < n) {
        // The row-th shown line from the top line; rows below the text continue one line per row.
        int i = FTopLine, v = 0;
        for (; i < n; ++i) {
            i = NextShownRow(i);
            if (i >= n || v == row) break;
            ++v;
        }
        int line = i < n ? i : n + (row - v);
        if (bClamp) line = std::clamp(line, 0, std::max(0, n - 1));
        return line;
    }
    int i = FTopLine;
    int v = FTopLine;
    const int target = FTopLine + row;
    while (i <= n && v <= target) {
        if (i > 0 && i < n && RowHidesNext(st, i - 1)) {
            ++i;
            while (i < n && st.GetHiddenLine(i)) ++i;
        } else {
            ++i;
            ++v;
        }
    }
    // Rows below the text continue one line per row.
    int line = i - 1 + std::max(0, target + 1 - v);
    if (bClamp) line = std::clamp(line, 0, std::max(0, n - 1));
    return line;
}

// Rows that are not folded away between the two lines (the lower one counted, the upper not): every Hidden row
// drops out, whichever fold hid it.
int TQvCustomMemo::GetVisibleLines(int nFrom, int nTo)
{
    if (FHexView || FBinaryMode || !FoldingActive()) return nTo - nFrom;
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    const int a = std::max(0, std::min({nFrom, nTo, n})), b = std::min(std::max(nFrom, nTo), n);
    const int count = ShownRows(a, b);
    return nTo < nFrom ? -count : count;
}

// Lines in [a, b) that are not hidden. The count from line 0 (the scroll position, asked on every keystroke)
// is kept for the last line asked and walked on from there while the text and its folds stay as they were.
int TQvCustomMemo::CountVisibleLinesBetween(int a, int b) const
{
    if (a > b) std::swap(a, b);
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    if (b > n || !RegionNodes() || !FAllowNodes) return b - a;
    a = std::max(0, a);
    auto count = [this](int from, int to) { return ShownRows(from, to); };
    if (a != 0) return count(a, b);
    TVisibleAboveCache& k = FVisibleAbove;
    if (k.Line < 0 || k.Lines != n || k.Visible != st.VisibleCount() || k.Generation != FFoldGeneration ||
        k.Store != &st) {
        k = {0, 0, n, st.VisibleCount(), FFoldGeneration, &st};
    }
    if (b >= k.Line)
        k.Count += count(k.Line, b);
    else
        k.Count -= count(b, k.Line);
    k.Line = b;
    return k.Count;
}

// ---- shown rows by blocks ----

namespace QvMemoRowsShown {
// Rows of [from, to) that are not hidden, walking the slot array once.
int CountShownRows(const TQvMemoStrings& st, int from, int to) noexcept
{
    if (to <= from) return 0;
    to = std::min(to, int(st.GetCount()));
    int c = 0;
    // Run by run where the slots lie: moving the store's gap to the end would copy every slot behind the last edit.
    for (int at = std::max(from, 0); at < to;) {
        const auto [rows, n] = st.SlotRun(at, to);
        for (std::int64_t i = 0; i < n; ++i) {
            // The flag words lie in attributes scattered on the heap: fetching ahead overlaps their cache misses.
            if (i + 16 < n)
                if (const TAttribute* ahead = QvFoldRows::SlotAttr(rows[i + 16])) __builtin_prefetch(&ahead->FBooleanArray);
            if (!(QvFoldRows::SlotBits(rows[i]) & kHiddenMask)) ++c;
        }
        at += int(n);
    }
    return c;
}

// The shown rows of block k, counted when not known yet.
int BlockShown(const TQvMemoStrings& st, std::vector<int>& count, int k, int n, int size)
{
    int& c = count[std::size_t(k)];
    if (c < 0) c = CountShownRows(st, k * size, std::min(n, (k + 1) * size));
    return c;
}
}  // namespace QvMemoRowsShown

using namespace QvMemoRowsShown;

TQvCustomMemo::TShownBlocks* TQvCustomMemo::CurrentShownBlocks() const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    TShownBlocks& t = FShownBlocks;
    // Hidden changes of the fold code keep the table in step and move its generation along; any other change of
    // the rows or their Hidden flags shows in the line count, the visible count or the generation.
    if (t.Lines != n || t.Store != &st || t.Visible != st.VisibleCount() || t.Generation != FFoldGeneration) {
        t.Count.assign(std::size_t((n + kShownBlock - 1) / kShownBlock), -1);
        t.Lines = n;
        t.Store = &st;
        t.Visible = st.VisibleCount();
        t.Generation = FFoldGeneration;
    }
    return &t;
}

int TQvCustomMemo::ShownRows(int a, int b) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    a = std::max(a, 0);
    b = std::min(b, n);
    if (b - a < 2 * kShownBlock) return CountShownRows(st, a, b);
    TShownBlocks& t = *CurrentShownBlocks();
    const int first = (a + kShownBlock - 1) / kShownBlock, last = b / kShownBlock;   // whole blocks [first, last)
    int c = CountShownRows(st, a, first * kShownBlock) + CountShownRows(st, last * kShownBlock, b);
    for (int k = first; k < last; ++k) c += BlockShown(st, t.Count, k, n, kShownBlock);
    return c;
}

int TQvCustomMemo::NextShownRow(int from) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    int i = std::max(from, 0);
    if (i >= n || !st.GetHiddenLine(i)) return std::min(i, n);
    // Long folds: blocks without a shown row are passed whole.
    TShownBlocks* t = nullptr;
    const TQvRow* rows = QvFoldRows::Row(st, 0);
    while (i < n) {
        if (i % kShownBlock == 0 && n - i >= kShownBlock) {
            if (!t) t = CurrentShownBlocks();
            if (BlockShown(st, t->Count, i / kShownBlock, n, kShownBlock) == 0) {
                i += kShownBlock;
                continue;
            }
        }
        if (!(QvFoldRows::SlotBits(rows[i]) & kHiddenMask)) return i;
        ++i;
    }
    return n;
}

int TQvCustomMemo::PrevShownRow(int from) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    int i = std::min(from, n - 1);
    if (i < 0 || !st.GetHiddenLine(i)) return i;
    TShownBlocks* t = nullptr;
    const TQvRow* rows = QvFoldRows::Row(st, 0);
    while (i >= 0) {
        if ((i + 1) % kShownBlock == 0) {
            if (!t) t = CurrentShownBlocks();
            if (BlockShown(st, t->Count, i / kShownBlock, n, kShownBlock) == 0) {
                i -= kShownBlock;
                continue;
            }
        }
        if (!(QvFoldRows::SlotBits(rows[i]) & kHiddenMask)) return i;
        --i;
    }
    return -1;
}

int TQvCustomMemo::GetVisibleLineCount() const
{
    return FoldingActive() ? Store().VisibleCount() : LineCount();
}

QV_TYPING_PATH bool TQvCustomMemo::GetWrapped(int index) const
{
    return index >= 0 && index < LineCount() && Store().IsLineWrapped(index);
}

void TQvCustomMemo::SetWrapped(int index, bool Value)
{
    // A flag that already holds the value is not written: every edit of a row passes here, nearly always
    // with the row's wrap unchanged, and the write takes the store's lock.
    if (index >= 0 && index < LineCount() && Store().RowFlag(index, abWrapped) != Value)
        Store().SetRowFlag(index, abWrapped, Value);
}

int TQvCustomMemo::GetWrapStartLine(int line) const
{
    return Store().GetWrappedMainLineNumber(line);
}

int TQvCustomMemo::GetUnwrappedLine(int line, int OffsetReal, int OffsetWrapped) const
{
    if (FHardWrapAtRightMargin || (!FWordWrap && !FForceWrap)) return line;
    int sum = OffsetReal;
    for (int i = std::max(0, OffsetWrapped); i <= line; ++i)
        if (!GetWrapped(i)) ++sum;
    return std::max(0, sum - 1);
}

void TQvCustomMemo::GetWrappedPos(int& cx, int& cy) const
{
    Store().GetWrappedPos(cx, cy);
}

bool TQvCustomMemo::PositionsAreRows() const
{
    // The store asks its editor; when that is this control, its fields answer (twice an undo step).
    const TQvMemoStrings& st = Store();
    if (st.Memo() != static_cast<const IQvMemoEditor*>(this)) return st.PositionsAreRows();
    return !FBinaryMode && !((FWordWrap || FForceWrap) && !FHardWrapAtRightMargin);
}

TAttribute* TQvCustomMemo::NeutralAttribute()
{
    FNeutralAttr = std::make_unique<TAttribute>();
    return FNeutralAttr.get();
}

TAttribute* TQvCustomMemo::GetLineAttributes(int index)
{
    if (FClosing || !FLines || index < 0 || index >= LineCount()) return NeutralAttribute();
    try {
        return Store().GetLineAttribute(index);
    } catch (...) {
        return NeutralAttribute();
    }
}

TStyle TQvCustomMemo::GetLineStyle(int index, bool& bCached)
{
    bCached = false;
    TStyle s;
    if (FBkState.Closing) return s;   // the analysis thread asks too: the shared flag
    if (index < 0) {
        ClearStyleRecord(s, true);
        return s;
    }
    // The analysis thread asks too (the fold scan's code-position checks) while the user may be typing: the
    // store's lock, as for the thread's other readers.
    std::lock_guard g(Store().LockObject());
    const TQvMemoStrings& st = Store();
    int i = std::min(index, int(st.GetCount()) - 1);
    if (i < 0) return s;
    while (i > 0 && !st.RowEnabled(i)) --i;
    s = st.GetLineStyleCopy(i);
    bCached = s.GetValue(0);
    return s;
}

QString TQvCustomMemo::GetLineText(int StartY, int EndY) const
{
    const TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    StartY = std::max(0, StartY);
    EndY = std::min(EndY, n - 1);
    if (StartY > EndY) return QString();
    qsizetype size = 200;
    for (int i = StartY; i <= EndY; ++i) size += st.GetLineLength(i) + 2;
    QString out;
    out.reserve(size);
    for (int i = StartY; i <= EndY; ++i) {
        out += st.Get(i);
        if (i < EndY && !st.IsLineWrapped(i + 1)) out += QStringLiteral("\r\n");
    }
    return out;
}

QChar TQvCustomMemo::CharAt(int line, int index) const
{
    if (line < 0 || line >= LineCount() || index < 1) return QChar(0);
    const QString s = Store().Get(line);
    return index <= s.size() ? s[index - 1] : QChar(0);
}

void TQvCustomMemo::DeleteCharsAt(int line, int index, int count)
{
    if (line < 0 || line >= LineCount() || index < 1 || count <= 0) return;
    QString s = Store().Get(line);
    if (index > s.size()) return;
    s.remove(index - 1, count);
    Store().SetLineString(line, s);
    NoteWrapRows(line, line);
}

QV_TYPING_PATH int TQvCustomMemo::LineLength(int Index) const
{
    return (Index >= 0 && Index < LineCount()) ? Store().GetLineLength(Index) : 0;
}

QString TQvCustomMemo::GetStringAt(int line, int index, int len, bool bTrim) const
{
    if (line < 0 || line >= LineCount() || index < 1 || len <= 0) return QString();
    QString s = Store().Get(line).mid(index - 1, len);
    if (bTrim) {
        auto blank = [](QChar c) { return c.unicode() == 9 || c.unicode() == 32 || c.unicode() == 0xA0; };
        qsizetype a = 0, b = s.size();
        while (a < b && blank(s[a])) ++a;
        while (b > a && blank(s[b - 1])) --b;
        s = s.mid(a, b - a);
    }
    return s;
}

int TQvCustomMemo::GetSelectionRanges(QStringList& ls) const
{
    ls.clear();
    if (!CanCopy()) return 0;
    // A selection that ends at column 1 of a row holds nothing of that row: it ends on the row before.
    const auto add = [&](int sx, int sy, int ex, int ey) {
        if (sy > ey || (sy == ey && sx > ex)) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        if (ey > sy && ex == 0 && !FColumnMode) --ey;
        ls << QStringLiteral("%1=%2").arg(sy).arg(ey);
        return ey - sy + 1;
    };
    if (FMultiEditMode) {
        int sum = 0;
        for (const TMultiCursorPos& c : FMultiCursorList) sum += add(c.aSelStartX, c.aSelStartY, c.aSelEndX, c.aSelEndY);
        return sum;
    }
    return add(FSelStartX, FSelStartY, FSelEndX, FSelEndY);
}
