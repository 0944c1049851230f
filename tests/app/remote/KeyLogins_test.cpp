// Logging in with what the Security page made, against the suite's servers: a wizard-made client certificate
// at the vsftpd that requires one, and key-store SSH keys at sshd, each through both connection kinds (the
// shared connection of the remote files panel and a single-file download), and the refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "app/remote/CertificateWizard.h"
#include "app/remote/engine/Certificates.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "platform/remote/SshClient.h"
#include "tests/support/RemoteTestServers.h"

namespace keylogins {

// Logs in to the suite's servers with prepared keys and certificates, and checks the refusals too.
// Each test puts its credentials under the fixture's temporary data folder, saves the profiles
// there, and runs them through two helpers: Download drives a single-file thread, Connect drives
// the shared connection. Both wait in a local event loop of at most 60 seconds and hand back the
// error lines that their host object collected. The hosts refuse password and prompt questions, so
// a login has to succeed with what the profile itself holds. The servers come from one
// QvRemoteServers object, so files put into its home are seen by both helpers.
class TTransferHost : public ISingleTransferHost {
public:
    bool AskPassword(const QString&, const QString&, QString&) override { return false; }
    // The host key is accepted, but Store is set to false, so the acceptance is not offered for
    // keeping.
    bool AcceptHostKey(const TRemoteHostKey&, bool, bool& Store) override {
        Store = false;
        return true;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    // The name asked about is ignored. The suite's own server certificate supplies the
    // fingerprint, so the server's identity is answered here without a question and the tests can
    // concentrate on the client's credentials.
    QString TrustedFingerprint(const QString&) override { return QvRemoteServers::Get().ServerCertSha256(); }
    void Message(const QString&) override {}
    void Status(const QString&) override {}
    void Progress(qint64, qint64, qint64) override {}
    void FileDone(const QString&) override {}
    void Log(const QString&) override {}
    // Returns the default text, so messages keep their built-in English wording. The tests search
    // for parts of that wording, such as "Private key can not be empty".
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
};

class TConnectHost : public IRemoteHost {
public:
    void RemoteStatus(const QString&) override {}
    // Plain messages land in the same list as errors, so a filled list alone does not prove a
    // failure. For the shared connection the tests judge success by the connected flag.
    void RemoteMessage(const QString& T) override { Errors << T; }
    void RemoteError(const QString& T) override { Errors << T; }
    bool AskLogin(QString&, QString&) override { return false; }
    bool AskCertificate(const TRemoteCertInfo&) override { return true; }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool) override { return THostKeyAnswer::AcceptOnce; }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    int AskReconnect() override { return -1; }
    // Blocks in a nested event loop until CloseConnecting ends it or 60 seconds pass, and returns
    // false in both cases. Events keep running meanwhile, which is how the close can arrive during
    // the wait.
    bool RunConnecting(const QString&) override {
        QEventLoop loop;
        FLoop = &loop;
        // The loop is the timer's context object, so a timer still pending when the loop is
        // destroyed goes with it and cannot call quit on a dead object.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop lives on this function's stack, so the pointer has to be cleared before
        // returning; a later CloseConnecting would otherwise use a dangling address.
        FLoop = nullptr;
        return false;
    }
    void CloseConnecting() override {
        // A close that comes while nothing waits finds null and does nothing.
        if (FLoop) FLoop->quit();
    }
    void ShowCountdown(const QString&) override {}
    // Adds the whole log, so one failed connect can leave many lines. Tests of the shared
    // connection therefore search the joined text or check for emptiness instead of counting
    // lines.
    void ShowFailedLog(const QString&, const QStringList& L) override { Errors << L; }
    QString TrustedFingerprint(const QString&) override { return QvRemoteServers::Get().ServerCertSha256(); }
    void StoreTrust(const QString&, const QString&) override {}
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    QStringList Errors;

private:
    QEventLoop* FLoop = nullptr;
};

// Gives the shared connection a panel to report to. Only the folder is kept; log, buttons and
// labels are dropped, because these tests judge a login by the flag and the host's messages.
class TPanel : public IRemotePanel {
public:
    void SetFolder(const QString& F) override { Folder = F; }
    void ClearList() override {}
    void ClearLog() override {}
    void AddLog(const QString&) override {}
    QStringList LogLines() const override { return {}; }
    void SetButtonsEnabled(bool) override {}
    void SetSecure(bool) override {}
    void SetServerLabel(const QString&) override {}
    void OpenStartFolder(const QString&) override {}
    QString Folder;
};

// A file that cannot be opened reads as empty, so a download that never arrived shows up as a
// content mismatch in the comparison.
QByteArray ReadAll(const QString& F) {
    QFile f(F);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KeyLogins : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid folder path.
        ASSERT_TRUE(FData.isValid());
        qputenv("HOME", FData.path().toUtf8());  // no known_hosts of the machine's user
        // Also creates the Data folder above it. It has to exist before the wizard and the key
        // store write into it.
        QDir().mkpath(Cert());
        QDir().mkpath(FData.path() + QStringLiteral("/local"));
    }
    QString Data() const { return FData.path(); }
    QString Cert() const { return FData.path() + QStringLiteral("/Data/Cert"); }

