/*
 * Downloads a list of addresses to files, or a single address into memory, on a worker thread that
 * uses libcurl. The run picks one of the two modes, and each entry then goes through Fetch, whose
 * callbacks store the data, read the status line and watch for an abort. Results that other
 * threads may read are guarded by FLock, and events are handed over as posted calls that first
 * check that the starter still lives. Stopping only sets FAbort, which the worker looks at between
 * files and in the callbacks. The last posted call waits for the thread to end, reports it and
 * lets the worker delete itself.
 */
#include "app/startpage/DownloadURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

#include <mutex>
#include "platform/Exception.h"
#include "platform/TransferCalls.h"

namespace {

// Several workers may start together, but the library's global setup should run once. If the call
// throws, the flag stays unset and the next worker tries again.
void CurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One clock shared by all workers. It is started during its one-time initialisation and only read
// afterwards, so it needs no lock.
QElapsedTimer& Clock() {
    static QElapsedTimer c = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return c;
}

constexpr qint64 kProgressEveryMs = 50;
constexpr int kDefaultTimeOutMs = 30000;

// Picks out the failures of certificates and of the secure connection; Fetch puts only these into
// FErrorMessage.
bool IsTlsFailure(CURLcode Code) {
    switch (Code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
            return true;
        default:
            return false;
    }
}

}  // namespace

// One request's state, touched by libcurl's callbacks on the worker thread only.
struct TDownloadURLThread::TTransfer {
    TDownloadURLThread* Owner = nullptr;
    QSaveFile* File = nullptr;     // list mode
    QByteArray* Memory = nullptr;  // memory mode
    bool WriteFailed = false;
    int Status = 0;
    QString Reason;
    qint64 Received = 0;
    char Error[CURL_ERROR_SIZE] = {};

    // Returning a number other than n makes libcurl end the transfer with a write error.
    // WriteFailed separates a failing disk from an abort, so that RunList can report the file's
    // own error text.
    static size_t Write(char* Data, size_t Size, size_t Count, void* User) {
        auto* t = static_cast<TTransfer*>(User);
        const size_t n = Size * Count;
        if (t->Owner->FAbort) return 0;
        if (t->File) {
            if (t->File->write(Data, qint64(n)) != qint64(n)) {
                t->WriteFailed = true;
                return 0;
            }
        } else if (t->Memory) {
            t->Memory->append(Data, qsizetype(n));
        }
        t->Received += qint64(n);
        return n;
    }

    // Every response's status line, the last one (after redirects) counts.
    static size_t Header(char* Data, size_t Size, size_t Count, void* User) {
        auto* t = static_cast<TTransfer*>(User);
        const size_t n = Size * Count;
        const QByteArray line = QByteArray(Data, qsizetype(n)).trimmed();
        // Other header lines pass through unread. Since each status line overwrites the one before
        // it, the values of a redirect don't remain.
        if (line.startsWith("HTTP/")) {
            const QList<QByteArray> parts = line.split(' ');
            t->Status = parts.size() > 1 ? parts.at(1).toInt() : 0;
            // Looks for the second space. "HTTP/1.1 404 Not Found" has it at position 12, which
            // leaves "Not Found"; "HTTP/2 200" has none, so the reason stays empty and
            // ReasonPhrase fills in.
            const qsizetype sp = line.indexOf(' ', line.indexOf(' ') + 1);
            t->Reason = sp > 0 ? QString::fromLatin1(line.mid(sp + 1)).trimmed() : QString();
        }
        return n;
    }

    // libcurl calls this also while no data arrives, so an abort gets through on a stalled
    // connection too. A result other than 0 ends the transfer. Total is 0 as long as the size is
    // unknown.
    static int Progress(void* User, curl_off_t Total, curl_off_t Now, curl_off_t, curl_off_t) {
        auto* t = static_cast<TTransfer*>(User);
        if (t->Owner->FAbort) return 1;
        if (t->Owner->ShowProgress && Now > 0) t->Owner->PostProgress(qint64(Total), qint64(Now), false);
        return 0;
    }
};

