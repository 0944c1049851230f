// The multi-line text box: find and replace texts of several lines, a language server's options and
// environment, a clip's text. A text editor with OK and Cancel; Ctrl+A selects the whole text, Escape cancels.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TMemoForm : public QDialog {
public:
    explicit TMemoForm(QWidget* Parent = nullptr);

    // The text in text form: line breaks as CR LF.
    QString Text() const;
    void SetText(const QString& Value);

    QPlainTextEdit* Memo;
    QWidget* scGPPanel2;
    QPushButton *btnOK, *btnCancel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
};
