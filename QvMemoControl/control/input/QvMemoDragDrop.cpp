// Drag and drop of text: the control is its own drag source (a press inside the selection, then a move) and a drop
// target for text from its own editors (moved, or copied with Ctrl) and from other programs (copied). Dropped file
// lists are left to the window that holds the editor.
#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The position that lies `offset` characters after the start of line `first`, counted as LineColToOffset counts.
void DropOffsetToLineCol(const TQvCustomMemo& m, std::int64_t offset, int first, int& x, int& y)
{
    const int n = m.LineCount();
    y = std::max(0, first);
    for (; y < n; ++y) {
        const int len = m.LineLength(y);
        if (offset <= len || y + 1 >= n) {
            x = int(std::min<std::int64_t>(offset, len));
            return;
        }
        offset -= len;
        if (!m.BinaryMode() && !m.GetWrapped(y + 1)) offset -= 2;
        if (offset < 0) {   // inside a line break: the end of the line
            x = len;
            return;
        }
    }
    y = std::max(0, n - 1);
    x = m.LineLength(y);
}

bool DropWantsText(const QMimeData* mime)
{
    // File lists belong to the main window, which opens them.
    return mime && mime->hasText() && !mime->hasUrls();
}

}  // namespace

void TQvCustomMemo::DropText(int x, int Y, bool bDel, TQvCustomMemo* SourceMemo, const QString& srcText)
{
    if (FReadOnly || !CanEdit()) return;
    TQvCustomMemo* src = SourceMemo ? SourceMemo : this;
    const bool sameEditor = src == this || src->Lines() == Lines();
    if (bDel && (src->FReadOnly || !src->CanEdit())) bDel = false;   // a read-only source keeps its text
    int X1 = src->FSelStartX, Y1 = src->FSelStartY, X2 = src->FSelEndX, Y2 = src->FSelEndY;
    OrderTextPositions(X1, Y1, X2, Y2);
    const bool column = src->FColumnMode && srcText.isEmpty();

    // A collapsed block dragged by its head, selected to the head's end, travels whole.
    if (srcText.isEmpty() && Y1 == Y2 && Y1 >= 0 && Y1 < src->LineCount() && X2 >= src->LineLength(Y1) &&
        (src->IsClosedNode(Y1) || src->IsClosedRegion(Y1))) {
        int end = src->GetNodeEndFromTopLine(Y1, false);
        if (end < Y1 || end >= src->LineCount()) end = src->LineCount() - 1;
        Y2 = end;
        X2 = src->LineLength(end);
        src->FSelEndX = X2;
        src->FSelEndY = Y2;
        if (src->FSelStartY > Y1 || (src->FSelStartY == Y1 && src->FSelStartX > X1)) {
            src->FSelStartX = X1;
            src->FSelStartY = Y1;
        }
    }

    // The two halves of a move in one editor are one undo step; across editors each list has its own half.
    struct DropFlags {
        TQvCustomMemo* a;
        TQvCustomMemo* b;
        ~DropFlags()
        {
            a->FSetDropUndo = false;
            b->FSetDropUndo = false;
        }
    } flags{this, src};
    FSetDropUndo = src->FSetDropUndo = sameEditor && bDel;

    // The offsets below count a line break as two characters, as the text does.
    const QString text = !srcText.isEmpty() ? srcText : column ? src->GetColumnSelText() : src->Selection();
    const std::int64_t len = text.size();
    if (text.isEmpty()) return;
    const TColCorners block = column ? src->ColumnCorners() : TColCorners{0, 0, 0, 0};

    // The caret goes to the drop point as a plain click would put it.
    MouseDownAt(Qt::LeftButton, 0, false, x, Y);
    FCurX = std::max(0, FCurX);
    FCurY = std::max(0, FCurY);
    FLeftButtonDown = false;

    if (bDel) {
        const int R = std::min(Y1, src->TopLine());
        const int dropX = src->FCurX, dropY = src->FCurY;
        std::int64_t s = 0, c = 0;
        src->LineColToOffset(X1, Y1, R, s);
        src->LineColToOffset(dropX, dropY, R, c);
        src->SetSelectionFields(X1, Y1, X2, Y2);
        src->SetTextCursorValues(X2, Y2);
        // A block keeps its line breaks: only its rows lose columns, so the drop point moves along its row.
        const int vx = column ? src->FromRealCursorPos(dropY, dropX) : 0;
        const bool inBlockRows = column && dropY >= block.top && dropY <= block.bottom;
        const bool inside = column ? inBlockRows && vx > block.left && vx < block.right : c > s && c < s + len;
        if (sameEditor && inside) {
            src->Invalidate();
            return;   // dropped into the dragged text itself
        }
        if (column)
            src->DeleteColSelection(false, true, false, false);
        else
            src->DeleteSelection(false, true, true, false);
        if (sameEditor && column) {
            const int nvx = inBlockRows && vx >= block.right ? vx - (block.right - block.left) : vx;
            src->SetTextCursor(src->ToRealCursorPos(dropY, nvx, QString()), dropY, true);
        } else if (sameEditor) {
            if (c > s) c -= len;
            int cx = 0, cy = 0;
            DropOffsetToLineCol(*src, std::max<std::int64_t>(0, c), R, cx, cy);
            src->SetTextCursor(cx, cy, true);
        } else {
            src->SetTextCursor(X1, Y1, true);
        }
        src->Invalidate();
    }

    SetSelectionFields(FCurX, FCurY, FCurX, FCurY);
    if (FColumnMode && column)
        SetColSelText(text, false, true, true, false, bDel && FSetDropUndo);
    else
        InsertSelection(text, false, true, false, bDel && FSetDropUndo, true);
    Invalidate();
}

