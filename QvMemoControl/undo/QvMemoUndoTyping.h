// Undo records of typing, Delete and Backspace, line deletion and insertion, selection deletion and pasting.
//
// The makers fill them through TUndo::Make / SetUndoData (carets in word-wrap rows, stored logical):
//   TInsertCharUndo     text = what the keystrokes put in, in order (CR for a line break, followed by the
//                       indentation the break put in); before = where that text begins (at the line end
//                       when a caret beyond it was padded: the padding spaces lead the text); after = caret after.
//   TOverwriteCharUndo  text = the one overwritten character; before = its column and line; after = the
//                       caret after the keystroke (one to the right).
//   TDeleteCharUndo     text = the deleted characters in document order (CR: a removed break); before and
//                       after = caret before and after; IsBackspace.
//   TDeleteLineUndo     text = the deleted line, or the deleted lines joined by CR LF; before = caret column
//                       and first deleted line; after = caret after; SetSelection = the deleted lines;
//                       DocumentCleared when the deletion removed every line, leaving the one empty line.
//   TInsertLineUndo     text = the inserted line; before = the caret before; after = caret column, new line.
//   TDeleteBufUndo      text "#"; UnicodeText = the deleted text (a column block: rows joined by LF LF);
//                       before = caret after the deletion; after = start of the range; SetSelection = the range.
//   TPasteUndo          text "#"; UnicodeText = the inserted text (padding included, as for typing);
//                       before = where it begins; after = caret after it.
//   TReplaceUndo        text "#"; UnicodeText = the replaced text; before/after = start/end of the inserted
//                       text; SetSelection = the replaced selection.
#pragma once

#include "QvMemoUndo.h"

class TInsertCharUndo : public TUndo {
public:
    TInsertCharUndo() { FAction = QStringLiteral("008"); }
    QV_UNDO_CLASS(TInsertCharUndo)
    void Undo() override;
    bool Append(TUndo* NewUndo) override;
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // Keystrokes merged into the record; each was counted once in the list's SavePosIndex.
    int KeyCount() const { return FKeyCount; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool PlacesCaretOnUndo(IQvMemoUndoHost* memo) const override;

private:
    // Typed on one row (the common step): undone without a selection, the caret placed by the deletion.
    bool OneRow() const;
    int FKeyCount = 1;
};

class TOverwriteCharUndo : public TUndo {
public:
    TOverwriteCharUndo() { FAction = QStringLiteral("014"); }
    QV_UNDO_CLASS(TOverwriteCharUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void Swap(bool bUndo);
};

class TDeleteCharUndo : public TUndo {
public:
    TDeleteCharUndo() { FAction = QStringLiteral("005"); }
    QV_UNDO_CLASS(TDeleteCharUndo)
    bool Append(TUndo* NewUndo) override;
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, IsBackspace)
    int KeyCount() const { return FKeyCount; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FIsBackspace = false;
    int FKeyCount = 1;
};

class TDeleteLineUndo : public TSelUndo {
public:
    TDeleteLineUndo() { FAction = QStringLiteral("006"); }
    QV_UNDO_CLASS(TDeleteLineUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, DocumentCleared)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FDocumentCleared = false;
};

class TInsertLineUndo : public TUndo {
public:
    TInsertLineUndo() { FAction = QStringLiteral("009"); }
    QV_UNDO_CLASS(TInsertLineUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

class TDeleteBufUndo : public TSelUndo {
public:
    TDeleteBufUndo() { FAction = QStringLiteral("023"); }
    QV_UNDO_CLASS(TDeleteBufUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    bool ChainsRedo() const override { return FDragDrop; }
    QV_UNDO_PROPERTY(bool, DragDrop)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }

private:
    bool FDragDrop = false;
};

class TPasteUndo : public TUndo {
public:
    TPasteUndo() { FAction = QStringLiteral("015"); }
    QV_UNDO_CLASS(TPasteUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    bool ChainsUndo() const override { return FDragDrop; }
    QV_UNDO_PROPERTY(bool, DragDrop)
    QV_UNDO_PROPERTY(bool, InsertAtBOL)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FDragDrop = false;
    bool FInsertAtBOL = false;
};

class TReplaceUndo : public TSelUndo {
public:
    TReplaceUndo() { FAction = QStringLiteral("028"); }
    QV_UNDO_CLASS(TReplaceUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, InsertAtBOL)
    QV_UNDO_PROPERTY(bool, OverwriteReplace)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }

private:
    // The text exchanged with the document on every step: UnicodeText while it is non-empty, else ZipText.
    QString& SwapSlot() { return FUnicodeText.isEmpty() ? FZipText : FUnicodeText; }

    bool FInsertAtBOL = false;
    bool FOverwriteReplace = false;
};
