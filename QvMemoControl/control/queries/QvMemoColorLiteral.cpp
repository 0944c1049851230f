// The colour literal at a text position, described in every notation the colour hint and the colour commands
// offer: functional rgb/hsv/hsl forms with commas, "#" forms, colour names through the host, the language's own
// hexadecimal prefix and plain integers. The conversions are the box painter's (paint/QvMemoColorValues.h), so the
// program has one HSV and one HSL conversion.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/paint/QvMemoColorValues.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <algorithm>
#include <cmath>

namespace {

// The value lies above 0xFFFFFF, the largest colour built below, so a caller can tell it from
// every real result.
constexpr int kNoColor = 0x1FFFFFFF;

// Halves go to the even neighbour (0.5 x 255 = 127.5 gives 128).
int RoundEven(double v) { return int(std::nearbyint(v)); }

bool AsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// The clamp guarantees two digits: 10 gives "0A" and 300 gives "FF".
QString Hex2(int v) { return QStringLiteral("%1").arg(std::clamp(v, 0, 255), 2, 16, QLatin1Char('0')).toUpper(); }

// Hue/saturation/value and hue/saturation/lightness of the channels.
void FillHsvHsl(TColorHintInfo& ci)
{
    const int R = ci.RGB_Red, G = ci.RGB_Green, B = ci.RGB_Blue;
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    const double d = mx - mn;
    double hue = 0;
    if (d > 0) {
        // The largest channel picks the sector and the other two the offset in it. Red 255, green
        // 0, blue 128 gives about -30, which the wrap below turns into 330.
        if (mx == R) hue = 60.0 * (G - B) / d;
        else if (mx == G) hue = 120.0 + 60.0 * (B - R) / d;
        else hue = 240.0 + 60.0 * (R - G) / d;
        if (hue < 0) hue += 360;
    }
    // Black has no largest channel to divide by, so its saturation is set to 0. The value is
    // rounded to a 0 to 255 step first and to a percentage afterwards.
    const int sat = mx == 0 ? 0 : RoundEven(d / mx * 255);
    ci.HSV_Hue = RoundEven(hue);
    ci.HSV_Sat = RoundEven(sat / 255.0 * 100);
    ci.HSV_Val = RoundEven(mx / 255.0 * 100);

    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), dd = hi - lo;
    const double l = (hi + lo) / 2;
    double s = 0, h = 0;
    if (dd > 0) {
        // The divisor cannot be 0, because that needs both extremes at 0 or both at 1, and then dd
        // is 0. For channels 255, 128, 128 this gives 100 percent, while the HSV saturation above
        // is 50.
        s = l < 0.5 ? dd / (hi + lo) : dd / (2 - hi - lo);
        if (hi == r) h = (g - b) / dd;
        else if (hi == g) h = (b - r) / dd + 2;
        else h = (r - g) / dd + 4;
        // Up to here the hue counts sixths of a turn; now it becomes a fraction of a turn, and a
        // negative one moves up by a whole turn.
        h /= 6;
        if (h < 0) h += 1;
    }
    ci.HSL_Hue = RoundEven(h * 360);
    ci.HSL_Sat = RoundEven(s * 100);
    ci.HSL_Lum = RoundEven(l * 100);
}

void SetAlphaText(TColorHintInfo& ci, const QString& text)
{
    ci.RGB_Alpha = ci.HSV_Alpha = ci.HSL_Alpha = text;
}

}  // namespace

