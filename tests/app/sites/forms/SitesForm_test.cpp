// The site manager panel offscreen: a site of the store with its remote server on sshd (SFTP) and its test server
// on vsftpd (FTPS), the trees' listings, the queue of jobs, the idle timers, the path mappings and the selections.
#include "app/sites/forms/SitesForm.h"
#include "app/sites/forms/SitePermissions.h"
#include "app/remote/SyncReportDialog.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "common/QvIniFiles.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Plays the program around the panel. Its hooks write what the panel asks for or reports into
// plain counters and lists, which the tests read afterwards. The hooks capture this object's
// address, so it must outlive the forms built on it: tests declare it before the form, and the
// server fixture keeps it as a member, which is destroyed after the test body's locals.
struct TPanelHost {
    QStringList Messages, Captions;
    QList<int> Images;
    int LSPTimer = 0, Jobs = 0, HostKeys = 0, ChangedKeys = 0;
    // Read at the moment the question comes, not when the hooks are made, so a test can change the
    // answer while a form is alive.
    THostKeyAnswer KeyAnswer = THostKeyAnswer::AcceptAndStore;
    // Returns a fresh set by value, so a test can replace or add hooks on its own copy before
    // building the form. Data is copied into the folder hook, while the recording hooks share this
    // one host, so the counts of several forms add up.
    TSitesFormHooks Hooks(const QString& Data) {
        TSitesFormHooks k;
        // Hands back the third argument, the default text, so the expected captions and messages
        // in the tests are the built-in English ones. The language test replaces this hook.
        k.Text = [](const QString&, const QString&, const QString& D) { return D; };
        k.Image = [this](int i) {
            Images << i;
            return QIcon();
        };
        k.DataFolder = [Data] { return Data; };
        k.Message = [this](const QString& T) { Messages << T; };
        k.AskHostKey = [this](const TRemoteHostKey&, bool Changed) {
            // A changed key counts in both numbers: one unknown key followed by one changed key
            // gives HostKeys 2 and ChangedKeys 1.
            ++HostKeys;
            if (Changed) ++ChangedKeys;
            return KeyAnswer;
        };
        k.AskCertificate = [](const QString&, const TRemoteCertInfo&) { return true; };
        k.AskOverwrite = [](const QString&, const QString&) { return 7; };
        k.SetCaption = [this](const QString& C) { Captions << C; };
        k.EnableLSPTimer = [this] { ++LSPTimer; };
        return k;
    }
};

// A site of Name whose local root is the data folder itself (its Data folder made), not yet stored.
TSiteSettings SiteInData(const QString& Data, const QString& Name) {
    QDir().mkpath(Data + QStringLiteral("/Data"));
    TSiteSettings s;
    s.Name = Name;
    s.LocalPath = Data;
    return s;
}

// Returns nothing because the ASSERT macros need a void function. A failed assertion leaves this
// helper before UpdateFile but does not end the calling test.
void WriteSiteToStore(const QString& Data, const TSiteSettings& S) {
    auto ini = OpenSitesIni(Data);
    ASSERT_EQ(WriteSite(*ini, S), TSiteNameProblem::None);
    ini->UpdateFile();
}

// Runs the event loop on the test's own thread until no job runs and none waits, or returns false
// after Ms. Both numbers are needed: with jobs still queued, a moment without a running one is not
// the end. ConnectionCount follows running work, not open connections: the tests find a server
// still connected after this returns true.
bool WaitIdle(TSitesForm& F, int Ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        // Events are handled before the check, so a follow-up job started by a finished one is
        // already counted when the numbers are read.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (F.ConnectionCount() == 0 && F.QueuedJobs() == 0) return true;
        // processEvents returns at once when nothing is pending, so the short sleep keeps this
        // loop from taking a whole core from the threads and servers it waits for.
        QThread::msleep(2);
    }
    return false;
}

// Texts of the direct children in tree order. A null node gives an empty list, so a missing folder
// shows up as a failed comparison rather than a crash.
QStringList Children(QTreeWidgetItem* N) {
    QStringList out;
    for (int i = 0; N && i < N->childCount(); ++i) out << N->child(i)->text(0);
    return out;
}

// The first direct child with exactly this text, or null; a null N also gives null, so calls can
// be nested. A listing can replace nodes, so tests look a node up again after a job that refills
// its parent.
QTreeWidgetItem* Child(QTreeWidgetItem* N, const QString& Text) {
    for (int i = 0; N && i < N->childCount(); ++i)
        if (N->child(i)->text(0) == Text) return N->child(i);
    return nullptr;
}

TEST(SitesForm, MappingsAndButtonsWithoutServers) {
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/Data"));
    // The root lies two folders deep, which leaves room for the near misses further down, a
    // sibling whose name starts the same and a path that merely contains the root.
    const QString local = data.path() + QStringLiteral("/srv/site");
    QDir().mkpath(local + QStringLiteral("/css"));
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    TSiteSettings s;
    s.Name = QStringLiteral("Plain");
    s.LocalPath = local;
    // The trailing slash must not reach mapped paths: the local root maps to "/public" and
    // css/a.css to "/public/css/a.css", with no doubled slash.
    s.RemoteRootPath = QStringLiteral("/public/");
    WriteSiteToStore(data.path(), s);
    TPanelHost host;
    // The store has to be written before this line, because the menu's entries are read below
    // without the menu ever being opened.
    TSitesForm f(host.Hooks(data.path()));
    // The menu lists the store's site after its fixed entries.
    QStringList menu;
    for (QAction* a : f.popMenuSites->actions()) menu << a->text();
    EXPECT_TRUE(menu.contains(QStringLiteral("Plain"))) << menu.join(u'|').toStdString();
    EXPECT_FALSE(f.msNew->isEnabled());
    f.OpenSite(QStringLiteral("Plain"));
    EXPECT_EQ(f.SiteName(), QStringLiteral("Plain"));
    EXPECT_EQ(host.LSPTimer, 1);
    EXPECT_EQ(host.Captions.last(), QStringLiteral("Sites - Plain"));
    // Without profiles no server is current and its buttons stay off.
    EXPECT_EQ(f.CurrentServer(), crNone);
    EXPECT_FALSE(f.stRemote->isEnabled());
    EXPECT_FALSE(f.stTest->isEnabled());
    EXPECT_FALSE(f.stUpload->isEnabled());
    EXPECT_TRUE(f.stLocal->isEnabled());
    // The local tree: the root expanded with its folder (a placeholder child) and its file.
    QTreeWidgetItem* root = f.LocalTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("Plain (") + local + u')');
    EXPECT_EQ(Children(root), (QStringList{QStringLiteral("css"), QStringLiteral("index.html")}));
    QTreeWidgetItem* css = Child(root, QStringLiteral("css"));
    ASSERT_EQ(css->childCount(), 1);
    EXPECT_EQ(css->child(0)->text(0), QStringLiteral("(Empty)"));
    // The local tree lists inside the expand signal, so the count is right on the next line
    // without running the event loop. The placeholder's task is to make an unlisted folder
    // expandable; the listing takes it away.
    css->setExpanded(true);
    EXPECT_EQ(css->childCount(), 0);  // an empty folder lists nothing
    // The root mappings: at a folder boundary only.
    EXPECT_EQ(f.LocalToRemotePath(local), QStringLiteral("/public"));
    EXPECT_EQ(f.LocalToRemotePath(local + QStringLiteral("/css/a.css")), QStringLiteral("/public/css/a.css"));
    // "site2" starts with the text of the root "site" but is its sibling. A bare prefix test would
    // turn it into "/public2/a.css"; the result must be empty.
    EXPECT_EQ(f.LocalToRemotePath(local + QStringLiteral("2/a.css")), QString());
    // The root's text occurs here, but not at the start, so replacing the text wherever it is
    // found would give a wrong server path.
    EXPECT_EQ(f.LocalToRemotePath(QStringLiteral("/x") + local), QString());
    EXPECT_EQ(f.RemoteToLocalPath(QStringLiteral("/public/css")), local + QStringLiteral("/css"));
    // The same boundary rule in the other direction: "/publicity" starts with "/public" without
    // lying below it.
    EXPECT_EQ(f.RemoteToLocalPath(QStringLiteral("/publicity")), QString());
    // The site has no test root, so there is nothing to map to and the answer is an empty string.
    EXPECT_EQ(f.LocalToTestPath(local), QString());
    // Selections of the local tree in the three forms; with no current server the pairs carry no server side.
    Child(root, QStringLiteral("index.html"))->setSelected(true);
    css->setSelected(true);
    // The first flag asks for kinds: Name is the local path and Value is "d" for a folder or "f"
    // for a file.
    TSiteJobList kinds = f.GetSelectedEntries(true, false);
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0].Name, local + QStringLiteral("/css"));
    EXPECT_EQ(kinds[0].Value, QStringLiteral("d"));
    EXPECT_EQ(kinds[1].Value, QStringLiteral("f"));
    // The second flag asks for pairs of local and server path. Without a current server Value is
    // empty and Name ends in a space; with one, Name is the plain local path, as the server test
    // further down checks.
    TSiteJobList pairs = f.GetSelectedEntries(false, true);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].Name, local + QStringLiteral("/css "));
    EXPECT_EQ(pairs[0].Value, QString());
    EXPECT_EQ(f.GetSelectedEntries(false, false).size(), 2);
    // Clear empties the panel.
    f.ClearSite();
    EXPECT_TRUE(f.SiteName().isEmpty());
    EXPECT_EQ(f.LocalTreeView->topLevelItemCount(), 0);
    EXPECT_EQ(host.Captions.last(), QStringLiteral("Sites"));
}

