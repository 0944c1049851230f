// The rows of a remote listing as items of a QTreeWidget (name, size, type, date, permissions), shared by the
// remote files panel and the file manager's remote pane.
#pragma once

#include "app/remote/engine/RemoteListing.h"

#include <QIcon>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace RemoteListItems {

inline constexpr int kOldName = Qt::UserRole + 1;  // the caption before an in-place rename
inline constexpr int kImage = Qt::UserRole + 2;    // the row's image number

// A row's icon, by its name only: the remote file is never touched. SysIcons false: the style's plain icons.
QIcon RowIcon(const TRemoteRow& Row, bool SysIcons = true);
// A new item for a row; ".." is never editable.
QTreeWidgetItem* ItemOf(const TRemoteRow& Row, bool SysIcons = true);
TRemoteRow RowOf(const QTreeWidgetItem* Item);
QList<TRemoteRow> Rows(const QTreeWidget* List);
QList<TRemoteRow> SelectedRows(const QTreeWidget* List);
// The current (else the first selected) row while the list has the focus; never "..".
bool FocusedEntry(const QTreeWidget* List, TRemoteRow& Row);

}  // namespace RemoteListItems
