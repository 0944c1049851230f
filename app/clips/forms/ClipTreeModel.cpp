/*
 * Presents the clip nodes to a Qt tree view and supplies the helpers that sort, locate and list
 * them. The model owns no nodes: it keeps a reference to the root, and its indexes carry raw node
 * pointers. Code that changes the tree must therefore call Reset before the view uses old indexes
 * again. The root itself is never shown; it corresponds to the invalid index, and its children are
 * the top-level rows.
 */
#include "ClipTreeModel.h"

#include "app/clips/ClipLibrary.h"

#include <QCollator>
#include <QMimeData>

#include <algorithm>

namespace ClipTree {

// A strict ordering, as std::stable_sort requires: two abbreviation roots compare as equal because
// each direction gives false. Open and closed folders rank alike, so expanding one does not change
// its place. Numeric mode puts "Clip 2" before "clip 10".
bool Less(const TClipNode& A, const TClipNode& B) {
    if (A.Kind == Clips::ckAbbrevRoot) return B.Kind != Clips::ckAbbrevRoot;
    if (B.Kind == Clips::ckAbbrevRoot) return false;
    const bool fa = A.Kind == Clips::ckFolder || A.Kind == Clips::ckFolderOpen;
    const bool fb = B.Kind == Clips::ckFolder || B.Kind == Clips::ckFolderOpen;
    if (fa != fb) return fa;
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(A.Caption, B.Caption) < 0;
}

// Sorting moves the owning pointers, not the nodes, so TClipNode pointers stay valid. Row numbers
// do change, which makes existing model indexes stale until Reset. Equal captions keep their
// order.
void SortChildren(TClipNode& Parent, bool Recursive) {
    std::stable_sort(Parent.Children.begin(), Parent.Children.end(),
                     [](const std::unique_ptr<TClipNode>& a, const std::unique_ptr<TClipNode>& b) { return Less(*a, *b); });
    if (Recursive)
        for (auto& c : Parent.Children) SortChildren(*c, true);
}

int IndexOf(const TClipNode& Node) {
    if (!Node.Parent) return -1;
    const auto& v = Node.Parent->Children;
    for (int i = 0; i < int(v.size()); ++i)
        if (v[i].get() == &Node) return i;
    return -1;
}

// Climbs the parent links, so the cost is the depth of Node and not the size of the subtree. A
// null Node gives false.
bool IsInside(const TClipNode* Node, const TClipNode* Ancestor) {
    for (; Node; Node = Node->Parent)
        if (Node == Ancestor) return true;
    return false;
}

// The loop stops at the node without a parent, so the root's caption is left out: a clip "Table"
// in folder "HTML" gives "HTML -> Table", and the root itself gives an empty string.
QString PathOf(const TClipNode& Node) {
    QStringList parts;
    for (const TClipNode* n = &Node; n && n->Parent; n = n->Parent) parts.prepend(n->Caption);
    return parts.join(QStringLiteral(" -> "));
}

static void Collect(const TClipNode& N, QList<TClipNode*>& Out) {
    for (const auto& c : N.Children) {
        Out << c.get();
        Collect(*c, Out);
    }
}

QList<TClipNode*> AllNodes(const TClipNode& Root) {
    QList<TClipNode*> r;
    Collect(Root, r);
    return r;
}

}  // namespace ClipTree

TClipTreeModel::TClipTreeModel(TClipNode& Root, QObject* Parent) : QAbstractItemModel(Parent), FRoot(Root) {}

TClipNode* TClipTreeModel::Node(const QModelIndex& Index) {
    return Index.isValid() ? static_cast<TClipNode*>(Index.internalPointer()) : nullptr;
}

// The root maps to the invalid index, which is how Qt expects the parent of a top-level row to
// look. The row is searched among the siblings on each call.
QModelIndex TClipTreeModel::IndexOfNode(const TClipNode* Node) const {
    if (!Node || Node == &FRoot) return {};
    const int row = ClipTree::IndexOf(*Node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TClipNode*>(Node));
}

// Makes attached views drop their indexes, and with them selection and expansion, so the caller
// has to restore both afterwards.
void TClipTreeModel::Reset() {
    beginResetModel();
    endResetModel();
}

QModelIndex TClipTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
    const TClipNode* p = Parent.isValid() ? Node(Parent) : &FRoot;
    if (Column != 0 || Row < 0 || Row >= int(p->Children.size())) return {};
    return createIndex(Row, 0, p->Children[size_t(Row)].get());
}

QModelIndex TClipTreeModel::parent(const QModelIndex& Child) const {
    const TClipNode* n = Node(Child);
    return n ? IndexOfNode(n->Parent) : QModelIndex();
}

// Only column 0 has children, by the Qt convention for tree models.
int TClipTreeModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.column() > 0) return 0;
    const TClipNode* p = Parent.isValid() ? Node(Parent) : &FRoot;
    return int(p->Children.size());
}

QVariant TClipTreeModel::data(const QModelIndex& Index, int Role) const {
    const TClipNode* n = Node(Index);
    if (!n) return {};
    if (Role == Qt::DisplayRole) return n->Caption;
    // The node's Kind serves directly as the image index, so changing Kind is enough to select
    // another icon at the next paint.
    if (Role == Qt::DecorationRole && OnImage) return OnImage(n->Kind);
    return {};
}

Qt::ItemFlags TClipTreeModel::flags(const QModelIndex& Index) const {
    // The invalid index stands for the empty space below the rows; this flag lets nodes be dropped
    // there.
    if (!Index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TClipTreeModel::mimeTypes() const { return {QLatin1String(kNodesMime)}; }

// The "1" is only a marker that the drag comes from this tree. The nodes are not in the data; the
// receiver has to read the tree's selection.
QMimeData* TClipTreeModel::mimeData(const QModelIndexList&) const {
    auto* m = new QMimeData;
    m->setData(QLatin1String(kNodesMime), "1");
    return m;
}
