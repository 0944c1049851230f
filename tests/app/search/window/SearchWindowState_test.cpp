/*
 * Checks what the window keeps between uses and how it adapts while open: size, opacity, fields,
 * accelerators and the collapsed layout. The tests put values into the settings or language texts
 * first, show the window modelessly, act on it, and then read the widgets or the settings again.
 * The two ways of closing differ: the title bar stores the placement but not the search fields,
 * while Escape stores the fields too.
 */
#include "SearchWindowFixture.h"

#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QWheelEvent>

namespace SearchWindowState_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowStateTest : TSearchWindowFixture {};

// Sends one wheel turn with Ctrl and Shift held, straight to the widget, so the effect can be read
// as soon as the call returns. Delta is the vertical angle; 120 is one notch of a usual wheel.
void Wheel(QWidget* W, int Delta)
{
    QWheelEvent E(QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &E);
}
}  // namespace SearchWindowState_test

using SearchWindowState_test::SearchWindowStateTest;

TEST_F(SearchWindowStateTest, StoredSizeIsScaledAndTitleBarCloseStoresOnlyPlacement)
{
    Doc("x");
    Ini().WriteInteger("Window", "ModalSearchWidth", 500);
    Ini().WriteInteger("Window", "ModalSearchHeight", 500);
    TSearchModalForm* D = Dlg();
    // Set before showing, because the stored size is scaled when the window comes up: 500 * 144 /
    // 96 = 750. Closing scales back, so 500 is stored again.
    D->PixelsPerInch = 144;
    // The Go to page takes the stored height (the other pages fit their fields).
    ShowModeless(3);
    EXPECT_EQ(D->width(), 750);
    EXPECT_EQ(D->height(), 750);
    D->cboTypesInFiles->setEditText("*.cpp");
    D->cbBackupToFolder->setChecked(true);
    D->rbLine->setChecked(true);
    D->close();
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(Ini().ReadInteger("Window", "ModalSearchWidth", 0), 500);
    EXPECT_EQ(Ini().ReadInteger("Window", "ModalSearchHeight", 0), 500);
    EXPECT_TRUE(Ini().ValueExists("Window", "ModalSearchLeft"));
    EXPECT_EQ(Ini().ReadInteger("Find", "GotoFocus", 0), 1);
    EXPECT_EQ(Ini().ReadInteger("Search", "Opacity", 0), 255);
    // The fields changed above must leave no trace in the settings after a title bar close.
    EXPECT_FALSE(Ini().ValueExists("Replace", "Ext"));
    EXPECT_FALSE(Ini().ValueExists("Replace", "Backup"));
    EXPECT_FALSE(Ini().ValueExists("Find", "Scope"));
}

// Each page is as tall as what it shows: no empty band above "Show less" on the shorter pages, whichever page
// was shown before and whatever height was stored; the Go to page keeps the height the user gave it.
TEST_F(SearchWindowStateTest, TheWindowFitsThePageShown)
{
    Doc("x");
    Ini().WriteInteger("Window", "ModalSearchHeight", 650);
    TSearchModalForm* D = ShowModeless(0);
    QStackedWidget* Pages = D->findChild<QStackedWidget*>();
    ASSERT_TRUE(Pages);
    // Height of the gap between the lowest visible widget of the current page and the "Show less"
    // button, both measured in window coordinates.
    const auto Band = [&] {
        int Bottom = 0;
        for (QWidget* W : Pages->currentWidget()->findChildren<QWidget*>())
            if (W->isVisibleTo(D)) Bottom = std::max(Bottom, W->mapTo(D, QPoint(0, W->height())).y());
        return D->btnShowLessTab1->y() - Bottom;
    };
    // Page 0 comes round again after page 2, so a height left over from another page would show as
    // a gap.
    for (int Page : {0, 1, 2, 0, 1}) {
        D->scToolPager1->setCurrentIndex(Page);
        QApplication::processEvents();
        EXPECT_LE(Band(), 40) << "page " << Page;
    }
    D->scToolPager1->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(D->height(), 650);
    // A resize on the Go to page stands for the user's choice: page 0 shrinks below it, and coming
    // back restores 700.
    D->resize(D->width(), 700);
    QApplication::processEvents();
    D->scToolPager1->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_LT(D->height(), 700);
    D->scToolPager1->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(D->height(), 700);
}

