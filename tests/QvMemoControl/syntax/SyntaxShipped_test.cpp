// The definitions shipped in InstallData/Syntax load cleanly and carry what users rely on.
#include "SyntaxTestHost.h"

#include "QvMemoControl/syntax/JsonCSS.h"
#include "QvMemoControl/syntax/JsonHTML.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Checks the real definition files in the shipped folder, together with their companion, list and
// JSON data files, instead of small fixtures. The helper supplies the .syx names in name order,
// and the broad tests load each of them with a fresh host or definition, so one definition cannot
// influence the next. Other tests pin down single languages: what a pattern matches, which
// sub-languages HTML pulls in, and whether the completion lists agree with the highlighted words.
// A new .syx file in the folder is covered by the broad tests without a change here.
QStringList shippedDefinitions()
{
    return QDir(shippedSyntaxFolder()).entryList({QStringLiteral("*.syx")}, QDir::Files, QDir::Name);
}

}  // namespace

TEST(SyntaxShipped, EveryDefinitionLoadsWithWorkingRules)
{
    const QStringList files = shippedDefinitions();
    // Without these names an empty or wrong folder would pass, since the loop below would have
    // nothing to check.
    for (const char* required : {"text.syx", "html.syx", "css.syx", "javascript.syx", "php.syx", "cpp.syx",
                                 "python.syx", "json.syx", "xml.syx", "ini.syx", "shell.syx"})
        EXPECT_TRUE(files.contains(QLatin1String(required))) << required;

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        SyntaxTestHost host;
        TQvSyntax reader;
        QStringList sample, info;
        // The form with sample and info is used because it also reads the companion file, which is
        // checked below.
        ASSERT_NO_THROW(reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/" + file, file, sample, info));
        ASSERT_NE(host.active, nullptr);
        EXPECT_FALSE(reader.StandardFileExtensions().isEmpty());
        EXPECT_FALSE(info.isEmpty()) << "companion file without [Comment]";
        EXPECT_FALSE(sample.isEmpty()) << "companion file without [Sample]";
        const TQvCustomMemoStyles& s = *host.active;
        for (const auto& group : s.KeyWords) {
            // The two kinds of group need different checks: a pattern group has no words, and a
            // word group has no pattern to compile.
            if (group->RegEx)
                EXPECT_TRUE(group->Compiled.Enabled()) << group->Name.toStdString() << ": "
                                                       << group->Compiled.Error().toStdString();
            else
                EXPECT_GT(group->KeyWords->Count(), 0) << group->Name.toStdString();
        }
        // Only the start text is required; an empty end text is something the reader accepts.
        for (const auto& block : s.Blocks)
            EXPECT_FALSE(block->Start.isEmpty()) << block->Name.toStdString();
        // The reader gives 0 to a definition without [Options], so this also fails for a file that
        // lacks the section and does not set the value in another way.
        EXPECT_EQ(s.AutoCompleteSort, 1);
    }
}

TEST(SyntaxShipped, HtmlPullsStyleSheetsScriptsAndPhp)
{
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/html.syx", "Html");
    ASSERT_NE(host.active, nullptr);
    EXPECT_TRUE(host.isHtml);
    EXPECT_EQ(QFileInfo(host.slot("CSS")->FileName).fileName(), u"css.syx");
    // The slot is called JS while the shipped file is javascript.syx, so the link has to come from
    // the shipped list and not from the slot name.
    EXPECT_EQ(QFileInfo(host.slot("JS")->FileName).fileName(), u"javascript.syx");
    EXPECT_EQ(QFileInfo(host.slot("PHP")->FileName).fileName(), u"php.syx");
    EXPECT_EQ(host.slot("CSS")->ScriptType, scCSS);
    // The active definition is still the HTML one after its sub-languages have been read.
    EXPECT_EQ(host.active->CommentStartA, u"<!--");
}

TEST(SyntaxShipped, CaseSensitiveGroupsKeepWordsThatDifferOnlyInCase)
{
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/php.syx", "PHP");
    // Points into a group owned by the active definition, so it is valid only while host keeps
    // that definition.
    const TKeyWord* values = nullptr;
    for (const auto& g : host.active->KeyWords)
        if (g->Name == u"Values")
            values = g.get();
    ASSERT_NE(values, nullptr);
    EXPECT_GE(values->KeyWords->PIndexOf(u"TRUE"), 0);
    EXPECT_GE(values->KeyWords->PIndexOf(u"true"), 0);
    // "True" is in neither stored spelling, so finding it would mean that the lookup ignores case,
    // and then one of the two words above would have been dropped as a duplicate.
    EXPECT_LT(values->KeyWords->PIndexOf(u"True"), 0);
}

