// The real program keeping its state between runs under Xvfb: the documents of the last run and the window's
// place come back, "/NOREOPEN" keeps them away, the blank start document gives its tab to the first file opened;
// and another program pastes into the active document over the copy-data channel.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace WindowState_test {

// Asks xdotool for the geometry and picks out its "Position: x,y" part, negative coordinates
// included. A reply without that part gives (-1,-1), so a caller polling for a real place such as
// (210,160) just keeps waiting.
QPoint Position(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    static const QRegularExpression re("Position: (-?\\d+),(-?\\d+)");
    const auto m = re.match(geo);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

// One run of the program. Window stays 0 until StartAndShow has found it, and Quit sends its keys
// to that window, so StartAndShow has to succeed first.
struct TRun {
    TChild Process;
    qulonglong Window = 0;
};

// Starts the copy and waits until its first show is done (the Nth in the trace).
bool StartAndShow(TPortableCopy& Copy, TRun& Run, const QStringList& Args, const QProcessEnvironment& Env, int Nth) {
    Copy.Start(Run.Process, Args, Env);
    // The trace keeps the lines of earlier runs of the same copy, so Nth is the number of starts
    // so far: the second run passes 2, since 1 would be met at once by the first run's line.
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("FormShow() - DONE!") >= Nth; }, 60000)) return false;
    // The display comes from Env, which therefore must hold DISPLAY; the assignment inside the
    // condition leaves the found window in Run.
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

// True only when the process has really ended. The callers assert it because the next step reads
// files of that run or starts the same copy again.
bool Quit(const QString& Display, TRun& Run) {
    QuitByKeys(Display, Run.Window, Run.Process);
    return Run.Process->state() == QProcess::NotRunning;
}

// Counts over all runs traced so far, so a single run is judged by the difference from a count
// taken before it.
qsizetype Count(const TPortableCopy& Copy, const char* Text) { return ReadAll(Copy.TraceFile()).count(Text); }

}  // namespace WindowState_test

using namespace WindowState_test;

// The four runs share one copy and build on each other: the first leaves the documents and the
// place, the second must bring them back, the third starts with the same settings but refuses
// them, and the fourth gets new settings. Their order and their Nth values 1 to 4 belong together.
TEST(WindowStateXvfb, LastDocumentsAndPlaceComeBackNoReopenKeepsThemAwayAndTheBlankTabIsTakenOver) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[EditorMisc]\r\nReopenLastDoc=1\r\n"));
    const QString docs = copy.Root() + "/docs", a = docs + "/a.txt", b = docs + "/b.txt";
    PutTestFile(a, "alpha\n");
    PutTestFile(b, "beta\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    {
        WindowState_test::TRun run;
        ASSERT_TRUE(StartAndShow(copy, run, {a, b}, env, 1));
        // The last file given is the active one, which is why the stored list must name page 1
        // below.
        ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window) == "Quillon - " + b; }, 10000));
        Xdotool(x.Display, {"windowmove", "--sync", QString::number(run.Window), "210", "160"}, 5000);
        ASSERT_TRUE(WaitFor([&] { return Position(x.Display, run.Window) == QPoint(210, 160); }, 5000));
        QThread::msleep(800);  // the move has ended
        ASSERT_TRUE(Quit(x.Display, run));
    }
    const QByteArray list = ReadAll(copy.DataFolder + "/Data/_reopen.txt");
    // Pages count from 0: a.txt is 0 and b.txt, active at the end, is 1.
    EXPECT_TRUE(list.startsWith("\xEF\xBB\xBF[Active]\r\nView=0\r\nPageIndex=1\r\n")) << list.constData();
    EXPECT_TRUE(list.contains("[View0]\r\n0=" + a.toUtf8() + "\r\n1=" + b.toUtf8() + "\r\n")) << list.constData();

    const qsizetype loadedBefore = Count(copy, "LoadFile() - Loaded: ");
    const qsizetype tabsBefore = Count(copy, "LoadFile() - New tab created!");
    {
        WindowState_test::TRun run;
        // No file is passed, so both documents can only come from what the first run stored.
        ASSERT_TRUE(StartAndShow(copy, run, {}, env, 2));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window) == "Quillon - " + b; }, 10000))
            << WindowCaption(x.Display, run.Window).toStdString();
        EXPECT_EQ(Position(x.Display, run.Window), QPoint(210, 160));
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        EXPECT_TRUE(trace.contains("FormShow() - Open last opened files!"));
        // Both documents are there: the active one loaded, the other one's tab waiting or loaded.
        EXPECT_EQ(trace.count("LoadFile() - New tab created!"), tabsBefore + 2);
        EXPECT_GT(Count(copy, "LoadFile() - Loaded: "), loadedBefore);
        ASSERT_TRUE(Quit(x.Display, run));
    }
    {
        WindowState_test::TRun run;
        // Counted anew, since the outer count of this name was taken before the second run added
        // its two tabs.
        const qsizetype tabsBefore = Count(copy, "LoadFile() - New tab created!");
        ASSERT_TRUE(StartAndShow(copy, run, {"/NOREOPEN"}, env, 3));
        // That nothing opens cannot be polled for, so a late reopening gets half a second to show
        // itself.
        QThread::msleep(500);
        EXPECT_FALSE(WindowCaption(x.Display, run.Window).startsWith("Quillon - ")) << WindowCaption(x.Display, run.Window).toStdString();
        EXPECT_EQ(Count(copy, "LoadFile() - New tab created!"), tabsBefore);
        ASSERT_TRUE(Quit(x.Display, run));
    }
    // Reopening off, a blank document at start: "New.txt", whose tab the first file opened takes over.
    ASSERT_TRUE(copy.InstallDataFolder("[EditorMisc]\r\nReopenLastDoc=0\r\n[Customize]\r\nBlankAtStartup=1\r\n"));
    {
        WindowState_test::TRun run;
        ASSERT_TRUE(StartAndShow(copy, run, {}, env, 4));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window) == "Quillon - New.txt"; }, 10000))
            << WindowCaption(x.Display, run.Window).toStdString();
        // Taken once New.txt is shown, so its own tab is already counted and an equal count later
        // means a.txt got no new one.
        const qsizetype tabsBefore = Count(copy, "LoadFile() - New tab created!");
        TChild second;
        // Started while the first process still runs: this one has to end by itself, and the file
        // must appear in the first one's window.
        copy.Start(second, {a}, env);
        EXPECT_TRUE(second->waitForFinished(15000));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window) == "Quillon - " + a; }, 15000))
            << WindowCaption(x.Display, run.Window).toStdString();
        EXPECT_EQ(Count(copy, "LoadFile() - New tab created!"), tabsBefore);
        ASSERT_TRUE(Quit(x.Display, run));
    }
}

