// The description of an extension: its name (the folder and section name), display name, script file, author,
// date and one line of description. OK is enabled while name, display name and file are filled in and the name
// and file can be a folder and a file name inside the extensions folder.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TNewExtensionForm : public QDialog {
    Q_OBJECT
public:
    using TTextFn = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TNewExtensionForm(QWidget* Parent, const TTextFn& Text);
    // Why Name cannot name a folder or file directly inside another folder ("" when it can): a separator, "..",
    // a leading ".", a control character, or nothing.
    static QString NameProblem(const QString& Name);
    void txtDisplayNameChange();

    QLabel* TntLabel7 = nullptr;  // the heading
    QLineEdit *txtName = nullptr, *txtDisplayName = nullptr, *txtFile = nullptr, *txtAuthor = nullptr,
              *txtDate = nullptr, *txtDescription = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
};
