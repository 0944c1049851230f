// Commands that rearrange or delete whole lines: join, split, move, duplicate, delete blank and duplicate lines,
// compress runs of blank lines and remove empty lines at the end.
//
// Each worker halts the analysis thread and detaches the store's notification (TEditGuard, restored on every way
// out), changes rows silently, marks change history, records for the language server, adds one undo record and
// ends with one LinesChanged. With word wrap on, the deleting commands test and delete whole logical lines: a
// continuation row is a piece of its line, not a line of the text.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"

#include <QApplication>
#include <algorithm>
#include <QCursor>
#include <QHash>
#include <unordered_set>

namespace QvMemoCmdLines {

// True for the space and every code unit before it, so tabs and line breaks count too, while the
// no-break space (0xA0) does not.
bool IsBelow21(QChar c) { return c.unicode() < 0x21; }

// Cuts both ends. Text with nothing to cut comes back as it is, and text made only of such
// characters comes back empty, because the second loop stops where the first one ended. For "\t ab
// " a becomes 2 and b becomes 4, which gives "ab".
QString TrimBelow21(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && IsBelow21(s[a])) ++a;
    while (b > a && IsBelow21(s[b - 1])) --b;
    return (a == 0 && b == s.size()) ? s : s.mid(a, b - a);
}

// Trailing spaces and no-break spaces go; tabs stay.
void ChopTrailingSpaces(QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && (s[e - 1] == u' ' || s[e - 1] == QChar(0xA0))) --e;
    if (e < s.size()) s.truncate(e);
}

// One logical line of a range: its first row, its row count and its text.
struct TLineRows {
    // Row is the head row. Rows counts it and the continuation rows after it, so it is at least 1.
    int Row = 0, Rows = 1;
};

// Lets a std::unordered_set of QString hash with Qt's own function.
struct THashView {
    std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

// Holds the busy cursor for the life of the object.
struct TBusyCursor {
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor does it
    // on every way out, an exception included.
    TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The first row of a logical line: no walk while nothing wraps (the commands mark many lines).
int RowOfLine(const TQvCustomMemo& m, int line)
{
    int x = 0, y = line;
    m.GetWrappedPos(x, y);
    return y;
}

}  // namespace QvMemoCmdLines

using namespace QvMemoCmdLines;

// ---- shared pieces ----

void TQvMemo::LineCommandRange(bool bUseSelection, int& first, int& last) const
{
    // The document must have at least one row: with n at 0 the clamps would get an upper bound
    // below their lower one, which std::clamp does not allow. Callers return early on an empty
    // document.
    const int n = LineCount();
    if (bUseSelection) {
        first = std::clamp(std::min(FSelStartY, FSelEndY), 0, n - 1);
        last = std::clamp(std::max(FSelStartY, FSelEndY), 0, n - 1);
    } else {
        first = 0;
        last = n - 1;
    }
    while (first > 0 && RowIsWrapped(first)) --first;
    while (last + 1 < n && RowIsWrapped(last + 1)) ++last;
}

// Turns a command's arguments into whole logical lines. A negative nFrom means the selection or
// the whole document; otherwise nFrom and nTo are rows, clamped and then widened to the head row
// of the first line and the last continuation row of the last.
TQvMemo::TLineCommandRows TQvMemo::LineCommandRows(int nFrom, int nTo) const
{
    TLineCommandRows r;
    const int n = LineCount();
    if (nFrom < 0) {
        // A selection inside one row does not limit the command: it then works on the whole
        // document, and the caller selects nothing afterwards.
        r.SelMode = CanCopy() && FSelStartY != FSelEndY;
        LineCommandRange(r.SelMode, r.First, r.Last);
    } else {
        r.First = std::clamp(nFrom, 0, n - 1);
        r.Last = std::clamp(nTo, r.First, n - 1);
        while (r.First > 0 && RowIsWrapped(r.First)) --r.First;
        while (r.Last + 1 < n && RowIsWrapped(r.Last + 1)) ++r.Last;
    }
    // The columns are ordered together with their rows, so that they swap when the selection was
    // made backwards. The rows themselves are needed only for this ordering.
    int sy = FSelStartY, ey = FSelEndY;
    r.SelStartX = FSelStartX;
    r.SelEndX = FSelEndX;
    OrderTextPositions(r.SelStartX, sy, r.SelEndX, ey);
    int x = 0;
    // The range's first line is also given as a logical number, because row numbers stop being
    // valid once lines are deleted.
    r.FirstLine = r.First;
    RowPosToLogical(x, r.FirstLine);
    return r;
}

// Deletes the lines, marks their neighbours and places the caret. numbers holds line numbers from
// before any deletion; deleted holds each line's number at its own turn. firstLine and count
// describe the range before the deletion, and first is its first row.
void TQvMemo::DeleteCommandLines(const QList<int>& numbers, const QList<TDeletedLine>& deleted, int firstLine,
                                 int count, int first, bool bSelect)
{
    DeleteLogicalLines(numbers);
    for (const TDeletedLine& d : deleted)
        if (d.Line > 0) ChangeLineHistory(RowOfLine(*this, d.Line - 1));
    if (FLSPSyncronized) FireMemoChange();
    int lx = 0, lastLine = firstLine + count - 1 - int(deleted.size());
    LogicalPosToRow(lx, lastLine);
    int lastRow = std::clamp(lastLine, 0, LineCount() - 1);
    while (lastRow + 1 < LineCount() && RowIsWrapped(lastRow + 1)) ++lastRow;
    SetTextCursor(LineLength(lastRow), lastRow, true);
    // The caret stands at the end of the last line left, so the selection covers what remains of
    // the range. The min matters when the range is gone and the caret's row lies above first.
    if (bSelect) SetSelectionFields(0, std::min(first, lastRow), FCurX, lastRow);
}

// The common end of the deleting commands. It runs after the rows have changed and takes over the
// undo record, which must be complete by then.
void TQvMemo::CommitLineCommand(std::unique_ptr<TUndo> u, bool bDiffSync, int styleRow)
{
    // The caret is recorded as a logical position, since its row number holds only for the present
    // wrapping.
    int ax = FCurX, ay = FCurY;
    RowPosToLogical(ax, ay);
    u->SetUndoCurX(ax);
    u->SetUndoCurY(ay);
    AddLineCommandUndo(std::move(u), bDiffSync);
    // Styles are dropped from one row above the change, after styleRow is brought inside the
    // shortened text: with styleRow 8 and 5 rows left, clearing starts at row 3.
    ClearLineStylesFrom(std::max(0, std::min(styleRow, LineCount() - 1) - 1));
    LinesChanged(true, false, true);
}

// When the undo list still counts the text and its diff as in sync, the record takes that state
// over and the list loses it. A later command then finds the list out of sync and leaves its own
// record unflagged. This has to come before AddUndo, which takes the record away.
void TQvMemo::AddLineCommandUndo(std::unique_ptr<TUndo> u, bool bDiffSync)
{
    if (TQvUndoList* list = InternalUndoList(); bDiffSync && list && list->TextDiffInSync()) {
        u->SetDiffSyncChange(true);
        list->SetTextDiffInSync(false);
    }
    AddUndo(std::move(u));
}

// ---- commands ----

void TQvMemo::acnJoinLines(bool bNoSpace)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    // Works on the selected lines, or on the caret's line and the next. Blanks around each joined
    // piece are trimmed, and empty lines are joined like others rather than kept as separators.
    JoinLines(false, bNoSpace, false, true, false);
    RecordStep(cmdJoinLines, 0);
}

