// Finding in one text and in a column block, over a fake host.
#include "FakeSearchHost.h"

#include "app/search/engine/AdvSearchEngine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Searches texts with TAdvSearchEngine over a fake host and checks what the engine reported to it:
// items with line, column and excerpt, marks, and the error message. A test sets the options
// first, then calls Find, which builds the engine, prepares it, sets the text and searches; tests
// for column blocks, highlighting and spans found beforehand build the engine by hand. The engine
// is declared last in the struct, so it is destroyed before the options and the host it was made
// with.
struct FindRun {
    TAdvSearchOptions opt;
    FakeSearchHost host;
    std::unique_ptr<TAdvSearchEngine> engine;

    // False means either that the expression did not prepare or that nothing was found;
    // ErrorMessage tells the two apart. A stop of 0 means the end of the text. The engine is new
    // on each call but the host is not reset, so use a fresh FindRun for each search.
    bool Find(const QString& text, qsizetype start = 0, qsizetype stop = 0)
    {
        engine = std::make_unique<TAdvSearchEngine>(opt, host);
        engine->SetOutputModes(true, false, true, false);
        if (!engine->Prepare())
            return false;
        engine->SetText(text);
        return engine->FindInText(QStringLiteral("doc.txt"), start, false, false, stop);
    }
    // These are columns within a line, equal to text offsets only as long as the text has one
    // line.
    std::vector<int> Columns() const
    {
        std::vector<int> c;
        for (const auto& i : host.items)
            c.push_back(i.PosX);
        return c;
    }
};

TEST(SearchFind, AcceptanceTestsTable)
{
    // In the first row the words begin at 0, 8 and 17. The first is followed by a hyphen and the
    // second by a low line, so just the one in parentheses, at 17, is a whole word.
    struct Case {
        const char16_t* text;
        const char16_t* find;
        bool word, tags;
        std::vector<int> columns;
    } cases[] = {
        // Hyphen-minus and low line do not end a word.
        {u"cat-dog cat_dog (cat)", u"cat", true, false, {17}},
        {u"cat", u"cat", true, false, {0}},  // both text ends count as delimiters
        {u"<div class>", u"div", false, true, {}},
        {u"</div>", u"div", false, true, {2}},  // the solidus is met first
        {u"a <b> c", u"<b", false, true, {}},   // a find text starting with "<" is in a tag
        {u"x div y", u"div", false, true, {2}},
    };
    for (const Case& c : cases) {
        FindRun r;
        r.opt.sFind = QString::fromUtf16(c.find);
        r.opt.bMatchWord = c.word;
        r.opt.bSkipTags = c.tags;
        r.Find(QString::fromUtf16(c.text));
        EXPECT_EQ(r.Columns(), c.columns) << QString::fromUtf16(c.text).toStdString();
    }
}

// A text is looked for through its rarest character, wherever it stands in the text: every place must still come
// in order, overlapping ones after the one before ends, and none reaching past the text's end or before a start.
TEST(SearchFind, PlainTextsThroughTheirRarestCharacter)
{
    // In "Xaaa aaX aaXaa" the X at 0 would put the start of "aaX" at -2 and has to be passed over;
    // those at 7 and 11 give 5 and 9. In "aXaXaXa" the search goes on at 3 after the first place,
    // so the one at 2 is lost and the one at 4 found.
    struct Case {
        const char16_t* text;
        const char16_t* find;
        std::vector<int> columns;
    } cases[] = {
        {u"__attribute__ x __attr __attribute__", u"__attribute__", {0, 23}},
        {u"aXaXaXa", u"aXa", {0, 4}},          // the second of two overlapping places is passed over
        {u"Xaaa aaX aaXaa", u"aaX", {5, 9}},   // a key too near the start for a whole place
        {u"ab qab qa", u"qab", {3}},
        {u"eeeeeeeeez", u"eez", {7}},
        {u"\u00e9t\u00e9 \u00e9t", u"\u00e9t", {0, 4}},
        {u"zzz", u"zzzz", {}},
    };
    for (const Case& c : cases) {
        FindRun r;
        r.opt.sFind = QString::fromUtf16(c.find);
        r.opt.bCase = true;
        r.Find(QString::fromUtf16(c.text));
        EXPECT_EQ(r.Columns(), c.columns) << QString::fromUtf16(c.text).toStdString();
    }
    // A place that would end past a stop is not taken.
    FindRun r;
    r.opt.sFind = QStringLiteral("aXa");
    r.opt.bCase = true;
    // The stop is exclusive: the second place covers 4 to 6 and would end at 7, past the stop at
    // 6.
    r.Find(QStringLiteral("aXa aXa"), 0, 6);
    EXPECT_EQ(r.Columns(), (std::vector<int>{0}));
}

