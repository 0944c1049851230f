// The open-tabs popup: how each way of closing it answers.
#include "app/dialogs/EditorTabForm.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs the popup modally over the three paths with row 1 preselected; Act closes it.
int RunPopup(const std::function<void(TEditorTabForm&, QWidget& Other)>& Act) {
    TEditorTabForm form;
    QWidget other;
    other.resize(50, 50);
    other.show();
    form.SetColumnCaptions("Name", "Path");
    form.FillList({"/d/a.txt", "/d/b.txt", "/d/c.txt"}, 1);
    QTimer::singleShot(0, &form, [&] {
        form.activateWindow();
        QTest::qWait(30);
        Act(form, other);
    });
    QTimer::singleShot(3000, &form, [&] { form.reject(); });
    form.exec();
    return form.SelectedIndex();
}

TEST(EditorTabForm, AnswersByTheWayItCloses) {
    EXPECT_EQ(RunPopup([](TEditorTabForm& F, QWidget&) { QTest::keyClick(F.List(), Qt::Key_Escape); }), -1);
    EXPECT_EQ(RunPopup([](TEditorTabForm& F, QWidget&) { QTest::keyClick(F.List(), Qt::Key_Return); }), 1);
    EXPECT_EQ(RunPopup([](TEditorTabForm& F, QWidget&) {
                  QTest::keyClick(F.List(), Qt::Key_Down);
                  QTest::keyClick(F.List(), Qt::Key_Space);
              }), 2);
    // A click outside takes the preselected row.
    EXPECT_EQ(RunPopup([](TEditorTabForm&, QWidget& Other) { Other.activateWindow(); }), 1);
    // A press on a row takes that row.
    EXPECT_EQ(RunPopup([](TEditorTabForm& F, QWidget&) {
                  QTreeWidget* list = F.List();
                  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
              }), 0);
}

TEST(EditorTabForm, RowsShowNameAndFullPathAndAPreselectionOutsideSelectsNone) {
    TEditorTabForm form;
    form.FillList({"/d/a.txt", "/e/b.txt"}, 5);
    ASSERT_EQ(form.List()->topLevelItemCount(), 2);
    EXPECT_EQ(form.List()->topLevelItem(1)->text(0), "b.txt");
    EXPECT_EQ(form.List()->topLevelItem(1)->text(1), "/e/b.txt");
    form.CloseWith(false);
    EXPECT_EQ(form.SelectedIndex(), -1);
}

}  // namespace
