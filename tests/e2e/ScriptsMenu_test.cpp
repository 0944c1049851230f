// The real program under Xvfb on a fresh data folder, by keyboard as a new user would: Scripts > New >
// PascalScript asks its warning once and opens the template; the body replaced by ShowMessage('hi') and
// Scripts > Run shows "hi"; a syntax error's message names its line and column. While a script runs, Scripts > Stop
// (reached by Alt+R and the mouse) and Shift+Escape end it; Step walks it line by line and Run lets it go.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace e2e;

TEST(ScriptsMenuXvfb, NewPascalScriptRunsAndItsErrorsNameLineAndColumn) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    QThread::msleep(1000);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
    QThread::msleep(300);
    // New > PascalScript (the third entry of New).
    OpenScriptsMenu(x.Display, window, 0);
    Xdotool(x.Display, {"key", "Right"});
    QThread::msleep(300);
    for (int i = 0; i < 2; ++i) {
        Xdotool(x.Display, {"key", "Down"});
        QThread::msleep(120);
    }
    Xdotool(x.Display, {"key", "Return"});
    // The warning comes once; its OK is the default.
    ASSERT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).size() >= 1; }, 10000));
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(800);
    auto runText = [&](const QString& Text) {
        // Into the editor (the message box before took the focus), then all of its text replaced.
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "ctrl+Home"});
        QThread::msleep(200);
        Xdotool(x.Display, {"key", "ctrl+shift+End"});
        QThread::msleep(200);
        Xdotool(x.Display, {"key", "Delete"});
        QThread::msleep(200);
        Xdotool(x.Display, {"type", "--delay", "20", Text});
        QThread::msleep(400);
        OpenScriptsMenu(x.Display, window, 7);  // Run (Stop, above it, waits for a run)
        Xdotool(x.Display, {"key", "Return"});
    };
    const int before = int(TracedMessages(copy.TraceFile()).size());
    runText("begin ShowMessage('hi'); end.");
    ASSERT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).size() > before; }, 10000));
    EXPECT_EQ(TracedMessages(copy.TraceFile()).value(before), "hi") << TracedMessages(copy.TraceFile()).join(" / ").toStdString();
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(500);
    const int before2 = int(TracedMessages(copy.TraceFile()).size());
    runText("begin x := ; end.");
    ASSERT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).size() > before2; }, 10000));
    EXPECT_TRUE(TracedMessages(copy.TraceFile()).value(before2).contains(QRegularExpression("Line: 1 Col: \\d+"))) << TracedMessages(copy.TraceFile()).join(" / ").toStdString();
}

