// Undo records of text compare: a copy of lines to the other side, a refresh of the compare marks, and the
// snapshot an editor takes when a comparison starts (added to its normal list when it was changed meanwhile).
#pragma once

#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoUndo.h"

#include <QStringList>
#include <memory>
#include <vector>

// Lines copied into this record's editor from the compared one. DiffList holds the lines that were replaced, from
// line UndoCurY0 on; undo and redo swap them with the document's lines, so the record can run any number of times.
class TCopyDiffLinesUndo : public TUndo {
public:
    QV_UNDO_CLASS(TCopyDiffLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QStringList& DiffList() { return FDiffList; }
    QV_UNDO_PROPERTY(int, StartLine)
    QV_UNDO_PROPERTY(int, EndLine)
    QV_UNDO_PROPERTY(bool, IsEnabled)
    QV_UNDO_PROPERTY(int, DiffKind)
    QV_UNDO_PROPERTY(bool, PreserveTextDiffKind)

protected:
    void PerformUndo() override { Swap(true); }
    void PerformRedo() override { Swap(false); }

private:
    void Swap(bool bUndo);
    QStringList FDiffList;
    int FStartLine = 0, FEndLine = 0, FDiffKind = 0;
    bool FIsEnabled = true, FPreserveTextDiffKind = false;
};

// The compare marks of both documents before and after a refresh; this record's editor is the left side, its
// compare partner the right side.
class TDiffRefreshUndo : public TUndo {
public:
    QV_UNDO_CLASS(TDiffRefreshUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    using TList = TUndo::TDiffInfoList;
    TList& BeforeLeft() { return FBeforeLeft; }
    TList& BeforeRight() { return FBeforeRight; }
    TList& AfterLeft() { return FAfterLeft; }
    TList& AfterRight() { return FAfterRight; }

protected:
    void PerformUndo() override { Apply(true); }
    void PerformRedo() override { Apply(false); }

private:
    void Apply(bool bUndo);
    TList FBeforeLeft, FBeforeRight, FAfterLeft, FAfterRight;
};

// The whole text (ZipText) and every row's attribute from before a comparison. Undo and redo are the same swap with
// the document's present state.
class TDiffModeUndo : public TUndo {
public:
    QV_UNDO_CLASS(TDiffModeUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    IQvMemoUndoHost::TDiffAttributeList& AttributeList() { return FAttributeList; }
    // Takes the snapshot of the editor's present state.
    void TakeSnapshot(IQvMemoUndoHost* memo);
    const QString& SnapshotText() const noexcept { return FZipText; }

protected:
    void PerformUndo() override { SwapSnapshot(true); }
    void PerformRedo() override { SwapSnapshot(false); }

private:
    void SwapSnapshot(bool bUndo);
    IQvMemoUndoHost::TDiffAttributeList FAttributeList;
};
