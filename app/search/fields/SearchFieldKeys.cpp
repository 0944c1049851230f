/*
 * Watches the key events of an editable combo box, its line edit and its dropped-down list, and
 * handles the keys that would split a two-character mark or put marks on the clipboard. Clipboard
 * shortcuts are first claimed in the ShortcutOverride event, so that they arrive as plain key
 * presses. Key presses then go to one handler for the list and one for the field, where true
 * swallows the key and false leaves it to the widget. Texts are converted by the functions of
 * SearchTextForms, and the mode callbacks are asked on each key, so a changed check box takes
 * effect at once.
 */
#include "SearchFieldKeys.h"

#include "SearchHistory.h"
#include "SearchTextForms.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

TSearchFieldKeys::TSearchFieldKeys(QComboBox* Field) : QObject(Field), FField(Field)
{
    Field->installEventFilter(this);
    // The field must be editable before this object is built: a line edit set later would not be
    // watched.
    if (Field->lineEdit())
        Field->lineEdit()->installEventFilter(this);
    Field->view()->installEventFilter(this);
}

bool TSearchFieldKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride && (Watched == FField || Watched == FField->lineEdit())) {
        // Claim the clipboard keys before a window action with the same shortcut takes them.
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->matches(QKeySequence::Paste) || Key->matches(QKeySequence::Copy) || Key->matches(QKeySequence::Cut)) {
            Event->accept();
            return true;
        }
        // Other shortcuts keep their usual meaning.
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (Watched == FField->view())
        return ListKey(Key);
    if (Watched == FField || Watched == FField->lineEdit())
        return FieldKey(Key);
    return false;
}

// Row is -1 when the list has no current entry; DeleteComboItem then looks for the entry equal to
// the field's text instead.
bool TSearchFieldKeys::ListKey(QKeyEvent* Key)
{
    if (Key->key() != Qt::Key_Delete || Key->modifiers() != Qt::NoModifier)
        return false;
    const int Row = FField->view()->currentIndex().row();
    if (OnDeleteListItem)
        OnDeleteListItem(Row);
    else
        DeleteComboItem(*FField, FField->currentText(), Row);
    return true;
}

bool TSearchFieldKeys::FieldKey(QKeyEvent* Key)
{
    QLineEdit* Edit = FField->lineEdit();
    if (!Edit)
        return false;
    // Keys of the numeric pad carry KeypadModifier; without dropping it their arrows would fail
    // the comparisons below.
    const auto Mods = Key->modifiers() & ~Qt::KeypadModifier;
    const bool Shift = Mods & Qt::ShiftModifier;
    const QString Text = Edit->text();
    const int Caret = Edit->cursorPosition();
    const bool RegEx = RegExMode && RegExMode();
    const auto Field = [&] { return Edit->hasSelectedText() ? Edit->selectedText() : Text; };

    if (Key->matches(QKeySequence::Paste) || (Key->key() == Qt::Key_Insert && Mods == Qt::ShiftModifier)) {
        QString Display;
        // On one line of text the key goes back to the line edit, which pastes by itself.
        if (!MultiLinePasteToDisplay(ReadClipboardText(), Display))
            return false;
        Edit->insert(Display);
        if (OnPasted)
            OnPasted();
        FField->setFocus();
        return true;
    }
    if (Key->matches(QKeySequence::Copy) || (Key->key() == Qt::Key_Insert && Mods == Qt::ControlModifier)) {
        WriteClipboardText(FieldTextToClipboard(Field(), RegEx));
        return true;
    }
    if (Key->matches(QKeySequence::Cut) || (Key->key() == Qt::Key_Delete && Mods == Qt::ShiftModifier)) {
        // Read before the deletion, which takes away the selection that Field() looks at. With
        // nothing selected the text is copied and stays in the field.
        const QString Clip = FieldTextToClipboard(Field(), RegEx);
        if (Edit->hasSelectedText())
            Edit->del();
        WriteClipboardText(Clip);
        return true;
    }
    if (Mods == Qt::NoModifier && !Edit->hasSelectedText()) {
        // With the caret at 5 and MarkLead at 3, positions 3 and 4 go together. A selection is
        // left to the line edit's own deletion.
        if (Key->key() == Qt::Key_Backspace && Caret >= 2 && Text[Caret - 2] == SearchText::MarkLead) {
            Edit->setSelection(Caret - 2, 2);
            Edit->del();
            return true;
        }
        if (Key->key() == Qt::Key_Delete && Caret + 1 < Text.size() && Text[Caret] == SearchText::MarkLead) {
            Edit->setSelection(Caret, 2);
            Edit->del();
            return true;
        }
    }
    if ((Mods == Qt::NoModifier || Mods == Qt::ShiftModifier) && Key->key() == Qt::Key_Left && Caret >= 2 &&
        Text[Caret - 2] == SearchText::MarkLead) {
        Edit->cursorBackward(Shift, 2);
        return true;
    }
    if ((Mods == Qt::NoModifier || Mods == Qt::ShiftModifier) && Key->key() == Qt::Key_Right &&
        Caret + 1 < Text.size() && Text[Caret] == SearchText::MarkLead) {
        Edit->cursorForward(Shift, 2);
        return true;
    }
    // No return here: the combo box still has to move through its list after the callback.
    if ((Key->key() == Qt::Key_Up || Key->key() == Qt::Key_Down) && OnHistoryKey)
        OnHistoryKey();
    // Keys without text, such as the arrows, and control characters below 0x20, such as Enter,
    // pass; "g" is swallowed. Combinations with Ctrl, Alt or Meta are not filtered.
    if (HexMode && HexMode() && !(Mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString Typed = Key->text();
        if (!Typed.isEmpty() && Typed[0].unicode() >= 0x20 && !IsHexKeyChar(Typed[0]))
            return true;
    }
    return false;
}
