// The colour theme import on fixture files: the element and attribute rules of the file format, the target
// section and syntax prefix, the fallback to "Windows.xml", and the failures that write nothing.
#include "ThemesFixture.h"

#include "app/themes/ColorThemeImport.h"
#include "app/themes/ColorThemeFormat.h"
#include "platform/Exception.h"

using namespace Themes;
using Colors::Rgb;

namespace {
const QString G = QStringLiteral("Theme_Glossy");
}

TEST_F(TThemesFixture, ImportReadsTheFirstChildOfEachElementWhateverTheRootIsNamed) {
    WriteTheme("Glossy", R"(<Other author="Ann" description="Soft">
        <Search color="#010203" backgroundcolor="#A0B0C0" colorenabled="True"/>
        <Search color="#FFFFFF"/>
        <Keyword0 color="#000001"/><Keyword1 color="#000002" bold="true"/><Keyword3 color="#000004"/>
        <Block0/>
        <Selection backgroundcolor="#112233" backgroundcolort="#-1" colortransparent="1" windowedge="false"/>
        <default color="#FFFFFF"/>
        <Unknown color="#FFFFFF"/>
        <Symbol color="-16777211" boldness="700"/>
        <LeftMarginColor text="#0A0B0C" bookmark="#102030" gradient="false"/>
        <LeftMarginLine style="2" icon="$A"/>
        </Other>)");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", false, "");
    EXPECT_EQ(Str(G, "Author"), "Ann");
    EXPECT_EQ(Str(G, "Desc"), "Soft");
    EXPECT_TRUE(Ini->ValueExists(G, "Modified"));
    EXPECT_EQ(Str(G, "Modified"), "");
    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {
        {"SearchColor", int(Rgb(1, 2, 3))},            // the first "Search" only
        {"SearchColorBk", int(Rgb(0xA0, 0xB0, 0xC0))},
        {"SearchColorEnabled", 0},                     // "True" is not "true"
        {"Keyword1Color", int(Rgb(0, 0, 1))},          // Keyword0 feeds group 1
        {"Keyword2Color", int(Rgb(0, 0, 2))},
        {"Keyword2Bold", 1},
        {"Keyword2Italic", 0},
        {"Keyword4Color", -12345},                     // after the gap nothing is read
        {"Block1Color", 0},                            // absent attributes take the reader defaults
        {"Block1ColorBk", 0xFFFFFF},
        {"Block1Boldness", -12345},                    // no weight in the file: the key stays as it was
        {"SelectionColor", 0},
        {"SelectionColorBk", int(Rgb(0x11, 0x22, 0x33))},
        {"SelectionColorBkT", int(Rgb(0x11, 0x22, 0x33))},  // no colour takes the background
        {"SelectionColorTransparent", 0},              // "1" is not "true"
        {"SelectionWindowEdge", 0},
        {"SelectionCtrlChars", 1},                     // absent: its default
        {"DefaultColor", -12345},                      // "default" is not "Default"
        {"SymbolColor", int(clWindow)},                // a system colour written negative comes back
        {"SymbolColorBraces", 1},
        {"SymbolBoldness", 700},                       // a weight the file gives is read
        {"GutterColor", int(Rgb(10, 11, 12))},         // one element feeds three key groups
        {"GutterColorBk", 0xFFFFFF},
        {"GutterColorGradient", 0},
        {"BookmarkColor", int(Rgb(0x10, 0x20, 0x30))},
        {"LineChangedColor", 0},
        {"LineChangedColorBk", 0},
        {"GutterLineType", 2},
        {"GutterLineNodeType", 10},
        {"GutterLineColor", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Int(G, c.key), c.value) << c.key;
    EXPECT_FALSE(Ini->ValueExists(G, "UnknownColor"));
}

