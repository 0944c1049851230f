// The line sorter on a bare line store: switches and their errors, text and numeric keys, direction and stability,
// ranges, attributes travelling with their lines, and no change notification while it sorts.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/store/SuperSort.h"

#include <gtest/gtest.h>

#include <numeric>

namespace SuperSort_test {

// Runs TSuperSort on a TQvMemoStrings that has no editor and compares the rows it leaves with the
// expected ones. Sorted takes a table case the whole way: fill a store, set tab size and line
// range, sort, read the rows back. The other tests call the key functions directly, or keep the
// sorter to read Order and SortTime after a run. The range has to be set before SortStrings, which
// takes its switches and options as arguments.
QStringList StoreRows(const TQvMemoStrings& s)
{
    QStringList r;
    for (std::int64_t i = 0; i < s.Count(); ++i) r << s.Get(i);
    return r;
}

void Fill(TQvMemoStrings& s, const QStringList& lines)
{
    s.Clear();
    for (const QString& l : lines) s.Add(l);
}

// The options are bits joined with |, so kBlank | kDesc is 5.
constexpr TSuperSortOptionSet kBlank = 4, kDesc = 1, kCase = 2, kNum = 8;

struct TCase {
    const char* name;
    QStringList lines, switches;
    TSuperSortOptionSet options;
    QStringList expected;
};

QStringList Sorted(const TCase& c, int tab = 4)
{
    TQvMemoStrings s;
    Fill(s, c.lines);
    TSuperSort sorter;
    sorter.SetTabSize(tab);
    sorter.SetStartAtLine(0);
    // The end line is part of the range, so three lines give 0 to 2.
    sorter.SetEndAtLine(int(c.lines.size()) - 1);
    sorter.SortStrings(s, c.switches, c.options);
    return StoreRows(s);
}

}  // namespace SuperSort_test

