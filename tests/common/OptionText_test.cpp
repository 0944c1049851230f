// One-line JSON option texts laid out for editing and compacted back: the literal rule decides what survives.
#include "common/OptionText.h"

#include <gtest/gtest.h>

namespace option_text_test {

TEST(OptionText, FormatLaysOutNestingWithTabsAndCrLf) {
    EXPECT_EQ(FormatJsonText(QStringLiteral("[1,[2,3]]")).split(QStringLiteral("\r\n")),
              (QStringList{"[", "\t1,", "\t[", "\t\t2,", "\t\t3", "\t]", "]"}));
    EXPECT_EQ(FormatJsonText(QStringLiteral("{}")).split(QStringLiteral("\r\n")), (QStringList{"{", "\t", "}"}));
    EXPECT_EQ(FormatJsonText(QStringLiteral(" {\"a\" :1}\n")), QStringLiteral("{\r\n\t\"a\": 1\r\n}"));
    EXPECT_EQ(FormatJsonText(QStringLiteral(" \r\n\t ")), QString());
    // More closers than openers: no negative indentation.
    EXPECT_EQ(FormatJsonText(QStringLiteral("]]")), QStringLiteral("\r\n]\r\n]"));
}

TEST(OptionText, LiteralsKeepTheirBlanksAndEndAtAnUnescapedQuote) {
    struct Case {
        const char* In;
        const char* Compact;
    } cases[] = {
        {"{ \"a b\" : \"c\td\" }", "{\"a b\":\"c\td\"}"},
        // One backslash escapes the quote: the blank after it is still inside.
        {"[\"a\\\" b\"]", "[\"a\\\" b\"]"},
        // Two backslashes stand for one: the quote ends the literal, the blank after it goes.
        {"[\"a\\\\\" , 1]", "[\"a\\\\\",1]"},
        // Three: escaped again.
        {"[\"a\\\\\\\" b\"]", "[\"a\\\\\\\" b\"]"},
        // An escaped quote and a blank inside one literal (the two-character rule cut it here).
        {"[\"a\\\\\\\" b\", \"x y\"]", "[\"a\\\\\\\" b\",\"x y\"]"},
        {"\"open  literal", "\"open  literal"},
        {"1\u00a0,\u00a02", "1,2"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.In);
        EXPECT_EQ(CompactJsonText(in), QString::fromUtf8(c.Compact)) << c.In;
        EXPECT_EQ(CompactJsonText(FormatJsonText(in)), CompactJsonText(in).trimmed()) << c.In;
    }
}

TEST(OptionText, DelimitedTextRoundTrip) {
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("A=1;B=2")), (QStringList{"A=1", "B=2"}));
    EXPECT_EQ(JoinDelimitedText({"A=1", "P=a b"}), QStringLiteral("A=1;\"P=a b\""));
    EXPECT_EQ(SplitDelimitedText(JoinDelimitedText({"P=a b", "Q=\"x\";y", ""})), (QStringList{"P=a b", "Q=\"x\";y", ""}));
}

}  // namespace option_text_test
