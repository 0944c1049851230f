// Settings reach the main window, tried as a new user would: the settings file edited before the start puts the
// tabs at the bottom, without close buttons, 120 pixels wide, the active one red at its start; two files on the
// command line; after closing, the menu style is stored as the system's. A first start on a fresh data folder
// leaves installed font families in the editor font keys, the fixed-pitch one for plain text too.
#include "E2eSupport.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace e2e;

namespace gui_settings_e2e {

const char* const kEdits =
    "[Customize]\r\nBottomTabs=1\r\nTabCloseBtn=2\r\nMaxTabWidth=1\r\nTabWidth=120\r\nShowTabImages=0\r\nMenuStyle=1\r\n"
    "[Theme_Windows]\r\nActiveEditorTabColor=255\r\n";

bool Red(QRgb P) { return qRed(P) > 200 && qGreen(P) < 70 && qBlue(P) < 70; }

// The families fc-list reports installed.
QStringList InstalledFamilies() {
    QProcess p;
    p.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    p.waitForFinished(20000);
    QStringList families;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        for (const QString& f : line.split(u',')) families << f.trimmed();
    return families;
}

// Ctrl+Q until the program has ended (a key sent before the window took input is sent again).
bool Quit(const QString& Display, qulonglong Window, TChild& Q) {
    QuitByKeys(Display, Window, Q);
    return Q->state() == QProcess::NotRunning;
}

QString ShotsFolder() {
    const QString d = QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(d);
    return d;
}

}  // namespace gui_settings_e2e

using namespace gui_settings_e2e;

TEST(GuiSettingsXvfb, EditedSettingsShapeTheTabRowAndTheMenuStyleIsStored) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    ASSERT_TRUE(copy.InstallDataFolder(QString::fromLatin1(kEdits)));
    copy.EnableTrace();
    const QString a = copy.Root() + QStringLiteral("/a.txt"), b = copy.Root() + QStringLiteral("/b.txt");
    ASSERT_TRUE(WriteTestFile(a, "first file\n") && WriteTestFile(b, "second file\n"));
    TChild q;
    copy.Start(q, {a, b}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000))
        << ReadAll(copy.TraceFile()).right(2000).constData();
    // The editor of the second file, the active one, and where it lies in the window.
    QRect r;
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + b + QStringLiteral(" |");
    ASSERT_TRUE(WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        if (at < 0) return false;
        r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        return r.width() > 300;
    }, 30000));
    // The tab row below the editor: its first red row is the active tab's start.
    QImage shot;
    int top = -1, left = -1, right = -1;
    const bool found = WaitFor([&] {
        const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000);
        const QString size = geo.mid(geo.indexOf(QStringLiteral("Geometry: ")) + 10).section(u'\n', 0, 0);
        shot = GrabWindow(x.Display, window, QRect(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1).toInt()));
        if (shot.isNull()) return false;
        top = -1;
        for (int y = r.bottom() + 1; y < shot.height() && top < 0; ++y)
            for (int xx = r.x(); xx < r.x() + 400 && xx < shot.width(); ++xx)
                if (Red(shot.pixel(xx, y))) {
                    top = y;
                    break;
                }
        if (top < 0) return false;
        left = right = -1;
        for (int xx = r.x(); xx < shot.width(); ++xx)
            if (Red(shot.pixel(xx, top + 1))) {
                if (left < 0) left = xx;
                right = xx;
            }
        return left >= 0;
    }, 15000);
    shot.save(ShotsFolder() + QStringLiteral("/gui-settings-tabs.png"));
    ASSERT_TRUE(found) << "no red tab below the editor " << r.x() << "," << r.y() << " " << r.width() << "x"
                       << r.height() << " in " << ShotsFolder().toStdString();
    // The tabs are at the bottom: nothing red above the editor.
    for (int xx = r.x(); xx < r.x() + 300; ++xx) EXPECT_FALSE(Red(shot.pixel(xx, std::max(0, r.y() - 12)))) << xx;
    // The active tab is the second one: it starts 120 pixels after the row's start and is 120 pixels wide (its
    // one-pixel frame left and right not red).
    EXPECT_NEAR(left - r.x(), 121, 4);
    EXPECT_NEAR(right - left + 1, 118, 3);
    // The first tab is not red.
    EXPECT_FALSE(Red(shot.pixel(r.x() + 60, top + 1)));
    // No close button: the right part of the active tab is the gradient only, red fading to white.
    for (int y = top + 2; y < top + 18; ++y)
        for (int xx = right - 22; xx < right - 3; ++xx) {
            const QRgb p = shot.pixel(xx, y);
            EXPECT_TRUE(qRed(p) > 200 && std::abs(qGreen(p) - qBlue(p)) < 12) << xx << "," << y;
        }
    // After closing, the settings file holds the system's menu style for 1.
    ASSERT_TRUE(Quit(x.Display, window, q));
    TMemIniFileW ini(copy.DataFolder + QStringLiteral("/Quillon.ini"), 1200);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Customize"), QStringLiteral("MenuStyle"), 0), 6);
}

TEST(GuiSettingsXvfb, FirstStartWritesInstalledEditorFonts) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    TChild q;
    copy.Start(q, {}, copy.Environment(QStringLiteral("xcb"), x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000));
    ASSERT_TRUE(Quit(x.Display, window, q));
    TMemIniFileW ini(copy.DataFolder + QStringLiteral("/Quillon.ini"), 1200);
    const QStringList installed = InstalledFamilies();
    ASSERT_FALSE(installed.isEmpty()) << "fc-list gave no font";
    for (const char* s : {"Syntax General", "Text", "Terminal"}) {
        const QString font = ini.ReadString(QLatin1String(s), QStringLiteral("Font"), QString());
        EXPECT_TRUE(installed.contains(font)) << s << ": " << font.toStdString();
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("Text"), QStringLiteral("Font"), QString()),
              ini.ReadString(QStringLiteral("Syntax General"), QStringLiteral("Font"), QString()))
        << "plain text gets the fixed-pitch font of the syntaxes";
}
