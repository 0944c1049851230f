// The results tree of the advanced search and of the replace preview: its nodes with their fields, and a model
// over them. Hits are appended in bulk and shown to views in row ranges, so that a run listing hundreds of
// thousands of hits fills the tree while it goes on; a search node is placed on top at once.
#pragma once

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// One node. ExTag: 2 search node, 0 file node, 1 hit on a line, 3 hit at an address of a binary file.
struct TElTreeItemEx {
    enum : int { tagFile = 0, tagLine = 1, tagSearch = 2, tagAddress = 3 };

    int ExTag = 0;
    QString ExText;
    QString ExFile;
    int ExLine = 0;        // from 0
    int ExPosX = 0;        // column of the match, from 0
    int ExLen = 0;         // length of the match
    int ExLength = 0;      // length of the match in the source (before a replacement)
    QString ExName;        // the label before the line text
    QString ExHint;
    int ExTextOffset = 0;  // column at which ExText starts in its line
    QString ExFolder, ExServerPath;
    int ImageIndex = -1;
    int Tag = 0;  // the node's integer tag (0 as the search fills it; kept by the results file)
    // The tree's own text of every node; the drawing uses the fields instead.
    QString Text = QStringLiteral("~~@~~");
    // Replace preview: the check state (Qt::CheckState values) when the node carries a check box.
    int CheckState = -1;

    TElTreeItemEx* Parent() const { return FParent; }
    int Index() const { return FRow; }
    int Count() const { return int(FChildren.size()); }
    TElTreeItemEx* Child(int Index) const { return FChildren[std::size_t(Index)].get(); }
    bool HasChildren() const { return !FChildren.empty(); }
    // Level 0 for a top-level node.
    int Level() const;
    // The first top-level ancestor (the node itself at level 0).
    TElTreeItemEx* TopAncestor();

private:
    friend class TSearchResultModel;
    TElTreeItemEx* FParent = nullptr;
    int FRow = 0;
    int FShown = 0;  // children the views know of
    std::vector<std::unique_ptr<TElTreeItemEx>> FChildren;
};

class TSearchResultModel : public QAbstractItemModel {
public:
    explicit TSearchResultModel(QObject* Parent = nullptr);
    ~TSearchResultModel() override;

    // The invisible root; its children are the top-level nodes.
    TElTreeItemEx* Root() const { return FRoot.get(); }
    int TopCount() const { return FRoot->Count(); }
    TElTreeItemEx* Top(int Index) const { return FRoot->Child(Index); }

    // A new node at Row of Parent (nil: top level), shown at once.
    TElTreeItemEx* Insert(TElTreeItemEx* Parent, int Row);
    // A new last child of Parent (nil: top level), shown with the next flush.
    TElTreeItemEx* Add(TElTreeItemEx* Parent);
    // Shows every node added since the last flush, one row range per parent.
    void Flush();
    // While updating, added nodes are shown by a zero-interval timer after the current batch of work (and at
    // least every FlushInterval milliseconds); EndUpdate shows the rest. Calls nest.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }
    int FlushInterval = 100;

    // The fields of a node changed (its text, its check).
    void Changed(TElTreeItemEx* Node);
    void Delete(TElTreeItemEx* Node);
    void Clear();
    // Replaces the whole tree by Other's nodes; Other is left empty.
    void TakeTree(TSearchResultModel& Other);
    // A check box the user changed (its node's CheckState is set already).
    std::function<void(TElTreeItemEx* Node)> OnItemChecked;

    TElTreeItemEx* Node(const QModelIndex& Index) const;
    QModelIndex IndexOf(const TElTreeItemEx* Node) const;
    // Whether a view knows of the node (it was flushed).
    bool Shown(const TElTreeItemEx* Node) const;
    // The text a node stands for: the label and the line of a hit, else ExText.
    static QString NodeText(const TElTreeItemEx& Node);

    // QAbstractItemModel
    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

private:
    void Renumber(TElTreeItemEx* Parent, int From);
    void MarkDirty(TElTreeItemEx* Parent);
    static void ShowAll(TElTreeItemEx* Node);

    std::unique_ptr<TElTreeItemEx> FRoot;
    std::vector<TElTreeItemEx*> FDirty;  // parents with children not shown yet
    QTimer FFlushTimer;
    QElapsedTimer FSinceFlush;
    int FUpdateCount = 0;
};
