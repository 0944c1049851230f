/*
 * Leads the user through five pages of input and then has an external program write the files.
 * Each press of Next goes through btnNextClick: CheckPage tests the visible fields,
 * StorePageValues copies them into Data, and ShowPage moves on. CreateCertificateFiles runs on the
 * step from page 3 to page 4 and reads Data, not the widgets, so the earlier pages must have been
 * stored by then. These methods agree on the page index, counted from 0 in the order the
 * constructor adds the pages.
 */
#include "app/remote/CertificateWizard.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/Prompt.h"
#include "app/remote/engine/Certificates.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString WizTr(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// The environment variable that carries the key password to the child process.
// CreateCertificateFiles uses the name twice, to set the variable and inside the "env:" argument
// that tells openssl where to look, so both must come from this constant.
const char* const kPassVar = "QV_CERT_KEY_PASSWORD";

}  // namespace

// All pages are built at once and live as long as the dialog, so a field keeps its text while the
// user moves back and forth. ShowPage is not called here, so the buttons must be created in the
// state that fits page 0.
TCertificateWizard::TCertificateWizard(const QString& DataFolder, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FData(DataFolder) {
    setObjectName(QStringLiteral("CertificateWizard"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    setWindowTitle(DialogEnvironment().Caption(WizTr("FTP", "13070", "Create Certificates")));
    auto* l = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    l->addWidget(Pages, 1);
    auto edit = [this](const char* Name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Name));
        return e;
    };
    // Appends a page to Pages and returns its layout for the caller to fill. The order of the
    // calls below therefore fixes the indexes: 0 name and key, 1 and 2 subject, 3 targets, 4
    // results. CheckPage, StorePageValues and ShowPage test these numbers, so inserting or moving
    // a page means changing them too.
    auto page = [this](const QString& Header, const QString& Note) {
        auto* p = new QWidget;
        auto* v = new QVBoxLayout(p);
        auto* h = new QLabel(QStringLiteral("<b>") + Header.toHtmlEscaped() + QStringLiteral("</b>"), p);
        v->addWidget(h);
        if (!Note.isEmpty()) {
            auto* n = new QLabel(Note, p);
            n->setWordWrap(true);
            v->addWidget(n);
        }
        Pages->addWidget(p);
        return v;
    };
    const QString enter = WizTr("FTP", "13071", "Enter the required information");
    {
        QVBoxLayout* v = page(WizTr("FTP", "13072", "SSL Certificate Creation Wizard"),
                              enter + QStringLiteral("\n") +
                                  WizTr("FTP", "13073", "This wizard will help you create a self-signed client certificate, a certificate signing request and a private key file."));
        auto* f = new QFormLayout;
        txtCertName = edit("txtCertName");
        // 8760 hours are 365 days of 24 hours, so the proposed expiry is 365 days from now. The LL
        // suffix makes the product, 31536000, a 64-bit value, the type addSecs takes.
        DatePicker = new QDateTimeEdit(QDateTime::currentDateTime().addSecs(8760LL * 3600), this);
        DatePicker->setObjectName(QStringLiteral("DatePicker"));
        DatePicker->setCalendarPopup(true);
        txtPassword = edit("txtPassword");
        txtPassword->setEchoMode(QLineEdit::Password);
        cboKeySize = new QComboBox(this);
        cboKeySize->setObjectName(QStringLiteral("cboKeySize"));
        cboKeySize->addItems({QStringLiteral("512"), QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")});
        // Shorter keys fail at OpenSSL's default security level: 2048 is the default.
        cboKeySize->setCurrentText(QStringLiteral("2048"));
        f->addRow(WizTr("FTP", "13074", "Certificate name:"), txtCertName);
        f->addRow(WizTr("FTP", "13075", "Expiration date:"), DatePicker);
        f->addRow(WizTr("FTP", "13076", "Key password:"), txtPassword);
        f->addRow(WizTr("FTP", "13077", "Key size:"), cboKeySize);
        v->addLayout(f);
        v->addStretch(1);
    }
    const QString info = WizTr("FTP", "13078", "Certificate Information");
    {
        QVBoxLayout* v = page(info, enter);
        auto* f = new QFormLayout;
        txtCommon = edit("txtCommon");
        txtCity = edit("txtCity");
        txtState = edit("txtState");
        txtCountry = edit("txtCountry");
        // The field itself stops input at two characters, which leaves CheckPage only the empty
        // case and the forbidden characters to test.
        txtCountry->setMaxLength(2);
        f->addRow(WizTr("FTP", "13079", "Common name:"), txtCommon);
        f->addRow(WizTr("FTP", "13080", "City/Town:"), txtCity);
        f->addRow(WizTr("FTP", "13081", "State/Province:"), txtState);
        f->addRow(WizTr("FTP", "13082", "Country:"), txtCountry);
        v->addLayout(f);
        auto* note = new QLabel(WizTr("FTP", "13083", "<b>City/Town</b> and <b>State/Province</b> must be 2 - 48 characters long. <b>Country</b> can not be more than 2 characters long."),
                                this);
        note->setWordWrap(true);
        v->addWidget(note);
        v->addStretch(1);
    }
    {
        QVBoxLayout* v = page(info, enter + QStringLiteral("\n") +
                                        WizTr("FTP", "13084", "All fields must be between 2 and 48 characters long."));
        auto* f = new QFormLayout;
        txtMail = edit("txtMail");
        txtOrg = edit("txtOrg");
        txtBusiness = edit("txtBusiness");
        f->addRow(WizTr("FTP", "13085", "Email:"), txtMail);
        f->addRow(WizTr("FTP", "13086", "Organization:"), txtOrg);
        f->addRow(WizTr("FTP", "13087", "Business name:"), txtBusiness);
        v->addLayout(f);
        v->addStretch(1);
    }
    {
        QVBoxLayout* v = page(WizTr("FTP", "13070", "Create Certificates"),
                              WizTr("FTP", "13088", "Click finish to create the following files"));
        lblTargets = new QLabel(this);
        lblTargets->setObjectName(QStringLiteral("lblTargets"));
        lblTargets->setWordWrap(true);
        v->addWidget(lblTargets);
        v->addStretch(1);
    }
    {
        QVBoxLayout* v = page(WizTr("FTP", "13089", "Finished"),
                              WizTr("FTP", "13090", "The following files have been created successfully"));
        lblResults = new QLabel(this);
        lblResults->setObjectName(QStringLiteral("lblResults"));
        lblResults->setWordWrap(true);
        v->addWidget(lblResults);
        v->addStretch(1);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnPrev = new QPushButton(WizTr("Buttons", "13000", "< Back"), this);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->setEnabled(false);
    btnPrev->setAutoDefault(false);
    btnNext = new QPushButton(WizTr("Buttons", "13001", "Next >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(WizTr("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    row->addWidget(btnPrev);
    row->addWidget(btnNext);
    row->addWidget(btnCancel);
    l->addLayout(row);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    // On the result page this button reads Close and ends the dialog as accepted; before that it
    // cancels. An accepted result tells that the wizard reached its last page, not that each file
    // was made.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (Pages->currentIndex() == 4) accept();
        else reject();
    });
    resize(454, 370);
}

QString TCertificateWizard::CertFolder() const { return FData + QStringLiteral("/Data/Cert"); }

// Counts calendar dates and ignores the time of day: from 1 March 23:00 to 3 March 01:00 is 2.
// Data.ExpireDate is set when page 0 is left, so the count has a meaning only after that.
int TCertificateWizard::Days() const { return int(qAbs(QDate::currentDate().daysTo(Data.ExpireDate.date()))); }

void TCertificateWizard::Message(const QString& Text) {
    if (OnMessage) OnMessage(Text);
    else PromptBox::Show(this, QString(), Text, pbOK, TPromptType::Error);
}

// Reads the widgets, not Data, and stops at the first field that fails, so the user gets one
// reason at a time. Field may be null when only the reason is wanted. It is left untouched when
// the page passes, so the caller has to preset it.
QString TCertificateWizard::CheckPage(int Page, QLineEdit** Field) const {
    auto fail = [&](QLineEdit* E, const QString& Why) {
        if (Field) *Field = E;
        return Why;
    };
    // Values that would change the request configuration.
    auto unsafe = [](const QString& V) {
        // These characters have a meaning in an openssl configuration file, into which
        // CreateCertificateFiles writes the values unquoted: a line break would start a new entry,
        // brackets mark a section, "$" a variable and "\" an escape. The last test refuses other
        // control characters, such as a tab, which is 9.
        for (const QChar c : V)
            if (c == u'\n' || c == u'\r' || c == u'[' || c == u']' || c == u'$' || c == u'\\' || c.unicode() < 32) return true;
        return false;
    };
    auto length = [&](QLineEdit* E, const QString& Name) {
        // The length is taken after trimming, because StorePageValues stores the trimmed text as
        // well: a single letter with blanks around it counts as 1 and is refused, while 48
        // characters pass and 49 do not.
        const qsizetype n = E->text().trimmed().size();
        if (n < 2 || n > 48)
            return fail(E, WizTr("FTP", "13091", "%1 must be between 2 and 48 characters long.").arg(Name));
        if (unsafe(E->text())) return fail(E, WizTr("FTP", "13092", "%1 cannot hold a line break, \"[\", \"]\", \"$\" or \"\\\".").arg(Name));
        return QString();
    };
    QString why;
    switch (Page) {
        case 0: {
            const QString name = txtCertName->text().trimmed();
            if (name.isEmpty()) return fail(txtCertName, WizTr("FTP", "13093", "Enter a certificate name."));
            // The name becomes part of three file names, so the rule of the certificate list is
            // asked first; an empty answer means no objection. The two characters below are tested
            // on top of it.
            why = TCertificateList::NameProblem(name);
            if (!why.isEmpty()) return fail(txtCertName, why);
            if (name.contains(u'"') || name.contains(u'$')) return fail(txtCertName, WizTr("FTP", "13094", "A certificate name cannot hold \"\"\" or \"$\"."));
            return {};
        }
        case 1:
            if (!(why = length(txtCommon, QStringLiteral("Common name"))).isEmpty()) return why;
            if (!(why = length(txtCity, QStringLiteral("City/Town"))).isEmpty()) return why;
            if (!(why = length(txtState, QStringLiteral("State/Province"))).isEmpty()) return why;
            if (txtCountry->text().trimmed().isEmpty()) return fail(txtCountry, WizTr("FTP", "13095", "Enter the country."));
            if (unsafe(txtCountry->text()))
                return fail(txtCountry, WizTr("FTP", "13092", "%1 cannot hold a line break, \"[\", \"]\", \"$\" or \"\\\".").arg(QStringLiteral("Country")));
            return {};
        case 2:
            if (!(why = length(txtMail, QStringLiteral("Email"))).isEmpty()) return why;
            if (!(why = length(txtOrg, QStringLiteral("Organization"))).isEmpty()) return why;
            return length(txtBusiness, QStringLiteral("Business name"));
        default:
            return {};
    }
}

void TCertificateWizard::StorePageValues() {
    switch (Pages->currentIndex()) {
        case 0:
            Data.ExpireDate = DatePicker->dateTime();
            Data.CertName = txtCertName->text().trimmed();
            // The one typed text that is stored untrimmed, so blanks at its ends count as part of
            // the password. Left empty, it makes CreateCertificateFiles write the key without
            // encryption.
            Data.KeyPassword = txtPassword->text();
            Data.KeySize = cboKeySize->currentText();
            break;
        case 1:
            Data.CommonName = txtCommon->text().trimmed();
            Data.City = txtCity->text().trimmed();
            Data.State = txtState->text().trimmed();
            Data.Country = txtCountry->text().trimmed();
            break;
        case 2:
            Data.Email = txtMail->text().trimmed();
            Data.Organization = txtOrg->text().trimmed();
            Data.BusinessName = txtBusiness->text().trimmed();
            break;
        default:
            break;
    }
}

// Sets the buttons afresh on each move, so going back from page 3 turns Create into Next again.
// The paths are built from Data.CertName, which is filled when page 0 is left; only pages 3 and 4
// use them.
void TCertificateWizard::ShowPage(int Page) {
    Pages->setCurrentIndex(Page);
    btnPrev->setEnabled(Page > 0);
    btnNext->setText(Page == 3 ? WizTr("Buttons", "116", "Create") : WizTr("Buttons", "13001", "Next >"));
    const QString base = CertFolder() + u'/' + Data.CertName;
    if (Page == 1) txtCommon->setFocus();
    if (Page == 2) txtMail->setFocus();
    if (Page == 3)
        lblTargets->setText(QStringLiteral("Self-signed: ") + base + QStringLiteral(".cer\nKey: ") + base +
                            QStringLiteral(".key\nReq: ") + base + QStringLiteral(".csr"));
    if (Page == 4) {
        // The mark comes from a look at the disk, not from the outcome of the runs, so each file
        // gets its own tick or cross even when only some of the steps worked.
        auto mark = [](const QString& F) { return QFileInfo::exists(F) ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 "); };
        lblResults->setText(mark(base + QStringLiteral(".cer")) + WizTr("FTP", "13096", "Self-signed client certificate") +
                            u'\n' + mark(base + QStringLiteral(".csr")) + WizTr("FTP", "13097", "Certificate signing request") +
                            u'\n' + mark(base + QStringLiteral(".key")) + WizTr("FTP", "13098", "Private key file") +
                            QStringLiteral("\n\n") + WizTr("FTP", "13099", "The files are located in the folder:") + u' ' +
                            CertFolder() + u'/');
        btnNext->hide();
        btnPrev->hide();
        btnCancel->setText(WizTr("Buttons", "108", "Close"));
        btnCancel->setDefault(true);
    }
}

void TCertificateWizard::btnNextClick() {
    const int page = Pages->currentIndex();
    QLineEdit* field = nullptr;
    const QString why = CheckPage(page, &field);
    if (!why.isEmpty()) {
        Message(why);
        if (field) field->setFocus();
        return;
    }
    // Comes after the check, so that Data takes in only values that passed, and before the
    // creation, which depends on them.
    StorePageValues();
    if (page == 3) {
        const QString error = CreateCertificateFiles();
        if (!error.isEmpty()) Message(error);
    }
    // An error does not hold the wizard back: after the message, page 4 still opens and shows
    // which files exist. The limit keeps a direct call on the last page from asking for a page 5.
    if (page < 4) ShowPage(page + 1);
}

void TCertificateWizard::btnPrevClick() {
    const int page = Pages->currentIndex();
    // Going back neither checks nor stores anything; the text stays in the widgets and is read at
    // the next press of Next.
    if (page > 0 && page < 4) ShowPage(page - 1);
}

QString TCertificateWizard::CreateCertificateFiles() {
    QDir().mkpath(CertFolder());
    const QString config = FData + QStringLiteral("/_config.cfg");
    {
        // The inner block ends the life of this object, which closes and flushes the file before
        // openssl is started to read it.
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f.errorString();
        // "prompt= no" makes openssl take the subject from the section below instead of asking for
        // it, since nobody could answer the child process. For "O.organizationName" openssl skips
        // the part up to the dot and reads the field as organizationName.
        const QString text = QStringLiteral("[ req ]\nprompt= no\ndefault_bits= ") + Data.KeySize +
                             QStringLiteral("\ndistinguished_name= req_distinguished_name\n[ req_distinguished_name ]\n"
                                            "countryName            = ") +
                             Data.Country + QStringLiteral("\nstateOrProvinceName    = ") + Data.State +
                             QStringLiteral("\nlocalityName           = ") + Data.City +
                             QStringLiteral("\norganizationalUnitName = ") + Data.BusinessName +
                             QStringLiteral("\nO.organizationName     = ") + Data.Organization +
                             QStringLiteral("\ncommonName             = ") + Data.CommonName +
                             QStringLiteral("\nemailAddress           = ") + Data.Email + u'\n';
        f.write(text.toUtf8());
    }
    const QString base = CertFolder() + u'/' + Data.CertName;
    const bool withPassword = !Data.KeyPassword.isEmpty();
    QString errors;
    // One run of the program: an argument list, the data folder as working folder, the key password only in
    // the child's environment.
    auto run = [&](QStringList Args) {
        QProcess p;
        p.setProgram(Program);
        p.setWorkingDirectory(FData);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through the environment and not the argument list, because on many
        // systems other processes can list the arguments of a running program.
        if (withPassword) env.insert(QLatin1String(kPassVar), Data.KeyPassword);
        p.setProcessEnvironment(env);
        p.setArguments(Args);
        p.start();
        if (!p.waitForStarted(10000)) {
            errors += Program + QStringLiteral(": ") + p.errorString() + u'\n';
            return false;
        }
        // Waits in slices of 200 ms so that windows can repaint in between, while user input is
        // held back so that no click can start a second run. waitForFinished also returns false
        // for a process that has already ended, for example during processEvents; without the
        // state test the loop would then never end.
        while (!p.waitForFinished(200)) {
            if (p.state() == QProcess::NotRunning) break;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            errors += QString::fromLocal8Bit(p.readAllStandardError()) + u'\n';
            return false;
        }
        return true;
    };
    const QString pass = QStringLiteral("env:") + QLatin1String(kPassVar);
    QStringList gen{QStringLiteral("genrsa")};
    if (withPassword) gen << QStringLiteral("-des3") << QStringLiteral("-passout") << pass;
    // genrsa expects the size after its options. With a password and 2048 bits the list reads:
    // genrsa, -des3, -passout, env:QV_CERT_KEY_PASSWORD, -out, the path, 2048.
    gen << QStringLiteral("-out") << base + QStringLiteral(".key") << Data.KeySize;
    run(gen);
    // Both runs below need the key file, so without it they are skipped and the error from genrsa
    // stands alone.
    if (QFileInfo::exists(base + QStringLiteral(".key"))) {
        QStringList in;
        if (withPassword) in << QStringLiteral("-passin") << pass;
        // With -x509 the result is a self-signed certificate instead of a request. Only a
        // certificate has an expiry, hence -days here and not in the next run, which makes the
        // request from the same key and subject. A failure here does not stop that run; the error
        // texts add up.
        run(QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-x509")} + in +
            QStringList{QStringLiteral("-key"), base + QStringLiteral(".key"), QStringLiteral("-out"), base + QStringLiteral(".cer"),
                        QStringLiteral("-config"), config, QStringLiteral("-days"), QString::number(Days())});
        run(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + in +
            QStringList{QStringLiteral("-key"), base + QStringLiteral(".key"), QStringLiteral("-out"), base + QStringLiteral(".csr"),
                        QStringLiteral("-config"), config});
    }
    QFile::remove(config);
    return errors.trimmed();
}
