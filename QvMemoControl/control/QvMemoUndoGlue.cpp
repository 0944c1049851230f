// The editor control's undo glue: undo and redo through the list in use, the modified state derived from it, the
// edit queries and the per-line change history behind the change bars.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvHexViewIntf.h"

#include <QCoreApplication>

void TQvCustomMemo::Undo()
{
    if (FReadOnly) return;
    // Undo acts as outside column mode when only a gesture held it; the records set their own mode.
    EndColumnModeGesture();
    // The text of a synchronised edit is recorded only when the edit ends: end it first, so that the step undone
    // is that edit and no earlier record changes the text under the block.
    if (FSyncEdit) {
        SetSyncEdit(false);
        DrawSyncBlock();
    }
    // What the typing aids remembered before the change goes back with it; group markers keep none.
    TUndo::TTypingAidState aid;
    {
        // The layout work the step's records ask for runs once when the step ends (also on a throw).
        struct TStep {
            TQvCustomMemo* M;
            ~TStep() { M->EndUndoStep(); }
        } step{this};
        BeginUndoStep();
        TEditGuard wrapAfter(this, false);   // the step's records work on rows; the rewrap follows the whole step
        TQvUndoList* u = InternalUndoList();
        if (!u) return;
        const int pos = u->Pos();
        if (pos >= 0 && pos < u->Count())
            if (const TUndo* top = u->Get(pos); top && !top->IsMarker()) aid = top->TypingAidState();
        u->Undo();
        if (u->Pos() != pos + 1) aid = {};   // nothing undone, or the list failed and was emptied
    }
    // The rows of a long line are those of its text again, as a load makes them.
    RecutForcedLineAfterUndo(FCurY);
    if (aid.Kept) RestoreTypingAidState(aid);
}

void TQvCustomMemo::RestoreTypingAidState(const TUndo::TTypingAidState& state)
{
    FAutoClosers.clear();
    for (const TUndo::TTypingAidState::TCloser& c : state.Closers) {
        const TAutoCloser closer{c.FromBottom, c.FromEnd, QChar(c.Ch)};
        int y = -1, x = -1;
        if (AutoCloserPlace(closer, y, x)) FAutoClosers.append(closer);
    }
    if (state.CaretY >= 0 && state.CaretY < LineCount() && state.CaretX >= 0 &&
        state.CaretX <= LineText(state.CaretY).size()) {
        ClearSelection(true);
        SetTextCursor(state.CaretX, state.CaretY, true);
    }
}

void TQvCustomMemo::Redo()
{
    if (FReadOnly) return;
    EndColumnModeGesture();
    if (FSyncEdit) {
        SetSyncEdit(false);
        DrawSyncBlock();
    }
    struct TStep {
        TQvCustomMemo* M;
        ~TStep() { M->EndUndoStep(); }
    } step{this};
    BeginUndoStep();
    TEditGuard wrapAfter(this, false);
    if (TQvUndoList* u = InternalUndoList()) u->Redo();
}

