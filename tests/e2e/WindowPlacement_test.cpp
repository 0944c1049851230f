// The real program under Xvfb and openbox with a settings file holding a main window far larger than the screen,
// started at 2x scale (QT_SCALE_FACTOR=2) and then at 1x: each start opens the window inside the screen, frame and
// title bar included, and what the 2x start stores comes back at 1x at the same size on the screen, not at half.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace e2e;

namespace WindowPlacement_test {

// The window's frame (title bar included) on the screen, from xwininfo; empty when it gives none.
QRect FrameRect(const QString& Display, qulonglong Window) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-frame"), QStringLiteral("-id"), QString::number(Window)});
    if (!p.waitForFinished(5000)) return {};
    const QString out = QString::fromLocal8Bit(p.readAll());
    auto field = [&](const char* Name) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(Name) + QStringLiteral(":\\s+(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    const int w = field("Width"), h = field("Height");
    if (x == -100000 || y == -100000 || w <= 0 || h <= 0) return {};
    return QRect(x, y, w, h);
}

// The [Window] key of the settings file (UTF-16 LE, as the program writes it); -1 when it is not there.
int StoredWindowKey(const QString& SettingsFile, const QString& Key) {
    const QByteArray bytes = ReadAll(SettingsFile);
    if (bytes.size() < 2) return -1;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    bool inWindow = false;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) inWindow = line == QStringLiteral("[Window]");
        else if (inWindow && line.startsWith(Key + u'=')) return line.mid(Key.size() + 1).toInt();
    }
    return -1;
}

TEST(WindowPlacementXvfb, AnOversizedWindowOpensInsideTheScreenAt2xAndThe1xStartKeepsItsSize) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "openbox or xwininfo is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild wm;
    ASSERT_TRUE(StartOpenbox(x.Display, wm)) << "openbox did not take the display";
    const QRect screen(0, 0, 1280, 1024);
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Window]\r\nLeft=20\r\nTop=20\r\nWidth=2800\r\nHeight=1740\r\nMaximized=0\r\n"));
    const QString settings = copy.DataFolder + "/Quillon.ini";
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    auto started = [&](int Nth) { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; };

    QRect frame2x;
    {
        QProcessEnvironment env = copy.Environment("xcb", x.Display);
        env.insert("QT_SCALE_FACTOR", "2");
        TChild q;
        copy.Start(q, {}, env);
        ASSERT_TRUE(WaitFor([&] { return started(1); }, 60000)) << q->readAll().constData();
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        // The frame comes round the window a moment after it shows; the program then keeps it inside too.
        EXPECT_TRUE(WaitFor([&] { return screen.contains(frame2x = FrameRect(x.Display, window)); }, 10000))
            << frame2x.x() << "," << frame2x.y() << " " << frame2x.width() << "x" << frame2x.height();
        SaveScreenshot(x.Display, shots + "/window-placement-2x.png");
        QuitByKeys(x.Display, window, q);
        ASSERT_EQ(q->state(), QProcess::NotRunning);
    }
    // Stored in device pixels: about the screen's size, not half of it.
    const int width = StoredWindowKey(settings, "Width"), height = StoredWindowKey(settings, "Height");
    EXPECT_GE(width, screen.width() * 9 / 10);
    EXPECT_LE(width, screen.width());
    EXPECT_GE(height, screen.height() * 8 / 10);
    EXPECT_LE(height, screen.height());

    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return started(2); }, 60000)) << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    QRect frame1x;
    EXPECT_TRUE(WaitFor([&] { return screen.contains(frame1x = FrameRect(x.Display, window)); }, 10000))
        << frame1x.x() << "," << frame1x.y() << " " << frame1x.width() << "x" << frame1x.height();
    EXPECT_GE(frame1x.width(), frame2x.width() - 8) << "the 1x start halved the window";
    EXPECT_GE(frame1x.height(), frame2x.height() - 8) << "the 1x start halved the window";
    SaveScreenshot(x.Display, shots + "/window-placement-1x.png");
    QuitByKeys(x.Display, window, q);
    q.Kill();
}

}  // namespace WindowPlacement_test
