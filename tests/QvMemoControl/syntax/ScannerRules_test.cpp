// End-of-line states the scanner leaves for comments, strings, here-documents, blocks and embedded languages.
#include "ScannerTestHost.h"

#include <gtest/gtest.h>

namespace {

// One text and the state expected at the end of its last line. The first four members are given in
// this order by the table below.
struct Case {
    const char* name;
    QStringList text;
    bool inComment;
    int bracketId;   // open string kind, -1 none
    int blockId;     // -1 none, -2 here-document
};

// GoogleTest finds this overload through the namespace of Case and prints the name when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CppStates : public ::testing::TestWithParam<Case> {};

TEST_P(CppStates, EndOfLastLine)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    const Case& c = GetParam();
    f.SetText(c.text);
    const TStyle st = f.ScanAll();
    EXPECT_EQ(st.Properties.GetValue(spInComment), c.inComment);
    EXPECT_EQ(st.Properties.BracketId, c.bracketId);
    EXPECT_EQ(st.Block.Id, c.blockId);
    EXPECT_FALSE(st.Properties.GetValue(spInLineComment));  // line comments end with their line
}

// Bracket id 1 is the double-quoted string and block id 2 the second block of the shipped C++
// definition, so reordering its blocks would break the raw string cases. The two escape cases
// differ by one backslash: in "a\" b the quote is escaped and the string stays open, while in
// "a\\" b the backslashes cancel out and the quote closes it. In the last case the block ends with
// its line although the string inside it is still open.
INSTANTIATE_TEST_SUITE_P(
    Scanner, CppStates,
    ::testing::Values(
        Case{"block_comment_open", {"int a; /* open"}, true, -1, -1},
        Case{"block_comment_closed", {"/* a */ int b;"}, false, -1, -1},
        Case{"comment_over_lines", {"/* x", "", "still */ int y;"}, false, -1, -1},
        Case{"empty_line_keeps_comment", {"/* x", ""}, true, -1, -1},
        Case{"comment_start_in_line_comment", {"int a; // /* not a comment"}, false, -1, -1},
        Case{"comment_start_in_string", {"s = \"/*\"; x"}, false, -1, -1},
        Case{"string_open", {"s = \"abc"}, false, 1, -1},
        Case{"escaped_quote_keeps_open", {"s = \"a\\\" b"}, false, 1, -1},
        Case{"even_escapes_close", {"s = \"a\\\\\" b"}, false, -1, -1},
        Case{"string_over_lines", {"s = \"abc", "def\" x"}, false, -1, -1},
        Case{"char_literal", {"c = '\"'; d"}, false, -1, -1},
        Case{"raw_string_open", {"auto r = R\"(abc"}, false, -1, 2},
        Case{"raw_string_closed", {"auto r = R\"(a", "b)\" ;"}, false, -1, -1},
        Case{"preprocessor_line_block_ends", {"#define X \"a"}, false, 1, -1}));

TEST(ScannerComments, NestingDecidesWhereTheCommentEnds)
{
    struct Row { bool nested; const char* line; bool open; };
    for (const Row r : {Row{true, "/* a /* b */ c */ x", false}, Row{true, "/* a /* b */ c", true},
                        Row{false, "/* a /* b */ c", false}, Row{true, "/* a */ x", false}}) {
        ScannerFixture f;
        f.Load("cpp.syx", "C++");
        // The switch is set after Load, because loading installs the definition that Def()
        // returns.
        f.Def().AllowNestedComments = r.nested;
        f.SetText({QString::fromLatin1(r.line)});
        EXPECT_EQ(f.ScanAll().Properties.GetValue(spInComment), r.open) << r.line << " nested=" << r.nested;
    }
}

TEST(ScannerComments, EndMarkedLineMakesTheRestALineComment)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.Def().CommentEndA_Line = true;
    f.SetText({"/* a */ \"open"});
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    // The end column 9 lies just past the quote at column 8, so the quote is scanned but counts as
    // comment text. A scan of the whole line would clear the line comment flag at the end, and the
    // first check could not see it.
    f.sc.GetUpLineStyle(0, 0, 5 + 4, st, false);  // partial scan keeps the line-bound condition
    EXPECT_TRUE(st.Properties.GetValue(spInLineComment));
    EXPECT_EQ(st.Properties.BracketId, -1);
}