// Long texts go sixteen places a step through two units of the find text: every place of a plain left-to-right
// search, in order and not overlapping, from any start and before any stop, also for units that agree in one byte
// ("a" and U+0161) and near the blocks' ends.
TEST(SearchFind, PlainTextsInLongTextsGiveThePlacesOfASimpleSearch)
{
    // U+0061, U+0161 and U+6100 share the byte 61, in the low or the high half, so a comparison of
    // single bytes would take one for another.
    const char16_t alphabet[] = {u'a', u'b', u'_', u'\u0161', u'\u6100', u'x'};
    // A fixed seed gives the same texts on every run, so a failing round can be repeated. The
    // unsigned arithmetic wraps by definition, and next(n) gives 0 to n - 1; n must not be 0.
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        QString text, find;
        // Lengths run from 1 to 120. Every third round draws from two letters only, which makes
        // matches and overlapping places frequent.
        for (std::uint32_t k = 0, n = 1 + next(120); k < n; ++k)
            text += QChar(alphabet[next(round % 3 == 0 ? 2 : 6)]);
        // The find text has 1 to 5 units and is never empty; the reference loop below steps by its
        // length and would not end with 0.
        for (std::uint32_t k = 0, n = 1 + next(5); k < n; ++k)
            find += QChar(alphabet[next(round % 3 == 0 ? 2 : 6)]);
        const qsizetype start = round % 4 == 1 ? qsizetype(next(std::uint32_t(text.size()))) : 0;
        // The stop lies between 1 and the text's length and is drawn apart from the start, so it
        // can come before it; the expected list is then empty.
        const qsizetype stop = round % 5 == 2 ? qsizetype(1 + next(std::uint32_t(text.size()))) : 0;
        std::vector<int> expected;
        const qsizetype end = stop < 1 ? text.size() : stop;
        // The plain reference search: a place must end by the stop, the next one is looked for
        // after its end, and after a miss the search moves one unit on. The loop condition also
        // keeps sliced within the text.
        for (qsizetype i = start; i + find.size() <= end;) {
            if (QStringView(text).sliced(i, find.size()) == find) {
                expected.push_back(int(i));
                i += find.size();
            } else {
                ++i;
            }
        }
        FindRun r;
        r.opt.sFind = find;
        r.opt.bCase = true;
        r.Find(text, start, stop);
        ASSERT_EQ(r.Columns(), expected) << text.toStdString() << " / " << find.toStdString() << " " << start << " " << stop;
        compared += int(expected.size());
    }
    // Rounds without any match would agree as well, so the total proves that real places were
    // compared.
    EXPECT_GT(compared, 400);
}

TEST(SearchFind, RegexIgnoresWordAndTagTests)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("div");
    r.opt.bRegular = true;
    // As a plain text with the tag test on, "div" is not found in this same text (see the table
    // above); as an expression it is found at column 1.
    r.opt.bMatchWord = r.opt.bSkipTags = true;
    r.Find(QStringLiteral("<div class>"));
    EXPECT_EQ(r.Columns(), std::vector<int>{1});
}

TEST(SearchFind, CrLfInFindTextMatchesLfText)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("one\r\ntwo");
    EXPECT_TRUE(r.Find(QStringLiteral("zero\none\ntwo\n")));
    ASSERT_EQ(r.host.items.size(), 1u);
    EXPECT_EQ(r.host.items[0].Line, 1);
    // A text that holds CR LF itself is searched as it is.
    FindRun crlf;
    crlf.opt.sFind = QStringLiteral("one\r\ntwo");
    EXPECT_TRUE(crlf.Find(QStringLiteral("one\r\ntwo")));
    FindRun miss;
    // It works one way only: a find text with a lone LF does not match a CR LF in the text.
    miss.opt.sFind = QStringLiteral("one\ntwo");
    EXPECT_FALSE(miss.Find(QStringLiteral("one\r\ntwo")));
}

TEST(SearchFind, FromCaretAtLineStartCountsThatLine)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("ab");
    r.Find(QStringLiteral("ab\nxab\nab"), 3);
    ASSERT_EQ(r.host.items.size(), 2u);
    EXPECT_EQ(r.host.items[0].Line, 1);
    EXPECT_EQ(r.host.items[0].PosX, 1);
    EXPECT_EQ(r.host.items[1].Line, 2);
    EXPECT_EQ(r.host.items[0].LineText, QStringLiteral("xab"));
}

