// Remote documents against vsftpd: a file of the remote files panel opens as a remote document (a second open
// only activates it), Save (Remote) writes the server's file and marks the tab saved, Upload leaves it modified,
// an entry opened by remote entry comes through the download thread, and failures are listed by entry.
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/MainFunctions.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/remote/TransferDialogs.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/ftp/FTPForm.h"
#include "app/sites/browser/SaveAsRemoteDlg.h"
#include "app/shell/WindowState.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/NewSiteForm.h"
#include "common/QvIniFiles.h"
#include "common/MemIni.h"
#include "tests/support/RemoteTestServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QThread>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
// The end handlers of a run come on the next turn of the event loop.
void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
}  // namespace

TEST_F(TMainFormFixture, RemoteDocumentsOpenSaveUploadAndFailures) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/a.txt"), "alpha\r\nline two\r\n");
    PutTestFile(home + QStringLiteral("/b.txt"), "beta\n");
    QDir().mkpath(home + QStringLiteral("/locked"));
    PutTestFile(home + QStringLiteral("/locked/c.txt"), "gamma\n");
    s.GiveToUser(home);
    QFile::setPermissions(home + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    QFile::setPermissions(home + QStringLiteral("/locked/c.txt"), QFile::ReadOwner | QFile::ReadUser);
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
    auto* panel = dynamic_cast<TFTPForm*>(h->FTPTabForm());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->cmEdit->isEnabled());
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Box");
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(h->FTPConnected());

    // A double click on the file row opens it as a remote document.
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < panel->FTPListView->topLevelItemCount(); ++i)
        if (panel->FTPListView->topLevelItem(i)->text(0) == QLatin1String("a.txt")) row = panel->FTPListView->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    panel->FTPListView->clearSelection();
    panel->FTPListView->setCurrentItem(row);
    panel->FTPListViewDblClick();
    Settle();  // through the download thread
    TQvDocumentMemo* m = F->Documents()->GetMemoControl();
    ASSERT_NE(m, nullptr);
    const QString entry = QStringLiteral("Box|") + home + QStringLiteral("/a.txt");
    EXPECT_EQ(m->ServerPath(), entry);
    EXPECT_TRUE(m->LoadedFromServer());
    EXPECT_EQ(m->Lines()->Text().left(5), QStringLiteral("alpha"));
    TPageControl* pc = F->Documents()->GetPageControlFromIndex(F->Documents()->ActiveDocumentView());
    const int pages = pc->PageCount();
    h->FTPLoadFile(QStringLiteral("a.txt"));  // open already: activated, nothing downloaded
    EXPECT_EQ(pc->PageCount(), pages);

    // Save (Remote): the server's file holds the text in the file's line breaks; the tab is saved.
    m->InsertText(QStringLiteral("new "), false);
    ASSERT_TRUE(m->Modified());
    h->FTPSaveActionExecute();
    Settle();
    QFile a(home + QStringLiteral("/a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("new alpha\r\nline two\r\n"));
    a.close();
    EXPECT_FALSE(m->Modified());
    // Upload: the server has the text, the tab stays modified.
    m->InsertText(QStringLiteral("x"), false);
    h->FTPUploadActionExecute();
    Settle();
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("new xalpha\r\nline two\r\n"));
    a.close();
    EXPECT_TRUE(m->Modified());
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));

    // By remote entry through the download thread; a missing one is listed by its entry.
    h->OpenRemoteFiles({QStringLiteral("b.txt=Box|") + home + QStringLiteral("/b.txt"),
                        QStringLiteral("gone.txt=Box|") + home + QStringLiteral("/gone.txt")});
    Settle();
    TQvDocumentMemo* b = F->Documents()->GetMemoControl();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/b.txt"));
    EXPECT_EQ(b->Lines()->Text().left(4), QStringLiteral("beta"));
    ASSERT_EQ(prompts.size(), 1);
    // Named as the user knows the file (path and profile), never in the "profile|path" form.
    EXPECT_TRUE(prompts[0].contains(home + QStringLiteral("/gone.txt (Box)"))) << qPrintable(prompts[0]);
    EXPECT_FALSE(prompts[0].contains(QStringLiteral("Box|"))) << qPrintable(prompts[0]);
    prompts.clear();

    // A name with ".." parts: the copy is made inside the temporary folder, never beside or above it.
    PutTestFile(home + QStringLiteral("/dots.txt"), "dots\n");
    s.GiveToUser(home);
    const QString temp = h->GetTempDir();
    QDir().mkpath(temp + QStringLiteral("/a/b"));
    h->OpenRemoteFiles({QStringLiteral("../../dots.txt=Box|") + home + QStringLiteral("/dots.txt")});
    Settle();
    int page = -1, group = -1;
    EXPECT_NE(F->Documents()->FindDocMemo(QStringLiteral("Box|") + home + QStringLiteral("/dots.txt"), page, group, true, true), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp + QStringLiteral("/../dots.txt")).absoluteFilePath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp + QStringLiteral("/../../dots.txt")).absoluteFilePath()));
    bool inside = false;
    for (const QFileInfo& fi : QDir(temp).entryInfoList(QDir::Files))
        if (fi.size() == 5 && ReadTestFile(fi.absoluteFilePath()) == "dots\n") inside = true;
    EXPECT_TRUE(inside);
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));

    // A save the server refuses: listed by entry, the tab stays modified, the server's file unchanged.
    h->ChangeFTPDir(home + QStringLiteral("/locked"));
    h->FTPLoadFile(QStringLiteral("c.txt"));
    Settle();
    TQvDocumentMemo* c = F->Documents()->GetMemoControl();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/locked/c.txt"));
    c->InsertText(QStringLiteral("changed "), false);
    h->FTPSaveActionExecute();
    Settle();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("/locked/c.txt"))) << qPrintable(prompts[0]);
    EXPECT_TRUE(c->Modified());
    QFile cf(home + QStringLiteral("/locked/c.txt"));
    ASSERT_TRUE(cf.open(QIODevice::ReadOnly));
    EXPECT_EQ(cf.readAll(), QByteArray("gamma\n"));
    cf.close();
    prompts.clear();

    // Save All (Remote): a local "b.txt" would land on the remote b.txt: neither goes; a local d.txt goes to the
    // folder of the list; c.txt of the locked folder keeps its entry (and fails again).
    h->ChangeFTPDir(home);
    b->InsertText(QStringLiteral("remote "), false);
    const QString local = Data + QStringLiteral("/local");
    QDir().mkpath(local);
    PutTestFile(local + QStringLiteral("/b.txt"), "local b\n");
    PutTestFile(local + QStringLiteral("/d.txt"), "local d\n");
    for (const char* n : {"/b.txt", "/d.txt"}) {
        F->Documents()->LoadFile(local + QLatin1String(n), 50001, false, true, true, -1, -1, false, false, false, QString(),
                                 false, true, QString(), nullptr, false);
        ASSERT_NE(F->Documents()->GetMemoControl(), nullptr);
        F->Documents()->GetMemoControl()->InsertText(QStringLiteral("more "), false);
    }
    TQvDocumentMemo* d = F->Documents()->GetMemoControl();
    // Save All asks the location of the whole run (preselected by the last answer).
    h->OnRunSaveUpload = [](TSaveUploadDialog&) { return 101; };
    EXPECT_FALSE(h->SaveAllFilesRemote());  // queued for the server: saved by the end of the run
    Settle();
    ASSERT_EQ(prompts.size(), 2) << qPrintable(prompts.join(u'\n'));
    EXPECT_TRUE(prompts[0].contains(home + QStringLiteral("/b.txt (Box)"))) << qPrintable(prompts[0]);
    EXPECT_TRUE(prompts[1].contains(QStringLiteral("/locked/c.txt"))) << qPrintable(prompts[1]);
    QFile bf(home + QStringLiteral("/b.txt")), df(home + QStringLiteral("/d.txt"));
    ASSERT_TRUE(bf.open(QIODevice::ReadOnly));
    EXPECT_EQ(bf.readAll(), QByteArray("beta\n"));
    ASSERT_TRUE(df.open(QIODevice::ReadOnly));
    EXPECT_EQ(df.readAll(), QByteArray("more local d\n"));
    EXPECT_EQ(d->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/d.txt"));
    EXPECT_FALSE(d->Modified());
    EXPECT_TRUE(b->Modified());
    EXPECT_TRUE(c->Modified());
    prompts.clear();

    // Reload of a remote tab (its path is the bare name, no local copy): a new copy from the server, the caret kept.
    h->FTPLoadFile(QStringLiteral("a.txt"));
    ASSERT_EQ(F->Documents()->GetMemoControl(), m);
    ASSERT_FALSE(QFileInfo::exists(m->FilePath())) << qPrintable(m->FilePath());
    PutTestFile(home + QStringLiteral("/a.txt"), "server side\r\nsecond line\r\n");
    s.GiveToUser(home);
    m->SetCurY(1);
    m->SetCurX(3);
    F->tabReloadClick();
    Settle();
    EXPECT_EQ(m->Lines()->Text().left(11), QStringLiteral("server side"));
    EXPECT_FALSE(m->Modified());
    EXPECT_EQ(m->CurY(), 1);
    EXPECT_EQ(m->CurX(), 3);
    EXPECT_EQ(m->ServerPath(), entry);
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    h->FTPDisconnect();
}

