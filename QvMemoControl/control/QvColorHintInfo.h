// The description of a colour literal found in the text, which the editor's colour command hands to the colour
// picker. The literal parser fills every field; the picker reads Alpha, HTML_Name and TypeUnderCursor.
#pragma once

#include "platform/Colors.h"

#include <QString>

// The form of the colour literal found, in this order (stored and compared by ordinal).
enum TColorType {
    clrNone,
    clrColor,
    clrRGB,
    clrRGBA,
    clrHSV,
    clrHSVA,
    clrHSL,
    clrHSLA,
    clrHTML,
    clrHTMLA,
    clrHTMLName,
    clrInt,
    clrHex
};

struct TColorHintInfo {
    // 255 when the literal carries no alpha, so a caller that passes no literal gets an opaque colour.
    int Alpha = 255;
    TColor Color = clWhite;
    QString HEX_Value = QStringLiteral("#ffffff");
    int RGB_Red = 255, RGB_Green = 255, RGB_Blue = 255;
    QString RGB_Alpha;
    int HSV_Hue = 0, HSV_Sat = 0, HSV_Val = 0;
    QString HSV_Alpha;
    int HSL_Hue = 0, HSL_Sat = 0, HSL_Lum = 0;
    QString HSL_Alpha;
    QString HTML_Hex;
    QString HTML_Name;
    bool SpaceAfterComma = false;
    TColorType TypeUnderCursor = clrNone;
    int PosLen = 0, PosX = 0, PosY = 0;
};
