// Undo and redo of indent by fold.
#include "QvMemoUndoIndentByFold.h"

#include <QStringList>

void TIndentByFoldUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TIndentByFoldUndo*>(&AItem)) {
        FFirstLine = s->FFirstLine;
        FLastLine = s->FLastLine;
        FWhole = s->FWhole;
        FIndentList = s->FIndentList;
    }
}

// An entry with NewLength 4 and an old tab gives "4=" followed by the tab. The blanks of an
// emptied line are not in this text; undo reads them from the entries.
QStringList TIndentByFoldUndo::IndentListText() const
{
    QStringList out;
    out.reserve(qsizetype(FIndentList.size()));
    for (const TIndentByFoldEntry& e : FIndentList)
        out << (e.Emptied ? QStringLiteral("0=") : QString::number(e.NewLength) + u'=' + e.OldIndent);
    return out;
}

void TIndentByFoldUndo::PerformUndo()
{
    // Empty when the command changed nothing, so there is nothing to take back.
    if (FUndoText.isEmpty()) return;
    IQvMemoUndoHost* memo = Memo();
    const int n = memo->LineCount();
    int x = 0, row = FWhole ? 0 : FFirstLine;
    memo->GetWrappedPos(x, row);
    const int first = row;
    memo->DetachLinesChange();
    size_t k = 0;
    int last = row;
    for (; row < n && k < FIndentList.size(); ++row) {
        // Continuation rows have no entry; skipping them keeps k in step with the logical lines.
        // If the first line fills rows 3 and 4, entry 0 goes to row 3 and entry 1 to row 5.
        if (row > first && memo->RowIsWrapped(row)) continue;
        const TIndentByFoldEntry& e = FIndentList[k++];
        const QString t = memo->LineText(row);
        QString back = e.OldIndent;
        // With NewLength 4 and an old indentation of two blanks, four blanks and "foo" become two
        // blanks and "foo". An emptied line has NewLength 0 and gets its whole old text back.
        back += QStringView(t).mid(std::min<qsizetype>(e.NewLength, t.size()));
        // A row that already has its old indentation gets no change mark.
        if (back != t) {
            memo->SetLineText(row, back);
            memo->ChangeLineHistory(row);
        }
        last = row;
    }
    memo->AttachLinesChange();
    if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(first, last, true);
    // The range the command worked on is selected again when it spanned lines.
    if (!FWhole && FOldUndoSelStartY >= 0 && FOldUndoSelStartY != FOldUndoSelEndY) {
        // Copies, because GetWrappedPos converts in place and the record must keep its logical
        // positions for the next run.
        int ax = FOldUndoSelStartX, ay = FOldUndoSelStartY, bx = FOldUndoSelEndX, by = FOldUndoSelEndY;
        memo->GetWrappedPos(ax, ay);
        memo->GetWrappedPos(bx, by);
        memo->SetTextCursor(bx, by, false);
        memo->SetSelectionFields(ax, ay, bx, by);
    } else {
        int cx = FOldUndoCurX0, cy = FOldUndoCurY0;
        memo->GetWrappedPos(cx, cy);
        memo->SetTextCursor(cx, cy, true);
    }
    memo->Invalidate();
}

void TIndentByFoldUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    // The command runs again below and takes its range from the selection, so the selection has to
    // be as it was before the first run.
    if (FWhole || FOldUndoSelStartY < 0) {
        memo->ClearSelection(false);
    } else {
        int ax = FOldUndoSelStartX, ay = FOldUndoSelStartY, bx = FOldUndoSelEndX, by = FOldUndoSelEndY;
        memo->GetWrappedPos(ax, ay);
        memo->GetWrappedPos(bx, by);
        memo->SetTextCursor(bx, by, false);
        memo->SetSelectionFields(ax, ay, bx, by);
    }
    memo->RunLineCommand(IQvMemoUndoHost::TLineCommand::IndentByFold, {});
}
