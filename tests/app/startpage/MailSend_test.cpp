// The mail worker: with a [Mail] account the compose dialog sends over SMTP (STARTTLS, the test server on
// loopback) with Cyrillic text intact, a failure keeps the dialog and its text; without one, a fake xdg-email
// receives the texts as separate UTF-8 arguments, one hand-off per send.
#include "app/startpage/MailComposeDlg.h"

#include "SmtpTestServer.h"
#include "common/MemIni.h"
#include "platform/MailCipher.h"
#include "platform/SmtpMail.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

namespace MailSendTest {

// Runs the event loop in short rounds until Done holds or LimitMs has passed, since replies queued
// to this thread arrive only while events are processed. The condition is evaluated once more at
// the end, so one that becomes true in the last round still counts. A false return means the time
// ran out.
bool WaitFor(const std::function<bool()>& Done, int LimitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < LimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() alone leaves objects given to deleteLater() alive when no exec() loop is
        // running. Without this flush, a wait for a dialog or worker to disappear could run to its
        // limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return Done();
}

// Replaces the language lookup: section "Misc" and key "14116" give "[Misc 14116]", so a test sees
// which text was requested without depending on a translation.
QString Text(const QString& Section, const QString& Key) { return "[" + Section + " " + Key + "]"; }

// Finds hidden dialogs too, so a null result means the dialog is destroyed, not merely closed;
// tests check isVisible() separately. The caller does not own the result.
TMailComposeForm* OpenForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TMailComposeForm*>(w)) return f;
    return nullptr;
}

const QString kSubject = QString::fromUtf8("Тема письма");
const QString kBody = QString::fromUtf8("Привет, мир!\nВторая строка.");

// The date header in RFC 5322's form whatever the locale and zone; each message id is new.
TEST(MailHeaders, DateAndMessageId) {
    // QTimeZone takes the offset in seconds: 3600 is +0100, and the negative 19800 of the next
    // case is -0530. That case also fixes the padding: the day stays "6" while the hour becomes
    // "09".
    EXPECT_EQ(MailDateHeader(QDateTime(QDate(2026, 12, 28), QTime(15, 45, 7), QTimeZone(3600))), "Mon, 28 Dec 2026 15:45:07 +0100");
    EXPECT_EQ(MailDateHeader(QDateTime(QDate(2027, 3, 6), QTime(9, 5, 0), QTimeZone(-(5 * 3600 + 1800)))), "Sat, 6 Mar 2027 09:05:00 -0530");
    // Both sender forms, with and without a display name, carry the same address, so the ids can
    // differ only in the part before the "@".
    const QString a = MailMessageId("Ann <ann@mail.example>"), b = MailMessageId("ann@mail.example");
    EXPECT_TRUE(a.endsWith("@mail.example>")) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(MailMessageId("no address").endsWith("@quillon.invalid>"));
}

TEST(MailAccount, ReadFromTheMailSection) {
    QTemporaryDir dir;
    TMemIniFileW ini(dir.path() + "/Quillon.ini", 1200);
    // With no [Mail] section the account is invalid, the state in which sending goes to the
    // desktop's mail program instead.
    EXPECT_FALSE(ReadMailAccount(ini).Valid());
    ini.WriteString("Mail", "Host", " smtp.quillon.test ");
    // 70000 lies above the highest TCP port, 65535, so the account is expected to fall back to 587
    // and still be valid.
    ini.WriteString("Mail", "Port", "70000");
    ini.WriteString("Mail", "User", "u");
    ini.WriteString("Mail", "PassPhrase", "p");
    // The password is stored encrypted under the same phrase that PassPhrase holds; reading "pw"
    // back below shows that the two settings are used together.
    ini.WriteString("Mail", "Password", EncryptMailSetting("pw", "p"));
    const TMailAccount a = ReadMailAccount(ini);
    EXPECT_TRUE(a.Valid());
    EXPECT_EQ(a.Account.Host, "smtp.quillon.test");
    EXPECT_EQ(a.Account.Port, 587);
    EXPECT_EQ(a.Account.Password, "pw");
}