TEST(SyntaxShipped, RegularExpressionGroupsMatchTheirLanguage)
{
    // Gives the first match expected in the line, with start and length in UTF-16 units. In the
    // C++ case the number begins at index 4 and covers seven characters: digits, separator and
    // suffix. The list cases start at 0 because leading blanks belong to the match, but the blank
    // after the marker does not.
    struct Case {
        const char* file;
        const char* group;
        const char16_t* line;
        int start, length;
    } cases[] = {
        {"cpp.syx", "#Literals", u"x = 1'000ul;", 4, 7},
        {"php.syx", "#Variables", u"echo $total;", 5, 6},
        {"shell.syx", "#Variables", u"echo ${HOME}/x", 5, 7},
        {"css.syx", "#Units", u"width: 12.5rem;", 7, 7},
        {"html.syx", "#Entities", u"a &amp; b", 2, 5},
        {"json.syx", "#Keys", u"{ \"k\\\"ey\" : 1 }", 2, 7},
        {"python.syx", "#Decorators", u"@functools.cache", 0, 16},
        {"Markdown.syx", "#Emphasis", u"an *em* b", 3, 4},
        {"Markdown.syx", "#Emphasis", u"an _em_ b", 3, 4},
        {"Markdown.syx", "#Strikethrough", u"a ~~old~~", 2, 7},
        {"Markdown.syx", "#Links", u"see <https://example.org>", 4, 21},
        {"Markdown.syx", "#Links", u"[ref]: https://example.org", 0, 6},
        {"Markdown.syx", "#Lists", u"  - item", 0, 3},
        {"Markdown.syx", "#Lists", u"12. item", 0, 3},
        {"Markdown.syx", "#Rules", u"* * *", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SyntaxTestHost host;
        TQvSyntax reader;
        reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/" + c.file, c.file);
        const TKeyWord* group = nullptr;
        for (const auto& g : host.active->KeyWords)
            if (g->Name == QLatin1String(c.group))
                group = g.get();
        // Stops here if the group was renamed or removed, since the pointer is used next.
        ASSERT_NE(group, nullptr);
        const auto m = group->Compiled.Match(QStringView(c.line));
        // Must stop the test on a miss, because start and length mean nothing without a match.
        ASSERT_TRUE(m.matched());
        EXPECT_EQ(m.start(), c.start);
        EXPECT_EQ(m.length(), c.length);
    }
}

// What is no Markdown stays unmarked: a word with underscores, a lone asterisk, a hash inside a line.
TEST(SyntaxShipped, MarkdownLeavesPlainTextAlone)
{
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/Markdown.syx", "Markdown");
    ASSERT_NE(host.active, nullptr);
    // Each line is tried against all groups, so a new Markdown rule has to leave these lines alone
    // as well. In "a - b", for instance, the dash follows a word, so a list rule must be tied to
    // the start of the line.
    for (const char16_t* line : {u"snake_case_name", u"2 * 3 = 6", u"issue #12 is open", u"a - b", u"plain words"})
        for (const auto& g : host.active->KeyWords)
            EXPECT_FALSE(g->Compiled.Match(QStringView(line)).matched()) << g->Name.toStdString() << ": " << QString::fromUtf16(line).toStdString();
    // Headings, quotes and table rows run to their line's end; a fence spans lines.
    QStringList toLineEnd, spanning;
    for (const auto& b : host.active->Blocks) {
        // A block counts here only if it is both a line block and ends at "$"; a line block with
        // another end text appears in neither list.
        if (b->LineBlock && b->Stop == u"$") toLineEnd << b->Start;
        if (!b->LineBlock) spanning << b->Start;
    }
    // The order is that of the blocks in the definition, so moving a block there changes the
    // expected list.
    EXPECT_EQ(toLineEnd, QStringList({"#", ">", "|"}));
    EXPECT_EQ(spanning, QStringList({"```", "~~~"}));
}

TEST(SyntaxShipped, CustomDataGivesTagsAndProperties)
{
    // The JSON data is cached outside the definition objects, so data read by an earlier test must
    // be cleared first.
    ResetHTMLDataCache();
    ResetCSSDataCache();
    // Built straight from the path, without a reader or host; the completion data is looked up
    // from that path.
    TQvCustomMemoStyles html(nullptr, shippedSyntaxFolder() + "/html.syx");
    TQvCompletionList tags;
    html.LoadTagList(tags);
    ASSERT_GT(tags.Count(), 20);
    const int img = tags.IndexOf("img");
    ASSERT_GE(img, 0);
    EXPECT_EQ(tags.Object(img)->nr, 20);
    TQvCompletionList menu;
    html.LoadUserMenu(menu, false, false, false);
    // The caption starts with the character U+00BB. The escape takes exactly four hex digits, so
    // the c of "color" is not swallowed by it.
    const int colour = menu.IndexOf(QStringLiteral("\u00BBcolor"));
    ASSERT_GE(colour, 0);
    EXPECT_EQ(menu.Object(colour)->sDetails, u"Open a color dialog to select a color value.");
    TQvCompletionList values;
    // With an attribute name the call returns that attribute's values; the keyword test further
    // down passes an empty one to get the attributes themselves.
    html.LoadHTMLUserMenu(values, "a", "target", false, false, false);
    EXPECT_GE(values.IndexOf("_blank"), 0);

    TQvCustomMemoStyles css(nullptr, shippedSyntaxFolder() + "/css.syx");
    // No reader has run to name this definition, so the name is set by hand before the CSS lists
    // are loaded.
    css.SyntaxName = "css";
    TQvCompletionList props;
    // Empty text asks for the property names; a property followed by a colon, as below, asks for
    // its values.
    css.LoadCSSUserMenu(props, QString());
    EXPECT_GE(props.IndexOf("display"), 0);
    TQvCompletionList colorValues;
    css.LoadCSSUserMenu(colorValues, "color:");
    EXPECT_GE(colorValues.IndexOf("inherit"), 0);  // @global
    EXPECT_GE(colorValues.IndexOf("transparent"), 0);  // @color restriction
}

// Completion offers every word of a definition's keyword and tag groups: code definitions through their user
// entries (Ctrl+Space), HTML through its tag list and the attributes of its tags, CSS through its properties and
// their values; so a word highlighted as a keyword can also be completed.
TEST(SyntaxShipped, CompletionOffersEveryKeywordOfTheDefinition)
{
    ResetHTMLDataCache();
    ResetCSSDataCache();
    // Merges captions into one set, so it does not matter which of several lists offers a word.
    // The comparison later is case-sensitive.
    auto captions = [](const TQvCompletionList& list, QSet<QString>& into) {
        for (int i = 0; i < list.Count(); ++i) into.insert(list.Caption(i));
    };
    for (const QString& file : shippedDefinitions()) {
        SCOPED_TRACE(file.toStdString());
        SyntaxTestHost host;
        TQvSyntax reader;
        reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/" + file, file);
        ASSERT_NE(host.active, nullptr);
        TQvCustomMemoStyles& d = *host.active;
        QSet<QString> offered;
        TQvCompletionList menu;
        if (file == u"html.syx") {
            TQvCompletionList tags;
            d.LoadTagList(tags);
            captions(tags, offered);
            // Attribute names are offered per tag, so the attributes of all tags have to be
            // gathered before the comparison.
            for (int i = 0; i < tags.Count(); ++i) {
                TQvCompletionList attributes;
                d.LoadHTMLUserMenu(attributes, tags.Caption(i), QString(), false, false, false);
                captions(attributes, offered);
            }
        } else if (file == u"css.syx") {
            // The load has just named the definition css.syx, so the name is changed to the one
            // the CSS lists are loaded under.
            d.SyntaxName = QStringLiteral("css");
            TQvCompletionList properties;
            d.LoadCSSUserMenu(properties, QString());
            captions(properties, offered);
            // Value keywords are offered only after their property, so each property is asked for
            // its values in turn.
            for (int i = 0; i < properties.Count(); ++i) {
                TQvCompletionList values;
                d.LoadCSSUserMenu(values, properties.Caption(i) + u':');
                captions(values, offered);
            }
        } else {
            d.LoadUserMenu(menu, false, false, false);
            captions(menu, offered);
        }
        // Missing words are collected first, so a failure shows all of them for a definition at
        // once.
        QStringList missing;
        for (const auto* groups : {&d.KeyWords, &d.Tags})
            for (const auto& group : *groups) {
                // A pattern group has no word list that could be compared.
                if (group->RegEx) continue;
                for (std::int64_t i = 0; i < group->KeyWords->Count(); ++i) {
                    const QString word = group->KeyWords->Get(i);
                    // The document type declaration is no element; "!important" is typed with its mark.
                    if (word.startsWith(u'!')) continue;
                    // A word also counts as offered if the list has it with a leading mark:
                    // "important" is covered by the caption "!important".
                    if (!offered.contains(word) && !offered.contains(u'!' + word))
                        missing << group->Name + u':' + word;
                }
            }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    }
}

// The start-tag list is the HTML data's whole tag set, the same as the definition's tag groups, and the closing-tag
// list is the same set without the void elements.
TEST(SyntaxShipped, HtmlTagListsAreTheDataTagSet)
{
    ResetHTMLDataCache();
    SyntaxTestHost host;
    TQvSyntax reader;
    reader.LoadStyleFromFile(&host, shippedSyntaxFolder() + "/html.syx", "Html");
    ASSERT_NE(host.active, nullptr);
    // The JSON is parsed here directly, so the expected sets do not depend on the loader being
    // tested.
    QFile data(shippedSyntaxFolder() + "/html.json");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    QSet<QString> dataTags, voidTags;
    for (const QJsonValue& t : QJsonDocument::fromJson(data.readAll()).object().value("tags").toArray()) {
        dataTags.insert(t["name"].toString());
        // A tag without a "void" entry reads as false and so keeps its closing tag.
        if (t["void"].toBool()) voidTags.insert(t["name"].toString());
    }
    QSet<QString> groupTags;
    // Words with a leading "!" are left out, because they have no counterpart among the elements
    // in the data.
    for (const auto& group : host.active->Tags)
        for (std::int64_t i = 0; i < group->KeyWords->Count(); ++i)
            if (!group->KeyWords->Get(i).startsWith(u'!')) groupTags.insert(group->KeyWords->Get(i));
    // Set equality works both ways: a tag added to only one of html.json and html.syx fails here.
    EXPECT_EQ(dataTags, groupTags);
    auto listed = [](const TQvCompletionList& l) {
        QSet<QString> s;
        for (int i = 0; i < l.Count(); ++i) s.insert(l.Caption(i));
        return s;
    };
    TQvCompletionList start, stop;
    host.active->LoadTagList(start);
    host.active->LoadStopTagList(stop);
    EXPECT_EQ(listed(start), dataTags);
    EXPECT_EQ(listed(stop), dataTags - voidTags);
    // If the data lost its void flags, the closing list could equal the full set and still pass
    // the check above; these fixed names prevent that.
    for (const char* v : {"br", "img", "input", "hr", "meta", "link", "area", "base", "col", "embed", "source",
                          "track", "wbr"})
        EXPECT_TRUE(voidTags.contains(QLatin1String(v))) << v;
}

TEST(SyntaxShipped, UserEntriesBreakLinesWithFormFeeds)
{
    // The loader hands stored form feeds out as line breaks; a written backslash-n would be typed as it is.
    for (const QString& file : shippedDefinitions()) {
        SCOPED_TRACE(file.toStdString());
        TQvCustomMemoStyles d(nullptr, shippedSyntaxFolder() + "/" + file);
        TQvCompletionList menu;
        d.LoadUserMenu(menu, false, false, false);
        // An entry may come without an object, so the pointer is tested before its text is read.
        for (int i = 0; i < menu.Count(); ++i)
            if (const auto e = menu.Object(i))
                EXPECT_FALSE(e->sValue.contains(QStringLiteral("\\n"))) << e->sValue.toStdString();
    }
    TQvCustomMemoStyles cpp(nullptr, shippedSyntaxFolder() + "/cpp.syx");
    TQvCompletionList menu;
    cpp.LoadUserMenu(menu, false, false, false);
    const int loop = menu.IndexOf(QStringLiteral("while"));
    ASSERT_GE(loop, 0);
    // Shows the other half of the rule: the entry comes out with real carriage return and line
    // feed pairs, giving three lines.
    EXPECT_EQ(menu.Object(loop)->sValue, QStringLiteral("while (?)\r\n{\r\n}"));
}
