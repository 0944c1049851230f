// The profile list and the profile editor offscreen, driven by real mouse and key events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "TestFiles.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/DigitsEdit.h"
#include "app/remote/FtpConnect.h"
#include "app/remote/FtpEntry.h"
#include "platform/AnsiCodePage.h"

namespace {

// The dialogs take their folder, texts and settings from one shared environment object. Each test
// replaces it and puts it back, and works in a temporary folder of its own, since GoogleTest
// builds a new fixture object per test.
class FtpProfileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Some tests put a profile file here before a dialog exists, so the subfolder must be
        // there first.
        QDir().mkpath(FDir.path() + QStringLiteral("/Data"));
        // The copy is taken before the first change, and TearDown assigns it back as a whole.
        FOldEnv = DialogEnvironment();
        DialogEnvironment().DataFolder = FDir.path();
        // Hints are answered with their own key, so a test can tell which one was asked for: key
        // 30016 gives "hint 30016". Any other text falls back to the default the dialog passes in,
        // which keeps the tests independent of language files.
        DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& D) {
            if (S == QLatin1String("ContextHints")) return QStringLiteral("hint ") + K;
            return D;
        };
        DialogEnvironment().Settings = {};
        FOldCp = AnsiCodePage::SystemAnsiCodePage();
        // The code page is set to a known value, so that text conversion does not depend on the
        // machine the tests run on.
        AnsiCodePage::SetSystemAnsiCodePage(1252);
    }
    void TearDown() override {
        DialogEnvironment() = FOldEnv;
        AnsiCodePage::SetSystemAnsiCodePage(FOldCp);
    }
    // Shows the editor, lets Fill type into it and presses OK (or Cancel).
    static std::function<int(TFTPEntry&)> Answer(std::function<void(TFTPEntry&)> Fill, bool Ok = true) {
        // The returned function stands in for the editor's modal run. The editor is shown without
        // exec, so Fill and the click happen in sequence and the result can be read right after.
        // Fill is moved into the closure because it has to outlive this call.
        return [Fill = std::move(Fill), Ok](TFTPEntry& e) {
            e.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&e));
            Fill(e);
            // OK is pressed like a user would press it, so the editor's own handling runs and sets
            // the result.
            QTest::mouseClick(Ok ? e.btnOk : e.btnCancel, Qt::LeftButton);
            return e.result();
        };
    }
    // Typing through key events passes the field's input filter and emits textEdited, which
    // setText does not. The old text is selected and deleted first, so the new text replaces it
    // even if it is shorter.
    static void Type(QLineEdit* Edit, const QString& Text) {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    QString File() const { return FDir.path() + QStringLiteral("/Data/ftp_profiles.ini"); }
    QTemporaryDir FDir;
    TDialogEnvironment FOldEnv;
    int FOldCp = 0;
};

// Chooses an item of a closed combo box with the arrow keys, as a user does.
void ChooseItem(QComboBox* Box, int Index) {
    // The box steps through the items in between, so going from 0 to 2 also runs the rules of item
    // 1. Index must be an item the arrow keys can reach, because the loops end on nothing else.
    Box->setFocus();
    while (Box->currentIndex() < Index) QTest::keyClick(Box, Qt::Key_Down);
    while (Box->currentIndex() > Index) QTest::keyClick(Box, Qt::Key_Up);
}

}  // namespace

