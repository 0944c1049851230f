// The path tree: nodes filed by divided paths, compared case-sensitively as Linux paths are.
#include "app/projects/PathTreeView.h"

#include <gtest/gtest.h>

namespace {
int CountItems(QTreeWidget& T) {
    int n = 0;
    for (QTreeWidgetItemIterator it(&T); *it; ++it) ++n;
    return n;
}
}  // namespace

TEST(PathTreeView, AddPathFilesNodesByParts) {
    TPathTreeView t;
    EXPECT_EQ(t.DividerChar(), QChar(u'/'));
    t.SetSubImageIndex(84);
    t.SetDestPath(QStringLiteral("A/B/C"));
    QTreeWidgetItem* c = t.AddPath(QVariant(7));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CountItems(t), 3);
    EXPECT_EQ(c->data(0, TPathTreeView::DataRole).toInt(), 7);
    EXPECT_EQ(TPathTreeView::ImageIndex(c), 84);
    EXPECT_EQ(TPathTreeView::ImageIndex(t.topLevelItem(0)), -1);  // new top-level nodes get no image
    t.SetDestPath(QStringLiteral("A/B/D"));
    t.AddPath(QVariant());
    EXPECT_EQ(CountItems(t), 4);
    // The same path again reuses its node and replaces the data.
    t.SetDestPath(QStringLiteral("A/B/C"));
    EXPECT_EQ(t.AddPath(QVariant(8)), c);
    EXPECT_EQ(c->data(0, TPathTreeView::DataRole).toInt(), 8);
    // Case counts.
    t.SetDestPath(QStringLiteral("src"));
    ASSERT_NE(t.AddPath(QVariant()), nullptr);
    t.SetDestPath(QStringLiteral("Src"));
    ASSERT_NE(t.AddPath(QVariant()), nullptr);
    EXPECT_EQ(t.topLevelItemCount(), 3);
    // A trailing divider is no part: "X/" is "X".
    t.SetDestPath(QStringLiteral("X/"));
    ASSERT_NE(t.AddPath(QVariant()), nullptr);
    t.SetDestPath(QStringLiteral("X"));
    EXPECT_EQ(t.AddPath(QVariant()), nullptr);
    EXPECT_EQ(t.FindRootNode(QStringLiteral("X")), 3);
    EXPECT_EQ(t.FindRootNode(QStringLiteral("x")), -1);

    t.setSelectionMode(QAbstractItemView::MultiSelection);
    c->setSelected(true);
    t.topLevelItem(1)->setSelected(true);
    t.ClearSelection();
    EXPECT_TRUE(t.selectedItems().isEmpty());
}
