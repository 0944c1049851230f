#include "ToolHttpPost.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>
#include "platform/Exception.h"
#include "platform/TransferCalls.h"

namespace Tools {

QString HttpPostBody(const QString& Param, const QString& Text, const QString& FilePath) {
    QString r = Param;
    auto first = [&r](const QString& Key, const QString& Value) {
        const int i = r.indexOf(Key);
        if (i < 0) return false;
        r.replace(i, Key.size(), QString::fromLatin1(QUrl::toPercentEncoding(Value)));
        return true;
    };
    if (!first(QStringLiteral("[CurrentDocument]"), Text))
        if (!first(QStringLiteral("[CurrentSelection]"), Text)) first(QStringLiteral("[CurrentWord]"), Text);
    first(QStringLiteral("[FilePath]"), FilePath);
    return r;
}

namespace {
size_t Collect(char* Data, size_t Size, size_t Count, void* User) {
    static_cast<QByteArray*>(User)->append(Data, qsizetype(Size * Count));
    return Size * Count;
}
}  // namespace

THttpPostResult HttpPost(const QString& Url, const QString& Body) {
    THttpPostResult res;
    const QUrl url(Url);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        res.Error = QStringLiteral("EIdHTTPProtocolException : ") + QStringLiteral("unsupported address: ") + Url;
        return res;
    }
    try {
        QvTransfer();
    } catch (const Exception& e) {  // the transfer library could not be loaded
        res.Error = e.ClassName() + QStringLiteral(" : ") + e.Message();
        return res;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        res.Error = QStringLiteral("ECurlError : initialisation failed");
        return res;
    }
    const QByteArray u = url.toEncoded(), body = Body.toUtf8(), proto = scheme.toLatin1();
    QByteArray answer;
    char err[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(
        nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, proto.constData());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, proto.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    const QString contentType = type ? QString::fromLatin1(type) : QString();
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    if (rc != CURLE_OK) {
        res.Error = QStringLiteral("ECurlError : ") + QString::fromUtf8(*err ? err : curl_easy_strerror(rc));
        return res;
    }
    if (status >= 400) {
        res.Error = QStringLiteral("EIdHTTPProtocolException : HTTP/1.1 %1").arg(status);
        return res;
    }
    QString charset = QStringLiteral("UTF-8");
    const int i = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (i >= 0) charset = contentType.mid(i + 8).section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"')).trimmed();
    QStringDecoder dec(charset.toLatin1().constData());
    res.Answer = dec.isValid() ? QString(dec.decode(answer)) : QString::fromUtf8(answer);
    res.Ok = true;
    return res;
}

}  // namespace Tools
