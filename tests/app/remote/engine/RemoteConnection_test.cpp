// The shared connection against the real test servers (vsftpd plain/FTPS, sshd), with a scripted window that
// answers the questions as the user would and records what the connection shows.
#include "app/remote/engine/RemoteConnection.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <csignal>

#include <spawn.h>
#include <sys/wait.h>

namespace {

class THost : public IRemoteHost {
public:
    void RemoteStatus(const QString& T) override { Statuses << T; }
    void RemoteMessage(const QString& T) override { Messages << T; }
    void RemoteError(const QString& T) override { Errors << T; }
    bool AskLogin(QString& U, QString& P) override {
        ++LoginAsked;
        if (!LoginPassword) return false;
        P = *LoginPassword;
        return true;
    }
    bool AskCertificate(const TRemoteCertInfo& I) override {
        Certs << I;
        if (OnCertificate) OnCertificate();
        return CertAnswer;
    }
    THostKeyAnswer AskHostKey(const TRemoteHostKey& K, bool Changed) override {
        Keys << K;
        KeyChanged << Changed;
        return KeyAnswer;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>& P, QStringList& A) override {
        ++PromptsAsked;
        for (int i = 0; i < P.size(); ++i) A << QString();
        return false;
    }
    int AskReconnect() override {
        ++ReconnectAsked;
        return ReconnectAnswer;
    }
    bool RunConnecting(const QString& T) override {
        Target = T;
        ++ConnectingShown;
        QEventLoop loop;
        FLoop = &loop;
        FAborted = false;
        if (AbortConnecting) QTimer::singleShot(0, &loop, [this] {
            FAborted = true;
            AbortedAt.start();
            FLoop->quit();
        });
        loop.exec();
        FLoop = nullptr;
        return FAborted;
    }
    void CloseConnecting() override {
        if (FLoop) FLoop->quit();
        ClosedAt.start();
    }
    void ShowCountdown(const QString& T) override {
        Countdowns << T;
        if (AbortOnCountdown && FLoop) {
            FAborted = true;
            AbortedAt.start();
            FLoop->quit();
        }
    }
    void ShowFailedLog(const QString& Title, const QStringList& L) override {
        FailedTitles << Title;
        FailedLines = L;
    }
    QString TrustedFingerprint(const QString& P) override { return Trust.value(P); }
    void StoreTrust(const QString& P, const QString& F) override { Trust[P] = F; }
    QString Text(const QString&, const QString&, const QString& D) override { return D; }

    QStringList Statuses, Messages, Errors, Countdowns, FailedTitles, FailedLines;
    QString Target;
    std::optional<QString> LoginPassword;
    int LoginAsked = 0, PromptsAsked = 0, ReconnectAsked = 0, ReconnectAnswer = -1;
    QList<TRemoteCertInfo> Certs;
    bool CertAnswer = true;
    std::function<void()> OnCertificate;  // while the question is open
    QList<TRemoteHostKey> Keys;
    QList<bool> KeyChanged;
    THostKeyAnswer KeyAnswer = THostKeyAnswer::AcceptAndStore;
    QMap<QString, QString> Trust;
    bool AbortOnCountdown = false;
    bool AbortConnecting = false;  // the connecting dialog's Abort at once
    int ConnectingShown = 0;
    QElapsedTimer AbortedAt, ClosedAt;

private:
    QEventLoop* FLoop = nullptr;
    bool FAborted = false;
};

class TPanel : public IRemotePanel {
public:
    void SetFolder(const QString& F) override { Folder = F; }
    void ClearList() override { ++ListCleared; }
    void ClearLog() override { Log.clear(); }
    void AddLog(const QString& L) override { Log << L; }
    QStringList LogLines() const override { return Log; }
    void SetButtonsEnabled(bool On) override { Buttons = On; }
    void SetSecure(bool S) override { Secure = S; }
    void SetServerLabel(const QString& T) override { Label = T; }
    void OpenStartFolder(const QString& F) override { Start = F; }
    QString Folder, Label, Start;
    QStringList Log;
    int ListCleared = 0;
    bool Buttons = false, Secure = false;
};

class RemoteConnection : public testing::Test {
protected:
    void SetUp() override {
        qputenv("HOME", FHome.path().toUtf8());  // no known_hosts of the machine's user
        Keys.Path = FHome.path() + QStringLiteral("/Cert");
        Ssh.KeyStorage = &Keys;
        Sftp.SSHClient = &Ssh;
        Conn = std::make_unique<TRemoteConnection>(Host, TRemoteClients{&Ftp, &Ssh, &Sftp, &Keys});
        Conn->AddPanel(&Panel);
    }
    void TearDown() override { Conn.reset(); }
    // An order for the server of Mode (-1: sshd); empty Skip when it runs.
    TRemoteConnectOrder Order(int Mode, QString* Skip, const QString& Profile = QStringLiteral("Site")) {
        QvRemoteServers& s = QvRemoteServers::Get();
        TRemoteConnectOrder o;
        o.ProfileName = Profile;
        o.Request.Host = QStringLiteral("localhost");
        o.Request.User = s.UserName();
        o.Request.Password = s.Password();
        if (Mode < 0) {
            *Skip = s.SshSkipReason();
            o.Request.Kind = TRemoteKind::Sftp;
            o.Request.Port = Skip->isEmpty() ? s.SshPort() : 0;
        } else {
            *Skip = s.FtpSkipReason();
            const auto m = QvFtpServerMode(Mode);
            o.Request.Kind = m == QvFtpServerMode::ImplicitTls ? TRemoteKind::FtpsImplicit
                             : m == QvFtpServerMode::Plain ? TRemoteKind::Ftp : TRemoteKind::FtpsExplicit;
            o.Request.Port = Skip->isEmpty() ? s.FtpPort(m) : 0;
        }
        if (Skip->isEmpty() && !o.Request.Port) *Skip = s.LastError();
        return o;
    }

