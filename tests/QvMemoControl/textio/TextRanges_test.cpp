// Text ranges, row searches, row edits, selection length and the natural-order sort.
#include "TextLoadTestRows.h"

#include "QvMemoControl/textio/QvMemoTextRanges.h"

#include <gtest/gtest.h>

using namespace QvText;
using namespace QvTextRanges;

// Runs the free functions of QvTextRanges against small in-memory TestRows stores and compares
// results with values worked out by hand. Row numbers count from 0, while the columns passed to
// the readers, searches and edits count from 1. Read-only tests share one const store among their
// checks; the edit test changes its store step by step, so its checks depend on their order. Calls
// with rows or columns outside the store are mixed in to pin down the empty, zero or clamped
// result.
TEST(TextRanges, GetTextProducesBreaksBeforeFirstRowsOnly) {
    const TestRows rows{{"abc"}, {"de", BreakLF}, {"fg", BreakCR}, {"hi", BreakLF, true}, {"jk", BreakCRLF}};
    // sx belongs to row sy and ex, the last column taken, to row ey. With sy 0, ey 1, sx 2, ex 1
    // the result is "bc" from "abc", the break stored on row 1, then "d".
    struct Case { int sy, ey, sx, ex; bool binary, onlyCRLF, hex, onlyLF; QString text; };
    const Case cases[] = {
        {0, 1, 2, 1, false, false, false, false, "bc\nd"},
        {0, 1, 2, 1, false, true, false, false, "bc\r\nd"},
        {1, 0, 1, 2, false, true, false, false, "bc\r\nd"},           // positions given in reverse order
        {0, 4, 1, 99, false, false, false, false, "abc\nde\rfghi\r\njk"}, // no break before a continuation row
        {0, 4, 1, 2, false, false, false, true, "abc\nde\nfghi\njk"},
        {0, 4, 1, 2, false, false, true, false, "abc\nde\rfghi\fjk"},  // both bits in hex text: form feed
        {0, 4, 1, 2, true, false, false, false, "abcdefghijk"},
        {0, 0, 2, 99, false, false, false, false, "bc"},               // endx past the row stops at its end
        {0, 0, 3, 2, false, false, false, false, ""},
        {-5, 9, 1, 1, false, false, false, false, "abc\nde\rfghi\r\nj"}, // rows clamped to the store
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GetText(rows, c.sy, c.ey, c.sx, c.ex, c.binary, c.onlyCRLF, c.hex, c.onlyLF), c.text);
    }
    EXPECT_EQ(GetText(rows), "abc\r\nde\r\nfghi\r\njk");
    EXPECT_EQ(GetTextWithLinefeeds(rows), "abc\nde\rfghi\r\njk");
    EXPECT_EQ(GetText(TestRows{}), "");
    // compare filler rows in the middle give nothing
    const TestRows filler{{"a"}, {"", 0, false, false}, {"b", BreakLF}};
    // The filler row adds neither text nor a break, so the single LF comes from the bits of row
    // "b".
    EXPECT_EQ(GetText(filler, 0, 2, 1, 1, false, false, false, false), "a\nb");
}

TEST(TextRanges, RowReaders) {
    const TestRows rows{{"  ab  "}, {"x\ty"}, {QString::fromUtf16(u" \u00A0\u2003")}, {""}, {QString::fromUtf16(u"\u00E9\u0100")}};
    EXPECT_EQ(GetStringAt(rows, 0, 1, 6, true), "ab");
    EXPECT_EQ(GetStringAt(rows, 0, 3, 99, false), "ab  ");
    EXPECT_EQ(GetStringAt(rows, 0, 0, 3, false), "");
    EXPECT_EQ(GetStringAt(rows, 9, 1, 3, false), "");
    EXPECT_EQ(GetCharAt(rows, 1, 2), QChar(u'\t'));
    EXPECT_EQ(GetCharAt(rows, 1, 4), QChar(0));
    EXPECT_EQ(GetCharAt(rows, 7, 1), QChar(0));
    // The tab sits in column 2 and fills up to the next multiple of 4, hence three blanks before
    // "y".
    EXPECT_EQ(GetTabExpanded(rows, 1, 4), "x   y");
    EXPECT_EQ(GetTabExpanded(rows, 9, 4), "");
    EXPECT_TRUE(IsLineBlank(rows, 2));
    EXPECT_TRUE(IsLineBlank(rows, 3));
    EXPECT_TRUE(IsLineBlank(rows, 42));
    EXPECT_FALSE(IsLineBlank(rows, 0));
    // An end of 0 does not mean an empty range: the check still reaches the tab in column 2.
    // Starting at column 3 leaves just "y", which passes.
    EXPECT_FALSE(IsAnsiBetween(rows, 1, 1, 0)); // a tab
    EXPECT_TRUE(IsAnsiBetween(rows, 1, 3, 0));
    EXPECT_TRUE(IsAnsiBetween(rows, 4, 1, 1));
    // The range now takes in U+0100, which does not fit in 8 bits; column 1 alone holds U+00E9,
    // which does.
    EXPECT_FALSE(IsAnsiBetween(rows, 4, 1, 99));
}

