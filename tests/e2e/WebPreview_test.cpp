// The tab preview in the real program under Xvfb: Shift+F9 on an HTML file shows the rendered page in the tab
// (its red heading's pixels on screen), typed text shows through the copy beside the file while the document
// stays modified at its path, and the way back deletes the copy.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace web_preview_e2e {
using namespace e2e;

namespace {
// Pixels of a clear red (the heading) in the program's window.
int RedPixels(const QString& Display)
{
    const qulonglong w = QuillonWindow(Display);
    if (!w) return 0;
    const QImage img = GrabWindow(Display, w, QRect(0, 0, 600, 400));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}
}  // namespace

TEST(WebPreviewXvfb, ToggleShowsTheRenderedPageAndTheCopyGoesOnTheWayBack) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/page.html";
    // The heading is red, the editor shows no red text of that size: the pixels count only once the page is shown.
    PutTestFile(html, "<html><body style=\"margin:0\"><h1 style=\"background:#ff0000;height:120px\">x</h1></body></html>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + html); }, 10000));
    // The engine is loaded by the first web view, not by the start.
    const QString maps = "/proc/" + QString::number(q->processId()) + "/maps";
    EXPECT_FALSE(ReadAll(maps).contains("libQt6WebEngineCore")) << "a start without a web page maps no web engine";
    QThread::msleep(300);
    const int before = RedPixels(x.Display);
    Keys(x.Display, window, {"shift+F9"});
    EXPECT_TRUE(WaitFor([&] { return RedPixels(x.Display) > before + 5000; }, 30000)) << "the page is shown in the tab";
    EXPECT_TRUE(ReadAll(maps).contains("libQt6WebEngineCore"));
    // As root (CI) too: the engine started without a sandbox setting from outside and the program goes on.
    EXPECT_FALSE(q->waitForFinished(10000)) << q->readAll().constData();
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(x.Display, QDir::tempPath() + "/qv-shots/tab-preview.png");

    // Back, type, preview again: the copy beside the file holds the new text; the document keeps its path.
    window = WaitQuillonWindow(x.Display);  // the engine may have given the window a new native handle
    Keys(x.Display, window, {"shift+F9"});
    ASSERT_TRUE(WaitFor([&] { return RedPixels(x.Display) <= before + 100; }, 10000)) << "the editor is back";
    Keys(x.Display, window, {"ctrl+End"});
    Xdotool(x.Display, {"type", "--delay", "20", "<p>typed</p>"});
    const QString temp = docs.path() + "/_qvtemp_page.html";
    Keys(x.Display, window, {"shift+F9"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(temp).contains("<p>typed</p>"); }, 10000));
    EXPECT_FALSE(ReadAll(html).contains("typed")) << "the document itself is not saved";
    Keys(x.Display, window, {"shift+F9"});
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(temp); }, 10000)) << "the way back deletes the copy";
}

}  // namespace web_preview_e2e
