// The abbreviation engine on a small snippet file and word list of its own, and on the shipped files.
#include "app/emmet/Emmet.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>

// Failures show the text, breaks and tabs escaped.
void PrintTo(const QString& S, std::ostream* Out) {
    // Google Test finds this function through the argument's type, so it stands in the global
    // namespace with QString and not in the unnamed one below. S is constant, hence the copy.
    QString t = S;
    t.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
    t.replace(QLatin1String("\t"), QLatin1String("\\t"));
    *Out << '"' << t.toStdString() << '"';
}

namespace {

// Both paths start at the source folder, so the tests read the files in the tree and do not depend
// on the working directory.
QString Fixture(const char* Name) { return QvTestSourceDir() + QStringLiteral("/tests/app/emmet/data/") + QLatin1String(Name); }
QString Shipped(const char* Name) { return QvTestSourceDir() + QStringLiteral("/InstallData/Data/") + QLatin1String(Name); }

// The options the commands pass: the option file's defaults, the caret marks kept visible as "|".
TExpandOptions Glue() {
    TExpandOptions o = ReadExpandOptions(QString(), QStringLiteral("html"));
    // With this on, the same marks come back as numbered stops, ${1}, ${2} and so on.
    o.AlwaysReturnIndexedTabStops = false;
    return o;
}

// Wraps the engine call so that a test names just what it needs. An empty Sel means that nothing
// is selected. The engine fills two local variables, and they are copied out only where the caller
// passed a pointer.
QString Expand(TEmmet& E, const QString& Abbr, const QString& Syntax, const TExpandOptions& Opt,
               const QString& Sel = QString(), QString* Section = nullptr, bool* Multi = nullptr) {
    QString section;
    bool multi = false;
    const QString r = E.ExpandAbbreviation(Abbr, Syntax, Sel, section, multi, Opt);
    if (Section) *Section = section;
    if (Multi) *Multi = multi;
    return r;
}

// The engine breaks lines with CR LF, while the expectations are easier to read with "\n". Text
// that already holds CR LF must not be passed, as its CR would be doubled.
QString Crlf(const char* Text) { return QString::fromUtf8(Text).replace(QLatin1String("\n"), QLatin1String("\r\n")); }

struct Case {
    const char* Abbr;
    const char* Expected;  // "\n" stands for CR LF
};

// The worked results of the markup expansion (profile html, element map ul -> li, no validation list).
const Case kWorkedHtml[] = {
    {"div#main.content", "<div id=\"main\" class=\"content\">|</div>"},
    {"ul>li.item$*3",
     "<ul>\n\t<li class=\"item1\">|</li>\n\t<li class=\"item2\">|</li>\n\t<li class=\"item3\">|</li>\n</ul>"},
    {"ul>.x", "<ul>\n\t<li class=\"x\">|</li>\n</ul>"},
    {"div+p", "<div>|</div>\n<p>|</p>\n"},
    {"div>span+p", "<div><span>|</span><p>|</p></div>"},
    {"html>head+body", "<html>\n<head>|</head>\n<body>|</body>\n</html>"},
    {"span>.y", "<span><span class=\"y\">|</span></span>"},
    {"p{Hello}", "<p>Hello</p>"},
    {"li.item$$$*2", "<li class=\"item001\">|</li>\n<li class=\"item002\">|</li>"},
    {"li*", ""},
    {"ul>li a", "<ul></ul>"},
    {"li.i$@-*3", "<li class=\"i3\">|</li>\n<li class=\"i2\">|</li>\n<li class=\"i1\">|</li>"},
    {"li.i$@-2*3", "<li class=\"i4\">|</li>\n<li class=\"i3\">|</li>\n<li class=\"i2\">|</li>"},
    {"li.i$@5*2", "<li class=\"i5\">|</li>\n<li class=\"i6\">|</li>"},
    {"div>p^span", "<div>\n\t<p>|</p>\n|</div>\n<span>\n</span>"},
    {"a+li*2", "<a href=\"\">|</a><li>|</li>\n<li>|</li>"},
    {"div[title=x]#a", "<div title=\"x\">|</div>"},
    {"div#a[title=x]", "<div title=\"x\" id=\"a\">|</div>"},
    {"a\"b>c\"", "<a\"b>c\">|</a\"b>c\">"},
};

// Style sheet abbreviations the shipped file answers alike.
const Case kWorkedCss[] = {
    {"m", "margin: |;"},
    {"-m", "-webkit-margin: |;\n-moz-margin: |;\nmargin: |;"},
    {"-w-m", "-webkit-margin: |;\nmargin: |;"},
    {"-m-m", "-moz-margin: |;\nmargin: |;"},
    {"-x-m", "margin: |;"},
    {"d", "display: block;"},
    {"nosuch", ""},
};

// Runs on the fixture and on the shipped files alike, so a row may use only entries on which both
// sets agree.
void CheckWorked(TEmmet& E) {
    // In li.i$@-2*3 the last copy gets the base 2, so the numbers run 4, 3, 2. Three $ pad to
    // three digits, 001 and 002. A bare li* takes its count from the selection, and none is given,
    // so nothing comes out.
    for (const Case& c : kWorkedHtml)
        EXPECT_EQ(Expand(E, QString::fromUtf8(c.Abbr), QStringLiteral("html"), Glue()), Crlf(c.Expected)) << c.Abbr;
    // A leading dash adds the vendor lines before the plain one. Letters between two dashes choose
    // among them: -w-m gives webkit alone, -m-m moz alone, and the unknown x leaves just the plain
    // property.
    for (const Case& c : kWorkedCss)
        EXPECT_EQ(Expand(E, QString::fromUtf8(c.Abbr), QStringLiteral("css"), Glue()), Crlf(c.Expected)) << c.Abbr;
}

// Google Test builds a new fixture for each test, so a repetition limit or a validation list set
// in one does not reach the next.
class EmmetTest : public testing::Test {
protected:
    TEmmet E{Fixture("Snippets.ini"), Fixture("Lorem.txt")};
};

TEST_F(EmmetTest, WorkedResultsOfTheFixture) { CheckWorked(E); }

TEST(EmmetShipped, WorkedResultsOfTheShippedFiles) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    CheckWorked(E);
    // A profile passes with snippets or with abbreviations; it need not have both.
    for (const char* p : {"html", "xml", "xsl", "css", "scss", "sass", "less", "jsx", "md"}) {
        QStringList names;
        EXPECT_TRUE(E.GetSnippetNames(QString::fromLatin1(p), names) || E.GetAbbreviationNames(QString::fromLatin1(p), names)) << p;
    }
    // The opening two words are fixed and the rest are drawn at random, so the check ends after
    // them.
    EXPECT_TRUE(Expand(E, QStringLiteral("lorem5"), QStringLiteral("html"), Glue()).startsWith(QLatin1String("Lorem ipsum ")));
}