TEST(SearchFind, LongLineExcerpts)
{
    // With 400 units and the match at column 200, the excerpt starts 80 units before it, at 120,
    // and takes 257 units between dots. The offset is 120 less the three dots, 117, so the match
    // shows at 200 - 117 = 83. With 300 units only 180 are left from there, so no dots follow. A
    // line of 257 is shown whole, one of 258 is cut.
    struct Case {
        int lineLength, column;
        QString shown;
        int offset;
    };
    auto line = [](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'a' + i % 26);
        return s;
    };
    const QString l400 = line(400), l300 = line(300);
    const Case cases[] = {
        {400, 200, "..." + l400.mid(120, 257) + "...", 117},
        {300, 200, "..." + l300.mid(120), 117},
        {257, 10, line(257), 0},
        {258, 10, line(258).left(257) + "...", 0},
        {400, 80, l400.left(257) + "...", 0},  // before column 81 the excerpt starts at the line start
    };
    for (const Case& c : cases) {
        QString text = line(c.lineLength);
        // The line is made of the letters a to z, so this is the one place that can match.
        text[c.column] = u'#';
        FindRun r;
        r.opt.sFind = QStringLiteral("#");
        r.Find(QStringLiteral("first\n") + text + QStringLiteral("\nlast"));
        ASSERT_EQ(r.host.items.size(), 1u);
        const TSearchResultItem& item = r.host.items[0];
        QString expected = c.shown;
        expected[c.column - c.offset] = u'#';
        EXPECT_EQ(item.LineText, expected) << c.lineLength << "/" << c.column;
        EXPECT_EQ(item.TextOffset, c.offset);
        EXPECT_EQ(item.PosX, c.column);
        // How a user of an item finds the match in the excerpt: PosX counts in the full line, and
        // TextOffset takes off what was cut and adds the dots back.
        EXPECT_EQ(item.LineText[item.PosX - item.TextOffset], u'#');
    }
}

// Many results on one long line and on the short lines around it: each is listed with its own line's excerpt and
// column (the line is measured once for all of its results).
TEST(SearchFind, ManyResultsOnOneLongLineKeepTheirLinesAndColumns)
{
    // Gaps of 0 to 6 letters keep the columns irregular; the line comes to 11995 units, far over
    // the excerpt length.
    QString longLine;
    for (int i = 0; i < 2000; ++i)
        longLine += QStringLiteral("xx#") + QString(i % 7, u'y');
    const QString text = QStringLiteral("a#\n") + longLine + QStringLiteral("\n#b\n\n##");
    FindRun r;
    r.opt.sFind = QStringLiteral("#");
    r.Find(text);
    const QStringList lines = text.split(u'\n');
    // One in "a#", 2000 on the long line, one in "#b", none on the empty line and two in "##".
    // This has to be an ASSERT, because the loop below walks the lines once per item and would run
    // past the last line if there were more items than places.
    ASSERT_EQ(r.host.items.size(), 1u + 2000u + 1u + 2u);
    int line = 0;
    qsizetype from = 0;
    for (const TSearchResultItem& item : r.host.items) {
        // Finds the next # independently of the engine, moving on to the following line when the
        // current one has no more.
        while (lines[line].indexOf(u'#', from) < 0) {
            ++line;
            from = 0;
        }
        const qsizetype col = lines[line].indexOf(u'#', from);
        from = col + 1;
        ASSERT_EQ(item.Line, line);
        ASSERT_EQ(item.PosX, col);
        ASSERT_EQ(item.LineText[item.PosX - item.TextOffset], u'#') << line << "/" << col;
        // Longer lines come as excerpts, so the whole line can be compared only up to 257 units.
        if (lines[line].size() <= 257) {
            ASSERT_EQ(item.LineText, lines[line]);
        }
    }
}

TEST(SearchFind, ColumnBlockBounds)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("abc");
    r.host.hasBlock = true;
    r.host.blockSX = 5;
    r.host.blockEX = 9;
    r.host.blockSY = 0;
    r.host.blockEY = 1;
    // No text is set, because the lines of a block come from the host. In the first line "abc"
    // covers columns 5 to 7 and lies inside the block; in the second it starts at 8 and would end
    // past column 9.
    r.host.lines = {QStringLiteral("01234abc890"), QStringLiteral("01234567abc")};
    r.engine = std::make_unique<TAdvSearchEngine>(r.opt, r.host);
    r.engine->SetOutputModes(true, false, true, false);
    EXPECT_TRUE(r.engine->FindInText(QStringLiteral("doc"), 0, true, true, 0));
    ASSERT_EQ(r.host.items.size(), 1u);
    EXPECT_EQ(r.host.items[0].Line, 0);
    EXPECT_EQ(r.host.items[0].PosX, 5);
}

