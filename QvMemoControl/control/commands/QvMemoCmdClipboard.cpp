// The full editor's clipboard commands beyond plain copy, cut and paste: copy or cut and append, the exchange of
// selection and clipboard, paste and select, the copies of the marked lines with their deletion, and clipboard
// capture.
//
// Capture listens to the clipboard's change signal: under X11 every program's copy reaches it, a Wayland session
// tells a program only while it has the focus. The signal comes only for changes, none when listening starts, so
// the first change is a copy like any other. A Wayland compositor offers the selection again each time one of the
// program's windows takes the focus (a dialog closing is enough), and the signal cannot tell that from a copy:
// capture takes a text only when it differs from the one it took last, the clipboard's text when it started
// counting as taken.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/control/QvMemoClipboardAccess.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <algorithm>

namespace QvMemoCmdClipboard {

// The clipboard's text up to its first zero, with the markers it carries.
struct TClipContent {
    QString Text;
    bool Line = false, Column = false;
};

TClipContent ReadClipboard(const QClipboard* clip)
{
    TClipContent c;
    const QMimeData* mime = clip->mimeData();
    if (!mime) return c;
    if (mime->hasText()) {
        c.Text = mime->text();
        const qsizetype zero = c.Text.indexOf(QChar(0));
        if (zero >= 0) c.Text.truncate(zero);
    }
    c.Line = mime->hasFormat(QLatin1String(TQvCustomMemo::kLineCopyMime));
    c.Column = mime->hasFormat(QLatin1String(TQvCustomMemo::kColumnBlockMime));
    return c;
}

}  // namespace QvMemoCmdClipboard

using namespace QvMemoCmdClipboard;

QString TQvMemo::CommandCopyText() const
{
    if (!(FMultiEditMode && !FMultiCursorList.isEmpty())) return Selection();
    QStringList parts;
    for (const TMultiCursorPos& p : FMultiCursorList) {
        int x0 = p.aSelStartX, y0 = p.aSelStartY, x1 = p.aSelEndX, y1 = p.aSelEndY;
        if (y0 < 0 || y1 < 0 || (x0 == x1 && y0 == y1)) continue;
        OrderTextPositions(x0, y0, x1, y1);
        const int last = LineCount() - 1;
        parts << Store().GetText(std::min(y0, last), std::min(y1, last), x0 + 1, x1, FBinaryMode, true, false, false);
    }
    return parts.join(QStringLiteral("\r\n"));
}

// ---- append, exchange, paste and select ----

QString TQvMemo::acnCopyAndAppend()
{
    if (HexView()) return QString();
    QString text = CommandCopyText();
    if (text.isEmpty() && FCopyLineToClipboard && LineCount() > 0)
        text = GetUnwrappedLine(GetWrapStartLine(FCurY)) + QStringLiteral("\r\n");
    if (OnClipboard) {
        QString held;
        bool user = false;
        OnClipboard(nullptr, held, user);
        if (user) {
            QString result = held + text;
            OnClipboard(nullptr, result, user);
            return result;
        }
    }
    if (text.isEmpty()) return QString();
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return QString();
    // A marked text stays marked: the appended part belongs to the whole lines or the block it continues.
    const TClipContent old = ReadClipboard(clip);
    const QString result = old.Text + text;
    PutClipboardText(clip, result, old.Line, old.Column);
    RecordStep(cmdCopyAndAppendToClipboard);
    return result;
}

QString TQvMemo::acnCutAndAppend()
{
    if (CommandBlocked(cgReadOnly | cgEditable | cgCompare | cgHex)) return QString();
    const bool multi = FMultiEditMode && !FMultiCursorList.isEmpty();
    const bool selected = CanCopy();
    const QString result = acnCopyAndAppend();
    // Nothing goes that did not reach a clipboard.
    if (result.isEmpty() || (!selected && !FCopyLineToClipboard)) return result;
    if (multi)
        MultiEditDelete();
    else if (FSyncEdit)
        SyncDeleteSelection();
    else if (FColumnMode)
        DeleteColSelection(true, true, false, false);
    else {
        if (!selected) SelectCaretLineForCut(*this);
        DeleteSelection(true, true, false, false);
    }
    return result;
}