TEST(ScannerStrings, VerbatimStringIgnoresEscapes)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.Def().VerbatimStringStart = QChar(u'@');
    // The text is p = @"c:\dir\" x. Behind the @ the last backslash is plain text, so the quote
    // after it closes the string; in the second text, without the @, the same backslash escapes
    // the quote and the string stays open.
    f.SetText({"p = @\"c:\\dir\\\" x"});
    EXPECT_EQ(f.ScanAll().Properties.BracketId, -1);
    f.SetText({"p = \"c:\\dir\\\" x"});
    EXPECT_EQ(f.ScanAll().Properties.BracketId, 1);
}

TEST(ScannerStrings, LineStringEndsWithItsLine)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    // The same kind of text leaves string 1 open in the string_open case above; with this switch
    // both the bracket id and the line string flag are gone at the end of the line.
    f.Def().StringLine = true;
    f.SetText({"s = \"open"});
    const TStyle st = f.ScanAll();
    EXPECT_EQ(st.Properties.BracketId, -1);
    EXPECT_FALSE(st.Properties.GetValue(spLineString));
}

TEST(ScannerComments, LineCommentCarriesOntoAWrappedContinuationRow)
{
    for (bool wrap : {true, false}) {
        ScannerFixture f;
        f.Load("cpp.syx", "C++");
        f.host.FWordWrap = wrap;
        f.lines.AppendRow(u"int a; // a long comment that");
        // The mask marks this row as the continuation of the row before it. With word wrap on, the
        // two rows form one line and the comment runs on; with it off, the second row is scanned
        // as a line of its own and its quote opens a string.
        f.lines.AppendRow(u"goes on \"here", 0, kWrappedMask);
        TStyle st;
        TQvLineScanner::ClearStyle(st, true);
        f.sc.GetUpLineStyle(0, 0, -1, st, false);
        EXPECT_EQ(st.Properties.GetValue(spInLineComment), wrap);
        // The style left by row 0 goes in as the starting state of row 1, so the two calls must
        // run in this order. No continuation follows row 1, so the comment ends there in both
        // cases.
        f.sc.GetUpLineStyle(1, 0, -1, st, false);
        EXPECT_FALSE(st.Properties.GetValue(spInLineComment));
        EXPECT_EQ(st.Properties.BracketId, wrap ? -1 : 1) << "wrap=" << wrap;  // the quote lies in the comment
    }
}

TEST(ScannerHereDoc, ShellHereDocumentEndsAtItsTerminator)
{
    ScannerFixture f;
    f.Load("shell.syx", "Shell");
    // The quotes around the terminator are not part of it, so the stored string is EOT. Within the
    // body neither the quote nor the # has a meaning, which is why no string is open afterwards.
    f.SetText({"cat <<\"EOT\" > out", "text \"with # no comment"});
    TStyle st = f.ScanAll();
    EXPECT_EQ(st.Block.Id, -2);
    EXPECT_EQ(st.Block.HereDocString, u"EOT");
    EXPECT_EQ(st.Properties.BracketId, -1);
    // ScanAll begins again at the first line, so the added line is reached with the here-document
    // open. The rest of the terminator line is skipped, and its quote opens nothing.
    f.lines.Add("EOT \"rest is not scanned");
    st = f.ScanAll();
    EXPECT_EQ(st.Block.Id, -1);
    EXPECT_TRUE(st.Block.HereDocString.isEmpty());
    EXPECT_EQ(st.Properties.BracketId, -1);
}

// Markdown: a fence keeps its code block open over its lines until the closing fence; a fence inside a line, a
// code span and the blocks that end with their line leave nothing open.
TEST(ScannerBlocks, MarkdownFencesSpanLines)
{
    ScannerFixture f;
    f.Load("Markdown.syx", "Markdown");
    // Blocks whose name starts with # are matched by regular expressions, so both of their
    // patterns must have compiled on loading.
    for (const auto& b : f.Def().Blocks)
        if (b->Name.startsWith(u'#')) EXPECT_TRUE(b->StartRegEx.Enabled() && b->StopRegEx.Enabled()) << b->Name.toStdString();
    // The backquotes around x lie inside the fence and open no block of their own; id 1, the first
    // block of the definition, stays in force.
    f.SetText({"# Title", "```cpp", "int *p = `x`;"});
    EXPECT_EQ(f.ScanAll().Block.Id, 1) << "inside the fence";
    f.lines.Add("```");
    EXPECT_EQ(f.ScanAll().Block.Id, -1) << "after the closing fence";
    f.SetText({"> quote", "| a | b |", "text with `code` and **strong words** and a [link text](x.md) ```"});
    EXPECT_EQ(f.ScanAll().Block.Id, -1);
}

