// Undo and redo of typing, deleting, line insertion and deletion, selection deletion and pasting.
#include "QvMemoUndoTyping.h"
#include "common/QvHotPath.h"

#include "platform/Exception.h"

#include <algorithm>

namespace {

const QChar kCR(u'\r');
const QChar kLiteralTab(26);  // InsertChar puts it in as a tab, never expanded to spaces
const QString kCRLF = QStringLiteral("\r\n");
const QString kColumnRowBreak = QStringLiteral("\n\n");

using ChangeHistoryScope = TChangeHistoryScope;

// Pads a row with spaces to `column` when it is shorter; reports the change when synchronised.
void PadLine(IQvMemoUndoHost* memo, int row, int column) {
    const QString line = memo->LineText(row);
    if (row < 0 || row >= memo->LineCount() || line.length() >= column)
        return;
    memo->SetLineText(row, line + QString(column - line.length(), u' '));
    if (memo->LSPSyncronized())
        memo->LSPMemoChangeSet(row, row, true);
}

// Inserts one character of a record's text at the caret through the editor's own operations.
void TypeCharacter(IQvMemoUndoHost* memo, QChar c) {
    if (c == kCR)
        memo->EnterPress();
    else if (c == u'\t')
        memo->InsertChar(kLiteralTab);
    else
        memo->InsertChar(c);
}

// Where an inserted text that ends at column x of its last line and began on row y0 starts. A caret
// beyond the line end was padded with spaces that lead the text, so the before caret (x0) may lie past
// the start; anything but padding between the two means the text is not as recorded, and x0 stands.
int InsertedTextStart(IQvMemoUndoHost* memo, const QString& text, int x, int y0, int x0) {
    qsizetype firstBreak = 0;
    while (firstBreak < text.size() && text.at(firstBreak) != kCR && text.at(firstBreak) != u'\n')
        ++firstBreak;
    // A text on one row that starts at or after x0 leaves x0 standing whatever the row holds (the common step).
    if (firstBreak == text.size() && x - int(text.size()) >= x0)
        return x0;
    // Only padding to check needs the row's text (an undo step on a long row copies nothing).
    const int length = memo->RowLength(y0);
    const int start = firstBreak == text.size() ? x - int(text.size()) : int(length - firstBreak);
    if (start < 0 || start > x0 || start > length)
        return x0;
    if (start == x0)
        return start;
    const QString line = memo->LineText(y0);
    for (int i = start; i < x0 && i < line.length(); ++i)
        if (line.at(i) != u' ')
            return x0;
    return start;
}

} // namespace

// ---- TInsertCharUndo ----

QV_TYPING_PATH bool TInsertCharUndo::Append(TUndo* NewUndo) {
    auto* n = dynamic_cast<TInsertCharUndo*>(NewUndo);
    if (!n || !Memo())
        return false;
    if (n->FUndoCurX0 != FUndoCurX || n->FUndoCurY0 != FUndoCurY)
        return false;
    FUndoText += n->FUndoText;
    SetActionText(FUndoText);
    FUndoCurX = n->FUndoCurX;
    FUndoCurY = n->FUndoCurY;
    FOldUndoCurX = n->FOldUndoCurX;
    FOldUndoCurY = n->FOldUndoCurY;
    FUndoPos = n->FUndoPos;
    FKeyCount += n->FKeyCount;
    ShiftSavePosIndex(n->FKeyCount);
    return true;
}

void TInsertCharUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TInsertCharUndo*>(&AItem))
        FKeyCount = s->FKeyCount;
}

bool TInsertCharUndo::OneRow() const {
    return FUndoCurY0 == FUndoCurY &&
           std::none_of(FUndoText.cbegin(), FUndoText.cend(), [](QChar c) { return c == kCR || c == u'\n'; });
}

bool TInsertCharUndo::PlacesCaretOnUndo(IQvMemoUndoHost* memo) const {
    return !FUndoText.isEmpty() && memo->DeletesInRowAlone() && OneRow();
}