QString TQvMemo::acnCopyAndPaste()
{
    if (HexView()) return QString();
    const QString former = CommandCopyText();
    const bool column = FColumnMode && !former.isEmpty();
    PasteFromClipboard(false);
    if (OnClipboard) {
        QString t = former;
        bool user = false;
        OnClipboard(nullptr, t, user);
        if (user) return former;
    }
    QString text = former;
    bool lines = false;
    if (text.isEmpty() && FCopyLineToClipboard && LineCount() > 0) {
        text = GetUnwrappedLine(GetWrapStartLine(FCurY)) + QStringLiteral("\r\n");
        lines = true;
    }
    if (text.isEmpty()) return former;
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return former;
    PutClipboardText(clip, text, lines, column);
    RecordStep(cmdCopyToClipboard);
    return former;
}

void TQvMemo::acnPasteAndSelect()
{
    if (CommandBlocked(cgReadOnly | cgEditable | cgCompare | cgHex)) return;
    QString text;
    bool user = false, marker = false;
    if (OnClipboard) OnClipboard(nullptr, text, user);
    if (!user) GetTextFromClipboard(text, marker);
    if (text.isEmpty()) return;
    InsertSelection(text, false, true);
    RecordStep(cmdPasteFromClipboard);
}

// ---- the marked lines ----

bool TQvMemo::acnCopyBookmarkedLines()
{
    return CopyMarkedLinesToClipboard();
}

void TQvMemo::acnCutBookmarkedLines()
{
    // Lines that did not reach the clipboard are not deleted.
    if (acnCopyBookmarkedLines()) acnDelBookmarkedLines();
}

void TQvMemo::acnDelBookmarkedLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    const int n = LineCount();
    if (n == 0) return;
    TEditGuard guard(this);
    TQvMemoStrings& st = Store();
    QList<int> numbers;
    QList<TDeletedLine> deleted;
    QList<TDelBookmarkedLinesUndo::TLineMarks> marks;
    int firstRow = -1;
    for (int r = 0, line = 0; r < n; ++r) {
        if (r > 0 && st.IsLineWrapped(r)) continue;
        if (IsMarkedLine(r)) {
            if (firstRow < 0) firstRow = r;
            const int b = GetBookmark(r);
            marks.append({b, b >= 0 ? st.GetLineAttribute(r)->BookmarkOffset : -1, st.RowFlag(r, abLinemark)});
            deleted.append({line - int(numbers.size()), GetUnwrappedLine(r)});
            numbers.append(line);
        }
        ++line;
    }
    // A document keeps one line: with every line marked, the last stays.
    if (!numbers.isEmpty() && numbers.size() == LogicalLineCount()) {
        numbers.removeLast();
        deleted.removeLast();
        marks.removeLast();
    }
    if (numbers.isEmpty()) return;
    int cx = FCurX, cy = FCurY;
    RowPosToLogical(cx, cy);
    auto u = std::make_unique<TDelBookmarkedLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    DeleteLogicalLines(numbers);
    for (const auto& m : marks)
        if (m.Bookmark >= 0) SetBookmarkListValue(m.Bookmark, false);
    // The line that took each deleted line's place counts as changed, as the record's redo marks it.
    for (const TDeletedLine& d : deleted)
        if (d.Line < LogicalLineCount()) {
            int lx = 0, row = d.Line;
            GetWrappedPos(lx, row);   // no walk while nothing wraps
            ChangeLineHistory(row);
        }
    if (FLSPSyncronized) FireMemoChange();
    // The caret keeps its line, or goes to the start of the line that took its place.
    const int above = int(std::lower_bound(numbers.begin(), numbers.end(), cy) - numbers.begin());
    const bool gone = above < numbers.size() && numbers[above] == cy;
    int x = gone ? 0 : cx, y = std::clamp(cy - above, 0, std::max(0, LogicalLineCount() - 1));
    GetWrappedPos(x, y);
    y = std::clamp(y, 0, LineCount() - 1);
    SetTextCursor(std::min(x, LineLength(y)), y, true);
    int ax = FCurX, ay = FCurY;
    RowPosToLogical(ax, ay);
    u->SetUndoCurX(ax);
    u->SetUndoCurY(ay);
    u->SetDeleted(std::move(deleted));
    u->SetMarks(std::move(marks));
    AddLineCommandUndo(std::move(u), false);
    FBookmarksModified = true;
    ClearLineStylesFrom(std::max(0, std::min(firstRow, LineCount() - 1)));
    LinesChanged(true, false, true);
}

