// Comment and uncomment of the editor control: markers from the definition in force at the caret line's start
// (so an embedded language gets its own), put in front of lines or around a block.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoBlocks.h"

namespace QvMemoComments {

using QvBlanks::IsBlankOrNbsp;

// A line of nothing but blanks gives its full length, and an empty one gives 0.
int LeadingBlanks(const QString& t)
{
    int i = 0;
    while (i < t.size() && IsBlankOrNbsp(t[i])) ++i;
    return i;
}

using QvBlanks::FirstNonBlank;

// A line marker for commenting: the part before its first "|".
QString CommentPart(const QString& marker) { return marker.section(u'|', 0, 0); }

}  // namespace QvMemoComments

using namespace QvMemoComments;

// Chooses the markers (the first matching rule wins) and writes the range they work on into the selection.
bool TQvCustomMemo::CommentMarkers(bool bToggle, QString& start, QString& end)
{
    // The style at the caret line goes before the control's own; with neither there are no
    // markers, and the callers stop without changing text.
    TQvCustomMemoStyles* st = GetStyleAtCaretLine();
    if (!st) st = SyntaxStyles();
    if (!st) return false;
    const bool hasSel = CanCopy();
    int sx, sy, ex, ey;
    LineToolRange(sx, sy, ex, ey);
    // Takes logical positions and writes row positions to the caret and the selection. Callers
    // read the result back through LineToolRange, so they must ask for the range after
    // CommentMarkers, not before.
    auto setRange = [this](int ax, int ay, int bx, int by) {
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        SetCurY(by);
        SetCurX(bx);
        SetSelectionFields(ax, ay, bx, by);
    };
    auto lineText = [this](int line) {
        int x = 0, y = line;
        LogicalPosToRow(x, y);
        return GetUnwrappedLine(y);
    };
    // A toggle in CSS skips the line markers, even if the style defines some, and goes on to the
    // block pair.
    const bool css = bToggle && (st->ScriptType == scCSS || st->SyntaxName.compare(QStringLiteral("css"), Qt::CaseInsensitive) == 0);
    if (st->ScriptType == scHtml || FXML) {
        start = st->CommentStartA;
        end = st->CommentEndA;
        if (start.isEmpty()) return false;
        // Toggling an existing selection wraps exactly that selection. In the other cases the
        // range grows to whole lines, from the first line's text to the end of the last line.
        if (!bToggle || !hasSel) setRange(FirstNonBlank(lineText(sy)), sy, int(lineText(ey).size()), ey);
        return true;
    }
    // An empty end marker tells the callers to work line by line instead of putting one pair
    // around the range.
    end.clear();
    if (!css && !st->LineCommentA.isEmpty()) {
        start = CommentPart(st->LineCommentA);
        return true;
    }
    if (!css && !st->LineCommentB.isEmpty()) {
        start = CommentPart(st->LineCommentB);
        return true;
    }
    start = st->CommentStartA;
    end = st->CommentEndA;
    if (start.isEmpty()) return false;
    // Without a selection the pair goes around the text of the caret's line.
    if (!hasSel) setRange(FirstNonBlank(lineText(sy)), sy, int(lineText(sy).size()), sy);
    return true;
}

