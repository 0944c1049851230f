// The Html menu in the real program under Xvfb, as a new user meets it: an HTML file, "Home" selected,
// Html > Anchor... from the menu, a.html typed into href and Enter: the link around the text with the caret
// before "</a>", Ctrl+Z bringing back the text; Bold from a key of the keyboard map around a selection.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace e2e;

namespace html_menu_e2e {

void Shot(const QString& Display, const QString& Name)
{
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start("import", {"-window", "root", QDir::tempPath() + "/qv-shots/" + Name + ".png"});
    p.waitForFinished(10000);
}

}  // namespace html_menu_e2e

using namespace html_menu_e2e;

TEST(HtmlMenuXvfb, AnchorFromTheMenuAndBoldFromTheKeyboardMap) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/index.html";
    PutTestFile(path, "<p>\nHome\n</p>\nabc\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    PutTestFile(copy.DataFolder + "/Data/Quillon.kbd", "[DEFAULT]\r\nInsertBoldAction=Shift+Ctrl+B\r\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);
    auto saved = [&](const QByteArray& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return (got = ReadAll(path)) == Want; }, 5000);
        return got;
    };

    Keys(x.Display, window, {"ctrl+Home", "Down", "Home", "shift+End"});
    // Html > Anchor...: the menu opens on its first enabled entry; up from there wraps to the last sub-menu,
    // and the five sub-menus stand right after Anchor....
    Keys(x.Display, window, {"alt+h"});
    QThread::msleep(500);
    Shot(x.Display, "html-menu-open");
    for (int i = 0; i < 6; ++i) Xdotool(x.Display, {"key", "Up"});
    Xdotool(x.Display, {"key", "Return"});
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Anchor$")) != 0; }, 5000));
    QThread::msleep(300);
    Shot(x.Display, "html-anchor-dialog");
    Xdotool(x.Display, {"type", "--delay", "5", "a.html"});
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Anchor$") == 0; }, 5000));
    // The caret stands before "</a>": a typed letter lands there.
    Keys(x.Display, window, {"X"});
    EXPECT_EQ(saved("<p>\n<a href=\"a.html\">HomeX</a>\n</p>\nabc\n"), "<p>\n<a href=\"a.html\">HomeX</a>\n</p>\nabc\n");
    Keys(x.Display, window, {"ctrl+z", "ctrl+z"});
    EXPECT_EQ(saved("<p>\nHome\n</p>\nabc\n"), "<p>\nHome\n</p>\nabc\n") << "undo brings back the text";

    // Bold from its key in the keyboard map, around "abc", caret before "</b>".
    Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "Down", "Home", "shift+End", "shift+ctrl+b", "Y"});
    EXPECT_EQ(saved("<p>\nHome\n</p>\n<b>abcY</b>\n"), "<p>\nHome\n</p>\n<b>abcY</b>\n");
}
