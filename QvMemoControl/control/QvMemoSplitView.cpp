// Split view (two panes over one text) and cloning (a new editor made a copy of another).
#include "QvMemo.h"

void TQvCustomMemo::AssignSplitMemo(QWidget* ctrl, bool asSlave)
{
    auto* other = qobject_cast<TQvCustomMemo*>(ctrl);
    if (!other || other == this) return;
    FSplitMemo = other;
    other->FSplitMemo = this;
    FSplitSlave = !asSlave;
    other->FSplitSlave = asSlave;
    TQvCustomMemo* master = asSlave ? this : other;
    TQvCustomMemo* slave = asSlave ? other : this;
    if (!FSplitSlave) other->SetMacroHolder(FMacroHolder);
    // The slave's own store stays empty and unused; its view is laid out, and its lines scanned, over the master's.
    BindScannerStore();
    other->BindScannerStore();
    slave->FLetRefresh = true;
    slave->FCurY = std::min(slave->FCurY, std::max(0, master->LineCount() - 1));
    slave->LinesChanged(true, false, true);
    FActiveSplitView = hasFocus() || !other->hasFocus();
    other->FActiveSplitView = !FActiveSplitView;
}

void TQvCustomMemo::SetSplitMemo(TQvCustomMemo* value)
{
    FSplitMemo = value;
    BindScannerStore();
}

void TQvCustomMemo::SetSplitSlave(bool value)
{
    FSplitSlave = value;
    BindScannerStore();
}

void TQvCustomMemo::BindScannerStore()
{
    // A scanner left on the slave's own store scanned a single empty line: the pane painted comments, strings and
    // preprocessor lines as plain text, and its bracket levels wrong.
    TQvMemoStrings* store = Lines();
    if (!FScanner || !store || FScanner->Lines() == store) return;
    ThreadHalt halt(*this, true);
    FScanner->SetLines(store);
}

void TQvCustomMemo::focusInSplitView()
{
    // The shared store notifies the pane that has the focus.
    AttachLinesChange();
    FLetRefresh = true;
    // The top line follows its row when the other pane inserted or deleted rows above it.
    const int n = LineCount();
    if (FTopLineObject && n > 0) {
        const int from = std::max(0, FTopLine - 2000), to = std::min(n - 1, FTopLine + 2000);
        for (int i = from; i <= to; ++i) {
            const TQvRow* r = Store().GetPointerToListItem(i);
            if (r && r->FText == FTopLineObject) {
                if (i != FTopLine) SetTopLine(i);
                break;
            }
        }
    }
    LinesChanged(true, false, false);
    FActiveSplitView = true;
    if (FSplitMemo) {
        FSplitMemo->FActiveSplitView = false;
        const TQvRow* top = Store().GetPointerToListItem(FSplitMemo->TopLine());
        FSplitMemo->FTopLineObject = top ? top->FText : nullptr;
    }
}

void TQvCustomMemo::CloneFromMemo(TQvCustomMemo* AMemo)
{
    if (!AMemo || AMemo == this) return;
    // A split slave shows its master's text and history: those are what a copy of it holds.
    if (AMemo->IsSplitSlaveWithMaster()) AMemo = AMemo->FSplitMemo;
    ThreadHalt halt(*this);
    FLines->Assign(AMemo->FLines.get());
    if (FLines->GetCount() == 0) FLines->Add(QString());

    // The history record by record: each copy carries all of its data and works on this editor.
    const TQvUndoList& src = *AMemo->FUndoList;
    TQvUndoList& dst = *FUndoList;
    dst.SetLimit(src.Limit());   // clears the list when the limit differs
    dst.Clear();
    for (int i = 0; i < src.Count(); ++i) {
        const TUndo* r = src.Get(i);
        std::unique_ptr<TUndo> copy = r->NewInstance();
        copy->Assign(*r, this);
        dst.Insert(i, std::move(copy));
    }
    dst.SetPos(src.Pos());
    dst.SetSavePos(src.SavePos());
    dst.SetSavePosIndex(src.SavePosIndex());
    dst.SetScriptUndo(src.ScriptUndo());
    dst.SetTextDiffInSync(src.TextDiffInSync());
    dst.SetMasterMemo(this);

    FBookmarkList = AMemo->BookmarkListRef();
    FHasAnnotationPanel = AMemo->FHasAnnotationPanel;
    SetWordWrapField(AMemo->FWordWrap);
    FUseBOM = AMemo->FUseBOM;
    FLines->SetCodePage(AMemo->FLines->CodePage());
    FLines->SetUseBOM(AMemo->FLines->UseBOM());
    FLines->SetSysTextTypeValue(AMemo->FLines->SysTextType());
    if (AMemo->Modified()) {
        FModified = false;
        dst.SetSavePosIndex(100);
    } else {
        // Not modified: the copy stands at its saved state.
        FModified = false;
        dst.SetSavePosIndex(0);
        dst.SetSavePos(dst.Pos());
    }
    FLetRefresh = true;
    LinesChanged(true, false, true);
}