TEST(SuperSort, KeysDirectionsAndSwitches)
{
    using namespace SuperSort_test;
    // Columns count from 1 but fields from 0: -F1 on "x,b,1" takes "b". A line too short for its
    // key has an empty key and goes first, as "x" does under -k3,5, where "abc" and "abd" decide
    // the rest. With tabs of 4, "\tb" has its b in column 5, while "  a" and "c" end before it and
    // keep their order. Descending turns the comparison round, not the result, so b1 still stands
    // before b3.
    const QList<TCase> cases = {
        {"blanks ignored", {"b", " a", "c"}, {}, kBlank, {" a", "b", "c"}},
        {"descending", {"b", "a", "c"}, {}, kBlank | kDesc, {"c", "b", "a"}},
        {"logical order", {"file10", "file9", "File1"}, {}, 0, {"File1", "file9", "file10"}},
        {"logical, leading zeros and longer runs", {"a010b", "a9", "a10a", "a0100"}, {}, 0,
         {"a9", "a10a", "a010b", "a0100"}},
        {"equal keys keep their order", {"x 2", "X 1", "x 2", "a"}, {"-k1,1"}, kBlank, {"a", "x 2", "X 1", "x 2"}},
        {"equal keys keep their order descending", {"b1", "a2", "b3", "a4"}, {"-K1,1"}, kDesc,
         {"b1", "b3", "a2", "a4"}},
        {"columns 3 to 5", {"zzabc9", "aaabd1", "x"}, {"-k3,5"}, 0, {"x", "zzabc9", "aaabd1"}},
        {"column start below 1 counts as 1", {"b", "a"}, {"-k0,1"}, 0, {"a", "b"}},
        {"comma delimiter, field 1", {"x,b,1", "y,a,2", "none"}, {"-D,", "-F1"}, 0, {"none", "y,a,2", "x,b,1"}},
        {"comma delimiter, field 0", {"y,a,2", "x,b,1"}, {"-d,", "-f0"}, 0, {"x,b,1", "y,a,2"}},
        {"blank is the default delimiter", {"1 b", "2 a"}, {"-F1"}, 0, {"2 a", "1 b"}},
        {"-K decides over -F", {"b,a", "a,b"}, {"-D,", "-F1", "-k1,1"}, 0, {"a,b", "b,a"}},
        {"unknown switch ignored", {"b", "a"}, {"-Z9"}, 0, {"a", "b"}},
        {"numeric", {"10", "9.5", "-3", "abc"}, {}, kBlank | kNum, {"-3", "abc", "9.5", "10"}},
        {"numeric descending", {"1", "3", "2"}, {}, kNum | kDesc, {"3", "2", "1"}},
        {"numeric from the key's start column", {"a 5", "b 10", "c 7"}, {"-k3,3"}, kNum, {"a 5", "c 7", "b 10"}},
        {"tabs expanded before columns", {"\tb", "  a", "c"}, {"-k5,5"}, 0, {"  a", "c", "\tb"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(Sorted(c), c.expected) << c.name;
    // Case is ignored by the comparison itself; the ignore-case option upper-cases a to z of the key only.
    TSuperSort s;
    s.ParseSwitches({});
    s.SetOptions(kCase | kBlank);
    // Without switches the whole line is the key. The blanks at both ends go, a and b are raised,
    // and the accented letter stays as it is.
    EXPECT_EQ(s.TextKey(QStringLiteral("  ab\u00e9Z ")), QStringLiteral("AB\u00e9Z"));
}

TEST(SuperSort, NumericKeys)
{
    TSuperSort s;
    s.SetTabSize(4);
    s.ParseSwitches({});
    // A comma followed by a point groups digits, while the lone comma of "3,5" is the decimal
    // sign. "1.000.000" gives 1000, not a million. A minus after digits ends the number, so
    // "12-15" is 12. Text without a number counts as 0, which is why "abc" stands between -3 and
    // 9.5 in the table of the test above.
    const QList<std::pair<const char*, double>> cases = {
        {"1,234.5", 1234.5}, {"3,5", 3.5}, {"1.000.000", 1000.0}, {"12 apples", 12}, {"12-15", 12},
        {"-3", -3}, {"abc", 0}, {"", 0}, {"  +7", 7}, {"\t42x", 42}, {"--", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(s.NumericKey(QString::fromUtf8(text)), value) << text;
}

TEST(SuperSort, MalformedSwitchesRaiseBeforeALineMoves)
{
    using namespace SuperSort_test;
    // A column switch needs a number on both sides of the comma. A negative start raises, whereas
    // a start of 0 is accepted and counts as 1.
    const QList<std::pair<QString, QString>> bad = {
        {"-k1", TSuperSort::kInvalidColumnSwitch}, {"-k,5", TSuperSort::kInvalidColumnSwitch},
        {"-kx,5", TSuperSort::kInvalidColumnSwitch}, {"-k-1,5", TSuperSort::kInvalidColumnSwitch},
        {"-k3,", TSuperSort::kInvalidColumnSwitch}, {"-f", TSuperSort::kInvalidFieldSwitch},
        {"-fx", TSuperSort::kInvalidFieldSwitch}, {"-f-1", TSuperSort::kInvalidFieldSwitch},
    };
    EXPECT_EQ(TSuperSort::kInvalidColumnSwitch,
              QStringLiteral("Invalid -k Switch: Make sure the keys have both start and end column values."));
    EXPECT_EQ(TSuperSort::kInvalidFieldSwitch, QStringLiteral("Invalid -f Switch"));
    for (const auto& [sw, message] : bad) {
        TQvMemoStrings st;
        Fill(st, {"b", "a"});
        TSuperSort s;
        s.SetTabSize(4);
        s.SetEndAtLine(1);
        try {
            // A good switch before the bad one changes nothing either.
            s.SortStrings(st, {QStringLiteral("-k1,1"), sw}, 0);
            ADD_FAILURE() << qPrintable(sw) << " raised nothing";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), message) << qPrintable(sw);
        }
        EXPECT_EQ(StoreRows(st), QStringList({"b", "a"})) << qPrintable(sw);
        EXPECT_EQ(s.SortTime(), 0.0) << qPrintable(sw);
    }
}

TEST(SuperSort, RangeAttributesAndNotification)
{
    using namespace SuperSort_test;
    TQvMemoStrings st;
    Fill(st, {"keep", "d", "c", "b", "a", "tail"});
    // The number ties each attribute to the row it started on: 104 belongs to "a" in row 4 and
    // must be found in row 1 after the sort.
    for (int i = 0; i < 6; ++i) st.GetLineAttribute(i)->UndoNr = 100 + i;
    int changes = 0;
    st.OnChange = [&](TObject*) { ++changes; };
    TSuperSort s;
    s.SetTabSize(4);
    s.SetStartAtLine(1);
    s.SetEndAtLine(4);
    s.SortStrings(st, {}, kBlank);
    EXPECT_EQ(StoreRows(st), QStringList({"keep", "a", "b", "c", "d", "tail"}));
    // Order lists, for each sorted place, the old row counted from the start line and not from the
    // top of the store: "a" came from row 4, and 4 - 1 gives 3.
    EXPECT_EQ(s.Order(), (std::vector<int>{3, 2, 1, 0}));
    const QList<int> nr = {100, 104, 103, 102, 101, 105};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(st.GetLineAttribute(i)->UndoNr, nr[i]) << i;
    EXPECT_LE(changes, 1);   // the update bracket's end at most, never one per exchange
    EXPECT_GE(s.SortTime(), 0.0);
    // A range that ends before it starts, and an empty store, are left alone.
    s.SetStartAtLine(4);
    s.SetEndAtLine(2);
    // The rows are ascending by now, so a descending sort that ignored the reversed range would
    // change them.
    s.SortStrings(st, {}, kDesc);
    EXPECT_EQ(StoreRows(st), QStringList({"keep", "a", "b", "c", "d", "tail"}));
    TQvMemoStrings empty;
    s.SortStrings(empty, {}, 0);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(SuperSort, OrderMatchesTheLogicalComparisonOnHardKeys)
{
    using namespace SuperSort_test;
    // Long shared prefixes (past every shortcut of the sort), digit runs with leading zeros, case, characters
    // outside Latin-1 and NUL; the order must be a stable sort by the logical comparison of the keys.
    const QString longHead(40, u'p');
    // Pieces join into new digit runs, such as "0" and "10" into "010". The NUL is built from a
    // QChar because a plain literal would end at it and give an empty string.
    const QStringList pieces = {"a", "B", "b", "9", "010", "10", "0", "\u00e9", "\u0416", "\u0436", QString(QChar(0)),
                                " ", "z", "x1", "x01", "\u4e00"};
    QStringList lines;
    // A fixed seed gives the same 600 lines on every run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int i = 0; i < 600; ++i) {
        QString l = (i % 3 == 0) ? longHead : QString();
        // The unsigned product wraps, and the shift leaves at most 65535, so the int is never
        // negative and parts runs from 1 to 5.
        const int parts = 1 + int((seed = seed * 1103515245u + 12345u) >> 16) % 5;
        for (int p = 0; p < parts; ++p) l += pieces[int((seed = seed * 1103515245u + 12345u) >> 16) % pieces.size()];
        lines << l;
    }
    for (TSuperSortOptionSet options : {0u, kDesc, kCase}) {
        TQvMemoStrings st;
        Fill(st, lines);
        TSuperSort s;
        s.SetTabSize(4);
        s.SetEndAtLine(int(lines.size()) - 1);
        s.SortStrings(st, {}, options);
        std::vector<int> ref(size_t(lines.size()));
        std::iota(ref.begin(), ref.end(), 0);
        // The keys come from the sorter with the switches and options of its last run, so this has
        // to follow SortStrings. Both directions use a strict comparison, which leaves equal keys
        // in row order.
        std::stable_sort(ref.begin(), ref.end(), [&](int a, int b) {
            const int c = TSuperSort::LogicalCompare(s.TextKey(lines[a]), s.TextKey(lines[b]));
            return (options & kDesc) ? c > 0 : c < 0;
        });
        // Indexes are compared instead of rows, because two lines with the same text could change
        // places without the rows showing it.
        EXPECT_EQ(s.Order(), ref) << options;
    }
    // The order form orders as the comparison does, pair by pair.
    for (const QString& a : pieces)
        for (const QString& b : pieces) {
            // AppendOrderForm adds to the vector it is given, so each pair starts with empty ones.
            std::vector<char16_t> fa, fb;
            TSuperSort::AppendOrderForm(QString(longHead + a + "1"), fa);
            TSuperSort::AppendOrderForm(QString(longHead + b + "01"), fb);
            const int c = QStringView(fa.data(), qsizetype(fa.size())).compare(QStringView(fb.data(), qsizetype(fb.size())));
            const int l = TSuperSort::LogicalCompare(longHead + a + "1", longHead + b + "01");
            // The left side is cut down to -1, 0 or 1, so LogicalCompare has to return exactly
            // these values and not just the right sign.
            EXPECT_EQ((c > 0) - (c < 0), l) << qPrintable(a) << " " << qPrintable(b);
        }
}
