// The typing keys of the editor control: a typed character (insert and overwrite), Tab with smart tabs and Enter
// with auto-indent.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/QvMemoCompareSteps.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"

namespace {
// Characters after which the analysis thread need not hurry (no bracket, tag or string can start).
QV_TYPING_PATH bool IsQuietChar(QChar c)
{
    const char16_t u = c.unicode();
    // An underscore (95) or a quote (34) is outside these ranges, so typing one takes the path
    // that resets the invalidate counter.
    return u == 9 || u == 32 || u == 0xA0 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
           (u >= 'a' && u <= 'z') || u > 191;
}
}  // namespace

// Returns the length of the inserted text on the main path, 1 for a column block, and 0 when
// read-only. Sync edit and typing past the line end also return 0 although they hand the character
// on, so 0 does not mean that nothing was typed.
QV_TYPING_PATH int TQvCustomMemo::InsertCharCount(QChar C)
{
    if (FReadOnly) return 0;
    if (FSyncEdit) {
        // Code 26 stands for a literal tab. It is converted only where the text is built, so the
        // later test for a tab with FTabAsSpaces does not match it and it stays a tab character.
        SyncInsertChar(C.unicode() == 26 ? QChar(u'\t') : C);
        return 0;
    }
    if (IsColumnBlock() && !FHexView) {
        // A typed key's record merges with the next typed key's (one step for the typed run).
        struct TTyped {
            // The flag is set before SetColSelText runs and the destructor clears it on leaving
            // the block, after the return value is ready.
            bool& flag;
            ~TTyped() { flag = false; }
        } typed{FColumnKeyTyped = true};
        SetColSelText(QString(C.unicode() == 26 ? QChar(u'\t') : C), true, true, false, false, false);
        return 1;
    }
    const bool wrapMode = FWordWrap || FForceWrap;
    if (!FColumnMode && !wrapMode && FCurX > LineLength(FCurY)) {
        // Past the line end: the central insertion fills the virtual space.
        InsertSelection(QString(C.unicode() == 26 ? QChar(u'\t') : C), false, false, false, false, true);
        return 0;
    }
    if (FCurY >= LineCount()) SetCurY(FCurY);
    FLetRefresh = false;
    // The selected text and its ordered bounds are taken before DeleteSelection, because the
    // replace record needs them once the text is gone.
    const QString replaced = Selection();
    const bool hasSel = !replaced.isEmpty();
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    std::unique_ptr<TReplaceUndo> rep;
    if (hasSel) {
        rep = std::make_unique<TReplaceUndo>();
        rep->SetSelection(this, x0, y0, x1, y1);
        CompareNoteFillers(*this, *rep, y0, y1);
    }
    TEditGuard halt(this, false);
    if (hasSel) DeleteSelection(false, false, false, false);

    // The caret is read only after the deletion, which can move it.
    int x = FCurX;
    const int y = FCurY;
    const bool fillerTyped = FTextDiffMode && !hasSel && y < LineCount() && !LineEnabled(y) && LineDiffKind(y) > 0;
    const int fillerKind = fillerTyped ? LineDiffKind(y) : 0;
    bool remoteEnabled = true;
    int remoteKind = 0;
    if (fillerTyped) {
        // With no partner, or a partner with fewer lines, the remote values keep their defaults of
        // enabled and kind 0, the same state an ordinary line gets.
        if (TQvCustomMemo* other = FTextDiffMemo; other && y < other->LineCount()) {
            remoteEnabled = other->LineEnabled(y);
            remoteKind = other->LineDiffKind(y);
            other->SetLineEnabled(y, true);
            other->SetLineDiffKind(y, 0);
            other->Invalidate();
        }
        SetLineEnabled(y, true);
        SetLineDiffKind(y, 0);
    }
    const int L = LineLength(y);
    // Wrapped rows get no virtual space: the caret is pulled back to the row end, so the padding
    // below does not apply.
    if (wrapMode) x = std::min(x, L);
    if (!FHexView && !FBinaryMode) OpenCollapsedHeadAt(y, x, false);
    QString text;
    if (FTabAsSpaces && C == u'\t' && !FBinaryMode) {
        // Fills up to the next tab stop: with a step of 4, x = 6 gives 2 spaces and x = 8 gives 4.
        text = QString(IndentStep() - x % IndentStep(), u' ');
    } else {
        text = QString(C.unicode() == 26 ? QChar(u'\t') : C);
        if (L < x && !wrapMode) {
            // The gap becomes part of the inserted text, so one undo record covers both. With L =
            // 5 and x = 8, typing "a" inserts three spaces and "a" at 5, and the caret ends at 9.
            text = QString(x - L, u' ') + text;
            x = L;
        }
    }
    if (!hasSel) ShiftTagHighlight(int(text.size()));   // the tag highlight stays on its characters
    {
        TEditGuard detach(this);
        // The store counts columns from 1, while x counts from 0.
        Store().InsertAt(y, text, x + 1);
        NoteWrapRows(y, y);
    }
    if (FLSPSyncronized) LSPMemoChangeSet(y, y, true);
    const int newX = x + int(text.size());
    if (FHexView) {
        FCurX = newX;
    } else {
        FLetRefresh = true;
        SetCurX(newX);
    }
    FOldCurX = TextLength(FCurY, FCurX);
    ClearSelection(false);

    if (!hasSel) {
        std::unique_ptr<TUndo> u;
        // A typed tab may have become several spaces, so it is recorded as a paste that carries
        // the whole text.
        if (C == u'\t') {
            auto p = TUndo::Make<TPasteUndo>(this, 0, 0, x, y, newX, y, QStringLiteral("#"), false);
            p->SetUnicodeText(text);
            u = std::move(p);
        } else {
            u = TUndo::Make<TInsertCharUndo>(this, 0, 0, x, y, newX, y, text, false);
        }
        // Typed on a compare filler row: it and the partner's row become ordinary lines; undo restores both.
        if (fillerTyped) {
            u->SetDiffEnabledLocal(false);
            u->SetDiffKindLocal(fillerKind);
            u->SetDiffEnabledRemote(remoteEnabled);
            u->SetDiffKindRemote(remoteKind);
        }
        AddUndo(std::move(u));
    } else {
        // The record pairs the removed text with the range from the old selection start to the new
        // caret, which is what now stands in its place.
        rep->SetUnicodeText(replaced);
        rep->SetUndoData(this, 0, 0, x0, y0, newX, y, QStringLiteral("#"), false);
        AddUndo(std::move(rep));
        // The replaced selection may have spanned several lines, so styles are dropped from there
        // on and not for one line only.
        ClearLineStylesFrom(y0 - 1);
        FLetRefresh = true;
        LinesChanged(true, false, true);
        SetUpdateFolding(true);
    }
    ChangeLineHistory(FCurY);
    if (!FHexView) {
        if (wrapMode || !hasSel) InvalidateLine(FCurY);
        // Only this line's end state is surely stale; InvalidateLine has dropped the following ones when the
        // change reaches them.
        ClearOwnLineStyle(FCurY);
        if (!IsQuietChar(C)) {
            FBkState.InvalidateCounter = 0;
            FBkState.UpdateInvalidate = true;
        }
        if (const TQvCustomMemoStyles* st = SyntaxStyles(); st && st->StringSymbol == C)
            SetUpdateFolding(true);
        UpdateRegion(FCurY, false, true);
    }
    FLetRefresh = true;
    return int(text.size());
}

