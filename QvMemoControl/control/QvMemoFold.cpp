// Folding of the editor control: the fold marks of the rows, the visible-line walk, collapsing and expanding
// nodes, regions and selection folds, and the hit test of the "{...}" marker.
//
// The live marks are written only here and by the fold upkeep, on the user-interface thread, through the store's
// locked writers; the analysis thread writes only the Temp marks. Walks that read attribute fields the thread may
// also write (an end line's NodeTopIdNr) hold the store's lock for the walk.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoFoldRows.h"

#include <QFontMetrics>
#include <QScrollBar>

using namespace QvFoldRows;

// ---- marks and the fold end ----

bool TQvCustomMemo::IsLineHidden(int line) const
{
    // A line outside the text counts as shown, so callers may pass a row such as -1 or LineCount()
    // without testing it first.
    return line >= 0 && line < LineCount() && Store().GetHiddenLine(line);
}

// Even a single row goes through the begin, set and end steps, because writing the flag straight
// to the store would leave the per-block counts of shown rows wrong.
void TQvCustomMemo::SetLineHidden(int line, bool hidden)
{
    TShownBlocks* t = BeginHiddenChange();
    SetRowsHidden(line, line, hidden, 0, t);
    EndHiddenChange(t);
}

// Opens a change of Hidden flags. The returned table goes to each SetRowsHidden of the change and
// last to EndHiddenChange. It has to be fetched before the first flag is written, so that its
// counts describe the rows as they were.
TQvCustomMemo::TShownBlocks* TQvCustomMemo::BeginHiddenChange()
{
    return CurrentShownBlocks();
}

// Sets Hidden for the rows first to last, both included, and keeps the count of shown rows in each
// block in step. The range is cut at block borders. If blocks held 100 rows, the range 150 to 320
// would be done as 150-199 (partial), 200-299 (whole) and 300-320 (partial). An empty range, with
// last below first, changes nothing, which ApplyFoldBody relies on.
void TQvCustomMemo::SetRowsHidden(int first, int last, bool hidden, std::uint32_t alsoClear, TShownBlocks* t)
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    for (int a = first; a <= last;) {
        const int k = a / kShownBlock;
        // The last block may be short, so its end is limited to the last row. It then still counts
        // as whole when the range covers all the rows it has.
        const int blockEnd = std::min(n, (k + 1) * kShownBlock) - 1;
        const int b = std::min(last, blockEnd);
        int& c = t->Count[std::size_t(k)];
        const bool whole = a == k * kShownBlock && b == blockEnd;
        // A block only partly changed is counted first (its rows are about to be read anyway), so the count
        // stays exact; a block changed whole needs no count.
        if (!whole && c < 0) c = ShownRows(k * kShownBlock, blockEnd + 1);
        // The number of rows that really changed is what adjusts a partial block. Hiding 10 rows
        // of which 4 are hidden already lowers the count by 6, not 10.
        const int flipped = st.SetHiddenRows(a, b, hidden, alsoClear);
        if (whole)
            c = hidden ? 0 : blockEnd + 1 - a;
        else
            c += hidden ? -flipped : flipped;
        a = b + 1;
    }
}

// Closes a change of Hidden flags. The new generation goes into both the control and the table:
// the table was updated along with the flags, so it stays current, while anything stamped with an
// older generation no longer matches.
void TQvCustomMemo::EndHiddenChange(TShownBlocks* t)
{
    ++FFoldGeneration;
    t->Generation = FFoldGeneration;
    t->Visible = Store().VisibleCount();
}

int TQvCustomMemo::GetRealLine(int line) const
{
    return Store().GetRealLine(line);
}

// A closed flag counts only together with the head flag of its own kind, so one left on a row that
// is no longer a head does not make that row a closed node.
bool TQvCustomMemo::IsClosedNode(int line) const
{
    if (!FoldingOn()) return false;
    const TQvMemoStrings& st = Store();
    return (st.RowFlag(line, abNodeHead) && st.RowFlag(line, abNodeClosed)) ||
           (st.RowFlag(line, abSelNodeHead) && st.RowFlag(line, abSelNodeClosed));
}

