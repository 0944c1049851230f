/*
 * Undo and redo of each text compare record run through one routine, told the direction by a flag.
 * Copied lines and the snapshot are exchanged with the document's present state, so each run
 * changes what the record holds and the next run must go the other way. The refresh of marks keeps
 * both states instead and writes one of them out, leaving its lists as they were.
 */
#include "QvMemoUndoDiff.h"

namespace {

// The list owns its entries through unique pointers, so each entry is built anew. The target is
// emptied first, so the two lists must be different ones.
void CopyDiffInfos(const TUndo::TDiffInfoList& from, TUndo::TDiffInfoList& to)
{
    to.clear();
    for (const auto& d : from) {
        auto c = std::make_unique<TDiffInfo>();
        c->Line = d->Line;
        c->Kind = d->Kind;
        c->Enabled = d->Enabled;
        to.push_back(std::move(c));
    }
}

}  // namespace

// ---- TCopyDiffLinesUndo ----

void TCopyDiffLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (auto* o = dynamic_cast<const TCopyDiffLinesUndo*>(&AItem)) {
        FDiffList = QStringList(o->FDiffList.cbegin(), o->FDiffList.cend());
        FStartLine = o->FStartLine;
        FEndLine = o->FEndLine;
        FIsEnabled = o->FIsEnabled;
        FDiffKind = o->FDiffKind;
        FPreserveTextDiffKind = o->FPreserveTextDiffKind;
    }
}

void TCopyDiffLinesUndo::Swap(bool bUndo)
{
    IQvMemoUndoHost* memo = MasterMemo();
    // Outside compare mode nothing is exchanged, and the record keeps its lines.
    if (!memo || !memo->TextDiffMode()) return;
    TChangeHistoryScope history(memo, bUndo);
    IQvMemoUndoHost* other = memo->TextDiffMemo();
    for (int i = 0; i < FDiffList.size(); ++i) {
        const int line = FUndoCurY0 + i;
        // With FUndoCurY0 4, three entries and a document of 6 rows, rows 4 and 5 are exchanged;
        // row 6 ends the loop and the third entry stays as it is.
        if (line < 0 || line >= memo->LineCount()) break;
        const QString current = memo->LineText(line);
        memo->SetLineText(line, FDiffList[i]);
        FDiffList[i] = current;
        if (FDiffKind == 1 || FDiffKind == 2) memo->SetLineEnabled(line, bUndo ? FIsEnabled : !FIsEnabled);
        if (!FPreserveTextDiffKind) {
            // Undo puts the recorded kind back and redo writes 0, on the same row of both editors
            // so that their marks agree.
            const int kind = bUndo ? FDiffKind : 0;
            memo->SetLineDiffKind(line, kind);
            if (other && line < other->LineCount()) other->SetLineDiffKind(line, kind);
        }
        memo->ChangeLineHistory(line);
        memo->LSPMemoChangeSet(line, line, false);
    }
    memo->FireMemoChange();
    memo->Invalidate();
    if (other) other->Invalidate();
}

// ---- TDiffRefreshUndo ----

void TDiffRefreshUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (auto* o = dynamic_cast<const TDiffRefreshUndo*>(&AItem)) {
        CopyDiffInfos(o->FBeforeLeft, FBeforeLeft);
        CopyDiffInfos(o->FBeforeRight, FBeforeRight);
        CopyDiffInfos(o->FAfterLeft, FAfterLeft);
        CopyDiffInfos(o->FAfterRight, FAfterRight);
    }
}

void TDiffRefreshUndo::Apply(bool bUndo)
{
    IQvMemoUndoHost* left = MasterMemo();
    if (!left) return;
    IQvMemoUndoHost* right = left->TextDiffMemo();
    auto side = [bUndo](IQvMemoUndoHost* memo, const TList& list, bool bLeft) {
        if (!memo) return;
        memo->ClearTextDiffInfo(true);
        // List order matters: a filler row put in pushes the later rows down, and later entries
        // count it. With fillers at 2 and 5, the row first at 4 stands at 5 after the first
        // insertion and at 6 after the second.
        for (const auto& d : list) {
            if (!d->Enabled) {
                memo->InsertLineSilent(d->Line, QString());
                if (memo->LSPSyncronized()) {
                    if (bLeft && !bUndo)
                        memo->LSPMemoChangeInsert(d->Line, d->Line, false);
                    else
                        memo->LSPMemoChangeSet(d->Line, d->Line, false);
                }
            }
            // Set after the insertion, so that the flag and the kind fall on the new filler row.
            memo->SetLineEnabled(d->Line, d->Enabled);
            memo->SetLineDiffKind(d->Line, d->Kind);
        }
        if (memo->LSPSyncronized()) memo->FireMemoChange();
    };
    side(left, bUndo ? FBeforeLeft : FAfterLeft, true);
    side(right, bUndo ? FBeforeRight : FAfterRight, false);
    left->LinesChangedRedraw();
    if (right) right->LinesChangedRedraw();
}

// ---- TDiffModeUndo ----

void TDiffModeUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    // Emptied before the cast, so an item of another type leaves no attributes behind. Null
    // entries are copied as null to keep each index on its row.
    FAttributeList.clear();
    if (auto* o = dynamic_cast<const TDiffModeUndo*>(&AItem))
        for (const auto& a : o->FAttributeList)
            FAttributeList.push_back(a ? std::make_unique<TAttribute>(*a) : nullptr);
}

void TDiffModeUndo::TakeSnapshot(IQvMemoUndoHost* memo)
{
    FZipText = memo ? memo->TakeDiffSnapshot(FAttributeList) : QString();
}

void TDiffModeUndo::SwapSnapshot(bool bUndo)
{
    IQvMemoUndoHost* memo = MasterMemo();
    if (!memo) return;
    TChangeHistoryScope history(memo, bUndo);
    IQvMemoUndoHost::TDiffAttributeList now;
    // The present state must be taken before the stored one is put in, which overwrites it.
    const QString text = memo->TakeDiffSnapshot(now);
    memo->PutDiffSnapshot(FZipText, FAttributeList);
    // The present state is what the next step brings back.
    FZipText = text;
    // The attributes are held by unique pointers, so the list is moved, not copied.
    FAttributeList = std::move(now);
}
