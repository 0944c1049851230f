// The stand-in editor of the undo tests and benchmarks.
#include "UndoTestHost.h"

#include "QvMemoControl/undo/QvMemoUndoTyping.h"


// The text starts with one empty row because the editing methods read LineText(FCurY) without
// checking for an empty store. RemoveRows() and SetText() keep the same rule: there is at least
// one row.
UndoTestHost::UndoTestHost() : Lines(this) {
    Lines.AppendRow(QString());
    List.SetMasterMemo(this);
}

void UndoTestHost::InsertRows(int row, const QStringList& texts) {
    if (texts.size() == 1) {
        Lines.InsertSilent(row, texts[0]);
        return;
    }
    // More than one row is opened in a single call and then filled, so the rows below shift once.
    Lines.PrepareLines(row, int(texts.size()) + 1);  // room for texts.size() rows at `row`
    for (qsizetype i = 0; i < texts.size(); ++i)
        Lines.Put(row + i, texts[i]);
}

// Both ends are inclusive. When the whole text goes, an empty row is put back so that caret row 0
// still exists.
void UndoTestHost::RemoveRows(int first, int last) {
    Lines.DeleteLinesSilent(first, last, false);
    if (Lines.GetCount() == 0)
        Lines.AppendRow(QString());
}

void UndoTestHost::SetText(const QString& text) {
    // Rows are split at '\n' alone, so a '\r' in the text stays part of its row. An empty text
    // splits into one empty string and gives one empty row.
    Lines.ClearQuick();
    for (const QString& s : text.split(u'\n'))
        Lines.AppendRow(s);
    // The caret is reset before ClearSelection(), which collapses the selection onto the caret.
    FCurX = FCurY = 0;
    ClearSelection(true);
    List.Clear();
}

QString UndoTestHost::Text() const {
    QStringList out;
    for (int i = 0; i < LineCount(); ++i)
        out << Lines.Get(i);
    return out.join(u'\n');
}

void UndoTestHost::Select(int sx, int sy, int ex, int ey) {
    // The end point may lie before the start. The fields keep that direction, and the methods that
    // need document order swap their own copies.
    SetSelectionFields(sx, sy, ex, ey);
    FCurX = ex;
    FCurY = ey;
}

bool UndoTestHost::HasSelection() const {
    // A negative row means no selection, and so do two equal ends, which is the state
    // ClearSelection() leaves.
    return FSelStartY >= 0 && FSelEndY >= 0 && (FSelStartX != FSelEndX || FSelStartY != FSelEndY);
}

void UndoTestHost::Save() {
    List.SetSavePosIndex(0);
    List.SetSavePos(List.Pos());
}

void UndoTestHost::ClearAndSetModified(bool bClear, bool bOnlyIfModified) {
    // The list is cleared before Modified() is asked, so with both flags set the question is about
    // the state after the clearing.
    if (bClear)
        List.Clear();
    if (bOnlyIfModified && !Modified())
        return;
    List.SetSavePosIndex(100);
}

void UndoTestHost::ReadLanguageValue(const QString& section, const QString& key, QString& value) {
    // For other keys, or with no translation set, value is left as the caller passed it, so the
    // caller's default stands.
    if (section == QLatin1String("Messages") && key == QLatin1String("172") && !Translation172.isEmpty())
        value = Translation172;
}

void UndoTestHost::SetTextCursor(int cx, int cy, bool bClearSelection) {
    SetCurY(cy);
    SetCurX(cx);
    if (bClearSelection)
        ClearSelection(true);
}

void UndoTestHost::SetSelectionFields(int sx, int sy, int ex, int ey) {
    FSelStartX = sx;
    FSelStartY = sy;
    FSelEndX = ex;
    FSelEndY = ey;
}

void UndoTestHost::ClearSelection(bool) {
    // The selection becomes an empty one at the caret, so callers move the caret first. The
    // argument has no effect.
    FSelStartX = FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
}

QString UndoTestHost::LineText(int row) const {
    return Lines.Get(row);
}

void UndoTestHost::SetLineText(int row, const QString& text) {
    Lines.Put(row, text);
}

