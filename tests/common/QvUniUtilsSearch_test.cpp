// String searches and comparisons: forward, wildcard, case-insensitive, buffer, backward and fuzzy forms.
#include "common/QvUniUtils.h"
#include "platform/WideChars.h"

#include <gtest/gtest.h>

#include <random>

using U = TQvUniUtils;

TEST(WideSearchForward, StartMaxAndWildcards)
{
    // Positions are 1-based and 0 means not found. A positive max is the last position a match may
    // occupy: "abc" at 3 covers 3 to 5, so max 4 rejects it and max 5 accepts it, while max 0 sets
    // no bound. With wild on, a '?' in the searched text stands for any character, but a '?' in
    // the pattern matches just itself.
    struct Case { const char* what; QString sub, s; int start, max; bool wild; int pos; } cases[] = {
        {"plain", u"abc"_qs, u"xxabcabc"_qs, 1, 0, false, 3},
        {"from 4", u"abc"_qs, u"xxabcabc"_qs, 4, 0, false, 6},
        {"start 0 counts as 1", u"abc"_qs, u"abcx"_qs, 0, 0, false, 1},
        {"max cuts the match", u"abc"_qs, u"xxabcabc"_qs, 1, 4, false, 0},
        {"max holds the match", u"abc"_qs, u"xxabcabc"_qs, 1, 5, false, 3},
        {"max beyond text", u"abc"_qs, u"xxabc"_qs, 1, 99, false, 3},
        {"negative start", u"abc"_qs, u"abc"_qs, -1, 0, false, 0},
        {"empty pattern", u""_qs, u"abc"_qs, 1, 0, false, 0},
        {"pattern longer than text", u"abcd"_qs, u"abc"_qs, 1, 0, false, 0},
        {"start past last", u"ab"_qs, u"xab"_qs, 3, 0, false, 0},
        {"match at the very end", u"bc"_qs, u"abc"_qs, 2, 0, false, 2},
        {"mask ? matches", u".php"_qs, u".p?p .html"_qs, 1, 0, true, 1},
        {"pattern ? is plain", u".p?p"_qs, u".php .html"_qs, 1, 0, true, 0},
        {"no wildcards: ? plain", u".php"_qs, u".p?p .html"_qs, 1, 0, false, 0},
        {"leading ? in text", u"ab"_qs, u"x?b"_qs, 1, 0, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WPosWildMax(c.sub, c.s, c.start, c.max, c.wild), c.pos) << c.what;

    EXPECT_EQ(WPosWild(u"b"_qs, u"abab"_qs, 3, false), 4);
    EXPECT_EQ(U::WPosEx(u"b"_qs, u"abab"_qs, 3), 4);
    // Here the final true ignores case, so "AB" is found in "xab" at 2; false compares exactly.
    EXPECT_EQ(WPosExCase(u"AB"_qs, u"xab"_qs, 1, 0, true), 2);
    EXPECT_EQ(WPosExCase(u"AB"_qs, u"xab"_qs, 1, 0, false), 0);
    // The start offset skips the match at 1, and offset 5 leaves too little room for two
    // characters.
    EXPECT_EQ(U::WPosEx2(u"ab"_qs, u"abxab"_qs, 2), 4);
    EXPECT_EQ(U::WPosEx2(u"ab"_qs, u"abxab"_qs, 5), 0);
}

TEST(WideSearchForward, CaseInsensitiveMapsOnlyThePattern)
{
    struct Case { const char* what; QString sub, s; int system, ascii; } cases[] = {
        {"umlaut folds under the system mapping", u"\u00c4B"_qs, u"x\u00e4b"_qs, 2, 0},
        {"ascii", u"AB"_qs, u"xab"_qs, 2, 2},
        {"mixed", u"hElLo"_qs, u"say HeLLo"_qs, 5, 5},
        {"cyrillic", u"\u0416\u0416"_qs, u"a\u0436\u0416"_qs, 2, 0},
        {"no match", u"abd"_qs, u"ABC"_qs, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WNoCasePos(c.sub, c.s, 1), c.system) << c.what;
        EXPECT_EQ(U::WNCPosEx(c.sub, c.s, 1), c.system) << c.what;
        EXPECT_EQ(WAsciiNoCasePos(c.sub, c.s, 1), c.ascii) << c.what;
        EXPECT_EQ(U::NCPosEx(c.sub, c.s, 1), c.ascii) << c.what;
    }
    // The match covers 3 to 4, so a max of 3 cuts off its second character.
    EXPECT_EQ(WNoCasePosMax(u"AB"_qs, u"xxab"_qs, 1, 3), 0);
    EXPECT_EQ(WNoCasePosMax(u"AB"_qs, u"xxab"_qs, 1, 4), 3);
    // Case is mapped per code unit: the searched text is never mapped, so 'ß' does not match "SS".
    EXPECT_EQ(WNoCasePos(u"\u00df"_qs, u"SS"_qs, 1), 0);
}

TEST(WideSearchForward, CharacterForms)
{
    // The columns exact and nocase hold the expected result with and without regard to case; just
    // the row with 'B' tells them apart, 0 against 2.
    struct Case { const char* what; QChar ch; QString s; int start, max; int exact, nocase; } cases[] = {
        {"first", u'b', u"abcb"_qs, 1, 0, 2, 2},
        {"from offset", u'b', u"abcb"_qs, 3, 0, 4, 4},
        {"max is the last examined", u'b', u"abcb"_qs, 3, 3, 0, 0},
        {"max exactly at hit", u'b', u"abcb"_qs, 3, 4, 4, 4},
        {"case", u'B', u"abc"_qs, 1, 0, 0, 2},
        {"? is plain", u'x', u"a?x"_qs, 1, 0, 3, 3},
        {"negative start", u'a', u"a"_qs, -2, 0, 0, 0},
        {"start 0", u'a', u"a"_qs, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WCharPosMax(c.ch, c.s, c.start, c.max, true), c.exact) << c.what;
        EXPECT_EQ(WNoCaseCharPosMax(c.ch, c.s, c.start, c.max), c.nocase) << c.what;
        // The final true has another sense here than in WCharPosMax above: there it gives the
        // case-exact result, here the result that ignores case.
        EXPECT_EQ(U::WTextPos(c.ch, c.s, c.start, c.max, true), c.nocase) << c.what;
    }
    // If a '?' searched for were a wildcard, the answer would be 1; it is found at its own place,
    // 3.
    EXPECT_EQ(U::WPosEx(QChar(u'?'), u"ab?"_qs, 1, true), 3);
    EXPECT_EQ(WNoCaseCharPos(u'\u00e4', u"x\u00c4"_qs, 1), 2);
}

TEST(WideSearchForward, BufferFormsNeverLookPastLen)
{
    // The line buffer holds "abcab" followed by spare capacity with stale text.
    const QString buf = u"abcabXXab"_qs;
    // The length len, not the string's size, ends the valid text. With len 5 the "ab" at 8 is out
    // of reach, while "cab" ending exactly at 5 is found. A len above the string's size makes
    // these searches for a string return 0, although "ab" stands at 1.
    struct Case { const char* what; QString sub; int len, offset, max; int pos; } cases[] = {
        {"inside len", u"ab"_qs, 5, 2, 0, 4},
        {"stale tail not matched", u"Xa"_qs, 5, 1, 0, 0},
        {"match ending at len", u"cab"_qs, 5, 1, 0, 3},
        {"len longer than the string", u"ab"_qs, 20, 1, 0, 0},
        {"negative offset", u"ab"_qs, 5, -1, 0, 0},
        {"len shorter than pattern", u"abcabX"_qs, 5, 1, 0, 0},
        {"offset too far", u"ab"_qs, 5, 5, 0, 0},
        {"with max", u"ab"_qs, 5, 2, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::WTextPos(c.sub, buf, c.len, c.offset, c.max, false), c.pos) << c.what;
        // The next two functions take no max, so they can be compared just on rows without one.
        if (c.max == 0) {
            EXPECT_EQ(U::WPosExBuffer(c.sub, buf, c.len, c.offset), c.pos) << c.what;
            // The pattern is raised to upper case and must still give the same position as the
            // exact search.
            EXPECT_EQ(U::WNCPosExBuffer(c.sub.toUpper(), buf, c.len, c.offset), c.pos) << c.what;
        }
    }
    EXPECT_EQ(U::WPosExBuffer(u"a?"_qs, u"xab"_qs, 3, 1, true), 0); // a pattern "?" is plain
    // The '?' in the text stands for the missing 'b', so "a?" at 2 matches "ab".
    EXPECT_EQ(U::WPosExBuffer(u"ab"_qs, u"xa?"_qs, 3, 1, true), 2);
    // 'X' is at position 6: a length of 5 hides it and the next line's length of 6 uncovers it.
    EXPECT_EQ(U::WPosExBuffer(QChar(u'X'), buf, 5, 1), 0);
    EXPECT_EQ(U::WPosExBuffer(QChar(u'X'), buf, 6, 1), 6);
    // Starting at the last valid position still examines that character.
    EXPECT_EQ(U::WNCPosExBuffer(QChar(u'x'), buf, 7, 7), 7);
    EXPECT_EQ(U::WTextPos(QChar(u'b'), buf, 5, 3, 4, false), 0);
    // The character form treats a too large length differently from the string form in the table
    // above: it goes on with the real size, 9, and finds the last 'b' there.
    EXPECT_EQ(U::WTextPos(QChar(u'b'), buf, 99, 6, 0, false), 9); // lowered to the string's length
}

TEST(WideSearchForward, AgreesWithAPlainLoopOnRandomText)
{
    // A direct reading of the search rule, to check the vectorised scan at every alignment and limit.
    auto reference = [](const QString& sub, const QString& s, int start, int max, int mode) {
        // Returns the 1-based position of the first match or 0, by trying each start in turn. The
        // mode selects the comparison: 0 exact, 1 with '?' in the text as wildcard, 2 with system
        // case mapping, 3 with ASCII case mapping.
        const int L = int(sub.size()), N = int(s.size());
        if (L == 0 || start < 0)
            return 0;
        // Start 0 counts as 1; negative starts have already returned 0 above.
        start = std::max(start, 1);
        // This is the last start that leaves room for the whole pattern. With 8 characters, a
        // pattern of 3 and max 4 it is min(2, 6) = 2, so a match at 3 is refused. The second term
        // keeps a max beyond the text from reading past its end.
        int last = std::min((max > 0 ? max : N) - L + 1, N - L + 1);
        for (int i = start; i <= last; ++i) {
            int k = 0;
            for (; k < L; ++k) {
                const char16_t t = s[i - 1 + k].unicode(), p = sub[k].unicode();
                // Each text unit is compared with both case forms of the pattern unit and is not
                // mapped itself, the same rule the tested functions follow.
                bool ok = mode == 0   ? t == p
                          : mode == 1 ? (t == p || t == u'?')
                          : mode == 2 ? (t == WideChars::ToUpper(p) || t == WideChars::ToLower(p))
                                      : (t == WideChars::AsciiUpper(p) || t == WideChars::AsciiLower(p));
                if (!ok)
                    break;
            }
            // The inner loop reaches the full pattern length just when no unit differed.
            if (k == L)
                return i;
        }
        return 0;
    };
    // The fixed seed makes a failing iteration number repeatable.
    std::mt19937 rng(12345);
    // Few letters make matches frequent. The '?' exercises the wildcard mode, and the umlauts
    // separate system from ASCII case mapping.
    const char16_t alphabet[] = {u'a', u'b', u'A', u'B', u'?', u'\u00e4', u'\u00c4'};
    auto randomText = [&](int n) {
        QString s;
        // The modulus has to equal the number of letters in the alphabet.
        for (int i = 0; i < n; ++i)
            s += QChar(alphabet[rng() % 7]);
        return s;
    };
    for (int iter = 0; iter < 5000; ++iter) {
        const QString s = randomText(int(rng() % 70));
        const QString sub = randomText(1 + int(rng() % 4));
        // The ranges run from -2 to 72, past both ends of texts that have at most 69 characters.
        // The cast comes before the subtraction, since the generator's result is unsigned and
        // would wrap below zero. Two of three rounds use max 0, which also lets the ASCII form,
        // having no max parameter, be tested often.
        const int start = int(rng() % 75) - 2, max = iter % 3 ? 0 : int(rng() % 75) - 2;
        ASSERT_EQ(WPosWildMax(sub, s, start, max, false), reference(sub, s, start, max, 0)) << iter;
        ASSERT_EQ(WPosWildMax(sub, s, start, max, true), reference(sub, s, start, max, 1)) << iter;
        ASSERT_EQ(WNoCasePosMax(sub, s, start, max), reference(sub, s, start, max, 2)) << iter;
        if (max == 0) {
            ASSERT_EQ(WAsciiNoCasePos(sub, s, start), reference(sub, s, start, 0, 3)) << iter;
        }
    }
}

TEST(WideSearchBackward, LastPositions)
{
    EXPECT_EQ(WLastPos(u"abcd"_qs, u"xxabzz"_qs), 0);
    EXPECT_EQ(WLastPos(u"ab"_qs, u"abxab"_qs), 4);
    EXPECT_EQ(WLastPos(u"abc"_qs, u"ab"_qs), 0);
    // A match at 1 and one at 4 are the candidates. From 3 excludes the later one, a from beyond
    // the text is lowered to its end, and downTo is the lowest start accepted: with 2 the match at
    // 1 no longer counts.
    struct Case { QString sub, s; int from, downTo, pos; } cases[] = {
        {u"ab"_qs, u"abxab"_qs, 3, 0, 1},
        {u"ab"_qs, u"abxab"_qs, 99, 0, 4},
        {u"ab"_qs, u"abxab"_qs, 3, 99, 1}, // DownTo beyond the text counts as 1
        {u"ab"_qs, u"abxab"_qs, 3, 2, 0},
        {u"ab"_qs, u"abxab"_qs, -1, 0, 0},
        {u""_qs, u"abxab"_qs, 3, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WLastPosFrom(c.sub, c.s, c.from, c.downTo), c.pos);

    // Case-insensitive and buffer forms: the match must end at or before From / Offset.
    EXPECT_EQ(WNoCaseLastPos(u"AB"_qs, u"abxab"_qs, 5, 0), 4);
    // The match at 4 ends at 5, beyond the bound of 4, so the earlier one at 1 is returned.
    EXPECT_EQ(WNoCaseLastPos(u"AB"_qs, u"abxab"_qs, 4, 0), 1);
    EXPECT_EQ(WNoCaseLastPos(u"AB"_qs, u"abxab"_qs, 99, 0), 4);
    EXPECT_EQ(WNoCaseLastPos(u"AB"_qs, u"abxab"_qs, 5, 1), 0);
    // The length 5 hides the "ab" at 6, and the offset 99 is lowered to that length, so the answer
    // is 4.
    EXPECT_EQ(U::WRPosExBuffer(u"ab"_qs, u"abxabab"_qs, 5, 99), 4);
    EXPECT_EQ(U::WRPosExBuffer(u"ab"_qs, u"abxabab"_qs, 5, 4), 1);
    // One valid character can't hold the two-character pattern.
    EXPECT_EQ(U::WRPosExBuffer(u"ab"_qs, u"abxabab"_qs, 1, 4), 0);
    EXPECT_EQ(U::WNCRPosExBuffer(u"AB"_qs, u"abxabab"_qs, 5, 5), 4);
    EXPECT_EQ(U::WNCRPosExBuffer(u"AB"_qs, u"abxabab"_qs, 5, -1), 0);
}

TEST(WideSearchMisc, LineBreaksCountsAndHooks)
{
    // The start value -1 is no possible result, so the first check of len shows that the call
    // wrote it.
    int len = -1;
    // A CR followed by LF counts as one break of length 2, reported at the CR.
    EXPECT_EQ(U::WPosLFCR(u"a\r\nb"_qs, 1, len), 2);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(U::WPosLFCR(u"ab\r"_qs, 0, len), 3);
    EXPECT_EQ(len, 1);
    // A search without a hit sets len back to 0, so the length of an earlier break doesn't remain.
    EXPECT_EQ(U::WPosLFCR(u"a\nb"_qs, 3, len), 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(U::WPosLFCR(u"a\n"_qs, 5, len), 0);

    // Matches don't overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(U::WCountStringsInString(u"aa"_qs, u"aaaa"_qs), 2);
    EXPECT_EQ(U::WCountStringsInString(u"a"_qs, u"abaca"_qs), 3);
    EXPECT_EQ(U::WCountStringsInString(u""_qs, u"abc"_qs), 0);

    QString sx = u"stale"_qs;
    // Without a hook the regex search returns -1 and clears the stale result string, and the
    // replace call hands its input back unchanged. These checks have to run before the hook is set
    // below.
    EXPECT_EQ(U::PosRegEx(u"a+"_qs, u"xaa"_qs, 1, sx), -1);
    EXPECT_TRUE(sx.isEmpty());
    EXPECT_EQ(U::RegExReplace(u"a"_qs, u"b"_qs, u"aaa"_qs), u"aaa"_qs);
    U::OnRegExFind = [](const QString&, const QString& buf, int lenBuf, int index, QString& expr, int& pos) {
        expr = u"found"_qs;
        pos = lenBuf * 10 + index;
    };
    EXPECT_EQ(U::PosRegEx(u"a+"_qs, u"xaa"_qs, 2, sx), 32);
    EXPECT_EQ(sx, u"found"_qs);
    // The hook is static and would otherwise stay active for later tests.
    U::OnRegExFind = nullptr;
}

TEST(WideCompare, PrefixEqualityAndRanges)
{
    // The first string must be a prefix of the second, with case counted. An empty prefix is
    // refused.
    EXPECT_TRUE(U::QvWideLStrComp(u"ab"_qs, u"abc"_qs));
    EXPECT_FALSE(U::QvWideLStrComp(u"ab"_qs, u"Abc"_qs));
    EXPECT_FALSE(U::QvWideLStrComp(u""_qs, u"abc"_qs));
    EXPECT_FALSE(U::QvWideLStrComp(u"abcd"_qs, u"abc"_qs));
    // Two empty strings do not count as equal here.
    EXPECT_FALSE(U::QvWideStrComp(u""_qs, u""_qs));
    EXPECT_TRUE(U::QvWideStrComp(u"a\u00e4"_qs, u"a\u00e4"_qs));
    EXPECT_FALSE(U::QvWideStrComp(u"a"_qs, u"A"_qs));

    // Two characters are compared from position 2 of both strings, so the differing first letters
    // don't matter. A count of 0, tested below, is true for different letters.
    EXPECT_TRUE(U::CompInStrings(u"abc"_qs, u"xbc"_qs, 2, 2, true));
    EXPECT_FALSE(U::CompInStrings(u"abc"_qs, u"xbc"_qs, 2, 3, true)); // position 4 does not exist
    EXPECT_TRUE(U::CompInStrings(u"aBC"_qs, u"xbc"_qs, 2, 2, false));
    EXPECT_FALSE(U::CompInStrings(u"aBC"_qs, u"xbc"_qs, 2, 2, true));
    EXPECT_TRUE(U::CompInStrings(u"a"_qs, u"b"_qs, 1, 0, true));

    const char16_t* p1 = u"Ab\u00c4";
    const char16_t* p2 = u"ab\u00e4";
    EXPECT_TRUE(CompareWideChars(p1, p2, 3, false));
    EXPECT_FALSE(CompareWideChars(p1, p2, 3, true));
    // Two null pointers are equal even with a count of 3, while one null against real text is not.
    EXPECT_TRUE(CompareWideChars(nullptr, nullptr, 3, true));
    EXPECT_FALSE(CompareWideChars(p1, nullptr, 3, true));
    // With a count of 0 nothing is compared, so texts that differ in case are equal too.
    EXPECT_TRUE(CompareWideChars(p1, p2, 0, true));
    // Only P1 is case-mapped.
    EXPECT_TRUE(U::QvWStrLComp(u"aB", u"AB", 2, false));
    EXPECT_FALSE(U::QvWStrLComp(u"aB", u"AB", 2, true));

    const QString names[] = {u"General"_qs, u"Keywords"_qs, u"keywords"_qs};
    // The last argument is the highest index examined, inclusive, not a count. With 1 the exact
    // "keywords" at index 2 is out of reach and "Keywords" differs in case; -1 examines nothing.
    EXPECT_EQ(IndexInNameList(u"keywords"_qs, names, 2), 2);
    EXPECT_EQ(IndexInNameList(u"keywords"_qs, names, 1), -1);
    EXPECT_EQ(IndexInNameList(u"General"_qs, names, -1), -1);
}

TEST(WideFuzzy, DistanceFuzzyFindAndMatchCase)
{
    // Each inserted, deleted or replaced character costs 1. "flaw" becomes "lawn" by dropping 'f'
    // and adding 'n', so the distance is 2. A change of case costs 1 as well.
    struct Dist { QString s, t; int d; } dists[] = {
        {u"flaw"_qs, u"lawn"_qs, 2}, {u""_qs, u"abc"_qs, 3}, {u"abc"_qs, u""_qs, 3},
        {u"kitten"_qs, u"sitting"_qs, 3}, {u"a"_qs, u"A"_qs, 1}, {u"same"_qs, u"same"_qs, 0},
    };
    for (const auto& c : dists)
        EXPECT_EQ(U::LevenshteinDistance(c.s, c.t), c.d) << c.s.toStdString() << "/" << c.t.toStdString();

    int dist = -1;
    EXPECT_TRUE(U::WNCFuzzyFind(u"fb"_qs, u"FooBar"_qs, dist));
    // The letters are found without regard to case, yet 6 is what a case-sensitive edit distance
    // gives: two replacements and four insertions.
    EXPECT_EQ(dist, 6);
    dist = -1;
    // The letters must appear in the pattern's order; when they don't, the distance keeps the
    // caller's value.
    EXPECT_FALSE(U::WNCFuzzyFind(u"bf"_qs, u"FooBar"_qs, dist));
    EXPECT_EQ(dist, -1);
    EXPECT_FALSE(U::WNCFuzzyFind(u""_qs, u"FooBar"_qs, dist));
    EXPECT_FALSE(U::WNCFuzzyFind(u"toolong"_qs, u"Foo"_qs, dist));
    QList<int> hits;
    EXPECT_TRUE(U::WNCFuzzyFind(u"oa"_qs, u"FooBar"_qs, dist, &hits));
    // The hits are 1-based and include both letters 'o', so the list can be longer than the
    // pattern.
    EXPECT_EQ(hits, (QList<int>{2, 3, 5}));

    // Case is carried over letter by letter. Beyond the end of the found text the replacement is
    // lowered: "ab" turns "XYZW" into "xyzw", and an empty found text lowers the whole
    // replacement.
    struct Case { QString find, repl, out; } cases[] = {
        {u"Hello"_qs, u"world"_qs, u"World"_qs},
        {u"HELLO"_qs, u"world wide"_qs, u"WORLD wide"_qs},
        {u"hello"_qs, u"WORLD"_qs, u"world"_qs},
        {u"ab"_qs, u"XYZW"_qs, u"xyzw"_qs},
        {u"a-b"_qs, u"x_y"_qs, u"x_y"_qs},
        {u"A1"_qs, u"bc"_qs, u"BC"_qs}, // '1' is no letter: the replacement letter takes the last case
        {u""_qs, u"Abc"_qs, u"abc"_qs},
    };
    for (const auto& c : cases) {
        QString r = c.repl;
        U::MatchCase(c.find, r);
        EXPECT_EQ(r, c.out) << c.find.toStdString() << " / " << c.repl.toStdString();
    }
}
