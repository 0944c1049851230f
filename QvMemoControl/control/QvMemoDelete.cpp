// Text deletion of the editor control: the selection, the Delete and Backspace keys (with smart backspace),
// the word left of the caret and whole lines.
#include "QvMemo.h"
#include "QvMemoCompareSteps.h"

#include "QvMemoControl/undo/QvMemoUndoTyping.h"

#include <optional>

bool TQvCustomMemo::DeletesInRowAlone() const
{
    return !FSyncEdit && !FHexView && FUndoStepDepth > 0;
}

// The row of a force-wrapped line that holds the logical range x0..x1 of line `row` whole, the range converted
// to it; false where the text is wrapped otherwise or the range crosses a row's end.
bool TQvCustomMemo::ForcedRowOfRange(int& row, int& x0, int& x1) const
{
    if (!FForceWrap || FWordWrap || FBinaryMode || FHexView || FHardWrapAtRightMargin) return false;
    const TQvMemoStrings& st = Store();
    int y = row, a = x0, b = x1;
    st.GetWrappedPos(a, b, y);
    if (y < 0 || y >= LineCount()) return false;
    // (a range that starts at a row's end lies in the row after it, where the line goes on)
    if (b > st.GetLineLength(y) && a == st.GetLineLength(y) && y + 1 < LineCount() && st.IsLineWrapped(y + 1)) {
        b -= a;
        a = 0;
        ++y;
    }
    if (a < 0 || b > st.GetLineLength(y)) return false;
    row = y;
    x0 = a;
    x1 = b;
    return true;
}

// Forced wrap cuts a long line into rows of ForcewrapLength characters only so that no row is too long to lay
// out, and a deletion inside a row makes no row longer. So the line keeps its cut when the row is the line's only
// or last one (a rewrap would change that row alone, as the deletion did), or when the row keeps at least half the
// limit, as the rows of a giant line's edits do (RewrapLine): the step then costs its row, not the rest of the line
// moved along its rows. An emptied continuation row, or one below half, takes the rewrap.
bool TQvCustomMemo::ForcedCutKeepsDeletion(int row, int count) const
{
    if (!FForceWrap || FWordWrap || FBinaryMode || FHexView || FHardWrapAtRightMargin) return false;
    const TQvMemoStrings& st = Store();
    const int left = st.GetLineLength(row) - count;
    if (count <= 0 || left < 0) return false;
    if (row + 1 >= LineCount() || !st.IsLineWrapped(row + 1)) return left > 0 || !st.IsLineWrapped(row);
    return 2 * qsizetype(left) >= FForcewrapLength;
}

