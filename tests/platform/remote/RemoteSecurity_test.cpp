// Certificates and host keys: what reaches the caller's hooks, and that a refusal ends the connect before any
// login is sent; the TLS 1.1-only server and the server that wants a client certificate; the three SSH logins.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <openssl/x509_vfy.h>

#include "RemoteTestServers.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

namespace {

// CaFile stays empty here, so each caller decides what is trusted. Port may come back as 0 when
// the server did not start, which is why the tests check r.Port and print LastError() before they
// connect.
TRemoteRequest TlsRequest(QvFtpServerMode Mode, TRemoteKind Kind = TRemoteKind::FtpsExplicit) {
    QvRemoteServers& s = QvRemoteServers::Get();
    TRemoteRequest r;
    r.Kind = Kind;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = s.FtpPort(Mode);
    r.User = s.UserName();
    r.Password = s.Password();
    return r;
}

// GTEST_SKIP returns from the enclosing function, so this works only straight in a test body;
// called from a helper it would leave the helper and the test would run on.
#define QV_NEED_FTP()                                                                      \
    if (!QvRemoteServers::Get().FtpSkipReason().isEmpty())                                 \
        GTEST_SKIP() << qPrintable(QvRemoteServers::Get().FtpSkipReason());
#define QV_NEED_SSH()                                                                      \
    if (!QvRemoteServers::Get().SshSkipReason().isEmpty())                                 \
        GTEST_SKIP() << qPrintable(QvRemoteServers::Get().SshSkipReason());

// "SHA256:..." of a public key file as OpenSSH's own tool prints it.
QString OpenSshFingerprint(const QString& PubFile) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                                                      QStringLiteral("-f"), PubFile});
    p.waitForFinished(5000);
    // The tool prints bits, fingerprint, comment and type separated by spaces, as in "256
    // SHA256:abc name (ED25519)", and field 1 is the fingerprint. If the tool is absent or fails,
    // the result is an empty string, so the comparison fails instead of passing by accident.
    return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 1, 1);
}

}  // namespace

TEST(RemoteTls, UnverifiedCertificatesReachTheHook) {
    QV_NEED_FTP();
    struct TCase {
        QvFtpServerMode Mode;
        TRemoteKind Kind;
        // The OpenSSL verify result the hook must be given. The last case expects an address
        // mismatch, not a host name one, because the request connects to 127.0.0.1.
        int Error;
    } cases[] = {{QvFtpServerMode::ExplicitTls, TRemoteKind::FtpsExplicit, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
                 {QvFtpServerMode::ImplicitTls, TRemoteKind::FtpsImplicit, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
                 {QvFtpServerMode::ExpiredCert, TRemoteKind::FtpsExplicit, X509_V_ERR_CERT_HAS_EXPIRED},
                 {QvFtpServerMode::OtherHostCert, TRemoteKind::FtpsExplicit, X509_V_ERR_IP_ADDRESS_MISMATCH}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // The two self-signed cases keep the empty CaFile, so the chain itself fails at depth 0.
        TRemoteRequest r = TlsRequest(c.Mode, c.Kind);
        // The expired and the other host's certificates trusted as such, so that their one fault is what is asked.
        const QString dir = QFileInfo(QvRemoteServers::Get().ServerCertFile()).path();
        if (c.Mode == QvFtpServerMode::ExpiredCert) r.CaFile = dir + QStringLiteral("/expired.pem");
        if (c.Mode == QvFtpServerMode::OtherHostCert) r.CaFile = dir + QStringLiteral("/other.pem");
        ASSERT_GT(r.Port, 0) << qPrintable(QvRemoteServers::Get().LastError());
        // Refused: the connect ends in the handshake, before the user name is sent.
        {
            TFtpClient ftp;
            QList<TRemoteCertInfo> seen;
            QStringList log;
            // Keeps the client's own lines only, so the USER check below cannot be confused by a
            // server reply.
            ftp.OnLine = [&](bool Sent, const QString& L) { if (Sent) log << L; };
            ftp.OnVerifyCertificate = [&](const TRemoteCertInfo& i) {
                seen << i;
                return false;
            };
            try {
                ftp.Connect(r);
                ADD_FAILURE() << "connected with a refused certificate";
            } catch (const EFTPError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("refused"))) << qPrintable(e.Message());
            }
            EXPECT_FALSE(ftp.Connected());
            // One refusal must end the handshake; a second entry would mean that the client went
            // on asking after a no.
            ASSERT_EQ(seen.size(), 1);
            EXPECT_EQ(seen[0].ErrorNumber, c.Error) << qPrintable(seen[0].ErrorText);
            EXPECT_EQ(seen[0].Depth, 0);
            EXPECT_FALSE(seen[0].ErrorText.isEmpty());
            EXPECT_TRUE(seen[0].SubjectOneLine.contains(QStringLiteral("/O=Quillon Tests")));
            EXPECT_TRUE(seen[0].NotBefore.isValid() && seen[0].NotAfter > seen[0].NotBefore);
            // 32 bytes as two hex digits each with a separator between them: 32 * 3 - 1 = 95
            // characters.
            EXPECT_EQ(seen[0].Sha256Fingerprint.size(), 32 * 3 - 1);
            if (c.Mode == QvFtpServerMode::ExplicitTls) {
                EXPECT_EQ(seen[0].Sha256Fingerprint, QvRemoteServers::Get().ServerCertSha256());
                EXPECT_TRUE(seen[0].SubjectOneLine.contains(QStringLiteral("/CN=127.0.0.1/emailAddress=ftp@quillon.invalid")));
                // Subject and issuer are the same name in a self-signed certificate, which is the
                // error this case expects.
                EXPECT_EQ(seen[0].SubjectOneLine, seen[0].IssuerOneLine);
            }
            for (const QString& l : log) EXPECT_FALSE(l.startsWith(QStringLiteral("USER"))) << qPrintable(l);
        }
        // Accepted: the connection works, also for the data connections, with one question per error.
        {
            TFtpClient ftp;
            QList<int> errors;
            ftp.OnVerifyCertificate = [&](const TRemoteCertInfo& i) {
                errors << i.ErrorNumber;
                return true;
            };
            ASSERT_NO_THROW(ftp.Connect(r));
            EXPECT_TRUE(ftp.UsesTls());
            // Each listing opens a data connection of its own. Two in a row show that the answer
            // given for the control connection is remembered, since a repeated question would put
            // the same number into errors again.
            EXPECT_NO_THROW(ftp.List());
            EXPECT_NO_THROW(ftp.List());
            // Only membership is checked, as one certificate may raise further errors besides the
            // expected one.
            EXPECT_TRUE(errors.contains(c.Error));
            // The set drops duplicates, so the sizes differ as soon as an error is asked twice: a
            // list of {18, 18} has size 2, its set size 1.
            EXPECT_EQ(errors.size(), QSet<int>(errors.begin(), errors.end()).size());
        }
    }
    // Without a hook an unverified certificate is refused.
    TFtpClient ftp;
    EXPECT_THROW(ftp.Connect(TlsRequest(QvFtpServerMode::ExplicitTls)), EFTPError);
}

