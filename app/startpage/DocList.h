// The document list panel: one row per tab of the active tab group (its caption, or its full path), sorted in the
// natural order ("File1, file2, file10") or in tab order. A click activates the tab, Close closes the selected
// ones, the toolbar moves them to the neighbouring group. The panel reads the tab groups through its host, which
// the main window fills; rows are brought up to date incrementally (by UpdateList and a one-second timer while the
// panel is visible) and nothing repaints when they already are.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TMemIniFileW;

// One tab as the panel sees it.
struct TDocListTab {
    QString Caption;  // the tab's text
    QString Hint;     // the document's full path
    QIcon Icon;
};

struct TDocListHost {
    std::function<bool()> Closing;                  // the program closes: nothing is refreshed
    std::function<int()> ActiveGroup;               // 0..5
    std::function<QList<TDocListTab>()> Tabs;       // the active group's tabs in order
    std::function<int()> ActivePage;                // the active group's active tab, -1 none
    std::function<void(int Page)> ActivateTab;
    std::function<void(const QList<int>& Pages)> CloseTabs;        // with the usual save questions
    std::function<void(int Target, const QList<int>& Pages)> MoveTabs;
    std::function<bool(int Group)> GroupVisible;
    std::function<void()> NewDocument;
    std::function<void()> OpenDocument;
    std::function<void()> CloseAll;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    TMemIniFileW* Settings = nullptr;
    // The main window's tab command of that name on the active document (tabReload, tabPrint, mTabCompareRight,
    // tabCloseAllNotThis, ...).
    std::function<void(const QString& Command)> TabCommand;
    std::function<bool()> ActiveReadOnly;  // the active document is read-only
    std::function<bool()> ProjectOpen;     // a project file is open
    // Moves tab From of the active group to place To and makes it active.
    std::function<void(int From, int To)> ReorderTab;
};

// The natural order of two row texts: digits compare as numbers, letters without regard to case.
bool DocListLess(const QString& A, const QString& B);

class TDocumentListForm : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentListForm(TDocListHost Host, QWidget* Parent = nullptr);
    ~TDocumentListForm() override;

    // Brings the rows and the toolbar up to date (nothing while closing or hidden, unless Force).
    void UpdateList(bool Force = false);
    void SyncWithPageControl();
    void RebuildList();
    void SortAndSelect();
    // Applies [SidebarDocumentList] ShowPath and SortType (1 ascending, 0 tab order) and rebuilds.
    void SetCustomize();
    void SetLanguage();
    // A click on a row (the mouse's row, or the current one from the keyboard): its tab is activated.
    void RowClicked(QListWidgetItem* Item);
    void CloseSelected();
    void MoveSelected(bool Right);
    void SetShowPath(bool On);
    void SetSorted(bool On);
    bool ShowPath() const { return FShowPath; }
    bool Sorted() const { return FSorted; }
    // The context menu as it would open now (its items shown or hidden by the selection).
    QMenu* PreparePopup();

    QListWidget* Listbox1 = nullptr;
    QToolBar* ElToolbar4 = nullptr;
    QAction *tbNewDoc = nullptr, *tbDeleteSelected = nullptr, *tbMoveLeftDocs = nullptr, *tbMoveRightDocs = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction *mNew = nullptr, *mOpen = nullptr, *tabClose = nullptr, *tabCloseAll = nullptr, *mMoveLeft = nullptr,
            *mMoveRight = nullptr, *mOptShowPath = nullptr, *mOptSortAsc = nullptr, *mOptSortNone = nullptr;
    QMenu* mOptions = nullptr;
    QAction *tabCloseAllNotThis = nullptr, *mTabReadOnly = nullptr, *tabOpenInNew = nullptr, *tabReload = nullptr,
            *tabPrintPreview = nullptr, *tabPrint = nullptr, *tabAddToProject = nullptr, *tabCopyPath = nullptr,
            *tabCopyFileName = nullptr;
    QMenu *mCompare = nullptr, *ElMenuItem360 = nullptr;
    // A Ctrl+drag from row From dropped on row To (-1: below the rows); nothing while sorted.
    void DragRow(int From, int To);
    QTimer* Timer1 = nullptr;
    // Rows rewritten by the last refresh (tests: an up-to-date list changes none).
    int LastChanges() const { return FLastChanges; }

protected:
    void showEvent(class QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString RowText(const TDocListTab& Tab) const;
    void UpdateButtons();
    bool IsClosing() const { return FHost.Closing && FHost.Closing(); }
    QString T(const char* Section, const char* Key, const char* Default) const;

    TDocListHost FHost;
    int FActiveIndex = -1;
    bool FShowPath = false;
    bool FSorted = true;
    int FLastChanges = 0;
    int FDragRow = -1;
    QPoint FDragStart;
    bool FDragging = false;
};
