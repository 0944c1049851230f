// Repaint requests of the editor control: the whole window, one edited line, a range of lines.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include <QScrollBar>

QV_TYPING_PATH void TQvCustomMemo::RequestRepaint(const QRect& r)
{
    // An undo step's records, deletion and change events each ask for the whole control: one request at its end.
    if (FUndoStepDepth > 0) {
        TUndoStepDue& due = FUndoStepDue;
        // (a step asks several times for the whole control: the first asking notes it all)
        if (due.RepaintAll && (!FSplitMemo || due.RepaintSplit)) return;
        if (r.isNull())
            due.RepaintAll = true;
        else if (!due.RepaintAll && !r.isEmpty())
            due.RepaintRect = due.RepaintRect.united(r);
        if (FSplitMemo && hasFocus() && r != FCaretRect.adjusted(-1, 0, 1, 0)) due.RepaintSplit = true;
        return;
    }
    if (r.isNull())
        update();
    else
        update(r);
    // The other pane of a split view shows the same text, so an edit here repaints it as well; the blink of
    // this pane's caret does not concern it.
    if (FSplitMemo && hasFocus() && r != FCaretRect.adjusted(-1, 0, 1, 0)) FSplitMemo->update();
}

void TQvCustomMemo::RepaintStep(const TUndoStepDue& due)
{
    if (due.RepaintAll)
        update();
    else if (!due.RepaintRect.isEmpty())
        update(due.RepaintRect);
    if (due.RepaintSplit && FSplitMemo) FSplitMemo->update();
}

void TQvCustomMemo::Invalidate()
{
    if (FNoUpdate) return;
    RequestRepaint(QRect());
}

QV_TYPING_PATH void TQvCustomMemo::GetUpStyle(TStyle& style, int line, bool bFolding)
{
    if (line < 0) {
        ClearStyleRecord(style, false);
        return;
    }
    FScanHost.FUpdate = FUpdate;
    FScanner->GetUpStyle(style, line, bFolding);
}

void TQvCustomMemo::GetUpLineStyle(int LineNo, int Start, int Stop, TStyle& style, bool bFolding)
{
    FScanner->GetUpLineStyle(LineNo, Start, Stop, style, bFolding);
}

void TQvCustomMemo::ClearLineStylesFrom(int index)
{
    FScanner->ClearLineStylesFrom(index);
}

namespace {
// The members of a line-end state whose change reaches the following lines.
bool EndStateDiffers(const TStyle& a, const TStyle& b)
{
    for (int bit : {2, 5, 15})   // InComment, InTag, DocComment
        if (a.Properties.GetValue(bit) != b.Properties.GetValue(bit)) return true;
    return a.Properties.BracketId != b.Properties.BracketId || a.Properties.ScriptType != b.Properties.ScriptType ||
           a.Block.Id != b.Block.Id;
}
}  // namespace

QV_TYPING_PATH void TQvCustomMemo::InvalidateLine(int LineNo)
{
    if (Store().LockCount() > 0 || LineNo < FTopLine) return;
    TStyle before;
    FLetRefresh = false;
    GetUpStyle(before, LineNo - 1, false);
    FLetRefresh = true;
    // The end state the following lines were scanned from is the one stored, valid or not: the edit (or an
    // earlier keystroke before any repaint) only dropped its valid bit. Rescanning it here would give the new
    // state, and a comment opened by the second of two quick keystrokes would never reach the lines below.
    bool stillValid = false;
    const TStyle cached = FScanner->GetLineStyle(LineNo, stillValid);
    TStyle advanced = before;
    GetUpLineStyle(LineNo, 0, -1, advanced, false);
    if (EndStateDiffers(advanced, cached)) {
        FUpdate = true;
        ClearLineStylesFrom(LineNo - 1);
        Invalidate();
        FUpdate = false;
        return;
    }
    // Shown in the layout, not on the screen: a hidden editor (a tab behind another, a script's document) would
    // otherwise measure the line and lay out the bars on every key. (Of a child, that is its not being hidden,
    // which is answered without a call into the library.)
    if (FSbHorz->parentWidget() == this ? !FSbHorz->isHidden() : FSbHorz->isVisibleTo(this)) {
        RedrawLine(LineNo);
        return;
    }
    // The line may have grown past the window while no horizontal bar is shown.
    const int w = (FLeftCol + VisiblePosCount()) * FCellSize.W;
    // Widths only grow along the line: a start that already reaches past the window answers for a long line
    // without measuring all of it.
    const int len = LineLength(LineNo) + 1, head = std::min(len, 4 * (FLeftCol + VisiblePosCount()) + 16);
    int t = TextLength(LineNo, head);
    if (head < len && t - FCellSize.H < w) t = TextLength(LineNo, len);
    if (t - FCellSize.H < w) {
        RedrawLine(LineNo);
    } else {
        ResizeScrollBars(false);
        Invalidate();
    }
}

void TQvCustomMemo::InvalidateLines(int ay, int by)
{
    QRect r = EditorRect(true, -1);
    if (ay == -1 && by == -1) {
        RequestRepaint(r);
        return;
    }
    if (ay == -1) ay = FTopLine;
    if (by == -1) by = LastVisibleLine();
    const int first = std::max(std::min(ay, by), FTopLine);
    int last = std::min(std::max(ay, by), LastVisibleLine() + 1);
    if (first > last) return;   // entirely off the screen
    // The rest of the last line's rows, as far as they show (a giant wrapped line has hundreds of thousands).
    if (FWordWrap) {
        const int bound = std::min(LineCount() - 1, LastVisibleLine() + 1);
        while (last < bound && GetWrapped(last + 1)) ++last;
    }
    const int top = r.top() + GetRowFromLine(first) * FCellSize.H;
    const int bottom = top + (GetRowFromLine(last + 1) - GetRowFromLine(first)) * FCellSize.H;
    r.setLeft(1);
    r.setTop(top);
    if (bottom < r.bottom() + 1) r.setBottom(bottom - 1);
    if (FShowDocumentMap) {
        if (FDocMapDrawType == dmrAllow) FDocMapDrawType = dmrNone;
        int dx = FGutterWidth - FDocumentMapInfo.Width + 3;
        if (FSbVert->isVisibleTo(this)) dx += FSbVert->width();
        r.setRight(r.right() + dx);
    }
    if (r.height() > 0) RequestRepaint(r);
}

QV_TYPING_PATH void TQvCustomMemo::RedrawLine(int line)
{
    if (FNoUpdate || Store().LockCount() > 0 || line < FTopLine) return;
    int rows = 1;
    const int bound = std::min(LineCount(), LastVisibleLine() + 2);   // rows below the window need no paint
    while (line + rows < bound && GetWrapped(line + rows)) ++rows;
    QRect r = EditorRect(true, -1);
    r.setLeft(FHighlightAlternateLines ? FGutterWidth : 0);
    r.setTop(r.top() + GetRowFromLine(line) * FCellSize.H);
    r.setHeight(rows * FCellSize.H);
    // The row's map strip is part of the rectangle; the map itself waits for a later repaint.
    if (FShowDocumentMap && FDocMapDrawType == dmrAllow) FDocMapDrawType = dmrNone;
    RequestRepaint(r);
    if (FHighlightAlternateLines && FGutter) FGutter->UpdateWidth();
}
