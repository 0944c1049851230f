// The recent-files window in the real program under Xvfb on a fresh data folder: four files opened and closed,
// the Open button's arrow shows them under the button, two typed letters narrow the list, a click on an entry
// opens it and closes the window, and a click elsewhere in the program hides it.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace recent_e2e {

QPoint TopLeft(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QString pos = geo.mid(geo.indexOf("Position: ") + 10).section(u' ', 0, 0);
    return QPoint(pos.section(u',', 0, 0).toInt(), pos.section(u',', 1, 1).toInt());
}

void ClickAt(const QString& Display, const QPoint& At) {
    Xdotool(Display, {"mousemove", QString::number(At.x()), QString::number(At.y())}, 3000);
    Xdotool(Display, {"click", "1"}, 3000);
}

TEST(RecentFilesXvfb, ArrowOfOpenListsTheFilesAFilterNarrowsAClickOpens) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"alpha.txt", "beta.cpp", "delta.txt", "gamma.py"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("gamma.py"); }, 5000));
    for (int i = 0; i < 4; ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << i;
    }
    // The arrow of the toolbar's Open button (second button of the main toolbar).
    const QPoint main = TopLeft(x.Display, window);
    ClickAt(x.Display, main + QPoint(54, 42));
    qulonglong recent = 0;
    ASSERT_TRUE(WaitFor([&] { return (recent = WindowByName(x.Display, "^Recent files$")) != 0; }, 5000));
    const QPoint at = TopLeft(x.Display, recent);
    EXPECT_LT(std::abs(at.x() - (main.x() + 33)), 30) << "under the Open button";
    // The keys reach the program before the click that follows them.
    Xdotool(x.Display, {"type", "--delay", "40", "ga"}, 10000);
    // The first row is the best match: gamma.py.
    ClickAt(x.Display, at + QPoint(150, 46));
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith("/gamma.py"); }, 5000)) << caption().toStdString();
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000));
    // Shown again, a click in the editor hides it.
    ClickAt(x.Display, main + QPoint(54, 42));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") != 0; }, 5000));
    ClickAt(x.Display, main + QPoint(700, 400));
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000));
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

}  // namespace recent_e2e
