// The file explorer panel: a folder tree, a file list with five views, a path box and a mask filter over the local
// file system. Double click or Enter opens files in document tabs, hands archives to the desktop and enters
// folders; the panel keeps a folder history, folder favourites, its column choice and its own options.
#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFileSystemModel;
class QListView;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class QAbstractItemView;
class TCustomIniFile;
class TExplorerListModel;

// What the panel needs of the program; members may be empty (tests set only some).
struct TExplorerHost {
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> LanguageText;
    std::function<bool(const QString& Section)> LanguageHasSection;
    std::function<TCustomIniFile*()> Settings;
    std::function<QString()> DataFolder;  // the user-data folder, without a trailing "/"
    std::function<int()> ToolbarSize;
    std::function<bool()> VisualStyleActive;
    std::function<bool()> ThemeChanging;
    // Whether a document tab shows this file (compared without regard to case).
    std::function<bool(const QString& Path)> IsFileOpen;
    // Opens files in document tabs (several at once in one locked update) and refreshes the main window.
    std::function<void(const QStringList& Paths)> OpenFiles;
    // The active full editor's file, empty when none.
    std::function<QString()> ActiveDocumentPath;
    // Hands a file to the program the desktop associates with it.
    std::function<void(const QString& Path)> OpenWithDesktop;
    // Shows a folder (nothing selected) or an item (selected) in the desktop's file manager.
    std::function<void(const QString& Path, bool Select)> ShowInFileManager;
    // The plain message box (tests catch the text).
    std::function<void(const QString& Text)> ShowMessage;
    // The main menu's font for the panel's menus.
    std::function<QFont()> MenuFont;
};

class TQvExplorerForm : public QWidget {
    Q_OBJECT
public:
    // Name: "Explorer1" or "Explorer2"; DockName: the hosting dock panel, also the section of its view key.
    TQvExplorerForm(TExplorerHost Host, const QString& Name, const QString& DockName, QWidget* Parent = nullptr);
    ~TQvExplorerForm() override;

    // ---- called from outside
    QString CurrentPath() const { return FCurrentPath; }
    void SetCurrentPath(const QString& Value);
    int ViewStyle() const { return FViewStyle; }
    void SetViewStyle(int Value);
    void SaveOptions();
    void UpdateFilters();
    void exComboBoxClick();
    void exTreeClick();
    void exRefreshClick();
    void FillFavoritesMenu();
    void LoadFilters();
    void SetCustomize(bool bUpdateTheme, bool ADPIChange);
    void SetLanguage();
    void ApplyOptions();
    // The list's repaint after documents opened or closed (the bold open files).
    void RepaintList();

    // ---- the panel's own handlers
    void exBackClick();
    void exNavigatePreviousClick() { NavigatePrevious(); }
    void exNavigateForwardClick() { NavigateForward(); }
    void mFavCurrentClick();
    void mFavAddClick();
    void mFavConfigureClick();
    void exExplorerClick();
    void exOptionsClick();
    void ElViewsMenuPopup();
    void fmvShowHiddenClick();
    void FilterComboBoxChange();
    void tbFilterAddClick();
    void tbFilterDeleteClick();
    void ListView1DblClick();
    void NavigatePrevious();
    void NavigateForward();
    bool HandleDoubleClick();

    // ---- controls
    QWidget* ElPanel1 = nullptr;
    QToolBar* TntToolBar1 = nullptr;
    QAction *exMore = nullptr, *exDocFolder = nullptr, *exNavigatePrevious = nullptr, *exNavigateForward = nullptr,
            *exViews = nullptr, *exBack = nullptr, *exFavorites = nullptr;
    QComboBox* Combobox1 = nullptr;
    QSplitter* ElSplitter1 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QListView* ListView1 = nullptr;    // thumbnails, icons, small icons and list
    QTreeView* ReportView1 = nullptr;  // details
    QComboBox* FilterComboBox = nullptr;
    QToolButton *tbFilterAdd = nullptr, *tbFilterDelete = nullptr;
    QMenu *ElFavoritesMenu = nullptr, *ElViewsMenu = nullptr, *ElMoreMenu = nullptr;
    QAction *mFavCurrent = nullptr, *mFavAdd = nullptr, *mFavConfigure = nullptr;
    QAction *fmvThumbnails = nullptr, *fmvIcons = nullptr, *fmvSmallIcons = nullptr, *fmvList = nullptr,
            *fmvDetailed = nullptr, *fmvShowHidden = nullptr;
    QAction *mxExplorer = nullptr, *mxRefresh = nullptr, *mxOptions = nullptr, *mxComboBox = nullptr, *mxTree = nullptr;