// The one-row deletion of an undo step: DeleteSelection's work for a range inside one row, without making a
// selection to delete, measuring its length or placing the caret before the step's end does (the step scrolls,
// measures and shows the caret once).
bool TQvCustomMemo::DeleteInRow(int row, int x0, int x1)
{
    if (x1 < x0) std::swap(x0, x1);
    x0 = std::max(0, x0);
    const auto whole = [&] {
        SetSelectionFields(x0, row, x1, row);
        DeleteSelection(true, false, false, false);
    };
    if (!DeletesInRowAlone() || FSelStartX != FSelEndX || FSelStartY != FSelEndY) {
        whole();
        return false;
    }
    if (FReadOnly || !CanEdit() || x1 == x0 || row < 0 || row >= LineCount()) return false;
    if (FAllowNodes && RegionNodes()) {
        // A closed fold on the row opens as for any deletion; one that moves the range takes the whole path,
        // from the caret at the range's end as the step's frame would have placed it.
        int a = x0, b = row, c = x1, d = row;
        DeleteSelectionFolds(a, b, c, d);
        if (a != x0 || b != row || c != x1 || d != row) {
            if (FCurX != x1 || FCurY != row) SetTextCursor(x1, row, false);
            SetSelectionFields(a, b, c, d);
            DeleteSelection(true, false, false, false);
            return false;
        }
    }
    const bool keepCut = ForcedCutKeepsDeletion(row, x1 - x0);
    const TQvRow* before = Store().GetPointerToListItem(row);
    const int bookmark = before && before->FAttr && before->FAttr->Bookmark >= 0 ? before->FAttr->Bookmark : -1;
    const bool linemark = bookmark < 0 && Store().RowFlag(row, abLinemark);
    const bool hadAttr = before && before->FAttr;

    // Inside the step's own guard (the thread halted, the rows rewrapped when it ends) and with the change event
    // detached by the record's frame, the deletion's guards would change nothing.
    const bool guarded = FHaltBkThread && FWrapEditDepth > 0 && !Store().OnChange;
    std::optional<TEditGuard> halt;
    if (!guarded) halt.emplace(this, false);
    const bool let = FLetRefresh;
    FLetRefresh = false;
    // The caret's x that the burst's last step left at x0 holds when this one removes units behind it that are
    // Latin-1 and no tabs (see FStepCaret): neither the display row nor the caret is measured for it. The rows
    // must stay as they are for it: unwrapped, or force-wrapped with the line's cut kept.
    const bool unwrapped = (!FWordWrap && !FForceWrap) || keepCut;
    // (at the row's start the x is 0 without measuring)
    // (the held string is the row's text: its units are the ones removed)
    const auto plain = [this, x0, x1] {
        const QString& t = FStepCaret.Text;
        return x1 <= t.size() && TQvTextMetrics::PlainUnits(QStringView(t).mid(x0, x1 - x0));
    };
    const bool keptX = x0 > 0 && FStepCaret.Valid && FPreserveTab && unwrapped && StepCaretHolds(row, x0) && plain();
    {
        std::optional<TEditGuard> detach;
        if (!guarded) detach.emplace(this);
        if (FPreserveTab) {
            // The units go where the row lies, in its own form: no copy of the row. The display text kept for
            // the row learns where they went, so that measuring the caret does not compare the whole row.
            // (held, the display row's text is the row's: its length is the row's)
            if (DisplayRowHolds(row)) NoteDisplayRowDeletion(row, x0, x1 - x0, FDisplayRow.Raw.size());
            if (keptX) FStepCaret.Text = QString();   // the store's string has no other holder for the edit
            Store().DeleteAt(row, x0 + 1, x1 - x0);
        } else {
            // The row is put back whole, so that its tabs are expanded as every put row's are.
            QString line = LineText(row);
            line.remove(x0, x1 - x0);
            Store().SetLineString(row, line);
        }
        if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
        // The step's one placement of the caret: onto the row as SetTextCursor moves it (a hint of another row
        // goes), then back from the typed text's end to its start, so that the scroll, bar, status and hint
        // upkeep and the caret's event are those of a placement at the end followed by this deletion.
        if (FCurY != row) {
            const bool move = FMoveCaretXY;
            FMoveCaretXY = true;
            SetCurY(row);
            FMoveCaretXY = move;
        }
        FCurX = x1;
        FCaretAtStop = true;
        SetCurX(x0);
        // An edit inside the row leaves its wrap flag as it was: only the wrap rows are noted.
        if (!keepCut) NoteWrapRows(row, row);
    }
    if (keptX && FCurY == row && FCurX == x0) {
        FOldCurX = FStepCaret.Px;
        FStepCaret.Text = Store().Get(row);
        FStepCaretX = {row, x0, FOldCurX, FStepCaret.Text.constData()};
    } else {
        if (FStepCaret.Valid) ForgetStepCaret();
        FOldCurX = TextLength(FCurY, FCurX);
        // A caret past the row's start was measured on the display row of its text (TextLength asks for it).
        const TDisplayRow& d = FDisplayRow;
        if (FCurX > 0 && !d.Raw.isEmpty()) FStepCaretX = {FCurY, FCurX, FOldCurX, d.Raw.constData()};
        // Kept for the next steps of a burst where the x is a sum of the units before the caret (as TextLength
        // measures it: in cells, else by the display text's sums).
        const bool cells = FBinaryMode || (FMonospacedFont && !FUseRTL && d.Ansi);
        if (x0 > 0 && FPreserveTab && unwrapped && FCurY == row && FCurX == x0 && !d.Raw.isEmpty() && !d.RawLetGo &&
            Store().HoldsRowText(row, d.Raw) && (cells || FMetrics.SumsPrefixOf(d.Display)))
            FStepCaret = {d.Raw, row, x0, FOldCurX, FCellSize.W, FMetrics.Generation(), StepCaretMode(), true};
    }
    // The note holds only up to here, where nothing else has edited the row; a let-go raw text is not found again.
    FDisplayRow.EditLine = -1;
    ChangeLineHistory(row);
    SelectionChanged();
    // An edit inside the row keeps its attributes: a row that had no mark has none to put back.
    const TQvRow* r = bookmark >= 0 || linemark || hadAttr ? Store().GetPointerToListItem(row) : nullptr;
    if (bookmark >= 0 || linemark || (r && r->FAttr && r->FAttr->Bookmark >= 0))
        Store().ModifyLineAttribute(row, [bookmark, linemark](TAttribute& a) {
            a.Bookmark = std::int8_t(bookmark);
            if (linemark) a.SetValue(abLinemark, true);
        });
    FUpdate = true;
    ClearLineStylesFrom(row - 1);
    Invalidate();
    FUpdate = false;
    UpdateRegion(row, true, false);
    FLetRefresh = let;
    // The step's caret placement follows: the caret is not set again here. Unwrapped, or force-wrapped with the
    // line's cut kept, the row count and the widest line (which edits never lower) are as before, so the bars keep
    // their ranges, as after the key that typed the text.
    const bool barsDue = FUndoStepDue.Bars, barsRedraw = FUndoStepDue.BarsRedraw;
    const bool wrapMode = FWordWrap || FForceWrap;
    const bool rowsKept = !wrapMode || keepCut;
    // (the repaint of the whole control is asked for above; with the rows kept, the bars' layout is not)
    LinesChanged(!rowsKept, false, false);
    if (rowsKept && (FWordWrap || FForceWrap) == wrapMode) {
        FUndoStepDue.Bars = barsDue;
        FUndoStepDue.BarsRedraw = barsRedraw;
    }
    // (the caret placement above noted it already, shown, unless a change handler noted otherwise)
    if (!FUndoStepDue.Caret || !FUndoStepDue.CaretShow) UpdateCaretPos(true);
    return true;
}

