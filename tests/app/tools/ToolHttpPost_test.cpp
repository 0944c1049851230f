// The post tool against Python's HTTP server on 127.0.0.1, started here: the body line, the Accept and agent
// headers, the answer decoded by its charset, an error status, and a redirect to another scheme refused.
#include "app/tools/ToolHttpPost.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace ToolHttpPost_test {

using namespace Tools;

// Posts to a small Python server run as a child process and compares what comes back. The script
// binds port 0, so the system picks a free port, and prints that number as its first line; the
// tests must read it before they can build a URL. It echoes the request in its answer, which lets
// the tests check what was really sent. Given a certificate and a key as arguments, the same
// script speaks TLS. The placeholder tests at the end need no server.
const char* kServer = R"PY(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_POST(self):
        n = int(self.headers.get('Content-Length', 0))
        body = self.rfile.read(n).decode('ascii')
        if self.path == '/fail':
            self.send_response(404); self.end_headers(); return
        if self.path == '/away':
            self.send_response(302); self.send_header('Location', 'ftp://127.0.0.1/x'); self.end_headers(); return
        out = ('body=' + body + '\naccept=' + self.headers.get('Accept') + '\nagent=' + self.headers.get('User-Agent')
               + '\ntype=' + self.headers.get('Content-Type') + '\n\u00e9').encode('latin-1')
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain; charset=ISO-8859-1')
        self.send_header('Content-Length', str(len(out)))
        self.end_headers(); self.wfile.write(out)
s = http.server.HTTPServer(('127.0.0.1', 0), H)
if len(sys.argv) > 2:
    import ssl
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[1], sys.argv[2])
    s.socket = ctx.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

// Each test gets its own directory and server process, so nothing carries over from one to the
// next.
class ToolHttpPost : public testing::Test {
protected:
    void SetUp() override {
        QFile f(Dir.filePath(QStringLiteral("server.py")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kServer);
        // Closing writes out the buffered script before Python opens it.
        f.close();
        Server.start(QStringLiteral("python3"), {f.fileName()});
        // The port is printed only once the socket is bound and listening, so this wait also makes
        // sure that a post can connect.
        ASSERT_TRUE(Server.waitForReadyRead(10000));
        // toInt gives 0 for text that is no number, such as an unexpected message, and the next
        // check catches that.
        Port = Server.readLine().trimmed().toInt();
        ASSERT_GT(Port, 0);
    }
    void TearDown() override {
        // The script serves forever and never ends by itself, so it is killed and then waited for
        // before the QProcess is destroyed.
        Server.kill();
        Server.waitForFinished();
    }
    // Path has to start with a slash, since it directly follows the port. It is inserted last, so
    // a percent sign in it is not taken for a place marker.
    QString Url(const char* Path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(QLatin1String(Path)); }
    QTemporaryDir Dir;
    QProcess Server;
    int Port = 0;
};

TEST_F(ToolHttpPost, BodyHeadersAndCharset) {
    // Only the inserted values are percent-encoded, not the template. The & and = inside "a&b=c d"
    // become %26 and %3D, so they cannot be read as field separators, and the space becomes %20,
    // not a plus sign.
    const QString body = HttpPostBody(QStringLiteral("code=[CurrentWord]&file=[FilePath]"), QStringLiteral("a&b=c d"),
                                      QStringLiteral("/t/x.cpp"));
    EXPECT_EQ(body, QStringLiteral("code=a%26b%3Dc%20d&file=%2Ft%2Fx.cpp"));
    const THttpPostResult r = HttpPost(Url("/"), body);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_TRUE(r.Answer.contains(QStringLiteral("body=") + body));
    EXPECT_TRUE(r.Answer.contains(QStringLiteral("accept=text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8")));
    EXPECT_TRUE(r.Answer.contains(QStringLiteral("agent=Mozilla/3.0 (compatible; Indy Library)")));
    EXPECT_TRUE(r.Answer.contains(QStringLiteral("type=application/x-www-form-urlencoded")));
    // The server sends é as the single byte E9 in ISO-8859-1. On its own that byte is not valid
    // UTF-8, so this character only appears if the charset in the header was used.
    EXPECT_TRUE(r.Answer.endsWith(QChar(0xE9)));
}

TEST_F(ToolHttpPost, FailuresNameTheirClass) {
    // An error status counts as a failure: the answer stays empty and the error text carries the
    // status number.
    THttpPostResult r = HttpPost(Url("/fail"), QStringLiteral("x=1"));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Answer.isEmpty());
    EXPECT_TRUE(r.Error.contains(QStringLiteral(" : "))) << r.Error.toStdString();
    EXPECT_TRUE(r.Error.contains(QStringLiteral("404")));
    // The server answers 302 with an ftp address, which must end as a failure and not as an empty
    // success.
    r = HttpPost(Url("/away"), QStringLiteral("x=1"));
    EXPECT_FALSE(r.Ok) << r.Answer.toStdString();
    // No server is involved here; the scheme alone must make the post fail.
    r = HttpPost(QStringLiteral("file:///etc/passwd"), QString());
    EXPECT_FALSE(r.Ok);
}

// HTTPS with a certificate made here, signed by nobody the system trusts: the post is refused, not sent unchecked.
TEST(ToolHttpPostTls, AnUntrustedCertificateIsRefused) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("c.pem")), key = dir.filePath(QStringLiteral("k.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                              "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // The exit code means something only after the process has finished, hence the order of the
    // two conditions.
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().constData();
    QFile f(dir.filePath(QStringLiteral("server.py")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kServer);
    f.close();
    QProcess server;
    // Certificate and key bring sys.argv to three entries with the script name, which passes the
    // script's "> 2" test and turns TLS on.
    server.start(QStringLiteral("python3"), {f.fileName(), cert, key});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    const THttpPostResult r = HttpPost(QStringLiteral("https://127.0.0.1:%1/").arg(port), QStringLiteral("x=1"));
    EXPECT_FALSE(r.Ok) << r.Answer.toStdString();
    EXPECT_TRUE(r.Answer.isEmpty());
    EXPECT_TRUE(r.Error.contains(QStringLiteral(" : "))) << r.Error.toStdString();
    // Either word is accepted, so the test does not hang on one exact error message.
    EXPECT_TRUE(r.Error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive) ||
                r.Error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive)) << r.Error.toStdString();
    // There is no fixture here, so the test stops its own server.
    server.kill();
    server.waitForFinished();
}

TEST(ToolHttpPostBody, OnlyTheFirstTextPlaceholder) {
    // [CurrentDocument] comes first and takes the text "t"; the later [CurrentWord] stays as it
    // is, brackets included.
    EXPECT_EQ(HttpPostBody(QStringLiteral("a=[CurrentDocument]&b=[CurrentWord]"), QStringLiteral("t"), QString()),
              QStringLiteral("a=t&b=[CurrentWord]"));
    // A template without placeholders comes back unchanged, and the text and file name passed
    // along are not appended.
    EXPECT_EQ(HttpPostBody(QStringLiteral("plain=1"), QStringLiteral("t"), QStringLiteral("/f")), QStringLiteral("plain=1"));
}

}  // namespace ToolHttpPost_test
