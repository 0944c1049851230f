// The naming dialog of the colour theme export: the theme's name (which names the file), its author and its
// description. OK is enabled exactly while a name is given.
#pragma once

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TColorThemeForm : public QDialog {
public:
    // Text: language lookup (section, key, default); nil leaves the texts empty.
    using TTextLookup = std::function<QString(const char*, const char*, const QString&)>;
    explicit TColorThemeForm(const TTextLookup& Text, QWidget* Parent = nullptr);

    QLabel *TntLabel1, *TntLabel4, *TntLabel2, *TntLabel3;
    QLineEdit *txtName, *txtAuthor;
    QPlainTextEdit* memoDesc;
    QFrame* Shape1;
    QWidget* scGPPanel2;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void txtNameChange();
    TTextLookup FText;
};
