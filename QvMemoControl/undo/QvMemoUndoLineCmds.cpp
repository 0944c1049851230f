// Undo and redo of the full editor's whole-line commands.
#include "QvMemoUndoLineCmds.h"

#include <algorithm>

namespace QvMemoUndoLineCmds {

using TCmd = IQvMemoUndoHost::TLineCommand;

// Finds the row where a logical line begins by converting column 0 of that line. An edit above a
// line can shift its row, so the loops below convert the number again for each line instead of
// keeping rows.
int LineRow(const IQvMemoUndoHost* memo, int line)
{
    int x = 0, y = line;
    memo->GetWrappedPos(x, y);
    return y;
}

// Walks down over continuation rows. A line that fills rows 4 to 6 gives 6 from either 4 or 5; an
// unwrapped line gives its own row back.
int LastRowOfLine(const IQvMemoUndoHost* memo, int row)
{
    while (row + 1 < memo->LineCount() && memo->RowIsWrapped(row + 1)) ++row;
    return row;
}

// Selects whole logical lines first..last (rows), or places the caret on the line when they are one.
void SelectLines(IQvMemoUndoHost* memo, int firstLine, int lastLine)
{
    const int first = LineRow(memo, firstLine);
    if (lastLine <= firstLine) {
        // The caret keeps its column, cut to the row's length so that it can't stand behind the
        // text.
        memo->SetTextCursor(std::min(memo->CurX(), int(memo->LineText(first).size())), first, true);
        return;
    }
    const int last = LastRowOfLine(memo, LineRow(memo, lastLine));
    memo->SetTextCursor(int(memo->LineText(last).size()), last, false);
    memo->SetSelectionFields(0, first, int(memo->LineText(last).size()), last);
}

// The line numbers the deleted lines had in the text before the deletion, ascending.
QList<int> OriginalLines(const QList<TDeletedLine>& deleted)
{
    QList<int> r;
    r.reserve(deleted.size());
    // Entry k was numbered after k earlier deletions, so adding k undoes that shift: stored 3, 3,
    // 5 become 3, 4, 7. This needs the list in the order of deletion, from the top of the text
    // down.
    for (int k = 0; k < deleted.size(); ++k) r.append(deleted[k].Line + k);
    return r;
}

// The sort record's ending, on every way out of both directions (also after an error): the change event, the
// store's handler back, the styles from the first sorted line, a repaint.
struct TSortEnd {
    IQvMemoUndoHost* m;
    // A logical line number, turned into a row only in the destructor, when the sorted text has
    // its final rows.
    int start;
    ~TSortEnd()
    {
        if (m->LSPSyncronized()) m->FireMemoChange();
        m->AttachLinesChange();
        m->ClearLineStylesFrom(LineRow(m, start));
        m->LinesChangedRedraw();
    }
};

}  // namespace QvMemoUndoLineCmds

using namespace QvMemoUndoLineCmds;

// ---- moves ----

void TMoveLinesUndoBase::SelectAndMove(int first, bool bUp, bool bUndo)
{
    IQvMemoUndoHost* memo = Memo();
    if (first < 0 || first >= memo->LineCount()) return;
    const int span = std::abs(FOldUndoSelEndY - FOldUndoSelStartY);
    TChangeHistoryScope history(memo, bUndo);
    SelectLines(memo, first, first + span);
    memo->RunLineCommand(bUp ? TCmd::MoveLinesUp : TCmd::MoveLinesDown, {});
}

// The stored block is logical: it moved by one logical line, whatever its rows.
void TMoveLinesUpUndo::PerformUndo()
{
    SelectAndMove(std::min(FOldUndoSelStartY, FOldUndoSelEndY), false, true);
}

void TMoveLinesUpUndo::PerformRedo()
{
    // After the undo the block stands one line below its stored place. A block stored at 4 to 6 is
    // at 5 to 7 by then, so the move up has to start from 5.
    SelectAndMove(std::min(FOldUndoSelStartY, FOldUndoSelEndY) + 1, true, false);
}

void TMoveLinesDownUndo::PerformUndo()
{
    // The record holds the block where the move down left it, so the undo takes it from there and
    // moves it up.
    SelectAndMove(std::min(FOldUndoSelStartY, FOldUndoSelEndY), true, true);
}

void TMoveLinesDownUndo::PerformRedo()
{
    // Mirrors the redo of the upward move: the undone block stands one line above its stored
    // place.
    SelectAndMove(std::min(FOldUndoSelStartY, FOldUndoSelEndY) - 1, false, false);
}

