// Synchronised editing of the editor control: the word at the caret is tracked inside a block of lines, and each
// character typed, deleted or pasted into it is applied to every occurrence. Ending it leaves one undo record.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"

// Serves both ends of the mode and goes by the value FSyncEdit has on entry: when it is on, the
// selection becomes the block and its word is looked up at once; when it is off, the undo record
// is written and the block forgotten.
void TQvCustomMemo::DrawSyncBlock()
{
    if (FClosing) return;
    TSyncData& D = FSyncData;
    if (FSyncEdit) {
        int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
        OrderTextPositions(x0, y0, x1, y1);
        const bool wasSync = FSyncEdit;
        FSyncEdit = false;   // Selection reads the stream text
        FSyncBlock = Selection();
        FSyncEdit = wasSync;
        ClearSelection(false);
        D = TSyncData();
        D.xStart = x0;
        D.yStart = y0;
        // SyncApplyWord moves D.xEnd as the last line grows or shrinks, while FSyncXEnd0 keeps the
        // end column the block started with.
        D.xEnd = FSyncXEnd0 = x1;
        D.yEnd = y1;
        FSyncModified = false;
        SyncFindWords();
        Invalidate();
        return;
    }
    if (FSyncBlock.isEmpty() && !FSyncModified) return;
    if (FSyncModified) {
        // Undo takes the edited block back to the text it had; redo selects that text's extent again.
        auto u = TUndo::Make<TReplaceUndo>(this, 0, 0, D.xStart, D.yStart, D.xEnd, D.yEnd, QStringLiteral("#"), false);
        u->SetUnicodeText(FSyncBlock);
        // The restored text ends at its old column, so this takes FSyncXEnd0, whereas the range to
        // be replaced above ends at the moved D.xEnd.
        u->SetSelection(this, D.xStart, D.yStart, FSyncXEnd0, D.yEnd);
        AddUndo(std::move(u));
    }
    FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
    D = TSyncData();
    FSyncModified = false;
    FSyncBlock.clear();
    Invalidate();
}

// Returns true when the tracked word may have changed and a repaint is due. Caret columns count
// from 0 but WordStartCurX and LinePositions from 1, which explains the +1 and -1 steps in the
// Sync methods. With "foo bar" and FCurX 5, the delimiter scan gives a = 4, e = 7, the word "bar"
// and start 5.
bool TQvCustomMemo::SyncFindWords()
{
    if (!FSyncEdit || FCurY < 0 || FCurY >= LineCount()) return false;
    TSyncData& D = FSyncData;
    const QString line = LineText(FCurY);
    QString word;
    int start = 0;
    bool selAtCaret = false;
    if (FSelStartY == FSelEndY && FSelStartX != FSelEndX) {
        const int lo = std::min(FSelStartX, FSelEndX), hi = std::max(FSelStartX, FSelEndX);
        word = line.mid(lo, hi - lo);
        start = lo + 1;
        selAtCaret = true;
    } else if (!D.WordAtCaret.isEmpty() && FCurY == D.WordStartCurY && D.WordStartCurX <= FCurX + 1 &&
               FCurX < D.WordStartCurX + D.WordAtCaret.size()) {
        // The word stays tracked while the caret is in it or right behind its last character:
        // three characters at column 5 hold for FCurX 4 to 7.
        word = D.WordAtCaret;
        start = D.WordStartCurX;
        selAtCaret = D.SelAtCaret;
    } else {
        int a = std::min<int>(FCurX, int(line.size())), e = a;
        while (a > 0 && !IsDelimiterChar(line.at(a - 1))) --a;
        while (e < line.size() && !IsDelimiterChar(line.at(e))) ++e;
        word = line.mid(a, e - a);
        start = a + 1;
    }
    D.WordStartCurY = FCurY;
    D.WordStartCurX = start;
    D.SelAtCaret = selAtCaret;
    // A word reaching over an edge of the block is not tracked. With xEnd 10, three characters
    // starting at column 8 just fit, because 8 + 3 does not exceed 11.
    if ((FCurY == D.yStart && start < D.xStart + 1) || (FCurY == D.yEnd && start + word.size() > D.xEnd + 1)) {
        D.WordAtCaret.clear();
        D.aPos.clear();
        return true;
    }
    // For equal text the stored positions are kept without a new search; SyncApplyWord has carried
    // them along with each change.
    if (word == D.WordAtCaret) return false;
    D.aPos.clear();
    D.WordAtCaret = word;
    if (word.isEmpty()) return true;
    const TQvCustomMemoStyles* st = SyntaxStyles();
    const Qt::CaseSensitivity cs = !st || st->KeywordCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int last = std::min(D.yEnd, LineCount() - 1);
    for (int y = D.yStart; y <= last; ++y) {
        const QString s = LineText(y);
        const int from = y == D.yStart ? D.xStart : 0;
        const int to = y == D.yEnd ? std::min<int>(D.xEnd, int(s.size())) : int(s.size());
        TSyncRow row;
        row.line = y;
        for (qsizetype p = s.indexOf(word, from, cs); p >= 0 && p + word.size() <= to; p = s.indexOf(word, p + 1, cs)) {
            const qsizetype e = p + word.size();
            // A word found by its delimiters matches whole words only, so "bar" passes over
            // "barn"; a selected piece matches inside words too.
            if (!selAtCaret && !((p == 0 || IsDelimiterChar(s.at(p - 1))) && (e == s.size() || IsDelimiterChar(s.at(e)))))
                continue;
            row.LinePositions.push_back(int(p) + 1);
        }
        if (!row.LinePositions.empty()) D.aPos.push_back(std::move(row));
    }
    return true;
}