// The notations are tried from the most specific to the least: functional forms, "#" forms, names,
// the language's prefix, plain integers. X counts the characters left of the position, so it may
// equal the line length, while PosX is one-based. The result holds red in its low byte.
int TQvCustomMemo::GetColorAtXY(int X, int Y, TColorHintInfo& ci)
{
    using namespace QvColorValues;
    if (Y < 0 || Y >= LineCount()) return kNoColor;
    // The record is reset to opaque white before the later exits, so a failed lookup does not
    // leave the colour of an earlier call in it.
    ci.TypeUnderCursor = clrNone;
    ci.SpaceAfterComma = false;
    ci.HTML_Name.clear();
    ci.Color = 0xFFFFFF;
    ci.Alpha = 255;
    ci.HEX_Value = QStringLiteral("#ffffff");
    ci.RGB_Red = ci.RGB_Green = ci.RGB_Blue = 255;
    ci.PosLen = ci.PosX = ci.PosY = 0;

    TStyle st;
    const TQvCustomMemoStyles* def = SyntaxStyles() ? FScanner->GetStyleAt(X, Y, st) : nullptr;
    const QString syntaxName = def ? def->SyntaxName : QString();
    const bool inTag = syntaxName == QLatin1String("Html") && st.Properties.GetValue(spInTag);
    const QString line = LineText(Y);
    const int L = int(line.size());
    if (line.isEmpty() || L < X || X < 0) return kNoColor;
    const QString prefix = def && !def->HexIdentifier.isEmpty() ? def->HexIdentifier : QStringLiteral("#");
    ci.HEX_Value = prefix;

    auto nameOf = [this](const QString& hex) {
        QString name;
        // The same handler serves both directions: here it gets a hexadecimal form and returns a
        // name, further down it gets a word and returns the form. Without a handler the name stays
        // empty.
        if (OnGetHTMLColor) OnGetHTMLColor(nullptr, hex, name);
        return name;
    };
    // Colour, web form, name and the hue notations from the channels in RGB_Red, RGB_Green and RGB_Blue.
    auto commonFill = [&](const QString& alphaDigits, bool alphaKind) {
        // Red goes to the low byte: 255, 128, 0 becomes 0x0080FF here, while the web form below
        // reads "#FF8000".
        ci.Color = TColor(ci.RGB_Red | (ci.RGB_Green << 8) | (ci.RGB_Blue << 16));
        const QString rrggbb = Hex2(ci.RGB_Red) + Hex2(ci.RGB_Green) + Hex2(ci.RGB_Blue);
        ci.HTML_Hex = u'#' + rrggbb;
        // The name is asked for before the alpha digits are appended, so the host sees six digits.
        ci.HTML_Name = nameOf(ci.HTML_Hex);
        if (alphaKind) {
            ci.HTML_Hex += alphaDigits;
            ci.HEX_Value = prefix + rrggbb + alphaDigits;
        } else {
            ci.HEX_Value = prefix + rrggbb;
        }
        FillHsvHsl(ci);
        return int(ci.Color);
    };
    auto channelsFromHex = [&](QStringView digits) {
        ci.RGB_Red = digits.mid(0, 2).toInt(nullptr, 16);
        ci.RGB_Green = digits.mid(2, 2).toInt(nullptr, 16);
        ci.RGB_Blue = digits.mid(4, 2).toInt(nullptr, 16);
        ci.Color = TColor(ci.RGB_Red | (ci.RGB_Green << 8) | (ci.RGB_Blue << 16));
    };

    // ---- functional notations ----
    static const struct {
        const char* Prefix;
        TColorType Kind;
    } forms[] = {{"color(", clrColor}, {"rgb(", clrRGB}, {"rgba(", clrRGBA}, {"hsv(", clrHSV},
                 {"hsva(", clrHSVA},   {"hsl(", clrHSL}, {"hsla(", clrHSLA}};
    // The bracket is part of each prefix, so "rgb(" does not match inside "rgba(" and the order of
    // the table does not decide between them.
    for (const auto& form : forms) {
        const QString p = QString::fromLatin1(form.Prefix);
        const int from = X - int(p.size());   // the prefix must end at or before index X
        if (from < 0) continue;
        const int s = int(line.lastIndexOf(p, from, Qt::CaseInsensitive));
        if (s < 0) continue;
        const int close = int(line.indexOf(u')', s + p.size()));
        // A position directly after the closing bracket still counts. In "rgb(1,2,3)" at the line
        // start the bracket has index 9, so X from 4 to 10 hits and 11 does not.
        if (close < 0 || close + 1 < X) continue;
        ci.PosY = Y;
        ci.PosX = s + 1;
        ci.PosLen = close - s + 1;
        const QString inner = line.mid(s + p.size(), close - s - p.size());
        const int c1 = int(inner.indexOf(u',')), c2 = c1 < 0 ? -1 : int(inner.indexOf(u',', c1 + 1));
        if (c2 < 0) continue;
        const bool alphaKind = form.Kind == clrRGBA || form.Kind == clrHSVA || form.Kind == clrHSLA;
        const int c3 = int(inner.indexOf(u',', c2 + 1));
        const QString parts[] = {inner.left(c1), inner.mid(c1 + 1, c2 - c1 - 1), inner.mid(c2 + 1),
                                 alphaKind && c3 >= 0 ? inner.mid(c3 + 1) : QString()};
        double v[3];
        for (int k = 0; k < 4; ++k) {
            // Only the component itself counts, up to its own ")" or comma.
            const qsizetype stop = parts[k].indexOf(u',');
            if (parts[k].left(stop < 0 ? parts[k].size() : stop).contains(u' ')) ci.SpaceAfterComma = true;
            // Alpha takes part in the space test only. It is read further down, where a missing or
            // unreadable value means opaque instead of rejecting the colour.
            if (k == 3) break;
            bool ok = false;
            const QString n = ColorNumberText(parts[k]);
            if (form.Kind == clrColor || form.Kind == clrRGB || form.Kind == clrRGBA)
                v[k] = n.toInt(&ok);
            else
                v[k] = n.toDouble(&ok);
            // An unreadable component ends the whole lookup; the word notations below are not
            // tried. The channel forms need whole numbers, the hue forms also take fractions.
            if (!ok) return kNoColor;
        }
        int R = 0, G = 0, B = 0;
        if (form.Kind == clrHSV || form.Kind == clrHSVA) {
            double hue = v[0];
            // One turn is folded back, so -30 becomes 330 and 400 becomes 40.
            if (hue < 0) hue += 360;
            else if (hue >= 360) hue -= 360;
            const int sat = std::clamp(RoundEven(v[1] / 100 * 255), 0, 255);
            const int val = std::clamp(RoundEven(v[2] / 100 * 255), 0, 255);
            HsvToRgb(std::clamp(hue, 0.0, 359.0) / 360.0, sat / 255.0, val / 255.0, R, G, B);
        } else if (form.Kind == clrHSL || form.Kind == clrHSLA) {
            // The two converters take different hue units: this one gets the number as written,
            // HsvToRgb a fraction of a turn. Saturation and lightness go from percentages to 0 to
            // 1.
            HslToRgb(v[0], std::clamp(v[1] / 100, 0.0, 1.0), std::clamp(v[2] / 100, 0.0, 1.0), R, G, B);
        } else {
            // A channel above 255 is clamped, as style sheets do, instead of wrapping around.
            R = std::clamp(int(v[0]), 0, 255);
            G = std::clamp(int(v[1]), 0, 255);
            B = std::clamp(int(v[2]), 0, 255);
        }
        ci.RGB_Red = R;
        ci.RGB_Green = G;
        ci.RGB_Blue = B;
        QString alphaDigits;
        if (alphaKind) {
            const QString a = ColorNumberText(parts[3]);
            SetAlphaText(ci, a);
            bool ok = false;
            const double av = a.toDouble(&ok);
            // An alpha of 0.5 gives 127.5 and is stored as 128.
            ci.Alpha = ok && !a.isEmpty() ? RoundEven(av * 255) : 255;
            alphaDigits = AlphaToHex(parts[3]);
        }
        ci.TypeUnderCursor = form.Kind;
        return commonFill(alphaDigits, alphaKind);
    }

    // ---- the word at the position ----
    const bool nameWords = OnGetHTMLColor && def &&
                           (syntaxName == QLatin1String("css") || syntaxName == QLatin1String("sass") ||
                            syntaxName == QLatin1String("less") || (inTag && IsColorValueContext(line, X, cvmMarkup)));
    // The start is one-based, and X + 1 means that no character left of the position belongs to
    // the word. In "a: #ff0" with X = 5 the loop steps over "f", stops at "#" with start 4, and
    // the word becomes "#ff0".
    int start = X + 1;
    for (int i = X; i >= 1; --i) {
        const QChar c = line[i - 1];
        if (c == u'#') {
            start = i;
            break;
        }
        // Where names are possible every ASCII letter belongs to the word. Elsewhere only
        // hexadecimal digits do, plus the prefix's own characters, such as the "x" of "0x".
        if ((nameWords ? AsciiLetterOrDigit(c) : HexDigit(c)) || prefix.contains(c, Qt::CaseInsensitive))
            start = i;
        else
            break;
    }
    int end = std::max(X, start - 1);
    while (end < L && AsciiLetterOrDigit(line[end])) ++end;
    const QString word = line.mid(start - 1, std::max(0, end - start + 1)).trimmed();
    if (word.isEmpty()) return kNoColor;
    ci.PosY = Y;
    ci.PosX = start;
    ci.PosLen = int(word.size());

    // "#" forms: #RGB, #RGBA, #RRGGBB, #RRGGBBAA.
    const bool hashAllowed = syntaxName == QLatin1String("Html") ? inTag && IsColorValueContext(line, X, cvmMarkup) : true;
    if (const int hash = int(word.indexOf(u'#')); hash >= 0 && hashAllowed) {
        QString digits;
        bool ok = true;
        for (int i = hash + 1; i < word.size() && AsciiLetterOrDigit(word[i]); ++i) {
            // A letter beyond F rejects the whole word, so "#ff00zz" is not read as a shorter
            // form.
            if (!HexDigit(word[i])) {
                ok = false;
                break;
            }
            digits += word[i];
        }
        // The count includes the "#", so 4, 5, 7 and 9 stand for 3, 4, 6 and 8 digits.
        const int n = int(digits.size()) + 1;
        if (ok && (n == 4 || n == 5 || n == 7 || n == 9)) {
            if (n <= 5) {
                QString longer;
                // Each digit of a short form is doubled: "f80" becomes "ff8800", and "f808"
                // becomes "ff880088" with alpha 0x88.
                for (QChar c : digits) longer += QString(2, c);
                digits = longer;
            }
            channelsFromHex(digits);
            if (digits.size() == 8) {
                ci.TypeUnderCursor = clrHTMLA;
                ci.Alpha = QStringView(digits).mid(6, 2).toInt(nullptr, 16);
                // The text keeps one significant digit, so an alpha of 136 reads "0.5".
                SetAlphaText(ci, QString::number(ci.Alpha / 255.0, 'g', 1));
            } else {
                ci.TypeUnderCursor = clrHTML;
                ci.Alpha = 255;
                SetAlphaText(ci, QString());
            }
            // The lookup uses upper case and leaves alpha out, while the web form below keeps the
            // digits as typed.
            ci.HTML_Name = nameOf(u'#' + digits.left(6).toUpper());
            ci.HTML_Hex = u'#' + digits;
            ci.HEX_Value = prefix + digits;
            FillHsvHsl(ci);
            return int(ci.Color);
        }
    }

    // Colour names; a word at or before the line's first colon is a property name, never a colour.
    if (nameWords && start > int(line.indexOf(u':')) + 1) {
        QString value;
        OnGetHTMLColor(nullptr, word, value);
        // Any answer but "#" with six more characters counts as an unknown name, and the next
        // notations are tried.
        if (value.size() == 7 && value.startsWith(u'#')) {
            ci.HTML_Hex = value;
            channelsFromHex(QStringView(value).mid(1));
            ci.TypeUnderCursor = clrHTMLName;
            ci.HTML_Name = nameOf(ci.HTML_Hex);
            ci.HEX_Value = prefix + value.mid(1);
            FillHsvHsl(ci);
            return int(ci.Color);
        }
    }

    // The language's hexadecimal prefix with exactly six digits.
    if (const int k = int(word.indexOf(prefix, 0, Qt::CaseInsensitive)); k >= 0) {
        int e = k + int(prefix.size());
        while (e < word.size() && HexDigit(word[e])) ++e;
        const QString literal = word.mid(k, e - k);
        ci.PosX = start + k;
        ci.PosLen = int(literal.size());
        const QString digits = literal.mid(prefix.size());
        // With the prefix "0x", "0xFF8000" is read with red first. Any other digit count falls
        // through to the integer reading.
        if (digits.size() == 6) {
            channelsFromHex(digits);
            ci.TypeUnderCursor = clrRGB;
            ci.HEX_Value = literal;
            ci.HTML_Hex = u'#' + digits;
            ci.HTML_Name = nameOf(ci.HTML_Hex.toUpper());
            FillHsvHsl(ci);
            return int(ci.Color);
        }
    }

    // A plain integer fills the record for the colour dialog but is no colour of its own: the hint and the
    // dialog's preselection act on the result alone.
    bool ok = false;
    qint64 value = -1;
    if (word.startsWith(u'$')) value = word.mid(1).toLongLong(&ok, 16);
    else if (word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) value = word.mid(2).toLongLong(&ok, 16);
    else value = word.toLongLong(&ok, 10);
    if (ok && value != -1 && value >= 0) {
        // Only the low 24 bits are kept, with red in the lowest byte, so 255 is pure red.
        const TColor c = TColor(value & 0xFFFFFF);
        ci.RGB_Red = Colors::RedOf(c);
        ci.RGB_Green = int((c >> 8) & 0xFF);
        ci.RGB_Blue = int((c >> 16) & 0xFF);
        ci.Color = c;
        ci.TypeUnderCursor = clrRGB;
        // Blue comes first so that the digits match the number itself: 255 gives "0000FF" after
        // the prefix.
        const QString bbggrr = Hex2(ci.RGB_Blue) + Hex2(ci.RGB_Green) + Hex2(ci.RGB_Red);
        ci.HEX_Value = prefix + bbggrr;
        ci.HTML_Hex = u'#' + bbggrr;
        ci.HTML_Name = nameOf(ci.HTML_Hex);
        FillHsvHsl(ci);
    }
    return kNoColor;
}
