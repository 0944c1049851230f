// The keyboard map as a new user meets it under Xvfb: Environment > Customize keyboard..., a second shortcut
// found through the find box and pressed into its box, saved with OK into Data/Quillon.kbd and working in a
// document, also after a restart; and keypad keys that run their own commands, never their main-keyboard twins.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace KeyboardMapE2e {

const QString kKbdSettings = QStringLiteral("[EditorMisc]\r\nDetectAll=1\r\n[FileExt]\r\n.txt=PlainText\r\n");

// A screenshot for looking at, under the temporary folder.
void KbdShot(const QString& Display, const QString& Name) {
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(Display, QDir::tempPath() + "/qv-shots/" + Name + ".png");
}

// Starts the program on Doc and waits for its window.
qulonglong StartOn(const TPortableCopy& Copy, const TXvfb& X, TChild& Q, const QString& Doc) {
    Copy.Start(Q, {Doc}, Copy.Environment("xcb", X.Display));
    qulonglong window = 0;
    WaitFor([&] { return (window = WindowByName(X.Display, "^Quillon - ", 400)) != 0; }, 20000);
    return window;
}

// Environment > Customize keyboard...: the dialog's window, 0 when it did not open.
qulonglong OpenKeyboardDialog(const QString& Display, qulonglong Window, const QString& TraceFile) {
    return OpenDialogByMenu(Display, Window, TraceFile, {"OptionsMenu", "OptionsKeyboard"}, "^Customize keyboard$");
}

// A traced portable copy with one document.
struct TKbdCopy : TPortableCopy {
    TKbdCopy() {
        EnableTrace(true);
        Ok = Ok && InstallDataFolder(kKbdSettings);
        PutTestFile(Doc, "hello\n");
    }
    QString Doc = Root() + "/docs/doc.txt";
    QString Map = DataFolder + "/Data/Quillon.kbd";
};

int Count(const TPortableCopy& Copy, const QString& Line) {
    return int(QString::fromLocal8Bit(ReadAll(Copy.TraceFile())).count(Line));
}

}  // namespace KeyboardMapE2e

using namespace KeyboardMapE2e;

TEST(KeyboardMapXvfb, SecondShortcutAssignedInTheDialogSavesAndSurvivesARestart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TKbdCopy copy;
    ASSERT_TRUE(copy.Ok);
    const QString &doc = copy.Doc, &map = copy.Map;
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    qulonglong window = StartOn(copy, x, q, doc);
    ASSERT_NE(window, 0u) << q->readAll().constData();
    // The first run writes the design-time shortcuts as the map.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(map).contains("\r\nSaveAction=Ctrl+S\r\n"); }, 10000));

    qulonglong dialog = OpenKeyboardDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    Xdotool(x.Display, {"type", "--delay", "30", "save"});
    KbdShot(x.Display, "kbd-typed-save");
    QThread::msleep(1000);  // the list follows half a second after the last change
    KbdShot(x.Display, "kbd-filtered");
    // Into the list, "s" selects the first command beginning with it (SaveAction) and the first box takes the
    // focus; past its Remove to the second box.
    Xdotool(x.Display, {"key", "Tab"});
    Xdotool(x.Display, {"type", "s"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Tab", "Tab"});
    Xdotool(x.Display, {"key", "shift+ctrl+F7"});
    QThread::msleep(300);
    KbdShot(x.Display, "kbd-second-box");
    // Assign, then past the disabled Assign and the second Remove to OK.
    Xdotool(x.Display, {"key", "Tab", "space"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Tab", "Tab", "space"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Customize keyboard$") == 0; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(map).contains("\r\nSaveAction=Ctrl+S Shift+Ctrl+F7\r\n"); }, 5000))
        << ReadAll(map).left(300).constData();
    const QByteArray bytes = ReadAll(map);
    EXPECT_TRUE(bytes.startsWith("[DEFAULT]\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n") || bytes.contains("\r\r"));
    // Its former holder gave it up.
    EXPECT_TRUE(bytes.contains("\r\nDeleteSentenceHomeAction=\r\n"));

    // The new key saves the modified document.
    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "20", "abc "});
    QThread::msleep(200);
    Keys(x.Display, window, {"shift+ctrl+F7"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc) == "abc hello\n"; }, 5000)) << ReadAll(doc).constData();

    // The first box: an owner named, keys that form no shortcut ignored; Esc cancels without a write.
    dialog = OpenKeyboardDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    Xdotool(x.Display, {"key", "Tab"});
    Xdotool(x.Display, {"type", "s"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "ctrl+o"});
    QThread::msleep(300);
    KbdShot(x.Display, "kbd-owner-open");
    Xdotool(x.Display, {"key", "alt+KP_3"});
    QThread::msleep(300);
    KbdShot(x.Display, "kbd-alt-num-3");
    Xdotool(x.Display, {"key", "BackSpace", "a", "shift+a", "KP_3"});
    QThread::msleep(300);
    KbdShot(x.Display, "kbd-ignored-keys");
    Xdotool(x.Display, {"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Customize keyboard$") == 0; }, 5000));
    EXPECT_EQ(ReadAll(map), bytes);

    Keys(x.Display, window, {"ctrl+q"});
    ASSERT_TRUE(q->waitForFinished(10000));

    // After a restart the map holds it.
    TChild q2;
    window = StartOn(copy, x, q2, doc);
    ASSERT_NE(window, 0u) << q2->readAll().constData();
    QThread::msleep(500);
    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "20", "x"});
    QThread::msleep(200);
    Keys(x.Display, window, {"shift+ctrl+F7"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc) == "xabc hello\n"; }, 5000)) << ReadAll(doc).constData();
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q2->waitForFinished(10000));
}

