// The small overrides that the store and the undo records call through the editor's interfaces while a character
// is typed. Each such call enters through a thunk, which the compiler emits in the text section of the file that
// defines the function (not in the function's own section): so these definitions share one file, left out of the
// unity batches, whose text holds little more than their thunks, side by side on one page instead of scattered
// over the program.
#include "QvMemo.h"
#include "QvMemoFull.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/undo/QvMemoUndo.h"

QV_TYPING_PATH bool TQvCustomMemo::WordWrap() const { return FWordWrap; }
QV_TYPING_PATH bool TQvCustomMemo::ForceWrap() const { return FForceWrap; }
QV_TYPING_PATH bool TQvCustomMemo::BinaryMode() const { return FBinaryMode; }
QV_TYPING_PATH bool TQvCustomMemo::IsSplitSlave() const { return FSplitSlave; }
QV_TYPING_PATH TQvCustomMemo* TQvCustomMemo::SplitPartner() const { return FSplitMemo; }
QV_TYPING_PATH int TQvMemo::ClipTabs() const { return FClipTabs; }

QV_TYPING_PATH void TQvCustomMemo::GetUnwrappedPos(int& cx, int& cy) const
{
    Store().GetUnwrappedPos(cx, cy);
}

QV_TYPING_PATH TQvUndoList* TQvCustomMemo::InternalUndoList()
{
    if (IsSplitSlaveWithMaster()) return FSplitMemo->InternalUndoList();
    if (FTextDiffMode && FDiffModeUndoList) return FDiffModeUndoList;
    return FUndoList.get();
}

QV_TYPING_PATH void TQvCustomMemo::UndoChange()
{
    if (!OnUndoChange) return;
    TQvUndoList* u = InternalUndoList();
    OnUndoChange(this, u->Pos() < u->Count(), u->Pos() > 0);
}
