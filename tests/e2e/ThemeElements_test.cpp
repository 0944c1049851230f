// The element colour grid of the themes dialog as a user meets it under Xvfb: with a C++ document open,
// Environment > Themes > "Customize...", the element colour page, the highlighter C++, the bold box of the
// comment row and 700 in the weight picker, OK: the profile holds the C++ comment's weight and the document's
// comments are painted bold.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace e2e;

namespace theme_elements_e2e {

QSize WindowSize(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0);
    return QSize(size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
}

bool Near(const QColor& a, const QColor& b, int Tolerance = 12) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= Tolerance;
}

// The first swatch of Colour from the top: a run of at least 40 pixels of it in a row, over the rows it spans.
QRect Swatch(const QImage& Img, const QColor& Colour) {
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0, run = 0; x < Img.width(); ++x) {
            run = Near(Img.pixelColor(x, y), Colour) ? run + 1 : 0;
            if (run < 40) continue;
            const int left = x - run + 1;
            int bottom = y;
            while (bottom + 1 < Img.height() && Near(Img.pixelColor(left + 5, bottom + 1), Colour)) ++bottom;
            return QRect(left, y, run, bottom - y + 1);
        }
    return {};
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

TEST(ThemeElementsXvfb, ABoldCommentChosenInTheElementGridIsStoredAndPainted) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    // A first start: the settings file, with its syntax list, comes from the template.
    QFile::remove(copy.DataFolder + "/Quillon.ini");
    const QString src = QvTestSourceDir() + QStringLiteral("/InstallData");
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString file = copy.Root() + "/src/a.cpp";
    QByteArray text = "int main() {\n    return 0;\n}\n";
    for (int i = 0; i < 6; ++i) text += "/* mmmmmmmm wwwwwwww mmmmmmmm wwwwwwww mmmmmmmm */\n";
    PutTestFile(file, text);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {"/NOREOPEN", file}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 30000)) << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QColor comment(0x00, 0x80, 0x00), white(Qt::white);  // the Windows profile's comment on its background
    const QSize ws = WindowSize(x.Display, window);
    const QRect r(0, 0, ws.width(), ws.height());
    int before = 0;
    ASSERT_TRUE(WaitFor([&] { return (before = PixelsOfTextColour(GrabWindow(x.Display, window, r), comment, white)) > 200; }, 10000))
        << before;

    // Environment > Themes > "Customize...".
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "mEnvironmentThemes"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Themes$")) != 0; }, 10000));
    QThread::msleep(600);
    // From the theme list past the new-theme button to the page tabs, the element colour page, then its
    // highlighter box: "c" chooses C++.
    Keys(x.Display, dialog, {"Tab", "Tab", "Right"});
    QThread::msleep(300);
    Keys(x.Display, dialog, {"Tab"});
    QThread::msleep(200);
    Keys(x.Display, dialog, {"c"});
    QThread::msleep(600);
    const QSize ds = WindowSize(x.Display, dialog);
    QRect swatch;
    ASSERT_TRUE(WaitFor([&] { return !(swatch = Swatch(GrabWindow(x.Display, dialog, QRect(QPoint(), ds)), comment)).isNull(); }, 5000))
        << Shot(x.Display, "theme-elements-no-swatch.png").toStdString();
    Shot(x.Display, "theme-elements-grid.png");
    // The bold box: 147 pixels right of the colour swatch's left edge at 96 dots per inch, on its middle.
    Click(x.Display, dialog, QPoint(swatch.left() + 147, swatch.center().y()));
    qulonglong picker = 0;
    ASSERT_TRUE(WaitFor([&] { return (picker = WindowByName(x.Display, "^Font Weight$")) != 0; }, 5000))
        << Shot(x.Display, "theme-elements-no-picker.png").toStdString();
    QThread::msleep(400);
    Shot(x.Display, "theme-elements-picker.png");
    // 700 is preset: the highlighted band of the list, found right of the entry texts.
    const QSize ps = WindowSize(x.Display, picker);
    const QImage pick = GrabWindow(x.Display, picker, QRect(QPoint(), ps));
    int top = -1, bottom = -1;
    for (int y = 40; y < pick.height() - 4; ++y) {
        const bool band = !Near(pick.pixelColor(150, y), white, 60) && Near(pick.pixelColor(150, y), pick.pixelColor(120, y), 6);
        if (band && top < 0) top = y;
        if (band) bottom = y;
        else if (top >= 0) break;
    }
    ASSERT_GE(top, 0);
    Click(x.Display, picker, QPoint(60, (top + bottom) / 2));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Font Weight$") == 0; }, 5000));
    QThread::msleep(300);
    Keys(x.Display, dialog, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Themes$") == 0; }, 10000));

    TMemIniFileW ini(copy.DataFolder + "/Quillon.ini", 1200);
    EXPECT_EQ(ini.ReadString("Theme_Windows", "C++_CommentBold", ""), "1");
    EXPECT_EQ(ini.ReadString("Theme_Windows", "C++_CommentBoldness", ""), "700");
    int after = 0;
    EXPECT_TRUE(WaitFor([&] { return (after = PixelsOfTextColour(GrabWindow(x.Display, window, r), comment, white)) > before * 6 / 5; }, 10000))
        << before << " -> " << after;
    Shot(x.Display, "theme-elements-bold-comments.png");
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(15000));
}

}  // namespace theme_elements_e2e
