/*
 * Converts remote listing rows to tree items and back, and picks their icons. ItemOf writes the
 * five texts into columns and keeps the original name and image kind under the roles kOldName and
 * kImage; RowOf reads the columns and the image kind back. The list functions build on RowOf, so
 * an edited caption comes back as the row's name.
 */
#include "RemoteListItems.h"

#include <QApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QStyle>
#include <QTreeWidget>

#include <functional>

namespace RemoteListItems {

namespace {

// The icons looked up once per theme and name: a listing of thousands of files asked the theme and the style for
// each row again.
QIcon CachedIcon(const QString& Name, const std::function<QIcon()>& Make) {
    // Shared by all lists and not locked, so for the GUI thread only.
    static QHash<QString, QIcon> icons;
    static QString theme;
    if (theme != QIcon::themeName()) {
        icons.clear();
        theme = QIcon::themeName();
    }
    auto i = icons.constFind(Name);
    // A null icon is stored too, so a name the theme lacks is not looked up again for each row.
    if (i == icons.constEnd()) i = icons.insert(Name, Make());
    return i.value();
}

QIcon StyleIcon(QStyle::StandardPixmap Pixmap) {
    // The style's address is part of the key, so another style does not get the old one's icons.
    return CachedIcon(QStringLiteral("style:%1:%2").arg(quintptr(QApplication::style())).arg(int(Pixmap)),
                      [Pixmap] { return QApplication::style()->standardIcon(Pixmap); });
}

}  // namespace

QIcon RowIcon(const TRemoteRow& Row, bool SysIcons) {
    if (Row.Image == kRemoteImageFolder || Row.Image == kRemoteImageFolderLink) {
        QIcon i = CachedIcon(QStringLiteral("theme:folder"), [] { return QIcon::fromTheme(QStringLiteral("folder")); });
        return i.isNull() ? StyleIcon(Row.Image == kRemoteImageFolder ? QStyle::SP_DirIcon : QStyle::SP_DirLinkIcon) : i;
    }
    if (SysIcons) {
        // Names that differ only in the digits before their first dot ("IMG_0001.jpg", "f00042.txt") are of one
        // type: the type database is asked once for them all.
        QString shape;
        shape.reserve(Row.Name.size());
        // The search starts at 1 so that the leading dot of a hidden file does not count as the
        // first dot.
        const qsizetype dot = Row.Name.indexOf(u'.', 1);
        for (qsizetype k = 0; k < Row.Name.size(); ++k) {
            const QChar c = Row.Name[k];
            if ((dot < 0 || k < dot) && c.isDigit()) {
                // A run of digits becomes one mark: "IMG_0001.jpg" and "IMG_27.jpg" share a key,
                // while "a.mp3" and "a.mp4" stay apart.
                if (!shape.endsWith(u'\x1')) shape += u'\x1';
            } else {
                shape += c;
            }
        }
        QIcon i = CachedIcon(QStringLiteral("name:") + shape, [&Row] {
            static QMimeDatabase db;
            // Matches by name alone, since the file's content is on the server.
            const QMimeType t = db.mimeTypeForFile(Row.Name, QMimeDatabase::MatchExtension);
            return QIcon::fromTheme(t.iconName(), QIcon::fromTheme(t.genericIconName()));
        });
        if (!i.isNull()) return i;
    }
    return StyleIcon(Row.Image == kRemoteImageFileLink ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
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

// Walks the list instead of using selectedItems(), whose order is not fixed.
QList<TRemoteRow> SelectedRows(const QTreeWidget* List) {
    QList<TRemoteRow> r;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->isSelected()) r << RowOf(List->topLevelItem(i));
    return r;
}

// Prefers the current row if it is selected, else takes the first selected one. Row is left
// unchanged when the result is false.
bool FocusedEntry(const QTreeWidget* List, TRemoteRow& Row) {
    const QList<QTreeWidgetItem*> sel = List->selectedItems();
    QTreeWidgetItem* i = List->currentItem();
    if (!i || !i->isSelected()) i = sel.isEmpty() ? nullptr : sel.first();
    if (!i || !List->hasFocus() || i->text(0) == QLatin1String("..")) return false;
    Row = RowOf(i);
    return true;
}

}  // namespace RemoteListItems