// ---- join ----

void TJoinLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    // An item of another type hands over the base part alone; this record's own fields then stay
    // as they were.
    if (auto* s = dynamic_cast<const TJoinLinesUndo*>(&AItem)) {
        FNumLines = s->FNumLines;
        FNoSpace = s->FNoSpace;
        FRemoveLeadingSpaces = s->FRemoveLeadingSpaces;
        FSkipBlankLines = s->FSkipBlankLines;
        FMarkedLines = s->FMarkedLines;
    }
}

void TJoinLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    const int sy = LineRow(memo, FOldUndoSelStartY), ey = LineRow(memo, FOldUndoSelEndY);
    memo->SetSelectionFields(0, sy, int(memo->LineText(ey).size()), ey);
    // The replay takes its options from the record, so it doesn't depend on what was chosen for a
    // later join.
    IQvMemoUndoHost::TLineCommandArgs args;
    args.AllLines = FAllLines;
    args.NoSpace = FNoSpace;
    args.SkipBlankLines = FSkipBlankLines;
    args.RemoveLeadingSpaces = FRemoveLeadingSpaces;
    memo->RunLineCommand(TCmd::JoinLines, args);
}

void TJoinLinesUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    const int start = FOldUndoSelStartY;
    // This exit has to stand before DetachLinesChange, because the handler is attached again only
    // at the end of the method.
    if (LineRow(memo, start) >= memo->LineCount()) return;
    TChangeHistoryScope history(memo, true);
    memo->DetachLinesChange();
    // The join left the first line and NumLines lines after it (the empty lines it passed over): they give way to
    // the lines as they were.
    const QStringList parts = FZipText.split(QStringLiteral("\r\n"));
    QList<int> left;
    for (int i = 1; i <= FNumLines; ++i) left.append(start + i);
    // When the host declines the single pass, the lines go one by one from the bottom, so that the
    // numbers of those still to be deleted stay right. With start 3 and two passed-over lines, 5
    // goes before 4.
    if (!left.isEmpty() && !memo->DeleteLogicalLines(left))
        for (int i = int(left.size()) - 1; i >= 0; --i) memo->DeleteLogicalLineSilent(LineRow(memo, left[i]));
    const int row = LineRow(memo, start);
    // The joined line is overwritten, not deleted, and the other parts are inserted after it. The
    // split yields at least one part, so first() has something to return.
    memo->SetLogicalLineText(row, parts.first());
    QList<std::pair<int, QString>> back;
    for (int i = 1; i < parts.size(); ++i) back.append({start + i, parts[i]});
    // The numbers are final positions, so the one-by-one way runs from the top: with start 3 and
    // three parts, the second goes in at 4 and the third at 5, each counting the lines already
    // back.
    if (!back.isEmpty() && !memo->InsertLogicalLines(back))
        for (const auto& [line, text] : back) memo->InsertLineSilent(LineRow(memo, line), text);
    // These numbers count lines as before the join, so they fit only now that all parts are in
    // place.
    for (int line : FMarkedLines) memo->ChangeLineHistory(LineRow(memo, line));
    if (memo->LSPSyncronized()) {
        // Measured after the insertions, so that the reported range reaches the last continuation
        // row of the last restored line.
        const int last = LastRowOfLine(memo, LineRow(memo, start + int(parts.size()) - 1));
        memo->LSPMemoChangeSet(row, last, false);
        memo->FireMemoChange();
    }
    memo->AttachLinesChange();
    memo->ClearLineStylesFrom(row);
    memo->LinesChangedRedraw();
}

// ---- deleted lines ----

void TDeletedLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeletedLinesUndo*>(&AItem)) FDeleted = s->FDeleted;
}

int TDeletedLinesUndo::DeleteAgain(IQvMemoUndoHost* memo) const
{
    if (FDeleted.isEmpty()) return -1;
    // Taken before anything is deleted, as the caller needs the place where the deletion began.
    const int first = LineRow(memo, FDeleted.first().Line);
    if (!memo->DeleteLogicalLines(OriginalLines(FDeleted))) {
        for (const TDeletedLine& d : FDeleted) {
            const int row = LineRow(memo, d.Line);
            if (row >= memo->LineCount()) break;
            memo->DeleteLogicalLineSilent(row);
            if (memo->LSPSyncronized()) memo->LSPMemoChangeDelete(row, row, false);
        }
    }
    return first;
}

