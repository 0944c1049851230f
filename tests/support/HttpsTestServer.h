// The HTTPS test server the download and web suites start on loopback: tests/support/https_test_server.py
// (Python's http.server with ssl) on a free port of 127.0.0.1, with a certificate for 127.0.0.1 made at test time
// by openssl and trusted through a CA file of its own. It serves the files of Root() and made-up answers (status
// codes, redirects, cut, slow and stalled bodies; see the script). One server per suite process, started on first
// use, ended with the process (it also ends by itself when its parent goes). Never another address.
//
// Also makes Ed25519 keys and signatures at test time (openssl genpkey / pkeyutl -sign -rawin).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QvHttpsServer {
public:
    static QvHttpsServer& Get();

    // Empty when the server runs; else why not (python3 or openssl missing, no start).
    QString SkipReason();
    int Port();
    // "https://127.0.0.1:<port>"
    QString BaseUrl();
    // The certificate to trust (PEM), for [Customize] CAFile or the worker's CAFile.
    QString CaFile() const;
    // The folder served (files written here are served at once).
    QString Root() const;
    // Writes a file below Root() (folders made), returns its full path.
    QString WriteFile(const QString& RelativePath, const QByteArray& Data) const;
    // The paths requested so far, as sent; ClearLog forgets them.
    QStringList RequestLog() const;
    void ClearLog() const;

    // The answer to POST requests of a path (with its query, as sent): status, reason, Content-Type, body.
    void SetPostReply(const QString& PathAndQuery, int Status, const QString& Reason, const QByteArray& ContentType,
                      const QByteArray& Body) const;
    // The POST requests so far, oldest first: path as sent, headers (names in lower case), body.
    struct TPostRecord {
        QString Path;
        QMap<QString, QString> Headers;
        QByteArray Body;
    };
    QList<TPostRecord> PostLog() const;

    // A new Ed25519 key pair in the fixture's folder; the public key as 64 hex digits (empty on failure).
    QString MakeSigningKey();
    // The signature (128 hex digits) of the SHA-256 digest of the file, with the last key made.
    QString SignFileDigest(const QString& FileName);

    ~QvHttpsServer();

private:
    QvHttpsServer();
    bool Start();
    QString FDir, FSkip, FKeyFile;
    int FPort = 0;
    int FPid = 0;
    bool FTried = false;
};