bool TQvCustomMemo::IsClosedRegion(int line) const
{
    return FoldingOn() && Store().RowFlag(line, abRgn_Begin) && Store().RowFlag(line, abRgn_Closed);
}

// Only first is brought into range. A last beyond the text gives false without looking at any row.
// Selection folds are not among the marks tested.
bool TQvCustomMemo::HasFoldMarks(int first, int last) const
{
    const TQvMemoStrings& st = Store();
    if (last >= LineCount() || last < first) return false;
    constexpr std::uint32_t marks = (1u << abNodeHead) | (1u << abNodeBegin) | (1u << abNodeEnd) |
                                    (1u << abRgn_Begin) | (1u << abRgn_End);
    for (int i = std::max(0, first); i <= last; ++i)
        if (RowBits(st, i) & marks) return true;
    return false;
}

// Finds the last row of the fold headed by row from. When there is no fold or no end, from itself
// comes back, so callers treat a result not greater than their own line as nothing to fold.
int TQvCustomMemo::GetNodeEndFromTopLine(int from, bool bWrap)
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    if (from < 0 || from >= n) return from;
    // ApplyFoldBody calls this while it already holds the same lock, so the lock must allow the
    // same thread to take it again.
    std::lock_guard g(st.LockObject());
    const int id = HeadId(st, from);
    if (id < 0) return from;
    int end = FindEndFrom(st, from, id, n, true);
    // With bWrap the continuation rows of the end line belong to the fold too. If the end is row
    // 12 and rows 13 and 14 are wrapped parts of it, the result is 14. Without them, a collapse
    // would leave the tail of the end line on screen.
    if (end < 0) return from;
    if (bWrap)
        while (end + 1 < n && st.IsLineWrapped(end + 1)) ++end;
    return end;
}

// The reverse search: takes the identifier kept on the end line and walks up to the nearest row
// holding the same one. It returns from when the line has no identifier or no row matches.
int TQvCustomMemo::GetNodeTopFromEndLine(int from) const
{
    const TQvMemoStrings& st = Store();
    if (from < 0 || from >= LineCount()) return from;
    std::lock_guard g(st.LockObject());
    // A wrapped continuation row is first traced back to its main line, whose fields are the ones
    // searched.
    const int line = st.GetWrappedMainLineNumber(from);
    // Rows that keep no fields of their own (never highlighted) hold no identifier and are passed over.
    TFoldFields ff;
    if (!st.GetRowFoldFields(line, ff)) return from;
    int id;
    if (st.RowFlag(line, abSelNodeEnd)) {
        id = ff.SelNodeTopIdNr;
    } else {
        const TAttribute* a = ObjectOf(st, line);
        // Where a line lists two or more identifiers, the first in the list is used in place of
        // the single field.
        id = a && a->NodeTopIdNrList.size() >= 2 ? a->NodeTopIdNrList.first() : ff.NodeTopIdNr;
    }
    if (id < 0) return from;
    const bool sel = st.RowFlag(line, abSelNodeEnd);
    for (int i = line - 1; i >= 0; --i)
        if (st.GetRowFoldFields(i, ff) && (sel ? ff.SelNodeTopIdNr : ff.NodeTopIdNr) == id) return i;
    return from;
}

// ---- the visible-line walk ----

int TQvCustomMemo::GetNextVisibleLine(int from, int line) const
{
    if (FHexView || line <= from) return line;
    const int n = LineCount();
    int r = line;
    if (FoldingOn()) {
        r = from;
        for (int k = line - from; k > 0 && r < n; --k) r = NextShownRow(r + 1);
    }
    // Running past the end gives the last row of the text, whether or not that row is shown.
    if (r >= n) r = std::max(0, n - 1);
    return r;
}