// The frame of an undo record and its one-row deletion in one: the frame's steps that apply to text typed on one
// visible row of unwrapped text with no selection and one caret (the change event detached, the change marks'
// undo flag, smart backspace off, the selection cleared before and after), the deletion placing the caret at x0.
// Where the deletion declines, the record's and the frame's own follow-up (the row's styles, the repaint, the
// caret placed as the frame would).
// Force-wrapped text takes it too when the typed text lies inside one row: the positions, logical as the record
// keeps them, are converted here once (the frame converts four, and twice).
bool TQvCustomMemo::UndoTypedInRow(int row, int x0, int x1)
{
    if (!DeletesInRowAlone() || FReadOnly || FColumnMode || FTextDiffMode || FMultiEditMode || FSplitMemo ||
        FSelStartX != FSelEndX || FSelStartY != FSelEndY || x0 < 0 || x1 <= x0 || row < 0 || row >= LineCount())
        return false;
    const bool rows = TQvCustomMemo::PositionsAreRows();
    if (!rows && !ForcedRowOfRange(row, x0, x1)) return false;
    if (Store().GetHiddenLine(row)) return false;
    struct TFrame {
        TQvCustomMemo* M;
        bool Smart;
        bool Open = true;   // the record's part (left on a throw)
        ~TFrame() {
            if (Open) {
                M->FChangeHistoryUndo = false;
                M->FSmartBackspace = Smart;
            }
            M->AttachLinesChange();
            M->ClearSelection(true);
        }
    } frame{this, FSmartBackspace};
    Store().OnChange = nullptr;
    FSmartBackspace = false;
    FChangeHistoryUndo = true;
    // (the selection is empty: the overrides' forms of clearing it are this one; the clear at the end is theirs)
    TQvCustomMemo::ClearSelection(true);
    const bool inRow = DeleteInRow(row, x0, x1);
    if (!inRow) {
        ClearLineStylesFrom(row);
        Invalidate();
    }
    frame.Open = false;
    FChangeHistoryUndo = false;
    FSmartBackspace = frame.Smart;
    // (as the frame puts the column mode back after the record)
    if (FColumnMode) SetColumnMode(false);
    int cx = x0, cy = row;
    // (asked again where a change handler may have turned wrapping on)
    if (rows && (FWordWrap || FForceWrap || FBinaryMode) && !TQvCustomMemo::PositionsAreRows()) GetWrappedPos(cx, cy);
    if (!(inRow && FCurY == cy && FCurX == cx)) {
        if (LineHidden(cy)) {
            const int prev = GetPrevVisibleLine(cy);
            SetCurY(prev);
            SetCurX(int(LineText(prev).length()));
        } else {
            SetTextCursor(cx, cy, false);
        }
    }
    return true;
}

