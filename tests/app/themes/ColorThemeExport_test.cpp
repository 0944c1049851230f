// The colour theme export: what it writes for a profile section and a syntax, that an export read back by the
// import gives the editors the same values, and a failed write that keeps the old file.
#include "ThemesFixture.h"

#include "app/themes/ColorThemeExport.h"
#include "app/themes/ColorThemeImport.h"
#include "tests/support/TestFiles.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <map>

using namespace Themes;
using Colors::Rgb;

namespace {

// The export of Section through Syntax as a document.
QDomElement ExportedRoot(TMemIniFileW& Ini, const QString& Section, const QString& Syntax, QDomDocument& Doc) {
    const QByteArray xml = ColorThemeXml(Ini, Section, Syntax, "Ann", "Soft", "today");
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.left(60).constData();
    EXPECT_TRUE(bool(Doc.setContent(xml)));
    return Doc.documentElement();
}

QStringList ChildNames(const QDomElement& Root) {
    QStringList out;
    for (QDomElement e = Root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) out << e.tagName();
    return out;
}

// What the editors read of every element the defaults table knows, through Prefix, in Section.
std::map<QString, int> EditorValues(TMemIniFileW& Ini, const QString& Section, const QString& Prefix, int Groups,
                                    bool WithGenericOnly) {
    TDefaultContext c;
    c.Section = Section;
    c.Ini = &Ini;
    c.Background = TColor(ReadElement(Ini, c, Prefix, "Default", "ColorBk"));
    c.GutterTextColor = TColor(ReadElement(Ini, c, Prefix, "Gutter", "Color"));
    c.HexGutterBackground = TColor(ReadElement(Ini, c, Prefix, "HexViewGutter", "ColorBk"));
    std::map<QString, int> out;
    for (const TElementDefault& row : ElementDefaults()) {
        if (row.GenericOnly && !WithGenericOnly) continue;
        const QString e = QString::fromUtf16(row.Element), s = QString::fromUtf16(row.Suffix);
        if (e == u"Keyword" || e == u"Block") {
            for (int n = 1; n <= Groups; ++n)
                out[e + QString::number(n) + s] = ReadElement(Ini, c, Prefix, e + QString::number(n), s);
        } else {
            out[e + s] = ReadElement(Ini, c, Prefix, e, s);
        }
    }
    return out;
}

}  // namespace

TEST_F(TThemesFixture, ExportReadBackGivesTheEditorsTheSameValues) {
    // A profile seen through PHP: generic and prefixed keys, a system colour, a weight of 600, keyword groups
    // numbered by generic and by prefixed keys, a block, a switch and plain-text keys.
    LoadIni(QStringLiteral(
        "[Theme_Src]\r\nDefaultColorBk=15790320\r\nPHP_DefaultColorBk=16777200\r\nCommentColor=255\r\n"
        "PHP_CommentColor=-16777211\r\nStringColor=32768\r\nPHP_StringBoldness=600\r\nPHP_StringBold=1\r\n"
        "Keyword1Color=16711680\r\nPHP_Keyword2Color=65280\r\nPHP_Keyword2Boldness=600\r\nKeyword3Color=128\r\n"
        "Keyword3Italic=1\r\nBlock1Color=4210752\r\nPHP_Block1ColorBk=12632256\r\nSymbolColorBraces=0\r\n"
        "LineHighlightColor=8421376\r\nSelectionColorBkT=3355443\r\nGutterColorGradient=1\r\nPHP_GutterLineType=2\r\n"
        "BraceHighlightErrorColor=1193046\r\nCursorLineType=2\r\nFoldMarkColor=1118481\r\nURLUnderline=0\r\n"));
    const QString file = Data + "/Src.xml";
    ASSERT_TRUE(SaveColorThemeFile(file, ColorThemeXml(*Ini, "Theme_Src", "PHP", "Ann", "Soft", "now"), nullptr));
    ImportSyntaxColors(*Ini, Data, "Src", "PHP", "Copy", false, file);
    EXPECT_EQ(Str("Theme_Copy", "Author"), "Ann");
    // The profile-wide hex view keys are read without prefix by the editors, while a per-syntax import writes
    // every key with it: they are compared in the export for all languages below.
    const auto src = EditorValues(*Ini, "Theme_Src", "PHP_", 3, false);
    const auto copy = EditorValues(*Ini, "Theme_Copy", "PHP_", 3, false);
    for (const auto& [key, value] : src) EXPECT_EQ(copy.at(key), value) << key.toStdString();
    EXPECT_EQ(src.at("CommentColor"), int(clWindow));
    EXPECT_EQ(copy.at("StringBoldness"), 600);
    EXPECT_EQ(copy.at("Keyword2Boldness"), 600);
    EXPECT_EQ(copy.at("Keyword3Italic"), 1);
    EXPECT_EQ(copy.at("LineHighlightColor"), 8421376);

    // An untouched profile for all languages: what the editors paint stays the same, the hex view included.
    ASSERT_TRUE(SaveColorThemeFile(file, ColorThemeXml(*Ini, "Theme_Plain", "", "", "", "now"), nullptr));
    ImportSyntaxColors(*Ini, Data, "Src", "", "Plain copy", false, file);
    const auto before = EditorValues(*Ini, "Theme_Plain", "", 10, true);
    const auto after = EditorValues(*Ini, "Theme_Plain copy", "", 10, true);
    for (const auto& [key, value] : before) EXPECT_EQ(after.at(key), value) << key.toStdString();
}

