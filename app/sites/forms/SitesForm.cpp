/*
 * Shows one site as three trees (local, remote server, test server) and runs the work on its files
 * as queued jobs. A command gathers the selected nodes, StartRemoteJob or StartTestJob packs them
 * into a job, and StartNext hands one job at a time to a TSiteThread. When that ends,
 * SiteThreadTerminate reports the result, refreshes the trees the job has changed and starts the
 * next job. FConnectionCount counts jobs queued or running, and most commands refuse to start
 * while it is above zero. FItemPath names the server folder whose listing comes next and is copied
 * into each job. The surrounding program is reached through the hooks in H, many of which may be
 * unset.
 */
#include "SitesForm.h"

#include "app/remote/engine/RemoteTransfer.h"
#include "common/QvIniFiles.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QUrl>

#include <cmark-gfm.h>
#include <algorithm>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QAbstractItemDelegate>
#include <QSignalBlocker>
#include <QRandomGenerator>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kIdleMs = 200000;
constexpr int kPlaceholder = -100;  // the image role of the "(None)" child

// Cuts the slashes at the end so that a root can be joined with "/" + rest: "/www//" becomes
// "/www". The root "/" becomes an empty string, since "/" plus "/a" would double the slash.
QString Trimmed(const QString& Root) {
    QString r = Root;
    while (r.size() > 1 && r.endsWith(u'/')) r.chop(1);
    return r == QLatin1String("/") ? QString() : r;
}

// Replaces the root From by To when it stands at the start of Path and ends at a folder boundary; a path outside
// the root maps to nothing, and so does every path when either root is not set.
QString MapRoot(const QString& Path, const QString& From, const QString& To) {
    if (From.isEmpty() || To.isEmpty()) return QString();
    const QString f = Trimmed(From), t = Trimmed(To);
    // The root itself maps to the other root, and to "/" where that one was trimmed to nothing.
    if (Path == f || (f.isEmpty() && Path == QLatin1String("/"))) return t.isEmpty() ? QStringLiteral("/") : t;
    // The added slash is the folder boundary: with the root "/www" the path "/www2/a.html" does
    // not match, while "/www/a.html" mapped to "C:/site" gives "C:/site/a.html".
    if (!Path.startsWith(f + u'/')) return QString();
    return t + Path.mid(f.size());
}

// Counts nodes at every depth, placeholders included. The callers compare with 1: a tree that
// holds no more than its root node has not been filled.
int NodeCount(QTreeWidget* Tree) {
    int n = 0;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) ++n;
    return n;
}

}  // namespace

// Builds the toolbar, the three trees with their menus and the status strip, then applies
// language, images and button states. Signals are connected to lambdas that call the methods
// below.
TSitesForm::TSitesForm(TSitesFormHooks Hooks, QWidget* Parent)
    : QWidget(Parent), H(std::move(Hooks)), FRemoteSet(std::make_unique<TSiteConnectionSet>()),
      FTestSet(std::make_unique<TSiteConnectionSet>()) {
    setObjectName(QStringLiteral("SitesForm"));
    FSitesIni = OpenSitesIni(H.DataFolder ? H.DataFolder() : QString());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ElToolbar5 = new QToolBar(this);
    ElToolbar5->setObjectName(QStringLiteral("ElToolbar5"));
    // Small images, so that all seven buttons fit the panel's default width (the page buttons must not fall
    // into the overflow menu, where a user would not look for them).
    ElToolbar5->setIconSize(QSize(16, 16));
    auto button = [&](const char* Name) {
        auto* b = new QToolButton(ElToolbar5);
        b->setObjectName(QLatin1String(Name));
        b->setAutoRaise(true);
        ElToolbar5->addWidget(b);
        return b;
    };
    stSites = button("stSites");
    popMenuSites = new QMenu(this);
    popMenuSites->setObjectName(QStringLiteral("popMenuSites"));
    msNew = popMenuSites->addAction(QStringLiteral("Create new site..."));
    msNew->setObjectName(QStringLiteral("msNew"));
    msNew->setEnabled(bool(H.SiteDialog));
    msClear = popMenuSites->addAction(QStringLiteral("Clear"));
    msClear->setObjectName(QStringLiteral("msClear"));
    popMenuSites->addSeparator();
    msEdit = popMenuSites->addAction(QStringLiteral("Edit site..."));
    msEdit->setObjectName(QStringLiteral("msEdit"));
    msEdit->setEnabled(bool(H.SiteDialog));
    connect(msNew, &QAction::triggered, this, [this] { EditSite(true); });
    connect(msEdit, &QAction::triggered, this, [this] { EditSite(false); });
    // Marks the end of the fixed entries: FillSiteMenu removes whatever follows this separator and
    // adds the site names there.
    msSitesDiv = popMenuSites->addSeparator();
    stSites->setMenu(popMenuSites);
    stSites->setPopupMode(QToolButton::InstantPopup);
    connect(popMenuSites, &QMenu::aboutToShow, this, [this] {
        StatusLabel->clear();
        msClear->setEnabled(!FSiteName.isEmpty());
    });
    connect(msClear, &QAction::triggered, this, [this] { ClearSite(); });
    ElToolbar5->addSeparator();
    stUpload = button("stUpload");
    stDownload = button("stDownload");
    connect(stUpload, &QToolButton::clicked, this, [this] { TransferSelection(true); });
    connect(stDownload, &QToolButton::clicked, this, [this] { TransferSelection(false); });
    stSync = button("stSync");
    connect(stSync, &QToolButton::clicked, this, [this] { stSyncClick(); });
    ElToolbar5->addSeparator();
    stLocal = button("stLocal");
    stRemote = button("stRemote");
    stTest = button("stTest");
    for (QToolButton* b : {stLocal, stRemote, stTest}) b->setCheckable(true);
    stLocal->setChecked(true);
    connect(stLocal, &QToolButton::clicked, this, [this] { stLocalClick(); });
    connect(stRemote, &QToolButton::clicked, this, [this] { stServerClick(false); });
    connect(stTest, &QToolButton::clicked, this, [this] { stServerClick(true); });
    outer->addWidget(ElToolbar5);

    ElPageControl1 = new QStackedWidget(this);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    // Makes a tree and adds it as the next page of the stack. Editing by a click is switched off;
    // StartEditNode opens the editor on one node.
    auto tree = [&](const char* Name) {
        auto* t = new QTreeWidget(ElPageControl1);
        t->setObjectName(QLatin1String(Name));
        t->setHeaderHidden(true);
        t->setSelectionMode(QAbstractItemView::ExtendedSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ElPageControl1->addWidget(t);
        connect(t, &QTreeWidget::itemExpanded, this, [this, t](QTreeWidgetItem* I) { ItemExpanded(t, I); });
        connect(t, &QTreeWidget::itemClicked, this, [this] { StatusLabel->clear(); });
        // itemChanged comes for any change of a node's data, not just for typed names, so it
        // counts only for the node that StartEditNode has put under edit.
        connect(t, &QTreeWidget::itemChanged, this, [this, t](QTreeWidgetItem* I) {
            if (I == FEditNode) EndEditNode(t, I);
        });
        connect(t->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, t](QWidget*, QAbstractItemDelegate::EndEditHint Hint) {
                    // Escape closes the editor without writing to the node and so without
                    // itemChanged; this hint is the sign that the edit was given up.
                    if (Hint == QAbstractItemDelegate::RevertModelCache && FEditNode) CancelEditNode(t);
                });
        connect(t, &QTreeWidget::itemDoubleClicked, this, [this, t](QTreeWidgetItem* I) {
            if (IsFileNode(I)) OpenSelected(t);
        });
        return t;
    };
    // The order of these three calls fixes the page numbers used all through the class: 0 local, 1
    // remote, 2 test.
    LocalTreeView = tree("LocalTreeView");
    RemoteTreeView = tree("RemoteTreeView");
    TestTreeView = tree("TestTreeView");
    // The trees' context menus; entries whose commands come with a later change are present and disabled.
    auto menu = [this](QTreeWidget* Tree, const char* Name, bool Server) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(Name));
        // The prefix has two letters in all three menus, because ContextMenuPopup cuts two
        // characters off the object name to find the command, as in "lmPaste" to "Paste".
        const QString p = Tree == LocalTreeView ? QStringLiteral("lm") : Tree == TestTreeView ? QStringLiteral("tm") : QStringLiteral("rm");
        // An entry without a function gets the property "Later", which ContextMenuPopup reads to
        // keep it disabled.
        auto add = [&](const QString& Id, const char* Key, const char* Text, std::function<void()> Run) {
            QAction* a = m->addAction(Txt("Menu", Key, Text));
            a->setObjectName(p + Id);
            if (Run) connect(a, &QAction::triggered, this, std::move(Run));
            else a->setProperty("Later", true);
            return a;
        };
        add(QStringLiteral("Open"), "22000", "Open", [this, Tree] { OpenSelected(Tree); });
        if (Server) add(QStringLiteral("Download"), "22001", "Download", [this] { TransferSelection(false); });
        else add(QStringLiteral("Upload"), "22002", "Upload", [this] { TransferSelection(true); });
        m->addSeparator();
        add(QStringLiteral("NewFile"), "22003", "New file", [this, Tree] { NewNode(Tree, false); });
        add(QStringLiteral("NewFolder"), "22004", "New folder", [this, Tree] { NewNode(Tree, true); });
        add(QStringLiteral("Rename"), "22005", "Rename", [this, Tree] { RenameNode(Tree); });
        add(QStringLiteral("Duplicate"), "22006", "Duplicate", [this, Tree] { DuplicateSelected(Tree); });
        m->addSeparator();
        add(QStringLiteral("Cut"), "22007", "Cut", [this] { CopySelected(false); });
        add(QStringLiteral("Copy"), "22008", "Copy", [this] { CopySelected(true); });
        add(QStringLiteral("Paste"), "22009", "Paste", [this, Tree] { PasteInto(Tree); });
        add(QStringLiteral("Delete"), "22010", "Delete", [this] { DeleteSelected(); });
        m->addSeparator();
        add(QStringLiteral("Sync"), "22011", "Synchronize", [this] { stSyncClick(); });
        {
            QAction* info = m->addAction(Txt("FTP", "657", "Synchronization info"));
            info->setObjectName(p + QStringLiteral("SynchronizeInfo"));
            connect(info, &QAction::triggered, this, [this] { SynchronizeInfoClick(); });
        }
        QMenu* browsers = m->addMenu(Txt("Menu", "22013", "Open in browser"));
        browsers->setObjectName(p + QStringLiteral("OpenInBrowser"));
        // The list of browsers is built anew each time the menu opens, so changed browser settings
        // show without a restart.
        connect(m, &QMenu::aboutToShow, this, [this, Tree, browsers] { FillBrowserMenu(Tree, browsers); });
        if (Server) add(QStringLiteral("Permissions"), "22012", "Permissions...", [this, Tree] { PermissionsOfSelected(Tree); });
        Tree->setContextMenuPolicy(Qt::CustomContextMenu);
        // The entries are enabled or disabled just before the menu appears, since selection, jobs
        // and the clipboard change between two openings.
        connect(Tree, &QWidget::customContextMenuRequested, this, [this, Tree, m](const QPoint& At) {
            ContextMenuPopup(Tree, m);
            m->popup(Tree->viewport()->mapToGlobal(At));
        });
        return m;
    };
    // The trees must exist by now: the lambda compares its argument with LocalTreeView and
    // TestTreeView to choose the prefix.
    popMenuLocal = menu(LocalTreeView, "popLocal", false);
    popMenuRemote = menu(RemoteTreeView, "popRemote", true);
    popMenuTest = menu(TestTreeView, "popTest", true);
    connect(ElPageControl1, &QStackedWidget::currentChanged, this, [this](int I) { PageChanged(I); });
    outer->addWidget(ElPageControl1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 2, 4, 2);
    StatusLabel = new QLabel(Panel1);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0);  // busy
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setMaximumWidth(120);
    ProgressBar1->hide();
    btnStop = new QToolButton(Panel1);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->hide();
    connect(btnStop, &QToolButton::clicked, this, [this] { btnStopClick(); });
    status->addWidget(StatusLabel, 1);
    status->addWidget(ProgressBar1);
    status->addWidget(btnStop);
    outer->addWidget(Panel1);

    for (QTimer* t : {&DisconnectTimer, &DisconnectTestTimer}) {
        t->setInterval(kIdleMs);
        // A timer fires once per wait; SiteThreadTerminate starts it again after a job that ended
        // well.
        t->setSingleShot(true);
    }
    connect(&DisconnectTimer, &QTimer::timeout, this, [this] { DisconnectRemote(); });
    connect(&DisconnectTestTimer, &QTimer::timeout, this, [this] { DisconnectTest(); });

    FillSiteMenu();
    SetCustomize();
    SetLanguage();
    // SetLanguage can return early, before its own call of SetCurrentServer, so this call makes
    // sure that the server buttons have an image index and the transfer buttons their hints.
    SetCurrentServer(crNone);
    UpdateButtons();
    if (H.SetCaption) H.SetCaption(Txt("Tabs", "15000", "Sites"));
    // After the panel is in place (opening a site tells the window about its files).
    if (H.LastSite)
        QTimer::singleShot(0, this, [this] {
            // This runs once the event loop is back, so the state is tested again: a site opened
            // in the meantime stays, and a remembered name whose section has gone is ignored.
            const QString last = H.LastSite();
            if (!last.isEmpty() && FSiteName.isEmpty() && FSitesIni->SectionExists(last)) OpenSite(last);
        });
}

