/*
 * Keeps the node tree apart from what the views have been told of it: in a parent the first FShown
 * children are announced, the rest wait. Add appends behind that prefix and queues the parent in
 * FDirty; Flush announces the waiting children as one row range per parent, at once, by the zero
 * timer or from EndUpdate. Insert and Delete flush first, so they work on a tree without waiting
 * rows. The Qt overrides count FShown, not Count(), and rely on FRow matching a node's place in
 * FChildren.
 */
#include "SearchResultModel.h"

#include <algorithm>

// Counts the parents and leaves out the root: for a hit under a file under a search the loop runs
// three times, from -1 to 2. The root itself would give -1 and is raised to 0.
int TElTreeItemEx::Level() const
{
    int level = -1;
    for (const TElTreeItemEx* p = FParent; p; p = p->FParent) ++level;
    return std::max(0, level);
}

TElTreeItemEx* TElTreeItemEx::TopAncestor()
{
    TElTreeItemEx* n = this;
    while (n->FParent && n->FParent->FParent) n = n->FParent;
    return n;
}

TSearchResultModel::TSearchResultModel(QObject* Parent) : QAbstractItemModel(Parent), FRoot(std::make_unique<TElTreeItemEx>())
{
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(0);
    connect(&FFlushTimer, &QTimer::timeout, this, [this] { Flush(); });
    FSinceFlush.start();
}

TSearchResultModel::~TSearchResultModel() = default;

// FRow caches the position in FChildren, so IndexOf and Shown need no search; rows before From
// have not moved.
void TSearchResultModel::Renumber(TElTreeItemEx* Parent, int From)
{
    for (int i = From; i < Parent->Count(); ++i) Parent->FChildren[std::size_t(i)]->FRow = i;
}

void TSearchResultModel::MarkDirty(TElTreeItemEx* Parent)
{
    // A parent becomes dirty when its first hidden child arrives; later children find it marked.
    if (Parent->Count() == Parent->FShown + 1) FDirty.push_back(Parent);
    // Outside an update an added node is shown straight away. Inside one, this happens once
    // FlushInterval has passed, which keeps the tree filling even while the event loop gets no
    // chance to run the timer.
    if (FUpdateCount == 0) {
        Flush();
    } else if (FSinceFlush.elapsed() >= FlushInterval) {
        Flush();
    } else if (!FFlushTimer.isActive()) {
        FFlushTimer.start();
    }
}

void TSearchResultModel::ShowAll(TElTreeItemEx* Node)
{
    Node->FShown = Node->Count();
    for (auto& c : Node->FChildren) ShowAll(c.get());
}

bool TSearchResultModel::Shown(const TElTreeItemEx* Node) const
{
    for (const TElTreeItemEx* n = Node; n && n->FParent; n = n->FParent)
        if (n->FRow >= n->FParent->FShown) return false;
    return Node != nullptr;
}

TElTreeItemEx* TSearchResultModel::Insert(TElTreeItemEx* Parent, int Row)
{
    // Without this flush the new row could land among waiting children, and FShown would no longer
    // describe a leading run.
    Flush();
    TElTreeItemEx* p = Parent ? Parent : FRoot.get();
    Row = std::clamp(Row, 0, p->Count());
    auto node = std::make_unique<TElTreeItemEx>();
    node->FParent = p;
    TElTreeItemEx* raw = node.get();
    const bool shown = Shown(p) || p == FRoot.get();
    if (shown) beginInsertRows(IndexOf(p), Row, Row);
    p->FChildren.insert(p->FChildren.begin() + Row, std::move(node));
    Renumber(p, Row);
    ++p->FShown;
    if (shown) endInsertRows();
    return raw;
}

// The parent owns the node; the returned pointer lasts until the node is deleted or the tree is
// cleared or replaced. MarkDirty may announce the node before the caller has set its fields, so
// later changes are reported through Changed.
TElTreeItemEx* TSearchResultModel::Add(TElTreeItemEx* Parent)
{
    TElTreeItemEx* p = Parent ? Parent : FRoot.get();
    auto node = std::make_unique<TElTreeItemEx>();
    node->FParent = p;
    node->FRow = p->Count();
    TElTreeItemEx* raw = node.get();
    p->FChildren.push_back(std::move(node));
    MarkDirty(p);
    return raw;
}

void TSearchResultModel::Flush()
{
    FFlushTimer.stop();
    FSinceFlush.restart();
    // Parents in the order they got their first hidden child: a new file node is shown before its hits are
    // looked at, and its hits then come with it.
    std::vector<TElTreeItemEx*> dirty;
    // Swapped out first, so that an Add made by a slot during the row signals starts a new list
    // instead of changing the one being walked.
    dirty.swap(FDirty);
    for (TElTreeItemEx* p : dirty) {
        if (p->FShown >= p->Count()) continue;
        if (p != FRoot.get() && !Shown(p)) continue;  // shown with its own parent
        // With FShown 3 and seven children, rows 3 to 6 are announced together.
        const int first = p->FShown, last = p->Count() - 1;
        beginInsertRows(IndexOf(p), first, last);
        // Descendants are marked before endInsertRows, after which views may ask for the children
        // of the new rows; their own entries in the list are then skipped above.
        for (int i = first; i <= last; ++i) ShowAll(p->Child(i));
        p->FShown = p->Count();
        endInsertRows();
    }
}

