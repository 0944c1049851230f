// The synchronise dialog driven like a user does, offscreen, for a site over connections of its own to the
// suite's sshd and vsftpd: Scan, review (one item unchecked), Run; the verdicts of an empty report, of Abort in
// the review and of a failing item; a language switch between scan and Run; the close box during a scan; the
// options of the last close; a cancelled password question.
#include "app/dialogs/DialogEnvironment.h"
#include "app/remote/SyncReportDialog.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "tests/support/RemoteTestServers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sync_dialog_test {

// Waiting has to pump the event loop, since the dialog's work shows up through events handled on
// this thread. Done runs once per pass and once more after the limit, so it must be cheap and free
// of side effects; a condition that turns true in the last pass still counts.
bool WaitFor(const std::function<bool()>& Done, int Ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < Ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// An AgeSeconds of 120 dates the file two minutes back; 0 leaves it with the time of writing. A
// failed open ends only this helper, and the calling test goes on.
void Write(const QString& Path, const QByteArray& B, int AgeSeconds = 0) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(B);
    if (AgeSeconds) f.setFileTime(QDateTime::currentDateTime().addSecs(-AgeSeconds), QFileDevice::FileModificationTime);
}
// A file that cannot be opened gives a marker instead of empty bytes, so a missing copy cannot
// pass for an empty one.
QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SyncDialog : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Sftp = GetParam();
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString skip = Sftp ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
        Remote = s.Home() + (Sftp ? "/syncdlg-sftp" : "/syncdlg-ftp");
        // The remote folder lies in the server's home and outlives a test, unlike Dir, so what an
        // earlier test left there has to go before the next scan.
        QDir(Remote).removeRecursively();
        QDir().mkpath(Remote);
        Local = Dir.path() + "/site";
        QDir().mkpath(Local);
        Profile(s.Password());
        DialogEnvironment().ReadText = nullptr;
    }
    // The text hook is shared by the whole process; a replacement left in place would change the
    // words later tests compare.
    void TearDown() override { DialogEnvironment().ReadText = nullptr; }
    // The entry's name has to match the "Web" that Open puts into the sync options. The cancelled
    // password test calls this a second time to save the entry without a password.
    void Profile(const QString& Password) {
        QvRemoteServers& s = QvRemoteServers::Get();
        TEntry e;
        e.Name = "Web";
        e.Address = "localhost";
        e.UserName = s.UserName();
        e.Password = Password;
        e.Server = Sftp ? 3 : 0;
        e.Port = Sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
        e.Passive = true;
        SaveProfiles(ProfilesFilePath(Dir.path()), {e});
    }
    // Direction is the index in the combo box: 0 copies to the server, 1 to the local folder, 2
    // both ways. With -1 the box keeps what the dialog loaded itself, which the reopening checks
    // depend on. The folder and options are set before show().
    std::unique_ptr<TSyncReportDialog> Open(int Direction = -1) {
        auto d = std::make_unique<TSyncReportDialog>();
        d->FDataFolder = Dir.path();
        d->FSyncSites = true;
        d->FSyncOptions = TSiteSyncOptions{"Web", Local, Remote, true};
        d->OnAcceptHostKey = [](const TRemoteHostKey&, bool, bool& Store) {
            Store = false;
            return true;
        };
        d->OnAskPassword = [this](const QString&, const QString&, QString& V) {
            ++PasswordAsked;
            return false;
        };
        d->show();
        if (Direction >= 0) d->scComboBox1->setCurrentIndex(Direction);
        return d;
    }
    // Scan pressed: waits for the review or the end.
    void Scan(TSyncReportDialog& D) {
        // Page 2 is the review. A scan with nothing to review never gets there, so the end of the
        // work must also stop the wait.
        D.btnScan->click();
        ASSERT_TRUE(WaitFor([&] { return D.ElPageControl1->currentIndex() == 2 || !D.Busy(); }));
    }
    // The same button starts the run once the review is open, so this belongs after Scan or an
    // equal wait.
    void RunAndWait(TSyncReportDialog& D) {
        D.btnScan->click();
        ASSERT_TRUE(WaitFor([&] { return !D.Busy(); }));
    }
    // Joins the first three columns in list order, for example "Copy Local /index.html".
    QStringList Items(const TSyncReportDialog& D) {
        QStringList out;
        for (int i = 0; i < D.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = D.ListView1->topLevelItem(i);
            out << it->text(0) + u' ' + it->text(1) + u' ' + it->text(2);
        }
        return out;
    }
    void Give() { QvRemoteServers::Get().GiveToUser(Remote); }

    bool Sftp = false;
    // Holds both the profile file and the local site, so dialogs opened one after another in a
    // test share their stored options, while the next test starts with none.
    QTemporaryDir Dir;
    QString Remote, Local;
    int PasswordAsked = 0;
};

