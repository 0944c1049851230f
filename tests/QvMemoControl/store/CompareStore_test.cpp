// Line hashes, the line difference and the compare operations of the line store (without an editor).
#include "QvMemoControl/store/QvMemoStrings.h"
#include "platform/LineDiff.h"

#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

using namespace QvMemoHash;

// Starts zlib's CRC-32 at 0, so the tests have a reference value computed apart from HashLineText.
std::uint32_t Crc(const QByteArray& b) { return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size()))); }

TEST(CompareHash, KnownValuesAndOptions)
{
    EXPECT_EQ(HashLineText(QString(), false, false, spNone), 0u);
    // The hash runs over UTF-16 units with the low byte first, so "abc" is six bytes. The length
    // is passed because a plain C string would end at the first zero byte.
    EXPECT_EQ(HashLineText(QStringLiteral("abc"), false, false, spNone), Crc(QByteArray("a\0b\0c\0", 6)));

    // Each row hashes a and b with the same options and says whether the hashes must match. The
    // escapes in a and b are real breaks: spTrailing drops blanks before a break but keeps the
    // break, while spAll drops the break too.
    struct Row {
        const char* a;
        const char* b;
        TIgnoreSpaceMethod m;
        bool ignoreCase;
        bool equal;
    } rows[] = {
        {"ab  \r\n", "ab\r\n", spTrailing, false, true},
        {"ab  \r\n", "ab", spAll, false, true},
        {"a b", "ab", spAll, false, true},
        {"  ab", "ab", spLeading, false, true},
        {"  ab  ", "ab", spTrim, false, true},
        {"  ab", "ab", spTrailing, false, false},
        {"ab  ", "ab", spLeading, false, false},
        {"ab  ", "ab", spNone, false, false},
        {"abc", "ABC", spNone, true, true},
        {"abc", "ABC", spNone, false, false},
        {"\tab\x01", "ab\x01", spLeading, false, true},
    };
    for (const Row& r : rows) {
        // The flag that turns blank handling on is derived from the method, so the two arguments
        // cannot contradict each other in a row.
        const auto ha = HashLineText(QString::fromUtf8(r.a), r.ignoreCase, r.m != spNone, r.m);
        const auto hb = HashLineText(QString::fromUtf8(r.b), r.ignoreCase, r.m != spNone, r.m);
        EXPECT_EQ(ha == hb, r.equal) << r.a << " / " << r.b;
    }
    // A control character before the breaks keeps its blanks: only blanks at the very end go.
    EXPECT_EQ(TrimTrailingWhiteSpace(QStringLiteral("ab \x01\r\n")), QStringLiteral("ab \x01\r\n"));
    EXPECT_EQ(TrimTrailingWhiteSpace(QStringLiteral("ab \t\r\n")), QStringLiteral("ab\r\n"));
}

TEST(CompareHash, FillHashListCountsTheBreakAfterEachRow)
{
    // The flags of a row hold the break before it: "same" CR LF, "same" LF, "x" without a break.
    TQvMemoStrings s;
    s.AppendRow(u"same", 0);
    // These flags describe the break between rows 0 and 1, so they go into the hash of row 0,
    // which becomes "same\r\n". Row 2's LF goes to row 1 in the same way.
    s.AppendRow(u"same", kLinefeedCRMask | kLinefeedLFMask);
    s.AppendRow(u"x", kLinefeedLFMask);
    std::vector<std::uint32_t> h{1, 2, 3, 4, 5};   // entries beyond the row count go
    s.FillHashList(h, false, spNone, false);
    ASSERT_EQ(h.size(), 6u);   // three kept, three appended
    // Drops the three old entries that were kept, so that h[0] to h[2] are the new hashes of rows
    // 0 to 2.
    h.erase(h.begin(), h.begin() + 3);
    EXPECT_NE(h[0], h[1]);
    EXPECT_EQ(h[0], HashLineText(QStringLiteral("same\r\n"), false, false, spNone));
    EXPECT_EQ(h[2], HashLineText(QStringLiteral("x"), false, false, spNone));
    std::vector<std::uint32_t> trimmed;
    s.FillHashList(trimmed, false, spTrailing, false);
    EXPECT_EQ(trimmed[1], HashLineText(QStringLiteral("same\n"), false, true, spTrailing));
    std::vector<std::uint32_t> plain;
    // With the last argument true the breaks stay out of the hash, so the two "same" rows, unequal
    // above, now hash alike.
    s.FillHashList(plain, false, spNone, true);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], plain[1]);
    EXPECT_EQ(plain[1], HashLineText(QStringLiteral("same"), false, false, spNone));

    // CompareLines looks at the text without the breaks: rows 0 and 1 match despite CR LF against
    // LF. Row 3 is past the end and gives false.
    EXPECT_TRUE(s.CompareLines(0, 1));
    EXPECT_FALSE(s.CompareLines(1, 2));
    EXPECT_FALSE(s.CompareLines(1, 3));
    TQvMemoStrings e;
    e.AppendRow(u"", 0);
    e.AppendRow(u"", 0);
    EXPECT_FALSE(e.CompareLines(0, 1));   // empty rows never compare equal
}

