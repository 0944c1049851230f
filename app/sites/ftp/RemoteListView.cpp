#include "RemoteListView.h"

#include "app/sites/ftp/RemoteListItems.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

TRemoteListView::TRemoteListView() {
    LogTimer.setInterval(500);
    QObject::connect(&LogTimer, &QTimer::timeout, &LogTimer, [this] { LogTimerTimer(); });
}

void TRemoteListView::ClearLog() { FTPLogOutput->clear(); }

void TRemoteListView::AddLog(const QString& Line) {
    FTPLogOutput->addItem(Line);
    UpdateLogWindow();
}

QStringList TRemoteListView::LogLines() const {
    QStringList l;
    for (int i = 0; i < FTPLogOutput->count(); ++i) l << FTPLogOutput->item(i)->text();
    return l;
}

void TRemoteListView::SetProgress(const QString& Text) { lblFTPProgress->setText(Text); }

bool TRemoteListView::FocusedEntry(TRemoteRow& Row) const { return RemoteListItems::FocusedEntry(FList, Row); }

QList<TRemoteRow> TRemoteListView::SelectedRows() const { return RemoteListItems::SelectedRows(FList); }

QTreeWidgetItem* TRemoteListView::ItemOf(const TRemoteRow& Row) const {
    return RemoteListItems::ItemOf(Row, ListSysIcons());
}

TRemoteRow TRemoteListView::RowOf(const QTreeWidgetItem* Item) const { return RemoteListItems::RowOf(Item); }

QList<TRemoteRow> TRemoteListView::Rows() const { return RemoteListItems::Rows(FList); }

void TRemoteListView::SetRows(const QList<TRemoteRow>& Rows) {
    FFilling = true;
    FList->setUpdatesEnabled(false);
    FList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows.size());
    for (const TRemoteRow& r : Rows) items << ItemOf(r);
    FList->addTopLevelItems(items);
    FList->setUpdatesEnabled(true);
    FFilling = false;
    RemoteListChanged();
}

void TRemoteListView::AddRow(const TRemoteRow& Row) {
    FFilling = true;
    FList->addTopLevelItem(ItemOf(Row));
    FFilling = false;
    RemoteListChanged();
}

void TRemoteListView::FTPSort() {
    QList<TRemoteRow> rows = Rows();
    if (rows.isEmpty()) return;
    SortRemoteRows(rows, FSortColumn, FAscending);
    if (rows != Rows()) SetRows(rows);
}

void TRemoteListView::ListColumnClick(int Column) {
    if (Column == FSortColumn) FAscending = !FAscending;
    else FSortColumn = Column;
    FTPSort();
}

void TRemoteListView::EditCurrentCaption() {
    QTreeWidgetItem* i = FList->currentItem();
    if (i && FList->hasFocus() && (i->flags() & Qt::ItemIsEditable)) FList->editItem(i, 0);
}

void TRemoteListView::UpdateLogWindow() {
    LogTimer.stop();
    LogTimer.start();
}

void TRemoteListView::LogTimerTimer() {
    const int n = FTPLogOutput->count();
    if (n == FOldLogCount) {
        LogTimer.stop();
        FOldLogCount = -1;
        return;
    }
    FOldLogCount = n;
    if (n > 0 && FTPLogOutput->updatesEnabled()) FTPLogOutput->setCurrentRow(n - 1);
}
