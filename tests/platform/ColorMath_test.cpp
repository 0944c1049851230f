// Colour arithmetic and the colour-text parser: the mixing weight's rounding, hue/saturation/lightness on the
// 0..240 scale and every form of colour text.
#include "platform/ColorMath.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using Colors::Rgb;

TEST(ColorMath, BlendPercentRoundsTheWeightHalfToEvenAndFloorsTheMix) {
    // Red channel of pure red over black: floor(w * 255 / 256) for the weight w of each percentage.
    struct Case {
        double percent;
        int red;
    };
    for (const Case& c : {Case{10, 25}, Case{50, 126}, Case{60, 152}, Case{80, 203}, Case{90, 228}, Case{100, 254},
                          Case{0, 0}})
        EXPECT_EQ(Colors::RedOf(BlendColorsPercent(0x0000FF, 0, c.percent)), c.red) << c.percent;
    // A darker first colour: the mix is floored, not truncated towards zero (255 - 126.5 gives 128).
    EXPECT_EQ(BlendColorsPercent(0x000000, 0xFFFFFF, 50), 0x808080u);
    EXPECT_EQ(BlendColorsPercent(clWhite, clWindow, 30), 0xFFFFFFu);  // system colours resolved first
}

TEST(ColorMath, HueSaturationLightnessOn240) {
    int h, s, l;
    ColorToHSL(0xFFFFFF, h, s, l);
    EXPECT_EQ(l, 240);
    ColorToHSL(Rgb(0, 0, 255), h, s, l);  // blue: hue 160 of 240
    EXPECT_EQ(h, 160);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(l, 120);
    EXPECT_EQ(DarkenColor(0xFFFFFF, 10), Rgb(244, 244, 244));  // lightness 230 of 240
    EXPECT_EQ(DarkenColor(0x000000, 10), 0u);
    EXPECT_EQ(DarkenColor(clWindow, 0), 0xFFFFFFu);
    EXPECT_EQ(LightenColor(0xFFFFFF, 10), 0xFFFFFFu);
    // A lightness change of 0 keeps the hue of saturated colours.
    for (TColor c : {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255)})
        EXPECT_EQ(DarkenColor(c, 0), c) << std::hex << c;
    EXPECT_EQ(DarkenColor(Rgb(255, 0, 0), 120), 0u);
}

TEST(ColorMath, ColorTextForms) {
    struct Case {
        const char* text;
        TColor value;
    };
    for (const Case& c : {Case{"#FF8000", 0x0080FF}, Case{"#ff8000", 0x0080FF}, Case{"#FF8000AA", 0x0080FF},
                          Case{"#-1", clNone}, Case{"#-100", clNone}, Case{"-5", clNone}, Case{"-16777211", clNone},
                          Case{"255", 255}, Case{"$FF0000", 0xFF0000}, Case{"$FFFFFFFF", 0xFFFFFFFF},
                          Case{"#ABC", 0xCAB},  // the pairs B="", G="C", R="AB" read as one number
                          Case{"#12345", 0x53412}, Case{"#1", 0x1}})
        EXPECT_EQ(ParseColorText(QString::fromUtf8(c.text)), c.value) << c.text;
    for (const char* bad : {"", "#", "teal", "#GG0000", "$", "12a", "1.5", " 12", "99999999999", "$123456789"})
        EXPECT_THROW(ParseColorText(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(ColorMath, ContrastAgainstABackground) {
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Rgb(118, 118, 118), 0xFFFFFF), 4.54, 0.01);  // the usual 4.5:1 grey
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(10, 20, 30), Rgb(10, 20, 30)), 1.0);
    struct Case {
        TColor color, background;
    };
    // Pale tints on light pages and dark tints on dark ones, as themes give them for diagnostics.
    for (const Case& c : {Case{Rgb(0xF7, 0xC6, 0xD0), 0xFFFFFF}, Case{Rgb(0xFB, 0xE3, 0xB8), 0xFFFFFF},
                          Case{Rgb(0x5A, 0x1D, 0x1D), Rgb(0x1E, 0x1E, 0x1E)}, Case{Rgb(0x4D, 0x3B, 0x12), Rgb(0x1E, 0x1E, 0x1E)}}) {
        const TColor out = WithContrast(c.color, c.background, 3.5);
        EXPECT_GE(ContrastRatio(out, c.background), 3.5) << std::hex << c.color;
        int h1 = 0, s1 = 0, l1 = 0, h2 = 0, s2 = 0, l2 = 0;
        ColorToHSL(c.color, h1, s1, l1);
        ColorToHSL(out, h2, s2, l2);
        EXPECT_NEAR(h1, h2, 3) << "the hue is kept: " << std::hex << c.color;
    }
    // A colour that stands out already is left as it is.
    EXPECT_EQ(WithContrast(Rgb(200, 0, 0), 0xFFFFFF, 3.5), Rgb(200, 0, 0));
}