namespace scripts_menu_e2e {
// The Scripts menu opened by its access key (Alt+R) while a script runs; the entry Entry clicked with the mouse
// where the menu traced it. True once the click went out.
bool ClickScriptsEntry(const TXvfb& X, qulonglong Window, const QString& TraceFile, const QString& Entry) {
    const QString mark = QStringLiteral("ScriptMenu - ") + Entry + QStringLiteral(" | Enabled=1 | Rect=");
    for (int i = 0; i < 3; ++i) {
        const qsizetype before = QString::fromUtf8(ReadAll(TraceFile)).count(mark);
        if (i > 0) Xdotool(X.Display, {"key", "Escape"});
        Keys(X.Display, Window, {"alt+r"});
        QString line;
        if (!WaitFor([&] {
                const QStringList lines = QString::fromUtf8(ReadAll(TraceFile)).split(u'\n');
                qsizetype seen = 0;
                for (const QString& l : lines)
                    if (l.contains(mark) && ++seen > before) line = l;
                return !line.isEmpty();
            }, 8000))
            continue;
        const QRect r = EditorRect(line);
        QThread::msleep(200);
        Xdotool(X.Display, {"mousemove", QString::number(r.center().x()), QString::number(r.center().y()), "click", "1"});
        return true;
    }
    return false;
}

// A Quillon on a fresh data folder with a new PascalScript tab (the one-time warning answered).
struct TScriptTab {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    TChild Wm;
    qulonglong Window = 0;
    // WindowManager: openbox runs on the display before the program starts.
    bool Start(bool WindowManager = false) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n") || !X.Start()) return false;
        if (WindowManager && !StartOpenbox(X.Display, Wm)) return false;
        Copy.Start(Q, {}, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 60000)) return false;
        QThread::msleep(1000);
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), "400", "300", "click", "1"});
        QThread::msleep(300);
        OpenScriptsMenu(X.Display, Window, 0);
        Xdotool(X.Display, {"key", "Right"});
        QThread::msleep(300);
        Xdotool(X.Display, {"key", "Down"});
        QThread::msleep(120);
        Xdotool(X.Display, {"key", "Down"});
        QThread::msleep(120);
        Xdotool(X.Display, {"key", "Return"});
        if (!WaitFor([&] { return TracedMessages(Copy.TraceFile()).size() >= 1; }, 10000)) return false;
        QThread::msleep(300);
        Xdotool(X.Display, {"key", "Return"});
        QThread::msleep(800);
        return true;
    }
    // The script's text replaced by Text, then Scripts > Run (Downs 7) or Step (8) by keyboard (Stop, above
    // them, waits for a run and the keys pass over it).
    void Put(const QString& Text, int Downs) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), "400", "300", "click", "1"});
        QThread::msleep(300);
        Xdotool(X.Display, {"key", "ctrl+Home"});
        QThread::msleep(200);
        Xdotool(X.Display, {"key", "ctrl+shift+End"});
        QThread::msleep(200);
        Xdotool(X.Display, {"key", "Delete"});
        QThread::msleep(200);
        // Line by line, each ended by the Return key (a typed line break does not reach the editor as one).
        const QStringList lines = Text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) Xdotool(X.Display, {"key", "Return", "Home", "shift+End", "Delete"});  // without the indent
            Xdotool(X.Display, {"type", "--delay", "20", lines[i]});
        }
        QThread::msleep(400);
        OpenScriptsMenu(X.Display, Window, Downs);
        Xdotool(X.Display, {"key", "Return"});
    }
    QString Trace() { return QString::fromUtf8(ReadAll(Copy.TraceFile())); }
};
}  // namespace scripts_menu_e2e

using namespace scripts_menu_e2e;

