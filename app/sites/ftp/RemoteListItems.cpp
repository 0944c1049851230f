#include "RemoteListItems.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>
#include <QTreeWidget>

namespace RemoteListItems {

QIcon RowIcon(const TRemoteRow& Row, bool SysIcons) {
    if (Row.Image == kRemoteImageFolder || Row.Image == kRemoteImageFolderLink) {
        QIcon i = QIcon::fromTheme(QStringLiteral("folder"));
        return i.isNull() ? QApplication::style()->standardIcon(Row.Image == kRemoteImageFolder ? QStyle::SP_DirIcon : QStyle::SP_DirLinkIcon) : i;
    }
    if (SysIcons) {
        static QMimeDatabase db;
        const QMimeType t = db.mimeTypeForFile(Row.Name, QMimeDatabase::MatchExtension);
        QIcon i = QIcon::fromTheme(t.iconName(), QIcon::fromTheme(t.genericIconName()));
        if (!i.isNull()) return i;
    }
    return QApplication::style()->standardIcon(Row.Image == kRemoteImageFileLink ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
}

QTreeWidgetItem* ItemOf(const TRemoteRow& Row, bool SysIcons) {
    auto* i = new QTreeWidgetItem(QStringList{Row.Name, Row.Size, Row.Type, Row.Date, Row.Permissions});
    i->setData(0, kOldName, Row.Name);
    i->setData(0, kImage, Row.Image);
    i->setIcon(0, RowIcon(Row, SysIcons));
    i->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (Row.Name != QLatin1String("..")) f |= Qt::ItemIsEditable;
    i->setFlags(f);
    return i;
}

TRemoteRow RowOf(const QTreeWidgetItem* Item) {
    return TRemoteRow{Item->text(0), Item->text(1), Item->text(2), Item->text(3), Item->text(4), Item->data(0, kImage).toInt()};
}

QList<TRemoteRow> Rows(const QTreeWidget* List) {
    QList<TRemoteRow> r;
    for (int i = 0; i < List->topLevelItemCount(); ++i) r << RowOf(List->topLevelItem(i));
    return r;
}

QList<TRemoteRow> SelectedRows(const QTreeWidget* List) {
    QList<TRemoteRow> r;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->isSelected()) r << RowOf(List->topLevelItem(i));
    return r;
}

bool FocusedEntry(const QTreeWidget* List, TRemoteRow& Row) {
    const QList<QTreeWidgetItem*> sel = List->selectedItems();
    QTreeWidgetItem* i = List->currentItem();
    if (!i || !i->isSelected()) i = sel.isEmpty() ? nullptr : sel.first();
    if (!i || !List->hasFocus() || i->text(0) == QLatin1String("..")) return false;
    Row = RowOf(i);
    return true;
}

}  // namespace RemoteListItems
