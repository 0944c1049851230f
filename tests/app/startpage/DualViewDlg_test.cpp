// The three-choice message dialog: the built-in texts without a language file, "Close the files" checked,
// Cancel and the close box give Cancel, OK gives the checked answer, a caller's captions and a hidden check box.
#include "app/startpage/DualViewDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace DualViewDlgTest {

TEST(DualViewMessage, BuiltInTextsAndCloseChecked) {
    TDualViewMessage d;
    EXPECT_EQ(d.windowTitle(), "Qv Quillon");
    EXPECT_EQ(d.TntLabel1->text(), "The right view has open files. What do you want to do?");
    EXPECT_EQ(d.rbClose->text(), "Close the files");
    EXPECT_EQ(d.rbMove->text(), "Move the files to the left");
    EXPECT_EQ(d.rbHide->text(), "Hide the files");
    EXPECT_EQ(d.cbAlways->text(), "Do not show again");
    EXPECT_EQ(d.btnOk->text(), "Ok");
    EXPECT_EQ(d.btnCancel->text(), "Cancel");
    EXPECT_TRUE(d.LabelHeader->text().isEmpty());
    EXPECT_TRUE(d.rbClose->isChecked());
    EXPECT_FALSE(d.cbAlways->isChecked());
    EXPECT_TRUE(d.btnOk->isDefault());
    // The callback gets a section and a key, and an empty answer falls back to the built-in text.
    // Here it knows just Misc/14121, the caption of rbMove. This title also starts with a blank.
    TDualViewMessage styled(nullptr, [](const QString& S, const QString& K) { return S == "Misc" && K == "14121" ? QString("Links") : QString(); }, true);
    EXPECT_EQ(styled.windowTitle(), " Qv Quillon");
    EXPECT_EQ(styled.rbMove->text(), "Links");
}

TEST(DualViewMessage, CancelCloseBoxAndOkThroughRealEvents) {
    {
        TDualViewMessage d;
        // exec() blocks, so the click is queued beforehand and delivered by the dialog's own event
        // loop.
        QTimer::singleShot(0, &d, [&] { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
    }
    {
        TDualViewMessage d;
        QTimer::singleShot(0, &d, [&] { d.close(); });  // the window's close box
        EXPECT_EQ(d.exec(), QDialog::Rejected);
    }
    {
        TDualViewMessage d;
        QTimer::singleShot(0, &d, [&] {
            // Clicks 5 pixels from the left edge at half height, on the indicator, because the
            // middle of a wide button can lie beyond its caption, where a click does nothing.
            QTest::mouseClick(d.rbHide, Qt::LeftButton, {}, QPoint(5, d.rbHide->height() / 2));
            QTest::mouseClick(d.cbAlways, Qt::LeftButton, {}, QPoint(5, d.cbAlways->height() / 2));
            // Return is sent to the dialog, not to a button, and so reaches the default one,
            // btnOk.
            QTest::keyClick(&d, Qt::Key_Return);
        });
        EXPECT_EQ(d.exec(), QDialog::Accepted);
        // The dialog is a local that outlives exec(), so a caller can read the choice from its
        // buttons after it has closed.
        EXPECT_TRUE(d.rbHide->isChecked());
        EXPECT_FALSE(d.rbClose->isChecked());
        EXPECT_TRUE(d.cbAlways->isChecked());
    }
}

TEST(DualViewMessage, ACallersCaptionsAndAHiddenCheckBox) {
    TDualViewMessage d;
    d.LabelHeader->setText("Clips");
    d.TntLabel1->setText("Synchronise?");
    d.rbMove->setText("Keep mine");
    // Radio buttons of one parent exclude each other, so this also clears rbClose, the initial
    // choice.
    d.rbMove->setChecked(true);
    // A child hidden explicitly stays hidden when its parent is shown, so this may come before
    // show(). The isVisible checks need the dialog on screen, as children of a hidden window count
    // as invisible.
    d.cbAlways->hide();
    d.show();
    EXPECT_EQ(d.TntLabel1->text(), "Synchronise?");
    EXPECT_TRUE(d.rbMove->isChecked());
    EXPECT_FALSE(d.rbClose->isChecked());
    EXPECT_FALSE(d.cbAlways->isVisible());
    EXPECT_TRUE(d.rbMove->isVisible());
    EXPECT_DOUBLE_EQ(d.TntLabel1->font().pointSizeF(), QApplication::font().pointSizeF());
}

}  // namespace DualViewDlgTest
