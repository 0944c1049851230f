#include "SearchWindowFixture.h"

#include "app/search/fields/SearchHistory.h"

#include <QClipboard>
#include <QMenu>
#include <QTabBar>

namespace SearchWindowFields_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowFieldsTest : TSearchWindowFixture {
    // A window made anew, as at the next start.
    TSearchModalForm* Fresh()
    {
        delete Form->SearchDlg.data();
        return Dlg();
    }
};
const QString FieldsTab = QStringLiteral("\x1F\u00BB");
const QString FieldsBr = QStringLiteral("\x1F\u00A6");
}  // namespace SearchWindowFields_test

using SearchWindowFields_test::SearchWindowFieldsTest;
using SearchWindowFields_test::FieldsTab;
using SearchWindowFields_test::FieldsBr;

TEST_F(SearchWindowFieldsTest, PasteShowsMarksAndTheRegExBoxConvertsThem)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless();
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc"));
    D->cboFindF->setFocus();
    QTest::keyClick(D->cboFindF, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(D->cboFindF->currentText(), "a" + FieldsTab + "b" + FieldsBr + "c");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\nc"));
    EXPECT_TRUE(D->btnFindNext->isEnabled());
    QTest::keyClick(D->cboFindF, Qt::Key_Left);
    QTest::keyClick(D->cboFindF, Qt::Key_Left);
    EXPECT_EQ(D->cboFindF->lineEdit()->cursorPosition(), 4);
    QTest::keyClick(D->cboFindF, Qt::Key_Backspace);
    EXPECT_EQ(D->cboFindF->currentText(), "a" + FieldsTab + FieldsBr + "c");
    QTest::keyClick(D->cboFindF, Qt::Key_Delete);
    EXPECT_EQ(D->cboFindF->currentText(), "a" + FieldsTab + "c");

    Click(D->cbRegExF);
    EXPECT_EQ(D->cboFindF->currentText(), "a\\tc");
    D->cboFindF->setFocus();
    QTest::keyClick(D->cboFindF, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tc"));
    Click(D->cbRegExF);
    EXPECT_EQ(D->cboFindF->currentText(), "a" + FieldsTab + "c");

    // The multi-line editor gets the text form and gives the display form back.
    QString Seen;
    D->OnEditMultiLine = [&](QString& Text) {
        Seen = Text;
        Text = QStringLiteral("x\r\ny\tz");
        return true;
    };
    D->mFindEdit->trigger();
    EXPECT_EQ(Seen, QStringLiteral("a\tc"));
    EXPECT_EQ(D->cboFindF->currentText(), "x" + FieldsBr + "y" + FieldsTab + "z");
}

TEST_F(SearchWindowFieldsTest, HistoriesSurviveANewWindowAndOldValuesAreRewrittenOnce)
{
    Doc("x");
    Ini().WriteString("Replace", "FindMRU", QStringLiteral("p|q\x07r|"));
    TSearchModalForm* D = Fresh();
    EXPECT_EQ(ComboCaptions(*D->cboFindR), (QStringList{"p", "q|r"}));
    EXPECT_EQ(Ini().ReadString("Search", "NewBR_M", ""), "1");
    EXPECT_EQ(Ini().ReadString("Replace", "FindMRU", ""), QStringLiteral("p\fq|r\f"));

    ShowModeless();
    D->cboFindF->setEditText("a" + FieldsTab + "b");
    Click(D->btnFindNext);
    EXPECT_EQ(Ini().ReadString("Find", "FindMRU", ""), QStringLiteral("a\u200Bb\f"));
    D->hide();
    D = Fresh();
    EXPECT_EQ(ComboCaptions(*D->cboFindF), QStringList{"a" + FieldsTab + "b"});
    EXPECT_EQ(D->cboFindF->currentText(), "a" + FieldsTab + "b");
    EXPECT_EQ(ComboCaptions(*D->cboFindR), (QStringList{"p", "q|r"}));
}

TEST_F(SearchWindowFieldsTest, TenFavouritesFillTheHistoryLimit)
{
    Doc("x");
    QStringList Favs;
    for (int I = 0; I < 10; ++I)
        Favs << QStringLiteral("fav%1").arg(I);
    WriteFavorites(Ini(), Favs);
    TSearchModalForm* D = Fresh();
    EXPECT_EQ(D->FavoritesCount(), 10);
    ShowModeless();
    Type(D->cboFindF, "new");
    Click(D->btnFindNext);
    EXPECT_EQ(SplitHistoryValue(Ini().ReadString("Find", "FindMRU", ""), true, true), Favs);
    // Add and Remove through the history menu.
    Type(D->cboFindF, "abc");
    D->popFindDetailsPopup();
    ASSERT_TRUE(D->mFavoritesAdd->isEnabled());
    D->mFavoritesAdd->trigger();
    EXPECT_EQ(D->FavoritesCount(), 11);
    EXPECT_EQ(D->cboFindR->itemText(0), "abc");
    EXPECT_EQ(ReadFavorites(Ini()).value(0), "abc");
    D->popFindDetailsPopup();
    EXPECT_FALSE(D->mFavoritesAdd->isEnabled());
    D->mFavoritesRemove->trigger();
    EXPECT_EQ(D->FavoritesCount(), 10);
    EXPECT_EQ(ReadFavorites(Ini()), Favs);
    EXPECT_EQ(D->cboFindInFiles->itemData(10, SearchHistory::ImageRole).toInt(), SearchHistory::HistoryImage);
}

TEST_F(SearchWindowFieldsTest, ExpressionsMenuFlattensGroups)
{
    Doc("x");
    PutTestFile(Data + "/Data/Expressions.XML",
                "<regex><item text=\"Numbers\" imageIndex=\"84\"><item text=\"Digits\" find=\"\\d+\"/>"
                "<item text=\"Hex\" find=\"0x\\w+\"/></item></regex>");
    TSearchModalForm* D = ShowModeless();
    D->popMoreFindPopup();
    QList<QAction*> Items = D->popMoreFind->actions();
    const int Sep = Items.indexOf(D->mf07);
    ASSERT_GE(Sep, 0);
    ASSERT_EQ(Items.size() - Sep - 1, 3);
    EXPECT_EQ(Items[Sep + 1]->text(), "Numbers");
    EXPECT_EQ(Items[Sep + 3]->text(), "Hex");
    Items[Sep + 2]->trigger();
    EXPECT_EQ(D->cboFindF->currentText(), "\\d+");
    EXPECT_TRUE(D->cbRegExF->isChecked());
    // Opening again rebuilds the list; a group empties the field.
    D->popMoreFindPopup();
    Items = D->popMoreFind->actions();
    EXPECT_EQ(Items.size() - Sep - 1, 3);
    Items[Sep + 1]->trigger();
    EXPECT_TRUE(D->cboFindF->currentText().isEmpty());
}