int TDeletedLinesUndo::PutBack(IQvMemoUndoHost* memo) const
{
    if (FDeleted.isEmpty()) return -1;
    const QList<int> lines = OriginalLines(FDeleted);
    QList<std::pair<int, QString>> back;
    back.reserve(FDeleted.size());
    for (int k = 0; k < FDeleted.size(); ++k) back.append({lines[k], FDeleted[k].Text});
    if (!memo->InsertLogicalLines(back)) {
        // Reverses the deletions, last one first, so that each stored number fits the text at that
        // moment. For a and b both stored at 3, b goes in at 3 and then a at 3, which pushes b
        // back to 4.
        for (int k = int(FDeleted.size()) - 1; k >= 0; --k) {
            const int row = LineRow(memo, FDeleted[k].Line);
            memo->InsertLineSilent(row, FDeleted[k].Text);
            if (memo->LSPSyncronized()) memo->LSPMemoChangeInsert(row, row, false);
        }
    }
    // The first entry has the same number in both numberings, so it can be converted directly once
    // the lines are back.
    return LineRow(memo, FDeleted.first().Line);
}

void TDeletedLinesUndo::MarkLinesBefore(IQvMemoUndoHost* memo, bool bAfterPutBack) const
{
    // After the deletion the line before deleted line k is number Line - 1; with all lines back, that line has
    // the number it had before the deletion: Line - 1 plus the deleted lines standing before it.
    int before = 0;
    for (const TDeletedLine& d : FDeleted) {
        if (d.Line <= 0) continue;
        int line = d.Line - 1;
        if (bAfterPutBack) {
            while (before < FDeleted.size() && FDeleted[before].Line <= line) ++before;
            line += before;
        }
        memo->ChangeLineHistory(LineRow(memo, line));
    }
}

void TDeletedLinesUndo::LinesStep(bool bPutBack, bool bClearStyles) const
{
    IQvMemoUndoHost* memo = Memo();
    // An empty record leaves before the handler is detached, so there is nothing to put right.
    if (FDeleted.isEmpty()) return;
    TChangeHistoryScope history(memo, bPutBack);
    memo->DetachLinesChange();
    const int first = bPutBack ? PutBack(memo) : DeleteAgain(memo);
    // Has to follow the edit, because its line numbers are worked out for the text with the lines
    // already out or back.
    MarkLinesBefore(memo, bPutBack);
    EndStep(memo, first, bClearStyles);
}

// Closes a step that the caller opened with DetachLinesChange. The change event is fired while the
// handler is still off, and the repaint comes after it is attached again.
void TDeletedLinesUndo::EndStep(IQvMemoUndoHost* memo, int firstRow, bool bClearStyles)
{
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->AttachLinesChange();
    // Starts one row early to take in the row before the first touched one, but not above row 0. A
    // firstRow of -1 means that no line was handled.
    if (bClearStyles && firstRow >= 0) memo->ClearLineStylesFrom(std::max(0, firstRow - 1));
    memo->LinesChangedRedraw();
}

void TDeleteBlankLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    const int sy = LineRow(memo, std::min(FOldUndoSelStartY, FOldUndoSelEndY));
    const int ey = LineRow(memo, std::max(FOldUndoSelStartY, FOldUndoSelEndY));
    memo->SetSelectionFields(0, sy, 0, ey);
    // If the host doesn't run the command, the stored lines are deleted directly instead.
    if (!memo->RunLineCommand(TCmd::DeleteBlankLines, {})) LinesStep(false, true);
}

void TDeleteBlankLinesUndo::PerformUndo() { LinesStep(true, false); }

void TCompressLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    // Goes through the nearest base, which copies the deleted lines as well; calling
    // TSelUndo::Assign here would lose them.
    TDeletedLinesUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TCompressLinesUndo*>(&AItem)) {
        FPreserveOneBlankLine = s->FPreserveOneBlankLine;
        FMarkedLines = s->FMarkedLines;
    }
}

void TCompressLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    // A negative start means that no selection was stored; the command then runs with the caret
    // and selection as they are.
    if (FOldUndoSelStartY >= 0) {
        const int sy = LineRow(memo, FOldUndoSelStartY), ey = LineRow(memo, FOldUndoSelEndY);
        memo->SetTextCursor(std::min(FOldUndoSelEndX, int(memo->LineText(ey).size())), ey, false);
        memo->SetSelectionFields(std::min(FOldUndoSelStartX, int(memo->LineText(sy).size())), sy,
                                 std::min(FOldUndoSelEndX, int(memo->LineText(ey).size())), ey);
    }
    IQvMemoUndoHost::TLineCommandArgs args;
    args.PreserveOneBlankLine = FPreserveOneBlankLine;
    memo->RunLineCommand(TCmd::CompressLines, args);
}

void TCompressLinesUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, true);
    memo->DetachLinesChange();
    const int first = PutBack(memo);
    // The marked lines are numbered as before the command, so PutBack has to come first. They are
    // handled even if no line was deleted, a case in which LinesStep would return early.
    for (int line : FMarkedLines) memo->ChangeLineHistory(LineRow(memo, line));
    EndStep(memo, first, false);
}

// ---- duplicate ----

void TDuplicateLinesExUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDuplicateLinesExUndo*>(&AItem)) FCount = s->FCount;
}

void TDuplicateLinesExUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    const int row = LineRow(memo, FOldUndoCurY0);
    memo->SetTextCursor(std::min(FOldUndoCurX0, int(memo->LineText(row).size())), row, true);
    IQvMemoUndoHost::TLineCommandArgs args;
    args.Count = FCount;
    memo->RunLineCommand(TCmd::DuplicateLineTimes, args);
}

void TDuplicateLinesExUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    if (FCount < 1) return;
    TChangeHistoryScope history(memo, true);
    // The copies are the logical lines after the duplicated one, up to the caret's line after the command.
    QList<int> lines;
    for (int line = FOldUndoCurY0 + 1; line <= FOldUndoCurY; ++line) lines.append(line);
    if (lines.isEmpty()) return;
    memo->DetachLinesChange();
    // Both rows are taken before the deletion, since the one-by-one way reports the range after
    // its lines are gone.
    const int first = LineRow(memo, lines.first());
    const int last = LastRowOfLine(memo, LineRow(memo, lines.last()));
    if (!memo->DeleteLogicalLines(lines)) {
        for (int i = int(lines.size()) - 1; i >= 0; --i) memo->DeleteLogicalLineSilent(LineRow(memo, lines[i]));
        if (memo->LSPSyncronized()) memo->LSPMemoChangeDelete(first, last, false);
    }
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->AttachLinesChange();
    memo->SetLetRefresh(true);
    memo->LinesChangedRedraw();
}

// ---- bookmarked lines ----

void TDelBookmarkedLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TDeletedLinesUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDelBookmarkedLinesUndo*>(&AItem)) FMarks = s->FMarks;
}

void TDelBookmarkedLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    memo->DetachLinesChange();
    const int first = DeleteAgain(memo);
    // With the lines out, a stored number names the line that moved up into the gap. Lines deleted
    // at the end of the text have no such follower, hence the check against the line count.
    for (const TDeletedLine& d : FDeleted)
        if (d.Line < memo->LogicalLineCount()) memo->ChangeLineHistory(LineRow(memo, d.Line));
    EndStep(memo, first, true);
}

void TDelBookmarkedLinesUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, true);
    memo->DetachLinesChange();
    // The redo marked the line that took each deleted line's place; with the lines back it is the line after.
    const QList<int> original = OriginalLines(FDeleted);
    const int first = PutBack(memo);
    // The marks are set separately from the deleted lines, so the loop stops at the shorter list.
    // Original numbers are right here because PutBack has already run.
    for (int k = 0; k < FMarks.size() && k < original.size(); ++k) {
        const TLineMarks& mk = FMarks[k];
        // Bookmark 0 is a real one, so the test is for 0 or more; a line that had neither kind of
        // mark is passed over.
        if (mk.Bookmark >= 0 || mk.Linemark) memo->SetLineMarks(LineRow(memo, original[k]), mk.Bookmark, mk.Offset, mk.Linemark);
    }
    for (int k = 0; k < original.size(); ++k) {
        int next = original[k] + 1, j = k + 1;
        while (j < original.size() && original[j] == next) ++next, ++j;
        if (next < memo->LogicalLineCount()) memo->ChangeLineHistory(LineRow(memo, next));
    }
    EndStep(memo, first, true);
}

// ---- align columns ----

void TAlignColumnsUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TAlignColumnsUndo*>(&AItem)) {
        FaSize = s->FaSize;
        FColMode = s->FColMode;
        FRemoveString = s->FRemoveString;
        FSeparatorString = s->FSeparatorString;
        FUseTab = s->FUseTab;
        FLines = s->FLines;
    }
}

void TAlignColumnsUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    memo->ClearSelection(false);
    const int sy = LineRow(memo, std::min(FOldUndoSelStartY, FOldUndoSelEndY));
    const int ey = LastRowOfLine(memo, LineRow(memo, std::max(FOldUndoSelStartY, FOldUndoSelEndY)));
    memo->SetTextCursor(int(memo->LineText(ey).size()), ey, false);
    memo->SetSelectionFields(0, sy, int(memo->LineText(ey).size()), ey);
    // The stored column mode holds just for this run. The editor's own mode comes back afterwards,
    // also when the command throws, and the exception is then passed on.
    const bool oldMode = memo->ColumnMode();
    memo->SetColumnModeField(FColMode);
    IQvMemoUndoHost::TLineCommandArgs args;
    args.Count = FaSize;
    args.UseTab = FUseTab;
    args.RemoveString = FRemoveString;
    args.Separator = FSeparatorString;
    try {
        memo->RunLineCommand(TCmd::ColumnAlignText, args);
    } catch (...) {
        memo->SetColumnModeField(oldMode);
        throw;
    }
    memo->SetColumnModeField(oldMode);
}

void TAlignColumnsUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, true);
    // Lines are rewritten in place, so logical numbers hold throughout and the order of entries
    // doesn't matter. Rows may still shift when a restored text wraps differently, hence a fresh
    // conversion for each entry.
    for (const TAlignedLine& l : FLines) {
        const int row = LineRow(memo, l.Line);
        if (row >= memo->LineCount()) continue;
        memo->SetLogicalLineText(row, l.Text);
        memo->ChangeLineHistory(row);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(row, row, false);
    }
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->LinesChangedRedraw();
}

// ---- trailing blank lines ----

void TDeleteTrailingBlankLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeleteTrailingBlankLinesUndo*>(&AItem)) FCount = s->FCount;
}

void TDeleteTrailingBlankLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    // The stored selection is put back only if it spans more than one line; otherwise the command
    // runs with the selection as it stands.
    if (FOldUndoSelStartY >= 0 && FOldUndoSelStartY != FOldUndoSelEndY) {
        const int sy = LineRow(memo, FOldUndoSelStartY), ey = LineRow(memo, FOldUndoSelEndY);
        memo->SetSelectionFields(std::min(FOldUndoSelStartX, int(memo->LineText(sy).size())), sy,
                                 std::min(FOldUndoSelEndX, int(memo->LineText(ey).size())), ey);
    }
    if (memo->RunLineCommand(TCmd::RemoveTrailingBlankLines, {})) return;
    memo->DetachLinesChange();
    // Reached when the host didn't run the command. Rows are taken off the end and one row is
    // always left: a count of 3 in a text of three rows removes two.
    for (int i = 0; i < FCount && memo->LineCount() > 1; ++i) {
        const int row = memo->LineCount() - 1;
        memo->DeleteLogicalLineSilent(row);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeDelete(row, row, false);
    }
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->AttachLinesChange();
    memo->LinesChangedRedraw();
}

void TDeleteTrailingBlankLinesUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    if (FCount <= 0) return;
    TChangeHistoryScope history(memo, true);
    memo->DetachLinesChange();
    for (int i = 0; i < FCount; ++i) {
        // Read again on each pass, because every insertion moves the end of the text down.
        const int row = memo->LineCount();
        memo->InsertLineSilent(row, QString());
        if (memo->LSPSyncronized()) memo->LSPMemoChangeInsert(row, row, false);
    }
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->AttachLinesChange();
    memo->LinesChangedRedraw();
}

// ---- duplicate removal ----

void TDeleteLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TDeletedLinesUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeleteLinesUndo*>(&AItem)) FUnique = s->FUnique;
}

void TDeleteLinesUndo::PerformRedo() { LinesStep(false, true); }
void TDeleteLinesUndo::PerformUndo() { LinesStep(true, true); }

// ---- sort ----

void TSortUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TSortUndo*>(&AItem)) {
        FUnique = s->FUnique;
        FOrder = s->FOrder;
        FDropped = s->FDropped;
    }
}

