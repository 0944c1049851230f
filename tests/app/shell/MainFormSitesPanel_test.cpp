// The site panel in the main window: made once through the dock panel's maker, a site of the store opened from it
// names the dock, starts the site language-server timer, and closing the window closes the site.
#include "MainFormFixture.h"

#include "TimerPool.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "tests/support/RemoteTestServers.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/SitesForm.h"
#include "app/projects/DocumentSymbols.h"

#include <QComboBox>

#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include "lsp/XLSPClient.h"

// Takes a stored site through its life in the main window: opened in the panel, felt by the dock
// title, the LSPSites timer item, the symbols list and the language servers, and closed again. The
// site tests write the site store before Create, because the window works from what is on disk,
// then make the panel through the helper and open the site by name. OpenSite and CloseSite are the
// two events whose effects are checked. One test adds a local SSH server and a remote profile, and
// the last one needs no site and checks deleting in an editor.
TEST_F(TMainFormFixture, SitesPanelOpensASiteNamesTheDockAndClosesWithTheWindow) {
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings s;
        s.Name = QStringLiteral("Home page");
        s.LocalPath = local;
        ASSERT_EQ(WriteSite(*ini, s), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    F->Helper()->CreateSitesForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    ASSERT_NE(panel, nullptr);
    F->Helper()->CreateSitesForm();  // once
    EXPECT_EQ(F->Helper()->SitesForm(), panel);
    QDockWidget* dock = F->DockPanel(QStringLiteral("SidePanelSites"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Sites"));
    ASSERT_TRUE(F->TimerPool());
    F->TimerPool()->SetEnabled(TTimerPool::LSPSites, false);

    panel->OpenSite(QStringLiteral("Home page"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Sites - Home page"));
    EXPECT_TRUE(F->TimerPool()->Enabled(TTimerPool::LSPSites));
    ASSERT_EQ(panel->LocalTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(panel->LocalTreeView->topLevelItem(0)->childCount(), 1);

    F->Helper()->CloseSite(false);
    EXPECT_TRUE(panel->SiteName().isEmpty());
    panel->OpenSite(QStringLiteral("Home page"));
    ASSERT_EQ(panel->SiteName(), QStringLiteral("Home page"));
    // The window's close closes the open site.
    QPointer<TSitesForm> guard(panel);
    EXPECT_TRUE(F->close());
    if (guard) EXPECT_TRUE(guard->SiteName().isEmpty());
}

// The document symbols panel lists the files below an open site's local root (in sub-folders too, hidden ones as
// the site says) and drops them when the site closes.
TEST_F(TMainFormFixture, AnOpenSitesFilesAreListedInTheDocumentSymbolsPanel) {
    // One file lies at the root, one in a sub-folder and one is hidden, so the list shows both the
    // descent into folders and the filter.
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/main.cpp"), "int main() { return 0; }\n");
    PutTestFile(local + QStringLiteral("/lib/util.cpp"), "int add(int a, int b) { return a + b; }\n");
    PutTestFile(local + QStringLiteral("/.hidden.cpp"), "\n");
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings s;
        s.Name = QStringLiteral("Shown");
        s.LocalPath = local;
        // With hidden files left out, the three files on disk give two entries.
        s.IncludeHidden = false;
        ASSERT_EQ(WriteSite(*ini, s), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    F->Helper()->CreateSitesForm();
    // The symbols panel exists before the site is opened, so OpenSite has to fill a panel that is
    // already there.
    F->Helper()->CreateDocumentSymbolForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    TDocumentSymbolsForm* symbols = F->DocumentSymbolsForm();
    ASSERT_TRUE(panel && symbols);
    // Reads the combo box anew at each call, so the same helper serves before, during and after
    // the open site.
    auto listed = [&] {
        QStringList names;
        for (int i = 0; i < symbols->ComboBox1->count(); ++i) names << symbols->ComboBox1->itemText(i);
        return names;
    };
    EXPECT_TRUE(listed().isEmpty());
    panel->OpenSite(QStringLiteral("Shown"));
    // Entries are bare file names: lib/util.cpp is listed as util.cpp.
    EXPECT_EQ(listed(), QStringList({QStringLiteral("main.cpp"), QStringLiteral("util.cpp")}));
    F->Helper()->CloseSite(false);
    EXPECT_TRUE(listed().isEmpty());
}

// The site language-server timer item: a site without servers turns it off and starts nothing; a site with
// clangd starts it on the next tick, and the site's documents find it by extension.
TEST_F(TMainFormFixture, SiteLanguageServersStartWithTheSite) {
    // The test starts a real server process, so it is skipped where clangd is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("clangd")).isEmpty()) GTEST_SKIP() << "no clangd";
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/main.cpp"), "int main() { return 0; }\n");
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings plain;
        plain.Name = QStringLiteral("Plain");
        plain.LocalPath = local;
        ASSERT_EQ(WriteSite(*ini, plain), TSiteNameProblem::None);
        TSiteSettings coded;
        coded.Name = QStringLiteral("Coded");
        // Both sites share one local folder, so the entry in Servers is what makes them behave
        // differently.
        coded.LocalPath = local;
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = QStringLiteral("site-clangd");
        o->LSPServerPath = QStringLiteral("clangd");
        o->LSPCommandline = true;
        // The entry pairs an extension with a language id: looking up .cpp later gives the id cpp.
        o->LSPExtensions = {QStringLiteral(".cpp=cpp")};
        // The site takes ownership of the options, and o is empty from here on.
        coded.Servers.push_back(std::move(o));
        ASSERT_EQ(WriteSite(*ini, coded), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    // Answers the question about trusting the server with yes, so the start does not wait for a
    // user.
    F->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
    F->Helper()->CreateSitesForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    ASSERT_NE(panel, nullptr);
    TTimerPool* pool = F->TimerPool();
    ASSERT_TRUE(pool);
    // The item is switched off first, so finding it enabled afterwards proves that OpenSite did
    // it.
    pool->SetEnabled(TTimerPool::LSPSites, false);
    panel->OpenSite(QStringLiteral("Plain"));
    ASSERT_TRUE(pool->Enabled(TTimerPool::LSPSites));
    // The test plays the tick itself instead of waiting for the pool, which makes the moment of
    // the start certain.
    F->Helper()->TimerLSPSitesTimer();
    EXPECT_FALSE(pool->Enabled(TTimerPool::LSPSites));
    EXPECT_EQ(F->Helper()->LSPGetServer(QStringLiteral("site-clangd")), nullptr);
    QvLsp::TLSPClient* client = nullptr;
    QString id;
    // An empty name means that no server handles the extension.
    EXPECT_TRUE(F->Helper()->FindLSPFromExtension(QStringLiteral(".cpp"), client, id).isEmpty());

    // Plain is still open here, so this also goes from one site straight to another.
    panel->OpenSite(QStringLiteral("Coded"));
    ASSERT_TRUE(pool->Enabled(TTimerPool::LSPSites));
    EXPECT_EQ(F->Helper()->LSPGetServer(QStringLiteral("site-clangd")), nullptr);  // not before the tick
    F->Helper()->TimerLSPSitesTimer();
    EXPECT_FALSE(pool->Enabled(TTimerPool::LSPSites));
    // The process starts in the background: the server can be known before it runs, so both are
    // polled for up to 20 seconds while events are handled.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto* c = F->Helper()->LSPGetServer(QStringLiteral("site-clangd"));
        return c && c->IsRunning();
    }, 20000));
    EXPECT_EQ(F->Helper()->FindLSPFromExtension(QStringLiteral(".cpp"), client, id), QStringLiteral("site-clangd"));
    EXPECT_EQ(client, F->Helper()->LSPGetServer(QStringLiteral("site-clangd")));
    EXPECT_EQ(id, QStringLiteral("cpp"));
    ASSERT_NE(F->Helper()->GetLSPSiteSetting(QStringLiteral("site-clangd")), nullptr);
    // Closing the site closes its server.
    F->Helper()->CloseSite(false);
    // A server that is gone and one that is still listed but stopped both count as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto* c = F->Helper()->LSPGetServer(QStringLiteral("site-clangd"));
        return !c || !c->IsRunning();
    }, 20000));
}

// Files of the site's trees open as documents: a local file as itself; two server files (SFTP) through copies of
// their own as remote documents of "profile|path", which Save (Remote) writes back to the server.
TEST_F(TMainFormFixture, SiteTreeFilesOpenAndRemoteOnesSaveBack) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    const QString root = s.Home() + QStringLiteral("/siteopen");
    // The folder lies in the server's home and not below Dir, so remains of an earlier run are
    // removed here and the test removes its own at the end.
    QDir(root).removeRecursively();
    PutTestFile(root + QStringLiteral("/a.html"), "<p>a</p>\n");
    PutTestFile(root + QStringLiteral("/b.html"), "<p>b</p>\n");
    s.GiveToUser(root);
    QTemporaryDir sshHome;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", sshHome.path().toUtf8());
    // Any ASSERT_ below can leave the test early, so a destructor puts HOME back. It is declared
    // before F and after sshHome: the window is destroyed while HOME still names the test's
    // folder, and that folder is deleted only after HOME is restored.
    struct TRestoreHome {
        QByteArray Home;
        ~TRestoreHome() { qputenv("HOME", Home); }
    } restore{oldHome};
    {
        QFile pubFile(s.SshHostKeyPub());
        ASSERT_TRUE(pubFile.open(QIODevice::ReadOnly));
        const QList<QByteArray> pub = pubFile.readAll().trimmed().split(' ');
        // A public key line holds the key type, the key and perhaps a comment; only the first two
        // parts are used.
        ASSERT_GE(pub.size(), 2);
        QByteArray known;
        // With a port in the entry, known_hosts wants the host in brackets: port 2222 gives
        // "[localhost]:2222", then the key type and the key. With the key listed for both names
        // the host is already known when the window connects.
        for (const char* host : {"localhost", "127.0.0.1"})
            known += "[" + QByteArray(host) + "]:" + QByteArray::number(port) + ' ' + pub[0] + ' ' + pub[1] + '\n';
        PutTestFile(sshHome.path() + QStringLiteral("/.ssh/known_hosts"), known);
    }
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/index.html"), "<p>local</p>\n");
    TEntry e;
    e.Name = QStringLiteral("Live");
    e.Address = QStringLiteral("localhost");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Server = 3;
    SaveProfiles(ProfilesFilePath(Data), {e});
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings site;
        site.Name = QStringLiteral("Shop");
        site.LocalPath = local;
        // The site refers to its profile by name, so this must equal the Name of the entry saved
        // above. The same name begins the remote documents' entries below.
        site.Profile = QStringLiteral("Live");
        site.RemoteRootPath = root;
        ASSERT_EQ(WriteSite(*ini, site), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    QStringList prompts;
    // Prompts are answered at once and their texts kept, so that a wait can end on one and a
    // failure can print them.
    F->Helper()->OnPrompt = [&](const QString&, const QString& Text, int, TPromptType) {
        prompts << Text;
        return 1;
    };
    F->Helper()->CreateSitesForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    ASSERT_NE(panel, nullptr);
    panel->OpenSite(QStringLiteral("Shop"));
    // The local file.
    QTreeWidgetItem* lroot = panel->LocalTreeView->topLevelItem(0);
    ASSERT_TRUE(lroot && lroot->childCount() == 1);
    // OpenSelected works on the tree's selection, so the item is selected first.
    lroot->child(0)->setSelected(true);
    panel->OpenSelected(panel->LocalTreeView);
    ASSERT_NE(F->Documents()->GetMemoControl(), nullptr);
    EXPECT_EQ(F->Documents()->GetMemoControl()->FilePath(), local + QStringLiteral("/index.html"));
    // The server's files.
    panel->stRemote->click();
    // The listing arrives in the background. A connection count of 0 alone does not show that it
    // has come, so a root item is required too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->ConnectionCount() == 0 && panel->RemoteTreeView->topLevelItemCount() > 0; }, 30000));
    QTreeWidgetItem* rroot = panel->RemoteTreeView->topLevelItem(0);
    ASSERT_EQ(rroot->childCount(), 2);
    // Both files are selected before a single OpenSelected call, which has to open the two of
    // them.
    for (int i = 0; i < 2; ++i) rroot->child(i)->setSelected(true);
    panel->OpenSelected(panel->RemoteTreeView);
    const QString entryA = QStringLiteral("Live|") + root + QStringLiteral("/a.html");
    const QString entryB = QStringLiteral("Live|") + root + QStringLiteral("/b.html");
    TQvDocumentMemo *a = nullptr, *b = nullptr;
    // The two downloads can finish at different times, so each round looks up both documents again
    // and ends only when neither is null.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        int page = -1, group = -1;
        a = F->Documents()->FindDocMemo(entryA, page, group, true, true);
        b = F->Documents()->FindDocMemo(entryB, page, group, true, true);
        return a && b;
    }, 30000)) << qPrintable(prompts.join(u'\n'));
    // Eight characters cover the tag and its text and leave the line break out of the comparison.
    EXPECT_EQ(a->Lines()->Text().left(8), QStringLiteral("<p>a</p>"));
    EXPECT_TRUE(a->LoadedFromServer());
    // Save (Remote) of one of them: the server's file holds the text, the tab is saved.
    F->Documents()->SetActiveDocumentView(0);
    a->setFocus();
    a->InsertText(QStringLiteral("new "), false);
    int page = -1, group = -1;
    // The save command takes no document, so the tab of a.html is found by its entry and brought
    // to the front; otherwise b.html could be the one saved.
    F->Documents()->FindDocMemo(entryA, page, group, true, true);
    if (TPageControl* pc = F->Documents()->GetPageControlFromIndex(group)) pc->setCurrentIndex(page);
    ASSERT_EQ(F->Documents()->GetMemoControl(), a);
    F->Helper()->FTPSaveActionExecute();
    // Ends on a prompt as well as on success, so a refused save is reported at once instead of
    // after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a->Modified() || !prompts.isEmpty(); }, 30000));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'\n'));
    // The server runs on this machine, so its file is read straight from disk, independent of what
    // the editor believes it saved.
    QFile up(root + QStringLiteral("/a.html"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("new <p>a</p>\n"));
    F->Helper()->CloseSite(false);
    QDir(root).removeRecursively();
}

