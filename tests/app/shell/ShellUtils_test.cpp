// Colour mixing, bands, number parsing, fallback fonts, mail address and the shell file operations.
#include "app/shell/ShellUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QImage>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

TEST(ShellUtils, ParseIntDefault) {
    EXPECT_EQ(ParseIntDefault("12a", 7), 7);
    EXPECT_EQ(ParseIntDefault("", 7), 7);
    EXPECT_EQ(ParseIntDefault("-3", 7), -3);
    EXPECT_EQ(ParseIntDefault("99999999999", 7), 7);
}

TEST(ShellUtils, MixColors) {
    struct {
        TColor A, B;
        int Percent;
        TColor Expected;
    } cases[] = {
        {0xFFFFFF, 0x000000, 50, 0x7F7F7F},  // w = 128: 255 * 128 div 256 = 127
        {0xFFFFFF, 0x000000, 100, 0xFEFEFE},  // nearly colour 1
        {0xFFFFFF, 0x000000, 0, 0x000000},
        {0x000000, 0xFFFFFF, 50, 0x7F7F7F},  // 255 + (-255 * 128) div 256 rounds toward minus infinity
        {0x0000FF, 0x00FF00, 10, 0x00E519},  // w = 26 (25.5 to even): red 6630 div 256 = 25, green 255 + floor(-25.9) = 229
    };
    for (const auto& c : cases) EXPECT_EQ(MixColors(c.A, c.B, c.Percent), c.Expected) << c.Percent << " " << std::hex << c.A;
}

TEST(ShellUtils, GradientBands) {
    // Bands 0 draw one band of colour 1 over the whole extent (plus one pixel).
    EXPECT_EQ(GradientBandColor(0x0000FF, 0xFF0000, 0, 0), TColor(0x0000FF));
    EXPECT_EQ(GradientBandRect(QRect(10, 0, 100, 20), 0, 0, true), QRect(10, 0, 101, 20));
    EXPECT_EQ(GradientBandColor(0x000000, 0x0000FF, 4, 2), TColor(0x000080));
    EXPECT_EQ(GradientBandRect(QRect(0, 0, 10, 30), 4, 3, false), QRect(0, 22, 10, 9));  // round(7.5) = 8 + 1, start round(22.5) = 22
}

TEST(ShellUtils, PointInRectIncludesEdges) {
    const QRect r(QPoint(10, 10), QPoint(20, 30));  // left 10, top 10, right edge 21, bottom edge 31 as stored
    EXPECT_TRUE(IsPointInRect(QPoint(10, 10), r));
    EXPECT_TRUE(IsPointInRect(QPoint(r.left() + r.width(), 12), r));
    EXPECT_FALSE(IsPointInRect(QPoint(9, 12), r));
    EXPECT_FALSE(IsPointInRect(QPoint(12, r.top() + r.height() + 1), r));
}

TEST(ShellUtils, MailToUrl) {
    EXPECT_EQ(MailToUrl("a@b.c", "Hi", ""), "mailto:a@b.c?subject=Hi");
    EXPECT_EQ(MailToUrl("a@b.c", "Hi", "x"), "mailto:a@b.c?subject=Hi&body=x");
    // Subject and body are percent-encoded, so that "&", "?", "#" and line breaks stay part of them.
    EXPECT_EQ(MailToUrl("a@b.c", "A & B?", "x=1\r\n#2 100%"), "mailto:a@b.c?subject=A%20%26%20B%3F&body=x%3D1%0D%0A%232%20100%25");
    EXPECT_EQ(MailToUrl("a@b.c", "\u00e9t\u00e9", ""), "mailto:a@b.c?subject=%C3%A9t%C3%A9");
    EXPECT_FALSE(OpenMailClient("", "s", "b"));
}

TEST(ShellUtils, FileOperations) {
    QTemporaryDir dir;
    const QString d = dir.path();
    auto touch = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(d + "/a.txt");
    QDir().mkpath(d + "/folder/sub");
    touch(d + "/folder/sub/f.txt");
    EXPECT_TRUE(ShellFileOperation(d + "/a.txt", d + "/folder", FO_COPY, 0, false));
    EXPECT_TRUE(QFile::exists(d + "/folder/a.txt"));
    EXPECT_TRUE(ShellFileOperation(d + "/folder", d + "/copy", FO_COPY, 0, false));
    EXPECT_TRUE(QFile::exists(d + "/copy/sub/f.txt"));
    EXPECT_TRUE(ShellFileOperation(d + "/a.txt", d + "/b.txt", FO_RENAME, 0, false));
    EXPECT_TRUE(ShellFileOperation(d + "/b.txt", d + "/copy", FO_MOVE, 0, false));
    EXPECT_TRUE(QFile::exists(d + "/copy/b.txt"));
    EXPECT_FALSE(QFile::exists(d + "/b.txt"));
    EXPECT_TRUE(ShellFileOperation(d + "/copy", QString(), FO_DELETE, 0, false));
    EXPECT_FALSE(QFile::exists(d + "/copy"));
    EXPECT_FALSE(ShellFileOperation(d + "/missing", d + "/x", FO_COPY, 0, false));
}

