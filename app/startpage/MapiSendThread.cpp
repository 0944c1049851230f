/*
 * Reads the [Mail] account and carries out one mail job on a thread of its own. The constructor
 * chosen fixes the route, SMTP or desktop mail program, and starts the thread. run leaves the
 * outcome in plain members and posts a closing step, which waits for the thread's end, reports to
 * the starter if it still exists and schedules the object's deletion.
 */
#include "app/startpage/MapiSendThread.h"

#include "common/MapiControl.h"
#include "common/QvIniFiles.h"
#include "platform/MailCipher.h"

#include <QCoreApplication>

#include <exception>

TMailAccount ReadMailAccount(TCustomIniFile& Settings) {
    const QString section = QStringLiteral("Mail");
    TMailAccount m;
    m.Account.Host = Settings.ReadString(section, QStringLiteral("Host"), QString()).trimmed();
    const int port = Settings.ReadInteger(section, QStringLiteral("Port"), 587);
    // A port outside 1 to 65535 falls back to 587: 0 and 70000 both give 587, while 465 is kept.
    m.Account.Port = port > 0 && port < 65536 ? port : 587;
    m.Account.User = Settings.ReadString(section, QStringLiteral("User"), QString());
    const QString stored = Settings.ReadString(section, QStringLiteral("Password"), QString());
    if (!stored.isEmpty())
        m.Account.Password = DecryptMailSetting(stored, Settings.ReadString(section, QStringLiteral("PassPhrase"), QString()));
    m.Account.CaFile = Settings.ReadString(section, QStringLiteral("CAFile"), QString()).trimmed();
    m.Account.HeloName = QStringLiteral("Qv-Quillon");
    m.Sender = Settings.ReadString(section, QStringLiteral("Sender"), QString()).trimmed();
    return m;
}

TMapiSend::TMapiSend(const QString& Subject, const QString& Body, const QString& Recipients, const QString& Attached,
                     const QString& Program, QObject* Starter, std::function<void()> NoMailProgram)
    : QThread(QCoreApplication::instance()), FSmtp(false), FSubject(Subject), FBody(Body), FRecipients(Recipients),
      FAttached(Attached), FProgram(Program), FStarter(Starter), FNoMailProgram(std::move(NoMailProgram)) {
    // Last in the constructor, since run may begin before it returns and reads the members set
    // above.
    Begin();
}

TMapiSend::TMapiSend(const TSmtpAccount& Account, const TSmtpMessage& Message, QObject* Starter,
                     std::function<void(const QString& Error)> OnDone)
    : QThread(QCoreApplication::instance()), FSmtp(true), FAccount(Account), FMessage(Message), FStarter(Starter),
      FOnDone(std::move(OnDone)) {
    Begin();
}

void TMapiSend::Begin() {
    setObjectName(QStringLiteral("TMapiSend"));
    start();
}

TMapiSend::~TMapiSend() {
    wait();
    (void)FRunEnded.load(std::memory_order_acquire);
    FAccount.Password.fill(u'\0');
}

void TMapiSend::run() {
    // Declared first and so destroyed last: the flag is set on every way out of run, after the
    // closing step is posted. Its release store pairs with the acquire loads that follow wait().
    struct TEnd {
        std::atomic<bool>& F;
        ~TEnd() { F.store(true, std::memory_order_release); }
    } end{FRunEnded};
    if (FSmtp) {
        try {
            SendSmtpMail(FAccount, FMessage);
        } catch (const std::exception& e) {
            FError = QString::fromUtf8(e.what());
            // OnDone takes an empty text as success, so an exception without a message needs words
            // of its own.
            if (FError.isEmpty()) FError = QStringLiteral("the mail could not be sent");
        }
        FAccount.Password.fill(u'\0');
    } else {
        // 1.-6. The mail program's compose window opens with the texts; only a missing mail program is reported
        // (the user's own cancel in it is not).
        TMapiControl mapi;
        mapi.OnUserAbort = [this](TMapiControl*) { FNoProgram = true; };
        mapi.Program = FProgram;
        mapi.ShowDialog = true;
        mapi.Subject = FSubject;
        mapi.AttachedFiles.clear();
        if (!FAttached.isEmpty()) mapi.AttachedFiles << FAttached;
        mapi.Body = FBody;
        mapi.Recipients << FRecipients;
        mapi.Sendmail();
    }
    FPost.Post([this] {
        // run may still be returning when this step starts; the results are read and the object
        // freed only once the thread has ended.
        wait();
        (void)FRunEnded.load(std::memory_order_acquire);
        if (FOnDone && FStarter) FOnDone(FError);
        if (FNoProgram && FNoMailProgram && FStarter) FNoMailProgram();
        deleteLater();
    });
}
