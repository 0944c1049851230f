// A tree that files nodes by divided paths: "A/B/C" finds or makes the top-level node "A", below it "B" and
// below that "C", and gives the caller's data to the last. Names compare case-sensitively, as Linux paths do.
#pragma once

#include <QTreeWidget>
#include <QVariant>

class QLabel;

class TPathTreeView : public QTreeWidget {
public:
    // The item roles the tree keeps: the caller's data and the node's image index.
    static constexpr int DataRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;
    // Drags of the tree's nodes carry this marker beside the view's own data (an editor's drop opens them).
    static constexpr const char* kNodesMime = "application/x-quillon-projectnodes";

    explicit TPathTreeView(QWidget* Parent = nullptr);

    QString DestPath() const { return FDestPath; }
    void SetDestPath(const QString& Path) { FDestPath = Path; }
    QChar DividerChar() const { return FDividerChar; }
    void SetDividerChar(QChar C) { FDividerChar = C; }
    int SubImageIndex() const { return FSubImageIndex; }
    void SetSubImageIndex(int Index) { FSubImageIndex = Index; }
    QLabel* LabelPath() const { return FLabelPath; }
    void SetLabelPath(QLabel* Label);

    // Files a node by DestPath and attaches Data; answers the node, or null when DestPath is undivided and a
    // top-level node of that text exists. New intermediate nodes get SubImageIndex; new top-level nodes none.
    QTreeWidgetItem* AddPath(const QVariant& Data);
    // The index of the last top-level node whose text equals Path, or -1.
    int FindRootNode(const QString& Path) const;
    void ClearSelection();

    static int ImageIndex(const QTreeWidgetItem* Item);
    static void SetImageIndex(QTreeWidgetItem* Item, int Index);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& Items) const override;

private:
    QString FDestPath;
    QChar FDividerChar = u'/';
    QLabel* FLabelPath = nullptr;
    int FSubImageIndex = 1;
};
