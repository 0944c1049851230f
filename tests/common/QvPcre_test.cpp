// Tests of the PCRE2 wrapper: matching in place, compile errors, limits against runaway patterns.
#include "common/QvPcre.h"

#include <gtest/gtest.h>

TEST(QvPcre, FindsMatchesAndGroupsFromAStartOffset)
{
    QvPcre re(QStringLiteral("(\\d+)-(x)?"));
    ASSERT_TRUE(re.IsValid());
    const QString text = QStringLiteral("ab 12- 345-x");
    auto first = re.Match(text);
    ASSERT_TRUE(first.matched());
    EXPECT_EQ(first.start(), 3);
    EXPECT_EQ(first.length(), 3);
    EXPECT_EQ(first.groups[2].start, -1);  // unset group
    auto second = re.Match(text, 6);
    ASSERT_TRUE(second.matched());
    EXPECT_EQ(second.start(), 7);
    EXPECT_EQ(second.groups[2].start, 11);
    EXPECT_EQ(re.Match(text, 12).status, QvPcre::Status::NoMatch);
    EXPECT_EQ(re.Match(text, 99).status, QvPcre::Status::NoMatch);
}

TEST(QvPcre, OptionsAnchoringAndFullMatch)
{
    QvPcre caseless(QStringLiteral("begin"), QvPcre::CaseLess);
    EXPECT_TRUE(caseless.Match(u"xx BEGIN").matched());
    QvPcre exact(QStringLiteral("begin"));
    EXPECT_FALSE(exact.Match(u"BEGIN").matched());
    EXPECT_FALSE(exact.Match(u"x begin", 0, true).matched());
    EXPECT_TRUE(exact.Match(u"x begin", 2, true).matched());
    QvPcre number(QStringLiteral("[0-9]+"));
    EXPECT_TRUE(number.FullMatch(u"0123"));
    EXPECT_FALSE(number.FullMatch(u"0123a"));
}

TEST(QvPcre, NonBmpAndLoneSurrogatesDoNotBreakMatching)
{
    QvPcre re(QStringLiteral("b"));
    QString text = QStringLiteral("a");
    text += QChar(0xD800);  // lone high surrogate
    text += QStringLiteral("b");
    auto r = re.Match(text);
    ASSERT_TRUE(r.matched());
    EXPECT_EQ(r.start(), 2);
}

TEST(QvPcre, BadPatternReportsErrorAndOffset)
{
    QvPcre re;
    EXPECT_FALSE(re.Compile(QStringLiteral("ab(c")));
    EXPECT_FALSE(re.IsValid());
    EXPECT_FALSE(re.ErrorMessage().isEmpty());
    EXPECT_EQ(re.ErrorOffset(), 4);
    EXPECT_EQ(re.Match(u"abc").status, QvPcre::Status::Error);
}

TEST(QvPcre, CatastrophicPatternStopsAtTheLimit)
{
    QvPcre re(QStringLiteral("(a+)+$"));
    ASSERT_TRUE(re.IsValid());
    const QString line = QString(5000, QLatin1Char('a')) + QLatin1Char('!');
    EXPECT_EQ(re.Match(line).status, QvPcre::Status::LimitExceeded);
    EXPECT_EQ(re.Match(line, 0, true).status, QvPcre::Status::LimitExceeded);  // interpreter path
}