// The site open when the program closed is open again in the next run's panel; after Clear none is, nor is a
// site whose section has gone.
TEST(SitesForm, TheLastOpenSiteIsOpenAgainInTheNextPanel) {
    QTemporaryDir data;
    WriteSiteToStore(data.path(), SiteInData(data.path(), QStringLiteral("Kept")));
    // Lives longer than the panels, as a saved setting does between two runs. The hooks refer to
    // it directly, so what one panel keeps the next one reads.
    QString last;
    TPanelHost host;
    auto hooks = [&] {
        TSitesFormHooks k = host.Hooks(data.path());
        k.LastSite = [&] { return last; };
        k.KeepLastSite = [&](const QString& Name) { last = Name; };
        return k;
    };
    {
        TSitesForm f(hooks());
        // Reopening happens from the event loop after the constructor, so events must run before
        // the empty name means anything. Here nothing was kept yet, so no site opens.
        QApplication::processEvents();
        EXPECT_TRUE(f.SiteName().isEmpty());
        f.OpenSite(QStringLiteral("Kept"));
        EXPECT_EQ(last, QStringLiteral("Kept"));
        // Closing this way leaves the kept name alone, unlike ClearSite below, which also empties
        // it. If closing emptied it, the next panel would have nothing to reopen.
        f.CloseSite(true);  // the program's close
    }
    EXPECT_EQ(last, QStringLiteral("Kept"));
    {
        TSitesForm f(hooks());
        // The site is not open yet when the constructor returns, so the test waits for it instead
        // of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.SiteName().isEmpty(); }, 10000));
        EXPECT_EQ(f.SiteName(), QStringLiteral("Kept"));
        EXPECT_EQ(host.Captions.last(), QStringLiteral("Sites - Kept"));
        f.ClearSite();
        EXPECT_TRUE(last.isEmpty());
    }
    {
        // No section of this name was ever stored. The event loop runs before the check so that a
        // deferred reopening has had its turn; checking straight after the constructor would pass
        // even if the missing site were opened later.
        last = QStringLiteral("Gone");
        TSitesForm f(hooks());
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(f.SiteName().isEmpty());
    }
}

TEST(SitesForm, ALanguageFileRetitlesMenusHintsAndTheCaption) {
    QTemporaryDir data;
    TSiteSettings s = SiteInData(data.path(), QStringLiteral("Plain"));
    s.Profile = QStringLiteral("Live");
    s.RemoteRootPath = QStringLiteral("/public");
    WriteSiteToStore(data.path(), s);
    const QString lang = data.path() + QStringLiteral("/fixture.ini");
    // The same number means different texts in different sections: 15000 is L-new under Menu,
    // L-sites under Tabs and H0 under Hints. A lookup in the wrong section therefore shows up at
    // once.
    PutTestFile(lang, "[Menu]\r\n15000=L-new\r\n15001=L-clear\r\n15002=L-edit\r\n"
                      "[Tabs]\r\n15000=L-sites\r\n[Buttons]\r\n107=L-abort\r\n[Hints]\r\n"
                      "15000=H0\r\n15001=H1\r\n15002=H2\r\n15003=H3\r\n15004=H4\r\n15005=H5\r\n15006=H6\r\n"
                      "15007=H7\r\n15008=H8\r\n15009=H9\r\n15010=H10\r\n15011=H11\r\n15012=H12\r\n");
    TQvMemIniFile texts(lang);
    TPanelHost host;
    TSitesFormHooks hooks = host.Hooks(data.path());
    // Keys not in the file fall back to the default D. The file object is captured by reference,
    // so it must outlive the form.
    hooks.Text = [&texts](const QString& S, const QString& K, const QString& D) { return texts.ReadString(S, K, D); };
    TSitesForm f(std::move(hooks));
    EXPECT_EQ(f.msNew->text(), QStringLiteral("L-new"));
    EXPECT_EQ(f.msClear->text(), QStringLiteral("L-clear"));
    EXPECT_EQ(f.msEdit->text(), QStringLiteral("L-edit"));
    EXPECT_EQ(host.Captions.last(), QStringLiteral("L-sites"));
    const std::vector<std::pair<QToolButton*, QString>> hints{
        {f.stSites, "H0"}, {f.stLocal, "H4"}, {f.stRemote, "H5"}, {f.stTest, "H6"}, {f.btnStop, "L-abort"}};
    for (const auto& [button, hint] : hints) EXPECT_EQ(button->toolTip(), hint) << button->objectName().toStdString();
    // With a site open the server buttons' hints name the current server and its profile.
    f.OpenSite(QStringLiteral("Plain"));
    EXPECT_EQ(host.Captions.last(), QStringLiteral("L-sites - Plain"));
    // The data folder of this test has no saved profiles, so "Live" in the hint comes from the
    // site's own settings. Both the hint text and the name are put together when the site opens,
    // not when the panel is built.
    EXPECT_EQ(f.stUpload->toolTip(), QStringLiteral("H7 (Live)"));
    EXPECT_EQ(f.stDownload->toolTip(), QStringLiteral("H9 (Live)"));
    EXPECT_EQ(f.stSync->toolTip(), QStringLiteral("H11 (Live)"));
}

