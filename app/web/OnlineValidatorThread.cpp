/*
 * Sends one document to an online checker and turns the reply into report text, all on the worker
 * thread. The run method picks the service and hands over to a Validate method, which calls
 * Exchange to post the text and decode the answer, and then has a ValidatorReports function format
 * it. The report gathers in FValidationText in the order the steps append to it: status lines
 * first, then the raw body or the formatted findings, or an error line instead. The input fields
 * are read without a lock, so they must be set before the start and left alone until the thread
 * ends.
 */
#include "app/web/OnlineValidatorThread.h"

#include "app/web/ValidatorReports.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <curl/curl.h>

#include <mutex>
#include "platform/Exception.h"
#include "platform/TransferCalls.h"

namespace {

// The flag is shared by all threads, so checks running side by side initialise libcurl once. If
// the call throws, the flag stays unset and the next check tries again.
void CurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Entries with "!" are struck out for good, whatever the other groups would bring in. The list
// governs TLS 1.2; libcurl sets the TLS 1.3 suites by another option.
constexpr const char* kCipherList =
    "ECDH+AESGCM:DH+AESGCM:ECDH+AES256:DH+AES256:ECDH+AES128:DH+AES:RSA+AESGCM:RSA+AES:!aNULL:!MD5:!DSS";

// A null value marks the field that receives the document's text. CssFormFields names the rows one
// by one, so a row added here needs an entry there too.
const char* const kCssFields[][2] = {
    {"text", nullptr}, {"warning", "2"}, {"profile", "css3"}, {"output", "json"}, {"usermedium", "screen"}};

// The body read in the character set the reply declares; UTF-8 when it names none or one Qt does not know.
QString DecodeBody(const QByteArray& Body, const QByteArray& ContentType)
{
    // For example, text/html; charset="ISO-8859-1" splits at the semicolon, and the second part
    // without its first 8 characters and its quotes gives ISO-8859-1. Lower case serves the
    // comparison only.
    QByteArray charset;
    for (const QByteArray& part : ContentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed().replace('"', "").replace('\'', "");
    }
    if (!charset.isEmpty()) {
        QStringDecoder d(charset.constData());
        if (d.isValid()) return d(Body);
    }
    return QString::fromUtf8(Body);
}

}  // namespace

struct TOnlineValidateThread::TReply {
    int Status = 0;
    QString StatusText;
    QByteArray ContentType;
    QByteArray Body;
    char Error[CURL_ERROR_SIZE] = {};

    // libcurl may call this many times for one reply. Returning anything other than the size
    // offered makes it abort, so an overlong reply ends as a failed transfer and not as a
    // shortened report.
    static size_t Write(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* r = static_cast<TReply*>(User);
        const size_t n = Size * Count;
        // A runaway reply is cut at 64 MB: no checker's report is that long.
        if (r->Body.size() + qsizetype(n) > (qsizetype(64) << 20)) return 0;
        r->Body.append(Data, qsizetype(n));
        return n;
    }

    static size_t Header(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* r = static_cast<TReply*>(User);
        const size_t n = Size * Count;
        // The data has no closing zero, hence the explicit length; trimming takes off the line
        // end.
        const QByteArray line = QByteArray(Data, qsizetype(n)).trimmed();
        // One transfer can bring several header blocks, such as an interim reply before the final
        // one. Each status line starts afresh, so a content type from an earlier block cannot
        // decide how the final body is decoded.
        if (line.startsWith("HTTP/")) {
            r->StatusText = QString::fromLatin1(line);
            r->ContentType.clear();
        } else if (line.toLower().startsWith("content-type:")) {
            r->ContentType = line.mid(13).trimmed();
        }
        return n;
    }
};

TOnlineValidateThread::TOnlineValidateThread(QObject* Parent) : QThread(Parent) {}

TOnlineValidateThread::~TOnlineValidateThread()
{
    // The thread works on this object's own fields, so they must outlive it. Nothing cancels a
    // running transfer here: the wait lasts until run returns.
    wait();
    (void)FRunEnded.load(std::memory_order_acquire);
}

QString TOnlineValidateThread::ServicePath(TValidateService Service, TValidateOutputFormat Format)
{
    // Only the two HTML services vary with the format; the CSS form asks for its JSON in a field
    // of its own.
    const bool gnu = Format == voutPlainText;
    switch (Service) {
    case vsrW3C_HTML: return gnu ? QStringLiteral("/nu/?out=gnu") : QStringLiteral("/nu/?out=json");
    case vsrHTML5: return gnu ? QStringLiteral("/?out=gnu") : QStringLiteral("/?out=json");
    case vsrW3C_CSS: return QStringLiteral("/css-validator/validator");
    case vsrPHP_CodeChecker: return QStringLiteral("/api/");
    }
    return QString();
}

const char* const* TOnlineValidateThread::CssFormFields(int& Count)
{
    static const char* const names[] = {kCssFields[0][0], kCssFields[1][0], kCssFields[2][0], kCssFields[3][0],
                                        kCssFields[4][0]};
    Count = int(std::size(names));
    return names;
}