int TQvCustomMemo::GetPrevVisibleLine(int from, int line) const
{
    if (FHexView || line >= from) return line;
    int r = line;
    if (FoldingOn()) {
        r = from;
        // Row 0 counts as shown here even when hidden.
        for (int k = from - line; k > 0 && r > 0; --k) r = std::max(0, PrevShownRow(r - 1));
    }
    return std::max(0, r);
}

// ---- collapsing and expanding ----

void TQvCustomMemo::FoldRefresh(bool bSetTop)
{
    const bool let = FLetRefresh;
    FLetRefresh = true;
    ResizeScrollBars(false, 0);
    if (bSetTop) SetTopLine(FTopLine);
    FLetRefresh = let;
}

// Walks the body of a fold after a change of its head. Expanding without bOpenAll keeps the bodies of the folds
// inside that are still collapsed hidden; every other form sets Hidden of the whole body to `hide`.
void TQvCustomMemo::ApplyFoldBody(int line, int end, bool hide, bool bOpenAll, bool bClearInner)
{
    TQvMemoStrings& st = Store();
    TShownBlocks* t = BeginHiddenChange();
    std::lock_guard g(st.LockObject());
    if (!hide && !bOpenAll && !bClearInner) {
        // Shown again in runs between the folds inside that stay collapsed (their heads shown, bodies not).
        int from = line + 1;
        for (int i = line + 1; i <= end; ++i) {
            if (!ClosedHead(st, i)) continue;
            const int inner = GetNodeEndFromTopLine(i, true);
            if (inner <= i) continue;
            SetRowsHidden(from, i, false, 0, t);
            from = inner + 1;
            i = inner;
        }
        SetRowsHidden(from, end, false, 0, t);
    } else {
        // With bOpenAll or bClearInner the closed flags inside the body are dropped along with the
        // change. Otherwise they survive a collapse, and a later plain expand finds the inner
        // folds as they were. The head row lies outside the range and keeps its own flag.
        SetRowsHidden(line + 1, end, hide, (bOpenAll || bClearInner) ? kClosedMask : 0, t);
    }
    EndHiddenChange(t);
}

// Flips the fold at line: sets or clears the closed flag of its head, then updates the body.
// Silent calls stop there, leaving selection, scroll bars, caret and painting untouched, so their
// callers must see to these themselves.
void TQvCustomMemo::ToggleFold(int line, bool bSilent, bool bOpenAll, bool bRegion)
{
    if (!FoldingOn()) return;
    TQvMemoStrings& st = Store();
    const int end = GetNodeEndFromTopLine(line, true);
    if (end <= line) return;
    // Comment folds do not react while FFoldComments is off, unless the row is toggled as a
    // region.
    if (!bRegion && !FFoldComments && st.RowFlag(line, abNodeComment)) return;
    bool collapse;
    if (bRegion) {
        collapse = !st.RowFlag(line, abRgn_Closed);
        st.SetRowFlag(line, abRgn_Closed, collapse);
    } else if (st.RowFlag(line, abNodeHead)) {
        collapse = !st.RowFlag(line, abNodeClosed);
        st.SetRowFlag(line, abNodeClosed, collapse);
    } else if (st.RowFlag(line, abSelNodeHead)) {
        collapse = !st.RowFlag(line, abSelNodeClosed);
        st.SetRowFlag(line, abSelNodeClosed, collapse);
    } else {
        // A row with an end but no head flag of either node kind has no closed flag to flip, so
        // its body is just shown.
        collapse = false;
    }
    ApplyFoldBody(line, end, collapse, bOpenAll, false);
    if (bSilent) return;
    ClearSelection(false);
    FoldRefresh(collapse && !bRegion);
    if (!collapse && FAllwaysCloseNestedNodes)
        CloseNestedNodes(line);
    else
        Invalidate();
    // The caret goes to the head, which stays shown, because its old row may now be hidden. Its
    // column is set again for the new row.
    const int x = FCurX;
    FCurY = line;
    SetCurX(x);
}

void TQvCustomMemo::ToggleNode(int line, bool bSilent, bool bOpenAll)
{
    ToggleFold(line, bSilent, bOpenAll, false);
}

