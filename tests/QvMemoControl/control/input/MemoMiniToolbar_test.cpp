// The mini toolbar over a mouse selection, through real mouse and key events: where it shows, its timers (driven
// by the test, no waiting), what closes it and its buttons calling the host's commands.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "QvMemoControl/control/QvMiniToolbar.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace MemoMiniToolbarTest {

QPoint At(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}

class MemoMiniToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = EditMemo({QStringLiteral("first line"), QStringLiteral("alpha beta gamma"), QStringLiteral("third line"),
                      QStringLiteral("fourth")});
        m->SetShowMiniToolbar(true);
        m->OnMiniToolbarItems = [this] {
            QList<TMiniToolbarItem> items;
            for (const char* name : TMiniToolbar::kButtonNames) {
                const QString n = QLatin1String(name);
                items << TMiniToolbarItem{n, NoPictures ? QIcon() : Picture(), n + QStringLiteral(" hint"),
                                          [this, n] { Ran << n; }};
            }
            ++Shows;
            return items;
        };
        m->show();
    }
    // A selection made with the mouse over line 1, from column a to column b.
    void Select(int a, int b)
    {
        QTest::mousePress(m.get(), Qt::LeftButton, {}, At(*m, a, 1));
        QTest::mouseMove(m.get(), At(*m, b, 1));
        QTest::mouseRelease(m.get(), Qt::LeftButton, {}, At(*m, b, 1));
    }
    TMiniToolbar* Bar() { return m->MiniToolbar(); }
    static QIcon Picture()
    {
        QPixmap p(16, 16);
        p.fill(Qt::darkBlue);
        return QIcon(p);
    }
    std::unique_ptr<TRecordingMemo> m;
    bool NoPictures = false;
    QStringList Ran;
    int Shows = 0;
};

TEST_F(MemoMiniToolbar, ShowsOverTheSelectionWithTheHostsButtonsAndRunsThem)
{
    EXPECT_EQ(m->MiniToolbar(), nullptr) << "made on first need";
    Select(0, 5);
    ASSERT_TRUE(Bar());
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Bar()->parentWidget(), m.get());
    // Above the mouse by one and a half of its height, never left of the gutter.
    const QPoint release = At(*m, 5, 1);
    const int h = Bar()->height();
    EXPECT_EQ(Bar()->x(), std::max(release.x(), m->GutterWidth() + 5));
    EXPECT_EQ(Bar()->y(), release.y() - h - h / 2 < 0 ? release.y() + h / 2 : release.y() - h - h / 2);
    EXPECT_EQ(Bar()->Button("mbUppercase")->toolTip(), "mbUppercase hint");
    QTest::mouseClick(Bar()->Button("mbComment"), Qt::LeftButton);
    QTest::mouseClick(Bar()->Button("mbCut"), Qt::LeftButton);
    EXPECT_EQ(Ran, QStringList({"mbComment", "mbCut"}));

    // A click without a selection shows nothing; a selection far right keeps the toolbar inside the editor.
    Bar()->CloseToolbar();
    QTest::mouseClick(m.get(), Qt::LeftButton, {}, At(*m, 2, 2));
    EXPECT_FALSE(Bar()->isVisible());
    m->resize(Bar()->width() + m->GutterWidth() + 40, m->height());
    Select(0, 6);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_LE(Bar()->x() + Bar()->width(), m->width() - 1);
}

// A host without a picture for a button (an icon theme that lacks one): the button shows its whole caption,
// never a cut one ("Cu", "Up"), and a picture given at the next showing takes its place.
TEST_F(MemoMiniToolbar, AButtonWithoutAPictureShowsItsWholeCaption)
{
    NoPictures = true;
    m->resize(2000, m->height());
    Select(0, 5);
    ASSERT_TRUE(Bar() && Bar()->isVisible());
    for (const char* name : TMiniToolbar::kButtonNames) {
        QToolButton* b = Bar()->Button(QLatin1String(name));
        EXPECT_EQ(b->text(), QLatin1String(name) + QStringLiteral(" hint"));
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << name;
    }
    Bar()->CloseToolbar();
    NoPictures = false;
    // (a press inside the selection would start dragging it: the next selection starts after a plain click)
    QTest::mouseClick(m.get(), Qt::LeftButton, {}, At(*m, 2, 2));
    Select(0, 6);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->Button("mbCut")->text().isEmpty());
    EXPECT_FALSE(Bar()->Button("mbCut")->icon().isNull());
}

TEST_F(MemoMiniToolbar, TheTimersCloseItUnlessTheMouseIsOnIt)
{
    Select(0, 5);
    ASSERT_TRUE(Bar() && Bar()->isVisible());
    QTimer* close = Bar()->CloseTimer();
    EXPECT_TRUE(close->isActive());
    EXPECT_EQ(close->interval(), 2000);
    EXPECT_TRUE(Bar()->WatchTimer()->isActive());
    EXPECT_EQ(Bar()->WatchTimer()->interval(), 100);

    // The mouse comes onto it before the 2 s: it stays open.
    const QPoint inside = Bar()->mapToGlobal(Bar()->rect().center());
    const QPoint outside = Bar()->mapToGlobal(QPoint(-20, -20));
    Bar()->WatchMouse(inside);
    EXPECT_FALSE(close->isActive());
    EXPECT_TRUE(Bar()->MouseOverForm());
    Bar()->WatchMouse(inside);
    EXPECT_FALSE(close->isActive()) << "staying on it changes nothing";
    // Leaving it: closed half a second later.
    Bar()->WatchMouse(outside);
    EXPECT_TRUE(close->isActive());
    EXPECT_EQ(close->interval(), 500);
    Bar()->CloseTimerFired();
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(Bar()->WatchTimer()->isActive());

    // The next selection shows the same window again with a fresh 2 s.
    TMiniToolbar* first = Bar();
    Select(6, 10);
    EXPECT_EQ(Bar(), first);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(close->interval(), 2000);
    EXPECT_EQ(Shows, 2) << "the buttons are asked for at every show";
}

TEST_F(MemoMiniToolbar, AKeyOrAMousePressInTheEditorClosesItAtOnce)
{
    Select(0, 5);
    ASSERT_TRUE(Bar()->isVisible());
    QTest::keyClick(m.get(), Qt::Key_Right);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(Bar()->CloseTimer()->isActive());
    Select(0, 5);
    ASSERT_TRUE(Bar()->isVisible());
    QTest::mousePress(m.get(), Qt::RightButton, {}, At(*m, 1, 2));
    EXPECT_FALSE(Bar()->isVisible());
    QTest::mouseRelease(m.get(), Qt::RightButton, {}, At(*m, 1, 2));
    // With the setting off no toolbar shows.
    m->SetShowMiniToolbar(false);
    Select(0, 5);
    EXPECT_FALSE(Bar()->isVisible());
}

}  // namespace MemoMiniToolbarTest
