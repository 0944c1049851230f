// What the text tool dialogs share: the language lookup they are given, the digit-and-separator filter of their
// number fields, and the check of a stored dialog position against the virtual screen.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

// Section, key and built-in default; the dialogs show the default when no lookup is given.
using TToolText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;

// Text kept to backspace's companions: the digits, ",", "." and ":".
QString ToolNumberFilter(const QString& Text);

// A number field: typing drops every character but the digits, ",", "." and ":"; Ctrl+V and Shift+Insert put
// the clipboard's text through the same filter and replace the selection with what is left.
class TToolNumberEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void insertFromClipboard();
};

// A position left of or above the virtual screen (all monitors), or within 100 pixels of its right or bottom
// edge, becomes 0.
void CheckToolDialogPos(int& Left, int& Top);
