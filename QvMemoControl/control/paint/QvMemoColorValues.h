// Colour literals in a line of text, as the editor boxes them in their own colour: hexadecimal literals, the
// rgb/hsl/hsv notations and colour names, with what each language of the editor counts as one. Positions count
// from 1, ends are exclusive. The painter that draws the boxes is in QvMemoColorValues.cpp.
#pragma once

#include "platform/Colors.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <limits>

namespace QvColorValues {

// What is looked for, chosen by the active definition's name (compared exactly).
enum TColorValueMode {
    cvmOther = 0,       // functional notations only
    cvmStyleSheet = 1,  // "css", "sass", "less" with a name handler
    cvmMarkup = 2,      // "Html" with a name handler: inside tags and embedded blocks only
    cvmScript = 3,      // "JScript": "#" literals directly after a double quote
    cvmPython = 4       // "python": "#" literals directly after an apostrophe
};
int ColorValueMode(const QString& SyntaxName, bool HasNameHandler);

// The digits and decimal points of a component up to its first ")" or comma; signs, blanks, units and "%" dropped.
QString ColorNumberText(QStringView Component);
// An alpha of 0..1 as hexadecimal digits (0.5 gives 80, 1 gives FF; more digits above 1). The decimal point is
// "." whatever the user's locale, as style sheets and scripts write it. Empty when the text is not a number.
QString AlphaToHex(QStringView Component);
double HueToChannel(double Hue, double High, double Low);
// Hue in degrees, S and L in 0..1; channels rounded half to even and kept in 0..255.
void HslToRgb(double Hue, double S, double L, int& R, int& G, int& B);
// H, S and V in 0..1 (a hue of 1 is 0).
void HsvToRgb(double H, double S, double V, int& R, int& G, int& B);
// Whether a "#" literal or a name at Index may be a colour: after a quote in the script modes, else when looking
// back the nearest of ":" "=" comes before any quote, "<" or ">".
bool IsColorValueContext(QStringView Line, int Index, int Mode);

// A colour value text ("#" and 6 or 8 hexadecimal digits, the last two the alpha) as colours; Alpha -1 without one.
bool ParseColorValueText(const QString& Value, TColor& Base, int& Alpha);

// One scan over a line. The callbacks stand for the editor: whether 1-based position p lies in a tag or an
// embedded block (markup mode), the word-delimiter test, the colour of a name (empty: not a colour; unset: names
// are not looked up) and the highlighter's block id at position p (style sheets).
class TColorValueFinder {
public:
    explicit TColorValueFinder(QStringView Line) : FLine(Line) {}

    std::function<bool(int)> InTagOrBlock;
    std::function<bool(QChar)> IsWordDelimiter;
    std::function<QString(const QString&)> ColorOfName;
    std::function<int(int)> BlockIdAt;

    // Literals starting at or behind this position are not wanted (they lie right of what can show): the scan stops
    // there instead of running to the end of a long line. The literals before it are the same as without it.
    int StopAt = std::numeric_limits<int>::max();

    // The first literal from StartPos on, by the rules of Mode; the literal's span in Start and End.
    bool FindColorValue(int StartPos, int Mode, bool InBlock, QString& Value);
    // One step of the row's scan: FindColorValue, in style sheet mode behind the line's first colon, or where the
    // highlighter reports a block when there is none.
    bool NextColorValue(int Position, int Mode, QString& Value);

    int Start = 0, End = 0;

private:
    QChar At(int p) const { return FLine[p - 1]; }
    // Position one behind the quote closing the one at p, or p + 1 without one; 0 when it lies at or behind StopAt.
    int SkipQuoted(int p, QChar Quote);
    // Last position of Quote (0 none), found once per scan from the line's end.
    int LastOf(QChar C, int& Cache) const;
    bool Functional(int p, QString& Value);
    bool IsDelimiter(QChar C) const { return IsWordDelimiter ? IsWordDelimiter(C) : C.isSpace(); }

    QStringView FLine;
    int FLastDouble = -1, FLastSingle = -1, FLastColon = -1, FLastParen = -1;
};

}  // namespace QvColorValues
