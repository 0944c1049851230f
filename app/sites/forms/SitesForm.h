// The site manager panel: the site menu, the open site's local, remote and test trees, the two connection sets
// with their idle timers, and the site worker's jobs, one at a time: a job asked for while another runs waits in
// the panel's queue, and each job owns its job list from its start. What the panel needs of the main window comes
// through TSitesFormHooks; the worker's questions are answered here on the user-interface thread.
#pragma once

#include "app/sites/engine/SiteThread.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/NewSiteForm.h"

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQvMemIniFile;

enum TCurrentServer { crNone = 0, crRemote = 1, crTest = 2 };

// Node data of the trees.
enum TSiteNodeRole : int {
    srPath = Qt::UserRole,      // the full path ("/"-separated on both sides)
    srImage = Qt::UserRole + 1, // 178 local folder, 179 remote folder, 180 test folder, 0 file
    srNodeTag = Qt::UserRole + 2,   // local: 2 a new node; server: the permission number (root -1)
    srImage2 = Qt::UserRole + 3 // -2 a new node not named yet, else -1
};

struct TSitesFormHooks {
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<QIcon(int Index)> Image;
    std::function<QString()> DataFolder;
    std::function<void(const QString& Text)> Message;  // a plain box with OK
    std::function<void(const QString& Caption, const QString& Text)> Inform;  // the same with a caption; unset: Message
    std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> AskPassword;
    std::function<THostKeyAnswer(const TRemoteHostKey& Key, bool Changed)> AskHostKey;
    std::function<bool(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                       QStringList& Answers)> AskPrompts;
    std::function<bool(const QString& Profile, const TRemoteCertInfo& Info)> AskCertificate;
    std::function<int(const QString& Caption, const QString& Text)> AskOverwrite;
    std::function<void(const QString& Caption)> SetCaption;  // of the dock panel
    std::function<void()> EnableLSPTimer;                     // the site language-server timer item
    // A site was opened (its local root read) or closed: the document symbols panel's file list follows.
    std::function<void()> SiteFilesChanged;
    std::function<void(const QString& Name, bool Exit)> CloseLSPServer;
    std::function<bool()> LanguageHasMenu;
    std::function<void(const QString&, QString&, int&)> SystemProxy;
    std::function<TSiteSyncStoreFactory()> SyncStore;
    // Opening files of the trees: a local file as a document; a server file's downloaded copy as a remote document
    // of the entry ServerPath ("profile|path").
    std::function<void(const QString& Path)> OpenLocalFile;
    // Runs the permissions dialog (tests answer it); unset: exec().
    std::function<bool(class TSitePermissionsForm& Dialog)> RunPermissions;
    // The configured browsers of the "Customize" settings: whether "Browser<i>" exists, and a key's value.
    std::function<bool(const QString& Key)> BrowserKeyExists;
    std::function<QString(const QString& Key)> BrowserKey;
    // A browser path with the editor's placeholders and environment variables expanded; the Markdown extensions
    // (".md;.markdown;"); the style sheet of the Markdown page; starts a program with one argument.
    std::function<QString(const QString& Path)> ExpandPath;
    std::function<QString()> MarkdownExtensions;
    std::function<QString()> MarkdownStyleSheet;
    std::function<bool(const QString& Program, const QString& Argument)> StartProgram;
    // A Yes/No confirmation (true: Yes).
    std::function<bool(const QString& Caption, const QString& Text)> Confirm;
    std::function<void(const QString& TempFile, const QString& ServerPath)> OpenRemoteDocument;
    // What the site dialog needs of the main window; unset: "Create new site..." and "Edit site..." stay off.
    std::function<TNewSiteHooks()> SiteDialog;
    // Runs the site dialog (tests answer it); unset: exec().
    std::function<bool(TNewSiteForm& Dialog)> RunSiteDialog;
    // The synchronise dialog for the site's local root against a server root with that server's profile, limited
    // to Selection (local paths) when the dialog asks for it; unset: Sync stays off.
    std::function<void(const QString& Profile, const QString& LocalPath, const QString& RemotePath, bool IncludeHidden,
                       const QStringList& Selection)> SyncSite;
    // "Open in browser": the settings dialog on its browser page; the program's own preview window for an address
    // or file; the local web server mappings ("From=To" lines, "+" after To for a name-only entry).
    std::function<void()> BrowserOptions;
    std::function<void(const QString& Address)> PreviewWindow;
    std::function<QStringList()> Mappings;
    // The status line's text as it changes (a job's name, its bytes, "Stopped").
    std::function<void(const QString& Text)> StatusShown;
    // The site open when the program last ran (reopened once the panel is made), and where the panel notes the
    // site it opens, or none after Clear.
    std::function<QString()> LastSite;
    std::function<void(const QString& Name)> KeepLastSite;
    // The password the program's own connection logged in with for Profile as User this session (typed there),
    // or none: the panel's connection of that profile does not ask for it again.
    std::function<QString(const QString& Profile, const QString& User)> KnownPassword;
};