TEST(TextRanges, Searches) {
    const TestRows rows{{"xxabcabc"}, {"abxab"}, {"Hello hello"}, {"a?c"}};
    EXPECT_EQ(WPosAt(rows, 0, "abc", 1, false), 3);
    EXPECT_EQ(WPosAt(rows, 0, "abc", 4, false), 6);
    EXPECT_EQ(WPosAt(rows, 0, "abd", 1, false), 0);
    EXPECT_EQ(WPosAt(rows, 3, "abc", 1, true), 1); // a "?" in the text matches
    EXPECT_EQ(WPosAt(rows, 5, "abc", 1, false), 0);
    EXPECT_EQ(WNCPosAt(rows, 2, "HELLO", 2), 7);
    EXPECT_EQ(WRPosAt(rows, 1, "ab", 3), 1);
    EXPECT_EQ(WRPosAt(rows, 1, "ab", 5), 4);
    EXPECT_EQ(WNCRPosAt(rows, 2, "HELLO", 11), 7);
    // A backward match must end within the limit. The second "hello" covers columns 7 to 11, so a
    // limit of 10 falls back to the one at column 1.
    EXPECT_EQ(WNCRPosAt(rows, 2, "HELLO", 10), 1);
    EXPECT_EQ(WTextPosAt(rows, 0, "abc", 1, 4, false), 0);   // the match 3..5 runs past 4
    EXPECT_EQ(WTextPosAt(rows, 0, "abc", 1, 5, false), 3);
    EXPECT_EQ(WTextPosAt(rows, 2, "hello", 1, 99, true), 1);
    QString sx = "old";
    // Without a handler the result is -1, distinct from the 0 of a failed plain search, and the
    // old match text is cleared.
    EXPECT_EQ(WRegexPosAt(rows, 0, "b.", 1, sx, nullptr), -1);
    EXPECT_TRUE(sx.isEmpty());
    // Stands in for a regex engine: index and pos count from 1, QString from 0, hence the shifts.
    // In "xxabcabc" a search from 5 finds "b" at offset 6, so pos is 7 and m is "bc".
    auto handler = [](const QString& sub, const QString& text, int len, int index, QString& m, int& pos) {
        pos = int(text.indexOf(sub.left(1), index - 1)) + 1;
        m = text.mid(pos - 1, 2);
        EXPECT_EQ(len, text.size());
    };
    EXPECT_EQ(WRegexPosAt(rows, 0, "b.", 5, sx, handler), 7);
    EXPECT_EQ(sx, "bc");
}

TEST(TextRanges, RowEdits) {
    // Later expectations build on earlier edits: row 0 goes from "hello" to "hXYello", "hXYello!"
    // and "hello!" before it is overwritten.
    TestRows rows{{"hello"}, {"ab \t  "}, {"cd  \t"}};
    EXPECT_EQ(InsertAt(rows, 0, "XY", 2), 7);
    EXPECT_EQ(rows.rows[0].text, "hXYello");
    EXPECT_EQ(InsertAt(rows, 0, "!", 99), 8);
    EXPECT_EQ(rows.rows[0].text, "hXYello!");
    EXPECT_EQ(InsertAt(rows, 7, "!", 1), 0);
    EXPECT_EQ(DeleteAt(rows, 0, 2, 2), 6);
    EXPECT_EQ(rows.rows[0].text, "hello!");
    EXPECT_EQ(DeleteAt(rows, 9, 1, 1), 0);
    OverWriteAt(rows, 0, "JELLYFISH", 1);
    EXPECT_EQ(rows.rows[0].text, "JELLYF"); // the row does not grow
    // The source row is appended to the target, not put in its place, and row 2 keeps its text for
    // the trimming below.
    CopyLineTo(rows, 2, 0);
    EXPECT_EQ(rows.rows[0].text, "JELLYFcd  \t");
    SetAt(rows, 0, "s");
    SetAt(rows, 8, "ignored");
    EXPECT_EQ(rows.rows[0].text, "s");
    // With true, trimming stops at the tab; with false, tabs go too. The removed tail is returned,
    // empty when nothing was left to strip.
    EXPECT_EQ(RemoveTrailingBlanks(rows, 1, true), "  ");
    EXPECT_EQ(rows.rows[1].text, "ab \t");
    EXPECT_EQ(RemoveTrailingBlanks(rows, 2, false), "  \t");
    EXPECT_EQ(rows.rows[2].text, "cd");
    EXPECT_EQ(RemoveTrailingBlanks(rows, 2, false), "");
}

