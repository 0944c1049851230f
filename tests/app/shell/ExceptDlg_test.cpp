// The exception report: its text tables, the dialog an escaped exception opens, saving and mailing the report.
#include "MainFormFixture.h"
#include "SmtpTestServer.h"

#include "app/shell/Application.h"
#include "app/shell/ExceptDlg.h"
#include "platform/AnsiCodePage.h"
#include "platform/MailCipher.h"
#include "platform/StackTrace.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QTimerEvent>

#include <unistd.h>

namespace ExceptDlgTest {

// Declared here by hand, so the namespace and signature must stay equal to those of the
// definition, or the test program does not link.
void ThrowFromNamedPlace();  // ExceptDlgThrow.cpp, compiled with line tables

}  // namespace ExceptDlgTest

TEST(ExceptReportTexts, StackTableOfNoLinesAndOfLinesWithAndWithoutLineInformation) {
    const QString header = "Address          | Module  | Unit and class  | Method  | Line  | Offset";
    // With no stack lines the table is still rule, header, rule. The rule is 42 dashes plus the
    // column widths, which are all zero here; it is not measured from the header text.
    EXPECT_EQ(ExceptReport::StackTable({}), QStringList({QString(42, '-'), header, QString(42, '-')}));

    // StackLine writes the address as 16 hexadecimal digits and fills the module with blanks to 12
    // characters. The 3 goes inside the parentheses after the file name, the 0x1a at the end as
    // $1A. With line number 0 the parentheses are left out, as the second line shows through its
    // empty table cells.
    const QString withLine = StackLine(0x1234, "Quillon", "MainFormTimers.TMainForm.Timer1Timer", 42, "MainFormTimers.cpp", 3, 0x1a);
    EXPECT_EQ(withLine, "[0000000000001234]{Quillon     } MainFormTimers.TMainForm.Timer1Timer (Line 42, \"MainFormTimers.cpp\" + 3) + $1A");
    const QString noLine = StackLine(0xABCDEF, "libc.so.6", "abort", 0, "", 0, 0x22);
    // Parentheses without an offset inside: the trailing address offset is never taken.
    const QString noOffset = "[00000000000000FF]{m           } A.b (Line 7, \"f.cpp\") + $1F";
    const QStringList t = ExceptReport::StackTable({withLine, noLine, noOffset});
    // M = 12, U = 24, T = 11, L = 2.
    ASSERT_EQ(t.size(), 6);
    // The widths come from the longest entry of each column: "MainFormTimers.TMainForm" gives 24,
    // "Timer1Timer" 11, "42" 2, and the module field 12. So the rule is 42 + 49 = 91 dashes.
    EXPECT_EQ(t[0], QString(42 + 12 + 24 + 11 + 2, '-'));
    // Each padded column is one wider than its longest entry, then comes " | ": "Module" is filled
    // to 13, "Unit and class" to 25, "Method" to 12. "Line" is already longer than its 3
    // characters, so it gets no fill and the header runs past the rows there.
    EXPECT_EQ(t[1], "Address          | Module " + QString(6, ' ') + " | Unit and class " + QString(10, ' ') + " | Method " +
                        QString(5, ' ') + " | Line  | Offset");
    // The module keeps the blanks of its 12-character field.
    EXPECT_EQ(t[3], "0000000000001234 | Quillon       | MainFormTimers.TMainForm  | Timer1Timer  | 42  | 3");
    // "abort" has no "." to split at: both name parts stay empty.
    EXPECT_EQ(t[4], "0000000000ABCDEF | libc.so.6     | " + QString(25, ' ') + " | " + QString(12, ' ') + " | " + QString(3, ' ') + " | ");
    // The name is split at its last dot, so "A.b" gives class "A" and method "b", while the first
    // line keeps "MainFormTimers.TMainForm" whole.
    EXPECT_EQ(t[5], "00000000000000FF | m             | A" + QString(24, ' ') + " | b" + QString(11, ' ') + " | 7  " + " | ");
}