// The order matters. FClosing stops Enqueue and StartNext first, then the queue is emptied and the
// running thread joined; after that nothing uses the two connection sets and they can be
// disconnected.
TSitesForm::~TSitesForm() {
    FClosing = true;
    FQueue.clear();
    StopRunningJob();
    FRemoteSet->Disconnect();
    FTestSet->Disconnect();
}

QString TSitesForm::Txt(const char* Section, const char* Key, const char* Default) {
    return Text(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default));
}

// Falls back to the built-in text when no hook supplies a translation.
QString TSitesForm::Text(const QString& Section, const QString& Key, const QString& Default) {
    return H.Text ? H.Text(Section, Key, Default) : Default;
}

// Without a hook the question counts as declined: the result is false and Value is left as it was.
// AskPrompts and AskCertificate follow the same rule.
bool TSitesForm::AskPassword(const QString& Caption, const QString& Prompt, QString& Value) {
    return H.AskPassword && H.AskPassword(Caption, Prompt, Value);
}

// With nobody to ask, the key is refused.
THostKeyAnswer TSitesForm::AskHostKey(const TRemoteHostKey& Key, bool Changed) {
    return H.AskHostKey ? H.AskHostKey(Key, Changed) : THostKeyAnswer::Refuse;
}

bool TSitesForm::AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                            QStringList& Answers) {
    return H.AskPrompts && H.AskPrompts(Name, Instruction, Prompts, Answers);
}

bool TSitesForm::AskCertificate(const QString& Profile, const TRemoteCertInfo& Info) {
    return H.AskCertificate && H.AskCertificate(Profile, Info);
}

void TSitesForm::ShowError(const QString& Text) {
    if (H.Message) H.Message(Text);
}

// Without a hook the answer is no, so an existing file is not overwritten for want of someone to
// ask.
int TSitesForm::AskOverwrite(const QString& Caption, const QString& Text) {
    return H.AskOverwrite ? H.AskOverwrite(Caption, Text) : kSiteNo;
}

// ---- site menu, opening, closing ----

void TSitesForm::FillSiteMenu() {
    // Removes the old site names and adds those of the ini file, with the open site checked. The
    // loop runs over a copy of the list because it removes entries from the menu.
    const QList<QAction*> all = popMenuSites->actions();
    bool after = false;
    for (QAction* a : all) {
        if (after) {
            popMenuSites->removeAction(a);
            // Deleted later and not at once: choosing a site leads through OpenSite and LoadSite
            // back to this method while the chosen action is still sending its signal.
            a->deleteLater();
        }
        if (a == msSitesDiv) after = true;
    }
    // The group lets only one site be checked at a time.
    auto* group = new QActionGroup(popMenuSites);
    for (const QString& name : SiteNames(*FSitesIni)) {
        QAction* a = popMenuSites->addAction(name);
        a->setCheckable(true);
        a->setChecked(name == FSiteName);
        a->setToolTip(name);
        a->setData(name);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { OpenSite(name); });
    }
}

// Runs the site dialog on the shared ini object, for a new site or for the open one. Afterwards
// the site it names is opened again; if there is none and the open site's section has gone, the
// panel is cleared.
void TSitesForm::EditSite(bool NewSite) {
    if (!H.SiteDialog) return;
    TNewSiteForm dlg(FSitesIni, H.SiteDialog(), window());
    dlg.NewSiteMode = NewSite;
    dlg.SetSiteName(NewSite ? QStringLiteral("*") : FSiteName);
    if (!NewSite) dlg.CurrentSiteName = FSiteName;
    // The hook can answer the dialog in place of exec(); both ways have to say whether it was
    // accepted.
    const bool ok = H.RunSiteDialog ? H.RunSiteDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok) {
        // The menu is filled again after a cancel too, so that it matches the ini object the
        // dialog has worked on.
        FillSiteMenu();
        return;
    }
    const QString open = NewSite ? dlg.SiteName() : dlg.CurrentSiteName;
    if (!open.isEmpty() && FSitesIni->SectionExists(open)) {
        // The open site under its new name (or the new site): read again, since its values may have changed.
        OpenSite(open);
    } else if (!FSiteName.isEmpty() && !FSitesIni->SectionExists(FSiteName)) {
        ClearSite();
    }
    FillSiteMenu();
}

// Switches the panel to another site, or reads the open one again. It refuses while a job is
// queued or running, because jobs read the profile names when they start.
void TSitesForm::OpenSite(const QString& Name) {
    if (FConnectionCount > 0) return;
    // Must come before LoadSite, which replaces the server list this call walks through.
    CloseLSPServers(false);
    DisconnectRemote();
    DisconnectTest();
    FConnectionCount = 0;
    FSiteName = Name;
    // A site whose section has gone clears the panel rather than keep a name nothing stands behind.
    if (!LoadSite(Name)) {
        ClearSite();
        return;
    }
    if (H.KeepLastSite) H.KeepLastSite(Name);
    if (H.SiteFilesChanged) H.SiteFilesChanged();
    if (H.EnableLSPTimer) H.EnableLSPTimer();
}

// Reads the settings into the members, resets the trees and shows the local page. False means that
// the name is empty or has no section, and then nothing has been changed.
bool TSitesForm::LoadSite(const QString& Name) {
    if (Name.isEmpty() || !FSitesIni->SectionExists(Name)) return false;
    const TSiteSettings s = ReadSite(*FSitesIni, Name);
    FLocalRootPath = s.LocalPath;
    FIncludeHidden = s.IncludeHidden;
    FProfileName = s.Profile;
    FRemoteRootPath = s.RemoteRootPath;
    FAutoUploadToRemote = s.AutoUploadToRemote;
    FProfileNameTest = s.TestProfile;
    FTestRootPath = s.TestRemoteRootPath;
    FAutoUploadToTest = s.AutoUploadToTest;
    LSPShowErrors = s.LSPErrors;
    LSPShowWarnings = s.LSPWarnings;
    LSPShowInformation = s.LSPInformation;
    LSPShowHints = s.LSPHints;
    // The old options stay alive while a running client still holds them.
    std::vector<std::shared_ptr<TLSPServerOptions>> servers;
    // Each entry is copied into an object of its own with shared ownership; replacing the list
    // releases only this form's hold on the old ones.
    for (const auto& o : ReadSiteServers(*FSitesIni, Name)) servers.push_back(std::make_shared<TLSPServerOptions>(*o));
    FLSPServerList = std::move(servers);
    FSiteName = Name;
    LocalTreeView->clear();
    RemoteTreeView->clear();
    TestTreeView->clear();
    stLocal->setChecked(true);
    stRemote->setChecked(false);
    stTest->setChecked(false);
    ElPageControl1->setCurrentIndex(0);
    FillLocalFolder(FLocalRootPath, nullptr);
    // The test server is preferred: with both profiles set the transfers go to the test server,
    // with only the remote one to the remote server. The server trees stay empty until their page
    // is opened.
    SetCurrentServer(!FProfileNameTest.isEmpty() ? crTest : !FProfileName.isEmpty() ? crRemote : crNone);
    if (H.SetCaption) H.SetCaption(Txt("Tabs", "15000", "Sites") + QStringLiteral(" - ") + FSiteName);
    FillSiteMenu();
    UpdateButtons();
    return true;
}

void TSitesForm::ClearSite() {
    CloseSite(false);
    // An empty name makes the program forget the site, so it is not opened again at the next
    // start.
    if (H.KeepLastSite) H.KeepLastSite(QString());
    stLocal->setChecked(true);
    stRemote->setChecked(false);
    stTest->setChecked(false);
    ElPageControl1->setCurrentIndex(0);
    if (H.SetCaption) H.SetCaption(Txt("Tabs", "15000", "Sites"));
    FillSiteMenu();
    UpdateButtons();
}

// Ends the running job at once, without the usual refresh. SiteThreadTerminate is not called for
// it, so the job count is not lowered here; CloseSite sets it to zero itself.
void TSitesForm::StopRunningJob() {
    if (!FSiteThread) return;
    TSiteThread* t = FSiteThread;
    // Detached first, so that ending the thread below cannot call back into a form that is
    // clearing its state.
    t->OnTerminate = nullptr;
    for (TSiteConnectionSet* s : {FRemoteSet.get(), FTestSet.get()}) {
        // Only the connection set in use by the job is aborted. This makes a blocking network call
        // return, without which the join in the delete below could take long.
        if (t->Set != s) continue;
        s->Ftp.Abort();
        s->Ssh.Abort();
        s->Sftp.Abort();
    }
    delete t;  // stops the job's waits and joins it
    FSiteThread = nullptr;
    HideProgress();
}

void TSitesForm::FinishUploads() {
    // Uploads of saved documents run to their end before the program goes, so a document saved just before
    // quitting reaches its server; other queued jobs are dropped. Stop (the busy strip stays) ends the wait.
    auto pending = [this] {
        // An upload counts as pending while it runs and while it waits in the queue, possibly
        // behind a job of another kind.
        if (FSiteThread && (FSiteThread->TransferType == siteAutoUpload || FSiteThread->TransferType == siteSaveRemoteFiles))
            return true;
        for (const TJob& j : FQueue)
            if (j.Kind == siteAutoUpload || j.Kind == siteSaveRemoteFiles) return true;
        return false;
    };
    if (!pending()) return;
    std::erase_if(FQueue, [](const TJob& j) { return j.Kind != siteAutoUpload && j.Kind != siteSaveRemoteFiles; });
    QElapsedTimer t;
    t.start();
    // The events are waited for, not polled (a polled wait kept a processor busy for the whole upload): the tick
    // wakes the wait to look again.
    QTimer tick;
    tick.start(50);
    // The wait ends when no upload is left, when the user stops it or after 120 seconds, so a dead
    // server cannot hold up the exit for good.
    while (pending() && !FStopTransfer && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Starts a waiting upload if nothing is running, so that the loop does not depend on a
        // job's end to move the queue on.
        if (!FSiteThread && !FQueue.empty()) StartNext();
    }
}

// Takes the panel back to the state without a site. The uploads come first because they still need
// the profile names and roots cleared further down; after that the queue is dropped and the
// running job stopped before the connections close.
void TSitesForm::CloseSite(bool Exit) {
    if (Exit && !FClosing) FinishUploads();
    CloseLSPServers(Exit);
    FQueue.clear();
    StopRunningJob();
    DisconnectRemote();
    DisconnectTest();
    // Dropped jobs do not reach the place where the count is lowered, so it is reset here;
    // otherwise the buttons would stay disabled.
    FConnectionCount = 0;
    FSiteName.clear();
    FProfileName.clear();
    FProfileNameTest.clear();
    FLocalRootPath.clear();
    FRemoteRootPath.clear();
    FTestRootPath.clear();
    LocalTreeView->clear();
    RemoteTreeView->clear();
    TestTreeView->clear();
    SetCurrentServer(crNone);
    // Not while the program closes: the panels are going.
    if (!Exit && H.SiteFilesChanged) H.SiteFilesChanged();
}