TEST(TextRanges, SelectionLength) {
    const TestRows rows{{"abcd"}, {"ef", BreakLF}, {"gh", BreakLF}, {"ij", BreakLF, true}};
    TQvSelection sel;
    // Selection columns are caret positions from 0 with the end excluded: "cd", "ef" and "g" make
    // 5. Two breaks add 2 when counted as single Unix characters and 4 when counted as CR LF,
    // giving 7 and 9.
    sel.SelStartX = 2; sel.SelStartY = 0; sel.SelEndX = 1; sel.SelEndY = 2;
    sel.SysTextType = Unix;
    EXPECT_EQ(SelectionLength(rows, sel, true, true), 7);
    EXPECT_EQ(SelectionLength(rows, sel, true, false), 9);
    EXPECT_EQ(SelectionLength(rows, sel, false, false), 5);
    std::swap(sel.SelStartX, sel.SelEndX);
    std::swap(sel.SelStartY, sel.SelEndY);
    EXPECT_EQ(SelectionLength(rows, sel, true, true), 7); // corners in any order
    TQvSelection wrap{0, 2, 2, 3};
    EXPECT_EQ(SelectionLength(rows, wrap, true, false), 4);  // no break before a continuation row
    TQvSelection column{1, 0, 2, 2, true};
    // A column block counts its width times its rows, here 1 by 3, and adds nothing for breaks.
    EXPECT_EQ(SelectionLength(rows, column, true, false), 3);
    TQvSelection outside{0, 0, 1, 9};
    EXPECT_EQ(SelectionLength(rows, outside, true, false), 0);
    TQvSelection hex;
    hex.HexView = true;
    hex.HexSelectionLength = 42;
    EXPECT_EQ(SelectionLength(rows, hex, true, false), 42);
}

TEST(TextRanges, NaturalOrder) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"item2", "item10", -1}, {"Item1", "item2", -1}, {"ABC", "abc", 0}, {"a01", "a1", 0},
        {"x9y", "x10", -1}, {"file", "file1", -1}, {"b", "a99", 1}, {"1000000000000000000001", "999", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const int r = NaturalCompare(QString(c.a), QString(c.b));
        // Just the sign is compared, so the size of the result is free to vary.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    // leading blanks of the row and of the trimmed pivot do not count
    EXPECT_EQ(CompareLinesNatural(QString::fromUtf16(u" \t\u00A0b"), QString::fromUtf16(u"  \u00A0b \n")), 0);
}

TEST(TextRanges, QuickSortKeepsEachRowsAttribute) {
    TestRows rows{{"head"}, {"item10", 0, false, true, 10}, {"item2", 0, false, true, 2}, {"Item1", 0, false, true, 1}};
    // Both bounds are inclusive. The tags show that a row's attribute travels with its text.
    QuickSortA(rows, 1, 3);
    EXPECT_EQ(rows.Texts(), (QStringList{"head", "Item1", "item2", "item10"}));
    EXPECT_EQ(rows.rows[1].tag, 1);
    EXPECT_EQ(rows.rows[3].tag, 10);
    TestRows many;
    // The remainder gives 97 different names for 500 rows, so the sort meets many equal keys;
    // neighbours may therefore compare equal below.
    for (int i = 500; i > 0; --i) many.rows.push_back({QString("n%1").arg(i % 97), 0, false, true, i});
    QuickSortA(many, 0, 499);
    for (int i = 1; i < 500; ++i) EXPECT_LE(NaturalCompare(many.rows[size_t(i - 1)].text, many.rows[size_t(i)].text), 0);
    TestRows none;
    // The range names rows an empty store lacks; the call just has to return.
    QuickSortA(none, 0, 5);
}
