// A local SMTP server for the mail suites (python3-aiosmtpd) on a free port of 127.0.0.1: each mail it takes is
// written to Mails() as mail<n>.eml (the message as sent) and mail<n>.env (the envelope sender, then one recipient
// a line). Mode "tls" requires STARTTLS on a certificate for 127.0.0.1 made at test time (Cert()), "plain" offers no
// TLS. Logins: user "reporter", password "secret pw". Never another address.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QvSmtpServer {
public:
    QvSmtpServer();
    ~QvSmtpServer();
    // Empty when the server can run; else why not (python3-aiosmtpd or openssl missing).
    QString SkipReason() const { return FSkip; }
    // Starts the server in Mode ("tls" or "plain"); false (Error() says why) when it did not come up.
    bool Start(const char* Mode);
    void Stop();
    int Port() const { return FPort; }
    QString Cert() const { return FWork + QStringLiteral("/cert.pem"); }
    QString Mails() const { return FWork + QStringLiteral("/mails"); }
    QStringList MailFiles() const;
    QString Error() const { return FError; }

private:
    QTemporaryDir FDir;
    QString FWork, FSkip, FError;
    QProcess FServer;
    int FPort = 0;
};
