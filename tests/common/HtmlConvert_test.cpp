// THtmlToText: tags, entities, comments and line breaks of the one-pass HTML-to-text conversion.
#include "common/HtmlConvert.h"
#include <gtest/gtest.h>

namespace {

QString Convert(const QString& html) {
    return THtmlToText().Convert(html);
}

QString U(const char16_t* s) {
    return QString::fromUtf16(s);
}

} // namespace

TEST(HtmlToText, TagsBecomeBreaksMarksAndTabs) {
    const struct { const char16_t* Html; const char16_t* Text; } cases[] = {
        {u"<p>Hello</p>", u"Hello\r\n"},
        {u"<P class=x>Hi</P>", u"Hi\r\n"},
        {u"<ol><li>a<li>b</ol>", u"  1. a\r\n  2. b"},
        {u"<ul><li class=\"x\">a<li>b</ul>", u"  - a\r\n  - b"},
        {u"<ol><li>a</ol><ul><li>b</ul><ol><li>c</ol>", u"  1. a\r\n  - b\r\n  1. c"},
        {u"<h1>T</h1>x", u"Tx"},
        {u"a<h1>T</h1>", u"a\r\nT"},
        {u"<H3 id=a>T</H3>", u"T"},
        {u"a<br>b<BR/>c<br />d</br>e", u"a\r\nb\r\nc\r\nd\r\ne"},
        {u"<blockquote>q</BLOCKQUOTE>", u"\"q\""},
        {u"<cite>c</cite>", u"\"c\""},
        {u"<td>1</td><td>2</td>", u"\t1\t\t2\t"},
        {u"<td class=a>1</td>", u"1\t"},
        {u"a<b>c</b>", u"ac"},
        {u"<!DOCTYPE html><html><body>x</body></html>", u"x"},
        {u"a < b", u"a < b"},
        {u"a<1", u"a<1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(U(c.Html)), U(c.Text)) << QString::fromUtf16(c.Html).toStdString();
}

// Every character reference becomes the character it stands for: named ones of the whole list, decimal and
// hexadecimal ones; characters stay themselves (no "(c)", no tab for a no-break space).
TEST(HtmlToText, Entities) {
    const struct { const char16_t* Html; const char16_t* Text; } cases[] = {
        {u"a &lt; b &amp;&amp; c", u"a < b && c"},
        {u"&gt;&quot;", u">\""},
        {u"&ltx", u"<x"},               // a legacy name without its ";" before more letters
        {u"&Eacute;t&eacute;", u"\u00C9t\u00E9"},
        {u"&AElig;&aelig;&szlig;&yuml;&THORN;&thorn;&ETH;&eth;", u"\u00C6\u00E6\u00DF\u00FF\u00DE\u00FE\u00D0\u00F0"},
        {u"&EACUTE;", u"\u00C9"},       // older pages' capitals
        {u"&copy; 2020", u"\u00A9 2020"},
        {u"\u00A9 stays", u"\u00A9 stays"},
        {u"&reg;&trade;", u"\u00AE\u2122"},
        {u"a&nbsp;b", u"a\u00A0b"},
        {u"&hellip;&mdash;&euro;&rarr;&hearts;", u"\u2026\u2014\u20AC\u2192\u2665"},
        {u"&NotEqualTilde;", u"\u2242\u0338"},
        {u"x&#65;y", u"xAy"},
        {u"&#65;", u"A"},
        {u"&#x41;&#X263a;", u"A\u263A"},
        {u"x&#128512;", u"x\U0001F600"},
        {u"&#150;", u"\u2013"},          // what pages mean by the C1 numbers
        {u"x&#99999999999;", u"x&#99999999999;"},
        {u"&unknown; &", u"&unknown; &"},
        {u"&#; &#x;", u"&#; &#x;"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(U(c.Html)), U(c.Text)) << QString::fromUtf16(c.Html).toStdString();
}

// Script and style contents are dropped with their elements, whatever they hold.
TEST(HtmlToText, ScriptsAndStylesAreNoText) {
    const struct { const char16_t* Html; const char16_t* Text; } cases[] = {
        {u"a<script>var x = 1 < 2;</script>b", u"ab"},
        {u"a<SCRIPT type=\"module\">if (a<b) {}</Script >b", u"ab"},
        {u"<style>p { color: red }</style><p>x</p>", u"x\r\n"},
        {u"a<script src=\"x.js\"></script>b", u"ab"},
        {u"a<scripts>b", u"ab"},          // another element
        {u"a<script>never ends", u"a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(U(c.Html)), U(c.Text)) << QString::fromUtf16(c.Html).toStdString();
}

// Items and rows written on one source line still get a line each; the text starts with no empty line.
TEST(HtmlToText, ItemsAndRowsOnOneSourceLine) {
    const struct { const char16_t* Html; const char16_t* Text; } cases[] = {
        {u"<ul><li>one</li><li>two</li></ul>", u"  - one\r\n  - two"},
        {u"<p>Items:</p><ol><li>a</li><li>b</li></ol>", u"Items:\r\n  1. a\r\n  2. b"},
        {u"<ul><li>a<ul><li>b</li></ul></li></ul>", u"  - a\r\n  - b"},
        {u"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", u"\ta\t\tb\t\r\n\tc\t"},
        {u"<ul>\r\n<li>x</li>\r\n<li>y</li>\r\n</ul>", u"  - x\r\n  - y\r\n"},
        {u"<h1>Title</h1><p>Text</p>", u"Title\r\nText\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(U(c.Html)), U(c.Text)) << QString::fromUtf16(c.Html).toStdString();
}

TEST(HtmlToText, SourceLineBreaksNeverStack) {
    const struct { const char16_t* Html; const char16_t* Text; } cases[] = {
        {u"<ul>\r\n<li>x\r\n</ul>", u"  - x\r\n"},
        {u"ab\r\n    cd", u"ab\r\ncd"},                  // indentation of the next line is dropped
        {u"<p>\r\n\tText</p>\r\n", u"Text\r\n"},
        {u"ab\r\n\r\n\r\ncd", u"ab\r\ncd"},
        {u"\r\nab", u"ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(U(c.Html)), U(c.Text)) << QString::fromUtf16(c.Html).toStdString();
}

TEST(HtmlToText, CommentsAndUnterminatedInput) {
    EXPECT_EQ(Convert(U(u"<!-- c -->x")), U(u"x"));
    EXPECT_EQ(Convert(U(u"a-->b")), U(u"ab"));
    EXPECT_EQ(Convert(U(u"a<!-- <p>no</p> -->b")), U(u"ab"));
    // An unterminated comment or tag drops the rest, but keeps its line breaks.
    EXPECT_EQ(Convert(U(u"ab<!-- x\r\ny")), U(u"ab\r\n"));
    EXPECT_EQ(Convert(U(u"ab<a href=\"x\r\ny")), U(u"ab\r\n"));
}

TEST(HtmlToText, TextEdges) {
    EXPECT_EQ(Convert(QString()), QString());
    for (const char16_t* one : {u"x", u"<", u"&", u"\r"}) EXPECT_EQ(Convert(U(one)), U(one));
    EXPECT_EQ(Convert(U(u"ab")), U(u"ab"));
    EXPECT_EQ(Convert(U(u"a&lt;")), U(u"a<"));            // the last character is converted like any other
    EXPECT_EQ(Convert(U(u"ab") + QChar(0) + U(u"<p>")), U(u"ab")); // the text ends at its first U+0000
    EXPECT_EQ(Convert(U(u"ab&#0;cd")), U(u"ab\uFFFDcd")) << "a zero reference never ends the text";
}

TEST(HtmlToText, LongListsDoNotOverrunTheText) {
    QString html = U(u"<ol>");
    QString text;
    for (int i = 1; i <= 150; ++i) {
        html += U(u"<li>x");
        text += (i > 1 ? U(u"\r\n") : QString()) + U(u"  ") + QString::number(i) + U(u". x");
    }
    EXPECT_EQ(Convert(html), text);
}
