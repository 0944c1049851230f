// The real program under Xvfb, as a new user tries its panels and help: Shift+Alt+F11 shows the messages, the
// panel is there again after Ctrl+Q and a new start, View > Panels > Messages hides it; Help > Contents hands the
// manual beside the program to the desktop, Help > Latest Changes opens the history as a document.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace DockPanels_test {

struct TDockRun {
    TChild Process;
    qulonglong Window = 0;
};

bool StartAndShow(TPortableCopy& Copy, TDockRun& Run, const QProcessEnvironment& Env, int Nth) {
    Copy.Start(Run.Process, {}, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

bool Quit(const QString& Display, TDockRun& Run) {
    QuitByKeys(Display, Run.Window, Run.Process);
    return Run.Process->state() == QProcess::NotRunning;
}

// The message panel's visibility as the closing program saved it.
QByteArray MessageEntry(const TPortableCopy& Copy) {
    const QByteArray xml = ReadAll(Copy.DataFolder + "/Data/DockLayout.xml");
    const qsizetype at = xml.indexOf("Name=\"BottomPanelMessage\"");
    return at < 0 ? QByteArray() : xml.mid(at, xml.indexOf('>', at) - at);
}

}  // namespace DockPanels_test

using namespace DockPanels_test;

TEST(DockPanelsXvfb, MessagesComeBackAfterARestartAndHelpGoesOnlineOrToTheHistory) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    PutTestFile(copy.DataFolder + "/ReadMe/History.txt", "Quillon history\n");
    // The desktop's opener: records what it is given.
    const QString bin = copy.Root() + "/bin", opened = copy.Root() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    {
        TDockRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 1));
        ASSERT_TRUE(Keys(x.Display, run.Window, {"shift+alt+F11"}));
        QThread::msleep(500);
        ASSERT_TRUE(Quit(x.Display, run));
    }
    EXPECT_TRUE(MessageEntry(copy).contains("Visible=\"true\"")) << MessageEntry(copy).constData();
    {
        TDockRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 2));
        // View > Panels > Messages: the tenth item of the Panels submenu.
        QStringList keys{"alt+v", "Down", "Right"};
        for (int i = 0; i < 9; ++i) keys << "Down";
        keys << "Return";
        ASSERT_TRUE(Keys(x.Display, run.Window, keys));
        QThread::msleep(300);
        // Help > Contents and Help > Latest Changes through the menu search (Alt+H is taken by the Html menu).
        auto runEntry = [&](const char* Text) { return RunMenuSearch(x.Display, run.Window, copy.TraceFile(), Text); };
        ASSERT_TRUE(runEntry("Contents"));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(opened).contains("/Help/index.htm"); }, 5000));
        ASSERT_TRUE(runEntry("Changes"));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window).endsWith("/ReadMe/History.txt"); }, 10000))
            << WindowCaption(x.Display, run.Window).toStdString();
        ASSERT_TRUE(Quit(x.Display, run));
    }
    // The panel was shown at the second start, then hidden by its View item.
    EXPECT_TRUE(ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2);
    EXPECT_TRUE(MessageEntry(copy).contains("Visible=\"false\"")) << MessageEntry(copy).constData();
    // The contents of the manual beside the program.
    const QByteArray address = ReadAll(opened).trimmed();
    EXPECT_EQ(QFileInfo(QString::fromUtf8(address)).canonicalFilePath(), QFileInfo(copy.App + "/Help/index.htm").canonicalFilePath())
        << address.constData();
}
