// The question about one text of several lines, answered Yes, No, All or Cancel (the modal results 6, 7, 12, 2) (a diff file taken in hunk by
// hunk). The text may be edited; Alt+Up and Alt+Down move the caret of the editor the question is about.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQvMemo;

class TInputForm : public QDialog {
public:
    explicit TInputForm(QWidget* Parent = nullptr);

    // The editor the question is about; may be null.
    TQvMemo* Memo() const { return FMemo; }
    void SetMemo(TQvMemo* Value) { FMemo = Value; }

    QFrame* Shape1;
    QLabel* InputText;
    QPlainTextEdit* InputMemo;
    QWidget* scGPPanel2;
    QPushButton *btnCancel, *btnNo, *btnYes, *btnAll;

    // Escape and the window's close button answer cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    TQvMemo* FMemo = nullptr;
};