void TQvMemo::acnSplitLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    SplitLines(false, 0, false);
    RecordStep(cmdSplitLines);
}

void TQvMemo::acnMoveLinesUp() { MoveLinesCommand(true); }
void TQvMemo::acnMoveLinesDown() { MoveLinesCommand(false); }

void TQvMemo::MoveLinesCommand(bool bUp)
{
    if (CommandBlocked(cgHex | cgReadOnly)) return;
    // Several carets are kept here instead of being reduced to one: each caret's block moves by
    // itself.
    if (MultiEditMode() && !FMultiCursorList.isEmpty())
        MultiEditMoveLines(bUp);
    else
        MoveLinesBy(bUp);
    RecordStep(bUp ? cmdMoveLinesUp : cmdMoveLinesDown);
}

void TQvMemo::acnDuplicateLineTimes(int nr)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    DuplicateLineTimes(nr);
    RecordStep(cmdDuplicateLineNTimes, nr);
}

void TQvMemo::acnDeleteBlankLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    // Negative rows let the worker choose: a selection over several rows, otherwise the whole
    // document.
    DeleteBlankLines(-1, -1);
    RecordStep(cmdDeleteBlankLines);
}

void TQvMemo::acnDeleteDuplicateLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    {
        TBusyCursor busy;
        DeleteDuplicateLines(-1, -1, false);
    }
    RecordStep(cmdDeleteDuplicateLines);
}

void TQvMemo::acnCompressLines(bool bPreserveOneBlankLine)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    CompressLines(bPreserveOneBlankLine);
    RecordStep(cmdCompressLines, bPreserveOneBlankLine ? 1 : 0);
}

void TQvMemo::acnRemoveTrailingBlankLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    DeleteTrailingBlankLines(false);
}

