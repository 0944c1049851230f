// The keys of a find or replace field (an editable QComboBox) that keep the tab and line-break marks whole and
// convert texts going to and coming from the clipboard:
// - Paste (Ctrl+V, Shift+Insert) of a text that spans lines inserts it in display form; the clipboard is left as it
//   was. A text on one line is pasted by the field itself, unchanged.
// - Copy (Ctrl+C, Ctrl+Insert) and Cut (Ctrl+X, Shift+Delete) put the selection, or the whole text when nothing is
//   selected, on the clipboard with marks (or, in expression mode, the escapes \t and \r\n) as real tabs and CR LF.
// - Backspace behind a mark and Delete before one remove the whole mark; Left and Right step over it.
// - Delete while the list is dropped down deletes the highlighted entry.
// - Up and Down call OnHistoryKey first, so a typed text can become a history entry before the list moves.
// - While HexMode answers true only Backspace, blank, 0-9, A-F and a-f can be typed.
#pragma once

#include <QObject>

#include <functional>

class QComboBox;

class TSearchFieldKeys : public QObject {
public:
    // Installs itself on the field and its list; owned by the field.
    explicit TSearchFieldKeys(QComboBox* Field);

    QComboBox* Field() const { return FField; }

    // Whether the field's "Regular expressions" box is checked (nil: never).
    std::function<bool()> RegExMode;
    // Whether the hex key filter is on (nil: never).
    std::function<bool()> HexMode;
    // After a multi-line paste inserted its text.
    std::function<void()> OnPasted;
    // Up or Down, before the field handles it.
    std::function<void()> OnHistoryKey;
    // Delete on the dropped-down list with the highlighted row; nil: the entry is deleted (DeleteComboItem).
    std::function<void(int Row)> OnDeleteListItem;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FieldKey(class QKeyEvent* Key);
    bool ListKey(class QKeyEvent* Key);

    QComboBox* FField;
};
