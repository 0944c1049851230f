// The certificate list and the SSH key store behind the profile editor's Security page, and the page's commands
// (import and delete a certificate, import and make an SSH key) offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/Prompt.h"
#include "app/remote/CertificateDialogs.h"
#include "app/remote/CertificateWizard.h"
#include "app/remote/FtpEntry.h"
#include "app/remote/engine/Certificates.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "platform/remote/SshClient.h"
#include "tests/support/RemoteTestServers.h"

namespace {

// Gives each test its own temporary folder as the data folder of the shared DialogEnvironment.
// Data() is the root that the tests hand to the certificate list and the key store as well, so
// what the editor stores can be read back through those classes without going through the dialog.
class SecurityPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(FDir.path() + QStringLiteral("/Data"));
        // The copy has to be taken before the assignments below, since TearDown writes this whole
        // object back.
        FOldEnv = DialogEnvironment();
        DialogEnvironment().DataFolder = FDir.path();
        // Answers every lookup with the caller's default, so the settings of the machine running
        // the tests play no part.
        DialogEnvironment().ReadText = [](const QString&, const QString&, const QString& D) { return D; };
        DialogEnvironment().Settings = {};
    }
    // Puts back the folder, the callbacks and the settings together; otherwise later tests in the
    // same process would go on with a folder that is deleted along with FDir.
    void TearDown() override { DialogEnvironment() = FOldEnv; }
    QString Data() const { return FDir.path(); }
    QTemporaryDir FDir;
    TDialogEnvironment FOldEnv;
};

