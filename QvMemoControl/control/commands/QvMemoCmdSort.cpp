// The sorts of whole lines: the four quick sorts (ascending and descending by text, optionally dropping
// duplicates, and by the number each line begins with), also at every caret of a multi-caret edit, and the sort on
// one column range (acnSort). Every sort goes through the line sorter (store/SuperSort.h) and is one undo step (a
// quick sort's duplicate removal follows as the step it chains to).
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/control/commands/QvMemoSortSupport.h"

namespace QvMemoCmdSort {

// Word wrap back on every way out of a sort that unwrapped, also when an error passes.
struct TSortRewrap {
    TQvCustomMemo* m;
    bool wrapped;
    ~TSortRewrap()
    {
        if (!wrapped) return;
        try {
            m->WrapAll(true);
        } catch (...) {
            // a destructor must not throw
        }
    }
};

}  // namespace QvMemoCmdSort

void TQvMemo::acnSortSelectedLines(bool bUnique)
{
    QuickSortCommand(false, false, bUnique, bUnique ? cmdSortUniqueAsc : cmdSortAsc);
}

void TQvMemo::acnSortSelectedLinesDesc(bool bUnique)
{
    QuickSortCommand(true, false, bUnique, bUnique ? cmdSortUniqueDesc : cmdSortDesc);
}

void TQvMemo::acnSortSelectedLinesNumeric() { QuickSortCommand(false, true, false, cmdSortNumericAsc); }

void TQvMemo::acnSortSelectedLinesNumericDesc() { QuickSortCommand(true, true, false, cmdSortNumericDesc); }

// The wrapper of the quick sorts: logical lines while they work (a wrapped document is unwrapped and wrapped again,
// whatever the work did), one caret or every caret in turn.
void TQvMemo::QuickSortCommand(bool bDescending, bool bNumeric, bool bUnique, TMacroCmd cmd)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    if (LineCount() == 0) return;
    const bool multi = FMultiEditMode;
    if (multi && FMultiCursorList.isEmpty()) return;
    const bool wrapped = FWordWrap;
    if (!multi) {
        // Unwrapping and wrapping again carry the caret and the selection across as logical positions.
        if (wrapped) UnWrap(false);
        bool worked = false;
        {
            QvMemoCmdSort::TSortRewrap rewrap{this, wrapped};
            worked = QuickSortRange(bDescending, bNumeric, bUnique);
        }
        if (wrapped) Invalidate();
        if (worked) RecordStep(cmd);
        return;
    }
    // Every caret sorts its own selection (the whole document without a selection of several lines), inside one
    // pair of multi-caret markers, so that one undo restores them all.
    AddMultiEditMarker(false);
    struct TEnd {
        TQvMemo* m;
        ~TEnd()
        {
            m->FMultiEditMode = true;
            try {
                m->AddMultiEditMarker(true);
            } catch (...) {
                // a destructor must not throw
            }
            m->AttachLinesChange();
            m->Invalidate();
        }
    } end{this};
    // The carets cross the unwrapping and the wrapping again as logical positions.
    if (wrapped) UnWrap(false);
    {
        QvMemoCmdSort::TSortRewrap rewrap{this, wrapped};
        DetachLinesChange();
        FMultiEditMode = false;
        for (TMultiCursorPos& r : FMultiCursorList) {
            LoadMultiCursor(r);
            if (r.aSelStartY < 0 || r.aSelEndY < 0) SetSelectionFields(FCurX, FCurY, FCurX, FCurY);
            FPrevSelX = FCurX;
            FPrevSelY = FCurY;
            if (QuickSortRange(bDescending, bNumeric, bUnique)) RecordStep(cmd);
            StoreMultiCursor(r);
            r.aSelectMode = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
        }
    }
    if (!FMultiCursorList.isEmpty()) LoadMultiCursor(FMultiCursorList.last());
}

