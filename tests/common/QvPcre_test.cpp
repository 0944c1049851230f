// Tests of the PCRE2 wrapper: matching in place, compile errors, limits against runaway patterns.
#include "common/QvPcre.h"

#include <gtest/gtest.h>

// Offsets count UTF-16 units from 0, so the first match "12-" starts at 3 and the search from 6
// finds "345-x" at 7. A start at the text's end (12) or far beyond it (99) gives NoMatch, not
// Error.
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
    // With the third argument true the match must begin exactly at the start offset: "begin" sits
    // at 2, so offset 0 fails and offset 2 succeeds.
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
    // A lone surrogate is invalid UTF-16, which PCRE2's own UTF check would report as an error;
    // the wrapper must still find "b" at unit 2.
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
    // The missing parenthesis is noticed at the end of the pattern, so the offset equals its
    // length, 4.
    EXPECT_EQ(re.ErrorOffset(), 4);
    // Matching after a failed compile returns Error, so a caller can tell it from a text without a
    // hit.
    EXPECT_EQ(re.Match(u"abc").status, QvPcre::Status::Error);
}

TEST(QvPcre, CatastrophicPatternStopsAtTheLimit)
{
    QvPcre re(QStringLiteral("(a+)+$"));
    ASSERT_TRUE(re.IsValid());
    // The final '!' makes "$" fail, and the nested quantifiers can split the run of letters in
    // exponentially many ways, so a limit has to end the attempt.
    const QString line = QString(5000, QLatin1Char('a')) + QLatin1Char('!');
    EXPECT_EQ(re.Match(line).status, QvPcre::Status::LimitExceeded);
    EXPECT_EQ(re.Match(line, 0, true).status, QvPcre::Status::LimitExceeded);  // interpreter path
}

TEST(QvPcreMatcher, StopBoundGroupsAndReuse)
{
    QvPcre re(QStringLiteral("(\\w+)(?:=(\\d+))?"));
    QvPcreMatcher m(re);
    const QString text = QStringLiteral("ab=12 cd ef=3");
    ASSERT_EQ(m.Find(text, 0), QvPcre::Status::Match);
    EXPECT_EQ(m.GroupStart(2), 3);
    EXPECT_EQ(m.GroupLength(2), 2);
    ASSERT_EQ(m.Find(text, 5), QvPcre::Status::Match);  // the same match data, a later start
    EXPECT_EQ(m.Start(), 6);
    EXPECT_EQ(m.GroupStart(2), -1);  // took no part
    // The stop bound hides the rest of the text: the match ends at it.
    ASSERT_EQ(m.Find(text, 9, 11), QvPcre::Status::Match);
    EXPECT_EQ(m.Length(), 2);
    EXPECT_EQ(m.GroupStart(2), -1);
    EXPECT_EQ(m.Find(text, 12, 11), QvPcre::Status::NoMatch);
}

TEST(QvPcreMatcher, AnyCrLfLineEndsAndEmptyMatchStep)
{
    QvPcre re(QStringLiteral("^\\w$"), QvPcre::MultiLine | QvPcre::NewlineAnyCrlf);
    QvPcreMatcher m(re);
    const QString text = QStringLiteral("a\r\nb\rc\nd");
    std::vector<qsizetype> starts;
    // Each round starts where the last match ended. This advances because "\w" takes one
    // character; a pattern that can match nothing would stay in place, which is what the fourth
    // argument of Find below prevents.
    for (qsizetype p = 0; m.Find(text, p) == QvPcre::Status::Match; p = m.Start() + m.Length())
        starts.push_back(m.Start());
    EXPECT_EQ(starts, (std::vector<qsizetype>{0, 3, 5, 7}));
    QvPcre empty(QStringLiteral("x*"));
    QvPcreMatcher e(empty);
    // A stop of -1 sets no bound.
    ASSERT_EQ(e.Find(QStringLiteral("ab"), 0, -1, true), QvPcre::Status::Match);
    EXPECT_EQ(e.Start(), 1);  // the empty match at the start is refused
}

TEST(QvPcreMatcher, LimitIsNamed)
{
    QvPcre re(QStringLiteral("^(a+)+$"));
    re.SetLimits(100000, 5000);
    QvPcreMatcher m(re);
    // Forty letters can be divided into groups in 2^39 ways, far beyond the limits set before the
    // matcher was built.
    EXPECT_EQ(m.Find(QString(40, u'a') + u'!', 0), QvPcre::Status::LimitExceeded);
    EXPECT_TRUE(m.LimitMessage().contains(QStringLiteral("limit")));
}