TEST(WindowStateXvfb, AnotherProgramPastesOverTheSelectionAndAnUnknownCodeChangesNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QString a = copy.Root() + "/docs/a.txt";
    PutTestFile(a, "alpha beta\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    WindowState_test::TRun run;
    ASSERT_TRUE(StartAndShow(copy, run, {a}, env, 1));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window) == "Quillon - " + a; }, 10000));
    // The first word selected.
    for (int i = 0; i < 3; ++i) {
        // Each round starts with ctrl+Home, which drops the selection, so repeating it still ends
        // with exactly the five letters of "alpha" selected.
        Keys(x.Display, run.Window, {"ctrl+Home", "shift+Right", "shift+Right", "shift+Right", "shift+Right", "shift+Right"});
        QThread::msleep(300);
    }
    // Runs the peer program once per message, hands it everything through environment variables
    // and returns its trimmed output.
    auto send = [&](int Code, const QString& Text) {
        TChild peer;
        QProcessEnvironment e = env;
        e.insert("QV_PEER_MODE", "send");
        e.insert("QV_PEER_DATA", copy.DataFolder);
        e.insert("QV_PEER_CODE", QString::number(Code));
        e.insert("QV_PEER_TEXT", Text);
        peer->setProcessEnvironment(e);
        peer->start(QvRunOncePeerExe(), {});
        peer->waitForFinished(10000);
        return QString::fromUtf8(peer->readAll()).trimmed();
    };
    // The unknown code further down gets the same reply, so the reply alone does not prove a
    // paste; the saved file does.
    EXPECT_EQ(send(1009, "PASTED"), "reply 2001");
    Keys(x.Display, run.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a).startsWith("PASTED"); }, 10000)) << ReadAll(a).constData();
    const QByteArray saved = ReadAll(a);
    // Only the selection is replaced: "alpha beta" becomes "PASTED beta", with the space kept.
    EXPECT_TRUE(saved.startsWith("PASTED beta")) << saved.constData();
    const qsizetype passes = Count(copy, "LoadStoredParamStrings() - Done!");
    EXPECT_EQ(send(7, "/NOREOPEN|" + a + "|"), "reply 2001");
    // A new edit is needed so that the next save differs from the last one and can be waited for.
    // End puts the "!" after "beta"; text inserted at the start of the file by the message would
    // break the expected "PASTED beta!".
    Keys(x.Display, run.Window, {"End"});
    Xdotool(x.Display, {"type", "--delay", "10", "!"}, 5000);
    Keys(x.Display, run.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) != saved; }, 10000));
    EXPECT_TRUE(ReadAll(a).startsWith("PASTED beta!")) << ReadAll(a).constData();
    // The message's text looks like a parameter list, yet under this code it must not start
    // another pass over parameters.
    EXPECT_EQ(Count(copy, "LoadStoredParamStrings() - Done!"), passes);
    ASSERT_TRUE(Quit(x.Display, run));
}