// Text typed on one row that starts where the caret goes back to (nearly every step): the editor takes the frame's
// and the deletion's work in one call, without the frame's generic steps that cannot apply there. Anything else,
// and whatever the editor declines, takes the common frame.
void TInsertCharUndo::Undo() {
    if (!FColumn && !FUndoText.isEmpty() && FUndoCurY0 == FUndoCurY && FUndoCurX - int(FUndoText.size()) >= FUndoCurX0 &&
        OneRow()) {
        // (the list set the editor in use; an editor with a split partner declines, so it is Memo()'s answer)
        IQvMemoUndoHost* memo = FMasterMemo;
        if (memo && memo->UndoTypedInRow(FUndoCurY, FUndoCurX0, FUndoCurX)) {
            ShiftSavePosIndex(-(FKeyCount - 1));
            // (rows are lines there: the frame's converted copies are the logical positions)
            RestoreLogicalPositions();
            return;
        }
    }
    TUndo::Undo();
}

// The typed run is exactly the text between the before and the after caret, line breaks and the
// indentation they brought included; it goes in one deletion.
void TInsertCharUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    const bool smartBackspace = memo->SmartBackspace();
    memo->SetSmartBackspace(false);
    {
        ChangeHistoryScope history(memo, true);
        memo->ClearSelection(true);
        // The frame put the caret on the record's row, unless the deletion places it (then it may be anywhere).
        const bool ownCaret = FOwnCaret;
        FOwnCaret = false;
        const int row = ownCaret ? FUndoCurY : memo->CurY();
        if (row < 0 || row >= memo->LineCount() || FUndoCurY0 < 0 || FUndoCurY0 >= memo->LineCount()) {
            memo->SetSmartBackspace(smartBackspace);
            return;
        }
        bool inRow = false;   // the one-row deletion ran whole: it cleared the styles and asked for the repaint
        if (!FUndoText.isEmpty()) {
            const int start = InsertedTextStart(memo, FUndoText, FUndoCurX, FUndoCurY0, FUndoCurX0);
            // Typing on one row (the common step) leaves out the selection and the caret's measuring per record.
            if (ownCaret || OneRow()) {
                inRow = memo->DeleteInRow(FUndoCurY, start, FUndoCurX);
                FOwnCaret = inRow && ownCaret;
            } else {
                memo->SetSelectionFields(start, FUndoCurY0, FUndoCurX, FUndoCurY);
                memo->DeleteSelection(true, false, false, false);
            }
        }
        ShiftSavePosIndex(-(FKeyCount - 1));

        // The record's row, also where a deletion that declined the edit left the caret elsewhere.
        const int line = ownCaret ? FUndoCurY : memo->CurY();
        if (memo->TextDiffMode() && !FDiffEnabledLocal) {
            inRow = false;
            if (IQvMemoUndoHost* other = memo->TextDiffMemo()) {
                other->SetLineEnabled(line, FDiffEnabledRemote);
                other->SetLineDiffKind(line, FDiffKindRemote);
            }
            memo->SetLineEnabled(line, FDiffEnabledLocal);
            memo->SetLineDiffKind(line, FDiffKindLocal);
        }
        if (!inRow) {
            memo->ClearLineStylesFrom(line);
            memo->Invalidate();
        }
    }
    memo->SetSmartBackspace(smartBackspace);
}

void TInsertCharUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, false);
    memo->ClearSelection(true);
    memo->SetCurY(FUndoCurY0);
    // The padding of a caret beyond the line end is part of the text.
    memo->SetCurX(std::min(FUndoCurX0, int(memo->LineText(FUndoCurY0).length())));
    for (QChar c : FUndoText) {
        TypeCharacter(memo, c);
        if (memo->TotalHexCount() >= 0)
            memo->SetTotalHexCount(memo->TotalHexCount() + 1);
    }
    ShiftSavePosIndex(FKeyCount - 1);
    if (memo->HexView())
        memo->Invalidate();
}

// ---- TOverwriteCharUndo ----