void TQvCustomMemo::EndTrackMouse()
{
    if (!FFileDrag) return;
    FFileDrag = false;
    UpdateCaretPos(true);
}

void TQvCustomMemo::TrackMouse(int x, int Y)
{
    if (FClosing || FCellSize.H <= 0) return;
    if (!FHasCaret) {
        MakeCaret();
        FCaretX = FCaretY = 0xFFFF;
    }
    FFileDrag = true;
    const QRect r = EditorRect(true, -1);
    const int n = LineCount();
    int row = std::max(0, (Y - r.top()) / FCellSize.H);
    row = std::min(row, std::max(0, VisibleRowMax()));
    const int px = FLeftCol * FCellSize.W + x - r.left();
    int line = GetLineFromRow(row, true);
    line = std::clamp(line, 0, std::max(0, n - 1));
    // The column on the line the caret goes to, also when the pointer is below the text.
    const TFullPos p = CharXYFromPos(px, GetRowFromLine(line) * FCellSize.H);
    SetCurY(line);
    SetCurX(std::max(0, p.x));
    UpdateCaretPos(true);
}

// ---- Qt's drag and drop ----

bool TQvCustomMemo::StartTextDrag()
{
    // The drag begins when the pointer moves on; a release before that is a plain click.
    FDragPending = true;
    FDragPressPos = QPoint(FX, FY);
    FSelectionDrag = true;
    return true;
}

bool TQvCustomMemo::PendingDragMove(QMouseEvent* e)
{
    if (!FDragPending) return false;
    if (!(e->buttons() & Qt::LeftButton)) {
        FDragPending = false;
        return false;
    }
    if ((e->position().toPoint() - FDragPressPos).manhattanLength() < QApplication::startDragDistance()) return true;
    FDragPending = false;
    auto* mime = new QMimeData;
    const bool column = FColumnMode;
    QString text = column ? GetColumnSelText() : Selection();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mime->setText(text);
    if (column) mime->setData(QLatin1String(kColumnBlockMime), QByteArrayLiteral("1"));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    QPointer<TQvCustomMemo> self(this);
    // Written before exec(): from here on a key or button reaches the drag, not the editor.
    if (HasDebugWrite()) DebugWrite(QStringLiteral("TextDrag() - Started: %1 characters").arg(text.size()), false);
    // The drop target does the deletion of a move (DropText): nothing is deleted here after exec().
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self) {
        // A drag that no target took (dropped outside, or cancelled with Escape) while the selection is still
        // there: the caret goes where the pointer is and the selection goes, as a click there would do.
        if (done == Qt::IgnoreAction && !Selection().isEmpty()) {
            const QPoint at = mapFromGlobal(QCursor::pos());
            MouseDownAt(Qt::LeftButton, 0, false, std::clamp(at.x(), 0, std::max(0, width() - 1)),
                        std::clamp(at.y(), 0, std::max(0, height() - 1)));
        }
        FSelectionDrag = false;
        FLeftButtonDown = false;
        FFileDrag = false;
        FDragPending = false;
        UpdateCaretPos(true);
        if (HasDebugWrite()) {
            const QString how = done == Qt::IgnoreAction ? QStringLiteral("none")
                                : done == Qt::MoveAction ? QStringLiteral("move")
                                                         : QStringLiteral("copy");
            DebugWrite(QStringLiteral("TextDrag() - Ended: %1 | Caret %2,%3").arg(how).arg(FCurX + 1).arg(FCurY + 1), false);
        }
    }
    return true;
}

bool TQvCustomMemo::PendingDragRelease(QMouseEvent* e)
{
    if (!FDragPending) return false;
    FDragPending = false;
    FSelectionDrag = false;
    // No drag: the press was a click in the selection, which places the caret there.
    const QPoint p = e->position().toPoint();
    TShiftState shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= ssShift;
    if (e->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
    if (e->modifiers() & Qt::AltModifier) shift |= ssAlt;
    MouseDownAt(Qt::LeftButton, shift, false, p.x(), p.y());
    return false;
}

void TQvCustomMemo::dragEnterEvent(QDragEnterEvent* e)
{
    if (FReadOnly || !DropWantsText(e->mimeData())) {
        e->ignore();
        return;
    }
    FSelectionDrag = true;
    e->acceptProposedAction();
}

void TQvCustomMemo::dragMoveEvent(QDragMoveEvent* e)
{
    if (FReadOnly || !DropWantsText(e->mimeData())) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    TrackMouse(p.x(), p.y());
    const bool own = qobject_cast<TQvCustomMemo*>(e->source()) != nullptr;
    e->setDropAction(own && !(e->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

void TQvCustomMemo::dragLeaveEvent(QDragLeaveEvent* e)
{
    FFileDrag = false;
    FSelectionDrag = false;
    UpdateCaretPos(true);
    e->accept();
}

void TQvCustomMemo::dropEvent(QDropEvent* e)
{
    if (FReadOnly || !DropWantsText(e->mimeData())) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    auto* source = qobject_cast<TQvCustomMemo*>(e->source());
    const bool move = source && !(e->modifiers() & Qt::ControlModifier);
    if (source) {
        DropText(p.x(), p.y(), move, source, QString());
    } else {
        QString text = e->mimeData()->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        DropText(p.x(), p.y(), false, nullptr, text);
    }
    e->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
    for (TQvCustomMemo* m : {this, source}) {
        if (!m) continue;
        m->FLeftButtonDown = false;
        m->FSelectionDrag = false;
        m->FFileDrag = false;
    }
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
}
