// Colour arithmetic and the colour-text parser.
#include "platform/ColorMath.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cmath>

using Colors::BlueOf;
using Colors::GreenOf;
using Colors::RedOf;
using Colors::Rgb;

// The weight is out of 256, so alpha 255 does not quite reach c1: white over black gives floor(255
// * 255 / 256) = 254 per channel. Nothing is clamped; alpha within 0..255 keeps each result
// between the two channels, and Rgb would wrap values outside a byte.
TColor BlendColors(TColor c1, TColor c2, int alpha) {
    c1 = ColorToRGB(c1);
    c2 = ColorToRGB(c2);
    // Floor and truncation differ when a is below b: alpha 128 with a difference of -1 gives -0.5,
    // which becomes -1 and not 0.
    auto mix = [alpha](int a, int b) { return b + int(std::floor(double(alpha) * (a - b) / 256.0)); };
    return Rgb(mix(RedOf(c1), RedOf(c2)), mix(GreenOf(c1), GreenOf(c2)), mix(BlueOf(c1), BlueOf(c2)));
}

TColor MixColors(TColor Color1, TColor Color2, int Percent) {
    const TColor c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
    // Integer division would truncate toward zero, which is wrong for the negative channel
    // differences below.
    auto floorDiv = [](int a, int b) { return int(std::floor(double(a) / b)); };
    // Percent x 2.55 in exact integers (Percent x 255 / 100), halves to the even neighbour: 50 gives 128.
    const int q = Percent * 255;
    // For 50, q is 12750, w 127 and rest 50; 127 is odd, so w becomes 128. For 30, q is 7650, w 76
    // and rest 50; 76 is even and stays.
    int w = floorDiv(q, 100);
    const int rest = q - w * 100;
    if (rest > 50 || (rest == 50 && (w & 1))) ++w;
    auto mix = [w, floorDiv](int a, int b) { return b + floorDiv((a - b) * w, 256); };
    return Rgb(mix(RedOf(c1), RedOf(c2)), mix(GreenOf(c1), GreenOf(c2)), mix(BlueOf(c1), BlueOf(c2)));
}

TColor BlendColorsPercent(TColor c1, TColor c2, double percent) {
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    return BlendColors(c1, c2, int(std::nearbyint(percent * 2.55)));
}

TColor LightenPercent(TColor Color, int Percent) {
    // clNone and clDefault count as black here, not as the white that ColorToRGB falls back to by
    // default.
    const TColor c = ColorToRGB(Color, clBlack);
    const auto f = [Percent](int ch) {
        // The platform's multiply-divide: halves away from zero.
        const long long n = (long long)(255 - ch) * Percent;
        // Negative products are negated first because integer division truncates toward zero.
        // Channel 250 at 50 percent: n is 250, (500 + 100) / 200 is 3, so 2.5 rounds to 3 and the
        // channel becomes 253.
        const long long q = n >= 0 ? (n * 2 + 100) / 200 : -((-n * 2 + 100) / 200);
        return int(std::clamp<long long>(ch + q, 0, 255));
    };
    return Colors::Rgb(f(Colors::RedOf(c)), f(Colors::GreenOf(c)), f(Colors::BlueOf(c)));
}

TColor FadePercent(TColor Color, int Percent) {
    const TColor c = ColorToRGB(Color, clBlack);
    // Single precision affects ties: 10 percent is slightly above 0.1 as a float, so channel 250
    // subtracts 0.50000001, rounded to 1, and gives 249. A double 0.1 would give exactly 0.5,
    // rounded to 0.
    const float p = float(Percent) / 100.0f;
    const auto f = [p](int ch) { return std::clamp(ch - int(std::nearbyint(double(255 - ch) * double(p))), 0, 255); };
    return Colors::Rgb(f(Colors::RedOf(c)), f(Colors::GreenOf(c)), f(Colors::BlueOf(c)));
}

namespace {
constexpr int HlsMax = 240;
int Round(double v) { return int(std::lround(v)); }
}  // namespace

