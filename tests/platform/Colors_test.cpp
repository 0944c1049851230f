// Stored colours: byte order, system-colour resolution without a GUI, and the special values.
#include "platform/Colors.h"
#include <QColor>
#include <gtest/gtest.h>

TEST(Colors, StoredFormIsBlueGreenRed) {
    EXPECT_EQ(Colors::Rgb(0x12, 0x34, 0x56), 0x563412u);
    const QColor c = ColorToQColor(clRed);
    EXPECT_EQ(c, QColor(255, 0, 0));
    EXPECT_EQ(QColorToColor(QColor(0, 0, 255)), clBlue);
    EXPECT_EQ(ColorToRGB(clNone, clGray), clGray);
    EXPECT_EQ(ColorToRGB(clDefault, clBlack), clBlack);
    // No GUI application in this suite: system colours take their fixed light-theme values.
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_TRUE(Colors::IsSystemColor(clInfoBk));
    EXPECT_FALSE(Colors::IsSystemColor(clWhite));
}
