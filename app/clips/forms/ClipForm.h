// The docked clip library panel: a toolbar with a search box above the tree of clip folders, the abbreviation
// library and the snippet library. Inserts clips into the active editor; adds, edits, moves and removes folders
// and clips; searches by name; imports, exports and restores. Every change saves the library, which rewrites
// Keys.txt; OnLibrarySaved then lets the window rebuild its clip shortcut actions from it.
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipLibrary.h"
#include "app/clips/ClipSync.h"

#include <QIcon>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TCustomIniFile;
class TClipTreeModel;
class TClipsCopyForm;
class TQvClipForm;
class TQvMemo;

// The tree: no in-place editing, multi-selection, drags of its own nodes that the panel moves.
class TElClipTree : public QTreeView {
    Q_OBJECT
public:
    TElClipTree(TQvClipForm* Form, QWidget* Parent);

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;

private:
    TQvClipForm* FForm;
};

class TQvClipForm : public QWidget {
    Q_OBJECT
public:
    // DataFolder is the user-data folder; Settings the program-wide settings object (may be nil in tests).
    TQvClipForm(const QString& DataFolder, TCustomIniFile* Settings, const TClipText& Text, QWidget* Parent = nullptr);
    ~TQvClipForm() override;

    // ---- hooks of the window (each may stay empty)
    std::function<QIcon(int ImageIndex)> OnImage;
    std::function<TQvMemo*()> OnActiveMemo;
    std::function<bool()> OnPanelVisible;
    std::function<void()> OnLibrarySaved;
    // Whether the key text is free, else its holder; FolderEditor picks the folder editor's rule.
    std::function<bool(const QString& KeyText, bool FolderEditor, QString& Holder)> OnCheckShortcut;
    std::function<QStringList()> OnSyntaxList;
    std::function<void()> OnHelp;
    // Yes/No question, message, file choices ("" for Cancel) and modal runs; tests answer them.
    std::function<bool(const QString& Question)> OnAsk;
    std::function<void(const QString& Message)> OnMessage;
    std::function<QString()> OnImportFileName;
    std::function<QString(const QString& Proposed)> OnExportFileName;
    std::function<bool(QDialog& Dialog)> OnExecDialog;
    // The scope question of a manual sync: 0 abbreviations, 1 clips, 2 all, -1 Cancel; tests answer it.
    std::function<int(int Preselected)> OnAskSyncScope;

    // ---- controls
    QToolBar* ToolBar;
    QToolButton* tbMiscMenu;
    QAction *tbAddFolder, *tbEditFolder, *tbAddItem, *tbEditItem, *tbDelete;
    QLineEdit* txtSearch;
    TElClipTree* ElClipTree;
    QMenu* PopupMenu;
    QAction *mNewFolder, *mEditFolder, *mNewItem, *mEditItem, *mDelete, *mOpen, *mClose, *mSort;
    QMenu* MiscMenu;
    QMenu* mSynchronize;
    QAction *mManualSync, *mSyncOptions, *mEnableSync, *mImport, *mExport, *mRestoreAbbrev, *mRestore;
    QListWidget* SearchList;  // the search's drop-down
    QTimer* SetTreeFocusTimer;
    QTimer* TimerFolderSync;
    // The window's synchronisation record; the panel's own until the window sets it.
    Clips::TClipSyncOptions* SyncOptions;
    void SetSyncOptions(Clips::TClipSyncOptions* Options);

    TClipLibrary& Library() { return FLibrary; }
    TClipTreeModel* Model() const { return FModel; }
    QString FPath;

    // Loads the three libraries, the tree state and Keys.txt (what showing the panel does).
    void LoadClips();
    void InsertText();
    void SetTreeFocus();
    void SetLanguage(const TClipText& Text);
    void SetCustomize();
    void SaveSettings();
    void SaveTreeState();
    void LoadTreeState();

    // Selection of the tree (in tree order) and choosing nodes.
    QList<TClipNode*> SelectedNodes() const;
    TClipNode* SelectedNode() const;
    void SelectNodes(const QList<TClipNode*>& Nodes);
    void UpdateButtons();

    void tbAddFolderClick();
    void tbEditFolderClick();
    void tbAddItemClick();
    void tbEditItemClick();
    void tbRemoveItemClick();
    // A drop of the selection on Target (nil: empty space); LeftOfText: the point lies left of the node's text.
    void DropSelection(TClipNode* Target, bool LeftOfText);
    void OpenAll(bool Expand);

    // The search: the entries of the drop-down for a text (the caption, "(path)" when the node has a parent).
    struct TSearchEntry {
        QString Caption;
        QString Path;
        TClipNode* Node;
    };
    QList<TSearchEntry> SearchClips(const QString& Text);
    void SelectSearchResult();

    void mClipsImportClick();
    void mClipsExportClick();
    void mClipsRestoreClick();
    void mAbbreviationRestoreClick();
    // Copies the checked nodes of the dialog under the selected node or a new "Imported" folder.
    void ImportCheckedNodes(const TClipsCopyForm& Dialog);
    // The export name: any extension other than ".xml" becomes ".xml".
    static QString ExportFileName(const QString& Chosen);

    // Folder synchronisation (the Synchronize sub-menu and its timer).
    void mClipsEnableSyncClick();
    void mClipsSyncOptionsClick();
    void mSyncManualClick();
    bool ShowSyncOptions();
    int AskSyncScope();
    void TimerFolderSyncTimer();
    // Interval and state from the options; a running timer starts over.
    void SetSyncTimer();
    Clips::TClipSync& Sync() { return *FSync; }

    // Expands or collapses to match the model's expanded folders, and switches their images.
    void SyncImages();

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString FDataFolder;
    TCustomIniFile* FSettings;
    TClipText FText;
    TClipLibrary FLibrary;
    TClipTreeModel* FModel;
    QStringList FKeys;
    bool FLoaded = false;
    const TClipNode* FOldItem = nullptr;
    Clips::TClipSyncOptions FOwnSyncOptions;
    std::unique_ptr<Clips::TClipSync> FSync;
    bool FManualSyncing = false;
    QSet<QString> FReportedSync;  // each failure is told once
    void ReportSync(const QStringList& Errors);
    void WriteSyncSetting(const QString& Key, double Value);

    QString Tx(const char* Section, const char* Key, const char* Default) const;
    bool Exec(QDialog& Dialog);
    bool Ask(const QString& Question);
    // Saves the library and tells the window; an error is shown.
    void SaveLibrary();
    // Rebuilds the model keeping expanded nodes and the given selection.
    void Rebuild(const QList<TClipNode*>& Select);
    QList<TClipNode*> ExpandedNodes() const;
    void ShowSearch();
    void HideSearch();
    void RestoreFrom(const QString& Name, const char* QuestionKey, const char* Question);
    bool CheckShortcut(const QString& Key, bool FolderEditor, QString& Holder);
};