struct TSmtpMailFixture : ::testing::Test {
    QvSmtpServer Smtp;
    QTemporaryDir Dir;
    // Declared after Dir, so it is destroyed first, while the folder of its file still exists.
    std::unique_ptr<TMemIniFileW> Ini;
    void SetUp() override {
        // A skip here also skips the test body and leaves Ini null, but TearDown still runs.
        if (!Smtp.SkipReason().isEmpty()) GTEST_SKIP() << Smtp.SkipReason().toStdString();
        ASSERT_TRUE(Smtp.Start("tls")) << Smtp.Error().toStdString();
        Ini = std::make_unique<TMemIniFileW>(Dir.path() + "/Quillon.ini", 1200);
        Ini->WriteString("Mail", "Host", "127.0.0.1");
        Ini->WriteString("Mail", "Port", QString::number(Smtp.Port()));
        Ini->WriteString("Mail", "User", "reporter");
        Ini->WriteString("Mail", "PassPhrase", "phrase");
        Ini->WriteString("Mail", "Password", EncryptMailSetting("secret pw", "phrase"));
        Ini->WriteString("Mail", "Sender", "quillon@quillon.test");
        Ini->WriteString("Mail", "CAFile", Smtp.Cert());
    }
    // A test that stops at a failed ASSERT leaves its dialog open, and OpenForm() in the next test
    // would then return that old one.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TMailComposeForm*>(w)) delete w;
    }
    // Subject, body, date (as Python reads it) and message id of a stored mail, decoded by Python's email package.
    static QStringList Decode(const QString& File) {
        // The parts are separated by NUL because the body itself contains line breaks. If Python
        // fails, the empty output splits into a single empty part, which the caller's check for
        // four parts catches.
        QProcess p;
        p.start("/usr/bin/python3", {"-c",
                                     "import sys, email, email.policy\n"
                                     "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                                     "b = m.get_body(('plain',)) if m.is_multipart() else m\n"
                                     "sys.stdout.buffer.write('\\x00'.join([str(m['subject']), b.get_content(), str(m['date'].datetime),\n"
                                     "    str(m['message-id'])]).encode('utf-8'))\n",
                                     File});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0));
    }
};

TEST_F(TSmtpMailFixture, SendDeliversOneMessageWithTheSameCyrillicText) {
    SendMailMessage(Ini.get(), Text, kSubject, kBody, QString(), QString());
    TMailComposeForm* form = OpenForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    // The address box starts empty; its hint is only a placeholder.
    EXPECT_TRUE(form->txtTo->text().isEmpty());
    EXPECT_EQ(form->txtTo->placeholderText(), "[Misc 14116]");
    EXPECT_EQ(form->txtSubject->placeholderText(), "[Misc 14117]");
    EXPECT_EQ(form->txtSubject->text(), kSubject);
    EXPECT_EQ(form->memBody->toPlainText(), kBody);
    bool sent = false;
    form->OnSent = [&] { sent = true; };
    form->txtTo->setText("reader@quillon.test");
    form->btnSend->click();
    ASSERT_TRUE(WaitFor([&] { return sent; }));
    // OnSent may run before the dialog is gone, so its removal gets a wait of its own.
    EXPECT_TRUE(WaitFor([] { return OpenForm() == nullptr; }, 3000)) << "a completed send closes the dialog";
    ASSERT_EQ(Smtp.MailFiles(), QStringList{"mail0.eml"});
    const QStringList parts = Decode(Smtp.Mails() + "/mail0.eml");
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), kSubject);
    // Mail transport ends lines with CRLF and may leave a line break at the end; both are evened
    // out before the comparison with kBody.
    EXPECT_EQ(parts.at(1).trimmed().replace("\r\n", "\n"), kBody);
    // RFC 5322: a date a reader parses (within a day of now) and a message id of the sender's domain.
    const QDateTime date = QDateTime::fromString(parts.at(2).left(19), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(date.isValid()) << parts.at(2).toStdString();
    // left(19) keeps "2026-12-28 15:45:07" and drops the offset, so the value is read as local
    // time. The one-day tolerance absorbs the resulting zone difference.
    EXPECT_LT(std::abs(date.secsTo(QDateTime::currentDateTime())), 86400) << parts.at(2).toStdString();
    EXPECT_TRUE(QRegularExpression("^<[0-9a-f-]{36}@quillon\\.test>$").match(parts.at(3)).hasMatch()) << parts.at(3).toStdString();
    QFile env(Smtp.Mails() + "/mail0.env");
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    EXPECT_EQ(env.readAll(), "quillon@quillon.test\nreader@quillon.test");
}

