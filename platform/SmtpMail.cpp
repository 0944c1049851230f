// Mail over SMTP with required STARTTLS through libcurl.
#include "SmtpMail.h"

#include "Exception.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include "platform/TransferCalls.h"

namespace {

struct TCurlGlobal {
    TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct TSlist {
    curl_slist* List = nullptr;
    ~TSlist() { curl_slist_free_all(List); }
    void Add(const QString& S) { List = curl_slist_append(List, S.toUtf8().constData()); }
};

// Header texts travel as RFC 2047 words when they are not plain ASCII.
QString HeaderText(const QString& S) {
    for (QChar c : S)
        if (c.unicode() > 126 || c.unicode() < 32) return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(S.toUtf8().toBase64()) + QStringLiteral("?=");
    return S;
}

QString Bracketed(const QString& Address) {
    const QString a = Address.trimmed();
    return a.startsWith(u'<') ? a : u'<' + a + u'>';
}

void Check(CURLcode Code, const char* Error) {
    if (Code == CURLE_OK) return;
    const QString detail = QString::fromUtf8(Error).trimmed();
    throw Exception(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(Code)) : detail);
}

}  // namespace

QString MailDateHeader(const QDateTime& When) {
    // RFC 5322's date-time: English names and a numeric zone, whatever the locale.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int offset = When.offsetFromUtc() / 60;
    const QDate d = When.date();
    const QTime t = When.time();
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(offset < 0 ? "-" : "+"))
        .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QString MailMessageId(const QString& From) {
    // Unique left part; the right part is the sender's domain, as RFC 5322 suggests.
    QString domain = From.trimmed();
    if (domain.endsWith(u'>')) domain.chop(1);
    domain = domain.mid(domain.lastIndexOf(u'@') + 1);
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9.-]"));
    domain.remove(bad);
    if (domain.isEmpty() || !From.contains(u'@')) domain = QStringLiteral("quillon.invalid");
    return u'<' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domain + u'>';
}

void SendSmtpMail(const TSmtpAccount& Account, const TSmtpMessage& Message) {
    static TCurlGlobal global;
    if (Account.Host.trimmed().isEmpty()) throw Exception(QStringLiteral("No mail server is set."));
    if (Message.Recipients.isEmpty()) throw Exception(QStringLiteral("The mail has no recipient."));
    const auto cleanup = [](CURL* c) { curl_easy_cleanup(c); };
    std::unique_ptr<CURL, decltype(cleanup)> curl(curl_easy_init(), cleanup);
    if (!curl) throw Exception(QStringLiteral("Cannot start the mail transfer."));
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    QString url = QStringLiteral("smtp://") + Account.Host.trimmed() + u':' + QString::number(Account.Port);
    if (!Account.HeloName.isEmpty()) url += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(Account.HeloName));
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = Account.CaFile.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(Account.ConnectTimeoutMs));
    // A server that stops answering ends the transfer instead of holding the window.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const QByteArray user = Account.User.toUtf8(), password = Account.Password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = Bracketed(Message.From).toUtf8();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    TSlist rcpt;
    for (const QString& r : Message.Recipients) rcpt.Add(Bracketed(r));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.List);

    TSlist headers;
    headers.Add(QStringLiteral("From: ") + Bracketed(Message.From));
    if (!Message.Sender.trimmed().isEmpty()) headers.Add(QStringLiteral("Sender: ") + Bracketed(Message.Sender));
    headers.Add(QStringLiteral("To: ") + Message.Recipients.join(QStringLiteral(", ")));
    headers.Add(QStringLiteral("Subject: ") + HeaderText(Message.Subject));
    headers.Add(QStringLiteral("Date: ") + MailDateHeader(QDateTime::currentDateTime()));
    headers.Add(QStringLiteral("Message-ID: ") + MailMessageId(Message.From));
    if (!Message.Mailer.isEmpty()) headers.Add(QStringLiteral("X-Mailer: ") + HeaderText(Message.Mailer));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.List);

    const auto mimeFree = [](curl_mime* m) { curl_mime_free(m); };
    std::unique_ptr<curl_mime, decltype(mimeFree)> mime(curl_mime_init(c), mimeFree);
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const QByteArray text = Message.Body.toUtf8();
    curl_mime_data(body, text.constData(), size_t(text.size()));
    curl_mime_type(body, "text/plain; charset=utf-8");
    curl_mime_encoder(body, "quoted-printable");
    std::list<TSlist> partHeaders;
    for (const TSmtpAttachment& a : Message.Attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        Check(curl_mime_filedata(part, a.Path.toLocal8Bit().constData()), error);
        curl_mime_filename(part, a.FileName.toUtf8().constData());
        curl_mime_type(part, a.ContentType.toUtf8().constData());
        curl_mime_encoder(part, "base64");
        if (!a.ContentId.isEmpty()) {
            partHeaders.emplace_back();
            partHeaders.back().Add(QStringLiteral("Content-ID: <") + a.ContentId + u'>');
            curl_mime_headers(part, partHeaders.back().List, 0);
        }
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    Check(curl_easy_perform(c), error);
}
