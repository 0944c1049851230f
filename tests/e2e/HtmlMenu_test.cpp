// The Html menu in the real program under Xvfb, as a new user meets it: an HTML file, "Home" selected,
// Html > Anchor... from the menu, a.html typed into href and Enter: the link around the text with the caret
// before "</a>", Ctrl+Z bringing back the text; Bold from a key of the keyboard map around a selection.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

using namespace e2e;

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
    // Html > Anchor...
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "HtmlOpenAnchor"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Anchor$")) != 0; }, 5000));
    QThread::msleep(300);
    ShotIntoTempFolder(x.Display, "html-anchor-dialog");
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

TEST(HtmlMenuXvfb, ImageBrowsedWithItsSizeAndATableFromTheEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/page.html";
    PutTestFile(path, "\n");
    QDir().mkpath(docs.path() + "/img");
    QImage pic(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    ASSERT_TRUE(pic.save(docs.path() + "/img/a.png"));
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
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
        WaitFor([&] { return (got = ReadAll(path).replace("\r\n", "\n")) == Want; }, 5000);
        return got;
    };
    // Html > Image..., browse to the picture, OK.
    Keys(x.Display, window, {"ctrl+Home"});
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "HtmlOpenImage"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Image$")) != 0; }, 5000));
    QThread::msleep(300);
    ShotIntoTempFolder(x.Display, "html-image-dialog");
    Xdotool(x.Display, {"key", "Tab"});  // from the source box to its browse button
    Xdotool(x.Display, {"key", "space"});
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open picture$", docs.path() + "/img/a.png"));
    QThread::msleep(300);
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Image$")) != 0; }, 5000));
    // OK clicked where the dialog trace placed it: a Return sent while Qt still had the focus in the closed file
    // dialog was lost on a loaded machine (no window manager hands it back). A click the still-blocked window
    // dropped is made again.
    QRect ok;
    ASSERT_TRUE(WaitFor([&] { return (ok = LastTracedRect(copy.TraceFile(), "Dialog Image | btnOK | Rect=")).isValid(); }, 5000));
    for (int i = 0; i < 3 && WindowByName(x.Display, "^Image$") != 0; ++i) {
        ClickInWindow(x.Display, dialog, ok.center());
        WaitFor([&] { return WindowByName(x.Display, "^Image$") == 0; }, 5000);
    }
    ASSERT_EQ(WindowByName(x.Display, "^Image$"), 0u);
    EXPECT_EQ(saved("<img src=\"img/a.png\" alt=\"\" height=\"10\" width=\"20\" />\n"),
              "<img src=\"img/a.png\" alt=\"\" height=\"10\" width=\"20\" />\n");

    // Html > Table > Table Editor...: 1 row, 2 columns, border 1, a header in the weight "normal".
    Keys(x.Display, window, {"ctrl+End"});
    QThread::msleep(400);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "HtmlMenuTable", "HtmlTableEditor"}));
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Table Editor$")) != 0; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dialog)});
    for (const char* v : {"1", "2", "1"}) {
        Xdotool(x.Display, {"key", "ctrl+a"});
        Xdotool(x.Display, {"type", v});
        Xdotool(x.Display, {"key", "Tab"});
    }
    for (int i = 0; i < 9; ++i) Xdotool(x.Display, {"key", "Tab"});  // to the header box
    Xdotool(x.Display, {"key", "space"});
    for (int i = 0; i < 3; ++i) Xdotool(x.Display, {"key", "Tab"});  // to the font weight
    Xdotool(x.Display, {"key", "ctrl+a"});
    Xdotool(x.Display, {"type", "normal"});
    QThread::msleep(200);
    ShotIntoTempFolder(x.Display, "html-table-dialog");
    Xdotool(x.Display, {"key", "Tab"});
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Table Editor$") == 0; }, 5000));
    const QByteArray table = "<table align=\"left\" border=\"1\" frame=\"border\" rules=\"all\">\n"
                             "  <tr>\n    <th style=\"{font-weight: normal}\"></th>\n    <th style=\"{font-weight: normal}\"></th>\n  </tr>\n"
                             "  <tr>\n    <td></td>\n    <td></td>\n  </tr>\n</table>";
    const QByteArray want = "<img src=\"img/a.png\" alt=\"\" height=\"10\" width=\"20\" />\n" + table;
    EXPECT_EQ(saved(want), want);
}