    QTemporaryDir FHome;
    THost Host;
    TPanel Panel;
    TFtpClient Ftp;
    TScSSHClient Ssh;
    TScSFTPClient Sftp;
    TScFileStorage Keys;
    std::unique_ptr<TRemoteConnection> Conn;
};

#define SKIP_UNLESS(skip) \
    if (!(skip).isEmpty()) GTEST_SKIP() << qPrintable(skip)

// Port 1 on loopback: nothing listens there, the connection is refused.
constexpr int kClosedPort = 1;

}  // namespace

// Each kind connects; the root path is the server's; certificates and host keys are asked about once and then
// trusted; the reconnect question follows a second connect, and its choices work.
TEST_F(RemoteConnection, EveryKindConnectsAndTrustsWhatWasAccepted) {
    struct TCase {
        const char* Name;
        int Mode;
        bool Asks;
    } cases[] = {{"ftp", int(QvFtpServerMode::Plain), false},
                 {"ftps_explicit", int(QvFtpServerMode::ExplicitTls), true},
                 {"ftps_implicit", int(QvFtpServerMode::ImplicitTls), true},
                 {"sftp", -1, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QString skip;
        TRemoteConnectOrder o = Order(c.Mode, &skip, QString::fromLatin1(c.Name));
        SKIP_UNLESS(skip);
        o.Retries = 2;
        o.Delay = 5;
        for (int round = 0; round < 2; ++round) {
            Host.Certs.clear();
            Host.Keys.clear();
            Host.Statuses.clear();
            Conn->FTPConnect(o);
            ASSERT_TRUE(Conn->FTPConnected()) << qPrintable(Host.Messages.join(u'\n'));
            EXPECT_TRUE(Host.Countdowns.isEmpty());
            EXPECT_EQ(Host.Statuses.value(0), QStringLiteral("Connecting..."));
            EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Done"));
            EXPECT_TRUE(Conn->RootPath().startsWith(u'/')) << qPrintable(Conn->RootPath());
            EXPECT_EQ(Panel.Start, Conn->RootPath());
            EXPECT_TRUE(Panel.Buttons);
            EXPECT_EQ(Panel.Secure, c.Mode != int(QvFtpServerMode::Plain));
            const int asked = int(Host.Certs.size() + Host.Keys.size());
            EXPECT_EQ(asked, c.Asks && round == 0 ? 1 : 0);
            if (round == 0 && c.Mode < 0) {
                EXPECT_FALSE(Host.KeyChanged.value(0));
                EXPECT_FALSE(Host.Keys.value(0).Algorithm.isEmpty());
                EXPECT_GT(Host.Keys.value(0).Bits, 0);
                EXPECT_TRUE(Host.Keys.value(0).Sha256.startsWith(QStringLiteral("SHA256:")));
                EXPECT_EQ(Host.Keys.value(0).Md5.count(u':'), 15);
            }
            if (round == 0 && c.Asks && c.Mode >= 0) {
                EXPECT_EQ(Host.Trust.value(QString::fromLatin1(c.Name)), QvRemoteServers::Get().ServerCertSha256());
            }
            // A second connect asks the reconnect question; "disconnect" leaves the panels reset.
            Host.ReconnectAnswer = round == 0 ? 2 : 1;
            Conn->FTPConnect(o);
            EXPECT_EQ(Host.ReconnectAsked, round + 1);
            if (round == 0) {
                EXPECT_FALSE(Conn->FTPConnected());
                EXPECT_EQ(Panel.Folder, QStringLiteral("/"));
                EXPECT_FALSE(Panel.Buttons);
                EXPECT_GT(Panel.ListCleared, 0);
            } else {
                // Reconnect and reload keeps it up; then "another site" disconnects first and runs the list again.
                EXPECT_TRUE(Conn->FTPConnected());
                Host.ReconnectAnswer = 0;
                bool another = false;
                Conn->FTPConnect(o, [&] { another = !Conn->FTPConnected(); });
                EXPECT_TRUE(another);
                Host.ReconnectAsked = 0;
            }
        }
    }
}

TEST_F(RemoteConnection, WrongPasswordClosedPortCountdownAndAbort) {
    QString skip;
    TRemoteConnectOrder o = Order(int(QvFtpServerMode::Plain), &skip);
    SKIP_UNLESS(skip);
    o.Request.Password = QStringLiteral("wrong-password");
    o.Retries = 2;
    o.Delay = 2;
    Conn->FTPConnect(o);
    EXPECT_FALSE(Conn->FTPConnected());
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].contains(QStringLiteral("530"))) << qPrintable(Host.Messages[0]);
    EXPECT_TRUE(Host.Countdowns.isEmpty());  // a refused login is not tried again
    ASSERT_EQ(Host.FailedTitles, QStringList{QStringLiteral("Could not connect to FTP server.")});
    EXPECT_FALSE(Host.FailedLines.filter(QStringLiteral("PASS ***")).isEmpty());
    EXPECT_TRUE(Host.FailedLines.filter(QStringLiteral("wrong-password")).isEmpty());
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Done"));

    // A closed port: retried after the countdown, one error at the end.
    Host.Messages.clear();
    Host.FailedTitles.clear();
    o.Request.Password = QvRemoteServers::Get().Password();
    o.Request.Port = kClosedPort;
    QElapsedTimer t;
    t.start();
    Conn->FTPConnect(o);
    EXPECT_EQ(Host.Messages.size(), 1);
    EXPECT_EQ(Host.FailedTitles.size(), 1);
    EXPECT_EQ(Host.Countdowns, (QStringList{QStringLiteral("Wait... (2) 2"), QStringLiteral("Wait... (2) 1"),
                                            QStringLiteral("Wait... (1) 2"), QStringLiteral("Wait... (1) 1")}));
    EXPECT_GE(t.elapsed(), 3500);

    // Abort during the countdown stops at once, without the failure's message and log.
    Host.Messages.clear();
    Host.FailedTitles.clear();
    Host.AbortOnCountdown = true;
    Conn->FTPConnect(o);
    QElapsedTimer wait;
    wait.start();
    while (Conn->Connected() && wait.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(Conn->Connected());
    EXPECT_FALSE(Conn->Connecting());
    EXPECT_LT(wait.elapsed(), 500);
    EXPECT_EQ(Host.Countdowns.size(), 5);  // the four of before and the one the abort came in
    EXPECT_TRUE(Host.Messages.isEmpty());
    EXPECT_TRUE(Host.FailedTitles.isEmpty());
}