void TQvCustomMemo::EndUndoStep()
{
    if (FUndoStepDepth <= 0 || --FUndoStepDepth > 0) return;
    TUndoStepDue due = FUndoStepDue;
    FUndoStepDue = {};
    struct TForget {
        TStepCaretX& X;
        ~TForget() { X = {}; }
    } forget{FStepCaretX};
    if (FClosing) {
        FStepViewPending = false;
        FStepNoScrollValid = false;
        if (FStepCaret.Valid) ForgetStepCaret();
        FStepViewDue = {};
        return;
    }
    // The step's repaint requests go out first: what the caret placement repaints after them is its own.
    RepaintStep(due);
    // (a bar already there is left alone: most steps keep the left column)
    if (due.HorzBarValue && FSbHorz && (FSbHorz->value() != FLeftCol || FSbHorz->sliderPosition() != FLeftCol))
        FSbHorz->setValue(FLeftCol);
    // Nothing to lay out or scroll: the caret and the status wait (see FStepViewDue). A notepad caret is kept
    // inside its line when placed, so it is placed at once.
    if (!due.Bars && !FHexView && !FNotepadCursor && !((due.ScrollH || due.ScrollV) && StepNeedsScroll(due))) {
        if (due.Caret) {
            FStepViewDue.Caret = true;
            FStepViewDue.CaretShow = due.CaretShow;
        }
        FStepViewDue.Status |= due.Status;
        if (!FStepViewDue.Caret && !FStepViewDue.Status) {
            if (!FStepViewPending && FStepCaret.Valid) ForgetStepCaret();   // kept for a waiting burst alone
            return;
        }
        FStepViewPending = true;
        if (!FStepViewPosted) {
            FStepViewPosted = true;
            QCoreApplication::postEvent(this, new QEvent(StepViewEvent()));
        }
        return;
    }
    // What earlier steps left waiting is done with this one's (the caret and status are this step's then).
    if (FStepViewPending) {
        if (!due.Caret && FStepViewDue.Caret) {
            due.Caret = true;
            due.CaretShow = FStepViewDue.CaretShow;
        }
        due.Status |= FStepViewDue.Status;
        FStepViewPending = false;
        FStepNoScrollValid = false;
        if (FStepCaret.Valid) ForgetStepCaret();
        FStepViewDue = {};
    }
    if (FStepCaret.Valid) ForgetStepCaret();
    // Bars first (the scroll range), then the scroll that may depend on it, then the caret in the scrolled view.
    if (due.Bars) ResizeScrollBars(due.BarsRedraw);
    if (due.ScrollH || due.ScrollV) ScrollCursorIntoView(due.ScrollH, due.ScrollV);
    if (due.Caret) UpdateCaretPos(due.CaretShow);
    if (due.Status) DoStatusChange();
    // The hex view shows the text the step left: its unit count and caret follow.
    if (FHexView && FHexIntf) FHexIntf->AfterTextChange();
}

// TextLength of the caret, from what the step's one-row deletion measured when the caret and its row's text are
// as they were then.
int TQvCustomMemo::StepCaretX()
{
    const TStepCaretX& c = FStepCaretX;
    if (c.Text && c.Row == FCurY && c.X == FCurX) {
        // Measured on the display row, or taken from the burst's kept x, in this step.
        if (FDisplayRow.Raw.constData() == c.Text && !FDisplayRow.RawLetGo && Store().HoldsRowText(FCurY, FDisplayRow.Raw))
            return c.Px;
        if (FStepCaret.Valid && FStepCaret.Text.constData() == c.Text && Store().HoldsRowText(FCurY, FStepCaret.Text))
            return c.Px;
    }
    if (FStepCaret.Valid && StepCaretHolds(FCurY, FCurX)) return FStepCaret.Px;
    return TextLength(FCurY, FCurX);
}

