// The result window of the main window's menu search: one owner-drawn list of matching entries under group
// headers (recent commands, the file manager's commands, the start page's recent lists, menu items, the add-on
// and theme manager pages, settings, help topics, online resources).
#pragma once

#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// Each character of Text must equal the upper- or lower-case form of the matching character of Find.
bool MenuSearchMatches(const QString& Text, const QString& Find);
// "File → Save &As...\tCtrl+S" style path of a menu item, with every "&" and the shortcut text removed.
QString MenuSearchPath(const QStringList& Captions);
// Name=value lines of a text file; a missing or unreadable file is an empty list.
QStringList ReadNameValueFile(const QString& Path);

class TMenuSearchForm : public QWidget {
    Q_OBJECT
public:
    enum TGroup { grRecent = 0, grFileManager, grFiles, grProjects, grSessions, grMenu, grAddons, grThemes,
                  grOptions, grHelp, grOnline, grCount };
    explicit TMenuSearchForm(QWidget* Owner);

    // The searchable entries afresh: the menus in this order, the marks of the recent list, the help lists once.
    void FillMenuList(const QList<QMenu*>& TopMenus, const QString& DataFolder);
    void UpdateList(const QString& Find);
    void RunItem(bool Redraw);

    // Rows shown, in order, and the selection among them (-1: none).
    int RowCount() const;
    int SelectedRow() const;
    void SetSelectedRow(int Row);
    QString RowText(int Row) const;
    int RowGroup(int Row) const;
    QTreeWidget* ListView() const { return ListView1; }
    // The row's menu item (groups 0, 1 and 5), nothing for the others.
    QAction* RowItem(int Row) const;
    // The height of a row as drawn.
    int RowHeight() const;

    struct TRecent {
        QString Text;
        QPointer<QAction> Item;
    };
    const QList<TRecent>& RecentList() const { return FRecentList; }
    const QStringList& MenuList() const { return FMenuListText; }

    // Language texts of the group headers: section, key, default.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> OnLanguageText;
    // A category of the search box's menu is on (AppSearchRecent and so on).
    std::function<bool(const QString& Key)> OnCategoryOn;
    // Runs before a top menu's captions are collected (the language texts of that menu).
    std::function<void(QMenu* Menu)> OnBeforeMenu;
    std::function<void(const QString& Topic, int Context)> OnShowHelp;
    std::function<void(const QString& Address)> OnOpenAddress;
    std::function<void(const QString& Text)> OnMessage;
    // The settings dialog's search index (empty while the dialog does not exist), and running one of its entries.
    std::function<QStringList()> OnOptionEntries;
    std::function<void(const QString& Entry)> OnRunOption;
    // A row was released with the mouse: the owner leaves its search box and runs the row.
    std::function<void()> OnRowClicked;
    // The main window's parts. Each answers nothing until its window exists: the main page shown (0 the start
    // page, 3 the file manager), the file manager's context menu items, a recent list of the start page (group
    // 2, 3 or 4) and running one of its lines, the add-on manager on a page, the theme manager on a page.
    std::function<int()> OnMainPage;
    std::function<QList<QAction*>()> OnFileManagerItems;
    std::function<QStringList(int Group)> OnStartPageList;
    std::function<void(int Group, const QString& Line)> OnRunStartPage;
    std::function<void(int Page)> OnOpenAddons;
    std::function<void(int Page)> OnOpenThemes;
    // Pictures: the toolbar image list by index and its image size, the file-type icon of a file name.
    std::function<QIcon(int Index)> OnToolbarImage;
    std::function<int()> OnToolbarImageSize;
    std::function<QIcon(const QString& FileName)> OnFileTypeIcon;
    // A menu item's picture (the command's, for an item that runs a command of the action list).
    std::function<QIcon(QAction* Item)> OnItemIcon;

    // The add-on and theme manager entries (text=page), built from the language at every show.
    const QStringList& AddonsList() const { return FAddonsList; }
    const QStringList& ThemesList() const { return FThemesList; }
    void BuildPageLists();
    // The group ids in the order they are shown: by the main page.
    QList<int> GroupOrder() const;
    int ToolbarImageSize() const;
    int TextHeight();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void WalkMenu(QMenu* Menu, QStringList& Path);
    QTreeWidgetItem* AddRow(int Group, const QString& Text, QAction* Item, const QString& Value = QString(),
                            int Index = -1);
    QList<QTreeWidgetItem*> Rows() const;

    QTreeWidget* ListView1 = nullptr;
    QTreeWidgetItem* FGroups[grCount] = {};
    QStringList FMenuListText;
    QList<QPointer<QAction>> FMenuListItems;
    QList<TRecent> FRecentList;
    QStringList FHelpList, FOnlineList;
    bool FHelpLoaded = false;
    QStringList FAddonsList, FThemesList;
    int FTextHeight = -1;
};
