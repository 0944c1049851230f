#include "DigitsEdit.h"

#include <QTimer>

TDigitsEdit::TDigitsEdit(QWidget* Parent) : QLineEdit(Parent) {
    // Every way in (keys, paste, the context menu, drops, input methods) ends as a user edit: filtering the edit's
    // result covers them all, with the cursor kept where it would be without the dropped characters.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& Text) {
        const QString digits = DigitsOf(Text);
        if (digits == Text) return;
        const int cursor = cursorPosition();
        const int before = int(DigitsOf(Text.left(cursor)).size());
        setText(digits);
        setCursorPosition(before);
    });
}

void TDigitsEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

QString TDigitsEdit::DigitsOf(const QString& Text) {
    QString out;
    for (QChar c : Text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}