// Works in one of three ways: an empty range gets one insertion at the line start, an end marker
// puts a pair around the range, and a start marker alone goes in front of the lines. Empty Value
// lets CommentMarkers choose; a given Value is used as it stands.
void TQvCustomMemo::CommentBlock(const QString& Value, const QString& value2)
{
    if (FSyncEdit || FReadOnly || LineCount() == 0) return;
    TEditGuard guard(this);
    auto u = std::make_unique<TBlockCommentUndo>();
    // Taken before CommentMarkers, which may overwrite the selection, so the record holds the
    // caret and selection the user had.
    StartBlockRecord(*u);
    QString s = Value, e = value2;
    if (s.isEmpty() && !CommentMarkers(false, s, e)) return;
    if (s.isEmpty()) return;
    int sx, sy, ex, ey;
    LineToolRange(sx, sy, ex, ey);
    if (sx == ex && sy == ey) {
        // One line, no range: an ordinary insertion at the line start, then the caret goes one line down.
        const int row = GetWrapStartLine(FCurY);
        if (LineToolRefused(row)) return;
        int lx = FCurX, ly = FCurY;
        RowPosToLogical(lx, ly);
        ClearSelection(false);
        SetTextCursor(0, row, true);
        SetSelectionText(s);
        // The caret keeps its column on the next line. On the last line it stays and moves right
        // with the text: column 4 becomes 6 after "//".
        int nx = lx, ny = std::min(ly + 1, LogicalLineCount() - 1);
        if (ny == ly) nx = lx + int(s.size());
        LogicalPosToRow(nx, ny);
        FMoveCaretXY = true;
        FCurX = nx;
        SetCurY(ny);
        FMoveCaretXY = false;
        ClearSelection(false);
        UpdateCaretPos(true);
        return;
    }
    ClearSelection(false);
    int x0 = 0, firstRow = sy;
    LogicalPosToRow(x0, firstRow);
    int cx = 0, csx = 0;
    if (!e.isEmpty()) {
        // The end marker first, so that both positions stay right on one line.
        int ex0 = 0, endRow = ey;
        LogicalPosToRow(ex0, endRow);
        if (!LineToolRefused(endRow)) {
            QString t = GetUnwrappedLine(endRow);
            // The column is cut to the text length, since the range can reach past the end of the
            // line.
            t.insert(std::min(ex, int(t.size())), e);
            SetLogicalLineText(endRow, t);
            ChangeLineHistory(endRow);
            if (FLSPSyncronized) LSPMemoChangeSet(endRow, endRow, false);
        }
        // The row is worked out anew: SetLogicalLineText puts a wrapped line back on a single row,
        // so rows found earlier may have shifted.
        int sr = sy;
        x0 = 0;
        LogicalPosToRow(x0, sr);
        if (!LineToolRefused(sr)) {
            QString t = GetUnwrappedLine(sr);
            t.insert(std::min(sx, int(t.size())), s);
            SetLogicalLineText(sr, t);
            ChangeLineHistory(sr);
            if (FLSPSyncronized) LSPMemoChangeSet(sr, sr, false);
        }
        cx = sy == ey ? int(s.size()) + ex + int(e.size()) : ex + int(e.size());
        csx = sx;
    } else {
        bool stopped = false;
        int row = firstRow;
        for (int line = sy; line <= ey && row < LineCount(); ++line) {
            if (line == ey && ex == 0) {
                stopped = true;
                break;
            }
            if (!LineToolRefused(row)) {
                Store().InsertAt(row, s, 1);
                NoteWrapRows(row, row);
                ChangeLineHistory(row);
                if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
            }
            // Here line counts logical lines and row counts rows, so the continuation rows of a
            // wrapped line are stepped over and get no marker.
            ++row;
            while (row < LineCount() && RowIsWrapped(row)) ++row;
        }
        int ly = ey, lx = 0;
        LogicalPosToRow(lx, ly);
        cx = stopped ? 0 : int(GetUnwrappedLine(ly).size());
    }
    EndCommentRecord(std::move(u), csx, cx, sx, sy, ex, ey, s, e, firstRow);
}

// Common end of commenting and uncommenting. The positions come in as logical ones and become rows
// only now, after the text has changed; the record keeps the logical values, which do not depend
// on where lines wrap.
void TQvCustomMemo::EndCommentRecord(std::unique_ptr<TBlockUndoBase> u, int csx, int cx, int sx, int sy, int ex,
                                     int ey, const QString& s, const QString& e, int firstRow)
{
    if (FLSPSyncronized) FireMemoChange();
    ClearLineStylesFrom(firstRow);
    int ax = csx, ay = sy, bx = cx, by = ey;
    LogicalPosToRow(ax, ay);
    LogicalPosToRow(bx, by);
    SetCurY(by);
    SetCurX(bx);
    SetSelectionFields(ax, ay, bx, by);
    u->SetUndoCurX0(csx);
    u->SetUndoCurY0(sy);
    u->SetUndoCurX(cx);
    u->SetUndoCurY(ey);
    // This is the range before the change; the four calls above hold the selection after it.
    u->SetRange(sx, sy, ex, ey);
    u->SetStartString(s);
    u->SetEndString(e);
    AddUndo(std::move(u));
    UpdateRegion(firstRow, true, false);
    Invalidate();
}

