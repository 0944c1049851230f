// The listing half of a remote panel, shared by the remote files panel and the File Commander's remote pane: the
// five-column list the folder listing fills, its order, the protocol log and the progress label. A panel makes the
// widgets, hands over the list with BindList, and keeps only what differs (its folder box, buttons, status line).
#pragma once
#include "app/remote/engine/RemoteConnection.h"

#include <QTimer>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TRemoteListView : public IRemotePanel {
public:
    TRemoteListView();

    // IRemotePanel: the list and the log.
    void ClearLog() override;
    void AddLog(const QString& Line) override;
    QStringList LogLines() const override;
    bool HasList() const override { return true; }
    void SetRows(const QList<TRemoteRow>& Rows) override;
    void AddRow(const TRemoteRow& Row) override;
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
    void BindList(QTreeWidget* List) { FList = List; }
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
};
