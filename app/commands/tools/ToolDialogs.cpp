/*
 * Filters what reaches a number field, by key or from the clipboard, through ToolNumberFilter, and
 * resets a stored dialog position that lies off the screens.
 */
#include "ToolDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

QString ToolNumberFilter(const QString& Text) {
    QString s;
    for (QChar c : Text)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u':') s += c;
    return s;
}

void TToolNumberEdit::keyPressEvent(QKeyEvent* Event) {
    const bool paste = (Event->key() == Qt::Key_V && Event->modifiers() == Qt::ControlModifier) ||
                       (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::ShiftModifier);
    if (paste || Event->matches(QKeySequence::Paste)) {
        insertFromClipboard();
        return;
    }
    const QString t = Event->text();
    // Control keys (editing, moving, shortcuts) pass; printable characters only when they are allowed.
    if (!t.isEmpty() && t.at(0).isPrint() && !(Event->modifiers() & Qt::ControlModifier)) {
        const QString kept = ToolNumberFilter(t);
        // The key is swallowed here; passing it on would let QLineEdit insert the character.
        if (kept.isEmpty()) return;
        insert(kept);
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TToolNumberEdit::insertFromClipboard() {
    const QClipboard* clip = QGuiApplication::clipboard();
    const QString kept = ToolNumberFilter(clip ? clip->text() : QString());
    if (!kept.isEmpty()) insert(kept);
}

void CheckToolDialogPos(int& Left, int& Top) {
    QRect v;
    for (const QScreen* s : QGuiApplication::screens()) v |= s->geometry();
    // With one screen 1920 wide at 0, right() is 1919, so a Left of 1819 stays and 1820 becomes 0.
    // A screen left of the primary one makes v.left() negative, so negative positions on it are
    // kept.
    if (Left < v.left() || Left > v.right() - 100) Left = 0;
    if (Top < v.top() || Top > v.bottom() - 100) Top = 0;
}
