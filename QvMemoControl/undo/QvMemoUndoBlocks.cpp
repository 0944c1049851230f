// Undo and redo of the block tools.
#include "QvMemoUndoBlocks.h"
#include "QvMemoControl/textio/QvBlanks.h"

namespace QvMemoUndoBlocks {

using QvBlanks::IsBlank;

// Sets the logical line at `row`, marks it and reports it when synchronised.
void PutLine(IQvMemoUndoHost* memo, int row, const QString& text, bool bHistory)
{
    memo->SetLogicalLineText(row, text);
    if (bHistory) memo->ChangeLineHistory(row);
    if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(row, row, false);
}

// PutLine reports single lines; this sends the closing notice for the whole step, so callers run
// it after their last PutLine.
void FireIfSynchronised(IQvMemoUndoHost* memo)
{
    if (memo->LSPSyncronized()) memo->FireMemoChange();
}

}  // namespace QvMemoUndoBlocks

using namespace QvMemoUndoBlocks;

// ---- TBlockUndoBase ----

int TBlockUndoBase::LineRow(IQvMemoUndoHost* memo, int line)
{
    // Column 0 is converted so that the result is the row where the line begins and not one of its
    // continuation rows.
    int x = 0, y = line;
    memo->GetWrappedPos(x, y);
    return y;
}

int TBlockUndoBase::NextLineRow(IQvMemoUndoHost* memo, int row)
{
    // A line at row 4 that wraps over rows 4 to 6 gives 7. After the last line the result is
    // LineCount(), which is why the loops test the row before they use it.
    ++row;
    while (row < memo->LineCount() && memo->RowIsWrapped(row)) ++row;
    return row;
}

bool TBlockUndoBase::RowDisabled(IQvMemoUndoHost* memo, int row)
{
    // Outside compare mode no row counts as disabled, and LineEnabled is not asked.
    return memo->TextDiffMode() && !memo->LineEnabled(row);
}

void TBlockUndoBase::RestoreBefore(IQvMemoUndoHost* memo) const
{
    // The FOld copies are read because the frame has turned the plain fields into rows, while
    // GetWrappedPos needs logical positions. A start line of -1 means there was no selection, so
    // only the caret comes back.
    if (FOldUndoSelStartY < 0) {
        int x = FOldUndoCurX0, y = FOldUndoCurY0;
        memo->GetWrappedPos(x, y);
        memo->SetTextCursor(x, y, true);
        return;
    }
    int ax = FOldUndoSelStartX, ay = FOldUndoSelStartY, bx = FOldUndoSelEndX, by = FOldUndoSelEndY;
    memo->GetWrappedPos(ax, ay);
    memo->GetWrappedPos(bx, by);
    // The caret goes to the moving end and the anchor stays first in the selection, so a selection
    // made upwards comes back upwards.
    memo->SetTextCursor(bx, by, false);
    memo->SetSelectionFields(ax, ay, bx, by);
}

void TBlockUndoBase::SelectRange(IQvMemoUndoHost* memo) const
{
    // The range stays at -1 until SetRange is called; without it the command worked on the
    // selection itself, or at the caret.
    if (FRangeSY < 0) {
        RestoreBefore(memo);
        return;
    }
    int ax = FRangeSX, ay = FRangeSY, bx = FRangeEX, by = FRangeEY;
    memo->GetWrappedPos(ax, ay);
    memo->GetWrappedPos(bx, by);
    memo->SetTextCursor(bx, by, false);
    memo->SetSelectionFields(ax, ay, bx, by);
}

void TBlockUndoBase::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    // A record of another class brings no range, and this one then falls back to the selection
    // from before.
    if (auto* s = dynamic_cast<const TBlockUndoBase*>(&AItem)) {
        FRangeSX = s->FRangeSX;
        FRangeSY = s->FRangeSY;
        FRangeEX = s->FRangeEX;
        FRangeEY = s->FRangeEY;
    }
}

