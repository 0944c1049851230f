// The rows of the bookmark and note quick lists, the images of note lines and the enabling of the numbered
// bookmark menu items; the bookmark commands themselves are in TMainCommands (BookmarkCommands.cpp).
#pragma once

#include <QList>
#include <QString>

class QAction;
class TQvMemo;

// One row of a quick list: the mark column (bookmark number or quick key), the trimmed line text, the 1-based
// line number and the image of the toolbar image list.
struct TBookmarkNoteRow {
    QString Caption;
    QString Text;
    int Line = 0;
    int Image = 58;
};

enum { imgBookmarkRow = 58, imgTodo = 129, imgTodo2 = 130, imgTodo3 = 131, imgNote = 132, imgNote2 = 133, imgNote3 = 134 };

// Every marked line (line mark or numbered bookmark) in order: caption the number, empty for a line mark.
QList<TBookmarkNoteRow> BookmarkRows(TQvMemo& Memo);
// Every line the background scan found a note or to-do comment on, captioned with its quick key.
QList<TBookmarkNoteRow> NoteRows(TQvMemo& Memo);
// Kind and level of a note line: "todo" (129, 130 for "2" and 131 for "3" as the second character after the
// word), else "note" (132, 133, 134); a line with neither word is a note.
int NoteImage(const QString& LineText);
// "0"-"9" for rows 0-9, "a"-"z" for rows 10-35; rows beyond have no key.
QString NoteQuickKey(int Row);
// The quick key's row, or -1 for a character that is none.
int NoteQuickKeyRow(QChar Key);
// The ten numbered items of a bookmark menu (index = number): a set item is enabled exactly when the number is
// free, a go-to item when it is in use. Without a full editor the items keep their state.
void EnableNumberedBookmarkItems(TQvMemo* Memo, const QList<QAction*>& Items, bool Goto);