// Runs a command by its id. True means that the command is known here, not that text changed. Some
// cases call the worker directly, without the blocked-mode check and the recorded step of the acn
// commands; others go through those commands. Ids not handled here go to the base class.
bool TQvMemo::RunLineCommand(TLineCommand cmd, const TLineCommandArgs& args)
{
    switch (cmd) {
    case TLineCommand::MoveLinesUp: MoveLinesUp(); return true;
    case TLineCommand::MoveLinesDown: MoveLinesDown(); return true;
    case TLineCommand::JoinLines:
        JoinLines(args.AllLines, args.NoSpace, args.SkipBlankLines, args.RemoveLeadingSpaces, false);
        return true;
    case TLineCommand::DeleteBlankLines:
        // Rows are passed explicitly, so a caret or a selection in one row limits the command to
        // that line, where acnDeleteBlankLines would take the whole document.
        DeleteBlankLines(std::min(FSelStartY, FSelEndY), std::max(FSelStartY, FSelEndY));
        return true;
    case TLineCommand::CompressLines: acnCompressLines(args.PreserveOneBlankLine); return true;
    case TLineCommand::DuplicateLineTimes: acnDuplicateLineTimes(args.Count); return true;
    case TLineCommand::RemoveTrailingBlankLines: acnRemoveTrailingBlankLines(); return true;
    case TLineCommand::IndentByFold: acnIndentByFold(); return true;
    case TLineCommand::UpdateForCodePage: UpdateForCodePage(args.Count); return true;
    case TLineCommand::ColumnAlignText:
        acnColumnAlignText(args.Separator, args.UseTab, args.RemoveString, args.Count);
        return true;
    default: return TQvCustomMemo::RunLineCommand(cmd, args);
    }
}

// ---- join ----

void TQvMemo::JoinAllLines(bool bSkipBlankLines)
{
    // Lines are joined with one space and their own blanks are kept. With bSkipBlankLines the
    // empty lines stay and separate the joined groups.
    JoinLines(true, false, bSkipBlankLines, false, false);
}

