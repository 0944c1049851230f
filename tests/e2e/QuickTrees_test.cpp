// The quick-insert trees in the real program under Xvfb: the quick bar shown from its key, the CSS tree from
// Ctrl+Alt+1 in a style sheet with a whole border declaration through its picker; in an HTML file the CSS tree
// first, closed, then the HTML tree's "p" around a selection with the caret before "</p>", and Escape on a
// reopened tree inserting nothing.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace e2e;

namespace quick_trees_e2e {

void Shot(const QString& Display, const QString& Name)
{
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(Display, QDir::tempPath() + "/qv-shots/" + Name + ".png");
}

// The top-left corner of a window.
QPoint WindowPlace(const QString& Display, qulonglong Window)
{
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QRegularExpressionMatch m = QRegularExpression("Position: (\\d+),(\\d+)").match(geo);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}


TEST(QuickTreesXvfb, CssPickerAndHtmlTreeAroundTheSelection) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString css = docs.path() + "/a.css";
    const QString html = docs.path() + "/a.html";
    PutTestFile(css, "p {\n\n}\n");
    PutTestFile(html, "<body>\nabc\n</body>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    for (const char* f : {"CSSTree.XML", "HTMLTree.XML"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, copy.DataFolder + "/Data/" + f);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {css, html}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + html); }, 10000));
    QThread::msleep(300);
    auto saved = [&](const QString& Path, const QByteArray& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return (got = ReadAll(Path)) == Want; }, 5000);
        return got;
    };
    // The quick bar, which holds the tree buttons.
    Keys(x.Display, window, {"ctrl+alt+q"});
    QThread::msleep(300);

    // The style sheet (the first tab): the CSS tree, "border-left", its whole-declaration picker.
    Keys(x.Display, window, {"ctrl+Tab"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home", "Down", "ctrl+alt+1"});
    qulonglong tree = 0;
    ASSERT_TRUE(WaitFor([&] { return (tree = WindowByName(x.Display, "^CSSTreeForm$")) != 0; }, 5000));
    QThread::msleep(400);
    Shot(x.Display, "quick-tree-css");
    Xdotool(x.Display, {"type", "--delay", "20", "border-left"});
    Xdotool(x.Display, {"key", "Right", "Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "border$") != 0; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "10", "thin"});
    Xdotool(x.Display, {"key", "Tab"});
    Xdotool(x.Display, {"type", "--delay", "10", "solid"});
    Xdotool(x.Display, {"key", "Tab"});
    Xdotool(x.Display, {"type", "--delay", "10", "#000000"});
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "border$") == 0; }, 5000));
    QThread::msleep(300);
    // (a declaration on the rule's blank row is indented one step inside its braces)
    EXPECT_EQ(saved(css, "p {\n\tborder-left: thin solid #000000;\n}\n"), "p {\n\tborder-left: thin solid #000000;\n}\n");

    // The HTML file: "abc" selected, Ctrl+Alt+1 opens the CSS tree (the first button), Escape closes it.
    Keys(x.Display, window, {"ctrl+Tab"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home", "Down", "shift+End", "ctrl+alt+1"});
    ASSERT_TRUE(WaitFor([&] { return (tree = WindowByName(x.Display, "^CSSTreeForm$")) != 0; }, 5000));
    QThread::msleep(300);
    const QPoint below = WindowPlace(x.Display, tree);
    Xdotool(x.Display, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^CSSTreeForm$") == 0; }, 5000));
    // The HTML button stands just left of the CSS button: a press on its arrow opens its tree.
    Xdotool(x.Display, {"mousemove", QString::number(below.x() - 6), QString::number(below.y() - 12), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return (tree = WindowByName(x.Display, "^HtmlTreeForm$")) != 0; }, 5000));
    QThread::msleep(400);
    Shot(x.Display, "quick-tree-html");
    Xdotool(x.Display, {"type", "p"});
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^HtmlTreeForm$") == 0; }, 5000));
    QThread::msleep(300);
    Keys(x.Display, window, {"X"});
    EXPECT_EQ(saved(html, "<body>\n<p>abcX</p>\n</body>\n"), "<body>\n<p>abcX</p>\n</body>\n");

    // Reopened and left with Escape: nothing more.
    Xdotool(x.Display, {"mousemove", QString::number(below.x() - 6), QString::number(below.y() - 12), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^HtmlTreeForm$") != 0; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^HtmlTreeForm$") == 0; }, 5000));
    EXPECT_EQ(saved(html, "<body>\n<p>abcX</p>\n</body>\n"), "<body>\n<p>abcX</p>\n</body>\n");

    // A press on the arrow of the open tree's button closes the tree and does not open it again.
    Xdotool(x.Display, {"mousemove", QString::number(below.x() - 6), QString::number(below.y() - 12), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^HtmlTreeForm$") != 0; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^HtmlTreeForm$") == 0; }, 5000));
    QThread::msleep(800);
    EXPECT_EQ(WindowByName(x.Display, "^HtmlTreeForm$"), 0u);
}

}  // namespace quick_trees_e2e
