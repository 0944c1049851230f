// The real program under Xvfb with a clip library whose Clips.XML was cut off (a full disk, a crash while it was
// written): the clips panel left open shows the problem in a box at the next start, with the file's name and the
// reader's reason. The box is closed by a mouse click on its OK, as a new user does, without and with openbox;
// then the keys reach the program at once (Ctrl+N makes a document, Ctrl+S saves the next edit, Ctrl+Q ends it),
// and the unreadable file is still there as it was: nothing of the library is lost by the start, the save or the
// end.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace StartupMessage_test {

// The program's message box: a visible window named "Quillon" that is not the main window.
qulonglong MessageBoxWindow(const QString& Display, qulonglong Main) {
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^Quillon$"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != Main) return id.toULongLong();
    return 0;
}

void TruncatedClipsAtStart(bool WithOpenbox) {
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild wm;
    if (WithOpenbox) ASSERT_TRUE(StartOpenbox(x.Display, wm)) << "openbox did not take the display";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    const QString clips = copy.DataFolder + "/Data/Clips/Clips.XML";
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    const QString tag = WithOpenbox ? "-openbox" : "";
    auto started = [&](int Nth) { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; };
    {
        // A first start leaves the clips panel open (View > Panels > Clips).
        TChild q;
        copy.Start(q, {}, env);
        ASSERT_TRUE(WaitFor([&] { return started(1); }, 60000)) << q->readAll().constData();
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewClipsPanel"}));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(copy.DataFolder + "/Data/Clips/Keys.txt"); }, 10000));
        QuitByKeys(x.Display, window, q);
        ASSERT_EQ(q->state(), QProcess::NotRunning);
    }
    const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml>\n<item text=\"Mail\">\n"
                           "<item text=\"Sig\" data=\"Regards, [[name]]\"/>\n<item text=\"Add";
    ASSERT_TRUE(QFile::remove(clips) || !QFile::exists(clips));
    WriteTestFile(clips, cut);

    TChild q;
    copy.Start(q, {}, env);
    qulonglong window = 0, box = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0 && (box = MessageBoxWindow(x.Display, window)) != 0; }, 60000))
        << q->readAll().constData();
    // The box says which file and why.
    QString told;
    ASSERT_TRUE(WaitFor([&] {
        for (const QString& m : TracedMessages(copy.TraceFile()))
            if (m.contains("Clips.XML")) told = m;
        return !told.isEmpty();
    }, 10000));
    EXPECT_TRUE(told.contains("could not be read")) << told.toStdString();
    EXPECT_TRUE(told.contains(clips)) << told.toStdString();
    QRect ok;
    ASSERT_TRUE(WaitFor([&] { return (ok = DialogControl(copy.TraceFile(), "MessageButtonOk")).isValid(); }, 10000));
    SaveScreenshot(x.Display, shots + "/startup-clips-box" + tag + ".png");
    ClickInWindow(x.Display, box, ok.center());
    ASSERT_TRUE(WaitFor([&] { return MessageBoxWindow(x.Display, window) == 0; }, 10000)) << "the box did not close";
    ASSERT_TRUE(WaitFor([&] { return started(2); }, 60000));

    // No focus is given by the test: the keys go where the box left it. Ctrl+N makes the document (the first
    // start's blank one was not kept), typing fills it and Ctrl+S saves it.
    const QString saved = copy.Root() + "/after-box.txt";
    const int news = ReadAll(copy.TraceFile()).count("NewTextFile() - ");
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+n"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("NewTextFile() - ") > news; }, 10000)) << "Ctrl+N made no document";
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "30", "typed after the box"});
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", saved)) << "Ctrl+S opened no Save As";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(saved) == "typed after the box"; }, 8000)) << ReadAll(saved).constData();
    SaveScreenshot(x.Display, shots + "/startup-clips-saved" + tag + ".png");
    EXPECT_EQ(ReadAll(clips), cut) << "the unreadable library is kept as it was";

    // The program is still driven by its keys: Ctrl+Q ends it, and the end writes nothing over the library.
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+q"});
        q->waitForFinished(5000);
    }
    EXPECT_EQ(q->state(), QProcess::NotRunning) << "Ctrl+Q did not end the program";
    q.Kill();
    const QByteArray after = ReadAll(clips);
    EXPECT_TRUE(after == cut || ReadAll(clips + ".broken") == cut) << after.constData();
}

TEST(StartupMessageXvfb, TruncatedClipsBoxClosedByTheMouseLeavesTheKeysWorking) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TruncatedClipsAtStart(false);
}

TEST(StartupMessageXvfb, TruncatedClipsBoxClosedByTheMouseUnderOpenbox) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "openbox is not installed";
    TruncatedClipsAtStart(true);
}

}  // namespace StartupMessage_test