// A property abbreviation with numbers: pixels for whole numbers, the short units, several values, a sign.
TEST(EmmetShipped, StyleSheetValues) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    // A dash right after the name is a sign, so m-5 is -5px. After a number it separates values,
    // so m10-20 gives two and m10--5 gives 10px and -5px. Zero, line-height and z-index take no
    // unit. An unknown unit, as in m10x20y, or a number for display, as in d5, gives no expansion.
    const Case cases[] = {
        {"m10", "margin: 10px;"}, {"p5", "padding: 5px;"}, {"w100p", "width: 100%;"}, {"m10-20", "margin: 10px 20px;"},
        {"m-5", "margin: -5px;"}, {"m10--5", "margin: 10px -5px;"}, {"lh1.5", "line-height: 1.5;"}, {"m0", "margin: 0;"},
        {"fz2e", "font-size: 2em;"}, {"fz1.5r", "font-size: 1.5rem;"}, {"z10", "z-index: 10;"}, {"h50vh", "height: 50vh;"},
        {"bgc", "background-color: ${1:#fff};"}, {"m10x20y", ""}, {"d5", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(E, QString::fromUtf8(c.Abbr), QStringLiteral("css"), Glue()), Crlf(c.Expected)) << c.Abbr;
}

// "!" is the HTML5 page: doctype, language, charset, viewport, title, and the caret in the body.
TEST(EmmetShipped, TheHtml5Page) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    // The numbered stops stay in the result although Glue() does not ask for them, since they come
    // from the snippet itself. The third has no default text and marks the place in the body.
    EXPECT_EQ(Expand(E, QStringLiteral("!"), QStringLiteral("html"), Glue()),
              Crlf("<!DOCTYPE html>\n<html lang=\"${1:en}\">\n<head>\n\t<meta charset=\"UTF-8\" />\n"
                   "\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n"
                   "\t<title>${2:Document}</title>\n</head>\n<body>\n\t${3}\n</body>\n</html>"));
}

// A bar written "\\|" is text (a Markdown table's), left escaped for the editor; the others are caret stops.
TEST(EmmetShipped, MarkdownTableBarsAreText) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    TExpandOptions o = Glue();
    // Caret stops now come out as ${n}, so a bar still seen in the result can only be one of the
    // text.
    o.AlwaysReturnIndexedTabStops = true;
    EXPECT_EQ(Expand(E, QStringLiteral("table"), QStringLiteral("md"), o),
              Crlf("\\| ${1:Column} \\| ${2:Column} \\|\n\\| --- \\| --- \\|\n\\| ${3} \\|  \\|"));
}

TEST_F(EmmetTest, RepetitionIsCappedAndCountsTheSelection) {
    // 5000 copies are asked for and the limit in force at the start allows 1000.
    EXPECT_EQ(Expand(E, QStringLiteral("li*5000"), QStringLiteral("html"), Glue()).count(QLatin1String("<li>")), 1000);
    E.SetMultiplicationMax(3);
    EXPECT_EQ(Expand(E, QStringLiteral("li*5"), QStringLiteral("html"), Glue()).count(QLatin1String("<li>")), 3);
    // Set back so that the three items below come from the selection and not from the limit of 3.
    E.SetMultiplicationMax(1000);
    // Without a number li* makes one copy per selected line. The break after c ends that line and
    // does not add an empty fourth item.
    EXPECT_EQ(Expand(E, QStringLiteral("li*"), QStringLiteral("html"), Glue(), QStringLiteral("a\r\nb\r\nc\r\n")),
              Crlf("<li>a</li>\n<li>b</li>\n<li>c</li>"));
}