// The last run's remote documents reopen from the server (through the download thread's own connection).
TEST_F(TMainFormFixture, RemoteDocumentsOfTheLastRunReopenFromTheServer) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/r.txt"), "reopened\n");
    s.GiveToUser(home);
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TEntry e;
    e.Name = QStringLiteral("Box");
    e.Address = QStringLiteral("localhost");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    SaveProfiles(ProfilesFilePath(GetUserDataFolder()), {e});
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    SettingsIni->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("ReopenLastRemoteFiles"), true);
    const QString entry = QStringLiteral("Box|") + home + QStringLiteral("/r.txt");
    TReopenList list;
    list.Views[0] << entry;
    WriteReopenList(GetUserDataFolder() + QStringLiteral("/Data/_reopen.txt"), list);
    F->ReopenLastFiles();
    for (int i = 0; i < 50; ++i) {
        Settle();
        int page = -1, group = -1;
        if (F->Documents()->FindDocMemo(entry, page, group, true, true)) break;
        QThread::msleep(20);
    }
    int page = -1, group = -1;
    TQvDocumentMemo* m = F->Documents()->FindDocMemo(entry, page, group, true, true);
    ASSERT_NE(m, nullptr) << qPrintable(prompts.join(u'\n'));
    EXPECT_EQ(m->Lines()->Text().left(8), QStringLiteral("reopened"));
    EXPECT_TRUE(m->LoadedFromServer());
}