void TSitesForm::CloseLSPServers(bool Exit) {
    if (!H.CloseLSPServer) return;
    for (const auto& o : FLSPServerList) H.CloseLSPServer(o->LSPServerName, Exit);
}

void TSitesForm::DisconnectRemote() {
    StatusLabel->clear();
    // Never under a running job: its idle time starts again when it ends.
    if (FSiteThread && FSiteThread->Set == FRemoteSet.get()) return;
    DisconnectTimer.stop();
    FRemoteSet->Disconnect();
}

// Serves the idle timer as well as a change of site and the start of a synchronisation. With a job
// running on this set it leaves the connection alone.
void TSitesForm::DisconnectTest() {
    StatusLabel->clear();
    if (FSiteThread && FSiteThread->Set == FTestSet.get()) return;
    DisconnectTestTimer.stop();
    FTestSet->Disconnect();
}

// Makes one server the target of upload, download and synchronisation and shows this in images and
// hints. With the profile "web" the hints end in " (web)"; without a server they have no such
// ending.
void TSitesForm::SetCurrentServer(TCurrentServer Value) {
    FCurrentServer = Value;
    const int remoteImage = Value == crRemote ? 181 : 155;
    const int testImage = Value == crTest ? 182 : 157;
    // The index is kept on the button because SetCustomize reads it back when it loads the images
    // again.
    stRemote->setProperty("ImageIndex", remoteImage);
    stTest->setProperty("ImageIndex", testImage);
    if (H.Image) {
        const QIcon r = H.Image(remoteImage), t = H.Image(testImage);
        stRemote->setIcon(r.isNull() ? style()->standardIcon(QStyle::SP_DriveNetIcon) : r);
        stTest->setIcon(t.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : t);
    }
    const bool test = Value == crTest;
    const QString suffix = Value == crRemote ? QStringLiteral(" (") + FProfileName + u')'
                           : test           ? QStringLiteral(" (") + FProfileNameTest + u')'
                                            : QString();
    stUpload->setToolTip(Text(QStringLiteral("Hints"), test ? QStringLiteral("15008") : QStringLiteral("15007"),
                              test ? QStringLiteral("Upload to the test server") : QStringLiteral("Upload to the remote server")) + suffix);
    stDownload->setToolTip(Text(QStringLiteral("Hints"), test ? QStringLiteral("15010") : QStringLiteral("15009"),
                                test ? QStringLiteral("Download from the test server") : QStringLiteral("Download from the remote server")) + suffix);
    stSync->setToolTip(Text(QStringLiteral("Hints"), test ? QStringLiteral("15012") : QStringLiteral("15011"),
                            test ? QStringLiteral("Synchronize with the test server") : QStringLiteral("Synchronize with the remote server")) + suffix);
    UpdateButtons();
}

// Page 0 changes nothing on purpose of the target: on the local page, uploads still go to the
// server that was shown or chosen last.
void TSitesForm::PageChanged(int Index) {
    if (Index == 1) SetCurrentServer(crRemote);
    else if (Index == 2) SetCurrentServer(crTest);
}

// Derives the button states from the site's settings and the job count. Call it after changing a
// profile, a root, the current server or FConnectionCount, as nothing else updates these buttons.
void TSitesForm::UpdateButtons() {
    const bool p = !FProfileName.isEmpty() || !FProfileNameTest.isEmpty();
    const bool idle = FConnectionCount < 1;
    stSites->setEnabled(idle);
    stLocal->setEnabled(idle);
    // Upload, download and synchronisation of the selection on the current server.
    const bool roots = !FRemoteRootPath.isEmpty() || !FTestRootPath.isEmpty();
    // The current server needs both a profile and a root: a site with a complete remote entry but
    // an incomplete test entry offers no transfer while the test server is current.
    const bool current = (FCurrentServer == crRemote && !FProfileName.isEmpty() && !FRemoteRootPath.isEmpty()) ||
                         (FCurrentServer == crTest && !FProfileNameTest.isEmpty() && !FTestRootPath.isEmpty());
    for (QToolButton* b : {stUpload, stDownload}) b->setEnabled(p && idle && roots && current);
    stSync->setEnabled(p && idle && roots && current && bool(H.SyncSite));
    stRemote->setEnabled(p && idle && !FRemoteRootPath.isEmpty() && !FProfileName.isEmpty());
    stTest->setEnabled(p && idle && !FTestRootPath.isEmpty() && !FProfileNameTest.isEmpty());
}

void TSitesForm::SetLanguage() {
    // A language without these menu texts leaves the present texts in place.
    if (H.LanguageHasMenu && !H.LanguageHasMenu()) return;
    msNew->setText(Txt("Menu", "15000", "Create new site..."));
    msClear->setText(Txt("Menu", "15001", "Clear"));
    msEdit->setText(Txt("Menu", "15002", "Edit site..."));
    stSites->setToolTip(Txt("Hints", "15000", "Sites"));
    stUpload->setToolTip(Txt("Hints", "15001", "Upload"));
    stDownload->setToolTip(Txt("Hints", "15002", "Download"));
    stSync->setToolTip(Txt("Hints", "15003", "Synchronize"));
    stLocal->setToolTip(Txt("Hints", "15004", "Local files"));
    stRemote->setToolTip(Txt("Hints", "15005", "Remote server"));
    stTest->setToolTip(Txt("Hints", "15006", "Test server"));
    btnStop->setToolTip(Txt("Buttons", "107", "Abort"));
    // The panel's title follows a switch too, with or without a site shown.
    if (H.SetCaption)
        H.SetCaption(FSiteName.isEmpty() ? Txt("Tabs", "15000", "Sites")
                                         : Txt("Tabs", "15000", "Sites") + QStringLiteral(" - ") + FSiteName);
    // Comes last because it replaces the plain transfer hints set above by those that name the
    // server.
    SetCurrentServer(FCurrentServer);
}

void TSitesForm::SetCustomize() {
    const QStyle* st = style();
    stSites->setIcon(st->standardIcon(QStyle::SP_DirHomeIcon));
    stUpload->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    stDownload->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    stSync->setIcon(st->standardIcon(QStyle::SP_BrowserReload));
    stLocal->setIcon(st->standardIcon(QStyle::SP_DriveHDIcon));
    btnStop->setIcon(st->standardIcon(QStyle::SP_BrowserStop));
    // The server buttons' images come from the toolbar image list (their index says which server is current).
    for (QToolButton* b : {stRemote, stTest}) {
        // Before SetCurrentServer has run, the property is unset and reads as 0; the call of
        // SetCurrentServer that follows in the constructor then puts the proper image in place.
        const QIcon i = H.Image ? H.Image(b->property("ImageIndex").toInt()) : QIcon();
        b->setIcon(i.isNull() ? st->standardIcon(b == stRemote ? QStyle::SP_DriveNetIcon : QStyle::SP_ComputerIcon) : i);
    }
}

// ---- jobs ----

