// The virtual desktops through the window-manager hints: under openbox on an Xvfb of the test's own, and the
// disabled answers without a window manager. Each half runs in a child on that display.
#include "app/shell/VirtualDesktopManager.h"
#include "platform/Exception.h"
#include "platform/X11Desktops.h"
#include "tests/support/OwnXvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace {

const char kDesktopsChild[] = "QV_VIRTUAL_DESKTOPS_CHILD";

bool WaitForCondition(const std::function<bool()>& Condition, int TimeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < TimeoutMs) {
        if (Condition()) return true;
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return Condition();
}

void RunChild(bool WithWindowManager, const QString& Filter) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || (WithWindowManager && QStandardPaths::findExecutable("openbox").isEmpty()))
        GTEST_SKIP() << "Xvfb or openbox missing (scripts/install-deps.sh)";
    TOwnXvfb x;
    ASSERT_TRUE(x.Start());
    QProcess wm;
    if (WithWindowManager) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display);
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::MergedChannels);
        // openbox's own defaults: no configuration of the user is read.
        wm.start("openbox", {"--config-file", "/etc/xdg/openbox/rc.xml", "--sm-disable"});
        ASSERT_TRUE(wm.waitForStarted(5000));
        QThread::msleep(800);
    }
    const TChildRun child = RunSelfOnDisplay(x.Display, kDesktopsChild, Filter, 60000);
    if (WithWindowManager) {
        wm.kill();
        wm.waitForFinished(5000);
    }
    ASSERT_TRUE(child.Finished) << child.Output.toStdString();
    EXPECT_EQ(child.ExitCode, 0) << child.Output.toStdString();
    EXPECT_TRUE(child.Output.contains("[       OK ] " + Filter)) << child.Output.toStdString();
}

}  // namespace

TEST(VirtualDesktopsX11, UnderAWindowManager) { RunChild(true, "VirtualDesktopsChild.FollowTheWindowManager"); }
TEST(VirtualDesktopsX11, WithoutAWindowManager) { RunChild(false, "VirtualDesktopsChild.AnswerDisabled"); }

