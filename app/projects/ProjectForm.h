// The projects panel: the open project's tree of folders, files and synchronised folders, the find box over
// its files, the profile box and the panel's toolbars. The project model and its files are the engine's
// (TProjectManager); the panel shows its tree and keeps it in step.
#pragma once

#include "ProjSettingsDlg.h"

#include "PathTreeView.h"
#include "engine/ProjectManager.h"

#include "platform/DirMon.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolBar;
class QAction;
class QMenu;

// One open document as the panel adds it.
struct TProjectOpenTab {
    QString Path;
    QString Remote;
};

struct TProjectCommand;

// What the panel asks of the program beyond the project operations.
class IProjectFormHost : public IProjectHost {
public:
    // The documents of the active tab group or of all six.
    virtual QList<TProjectOpenTab> OpenTabs(bool ActiveGroupOnly) { return {}; }
    // The active full editor's document, or an empty path.
    virtual TProjectOpenTab ActiveDocument() { return {}; }
    // Entries "name=server path".
    virtual void OpenRemoteFiles(const QStringList& Entries) {}
    // Lower-case extensions with their dots, each followed by a blank: files opened as binary data, media.
    virtual QString BinaryExtensions() { return {}; }
    virtual QString MediaExtensions() { return {}; }
    virtual void ReenableExternalChange() {}
    virtual void ShowDocumentsPage() {}
    virtual bool ChooseFiles(QStringList& Files) { return false; }
    virtual bool ChooseFolder(QString& Folder, QString& Masks) { return false; }
    virtual void ShowWarning(const QString& Caption, const QString& Text) {}
    // ---- the project's commands
    // Saves the modified documents whose files belong to the project.
    virtual void SaveOpenProjectFiles() {}
    // Before a captured run: the message list emptied, its parse string and the folder its relative file names
    // are found in (the command's working folder) set, the message panel shown.
    virtual void BeginCommandOutput(const QString& ParseString, const QString& Folder) {}
    // The captured run's whole output: each line (ended by LF or CR LF) is a message line; a final line break
    // opens none.
    virtual void CommandOutput(const QString& Text) {}
    // After a captured run's output: how it ended ("Exit code: N", or why it could not be started).
    virtual void CommandEnded(const QString& Program, quint32 ExitCode, bool Started, const QString& Error) {}
    // The run command started with its output and exit code going to the message list as they come (after
    // BeginCommandOutput or after a build's output); false when the program cannot do that (it is then started on
    // its own).
    virtual bool RunWithOutput(const TProjectCommand& Command) { return false; }
    // The main window's profile entry Profile checked.
    virtual void SetProjectProfile(int Profile) {}
    // The desktop's file manager on the folder holding Path, with the item selected where it can.
    virtual void ShowInFolder(const QString& Path) {}
    // The run command in a new terminal tab; false when the program has no terminal (it is then started on its
    // own).
    virtual bool RunInTerminal(const QString& Program, const QStringList& Arguments, const QString& Folder) {
        return false;
    }
    // The drag format of a document tab; a drop of one onto the tree adds the active document there.
    virtual QString DocumentTabMime() { return {}; }
    // Search in the project's files (the find window or the find bar, as the settings say).
    virtual void SearchInProject() {}
};

// One command of a project as it is started: the program (a bare name found on PATH), its arguments (the stored
// arguments split as a command line, then one argument per non-empty file entry) and its folder (the command's
// initial folder when set, else the project file's folder).
struct TProjectCommand {
    QString Program;
    QStringList Arguments;
    QString WorkingFolder;
};
TProjectCommand ProjectCommandOf(const QString& Program, const QString& Args, const QStringList& Files,
                                 const QString& InitDir, const QString& ProjectFolder);

class TProjectForm : public QWidget {
public:
    TProjectForm(IProjectFormHost& Host, QWidget* Parent = nullptr);
    ~TProjectForm() override;

    TProjectManager& Manager() { return FManager; }
    TQvProject& Project() { return FManager.Project(); }
    bool IsOpen() const { return FManager.IsOpen(); }