// Joins the lines of the range into the row first. cur collects the text, each joined line is
// deleted below it, and flush writes the result. With bSkipBlankLines an empty line closes the
// group and the next text line starts a new one.
void TQvMemo::JoinLines(bool bAll, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                        bool bRemoveLeadingSpacesFromFirstLine)
{
    if (LineCount() == 0) return;
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    // Read now, because selecting the range for the undo text below would make it true in any
    // case.
    const bool hadSelection = CanCopy();
    int first = 0, last = 0;
    LineCommandRange(!bAll, first, last);
    // A range of one row takes in the next logical line with all its rows. On the last row of the
    // document there is none to take.
    if (!bAll && first == last && last < LineCount() - 1) {
        last = first + 1;
        while (last + 1 < LineCount() && RowIsWrapped(last + 1)) ++last;
    }
    // Taken before leading empty rows are skipped, so the caret returns to the start of the range
    // as it was asked for.
    const int caretLine = first;
    const int caretCol = first == last ? LineLength(first) : 0;
    if (bSkipBlankLines)
        while (first < last && st.GetLineLength(first) == 0) ++first;
    const int beforeX = FCurX, beforeY = FCurY;
    const int rangeFirst = first;

    auto u = std::make_unique<TJoinLinesUndo>();
    u->SetUndoData(this, 0, 0, beforeX, beforeY, beforeX, beforeY, QString(), false);
    // The range is selected only so that Selection() returns its text for the undo record. This
    // must happen before the first row changes; the caret calls at the end replace this selection.
    SetSelectionFields(0, first, LineLength(last), last);
    u->SetSelection(this, 0, first, LineLength(last), last);
    u->SetZipText(Selection());
    u->SetNoSpace(bNoSpace);
    u->SetSkipBlankLines(bSkipBlankLines);
    u->SetRemoveLeadingSpaces(bRemoveLeadingSpaces);
    u->SetAllLines(bAll);

    // The joined text grows in a buffer and goes to its row once per joined group, so a join of many lines
    // copies each text once.
    QString cur;
    // True while cur differs from what the row first holds.
    bool pending = false;
    int lastMarked = -1, passed = 0, lastJoined = first, linesGone = 0;
    QList<int> marked;   // logical lines of the text before the join
    int firstLineX = 0, firstLine = first;
    RowPosToLogical(firstLineX, firstLine);
    const bool trimFirst = bRemoveLeadingSpaces && bRemoveLeadingSpacesFromFirstLine;
    // Writes the collected text to its row. It must run before first moves on, or the group's text
    // would be lost.
    auto flush = [&] {
        if (!pending) return;
        st.SetLineString(first, cur);
        NoteWrapRows(first, first);
        if (FLSPSyncronized) LSPMemoChangeSet(first, first, false);
        pending = false;
    };
    // Deletes the continuation rows under a head row whose full text is already in cur. The caller
    // takes the returned count off last, as the range has become that much shorter.
    auto dropContinuations = [&](int row) {
        int removed = 0;
        while (row + 1 < LineCount() && RowIsWrapped(row + 1)) {
            st.DeleteSilent(row + 1, false);
            ++removed;
        }
        return removed;
    };
    // i counts progress through the range while first stays on the row being filled. Rows "a",
    // "b", "", "c", "d" with empty lines skipped become "a b", "", "c d": first goes from 0 to 2
    // and i from 0 to 4. The second condition lets a range of a single row run once.
    for (int i = first; first < LineCount() && (i < last || (i == last && first == last));) {
        if (!pending) {
            int rows = 0;
            cur = st.GetUnwrappedLine(first, rows);
            last -= dropContinuations(first);
            if (rows > 1) pending = true;   // the head row now holds the whole line
        }
        if (trimFirst && !cur.isEmpty() && (IsBelow21(cur.front()) || IsBelow21(cur.back()))) {
            cur = TrimBelow21(cur);
            pending = true;
        }
        const bool atEnd = first + 1 >= LineCount();
        // An empty line on either side ends the group: the finished row is written, then it and
        // the empty rows after it are stepped over. In the example above that makes passed 2.
        if (bSkipBlankLines && !atEnd && (cur.isEmpty() || st.GetLineLength(first + 1) == 0)) {
            flush();
            ++first, ++i, ++passed;
            while (first < LineCount() && st.GetLineLength(first) == 0) ++first, ++i, ++passed;
            continue;
        }
        // The last line of the document has no next line: it is rewritten as the options say, nothing goes.
        int nextRows = 0;
        const QString next = atEnd ? QString() : st.GetUnwrappedLine(first + 1, nextRows);
        // The four ways to join, for "ab " and "  cd": without space and trimmed "abcd", without
        // space alone "ab   cd", trimmed alone "ab cd", and neither of them "ab" and "cd" with
        // four spaces between.
        if (bNoSpace && bRemoveLeadingSpaces) {
            ChopTrailingSpaces(cur);
            cur += TrimBelow21(next);
        } else if (bNoSpace) {
            cur += next;
        } else if (bRemoveLeadingSpaces) {
            const QString t = TrimBelow21(next);
            ChopTrailingSpaces(cur);
            // A next line with nothing left after trimming adds no space, so no trailing blank
            // builds up.
            if (!t.isEmpty()) cur += u' ' + t;
        } else {
            cur += u' ' + next;
        }
        pending = true;
        // Each group's row is marked once, however many lines join it.
        if (first != lastMarked) {
            ChangeLineHistory(first);
            lastMarked = first;
            int mx = 0, my = first;
            RowPosToLogical(mx, my);
            marked.append(my + linesGone);
        }
        lastJoined = first;
        if (!atEnd) {
            st.DeleteSilent(first + 1, true);
            // Only the joined line's continuation rows come off last. Its head row is accounted
            // for by the step of i.
            last -= std::max(0, nextRows - 1);
            ++linesGone;
            if (FLSPSyncronized) LSPMemoChangeDelete(first + 1, first + 1, false);
        }
        ++i;
    }
    // The last group is still in the buffer here, unless skipping empty rows ran past the end of
    // the text.
    if (first < LineCount()) flush();
    if (FLSPSyncronized) FireMemoChange();
    const int n = LineCount();
    // After a selection the caret goes to the start of the range; otherwise it returns to where it
    // was. Both are held inside the shortened text.
    if (hadSelection)
        SetTextCursor(std::min(caretCol, LineLength(std::min(caretLine, n - 1))), std::min(caretLine, n - 1), true);
    else
        SetTextCursor(std::min(beforeX, LineLength(std::min(beforeY, n - 1))), std::min(beforeY, n - 1), true);
    u->SetNumLines(passed);
    u->SetMarkedLines(std::move(marked));
    int ax = FCurX, ay = FCurY;
    RowPosToLogical(ax, ay);
    u->SetUndoCurX(ax);
    u->SetUndoCurY(ay);
    AddLineCommandUndo(std::move(u), false);
    NoteWrapRows(std::min(rangeFirst, n - 1), std::min(std::max(lastJoined, rangeFirst), n - 1));
    FLetRefresh = true;
    ClearLineStylesFrom(std::min(rangeFirst, n - 1));
    LinesChanged(true, false, true);
}

// ---- split ----

void TQvMemo::SplitAllLinesAtMargin(int nMargin, bool bIndentWrap)
{
    SplitLines(true, nMargin, bIndentWrap);
}

// ---- moves ----

void TQvMemo::MoveLinesDown() { MoveLinesBy(false); }
void TQvMemo::MoveLinesUp() { MoveLinesBy(true); }

