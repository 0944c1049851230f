// The clip panel's tree model over the clip library's nodes (the node pointer is the index's data), and the
// panel's sort rule, applied only while Sort is on: the abbreviation root first, clip folders before everything
// else, then captions in natural order (case-insensitive, digit runs by value).
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>

struct TClipNode;

namespace ClipTree {
// Whether A goes before B among siblings.
bool Less(const TClipNode& A, const TClipNode& B);
// Orders the children of Parent (and with Recursive their subtrees) by Less, stable.
void SortChildren(TClipNode& Parent, bool Recursive);
// Index among its siblings; -1 for the root.
int IndexOf(const TClipNode& Node);
// Whether Node lies inside Ancestor's subtree (Node itself counts).
bool IsInside(const TClipNode* Node, const TClipNode* Ancestor);
// " -> " joined captions from the top-level ancestor down.
QString PathOf(const TClipNode& Node);
// Every node below Root, depth first (Root not included).
QList<TClipNode*> AllNodes(const TClipNode& Root);
}  // namespace ClipTree

class TClipTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TClipTreeModel(TClipNode& Root, QObject* Parent = nullptr);
    std::function<QIcon(int ImageIndex)> OnImage;

    static TClipNode* Node(const QModelIndex& Index);
    QModelIndex IndexOfNode(const TClipNode* Node) const;
    // The tree changed under the model.
    void Reset();

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& Index, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // The tree's own drags: the panel moves its selection, an editor inserts the selected clip.
    static constexpr const char* kNodesMime = "application/x-quillon-clipnodes";
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    bool canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const override { return true; }
    // The drop itself is the panel's (it moves the tree's selection).
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override { return false; }

private:
    TClipNode& FRoot;
};