TEST(SearchFind, CountModeCollectsEveryRegexMatch)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("t[a-z]+");
    r.opt.bRegular = r.opt.bCount = true;
    EXPECT_TRUE(r.Find(QStringLiteral("ten two\nten tree")));
    std::vector<QString> texts;
    for (const auto& i : r.host.items)
        texts.push_back(i.Expression);
    // A text that occurs twice is listed twice; equal matches are not merged.
    EXPECT_EQ(texts, (std::vector<QString>{"ten", "two", "ten", "tree"}));
}

TEST(SearchFind, RegexLinesAndZeroLengthMatches)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("^");
    r.opt.bRegular = true;
    r.Find(QStringLiteral("a\r\nb\rc\nd"));  // ^ after every kind of break
    std::vector<int> lines;
    for (const auto& i : r.host.items)
        lines.push_back(i.Line);
    // CR LF counts as one break: taken as two it would give a fifth match.
    EXPECT_EQ(r.host.items.size(), 4u);
    FindRun d;
    d.opt.sFind = QStringLiteral("x*");
    d.opt.bRegular = true;
    d.Find(QStringLiteral("axxb"));
    std::vector<QString> found;
    for (const auto& i : d.host.items)
        found.push_back(i.Expression);
    EXPECT_EQ(found, (std::vector<QString>{"", "xx", "", ""}));  // before a, xx, before b, at the end
    // After "xx" ends at 3, an empty match at that same place still counts. The four matches stand
    // at columns 0, 1, 3 and 4.
    EXPECT_EQ(d.Columns()[2], 3);
}

TEST(SearchFind, CaselessUsesCaseTables)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("straße");
    r.Find(QStringLiteral("STRAßE Straße"));
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(r.Columns(), (std::vector<int>{0, 7}));
    FindRun exact;
    exact.opt.sFind = QStringLiteral("Straße");
    exact.opt.bCase = true;
    exact.Find(QStringLiteral("STRAßE Straße"));
    EXPECT_EQ(exact.Columns(), std::vector<int>{7});
}

TEST(SearchFind, SkipCommentsAndStringsOnlyInOpenDocuments)
{
    for (bool open : {false, true}) {
        FindRun r;
        r.opt.sFind = QStringLiteral("x");
        r.opt.bSkipComments = r.opt.bSkipStrings = true;
        r.host.openDocument = open;
        // The keys fit line and column: the first x of each line, at (0, 0) and (1, 2), carries a
        // token kind. Those two drop out in an open document, while the x at (0, 2) and (1, 4)
        // stay. Otherwise the kinds play no part and all four are listed.
        r.host.tokenKinds = {{{0, 0}, 1}, {{1, 2}, 2}};
        r.Find(QStringLiteral("x x\n  x x"));
        EXPECT_EQ(r.host.items.size(), open ? 2u : 4u);
    }
}

TEST(SearchFind, HighlightMarksTheFirstMatchOnly)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("b");
    r.host.highlightRows = 2;
    r.engine = std::make_unique<TAdvSearchEngine>(r.opt, r.host);
    r.engine->SetOutputModes(false, true, false, false);
    r.engine->SetText(QStringLiteral("a\nab\nb"));
    r.engine->SetFindHighlight();
    EXPECT_TRUE(r.engine->FindInText(QStringLiteral("d"), 0, false, false, 0));
    EXPECT_EQ(r.host.marks, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST(SearchFind, BadExpressionSearchesNothing)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("(");
    r.opt.bRegular = true;
    EXPECT_FALSE(r.Find(QStringLiteral("((")));
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("offset 1"))) << r.engine->ErrorMessage().toStdString();
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("missing")));
    // Find gave up at Prepare, so no file was counted. A direct FindInText on the same engine must
    // also answer false.
    EXPECT_EQ(r.host.files, 0);
    EXPECT_FALSE(r.engine->FindInText(QStringLiteral("x"), 0, false, false, 0));
}