void TQvCustomMemo::DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete)
{
    if (FSyncEdit && !FReadOnly && CanEdit()) {
        SyncDeleteSelection();
        return;
    }
    if (FReadOnly || !CanEdit() || FSyncEdit) return;
    if (FSelStartX == FSelEndX && FSelStartY == FSelEndY) return;
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    if (std::max(y0, y1) >= LineCount() || std::min(y0, y1) < 0 || LineCount() == 0) {
        SetSelectionFields(0, 0, 0, 0);
        return;
    }
    OrderTextPositions(x0, y0, x1, y1);
    x0 = std::max(0, x0);
    x1 = std::max(0, x1);
    if (FAllowNodes && RegionNodes() && !FHexView) DeleteSelectionFolds(x0, y0, x1, y1);

    // The first bookmark of the range, else its line mark, stays with the line that remains.
    int bookmark = -1;
    bool linemark = false;
    for (int y = y0; y <= y1 && bookmark < 0; ++y) {
        const TQvRow* r = Store().GetPointerToListItem(y);
        if (r && r->FAttr && r->FAttr->Bookmark >= 0) bookmark = r->FAttr->Bookmark;
    }
    if (bookmark < 0)
        for (int y = y0; y <= y1 && !linemark; ++y) linemark = Store().RowFlag(y, abLinemark);

    TEditGuard halt(this, false);
    const int caretX = FCurX, caretY = FCurY;
    if (bUndo) {
        auto u = std::make_unique<TDeleteBufUndo>();
        u->SetSelection(this, x0, y0, x1, y1);
        const QString text = Selection();
        u->SetUndoData(this, 0, 0, caretX, caretY, x0, y0, QStringLiteral("#"), false);
        u->SetUnicodeText(text);
        u->SetDragDrop(FSetDropUndo);
        CompareNoteFillers(*this, *u, y0, y1);
        const bool inSync = CompareInSync(*this);
        if (inSync) u->SetDiffSyncChange(y1 != y0);
        AddUndo(std::move(u));
        CompareSyncAfter(*this, inSync, y1 != y0);
    }
    const bool let = FLetRefresh;
    FLetRefresh = false;
    {
        TEditGuard detach(this);
        Store().SetLineString(y0, LineText(y0).left(x0) + LineText(y1).mid(x1));
        if (FLSPSyncronized) LSPMemoChangeSet(y0, y0, false);
        if (!bSilent) {
            FCurY = y0;
            if (FHexView)
                FCurX = x0;
            else
                SetCurX(x0);
        } else if (bMultiDelete) {
            FCurX = x0;
            FCurY = y0;
        }
        ClearSelection(bRepaint);
        const bool wrapped = Store().IsLineWrapped(y0);
        if (y1 > y0) Store().DeleteLinesSilent(y0 + 1, y1, false);
        if (y1 > y0) ClipLinesDeleted(y1 - y0);
        SetWrapped(y0, wrapped);
        NoteWrapRows(y0, y0);
        if (FLSPSyncronized) LSPMemoChangeDelete(y0 + 1, y1, true);
    }
    FOldCurX = TextLength(FCurY, FCurX);
    ChangeLineHistory(y0);
    if (!bMultiDelete) SelectionChanged();
    const TQvRow* r = Store().GetPointerToListItem(y0);
    if (bookmark >= 0 || linemark || (r && r->FAttr && r->FAttr->Bookmark >= 0))
        Store().ModifyLineAttribute(y0, [bookmark, linemark](TAttribute& a) {
            a.Bookmark = std::int8_t(bookmark);
            if (linemark) a.SetValue(abLinemark, true);
        });
    if (bMultiDelete) {
        FLetRefresh = let;
        return;
    }
    if (bRepaint) {
        FUpdate = true;
        ClearLineStylesFrom(y0 - 1);
        Invalidate();
        FUpdate = false;
        if (!FHexView) UpdateRegion(caretY, true, false);
    } else {
        ClearOwnLineStyle(y0);
        if (bUndo && !FHexView) UpdateRegion(caretY, false, false);
    }
    FLetRefresh = let;
    LinesChanged(bRepaint, false, true);
    if (!bSilent) UpdateCaretPos(true);
}