// Mirrors CommentBlock with the same three ways of working. When the markers are not found it
// returns before any text is touched and adds no undo record.
void TQvCustomMemo::UnCommentBlock(const QString& Value, const QString& value2)
{
    if (FSyncEdit || FReadOnly || LineCount() == 0) return;
    TEditGuard guard(this);
    auto u = std::make_unique<TBlockUnCommentUndo>();
    StartBlockRecord(*u);
    QString s = Value, e = value2;
    if (s.isEmpty()) {
        if (!CommentMarkers(false, s, e)) return;
        // Uncommenting takes a line marker whole.
        if (e.isEmpty()) {
            TQvCustomMemoStyles* st = GetStyleAtCaretLine();
            if (!st) st = SyntaxStyles();
            if (st && !st->LineCommentA.isEmpty() && CommentPart(st->LineCommentA) == s) s = st->LineCommentA;
            else if (st && !st->LineCommentB.isEmpty() && CommentPart(st->LineCommentB) == s) s = st->LineCommentB;
        }
    }
    if (s.isEmpty()) return;
    int sx, sy, ex, ey;
    LineToolRange(sx, sy, ex, ey);
    if (sx == ex && sy == ey) {
        const int row = GetWrapStartLine(FCurY);
        if (LineToolRefused(row)) return;
        const QString t = GetUnwrappedLine(row);
        const int i = LeadingBlanks(t);
        // On a single line the marker may follow leading blanks, but it must be the first thing
        // after them.
        if (!QStringView(t).mid(i).startsWith(s)) return;
        int lx = FCurX, ly = FCurY;
        RowPosToLogical(lx, ly);
        int ax = i, ay = ly, bx = i + int(s.size()), by = ly;
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        // The marker is selected and then deleted as a selection. In "  //x" the blanks give 2, so
        // columns 2 to 4 go.
        SetTextCursor(bx, by, false);
        SetSelectionFields(ax, ay, bx, by);
        DeleteSelection(true, true, false, false);
        int nx = lx, ny = std::min(ly + 1, LogicalLineCount() - 1);
        if (ny == ly) nx = std::max(0, lx - int(s.size()));
        LogicalPosToRow(nx, ny);
        FMoveCaretXY = true;
        FCurX = nx;
        SetCurY(ny);
        FMoveCaretXY = false;
        ClearSelection(false);
        UpdateCaretPos(true);
        return;
    }
    ClearSelection(false);
    int x0 = 0, firstRow = sy;
    LogicalPosToRow(x0, firstRow);
    int cx = 0, csx = 0;
    if (!e.isEmpty()) {
        int ex0 = 0, endRow = ey, sr = sy;
        LogicalPosToRow(ex0, endRow);
        x0 = 0;
        LogicalPosToRow(x0, sr);
        QString te = GetUnwrappedLine(endRow);
        const int endPos = int(te.indexOf(e, std::max(0, ex - int(e.size()))));
        const int startPos = int(GetUnwrappedLine(sr).indexOf(s, sx));
        if (endPos < 0 || startPos < 0 || (sy == ey && endPos < startPos + s.size())) return;   // not a commented block
        // The end marker goes first, which keeps startPos right when both are on one line.
        if (!LineToolRefused(endRow)) {
            te.remove(endPos, e.size());
            SetLogicalLineText(endRow, te);
            ChangeLineHistory(endRow);
            if (FLSPSyncronized) LSPMemoChangeSet(endRow, endRow, false);
        }
        x0 = 0;
        sr = sy;
        LogicalPosToRow(x0, sr);
        if (!LineToolRefused(sr)) {
            // Read again, because on a single line this text has just lost its end marker.
            QString ts = GetUnwrappedLine(sr);
            ts.remove(startPos, s.size());
            SetLogicalLineText(sr, ts);
            ChangeLineHistory(sr);
            if (FLSPSyncronized) LSPMemoChangeSet(sr, sr, false);
        }
        // The record takes columns counted from 1, while the positions found count from 0.
        u->SetStartX(startPos + 1);
        u->SetStartY(sy);
        u->SetEndX(endPos + 1);
        u->SetEndY(ey);
        // The reverse of the sum in CommentBlock: end column 9 less two markers of 2 gives 5.
        cx = sy == ey ? ex - int(s.size()) - int(e.size()) : ex - int(e.size());
        csx = startPos;
    } else {
        bool stopped = false;
        int row = firstRow;
        for (int line = sy; line <= ey && row < LineCount(); ++line) {
            if (line == ey && ex == 0) {
                stopped = true;
                break;
            }
            if (!LineToolRefused(row) && LineText(row).startsWith(s)) {
                Store().DeleteAt(row, 1, int(s.size()));
                NoteWrapRows(row, row);
                ChangeLineHistory(row);
                if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
                // A range may mix commented and plain lines, so the record lists the ones that
                // lost a marker.
                u->AddLine(line, 1);
            }
            ++row;
            while (row < LineCount() && RowIsWrapped(row)) ++row;
        }
        u->SetStartX(1);
        u->SetStartY(sy);
        u->SetEndX(1);
        u->SetEndY(ey);
        int ly = ey, lx = 0;
        LogicalPosToRow(lx, ly);
        cx = stopped ? 0 : int(GetUnwrappedLine(ly).size());
    }
    // The end column can lie inside the removed markers, which would make the difference negative.
    cx = std::max(0, cx);
    EndCommentRecord(std::move(u), csx, cx, sx, sy, ex, ey, s, e, firstRow);
}

