// At 200 % (QT_SCALE_FACTOR=2) on a 1400 x 900 screen with openbox, as a user with a small laptop screen: the
// Settings dialog and Glyphora open inside the screen, frame and buttons included, and the dialog's OK button can
// be clicked. Their pictures are kept (QV_SHOTS, else the temporary folder's qv-shots).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace window_fit_e2e {

// The place of the window on the screen, with its frame as the window manager drew it (Frame) or its content
// alone, from xwininfo.
QRect Place(const QString& Display, qulonglong Window, bool Frame) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    QStringList args{"-id", QString::number(Window)};
    if (Frame) args.prepend("-frame");
    p.start("xwininfo", args);
    if (!p.waitForFinished(5000)) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    auto value = [&](const QString& Key) {
        const qsizetype at = out.indexOf(Key);
        return at < 0 ? -1 : out.mid(at + Key.size()).section(u'\n', 0, 0).trimmed().toInt();
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
}

void Shot(const QString& Display, const QString& Name) {
    const QString folder = qEnvironmentVariable("QV_SHOTS", QDir::tempPath() + "/qv-shots");
    QDir().mkpath(folder);
    SaveScreenshot(Display, folder + "/" + Name + ".png");
}

}  // namespace window_fit_e2e

using namespace window_fit_e2e;

TEST(WindowFitXvfb, SettingsAndGlyphoraOpenInsideASmallScreenAt200Percent) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "openbox is not installed";
    TXvfb x;
    x.Screen = "1400x900x24";
    ASSERT_TRUE(x.Start());
    TChild wm;
    ASSERT_TRUE(StartOpenbox(x.Display, wm));
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[GlyphoraWindow]\r\nUnicode=1\r\nFont=DejaVu Sans\r\n"));
    for (const char* f : {"/Data/UnicodeIntervals.ini", "/Data/UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData" + f, copy.DataFolder + f);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("QT_SCALE_FACTOR", "2");
    const QRect screen(0, 0, 1400, 900);

    TChild q;
    copy.Start(q, {}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong main = 0;
    ASSERT_TRUE(WaitFor([&] { return (main = QuillonWindow(x.Display)) != 0; }, 20000));
    // Environment > Settings... by the menu search (at 200 % the menu bar keeps Environment behind its arrow).
    ASSERT_TRUE(RunMenuSearch(x.Display, main, copy.TraceFile(), "Settings..."));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Settings")) != 0; }, 60000));
    QRect placed;
    // Placed once the window manager has framed it.
    WaitFor([&] {
        placed = Place(x.Display, dialog, true);
        return placed.isValid() && screen.contains(placed);
    }, 10000);
    Shot(x.Display, "settings-at-200-percent");
    EXPECT_TRUE(screen.contains(placed)) << "Settings at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    // Its OK button in view and answering: the dialog closes.
    QRect ok;
    ASSERT_TRUE(WaitFor([&] { return (ok = DialogControl(copy.TraceFile(), "BitBtn1")).isValid(); }, 10000))
        << "the dialog traced no OK button";
    // The trace gives the dialog's own units: two screen pixels each.
    const QPoint inside = ok.center() * 2;
    const QPoint at = Place(x.Display, dialog, false).topLeft() + inside;
    EXPECT_TRUE(screen.contains(at)) << at.x() << "," << at.y();
    ClickInWindow(x.Display, dialog, inside);
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Settings") == 0; }, 15000)) << "OK did not close the dialog";
    QuitByKeys(x.Display, main, q, 15000);

    // Glyphora started by itself, as Tools > Glyphora starts it.
    TChild g;
    g->setProcessEnvironment(env);
    g->start(copy.App + "/Glyphora", {});
    ASSERT_TRUE(g->waitForStarted(5000));
    qulonglong glyphora = 0;
    ASSERT_TRUE(WaitFor([&] { return (glyphora = WindowByName(x.Display, "^Glyphora$", 100)) != 0; }, 30000));
    WaitFor([&] {
        placed = Place(x.Display, glyphora, true);
        return placed.isValid() && screen.contains(placed);
    }, 10000);
    Shot(x.Display, "glyphora-at-200-percent");
    EXPECT_TRUE(screen.contains(placed)) << "Glyphora at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    g->terminate();
    g->waitForFinished(10000);
}
