// The real program under Xvfb as a new user tries it: full screen covers the screen with the small exit window
// near its top right corner, Ctrl+Alt+S hides the status bar there, leaving gives the old place back; zooming
// with the keypad keys draws the text larger; the settings file keeps both after Ctrl+Q.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace FullScreenZoom_test {

QRect Geometry(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    static const QRegularExpression re("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(geo);
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                        : QRect();
}

// The program's small windows (not the main window) that are visible.
QList<QRect> SmallWindows(const QString& Display) {
    QList<QRect> r;
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--class", "Quillon"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QRect g = Geometry(Display, id.toULongLong());
        if (g.isValid() && g.width() < 100 && g.height() < 100) r << g;
    }
    return r;
}

QString Settings(const TPortableCopy& Copy) {
    const QByteArray b = ReadAll(Copy.DataFolder + "/Quillon.ini");
    return b.size() > 2 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                        : QString();
}

}  // namespace FullScreenZoom_test

using namespace FullScreenZoom_test;

TEST(FullScreenZoomXvfb, FullScreenBarsAndZoomAsANewUserTriesThem) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    // The shipped toolbar image sets, as the installation copies them.
    const QString lists = (QvTestSourceDir() + QStringLiteral("/InstallData/ImageLists"));
    QDir().mkpath(copy.DataFolder + "/ImageLists");
    for (const QString& f : QDir(lists).entryList(QDir::Files)) QFile::copy(lists + "/" + f, copy.DataFolder + "/ImageLists/" + f);
    const QString doc = copy.Root() + "/docs/a.txt";
    PutTestFile(doc, "The quick brown fox jumps over the lazy dog.\nSecond line of the text.\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    TChild run;
    copy.Start(run, {doc}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window) == "Quillon - " + doc; }, 10000));
    QThread::msleep(500);
    const QRect before = Geometry(x.Display, window);
    ASSERT_TRUE(before.isValid());
    ASSERT_NE(before.size(), QSize(1280, 1024));

    // Full screen: the window as large as the screen, the exit window 70 px left of the right edge, 40 below the top.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+alt+Return"}));
    EXPECT_TRUE(WaitFor([&] { return Geometry(x.Display, window) == QRect(0, 0, 1280, 1024); }, 10000))
        << Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}).toStdString();
    EXPECT_TRUE(WaitFor([&] { return SmallWindows(x.Display).contains(QRect(1280 - 70, 40, 27, 25)); }, 10000));
    Xdotool(x.Display, {"mousemove", "640", "1020"}, 3000);
    QThread::msleep(500);
    const QRect bottom(0, 1024 - 30, 1280, 30);
    const QImage withStatus = GrabWindow(x.Display, window, bottom);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+alt+s"}));
    EXPECT_TRUE(WaitFor([&] { return DifferentPixels(GrabWindow(x.Display, window, bottom), withStatus) > 500; }, 5000));
    Xdotool(x.Display, {"key", "ctrl+alt+Return"}, 5000);
    EXPECT_TRUE(WaitFor([&] { return Geometry(x.Display, window) == before; }, 10000))
        << Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}).toStdString();
    EXPECT_TRUE(WaitFor([&] { return SmallWindows(x.Display).isEmpty(); }, 5000));

    // Zoom: in twice and out once draws the text larger than before. The window was hidden and shown again: its
    // editor takes the keys again without a click.
    QThread::msleep(500);
    const QRect text(60, 120, 500, 60);
    const QImage normal = GrabWindow(x.Display, window, text);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+KP_Add", "ctrl+KP_Add", "ctrl+KP_Subtract"}));
    EXPECT_TRUE(WaitFor([&] { return DifferentPixels(GrabWindow(x.Display, window, text), normal) > 200; }, 5000));

    QuitByKeys(x.Display, window, run);
    ASSERT_EQ(run->state(), QProcess::NotRunning);
    const QString ini = Settings(copy);
    EXPECT_TRUE(ini.contains("FullScreenStatusbar=0")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("EditorFontIncrease=1")) << ini.toStdString();
}