class TSitesForm : public QWidget, public ISiteThreadHost {
public:
    explicit TSitesForm(TSitesFormHooks Hooks, QWidget* Parent = nullptr);
    ~TSitesForm() override;

    // ---- controls
    QToolBar* ElToolbar5;
    QToolButton *stSites, *stUpload, *stDownload, *stSync, *stLocal, *stRemote, *stTest;
    QMenu* popMenuSites;
    QAction *msNew, *msClear, *msEdit, *msSitesDiv;
    QStackedWidget* ElPageControl1;
    QTreeWidget *LocalTreeView, *RemoteTreeView, *TestTreeView;
    QWidget* Panel1;
    QLabel* StatusLabel;
    QProgressBar* ProgressBar1;
    QToolButton* btnStop;
    QTimer DisconnectTimer, DisconnectTestTimer;

    // ---- the site
    QString SiteName() const { return FSiteName; }
    QString LocalRootPath() const { return FLocalRootPath; }
    QString RemoteRootPath() const { return FRemoteRootPath; }
    QString TestRootPath() const { return FTestRootPath; }
    QString ProfileName() const { return FProfileName; }
    QString ProfileNameTest() const { return FProfileNameTest; }
    bool IncludeHidden() const { return FIncludeHidden; }
    bool AutoUploadToRemote() const { return FAutoUploadToRemote; }
    bool AutoUploadToTest() const { return FAutoUploadToTest; }
    bool LSPShowErrors = true, LSPShowWarnings = true, LSPShowInformation = true, LSPShowHints = true;
    // The site's language servers; shared, so that a running client keeps the options it was started with.
    const std::vector<std::shared_ptr<TLSPServerOptions>>& LSPServerList() const { return FLSPServerList; }
    TQvMemIniFile& SitesIni() { return *FSitesIni; }
    std::unique_ptr<TQvMemIniFile>& SitesIniPtr() { return FSitesIni; }
    TCurrentServer CurrentServer() const { return FCurrentServer; }
    void SetCurrentServer(TCurrentServer Value);
    TSiteConnectionSet& RemoteSet() { return *FRemoteSet; }
    TSiteConnectionSet& TestSet() { return *FTestSet; }
    int ConnectionCount() const { return FConnectionCount; }
    int QueuedJobs() const { return int(FQueue.size()); }

    void FillSiteMenu();
    // The site dialog in new-site or edit mode; afterwards the new site, or the open one under its new name, is
    // (re)opened.
    void EditSite(bool NewSite);
    // Opens a site from the menu (closes the open one first).
    void OpenSite(const QString& Name);
    bool LoadSite(const QString& Name);
    void ClearSite();  // msClearClick
    void CloseSite(bool Exit);
    // At the program's end: waits (the window still answering) until the queued and running uploads of saved
    // documents have ended or Stop was pressed.
    void FinishUploads();
    void CloseLSPServers(bool Exit);
    void DisconnectRemote();
    void DisconnectTest();
    void UpdateButtons();
    void SetLanguage();
    void SetCustomize();