void TQvCustomMemo::ToggleRegion(int line, bool bSilent, bool bOpenAll)
{
    ToggleFold(line, bSilent, bOpenAll, true);
}

// Sets the fold to a given state instead of flipping it, so repeating the call leaves it in that
// state.
void TQvCustomMemo::SetFoldCollapsed(int line, bool bOpen, bool bInvalidate, bool bSilent, bool bRegion)
{
    if (!FoldingOn()) return;
    const int end = GetNodeEndFromTopLine(line, true);
    if (end <= line) return;
    SetFoldCollapsedTo(line, end, bOpen, bInvalidate, bSilent, bRegion);
}

// Needs an end already found and greater than line. Unlike ToggleFold it drops the closed flags
// inside the body, so opening shows every row of it.
void TQvCustomMemo::SetFoldCollapsedTo(int line, int end, bool bOpen, bool bInvalidate, bool bSilent, bool bRegion)
{
    TQvMemoStrings& st = Store();
    const int bit = bRegion ? abRgn_Closed : (st.RowFlag(line, abSelNodeHead) ? abSelNodeClosed : abNodeClosed);
    st.SetRowFlag(line, bit, !bOpen);
    ApplyFoldBody(line, end, !bOpen, false, true);
    if (bSilent) return;
    ClearSelection(false);
    FoldRefresh(false);
    // After a collapse the caret's row may be hidden, so the caret row becomes the top line.
    if (!bOpen) FCurY = FTopLine;
    if (bInvalidate) Invalidate();
}

void TQvCustomMemo::SetNodeCollapsed(int line, bool bOpen, bool bInvalidate, bool bSilent)
{
    SetFoldCollapsed(line, bOpen, bInvalidate, bSilent, false);
}

void TQvCustomMemo::SetRegionCollapsed(int line, bool bOpen, bool bInvalidate)
{
    SetFoldCollapsed(line, bOpen, bInvalidate, false, true);
}

// Collapses the open folds of lines [from, to) that qualify, going on after each collapsed fold's end.
void TQvCustomMemo::CollapseWalk(int from, int to, TCollapseFilter filter, bool bSilentNodes)
{
    const TQvMemoStrings& st = Store();
    for (int i = from; i < to; ++i) {
        const std::uint32_t f = RowBits(st, i);
        const bool openNode = (f & (1u << abNodeHead)) && !(f & (1u << abNodeClosed));
        const bool openSel = (f & (1u << abSelNodeHead)) && !(f & (1u << abSelNodeClosed));
        const bool openRgn = (f & (1u << abRgn_Begin)) && !(f & (1u << abRgn_Closed));
        if (!openNode && !openSel && !openRgn) continue;
        const TFoldFields ff = st.RowFoldFields(i);
        const int nodeLevel = ff.NodeLevel, rgnLevel = ff.Rgn_Level;
        // MinLevel applies to nodes and regions but not to selection folds. With 2, folds at level
        // 1 stay open and the walk goes on into their bodies; -128 also admits the level -1 that a
        // reset writes.
        const bool node = (openNode && filter.Nodes && nodeLevel >= filter.MinLevel) || (openSel && filter.SelNodes);
        const bool rgn = openRgn && filter.Regions && rgnLevel >= filter.MinLevel;
        if (!node && !rgn) continue;
        const int end = GetNodeEndFromTopLine(i, true);
        if (end <= i) continue;
        // The end is in hand: the collapse need not search it again.
        if (node)
            SetFoldCollapsedTo(i, end, false, false, bSilentNodes, false);
        else
            SetFoldCollapsedTo(i, end, false, false, false, true);
        // After a fold of rows 10 to 20 the next row tested is 21. Its inner folds need no visit,
        // as their closed flags were just cleared.
        i = end;
    }
}

// Unlike FoldRefresh, this does not restore FLetRefresh afterwards.
void TQvCustomMemo::FoldLinesChanged()
{
    FLetRefresh = true;
    LinesChanged(true, false, true);
}

