// The two-pane file manager of the File Commander page: a local pane on the left, and on the right a second
// local pane (page 0) or the remote pane of the shared connection (page 1), with the command toolbar between
// them. It owns no connection: the window hands it its operations (Hooks); the connection fills its remote pane
// through IRemotePanel, beside the remote files panel.
#pragma once
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "app/sites/ftp/RemoteListView.h"

#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QMimeData;
class QLineEdit;
class QListView;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QFileSystemWatcher;
class TCustomIniFile;
class TTransferDialog;

enum class TFileManagerView { fmLeft, fmRight, fmFTP };

// Names of the local lists' columns as stored in ColumnsLeft / ColumnsRight.
extern const char* const kFMColumnNames[4];

// One local pane: toolbar (parent folder, view style, favourites), folder combo and the file list. The list is
// our own over the folder's entries: a " .. " row, the four fixed columns, five view styles.
class TFMLocalPane : public QWidget {
public:
    TFMLocalPane(bool Left, QWidget* Parent);

    // 0 thumbnails, 1 icons, 2 small icons, 3 list, other detailed.
    void SetViewStyle(int Style);
    int ViewStyle() const { return FViewStyle; }
    bool Detailed() const { return FViewStyle < 0 || FViewStyle > 3; }
    bool SetFolder(const QString& Folder);
    QString Folder() const { return FFolder; }
    void GoUp();
    void Refresh();
    void SetShowHidden(bool On);
    void SetFoldersFirst(bool On);
    void SetAutoRefresh(bool On);
    void SetShowHints(bool On);
    void SetListFont(const QFont& Font);
    // Sort column (0 name, 1 size, 2 type, 3 date) and direction, kept across navigation.
    void SortBy(int Column, bool Ascending);
    void HeaderClick(int Column);
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FAscending; }
    // Columns: "name=0|name=1" records; widths.
    void ApplyColumns(const QStringList& Record);
    void SetColumnShown(int Column, bool Shown);
    bool ColumnShown(int Column) const;
    int ColumnWidth(int Column) const;
    void SetColumnWidth(int Column, int Width);
    // The rows as shown: captions in order.
    QStringList Captions() const;
    QStringList SelectedPaths() const;
    QStringList SelectedFiles() const;
    bool HasSelection() const;
    void ClearSelection();
    // The row with Caption becomes current and selected; false when there is none.
    bool SelectCaption(const QString& Caption);
    // A double-click on the current row.
    void Activate();
    QString CurrentPath() const;
    // In-place rename of the current row (never " .. "); a name that exists or leaves the folder is refused.
    void EditCurrent();
    std::function<void(const QString& Text)> OnError;
    std::function<void()> OnDeleteKey;
    QWidget* List() const;
    bool ListHasFocus() const;
    void FocusList();

    QToolBar* Toolbar = nullptr;
    QToolButton *RzToolButtonUp = nullptr, *RzToolButtonView = nullptr, *RzToolButtonFavorites = nullptr;
    QComboBox* ShellCombo = nullptr;
    QTreeView* DetailView = nullptr;
    QListView* IconView = nullptr;
    QStandardItemModel* Model = nullptr;
    QLabel* InfoPanel = nullptr;

    std::function<void()> OnActivated;                       // the pane was used (activates it)
    std::function<void(const QString& Path)> OnOpenFile;     // a double-click on a file
    std::function<void(const QString& Path)> OnSelectFile;   // the selected existing file ("" none)
    std::function<void(int Column, bool Shown)> OnColumnChanged;
    std::function<QString(const char*, const char*, const char*)> Text;

private:
    void Fill();
    void FillCombo();
    QStandardItem* CaptionItem(int Row) const;
    bool FLeft;
    QString FFolder;
    int FViewStyle = 4;
    int FSortColumn = 0;
    bool FAscending = true, FShowHidden = true, FFoldersFirst = false, FHints = false, FFilling = false;
    QStackedWidget* FStack = nullptr;
    QFileSystemWatcher* FWatcher = nullptr;
    QTimer FRefresh;
};