TEST(ScannerBlocks, RegularExpressionBlockOpensAndCloses)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    auto b = std::make_unique<TBlock>();
    b->Name = "#Regex";
    b->Start = "%r\\{";
    // The stop pattern also takes the letters behind the brace, so in "d}gi; y" the closing part
    // is "}gi".
    b->Stop = "\\}[a-z]*";
    b->ForceColor = true;
    ASSERT_TRUE(b->StartRegEx.Compile(b->Start));
    ASSERT_TRUE(b->StopRegEx.Compile(b->Stop));
    f.Def().Blocks.push_back(std::move(b));
    // A block id is the position in the list counted from 1, so the size right after the push is
    // the id of the new block. The definition owns the block from then on and b is empty.
    const int id = int(f.Def().Blocks.size());
    f.SetText({"x = %r{ab \"c"});
    EXPECT_EQ(f.ScanAll().Block.Id, id);
    EXPECT_EQ(f.ScanAll().Properties.BracketId, -1);  // the quote lies inside the block
    f.lines.Add("d}gi; y");
    EXPECT_EQ(f.ScanAll().Block.Id, -1);
}

TEST(ScannerBlocks, RegularExpressionBlocksIgnoreCaseAndSurviveRunawayPatterns)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    // Appends a block and returns its id. Unlike the test above, it does not compile the patterns,
    // so the scan has to cope with blocks that hold just their text.
    auto add = [&](const char* start, const char* stop) {
        auto b = std::make_unique<TBlock>();
        b->Name = "#re";
        b->Start = QString::fromLatin1(start);
        b->Stop = QString::fromLatin1(stop);
        b->ForceColor = true;
        f.Def().Blocks.push_back(std::move(b));
        return int(f.Def().Blocks.size());
    };
    // Nested repeats make this pattern try a huge number of ways to split a long run of "a" when
    // no "b" follows. It stands ahead of the second block, so its failure must not keep that one
    // from opening.
    const int runaway = add("(a+)+b", "x");
    const int heredoc = add("%BEGIN:", "END");
    std::vector<QString> messages;
    f.host.OnDebugWrite = [&](const QString& text, bool) { messages.push_back(text); };
    // The text has "%begin:" and the line added later has "end", while the patterns are in
    // capitals: both the start and the stop match without regard to case.
    f.SetText({"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaac %begin: text"});
    EXPECT_EQ(f.ScanAll().Block.Id, heredoc);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.front().startsWith(u"GetUpStyleFromThread.IsBlockRegEx() 2 - ")) << messages.front().toStdString();
    f.lines.Add("more end z");
    EXPECT_EQ(f.ScanAll().Block.Id, -1);
    (void)runaway;
}

TEST(ScannerBlocks, FirstOnLineAndOnlyAfter)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    auto b = std::make_unique<TBlock>();
    b->Name = "Quoted";
    b->Start = "{{";
    b->Stop = "}}";
    b->ForceColor = true;
    b->OnlyAfter = "=";
    f.Def().Blocks.push_back(std::move(b));
    const int id = int(f.Def().Blocks.size());
    struct Row { const char* line; int block; };
    // The text before the start mark decides. At the very start of the line nothing precedes it
    // and the block opens; after "x = " the blank is skipped and the = is found; "x " ends in
    // another character, and leading blanks alone do not count as an empty start.
    for (const Row r : {Row{"{{ a", id}, Row{"x = {{ a", id}, Row{"x {{ a", -1}, Row{"   {{ a", -1}}) {
        f.SetText({QString::fromLatin1(r.line)});
        EXPECT_EQ(f.ScanAll().Block.Id, r.block) << r.line;
    }
    // OnlyAfter is emptied first so that FirstOnLine is the one condition left. It means column 0,
    // so two leading blanks are enough to keep the block closed.
    f.Def().Blocks.back()->OnlyAfter.clear();
    f.Def().Blocks.back()->FirstOnLine = true;
    for (const Row r : {Row{"{{ a", id}, Row{"  {{ a", -1}}) {
        f.SetText({QString::fromLatin1(r.line)});
        EXPECT_EQ(f.ScanAll().Block.Id, r.block) << r.line;
    }
}

