// Colour mixing, colour and style texts, blank trimming and token matching of the editor module.
#include "QvMemoControl/syntax/QvMemoColorRoutines.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(ColorRoutines, BlendingRoundsTowardsTheSecondColour)
{
    // The third argument is the first colour's weight: 0 returns the second colour unchanged. At
    // 128 a 0xFF and a 0x00 channel give 0x7F in either order.
    EXPECT_EQ(BlendColors(0xFFFFFF, 0x000000, 128), 0x7F7F7Fu);
    EXPECT_EQ(BlendColors(0x000000, 0xFFFFFF, 128), 0x7F7F7Fu);
    EXPECT_EQ(BlendColors(0x123456, 0xABCDEF, 0), 0xABCDEFu);
    // A percentage becomes a weight out of 255 with the fraction dropped: 50 gives 127.5, so 127,
    // and 100 gives 255.
    EXPECT_EQ(BlendColorsPercent(0xFFFFFF, 0x000000, 50), BlendColors(0xFFFFFF, 0x000000, 127));
    EXPECT_EQ(BlendColorsPercent(0x0000FF, 0xFF0000, 100), BlendColors(0x0000FF, 0xFF0000, 255));
}

TEST(ColorRoutines, TextsOfColoursStylesAndRtf)
{
    // The low byte of a colour is red, so the bytes swap: 0x0080FF is red FF, green 80, blue 00.
    EXPECT_EQ(ColorToHtml(0x0080FF), QStringLiteral("#FF8000"));
    EXPECT_EQ(FontStyleToHtmlClass(fsItalic), QStringLiteral("class=\"italic\" "));
    EXPECT_EQ(FontStyleToHtmlClass(fsBold | fsUnderline), QStringLiteral("class=\"bold underline\" "));
    EXPECT_EQ(FontStyleToHtmlClass(0), QString());
    EXPECT_EQ(RtfUnicodeEscape(QString(QChar(0xE9))), QStringLiteral("\\uc1\\u233?"));
    // RTF takes the code as a signed 16-bit number, so units from 0x8000 up turn negative: 65535 -
    // 65536 = -1.
    EXPECT_EQ(RtfUnicodeEscape(QString(QChar(0xFFFF))), QStringLiteral("\\uc1\\u-1?"));
    EXPECT_EQ(RtfUnicodeEscape(QString(QChar(0x8000))), QStringLiteral("\\uc1\\u-32768?"));
    EXPECT_EQ(NodeLevelColor(-3), 0x0000FFu);
    EXPECT_EQ(NodeLevelColor(42), 0xFF0000u);
}

TEST(ColorRoutines, BlanksAndMatching)
{
    // Positions count from 1: the blanks fill 1 to 3, and 4 is one past the end.
    EXPECT_EQ(SkipBlanks(QStringLiteral(" \t "), 1), 4);
    EXPECT_EQ(SkipBlanks(QStringLiteral("ab"), 7), 7);
    // Only spaces go at the end; the tab stops the trimming.
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("a \t ")), QStringLiteral("a \t"));
    EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("\t a"), false), QStringLiteral("\t a"));
    EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("\t a"), true), QStringLiteral("a"));
    EXPECT_TRUE(MatchTextAt(QStringLiteral("AB"), QStringLiteral("xab"), 2, 3, false));
    EXPECT_FALSE(MatchTextAt(QStringLiteral("AB"), QStringLiteral("xab"), 2, 3, true));
    // The limit is the last position a match may use, and "ab" from 2 needs 3.
    EXPECT_FALSE(MatchTextAt(QStringLiteral("ab"), QStringLiteral("xab"), 2, 2, true)) << "past the limit";
}

TEST(ColorRoutines, FileSizeAndGradient)
{
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write("12345");
    // The size is looked up by name, so the buffered bytes must reach the file first.
    f.flush();
    EXPECT_EQ(GetFileSize64(f.fileName()), 5);
    EXPECT_EQ(GetFileSize64(f.fileName() + QStringLiteral(".missing")), -1);
    QImage img(10, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        DrawGradientBands(p, 0x0000FF, 0xFF0000, 0, QRect(0, 0, 10, 4), true);
    }
    // The corner farthest from the origin would show the second colour if a gradient ran either
    // way.
    EXPECT_EQ(img.pixelColor(9, 3), QColor(255, 0, 0)) << "band count 0 draws one band in the first colour";
}
