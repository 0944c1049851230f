// What Glyphora shows without its widgets: the charts of Data/UnicodeIntervals.ini walked into a grid of 20
// columns, the code pages of its charset list, the character descriptions of Data/UnicodeData.ini, the HTML
// numeric references it collects, and its settings section written back into the shared settings file.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TMemIniFile;

namespace Charmap {

inline constexpr int GridColumns = 20;
inline constexpr int ChartCount = 24;
// The charts from this position on are the planes above the Basic Multilingual Plane (1, 2, 3 and 14).
inline constexpr int FirstPlaneChart = 20;
inline constexpr int CharsetCount = 27;
inline constexpr int LastCodePoint = 0x10FFFF;
// The code page value of the "UNICODE" entry of the charset list.
inline constexpr int UnicodeMode = -1;

// One grid cell: its text (one character, one or two UTF-16 units) and the code point it shows (in code-page mode
// the Unicode value the byte converts to); -1 and no text for a filler cell.
// The units are kept in place: the "All" chart makes tens of thousands of cells.
struct TCell {
    int Code = -1;
    char16_t Units[2] = {0, 0};
    int Length = 0;
    QString Text() const { return QString(reinterpret_cast<const QChar*>(Units), Length); }
};

// The section of UnicodeIntervals.ini of a chart position; any position outside the list asks for "All".
QString ChartSection(int Position);
// The built-in chart name of a position (empty outside the list).
QString BuiltInChartName(int Position);
// The language key of a chart's name: "020" to "039" for the charts of the plane, 44000 on for the other planes.
QString ChartNameKey(int Position);
// The chart that holds a code point: "All" for the Basic Multilingual Plane, else its plane's chart; -1 for a
// plane without one.
int ChartOfCode(int Code);

// The text and the code page of a position of the charset list: UnicodeMode for "UNICODE", 0 for
// "DEFAULT_CHARSET" (the system's ANSI code page); -2 outside the list.
QString CharsetText(int Position);
int CharsetCodePage(int Position);

// The character of a code: in Unicode mode (CodePage UnicodeMode) the code point itself, above U+FFFF as its
// surrogate pair; else the byte converted from that code page (empty when it gives no unit).
QString GetWideChar(int Code, int CodePage);

// Whether the font shows a code point (the glyph test of the grid).
using TGlyphTest = std::function<bool(char32_t CodePoint)>;

// The lines of a chart section in file order, repeats kept ("first=last" or "CR=LF").
QStringList ChartLines(TMemIniFile& Ranges, const QString& Section);

struct TFillResult {
    std::vector<TCell> Cells;  // row by row, GridColumns a row, each row padded with filler cells
    QString Error;             // set when a line could not be read; the cells filled before it stay
    int Rows() const { return int(Cells.size() / GridColumns); }
};

// Walks the lines into cells: a range line adds each code the font shows, wrapping after column 20 and going on
// in the same row with the next range; "CR=LF" (exactly) pads a row that holds a character and starts the next;
// the last row is padded. Bounds are clamped to 0..U+10FFFF, a reversed range adds nothing; a bound that is no
// whole number stops the walk with Error naming the line (LineNumber is 1-based in the section).
// In code-page mode only the bytes 0..255 count.
TFillResult FillCells(const QStringList& Lines, int CodePage, const TGlyphTest& HasGlyph);
// The message of a bound that is no number; the text comes from the window's language table when set.
inline std::function<QString(const QString& Value, int LineNumber)> BadBoundMessage;

// "U+" and the code in upper-case hexadecimal, four digits up to U+FFFF and five above.
QString CodeName(int Code);
// The description key of a code (upper-case hexadecimal, four digits, five above U+FFFF).
QString DescriptionKey(int Code);
// The information line: "U+00E9 (Html: &#233;) : description".
QString InfoLine(int Code, const QString& Description);
// The grid hint: "U+00E9: description".
QString HintText(int Code, const QString& Description);

// The reference of a value in a base: "&#" and decimal digits, "&#x" and lower-case hexadecimal digits for base
// 16; no digits for 0; empty for a base outside 2..36. Without the closing ";".
QString IntToEntity(long long Value, int Base);
// The value of a reference in a base: lower-cased, leading "#" and "x" removed, every digit of the base counted,
// every other character skipped.
long long EntityToInt(const QString& Text, int Base);
// The collected references turned to hexadecimal and back, piece by piece (each piece runs from one "&" to the
// next, the first from the start), each ended by ";".
QString EntitiesToHex(const QString& Text);
QString EntitiesToDecimal(const QString& Text);

// A code point typed as one: "U+" and hexadecimal digits, or hexadecimal digits alone that hold a decimal digit
// (so that "FACE" stays a part of a name), at most U+10FFFF; -1 for any other text.
int TypedCodePoint(const QString& Text);

// The descriptions of Data/UnicodeData.ini [Descriptions], and the names made by a pattern ([Patterns]: a run of
// code points "3400-4DBF" named by the text before their number, "CJK UNIFIED IDEOGRAPH-" + "3400"); a missing
// file gives empty descriptions.
class TDescriptions {
public:
    explicit TDescriptions(const QString& FileName);
    ~TDescriptions();
    QString Get(int Code) const;
    // The first code after After (wrapping round to the start) whose description holds Text, without regard to
    // case; -1 when none does or Text is blank.
    int Find(const QString& Text, int After) const;

private:
    struct TPattern {
        int First, Last;
        QString Prefix;
    };
    void ReadPatterns() const;
    // The first code from From up to To (both included) whose name holds Wanted; -1 when none does.
    int FindIn(const QString& Wanted, int From, int To) const;
    std::unique_ptr<TMemIniFile> FIni;
    // Code and description in code order, read at the first search.
    mutable std::vector<std::pair<int, QString>> FByCode;
    mutable std::vector<TPattern> FPatterns;
    mutable bool FPatternsRead = false;
};

// Stores Values into Section of the settings file as it is on disk now, so that what another program saved there
// meanwhile stays: the file is read again, only Section's keys are set, and it is written in the encoding it had
// (a temporary file renamed over it). A missing file is not created. False when the file is missing or could not
// be written.
bool WriteSettingsSection(const QString& FileName, const QString& Section,
                          const std::vector<std::pair<QString, QString>>& Values);

}  // namespace Charmap
