// The colour theme file format as one table: every element of a colour theme file, the key element name it
// feeds, and its attributes with their kind, key property, reader default and writer source. The import reads
// files through it; the export writes them through it, in the table's order.
#pragma once

#include <QString>
#include <span>

namespace Themes {

enum class TThemeAttrKind {
    Color,      // "#RRGGBB", "#-1"/"-..." no colour, or a signed number (decimal, "$" hexadecimal)
    Boolean,    // true only for the exact text "true"
    Integer,    // signed decimal or "$" hexadecimal, strictly
    Weight,     // "boldness": a font weight; the import reads it only when present (older files lack it)
};

// Where the export takes an attribute's value from.
enum class TThemeWriterSource {
    Profile,     // the attribute's own key
    AlwaysNone,  // always 536870911 (no colour)
    AlwaysFalse, // always "false"
    OtherKey,    // the key WriterKeyElement + WriterKeyProperty
};

struct TThemeAttribute {
    const char16_t* Name;          // attribute name (lower case)
    TThemeAttrKind Kind;
    const char16_t* KeyElement;    // nullptr: the element's key element name
    const char16_t* KeyProperty;   // the key's property suffix
    const char16_t* ReaderDefault; // text used when the attribute is absent
    TThemeWriterSource Writer = TThemeWriterSource::Profile;
    const char16_t* WriterKeyElement = nullptr;
    const char16_t* WriterKeyProperty = nullptr;
    // A colour that reads as no colour takes this attribute's value instead ("backgroundcolort").
    const char16_t* NoColorFallback = nullptr;
};

struct TThemeElement {
    const char16_t* Name;        // element name; for numbered families the stem ("Keyword", "Block")
    const char16_t* KeyElement;  // key element name; for numbered families the stem of "Keyword" + (n + 1)
    std::span<const TThemeAttribute> Attributes;
    bool Numbered = false;          // "Keyword" + n, n = 0, 1, ... until the first gap
    bool WrittenWhenKeyExists = false;  // "Text_Text", "Html_Text", "XML_Text": exported only when the profile has them
};

// The elements in the export's order; the numbered families stand after "PHPTag", so the import reads them
// before "LeftMarginColor", and "Bookmarks" after "LeftMarginColor" (its colour wins).
std::span<const TThemeElement> ColorThemeElements();

inline QString ThemeText(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

}  // namespace Themes
