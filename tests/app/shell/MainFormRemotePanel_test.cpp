// The remote files panel in the main window against vsftpd: the connection fills it, Upload current stores the
// document byte for byte and marks it saved, and an upload the server refuses leaves the document modified.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/ftp/FTPForm.h"
#include "tests/support/RemoteTestServers.h"

#include <QTreeWidget>

TEST_F(TMainFormFixture, RemotePanelListsUploadsAndKeepsAFailedUploadModified) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    QDir().mkpath(home + QStringLiteral("/www"));
    QDir().mkpath(home + QStringLiteral("/locked"));
    s.GiveToUser(home);
    QFile::setPermissions(home + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());

    auto F = Create();
    QStringList prompts;
    F->Helper()->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    auto* panel = dynamic_cast<TFTPForm*>(F->Helper()->FTPTabForm());
    ASSERT_NE(panel, nullptr);
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Site");
    o.Request.Kind = TRemoteKind::Ftp;
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    F->Helper()->Remote().FTPConnect(o);
    ASSERT_TRUE(F->Helper()->FTPConnected()) << qPrintable(prompts.join(u'\n'));
    EXPECT_EQ(panel->FolderText(), home);
    EXPECT_TRUE(panel->tbFTPRoot->isEnabled());
    QStringList names;
    for (int i = 0; i < panel->FTPListView->topLevelItemCount(); ++i) names << panel->FTPListView->topLevelItem(i)->text(0);
    EXPECT_TRUE(names.contains(QStringLiteral("www"))) << qPrintable(names.join(u','));
    EXPECT_FALSE(panel->LogLines().isEmpty());

    // Upload current: byte-exact on the server, the document saved and bound to the remote entry.
    const QString local = Dir.path() + QStringLiteral("/up.txt");
    PutTestFile(local, "first line\r\nzweite Zeile \xC3\xA4\r\n");
    ASSERT_TRUE(F->Documents()->OpenFile(local));
    TQvDocumentMemo* memo = F->Documents()->GetMemoControl();
    ASSERT_NE(memo, nullptr);
    memo->InsertText(QStringLiteral("x"), false);
    ASSERT_TRUE(memo->Modified());
    F->Helper()->UploadActiveDocument(false);
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    QFile up(home + QStringLiteral("/up.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("xfirst line\r\nzweite Zeile \xC3\xA4\r\n"));
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->ServerPath(), QStringLiteral("Site|") + home + QStringLiteral("/up.txt"));

    // Into a folder the server refuses: "Error saving!", the document stays modified and unbound.
    F->Helper()->ChangeFTPDir(home + QStringLiteral("/locked"));
    ASSERT_EQ(panel->FolderText(), home + QStringLiteral("/locked"));
    memo->InsertText(QStringLiteral("y"), false);
    F->Helper()->UploadActiveDocument(false);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("Error saving!"))) << qPrintable(prompts[0]);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->ServerPath(), QStringLiteral("Site|") + home + QStringLiteral("/up.txt"));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/locked/up.txt")));
    F->Helper()->FTPDisconnect();
    EXPECT_EQ(panel->FolderText(), QStringLiteral("/"));
}