// A file that can't be opened reads as empty, so a check that some text is absent proves something
// only next to one that finds text in the same file.
QByteArray ReadAll(const QString& F) {
    QFile f(F);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(SecurityPage, CertificateListKeepsOrderEnciphersAndIsOwnerOnly) {
    TCertificateList list(Data());
    EXPECT_TRUE(list.Names().isEmpty());
    // Added as "b" and then "a", so a list that sorted its names would fail the order check below.
    list.Add(QStringLiteral("b"), {QStringLiteral("/c/b.cer"), QStringLiteral("/c/b.key"), QStringLiteral("secret")});
    list.Add(QStringLiteral("a"), {QStringLiteral("/c/a.cer"), QStringLiteral("/c/a.key"), QString()});
    EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    const QByteArray text = ReadAll(list.FileName());
    // The stored list ends each name with a bar, which is why NameProblem must refuse "a|b": it
    // would read back as two names.
    EXPECT_TRUE(text.contains("Names=b|a|")) << text.constData();
    EXPECT_FALSE(text.contains("secret"));
    // Only the read and write bits of group and others are masked out and compared with the empty
    // set; the owner's own bits are not looked at.
    EXPECT_EQ(QFileInfo(list.FileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    TCertificateData d;
    // The password comes back in plain text here although the raw file does not contain it, so the
    // pair of checks covers both enciphering and deciphering.
    ASSERT_TRUE(list.Find(QStringLiteral("b"), &d));
    EXPECT_EQ(d.CertFile, QStringLiteral("/c/b.cer"));
    EXPECT_EQ(d.KeyFile, QStringLiteral("/c/b.key"));
    EXPECT_EQ(d.Password, QStringLiteral("secret"));
    list.Remove(QStringLiteral("b"));
    EXPECT_EQ(list.Names(), QStringList{QStringLiteral("a")});
    // Removing must take out the entry's own section as well as its place in Names, or its paths
    // and enciphered password would stay behind in the file.
    EXPECT_FALSE(ReadAll(list.FileName()).contains("[b]"));
    EXPECT_FALSE(QFileInfo::exists(list.FileName() + QStringLiteral(".part")));
    // Names that would leave the folder or break the list.
    for (const char* bad : {"", "x/y", "x\\y", "..", "a..b", "a|b", "NONE", "a[b", "tab\there"})
        EXPECT_FALSE(TCertificateList::NameProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    // A space inside a name is allowed, unlike the tab in the list above.
    EXPECT_TRUE(TCertificateList::NameProblem(QStringLiteral("my cert")).isEmpty());
}

TEST_F(SecurityPage, KeyStoreMakesImportsAndDescribesKeys) {
    TScFileStorage store;
    store.Path = Data() + QStringLiteral("/Data/Cert");
    const TScFileStorage::TKeyInfo made = store.GenerateKey(QStringLiteral("work"), QStringLiteral("RSA"), 2048);
    EXPECT_EQ(made.Algorithm, QStringLiteral("RSA"));
    EXPECT_EQ(made.Bits, 2048);
    // An MD5 digest has 16 bytes, written as 16 hex pairs with 15 colons between them.
    EXPECT_EQ(made.FingerprintMD5.count(u':'), 15) << qPrintable(made.FingerprintMD5);
    const QString key = store.PrivateKeyFile(QStringLiteral("work"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    // The encoded part of an OpenSSH public key starts with the length of "ssh-rsa", 7, as the
    // four bytes 00 00 00 07. The first three zero bytes become "AAAA" in Base64.
    EXPECT_TRUE(ReadAll(store.Path + QStringLiteral("/work.pub")).startsWith("ssh-rsa AAAA"));
    EXPECT_EQ(store.KeyNames(), QStringList{QStringLiteral("work")});
    const TScFileStorage::TKeyInfo read = store.KeyInfo(QStringLiteral("work"));
    // KeyInfo starts from the stored name alone, so equal fingerprints show that the file holds
    // the key that was reported when it was made.
    EXPECT_EQ(read.FingerprintMD5, made.FingerprintMD5);
    // A key file with a password, imported under another name.
    TScFileStorage other;
    other.Path = Data() + QStringLiteral("/elsewhere");
    other.GenerateKey(QStringLiteral("locked"), QStringLiteral("RSA"), 2048, QStringLiteral("pw"));
    // The failed import uses the same target name as the good one after it, so a refusal must not
    // leave anything that blocks "copy".
    EXPECT_THROW(store.ImportKey(QStringLiteral("copy"), other.Path + QStringLiteral("/locked.key"), QStringLiteral("wrong")),
                 ESSHError);
    const TScFileStorage::TKeyInfo imported =
        store.ImportKey(QStringLiteral("copy"), other.Path + QStringLiteral("/locked.key"), QStringLiteral("pw"));
    EXPECT_EQ(imported.Bits, 2048);
    // "copy" comes first although "work" was made earlier: unlike the certificate list, the key
    // names do not follow the order of creation.
    EXPECT_EQ(store.KeyNames(), (QStringList{QStringLiteral("copy"), QStringLiteral("work")}));
    // Joined to the store's folder Data/Cert, "../out" would end up as Data/out.key, one level
    // higher, which is the path the next check looks at.
    EXPECT_THROW(store.GenerateKey(QStringLiteral("../out"), QStringLiteral("RSA"), 2048), ESSHError);
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("/Data/out.key")));
}

TEST_F(SecurityPage, EditorImportsAndDeletesCertificatesAndMakesKeys) {
    TFTPEntry e;
    QStringList said;
    int answer = mrYes;
    // Stands in for the message box. An OK/Cancel prompt is confirmed, any other gets the current
    // value of answer, which the test switches between Yes and No. The texts pile up in said, so
    // its size counts the prompts since it was last cleared.
    e.OnPrompt = [&](const QString& Text, int Buttons, int) {
        said << Text;
        return Buttons == (pbOK | pbCancel) ? mrOk : answer;
    };
    // The two load buttons are told apart by the file filter they pass. Different paths are
    // returned so that a key and certificate stored the wrong way round would show up below. The
    // test creates neither file, so the import has to manage with the paths alone.
    e.OnChooseFile = [&](const QString& Filter) {
        return Filter.startsWith(QLatin1String("Private")) ? QStringLiteral("/keys/c.key") : QStringLiteral("/keys/c.cer");
    };
    EXPECT_TRUE(e.btnImportCertificate->isEnabled());
    EXPECT_TRUE(e.btnCreateCertificate->isEnabled());
    e.OnRunDialog = [&](QDialog& D) {
        // A cast to a reference throws std::bad_cast if the editor opens some other dialog, so the
        // wrong dialog cannot pass unnoticed.
        auto& d = dynamic_cast<TImportSSLDialog&>(D);
        // The blanks around the name must be cut off before it is stored and shown; the blank
        // inside it stays.
        d.txtSSLName->setText(QStringLiteral("  client one "));
        d.txtPassword->setText(QStringLiteral("kp"));
        QTest::mouseClick(d.btnPrivateLoad, Qt::LeftButton);
        QTest::mouseClick(d.btnPublicLoad, Qt::LeftButton);
        return true;
    };
    e.btnImportCertificateClick();
    // Two entries: NONE, which is selected again after the delete further down, and the new
    // certificate.
    ASSERT_EQ(e.cboCertificate->count(), 2);
    EXPECT_EQ(e.cboCertificate->currentText(), QStringLiteral("client one"));
    TCertificateData d;
    ASSERT_TRUE(TCertificateList(Data()).Find(QStringLiteral("client one"), &d));
    EXPECT_EQ(d.KeyFile, QStringLiteral("/keys/c.key"));
    EXPECT_EQ(d.CertFile, QStringLiteral("/keys/c.cer"));
    EXPECT_EQ(d.Password, QStringLiteral("kp"));
    // A refused name: said, nothing stored.
    e.OnRunDialog = [&](QDialog& D) {
        dynamic_cast<TImportSSLDialog&>(D).txtSSLName->setText(QStringLiteral("../x"));
        return true;
    };
    e.btnImportCertificateClick();
    // The good import before this said nothing, so the single message belongs to the refused name.
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(TCertificateList(Data()).Names().size(), 1);
    // Delete: No keeps it, Yes removes it and selects NONE.
    e.cboCertificate->setCurrentIndex(1);
    answer = mrNo;
    e.btnDeleteCertificateClick();
    EXPECT_EQ(TCertificateList(Data()).Names().size(), 1);
    answer = mrYes;
    e.btnDeleteCertificateClick();
    EXPECT_TRUE(TCertificateList(Data()).Names().isEmpty());
    EXPECT_EQ(e.cboCertificate->currentText(), QStringLiteral("NONE"));
    // A new SSH key: stored, offered in the key choice, its fingerprint and bits told.
    said.clear();
    e.OnRunDialog = [&](QDialog& D) {
        auto& f = dynamic_cast<TSSHForm&>(D);
        // The form's defaults are checked and left alone; only the name is filled in. The message
        // afterwards must therefore mention 2048 bits.
        EXPECT_TRUE(f.rbRSA->isChecked());
        EXPECT_TRUE(f.rb2->isChecked());
        f.txtName->setText(QStringLiteral("deploy"));
        return true;
    };
    e.btnSSHCreateClick();
    // Just one prompt, the report of the new key: the name was still free, so no question came
    // before it.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("2048"))) << qPrintable(said[0]);
    // Index 0, because this choice has no NONE entry in front of the keys.
    EXPECT_EQ(e.cboPrivateKey->findText(QStringLiteral("deploy")), 0);
    EXPECT_EQ(e.cboPrivateKey->currentText(), QStringLiteral("deploy"));
    // A newly made key would have different bytes even with the same name and size, so comparing
    // the content shows whether the file was replaced.
    const QByteArray before = ReadAll(Data() + QStringLiteral("/Data/Cert/deploy.key"));
    // Making it again asks first; No changes nothing.
    answer = mrNo;
    // The dialog callback from above is still in place and enters "deploy" again, which makes the
    // name collide.
    e.btnSSHCreateClick();
    EXPECT_EQ(ReadAll(Data() + QStringLiteral("/Data/Cert/deploy.key")), before);
    // Importing a key file takes its base name.
    TScFileStorage other;
    // Lies outside the store's folder, so the import has to bring the key into Data/Cert rather
    // than just list it.
    other.Path = Data() + QStringLiteral("/outside");
    other.GenerateKey(QStringLiteral("laptop"), QStringLiteral("RSA"), 2048, QStringLiteral("pw"));
    e.OnChooseFile = [&](const QString&) { return other.Path + QStringLiteral("/laptop.key"); };
    // The key file was made with the password "pw", so the import has to ask for it. The answer
    // goes back through the reference, and true means it was given.
    e.OnKeyPassword = [](QString& P) {
        P = QStringLiteral("pw");
        return true;
    };
    answer = mrYes;
    e.btnImportKeyClick();
    EXPECT_GE(e.cboPrivateKey->findText(QStringLiteral("laptop")), 0);
    EXPECT_TRUE(QFileInfo::exists(Data() + QStringLiteral("/Data/Cert/laptop.key")));
    // "id.pem" imports as "id".
    ASSERT_TRUE(QFile::copy(other.Path + QStringLiteral("/laptop.key"), other.Path + QStringLiteral("/id.pem")));
    e.OnChooseFile = [&](const QString&) { return other.Path + QStringLiteral("/id.pem"); };
    e.btnImportKeyClick();
    EXPECT_EQ(e.cboPrivateKey->currentText(), QStringLiteral("id"));
    // The stored file ends in ".key" whatever the ending of the source was, here ".pem".
    EXPECT_TRUE(QFileInfo::exists(Data() + QStringLiteral("/Data/Cert/id.key")));
}

// A key imported into the store logs in to sshd (the store's file is what the SFTP connections take by name).
TEST_F(SecurityPage, ImportedKeyLogsInBySftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    // A machine that cannot run sshd skips the test, while a server that should start but gives no
    // port fails it with the server's last error.
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TScFileStorage store;
    store.Path = Data() + QStringLiteral("/Data/Cert");
    store.ImportKey(QStringLiteral("user"), s.UserKeyFile(), QString());
    TScSSHClient c;
    c.HostName = QStringLiteral("127.0.0.1");
    c.Port = port;
    c.User = s.UserName();
    c.LoginKind = 0;
    // The client is given no password, so the key file looked up by its store name is what the
    // login rests on.
    c.PrivateKeyFile = store.PrivateKeyFile(QStringLiteral("user"));
    c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
    ASSERT_NO_THROW(c.Connect());
    TScSFTPClient f;
    // The SFTP client keeps a pointer to the SSH client. Declared after it, it is destroyed first,
    // so the pointer stays valid for its whole life.
    f.SSHClient = &c;
    f.Initialize();
    // "." resolves to the folder the session starts in, so the match shows a working SFTP session
    // for the right user and not merely an accepted login.
    EXPECT_EQ(f.RealPath(QStringLiteral(".")), s.Home());
}

// A key made by the store (its exported .pub authorized) and an imported OpenSSH Ed25519 key log in; a wrong
// password of an enciphered key is told.
TEST_F(SecurityPage, GeneratedAndImportedEd25519KeysLogIn) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TScFileStorage store;
    store.Path = Data() + QStringLiteral("/Data/Cert");
    store.GenerateKey(QStringLiteral("made"), QStringLiteral("RSA"), 2048);
    // The server must know the public key before the login below; the line is taken as the store
    // exported it.
    s.AuthorizeKey(ReadAll(store.Path + QStringLiteral("/made.pub")));
    const QString ed = Data() + QStringLiteral("/id_ed25519");
    // execute() waits for ssh-keygen and returns its exit code, or a negative number if it could
    // not be started or crashed, so 0 also means that the key and its ".pub" file are there to be
    // read.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/ssh-keygen"),
                                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                                 QStringLiteral("edpass"), QStringLiteral("-f"), ed}),
              0);
    s.AuthorizeKey(ReadAll(ed + QStringLiteral(".pub")));
    // Written out instead of EXPECT_THROW because the message is examined too: the user has to
    // learn that the password was the problem. Reaching the line after the import is itself a
    // failure.
    try {
        store.ImportKey(QStringLiteral("ed"), ed, QStringLiteral("nope"));
        ADD_FAILURE() << "a wrong password imported";
    } catch (const ESSHError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("password"))) << qPrintable(e.Message());
    }
    const TScFileStorage::TKeyInfo info = store.ImportKey(QStringLiteral("ed"), ed, QStringLiteral("edpass"));
    EXPECT_EQ(info.Algorithm, QStringLiteral("ED25519"));
    // "edpass" was given at the import only. No password is set here, so the stored copy must log
    // in without being given it again.
    for (const char* name : {"made", "ed"}) {
        TScSSHClient c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = port;
        c.User = s.UserName();
        c.LoginKind = 0;
        c.PrivateKeyFile = store.PrivateKeyFile(QLatin1String(name));
        c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        EXPECT_NO_THROW(c.Connect()) << name;
    }
}