// The aligned rows as the two sides read them, with "-" for a filler.
struct TSides {
    std::vector<int> left, right;   // line index per row, -1 for a filler
};
// Rebuilds line indexes from the kinds alone. An add uses up no left line, a delete no right line,
// and the other kinds use one of each. None, modify, none, none, add gives left 0 1 2 3 -1 and
// right 0 1 2 3 4.
TSides Align(const TLineDiffResult& r)
{
    TSides s;
    int i = 0, j = 0;
    for (TChangeKind k : r.Kinds) {
        s.left.push_back(k == TChangeKind::ckAdd ? -1 : i++);
        s.right.push_back(k == TChangeKind::ckDelete ? -1 : j++);
    }
    return s;
}

// Checks that a result is a correct alignment, not that it is the shortest: rows marked ckNone
// must hold equal values, and both lists must be used up exactly. Since Align counts upwards,
// matching totals mean that each line appears once and in order.
void CheckAlignment(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const TLineDiffResult& r)
{
    const TSides s = Align(r);
    int usedA = 0, usedB = 0;
    for (size_t row = 0; row < r.Kinds.size(); ++row) {
        if (s.left[row] >= 0) ++usedA;
        if (s.right[row] >= 0) ++usedB;
        if (r.Kinds[row] == TChangeKind::ckNone) {
            ASSERT_GE(s.left[row], 0);
            ASSERT_GE(s.right[row], 0);
            EXPECT_EQ(a[size_t(s.left[row])], b[size_t(s.right[row])]) << "row " << row;
        }
    }
    EXPECT_EQ(usedA, int(a.size()));
    EXPECT_EQ(usedB, int(b.size()));
}

TEST(LineDiff, RandomPairsAlignEqualRowsAndFindTheShortestScript)
{
    // The fixed seed gives the same rounds on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(62);
    for (int round = 0; round < 400; ++round) {
        // Lists of 0 to 11 lines with only five values repeat themselves often, so many alignments
        // compete, and empty lists occur too.
        std::vector<std::uint32_t> a(size_t(rng() % 12)), b;
        for (auto& v : a) v = rng() % 5;
        b = a;
        const int edits = int(rng() % 5);
        for (int e = 0; e < edits; ++e) {
            const int op = int(rng() % 3);
            // The position may equal the size, which lets an insert append. A delete or replace
            // drawn there changes nothing, and an empty b turns any operation into an insert.
            const size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
            if (op == 0 || b.empty()) b.insert(b.begin() + long(at), std::uint32_t(rng() % 5));
            else if (op == 1 && at < b.size()) b.erase(b.begin() + long(at));
            else if (at < b.size()) b[at] = std::uint32_t(rng() % 5);
        }
        // The unbounded search keeps as many equal rows as the longest common subsequence.
        std::vector<std::vector<int>> L(a.size() + 1, std::vector<int>(b.size() + 1, 0));
        // L[i][j] is the longest common subsequence of a from i and b from j. Filling from the end
        // means the cells it reads are ready, with the extra zero row and column as the base. For
        // 1 2 3 against 1 3, L[0][0] is 2.
        for (size_t i = a.size(); i-- > 0;)
            for (size_t j = b.size(); j-- > 0;)
                L[i][j] = a[i] == b[j] ? L[i + 1][j + 1] + 1 : std::max(L[i + 1][j], L[i][j + 1]);
        for (const TDiffAlgorithm alg : {TDiffAlgorithm::algND, TDiffAlgorithm::algNP}) {
            const TLineDiffResult r = TLineDiff::Execute(a, b, TLineDiff::kDefaultWorkLimit, alg);
            CheckAlignment(a, b, r);
            EXPECT_FALSE(r.Coarse);
            // Only ckNone rows count as kept. A modified row pairs two lines without matching
            // them, so it must not raise the number.
            const long none = std::count(r.Kinds.begin(), r.Kinds.end(), TChangeKind::ckNone);
            EXPECT_EQ(none, L[0][0]) << "round " << round << " algorithm " << int(alg);
        }
    }
}