TEST(KeyboardMapXvfb, KeypadKeysRunTheirOwnCommandsNeverTheirTwins) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TKbdCopy copy;
    ASSERT_TRUE(copy.Ok);
    const QString &doc = copy.Doc, &map = copy.Map;
    PutTestFile(map, "[DEFAULT]\r\nSelectAllAction=Ctrl+Num_1\r\nNewFileAction=Ctrl+1\r\n");
    const QString selectAll = "ActionListExecute() - SelectAllAction", newFile = "ActionListExecute() - NewFileAction";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    {
        TChild q;
        const qulonglong window = StartOn(copy, x, q, doc);
        ASSERT_NE(window, 0u) << q->readAll().constData();
        QThread::msleep(800);  // the start-up timer applies the map
        Keys(x.Display, window, {"ctrl+KP_1"});
        EXPECT_TRUE(WaitFor([&] { return Count(copy, selectAll) == 1; }, 5000));
        EXPECT_EQ(Count(copy, newFile), 0);
        Keys(x.Display, window, {"ctrl+1"});
        EXPECT_TRUE(WaitFor([&] { return Count(copy, newFile) == 1; }, 5000));
        EXPECT_EQ(Count(copy, selectAll), 1);
        Keys(x.Display, window, {"ctrl+q"});
        ASSERT_TRUE(q->waitForFinished(10000));
    }
    // Only the main-keyboard key assigned: the keypad key runs nothing.
    PutTestFile(map, "[DEFAULT]\r\nSelectAllAction=\r\nNewFileAction=Ctrl+1\r\n");
    TChild q;
    const qulonglong window = StartOn(copy, x, q, doc);
    ASSERT_NE(window, 0u) << q->readAll().constData();
    QThread::msleep(800);
    Keys(x.Display, window, {"ctrl+KP_1"});
    Keys(x.Display, window, {"ctrl+1"});
    EXPECT_TRUE(WaitFor([&] { return Count(copy, newFile) == 2; }, 5000));
    EXPECT_EQ(Count(copy, selectAll), 1);
    EXPECT_EQ(Count(copy, newFile), 2);
    // New documents were opened: the program asks about none of them on the way out.
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}