void TSitesForm::TransferSelection(bool Upload) {
    // The direction comes from the button and the server from FCurrentServer, while the shown page
    // only supplies the selection. Files can thus be uploaded while a server tree is shown, since
    // each pair holds the local and the server path.
    if (FSiteName.isEmpty() || FCurrentServer == crNone || FConnectionCount > 0) return;
    // Nothing selected: the active tree's first node (the root), so the whole site goes.
    const int page = ElPageControl1->currentIndex();
    QTreeWidget* tree = page == 2 ? TestTreeView : page == 1 ? RemoteTreeView : LocalTreeView;
    if (tree->selectedItems().isEmpty() && tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setSelected(true);
    const TSiteJobList list = GetSelectedEntries(false, true);
    if (list.isEmpty()) return;
    const TTransferType job = Upload ? siteUpload : siteDownload;
    if (FCurrentServer == crRemote) StartRemoteJob(job, FLocalRootPath, FRemoteRootPath, list);
    else StartTestJob(job, FLocalRootPath, FTestRootPath, list);
}

// Hands the whole run to the SyncSite hook and afterwards refreshes both sides. It has the same
// preconditions as the transfers, and needs the hook as well.
void TSitesForm::stSyncClick() {
    if (FSiteName.isEmpty() || FCurrentServer == crNone || FConnectionCount > 0 || !H.SyncSite) return;
    const bool test = FCurrentServer == crTest;
    const QString profile = test ? FProfileNameTest : FProfileName, root = test ? FTestRootPath : FRemoteRootPath;
    if (profile.isEmpty() || root.isEmpty()) return;
    // The run connects on its own: the panel's connection to that server goes first.
    if (test) DisconnectTest();
    else DisconnectRemote();
    const int page = ElPageControl1->currentIndex();
    QTreeWidget* tree = page == 2 ? TestTreeView : page == 1 ? RemoteTreeView : LocalTreeView;
    if (tree->selectedItems().isEmpty() && tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setSelected(true);
    QStringList selection;
    // These are local paths whichever page is shown; entries of a server tree are mapped back, and
    // those outside the root are left out.
    for (const TSiteListEntry& e : GetSelectedEntries(false, false)) selection << e.Name;
    H.SyncSite(profile, FLocalRootPath, root, FIncludeHidden, selection);
    // Both sides may have changed: the local tree is filled again, the server tree listed again when shown.
    StoreTree(LocalTreeView, FLocalTreeStore);
    RefreshLocalTree(FLocalRootPath, nullptr, true);
    // An empty path makes the coming listing rebuild the tree from its root and not fill some
    // folder opened earlier.
    FItemPath.clear();
    if (test) {
        TestTreeView->clear();
        // Listed at once only if this page is shown. Otherwise the tree stays empty, and
        // stServerClick lists it when the user opens the page.
        if (page == 2) StartTestJob(siteListFolder, QString(), FTestRootPath);
    } else {
        RemoteTreeView->clear();
        if (page == 1) StartRemoteJob(siteListFolder, QString(), FRemoteRootPath);
    }
}

// Only starts the job. The times come back in the job's list, and SiteThreadTerminate turns them
// into text with SiteSyncInfoText.
void TSitesForm::SynchronizeInfoClick() {
    if (FSiteName.isEmpty() || FCurrentServer == crNone || FConnectionCount > 0) return;
    const TSiteJobList pairs = GetSelectedEntries(false, true);
    if (pairs.isEmpty()) return;
    if (FCurrentServer == crTest) StartTestJob(siteGetSyncInfo, FLocalRootPath, FTestRootPath, pairs);
    else StartRemoteJob(siteGetSyncInfo, FLocalRootPath, FRemoteRootPath, pairs);
}

// Expects up to four entries in this order: local file now, server file now, local file at the
// last synchronisation, server file at the last synchronisation. Name holds the date as shown,
// Value the same time as a number. The result is a verdict followed by the four dates, with " **"
// after those the verdict points to.
QString SiteSyncInfoText(const TSiteJobList& Entries, bool Test,
                         const std::function<QString(const char* Key, const char* Default)>& Text) {
    const QLocale locale;
    QString date[4];
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < Entries.size(); ++i) {
        bool ok = false;
        // The number is read in the user's locale first and in plain notation second. What neither
        // can read becomes 0, which stands for no time and leaves the date empty.
        v[i] = locale.toDouble(Entries[i].Value, &ok);
        if (!ok) v[i] = Entries[i].Value.toDouble(&ok);
        if (!ok) v[i] = 0;
        date[i] = v[i] == 0 ? QString() : Entries[i].Name;
    }
    // Times that differ by no more than eps count as equal, so that small rounding differences are
    // not taken for a change.
    const double a = v[0], b = v[1], c = v[2], e = v[3], eps = 0.00008;
    const QString lt = Text("658", "local"), st = Test ? Text("659", "test server") : Text("30010", "remote server");
    bool mark[2] = {false, false};
    // The verdict that stays if no branch below finds a difference.
    QString V = Text("664", "The %1 file and the %2 file are in agreement.");
    V.replace(QLatin1String("%1"), lt).replace(QLatin1String("%2"), st);
    auto with = [&](const char* Key, const char* Default, const QString& P3, const QString& P2 = QString()) {
        QString t = Text(Key, Default);
        t.replace(QLatin1String("%3"), P3);
        if (!P2.isEmpty()) t.replace(QLatin1String("%2"), P2);
        return t;
    };
    // With both earlier times known, each file is compared with its own past. With a = 10.5, c =
    // 10.4 and b = e = 10.4 only the local file has moved on, so its date is marked. Without both
    // earlier times the branches further down compare the two files directly.
    if (c > 0 && e > 0) {
        if (a - c > eps && b - e < eps) {
            V = with("30011", "Only the %3 file has changed since the last synchronization.", lt);
            mark[0] = true;
        } else if (b - e > eps && a - c < eps) {
            V = with("30011", "Only the %3 file has changed since the last synchronization.", st);
            mark[1] = true;
        } else if (a - c > eps && b - e > eps) {
            const char* both = "Both files have changed since the last synchronization.\\nThe %3 file is newer than the %2 file.";
            // Both files have changed, and the newer one is named first. If their times agree
            // within eps, the verdict of agreement stands.
            if (a - b > eps) {
                V = with("662", both, lt, st);
                mark[0] = mark[1] = true;
            } else if (a - b < -eps) {
                V = with("662", both, st, lt);
                mark[0] = mark[1] = true;
            }
        }
    } else if (a == 0) {
        // The mark goes to the file that does exist, here the one on the server.
        V = with("665", "The %3 file does not exist.", lt);
        mark[1] = true;
    } else if (b == 0) {
        V = with("665", "The %3 file does not exist.", st);
        mark[0] = true;
    } else if (a - b > eps) {
        V = with("663", "The %3 file is newer.", lt);
        mark[0] = true;
    } else if (a - b < -eps) {
        V = with("663", "The %3 file is newer.", st);
        mark[1] = true;
    }
    // The stored "\\n" breaks the line (a line feed: a lone CR is no break in Qt's labels).
    V.replace(QLatin1String("\\n"), QStringLiteral("\n"));
    for (int i = 0; i < 2; ++i)
        if (mark[i]) date[i] += QStringLiteral(" **");
    const QString cr = QStringLiteral("\n"), tab = QStringLiteral("\t");
    QString out = V + cr + cr + Text("666", "Local file") + cr + cr;
    out += tab + Text("669", "Modified:") + cr + tab + date[0] + cr + cr;
    out += tab + Text("670", "At the last synchronization:") + cr + tab + date[2] + cr + cr;
    out += (Test ? Text("667", "File on the test server") : Text("668", "File on the remote server")) + cr + cr;
    out += tab + Text("669", "Modified:") + cr + tab + date[1] + cr + cr;
    out += tab + Text("670", "At the last synchronization:") + cr + tab + date[3];
    return out;
}

// Gives the first content of a new file by its extension, in any case of letters: "Index.HTML"
// gets the page frame. An extension not listed gives an empty array and so an empty file.
QByteArray SiteFileTemplate(const QString& Name) {
    const QString ext = Name.contains(u'.') ? Name.mid(Name.lastIndexOf(u'.')).toLower() : QString();
    QStringList lines;
    static const QStringList pages = {".htm", ".html", ".xhtml", ".php", ".asp", ".aspx"};
    if (pages.contains(ext)) {
        if (ext == QLatin1String(".asp")) lines << QStringLiteral("<%@LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"65001\"%>");
        if (ext == QLatin1String(".aspx"))
            lines << QStringLiteral("<%@ Page Language=\"C#\" ContentType=\"text/html\" ResponseEncoding=\"utf-8\" %>");
        lines << QStringLiteral("<!doctype html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
              << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<title></title>") << QStringLiteral("</head>")
              << QString() << QStringLiteral("<body>") << QString() << QStringLiteral("</body>") << QStringLiteral("</html>")
              << QString();
    } else if (ext == QLatin1String(".css") || ext == QLatin1String(".less") || ext == QLatin1String(".scss")) {
        lines << QStringLiteral("/* CSS Document */") << QString();
    } else if (ext == QLatin1String(".js")) {
        lines << QStringLiteral("/* JavaScript Document */") << QString();
    } else if (ext == QLatin1String(".svg")) {
        lines << QStringLiteral("<!--Scalable Vector Graphic-->") << QStringLiteral("<svg>") << QString() << QStringLiteral("</svg>");
    }
    QByteArray out;
    // Each entry ends in CR LF, so an empty string at the end of a list adds a blank line: a new
    // .css file holds its comment and one empty line.
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// The typed name is joined to a folder path with "/", so it has to be a single part: "a/b" or ".."
// would lead to another folder. Names with a line break or a null character are refused as well.
bool SiteTypedNameOk(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(QChar(0)) && !Name.contains(u'\r') && !Name.contains(u'\n');
}

// Adds a node with a default name and opens the editor on it; nothing is created on disk or server
// until EndEditNode accepts the name. A selected file stands for its folder, and without a
// selection the root is used.
void TSitesForm::NewNode(QTreeWidget* Tree, bool Folder) {
    if (FConnectionCount > 0 || Tree->topLevelItemCount() == 0) return;
    QTreeWidgetItem* parent = Tree->selectedItems().isEmpty() ? Tree->topLevelItem(0) : Tree->selectedItems().first();
    if (IsFileNode(parent)) parent = parent->parent();
    if (!parent) return;
    // A local folder is filled by this expansion. It has to happen before the node is added, since
    // filling deletes the folder's children.
    if (!parent->isExpanded()) parent->setExpanded(true);
    const bool local = Tree == LocalTreeView;
    const int image = Folder ? (local ? 178 : Tree == TestTreeView ? 180 : 179) : 0;
    // Until the name is accepted the node carries its parent's path, so EndEditNode appends the
    // name to it. The tag 2 marks a new local node.
    QTreeWidgetItem* n = AddNode(Tree, parent, Folder ? QStringLiteral("new") : QStringLiteral("new.html"),
                                 parent->data(0, srPath).toString(), image, local ? 2 : 0, false);
    // In the server trees the tag holds the permissions, so the mark of a new node is kept in
    // another role.
    if (!local) n->setData(0, srImage2, -2);
    if (!local) FItemPath = parent->data(0, srPath).toString();
    StartEditNode(Tree, n);
}

void TSitesForm::RenameNode(QTreeWidget* Tree) {
    QTreeWidgetItem* n = Tree->currentItem();
    if (!n || FConnectionCount > 0 || n->data(0, srImage).toInt() == kPlaceholder) return;
    // Takes away a mark of a new node that may be left, so that the edit counts as a renaming.
    if (Tree == LocalTreeView) n->setData(0, srNodeTag, 0);
    StartEditNode(Tree, n);
}

// Makes the node editable for this one edit. FEditNode is set after the flags and the current
// item, because changing the flags emits itemChanged, which would otherwise end the edit before it
// began.
void TSitesForm::StartEditNode(QTreeWidget* Tree, QTreeWidgetItem* Node) {
    FEditNode = nullptr;
    Node->setFlags(Node->flags() | Qt::ItemIsEditable);
    Tree->setCurrentItem(Node);
    FEditText = Node->text(0);
    FEditNode = Node;
    Tree->editItem(Node);
}

void TSitesForm::CancelEditNode(QTreeWidget* Tree) {
    QTreeWidgetItem* n = FEditNode;
    FEditNode = nullptr;
    if (!n) return;
    n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    // A new node exists only in the tree and is removed again; an existing one still has its old
    // text, since nothing was written to it.
    const bool fresh = Tree == LocalTreeView ? n->data(0, srNodeTag).toInt() == 2 : n->data(0, srImage2).toInt() == -2;
    if (fresh) UndoEditLater(Tree, n, true);
}

void TSitesForm::UndoEditLater(QTreeWidget* Tree, QTreeWidgetItem* Node, bool Fresh) {
    // After the editor has closed (the view still holds the node while it commits).
    const QString old = FEditText;
    QTimer::singleShot(0, this, [Tree, Node, Fresh, old] {
        // The node may have been deleted by a refill before this runs, so its address is looked
        // for in the tree and used only if found there.
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            if (*it == Node) {
                // Keeps the change from being reported as an edit.
                QSignalBlocker b(Tree);
                if (Fresh) delete Node;
                else Node->setText(0, old);
                return;
            }
    });
}

// Carries out the typed name. Local files and folders are created or renamed here directly; for a
// server a job is queued, and the folder is listed again when it ends. A new node holds the path
// of its parent folder, an existing one its own.
void TSitesForm::EndEditNode(QTreeWidget* Tree, QTreeWidgetItem* Node) {
    // Cleared first, since the changes to the node below emit itemChanged again.
    FEditNode = nullptr;
    Node->setFlags(Node->flags() & ~Qt::ItemIsEditable);
    const QString name = Node->text(0);
    const bool local = Tree == LocalTreeView;
    const bool fresh = local ? Node->data(0, srNodeTag).toInt() == 2 : Node->data(0, srImage2).toInt() == -2;
    const bool folder = !IsFileNode(Node);
    const QString path = Node->data(0, srPath).toString();
    if (!SiteTypedNameOk(name)) {
        ShowError(Txt("Messages", "22000", "This name cannot be used for a file or folder: \"%1\"").arg(name));
        UndoEditLater(Tree, Node, fresh);
        return;
    }
    // An unchanged name ends a renaming, but a new node goes on, because its default name has yet
    // to be created.
    if (!fresh && name == FEditText) return;
    if (local) {
        const QString parentPath = Node->parent() ? Node->parent()->data(0, srPath).toString() : QString();
        QString target;
        bool ok = false;
        if (folder) {
            if (!fresh && Node->parent() && QFileInfo(path).isDir()) {
                target = parentPath + u'/' + name;
                // An existing target is refused, so renaming "C:/s/img" to "pics" fails if
                // "C:/s/pics" is there, and the old name comes back.
                ok = !QFileInfo::exists(target) && QDir().rename(path, target);
            } else {
                target = path + u'/' + name;
                ok = QDir().mkpath(target);
            }
        } else if (!fresh && QFileInfo(path).isFile()) {
            target = QFileInfo(path).absolutePath() + u'/' + name;
            ok = !QFileInfo::exists(target) && QFile::rename(path, target);
        } else {
            target = path + u'/' + name;
            QFile f(target);
            // A new file gets its template at once. The test for an existing target comes before
            // open(), which would empty that file.
            ok = !QFileInfo::exists(target) && f.open(QIODevice::WriteOnly) && f.write(SiteFileTemplate(name)) >= 0;
        }
        if (!ok) {
            // The file system refused (or the name is taken): the node as it was.
            UndoEditLater(Tree, Node, fresh);
            return;
        }
        QSignalBlocker b(Tree);
        // From here on the node holds its own path and no longer its parent's, and the tag 0 ends
        // its state as a new node.
        Node->setData(0, srPath, target);
        Node->setToolTip(0, target);
        Node->setData(0, srNodeTag, 0);
        return;
    }
    const bool test = Tree == TestTreeView;
    QTreeWidgetItem* parent = Node->parent();
    // Names the folder to be listed after the job: RelistServerFolder reads it when the job has
    // ended.
    FItemPath = parent ? parent->data(0, srPath).toString() : path;
    TSiteJobList list;
    TTransferType job;
    if (folder && !fresh && parent) {
        // A renaming is passed as the old path and the new path, both on the server.
        list.append({path, parent->data(0, srPath).toString() + u'/' + name, 0});
        job = siteRenameRemote;
    } else if (folder) {
        list.append({QString(), path + u'/' + name, 0});
        job = siteCreateRemoteDir;
        if (!fresh) FItemPath = path;
    } else if (fresh) {
        const QString dir = (H.DataFolder ? H.DataFolder() : QString()) + QStringLiteral("/temp");
        QDir().mkpath(dir);
        // A new server file starts as a template in the local temporary folder, and the job gets
        // the pair of that file and the path it is to have on the server.
        const QString temp = dir + u'/' + name;
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(SiteFileTemplate(name));
        f.close();
        list.append({temp, path + u'/' + name, 0});
        job = siteCreateRemoteFile;
    } else {
        if (!parent) return;
        list.append({path, parent->data(0, srPath).toString() + u'/' + name, 0});
        job = siteRenameRemote;
    }
    {
        QSignalBlocker b(Tree);
        // Ends the node's state as a new one before the job starts, so a later cancelled edit does
        // not delete it.
        Node->setData(0, srImage2, -1);
    }
    const QString root = test ? FTestRootPath : FRemoteRootPath;
    if (test) StartTestJob(job, FLocalRootPath, root, list);
    else StartRemoteJob(job, FLocalRootPath, root, list);
}

// Reads the keys Browser1 to Browser11. The first missing key ends the list, whereas a key with an
// empty path is skipped. The caption comes from a key such as Browser3Name, or else from the
// program's file name; of two equal captions the first is kept.
QList<TSiteBrowser> SiteBrowsers(const std::function<bool(const QString&)>& Exists,
                                 const std::function<QString(const QString&)>& Read) {
    QList<TSiteBrowser> out;
    for (int i = 1; i <= 11; ++i) {
        const QString key = QStringLiteral("Browser%1").arg(i);
        if (!Exists(key)) break;
        const QString path = Read(key);
        if (path.isEmpty()) continue;
        QString caption = Read(key + QStringLiteral("Name"));
        if (caption.isEmpty()) caption = QFileInfo(path).fileName();
        if (std::any_of(out.begin(), out.end(), [&](const TSiteBrowser& b) { return b.Caption == caption; })) continue;
        out.append({caption, path});
    }
    return out;
}

// Wraps the converted text in a complete page that refers to the style sheet by a file URL.
QByteArray SiteMarkdownPage(const QString& Markdown, const QString& StyleSheet) {
    const QByteArray text = Markdown.toUtf8();
    // CMARK_OPT_DEFAULT leaves raw HTML out ("<!-- raw HTML omitted -->"): a script in the file never runs.
    char* html = cmark_markdown_to_html(text.constData(), size_t(text.size()), CMARK_OPT_DEFAULT);
    // A failed conversion gives an empty body. The bytes are copied here because the buffer from
    // cmark belongs to the caller and is freed on the next line.
    const QByteArray body(html ? html : "");
    free(html);
    QByteArray page;
    page += "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n";
    page += "<link rel = \"stylesheet\" type = \"text/css\" href = \"" + QUrl::fromLocalFile(StyleSheet).toEncoded() + "\" />\r\n";
    page += "<title>Preview</title>\r\n";
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n";
    page += "</head>\r\n\r\n<body>\r\n" + body + "</body>\r\n</html>\r\n";
    return page;
}

void TSitesForm::FillBrowserMenu(QTreeWidget* Tree, QMenu* Menu) {
    // The menu is reused, so the entries of the last opening go first; otherwise the list would
    // grow each time.
    Menu->clear();
    QAction* options = Menu->addAction(Txt("Menu", "5001", "Options..."));
    options->setObjectName(QStringLiteral("BrowserOptions"));
    options->setEnabled(bool(H.BrowserOptions));
    connect(options, &QAction::triggered, this, [this] {
        if (H.BrowserOptions) H.BrowserOptions();
    });
    Menu->addSeparator();
    QAction* edge = Menu->addAction(Txt("Misc", "242", "Preview window"));
    edge->setObjectName(QStringLiteral("Edge"));
    edge->setEnabled(bool(H.PreviewWindow));
    connect(edge, &QAction::triggered, this, [this, Tree] { EdgeClick(Tree); });
    Menu->addSeparator();
    if (!H.BrowserKeyExists || !H.BrowserKey) return;
    for (const TSiteBrowser& b : SiteBrowsers(H.BrowserKeyExists, H.BrowserKey)) {
        QAction* a = Menu->addAction(b.Caption);
        a->setToolTip(b.Path);
        a->setStatusTip(b.Path);
        // The lambda needs a copy of its own, as the list of browsers is gone when the entry is
        // clicked.
        const QString path = b.Path;
        connect(a, &QAction::triggered, this, [this, Tree, path] { OpenInBrowser(Tree, path); });
    }
}

// Applies the first mapping whose left side begins the path, ignoring case. With "C:/www=site/"
// the path "C:/www/a/b.html" becomes "site/a/b.html"; with "C:/www=site/+" the extension goes too
// and "site/a/b" is left. Without a match the path is returned unchanged.
QString SiteMapToServer(const QString& Path, const QStringList& Mappings) {
    for (const QString& line : Mappings) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it; an empty left side would match
        // every path.
        if (eq <= 0) continue;
        const QString from = line.left(eq);
        QString to = line.mid(eq + 1);
        const bool nameOnly = to.endsWith(u'+');
        if (nameOnly) to.chop(1);
        // Only as the path's beginning: a folder name that merely occurs inside the path maps nothing.
        if (!Path.startsWith(from, Qt::CaseInsensitive)) continue;
        QString rest = Path.mid(from.size());
        if (nameOnly) {
            const qsizetype slash = rest.lastIndexOf(u'/'), dot = rest.lastIndexOf(u'.');
            // A dot counts as the start of an extension only after the last slash, so
            // "/v1.2/readme" keeps its full length.
            if (dot > slash) rest.truncate(dot);
        }
        // Avoids a double slash where both parts bring one.
        if (to.endsWith(u'/') && rest.startsWith(u'/')) rest.remove(0, 1);
        QString out = to + rest;
        out.replace(u'\\', u'/');
        return out;
    }
    return Path;
}

// Works out what the browser is to open for the current node: a local path, a page made from a
// Markdown file, or a web address for a server file. An empty result means that there is no node
// or that a file could not be read or written.
QString TSitesForm::BrowserTarget(QTreeWidget* Tree, bool Map) {
    QTreeWidgetItem* n = Tree->currentItem();
    if (!n) return QString();
    QString target = n->data(0, srPath).toString();
    if (Tree == LocalTreeView) {
        const QString ext = target.contains(u'.') ? target.mid(target.lastIndexOf(u'.')).toLower() : QString();
        const QString mdExts = H.MarkdownExtensions ? H.MarkdownExtensions().toLower() : QString();
        // The extensions are searched as text in which each one ends in ";", so ".m" does not
        // match an entry ".md;".
        if (!ext.isEmpty() && mdExts.contains(ext + u';') && QFileInfo(target).isFile()) {
            QFile in(target);
            if (!in.open(QIODevice::ReadOnly)) {
                ShowError(in.errorString());
                return QString();
            }
            // The page is put beside its source so that relative links and images in the text
            // still resolve. Each preview in the same folder overwrites the last one.
            const QString page = QFileInfo(target).absolutePath() + QStringLiteral("/_qvtemp_mkfile.htm");
            QFile out(page);
            if (!out.open(QIODevice::WriteOnly) ||
                out.write("\xEF\xBB\xBF" + SiteMarkdownPage(QString::fromUtf8(in.readAll()),
                                                          H.MarkdownStyleSheet ? H.MarkdownStyleSheet() : QString())) < 0) {
                ShowError(out.errorString());
                return QString();
            }
            target = page;
        }
        // Mapping is for outside browsers; EdgeClick passes false and gets the file path itself.
        if (Map && H.Mappings) target = SiteMapToServer(target, H.Mappings());
        return target;
    }
    const bool test = Tree == TestTreeView;
    QString rel = target;
    const QString root = test ? FTestRootPath : FRemoteRootPath;
    // Leaves the part below the root: with the root "/www" the path "/www/a.html" gives "/a.html".
    // With the root "/" the leading slash is removed too, and the next line puts it back.
    if (const qsizetype at = rel.indexOf(root); at >= 0 && !root.isEmpty()) rel.remove(at, root.size());
    if (!rel.startsWith(u'/')) rel.prepend(u'/');
    // The web path is not kept in a member, so the site's section is read for it.
    const TSiteSettings site = ReadSite(*FSitesIni, FSiteName);
    QString web = test ? site.TestWebPath : site.WebPath;
    if (web.endsWith(u'/')) web.chop(1);
    return web + rel;
}

void TSitesForm::OpenInBrowser(QTreeWidget* Tree, const QString& Browser) {
    const QString program = H.ExpandPath ? H.ExpandPath(Browser) : Browser;
    // Tested before BrowserTarget runs, because that may write a page file which would be of no
    // use without a program to open it.
    if (!Tree->currentItem() || !QFileInfo(program).isFile() || !H.StartProgram) return;
    const QString target = BrowserTarget(Tree, true);
    if (!target.isEmpty()) H.StartProgram(program, target);
}

void TSitesForm::EdgeClick(QTreeWidget* Tree) {
    if (!H.PreviewWindow || !Tree->currentItem()) return;
    const QString target = BrowserTarget(Tree, false);
    if (!target.isEmpty()) H.PreviewWindow(target);
}

// Sets each entry by its command name without the prefix. The start value asks only for a filled
// tree, and the branches tighten it; locally, Open stays available while a job runs.
void TSitesForm::ContextMenuPopup(QTreeWidget* Tree, QMenu* Menu) {
    StatusLabel->clear();
    const bool busy = FConnectionCount != 0, clip = !FSiteClipboard.List.isEmpty(), nodes = Tree->topLevelItemCount() > 0;
    const int from = FSiteClipboard.FromLocation;
    for (QAction* a : Menu->actions()) {
        if (a->isSeparator()) continue;
        const QString id = a->objectName().mid(2);
        bool on = nodes;
        if (a->property("Later").toBool()) on = false;
        else if (Tree == LocalTreeView) {
            if (id == QLatin1String("Paste")) on = nodes && clip && !busy;
            else if (id == QLatin1String("Upload")) on = (!FRemoteRootPath.isEmpty() || !FTestRootPath.isEmpty()) && !busy && FCurrentServer != crNone;
            else if (id == QLatin1String("Sync"))
                on = (!FRemoteRootPath.isEmpty() || !FTestRootPath.isEmpty()) && !busy && FCurrentServer != crNone && bool(H.SyncSite);
            else if (id == QLatin1String("SynchronizeInfo")) on = nodes && !busy && FCurrentServer != crNone;
            else if (id != QLatin1String("Open")) on = nodes && !busy;
        } else {
            const bool test = Tree == TestTreeView;
            const bool root = test ? !FTestRootPath.isEmpty() : !FRemoteRootPath.isEmpty();
            // A server tree takes entries copied from the local tree (0) or from itself, not those
            // of the other server. PasteInto applies the same rule.
            if (id == QLatin1String("Paste")) on = !busy && clip && (from == 0 || from == (test ? 2 : 1));
            else if (id == QLatin1String("Download") || id == QLatin1String("Permissions")) on = root && !busy;
            else if (id == QLatin1String("Sync")) on = root && !busy && bool(H.SyncSite);
            // A job that changes files or opens remote ones waits for the running one: not offered meanwhile.
            else on = nodes && !busy;
        }
        a->setEnabled(on);
    }
}

// Asks first, then queues the deletion for the shown page. With nothing selected the question says
// so, and a yes just selects the root.
void TSitesForm::DeleteSelected() {
    if (FSiteName.isEmpty() || FConnectionCount > 0) return;
    const int page = ElPageControl1->currentIndex();
    QTreeWidget* tree = page == 2 ? TestTreeView : page == 1 ? RemoteTreeView : LocalTreeView;
    // Remembers the expanded folders now, since the local tree is filled again when the job has
    // ended.
    StoreTree(LocalTreeView, FLocalTreeStore);
    const TSiteJobList list = GetSelectedEntries(true, false);
    QString text = list.isEmpty() ? Txt("Messages", "168", "No files or folders are selected.")
                                  : Txt("Messages", "167", "Delete these files and folders?") + QStringLiteral("\r\n");
    for (const TSiteListEntry& e : list) {
        QString shown = e.Name;
        // Shows paths below the local root in short form; this changes only the text of the
        // question, not the list to be deleted.
        if (const qsizetype at = shown.indexOf(FLocalRootPath); at >= 0 && !FLocalRootPath.isEmpty()) shown.remove(at, FLocalRootPath.size());
        text += QStringLiteral("\r\n") + shown;
    }
    // Without a hook to confirm, nothing is deleted.
    if (!H.Confirm || !H.Confirm(Txt("Tabs", "027", "Sites"), text)) return;
    if (list.isEmpty()) {
        if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setSelected(true);
        return;  // an empty selection deletes nothing
    }
    // Deleting local files goes through the queue as well, as a job on the remote set, so it waits
    // its turn behind other jobs.
    if (page == 2) StartTestJob(siteDeleteRemote, FLocalRootPath, FTestRootPath, list);
    else if (page == 1) StartRemoteJob(siteDeleteRemote, FLocalRootPath, FRemoteRootPath, list);
    else StartRemoteJob(siteDeleteLocal, FLocalRootPath, FRemoteRootPath, list);
}

// Only notes what is to be copied or moved; files are touched by PasteInto. For local entries the
// second half of each pair is mapped for the server that is current at this moment.
void TSitesForm::CopySelected(bool Copy) {
    const int page = ElPageControl1->currentIndex();
    FSiteClipboard.List = GetSelectedEntries(false, true);
    FSiteClipboard.FromLocation = page;
    FSiteClipboard.Copy = Copy;
}

// Chooses the job from where the entries come from, where they go and whether they were cut or
// copied. The list is kept afterwards, so it can be pasted again.
void TSitesForm::PasteInto(QTreeWidget* Tree) {
    if (FSiteClipboard.List.isEmpty() || FConnectionCount > 0) return;
    QTreeWidgetItem* target = Tree->currentItem();
    // The current node need not be a selected one; if it is not, the first selected node is the
    // target.
    if (target && !target->isSelected() && !Tree->selectedItems().isEmpty()) target = Tree->selectedItems().first();
    if (target && IsFileNode(target)) target = target->parent();
    if (!target) return;
    const QString dir = target->data(0, srPath).toString();
    const TSiteJobList list = FSiteClipboard.List;
    const bool copy = FSiteClipboard.Copy;
    const int from = FSiteClipboard.FromLocation;
    if (Tree == LocalTreeView) {
        StoreTree(LocalTreeView, FLocalTreeStore);
        if (from == 0) {
            // For these jobs the target folder takes the place of the local root as the local
            // directory.
            const TTransferType job = copy ? siteCopyLocalTo : siteMoveLocalTo;
            if (FCurrentServer == crRemote) StartRemoteJob(job, dir, FRemoteRootPath, list);
            else if (FCurrentServer == crTest) StartTestJob(job, dir, FTestRootPath, list);
        } else {
            const TTransferType job = copy ? siteDownloadTo : siteDownloadMoveTo;
            if (from == 1) StartRemoteJob(job, dir, FRemoteRootPath, list);
            else StartTestJob(job, dir, FTestRootPath, list);
        }
        return;
    }
    const bool test = Tree == TestTreeView;
    if (from != 0 && from != (test ? 2 : 1)) return;  // between the remote and the test server: nothing
    // From the local tree it is an upload, within the same server a copy or a move on that server.
    // In both cases the target folder is passed as the remote directory.
    const TTransferType job = from == 0 ? (copy ? siteUploadTo : siteUploadMoveTo) : (copy ? siteCopyRemoteTo : siteMoveRemoteTo);
    FItemPath = dir;
    if (test) StartTestJob(job, FLocalRootPath, dir, list);
    else StartRemoteJob(job, FLocalRootPath, dir, list);
}

// Makes the copy of a local entry directly, without a job, and queues one for a server. The local
// root has no parent and is not duplicated.
void TSitesForm::DuplicateSelected(QTreeWidget* Tree) {
    if (FConnectionCount > 0) return;
    if (Tree == LocalTreeView) {
        QTreeWidgetItem* n = Tree->currentItem();
        if (!n || !n->parent()) return;
        const QString path = n->data(0, srPath).toString();
        const QString copy = QFileInfo(path).absolutePath() + u'/' + SiteCopyName(n->text(0));
        if (!IsFileNode(n)) {
            StoreTree(LocalTreeView, FLocalTreeStore);
            if (!SiteCopyTree(path, copy)) return;
        } else {
            // QFile::copy does not overwrite, so an older copy of the same name is removed first.
            QFile::remove(copy);
            if (!QFile::copy(path, copy)) return;
        }
        RefreshLocalTree(FLocalRootPath, nullptr, true);
        return;
    }
    const TSiteJobList list = GetSelectedEntries(false, true);
    if (list.isEmpty()) return;
    if (Tree == TestTreeView) StartTestJob(siteDuplicateRemote, FLocalRootPath, FTestRootPath, list);
    else StartRemoteJob(siteDuplicateRemote, FLocalRootPath, FRemoteRootPath, list);
}

// Starts the dialog with the permissions of the current node and gives the chosen number to all
// selected nodes, whatever they had before. It travels as decimal text, such as "755".
void TSitesForm::PermissionsOfSelected(QTreeWidget* Tree) {
    QTreeWidgetItem* n = Tree->currentItem();
    if (!n || FConnectionCount > 0) return;
    TSitePermissionsForm dlg(this);
    dlg.PermissionsNr = n->data(0, srNodeTag).toInt();
    dlg.CallerCaption = n->data(0, srPath).toString();
    if (!(H.RunPermissions ? H.RunPermissions(dlg) : dlg.exec() == QDialog::Accepted)) return;
    TSiteJobList list;
    for (QTreeWidgetItem* s : Tree->selectedItems()) {
        const QString path = s->data(0, srPath).toString();
        if (!path.isEmpty()) list.append({path, QString::number(dlg.PermissionsNr), 0});
    }
    if (list.isEmpty()) return;
    if (Tree == TestTreeView) StartTestJob(siteSetPermissions, FLocalRootPath, FTestRootPath, list);
    else StartRemoteJob(siteSetPermissions, FLocalRootPath, FRemoteRootPath, list);
}

// Opens the selected files; folders are passed over. Local ones go straight to the program, server
// files are fetched by a job and opened when it has ended.
void TSitesForm::OpenSelected(QTreeWidget* Tree) {
    QList<QTreeWidgetItem*> nodes;
    // The nodes are collected before the first one is opened, so the iterator is finished by then.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->isSelected() && IsFileNode(*it) && !(*it)->data(0, srPath).toString().isEmpty()) nodes << *it;
    if (Tree == LocalTreeView) {
        for (QTreeWidgetItem* n : nodes) {
            const QString path = n->data(0, srPath).toString();
            if (QFileInfo(path).isFile() && H.OpenLocalFile) H.OpenLocalFile(path);
        }
        return;
    }
    // Remote files: downloaded to copies of their own in the temporary folder, then opened as remote documents.
    if (FSiteName.isEmpty() || FConnectionCount > 0 || !H.OpenRemoteDocument) return;
    const bool test = Tree == TestTreeView;
    const QString dir = (H.DataFolder ? H.DataFolder() : QString()) + QStringLiteral("/temp");
    QDir().mkpath(dir);
    TSiteJobList list;
    QStringList taken;
    for (QTreeWidgetItem* n : nodes) {
        const QString path = n->data(0, srPath).toString();
        const QString name = path.section(u'/', -1);
        // The name comes from a server's listing, so it is checked before its extension becomes
        // part of a local file name.
        if (!SiteListedNameSafe(name)) continue;
        const qsizetype dot = name.lastIndexOf(u'.');
        // The extension is kept for the temporary copy. A dot at the very start does not count, so
        // ".htaccess" gives none.
        const QString ext = dot > 0 ? name.mid(dot) : QString();
        QString temp;
        do {
            // Draws numbers until the name is free on disk and within this list. The second test
            // is needed because files of the same batch are not on disk yet.
            temp = dir + QStringLiteral("/ftptemp123") + QString::number(QRandomGenerator::global()->bounded(1000, 1000000)) + ext;
        } while (QFileInfo::exists(temp) || taken.contains(temp));
        taken << temp;
        list.append({path, temp, 0});
    }
    if (list.isEmpty()) return;
    if (test) StartTestJob(siteOpenRemoteFiles, FLocalRootPath, FTestRootPath, list);
    else StartRemoteJob(siteOpenRemoteFiles, FLocalRootPath, FRemoteRootPath, list);
}

// Packs a job for the remote server. LocalDir and RemoteDir are the site's roots for most kinds
// and the target folder for pasting; a listing takes the folder to list as RemoteDir.
void TSitesForm::StartRemoteJob(TTransferType Job, const QString& LocalDir, const QString& RemoteDir, const TSiteJobList& List) {
    TJob j;
    j.Kind = Job;
    j.LocalDir = LocalDir;
    j.RemoteDir = RemoteDir;
    j.List = List;
    j.ItemPath = FItemPath;
    Enqueue(std::move(j));
}

void TSitesForm::StartTestJob(TTransferType Job, const QString& LocalDir, const QString& RemoteDir, const TSiteJobList& List) {
    TJob j;
    j.Kind = Job;
    j.Test = true;
    j.LocalDir = LocalDir;
    j.RemoteDir = RemoteDir;
    j.List = List;
    // Copied now, so that a folder opened while the job waits does not redirect its listing.
    j.ItemPath = FItemPath;
    Enqueue(std::move(j));
}

// Takes a job into the queue and starts it if none is running. The count goes up before that, so
// the buttons are disabled by the time the thread starts.
void TSitesForm::Enqueue(TJob Job) {
    if (FClosing) return;
    ++FConnectionCount;
    UpdateButtons();
    FQueue.push_back(std::move(Job));
    if (!FSiteThread) StartNext();
}

// Starts the first waiting job if none is running. It is called after each new job and after each
// end, which keeps the jobs in order and one at a time.
void TSitesForm::StartNext() {
    if (FSiteThread || FQueue.empty() || FClosing) return;
    TJob job = std::move(FQueue.front());
    FQueue.pop_front();
    // A stop applies to the job it was pressed for, not to the next one.
    FStopTransfer = false;
    ShowProgress(job.Kind);
    auto* t = new TSiteThread(*this, H.DataFolder ? H.DataFolder() : QString());
    // Profile and connection set are chosen by the same flag, and the profile name is read now,
    // not when the job was queued. That is why a site cannot be changed while jobs wait.
    t->RemoteProfile = job.Test ? FProfileNameTest : FProfileName;
    t->TransferType = job.Kind;
    t->IncludeHidden = FIncludeHidden;
    t->RemoteList = job.List;
    t->RemoteDir = job.RemoteDir;
    t->LocalDir = job.LocalDir;
    t->Set = job.Test ? FTestSet.get() : FRemoteSet.get();
    t->SystemProxy = H.SystemProxy;
    if (H.SyncStore) t->SyncStoreFactory = H.SyncStore();
    // The callback holds its own copy of the job, since the queue entry is gone by then.
    t->OnTerminate = [this, job](TSiteThread* T) { SiteThreadTerminate(T, job); };
    t->OnBytes = [this](const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) { ShowBytes(File, Done, Total, PerSecond); };
    FSiteThread = t;
    t->Start();
}

// Shows the Stop button for every job, but bar and text only for the kinds listed; for the others
// the bar appears once ShowBytes is called.
void TSitesForm::ShowProgress(TTransferType Job) {
    // "Stopped" stays through the listing that follows a stop, until another job.
    if (Job != siteListFolder) FStopNote = false;
    StatusLabel->clear();
    btnStop->show();
    const char* key = nullptr;
    const char* text = nullptr;
    switch (Job) {
    case siteListFolder: key = "203", text = "Loading dir..."; break;
    case siteOpenRemoteFiles: key = "15008", text = "Opening files..."; break;
    case siteUpload: key = "15011", text = "Uploading..."; break;
    case siteDownload: key = "15010", text = "Downloading..."; break;
    case siteDeleteLocal:
    case siteDeleteRemote: key = "15009", text = "Deleting..."; break;
    default: break;
    }
    ProgressBar1->setRange(0, 0);  // busy until bytes are told
    StatusLabel->setToolTip(QString());
    if (key) {
        ProgressBar1->show();
        SetStatus(Txt("FTP", key, text));
    }
}

void TSitesForm::HideProgress() {
    ProgressBar1->hide();
    btnStop->hide();
    StatusLabel->clear();
    if (FStopNote) SetStatus(Txt("FTP", "43000", "Stopped"));
}

void TSitesForm::btnStopClick() {
    if (!FSiteThread) return;
    // The flag also tells SiteThreadTerminate to treat the error of the cut connection as a stop.
    FStopTransfer = true;
    // The file under way stops too, not only the entries after it.
    FSiteThread->Abort();
}

// Shows the progress of the file under way. Reports that arrive after a stop or after the end of
// the job are ignored.
void TSitesForm::ShowBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) {
    if (!FSiteThread || FStopTransfer) return;
    ProgressBar1->show();
    if (Total > 0) {
        ProgressBar1->setRange(0, 1000);
        // The bar takes an int, so the byte counts are scaled to thousandths: 300 of 1200 bytes
        // gives 250. The bounds cover a file that turns out longer than announced.
        ProgressBar1->setValue(int(qBound(qint64(0), Done * 1000 / Total, qint64(1000))));
    } else {
        ProgressBar1->setRange(0, 0);
    }
    SetStatus(File.section(u'/', -1) + QStringLiteral(": ") + TransferBytesText(Done, Total, PerSecond, Txt("FTP", "21012", "of")));
    StatusLabel->setToolTip(File);
}

void TSitesForm::SetStatus(const QString& Text) {
    StatusLabel->setText(Text);
    if (H.StatusShown) H.StatusShown(Text);
}

// Takes the result of a finished job. There are three ways through: an error is shown, a stop is
// noted and the server listed again, and a success refreshes whatever the job has changed. All end
// in finish(), except an error while the form is closing.
void TSitesForm::SiteThreadTerminate(TSiteThread* Thread, const TJob& Job) {
    HideProgress();
    // Released first, so that a listing requested below can start at once.
    FSiteThread = nullptr;
    const QString error = Thread->ErrorMessage;
    const QString detail = Thread->ErrorDetail;
    const bool cancelled = Thread->Cancelled;
    TSiteJobList list = Thread->RemoteList;
    auto finish = [&] {
        // Lowered after the refresh has queued its listing: the count goes from 1 to 2 and back to
        // 1, so the buttons do not become enabled in between.
        --FConnectionCount;
        if (FConnectionCount < 0) FConnectionCount = 0;
        UpdateButtons();
        if (OnJobEnd) OnJobEnd(Job.Kind, list, error);
        StartNext();
    };
    // A job the user stopped ends as stopped: the failure its cut connection reports is no news to them.
    if (!error.isEmpty() && !(FStopTransfer && !FClosing)) {
        QString msg = error;
        // This text is the mark for a failed connection; the message shown is put in its place,
        // with the detail below it if there is one.
        if (error == QLatin1String("#1")) {
            msg = Txt("Messages", "15010", "Could not connect to the server.");
            if (!detail.isEmpty()) msg += QStringLiteral("\n\n") + detail;
        }
        list.clear();
        ShowError(msg);
        if (FClosing) return;
        // A failed listing is treated as an empty one, so that the tree gets its root node even if
        // the server cannot be reached.
        if (Job.Kind == siteListFolder) UpdateServerTree(Job, {});
        finish();
        return;
    }
    if (FStopTransfer || cancelled) {
        FStopTransfer = false;
        list.clear();
        if (!cancelled) {
            // The user's stop is no failure: the line says so until the next job.
            FStopNote = true;
            SetStatus(Txt("FTP", "43000", "Stopped"));
            // Part of the work may have been done before the stop, so the server is listed again.
            RelistServerRoot();
        }
        finish();
        return;
    }
    // The cases are grouped by the side that has changed: server, local, both, or a single server
    // folder.
    switch (Job.Kind) {
    case siteListFolder: UpdateServerTree(Job, list); break;
    case siteUpload:
    case siteDeleteRemote:
    case siteMoveRemoteTo:
    case siteUploadTo:
    case siteDuplicateRemote: RelistServerRoot(); break;
    case siteDownload:
    case siteDeleteLocal:
    case siteCopyLocalTo:
    case siteMoveLocalTo:
    case siteDownloadTo: RefreshLocalTree(FLocalRootPath, nullptr, true); break;
    case siteUploadMoveTo:
    case siteDownloadMoveTo:
        RefreshLocalTree(FLocalRootPath, nullptr, true);
        RelistServerRoot();
        break;
    case siteCopyRemoteTo:
    case siteRenameRemote:
    case siteCreateRemoteDir:
    case siteCreateRemoteFile: RelistServerFolder(); break;
    case siteGetSyncInfo: {
        const QString text = SiteSyncInfoText(list, Job.Test, [this](const char* K, const char* D) { return Txt("FTP", K, D); });
        if (H.Inform) H.Inform(Txt("FTP", "657", "Synchronization info"), text);
        else if (H.Message) H.Message(text);
        break;
    }
    case siteOpenRemoteFiles:
        // Each entry holds the server path and the local copy. The document is opened from the
        // copy under the name "profile|path"; an entry whose copy is not there is skipped.
        for (const TSiteListEntry& e : list)
            if (QFileInfo(e.Value).isFile() && H.OpenRemoteDocument)
                H.OpenRemoteDocument(e.Value, (Job.Test ? FProfileNameTest : FProfileName) + u'|' + e.Name);
        break;
    default: break;
    }
    // The job's server stays connected for 200 s after its last job.
    QTimer& idle = Job.Test ? DisconnectTestTimer : DisconnectTimer;
    idle.stop();
    idle.start();
    finish();
}

// ---- trees ----

QString TSitesForm::Placeholder() { return Txt("Misc", "024", "(Empty)"); }

// The image index also tells the kind of node: 178, 179 and 180 are folders of the three trees, 0
// is a file. A placeholder has neither and counts as neither file nor folder.
bool TSitesForm::IsFolderNode(const QTreeWidgetItem* Node) {
    const int i = Node ? Node->data(0, srImage).toInt() : 0;
    return i == 178 || i == 179 || i == 180;
}

bool TSitesForm::IsFileNode(const QTreeWidgetItem* Node) { return Node && Node->data(0, srImage).toInt() == 0; }

// Makes a node with its data in the item roles the other methods read: path, image, tag and the
// mark of a new node. Without a parent it becomes a root.
QTreeWidgetItem* TSitesForm::AddNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text, const QString& Path,
                                     int Image, int Tag, bool Folder) {
    auto* n = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    n->setText(0, Text);
    n->setToolTip(0, Path);
    n->setData(0, srPath, Path);
    n->setData(0, srImage, Image);
    n->setData(0, srNodeTag, Tag);
    n->setData(0, srImage2, -1);
    QIcon icon = H.Image ? H.Image(Image) : QIcon();
    if (icon.isNull()) icon = style()->standardIcon(Folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    n->setIcon(0, icon);
    if (Folder) {
        // The child gives the folder an expand arrow before its content is known; it is deleted
        // when the folder is filled.
        auto* p = new QTreeWidgetItem(n);
        p->setText(0, Placeholder());
        p->setData(0, srImage, kPlaceholder);
    }
    return n;
}

// Fills one local folder from disk, one level deep. With a node its children are replaced; without
// one a new root node is added, so the caller must have cleared the tree.
void TSitesForm::FillLocalFolder(const QString& Path, QTreeWidgetItem* Node) {
    StatusLabel->clear();
    QTreeWidgetItem* parent = Node;
    if (Node) {
        qDeleteAll(Node->takeChildren());
    } else {
        parent = AddNode(LocalTreeView, nullptr, FSiteName + QStringLiteral(" (") + FLocalRootPath + u')', FLocalRootPath, 178, 0, false);
        // Expanding the root emits itemExpanded, and without this flag ItemExpanded would fill the
        // root as well.
        FFillingLocal = true;
        parent->setExpanded(true);
        FFillingLocal = false;
    }
    if (Path.isEmpty() || !QFileInfo(Path).isDir()) return;
    QStringList folders, files;
    for (const QFileInfo& e : QDir(Path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString n = e.fileName();
        // Hidden means here that the name begins with a dot, whatever attributes the system sets.
        if (!FIncludeHidden && n.size() > 1 && n.startsWith(u'.')) continue;
        (e.isDir() ? folders : files) << n;
    }
    auto ci = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
    // Folders come before files, and each group is sorted without regard to case.
    std::sort(folders.begin(), folders.end(), ci);
    std::sort(files.begin(), files.end(), ci);
    const QString base = Path.endsWith(u'/') ? Path : Path + u'/';
    for (const QString& f : folders) AddNode(LocalTreeView, parent, f, base + f, 178, 0, true);
    for (const QString& f : files) AddNode(LocalTreeView, parent, f, base + f, 0, 0, false);
}

// Puts a listing into a server tree, below the given node or below a new root. The entries keep
// the order of the list.
void TSitesForm::FillServerFolder(bool Test, const TSiteJobList& List, const QString& Path, QTreeWidgetItem* Node) {
    // The listing that follows a stop keeps "Stopped" on the line; any other clears it.
    if (FStopNote) FStopNote = false;
    else StatusLabel->clear();
    QTreeWidget* tree = Test ? TestTreeView : RemoteTreeView;
    const int image = Test ? 180 : 179;
    QTreeWidgetItem* parent = Node;
    if (Node) {
        qDeleteAll(Node->takeChildren());
    } else {
        tree->clear();
        const QString root = Test ? FTestRootPath : FRemoteRootPath;
        parent = AddNode(tree, nullptr, (Test ? FProfileNameTest : FProfileName) + QStringLiteral(" (") + root + u')', root, image, -1, false);
        FFillingLocal = true;
        parent->setExpanded(true);
        FFillingLocal = false;
    }
    for (const TSiteListEntry& e : List) {
        // Hidden names are judged by the name, not by the path (which always begins with "/").
        if (!FIncludeHidden && e.Name.size() > 1 && e.Name.startsWith(u'.')) continue;
        // Names come from the server and later become parts of local paths, so those that fail the
        // check do not enter the tree.
        if (!SiteListedNameSafe(e.Name)) continue;
        const QString p = Path.endsWith(u'/') ? Path + e.Name : Path + u'/' + e.Name;
        const bool folder = e.Value == QLatin1String("d");
        // The permissions go into the tag, where PermissionsOfSelected finds them.
        AddNode(tree, parent, e.Name, p, folder ? image : 0, e.Permissions, folder);
    }
}

// Fills a folder when it is opened. A local one is read at once, a server folder by a job whose
// result arrives through UpdateServerTree.
void TSitesForm::ItemExpanded(QTreeWidget* Tree, QTreeWidgetItem* Item) {
    if (FFillingLocal || !IsFolderNode(Item)) return;
    const QString path = Item->data(0, srPath).toString();
    if (Tree == LocalTreeView) {
        FillLocalFolder(path, Item);
        return;
    }
    // Every expansion lists the folder again; it shows its entries when the listing has ended.
    const bool test = Tree == TestTreeView;
    qDeleteAll(Item->takeChildren());
    // Without children the arrow would vanish, so it is forced to show while the listing is under
    // way.
    Item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // The job carries the path and not the node, because the node may be gone when the listing
    // arrives; FindNode looks it up again.
    FItemPath = path;
    if (test) StartTestJob(siteListFolder, QString(), path);
    else StartRemoteJob(siteListFolder, QString(), path);
}

// Searches the whole tree for the first node with this path and returns null if there is none.
// Placeholders are left out because they carry no path.
QTreeWidgetItem* TSitesForm::FindNode(QTreeWidget* Tree, const QString& Path) const {
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->data(0, srImage).toInt() != kPlaceholder && (*it)->data(0, srPath).toString() == Path) return *it;
    return nullptr;
}

// Puts a finished listing in its place. An empty ItemPath stands for the root and rebuilds the
// tree; otherwise the node of that folder is filled, and then the next remembered folder is
// opened.
void TSitesForm::UpdateServerTree(const TJob& Job, const TSiteJobList& List) {
    QTreeWidget* tree = Job.Test ? TestTreeView : RemoteTreeView;
    bool& restoring = Job.Test ? FRestoreTestTree : FRestoreRemoteTree;
    const QString root = Job.Test ? FTestRootPath : FRemoteRootPath;
    QTreeWidgetItem* node = nullptr;
    const QString path = Job.ItemPath.isEmpty() ? root : Job.ItemPath;
    if (!Job.ItemPath.isEmpty()) {
        node = FindNode(tree, Job.ItemPath);
        if (!node) return;  // the tree was refilled meanwhile
    }
    if (restoring) {
        FillServerFolder(Job.Test, List, path, node);
        return;
    }
    restoring = true;
    FillServerFolder(Job.Test, List, path, node);
    // Must be false before the next call, since RestoreServerTree returns at once while it is set.
    restoring = false;
    RestoreServerTree(Job.Test);
}

// Fills the tree from disk and opens the folders remembered by StoreTree, which has to run before
// this. With Clear the node must be null, because clearing deletes all nodes.
void TSitesForm::RefreshLocalTree(const QString& Path, QTreeWidgetItem* Node, bool Clear) {
    FRestoreLocalTree = true;
    if (Clear) LocalTreeView->clear();
    FillLocalFolder(Path, Node);
    RestoreLocalTree();
    FRestoreLocalTree = false;
}

// Notes the paths of the expanded folders, outer ones before inner ones. An unfilled tree leaves
// the store empty.
void TSitesForm::StoreTree(QTreeWidget* Tree, QStringList& Store) {
    Store.clear();
    if (NodeCount(Tree) <= 1) return;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if (!IsFileNode(*it) && (*it)->data(0, srImage).toInt() != kPlaceholder && (*it)->isExpanded())
            Store << (*it)->data(0, srPath).toString();
}

// Opens the stored folders again. Each expansion fills a folder and changes the tree under the
// iterator, so the search starts anew: "/s/a" is opened first, which brings "/s/a/b" into being
// for the next round. It ends because each round takes a path out of the store; folders that no
// longer exist are dropped.
void TSitesForm::RestoreLocalTree() {
    if (NodeCount(LocalTreeView) <= 1 || FLocalTreeStore.isEmpty()) {
        FLocalTreeStore.clear();
        return;
    }
    bool found = true;
    while (found) {
        found = false;
        for (QTreeWidgetItemIterator it(LocalTreeView); *it; ++it) {
            QTreeWidgetItem* n = *it;
            if (!IsFolderNode(n) || n->isExpanded()) continue;
            const QString p = n->data(0, srPath).toString();
            if (!FLocalTreeStore.contains(p)) continue;
            FLocalTreeStore.removeAll(p);
            n->setExpanded(true);  // fills it
            found = true;
            break;
        }
    }
    FLocalTreeStore.clear();
}

// Opens the next stored folder. Its listing is a job, and the end of that job calls this again
// through UpdateServerTree, until no stored folder is found in the tree.
void TSitesForm::RestoreServerTree(bool Test) {
    QTreeWidget* tree = Test ? TestTreeView : RemoteTreeView;
    QStringList& store = Test ? FTestTreeStore : FRemoteTreeStore;
    bool& restoring = Test ? FRestoreTestTree : FRestoreRemoteTree;
    if (NodeCount(tree) <= 1 || store.isEmpty() || restoring) return;
    restoring = true;
    // One folder per listing, outer folders first: the next one follows when this one is filled.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* n = *it;
        if (!IsFolderNode(n) || n->isExpanded()) continue;
        const QString p = n->data(0, srPath).toString();
        if (!store.contains(p)) continue;
        // Taken out before the expansion, so that a folder is not opened a second time by the
        // chain.
        store.removeAll(p);
        n->setExpanded(true);  // starts its listing
        break;
    }
    restoring = false;
}

