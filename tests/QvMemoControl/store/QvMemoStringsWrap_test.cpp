// Line store: cutting lines into word-wrap rows by columns, forced wrapping and re-wrapping in place.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "tests/support/QvMemoTestHost.h"

#include <gtest/gtest.h>

namespace {

// Pairs a row's text with its continuation mark. The defaulted comparison lets one EXPECT_EQ check
// the texts, marks and row count of a whole store together.
struct WrapRow {
    QString text;
    bool wrapped;
    bool operator==(const WrapRow&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; a leading
// plus marks a row that continues the one above.
void PrintTo(const WrapRow& r, std::ostream* os) { *os << (r.wrapped ? "+" : "") << r.text.toStdString(); }

std::vector<WrapRow> WrapRows(const TQvMemoStrings& s)
{
    std::vector<WrapRow> r;
    for (int i = 0; i < s.Count(); ++i)
        r.push_back({s.Get(i), s.IsLineWrapped(i)});
    return r;
}

std::vector<int> Lengths(const TQvMemoStrings& s)
{
    std::vector<int> r;
    for (int i = 0; i < s.Count(); ++i)
        r.push_back(s.GetLineLength(i));
    return r;
}

} // namespace

TEST(TQvMemoWrapTest, ColumnWrapTable)
{
    const QString spaceAt35 = QString(34, u'a') + u' ' + QString(20, u'b');
    struct Case {
        const char* name;
        QString line;
        int width;
        bool absolute;
        std::vector<int> lengths;
    };
    // The 55 characters of spaceAt35 give 35 + 20 when the cut follows the space and 40 + 15 when
    // the margin is absolute. Without a boundary a cut row holds 39 of 40 columns, so 100 = 39 +
    // 39 + 22, yet a line of exactly 40 is not cut.
    const std::vector<Case> cases = {
        {"eight characters stay one row", QStringLiteral("abcdefgh"), 5, false, {8}},
        {"ends after the space", spaceAt35, 40, false, {35, 20}},
        {"absolute margin cuts at the width", spaceAt35, 40, true, {40, 15}},
        {"no boundary leaves the caret cell free", QString(100, u'x'), 40, false, {39, 39, 22}},
        {"fits exactly", QString(40, u'x'), 40, false, {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQvMemoTestHost host;
        host.FWordWrap = true;
        host.FVisiblePosCount = c.width;
        host.FWrapAtAbsoluteMargin = c.absolute;
        TQvMemoStrings s(&host);
        EXPECT_EQ(s.AddQuickLine(c.line, false), int(c.lengths.size()));
        EXPECT_EQ(Lengths(s), c.lengths);
        QString joined;
        for (int i = 0; i < s.Count(); ++i) {
            EXPECT_EQ(s.IsLineWrapped(i), i > 0);
            joined += s.Get(i);
        }
        // Joining the rows must give back the line, so no character is lost at a cut, the space
        // included.
        EXPECT_EQ(joined, c.line);
    }
}

TEST(TQvMemoWrapTest, IndentedContinuationRowsGetLessRoom)
{
    const QString line = QStringLiteral("    ") + QString(40, u'x');
    // Both splits add up to the 44 characters: 19 + 19 + 6 without indenting, 19 + 16 + 9 with it.
    // The first row is the same; a full continuation row gives up three columns.
    for (const auto& [indent, lengths] : std::vector<std::pair<bool, std::vector<int>>>{
             {false, {19, 19, 6}}, {true, {19, 16, 9}}}) {
        TQvMemoTestHost host;
        host.FWordWrap = true;
        host.FVisiblePosCount = 20;
        host.FIndentWrappedLines = indent;
        TQvMemoStrings s(&host);
        s.AddQuickLine(line, false);
        EXPECT_EQ(Lengths(s), lengths) << indent;
    }
}

TEST(TQvMemoWrapTest, BinaryAndForcedWrapUseFixedRows)
{
    TQvMemoTestHost host;
    host.FBinaryMode = true;
    host.FWordWrap = true;
    TQvMemoStrings s(&host);
    s.AddQuickLine(QString(200, u'\x01'), false);
    EXPECT_EQ(Lengths(s), (std::vector<int>{80, 80, 40}));
    EXPECT_FALSE(s.IsLineWrapped(0));
    EXPECT_TRUE(s.IsLineWrapped(1) && s.IsLineWrapped(2));
    s.ClearWrappedFlags();
    EXPECT_FALSE(s.IsLineWrapped(1) || s.IsLineWrapped(2));

    // The test gives this host a forced length but does not turn word wrap on. The store reports a
    // forced cut by setting FForceWrap on the host: 17 characters stay below 30 and leave it
    // false, while 25 + 1 + 50 = 76 become 30 + 30 + 16.
    TQvMemoTestHost plain;
    plain.FForcewrapLength = 30;
    TQvMemoStrings f(&plain);
    f.AddQuickLine(QStringLiteral("short, not forced"), false);
    EXPECT_FALSE(plain.FForceWrap);
    f.AddQuickLine(QString(25, u'a') + u' ' + QString(50, u'b'), false);
    EXPECT_TRUE(plain.FForceWrap);
    EXPECT_EQ(Lengths(f), (std::vector<int>{17, 30, 30, 16}));   // forced rows ignore word boundaries
}

TEST(TQvMemoWrapTest, InsertAndPutRewrapInPlace)
{
    TQvMemoTestHost host;
    host.FWordWrap = true;
    host.FVisiblePosCount = 12;
    TQvMemoStrings s(&host);
    s.AddQuickLine(QStringLiteral("first"), false);
    s.AddQuickLine(QStringLiteral("last"), false);
    // Width 12 puts the cut behind "alpha beta ", 11 characters with its blank; the row "last"
    // moves down by two.
    s.InsertQuickLine(1, QStringLiteral("alpha beta gamma delta"));
    EXPECT_EQ(WrapRows(s), (std::vector<WrapRow>{{"first", false}, {"alpha beta ", false}, {"gamma delta", true},
                                         {"last", false}}));
    EXPECT_TRUE(s.RowFlag(2, abSpellCheck));
    s.GetLineAttribute(1)->UndoNr = 9;   // the first row is re-used with its attribute
    // The result is the index after the last row written: three rows from index 1 give 4, and the
    // single row of the next call gives 2.
    EXPECT_EQ(s.PutQuickLine(1, QStringLiteral("alpha beta gamma delta epsilon")), 4);
    EXPECT_EQ(WrapRows(s), (std::vector<WrapRow>{{"first", false}, {"alpha beta ", false}, {"gamma delta ", true},
                                         {"epsilon", true}, {"last", false}}));
    EXPECT_EQ(s.GetLineAttribute(1)->UndoNr, 9);
    // A shorter text drops the continuation rows it no longer needs.
    EXPECT_EQ(s.PutQuickLine(1, QStringLiteral("tiny")), 2);
    EXPECT_EQ(WrapRows(s), (std::vector<WrapRow>{{"first", false}, {"tiny", false}, {"last", false}}));
    EXPECT_EQ(s.VisibleCount(), 3);
    // The first row of an appended block may continue the previous line.
    s.AddQuickLine(QStringLiteral("tail"), true);
    EXPECT_TRUE(s.IsLineWrapped(3));
}

TEST(TQvMemoWrapTest, PlacingPiecesSetsWrapAndSpellMarks)
{
    TQvMemoStrings s;
    s.Add(QStringLiteral("row"));
    s.GetLineAttribute(0)->Enabled = false;
    s.GetLineAttribute(0)->SpellList = {TSpellRec{}};
    // The start column counts from one: column 2 with length 3 takes "bcd". Re-using the row also
    // enables it again and drops its old spelling marks.
    s.PutWrappedBuffer(0, QStringLiteral("abcdef"), 2, 3);
    EXPECT_EQ(s.Get(0), QStringLiteral("bcd"));
    const TAttribute* a = s.GetLineAttribute(0);
    EXPECT_TRUE(a->Wrapped() && a->SpellCheck() && a->Enabled);
    EXPECT_TRUE(a->SpellList.isEmpty());
    s.PutWrappedFirstBuffer(0, QStringLiteral("abc"), 0, 2);   // x outside the text: empty
    EXPECT_EQ(s.Get(0), QString());
    // Length 5 from column 3 runs past the end and is cut to the one character left.
    s.InsertWrappedBuffer(0, QStringLiteral("xyz"), 3, 5);
    EXPECT_EQ(s.Get(0), QStringLiteral("z"));
    EXPECT_TRUE(s.IsLineWrapped(0) && s.RowFlag(0, abSpellCheck));
    auto first = s.CreateAttribute();
    first->UndoNr = 4;
    // The moved attribute becomes the new row's own: it keeps UndoNr 4 and gains the spell-check
    // flag.
    s.InsertWrappedFirst(0, QStringLiteral("head"), std::move(first));
    EXPECT_EQ(s.GetLineAttribute(0)->UndoNr, 4);
    EXPECT_TRUE(s.GetLineAttribute(0)->SpellCheck());
    s.PutWrapped(5, QStringLiteral("outside"), true);   // nothing outside the rows
    EXPECT_EQ(s.Count(), 3);
    EXPECT_TRUE(TQvMemoStrings::IsTextComplex(QStringLiteral("\u05e9\u05dc\u05d5\u05dd")));
    EXPECT_FALSE(TQvMemoStrings::IsTextComplex(QStringLiteral("plain")));
    // The overload taking a row index answers false for a row that does not exist.
    EXPECT_FALSE(s.IsTextComplex(7));
}