// DeleteInMemo: the selection goes as one undo step; a read-only editor keeps its text.
TEST_F(TMainFormFixture, DeleteInMemoRemovesTheSelectionAsOneStep) {
    const QString file = Dir.path() + QStringLiteral("/del.txt");
    PutTestFile(file, "keep remove keep\n");
    auto F = Create();
    F->Helper()->DeleteInMemo();  // no editor: nothing
    ASSERT_TRUE(F->Documents()->OpenFile(file));
    TQvDocumentMemo* m = F->Documents()->GetMemoControl();
    ASSERT_NE(m, nullptr);
    // Start 5 and length 7 cover "remove " with its trailing space, which leaves "keep keep", 9
    // characters. The cast picks the base class's SetSelection.
    static_cast<TQvMemo*>(m)->SetSelection(5, 7, true);
    F->Helper()->DeleteInMemo();
    EXPECT_EQ(m->Lines()->Text().left(9), QStringLiteral("keep keep"));
    // A single Undo has to bring back the whole selection; the 16 characters compared are the full
    // original line.
    m->Undo();
    EXPECT_EQ(m->Lines()->Text().left(16), QStringLiteral("keep remove keep"));
    m->SetReadOnly(true);
    // The text is selected again, so an unchanged line is due to the read-only state and not to an
    // empty selection.
    static_cast<TQvMemo*>(m)->SetSelection(5, 7, true);
    F->Helper()->DeleteInMemo();
    EXPECT_EQ(m->Lines()->Text().left(16), QStringLiteral("keep remove keep"));
}