void TQvCustomMemo::SyncApplyWord()
{
    TSyncData& D = FSyncData;
    // SyncChangeWord must have set both words first: the old one is what the lines still hold, the
    // new one replaces it.
    const int d = int(D.WordAtCaret.size() - D.oldWordAtCaret.size());
    const int oldLen = int(D.oldWordAtCaret.size());
    const int wordX = D.WordStartCurX;
    bool changed = false;
    {
        TEditGuard guard(this);
        for (TSyncRow& row : D.aPos) {
            if (row.line < 0 || row.line >= LineCount()) continue;
            QString s = LineText(row.line);
            for (int n = 0; n < row.LinePosCount(); ++n) {
                const int p = row.LinePositions[size_t(n)];
                // Positions ascend, and each replacement already made on this line has shifted the
                // rest by d. Turning "ab" into "abc" at columns 1 and 6 gives d = 1, so the second
                // is replaced at column 7.
                const int np = p + n * d;
                s.replace(np - 1, oldLen, D.WordAtCaret);
                row.LinePositions[size_t(n)] = np;
                // The comparison uses the copy wordX, as this assignment changes the field while
                // the loop is still running.
                if (row.line == D.WordStartCurY && p == wordX) D.WordStartCurX = np;
            }
            Store().SetLineString(row.line, s);
            NoteWrapRows(row.line, row.line);
            ChangeLineHistory(row.line);
            // A language server's copy follows every changed line.
            if (FLSPSyncronized) LSPMemoChangeSet(row.line, row.line, false);
            if (row.line == D.yEnd) D.xEnd += row.LinePosCount() * d;
            changed = true;
        }
    }
    if (changed) {
        ClearLineStylesFrom(D.yStart);
        UpdateRegion(D.yStart, true, false);
        if (FLSPSyncronized) FireMemoChange();
    }
    ClearSelection(false);
    Invalidate();
}

// Finds the last occurrence on the caret's line that starts at or before the caret; a caret right
// behind it still counts. b receives its column and k the number of occurrences before it, plus
// itself with bCountOwn. Callers multiply k by the length change to move the caret.
bool TQvCustomMemo::SyncOccurrenceAtCaret(int& b, int& k, bool bCountOwn) const
{
    b = k = 0;
    const TSyncData& D = FSyncData;
    for (const TSyncRow& row : D.aPos) {
        if (row.line != FCurY) continue;
        int found = -1;
        for (int n = 0; n < row.LinePosCount(); ++n)
            if (row.LinePositions[size_t(n)] - 1 <= FCurX) found = n;
        if (found < 0) return false;
        const int start = row.LinePositions[size_t(found)];
        if (FCurX > start - 1 + D.WordAtCaret.size()) return false;
        b = start;
        k = found + (bCountOwn ? 1 : 0);
        return true;
    }
    return false;
}