// Only the name is typed, so the checks below state the values a new profile gets from the editor
// itself.
TEST_F(FtpProfileDialogs, UntouchedNewProfileHasTheDefaults) {
    TFTPConnect dlg;
    dlg.RunEditor = Answer([](TFTPEntry& e) { Type(e.txtName, QStringLiteral("Fresh")); });
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // With no profile in the list there is nothing to connect to. The same button is checked again
    // once the new entry exists.
    EXPECT_FALSE(dlg.btnConnect->isEnabled());
    QTest::mouseClick(dlg.btnNew, Qt::LeftButton);
    // The editor runs inside the click, so the entry is already there when the click returns. The
    // assertion guards the reference taken next, which is valid as long as the list is not
    // changed.
    ASSERT_EQ(dlg.Entrys.size(), 1);
    const TEntry& e = dlg.Entrys[0];
    EXPECT_EQ(e.Name, QStringLiteral("Fresh"));
    EXPECT_EQ(e.Server, 0);
    EXPECT_TRUE(e.Passive);
    EXPECT_FALSE(e.ListDateTime || e.FastTrack || e.IPv6 || e.DataChannel || e.CmdChannel || e.UseSystemProxySettings);
    EXPECT_EQ(e.Port, 21);
    EXPECT_EQ(e.Retries, 0);
    EXPECT_EQ(e.RetryDelay, 30);
    EXPECT_EQ(e.Alive, 0);
    EXPECT_EQ(e.Resumes, 2);
    EXPECT_EQ(e.CertSSL, QStringLiteral("NONE"));
    EXPECT_EQ(e.PasswordSSH, 1);
    EXPECT_TRUE(e.CertSSH.isEmpty());
    EXPECT_EQ(e.ProxyType, 0);
    // The button shows scheme, user, @ and address. User and address are both empty here, which
    // leaves the bare frame.
    EXPECT_EQ(dlg.scButton1->text(), QStringLiteral("ftp://@"));
    EXPECT_TRUE(dlg.btnConnect->isEnabled());
    // Cancel saves too.
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    EXPECT_EQ(LoadProfiles(File()).size(), 1);
    // The mask drops Qt's separate owner bits and keeps those for user, group and others. Equality
    // then means that the user may read and write and that nobody else has any right.
    EXPECT_EQ(QFile(File()).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The steps build on one another: the kind, the port and the passive box keep their state from one
// block to the next, so their order is part of the test.
TEST_F(FtpProfileDialogs, EditorRulesThroughKeysAndClicks) {
    TFTPEntry e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    // A widget on a hidden page takes no real clicks, so the page is switched before its fields
    // are used.
    QTest::mouseClick(e.MenuBtnConnection, Qt::LeftButton);
    EXPECT_EQ(e.PageControl->currentIndex(), 1);
    // Implicit TLS: port 990 and passive.
    e.cbPassive->setChecked(false);
    // Passive was unchecked just above, so finding it checked afterwards shows that the change of
    // kind did it.
    ChooseItem(e.cboServer, 2);
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("990"));
    EXPECT_TRUE(e.cbPassive->isChecked());
    // SFTP: 22, and the FTP-only options off.
    ChooseItem(e.cboServer, 3);
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("22"));
    // A braced list needs one common pointer type, hence the casts from the check boxes and the
    // line edit to QWidget.
    for (QWidget* w : {static_cast<QWidget*>(e.cbFastTrack), static_cast<QWidget*>(e.cbIPv6), static_cast<QWidget*>(e.cbPassive),
                       static_cast<QWidget*>(e.cbListDateTime), static_cast<QWidget*>(e.txtResumes)})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    // Back to FTP; the fast path unchecks and disables passive, and gives it back.
    ChooseItem(e.cboServer, 0);
    // The port follows the kind here because 22 was still the value the previous kind had set. The
    // next block shows that a typed 2121 no longer follows.
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("21"));
    // A port the user typed stays through a change of the kind.
    Type(e.txtPort, QStringLiteral("2121"));
    ChooseItem(e.cboServer, 3);
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("2121"));
    ChooseItem(e.cboServer, 0);
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("2121"));
    Type(e.txtPort, QStringLiteral("21"));
    // As with radio buttons, a check box may be wider than its clickable part, so the click is
    // aimed at the box itself.
    const QPoint box(6, e.cbFastTrack->height() / 2);
    QTest::mouseClick(e.cbFastTrack, Qt::LeftButton, {}, box);
    EXPECT_TRUE(e.cbFastTrack->isChecked());
    EXPECT_FALSE(e.cbPassive->isChecked());
    EXPECT_FALSE(e.cbPassive->isEnabled());
    QTest::mouseClick(e.cbFastTrack, Qt::LeftButton, {}, box);
    EXPECT_TRUE(e.cbPassive->isEnabled());
    // The proxy fields follow the proxy kind.
    QTest::mouseClick(e.MenuBtnProxy, Qt::LeftButton);
    EXPECT_FALSE(e.txtProxyHost->isEnabled());
    // Getting to item 8 passes the kinds before it, and the four fields are checked on the last
    // one. Going back to 0 must disable them again.
    ChooseItem(e.cboProxyType, 8);
    for (QLineEdit* f : {e.txtProxyHost, e.txtProxyUser, e.txtProxyPass, e.txtProxyPort}) EXPECT_TRUE(f->isEnabled());
    ChooseItem(e.cboProxyType, 0);
    EXPECT_FALSE(e.txtProxyPort->isEnabled());
    // Digits only.
    QTest::mouseClick(e.MenuBtnConnection, Qt::LeftButton);
    // The letters are refused one by one while the digits around them are kept, so 2a2b ends as 22
    // and is not rejected as a whole.
    Type(e.txtPort, QStringLiteral("2a2b"));
    EXPECT_EQ(e.txtPort->text(), QStringLiteral("22"));
    // F1 on the port field: its help text near the pointer.
    e.txtPort->setFocus();
    QTest::keyClick(e.txtPort, Qt::Key_F1);
    // The assertion stops the test before the pointer is used in case F1 produced no hint window.
    ASSERT_TRUE(e.HintWnd());
    EXPECT_TRUE(e.HintWnd()->isVisible());
    EXPECT_EQ(e.HintWnd()->text(), QStringLiteral("hint 30016"));
}