// Gives each test a fresh data folder with three profiles and three sites, and a fresh folder on
// the servers. Shop has both servers, Down has a remote server that cannot be reached, and Gone
// has a test server whose root does not exist. Live and Staging serve the same directory of this
// machine, so tests check results by reading the files directly.
class SitesFormServers : public testing::Test {
protected:
    void SetUp() override {
        // One object serves all tests in the process, so a server's state, such as a new host key,
        // lasts beyond the test that caused it.
        QvRemoteServers& s = QvRemoteServers::Get();
        QString skip = s.SshSkipReason();
        if (skip.isEmpty()) skip = s.FtpSkipReason();
        // Leaves SetUp at once. GoogleTest then omits the test body but still calls TearDown,
        // which must cope with the fields not being filled yet.
        if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
        const int ssh = s.SshPort(), ftps = s.FtpPort(QvFtpServerMode::ExplicitTls);
        // Port 0 means that the server did not start; LastError then says why.
        ASSERT_NE(ssh, 0) << qPrintable(s.LastError());
        ASSERT_NE(ftps, 0) << qPrintable(s.LastError());
        // Points the home folder at this test's data, so the known_hosts that counts is the one a
        // test writes here, not the one of whoever runs the tests. The setting holds for the whole
        // process until the next SetUp replaces it.
        qputenv("HOME", Data.path().toUtf8());
        QDir().mkpath(Data.path() + QStringLiteral("/Data"));
        QList<TEntry> all;
        auto add = [&](const QString& Name, int Port, int Server) {
            TEntry e;
            e.Name = Name;
            e.Address = QStringLiteral("localhost");
            e.UserName = s.UserName();
            e.Password = s.Password();
            e.Port = Port;
            e.Server = Server;
            e.Passive = true;
            all.append(e);
        };
        add(QStringLiteral("Live"), ssh, 3);
        add(QStringLiteral("Staging"), ftps, 1);
        // The failed-connect test depends on nothing answering at this port.
        add(QStringLiteral("Closed"), 1, 0);
        SaveProfiles(ProfilesFilePath(Data.path()), all);
        Root = s.Home() + QStringLiteral("/sitesform");
        // A run that was broken off may have left files here, and the listings are compared in
        // full, so one leftover would fail them.
        QDir(Root).removeRecursively();
        QDir().mkpath(Root + QStringLiteral("/www/img"));
        QDir().mkpath(Root + QStringLiteral("/empty"));
        PutTestFile(Root + QStringLiteral("/www/a.txt"), "a");
        PutTestFile(Root + QStringLiteral("/www/img/p.png"), "png");
        // The test process created these files, but the server sessions run as the login user, who
        // must be able to change and delete them. Tests that add server files later repeat this
        // call.
        s.GiveToUser(Root);
        Local = Data.path() + QStringLiteral("/local");
        QDir().mkpath(Local + QStringLiteral("/www"));
        TSiteSettings site;
        site.Name = QStringLiteral("Shop");
        site.LocalPath = Local;
        site.Profile = QStringLiteral("Live");
        site.RemoteRootPath = Root;
        site.TestProfile = QStringLiteral("Staging");
        site.TestRemoteRootPath = Root;
        WriteSiteToStore(Data.path(), site);
        // The same settings object is changed and stored again, so whatever is not reset carries
        // over: Down keeps Shop's local path and remote root.
        site.Name = QStringLiteral("Down");
        site.Profile = QStringLiteral("Closed");
        site.TestProfile.clear();
        site.TestRemoteRootPath.clear();
        WriteSiteToStore(Data.path(), site);
        // Both server sides are set anew: the remote one is cleared, and the test one gets a
        // folder that SetUp never makes. The profile itself works, so connecting succeeds and the
        // listing is what fails.
        site.Name = QStringLiteral("Gone");
        site.Profile.clear();
        site.RemoteRootPath.clear();
        site.TestProfile = QStringLiteral("Staging");
        site.TestRemoteRootPath = Root + QStringLiteral("/missing");
        WriteSiteToStore(Data.path(), site);
    }
    void TearDown() override {
        // Root is still empty when SetUp skipped or failed early. QDir with an empty path means
        // the current directory, so without this check the cleanup would delete whatever folder
        // the tests were started in.
        if (!Root.isEmpty()) QDir(Root).removeRecursively();
    }
    QTemporaryDir Data;
    QString Root, Local;
    // A new host for each test, so the counts start at zero, yet shared by all the forms inside
    // one test.
    TPanelHost Host;
};

TEST_F(SitesFormServers, TestServerListingQueueAndIdleTimer) {
    TSitesForm f(Host.Hooks(Data.path()));
    int ended = 0;
    // Each finished job adds one, so the number later tells how many listings an action caused: 1
    // for the root, 3 after two folders, 4 after one more.
    f.OnJobEnd = [&](TTransferType, const TSiteJobList&, const QString&) { ++ended; };
    f.OpenSite(QStringLiteral("Shop"));
    // The test server is current when the site has one: its button shows the current image, the remote's not.
    EXPECT_EQ(f.CurrentServer(), crTest);
    EXPECT_EQ(f.stTest->property("ImageIndex").toInt(), 182);
    EXPECT_EQ(f.stRemote->property("ImageIndex").toInt(), 155);
    EXPECT_TRUE(f.stRemote->isEnabled());
    EXPECT_TRUE(f.stTest->isEnabled());
    EXPECT_TRUE(f.stUpload->toolTip().contains(QStringLiteral("Staging")));

    f.stTest->click();
    EXPECT_FALSE(f.stTest->isEnabled());  // busy while the job runs
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
    EXPECT_EQ(ended, 1);
    QTreeWidgetItem* root = f.TestTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("Staging (") + Root + u')');
    EXPECT_EQ(Children(root), (QStringList{QStringLiteral("empty"), QStringLiteral("www")}));
    QTreeWidgetItem* www = Child(root, QStringLiteral("www"));
    ASSERT_TRUE(www);
    // The folder itself has not been listed yet, so it holds the placeholder even though there are
    // files in it on the server.
    EXPECT_EQ(Children(www), QStringList{QStringLiteral("(Empty)")});
    // The idle timer of the test server runs; the remote one's does not.
    EXPECT_TRUE(f.DisconnectTestTimer.isActive());
    EXPECT_FALSE(f.DisconnectTimer.isActive());
    // The interval is in milliseconds, so an idle connection is kept for 200 seconds.
    EXPECT_EQ(f.DisconnectTestTimer.interval(), 200000);

    // Expanding lists the folder; a second expansion asked for while the first runs waits in the queue.
    www->setExpanded(true);
    QTreeWidgetItem* empty = Child(root, QStringLiteral("empty"));
    empty->setExpanded(true);
    // The running job is not part of this number: the listing of "www" runs and the one of "empty"
    // waits, which gives 1.
    EXPECT_EQ(f.QueuedJobs(), 1);
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(ended, 3);
    www = Child(f.TestTreeView->topLevelItem(0), QStringLiteral("www"));
    ASSERT_TRUE(www);
    // Folders come before files; by name alone "a.txt" would stand before "img".
    EXPECT_EQ(Children(www), (QStringList{QStringLiteral("img"), QStringLiteral("a.txt")}));
    empty = Child(f.TestTreeView->topLevelItem(0), QStringLiteral("empty"));
    EXPECT_EQ(empty->childCount(), 0);
    // Again: listed again.
    www->setExpanded(false);
    www->setExpanded(true);
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(ended, 4);
    EXPECT_EQ(Children(www), (QStringList{QStringLiteral("img"), QStringLiteral("a.txt")}));

    // After an upload-like job the root is listed again and the open folders come back, outer ones first.
    Child(www, QStringLiteral("img"))->setExpanded(true);
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(Children(Child(www, QStringLiteral("img"))), QStringList{QStringLiteral("p.png")});
    const int before = ended;
    // The open folders are remembered and expanded again level by level, because img has no node
    // until www has been listed. That makes four jobs, so with 5 ended before, the count must come
    // to 9. All nodes are new afterwards and are looked up again.
    f.RelistServerRoot();
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(ended, before + 4);  // the root, then its open folders "empty" and "www", then /www/img
    EXPECT_TRUE(Child(f.TestTreeView->topLevelItem(0), QStringLiteral("empty"))->isExpanded());
    www = Child(f.TestTreeView->topLevelItem(0), QStringLiteral("www"));
    ASSERT_TRUE(www);
    EXPECT_TRUE(www->isExpanded());
    QTreeWidgetItem* img = Child(www, QStringLiteral("img"));
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->isExpanded());
    EXPECT_EQ(Children(img), QStringList{QStringLiteral("p.png")});

    // Server selections map to the local side.
    f.TestTreeView->clearSelection();
    Child(www, QStringLiteral("a.txt"))->setSelected(true);
    TSiteJobList pairs = f.GetSelectedEntries(false, true);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].Name, Local + QStringLiteral("/www/a.txt"));
    // With a server tree current, Value holds the server path and Name the local path it maps to,
    // even though no such local file exists yet.
    EXPECT_EQ(pairs[0].Value, Root + QStringLiteral("/www/a.txt"));
    // Without either flag the entry still names the local side, so the callers work with local
    // paths whichever tree the selection is in.
    TSiteJobList plain = f.GetSelectedEntries(false, false);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].Name, Local + QStringLiteral("/www/a.txt"));

    // The remote server over SFTP, then the test server's idle time ends: only its connection goes.
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(f.CurrentServer(), crRemote);
    ASSERT_TRUE(f.RemoteTreeView->topLevelItem(0));
    EXPECT_EQ(Children(f.RemoteTreeView->topLevelItem(0)), (QStringList{QStringLiteral("empty"), QStringLiteral("www")}));
    EXPECT_TRUE(f.DisconnectTimer.isActive());
    EXPECT_TRUE(f.TestSet().Connected());
    EXPECT_TRUE(f.RemoteSet().Connected());
    // Shortens the wait from 200 seconds to a millisecond; the timer is then started anew and its
    // normal handler does the disconnecting.
    f.DisconnectTestTimer.setInterval(1);
    f.DisconnectTestTimer.start();
    QElapsedTimer t;
    t.start();
    while (f.TestSet().Connected() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Each server has its own timer and its own set of connections, so the end of one idle time
    // must not touch the other.
    EXPECT_FALSE(f.TestSet().Connected());
    EXPECT_TRUE(f.RemoteSet().Connected());
    f.CloseSite(true);
    EXPECT_FALSE(f.RemoteSet().Connected());
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
    // The SSH key was asked for once and stored; a new connection knows it.
    EXPECT_EQ(Host.HostKeys, 1);
    f.OpenSite(QStringLiteral("Shop"));
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    // Still 1, counted over both connections: the second one found the stored key and asked
    // nothing.
    EXPECT_EQ(Host.HostKeys, 1);
    EXPECT_EQ(f.RemoteTreeView->topLevelItem(0)->childCount(), 2);
}

