// The theme settings store: all theme data lives in the program-wide settings object (Quillon.ini). This unit
// holds the key scheme shared by every reader and writer of element keys, the built-in default of every element
// (as a table of rows), the theme-dependent defaults, the rule for a theme without a section and the upkeep of
// [VisualThemes].
#pragma once

#include "platform/Colors.h"

#include <QString>
#include <QStringList>
#include <span>

class TMemIniFileW;

namespace Themes {

inline const QString VisualThemes = QStringLiteral("VisualThemes");
// The folder of the colour theme files below the data folder.
inline const QString ColorThemesFolder = QStringLiteral("/Syntax color themes/");

// "Theme_" + [VisualThemes] ActiveTheme (default "Windows"), with " #" + n when ActiveColorScheme n is above 0.
QString ProfileSectionName(TMemIniFileW& Ini);
// "Theme_" + ActiveTheme: the section of the active theme's default profile.
QString ActiveThemeSectionName(TMemIniFileW& Ini);

// The element read: prefix + Element + Suffix, else Element + Suffix, else Default, all in Section. Colours and
// integers are signed decimal or hexadecimal after "$"/"0x"; a text that is no number counts as absent.
int ReadElementInt(TMemIniFileW& Ini, const QString& Section, const QString& Prefix, const QString& Element,
                   const QString& Suffix, int Default);
// Switches: 0 false, any other number true.
bool ReadElementBool(TMemIniFileW& Ini, const QString& Section, const QString& Prefix, const QString& Element,
                     const QString& Suffix, bool Default);

// How a built-in default is worked out.
enum class TDefaultRule {
    Value,               // the row's Value
    Background,          // B: the syntax's "Default" "ColorBk"
    DarkenBackground,    // B with its lightness lowered by Value (0..240 scale)
    BlendBackground,     // B mixed with 0xA4A0A0 at Value per cent
    DefaultTransparent,  // DefaultTransparent of the profile section
    FoldHighlighting1,   // GetDefaultThemeColor "FoldHighlighting1" of B
    FoldHighlighting2,   // GetDefaultThemeColor "FoldHighlighting2" of B
    WindowsOrValue,      // WindowsValue in the section "Theme_Windows", Value in any other
    NumberedColor,       // the keyword/block colour of the group number
    GenericKeyOrGutter,  // the generic key FallbackKey, else the gutter's line-number colour
    BlendHexGutter,      // the hex gutter background mixed with 0x808080 at Value per cent
};

enum class TValueKind { Color, Switch, Integer };

// One row of the built-in defaults: element and suffix as they make up the key. Element "Keyword" and "Block"
// rows stand for every numbered group ("Keyword" + i).
struct TElementDefault {
    const char16_t* Element;
    const char16_t* Suffix;
    TValueKind Kind;
    TDefaultRule Rule;
    TColor Value = 0;
    TColor WindowsValue = 0;             // WindowsOrValue only
    bool NoColorGivesBackground = false; // the reader replaces no colour (0x1FFFFFFF) by B
    bool GenericOnly = false;            // only the generic key exists
    const char16_t* FallbackKey = nullptr;
};

std::span<const TElementDefault> ElementDefaults();
// The row of Element (a numbered "Keyword"/"Block" element included) and Suffix, compared ignoring case;
// nullptr when there is none.
const TElementDefault* FindElementDefault(const QString& Element, const QString& Suffix);

// What the theme-dependent rules need.
struct TDefaultContext {
    QString Section;            // the profile section in use
    TColor Background = clWindow;      // B
    TColor GutterTextColor = 0;        // the gutter's line-number colour
    TColor HexGutterBackground = clWindow;
    TMemIniFileW* Ini = nullptr;       // for GenericKeyOrGutter
};
// The built-in default of the row; Element names the group number of numbered rows.
int BuiltInDefault(const TElementDefault& Row, const QString& Element, const TDefaultContext& Context);
// The element read with the built-in default of the table (0 when the table has no row), the no-colour
// replacement of the row applied. Prefix is ignored for generic-only rows.
int ReadElement(TMemIniFileW& Ini, const TDefaultContext& Context, const QString& Prefix, const QString& Element,
                const QString& Suffix);

// Keyword and block colour by group number (from 1): 1 blue ... 9, 10 and above 0xFF6600.
TColor NumberedElementColor(int Group);
// True when the average of red, green and blue (system colours resolved) is 127 or less.
bool IsDarkColor(TColor Color);

// The default "Selection" "ColorBkT" colour by the exact profile section name.
TColor DefaultTransparent(const QString& Section);
// Fold-highlighting defaults by the background: "FoldHighlighting1" white on dark, black on light;
// "FoldHighlighting2" silver on dark, grey on light; any other element no colour. ATheme plays no part.
TColor GetDefaultThemeColor(const QString& ATheme, const QString& AElement, TColor AColorBk);

// The built-in themes as the initial list gives them: name and window style (the key is style + ",VCLStyle").
struct TBuiltInTheme {
    const char16_t* Name;
    const char16_t* WindowStyle;
};
std::span<const TBuiltInTheme> BuiltInThemes();
// The newer built-in themes added once to an existing list.
std::span<const TBuiltInTheme> NewerBuiltInThemes();
// The name a theme is shown by: the built-in themes stored under a platform's name ("Windows 11 Dark") are shown
// by what they look like ("Modern Dark"), the plain one by Standard (the language's word); others as stored.
// The stored names stay the keys of the settings.
QString ThemeDisplayName(const QString& Stored, const QString& Standard);
// The built-in themes with a colour theme file of their own name used when their section is missing: the five
// with a look of their own and the newer Windows 10 and 11 themes.
bool HasOwnColorThemeFile(const QString& Theme);

// The upkeep of [VisualThemes] before the theme menu is built: initial content when Themes is missing or empty;
// else the one-time addition of the newer built-in themes while Update is 2 or less (their files imported without
// saving) and the one-time dock-style reset while VCLStyleVersion is missing. Writes go to Ini only.
void KeepVisualThemesCurrent(TMemIniFileW& Ini, const QString& DataFolder);

// When the active theme's default-profile section is missing: imports the theme's own file (the five themes
// above) or "Windows.xml" into it and saves the settings file. A file that cannot be read leaves the section
// missing. Answers whether the section exists afterwards.
bool FillMissingThemeSection(TMemIniFileW& Ini, const QString& DataFolder);

}  // namespace Themes