struct TFMFormHooks {
    std::function<bool()> PageShown;  // the File Commander page is the main window's current page
    std::function<void()> Connect, Disconnect, Profiles, ShowLog;
    std::function<QString(const QString& Folder)> ChangeDir;
    std::function<bool()> CheckConnection, Connected;
    std::function<TRemoteConnection*()> Connection;
    std::function<QString()> CurrentDir, RootPath;
    // Sub-folder names of a remote path (SFTP: listed; FTP: the client changes there and lists); raises.
    std::function<QStringList(const QString& Path)> SubFolders;
    std::function<void(const QString& Name)> LoadRemoteFile;
    std::function<void(const QString& Path)> OpenLocalFile;
    std::function<void(const QString& Path)> ActiveShellFile;
    std::function<bool()> StopMacro;  // false: recording goes on, nothing happens
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<QIcon(int Image)> Image;
    std::function<void(const QString& Text)> ErrorBox;
    std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> InputBox;
    std::function<bool(const QString& Caption, const QString& Question)> Confirm;
    std::function<QString()> DataFolder, ProfileName;
    std::function<QFont()> GuiFont;
    // The options dialog run (tests answer it); default: modal.
    std::function<int(QDialog& Dialog)> RunDialog;
    // Remote commands of the shared connection: delete the selection, a new folder, the permissions dialog.
    std::function<void()> DeleteRemote, NewRemoteFolder, RemoteAttributes;
    // Transfers of the selection: the remote list's into the left folder (Move deletes what arrived), the left
    // list's into the remote folder.
    std::function<void(bool Move)> Download;
    std::function<void()> Upload;
    // Move to the server: the upload, then the local deletion of what arrived (its own question).
    std::function<void()> UploadMove;
    // The overwrite question of a copy pass.
    std::function<TOverwriteType(const QString& Name)> Overwrite;
    // The shell verbs on a remote file: it is copied from the listed folder to Dest first; the temporary folder.
    std::function<bool(const QString& Name, const QString& Dest)> CopyRemoteTo;
    std::function<QString()> TempFolder;
    // An archive's password (0 with Password set, else Cancel).
    std::function<int(QString& Password)> ArchivePassword;
    // The synchronise dialog for the left folder and the remote pane's folder; the left list's selection.
    std::function<void(const QStringList& Selection)> Sync;
};

class TFMForm : public QWidget, public TRemoteListView {
public:
    TFMForm(TFMFormHooks Hooks, TCustomIniFile* Settings, QWidget* Parent = nullptr);
    ~TFMForm() override;

    // IRemotePanel: what TRemoteListView leaves to the panel; the folder tree is cleared with the list
    void ClearList() override;
    void SetButtonsEnabled(bool On) override;
    void SetSecure(bool Secure) override;
    void SetServerLabel(const QString& Text) override;
    void OpenStartFolder(const QString& Folder) override;

    void ReadSettings(bool ADPIChange = false);
    void SaveOptions();
    void FMSettings();
    void SetLanguage();
    void SetColors();
    void SetToolbarButtons();
    void SetActiveFileMngPane(bool bLeft);
    void ResizePublishPage();
    // The splitter's target for a free width (host less the command bar) and the tree's share on page 1; the
    // pane keeps its width when the answer is not above 50.
    static int SplitterTarget(int FreeWidth, bool TreeOnRemotePage, int TreeWidth);
    void SetPathAsUploaded(const QString& Path);
    void SetRightPage(int Page);
    int RightPage() const;
    TFileManagerView FileManagerView = TFileManagerView::fmLeft;
    int ViewStyleLeft() const;
    int ViewStyleRight() const;
    void SetViewStyleLeft(int Style);
    void SetViewStyleRight(int Style);
    TFMLocalPane* ActiveLocalPane() const;

    // Remote pane.
    void RenameSelectedItem() { EditCurrentCaption(); }
    QString UpdateRemoteStatus() const;
    void PublishListViewColumnClick(int Column) { ListColumnClick(Column); }
    void PublishListViewDblClick();
    void tbPublishTreeClick();
    void tbPublishFTPUpClick();
    void TreeView1Click();
    void FillRemoteFolderTree(const QString& Path, QTreeWidgetItem* Parent, const QString& Root, const QStringList* Names);
    static QString RemoteNodePath(const QTreeWidgetItem* Node);
    void cmSyncClick();

    // Menus.
    void ElContextMenuPopup(bool Remote);
    void ElViewsMenuPopup();
    void FillFavoritesMenu();
    void FillRemoteFavoritesMenu();
    void mFavAddClick();
    void mFavConfigureClick();
    void mFavFTPAddClick();
    void mFavFTPConfigureClick();
    // Favourites lines "name|folder" (split at the first "|").
    static QList<QPair<QString, QString>> ReadFavorites(const QString& File);
    static bool AppendFavorite(const QString& File, const QString& Name, const QString& Folder);

    // Local file commands: copy (2) and move (1) from the active local pane to the other one, delete to the
    // trash, a new folder renamed in place, Duplicate.
    bool FileOperation(const QStringList& Sources, const QString& Dest, int Op);
    void FMTransfer(int Op);
    void tbFMCopyClick() { FMTransfer(2); }
    void tbFMMoveClick() { FMTransfer(1); }
    void tbFMDeleteClick();
    void tbFMNewClick();
    void cmDuplicateClick();
    bool FMLocalDelete(TFMLocalPane* Pane, const QStringList& Files, bool Silent);
    void FMLocalNew(TFMLocalPane* Pane);
    // The copy pass's dialog while a pass runs (null otherwise); the standing overwrite answer.
    TTransferDialog* FTransDlg = nullptr;
    TOverwriteType FOverwriteType = owNone;
    qint64 FArchiveTotal = 0;
    // Tests watch the pass (after each block).
    std::function<void(qint64 Done, qint64 Size)> OnCopyBlock;

    // Archives: the active local pane's selection packed into the other pane's folder, or its selected .7z or
    // .zip archive unpacked there, with the transfer dialog's bar and Abort.
    void tbFMZipClick();
    void tbFMUnZipClick();
    int ArchiveProgressCallback(bool Total, qint64 Value);
    // The attributes dialog of the active local list's current item, or the permissions of the remote selection.
    void cmAttributesClick();

