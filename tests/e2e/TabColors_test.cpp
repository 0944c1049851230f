// Document tab colours as a user meets them under Xvfb: a colour group for ".txt;" paints the inactive a.txt
// tab red and leaves the b.cpp tab plain; then Environment > Themes > "Customize...", the tab colour page, the
// active tab's top colour button, a colour typed into the picker, OK: the theme's section holds the colour and
// the active tab's top row is painted with it.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace e2e;

namespace tab_colors_e2e {

QSize WindowSize(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0);
    return QSize(size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
}

bool Near(const QColor& a, const QColor& b, int Tolerance = 12) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= Tolerance;
}

// The runs of at least MinRun pixels of Colour on row Y.
QList<QPair<int, int>> Runs(const QImage& Img, int Y, const QColor& Colour, int MinRun = 30) {
    QList<QPair<int, int>> out;
    for (int x = 0, run = 0; x <= Img.width(); ++x) {
        const bool hit = x < Img.width() && Near(Img.pixelColor(x, Y), Colour);
        if (hit) { ++run; continue; }
        if (run >= MinRun) out << qMakePair(x - run, x - 1);
        run = 0;
    }
    return out;
}

// The first row from the top with a run of Colour, and that run.
int FirstRow(const QImage& Img, const QColor& Colour, QPair<int, int>* Run = nullptr, int MinRun = 30) {
    for (int y = 0; y < Img.height(); ++y) {
        const auto runs = Runs(Img, y, Colour, MinRun);
        if (runs.isEmpty()) continue;
        if (Run) *Run = runs.first();
        return y;
    }
    return -1;
}

void Click(const QString& Display, qulonglong Window, const QPoint& At) {
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y())}, 3000);
    QThread::msleep(150);
    Xdotool(Display, {"click", "1"}, 3000);
}

QString Shot(const QString& Display, const QString& Name) {
    const QString d = QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(d);
    const QString path = d + u'/' + Name;
    SaveScreenshot(Display, path);
    return path;
}

TEST(TabColorsXvfb, AGroupColoursItsTabsAndThePageSetsTheActiveTab) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // Red for .txt tabs; the themes dialog opens on its tab colour page.
    ASSERT_TRUE(copy.InstallDataFolder("[TabColors]\r\nEnabled=1\r\n0=.txt;\r\nclTop0=255\r\nclBottom0=255\r\n"
                                       "[Window]\r\nThemeManagerPage=2\r\n"));
    // The styles' pictures and the colour themes the dialog shows.
    const QString src = QvTestSourceDir() + QStringLiteral("/InstallData");
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString a = copy.Root() + "/src/a.txt", b = copy.Root() + "/src/b.cpp";
    PutTestFile(a, "plain text\n");
    PutTestFile(b, "int main() { return 0; }\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {"/NOREOPEN", a, b}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 30000)) << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QSize ws = WindowSize(x.Display, window);
    const QRect whole(0, 0, ws.width(), ws.height());
    const QColor red(255, 0, 0);
    // One red tab (a.txt, inactive); b.cpp, the active one, is not red.
    int row = -1;
    QPair<int, int> redTab;
    ASSERT_TRUE(WaitFor([&] { return (row = FirstRow(GrabWindow(x.Display, window, whole), red, &redTab)) >= 0; }, 10000))
        << Shot(x.Display, "tab-colors-no-red.png").toStdString();
    const QImage tabs = GrabWindow(x.Display, window, whole);
    Shot(x.Display, "tab-colors-red-tab.png");
    EXPECT_EQ(Runs(tabs, row + 3, red).size(), 1);
    EXPECT_LT(row, ws.height() / 3);  // in the tab row, not somewhere in the text

    // Environment > Themes > "Customize...", which opens on the tab colour page.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "mEnvironmentThemes"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Themes$")) != 0; }, 10000));
    QThread::msleep(600);
    // The active tab's top button shows the default 0xCCFFCC (RGB 204,255,204); it is the first swatch from the top.
    const QColor start(204, 255, 204);
    const QSize ds = WindowSize(x.Display, dialog);
    QPair<int, int> swatch;
    int swatchRow = -1;
    ASSERT_TRUE(WaitFor([&] { return (swatchRow = FirstRow(GrabWindow(x.Display, dialog, QRect(QPoint(), ds)), start, &swatch, 20)) >= 0; }, 5000))
        << Shot(x.Display, "tab-colors-no-button.png").toStdString();
    Shot(x.Display, "tab-colors-page.png");
    Click(x.Display, dialog, QPoint((swatch.first + swatch.second) / 2, swatchRow + 4));
    qulonglong picker = 0;
    ASSERT_TRUE(WaitFor([&] { return (picker = WindowByName(x.Display, "^ ?Color$")) != 0; }, 5000))
        << Shot(x.Display, "tab-colors-no-picker.png").toStdString();
    QThread::msleep(400);
    // The hex box at the picker's top left: a colour typed in, then OK.
    Click(x.Display, picker, QPoint(50, 38));
    Keys(x.Display, picker, {"ctrl+a"});
    Xdotool(x.Display, {"type", "--window", QString::number(picker), "#0000FF"}, 5000);
    QThread::msleep(300);
    Shot(x.Display, "tab-colors-picker.png");
    const QSize ps = WindowSize(x.Display, picker);
    Click(x.Display, picker, QPoint(ps.width() - 137, ps.height() - 22));  // OK, left of Cancel in the bottom panel
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Color$") == 0; }, 5000))
        << Shot(x.Display, "tab-colors-picker-open.png").toStdString();
    QThread::msleep(300);
    Keys(x.Display, dialog, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Themes$") == 0; }, 10000))
        << Shot(x.Display, "tab-colors-dialog-open.png").toStdString();

    TMemIniFileW ini(copy.DataFolder + "/Quillon.ini", 1200);
    EXPECT_EQ(ini.ReadInteger("Theme_Windows", "ActiveEditorTabColor", 0), 0xFF0000);  // blue
    // The active tab's top row is blue now, on the top row of the red tab beside it.
    const QColor blue(0, 0, 255);
    EXPECT_TRUE(WaitFor([&] {
        const QImage img = GrabWindow(x.Display, window, whole);
        return Runs(img, row, blue).size() == 1 && Runs(img, row, red).size() == 1;
    }, 10000)) << Shot(x.Display, "tab-colors-no-blue.png").toStdString();
    Shot(x.Display, "tab-colors-blue-tab.png");
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(15000));
}

}  // namespace tab_colors_e2e
