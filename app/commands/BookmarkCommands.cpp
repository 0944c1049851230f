// The "Bookmarks" category and the two quick lists of the Search category: numbered bookmarks, line marks and
// their steps, clearing, duplicated lines, the marked-line copies, the tool-button popups, and the lists that
// find a bookmark or a note.
#include "BookmarkCommands.h"
#include "CommandKeys.h"

#include "EditorOps.h"
#include "MainCommands.h"

#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QAction>

namespace {

using QvCommandKeys::kAlt;
using QvCommandKeys::kCtrl;
using QvCommandKeys::kShift;
using QvCommandKeys::F;

}  // namespace

// Goes through all lines from the top, so the rows come in line order. An editor without a line
// store gives an empty list.
QList<TBookmarkNoteRow> BookmarkRows(TQvMemo& Memo) {
    QList<TBookmarkNoteRow> rows;
    const TQvMemoStrings* lines = Memo.Lines();
    if (!lines) return rows;
    for (int i = 0, n = Memo.LineCount(); i < n; ++i) {
        const int number = Memo.GetBookmark(i);
        // A negative number means that the line has no numbered bookmark. A line with both kinds
        // of mark yields one row, captioned with its number.
        if (number < 0 && !lines->RowFlag(i, abLinemark)) continue;
        TBookmarkNoteRow r;
        if (number >= 0) r.Caption = QString::number(number);
        r.Text = lines->Get(i).trimmed();
        // Stored 1-based for display; FindBookmarkNote takes the 1 off again before it moves the
        // caret.
        r.Line = i + 1;
        r.Image = imgBookmarkRow;
        rows.append(r);
    }
    return rows;
}

QString NoteQuickKey(int Row) {
    if (Row >= 0 && Row <= 9) return QString(QChar(char16_t(u'0' + Row)));
    // 87 is the code of "a" (97) less 10: row 10 gives 97, "a", and row 35 gives 122, "z".
    if (Row >= 10 && Row <= 35) return QString(QChar(char16_t(87 + Row)));
    return QString();
}

// The inverse of NoteQuickKey: "b" is 98, less 87 is row 11. Only lower-case letters count; "B"
// returns -1. The row may lie beyond the end of a short list, so the caller has to compare it with
// the row count.
int NoteQuickKeyRow(QChar Key) {
    if (Key >= u'0' && Key <= u'9') return Key.unicode() - u'0';
    if (Key >= u'a' && Key <= u'z') return Key.unicode() - 87;
    return -1;
}

int NoteImage(const QString& LineText) {
    const auto level = [&LineText](qsizetype At, int Base) {
        const QChar second = At + 1 < LineText.size() ? LineText.at(At + 1) : QChar();
        return second == u'2' ? Base + 1 : second == u'3' ? Base + 2 : Base;
    };
    if (const qsizetype p = LineText.indexOf(QLatin1String("todo"), 0, Qt::CaseInsensitive); p >= 0)
        return level(p + 4, imgTodo);
    if (const qsizetype p = LineText.indexOf(QLatin1String("note"), 0, Qt::CaseInsensitive); p >= 0)
        return level(p + 4, imgNote);
    return imgNote;
}

QList<TBookmarkNoteRow> NoteRows(TQvMemo& Memo) {
    QList<TBookmarkNoteRow> rows;
    const TQvMemoStrings* lines = Memo.Lines();
    if (!lines) return rows;
    for (int i = 0, n = Memo.LineCount(); i < n; ++i) {
        // The flag comes from the background scan, so a line that it has not reached yet is
        // missing from the list.
        if (!lines->RowFlag(i, abTodoItem)) continue;
        TBookmarkNoteRow r;
        const QString text = lines->Get(i);
        // The size before the append is the index of the new row: the first note gets "0", the
        // eleventh "a", and from the 37th on the caption is empty.
        r.Caption = NoteQuickKey(int(rows.size()));
        r.Text = text.trimmed();
        r.Line = i + 1;
        r.Image = NoteImage(text);
        rows.append(r);
    }
    return rows;
}

void EnableNumberedBookmarkItems(TQvMemo* Memo, const QList<QAction*>& Items, bool Goto) {
    if (!Memo) return;
    // One comparison serves both menus: the value tells whether number n is in use, and Goto is
    // the state that the item needs. A list shorter than ten and null entries are accepted.
    for (int n = 0; n < 10 && n < Items.size(); ++n)
        if (Items[n]) Items[n]->setEnabled(Memo->GetBookmarkListValue(n) == Goto);
}