void UndoTestHost::InsertLineSilent(int row, const QString& text) {
    // Clamping to LineCount(), not LineCount() - 1, lets a row past the end be appended.
    Lines.InsertSilent(std::clamp(row, 0, LineCount()), text);
}

void UndoTestHost::DeleteLogicalLineSilent(int row) {
    RemoveRows(row, row);
}

bool UndoTestHost::LineEnabled(int row) const { return Lines.RowEnabled(row); }
void UndoTestHost::SetLineEnabled(int row, bool value) {
    Lines.ModifyLineAttribute(row, [&](TAttribute& a) { a.Enabled = value; });
}
int UndoTestHost::LineDiffKind(int row) const {
    int kind = 0;
    // The attribute is read through the modifying call, hence the const_cast. The lambda only
    // copies the field out and changes nothing.
    const_cast<TQvMemoStrings&>(Lines).ModifyLineAttribute(row, [&](TAttribute& a) { kind = a.TextDiffKind; });
    return kind;
}
void UndoTestHost::SetLineDiffKind(int row, int kind) {
    Lines.ModifyLineAttribute(row, [&](TAttribute& a) { a.TextDiffKind = std::int8_t(kind); });
}

void UndoTestHost::AddFillerRow(int row, int kind) {
    Lines.InsertSilent(row, QString());
    // A disabled row is what DeleteChar() takes for a filler. No undo record is made for it.
    SetLineEnabled(row, false);
    SetLineDiffKind(row, kind);
}

QString UndoTestHost::Selection() const {
    if (!HasSelection())
        return QString();
    // The ends are swapped in copies, so the fields keep their direction. With rows "abc" and
    // "def", a selection from (1,0) to (2,1) gives "bc\r\nde", and so does the reverse one.
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    if (sy == ey)
        return LineText(sy).mid(sx, ex - sx);
    QStringList parts{LineText(sy).mid(sx)};
    for (int y = sy + 1; y < ey; ++y)
        parts << LineText(y);
    parts << LineText(ey).left(ex);
    return parts.join(QStringLiteral("\r\n"));
}

QString UndoTestHost::RemoveRange(int sx, int sy, int ex, int ey) {
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    // Selection() works on the fields, so they are set to the range for one call and then
    // restored. The restored values may point into text that is about to go, which is why callers
    // collapse the selection afterwards.
    const int saveSX = FSelStartX, saveSY = FSelStartY, saveEX = FSelEndX, saveEY = FSelEndY;
    SetSelectionFields(sx, sy, ex, ey);
    const QString removed = Selection();
    SetSelectionFields(saveSX, saveSY, saveEX, saveEY);
    // Both parts are read before the row is written, because sy and ey may be the same row: taking
    // 2 to 4 out of "abcdef" keeps "ab" and "ef" and leaves "abef".
    const QString head = LineText(sy).left(sx);
    const QString tail = LineText(ey).mid(ex);
    SetLineText(sy, head + tail);
    if (ey > sy)
        RemoveRows(sy + 1, ey);
    FCurX = sx;
    FCurY = sy;
    return removed;
}

// x and y go in as the insertion point and come out as the end of the inserted text. The caret
// fields, the selection and the undo list are not touched.
void UndoTestHost::InsertAt(int& x, int& y, const QString& text) {
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n')
            continue;
        parts << text.mid(from, i - from);
        // "\r\n" is one break, while a lone '\r' or '\n' is a break of its own: "a\r\nb\rc" gives
        // three parts.
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        from = i + 1;
    }
    parts << text.mid(from);
    QString line = LineText(y);
    if (line.length() < x)
        line += QString(x - line.length(), u' ');
    const QString tail = line.mid(x);
    if (parts.size() == 1) {
        SetLineText(y, line.left(x) + parts[0] + tail);
        x += parts[0].length();
        return;
    }
    SetLineText(y, line.left(x) + parts[0]);
    // The rest of the old row moves behind the last new part. It is added to the copy, so
    // parts.last() keeps its own length and x stops before the tail: "1\n2" at column 1 of "XY"
    // gives "X1" and "2Y" with x = 1.
    QStringList added = parts.mid(1);
    added.last() += tail;
    InsertRows(y + 1, added);
    y += int(parts.size() - 1);
    x = int(parts.last().length());
}

