// The real program under Xvfb on a fresh data folder, by keyboard as a new user would: Scripts > New >
// PascalScript asks its warning once and opens the template; the body replaced by ShowMessage('hi') and
// Scripts > Run shows "hi"; a syntax error's message names its line and column.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace e2e;

namespace scripts_menu_e2e {
// Macros, then Scripts to its right (opened on its first entry, New), then Down steps.
void OpenScriptsMenu(const TXvfb& X, qulonglong Window, int Downs) {
    Keys(X.Display, Window, {"alt+m"});
    QThread::msleep(400);
    Xdotool(X.Display, {"key", "Right"});
    QThread::msleep(400);
    for (int i = 0; i < Downs; ++i) {
        Xdotool(X.Display, {"key", "Down"});
        QThread::msleep(120);
    }
}
}  // namespace scripts_menu_e2e

using namespace scripts_menu_e2e;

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
    OpenScriptsMenu(x, window, 0);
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
        OpenScriptsMenu(x, window, 8);  // Run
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
