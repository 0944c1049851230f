// The style sheet's preview pages: the sample line of each kind of selector (a table), the sheet's rules, the
// page with the sheet in a style element that cannot be closed from the sheet, and the sample file page.
#include "app/web/CssPreview.h"

#include <gtest/gtest.h>

TEST(CssPreviewPages, SelectorLines)
{
    TCssSelectorSampler s(QStringLiteral("https://q.example/"));
    const struct {
        const char* Selector;
        const char* Want;
    } cases[] = {
        {".note", "<div class=\"note\">Class selector: note</div><br />"},
        {"#x", "<div id=\"x\">Id selector: x</div><br />"},
        {"ul li", "<ul><li>Selector: ul<ul><li>Selector: li</li></ul></li></ul><br />"},
        {"p.intro", "<p class=\"intro\">Selector: p.intro</p><br />"},
        {"a[title]", "<a title=\"Attribute created by Qv Quillon\" href=\"https://q.example/\" target=\"_blank\">"
                     "Attribute selector: a[title]</a><br />"},
        {".a .b", "<span class=\"a\"><span class=\"b\">Combined selectors: .a .b</span></span><br />"},
        {"a:hover", ""},
        {"body", ""},
        {"*", ""},
        // A plain tag is sampled once, without regard to case.
        {"h1", "<h1>Selector: h1</h1><br />"},
        {"H1", ""},
        // A missing "]" takes the rest as the token.
        {"input[type", "<form><input type=\"Attribute created by Qv Quillon\" value=\"Element input\" />"
                       "Attribute selector: input[type</form><br />"},
        // Values and labels are markup-escaped: no element comes out of a selector.
        {"a[x=\"><script>\"]", "<a x=\"&gt;&lt;script&gt;\" href=\"https://q.example/\" target=\"_blank\">"
                               "Attribute selector: a[x=&quot;&gt;&lt;script&gt;&quot;]</a><br />"},
        {".q\"><script>", "<div class=\"q&quot;&gt;&lt;script&gt;\">Class selector: q&quot;&gt;&lt;script&gt;</div><br />"},
    };
    for (const auto& c : cases) EXPECT_EQ(s.SelectorLine(QString::fromUtf8(c.Selector)), QString::fromUtf8(c.Want)) << c.Selector;
}

TEST(CssPreviewPages, RuleSelectorsFromTheFoldHeads)
{
    const QStringList lines = {
        ".note {color:red}",        // 0
        "h2,",                      // 1  a list broken after "," belongs to the head below
        "h3 {",                     // 2
        "  margin: 0",              // 3
        "}",                        // 4
        "@media print {",           // 5  an at-rule heads no rule
        "  p.x {",                  // 6  nested rules count
        "  }",                      // 7
        "}",                        // 8
        "ul",                       // 9  no brace: the lines below up to the brace
        "li",                       // 10 (a head mark here is part of the head above)
        "{",                        // 11
        "}",                        // 12
        "/* c */ .c { }",           // 13
        "} .d {",                   // 14
        "em",                       // 15 no brace before an empty line
        "",                         // 16
        "b {",                      // 17
    };
    EXPECT_EQ(CssRuleSelectorsAt(lines, {0, 2, 5, 6, 9, 10, 13, 14, 15, 17, 40}),
              QStringList({".note", "h2, h3", "p.x", "ul li", ".c", ".d", "em", "b"}));
    // Only marked rows head rules: the text between them is never scanned for braces.
    EXPECT_EQ(CssRuleSelectorsAt(lines, {6}), QStringList({"p.x"}));
    EXPECT_TRUE(CssRuleSelectorsAt(lines, {}).isEmpty());
}

TEST(CssPreviewPages, SelectorPageAndSampleFile)
{
    const QString sheet = "/* head */\n.note {color:red}\nh2,\nh3 { margin: 0 }\n@media print { p { x: y } }\n"
                          "p::after { content: \"</style><script>alert(1)</script>\" }\n";
    EXPECT_EQ(CssRuleSelectors(sheet), QStringList({".note", "h2, h3", "p::after"}));
    TCssSelectorSampler s;
    const QString page = s.SelectorPage(sheet, "/w/my site", CssRuleSelectors(sheet));
    EXPECT_TRUE(page.startsWith("<html><head><title>Preview</title>\r\n<base href=\"file:///w/my site/\" />\r\n"
                                "<style type=\"text/css\"><!--\r\n"));
    EXPECT_TRUE(page.contains("<div class=\"note\">Class selector: note</div><br />"));
    EXPECT_TRUE(page.contains("<h2>Selector: h2</h2><br />\r\n<h3>Selector: h3</h3><br />"));
    EXPECT_FALSE(page.contains("</style><script>")) << "the sheet cannot end its style element";
    EXPECT_TRUE(page.contains("<\\/style><script>"));
    EXPECT_TRUE(page.endsWith("</body></html>\r\n"));

    const QString withHead = CssSamplePage("<html><head><title>t</title></head><body>b</body></html>", ".a{}", "/w");
    EXPECT_EQ(withHead, "<html><head><title>t</title>\r\n<base href=\"file:///w/\" />\r\n<style type=\"text/css\"><!--\r\n"
                        ".a{}\r\n--></style></head><body>b</body></html>");
    EXPECT_EQ(CssSamplePage("<html lang=\"en\"><body>b</body></html>", ".a{}", "/w"),
              "<html lang=\"en\"><head>\r\n<base href=\"/w/\">\r\n<style type=\"text/css\"><!--\r\n.a{}\r\n--></style></head>"
              "<body>b</body></html>");
    EXPECT_EQ(CssSamplePage("<p>no page</p>", ".a{}", "/w"), "<p>no page</p>");
}
