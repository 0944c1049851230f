// The shared connection's dialogs through real key and mouse events: the host-key question accepts nothing by
// Enter, the prompt form's heights, the certificate question's text, the log window's save, the reconnect and
// connecting dialogs; a screenshot of each (QV_SCREENSHOTS=<folder>).
#include "app/remote/ConnectDialogs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialog is drawn in every run, so a failing paint is noticed even when no folder is set. The
// picture is stored just when the variable names one.
void Shot(QWidget& W, const char* Name) {
    const QString out = qEnvironmentVariable("QV_SCREENSHOTS");
    const QImage img = W.grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (!out.isEmpty()) img.save(out + u'/' + QLatin1String(Name) + QStringLiteral(".png"));
}

// Runs Steps once the dialog's modal loop runs, then returns its result.
int RunWith(QDialog& D, const std::function<void()>& Steps) {
    // exec blocks until the dialog closes, so the steps are queued first and run inside its loop.
    // The captured references stay valid because this function does not return before exec does.
    QTimer::singleShot(0, &D, [&] {
        if (QTest::qWaitForWindowExposed(&D)) Steps();
        // A dialog that the steps left open, or that was never exposed, is closed here so that the
        // test cannot hang. The -1 is neither Accepted nor Rejected and so stands out in a result
        // check.
        if (D.isVisible()) D.done(-1);
    });
    return D.exec();
}

TRemoteHostKey Key() {
    TRemoteHostKey k;
    k.Host = QStringLiteral("127.0.0.1");
    k.Algorithm = QStringLiteral("ssh-ed25519");
    k.Bits = 256;
    k.Md5 = QStringLiteral("aa:bb:cc:dd:ee:ff:00:11:22:33:44:55:66:77:88:99");
    k.Sha1 = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:0f:10:11:12:13:14");
    k.Sha256 = QStringLiteral("SHA256:abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG");
    return k;
}

}  // namespace

