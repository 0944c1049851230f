// The multi-line text editor the histories' "Edit..." opens: a text box with OK and Cancel.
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
    QPushButton *btnOK, *btnCancel;
};
