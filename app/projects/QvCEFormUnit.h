// The code explorer: the class list and the member list of the active document (built by the editor from its fold
// data), five kind filters named by the document's syntax, a find box over the members, and the selection kept in
// step with the caret. The entry list is virtual: its model answers rows from the list the panel points at and
// never copies it. One panel per run, made by the command component and kept until the main window goes.
#pragma once

#include "QvMemoControl/control/QvMemo.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QHash>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
class QListView;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class TCustomIniFile;

// What the panel needs of the program; every member may be empty (tests set only some).
struct TCodeExplorerHost {
    // The active editor, or with bMaster the master editor of a split view; null when none or not a full editor.
    std::function<TQvMemo*(bool bMaster)> GetMemoControl;
    std::function<bool()> ProgramClosing;
    // A language text with the English file as fallback, then Default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> LanguageText;
    // The raw text of the active language file (no fallback); the kind names' hints.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadString;
    std::function<QIcon(int Index)> Image;
    std::function<int()> ToolbarSize;
    // The main menu's font: the panel's popup menus take it.
    std::function<QFont()> MenuFont;
    std::function<TCustomIniFile*()> Settings;
    // A visual style other than the system style is active (small dialogs put a blank before their caption).
    std::function<bool()> VisualStyleActive;
    // The main window shows its editor page (a tag click moves the caret only then); empty: always.
    std::function<bool()> EditorPageShown;
    // The command component's options (read at creation, written by the settings dialog).
    bool* AutoUpdateCodeExplorer = nullptr;
    bool* TrackMethodAtCursor = nullptr;
    bool* AutoUpdateCodeExplorerTags = nullptr;
    bool* TrackTagsAtCursor = nullptr;
    bool* TrackTagsAutoOpen = nullptr;
};

enum TQvDisplayType { dspFavorites, dspTODO, dspBookmark, dspModule, dspCode };

// One Boolean per kind name of the filter buttons; names are compared exactly.
struct TFilterTypes {
    static constexpr int Count = 22;
    static const std::array<const char*, Count - 1> Names;  // bOther has no name of its own
    std::array<bool, Count> Values;
    TFilterTypes() { Values.fill(true); }
    static int IndexOf(const QString& Name);
};

// The members the entry list shows when the find box filters: texts and the editor's entries, not owned.
struct TCEFilteredList {
    std::vector<std::pair<QString, TCEListObjectType*>> Items;
};

// The class list's model: copies of the editor's class entries (the editor frees its own at every rebuild).
class TCEClassListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TCEClassListModel(QObject* Parent = nullptr) : QAbstractListModel(Parent) {}
    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    void Assign(const TCEList& List);
    void Clear();
    int Count() const { return int(FItems.size()); }
    const TCEListObjectType* Entry(int i) const;
    const QString& Text(int i) const { return FItems[std::size_t(i)].first; }
    std::function<QIcon(int)> Image;

private:
    std::vector<std::pair<QString, TCEListObjectType>> FItems;
};

// The entry list's model: answers from the editor's member list or the panel's filtered list on demand. It holds
// the editor through a guarded pointer: once the editor is gone it answers no rows.
class TCEEntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TCEEntryListModel(QObject* Parent = nullptr) : QAbstractListModel(Parent) {}
    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    // The list shown and its count (the count follows only through these).
    void SetList(TQvMemo* Memo, const TCEList* List);
    void SetFiltered(TQvMemo* Memo, const TCEFilteredList* List);
    void SetNone();
    bool IsEditorList(const TQvMemo* Memo) const { return FMemo == Memo && FList && Memo && FList == &const_cast<TQvMemo*>(Memo)->CEList2(); }
    bool IsFiltered() const { return FFiltered != nullptr; }
    bool IsList(const TCEList* List) const { return List && FList == List; }
    bool IsNone() const { return !FList && !FFiltered; }
    int Count() const;
    // The entry of row i, null when outside the list or the editor is gone.
    TCEListObjectType* Entry(int i) const;
    QString Text(int i) const;
    std::function<QIcon(int)> Image;
    bool ShowKey = true;  // to-do lines show their keyword

private:
    QPointer<TQvMemo> FMemo;
    const TCEList* FList = nullptr;
    const TCEFilteredList* FFiltered = nullptr;
    int FCount = 0;
};

// The rows of the class list, the entry list and the diagnostics list: the background, an icon of the toolbar
// images' height, vertically centred, and the text; the class list indents nested classes by the icon's width
// with dotted guide lines, the entry list indents nested members. The models answer the level and the kind.
class TCEItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum TKind { dkClass, dkEntry, dkPlain };
    static constexpr int LevelRole = Qt::UserRole + 1;
    static constexpr int KindRole = Qt::UserRole + 2;
    static constexpr int ImageRole = Qt::UserRole + 3;  // the toolbar image a diagnostics row shows
    TCEItemDelegate(TKind Kind, QObject* Parent) : QStyledItemDelegate(Parent), FKind(Kind) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // Where the icon of a row stands, from the row's left (the rules of both lists).
    static int IconOffset(TKind Kind, int ImageHeight, int Kind2, int Level);
    int ImageHeight = 16;
    int ItemHeight = 0;  // 0: the font's height plus 5
    QColor GuideColor = QColor(0x80, 0x80, 0x80);