// Empties the current server's tree after its expanded folders have been noted, then lists the
// root if a server page is shown. On the local page the tree stays empty until its page is opened.
void TSitesForm::RelistServerRoot() {
    if (FCurrentServer == crRemote) {
        StoreTree(RemoteTreeView, FRemoteTreeStore);
        RemoteTreeView->clear();
    } else if (FCurrentServer == crTest) {
        StoreTree(TestTreeView, FTestTreeStore);
        TestTreeView->clear();
    }
    FItemPath.clear();
    if (ElPageControl1->currentIndex() == 1) StartRemoteJob(siteListFolder, QString(), FRemoteRootPath);
    else if (ElPageControl1->currentIndex() == 2) StartTestJob(siteListFolder, QString(), FTestRootPath);
}

// Lists again just the folder in FItemPath and leaves the rest of the tree standing. The expanded
// folders are noted because those below it are closed by the refill.
void TSitesForm::RelistServerFolder() {
    if (FCurrentServer == crRemote) StoreTree(RemoteTreeView, FRemoteTreeStore);
    else StoreTree(TestTreeView, FTestTreeStore);
    if (ElPageControl1->currentIndex() == 1)
        StartRemoteJob(siteListFolder, QString(), FItemPath.isEmpty() ? FRemoteRootPath : FItemPath);
    else if (ElPageControl1->currentIndex() == 2)
        StartTestJob(siteListFolder, QString(), FItemPath.isEmpty() ? FTestRootPath : FItemPath);
}