void TQvCustomMemo::OverwriteChar(QChar C)
{
    if (FReadOnly || FSyncEdit) return;
    if (FCurY >= LineCount()) SetCurY(FCurY);
    if (CanCopy()) DeleteSelection(false, true, false, false);
    const bool wrapMode = FWordWrap || FForceWrap;
    const int y = FCurY;
    int x = FCurX;
    if (wrapMode && x > LineLength(y)) FCurX = LineLength(y);
    TEditGuard halt(this);
    QString typed;
    bool append = false;
    QChar replacedChar;
    if (FTabAsSpaces && C == u'\t') {
        // Overwriting a tab moves to the next tab stop without typing.
        const int stop = x + IndentStep() - x % IndentStep();
        // The stop is capped at the line end: with a step of 4, x = 5 and length 7, the stop is 8
        // and the caret goes to 7. No text changes, so no undo record is added.
        x = std::min(stop, LineLength(y));
        FLetRefresh = true;
        SetCurX(x);
        FOldCurX = TextLength(FCurY, FCurX);
        ClearSelection(true);
        return;
    }
    // After this padding x equals the line length, so the append branch below is taken.
    if (!wrapMode && LineLength(y) < x) Store().SetLineString(y, LineText(y) + QString(x - LineLength(y), u' '));
    typed = QString(C.unicode() == 26 ? QChar(u'\t') : C);
    const int newX = x + int(typed.size());
    if (x >= LineLength(y)) {
        append = true;
        Store().InsertAt(y, typed, x + 1);
    } else {
        // Must be read before the overwrite, since the undo record needs the old character.
        replacedChar = LineText(y).at(x);
        Store().OverWriteAt(y, typed, x + 1);
    }
    NoteWrapRows(y, y);
    FLetRefresh = true;
    SetCurX(newX);
    FOldCurX = TextLength(FCurY, FCurX);
    ChangeLineHistory(y);
    ClearSelection(true);
    if (append)
        AddUndo(TUndo::Make<TInsertCharUndo>(this, 0, 0, x, y, newX, y, typed, false));
    else
        AddUndo(TUndo::Make<TOverwriteCharUndo>(this, 0, 0, x, y, newX, y, QString(replacedChar), false));
    if (!FHexView) {
        InvalidateLine(y);
        ClearOwnLineStyle(y);
        if (!IsQuietChar(append ? C : replacedChar)) {
            FBkState.InvalidateCounter = 0;
            FBkState.UpdateInvalidate = true;
        }
        UpdateRegion(y, false, true);
    }
    if (FLSPSyncronized) LSPMemoChangeSet(y, y, true);
}

