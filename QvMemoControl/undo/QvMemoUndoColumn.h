// Undo records of column (block) edits: deleting a block, replacing it with a text, pasting or typing a column.
//
// Each keeps what it changed as typed per-line entries (row, character index, the characters taken out and the
// characters put in, padding spaces included), so any text comes back unchanged and undo restores exactly the
// lines it touched. Caret and selection columns are visual (tabs expanded); the records set Column, so the
// common frame turns them into character columns. Redo runs the editor's column operation again.
#pragma once

#include "QvMemoUndo.h"

#include <vector>

struct TColLineEdit {
    int Line = 0;
    int Pos = 0;       // character index of the change
    QString Removed;   // characters taken out at Pos
    QString Inserted;  // characters put in at Pos (after the removal)
    bool operator==(const TColLineEdit&) const = default;
};

class TColUndoBase : public TSelUndo {
public:
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // A typed key on the column caret a typed record left (the same lines, each right after what this record put
    // in) merges into it: a typed run over a block or a column caret is one step.
    bool Append(TUndo* NewUndo) override;
    std::vector<TColLineEdit>& LineEdits() { return FLineEdits; }
    const std::vector<TColLineEdit>& LineEdits() const { return FLineEdits; }
    // Made by a typed key (not a paste or a drop).
    QV_UNDO_PROPERTY(bool, Typed)

protected:
    // Takes every line edit back, last first, then removes the lines the edit appended.
    void UndoLineEdits();
    // The text the record's redo puts in again grew by the merged key.
    virtual void AppendTyped(const QString& text) { FUndoText += text; }
    std::vector<TColLineEdit> FLineEdits;
    bool FTyped = false;
};

class TColDeleteBufUndo : public TColUndoBase {
public:
    TColDeleteBufUndo() { FAction = QStringLiteral("018"); }
    QV_UNDO_CLASS(TColDeleteBufUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, DragDrop)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FDragDrop = false;
};

class TColReplaceUndo : public TColUndoBase {
public:
    TColReplaceUndo() { FAction = QStringLiteral("020"); }
    QV_UNDO_CLASS(TColReplaceUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, AddedTrailingSpaces)
    // The record's own flag: one text on every line of the block.
    bool ColAllColumns() const { return FColAllColumns; }
    void SetColAllColumns(bool value) { FColAllColumns = value; }
    QV_UNDO_PROPERTY(QString, CString)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    void AppendTyped(const QString& text) override
    {
        FUndoText += text;
        FCString += text;
    }

private:
    bool FAddedTrailingSpaces = false;
    bool FColAllColumns = false;
    QString FCString;
};

class TColPasteUndo : public TColUndoBase {
public:
    TColPasteUndo() { FAction = QStringLiteral("019"); }
    QV_UNDO_CLASS(TColPasteUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, AddedTrailingSpaces)
    QV_UNDO_PROPERTY(bool, DragDrop)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FAddedTrailingSpaces = false;
    bool FDragDrop = false;
};