TEST(ExceptReportTexts, ActionTableAndSectionUnderlines) {
    // The second argument is the width of the time column. An empty trace gives a rule of 8 + 4 =
    // 12 dashes.
    EXPECT_EQ(ExceptReport::ActionTable({}, 8), QStringList({QString(12, '-'), "Time     | Action | Info", QString(12, '-')}));
    const QStringList t = ExceptReport::ActionTable({"10:00:01 | FileMenuClick()=", "10:00:00 | ActionListExecute()=SaveAction"}, 8);
    // N = 30 (the second name part), I = 10.
    EXPECT_EQ(t[0], QString(8 + 30 + 10 + 4, '-'));
    // An entry is cut at its "=", and the part before it still holds the time: "10:00:00 |
    // ActionListExecute()" is 30 characters. Header and rows are filled to 31 before the next " |
    // ", hence 14 blanks after "Action" and 5 after "FileMenuClick()".
    EXPECT_EQ(t[1], "Time     | Action" + QString(14, ' ') + " | Info");
    EXPECT_EQ(t[3], "10:00:01 | FileMenuClick()" + QString(5, ' ') + " | ");
    EXPECT_EQ(t[4], "10:00:00 | ActionListExecute()  | SaveAction");

    QStringList out;
    // The underline is as long as the longest line of the section, here the 13 characters of
    // "EConvertError", and not as the title, which has 9.
    ExceptReport::AppendSection(out, "Exception", {"EConvertError", "not a number"});
    EXPECT_EQ(out, QStringList({"Exception", QString(13, '-'), "EConvertError", "not a number"}));
}