TEST(SearchFind, BacktrackingLimitEndsWithMessageAndKeepsEarlierMatches)
{
    FindRun r;
    r.opt.sFind = QStringLiteral("^(a+)+$");
    r.opt.bRegular = true;
    // The first line matches at once. The 40 letters of the second can be divided among the nested
    // repeats in 2^39 ways, none of which gets past the "!", so the matcher reaches its limit. The
    // result is still true, for the match found before.
    EXPECT_TRUE(r.Find(QStringLiteral("aaa\n") + QString(40, u'a') + QStringLiteral("!\n")));
    EXPECT_EQ(r.host.items.size(), 1u);
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("limit"))) << r.engine->ErrorMessage().toStdString();
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("doc.txt")));
}

}  // namespace

namespace {

TEST(SearchFind, ContextHintSpansTwoLinesEachSide)
{
    TAdvSearchOptions opt;
    opt.sFind = QStringLiteral("MATCH");
    FakeSearchHost host;
    TAdvSearchEngine engine(opt, host);
    engine.SetOutputModes(true, false, true, true);
    engine.SetText(QStringLiteral("l1\nl2\r\nl3\nMATCH x\nl5\nl6\nl7"));
    engine.FindInText(QStringLiteral("d"), 0, false, false, 0);
    ASSERT_EQ(host.items.size(), 1u);
    // Two lines on each side of the match, so l1 and l7 are left out. The CR LF after l2 appears
    // as a lone CR, while the LF breaks stay LF.
    EXPECT_EQ(host.items[0].Hint, QStringLiteral("l2\rl3\nMATCH x\nl5\nl6"));
}

}  // namespace

namespace {

// Lines of every length around the eight-unit steps of the break count, a hit on every seventh.
QString ManyLines(std::vector<int>& hitLines)
{
    QString t;
    for (int l = 0; l < 3000; ++l) {
        t += QString(l % 37, u'x');
        if (l % 7 == 3) {
            // The leading space matters: it gives the \b of the expression below a word boundary
            // before the K, which a preceding x would not.
            t += QStringLiteral(" KEY_HIT(");
            hitLines.push_back(l);
        }
        t += u'\n';
    }
    return t;
}

}  // namespace

TEST(SearchFind, LineNumbersOverLongTextsAndMatchesFoundBeforehand)
{
    std::vector<int> want;
    const QString text = ManyLines(want);
    auto lines = [](const FindRun& r) {
        std::vector<int> l;
        for (const auto& i : r.host.items)
            l.push_back(i.Line);
        return l;
    };
    FindRun plain;
    plain.opt.sFind = QStringLiteral("KEY_HIT(");
    plain.opt.bCase = true;
    plain.Find(text);
    EXPECT_EQ(lines(plain), want);
    FindRun regex;
    regex.opt.sFind = QStringLiteral("\\b[A-Z]+_[A-Z]+\\(");
    regex.opt.bRegular = regex.opt.bCase = true;
    regex.Find(text);
    EXPECT_EQ(lines(regex), want);
    // The same places given beforehand give the same items; the whole text only.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    // Each span is an offset in the whole text and a length; "KEY_HIT(" has 8 units.
    for (qsizetype at = text.indexOf(u"KEY_HIT("); at >= 0; at = text.indexOf(u"KEY_HIT(", at + 1))
        spans.emplace_back(at, 8);
    FindRun given;
    given.opt = regex.opt;
    given.engine = std::make_unique<TAdvSearchEngine>(given.opt, given.host);
    given.engine->SetOutputModes(true, false, true, false);
    ASSERT_TRUE(given.engine->Prepare());
    given.engine->SetText(text);
    // The engine gets a pointer to the list, so the vector has to live on through the search.
    given.engine->SetFoundSpans(&spans);
    const std::vector<std::pair<qsizetype, qsizetype>> none;
    ASSERT_TRUE(given.engine->FindInText(QStringLiteral("doc.txt"), 0, false, false, 0));
    ASSERT_EQ(given.host.items.size(), regex.host.items.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
        EXPECT_EQ(given.host.items[k].Line, regex.host.items[k].Line);
        EXPECT_EQ(given.host.items[k].PosX, regex.host.items[k].PosX);
        EXPECT_EQ(given.host.items[k].LineText, regex.host.items[k].LineText);
        EXPECT_EQ(given.host.items[k].Expression, regex.host.items[k].Expression);
    }
    // An empty list is not the same as no list: it says that nothing was found, so a search from
    // the start of the text answers false.
    given.engine->SetFoundSpans(&none);
    EXPECT_FALSE(given.engine->FindInText(QStringLiteral("doc.txt"), 0, false, false, 0));
    // From a start inside the text the expression searches itself.
    EXPECT_TRUE(given.engine->FindInText(QStringLiteral("doc.txt"), 10, false, false, 0));
}