// The entries of from have to be a permutation of 0 to n - 1, counted from startLine. If no line
// in the range wraps, whole rows are exchanged; otherwise the texts are written anew, since a row
// exchange would tear wrapped lines apart.
void TSortUndo::Permute(IQvMemoUndoHost* memo, int startLine, const QList<int>& from)
{
    const int n = int(from.size());
    const int first = LineRow(memo, startLine);
    bool wrapped = false;
    // Looks one row beyond the n rows of the range, because a continuation row there would belong
    // to the last line. The first row needs no test, as LineRow gives the start of a line.
    for (int r = first + 1; r < memo->LineCount() && r <= first + n && !wrapped; ++r) wrapped = memo->RowIsWrapped(r);
    if (!wrapped) {
        // Rows are lines: a cycle walk of exchanges, so marks and bookmarks travel with their text.
        std::vector<int> at(static_cast<std::size_t>(n)), where(static_cast<std::size_t>(n));   // at[slot] = original line now there; where = inverse
        for (int i = 0; i < n; ++i) at[size_t(i)] = where[size_t(i)] = i;
        // Once step k is done, slot k is final. For from = 2, 0, 1 the walk exchanges slots 0 and
        // 2, then 1 and 2, and finds slot 2 already right. The two tables have to follow each
        // exchange, or a later step would fetch the wrong row.
        for (int k = 0; k < n; ++k) {
            const int want = from[k];
            if (want < 0 || want >= n) continue;
            const int cur = where[size_t(want)];
            if (cur == k) continue;
            memo->SwapRows(first + k, first + cur);
            const int displaced = at[size_t(k)];
            at[size_t(k)] = want;
            at[size_t(cur)] = displaced;
            where[size_t(want)] = k;
            where[size_t(displaced)] = cur;
        }
    } else {
        // All texts are read before the first is written, since a written line may be the source
        // of a later one.
        QStringList texts;
        for (int k = 0; k < n; ++k) texts << memo->GetUnwrappedLine(LineRow(memo, startLine + k));
        for (int k = 0; k < n; ++k)
            if (from[k] >= 0 && from[k] < n) memo->SetLogicalLineText(LineRow(memo, startLine + k), texts[from[k]]);
    }
    // Covers the whole range, including lines that kept their place.
    for (int k = 0; k < n; ++k) {
        const int row = LineRow(memo, startLine + k);
        memo->ChangeLineHistory(row);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(row, row, false);
    }
}

void TSortUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    memo->ClearSelection(false);
    memo->DetachLinesChange();
    const int start = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    // Declared after history, so it is destroyed first and its closing calls run while the history
    // scope is still open.
    TSortEnd end{memo, start};
    // The dropped lines go first (they were put back last), then the rest takes its sorted order.
    for (int k = int(FDropped.size()) - 1; k >= 0; --k) {
        const int row = LineRow(memo, FDropped[k].Line);
        if (FDropped[k].Line < 0 || row >= memo->LineCount()) continue;
        memo->DeleteLogicalLineSilent(row);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeDelete(row, row, false);
    }
    // The order counts the lines without the dropped ones, so it fits only after those are gone.
    Permute(memo, start, FOrder);
}

void TSortUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    // Without an order nothing is changed, and the dropped lines aren't inserted either.
    if (FOrder.isEmpty()) return;
    TChangeHistoryScope history(memo, true);
    memo->ClearSelection(false);
    memo->DetachLinesChange();
    const int start = std::min(FOldUndoSelStartY, FOldUndoSelEndY);
    TSortEnd end{memo, start};
    // The inverse order: the line now at start + k goes back to start + Order[k].
    const int n = int(FOrder.size());
    // Starts at -1 to show which places no entry fills. An order of 2, 0, 1 gives back = 1, 2, 0.
    QList<int> back(n, -1);
    for (int k = 0; k < n; ++k)
        if (FOrder[k] >= 0 && FOrder[k] < n) back[FOrder[k]] = k;
    // A place that no valid entry filled keeps its own line, so Permute gets no negative index
    // from here.
    for (int i = 0; i < n; ++i)
        if (back[i] < 0) back[i] = i;
    // Runs before the dropped lines return, as they would shift the lines that start + k stands
    // for.
    Permute(memo, start, back);
    for (const TDeletedLine& d : FDropped) {
        if (d.Line < 0) continue;
        // A number at or past the end of the text has no line to convert, so the row count is used
        // and the line is appended.
        const int row = d.Line >= memo->LogicalLineCount() ? memo->LineCount() : LineRow(memo, d.Line);
        memo->InsertLineSilent(row, d.Text);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeInsert(row, row, false);
    }
}
