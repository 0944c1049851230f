// The markup text commands in the real program under Xvfb: Wrap with abbreviation from its key on an indented
// line of an HTML file (a definition named Html, the name the abbreviation engine knows), the prompt answered with
// "ul>li", the list around the line's text.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace markup_text_e2e {
using namespace e2e;

TEST(MarkupTextXvfb, WrapWithAbbreviationOnTheCaretLine) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/a.html";
    PutTestFile(html, "<body>\n  item\n</body>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.html=Html\r\n[Html]\r\nFile=html.syx\r\n"
                                       "[Syntaxlist]\r\nList=Html\r\nCount=1\r\n"));
    QDir().mkpath(copy.DataFolder + "/Data");
    for (const char* f : {"Snippets.ini", "SnippetsConfig.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, copy.DataFolder + "/Data/" + f);
    ASSERT_TRUE(QFile::exists(copy.DataFolder + "/Data/Snippets.ini"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + html); }, 10000));
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home", "Down", "ctrl+shift+comma"});
    // The prompt takes the focus from the main window.
    ASSERT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() != window; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "20", "ul>li"});
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    QProcess::execute("sh", {"-c", "DISPLAY=" + x.Display + " import -window root " + QDir::tempPath() + "/qv-shots/wrap-prompt.png"});
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == window; }, 5000));
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    const QByteArray want = "<body>\n  <ul>\n  \t<li>item</li>\n  </ul>\n</body>\n";
    QByteArray got;
    WaitFor([&] { return (got = ReadAll(html)) == want; }, 5000);
    EXPECT_EQ(got, want);
}

}  // namespace markup_text_e2e
