// The real program under Xvfb, as a new user would: in the profile editor's Security page the certificate wizard
// makes a client certificate (each page photographed when QV_E2E_SHOTS names a folder), the new certificate is
// selected, the profile is saved, and the remote files panel connects with it to the vsftpd that requires one.
#include "E2eSupport.h"
#include "RemotePanelRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/Certificates.h"
#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

namespace client_cert_e2e {

struct TCertRun : remote_panel_e2e::TPanelRun {
    // The last place the dialog trace gave for the control Name.
    QRect Control(const QString& Name) const { return DialogControl(Copy.TraceFile(), Name); }
    void ClickIn(qulonglong Win, const QPoint& At, int Button = 1) { ClickInWindow(X.Display, Win, At, Button); }
    // Clicks the control Name of the dialog window Win once the trace has placed it.
    bool Press(qulonglong Win, const QString& Name) { return PressDialogControl(X.Display, Win, Copy.TraceFile(), Name); }
    void Type(qulonglong Win, const QString& Field, const QString& Text) {
        Press(Win, Field);
        Xdotool(X.Display, {"key", "--clearmodifiers", "ctrl+a"});
        Xdotool(X.Display, {"type", "--delay", "20", Text}, 20000);
    }
};

}  // namespace client_cert_e2e

using namespace client_cert_e2e;

TEST(ClientCertificateXvfb, WizardCertificateLogsInToTheServerThatRequiresOne) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl";
    const QString home = s.Home();
    PutTestFile(home + "/certified.txt", "with a certificate\n");
    s.GiveToUser(home);
    const int port = s.FtpPort(QvFtpServerMode::ClientCert);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());

    TCertRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    // The server's own certificate trusted for the profile, as after the first connection's question.
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Certified]\r\nTrustCertificate=1\r\nCertificateFingerprint=") +
                                         s.ServerCertSha256() + QStringLiteral("\r\n")));
    TEntry e;
    e.Name = "Certified";
    e.Address = "127.0.0.1";
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    e.Server = 1;  // FTPS, explicit
    e.CertSSL = "NONE";
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {e});

    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 20000));
    QThread::msleep(500);

    // File > FTP > Server settings... through the menu search; the profile's editor.
    ASSERT_TRUE(RunMenuSearch(r.X.Display, r.Window, r.Copy.TraceFile(), "Server settings"));
    qulonglong list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowByName(r.X.Display, "FTP Profiles")) != 0; }, 15000));
    QRect rows;
    ASSERT_TRUE(WaitFor([&] { return (rows = r.Control("ListBoxProfiles")).isValid(); }, 5000));
    r.ClickIn(list, QPoint(rows.x() + 30, rows.y() + 10));
    ASSERT_TRUE(r.Press(list, "btnEdit"));
    qulonglong editor = 0;
    ASSERT_TRUE(WaitFor([&] { return (editor = WindowByName(r.X.Display, "Connection profile")) != 0; }, 5000));
    ASSERT_TRUE(r.Press(editor, "MenuBtnSecurity"));
    r.Shot("cert-security-page");
    ASSERT_TRUE(r.Press(editor, "btnCreateCertificate"));
    qulonglong wizard = 0;
    ASSERT_TRUE(WaitFor([&] { return (wizard = WindowByName(r.X.Display, "Create Certificates")) != 0; }, 5000));

    // Page 1: name and key password; 2: the subject; 3: more of it; 4: the files; 5: the results.
    r.Type(wizard, "txtCertName", "mycert");
    r.Type(wizard, "txtPassword", "wizard-pass");
    r.Shot("cert-wizard-1");
    ASSERT_TRUE(r.Press(wizard, "btnNext"));
    r.Type(wizard, "txtCommon", "Quillon User");
    r.Type(wizard, "txtCity", "Hamburg");
    r.Type(wizard, "txtState", "Hamburg");
    r.Type(wizard, "txtCountry", "DE");
    r.Shot("cert-wizard-2");
    ASSERT_TRUE(r.Press(wizard, "btnNext"));
    r.Type(wizard, "txtMail", "user@example.org");
    r.Type(wizard, "txtOrg", "Quillon Test");
    r.Type(wizard, "txtBusiness", "Editors");
    r.Shot("cert-wizard-3");
    ASSERT_TRUE(r.Press(wizard, "btnNext"));
    QThread::msleep(300);
    r.Shot("cert-wizard-4");
    ASSERT_TRUE(r.Press(wizard, "btnNext"));  // Create
    const QString cer = r.Copy.DataFolder + "/Data/Cert/mycert.cer";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(cer) && QFileInfo::exists(r.Copy.DataFolder + "/Data/Cert/mycert.csr"); }, 30000))
        << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString();
    QThread::msleep(500);
    r.Shot("cert-wizard-5");
    ASSERT_TRUE(r.Press(wizard, "btnCancel"));  // Close
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "Create Certificates") == 0; }, 5000));
    QThread::msleep(300);
    r.Shot("cert-chosen");
    ASSERT_TRUE(r.Press(editor, "TntBitBtn1"));  // OK
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "Connection profile") == 0; }, 5000));
    Keys(r.X.Display, list, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "FTP Profiles") == 0; }, 5000));
    const QList<TEntry> stored = LoadProfiles(ProfilesFilePath(r.Copy.DataFolder));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].CertSSL, QStringLiteral("mycert"));
    TCertificateData d;
    ASSERT_TRUE(TCertificateList(r.Copy.DataFolder).Find(QStringLiteral("mycert"), &d));
    EXPECT_EQ(d.Password, QStringLiteral("wizard-pass"));

    // The server told to trust the new certificate (as its administrator would), then the panel connects.
    s.TrustClientCert(cer);
    ASSERT_EQ(s.FtpPort(QvFtpServerMode::ClientCert), port) << qPrintable(s.LastError());
    // View > Panels > FTP, then the profile from the connect button's menu, each chosen by name.
    ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Certified"}));
    const bool listed = WaitFor([&] { return r.Trace().contains("FTPPanel row certified.txt |"); }, 20000);
    r.Shot("cert-connected");
    EXPECT_TRUE(listed) << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString() << r.Trace().right(2000).toStdString();

    QuitByKeys(r.X.Display, r.Window, r.Q);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
