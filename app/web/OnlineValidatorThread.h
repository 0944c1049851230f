// The online checkers' worker: one thread per check posts the document over HTTPS (libcurl: TLS 1.2 or later,
// peer and host name verified), turns the reply into a plain-text report and ends. It touches nothing but its
// own fields; the starter reads them when the thread has finished.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

enum TValidateService { vsrW3C_HTML = 0, vsrW3C_CSS = 1, vsrHTML5 = 2, vsrPHP_CodeChecker = 3 };
enum TValidateOutputFormat { voutJSON = 0, voutPlainText = 1 };

class TOnlineValidateThread : public QThread {
    Q_OBJECT
public:
    explicit TOnlineValidateThread(QObject* Parent = nullptr);
    ~TOnlineValidateThread() override;

    // Set before start.
    QString FilePath;
    QString MemoText;
    bool RawOutput = true;
    TValidateOutputFormat ValidateOutputFormat = voutJSON;
    TValidateService ValidateService = vsrW3C_HTML;
    // Scheme and host of the service ("https://validator.w3.org"); the service's path is appended.
    QString BaseAddress;
    // Trust anchors (PEM); empty: the system's store.
    QString CAFile;
    // The report's line for a reply that could not be read, and for a check without a service address.
    QString UnreadableText = QStringLiteral("The service's reply could not be read");
    QString NoServiceText = QStringLiteral("No address is set for this check.");
    int ConnectTimeoutMs = 15000;
    int StallSeconds = 60;

    // Read after the thread finished.
    QString ParseString() const { return FParseString; }
    QString ValidationText() const { return FValidationText; }

    // The service's path and query for a format ("/nu/?out=json", ...).
    static QString ServicePath(TValidateService Service, TValidateOutputFormat Format);
    // The CSS validator's form fields, in the order they are sent.
    static const char* const* CssFormFields(int& Count);

protected:
    void run() override;

private:
    struct TReply;
    bool Post(const QString& Url, TReply& Reply, bool Html, bool Css);
    void ValidateHtml();
    void ValidateCss();
    void ValidatePhp();
    void AppendHeader(const TReply& Reply);
    // Posts the document to the service; false with the transfer's error line in the report.
    bool Exchange(TValidateService Service, bool Html, bool Css, QString& Body);
    // The unreadable-reply line when a report could not be made.
    void Report(bool Readable);

    QString FParseString;
    QString FValidationText;
    // Pairs the worker's last write with the reader's first read for the race checker.
    std::atomic<bool> FRunEnded{false};
};
