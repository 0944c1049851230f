// Line and block tools of the editor control: indent and unindent of the selected lines, unindent left of the
// caret, deleting and duplicating lines, trailing blanks, re-decoding raw 8-bit lines; and the rewrap that
// follows every edit while word wrap is on.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoControl/undo/QvMemoUndoBlocks.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"

namespace QvMemoLineTools {

const QString kLineBreak = QStringLiteral("\r\n");

using QvBlanks::IsBlank;

// Leading blanks of a painted line, stopping one short of its end (a line of blanks keeps one).
int LeadingCount(const QString& visual, bool bNoBreak)
{
    // The length is signed, so an empty line compares with -1 and gives 0. Three blanks give 2,
    // three blanks and a letter give 3.
    int w = 0;
    while (w < visual.size() - 1 && (visual[w] == u' ' || (bNoBreak && visual[w] == QChar(0xA0)))) ++w;
    return w;
}

}  // namespace QvMemoLineTools

using namespace QvMemoLineTools;

// ---------------------------------------------------------------------------------------------------------------
// Rewrap after edits

void TQvCustomMemo::NoteWrapRowsWrapped(int first, int last) noexcept
{
    // The range is kept as a first row and a distance from the last row, so it stays right while
    // rows come and go inside it. With 100 rows, noting 10..12 stores 10 and 87; after five rows
    // are inserted at 11 the end works out as 105 - 1 - 87 = 17.
    const int n = LineCount();
    if (n == 0) return;
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(std::max(first, last), 0, n - 1);
    // A value of -1 means nothing is noted. Several notes merge into one range, which also covers
    // the rows between them.
    if (FWrapDirtyFirst < 0 || first < FWrapDirtyFirst) FWrapDirtyFirst = first;
    const int fromEnd = n - 1 - last;
    if (FWrapDirtyFromEnd < 0 || fromEnd < FWrapDirtyFromEnd) FWrapDirtyFromEnd = fromEnd;
}

void TQvCustomMemo::LongRowStored(int row, qsizetype length)
{
    // A rewrap builds its own rows; binary rows and the hex view have their own widths; compare panes keep their
    // rows aligned with the other side's.
    if (FInvalidatingWrap || FClosing || FBinaryMode || FHexView || FTextDiffMode || FSyncEdit) return;
    // A long row turns wrapping on even if the user has word wrap off. The scan host has its own
    // copy of the flag, and both must change together.
    if (!FWordWrap && !FForceWrap) {
        FForceWrap = true;
        FScanHost.FForceWrap = true;
    }
    // The sum is made in qsizetype and capped before it goes into an int; FMaxLength only grows
    // here.
    const qsizetype longest = std::min<qsizetype>(length + 100, INT_MAX);
    if (longest > FMaxLength) FMaxLength = int(longest);
    NoteWrapRowsWrapped(row, row);
    // While an edit runs, the note above is enough. Otherwise one call is queued, and further long
    // rows that arrive before it runs share it.
    if (FWrapEditDepth > 0 || FLongRowRewrapPosted) return;
    FLongRowRewrapPosted = true;
    // Queued, so the rows are not rebuilt under the code that is still storing this one. With the
    // control as context object, Qt drops the call if the control is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FLongRowRewrapPosted = false;
            if (FWrapEditDepth > 0) return;   // the edit running now rewraps them at its end
            RewrapDirtyRows();
            LinesChanged(true, false, false);
        },
        Qt::QueuedConnection);
}

void TQvCustomMemo::RewrapDirtyRows()
{
    if (FWrapDirtyFirst < 0) return;
    int first = FWrapDirtyFirst;
    const int fromEnd = FWrapDirtyFromEnd;
    // The notes are taken and reset before the rewrap, so rows noted while it runs count as new.
    // They are dropped as well when wrapping is off.
    FWrapDirtyFirst = FWrapDirtyFromEnd = -1;
    const int n = LineCount();
    if ((!FWordWrap && !FForceWrap) || FInvalidatingWrap || FClosing || n == 0) return;
    first = std::clamp(first, 0, n - 1);
    const int last = std::clamp(n - 1 - fromEnd, first, n - 1);
    const TQvUndoList* list = InternalUndoList();
    // Undo and redo give back rows, they never type: no hard wrap while they run.
    const bool hard = FUndoStepDepth == 0 && !(list && list->IsPerforming());
    // Compared before the rewrap, while first and FTopLine still refer to the same rows.
    const bool aboveTop = first <= FTopLine;
    InvalidateWrap(first, last, true, hard, false);
    if (aboveTop) {
        // Lines came or went above the top row: its logical line is counted again.
        const TQvMemoStrings& st = Store();
        const int top = std::clamp(FTopLine, 0, LineCount() - 1);
        // Counts the line starts after row 0. With rows 1 and 3 wrapped and row 4 on top, rows 2
        // and 4 start lines, so the top line is 2.
        int line = 0;
        for (int r = 1; r <= top; ++r)
            if (!st.IsLineWrapped(r)) ++line;
        FRealTopLine = line;
    }
}