TEST(ExceptReportTexts, ElapsedTimeIsTheTrueSpan) {
    const QDate d(2026, 3, 14);
    // The cases fix the rules: the hour changes between 10:50 and 11:10, yet only 20 minutes have
    // passed; an equal or earlier finish gives an empty text; midnight is crossed correctly; units
    // that are zero are left out; a unit name stays plural even after 1; years and months are
    // counted by the calendar.
    const struct {
        QDateTime Start, Finish;
        const char* Text;
    } cases[] = {
        {QDateTime(d, QTime(10, 50)), QDateTime(d, QTime(11, 10)), "20 minutes"},
        {QDateTime(d, QTime(10, 50)), QDateTime(d, QTime(10, 50)), ""},
        {QDateTime(d, QTime(11, 10)), QDateTime(d, QTime(10, 50)), ""},
        {QDateTime(d, QTime(23, 59, 58)), QDateTime(d.addDays(1), QTime(0, 0, 1, 5)), "3 seconds, 5 milliseconds"},
        {QDateTime(d, QTime(9, 0)), QDateTime(d.addDays(2), QTime(10, 1, 2)), "2 days, 1 hours, 1 minutes, 2 seconds"},
        {QDateTime(QDate(2025, 1, 31), QTime(8, 0)), QDateTime(QDate(2026, 3, 31), QTime(8, 0)), "1 years, 2 months"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceptReport::FormatElapsedTime(c.Start, c.Finish), QString(c.Text)) << c.Text;
}

TEST(ExceptReportTexts, OurExceptionsRecordWhereTheyWereMade) {
    QStringList stack;
    // From another current folder, as after a user tool or a script set one: a program started as "./name" is
    // still found by its debug information.
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    try {
        ExceptDlgTest::ThrowFromNamedPlace();
    } catch (const std::exception& e) {
        // The stack is read inside the handler, while the exception object that it is looked up by
        // still exists.
        LastExceptionStackToStrings(&e, stack);
    }
    // The folder is restored before the first assertion on the stack. A failing ASSERT leaves the
    // function, and the later tests would then run in a temporary folder that has been deleted.
    QDir::setCurrent(before);
    ASSERT_FALSE(stack.isEmpty());
    // The innermost frame is the throwing function, named and with its source line from the debug information.
    EXPECT_TRUE(stack[0].contains("ExceptDlgTest.ThrowFromNamedPlace")) << stack.join('\n').toStdString();
    EXPECT_TRUE(stack[0].contains("(Line ") && stack[0].contains("\"ExceptDlgThrow.cpp\"")) << stack[0].toStdString();
    const QStringList table = ExceptReport::StackTable(stack);
    // Index 3 is the first row, after rule, header and rule. The blank after the name is part of
    // the match, so a longer name beginning the same way does not pass.
    EXPECT_TRUE(table[3].contains("| ThrowFromNamedPlace ")) << table[3].toStdString();
    // Other exceptions carry no stack.
    QStringList none;
    // This exception is made but not thrown; the lookup needs only the object and leaves the list
    // empty.
    const std::runtime_error plain("x");
    LastExceptionStackToStrings(&plain, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(ExceptReportTexts, ModulesAndProcesses) {
    const QStringList t = ExceptReport::ModulesText();
    const QString all = t.join('\n');
    EXPECT_EQ(t[1], "Loaded modules");
    EXPECT_EQ(t[3], "Handle          | Module" + QString(24, ' ') + "| Version" + QString(21, ' ') + "| Path");
    // The handle is a decimal number and the version cell of the C library is blank, so between
    // the module name and the path there are only blanks and bars.
    EXPECT_TRUE(all.contains(QRegularExpression("\n[0-9]+ +\\| libc\\.so\\.6 +\\| /\\S*libc\\.so\\.6\n")));
    const qsizetype proc = t.indexOf("Win32 Processes");
    // The lines below index from this position, so a missing title has to stop the test here.
    ASSERT_GT(proc, 0);
    EXPECT_EQ(t[proc + 2], "ID      | Process");
    // The test looks for its own process: its id filled to 8 characters, then the program name.
    // Renaming the test program breaks this line.
    EXPECT_TRUE(t.mid(proc).contains(QString::number(getpid()).leftJustified(8) + "| test_app_shell"));
    // The idle entry that leads the snapshot is not listed.
    EXPECT_FALSE(all.contains("| [idle]"));
}

// The window is made by Open and not by SetUp, so each test calls Open, or Report in the mail
// tests, before anything that needs Form or the dialog.
struct TExceptionReportFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    int Shown = 0;
    QStringList Messages;
    void Open() {
        Form = Create();
        Form->show();
        QApplication::processEvents();
        // A modal dialog would block the test until someone closed it. The replacement counts the
        // openings and shows the dialog without waiting, so the test can go on and inspect it.
        Form->OnShowModal = [this](QDialog* D) {
            ++Shown;
            D->show();
        };
    }
    // An event delivered as the program's application object delivers it.
    void FireTimer(QTimer& Timer) {
        // QTimer emits timeout only for an event that carries its own id, and it has an id only
        // while running. That is why the tests start their timers first, with 100 seconds, too
        // long to fire by themselves.
        QTimerEvent e(Timer.timerId());
        DeliverGuarded(&Timer, [&] { return QCoreApplication::sendEvent(&Timer, &e); });
    }
    // Null until an exception has been reported, so tests check it before use. The dialog is
    // reached through Form and must not be used after TearDown.
    TFrameStackForm* Dialog() const { return Form->ExceptStackDlg(); }
    void TearDown() override {
        // The window goes before the base fixture takes down the surroundings it was created in.
        Form.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(TExceptionReportFixture, AnExceptionFromATimerShowsTheReportAndASecondRefreshesIt) {
    Open();
    // Recorded before the exception, so that the report's action table has a known row to look for
    // further down.
    Form->ActionTraceListAdd("ActionListExecute()", "SaveAction");
    QTimer timer;
    int round = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++round == 1) throw EConvertError("'x' is not a number");
        throw EWriteError("the disk is full");
    });
    timer.start(100000);
    FireTimer(timer);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), "EConvertError");
    EXPECT_EQ(Dialog()->lblMessage->text(), "'x' is not a number");
    EXPECT_FALSE(Dialog()->Screenshot().isNull());
    const QString info = Dialog()->mmLog->toPlainText();
    // The underline of the Exception section is 19 dashes here, the length of "'x' is not a
    // number". Two blank lines separate the sections.
    EXPECT_TRUE(info.startsWith("Please add error details below\n" + QString(56, '-') + "\n\n\nException\n" + QString(19, '-') +
                                "\nEConvertError\n'x' is not a number\n\n\nSystem\n"))
        << info.left(300).toStdString();
    EXPECT_TRUE(info.contains("\nProgram Version    : Version ")) << info.toStdString();
    // A section without lines is its title alone, with no underline; the next title follows after
    // the usual two blank lines.
    EXPECT_TRUE(info.contains("\n\n\nSecurity\n\n\nContact\n"));
    EXPECT_TRUE(info.contains(QRegularExpression("\\| ActionListExecute\\(\\) +\\| SaveAction\n"))) << info.toStdString();
    // Hidden details: the dialog cannot be resized; shown: it can.
    EXPECT_FALSE(Dialog()->DetailsShown());
    EXPECT_EQ(Dialog()->minimumHeight(), Dialog()->maximumHeight());
    Dialog()->btnDetailsClick();
    EXPECT_TRUE(Dialog()->DetailsShown());
    EXPECT_LT(Dialog()->minimumHeight(), Dialog()->maximumHeight());

    // The dialog is still open, so the second exception changes the message and the log in place,
    // and Shown stays 1.
    FireTimer(timer);
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Dialog()->lblMessage->text(), "the disk is full");
    EXPECT_TRUE(Dialog()->mmLog->toPlainText().contains("\nEWriteError\nthe disk is full\n"));
    // The caption is set when the dialog is shown, so it keeps the first class.
    EXPECT_EQ(Dialog()->windowTitle(), "EConvertError");
    Dialog()->btnClose->click();
    EXPECT_FALSE(Dialog()->isVisible());
}

