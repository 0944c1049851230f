// The frame of the full editor control: update batching, the annotation-bar upkeep of the repaint operations,
// reverting to an undo step, the worker hand-over, and the guards, refresh bracket and macro steps every
// command is built from.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/analysis/bkthread.h"

#include <QScrollBar>
#include <cmath>

// ---- update batching ----

void TQvMemo::BeginUpdate()
{
    SetLetRefresh(false);
    SetNoUpdate(true);
    Store().BeginUpdate();
}

void TQvMemo::EndUpdate()
{
    SetLetRefresh(true);
    Store().EndUpdate();
    // Caret, bars and bracket marks are brought up to date while repaints are still held, so that the bracket
    // ends in exactly one repaint of the window.
    LinesChanged(true, false, true);
    SetNoUpdate(false);
    Invalidate();
}

void TQvMemo::Loaded()
{
    ResizeScrollBars(true);
}

// ---- repaint operations with the annotation bar ----

void TQvMemo::Invalidate()
{
    TQvCustomMemo::Invalidate();
    if (!NoUpdate() && AnnotationPanel()) FUpdateAnnotationBar = true;
}

void TQvMemo::LinesChanged(bool bRedraw, bool bNew, bool bSetCaret)
{
    TQvCustomMemo::LinesChanged(bRedraw, bNew, bSetCaret);
    if (AnnotationPanel()) FUpdateAnnotationBar = true;
}

QRect TQvMemo::AnnotationStrip(int first, int last) const
{
    QWidget* bar = AnnotationPanel();
    if (!bar) return QRect();
    const TAnnotationGeometry g = AnnotationGeometry(bar);
    if (g.Height <= 0) return QRect();
    // Down to the three-pixel marks of the last line and the change strokes that reach past it.
    const int top = g.Y(first);
    const int bottom = std::max(g.Y(last) + 3, g.Y(last + 1) + 2);
    return QRect(QPoint(0, top), QPoint(bar->width() - 1, bottom));
}

void TQvMemo::InvalidateLines(int ay, int by)
{
    TQvCustomMemo::InvalidateLines(ay, by);
    if (QWidget* bar = AnnotationPanel()) {
        const QRect strip = AnnotationStrip(ay, by);
        if (!strip.isEmpty()) bar->update(strip);
    }
}

QV_TYPING_PATH void TQvMemo::ChangeLineHistory(int line)
{
    TQvCustomMemo::ChangeLineHistory(line);
    DrawAnnotationLine(line);
}

QV_TYPING_PATH void TQvMemo::ClearSelection(bool bRedraw)
{
    // The hex view's caret takes the text caret with it once the hex view exists.
    TQvCustomMemo::ClearSelection(bRedraw);
}

void TQvMemo::ResizeEditor()
{
    TQvCustomMemo::ResizeEditor();
    if (!WordWrap()) FLastClientRect = rect();
}

void TQvMemo::RefreshNodes()
{
    SetDoThreadInvalidate(true);
    SetUpdateFolding(true);
}

void TQvMemo::RefreshMemo()
{
    OpenAllNodes(true, false);
    SetCurX(CurX());
    SetCurY(CurY());
    ResizeScrollBars(true);
    RefreshNodes();
    Invalidate();
}

void TQvMemo::OrderSelection()
{
    int x0 = SelStartX(), y0 = SelStartY(), x1 = SelEndX(), y1 = SelEndY();
    OrderTextPositions(x0, y0, x1, y1);
    SetSelectionFields(x0, y0, x1, y1);
    SetTextCursor(x1, y1, false);
}

void TQvMemo::ClearUndoRedoAndLineHistory()
{
    ClearAndSetModified(true, false);
    // Under the store's lock: the analysis thread copies the attributes under it.
    for (int i = 0; i < LineCount(); ++i)
        Store().ModifyRowChangeMarks(i, [](TQvMemoStrings::TRowChangeMarks& m) {
            m.Changed = false;
            m.Saved = false;
            m.History = 0;
            m.LastSavedAt = 0;
        });
    Invalidate();
}

void TQvMemo::RevertTo(int step)
{
    TQvUndoList* u = InternalUndoList();
    if (!u) return;
    // Painting is held for the whole run and released on every way out.
    struct THold {
        QWidget* W;
        bool Was;
        ~THold() { W->setUpdatesEnabled(Was); }
    } hold{this, updatesEnabled()};
    setUpdatesEnabled(false);
    // Each pass must move the list; a step that cannot ends the walk instead of looping.
    while (step - 1 >= u->Pos()) {
        const int before = u->Pos();
        Undo();
        if (u->Pos() == before) break;
    }
    while (u->Pos() - 1 >= step) {
        const int before = u->Pos();
        Redo();
        if (u->Pos() == before) break;
    }
}

// ---- the worker hand-over ----

void TQvMemo::Synchronize(const std::function<void()>& method)
{
    TBackgroundThread* t = BkThread();
    if (!t || !t->Running() || t->Terminated() || Closing()) return;
    t->SynchronizeMemo(method);
}

void TQvMemo::QueueThreadCaretMove(int x, int y)
{
    FThreadCurX = x;
    FThreadCurY = y;
    Synchronize([this] { ThreadCaretMove(); });
}

void TQvMemo::ThreadCaretMove()
{
    const bool was = FindScroll();
    SetFindScroll(true);
    SetTextCursor(FThreadCurX, FThreadCurY, true);
    SetFindScroll(was);
}

void TQvMemo::InvalidateSearchDone(int x, int y, int sx, int sy, int ex, int ey)
{
    SetTextCursorValues(x, y);
    FPrevSelX = x;
    FPrevSelY = y;
    SetSelectionFields(sx, sy, ex, ey);
    SetLetRefresh(true);
    ClearLineStylesFrom(sy);
    LinesChanged(true, false, true);
}

// ---- the command frame ----

bool TQvMemo::CommandBlocked(unsigned guards)
{
    if ((guards & cgHex) && HexView()) return true;
    if ((guards & cgReadOnly) && ReadOnly()) return true;
    if ((guards & cgCompare) && TextDiffMode()) return true;
    if ((guards & cgEditable) && !CanEdit()) return true;
    return false;
}

void TQvMemo::LeaveMultiCaret()
{
    if (MultiEditMode()) ExitMultiEditMode();
}

TQvMemo::TRefreshBracket::TRefreshBracket(TQvMemo& m) : FMemo(m), FWasRefresh(m.LetRefresh())
{
    FMemo.SetLetRefresh(false);
    FMemo.UpdateCaretPos(false);
}

void TQvMemo::TRefreshBracket::LastStep()
{
    FMemo.SetLetRefresh(true);
}

TQvMemo::TRefreshBracket::~TRefreshBracket()
{
    // An outer bracket keeps its own state; the outermost shows the caret again.
    FMemo.SetLetRefresh(FWasRefresh);
    if (FWasRefresh) FMemo.UpdateCaretPos(true);
}

void TQvMemo::RecordStep(TMacroCmd cmd, int count, const QString& text)
{
    if (!RecordMacro()) return;
    if (TMacroHolder* h = MacroHolder()) h->AddItem(cmd, count, text);
}