bool TQvCustomMemo::RowIsWrapped(int row) const
{
    // The stored flag counts only while some kind of wrapping is on, and row 0 can't continue
    // anything.
    return (FWordWrap || FForceWrap) && row > 0 && row < LineCount() && Store().IsLineWrapped(row);
}

// Accepts any row of the line. The whole text goes to the first row, the others are deleted, and
// the noted row is cut again by the next rewrap. Rows below a wrapped line move up, so callers
// must work out later row numbers anew.
void TQvCustomMemo::SetLogicalLineText(int row, const QString& text)
{
    const int n = LineCount();
    if (row < 0 || row >= n) return;
    const int first = GetWrapStartLine(row);
    int last = first;
    while (last + 1 < n && RowIsWrapped(last + 1)) ++last;
    if (last > first) Store().DeleteLinesSilent(first + 1, last, false);
    Store().SetLineString(first, text);
    NoteWrapRows(first, first);
}

int TQvCustomMemo::CodePage() const { return int(Store().CodePage()); }

void TQvCustomMemo::SetCodePage(int cp) { Store().SetCodePage(std::uint32_t(cp)); }

// ---------------------------------------------------------------------------------------------------------------
// Shared pieces

bool TQvCustomMemo::LineToolRefused(int line) const
{
    // Lines can be refused only in text compare mode; a line number out of range is not refused,
    // so callers check that themselves.
    return FTextDiffMode && line >= 0 && line < LineCount() && !LineEnabled(line);
}

// The ordered selection as logical positions.
void TQvCustomMemo::LineToolRange(int& sx, int& sy, int& ex, int& ey) const
{
    // Negative fields count as 0, and without a selection the caret serves as an empty range, so
    // sx == ex with sy == ey means there is nothing selected. Ordering is done on row positions,
    // before they become logical ones.
    sx = std::max(0, FSelStartX);
    sy = std::max(0, FSelStartY);
    ex = std::max(0, FSelEndX);
    ey = std::max(0, FSelEndY);
    if (!CanCopy()) {
        sx = ex = FCurX;
        sy = ey = FCurY;
    }
    OrderTextPositions(sx, sy, ex, ey);
    RowPosToLogical(sx, sy);
    RowPosToLogical(ex, ey);
}

// ---------------------------------------------------------------------------------------------------------------
// Indent and unindent

namespace QvMemoLineTools {

// The first rows of the logical lines sy..ey, in order (rows equal lines while nothing wraps).
template <class F>
void ForEachLineRow(const TQvCustomMemo& m, int firstRow, int sy, int ey, F&& f)
{
    // The callback returns false to stop. The next line's row is looked up after the callback, and
    // the row count is read anew, so the callback may change the text of its row.
    int row = firstRow;
    for (int line = sy; line <= ey && row < m.LineCount(); ++line) {
        if (!f(line, row)) break;
        ++row;
        while (row < m.LineCount() && m.RowIsWrapped(row)) ++row;
    }
}

}  // namespace QvMemoLineTools

// Has to run before ClearSelection, or the record would lose the user's selection. Without one the
// caret is stored as an empty selection.
void TQvCustomMemo::StartBlockRecord(TSelUndo& u)
{
    u.SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    if (CanCopy())
        u.SetSelection(this, FSelStartX, FSelStartY, FSelEndX, FSelEndY);
    else
        u.SetSelection(this, FCurX, FCurY, FCurX, FCurY);
}

