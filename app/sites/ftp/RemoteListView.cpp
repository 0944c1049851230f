/*
 * Fills and reads a tree widget, a folder box and a log list for the panel that owns them. The
 * class keeps no row list of its own: rows become items through ItemOf, and sorting reads them
 * back from the items, orders them and sets them anew. Changes of the rows end in
 * RemoteListChanged, the hook where a panel reacts. BindList, MakeLogOutput and MakeProgressLabel
 * have to run before the methods that use their widgets, as those pointers start out null.
 */
#include "RemoteListView.h"

#include "app/sites/ftp/RemoteListItems.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

TRemoteListView::TRemoteListView() {
    LogTimer.setInterval(500);
    // The timer is its own context object, so the connection ends with the timer and the captured
    // this is not called after the panel is gone.
    QObject::connect(&LogTimer, &QTimer::timeout, &LogTimer, [this] { LogTimerTimer(); });
}

void TRemoteListView::SetFolder(const QString& Folder) { FFolderBox->setText(Folder); }

QString TRemoteListView::FolderText() const { return FFolderBox->text(); }

void TRemoteListView::ClearList() {
    FList->clear();
    RemoteListChanged();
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

void TRemoteListView::MakeLogOutput(QWidget* Parent) {
    FTPLogOutput = new QListWidget(Parent);
    FTPLogOutput->setObjectName(QStringLiteral("FTPLogOutput"));
    // One line per item: the view need not measure every line of a log that grows by thousands in a long run
    // (each repaint measured them all).
    FTPLogOutput->setUniformItemSizes(true);
}

void TRemoteListView::MakeProgressLabel(QWidget* Parent) {
    lblFTPProgress = new QLabel(Parent);
    lblFTPProgress->setObjectName(QStringLiteral("lblFTPProgress"));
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
    // Repainting stays off from the clearing to the bulk insert, so the emptied list is not drawn
    // in between.
    FList->setUpdatesEnabled(false);
    FList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows.size());
    for (const TRemoteRow& r : Rows) items << ItemOf(r);
    FList->addTopLevelItems(items);
    FList->setUpdatesEnabled(true);
    FFilling = false;
    // Called once FFilling is down again, so a panel that reacts here sees the complete list and
    // may treat later item changes as the user's.
    RemoteListChanged();
}

void TRemoteListView::AddRow(const TRemoteRow& Row) {
    FFilling = true;
    FList->addTopLevelItem(ItemOf(Row));
    FFilling = false;
    RemoteListChanged();
}

// Dates arrive in batches keyed by the exact name in column 0. Rows missing from the batch and
// rows whose image is not kRemoteImageFile keep their date text.
void TRemoteListView::SetRowDates(const QHash<QString, QString>& Dates, bool Last) {
    if (!Dates.isEmpty()) {
        FFilling = true;
        for (int i = 0; i < FList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = FList->topLevelItem(i);
            const auto d = Dates.constFind(it->text(0));
            if (d != Dates.constEnd() && it->data(0, RemoteListItems::kImage).toInt() == kRemoteImageFile) it->setText(3, d.value());
        }
        FFilling = false;
    }
    // A sort rebuilds the items, so it waits for the last batch, and only the date column depends
    // on what arrived. An empty last batch still sorts the dates set before it.
    if (Last && FSortColumn == 3) FTPSort();
}

void TRemoteListView::FTPSort() {
    QList<TRemoteRow> rows = Rows();
    if (rows.isEmpty()) return;
    SortRemoteRows(rows, FSortColumn, FAscending);
    // SetRows drops the items and with them the selection, so a list already in order is left
    // untouched.
    if (rows != Rows()) SetRows(rows);
}

void TRemoteListView::ListColumnClick(int Column) {
    // From the initial column 0 ascending, a click on 3 sorts by 3 ascending, and a second click
    // on 3 turns it descending. Another column keeps the direction last used.
    if (Column == FSortColumn) FAscending = !FAscending;
    else FSortColumn = Column;
    FTPSort();
}

void TRemoteListView::EditCurrentCaption() {
    QTreeWidgetItem* i = FList->currentItem();
    if (i && FList->hasFocus() && (i->flags() & Qt::ItemIsEditable)) FList->editItem(i, 0);
}

// Each call restarts the wait, so lines arriving less than 500 ms apart hold the tick off.
void TRemoteListView::UpdateLogWindow() {
    LogTimer.stop();
    LogTimer.start();
}

// The timer repeats until two ticks see the same count. With 10 lines the first tick stores 10 and
// selects row 9; the second finds 10 again, stops the timer and resets the count to -1, which no
// real count equals, so the next burst scrolls again.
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

QAction* TRemoteListView::MakeFavoritesMenu(QMenu* Menu, QAction*& Add, QAction*& Configure) {
    Menu->setObjectName(QStringLiteral("ElFTPFavoritesMenu"));
    QAction* separator = Menu->addSeparator();
    Add = Menu->addAction(QStringLiteral("Add folder"));
    Add->setObjectName(QStringLiteral("mFavFTPAdd"));
    Configure = Menu->addAction(QStringLiteral("Configure..."));
    Configure->setObjectName(QStringLiteral("mFavFTPConfigure"));
    return separator;
}

QToolButton* TRemoteListView::NewUpButton(QWidget* Parent, const char* Name, QMenu* Favorites) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(Favorites);
    return b;
}

void TRemoteListView::RefillFavoritesMenu(QMenu* Menu, QAction* Separator, const QString& File,
                                          const std::function<void(const QString& Folder)>& Open) {
    // The favourites are what stands above the separator.
    for (QAction* a : Menu->actions()) {
        // actions() returned a copy, so removing from the menu does not disturb the loop.
        // Separator must be in this menu, otherwise the loop would remove every action.
        if (a == Separator) break;
        Menu->removeAction(a);
        // deleteLater keeps the action alive until the event loop runs, so a refill started from
        // its own signal does not destroy it midway.
        a->deleteLater();
    }
    if (File.isEmpty()) return;
    TRemoteFavorites fav;
    fav.Load(File);
    for (const TRemoteFavorite& f : fav.Items) {
        auto* a = new QAction(f.Name, Menu);
        a->setToolTip(f.Folder);
        a->setStatusTip(f.Folder);
        const QString folder = f.Folder;
        // Open and folder are captured by value because fav and the caller's function may be gone
        // when the action is chosen.
        QObject::connect(a, &QAction::triggered, a, [Open, folder] { Open(folder); });
        Menu->insertAction(Separator, a);
    }
}