// File > Save of a remote document by its save location: Cancel saves nothing, 101 uploads and is remembered by
// the document, 100 makes it a local document saved through the save dialog.
TEST_F(TMainFormFixture, RemoteDocumentsSaveLocations) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/loc.txt"), "location\n");
    s.GiveToUser(home);
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TEntry e;
    e.Name = QStringLiteral("Box");
    e.Address = QStringLiteral("localhost");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    SaveProfiles(ProfilesFilePath(GetUserDataFolder()), {e});
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    SettingsIni->WriteInteger(QStringLiteral("Save"), QStringLiteral("SaveLocationID"), 0);
    int asked = 0, answer = QDialog::Rejected, preselected = 0;
    h->OnRunSaveUpload = [&](TSaveUploadDialog& D) {
        ++asked;
        preselected = D.Location();
        return answer;
    };
    ASSERT_NE(h->FTPTabForm(), nullptr);  // the remote files panel lists the folder
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Box");
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(h->FTPConnected());
    h->FTPLoadFile(QStringLiteral("loc.txt"));
    Settle();
    TQvDocumentMemo* m = F->Documents()->GetMemoControl();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/loc.txt"));
    m->InsertText(QStringLiteral("one "), false);
    QFile f(home + QStringLiteral("/loc.txt"));
    auto server = [&] {
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        f.close();
        return b;
    };

    // Cancel: nothing saved.
    F->DocumentCommands()->FileSaveCurrent(nullptr);
    Settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(preselected, 100);
    EXPECT_TRUE(m->Modified());
    EXPECT_EQ(server(), QByteArray("location\n"));
    // 101: uploaded, the tab saved; the next save asks no more.
    answer = 101;
    F->DocumentCommands()->FileSaveCurrent(nullptr);
    Settle();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(server(), QByteArray("one location\n"));
    EXPECT_FALSE(m->Modified());
    EXPECT_EQ(m->LocalRemoteID(), 101);
    m->InsertText(QStringLiteral("two "), false);
    F->DocumentCommands()->FileSaveCurrent(nullptr);
    Settle();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(server(), QByteArray("one two location\n"));
    // Save All takes the remembered location too (the upload queued and started after the run).
    m->InsertText(QStringLiteral("three "), false);
    F->DocumentCommands()->SaveAllFiles();
    Settle();
    EXPECT_EQ(server(), QByteArray("one two three location\n"));
    EXPECT_FALSE(m->Modified());
    // 100: the entry is cleared and the document saved locally (through the save dialog: its path is a bare name).
    m->SetLocalRemoteID(0);
    answer = 100;
    const QString local = Data + QStringLiteral("/saved-loc.txt");
    F->DocumentCommands()->ExecuteSave = [&](TSaveDialogState& D, bool) {
        D.FileName = local;
        return true;
    };
    m->InsertText(QStringLiteral("four "), false);
    F->DocumentCommands()->FileSaveCurrent(nullptr);
    Settle();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(preselected, 101);
    EXPECT_TRUE(m->ServerPath().isEmpty());
    EXPECT_FALSE(m->LoadedFromServer());
    EXPECT_TRUE(QFileInfo::exists(local));
    EXPECT_EQ(server(), QByteArray("one two three location\n"));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    h->FTPDisconnect();
}