void TQvCustomMemo::IndentSelectedBlock(bool bFullLines)
{
    if (FReadOnly || FSyncEdit || LineCount() == 0) return;
    TEditGuard guard(this);
    auto u = std::make_unique<TBlockIndentUndo>();
    StartBlockRecord(*u);
    int sx, sy, ex, ey;
    LineToolRange(sx, sy, ex, ey);
    ClearSelection(false);
    int x0 = 0, firstRow = sy;
    LogicalPosToRow(x0, firstRow);
    // Up to the next tab stop, measured on the first line as painted.
    const int w = LeadingCount(StringToVisual(GetUnwrappedLine(firstRow)), false);
    // With a step of 4, six leading blanks give 2 and eight give a full 4. All lines get this same
    // indent, so they keep their positions relative to one another.
    int width = IndentStep() - w % IndentStep();
    const QString indent = FTabAsSpaces ? QString(width, u' ') : QStringLiteral("\t");
    // From here on width counts characters for the selection column, and a tab is one character.
    if (!FTabAsSpaces) width = 1;
    bool stopped = false;
    int lastRow = firstRow;
    ForEachLineRow(*this, firstRow, sy, ey, [&](int line, int row) {
        // A range that ends at column 0 leaves its last line out, and the caret then stays at
        // column 0.
        if (line == ey && ex == 0) {
            stopped = true;
            return false;
        }
        // Empty lines are passed over, so indenting adds no trailing blanks to them.
        if (LineToolRefused(row) || Store().GetLineLength(row) == 0) return true;
        Store().InsertAt(row, indent, 1);
        ChangeLineHistory(row);
        if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
        // The end column moves only if the last line really got the indent.
        if (line == ey) ex += int(indent.size());
        lastRow = row;
        return true;
    });
    NoteWrapRows(firstRow, lastRow);
    if (FLSPSyncronized) FireMemoChange();
    // The cap matters for a first line that was empty and got no indent: the selection must not
    // start past its end.
    const int ssx = bFullLines ? 0 : std::min(sx + width, int(GetUnwrappedLine(firstRow).size()));
    int cx = stopped ? 0 : ex, cy = ey;
    LogicalPosToRow(cx, cy);
    // Placing the caret must not scroll the view. The former value is put back, as the flag may
    // already have been on.
    const bool noScroll = FDoNotScroll;
    FDoNotScroll = true;
    SetCurY(cy);
    SetCurX(cx);
    FDoNotScroll = noScroll;
    int ax = ssx, ay = sy;
    LogicalPosToRow(ax, ay);
    SetSelectionFields(ax, ay, cx, cy);
    u->SetUndoCurX0(ssx);
    u->SetUndoCurY0(sy);
    u->SetUndoCurX(stopped ? 0 : ex);
    u->SetUndoCurY(ey);
    // The undo text says what was inserted: the number of blanks, or "$" for one tab.
    u->SetUndoText(FTabAsSpaces ? QString::number(width) : QStringLiteral("$"));
    u->SetAllLines(bFullLines);
    AddUndo(std::move(u));
    ClearLineStylesFrom(firstRow);
    UpdateRegion(firstRow, true, false);
    Invalidate();
}

