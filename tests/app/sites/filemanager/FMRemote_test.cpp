// The file manager's remote page on a real connection to the suite's sshd: connecting turns to the remote page
// and lists the start folder into it beside another panel, the folder tree comes from the server's root, a tree
// click opens its folder, a double-click enters a folder, an SFTP rename onto an existing name asks first, and a
// disconnect turns back to the local page. (Also the run the address sanitizer checks.)
#include "app/remote/RemoteDir.h"
#include "app/remote/engine/RemoteDelete.h"
#include "app/sites/filemanager/FMFormUnit.h"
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

class TFMHost : public IRemoteHost {
public:
    void RemoteStatus(const QString&) override {}
    void RemoteMessage(const QString& T) override { Messages << T; }
    void RemoteError(const QString& T) override { Messages << T; }
    bool AskLogin(QString&, QString&) override { return false; }
    bool AskCertificate(const TRemoteCertInfo&) override { return true; }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool) override { return THostKeyAnswer::AcceptOnce; }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    int AskReconnect() override { return 1; }
    bool RunConnecting(const QString&) override {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec();
        FLoop = nullptr;
        return false;
    }
    void CloseConnecting() override {
        if (FLoop) FLoop->quit();
    }
    void ShowCountdown(const QString&) override {}
    void ShowFailedLog(const QString&, const QStringList&) override {}
    QString TrustedFingerprint(const QString&) override { return QString(); }
    void StoreTrust(const QString&, const QString&) override {}
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    QStringList Messages;

private:
    QEventLoop* FLoop = nullptr;
};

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

TEST(RemoteDelete, ReportThrottle) {
    struct {
        int Stop;
        QList<int> Reported;  // of the indices 0..Stop
    } cases[] = {{5, {0, 1, 2, 3, 4, 5}},
                 {20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
                 {40, {0, 3, 6, 9, 10, 12, 15, 18, 20, 21, 24, 27, 30, 33, 36, 39, 40}},
                 {100, {0, 1, 2, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}};
    for (const auto& c : cases) {
        QList<int> got;
        for (int i = 0; i <= c.Stop; ++i)
            if (DeleteReportDue(i, c.Stop)) got << i;
        EXPECT_EQ(got, c.Reported) << c.Stop;
    }
}

namespace {

// Deletes a selection against the test server of the kind given: a file, a folder tree with a folder the
// server refuses to empty, a link to a folder, and "..".
void DeleteAgainst(bool Sftp) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (Sftp ? "/del-sftp" : "/del-ftp");
    QDir(home).removeRecursively();
    for (const char* d : {"tree/a/b", "tree/ro", "target/keep"}) QDir().mkpath(home + u'/' + QLatin1String(d));
    for (const char* f : {"one.txt", "tree/t.txt", "tree/a/a.txt", "tree/a/b/b.txt", "tree/ro/stuck.txt", "target/keep/k.txt"}) {
        QFile file(home + u'/' + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f);
    }
    QFile::link(home + "/target", home + "/link");
    s.GiveToUser(s.Home());
    // The server's user may not empty this folder.
    QFile::setPermissions(home + "/tree/ro", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    ASSERT_EQ(::chown(QFile::encodeName(home + "/tree/ro").constData(), 0, 0), 0);

    QTemporaryDir dir;
    TFMHost host;
    TFtpClient ftp;
    TScSSHClient ssh;
    TScSFTPClient sftp;
    TScFileStorage keys;
    keys.Path = dir.path() + "/Cert";
    ssh.KeyStorage = &keys;
    sftp.SSHClient = &ssh;
    TRemoteConnection conn(host, TRemoteClients{&ftp, &ssh, &sftp, &keys});
    TRemoteConnectOrder o;
    o.ProfileName = "Site";
    o.Request.Host = "localhost";
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    o.Request.Kind = Sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
    o.Request.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(o.Request.Port, 0);
    conn.FTPConnect(o);
    ASSERT_TRUE(conn.FTPConnected()) << host.Messages.join('\n').toStdString();
    // The server shows the user's folders at their own paths.
    const QString folder = home;

    TRemoteDeleteThread t(conn, conn.FAbortFTP);
    QEventLoop loop;
    QStringList errors;
    QList<int> stops;
    t.Start({{"..", true, false}, {"one.txt", false, false}, {"tree", true, false}, {"link", true, true}}, folder,
            [&](const QString&, int, int Stop, int) { stops << Stop; },
            [&](const QStringList& E) {
                errors = E;
                loop.quit();
            });
    loop.exec();
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(stops.value(0), 6);  // counted before anything goes: one.txt, the tree's four files, the link
    EXPECT_FALSE(QFileInfo::exists(home + "/one.txt"));
    EXPECT_FALSE(QFileInfo::exists(home + "/tree/a"));  // bottom-up
    EXPECT_FALSE(QFileInfo::exists(home + "/tree/t.txt"));
    EXPECT_TRUE(QFileInfo::exists(home + "/tree/ro/stuck.txt"));
    EXPECT_FALSE(QFileInfo(home + "/link").isSymLink() || QFileInfo::exists(home + "/link"));
    EXPECT_TRUE(QFileInfo::exists(home + "/target/keep/k.txt"));  // the link's target keeps its files
    EXPECT_TRUE(QFileInfo::exists(s.Home()));
    EXPECT_TRUE(errors.join('\n').contains("stuck.txt")) << errors.join('\n').toStdString();
    conn.FTPDisconnect();
    ::chown(QFile::encodeName(home + "/tree/ro").constData(), geteuid(), getegid());
    QFile::setPermissions(home + "/tree/ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

TEST(RemoteDelete, SelectionBottomUpLinksAsLinksRefusalsReportedOverFtp) { DeleteAgainst(false); }
TEST(RemoteDelete, SelectionBottomUpLinksAsLinksRefusalsReportedOverSftp) { DeleteAgainst(true); }
