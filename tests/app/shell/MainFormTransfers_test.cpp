// The window's side of remote transfers offscreen, through real events: the one wait of the starters with its
// dialog, the overwrite question hiding and bringing back the transfer dialog, Abort ending a run without
// aborting the next one, the document download starter against vsftpd, and a file-manager starter with a
// worker made for the test that ends the dialog and re-lists the remote folder.
#include "MainFormFixture.h"

#include "app/remote/PermissionsForm.h"
#include "app/remote/TransferDialogs.h"
#include "app/startpage/AddonsU.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "app/sites/ftp/FTPForm.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QStandardItemModel>
#include <sys/stat.h>

namespace {

// Clicks Button of the modal dialog of type T once it shows.
template <typename T>
void ClickWhenShown(std::function<QAbstractButton*(T&)> Button, int Ms = 100) {
    QTimer::singleShot(Ms, [Button, Ms] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            if (auto* t = dynamic_cast<T*>(d)) {
                QTest::mouseClick(Button(*t), Qt::LeftButton);
                return;
            }
        ClickWhenShown<T>(Button, Ms);
    });
}

}  // namespace

TEST_F(TMainFormFixture, TransferWaitOverwriteQuestionAndAbort) {
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    TTransferDialog* d = h->TransferDialog();
    ASSERT_NE(d, nullptr);
    QStringList seen;
    bool hiddenWhileAsked = false, shownAfter = false;
    TOverwriteType first = owAll, second = owAll;
    QTimer::singleShot(50, [&] {
        for (int i = 0; i < 3; ++i) {
            h->SetTransferPos(0, 3, i);
            seen << d->lblBytes->text();
        }
        // The question: OK answers owYes, the dialog hidden meanwhile and shown again.
        ClickWhenShown<TOverwritePrompt>([&](TOverwritePrompt& P) {
            hiddenWhileAsked = !d->isVisible();
            return P.TntBitBtn1;
        });
        first = h->OverwritePrompt(QStringLiteral("a.txt"));
        shownAfter = d->isVisible();
        ClickWhenShown<TOverwritePrompt>([](TOverwritePrompt& P) { return P.TntBitBtn4; });
        second = h->OverwritePrompt(QStringLiteral("b.txt"));
        h->EndTransferWait();
    });
    EXPECT_FALSE(h->RunTransferWait(QStringLiteral("Transferring files...")));  // completed, not aborted
    EXPECT_EQ(seen, (QStringList{"1 of 3 files", "2 of 3 files", "3 of 3 files"}));
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(first, owYes);
    EXPECT_EQ(second, owNone);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(h->Remote().FAbortFTP.load());
    // Abort pressed: the wait ends aborted and the abort flag is set.
    ClickWhenShown<TTransferDialog>([](TTransferDialog& T) { return T.TntBitBtn1; });
    EXPECT_TRUE(h->RunTransferWait(QStringLiteral("Transferring files...")));
    EXPECT_TRUE(h->Remote().FAbortFTP.load());
    // A late progress call after the run changes nothing.
    h->SetTransferPos(0, 9, 7);
    EXPECT_TRUE(d->lblBytes->text().isEmpty()) << qPrintable(d->lblBytes->text());
}

