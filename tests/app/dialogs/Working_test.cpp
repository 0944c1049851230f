// The working popup: shown and painted before the work, above the main window's middle, and gone when the work
// throws. Under X11 the end-to-end suite runs the second test in a process of its own and watches its windows.
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/Working.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <stdexcept>

namespace Working_test {

QList<QWidget*> VisibleWorking() {
    QList<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TWorking*>(w) && w->isVisible()) r << w;
    return r;
}

TEST(WorkingPopup, ShowsWorkingAboveTheMiddleOfTheMainWindowAndLeavesWhenTheWorkThrows) {
    QWidget main;
    main.setGeometry(100, 100, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    DialogEnvironment().MainWindow = &main;
    QWidget* seen = nullptr;
    bool painted = false;
    try {
        TWorkingScope working;
        TWorking* f = working.Form();
        seen = f;
        painted = f->isVisible() && QTest::qWaitForWindowExposed(f, 0);
        EXPECT_EQ(f->scPanel1->text(), "Working...");
        EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(f->size(), QSize(262, 58));
        const QPoint off = f->frameGeometry().center() - main.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(VisibleWorking().isEmpty());
    DialogEnvironment() = TDialogEnvironment();
}

// Run by the end-to-end suite under X11 with QV_WORKING_MARKS naming a folder: marks "shown" while the work runs
// and "gone" after it threw, then waits so that the suite can look for the window in between.
TEST(WorkingPopupX11, AThrowingJobLeavesNoWindowBehind) {
    const QString marks = qEnvironmentVariable("QV_WORKING_MARKS");
    if (marks.isEmpty()) GTEST_SKIP() << "run by the end-to-end suite";
    auto mark = [&](const char* Name) {
        QFile f(marks + "/" + Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    try {
        TWorkingScope working;
        mark("shown");
        QThread::msleep(2500);  // the work: no events handled meanwhile
        throw std::runtime_error("conversion failed");
    } catch (const std::runtime_error&) {
    }
    QApplication::processEvents();
    mark("gone");
    QThread::msleep(2500);
    EXPECT_TRUE(VisibleWorking().isEmpty());
}

}  // namespace Working_test
