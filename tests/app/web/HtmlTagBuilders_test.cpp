// The tag dialogs' texts as pure functions of their values: the attribute forms, the colour text, the list,
// select and text area lines with CR LF, the protocol rewrite and the relative references.
#include "app/web/ActX.h"
#include "app/web/HtmlAnchorDlg.h"
#include "app/web/HtmlColorBox.h"
#include "app/web/HtmlFontDlg.h"
#include "app/web/HtmlFormDlg.h"
#include "app/web/HtmlListDlg.h"
#include "app/web/HtmlSelectDlg.h"
#include "app/web/HtmlTextAreaDlg.h"
#include "app/web/WebExtensions.h"

#include <gtest/gtest.h>

// The expected strings also fix the order in which attributes are written. Empty values leave no
// trace, so the default values give a bare element.
TEST(HtmlTagBuilders, Anchor)
{
    EXPECT_EQ(BuildAnchorTag({}), "<a></a>");
    THtmlAnchorValues v;
    v.Href = "page.html";
    v.Title = "Home";
    EXPECT_EQ(BuildAnchorTag(v), "<a href=\"page.html\" title=\"Home\"></a>");
    THtmlAnchorValues s;
    s.Style = "color:red";
    // The style text goes inside braces within the quotes, so "color:red" is expected as
    // "{color:red}".
    EXPECT_EQ(BuildAnchorTag(s), "<a style=\"{color:red}\"></a>");
    THtmlAnchorValues q;
    q.Title = "say \"hi\" & <go>";
    EXPECT_EQ(BuildAnchorTag(q), "<a title=\"say &quot;hi&quot; &amp; <go>\"></a>") << "values as typed but for quotes and bare ampersands";
    // The fields are filled by position, and that order differs from the written one: "n" (name)
    // comes second here but fourth in the tag, and "_top" moves behind the style. Reordering the
    // struct's fields would silently shift these values.
    THtmlAnchorValues all{"h", "n", "t", "_top", "i", "c", "s", "k", "3", "rect", "0,0"};
    EXPECT_EQ(BuildAnchorTag(all), "<a href=\"h\" title=\"t\" name=\"n\" id=\"i\" class=\"c\" style=\"{s}\" target=\"_top\" "
                                   "accesskey=\"k\" tabindex=\"3\" shape=\"rect\" coords=\"0,0\"></a>");
}

// A quote typed inside a value would end the attribute early; it is written as "&quot;". A bare ampersand is
// written "&amp;" (a checker refuses it), while references the user typed stay exactly as typed.
TEST(HtmlTagBuilders, QuotesInsideValues)
{
    // An ampersand stays when a complete reference with its semicolon follows, as in "&#xE9;". In
    // "&b=2" and "&x" there is no such end, so both become "&amp;". An apostrophe stays because
    // the values stand between double quotes.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"Ex \"q\"", "Ex &quot;q&quot;"},
        {"\"", "&quot;"},
        {"a & b", "a &amp; b"},
        {"page.php?a=1&b=2", "page.php?a=1&amp;b=2"},
        {"&eacute; &#xE9; &#233; &x", "&eacute; &#xE9; &#233; &amp;x"},
        {"&quot;x&quot; &amp; &#34;", "&quot;x&quot; &amp; &#34;"},
        {"it's", "it's"},
    };
    // The same typed text goes through the tag builder, the single-attribute helper, the anchor,
    // the select's name and the object's id and width, so that one path cannot drift away from the
    // shared escaping.
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed), w = QString::fromUtf8(c.written);
        EXPECT_EQ(THtmlTagBuilder("<b ").Add("title", typed).AddAlways("alt", typed).AddStyle(typed).Close("</b>"),
                  "<b title=\"" + w + "\" alt=\"" + w + "\" style=\"{" + w + "}\"></b>")
            << c.typed;
        EXPECT_EQ(SpaceAttribute("value", typed), " value=\"" + w + "\"") << c.typed;
        THtmlAnchorValues a;
        a.Href = "x.html";
        a.Title = typed;
        EXPECT_EQ(BuildAnchorTag(a), "<a href=\"x.html\" title=\"" + w + "\"></a>") << c.typed;
        THtmlSelectValues sel;
        sel.Name = typed;
        EXPECT_TRUE(BuildSelectTag(sel).startsWith("<select name=\"" + w + "\" size=\"1\">")) << c.typed;
        // The class id is empty here, which still leaves "clsid:", while the empty height and the
        // two empty arguments after the class id write no line.
        EXPECT_EQ(BuildActiveXObject(typed, "", "", "", typed, ""),
                  "<object\r\n  id=\"" + w + "\"\r\n  classid=\"clsid:\"\r\n  width=\"" + w + "\">\r\n</object>")
            << c.typed;
    }
}