    // ---- jobs
    // Queues a job on the remote (or test) server with its own list; it starts when nothing else runs.
    void StartRemoteJob(TTransferType Job, const QString& LocalDir, const QString& RemoteDir, const TSiteJobList& List = {});
    void StartTestJob(TTransferType Job, const QString& LocalDir, const QString& RemoteDir, const TSiteJobList& List = {});
    void btnStopClick();
    void ShowBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond);
    void SetStatus(const QString& Text);
    // ---- the trees' context menus (local, remote, test) and their commands
    QMenu *popMenuLocal = nullptr, *popMenuRemote = nullptr, *popMenuTest = nullptr;
    void ContextMenuPopup(QTreeWidget* Tree, QMenu* Menu);
    void DeleteSelected();
    // The "Open in browser" submenu of a tree's menu, rebuilt as the menu opens; a browser entry's click.
    void FillBrowserMenu(QTreeWidget* Tree, QMenu* Menu);
    void OpenInBrowser(QTreeWidget* Tree, const QString& Browser);
    // What a browser opens for the selected node of Tree: a local file (a Markdown file's preview page, written
    // beside it), mapped to the local web server when Map is set; a server file's web address. Empty: nothing.
    QString BrowserTarget(QTreeWidget* Tree, bool Map);
    void EdgeClick(QTreeWidget* Tree);
    // New file and New folder below the selected node (or the root) and Rename, both named in place; the end of
    // the edit makes, renames or creates on disk or as a job on the server.
    void NewNode(QTreeWidget* Tree, bool Folder);
    void RenameNode(QTreeWidget* Tree);
    void CopySelected(bool Copy);
    void PasteInto(QTreeWidget* Tree);
    void DuplicateSelected(QTreeWidget* Tree);
    void PermissionsOfSelected(QTreeWidget* Tree);
    // Opens the selected files of Tree (local: as documents; server: downloaded, then as remote documents).
    void OpenSelected(QTreeWidget* Tree);
    // Upload (or download) of the active tree's selection on the current server; nothing selected: the root.
    void TransferSelection(bool Upload);
    // Sync: the current server is disconnected, the dialog runs on a connection of its own, the trees are filled
    // again afterwards. Nothing selected: the active tree's root, so the whole site takes part.
    void stSyncClick();
    // Sync info: the time stamps of the first selected pair and of its last synchronisation, in a message.
    void SynchronizeInfoClick();
    // Automatic upload after documents were saved: the files inside the local root go to the remote and/or test
    // server as the site asks. The jobs take their turn in the queue, so a running job keeps its list.
    void SaveFiles(const QStringList& Files);
    // Called when a job ended, after the panel's own handling (the commands' follow-ups of later issues).
    std::function<void(TTransferType Job, const TSiteJobList& List, const QString& Error)> OnJobEnd;

    // ---- trees
    void FillLocalFolder(const QString& Path, QTreeWidgetItem* Node);
    void FillServerFolder(bool Test, const TSiteJobList& List, const QString& Path, QTreeWidgetItem* Node);
    void RefreshLocalTree(const QString& Path, QTreeWidgetItem* Node, bool Clear);
    void StoreTree(QTreeWidget* Tree, QStringList& Store);
    void RestoreLocalTree();
    void RestoreServerTree(bool Test);
    void RelistServerRoot();
    void RelistServerFolder();
    QString LocalToRemotePath(const QString& Path) const;
    QString LocalToTestPath(const QString& Path) const;
    QString RemoteToLocalPath(const QString& Path) const;
    QString TestToLocalPath(const QString& Path) const;
    // The selected nodes of the active tree as job-list entries: pairs (local with folder marker / server),
    // path / "d" or "f", or plain paths (server paths mapped to local ones). Paths that map to nothing are left out.
    TSiteJobList GetSelectedEntries(bool WithKind, bool AsPairs) const;
    static bool IsFolderNode(const QTreeWidgetItem* Node);
    static bool IsFileNode(const QTreeWidgetItem* Node);
    QTreeWidgetItem* FindNode(QTreeWidget* Tree, const QString& Path) const;
    QStringList FLocalTreeStore, FRemoteTreeStore, FTestTreeStore;

    // ---- ISiteThreadHost
    QString Text(const QString& Section, const QString& Key, const QString& Default) override;
    bool AskPassword(const QString& Caption, const QString& Prompt, QString& Value) override;
    QString KnownPassword(const QString& Profile, const QString& User) override {
        return H.KnownPassword ? H.KnownPassword(Profile, User) : QString();
    }
    THostKeyAnswer AskHostKey(const TRemoteHostKey& Key, bool Changed) override;
    bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                    QStringList& Answers) override;
    bool AskCertificate(const QString& Profile, const TRemoteCertInfo& Info) override;
    void ShowError(const QString& Text) override;
    int AskOverwrite(const QString& Caption, const QString& Text) override;

