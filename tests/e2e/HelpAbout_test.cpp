// The real program under Xvfb, as a new user starts it: the splash screen shows while the window is made and is
// gone once it is shown; Help > About opens the About box, which Escape closes; F1 hands the online help's
// address to the desktop's opener (a stand-in xdg-open first on PATH).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(HelpAboutXvfb, SplashDuringStartAboutBoxAndF1) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QString bin = copy.Root() + "/bin", opened = copy.Root() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    TChild process;
    copy.Start(process, {}, env);
    // The splash screen, seen while the start runs.
    bool splashSeen = false;
    qulonglong window = 0;
    WaitFor([&] {
        if (!splashSeen && WindowByName(x.Display, "^Splash screen$") != 0) splashSeen = true;
        return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!");
    }, 60000);
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QByteArray trace = ReadAll(copy.TraceFile());
    EXPECT_TRUE(trace.contains("FormCreate() - Splash screen shown!"));
    EXPECT_TRUE(trace.contains("FormShow() - Splash screen closed!"));
    EXPECT_LT(trace.indexOf("Splash screen shown"), trace.indexOf("Splash screen closed"));
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(WindowByName(x.Display, "^Splash screen$"), 0u);

    // Help > About through the menu search (Alt+H is the Html menu's), closed with Escape.
    qulonglong about = 0;
    for (int i = 0; i < 3 && !about; ++i) {
        Keys(x.Display, window, {"ctrl+h"});
        QThread::msleep(300);
        Xdotool(x.Display, {"type", "--delay", "30", "About"}, 10000);
        QThread::msleep(500);
        Keys(x.Display, window, {"Return"});
        WaitFor([&] { return (about = WindowByName(x.Display, "About$")) != 0; }, 5000);
    }
    ASSERT_NE(about, 0u);
    Keys(x.Display, about, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "About$") == 0; }, 5000));

    ASSERT_TRUE(Keys(x.Display, window, {"F1"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(opened).contains("/Help/index.htm"); }, 10000)) << ReadAll(opened).constData();
    EXPECT_EQ(ReadAll(opened).trimmed(), "https://quillon.example.org/Help/index.htm");
    for (int i = 0; i < 3 && process->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        process->waitForFinished(5000);
    }
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}