// ---- HTML with embedded languages ----

struct HtmlCase {
    const char* name;
    QStringList text;
    // In the table below this is false exactly where type is scHtml, so the two have to be changed
    // together.
    bool inScript;
    TScriptType type;
    bool inComment;
    bool inLineComment;
};
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << c.name; }

class HtmlStates : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlStates, EndOfLastLine)
{
    const HtmlCase& c = GetParam();
    // The user-interface side and the background side each keep their own current definition, so
    // every text is scanned on both, with a new fixture each time, and must end in the same state.
    for (bool thread : {false, true}) {
        ScannerFixture f;
        f.Load("html.syx", "HTML", true);
        f.SetText(c.text);
        const TStyle st = f.ScanAll(thread);
        EXPECT_EQ(st.Properties.GetValue(spInScript), c.inScript) << "thread=" << thread;
        EXPECT_EQ(st.Properties.ScriptType, c.type) << "thread=" << thread;
        EXPECT_EQ(st.Properties.GetValue(spInComment), c.inComment) << "thread=" << thread;
        EXPECT_EQ(st.Properties.GetValue(spInLineComment), c.inLineComment) << "thread=" << thread;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, HtmlStates,
    ::testing::Values(
        HtmlCase{"plain_text", {"<p>Hello <b>world</b></p>"}, false, scHtml, false, false},
        HtmlCase{"html_comment_open", {"<p>a <!-- open"}, false, scHtml, true, false},
        HtmlCase{"php_open", {"<p><?php $a = \"x\";"}, true, scPHP, false, false},
        HtmlCase{"php_line_comment_ended_by_close", {"<p><?php $a = 1; // note ?> <b>x</b>"}, false, scHtml,
                 false, false},
        HtmlCase{"php_over_lines", {"<?php", "// c", "$a = '?' ; ?>", "<p>text"}, false, scHtml, false, false},
        HtmlCase{"php_block_comment", {"<?php /* open ?> still comment"}, true, scPHP, true, false},
        HtmlCase{"script_block", {"<script>", "var s = '<b>';"}, true, scJS, false, false},
        HtmlCase{"script_comment_open", {"<script type=\"text/javascript\">", "/* open"}, true, scJS, true, false},
        HtmlCase{"script_closed", {"<script>", "var a = 1;", "</script>", "<p>x</p>"}, false, scHtml, false, false},
        HtmlCase{"script_line_comment_ended_by_tag", {"<script>var a; // c </script><p>"}, false, scHtml, false,
                 false},
        HtmlCase{"style_block", {"<style>", ".a { color: red; }"}, true, scCSS, false, false},
        HtmlCase{"style_closed", {"<style>.a{}</style>", "<p>"}, false, scHtml, false, false}));

TEST(ScannerHtml, ClosingScriptTagIsMarkedOnItsLine)
{
    ScannerFixture f;
    f.Load("html.syx", "HTML", true);
    f.SetText({"<script>", "x();", "</script>"});
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    std::vector<bool> marks;
    // The style is passed on from line to line, so the lines must be scanned in order. The mark is
    // read after each one because the next scan overwrites the style.
    for (int k = 0; k < 3; ++k) {
        f.sc.GetUpLineStyle(k, 0, -1, st, false);
        marks.push_back(st.GetValue(stScriptEndTag));
    }
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true}));
}