TEST(HtmlTagBuilders, ProtocolRewrites)
{
    // The old protocol is cut after its "//", or after the ":" when there is none, and the new one
    // is put in front. Only the first "//" counts: "a//b//c" loses "a//" and keeps "b//c". A name
    // without a protocol just gets the prefix, and the choice " " removes the protocol without
    // adding one.
    struct {
        const char* Href;
        const char* Protocol;
        const char* Want;
    } cases[] = {
        {"http://x", "https://", "https://x"},     {"news:group", "mailto:", "mailto:group"},
        {"mailto:a@b", "news:", "news:a@b"},       {"http://x/y", " ", "x/y"},
        {"page.html", "ftp://", "ftp://page.html"}, {"a//b//c", "file://", "file://b//c"},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplyProtocol(c.Href, c.Protocol), QString(c.Want)) << c.Href << " " << c.Protocol;
    EXPECT_EQ(AnchorProtocols().size(), 10);
}

TEST(HtmlTagBuilders, FontAndColourText)
{
    EXPECT_EQ(BuildFontTag({}), "<font></font>");
    THtmlFontValues v;
    v.Face = "Arial";
    v.Color = QColor(255, 0, 0);
    EXPECT_EQ(BuildFontTag(v), "<font face=\"Arial\" color=\"#FF0000\"></font>");
    THtmlFontValues c;
    c.Color = QColor(0x12, 0x34, 0x56);
    EXPECT_EQ(BuildFontTag(c), "<font color=\"#123456\"></font>");
    // The size is text, not a number, so the sign of a relative size such as "+7" survives.
    THtmlFontValues s;
    s.Size = "+7";
    s.Style = "x:y";
    EXPECT_EQ(BuildFontTag(s), "<font size=\"+7\" style=\"{x:y}\"></font>");
    // Colours are written as six upper-case hex digits, whatever the case of the digits in the
    // source.
    EXPECT_EQ(HtmlColorText(QColor(0xab, 0xcd, 0xef)), "#ABCDEF");
    const QStringList faces = HtmlFontFaces();
    // This has to stop the test on failure, since at(10) below needs at least eleven entries.
    ASSERT_GE(faces.size(), 11);
    EXPECT_EQ(faces.first(), "serif");
    EXPECT_EQ(faces.at(10), "Arial, Helvetica, sans-serif");
}

TEST(HtmlTagBuilders, Form)
{
    EXPECT_EQ(BuildFormTag({}), "<form></form>");
    // A lone "get" writes nothing. It is also the method HTML assumes when none is given, so the
    // form behaves the same.
    EXPECT_EQ(BuildFormTag({"", "get", "", ""}), "<form></form>");
    EXPECT_EQ(BuildFormTag({"send.php", "post", "", ""}), "<form action=\"send.php\" method=\"post\"></form>");
    EXPECT_EQ(BuildFormTag({"", "", "multipart/form-data", "utf-8"}),
              "<form enctype=\"multipart/form-data\" accept-charset=\"utf-8\"></form>");
}

