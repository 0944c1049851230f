/*
 * Builds two dialogs in code, one collecting the name, password and files of a certificate, the
 * other the settings for a new SSH key, and supplies a file chooser. Neither dialog reads a file
 * or makes a key: OK merely accepts, and the caller takes the input from the public widgets or
 * from Algorithm and Bits. Filters travel as "name|mask" strings and take Qt's form only inside
 * ChooseRemoteFile.
 */
#include "app/remote/CertificateDialogs.h"

#include "app/dialogs/DialogEnvironment.h"
#include "platform/remote/SshClient.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Section and Key are read as Latin-1 but Default as UTF-8, so only the default text may hold
// characters beyond Latin-1.
QString CertTr(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// Without a parent the dialog belongs to the main window; if that is null too, it becomes a
// top-level window of its own.
QWidget* CertOwner(QWidget* Parent) { return Parent ? Parent : DialogEnvironment().MainWindow.data(); }

// Ok and Cancel are set for the caller and belong to D. The returned row has no parent yet, so the
// caller must add it to a layout, which then owns it.
QHBoxLayout* CertButtonRow(QDialog* D, QPushButton*& Ok, QPushButton*& Cancel, const char* OkName, const char* CancelName) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    Ok = new QPushButton(CertTr("Buttons", "100", "OK"), D);
    Ok->setObjectName(QLatin1String(OkName));
    Ok->setDefault(true);
    Cancel = new QPushButton(CertTr("Buttons", "101", "Cancel"), D);
    Cancel->setObjectName(QLatin1String(CancelName));
    row->addWidget(Ok);
    row->addWidget(Cancel);
    QObject::connect(Ok, &QPushButton::clicked, D, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, D, &QDialog::reject);
    return row;
}

}  // namespace

QString ChooseRemoteFile(QWidget* Parent, const QString& Filter) {
    // "name|mask|name|mask" as the file dialog's ";;" list of "name (masks)".
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // Takes the parts in pairs: "All Files|*" becomes "All Files (*)", and a mask part
    // "*.cer;*.crt" becomes "(*.cer *.crt)". A last name without a mask is dropped, and an empty
    // filter gives no entries.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + masks + u')';
    }
    QFileDialog dlg(CertOwner(Parent));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(filters);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString TImportSSLDialog::KeyFilter() { return QStringLiteral("Private key (*.key,*.pem,*.der)|*.key;*.pem;*.der|All Files (*.*)|*"); }
QString TImportSSLDialog::CertificateFilter() {
    return QStringLiteral("Certificate (*.cer,*.crt,*.pem,*.der)|*.cer;*.crt;*.pem;*.der|All Files|*");
}

// The first entry is the one Qt preselects. It also covers *.key, which has no entry of its own
// below.
QString TImportSSLDialog::SshKeyFilter() {
    return QStringLiteral("All formats |*.ssl;*.pem;*.ietf;*.pub;*.key;*.ietfpub|OpenSSL format (*.ssl)|*.ssl|PKCS8 format "
                          "(*.pem)|*.pem|IETF format (*.ietf)|*.ietf|Public key (*.pub)|*.pub|Public IETF key "
                          "(*.ietfpub)|*.ietfpub|All files (*.*)|*");
}

TImportSSLDialog::TImportSSLDialog(QWidget* Parent) : QDialog(CertOwner(Parent)) {
    setObjectName(QStringLiteral("ImportSSLDialog"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    setWindowTitle(DialogEnvironment().Caption(CertTr("FTP", "13040", "Import Certificate")));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](const char* Name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Name));
        return e;
    };
    txtSSLName = edit("txtSSLName");
    txtPassword = edit("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPrivateFile = edit("txtPrivateFile");
    // Read-only to the user, so the path changes only through the load button or from code.
    txtPrivateFile->setReadOnly(true);
    txtCertificateFile = edit("txtCertificateFile");
    txtCertificateFile->setReadOnly(true);
    auto withButton = [&](QLineEdit* E, QPushButton*& B, const char* Name) {
        auto* row = new QHBoxLayout;
        row->addWidget(E, 1);
        B = new QPushButton(QStringLiteral("..."), this);
        B->setObjectName(QLatin1String(Name));
        // Push buttons in a dialog are auto-default; without this, Enter on a focused "..." button
        // would open the file choice instead of pressing OK.
        B->setAutoDefault(false);
        row->addWidget(B);
        return row;
    };
    form->addRow(CertTr("FTP", "13041", "Certificate name"), txtSSLName);
    form->addRow(CertTr("FTP", "13042", "Private key password"), txtPassword);
    form->addRow(CertTr("FTP", "13043", "Private key file"), withButton(txtPrivateFile, btnPrivateLoad, "btnPrivateLoad"));
    form->addRow(CertTr("FTP", "13044", "Signed (self-signed) certificate file"),
                 withButton(txtCertificateFile, btnPublicLoad, "btnPublicLoad"));
    l->addLayout(form);
    l->addStretch(1);
    l->addLayout(CertButtonRow(this, TntBitBtn1, TntBitBtn2, "TntBitBtn1", "TntBitBtn2"));
    // Looks at OnChooseFile at the moment of the click, so the handler can be set after
    // construction. An empty result means cancelled and keeps the path already shown. The
    // connections below copy this lambda because the local one ends with the constructor.
    auto choose = [this](QLineEdit* E, const QString& Filter) {
        const QString f = OnChooseFile ? OnChooseFile(Filter) : ChooseRemoteFile(this, Filter);
        if (!f.isEmpty()) E->setText(f);
    };
    connect(btnPrivateLoad, &QPushButton::clicked, this, [this, choose] { choose(txtPrivateFile, KeyFilter()); });
    connect(btnPublicLoad, &QPushButton::clicked, this, [this, choose] { choose(txtCertificateFile, CertificateFilter()); });
    resize(372, 274);
}