    TExplorerListModel* Model() const { return FModel; }
    // The view on show: ListView1 or ReportView1.
    QAbstractItemView* FileList() const;
    const QStringList& History() const { return FLastFolderStack; }
    int HistoryIndex() const { return FLastFolderIndex; }
    const QStringList& Filters() const { return FFilters; }
    const QStringList& ColumnStrings() const { return FColumnStrings; }
    bool FoldersFirst() const { return FShowFoldersFirst; }
    bool HighlightOpen() const { return FHighlightOpen; }
    QString FavoritesFile() const;
    // Shows or hides a details column by its stored name (as the header menu does).
    void SetColumnShown(int Column, bool Shown);
    static QString ColumnName(int Column);
    // The blend of the open-file tint with a text colour (50 per cent).
    static QColor OpenFileColor(const QColor& Text);

    int TreeHeight() const;
    void SetTreeHeight(int Value);
    // How often the show-time work ran (it is skipped while a theme change is applied).
    int ShownCount() const { return FShownCount; }

    // Tests answer the options dialog (it runs modally): false cancels it.
    static inline std::function<bool(class TExplorerOptions& Dialog)> OptionsShown;

Q_SIGNALS:
    // The list was filled (after every read of a folder).
    void ListPopulated();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString Text(const char* Section, const char* Key, const char* Default) const;
    TCustomIniFile* Ini() const;
    void ListView1PathChanged();
    void ListView1Populated();
    void ListView1Failed(const QString& Folder, const QString& Reason);
    void FolderError(const QString& Folder, const QString& Reason);
    void ListView1ColumnClick(int Column);
    void ListView1AfterShellColumnChanged(int Column, bool Shown);
    void ListView1CreateColumns();
    void ShowCombo(bool Value);
    void ShowTree(bool Value);
    void SetHiddenOption(bool Value);
    void LoadColumnWidths();
    void SaveColumnWidths();
    void SaveFilters();
    void FavoriteClick(const QString& Path);
    void ElOpenFilesClick();
    void OpenWithShell(const QString& Path);
    void SelectInTree(const QString& Path);
    bool ShowFolder(const QString& Path, bool FromHistory);
    void ReadFavoriteLines(QStringList& Lines, int& Encoding, bool& Bom, QString& Break) const;
    void WriteFavoriteLines(const QStringList& Lines, int Encoding, bool Bom, const QString& Break);
    void PopupAt(QMenu* Menu, QAction* Button);
    void UpdateTopHeight();
    void ApplyListColors();
    QStringList SelectedPaths() const;
    QString FocusedPath() const;
    QString FocusedCaption() const;

    TExplorerHost FHost;
    QString FName, FDockName;
    QString FCurrentPath;
    QStringList FLastFolderStack;
    int FLastFolderIndex = -1;
    bool FGoBack = false;
    int FViewStyle = 4;
    QStringList FColumnStrings;
    bool FHighlightOpen = true;
    bool FShowFoldersFirst = false;
    bool FHandled = false;
    QStringList FFilters;
    bool FAutoRefresh = true;
    bool FCreatingColumns = false;
    TExplorerListModel* FModel = nullptr;
    QFileSystemModel* FFolderModel = nullptr;
    class QFileSystemWatcher* FWatcher = nullptr;
    class QTimer* FRefreshTimer = nullptr;
    QList<QAction*> FFavoriteItems;
    int FTreeHeight = 200;
    int FShownCount = 0;
};
