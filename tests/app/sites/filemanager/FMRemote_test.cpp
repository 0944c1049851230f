// The file manager's remote page on a real connection to the suite's sshd: connecting turns to the remote page
// and lists the start folder into it beside another panel, the folder tree comes from the server's root, a tree
// click opens its folder, a double-click enters a folder, an SFTP rename onto an existing name asks first, and a
// disconnect turns back to the local page. (Also the run the address sanitizer checks.)
#include "app/remote/RemoteDir.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "tests/support/AcceptingRemoteHost.h"
#include "tests/support/RemoteTestServers.h"

#include "common/MemIni.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using TFMHost = TAcceptingRemoteHost;

QStringList Names(const TFMForm& F) {
    QStringList n;
    for (const TRemoteRow& r : F.Rows()) n << r.Name;
    return n;
}

}  // namespace

TEST(FMRemote, ConnectListTreeRenameAndDisconnectOverSftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home();
    for (const char* d : {"www/in", "other"}) QDir().mkpath(home + u'/' + QLatin1String(d));
    for (const char* f : {"a.txt", "b.txt"}) {
        QFile file(home + u'/' + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f);
    }
    s.GiveToUser(home);
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());

    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    TMemIniFile ini(dir.path() + "/settings.ini", 65001);
    TFMHost host;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    keys.Path = dir.path() + "/Cert";
    ssh.KeyStorage = &keys;
    sftp.SSHClient = &ssh;
    auto conn = std::make_unique<TRemoteConnection>(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
    QStringList questions;
    bool replace = false;
    TFMFormHooks h;
    h.Connection = [&]() -> TRemoteConnection* { return conn.get(); };
    h.Connected = [&] { return conn->FTPConnected(); };
    h.CheckConnection = [&] { return conn->CheckFTPConnection(); };
    h.ChangeDir = [&](const QString& F) { return ChangeFTPDir(*conn, F, false, 1); };
    h.CurrentDir = [&] { return FTPGetCurrentDir(*conn); };
    h.RootPath = [&] { return conn->RootPath(); };
    h.SubFolders = [&](const QString& P) { return GetFTPTreeList(*conn, P); };
    h.Confirm = [&](const QString&, const QString& Q) {
        questions << Q;
        return replace;
    };
    auto form = std::make_unique<TFMForm>(std::move(h), &ini);
    form->resize(1000, 600);
    form->show();
    conn->AddPanel(form.get());

    TRemoteConnectOrder o;
    o.ProfileName = "Site";
    o.Request.Host = "localhost";
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    o.Request.Kind = TRemoteKind::Sftp;
    o.Request.Port = port;
    o.RemotePath = home;
    ASSERT_EQ(form->RightPage(), 0);
    conn->FTPConnect(o);
    ASSERT_TRUE(conn->FTPConnected()) << host.Messages.join('\n').toStdString();
    EXPECT_EQ(form->RightPage(), 1);
    EXPECT_EQ(form->FileManagerView, TFileManagerView::fmLeft);
    EXPECT_EQ(form->FolderText(), home);
    EXPECT_EQ(Names(*form), (QStringList{"..", "other", "www", "a.txt", "b.txt"}));
    // The tree from the root: "/" and the root's folders, each expandable.
    ASSERT_FALSE(form->TreeView1->findItems("/", Qt::MatchExactly).isEmpty());
    QTreeWidgetItem* tmp = form->TreeView1->findItems("tmp", Qt::MatchExactly).value(0);
    ASSERT_TRUE(tmp);
    EXPECT_EQ(tmp->childCount(), 1);
    form->TreeView1->setCurrentItem(tmp);
    form->TreeView1Click();
    EXPECT_EQ(form->FolderText(), "/tmp");
    EXPECT_TRUE(tmp->isExpanded());
    EXPECT_GT(tmp->childCount(), 0);
    EXPECT_EQ(form->FileManagerView, TFileManagerView::fmFTP);

    // Back home; a double-click on a folder enters it.
    form->SetFolder(home);
    ChangeFTPDir(*conn, home, false, 1);
    QTreeWidgetItem* www = form->PublishListView->findItems("www", Qt::MatchExactly).value(0);
    ASSERT_TRUE(www);
    form->PublishListView->setCurrentItem(www);
    form->PublishListViewDblClick();
    EXPECT_EQ(form->FolderText(), home + "/www");
    EXPECT_EQ(Names(*form), (QStringList{"..", "in"}));
    form->tbPublishFTPUpClick();
    EXPECT_EQ(form->FolderText(), home);

    // Renaming onto an existing name asks; No keeps both files, Yes replaces.
    QTreeWidgetItem* a = form->PublishListView->findItems("a.txt", Qt::MatchExactly).value(0);
    ASSERT_TRUE(a);
    a->setText(0, "b.txt");
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(QFile::exists(home + "/a.txt"));
    EXPECT_EQ(a->text(0), "a.txt");
    replace = true;
    a->setText(0, "b.txt");
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(QFile::exists(home + "/a.txt"));
    QFile b(home + "/b.txt");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "a.txt");
    // A new name asks nothing.
    QTreeWidgetItem* other = form->PublishListView->findItems("other", Qt::MatchExactly).value(0);
    ASSERT_TRUE(other);
    other->setText(0, "moved");
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(QFileInfo(home + "/moved").isDir());

    conn->FTPDisconnect();
    EXPECT_EQ(form->RightPage(), 0);
    EXPECT_TRUE(form->PublishListView->topLevelItemCount() == 0);
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    conn->RemovePanel(form.get());
    form.reset();
    conn.reset();
}