// Document downloads through the starter: the aborted run before does not stop this one; a file-manager
// starter with a test worker shows the dialog, ends it when the worker is done, and re-lists the folder.
TEST_F(TMainFormFixture, TransferStartersAgainstTheServer) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/doc.txt"), "document text");
    s.GiveToUser(home);
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    TEntry e;
    e.Name = QStringLiteral("Box");
    e.Address = QStringLiteral("localhost");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    SaveProfiles(ProfilesFilePath(GetUserDataFolder()), {e});
    h->Remote().FAbortFTP = true;  // left by an aborted run
    const QString local = Dir.path() + QStringLiteral("/doc-copy.txt");
    h->RemoteFiles = {QStringLiteral("Box|") + home + QStringLiteral("/doc.txt?") + local};
    QStringList done, errors;
    h->OnSingleGetThreadsDone = [&](const QStringList& L, const QStringList& E) {
        done = L;
        errors = E;
    };
    h->DownloadRemoteFiles();
    // The threads report from the event loop; a loaded machine may take a while.
    (void)QTest::qWaitFor([&] { return !done.isEmpty() || !errors.isEmpty(); }, 15000);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0].startsWith(u'+'));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("document text"));
    EXPECT_FALSE(h->TransferDialog()->isVisible());

    // The file-manager starter over the shared connection with a worker of the test.
    auto* panel = dynamic_cast<TFTPForm*>(h->FTPTabForm());
    ASSERT_NE(panel, nullptr);
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Box");
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    // The single-file threads above leave no connection of their own; a connect in progress would only be
    // asked about, so the shared connection starts from none.
    if (h->FTPConnected()) h->Remote().FTPDisconnect();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->FTPConnected(); }, 10000));
    bool visibleDuring = false;
    h->OnStartFileManagerThread = [&](bool Download, bool, std::function<void()> Done) -> std::shared_ptr<void> {
        EXPECT_TRUE(Download);
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, [&, Done] {
            visibleDuring = h->TransferDialog()->isVisible();
            PutTestFile(home + QStringLiteral("/arrived.txt"), "x");  // the next listing shows it
            s.GiveToUser(home + QStringLiteral("/arrived.txt"));
            Done();
        });
        timer->start(200);
        return timer;
    };
    // The connect's own first listing may still run on a loaded machine: a transfer starts only from idle.
    (void)QTest::qWaitFor([&] { return h->FTransferState == TMainFormHelper::TTransferState::Idle; }, 10000);
    h->PublishFTPDownload(false);
    EXPECT_TRUE(visibleDuring);
    EXPECT_FALSE(h->TransferDialog()->isVisible());
    EXPECT_EQ(h->FTransferState, TMainFormHelper::TTransferState::Idle);
    auto listed = [&] {
        for (int i = 0; i < panel->FTPListView->topLevelItemCount(); ++i)
            if (panel->FTPListView->topLevelItem(i)->text(0) == QLatin1String("arrived.txt")) return true;
        return false;
    };
    for (int i = 0; i < 40 && !listed(); ++i) QTest::qWait(50);
    EXPECT_TRUE(listed());
    // Over FTP the file line writes no log line.
    const int lines = panel->LogLines().size();
    h->ShowTransferFile(QStringLiteral("x.txt"), rtmDownload);
    EXPECT_EQ(panel->LogLines().size(), lines);
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    h->FTPDisconnect();
}