TEST_F(TExceptionReportFixture, SaveWritesTheThreeFilesWithTheUsersDescription) {
    Open();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] { throw Exception("broken"); });
    timer.start(100000);
    FireTimer(timer);
    ASSERT_TRUE(Dialog());
    TFrameStackForm& d = *Dialog();
    // The accented letter tells the encodings apart: one byte in the ANSI code page, two in UTF-8.
    d.mmLog->setPlainText("Opened a file, then \u00e9dited it\n" + d.mmLog->toPlainText());
    const QString folder = Dir.path() + "/report";
    QDir().mkpath(folder);
    QString asked;
    d.OnSelectFolder = [&](const QString& Title) {
        asked = Title;
        return folder;
    };
    d.OnShowMessage = [&](const QString& T) { Messages << T; };
    d.btnSaveClick();
    EXPECT_EQ(asked, "Save bug report to ...");
    const QByteArray info = ReadTestFile(folder + "/BugReport(info).txt");
    // The memo separates lines with a bare line feed, the saved file with carriage return and line
    // feed, so the expected text is converted before it is encoded.
    QString expected = d.mmLog->toPlainText();
    expected.replace('\n', "\r\n");
    EXPECT_EQ(info, AnsiCodePage::FromUnicode(expected));
    // The literal is split after \xE9 because the following "d" is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_TRUE(info.startsWith("Opened a file, then \xE9" "dited it\r\nPlease add error details below\r\n"));
    EXPECT_FALSE(info.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(ReadTestFile(folder + "/BugReport(modules).txt").contains("\r\nLoaded modules\r\n"));
    // A JPEG file begins with these two bytes.
    EXPECT_TRUE(ReadTestFile(folder + "/BugReport.jpg").startsWith("\xFF\xD8"));
    EXPECT_EQ(Messages, QStringList({"The bug report files have been saved to: \"" + folder + "\""}));
    // A folder that cannot take the files raises an error for the report itself.
    d.OnSelectFolder = [&](const QString&) { return Dir.path() + "/missing/folder"; };
    EXPECT_THROW(d.btnSaveClick(), EFCreateError);
    // Cancelling the chooser writes nothing.
    d.OnSelectFolder = [&](const QString&) { return QString(); };
    // Emptied first, so that the check below sees only what the cancelled save would have added.
    Messages.clear();
    d.btnSaveClick();
    EXPECT_TRUE(Messages.isEmpty());
}

