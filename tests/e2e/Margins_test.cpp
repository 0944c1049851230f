// The editor's margins in the real program under Xvfb: a 120-line C++ file opened from the command line shows line
// numbers and placeholders in the gutter and ticks in the ruler; typing on a line shows its change bar, saving turns
// the bar into the saved colour. Read from the window's pixels.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

bool Dark(QRgb c) { return qGray(c) < 160; }

QRect Ink(const QImage& img, const QRect& r) {
    QRect box;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (Dark(img.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The pixels of one colour.
QRect Pixels(const QImage& img, QRgb c, int maxX) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < std::min(maxX, img.width()); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(MarginsXvfb, GutterNumbersChangeBarsAndRuler) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\n"
        "Count=1\r\n")));
    QByteArray text;
    for (int i = 0; i < 120; ++i)
        text += i % 10 == 0 ? QByteArray("int f") + QByteArray::number(i) + "()\n" : QByteArray("    x += 1;\n");
    const QString file = copy.Root() + QStringLiteral("/sample.cpp");
    ASSERT_TRUE(WriteTestFile(file, text));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + file;
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains(active); }, 20000));
    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    const qsizetype at = trace.lastIndexOf(active);
    const QRect r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
    ASSERT_GT(r.width(), 200);
    QThread::msleep(500);

    // The caret to line 13 and one character typed: the changed-line bar (yellow) shows on that row.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+Home"}));
    for (int i = 0; i < 12; ++i) Keys(x.Display, window, {"Down"});
    const QImage plain = GrabWindow(x.Display, window, r);
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(Pixels(plain, qRgb(255, 255, 0), 120).isEmpty());
    Keys(x.Display, window, {"y"});
    QImage typed;
    ASSERT_TRUE(WaitFor([&] {
        typed = GrabWindow(x.Display, window, r);
        return !Pixels(typed, qRgb(255, 255, 0), 120).isEmpty();
    }, 5000)) << "no change bar";
    const QRect bar = Pixels(typed, qRgb(255, 255, 0), 120);
    const int H = bar.height();
    EXPECT_GE(H, 12);
    EXPECT_EQ(bar.width(), 4);
    const int top = bar.top() - 12 * H;   // the first row
    ASSERT_GT(top, 10);
    // The number column left of the bar: "1", placeholders, "-" on 5, "10", and the caret's line "13".
    auto label = [&](int row) {
        const QRect ink = Ink(typed, QRect(0, top + row * H, bar.left() - 2, H));
        if (ink.isEmpty()) return std::string();
        if (ink.height() <= 3) return std::string(ink.width() <= 3 ? "dot" : "dash");
        return std::string(ink.width() > 8 ? "2 digits" : "1 digit");
    };
    EXPECT_EQ(label(0), "1 digit");
    EXPECT_EQ(label(1), "dot");
    EXPECT_EQ(label(4), "dash");
    EXPECT_EQ(label(9), "2 digits");
    EXPECT_EQ(label(12), "2 digits");
    EXPECT_EQ(label(13), "dot");
    // The ruler above the first row: a tick per cell in the lowest rows of its strip.
    int ticks = 0;
    for (int xx = bar.right() + 4; xx < typed.width() - 30; ++xx) ticks += qGray(typed.pixel(xx, top - 3)) < 200;
    EXPECT_GT(ticks, 30);

    // Saved: the bar turns lime.
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] {
        const QImage saved = GrabWindow(x.Display, window, r);
        return Pixels(saved, qRgb(0, 255, 0), 120) == bar && Pixels(saved, qRgb(255, 255, 0), 120).isEmpty();
    }, 5000)) << "the bar did not take the saved colour";
    EXPECT_TRUE(ReadAll(file).split('\n').value(12).contains('y'));
    q->terminate();
    q->waitForFinished(10000);
}

}  // namespace