// Save All (Remote) asks the location of the whole run: 101 uploads (saved by the run's end), 102 saves the local
// file and uploads, 100 saves locally and ends the remote binding, Cancel changes nothing; without a connection it
// offers to connect and saves nothing.
TEST_F(TMainFormFixture, RemoteSaveAllLocations) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    for (const char* n : {"/all101.txt", "/all102.txt", "/all100.txt", "/allcancel.txt"}) PutTestFile(home + QLatin1String(n), "text\n");
    s.GiveToUser(home);
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    int promptAnswer = 1;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return promptAnswer;
    };
    int answer = 0, preselected = 0, asked = 0;
    h->OnRunSaveUpload = [&](TSaveUploadDialog& D) {
        ++asked;
        preselected = D.Location();
        return answer;
    };
    QString localTarget;
    F->DocumentCommands()->ExecuteSave = [&](TSaveDialogState& D, bool) {
        D.FileName = localTarget;
        return true;
    };
    ASSERT_NE(h->FTPTabForm(), nullptr);
    TRemoteConnectOrder o;
    o.ProfileName = QStringLiteral("Quick");  // not a stored profile: the upload goes as the shared connection
    o.Request.Host = QStringLiteral("localhost");
    o.Request.Port = port;
    o.Request.User = s.UserName();
    o.Request.Password = s.Password();
    h->Remote().FTPConnect(o);
    ASSERT_TRUE(h->FTPConnected());
    auto read = [](const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    struct TCase {
        const char* Name;
        int Answer;
        QByteArray Server, Local;
        bool Modified, Remote;
    };
    const TCase cases[] = {
        {"all101.txt", 101, "x text\n", "<none>", false, true},
        {"all102.txt", 102, "x text\n", "x text\n", false, true},
        {"all100.txt", 100, "text\n", "x text\n", false, false},
        {"allcancel.txt", QDialog::Rejected, "text\n", "<none>", true, true},
    };
    int last = 100;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QLatin1String(c.Name), entry = QStringLiteral("Quick|") + home + u'/' + name;
        h->FTPLoadFile(name);
        Settle();
        TQvDocumentMemo* m = F->Documents()->GetMemoControl();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->ServerPath(), entry);
        m->InsertText(QStringLiteral("x "), false);
        localTarget = Data + QStringLiteral("/saved-") + name;
        answer = c.Answer;
        const int before = asked;
        h->SaveAllFilesRemote();
        Settle();
        EXPECT_EQ(asked, before + 1);
        EXPECT_EQ(preselected, last);
        if (c.Answer >= 100) last = c.Answer;
        EXPECT_EQ(read(home + u'/' + name), c.Server);
        EXPECT_EQ(read(localTarget), c.Local);
        EXPECT_EQ(m->Modified(), c.Modified);
        EXPECT_EQ(m->ServerPath(), c.Remote ? entry : QString());
        EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    }

    // Not connected: the connect question (No here); no location question, nothing saved.
    h->FTPDisconnect();
    promptAnswer = mrNo;
    const int before = asked;
    EXPECT_FALSE(h->SaveAllFilesRemote());
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("not connected"))) << qPrintable(prompts[0]);
    EXPECT_EQ(asked, before);
    EXPECT_FALSE(h->FTPConnected());
    EXPECT_EQ(read(home + QStringLiteral("/allcancel.txt")), QByteArray("text\n"));
}