    // One download of Remote through a single-file thread: its error lines (empty when it arrived).
    QStringList Download(const QString& Profile, const QString& Remote, const QString& Local) {
        TTransferHost host;
        // Stays false, since no test here cancels. Like the host it is declared before the thread
        // object, and is therefore destroyed after it.
        std::atomic<bool> abort{false};
        TSingleTransferThread t(TSingleTransferThread::TKind::Get, host, Data(), abort);
        QStringList errors;
        bool ended = false;
        QEventLoop loop;
        // The order is one string: profile name, '|', remote path, '?', local path. The end
        // callback copies the error lines, marks the end and leaves the loop below.
        t.Start({Profile + u'|' + Remote + u'?' + Local}, [&](const QStringList&, const QStringList& E) {
            errors = E;
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // Without this line a transfer that ran into the timeout would return an empty list and
        // pass for a success.
        if (!ended) errors << QStringLiteral("no end");
        return errors;
    }

    // The shared connection with the profile's request as the panel builds it: the errors it showed (or threw).
    QStringList Connect(const TEntry& E, bool* Connected) {
        TConnectHost host;
        TPanel panel;
        TFtpClient ftp;
        TScSSHClient ssh;
        TScSFTPClient sftp;
        TScFileStorage keys;
        // The same folder the tests write their keys to. This store is a separate object, so it
        // meets those keys through the files on disk.
        keys.Path = Cert();
        ssh.KeyStorage = &keys;
        // The clients are chained by pointer: SFTP uses the SSH client, which uses the key store.
        // They are declared before the connection and so outlive it.
        sftp.SSHClient = &ssh;
        TRemoteConnection c(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
        c.AddPanel(&panel);
        TRemoteConnectOrder o;
        o.ProfileName = E.Name;
        // The request is built from the entry passed in, while Download gives only a profile name.
        // The key name travels in its own field beside the request.
        o.Request = RequestFromProfile(E, Data());
        o.SshKeyName = E.CertSSH;
        try {
            c.FTPConnect(o);
        } catch (const Exception& X) {
            // A thrown failure joins the reported ones, so callers look in one list however the
            // connect failed.
            host.Errors << X.Message();
        }
        *Connected = c.FTPConnected();
        // The flag is already stored, so disconnecting here does not change the result the caller
        // sees.
        if (*Connected) c.FTPDisconnect();
        return host.Errors;
    }

    QTemporaryDir FData;
};


// A certificate made by the wizard (with the real openssl, its key enciphered under a password) and chosen in
// the profile logs in where the server requires one; without it, and with a wrong key password, the login
// fails with a message.
TEST_F(KeyLogins, WizardCertificateAtTheServerThatRequiresOne) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl";
    TCertificateWizard w(Data());
    w.Data.CertName = QStringLiteral("client");
    w.Data.KeyPassword = QStringLiteral("keypass1");
    w.Data.KeySize = QStringLiteral("2048");
    // Counted from the present moment, so the certificate is within its validity whenever the test
    // runs.
    w.Data.ExpireDate = QDateTime::currentDateTime().addDays(30);
    w.Data.CommonName = QStringLiteral("Wizard Client");
    w.Data.City = QStringLiteral("Berlin");
    w.Data.State = QStringLiteral("Berlin");
    w.Data.Country = QStringLiteral("DE");
    w.Data.Email = QStringLiteral("me@example.org");
    w.Data.Organization = QStringLiteral("Quillon Test");
    w.Data.BusinessName = QStringLiteral("Unit");
    // An empty string means success; otherwise the returned text appears in the failure output.
    ASSERT_EQ(w.CreateCertificateFiles(), QString());
    const QString cer = Cert() + QStringLiteral("/client.cer"), key = Cert() + QStringLiteral("/client.key");
    TCertificateList list(Data());
    list.Add(QStringLiteral("wizard"), {cer, key, QStringLiteral("keypass1")});
    // Same certificate and key files as the entry above, with only the key password changed, so a
    // failure with this entry comes down to the password.
    list.Add(QStringLiteral("wrongpass"), {cer, key, QStringLiteral("nope")});
    // Keep this ahead of the port request: a server that reads its accepted certificates when it
    // starts would miss one added later.
    s.TrustClientCert(cer);
    const int port = s.FtpPort(QvFtpServerMode::ClientCert);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    // A leftover file may belong to the server's user and refuse to be opened for writing.
    // Removing it depends on rights to the folder, not to the file.
    QFile::remove(s.Home() + QStringLiteral("/cert.txt"));
    {
        // The inner block closes the file, so its bytes are written out before the file is handed
        // over and downloaded.
        QFile f(s.Home() + QStringLiteral("/cert.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("certified\n");
    }
    s.GiveToUser(s.Home() + QStringLiteral("/cert.txt"));

    TEntry e;
    e.Name = QStringLiteral("Certified");
    e.Address = QStringLiteral("127.0.0.1");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    e.Server = 1;
    e.CertSSL = QStringLiteral("wizard");
    // Copied from the working profile, so name and certificate choice are the only differences
    // between the login that succeeds and those that fail.
    TEntry none = e;
    none.Name = QStringLiteral("Uncertified");
    none.CertSSL = QStringLiteral("NONE");
    TEntry wrong = e;
    wrong.Name = QStringLiteral("WrongPassword");
    wrong.CertSSL = QStringLiteral("wrongpass");
    // Has to come before the downloads, which receive just the name of a profile.
    SaveProfiles(ProfilesFilePath(Data()), {e, none, wrong});

    const QString local = Data() + QStringLiteral("/local/cert.txt");
    QStringList errors = Download(e.Name, s.Home() + QStringLiteral("/cert.txt"), local);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
    EXPECT_EQ(ReadAll(local), QByteArray("certified\n"));
    for (const TEntry* p : {&none, &wrong}) {
        // A separate target name keeps the file of the successful download from hiding a wrongly
        // created one.
        errors = Download(p->Name, s.Home() + QStringLiteral("/cert.txt"), local + u'2');
        EXPECT_EQ(errors.size(), 1) << qPrintable(p->Name);
        EXPECT_FALSE(QFileInfo::exists(local + u'2'));
    }
    // The loop overwrites errors on each pass, so this text belongs to the wrong-password profile,
    // which must stay last in the list above.
    EXPECT_TRUE(errors.join(QString()).contains(QStringLiteral("key"), Qt::CaseInsensitive)) << qPrintable(errors.join(u'\n'));

    bool connected = false;
    errors = Connect(e, &connected);
    EXPECT_TRUE(connected) << qPrintable(errors.join(u'\n'));
    // Connect writes the flag on each call, so the true left by the previous login does not carry
    // over.
    errors = Connect(none, &connected);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(errors.isEmpty());
}

// Keys of the store at sshd: a generated RSA key (its exported .pub authorized) and the fixture's imported
// OpenSSH key log in through both connection kinds; no key named fails before connecting.
TEST_F(KeyLogins, StoreKeysAtSshdThroughBothConnections) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TScFileStorage store;
    store.Path = Cert();
    store.GenerateKey(QStringLiteral("made"), QStringLiteral("RSA"), 2048);
    // Only the generated key has to be announced to the server here; its public half is read from
    // the file that generating it wrote.
    s.AuthorizeKey(ReadAll(Cert() + QStringLiteral("/made.pub")));
    store.ImportKey(QStringLiteral("user"), s.UserKeyFile(), QString());
    {
        QFile f(s.Home() + QStringLiteral("/key.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keyed\n");
    }
    s.GiveToUser(s.Home() + QStringLiteral("/key.txt"));

    TEntry base;
    base.Address = QStringLiteral("127.0.0.1");
    base.UserName = s.UserName();
    base.Port = port;
    base.Server = 3;
    base.PasswordSSH = 0;  // key login: no password anywhere
    QList<TEntry> profiles;
    // The empty name is the refusal case. The profiles are called Key-made, Key-user and "Key-",
    // and each name also serves as the local file name, so downloads do not overwrite one another.
    for (const char* key : {"made", "user", ""}) {
        TEntry e = base;
        e.Name = QStringLiteral("Key-") + QLatin1String(key);
        e.CertSSH = QLatin1String(key);
        profiles << e;
    }
    SaveProfiles(ProfilesFilePath(Data()), profiles);
    for (const TEntry& e : profiles) {
        SCOPED_TRACE(qPrintable(e.Name));
        const QString local = Data() + QStringLiteral("/local/") + e.Name;
        const QStringList errors = Download(e.Name, s.Home() + QStringLiteral("/key.txt"), local);
        bool connected = false;
        const QStringList shared = Connect(e, &connected);
        if (e.CertSSH.isEmpty()) {
            // Fatal on purpose: the next line reads errors[0], which must not happen on an empty
            // list.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains(QStringLiteral("Private key can not be empty"))) << qPrintable(errors[0]);
            EXPECT_FALSE(connected);
            EXPECT_TRUE(shared.join(u'\n').contains(QStringLiteral("Private key can not be empty"))) << qPrintable(shared.join(u'\n'));
        } else {
            EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
            EXPECT_EQ(ReadAll(local), QByteArray("keyed\n"));
            EXPECT_TRUE(connected) << qPrintable(shared.join(u'\n'));
        }
    }
}

}  // namespace keylogins