// Moves the selected lines past one neighbouring logical line by swapping rows, so the row count
// stays the same. The row where the selection ends moves too, even when it ends in column 0.
void TQvMemo::MoveLinesBy(bool bUp)
{
    const int n = LineCount();
    int top = std::min(FSelStartY, FSelEndY);
    int bottom = top + std::abs(FSelEndY - FSelStartY);
    if (top < 0 || bottom >= n) return;
    if (bUp ? top <= 0 : bottom >= n - 1) return;
    while (top > 0 && RowIsWrapped(top)) --top;
    while (bottom + 1 < n && RowIsWrapped(bottom + 1)) ++bottom;
    if (bUp ? top <= 0 : bottom >= n - 1) return;
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    // The caret before, logical, taken before the rows move: undo puts it back in the same column.
    int oldCaretX = FCurX, oldCaretLine = FCurY;
    RowPosToLogical(oldCaretX, oldCaretLine);
    int newFirst, newLast;
    if (!bUp) {
        int k = 1;   // the rows of the line below the block
        while (bottom + 1 + k < n && RowIsWrapped(bottom + 1 + k)) ++k;
        ChangeLineHistory(bottom + 1);
        // The rows of the line below travel up through the block, from its last row to its first.
        // Rows A, B, C with C below the block go to A, C, B and then C, A, B. Row r is still in
        // its old place when its wrap state is read.
        for (int r = bottom; r >= top; --r) {
            if (!RowIsWrapped(r)) ChangeLineHistory(r);
            for (int j = 0; j < k; ++j) st.SwapLines(r + j, r + j + 1, false);
        }
        newFirst = top + k;
        newLast = bottom + k;
        if (FLSPSyncronized) LSPMemoChangeSet(top, newLast, true);
    } else {
        const int head = GetWrapStartLine(top - 1);
        const int k = top - head;   // the rows of the line above the block
        ChangeLineHistory(top - 1);
        // The mirror case: the block's rows go up from the first to the last, each passing the k
        // rows of the line above.
        for (int r = top; r <= bottom; ++r) {
            if (!RowIsWrapped(r)) ChangeLineHistory(r);
            for (int j = 0; j < k; ++j) st.SwapLines(r - j, r - j - 1, false);
        }
        newFirst = top - k;
        newLast = bottom - k;
        if (FLSPSyncronized) LSPMemoChangeSet(newFirst, bottom, true);
    }
    // The swaps were silent, so cached wrap positions are dropped before the caret and the
    // selection are set from the new rows.
    st.ResetWrapCache();
    SetTextCursor(0, newFirst, false);
    // The selection runs backwards, from the end of the block to the caret at its start. It covers
    // the whole block, so repeating the command moves the same lines again.
    SetSelectionFields(LineLength(newLast), newLast, 0, newFirst);
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    std::unique_ptr<TSelUndo> u;
    if (bUp)
        u = std::make_unique<TMoveLinesUpUndo>();
    else
        u = std::make_unique<TMoveLinesDownUndo>();
    u->SetUndoData(this, 0, 0, 0, FCurY, FCurX, FCurY, QString(), false);
    u->SetUndoCurX0(oldCaretX);
    u->SetUndoCurY0(oldCaretLine);
    u->SetSelection(this, LineLength(newLast), newLast, 0, newFirst);
    AddLineCommandUndo(std::move(u), true);
    // The repainted rows cover the block and the line it passed. A block in rows 4 and 5 moving
    // down past a line of two rows repaints rows 4 to 7.
    InvalidateLines(bUp ? newFirst : top, bUp ? bottom : newLast);
    UpdateRegion(bUp ? newFirst : top, true, false);
}

void TQvMemo::MultiEditMoveLinesDown() { MultiEditMoveLines(false); }
void TQvMemo::MultiEditMoveLinesUp() { MultiEditMoveLines(true); }

// Moves the block of each caret as a single-caret command, between an opening and a closing
// marker.
void TQvMemo::MultiEditMoveLines(bool bUp)
{
    if (FMultiCursorList.isEmpty()) return;
    AddMultiEditMarker(false);
    const bool wasMulti = FMultiEditMode;
    // Restores the mode, the notification and the closing marker on every way out, also when one
    // of the moves throws.
    struct TEnd {
        TQvMemo* m;
        bool wasMulti;
        ~TEnd()
        {
            m->FMultiEditMode = wasMulti;
            m->AttachLinesChange();
            try {
                m->AddMultiEditMarker(true);
            } catch (...) {
                // a destructor must not throw
            }
            m->Invalidate();
        }
    } end{this, wasMulti};
    DetachLinesChange();
    // Switched off so that each move works with the one caret loaded for it.
    FMultiEditMode = false;
    const int count = int(FMultiCursorList.size());
    for (int i = 0; i < count; ++i) {
        // The order keeps blocks from crossing when the list runs down the text. Moving up with
        // carets on rows 2 and 3, row 2 goes to 1 first and row 3 then to 2; moving down starts
        // from the other end.
        TMultiCursorPos& c = FMultiCursorList[bUp ? i : count - 1 - i];
        LoadMultiCursor(c);
        // A negative row means that this caret has no selection, so its own row becomes the block.
        if (c.aSelStartY < 0 || c.aSelEndY < 0) SetSelectionFields(FCurX, FCurY, FCurX, FCurY);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
        MoveLinesBy(bUp);
        StoreMultiCursor(c);
    }
}

