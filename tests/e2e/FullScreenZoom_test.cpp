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

// The bands of rows of r that hold at least five pixels of the text's ink: neutral gray or black, darker than the
// white page (a thin underscore at a small zoom is one row of gray), not the blue frame of the current line.
std::vector<std::pair<int, int>> TextRows(const QImage& img, const QRect& r) {
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y) {
        int n = 0;
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QRgb c = img.pixel(x, y);
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            n += hi < 200 && hi - lo < 30;
        }
        if (n < 5) continue;
        if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
        else bands.push_back({y, y});
    }
    return bands;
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

// Zoom from -3 to +5 steps with the keypad keys in a fresh data folder: at every step each of three rows of
// underscores shows its own thin line of ink (the row is high enough for the font's descent, and the next row
// does not paint over it), and push_back reads with its underscore (the pictures are kept).
TEST(FullScreenZoomXvfb, UnderscoresShowAtEveryZoomStep) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString doc = copy.Root() + "/docs/zoom.cpp";
    PutTestFile(doc, "____________________\n____________________\n____________________\nvalues.push_back(i);\n");
    TChild run;
    copy.Start(run, {doc}, copy.Environment("xcb", x.Display));
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("FormShow() - DONE!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QString active = "PageControlChanged() - Active: " + doc;
    QRect editor;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf(active);
        editor = at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
        return editor.width() > 300;
    }, 10000)) << "the editor's place is not in the trace";
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+End"}));
    QThread::msleep(300);
    // Right of the line numbers and of the caret at the start of the last row, below the ruler; the underscores
    // reach past it at the smallest step.
    const QRect strip(editor.left() + 100, editor.top() + 30, 80, 300);
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    QImage last = GrabWindow(x.Display, window, QRect(QPoint(0, 0), editor.bottomRight()));
    auto step = [&](const char* Key) {
        EXPECT_TRUE(Keys(x.Display, window, {Key}));
        QImage now;
        EXPECT_TRUE(WaitFor([&] {
            now = GrabWindow(x.Display, window, QRect(QPoint(0, 0), editor.bottomRight()));
            return DifferentPixels(now, last) > 50;
        }, 5000)) << "the text did not change its size";
        QThread::msleep(200);
        last = GrabWindow(x.Display, window, QRect(QPoint(0, 0), editor.bottomRight()));
    };
    for (int i = 0; i < 3; ++i) step("ctrl+KP_Subtract");
    for (int zoom = -3; zoom <= 5; ++zoom) {
        SCOPED_TRACE(zoom);
        if (zoom > -3) step("ctrl+KP_Add");
        last.save(shots + QStringLiteral("/zoom-underscores-%1.png").arg(zoom));
        const std::vector<std::pair<int, int>> bands = TextRows(last, strip);
        std::string list;
        for (const auto& [a, b] : bands) list += std::to_string(a) + "-" + std::to_string(b) + " ";
        ASSERT_GE(bands.size(), 4u) << "three rows of underscores and push_back: " << list;
        for (int b = 0; b < 3; ++b) EXPECT_LE(bands[b].second - bands[b].first, 3) << "row " << b + 1 << " is not a thin line";
        // Below them push_back's glyphs (their rows may fall apart at the smallest step).
        EXPECT_GT(bands.back().second - bands[3].first, 3) << "push_back's text: " << list;
    }
    QuitByKeys(x.Display, window, run);
}
