/*
 * Runs a Python SMTP server as a child process and drives it through its standard streams. The
 * constructor prepares what every run shares: the mail folder, a key with its certificate, and the
 * script written to disk. Start launches that script on a port picked just before and waits for
 * its READY line; Stop ends it by closing its input. Mails stay in the folder between runs, so a
 * later Start adds to them.
 */
#include "SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// Arguments in order: mode, port, certificate, key, mail folder. The number of a mail is the count
// of .eml files already there, so the first is mail0. READY is printed only after the controller
// has started, and the read of standard input then blocks until the parent closes it.
const char kServerScript[] = R"(
import os, ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
mode, port, cert, key, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
class Keep:
    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(out) if f.endswith('.eml')])
        with open(os.path.join(out, 'mail%d.eml' % n), 'wb') as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(out, 'mail%d.env' % n), 'w') as f:
            f.write(envelope.mail_from + '\n' + '\n'.join(envelope.rcpt_tos))
        return '250 OK'
def check(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == b'reporter' and data.password == b'secret pw'
    return AuthResult(success=ok, handled=False)
kw = dict(hostname='127.0.0.1', port=port, authenticator=check)
if mode == 'tls':
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    kw.update(tls_context=ctx, require_starttls=True, auth_require_tls=True)
else:
    kw.update(auth_require_tls=False)
c = Controller(Keep(), **kw)
c.start()
print('READY', flush=True)
sys.stdin.read()
c.stop()
)";

}  // namespace

QvSmtpServer::QvSmtpServer() {
    FWork = FDir.path() + QStringLiteral("/smtp");
    QDir().mkpath(Mails());
    // The import is tried with the same interpreter path that Start uses, as another python3 on
    // the PATH may have other modules.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() ||
        QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0) {
        FSkip = QStringLiteral("python3-aiosmtpd or openssl missing (scripts/install-deps.sh)");
        return;
    }
    const QString key = FWork + QStringLiteral("/key.pem");
    // -nodes leaves the key without a passphrase, so the script can load it unattended.
    if (QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                           QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), Cert(),
                           QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")}) != 0) {
        FSkip = QStringLiteral("openssl could not make the test certificate");
        return;
    }
    QFile script(FWork + QStringLiteral("/server.py"));
    if (script.open(QIODevice::WriteOnly)) script.write(kServerScript);
}

QvSmtpServer::~QvSmtpServer() { Stop(); }

bool QvSmtpServer::Start(const char* Mode) {
    Stop();
    // Port 0 lets the system choose a free port; the probe has to let go of it before the script
    // can bind it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        FError = QStringLiteral("no free port");
        return false;
    }
    FPort = probe.serverPort();
    probe.close();
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.start(QStringLiteral("/usr/bin/python3"), {FWork + QStringLiteral("/server.py"), QString::fromLatin1(Mode), QString::number(FPort),
                                                       Cert(), FWork + QStringLiteral("/key.pem"), Mails()});
    if (!FServer.waitForStarted(10000)) {
        FError = QStringLiteral("python3 did not start");
        return false;
    }
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Ends early when the script exits, so a failed import or bind does not cost the full 20 s.
    while (!out.contains("READY") && t.elapsed() < 20000 && FServer.state() == QProcess::Running) {
        FServer.waitForReadyRead(100);
        out += FServer.readAll();
    }
    // With the channels merged this holds Python's traceback after a failure; after a success it
    // holds the READY output, so only the return value tells the two apart.
    FError = QString::fromUtf8(out);
    return out.contains("READY");
}

void QvSmtpServer::Stop() {
    if (FServer.state() == QProcess::Running) {
        // End of input lets the script's read return and the controller stop in order; kill is for
        // a script still running after 5 s.
        FServer.closeWriteChannel();
        if (!FServer.waitForFinished(5000)) FServer.kill();
        FServer.waitForFinished(5000);
    }
}

// Sorted as text: mail10.eml comes before mail2.eml.
QStringList QvSmtpServer::MailFiles() const { return QDir(Mails()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name); }