// Three rounds cover a first contact that is accepted, one that is cancelled after a choice, and a
// changed key. The second constructor argument selects the changed form.
TEST(ConnectDialogs, HostKeyQuestionAcceptsNothingByEnter) {
    {
        TValidateKeyForm d(Key(), false);
        const int r = RunWith(d, [&] {
            Shot(d, "ValidateKeyForm");
            // No choice is made in advance on a first contact, and OK stays disabled until there
            // is one. This is what makes Enter harmless below.
            EXPECT_FALSE(d.btnOk->isEnabled());
            QTest::keyClick(&d, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());  // Enter on a first contact accepts nothing
            // A radio button reacts to clicks on its mark and label, not on its whole width, so
            // the click goes to the left edge at half height instead of the centre.
            QTest::mouseClick(d.TntRadioButton2, Qt::LeftButton, {}, QPoint(6, d.TntRadioButton2->height() / 2));
            EXPECT_TRUE(d.btnOk->isEnabled());
            QTest::keyClick(&d, Qt::Key_Return);
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_EQ(d.Answer(), THostKeyAnswer::AcceptAndStore);
    }
    {
        TValidateKeyForm d(Key(), false);
        RunWith(d, [&] {
            // A choice is made before Esc, so the answer must depend on how the dialog was closed
            // and not just on which button is checked.
            QTest::mouseClick(d.TntRadioButton1, Qt::LeftButton, {}, QPoint(6, d.TntRadioButton1->height() / 2));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(d.Answer(), THostKeyAnswer::Refuse);  // Esc refuses whatever is picked
    }
    {
        TValidateKeyForm d(Key(), true);
        RunWith(d, [&] {
            Shot(d, "ValidateKeyFormChanged");
            EXPECT_TRUE(d.TntLabel1->text().startsWith(QStringLiteral("CHANGED")));
            // With a changed key the refusal is checked from the start. Enter works at once here,
            // and what it confirms is the refusal.
            EXPECT_TRUE(d.TntRadioButton3->isChecked());
            QTest::keyClick(&d, Qt::Key_Return);
        });
        EXPECT_EQ(d.Answer(), THostKeyAnswer::Refuse);
    }
}

TEST(ConnectDialogs, PromptFormHeightsAndResponses) {
    const QList<TRemotePrompt> prompts{{QStringLiteral("Password:"), false}, {QStringLiteral("Code:"), false}};
    TfmPrompt d;
    d.InitForm(QStringLiteral("server"), QStringLiteral("two factors"), prompts);
    // The form has 56 for the heading, 70 fixed and 48 for each prompt, 222 in all. Without name
    // and instructions the heading shrinks to 8, which gives 174 below. That sum also shows that a
    // second InitForm replaces the fields of the first instead of adding to them.
    EXPECT_EQ(d.height(), 56 + 70 + 2 * 48);
    d.InitForm(QString(), QString(), prompts);
    EXPECT_EQ(d.height(), 8 + 70 + 96);
    // The form has not been shown yet, so isVisible would be false for any child. isVisibleTo asks
    // whether the label would appear along with the form.
    EXPECT_FALSE(d.lbName->isVisibleTo(&d));
    // The list has one slot for two prompts. GetResponse fills the slots that exist and does not
    // lengthen the list, so the second field's text is dropped.
    QStringList answers{QString()};  // shorter than the prompts
    RunWith(d, [&] {
        Shot(d, "fmPrompt");
        // The keys go to whatever has the focus, so the text reaches the answers only if the form
        // put the focus into its first field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
        QTest::keyClick(d.Edits[1], Qt::Key_A);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // Fetching the answers also empties Edits, so the fields have to be used before this call.
    d.GetResponse(answers);
    EXPECT_EQ(answers, QStringList{QStringLiteral("secret")});
    EXPECT_TRUE(d.Edits.isEmpty());
}

TEST(ConnectDialogs, CertificateQuestionText) {
    // The lines come out in a fixed order, not in that of the subject: organisation, common name,
    // then place, state and country joined by commas.
    EXPECT_EQ(CertificateNameLines(QStringLiteral("/C=DE/ST=Berlin/L=Berlin/O=Quillon Tests/CN=127.0.0.1")),
              (QStringList{QStringLiteral("Quillon Tests"), QStringLiteral("127.0.0.1"), QStringLiteral("Berlin, Berlin, DE")}));
    // Missing fields leave no empty brackets, no doubled commas and no empty lines.
    EXPECT_EQ(CertificateNameLines(QStringLiteral("/C=DE/L=Berlin/CN=host")), (QStringList{QStringLiteral("host"), QStringLiteral("Berlin, DE")}));
    // An address without a common name stands alone. With a name, as further down, it follows in
    // brackets.
    EXPECT_EQ(CertificateNameLines(QStringLiteral("/emailAddress=a@b.example")), QStringList{QStringLiteral("a@b.example")});
    EXPECT_EQ(CertificateNameLines(QString()), QStringList());
    TRemoteCertInfo i;
    i.ErrorNumber = 18;
    i.Depth = 0;
    i.IssuerOneLine = i.SubjectOneLine = QStringLiteral("/O=Quillon Tests/CN=localhost/emailAddress=t@example.org");
    i.NotBefore = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    i.NotAfter = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    i.Sha256Fingerprint = QStringLiteral("ab:cd");
    // The message is read from the data file in the source tree, so this check also depends on the
    // text stored there for number 18.
    const QString text = CertificateQuestionText(i, QvTestSourceDir() + QStringLiteral("/InstallData/Data/ssl_error_strings.ini"));
    // The text separates its lines with a bare CR. Using value() below gives an empty string for a
    // missing line, so a text that is too short fails a check instead of ending the run.
    const QStringList lines = text.split(u'\r');
    EXPECT_EQ(lines.value(0), QStringLiteral("Issued by:"));
    EXPECT_EQ(lines.value(2), QStringLiteral("localhost (t@example.org)"));
    EXPECT_TRUE(lines.contains(QStringLiteral("ab:cd")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The certificate is self-signed."))) << qPrintable(text);
    EXPECT_TRUE(lines.contains(QStringLiteral("Position in the certificate chain: 0.")));
    EXPECT_EQ(lines.last(), QStringLiteral("Do you trust this certificate?"));
    i.ErrorNumber = 9999;
    // The expected text includes the CR on both sides, so the fallback has to be a line of its
    // own.
    EXPECT_TRUE(CertificateQuestionText(i, QStringLiteral("/nonexistent")).contains(QStringLiteral("\rUnknown error.\r")));
}

TEST(ConnectDialogs, LogSaveReconnectConnectingLogin) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/FTPlog.txt");
    // The old file has 39 bytes and the log needs 32. A save that did not truncate would leave
    // seven old bytes at the end.
    PutTestFile(file, "old content that is longer than the log");
    TFTPLogDialog log;
    log.setWindowTitle(QStringLiteral("Could not connect to FTP server."));
    log.SetLines({QStringLiteral("220 ready"), QStringLiteral("PASS ***"), QString::fromUtf8("530 Größe")});
    QString proposed;
    // This takes the place of the file dialog, which would block the steps. It records the
    // proposed name and returns another path, and the save must use the returned one.
    log.AskFileName = [&](const QString& P) {
        proposed = P;
        return file;
    };
    RunWith(log, [&] {
        Shot(log, "FTPLogDialog");
        QTest::mouseClick(log.btnSave, Qt::LeftButton);
        EXPECT_TRUE(log.isVisible());
        QTest::mouseClick(log.TntBitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(proposed, QStringLiteral("FTPlog.txt"));
    // The umlaut and the sharp s are one byte each, F6 and DF, not UTF-8 pairs. The literal is
    // split before the e because a hex escape would take that letter as another digit.
    EXPECT_EQ(ReadTestFile(file), QByteArray("220 ready\r\nPASS ***\r\n530 Gr\xF6\xDF" "e\r\n"));

    TReconnectDlg re;
    EXPECT_TRUE(re.rb1->isChecked());
    RunWith(re, [&] {
        Shot(re, "ReconnectDlg");
        // The third button gives choice 2, as the choices count from 0. The first is checked
        // beforehand, so the click has to change something.
        QTest::mouseClick(re.rb3, Qt::LeftButton, {}, QPoint(6, re.rb3->height() / 2));
        QTest::keyClick(&re, Qt::Key_Return);
    });
    EXPECT_EQ(re.result(), QDialog::Accepted);
    EXPECT_EQ(re.Choice(), 2);

    TConnectForm c;
    c.lblServer->setText(QStringLiteral("anna@127.0.0.1:21"));
    // The abort code comes back as the result of exec, so a caller needs no separate flag to learn
    // that the user stopped the attempt.
    EXPECT_EQ(RunWith(c, [&] {
        Shot(c, "ConnectForm");
        QTest::mouseClick(c.TntBitBtn1, Qt::LeftButton);
    }), TConnectForm::kAbort);

    TLoginForm l;
    l.Edit1->setText(QStringLiteral("anna"));
    RunWith(l, [&] {
        Shot(l, "LoginForm");
        // The user name is already filled in and no field is clicked, so the typed text shows
        // where the form puts the focus by itself.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
        QTest::keyClick(&l, Qt::Key_Escape);
    });
    EXPECT_EQ(l.result(), QDialog::Rejected);
    EXPECT_EQ(l.Edit2->text(), QStringLiteral("pw"));  // the password field had the focus
}
