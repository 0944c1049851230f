// The mail worker: one self-ending thread per message. Without a mail account it hands the message
// to the desktop's mail program (TMapiControl over xdg-email, the texts as separate UTF-8 arguments); with
// [Mail] Host set, the compose dialog (MailComposeDlg.h) stands in for the mail program's window and its Send
// hands the message to SendSmtpMail on this worker. Texts stay Unicode throughout (never the ANSI code page).
#pragma once

#include "platform/SmtpMail.h"
#include "platform/ThreadPost.h"

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TCustomIniFile;

// The account of [Mail]: Host, Port (587), User, Password (enciphered, MailCipher with [Mail] PassPhrase),
// Sender, CAFile. Valid when Host is set.
struct TMailAccount {
    TSmtpAccount Account;
    QString Sender;
    bool Valid() const { return !Account.Host.trimmed().isEmpty(); }
};
TMailAccount ReadMailAccount(TCustomIniFile& Settings);

class TMapiSend : public QThread {
public:
    // The desktop hand-off: starts at once, the caller keeps no reference, the thread frees itself. Program: the
    // hand-off program (tests put a fake one in). NoMailProgram runs on the user-interface thread, while Starter
    // exists, when the hand-off finds no mail program (it is missing, or says it found no mail tool).
    TMapiSend(const QString& Subject, const QString& Body, const QString& Recipients, const QString& Attached,
              const QString& Program = QStringLiteral("xdg-email"), QObject* Starter = nullptr,
              std::function<void()> NoMailProgram = {});
    // SMTP: sends Message over Account; starts at once, frees itself. OnDone runs on the user-interface thread
    // while Starter exists, with an empty text after a completed send, else the server's or the library's text.
    TMapiSend(const TSmtpAccount& Account, const TSmtpMessage& Message, QObject* Starter,
              std::function<void(const QString& Error)> OnDone);
    ~TMapiSend() override;

protected:
    void run() override;

private:
    void Begin();
    const bool FSmtp;
    QString FSubject, FBody, FRecipients, FAttached, FProgram;
    TSmtpAccount FAccount;
    TSmtpMessage FMessage;
    QPointer<QObject> FStarter;
    std::function<void(const QString&)> FOnDone;
    std::function<void()> FNoMailProgram;
    bool FNoProgram = false;  // written by the worker, read after its end
    QString FError;  // written by the worker, read after its end
    std::atomic<bool> FRunEnded{false};
    TThreadPost FPost;
};