// Shows the local page and reads the folder again each time, so changes made on disk by other
// programs appear. The root node is reused if there is one.
void TSitesForm::stLocalClick() {
    StatusLabel->clear();
    StoreTree(LocalTreeView, FLocalTreeStore);
    stLocal->setChecked(true);
    stRemote->setChecked(false);
    stTest->setChecked(false);
    ElPageControl1->setCurrentIndex(0);
    QTreeWidgetItem* root = LocalTreeView->topLevelItemCount() ? LocalTreeView->topLevelItem(0) : nullptr;
    RefreshLocalTree(FLocalRootPath, root, false);
}

// Shows a server page, which also makes that server the current one through PageChanged. The root
// is listed only if the tree is not filled yet; an existing tree is shown as it stands.
void TSitesForm::stServerClick(bool Test) {
    StatusLabel->clear();
    QTreeWidget* tree = Test ? TestTreeView : RemoteTreeView;
    StoreTree(tree, Test ? FTestTreeStore : FRemoteTreeStore);
    FItemPath.clear();
    stLocal->setChecked(false);
    stRemote->setChecked(!Test);
    stTest->setChecked(Test);
    ElPageControl1->setCurrentIndex(Test ? 2 : 1);
    if (NodeCount(tree) <= 1) {
        if (Test) StartTestJob(siteListFolder, QString(), FTestRootPath);
        else StartRemoteJob(siteListFolder, QString(), FRemoteRootPath);
    }
}

