// Macros in the real program under Xvfb, as a new user meets them: a quick recording of "ab" and Enter stopped
// from the Macros menu, played twice with Ctrl+M, one Ctrl+Z taking back one play, the macro file and the
// list; while recording, the stop question of File > New (No keeps recording, Yes stops and saves).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace macros_e2e {

struct TMacroRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    explicit TMacroRun(const QString& File) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")) return;
        if (!X.Start()) return;
        Copy.Start(Q, {File}, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + File); }, 10000);
        QThread::msleep(300);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void KeysToPopup(const QStringList& K) {
        for (const QString& k : K) {
            Xdotool(X.Display, {"key", "--clearmodifiers", k});
            QThread::msleep(150);
        }
    }
    QByteArray Saved(const QString& Path, const QByteArray& Want) {
        Keys({"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return (got = ReadAll(Path).replace("\r\n", "\n")) == Want; }, 5000);
        return got;
    }
};

}  // namespace macros_e2e

using namespace macros_e2e;

TEST(MacrosXvfb, QuickRecordStopPlayUndoAndTheStopQuestion) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/macro.txt";
    PutTestFile(path, "");
    TMacroRun r(path);
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    r.Keys({"ctrl+shift+r", "a", "b", "Return"});
    // Macros > Stop.
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"MacrosMenu", "mMacroStop"}));
    const QString dir = r.Copy.DataFolder + "/Data/Macros/";
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(dir + "_QuickMacro.mcr"); }, 5000));
    EXPECT_EQ(ReadAll(dir + "_QuickMacro.mcr"), "0 0 a\r\n0 0 b\r\n4 0 \r\n");
    EXPECT_EQ(ReadAll(dir + "_macrolist.txt"), "_QuickMacro|0\r\n");
    r.Keys({"ctrl+m", "ctrl+m"});
    EXPECT_EQ(r.Saved(path, "ab\nab\nab\n"), "ab\nab\nab\n");
    r.Keys({"ctrl+z"});
    EXPECT_EQ(r.Saved(path, "ab\nab\n"), "ab\nab\n") << "one undo takes back one play";

    // Recording again: File > New asks; No keeps recording and opens nothing, Yes stops and opens.
    r.Keys({"ctrl+shift+r", "x"});
    const qsizetype mark = r.Trace().size();
    r.Keys({"ctrl+n"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("This action will stop the macro recording!"); }, 5000));
    QThread::msleep(300);
    r.KeysToPopup({"n"});
    QThread::msleep(300);
    r.Keys({"y"});
    EXPECT_EQ(r.Saved(path, "ab\nab\nxy"), "ab\nab\nxy") << "No kept the document and the recording";
    r.Keys({"ctrl+n"});
    QThread::msleep(500);
    r.KeysToPopup({"y"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "_QuickMacro.mcr") == "0 0 x\r\n0 0 y\r\n"; }, 5000))
        << "Yes stopped and saved: " << ReadAll(dir + "_QuickMacro.mcr").constData();
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(r.X.Display, r.Window).contains("New"); }, 5000))
        << "and the new document opened: " << WindowCaption(r.X.Display, r.Window).toStdString();
}

// Ctrl+Shift+R twice records and stops; while it records the status bar says so and Ctrl+M types no line break.
TEST(MacrosXvfb, QuickRecordKeyTwiceRecordsAndStops) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/toggle.txt";
    PutTestFile(path, "");
    TMacroRun r(path);
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    r.Keys({"ctrl+shift+r"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("MacroStatus | Text=Recording macro \"_QuickMacro\""); }, 5000))
        << r.Trace().right(2000).toStdString();
    r.Keys({"a", "ctrl+m", "b", "ctrl+shift+r"});
    const QString dir = r.Copy.DataFolder + "/Data/Macros/";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir + "_QuickMacro.mcr") == "0 0 a\r\n0 0 b\r\n"; }, 5000))
        << ReadAll(dir + "_QuickMacro.mcr").constData();
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("MacroStatus | Text=\r\n"); }, 5000)) << "the status bar note went";
    EXPECT_EQ(r.Saved(path, "ab"), "ab") << "Ctrl+M typed nothing while recording";
}