// ---- duplicate ----

void TQvMemo::DuplicateLineTimes(int nr)
{
    if (LineCount() == 0) return;
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    const int cx = FCurX, cy = FCurY;
    const int h = GetWrapStartLine(FCurY);
    int k = 1;
    const QString text = st.GetUnwrappedLine(h, k);
    k = std::max(1, k);
    std::vector<std::pair<int, QString>> copies;
    if (nr > 0) {
        copies.reserve(size_t(nr));
        // Each copy goes in as one row with the whole text, below the last row of the original.
        // For a line in rows 5 and 6 and nr 3 the copies take rows 7, 8 and 9.
        for (int j = 0; j < nr; ++j) copies.push_back({h + k + j, text});
        st.InsertRowsSilent(copies);
        for (int j = 0; j < nr; ++j) ChangeLineHistory(h + k + j);
        if (FLSPSyncronized) LSPMemoChangeInsert(h + k, h + k + nr - 1, false);
    }
    // With nr at 0 or below this is the last row of the line itself.
    const int lastRow = h + k + std::max(nr, 0) - 1;
    if (!FChangeHistoryRedo) SetTextCursor(std::min(cx, LineLength(lastRow)), lastRow, true);
    auto u = std::make_unique<TDuplicateLinesExUndo>();
    u->SetUndoData(this, 0, 0, cx, cy, FCurX, FCurY, QString::number(nr), false);
    u->SetCount(nr);
    // The caret after is on the last copy's line (its row count will change with the rewrap).
    int ax = std::min(cx, int(text.size())), ay = h;
    RowPosToLogical(ax, ay);
    u->SetUndoCurY(ay + std::max(nr, 0));
    AddLineCommandUndo(std::move(u), false);
    // A copy of a wrapped line is still one long row, so the original and all copies are noted for
    // wrapping.
    NoteWrapRows(h, lastRow);
    FLetRefresh = true;
    LinesChanged(true, false, true);
    if (FLSPSyncronized) FireMemoChange();
}

// ---- deleting lines ----

namespace QvMemoCmdLines {

// The logical lines of rows first..last, with their first rows and row counts.
std::vector<TLineRows> LinesOf(const TQvCustomMemo& m, int first, int last)
{
    // first must be a head row, or the walk would begin inside a line. The last line is taken
    // whole even if last falls inside it. Row 3 followed by a line in rows 4 to 6 gives {3, 1} and
    // {4, 3}.
    std::vector<TLineRows> out;
    out.reserve(size_t(last - first + 1));
    for (int r = first; r <= last;) {
        TLineRows l{r, 1};
        while (r + l.Rows < m.LineCount() && m.RowIsWrapped(r + l.Rows)) ++l.Rows;
        out.push_back(l);
        r += l.Rows;
    }
    return out;
}

// The text of a logical line of a range, its rows joined.
QString TextOfLine(TQvMemoStrings& st, const TLineRows& l)
{
    int rows = 0;
    return l.Rows > 1 ? st.GetUnwrappedLine(l.Row, rows) : st.Get(l.Row);
}

// Adds a line to a deleting command's lists: its number now, and the number it has when its turn comes (after the
// deletions before it).
void AddDeleted(QList<TDeletedLine>& deleted, QList<int>& numbers, int line, QString text)
{
    deleted.append({line - int(deleted.size()), std::move(text)});
    numbers.append(line);
}

// A document keeps one line: a command that would delete them all leaves the last.
void KeepOneLine(QList<TDeletedLine>& deleted, QList<int>& numbers, int lineCount)
{
    // Equal counts mean that every line of the document is listed. Both lists drop their last
    // entry, as they must stay parallel.
    if (numbers.size() != lineCount) return;
    numbers.removeLast();
    deleted.removeLast();
}

}  // namespace QvMemoCmdLines