void TQvCustomMemo::ToggleCommentBlock()
{
    if (FSyncEdit || FReadOnly) return;
    TQvCustomMemoStyles* st = GetStyleAtCaretLine();
    if (!st) st = SyntaxStyles();
    if (!st) return;
    if (!CanCopy()) {
        const QString t = GetUnwrappedLine(FCurY);
        const QStringView rest = QStringView(t).mid(LeadingBlanks(t));
        // Without a selection, a line marker after the leading blanks is enough to uncomment. It
        // is passed on explicitly, so UnCommentBlock does not choose markers again.
        for (const QString& m : {st->LineCommentA, st->LineCommentB}) {
            const QString cut = CommentPart(m);
            if (!cut.isEmpty() && rest.startsWith(cut)) {
                UnCommentBlock(cut, QString());
                return;
            }
        }
    }
    TEditGuard guard(this);
    QString s, e;
    if (!CommentMarkers(true, s, e)) return;
    int sx, sy, ex, ey;
    // Must follow CommentMarkers, which may just have written a new range into the selection.
    LineToolRange(sx, sy, ex, ey);
    int x0 = 0, row = sy;
    LogicalPosToRow(x0, row);
    const QString first = GetUnwrappedLine(row);
    // The first line decides for the whole range. A line marker has to stand at its very start; a
    // block start marker may also come anywhere from the range's first column on.
    bool uncomment = first.startsWith(s);
    if (!uncomment && !e.isEmpty()) uncomment = first.indexOf(s, sx) >= 0;
    uncomment ? UnCommentBlock(s, e) : CommentBlock(s, e);
}

void TQvCustomMemo::MultiEditToggleComment()
{
    if (FMultiCursorList.isEmpty()) {
        ToggleCommentBlock();
        return;
    }
    MultiEditReplay([this] { ToggleCommentBlock(); });
    Invalidate();
}