// The range worker: logical lines, no wrap rows. False when it refused (a column block inside one line).
bool TQvMemo::QuickSortRange(bool bDescending, bool bNumeric, bool bUnique)
{
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    if (FColumnMode && sy == ey) return false;
    const int last = LineCount() - 1;
    const bool whole = sy == ey;
    if (whole) {
        sy = 0;
        ey = last;
        ex = LineLength(last);
    }
    if (!FColumnMode) {
        sx = 0;
        // A selection that ends at the start of a line leaves that line out (and an empty last line stays last).
        if (ex == 0 && ey > sy) --ey;
        ex = LineLength(ey);
    }
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    bool done = false, dropDuplicates = false;
    if (ey > sy) {
        TSortBusyCursor busy;
        TEditGuard guard(this);
        TSortRange range(Store(), sy, ey, TabSize());
        TSuperSortOptionSet options = SortOption(srtIgnoreBlank);
        if (bDescending) options |= SortOption(srtDescending);
        if (bNumeric) options |= SortOption(srtEvalNumeric);
        range.Sort(sy, ey, {}, options);
        // The duplicate removal runs (and the record is chained to it) only when there is something to remove.
        dropDuplicates = bUnique && range.HasIdenticalLines(sy);
        auto u = std::make_unique<TSortUndo>();
        u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
        u->SetSelection(this, sx, sy, ex, ey);
        u->SetUnique(dropDuplicates);
        range.Fill(*u);
        for (int r = sy; r <= ey; ++r) ChangeLineHistory(r);
        if (FLSPSyncronized) LSPMemoChangeSet(sy, ey, true);
        AddLineCommandUndo(std::move(u), false);
        done = true;
    }
    if (done && dropDuplicates) {
        DeleteDuplicateLines(sy, ey, true);
    } else if (done) {
        ClearLineStylesFrom(sy);
        LinesChanged(true, false, true);
    }
    const int endLine = std::min(ey, LineCount() - 1);
    if (whole) {
        ClearSelection(true);
    } else if (done) {
        // The selection stays on the range (whole lines outside column mode).
        SetSelectionFields(sx, sy, FColumnMode ? ex : LineLength(endLine), endLine);
        Invalidate();
    }
    return true;
}

void TQvMemo::acnSort(const QString& c1, const QString& c2, bool bAsc, bool bIgnoreCase, bool bNumeric,
                      bool bNoDuplicates)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    if (LineCount() == 0) return;
    const bool wrapped = FWordWrap;
    if (wrapped) UnWrap(false);
    // Wrapped again on every way out, a malformed column switch included.
    QvMemoCmdSort::TSortRewrap rewrap{this, wrapped};
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    const int last = LineCount() - 1;
    if (sy == ey) {
        sy = 0;
        ey = last;
        ex = LineLength(last);
    }
    sx = 0;
    if (ex == 0 && ey > sy) --ey;
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    ex = LineLength(ey);
    {
        // The analysis halted and the store's notification off while the lines move.
        TEditGuard guard(this);
        TSortBusyCursor busy;
        TSortRange range(Store(), sy, ey, TabSize());
        TSuperSortOptionSet options = SortOption(srtIgnoreBlank);
        if (!bAsc) options |= SortOption(srtDescending);
        if (bIgnoreCase) options |= SortOption(srtIgnoreCase);
        if (bNumeric) options |= SortOption(srtEvalNumeric);
        range.Sort(sy, ey, {QStringLiteral("-k") + c1 + u',' + c2}, options);
        auto u = std::make_unique<TSortUndo>();
        u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
        u->SetSelection(this, sx, sy, ex, ey);
        if (bNoDuplicates) {
            // Neighbours only, after the sort: the first of equal lines stays.
            TQvMemoStrings& st = Store();
            std::vector<int> gone;
            QString prev = st.Get(sy);
            for (int i = sy + 1; i <= ey; ++i) {
                QString cur = st.Get(i);
                if (cur == prev) gone.push_back(i);
                prev = std::move(cur);
            }
            range.Remove(gone);
        }
        range.Fill(*u);
        if (FLSPSyncronized) {
            if (range.Removed() > 0) LSPMemoChangeDelete(range.Last + 1, range.Last + range.Removed(), false);
            LSPMemoChangeSet(sy, range.Last, false);
            FireMemoChange();
        }
        AddLineCommandUndo(std::move(u), false);
        ClearLineStylesFrom(sy);
    }
    ClearSelection(false);
    if (!wrapped) LinesChanged(true, false, true);
    Invalidate();
}
