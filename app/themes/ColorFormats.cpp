/*
 * Converts colours between channel values, hue-based models and the texts a user types, copies or
 * sees in a hint. Incoming colours are usually resolved with ColorToRGB and split into red, green
 * and blue; the RGB conversions then yield whole numbers, which the text builders format. Typed
 * text goes the other way, through a strict parser that reports failure in its result and raises
 * no error. The functions keep no state between calls apart from constant tables built on first
 * use, so they can be called in any order.
 */
#include "app/themes/ColorFormats.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace ColorFormats {

// nearbyint follows the current floating-point rounding mode, which is ties-to-even unless
// changed: 2.5 gives 2 and 3.5 gives 4. The conversions below round through here so that they
// agree on ties.
int RoundHalfEven(double Value) { return int(std::nearbyint(Value)); }

QString AlphaText(int Alpha)
{
    // QString::number is locale-free, so the decimal point is always "."; 'g' drops trailing zeros.
    QString s = QString::number(double(Alpha) / 255.0, 'g', 1);
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0) s[comma] = u'.';
    return s;
}

// The mask keeps the result at two digits even for values outside 0..255; 256 would give "00".
static QString Hex2(int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QString HexDigits(TColor Color)
{
    return Hex2(Colors::RedOf(Color)) + Hex2(Colors::GreenOf(Color)) + Hex2(Colors::BlueOf(Color));
}

QString HexText(const QString& Prefix, TColor Color, int Alpha)
{
    QString s = Prefix + HexDigits(Color);
    // Opaque colours stay at six digits. With prefix "#", the colour 255,128,0 gives "#FF8000" at
    // alpha 255 and "#FF800080" at alpha 128.
    if (Alpha < 255) s += Hex2(Alpha);
    return s;
}

static bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool ContainsOnlyDigits(const QString& Text, bool Hex)
{
    for (QChar c : Text)
        if (Hex ? !IsHexDigit(c) : !(c >= u'0' && c <= u'9')) return false;
    return true;
}

THexInput ParseHexInput(const QString& Text, const QString& Prefix)
{
    THexInput r;
    const qsizetype p = Prefix.size();
    // Text shorter than the prefix makes this negative, which the length test rejects along with
    // the other unsupported lengths. Each early return hands back the default result, with Valid
    // still false.
    const qsizetype n = Text.size() - p;
    if (n != 3 && n != 4 && n != 6 && n != 8) return r;
    if (!Text.startsWith(Prefix, Qt::CaseSensitive)) return r;
    QString digits = Text.mid(p);
    if (!ContainsOnlyDigits(digits, true)) return r;
    if (n <= 4) {
        // Short forms are expanded so that one set of offsets serves both: "1af" becomes "11aaff",
        // and "1af8" becomes "11aaff88", whose alpha is 136.
        QString doubled;
        for (QChar c : digits) doubled += QString(2, c);
        digits = doubled;
    }
    const int red = digits.mid(0, 2).toInt(nullptr, 16);
    const int green = digits.mid(2, 2).toInt(nullptr, 16);
    const int blue = digits.mid(4, 2).toInt(nullptr, 16);
    r.Valid = true;
    r.Color = Colors::Rgb(red, green, blue);
    // Tested on the expanded digits, so it covers typed lengths of 4 and 8. For the other lengths
    // Alpha stays 255 and HasAlpha tells the caller that none was typed.
    if (digits.size() == 8) {
        r.HasAlpha = true;
        r.Alpha = digits.mid(6, 2).toInt(nullptr, 16);
    }
    return r;
}

// The largest channel is the value, the relative spread is the saturation, and the hue comes from
// which channel is largest plus the difference of the other two. 255,128,0 has spread 255, so S
// and V are 255 and the hue is 60 * 128 / 255 = 30.1, stored as 30.
THsv RGBToHSV(int R, int G, int B)
{
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    THsv h;
    h.V = mx;
    const double s = mx == 0 ? 0.0 : double(mx - mn) / mx;
    h.S = RoundHalfEven(s * 255.0);
    // Greys leave here with hue 0; going on would divide by a spread of zero.
    if (s == 0.0) return h;
    const double d = mx - mn;
    double hue;
    // On a tie the earlier test wins, which gives the same angle: yellow has R and G at 255, takes
    // the red branch and gets 60.
    if (R == mx) hue = 60.0 * (G - B) / d;
    else if (G == mx) hue = 60.0 * (B - R) / d + 120.0;
    else hue = 60.0 * (R - G) / d + 240.0;
    // The red branch goes negative when blue exceeds green: 255,0,255 gives -60, which becomes
    // 300. A hue just under 360 can still round up to 360, so callers must accept that value.
    if (hue < 0) hue += 360.0;
    h.H = RoundHalfEven(hue);
    return h;
}

THsv ColorToHSV(TColor Color)
{
    const TColor c = ColorToRGB(Color, clBlack);
    return RGBToHSV(Colors::RedOf(c), Colors::GreenOf(c), Colors::BlueOf(c));
}

// Takes hue in degrees and S and V in 0..255. The wheel is cut into six sectors of 60 degrees; in
// each, one channel is V, one is the floor p, and the third moves between them as q (falling) or t
// (rising).
TColor HSVToColor(int H, int S, int V)
{
    if (H > 360) H -= 360;
    if (H < 0) H += 360;
    if (S == 0) return Colors::Rgb(V, V, V);
    // A hue of 360 would otherwise give sector 6 and land in the default case, where f = 0 makes q
    // equal V and turns red into magenta.
    if (H == 360) H = 0;
    const int f = H % 60;
    const int p = V - S * V / 255;
    // 15300 is 255 * 60, the scales of S and f combined. Multiplying before the one division keeps
    // the precision in whole numbers, and the largest product, 255 * 255 * 60, fits an int. For H
    // 30 with S and V 255, t is 255 - 127 = 128, giving 255,128,0.
    const int q = V - S * V * f / 15300;
    const int t = V - S * V * (60 - f) / 15300;
    switch (H / 60) {
    case 0: return Colors::Rgb(V, t, p);
    case 1: return Colors::Rgb(q, V, p);
    case 2: return Colors::Rgb(p, V, t);
    case 3: return Colors::Rgb(p, q, V);
    case 4: return Colors::Rgb(t, p, V);
    default: return Colors::Rgb(V, p, q);
    }
}

// Works on fractions 0..1 and scales at the end. For 255,128,0 the lightness is 0.5, the
// saturation 1 / (2 - 1 - 0) = 1 and the hue 0.502 / 6 of a turn, so the result is 30, 100, 50.
THsl RGBToHSL(int R, int G, int B)
{
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    THsl h;
    h.L = RoundHalfEven(l * 100.0);
    // Black, white and greys keep H and S at 0. Without this exit the hue would divide zero by
    // zero, and so would the saturation of black and white.
    if (mx == mn) return h;
    const double d = mx - mn;
    // The divisor is the widest spread possible at this lightness, so saturation reaches 1 at both
    // dark and light ends; one formula for both halves would not.
    const double s = l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    double hue;
    if (r == mx) hue = (g - b) / d;
    else if (g == mx) hue = (b - r) / d + 2.0;
    else hue = (r - g) / d + 4.0;
    hue /= 6.0;
    // Hue is a fraction of a turn here, so a negative one gains 1, not 360.
    if (hue < 0) hue += 1.0;
    h.H = RoundHalfEven(hue * 360.0);
    h.S = RoundHalfEven(s * 100.0);
    return h;
}

THsl ColorToHSL(TColor Color)
{
    const TColor c = ColorToRGB(Color, clBlack);
    return RGBToHSL(Colors::RedOf(c), Colors::GreenOf(c), Colors::BlueOf(c));
}

// Gives one channel for a position x on the hue circle: it rises from m1 to m2 over the first
// sixth, holds m2 up to a half, falls back by two thirds and stays at m1. One wrap each way is
// enough for a hue in 0..1, since HSLToColor shifts it by a third at most.
static double HueChannel(double m1, double m2, double x)
{
    if (x < 0) x += 1.0;
    if (x > 1) x -= 1.0;
    if (6.0 * x < 1.0) return m1 + (m2 - m1) * 6.0 * x;
    if (2.0 * x < 1.0) return m2;
    if (3.0 * x < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6.0;
    return m1;
}

TColor HSLToColor(double H, double S, double L)
{
    // With no saturation the hue does not matter. This path does not clamp, so L must already lie
    // in 0..1.
    if (S == 0.0) {
        const int grey = RoundHalfEven(255.0 * L);
        return Colors::Rgb(grey, grey, grey);
    }
    // m2 is the highest channel level and m1 the lowest, placed evenly around L. For H 0, S 1, L
    // 0.5 they are 1 and 0: red is sampled at 1/3 and gets 255, green at 0 and blue at 2/3 get 0.
    const double m2 = L <= 0.5 ? L * (1.0 + S) : L + S - L * S;
    const double m1 = 2.0 * L - m2;
    const auto ch = [&](double x) { return std::clamp(RoundHalfEven(HueChannel(m1, m2, x) * 255.0), 0, 255); };
    return Colors::Rgb(ch(H + 1.0 / 3.0), ch(H), ch(H - 1.0 / 3.0));
}

int PercentOf255(int Value) { return RoundHalfEven(Value / 255.0 * 100.0); }

static QString Cased(const QString& Upper, bool Lower) { return Lower ? Upper.toLower() : Upper; }

// Builds one output form. The plain channel list and the alpha text are prepared up front because
// several forms share them; the case is applied per form, and an index outside the list yields an
// empty text.
QString OutputText(int Index, const TOutputSource& Src)
{
    // The mask drops anything above the 24 colour bits, so the decimal form prints just the stored
    // colour value, in which red is the lowest byte: pure red is 255.
    const TColor c = ColorToRGB(Src.Color, clBlack) & 0xFFFFFF;
    const int r = Colors::RedOf(c), g = Colors::GreenOf(c), b = Colors::BlueOf(c);
    const QString rgb = QStringLiteral("%1,%2,%3").arg(r).arg(g).arg(b);
    const QString alpha = AlphaText(Src.Alpha);
    const bool lo = Src.Lower;
    QString s;
    switch (Index) {
    case ofDecimal: s = QString::number(c); break;
    case ofHex: s = lo ? Src.EditText.toLower() : Src.EditText; break;
    case ofHTMLName:
        // A selected list row wins over the edit box. Without one the edit text is looked up,
        // which turns "#ff0000" into "red" and also "red" into "#ff0000"; if nothing matches, the
        // edit text is used as it stands.
        if (!Src.ListName.isEmpty()) {
            s = lo ? Src.ListName : Src.ListName.toUpper();
        } else {
            const QString name = LookupHTMLColor(Src.EditText);
            if (!name.isEmpty()) s = lo ? name : name.toUpper();
            else s = lo ? Src.EditText.toLower() : Src.EditText;
        }
        break;
    case ofHTML: {
        // An empty prefix gives bare digits, and the "#" is added afterwards. Two alpha digits
        // follow when alpha is below 255.
        const QString digits = HexText(QString(), c, Src.Alpha);
        s = u'#' + (lo ? digits.toLower() : digits);
        break;
    }
    case ofRGB: s = Cased(QStringLiteral("RGB("), lo) + rgb + u')'; break;
    case ofRGBA: s = Cased(QStringLiteral("RGBA("), lo) + rgb + u',' + alpha + u')'; break;
    case ofHSL:
    case ofHSLA: {
        const THsl h = RGBToHSL(r, g, b);
        s = Cased(Index == ofHSL ? QStringLiteral("HSL(") : QStringLiteral("HSLA("), lo) +
            QStringLiteral("%1,%2%,%3%").arg(h.H).arg(h.S).arg(h.L);
        if (Index == ofHSLA) s += u',' + alpha;
        s += u')';
        break;
    }
    case ofHSV:
    case ofHSVA:
        // Uses the wheel's own values and not ones computed from the colour, since a grey has no
        // hue to recover: a wheel at hue 200 with saturation 0 keeps its 200 here, where RGBToHSV
        // would say 0.
        s = Cased(Index == ofHSV ? QStringLiteral("HSV(") : QStringLiteral("HSVA("), lo) +
            QStringLiteral("%1,%2%,%3%").arg(Src.Wheel.H).arg(PercentOf255(Src.Wheel.S)).arg(PercentOf255(Src.Wheel.V));
        if (Index == ofHSVA) s += u',' + alpha;
        s += u')';
        break;
    case ofColor: s = Cased(QStringLiteral("Color("), lo) + rgb + u')'; break;
    case ofPlain: s = rgb; break;
    default: break;
    }
    // Applied last so that the quotes surround the finished text; an empty text becomes two
    // quotes.
    if (Src.Enclosed) s = u'"' + s + u'"';
    return s;
}

// name and RRGGBB, in the list's order.
static const char* const kNamedColors[][2] = {
    {"aliceblue", "f0f8ff"}, {"antiquewhite", "faebd7"}, {"aqua", "00ffff"}, {"aquamarine", "7fffd4"},
    {"azure", "f0ffff"}, {"beige", "f5f5dc"}, {"bisque", "ffe4c4"}, {"black", "000000"},
    {"blanchedalmond", "ffebcd"}, {"blue", "0000ff"}, {"blueviolet", "8a2be2"}, {"brown", "a52a2a"},
    {"burlywood", "deb887"}, {"cadetblue", "5f9ea0"}, {"chartreuse", "7fff00"}, {"chocolate", "d2691e"},
    {"coral", "ff7f50"}, {"cornflowerblue", "6495ed"}, {"cornsilk", "fff8dc"}, {"crimson", "dc143c"},
    {"cyan", "00ffff"}, {"darkblue", "00008b"}, {"darkcyan", "008b8b"}, {"darkgoldenrod", "b8860b"},
    {"darkgray", "a9a9a9"}, {"darkgrey", "a9a9a9"}, {"darkgreen", "006400"}, {"darkkhaki", "bdb76b"},
    {"darkmagenta", "8b008b"}, {"darkolivegreen", "556b2f"}, {"darkorange", "ff8c00"}, {"darkorchid", "9932cc"},
    {"darkred", "8b0000"}, {"darksalmon", "e9967a"}, {"darkseagreen", "8fbc8f"}, {"darkslateblue", "483d8b"},
    {"darkslategray", "2f4f4f"}, {"darkslategrey", "2f4f4f"}, {"darkturquoise", "00ced1"},
    {"darkviolet", "9400d3"}, {"deeppink", "ff1493"}, {"deepskyblue", "00bfff"}, {"dimgray", "696969"},
    {"dimgrey", "696969"}, {"dodgerblue", "1e90ff"}, {"firebrick", "b22222"}, {"floralwhite", "fffaf0"},
    {"forestgreen", "228b22"}, {"fuchsia", "ff00ff"}, {"gainsboro", "dcdcdc"}, {"ghostwhite", "f8f8ff"},
    {"gold", "ffd700"}, {"goldenrod", "daa520"}, {"gray", "808080"}, {"grey", "808080"}, {"green", "008000"},
    {"greenyellow", "adff2f"}, {"honeydew", "f0fff0"}, {"hotpink", "ff69b4"}, {"indianred", "cd5c5c"},
    {"indigo", "4b0082"}, {"ivory", "fffff0"}, {"khaki", "f0e68c"}, {"lavender", "e6e6fa"},
    {"lavenderblush", "fff0f5"}, {"lawngreen", "7cfc00"}, {"lemonchiffon", "fffacd"}, {"lightblue", "add8e6"},
    {"lightcoral", "f08080"}, {"lightcyan", "e0ffff"}, {"lightgoldenrodyellow", "fafad2"},
    {"lightgray", "d3d3d3"}, {"lightgrey", "d3d3d3"}, {"lightgreen", "90ee90"}, {"lightpink", "ffb6c1"},
    {"lightsalmon", "ffa07a"}, {"lightseagreen", "20b2aa"}, {"lightskyblue", "87cefa"},
    {"lightslategray", "778899"}, {"lightslategrey", "778899"}, {"lightsteelblue", "b0c4de"},
    {"lightyellow", "ffffe0"}, {"lime", "00ff00"}, {"limegreen", "32cd32"}, {"linen", "faf0e6"},
    {"magenta", "ff00ff"}, {"maroon", "800000"}, {"mediumaquamarine", "66cdaa"}, {"mediumblue", "0000cd"},
    {"mediumorchid", "ba55d3"}, {"mediumpurple", "9370db"}, {"mediumseagreen", "3cb371"},
    {"mediumslateblue", "7b68ee"}, {"mediumspringgreen", "00fa9a"}, {"mediumturquoise", "48d1cc"},
    {"mediumvioletred", "c71585"}, {"midnightblue", "191970"}, {"mintcream", "f5fffa"}, {"mistyrose", "ffe4e1"},
    {"moccasin", "ffe4b5"}, {"navajowhite", "ffdead"}, {"navy", "000080"}, {"oldlace", "fdf5e6"},
    {"olive", "808000"}, {"olivedrab", "6b8e23"}, {"orange", "ffa500"}, {"orangered", "ff4500"},
    {"orchid", "da70d6"}, {"palegoldenrod", "eee8aa"}, {"palegreen", "98fb98"}, {"paleturquoise", "afeeee"},
    {"palevioletred", "db7093"}, {"papayawhip", "ffefd5"}, {"peachpuff", "ffdab9"}, {"peru", "cd853f"},
    {"pink", "ffc0cb"}, {"plum", "dda0dd"}, {"powderblue", "b0e0e6"}, {"purple", "800080"},
    {"rebeccapurple", "663399"}, {"red", "ff0000"}, {"rosybrown", "bc8f8f"}, {"royalblue", "4169e1"},
    {"saddlebrown", "8b4513"}, {"salmon", "fa8072"}, {"sandybrown", "f4a460"}, {"seagreen", "2e8b57"},
    {"seashell", "fff5ee"}, {"sienna", "a0522d"}, {"silver", "c0c0c0"}, {"skyblue", "87ceeb"},
    {"slateblue", "6a5acd"}, {"slategray", "708090"}, {"slategrey", "708090"}, {"snow", "fffafa"},
    {"springgreen", "00ff7f"}, {"steelblue", "4682b4"}, {"tan", "d2b48c"}, {"teal", "008080"},
    {"thistle", "d8bfd8"}, {"tomato", "ff6347"}, {"turquoise", "40e0d0"}, {"violet", "ee82ee"},
    {"wheat", "f5deb3"}, {"white", "ffffff"}, {"whitesmoke", "f5f5f5"}, {"yellow", "ffff00"},
    {"yellowgreen", "9acd32"}};

const QStringList& HTMLColorNames()
{
    // Joined once, on first use, into lines such as "aqua=#00ffff"; the table order is kept
    // because lookups return the first match.
    static const QStringList list = [] {
        QStringList l;
        for (const auto& e : kNamedColors)
            l << QString::fromLatin1(e[0]) + QStringLiteral("=#") + QString::fromLatin1(e[1]);
        return l;
    }();
    return list;
}

QString LookupHTMLColor(const QString& ColorName)
{
    const QStringList& list = HTMLColorNames();
    if (ColorName.startsWith(u'#')) {
        for (const QString& line : list) {
            const qsizetype eq = line.indexOf(u'=');
            // The value part has its "#" only at the front, so this acts as a prefix test: "#f0f"
            // finds aliceblue, "#f0f8ff". "#00ffff" gives aqua, which stands before cyan. Text
            // with alpha digits is longer than the values and matches none.
            if (line.mid(eq + 1).contains(ColorName, Qt::CaseInsensitive)) return line.left(eq);
        }
        return QString();
    }
    for (const QString& line : list) {
        const qsizetype eq = line.indexOf(u'=');
        // The whole name is compared, without the "=", so "red" cannot match "darkred". The result
        // includes the "#".
        if (QStringView(line).left(eq).compare(ColorName, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

QString HoverText(const QString& Prefix, TColor Color)
{
    const TColor c = ColorToRGB(Color, clBlack);
    const int r = Colors::RedOf(c), g = Colors::GreenOf(c), b = Colors::BlueOf(c);
    const THsv v = RGBToHSV(r, g, b);
    const THsl l = RGBToHSL(r, g, b);
    // S and V are on the 0..255 scale and go through PercentOf255, while the HSL parts are
    // percentages already.
    return Prefix + HexDigits(c) + QStringLiteral("\r\nRGB(%1,%2,%3)").arg(r).arg(g).arg(b) +
           QStringLiteral("\r\nHSV(%1,%2%,%3%)").arg(v.H).arg(PercentOf255(v.S)).arg(PercentOf255(v.V)) +
           QStringLiteral("\r\nHSL(%1,%2%,%3%)").arg(l.H).arg(l.S).arg(l.L);
}

QString ScreenPickText(const QString& Prefix, TColor Color)
{
    const TColor c = ColorToRGB(Color, clBlack);
    const int r = Colors::RedOf(c), g = Colors::GreenOf(c), b = Colors::BlueOf(c);
    const THsv v = RGBToHSV(r, g, b);
    return Prefix + HexDigits(c) + QStringLiteral("\r\nRGB(%1,%2,%3)").arg(r).arg(g).arg(b) +
           QStringLiteral("\r\nHSV(%1,%2,%3)").arg(v.H).arg(PercentOf255(v.S)).arg(PercentOf255(v.V));
}

bool UseDarkText(TColor Color)
{
    const TColor c = ColorToRGB(Color, clBlack);
    // The weights add up to 1, so the sum stays on the 0..255 scale. Pure green scores about 150
    // and takes dark text, pure red about 76 and takes light.
    return 0.299 * Colors::RedOf(c) + 0.587 * Colors::GreenOf(c) + 0.114 * Colors::BlueOf(c) > 127;
}

const QList<TColor>& WebSafePalette()
{
    static const QList<TColor> cells = [] {
        QList<TColor> l;
        for (int band = 0; band < 3; ++band) {
            for (int i = 0; i < 6; ++i) {
                // The middle band runs its reds backwards so that the bands join smoothly: band 0
                // ends at full red and band 1 starts there, with only green stepping from 0x33 to
                // 0x66.
                const int red = (band == 1 ? 5 - i : i) * 0x33;
                // Each red step adds twelve cells: blue rising at the band's even green level,
                // then falling at the next level, so the two rows meet at full blue. 3 bands * 6
                // reds * 12 cells make 216.
                for (int blue = 0; blue < 6; ++blue) l << Colors::Rgb(red, band * 2 * 0x33, blue * 0x33);
                for (int blue = 5; blue >= 0; --blue) l << Colors::Rgb(red, (band * 2 + 1) * 0x33, blue * 0x33);
            }
        }
        static const unsigned kMore[] = {0x990000, 0x999900, 0x009900, 0x009999, 0x000099, 0x990099,
                                         0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF,
                                         0xFF00FF, 0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x333333};
        // The literals are written red first, but TColor keeps red in its lowest byte, so they are
        // split and rebuilt and not cast.
        for (unsigned rgb : kMore) l << Colors::Rgb(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
        // Must stay last: it is the cell at index 234, after the real colours.
        l << clNone;
        return l;
    }();
    return cells;
}

TColor PaletteEntryToColor(const QString& Entry)
{
    QString e = Entry;
    e.remove(u' ');
    if (e.isEmpty()) return clNone;
    // Keys are lower case because the lookup lowers the entry; a new name has to be added in lower
    // case and without blanks.
    static const QHash<QString, TColor> names = {
        {QStringLiteral("clblack"), clBlack},     {QStringLiteral("clmaroon"), clMaroon},
        {QStringLiteral("clgreen"), clGreen},     {QStringLiteral("clolive"), clOlive},
        {QStringLiteral("clnavy"), clNavy},       {QStringLiteral("clpurple"), clPurple},
        {QStringLiteral("clteal"), clTeal},       {QStringLiteral("clgray"), clGray},
        {QStringLiteral("clsilver"), clSilver},   {QStringLiteral("clred"), clRed},
        {QStringLiteral("cllime"), clLime},       {QStringLiteral("clyellow"), clYellow},
        {QStringLiteral("clblue"), clBlue},       {QStringLiteral("clfuchsia"), clFuchsia},
        {QStringLiteral("claqua"), clAqua},       {QStringLiteral("clwhite"), clWhite},
        {QStringLiteral("clmoneygreen"), clMoneyGreen}, {QStringLiteral("clskyblue"), clSkyBlue},
        {QStringLiteral("clcream"), clCream},     {QStringLiteral("clmedgray"), clMedGray},
        {QStringLiteral("clwindow"), clWindow},   {QStringLiteral("clwindowtext"), clWindowText},
        {QStringLiteral("clbtnface"), clBtnFace}, {QStringLiteral("clhighlight"), clHighlight}};
    const auto it = names.constFind(e.toLower());
    if (it != names.constEnd()) return ColorToRGB(*it, clBlack);
    bool ok = false;
    // Numbers are in the stored order, so "$0000FF" and "255" both mean red. Names missing from
    // the table, clCustom and clTransparent among them, fail to parse here and end as clNone.
    qlonglong v = e.startsWith(u'$') ? e.mid(1).toLongLong(&ok, 16) : e.toLongLong(&ok, 10);
    // Negative numbers and values above 24 bits are refused and not cut down to fit.
    if (!ok || v < 0 || v > 0xFFFFFF) return clNone;
    return TColor(v);
}

QString ColorToPaletteEntry(TColor Color)
{
    // The mask and the six-digit padding give a fixed width: 255,128,0 becomes "$0080FF", which
    // PaletteEntryToColor reads back to the same colour.
    return QStringLiteral("$%1").arg(Color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace ColorFormats
