/*
 * Keeps the project tree as heap nodes, each owned by its parent's child list or by the top-level
 * list, with a plain back pointer to the parent. Paths are filed into the tree by AddPath, moved
 * by MoveNodes and put in order by SortSubtree. The walks share ForEach's pre-order, which the
 * saved expansion state also depends on. The snippet functions at the end turn a node into text
 * for the copy menu.
 */
#include "ProjectTree.h"

#include "QvMemoControl/store/SuperSort.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// The returned pointer stays valid when the list grows or is sorted, since only the owning
// pointers move, not the nodes.
TProjectNode* TProjectNode::AddChild(const QString& T, int Image) {
    auto n = std::make_unique<TProjectNode>();
    n->Text = T;
    n->ImageIndex = Image;
    n->Parent = this;
    Children.push_back(std::move(n));
    return Children.back().get();
}

// Counts the ancestors: 0 for a top-level node, 1 for its children.
int TProjectNode::Level() const {
    int l = 0;
    for (const TProjectNode* p = Parent; p; p = p->Parent) ++l;
    return l;
}

TTreeData& TProjectNode::EnsureData() {
    if (!Data) Data = std::make_unique<TTreeData>();
    return *Data;
}

TProjectNode* TProjectTree::AddTopLevel(const QString& Text, int ImageIndex) {
    auto n = std::make_unique<TProjectNode>();
    n->Text = Text;
    n->ImageIndex = ImageIndex;
    TopLevel.push_back(std::move(n));
    return TopLevel.back().get();
}

// Erasing the owning pointer destroys the node and its subtree, so pointers to them must not be
// used afterwards.
void TProjectTree::Remove(TProjectNode* Node) {
    auto& list = Node->Parent ? Node->Parent->Children : TopLevel;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == Node; });
    if (it != list.end()) list.erase(it);
}

TProjectNode* TProjectTree::FindTopLevel(const QString& Text) const {
    // The last match, as the scan runs from the last node to the first.
    for (auto it = TopLevel.rbegin(); it != TopLevel.rend(); ++it)
        if ((*it)->Text == Text) return it->get();
    return nullptr;
}

// With "|" as divider, "app|src|a.c" finds or makes the top-level "app", then "src" below it, then
// "a.c", which receives Data. A last node that already exists keeps its image and children.
TProjectNode* TProjectTree::AddPath(const QString& DestPath, QChar Divider, int SubImageIndex,
                                    std::unique_ptr<TTreeData> Data) {
    QString path = DestPath;
    qsizetype d = path.indexOf(Divider);
    // A divider found only at the end is dropped, so "app|" is handled as the undivided "app".
    if (d >= 0 && d == path.size() - 1) {
        path.chop(1);
        d = -1;
    }
    if (d < 0) {
        // Data is destroyed on this return; the existing node keeps its own.
        if (FindTopLevel(path)) return nullptr;
        TProjectNode* n = AddTopLevel(path, -1);
        n->Data = std::move(Data);
        return n;
    }
    const QString first = path.left(d);
    TProjectNode* cur = FindTopLevel(first);
    if (!cur) cur = AddTopLevel(first, -1);
    // A view into the local path, which must therefore stay unchanged until the loop ends.
    QStringView rest = QStringView(path).mid(d + 1);
    while (!rest.isEmpty()) {
        const qsizetype e = rest.indexOf(Divider);
        const QStringView part = e < 0 ? rest : rest.left(e);
        rest = e < 0 ? QStringView() : rest.mid(e + 1);
        TProjectNode* next = nullptr;
        for (const auto& c : cur->Children)
            if (c->Text == part) {
                next = c.get();
                break;
            }
        if (!next) next = cur->AddChild(part.toString(), SubImageIndex);
        cur = next;
    }
    cur->Data = std::move(Data);
    return cur;
}

// Uses its own stack instead of recursion, pushing in reverse so that the first sibling is popped
// first. Children are read after Fn returns, so Fn may add children to its node but must not
// remove that node or any still waiting on the stack.
void TProjectTree::ForEach(const std::function<bool(TProjectNode&)>& Fn) const {
    std::vector<TProjectNode*> stack;
    for (auto it = TopLevel.rbegin(); it != TopLevel.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        TProjectNode* n = stack.back();
        stack.pop_back();
        if (!Fn(*n)) return;
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
    }
}

// The kind decides before the text: a folder "src" comes before "a2.c", that before "a10.c", and a
// synchronised folder after them all.
int TProjectTree::CompareSiblings(const TProjectNode& A, const TProjectNode& B) {
    using namespace ProjectNodeKind;
    const bool sa = A.ImageIndex == SyncFolder, sb = B.ImageIndex == SyncFolder;
    if (sa != sb) return sa ? 1 : -1;
    const bool fa = A.ImageIndex == File, fb = B.ImageIndex == File;
    if (fa != fb) return fa ? 1 : -1;
    return TSuperSort::LogicalCompare(A.Text, B.Text);
}

// Orders the children at each depth below Node; Node itself keeps its place among its siblings.
void TProjectTree::SortSubtree(TProjectNode& Node) {
    std::vector<TProjectNode*> stack{&Node};
    while (!stack.empty()) {
        TProjectNode* n = stack.back();
        stack.pop_back();
        auto less = [](const auto& a, const auto& b) { return CompareSiblings(*a, *b) < 0; };
        // A tree read back from its own file is in order already.
        if (!std::is_sorted(n->Children.begin(), n->Children.end(), less))
            std::stable_sort(n->Children.begin(), n->Children.end(), less);
        for (const auto& c : n->Children) stack.push_back(c.get());
    }
}