// ---- mappings and selections ----

QString TSitesForm::LocalToRemotePath(const QString& Path) const { return MapRoot(Path, FLocalRootPath, FRemoteRootPath); }
// All four mappings give an empty string for a path outside the root or a root that is not set,
// and the callers test for that.
QString TSitesForm::LocalToTestPath(const QString& Path) const { return MapRoot(Path, FLocalRootPath, FTestRootPath); }
QString TSitesForm::RemoteToLocalPath(const QString& Path) const { return MapRoot(Path, FRemoteRootPath, FLocalRootPath); }
QString TSitesForm::TestToLocalPath(const QString& Path) const { return MapRoot(Path, FTestRootPath, FLocalRootPath); }

// Queues saved documents for upload to each server that has automatic upload switched on. It does
// not look at FConnectionCount, so a save during a running job waits in the queue and is not lost.
void TSitesForm::SaveFiles(const QStringList& Files) {
    if (FSiteName.isEmpty() || (!FAutoUploadToRemote && !FAutoUploadToTest)) return;
    // If either automatic upload lacks its profile, none is started, not even the other one.
    if ((FAutoUploadToRemote && FProfileName.isEmpty()) || (FAutoUploadToTest && FProfileNameTest.isEmpty())) return;
    // Only files below the local root, and never a path whose "." or ".." parts would map it elsewhere.
    QStringList files;
    for (const QString& f : Files) {
        const QString path = QDir::fromNativeSeparators(f);
        if (path.split(u'/').contains(QStringLiteral("..")) || path.split(u'/').contains(QStringLiteral("."))) continue;
        if (!LocalToRemotePath(path).isEmpty() || !LocalToTestPath(path).isEmpty()) files << path;
    }
    // Builds the list for each server separately, since a file may map to one root and not to the
    // other. Files that do not exist on disk are left out.
    auto jobs = [&](bool Test) {
        TSiteJobList list;
        for (const QString& f : files) {
            const QString target = Test ? LocalToTestPath(f) : LocalToRemotePath(f);
            if (!target.isEmpty() && QFileInfo(f).isFile()) list.append({f, target, 0});
        }
        return list;
    };
    if (FAutoUploadToRemote) {
        const TSiteJobList list = jobs(false);
        if (!list.isEmpty()) StartRemoteJob(siteAutoUpload, FLocalRootPath, FRemoteRootPath, list);
    }
    if (FAutoUploadToTest) {
        const TSiteJobList list = jobs(true);
        if (!list.isEmpty()) StartTestJob(siteAutoUpload, FLocalRootPath, FTestRootPath, list);
    }
}

