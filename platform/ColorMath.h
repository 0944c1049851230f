// Colour arithmetic and the colour-text parser shared by the editor, the documents and the themes: mixing by
// weight or percent, hue/saturation/lightness on the 0..240 scale, and the text forms of stored colours.
#pragma once

#include "platform/Colors.h"

#include <QString>

// Per channel c2 + floor(alpha * (c1 - c2) / 256), system colours resolved first; alpha 0..255.
TColor BlendColors(TColor c1, TColor c2, int alpha);
// BlendColors with the weight percent * 2.55 rounded half to even (10 gives 26, 50 gives 127, 100 gives 255).
TColor BlendColorsPercent(TColor c1, TColor c2, double percent);
// Percent (0..100) of Color1, the rest Color2, system colours resolved first: weight Percent x 2.55 in exact
// integers with halves to the even neighbour (50 gives 128, 90 gives 230), then per channel
// c2 + floor((c1 - c2) x weight / 256).
TColor MixColors(TColor Color1, TColor Color2, int Percent);

// Per channel, system colours resolved first: c + (255 - c) * Percent / 100 rounded half away from zero
// (lightened), and c - round((255 - c) * f) with f = Percent / 100 in single precision, halves to even, not below 0
// (shaded). The tab colour defaults of the themes and the settings applier both use them.
TColor LightenPercent(TColor Color, int Percent);
TColor FadePercent(TColor Color, int Percent);

// Hue, saturation and lightness, each on 0..240 (a system colour is resolved first).
void ColorToHSL(TColor Color, int& H, int& S, int& L);
TColor HSLToColor(int H, int S, int L);
// Lightness lowered (raised) by Amount on the 0..240 scale, kept inside it; a plain RGB colour.
TColor DarkenColor(TColor Color, int Amount);
TColor LightenColor(TColor Color, int Amount);
// The contrast ratio of two colours by their relative luminance (1 to 21; system colours resolved first).
double ContrastRatio(TColor A, TColor B);
// Color itself when it stands out from Background by at least Ratio, else the same hue made darker (on a light
// background) or lighter (on a dark one) until it does, or as far as it goes.
TColor WithContrast(TColor Color, TColor Background, double Ratio);

// The colour of a colour text: "#-1..." and other texts starting with "-" give clNone; "#RRGGBB" (more
// characters ignored; a shorter text reads what is left of the pairs as one hexadecimal number, blue first);
// else a signed 32-bit number, decimal or hexadecimal after "$". Raises EConvertError for anything else.
TColor ParseColorText(const QString& Text);
// A signed 32-bit number, decimal or hexadecimal after "$" (up to eight digits); false for anything else.
bool TryStrToInt(const QString& Text, int& Value);