void TOverwriteCharUndo::Swap(bool bUndo) {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, bUndo);
    memo->ClearSelection(true);
    const int row = memo->CurY();
    QString line = memo->LineText(row);
    const int column = FUndoCurX0;
    if (FUndoText.length() != 1 || column < 0 || column >= line.length())
        throw Exception(QStringLiteral("Overwritten character outside the line (%1, %2)").arg(column).arg(row));
    memo->SetCurX(column);
    const QChar kept = line.at(column);
    line[column] = FUndoText.at(0);
    if (!bUndo)
        memo->MoveCursor(1);
    memo->SetLineText(row, line);
    memo->ChangeLineHistory(row);
    FUndoText = QString(kept);
    if (memo->LSPSyncronized())
        memo->LSPMemoChangeSet(row, row, !bUndo);
    if (!memo->HexView()) {
        memo->UpdateRegion(row, false, true);
        memo->ClearLineStylesFrom(row);
    }
    memo->Invalidate();
}

void TOverwriteCharUndo::PerformUndo() { Swap(true); }
void TOverwriteCharUndo::PerformRedo() { Swap(false); }

// ---- TDeleteCharUndo ----

bool TDeleteCharUndo::Append(TUndo* NewUndo) {
    auto* n = dynamic_cast<TDeleteCharUndo*>(NewUndo);
    if (!n)
        return false;
    IQvMemoUndoHost* memo = Memo();
    if (memo && memo->WordWrap() && n->FUndoPos0 != FUndoPos)
        return false;
    if (n->FUndoCurX0 != FUndoCurX || n->FUndoCurY0 != FUndoCurY || n->FIsBackspace != FIsBackspace)
        return false;
    FUndoText = FIsBackspace ? n->FUndoText + FUndoText : FUndoText + n->FUndoText;
    SetActionText(FUndoText);
    FUndoCurX = n->FUndoCurX;
    FUndoCurY = n->FUndoCurY;
    FOldUndoCurX = n->FOldUndoCurX;
    FOldUndoCurY = n->FOldUndoCurY;
    if (n->FDiffSyncChange)
        FDiffSyncChange = true;
    // Filler lines the merged keystroke removed must come back as well.
    for (auto& d : n->FDisabledLines)
        FDisabledLines.push_back(std::move(d));
    n->FDisabledLines.clear();
    FUndoPos = n->FUndoPos;
    FKeyCount += n->FKeyCount;
    ShiftSavePosIndex(n->FKeyCount);
    return true;
}

void TDeleteCharUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeleteCharUndo*>(&AItem)) {
        FIsBackspace = s->FIsBackspace;
        FKeyCount = s->FKeyCount;
    }
}

void TDeleteCharUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    memo->ClearSelection(true);
    const int cx = memo->CurX(), cy = memo->CurY();
    // Re-inserting from the last character at one place rebuilds the text in document order.
    for (qsizetype i = FUndoText.length() - 1; i >= 0; --i) {
        memo->SetCurY(cy);
        memo->SetCurX(cx);
        const int hex = memo->TotalHexCount();
        TypeCharacter(memo, FUndoText.at(i));
        if (memo->TotalHexCount() >= 0)
            memo->SetTotalHexCount(hex + 1);
        if (memo->HexView())
            memo->Invalidate();
    }
    ShiftSavePosIndex(-(FKeyCount - 1));
    PutBackDisabledLines(true);
}

void TDeleteCharUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, false);
    memo->ClearSelection(true);
    const bool smartBackspace = memo->SmartBackspace();
    memo->SetSmartBackspace(false);
    try {
        for (qsizetype i = 0; i < FUndoText.length(); ++i) {
            const int hex = memo->TotalHexCount();
            if (FIsBackspace)
                memo->Backspace();
            else
                memo->DeleteChar(-1, -1);
            if (memo->TotalHexCount() > 0)
                memo->SetTotalHexCount(hex - 1);
        }
    } catch (...) {
        memo->SetSmartBackspace(smartBackspace);
        throw;
    }
    ShiftSavePosIndex(FKeyCount - 1);
    if (memo->HexView())
        memo->Invalidate();
    memo->SetSmartBackspace(smartBackspace);
}