TSSHForm::TSSHForm(QWidget* Parent) : QDialog(CertOwner(Parent)) {
    setObjectName(QStringLiteral("SSHForm"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    setWindowTitle(DialogEnvironment().Caption(CertTr("FTP", "13046", "Generate SSH Key")));
    auto* l = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(CertTr("FTP", "13051", "Key name:"), this));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    nameRow->addWidget(txtName, 1);
    l->addLayout(nameRow);
    auto* groups = new QHBoxLayout;
    // Radio buttons exclude one another within the same parent. The two group boxes keep the
    // algorithm choice and the bit choice independent, so each button must be created with its own
    // box as parent.
    auto* alg = new QGroupBox(CertTr("FTP", "13047", "Algorithm"), this);
    auto* av = new QVBoxLayout(alg);
    rbRSA = new QRadioButton(CertTr("FTP", "13049", "RSA"), alg);
    rbRSA->setObjectName(QStringLiteral("rbRSA"));
    rbDSA = new QRadioButton(CertTr("FTP", "13048", "DSA"), alg);
    rbDSA->setObjectName(QStringLiteral("rbDSA"));
    rbRSA->setChecked(true);
    av->addWidget(rbRSA);
    av->addWidget(rbDSA);
    // DSA only when the installed SSH library makes DSA keys.
    if (!TScFileStorage::CanGenerate(QStringLiteral("DSA"))) {
        // RSA is already checked at this point, so with DSA disabled Algorithm stays at RSA.
        rbDSA->setEnabled(false);
        rbDSA->setToolTip(CertTr("FTP", "13058", "The installed SSH library cannot make DSA keys."));
    }
    auto* bits = new QGroupBox(CertTr("FTP", "13050", "Bits"), this);
    auto* bv = new QVBoxLayout(bits);
    auto bit = [&](const char* Name, const char* Text) {
        auto* r = new QRadioButton(QLatin1String(Text), bits);
        r->setObjectName(QLatin1String(Name));
        bv->addWidget(r);
        return r;
    };
    // The labels are plain text; Bits maps each button to its number separately, so the two must
    // be changed together.
    rb1 = bit("rb1", "1024");
    rb2 = bit("rb2", "2048");
    rb3 = bit("rb3", "4096");
    rb4 = bit("rb4", "8192");
    rb2->setChecked(true);
    // DSA keys are 1024 bits.
    connect(rbDSA, &QRadioButton::toggled, this, [this](bool On) {
        // Checking rb1 unchecks the size chosen before, and going back to RSA enables the other
        // sizes without restoring it: 4096, then DSA, then RSA leaves 1024 selected.
        for (QRadioButton* r : {rb2, rb3, rb4}) r->setEnabled(!On);
        if (On) rb1->setChecked(true);
    });
    groups->addWidget(alg);
    groups->addWidget(bits);
    l->addLayout(groups);
    l->addLayout(CertButtonRow(this, btnOk, btnCancel, "btnOk", "btnCancel"));
    resize(389, 226);
}

QString TSSHForm::Algorithm() const { return rbDSA->isChecked() ? QStringLiteral("DSA") : QStringLiteral("RSA"); }

// 2048 is the fallback of the chain and also the size checked at the start, so rb2 needs no test.
int TSSHForm::Bits() const { return rb1->isChecked() ? 1024 : rb3->isChecked() ? 4096 : rb4->isChecked() ? 8192 : 2048; }
