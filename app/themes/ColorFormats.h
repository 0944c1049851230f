// The colour picker's values and texts: the alpha text, the hex text and the rules for typed hex, RGB/HSV/HSL
// conversions on the picker's scales, the twelve output forms and the list of named colours. Pure functions
// (Qt Core and Gui only), so the dialog, the editor's colour tools and the tests share one rule each.
#pragma once

#include "platform/Colors.h"

#include <QString>
#include <QStringList>

namespace ColorFormats {

// Nearest integer, a tie going to the even neighbour.
int RoundHalfEven(double Value);

// Alpha 0..255 divided by 255 with one significant digit and "." whatever the locale: 255 "1", 128 "0.5",
// 10 "0.04", 1 "0.004".
QString AlphaText(int Alpha);

// Six upper-case hex digits RRGGBB of the colour's low 24 bits (red first).
QString HexDigits(TColor Color);
// Prefix, RRGGBB and, only below alpha 255, two upper-case alpha digits.
QString HexText(const QString& Prefix, TColor Color, int Alpha);

// Every character a hex digit (Hex) or a decimal digit; true for an empty text.
bool ContainsOnlyDigits(const QString& Text, bool Hex);

// Typed hex text: the prefix exactly (case included), then 3, 4, 6 or 8 hex digits; 3 and 4 digits stand for
// each digit written twice. HasAlpha for 4 and 8 digits.
struct THexInput {
    bool Valid = false;
    TColor Color = clBlack;
    bool HasAlpha = false;
    int Alpha = 255;
};
THexInput ParseHexInput(const QString& Text, const QString& Prefix);

// Hue 0..360 in degrees, saturation and value 0..255.
struct THsv {
    int H = 0, S = 0, V = 0;
    bool operator==(const THsv&) const = default;
};
THsv RGBToHSV(int R, int G, int B);
THsv ColorToHSV(TColor Color);
// The whole-number sector rule; hue wraps once by 360.
TColor HSVToColor(int H, int S, int V);

// Hue 0..360 in degrees, saturation and lightness in per cent.
struct THsl {
    int H = 0, S = 0, L = 0;
    bool operator==(const THsl&) const = default;
};
THsl RGBToHSL(int R, int G, int B);
THsl ColorToHSL(TColor Color);
// Inputs as fractions 0..1.
TColor HSLToColor(double H, double S, double L);

// Rounded Value / 255 * 100.
int PercentOf255(int Value);

// The output forms, by the index the settings store.
enum TOutputFormat {
    ofDecimal,
    ofHex,
    ofHTMLName,
    ofHTML,
    ofRGB,
    ofRGBA,
    ofHSL,
    ofHSLA,
    ofHSV,
    ofHSVA,
    ofColor,
    ofPlain,
    ofCount
};

struct TOutputSource {
    TColor Color = clWhite;   // the preview colour
    THsv Wheel;               // the wheel's own hue, saturation and value (formats 8 and 9)
    int Alpha = 255;
    QString EditText;         // the edit box's text (formats 1 and 2)
    QString ListName;         // the selected row of the HTML colour list, empty without one (format 2)
    bool Lower = true;
    bool Enclosed = false;
};
QString OutputText(int Index, const TOutputSource& Source);

// The 148 named colours, "name=#rrggbb" in lower case, alphabetical except that each "grey" spelling follows its
// "gray" twin, so a lookup by value gives the "gray" name first.
const QStringList& HTMLColorNames();
// A text starting with "#": the name of the first entry whose value contains it (case ignored); otherwise the
// value listed for the name (case ignored). Empty when nothing matches.
QString LookupHTMLColor(const QString& ColorName);

// Hover texts of a colour: prefix and digits, "RGB(r,g,b)", "HSV(h,s%,v%)", "HSL(h,s%,l%)" joined by CR LF; the
// screen picker's three lines leave out the "%" signs and the HSL line.
QString HoverText(const QString& Prefix, TColor Color);
QString ScreenPickText(const QString& Prefix, TColor Color);
// Black text above the luminance 127, white otherwise.
bool UseDarkText(TColor Color);

// The 235 cells of the web-safe palette: 216 web-safe colours in band order, 18 further colours, one clNone.
const QList<TColor>& WebSafePalette();

// A user palette entry (palette files and [Colors] User1): blanks ignored; "clCustom"/"clTransparent" and colour
// constant names; decimal or "$" hex in the stored order. clNone when it reads as none of these.
TColor PaletteEntryToColor(const QString& Entry);
// "$" and the value's six hex digits in the stored order (blue, green, red).
QString ColorToPaletteEntry(TColor Color);

}  // namespace ColorFormats
