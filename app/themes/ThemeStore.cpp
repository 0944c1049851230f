// The theme settings store.
#include "ThemeStore.h"

#include "ColorThemeImport.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/Exception.h"

#include <QHash>

#include <array>
#include <string_view>

namespace Themes {

// The section of profile 0; the profile number is added by ProfileSectionName. A settings file
// without an active theme gives "Theme_Windows".
QString ActiveThemeSectionName(TMemIniFileW& Ini) {
    return QStringLiteral("Theme_") + Ini.ReadString(VisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
}

// With ActiveTheme "Glossy" and ActiveColorScheme 2 this gives "Theme_Glossy #2"; zero or a
// negative number leaves "Theme_Glossy". The suffix has to match the one ProfileSection builds, or
// the profile's keys are not found.
QString ProfileSectionName(TMemIniFileW& Ini) {
    QString section = ActiveThemeSectionName(Ini);
    const int profile = Ini.ReadInteger(VisualThemes, QStringLiteral("ActiveColorScheme"), 0);
    if (profile > 0) section += QStringLiteral(" #") + QString::number(profile);
    return section;
}

// Looks up the most specific key first by passing the generic result as the default of the
// prefixed read. For prefix "PHP", element "Comment" and suffix "Color" the order is
// "PHPCommentColor", "CommentColor", Default.
int ReadElementInt(TMemIniFileW& Ini, const QString& Section, const QString& Prefix, const QString& Element,
                   const QString& Suffix, int Default) {
    const int generic = Ini.ReadInteger(Section, Element + Suffix, Default);
    if (Prefix.isEmpty()) return generic;
    return Ini.ReadInteger(Section, Prefix + Element + Suffix, generic);
}

// Switches are stored as integers, so a value such as 5 or -1 also counts as true.
bool ReadElementBool(TMemIniFileW& Ini, const QString& Section, const QString& Prefix, const QString& Element,
                     const QString& Suffix, bool Default) {
    return ReadElementInt(Ini, Section, Prefix, Element, Suffix, Default ? 1 : 0) != 0;
}

namespace {

using K = TValueKind;
using R = TDefaultRule;
using Colors::Rgb;

// The row builders below fill the fields by position, so reordering the fields of TElementDefault
// would silently change what the rows mean. A TColor holds blue in its high byte: 0xFF0000 is pure
// blue and 0x0000FF pure red, while Rgb takes red first.
constexpr TElementDefault Val(const char16_t* e, const char16_t* s, K k, TColor v) { return {e, s, k, R::Value, v}; }
constexpr TElementDefault Col(const char16_t* e, const char16_t* s, TColor v) { return Val(e, s, K::Color, v); }
constexpr TElementDefault Sw(const char16_t* e, const char16_t* s, bool v) { return Val(e, s, K::Switch, v); }
// Plain integers such as a weight of 400 travel in the colour field; BuiltInDefault casts them
// back to int.
constexpr TElementDefault Int(const char16_t* e, const char16_t* s, int v) { return Val(e, s, K::Integer, TColor(v)); }
// A background that follows the document twice over: an absent key takes it through the rule, and
// a stored clNone is turned into it by ReadElement through the last flag.
constexpr TElementDefault Bk(const char16_t* e, const char16_t* s = u"ColorBk") {
    return {e, s, K::Color, R::Background, 0, 0, true};
}
// For a default that must be computed from the context. v is the rule's parameter rather than a
// colour, such as the 80 that BlendBackground passes on as its percentage.
constexpr TElementDefault Rule(const char16_t* e, const char16_t* s, R r, TColor v = 0) { return {e, s, K::Color, r, v}; }
// Rows that ignore the syntax prefix, so ReadElement asks for the unprefixed key alone. key names
// another setting of the same section whose value serves as the default; GenericKeyOrGutter needs
// it.
constexpr TElementDefault Generic(const char16_t* e, const char16_t* s, R r, TColor v = 0,
                                  const char16_t* key = nullptr) {
    return {e, s, K::Color, r, v, 0, false, true, key};
}

// A token class: its colour, a background of B, weight 400 and no font style.
#define QV_TOKEN_ROWS(E, C, S)                                                                      \
    Col(E, u"Color", C), Bk(E), Int(E, u"Boldness", 400), Sw(E, u"Bold", false), Sw(E, u"Italic", false), \
        Sw(E, u"Underline", S)
// One set of rows serves every number of an element: the colour comes from the group number at
// read time, which is why it is a rule and not a value.
#define QV_NUMBERED_ROWS(E)                                                                               \
    Rule(E, u"Color", R::NumberedColor), Bk(E), Int(E, u"Boldness", 400), Sw(E, u"Bold", false),           \
        Sw(E, u"Italic", false), Sw(E, u"Underline", false)

// One row for each pair of element and suffix. A second row for the same pair would replace the
// first in the index of FindElementDefault, without any warning. The order of the rows does not
// affect lookups, but ElementDefaults hands them out in it.
const TElementDefault kDefaults[] = {
    Col(u"Default", u"ColorBk", clWindow),
    Col(u"Selection", u"Color", clHighlightText),
    Col(u"Selection", u"ColorBk", clHighlight),
    Sw(u"Selection", u"ColorTransparent", true),
    Rule(u"Selection", u"ColorBkT", R::DefaultTransparent),
    Sw(u"Selection", u"WindowEdge", true),
    Sw(u"Selection", u"CtrlChars", true),
    Col(u"Search", u"ColorBk", Rgb(160, 180, 240)),
    Col(u"Search", u"Color", clHighlightText),
    Sw(u"Search", u"ColorEnabled", true),
    Col(u"LineHighlight", u"Color", Rgb(83, 85, 200)),
    Col(u"LineHighlight", u"ColorBk", 0xF0FBFF),
    Rule(u"AlternateLines", u"ColorBk", R::DarkenBackground, 10),
    Col(u"BraceHighlight", u"ColorBk", Rgb(52, 103, 204)),
    Col(u"BraceHighlight", u"Color", 0xFFFFFF),
    Sw(u"BraceHighlight", u"BoldText", false),
    Sw(u"BraceHighlight", u"Underlined", false),
    Sw(u"BraceHighlight", u"Framed", false),
    Col(u"BraceHighlightError", u"ColorBk", 0x0000FF),
    Col(u"BraceHighlightError", u"Color", 0x000000),
    Rule(u"FoldHighlighting", u"Color", R::FoldHighlighting1),
    Rule(u"FoldHighlighting", u"ColorBk", R::FoldHighlighting2),
    {u"FoldMark", u"ColorBk", K::Color, R::WindowsOrValue, 0x66CC66, clNone},
    {u"FoldMark", u"Color", K::Color, R::WindowsOrValue, 0x333333, 0x009933},
    Sw(u"FoldMark", u"Bold", false),
    Sw(u"FoldMark", u"Italic", false),
    Sw(u"FoldMark", u"Underline", false),
    Col(u"HighlightHTMLTag", u"Color", Rgb(220, 185, 255)),
    Col(u"HighlightHTMLTag", u"ColorBk", Rgb(204, 255, 204)),
    Col(u"HighlightXMLTag", u"Color", Rgb(153, 204, 255)),
    Col(u"HighlightXMLTag", u"ColorBk", Rgb(204, 255, 204)),
    Col(u"ControlChar", u"Color", 0x808080),
    Bk(u"ControlChar"),
    Col(u"SyncEdit", u"ColorBk", 0xFFFCE0),
    Col(u"SyncEdit", u"Color", 0x800000),
    // The script tags; syntaxes named "asp" read the element "ASPTag" with the same defaults.
    QV_TOKEN_ROWS(u"PHPTag", 0xFF0000, false),
    QV_TOKEN_ROWS(u"ASPTag", 0xFF0000, false),
    QV_TOKEN_ROWS(u"Char", 0x0000FF, false),
    QV_TOKEN_ROWS(u"String", 0x800080, false),
    QV_TOKEN_ROWS(u"Symbol", 0x000000, false),
    Sw(u"Symbol", u"ColorBraces", true),
    QV_TOKEN_ROWS(u"SymbolWordsA", 0x000000, false),
    QV_TOKEN_ROWS(u"SymbolWordsB", 0x000000, false),
    QV_TOKEN_ROWS(u"SymbolWordsC", 0x000000, false),
    QV_TOKEN_ROWS(u"Comment", 0x008000, false),
    QV_TOKEN_ROWS(u"LineComment", 0x008000, false),
    QV_TOKEN_ROWS(u"Number", 0xFF00FF, false),
    QV_TOKEN_ROWS(u"HexNumber", 0x800000, false),
    QV_TOKEN_ROWS(u"HTMLAttribute", 0x0000FF, false),
    QV_TOKEN_ROWS(u"HTMLAttributeValue", 0xFF0000, false),
    // Plain text: white unless the profile says otherwise; no colour gives B.
    Col(u"Text", u"Color", 0x000000),
    {u"Text", u"ColorBK", K::Color, R::Value, 0xFFFFFF, 0, true},
    Int(u"Text", u"Boldness", 400),
    Sw(u"Text", u"Bold", false),
    Sw(u"Text", u"Italic", false),
    Sw(u"Text", u"Underline", false),
    Col(u"URL", u"Color", 0xFF0000),
    Col(u"URL", u"ColorBk", clNone),
    Int(u"URL", u"Boldness", 400),
    Sw(u"URL", u"Bold", false),
    Sw(u"URL", u"Italic", false),
    Sw(u"URL", u"Underline", true),
    QV_NUMBERED_ROWS(u"Keyword"),
    QV_NUMBERED_ROWS(u"Block"),
    Col(u"Gutter", u"ColorBk", clWindow),
    Sw(u"Gutter", u"ColorGradient", false),
    Col(u"Gutter", u"Color", 0x000000),
    Int(u"GutterLine", u"NodeType", 0),
    Col(u"GutterLine", u"Color", 0xC0C0C0),
    Int(u"GutterLine", u"Type", 1),
    Col(u"LineChanged", u"Color", 0x00FFFF),
    Col(u"LineChanged", u"ColorBk", 0x00FF00),
    Col(u"Bookmark", u"ColorBk", Rgb(200, 220, 255)),
    Col(u"RightMarginLine", u"Color", 0xC0C0C0),
    Int(u"RightMarginLine", u"Type", 1),
    Rule(u"CursorLine", u"Color", R::BlendBackground, 80),
    Int(u"CursorLine", u"Type", 1),
    Rule(u"DocMapBackground", u"ColorBk", R::BlendBackground, 90),
    Col(u"DocMapPageArea", u"Color", 0x000000),
    Col(u"DocMapPageArea", u"ColorBk", 0x808080),
    Col(u"DiagnosticErrors", u"ColorBk", Rgb(220, 80, 120)),
    Col(u"DiagnosticWarnings", u"ColorBk", Rgb(250, 180, 80)),
    Col(u"DiagnosticInformation", u"ColorBk", Rgb(80, 120, 250)),
    Col(u"DiagnosticHints", u"ColorBk", Rgb(80, 250, 120)),
    Generic(u"HexViewGutter", u"Color", R::GenericKeyOrGutter, 0, u"Keyword1Color"),
    Generic(u"HexViewGutter", u"ColorBk", R::Background),
    Generic(u"HexViewHexadecimals", u"Color", R::GenericKeyOrGutter, 0, u"TextColor"),
    Generic(u"HexViewANSI", u"Color", R::GenericKeyOrGutter, 0, u"StringColor"),
    Generic(u"HexGutterCurrentLine", u"ColorBk", R::BlendHexGutter, 50),
    Col(u"HintWindow1", u"Color", clNone),
    Col(u"HintWindow1", u"ColorBk", clNone),
    Col(u"HintWindow2", u"Color", clNone),
    Col(u"HintWindow2", u"ColorBk", clNone),
    Col(u"HintWindow3", u"Color", clNone),
    Col(u"HintWindow3", u"ColorBk", clNone),
};
#undef QV_TOKEN_ROWS
#undef QV_NUMBERED_ROWS

QString Str(const char16_t* s) { return QString::fromUtf16(s); }

// "Keyword12" -> ("Keyword", 12); other names keep group 0.
QString SplitGroup(const QString& Element, int& Group) {
    Group = 0;
    for (const QString& base : {QStringLiteral("Keyword"), QStringLiteral("Block")}) {
        // A bare "Keyword" has no number to read, and a name such as "Blocks" fails the conversion
        // below. Both come back whole, with group 0.
        if (Element.size() <= base.size() || !Element.startsWith(base, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int n = QStringView(Element).mid(base.size()).toInt(&ok);
        // Numbering starts at 1, so "Keyword0" is treated as an ordinary name and finds no row.
        if (ok && n > 0) {
            Group = n;
            return base;
        }
    }
    return Element;
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const TElementDefault> ElementDefaults() { return kDefaults; }

// Returns a row of the static table, so the pointer stays valid and is not to be freed; null means
// the table has no default for the pair. For "keyword3" and "color" the base becomes "Keyword",
// the key "Keyword|color" misses, "keyword|color" hits, and the row is returned because its
// element is numbered and the group is 3.
const TElementDefault* FindElementDefault(const QString& Element, const QString& Suffix) {
    // Rows by lower-case "element|suffix", numbered rows under their base name; built once.
    // Keys as the table spells them and in lower case: the loaders ask in the table's spelling.
    static const QHash<QString, const TElementDefault*> kIndex = [] {
        QHash<QString, const TElementDefault*> index;
        for (const TElementDefault& row : kDefaults) {
            const QString key = Str(row.Element) + u'|' + Str(row.Suffix);
            index.insert(key, &row);
            index.insert(key.toLower(), &row);
        }
        return index;
    }();
    int group = 0;
    const QString base = SplitGroup(Element, group);
    // The exact spelling is tried first, which saves lowering the key on the usual path. The
    // second try is what lets "ColorBk" find the "ColorBK" row of "Text".
    const QString key = base + u'|' + Suffix;
    const TElementDefault* row = kIndex.value(key);
    if (!row) row = kIndex.value(key.toLower());
    if (!row) return nullptr;
    // Numbered elements exist with a number alone: "Keyword" without one gives null, although its
    // rows are in the index. The view makes the comparison go by characters; two plain pointers
    // would be compared by address.
    const bool numbered = row->Rule == R::NumberedColor || row->Element == std::u16string_view(u"Keyword") ||
                          row->Element == std::u16string_view(u"Block");
    return numbered == (group > 0) ? row : nullptr;
}

// Groups 1 to 9 index the table from 0. Any other number, including 0 and 10 upwards, gets
// 0xFF6600, the same colour as group 3.
TColor NumberedElementColor(int Group) {
    static constexpr TColor kColors[] = {0xFF0000, 0x3366FF, 0xFF6600, 0x993300, 0x008000,
                                         0x800080, 0xFF00FF, 0x808080, 0x333399};
    if (Group >= 1 && Group <= 9) return kColors[Group - 1];
    return 0xFF6600;
}

// System colours such as clWindow hold an index instead of channels, so they are resolved before
// the channels are read. The mean is cut to an integer: channels 127, 128, 128 add up to 383 and
// give 127, which is dark, while three times 128 is light.
bool IsDarkColor(TColor Color) {
    const TColor c = ColorToRGB(Color);
    return (Colors::RedOf(c) + Colors::GreenOf(c) + Colors::BlueOf(c)) / 3 <= 127;
}

// The match is on the whole section name, case included. A profile section such as "Theme_Windows
// #1" is therefore not found in the table and gets the colour returned at the end.
TColor DefaultTransparent(const QString& Section) {
    static const std::array<std::pair<const char16_t*, TColor>, 6> kTable{{
        {u"Theme_Windows", Rgb(203, 245, 188)},
        {u"Theme_SmokeyQuartz Kamri", Rgb(170, 90, 56)},
        {u"Theme_Windows 10 Black Pearl", Rgb(186, 82, 53)},
        {u"Theme_Windows 10 SlateGray", Rgb(66, 94, 101)},
        {u"Theme_Windows 10 ClearDay", Rgb(212, 233, 242)},
        {u"Theme_Windows 11 Light", Rgb(92, 185, 255)},
    }};
    for (const auto& [name, color] : kTable)
        if (Section == Str(name)) return color;
    return Rgb(61, 89, 141);
}

// Picks a fold colour that contrasts with the background: white or light grey on a dark one, black
// or mid grey on a light one. An element name other than these two gives clNone.
TColor GetDefaultThemeColor(const QString&, const QString& AElement, TColor AColorBk) {
    const bool dark = IsDarkColor(AColorBk);
    if (AElement == u"FoldHighlighting1") return dark ? 0xFFFFFF : 0x000000;
    if (AElement == u"FoldHighlighting2") return dark ? 0xC0C0C0 : 0x808080;
    return clNone;
}

// Computes the value a row stands for when the settings have no key. Element is the name as the
// caller asked for it, number included, because the row holds just the base name. The switch has
// no default label, so compilers that check enum switches can point out a newly added rule.
int BuiltInDefault(const TElementDefault& Row, const QString& Element, const TDefaultContext& Context) {
    switch (Row.Rule) {
    case R::Value: return int(Row.Value);
    case R::Background: return int(Context.Background);
    case R::DarkenBackground: return int(DarkenColor(Context.Background, int(Row.Value)));
    // Value is the percentage here: 80 for the cursor line and 90 for the document map.
    case R::BlendBackground: return int(BlendColorsPercent(Context.Background, clMedGray, Row.Value));
    case R::DefaultTransparent: return int(DefaultTransparent(Context.Section));
    case R::FoldHighlighting1:
        return int(GetDefaultThemeColor(Context.Section, QStringLiteral("FoldHighlighting1"), Context.Background));
    case R::FoldHighlighting2:
        return int(GetDefaultThemeColor(Context.Section, QStringLiteral("FoldHighlighting2"), Context.Background));
    // The desktop theme's default section has its own value. FoldMark's ColorBk is clNone there
    // and 0x66CC66 in any other section, numbered profiles of "Windows" included.
    case R::WindowsOrValue: return int(Context.Section == u"Theme_Windows" ? Row.WindowsValue : Row.Value);
    // The group has to be parsed again, as the row for "Keyword" is shared by "Keyword1",
    // "Keyword2" and so on.
    case R::NumberedColor: {
        int group = 0;
        SplitGroup(Element, group);
        return int(NumberedElementColor(group));
    }
    // Two levels of default: the hex view gutter follows the section's "Keyword1Color", and the
    // gutter's text colour where that key is absent. Without an ini object the gutter's colour
    // applies directly. A row with this rule must name a FallbackKey, since it is used here
    // unchecked.
    case R::GenericKeyOrGutter:
        if (!Context.Ini) return int(Context.GutterTextColor);
        return Context.Ini->ReadInteger(Context.Section, Str(Row.FallbackKey), int(Context.GutterTextColor));
    case R::BlendHexGutter: return int(BlendColorsPercent(Context.HexGutterBackground, clGray, Row.Value));
    }
    return 0;
}

// The full path of one setting: find its row, compute the default, read the stored keys over it,
// then adjust the result by the row's flags. For prefix "PHP", element "Comment" and suffix
// "Color" with neither key stored, the answer is the table's 0x008000.
int ReadElement(TMemIniFileW& Ini, const TDefaultContext& Context, const QString& Prefix, const QString& Element,
                const QString& Suffix) {
    const TElementDefault* row = FindElementDefault(Element, Suffix);
    // Pairs outside the table can still be read from the settings; their default is 0.
    if (!row) return ReadElementInt(Ini, Context.Section, Prefix, Element, Suffix, 0);
    const int v = ReadElementInt(Ini, Context.Section, row->GenericOnly ? QString() : Prefix, Element, Suffix,
                                 BuiltInDefault(*row, Element, Context));
    // Applies to stored values as well as defaults. A "TextColorBK" stored as clNone gives the
    // background, while an absent one gives white. URL's ColorBk lacks the flag, so its clNone
    // reaches the caller, who has to handle it.
    if (row->NoColorGivesBackground && TColor(v) == clNone) return int(Context.Background);
    // Callers can compare a switch with 1, whatever non-zero number was stored.
    if (row->Kind == K::Switch) return v != 0 ? 1 : 0;
    return v;
}

// ---- Built-in themes and the upkeep of [VisualThemes] ----

namespace {
// The themes of a fresh settings file, in the order its "Themes" list gets. The first text is the
// key in [VisualThemes], the second the window style stored under it; they can differ, as in
// "Slate Classic" and "Slate Classico".
const TBuiltInTheme kBuiltIn[] = {
    {u"Windows", u"Windows"},
    {u"Charcoal Dark Slate", u"Charcoal Dark Slate"},
    {u"Glossy", u"Glossy"},
    {u"Slate Classic", u"Slate Classico"},
    {u"SmokeyQuartz Kamri", u"Smokey Quartz Kamri"},
    {u"Tablet Dark", u"TabletDark"},
    {u"Windows 10 Black Pearl", u"Windows 10 Black Pearl"},
    {u"Windows 10 Blue Whale", u"Windows 10 Blue Whale"},
    {u"Windows 10 Charcoal", u"Windows 10 Charcoal"},
    {u"Windows 10 SlateGray", u"Windows 10 SlateGray"},
    {u"Windows 11 Light", u"Windows11 Light"},
    {u"Windows 11 Dark", u"Windows11 Modern Dark"},
    {u"Windows 11 Polar Dark", u"Windows11 Polar Dark"},
    {u"Windows 11 Polar Light", u"Windows11 Polar Light"},
};
// Themes added to an existing list. HasOwnColorThemeFile walks this table too, so a new row also
// changes which colours FillMissingThemeSection imports for that name.
const TBuiltInTheme kNewer[] = {
    {u"Windows 10 Black Pearl", u"Windows10 BlackPearl"},
    {u"Windows 10 Blue Whale", u"Windows10 Blue Whale"},
    {u"Windows 10 Charcoal", u"Windows10 Charcoal"},
    {u"Windows 10 Clear Day", u"Windows10 Clear Day"},
    {u"Windows 11 Light", u"Windows11 Light"},
    {u"Windows 11 Dark", u"Windows11 Modern Dark"},
    {u"Windows 11 Polar Light", u"Windows11 Polar Light"},
    {u"Windows 11 Polar Dark", u"Windows11 Polar Dark"},
    {u"Windows 10 SlateGray", u"Windows10 SlateGray"},
};
// A theme's value is its window style followed by this, as in "Glossy,VCLStyle". The comma is the
// separator the last step of KeepVisualThemesCurrent splits at.
const QString kDockSuffix = QStringLiteral(",VCLStyle");
}  // namespace

std::span<const TBuiltInTheme> BuiltInThemes() { return kBuiltIn; }

// For display alone: the stored name remains the key for sections and files, so the result must
// not be written back. "Windows" gives the caller's own text in Standard, and a name that is not
// in the map, such as a user's theme, is shown unchanged.
QString ThemeDisplayName(const QString& Stored, const QString& Standard) {
    static const QHash<QString, QString> kShown = {
        {QStringLiteral("Windows 10 Black Pearl"), QStringLiteral("Black Pearl")},
        {QStringLiteral("Windows 10 Blue Whale"), QStringLiteral("Blue Whale")},
        {QStringLiteral("Windows 10 Charcoal"), QStringLiteral("Charcoal")},
        {QStringLiteral("Windows 10 Clear Day"), QStringLiteral("Clear Day")},
        {QStringLiteral("Windows 10 SlateGray"), QStringLiteral("Slate Gray")},
        {QStringLiteral("Windows 11 Light"), QStringLiteral("Modern Light")},
        {QStringLiteral("Windows 11 Dark"), QStringLiteral("Modern Dark")},
        {QStringLiteral("Windows 11 Polar Dark"), QStringLiteral("Polar Dark")},
        {QStringLiteral("Windows 11 Polar Light"), QStringLiteral("Polar Light")},
    };
    if (Stored == u"Windows") return Standard;
    return kShown.value(Stored, Stored);
}
std::span<const TBuiltInTheme> NewerBuiltInThemes() { return kNewer; }

// Decides which colours a theme without a section starts from. "Windows" and user-made names give
// false, and FillMissingThemeSection then imports the "Windows" colours for them.
bool HasOwnColorThemeFile(const QString& Theme) {
    static const QStringList kOwn = {QStringLiteral("Charcoal Dark Slate"), QStringLiteral("Glossy"),
                                     QStringLiteral("Slate Classic"), QStringLiteral("SmokeyQuartz Kamri"),
                                     QStringLiteral("Tablet Dark")};
    if (kOwn.contains(Theme)) return true;
    // The newer built-in themes ship a colour file of their own name too (the upgrade of the theme list imports
    // it): a settings file without their section gets their colours, not the light "Windows.xml" under a dark
    // window style. (The import still falls back to "Windows.xml" where the file is missing.)
    for (const TBuiltInTheme& t : kNewer)
        if (Theme == Str(t.Name)) return true;
    return false;
}

// Brings [VisualThemes] up to date in up to three steps: fill an empty section, add newer themes,
// rewrite the stored style values. "Update" and "VCLStyleVersion" record that the later two have
// run, so repeated calls leave the user's choices alone. The changes are made in Ini; this
// function does not ask for the file to be saved.
void KeepVisualThemesCurrent(TMemIniFileW& Ini, const QString& DataFolder) {
    const QString themesKey = QStringLiteral("Themes");
    QString themes = Ini.ReadString(VisualThemes, themesKey, QString());
    // An absent "Themes" key and an empty one are treated alike, and the active theme is reset
    // along with the list. Neither marker is written here, so where they are absent the next call
    // still runs both later steps: of the newer themes it adds "Windows 10 Clear Day", the one the
    // fresh list lacks.
    if (themes.isEmpty()) {
        QStringList names;
        for (const TBuiltInTheme& t : kBuiltIn) {
            names << Str(t.Name);
            Ini.WriteString(VisualThemes, Str(t.Name), Str(t.WindowStyle) + kDockSuffix);
        }
        Ini.WriteString(VisualThemes, themesKey, names.join(u','));
        Ini.WriteString(VisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
        Ini.WriteInteger(VisualThemes, QStringLiteral("ActiveColorScheme"), 0);
        Ini.WriteString(VisualThemes, QStringLiteral("ActiveVCLStyle"), QStringLiteral("Windows"));
        Ini.WriteString(VisualThemes, QStringLiteral("ActiveDockPanelStyle"), QStringLiteral("VCLStyle"));
        return;
    }
    if (Ini.ReadInteger(VisualThemes, QStringLiteral("Update"), 0) <= 2) {
        for (const TBuiltInTheme& t : kNewer) {
            const QString name = Str(t.Name), style = Str(t.WindowStyle);
            // A theme listed under its own name or under its window style's name counts as
            // present, and its stored value and colours are left as they are.
            if (themes.contains(name, Qt::CaseSensitive) || themes.contains(style, Qt::CaseSensitive)) continue;
            themes += u',' + name;
            Ini.WriteString(VisualThemes, name, style + kDockSuffix);
            // The try block sits inside the loop so that one bad file does not keep the remaining
            // themes from being added. The theme is already listed by then, with or without its
            // colours.
            try {
                ImportSyntaxColors(Ini, DataFolder, name, QString(), QString(), false,
                                   DataFolder + ColorThemesFolder + name + QStringLiteral(".xml"));
            } catch (const Exception&) {
                // An unreadable file leaves the section missing; the first colour load fills it later.
            }
        }
        // Written once after the loop, with the appended names. The marker follows even when an
        // import failed, so this step does not run again.
        Ini.WriteString(VisualThemes, themesKey, themes);
        Ini.WriteInteger(VisualThemes, QStringLiteral("Update"), 4);
    }
    // Here the presence of the key counts and not its value.
    if (!Ini.ValueExists(VisualThemes, QStringLiteral("VCLStyleVersion"))) {
        Ini.WriteString(VisualThemes, QStringLiteral("VCLStyleVersion"), QStringLiteral("1"));
        Ini.WriteString(VisualThemes, QStringLiteral("ActiveDockPanelStyle"), QStringLiteral("VCLStyle"));
        // Walks the list including names appended above. Empty parts are skipped, as a doubled
        // comma would otherwise write a value under an empty key.
        for (const QString& name : themes.split(u',', Qt::SkipEmptyParts)) {
            const QString key = Ini.ReadString(VisualThemes, name, QString());
            // Keeps the part before the first comma and renews the rest, so "Glossy,X" becomes
            // "Glossy,VCLStyle" and a value already in that form does not change. A theme without
            // a value gets "Windows".
            const QString style = key.isEmpty() ? QStringLiteral("Windows") : key.section(u',', 0, 0);
            Ini.WriteString(VisualThemes, name, style + kDockSuffix);
        }
    }
}

// Returns whether the active theme's section exists at the end, so false tells the caller that
// built-in defaults are in use. The work is on profile 0; the number in ActiveColorScheme plays no
// part. Once the section exists the call returns at once, so it can be repeated on each load.
bool FillMissingThemeSection(TMemIniFileW& Ini, const QString& DataFolder) {
    const QString theme = Ini.ReadString(VisualThemes, QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
    const QString section = QStringLiteral("Theme_") + theme;
    if (Ini.SectionExists(section)) return true;
    try {
        // A theme with its own file is imported under its name. Otherwise "Windows" is the source
        // and the theme's name is passed separately, because the section checked at the end is the
        // theme's.
        if (HasOwnColorThemeFile(theme))
            ImportSyntaxColors(Ini, DataFolder, theme, QString(), QString(), false, QString());
        else
            ImportSyntaxColors(Ini, DataFolder, QStringLiteral("Windows"), QString(), theme, false, QString());
        // Saved on the writer thread: this runs as the first document loads at the start, while the user already
        // works, and the settings file's flush held the window. A later read of the file waits for the write.
        Ini.QueueUpdateFile();
    } catch (const Exception&) {
        // A file with a value that cannot be read wrote nothing: the defaults apply and the next load retries.
    }
    // Asked again instead of assuming success, since the import may have thrown.
    return Ini.SectionExists(section);
}

}  // namespace Themes
