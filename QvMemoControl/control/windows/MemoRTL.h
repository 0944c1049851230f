// The dialog in which the selection (or the caret line) is edited right to left: a plain multi-line edit box that
// accepts tabs and does not wrap, "Ok" and "Cancel".
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TRTLForm : public QDialog {
    Q_OBJECT
public:
    explicit TRTLForm(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;   // Esc closes, as Cancel
    void showEvent(QShowEvent* e) override;      // centred on the main window
};