// While a script runs, the Scripts menu is still reached (Alt+R) and its Stop ends an endless loop, as Shift+Escape
// does; Step halts on the first line, Step again goes one line on, and Run lets the rest go.
TEST(ScriptsMenuXvfb, StopEndsARunningLoopAndStepWalksTheLines) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TScriptTab t;
    ASSERT_TRUE(t.Start()) << t.Trace().right(2000).toStdString();
    const QString ended = QStringLiteral("etUSRunClick() - Ended: ");
    t.Put("begin while True do ; end.", 7);
    // The loop runs: the run has not ended after a while.
    QThread::msleep(1500);
    ASSERT_FALSE(t.Trace().contains(ended));
    ASSERT_TRUE(ClickScriptsEntry(t.X, t.Window, t.Copy.TraceFile(), "ScriptMenuStop"));
    EXPECT_TRUE(WaitFor([&] { return t.Trace().contains(ended); }, 15000)) << t.Trace().right(3000).toStdString();
    // The halt keys end it as well.
    t.Put("begin while True do ; end.", 7);
    QThread::msleep(1500);
    ASSERT_EQ(t.Trace().count(ended), 1);
    Xdotool(t.X.Display, {"key", "shift+Escape"});
    EXPECT_TRUE(WaitFor([&] { return t.Trace().count(ended) == 2; }, 15000)) << t.Trace().right(3000).toStdString();

    // Stepped: the run halts before its first line; each Step goes one line on (the "begin" line may count as
    // one) until the first message shows; after it the run halts on the next line.
    const QString step = QStringLiteral("fsScript1RunLineStep() - Line: ");
    const int messages = int(TracedMessages(t.Copy.TraceFile()).size());
    t.Put("begin\n  ShowMessage('one');\n  ShowMessage('two');\nend.", 8);
    ASSERT_TRUE(WaitFor([&] { return t.Trace().count(step) >= 1; }, 15000)) << t.Trace().right(3000).toStdString();
    QThread::msleep(500);
    EXPECT_EQ(TracedMessages(t.Copy.TraceFile()).size(), messages);  // halted before the first line ran
    for (int i = 0; i < 4 && TracedMessages(t.Copy.TraceFile()).size() == messages; ++i) {
        const qsizetype steps = t.Trace().count(step);
        ASSERT_TRUE(ClickScriptsEntry(t.X, t.Window, t.Copy.TraceFile(), "ScriptMenuStepOver"));
        ASSERT_TRUE(WaitFor([&] { return t.Trace().count(step) > steps || TracedMessages(t.Copy.TraceFile()).size() > messages; }, 15000))
            << t.Trace().right(3000).toStdString();
    }
    ASSERT_EQ(TracedMessages(t.Copy.TraceFile()).value(messages), "one");
    QThread::msleep(300);
    Xdotool(t.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return t.Trace().contains(step + "3"); }, 15000)) << t.Trace().right(3000).toStdString();
    EXPECT_EQ(TracedMessages(t.Copy.TraceFile()).size(), messages + 1);
    QThread::msleep(300);
    ASSERT_TRUE(ClickScriptsEntry(t.X, t.Window, t.Copy.TraceFile(), "ScriptMenuRun"));
    ASSERT_TRUE(WaitFor([&] { return TracedMessages(t.Copy.TraceFile()).size() > messages + 1; }, 15000)) << t.Trace().right(3000).toStdString();
    EXPECT_EQ(TracedMessages(t.Copy.TraceFile()).value(messages + 1), "two");
    QThread::msleep(300);
    Xdotool(t.X.Display, {"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return t.Trace().contains(ended); }, 15000));
}

// Under openbox: an endless loop runs 10 s with its "Script is running" box up, and the window manager's memory
// stays flat meanwhile (a raise of the box per script line once made it grow by hundreds of MB a second); the box's
// Abort ends the run, and the program takes keys again at once.
TEST(ScriptsMenuXvfb, ALongRunLeavesTheWindowManagerAlone) {
    if (!TXvfb::Available() || QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, openbox or xprop missing (scripts/install-deps.sh)";
    TScriptTab t;
    ASSERT_TRUE(t.Start(true)) << t.Trace().right(2000).toStdString();
    const qint64 wm = t.Wm->processId();
    const qint64 before = ResidentKb(wm);
    ASSERT_GT(before, 0);
    t.Put("begin while True do ; end.", 7);
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowByName(t.X.Display, "^Script is running$")) != 0; }, 20000))
        << t.Trace().right(3000).toStdString();
    // Ten seconds of the run with its box shown, the window manager's memory sampled all along.
    qint64 peak = before;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 10000) {
        peak = std::max(peak, ResidentKb(wm));
        QThread::msleep(100);
    }
    const QString ended = QStringLiteral("etUSRunClick() - Ended: ");
    EXPECT_FALSE(t.Trace().contains(ended));
    EXPECT_LT(peak - before, 20 * 1024) << "openbox grew from " << before << " KB to " << peak << " KB";
    ShotIntoTempFolder(t.X.Display, "script-running-openbox");
    ASSERT_TRUE(PressDialogControl(t.X.Display, box, t.Copy.TraceFile(), "btnHalt")) << t.Trace().right(3000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return t.Trace().contains(ended); }, 15000)) << t.Trace().right(3000).toStdString();
    // Keys reach the program at once: Alt+M opens the Macros menu.
    const QString mark = QStringLiteral("MacrosMenu - mMacroRec | Enabled=1 | Rect=");
    const qsizetype menus = t.Trace().count(mark);
    Keys(t.X.Display, t.Window, {"alt+m"});
    EXPECT_TRUE(WaitFor([&] { return t.Trace().count(mark) > menus; }, 5000)) << t.Trace().right(3000).toStdString();
    Xdotool(t.X.Display, {"key", "Escape"});
}