TEST_F(TThemesFixture, ImportColourForms) {
    struct Case {
        const char* text;
        TColor value;
    };
    const Case cases[] = {
        {"#FF8000", 0x0080FF}, {"#ff8000xyz", 0x0080FF}, {"255", 255},         {"$FF0000", 0xFF0000},
        {"536870911", clNone}, {"#-1", clNone},         {"#-1FFFFFF", clNone}, {"-5", clNone},
        {"-16777203", clHighlight},                    {"-16776960", clNone},  // 0xFF000100 is no system colour
        {"#ABC", 0xCAB},
    };
    for (const Case& c : cases) {
        WriteTheme("Glossy", QByteArray("<ColorTheme><Comment color=\"") + c.text + "\"/></ColorTheme>");
        ImportSyntaxColors(*Ini, Data, "Glossy", "", "", false, "");
        EXPECT_EQ(TColor(Int(G, "CommentColor")), c.value) << c.text;
    }
    WriteTheme("Glossy", R"(<ColorTheme><Selection backgroundcolor="#010101" backgroundcolort="536870911"/>
        <Bookmarks backgroundcolor="#020202" color="#030303"/><LeftMarginColor bookmark="#040404"/></ColorTheme>)");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", false, "");
    EXPECT_EQ(Int(G, "SelectionColorBkT"), int(Rgb(1, 1, 1)));
    EXPECT_EQ(Int(G, "BookmarkColor"), int(Rgb(3, 3, 3)));  // "Bookmarks" wins over "LeftMarginColor"
    EXPECT_EQ(Int(G, "BookmarkColorBk"), int(Rgb(2, 2, 2)));
}

TEST_F(TThemesFixture, ImportTargetsPrefixesAndFallbacks) {
    WriteTheme("Windows", R"(<ColorTheme author="Windows.xml"><Comment color="#000011"/></ColorTheme>)");
    WriteTheme("Glossy", R"(<ColorTheme author="Glossy.xml"><Comment color="#000022"/><Text_Text color="#000033"/>
        </ColorTheme>)");
    Ini->WriteInteger(G, "CommentColor", 99);

    // A syntax prefix writes per-syntax keys only; "Text_Text" gets the prefix too.
    ImportSyntaxColors(*Ini, Data, "Glossy", "PHP", "", false, "");
    EXPECT_EQ(Int(G, "PHP_CommentColor"), int(Rgb(0, 0, 0x22)));
    EXPECT_EQ(Int(G, "PHP_Text_TextColor"), int(Rgb(0, 0, 0x33)));
    EXPECT_EQ(Int(G, "CommentColor"), 99);

    // A target profile; the file of the source theme.
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "Glossy #2", false, "");
    EXPECT_EQ(Str("Theme_Glossy #2", "Author"), "Glossy.xml");
    // A profile's own file is missing: "Windows.xml" goes into that profile's section.
    ImportSyntaxColors(*Ini, Data, "Glossy #3", "", "", false, "");
    EXPECT_EQ(Str("Theme_Glossy #3", "Author"), "Windows.xml");
    // A given file that no longer exists.
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "Mine", false, Data + "/gone.xml");
    EXPECT_EQ(Str("Theme_Mine", "Author"), "Windows.xml");
    // A file of the caller's own outside the folder is read.
    const QString own = WriteTheme(Data + "/own.xml", R"(<ColorTheme author="own"><Comment/></ColorTheme>)");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "Own", false, own);
    EXPECT_EQ(Str("Theme_Own", "Author"), "own");
    // Theme names that name no file in the folder count as missing files.
    WriteTheme(Data + "/Escape.xml", R"(<ColorTheme author="escaped"><Comment/></ColorTheme>)");
    for (const char* name : {"../Escape", "..\\Escape", "..", "."}) {
        ImportSyntaxColors(*Ini, Data, name, "", "Probe", false, "");
        EXPECT_EQ(Str("Theme_Probe", "Author"), "Windows.xml") << name;
        Ini->EraseSection("Theme_Probe");
    }
    EXPECT_FALSE(IsSafeThemeFileName("a/b"));
    EXPECT_TRUE(IsSafeThemeFileName("Windows 11 Dark #2"));
}

