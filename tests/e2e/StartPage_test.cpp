// The Home tab's start page in the real program under Xvfb on a fresh data folder: three files opened and closed
// are listed; typing part of one name ranks it first and marks it, Enter opens exactly that file; ".txt" under
// "Text file" makes a new text document; "Recently closed" is written as MRU_Open=0 with the settings.
#include "E2eSupport.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace e2e;

namespace startpage_e2e {

// The Support button of the Home page's help toolbar, from the main window's top-left.
const QPoint kSupportButton(190, 68);

TEST(StartPageXvfb, FilterEnterOpensNewTreeMakesADocumentRecentlyClosedIsKept) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("gamma.txt"); }, 5000));
    for (int i = 0; i < 3; ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << i;
    }
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    // Showing Home gives the filter box the focus in the same step.
    Xdotool(x.Display, {"type", "--delay", "40", "gam"}, 10000);
    Keys(x.Display, window, {"Return"});
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith("/gamma.txt"); }, 5000)) << caption().toStdString();

    // Back on Home: ".txt" under "Text file" in the New tree makes a new text document.
    const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000);
    const QString pos = geo.mid(geo.indexOf("Position: ") + 10).section(u' ', 0, 0);
    const QPoint origin(pos.section(u',', 0, 0).toInt(), pos.section(u',', 1, 1).toInt());
    auto click = [&](int X, int Y, const char* Repeat) {
        Xdotool(x.Display, {"mousemove", QString::number(origin.x() + X), QString::number(origin.y() + Y)}, 3000);
        Xdotool(x.Display, {"click", "--repeat", QLatin1String(Repeat), "--delay", "80", "1"}, 3000);
    };
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    click(22, 148, "1");   // the arrow of "Text file"
    click(90, 166, "2");   // its ".txt"
    EXPECT_TRUE(WaitFor([&] { return caption().contains("New") && caption().endsWith(".txt"); }, 5000)) << caption().toStdString();
    // "Recently closed" is written with the settings.
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    click(826, 132, "1");
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        QProcess::execute("import", {"-display", x.Display, "-window", "root", qEnvironmentVariable("QV_SHOTS") + "/home-closed.png"});
    Keys(x.Display, window, {"ctrl+q"});
    // The new document asks to be saved: No.
    qulonglong question = 0;
    if (WaitFor([&] { return (question = WindowByName(x.Display, "^Confirm|^Quillon$")) != 0 && question != window; }, 3000))
        Keys(x.Display, question, {"alt+n"});
    EXPECT_TRUE(q->waitForFinished(15000));
    const QByteArray settings = ReadAll(copy.DataFolder + "/Quillon.ini");
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(settings.constData() + 2), (settings.size() - 2) / 2)
                    .contains("MRU_Open=0"))
        << QString::fromUtf16(reinterpret_cast<const char16_t*>(settings.constData() + 2), (settings.size() - 2) / 2)
               .section("[EditorMisc]", 1, 1).left(300).toStdString();
}

// A saved session on the Sessions page: Enter on it opens its files; the help toolbar's Support > Check for
// Updates opens the update dialog.
TEST(StartPageXvfb, SessionsPageRestoresASessionSupportChecksForUpdates) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The update check goes nowhere: a closed port on loopback.
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\nUpdateServer=https://127.0.0.1:9/\r\n"));
    QStringList files;
    for (const char* n : {"first.txt", "second.txt"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    {
        TMemIniFileW sessions(copy.DataFolder + "/Data/Sessions.ini", 1200);
        sessions.WriteString("Work", "Desc", "two files");
        sessions.WriteBool("Work", "IncludeFiles", true);
        sessions.WriteBool("Work", "IncludeProject", false);
        sessions.WriteString("Work", "RemoteFileSupport", "1");
        sessions.WriteString("Work", "LeftFiles", files.join(u'\t'));
        sessions.WriteInteger("Work", "TabGroups1", 1);
        sessions.WriteInteger("Work", "TabGroups2", 0);
        sessions.WriteInteger("Work", "TabGroups3", 0);
        sessions.UpdateFile();
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 30000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    // Left from the files' filter box goes round to the Sessions page; Down picks the session, Enter opens it.
    Keys(x.Display, window, {"Left"});
    QThread::msleep(300);
    Keys(x.Display, window, {"Down", "Return"});
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    EXPECT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + files[0]) && trace().contains("Loaded: " + files[1]); }, 10000))
        << trace().right(600).toStdString();
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith(".txt"); }, 5000)) << caption().toStdString();

    // Support is the third button of the Home page's help toolbar; Up picks its last entry, Check for Updates.
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        QProcess::execute("import", {"-display", x.Display, "-window", "root", qEnvironmentVariable("QV_SHOTS") + "/home-help.png"});
    const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000);
    const QString pos = geo.mid(geo.indexOf("Position: ") + 10).section(u' ', 0, 0);
    const QPoint origin(pos.section(u',', 0, 0).toInt(), pos.section(u',', 1, 1).toInt());
    qulonglong dialog = 0;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
        Xdotool(x.Display, {"mousemove", QString::number(origin.x() + kSupportButton.x()), QString::number(origin.y() + kSupportButton.y())}, 3000);
        Xdotool(x.Display, {"click", "1"}, 3000);
        QThread::msleep(400);
        Xdotool(x.Display, {"key", "Up", "Return"}, 3000);
        WaitFor([&] { return (dialog = WindowByName(x.Display, "^Check for Updates$")) != 0; }, 5000);
    }
    EXPECT_NE(dialog, 0u) << "Support > Check for Updates opened no update dialog";
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        QProcess::execute("import", {"-display", x.Display, "-window", "root", qEnvironmentVariable("QV_SHOTS") + "/home-update.png"});
    // The program is ended with the test (the update dialog is modal and its check still runs).
}

}  // namespace startpage_e2e
