// The results model under Qt's model checker: hits added in bulk reach an attached view as row ranges of their
// parent only when flushed (by EndUpdate or the zero-interval timer), a search node goes on top at once, deleting
// and clearing keep the row numbers right; and the view's drawing of the node kinds.
#include "app/search/results/ExtSearchView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

namespace SearchResultModel_test {

struct TRange {
    const TElTreeItemEx* Parent;
    int First, Last;
};

class SearchResultModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tester = std::make_unique<QAbstractItemModelTester>(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QObject::connect(&Model, &QAbstractItemModel::rowsInserted, &Model, [this](const QModelIndex& p, int f, int l) {
            Inserted.push_back({p.isValid() ? Model.Node(p) : nullptr, f, l});
        });
    }
    TElTreeItemEx* Search(const QString& text)
    {
        TElTreeItemEx* s = Model.Insert(nullptr, 0);
        s->ExTag = TElTreeItemEx::tagSearch;
        s->ExText = text;
        return s;
    }
    TSearchResultModel Model;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    std::vector<TRange> Inserted;
};

TEST_F(SearchResultModelTest, BulkHitsReachTheViewAsRangesWhenFlushed)
{
    Model.BeginUpdate();
    TElTreeItemEx* s = Search("s");
    ASSERT_EQ(Model.rowCount(), 1);  // the search node is there at once
    Inserted.clear();
    TElTreeItemEx* f1 = Model.Add(s);
    for (int i = 0; i < 300; ++i) Model.Add(f1)->ExLine = i;
    EXPECT_EQ(Model.rowCount(Model.IndexOf(s)), 0);  // nothing shown before the flush
    EXPECT_FALSE(Model.Shown(f1));
    Model.Flush();
    // One range: the file node with its hits inside it.
    ASSERT_EQ(Inserted.size(), 1u);
    EXPECT_EQ(Inserted[0].Parent, s);
    EXPECT_EQ(Model.rowCount(Model.IndexOf(f1)), 300);
    Inserted.clear();
    for (int i = 0; i < 5; ++i) Model.Add(f1);
    TElTreeItemEx* f2 = Model.Add(s);
    Model.Add(f2);
    for (int i = 0; i < 5; ++i) Model.Add(f1);  // f1 is already waiting: one range for all ten
    Model.EndUpdate();
    ASSERT_EQ(Inserted.size(), 2u);
    EXPECT_EQ(Inserted[0].Parent, f1);
    EXPECT_EQ(Inserted[0].First, 300);
    EXPECT_EQ(Inserted[0].Last, 309);
    EXPECT_EQ(Inserted[1].Parent, s);
    EXPECT_EQ(Model.rowCount(Model.IndexOf(f2)), 1);
}

TEST_F(SearchResultModelTest, ZeroTimerShowsRowsWhileTheUpdateGoesOn)
{
    Model.BeginUpdate();
    TElTreeItemEx* s = Search("s");
    TElTreeItemEx* f = Model.Add(s);
    Model.Add(f);
    QElapsedTimer t;
    t.start();
    while (Model.rowCount(Model.IndexOf(s)) == 0 && t.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(Model.rowCount(Model.IndexOf(s)), 1);
    EXPECT_EQ(Model.rowCount(Model.IndexOf(f)), 1);
    EXPECT_TRUE(Model.Updating());
    Model.EndUpdate();
}

TEST_F(SearchResultModelTest, NewSearchOnTopDeleteAndClearKeepRows)
{
    TElTreeItemEx* old = Search("old");
    TElTreeItemEx* f = Model.Add(old);
    TElTreeItemEx* h1 = Model.Add(f);
    TElTreeItemEx* h2 = Model.Add(f);
    h2->ExText = "second";
    TElTreeItemEx* fresh = Search("new");
    EXPECT_EQ(Model.Top(0), fresh);
    EXPECT_EQ(Model.Top(1), old);
    EXPECT_EQ(Model.IndexOf(old).row(), 1);
    EXPECT_EQ(f->TopAncestor(), old);
    EXPECT_EQ(h1->Level(), 2);
    Model.Delete(h1);
    EXPECT_EQ(f->Count(), 1);
    EXPECT_EQ(Model.IndexOf(h2).row(), 0);
    EXPECT_EQ(Model.data(Model.IndexOf(h2)).toString(), "second");
    Model.Delete(fresh);
    EXPECT_EQ(Model.IndexOf(old).row(), 0);
    Model.Add(f);  // waiting when the tree is cleared
    Model.BeginUpdate();
    Model.Add(f);
    Model.Clear();
    Model.EndUpdate();
    EXPECT_EQ(Model.rowCount(), 0);
}

// The drawing: the colours of file and search nodes, the match in bold yellow on maroon inside its row, binary hits
// as hexadecimal codes.
TEST(SearchResultViewTest, NodeColoursAndTheMatch)
{
    TSearchResultModel model;
    TExtSearchView view;
    view.setModel(&model);
    view.resize(600, 200);
    QPalette pal = view.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    view.setPalette(pal);
    TElTreeItemEx* s = model.Insert(nullptr, 0);
    s->ExTag = TElTreeItemEx::tagSearch;
    s->ExText = "Search  \"needle\"";
    TElTreeItemEx* f = model.Add(s);
    f->ExText = "/tmp/a.txt (Hits: 1)";
    TElTreeItemEx* h = model.Add(f);
    h->ExTag = TElTreeItemEx::tagLine;
    h->ExName = "Line 1:     ";
    h->ExText = "xxxx\tneedleneedle rest";
    h->ExPosX = 7;
    h->ExTextOffset = 2;
    h->ExLen = 12;
    model.Flush();
    view.expandAll();
    view.show();
    QApplication::processEvents();
    const QImage img = view.viewport()->grab().toImage();
    auto rowColour = [&](TElTreeItemEx* n) {
        const QRect r = view.visualRect(model.IndexOf(n));
        return img.pixelColor(img.width() - 5, r.center().y());
    };
    EXPECT_EQ(rowColour(s), TSearchResultDelegate::SearchBack());
    EXPECT_EQ(rowColour(f), TSearchResultDelegate::FileBack());
    EXPECT_EQ(rowColour(h), QColor(Qt::white));
    const QRect r = view.visualRect(model.IndexOf(h));
    int maroon = 0, yellow = 0;
    for (int x = r.left(); x < std::min(r.right(), img.width()); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor c = img.pixelColor(x, y);
            if (c == QColor(128, 0, 0)) ++maroon;
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellow;
            // The match's box leaves 3 pixels above and 2 below.
            if (c == QColor(128, 0, 0)) EXPECT_TRUE(y >= r.top() + 3 && y <= r.bottom() - 2) << y;
        }
    EXPECT_GT(maroon, 50);
    EXPECT_GT(yellow, 5);
    int counter = 0;
    EXPECT_EQ(TSearchResultDelegate::HexCodes(QStringLiteral("AB\x01"), 1, counter), "41 42 01 ");
    counter = 0;
    EXPECT_EQ(TSearchResultDelegate::HexCodes(QStringLiteral("ABCD"), 4, counter), "4142 4344 ");
}

}  // namespace SearchResultModel_test