void TQvCustomMemo::CloseAllNodes()
{
    if (!FoldingOn()) return;
    // SetRegionCollapsed is never silent: it clears the selection and refreshes per region; the caret is set below.
    try {
        CollapseWalk(0, LineCount(), {true, true, true, -128}, true);
    } catch (...) {
        // Folds collapsed before the failure were changed silently, so the lines are announced as
        // changed before the exception goes on.
        FoldLinesChanged();
        throw;
    }
    FoldLinesChanged();
    // Row 0 is a sure place for the view and caret, since a body starts below its head and a
    // collapse can never hide the first row.
    SetTopLine(0);
    SetTextCursor(0, 0, true);
}

void TQvCustomMemo::CloseAllNestedNodes()
{
    if (!FoldingOn()) return;
    CollapseWalk(0, LineCount(), {true, true, false, 2}, false);
    FoldLinesChanged();
}

// Works on the rows strictly between Start and the end row, so the fold at Start stays open. With
// no end found the range is empty.
void TQvCustomMemo::CloseNestedNodes(int Start)
{
    const TQvMemoStrings& st = Store();
    if (!st.RowFlag(Start, abNodeHead) && !st.RowFlag(Start, abRgn_Begin)) return;
    const int end = GetNodeEndFromTopLine(Start, false);
    CollapseWalk(Start + 1, end, {true, true, false, -128}, false);
    FoldLinesChanged();
}

void TQvCustomMemo::CloseNestedRegions(int Start)
{
    const TQvMemoStrings& st = Store();
    if (!st.RowFlag(Start, abRgn_Begin)) return;
    const int end = GetNodeEndFromTopLine(Start, false);
    // Start itself belongs to the walk here. The lower bound keeps it in the range when no end was
    // found and end equals Start.
    CollapseWalk(Start, std::max(end, Start + 1), {false, true, false, -128}, false);
    FoldLinesChanged();
}

void TQvCustomMemo::CloseNearestNode()
{
    if (!FoldingOn()) return;
    const int line = FindEnclosingNodeTop(FCurY, 0);
    // The closed test matters because ToggleNode flips: without it, a second call would open the
    // node again.
    if (line >= 0 && !IsClosedNode(line)) ToggleNode(line, false, false);
}

void TQvCustomMemo::CloseNearestRegion()
{
    if (!FoldingOn()) return;
    const int line = FindEnclosingNodeTop(FCurY, 1);
    if (line >= 0 && !IsClosedRegion(line)) ToggleRegion(line, false, false);
}

// Shows every row and clears every closed flag. With bResetNodeData the fold marks, levels and
// identifiers go as well.
void TQvCustomMemo::OpenAllNodes(bool bSilent, bool bResetNodeData)
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    TShownBlocks* t = BeginHiddenChange();
    {
        std::lock_guard g(st.LockObject());
        constexpr std::uint32_t closed = (1u << abNodeClosed) | (1u << abSelNodeClosed) | (1u << abRgn_Closed);
        constexpr std::uint32_t marks =
            (1u << abNodeHead) | (1u << abNodeBegin) | (1u << abNodeEnd) | (1u << abRgn_Begin) | (1u << abRgn_End);
        // Keeping the marks, one pass over the flag words does it.
        if (!bResetNodeData) st.SetHiddenRows(0, n - 1, false, closed);
        for (int i = 0; i < n && bResetNodeData; ++i) {
            const std::uint32_t f = RowBits(st, i);
            // Expanding shows every line in both forms: a Hidden flag left behind would hide lines that no fold
            // can open any more. bResetNodeData only decides whether the marks are forgotten.
            std::uint32_t clear = (f & closed) | (f & kHiddenMask);
            if (bResetNodeData) {
                clear |= f & marks;
                if (TFoldFields ff; st.GetRowFoldFields(i, ff)) {
                    ff.NodeLevel = -1;
                    ff.Rgn_Level = -1;
                    ff.NodeTopIdNr = -1;
                    st.ClearRowFoldIds(i);   // first: a compact row then keeps its record
                    st.SetRowFoldFields(i, ff);
                }
            }
            for (int bit = 0; clear; ++bit, clear >>= 1)
                if (clear & 1u) st.SetRowFlag(i, bit, false);
        }
        // The flags were written to the store without SetRowsHidden, so the counts are set here
        // directly. All rows are shown, so each block holds its full size, and the last one
        // whatever rows remain.
        st.SetVisibleCount(n);
        for (std::size_t k = 0; k < t->Count.size(); ++k)
            t->Count[k] = std::min(kShownBlock, n - int(k) * kShownBlock);
    }
    EndHiddenChange(t);
    if (bResetNodeData) SetUpdateFolding(true);
    if (!bSilent) {
        FoldLinesChanged();
    } else {
        FoldRefresh(false);
    }
}