void TQvCustomMemo::DeleteSelectionSilent()
{
    if (!CanEdit() || FSyncEdit || (FSelStartX == FSelEndX && FSelStartY == FSelEndY)) return;
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    if (y0 < 0 || y1 >= LineCount()) return;
    x0 = std::max(0, x0);
    {
        TEditGuard guard(this);
        // The joined text ends on the range's last line, whose attribute thus stays.
        Store().SetLineString(y1, LineText(y0).left(x0) + LineText(y1).mid(x1));
        if (FLSPSyncronized) LSPMemoChangeSet(y1, y1, false);
        const bool wrapped = Store().IsLineWrapped(y0);
        if (y1 > y0) Store().DeleteLinesSilent(y0, y1 - 1, false);
        if (y1 > y0) ClipLinesDeleted(y1 - y0);
        if (FLSPSyncronized) LSPMemoChangeDelete(y0, y1 - 1, false);
        SetWrapped(y0, wrapped);
        NoteWrapRows(y0, y0);
    }
    ChangeLineHistory(y0);
    if (FIsHtml || FXML) SetUpdateCodeExplorerTags(true);
    if (FLSPSyncronized) FireMemoChange();
}

void TQvCustomMemo::DeleteChar(int OldX, int OldY)
{
    if (FReadOnly || !CanEdit()) return;
    const bool fromBackspace = OldX >= 0;
    if (!fromBackspace && IsColumnBlock()) {
        DeleteColSelection(true, true, !CanCopy(), false);
        return;
    }
    int c = FCurX;
    if (OldX < 0) {
        OldX = FCurX;
        OldY = FCurY;
    }
    if (FSyncEdit) {
        (!fromBackspace && CanCopy()) ? SyncDeleteSelection() : SyncDeleteChar();
        return;
    }
    if (!fromBackspace && CanCopy()) {
        DeleteSelection(true, true, false, false);
        return;
    }
    if (!fromBackspace && (FWordWrap || FForceWrap) && c >= LineLength(FCurY) && RowIsWrapped(FCurY + 1)) {
        // Under wrap the end of a row that continues is no line end: the next row's first character goes.
        SetSelectionFields(c, FCurY, std::min(1, LineLength(FCurY + 1)), FCurY + 1);
        DeleteSelection(true, true, false, false);
        return;
    }
    FLetRefresh = false;
    ClearSelection(true);
    // Compare filler rows at the caret go first; the record puts them back.
    TDeleteCharUndo fillers;
    const int rowsBefore = LineCount();
    CompareTakeFillersAt(*this, fillers, FCurY);
    const bool inSync = CompareInSync(*this);
    auto record = [&](std::unique_ptr<TDeleteCharUndo> u) {
        for (auto& d : fillers.DisabledLines()) u->DisabledLines().push_back(std::move(d));
        fillers.DisabledLines().clear();
        const bool changed = LineCount() != rowsBefore;
        if (inSync) u->SetDiffSyncChange(changed);
        AddUndo(std::move(u));
        CompareSyncAfter(*this, inSync, changed);
    };
    const int y = FCurY;
    const int L = LineLength(y);
    TEditGuard halt(this, false);
    if (c < L) {
        const int e = NextCharStop(c + 1, false, y);
        if (e - c > 1) {
            // A whole cluster (surrogate pair, base with marks) goes in one step.
            SetSelectionFields(c, y, e, y);
            DeleteSelection(false, true, false, false);
            FLetRefresh = true;
            RedrawLine(y);
            return;
        }
        const QChar ch = LineText(y).at(c);
        ShiftTagHighlight(-1);   // the tag highlight stays on its characters
        {
            TEditGuard detach(this);
            Store().DeleteAt(y, c + 1, 1);
            NoteWrapRows(y, y);
        }
        ChangeLineHistory(y);
        if (FLSPSyncronized) LSPMemoChangeSet(y, y, true);
        auto u = TUndo::Make<TDeleteCharUndo>(this, 0, 0, OldX, OldY, c, y, QString(ch), false);
        u->SetIsBackspace(fromBackspace);
        record(std::move(u));
    } else {
        const bool join = (fromBackspace && OldX == 0) || (!fromBackspace && OldX >= L);
        if (join && y < LineCount() - 1 && FAllowNodes && RegionNodes()) {
            // A collapsed head never swallows its hidden body: the fold that the join reaches opens first.
            const int at = fromBackspace ? OldY : y + 1;
            if (fromBackspace && !LineText(y).isEmpty() && at < LineCount() && IsClosedNode(at))
                ToggleNode(at, true, false);
            else if (fromBackspace && at < LineCount() && IsClosedRegion(at))
                ToggleRegion(at, true, false);
            if (!fromBackspace) {
                if (IsClosedNode(y)) ToggleNode(y, true, false);
                else if (IsClosedRegion(y)) ToggleRegion(y, true, false);
                if (Store().RowFlag(y + 1, abNodeClosed)) ToggleNode(y + 1, true, false);
                else if (Store().RowFlag(y + 1, abRgn_Closed)) ToggleRegion(y + 1, true, false);
            }
        }
        if (join && y < LineCount() - 1) {
            {
                TEditGuard detach(this);
                if (L < OldX && !fromBackspace) Store().SetLineString(y, LineText(y) + QString(OldX - L, u' '));
                const TQvRow* next = Store().GetPointerToListItem(y + 1);
                const TQvRow* cur = Store().GetPointerToListItem(y);
                if (cur && cur->FAttr && cur->FAttr->Bookmark >= 0 && !(next && next->FAttr && next->FAttr->Bookmark >= 0)) {
                    const int bm = cur->FAttr->Bookmark;
                    Store().ModifyLineAttribute(y + 1, [bm](TAttribute& a) { a.Bookmark = std::int8_t(bm); });
                }
                Store().CopyLineTo(y + 1, y);
                // A blank caret line takes over the marks of the line joined to it (kept in its object or in its
                // compact record).
                TQvMemoStrings::TRowFoldFields nextFields;
                if (Store().IsLineBlank(y) && next && (next->FAttr || Store().GetRowFoldFields(y + 1, nextFields))) {
                    const std::unique_ptr<TAttribute> a = Store().GetLineAttributeObject(y + 1);
                    Store().SetLineAttribute(y, *a);
                }
                if (FLSPSyncronized) LSPMemoChangeSet(y, y, false);
                Store().DeleteSilent(y + 1, false);
                ClipLinesDeleted(1);
                NoteWrapRows(y, y);
                if (FLSPSyncronized) LSPMemoChangeDelete(y + 1, y + 1, true);
            }
            ChangeLineHistory(y);
            auto u = TUndo::Make<TDeleteCharUndo>(this, 0, 0, OldX, OldY, c, y, QStringLiteral("\r"), false);
            u->SetIsBackspace(fromBackspace);
            record(std::move(u));
            ClearLineStylesFrom(y - 1);
            FLetRefresh = true;
            FBkState.InvalidateCounter = 0;
            FBkState.UpdateInvalidate = true;
            LinesChanged(false, false, true);
            FCurX = c;
            SetRegionNodes(true);
            FSkipLine = -1;
            UpdateRegion(-1, true, false);
            Invalidate();
            UpdateCaretPos(true);
            return;
        }
    }
    FCurX = c;
    FBkState.CurX = c;
    InvalidateLine(y);
    ClearOwnLineStyle(y);
    if (FHighlightBraces || FIsHtml || FXML) {
        FBkState.InvalidateCounter = 0;
        FBkState.UpdateInvalidate = true;
    }
    UpdateRegion(y, false, true);
    FLetRefresh = true;
    UpdateCaretPos(true);
}