TEST(VirtualDesktopsChild, FollowTheWindowManager) {
    if (qEnvironmentVariableIsEmpty(kDesktopsChild)) GTEST_SKIP() << "run by VirtualDesktopsX11";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // openbox announces itself a moment after it starts, and its desktops a moment after that.
    ASSERT_TRUE(WaitForCondition([] {
        int n = 0;
        return X11Desktops::Available() && X11Desktops::DesktopCount(n) == X11Desktops::kOk;
    }, 10000));
    TVirtualDesktopManager m;
    ASSERT_TRUE(m.Enabled());
    int count = 0;
    ASSERT_EQ(X11Desktops::DesktopCount(count), X11Desktops::kOk);
    EXPECT_GE(count, 1);
    EXPECT_EQ(m.Count(), count);
    EXPECT_EQ(m.CurrentDesktopIndex(), 0);
    EXPECT_EQ(m.Desktops(0)->IdAsString(), m.Desktops(0)->Id().toString().toUpper());
    EXPECT_EQ(m.Desktops(count), nullptr);

    // Creating and switching.
    ASSERT_TRUE(m.CreateDesktopAndSwitch()) << m.LastError();
    EXPECT_EQ(m.Count(), count + 1);
    int now = -1;
    X11Desktops::CurrentDesktop(now);
    EXPECT_EQ(now, count);
    EXPECT_TRUE(m.Desktops(count)->IsCurrent());
    ASSERT_TRUE(m.SwitchToDesktop(0));
    X11Desktops::CurrentDesktop(now);
    EXPECT_EQ(now, 0);
    EXPECT_EQ(m.CurrentDesktop(), m.Desktops(0));

    // A window of ours: on the current desktop, moved, pinned to all.
    QWidget w;
    w.resize(200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const TWindowHandle wnd = w.winId();
    ASSERT_TRUE(WaitForCondition([&] { return m.GetWindowDesktop(wnd) != nullptr; }, 5000));
    // The window manager may name the window's desktop before it lists the window among its clients.
    EXPECT_TRUE(WaitForCondition([&] { return m.IsWindowHaveView(wnd); }, 5000));
    EXPECT_TRUE(m.IsWindowOnCurrentDesktop(wnd));
    EXPECT_EQ(m.GetWindowDesktop(wnd), m.Desktops(0));
    ASSERT_TRUE(m.MoveWindowToDesktop(wnd, count)) << m.LastError();
    std::uint32_t on = 0;
    X11Desktops::WindowDesktop(wnd, on);
    EXPECT_EQ(on, std::uint32_t(count));
    EXPECT_FALSE(m.IsWindowOnCurrentDesktop(wnd));
    EXPECT_TRUE(m.Desktops(count)->IsWindowVisible(wnd));
    ASSERT_TRUE(m.PinWindow(wnd));
    EXPECT_TRUE(m.IsPinnedWindow(wnd));
    EXPECT_TRUE(m.IsWindowOnCurrentDesktop(wnd));
    EXPECT_EQ(m.GetWindowDesktop(wnd), nullptr);
    ASSERT_TRUE(m.UnpinWindow(wnd));
    EXPECT_FALSE(m.IsPinnedWindow(wnd));
    // What the hints cannot do answers false with the error kept.
    HRESULT reported = 0;
    m.OnError = [&](TVirtualDesktopManager*, HRESULT E) { reported = E; };
    EXPECT_FALSE(m.PinApplication(wnd));
    EXPECT_EQ(m.LastError(), X11Desktops::kNotImplemented);
    EXPECT_EQ(reported, X11Desktops::kNotImplemented);
    EXPECT_FALSE(m.RemoveDesktop(0, 1));  // not the last desktop

    // Removing the last desktop moves its windows to the fallback.
    ASSERT_TRUE(m.MoveWindowToDesktop(wnd, count));
    ASSERT_TRUE(m.RemoveDesktop(count)) << m.LastError();
    EXPECT_EQ(m.Count(), count);
    X11Desktops::DesktopCount(now);
    EXPECT_EQ(now, count);
    X11Desktops::WindowDesktop(wnd, on);
    EXPECT_EQ(on, 0u);
}

TEST(VirtualDesktopsChild, AnswerDisabled) {
    if (qEnvironmentVariableIsEmpty(kDesktopsChild)) GTEST_SKIP() << "run by VirtualDesktopsX11";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TVirtualDesktopManager m;
    EXPECT_FALSE(m.Enabled());
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.CurrentDesktopIndex(), -1);
    EXPECT_EQ(m.CurrentDesktop(), nullptr);
    EXPECT_FALSE(m.CreateDesktop());
    EXPECT_FALSE(m.SwitchToDesktop(0));
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(m.MoveWindowToDesktop(w.winId(), 0));
    EXPECT_FALSE(m.IsWindowOnCurrentDesktop(w.winId()));
    EXPECT_EQ(m.GetWindowDesktop(w.winId()), nullptr);
    EXPECT_FALSE(m.PinWindow(w.winId()));
    EXPECT_EQ(m.LastError(), X11Desktops::kNoWindowManager);
}

TEST(VirtualDesktopsRefs, FreedOnlyAfterTheLastRelease) {
    // Offscreen: no X11 platform, so the manager is disabled from the start.
    if (!qEnvironmentVariableIsEmpty(kDesktopsChild)) GTEST_SKIP();
    auto* m = new TVirtualDesktopManager;
    EXPECT_FALSE(m->Enabled());
    EXPECT_EQ(m->LastError(), X11Desktops::kNotImplemented);
    EXPECT_EQ(m->AddRef(), 1);
    TNonRefInterfacedObject::Free(m);  // still referenced: kept
    EXPECT_EQ(m->RefCount(), 1);
    EXPECT_EQ(m->Release(), 0);  // the last release frees it
    auto* d = new TVirtualDesktopManager;
    TNonRefInterfacedObject::Free(d);
    auto* e = new TVirtualDesktopManager;
    EXPECT_THROW(e->Release(), Exception);
    TNonRefInterfacedObject::Free(e);
}
