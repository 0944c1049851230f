// Control and focus messages of the editor control: enabling, colour and font changes, hints, mouse leave, focus.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"

#include <QApplication>

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>

int TQvCustomMemo::HintShow(const QPoint& pos, QString& hintText)
{
    hintText.clear();
    FLastHintPos = PixelToTextPos(pos.x(), pos.y());
    const int x = FLastHintPos.x, y = FLastHintPos.Y;
    bool show = true;
    // The word handler first; the token handler only when the word gave no hint.
    const auto ask = [&](const TMemoHintEvent& handler, const QString& value) {
        if (!handler || value.isEmpty()) return false;
        QString hint = value;
        show = true;   // a refused word hint leaves the token hint free
        handler(this, x, y, value, hint, show);
        if (!show) return false;
        hintText = hint;
        return true;
    };
    if (ask(OnHintForWord, OnHintForWord ? WordAtXY(x, y) : QString())) return 0;
    if (ask(OnHintForToken, OnHintForToken ? TokenAtXY(x, y, false) : QString())) return 0;
    return show ? 0 : 1;
}

bool TQvCustomMemo::MouseOverDocumentMap(const QPoint& p) const
{
    return p.x() > EditorRect(false, -1).right() + FGutterWidth + 5 && p.x() < EditorRect(true, -1).right() - 5 &&
           p.y() >= 0 && p.y() <= height();
}

void TQvCustomMemo::MouseLeave()
{
    if (!FDocumentMapPreviewForm || !FDocumentMapPreviewForm->isVisible()) return;
    if (MouseOverDocumentMap(mapFromGlobal(QCursor::pos()))) return;
    try {
        FDocumentMapPreviewForm->hide();
    } catch (...) {
    }
}