// One stored profile goes through a refused new entry, two edits and a connect. The first half
// must leave the file as it was, and the second half changes the entry in the dialog's list.
TEST_F(FtpProfileDialogs, AddressSchemeEditKeepsSystemProxyRefusedNames) {
    PutTestFile(File(), "[Profiles]\r\nNames=Site|\r\n[Site]\r\nFTP=site.example\r\nServer=3\r\nPort=2222\r\nSystemProxySettings=1\r\n");
    // A marker in the backup file shows whether saving without a change touches the backup.
    PutTestFile(File() + QStringLiteral(".bak"), "old");
    // In the writer's own layout, so that the bytes can be compared.
    SaveProfiles(File(), LoadProfiles(File()));
    const QByteArray bytes = ReadTestFile(File());
    const auto before = LoadProfiles(File());
    {
        // A refused name is asked again; Cancel then leaves everything as it was.
        TFTPConnect dlg;
        QStringList messages;
        dlg.ShowMessage = [&](const QString& M) { messages << M; };
        int round = 0;
        // The first round presses OK with a name that matches the [Profiles] section apart from
        // its case, which the dialog refuses with a message. It then opens the editor again, and
        // the second round types the same name but cancels, which ends the loop.
        dlg.RunEditor = [&](TFTPEntry& e) {
            ++round;
            return Answer([&](TFTPEntry& ed) { Type(ed.txtName, QStringLiteral("profiles")); }, round == 1)(e);
        };
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btnNew, Qt::LeftButton);
        EXPECT_EQ(round, 2);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(dlg.Entrys.size(), 1);
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    }
    // Cancel in the list also saves, as the first test shows. With nothing changed the bytes must
    // still be identical.
    EXPECT_EQ(ReadTestFile(File()), bytes);
    const auto after = LoadProfiles(File());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].Name, before[0].Name);
    EXPECT_EQ(after[0].Port, before[0].Port);
    EXPECT_TRUE(after[0].UseSystemProxySettings);
    EXPECT_EQ(ReadTestFile(File() + QStringLiteral(".bak")), QByteArray("old"));
    {
        // Editing: the stored port survives the server type's rule, "ftp://" goes, "FTP://" stays, and the
        // system-proxy flag is kept.
        TFTPConnect dlg;
        // Kind 3 would set port 22 by its rule. Loading the entry must leave the stored 2222 in
        // the field, which is checked before anything is typed.
        dlg.RunEditor = Answer([](TFTPEntry& e) {
            EXPECT_EQ(e.txtPort->text(), QStringLiteral("2222"));
            Type(e.txtAddress, QStringLiteral("ftp://x.example"));
        });
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.btnEdit, Qt::LeftButton);
        ASSERT_EQ(dlg.Entrys.size(), 1);
        EXPECT_EQ(dlg.Entrys[0].Address, QStringLiteral("x.example"));
        EXPECT_TRUE(dlg.Entrys[0].UseSystemProxySettings);
        EXPECT_EQ(dlg.Entrys[0].Port, 2222);
        // The prefix is compared with its case, so the capital form counts as part of the address
        // and stays.
        dlg.RunEditor = Answer([](TFTPEntry& e) { Type(e.txtAddress, QStringLiteral("FTP://y.example")); });
        QTest::mouseClick(dlg.btnEdit, Qt::LeftButton);
        EXPECT_EQ(dlg.Entrys[0].Address, QStringLiteral("FTP://y.example"));
        // The parts are joined as they are: sftp for kind 3, an empty user before the @, then the
        // address with the prefix it kept.
        EXPECT_EQ(dlg.scButton1->text(), QStringLiteral("sftp://@FTP://y.example"));
        // Connect fills the request with the system proxy.
        dlg.SystemProxy = [](const QString& P, QString& H, int& Port) {
            EXPECT_EQ(P, QStringLiteral("ftp"));
            H = QStringLiteral("proxy.example");
            Port = 3128;
        };
        // The profile has the system-proxy flag set, so the click has to call the hook. The values
        // are left in the dialog's fields, where they can be read after it has closed.
        QTest::mouseClick(dlg.btnConnect, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.FTPProfile, QStringLiteral("Site"));
        EXPECT_EQ(dlg.ProxyHost, QStringLiteral("proxy.example"));
        EXPECT_EQ(dlg.ProxyPort, 3128);
        EXPECT_EQ(dlg.Request.Kind, TRemoteKind::Sftp);
        EXPECT_EQ(dlg.Request.Port, 2222);
    }
}

