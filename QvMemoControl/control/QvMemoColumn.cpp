// Column blocks of the editor control: the block as text, filling or replacing it with a text, deleting it or one
// character on each of its lines. Every operation works on visual columns, so a block keeps straight edges over
// lines with tabs, and records one undo entry.
#include "QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/undo/QvMemoUndoColumn.h"

#include <QRegularExpression>

// Each axis is sorted on its own, so a block dragged in any direction gives the same corners.
// Without tabs, a drag from column 8 of row 5 to column 3 of row 2 gives left 3, right 8, top 2,
// bottom 5. Left and right are visual columns; each row must convert them back to its own
// character index.
TQvCustomMemo::TColCorners TQvCustomMemo::ColumnCorners() const
{
    TColCorners c;
    c.left = FromRealCursorPos(FSelStartY, FSelStartX);
    c.right = FromRealCursorPos(FSelEndY, FSelEndX);
    c.top = FSelStartY;
    c.bottom = FSelEndY;
    if (c.left > c.right) std::swap(c.left, c.right);
    if (c.top > c.bottom) std::swap(c.top, c.bottom);
    return c;
}

// A block over several rows counts even with no width: that is the column caret, on which typing
// and deleting act in every row.
QV_TYPING_PATH bool TQvCustomMemo::IsColumnBlock() const
{
    return FColumnMode && (FSelStartY != FSelEndY || CanCopy());
}

void TQvCustomMemo::SetColumnBlockAt(int vx, int top, int bottom)
{
    if (!FColumnMode) return;
    // Both ends are converted on their own rows, since tabs can give one visual column different
    // character indexes.
    FSelStartX = ToRealCursorPos(top, vx, QString());
    FSelEndX = ToRealCursorPos(bottom, vx, QString());
    FSelStartY = top;
    FSelEndY = bottom;
    FPrevSelX = FCurX;
    FPrevSelY = bottom;
    FCurY = bottom;
    FCurX = FSelEndX;
}

QString TQvCustomMemo::GetColumnSelText() const
{
    if (FClosing || LineCount() == 0) return QString();
    if (FSelStartX == FSelEndX && FSelStartY == FSelEndY) return QString();
    const TColCorners c = ColumnCorners();
    const int bottom = std::min(c.bottom, LineCount() - 1);
    QString out;
    for (int y = std::max(0, c.top); y <= bottom; ++y) {
        const QString s = LineText(y);
        const int cl = ToRealCursorPos(y, c.left, QString()), cr = ToRealCursorPos(y, c.right, QString());
        // A block over several rows is padded to full width: columns 1 to 5 of "abc" give "bc" and
        // two spaces. A block on one row stays unpadded.
        QString piece = cl < s.size() ? s.mid(cl, cr - cl) : QString();
        if (c.top != c.bottom && piece.size() < cr - cl) piece += QString(cr - cl - piece.size(), u' ');
        if (y > c.top) out += QStringLiteral("\r\n");
        out += piece;
    }
    // The text ends before its first NUL character, even if more rows follow.
    if (const qsizetype z = out.indexOf(QChar(0)); z >= 0) out.truncate(z);
    return out;
}

namespace {
// A text's lines; a break at the very end adds no empty line. Text from other programs breaks with LF alone.
QStringList ColumnPieces(const QString& text)
{
    // The pair comes first in the pattern, so CR LF is one break and not two. "a\r\nb\n" gives two
    // pieces, and an empty text still gives one empty piece, so callers may take the first without
    // asking.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList pieces = text.split(breaks);
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
    return pieces;
}
}  // namespace