TEST_F(TThemesFixture, ExportWritesTheTableInOrderWithItsValueForms) {
    LoadIni(QStringLiteral("[Theme_X]\r\nCommentColor=255\r\nHTML_CommentColor=65280\r\nNumberColor=16711680\r\n"
                           "Keyword1Color=1\r\nHTML_Keyword2Color=2\r\nKeyword4Color=4\r\nHtml_TextColor=77\r\n"
                           "HTML_SymbolBold=1\r\n"));
    QDomDocument doc;
    QDomElement root = ExportedRoot(*Ini, "Theme_X", "HTML", doc);
    EXPECT_EQ(root.tagName(), "ColorTheme");
    EXPECT_EQ(root.attribute("author"), "Ann");
    EXPECT_EQ(root.attribute("description"), "Soft");
    EXPECT_EQ(root.attribute("modified"), "today");
    const QStringList names = ChildNames(root);
    // Keyword keys 1 (generic) and 2 (prefixed) give two groups in order; 4 is past the gap. Only Html_Text
    // has its key.
    const qsizetype php = names.indexOf("PHPTag");
    ASSERT_GE(php, 0);
    EXPECT_EQ(names.mid(php + 1, 3), QStringList({"Keyword0", "Keyword1", "LeftMarginColor"}));
    EXPECT_FALSE(names.contains("Text_Text"));
    EXPECT_EQ(names.mid(names.indexOf("Text") + 1, 2), QStringList({"Html_Text", "URL"}));
    EXPECT_EQ(names.first(), "Default");
    EXPECT_EQ(names.last(), "DocMapPageArea");
    auto attr = [&](const char* Element, const char* Name) {
        return root.firstChildElement(Element).attribute(Name, "(absent)");
    };
    struct Case {
        const char* element;
        const char* attribute;
        const char* text;
    };
    const Case cases[] = {
        {"Comment", "color", "65280"},             // the syntax's key beats the generic one
        {"Number", "color", "16711680"},           // else the generic one
        {"Default", "color", "536870911"},         // always no colour
        {"Default", "backgroundcolor", "-16777211"},  // the editors' default, a system colour, written negative
        {"Selection", "backgroundcolor", "-16777203"},
        {"Keyword0", "color", "1"},
        {"Keyword1", "color", "2"},
        {"Html_Text", "color", "77"},
        {"Symbol", "bold", "true"},
        {"Symbol", "boldness", "400"},
        {"Symbol", "colorbraces", "true"},
        {"Comment", "italic", "false"},
        {"Search", "backgroundcolor", "15774880"},
        {"BraceHighlight", "errorbackgroundcolor", "255"},
        {"BraceHighlight", "bracehighlighttype", "1"},
        {"LeftMarginColor", "bookmark", "16768200"},
        {"Bookmarks", "color", "536870911"},
        {"Comment", "backgroundcolor", "536870911"},  // "the background" stays no colour of its own
    };
    for (const Case& c : cases) EXPECT_EQ(attr(c.element, c.attribute), c.text) << c.element << " " << c.attribute;
    // The style attributes in the table's order, the weight after "bold".
    const QByteArray xml = ColorThemeXml(*Ini, "Theme_X", "HTML", "", "", "");
    const qsizetype at = xml.indexOf("<Comment ");
    EXPECT_TRUE(xml.mid(at, xml.indexOf("/>", at) - at)
                    .contains("color=\"65280\" backgroundcolor=\"536870911\" bold=\"false\" boldness=\"400\" "
                              "italic=\"false\" underline=\"false\""))
        << xml.mid(at, 200).constData();
    // Without a syntax the prefixed keyword key counts for nothing.
    root = ExportedRoot(*Ini, "Theme_X", "", doc);
    EXPECT_EQ(ChildNames(root).filter(QRegularExpression("^Keyword")), QStringList({"Keyword0"}));
    EXPECT_EQ(root.firstChildElement("Comment").attribute("color"), "255");
}

TEST_F(TThemesFixture, AFailedWriteKeepsTheOldFileWhole) {
    // A name as long as a folder entry may be leaves no room for the temporary file beside it.
    const QString file = Data + u'/' + QString(250, u'n') + ".xml";
    PutTestFile(file, "old");
    QString error;
    EXPECT_FALSE(SaveColorThemeFile(file, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadTestFile(file), "old");
    EXPECT_TRUE(SaveColorThemeFile(Data + "/short.xml", "new", &error));
    EXPECT_EQ(ReadTestFile(Data + "/short.xml"), "new");
}
