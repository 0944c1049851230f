// Hard wrap: long lines split into real lines at a width, or the rows of word wrap turned into lines; one undo
// step either way.
#include "QvMemo.h"

#include "QvMemoControl/QvMemoUndoLines.h"

namespace QvMemoHardWrap {

// Breaks long lines into real lines, in one of two ways, and records the result as one undo
// record. The two entry methods set a lower limit for the width and hand over to SplitLinesImpl,
// which widens its range to whole logical lines. Under word wrap it ignores the width and clears
// the flag of continuation rows; otherwise it cuts a line and looks at the remainder next. Caret
// and undo points are kept as logical positions, because row numbers depend on the wrapping.
bool IsSplitBreak(QChar c) { return QStringView(u" \t,.:;=)}]>({[<").contains(c); }
bool IsOpening(QChar c) { return QStringView(u"({[<").contains(c); }

QString LeadingWhite(const QString& s)
{
    int i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    return s.left(i);
}

}  // namespace QvMemoHardWrap

using namespace QvMemoHardWrap;

void TQvCustomMemo::SplitLines(bool bAll, int nRightMargin, bool bIndentWrap)
{
    // Without a margin the visible columns less one are used. The true passed below makes the
    // width a visual column, which matters for lines with tabs.
    int cols = nRightMargin >= 1 ? nRightMargin : VisiblePosCount() - 1;
    SplitLinesImpl(bAll, std::max(8, cols), true, bIndentWrap);
}

void TQvCustomMemo::SplitLinesAtColumn(bool bAll, int nColumn, bool bIndentWrap)
{
    SplitLinesImpl(bAll, std::max(1, nColumn), false, bIndentWrap);
}

void TQvCustomMemo::SplitLinesImpl(bool bAll, int width, bool bPixels, bool bIndentWrap)
{
    if (FReadOnly || FSyncEdit || LineCount() == 0) return;
    TEditGuard guard(this);
    const int n0 = LineCount();
    int first = 0, last = n0 - 1;
    if (!bAll) {
        first = CanCopy() ? std::min(FSelStartY, FSelEndY) : FCurY;
        last = CanCopy() ? std::max(FSelStartY, FSelEndY) : FCurY;
        first = std::clamp(first, 0, n0 - 1);
        last = std::clamp(last, first, n0 - 1);
    }
    // A wrapped line is handled whole, so the range grows back to its first row and on through its
    // last continuation row.
    first = GetWrapStartLine(first);
    while (last + 1 < n0 && RowIsWrapped(last + 1)) ++last;
    const bool severalLines = CanCopy() && FSelStartY != FSelEndY;
    int lcx = FCurX, lcy = FCurY;
    RowPosToLogical(lcx, lcy);
    auto u = std::make_unique<TSplitLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    int fx = 0, line = first;
    RowPosToLogical(fx, line);   // the logical line of the range's first row, counted on as rows go
    if (FWordWrap) {
        // Rows to lines: the rows already hold the pieces; only the flags (and an indent) change.
        const bool indentRows = FHardWrapAtRightMargin && FIndentWrappedLines;
        QString indent;
        bool madeLine = false;   // row j became a line of its own here
        for (int j = first; j < last; ++j) {
            // Flags cleared in earlier passes count here: for one line in rows 0 to 2, row 1 is
            // already a line when j is 1, so the second point gets the next line number.
            if (j > first && !Store().IsLineWrapped(j)) ++line;
            // Only the original first row supplies the indent; the lines made from its
            // continuation rows reuse it.
            if (!madeLine && !Store().IsLineWrapped(j)) indent = indentRows ? LeadingWhite(Store().Get(j)) : QString();
            madeLine = false;
            if (!Store().IsLineWrapped(j + 1)) continue;
            ChangeLineHistory(j);
            Store().SetRowFlag(j + 1, abWrapped, false);
            if (!indent.isEmpty()) Store().InsertAt(j + 1, indent, 1);
            ChangeLineHistory(j + 1);
            if (FLSPSyncronized) LSPMemoChangeInsert(j + 1, j + 1, false);
            // The column of a point counts from 1: a row of 10 characters gives 11.
            u->AddPoint(line, LineLength(j) + 1);
            madeLine = true;
        }
        Store().ResetWrapCache();
    } else {
        for (int j = first; j <= last && j < LineCount(); ++j, ++line) {
            const QString text = LineText(j);
            int w = width;
            if (bPixels) {
                const bool tabs = text.contains(u'\t');
                w = tabs ? ToRealCursorPos(j, width, QString()) : std::min(width, int(text.size()));
            } else {
                w = std::min(width, int(text.size()));
            }
            if (w >= text.size()) continue;
            const int c = FindLineBreakFromString(text, w, 15);
            // p counts from 1 and ends up as the first character that moves down. The search goes
            // back at most 15 characters: with c at 40 and no break in reach it stops at 25, and p
            // returns to 40.
            int p = c;
            while (p >= 9 && p > c - 15 && !IsSplitBreak(text[p - 1])) --p;
            if (p >= 1 && IsOpening(text[p - 1])) --p;
            if (p >= 1 && p <= text.size() && (text[p - 1] == u' ' || text[p - 1] == u'\t')) ++p;
            if (p <= c - 15) p = c;
            // Leaves at least one character on each side of the cut.
            p = std::clamp(p, 2, int(text.size()));
            Store().SetLineString(j, text.left(p - 1));
            ChangeLineHistory(j);
            if (FLSPSyncronized) LSPMemoChangeSet(j, j, false);
            u->AddPoint(line, p);
            Store().InsertSilent(j + 1, (bIndentWrap ? LeadingWhite(text) : QString()) + text.mid(p - 1));
            ChangeLineHistory(j + 1);
            if (FLSPSyncronized) LSPMemoChangeInsert(j + 1, j + 1, false);
            ++last;   // the new line is split again when it is still too long
        }
    }
    if (FLSPSyncronized) FireMemoChange();
    u->SetUndoText(u->PointsText());
    u->SetHardWrap(FHardWrapAtRightMargin);
    u->SetHardWrapIndent(bIndentWrap || (FHardWrapAtRightMargin && FIndentWrappedLines));
    if (severalLines) {
        SetTextCursor(LineLength(last), last, true);
        SetSelectionFields(0, first, LineLength(last), last);
    } else {
        int cx = lcx, cy = lcy;
        LogicalPosToRow(cx, cy);
        // The caret's line may now be shorter than its old column, as when the cut fell before it.
        SetTextCursor(std::min(cx, LineLength(cy)), cy, true);
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    u->SetUndoCurX(FCurX);
    u->SetUndoCurY(FCurY);
    int ax = FCurX, ay = FCurY;
    RowPosToLogical(ax, ay);
    u->SetUndoCurX(ax);
    u->SetUndoCurY(ay);
    AddUndo(std::move(u));
    FLetRefresh = true;
    ClearLineStylesFrom(first);
    LinesChanged(true, false, true);
}