TEST_F(EmmetTest, ProfilesTypesAndExtends) {
    // No type, or no section: the abbreviation comes back as typed.
    EXPECT_EQ(Expand(E, QStringLiteral("div>p"), QStringLiteral("notype"), Glue()), QStringLiteral("div>p"));
    EXPECT_EQ(Expand(E, QStringLiteral("div>p"), QStringLiteral("nosection"), Glue()), QStringLiteral("div>p"));
    // One level of extends: the third profile's entries are not found from the first.
    QString section;
    EXPECT_EQ(Expand(E, QStringLiteral("fromsecond"), QStringLiteral("first"), Glue(), QString(), &section),
              QStringLiteral("<em>|</em>"));
    // The section handed back is the one the entry was found in, not the one asked for.
    EXPECT_EQ(section, QStringLiteral("second"));
    // The unknown name is then taken as a tag of its own.
    EXPECT_EQ(Expand(E, QStringLiteral("fromthird"), QStringLiteral("first"), Glue()),
              QStringLiteral("<fromthird>|</fromthird>"));
    QStringList names;
    // The list of names follows the same single level of extends.
    EXPECT_TRUE(E.GetAbbreviationNames(QStringLiteral("first"), names));
    EXPECT_EQ(names, QStringList{QStringLiteral("fromsecond")});
    // Keys differing only in case: the first wins, both are listed.
    EXPECT_EQ(Expand(E, QStringLiteral("twice"), QStringLiteral("html"), Glue()), QStringLiteral("<b>|</b>"));
    // Emptied so that the names found below are those of html alone.
    names.clear();
    E.GetAbbreviationNames(QStringLiteral("html"), names);
    EXPECT_TRUE(names.contains(QStringLiteral("Twice")) && names.contains(QStringLiteral("twice")));
    // "xslt" reads the sections of xsl, which extends html.
    EXPECT_EQ(Expand(E, QStringLiteral("tm"), QStringLiteral("xslt"), Glue(), QString(), &section),
              QStringLiteral("<xsl:template match=\"\">|</xsl:template>"));
    EXPECT_EQ(section, QStringLiteral("xsl"));
    EXPECT_EQ(Expand(E, QStringLiteral("bq"), QStringLiteral("xsl"), Glue(), QString(), &section),
              QStringLiteral("<blockquote>|</blockquote>"));
    EXPECT_EQ(section, QStringLiteral("html"));
    // A literal tag typed in markup is not expanded.
    EXPECT_EQ(Expand(E, QStringLiteral("<div>"), QStringLiteral("html"), Glue()), QString());
}