TEST_F(RemoteConnection, LoginQuestionAndKeepAlive) {
    QString skip;
    TRemoteConnectOrder o = Order(int(QvFtpServerMode::Plain), &skip);
    SKIP_UNLESS(skip);
    // An empty password asks; Cancel ends the connect before anything is tried.
    o.Request.Password.clear();
    Conn->FTPConnect(o);
    EXPECT_EQ(Host.LoginAsked, 1);
    EXPECT_FALSE(Conn->Connected());
    EXPECT_TRUE(Host.Statuses.isEmpty());
    Host.LoginPassword = QvRemoteServers::Get().Password();
    o.Alive = 9;
    Conn->FTPConnect(o);
    ASSERT_TRUE(Conn->FTPConnected());
    EXPECT_EQ(Host.LoginAsked, 2);
    EXPECT_FALSE(Conn->KeepAliveTimer().isActive());
    Conn->FTPDisconnect();
    o.Alive = 10;
    Conn->FTPConnect(o);
    ASSERT_TRUE(Conn->FTPConnected());
    EXPECT_TRUE(Conn->KeepAliveTimer().isActive());
    EXPECT_EQ(Conn->KeepAliveTimer().interval(), 10000);
    // A tick sends NOOP; a worker on the connection keeps it quiet; a lost connection is made again once.
    Conn->KeepFTPAliveTimerTimer();
    EXPECT_TRUE(Conn->FTPConnected());
    EXPECT_TRUE(Conn->CheckFTPConnection());
    Ftp.Disconnect();
    EXPECT_TRUE(Conn->CheckFTPConnection());
    EXPECT_TRUE(Conn->FTPConnected());
    Conn->FTPDisconnect();
    EXPECT_FALSE(Conn->KeepAliveTimer().isActive());
    EXPECT_EQ(Panel.Folder, QStringLiteral("/"));
}