TEST(LineDiff, KindsOfAChangedBlockAndTheWorkBound)
{
    // a b c d  against  a X c d e: b modified, e added.
    const TLineDiffResult r = TLineDiff::Execute({1, 2, 3, 4}, {1, 9, 3, 4, 5});
    // Value 2 against 9 becomes a single ckModify row instead of a delete and an add. The 5 has no
    // partner on the left and stays an add.
    const std::vector<TChangeKind> want{TChangeKind::ckNone, TChangeKind::ckModify, TChangeKind::ckNone,
                                        TChangeKind::ckNone, TChangeKind::ckAdd};
    EXPECT_EQ(r.Kinds, want);
    // Unrelated lists with common lines scattered through them: a tiny budget still ends in a correct alignment.
    std::mt19937 rng(7);
    std::vector<std::uint32_t> a(3000), b(3000);
    for (auto& v : a) v = rng() % 40;
    for (auto& v : b) v = rng() % 40;
    for (const TDiffAlgorithm alg : {TDiffAlgorithm::algND, TDiffAlgorithm::algNP}) {
        // The work limit of 2000 is far too small for two lists of 3000 lines, so the search must
        // give up on the shortest script and report Coarse. The alignment still has to hold, but
        // the number of equal rows is not checked.
        const TLineDiffResult c = TLineDiff::Execute(a, b, 2000, alg);
        EXPECT_TRUE(c.Coarse) << int(alg);
        CheckAlignment(a, b, c);
    }
    // Lists of different lengths (the O(NP) search runs on the shorter one first).
    b.resize(1200);
    for (const TDiffAlgorithm alg : {TDiffAlgorithm::algND, TDiffAlgorithm::algNP}) {
        // Both argument orders run, so a search that swaps its lists has to swap the kinds back:
        // adds and deletes left reversed would break the line totals in CheckAlignment.
        CheckAlignment(a, b, TLineDiff::Execute(a, b, 5000, alg));
        CheckAlignment(b, a, TLineDiff::Execute(b, a, 5000, alg));
    }
}

// The difference object: records with both items and their indexes, the counters, the character form.
TEST(LineDiff, DiffObjectRecordsStatsAndCharacters)
{
    TDiff d;
    ASSERT_TRUE(d.Execute({1, 2, 3, 4}, {1, 9, 3, 4, 5}, TDiffAlgorithm::algNP));
    ASSERT_EQ(d.Count(), 5);
    EXPECT_EQ(d.Compares(1).Kind, TChangeKind::ckModify);
    // For line lists, int1 and int2 carry the compared values themselves, here 2 and 9, not
    // positions.
    EXPECT_EQ(d.Compares(1).int1, 2u);
    EXPECT_EQ(d.Compares(1).int2, 9u);
    EXPECT_EQ(d.Compares(4).Kind, TChangeKind::ckAdd);
    // An added row has no line in the first list, which index -1 marks. Code that reads the first
    // item must test for it.
    EXPECT_EQ(d.Compares(4).oldIndex1, -1);
    EXPECT_EQ(d.Compares(4).oldIndex2, 4);
    const TDiffStats st = d.DiffStats();
    // The five rows split into 3 matches, 1 add, 0 deletes and 1 modify.
    EXPECT_EQ(std::tuple(st.matches, st.adds, st.deletes, st.modifies), std::tuple(3, 1, 0, 1));
    EXPECT_EQ(d.Result().Count(), 5);

    struct TCase {
        const char16_t *a, *b;
        bool ignoreCase;
        const char* kinds;   // n none, a add, d delete, m modify
    };
    const TCase cases[] = {
        {u"abc", u"abc", false, "nnn"},
        {u"abc", u"aXc", false, "nmn"},
        {u"Abc", u"abc", true, "nnn"},
        {u"Abc", u"abc", false, "mnn"},
        {u"", u"ab", false, "aa"},
        {u"ab", u"", false, "dd"},
        {u"a b", u"ab", false, "ndn"},
    };
    for (const TCase& c : cases)
        for (const TDiffAlgorithm alg : {TDiffAlgorithm::algND, TDiffAlgorithm::algNP}) {
            const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
            ASSERT_TRUE(d.Execute(a, b, alg, c.ignoreCase));
            std::string got;
            QString left, right;
            for (int i = 0; i < d.Count(); ++i) {
                const TCompareRec& r = d.Compares(i);
                // Indexes the letters by the enum's number, so this relies on the order none 0,
                // add 1, delete 2, modify 3. Reordering TChangeKind breaks the expected strings.
                got += "nadm"[int(r.Kind)];
                // A side with index -1 has no character to collect. Joining the rest must give
                // back the whole input, which shows that no character was lost or repeated.
                if (r.oldIndex1 >= 0) left += r.chr1();
                if (r.oldIndex2 >= 0) right += r.chr2();
            }
            EXPECT_EQ(got, c.kinds) << a.toStdString() << " / " << b.toStdString();
            // The characters as written, also when case is ignored.
            EXPECT_EQ(left, a);
            EXPECT_EQ(right, b);
        }
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.DiffStats().matches, 0);
}

