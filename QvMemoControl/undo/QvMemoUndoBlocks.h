// Undo records of the block tools: comment, uncomment, indent and unindent of the selected lines.
//
// The makers store the block as it stands after the command: UndoCurX0/UndoCurY0 = its start, UndoCurX/UndoCurY
// = its end (logical positions; the frame turns them into rows). Redo runs the command again on that block
// with the markers the record keeps, so a definition changed in between cannot make undo and redo disagree.
#pragma once

#include "QvMemoUndo.h"

#include <QList>

// The common part. The records keep the block after the command (UndoCurX0/UndoCurY0 - UndoCurX/UndoCurY,
// ordered) and the selection before it (UndoSel*, anchor and moving end as they were, -1 for none); AllLines is
// the command's bFullLines. Undo takes the change back and restores the selection and caret from before; redo
// selects that selection again and runs the command. Lines are walked as logical lines, rows worked out as the
// step goes (text changes merge a line's rows until the editor rewraps after the step).
class TBlockUndoBase : public TSelUndo {
protected:
    // The first row of the logical line `line`, and the first row of the line after the one at `row`.
    static int LineRow(IQvMemoUndoHost* memo, int line);
    static int NextLineRow(IQvMemoUndoHost* memo, int row);
    static bool RowDisabled(IQvMemoUndoHost* memo, int row);
    // Caret and selection as before the command.
    void RestoreBefore(IQvMemoUndoHost* memo) const;
    // Selects what the command worked on for its replay: the range it chose (comments may widen the
    // selection to whole lines), else the selection from before.
    void SelectRange(IQvMemoUndoHost* memo) const;
    // Every block undo: the lines change in one history step with the selection cleared; then the caret and the
    // selection from before the command come back and the editor repaints.
    template <class Change>
    void UndoLines(IQvMemoUndoHost* memo, Change change) const
    {
        {
            TChangeHistoryScope history(memo, true);
            memo->ClearSelection(true);
            change();
        }
        RestoreBefore(memo);
        memo->Invalidate();
    }

public:
    // The range the command worked on (logical, ordered), when it differs from the selection.
    void SetRange(int sx, int sy, int ex, int ey)
    {
        FRangeSX = sx;
        FRangeSY = sy;
        FRangeEX = ex;
        FRangeEY = ey;
    }
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;

protected:
    int FRangeSX = -1, FRangeSY = -1, FRangeEX = -1, FRangeEY = -1;
};

// Comment markers put in front of each line (EndString empty) or around the block.
class TBlockCommentUndo : public TBlockUndoBase {
public:
    TBlockCommentUndo() { FAction = QStringLiteral("001"); }
    QV_UNDO_CLASS(TBlockCommentUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }
};

// One line whose line-comment marker was removed: logical line, 1-based column.
struct TUnCommentLine {
    int Line = 0;
    int Column = 1;
    bool operator==(const TUnCommentLine&) const = default;
};

class TBlockUnCommentUndo : public TBlockUndoBase {
public:
    TBlockUnCommentUndo() { FAction = QStringLiteral("003"); }
    QV_UNDO_CLASS(TBlockUnCommentUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // Where the removed block markers stood (1-based position, logical line); the end position was taken
    // while the start marker was still in the line.
    QV_UNDO_PROPERTY(int, EndX)
    QV_UNDO_PROPERTY(int, EndY)
    QV_UNDO_PROPERTY(int, StartX)
    QV_UNDO_PROPERTY(int, StartY)
    // Line comments: the lines whose marker went (empty for a block comment).
    const QList<TUnCommentLine>& Lines() const { return FLines; }
    void AddLine(int line, int column) { FLines.append({line, column}); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }

private:
    int FEndX = 1, FEndY = 0, FStartX = 1, FStartY = 0;
    QList<TUnCommentLine> FLines;
};

// UndoText: the indentation added to every line, "$" for one tab or the number of spaces.
class TBlockIndentUndo : public TBlockUndoBase {
public:
    TBlockIndentUndo() { FAction = QStringLiteral("002"); }
    QV_UNDO_CLASS(TBlockIndentUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }
};

class TBlockUnIndentUndo : public TBlockUndoBase {
public:
    static constexpr int kRemovedTab = -1;
    TBlockUnIndentUndo() { FAction = QStringLiteral("004"); }
    QV_UNDO_CLASS(TBlockUnIndentUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // One entry per processed line: spaces removed, 0 for nothing, kRemovedTab for one tab.
    const QList<int>& Removed() const { return FRemoved; }
    void AddRemoved(int count) { FRemoved.append(count); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;
    bool KeepsSelectionOnUndo() const override { return true; }

private:
    QList<int> FRemoved;
};
