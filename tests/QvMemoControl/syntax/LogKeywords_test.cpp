// The keyword colours of a followed log file: which keywords a line matches and which colours win.
#include "QvMemoControl/syntax/QvLogKeywords.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a plain, case-insensitive keyword with an opaque background. Bold is not
// set here, so a test that wants it sets it on the returned option.
TMonitorLogFileOption Opt(TColor Fore, TColor Back, bool IgnoreCase = true, bool RegEx = false, bool Transparent = false) {
    TMonitorLogFileOption o;
    o.ColorText = Fore;
    o.ColorBk = Back;
    o.IgnoreCase = IgnoreCase;
    o.RegEx = RegEx;
    o.Transparent = Transparent;
    return o;
}

}  // namespace

TEST(LogKeywords, PlainCaseAndExpressionSearches) {
    struct Case { const char* Keyword; bool IgnoreCase, RegEx; const char* Line; bool Hit; } cases[] = {
        {"ERROR", true, false, "12:00 error: disk", true},
        {"ERROR", false, false, "12:00 error: disk", false},
        {"ERROR", false, false, "12:00 ERROR: disk", true},
        {"\\d{3} ms", true, true, "took 250 ms", true},
        {"\\d{3} ms", true, true, "took 25 ms", false},
        {"^warn", true, true, "WARN low memory", true},
        {"^warn", false, true, "WARN low memory", false},
        {"(unclosed", true, true, "(unclosed", false},   // does not compile: never matches
    };
    for (const Case& c : cases) {
        // A new list for each case leaves one keyword to decide the result; the colours 1 and 2
        // play no part.
        TMonitorLogFileOptionList list;
        list.Add(QLatin1String(c.Keyword), Opt(1, 2, c.IgnoreCase, c.RegEx));
        TMonitorLogFileOptionList::TLineStyle s;
        EXPECT_EQ(list.MatchLine(QString::fromLatin1(c.Line), s), c.Hit) << c.Keyword << " in " << c.Line;
    }
}

TEST(LogKeywords, LaterHitsWinAndTransparentKeepsTheBackground) {
    TMonitorLogFileOptionList list;
    TMonitorLogFileOption bold = Opt(0x0000FF, 0xFFFFFF);
    bold.Bold = true;
    list.Add(QStringLiteral("ERROR"), bold);
    // The background 0 given here must not show up in the result, because the option is
    // transparent.
    list.Add(QStringLiteral("disk"), Opt(0x00FF00, 0, true, false, true));
    TMonitorLogFileOptionList::TLineStyle s;
    ASSERT_TRUE(list.MatchLine(u"ERROR on disk", s));
    EXPECT_EQ(s.TextColor, 0x00FF00u) << "the later keyword's text colour";
    // The later hit replaces the font style instead of adding to it, so the bold of the first
    // keyword is gone.
    EXPECT_EQ(s.Style, 0u) << "and its font style";
    EXPECT_FALSE(s.KeepBackground);
    EXPECT_EQ(s.BkColor, 0xFFFFFFu) << "a transparent keyword leaves the earlier background";
    // The same result object is passed again on purpose: each call must overwrite what the one
    // before left, here a white background with KeepBackground false.
    ASSERT_TRUE(list.MatchLine(u"disk full", s));
    EXPECT_TRUE(s.KeepBackground) << "alone, it keeps the editor's background";
    ASSERT_TRUE(list.MatchLine(u"ERROR only", s));
    EXPECT_EQ(s.Style, fsBold);
    EXPECT_EQ(s.TextColor, 0x0000FFu);
    EXPECT_FALSE(list.MatchLine(u"all fine", s));
}

TEST(LogKeywords, AnExpressionOverItsMatchLimitLeavesTheLineUncoloured) {
    TMonitorLogFileOptionList list;
    list.Add(QStringLiteral("line"), Opt(1, 2));
    // Nested repeats can split a run of n letters in 2^(n-1) ways, and all of them are tried once
    // the end of the line fails to follow. For the 40 letters below that is 2^39.
    list.Add(QStringLiteral("(a+)+$"), Opt(3, 4, false, true));
    TMonitorLogFileOptionList::TLineStyle s;
    const QString evil = QString(40, u'a') + QStringLiteral("b line");
    // The plain keyword "line" does occur in this text, so false shows that a search given up
    // midway discards the hits of the other keywords too.
    EXPECT_FALSE(list.MatchLine(evil, s)) << "the painting does not stall on the expression";
    // Here the expression fails quickly, as the single "a" is not at the end, and the hit comes
    // from "line" alone.
    EXPECT_TRUE(list.MatchLine(u"a line", s)) << "lines the expression can decide are still coloured";
}
