// The bookmarks panel over a real editor, driven through its toolbar buttons and list: the rows in line order,
// Delete and Clear on lines with both kinds of mark, stale rows, Add on a wrapped line, the double click, the
// marked-line commands and the interface texts.
#include "app/projects/Bookmarks.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct TBookmarksFixture : ::testing::Test {
    TQvMemo Memo;
    QStringList Ran;
    QHash<QString, QString> Texts;
    bool HasMenu = true;
    // Declared last so that it is destroyed first: its callbacks reach into the memo and the other
    // members.
    std::unique_ptr<TBookmarksForm> Form;

    void SetUp() override {
        Memo.resize(400, 300);
        QStringList l;
        for (int i = 0; i < 10; ++i) l << QStringLiteral("  line %1  ").arg(i + 1);
        Memo.SetText(l.join(QStringLiteral("\r\n")));
        TBookmarksHost h;
        h.ActiveMemo = [this] { return &Memo; };
        h.RunAction = [this](const QString& Name) { Ran << Name; };
        h.LanguageText = [this](const QString& S, const QString& K, const QString& D) {
            // Keys are "section/number"; a text that was not inserted falls back to the default
            // the panel passes in.
            return Texts.value(S + u'/' + K, D);
        };
        h.LanguageHasSection = [this](const QString&) { return HasMenu; };
        Form = std::make_unique<TBookmarksForm>(std::move(h));
        Form->resize(330, 300);
        // Shown so that the rows and buttons are laid out and the simulated clicks have real
        // positions to hit.
        Form->show();
    }
    void Linemark(int Line, bool On = true) { Memo.Lines()->SetRowFlag(Line, abLinemark, On); }
    bool HasLinemark(int Line) const { return Memo.Lines()->RowFlag(Line, abLinemark); }
    // Rows as "caption:line".
    QStringList Rows() const {
        // Column 0 holds the number and column 2 the line. A row that stands for a line mark has
        // no number, as in ":4".
        QStringList r;
        for (int i = 0; i < Form->ListView->topLevelItemCount(); ++i)
            r << Form->ListView->topLevelItem(i)->text(0) + u':' + Form->ListView->topLevelItem(i)->text(2);
        return r;
    }
    void Click(QAction* A) {
        // An action that isn't on the toolbar has no widget. Clicking the button instead of
        // triggering the action also takes its enabled state into account.
        QWidget* w = Form->ElToolbar5->widgetForAction(A);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void SelectRows(std::initializer_list<int> Rows) {
        // A click with Ctrl toggles a row, so the old selection has to go first, and naming a row
        // twice would unselect it again.
        Form->ListView->clearSelection();
        for (int r : Rows) {
            const QRect rect = Form->ListView->visualItemRect(Form->ListView->topLevelItem(r));
            QTest::mouseClick(Form->ListView->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        }
    }
};

TEST_F(TBookmarksFixture, RowsFollowTheMarksInLineOrderAndKeepMatchingRows) {
    Memo.SetBookmark(5, 5);
    Memo.SetBookmark(3, 3);
    Linemark(3);
    Linemark(0);
    Form->UpdateList(&Memo);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral(":1"), QStringLiteral(":4"), QStringLiteral("5:6")}));
    EXPECT_EQ(Form->ListView->topLevelItem(0)->text(1), QStringLiteral("line 1"));
    // The second UpdateList has to reuse this very item. A rebuilt list would lose the selection
    // and with it the enabled Delete button.
    QTreeWidgetItem* kept = Form->ListView->topLevelItem(0);
    Form->ListView->topLevelItem(0)->setSelected(true);
    Linemark(8);
    Linemark(1);
    Linemark(5, false);
    Memo.SetBookmark(5, 5);   // the number goes
    Form->UpdateList(&Memo);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral(":1"), QStringLiteral(":2"), QStringLiteral(":4"), QStringLiteral(":9")}));
    EXPECT_EQ(Form->ListView->topLevelItem(0), kept);
    EXPECT_TRUE(kept->isSelected());
    EXPECT_TRUE(Form->bmDelete->isEnabled());
    Form->Clear();
    EXPECT_FALSE(Form->bmDelete->isEnabled());
}

TEST_F(TBookmarksFixture, DeleteTakesTheLineMarkFirstAndSeveralRowsAtOnce) {
    Memo.SetBookmark(3, 3);
    Linemark(3);
    Linemark(1);
    Linemark(7);
    Form->UpdateList(&Memo);
    SelectRows({1});
    EXPECT_TRUE(Form->bmDelete->isEnabled());
    Click(Form->bmDelete);
    EXPECT_FALSE(HasLinemark(3));
    EXPECT_EQ(Memo.GetBookmark(3), 3);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral(":2"), QStringLiteral("3:4"), QStringLiteral(":8")}));
    SelectRows({1, 2});
    Click(Form->bmDelete);
    EXPECT_EQ(Memo.GetBookmark(3), -1);
    // The number itself is free again too, not just the line without it.
    EXPECT_FALSE(Memo.GetBookmarkListValue(3));
    EXPECT_FALSE(HasLinemark(7));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral(":2")});
}