namespace {

// Sends key events instead of calling setText, so that the field's own limits on input apply as
// they do for a user. The old text is selected and deleted first; without that, the new text would
// be added to it.
void TypeInto(QLineEdit* E, const QString& Text) {
    E->setFocus();
    E->selectAll();
    QTest::keyClick(E, Qt::Key_Delete);
    QTest::keyClicks(E, Text);
}

// Returns standard output only. If the program does not start or takes longer than 20 seconds, the
// result is empty or partial, and the checks that look for text in it fail.
QString RunOpenSsl(const QStringList& Args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), Args);
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

TEST_F(SecurityPage, WizardChecksItsPagesAndMakesKeyCertificateAndRequest) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl";
    // The program run through a recorder of its arguments.
    const QString log = Data() + QStringLiteral("/args.log"), wrapper = Data() + QStringLiteral("/openssl-rec");
    {
        // The inner block closes the file before it is run. Until then the script could still sit
        // in the write buffer, and Linux can refuse to execute a file that is open for writing.
        QFile w(wrapper);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        // Each run appends its arguments as one line and then hands over to the real openssl by
        // exec, so output and exit code are unchanged. The number of lines in the log is the
        // number of runs.
        w.write("#!/bin/sh\necho \"$@\" >> '" + log.toUtf8() + "'\nexec openssl \"$@\"\n");
    }
    QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TFTPEntry e;
    QStringList said;
    e.OnPrompt = [&](const QString& Text, int, int) {
        said << Text;
        return mrOk;
    };
    // The checks on the wizard sit inside the callback and would silently be left out if the
    // dialog never opened; this flag makes that a failure.
    bool ran = false;
    e.OnRunDialog = [&](QDialog& D) {
        auto& w = dynamic_cast<TCertificateWizard&>(D);
        w.Program = wrapper;
        // The wizard has to be really on screen: isVisible() on the last page would be false for
        // any button of a hidden window.
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.cboKeySize->currentText(), QStringLiteral("2048"));
        EXPECT_FALSE(w.btnPrev->isEnabled());
        // An empty name, a name that would run a command: the page stays.
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 0);
        // A shell would run this as a command and create a file "y"; the check after the wizard
        // looks for that file in the data folder.
        TypeInto(w.txtCertName, QStringLiteral("$(touch y)"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 0);
        TypeInto(w.txtCertName, QStringLiteral("  abc  "));
        TypeInto(w.txtPassword, QStringLiteral("keypass1"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 1);
        EXPECT_EQ(w.Days(), 365);
        // One character, 49 characters, no country: refused.
        TypeInto(w.txtCommon, QStringLiteral("x"));
        TypeInto(w.txtCity, QStringLiteral("Berlin"));
        TypeInto(w.txtState, QStringLiteral("Berlin"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 1);
        // The city and the state stay filled in from the previous try, so here the length of the
        // common name is on trial along with the missing country.
        TypeInto(w.txtCommon, QString(49, u'c'));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 1);
        TypeInto(w.txtCommon, QStringLiteral("client.example"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 1);
        TypeInto(w.txtCountry, QStringLiteral("DEU"));
        // The field takes two characters and drops the third, so "DEU" becomes "DE". This shows
        // only because the text is typed.
        EXPECT_EQ(w.txtCountry->text(), QStringLiteral("DE"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 2);
        TypeInto(w.txtMail, QStringLiteral("me@example.org"));
        TypeInto(w.txtOrg, QStringLiteral("Org [x]"));
        TypeInto(w.txtBusiness, QStringLiteral("Unit"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 2);  // "[" would change the configuration
        TypeInto(w.txtOrg, QStringLiteral("Quillon Test"));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 3);
        // The page before the last names the target files before anything is made, already with
        // the trimmed name "abc".
        EXPECT_TRUE(w.lblTargets->text().contains(w.CertFolder() + QStringLiteral("/abc.cer")));
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 4);
        EXPECT_FALSE(w.btnNext->isVisible());
        ran = true;
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);  // Close
        // The result is passed on as the editor would get it from a real run of the dialog.
        // Closing the finished wizard with this button must count as accepted for the certificate
        // to be registered and chosen.
        return w.result() == QDialog::Accepted;
    };
    e.btnCreateCertificateClick();
    ASSERT_TRUE(ran);
    // Next was refused six times above: empty name, command as name, one character, 49 characters,
    // no country and the bracket. The check asks for at least five messages.
    EXPECT_TRUE(said.size() >= 5) << qPrintable(said.join(u'\n'));
    const QString cert = Data() + QStringLiteral("/Data/Cert/abc");
    for (const char* ext : {".key", ".cer", ".csr"}) EXPECT_TRUE(QFileInfo::exists(cert + QLatin1String(ext))) << ext;
    // The configuration written for openssl must not stay behind, as it would hold the details
    // entered in the wizard.
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("/_config.cfg")));
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("/y")));
    // Reads the subject back from the finished certificate. This calls openssl directly and not
    // through the recorder, so it adds no line to the log counted below.
    const QString subject = RunOpenSsl({QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-subject"),
                                        QStringLiteral("-in"), cert + QStringLiteral(".cer")});
    for (const char* part : {"client.example", "Berlin", "DE", "Quillon Test", "Unit", "me@example.org"})
        EXPECT_TRUE(subject.contains(QLatin1String(part))) << part << " in " << qPrintable(subject);
    const QString args = QString::fromUtf8(ReadAll(log));
    EXPECT_EQ(args.count(u'\n'), 3) << qPrintable(args);
    // Arguments of a running program can be seen by other users in the process list, so the key's
    // password must reach openssl another way.
    EXPECT_FALSE(args.contains(QStringLiteral("keypass1")));
    // Registered with its password and chosen.
    EXPECT_EQ(e.cboCertificate->currentText(), QStringLiteral("abc"));
    TCertificateData d;
    ASSERT_TRUE(TCertificateList(Data()).Find(QStringLiteral("abc"), &d));
    EXPECT_EQ(d.Password, QStringLiteral("keypass1"));
    EXPECT_EQ(d.CertFile, cert + QStringLiteral(".cer"));

    // The profile's request as the connections build it presents the certificate, its key and password.
    TEntry p;
    p.Name = QStringLiteral("Certified");
    p.Address = QStringLiteral("127.0.0.1");
    p.Server = 1;
    // The profile holds only the certificate's name; the paths and the password must come from the
    // list in the data folder passed to RequestFromProfile.
    p.CertSSL = QStringLiteral("abc");
    const TRemoteRequest r = RequestFromProfile(p, Data());
    EXPECT_EQ(r.ClientCertFile, cert + QStringLiteral(".cer"));
    EXPECT_EQ(r.ClientKeyFile, cert + QStringLiteral(".key"));
    EXPECT_EQ(r.ClientKeyPassword, QStringLiteral("keypass1"));
}