void UndoTestHost::InsertChar(QChar c) {
    Edit();
    // Character 26 puts in a real tab even when FTabsToSpaces is on. A plain tab then becomes four
    // blanks whatever the column.
    const QString typed = c == QChar(26)                ? QStringLiteral("\t")
                          : c == u'\t' && FTabsToSpaces ? QStringLiteral("    ")
                                                        : QString(c);
    if (HasSelection()) {
        InsertText(typed, false);
        return;
    }
    const int lineLength = LineText(FCurY).length();
    const int x0 = FCurX, y0 = FCurY;
    // A caret beyond the line end pads the line; the padding is part of what the keystroke put in.
    const QString text = QString(std::max(FCurX - lineLength, 0), u' ') + typed;
    // The insertion starts at the line end because the text already carries the padding. With the
    // caret at 5 on "abc", "  x" goes in at 3 and ends at 6, while the record keeps 5 as the old
    // caret column.
    int x = std::min(x0, lineLength), y = y0;
    InsertAt(x, y, text);
    FCurX = x;
    FCurY = y;
    ClearSelection(true);
    Record(TUndo::Make<TInsertCharUndo>(this, 0, 0, x0, y0, x, y, text, false));
}

void UndoTestHost::EnterPress() {
    Edit();
    if (HasSelection())
        DeleteSelection(true, true, false, false);
    const QString line = LineText(FCurY);
    // Unlike InsertChar(), Enter beyond the line end pads nothing and counts as pressed at the
    // line end.
    const int x0 = std::min(FCurX, int(line.length())), y0 = FCurY;
    QString indent;
    // Only blanks left of the caret count: in a row indented by four, Enter at column 2 indents
    // the new row by two.
    if (FAutoIndent)
        for (QChar ch : line.left(x0)) {
            if (ch != u' ' && ch != u'\t')
                break;
            indent += ch;
        }
    SetLineText(y0, line.left(x0));
    Lines.InsertSilent(y0 + 1, indent + line.mid(x0));
    FCurX = int(indent.length());
    FCurY = y0 + 1;
    ClearSelection(true);
    Record(TUndo::Make<TInsertCharUndo>(this, 0, 0, x0, y0, FCurX, FCurY, QStringLiteral("\r") + indent, false));
}

void UndoTestHost::OverwriteChar(QChar c) {
    Edit();
    QString line = LineText(FCurY);
    if (FCurX >= line.length()) {
        // At or beyond the line end there is nothing to overwrite, so the key is inserted and
        // recorded as an insertion.
        InsertChar(c);
        return;
    }
    const int x0 = FCurX;
    const QChar old = line.at(x0);
    line[x0] = c;
    SetLineText(FCurY, line);
    FCurX = x0 + 1;
    ClearSelection(true);
    // The record holds the character that was replaced, not the one typed.
    Record(TUndo::Make<TOverwriteCharUndo>(this, 0, 0, x0, FCurY, FCurX, FCurY, QString(old), false));
}

void UndoTestHost::Type(const QString& keys) {
    for (QChar c : keys) {
        // Only '\r' gets the auto-indent of EnterPress(). A '\n' passes through InsertChar(),
        // where InsertAt() breaks the row without it.
        if (c == u'\r')
            EnterPress();
        else
            InsertChar(c);
    }
}