void TQvCustomMemo::SetColSelText(const QString& AValue, bool bAllColumns, bool bUndo, bool bSelect, bool bPaste,
                                  bool bDropMoveText)
{
    if (FSyncEdit || FWordWrap || FReadOnly || FClosing) return;
    FOffsetScrollMode = osmNotAllow;
    QString value = AValue;
    // Only text that is not pasted and starts with a tab is expanded. With a tab size of 4 and the
    // caret at 6, the tab becomes 4 - 6 % 4 = 2 spaces.
    if (FTabAsSpaces && !bPaste && value.startsWith(u'\t'))
        value.replace(u'\t', QString(FTabSize - FCurX % FTabSize, u' '));
    const QStringList pieces = ColumnPieces(value);
    const int n = int(pieces.size());

    const bool hasBlock = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
    TColCorners c = ColumnCorners();
    // Without a selection the caret acts as a block of no width, so nothing is removed.
    if (!hasBlock) {
        c.left = c.right = FromRealCursorPos(FCurY, FCurX);
        c.top = c.bottom = FCurY;
    }
    // Only the selected rows give up their text: a clip with more lines than the block goes on below it at the
    // block's column, into the rows as they are (short ones padded), and fewer lines replace that many rows.
    const int blockBottom = c.bottom;
    if (c.top != c.bottom && !(bAllColumns && n == 1)) c.bottom = c.top + n - 1;
    const bool width = c.left != c.right;
    const int caretV0 = c.left, top = c.top;
    const int insEnd = (bAllColumns && n == 1) ? c.bottom : top + n - 1;
    // For a block on rows 2 to 4, five pieces insert on rows 2 to 6 but remove only on 2 to 4; two
    // pieces remove and insert on rows 2 and 3, and row 4 keeps its text.
    const int removeEnd = std::min({c.bottom, blockBottom, LineCount() - 1});

    TEditGuard guard(this);
    std::vector<TColLineEdit> edits;
    int added = 0, pieceWidth = 0;
    bool padded = false;
    for (const QString& p : pieces) pieceWidth = std::max(pieceWidth, int(p.size()));
    if (bAllColumns) pieceWidth = int(pieces.first().size());
    for (int y = top; y <= std::max(removeEnd, insEnd); ++y) {
        // Pieces that run past the last line get new empty rows; their count goes into the undo
        // record.
        if (y >= LineCount()) {
            Store().InsertSilent(LineCount(), QString());
            ++added;
            if (FLSPSyncronized) LSPMemoChangeInsert(y, y, false);
        }
        QString s = LineText(y);
        const int cl = ToRealCursorPos(y, c.left, QString());
        TColLineEdit e{y, cl, QString(), QString()};
        if (width && y <= removeEnd && cl < s.size()) {
            const int cr = std::min<int>(ToRealCursorPos(y, c.right, QString()), int(s.size()));
            e.Removed = s.mid(cl, cr - cl);
            s.remove(cl, cr - cl);
        }
        if (y <= insEnd) {
            const QString& piece = bAllColumns ? pieces.first() : pieces.at(y - top);
            if (!piece.isEmpty()) {
                // The padding is part of the inserted text, so the record covers it too: "ab" with
                // the block at index 5 gets three spaces and the piece at position 2. An empty
                // piece pads nothing.
                if (s.size() < cl) {
                    e.Pos = int(s.size());
                    e.Inserted = QString(cl - s.size(), u' ');
                    padded = true;
                }
                e.Inserted += piece;
                s.insert(e.Pos, e.Inserted);
            }
        }
        // A row that neither loses nor gains text gets no change mark and no undo entry.
        if (e.Removed.isEmpty() && e.Inserted.isEmpty()) continue;
        Store().SetLineString(y, s);
        ChangeLineHistory(y);
        if (FLSPSyncronized) LSPMemoChangeSet(y, y, false);
        edits.push_back(std::move(e));
    }
    const int lastLine = std::max(insEnd, top);
    const int endV = c.left + pieceWidth;
    ClearLineStylesFrom(top);
    UpdateRegion(top, true, false);
    if (!FPasteDoNotMoveCursor) {
        FCurY = top;
        FCurX = ToRealCursorPos(top, endV, QString());
    }
    if (!FSelectionDrag) ClearSelection(false);
    FOldCurX = TextLength(FCurY, FCurX);

    // The block's width picks the record: a replace for a block that had width, a paste for a bare
    // column caret.
    if (bUndo && !edits.empty()) {
        std::unique_ptr<TColUndoBase> u;
        if (width) {
            auto r = std::make_unique<TColReplaceUndo>();
            r->SetCString(value);
            r->SetColAllColumns(bAllColumns);
            r->SetAddedTrailingSpaces(padded);
            u = std::move(r);
        } else {
            auto r = std::make_unique<TColPasteUndo>();
            r->SetDragDrop(bDropMoveText);
            r->SetAddedTrailingSpaces(padded);
            u = std::move(r);
        }
        u->SetUndoData(this, 0, 0, caretV0, top, endV, bAllColumns ? c.bottom : lastLine, value, true);
        u->SetSelection(this, c.left, top, c.right, std::min(c.bottom, blockBottom));
        u->SetUnicodeText(pieces.join(QStringLiteral("\r\n")));
        u->SetAddedLines(added);
        u->SetAllColumns(bAllColumns);
        u->SetTyped(FColumnKeyTyped);
        u->LineEdits() = std::move(edits);
        AddUndo(std::move(u));
    }
    if (bSelect) {
        SetSelectionFields(ToRealCursorPos(top, caretV0, QString()), top, ToRealCursorPos(lastLine, endV, QString()),
                           lastLine);
        FCurY = lastLine;
    } else if (bAllColumns && !FSelectionDrag && c.bottom != top) {
        // The column caret stays behind the new text on the same rows, so the next typed character
        // again goes into each of them.
        SetColumnBlockAt(endV, top, c.bottom);
    }
    if (FLSPSyncronized) FireMemoChange();
    if (FLetRefresh) {
        LinesChanged(true, false, true);
        Invalidate();
    }
}

