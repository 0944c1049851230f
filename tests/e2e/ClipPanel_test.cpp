// The real program under Xvfb, as a new user tries the clip library: View > Panels > Clips shows the two
// libraries; a folder "Mail" and in it a clip "Sig" with a prompted variable and a shortcut; the shortcut in a
// new document asks for the name and inserts the clip; after a restart the clip and its shortcut still work.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace ClipPanel_test {

struct TRun {
    TChild Process;
    qulonglong Window = 0;
};

bool StartAndShow(TPortableCopy& Copy, TRun& Run, const QProcessEnvironment& Env, int Nth) {
    Copy.Start(Run.Process, {}, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

void ClickAt(const QString& Display, qulonglong Window, int X, int Y) {
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y), "click", "1"});
    QThread::msleep(300);
}

// Types into a new document: the clip's shortcut, then the name into the prompt.
bool InsertByShortcut(const QString& Display, TRun& Run, const QString& Name) {
    Keys(Display, Run.Window, {"ctrl+n"});
    QThread::msleep(800);
    ClickAt(Display, Run.Window, 700, 400);
    Keys(Display, Run.Window, {"ctrl+shift+F11"});
    return AnswerNameDialog(Display, "^ ?Clip variables$", Name);
}

TEST(ClipPanelXvfb, NewFolderAndClipWithAVariableAndAShortcutSurviveARestart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    const QString clips = copy.DataFolder + "/Data/Clips";
    {
        TRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 1));
        // View > Panels > Clips.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, run.Window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewClipsPanel"}));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(clips + "/Keys.txt"); }, 10000));
        QThread::msleep(500);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(run.Window), "1", "1"});
        // The first tool button after the extra menu: New folder.
        ClickAt(x.Display, run.Window, 44, 87);
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Add\\.\\.\\.$", "Mail")) << "no folder editor";
        ASSERT_TRUE(WaitFor([&] { return ReadAll(clips + "/Clips.XML").contains("text=\"Mail\""); }, 5000));
        // Mail sorts after the abbreviation root; select it, then New item.
        ClickAt(x.Display, run.Window, 60, 154);
        ClickAt(x.Display, run.Window, 94, 87);
        qulonglong dlg = 0;
        ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^Add Item$")) != 0; }, 10000)) << "no item editor";
        QThread::msleep(500);
        Xdotool(x.Display, {"type", "--delay", "20", "Sig"});
        ClickAt(x.Display, dlg, 210, 120);
        Xdotool(x.Display, {"type", "--delay", "20", "Regards, [[name]]"});
        ClickAt(x.Display, dlg, 60, 293);
        Xdotool(x.Display, {"type", "--delay", "20", "name"});
        Keys(x.Display, dlg, {"Return"});
        ClickAt(x.Display, dlg, 270, 293);
        Xdotool(x.Display, {"type", "--delay", "20", "@i Your name"});
        Keys(x.Display, dlg, {"Return"});
        ClickAt(x.Display, dlg, 250, 476);
        Keys(x.Display, dlg, {"ctrl+shift+F11"});
        QThread::msleep(300);
        ClickAt(x.Display, dlg, 382, 537);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(clips + "/Keys.txt").contains("Shift+Ctrl+F11|"); }, 5000))
            << ReadAll(clips + "/Clips.XML").constData();
        EXPECT_TRUE(ReadAll(clips + "/Clips.XML").contains("[[name]]=@i Your name"));
        ASSERT_TRUE(InsertByShortcut(x.Display, run, "Ann")) << "no prompt for the name";
        // The caret stands after the inserted text: a key typed next follows "Ann".
        QThread::msleep(300);
        Keys(x.Display, run.Window, {"exclam"});
        QThread::msleep(300);
        Keys(x.Display, run.Window, {"ctrl+s"});
        // The keys go once the trace says the dialog holds them, and Return again only while it still does.
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", copy.Root() + "/sig.txt", copy.TraceFile()));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.Root() + "/sig.txt") == "Regards, Ann!"; }, 5000))
            << ReadAll(copy.Root() + "/sig.txt").constData();
        for (int i = 0; i < 3 && run.Process->state() == QProcess::Running; ++i) {
            Keys(x.Display, run.Window, {"ctrl+q"});
            if (!run.Process->waitForFinished(3000)) Xdotool(x.Display, {"key", "n"});
            run.Process->waitForFinished(3000);
        }
        ASSERT_EQ(run.Process->state(), QProcess::NotRunning);
    }
    {
        TRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 2));
        EXPECT_TRUE(ReadAll(clips + "/Clips.XML").contains("text=\"Sig\""));
        EXPECT_TRUE(ReadAll(clips + "/Keys.txt").contains("Shift+Ctrl+F11|"));
        ASSERT_TRUE(InsertByShortcut(x.Display, run, "Bob")) << "no prompt after the restart";
        Keys(x.Display, run.Window, {"ctrl+s"});
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", copy.Root() + "/sig2.txt", copy.TraceFile()));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.Root() + "/sig2.txt").contains("Regards, Bob"); }, 5000));
        run.Process.Kill();
    }
}

}  // namespace ClipPanel_test