// Redo of every block record: what the command worked on, then the command again.
#define QV_BLOCK_REDO_SELECT(memo)                 \
    TChangeHistoryScope history(memo, false);      \
    memo->ClearSelection(true);                    \
    SelectRange(memo)

// ---- TBlockCommentUndo ----

void TBlockCommentUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    UndoLines(memo, [&] {
        const int sy = FOldUndoCurY0, ey = FOldUndoCurY, sx = FOldUndoCurX0, ex = FOldUndoCurX;
        const int startRow = LineRow(memo, sy);
        const int a = int(FStartString.size());
        if (!FEndString.isEmpty()) {
            // The end marker first: on a one-line block its position counts the start marker in.
            const int endRow = LineRow(memo, ey);
            if (!RowDisabled(memo, endRow)) {
                QString t = memo->GetUnwrappedLine(endRow);
                const int from = ex - int(FEndString.size());
                if (from >= 0 && QStringView(t).mid(from, FEndString.size()) == FEndString) {
                    t.remove(from, FEndString.size());
                    PutLine(memo, endRow, t, true);
                }
            }
            const int row = LineRow(memo, sy);
            if (!RowDisabled(memo, row)) {
                QString t = memo->GetUnwrappedLine(row);
                if (QStringView(t).mid(sx, a) == FStartString) {
                    t.remove(sx, a);
                    PutLine(memo, row, t, true);
                }
            }
            // Styles are dropped from the block's first row to the end, not just on the changed
            // lines, because a block comment marker can change how the lines after it are
            // coloured.
            memo->ClearLineStylesFrom(startRow);
            FireIfSynchronised(memo);
        } else {
            int row = startRow;
            // The logical line and its first row advance together. A continue still runs both
            // steps, so skipped lines do not put them out of step.
            for (int line = sy; line <= ey && row < memo->LineCount(); ++line, row = NextLineRow(memo, row)) {
                if (line == ey && ex == 0) break;
                if (RowDisabled(memo, row)) continue;
                QString t = memo->GetUnwrappedLine(row);
                if (!t.startsWith(FStartString)) continue;   // never take away what is not the marker
                t.remove(0, a);
                PutLine(memo, row, t, true);
            }
            memo->ClearLineStylesFrom(startRow);
            FireIfSynchronised(memo);
        }
    });
}

void TBlockCommentUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    // The macro declares the history scope in this function, not in a block of its own, so the
    // redo flag stays set until the command below has run.
    QV_BLOCK_REDO_SELECT(memo);
    // The markers the command used then, not the definition's current ones.
    memo->CommentBlock(FStartString, FEndString);
}

// ---- TBlockUnCommentUndo ----

void TBlockUnCommentUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TBlockUndoBase::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TBlockUnCommentUndo*>(&AItem)) {
        FEndX = s->FEndX;
        FEndY = s->FEndY;
        FStartX = s->FStartX;
        FStartY = s->FStartY;
        FLines = s->FLines;
    }
}

void TBlockUnCommentUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    UndoLines(memo, [&] {
        auto insertAt = [&](int line, int pos1, const QString& marker) {
            const int row = LineRow(memo, line);
            // The row is returned even when nothing is inserted, so the caller can still use it as
            // a lower bound for clearing styles.
            if (row >= memo->LineCount() || RowDisabled(memo, row)) return row;
            QString t = memo->GetUnwrappedLine(row);
            // Positions are 1-based, so 1 inserts at the front. One past the end of a line that
            // has become shorter is pulled back to its end: position 9 in a line of 5 characters
            // inserts at 5.
            t.insert(std::clamp(pos1 - 1, 0, int(t.size())), marker);
            PutLine(memo, row, t, true);
            return row;
        };
        int lowest = LineRow(memo, FStartY);
        if (FLines.isEmpty()) {
            insertAt(FStartY, FStartX, FStartString);
            insertAt(FEndY, FEndX, FEndString);
        } else {
            // The smallest row is kept, so the entries need not be stored from top to bottom.
            for (const TUnCommentLine& e : FLines) lowest = std::min(lowest, insertAt(e.Line, e.Column, FStartString));
        }
        memo->ClearLineStylesFrom(lowest);
        FireIfSynchronised(memo);
    });
}

void TBlockUnCommentUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    QV_BLOCK_REDO_SELECT(memo);
    memo->UnCommentBlock(FStartString, FEndString);
}

// ---- TBlockIndentUndo ----

void TBlockIndentUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    UndoLines(memo, [&] {
        // Both forms become a count of leading blanks: "$" is one, "4" is four. Text that is no
        // number gives 0, and then no line is changed.
        const int n = FUndoText == QStringLiteral("$") ? 1 : FUndoText.toInt();
        const int sy = FOldUndoCurY0, ey = FOldUndoCurY, ex = FOldUndoCurX;
        const int startRow = LineRow(memo, sy);
        int row = startRow, lastRow = startRow;
        for (int line = sy; line <= ey && row < memo->LineCount(); ++line, row = NextLineRow(memo, row)) {
            if (line == ey && ex == 0) break;
            if (RowDisabled(memo, row)) continue;
            QString t = memo->GetUnwrappedLine(row);
            if (n <= 0 || t.isEmpty()) continue;
            // Only the blanks the indent put in go; a line edited since keeps its text.
            int k = 0;
            while (k < n && k < t.size() && IsBlank(t[k])) ++k;
            // With n at 4, a line that now starts with two blanks loses just those two. A line
            // with none is skipped, so it gets no history mark.
            if (k == 0) continue;
            t.remove(0, k);
            memo->SetLogicalLineText(row, t);
            memo->ChangeLineHistory(row);
            lastRow = row;
        }
        // The block is reported once as a range, from its first row to the last one changed, so
        // the loop writes the lines directly and not through PutLine, which would report each of
        // them.
        if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(startRow, std::max(startRow, lastRow), true);
        memo->ClearLineStylesFrom(startRow);
    });
}

void TBlockIndentUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    QV_BLOCK_REDO_SELECT(memo);
    memo->IndentSelectedBlock(FAllLines);
}

// ---- TBlockUnIndentUndo ----

void TBlockUnIndentUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TBlockUndoBase::Assign(AItem, AMemo);
    // Without these entries the copy could put nothing back, as its undo stops at the first line
    // that has no entry.
    if (auto* s = dynamic_cast<const TBlockUnIndentUndo*>(&AItem)) FRemoved = s->FRemoved;
}

void TBlockUnIndentUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    UndoLines(memo, [&] {
        // One entry per line the command processed: the entries tell where it stopped.
        const int sy = FOldUndoCurY0, ey = FOldUndoCurY;
        const int startRow = LineRow(memo, sy);
        int row = startRow, lastRow = startRow, entry = 0;
        for (int line = sy; line <= ey && row < memo->LineCount(); ++line, row = NextLineRow(memo, row)) {
            // A disabled row uses up no entry, so this test has to come before the entry is read;
            // otherwise the lines below would get each other's indentation.
            if (RowDisabled(memo, row)) continue;
            if (entry >= FRemoved.size()) break;
            const int e = FRemoved[entry++];
            // A zero still uses up its entry. Entries 2, 0, -1 give the first line two spaces,
            // leave the second as it is and put a tab before the third.
            if (e == 0) continue;
            const QString put = e == kRemovedTab ? QStringLiteral("\t") : QString(e, u' ');
            memo->SetLogicalLineText(row, put + memo->GetUnwrappedLine(row));
            memo->ChangeLineHistory(row);
            lastRow = row;
        }
        if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(startRow, std::max(startRow, lastRow), true);
        memo->ClearLineStylesFrom(startRow);
    });
}

void TBlockUnIndentUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    QV_BLOCK_REDO_SELECT(memo);
    memo->UnIndentSelectedBlock(FAllLines);
}