TEST(EmmetData, SyntaxProfilesAndOptionFile) {
    // One call of GetEmmetSyntaxString with its expected answer. An empty Profile means that no
    // profile is found.
    struct Row {
        const char* Caption;
        bool Has;
        bool Css;
        const char* Name;
        const char* Profile;
    };
    // The Name of the inner syntax weighs more than the Caption: PHP with Html gives html, but PHP
    // with PHP gives nothing. Without a Name, SVG still gives svg while x gives nothing. Some
    // answers need the right Caption too, as "html" under x stays empty.
    const Row rows[] = {
        {"Html", true, false, "Html", "html"}, {"xHtml", true, false, "xHtml", "html"},
        {"PHP", true, false, "Html", "html"},  {"PHP", true, false, "PHP", ""},
        {"SVG", true, true, "Style", "css"},    {"SVG", true, false, "XML", "svg"},
        {"SVG", false, false, "", "svg"},       {"XML", true, false, "XML", "xml"},
        {"JS", true, false, "JScript", "jsx"},  {"XSLT", true, false, "XSLT", "xsl"},
        {"x", true, false, "scss", "scss"},     {"x", true, false, "less", "less"},
        {"x", true, false, "Markdown", "md"},   {"x", true, false, "html", ""},
        {"CSS", true, false, "css", "css"},     {"x", false, false, "", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetEmmetSyntaxString(QString::fromLatin1(r.Caption), r.Has, r.Css, QString::fromLatin1(r.Name)),
                  QString::fromLatin1(r.Profile))
            << r.Caption << " " << r.Name;

    // The caption is compared with its case: "PHP" with html reads the php options, "php" keeps
    // those of html.
    EXPECT_EQ(SnippetsOptionProfile(QStringLiteral("PHP"), QStringLiteral("html")), QStringLiteral("php"));
    EXPECT_EQ(SnippetsOptionProfile(QStringLiteral("php"), QStringLiteral("html")), QStringLiteral("html"));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/SnippetsConfig.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[php]\r\nIndentChilds=0\r\nAddSlashToEmptyTags=true\r\nAlwaysAddNewLine=2\r\nWordwrapAt=60\r\n");
    // Closing writes out the buffered text; before that a reader could find the file empty.
    f.close();
    const TExpandOptions php = ReadExpandOptions(path, QStringLiteral("php"));
    EXPECT_FALSE(php.IndentChilds);
    EXPECT_TRUE(php.AddSlashToEmptyTags);  // "true" is no number: the default
    EXPECT_TRUE(php.AlwaysAddNewLine);     // any number but 0
    EXPECT_EQ(php.WordwrapAt, 60);
    // The file has no html section, so the values are the defaults, such as 80 for WordwrapAt
    // against the 60 read for php.
    const TExpandOptions html = ReadExpandOptions(path, QStringLiteral("html"));
    EXPECT_TRUE(html.IndentChilds);
    EXPECT_FALSE(html.TrimLineMarkers);
    EXPECT_EQ(html.WordwrapAt, 80);
    // Read at every access: an edit applies at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing empties the file first, so this one entry is all it holds. The value
    // changes from 0 to 1, which a remembered result would miss.
    f.write("[php]\r\nIndentChilds=1\r\n");
    f.close();
    EXPECT_TRUE(ReadExpandOptions(path, QStringLiteral("php")).IndentChilds);
    // The entry without options: a new line per element only for xml.
    EXPECT_TRUE(DefaultExpandOptions(QStringLiteral("xml")).AlwaysAddNewLine);
    EXPECT_FALSE(DefaultExpandOptions(QStringLiteral("html")).AlwaysAddNewLine);
    // The two sources differ here: DefaultExpandOptions trims line markers, while the html options
    // read above from a file without that section do not.
    EXPECT_TRUE(DefaultExpandOptions(QStringLiteral("html")).TrimLineMarkers);
}

TEST_F(EmmetTest, TypedFilters) {
    const TExpandOptions o = Glue();
    // The e filter writes the angle brackets as entities, so the markup shows as text on a page.
    EXPECT_EQ(Expand(E, QStringLiteral("div|e"), QStringLiteral("html"), o), QStringLiteral("&lt;div&gt;|&lt;/div&gt;"));
    // A typed filter holds for its own expansion and is gone in the next one.
    EXPECT_EQ(Expand(E, QStringLiteral("p"), QStringLiteral("html"), o), QStringLiteral("<p>|</p>"));
    // A profile without "filters" takes no typed filters: the bar stays in the abbreviation.
    EXPECT_TRUE(Expand(E, QStringLiteral("div|e"), QStringLiteral("plain"), o).contains(QLatin1String("div|e")));
    // The s filter keeps everything on one line, without the breaks that p would otherwise get
    // inside div.
    EXPECT_EQ(Expand(E, QStringLiteral("div>p|s"), QStringLiteral("html"), o), QStringLiteral("<div><p>|</p></div>"));
    // The c filter puts a comment with the id or class behind the closing tag and ends each with a
    // break. In the next case p has neither, so it gets none.
    EXPECT_EQ(Expand(E, QStringLiteral("div#a+div#b|c"), QStringLiteral("html"), o),
              Crlf("<div id=\"a\">|</div>\n<!-- /#a -->\n<div id=\"b\">|</div>\n<!-- /#b -->\n"));
    EXPECT_EQ(Expand(E, QStringLiteral("div.x>p|c"), QStringLiteral("html"), o),
              Crlf("<div class=\"x\">\n\t<p>|</p>\n</div>\n<!-- /.x -->\n"));
    // An element without a closing tag gets no comment.
    EXPECT_EQ(Expand(E, QStringLiteral("img#x|c"), QStringLiteral("html"), o),
              Crlf("<img src=\"\" alt=\"\" id=\"x\" />\n"));
    // w60 wraps at 60, "w" at the configured column, W60 is no wrap filter.
    auto longest = [](const QString& t) {
        // The length of the longest line in characters, without its CR LF.
        qsizetype m = 0;
        for (const QString& l : t.split(QLatin1String("\r\n"))) m = std::max(m, l.size());
        return m;
    };
    // The limit is 31 and not 30, as a wrapped line keeps the blank at its end. For the configured
    // column of 80 it is 81 in the same way.
    EXPECT_LE(longest(Expand(E, QStringLiteral("lorem60|w30"), QStringLiteral("html"), o)), 31);
    // Some line longer than 31 shows that a plain "w" does not fall back to the narrow width used
    // just before.
    EXPECT_GT(longest(Expand(E, QStringLiteral("lorem60|w"), QStringLiteral("html"), o)), 31);
    EXPECT_LE(longest(Expand(E, QStringLiteral("lorem60|w"), QStringLiteral("html"), o)), 81);
    // With a capital W the text stays on a single line.
    EXPECT_FALSE(Expand(E, QStringLiteral("lorem60|W30"), QStringLiteral("html"), o).contains(u'\n'));
}

TEST_F(EmmetTest, TabStopsAndPlaceholders) {
    TExpandOptions o = Glue();
    o.AlwaysReturnIndexedTabStops = true;
    // Each caret mark gets the next number in the order of the text.
    EXPECT_EQ(Expand(E, QStringLiteral("a+b+i"), QStringLiteral("html"), o),
              QStringLiteral("<a href=\"\">${1}</a><b>${2}</b><i>${3}</i>"));
    // The snippet already brings stop 1, so the marks after it go on with 2 and 3.
    EXPECT_EQ(Expand(E, QStringLiteral("ph1+b+i"), QStringLiteral("html"), o),
              QStringLiteral("<b>${1:one}</b><b>${2}</b><i>${3}</i>"));
    // The second copy would repeat number 1, and the editor would take the two as one stop. It is
    // raised by the count so far and becomes 2.
    EXPECT_EQ(Expand(E, QStringLiteral("ph1+ph1"), QStringLiteral("html"), o),
              QStringLiteral("<b>${1:one}</b><b>${2:one}</b>"));
    // 9 + 1 has more digits: kept.
    EXPECT_EQ(Expand(E, QStringLiteral("ph1+ph9"), QStringLiteral("html"), o),
              QStringLiteral("<b>${1:one}</b><i>${9:nine}</i>"));
    // A placeholder whose number is no number stays text.
    EXPECT_EQ(Expand(E, QStringLiteral("phx"), QStringLiteral("html"), Glue()),
              QStringLiteral("<s>${x:name} ${x}</s>"));
    // Without the option, bars become stops only after a snippet placeholder was counted.
    EXPECT_EQ(Expand(E, QStringLiteral("cc:ie"), QStringLiteral("html"), Glue()),
              Crlf("<!--[if IE]>\n\t|\n<![endif]-->"));
    // The option is off, but ph1 has brought a counted stop, so the bar inside i becomes ${2}. In
    // cc:ie above there was none and the bar stayed.
    EXPECT_EQ(Expand(E, QStringLiteral("ph1+i"), QStringLiteral("html"), Glue()),
              QStringLiteral("<b>${1:one}</b><i>${2}</i>"));
    // A snippet name holding "#", "." and "{" is found whole.
    EXPECT_EQ(Expand(E, QStringLiteral("a.b#c{d}"), QStringLiteral("html"), Glue()), QStringLiteral("whole"));
}

TEST_F(EmmetTest, ElementsAbbreviationsAndValidation) {
    // Unquoted, bare and single-quoted values all come out in double quotes, with a blank in front
    // so that the result can follow the tag name directly.
    EXPECT_EQ(E.FormatAttributes(QStringLiteral("type=text disabled title='a b'")),
              QStringLiteral(" type=\"text\" disabled=\"\" title=\"a b\""));
    EXPECT_EQ(E.FormatAttributes(QStringLiteral("x")), QStringLiteral(" x=\"\""));
    // A quote that is never closed runs to the end of the text.
    EXPECT_EQ(E.FormatAttributes(QStringLiteral("a=\"1 2\" b='3")), QStringLiteral(" a=\"1 2\" b=\"3"));
    TExpandOptions o = Glue();
    // The attributes typed come after href, which the entry for a brings along.
    EXPECT_EQ(Expand(E, QStringLiteral("a#top.x[title=t]"), QStringLiteral("html"), o),
              QStringLiteral("<a href=\"\" class=\"x\" id=\"top\" title=\"t\">|</a>"));
    // A typed value fills the attribute the entry already has, so href does not appear twice.
    EXPECT_EQ(Expand(E, QStringLiteral("a[href=x.html]"), QStringLiteral("html"), o),
              QStringLiteral("<a href=\"x.html\">|</a>"));
    EXPECT_EQ(Expand(E, QStringLiteral("img.p"), QStringLiteral("html"), o),
              QStringLiteral("<img src=\"\" alt=\"\" class=\"p\" />"));
    // With nothing after it, the plus does not add a sibling but belongs to the abbreviation
    // "dl+", which stands for the list with its usual children.
    EXPECT_EQ(Expand(E, QStringLiteral("dl+"), QStringLiteral("html"), o), Crlf("<dl>\n\t<dt>|</dt>\n\t<dd>|</dd>\n</dl>"));
    // Changes only the end of elements without a closing tag, from " />" to ">".
    o.AddSlashToEmptyTags = false;
    EXPECT_EQ(Expand(E, QStringLiteral("img"), QStringLiteral("html"), o), QStringLiteral("<img src=\"\" alt=\"\">"));
    // An abbreviation naming itself ends at the depth bound with no expansion.
    EXPECT_EQ(Expand(E, QStringLiteral("self"), QStringLiteral("html"), Glue()), QString());

    // One validation list per profile, replaced by a newer one.
    E.AddHTMLTagListForValidation(QStringLiteral("html"), {QStringLiteral("div"), QStringLiteral("P")});
    // The list holds "P" and the abbreviation p, which match without regard to case. The span is
    // not listed and is dropped, while the rest still expands.
    EXPECT_EQ(Expand(E, QStringLiteral("div>p+span"), QStringLiteral("html"), Glue()), Crlf("<div>\n\t<p>|</p>\n</div>"));
    // xsl has no list of its own, and the one set for html does not apply to it, although xsl
    // extends html.
    EXPECT_EQ(Expand(E, QStringLiteral("span"), QStringLiteral("xsl"), Glue()), QStringLiteral("<span>|</span>"));
    E.AddHTMLTagListForValidation(QStringLiteral("html"), {QStringLiteral("span")});
    EXPECT_EQ(Expand(E, QStringLiteral("span"), QStringLiteral("html"), Glue()), QStringLiteral("<span>|</span>"));
    // The newer list took the place of the first one and was not added to it, so div is refused
    // now.
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), Glue()), QString());
}