private:
    struct TJob {
        TTransferType Kind = siteError;
        bool Test = false;
        QString LocalDir, RemoteDir;
        TSiteJobList List;
        // The server folder a listing fills (empty: the root), and the tree it belongs to.
        QString ItemPath;
    };
    void Enqueue(TJob Job);
    void StartNext();
    void SiteThreadTerminate(TSiteThread* Thread, const TJob& Job);
    void ShowProgress(TTransferType Job);
    void HideProgress();
    void UpdateServerTree(const TJob& Job, const TSiteJobList& List);
    void stLocalClick();
    void stServerClick(bool Test);
    void PageChanged(int Index);
    void ItemExpanded(QTreeWidget* Tree, QTreeWidgetItem* Item);
    QString Placeholder();
    QString Txt(const char* Section, const char* Key, const char* Default);
    QTreeWidgetItem* AddNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text, const QString& Path,
                             int Image, int Tag, bool Folder);
    void StopRunningJob();

    TSitesFormHooks H;
    std::unique_ptr<TQvMemIniFile> FSitesIni;
    std::unique_ptr<TSiteConnectionSet> FRemoteSet, FTestSet;
    std::vector<std::shared_ptr<TLSPServerOptions>> FLSPServerList;
    QString FSiteName, FLocalRootPath, FRemoteRootPath, FTestRootPath, FProfileName, FProfileNameTest;
    bool FIncludeHidden = true, FAutoUploadToRemote = false, FAutoUploadToTest = false;
    TCurrentServer FCurrentServer = crNone;
    int FConnectionCount = 0;
    bool FStopTransfer = false;
    bool FStopNote = false;  // a stop was the last thing done: the status line says "Stopped"
    bool FRestoreLocalTree = false, FRestoreRemoteTree = false, FRestoreTestTree = false;
    bool FFillingLocal = false;
    QString FItemPath;  // the server folder the last job worked in (empty: the root)
    // The panel's clipboard: where the entries come from (0 local, 1 remote, 2 test), copy or cut, the pairs.
    struct TCopyPasteData {
        int FromLocation = 0;
        bool Copy = true;
        TSiteJobList List;
    } FSiteClipboard;
    QTreeWidgetItem* FEditNode = nullptr;  // the node named in place (only its own edit counts)
    QString FEditText;
    void StartEditNode(QTreeWidget* Tree, QTreeWidgetItem* Node);
    void EndEditNode(QTreeWidget* Tree, QTreeWidgetItem* Node);
    void CancelEditNode(QTreeWidget* Tree);
    void UndoEditLater(QTreeWidget* Tree, QTreeWidgetItem* Node, bool Fresh);
    std::deque<TJob> FQueue;
    QPointer<TSiteThread> FSiteThread;
    bool FClosing = false;
};

// The text a new file of the site trees starts with, by its name's extension (CR LF lines).
QByteArray SiteFileTemplate(const QString& Name);
// Whether a name typed in a site tree may name a file or folder: not empty, ".", "..", and without "/", NUL, CR, LF.
bool SiteTypedNameOk(const QString& Name);

// One configured browser: its menu caption and program path.
// The text of the sync-info message from the four entries of the sync-info job (local, server, saved local,
// saved server time: date text / day number, "0" for none). Text gives a language text (key of [FTP], default).
QString SiteSyncInfoText(const TSiteJobList& Entries, bool Test,
                         const std::function<QString(const char* Key, const char* Default)>& Text);

// A local path through the local web server mappings: the first line whose From begins the path (without regard
// to case) gives To + the rest, "\" made "/"; a name-only line ("+" after To) drops the rest's extension. No
// line: the path as it is.
QString SiteMapToServer(const QString& Path, const QStringList& Mappings);

struct TSiteBrowser {
    QString Caption, Path;
};
// The browsers of "Browser1" ... "Browser11" (stopping at the first absent key, skipping empty values; a missing
// name shows the program's file name; a caption already listed is dropped).
QList<TSiteBrowser> SiteBrowsers(const std::function<bool(const QString&)>& Exists,
                                 const std::function<QString(const QString&)>& Read);
// The preview page of a Markdown text: CommonMark without raw HTML, the style sheet as a file:// address.
QByteArray SiteMarkdownPage(const QString& Markdown, const QString& StyleSheet);