TEST(RemoteTls, OldProtocolAndClientCertificates) {
    QV_NEED_FTP();
    QvRemoteServers& s = QvRemoteServers::Get();
    {
        TRemoteRequest r = TlsRequest(QvFtpServerMode::Tls11Only);
        // With the certificate trusted, the connect cannot fail over verification, which leaves
        // the protocol version as the reason.
        r.CaFile = s.ServerCertFile();
        ASSERT_GT(r.Port, 0) << qPrintable(s.LastError());
        TFtpClient ftp;
        try {
            ftp.Connect(r);
            ADD_FAILURE() << "a TLS 1.1 server was accepted";
        } catch (const EFTPError& e) {
            // The text comes from the TLS layer and its wording is not fixed, so either word will
            // do.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("protocol"), Qt::CaseInsensitive) ||
                        e.Message().contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
                << qPrintable(e.Message());
        }
    }
    TRemoteRequest r = TlsRequest(QvFtpServerMode::ClientCert);
    // No hook is set on the clients below, so without this file they would refuse the server's
    // certificate and the first check would pass for the wrong reason.
    r.CaFile = s.ServerCertFile();
    ASSERT_GT(r.Port, 0) << qPrintable(s.LastError());
    {
        TFtpClient ftp;
        // The same request goes out first without a client certificate, then with one; the two
        // fields set in between are the only difference.
        EXPECT_THROW(ftp.Connect(r), EFTPError);
    }
    r.ClientCertFile = s.ClientCertFile();
    r.ClientKeyFile = s.ClientKeyFile();
    TFtpClient ftp;
    ASSERT_NO_THROW(ftp.Connect(r));
    EXPECT_EQ(ftp.CurrentDir(), s.Home());
}