private:
    TKind FKind;
};

class TQvCodeExplorerForm : public QWidget {
    Q_OBJECT
public:
    explicit TQvCodeExplorerForm(TCodeExplorerHost Host, QWidget* Parent = nullptr);
    ~TQvCodeExplorerForm() override;

    // ---- operations of the command component and the main window
    void ChangeMemo(QWidget* Memo);
    void Clear();
    void UpdateCodeExplorer();
    void SelectFirst();
    void SelectCurrentMethod();
    // The tag tree of markup and JSON documents: the editor's tag list (one line per element, its depth in leading
    // tabs), filled lazily: collapsed branches hold one placeholder (tag below 0) until they are expanded.
    void SelectCurrentTag();
    void UpdateCodeExplorerTags(const QStringList& ls, bool bNew, bool& bReturn);
    void ElTree1ItemExpand(QTreeWidgetItem* Item);
    void ElTree1Click(QTreeWidgetItem* Item);
    void tbRefresh2Click();
    static int TagOf(const QTreeWidgetItem* Item);
    int FTagBuilds = 0;  // fresh builds of the tag tree (tests count them)
    // The to-do view: the editor's to-do and note comments (copies), filtered by the view's filter entry.
    void UpdateCodeExplorerTodoList(const QStringList& ls);
    void tbTODOClick(QWidget* Sender);
    // The icon of a to-do line "N. KEYWORD...": 129-131 for to-do comments of priority 1-3, 132-134 for notes.
    static int TodoIcon(const QString& s);
    // The short texts as the two lists show them: a leading punctuation, symbol or control character is left out
    // (class list: U+0000-U+002F, U+003A-U+0040, U+007F-U+00BF, U+2012-U+266F; entry list: U+0000-U+0020, '"',
    // U+0027-U+0029, ',', U+003A-U+003F, U+007F-U+00BF, U+2012-U+266F).
    static QString ClassListCaption(const QString& Short);
    static QString EntryListCaption(const QString& Short);
    // The text shown for a to-do line: from two after its first "."; without the keyword unless ShowKey.
    static QString TodoText(const QString& s, bool ShowKey);
    TCEList FTodoList;
    int FTodoRebuilds = 0;
    QStringList FTodoSource;          // the texts of the last list taken (the change test)
    bool FTodoFilterChanged = false;  // the next list is taken even when its texts are the same
    // The bookmark view: numbered bookmarks and/or line marks of Memo, "line=text" in document order.
    void UpdateBookmarkList(QWidget* Memo, bool bNumbered, bool bOrdinary);
    void ShowEntryFilters(const QStringList& Filters);
    void tbBookmarksClick(QWidget* Sender);
    void tbExplorerClick();
    void ListBox3Click();
    // The favourites view: each document's own favourites (copies of entries, kept while the document is open,
    // never saved); to-do entries first, then notes, then bookmarks, then code entries in the order added.
    void tbFavoritesClick(QWidget* Sender);
    void tbFavoritesAddMethodClick();
    // The tag page's selected element as a favourite; its click goes where the tag page's click goes.
    void tbFavoritesTagClick();
    bool AddFavorite(const QString& Name, const TCEListObjectType& Entry);
    // The clicked favourite goes (by its row, not by its text: two overloads may read alike); Clear empties them.
    void RemoveFavorite(int Row);
    void ClearFavorites();
    TCEList* Favorites(TQvMemo* M, bool Create);
    QAction *mRemoveFavorite = nullptr, *mFavoritesClear = nullptr, *mShowKey = nullptr;
    // The diagnostics area: the active editor's diagnostics of the pressed severities, as copies (the editor
    // replaces its own at every hand-over); rows "(line:col) message".
    void UpdateDiagnostics();
    void ListBoxDiagnosticsClick();
    void tbDiagnosticsClick(QToolButton* Clicked);
    void SpeedButton1Click();
    void KeepAreaHeight();
    std::vector<TDiagnosticItem> FDiagnostics;
    // The bottom panel's height and visibility and the keyword item, as the layout save writes them.
    int TodoListHeight() const;
    bool ShowTodoList() const;
    // The key of numbered bookmark K: "0" to "9", then "a" for 10 and on.
    static QString BookmarkKey(int K);
    // Panel-owned: the bookmark view's lines, each with its own entry.
    TCEList FBookmarksList;
    // Refreshes done (tests count them).
    int FRefreshCount = 0;
    void tbRefreshClick(QObject* Sender);
    void tbOptionsClick();
    void SetCustomize();
    void SetLanguage();