TEST_F(SitesFormServers, StopDuringAListingRelistsTheRoot) {
    TSitesForm f(Host.Hooks(Data.path()));
    QList<TTransferType> ended;
    QStringList errors;
    f.OnJobEnd = [&](TTransferType Kind, const TSiteJobList&, const QString& Error) {
        ended << Kind;
        errors << Error;
    };
    f.OpenSite(QStringLiteral("Shop"));
    f.stTest->click();
    // The job starts inside the click, before any event is handled, so there is certainly
    // something to stop.
    ASSERT_GT(f.ConnectionCount(), 0);
    EXPECT_TRUE(f.btnStop->isVisible() || !f.isVisible());
    // Stopped before its end was handled: the stopped listing brings no entries and the root is listed again.
    f.btnStop->click();
    ASSERT_TRUE(WaitIdle(f));
    // Two ends are reported, one for the stopped listing and one for the listing of the root that
    // follows it. Stopping counts as an end but not as a failure, so no message may appear.
    ASSERT_EQ(ended.size(), 2) << errors.join(u'|').toStdString();
    EXPECT_EQ(ended[0], siteListFolder);
    EXPECT_EQ(ended[1], siteListFolder);
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
    QTreeWidgetItem* root = f.TestTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    // The new listing replaces the root node; it must not add a second one beside it.
    EXPECT_EQ(f.TestTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(Children(root), (QStringList{QStringLiteral("empty"), QStringLiteral("www")}));
}

TEST_F(SitesFormServers, AChangedHostKeyIsShownAsChangedAndARefusalConnectsNot) {
    {
        TSitesForm f(Host.Hooks(Data.path()));
        f.OpenSite(QStringLiteral("Shop"));
        f.stRemote->click();
        ASSERT_TRUE(WaitIdle(f));
        ASSERT_EQ(Host.HostKeys, 1);
        EXPECT_EQ(Host.ChangedKeys, 0);
        f.CloseSite(true);
    }
    // A key OpenSSH knows under the name the profile gives ("localhost") connects without a question.
    {
        QvRemoteServers& s = QvRemoteServers::Get();
        QFile pubFile(s.SshHostKeyPub());
        ASSERT_TRUE(pubFile.open(QIODevice::ReadOnly));
        const QStringList pub = QString::fromLatin1(pubFile.readAll()).split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(pub.size(), 2);
        // OpenSSH writes a host on a port other than 22 as "[host]:port", followed by key type and
        // key. The public key file holds "type key comment", so its first two parts are what is
        // needed; trimming removes the line end that stays on the key when there is no comment.
        PutTestFile(Data.path() + QStringLiteral("/.ssh/known_hosts"),
                    QStringLiteral("[localhost]:%1 %2 %3\n").arg(s.SshPort()).arg(pub[0], pub[1].trimmed()).toUtf8());
        // Forgets the key accepted in the first part, whether Cert is a file or a folder, so the
        // known_hosts entry is left as the one place that can vouch for the server.
        QFile::remove(Data.path() + QStringLiteral("/Data/Cert"));
        QDir(Data.path() + QStringLiteral("/Data/Cert")).removeRecursively();
        TSitesForm f(Host.Hooks(Data.path()));
        f.OpenSite(QStringLiteral("Shop"));
        f.stRemote->click();
        ASSERT_TRUE(WaitIdle(f));
        // The count is carried over from the first form: still 1 means that this connection asked
        // nothing.
        EXPECT_EQ(Host.HostKeys, 1);
        EXPECT_EQ(Children(f.RemoteTreeView->topLevelItem(0)), (QStringList{QStringLiteral("empty"), QStringLiteral("www")}));
        f.CloseSite(true);
    }
    // sshd comes back with another key: the question says CHANGED, and refusing it leaves the tree empty.
    QvRemoteServers::Get().RestartSsh(true);
    Host.KeyAnswer = THostKeyAnswer::Refuse;
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Shop"));
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_EQ(Host.HostKeys, 2);
    EXPECT_EQ(Host.ChangedKeys, 1);
    EXPECT_FALSE(f.RemoteSet().Connected());
    // A refusal keeps the root node but gives it no entries, and ends in a single message.
    ASSERT_TRUE(f.RemoteTreeView->topLevelItem(0));
    EXPECT_EQ(f.RemoteTreeView->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(Host.Messages.size(), 1) << Host.Messages.join(u'|').toStdString();
    // Accepted and stored, the new key connects and is not asked for again.
    Host.KeyAnswer = THostKeyAnswer::AcceptAndStore;
    f.stLocal->click();
    // Emptying the tree and coming back from the local one makes the next click start over, with a
    // new connection and a new listing.
    f.RemoteTreeView->clear();
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    // Asked as changed once more, because the refusal stored nothing.
    EXPECT_EQ(Host.ChangedKeys, 2);
    EXPECT_EQ(Children(f.RemoteTreeView->topLevelItem(0)), (QStringList{QStringLiteral("empty"), QStringLiteral("www")}));
    f.CloseSite(true);
    f.OpenSite(QStringLiteral("Shop"));
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    // The sum of the whole test: the first key, the refused one and the accepted one. Reopening
    // the site adds nothing.
    EXPECT_EQ(Host.HostKeys, 3);
}

TEST_F(SitesFormServers, FailedListingShowsOneMessageAndAnEmptyFolder) {
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Gone"));
    EXPECT_EQ(f.CurrentServer(), crTest);
    f.stTest->click();
    ASSERT_TRUE(WaitIdle(f));
    // The connection works here and the missing folder is what fails, so the text differs from
    // that of a failed connect. One failure must give one message.
    ASSERT_EQ(Host.Messages.size(), 1) << Host.Messages.join(u'|').toStdString();
    EXPECT_TRUE(Host.Messages[0].startsWith(QStringLiteral("Error listing folder:"))) << Host.Messages[0].toStdString();
    QTreeWidgetItem* root = f.TestTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(SitesFormServers, FailedConnectShowsOneMessageAndAnEmptyTree) {
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Down"));
    // The site names no test profile, so the remote server becomes current.
    EXPECT_EQ(f.CurrentServer(), crRemote);
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].startsWith(QStringLiteral("Could not connect to the server."))) << Host.Messages[0].toStdString();
    QTreeWidgetItem* root = f.RemoteTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childCount(), 0);
    // The button has to come back after the failure so that the user can try again. The idle timer
    // stays off, because there is no connection to end.
    EXPECT_TRUE(f.stRemote->isEnabled());
    EXPECT_FALSE(f.DisconnectTimer.isActive());
}

}  // namespace

namespace {

// Round 0 uses the test server and closes the site before the panel goes; round 1 uses the remote
// server and destroys the panel straight away with its job unfinished. Neither may show a message.
TEST_F(SitesFormServers, ClosingDuringAJobStopsItAndAsksNothing) {
    for (int round = 0; round < 2; ++round) {
        auto f = std::make_unique<TSitesForm>(Host.Hooks(Data.path()));
        f->OpenSite(QStringLiteral("Shop"));
        (round ? f->stRemote : f->stTest)->click();
        // A second listing asked for right behind the click, so that there is more than one job to
        // get rid of.
        f->StartTestJob(siteListFolder, QString(), Root + QStringLiteral("/www"));
        EXPECT_GE(f->ConnectionCount(), 1);
        // Let the job get under way, then close the site (window exit) or destroy the panel.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (round == 0) {
            f->CloseSite(true);
            EXPECT_EQ(f->QueuedJobs(), 0);
            EXPECT_FALSE(f->TestSet().Connected());
        }
        f.reset();
        // Runs whatever the job still posted after the panel was destroyed. A callback that
        // reached for the dead panel would show itself here.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
}

}  // namespace

