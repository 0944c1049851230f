/*
 * Filters typing and pasting into the line box through one accept rule. Key presses are tested
 * character by character, while both paste routes end in PasteFiltered. The hex state is asked for
 * at each key or paste, so a change of mode needs no call here.
 */
#include "GotoLineEdit.h"

#include "app/search/GotoText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

void TGotoLineEdit::PasteFiltered(const QString& Text)
{
    const QString Kept = GotoPasteFilter(Text, Hex());
    // Text with nothing acceptable leaves the box and its selection as they were.
    if (!Kept.isEmpty() && !isReadOnly())
        insert(Kept);
}

void TGotoLineEdit::keyPressEvent(QKeyEvent* Event)
{
    if (Event->matches(QKeySequence::Paste) ||
        (Event->key() == Qt::Key_Insert && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)) {
        PasteFiltered(Clipboard ? Clipboard() : QApplication::clipboard()->text());
        Event->accept();
        return;
    }
    const QString T = Event->text();
    // Text below 0x20, such as Backspace's 0x08, and Ctrl or Alt combinations skip the filter and
    // reach QLineEdit.
    if (!T.isEmpty() && T[0].unicode() >= 0x20 && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !GotoLineAccepts(T[0], Hex())) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

QAction* TGotoLineEdit::PasteAction(const QMenu* Menu)
{
    // Named "edit-paste" by newer Qt versions; older ones only give it the text QLineEdit translates.
    const QString Caption = QLineEdit::tr("&Paste");
    for (QAction* A : Menu->actions())
        if (A->objectName() == QLatin1String("edit-paste") || (!A->isSeparator() && A->text().startsWith(Caption)))
            return A;
    return nullptr;
}

void TGotoLineEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* Menu = createStandardContextMenu();
    // The menu's Paste takes the same filtered path as the keys.
    if (QAction* A = PasteAction(Menu)) {
        // The built-in paste connection must go first, or the unfiltered text would be inserted as
        // well.
        A->disconnect();
        connect(A, &QAction::triggered, this, [this] { PasteFiltered(Clipboard ? Clipboard() : QApplication::clipboard()->text()); });
    }
    // popup returns at once, so the menu has to free itself when it closes.
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Event->globalPos());
}
