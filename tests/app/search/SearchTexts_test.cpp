// The escapes of expression texts, the one-line form of search texts and the go-to texts.
#include "app/search/MainSearch.h"

#include <gtest/gtest.h>

TEST(SearchTextsTest, EscapesOfExpressionTexts)
{
    // In these literals each doubled backslash is one typed backslash. \r or \n alone gives a full
    // CR LF, and the pair \r\n gives one, not two. An escaped backslash shields the n after it,
    // and \1 and \$ pass through unchanged.
    const struct {
        QString in, out;
    } cases[] = {
        {"\\n\\n", "\r\n\r\n"},
        {"\\r\\n", "\r\n"},
        {"\\r", "\r\n"},
        {"\\\\n", "\\\\n"},
        {"\\x41", "A"},
        {"\\x0041", "A"},
        {"\\xG", "\\xG"},
        {"a\\tb", "a\tb"},
        {"\\a\\e\\f", QString(QChar(7)) + QChar(0x1B) + QChar(0x0C)},
        {"\\1\\$", "\\1\\$"},
        {"x\\", "x\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The call rewrites its argument in place, so it works on a copy and c.in stays intact for
        // the failure text.
        QString s = c.in;
        TMainSearch::ProcessRegExReplace(s);
        EXPECT_EQ(s, c.out) << qPrintable(c.in);
    }
}

TEST(SearchTextsTest, TabsAndBreaksOnOneLine)
{
    // CR LF counts as one break and yields a single two-character mark.
    EXPECT_EQ(MarkTabsAndBreaks("a\tb\r\nc"), QString("a") + QChar(0x1F) + QChar(0xBB) + "b" + QChar(0x1F) + QChar(0xA6) + "c");
}

TEST(SearchTextsTest, GotoTexts)
{
    // Typed columns count from 1 and results from 0, so "120.7" gives 6, while "4:0" stays at 0.
    // With hex set, "31" without a prefix is still decimal.
    const struct {
        QString text;
        bool hex, ok;
        int line, column;
    } cases[] = {
        {":5", false, true, 3, 4},        // the caret's line (3), column 5 counted from 1
        {"12,", false, true, 12, 0},
        {"120.7", false, true, 120, 6},
        {"8:2.5", false, false, 0, 0},    // the first ":" separates; "2.5" is no column
        {"7", false, true, 7, 0},
        {"4:0", false, true, 4, 0},
        {"abc", false, false, 0, 0},
        {"0x1F", true, true, 31, 0},
        {"$1F", true, true, 31, 0},
        {"31", true, true, 31, 0},
        {"0xZZ", true, false, 0, 0},
    };
    for (const auto& c : cases) {
        int line = 0, column = 0;
        EXPECT_EQ(ParseGotoText(c.text, c.hex, 3, line, column), c.ok) << qPrintable(c.text);
        // After a refused text the outputs are not checked.
        if (c.ok) {
            EXPECT_EQ(line, c.line) << qPrintable(c.text);
            EXPECT_EQ(column, c.column) << qPrintable(c.text);
        }
    }
}
