// The certificate wizard: five pages (name, expiry, key password and size; the subject; more subject; the files
// to make; the result), then the key, a self-signed certificate and a signing request made by the openssl
// program in Data/Cert.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

struct TCertData {
    QDateTime ExpireDate;
    QString CertName, KeyPassword, KeySize, CommonName, City, State, Country, Email, Organization, BusinessName;
};

class TCertificateWizard : public QDialog {
public:
    explicit TCertificateWizard(const QString& DataFolder, QWidget* Parent = nullptr);
    QStackedWidget* Pages;
    QLineEdit *txtCertName, *txtPassword, *txtCommon, *txtCity, *txtState, *txtCountry, *txtMail, *txtOrg, *txtBusiness;
    QDateTimeEdit* DatePicker;
    QComboBox* cboKeySize;
    QLabel *lblTargets, *lblResults;
    QPushButton *btnPrev, *btnNext, *btnCancel;
    TCertData Data;
    // The program run for the files (a test may point it elsewhere) and the message box (a test answers it).
    QString Program = QStringLiteral("openssl");
    std::function<void(const QString& Text)> OnMessage;

    void btnNextClick();
    void btnPrevClick();
    QString CertFolder() const;
    // The whole number of days from today to the expiry date.
    int Days() const;
    // Why a page's fields are refused ("" when they are fine); Field gets the first failing one.
    QString CheckPage(int Page, QLineEdit** Field) const;
    // Makes the three files; the error output of a failed run, "" when all ran.
    QString CreateCertificateFiles();

private:
    void Message(const QString& Text);
    void StorePageValues();
    void ShowPage(int Page);
    QString FData;
};