void UndoTestHost::Backspace() {
    Edit();
    if (HasSelection()) {
        DeleteSelection(true, true, false, false);
        return;
    }
    const int x0 = FCurX, y0 = FCurY;
    const QString line = LineText(y0);
    QString removed;
    if (x0 > line.length()) {
        FCurX = x0 - 1;  // in the free space beyond the line end only the caret moves
        return;
    }
    if (x0 > 0) {
        // With smart backspace the caret at 6 gives (6 - 1) % 4 + 1 = 2 and lands on 4, and the
        // caret at 8 gives 4 and also lands on 4.
        int n = 1;
        // Smart backspace: blanks left of the caret go back to the previous tab stop (4) in one key.
        if (FSmartBackspace && line.left(x0).trimmed().isEmpty() && line.at(x0 - 1) == u' ')
            n = (x0 - 1) % 4 + 1;
        removed = line.mid(x0 - n, n);
        SetLineText(y0, line.left(x0 - n) + line.mid(x0));
        FCurX = x0 - n;
    } else if (y0 > 0) {
        removed = QStringLiteral("\r");
        // The column is taken before the rows are joined, since afterwards the row's length would
        // include the text that moved up.
        FCurX = int(LineText(y0 - 1).length());
        SetLineText(y0 - 1, LineText(y0 - 1) + line);
        RemoveRows(y0, y0);
        FCurY = y0 - 1;
    } else {
        return;
    }
    ClearSelection(true);
    auto r = TUndo::Make<TDeleteCharUndo>(this, 0, 0, x0, y0, FCurX, FCurY, removed, false);
    // DeleteChar() makes the same type of record. The flag tells the two keys apart.
    r->SetIsBackspace(true);
    Record(std::move(r));
}

void UndoTestHost::DeleteChar(int, int) {
    Edit();
    if (HasSelection()) {
        DeleteSelection(true, true, false, false);
        return;
    }
    const int x = FCurX, y = FCurY;
    const QString line = LineText(y);
    QString removed;
    QList<std::pair<int, int>> fillers;  // line at its removal, compare kind
    if (x < line.length()) {
        removed = line.at(x);
        SetLineText(y, line.left(x) + line.mid(x + 1));
    } else if (y + 1 < LineCount()) {
        // Compare filler rows between the two joined lines go with the line break.
        while (y + 1 < LineCount() - 1 && !LineEnabled(y + 1)) {
            // Each removal moves the next row up to y + 1, so two fillers below row 0 are both
            // stored with row 1, in the order they went. The kind is read before its row is
            // removed, and the loop's bound leaves a last row to join.
            fillers.append({y + 1, LineDiffKind(y + 1)});
            RemoveRows(y + 1, y + 1);
        }
        removed = QStringLiteral("\r");
        // A caret beyond the line end pads first: at column 5 of "ab", joining "cd" gives "ab
        // cd".
        SetLineText(y, line + QString(std::max(x - int(line.length()), 0), u' ') + LineText(y + 1));
        RemoveRows(y + 1, y + 1);
    } else {
        return;
    }
    ClearSelection(true);
    auto r = TUndo::Make<TDeleteCharUndo>(this, 0, 0, x, y, x, y, removed, false);
    for (const auto& [line, kind] : fillers)
        r->AddDisabledLine(line, kind);
    Record(std::move(r));
}

void UndoTestHost::InsertLine(int line, const QString& text) {
    Edit();
    const int x0 = FCurX, y0 = FCurY;
    InsertLineSilent(line, text);
    FCurY = std::clamp(line, 0, LineCount() - 1);
    ClearSelection(true);
    Record(TUndo::Make<TInsertLineUndo>(this, 0, 0, x0, y0, FCurX, FCurY, text, false));
}

void UndoTestHost::DeleteLine(int index) {
    Edit();
    int first = index, last = index;
    // A negative index means the rows the selection touches, or the caret's row when there is no
    // selection.
    if (index < 0) {
        first = last = FCurY;
        if (HasSelection()) {
            first = std::min(FSelStartY, FSelEndY);
            last = std::max(FSelStartY, FSelEndY);
        }
    }
    const int x0 = FCurX;
    QStringList texts;
    for (int y = first; y <= last; ++y)
        texts << LineText(y);
    // This is worked out before the removal, because RemoveRows() leaves one empty row and the
    // count would no longer show that everything went.
    const bool cleared = last - first + 1 == LineCount();
    RemoveRows(first, last);
    FCurY = std::min(first, LineCount() - 1);
    ClearSelection(true);
    auto r = TUndo::Make<TDeleteLineUndo>(this, 0, 0, x0, first, FCurX, FCurY, texts.join(QStringLiteral("\r\n")),
                                          false);
    r->SetSelection(this, 0, first, texts.last().length(), last);
    r->SetDocumentCleared(cleared);
    Record(std::move(r));
}

