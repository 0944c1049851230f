// The remote files panel in the main window against vsftpd: the connection fills it, Upload current stores the
// document byte for byte and marks it saved, and an upload the server refuses leaves the document modified.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/ftp/FTPForm.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QTreeWidget>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include "app/documents/TabGroups.h"
#include "app/remote/PermissionsForm.h"
#include "app/remote/RemoteDir.h"
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <functional>
#include <sys/stat.h>

namespace {
// Waits (bounded) until Done holds, letting the upload thread's end handler run.
bool WaitForPanelUpload(const std::function<bool()>& Done) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done();
}
}  // namespace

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
    // A quick connection (no stored profile): the upload thread connects as the shared connection did.
    F->Helper()->UploadActiveDocument(false);
    EXPECT_TRUE(WaitForPanelUpload([&] { return !memo->ServerPath().isEmpty() || !prompts.isEmpty(); }));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    QFile up(home + QStringLiteral("/up.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("xfirst line\r\nzweite Zeile \xC3\xA4\r\n"));
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->ServerPath(), QStringLiteral("Site|") + home + QStringLiteral("/up.txt"));

    // Into a folder the server refuses: the failure names the entry, the document stays modified and keeps its entry.
    F->Helper()->ChangeFTPDir(home + QStringLiteral("/locked"));
    ASSERT_EQ(panel->FolderText(), home + QStringLiteral("/locked"));
    memo->InsertText(QStringLiteral("y"), false);
    F->Helper()->UploadActiveDocument(false);
    ASSERT_TRUE(WaitForPanelUpload([&] { return !prompts.isEmpty(); }));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(home + QStringLiteral("/locked/up.txt (Site)"))) << qPrintable(prompts[0]);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->ServerPath(), QStringLiteral("Site|") + home + QStringLiteral("/up.txt"));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/locked/up.txt")));

    // The server stopped while the panel stays connected: Save (Remote) of the bound document gives one message naming
    // it (no second one from the panel's listing); with the server back the next save stores the text.
    F->Helper()->ChangeFTPDir(home);
    prompts.clear();
    s.KillFtp(QvFtpServerMode::Plain);
    memo->InsertText(QStringLiteral("z"), false);
    F->Helper()->FTPSaveActionExecute();
    ASSERT_TRUE(WaitForPanelUpload([&] { return !prompts.isEmpty(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(prompts.size(), 1) << qPrintable(prompts.join(u'\n'));
    EXPECT_TRUE(prompts.value(0).contains(QStringLiteral("up.txt"))) << qPrintable(prompts.value(0));
    EXPECT_TRUE(memo->Modified());
    ASSERT_EQ(s.FtpPort(QvFtpServerMode::Plain), port) << qPrintable(s.LastError());
    prompts.clear();
    F->Helper()->FTPSaveActionExecute();
    EXPECT_TRUE(WaitForPanelUpload([&] { return !memo->Modified() || !prompts.isEmpty(); }));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    EXPECT_EQ(ReadTestFile(home + QStringLiteral("/up.txt")), QByteArray("xyzfirst line\r\nzweite Zeile \xC3\xA4\r\n"));
    // Upload current with the server stopped: one message that names the file and the server (the connection's
    // own reconnect fails without one).
    s.KillFtp(QvFtpServerMode::Plain);
    memo->InsertText(QStringLiteral("w"), false);
    prompts.clear();
    panel->cmUploadCurrent->trigger();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    ASSERT_EQ(prompts.size(), 1) << qPrintable(prompts.join(u'\n'));
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("could not be reached")) && prompts[0].contains(QStringLiteral("up.txt")) &&
                prompts[0].contains(QStringLiteral(":%1").arg(port)))
        << qPrintable(prompts[0]);
    EXPECT_TRUE(memo->Modified());
    ASSERT_EQ(s.FtpPort(QvFtpServerMode::Plain), port) << qPrintable(s.LastError());
    F->Helper()->FTPDisconnect();
    EXPECT_EQ(panel->FolderText(), QStringLiteral("/"));
}

// The panel's other ways in: a document tab dropped on the list uploads that document, "New folder" of the
// context menu makes the folder on the server, the attributes entry opens the permissions of the focused row,
// and rows dropped on an editor act as a double click (a folder is entered).
TEST_F(TMainFormFixture, RemotePanelTabDropNewFolderAttributesAndRowDrop) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    QDir().mkpath(home + QStringLiteral("/sub"));
    PutTestFile(home + QStringLiteral("/p.txt"), "p");
    s.GiveToUser(home);
    chmod((home + QStringLiteral("/p.txt")).toLocal8Bit().constData(), 0644);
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
    o.ProfileName = QStringLiteral("Box");
    o.Request.Kind = TRemoteKind::Ftp;
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    F->Helper()->Remote().FTPConnect(o);
    ASSERT_TRUE(F->Helper()->FTPConnected()) << qPrintable(prompts.join(u'\n'));
    F->Helper()->ChangeFTPDir(home);
    ASSERT_EQ(panel->FolderText(), home);

    // A tab of group 0 dropped on the list: its document goes up.
    const QString local = Dir.path() + QStringLiteral("/tab.txt");
    PutTestFile(local, "tab text\n");
    ASSERT_TRUE(F->Documents()->OpenFile(local));
    QMimeData data;
    data.setData(QLatin1String(TPageControl::kTabDragMime), "0");
    QWidget* vp = panel->FTPListView->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_TRUE(drop.isAccepted());
    TQvDocumentMemo* dropped = F->Documents()->GetMemoControl();
    ASSERT_TRUE(WaitForPanelUpload([&] { return !dropped->ServerPath().isEmpty() || !prompts.isEmpty(); })) << qPrintable(prompts.join(u'\n'));
    QFile up(home + QStringLiteral("/tab.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("tab text\n"));
    EXPECT_EQ(F->Documents()->GetMemoControl()->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/tab.txt"));

    // New folder of the context menu.
    F->OnInputBox = [](const QString&, QString& Value) {
        Value = QStringLiteral("made");
        return true;
    };
    ASSERT_TRUE(panel->cmNew->isEnabled());
    panel->cmNew->trigger();
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/made")).isDir());
    QStringList names;
    for (const TRemoteRow& r : panel->Rows()) names << r.Name;
    EXPECT_TRUE(names.contains(QStringLiteral("made"))) << qPrintable(names.join(u','));

    // Attributes of the focused row: 600 on the server.
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < panel->FTPListView->topLevelItemCount(); ++i)
        if (panel->FTPListView->topLevelItem(i)->text(0) == QLatin1String("p.txt")) row = panel->FTPListView->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    QApplication::setActiveWindow(panel->window());
    panel->FTPListView->setFocus();
    panel->FTPListView->setCurrentItem(row);
    ASSERT_TRUE(panel->FTPListView->hasFocus());
    QString shownName;
    F->Helper()->OnRunPermissions = [&](TPermissionsForm& D) {
        shownName = D.lblName->text();
        EXPECT_EQ(D.txtNumeric->text(), QStringLiteral("644"));
        D.txtNumeric->setText(QStringLiteral("600"));
        D.btnOkClick();
    };
    ASSERT_TRUE(panel->cmAttributes->isEnabled());
    panel->cmAttributes->trigger();
    EXPECT_EQ(shownName, QStringLiteral("p.txt"));
    struct stat st {};
    ASSERT_EQ(stat((home + QStringLiteral("/p.txt")).toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Rows dropped on the document area: the current folder row is entered.
    for (int i = 0; i < panel->FTPListView->topLevelItemCount(); ++i)
        if (panel->FTPListView->topLevelItem(i)->text(0) == QLatin1String("sub")) panel->FTPListView->setCurrentItem(panel->FTPListView->topLevelItem(i));
    F->Helper()->FTPListViewEndDrag();
    EXPECT_EQ(panel->FolderText(), home + QStringLiteral("/sub"));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    F->Helper()->FTPDisconnect();
}
