// Per-code-unit case tables, character classes and the locale comparisons.
#include "platform/WideChars.h"

#include <gtest/gtest.h>

using namespace WideChars;

// Checks case mapping, character classes and comparisons on single UTF-16 units. Mapping never
// changes the length of a text, so a unit without a one-unit counterpart stays as it is.
TEST(WideChars, MappingKeepsOneUnitPerUnit)
{
    // 0x00DF stays put because its usual capital form is two letters, and half a surrogate pair
    // (0xD83D) is left alone. The titlecase unit 0x01C5 moves both ways, to 0x01C4 and 0x01C6.
    struct Case { char16_t c, upper, lower; } cases[] = {
        {u'a', u'A', u'a'},           {u'Z', u'Z', u'z'},           {0x00E4, 0x00C4, 0x00E4},
        {0x00DF, 0x00DF, 0x00DF},     {0x0131, u'I', 0x0131},       {0x0130, 0x0130, u'i'},
        {0x0436, 0x0416, 0x0436},     {0xD83D, 0xD83D, 0xD83D},     {u'1', u'1', u'1'},
        {0x01C5, 0x01C4, 0x01C6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUpper(c.c), c.upper) << std::hex << int(c.c);
        EXPECT_EQ(ToLower(c.c), c.lower) << std::hex << int(c.c);
    }
    char16_t buf[] = {u'a', 0x00E9, u'-', 0};
    // The count is in units and leaves out the closing zero.
    UpperBuffer(buf, 3);
    EXPECT_EQ(QString::fromUtf16(buf), u"A\u00c9-"_qs);
    LowerBuffer(buf, 2);
    EXPECT_EQ(QString::fromUtf16(buf), u"a\u00e9-"_qs);
    EXPECT_EQ(UpperCopy(u"x\U0001F600y"_qs), u"X\U0001F600Y"_qs);
}

TEST(WideChars, Classes)
{
    // 0x4E00 is a letter without case, so the next check finds it not upper.
    EXPECT_TRUE(IsLetter(u'q') && IsLetter(0x4E00) && IsLetter(0x00E9));
    EXPECT_FALSE(IsLetter(u'1') || IsLetter(u'_') || IsLetter(0xD800));
    EXPECT_TRUE(IsUpper(u'Q') && !IsUpper(u'q') && !IsUpper(0x4E00));
    EXPECT_TRUE(IsLower(u'q') && !IsLower(u'Q'));
    for (char16_t c : {u'\t', u'\n', u'\r', u' ', char16_t(0x85), char16_t(0xA0), char16_t(0x2003), char16_t(0x2028),
                       char16_t(0x3000)})
        EXPECT_TRUE(IsWhiteSpace(c)) << std::hex << int(c);
    for (char16_t c : {u'a', char16_t(0x200B), char16_t(0x1F), char16_t(0xFEFF)})
        EXPECT_FALSE(IsWhiteSpace(c)) << std::hex << int(c);
}

TEST(WideChars, LocaleComparisons)
{
    EXPECT_EQ(CompareTextLocale(u"abc", u"ABC"), 0);
    EXPECT_LT(CompareTextLocale(u"apple", u"Banana"), 0);
    EXPECT_GT(CompareTextLocale(u"b", u"A"), 0);
    EXPECT_NE(CompareTextLocale(u"\u00e9", u"e"), 0); // accents still count
    EXPECT_LT(CompareTextLocale(u"a", u"ab"), 0);
    // Unlike CompareTextLocale, this comparison tells case apart.
    EXPECT_NE(CompareStringLocale(u"abc", u"ABC"), 0);
    EXPECT_EQ(CompareStringLocale(u"abc", u"abc"), 0);
}