TEST(ScannerHtml, EachSideKeepsItsOwnDefinitionKind)
{
    ScannerFixture f;
    f.Load("html.syx", "HTML", true);
    TQvCustomMemoStyles* php = f.syn.Slot(scPHP);
    ASSERT_NE(php, nullptr);
    // Saved before the scan, to show later that the kind of the current language is kept with the
    // side and not written into the definition, which both sides can share.
    const TScriptType before = php->ScriptType;
    f.SetText({"<?php $a = 1;"});
    f.ScanAll(true);
    EXPECT_EQ(f.syn.Side(TQvActiveSyntax::sideThread).Styles, php);
    EXPECT_EQ(f.syn.Side(TQvActiveSyntax::sideThread).TypeOf(php), scPHP);
    EXPECT_EQ(php->ScriptType, before);  // the shared definition is not written
    EXPECT_NE(f.syn.Side(TQvActiveSyntax::sideUI).Styles, php);
}

TEST(ScannerHtml, MarkupWithoutTagEndsTheLine)
{
    ScannerFixture f;
    f.Load("html.syx", "HTML", true);
    // The line has no tag, so the quote and the comment mark are plain words of the page and must
    // leave nothing open.
    f.SetText({"plain \"words /* not special"});
    const TStyle st = f.ScanAll();
    EXPECT_EQ(st.Properties.BracketId, -1);
    EXPECT_FALSE(st.Properties.GetValue(spInComment));
}

// ---- Background-side effects and limits ----

TEST(ScannerThread, BackgroundScanMarksTodoAndHaltAbandons)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText({"int a;", "/* TODO: fix */", "  int b; // NOTE x"});
    f.ScanAll(true);
    EXPECT_FALSE(f.lines.GetLineAttributeFromThread(0).TodoItem());
    const TAttribute a1 = f.lines.GetLineAttributeFromThread(1);
    EXPECT_TRUE(a1.TodoItem());
    EXPECT_GE(a1.TodoId, 101);
    EXPECT_LE(a1.TodoId, 99999);
    EXPECT_TRUE(f.lines.GetLineAttributeFromThread(2).TodoItem());
    EXPECT_EQ(f.lines.GetLineAttributeFromThread(2).Indent, 2);

    f.host.FHaltBkThread = true;
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    // A return of false means the scan was given up, so the style cannot be taken as the state at
    // the end of the line. The next call scans the same line with the halt still set and
    // completes.
    EXPECT_FALSE(f.sc.GetUpLineStyleFromThread(1, 0, -1, st, false, true, true, false));
    EXPECT_TRUE(f.sc.GetUpLineStyle(1, 0, -1, st, false));  // the user-interface side ignores the halt
}

TEST(ScannerThread, BracketDepthsRunAcrossLines)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText({"f(a, {b[1], \"(\"", "}) // )", "/* ( */ x["});
    const TStyle st = f.ScanAll();
    EXPECT_EQ(st.Properties.Brace1Level, 0);
    EXPECT_EQ(st.Properties.Brace2Level, 0);
    EXPECT_EQ(st.Properties.Brace3Level, 1);
}

TEST(ScannerLimits, VeryLongLineFinishes)
{
    ScannerFixture f;
    f.Load("json.syx", "JSON");
    QString line;
    line.reserve(2'100'000);
    while (line.size() < 2'000'000) line += QStringLiteral("{\"key\\\"x\": [1.5, \"v a l\", true], ");
    // The piece above is 33 characters long, so it is repeated 60607 times, and each copy leaves a
    // curly bracket open. The string opened at the very end shows that the scan got there with the
    // earlier strings, escaped quotes included, properly closed.
    line += QStringLiteral("\"open");
    f.SetText({line});
    EXPECT_EQ(f.ScanAll().Properties.BracketId, 1);
}

TEST(ScannerTokens, MatchTokenAtWithLeadingBlanks)
{
    // Positions count from 1, so 4 is the "e" and 3 the blank before it. Blanks leading the token
    // are matched against the text before that position: two fit the two blanks there, one does
    // not, and a token without any ignores them.
    const QString t = QStringLiteral("x  end");
    EXPECT_TRUE(MatchTokenAt(QStringLiteral("end"), t, 4, t.size()));
    EXPECT_TRUE(MatchTokenAt(QStringLiteral("  end"), t, 4, t.size()));
    EXPECT_FALSE(MatchTokenAt(QStringLiteral(" end"), t, 4, t.size()));
    EXPECT_FALSE(MatchTokenAt(QStringLiteral("end"), t, 3, t.size()));
}

}  // namespace
