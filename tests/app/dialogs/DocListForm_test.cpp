// The Ctrl+Tab switcher's rows: the three orders, the start row and the step, the keys and the labels.
#include "app/dialogs/DocListForm.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

namespace {

QList<TDocListItem> Tabs(const QStringList& Captions, const QList<int>& Tags) {
    QList<TDocListItem> tabs;
    for (int i = 0; i < Captions.size(); ++i) {
        TDocListItem item;
        item.Caption = Captions[i];
        item.Hint = "/docs/" + Captions[i];
        item.PageIndex = i;
        item.Tag = Tags.value(i);
        tabs << item;
    }
    return tabs;
}

QStringList Rows(const TTabDocListForm& Form) {
    QStringList rows;
    for (int i = 0; i < Form.RowCount(); ++i) rows << Form.ListBox()->item(i)->text();
    return rows;
}

TEST(TabDocListForm, OrdersStartRowAndOneStep) {
    // Tabs c, a, B with c active (position 0); b was activated before c, a longest ago.
    const auto tabs = Tabs({"c.txt", "a.txt", "B.txt"}, {3, 1, 2});
    struct TCase {
        bool Asc, Mru, Forward;
        QStringList Rows;
        QString Selected;
    };
    const TCase cases[] = {
        {false, false, true, {"c.txt", "a.txt", "B.txt"}, "a.txt"},   // tab order: the next tab
        {false, false, false, {"c.txt", "a.txt", "B.txt"}, "B.txt"},  // back from the first: the last
        {true, false, true, {"a.txt", "B.txt", "c.txt"}, "a.txt"},    // alphabetical, from c: wraps to the first
        {true, false, false, {"a.txt", "B.txt", "c.txt"}, "B.txt"},
        {false, true, true, {"c.txt", "B.txt", "a.txt"}, "B.txt"},    // most recent first: the one before
        {false, true, false, {"c.txt", "B.txt", "a.txt"}, "a.txt"},   // back: the least recently used
        {true, true, true, {"a.txt", "B.txt", "c.txt"}, "a.txt"},     // alphabetical wins over recent
    };
    for (const TCase& c : cases) {
        TTabDocListForm form(nullptr);
        form.FNextTabForward = c.Forward;
        form.Fill(tabs, 0, c.Asc, c.Mru);
        EXPECT_EQ(Rows(form), c.Rows) << c.Asc << c.Mru << c.Forward;
        ASSERT_TRUE(form.SelectedItem());
        EXPECT_EQ(form.SelectedItem()->Caption, c.Selected) << c.Asc << c.Mru << c.Forward;
        EXPECT_EQ(form.CaptionLabel(), c.Selected);
        EXPECT_EQ(form.PathLabel(), "/docs/" + c.Selected);
        // The row keeps its tab's place in the group.
        EXPECT_EQ(tabs[form.SelectedItem()->PageIndex].Caption, c.Selected);
    }
}

TEST(TabDocListForm, OneDocumentNoDocumentAndTwoOfTheSameCaption) {
    TTabDocListForm form(nullptr);
    for (bool forward : {true, false}) {
        form.FNextTabForward = forward;
        form.Fill(Tabs({"only.txt"}, {5}), 0, false, true);
        EXPECT_EQ(form.SelectedRow(), 0);
    }
    form.Fill({}, -1, false, false);
    EXPECT_EQ(form.RowCount(), 0);
    EXPECT_EQ(form.SelectedItem(), nullptr);
    EXPECT_EQ(form.CaptionLabel(), "");
    EXPECT_EQ(form.PathLabel(), "");
    // Alphabetical with the active tab's caption twice: the start is the first of them (then one step on).
    auto twins = Tabs({"z.txt", "same.txt", "same.txt"}, {});
    twins[2].Hint = "/other/same.txt";
    form.FNextTabForward = true;
    form.Fill(twins, 2, true, false);
    EXPECT_EQ(form.SelectedRow(), 1);
}

TEST(TabDocListForm, KeysMoveAndWrapAndEveryOtherKeyIsSwallowed) {
    TTabDocListForm form(nullptr);
    form.FNextTabForward = true;
    form.Fill(Tabs({"a", "b", "c", "d"}, {}), 0, false, false);
    form.ShowCentred();
    ASSERT_EQ(form.SelectedRow(), 1);
    struct TStep {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Row;
    };
    const TStep steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 2},
                           {Qt::Key_Down, Qt::ControlModifier, 3},
                           {Qt::Key_Tab, Qt::ControlModifier, 0},
                           {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
                           {Qt::Key_Up, Qt::NoModifier, 2},
                           {Qt::Key_Escape, Qt::ControlModifier, 2},
                           {Qt::Key_Return, Qt::ControlModifier, 2},
                           {Qt::Key_Home, Qt::ControlModifier, 0},
                           {Qt::Key_Up, Qt::ControlModifier, 3},
                           {Qt::Key_End, Qt::NoModifier, 3},
                           {Qt::Key_X, Qt::NoModifier, 3}};
    for (const TStep& s : steps) {
        QTest::keyClick(&form, s.Key, s.Mods);
        EXPECT_EQ(form.SelectedRow(), s.Row) << s.Key;
        EXPECT_EQ(form.CaptionLabel(), form.SelectedItem()->Caption);
    }
    // Esc does not close it: Ctrl's release decides.
    EXPECT_TRUE(form.isVisible());
    // A double-click activates that row's tab at once.
    int activated = -1;
    form.OnActivateTab = [&](int Page) { activated = Page; };
    QListWidget* list = form.ListBox();
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form.SelectedRow(), 1);
    EXPECT_EQ(form.CaptionLabel(), "b");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(activated, 1);
}

}  // namespace
