/*
 * Files nodes in a tree by divided paths: the caller sets the destination path, and AddPath walks
 * it level by level, reusing nodes with matching text and making the rest. The caller's data goes
 * to the last node only. Data and image index are kept as item roles in column 0.
 */
#include "PathTreeView.h"

#include <QLabel>
#include <QMimeData>

TPathTreeView::TPathTreeView(QWidget* Parent) : QTreeWidget(Parent) { setHeaderHidden(true); }

QStringList TPathTreeView::mimeTypes() const { return QTreeWidget::mimeTypes() << QLatin1String(kNodesMime); }

QMimeData* TPathTreeView::mimeData(const QList<QTreeWidgetItem*>& Items) const {
    QMimeData* m = QTreeWidget::mimeData(Items);
    // The base class can return null when there is nothing to drag. The marker's content is just
    // the number of nodes, for example "3".
    if (m) m->setData(QLatin1String(kNodesMime), QByteArray::number(Items.size()));
    return m;
}

void TPathTreeView::SetLabelPath(QLabel* Label) {
    FLabelPath = Label;
    // Forgotten when the label goes.
    if (Label)
        connect(Label, &QObject::destroyed, this, [this, Label] {
            // An earlier label that is destroyed later must not clear the newer one, hence the
            // comparison.
            if (FLabelPath == Label) FLabelPath = nullptr;
        });
}

int TPathTreeView::ImageIndex(const QTreeWidgetItem* Item) {
    const QVariant v = Item->data(0, ImageRole);
    return v.isValid() ? v.toInt() : -1;
}

void TPathTreeView::SetImageIndex(QTreeWidgetItem* Item, int Index) { Item->setData(0, ImageRole, Index); }

int TPathTreeView::FindRootNode(const QString& Path) const {
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (topLevelItem(i)->text(0) == Path) return i;
    return -1;
}

QTreeWidgetItem* TPathTreeView::AddPath(const QVariant& Data) {
    QString path = FDestPath;
    qsizetype d = path.indexOf(FDividerChar);
    // A path such as "A/" counts as the undivided "A".
    if (d >= 0 && d == path.size() - 1) {
        path.chop(1);
        d = -1;
    }
    if (d < 0) {
        if (FindRootNode(path) >= 0) return nullptr;
        auto* item = new QTreeWidgetItem(this, QStringList{path});
        item->setData(0, DataRole, Data);
        return item;
    }
    const QString first = path.left(d);
    const int r = FindRootNode(first);
    QTreeWidgetItem* cur = r >= 0 ? topLevelItem(r) : new QTreeWidgetItem(this, QStringList{first});
    QStringView rest = QStringView(path).mid(d + 1);
    // For "A/B/C" cur starts at "A" and rest is "B/C"; the first round moves to "B", the second to
    // "C". A trailing divider, as in "A/B/", leaves rest empty and ends at "B".
    while (!rest.isEmpty()) {
        const qsizetype e = rest.indexOf(FDividerChar);
        const QString part = (e < 0 ? rest : rest.left(e)).toString();
        rest = e < 0 ? QStringView() : rest.mid(e + 1);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < cur->childCount(); ++i)
            if (cur->child(i)->text(0) == part) {
                next = cur->child(i);
                break;
            }
        if (!next) {
            next = new QTreeWidgetItem(cur, QStringList{part});
            SetImageIndex(next, FSubImageIndex);
        }
        cur = next;
    }
    cur->setData(0, DataRole, Data);
    return cur;
}

void TPathTreeView::ClearSelection() {
    const QList<QTreeWidgetItem*> sel = selectedItems();
    for (QTreeWidgetItem* i : sel) i->setSelected(false);
}
