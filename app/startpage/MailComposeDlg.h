// The compose dialog that stands in for the mail program's window when [Mail] names an account: To, Subject, the
// body and the attachment's name; Send hands the message to the mail worker (MapiSendThread.h) and hides the
// dialog; a failure shows the server's or the library's text and brings the dialog back with the message as typed;
// only a completed send closes it. A window of its own, deleted when it closes.
#pragma once

#include "app/startpage/MapiSendThread.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TMailComposeForm : public QDialog {
public:
    using TTextFunc = std::function<QString(const QString& Section, const QString& Key)>;
    TMailComposeForm(const TMailAccount& Account, const QString& Subject, const QString& Body, const QString& Recipient,
                     const QString& Attached, TTextFunc Text, QWidget* Parent = nullptr);

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* memBody = nullptr;
    QLabel* lblAttachment = nullptr;
    QLabel* lblError = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnCancel = nullptr;
    // The failure texts shown (tests put their own in; default: a message box over the dialog).
    std::function<void(const QString& Error)> OnShowError;
    // After a completed send (tests).
    std::function<void()> OnSent;

    void SendClick();

private:
    QString T(const char* Section, const char* Key) const;
    TMailAccount FAccount;
    QString FAttached;
    TTextFunc FText;
};

// The send commands' and the start page's mail: with a [Mail] account our compose dialog, else the
// desktop's mail program through the worker. Program: the desktop hand-off program. NoMailProgram: told (on the
// user-interface thread, while Parent lives) when the desktop has no mail program to take the message.
void SendMailMessage(TCustomIniFile* Settings, const TMailComposeForm::TTextFunc& Text, const QString& Subject,
                     const QString& Body, const QString& Recipient, const QString& Attached, QWidget* Parent = nullptr,
                     const QString& Program = QStringLiteral("xdg-email"),
                     std::function<void()> NoMailProgram = {});
