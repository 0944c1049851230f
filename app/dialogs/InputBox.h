// The one-line input box: a text (shown as "*" for a password, or limited to numbers) or, in its choice mode,
// one entry of a list.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The answer line: in the numbers-only mode it takes backspace, ",", ".", ":" and the digits, and Ctrl+V and
// Shift+Insert paste the clipboard text without every other character.
class TInputEdit : public QLineEdit {
public:
    explicit TInputEdit(QWidget* Parent = nullptr);
    void SetNumbersOnly(bool Value);
    bool NumbersOnly() const { return FNumbersOnly; }
    // Text without the characters the numbers-only mode refuses.
    static QString NumbersOnlyText(const QString& Text);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;

private:
    bool FNumbersOnly = false;
};

class TInputQ : public QDialog {
public:
    explicit TInputQ(QWidget* Parent = nullptr);

    QFrame* Shape1;
    QComboBox* ComboBox1;  // the choice mode's list (no free text), hidden
    TInputEdit* Edit;
    QLabel* Prompt;
    QWidget* scGPPanel2;
    QPushButton* btnCancel;
    QPushButton* btnOk;

    // Choice mode: hides Edit, shows ComboBox1 with Items and selects Selected (-1: none).
    void SetChoices(const QStringList& Items, int Selected);

protected:
    void showEvent(QShowEvent* Event) override;
};

// Asks for one line: Caption (an empty one stays empty), Prompt and Value; Password shows "*" for every
// character; NumbersOnly takes numbers only. On OK Value becomes the answer and the result is true; otherwise
// Value is left alone.
bool ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool Password, bool NumbersOnly,
                  QWidget* Parent = nullptr);

// Tests look at the box while it is shown (after it is filled, before it runs modally).
inline std::function<void(TInputQ& Box)> InputBoxShown;