// Finds where the next word starts to the right of visual column v, on the nearest non-blank line
// at or above the given one. That line alone decides: if it has no such word the result is -1, and
// lines further up are not tried.
int TQvCustomMemo::SmartTabColumn(int line, int v, bool bVisual) const
{
    for (int l = line; l >= 0; --l) {
        const QString s = Store().GetTabExpanded(l);
        if (s.isEmpty() || Store().IsLineBlank(l)) continue;
        int p = v + 1;   // 1-based
        // Skips the rest of the current word, then the blanks after it. For "int  value" and v =
        // 0, p stops at 4, then at 6, giving column 5; from v = 5 it runs off the end and gives
        // -1.
        while (p <= s.size() && s[p - 1] != u' ') {
            if (s[p - 1] == u'\t') break;
            ++p;
        }
        while (p <= s.size() && (s[p - 1] == u' ' || s[p - 1] == u'\t')) ++p;
        if (p <= v + 1 || p > s.size()) return -1;
        return bVisual ? p - 1 : ToRealCursorPos(FCurY, p - 1, QString());
    }
    return -1;
}

void TQvCustomMemo::InsertTab()
{
    if (FReadOnly) return;
    // The search begins on the line above, so the first line is excluded.
    if (FSmartTab && FCurY > 0 && !FOverwrite && SelLength() == 0 && !FColumnMode) {
        const int v = FromRealCursorPos(FCurY, FCurX);
        const int t = SmartTabColumn(FCurY - 1, v, true);
        // Both values are visual columns. A result of -1 fails this test and falls through to an
        // ordinary tab; v = 0 and t = 5 insert five spaces, whatever FTabAsSpaces says.
        if (v < t) {
            SetSelectionText(QString(t - v, u' '));
            return;
        }
    }
    if (FOverwrite)
        OverwriteChar(u'\t');
    else
        InsertCharCount(u'\t');
}

QString TQvCustomMemo::GetAutoIndentString() const
{
    if (!FAutoIndent || FBinaryMode) return QString();
    int row = FCurY;
    // On a wrapped continuation row the indent comes from the main line's first row.
    if (FWordWrap) row = Store().GetWrappedMainLineNumber(row);
    const QString s = LineText(row);
    int n = 0;
    // On the caret's own row only blanks left of the caret count. With 8 leading spaces and the
    // caret at 3, the indent is 3, and the other 5 move down with the rest of the line.
    const int limit = row == FCurY ? FCurX : int(s.size());
    while (n < s.size() && n < limit && (s[n] == u' ' || s[n] == u'\t')) ++n;
    const QString indent = s.left(n);
    return FTabAsSpaces ? StringToVisual(indent) : indent;
}

void TQvCustomMemo::EnterPress()
{
    if (!CanEdit() || FReadOnly || FSyncEdit) return;
    // A column selection over several rows leaves Enter without effect.
    if (FColumnMode && FSelStartY != FSelEndY) return;
    if (FBinaryMode) {
        InsertCharCount(u'\r');
        InsertCharCount(u'\n');
        return;
    }
    UpdateCaretPos(false);
    FHideCaret = true;
    FLetRefresh = false;
    // Runs on every return below, including the one after EnterBetweenPair. The flags are reset
    // first, so the final UpdateCaretPos already sees the caret as no longer hidden.
    struct Restore {
        TQvCustomMemo* m;
        ~Restore()
        {
            m->FHideCaret = false;
            m->FMoveCaretXY = false;
            m->FLetRefresh = true;
            m->UpdateCaretPos(true);
        }
    } restore{this};
    if (FCurY >= LineCount()) SetCurY(FCurY);
    FLetRefresh = true;
    if (EnterBetweenPair()) return;
    // Computed before the insertion, because it depends on the present caret row and column.
    const QString indent = GetAutoIndentString();
    // With FChangeHistoryUndo set, Enter splits the line even in overwrite mode.
    if (!FOverwrite || FChangeHistoryUndo) {
        InsertSelection(QStringLiteral("\r\n") + indent, true);
    } else {
        // Overwrite mode: Enter moves to the next line and types nothing.
        if (CanCopy()) InsertSelection(QString(), true);
        // On the last line the caret is not moved.
        if (FCurY < LineCount() - 1) SetTextCursor(0, FCurY + 1, true);
    }
}
