// The listing half of a remote panel, shared by the remote files panel and the File Commander's remote pane: the
// folder box, the five-column list the folder listing fills, its order, the remote favourites menu, the protocol log
// and the progress label. A panel lays the widgets out, hands over its list and folder box with BindList, and keeps
// only what differs (its buttons, secure mark, server label, status line).
#pragma once
#include "app/remote/engine/RemoteConnection.h"

#include <QTimer>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TRemoteListView : public IRemotePanel {
public:
    TRemoteListView();

    // IRemotePanel: the folder box, the list and the log.
    void SetFolder(const QString& Folder) override;
    QString FolderText() const override;
    void ClearList() override;
    void ClearLog() override;
    void AddLog(const QString& Line) override;
    QStringList LogLines() const override;
    bool HasList() const override { return true; }
    void SetRows(const QList<TRemoteRow>& Rows) override;
    void AddRow(const TRemoteRow& Row) override;
    void SetRowDates(const QHash<QString, QString>& Dates, bool Last) override;
    void SortList() override { FTPSort(); }
    void SetProgress(const QString& Text) override;
    void UpdateLog() override { UpdateLogWindow(); }
    bool FocusedEntry(TRemoteRow& Row) const override;
    QList<TRemoteRow> SelectedRows() const override;

    // The rows in the shared order of the sort column (0 name … 4 permissions) and direction.
    void FTPSort();
    // The log's last line is scrolled to once the lines stop coming (500 ms).
    void UpdateLogWindow();
    QList<TRemoteRow> Rows() const;
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FAscending; }

    QLabel* lblFTPProgress = nullptr;
    QListWidget* FTPLogOutput = nullptr;
    QTimer LogTimer;
    int FOldLogCount = -1;

protected:
    void BindList(QTreeWidget* List, QLineEdit* FolderBox) {
        FList = List;
        FFolderBox = FolderBox;
    }
    // The log (FTPLogOutput) and the progress label (lblFTPProgress), made as children of Parent.
    void MakeLogOutput(QWidget* Parent);
    void MakeProgressLabel(QWidget* Parent);
    // The remote favourites menu: the favourites above the separator (returned), then "Add folder" and
    // "Configure..." (Add, Configure).
    QAction* MakeFavoritesMenu(QMenu* Menu, QAction*& Add, QAction*& Configure);
    // The parent-folder button, the favourites menu as its drop-down.
    static QToolButton* NewUpButton(QWidget* Parent, const char* Name, QMenu* Favorites);
    // The menu's favourites again from the favourites File ("": none); Open takes the folder of the one chosen.
    void RefillFavoritesMenu(QMenu* Menu, QAction* Separator, const QString& File,
                             const std::function<void(const QString& Folder)>& Open);
    // A header click: the sort column again turns the direction, another column becomes the sort column.
    void ListColumnClick(int Column);
    // In-place rename of the current row while the list has the focus (".." is never editable).
    void EditCurrentCaption();
    QTreeWidgetItem* ItemOf(const TRemoteRow& Row) const;
    TRemoteRow RowOf(const QTreeWidgetItem* Item) const;
    // The panel's differences: whether the rows carry the desktop's icons, and what follows a change of the rows.
    virtual bool ListSysIcons() const { return true; }
    virtual void RemoteListChanged() {}

    int FSortColumn = 0;
    bool FAscending = true;
    bool FFilling = false;  // rows are being put in: their item changes are no renames

private:
    void LogTimerTimer();

    QTreeWidget* FList = nullptr;
    QLineEdit* FFolderBox = nullptr;
};