// A connection the server dropped is made again beside the window thread, for FTP and SFTP: found by the
// program's own check, without a dialog (input waits meanwhile); asked for by the user (the reconnect question's
// "reconnect"), under the connecting dialog, whose Abort ends it and leaves the connection closed without a message.
TEST_F(RemoteConnection, ADroppedConnectionIsMadeAgainAndTheUsersReconnectHasAnAbort) {
    for (const int mode : {int(QvFtpServerMode::Plain), -1}) {
        SCOPED_TRACE(mode < 0 ? "sftp" : "ftp");
        QString skip;
        const TRemoteConnectOrder o = Order(mode, &skip);
        if (!skip.isEmpty()) continue;
        Conn->FTPConnect(o);
        ASSERT_TRUE(Conn->FTPConnected());
        auto drop = [&] {
            if (mode < 0) QvRemoteServers::Get().KillSshSessions(SIGKILL);
            else Ftp.Disconnect();
        };
        int shown = Host.ConnectingShown;
        drop();
        EXPECT_TRUE(Conn->CheckFTPConnection()) << qPrintable(Host.Errors.join(u'\n'));
        EXPECT_EQ(Host.ConnectingShown, shown);
        // The user's reconnect: under the dialog, which names the server.
        Host.ReconnectAnswer = 1;
        drop();
        Conn->FTPConnect(o);
        EXPECT_EQ(Host.ConnectingShown, shown + 1);
        EXPECT_TRUE(Host.Target.contains(QString::number(o.Request.Port))) << qPrintable(Host.Target);
        EXPECT_TRUE(Conn->FTPConnected());
        // Its Abort.
        drop();
        Host.AbortConnecting = true;
        const qsizetype said = Host.Errors.size() + Host.Messages.size();
        Conn->FTPConnect(o);
        Host.AbortConnecting = false;
        Host.ReconnectAnswer = -1;
        EXPECT_EQ(Host.ConnectingShown, shown + 2);
        EXPECT_EQ(Host.Errors.size() + Host.Messages.size(), said) << qPrintable((Host.Errors + Host.Messages).join(u'\n'));
        Conn->FTPDisconnect();
    }
}

// Another certificate for the same profile asks again; No ends the connect; the expired and the other-host
// certificates ask with OpenSSL's texts.
TEST_F(RemoteConnection, CertificateQuestions) {
    QString skip;
    TRemoteConnectOrder o = Order(int(QvFtpServerMode::ExplicitTls), &skip);
    SKIP_UNLESS(skip);
    Host.Trust[QStringLiteral("Site")] = QvRemoteServers::Get().ServerCertSha256();
    for (auto [mode, text] : {std::pair{QvFtpServerMode::ExpiredCert, "expired"}, {QvFtpServerMode::OtherHostCert, "mismatch"}}) {
        SCOPED_TRACE(text);
        QString s2;
        TRemoteConnectOrder other = Order(int(mode), &s2);
        SKIP_UNLESS(s2);
        // The test authority trusted by the library, so that the expiry or the name is what it objects to.
        const QString dir = QFileInfo(QvRemoteServers::Get().ServerCertFile()).path();
        other.Request.CaFile = dir + (mode == QvFtpServerMode::ExpiredCert ? QStringLiteral("/expired.pem") : QStringLiteral("/other.pem"));
        Host.Certs.clear();
        Host.CertAnswer = false;
        Conn->FTPConnect(other);
        EXPECT_FALSE(Conn->FTPConnected());
        ASSERT_FALSE(Host.Certs.isEmpty());
        EXPECT_TRUE(Host.Certs[0].ErrorText.contains(QString::fromLatin1(text))) << qPrintable(Host.Certs[0].ErrorText);
        // Refused: the stored trust is unchanged and the connect stopped at the handshake.
        EXPECT_EQ(Host.Trust.value(QStringLiteral("Site")), QvRemoteServers::Get().ServerCertSha256());
        EXPECT_TRUE(Host.Countdowns.isEmpty());
    }
}