// Opens at most one fold per call: climbs to the nearest head, then on to a shown row, and opens
// that row if it is closed. With closed folds at 10 and 15, both around row 17, the first call for
// 17 stops at 15, finds it hidden and opens 10. A cy of -1 means the caret row.
void TQvCustomMemo::OpenNearestFold(int cy, bool bSilent, bool bRegion)
{
    if (!FoldingOn()) return;
    const TQvMemoStrings& st = Store();
    if (cy == -1) cy = FCurY;
    if (cy < 0 || cy >= LineCount()) return;
    auto head = [&](int i) {
        return bRegion ? st.RowFlag(i, abRgn_Begin) : (st.RowFlag(i, abNodeHead) || st.RowFlag(i, abSelNodeHead));
    };
    while (cy > 0 && !head(cy)) --cy;
    while (cy > 0 && st.GetHiddenLine(cy)) --cy;
    if (bRegion) {
        if (st.RowFlag(cy, abRgn_Closed)) ToggleRegion(cy, bSilent, false);
    } else if (st.RowFlag(cy, abNodeClosed) || st.RowFlag(cy, abSelNodeClosed)) {
        ToggleNode(cy, bSilent, false);
    }
}

void TQvCustomMemo::OpenNearestNode(int cy, bool bSilent)
{
    OpenNearestFold(cy, bSilent, false);
}

void TQvCustomMemo::OpenNearestRegion(int cy, bool bSilent)
{
    OpenNearestFold(cy, bSilent, true);
}

void TQvCustomMemo::OpenNodesInRange(int first, int last)
{
    for (int i = std::max(0, first); i <= last && i < LineCount(); ++i) {
        if (!IsLineHidden(i)) continue;
        OpenNearestNode(i, false);
        // The row is tested again because opening the node may already have shown it; only a row
        // still hidden is tried as part of a region.
        if (IsLineHidden(i)) OpenNearestRegion(i, false);
    }
}

// One step up from a hidden line gives the shown row above the hidden run. If that row is a closed
// head, it is opened together with all folds inside, so nested collapsed folds do not keep the
// line hidden.
void TQvCustomMemo::OpenNodesOnHiddenLine(int line)
{
    if (line < 0 || !IsLineHidden(line)) return;
    const TQvMemoStrings& st = Store();
    const int head = GetPrevVisibleLine(line, line - 1);
    if (st.RowFlag(head, abNodeClosed) || st.RowFlag(head, abSelNodeClosed))
        ToggleNode(head, false, true);
    else if (st.RowFlag(head, abRgn_Closed))
        ToggleRegion(head, false, true);
}