TEST(ShellUtils, DeleteWithUndoGoesToTheTrash) {
    QTemporaryDir dir;
    // The home trash is used for files on the home's file system: both lie in the temporary folder here.
    const QByteArray old = qgetenv("XDG_DATA_HOME"), oldHome = qgetenv("HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/share"));
    qputenv("HOME", QFile::encodeName(dir.path()));
    const QString f = dir.path() + "/gone.txt";
    {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ShellFileOperation(f, QString(), FO_DELETE, 0, true));
    EXPECT_FALSE(QFile::exists(f));
    EXPECT_TRUE(QFile::exists(dir.path() + "/share/Trash/files/gone.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/share/Trash/info/gone.txt.trashinfo"));
    qputenv("HOME", oldHome);
    if (old.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", old);
}

TEST(ShellUtils, SortPageControlTabsByCaptionIgnoringCase) {
    QTabWidget tabs;
    for (const char* c : {"beta", "Alpha", "gamma", "alpha2"}) tabs.addTab(new QWidget, c);
    SortPageControlTabs(tabs);
    QStringList order;
    for (int i = 0; i < tabs.count(); ++i) order << tabs.tabText(i);
    EXPECT_EQ(order, (QStringList{"Alpha", "alpha2", "beta", "gamma"}));
}

TEST(ShellUtils, ResampleBitmapWeightsInFixedPoint) {
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(0, 0, 0));
    src.setPixel(1, 0, qRgb(255, 255, 255));
    QImage wide(4, 1, QImage::Format_RGB32);
    ResampleBitmap(src, wide);
    EXPECT_EQ(wide.format(), QImage::Format_RGB888);
    QList<int> reds;
    for (int x = 0; x < 4; ++x) reds << qRed(wide.pixel(x, 0));
    EXPECT_EQ(reds, (QList<int>{0, 63, 127, 191}));  // x step 16384: 255 x fx div 65536

    QImage same(2, 1, QImage::Format_RGB32);
    ResampleBitmap(src, same);
    EXPECT_EQ(qRed(same.pixel(1, 0)), 255);
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(qRgb(10, 20, 30));
    QImage big(3, 3, QImage::Format_RGB32);
    ResampleBitmap(one, big);  // a single source pixel has no right or lower neighbour
    EXPECT_EQ(big.pixel(2, 2), qRgb(10, 20, 30));
}

// The desktop's program: asked once per type in the background (a slow stand-in xdg-mime counting its runs),
// the caller told when it comes; a second file of that type and the immediate form use the kept answer.
TEST(ShellUtils, DefaultProgramsAskOncePerTypeOffTheWindowThread) {
    QTemporaryDir dir;
    const QString bin = dir.path() + "/bin", count = dir.path() + "/asked";
    QDir().mkpath(bin);
    QFile script(bin + "/xdg-mime");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho x >> '" + count.toUtf8() + "'\nsleep 0.3\n"
                 "if [ \"$2\" = filetype ]; then echo text/x-csrc; else echo qvstandin-c.desktop; fi\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    const QString a = dir.path() + "/a.c", b = dir.path() + "/b.c";
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int main(void) { return 0; }\n");
    }
    TDefaultPrograms programs;
    QObject context;
    QString told;
    int calls = 0;
    bool known = true;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(programs.Program(a, known, &context, [&](const QString& P) { told = P, ++calls; }).isEmpty());
    EXPECT_FALSE(known);
    // A second caller while the question runs: no second question; a caller whose context went is not told.
    auto gone = std::make_unique<QObject>();
    bool goneTold = false;
    programs.Program(b, known, gone.get(), [&](const QString&) { goneTold = true; });
    gone.reset();
    EXPECT_LT(t.elapsed(), 250) << "the caller waited for the desktop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    EXPECT_EQ(told, "qvstandin-c.desktop");
    EXPECT_FALSE(goneTold);
    EXPECT_EQ(programs.Program(b, known), "qvstandin-c.desktop");
    EXPECT_TRUE(known);
    EXPECT_EQ(programs.ProgramNow(a), "qvstandin-c.desktop");
    EXPECT_EQ(programs.Asked(), 1);
    QFile asked(count);
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll().count('x'), 2) << "xdg-mime runs: the type, then its program";
    qputenv("PATH", path);
}