// Same course as IndentSelectedBlock, but lines may lose different amounts, so the record notes
// what went from each line worked on.
void TQvCustomMemo::UnIndentSelectedBlock(bool bFullLines)
{
    if (FSyncEdit || FReadOnly || LineCount() == 0) return;
    TEditGuard guard(this);
    auto u = std::make_unique<TBlockUnIndentUndo>();
    StartBlockRecord(*u);
    int sx, sy, ex, ey;
    LineToolRange(sx, sy, ex, ey);
    ClearSelection(false);
    int x0 = 0, firstRow = sy;
    LogicalPosToRow(x0, firstRow);
    const int w = LeadingCount(StringToVisual(GetUnwrappedLine(firstRow)), true);
    const int tab = FTabAsSpaces ? IndentStep() : std::max(1, FTabSize);
    // Goes back to the previous stop: with a tab of 4, six blanks lose 2 and eight lose 4. A first
    // line without blanks gives a full 4, which later lines may still need.
    const int amount = w % tab == 0 ? tab : w % tab;
    bool stopped = false;
    int lastRow = firstRow;
    ForEachLineRow(*this, firstRow, sy, ey, [&](int line, int row) {
        if (line == ey && ex == 0) {
            stopped = true;
            return false;
        }
        if (LineToolRefused(row)) return true;
        const QString t = LineText(row);
        // A line with fewer blanks than the amount loses those it has; a leading tab goes only
        // when no blank stands before it.
        int j = 0;
        while (j < std::min(amount, int(t.size())) && t[j] == u' ') ++j;
        int removed = 0;
        if (j >= 1) {
            removed = j;
            u->AddRemoved(j);
        } else if (!t.isEmpty() && t[0] == u'\t') {
            removed = 1;
            u->AddRemoved(TBlockUnIndentUndo::kRemovedTab);
        } else {
            // A line that loses nothing still gets an entry. A removed tab has its own value, so
            // it is not taken for one removed blank.
            u->AddRemoved(0);
        }
        if (removed > 0) {
            Store().DeleteAt(row, 1, removed);
            ChangeLineHistory(row);
            // Both ends of the selection follow the text. They can drop below 0 when they stood
            // inside the removed indent, hence the limits after the loop.
            if (line == sy) sx -= removed;
            if (line == ey) ex -= removed;
        }
        lastRow = row;
        return true;
    });
    NoteWrapRows(firstRow, lastRow);
    if (FLSPSyncronized) LSPMemoChangeSet(firstRow, lastRow, true);
    sx = std::max(sx, 0);
    ex = std::max(ex, 0);
    const int ssx = bFullLines ? 0 : sx;
    int cx = stopped ? 0 : ex, cy = ey;
    LogicalPosToRow(cx, cy);
    const bool noScroll = FDoNotScroll;
    FDoNotScroll = true;
    SetCurY(cy);
    SetCurX(cx);
    FDoNotScroll = noScroll;
    int ax = ssx, ay = sy;
    LogicalPosToRow(ax, ay);
    SetSelectionFields(ax, ay, cx, cy);
    u->SetUndoCurX0(ssx);
    u->SetUndoCurY0(sy);
    u->SetUndoCurX(stopped ? 0 : ex);
    u->SetUndoCurY(ey);
    u->SetAllLines(bFullLines);
    AddUndo(std::move(u));
    ClearLineStylesFrom(firstRow);
    UpdateRegion(firstRow, true, false);
    Invalidate();
}