TEST_P(SyncDialog, ReviewUncheckRunAndReopen) {
    Write(Local + "/index.html", "<p>home</p>", 120);
    Write(Local + "/css/site.css", "body{}", 120);
    Write(Local + "/draft.html", "not yet", 120);
    Write(Remote + "/news.html", "news");
    Give();
    auto d = Open(2);
    // Clicked directly rather than through Scan, which would return only after the scan and leave
    // no running work for close() to meet.
    d->btnScan->click();
    // The close box during the scan does not close the dialog.
    d->close();
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(WaitFor([&] { return d->ElPageControl1->currentIndex() == 2 || !d->Busy(); }));
    QStringList items = Items(*d);
    items.sort();
    EXPECT_EQ(items, (QStringList{"Copy Local /css/site.css", "Copy Local /draft.html", "Copy Local /index.html",
                                  "Copy Remote /news.html"}));
    EXPECT_EQ(d->btnScan->text(), "Run");
    EXPECT_TRUE(d->btnScan->isEnabled());
    for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
        if (d->ListView1->topLevelItem(i)->text(2) == "/draft.html") d->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    // The language changes between scan and Run: the items still run.
    DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& Def) {
        // The list was filled with the default words. From here three lookups answer differently,
        // so a run that compared the shown words with the current ones would no longer recognise
        // its items.
        if (S == "FTP" && (K == "233" || K == "235" || K == "236")) return QStringLiteral("Anders");
        return Def;
    };
    RunAndWait(*d);
    EXPECT_EQ(Read(Remote + "/index.html"), "<p>home</p>");
    EXPECT_EQ(Read(Remote + "/css/site.css"), "body{}");
    EXPECT_EQ(Read(Local + "/news.html"), "news");
    EXPECT_FALSE(QFileInfo::exists(Remote + "/draft.html"));
    EXPECT_EQ(Items(*d), QStringList{"Copy Local /draft.html"});  // only the unchecked one stays
    EXPECT_EQ(d->ElPageControl1->currentIndex(), 1);
    EXPECT_EQ(d->lblAction->text(), "Synchronization finished.");
    // Four items less the unchecked draft: two files went up and one came down.
    EXPECT_EQ(d->lblMessage->text(), "3 copied, 0 deleted, 0 failed.");
    EXPECT_FALSE(d->btnScan->isVisible());
    EXPECT_EQ(d->btnAbort->text(), "Close");
    d->btnAbort->click();
    EXPECT_FALSE(d->isVisible());

    // Reopened for the same profile: the options of the last close.
    auto again = Open();
    // Open was given no direction here, so the 2 can only come from the options stored at the last
    // close.
    EXPECT_EQ(again->scComboBox1->currentIndex(), 2);
    again->cbSub->setChecked(false);
    again->txtExclude->setText("*.tmp");
    again->btnExcludeAdd->click();
    again->close();
    auto third = Open();
    EXPECT_FALSE(third->cbSub->isChecked());
    EXPECT_EQ(third->lboExclude->count(), 1);
    EXPECT_FALSE(third->cbSelected->isEnabled());  // no selection list
}

// While a run goes on the progress names the file, its bytes and which of the checked actions it is.
TEST(SyncDialogProgress, TheFileCountStandsBesideTheBytes) {
    // No connection is involved: the callbacks are called directly, and the label is polled
    // because it may follow them with a delay.
    TSyncReportDialog d;
    d.show();
    d.SyncStep(2, 5);
    d.SyncProgress(spCopying, "/site/b.txt");
    ASSERT_TRUE(WaitFor([&] { return d.lblMessage->text() == "/site/b.txt\n2 of 5 files"; }, 10000)) << qPrintable(d.lblMessage->text());
    EXPECT_EQ(d.lblAction->text(), "Copying...");
    // With byte figures known, the count moves behind them on the second line. Only the path and
    // the ending are compared, not the wording of the figures.
    d.SyncBytes("/site/b.txt", 512, 2048, 0);
    ASSERT_TRUE(WaitFor([&] { return d.lblMessage->text().endsWith(" – 2 of 5 files"); }, 10000)) << qPrintable(d.lblMessage->text());
    EXPECT_TRUE(d.lblMessage->text().startsWith("/site/b.txt\n")) << qPrintable(d.lblMessage->text());
}