// Registers the commands only; the handlers run later and fetch the current editor at each call,
// so they follow a change of the active document.
void TMainCommands::BuildBookmarkCommands() {
    const QString bookmarks = QStringLiteral("Bookmarks");
    // These commands stay enabled even without an editor, so their handlers have to test for null
    // themselves.
    auto always = [](QAction* a) { a->setEnabled(true); };
    for (int n = 0; n <= 9; ++n) {
        const std::uint16_t digit = std::uint16_t('0' + n);
        // n is captured by value, since the handler outlives the loop. The character code of the
        // digit serves as the key code: n = 3 gives Ctrl+Shift+3 here and Ctrl+3 for the go-to
        // command below.
        Add(QStringLiteral("SetBook%1").arg(n), bookmarks, QStringLiteral("Set Bookmark %1").arg(n), kCtrl | kShift | digit,
            [this, n](QAction*) {
                if (TQvMemo* memo = Hooked(GetMemoControl())) memo->SetBookmark(memo->CurY(), n);
            },
            always);
        Add(QStringLiteral("GotoBook%1").arg(n), bookmarks, QStringLiteral("Goto Bookmark %1").arg(n), kCtrl | digit,
            [this, n](QAction*) {
                if (TQvMemo* memo = Hooked(GetMemoControl())) memo->GotoBookmark(n);
            },
            always);
    }
    auto memo = [this] { return GetMemoControl() != nullptr; };
    auto focus = [this] { return HasMemoFocus(false); };
    // The marked-line copies need the focus and are off in multi-edit and compare mode. Clearing
    // the marks needs the focus alone, and stepping through them just an editor.
    auto copyRule = [this] { return HasMemoFocus(false) && !IsMemoInMultiEditMode() && !IsMemoInCompareMode(); };
    AddMemoCommand(QStringLiteral("ToggleBookmark"), bookmarks, QStringLiteral("ToggleBk"), kCtrl | F(2),
                   MemoOp(QV_MEMO_OP(m.SetLinemark())), memo);
    AddMemoCommand(QStringLiteral("GotoNextBookmark"), bookmarks, QStringLiteral("NextBookmark"), F(2),
                   MemoOp(QV_MEMO_OP(m.NextBookmark())), memo);
    AddMemoCommand(QStringLiteral("GotoPreviousBookmark"), bookmarks, QStringLiteral("PreviousBookmark"), kAlt | F(2),
                   MemoOp(QV_MEMO_OP(m.PreviousBookmark())), memo);
    AddMemoCommand(QStringLiteral("ClearBookmarkedLinesAction"), bookmarks, QStringLiteral("ClearBkAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnClearBookmarks())), focus);
    AddMemoCommand(QStringLiteral("BookmarkDuplicatedLinesAction"), bookmarks, QString(), 0,
                   MemoOp(QV_MEMO_OP(m.acnBookmarkDuplicatedLines())), [this] { return DocActive(); });
    AddMemoCommand(QStringLiteral("CopyBookmarkedLinesAction"), bookmarks, QString(), 0,
                   MemoOp(QV_MEMO_OP(m.acnCopyBookmarkedLines())), copyRule);
    AddMemoCommand(QStringLiteral("CutBookmarkedLinesAction"), bookmarks, QString(), 0,
                   MemoOp(QV_MEMO_OP(m.acnCutBookmarkedLines())), copyRule);
    AddMemoCommand(QStringLiteral("DeleteBookmarkedLinesAction"), bookmarks, QStringLiteral("DeleteBookmarkedLinesAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnDelBookmarkedLines())), copyRule);

    // The popups do not act on a bookmark themselves: the host shows the menu, with false for
    // setting and true for going to one.
    auto popupRule = [this](QAction* a) { a->setEnabled(DocActive() && HasMemoFocus(true)); };
    Add(QStringLiteral("SBSetBookmarkAction"), QStringLiteral("SideBar"), QStringLiteral("Bookmark"), 0,
        [this](QAction*) { FHost.ShowBookmarkPopup(false); }, popupRule).Tag = -1;
    Add(QStringLiteral("SBGotoBookmarkAction"), QStringLiteral("SideBar"), QStringLiteral("Goto Bookmark"), 0,
        [this](QAction*) { FHost.ShowBookmarkPopup(true); }, popupRule).Tag = -1;

    Add(QStringLiteral("FindBookmarkAction"), QStringLiteral("Search"), QStringLiteral("Find Bookmark"), kShift | F(2),
        [this](QAction*) { FindBookmarkNote(false); },
        [this](QAction* a) { a->setEnabled(!IsMemoInBinaryMode(false) && HasMemoFocus(false)); });
    Add(QStringLiteral("FindNoteAction"), QStringLiteral("Search"), QStringLiteral("Find Note"), kShift | F(4),
        [this](QAction*) { FindBookmarkNote(true); },
        [this](QAction* a) { a->setEnabled(!IsMemoInBinaryMode(true) && HasMemoFocus(false)); });
}

// Collects the rows, lets the host show them and jumps to the chosen one. An index outside the
// rows means that nothing was chosen, and the caret stays where it is.
void TMainCommands::FindBookmarkNote(bool Notes) {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    const QList<TBookmarkNoteRow> rows = Notes ? NoteRows(*memo) : BookmarkRows(*memo);
    const int chosen = FHost.PickBookmarkNoteRow(memo, rows, Notes);
    if (chosen < 0 || chosen >= rows.size()) return;
    const int line = rows[chosen].Line;
    // The rows date from before the pick, so the line is checked against the present line count.
    if (line <= 0 || line > memo->LineCount()) return;
    // Switched on for this one jump and off again right after it, so later caret moves are not
    // affected.
    memo->SetFindScroll(true);
    memo->SetCursor(0, line - 1, true);
    memo->SetFindScroll(false);
}
