// The open-tabs popup: how each way of closing it answers.
#include "app/dialogs/EditorTabForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs the popup modally over the three paths with row 1 preselected; Act closes it.
int RunPopup(const std::function<void(TEditorTabForm&, QWidget& Other)>& Act, bool Chooser = false) {
    TEditorTabForm form;
    if (Chooser) form.MakeChooser("Pick", "Choose one:", "OK", "Cancel");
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

// As a chooser: a click only selects and a click outside closes nothing; a double-click chooses its row on its
// last release, which stays with the dialog; OK, Enter and Cancel answer as their names say.
TEST(EditorTabForm, AsAChooserOnlyADoubleClickOrTheButtonsChoose) {
    auto rowCentre = [](TEditorTabForm& F, int Row) { return F.List()->visualItemRect(F.List()->topLevelItem(Row)).center(); };
    EXPECT_EQ(RunPopup([&](TEditorTabForm& F, QWidget& Other) {
                  QTest::mouseClick(F.List()->viewport(), Qt::LeftButton, {}, rowCentre(F, 0));
                  Other.activateWindow();
                  QTest::qWait(30);
                  EXPECT_TRUE(F.isVisible());
                  EXPECT_EQ(F.List()->currentItem(), F.List()->topLevelItem(0));
                  F.findChild<QPushButton*>("btnCancel")->click();
              }, true), -1);
    EXPECT_EQ(RunPopup([&](TEditorTabForm& F, QWidget&) {
                  QTest::mouseClick(F.List()->viewport(), Qt::LeftButton, {}, rowCentre(F, 2));
                  F.findChild<QPushButton*>("btnOK")->click();
              }, true), 2);
    EXPECT_EQ(RunPopup([](TEditorTabForm& F, QWidget&) { QTest::keyClick(F.List(), Qt::Key_Return); }, true), 1);
    bool openAfterDoubleClick = false, releaseSeenBelow = false;
    EXPECT_EQ(RunPopup([&](TEditorTabForm& F, QWidget&) {
                  QWidget* viewport = F.List()->viewport();
                  const QPoint at = rowCentre(F, 0);
                  QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
                  // (QTest's double-click ends on the double-click event; its release is sent here.)
                  openAfterDoubleClick = F.isVisible() && !F.Closing();
                  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
                  releaseSeenBelow = !QApplication::sendEvent(viewport, &release);
              }, true), 0);
    EXPECT_TRUE(openAfterDoubleClick);
    EXPECT_FALSE(releaseSeenBelow);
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
