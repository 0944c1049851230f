// Undo record of indent by fold: the indentation of every line the command visited, as it was.
#pragma once

#include "QvMemoUndo.h"

#include <QStringList>

#include <vector>

// One visited line: the length of the indentation the command gave it and the indentation it had (for a line
// that held only blanks and became empty, its whole old text).
struct TIndentByFoldEntry {
    int NewLength = 0;
    QString OldIndent;
    bool Emptied = false;   // the line held only blanks and became empty
    bool operator==(const TIndentByFoldEntry&) const = default;
};

// UndoText "&" once anything changed. The range is kept as logical lines of its own, so that a selection inside one
// line is not taken for the whole document; the selection corners before the command are the caret fields.
class TIndentByFoldUndo : public TSelUndo {
public:
    TIndentByFoldUndo() { FAction = QStringLiteral("041"); }
    QV_UNDO_CLASS(TIndentByFoldUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;

    // Logical lines first..last; bWhole: the command ran on the whole document (no selection).
    void SetRange(int first, int last, bool bWhole)
    {
        FFirstLine = first;
        FLastLine = last;
        FWhole = bWhole;
    }
    int FirstLine() const { return FFirstLine; }
    int LastLine() const { return FLastLine; }
    bool Whole() const { return FWhole; }
    std::vector<TIndentByFoldEntry>& IndentList() { return FIndentList; }
    const std::vector<TIndentByFoldEntry>& IndentList() const { return FIndentList; }
    // The stored form of the list: "length=old indentation" per line, "0=" for a line made empty.
    QStringList IndentListText() const;

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }

private:
    int FFirstLine = 0, FLastLine = 0;
    bool FWhole = true;
    std::vector<TIndentByFoldEntry> FIndentList;
};