// The application object is the parent, not the starter, so the worker isn't deleted along with
// the starter. FHadStarter records whether a starter was given at all, apart from what becomes of
// it later.
TDownloadURLThread::TDownloadURLThread(QObject* Starter)
    : QThread(QCoreApplication::instance()), FStarter(Starter), FHadStarter(Starter != nullptr) {}

// Asks the run to stop and blocks until it has, because the worker thread uses this object's
// fields to the very end.
TDownloadURLThread::~TDownloadURLThread() {
    FAbort = true;
    wait();
    // QThread's wait is invisible to the race checker; this pairs with the worker's last store.
    (void)FRunEnded.load(std::memory_order_acquire);
}

// This and the next two getters return copies made under the lock, so they can be called while the
// worker is still adding results.
QString TDownloadURLThread::ErrorMessage() const {
    std::lock_guard l(FLock);
    return FErrorMessage;
}

QStringList TDownloadURLThread::TransferErrors() const {
    std::lock_guard l(FLock);
    return FTransferErrors;
}

QList<int> TDownloadURLThread::StatusCodes() const {
    std::lock_guard l(FLock);
    return FStatusCodes;
}

// Returns at once. The worker stops at its next libcurl callback or before the next file, and
// results recorded so far are kept.
void TDownloadURLThread::Terminate() { FAbort = true; }

// Drops the handlers and aborts the run. The posted calls read these handlers without a lock, so
// this belongs on the thread where those calls run.
void TDownloadURLThread::Detach() {
    OnFile = nullptr;
    OnProgress = nullptr;
    OnTerminate = nullptr;
    FDetached = true;
    FAbort = true;
}

// Escapes spaces only, "a b.txt" to "a%20b.txt", because libcurl refuses an address with a bare
// space. Other characters are left as given, so an address already escaped isn't escaped twice.
QString TDownloadURLThread::RequestAddress(const QString& Address) {
    QString a = Address;
    a.replace(QLatin1Char(' '), QStringLiteral("%20"));
    return a;
}

// Stands in for a missing reason in the status line, as HTTP/2 sends none. For a code not listed
// the text is empty and the message ends after the colon.
QString TDownloadURLThread::ReasonPhrase(int Status) {
    switch (Status) {
        case 200: return QStringLiteral("OK");
        case 201: return QStringLiteral("Created");
        case 202: return QStringLiteral("Accepted");
        case 204: return QStringLiteral("No Content");
        case 206: return QStringLiteral("Partial Content");
        case 301: return QStringLiteral("Moved Permanently");
        case 302: return QStringLiteral("Found");
        case 303: return QStringLiteral("See Other");
        case 304: return QStringLiteral("Not Modified");
        case 307: return QStringLiteral("Temporary Redirect");
        case 308: return QStringLiteral("Permanent Redirect");
        case 400: return QStringLiteral("Bad Request");
        case 401: return QStringLiteral("Unauthorized");
        case 403: return QStringLiteral("Forbidden");
        case 404: return QStringLiteral("Not Found");
        case 405: return QStringLiteral("Method Not Allowed");
        case 406: return QStringLiteral("Not Acceptable");
        case 407: return QStringLiteral("Proxy Authentication Required");
        case 408: return QStringLiteral("Request Timeout");
        case 409: return QStringLiteral("Conflict");
        case 410: return QStringLiteral("Gone");
        case 411: return QStringLiteral("Length Required");
        case 412: return QStringLiteral("Precondition Failed");
        case 413: return QStringLiteral("Content Too Large");
        case 414: return QStringLiteral("URI Too Long");
        case 415: return QStringLiteral("Unsupported Media Type");
        case 416: return QStringLiteral("Range Not Satisfiable");
        case 429: return QStringLiteral("Too Many Requests");
        case 500: return QStringLiteral("Internal Server Error");
        case 501: return QStringLiteral("Not Implemented");
        case 502: return QStringLiteral("Bad Gateway");
        case 503: return QStringLiteral("Service Unavailable");
        case 504: return QStringLiteral("Gateway Timeout");
        case 505: return QStringLiteral("HTTP Version Not Supported");
        default: return QString();
    }
}