void UndoTestHost::DeleteCurrentLine() {
    ClearSelection(true);
    DeleteLine(FCurY);
}

void UndoTestHost::InsertText(const QString& value, bool bInsertAtBOL) {
    Edit();
    // Replacing a selection makes one record with the old text and the end of the new one.
    // bInsertAtBOL plays no part here.
    if (HasSelection()) {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        if (sy > ey || (sy == ey && sx > ex)) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        const QString old = RemoveRange(sx, sy, ex, ey);
        int x = sx, y = sy;
        InsertAt(x, y, value);
        FCurX = x;
        FCurY = y;
        ClearSelection(true);
        auto r = TUndo::Make<TReplaceUndo>(this, 0, 0, sx, sy, x, y, QStringLiteral("#"), false);
        r->SetUnicodeText(old);
        r->SetSelection(this, sx, sy, ex, ey);
        Record(std::move(r));
        return;
    }
    const int lineLength = LineText(FCurY).length();
    const int x0 = FCurX, y0 = FCurY;
    // At the beginning of the line no padding is needed. Otherwise the caret at 5 on "abc" puts
    // two blanks in front of the value, and the record's text includes them.
    const int padding = bInsertAtBOL ? 0 : std::max(FCurX - lineLength, 0);
    const QString text = padding > 0 ? QString(padding, u' ') + value : value;
    int x = bInsertAtBOL ? 0 : std::min(x0, lineLength), y = y0;
    InsertAt(x, y, text);
    FCurX = x;
    FCurY = y;
    ClearSelection(true);
    auto r = TUndo::Make<TPasteUndo>(this, 0, 0, x0, y0, x, y, QStringLiteral("#"), false);
    r->SetUnicodeText(text);
    r->SetInsertAtBOL(bInsertAtBOL);
    // The record's start is the old caret column, but the text went in at column 0, so the start
    // of the undo selection is set apart from it.
    if (bInsertAtBOL)
        r->SetUndoSelStartX(0);
    Record(std::move(r));
}

void UndoTestHost::DeleteSelection(bool, bool bUndo, bool, bool) {
    Edit();
    if (!HasSelection())
        return;
    // RemoveRange() swaps only its own copies, so the record gets the selection in the direction
    // it was made.
    const int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    const QString removed = RemoveRange(sx, sy, ex, ey);
    ClearSelection(true);
    if (!bUndo)
        return;
    auto r = TUndo::Make<TDeleteBufUndo>(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QStringLiteral("#"), false);
    r->SetUnicodeText(removed);
    r->SetSelection(this, sx, sy, ex, ey);
    Record(std::move(r));
}

void UndoTestHost::DeleteSelectionSilent() {
    if (HasSelection())
        RemoveRange(FSelStartX, FSelStartY, FSelEndX, FSelEndY);
    ClearSelection(true);
}

void UndoTestHost::DeleteColSelection(bool, bool bUndo, bool, bool) {
    Edit();
    // Columns and rows are ordered separately because the block is a rectangle: corners (5,0) and
    // (2,3) mean columns 2 to 5 of rows 0 to 3.
    const int x1 = std::min(FSelStartX, FSelEndX), x2 = std::max(FSelStartX, FSelEndX);
    const int y1 = std::min(FSelStartY, FSelEndY), y2 = std::max(FSelStartY, FSelEndY);
    QStringList rows;
    for (int y = y1; y <= y2; ++y) {
        QString t = LineText(y);
        // A row too short to reach the block adds an empty string and stays as it is, so there is
        // one piece for each row.
        rows << t.mid(x1, x2 - x1);
        if (t.length() > x1)
            SetLineText(y, t.remove(x1, x2 - x1));
    }
    FCurX = x1;
    FCurY = y1;
    ClearSelection(true);
    if (!bUndo)
        return;
    auto r = TUndo::Make<TDeleteBufUndo>(this, 0, 0, x1, y2, x1, y1, QStringLiteral("#"), true);
    r->SetUnicodeText(rows.join(QStringLiteral("\n\n")));
    r->SetSelection(this, x1, y1, x2, y2);
    Record(std::move(r));
}