TEST_F(EmmetTest, WrappingASelection) {
    TExpandOptions o = Glue();
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), o, QStringLiteral("hello")),
              QStringLiteral("<div>hello</div>"));
    // A selection of several lines is set on lines of its own, one tab deeper, and a break follows
    // the closing tag. The single line above stays between the tags.
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), o, QStringLiteral("one\r\ntwo")),
              Crlf("<div>\n\tone\n\ttwo\n</div>\n"));
    // Already indented text keeps its indentation.
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), o, QStringLiteral("\tone\r\n\ttwo")),
              Crlf("<div>\n\tone\n\ttwo\n</div>\n"));
    // $# names the place for the selection, and the text goes there.
    EXPECT_EQ(Expand(E, QStringLiteral("p>a{$#}"), QStringLiteral("html"), o, QStringLiteral("x")),
              QStringLiteral("<p><a href=\"\">x</a></p>"));
    o.TrimLineMarkers = true;
    // The markers "1. " and "- " would repeat what the list itself shows, so with the option on
    // they are cut off.
    EXPECT_EQ(Expand(E, QStringLiteral("ul>li*"), QStringLiteral("html"), o, QStringLiteral("1. one\r\n- two")),
              Crlf("<ul>\n\t<li>one</li>\n\t<li>two</li>\n</ul>"));
    o.TrimLineMarkers = false;
    EXPECT_EQ(Expand(E, QStringLiteral("ul>li*"), QStringLiteral("html"), o, QStringLiteral("1. one\r\n- two")),
              Crlf("<ul>\n\t<li>1. one</li>\n\t<li>- two</li>\n</ul>"));
    o.Wordwrap = true;
    o.WordwrapAt = 12;
    o.TabSize = 2;
    // With the tab taken as 2 columns, "aaa bbb ccc" would end at column 13, past the limit of 12.
    // So ccc moves down, where ddd from the next selected line joins it. The blank after bbb stays
    // at the end of its line.
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), o, QStringLiteral("aaa bbb ccc\r\nddd")),
              Crlf("<div>\n\taaa bbb \n\tccc ddd\n</div>\n"));
}