// Lets through one report in 50 ms, so that a fast transfer doesn't flood the receiving thread:
// after a report at 1000, one at 1030 is dropped and one at 1050 goes out. Force is for the
// closing report of a file, which must not be lost.
void TDownloadURLThread::PostProgress(qint64 Stop, qint64 Pos, bool Force) {
    const qint64 now = Clock().elapsed();
    if (!Force && FLastProgressMs >= 0 && now - FLastProgressMs < kProgressEveryMs) return;
    FLastProgressMs = now;
    // Copied now, because the worker may be at the next file by the time the posted call runs.
    const int nr = FFileNr, count = FFileCount;
    FPost.Post([this, Stop, Pos, nr, count] {
        if (StarterAlive() && OnProgress) OnProgress(0, Stop, Pos, nr, count);
    });
}

void TDownloadURLThread::PostFile(const QString& Name) {
    FPost.Post([this, Name] {
        if (StarterAlive() && OnFile) OnFile(Name);
    });
}

// Runs one request and returns whether the transfer itself worked. A 404 with a complete body
// returns true, so the callers must look at T.Status themselves. T has to outlive the call, as
// libcurl writes into it through raw pointers.
bool TDownloadURLThread::Fetch(TTransfer& T, const QString& Address) {
    CURL* c = curl_easy_init();
    if (!c) {
        qstrncpy(T.Error, "libcurl could not start", sizeof T.Error);
        return false;
    }
    const QByteArray url = RequestAddress(Address).toUtf8();
    const QByteArray ca = QFile::encodeName(CAFile);
    const QByteArray agent = UserAgent.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for timeouts, which doesn't work in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, T.Error);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The limit on protocols is set for redirects as well, so a server can't lead the request on
    // to a local file or another protocol.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file of its own the request uses the certificate authorities libcurl was built or
    // set up with; the checks above stay on either way.
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (!agent.isEmpty()) curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TimeOutConnect > 0 ? TimeOutConnect : kDefaultTimeOutMs));
    const int readMs = TimeOutRead > 0 ? TimeOutRead : kDefaultTimeOutMs;
    // The read timeout is a stall limit and not a limit on the whole download: less than 1 byte
    // per second over the given time ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds, 1500 ms to 2. Rounded down, a value below 1000 would become 0,
    // which switches the limit off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((readMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TTransfer::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &T);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TTransfer::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &T);
    // The progress callback also aborts a terminated run at once.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TTransfer::Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &T);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // When no response came, libcurl reports 0 and the value from the header callback stays.
    if (status > 0) T.Status = int(status);
    // libcurl doesn't fill the buffer for every failure; the general text of the code then takes
    // its place.
    if (rc != CURLE_OK && !T.Error[0]) qstrncpy(T.Error, curl_easy_strerror(rc), sizeof T.Error);
    const bool tls = IsTlsFailure(rc);
    curl_easy_cleanup(c);
    if (tls) {
        std::lock_guard l(FLock);
        FErrorMessage = QString::fromUtf8(T.Error);
    }
    return rc == CURLE_OK && !T.WriteFailed;
}