void TQvMemo::DeleteBlankLines(int nFrom, int nTo)
{
    TEditGuard guard(this);
    if (LineCount() < 2) return;
    TQvMemoStrings& st = Store();
    // The names bind by the order of the members in TLineCommandRows, so reordering that struct
    // would silently exchange values here.
    const auto [first, last, firstLine, sx, ex, selMode] = LineCommandRows(nFrom, nTo);
    const std::vector<TLineRows> lines = LinesOf(*this, first, last);
    QList<TDeletedLine> deleted;
    QList<int> numbers;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool blank = true;
        // A wrapped line is blank only if all its rows are.
        for (int j = 0; j < lines[i].Rows && blank; ++j) blank = st.IsLineBlank(lines[i].Row + j);
        if (!blank) continue;
        const int line = firstLine + int(i);
        AddDeleted(deleted, numbers, line, TextOfLine(st, lines[i]));
    }
    KeepOneLine(deleted, numbers, LogicalLineCount());
    if (deleted.isEmpty()) return;
    // The record takes the caret and the selection before any row goes, while those positions
    // still fit the text.
    auto u = std::make_unique<TDeleteBlankLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    u->SetSelection(this, std::min(sx, LineLength(first)), first, std::min(ex, LineLength(last)), last);
    DeleteCommandLines(numbers, deleted, firstLine, int(lines.size()), first, selMode);
    // Handed over only now, because DeleteCommandLines still needed the list.
    u->SetDeleted(std::move(deleted));
    CommitLineCommand(std::move(u), false, first);
}

void TQvMemo::DeleteDuplicateLines(int nFrom, int nTo, bool bUnique)
{
    TEditGuard guard(this);
    if (LineCount() < 2) return;
    TQvMemoStrings& st = Store();
    const auto [first, last, firstLine, sx, ex, selMode] = LineCommandRows(nFrom, nTo);
    const std::vector<TLineRows> lines = LinesOf(*this, first, last);
    // The first occurrence of a text stays. Every non-empty line is hashed from one reused buffer, the hashes are
    // sorted, and only lines whose hashes meet are compared by text: the rows a comparison of every pair would
    // find, without a string or a set node per line. Empty lines are never duplicates.
    struct THashed {
        std::size_t Hash;
        int Index;
    };
    std::vector<THashed> hashed;
    hashed.reserve(lines.size());
    QString buf;
    auto textOf = [&](size_t i) { return TextOfLine(st, lines[i]); };
    for (size_t i = 0; i < lines.size(); ++i) {
        // A wrapped line is hashed from its joined text, so it can match an equal line that fits
        // in one row.
        if (lines[i].Rows > 1) {
            const QString t = textOf(i);
            if (!t.isEmpty()) hashed.push_back({qHash(t), int(i)});
            continue;
        }
        // The reused buffer may be longer than the line, so only its first len characters are
        // hashed.
        const int len = st.GetBuffer(lines[i].Row, buf);
        if (len > 0) hashed.push_back({qHash(QStringView(buf).left(len)), int(i)});
    }
    std::sort(hashed.begin(), hashed.end(), [](const THashed& a, const THashed& b) {
        // Equal hashes are ordered by line, which makes the first occurrence the one that stays.
        return a.Hash != b.Hash ? a.Hash < b.Hash : a.Index < b.Index;
    });
    std::vector<char> dup(lines.size(), 0);
    for (size_t g = 0; g < hashed.size();) {
        size_t e = g + 1;
        while (e < hashed.size() && hashed[e].Hash == hashed[g].Hash) ++e;
        if (e - g > 1) {
            std::unordered_set<QString, THashView> seen;   // the group, in line order
            for (size_t k = g; k < e; ++k)
                if (!seen.insert(textOf(size_t(hashed[k].Index))).second) dup[size_t(hashed[k].Index)] = 1;
        }
        g = e;
    }
    QList<TDeletedLine> deleted;
    QList<int> numbers;
    // Back in line order, which AddDeleted needs and the sort by hash had lost. The first
    // occurrence always stays, so the document cannot become empty here.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!dup[i]) continue;
        const int line = firstLine + int(i);
        AddDeleted(deleted, numbers, line, textOf(i));
    }
    if (deleted.isEmpty()) return;
    auto u = std::make_unique<TDeleteLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    u->SetSelection(this, std::min(sx, LineLength(first)), first, std::min(ex, LineLength(last)), last);
    u->SetUnique(bUnique);
    DeleteCommandLines(numbers, deleted, firstLine, int(lines.size()), first, selMode);
    u->SetDeleted(std::move(deleted));
    CommitLineCommand(std::move(u), true, nFrom < 0 ? first : nFrom);
}

