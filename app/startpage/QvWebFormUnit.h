// The Home tab's start page: the help toolbar (tutorials, help topics, support), the New tree of document kinds,
// and the recently used files, projects and sessions, each list with a filter box that ranks its entries by the
// fuzzy match of StartPageRanking. The Files list carries check marks (not the list's own selection) that say
// which files Open and Remove act on. Everything the page does to the program goes through its host, which the
// main window fills.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMemIniFileW;

struct TWebFormHost {
    std::function<bool()> Closing;         // the program closes: nothing is rebuilt or drawn
    std::function<bool()> ThemeChanging;   // a theme change is applied: the page waits
    std::function<bool()> HomeShowing;     // the main window shows its Home page
    TMemIniFileW* Settings = nullptr;
    QString DataFolder;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    // The active language file has a [Menu] section (without one the design captions stay).
    std::function<bool()> HasLanguageMenu;
    // The recent lists: opened (true) or closed files, and projects; newest first.
    std::function<QStringList(bool Opened)> RecentFiles;
    std::function<void(bool Opened, const QString& Path)> RemoveRecentFile;
    std::function<void(bool Opened)> ClearRecentFiles;
    std::function<QStringList()> RecentProjects;
    std::function<void(const QString& Path)> RemoveRecentProject;
    std::function<void()> ClearRecentProjects;
    // A syntax's display name from the syntax version list (default: the name).
    std::function<QString(const QString& Syntax)> SyntaxCaption;
    std::function<QString(const QString& Caption)> SyntaxFromCaption;
    std::function<QIcon(int Index)> ToolbarImage;
    std::function<QIcon(const QString& Path)> FileImage;
    // Opening marked files: Bulk(true) before the first, Bulk(false) after the last (also after a failure);
    // Hex: "Open as binary".
    std::function<void(bool On, bool Hex)> Bulk;
    std::function<void(const QString& Path)> LoadFile;
    std::function<void(const QString& Path)> OpenScript;
    std::function<void(const QString& Entry)> OpenRemote;  // a "site|/path" entry, only through the remote opener
    std::function<bool(const QString& Path)> OpenProject;
    std::function<void(const QString& Name, TMemIniFileW* Sessions)> OpenSession;
    std::function<void()> NewDocument;
    std::function<void(const QString& Syntax, const QString& Entry)> NewFromTree;
    // Help toolbar.
    std::function<void(const QString& Topic, int Context)> ShowHelp;
    std::function<void()> HelpKeys, HelpContents, BugReport, CheckForUpdates;
    std::function<void(const QString& Url)> OpenLink;
    std::function<void(const QString& Subject, const QString& Body, const QString& Recipient)> SendMail;
    // The support address of the bug report and the mail entry; empty: both entries are hidden.
    std::function<QString()> SupportAddress;
    QString BuildText;  // e.g. "VER16602"
    // The recent-files window's own "Recently closed" box, mirrored after a click here (may be unset).
    std::function<void(bool Checked)> MirrorRecentlyClosed;
};

class TQvWebForm : public QWidget {
public:
    explicit TQvWebForm(TWebFormHost Host, QWidget* Parent = nullptr);
    ~TQvWebForm() override;

    // Refills the file and project sources from the recent lists, rebuilds the shown page and the New tree.
    void HomePageInit();
    // Only the file source (by [EditorMisc] MRU_Open).
    void LoadFileList();
    void UpdateFileList();
    void UpdateProjectList();
    void UpdateSessionList();
    // Re-reads the sessions file and rebuilds the Sessions list.
    void UpdateSessions();
    void FillNewList();
    // What the New tree's captions read in the language in force, and what they read when it was filled.
    QString NewListTexts() const;
    QString FNewListTexts;
    void SetLanguage();
    void SetCustomize();
    // The check box's handler; FromUser false when the recent-files window mirrors its own box.
    void cbRecentlyClosedClick(bool FromUser);
    void ShowHelpToolbar(bool Visible);
    // The shown page's filter box takes the focus (only while Home is the main page).
    void FocusFilter();

    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    void CheckAll(bool Value);
    QStringList MarkedFiles() const;
    // Opens the marked files (sorted by name) under one bulk update.
    void OpenMarkedFiles(bool Hex = false);
    void OpenSelectedProject();
    void OpenSelectedSession();
    void RemoveFiles();
    void ClearFiles();
    void RemoveProject();
    void ClearProjects();
    void RemoveSession();
    void ClearSessions();
    // The New tree's double click or Enter.
    void NewTreeActivated();
    // The pages' rebuild when one is shown, then the 30 ms timer.
    void PageChanged();
    // The side of the drawn check box (device-independent pixels scaled by the screen).
    int CheckSize() const;
    // The sub-rectangle of a Files row that toggles its mark.
    QRect CheckRect(const QRect& Row) const;

