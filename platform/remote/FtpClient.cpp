#include "platform/remote/FtpClient.h"

#include <QElapsedTimer>
#include <sys/socket.h>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <algorithm>
#include <mutex>

#include <unistd.h>

#include "platform/remote/FtpListing.h"
#include "platform/TransferCalls.h"

namespace {

constexpr int kFtpMaxReplyLine = 8192;

void FtpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString FtpHexColon(const unsigned char* Data, unsigned Size) {
    QString s;
    for (unsigned i = 0; i < Size; ++i) {
        if (i) s += u':';
        s += QStringLiteral("%1").arg(Data[i], 2, 16, QLatin1Char('0'));
    }
    return s;
}

QDateTime FtpAsn1Time(const ASN1_TIME* t) {
    struct tm tmv{};
    if (!t || ASN1_TIME_to_tm(t, &tmv) != 1) return {};
    return QDateTime(QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday),
                     QTime(tmv.tm_hour, tmv.tm_min, tmv.tm_sec), Qt::UTC);
}

QString FtpNameOneLine(X509_NAME* n) {
    if (!n) return {};
    char buf[1024];
    X509_NAME_oneline(n, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// The client whose perform runs on this thread: the TLS verification callback of OpenSSL has no user pointer
// that libcurl leaves to us.
thread_local TFtpClient::TImpl* tFtpCurrent = nullptr;

}  // namespace

QString RemoteProxyKindName(int Kind) {
    static const char* const kNames[] = {"None", "UserSite", "Site", "Open", "UserPass", "Transparent",
                                         "UserHostFireWallID", "NovellBorder", "HttpProxyWithFTP"};
    if (Kind >= 0 && Kind <= 8) return QString::fromLatin1(kNames[Kind]);
    return QString::number(Kind);
}

void CheckFtpText(const QString& Text, const QString& What) {
    for (QChar c : Text)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            throw ERemoteBadName(QStringLiteral("%1 holds a line break or a NUL character, which FTP cannot carry: %2")
                                     .arg(What, QString(Text).replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ')));
}

struct TFtpClient::TImpl {
    TFtpClient* Q = nullptr;
    CURL* H = nullptr;
    // The handle runs in a multi stack of its own, which keeps the connection between performs (see Run).
    CURLM* M = nullptr;
    // The control connection's socket, once libcurl has made it.
    curl_socket_t ControlSock = CURL_SOCKET_BAD;
    std::mutex SockLock;  // ControlSock's number against its closing, for Abort from another thread
    // Cuts the control connection (any thread): a wait of libcurl's own inside the perform (the reply to a stopped
    // upload, read before the perform returns) ends at once instead of at its next progress call.
    void CutControl() {
        std::lock_guard l(SockLock);
        if (ControlSock != CURL_SOCKET_BAD) ::shutdown(ControlSock, SHUT_RDWR);
    }
    // A stop between the store command and the server's answer to it: the server reads the command all the same
    // and makes the file when it gets to it, which may be after the part file was looked for and found missing
    // (a loaded server), so that it stays for good. The stop waits for the answer (the file is then made, or
    // refused) within the reply limit. HoldCut is set by the perform of an upload until that answer, and Abort
    // (another thread) leaves the cut to the perform then, which knows whether the command went out.
    bool HoldCut = false;    // (under SockLock)
    bool StoreSent = false;  // the upload's store command went out (the perform's thread)
    QElapsedTimer HoldSince;
    void SetHoldCut(bool On) {
        std::lock_guard l(SockLock);
        HoldCut = On;
    }
    void CutControlUnlessHeld() {
        std::lock_guard l(SockLock);
        if (!HoldCut && ControlSock != CURL_SOCKET_BAD) ::shutdown(ControlSock, SHUT_RDWR);
    }
    // Whether a stop now waits for the store's answer (the perform's thread); the first time it does, the log says so.
    bool StopWaitsForTheStore() {
        {
            std::lock_guard l(SockLock);
            if (!HoldCut || !StoreSent) return false;
        }
        const qint64 limit = Q->FRequest.ReadTimeoutMs > 0 ? std::min<qint64>(Q->FRequest.ReadTimeoutMs, 5000) : 5000;
        if (!HoldSince.isValid()) {
            HoldSince.start();
            if (Q->OnLine) Q->OnLine(false, QStringLiteral("(note) Stopped: the server's answer to STOR is awaited, so that the file it makes can be removed."));
        }
        return HoldSince.elapsed() < limit;
    }
    char ErrorBuf[CURL_ERROR_SIZE] = {};
    // Replies of the current perform, line by line, and the commands sent.
    QStringList Replies;
    QStringList Sent;
    bool ReplyTooLong = false;
    QString VerifyRefusal;  // why our verification refused, for the error text
    QStringList AcceptedFingerprints;
    // Transfer state.
    QIODevice* Dest = nullptr;
    QIODevice* Source = nullptr;
    qint64 Offset = 0, Moved = 0, Total = -1;
    bool WriteFailed = false;
    // Stall detection of a transfer: libcurl's low-speed limit averages over several seconds.
    qint64 LastMoved = -1;
    QElapsedTimer SinceMoved;
    bool Stalled = false;

    ~TImpl() { CloseHandles(); }

    // Closes the connection (QUIT on a live control connection, within QuitMs) and both handles.
    void CloseHandles(long QuitMs = 2000) {
        // The QUIT of the closing waits for its reply by the reply limit alone (libcurl leaves the whole-transfer
        // limit out while it disconnects): a server still taking the data of a stopped upload answers only when
        // that is through, which held a stop for the reply limit (10 s).
        if (H) {
            curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, QuitMs);
            curl_easy_setopt(H, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1L, QuitMs / 1000)));
        }
        if (M) {
            // The connection lies in the stack's cache; the stack closes it with the limits of the handle added
            // last, so the handle is added once more before the stack goes.
            if (H && curl_multi_add_handle(M, H) == CURLM_OK) curl_multi_remove_handle(M, H);
            curl_multi_cleanup(M);
            M = nullptr;
        }
        if (H) curl_easy_cleanup(H);
        H = nullptr;
    }

    // One transfer of the handle. libcurl's own wait watches only the data connection while that connection's TLS
    // handshake is under way, and an FTPS server takes part in it only after the transfer command: the control
    // connection's replies before that command (TYPE, SIZE) were read at the end of libcurl's wait, up to a
    // second each. Here the control connection is watched as well, so that each reply is read when it comes.
    CURLcode Run() {
        if (!M) M = curl_multi_init();
        if (!M || curl_multi_add_handle(M, H) != CURLM_OK) return curl_easy_perform(H);
        CURLcode result = CURLE_OK;
        int readyStreak = 0;
        // A bound of our own over every state of the transfer. The progress callback ends a stalled transfer in
        // each state that has a connection (libcurl calls it on every step of one), but a handle still waiting
        // for its connection gets no call and no time limit. Nothing moved (no byte, no command, no reply) for
        // the transfer limit and the reply limit together ends the perform as a stall, whatever state it is in.
        QElapsedTimer idle;
        idle.start();
        qint64 seenMoved = Moved;
        qsizetype seenLines = Replies.size() + Sent.size();
        const qint64 idleLimit = qint64(Q->FRequest.TransferTimeoutMs) + Q->FRequest.ReadTimeoutMs;
        for (;;) {
            int running = 0;
            const qsizetype lines = Replies.size() + Sent.size();
            const CURLMcode mc = curl_multi_perform(M, &running);
            bool done = false;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(M, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == H) {
                    result = msg->data.result;
                    done = true;
                }
            if (done) break;
            if (mc != CURLM_OK || running == 0) {
                result = CURLE_RECV_ERROR;
                break;
            }
            // A stop ends the perform in any state too (the progress callback is not called in every one).
            if (Q->FAbort.load() && !StopWaitsForTheStore()) {
                CutControl();
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (Moved != seenMoved || Replies.size() + Sent.size() != seenLines) {
                seenMoved = Moved;
                seenLines = Replies.size() + Sent.size();
                idle.restart();
            } else if ((Dest || Source) && idleLimit > 0 && idle.elapsed() > idleLimit) {
                Stalled = true;
                result = CURLE_OPERATION_TIMEDOUT;  // (removed part-way below, the handle's connection is closed)
                break;
            }
            // A reply read within the perform can leave the next step undone with nothing to wait on: a PASV reply
            // that arrives at once has the data connection set up but not opened, so no socket and no timer would
            // end the wait below (a second per file on a loaded machine, 1,000 small uploads took about 15 minutes).
            // A perform that moved a command or a reply is followed by another before any wait.
            if (Replies.size() + Sent.size() != lines) continue;
            curl_waitfd control{};
            unsigned extra = 0;
            // (a reply libcurl leaves unread while it moves data would wake the wait at once, again and again)
            if (readyStreak < 3 && ControlSock != CURL_SOCKET_BAD) {
                control.fd = ControlSock;
                control.events = CURL_WAIT_POLLIN;
                extra = 1;
            }
            // (a short wait: the stop and the bound above are looked at after each)
            if (curl_multi_poll(M, extra ? &control : nullptr, extra, 200, nullptr) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
            readyStreak = extra && control.revents ? readyStreak + 1 : 0;
        }
        curl_multi_remove_handle(M, H);
        return result;
    }

    static size_t HeaderCb(char* Buf, size_t Size, size_t N, void* User) {
        auto* d = static_cast<TImpl*>(User);
        const size_t len = Size * N;
        // A line libcurl hands over in parts (without its end) is one its buffer could not hold.
        if (len > size_t(kFtpMaxReplyLine) || len == 0 || Buf[len - 1] != '\n') {
            d->ReplyTooLong = true;
            return 0;
        }
        QByteArray line(Buf, qsizetype(len));
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromUtf8(line);
        d->Replies.append(text);
        if (d->StoreSent) d->SetHoldCut(false);  // the store answered: the server has made the file, or refused
        if (d->Q->OnLine) d->Q->OnLine(false, text);
        return len;
    }

    static int DebugCb(CURL*, curl_infotype Type, char* Data, size_t Size, void* User) {
        auto* d = static_cast<TImpl*>(User);
        if (Type != CURLINFO_HEADER_OUT) return 0;
        QByteArray line(Data, qsizetype(Size));
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive)) text = text.left(5) + QStringLiteral("***");
        d->Sent.append(text);
        if (d->Source) {
            const QString verb = text.section(u' ', 0, 0).toUpper();
            if (verb == QLatin1String("STOR") || verb == QLatin1String("APPE") || verb == QLatin1String("STOU")) {
                std::lock_guard l(d->SockLock);
                d->StoreSent = true;
            }
        }
        if (d->Q->OnLine) d->Q->OnLine(true, text);
        return 0;
    }

    // A connection made before the perform has sent a command is the control connection; later ones carry data.
    static int SockOptCb(void* User, curl_socket_t Fd, curlsocktype Purpose) {
        auto* d = static_cast<TImpl*>(User);
        if (Purpose == CURLSOCKTYPE_IPCXN && d->Sent.isEmpty()) {
            std::lock_guard l(d->SockLock);
            d->ControlSock = Fd;
        }
        return CURL_SOCKOPT_OK;
    }

    static int CloseSocketCb(void* User, curl_socket_t Fd) {
        auto* d = static_cast<TImpl*>(User);
        // (under the lock: Abort, on another thread, never shuts a number that a new socket took meanwhile)
        std::lock_guard l(d->SockLock);
        if (Fd == d->ControlSock) d->ControlSock = CURL_SOCKET_BAD;
        return ::close(Fd);
    }

    static size_t WriteCb(char* Buf, size_t Size, size_t N, void* User) {
        auto* d = static_cast<TImpl*>(User);
        const size_t len = Size * N;
        if (!d->Dest) return len;
        if (d->Dest->write(Buf, qint64(len)) != qint64(len)) {
            d->WriteFailed = true;
            return 0;
        }
        d->Moved += qint64(len);
        return len;
    }

    static size_t ReadCb(char* Buf, size_t Size, size_t N, void* User) {
        auto* d = static_cast<TImpl*>(User);
        if (!d->Source) return 0;
        if (d->Q->FAbort.load()) return CURL_READFUNC_ABORT;
        const qint64 got = d->Source->read(Buf, qint64(Size * N));
        if (got < 0) return CURL_READFUNC_ABORT;
        d->Moved += got;
        return size_t(got);
    }

    static int ProgressCb(void* User, curl_off_t DlTotal, curl_off_t DlNow, curl_off_t UlTotal, curl_off_t UlNow) {
        auto* d = static_cast<TImpl*>(User);
        if (d->Q->FAbort.load()) return d->StopWaitsForTheStore() ? 0 : 1;
        if (d->Dest || d->Source) {
            if (d->Moved != d->LastMoved || !d->SinceMoved.isValid()) {
                d->LastMoved = d->Moved;
                d->SinceMoved.start();
            } else if (d->SinceMoved.elapsed() > d->Q->FRequest.TransferTimeoutMs +
                                                     (d->Moved == 0 ? d->Q->FRequest.ReadTimeoutMs : 0)) {
                // (before the first byte the server's reply to the transfer command is awaited as well)
                d->Stalled = true;
                return 1;
            }
        }
        if (d->Q->OnProgress && (d->Dest || d->Source)) {
            const qint64 now = d->Offset + qint64(d->Dest ? DlNow : UlNow);
            qint64 total = d->Total;
            if (total < 0) {
                const curl_off_t t = d->Dest ? DlTotal : UlTotal;
                if (t > 0) total = d->Offset + qint64(t);
            }
            d->Q->OnProgress(now, total);
        }
        return 0;
    }

    static int VerifyCb(int PreverifyOk, X509_STORE_CTX* Store) {
        TImpl* d = tFtpCurrent;
        if (PreverifyOk) return 1;
        if (!d) return 0;
        X509* cert = X509_STORE_CTX_get_current_cert(Store);
        TRemoteCertInfo info;
        info.ErrorNumber = X509_STORE_CTX_get_error(Store);
        info.Depth = X509_STORE_CTX_get_error_depth(Store);
        info.ErrorText = QString::fromUtf8(X509_verify_cert_error_string(info.ErrorNumber));
        if (cert) {
            info.SubjectOneLine = FtpNameOneLine(X509_get_subject_name(cert));
            info.IssuerOneLine = FtpNameOneLine(X509_get_issuer_name(cert));
            info.NotBefore = FtpAsn1Time(X509_get0_notBefore(cert));
            info.NotAfter = FtpAsn1Time(X509_get0_notAfter(cert));
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned mdLen = 0;
            if (X509_digest(cert, EVP_sha256(), md, &mdLen) == 1) info.Sha256Fingerprint = FtpHexColon(md, mdLen);
        }
        const QString key = info.Sha256Fingerprint + u'#' + QString::number(info.ErrorNumber);
        bool accept = d->AcceptedFingerprints.contains(key);
        if (!accept && d->Q->OnVerifyCertificate) {
            try {
                accept = d->Q->OnVerifyCertificate(info);
            } catch (...) {
                accept = false;
            }
            if (accept) d->AcceptedFingerprints.append(key);
        }
        if (!accept) {
            d->VerifyRefusal = QStringLiteral("The server's certificate was refused (%1, depth %2).")
                                   .arg(info.ErrorText).arg(info.Depth);
            return 0;
        }
        X509_STORE_CTX_set_error(Store, X509_V_OK);
        return 1;
    }

    static CURLcode SslCtxCb(CURL*, void* SslCtx, void* User) {
        auto* d = static_cast<TImpl*>(User);
        auto* ctx = static_cast<SSL_CTX*>(SslCtx);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &TImpl::VerifyCb);
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        // The host name (or address) is checked by OpenSSL, so that a mismatch reaches the same question.
        X509_VERIFY_PARAM* p = SSL_CTX_get0_param(ctx);
        const QByteArray host = d->Q->FRequest.Host.toUtf8();
        QHostAddress addr;
        if (addr.setAddress(d->Q->FRequest.Host)) X509_VERIFY_PARAM_set1_ip_asc(p, host.constData());
        else X509_VERIFY_PARAM_set1_host(p, host.constData(), size_t(host.size()));
        return CURLE_OK;
    }

    QString BaseUrl() const {
        const TRemoteRequest& r = Q->FRequest;
        QString host = r.Host;
        if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']';
        const QString scheme = r.Kind == TRemoteKind::FtpsImplicit ? QStringLiteral("ftps") : QStringLiteral("ftp");
        return QStringLiteral("%1://%2:%3/").arg(scheme, host).arg(r.Port);
    }

    // The URL of an absolute path; Folder adds the trailing "/" a listing needs.
    QByteArray UrlOf(const QString& AbsPath, bool Folder) const {
        QString p = AbsPath;
        // A VMS name ("DISK:[DIR.SUB]FILE.TXT") is the server's own form: sent as it is, never below "/".
        if (p.contains(u'[')) {
            QByteArray enc = QUrl::toPercentEncoding(p);
            if (Folder) enc += '/';
            return BaseUrl().toUtf8() + enc;
        }
        if (p.startsWith(u'/')) p.remove(0, 1);
        QByteArray enc = QUrl::toPercentEncoding(p, "/");
        if (Folder && !enc.isEmpty() && !enc.endsWith('/')) enc += '/';
        return BaseUrl().toUtf8() + "%2F" + enc;
    }

    void SetupHandle() {
        CloseHandles();
        // Here, not when the client is made: the main window's client exists from the start, and the library
        // (with its TLS stack) is loaded only for a connection.
        FtpGlobalInit();
        H = curl_easy_init();
        if (!H) throw EFTPError(QStringLiteral("The FTP library could not start."));
        const TRemoteRequest& r = Q->FRequest;
        curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorBuf);
        curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, &TImpl::HeaderCb);
        curl_easy_setopt(H, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(H, CURLOPT_DEBUGFUNCTION, &TImpl::DebugCb);
        curl_easy_setopt(H, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(H, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(H, CURLOPT_SOCKOPTFUNCTION, &TImpl::SockOptCb);
        curl_easy_setopt(H, CURLOPT_SOCKOPTDATA, this);
        curl_easy_setopt(H, CURLOPT_CLOSESOCKETFUNCTION, &TImpl::CloseSocketCb);
        curl_easy_setopt(H, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, &TImpl::WriteCb);
        curl_easy_setopt(H, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(H, CURLOPT_READFUNCTION, &TImpl::ReadCb);
        curl_easy_setopt(H, CURLOPT_READDATA, this);
        curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, &TImpl::ProgressCb);
        curl_easy_setopt(H, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(H, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(H, CURLOPT_TCP_NODELAY, 1L);
        // Large receive and send buffers: fewer callbacks and writes per megabyte.
        curl_easy_setopt(H, CURLOPT_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(H, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
        const QByteArray user = r.User.toUtf8(), pass = r.Password.toUtf8();
        curl_easy_setopt(H, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(H, CURLOPT_PASSWORD, pass.constData());
        curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, long(r.ConnectTimeoutMs));
        curl_easy_setopt(H, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, (r.ReadTimeoutMs + 999) / 1000)));
        curl_easy_setopt(H, CURLOPT_ACCEPTTIMEOUT_MS, long(r.ListenTimeoutMs));
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (r.TransferTimeoutMs + 999) / 1000)));
        curl_easy_setopt(H, CURLOPT_IPRESOLVE, long(r.IPv6 ? CURL_IPRESOLVE_V6 : CURL_IPRESOLVE_V4));
        curl_easy_setopt(H, CURLOPT_FTP_USE_EPSV, long(r.ExtendedPassive || r.IPv6));
        curl_easy_setopt(H, CURLOPT_FTP_USE_EPRT, long(r.ExtendedPassive || r.IPv6));
        if (!r.Passive) curl_easy_setopt(H, CURLOPT_FTPPORT, "-");
        if (r.Kind == TRemoteKind::FtpsExplicit || r.Kind == TRemoteKind::FtpsImplicit) {
            curl_easy_setopt(H, CURLOPT_USE_SSL, long(r.ClearDataChannel ? CURLUSESSL_CONTROL : CURLUSESSL_ALL));
            curl_easy_setopt(H, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
            // TLS 1.2: with TLS 1.3 the server's session tickets arrive on every data connection, and an upload
            // that closes its connection with them unread resets it, so the server reports the transfer failed
            // (vsftpd: "426 Failure reading network stream", about one upload in five).
            curl_easy_setopt(H, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
            curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 0L);  // OpenSSL checks the name (SslCtxCb)
            curl_easy_setopt(H, CURLOPT_SSL_CTX_FUNCTION, &TImpl::SslCtxCb);
            curl_easy_setopt(H, CURLOPT_SSL_CTX_DATA, this);
            if (!r.CaFile.isEmpty()) curl_easy_setopt(H, CURLOPT_CAINFO, r.CaFile.toLocal8Bit().constData());
            if (r.ClearCommandChannel) curl_easy_setopt(H, CURLOPT_FTP_SSL_CCC, long(CURLFTPSSL_CCC_ACTIVE));
            if (!r.ClientCertFile.isEmpty()) {
                curl_easy_setopt(H, CURLOPT_SSLCERT, r.ClientCertFile.toLocal8Bit().constData());
                curl_easy_setopt(H, CURLOPT_SSLKEY,
                                 (r.ClientKeyFile.isEmpty() ? r.ClientCertFile : r.ClientKeyFile).toLocal8Bit().constData());
                if (!r.ClientKeyPassword.isEmpty())
                    curl_easy_setopt(H, CURLOPT_KEYPASSWD, r.ClientKeyPassword.toUtf8().constData());
            }
        }
        if (r.ProxyKind == int(TRemoteProxyKind::HttpProxyWithFtp)) {
            curl_easy_setopt(H, CURLOPT_PROXY, r.ProxyHost.toUtf8().constData());
            curl_easy_setopt(H, CURLOPT_PROXYPORT, long(r.ProxyPort));
            curl_easy_setopt(H, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
            curl_easy_setopt(H, CURLOPT_HTTPPROXYTUNNEL, 1L);
            if (!r.ProxyUser.isEmpty()) {
                curl_easy_setopt(H, CURLOPT_PROXYUSERNAME, r.ProxyUser.toUtf8().constData());
                curl_easy_setopt(H, CURLOPT_PROXYPASSWORD, r.ProxyPassword.toUtf8().constData());
            }
        } else {
            curl_easy_setopt(H, CURLOPT_PROXY, "");  // no proxy from the environment either
        }
    }

    // The replies of the perform, each with all its lines ("211-Features:" ... "211 End").
    QStringList ReplyGroups() const {
        QStringList groups;
        QStringList cur;
        QString openCode;
        for (const QString& l : Replies) {
            cur.append(l);
            const bool coded = l.size() >= 3 && l[0].isDigit() && l[1].isDigit() && l[2].isDigit();
            if (!coded) continue;
            if (l.size() > 3 && l[3] == u'-') {
                if (openCode.isEmpty()) openCode = l.left(3);
                continue;
            }
            if (!openCode.isEmpty() && l.left(3) != openCode) continue;
            groups.append(cur.join(u'\n'));
            cur.clear();
            openCode.clear();
        }
        return groups;
    }
    QString LastReply() const {
        const QStringList g = ReplyGroups();
        return g.isEmpty() ? QString() : g.last();
    }

    // Runs the handle; raises on failure with the server's reply or the library's text.
    void Perform(const char* What) {
        Replies.clear();
        Sent.clear();
        Stalled = false;
        LastMoved = -1;
        SinceMoved.invalidate();
        ReplyTooLong = false;
        VerifyRefusal.clear();
        WriteFailed = false;
        ErrorBuf[0] = 0;
        // (set before the stop is looked at: a stop from now on is either seen here or left to the perform)
        {
            std::lock_guard l(SockLock);
            HoldCut = Source != nullptr;
            StoreSent = false;
        }
        HoldSince.invalidate();
        if (Q->FAbort.load()) {
            SetHoldCut(false);
            Q->FConnected = false;
            throw ERemoteAborted(QStringLiteral("The operation was aborted."));
        }
        TImpl* prev = tFtpCurrent;
        tFtpCurrent = this;
        const CURLcode rc = Run();
        tFtpCurrent = prev;
        SetHoldCut(false);
        Q->FLastBytes = Moved;
        if (rc == CURLE_OK) return;
        QString reply = LastReply();
        if (reply.size() > 600) reply = reply.left(600) + QStringLiteral("...");
        const QString lib = QString::fromUtf8(ErrorBuf[0] ? ErrorBuf : curl_easy_strerror(rc));
        // A stopped or stalled transfer leaves the control connection in the middle of a command: it is cut here,
        // so that the closing sends no QUIT whose answer the server gives only when the cut data has drained.
        if (Stalled || Q->FAbort.load()) CutControl();
        // A stop, whatever error the cut control connection made of it (a receive error when the cut came first).
        if (Q->FAbort.load()) {
            Q->FConnected = false;
            throw ERemoteAborted(QStringLiteral("The operation was aborted after %1 bytes.").arg(Moved));
        }
        if (Stalled) {
            Q->FConnected = false;
            throw EFTPError(QStringLiteral("%1 failed: no data moved for %2 s [%3 bytes transferred]")
                                .arg(QString::fromLatin1(What))
                                .arg(Q->FRequest.TransferTimeoutMs / 1000.0)
                                .arg(Moved));
        }
        if (rc == CURLE_ABORTED_BY_CALLBACK || (rc == CURLE_READ_ERROR && Q->FAbort.load()) ||
            (rc == CURLE_WRITE_ERROR && Q->FAbort.load())) {
            Q->FConnected = false;
            throw ERemoteAborted(QStringLiteral("The operation was aborted after %1 bytes.").arg(Moved));
        }
        // libcurl cuts a line its buffer cannot hold and fails reading the rest: that is the same fault.
        for (const QString& l : Replies)
            if (l.size() >= 2048) ReplyTooLong = true;
        if (ReplyTooLong) {
            Q->FConnected = false;
            throw EFTPError(QStringLiteral("The server sent a reply line longer than %1 bytes.").arg(kFtpMaxReplyLine));
        }
        if (WriteFailed) throw EFTPError(QStringLiteral("The received data could not be written (%1 bytes arrived).").arg(Moved));
        if (!VerifyRefusal.isEmpty()) {
            Q->FConnected = false;
            throw EFTPError(VerifyRefusal);
        }
        const bool replyError = rc == CURLE_QUOTE_ERROR || rc == CURLE_LOGIN_DENIED ||
                                rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_REMOTE_ACCESS_DENIED ||
                                rc == CURLE_FTP_COULDNT_RETR_FILE || rc == CURLE_UPLOAD_FAILED ||
                                rc == CURLE_FTP_COULDNT_USE_REST;
        QString msg = QStringLiteral("%1 failed: ").arg(QString::fromLatin1(What));
        if (replyError && !reply.isEmpty()) msg += reply;
        else msg += lib + (reply.isEmpty() || rc == CURLE_OPERATION_TIMEDOUT ? QString() : QStringLiteral(" (") + reply + u')');
        if (Moved > 0 || Dest || Source) msg += QStringLiteral(" [%1 bytes transferred]").arg(Moved);
        // The server answered: the session is still logged in (libcurl opens the connection again when it
        // closed it after the refusal).
        if (replyError) throw EFTPReplyError(msg);
        Q->FConnected = false;
        throw EFTPError(msg);
    }

    void ResetTransfer() {
        Dest = nullptr;
        Source = nullptr;
        Offset = 0;
        Moved = 0;
        Total = -1;
        curl_easy_setopt(H, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(H, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(H, CURLOPT_APPEND, 0L);
        curl_easy_setopt(H, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
        curl_easy_setopt(H, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(H, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(H, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(H, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
        curl_easy_setopt(H, CURLOPT_TRANSFERTEXT, long(!Q->FBinary));
    }

    // Sends commands on the control connection; returns the replies of the last one.
    QString Commands(const QStringList& Cmds, const char* What) {
        ResetTransfer();
        curl_slist* list = nullptr;
        QList<QByteArray> keep;
        // Marked "*": libcurl then goes on after a refusal and keeps the connection; the replies are checked here.
        for (const QString& c : Cmds) {
            keep.append(c.startsWith(u'*') ? c.toUtf8() : '*' + c.toUtf8());
            list = curl_slist_append(list, keep.last().constData());
        }
        curl_easy_setopt(H, CURLOPT_URL, UrlOf(QStringLiteral("/"), false).constData());
        curl_easy_setopt(H, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(H, CURLOPT_QUOTE, list);
        try {
            Perform(What);
        } catch (...) {
            curl_easy_setopt(H, CURLOPT_QUOTE, nullptr);
            curl_slist_free_all(list);
            throw;
        }
        curl_easy_setopt(H, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(list);
        const QStringList groups = ReplyGroups();
        for (qsizetype i = std::max<qsizetype>(0, groups.size() - Cmds.size()); i < groups.size(); ++i)
            if (groups[i].left(3).toInt() >= 400 && !Cmds[i - (groups.size() - Cmds.size())].startsWith(u'*'))
                throw EFTPReplyError(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(What), groups[i]));
        if (groups.size() < Cmds.size()) {
            Q->FConnected = false;
            throw EFTPError(QStringLiteral("%1 failed: the server did not answer.").arg(QString::fromLatin1(What)));
        }
        return groups.isEmpty() ? QString() : groups.last();
    }
};

TFtpClient::TFtpClient() : D(std::make_unique<TImpl>()) {
    D->Q = this;
}

TFtpClient::~TFtpClient() {
    Disconnect();
}

bool TFtpClient::UsesTls() const {
    return FRequest.Kind == TRemoteKind::FtpsExplicit || FRequest.Kind == TRemoteKind::FtpsImplicit;
}

bool TFtpClient::SupportsFeature(const QString& Name) const {
    for (const QString& f : FFeatures)
        if (f.section(u' ', 0, 0).compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TFtpClient::Connect(const TRemoteRequest& Request) { ConnectWith(Request, {}); }

QStringList TFtpClient::AcceptedCertificates() const { return D->AcceptedFingerprints; }

void TFtpClient::ConnectWith(const TRemoteRequest& Request, const QStringList& Trusted) {
    Disconnect();
    FAbort = false;
    CheckFtpText(Request.Host, QStringLiteral("The host name"));
    CheckFtpText(Request.User, QStringLiteral("The user name"));
    CheckFtpText(Request.Password, QStringLiteral("The password"));
    if (Request.Kind == TRemoteKind::Sftp) throw EFTPError(QStringLiteral("SFTP is not served by the FTP client."));
    if (Request.ProxyKind != 0 && Request.ProxyKind != int(TRemoteProxyKind::HttpProxyWithFtp))
        throw EFTPError(QStringLiteral("The FTP proxy method \"%1\" is not supported; use \"HttpProxyWithFTP\" or none.")
                            .arg(RemoteProxyKindName(Request.ProxyKind)));
    FRequest = Request;
    FSystem.clear();
    FFeatures.clear();
    FCurrentDir.clear();
    D->AcceptedFingerprints = Trusted;
    D->SetupHandle();
    // Login, then the questions about the server in the same exchange.
    D->ResetTransfer();
    curl_easy_setopt(D->H, CURLOPT_URL, D->UrlOf(QStringLiteral("/"), false).constData());
    curl_easy_setopt(D->H, CURLOPT_NOBODY, 1L);
    D->Perform("Connect");
    FConnected = true;
    try {
        FSystem = D->Commands({QStringLiteral("*SYST")}, "SYST");
        if (FSystem.startsWith(QLatin1String("215 "))) FSystem = FSystem.mid(4);
        else FSystem.clear();
        const QString feat = D->Commands({QStringLiteral("*FEAT")}, "FEAT");
        if (feat.startsWith(QLatin1String("211")))
            for (const QString& l : feat.split(u'\n'))
                if (l.startsWith(u' ')) FFeatures.append(l.trimmed());
        if (SupportsFeature(QStringLiteral("UTF8"))) D->Commands({QStringLiteral("*OPTS UTF8 ON")}, "OPTS");
        if (SupportsFeature(QStringLiteral("CLNT")) && !ClientName.isEmpty())
            D->Commands({QStringLiteral("*CLNT ") + ClientName}, "CLNT");
        RetrieveCurrentDir();
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TFtpClient::Disconnect() {
    // Closing the connection sends QUIT on a live control connection.
    D->CloseHandles();
    FConnected = false;
}

void TFtpClient::Reconnect() {
    const TRemoteRequest r = FRequest;
    const QStringList trusted = D->AcceptedFingerprints;
    ConnectWith(r, trusted);
}

void TFtpClient::Abort() {
    FAbort = true;
    D->CutControlUnlessHeld();
}

QString TFtpClient::ResolvePath(const QString& Name) const {
    if (Name.startsWith(u'/') || Name.contains(u'[')) return Name;  // absolute, or a VMS name
    QString base = FCurrentDir.isEmpty() ? QStringLiteral("/") : FCurrentDir;
    if (Name.isEmpty() || Name == QLatin1String(".")) return base;
    if (!base.endsWith(u'/')) base += u'/';
    return base + Name;
}

static void FtpNeedConnection(const TFtpClient& c) {
    if (!c.Connected()) throw EFTPError(QStringLiteral("Not connected."));
}

QString TFtpClient::Quote(const QString& Command) {
    FtpNeedConnection(*this);
    CheckFtpText(Command, QStringLiteral("The command"));
    return D->Commands({Command}, "The command");
}

QString TFtpClient::RetrieveCurrentDir() {
    FtpNeedConnection(*this);
    const QString reply = D->Commands({QStringLiteral("PWD")}, "PWD");
    // 257 "/path" comment; a doubled quote stands for one.
    const qsizetype q1 = reply.indexOf(u'"');
    if (!reply.startsWith(QLatin1String("257")) || q1 < 0) throw EFTPError(QStringLiteral("PWD failed: ") + reply);
    QString path;
    for (qsizetype i = q1 + 1; i < reply.size(); ++i) {
        if (reply[i] == u'"') {
            if (i + 1 < reply.size() && reply[i + 1] == u'"') {
                path += u'"';
                ++i;
                continue;
            }
            break;
        }
        path += reply[i];
    }
    FCurrentDir = path;
    return path;
}

void TFtpClient::ChangeDir(const QString& Folder) {
    FtpNeedConnection(*this);
    CheckFtpText(Folder, QStringLiteral("The folder name"));
    if (Folder == QLatin1String("..")) {
        ChangeDirUp();
        return;
    }
    // The server resolves the name; with an absolute form from our folder it does not matter where it stands.
    const QString target = Folder.startsWith(u'/') || FCurrentDir.isEmpty() || Folder.contains(u'[') ? Folder : ResolvePath(Folder);
    D->Commands({QStringLiteral("CWD ") + target}, "CWD");
    RetrieveCurrentDir();
}

void TFtpClient::ChangeDirUp() {
    FtpNeedConnection(*this);
    QStringList cmds;
    if (!FCurrentDir.isEmpty()) cmds << QStringLiteral("CWD ") + FCurrentDir;
    cmds << QStringLiteral("CDUP");
    D->Commands(cmds, "CDUP");
    RetrieveCurrentDir();
}

void TFtpClient::Noop() {
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("NOOP")}, "NOOP");
}

QList<TRemoteEntry> TFtpClient::List(const QString& Folder) {
    FtpNeedConnection(*this);
    CheckFtpText(Folder, QStringLiteral("The folder name"));
    const QString path = ResolvePath(Folder);
    const bool mlsd = UseMlsd && SupportsMlsd();
    QByteArray data;
    {
        struct TByteSink : QIODevice {
            QByteArray* Out;
            qint64 Limit;
            explicit TByteSink(QByteArray* o, qint64 l) : Out(o), Limit(l) { open(QIODevice::WriteOnly); }
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char* d, qint64 n) override {
                if (Out->size() + n > Limit) return -1;
                Out->append(d, n);
                return n;
            }
        } sink(&data, qint64(512) << 20);
        D->ResetTransfer();
        D->Dest = &sink;
        curl_easy_setopt(D->H, CURLOPT_URL, D->UrlOf(path, true).constData());
        curl_easy_setopt(D->H, CURLOPT_CUSTOMREQUEST, mlsd ? "MLSD" : "LIST -al");
        curl_easy_setopt(D->H, CURLOPT_TRANSFERTEXT, 0L);
        try {
            D->Perform("The listing");
        } catch (...) {
            D->Dest = nullptr;
            throw;
        }
        D->Dest = nullptr;
    }
    FLastListing = data;
    QList<TRemoteEntry> entries = ParseFtpListing(data, mlsd, QDateTime::currentDateTimeUtc(), [this](const QString& l) {
        if (OnLine) OnLine(false, QStringLiteral("(skipped) ") + l);
    });
    // A link's target kind: a folder link can be entered.
    QStringList probe;
    for (const TRemoteEntry& e : entries)
        if (e.IsLink) probe << e.Name;
    if (!probe.isEmpty()) {
        QString base = path.endsWith(u'/') ? path : path + u'/';
        for (TRemoteEntry& e : entries) {
            if (!e.IsLink) continue;
            try {
                D->Commands({QStringLiteral("CWD ") + base + e.Name}, "CWD");
                e.Kind = TRemoteEntryKind::DirLink;
            } catch (const EFTPReplyError&) {
                e.Kind = TRemoteEntryKind::FileLink;
            }
        }
        // The server's folder back where the client stands.
        if (!FCurrentDir.isEmpty()) {
            try {
                D->Commands({QStringLiteral("CWD ") + FCurrentDir}, "CWD");
            } catch (const EFTPReplyError&) {
            }
        }
    }
    return entries;
}

qint64 TFtpClient::Size(const QString& Name) {
    FtpNeedConnection(*this);
    CheckFtpText(Name, QStringLiteral("The file name"));
    QString reply;
    try {
        reply = D->Commands({QStringLiteral("TYPE I"), QStringLiteral("SIZE ") + ResolvePath(Name)}, "SIZE");
    } catch (const EFTPReplyError&) {
        return -1;
    }
    if (!reply.startsWith(QLatin1String("213 "))) return -1;
    bool ok = false;
    const qint64 n = reply.mid(4).trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

QDateTime TFtpClient::FileDate(const QString& Name) {
    FtpNeedConnection(*this);
    CheckFtpText(Name, QStringLiteral("The file name"));
    QString reply;
    try {
        reply = D->Commands({QStringLiteral("MDTM ") + ResolvePath(Name)}, "MDTM");
    } catch (const EFTPReplyError&) {
        return {};
    }
    if (!reply.startsWith(QLatin1String("213 "))) return {};
    QDateTime t = QDateTime::fromString(reply.mid(4, 14), QStringLiteral("yyyyMMddHHmmss"));
    if (t.isValid()) t.setTimeSpec(Qt::UTC);
    return t;
}

void TFtpClient::Get(const QString& Name, QIODevice& Dest, qint64 RestartAt) {
    FtpNeedConnection(*this);
    CheckFtpText(Name, QStringLiteral("The file name"));
    D->ResetTransfer();
    D->Dest = &Dest;
    D->Offset = RestartAt;
    curl_easy_setopt(D->H, CURLOPT_URL, D->UrlOf(ResolvePath(Name), false).constData());
    if (RestartAt > 0) curl_easy_setopt(D->H, CURLOPT_RESUME_FROM_LARGE, curl_off_t(RestartAt));
    try {
        D->Perform("The download");
    } catch (...) {
        D->Dest = nullptr;
        throw;
    }
    D->Dest = nullptr;
}

void TFtpClient::Get(const QString& Name, const QString& LocalPath, bool Resume) {
    QFile f(LocalPath);
    qint64 start = 0;
    // Unbuffered: QFile's own buffer would cut every received block into 16 KiB writes.
    if (Resume && f.exists()) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw EFTPError(QStringLiteral("Cannot write %1: %2").arg(LocalPath, f.errorString()));
        start = f.size();
    } else if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw EFTPError(QStringLiteral("Cannot write %1: %2").arg(LocalPath, f.errorString()));
    }
    Get(Name, f, start);
}

int TFtpClient::RemoteMode(const QString& Path) {
    QString reply;
    try {
        reply = Quote(QStringLiteral("STAT ") + Path);
    } catch (const EFTPReplyError&) {
        return -1;
    }
    const QString name = Path.section(u'/', -1);
    static const QRegularExpression line(QStringLiteral("^[-][rwxsStT-]{9}\\s"));
    for (const QString& l : reply.split(u'\n')) {
        const QString t = l.trimmed();
        if (!line.match(t).hasMatch() || !t.endsWith(name)) continue;
        int mode = 0;
        for (int i = 0; i < 9; ++i) {
            const QChar c = t[1 + i];
            const int bit = 0400 >> i;
            if (c == u'r' || c == u'w' || c == u'x' || c == u's' || c == u't') mode |= bit;
            if (i == 2 && (c == u's' || c == u'S')) mode |= 04000;
            if (i == 5 && (c == u's' || c == u'S')) mode |= 02000;
            if (i == 8 && (c == u't' || c == u'T')) mode |= 01000;
        }
        return mode;
    }
    return -1;
}

void TFtpClient::Put(QIODevice& Source, const QString& Name, bool Append) {
    const QString target = ResolvePath(Name);
    const QString tmp = RemoteUploadTempName(target);
    if (Append || Source.isSequential() || tmp.isEmpty()) {
        // (the errors name the file, as those of the temporary-file upload below do)
        try {
            return PutDirect(Source, Name, Append);
        } catch (const EFTPReplyError& e) {
            throw EFTPReplyError(QStringLiteral("The upload of %1 failed (%2)").arg(target, e.Message()));
        } catch (const EFTPError& e) {
            throw EFTPError(QStringLiteral("The upload of %1 failed (%2)").arg(target, e.Message()));
        }
    }
    FtpNeedConnection(*this);
    CheckFtpText(target, QStringLiteral("The file name"));
    const qint64 start = Source.pos();
    const int mode = RemoteMode(target);
    auto note = [&](const QString& Text) {
        if (OnLine) OnLine(false, QStringLiteral("(note) ") + Text);
    };
    auto inPlace = [&](const QString& Why) {
        note(QStringLiteral("%1: %2; the file is written in place.").arg(target, Why));
        Source.seek(start);
        PutDirect(Source, target, false);
    };
    auto removeTmp = [&] {
        if (FConnected.load() && !FAbort.load()) {
            try {
                Delete(tmp);
            } catch (const Exception&) {
            }
            return;
        }
        RemoveAfterCut(tmp);
    };
    const QString unchanged = mode >= 0 ? QStringLiteral("; the server's file is unchanged.") : QStringLiteral(".");
    try {
        PutDirect(Source, tmp, false);
    } catch (const ERemoteAborted&) {
        removeTmp();
        throw ERemoteAborted(QStringLiteral("The upload of %1 was aborted after %2 bytes%3").arg(target).arg(FLastBytes).arg(unchanged));
    } catch (const EFTPReplyError& e) {
        // Refused before any byte (553 and the like): a folder that takes no new file, or a name the server hides.
        // (A missing folder fails the same way in place: the caller then sees the server's own reply.)
        // A folder that does not exist yet is no reason to write the final name: the refusal goes to the caller,
        // which makes the folder and uploads again (by way of the temporary file).
        if (FLastBytes == 0 && e.Message().contains(QRegularExpression(QStringLiteral(": 55[0-9] "))) && FConnected.load() &&
            FolderExists(target.section(u'/', 0, -2)))
            return inPlace(QStringLiteral("no temporary file can be made in its folder"));
        removeTmp();
        throw EFTPReplyError(QStringLiteral("The upload of %1 failed (%2)%3").arg(target, QString(e.Message()).replace(tmp, QStringLiteral("the temporary file")), unchanged));
    } catch (const EFTPError& e) {
        removeTmp();
        throw EFTPError(QStringLiteral("The upload of %1 failed (%2)%3").arg(target, QString(e.Message()).replace(tmp, QStringLiteral("the temporary file")), unchanged));
    }
    const qint64 moved = FLastBytes;
    if (mode >= 0) {
        try {
            Chmod(tmp, mode);
        } catch (const EFTPReplyError&) {
            note(QStringLiteral("%1: the permissions %2 could not be kept.").arg(target).arg(mode, 4, 8, QLatin1Char('0')));
        }
    }
    try {
        Rename(tmp, target);
    } catch (const ERemoteAborted&) {
        // A stop during the rename: the server may have done it before the cut. Whether it did is asked on the
        // server, so that the caller is told the truth: the temporary file still there is the rename not done
        // (it is removed, the server's file is unchanged); gone, the whole upload holds the final name.
        const int left = RemoveAfterCut(tmp);
        FLastBytes = moved;
        if (left == 0) return;
        if (left < 0) throw ERemoteAborted(QStringLiteral("The upload of %1 was aborted during its rename; the server did not say whether it took place.").arg(target));
        throw ERemoteAborted(QStringLiteral("The upload of %1 was aborted before its rename%2").arg(target, unchanged));
    } catch (const EFTPReplyError&) {
        // Servers whose RNTO does not replace: the old file goes first.
        try {
            if (mode >= 0) Delete(target);
            Rename(tmp, target);
        } catch (const EFTPReplyError&) {
            inPlace(QStringLiteral("the server cannot rename the uploaded file over it"));
            removeTmp();
            return;
        }
    }
    FLastBytes = moved;
}

bool TFtpClient::FolderExists(const QString& Folder) {
    // Entered and left again (the folder this client stands in is entered back whatever the first answer was).
    QStringList cmds{QStringLiteral("CWD ") + (Folder.isEmpty() ? QStringLiteral("/") : Folder)};
    if (!FCurrentDir.isEmpty()) cmds << QStringLiteral("*CWD ") + FCurrentDir;
    try {
        D->Commands(cmds, "CWD");
        return true;
    } catch (const EFTPReplyError&) {
        return false;
    } catch (const EFTPError&) {
        return FConnected.load();  // no answer: taken as there, as before
    }
}

int TFtpClient::RemoveAfterCut(const QString& Path) {
    // The library closes the control connection with a stopped or cut transfer: a short second login removes
    // the part file, so that none stays on the server. The connection is closed again afterwards (callers
    // rely on a cut leaving the client disconnected); a stop stays a stop.
    if (FRequest.Host.isEmpty()) return -1;
    const qint64 moved = FLastBytes;  // the cut transfer's count is what the caller reads
    const bool aborted = FAbort.exchange(false);
    const TRemoteRequest keep = FRequest;
    const QStringList trusted = D->AcceptedFingerprints;
    TRemoteRequest r = keep;
    r.ConnectTimeoutMs = std::min(r.ConnectTimeoutMs, 5000);
    r.ReadTimeoutMs = std::min(r.ReadTimeoutMs, 5000);
    int result = -1;
    try {
        ConnectWith(r, trusted);
        try {
            Delete(Path);
            result = 1;
            if (OnLine) OnLine(false, QStringLiteral("(note) %1 removed.").arg(Path));
        } catch (const EFTPReplyError&) {
            result = 0;
        }
    } catch (const Exception&) {
    }
    Disconnect();
    FRequest = keep;
    D->AcceptedFingerprints = trusted;
    FLastBytes = moved;
    if (aborted) FAbort = true;
    return result;
}

void TFtpClient::PutDirect(QIODevice& Source, const QString& Name, bool Append) {
    FtpNeedConnection(*this);
    CheckFtpText(Name, QStringLiteral("The file name"));
    D->ResetTransfer();
    D->Source = &Source;
    D->Total = Source.isSequential() ? -1 : Source.size();
    D->Offset = Source.isSequential() ? 0 : Source.pos();
    curl_easy_setopt(D->H, CURLOPT_URL, D->UrlOf(ResolvePath(Name), false).constData());
    curl_easy_setopt(D->H, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(D->H, CURLOPT_APPEND, long(Append));
    if (!Source.isSequential()) curl_easy_setopt(D->H, CURLOPT_INFILESIZE_LARGE, curl_off_t(Source.size() - Source.pos()));
    try {
        D->Perform("The upload");
    } catch (...) {
        D->Source = nullptr;
        throw;
    }
    D->Source = nullptr;
}

void TFtpClient::Put(const QString& LocalPath, const QString& Name, bool Append) {
    QFile f(LocalPath);
    if (!f.open(QIODevice::ReadOnly)) throw EFTPError(QStringLiteral("Cannot read %1: %2").arg(LocalPath, f.errorString()));
    if (Append) {
        const qint64 have = Size(Name);
        if (have > 0) {
            if (have > f.size()) throw EFTPError(QStringLiteral("The remote file is larger than %1.").arg(LocalPath));
            f.seek(have);
        }
    }
    Put(f, Name, Append);
}

void TFtpClient::Delete(const QString& Name) {
    CheckFtpText(Name, QStringLiteral("The file name"));
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("DELE ") + ResolvePath(Name)}, "DELE");
}

void TFtpClient::MakeDir(const QString& Name) {
    CheckFtpText(Name, QStringLiteral("The folder name"));
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("MKD ") + ResolvePath(Name)}, "MKD");
}

void TFtpClient::RemoveDir(const QString& Name) {
    CheckFtpText(Name, QStringLiteral("The folder name"));
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("RMD ") + ResolvePath(Name)}, "RMD");
}

void TFtpClient::Rename(const QString& From, const QString& To) {
    CheckFtpText(From, QStringLiteral("The name"));
    CheckFtpText(To, QStringLiteral("The new name"));
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("RNFR ") + ResolvePath(From), QStringLiteral("RNTO ") + ResolvePath(To)}, "Rename");
}

void TFtpClient::Chmod(const QString& Name, int Mode) {
    CheckFtpText(Name, QStringLiteral("The file name"));
    FtpNeedConnection(*this);
    D->Commands({QStringLiteral("SITE CHMOD %1 %2").arg(Mode & 07777, 3, 8, QLatin1Char('0')).arg(ResolvePath(Name))},
                "SITE CHMOD");
}
