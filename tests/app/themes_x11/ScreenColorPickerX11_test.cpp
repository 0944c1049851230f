// The screen picker of the colour picker dialog on X11: the pointer is moved and clicked with xdotool over a window
// filled with a known colour; the pick takes that colour with either button, Escape ends without one, and every way
// out releases the pointer grab and this program's cursor. The test starts an Xvfb of its own and runs itself again
// on it, since the platform of a running program cannot change.
#include "app/themes/WebColorForm.h"
#include "platform/ScreenColorPicker.h"
#include "tests/support/OwnXvfb.h"
#include "tests/support/PumpUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>
#include <functional>

namespace ScreenColorPickerX11_test {

// Runs in two roles told apart by an environment variable. Without it, the parent test starts a
// display and launches this same program with the variable set, while the fixture's tests skip;
// with it, the parent test skips and the fixture's tests do the work. Each of those starts a pick,
// acts through real X input, waits for the pick or the dialog to end, and finally checks that grab
// and cursor are gone. The parent then reads the child's exit code and output.
const char* const kChildVar = "QV_X11_PICKER_CHILD";
// The three channels differ, so swapped red and blue would show up as a wrong colour. As text it
// is #3366CC.
constexpr TColor kSwatch = Colors::Rgb(0x33, 0x66, 0xCC);

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) { return TestSupport::PumpUntil(Condition, TimeoutMs); }

// Whether some client holds the pointer: another connection's grab of the root window fails while it does.
bool PointerGrabbedElsewhere()
{
    // A null display name makes xcb use DISPLAY, the same display the program under test runs on.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // A failed xcb connection is still an object that has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    // The reply can be null, so it is tested before its status is read.
    const bool grabbed = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // If nobody held the pointer, this probe now holds it itself and must give it back.
    if (r && r->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // xcb allocates replies with malloc and leaves freeing them to the caller.
    free(r);
    xcb_flush(c);
    xcb_disconnect(c);
    return grabbed;
}

// Blocks until xdotool has exited, without running the event loop, so the program's reactions are
// waited for afterwards. It returns void because ASSERT_EQ needs that.
void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString(); }

// Places a swatch of known colour and the dialog at fixed screen positions, which the xdotool
// coordinates in the tests rely on. Changing the geometry means changing those points too.
struct TScreenPickerChild : ::testing::Test {
    QWidget Swatch;
    std::unique_ptr<TWebColorForm> Dlg;
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test sees a null Dlg.
        if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "run by ScreenColorPickerX11.RunsOnItsOwnXvfb";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QPalette p = Swatch.palette();
        p.setColor(QPalette::Window, ColorToQColor(kSwatch));
        Swatch.setPalette(p);
        Swatch.setAutoFillBackground(true);
        Swatch.setWindowFlags(Qt::FramelessWindowHint);
        // Covers x 700 to 899 and y 100 to 299; the points (800, 200) and (750, 150) used below
        // fall inside. Without a window frame, no title bar shifts the area.
        Swatch.setGeometry(700, 100, 200, 200);
        Swatch.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Swatch));
        Dlg = std::make_unique<TWebColorForm>(nullptr, nullptr);
        Dlg->move(10, 10);
        Dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
        ASSERT_TRUE(Dlg->btnScreen->isEnabled());
    }
    void StartPick()
    {
        // Parks the pointer away from the swatch, so its colour can only appear after a later
        // move.
        Xdotool({"mousemove", "100", "100"});
        // QTest hands the click straight to the button, so the real pointer need not be over it.
        QTest::mouseClick(Dlg->btnScreen, Qt::LeftButton);
        ASSERT_TRUE(Dlg->PickingColor());
        ASSERT_TRUE(WaitFor([] { return PointerGrabbedElsewhere(); }, 4000)) << "the pointer is grabbed while picking";
        EXPECT_TRUE(QGuiApplication::overrideCursor());
    }
    // Call it after the pick has ended: the picking flag is checked at once, and only the grab is
    // given time to go.
    void ExpectReleased()
    {
        EXPECT_FALSE(Dlg->PickingColor());
        EXPECT_TRUE(WaitFor([] { return !PointerGrabbedElsewhere(); }, 4000)) << "the grab is released";
        EXPECT_FALSE(QGuiApplication::overrideCursor());
    }
};

TEST(ScreenColorPickerX11, RunsOnItsOwnXvfb)
{
    if (!qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "the child runs its own part";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool missing (scripts/install-deps.sh)";
    TOwnXvfb x;
    ASSERT_TRUE(x.Start());
    const TChildRun child = RunSelfOnDisplay(x.Display, kChildVar, QStringLiteral("TScreenPickerChild.*"), 90000);
    ASSERT_TRUE(child.Finished) << "the child did not finish\n" << child.Output.toStdString();
    const QString& out = child.Output;
    EXPECT_EQ(child.ExitCode, 0) << out.toStdString();
    // Skipped tests also give exit code 0, so each test's OK line is required as proof that it
    // ran. A new fixture test needs its name added here.
    for (const char* name : {"TakesThePixelUnderTheClick", "TheRightButtonPicksToo", "EscapeEndsWithoutAColour"})
        EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] TScreenPickerChild.") + QLatin1String(name))) << name << "\n" << out.toStdString();
}

TEST_F(TScreenPickerChild, TakesThePixelUnderTheClick)
{
    // Reads the pixel directly before any pick, which separates a wrong screen read from a fault
    // in the picking.
    EXPECT_EQ(TScreenColorPicker::PixelAt(QPoint(800, 200)), kSwatch);
    StartPick();
    Xdotool({"mousemove", "800", "200"});
    // The timer shows the pixel under the pointer before the click.
    EXPECT_TRUE(WaitFor([&] { return Dlg->Label1->text().startsWith(QStringLiteral("#3366CC\r\n")); }, 6000))
        << Dlg->Label1->text().toStdString();
    EXPECT_EQ(Dlg->Label1->text(), ColorFormats::ScreenPickText("#", kSwatch));
    Xdotool({"click", "1"});
    EXPECT_TRUE(WaitFor([&] { return !Dlg->PickingColor(); }, 6000));
    EXPECT_EQ(Dlg->PreviewColor(), kSwatch);
    EXPECT_EQ(Dlg->Edit1->text(), "#3366CC");
    EXPECT_TRUE(Dlg->isVisible());
    ExpectReleased();
}

TEST_F(TScreenPickerChild, TheRightButtonPicksToo)
{
    StartPick();
    // Move and right click (button 3) go in one command, with no wait for the label to show the
    // colour first.
    Xdotool({"mousemove", "750", "150", "click", "3"});
    EXPECT_TRUE(WaitFor([&] { return !Dlg->PickingColor(); }, 6000));
    EXPECT_EQ(Dlg->PreviewColor(), kSwatch);
    ExpectReleased();
}

TEST_F(TScreenPickerChild, EscapeEndsWithoutAColour)
{
    StartPick();
    // The pointer rests on the swatch when Escape arrives, so a colour was there to take, yet the
    // preview must stay white. Unlike a pick, Escape also closes the dialog.
    Xdotool({"mousemove", "800", "200", "key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return !Dlg->isVisible(); }, 6000));
    EXPECT_EQ(Dlg->result(), QDialog::Rejected);
    EXPECT_EQ(Dlg->SelColor, clNone);
    EXPECT_EQ(Dlg->PreviewColor(), clWhite);
    ExpectReleased();
}

}  // namespace ScreenColorPickerX11_test
