// The theme settings store: the key scheme, the built-in defaults, the theme-dependent defaults, the rule for a
// theme without a section and the upkeep of [VisualThemes].
#include "ThemesFixture.h"

#include "platform/ColorMath.h"

using namespace Themes;
using Colors::Rgb;

namespace {
// Several tests below read from or write to this section. It is also what ProfileSectionName
// returns when [VisualThemes] names neither a theme nor a colour profile.
const QString S = QStringLiteral("Theme_Windows");
}

// A read joins prefix, element and suffix into one key and, if that gives no number, tries element
// and suffix alone. The default of 7 is stored under no key, so a result of 7 shows that both
// lookups came up empty.
TEST_F(TThemesFixture, ElementReadsFollowTheKeySchemeAndTheValueEncodings) {
    // The values mix decimal, "$" and "0x" notation on purpose. Red sits in the low byte: 255 is
    // red, and 16711680 is 0xFF0000, the same blue as "$FF0000".
    LoadIni(QStringLiteral("[Theme_Windows]\r\nCommentColor=16711680\r\nHTML_CommentColor=255\r\n"
                           "StringColor=$FF0000\r\nNumberColor=0x00FF00\r\nCharColor=blue\r\nHTML_CharColor=\r\n"
                           "TextColorBk=4210752\r\nSymbolBold=2\r\nSymbolItalic=0\r\nURLUnderline=-1\r\n"));
    struct Case {
        const char* prefix;
        const char* element;
        const char* suffix;
        int def;
        int expected;
    };
    // HTML_CommentColor holds 255 and CommentColor 16711680, so the first two rows tell the two
    // lookups apart: HTML_ finds its own key, while PHP_ has none and ends at the generic one.
    const Case cases[] = {
        {"HTML_", "Comment", "Color", 7, 255},          // the syntax key beats the generic one
        {"PHP_", "Comment", "Color", 7, 16711680},      // no syntax key: the generic one
        {"", "Comment", "Color", 7, 16711680},
        {"HTML_", "String", "Color", 7, 0xFF0000},      // "$FF0000" is blue
        {"", "Number", "Color", 7, 0x00FF00},
        {"", "Char", "Color", 7, 7},                    // a word counts as absent
        {"HTML_", "Char", "Color", 7, 7},               // so does an empty syntax key
        {"", "Text", "ColorBK", 7, 4210752},            // another letter case of the key
        {"", "Missing", "Color", 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadElementInt(*Ini, S, c.prefix, c.element, c.suffix, c.def), c.expected)
            << c.prefix << c.element << c.suffix;
    // Any number other than zero counts as true. These first three reads pass a default opposite
    // to the expected result, so a read that ignored the stored value would fail.
    EXPECT_TRUE(ReadElementBool(*Ini, S, QString(), "Symbol", "Bold", false));   // "2"
    EXPECT_FALSE(ReadElementBool(*Ini, S, QString(), "Symbol", "Italic", true));
    EXPECT_TRUE(ReadElementBool(*Ini, S, QString(), "URL", "Underline", false));  // "-1"
    EXPECT_TRUE(ReadElementBool(*Ini, S, QString(), "Char", "Color", true));      // a word: the default
}

// The section name is "Theme_" plus the active theme, with Windows standing in when none is set. A
// positive profile number adds " #n", so Glossy with 2 gives "Theme_Glossy #2"; -1 or a word adds
// nothing.
TEST_F(TThemesFixture, ProfileSectionComesFromTheActiveThemeAndColourProfile) {
    struct Case {
        const char* visualThemes;
        const char* section;
    };
    for (const Case& c : {Case{"", "Theme_Windows"}, Case{"ActiveColorScheme=3\r\n", "Theme_Windows #3"},
                          Case{"ActiveTheme=Glossy\r\nActiveColorScheme=2\r\n", "Theme_Glossy #2"},
                          Case{"ActiveTheme=Glossy\r\nActiveColorScheme=-1\r\n", "Theme_Glossy"},
                          Case{"ActiveTheme=Glossy\r\nActiveColorScheme=x\r\n", "Theme_Glossy"}}) {
        // The fragment is put below the section header, so the empty first case leaves
        // [VisualThemes] without keys and tests the fallback for both settings.
        LoadIni(QStringLiteral("[VisualThemes]\r\n") + QString::fromUtf8(c.visualThemes));
        EXPECT_EQ(ProfileSectionName(*Ini), QString::fromUtf8(c.section)) << c.visualThemes;
    }
    // A numbered profile without a section gives built-in defaults, whatever the default profile holds.
    LoadIni(QStringLiteral("[VisualThemes]\r\nActiveTheme=Glossy\r\nActiveColorScheme=2\r\n"
                           "[Theme_Glossy]\r\nCommentColor=255\r\n"));
    TDefaultContext ctx;
    ctx.Section = ProfileSectionName(*Ini);
    // If a numbered profile fell back to the plain section, this would read the 255 stored under
    // [Theme_Glossy]. The built-in green shows that it does not.
    EXPECT_EQ(ReadElement(*Ini, ctx, QStringLiteral("HTML_"), "Comment", "Color"), 0x008000);
}

// SetUp loads an empty settings file, so neither the HTML_ key nor the generic one exists and each
// row gets its built-in default. That default may depend on the section name or on the background
// in the context.
TEST_F(TThemesFixture, BuiltInDefaultsFollowTheTable) {
    struct Case {
        const char* element;
        const char* suffix;
        const char* section;
        TColor background;
        TColor expected;
    };
    const TColor white = 0xFFFFFF, black = 0;
    // The background 0x123456 is a marker that differs from the fixed defaults: Comment ColorBk
    // returns it and so follows the background, while Text ColorBK still gives white. Pairs such
    // as FoldMark in two sections, or FoldHighlighting on black and on white, show which input
    // decides the value.
    const Case cases[] = {
        {"Default", "ColorBk", "Theme_Glossy", white, clWindow},
        {"Selection", "Color", "Theme_Glossy", white, clHighlightText},
        {"Selection", "ColorBkT", "Theme_Windows", white, Rgb(203, 245, 188)},
        {"Selection", "ColorBkT", "Theme_Windows #1", white, Rgb(61, 89, 141)},
        {"Selection", "ColorTransparent", "Theme_Glossy", white, 1},
        {"Search", "ColorBk", "Theme_Glossy", white, Rgb(160, 180, 240)},
        {"LineHighlight", "ColorBk", "Theme_Glossy", white, 0xF0FBFF},
        {"AlternateLines", "ColorBk", "Theme_Glossy", white, DarkenColor(white, 10)},
        {"FoldHighlighting", "Color", "Theme_Glossy", black, 0xFFFFFF},
        {"FoldHighlighting", "Color", "Theme_Glossy", white, 0x000000},
        {"FoldHighlighting", "ColorBk", "Theme_Glossy", black, 0xC0C0C0},
        {"FoldMark", "ColorBk", "Theme_Windows", white, clNone},
        {"FoldMark", "ColorBk", "Theme_Windows #1", white, 0x66CC66},
        {"FoldMark", "Color", "Theme_Windows", white, 0x009933},
        {"FoldMark", "Color", "Theme_Glossy", white, 0x333333},
        {"ControlChar", "ColorBk", "Theme_Glossy", 0x123456, 0x123456},
        {"PHPTag", "Color", "Theme_Glossy", white, 0xFF0000},
        {"ASPTag", "Boldness", "Theme_Glossy", white, 400},
        {"HexNumber", "Color", "Theme_Glossy", white, 0x800000},
        {"Comment", "ColorBk", "Theme_Glossy", 0x123456, 0x123456},
        {"Symbol", "ColorBraces", "Theme_Glossy", white, 1},
        {"Text", "ColorBK", "Theme_Glossy", 0x123456, 0xFFFFFF},
        {"URL", "ColorBk", "Theme_Glossy", white, clNone},
        {"URL", "Underline", "Theme_Glossy", white, 1},
        {"Keyword1", "Color", "Theme_Glossy", white, 0xFF0000},
        {"Keyword2", "Color", "Theme_Glossy", white, 0x3366FF},
        {"Keyword9", "Color", "Theme_Glossy", white, 0x333399},
        {"Keyword10", "Color", "Theme_Glossy", white, 0xFF6600},
        {"Keyword12", "Color", "Theme_Glossy", white, 0xFF6600},
        {"Block5", "Color", "Theme_Glossy", white, 0x008000},
        {"Block5", "Boldness", "Theme_Glossy", white, 400},
        {"GutterLine", "Type", "Theme_Glossy", white, 1},
        {"CursorLine", "Color", "Theme_Glossy", white, BlendColorsPercent(white, clMedGray, 80)},
        {"DocMapBackground", "ColorBk", "Theme_Glossy", black, BlendColorsPercent(black, clMedGray, 90)},
        {"HintWindow2", "ColorBk", "Theme_Glossy", white, clNone},
    };
    for (const Case& c : cases) {
        // A fresh context for each row keeps the section and background of one case from leaking
        // into the next.
        TDefaultContext ctx;
        ctx.Section = QString::fromUtf8(c.section);
        ctx.Background = c.background;
        // The cast puts both sides into TColor before they are compared. Plain numbers in the
        // table, such as the boldness 400, go through it too.
        EXPECT_EQ(TColor(ReadElement(*Ini, ctx, QStringLiteral("HTML_"), c.element, c.suffix)), c.expected)
            << c.element << c.suffix << " in " << c.section;
    }
    // A null result means that there is no built-in row, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(FindElementDefault("Keyword", "Color"), nullptr);   // numbered rows need a group number
    EXPECT_EQ(FindElementDefault("Nothing", "Color"), nullptr);
    EXPECT_NE(FindElementDefault("keyword3", "color"), nullptr);  // names compare ignoring case
}

TEST_F(TThemesFixture, NoColourAndGenericOnlyRowsAndTheBackgroundKey) {
    // With only DefaultColorBk = 0 every syntax reads a black background; HTML_DefaultColorBk makes HTML white.
    LoadIni(QStringLiteral("[Theme_Windows]\r\nDefaultColorBk=0\r\nHTML_DefaultColorBk=16777215\r\n"
                           "CommentColorBk=536870911\r\nTextColorBK=536870911\r\nKeyword1Color=4242\r\n"
                           "HTML_HexViewGutterColor=77\r\nURLColorBk=536870911\r\n"));
    // The order matters: section and store are set first, then the default background is read and
    // kept in the context, because later ColorBk reads fall back to it.
    TDefaultContext ctx;
    ctx.Section = S;
    ctx.Ini = Ini.get();
    ctx.GutterTextColor = 0x111111;
    // There is no CSS_DefaultColorBk, so this read ends at the generic DefaultColorBk and gives 0,
    // a valid black and not a sign of a missing value.
    ctx.Background = TColor(ReadElement(*Ini, ctx, QStringLiteral("CSS_"), "Default", "ColorBk"));
    EXPECT_EQ(ctx.Background, 0u);
    EXPECT_EQ(ReadElement(*Ini, ctx, QStringLiteral("HTML_"), "Default", "ColorBk"), 0xFFFFFF);
    EXPECT_EQ(ReadElement(*Ini, ctx, QStringLiteral("CSS_"), "String", "ColorBk"), 0);  // B
    // This grey is stored under no key, so getting it back proves that it came from the context
    // and not from the settings.
    ctx.Background = 0x202020;
    EXPECT_EQ(ReadElement(*Ini, ctx, QString(), "Comment", "ColorBk"), 0x202020);  // no colour gives B
    EXPECT_EQ(ReadElement(*Ini, ctx, QString(), "Text", "ColorBK"), 0x202020);
    // The stored number is the same as for Comment and Text above, but for URL it is not replaced
    // by the background.
    EXPECT_EQ(TColor(ReadElement(*Ini, ctx, QString(), "URL", "ColorBk")), clNone);  // stays for the editor
    // Hex view rows read only the generic key; their defaults come from other generic keys.
    EXPECT_EQ(ReadElement(*Ini, ctx, QStringLiteral("HTML_"), "HexViewGutter", "Color"), 4242);
    // No key is stored for this element, so the result is the GutterTextColor set in the context
    // above.
    EXPECT_EQ(ReadElement(*Ini, ctx, QStringLiteral("HTML_"), "HexViewHexadecimals", "Color"), 0x111111);
    // The current-line default is a 50 percent blend of this background with mid grey, so the
    // field must be set before the read.
    ctx.HexGutterBackground = 0xFFFFFF;
    EXPECT_EQ(TColor(ReadElement(*Ini, ctx, QString(), "HexGutterCurrentLine", "ColorBk")),
              BlendColorsPercent(0xFFFFFF, 0x808080, 50));
}

TEST(ThemeDefaults, DefaultTransparentAndFoldColoursByBackground) {
    struct Case {
        const char* section;
        TColor color;
    };
    // Theme names must match exactly, including letter case and spaces: "ClearDay" has its own
    // colour, but "Clear Day" and "theme_windows" get the general one, as does the numbered
    // profile "Theme_Windows #1".
    for (const Case& c : {Case{"Theme_Windows", Rgb(203, 245, 188)}, Case{"Theme_SmokeyQuartz Kamri", Rgb(170, 90, 56)},
                          Case{"Theme_Windows 10 Black Pearl", Rgb(186, 82, 53)},
                          Case{"Theme_Windows 10 SlateGray", Rgb(66, 94, 101)},
                          Case{"Theme_Windows 10 ClearDay", Rgb(212, 233, 242)},
                          Case{"Theme_Windows 11 Light", Rgb(92, 185, 255)}, Case{"Theme_Windows #1", Rgb(61, 89, 141)},
                          Case{"Theme_Windows 10 Clear Day", Rgb(61, 89, 141)}, Case{"theme_windows", Rgb(61, 89, 141)}})
        EXPECT_EQ(DefaultTransparent(QString::fromUtf8(c.section)), c.color) << c.section;

    // The channels sum to 382, which divided by three in whole numbers is 127. The next line sums
    // to 384 and gives 128, so the pair pins the border between dark and light backgrounds.
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting1", Rgb(127, 127, 128)), 0xFFFFFFu);  // average 127: dark
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting1", Rgb(128, 128, 128)), 0x000000u);
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting2", Rgb(127, 127, 128)), 0xC0C0C0u);
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting2", Rgb(128, 128, 128)), 0x808080u);
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting1", clBlack), 0xFFFFFFu);
    EXPECT_EQ(GetDefaultThemeColor("x", "Other", clBlack), clNone);
    // A system colour has to be resolved to its real channels before its brightness is judged.
    EXPECT_EQ(GetDefaultThemeColor("x", "FoldHighlighting1", clWindow), 0x000000u);  // resolved: white
}

TEST_F(TThemesFixture, FirstUpkeepWritesTheFourteenBuiltInThemes) {
    // The store is still empty here, so this call has to create the theme list, the key of each
    // theme and the active settings.
    KeepVisualThemesCurrent(*Ini, Data);
    const QStringList themes = Str("VisualThemes", "Themes").split(u',');
    ASSERT_EQ(themes.size(), 14);
    EXPECT_EQ(themes.first(), "Windows");
    EXPECT_EQ(themes.last(), "Windows 11 Polar Light");
    // Each theme name is also a key in the same section, holding the window style and the dock
    // style. The window style may differ from the theme name, so one can't be derived from the
    // other.
    EXPECT_EQ(Str("VisualThemes", "Slate Classic"), "Slate Classico,VCLStyle");
    EXPECT_EQ(Str("VisualThemes", "Windows 11 Dark"), "Windows11 Modern Dark,VCLStyle");
    EXPECT_EQ(Str("VisualThemes", "ActiveTheme"), "Windows");
    EXPECT_EQ(Int("VisualThemes", "ActiveColorScheme"), 0);
    EXPECT_EQ(Str("VisualThemes", "ActiveVCLStyle"), "Windows");
    EXPECT_EQ(Str("VisualThemes", "ActiveDockPanelStyle"), "VCLStyle");
    for (const QString& t : themes) EXPECT_FALSE(Str("VisualThemes", t).isEmpty()) << t.toStdString();
}

TEST_F(TThemesFixture, UpkeepAddsTheNewerThemesOnceAndResetsDockStylesOnce) {
    // Every newer theme but "Windows 11 Dark" is named in the list (one of them by its window style only).
    const QString list = QStringLiteral("Windows,Windows 10 Black Pearl,Windows 10 Blue Whale,Windows 10 Charcoal,"
                                        "Windows10 Clear Day,Windows 11 Light,Windows 11 Polar Light,"
                                        "Windows 11 Polar Dark,Windows 10 SlateGray,Mine");
    // An Update value below 4 lets missing newer themes be added, and the absent VCLStyleVersion
    // lets the dock styles be reset. These two marks work independently.
    LoadIni(QStringLiteral("[VisualThemes]\r\nThemes=") + list +
            QStringLiteral("\r\nUpdate=2\r\nActiveDockPanelStyle=VS2012\r\nWindows=Windows,VS2010,Extra\r\n"));
    // The file must exist before the upkeep runs, since adding a theme also imports its colours
    // into a section of its own.
    WriteTheme("Windows 11 Dark", R"(<ColorTheme author="a"><Comment color="#102030"/></ColorTheme>)");
    KeepVisualThemesCurrent(*Ini, Data);
    EXPECT_EQ(Str("VisualThemes", "Themes"), list + QStringLiteral(",Windows 11 Dark"));
    EXPECT_EQ(Str("VisualThemes", "Windows 11 Dark"), "Windows11 Modern Dark,VCLStyle");
    // The XML colour is written red first but stored with red in the low byte, so #102030 becomes
    // 0x302010, or 3153936.
    EXPECT_EQ(Int("Theme_Windows 11 Dark", "CommentColor"), int(Rgb(0x10, 0x20, 0x30)));
    EXPECT_EQ(Int("VisualThemes", "Update"), 4);
    // The dock-style reset: every theme's key keeps its first field; a theme without a key gets "Windows".
    EXPECT_EQ(Str("VisualThemes", "VCLStyleVersion"), "1");
    EXPECT_EQ(Str("VisualThemes", "ActiveDockPanelStyle"), "VCLStyle");
    // "Windows,VS2010,Extra" keeps only "Windows" and gets the new dock style; the third field is
    // dropped.
    EXPECT_EQ(Str("VisualThemes", "Windows"), "Windows,VCLStyle");
    EXPECT_EQ(Str("VisualThemes", "Mine"), "Windows,VCLStyle");
    // A second store opened on the same path sees what is on disk. The upkeep changes only the
    // store in memory, so saving is left to its caller.
    EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadString("VisualThemes", "Update", ""), "2");  // not saved

    // Once done nothing more happens, and Update = 4 never adds.
    Ini->WriteString("VisualThemes", "Windows", "Glossy,VS2005");
    // VCLStyleVersion is now 1, so the old dock style just written must survive; a second reset
    // would turn it into "Glossy,VCLStyle".
    KeepVisualThemesCurrent(*Ini, Data);
    EXPECT_EQ(Str("VisualThemes", "Themes"), list + QStringLiteral(",Windows 11 Dark"));
    EXPECT_EQ(Str("VisualThemes", "Windows"), "Glossy,VS2005");
    // With both marks already set, a list that holds only Windows stays that short, so removed
    // themes don't come back.
    LoadIni(QStringLiteral("[VisualThemes]\r\nThemes=Windows\r\nUpdate=4\r\nVCLStyleVersion=1\r\n"));
    KeepVisualThemesCurrent(*Ini, Data);
    EXPECT_EQ(Str("VisualThemes", "Themes"), "Windows");
}

TEST_F(TThemesFixture, MissingThemeSectionIsFilledFromItsOwnFileOrWindowsXml) {
    // The three files carry different authors, so the Author value in a filled section tells which
    // file was imported.
    WriteTheme("Windows", R"(<ColorTheme author="w"><Comment color="#0000FF"/></ColorTheme>)");
    WriteTheme("Glossy", R"(<ColorTheme author="g"><Comment color="#00FF00"/></ColorTheme>)");
    WriteTheme("Mine", R"(<ColorTheme author="m"><Comment color="#FF0000"/></ColorTheme>)");
    LoadIni(QStringLiteral("[VisualThemes]\r\nActiveTheme=Mine\r\n[Theme_Windows]\r\nCommentColor=42\r\n"));
    EXPECT_TRUE(FillMissingThemeSection(*Ini, Data));
    EXPECT_EQ(Str("Theme_Mine", "Author"), "w");   // a user theme takes "Windows.xml", not a file of its name
    // The colours come from Windows.xml but go into the active theme's section, so the existing
    // Windows section must keep its own value.
    EXPECT_EQ(Int("Theme_Windows", "CommentColor"), 42);
    // Unlike the upkeep of [VisualThemes], this import reaches the disk, as a freshly opened store
    // shows.
    EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadString("Theme_Mine", "Author", ""), "w");  // saved

    // Glossy also lacks a section, but its own file is used, unlike that of Mine.
    Ini->WriteString("VisualThemes", "ActiveTheme", "Glossy");
    EXPECT_TRUE(FillMissingThemeSection(*Ini, Data));
    EXPECT_EQ(Str("Theme_Glossy", "Author"), "g");
    // The changed author is a marker: another import would put "g" back. The call also returns
    // true when there was nothing to fill.
    Ini->WriteString("Theme_Glossy", "Author", "kept");
    EXPECT_TRUE(FillMissingThemeSection(*Ini, Data));  // the section exists: nothing is imported
    EXPECT_EQ(Str("Theme_Glossy", "Author"), "kept");

    // An unreadable file leaves the section missing.
    WriteTheme("Windows", R"(<ColorTheme><Comment color="teal"/></ColorTheme>)");
    // Other has no file of its own and falls back to Windows.xml, which now holds a colour that
    // can't be read. The call must return false and leave no partly filled section, since an
    // existing section would stop a later import.
    Ini->WriteString("VisualThemes", "ActiveTheme", "Other");
    EXPECT_FALSE(FillMissingThemeSection(*Ini, Data));
    EXPECT_FALSE(Ini->SectionExists("Theme_Other"));
}