TEST_F(EmmetTest, StyleSheetsAndMarkdown) {
    bool multi = false;
    EXPECT_EQ(Expand(E, QStringLiteral("-m"), QStringLiteral("css"), Glue(), QString(), nullptr, &multi),
              Crlf("-webkit-margin: |;\n-moz-margin: |;\nmargin: |;"));
    // Set when the property comes out on several lines, one for each prefix. The unknown prefix x
    // below leaves one line and the flag off.
    EXPECT_TRUE(multi);
    EXPECT_EQ(Expand(E, QStringLiteral("-x-m"), QStringLiteral("css"), Glue(), QString(), nullptr, &multi),
              QStringLiteral("margin: |;"));
    EXPECT_FALSE(multi);
    // A value holding ": " gains a second blank; with a prefix every colon gains one.
    EXPECT_EQ(Expand(E, QStringLiteral("p"), QStringLiteral("css"), Glue()), QStringLiteral("padding:  ${1:0};"));
    // No blank follows the colon in "http:", so the value is left as it is.
    EXPECT_EQ(Expand(E, QStringLiteral("bg"), QStringLiteral("css"), Glue()),
              QStringLiteral("background: url(http://x/y.png);"));
    // With the prefix the colon in "http:" gains a blank as well, on both lines. The expectation
    // pins the result exactly as the engine gives it.
    EXPECT_EQ(Expand(E, QStringLiteral("-w-bg"), QStringLiteral("css"), Glue()),
              Crlf("-webkit-background: url(http: //x/y.png);\nbackground: url(http: //x/y.png);"));
    QString section;
    EXPECT_EQ(Expand(E, QStringLiteral("d"), QStringLiteral("scss"), Glue(), QString(), &section),
              QStringLiteral("display: block;"));
    // scss has no entry for d itself; the answer comes from css.
    EXPECT_EQ(section, QStringLiteral("css"));

    EXPECT_EQ(Expand(E, QStringLiteral("h1"), QStringLiteral("md"), Glue()), QStringLiteral("# |"));
    const QString five = Expand(E, QStringLiteral("@l5"), QStringLiteral("md"), Glue());
    EXPECT_TRUE(five.startsWith(QLatin1String("Lorem ipsum "))) << five.toStdString();
    // The two opening words count towards the five.
    EXPECT_EQ(five.split(u' ').size(), 5) << five.toStdString();
    EXPECT_TRUE(five.endsWith(u'.'));
    const QString para = Expand(E, QStringLiteral("para"), QStringLiteral("md"), Glue());
    EXPECT_EQ(para.split(u' ').size(), 5);
    // The break belongs to the snippet, and splitting at blanks leaves it attached to the fifth
    // word.
    EXPECT_TRUE(para.endsWith(QLatin1String("\r\n")));
}

TEST_F(EmmetTest, PlaceholderTextTokens) {
    const TExpandOptions o = Glue();
    // Skipping empty parts keeps a doubled blank from counting as a word.
    auto words = [](const QString& t) { return t.split(u' ', Qt::SkipEmptyParts).size(); };
    const QString thirty = Expand(E, QStringLiteral("lorem"), QStringLiteral("html"), o);
    EXPECT_TRUE(thirty.startsWith(QLatin1String("Lorem ipsum ")));
    // 30 is the count when no number is typed.
    EXPECT_EQ(words(thirty), 30);
    EXPECT_EQ(words(Expand(E, QStringLiteral("lorem5"), QStringLiteral("html"), o)), 5);
    // Two words leave no room for random ones, so here the whole text can be compared.
    EXPECT_EQ(Expand(E, QStringLiteral("lorem2"), QStringLiteral("html"), o), QStringLiteral("Lorem ipsum."));
    // A letter after the digits means that this is no placeholder token, so the whole word becomes
    // a tag name.
    EXPECT_EQ(Expand(E, QStringLiteral("lorem5x"), QStringLiteral("html"), o), QStringLiteral("<lorem5x>|</lorem5x>"));
    EXPECT_EQ(Expand(E, QStringLiteral("loremipsum"), QStringLiteral("html"), o),
              QStringLiteral("<loremipsum>|</loremipsum>"));
    // Text has no inside, yet the p typed after ">" is not lost.
    const QString withP = Expand(E, QStringLiteral("lorem5>p"), QStringLiteral("html"), o);
    EXPECT_TRUE(withP.startsWith(QLatin1String("Lorem ipsum "))) << withP.toStdString();
    EXPECT_TRUE(withP.contains(QLatin1String("<p>|</p>"))) << withP.toStdString();
    // The text ends with its full stop and the next element follows without a blank.
    const QString plusB = Expand(E, QStringLiteral("lorem5+b"), QStringLiteral("html"), o);
    EXPECT_TRUE(plusB.startsWith(QLatin1String("Lorem ipsum ")) && plusB.endsWith(QLatin1String(".<b>|</b>")))
        << plusB.toStdString();
    const QString inP = Expand(E, QStringLiteral("p>lorem4"), QStringLiteral("html"), o);
    EXPECT_TRUE(inP.startsWith(QLatin1String("<p>Lorem ipsum ")) && inP.endsWith(QLatin1String(".</p>")))
        << inP.toStdString();
    // The second text of one expansion starts with a capitalised word of the list.
    const QString two = Expand(E, QStringLiteral("p{@lorem3}+p{@lorem3}"), QStringLiteral("html"), o);
    // The 3 skips "<p>" and gives the index of the first letter of the second text.
    const qsizetype second = two.lastIndexOf(QLatin1String("<p>")) + 3;
    EXPECT_TRUE(two[second].isUpper()) << two.toStdString();
    // (not the fixed opening again: a random pick of "lorem" from the list may still come first)
    EXPECT_NE(two.mid(second, 11), QStringLiteral("Lorem ipsum"));
    // Each repeated copy gets words of its own count.
    const QString items = Expand(E, QStringLiteral("li*3>lorem4"), QStringLiteral("html"), o);
    // The words of the copies are random, so the number of items is what can be checked.
    EXPECT_EQ(items.count(QLatin1String("<li>")), 3) << items.toStdString();
}

