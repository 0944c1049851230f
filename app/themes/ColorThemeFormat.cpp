// The colour theme file format table.
#include "ColorThemeFormat.h"

namespace Themes {

namespace {

using A = TThemeAttrKind;
using W = TThemeWriterSource;

// Builds a colour attribute. Passing nullptr for e leaves the key element to the element that uses
// the table; w changes only what the export writes, not the key or the default.
constexpr TThemeAttribute C(const char16_t* n, const char16_t* e, const char16_t* p, const char16_t* d,
                            W w = W::Profile) {
    return {n, A::Color, e, p, d, w};
}
// Stores the default as the exact text "true" or "false", because the format takes only the exact
// "true" as true.
constexpr TThemeAttribute B(const char16_t* n, const char16_t* e, const char16_t* p, bool d) {
    return {n, A::Boolean, e, p, d ? u"true" : u"false"};
}
// The default stays text here too and is parsed as a number only when it is needed.
constexpr TThemeAttribute I(const char16_t* n, const char16_t* e, const char16_t* p, const char16_t* d) {
    return {n, A::Integer, e, p, d};
}

// The style attributes: colour, background, bold, weight (export only), italic, underline.
#define QV_STYLE_ATTRS(COLOR, BACK)                                                                     \
    C(u"color", nullptr, u"Color", COLOR), C(u"backgroundcolor", nullptr, u"ColorBk", BACK),            \
        B(u"bold", nullptr, u"Bold", false), {u"boldness", A::Weight, nullptr, u"Boldness", u"400"}, \
        B(u"italic", nullptr, u"Italic", false), B(u"underline", nullptr, u"Underline", false)

// Shared by many elements, which works because its key elements are all nullptr: under "Comment"
// the color attribute means the key "CommentColor", under "String" it means "StringColor". A
// change here reaches every element listed with kStyle.
const TThemeAttribute kStyle[] = {QV_STYLE_ATTRS(u"#000000", u"#FFFFFF")};
// Same attributes and keys as kStyle; only the two default colours differ.
const TThemeAttribute kFoldMark[] = {QV_STYLE_ATTRS(u"#333333", u"#66CC66")};
// The style attributes plus one switch, which for the "Symbol" element is the key
// "SymbolColorBraces".
const TThemeAttribute kSymbol[] = {QV_STYLE_ATTRS(u"#000000", u"#FFFFFF"),
                                   B(u"colorbraces", nullptr, u"ColorBraces", true)};
#undef QV_STYLE_ATTRS
// Only the background is exported from the profile. The other attributes are written with fixed
// values, yet keep a key and a default for the reading side. ColorThemeXml also reads "Default" +
// "ColorBk" by name for its context, so a renamed key must change there too.
const TThemeAttribute kDefault[] = {
    C(u"color", nullptr, u"Color", u"#000000", W::AlwaysNone),
    C(u"backgroundcolor", nullptr, u"ColorBk", u"#FFFFFF"),
    {u"bold", A::Boolean, nullptr, u"Bold", u"false", W::AlwaysFalse},
    {u"italic", A::Boolean, nullptr, u"Italic", u"false", W::AlwaysFalse},
    {u"underline", A::Boolean, nullptr, u"Underline", u"false", W::AlwaysFalse},
};
// The "backgroundcolort" entry is spelled out because its fallback is the last member; the two
// nullptr values fill the writer keys in between. When its text reads as no colour, it takes the
// value of "backgroundcolor".
const TThemeAttribute kSelection[] = {
    C(u"color", u"Selection", u"Color", u"#000000"),
    C(u"backgroundcolor", u"Selection", u"ColorBk", u"#FFFFFF"),
    {u"backgroundcolort", A::Color, u"Selection", u"ColorBkT", u"#808080", W::Profile, nullptr, nullptr,
     u"backgroundcolor"},
    B(u"colortransparent", u"Selection", u"ColorTransparent", true),
    B(u"windowedge", u"Selection", u"WindowEdge", true),
    B(u"ctrlchars", u"Selection", u"CtrlChars", true),
};
const TThemeAttribute kSearch[] = {
    C(u"color", u"Search", u"Color", u"#FFFFFF"),
    C(u"backgroundcolor", u"Search", u"ColorBk", u"#A0B4F0"),
    B(u"colorenabled", u"Search", u"ColorEnabled", true),
};
// Here color1 and color2 are not a text and background pair by name, but they still feed the usual
// Color and ColorBk keys.
const TThemeAttribute kHtmlTag[] = {
    C(u"color1", u"HighlightHTMLTag", u"Color", u"#0000FF"),
    C(u"color2", u"HighlightHTMLTag", u"ColorBk", u"#FFFF80"),
};
const TThemeAttribute kXmlTag[] = {
    C(u"color1", u"HighlightXMLTag", u"Color", u"#0000FF"),
    C(u"color2", u"HighlightXMLTag", u"ColorBk", u"#FFFF80"),
};
const TThemeAttribute kControlChars[] = {
    C(u"color", u"ControlChar", u"Color", u"#808080"),
    C(u"backgroundcolor", u"ControlChar", u"ColorBk", u"#FFFFFF"),
};
const TThemeAttribute kLineHighlight[] = {
    // The editors draw the caret line's border in this colour, so the export keeps it.
    C(u"color", u"LineHighlight", u"Color", u"#000000"),
    C(u"backgroundcolor", u"LineHighlight", u"ColorBk", u"#FFFFFF"),
};
// The export's EditorElementOf compares with the exact strings "BraceHighlight", "ErrorColor" and
// "ErrorColorBk". If they are renamed here alone, the error colours no longer find their editor
// defaults.
const TThemeAttribute kBraceHighlight[] = {
    C(u"color", u"BraceHighlight", u"Color", u"#FFFFFF"),
    C(u"backgroundcolor", u"BraceHighlight", u"ColorBk", u"#3366cc"),
    B(u"boldtext", u"BraceHighlight", u"BoldText", false),
    B(u"underlined", u"BraceHighlight", u"Underlined", false),
    B(u"framed", u"BraceHighlight", u"Framed", false),
    I(u"bracehighlighttype", u"BraceHighlight", u"BraceHighlightType", u"1"),
    C(u"errorcolor", u"BraceHighlight", u"ErrorColor", u"#000000"),
    C(u"errorbackgroundcolor", u"BraceHighlight", u"ErrorColorBk", u"#FF2020"),
};
const TThemeAttribute kFoldHighlighting[] = {
    C(u"color", u"FoldHighlighting", u"Color", u"#EE6666"),
    C(u"backgroundcolor", u"FoldHighlighting", u"ColorBk", u"#E08866"),
};
const TThemeAttribute kSyncEdit[] = {
    C(u"color", u"SyncEdit", u"Color", u"#000000"),
    C(u"backgroundcolor", u"SyncEdit", u"ColorBk", u"#FFFFFF"),
};
// One file element fed from three key elements: Gutter, Bookmark and LineChanged. The bookmark
// attribute is uneven on purpose of its writer source: it belongs to the key "BookmarkColor", but
// the export fills it from "BookmarkColorBk".
const TThemeAttribute kLeftMarginColor[] = {
    C(u"text", u"Gutter", u"Color", u"#000000"),
    C(u"background", u"Gutter", u"ColorBk", u"#FFFFFF"),
    B(u"gradient", u"Gutter", u"ColorGradient", true),
    {u"bookmark", A::Color, u"Bookmark", u"Color", u"#808080", W::OtherKey, u"Bookmark", u"ColorBk"},
    C(u"changed", u"LineChanged", u"Color", u"#000000"),
    C(u"changed-saved", u"LineChanged", u"ColorBk", u"#000000"),
};
// File names and key names differ here: "style" is the key "GutterLineType" and "icon" is
// "GutterLineNodeType".
const TThemeAttribute kLeftMarginLine[] = {
    I(u"style", u"GutterLine", u"Type", u"1"),
    C(u"color", u"GutterLine", u"Color", u"#000000"),
    I(u"icon", u"GutterLine", u"NodeType", u"0"),
};
const TThemeAttribute kRightMarginLine[] = {
    I(u"style", u"RightMarginLine", u"Type", u"1"),
    C(u"color", u"RightMarginLine", u"Color", u"#000000"),
};
// Its color shares the key "BookmarkColor" with the bookmark attribute of LeftMarginColor. The
// export writes no colour here, and as this element stands later in kElements, a reader going in
// table order ends with this value.
const TThemeAttribute kBookmarks[] = {
    C(u"color", u"Bookmark", u"Color", u"#000000", W::AlwaysNone),
    C(u"backgroundcolor", u"Bookmark", u"ColorBk", u"#C8DCFA"),
};
// The line kind is called "type" here, while the margin lines call it "style"; both feed a Type
// key.
const TThemeAttribute kCursorLine[] = {
    C(u"color", u"CursorLine", u"Color", u"#C0C0C0"),
    I(u"type", u"CursorLine", u"Type", u"1"),
};
// ColorThemeXml reads this ColorBk key by name as well, to fill its context before any element is
// written.
const TThemeAttribute kHexViewGutter[] = {
    C(u"color", u"HexViewGutter", u"Color", u"#000000"),
    C(u"backgroundcolor", u"HexViewGutter", u"ColorBk", u"#FFFFFF"),
};
const TThemeAttribute kHexGutterCurrentLine[] = {
    C(u"color", u"HexGutterCurrentLine", u"Color", u"#000000"),
    C(u"backgroundcolor", u"HexGutterCurrentLine", u"ColorBk", u"#808080"),
};
const TThemeAttribute kHexViewHexadecimals[] = {C(u"color", u"HexViewHexadecimals", u"Color", u"#404040")};
const TThemeAttribute kHexViewAnsi[] = {C(u"color", u"HexViewANSI", u"Color", u"#808080")};
// NAME serves as both the array's suffix and the key element. The empty u"" in front of #NAME
// turns the stringized, narrow name into a char16_t literal, as the table needs. The text colour
// is written as no colour, so only the background carries a profile value.
#define QV_DIAGNOSTIC_ATTRS(NAME, BACK) \
    const TThemeAttribute k##NAME[] = { \
        C(u"color", u"" #NAME, u"Color", u"#000000", W::AlwaysNone), C(u"backgroundcolor", u"" #NAME, u"ColorBk", BACK)};
QV_DIAGNOSTIC_ATTRS(DiagnosticErrors, u"#DC5078")
QV_DIAGNOSTIC_ATTRS(DiagnosticWarnings, u"#FAB450")
QV_DIAGNOSTIC_ATTRS(DiagnosticInformation, u"#5078FA")
QV_DIAGNOSTIC_ATTRS(DiagnosticHints, u"#50FA78")
#undef QV_DIAGNOSTIC_ATTRS
const TThemeAttribute kDocMapBackground[] = {C(u"backgroundcolor", u"DocMapBackground", u"ColorBk", u"#FFFFFF")};
const TThemeAttribute kDocMapPageArea[] = {
    C(u"color", u"DocMapPageArea", u"Color", u"#000000"),
    C(u"backgroundcolor", u"DocMapPageArea", u"ColorBk", u"#808080"),
};

// File name and key element often differ: "Character" feeds "Char" keys and "LeftMarginColor"
// feeds "Gutter" keys. After the attributes come Numbered and then WrittenWhenKeyExists, so
// "false, true" marks an element that is exported only when its key exists, and a lone "true"
// marks a numbered family. The rows are written from top to bottom, so moving one changes the file
// and which of two elements sharing a key is read last.
const TThemeElement kElements[] = {
    {u"Default", u"Default", kDefault},
    {u"Selection", u"Selection", kSelection},
    {u"Search", u"Search", kSearch},
    {u"HTMLTagHighlight", u"HighlightHTMLTag", kHtmlTag},
    {u"XMLTagHighlight", u"HighlightXMLTag", kXmlTag},
    {u"ControlCharacters", u"ControlChar", kControlChars},
    {u"LineHighlight", u"LineHighlight", kLineHighlight},
    {u"BraceHighlight", u"BraceHighlight", kBraceHighlight},
    {u"FoldHighlighting", u"FoldHighlighting", kFoldHighlighting},
    {u"FoldMark", u"FoldMark", kFoldMark},
    {u"SyncEdit", u"SyncEdit", kSyncEdit},
    {u"Character", u"Char", kStyle},
    {u"String", u"String", kStyle},
    {u"Symbol", u"Symbol", kSymbol},
    {u"SymbolA", u"SymbolWordsA", kStyle},
    {u"SymbolB", u"SymbolWordsB", kStyle},
    {u"SymbolC", u"SymbolWordsC", kStyle},
    {u"Comment", u"Comment", kStyle},
    {u"LineComment", u"LineComment", kStyle},
    {u"Number", u"Number", kStyle},
    {u"Hexadecimal", u"HexNumber", kStyle},
    {u"Text", u"Text", kStyle},
    {u"Text_Text", u"Text_Text", kStyle, false, true},
    {u"Html_Text", u"Html_Text", kStyle, false, true},
    {u"XML_Text", u"XML_Text", kStyle, false, true},
    {u"URL", u"URL", kStyle},
    {u"Attribute", u"HTMLAttribute", kStyle},
    {u"AttributeValue", u"HTMLAttributeValue", kStyle},
    {u"ASPTag", u"ASPTag", kStyle},
    {u"PHPTag", u"PHPTag", kStyle},
    {u"Keyword", u"Keyword", kStyle, true},
    {u"Block", u"Block", kStyle, true},
    {u"LeftMarginColor", u"Gutter", kLeftMarginColor},
    {u"LeftMarginLine", u"GutterLine", kLeftMarginLine},
    {u"RightMarginLine", u"RightMarginLine", kRightMarginLine},
    {u"Bookmarks", u"Bookmark", kBookmarks},
    {u"CursorLine", u"CursorLine", kCursorLine},
    {u"HexViewGutter", u"HexViewGutter", kHexViewGutter},
    {u"HexGutterCurrentLine", u"HexGutterCurrentLine", kHexGutterCurrentLine},
    {u"HexViewHexadecimals", u"HexViewHexadecimals", kHexViewHexadecimals},
    {u"HexViewANSI", u"HexViewANSI", kHexViewAnsi},
    {u"DiagnosticErrors", u"DiagnosticErrors", kDiagnosticErrors},
    {u"DiagnosticWarnings", u"DiagnosticWarnings", kDiagnosticWarnings},
    {u"DiagnosticInformation", u"DiagnosticInformation", kDiagnosticInformation},
    {u"DiagnosticHints", u"DiagnosticHints", kDiagnosticHints},
    {u"DocMapBackground", u"DocMapBackground", kDocMapBackground},
    {u"DocMapPageArea", u"DocMapPageArea", kDocMapPageArea},
};

}  // namespace

// Hands out a view of the static table without copying it, so the span stays valid while the
// program runs.
std::span<const TThemeElement> ColorThemeElements() { return kElements; }

}  // namespace Themes