// The blocks build on each other: a.txt, left unsent by the abort, is the one successful copy of
// the last block.
TEST_P(SyncDialog, Verdicts) {
    // Nothing to do: the run ends at once with the nothing-to-do verdict and an empty list.
    {
        auto d = Open(0);
        Scan(*d);
        EXPECT_EQ(d->lblAction->text(), "Nothing to synchronize.");
        EXPECT_EQ(d->ListView1->topLevelItemCount(), 0);
    }
    // Abort in the review: nothing happens, the list is cleared.
    Write(Local + "/a.txt", "a", 120);
    {
        auto d = Open(0);
        Scan(*d);
        ASSERT_EQ(d->ListView1->topLevelItemCount(), 1);
        d->btnAbort->click();
        ASSERT_TRUE(WaitFor([&] { return !d->Busy(); }));
        EXPECT_EQ(d->lblAction->text(), "Synchronization was aborted!");
        EXPECT_EQ(d->ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(Remote + "/a.txt"));
    }
    // A checked item that fails is marked and the report shows; the one that worked is gone.
    Write(Local + "/ro/b.txt", "b", 120);
    QDir().mkpath(Remote + "/ro");
    Give();
    // Without the write right the folder can still be listed, so b.txt passes the scan and fails
    // only when it is copied.
    QFile::setPermissions(Remote + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        auto d = Open(0);
        Scan(*d);
        RunAndWait(*d);
        EXPECT_EQ(Items(*d), QStringList{"ERROR: Copy Local /ro/b.txt"});
        EXPECT_EQ(d->lblAction->text(), "WARNING: There where problems executing the actions!!!");
        EXPECT_EQ(d->lblMessage->text(), "1 copied, 0 deleted, 1 failed.");
        // A run with failures returns to the list page, where a clean one ends on page 1.
        EXPECT_EQ(d->ElPageControl1->currentIndex(), 2);
        // (the report page shows both below its list)
        EXPECT_TRUE(d->lblEnd->isVisible());
        EXPECT_EQ(d->lblEnd->text(), "WARNING: There where problems executing the actions!!!\n1 copied, 0 deleted, 1 failed.");
        EXPECT_EQ(Read(Remote + "/a.txt"), "a");
    }
    // Given back so that the next SetUp can empty the folder.
    QFile::setPermissions(Remote + "/ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_P(SyncDialog, UnreadableServerFolderIsNamedAndWarned) {
    Write(Local + "/locked/mine.txt", "mine", 120);
    Write(Remote + "/locked/theirs.txt", "theirs");
    Write(Remote + "/new.txt", "new");
    Give();
    // With no rights at all the folder cannot be listed, so the failure already comes in the scan.
    QFile::setPermissions(Remote + "/locked", QFileDevice::Permissions());
    auto d = Open(1);
    Scan(*d);
    // Restored before the first check, because a failing ASSERT below would leave the test and the
    // folder locked.
    QFile::setPermissions(Remote + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(d->lblAction->text(), "WARNING: There where problems when scaning the remote server!!!");
    const QStringList items = Items(*d);
    ASSERT_EQ(items.size(), 2) << items.join(" | ").toStdString();
    EXPECT_EQ(items[0], "Copy Remote /new.txt");
    EXPECT_TRUE(items[1].startsWith("ERROR: ") && items[1].contains(Remote + "/locked")) << items[1].toStdString();
    RunAndWait(*d);
    EXPECT_EQ(Read(Local + "/new.txt"), "new");
    // The local file in the folder that could not be read stays untouched.
    EXPECT_EQ(Read(Local + "/locked/mine.txt"), "mine");
    // The scan's warning outlasts a run whose own copy succeeded.
    EXPECT_EQ(d->lblAction->text(), "WARNING: There where problems when scaning the remote server!!!");
}

TEST_P(SyncDialog, CancelledPasswordEndsTheRun) {
    Profile(QString());
    Write(Local + "/a.txt", "a", 120);
    auto d = Open(0);
    Scan(*d);
    // One question only: the cancel is not followed by another try.
    EXPECT_EQ(PasswordAsked, 1);
    // The verdict is the same as for an empty report, although a.txt is waiting to be sent.
    EXPECT_EQ(d->lblAction->text(), "Nothing to synchronize.");
    EXPECT_FALSE(QFileInfo::exists(Remote + "/a.txt"));
}

// Each test runs twice, with names ending in Ftp for false and Sftp for true.
INSTANTIATE_TEST_SUITE_P(FtpAndSftp, SyncDialog, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sftp" : "Ftp"; });

}  // namespace sync_dialog_test
