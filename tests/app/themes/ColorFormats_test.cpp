// The colour picker's values and texts as tables: the alpha text, typed hex with its prefix and lengths, the
// conversions on their scales, the twelve output forms and the named colours.
#include "app/themes/ColorFormats.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace ColorFormats;

namespace ColorFormatsTest {

constexpr TColor kRed = Colors::Rgb(255, 0, 0);

TEST(ColorFormats, AlphaTextHasOneSignificantDigitAndAPoint)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));  // a comma locale must not change the text
    const struct {
        int alpha;
        const char* text;
    } cases[] = {{255, "1"}, {0, "0"}, {128, "0.5"}, {64, "0.3"}, {10, "0.04"}, {1, "0.004"}, {221, "0.9"}, {254, "1"}};
    for (const auto& c : cases) EXPECT_EQ(AlphaText(c.alpha), QLatin1String(c.text)) << c.alpha;
    QLocale::setDefault(saved);
}

TEST(ColorFormats, HexTextAddsAlphaDigitsOnlyBelowOpaque)
{
    EXPECT_EQ(HexText("#", kRed, 255), "#FF0000");
    EXPECT_EQ(HexText("#", kRed, 254), "#FF0000FE");
    EXPECT_EQ(HexText("#", kRed, 128), "#FF000080");
    EXPECT_EQ(HexText("0x", Colors::Rgb(0x12, 0xab, 0x0c), 255), "0x12AB0C");
}