TEST(RemoteSsh, HostKeysAndTheThreeLogins) {
    QV_NEED_SSH();
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    // Fills in all but the credentials and hooks. Login is 0 for a private key, 1 for a password
    // and 2 for keyboard-interactive.
    auto client = [&](TScSSHClient& c, int Login) {
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = port;
        c.User = s.UserName();
        c.LoginKind = Login;
    };
    // Refused: no login is tried.
    TRemoteHostKey first;
    {
        TScSSHClient c;
        // Keyboard-interactive is used because a login attempt would show up in the prompt hook,
        // where it can be counted.
        client(c, 2);
        int prompts = 0;
        c.OnServerKeyValidate = [&](const TRemoteHostKey& k) {
            first = k;
            return false;
        };
        c.OnAuthenticationPrompt = [&](auto&&...) {
            ++prompts;
            return false;
        };
        EXPECT_THROW(c.Connect(), ESSHError);
        EXPECT_EQ(prompts, 0);
        EXPECT_FALSE(c.Connected());
    }
    EXPECT_EQ(first.Algorithm, QStringLiteral("ssh-ed25519"));
    EXPECT_EQ(first.Bits, 256);
    // Hex pairs with separators again: 16 bytes give 47 characters for MD5, 20 bytes give 59 for
    // SHA-1.
    EXPECT_EQ(first.Md5.size(), 16 * 3 - 1);
    EXPECT_EQ(first.Sha1.size(), 20 * 3 - 1);
    EXPECT_EQ(first.Sha256, OpenSshFingerprint(s.SshHostKeyPub()));
    // Password, keyboard-interactive and key logins.
    {
        TScSSHClient c;
        client(c, 1);
        c.Password = s.Password();
        c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        ASSERT_NO_THROW(c.Connect());
        EXPECT_TRUE(c.SendKeepAlive());
    }
    {
        TScSSHClient c;
        client(c, 2);
        QList<TRemotePrompt> asked;
        c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        c.OnAuthenticationPrompt = [&](const QString&, const QString&, const QList<TRemotePrompt>& P, QStringList& A) {
            asked << P;
            // The list holds one answer, so this fits a server that asks for the password alone.
            A = {s.Password()};
            return true;
        };
        ASSERT_NO_THROW(c.Connect());
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("password"), Qt::CaseInsensitive));
        EXPECT_FALSE(asked[0].Echo);
    }
    {
        TScSSHClient c;
        client(c, 0);
        c.PrivateKeyFile = s.UserKeyFile();
        c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        ASSERT_NO_THROW(c.Connect());
        // Declared after c and so destroyed before it, since f holds a plain pointer to c.
        TScSFTPClient f;
        f.SSHClient = &c;
        f.Initialize();
        EXPECT_EQ(f.RealPath(QStringLiteral(".")), s.Home());
    }
    {
        TScSSHClient c;
        client(c, 0);
        c.PrivateKeyFile = s.Home() + QStringLiteral("/no-such-key");
        c.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        try {
            c.Connect();
            ADD_FAILURE();
        } catch (const ESSHError& e) {
            // A key file that does not exist is reported with the same text as an empty key, and
            // the match is exact, so rewording the message breaks this test.
            EXPECT_EQ(e.Message(), QStringLiteral("Private key can not be empty"));
        }
    }
    // A restart with a new host key shows another fingerprint.
    s.RestartSsh(true);
    TScSSHClient c;
    // The lambda uses the port read before the restart, so the server has to come back on the same
    // one.
    client(c, 1);
    c.Password = s.Password();
    TRemoteHostKey second;
    c.OnServerKeyValidate = [&](const TRemoteHostKey& k) {
        second = k;
        return true;
    };
    ASSERT_NO_THROW(c.Connect());
    EXPECT_NE(second.Sha256, first.Sha256);
    EXPECT_EQ(second.Sha256, OpenSshFingerprint(s.SshHostKeyPub()));
}

TEST(RemoteSsh, KeyStoreNamesAndFiles) {
    EXPECT_EQ(TScFileStorage::HostKeyName(QStringLiteral("my host"), QStringLiteral("a/b:c*?\"<>|\\")),
              QStringLiteral("my_host-a_b_c_______"));
    TScFileStorage store;
    QTemporaryDir dir;
    store.Path = dir.path() + QStringLiteral("/Cert");
    TRemoteHostKey k;
    k.Algorithm = QStringLiteral("ssh-ed25519");
    k.PublicKeyBase64 = QStringLiteral("AAAAC3NzaC1lZDI1NTE5AAAAIA");
    QString algo, b64;
    // The Cert folder does not exist yet: a lookup must answer false then, and the first store has
    // to create the folder.
    EXPECT_FALSE(store.FindHostKey(QStringLiteral("h-p"), &algo, &b64));
    store.StoreHostKey(QStringLiteral("h-p"), k);
    ASSERT_TRUE(store.FindHostKey(QStringLiteral("h-p"), &algo, &b64));
    EXPECT_EQ(algo, k.Algorithm);
    EXPECT_EQ(b64, k.PublicKeyBase64);
    // Owner-only (the user bits of the owner; nothing for group and others).
    EXPECT_EQ(int(QFile(store.Path + QStringLiteral("/h-p.hostkey")).permissions() & 0x0FFF), 0x0600);
    // A name that climbs out of the store's folder gets the same empty answer as a key that is not
    // there.
    EXPECT_TRUE(store.PrivateKeyFile(QStringLiteral("../escape")).isEmpty());
    EXPECT_TRUE(store.PrivateKeyFile(QStringLiteral("missing")).isEmpty());
}