// A local SMTP server (tests/support/SmtpTestServer.h) with STARTTLS on a certificate made for the test, or
// without TLS.
struct TSmtpFixture : TExceptionReportFixture {
    QvSmtpServer Smtp;
    QString Cert, Mails;
    int Port = 0;
    void SetUp() override {
        TExceptionReportFixture::SetUp();
        // Skipping here leaves SetUp and the test body does not run. TearDown still does, with
        // Form empty, which reset allows.
        if (!Smtp.SkipReason().isEmpty()) GTEST_SKIP() << Smtp.SkipReason().toStdString();
        Cert = Smtp.Cert();
        Mails = Smtp.Mails();
    }
    // Call this before Report, which writes Port into the settings; until the server has started
    // it is 0.
    void StartServer(const char* Mode) {
        ASSERT_TRUE(Smtp.Start(Mode)) << Smtp.Error().toStdString();
        Port = Smtp.Port();
    }
    // The report of one exception, with the account of the deployment.
    TFrameStackForm& Report(bool TrustTheCertificate) {
        Open();
        SettingsIni->WriteString("BugReport", "Host", "127.0.0.1");
        SettingsIni->WriteString("BugReport", "Port", QString::number(Port));
        SettingsIni->WriteString("BugReport", "Recipients", "bugs@quillon.test, triage@quillon.test");
        SettingsIni->WriteString("BugReport", "User", "reporter");
        SettingsIni->WriteString("BugReport", "PassPhrase", "deployment phrase");
        // The password is stored encrypted, and the phrase used here must be the one written to
        // PassPhrase above, or the program cannot recover it.
        SettingsIni->WriteString("BugReport", "Password", EncryptMailSetting("secret pw", "deployment phrase"));
        SettingsIni->WriteString("BugReport", "Sender", "quillon@quillon.test");
        // The test's certificate is known to no system store, so without this setting the TLS
        // connection is refused.
        if (TrustTheCertificate) SettingsIni->WriteString("BugReport", "CAFile", Cert);
        // The timer is needed only to raise the exception and ends with this function; the dialog
        // returned by reference lives on in Form.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [] { throw EConvertError("'x' is not a number"); });
        timer.start(100000);
        FireTimer(timer);
        TFrameStackForm& d = *Dialog();
        d.OnShowMessage = [this](const QString& T) { Messages << T; };
        d.OnInputQuery = [](const QString& Prompt, QString& Value) {
            EXPECT_EQ(Prompt, "Please enter your email address");
            Value = "user@example.net";
            return true;
        };
        return d;
    }
    QStringList MailFiles() const { return QDir(Mails).entryList({"*.eml"}); }
};