    // Drag and drop between the left list and the remote list (the remote page): a drag starts after 5 px, carries
    // text/uri-list and a mark of the list it came from; Ctrl copies, else moves. A drop on a remote folder row
    // goes into that folder. DragDropped is set while the drop's transfer runs; DragDroppedX/Y are its place.
    static QMimeData* DragMimeData(bool FromRemote, const QStringList& Paths);
    // The list a drag came from: 1 left, 2 remote, 0 none of ours.
    static int DragSource(const QMimeData* Data);
    bool CanDrop(bool OnRemote, const QMimeData* Data) const;
    void DropOnRemote(const QPoint& At, bool Ctrl);
    void DropOnLeft(bool Ctrl);
    bool DragDropped = false;
    int DragDroppedX = 0, DragDroppedY = 0;

    // Open: the first selected regular file of the active local list as a document, or every selected remote
    // file (folders and folder links left out) as a remote document.
    void tbFMEditClick();
    void ExploreFolder(const QString& Folder);
    // The desktop's verbs on the current file: "edit" opens it with its application, "explore" shows the folder
    // it is in. The file is the active local list's current item, else the remote list's current file (copied to
    // the temporary folder first). "Open with" and "print" have no desktop counterpart and are not offered.
    void cmWinEditClick() { RunShellVerb(false); }
    void cmWinOpenClick() { RunShellVerb(true); }
    bool RunShellVerb(bool Explore);
    QString ShellVerbFile();
    // Starts a program with an argument list (tests replace it); default: detached.
    std::function<bool(const QString& Program, const QStringList& Arguments)> OnStartDetached;

    TFMLocalPane *LeftPane = nullptr, *RightPane = nullptr;
    QWidget *TntPanel2 = nullptr, *FMCenterPanel = nullptr;
    QStackedWidget* RightFilePage = nullptr;
    QToolBar* CenterToolBar = nullptr;
    QAction *fmtMenu = nullptr, *fmtConnect = nullptr, *fmtDisconnect = nullptr, *fmtCopy = nullptr, *fmtMove = nullptr,
            *fmtDownload = nullptr, *fmtUpload = nullptr, *fmtDelete = nullptr, *fmtCompress = nullptr,
            *fmtUncompress = nullptr, *fmtSync = nullptr, *fmtProfiles = nullptr, *fmtLog = nullptr, *fmtOptions = nullptr;
    QMenu *ElContextMenu = nullptr, *ElViewsMenu = nullptr, *ElFavoritesMenu = nullptr, *ElFTPFavoritesMenu = nullptr;
    QAction *cmAttributes = nullptr, *cmNew = nullptr, *cmEdit = nullptr, *cmCopy = nullptr, *cmMove = nullptr,
            *cmRefresh = nullptr, *cmDelete = nullptr, *cmDuplicate = nullptr, *cmZip = nullptr, *cmUnzip = nullptr,
            *cmConnect = nullptr, *cmDisconnect = nullptr, *cmSync = nullptr, *cmLog = nullptr;
    QAction *fmvThumbNails = nullptr, *fmvIcons = nullptr, *fmvSmallIcons = nullptr, *fmvList = nullptr,
            *fmvDetailed = nullptr, *fmvShowHidden = nullptr;
    QAction *mFavAdd = nullptr, *mFavConfigure = nullptr, *FavSeparator = nullptr;
    QAction *mFavFTPAdd = nullptr, *mFavFTPConfigure = nullptr, *FTPFavSeparator = nullptr;
    // Remote page.
    QWidget* PublishPanelFTP = nullptr;
    QLabel *FTPSecurityImage = nullptr, *FTPImage = nullptr, *lblFMFTPServer = nullptr, *InfoPanel3 = nullptr;
    QLineEdit* PublishPanel = nullptr;
    QToolBar* RzToolbar3 = nullptr;
    QAction* tbPublishTree = nullptr;
    QToolButton* tbPublishFTPUp = nullptr;
    QSplitter* RemoteSplitter = nullptr;
    QTreeWidget *TreeView1 = nullptr, *PublishListView = nullptr;
    QStringList FColumnStrings, FColumnStringsRight, FRemoteList;
    bool FShowFoldersFirst = false;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Guard(const std::function<void()>& Action);
    int RunDialog(QDialog& Dialog);
    bool PageCheck() const;
    QString Txt(const char* Section, const char* Key, const char* Default) const;
    QIcon Img(int Index, int Fallback) const;
    void PublishListViewEdited(QTreeWidgetItem* Item);
    void ColumnChanged(bool Left, int Column, bool Shown);
    void ShowHiddenClick();
    void SetViewOfActive(int Style);
    // The status line's counts; the rows' icons by the FTPSysIcons setting.
    void RemoteListChanged() override;
    bool ListSysIcons() const override;

    TFMFormHooks H;
    TCustomIniFile* FSettings;
    bool FConnectedShown = false;
};