TEST_F(SecurityPage, WizardDaysFollowTheExpiryDate) {
    TCertificateWizard w(Data());
    w.Data.ExpireDate = QDateTime::currentDateTime().addDays(400);
    // addDays keeps the local clock time, so across a daylight saving change the span can be an
    // hour off 400 × 24 hours, and a moment passes before Days() is called. Neither may turn 400
    // into 399.
    EXPECT_EQ(w.Days(), 400);
    // The same rule with a span in exact seconds: 8760 hours / 24 = 365 days.
    w.Data.ExpireDate = QDateTime::currentDateTime().addSecs(8760LL * 3600);
    EXPECT_EQ(w.Days(), 365);
}

// The private key choice lists the store's keys each time it opens, so a key made after the editor opened is
// offered; the typed name stays.
TEST_F(SecurityPage, KeyChoiceReadsTheStoreWhenItOpens) {
    TFTPEntry e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    EXPECT_EQ(e.cboPrivateKey->count(), 0);
    TScFileStorage store;
    store.Path = Data() + QStringLiteral("/Data/Cert");
    store.GenerateKey(QStringLiteral("later"), QStringLiteral("RSA"), 2048);
    // Set before opening, because refilling a combo box can replace its edit text; the typed name
    // has to survive although it matches no entry.
    e.cboPrivateKey->setEditText(QStringLiteral("typed"));
    e.cboPrivateKey->showPopup();
    EXPECT_EQ(e.cboPrivateKey->count(), 1);
    EXPECT_EQ(e.cboPrivateKey->itemText(0), QStringLiteral("later"));
    EXPECT_EQ(e.cboPrivateKey->currentText(), QStringLiteral("typed"));
    e.cboPrivateKey->hidePopup();
    // Only the private key file is deleted. The key must vanish from the choice even if its ".pub"
    // file is still in the folder.
    QFile::remove(store.PrivateKeyFile(QStringLiteral("later")));
    // Now the typed text equals the name of the key just removed: the entry goes, the text in the
    // field stays.
    e.cboPrivateKey->setEditText(QStringLiteral("later"));
    e.cboPrivateKey->showPopup();
    EXPECT_EQ(e.cboPrivateKey->count(), 0);
    EXPECT_EQ(e.cboPrivateKey->currentText(), QStringLiteral("later"));
    e.cboPrivateKey->hidePopup();
}