TEST_F(TBookmarksFixture, AStaleRowRemovesNothingAndTheListRefreshes) {
    Linemark(2);
    Memo.SetBookmark(4, 3);
    Form->UpdateList(&Memo);
    // The marks changed under the rows: line 3 lost its mark, line 5 its number and got a line mark instead.
    Linemark(2, false);
    Memo.SetBookmark(4, 3);   // toggles the number off
    Memo.SetBookmark(6, 4);
    Linemark(4);
    SelectRows({0, 1});
    Click(Form->bmDelete);
    EXPECT_TRUE(HasLinemark(4));
    EXPECT_EQ(Memo.GetBookmark(6), 4);
    EXPECT_TRUE(Memo.GetBookmarkListValue(4));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral(":5"), QStringLiteral("4:7")}));
}

TEST_F(TBookmarksFixture, ClearRemovesBothMarksFromEveryLine) {
    Memo.SetBookmark(3, 3);
    Linemark(3);
    Memo.SetBookmark(6, 6);
    Linemark(8);
    Form->UpdateList(&Memo);
    Click(Form->bmClear);
    EXPECT_TRUE(Rows().isEmpty());
    // Asks by line and by number, since a leftover on either side would keep a number in use.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(HasLinemark(i)) << i;
        EXPECT_EQ(Memo.GetBookmark(i), -1) << i;
    }
    for (int n = 0; n < 10; ++n) EXPECT_FALSE(Memo.GetBookmarkListValue(n)) << n;
}

TEST_F(TBookmarksFixture, AddMarksTheFirstRowOfAWrappedLine) {
    // The flag on rows 4 and 5 makes them continuations of row 3, so Add with the caret in row 5
    // has to go back two rows.
    Memo.Lines()->SetRowFlag(4, abWrapped, true);
    Memo.Lines()->SetRowFlag(5, abWrapped, true);
    Memo.SetTextCursor(2, 5, true);
    Click(Form->bmAdd);
    EXPECT_TRUE(HasLinemark(3));
    EXPECT_FALSE(HasLinemark(5));
    // The first row has none above it, so the way back must end here.
    Memo.SetTextCursor(0, 0, true);
    Click(Form->bmAdd);
    EXPECT_TRUE(HasLinemark(0));
}

TEST_F(TBookmarksFixture, DoubleClickMovesTheCaretToAStillMarkedLine) {
    Linemark(6);
    Linemark(2);
    Form->UpdateList(&Memo);
    // Column 3 is chosen so that the 0 expected below proves that the jump sets the column as well
    // as the line.
    Memo.SetTextCursor(3, 0, true);
    const QRect rect = Form->ListView->visualItemRect(Form->ListView->topLevelItem(1));
    QTest::mouseClick(Form->ListView->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(Form->ListView->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Memo.CurY(), 6);
    EXPECT_EQ(Memo.CurX(), 0);
    EXPECT_FALSE(Memo.FindScroll());
    // A row whose line lost its mark leaves the caret.
    Linemark(2, false);
    const QRect first = Form->ListView->visualItemRect(Form->ListView->topLevelItem(0));
    QTest::mouseClick(Form->ListView->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(Form->ListView->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(Memo.CurY(), 6);
}

TEST_F(TBookmarksFixture, TheLineCommandsRunTheMainWindowActions) {
    // These buttons only pass on an action name, and they work without a selected row. The fixture
    // records the names and runs nothing, so the memo stays as it is.
    Click(Form->bmCutBookmarkedLines);
    Click(Form->bmCopyBookmarkedLines);
    Click(Form->bmDeleteBookmarkedLines);
    Click(Form->bmBookmarkDuplicateLines);
    EXPECT_EQ(Ran, (QStringList{QStringLiteral("CutBookmarkedLinesAction"), QStringLiteral("CopyBookmarkedLinesAction"),
                                QStringLiteral("DeleteBookmarkedLinesAction"), QStringLiteral("BookmarkDuplicatedLinesAction")}));
}

TEST_F(TBookmarksFixture, LanguageTextsAndTheTextColumnWidth) {
    Texts.insert(QStringLiteral("FindReplace/195"), QStringLiteral("Texte"));
    Texts.insert(QStringLiteral("Misc/398"), QStringLiteral("Leeren"));
    Form->SetLanguage();
    EXPECT_EQ(Form->ListView->headerItem()->text(1), QStringLiteral("Texte"));
    EXPECT_EQ(Form->ListView->headerItem()->text(2), QStringLiteral("Line"));
    EXPECT_EQ(Form->bmClear->toolTip(), QStringLiteral("Leeren"));
    // Without the language section SetLanguage leaves the texts as they are, so "Texte" stays
    // although "Other" is now on offer.
    HasMenu = false;
    Texts.insert(QStringLiteral("FindReplace/195"), QStringLiteral("Other"));
    Form->SetLanguage();
    EXPECT_EQ(Form->ListView->headerItem()->text(1), QStringLiteral("Texte"));
    Form->resize(400, 300);
    // The text column takes what the fixed parts leave: at a width of 400 that is 270.
    EXPECT_EQ(Form->ListView->columnWidth(1), 400 - 40 - 80 - 10);
}

}  // namespace
