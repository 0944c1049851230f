// The online checkers' worker against the loopback HTTPS fixture playing each service: what is posted (body,
// content type, form fields in order), the reports of good, error and unreadable replies, and failures to reach
// or trust the server.
#include "app/web/OnlineValidatorThread.h"

#include "HttpsTestServer.h"

#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// The server is shared between the tests. SetUp clears its log so that a test counts its own
// requests, and skips the test when the server gives a reason why it cannot run.
struct TValidatorFixture : ::testing::Test {
    QvHttpsServer& S = QvHttpsServer::Get();
    void SetUp() override
    {
        if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
        S.ClearLog();
    }
    // Runs one check to its end on this thread's behalf; the report.
    QString Check(TValidateService Service, TValidateOutputFormat Format, const QString& Text,
                  const QString& Base = QString(), bool Trust = true, QString* Parse = nullptr)
    {
        // The thread object is local and a running QThread must not be destroyed, so the wait is
        // far longer than the connect timeout: 60 seconds against 10.
        TOnlineValidateThread t;
        t.ValidateService = Service;
        t.ValidateOutputFormat = Format;
        t.RawOutput = false;
        t.MemoText = Text;
        // Null and empty differ here. A null Base picks the fixture's address, while a blank such
        // as " " is passed on as it stands, which the last test relies on.
        t.BaseAddress = Base.isNull() ? S.BaseUrl() : Base;
        // Without the CA file the worker has no reason to accept the fixture's certificate; that
        // is how the untrusted case is made.
        if (Trust) t.CAFile = S.CaFile();
        t.ConnectTimeoutMs = 10000;
        t.start();
        EXPECT_TRUE(t.wait(60000));
        // The results are read after the wait, when the worker has finished with them.
        if (Parse) *Parse = t.ParseString();
        return t.ValidationText();
    }
    // The names of a multipart body's fields in order, with their values.
    static QList<QPair<QString, QByteArray>> FormFields(const QByteArray& Body)
    {
        // Matches a part's name, skips its remaining header lines up to the blank line, and takes
        // what follows as the value.
        QList<QPair<QString, QByteArray>> fields;
        static const QRegularExpression part(QStringLiteral("name=\"([^\"]*)\"\\r\\n(?:[^\\r\\n]+\\r\\n)*\\r\\n"));
        // Latin-1 turns one byte into one character, so a position found in the text is also valid
        // in Body, and the value can be cut from the raw bytes.
        const QString text = QString::fromLatin1(Body);
        auto it = part.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const qsizetype from = m.capturedEnd();
            // A value ends at the next line break followed by two dashes, the start of a boundary.
            // Test values must therefore not contain that sequence.
            const qsizetype to = text.indexOf(QStringLiteral("\r\n--"), from);
            fields << qMakePair(m.captured(1), Body.mid(from, to - from));
        }
        return fields;
    }
};

}  // namespace

