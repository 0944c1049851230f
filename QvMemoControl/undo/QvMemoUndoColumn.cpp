// Undo and redo of the column edits.
#include "QvMemoUndoColumn.h"

// The copy gets its own list of line edits, so later typing merged into one record does not show
// in the other.
void TColUndoBase::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TSelUndo::Assign(AItem, AMemo);
    if (auto* c = dynamic_cast<const TColUndoBase*>(&AItem)) {
        FLineEdits = c->FLineEdits;
        FTyped = c->FTyped;
    }
}

bool TColUndoBase::Append(TUndo* NewUndo) {
    auto* n = dynamic_cast<TColPasteUndo*>(NewUndo);
    // Only typed text merges, and only when the new record starts at the column where this one
    // ended, on the same top line, with as many line edits and no lines added at the end.
    if (!n || !FTyped || !n->FTyped || n->FAddedLines != 0 || n->FAllColumns != FAllColumns ||
        n->FUndoCurX0 != FUndoCurX || n->FUndoCurY0 != FUndoCurY0 || n->FLineEdits.size() != FLineEdits.size())
        return false;
    for (size_t i = 0; i < FLineEdits.size(); ++i) {
        const TColLineEdit &a = FLineEdits[i], &b = n->FLineEdits[i];
        // An edit at position 4 that inserted "ab" accepts just a pure insertion at position 6 of
        // the same line.
        if (b.Line != a.Line || b.Pos != a.Pos + a.Inserted.size() || !b.Removed.isEmpty())
            return false;
    }
    // Nothing is changed until every line has passed the test, so a refused record leaves this one
    // as it was.
    for (size_t i = 0; i < FLineEdits.size(); ++i)
        FLineEdits[i].Inserted += n->FLineEdits[i].Inserted;
    AppendTyped(n->FUndoText);
    FUnicodeText += n->FUnicodeText;
    SetActionText(FUnicodeText);
    // The end moves to the new caret while the start stays, so the next keystroke can merge in
    // turn. The setters also update the copies that the frame restores.
    SetUndoCurX(n->FUndoCurX);
    SetUndoCurY(n->FUndoCurY);
    return true;
}

void TColUndoBase::UndoLineEdits() {
    IQvMemoUndoHost* memo = Memo();
    const int count = memo->LineCount();
    // The added lines are the last ones of the document. Edits on them are skipped below, since
    // those lines are deleted whole.
    const int firstAdded = count - FAddedLines;
    int lo = -1, hi = -1;
    // The edits are taken back newest first, because a position is valid only for the text as it
    // stood when its edit was made.
    for (auto it = FLineEdits.rbegin(); it != FLineEdits.rend(); ++it) {
        if (it->Line < 0 || it->Line >= count || it->Line >= firstAdded)
            continue;
        QString s = memo->LineText(it->Line);
        if (it->Pos > s.size())
            continue;
        // The length is cut to what the line still holds: three inserted characters at position 5
        // of a 6-character line replace one.
        s.replace(it->Pos, std::min<qsizetype>(it->Inserted.size(), s.size() - it->Pos), it->Removed);
        memo->SetLineText(it->Line, s);
        memo->ChangeLineHistory(it->Line);
        lo = lo < 0 ? it->Line : std::min(lo, it->Line);
        hi = std::max(hi, it->Line);
    }
    const bool lsp = memo->LSPSyncronized();
    if (lsp && lo >= 0)
        memo->LSPMemoChangeSet(lo, hi, false);
    // Lines go from the bottom up, with the last one worked out anew on each pass, and the
    // document keeps at least one line.
    for (int k = 0; k < FAddedLines && memo->LineCount() > 1; ++k) {
        const int last = memo->LineCount() - 1;
        memo->DeleteLogicalLineSilent(last);
        if (lsp)
            memo->LSPMemoChangeDelete(last, last, false);
    }
    // lo is still -1 when no edit was applied, and then there is no row to restyle from.
    if (lo >= 0) {
        memo->ClearLineStylesFrom(lo);
        memo->UpdateRegion(lo, true, false);
    }
    memo->Invalidate();
    if (lsp)
        memo->FireMemoChange();
}

// ---- TColDeleteBufUndo ----

void TColDeleteBufUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TColUndoBase::Assign(AItem, AMemo);
    if (auto* c = dynamic_cast<const TColDeleteBufUndo*>(&AItem))
        FDragDrop = c->FDragDrop;
}

void TColDeleteBufUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    memo->SetColumnMode(true);
    TChangeHistoryScope scope(memo, true);
    // The selection goes before the lines change, as its columns belong to the text that is about
    // to be replaced.
    memo->ClearSelection(true);
    UndoLineEdits();
}

void TColDeleteBufUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope scope(memo, false);
    // Each corner is converted on its own line, because the same stored column can be a different
    // position in the top and bottom lines.
    const int x0 = memo->ToRealCursorPos(FUndoSelStartY, FUndoSelStartX, QString());
    const int x1 = memo->ToRealCursorPos(FUndoSelEndY, FUndoSelEndX, QString());
    memo->SetSelectionFields(x0, FUndoSelStartY, x1, FUndoSelEndY);
    // The two flags make the redo repeat the same kind of deletion as the first time.
    memo->DeleteColSelection(true, true, FUndoDelChar, FUndoBackspace);
}

// ---- TColReplaceUndo ----

void TColReplaceUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TColUndoBase::Assign(AItem, AMemo);
    if (auto* c = dynamic_cast<const TColReplaceUndo*>(&AItem)) {
        FAddedTrailingSpaces = c->FAddedTrailingSpaces;
        FColAllColumns = c->FColAllColumns;
        FCString = c->FCString;
    }
}

void TColReplaceUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope scope(memo, true);
    UndoLineEdits();
}

void TColReplaceUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->ClearSelection(true);
    TChangeHistoryScope scope(memo, false);
    const int x0 = memo->ToRealCursorPos(FUndoSelStartY, FUndoSelStartX, QString());
    const int x1 = memo->ToRealCursorPos(FUndoSelEndY, FUndoSelEndX, QString());
    memo->SetSelectionFields(x0, FUndoSelStartY, x1, FUndoSelEndY);
    // Redo runs the replacement again on the restored column selection; the stored line edits
    // serve undo only.
    memo->SetColSelText(FCString, FColAllColumns, true, false, false, false);
}

// ---- TColPasteUndo ----

void TColPasteUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TColUndoBase::Assign(AItem, AMemo);
    if (auto* c = dynamic_cast<const TColPasteUndo*>(&AItem)) {
        FAddedTrailingSpaces = c->FAddedTrailingSpaces;
        FDragDrop = c->FDragDrop;
    }
}

void TColPasteUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope scope(memo, true);
    UndoLineEdits();
}

void TColPasteUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->ClearSelection(true);
    const int c = memo->ToRealCursorPos(FUndoCurY0, FUndoCurX0, QString());
    const int bottom = FAllColumns && FUndoSelEndY >= 0 ? FUndoSelEndY : FUndoCurY0;
    const int cb = memo->ToRealCursorPos(bottom, FUndoCurX0, QString());
    memo->SetSelectionFields(c, FUndoCurY0, cb, bottom);
    TChangeHistoryScope scope(memo, false);
    memo->SetColSelText(FUndoText, FAllColumns, true, false, true, false);
}