QV_TYPING_PATH bool TQvCustomMemo::event(QEvent* e)
{
    // The caret of the undo steps before this event is placed first (a paint shows it, a key starts from it).
    if (e->type() == StepViewEvent()) {
        FStepViewPosted = false;
        FlushStepViewIfDue();
        return true;
    }
    FlushStepViewIfDue();
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        QString hint;
        const int result = HintShow(he->pos(), hint);
        if (result == 0 && !hint.isEmpty())
            QToolTip::showText(he->globalPos(), hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        MouseLeave();
        break;
    case QEvent::KeyPress:
        EndPanning();   // a key ends middle-button panning and goes on as usual
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TQvCustomMemo::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (FClosing) return;
    switch (e->type()) {
    case QEvent::EnabledChange:
        if (isEnabled()) {
            if (focusPolicy() != Qt::NoFocus) {
                MakeCaret();
                FCaretVisible = false;
                FCaretX = FCaretY = 0xFFFF;   // forces the next placement
            }
        } else if (FHasCaret) {
            DestroyCaret();
        }
        break;
    case QEvent::PaletteChange:
        Invalidate();
        break;
    default:
        break;   // font, style and window changes: the control paints with its own fonts and colours
    }
}

// The host may change the spell-check language; a changed one recomputes the line marks.
void TQvCustomMemo::AskSpellLanguage()
{
    if (!OnFocused) return;
    const QString before = FSpellLanguage;
    OnFocused(parentWidget(), this, FSpellLanguage);
    if (!before.isEmpty() && before != FSpellLanguage) {
        CheckForNodes(0);
        Invalidate();
    }
}

void TQvCustomMemo::focusInEvent(QFocusEvent* e)
{
    if (!isVisible() || FClosing) {
        QWidget::focusInEvent(e);
        return;
    }
    if (!FHexView) SuspendThread(false);   // the analysis runs while the editor has the focus (not in hex view)
    FFileDrag = false;
    EndPanning();
    if (FHasCaret) DestroyCaret();
    if (!FHintShowing) HideHint();
    if (FSplitMemo) focusInSplitView();   // the shared store may have changed through the other pane
    AskSpellLanguage();
    QWidget::focusInEvent(e);
    MakeCaret();
    // The analysis thread's caret tracking (the code explorer's) runs only for the editor that has the focus.
    FBkState.HasFocus = HasFocus();
    // The shared list of a split view moves the caret of the pane that has the focus.
    (FSplitMemo ? InternalUndoList() : FUndoList.get())->SetMasterMemo(this);
    FActiveSplitView = true;
    if (FSplitMemo) FSplitMemo->FActiveSplitView = false;
}

void TQvCustomMemo::focusOutEvent(QFocusEvent* e)
{
    if (FClosing) {
        QWidget::focusOutEvent(e);
        return;
    }
    // The completion popup is part of the control: its list taking the focus is no focus loss, so the
    // analysis goes on and the caret stays where typing goes.
    if (const QWidget* next = QApplication::focusWidget();
        next && FFormAutoCompletion && FFormAutoCompletion->isAncestorOf(next)) {
        QWidget::focusOutEvent(e);
        return;
    }
    SuspendThread(true);   // the analysis pauses while the editor has no focus
    FBkState.HasFocus = false;
    // A key pressed here is released where the focus went (a menu opened by Alt+letter, a dialog), or the
    // analysis would wait for a release that never comes.
    EndKeyDown();
    QWidget::focusOutEvent(e);
    QToolTip::hideText();
    if (!FHintShowing) HideHint();
    if (FHasCaret) DestroyCaret();
}

// ---- standard edit commands, scroll codes and edit-control queries ----

void TQvCustomMemo::EditCommand(int command)
{
    if (FClosing) return;
    switch (command) {
    case 177: SelectAll(false); break;
    case 768: CutToClipboard(); break;
    case 769: CopyToClipboard(); break;
    case 770: PasteFromClipboard(false); break;
    case 771:
        if (CanCopy()) DeleteSelection(true, true, false, false);
        break;
    case 772: Undo(); break;
    default: break;
    }
}

void TQvCustomMemo::HorzScrollCode(int code)
{
    switch (code) {
    case 0: ScrollByDelta(Qt::Horizontal, -1); break;
    case 1: ScrollByDelta(Qt::Horizontal, 1); break;
    case 2: ScrollByPages(Qt::Horizontal, -1); break;
    case 3: ScrollByPages(Qt::Horizontal, 1); break;
    case 6: SetLeftCol(0); break;
    case 7: SetLeftCol(FSbHorz->maximum()); break;
    default: break;
    }
}

void TQvCustomMemo::VertScrollCode(int code)
{
    if (FLSPHoverHint && FLSPHoverHint->isVisible()) FLSPHoverHint->hide();
    switch (code) {
    case 0: ScrollByDelta(Qt::Vertical, -1); break;
    case 1: ScrollByDelta(Qt::Vertical, 1); break;
    case 2: ScrollByPages(Qt::Vertical, -1); break;
    case 3: ScrollByPages(Qt::Vertical, 1); break;
    case 4:
        if (FShowDocumentMap && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
            Invalidate();
            UpdateCaretPos(true);
        }
        break;
    case 6: SetTopLine(0); break;
    case 7: SetTopLine(GetLastTopLine()); break;   // the bar's end, without waiting for its range update
    default: break;
    }
}

std::uint32_t TQvCustomMemo::EditGetSel(std::int32_t* start, std::int32_t* end) const
{
    // Both ends as offsets, the earlier first, whichever way the selection runs.
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    std::int64_t a = 0, b = 0;
    TextFromPos(x0, y0, a);
    TextFromPos(x1, y1, b);
    if (start) *start = std::int32_t(a);
    if (end) *end = std::int32_t(b);
    return (std::uint32_t(a) & 0xFFFF) | (std::uint32_t(b) << 16);
}

void TQvCustomMemo::EditSetSel(std::uint64_t start, std::uint64_t end)
{
    if (start == end) {
        ClearSelection(true);
        return;
    }
    if (start == 0 && end == std::uint64_t(-1)) {
        SelectAll(false);
        return;
    }
    // Anchored at the larger offset, running back to the smaller.
    const std::int64_t hi = std::int64_t(std::max(start, end)), lo = std::int64_t(std::min(start, end));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Store().GetXYFromCharPos(hi, x0, y0, false, 0);
    Store().GetXYFromCharPos(lo, x1, y1, false, 0);
    SetSelectionFields(x0, y0, x1, y1);
    SetTextCursorValues(x1, y1);
    FPrevSelX = x1;
    FPrevSelY = y1;
    UpdateCaretPos(true);
    Invalidate();
    SelectionChanged();
}

int TQvCustomMemo::EditGetLineCount() const { return LineCount(); }

int TQvCustomMemo::EditGetLine(std::uint64_t index, char16_t* buffer) const
{
    if (!buffer || index >= std::uint64_t(LineCount())) return 0;
    const QString s = LineText(int(index));
    const int n = std::min<int>(int(s.size()), buffer[0]);
    std::copy_n(reinterpret_cast<const char16_t*>(s.utf16()), n, buffer);
    return n;
}

int TQvCustomMemo::EditLineFromChar(std::int64_t offset) const
{
    int x = 0, y = 0;
    PosFromText(offset, x, y);
    return y;
}

std::uint32_t TQvCustomMemo::EditPosFromChar(std::int64_t offset) const
{
    int x = 0, y = 0;
    PosFromText(offset, x, y);
    return (std::uint32_t(x) & 0xFFFF) | (std::uint32_t(y) << 16);
}