TEST_F(EmmetTest, WrappedPlaceholderText) {
    TEmmet W(Fixture("Snippets.ini"), Fixture("Lorem.txt"));
    TExpandOptions o = Glue();
    o.Wordwrap = true;
    o.WordwrapAt = 40;
    o.TabSize = 2;
    const QString t = Expand(W, QStringLiteral("p>lorem60"), QStringLiteral("html"), o);
    const QStringList lines = t.split(QLatin1String("\r\n"));
    // Stops here if there are too few lines, as the loop below would then check little or nothing.
    ASSERT_GT(lines.size(), 3) << t.toStdString();
    // Leaves out the first line, which starts with <p> and is checked after the loop, and the last
    // one.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        // Exactly one tab: the words lie one level inside the paragraph, however often the text
        // wraps.
        EXPECT_TRUE(lines[i].startsWith(u'\t') && !lines[i].startsWith(QLatin1String("\t\t"))) << lines[i].toStdString();
        // The words wrap at the width; the closing tag follows the last of them on its line.
        QString words = lines[i];
        // The 4 characters of "</p>" are added after wrapping and do not count towards the width.
        if (words.endsWith(QLatin1String("</p>"))) words.chop(4);
        // Taking off 1 removes the tab from the count. The rest may have 39 characters: 40 less
        // the 2 columns of the tab, plus the blank kept at the end of a wrapped line.
        EXPECT_LE(words.size() - 1, 39) << lines[i].toStdString();
    }
    EXPECT_FALSE(lines[0].startsWith(QLatin1String("<p>\t")));
    // The 3 is the length of "<p>".
    EXPECT_LE(lines[0].size() - 3, 39);
}

TEST(EmmetLorem, SeededWordsCapitalsAndTheLastWord) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Lorem.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four words in UTF-8. The second begins with a letter outside ASCII, the third with a digit,
    // and no break follows the last, so the reader has to take omega without one.
    f.write("alpha\r\n\xC3\xA9lan\r\n9lives\r\nomega");
    f.close();
    TEmmet E(Fixture("Snippets.ini"), path);
    // The first, fourth and seventh draws pick the words after the opening: 3 is omega, 1 is the
    // second word and 2 is 9lives.
    std::deque<int> draws = {3, 0, 1, 1, 0, 1, 2, 59};
    std::vector<int> bounds;
    // Replaces chance with the list above and notes the bound of each request. The remainder keeps
    // a draw below its bound, and once the list is used up the answer is 0. The function refers to
    // draws and bounds, so both must live as long as the engine draws.
    E.SetRandom([&](int Bound) {
        bounds.push_back(Bound);
        const int v = draws.empty() ? 0 : draws.front();
        if (!draws.empty()) draws.pop_front();
        return v % Bound;
    });
    // The capital after a full stop also works for the accented letter, while 9lives has none to
    // raise and stays as it is.
    EXPECT_EQ(E.LoremWords(5), QString::fromUtf8("Lorem ipsum omega. \xC3\x89lan. 9lives."));
    EXPECT_EQ(bounds[0], 4);  // the whole list, its last word included
    EXPECT_EQ(bounds[1], 32767);
    EXPECT_EQ(bounds[2], 5);
    // All eight draws were used, so the text was not finished by some shorter path.
    EXPECT_TRUE(draws.empty());
}

TEST_F(EmmetTest, WrapTextAndTokens) {
    // Blanks at both ends are taken off, even where there is nothing to wrap.
    EXPECT_EQ(E.WrapText(QStringLiteral(" short "), 1), QStringLiteral("short"));
    // The answer is the length of the token at the given position, 7 for "lorem12", and the ">" is
    // not part of it. 0 means that no token stands there, as with a letter after the digits or a
    // capital L.
    EXPECT_EQ(E.LoremToken(QStringLiteral("lorem12>p"), 0), 7);
    EXPECT_EQ(E.LoremToken(QStringLiteral("lorem"), 0), 5);
    EXPECT_EQ(E.LoremToken(QStringLiteral("lorem5x"), 0), 0);
    EXPECT_EQ(E.LoremToken(QStringLiteral("Lorem5"), 0), 0);
}