    // ---- the project (the engine's operations, with the panel kept in step)
    bool LoadFile(const QString& FileName);
    bool CloseProject(bool bExit);
    bool SaveProject() { return FManager.SaveProject(); }

    // ---- the tree
    void AddFiles(const QStringList& Paths);
    TProjectNode* AddFileNode(const QString& Path, const QString& Remote, TProjectNode* Target);
    void AddFolder(const QString& Folder, const QString& Masks);
    void AddAllOpenFiles(bool bCurrentTabGroupOnly);
    void AddDocument();
    // The active document added to the project; below Folder when given (a tab dropped there).
    void tbAddActiveClick(TProjectNode* Folder = nullptr);
    // A document tab dropped onto Item (a file stands for its folder; none for empty space).
    void DocumentTabDropped(QTreeWidgetItem* Item);
    // Asks for a folder (from the project's folder) and its mask, adds it as a synchronised folder and saves.
    void pmAddSyncFolderClick();
    // The look: toolbar buttons ButtonSize square, the menus in MenuFont, rows for Dpi.
    void SetCustomize(int ButtonSize, const QFont& MenuFont, qreal Dpi);
    void DeleteSelected(bool bPrompt);
    void SelectAndRemove(const QString& Path);
    void FindAndSelectFile(const QString& Path);
    void OpenAllFiles();
    void OpenItems(const QList<QTreeWidgetItem*>& Items);
    void RemoveFiles(const QStringList& Paths);
    void AskRemoveMissingFiles(QStringList Missing);
    void AddSyncFolder(const QString& Folder, const QString& Masks);
    // The settings dialog's copy taken over (everything but the conversion presets); then a save.
    void TakeSettings(const TQvProject& Copy, bool RestartServers);
    std::function<void(bool Restart)> OnServersChanged;
    // The settings dialog over the open project; OK takes its copy over. True after OK.
    bool tbProjSettingsClick();
    // What the settings dialog asks of the program (the running servers, the pickers).
    std::function<TProjectSettingsHost()> SettingsHost;
    // Tests drive the modal dialog.
    std::function<void(class TProjectSettings&)> OnSettingsShown;

    // ---- the find box: the project's files ranked for Query (lowest score first)
    QStringList FindList(const QString& Query) const;
    void OpenFindListItem(int Row);

    // True when the extension (with its dot) passes a synchronised folder's mask list.
    static bool ExtensionInList(const QString& Ext, const QString& List);

    // ---- the project's commands (compile, build, run, user commands, profile)
    void tbProjCompileClick();
    void tbProjBuildClick();
    void tbProjRunClick();
    void mrRunNoBuildClick();
    // The run command; AfterBuild: its output follows the build's in the message list.
    void RunProgram(bool AfterBuild);
    void mCommandClick(int N);  // 1 to 3
    // The profile switch: 0 debug, 1 release, 2 user; stored in the project's settings file when it exists.
    void mpProfileClick(int N);
    void tbProjectCommandClick();
    // The definition compile (or build) uses under the current profile.
    TProjectCommand CompileCommand(bool Build) const;
    TProjectCommand UserCommand(int N) const;
    // Runs Command with its output captured into the message panel; false when it has no program.
    bool RunCaptured(const TProjectCommand& Command);
    // Tests wait for the detached run's process.
    std::function<void(const TProjectCommand&)> OnRunStarted;
    QMenu* popRun = nullptr;
    QMenu* popCommands = nullptr;
    QAction *mrRun = nullptr, *mrRunNoBuild = nullptr, *mCommand1 = nullptr, *mCommand2 = nullptr,
            *mCommand3 = nullptr;