// ---- TDeleteLineUndo ----

void TDeleteLineUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeleteLineUndo*>(&AItem))
        FDocumentCleared = s->FDocumentCleared;
}

void TDeleteLineUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    memo->ClearSelection(true);
    const bool severalLines = FUndoText.contains(kCRLF);
    if (FDocumentCleared) {
        // The document kept its one empty line: the text goes back into it, no line is added.
        memo->SetTextCursor(0, 0, false);
        memo->InsertText(FUndoText, false);
    } else if (!severalLines) {
        memo->InsertLine(FUndoCurY0, FUndoText);
    } else if (FUndoCurY0 < memo->LineCount()) {
        memo->SetTextCursor(0, FUndoCurY0, false);
        memo->InsertText(FUndoText + kCRLF, false);
    } else {
        // The lines were the last ones: they go back after the end of the text.
        const int last = memo->LineCount() - 1;
        memo->SetTextCursor(memo->LineText(last).length(), last, false);
        memo->InsertText(kCRLF + FUndoText, false);
    }
}

void TDeleteLineUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, false);
    memo->SetSelectionFields(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
    memo->DeleteLine(-1);
}

// ---- TInsertLineUndo ----

void TInsertLineUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    memo->SetCurY(FUndoCurY);
    memo->ClearSelection(false);
    memo->DeleteCurrentLine();
}

void TInsertLineUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->ClearSelection(true);
    ChangeHistoryScope history(memo, false);
    memo->InsertLine(FUndoCurY, FUndoText);
}

// ---- TDeleteBufUndo ----

void TDeleteBufUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TDeleteBufUndo*>(&AItem))
        FDragDrop = s->FDragDrop;
}

void TDeleteBufUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    memo->ClearSelection(true);
    memo->SetSelectionFields(FUndoCurX, FUndoCurY, FUndoCurX, FUndoCurY);
    memo->SetCurY(FUndoCurY);
    memo->SetCurX(FUndoCurX);

    if (!FUnicodeText.contains(kColumnRowBreak)) {
        if (!memo->WordWrap() && !memo->ForceWrap())
            PadLine(memo, FUndoSelStartY, FUndoSelStartX);
        memo->InsertText(FUnicodeText, false);
    } else {
        // A column block: one row of text per line of the block, rows separated by LF LF.
        const int first = std::min(FUndoSelStartY, FUndoSelEndY);
        const int last = std::max(FUndoSelStartY, FUndoSelEndY);
        const int column = std::min(FUndoSelStartX, FUndoSelEndX);
        const QStringList rows = FUnicodeText.split(kColumnRowBreak);
        for (int line = first, k = 0; line <= last && k < rows.size(); ++line, ++k) {
            const QString& row = rows[k];
            if (row.isEmpty())
                continue;
            QString text = memo->LineText(line);
            if (text.length() < column)
                text += QString(column - text.length(), u' ');
            text.insert(column, row);
            memo->SetLineText(line, text);
            memo->ChangeLineHistory(line);
        }
        if (memo->LSPSyncronized())
            memo->LSPMemoChangeSet(first, last, true);
    }
    memo->GetHexCount();

    RestoreDisabledLines(false, false);

    int sx, sy, ex, ey;
    OldSelectionRows(sx, sy, ex, ey);
    memo->SetSelectionFields(sx, sy, ex, ey);
    memo->SetTextCursor(ex, ey, false);
}

void TDeleteBufUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->SetSelectionFields(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
    ChangeHistoryScope history(memo, false);
    if (FUnicodeText.contains(kColumnRowBreak))
        memo->DeleteColSelection(true, true, false, false);
    else
        memo->DeleteSelection(true, true, false, false);
    memo->GetHexCount();
}

// ---- TPasteUndo ----

void TPasteUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TPasteUndo*>(&AItem)) {
        FDragDrop = s->FDragDrop;
        FInsertAtBOL = s->FInsertAtBOL;
    }
}

void TPasteUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    if (FUndoText.isEmpty()) {
        memo->SetCurY(memo->SelStartY());
        memo->SetCurX(memo->SelStartX());
        return;
    }
    const int startX = FInsertAtBOL ? FUndoSelStartX
                                    : InsertedTextStart(memo, FUnicodeText, FUndoCurX, FUndoCurY0, FUndoCurX0);
    PadLine(memo, FUndoCurY0, startX);
    memo->SetSelectionFields(startX, FUndoCurY0, FUndoCurX, FUndoCurY);
    memo->DeleteSelection(true, true, false, false);
    if (FExpandAbbreviation)
        memo->ExitExpandClip();

    RestoreDisabledLines(true, true);
}

void TPasteUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->ClearSelection(true);
    const int startX =
        FInsertAtBOL ? FUndoSelStartX : std::min(FUndoCurX0, int(memo->LineText(FUndoCurY0).length()));
    memo->SetSelectionFields(startX, FUndoCurY0, startX, FUndoCurY0);
    memo->SetCurX(startX);
    ChangeHistoryScope history(memo, false);
    memo->InsertText(FUnicodeText, FInsertAtBOL);
}

// ---- TReplaceUndo ----

void TReplaceUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TReplaceUndo*>(&AItem)) {
        FInsertAtBOL = s->FInsertAtBOL;
        FOverwriteReplace = s->FOverwriteReplace;
    }
}

void TReplaceUndo::PerformUndo() {
    IQvMemoUndoHost* memo = Memo();
    ChangeHistoryScope history(memo, true);
    if (FUndoText.isEmpty()) {
        memo->SetCurY(memo->SelStartY());
        memo->SetCurX(memo->SelStartX());
    } else {
        QString& slot = SwapSlot();
        QString t = slot;
        QString removed;
        if (FInsertAtBOL) {
            t = memo->LineText(FUndoCurY0).left(FUndoSelStartX) + t;
            removed = memo->GetUnwrappedLine(FUndoSelStartY);
            memo->DeleteLogicalLineSilent(FUndoSelStartY);
            if (memo->LSPSyncronized())
                memo->LSPMemoChangeDelete(FUndoSelStartY, FUndoSelStartY, true);
            memo->SetSelectionFields(0, FUndoSelStartY, 0, FUndoSelStartY);
            memo->SetTextCursor(0, FUndoSelStartY, false);
        } else {
            memo->SetSelectionFields(FUndoCurX0, FUndoCurY0, FUndoCurX, FUndoCurY);
            PadLine(memo, FUndoCurY0, FUndoCurX0);
            removed = memo->Selection();
        }
        memo->InsertText(t, false);
        if (FExpandAbbreviation)
            memo->ExitExpandClip();
        slot = removed;
    }

    RestoreDisabledLines(false, true);

    int sx, sy, ex, ey;
    OldSelectionRows(sx, sy, ex, ey);
    if (FOverwriteReplace) {
        memo->SetTextCursor(sx, sy, false);
        memo->SetSelectionFields(sx, sy, sx, sy);
    } else {
        memo->SetSelectionFields(sx, sy, ex, ey);
        if (FInsertAtBOL)
            memo->SetTextCursor(sx, sy, false);
        else
            memo->SetTextCursor(ex, ey, false);
    }
}

void TReplaceUndo::PerformRedo() {
    IQvMemoUndoHost* memo = Memo();
    memo->ClearSelection(true);
    QString& slot = SwapSlot();
    QString t = slot;
    QString removed;
    if (FInsertAtBOL) {
        const QString line = memo->GetUnwrappedLine(FUndoSelStartY);
        memo->SetSelectionFields(0, FUndoSelStartY, t.length(), FUndoSelEndY);
        memo->DeleteSelectionSilent();
        t = t + kCRLF + line.mid(FUndoSelEndX);
        removed = line.mid(FUndoSelStartX, FUndoSelEndX - FUndoSelStartX);
    } else {
        memo->SetSelectionFields(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
        removed = memo->Selection();
    }
    ChangeHistoryScope history(memo, false);
    memo->InsertText(t, FInsertAtBOL);
    slot = removed;
}