TEST(CompareStore, FillersMarksAndTheirRemoval)
{
    // Left a b c, right a c d: b deleted on the right, d added on the right.
    TQvMemoStrings left, right;
    for (auto t : {u"a", u"b", u"c"}) left.AppendRow(QStringView(t));
    for (auto t : {u"a", u"c", u"d"}) right.AppendRow(QStringView(t));
    std::vector<std::uint32_t> hl, hr;
    // Breaks are left out because "c" is the last row on the left but is followed by CR LF on the
    // right. With breaks counted, the two would hash differently and not align.
    left.FillHashList(hl, false, spNone, true);
    right.FillHashList(hr, false, spNone, true);
    const TLineDiffResult r = TLineDiff::Execute(hl, hr);
    // Both stores take the same result, and the second argument says which side this one is. The
    // kinds are none, delete, none, add, so each store grows from three rows to four and equal
    // indexes face each other.
    left.EnterTextDiffMode(r, true, true);
    right.EnterTextDiffMode(r, false, true);
    ASSERT_EQ(left.GetCount(), 4);
    ASSERT_EQ(right.GetCount(), 4);
    auto row = [](TQvMemoStrings& s, int i) {
        const TAttribute* a = s.GetLineAttribute(i);
        return std::tuple(s.Get(i), int(a->TextDiffKind), a->Enabled);
    };
    // Kind 2 is a delete and 1 an add. Both sides carry the kind on the same row, and Enabled
    // tells the real line from the empty filler opposite it.
    EXPECT_EQ(row(left, 1), std::tuple(QStringLiteral("b"), 2, true));
    EXPECT_EQ(row(right, 1), std::tuple(QString(), 2, false));
    EXPECT_EQ(row(left, 3), std::tuple(QString(), 1, false));
    EXPECT_EQ(row(right, 3), std::tuple(QStringLiteral("d"), 1, true));
    // Fillers are no document text.
    EXPECT_EQ(right.GetTextStr(), QStringLiteral("a\r\nc\r\nd"));
    TQvMemoStrings::TDiffInfos marks;
    right.GetDiffLines(marks);
    ASSERT_EQ(marks.size(), 2u);
    // The right side lists its filler at row 1 as well as its real added line at row 3. Unchanged
    // rows give no mark.
    EXPECT_EQ(std::tuple(marks[0]->Line, int(marks[0]->Kind), marks[0]->Enabled), std::tuple(1, 2, false));
    EXPECT_EQ(std::tuple(marks[1]->Line, int(marks[1]->Kind), marks[1]->Enabled), std::tuple(3, 1, true));

    // Leaving the mode removes the filler, so "c" moves from row 2 back to row 1.
    right.ClearTextDiffInfo(false);
    EXPECT_EQ(right.GetCount(), 3);
    // The list still holds the two earlier marks, so it is empty afterwards only because
    // GetDiffLines discards old entries.
    right.GetDiffLines(marks);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(right.Get(1), QStringLiteral("c"));
}

TEST(CompareStore, SnapshotRestoresTextAndAttributes)
{
    TQvMemoStrings s;
    s.AppendRow(u"one");
    s.AppendRow(u"two");
    s.ModifyLineAttribute(1, [](TAttribute& a) { a.Bookmark = 3; });
    TQvMemoStrings::TAttributeCopies copies;
    // One call returns the text and fills one attribute copy per row. The copies are independent
    // of the store: the bookmark change below does not reach them.
    EXPECT_EQ(s.SetDiffModeUndoData(copies), QStringLiteral("one\r\ntwo"));
    ASSERT_EQ(copies.size(), 2u);
    s.ModifyLineAttribute(1, [](TAttribute& a) { a.Bookmark = -1; });
    s.RestoreAttributes(copies);
    EXPECT_EQ(s.GetLineAttribute(1)->Bookmark, 3);
    // With the copy of row 1 gone, restoring touches row 0 only, so row 1 keeps bookmark 5 instead
    // of going back to 3.
    copies.pop_back();   // only the rows both lists hold
    s.ModifyLineAttribute(1, [](TAttribute& a) { a.Bookmark = 5; });
    s.RestoreAttributes(copies);
    EXPECT_EQ(s.GetLineAttribute(1)->Bookmark, 5);
}

}  // namespace