    // ---- the tree's own commands (ProjectFormActions.cpp)
    QMenu* PopMenu = nullptr;
    QMenu* mCopyTo = nullptr;
    QAction *pmSearch = nullptr, *pmAddSyncFolder = nullptr;
    QAction *pmNew = nullptr, *pmOpen = nullptr, *pmOpenSelected = nullptr, *pmNewFolder = nullptr, *pmDelete = nullptr,
            *mOpenNodes = nullptr, *mCloseNodes = nullptr, *mOpenInExplorer = nullptr, *pmSettings = nullptr;
    // The copy commands: the snippet of the selected node on the clipboard; Shift names the full path.
    void CopyAsClick(TCopyAsKind Kind, bool Shift);
    // Favourite projects: "name|project file" lines of <user data>/Data/ProjectFavorites.txt.
    QMenu* ElFavoritesMenu = nullptr;
    QAction *mFavAdd = nullptr, *mFavConfigure = nullptr;
    static QString FavoritesFile();
    void FillFavoritesMenu();
    void mFavAddClick();
    void mFavConfigureClick();
    // Opens the project of a favourite (the main window's open, which refuses a project already open).
    std::function<void(const QString& ProjectFile)> OnOpenFavorite;
    void PopMenuPopup();
    void pmNewFolderClick();
    void mOpenNodesClick();
    void mCloseNodesClick();
    void mOpenInExplorerClick();
    // Moves the selected nodes below the node at Item (the tree's drop); false when nothing moved. The view is
    // rebuilt once control returns to the event loop.
    bool MoveSelectedTo(QTreeWidgetItem* Item);
    // Alt with Up, Right or Down: the selected file opened, the focus kept in the tree.
    bool TreePreviewKey(int Key, Qt::KeyboardModifiers Modifiers);

    TProjectNode* NodeOf(QTreeWidgetItem* Item) const;
    QTreeWidgetItem* ItemOf(const TProjectNode* Node) const;
    // Rebuilds the view from the model (after loading, adding, deleting).
    void RebuildView();
    void StartTreeSaveTimer();
    int MonitorCount() const { return int(FNotifyList.size()); }

    TPathTreeView* ProjectTree = nullptr;
    QLineEdit* txtFind = nullptr;
    QListWidget* ListFind = nullptr;
    QComboBox* cboProfile = nullptr;
    QToolBar* ElToolbar2 = nullptr;
    QToolBar* ElToolbar6 = nullptr;
    QAction *tbProjNew = nullptr, *tbProjOpen = nullptr, *tbProjAddFolder = nullptr, *tbProjAdd = nullptr,
            *tbAddActive = nullptr, *tbProjDel = nullptr, *tbFavorites = nullptr;
    QAction *tbProjCompile = nullptr, *tbProjBuild = nullptr, *tbProjRun = nullptr, *tbProjSettings = nullptr,
            *tbProjectCommand = nullptr;
    QTimer FolderSyncUpdateTimer;
    QTimer TreeSaveTimer;

    // The panel's New and Open buttons (the main window's commands).
    std::function<void()> OnNewProject, OnOpenProject;
    // After the tree or the find list was filled again.
    std::function<void()> OnViewChanged;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetupTreeActions();
    bool TreeEvent(QObject* Watched, QEvent* Event);
    void EnableControls(bool On);
    void FillSyncFolders();
    void WatchSyncFolder(const QString& Folder);
    void StopMonitors();
    void RefreshSyncFolder(const QString& Folder, const QString& Masks);
    void ListSyncFolder(TProjectNode& Node);
    void FolderSyncUpdateTimerTimer();
    void DeleteNodeFiles(TProjectNode* Node);
    void txtFindChange(const QString& Text);
    bool AddToSelected() const;
    // With AddToSelectedInProjectTree on, asks whether the selected folder ("/ a / b / ") takes the new files;
    // true to go on (also when the setting is off).
    bool ConfirmAddTarget();
    TProjectNode* AddTarget(TProjectNode* Given) const;
    void AddFolderWalk(const QString& Folder, const QStringList& Masks, TProjectNode* Target, bool ToSelected);
    void AfterAdd();
    QString Text(const char* Section, const char* Key, const char* Default) const;
    void ProjectTreeDblClick(QTreeWidgetItem* Item);

    IProjectFormHost& FHost;
    TProjectManager FManager;
    struct TWatch {
        QString Folder;
        std::unique_ptr<TDirMon> Monitor;
    };
    std::vector<TWatch> FNotifyList;
    QStringList FSyncFolders;  // folders changed since the timer last fired, each refreshed when it does
    bool FSyncFolderUpdate = false;
    bool FRebuilding = false;
};
