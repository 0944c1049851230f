// The line sorter on a bare line store: switches and their errors, text and numeric keys, direction and stability,
// ranges, attributes travelling with their lines, and no change notification while it sorts.
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/store/SuperSort.h"

#include <gtest/gtest.h>

namespace SuperSort_test {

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
    sorter.SetEndAtLine(int(c.lines.size()) - 1);
    sorter.SortStrings(s, c.switches, c.options);
    return StoreRows(s);
}

}  // namespace SuperSort_test

TEST(SuperSort, KeysDirectionsAndSwitches)
{
    using namespace SuperSort_test;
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
    EXPECT_EQ(s.TextKey(QStringLiteral("  ab\u00e9Z ")), QStringLiteral("AB\u00e9Z"));
}

TEST(SuperSort, NumericKeys)
{
    TSuperSort s;
    s.SetTabSize(4);
    s.ParseSwitches({});
    const QList<std::pair<const char*, double>> cases = {
        {"1,234.5", 1234.5}, {"3,5", 3.5}, {"1.000.000", 1000.0}, {"12 apples", 12}, {"12-15", 12},
        {"-3", -3}, {"abc", 0}, {"", 0}, {"  +7", 7}, {"\t42x", 42}, {"--", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(s.NumericKey(QString::fromUtf8(text)), value) << text;
}

TEST(SuperSort, MalformedSwitchesRaiseBeforeALineMoves)
{
    using namespace SuperSort_test;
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
    for (int i = 0; i < 6; ++i) st.GetLineAttribute(i)->UndoNr = 100 + i;
    int changes = 0;
    st.OnChange = [&](TObject*) { ++changes; };
    TSuperSort s;
    s.SetTabSize(4);
    s.SetStartAtLine(1);
    s.SetEndAtLine(4);
    s.SortStrings(st, {}, kBlank);
    EXPECT_EQ(StoreRows(st), QStringList({"keep", "a", "b", "c", "d", "tail"}));
    EXPECT_EQ(s.Order(), (std::vector<int>{3, 2, 1, 0}));
    const QList<int> nr = {100, 104, 103, 102, 101, 105};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(st.GetLineAttribute(i)->UndoNr, nr[i]) << i;
    EXPECT_LE(changes, 1);   // the update bracket's end at most, never one per exchange
    EXPECT_GE(s.SortTime(), 0.0);
    // A range that ends before it starts, and an empty store, are left alone.
    s.SetStartAtLine(4);
    s.SetEndAtLine(2);
    s.SortStrings(st, {}, kDesc);
    EXPECT_EQ(StoreRows(st), QStringList({"keep", "a", "b", "c", "d", "tail"}));
    TQvMemoStrings empty;
    s.SortStrings(empty, {}, 0);
    EXPECT_EQ(empty.Count(), 0);
}
