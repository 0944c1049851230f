// Under Xvfb: the full-screen exit button leaves full screen when clicked, and each entry makes a new button
// window; the working popup of a job that throws leaves no window behind.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace e2e;

namespace FullScreenButton_test {

// Reads xdotool's text for the window. Output that doesn't match, as when the window is already
// gone, gives a null QRect; its size is 0x0, so it equals no size the tests look for.
QRect Geometry(const QString& Display, const QString& Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", Window}, 3000);
    // Position and Geometry stand on separate lines of the output, so the dot has to match line
    // breaks too. The signs allow for a window partly off the screen's left or top.
    static const QRegularExpression re("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(geo);
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                        : QRect();
}

// The visible windows of a program class with the given size, by id.
QStringList WindowsOfSize(const QString& Display, const QString& Class, const QSize& Size) {
    QStringList r;
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--class", Class}, 3000);
    // xdotool prints one id per line; skipping empty parts drops the piece after the last line
    // break, and a search without hits gives an empty list.
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (Geometry(Display, id).size() == Size) r << id;
    return r;
}

}  // namespace FullScreenButton_test

using namespace FullScreenButton_test;

TEST(FullScreenButtonXvfb, ClickingTheButtonLeavesFullScreenAndEachEntryMakesANewButton) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString doc = copy.Root() + "/docs/a.txt";
    PutTestFile(doc, "Some text.\n");
    TChild run;
    copy.Start(run, {doc}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    QThread::msleep(500);
    // The place to come back to; it has to be read before the first key press.
    const QRect before = Geometry(x.Display, QString::number(window));
    // The button shares its window class with the main window, so its size is what tells them
    // apart.
    const QSize button(27, 25);

    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+alt+Return"}));
    QStringList first;
    // Waiting for exactly one match also makes first[0] below valid.
    ASSERT_TRUE(WaitFor([&] { return (first = WindowsOfSize(x.Display, "Quillon", button)).size() == 1; }, 10000));
    EXPECT_EQ(Geometry(x.Display, first[0]).topLeft(), QPoint(1280 - 70, 40));
    // A click on its button leaves full screen and takes the button window away.
    QThread::msleep(300);
    // The button's corner is at 1210,40 and it measures 27x25, so 1223,52 is about its middle.
    // --sync holds the click back until the pointer has arrived.
    Xdotool(x.Display, {"mousemove", "--sync", QString::number(1280 - 70 + 13), "52", "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return Geometry(x.Display, QString::number(window)) == before; }, 10000));
    // The old button must be gone before the next entry, or the search there could find it again.
    EXPECT_TRUE(WaitFor([&] { return WindowsOfSize(x.Display, "Quillon", button).isEmpty(); }, 5000));
    EXPECT_EQ(run->state(), QProcess::Running) << "the button's own event survived its window";

    // The next entry makes a window of its own.
    QThread::msleep(300);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+alt+Return"}));
    QStringList second;
    ASSERT_TRUE(WaitFor([&] { return (second = WindowsOfSize(x.Display, "Quillon", button)).size() == 1; }, 10000));
    // Different window ids show that the first window was not hidden and reused.
    EXPECT_NE(second[0], first[0]);
    // The same keys that enter full screen leave it, this time without the button.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+alt+Return"}));
    EXPECT_TRUE(WaitFor([&] { return WindowsOfSize(x.Display, "Quillon", button).isEmpty(); }, 5000));

    QuitByKeys(x.Display, window, run);
    EXPECT_EQ(run->state(), QProcess::NotRunning);
}

TEST(WorkingPopupXvfb, AThrowingJobShowsTheWorkingWindowAndLeavesNoneBehind) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // The child gets this folder through its environment; the files "shown" and "gone" appearing
    // in it tell this test when to look at the screen.
    QTemporaryDir marks;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.Display);
    env.insert("QV_WORKING_MARKS", marks.path());
    TChild child;
    child->setProcessEnvironment(env);
    child->start(QvTestBuildDir() + "/tests/app/dialogs/test_app_dialogs",
                 {"--gtest_filter=WorkingPopupX11.AThrowingJobLeavesNoWindowBehind"});
    ASSERT_TRUE(child->waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(marks.filePath("shown")); }, 20000));
    const QString cls = "test_app_dialogs";
    EXPECT_TRUE(WaitFor([&] { return WindowsOfSize(x.Display, cls, QSize(262, 58)).size() == 1; }, 2000));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(marks.filePath("gone")); }, 10000));
    // Checked once without waiting: after the "gone" mark no window of this size may remain.
    EXPECT_TRUE(WindowsOfSize(x.Display, cls, QSize(262, 58)).isEmpty());
    ASSERT_TRUE(child->waitForFinished(10000));
    const QString out = QString::fromLocal8Bit(child->readAll());
    EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
    // Exit code 0 alone is not enough, since a skipped test gives it as well; this line proves
    // that the one test ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}