void TSearchResultModel::BeginUpdate() { ++FUpdateCount; }

void TSearchResultModel::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) Flush();
}

void TSearchResultModel::Changed(TElTreeItemEx* Node)
{
    if (!Node || !Shown(Node)) return;
    const QModelIndex i = IndexOf(Node);
    Q_EMIT dataChanged(i, i);
}

void TSearchResultModel::Delete(TElTreeItemEx* Node)
{
    if (!Node || Node == FRoot.get() || !Node->FParent) return;
    // Empties FDirty, so that it keeps no pointer into the doomed subtree, and makes the node
    // count in FShown before that is lowered.
    Flush();
    TElTreeItemEx* p = Node->FParent;
    const int row = Node->FRow;
    beginRemoveRows(IndexOf(p), row, row);
    p->FChildren.erase(p->FChildren.begin() + row);
    --p->FShown;
    Renumber(p, row);
    endRemoveRows();
}

void TSearchResultModel::Clear()
{
    FFlushTimer.stop();
    // The queue holds raw pointers to nodes that are about to be destroyed.
    FDirty.clear();
    beginResetModel();
    FRoot->FChildren.clear();
    FRoot->FShown = 0;
    endResetModel();
}

void TSearchResultModel::TakeTree(TSearchResultModel& Other)
{
    if (&Other == this) return;
    Other.Flush();
    Other.FFlushTimer.stop();
    Other.FDirty.clear();
    Other.beginResetModel();
    std::vector<std::unique_ptr<TElTreeItemEx>> tops;
    tops.swap(Other.FRoot->FChildren);
    Other.FRoot->FShown = 0;
    Other.endResetModel();
    FFlushTimer.stop();
    FDirty.clear();
    beginResetModel();
    // The nodes change owner but not address; the top ones need a new FParent, as theirs was the
    // other model's root.
    FRoot->FChildren = std::move(tops);
    for (auto& n : FRoot->FChildren) n->FParent = FRoot.get();
    Renumber(FRoot.get(), 0);
    ShowAll(FRoot.get());
    endResetModel();
}

TElTreeItemEx* TSearchResultModel::Node(const QModelIndex& Index) const
{
    return Index.isValid() ? static_cast<TElTreeItemEx*>(Index.internalPointer()) : nullptr;
}

QModelIndex TSearchResultModel::IndexOf(const TElTreeItemEx* Node) const
{
    // The root maps to the invalid index, which is how Qt names the parent of top-level rows.
    if (!Node || Node == FRoot.get() || !Node->FParent) return QModelIndex();
    return createIndex(Node->FRow, 0, const_cast<TElTreeItemEx*>(Node));
}

QString TSearchResultModel::NodeText(const TElTreeItemEx& Node)
{
    if (Node.ExTag == TElTreeItemEx::tagLine || Node.ExTag == TElTreeItemEx::tagAddress) return Node.ExName + Node.ExText;
    return Node.ExText;
}

QModelIndex TSearchResultModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    const TElTreeItemEx* p = Parent.isValid() ? Node(Parent) : FRoot.get();
    if (Column != 0 || Row < 0 || Row >= p->FShown) return QModelIndex();
    return createIndex(Row, 0, p->Child(Row));
}

QModelIndex TSearchResultModel::parent(const QModelIndex& Child) const
{
    const TElTreeItemEx* n = Node(Child);
    return n ? IndexOf(n->FParent) : QModelIndex();
}

int TSearchResultModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.column() > 0) return 0;
    const TElTreeItemEx* p = Parent.isValid() ? Node(Parent) : FRoot.get();
    return p->FShown;
}

int TSearchResultModel::columnCount(const QModelIndex&) const { return 1; }

bool TSearchResultModel::hasChildren(const QModelIndex& Parent) const { return rowCount(Parent) > 0; }

Qt::ItemFlags TSearchResultModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(Index);
    if (const TElTreeItemEx* n = Node(Index); n && n->CheckState >= 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TSearchResultModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TElTreeItemEx* n = Node(Index);
    if (!n || Role != Qt::CheckStateRole || n->CheckState < 0) return false;
    n->CheckState = Value.toInt();
    Changed(n);
    if (OnItemChecked) OnItemChecked(n);
    return true;
}

QVariant TSearchResultModel::data(const QModelIndex& Index, int Role) const
{
    const TElTreeItemEx* n = Node(Index);
    if (!n) return {};
    switch (Role) {
    case Qt::DisplayRole:
        return NodeText(*n);
    case Qt::ToolTipRole:
        return QString(n->ExHint).replace(u'|', u' ');
    case Qt::CheckStateRole:
        return n->CheckState < 0 ? QVariant() : QVariant(n->CheckState);
    default:
        return {};
    }
}