void TQvCustomMemo::UnIndentFromCursor()
{
    if (FReadOnly || FSyncEdit) return;
    if (FMultiEditMode && !FMultiCursorList.isEmpty()) {
        MultiEditReplay([this] { UnIndentFromCursor(); });
        Invalidate();
        return;
    }
    const QString line = LineText(FCurY);
    const int x0 = TextLength(FCurY, FCurX);
    // Measured in pixels, so tabs and blanks can be mixed. With cells 8 wide, a tab size of 4 and
    // the caret after six blanks, the target is 48 - 32 = 16, and the loop stops at column 2.
    const int target = x0 - std::max(1, FTabSize) * FCellSize.W;
    int c = FCurX;
    while (c >= 1 && c <= line.size() && IsBlank(line[c - 1])) {
        const int px = TextLength(FCurY, c - 1);
        if (px == target) {
            --c;
            break;
        }
        // A character that begins left of the target is kept whole.
        if (px < target) break;
        --c;
    }
    // With no blank before the caret nothing is selected or deleted.
    if (c == FCurX) return;
    SetSelectionFields(c, FCurY, FCurX, FCurY);
    DeleteSelection(true, true, false, false);
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting and duplicating lines

bool TQvCustomMemo::DeleteLineResult(int index)
{
    if (FReadOnly || !CanEdit() || FSyncEdit || LineCount() == 0) return false;
    const int n = LineCount();
    int first = 0, last = 0;
    QString text;
    bool fromSelection = false;
    // A negative index means the selection, or the caret's line if there is none; an index of 0 or
    // more takes that line whatever is selected.
    if (index < 0 && CanCopy()) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        sy = std::clamp(sy, 0, n - 1);
        ey = std::clamp(ey, 0, n - 1);
        // A selection that ends at column 0 does not take that line along.
        if (ex == 0 && ey > sy) --ey;
        first = GetWrapStartLine(sy);
        last = ey;
        while (last + 1 < n && RowIsWrapped(last + 1)) ++last;
        fromSelection = true;
    } else {
        if (index < 0) {
            index = FCurY;
            FCurX = 0;
        }
        if (index >= n) return false;
        first = GetWrapStartLine(index);
        last = first;
        while (last + 1 < n && RowIsWrapped(last + 1)) ++last;
    }
    // The text is gathered for undo before any of it is deleted, and a single refused line stops
    // the whole deletion. Line breaks go between logical lines only; the rows of a wrapped line
    // are joined directly.
    for (int r = first; r <= last; ++r) {
        if (LineToolRefused(r)) return false;
        if (r > first && !RowIsWrapped(r)) text += kLineBreak;
        text += LineText(r);
    }
    const int caretX = FCurX;
    auto u = std::make_unique<TDeleteLineUndo>();
    u->SetUndoData(this, 0, 0, caretX, first, 0, first, text, false);
    // The record's range is whole lines: up to the start of the next line, or the end of the last one.
    if (last + 1 < n)
        u->SetSelection(this, 0, first, 0, last + 1);
    else
        u->SetSelection(this, 0, first, LineLength(last), last);
    const bool all = first == 0 && last == n - 1;
    {
        TEditGuard guard(this);
        // When everything goes, the first row is emptied instead of deleted, so the document keeps
        // one empty line.
        if (all) {
            if (last > 0) Store().DeleteLinesSilent(1, last, false);
            Store().SetLineString(0, QString());
            if (FLSPSyncronized) {
                LSPMemoChangeSet(0, 0, false);
                if (last > 0) LSPMemoChangeDelete(1, last, false);
            }
        } else {
            if (FLSPSyncronized) LSPMemoChangeDelete(first, last, false);
            Store().DeleteLinesSilent(first, last, false);
        }
        // The row above the gap is included, and the upper bound covers a deletion at the very
        // end, where first is no longer a row.
        NoteWrapRows(std::max(0, first - 1), std::min(first, LineCount() - 1));
        if (FLSPSyncronized) FireMemoChange();
        const int y = std::min(first, LineCount() - 1);
        if (!FNoUpdate) ClearSelection(false);
        u->SetUndoCurX(0);
        u->SetUndoCurY(std::min(first, LineCount() - 1));
        if (fromSelection) u->SetUndoCurX0(caretX);
        u->SetDocumentCleared(all);
        // The sync flag moves from the list into this record, so later records do not claim it
        // too.
        if (TQvUndoList* list = InternalUndoList(); list && list->TextDiffInSync()) {
            u->SetDiffSyncChange(true);
            list->SetTextDiffInSync(false);
        }
        AddUndo(std::move(u));
        ChangeLineHistory(y);
        FCurY = y;
        FLetRefresh = true;
        LinesChanged(true, false, true);
        if (!FNoUpdate) {
            SetTextCursor(0, y, true);
            ClearLineStylesFrom(y);
            UpdateRegion(y, true, false);
            InvalidateLines(y, LineCount() - 1);
        }
    }
    return true;
}

bool TQvCustomMemo::DeleteCurrentLineResult()
{
    if (FReadOnly || FSyncEdit || IsClosedNode(FCurY) || IsClosedRegion(FCurY) || LineToolRefused(FCurY))
        return false;
    const bool r = DeleteLineResult(-1);
    KbRecord(cmdDeleteLine, 0);
    return r;
}