int TQvCustomMemo::SmartBackspaceColumn(int line, int v) const
{
    for (int l = line; l >= 0; --l) {
        const QString s = Store().GetTabExpanded(l);
        if (s.isEmpty()) continue;
        int i = 0;
        while (i < v && i < s.size() && s[i] == u' ') ++i;
        if (i < v) return ToRealCursorPos(FCurY, i, QString());
    }
    return 0;
}

void TQvCustomMemo::Backspace()
{
    if (FReadOnly || !CanEdit()) return;
    if (FSyncEdit) {
        if (FSelStartX != FSelEndX || FSelStartY != FSelEndY) {
            SyncDeleteSelection();
        } else if (FCurX > 0) {
            --FCurX;
            SyncDeleteChar();
        }
        return;
    }
    if (IsColumnBlock()) {
        DeleteColSelection(true, true, !CanCopy(), true);
        return;
    }
    if (CanCopy()) {
        DeleteSelection(true, true, false, false);
        return;
    }
    if (BackspacePair()) return;
    const int cx0 = FCurX, cy0 = FCurY;
    if (FSmartBackspace && !FWordWrap) {
        const QString s = Store().GetTabExpanded(FCurY);
        const int v = FromRealCursorPos(FCurY, FCurX);
        int p = 0;
        while (p <= v && p < s.size() && (s[p] == u' ' || s[p] == u'\t')) ++p;
        if (p > 0 && p == v) {
            const int t = SmartBackspaceColumn(FCurY - 1, v);
            if (t < FCurX) {
                SetSelectionFields(t, FCurY, FCurX, FCurY);
                FLetRefresh = false;
                DeleteSelection(false, true, false, false);
                FLetRefresh = true;
                RedrawLine(FCurY);
                return;
            }
        }
    }
    // Backspace at the start of the line below a collapsed block: a line with text opens the block it joins;
    // an empty line goes away and the block stays folded.
    bool emptyBelowFold = false;
    if (cx0 == 0 && cy0 > 0 && FAllowNodes && RegionNodes() && IsLineHidden(cy0 - 1)) {
        if (LineLength(cy0) > 0) {
            const int h = GetNodeTopFromEndLine(cy0 - 1);
            if (h >= 0 && Store().RowFlag(h, abNodeClosed))
                OpenNearestNode(h, true);
            else if (h >= 0 && Store().RowFlag(h, abRgn_Closed))
                OpenNearestRegion(h, true);
            FoldRefresh(false);
        } else {
            emptyBelowFold = true;
        }
    }
    // The caret steps one cluster left (one column in virtual space, to the line above at column 0).
    int x = cx0, y = cy0;
    if (cx0 > LineLength(cy0))
        x = cx0 - 1;
    else if (cx0 > 0)
        x = PrevCharStop(cx0 - 1, false);
    else if (cy0 > 0)
        x = LineLength(--y);
    if (x == cx0 && y == cy0) return;
    UpdateCaretPos(false);
    FHideCaret = true;
    struct Show {
        TQvCustomMemo* m;
        ~Show()
        {
            m->FHideCaret = false;
            m->FBackSpace = false;
            m->FMoveCaretXY = false;
            m->UpdateCaretPos(true);
        }
    } show{this};
    FBackSpace = true;
    FMoveCaretXY = true;
    SetCurY(y);
    SetCurX(x);
    FMoveCaretXY = false;
    FBackSpace = false;
    if (emptyBelowFold) {
        // The empty line is joined to the block's last hidden line, which its text leaves unchanged.
        FCurY = cy0 - 1;
        FCurX = LineLength(cy0 - 1);
        DeleteChar(cx0, cy0);
        const int head = GetPrevVisibleLine(cy0 - 1);
        SetTextCursor(LineLength(head), head, true);
    } else if (y != cy0 && RowIsWrapped(cy0)) {
        // The start of a continuation row is no line start: the character before it goes, not a break.
        SetSelectionFields(std::max(0, x - 1), y, cx0, cy0);
        DeleteSelection(false, true, false, false);
    } else if (y != cy0 || cx0 - x < 2) {
        DeleteChar(cx0, cy0);
    } else {
        SetSelectionFields(x, y, cx0, cy0);
        FLetRefresh = false;
        DeleteSelection(false, true, false, false);
        FLetRefresh = true;
        RedrawLine(y);
    }
    ClearSelection(false);
}

void TQvCustomMemo::DeleteWordLeft()
{
    if (FReadOnly || FCurX == 0) {
        Backspace();
        return;
    }
    const QString s = LineText(FCurY);
    int x = std::min(FCurX, int(s.size()));
    while (x > 0 && IsSpaceChar(s[x - 1])) --x;
    const int end = x;
    while (x > 0 && !IsSpaceChar(s[x - 1]) && !IsDelimiterChar(s[x - 1])) --x;
    if (x == end && x > 0) --x;   // a lone delimiter goes by itself
    SetSelectionFields(x, FCurY, FCurX, FCurY);
    DeleteSelection(true, true, false, false);
}

void TQvCustomMemo::DeleteLine(int index) { DeleteLineResult(index); }
