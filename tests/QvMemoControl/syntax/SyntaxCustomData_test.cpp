// Tests of the HTML and CSS custom-data readers and the definition's loaders built on them.
#include "SyntaxTestHost.h"

#include "QvMemoControl/syntax/JsonCSS.h"
#include "QvMemoControl/syntax/JsonHTML.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The JSON delimiter is needed because $(name)" contains the )" that would end a plain raw string.
// Records of the wrong type are mixed in (a numeric tag name, a bare string, a numeric
// description, a numeric value set name), and the readers must pass over them. title appears both
// on div and among the global attributes so that the tests can tell which one wins.
const QByteArray kHtml = R"JSON({
 "tags": [
  {"name": "div", "description": {"kind": "markdown", "value": "A block."}, "syntax": "<$(name)> $(name)",
   "attributes": [{"name": "title", "description": "Own title."}, {"name": "onpick"}, {"name": "align"},
                  {"name": "mode", "valueSet": "modes"}]},
  {"name": "br", "void": true, "status": "standard", "description": "A break."},
  {"name": 7},
  "junk",
  {"name": "old", "status": "obsolete", "description": 12}
 ],
 "globalAttributes": [{"name": "title", "description": "Global title.", "valueSet": "yesno"},
                      {"name": "onclick", "description": "On click."}],
 "valueSets": [{"name": 3}, {"name": "yesno", "values": [{"name": "yes", "description": "Y"}, {"name": "no"}]},
               {"name": "modes", "values": [{"name": "fast"}]}]
})JSON";

// color carries the full set of fields, gap only browsers and zoom only a name, so text left over
// from a previous entry would show. The restriction "color " ends in a blank that has to be
// trimmed, and Plum repeats the plum in css.ini's @color list.
const QByteArray kCss = R"JSON({
 "properties": [
  {"name": "color", "status": "experimental", "description": "D", "browsers": ["E12", "FF1", "IE11", "O15"],
   "restrictions": ["color "], "syntax": "$(name): <color> $(name)",
   "values": [{"name": "red", "description": "Red."}, {"name": "Plum", "description": "From data."}]},
  {"name": "gap", "browsers": ["C57", "S10"]},
  {"name": "zoom"},
  {"name": 5}
 ]
})JSON";

struct Folder {
    QTemporaryDir dir;
    QString syx(const QString& name) const { return dir.filePath(name); }
};

// Empties both data caches, which are not tied to one definition, so that no data of an earlier
// test is served. scss.syx gets neither a json nor an ini of its own, which the tests of the
// css.json fallback rely on.
std::unique_ptr<Folder> makeFolder()
{
    ResetHTMLDataCache();
    ResetCSSDataCache();
    auto f = std::make_unique<Folder>();
    writeFixture(f->dir, "html.syx", "[Tags]\nT=a\n");
    writeFixture(f->dir, "html.json", kHtml);
    writeFixture(f->dir, "html.ini",
                 "[UserMenu]\n1=menu|menu+3\n\n[AutoComplete]\nalign=left|left+9##\n");
    writeFixture(f->dir, "css.syx", "[Keywords]\nA=b\n");
    writeFixture(f->dir, "css.json", kCss);
    writeFixture(f->dir, "css.ini",
                 "[UserMenu]\n1=rule|? {}+7\n\n[AutoComplete]\n@global=inherit|inherit+9##\n"
                 "@color=plum|a plum colour+9##rgb()|rgb colour+f##\n");
    writeFixture(f->dir, "scss.syx", "[Keywords]\nA=b\n");
    return f;
}

// nr is -2 when the list entry has no object, which keeps that case apart from the -1 an object
// can hold.
struct Entry {
    QString caption, value, details;
    int nr;
};

std::vector<Entry> entries(const TQvCompletionList& list)
{
    std::vector<Entry> out;
    for (const auto& item : list.Items())
        out.push_back({item.caption, item.object ? item.object->sValue : QString(),
                       item.object ? item.object->sDetails : QString(), item.object ? item.object->nr : -2});
    return out;
}