TEST(HtmlTagBuilders, ListSelectAndTextArea)
{
    // One empty item still makes a list line. Lines are joined with CR LF, and none follows the
    // closing tag.
    EXPECT_EQ(BuildListTag({false, "", {""}}), "<ul>\r\n  <li></li>\r\n</ul>");
    EXPECT_EQ(BuildListTag({false, "square", {"a", "b"}}), "<ul type=\"square\">\r\n  <li>a</li>\r\n  <li>b</li>\r\n</ul>");
    EXPECT_EQ(BuildListTag({true, "I", {"x"}}), "<ol type=\"I\">\r\n  <li>x</li>\r\n</ol>");
    EXPECT_EQ(HtmlListTypes(true).size(), 5);
    EXPECT_EQ(HtmlListTypes(false), QStringList({"disc", "square", "circle"}));

    THtmlSelectValues untouched;
    // One option with empty fields makes an empty option element. Compare the case below, where no
    // options at all leave only the select's own two lines. Name and size are written in both,
    // even as "" and "0".
    untouched.Options = {{}};
    EXPECT_EQ(BuildSelectTag(untouched), "<select name=\"\" size=\"1\">\r\n  <option></option>\r\n</select>");
    THtmlSelectValues none;
    none.Size = 0;
    EXPECT_EQ(BuildSelectTag(none), "<select name=\"\" size=\"0\">\r\n</select>");
    THtmlSelectValues one;
    one.Name = "s";
    one.Multiple = true;
    one.Options = {{"A", "1", ""}, {"B", "", "bee"}};
    // The selected option is counted from 1: 2 marks "B", the second entry. The untouched values
    // above mark none.
    one.Selected = 2;
    EXPECT_EQ(BuildSelectTag(one), "<select name=\"s\" size=\"1\" multiple=\"multiple\">\r\n"
                                   "  <option value=\"1\">A</option>\r\n"
                                   "  <option label=\"bee\" selected=\"selected\">B</option>\r\n</select>");

    EXPECT_EQ(BuildTextAreaTag({"msg", 30, 5}), "<textarea name=\"msg\" cols=\"30\" rows=\"5\"></textarea>");
    // A zero is written like any other number here; it does not drop the attribute.
    EXPECT_EQ(BuildTextAreaTag({"", 0, 5}), "<textarea name=\"\" cols=\"0\" rows=\"5\"></textarea>");
}

TEST(HtmlTagBuilders, RelativeReferences)
{
    // Shared leading folders are dropped and each remaining folder of the document costs one
    // "../": from "/w/site/sub" to "/w/other/x.png" only "/w" is shared, so "site" and "sub" give
    // "../../". Two dots within a name, as in "my..pic.png", are no step upwards. In the URL form
    // a character outside ASCII is encoded by its UTF-8 bytes, so "ä" becomes "%C3%A4", while
    // slashes and dots stay.
    struct {
        const char* File;
        const char* Folder;
        const char* Plain;
        const char* Url;
    } cases[] = {
        {"/w/site/img/pic one.png", "/w/site", "img/pic one.png", "img/pic%20one.png"},
        {"/w/pic.png", "/w/site", "../pic.png", "../pic.png"},
        {"/w/other/x.png", "/w/site/sub", "../../other/x.png", "../../other/x.png"},
        {"/w/site/a.png", "", "/w/site/a.png", "/w/site/a.png"},  // a document never saved
        {"/w/site/my..pic.png", "/w/site", "my..pic.png", "my..pic.png"},
        {"/w/Site/a.png", "/w/site", "../Site/a.png", "../Site/a.png"},  // names differ in case
        {"/w/site/ä [1].png", "/w/site", "ä [1].png", "%C3%A4%20%5B1%5D.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelativeReference(QString::fromUtf8(c.File), c.Folder), QString::fromUtf8(c.Plain)) << c.File;
        EXPECT_EQ(RelativeUrlReference(QString::fromUtf8(c.File), c.Folder), QString::fromUtf8(c.Url)) << c.File;
    }
}

TEST(HtmlTagBuilders, WebExtensionList)
{
    for (const char* e : {".html", ".htm", ".c", ".p", ".svg", ".php"}) EXPECT_TRUE(IsWebExtension(e)) << e;
    // The match is exact, dot and case included, so ".HTML" has to be lowered before the call to
    // be found.
    for (const char* e : {".HTML", ".md", "", ".js"}) EXPECT_FALSE(IsWebExtension(e)) << e;
}