TEST_F(TValidatorFixture, NuCheckersPostTheTextAsUtf8)
{
    S.SetPostReply("/nu/?out=json", 200, "OK", "application/json; charset=utf-8",
                   R"({"messages":[{"type":"error","message":"Stray end tag.","firstLine":12,"firstColumn":5,"lastLine":12,"lastColumn":10}]})");
    // The byte E9 is "é" in the charset this reply declares and invalid as UTF-8 at this place, so
    // the report comes out right only if the declared charset is used.
    S.SetPostReply("/?out=gnu", 200, "OK", "text/plain; charset=iso-8859-1", ":3.1-3.4: info warning: caf\xE9\n");
    // The umlaut and sharp s take two bytes each in UTF-8, and the line break is CRLF. Both must
    // reach the server unchanged.
    const QString text = QString::fromUtf8("<p>Grüße</p>\r\n");
    QString parse;
    const QString report = Check(vsrW3C_HTML, voutJSON, text, QString(), true, &parse);
    EXPECT_EQ(parse, "_HTML");
    // The four positions of the JSON message end up in brackets as line.column pairs, 12.5 to
    // 12.10, and the first line number is repeated at the front.
    EXPECT_EQ(report, "Response Code: 200\r\nResponse Text: HTTP/1.1 200 OK\r\n\r\n"
                      "Line 12 : error: Stray end tag. (12.5-12.10)\r\n\r\n");
    const QString gnu = Check(vsrHTML5, voutPlainText, text);
    EXPECT_TRUE(gnu.endsWith(QString::fromUtf8("Line 3 : info warning: café (3.1-3.4)\r\n"))) << gnu.toStdString();
    const auto log = S.PostLog();
    // Ends the test before the entries are indexed. Their order is fixed, because Check waits for
    // one request to finish before the next starts.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].Path, "/nu/?out=json");
    EXPECT_EQ(log[1].Path, "/?out=gnu");
    for (const auto& r : log) {
        EXPECT_EQ(r.Body, text.toUtf8()) << "raw UTF-8, no mark";
        EXPECT_EQ(r.Headers.value("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(r.Headers.value("accept"), "text/xml");
        EXPECT_EQ(r.Headers.value("cache-control"), "no-cache");
    }
}

TEST_F(TValidatorFixture, CssAndPhpPostForms)
{
    // One error and no warnings: the report must print the warnings heading even for a count of 0.
    S.SetPostReply("/css-validator/validator", 200, "OK", "application/json",
                   R"({"cssvalidation":{"errors":[{"line":2,"message":"Parse Error"}],"result":{"errorcount":1,"warningcount":0}}})");
    S.SetPostReply("/api/", 200, "OK", "application/json",
                   R"({"errors":true,"syntax":{"message":"Parse error on line 1","code":"<?php $a ="}})");
    QString parse;
    const QString css = Check(vsrW3C_CSS, voutJSON, "p { colr: red }", QString(), true, &parse);
    EXPECT_EQ(parse, "Line : %L");
    EXPECT_TRUE(css.endsWith("Errors(1)\r\nLine : 2 - Parse Error\r\n\r\nWarnings(0)\r\n\r\n")) << css.toStdString();
    // The service's message and the code it sends back become two lines below the status lines.
    const QString php = Check(vsrPHP_CodeChecker, voutPlainText, "<?php $a =", QString(), true, &parse);
    EXPECT_EQ(parse, "Line : %L");
    EXPECT_TRUE(php.endsWith("\r\n\r\nParse error on line 1\r\n<?php $a =\r\n")) << php.toStdString();
    const auto log = S.PostLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].Headers.value("content-type").startsWith("multipart/form-data; boundary="));
    const auto fields = FormFields(log[0].Body);
    // The list comparison covers order as well as content, so a form with the same fields in
    // another order fails.
    const QList<QPair<QString, QByteArray>> want = {
        {"text", "p { colr: red }"}, {"warning", "2"}, {"profile", "css3"}, {"output", "json"}, {"usermedium", "screen"}};
    EXPECT_EQ(fields, want);
    EXPECT_FALSE(log[0].Body.contains("Content-Transfer-Encoding"));
    const QList<QPair<QString, QByteArray>> code = {{"code", "<?php $a ="}};
    EXPECT_EQ(FormFields(log[1].Body), code);
}

TEST_F(TValidatorFixture, ErrorStatusesAndUnreadableReplies)
{
    // The body is HTML where JSON is asked for. The status lines must still appear, followed by
    // the sentence about the unreadable reply.
    S.SetPostReply("/nu/?out=json", 500, "Internal Server Error", "text/html", "<html><body>Oops</body></html>");
    S.SetPostReply("/api/", 200, "OK", "application/json", R"({"errors":false})");
    const QString failed = Check(vsrW3C_HTML, voutJSON, "<p>");
    EXPECT_EQ(failed, "Response Code: 500\r\nResponse Text: HTTP/1.1 500 Internal Server Error\r\n\r\n"
                      "The service's reply could not be read\r\n");
    // A reply without errors adds nothing: the report ends after the status lines.
    EXPECT_EQ(Check(vsrPHP_CodeChecker, voutPlainText, "<?php echo 1;"),
              "Response Code: 200\r\nResponse Text: HTTP/1.1 200 OK\r\n\r\n");
}

TEST_F(TValidatorFixture, UnreachableOrUntrustedServerNamesTheFailure)
{
    // A loopback port nobody listens on.
    int port = 0;
    {
        // listen without a port number takes a free one. The probe is destroyed at the end of the
        // block, which closes the port again before the check uses its number.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString refused = Check(vsrW3C_HTML, voutJSON, "<p>", QStringLiteral("https://127.0.0.1:%1").arg(port));
    EXPECT_TRUE(refused.contains("127.0.0.1")) << refused.toStdString();
    // No reply arrived, so there must be no status lines; the message names the host instead.
    EXPECT_FALSE(refused.contains("Response Code")) << refused.toStdString();
    // The fixture's own certificate without its CA: refused, and no request reaches the service.
    S.ClearLog();
    const QString untrusted = Check(vsrW3C_HTML, voutJSON, "<p>", QString(), false);
    EXPECT_TRUE(untrusted.contains("certificate", Qt::CaseInsensitive)) << untrusted.toStdString();
    // The empty log shows that the connection was given up before the text was posted.
    EXPECT_TRUE(S.PostLog().isEmpty());
    // No address set for the service: the report says so.
    EXPECT_EQ(Check(vsrPHP_CodeChecker, voutPlainText, "<?php", QStringLiteral(" ")), "No address is set for this check.\r\n");
}
