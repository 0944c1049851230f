#include "SearchWindowFixture.h"

#include <QRadioButton>
#include <QTabBar>
#include <QWheelEvent>

namespace SearchWindowState_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowStateTest : TSearchWindowFixture {};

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
    D->PixelsPerInch = 144;
    ShowModeless(2);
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
    EXPECT_FALSE(Ini().ValueExists("Replace", "Ext"));
    EXPECT_FALSE(Ini().ValueExists("Replace", "Backup"));
    EXPECT_FALSE(Ini().ValueExists("Find", "Scope"));
}

TEST_F(SearchWindowStateTest, CtrlShiftWheelChangesOpacityInSteps)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless();
    SearchWindowState_test::Wheel(D->cbCaseF, 120);
    EXPECT_EQ(D->Opacity(), 255);
    QList<int> Seen;
    for (int I = 0; I < 10; ++I) {
        SearchWindowState_test::Wheel(D->cbCaseF, -120);
        Seen << D->Opacity();
    }
    EXPECT_EQ(Seen, (QList<int>{235, 215, 195, 175, 155, 135, 115, 95, 75, 75}));
    EXPECT_NEAR(D->windowOpacity(), 75 / 255.0, 0.01);
    D->close();
    EXPECT_EQ(Ini().ReadInteger("Search", "Opacity", 0), 75);
}

TEST_F(SearchWindowStateTest, AcceleratorsBelongToThePageShown)
{
    Doc("x");
    Form->Helper()->FLanguageTexts.insert("FindReplace/006", "Match &Case");
    TSearchModalForm* D = ShowModeless(0);
    EXPECT_EQ(D->cbCaseF->text(), "Match &Case");
    D->scToolPager1->setCurrentIndex(1);
    EXPECT_EQ(D->cbCaseF->text(), "Match Case");
    EXPECT_EQ(D->cbCaseR->text(), "Match &Case");
    // The page's find text goes with the switch.
    D->cboFindR->setEditText("carried");
    D->cboFindR->setFocus();
    QTest::keyClick(D->cboFindR, Qt::Key_Tab);
    EXPECT_EQ(D->cboReplaceR->currentText(), "carried");
    QTest::keyClick(D->cboReplaceR, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(D->ActivePage(), 2);
    EXPECT_EQ(D->cboFindInFiles->currentText(), "carried");
    EXPECT_EQ(D->cboReplaceInFiles->currentText(), "carried");
    EXPECT_EQ(D->cbCaseF->text(), "Match Case");
    EXPECT_EQ(D->cbCaseR->text(), "Match Case");
}

TEST_F(SearchWindowStateTest, EscapeCancelsAndStoresTheState)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless(2);
    D->cboTypesInFiles->setEditText("*.h");
    D->cbMatchCaseInFiles->setFocus();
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
    D->close();
    EXPECT_EQ(Ini().ReadInteger("Window", "ModalSearchHeight", 0), Full);
}