// The commands of the remote folder browser over vsftpd: Open from server opens the two picked files, Save As
// (Remote) into another folder moves the document's entry and name, Upload As leaves the document as it was.
TEST_F(TMainFormFixture, RemoteBrowserOpenSaveAsAndUploadAs) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/pick/one.txt"), "one\r\n");
    PutTestFile(home + QStringLiteral("/pick/two.txt"), "two\n");
    QDir().mkpath(home + QStringLiteral("/other"));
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
    TRemoteRequest r;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = port;
    r.User = s.UserName();
    r.Password = s.Password();
    r.Passive = true;
    // What the user picks: a folder and, in open mode, rows; in save mode a typed name (empty: cancel).
    QString folder, typed;
    QStringList rows;
    h->OnRunRemoteBrowser = [&](TSaveAsRemoteForm& B) {
        if (!B.ConnectProfile(QStringLiteral("Box"), r, folder)) return false;
        if (B.FOpenFilesMode) {
            for (int i = 0; i < B.FTPListView->topLevelItemCount(); ++i)
                if (rows.contains(B.FTPListView->topLevelItem(i)->text(0))) B.FTPListView->topLevelItem(i)->setSelected(true);
        } else {
            B.txtFileName->setText(typed);
        }
        return !B.txtFileName->text().isEmpty();
    };

    folder = home + QStringLiteral("/pick");
    rows = {QStringLiteral("one.txt"), QStringLiteral("two.txt")};
    h->OpenFromServerActionExecute();
    Settle();
    for (const char* n : {"one.txt", "two.txt"}) {
        int page = -1, group = -1;
        EXPECT_NE(F->Documents()->FindDocMemo(QStringLiteral("Box|") + home + QStringLiteral("/pick/") + QLatin1String(n), page,
                                              group, true, true),
                  nullptr)
            << n;
    }
    TQvDocumentMemo* m = F->Documents()->GetMemoControl();
    ASSERT_NE(m, nullptr);
    const QString first = m->ServerPath();

    // Save As (Remote) into "other" under a new name: the server's new file, the entry and the local name move.
    m->InsertText(QStringLiteral("+"), false);
    folder = home + QStringLiteral("/other");
    typed = QStringLiteral("moved.txt");
    h->FTPSaveAsActionExecute(false);
    Settle();
    EXPECT_EQ(m->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/other/moved.txt"));
    EXPECT_EQ(QFileInfo(m->FilePath()).fileName(), QLatin1String("moved.txt"));
    EXPECT_FALSE(m->Modified());
    QFile moved(home + QStringLiteral("/other/moved.txt"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    const QByteArray movedText = moved.readAll();
    EXPECT_TRUE(movedText.startsWith('+')) << movedText.constData();

    // Upload As: the copy lands, the document keeps entry and modified mark.
    m->InsertText(QStringLiteral("#"), false);
    typed = QStringLiteral("copy.txt");
    h->FTPSaveAsActionExecute(true);
    Settle();
    EXPECT_EQ(m->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/other/moved.txt"));
    EXPECT_TRUE(m->Modified());
    QFile copy(home + QStringLiteral("/other/copy.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().left(2), QByteArray("+#"));
    // Cancel in the browser: nothing changes.
    typed.clear();
    h->FTPSaveAsActionExecute(false);
    EXPECT_EQ(m->ServerPath(), QStringLiteral("Box|") + home + QStringLiteral("/other/moved.txt"));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    Q_UNUSED(first);
}

namespace {

// Waits (the event loop running) until Condition holds or Ms pass.
bool WaitTrue(const std::function<bool()>& Condition, int Ms) {
    QElapsedTimer t;
    t.start();
    while (!Condition()) {
        if (t.elapsed() > Ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QByteArray FileBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A UTF-16 file with mark over SFTP keeps its encoding and line breaks through Save (Remote). On the slowed
// server a save cut by the server's death keeps everything (the tab modified with the typed text, its local
// copy whole, the failure naming the entry) and saving again after the restart repairs the server's file; a
// download cut in the middle opens nothing and lists its entry.
TEST_F(TMainFormFixture, RemoteDocumentsOverSftpAndCutConnections) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home();
    QByteArray utf16("\xFF\xFE", 2);
    for (const QString& line : {QStringLiteral("Grüße\r\n"), QStringLiteral("zweite Zeile\r\n")})
        utf16 += QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    PutTestFile(home + QStringLiteral("/u16.txt"), utf16);
    QByteArray big;
    for (int i = 0; big.size() < 400000; ++i) big += "line " + QByteArray::number(i) + "\n";
    PutTestFile(home + QStringLiteral("/big.txt"), big);
    PutTestFile(home + QStringLiteral("/cut.txt"), big);
    s.GiveToUser(home);
    const int sshPort = s.SshPort(), slowPort = s.FtpPort(QvFtpServerMode::Slow);
    ASSERT_GT(sshPort, 0) << qPrintable(s.LastError());
    ASSERT_GT(slowPort, 0) << qPrintable(s.LastError());
    // sshd's host key known to OpenSSH: the transfer threads connect without a question.
    QTemporaryDir sshHome;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", sshHome.path().toUtf8());
    QDir().mkpath(sshHome.path() + QStringLiteral("/.ssh"));
    const QList<QByteArray> pub = FileBytes(s.SshHostKeyPub()).trimmed().split(' ');
    ASSERT_GE(pub.size(), 2);
    PutTestFile(sshHome.path() + QStringLiteral("/.ssh/known_hosts"),
                "[127.0.0.1]:" + QByteArray::number(sshPort) + ' ' + pub[0] + ' ' + pub[1] + '\n');
    struct TRestoreHome {
        QByteArray Home;
        ~TRestoreHome() { qputenv("HOME", Home); }
    } restore{oldHome};

    TEntry sftp;
    sftp.Name = QStringLiteral("Ssh");
    sftp.Address = QStringLiteral("localhost");
    sftp.UserName = s.UserName();
    sftp.Password = s.Password();
    sftp.Port = sshPort;
    sftp.Server = 3;
    TEntry slow = sftp;
    slow.Name = QStringLiteral("Slow");
    slow.Server = 0;
    slow.Port = slowPort;
    slow.Passive = true;
    SaveProfiles(ProfilesFilePath(GetUserDataFolder()), {sftp, slow});
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    QStringList prompts;
    h->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    auto open = [&](const QString& Entry) -> TQvDocumentMemo* {
        h->OpenRemoteFiles({Entry.section(u'/', -1) + u'=' + Entry});
        TQvDocumentMemo* m = nullptr;
        WaitTrue([&] {
            int page = -1, group = -1;
            m = F->Documents()->FindDocMemo(Entry, page, group, true, true);
            return m != nullptr || !prompts.isEmpty();
        }, 30000);
        return m;
    };

    // UTF-16 with mark over SFTP: the typed line lands in the file's encoding and line breaks.
    const QString u16 = QStringLiteral("Ssh|") + home + QStringLiteral("/u16.txt");
    TQvDocumentMemo* u = open(u16);
    ASSERT_NE(u, nullptr) << qPrintable(prompts.join(u'\n'));
    EXPECT_EQ(u->Lines()->Text().left(5), QStringLiteral("Grüße"));
    u->InsertText(QStringLiteral("neu\r\n"), false);
    h->FTPSaveActionExecute();
    ASSERT_TRUE(WaitTrue([&] { return !u->Modified() || !prompts.isEmpty(); }, 30000)) << qPrintable(prompts.join(u'\n'));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    const QString neu = QStringLiteral("neu\r\n");
    EXPECT_EQ(FileBytes(home + QStringLiteral("/u16.txt")),
              QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(neu.utf16()), neu.size() * 2) + utf16.mid(2));

    // The slowed server killed while Save (Remote) uploads.
    const QString bigEntry = QStringLiteral("Slow|") + home + QStringLiteral("/big.txt");
    TQvDocumentMemo* b = open(bigEntry);
    ASSERT_NE(b, nullptr) << qPrintable(prompts.join(u'\n'));
    b->InsertText(QStringLiteral("typed first\n"), false);
    const QByteArray expected = "typed first\n" + big;
    QTimer killer;
    killer.setInterval(20);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        // (The upload goes to a temporary name beside the file until it is whole.)
        const qint64 part = QFileInfo(home + QStringLiteral("/.big.txt.qvpart")).size();
        if (part > 0 && part < expected.size()) {
            s.KillFtp(QvFtpServerMode::Slow);
            killer.stop();
        }
    });
    killer.start();
    h->FTPSaveActionExecute();
    ASSERT_TRUE(WaitTrue([&] { return !prompts.isEmpty(); }, 60000));
    killer.stop();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(RemoteEntryText(bigEntry))) << qPrintable(prompts[0]);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("unchanged"))) << qPrintable(prompts[0]);
    EXPECT_EQ(FileBytes(home + QStringLiteral("/big.txt")), big);  // the server's file is whole
    EXPECT_TRUE(b->Modified());
    EXPECT_TRUE(b->Lines()->Text().startsWith(QStringLiteral("typed first"))) << qPrintable(b->Lines()->Text().left(40));
    // The upload copy in the temporary folder (the tab's path is the remote file's bare name) is whole.
    EXPECT_EQ(FileBytes(h->GetTempDir() + u'/' + QFileInfo(b->FilePath()).fileName()), expected) << qPrintable(b->FilePath());
    prompts.clear();
    // Back again: saving again repairs the server's file.
    ASSERT_EQ(s.FtpPort(QvFtpServerMode::Slow), slowPort) << qPrintable(s.LastError());
    h->FTPSaveActionExecute();
    ASSERT_TRUE(WaitTrue([&] { return !b->Modified() || !prompts.isEmpty(); }, 60000));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    EXPECT_EQ(FileBytes(home + QStringLiteral("/big.txt")), expected);

    // A download cut in the middle: nothing opens, the entry is listed.
    const QString cutEntry = QStringLiteral("Slow|") + home + QStringLiteral("/cut.txt");
    const int pages = F->Documents()->GetPageControlFromIndex(F->Documents()->ActiveDocumentView())->PageCount();
    QTimer cutter;
    cutter.setInterval(20);
    QObject::connect(&cutter, &QTimer::timeout, [&] {
        for (const QFileInfo& fi : QDir(h->GetTempDir()).entryInfoList({QStringLiteral(".*.qvpart")}, QDir::Files | QDir::Hidden))
            if (fi.size() > 0) {
                s.KillFtp(QvFtpServerMode::Slow);
                cutter.stop();
                return;
            }
    });
    cutter.start();
    EXPECT_EQ(open(cutEntry), nullptr);
    cutter.stop();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(RemoteEntryText(cutEntry))) << qPrintable(prompts[0]);
    EXPECT_EQ(F->Documents()->GetPageControlFromIndex(F->Documents()->ActiveDocumentView())->PageCount(), pages);
    s.FtpPort(QvFtpServerMode::Slow);
}

// The site dialog's "..." of the Remote tab through the folder browser against sshd: the chosen "www" folder
// becomes the site's root and, with the web path empty, "http://" and the server's address.
TEST_F(TMainFormFixture, SiteDialogBrowsesTheSftpServerForTheRoot) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString home = s.Home();
    PutTestFile(home + QStringLiteral("/www/index.html"), "<p>");
    s.GiveToUser(home);
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    QTemporaryDir sshHome;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", sshHome.path().toUtf8());
    QDir().mkpath(sshHome.path() + QStringLiteral("/.ssh"));
    const QList<QByteArray> pub = FileBytes(s.SshHostKeyPub()).trimmed().split(' ');
    ASSERT_GE(pub.size(), 2);
    PutTestFile(sshHome.path() + QStringLiteral("/.ssh/known_hosts"),
                "[127.0.0.1]:" + QByteArray::number(port) + ' ' + pub[0] + ' ' + pub[1] + '\n');
    struct TRestoreHome {
        QByteArray Home;
        ~TRestoreHome() { qputenv("HOME", Home); }
    } restore{oldHome};
    auto F = Create();
    TMainFormHelper* h = F->Helper();
    TRemoteRequest r;
    r.Kind = TRemoteKind::Sftp;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = port;
    r.User = s.UserName();
    r.Password = s.Password();
    r.SshLogin = 1;
    h->OnRunRemoteBrowser = [&](TSaveAsRemoteForm& B) {
        EXPECT_TRUE(B.FSelectDir);
        if (!B.ConnectProfile(QStringLiteral("Ssh"), r, home)) return false;
        for (int i = 0; i < B.FTPListView->topLevelItemCount(); ++i)
            if (B.FTPListView->topLevelItem(i)->text(0) == QLatin1String("www")) {
                B.FTPListView->setCurrentItem(B.FTPListView->topLevelItem(i));
                B.FTPListView->topLevelItem(i)->setSelected(true);
            }
        B.txtFileName->setText(QStringLiteral("www"));
        return true;
    };
    std::unique_ptr<TQvMemIniFile> store = OpenSitesIni(GetUserDataFolder());
    TNewSiteHooks hooks;
    hooks.BrowseRemote = [h](QString& Profile, QString& Folder, QString& Address) {
        return h->RunFolderBrowser(Profile, Folder, Address);
    };
    TNewSiteForm dlg(store, hooks);
    dlg.NewSiteMode = true;
    dlg.SetSiteName(QStringLiteral("*"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(dlg.btnRemotePath, Qt::LeftButton);
    EXPECT_EQ(dlg.ProfileName(), QStringLiteral("Ssh"));
    EXPECT_EQ(dlg.txtRemotePath->text(), home + QStringLiteral("/www"));
    EXPECT_EQ(dlg.txtWebPath->text(), QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(dlg.lblRemoteProfile->text(), QStringLiteral("Ssh"));
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
}
