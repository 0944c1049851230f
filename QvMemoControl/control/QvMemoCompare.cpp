// Compare mode of the editor: the shared compare-mode undo list, the snapshot taken when a comparison starts, and
// what the line store's compare operations ask of the editor.
#include "QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoDiff.h"

void TQvCustomMemo::SetDiffModeUndo(bool bLeft)
{
    FDiffModeModified = false;
    FDiffChangedKey = {-2, -2};
    FDiffUndo = std::make_unique<TDiffModeUndo>();
    FDiffUndo->SetUndoData(this, 0, 0, 0, 0, 0, 0, QString(), false);
    FDiffUndo->TakeSnapshot(this);
    if (bLeft) {
        if (FDiffModeUndoListShared)
            FDiffModeUndoListShared->Clear();
        else
            FDiffModeUndoListShared = std::make_shared<TQvUndoList>();
        FDiffModeUndoListShared->SetMasterMemo(this);
        FDiffModeUndoListShared->SetRecordEditors(true);
    } else if (FTextDiffMemo) {
        // Shared, not borrowed: the list lives as long as either editor of the comparison.
        FDiffModeUndoListShared = FTextDiffMemo->FDiffModeUndoListShared;
    }
    FDiffModeUndoList = FDiffModeUndoListShared.get();
}

void TQvCustomMemo::ExitDiffModeUndo()
{
    const bool changed = ComparePaneChanged();
    std::unique_ptr<TDiffModeUndo> u = std::move(FDiffUndo);
    if (changed && FUndoList && u) FUndoList->Add(std::move(u));
    FDiffModeModified = false;
}

bool TQvCustomMemo::ComparePaneChanged() const
{
    if (!FDiffModeModified || !FDiffUndo) return FDiffModeModified;
    const TQvUndoList* list = FDiffModeUndoList;
    const std::pair<int, int> key{list ? list->Pos() : -1, list ? list->Count() : -1};
    if (key == FDiffChangedKey) return FDiffChangedCached;
    TDiffAttributeList attributes;
    FDiffChangedCached = const_cast<TQvCustomMemo*>(this)->TakeDiffSnapshot(attributes) != FDiffUndo->SnapshotText();
    FDiffChangedKey = key;
    return FDiffChangedCached;
}

void TQvCustomMemo::ForgetCompareList()
{
    FDiffUndo.reset();
    std::shared_ptr<TQvUndoList> list = std::move(FDiffModeUndoListShared);
    FDiffModeUndoList = nullptr;
    if (!list || list.use_count() == 1) return;   // the last holder frees it with its records
    // Records of this editor would call a freed editor: the shared history goes, the list stays for the partner.
    list->Clear();
    if (list->MasterMemo() == this) list->SetMasterMemo(FTextDiffMemo ? static_cast<TQvCustomMemo*>(FTextDiffMemo) : nullptr);
}

void TQvCustomMemo::TextDiffEnter()
{
    if (!FTextDiffMode) SetTextDiffMode(true);
}

void TQvCustomMemo::TextDiffPlaceView(int topLine, int curY)
{
    if (topLine >= 0) SetTopLine(topLine);
    if (curY >= 0) SetCurY(curY);
}

void TQvCustomMemo::TextDiffRepaint(bool bForceMap)
{
    if (bForceMap) FDocMapDrawType = dmrForce;
    FLetRefresh = true;
    Invalidate();
    if (FAnnotationPanel) FAnnotationPanel->update();
}

QString TQvCustomMemo::TakeDiffSnapshot(TDiffAttributeList& list)
{
    return Store().SetDiffModeUndoData(list);
}

void TQvCustomMemo::PutDiffSnapshot(const QString& text, const TDiffAttributeList& list)
{
    {
        TEditGuard guard(this);
        if (text.isEmpty()) {
            Store().Clear();
            Store().Add(QString());
        } else {
            Store().SetText(text);
        }
        Store().RestoreAttributes(list);
        ClearLineStylesFrom(0);
    }
    if (FLSPSyncronized) LSPMemoChangeAll();
    LinesChanged(true, false, true);
}