TEST_F(TSmtpMailFixture, AFailedSendShowsTheErrorAndKeepsTheText) {
    // Stopped only after SetUp has stored the port, so the account stays valid and the failure
    // comes from the connection.
    Smtp.Stop();
    SendMailMessage(Ini.get(), Text, kSubject, kBody, "<E-mail>", QString());
    TMailComposeForm* form = OpenForm();
    ASSERT_TRUE(form);
    QString shown;
    form->OnShowError = [&](const QString& E) { shown = E; };
    form->txtTo->setText("reader@quillon.test");
    // appendPlainText starts a new paragraph, hence the "\n" before the added word in the text
    // expected below. The edit shows that typed changes survive, not just the text passed in.
    form->memBody->appendPlainText(QString::fromUtf8("ещё"));
    form->btnSend->click();
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.startsWith("[Misc 14115]\n"));
    // Longer than the heading line alone, so some detail of the error must follow it.
    EXPECT_GT(shown.size(), QString("[Misc 14115]\n").size());
    // The pointer is compared before it is used again, because a dialog closed by the failure
    // would leave it dangling.
    ASSERT_EQ(OpenForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->lblError->isVisible());
    EXPECT_EQ(form->memBody->toPlainText(), kBody + QString::fromUtf8("\nещё"));
    EXPECT_EQ(form->txtTo->text(), "reader@quillon.test");
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_TRUE(Smtp.MailFiles().isEmpty());
    // Cancel closes it without sending.
    form->btnCancel->click();
    EXPECT_TRUE(WaitFor([] { return OpenForm() == nullptr; }, 3000));
}

TEST(DesktopMail, TheTextsGoAsSeparateUtf8ArgumentsOneHandOffPerSend) {
    QTemporaryDir dir;
    const QString fake = dir.path() + "/xdg-email";
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each call writes its arguments, each ended by NUL, to a file named after its process id,
        // so two calls never share one. The rename comes last, so a file under its final name is
        // complete.
        f.write("#!/bin/sh\nout=\"$(dirname \"$0\")/call.$$\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    }
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    QTemporaryDir data;
    TMemIniFileW ini(data.path() + "/Quillon.ini", 1200);  // no [Mail]: the desktop's mail program
    const QString attachment = dir.path() + QString::fromUtf8("/Отчёт.txt");
    SendMailMessage(&ini, Text, kSubject, kBody, "<E-mail>", QString(), nullptr, fake);
    // The empty body must produce no --body argument at all, while the attachment adds --attach
    // with its Cyrillic path unchanged.
    SendMailMessage(&ini, Text, "<Subject>", QString(), "<E-mail>", attachment, nullptr, fake);
    EXPECT_EQ(OpenForm(), nullptr);
    auto calls = [&] { return QDir(dir.path()).entryList({"call.*"}, QDir::Files); };
    // "call.*" also matches the ".tmp" files still being written; the pattern counts only finished
    // ones.
    ASSERT_TRUE(WaitFor([&] { return calls().filter(QRegularExpression("^call\\.\\d+$")).size() == 2; }));
    QList<QStringList> seen;
    for (const QString& c : calls()) {
        QFile f(dir.path() + "/" + c);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        // The last argument ends in NUL too, so "a\0b\0" splits into "a", "b" and an empty string,
        // which is dropped here.
        args.removeLast();
        seen << args;
    }
    const QStringList text{"--utf8", "--subject", kSubject, "--body", kBody, "<E-mail>"};
    const QStringList attached{"--utf8", "--subject", "<Subject>", "--attach", attachment, "<E-mail>"};
    // The two processes may finish in either order, so the calls are looked up by content, not
    // position.
    EXPECT_TRUE(seen.contains(text)) << QStringList(seen.value(0)).join("|").toStdString();
    EXPECT_TRUE(seen.contains(attached)) << QStringList(seen.value(1)).join("|").toStdString();
}

// A desktop without a mail program (the hand-off missing, or saying it found no mail tool) is told to the caller;
// a hand-off that took the message is not.
TEST(DesktopMail, AMissingMailProgramIsTold) {
    QTemporaryDir dir;
    const auto fake = [&](const char* Name, const char* Exit) {
        const QString path = dir.path() + "/" + Name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\nexit ") + Exit + "\n");
        // Closed before the path is returned, so the script's text is written out before it is
        // run.
        f.close();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    };
    QTemporaryDir data;
    TMemIniFileW ini(data.path() + "/Quillon.ini", 1200);
    QWidget parent;
    const struct { QString Program; bool Told; } cases[] = {
        {fake("no-tool", "3"), true}, {dir.path() + "/missing-program", true}, {fake("took-it", "0"), false}};
    for (const auto& c : cases) {
        // The callback holds this counter by reference, so the round must not end before the
        // worker is gone; the wait below ensures that in a passing run.
        int told = 0;
        SendMailMessage(&ini, Text, kSubject, kBody, "<E-mail>", QString(), &parent, c.Program, [&] { ++told; });
        // The worker tells its end on this thread and then goes.
        ASSERT_TRUE(WaitFor([] { return qApp->findChildren<TMapiSend*>().isEmpty(); }, 15000)) << c.Program.toStdString();
        // Exactly one call is expected on failure, so a doubled report fails as well as a missing
        // one.
        EXPECT_EQ(told, c.Told ? 1 : 0) << c.Program.toStdString();
    }
}

}  // namespace MailSendTest