// The certificate question answered late, after the server dropped the connection that waited for it: the
// connection is made with the answer, the stored trust is the certificate's SHA-256 fingerprint as openssl gives
// it, and the connect log shows the exchange.
TEST_F(RemoteConnection, ACertificateAnsweredLateConnectsAndStoresItsFingerprint) {
    QString skip;
    TRemoteConnectOrder o = Order(int(QvFtpServerMode::ExplicitTls), &skip);
    SKIP_UNLESS(skip);
    o.Request.CaFile.clear();  // the test certificate is not trusted by the library: the question comes
    Host.Trust.clear();
    Host.Certs.clear();
    Host.CertAnswer = true;
    Host.OnCertificate = [] { QvRemoteServers::Get().KillFtpSessions(QvFtpServerMode::ExplicitTls); };
    Conn->FTPConnect(o);
    Host.OnCertificate = nullptr;
    ASSERT_TRUE(Conn->FTPConnected()) << qPrintable(Host.Messages.join(u'\n') + Host.Errors.join(u'\n'));
    EXPECT_EQ(Host.Certs.size(), 1);
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                              QStringLiteral("-sha256"), QStringLiteral("-in"), QvRemoteServers::Get().ServerCertFile()});
    ASSERT_TRUE(openssl.waitForFinished(20000));
    const QString told = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().section(u'=', 1);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(Host.Trust.value(QStringLiteral("Site")).toUpper(), told.toUpper());
    const QString log = Panel.Log.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("not trusted")) && log.contains(QStringLiteral("Certificate accepted"))) << qPrintable(log);
    Conn->FTPDisconnect();
}

// A reconnect on the window's own thread (a dropped connection found by the next command) asks about a certificate
// no longer trusted after its failed handshake too: answered while the server drops the waiting connection, it
// connects again and stores the trust; refused, it does not connect and stores nothing.
// (A suite of its own: the sanitizer run gives each suite of these a process of its own, see scripts/sanitize.sh.)
class RemoteReconnect : public RemoteConnection {};

TEST_F(RemoteReconnect, AsksAboutTheCertificateAfterTheHandshake) {
    QString skip;
    TRemoteConnectOrder o = Order(int(QvFtpServerMode::ExplicitTls), &skip);
    SKIP_UNLESS(skip);
    o.Request.CaFile.clear();
    const QString fingerprint = QvRemoteServers::Get().ServerCertSha256();
    Host.Trust[QStringLiteral("Site")] = fingerprint;
    Conn->FTPConnect(o);
    ASSERT_TRUE(Conn->FTPConnected()) << qPrintable(Host.Messages.join(u'\n'));
    ASSERT_TRUE(Host.Certs.isEmpty());
    struct TCase {
        const char* Name;
        bool Answer;
    };
    for (const TCase c : {TCase{"accepted late", true}, TCase{"refused", false}}) {
        SCOPED_TRACE(c.Name);
        Host.Trust.clear();
        Host.Certs.clear();
        Host.CertAnswer = c.Answer;
        Host.OnCertificate = [] { QvRemoteServers::Get().KillFtpSessions(QvFtpServerMode::ExplicitTls); };
        Panel.Log.clear();
        const bool up = Conn->FTPReconnect();
        Host.OnCertificate = nullptr;
        EXPECT_EQ(up, c.Answer) << qPrintable(Panel.Log.join(u'\n'));
        EXPECT_EQ(Host.Certs.size(), 1);
        EXPECT_EQ(Host.Trust.value(QStringLiteral("Site")), c.Answer ? fingerprint : QString());
        const QString log = Panel.Log.join(u'\n');
        EXPECT_TRUE(log.contains(QStringLiteral("not trusted"))) << qPrintable(log);
        EXPECT_TRUE(log.contains(c.Answer ? QStringLiteral("Certificate accepted") : QStringLiteral("Certificate refused"))) << qPrintable(log);
        if (c.Answer) {
            EXPECT_TRUE(Conn->FTPConnected());
            EXPECT_NO_THROW(Conn->Ftp().Noop());
        }
        // The status ends as done, also after the failed reconnect (and nothing posted comes after it).
        QCoreApplication::processEvents();
        EXPECT_EQ(Host.Statuses.value(Host.Statuses.size() - 1), QStringLiteral("Done"));
    }
    EXPECT_FALSE(Conn->FTPConnected());
    Conn->FTPDisconnect();
}