void TQvMemo::CompressLines(bool bPreserveOneBlankLine)
{
    if (LineCount() == 0) return;
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    // Any selection limits this command, even one inside a single row.
    const bool hasSel = CanCopy();
    int first, last;
    LineCommandRange(hasSel, first, last);
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey);
    auto u = std::make_unique<TCompressLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    u->SetSelection(this, sx, sy, ex, ey);
    u->SetPreserveOneBlankLine(bPreserveOneBlankLine);
    int line0 = 0, firstLine = first;
    RowPosToLogical(line0, firstLine);
    const std::vector<TLineRows> lines = LinesOf(*this, first, last);
    auto blankAt = [&](const TLineRows& l) {
        for (int j = 0; j < l.Rows; ++j)
            if (!st.IsLineBlank(l.Row + j)) return false;
        return true;
    };
    // The line after the range counts for the last line of the range.
    const int after = lines.empty() ? LineCount() : lines.back().Row + lines.back().Rows;
    // The extra entry stands for the line after the range and stays 0 at the end of the document,
    // so blank[i + 1] can be read for the last line as well.
    std::vector<char> blank(lines.size() + 1, 0);
    for (size_t i = 0; i < lines.size(); ++i) blank[i] = blankAt(lines[i]);
    const bool hasAfter = after < LineCount();
    if (hasAfter) blank[lines.size()] = blankAt(LinesOf(*this, after, after).front());
    QList<TDeletedLine> deleted;
    QList<int> numbers;
    QList<int> keptMarked;
    bool kept = false, inRun = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = firstLine + int(i);
        if (kept || !blank[i]) {
            if (!blank[i]) kept = false;
            inRun = false;
            keptMarked.push_back(line);
            continue;
        }
        const bool nextExists = i + 1 < lines.size() || hasAfter;
        bool drop;
        // Another blank line follows, so this one goes. inRun remembers that, and the last line of
        // the run then stays without the option.
        if (nextExists && blank[i + 1]) {
            inRun = true;
            drop = true;
        } else {
            kept = true;
            drop = !(bPreserveOneBlankLine || inRun);
            inRun = false;
        }
        if (!drop) continue;
        AddDeleted(deleted, numbers, line, TextOfLine(st, lines[i]));
    }
    KeepOneLine(deleted, numbers, LogicalLineCount());
    DeleteLogicalLines(numbers);
    // The kept lines of the range, now numbered without the deleted ones.
    {
        qsizetype d = 0;
        for (int line : keptMarked) {
            while (d < numbers.size() && numbers[d] < line) ++d;
            ChangeLineHistory(RowOfLine(*this, line - int(d)));
        }
    }
    const int keptLines = int(lines.size()) - int(deleted.size());
    int lx = 0, lastLine = firstLine + std::max(0, keptLines - 1);
    LogicalPosToRow(lx, lastLine);
    int lastRow = std::clamp(lastLine, 0, LineCount() - 1);
    while (lastRow + 1 < LineCount() && RowIsWrapped(lastRow + 1)) ++lastRow;
    SetTextCursor(LineLength(lastRow), lastRow, true);
    SetSelectionFields(0, std::min(first, lastRow), FCurX, lastRow);
    if (FLSPSyncronized) FireMemoChange();
    u->SetMarkedLines(keptMarked);
    u->SetDeleted(std::move(deleted));
    CommitLineCommand(std::move(u), false, first);
}

// Walks up from the end, so deleting a row shifts none still to be tested. It stops at the first
// row that has any character, even a space, and never deletes row 0.
void TQvMemo::DeleteTrailingBlankLines(bool bAtSave)
{
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    int removed = 0;
    for (int r = LineCount() - 1; r > 0 && LineCount() > 0; --r) {
        if (!st.RowEnabled(r) || st.GetLineLength(r) != 0) break;
        // An empty continuation row is part of the line above it, not an empty line.
        if (RowIsWrapped(r)) break;
        // At save, this option keeps the empty row directly under the last text: "a", "", "" ends
        // as "a", "".
        if (bAtSave && FAllowTrailingBlankLineAtSave && st.GetLineLength(r - 1) != 0) break;
        st.DeleteSilent(r, false);
        if (FLSPSyncronized) LSPMemoChangeDelete(r, r, false);
        ++removed;
    }
    if (removed > 0) {
        const int n = LineCount();
        // The caret moves only if its own row was removed.
        if (FCurY >= n) SetTextCursor(std::min(FCurX, LineLength(n - 1)), n - 1, true);
        auto u = std::make_unique<TDeleteTrailingBlankLinesUndo>();
        u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString::number(removed), false);
        // The removed rows were all empty, so their number is enough to describe them.
        u->SetCount(removed);
        if (CanCopy()) u->SetSelection(this, FSelStartX, FSelStartY, FSelEndX, FSelEndY);
        AddLineCommandUndo(std::move(u), false);
        LinesChanged(true, false, true);
    }
    if (FLSPSyncronized) FireMemoChange();
}
