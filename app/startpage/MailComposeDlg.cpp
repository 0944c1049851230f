/*
 * Lets the user write a mail and hands it to a TMapiSend, or goes straight to that class when no
 * valid account is set. SendMailMessage makes this choice. The form edits the message, hides while
 * it is being sent, and closes on success or comes back with the error, its text intact. It is
 * shown without blocking, so results reach the caller through OnSent and OnShowError, not through
 * a return value.
 */
#include "app/startpage/MailComposeDlg.h"

#include "common/MapiControl.h"
#include "common/QvIniFiles.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TMailComposeForm::TMailComposeForm(const TMailAccount& Account, const QString& Subject, const QString& Body,
                                   const QString& Recipient, const QString& Attached, TTextFunc Text, QWidget* Parent)
    : QDialog(Parent, Qt::Window), FAccount(Account), FAttached(Attached), FText(std::move(Text)) {
    setObjectName(QStringLiteral("MailComposeForm"));
    // Closing deletes the form, so it must be created with new, and no pointer to it may be used
    // after close(). hide() does not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(T("Misc", "14110"));
    resize(600, 420);
    auto* root = new QVBoxLayout(this);
    // Sits above the fields and takes no room until a send fails.
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblError->hide();
    root->addWidget(lblError);
    auto* form = new QFormLayout;
    txtTo = new QLineEdit(Recipient, this);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    // Hints only: the boxes start empty (a language file of an older version may lack these texts).
    const QString toHint = T("Misc", "14116"), subjectHint = T("Misc", "14117");
    txtTo->setPlaceholderText(toHint.isEmpty() ? QStringLiteral("<E-mail>") : toHint);
    txtSubject = new QLineEdit(Subject, this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    txtSubject->setPlaceholderText(subjectHint.isEmpty() ? QStringLiteral("<Subject>") : subjectHint);
    form->addRow(T("Misc", "14111"), txtTo);
    form->addRow(T("Misc", "14112"), txtSubject);
    lblAttachment = new QLabel(Attached.isEmpty() ? QString() : TMapiControl::DisplayNameOf(Attached), this);
    lblAttachment->setObjectName(QStringLiteral("lblAttachment"));
    // Without an attachment the row is left out; the empty label still exists as a child of the
    // form.
    if (!Attached.isEmpty()) form->addRow(T("Misc", "14113"), lblAttachment);
    root->addLayout(form);
    memBody = new QPlainTextEdit(this);
    memBody->setObjectName(QStringLiteral("memBody"));
    memBody->setPlainText(Body);
    root->addWidget(memBody, 1);
    auto* buttons = new QDialogButtonBox(this);
    btnSend = buttons->addButton(T("Misc", "14114"), QDialogButtonBox::AcceptRole);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnCancel = buttons->addButton(T("Buttons", "101"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    root->addWidget(buttons);
    // Both buttons are wired directly; the box's own accepted and rejected signals are not used,
    // so pressing Send does not end the dialog by itself.
    connect(btnSend, &QPushButton::clicked, this, [this] { SendClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
}

// There is no built-in fallback here: a missing text is empty, and callers that need one, such as
// the hints, supply it themselves.
QString TMailComposeForm::T(const char* Section, const char* Key) const {
    return FText ? FText(QString::fromLatin1(Section), QString::fromLatin1(Key)) : QString();
}

void TMailComposeForm::SendClick() {
    TSmtpMessage m;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    // Skipping empty parts does not catch parts made of blanks, hence the trimmed test: "ann;
    // ,bob" splits into three parts and gives two recipients.
    for (const QString& r : txtTo->text().split(separators, Qt::SkipEmptyParts))
        if (!r.trimmed().isEmpty()) m.Recipients << r.trimmed();
    // Nothing has been disabled or hidden yet, so the user can simply go on typing.
    if (m.Recipients.isEmpty()) {
        txtTo->setFocus();
        return;
    }
    m.From = FAccount.Sender.isEmpty() ? FAccount.Account.User : FAccount.Sender;
    m.Subject = txtSubject->text();
    m.Body = memBody->toPlainText();
    m.Mailer = QStringLiteral("Qv Quillon");
    if (!FAttached.isEmpty()) {
        const QString name = QFileInfo(FAttached).fileName();
        // The full path says what to attach; the bare file name is passed separately as its name.
        m.Attachments << TSmtpAttachment{FAttached, QString(), QStringLiteral("application/octet-stream"), name};
    }
    // The dialog waits hidden: the main window stays usable while the worker sends.
    btnSend->setEnabled(false);
    // Hidden and not closed: close() would delete the form, which the callback below still uses
    // and which holds the text for another try.
    hide();
    new TMapiSend(FAccount.Account, m, this, [this](const QString& Error) {
        btnSend->setEnabled(true);
        // An empty Error means success. OnSent runs before close(), while the form is certain to
        // exist.
        if (Error.isEmpty()) {
            if (OnSent) OnSent();
            close();
            return;
        }
        // The form is shown again before the error is reported, so the message appears over a
        // visible window and Send can be pressed again.
        const QString text = T("Misc", "14115") + QLatin1Char('\n') + Error;
        lblError->setText(text);
        lblError->show();
        show();
        raise();
        activateWindow();
        if (OnShowError)
            OnShowError(text);
        else
            QMessageBox::warning(this, windowTitle(), text);
    });
}

// Null Settings give a default account, which then goes through the same test. Program and
// NoMailProgram matter only when that test fails; with a valid account they are ignored and the
// form opens with the given values filled in.
void SendMailMessage(TCustomIniFile* Settings, const TMailComposeForm::TTextFunc& Text, const QString& Subject,
                     const QString& Body, const QString& Recipient, const QString& Attached, QWidget* Parent,
                     const QString& Program, std::function<void()> NoMailProgram) {
    const TMailAccount account = Settings ? ReadMailAccount(*Settings) : TMailAccount{};
    if (account.Valid()) {
        auto* form = new TMailComposeForm(account, Subject, Body, Recipient, Attached, Text, Parent);
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    new TMapiSend(Subject, Body, Recipient, Attached, Program, Parent, std::move(NoMailProgram));
}