// A new host key after a restart shows the changed question; refusing fails; the keyboard-interactive password
// comes from the profile without a question.
TEST_F(RemoteConnection, HostKeyChangedAndKeyboardInteractive) {
    QString skip;
    TRemoteConnectOrder o = Order(-1, &skip);
    SKIP_UNLESS(skip);
    o.Request.SshLogin = 2;
    Conn->FTPConnect(o);
    ASSERT_TRUE(Conn->FTPConnected()) << qPrintable(Host.Messages.join(u'\n'));
    EXPECT_EQ(Host.PromptsAsked, 0);
    EXPECT_FALSE(Panel.Log.filter(QStringLiteral("Using stored password")).isEmpty());
    EXPECT_FALSE(Panel.Log.filter(QStringLiteral("Attempting keyboard-interactive authentication")).isEmpty());
    Conn->FTPDisconnect();
    QvRemoteServers::Get().RestartSsh(true);
    o.Request.Port = QvRemoteServers::Get().SshPort();
    Host.Keys.clear();
    Host.KeyChanged.clear();
    Host.KeyAnswer = THostKeyAnswer::Refuse;
    Conn->FTPConnect(o);
    EXPECT_FALSE(Conn->FTPConnected());
    ASSERT_EQ(Host.KeyChanged, QList<bool>{true});
    // A public-key login without the key in the store fails before any attempt.
    o.Request.SshLogin = 0;
    o.SshKeyName = QStringLiteral("missing");
    EXPECT_THROW(Conn->FTPConnect(o), ESSHError);
    EXPECT_FALSE(Conn->Connected());
}

// known_hosts entries, plain and hashed by ssh-keygen itself, for the standard and another port.
TEST(RemoteKnownHosts, PlainAndHashedEntries) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/known_hosts");
    PutTestFile(file, "# comment\nexample.org,192.0.2.1 ssh-ed25519 AAAAplain\n[example.org]:2222 ssh-ed25519 AAAAport\n"
                      "other.example ssh-rsa AAAArsa\n");
    QString key;
    EXPECT_TRUE(TRemoteConnection::KnownHostsKey(file, QStringLiteral("192.0.2.1"), 22, QStringLiteral("ssh-ed25519"), &key));
    EXPECT_EQ(key, QStringLiteral("AAAAplain"));
    EXPECT_TRUE(TRemoteConnection::KnownHostsKey(file, QStringLiteral("example.org"), 2222, QStringLiteral("ssh-ed25519"), &key));
    EXPECT_EQ(key, QStringLiteral("AAAAport"));
    EXPECT_FALSE(TRemoteConnection::KnownHostsKey(file, QStringLiteral("other.example"), 22, QStringLiteral("ssh-ed25519"), &key));
    if (QStandardPaths::findExecutable(QStringLiteral("ssh-keygen")).isEmpty()) return;
    // Spawned from here rather than through QProcess: under ThreadSanitizer a fork made inside Qt (whose calls the
    // suppressions leave unwatched) left the checker without the main thread's later locks, and the next suite's
    // properly locked hand-over queue showed as a race.
    const QByteArray path = QFile::encodeName(file);
    char* argv[] = {const_cast<char*>("ssh-keygen"), const_cast<char*>("-q"), const_cast<char*>("-H"),
                    const_cast<char*>("-f"), const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, "ssh-keygen", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(ReadTestFile(file).contains("example.org"));
    EXPECT_TRUE(TRemoteConnection::KnownHostsKey(file, QStringLiteral("example.org"), 2222, QStringLiteral("ssh-ed25519"), &key));
    EXPECT_EQ(key, QStringLiteral("AAAAport"));
    EXPECT_TRUE(TRemoteConnection::KnownHostsKey(file, QStringLiteral("other.example"), 22, QStringLiteral("ssh-rsa"), &key));
}