TEST_F(SearchWindowStateTest, CtrlShiftWheelChangesOpacityInSteps)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless();
    // Already at the maximum of 255, so a turn upwards changes nothing.
    SearchWindowState_test::Wheel(D->cbCaseF, 120);
    EXPECT_EQ(D->Opacity(), 255);
    QList<int> Seen;
    for (int I = 0; I < 10; ++I) {
        SearchWindowState_test::Wheel(D->cbCaseF, -120);
        Seen << D->Opacity();
    }
    // Steps of 20 down to a floor of 75: 255 - 9 * 20 = 75, and the tenth turn stays there.
    EXPECT_EQ(Seen, (QList<int>{235, 215, 195, 175, 155, 135, 115, 95, 75, 75}));
    EXPECT_NEAR(D->windowOpacity(), 75 / 255.0, 0.01);
    D->close();
    EXPECT_EQ(Ini().ReadInteger("Search", "Opacity", 0), 75);
}

TEST_F(SearchWindowStateTest, AcceleratorsBelongToThePageShown)
{
    Doc("x");
    // Has to be in place before the window is shown, since showing translates it.
    Form->Helper()->FLanguageTexts.insert("FindReplace/006", "Match &Case");
    TSearchModalForm* D = ShowModeless(0);
    EXPECT_EQ(D->cbCaseF->text(), "Match &Case");
    D->scToolPager1->setCurrentIndex(1);
    EXPECT_EQ(D->cbCaseF->text(), "Match Case");
    EXPECT_EQ(D->cbCaseR->text(), "Match &Case");
    // The page's find text goes with the switch.
    D->cboFindR->setEditText("carried");
    D->cboFindR->setFocus();
    // Tab out of the find field puts its text into the replacement field too; Ctrl+Tab then takes
    // both to the next page.
    QTest::keyClick(D->cboFindR, Qt::Key_Tab);
    EXPECT_EQ(D->cboReplaceR->currentText(), "carried");
    QTest::keyClick(D->cboReplaceR, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(D->ActivePage(), 2);
    EXPECT_EQ(D->cboFindInFiles->currentText(), "carried");
    EXPECT_EQ(D->cboReplaceInFiles->currentText(), "carried");
    // Neither check box is on page 2, so both have lost their mark.
    EXPECT_EQ(D->cbCaseF->text(), "Match Case");
    EXPECT_EQ(D->cbCaseR->text(), "Match Case");
}

TEST_F(SearchWindowStateTest, EscapeCancelsAndStoresTheState)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless(2);
    D->cboTypesInFiles->setEditText("*.h");
    D->cbMatchCaseInFiles->setFocus();
    // Escape works from a check box as well, and unlike the title bar it stores the types field.
    QTest::keyClick(D->cbMatchCaseInFiles, Qt::Key_Escape);
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(Ini().ReadString("Replace", "Ext", ""), "*.h");
}

TEST_F(SearchWindowStateTest, ShowLessKeepsFieldsAndCommandsAndComesBack)
{
    Doc("x");
    Form->Helper()->FLanguageTexts.insert("FindReplace/231", "More");
    TSearchModalForm* D = ShowModeless(0);
    ASSERT_TRUE(D->btnShowLessTab1->isVisible());
    const int Full = D->height();
    Click(D->btnShowLessTab1);
    EXPECT_LT(D->height(), Full);
    EXPECT_TRUE(D->cboFindF->isVisible());
    EXPECT_TRUE(D->btnFindAll->isVisible());
    EXPECT_FALSE(D->cbCaseF->isVisible());
    EXPECT_EQ(D->btnShowLessTab1->text(), "More");
    Click(D->btnShowLessTab1);
    EXPECT_EQ(D->height(), Full);
    EXPECT_TRUE(D->cbCaseF->isVisible());
    // The full height is what closing stores.
    Click(D->btnShowLessTab1);
    // Closed while collapsed: the smaller height must not replace the full one in the settings.
    D->close();
    EXPECT_EQ(Ini().ReadInteger("Window", "ModalSearchHeight", 0), Full);
}