void TQvCustomMemo::SyncChangeWord(const QString& word, int caretX)
{
    // The old word has to be saved before it is overwritten, since SyncApplyWord takes the length
    // to replace from it.
    FSyncData.oldWordAtCaret = FSyncData.WordAtCaret;
    FSyncData.WordAtCaret = word;
    SyncApplyWord();
    FCurX = std::max(0, caretX);
    ClearSelection(false);
    FOldCurX = TextLength(FCurY, FCurX);
    FSyncModified = true;
    UpdateCaretPos(true);
}

void TQvCustomMemo::SyncInsertChar(QChar source)
{
    SyncInsertString(QString(source));
}

void TQvCustomMemo::SyncInsertString(const QString& Value)
{
    if (Value.isEmpty()) return;
    if (FSelStartX != FSelEndX || FSelStartY != FSelEndY) SyncDeleteSelection();
    if (FCurY >= LineCount()) SetCurY(FCurY);
    int b, k;
    // Outside every occurrence nothing in the text can change.
    if (!SyncOccurrenceAtCaret(b, k, true)) return;
    QString w = FSyncData.WordAtCaret;
    w.insert(FCurX - b + 1, Value);
    // The caret's own occurrence counts here because the caret moves behind the inserted text.
    // With "ab" at columns 1 and 6 and FCurX 7, typing one character gives k = 2 and puts the
    // caret at 9.
    SyncChangeWord(w, FCurX + k * int(Value.size()));
}

void TQvCustomMemo::SyncDeleteChar()
{
    if (FSyncData.WordAtCaret.isEmpty()) return;
    if (FCurY >= LineCount()) SetCurY(FCurY);
    int b, k;
    if (!SyncOccurrenceAtCaret(b, k, false)) return;
    const int i = FCurX - b + 1;
    if (i < 0 || i >= FSyncData.WordAtCaret.size()) return;
    QString w = FSyncData.WordAtCaret;
    w.remove(i, 1);
    // Only earlier occurrences pull the caret left, as the removed character lies behind it. With
    // "abc" at columns 1 and 6 and FCurX 6, "b" goes, k is 1 and the caret lands on 5.
    SyncChangeWord(w, FCurX - k);
}

void TQvCustomMemo::SyncDeleteSelection()
{
    if (FSyncData.WordAtCaret.isEmpty()) return;
    if (FCurY >= LineCount()) SetCurY(FCurY);
    int b, k;
    const int lo = std::min(FSelStartX, FSelEndX), len = std::abs(FSelEndX - FSelStartX);
    if (FSelStartY != FSelEndY || len == 0) return;
    const int caret = FCurX;
    // SyncOccurrenceAtCaret reads FCurX, so the caret is lent to the start of the selection and
    // restored before any refusal can return.
    FCurX = lo;
    const bool inside = SyncOccurrenceAtCaret(b, k, false);
    FCurX = caret;
    if (!inside) return;
    const int i = lo - b + 1;
    // The selection must lie within one occurrence. In "counter" at column 1, selecting from 2 to
    // 5 gives i = 2 and len = 3, leaving "coer" everywhere.
    if (i < 0 || i + len > FSyncData.WordAtCaret.size()) return;
    QString w = FSyncData.WordAtCaret;
    w.remove(i, len);
    SyncChangeWord(w, lo - k * len);
}

// The mouse: a caret placed on a line outside the block ends the synchronised edit; inside, the word at the
// caret is tracked again.
void TQvCustomMemo::MouseSyncEditCheck()
{
    if (!FSyncEdit) return;
    if (FCurY < FSyncData.yStart || FCurY > FSyncData.yEnd) {
        // The mode is switched off first because DrawSyncBlock writes the undo record only when it
        // finds FSyncEdit off.
        SetSyncEdit(false);
        DrawSyncBlock();
    } else if (SyncFindWords()) {
        Invalidate();
    }
}