TEST_F(TThemesFixture, ImportThatReadsNothingAndSaving) {
    // No file and no "Windows.xml": nothing is written, the settings file still saved when asked.
    Ini->WriteInteger("Other", "Key", 5);
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", true, "");
    EXPECT_FALSE(Ini->SectionExists(G));
    EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadInteger("Other", "Key", 0), 5);

    // Not well-formed, or a root without children: nothing written, nothing saved.
    Ini->WriteInteger("Other", "Key", 6);
    for (const char* xml : {"<ColorTheme><Comment color=\"#000001\"></ColorTheme>", "<ColorTheme author=\"a\"/>", ""}) {
        WriteTheme("Glossy", xml);
        ImportSyntaxColors(*Ini, Data, "Glossy", "", "", true, "");
        EXPECT_FALSE(Ini->SectionExists(G)) << xml;
        EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadInteger("Other", "Key", 0), 5) << xml;
    }
    // One unknown child still counts: the three texts are written, no colour key.
    WriteTheme("Glossy", "<ColorTheme><Unknown/></ColorTheme>");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", true, "");
    EXPECT_EQ(Keys(G), QStringList({"Author=", "Desc=", "Modified="}));
    EXPECT_EQ(TMemIniFileW(IniPath(), 1200).ReadInteger("Other", "Key", 0), 6);
}

TEST_F(TThemesFixture, ImportWithABadValueWritesNothingAndNamesTheElement) {
    Ini->WriteInteger(G, "CommentColor", 99);
    const QStringList before = Keys(G);
    struct Case {
        const char* xml;
        const char* element;
    };
    for (const Case& c : {Case{R"(<Comment color="#000001"/><String color="teal"/>)", "String"},
                          Case{R"(<Comment color=""/>)", "Comment"},
                          Case{R"(<Comment color="#12G456"/>)", "Comment"},
                          Case{R"(<Keyword0/><Keyword1 backgroundcolor="x"/>)", "Keyword1"},
                          Case{R"(<LeftMarginLine style="1.5"/>)", "LeftMarginLine"},
                          Case{R"(<CursorLine type=""/>)", "CursorLine"}}) {
        WriteTheme("Glossy", QByteArray("<ColorTheme author=\"bad\">") + c.xml + "</ColorTheme>");
        try {
            ImportSyntaxColors(*Ini, Data, "Glossy", "", "", true, "");
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(c.element))) << e.what();
        }
        EXPECT_EQ(Keys(G), before) << c.xml;
    }
    EXPECT_FALSE(TMemIniFileW(IniPath(), 1200).SectionExists(G));  // not saved either
}

TEST_F(TThemesFixture, ImportTakesNoTextFromOutsideEntities) {
    const QString secret = Data + "/secret.txt";
    WriteTheme(secret, "#123456");
    const QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE ColorTheme [\n<!ENTITY ext SYSTEM \"file://" +
                           secret.toUtf8() + "\">\n<!ENTITY inner \"#654321\">\n]>\n";
    // The document loads, its own entity is expanded, the outside one is not fetched.
    WriteTheme("Glossy", dtd + "<ColorTheme author=\"&inner;\"><Comment color=\"#010101\"/>"
                               "<String color=\"#020202\">&ext;</String></ColorTheme>");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", false, "");
    EXPECT_EQ(Str(G, "Author"), "#654321");
    EXPECT_EQ(Int(G, "StringColor"), int(Rgb(2, 2, 2)));
    // An outside entity in an attribute makes the document unreadable.
    WriteTheme("Glossy", dtd + "<ColorTheme description=\"&ext;\"><Comment color=\"&ext;\"/></ColorTheme>");
    ImportSyntaxColors(*Ini, Data, "Glossy", "", "", false, "");
    for (const QString& line : Keys(G)) EXPECT_FALSE(line.contains("123456")) << line.toStdString();
    EXPECT_EQ(Int(G, "CommentColor"), int(Rgb(1, 1, 1)));
}

TEST(ColorThemeFormat, TableHoldsEveryElementOnceInTheWritersOrder) {
    QStringList names;
    for (const TThemeElement& e : ColorThemeElements()) names << ThemeText(e.Name);
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_LT(names.indexOf("PHPTag"), names.indexOf("Keyword"));
    EXPECT_LT(names.indexOf("Block"), names.indexOf("LeftMarginColor"));
    EXPECT_LT(names.indexOf("LeftMarginColor"), names.indexOf("Bookmarks"));
    EXPECT_EQ(names.first(), "Default");
    EXPECT_EQ(names.last(), "DocMapPageArea");
}
