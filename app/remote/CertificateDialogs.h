// The Security page's dialogs: importing a client certificate (name, key password, key and certificate files)
// and making an SSH key (name, algorithm, bits).
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TImportSSLDialog : public QDialog {
public:
    explicit TImportSSLDialog(QWidget* Parent = nullptr);
    QLineEdit *txtSSLName, *txtPassword, *txtPrivateFile, *txtCertificateFile;
    QPushButton *btnPrivateLoad, *btnPublicLoad, *TntBitBtn1, *TntBitBtn2;
    // The file choice of the two load buttons (filter "name|mask|..."); empty when cancelled.
    std::function<QString(const QString& Filter)> OnChooseFile;
    static QString KeyFilter();
    static QString CertificateFilter();
    // The key import's choice of formats.
    static QString SshKeyFilter();
};

class TSSHForm : public QDialog {
public:
    explicit TSSHForm(QWidget* Parent = nullptr);
    QLineEdit* txtName;
    QRadioButton *rbRSA, *rbDSA, *rb1, *rb2, *rb3, *rb4;
    QPushButton *btnOk, *btnCancel;
    QString Algorithm() const;
    int Bits() const;
};

// The program's file choice for a "name|mask|name|mask" filter; empty when cancelled.
QString ChooseRemoteFile(QWidget* Parent, const QString& Filter);