TEST_F(TSmtpFixture, SendDeliversOneMailWithTheReportOverStartTls) {
    StartServer("tls");
    TFrameStackForm& d = Report(true);
    d.mmLog->setPlainText("My description\n" + d.mmLog->toPlainText());
    d.btnSendClick();
    ASSERT_EQ(Messages, QStringList({"The bug report has been sent!"}));
    // Because the prompt was accepted, the address typed there is kept in the settings.
    EXPECT_EQ(SettingsIni->ReadString("Customize", "ExceptEmail", ""), "user@example.net");
    ASSERT_EQ(MailFiles(), QStringList({"mail0.eml"}));
    const QByteArray mail = ReadTestFile(Mails + "/mail0.eml");
    // The envelope takes its sender from the BugReport settings, and the comma-separated
    // Recipients become one recipient each. The user's address appears only in the mail itself, in
    // the Sender header and at the end of the text.
    EXPECT_EQ(ReadTestFile(Mails + "/mail0.env"), "quillon@quillon.test\nbugs@quillon.test\ntriage@quillon.test");
    EXPECT_TRUE(mail.contains("Subject: Qv Quillon bug report\r\n"));
    EXPECT_TRUE(mail.contains("Sender: <user@example.net>\r\n"));
    // The text may arrive as quoted-printable, with its line ends written =0D=0A, or unencoded;
    // both are accepted.
    EXPECT_TRUE(mail.contains("'x' is not a number=0D=0A=0D=0AFrom: user@example.net") ||
                mail.contains("'x' is not a number\r\n\r\nFrom: user@example.net"))
        << mail.left(2000).toStdString();
    for (const char* a : {"filename=\"BugReport(info).txt\"", "filename=\"BugReport(modules).txt\"", "filename=\"Bugreport.jpg\""})
        EXPECT_TRUE(mail.contains(a)) << a;
    EXPECT_EQ(mail.count("Content-ID: <12345>"), 2);
    EXPECT_EQ(mail.count("Content-ID: <56789>"), 1);
    EXPECT_TRUE(mail.contains("Content-Type: image/jpeg"));
    // The info attachment is the memo's text with the description, UTF-8 with a mark.
    const QByteArray temp = ReadTestFile(GetTempDir(Data) + "/BugReport(info).txt");
    EXPECT_TRUE(temp.startsWith("\xEF\xBB\xBFMy description\r\nPlease add error details below\r\n"));
    // Mail breaks base64 into lines of at most 76 characters, so only the first 60 are compared,
    // which cannot contain a break. They stand for 45 bytes: the mark, the description and the
    // start of the next line.
    EXPECT_TRUE(mail.contains(temp.toBase64().left(60)));
}

TEST_F(TSmtpFixture, AnUntrustedCertificateOrNoStartTlsSendsNothing) {
    StartServer("tls");
    Report(false).btnSendClick();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("ERROR: ")) << Messages[0].toStdString();
    // "ERROR: " is 7 characters long, so a size above 8 means that some reason follows it.
    EXPECT_GT(Messages[0].size(), 8);
    EXPECT_TRUE(MailFiles().isEmpty());
}

TEST_F(TSmtpFixture, AServerWithoutStartTlsGetsNoMail) {
    StartServer("plain");
    // The certificate setting is given here, so the lack of STARTTLS is what stops the mail: there
    // is no falling back to an unencrypted connection.
    Report(true).btnSendClick();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("ERROR: ")) << Messages[0].toStdString();
    EXPECT_TRUE(MailFiles().isEmpty());
}

TEST_F(TExceptionReportFixture, WithoutAnAccountSendSaysSoAndSendsNothing) {
    Open();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] { throw Exception("broken"); });
    timer.start(100000);
    FireTimer(timer);
    TFrameStackForm& d = *Dialog();
    d.OnShowMessage = [this](const QString& T) { Messages << T; };
    // Cancelling the prompt keeps the stored address and still goes on.
    SettingsIni->WriteString("Customize", "ExceptEmail", "kept@example.net");
    // The value is changed although the prompt is refused, to show that the result decides and the
    // changed text is dropped.
    d.OnInputQuery = [](const QString&, QString& Value) {
        Value = "changed@example.net";
        return false;
    };
    d.btnSendClick();
    EXPECT_EQ(SettingsIni->ReadString("Customize", "ExceptEmail", ""), "kept@example.net");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("No mail account is set up")) << Messages[0].toStdString();
    // The account is checked before the attachments are written, so no report file is left in the
    // temporary folder.
    EXPECT_FALSE(QFileInfo::exists(GetTempDir(Data) + "/BugReport(info).txt"));
}