// Finds the nearest shown, enabled row at or above line that starts a fold: a node for kind 0, a
// region for kind 1, either for other values. It returns -1 if there is none.
int TQvCustomMemo::FindEnclosingNodeTop(int line, int kind) const
{
    const TQvMemoStrings& st = Store();
    for (int i = std::min(line, LineCount() - 1); i >= 0; --i) {
        if (!st.RowEnabled(i)) continue;
        const std::uint32_t f = RowBits(st, i);
        if (f & kHiddenMask) continue;
        auto bit = [f](int b) { return bool(f & (1u << b)); };
        // A row that both ends one fold and starts another of the same kind, as a line like "}
        // else {" can, has both flags set and is passed over for that kind.
        const bool node = bit(abNodeHead) != bit(abNodeEnd) || bit(abSelNodeHead) != bit(abSelNodeEnd);
        const bool rgn = bit(abRgn_Begin) != bit(abRgn_End);
        const bool nodeHead = bit(abNodeHead) || bit(abSelNodeHead);
        bool ok = false;
        if (kind == 0)
            ok = node && nodeHead;
        else if (kind == 1)
            ok = rgn && bit(abRgn_Begin);
        else
            ok = (node || rgn) && (nodeHead || bit(abRgn_Begin));
        if (ok) return i;
    }
    return -1;
}

// A hit also acts: true means the closed fold under the point has been opened. A point in the
// marker's place on a row without a closed fold gives false.
bool TQvCustomMemo::PointOnFoldEllipsis(const QPoint& point)
{
    const int h = std::max(1, FCellSize.H);
    const int y = point.y() - (FRuler->Visible ? FRuler->Height : 0);
    // Tested before the division, because integer division rounds toward zero: -5 / 16 is 0 and
    // would take a point on the ruler for the first row.
    if (y < 0) return false;
    const int line = GetLineFromRow(y / h, false);
    if (line < 0 || line >= LineCount()) return false;
    const int left = EditorRect(true, line).left() + FoldMarkerOffset(line);
    const int width = QFontMetrics(FMetrics.Font()).horizontalAdvance(QStringLiteral("{...}"));
    const bool on = point.x() >= left && point.x() <= left + width;
    if (!on) return false;
    if (IsClosedNode(line)) {
        SetNodeCollapsed(line, true, true, false);
        return true;
    }
    if (IsClosedRegion(line)) {
        SetRegionCollapsed(line, true, true);
        return true;
    }
    return false;
}

// ---- the collapsed-head steps of the edits ----

QV_TYPING_PATH bool TQvCustomMemo::OpenCollapsedHeadAt(int line, int x, bool bSilent)
{
    // At or past the end of the head's text the fold stays closed and the result is false. Inside
    // the text it is opened with all folds within.
    if (!FoldingOn() || x >= LineLength(line)) return false;
    if (IsClosedNode(line)) {
        ToggleNode(line, bSilent, true);
        return true;
    }
    if (IsClosedRegion(line)) {
        ToggleRegion(line, bSilent, true);
        return true;
    }
    return false;
}

// Prepares the folds touched by a selection so that no row from y0 to y1 is left hidden. The ends
// are passed by reference because the start may move.
void TQvCustomMemo::DeleteSelectionFolds(int& x0, int& y0, int& x1, int& y1)
{
    TQvMemoStrings& st = Store();
    // A selection starting behind the text of a closed head moves to the next shown row. With a
    // head at 10 and its body at 11 to 20, the start becomes row 21, column 0, and the fold is
    // left out.
    if ((IsClosedNode(y0) || IsClosedRegion(y0)) && x0 >= LineLength(y0)) {
        y0 = GetNextVisibleLine(y0, y0 + 1);
        y1 = std::max(y1, y0);
        x0 = 0;
        SetSelectionFields(x0, y0, x1, y1);
    }
    // The folds must be opened silently here, since a toggle that is not silent clears the
    // selection being worked on.
    if (x1 > 0) {
        if (IsClosedNode(y1))
            ToggleNode(y1, true, false);
        else if (IsClosedRegion(y1))
            ToggleRegion(y1, true, false);
    }
    for (int i = y0; i <= y1; ++i) {
        const std::uint32_t f = RowBits(st, i);
        if (f & (Bit(abNodeHead) | Bit(abSelNodeHead) | Bit(abRgn_Begin) | kHiddenMask)) OpenNearestNode(i, true);
        // The flag is read afresh, not taken from f, because the call above may have shown the
        // row. Rows still hidden, such as those in a closed region, are shown one at a time.
        if (st.GetHiddenLine(i)) SetLineHidden(i, false);
    }
}