// Automatic upload after saves: a file of the local root goes to the remote server (SFTP) and the test server
// (FTPS) byte-exact, files outside the root or with ".." parts go nowhere, and a save while a job runs waits its
// turn in the queue.
TEST_F(SitesFormServers, SavedFilesInsideTheRootAreUploaded) {
    {
        // The block ends before the form is built, so the changed settings are on disk and this
        // store object is gone when the panel reads them.
        auto ini = OpenSitesIni(Data.path());
        TSiteSettings site = ReadSite(*ini, QStringLiteral("Shop"));
        site.AutoUploadToRemote = true;
        site.AutoUploadToTest = true;
        // The third argument is the site's present name, since this rewrites a stored site rather
        // than adding one. The expected None shows that its own name is not reported as a problem.
        ASSERT_EQ(WriteSite(*ini, site, QStringLiteral("Shop")), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Shop"));
    ASSERT_TRUE(f.AutoUploadToRemote());
    const QString page = Local + QStringLiteral("/www/page.html");
    // The line end is CR LF so that a transfer which converts line ends would change the bytes and
    // fail the comparison below.
    PutTestFile(page, "<p>saved</p>\r\n");
    const QString outside = Data.path() + QStringLiteral("/elsewhere.html");
    PutTestFile(outside, "no");
    f.stTest->click();  // a listing runs first: the uploads queue behind it
    // The first path is inside the root. The second is plainly outside. The third starts with the
    // root's text but leads out of it: from local/www two steps up is the data folder, where
    // elsewhere.html really exists, so a prefix test alone would let it through.
    f.SaveFiles({page, outside, Local + QStringLiteral("/www/../../elsewhere.html")});
    EXPECT_GE(f.QueuedJobs(), 1);
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
    QFile up(Root + QStringLiteral("/www/page.html"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("<p>saved</p>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/elsewhere.html")));
    // The place the ".." path would reach on the server: Root/www/../../elsewhere.html is a file
    // in Root's parent folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Root).absolutePath() + QStringLiteral("/elsewhere.html")));
    // Without automatic upload nothing goes.
    QFile::remove(Root + QStringLiteral("/www/page.html"));
    TSitesForm g(Host.Hooks(Data.path()));
    g.OpenSite(QStringLiteral("Down"));
    // The page lies below this site's local root as well, so the site's settings, which do not ask
    // for automatic upload, are what keeps it from being sent.
    g.SaveFiles({page});
    EXPECT_EQ(g.QueuedJobs(), 0);
    EXPECT_EQ(g.ConnectionCount(), 0);
}

// Upload with nothing selected sends the whole local root to the current server; Download of a server file
// brings it below the local root.
TEST_F(SitesFormServers, UploadAndDownloadOnTheCurrentServer) {
    PutTestFile(Local + QStringLiteral("/www/up.html"), "<p>up</p>");
    PutTestFile(Local + QStringLiteral("/top.txt"), "top");
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Shop"));
    // Shop has a test server, which is current after opening, so the remote one has to be chosen
    // before the transfer buttons act on it.
    f.SetCurrentServer(crRemote);
    ASSERT_TRUE(f.stUpload->isEnabled());
    // This host gives no hook for synchronizing. The test that supplies one finds the button
    // enabled.
    EXPECT_FALSE(f.stSync->isEnabled());
    f.stUpload->click();
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
    QFile up(Root + QStringLiteral("/www/up.html")), top(Root + QStringLiteral("/top.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("<p>up</p>"));
    ASSERT_TRUE(top.open(QIODevice::ReadOnly));
    EXPECT_EQ(top.readAll(), QByteArray("top"));
    // The server's a.txt downloaded from the remote tree.
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    QTreeWidgetItem* root = f.RemoteTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    QTreeWidgetItem* www = Child(root, QStringLiteral("www"));
    ASSERT_TRUE(www);
    // a.txt gets a node once its folder has been listed, so the folder is opened and waited for
    // before the file can be selected.
    www->setExpanded(true);
    ASSERT_TRUE(WaitIdle(f));
    QTreeWidgetItem* a = Child(www, QStringLiteral("a.txt"));
    ASSERT_TRUE(a) << Children(www).join(u'|').toStdString();
    f.RemoteTreeView->clearSelection();
    a->setSelected(true);
    f.stDownload->click();
    ASSERT_TRUE(WaitIdle(f));
    QFile down(Local + QStringLiteral("/www/a.txt"));
    ASSERT_TRUE(down.open(QIODevice::ReadOnly));
    EXPECT_EQ(down.readAll(), QByteArray("a"));
}

// The trees' context menus: Delete with nothing selected asks with the "nothing selected" text and deletes
// nothing; a remote Copy pasted into the test tree does nothing; Duplicate and Permissions on the server;
// a local Copy pasted into the remote tree uploads; entries wait while a job runs.
TEST_F(SitesFormServers, ContextMenuCommands) {
    PutTestFile(Root + QStringLiteral("/www/index.html.bak"), "bak");
    // SetUp gave the tree to the login user before this file existed, so it has to be done again
    // for the new file.
    QvRemoteServers::Get().GiveToUser(Root);
    PutTestFile(Local + QStringLiteral("/www/copy-me.txt"), "copied");
    TSitesFormHooks k = Host.Hooks(Data.path());
    QStringList asked;
    bool answer = true;
    k.Confirm = [&](const QString&, const QString& Text) {
        asked << Text;
        // Even a confirmed Delete must remove nothing when nothing is selected; answering true
        // lets the command go on past the question.
        return answer;
    };
    int permissions = 750;
    k.RunPermissions = [&](TSitePermissionsForm& D) {
        // Fills in the number and returns true, as a user does who enters it and accepts the
        // dialog, so no window opens.
        D.PermissionsNr = permissions;
        return true;
    };
    TSitesForm f(std::move(k));
    f.OpenSite(QStringLiteral("Shop"));
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    auto action = [](QMenu* M, const char* Name) {
        for (QAction* a : M->actions())
            if (a->objectName() == QLatin1String(Name)) return a;
        // The cast makes both returns of the lambda the same pointer type, without which its
        // return type could not be deduced.
        return static_cast<QAction*>(nullptr);
    };
    // Walks down from the root by names, opening each folder and waiting before it looks for the
    // child. The wait matters for the server trees, whose entries arrive by a job; in the local
    // tree they are there at once. A missing step gives null.
    auto node = [&](QTreeWidget* T, const QStringList& Path) {
        QTreeWidgetItem* n = T->topLevelItem(0);
        for (const QString& p : Path) {
            if (!n) return n;
            n->setExpanded(true);
            WaitIdle(f);
            n = Child(n, p);
        }
        return n;
    };
    // Delete with nothing selected.
    f.RemoteTreeView->clearSelection();
    f.ContextMenuPopup(f.RemoteTreeView, f.popMenuRemote);
    ASSERT_TRUE(action(f.popMenuRemote, "rmDelete")->isEnabled());
    action(f.popMenuRemote, "rmDelete")->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("No files or folders are selected."));
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/www/a.txt")));
    // Duplicate on the server: "index.html - copy.bak".
    QTreeWidgetItem* bak = node(f.RemoteTreeView, {QStringLiteral("www"), QStringLiteral("index.html.bak")});
    ASSERT_TRUE(bak);
    f.RemoteTreeView->clearSelection();
    bak->setSelected(true);
    f.RemoteTreeView->setCurrentItem(bak);
    action(f.popMenuRemote, "rmDuplicate")->trigger();
    ASSERT_TRUE(WaitIdle(f));
    // The addition goes before the last extension alone, so "index.html.bak" becomes "index.html -
    // copy.bak" and keeps its ".bak".
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/www/index.html - copy.bak")));
    // Permissions 750 on a.txt.
    QTreeWidgetItem* a = node(f.RemoteTreeView, {QStringLiteral("www"), QStringLiteral("a.txt")});
    ASSERT_TRUE(a);
    f.RemoteTreeView->clearSelection();
    a->setSelected(true);
    f.RemoteTreeView->setCurrentItem(a);
    action(f.popMenuRemote, "rmPermissions")->trigger();
    ASSERT_TRUE(WaitIdle(f));
    // Qt keeps permissions as hexadecimal digits, so 0x0777 keeps user, group and others and drops
    // the separate owner digit. 750 then reads as 7 = read 4 + write 2 + run 1 for the user, 5 =
    // read 4 + run 1 for the group, and 0 for others.
    EXPECT_EQ(QFileInfo(Root + QStringLiteral("/www/a.txt")).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    // A remote Copy pasted into the test tree: nothing.
    a = node(f.RemoteTreeView, {QStringLiteral("www"), QStringLiteral("a.txt")});
    ASSERT_TRUE(a);
    a->setSelected(true);
    action(f.popMenuRemote, "rmCopy")->trigger();
    f.ContextMenuPopup(f.TestTreeView, f.popMenuTest);
    EXPECT_FALSE(action(f.popMenuTest, "tmPaste")->isEnabled());
    // Calls the command directly, past the disabled entry: the paste itself must refuse too, and
    // no job may start or wait.
    f.PasteInto(f.TestTreeView);
    EXPECT_EQ(f.QueuedJobs(), 0);
    EXPECT_EQ(f.ConnectionCount(), 0);
    // A local Copy pasted into the remote root uploads the file there.
    f.stLocal->click();
    QTreeWidgetItem* lc = node(f.LocalTreeView, {QStringLiteral("www"), QStringLiteral("copy-me.txt")});
    ASSERT_TRUE(lc);
    f.LocalTreeView->clearSelection();
    lc->setSelected(true);
    action(f.popMenuLocal, "lmCopy")->trigger();
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    QTreeWidgetItem* rroot = f.RemoteTreeView->topLevelItem(0);
    ASSERT_TRUE(rroot);
    f.RemoteTreeView->clearSelection();
    // The root is both selected and current, so the file is to land directly in Root and not in a
    // folder below it.
    rroot->setSelected(true);
    f.RemoteTreeView->setCurrentItem(rroot);
    f.ContextMenuPopup(f.RemoteTreeView, f.popMenuRemote);
    ASSERT_TRUE(action(f.popMenuRemote, "rmPaste")->isEnabled());
    action(f.popMenuRemote, "rmPaste")->trigger();
    // While the job runs the commands that change files wait.
    f.ContextMenuPopup(f.RemoteTreeView, f.popMenuRemote);
    EXPECT_FALSE(action(f.popMenuRemote, "rmDelete")->isEnabled());
    EXPECT_FALSE(action(f.popMenuRemote, "rmPaste")->isEnabled());
    ASSERT_TRUE(WaitIdle(f));
    QFile up(Root + QStringLiteral("/copy-me.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("copied"));
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
}

TEST(SitesForm, NewFileTemplatesAndTypedNames) {
    const QByteArray page = SiteFileTemplate(QStringLiteral("page.aspx"));
    EXPECT_TRUE(page.startsWith("<%@ Page Language=\"C#\" ContentType=\"text/html\" ResponseEncoding=\"utf-8\" %>\r\n<!doctype html>\r\n"));
    EXPECT_TRUE(page.endsWith("</html>\r\n\r\n"));
    // The extension is in capitals on purpose of the check: the template is chosen without regard
    // to case.
    EXPECT_EQ(SiteFileTemplate(QStringLiteral("style.SCSS")), QByteArray("/* CSS Document */\r\n\r\n"));
    // An extension without a template gives an empty file, not an error.
    EXPECT_EQ(SiteFileTemplate(QStringLiteral("notes.txt")), QByteArray());
    EXPECT_EQ(SiteFileTemplate(QStringLiteral("a.svg")), QByteArray("<!--Scalable Vector Graphic-->\r\n<svg>\r\n\r\n</svg>\r\n"));
    // A typed name must be one path part: not empty, not the folder itself or its parent, and
    // without a slash or a line break. A leading dot alone is no reason to refuse, as the next
    // check shows.
    for (const char* bad : {"", ".", "..", "a/b", "a\nb", "a\rb"}) EXPECT_FALSE(SiteTypedNameOk(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(SiteTypedNameOk(QStringLiteral(".htaccess")));
}

// Named in place: a local new file holds its template; on the server a folder renamed and a new folder made.
TEST_F(SitesFormServers, NewAndRenameInPlace) {
    TSitesForm f(Host.Hooks(Data.path()));
    // The name editor takes real key events, so the panel must be shown and exposed before
    // anything is typed.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.OpenSite(QStringLiteral("Shop"));
    // Types a name into the editor opened in the tree and confirms it with Return. The events run
    // first let the editor appear, those run last let the tree act on the name. A failed ASSERT
    // leaves the lambda alone, not the test.
    auto typeName = [&](QTreeWidget* T, const QString& Name) {
        QApplication::processEvents();
        QLineEdit* e = nullptr;
        for (QLineEdit* c : T->viewport()->findChildren<QLineEdit*>())
            if (c->isVisible()) e = c;
        ASSERT_NE(e, nullptr);
        // Typing then replaces the proposed name instead of adding to it.
        e->selectAll();
        QTest::keyClicks(e, Name);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Local: New file "page.aspx" in the root.
    f.LocalTreeView->clearSelection();
    // The flag is false for a file and true for a folder. With nothing selected the new entry goes
    // into the root.
    f.NewNode(f.LocalTreeView, false);
    typeName(f.LocalTreeView, QStringLiteral("page.aspx"));
    QFile made(Local + QStringLiteral("/page.aspx"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll().startsWith("<%@ Page Language"));
    // A refused name: nothing made, the new node gone.
    f.NewNode(f.LocalTreeView, true);
    typeName(f.LocalTreeView, QStringLiteral(".."));
    EXPECT_EQ(Host.Messages.size(), 1);
    // Emptied after the expected refusal, so the last check of the test speaks for the server
    // commands alone.
    Host.Messages.clear();
    // Server: "www/img" renamed to "images", a new folder "assets" in "www".
    f.stRemote->click();
    ASSERT_TRUE(WaitIdle(f));
    QTreeWidgetItem* www = Child(f.RemoteTreeView->topLevelItem(0), QStringLiteral("www"));
    ASSERT_TRUE(www);
    www->setExpanded(true);
    ASSERT_TRUE(WaitIdle(f));
    QTreeWidgetItem* img = Child(www, QStringLiteral("img"));
    ASSERT_TRUE(img);
    f.RemoteTreeView->clearSelection();
    img->setSelected(true);
    f.RemoteTreeView->setCurrentItem(img);
    f.RenameNode(f.RemoteTreeView);
    typeName(f.RemoteTreeView, QStringLiteral("images"));
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(QFileInfo(Root + QStringLiteral("/www/images")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/www/img")));
    // The rename refilled the tree, so the earlier pointer to this folder may no longer be valid.
    www = Child(f.RemoteTreeView->topLevelItem(0), QStringLiteral("www"));
    ASSERT_TRUE(www);
    f.RemoteTreeView->clearSelection();
    www->setSelected(true);
    f.NewNode(f.RemoteTreeView, true);
    typeName(f.RemoteTreeView, QStringLiteral("assets"));
    ASSERT_TRUE(WaitIdle(f));
    EXPECT_TRUE(QFileInfo(Root + QStringLiteral("/www/assets")).isDir());
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
}

// Closing at the program's end lets a just-saved document's upload finish; a queued listing is dropped.
TEST_F(SitesFormServers, ClosingAtTheEndFinishesUploads) {
    {
        auto ini = OpenSitesIni(Data.path());
        TSiteSettings site = ReadSite(*ini, QStringLiteral("Shop"));
        site.AutoUploadToRemote = true;
        // Without a test server the remote one is current after opening, and the saved page has a
        // single target.
        site.TestProfile.clear();
        site.TestRemoteRootPath.clear();
        ASSERT_EQ(WriteSite(*ini, site, QStringLiteral("Shop")), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Shop"));
    const QString page = Local + QStringLiteral("/last.html");
    PutTestFile(page, "<p>last</p>");
    f.stRemote->click();  // a listing first
    f.SaveFiles({page});
    // The upload waits behind the listing when this is called, and the file is read right
    // afterwards without WaitIdle. Closing therefore has to hold on until the upload is done; if
    // it cleared the whole queue, the last save would be lost.
    f.CloseSite(true);
    QFile up(Root + QStringLiteral("/last.html"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("<p>last</p>"));
    EXPECT_TRUE(f.SiteName().isEmpty());
}

TEST(SitesForm, ConfiguredBrowsersAndTheMarkdownPage) {
    // Keys 1-4 and 6-11: four entries; a browser without a name shows its program's file name.
    QMap<QString, QString> keys;
    // Browser5 is missing, and nothing after the gap is listed even though 6 to 11 are set, so the
    // result has four entries, not ten.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) keys[QStringLiteral("Browser%1").arg(i)] = QStringLiteral("/opt/b/browser%1").arg(i);
    keys[QStringLiteral("Browser1Name")] = QStringLiteral("First");
    // Reads the map each time it is called, so a key changed between two calls shows in the next
    // list.
    auto list = [&] {
        return SiteBrowsers([&](const QString& K) { return keys.contains(K); }, [&](const QString& K) { return keys.value(K); });
    };
    QList<TSiteBrowser> b = list();
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0].Caption, QStringLiteral("First"));
    EXPECT_EQ(b[1].Caption, QStringLiteral("browser2"));
    EXPECT_EQ(b[1].Path, QStringLiteral("/opt/b/browser2"));
    // Entry 3 now has the same caption as entry 1 and is the one left out, which moves "browser4"
    // from index 3 to index 2.
    keys[QStringLiteral("Browser3Name")] = QStringLiteral("First");  // a caption already listed is dropped
    b = list();
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[2].Caption, QStringLiteral("browser4"));
    const QByteArray page = SiteMarkdownPage(QStringLiteral("# Title\n\n<script>alert(1)</script>\n\ntext\n"), QStringLiteral("/d/markdown.css"));
    EXPECT_TRUE(page.contains("<h1>Title</h1>"));
    // HTML written in the Markdown text must not reach the page as a live tag, since the page is
    // opened in a browser.
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("href = \"file:///d/markdown.css\""));
    EXPECT_TRUE(page.contains("content=\"text/html; charset=utf-8\""));
}

// A configured browser started on a local Markdown file gets the preview page beside it as its one argument.
TEST(SitesForm, BrowserOpensTheMarkdownPreviewPage) {
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/Data"));
    const QString local = data.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/docs/readme.md"), "# Read me\n\n<script>x()</script>\n");
    TSiteSettings s;
    s.Name = QStringLiteral("Docs");
    s.LocalPath = local;
    WriteSiteToStore(data.path(), s);
    const QString program = data.path() + QStringLiteral("/browser");
    PutTestFile(program, "#!/bin/sh\n");
    // Made a real executable file, although it is never run: the StartProgram hook below records
    // the call instead.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TPanelHost host;
    TSitesFormHooks k = host.Hooks(data.path());
    k.BrowserKeyExists = [](const QString& K) { return K == QLatin1String("Browser1"); };
    k.BrowserKey = [&](const QString& K) { return K == QLatin1String("Browser1") ? program : QString(); };
    // A list of extensions, each with its dot and closed by a semicolon; readme.md falls under the
    // first.
    k.MarkdownExtensions = [] { return QStringLiteral(".md;.markdown;"); };
    k.MarkdownStyleSheet = [&] { return data.path() + QStringLiteral("/Data/markdown.css"); };
    // The local web server maps the site's root; the preview window and the options are the program's.
    k.Mappings = [&] { return QStringList{local + QStringLiteral("=http://localhost:8080")}; };
    QStringList previews;
    int options = 0;
    k.PreviewWindow = [&](const QString& A) { previews << A; };
    k.BrowserOptions = [&] { ++options; };
    QStringList started;
    // Keeps program and argument side by side, so the comparison below also proves that exactly
    // one program was started with one argument.
    k.StartProgram = [&](const QString& P, const QString& A) {
        started << P << A;
        return true;
    };
    TSitesForm f(std::move(k));
    f.OpenSite(QStringLiteral("Docs"));
    QTreeWidgetItem* docs = Child(f.LocalTreeView->topLevelItem(0), QStringLiteral("docs"));
    ASSERT_TRUE(docs);
    docs->setExpanded(true);
    QTreeWidgetItem* md = Child(docs, QStringLiteral("readme.md"));
    ASSERT_TRUE(md);
    // The menu acts on the tree's current item, so this has to come before it is filled.
    f.LocalTreeView->setCurrentItem(md);
    QMenu* menu = f.popMenuLocal->findChild<QMenu*>(QStringLiteral("lmOpenInBrowser"));
    ASSERT_TRUE(menu);
    f.FillBrowserMenu(f.LocalTreeView, menu);
    const QList<QAction*> entries = menu->actions();
    // The test uses the entries at 0 for the options, 2 for the preview window and 4 for the one
    // configured browser, which bears its program's file name because it has no name of its own.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[4]->text(), QStringLiteral("browser"));
    entries[4]->trigger();
    const QString pagePath = local + QStringLiteral("/docs/_qvtemp_mkfile.htm");
    EXPECT_EQ(started, (QStringList{program, QStringLiteral("http://localhost:8080/docs/_qvtemp_mkfile.htm")}));
    // The preview window gets the page itself; Options... opens the settings.
    entries[2]->trigger();
    // The preview window takes the plain file path; the mapping applies to the started browser.
    EXPECT_EQ(previews, QStringList{pagePath});
    entries[0]->trigger();
    EXPECT_EQ(options, 1);
    QFile page(pagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    // The page starts with the three bytes of the UTF-8 byte order mark, ahead of the doctype.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));
    EXPECT_TRUE(text.contains("<h1>Read me</h1>"));
    EXPECT_FALSE(text.contains("<script>"));
}

namespace {
// A file that is missing or cannot be opened gives an empty array. The paste test writes non-empty
// contents, so a file that never arrived fails the comparison.
QByteArray Get(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool IsFileNodeForTest(const QTreeWidgetItem* N) { return TSitesForm::IsFileNode(N); }
}  // namespace

// Every paste form of the table: from which tree, copy or cut, into which tree, and what lands where.
TEST_F(SitesFormServers, PasteFormsCopyAndMoveTheRightFiles) {
    QDir().mkpath(Root + QStringLiteral("/www/into"));
    QDir().mkpath(Local + QStringLiteral("/into"));
    QvRemoteServers::Get().GiveToUser(Root);
    TSitesForm f(Host.Hooks(Data.path()));
    f.OpenSite(QStringLiteral("Shop"));
    f.SetCurrentServer(crRemote);
    // Finds a node by its full path, opening the folders on the way. Each round expands what leads
    // towards Path and waits for the listings, and the next round sees one level more; after four
    // rounds it gives up with null. The added slash keeps "/www" from being opened for a path such
    // as "/www2/x".
    auto find = [&](QTreeWidget* T, const QString& Path) -> QTreeWidgetItem* {
        for (int round = 0; round < 4; ++round) {
            for (QTreeWidgetItemIterator it(T); *it; ++it) {
                if ((*it)->data(0, srPath).toString() == Path) return *it;
                if (!IsFileNodeForTest(*it) && !(*it)->isExpanded() && Path.startsWith((*it)->data(0, srPath).toString() + u'/'))
                    (*it)->setExpanded(true);
            }
            WaitIdle(f);
        }
        return nullptr;
    };
    auto select = [&](QTreeWidget* T, const QString& Path) {
        QTreeWidgetItem* n = find(T, Path);
        // EXPECT rather than ASSERT, with a return of its own: the failure is recorded with its
        // path and the null node is not used.
        EXPECT_TRUE(n) << Path.toStdString();
        if (!n) return;
        T->clearSelection();
        n->setSelected(true);
        T->setCurrentItem(n);
    };
    // The click makes the remote server current, and the second listing brings in files that were
    // put into Root directly, past the panel.
    auto listRemote = [&] {
        f.stRemote->click();
        ASSERT_TRUE(WaitIdle(f));
        f.RelistServerRoot();  // what changed on the server since
        ASSERT_TRUE(WaitIdle(f));
    };
    // One paste form. Source, Target and Landed are paths below the local or server root that From
    // and Into choose. Copy false means cut, after which the source must be gone. The eight rows
    // are the combinations of two origins, two targets, and copy or cut.
    struct TCase {
        int From;  // 0 local, 1 remote
        bool Copy;
        int Into;
        const char *Source, *Target, *Landed;
        bool SourceStays;
    } cases[] = {
        {0, true, 0, "/l1.txt", "/into", "/into/l1.txt", true},
        {0, false, 0, "/l2.txt", "/into", "/into/l2.txt", false},
        {1, true, 0, "/r1.txt", "/into", "/into/r1.txt", true},
        {1, false, 0, "/r2.txt", "/into", "/into/r2.txt", false},
        {1, true, 1, "/r3.txt", "/www/into", "/www/into/r3.txt", true},
        {1, false, 1, "/r4.txt", "/www/into", "/www/into/r4.txt", false},
        {0, true, 1, "/l3.txt", "/www/into", "/www/into/l3.txt", true},
        {0, false, 1, "/l4.txt", "/www/into", "/www/into/l4.txt", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        const QString srcBase = c.From == 0 ? Local : Root, dstBase = c.Into == 0 ? Local : Root;
        // The file's content is its own path, so each case has different bytes and a file landing
        // from another case would not match.
        PutTestFile(srcBase + QLatin1String(c.Source), c.Source);
        if (c.From == 1) QvRemoteServers::Get().GiveToUser(Root);
        f.RefreshLocalTree(Local, nullptr, true);
        listRemote();
        QTreeWidget* from = c.From == 0 ? f.LocalTreeView : f.RemoteTreeView;
        QTreeWidget* into = c.Into == 0 ? f.LocalTreeView : f.RemoteTreeView;
        select(from, srcBase + QLatin1String(c.Source));
        if (c.From == 0) f.stLocal->click();
        else listRemote();
        // Selected a second time because switching or listing again may have replaced the nodes;
        // the selection must be in place when the copy is taken.
        select(from, srcBase + QLatin1String(c.Source));
        f.CopySelected(c.Copy);
        select(into, dstBase + QLatin1String(c.Target));
        f.PasteInto(into);
        ASSERT_TRUE(WaitIdle(f));
        EXPECT_EQ(Get(dstBase + QLatin1String(c.Landed)), QByteArray(c.Source));
        // Checked against the source's own side, so for a cut between the sides it proves that the
        // original was removed after the transfer, as with "/l4.txt", which leaves the local root
        // for "/www/into" on the server.
        EXPECT_EQ(QFileInfo::exists(srcBase + QLatin1String(c.Source)), c.SourceStays);
    }
    EXPECT_TRUE(Host.Messages.isEmpty()) << Host.Messages.join(u'|').toStdString();
}

// Sync with nothing selected: the panel hands the dialog the whole site (its root selected) on the current
// server's profile; the dialog's own connection makes both sides equal; the trees are filled again; Sync info on
// a synchronised pair finds its records and names no side newer.
TEST_F(SitesFormServers, SyncTheWholeSiteThenSyncInfo) {
    PutTestFile(Local + QStringLiteral("/www/new.html"), "<p>new</p>");
    PutTestFile(Local + QStringLiteral("/top.txt"), "top");
    TSitesFormHooks k = Host.Hooks(Data.path());
    // Lets the panel read the records that a synchronization leaves; Sync info at the end of the
    // test depends on them.
    k.SyncStore = [] { return SiteSyncStoreOfRecords(); };
    QStringList call;
    QString verdict;
    // Takes the program's part and runs the real dialog to its end inside the call, so the results
    // are complete when the click on Sync returns.
    k.SyncSite = [&](const QString& Profile, const QString& LocalPath, const QString& RemotePath, bool Hidden,
                     const QStringList& Selection) {
        call << Profile << LocalPath << RemotePath << (Hidden ? "hidden" : "-") << Selection;
        TSyncReportDialog d;
        // The same data folder as the panel's, so profile and records are shared between the two.
        d.FDataFolder = Data.path();
        d.FSyncSites = true;
        d.FSyncOptions = TSiteSyncOptions{Profile, LocalPath, RemotePath, Hidden};
        d.FFileList = Selection;
        d.OnAcceptHostKey = [](const TRemoteHostKey&, bool, bool& Store) {
            // Accepts the server's key for this connection alone and leaves nothing stored.
            Store = false;
            return true;
        };
        d.show();
        d.scComboBox1->setCurrentIndex(2);
        d.cbSelected->setChecked(true);
        d.btnScan->click();
        QElapsedTimer t;
        t.start();
        while (d.ElPageControl1->currentIndex() != 2 && d.Busy() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The second click carries out what the first one found. One clock covers both waits, so
        // together they have 60 seconds.
        d.btnScan->click();
        while (d.Busy() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Read before the dialog is closed, while the label still shows the outcome.
        verdict = d.lblAction->text();
        d.CloseDialog();
    };
    TSitesForm f(k);
    f.OpenSite(QStringLiteral("Shop"));
    f.SetCurrentServer(crRemote);
    ASSERT_TRUE(f.stSync->isEnabled());
    f.LocalTreeView->clearSelection();
    f.stSync->click();
    // Four fixed values plus one selected path; a second selected path, or a second call, would
    // make the list longer.
    ASSERT_EQ(call.size(), 5);
    EXPECT_EQ(call.mid(0, 4), (QStringList{"Live", Local, Root, "hidden"}));
    EXPECT_EQ(call[4], Local);  // the root, so the whole site
    EXPECT_EQ(verdict, "Synchronization finished.");
    // The first two files existed on the local side and the last two on the server, so equal
    // contents show that the run worked in both directions.
    for (const char* p : {"/www/new.html", "/top.txt", "/www/a.txt", "/www/img/p.png"}) {
        QFile l(Local + p), r(Root + p);
        ASSERT_TRUE(l.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly)) << p;
        EXPECT_EQ(l.readAll(), r.readAll()) << p;
    }
    // The local tree was filled again: the downloaded folder is in it.
    QTreeWidgetItem* root = f.LocalTreeView->topLevelItem(0);
    ASSERT_TRUE(root);
    QTreeWidgetItem* www = Child(root, QStringLiteral("www"));
    ASSERT_TRUE(www);
    www->setExpanded(true);
    QTreeWidgetItem* a = Child(www, QStringLiteral("a.txt"));
    ASSERT_TRUE(a) << Children(www).join(u'|').toStdString();
    f.LocalTreeView->clearSelection();
    a->setSelected(true);
    // Emptied so that the one message counted below is the answer of Sync info.
    Host.Messages.clear();
    f.SynchronizeInfoClick();
    ASSERT_TRUE(WaitIdle(f));
    ASSERT_EQ(Host.Messages.size(), 1);
    EXPECT_TRUE(Host.Messages[0].startsWith("The local file and the remote server file are in agreement.\n\n"))
        << Host.Messages[0].toStdString();
    EXPECT_FALSE(Host.Messages[0].contains(" **"));
}

TEST(SitesForm, LocalServerMappingsApplyAsAPrefixOnly) {
    // The second entry is written "/SRV" while the paths say "/srv", so folders match without
    // regard to case. The "+" at the end of the third marks a mapping that sends names without
    // their extension.
    const QStringList m{"/srv/other=http://other/", "/SRV/site=http://localhost:8080", "/pages=http://p/+"};
    // The first mapping does not fit and is passed over. The second replaces "/srv/site", and the
    // rest of the path is kept as it is.
    EXPECT_EQ(SiteMapToServer("/srv/site/docs/_qvtemp_mkfile.htm", m), "http://localhost:8080/docs/_qvtemp_mkfile.htm");
    EXPECT_EQ(SiteMapToServer("/home/srv/site/a.html", m), "/home/srv/site/a.html");  // inside, not at the start
    EXPECT_EQ(SiteMapToServer("/pages/shop/item.php", m), "http://p/shop/item");  // name-only: no extension
    // Without a mapping that fits, the path comes back unchanged, not empty.
    EXPECT_EQ(SiteMapToServer("/elsewhere/a.html", {}), "/elsewhere/a.html");
}