void TQvCustomMemo::DuplicateCurrentLine()
{
    if (FReadOnly || FSyncEdit || IsClosedNode(FCurY) || IsClosedRegion(FCurY) || LineCount() == 0) return;
    TEditGuard guard(this);
    const int n = LineCount();
    if (CanCopy()) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        OrderTextPositions(sx, sy, ex, ey);
        // The copy is made of whole lines, so the selection is widened to the start of its first
        // line and, unless it ends at column 0, to the end of its last.
        sy = GetWrapStartLine(std::clamp(sy, 0, n - 1));
        ey = std::clamp(ey, 0, n - 1);
        if (ex > 0)
            while (ey + 1 < n && RowIsWrapped(ey + 1)) ++ey;
        // Refusal is checked over the full range before anything is inserted.
        for (int r = sy; r <= ey; ++r)
            if (LineToolRefused(r)) return;
        if (ex > 0) ex = LineLength(ey);
        // Logical, so the copy's rows need not match the original's.
        int lsx = 0, lsy = sy, lex = ex, ley = ey;
        RowPosToLogical(lsx, lsy);
        RowPosToLogical(lex, ley);
        SetSelectionFields(0, sy, ex, ey);
        const QString copy = Selection();
        ClearSelection(false);
        // A range that ends inside a line has no break at its end, so one is put in front of the
        // copy. A range ending at column 0 already closes with a break and goes in at that point.
        if (ex > 0) {
            SetTextCursor(ex, ey, true);
            InsertText(kLineBreak + copy, false);
        } else {
            SetTextCursor(0, ey, true);
            InsertText(copy, false);
        }
        const int copied = ley - lsy + (lex > 0 ? 1 : 0);
        int ax = 0, ay = lsy + copied, bx = lex, by = ley + (ley - lsy) + (lex > 0 ? 1 : 0);
        if (lex == 0) by = ley + copied;
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        SetCurY(by);
        SetCurX(bx);
        SetSelectionFields(ax, ay, bx, by);
        ExpandSelection(false, true, false, true);
    } else {
        if (FCurY >= n) return;
        // With wrapping on, the copy goes in after the last row of the line, and the caret moves
        // to the same logical column one line down.
        if (FWordWrap || FForceWrap) {
            int lx = FCurX, ly = FCurY;
            RowPosToLogical(lx, ly);
            const int first = GetWrapStartLine(FCurY);
            int last = first;
            while (last + 1 < n && RowIsWrapped(last + 1)) ++last;
            const QString copy = GetUnwrappedLine(first);
            SetTextCursor(LineLength(last), last, true);
            InsertText(kLineBreak + copy, false);
            int cx = lx, cy = ly + 1;
            LogicalPosToRow(cx, cy);
            SetTextCursor(cx, cy, true);
        } else {
            if (LineToolRefused(FCurY)) return;
            InsertLine(FCurY + 1, LineText(FCurY));
        }
    }
    KbRecord(cmdDuplicateLine, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Trailing blanks and raw 8-bit lines

void TQvCustomMemo::RemoveTrailing(int line)
{
    if (FReadOnly || line < 0 || line >= LineCount()) return;
    line = GetWrapStartLine(line);
    // Only lines with changes not yet saved are trimmed; lines the user did not touch keep their
    // blanks.
    if (!IsLineChanged(line) || IsLineChangedAndSaved(line)) return;
    const QString text = GetUnwrappedLine(line);
    // A tab ends the run: "ab", two blanks, a tab and two blanks has length 7, and end stops at 5,
    // so only the last two blanks go.
    int end = int(text.size());
    while (end > 0 && text[end - 1] != u'\t' && text[end - 1].isSpace()) --end;
    if (end == text.size()) return;
    TEditGuard guard(this);
    const QString removed = text.mid(end);
    SetLogicalLineText(line, text.left(end));
    ChangeLineHistory(line);
    if (FLSPSyncronized) LSPMemoChangeSet(line, line, true);
    int lx = 0, ly = line;
    RowPosToLogical(lx, ly);
    auto u = std::make_unique<TRemoveTrailingUndo>();
    u->SetUndoData(this, 0, 0, 0, line, 0, line, removed, false);
    u->SetUndoCurX0(FCurX);
    u->SetUndoCurX(FCurX);
    AddUndo(std::move(u));
    // The caret may have stood in the removed blanks and must not stay past the new end.
    if (FCurY == line && FCurX > end) FCurX = end;
    ClearLineStylesFrom(line);
    InvalidateLine(line);
}

void TQvCustomMemo::CaretLeftLine(int line)
{
    // Only a line the user left: never while an edit or an undo step is moving the caret.
    if (FWordWrap || FForceWrap || FNotepadCursor || FKeepTrailing || FWrapEditDepth > 0 || FUndoStepDepth > 0)
        return;
    // A step being undone or redone must not have the text changed, or a new record added, in the
    // middle of it.
    if (const TQvUndoList* list = InternalUndoList(); list && list->IsPerforming()) return;
    RemoveTrailing(line);
}

void TQvCustomMemo::ConvertAsciiLinesToString()
{
    Store().ConvertAsciiLinesToString();
    Invalidate();
}