// Html sends the bare text as the request body, Css the fields of kCssFields, and neither of them
// a single "code" field. True means that the transfer completed, whatever the HTTP status: a 500
// reply still counts and shows in the report's first lines.
bool TOnlineValidateThread::Post(const QString& Url, TReply& Reply, bool Html, bool Css)
{
    CURL* c = curl_easy_init();
    if (!c) {
        qstrncpy(Reply.Error, "libcurl could not start", sizeof Reply.Error);
        return false;
    }
    const QByteArray url = Url.toUtf8();
    const QByteArray ca = QFile::encodeName(CAFile);
    // libcurl does not copy a body set with CURLOPT_POSTFIELDS, so this array has to live until
    // the transfer is over.
    const QByteArray text = MemoText.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, Reply.Error);
    // A base address with another scheme, such as http, fails here and ends as an error line in
    // the report.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_CIPHER_LIST, kCipherList);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Quillon");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    // Together with the next option this gives up once the speed stays below 1 byte a second for
    // StallSeconds. There is no limit on the total time, so a slow but moving upload can finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(StallSeconds));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TReply::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &Reply);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TReply::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &Reply);
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    if (Html) {
        headers = curl_slist_append(headers, "Content-Type: text/html; charset=utf-8");
        headers = curl_slist_append(headers, "Accept: text/xml");
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, text.constData());
        // With the size given, a zero character inside the document does not cut the body short.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(text.size()));
    } else {
        mime = curl_mime_init(c);
        auto field = [&](const char* Name, const QByteArray& Value) {
            curl_mimepart* p = curl_mime_addpart(mime);
            curl_mime_name(p, Name);
            curl_mime_data(p, Value.constData(), size_t(Value.size()));
        };
        if (Css) {
            for (const auto& f : kCssFields) field(f[0], f[1] ? QByteArray(f[1]) : text);
        } else {
            field("code", text);
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
        // No "Expect: 100-continue" pause before a large form.
        headers = curl_slist_append(headers, "Expect:");
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    Reply.Status = int(status);
    // libcurl does not fill the error buffer for every failure; its general text for the code then
    // keeps the report's line from being empty.
    if (rc != CURLE_OK && !Reply.Error[0]) qstrncpy(Reply.Error, curl_easy_strerror(rc), sizeof Reply.Error);
    // The handle refers to the header list and the form, so both are freed after it.
    curl_easy_cleanup(c);
    curl_slist_free_all(headers);
    if (mime) curl_mime_free(mime);
    return rc == CURLE_OK;
}

void TOnlineValidateThread::AppendHeader(const TReply& Reply)
{
    FValidationText += QStringLiteral("Response Code: %1\r\n").arg(Reply.Status);
    FValidationText += QStringLiteral("Response Text: %1\r\n\r\n").arg(Reply.StatusText);
}

// On failure Body stays untouched and the error line is already in the report, so callers just
// return.
bool TOnlineValidateThread::Exchange(TValidateService Service, bool Html, bool Css, QString& Body)
{
    TReply reply;
    if (!Post(BaseAddress + ServicePath(Service, ValidateOutputFormat), reply, Html, Css)) {
        FValidationText += QString::fromUtf8(reply.Error) + QStringLiteral("\r\n");
        return false;
    }
    AppendHeader(reply);
    Body = DecodeBody(reply.Body, reply.ContentType);
    return true;
}

void TOnlineValidateThread::Report(bool Readable)
{
    if (!Readable) FValidationText += UnreadableText + QStringLiteral("\r\n");
}

void TOnlineValidateThread::ValidateHtml()
{
    QString body;
    if (!Exchange(ValidateService, true, false, body)) return;
    // Raw output skips the formatter, but the status lines added by Exchange still stand before
    // the body.
    if (RawOutput) {
        FValidationText += body;
        return;
    }
    Report(ValidateOutputFormat == voutPlainText ? ValidatorReports::FormatNuGnuReport(body, FValidationText)
                                                 : ValidatorReports::FormatNuJsonReport(body, FValidationText));
}

void TOnlineValidateThread::ValidateCss()
{
    QString body;
    if (!Exchange(vsrW3C_CSS, false, true, body)) return;
    if (RawOutput) {
        FValidationText += body;
        return;
    }
    // The output format is not consulted, as the form always asks for JSON.
    Report(ValidatorReports::FormatCssJsonReport(body, FValidationText));
}

void TOnlineValidateThread::ValidatePhp()
{
    QString body;
    // RawOutput plays no part here: the reply always goes through the formatter.
    if (Exchange(vsrPHP_CodeChecker, false, false, body)) Report(ValidatorReports::FormatPhpReport(body, FValidationText));
}

void TOnlineValidateThread::run()
{
    // The destructor sets the flag on every way out of run, early return included, and after the
    // last write to the report. The release store pairs with the acquire load in the destructor of
    // the thread object.
    struct TEnd {
        std::atomic<bool>& F;
        ~TEnd() { F.store(true, std::memory_order_release); }
    } end{FRunEnded};
    // Everything after this appends, so a second start would otherwise add to the earlier report.
    FValidationText.clear();
    // The message panel's pattern for the report's positions.
    FParseString = ValidateService == vsrW3C_HTML || ValidateService == vsrHTML5 ? QStringLiteral("_HTML")
                                                                                 : QStringLiteral("Line : %L");
    if (BaseAddress.trimmed().isEmpty()) {
        FValidationText = NoServiceText + QStringLiteral("\r\n");
        return;
    }
    // Base addresses are kept without their closing "/": the service's path brings its own.
    while (BaseAddress.endsWith(u'/')) BaseAddress.chop(1);
    try {
        // Here, not when the thread is made: the transfer library is loaded by this call, and a library that
        // cannot be loaded is reported in the validation text.
        CurlGlobal();
        switch (ValidateService) {
        case vsrW3C_HTML:
        case vsrHTML5: ValidateHtml(); break;
        case vsrW3C_CSS: ValidateCss(); break;
        case vsrPHP_CodeChecker: ValidatePhp(); break;
        }
    } catch (const Exception& e) {  // the transfer library could not be loaded, among others
        FValidationText += e.Message() + QStringLiteral("\r\n");
    } catch (...) {
        // Whatever the report holds by then is kept, and the unreadable-reply line follows it. An
        // exception leaving run would end the whole program.
        Report(false);
    }
}