TEST_F(FtpProfileDialogs, StartEntryConnectsOrNothing) {
    PutTestFile(File(), "[Profiles]\r\nNames=A|B|\r\n[A]\r\nFTP=a\r\n[B]\r\nFTP=b\r\nUser=u\r\n");
    // B is the second profile, so connecting to the first one by mistake would give address a. The
    // other name matches no profile.
    for (const char* start : {"B", "Missing"}) {
        SCOPED_TRACE(start);
        TFTPConnect dlg;
        // The name is set before the dialog is shown, because the connection then starts without a
        // click.
        dlg.FStartEntry = QString::fromLatin1(start);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // The wait gives the automatic connection time to happen. For the unknown name it is also
        // the period in which nothing may happen.
        QTest::qWait(700);
        if (QLatin1String(start) == QLatin1String("B")) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.FTPAddress, QStringLiteral("b"));
        } else {
            // An unknown start profile selects and connects nothing.
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_TRUE(dlg.FTPProfile.isEmpty());
            dlg.reject();
        }
    }
}

// No profile file exists here, so both dialogs have to come up without any stored data.
TEST_F(FtpProfileDialogs, PagesRenderOnAFreshDataFolder) {
    TFTPEntry e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    const QString out = qEnvironmentVariable("QV_SCREENSHOTS");
    for (QToolButton* b : {e.MenuBtnHostInfo, e.MenuBtnConnection, e.MenuBtnSecurity, e.MenuBtnProxy}) {
        QTest::mouseClick(b, Qt::LeftButton);
        const QImage shot = e.grab().toImage();
        // The picture counts device pixels and the widget logical ones, so the sizes agree at a
        // pixel ratio of 1.
        EXPECT_EQ(shot.size(), e.size());
        EXPECT_FALSE(b->text().isEmpty());
        if (!out.isEmpty()) shot.save(out + u'/' + b->objectName() + QStringLiteral(".png"));
    }
    TFTPConnect dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    if (!out.isEmpty()) dlg.grab().save(out + QStringLiteral("/FTPConnect.png"));
    EXPECT_GE(dlg.width(), 420);
    dlg.reject();
}

// Unlike the start entry, this name only moves the selection. An unknown or empty name falls back
// to the first row.
TEST_F(FtpProfileDialogs, SelectEntryPreselectsWithoutConnecting) {
    PutTestFile(File(), "[Profiles]\r\nNames=A|B|C|\r\n[A]\r\nFTP=a\r\n[B]\r\nFTP=b\r\n[C]\r\nFTP=c\r\n");
    // The pairs deduce to one type, a character pointer and a row, which lets them share a braced
    // list. B is expected at row 1 because rows count from 0.
    for (const auto& [select, row] : {std::pair{"B", 1}, std::pair{"Missing", 0}, std::pair{"", 0}}) {
        SCOPED_TRACE(select);
        TFTPConnect dlg;
        dlg.FSelectEntry = QString::fromLatin1(select);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // The same wait as in the start entry test, so a connection that began by itself would
        // have closed the dialog by now.
        QTest::qWait(700);
        EXPECT_EQ(dlg.ListBoxProfiles->currentRow(), row);
        EXPECT_TRUE(dlg.isVisible());  // nothing connected by itself
        EXPECT_TRUE(dlg.FTPProfile.isEmpty());
        dlg.reject();
    }
}
