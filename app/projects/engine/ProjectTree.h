// The project tree as plain nodes: the panel shows it, the project files read and write it.
#pragma once

#include "ProjectTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TProjectNode {
    QString Text;
    int ImageIndex = -1;
    bool Expanded = false;
    std::unique_ptr<TTreeData> Data;
    TProjectNode* Parent = nullptr;
    std::vector<std::unique_ptr<TProjectNode>> Children;

    TProjectNode* AddChild(const QString& Text, int ImageIndex);
    // The node's position among its parent's children (or the top-level nodes).
    int Level() const;
    bool IsFile() const { return ImageIndex == ProjectNodeKind::File; }
    // Data made when the node has none.
    TTreeData& EnsureData();
};

class TProjectTree {
public:
    std::vector<std::unique_ptr<TProjectNode>> TopLevel;

    void Clear() { TopLevel.clear(); }
    bool Empty() const { return TopLevel.empty(); }
    // The first top-level node.
    TProjectNode* Root() const { return TopLevel.empty() ? nullptr : TopLevel.front().get(); }
    TProjectNode* AddTopLevel(const QString& Text, int ImageIndex);
    // Removes Node (and its subtree) from its parent.
    void Remove(TProjectNode* Node);

    // Files a node by the divided path (see TPathTreeView::AddPath): top-level node by the first part, then
    // a child per part (intermediate nodes made with SubImageIndex); names compare case-sensitively. The last node
    // gets Data (replacing what it had) and is returned; an undivided path whose top-level node exists gives null.
    TProjectNode* AddPath(const QString& DestPath, QChar Divider, int SubImageIndex, std::unique_ptr<TTreeData> Data);
    // The first top-level node of that text, or null.
    TProjectNode* FindTopLevel(const QString& Text) const;

    // Every node in pre-order (a node, then its children in order); Fn returns false to stop.
    void ForEach(const std::function<bool(TProjectNode&)>& Fn) const;
    // The panel's order among siblings: synchronised folders last, other nodes before project files, then by
    // text (letter case ignored, runs of digits by value). Node is sorted with its whole subtree.
    static void SortSubtree(TProjectNode& Node);
    static int CompareSiblings(const TProjectNode& A, const TProjectNode& B);
    // Moves Nodes (in order) below Target with their subtrees: the tree's drag and drop. Synchronised folders and
    // their files stay where they are; a target inside a synchronised folder (or none) moves nothing; a node
    // never moves into itself or one of its own descendants. Answers the number of nodes moved.
    int MoveNodes(const std::vector<TProjectNode*>& Nodes, TProjectNode* Target);
    // True when Node is Ancestor or lies below it.
    static bool IsWithin(const TProjectNode* Node, const TProjectNode* Ancestor);
    // Every node without data gets an empty one.
    void EnsureNodeData();
    int Count() const;

    // Tree state: one character per node in pre-order over the nodes that are neither files nor files of a
    // synchronised folder, "1" expanded and "0" collapsed. Restoring expands the nodes whose character is "1".
    QString TreeState() const;
    void RestoreTreeState(const QString& State);
};

// The copy-as snippets of the panel's copy menu, in the menu's order.
enum class TCopyAsKind { FileName, HtmlHref, HtmlAnchor, HtmlLink, HtmlImage, HtmlScript, PhpInclude, PhpRequire, CInclude };
QString CopyAsSnippet(TCopyAsKind Kind, const QString& Path);
// The path a snippet names: the node's full path with Shift; else, when the node has a path and the active
// editor's file exists, the node's path relative to that file's folder ("/" separators); else the node's text.
QString SnippetPath(const TProjectNode& Node, bool Shift, const QString& ActiveFile);