// Works through the entries in order; a failed one is recorded and doesn't stop the rest. Each
// entry that is started adds one status, with 0 when there was no response, while entries skipped
// after an abort add none.
void TDownloadURLThread::RunList() {
    FFileCount = int(DownloadFiles.size());
    for (int i = 0; i < DownloadFiles.size(); ++i) {
        if (FAbort) break;
        FFileNr = i + 1;
        const QString& entry = DownloadFiles.at(i);
        // An entry reads "address=target", split at the first equals sign. Without one the target
        // is empty, and the entry fails below as not writable.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString address = eq >= 0 ? entry.left(eq) : entry;
        const QString target = eq >= 0 ? entry.mid(eq + 1) : QString();
        if (ShowProgress) PostFile(QFileInfo(target).fileName());
        // Clears the time of the last report, so the first progress of each file isn't held back
        // by the file before it.
        FLastProgressMs = -1;
        TTransfer t;
        t.Owner = this;
        QSaveFile file(target);
        // The temporary file lies in the target's folder and becomes the target by a rename.
        file.setDirectWriteFallback(false);
        QString why;
        bool ok = false;
        if (target.isEmpty() || !file.open(QIODevice::WriteOnly)) {
            why = QStringLiteral("cannot write %1").arg(target);
        } else {
            t.File = &file;
            ok = Fetch(t, address);
            // Only 200 counts as success. The body of an error page has already gone into the
            // temporary file, which is then thrown away.
            if (ok && t.Status != 200) {
                ok = false;
                why = QStringLiteral("%1: %2").arg(t.Status).arg(t.Reason.isEmpty() ? ReasonPhrase(t.Status) : t.Reason);
            } else if (!ok) {
                why = t.WriteFailed ? file.errorString() : QString::fromUtf8(t.Error);
            }
            if (ok && t.Received == 0) {
                // A complete but empty body: zero-byte files are not kept.
                file.cancelWriting();
                // Also removes a file that lay there before. The entry still counts as a success
                // and adds no error.
                QFile::remove(target);
            } else if (ok) {
                // Only now does the new content replace the target; until then an older file there
                // is untouched.
                if (!file.commit()) {
                    ok = false;
                    why = file.errorString();
                }
            } else {
                file.cancelWriting();
            }
        }
        // Size and position are both the bytes received, so the display reaches its end even if
        // the server never gave a size.
        if (ShowProgress && ok) PostProgress(t.Received, t.Received, true);
        std::lock_guard l(FLock);
        FStatusCodes << t.Status;
        if (!ok) FTransferErrors << QStringLiteral("%1: %2").arg(address, why);
    }
}

// Fetches the first entry only, into FMemStream, and ignores a target after the equals sign. An
// empty list gives an empty address, which libcurl reports as an error.
void TDownloadURLThread::RunMemory() {
    FFileCount = 1;
    FFileNr = 1;
    const QString entry = DownloadFiles.value(0);
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const QString address = eq >= 0 ? entry.left(eq) : entry;
    TTransfer t;
    t.Owner = this;
    t.Memory = FMemStream.get();
    FMemStream->clear();
    const bool ok = Fetch(t, address);
    std::lock_guard l(FLock);
    FStatusCodes << t.Status;
    // A status other than 200 sets the error message but adds no transfer error, and the body that
    // came with it stays in memory. Status 0 means no response, and the transfer error below
    // covers that.
    if (t.Status != 0 && t.Status != 200)
        FErrorMessage = QStringLiteral("%1: %2").arg(t.Status).arg(t.Reason.isEmpty() ? ReasonPhrase(t.Status) : t.Reason);
    if (!ok) FTransferErrors << QStringLiteral("%1: %2").arg(address, QString::fromUtf8(t.Error));
}

void TDownloadURLThread::run() {
    // Its destructor sets the flag however run is left. Declared first, it is destroyed last, so
    // the store comes after all other work of this thread, and the acquiring load elsewhere sees
    // that work done.
    struct TEnd {
        std::atomic<bool>& F;
        ~TEnd() { F.store(true, std::memory_order_release); }
    } end{FRunEnded};
    {
        std::lock_guard l(FLock);
        FErrorMessage.clear();
        FTransferErrors.clear();
        FStatusCodes.clear();
    }
    // An exception that left run would end the whole program, so each one becomes a transfer
    // error, and the closing call below is posted in any case.
    try {
        // Here, not when the worker is made: the transfer library is loaded by this call, and a library that
        // cannot be loaded is reported as the download's error.
        CurlGlobal();
        // The memory buffer selects the mode: if there is one, the list's targets are not used.
        if (FMemStream)
            RunMemory();
        else
            RunList();
    } catch (const Exception& e) {  // the transfer library could not be loaded, among others
        std::lock_guard l(FLock);
        FTransferErrors << e.Message();
    } catch (...) {
        std::lock_guard l(FLock);
        FTransferErrors << QStringLiteral("the download stopped on an unexpected error");
    }
    // The end on the user-interface thread: the event (while the starter lives), then the worker frees itself.
    FPost.Post([this] {
        // The call may start while run is still returning. Without this wait the object could be
        // deleted while its thread is running.
        wait();
        (void)FRunEnded.load(std::memory_order_acquire);
        if (StarterAlive() && OnTerminate) OnTerminate(this);
        deleteLater();
    });
}