TEST_F(EmmetTest, RunawayInputGivesNoExpansion) {
    const TExpandOptions o = Glue();
    const QString deep = QString(1000, u'(') + QStringLiteral("div") + QString(1000, u')');
    // A thousand nested groups go past the depth bound. The next case never closes them, and fifty
    // closed ones further down still expand, so the bound lies between the two.
    EXPECT_EQ(Expand(E, deep, QStringLiteral("html"), o), QString());
    EXPECT_EQ(Expand(E, QString(1000, u'('), QStringLiteral("html"), o), QString());
    EXPECT_EQ(Expand(E, QString(50, u'(') + QStringLiteral("div") + QString(50, u')'), QStringLiteral("html"), o),
              QStringLiteral("<div>|</div>"));
    // Each factor is within the limit of 1000 for one repetition, but together they ask for a
    // thousand million items. The size of the whole result has to be bounded too.
    EXPECT_EQ(Expand(E, QStringLiteral("((li*1000)*1000)*1000"), QStringLiteral("html"), o), QString());
    // The number still fits into 32 bits, so it is refused for its size and not for being
    // unreadable.
    EXPECT_EQ(Expand(E, QStringLiteral("lorem2000000000"), QStringLiteral("html"), o), QString());
    // The engine is usable again afterwards.
    EXPECT_EQ(Expand(E, QStringLiteral("div"), QStringLiteral("html"), o), QStringLiteral("<div>|</div>"));
}

}  // namespace

// The wrapped text is the user's: its bars come out as bars of the text ("\\|", which the editor writes as one),
// never as caret stops, with stops asked for or not.
TEST(EmmetShipped, WrappedTextKeepsItsBars) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    TExpandOptions stops = Glue();
    // The same rule is checked with numbered stops, where a bar mistaken for a caret mark would
    // show up as ${1}.
    stops.AlwaysReturnIndexedTabStops = true;
    // Each of the two bars is escaped by itself, and the selection fills the place where the caret
    // mark would stand.
    EXPECT_EQ(Expand(E, QStringLiteral("p"), QStringLiteral("html"), Glue(), QStringLiteral("a || b")),
              QStringLiteral("<p>a \\|\\| b</p>"));
    EXPECT_EQ(Expand(E, QStringLiteral("p"), QStringLiteral("html"), stops, QStringLiteral("x | y")),
              QStringLiteral("<p>x \\| y</p>"));
    // The text is divided among the items first, and the bar in the first line stays with its
    // item.
    EXPECT_EQ(Expand(E, QStringLiteral("ul>li*"), QStringLiteral("html"), stops, Crlf("a|b\nc")),
              Crlf("<ul>\n\t<li>a\\|b</li>\n\t<li>c</li>\n</ul>"));
    // A repetition around a repetition: the outer one's caret marks go, the text's bars stay.
    EXPECT_EQ(Expand(E, QStringLiteral("(li*)"), QStringLiteral("html"), Glue(), Crlf("a|b\nc")),
              Crlf("<li>a\\|b</li>\n<li>c</li>"));
}

// More "^" than open levels climb no further than the top, in and out of groups.
TEST(EmmetShipped, ClimbingPastTheTop) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    // One "^" already reaches the top, and the other three change nothing: b becomes the sibling
    // of p on a line of its own.
    EXPECT_EQ(Expand(E, QStringLiteral("p^^^^b"), QStringLiteral("html"), Glue()), Crlf("<p>|</p>\n<b>|</b>"));
    // Odd mixes of groups, repetitions and climbs. Their results are not compared; the test asks
    // that the calls return at all, and the trace names the input if one fails.
    for (const char* a : {"((br^^^^^))", "(((*(((^^^^^^^)))", "a>(b^^^^^^)"}) {
        SCOPED_TRACE(a);
        Expand(E, QString::fromLatin1(a), QStringLiteral("html"), Glue());
    }
}

// Style sheet values beyond numbers: a colour, "!important", and "+" for the property's full form.
TEST(EmmetShipped, StyleSheetColoursImportantAndFullForms) {
    TEmmet E(Shipped("Snippets.ini"), Shipped("Lorem.txt"));
    // One or two hex digits are repeated to a full colour: f gives #fff and fc gives #fcfcfc. Six
    // are kept with their case, and five are no colour. The display property takes no colour, so
    // d#f00 gives nothing. A plus on a property without a full form, as in m+, gives the plain
    // one, and -bd+ combines the full form with the prefixes.
    const Case cases[] = {
        {"c#f00", "color: #f00;"}, {"c#f", "color: #fff;"}, {"c#fc", "color: #fcfcfc;"}, {"bgc#FFCC00", "background-color: #FFCC00;"},
        {"c#f0", "color: #f0f0f0;"}, {"c#12345", ""}, {"d#f00", ""}, {"p10!", "padding: 10px !important;"},
        {"d!", "display: block !important;"}, {"bd+", "border: 1px solid #000;"}, {"c+", "color: #000;"},
        {"m+", "margin: |;"}, {"nosuch+", ""}, {"-bd+", "-webkit-border: 1px solid #000;\n-moz-border: 1px solid #000;\nborder: 1px solid #000;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(E, QString::fromUtf8(c.Abbr), QStringLiteral("css"), Glue()), Crlf(c.Expected)) << c.Abbr;
}
