// Mail over SMTP through libcurl: STARTTLS is required (TLS 1.2 or later), the server's certificate and name are
// verified, the connection waits at most the connect time-out.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TSmtpAccount {
    QString Host;
    int Port = 587;
    QString User, Password;
    // Certificate authorities to trust in place of the system's (a PEM file); empty: the system's.
    QString CaFile;
    int ConnectTimeoutMs = 8000;
    // The name the client greets the server with.
    QString HeloName;
};

struct TSmtpAttachment {
    QString Path;
    QString ContentId, ContentType, FileName;
};

struct TSmtpMessage {
    QString From;    // the envelope and header sender
    QString Sender;  // the "Sender" header
    QStringList Recipients;
    QString Subject, Body, Mailer;
    QList<TSmtpAttachment> Attachments;
};

// The "Date:" header's text of When (RFC 5322: "Mon, 28 Dec 2026 15:45:00 +0100").
QString MailDateHeader(const QDateTime& When);
// A new "Message-ID:" header's text, "<unique@domain of From>".
QString MailMessageId(const QString& From);

// Sends one message; throws Exception with the library's or the server's message on any failure.
void SendSmtpMail(const TSmtpAccount& Account, const TSmtpMessage& Message);