void TProjectTree::EnsureNodeData() {
    ForEach([](TProjectNode& n) {
        n.EnsureData();
        return true;
    });
}

int TProjectTree::Count() const {
    int c = 0;
    ForEach([&](TProjectNode&) {
        ++c;
        return true;
    });
    return c;
}

namespace {
bool CountsForState(const TProjectNode& n) {
    return n.ImageIndex != ProjectNodeKind::File && n.ImageIndex != ProjectNodeKind::SyncFile;
}
}  // namespace

namespace {
// Must write its characters in the order RestoreTreeState reads them. An expanded folder holding a
// file and a collapsed subfolder gives "10". A file with children writes nothing itself but is
// still entered.
void AppendState(const TProjectNode& n, QString& s) {
    if (CountsForState(n)) s += n.Expanded ? u'1' : u'0';
    for (const auto& c : n.Children)
        if (!c->Children.empty() || CountsForState(*c)) AppendState(*c, s);
}
}  // namespace

QString TProjectTree::TreeState() const {
    QString s;
    for (const auto& n : TopLevel) AppendState(*n, s);
    return s;
}

// Characters are matched by position alone, so nodes added or removed since the state was taken
// shift the rest. A short state ends the walk early, and "0" leaves a node as it is instead of
// collapsing it.
void TProjectTree::RestoreTreeState(const QString& State) {
    qsizetype i = 0;
    ForEach([&](TProjectNode& n) {
        if (!CountsForState(n)) return true;
        if (i >= State.size()) return false;
        if (State[i] == u'1') n.Expanded = true;
        ++i;
        return true;
    });
}

// ---- moving nodes

bool TProjectTree::IsWithin(const TProjectNode* Node, const TProjectNode* Ancestor) {
    for (const TProjectNode* n = Node; n; n = n->Parent)
        if (n == Ancestor) return true;
    return false;
}

int TProjectTree::MoveNodes(const std::vector<TProjectNode*>& Nodes, TProjectNode* Target) {
    // Dropping on a file means dropping beside it; a top-level file has no parent, so nothing
    // moves then.
    if (Target && Target->IsFile()) Target = Target->Parent;
    if (!Target || Target->ImageIndex == ProjectNodeKind::SyncFolder || Target->ImageIndex == ProjectNodeKind::SyncFile)
        return 0;
    int moved = 0;
    for (TProjectNode* node : Nodes) {
        if (!node || node->ImageIndex == ProjectNodeKind::SyncFolder || node->ImageIndex == ProjectNodeKind::SyncFile)
            continue;
        // Into itself or below itself would cut the subtree off the tree.
        if (IsWithin(Target, node)) continue;
        // A node already directly below Target is neither moved nor counted.
        if (node->Parent == Target) continue;
        auto& from = node->Parent ? node->Parent->Children : TopLevel;
        auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == node; });
        if (it == from.end()) continue;
        // Ownership is taken out before the erase, which would otherwise destroy the subtree.
        std::unique_ptr<TProjectNode> owned = std::move(*it);
        from.erase(it);
        owned->Parent = Target;
        Target->Children.push_back(std::move(owned));
        ++moved;
    }
    // Sorted once after all the moves, because the nodes were simply appended.
    if (moved) SortSubtree(*Target);
    return moved;
}

// ---- copy as

QString CopyAsSnippet(TCopyAsKind Kind, const QString& P) {
    const QString q = QStringLiteral("\"");
    switch (Kind) {
    case TCopyAsKind::FileName: return P;
    case TCopyAsKind::HtmlHref: return QStringLiteral("href=") + q + P + q;
    case TCopyAsKind::HtmlAnchor: return QStringLiteral("<a href=") + q + P + q + QStringLiteral("></a>");
    case TCopyAsKind::HtmlLink:
        return QStringLiteral("<link href=") + q + P + q + QStringLiteral(" rel=") + q + QStringLiteral("stylesheet") + q +
               QStringLiteral(" type=") + q + QStringLiteral("text/css") + q + QStringLiteral(" />");
    case TCopyAsKind::HtmlImage: return QStringLiteral("<img src=") + q + P + q + QStringLiteral(" alt=") + q + q + QStringLiteral(" />");
    case TCopyAsKind::HtmlScript: return QStringLiteral("<script src=") + q + P + q + QStringLiteral("></script>");
    case TCopyAsKind::PhpInclude: return QStringLiteral("<?php include '") + P + QStringLiteral("';?>");
    case TCopyAsKind::PhpRequire: return QStringLiteral("<?php require '") + P + QStringLiteral("';?>");
    case TCopyAsKind::CInclude: return QStringLiteral("#include ") + q + P + q;
    }
    // Reached only by a value outside the enumerators, as every case returns.
    return P;
}

QString SnippetPath(const TProjectNode& Node, bool Shift, const QString& ActiveFile) {
    const QString path = Node.Data ? Node.Data->FPath : QString();
    if (Shift) return path;
    if (Node.Data && !ActiveFile.isEmpty() && QFileInfo(ActiveFile).isFile()) {
        // A node with data but an empty path gives an empty result here, not its text.
        if (path.isEmpty()) return QString();
        // With "/p/web/index.html" active, "/p/css/a.css" becomes "../css/a.css".
        return QDir(QFileInfo(ActiveFile).absolutePath()).relativeFilePath(path);
    }
    return Node.Text;
}