// Collects the shown tree's selection in one of three forms. With the local root "C:/s" and the
// remote root "/www", the folder "C:/s/img" gives as a pair "C:/s/img " and "/www/img", with kind
// its path and "d", and otherwise just its path. AsPairs goes before WithKind.
TSiteJobList TSitesForm::GetSelectedEntries(bool WithKind, bool AsPairs) const {
    TSiteJobList out;
    const int page = ElPageControl1->currentIndex();
    QTreeWidget* tree = page == 2 ? TestTreeView : page == 1 ? RemoteTreeView : LocalTreeView;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem* n = *it;
        if (!n->isSelected() || n->data(0, srImage).toInt() == kPlaceholder) continue;
        const QString path = n->data(0, srPath).toString();
        if (path.isEmpty()) continue;
        if (page != 0 && !FIncludeHidden && n->parent() && n->text(0).startsWith(u'.')) continue;
        const bool folder = IsFolderNode(n);
        // The space at the end of the local path marks a folder in a pair; files have none.
        const QString marker = folder ? QStringLiteral(" ") : QString();
        if (AsPairs) {
            if (page == 0) {
                const QString m = FCurrentServer == crRemote ? LocalToRemotePath(path)
                                  : FCurrentServer == crTest ? LocalToTestPath(path)
                                                             : QString();
                // Without a current server the entry is kept with an empty second half.
                if (FCurrentServer != crNone && m.isEmpty()) continue;  // outside the site's root
                out.append({path + marker, m, n->data(0, srNodeTag).toInt()});
            } else {
                const QString l = page == 2 ? TestToLocalPath(path) : RemoteToLocalPath(path);
                if (l.isEmpty()) continue;
                // The local path comes first here too, so a job reads the pairs in the same way
                // whichever tree they were selected in.
                out.append({l + marker, path, n->data(0, srNodeTag).toInt()});
            }
        } else if (WithKind) {
            out.append({path, folder ? QStringLiteral("d") : QStringLiteral("f"), n->data(0, srNodeTag).toInt()});
        } else if (page == 0) {
            out.append({path, QString(), 0});
        } else {
            const QString l = page == 2 ? TestToLocalPath(path) : RemoteToLocalPath(path);
            if (!l.isEmpty()) out.append({l, QString(), 0});
        }
    }
    return out;
}