    // ---- state (read by tests and the layout save)
    TQvDisplayType FDisplay = dspCode;
    TFilterTypes FFilterTypes;
    TCEListItemTypes FListTypes = 0;
    TCEListObjectRec FListRec;
    int FListItemIndex1 = -1;
    int FOldMethodId = -1;
    bool FFind = false;
    bool GetFilterType(const QString& Name) const;
    void SetFilterType(const QString& Name, bool Value);
    // Panel14's share of the panel's height (key Height).
    double PanelShare() const { return FHeightShare; }
    int ClassListHeight() const;

    // ---- controls (names as the parts of the panel are known)
    QTabWidget* ElPageControl1 = nullptr;
    QWidget* ElTabSheet1 = nullptr;
    QWidget* ElTabSheet2 = nullptr;
    QWidget* Panel14 = nullptr;
    QToolBar* ElToolbar4 = nullptr;
    QToolButton *tbRefresh = nullptr, *tbOptions = nullptr, *tbExplorer = nullptr, *tbFavorites = nullptr,
                *tbTODO = nullptr, *tbBookmarks = nullptr;
    QListView* ListBox1 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QSplitter* ElSplitter1 = nullptr;   // the pages above the diagnostics area
    QWidget* Panel1 = nullptr;
    QToolBar* ToolBarLSPInsight = nullptr;
    QToolButton *tbLSPErrors = nullptr, *tbLSPWarnings = nullptr, *tbLSPInformation = nullptr, *tbLSPHints = nullptr,
                *SpeedButton1 = nullptr, *tbDiagnostics2 = nullptr, *tbRefresh2 = nullptr, *tbOptions2 = nullptr,
                *tbFavoritesTag = nullptr;
    QTreeWidget* ElTree1 = nullptr;
    QListWidget* ListBoxDiagnostics = nullptr;   // the view filter of the bookmark (and to-do) view
    QSplitter* Splitter2 = nullptr;
    QWidget* Panel6 = nullptr;
    QToolBar* ElToolbar5 = nullptr;
    std::array<QToolButton*, 5> FilterButtons{};  // tbStruct, tbMethod, tbProperty, tbEnum, tbUnknown
    QToolButton *tbStruct = nullptr, *tbMethod = nullptr, *tbProperty = nullptr, *tbEnum = nullptr,
                *tbUnknown = nullptr, *tbDiagnostics = nullptr, *tbFavoritesAddMethod = nullptr;
    QLineEdit* txtFindMethod = nullptr;
    QListView* ListBox2 = nullptr;
    QMenu* ElPopupMenu2 = nullptr;
    QAction* mShowParams = nullptr;
    QTimer* ChangeMemoTimer = nullptr;
    TCEClassListModel* ClassModel = nullptr;
    TCEEntryListModel* EntryModel = nullptr;
    TCEItemDelegate *ClassDelegate = nullptr, *EntryDelegate = nullptr, *DiagnosticsDelegate = nullptr;

    // ---- clicks (public: the tests drive them as the controls do)
    void ListBox1Click(QObject* Sender);
    void ListBox1DblClick();
    void ListBox2Click();
    void FilterButtonClick(QToolButton* Button);
    void txtFindMethodChange();
    void ChangeMemoTimerTimer();
    // The class entry, then the entry, named by FListRec selected again (a refresh's reselection).
    void SelectStoredClass();
    void SelectStoredMethod();
    // Entry-list updates the panel made (tests count them).
    int FEntryCountSets = 0;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TQvMemo* Memo(bool bMaster = false) const;
    bool Closing() const;
    TCustomIniFile* Ini() const;
    QString Text(const QString& Section, const QString& Key, const QString& Default) const;
    QIcon Icon(int Index) const;
    void SynchronizeWithMemo(const std::function<void()>& Method);
    void BuildMainList();
    void BuildMethodList();
    void ShowMethodList();
    void AddFilterKinds();
    void SetupFilterButtons(TQvMemo* M);
    int ClassIndex() const;
    void SelectClass(int Index);
    int EntryIndex() const;
    void SelectEntry(int Index);
    void ReleaseFiltered();
    void BuildTagTree(const QStringList& ls);
    void SyncTagTree(QTreeWidgetItem* Parent, int& p, int L, const QStringList& ls);
    bool FindTagAncestor(const QStringList& ls, int n, QTreeWidgetItem*& Node, int L);
    QTreeWidgetItem* FindTagNode(int t);
    QTreeWidgetItem* NewTagItem(const QString& Caption, int Tag);
    void ClearTagTree();
    bool FTagBusy = false;  // the tree is being filled: its expand signals are the program's own
    void ApplyShare();
    void SaveShare();
    void ApplyTabColors();
    QColor FTabText, FPanelColor;

    TCodeExplorerHost FHost;
    std::unique_ptr<TCEFilteredList> FFiltered;  // the find box's list, when FMethodList is it
    QPointer<TQvMemo> FTimerMemo;                // the editor ChangeMemoTimer replays for
    bool FRefreshing = false;                    // a refresh of this panel runs
    bool FEntryClickDetached = false;
    bool FShareApplied = false;
    double FHeightShare = 0.33;
    std::map<const QObject*, std::unique_ptr<TCEList>> FFavorites;  // per editor, dropped when it goes
    void PopupEntryMenu(const QPoint& At);
};
