// A one-line edit that takes the digits 0 to 9 only: typed, pasted, dropped or composed text keeps its digits and
// loses every other character; backspace and the editing keys work as usual.
#pragma once

#include <QLineEdit>

class TDigitsEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDigitsEdit(QWidget* Parent = nullptr);
    static QString DigitsOf(const QString& Text);

protected:
    // A number field is replaced, not appended to: its text is selected when it gets the focus (by Tab, by a
    // click or by its label's key), so typing 3 over "1" gives 3.
    void focusInEvent(QFocusEvent* Event) override;
};