// ---- capture ----

void TQvMemo::acnSetClipboardCapture()
{
    FInitClipboardCapture = true;
    if (!FClipboardCaptureLink) {
        const QClipboard* now = QGuiApplication::clipboard();
        FClipboardCaptureLast = now ? now->text() : QString();
        FClipboardCaptureOwnWrites = OwnClipboardWrites();
        if (QClipboard* clip = QGuiApplication::clipboard())
            FClipboardCaptureLink = connect(clip, &QClipboard::dataChanged, this, [this] {
                const QClipboard* c = QGuiApplication::clipboard();
                const QMimeData* mime = c ? c->mimeData() : nullptr;
                // Bursts of changes paste once, 100 ms after the last.
                if (mime && mime->hasText() && FClipboardCaptureTimer) FClipboardCaptureTimer->start();
                FInitClipboardCapture = false;
                QApplication::beep();
            });
    }
    FCaptureClipboard = true;
}

void TQvMemo::acnRemoveClipboardCapture()
{
    if (FClipboardCaptureLink) disconnect(FClipboardCaptureLink);
    FClipboardCaptureLink = {};
    if (FClipboardCaptureTimer) FClipboardCaptureTimer->stop();
    FNextInChain = 0;
    FCaptureClipboard = false;
    FInitClipboardCapture = false;
    FClipboardCaptureLast.clear();
}

void TQvMemo::ClipboardCaptureTimerTimer()
{
    if (FClipboardCaptureTimer) FClipboardCaptureTimer->stop();
    if (!FCaptureClipboard) return;
    const QClipboard* clip = QGuiApplication::clipboard();
    const QString offered = clip ? clip->text() : QString();
    // Nothing on offer is no copy: under Wayland the selection reads empty while another window (one of the
    // program's own dialogs) has the focus and is offered again when the focus comes back. Taken as a change, it
    // pasted a blank and then the same copy a second time.
    // The same text again is a re-offer, unless one of the editors copied it since the last take: a copy the user
    // made of what the clipboard held already (or of the same words again) is collected as well.
    const unsigned ownWrites = OwnClipboardWrites();
    if (offered.isEmpty() || (offered == FClipboardCaptureLast && ownWrites == FClipboardCaptureOwnWrites)) return;
    FClipboardCaptureLast = offered;
    FClipboardCaptureOwnWrites = ownWrites;
    TQvMemo* target = this;
    if (auto* partner = qobject_cast<TQvMemo*>(SplitMemo()); partner && partner->hasFocus()) target = partner;
    // What another program copied is on the system clipboard, whichever of the host's own clipboards the
    // editors use for their own copies.
    TMemoClipEvent host = std::move(target->OnClipboard);
    target->OnClipboard = nullptr;
    try {
        target->PasteFromClipboard(true);
    } catch (...) {
        target->OnClipboard = std::move(host);
        throw;
    }
    target->OnClipboard = std::move(host);
    if (OnClipboardCaptured) OnClipboardCaptured(target);
}