void ColorToHSL(TColor Color, int& H, int& S, int& L) {
    const TColor c = ColorToRGB(Color);
    const double r = RedOf(c) / 255.0, g = GreenOf(c) / 255.0, b = BlueOf(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // Greys keep hue and saturation 0; dividing by d would be a division by zero for them.
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // Hue is counted in sixths of the circle from the strongest channel; adding 6 lifts the
        // negative values between magenta and red. Pure blue gives 4, then 4 / 6 * 240 = 160.
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    // Rounding can reach 240, which is the same hue as 0, so it wraps.
    H = Round(h * HlsMax) % HlsMax;
    S = Round(s * HlsMax);
    L = Round(l * HlsMax);
}

TColor HSLToColor(int H, int S, int L) {
    // The remainder of a negative number is negative in C++, hence the second step: -10 becomes
    // 230.
    const double h = double(((H % HlsMax) + HlsMax) % HlsMax) / HlsMax;
    const double s = std::clamp(S / double(HlsMax), 0.0, 1.0), l = std::clamp(L / double(HlsMax), 0.0, 1.0);
    // Wraps t by one turn only, which suffices because h is in 0..1 (1 excluded) and is shifted by
    // a third at most.
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r = l, g = l, b = l;
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = hue(p, q, h + 1.0 / 3);
        g = hue(p, q, h);
        b = hue(p, q, h - 1.0 / 3);
    }
    auto ch = [](double v) { return std::clamp(Round(v * 255), 0, 255); };
    return Rgb(ch(r), ch(g), ch(b));
}

TColor DarkenColor(TColor Color, int Amount) {
    int h, s, l;
    ColorToHSL(Color, h, s, l);
    return HSLToColor(h, s, std::max(0, l - Amount));
}

TColor LightenColor(TColor Color, int Amount) {
    int h, s, l;
    ColorToHSL(Color, h, s, l);
    return HSLToColor(h, s, std::min(HlsMax, l + Amount));
}

bool TryStrToInt(const QString& Text, int& Value) {
    bool ok = false;
    if (Text.startsWith(u'$')) {
        const QStringView digits = QStringView(Text).mid(1);
        // Eight digits fill 32 bits. They are read unsigned so that "$FF000005" is accepted; it
        // becomes a negative int, and the cast in ParseColorText restores the system colour.
        if (digits.isEmpty() || digits.size() > 8) return false;
        const quint32 v = digits.toUInt(&ok, 16);
        if (ok) Value = int(v);
        return ok;
    }
    // Plain decimal only: no blanks, no "+", no "0x" (toInt would take some of these).
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (!Text[i].isDigit() && !(i == 0 && Text[i] == u'-')) return false;
    // An empty text and a lone "-" pass the loop and fail here, as do numbers beyond 32 bits.
    // Value stays untouched on failure.
    const int v = Text.toInt(&ok, 10);
    if (ok) Value = v;
    return ok;
}

TColor ParseColorText(const QString& Text) {
    // Must come before the general "#" branch, which would reject the minus sign and raise.
    if (Text.startsWith(QStringLiteral("#-1"))) return clNone;
    if (Text.startsWith(u'#')) {
        // Blue, green and red pairs after the "#"; a short text leaves the missing pairs empty.
        const QString hex = Text.mid(5, 2) + Text.mid(3, 2) + Text.mid(1, 2);
        // "#FF8000" has been turned into "0080FF", already in TColor's order: red 255, green 128,
        // blue 0. A lone "#" leaves hex empty and raises below.
        bool ok = !hex.isEmpty();
        const quint32 v = ok ? hex.toUInt(&ok, 16) : 0;
        // toUInt also takes forms such as a "0x" prefix or surrounding blanks, so each character
        // is checked as well.
        for (QChar c : hex)
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) ok = false;
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour value").arg(Text));
        return TColor(v);
    }
    if (Text.startsWith(u'-')) return clNone;
    int v = 0;
    if (!TryStrToInt(Text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return TColor(v);
}

namespace {
double RelativeLuminance(TColor Color) {
    const TColor c = ColorToRGB(Color);
    auto lin = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(RedOf(c)) + 0.7152 * lin(GreenOf(c)) + 0.0722 * lin(BlueOf(c));
}
}  // namespace

double ContrastRatio(TColor A, TColor B) {
    const double a = RelativeLuminance(A), b = RelativeLuminance(B);
    // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TColor WithContrast(TColor Color, TColor Background, double Ratio) {
    TColor c = ColorToRGB(Color);
    if (ContrastRatio(c, Background) >= Ratio) return c;
    int h = 0, s = 0, l = 0;
    ColorToHSL(c, h, s, l);
    // Black and white contrast equally with a background luminance of about 0.18; above it, going
    // darker offers more room.
    const bool darker = RelativeLuminance(Background) > 0.18;
    // Each step starts again from the original hue and saturation, so rounding does not build up.
    // If lightness runs out first, c keeps the last colour tried.
    for (int step = 0; step < HlsMax; ++step) {
        l = darker ? l - 1 : l + 1;
        if (l < 0 || l > HlsMax) break;
        c = HSLToColor(h, s, l);
        if (ContrastRatio(c, Background) >= Ratio) break;
    }
    return c;
}
