// A one-line edit that takes the digits 0 to 9 only: typed, pasted, dropped or composed text keeps its digits and
// loses every other character; backspace and the editing keys work as usual.
#pragma once

#include <QLineEdit>

class TDigitsEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDigitsEdit(QWidget* Parent = nullptr);
    static QString DigitsOf(const QString& Text);
};
