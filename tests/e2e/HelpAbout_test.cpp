// The real program under Xvfb, as a new user starts it: the splash screen shows while the window is made and is
// gone once it is shown; Help > About opens the About box, which Escape closes; F1 hands the shipped manual's
// contents page to the desktop's opener (a stand-in xdg-open first on PATH), and so does the Help menu's bug-report
// entry with the prepared mail, offered because the deployment names a support address.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include "app/shell/DataFolder.h"

#include <QSysInfo>
#include <QUrl>

#include <gtest/gtest.h>

using namespace e2e;

TEST(HelpAboutXvfb, SplashDuringStartAboutBoxAndF1) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[BugReport]\r\nSupportAddress=bugs@quillon.test\r\n"));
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
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "About"));
    qulonglong about = 0;
    ASSERT_TRUE(WaitFor([&] { return (about = WindowByName(x.Display, "About$")) != 0; }, 15000));
    Keys(x.Display, about, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "About$") == 0; }, 5000));

    // F1: the contents of the manual beside the program, a local file that is there.
    ASSERT_TRUE(Keys(x.Display, window, {"F1"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(opened).contains("/Help/index.htm"); }, 10000)) << ReadAll(opened).constData();
    const QString contents = QString::fromUtf8(ReadAll(opened).trimmed());
    EXPECT_EQ(QFileInfo(contents).canonicalFilePath(), QFileInfo(copy.App + "/Help/index.htm").canonicalFilePath()) << contents.toStdString();
    EXPECT_TRUE(QFileInfo(contents).isFile());
    EXPECT_TRUE(ReadAll(contents).contains("getting-started.htm"));

    // Help > the bug-report entry, chosen in the menu (Forum and Donation are shown only when the settings name a
    // site).
    const QByteArray subject = QUrl::toPercentEncoding(QStringLiteral("Qv Quillon ") + QuillonVersionText +
                                                       QStringLiteral(" - Bug Report"));
    const QByteArray body = QUrl::toPercentEncoding(
        QStringLiteral("Description of the problem and steps to reproduce the issue: (") +
        QSysInfo::prettyProductName() + QStringLiteral(" (version ") + QSysInfo::kernelVersion() + QStringLiteral("))"));
    const QByteArray mail = "mailto:bugs@quillon.test?subject=" + subject + "&body=" + body;
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HelpMenu", "mHelpBugReport"}));
    WaitFor([&] { return ReadAll(opened).contains("mailto:"); }, 20000);
    const QList<QByteArray> addresses = ReadAll(opened).trimmed().split('\n');
    ASSERT_EQ(addresses.size(), 2) << ReadAll(opened).constData();
    EXPECT_EQ(addresses[1], mail);
    QuitByKeys(x.Display, window, process);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}

// A desktop without a browser (its opener finds none and ends with 3) and a command prompt whose program is not
// installed: Help > Contents (F1) and Tools > Command Prompt each say what is missing and how to set it.
TEST(HelpAboutXvfb, HelpWithoutABrowserAndAMissingTerminalSayWhatToInstallOrSet) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Tools]\r\nCommand=quillon-missing-terminal --login\r\n"));
    const QString bin = copy.Root() + "/bin";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    TChild process;
    copy.Start(process, {}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    // Each way in (tried again while no box came): the message box it brings up, its text (as the trace keeps it),
    // and the box closed again.
    auto message = [&](const std::function<void()>& WayIn) {
        const qsizetype before = TracedMessages(copy.TraceFile()).size();
        qulonglong box = 0;
        for (int i = 0; i < 3 && !box; ++i) {
            WayIn();
            WaitFor([&] { return (box = WindowByName(x.Display, "^Quillon$")) != 0; }, 5000);
        }
        if (!box) return QString();
        const QStringList shown = TracedMessages(copy.TraceFile());
        EXPECT_EQ(shown.size(), before + 1) << shown.join('\n').toStdString();
        const QString text = shown.value(before);
        Keys(x.Display, box, {"Return"});
        EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Quillon$") == 0; }, 5000));
        return text;
    };
    const QString help = message([&] { Keys(x.Display, window, {"F1"}); });
    for (const QString& part : {QString("No program could open this:"), copy.App + "/Help/index.htm",
                                QString("xdg-settings set default-web-browser"), QString("BROWSER")})
        EXPECT_TRUE(help.contains(part)) << part.toStdString() << " in: " << help.toStdString();
    // Tools > Terminal...
    const QString prompt = message([&] { ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ToolsMenu", "ToolsCmd"}); });
    for (const QString& part : {QString("This program was not found:"), QString("quillon-missing-terminal"),
                                QString("[Tools] Command"), copy.DataFolder + "/Quillon.ini"})
        EXPECT_TRUE(prompt.contains(part)) << part.toStdString() << " in: " << prompt.toStdString();
    QuitByKeys(x.Display, window, process);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}