QStringList customCaptions(const TQvCompletionList& list)
{
    QStringList out;
    for (const auto& item : list.Items())
        out << item.caption;
    return out;
}

}  // namespace

TEST(SyntaxCustomData, BrowserNames)
{
    // The letters before the version choose the name, and the version is copied as it stands, 3.6
    // included. An unknown code and an empty one both give an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"E12", "Edge 12"}, {"FF3.6", "Firefox 3.6"}, {"S9", "Safari 9"}, {"C4", "Chrome 4"},
        {"IE11", "IE 11"},  {"O15", "Opera 15"},      {"X1", ""},         {"", ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(BrowserName(code), QLatin1String(name)) << code;
}

TEST(SyntaxCustomData, CssPropertyEntries)
{
    auto f = makeFolder();
    TQvCustomMemoStyles css(nullptr, f->syx("css.syx"));
    css.SyntaxName = "css";
    TQvCompletionList items;
    // With no property given, the list holds the property names plus the rule entry of the user
    // menu; the record whose name is the number 5 is left out.
    css.LoadCSSUserMenu(items, QString());
    EXPECT_EQ(customCaptions(items), (QStringList{"color", "gap", "rule", "zoom"}));  // sorted, menu included
    const auto e = entries(items);
    EXPECT_EQ(e[0].value, u"color");
    EXPECT_EQ(e[0].nr, 24);
    // Status, description and browsers are joined in this order. The separator is a literal
    // backslash and n, twice, not real line ends. gap has no description, so its text below starts
    // at the bracket without a separator.
    EXPECT_EQ(e[0].details, u"Experimental! D\\n\\n(Edge 12, Firefox 1, IE 11, Opera 15)");
    EXPECT_EQ(items.Object(0)->sDocumentation, u"color: <color> $(name)");
    EXPECT_TRUE(items.Object(0)->Resolved);
    EXPECT_EQ(e[1].details, u"(Chrome 57, Safari 10)");
    EXPECT_EQ(e[3].details, u"");  // nothing carried over from the entry before
}

TEST(SyntaxCustomData, CssValuesOfAProperty)
{
    auto f = makeFolder();
    TQvCustomMemoStyles css(nullptr, f->syx("css.syx"));
    css.SyntaxName = "css";
    TQvCompletionList items;
    css.LoadCSSUserMenu(items, "color:");
    // @global, then @color (restriction trimmed), then the values; duplicates (Plum) keep the first.
    EXPECT_EQ(customCaptions(items), (QStringList{"inherit", "plum", "red", "rgb()"}));
    const auto e = entries(items);
    EXPECT_EQ(e[1].value, u"plum");  // css key lists insert the caption
    EXPECT_EQ(e[1].details, u"a plum colour");
    EXPECT_EQ(e[2].nr, 19);
    TQvCompletionList none;
    // An unknown property gets nothing, not even the @global entry.
    css.LoadCSSUserMenu(none, "nosuch:");
    EXPECT_TRUE(none.IsEmpty());
}

TEST(SyntaxCustomData, CssHints)
{
    auto f = makeFolder();
    TQvCustomMemoStyles css(nullptr, f->syx("css.syx"));
    css.SyntaxName = "css";
    // An empty syntax column means that the syntax is not checked in that row. The color row shows
    // that a hint is the bare description and raw syntax, without the status, browsers and name
    // substitution of the list entries. The nosuch row shows that a failed lookup leaves both
    // strings as they were.
    struct Case {
        const char* section;
        const char* key;
        const char* hint;
        const char* syntax;
    } cases[] = {
        {"color:", "PLUM", "a plum colour", ""},   // key lists first, without regard to case
        {"color", "rgb", "rgb colour", ""},        // "()" appended
        {"color", "red", "Red.", ""},              // the document's value description
        {"", "color", "D", "$(name): <color> $(name)"},
        {"", "nosuch", "kept", "kept"},
    };
    for (const Case& c : cases) {
        QString hint = "kept", syntax = "kept";
        if (QByteArray(c.syntax).isEmpty())
            syntax.clear();
        css.LoadCSSHint(c.section, c.key, hint, syntax);
        EXPECT_EQ(hint, QLatin1String(c.hint)) << c.key;
        if (!QByteArray(c.syntax).isEmpty()) {
            EXPECT_EQ(syntax, QLatin1String(c.syntax)) << c.key;
        }
    }
    // A CSS dialect without its own data file uses css.json of its folder.
    TQvCustomMemoStyles scss(nullptr, f->syx("scss.syx"));
    QString hint, syntax;
    scss.LoadCSSHint("", "gap", hint, syntax);
    EXPECT_EQ(hint, u"");
    scss.LoadCSSHint("", "color", hint, syntax);
    EXPECT_EQ(hint, u"D");
}

TEST(SyntaxCustomData, HtmlTagListsForEachMode)
{
    auto f = makeFolder();
    TQvCustomMemoStyles html(nullptr, f->syx("html.syx"));
    // Without flags a tag inserts its full form, with start only its name, with stop the name and
    // the closing bracket. br is void and has no end tag, so stop mode omits it and its insert
    // text is null here.
    struct Case {
        bool start, stop;
        QStringList captions;
        const char16_t* divInsert;
        const char16_t* brInsert;
    } cases[] = {
        {false, false, {"br", "div", "old"}, u"<div>?</div>", u"<br? />"},
        {true, false, {"br", "div", "old"}, u"div", u"br"},
        {false, true, {"div", "old"}, u"div>", nullptr},
    };
    for (const Case& c : cases) {
        TQvCompletionList items;
        ReadHTMLList(items, html.HtmlDataFile(), QString(), QString(), c.start, c.stop);
        // The data order is div, br, old; sorting makes the captions comparable with the table.
        items.SetSorted(true);
        EXPECT_EQ(customCaptions(items), c.captions);
        EXPECT_EQ(items.Object(items.IndexOf("div"))->sValue, QStringView(c.divInsert));
        if (c.brInsert) {
            EXPECT_EQ(items.Object(items.IndexOf("br"))->sValue, QStringView(c.brInsert));
        }
    }
    TQvCompletionList tags;
    html.LoadTagList(tags);
    const auto& div = tags.Object(tags.IndexOf("div"));
    EXPECT_EQ(div->sDocumentation, u"<div> $(name)");  // only the first placeholder
    EXPECT_EQ(div->nr, 20);
    EXPECT_EQ(tags.Object(tags.IndexOf("br"))->sDetails, u"Standard! A break.");
    EXPECT_EQ(tags.Object(tags.IndexOf("old"))->sDetails, u"Obsolete! ");  // description of another kind
    TQvCompletionList stops;
    html.LoadStopTagList(stops);
    EXPECT_EQ(stops.IndexOf("br"), -1);
    // The tag list is cached: the entries handed out are the cached ones.
    TQvCompletionList again;
    html.LoadTagList(again);
    // The objects themselves are shared, so a change made through one list would show in the
    // other.
    EXPECT_EQ(again.Object(0), tags.Object(0));
}

TEST(SyntaxCustomData, HtmlAttributesAndValues)
{
    auto f = makeFolder();
    TQvCustomMemoStyles html(nullptr, f->syx("html.syx"));
    TQvCompletionList attrs;
    // The blanks around div are trimmed. Own and global attributes are merged, and title, present
    // in both, appears once.
    html.LoadHTMLUserMenu(attrs, " div ", QString(), false, false, false);
    EXPECT_EQ(customCaptions(attrs), (QStringList{"align", "mode", "onclick", "onpick", "title"}));
    const auto e = entries(attrs);
    EXPECT_EQ(e[0].nr, 24);  // own attribute: kind h
    EXPECT_EQ(e[0].value, u"align=\"\"");
    EXPECT_EQ(e[2].nr, 3);   // "on...": kind e
    EXPECT_EQ(e[3].nr, 3);
    EXPECT_EQ(e[4].nr, 23);  // the global title wins over the tag's own
    EXPECT_EQ(e[4].details, u"Global title.");

    TQvCompletionList values;
    // div's own title names no value set, so yesno of the global title is used.
    html.LoadHTMLUserMenu(values, "div", "title", false, false, false);
    EXPECT_EQ(customCaptions(values), (QStringList{"no", "yes"}));  // the global value set, then the end
    EXPECT_EQ(entries(values)[1].details, u"Y");
    EXPECT_EQ(entries(values)[1].value, u"");
    EXPECT_EQ(entries(values)[1].nr, 19);

    TQvCompletionList fallback;
    // align has neither a value set nor a global counterpart, which leads to the align key in
    // html.ini.
    html.LoadHTMLUserMenu(fallback, "div", "align", false, false, false);
    EXPECT_EQ(customCaptions(fallback), QStringList{"left"});  // no value set: [AutoComplete] list

    TQvCompletionList withMenu;
    html.LoadHTMLUserMenu(withMenu, QString(), QString(), false, false, false);
    EXPECT_GE(withMenu.IndexOf("menu"), 0);
}

TEST(SyntaxCustomData, HtmlHints)
{
    auto f = makeFolder();
    TQvCustomMemoStyles html(nullptr, f->syx("html.syx"));
    // "kept" marks a lookup that left the hint alone: align has no description, old has one of the
    // wrong type, and title without a tag is not looked up among the global attributes.
    struct Case {
        const char* tag;
        const char* attribute;
        const char* hint;
    } cases[] = {{"div", "", "A block."},      {" div ", "title", "Global title."},
                 {"div", "align", "kept"},      {"div", "nosuch", "kept"},
                 {"old", "", "kept"},           {"", "title", "kept"},
                 {"nosuch", "", "kept"}};
    for (const Case& c : cases) {
        QString hint = "kept";
        html.LoadHTMLHint(c.tag, c.attribute, hint, QString());
        EXPECT_EQ(hint, QLatin1String(c.hint)) << c.tag << "/" << c.attribute;
    }
    // Without its own data file an HTML definition gets nothing (no css.json fallback).
    TQvCustomMemoStyles other(nullptr, f->syx("scss.syx"));
    TQvCompletionList items;
    other.LoadTagList(items);
    EXPECT_TRUE(items.IsEmpty());
}

TEST(SyntaxCustomData, DocumentIsCachedUntilTheFileChanges)
{
    auto f = makeFolder();
    TQvCustomMemoStyles css(nullptr, f->syx("css.syx"));
    // Only differences of this counter are compared, so parses made before this point do not
    // matter.
    const int before = CSSDataParseCount();
    QString hint, syntax;
    css.LoadCSSHint("", "color", hint, syntax);
    css.LoadCSSHint("", "gap", hint, syntax);
    EXPECT_EQ(CSSDataParseCount(), before + 1);

    // A broken file yields nothing and is tried again on the next call.
    writeFixture(f->dir, "css.json", "{ \"properties\": [ {\"name\": ");
    QFile file(f->dir.filePath("css.json"));
    // setFileTime needs an open file, and ReadWrite opens it without truncating. The time is moved
    // ahead because a rewrite this soon after the first could leave a modification time too close
    // to tell apart.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    hint = "kept";
    css.LoadCSSHint("", "color", hint, syntax);
    EXPECT_EQ(hint, u"kept");
    // The failed parse is counted as well.
    EXPECT_EQ(CSSDataParseCount(), before + 2);

    writeFixture(f->dir, "css.json", R"({"properties": [{"name": "color", "description": "New"}]})");
    file.open(QIODevice::ReadWrite);
    // This time has to differ from the 60 seconds set before, so that the repaired file counts as
    // changed.
    file.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime);
    file.close();
    css.LoadCSSHint("", "color", hint, syntax);
    EXPECT_EQ(hint, u"New");
}