// Deletes the block's width, or with bDelChar one character per row, at the column or before it
// for a backspace. The corners and the caret are read before the selection is cleared, because the
// steps after it still need them.
void TQvCustomMemo::DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace)
{
    if (!CanEdit() || FWordWrap || FSyncEdit || FReadOnly || FTextDiffMode) return;
    TColCorners c = ColumnCorners();
    if (!bDelChar && c.left == c.right) return;
    // A column caret at column 0 has nothing before it; a block of width is deleted wherever the caret is.
    if (bDelChar && bBackSpace && FCurX == 0) return;
    if (LineCount() == 0) {
        FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
        return;
    }
    c.bottom = std::min(c.bottom, LineCount() - 1);
    c.top = std::max(c.top, 0);
    const int caretV0 = FromRealCursorPos(FCurY, FCurX), caretY0 = FCurY;
    FCurY = c.bottom;
    // For a backspace the new column is the rightmost one reached on the edited rows, gathered in
    // the loop from 0. If a tab takes one row from column 4 to 0 and a letter takes another to 3,
    // the result is 3.
    int t = bDelChar && bBackSpace ? 0 : c.left;
    ClearSelection(true);
    std::vector<TColLineEdit> edits;
    {
        TEditGuard guard(this);
        for (int y = c.top; y <= c.bottom; ++y) {
            const QString s = LineText(y);
            const int cl = ToRealCursorPos(y, c.left, QString());
            int from = cl, len = 1;
            if (!bDelChar) {
                len = ToRealCursorPos(y, c.right, QString()) - cl;
            } else if (bBackSpace) {
                // Rows with nothing directly before the block's column are left alone.
                if (cl == 0 || cl > s.size()) continue;
                from = cl - 1;
                t = std::max(t, FromRealCursorPos(y, from));
            }
            if (from >= s.size() || len <= 0) continue;
            len = std::min<int>(len, int(s.size()) - from);
            edits.push_back({y, from, s.mid(from, len), QString()});
            // DeleteAt counts characters from 1, hence the added one.
            Store().DeleteAt(y, from + 1, len);
            if (bUndo) ChangeLineHistory(y);
        }
    }
    // With no row edited, t would still be 0 and throw the caret to the line start, so the column
    // stays where it was.
    if (edits.empty() && bDelChar && bBackSpace) t = c.left;
    FCurX = ToRealCursorPos(FCurY, t, QString());
    ClearLineStylesFrom(c.top);
    UpdateRegion(FCurY, true, true);
    SelectionChanged();
    if (bRepaint && FLetRefresh) Invalidate();
    // A block of no width remains over the same rows, so a repeated Delete or Backspace works on
    // all of them again.
    SetColumnBlockAt(t, c.top, c.bottom);
    FOldCurX = TextLength(FCurY, FCurX);
    if (bUndo && !edits.empty()) {
        auto u = std::make_unique<TColDeleteBufUndo>();
        u->SetUndoData(this, 0, 0, caretV0, caretY0, t, FCurY, QString(), true);
        u->SetSelection(this, c.left, c.top, c.right, c.bottom);
        u->SetUndoDelChar(bDelChar);
        u->SetUndoBackspace(bBackSpace);
        u->LineEdits() = std::move(edits);
        AddUndo(std::move(u));
    }
    if (FLSPSyncronized) LSPMemoChangeSet(c.top, c.bottom, true);
}

void TQvCustomMemo::ColumnPaste(const QString& text)
{
    if (FReadOnly || !CanEdit() || text.isEmpty()) return;
    // An ordinary selection goes first, with its own undo entry; otherwise its ends would be taken
    // for the corners of a block.
    if (!FColumnMode && CanCopy()) DeleteSelection(true, true, false, false);
    const bool oneLine = ColumnPieces(text).size() == 1;
    // A single line fills every row of a block over several rows; other text goes down from the
    // top row, one piece per row. A break at the end does not matter: "abc\n" is still one line.
    SetColSelText(text, oneLine && FColumnMode && FSelStartY != FSelEndY, true, false, true, false);
}