    QToolBar* RzToolbar1 = nullptr;
    QToolButton *RzToolButton1 = nullptr, *RzToolButton2 = nullptr, *RzToolButton3 = nullptr;
    QSplitter* RzSplitter1 = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* ElTree1 = nullptr;
    QTabWidget* scToolPager1 = nullptr;
    QLineEdit *txtFileSearch = nullptr, *txtProjectSearch = nullptr, *txtSessionSearch = nullptr;
    QPushButton *btnOpenFiles = nullptr, *btnOpenProj = nullptr, *btnOpenSession = nullptr;
    QCheckBox* cbRecentlyClosed = nullptr;
    QListWidget *lbRecentFile = nullptr, *lbRecentProject = nullptr, *lbRecentSessions = nullptr;
    QMenu *ElPopupRecentFiles = nullptr, *ElPopupRecentProjects = nullptr, *ElPopupRecentSessions = nullptr;
    QAction *mRecentFilesOpen = nullptr, *mRecentFilesOpenBinary = nullptr, *mRecentFilesRemove = nullptr,
            *mRecentFilesClear = nullptr;
    QAction *mRecentProjectsOpen = nullptr, *mRecentProjectsRemove = nullptr, *mRecentProjectsClear = nullptr;
    QAction *mRecentSessionsOpen = nullptr, *mRecentSessionsRemove = nullptr, *mRecentSessionsClear = nullptr;
    QTimer* PageChangeTimer = nullptr;
    // The help toolbar's entries by their names (mtRegExp, mhSyntax, msUpdates, ...).
    QAction* HelpItem(const QString& Name) const;

    const QStringList& FileSource() const { return FFileList; }
    const QStringList& ProjectSource() const { return FProjectList; }
    TMemIniFileW* SessionsFile() const { return FSessions.get(); }
    int RecentFileIndex() const { return FRecentFileIndex; }
    QString FileFilter() const { return FFileFilter; }

protected:
    // A theme switch while the page shows: the page's paper follows the new palette at once.
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    friend class TRecentItemDelegate;
    void BuildToolbar();
    void BuildPages();
    // The mail entries shown only with a support address; the web entries naming their site.
    void UpdateSupportItems();
    void FollowPalette();
    QString HomeSetting(const char* Key, const char* Default) const;
    QString HomeSiteAddress() const;
    QString ForumAddress() const;
    void FilterChanged(int Page);
    void MarkCurrent(QListWidget* List, bool Mark);
    bool FileKey(QKeyEvent* Event);
    bool OtherFilterKey(int Page, QKeyEvent* Event);
    void OpenPopup(QListWidget* List, QMenu* Menu, const QPoint& At);
    void UpdatePopup(int Page);
    void UpdateItemHeights();
    // The Sessions list from the sessions file read last, ranked by its filter.
    void FillSessionList();
    bool Opened() const;
    bool IsClosing() const { return FHost.Closing && FHost.Closing(); }
    bool IsThemeChanging() const { return FHost.ThemeChanging && FHost.ThemeChanging(); }
    QString T(const QString& Section, const QString& Key, const QString& Default) const;

    TWebFormHost FHost;
    QStringList FFileList, FProjectList, FSessionList;
    std::unique_ptr<TMemIniFileW> FSessions;
    QString FFileFilter, FProjectFilter, FSessionFilter;
    int FRecentFileIndex = 0;
    bool FClickCheckbox = false;
    bool FCtrlDown = false;
    bool FSplitterSet = false;
    QList<QAction*> FHelpItems;
    QAction* FSupportButtonAction = nullptr;  // the Support button's place on the bar (hidden with nothing to offer)
};