// Whether ScrollCursorIntoView would move the view for the caret as it stands: its tests on one editor rectangle
// (the forms of GetVisibleInfo), without moving anything. Where it would only note the offset mode, so does this.
bool TQvCustomMemo::StepNeedsScroll(const TUndoStepDue& due)
{
    if (FReplaceAll || FHexView || FSelectionDrag || FCellSize.W <= 0 || FCellSize.H <= 0) return false;
    if (FStepViewPending && FStepNoScrollValid && StepScrollKeyHolds(due)) {
        // The test's effects besides its answer, as the test made them (the editor rectangle's indent).
        FLineWrapIndent = 0;
        if (FStepNoScrollOffset && FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
        return false;
    }
    FStepNoScrollValid = false;
    FStepNoScrollOffset = false;
    if (StepNeedsScrollTest(due)) return true;
    TStepScrollKey key;
    if (StepScrollKey(due, key)) {
        FStepNoScroll = key;
        FStepNoScrollValid = true;
    }
    return false;
}

// What the scroll test reads, as one value; false where it reads more than that (the folds' rows, the map's width).
bool TQvCustomMemo::StepScrollKey(const TUndoStepDue& due, TStepScrollKey& key)
{
    if (FShowDocumentMap || FoldingActive()) return false;
    // The bars are the control's own children: shown to it is not hidden.
    if (FSbVert->parentWidget() != this || FSbHorz->parentWidget() != this) return false;
    key.CurX = FCurX;
    key.CurY = FCurY;
    key.Top = FTopLine;
    key.Left = FLeftCol;
    key.Lines = LineCount();
    key.Px = due.ScrollH ? StepCaretX() : 0;
    key.Width = width();
    key.Height = height();
    key.CellW = FCellSize.W;
    key.CellH = FCellSize.H;
    key.Gutter = FGutterWidth;
    key.Margin = FMargin;
    key.Ruler = FRuler && FRuler->Visible ? FRuler->Height + 1 : 0;
    key.BarW = FSbVert->isHidden() ? -1 : FSbVert->width();
    key.BarH = FSbHorz->isHidden() ? -1 : FSbHorz->height();
    key.VDistance = FCaretScrollVDistance;
    key.Flags = unsigned(FScrollBars) | unsigned(due.ScrollH) << 8 | unsigned(due.ScrollV) << 9 |
                unsigned(FKeyDown) << 10 | unsigned(FFindScroll) << 11;
    return true;
}

// StepScrollKey(due) == FStepNoScroll, read field by field (the caret's x last).
bool TQvCustomMemo::StepScrollKeyHolds(const TUndoStepDue& due)
{
    const TStepScrollKey& k = FStepNoScroll;
    const unsigned flags = unsigned(FScrollBars) | unsigned(due.ScrollH) << 8 | unsigned(due.ScrollV) << 9 |
                           unsigned(FKeyDown) << 10 | unsigned(FFindScroll) << 11;
    return k.CurX == FCurX && k.CurY == FCurY && k.Top == FTopLine && k.Left == FLeftCol && k.Flags == flags &&
           k.Width == width() && k.Height == height() && k.CellW == FCellSize.W && k.CellH == FCellSize.H &&
           k.Gutter == FGutterWidth && k.Margin == FMargin && k.VDistance == FCaretScrollVDistance &&
           k.Ruler == (FRuler && FRuler->Visible ? FRuler->Height + 1 : 0) && !FShowDocumentMap &&
           FSbVert->parentWidget() == this && FSbHorz->parentWidget() == this &&
           k.BarW == (FSbVert->isHidden() ? -1 : FSbVert->width()) &&
           k.BarH == (FSbHorz->isHidden() ? -1 : FSbHorz->height()) && k.Lines == LineCount() && !FoldingActive() &&
           k.Px == (due.ScrollH ? StepCaretX() : 0);
}

bool TQvCustomMemo::StepNeedsScrollTest(const TUndoStepDue& due)
{
    const QRect r = EditorRect(true, -1);
    const int W = FCellSize.W, rows = r.height() / FCellSize.H;
    if (due.ScrollH) {
        const int x = StepCaretX();
        const int n = FShowDocumentMap ? (r.right() + 1 + FGutterWidth - r.left() - FDocumentMapInfo.Width) / W
                                       : r.width() / W - 1;
        if (x < FLeftCol * W || (n > 0 && (FLeftCol + n) * W < x)) return true;
    }
    if (due.ScrollV && rows > 0) {
        if (FCurY < FTopLine) return true;
        // Without folds a row of the view is a line: the row and line conversions are sums then.
        const bool folds = FoldingActive();
        const int n = LineCount();
        const int last = folds ? GetLineFromRow(rows - 1, true) : FTopLine + rows - 1;
        if (FCurY >= last && last < n - 1) {
            const int full = std::max(1, rows);
            const int target = FKeyDown ? FCurY : FCurY + FCaretScrollVDistance - 1;
            const int rowsBelow = (folds ? GetRowFromLine(target) : target - FTopLine) + 1 - full;
            int top = FTopLine;
            if (rowsBelow > 0) top = folds ? GetLineFromRow(rowsBelow, true) : FTopLine + rowsBelow;
            if (FFindScroll) top = FCurY - rows / 2;
            top = std::max(0, std::min(top, n - 1));
            if (top != FTopLine) return true;
            FStepNoScrollOffset = true;
            if (FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
        }
    }
    return false;
}

QEvent::Type TQvCustomMemo::StepViewEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TQvCustomMemo::FlushStepView()
{
    if (!FStepViewPending) return;
    const TUndoStepDue due = FStepViewDue;
    FStepViewPending = false;
    FStepNoScrollValid = false;
    if (FStepCaret.Valid) ForgetStepCaret();
    FStepViewDue = {};
    if (FClosing) return;
    if (due.Caret) UpdateCaretPos(due.CaretShow);
    if (due.Status) DoStatusChange();
}

bool TQvCustomMemo::CanUndo() const
{
    if (FClosing || FReadOnly) return false;
    const TQvUndoList* u = const_cast<TQvCustomMemo*>(this)->InternalUndoList();
    return u && u->Pos() < u->Count();
}

bool TQvCustomMemo::CanRedo() const
{
    if (FClosing || FReadOnly) return false;
    const TQvUndoList* u = const_cast<TQvCustomMemo*>(this)->InternalUndoList();
    return u && u->Pos() > 0;
}

void TQvCustomMemo::ClearUndoList()
{
    if (TQvUndoList* u = InternalUndoList()) u->Clear();
}

// Read from the undo list each time: the text is as saved exactly when the list stands at its save point and
// nothing changed outside the list. A remembered flag could miss an edit and let a close skip its prompt.
bool TQvCustomMemo::Modified() const
{
    if (IsSplitSlaveWithMaster()) return FSplitMemo->Modified();
    // While comparing, edits go to the shared compare list: the editor's own state is its list and its flag.
    if (FTextDiffMode && FDiffModeUndoList)
        return FModified || (FUndoList && FUndoList->SavePosIndex() != 0) || ComparePaneChanged();
    const TQvUndoList* u = const_cast<TQvCustomMemo*>(this)->InternalUndoList();
    return FModified || (u && u->SavePosIndex() != 0);
}

void TQvCustomMemo::SetModified(bool value)
{
    if (IsSplitSlaveWithMaster()) {
        FSplitMemo->SetModified(value);
        return;
    }
    FModified = value;
    FDiffModeModified = value && FTextDiffMode;
    if (!value)
        if (TQvUndoList* u = (FTextDiffMode && FDiffModeUndoList) ? FUndoList.get() : InternalUndoList()) {
            u->SetSavePosIndex(0);
            u->SetSavePos(u->Pos());
            u->EndMerging();
        }
}

void TQvCustomMemo::ClearAndSetModified(bool bClear, bool bOnlyIfModified)
{
    if (bOnlyIfModified && !Modified()) return;
    if (bClear) ClearUndoList();
    // The saved state can no longer be reached by undo.
    if (IsSplitSlaveWithMaster()) FSplitMemo->FModified = true;
    FModified = true;
    if (TQvUndoList* u = InternalUndoList()) u->SetSavePosIndex(-10000);
}

bool TQvCustomMemo::CanPaste() const
{
    return !FClosing && const_cast<TQvCustomMemo*>(this)->CanEdit();
}

bool TQvCustomMemo::CanUseBlockComment() const
{
    return SyntaxStyles() != nullptr && !FSyncEdit;
}

QV_TYPING_PATH void TQvCustomMemo::ChangeLineHistory(int line)
{
    if (line < 0 || line >= LineCount()) return;
    if (FWordWrap) line = Store().GetWrappedMainLineNumber(line);
    // The marks are changed where the row keeps them: a row without its object does not get one for them.
    Store().StepRowChangeHistory(line, FChangeHistoryUndo, FChangeHistoryRedo);
    SetUpdateSpelling(true);
    if (FTextDiffMode && OnTextDiffUpdate) OnTextDiffUpdate(this);
}

QString TQvCustomMemo::GetText() const
{
    const int n = LineCount();
    if (n == 0) return QString();
    return Store().GetText(0, n - 1, 1, LineLength(n - 1), FBinaryMode, false, false, false);
}

QString TQvCustomMemo::GetMixedCRLFText(bool bSelection) const
{
    if (!bSelection) return GetText();
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    return Store().GetText(y0, y1, x0 + 1, x1, FBinaryMode, false, false, false);
}

QString TQvCustomMemo::GetTodoString(int index)
{
    return index == 1 ? QStringLiteral("NOTE") : QStringLiteral("TODO");
}

