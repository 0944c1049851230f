// The tab row of a tab group: the wrapping multi-line layout with 40 tabs in a narrow group, clicks and close
// buttons on it, fixed widths and heights, the close-button modes, the double click on the free part of the row
// and the settings' colours painted on the active tab.
#include "app/documents/TabGroups.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace TabGroupsTest {

struct TTabRowFixture : ::testing::Test {
    std::unique_ptr<TPageControl> Pc;
    TDocumentTabBar* Bar = nullptr;
    void Make(int Tabs, int Width) {
        Pc = std::make_unique<TPageControl>(0);
        Bar = Pc->DocumentTabBar();
        for (int i = 0; i < Tabs; ++i) Pc->addTab(new TElTabSheet, QStringLiteral("document%1.txt").arg(i));
        Pc->resize(Width, 400);
        Pc->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Pc.get()));
        QApplication::processEvents();
    }
    QRect R(int I) const { return Bar->TabRectAt(I); }
};

}  // namespace TabGroupsTest

using namespace TabGroupsTest;

TEST_F(TTabRowFixture, FortyTabsWrapIntoRowsInANarrowGroup) {
    Make(40, 360);
    Bar->SetMultiLine(true);
    QApplication::processEvents();
    ASSERT_GT(Bar->RowCount(), 5);
    // The row is as high as its rows, every tab inside the bar, none overlapping, rows filled left to right.
    EXPECT_EQ(Bar->height(), Bar->RowCount() * R(0).height());
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Bar->rect().contains(R(i))) << R(i).x() << "," << R(i).y() << " " << R(i).width();
        if (i > 0) EXPECT_FALSE(R(i).intersects(R(i - 1)));
        if (i > 0 && R(i).top() == R(i - 1).top()) EXPECT_EQ(R(i).left(), R(i - 1).right() + 1);
        // The close button sits inside its own tab.
        if (QWidget* b = Bar->tabButton(i, QTabBar::RightSide)) EXPECT_TRUE(R(i).contains(b->geometry())) << i;
    }
    // The page below starts under the last row.
    EXPECT_GE(Pc->currentWidget()->mapTo(Pc.get(), QPoint(0, 0)).y(), Bar->height());
    // A click on a tab of a lower row makes it the active tab, through the row's own layout.
    const int target = 33;
    QTest::mouseClick(Bar, Qt::LeftButton, {}, R(target).center());
    EXPECT_EQ(Pc->currentIndex(), target);
    EXPECT_EQ(Bar->TabIndexAt(R(17).center()), 17);
    // A wider group needs fewer rows; back to one row, QTabBar's own layout answers again.
    const int rows = Bar->RowCount();
    Pc->resize(900, 400);
    QApplication::processEvents();
    EXPECT_LT(Bar->RowCount(), rows);
    Bar->SetMultiLine(false);
    QApplication::processEvents();
    EXPECT_EQ(R(5), Bar->tabRect(5));
    EXPECT_LT(Bar->height(), rows * R(0).height());
}

TEST_F(TTabRowFixture, FixedWidthHeightAndCloseButtonModes) {
    Make(4, 800);
    Bar->SetFixedTabWidth(120);
    Bar->SetTabHeight(30);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(R(i).width(), 120);
        EXPECT_EQ(R(i).height(), 30);
    }
    Bar->SetFixedTabWidth(0);
    QApplication::processEvents();
    EXPECT_NE(R(0).width(), 120);

    auto shown = [this](int I) {
        QWidget* b = Bar->tabButton(I, QTabBar::RightSide);
        return b && b->isVisibleTo(Bar);
    };
    Pc->setCurrentIndex(2);
    Bar->SetCloseButtons(tcbActiveTab);
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(1));
    Pc->setCurrentIndex(1);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2));
    Bar->SetCloseButtons(tcbNoTabs);
    EXPECT_FALSE(Pc->tabsClosable());
    Bar->SetCloseButtons(7);  // another value leaves them as they are
    EXPECT_FALSE(Pc->tabsClosable());
    EXPECT_EQ(Bar->CloseButtons(), tcbNoTabs);
    Bar->SetCloseButtons(tcbAllTabs);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(i)) << i;
}

TEST_F(TTabRowFixture, DoubleClickOnTheFreeRowAndTheActiveTabColour) {
    Make(2, 600);
    int news = 0;
    Pc->OnEmptyBarDoubleClick = [&news](TPageControl*) { ++news; };
    QTest::mouseDClick(Bar, Qt::LeftButton, {}, R(0).center());
    EXPECT_EQ(news, 0);
    Bar->resize(600, Bar->height());
    QTest::mouseDClick(Bar, Qt::LeftButton, {}, QPoint(R(1).right() + 40, R(1).center().y()));
    EXPECT_EQ(news, 1);

    TDocumentTabLook look;
    look.Custom = true;
    look.Face = QColor(230, 230, 230);
    look.Active = QColor(255, 0, 0);
    look.ActiveTo = QColor(255, 255, 255);
    look.ActiveText = Qt::black;
    look.Text = Qt::gray;
    Bar->SetLook(look);
    Pc->setCurrentIndex(1);
    QApplication::processEvents();
    const QImage img = Bar->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    auto at = [&](QPoint P) { return img.pixelColor(int(P.x() * dpr), int(P.y() * dpr)); };
    // The active tab: red at its start, fading towards white; the other tab on the face colour.
    const QColor top = at(R(1).topLeft() + QPoint(3, 2));
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.green(), 40);
    EXPECT_GT(at(R(1).bottomLeft() + QPoint(3, -2)).green(), 180);
    EXPECT_EQ(at(R(0).topLeft() + QPoint(3, 3)), QColor(230, 230, 230));
}