TEST_F(TMainFormFixture, TransferStartersOfTheFileManagerMoveSelectionsBothWays) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home() + QStringLiteral("/fm-xfer");
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/dir/sub"));
    PutTestFile(home + QStringLiteral("/one.txt"), "one");
    PutTestFile(home + QStringLiteral("/dir/sub/two.txt"), "two");
    PutTestFile(home + QStringLiteral("/other.txt"), "not selected");
    s.GiveToUser(s.Home());
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    auto* fm = dynamic_cast<TFMForm*>(h->FMForm());
    ASSERT_NE(fm, nullptr);
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Box");
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->FTPConnected(); }, 10000));
    (void)QTest::qWaitFor([&] { return h->FTransferState == TMainFormHelper::TTransferState::Idle; }, 10000);
    h->ChangeFTPDir(home);
    auto row = [&](const QString& Name) -> QTreeWidgetItem* {
        for (int i = 0; i < fm->PublishListView->topLevelItemCount(); ++i)
            if (fm->PublishListView->topLevelItem(i)->text(0) == Name) return fm->PublishListView->topLevelItem(i);
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("one.txt")) && row(QStringLiteral("dir")); }, 10000));
    const QString local = Dir.path() + QStringLiteral("/fm-local");
    QDir().mkpath(local);
    ASSERT_TRUE(fm->LeftPane->SetFolder(local));

    // The remote list's selection comes down into the left folder, the folder with its tree.
    fm->PublishListView->clearSelection();
    row(QStringLiteral("one.txt"))->setSelected(true);
    row(QStringLiteral("dir"))->setSelected(true);
    h->PublishFTPDownload(false);
    auto read = [](const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(local + QStringLiteral("/one.txt")), "one");
    EXPECT_EQ(read(local + QStringLiteral("/dir/sub/two.txt")), "two");
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("/other.txt")));
    EXPECT_FALSE(h->TransferDialog()->isVisible());
    EXPECT_EQ(h->FTransferState, TMainFormHelper::TTransferState::Idle);

    // The left list's selection goes up into the remote folder.
    PutTestFile(local + QStringLiteral("/new.txt"), "new text");
    fm->LeftPane->Refresh();
    ASSERT_TRUE(fm->LeftPane->SelectCaption(QStringLiteral("new.txt")));
    h->PublishFTPUpload();
    // The server may close the file a moment after the client saw the end of the transfer.
    QTest::qWaitFor([&] { return read(home + QStringLiteral("/new.txt")) == "new text"; }, 10000);
    EXPECT_EQ(read(home + QStringLiteral("/new.txt")), "new text");
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));

    // A move to the server: the delete question offers only what arrived whole. "mv" keeps a file that was
    // skipped (No to its overwrite question), so the folder stays; "go.txt" and the whole "all" folder go.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (Dir.path() + QStringLiteral("/xdg")).toLocal8Bit());
    PutTestFile(home + QStringLiteral("/mv/keep.txt"), "server copy");
    s.GiveToUser(s.Home());
    h->ChangeFTPDir(home);
    PutTestFile(local + QStringLiteral("/mv/keep.txt"), "local copy");
    PutTestFile(local + QStringLiteral("/mv/fresh.txt"), "fresh");
    PutTestFile(local + QStringLiteral("/all/inner/deep.txt"), "deep");
    PutTestFile(local + QStringLiteral("/go.txt"), "go");
    fm->LeftPane->Refresh();
    fm->LeftPane->ClearSelection();
    for (const char* n : {"mv", "all", "go.txt"}) {
        bool found = false;
        for (int r = 0; r < fm->LeftPane->Model->rowCount(); ++r)
            if (fm->LeftPane->Model->item(r, 0)->text() == QLatin1String(n)) {
                fm->LeftPane->DetailView->selectionModel()->select(fm->LeftPane->Model->index(r, 0),
                                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
                found = true;
            }
        ASSERT_TRUE(found) << n;
    }
    ASSERT_EQ(fm->LeftPane->SelectedPaths().size(), 3);
    int asked = 0;
    h->OnRunOverwritePrompt = [&](TOverwritePrompt&) {
        ++asked;
        return owNo;
    };
    QString deleteQuestion;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        deleteQuestion = Text;
        return mrYes;
    };
    h->PublishFTPUpload(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deleteQuestion.isEmpty(); }, 10000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(read(home + QStringLiteral("/mv/fresh.txt")), "fresh");
    EXPECT_EQ(read(home + QStringLiteral("/mv/keep.txt")), "server copy");
    EXPECT_EQ(read(home + QStringLiteral("/all/inner/deep.txt")), "deep");
    EXPECT_EQ(read(home + QStringLiteral("/go.txt")), "go");
    EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/mv/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("/mv/fresh.txt")));
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("/all")));
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("/go.txt")));

    // An upload the server refuses: listed at the end and in the transfer log; the local file stays.
    QDir().mkpath(home + QStringLiteral("/ro"));
    s.GiveToUser(s.Home());
    QFile::setPermissions(home + QStringLiteral("/ro"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    h->ChangeFTPDir(home + QStringLiteral("/ro"));
    PutTestFile(local + QStringLiteral("/refused.txt"), "refused");
    fm->LeftPane->Refresh();
    ASSERT_TRUE(fm->LeftPane->SelectCaption(QStringLiteral("refused.txt")));
    QStringList shown;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        shown << Text;
        return mrYes;
    };
    h->PublishFTPUpload(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join(u'\n'));  // no delete question: nothing arrived
    EXPECT_TRUE(shown[0].contains(QStringLiteral("/ro/refused.txt"))) << qPrintable(shown[0]);
    EXPECT_TRUE(fm->LogLines().filter(QStringLiteral("ERROR - ")).join(u'\n').contains(QStringLiteral("/ro/refused.txt")))
        << qPrintable(fm->LogLines().join(u'\n'));
    EXPECT_EQ(read(local + QStringLiteral("/refused.txt")), "refused");
    if (xdg.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", xdg);
    h->FTPDisconnect();
}

// While the add-on manager downloads, the program's transfer progress moves the manager's own transfer dialog;
// its Abort ends the download at once (the server here never answers).
// "Attributes and Permissions..." of the File Commander's remote pane acts on the pane's selected row even when
// its list has lost the focus (to the popup menu or the toolbar that runs the command).
TEST_F(TMainFormFixture, FileManagerRemotePaneAttributesChangeTheServersPermissions) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home() + QStringLiteral("/fm-attr");
    QDir(home).removeRecursively();
    PutTestFile(home + QStringLiteral("/p.txt"), "p");
    s.GiveToUser(s.Home());
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    auto* fm = dynamic_cast<TFMForm*>(h->FMForm());
    ASSERT_NE(fm, nullptr);
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Box");
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->FTPConnected(); }, 10000));
    (void)QTest::qWaitFor([&] { return h->FTransferState == TMainFormHelper::TTransferState::Idle; }, 10000);
    h->ChangeFTPDir(home);
    QTreeWidgetItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < fm->PublishListView->topLevelItemCount(); ++i)
            if (fm->PublishListView->topLevelItem(i)->text(0) == QLatin1String("p.txt")) row = fm->PublishListView->topLevelItem(i);
        return row != nullptr;
    }, 10000));
    F->ElMainPageControl->setCurrentIndex(3);  // the File Commander's page
    fm->SetRightPage(1);
    fm->SetActiveFileMngPane(false);
    fm->PublishListView->clearSelection();
    row->setSelected(true);
    fm->PublishListView->clearFocus();
    ASSERT_FALSE(fm->PublishListView->hasFocus());
    QString shownName;
    h->OnRunPermissions = [&](TPermissionsForm& D) {
        shownName = D.lblName->text();
        D.txtNumeric->setText(QStringLiteral("750"));
        D.btnOkClick();
    };
    fm->cmAttributes->trigger();
    EXPECT_EQ(shownName, QStringLiteral("p.txt"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home + QStringLiteral("/p.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    h->OnRunPermissions = nullptr;
    h->FTPDisconnect();
}

TEST_F(TMainFormFixture, AddonDownloadProgressReachesTheManagersTransferDialog) {
    auto F = Create();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir tmp;
    int value = -1, maximum = -1;
    bool aborted = false, completed = true;
    F->OnExecDialog = [&](QDialog& D) -> int {
        auto* form = dynamic_cast<TAddonForm*>(&D);
        if (!form) return QDialog::Rejected;
        form->show();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, form, [&] {
            TTransferDialog* t = form->TransDlg();
            if (aborted || !t || !t->isVisible()) return;
            F->Helper()->SetTransferPos(0, 200, 50);
            value = t->ProgressBar1->value();
            maximum = t->ProgressBar1->maximum();
            aborted = true;
            QTest::mouseClick(t->TntBitBtn1, Qt::LeftButton);
        });
        poll.start(20);
        completed = form->RunDownload({QStringLiteral("https://127.0.0.1:%1/x=%2").arg(silent.serverPort()).arg(tmp.filePath("x"))});
        return QDialog::Rejected;
    };
    QElapsedTimer clock;
    clock.start();
    F->OpenAddonsManager(3);
    EXPECT_TRUE(aborted) << "no transfer dialog showed";
    EXPECT_EQ(value, 50);
    EXPECT_EQ(maximum, 200);
    EXPECT_FALSE(completed) << "Abort reported as a completed download";
    EXPECT_LT(clock.elapsed(), 20000) << "Abort waits for the request's time-out";
}