TEST(ColorFormats, TypedHexFollowsPrefixAndLengthRules)
{
    const struct {
        const char* text;
        const char* prefix;
        bool valid;
        TColor color;
        bool hasAlpha;
        int alpha;
    } cases[] = {
        {"#abc", "#", true, Colors::Rgb(0xAA, 0xBB, 0xCC), false, 255},
        {"#abcd", "#", true, Colors::Rgb(0xAA, 0xBB, 0xCC), true, 221},
        {"#aabbccdd", "#", true, Colors::Rgb(0xAA, 0xBB, 0xCC), true, 221},
        {"#F0A8", "#", true, Colors::Rgb(0xFF, 0x00, 0xAA), true, 0x88},
        {"#FF0000", "#", true, kRed, false, 255},
        {"#aabbc", "#", false, 0, false, 255},
        {"#ggg", "#", false, 0, false, 255},
        {"abc", "#", false, 0, false, 255},
        {"#", "#", false, 0, false, 255},
        {"0xff0000", "0x", true, kRed, false, 255},
        {"0XFF0000", "0x", false, 0, false, 255},  // the prefix must match case and all
        {"$00FF00", "$", true, Colors::Rgb(0, 255, 0), false, 255},
    };
    for (const auto& c : cases) {
        const THexInput h = ParseHexInput(QString::fromLatin1(c.text), QString::fromLatin1(c.prefix));
        EXPECT_EQ(h.Valid, c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(h.Color, c.color) << c.text;
        EXPECT_EQ(h.HasAlpha, c.hasAlpha) << c.text;
        EXPECT_EQ(h.Alpha, c.alpha) << c.text;
    }
    EXPECT_TRUE(ContainsOnlyDigits("", true));
    EXPECT_TRUE(ContainsOnlyDigits("09afAF", true));
    EXPECT_FALSE(ContainsOnlyDigits("0a", false));
}

TEST(ColorFormats, ConversionsKeepTheirScalesAndRounding)
{
    EXPECT_EQ(RGBToHSV(0x80, 0x80, 0x80), (THsv{0, 0, 128}));
    EXPECT_EQ(RGBToHSL(0x80, 0x80, 0x80), (THsl{0, 0, 50}));
    EXPECT_EQ(RGBToHSV(255, 0, 0), (THsv{0, 255, 255}));
    EXPECT_EQ(RGBToHSL(255, 0, 0), (THsl{0, 100, 50}));
    EXPECT_EQ(RGBToHSV(0, 0, 255), (THsv{240, 255, 255}));
    EXPECT_EQ(RGBToHSL(0x33, 0x66, 0x99), (THsl{210, 50, 40}));
    // A reddish colour whose hue fraction rounds up is 360, not 0.
    EXPECT_EQ(RGBToHSL(255, 0, 1).H, 360);
    EXPECT_EQ(HSLToColor(0, 0, 1), clWhite);
    EXPECT_EQ(HSLToColor(0, 1, 0.5), kRed);
    EXPECT_EQ(HSLToColor(210 / 360.0, 0.5, 0.4), Colors::Rgb(0x33, 0x66, 0x99));
    // The whole-number sector rule: each sector's corner colour, and a wrap above 360.
    EXPECT_EQ(HSVToColor(0, 255, 255), kRed);
    EXPECT_EQ(HSVToColor(120, 255, 255), Colors::Rgb(0, 255, 0));
    EXPECT_EQ(HSVToColor(240, 255, 255), Colors::Rgb(0, 0, 255));
    EXPECT_EQ(HSVToColor(360, 255, 255), kRed);
    EXPECT_EQ(HSVToColor(480, 255, 255), Colors::Rgb(0, 255, 0));
    EXPECT_EQ(HSVToColor(77, 0, 90), Colors::Rgb(90, 90, 90));
}

TEST(ColorFormats, TwelveOutputFormsForRed)
{
    TOutputSource red;
    red.Color = kRed;
    red.Wheel = {0, 255, 255};
    red.EditText = "#FF0000";
    const char* const lower[] = {"255", "#ff0000", "red", "#ff0000", "rgb(255,0,0)", "rgba(255,0,0,1)",
                                 "hsl(0,100%,50%)", "hsla(0,100%,50%,1)", "hsv(0,100%,100%)", "hsva(0,100%,100%,1)",
                                 "color(255,0,0)", "255,0,0"};
    const char* const upper[] = {"255", "#FF0000", "RED", "#FF0000", "RGB(255,0,0)", "RGBA(255,0,0,1)",
                                 "HSL(0,100%,50%)", "HSLA(0,100%,50%,1)", "HSV(0,100%,100%)", "HSVA(0,100%,100%,1)",
                                 "Color(255,0,0)", "255,0,0"};
    for (int i = 0; i < ofCount; ++i) {
        red.Lower = true;
        EXPECT_EQ(OutputText(i, red), QLatin1String(lower[i])) << i;
        red.Lower = false;
        EXPECT_EQ(OutputText(i, red), QLatin1String(upper[i])) << i;
    }
    red.Lower = true;
    red.Alpha = 128;
    red.EditText = "#FF000080";
    EXPECT_EQ(OutputText(ofHex, red), "#ff000080");
    EXPECT_EQ(OutputText(ofHTML, red), "#ff000080");
    EXPECT_EQ(OutputText(ofRGBA, red), "rgba(255,0,0,0.5)");
    EXPECT_EQ(OutputText(ofHTMLName, red), "#ff000080");  // an alpha suffix finds no name
    red.Enclosed = true;
    EXPECT_EQ(OutputText(ofRGB, red), "\"rgb(255,0,0)\"");
}

TEST(ColorFormats, OutputChannelsAndPrefixes)
{
    TOutputSource s;
    s.Color = Colors::Rgb(0, 255, 0);
    EXPECT_EQ(OutputText(ofDecimal, s), QString::number(255 * 256));
    s.Color = Colors::Rgb(0, 0, 255);
    EXPECT_EQ(OutputText(ofDecimal, s), QString::number(255 * 65536));
    s.EditText = "$0000FF";
    EXPECT_EQ(OutputText(ofHTML, s), "#0000ff");  // always "#", whatever the prefix
    EXPECT_EQ(OutputText(ofHTMLName, s), "$0000ff");
    // The wheel's own HSV, not a conversion of the preview.
    s.Wheel = {120, 128, 64};
    EXPECT_EQ(OutputText(ofHSV, s), "hsv(120,50%,25%)");
    // Names by value: the first of two, and the list's row wins when one is chosen.
    s.EditText = "#00FFFF";
    EXPECT_EQ(OutputText(ofHTMLName, s), "aqua");
    s.Lower = false;
    EXPECT_EQ(OutputText(ofHTMLName, s), "AQUA");
    s.ListName = "cyan";
    EXPECT_EQ(OutputText(ofHTMLName, s), "CYAN");
}

TEST(ColorFormats, NamedColoursAndTheirLookups)
{
    const QStringList& names = HTMLColorNames();
    ASSERT_EQ(names.size(), 148);
    EXPECT_EQ(names.first(), "aliceblue=#f0f8ff");
    EXPECT_EQ(names.last(), "yellowgreen=#9acd32");
    for (const char* twin : {"darkgray", "dimgray", "gray", "lightgray", "lightslategray", "slategray", "darkslategray"}) {
        const QString gray = QString::fromLatin1(twin);
        QString grey = gray;
        grey.replace("gray", "grey");
        qsizetype at = -1;
        for (qsizetype i = 0; i < names.size() && at < 0; ++i)
            if (names[i].startsWith(gray + u'=')) at = i;
        ASSERT_GE(at, 0) << twin;
        EXPECT_TRUE(names[at + 1].startsWith(grey + u'=')) << twin;
    }
    for (qsizetype i = 1; i < names.size(); ++i) {
        QString a = names[i - 1].section(u'=', 0, 0), b = names[i].section(u'=', 0, 0);
        a.replace("grey", "gray~");  // the grey twin sorts right after gray
        b.replace("grey", "gray~");
        EXPECT_LT(a, b) << names[i].toStdString();
    }
    EXPECT_EQ(LookupHTMLColor("#00FFFF"), "aqua");
    EXPECT_EQ(LookupHTMLColor("#808080"), "gray");
    EXPECT_EQ(LookupHTMLColor("RebeccaPurple"), "#663399");
    EXPECT_EQ(LookupHTMLColor("grey"), "#808080");
    EXPECT_EQ(LookupHTMLColor("notacolour"), "");
    EXPECT_EQ(LookupHTMLColor("#123457"), "");
}

TEST(ColorFormats, HoverTextsAndPalettes)
{
    EXPECT_EQ(HoverText("#", kRed), "#FF0000\r\nRGB(255,0,0)\r\nHSV(0,100%,100%)\r\nHSL(0,100%,50%)");
    EXPECT_EQ(ScreenPickText("#", kRed), "#FF0000\r\nRGB(255,0,0)\r\nHSV(0,100,100)");
    EXPECT_TRUE(UseDarkText(clWhite));
    EXPECT_FALSE(UseDarkText(Colors::Rgb(0, 0, 255)));

    const QList<TColor>& w = WebSafePalette();
    ASSERT_EQ(w.size(), 235);
    const unsigned first[] = {0x000000, 0x000033, 0x000066, 0x000099, 0x0000CC, 0x0000FF, 0x0033FF, 0x0033CC};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(HexDigits(w[i]), QStringLiteral("%1").arg(first[i], 6, 16, QChar('0')).toUpper()) << i;
    EXPECT_EQ(HexDigits(w[72]), "FF6600");
    EXPECT_EQ(HexDigits(w[73]), "FF6633");
    EXPECT_EQ(HexDigits(w[216]), "990000");
    EXPECT_EQ(HexDigits(w[233]), "333333");
    EXPECT_EQ(w[234], clNone);

    const struct {
        const char* entry;
        TColor color;
    } entries[] = {{"clBlack", clBlack}, {" clRed ", clRed}, {"$0000FF", Colors::Rgb(255, 0, 0)},
                   {"255", Colors::Rgb(255, 0, 0)}, {"clCustom", clNone}, {"nonsense", clNone}, {"", clNone}};
    for (const auto& e : entries) EXPECT_EQ(PaletteEntryToColor(e.entry), e.color) << e.entry;
    EXPECT_EQ(ColorToPaletteEntry(Colors::Rgb(0x12, 0x34, 0x56)), "$563412");
}

}  // namespace ColorFormatsTest
