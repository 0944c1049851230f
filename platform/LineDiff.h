// Line difference over two lists of line hashes, for side-by-side text compare.
//
// The result is the aligned list of rows both documents show once fillers are in place: row i is ckNone (the
// same line on both sides), ckModify (a changed line on both sides), ckDelete (a line only on the left) or
// ckAdd (a line only on the right). Within one changed block the first rows pair left and right lines as
// modifications, the rest are deletions or additions.
//
// The core is the O(ND) greedy difference (Myers 1986) or the O(NP) one (Wu, Manber, Myers, Miller 1990) after
// stripping the common ends and setting aside the lines that have no equal on the other side. Either search's
// work is bounded: once the budget is spent the rest of a block is aligned coarsely (every line changed), which
// is still a correct alignment, so two unrelated files end in linear time instead of quadratic.
//
// TDiff keeps one result with its records (the two compared items and their indexes) for the compare view and
// the reports; it also compares the characters of two strings.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

enum class TChangeKind : std::uint8_t { ckNone, ckAdd, ckDelete, ckModify };

struct TLineDiffResult {
    std::vector<TChangeKind> Kinds;   // one per aligned row
    bool Coarse = false;              // the work bound cut the search short somewhere
    int Count() const noexcept { return int(Kinds.size()); }
};

// 0 and 1 are the values of [DiffView] Algorithm.
enum class TDiffAlgorithm : std::uint8_t { algND = 0, algNP = 1 };

// One aligned position: the kind, the two items (0 where a side has none) and their indexes (-1 where none).
struct TCompareRec {
    TChangeKind Kind = TChangeKind::ckNone;
    std::uint32_t int1 = 0, int2 = 0;
    int oldIndex1 = -1, oldIndex2 = -1;
    QChar chr1() const { return QChar(char16_t(int1)); }
    QChar chr2() const { return QChar(char16_t(int2)); }
};

struct TDiffStats {
    int matches = 0, adds = 0, deletes = 0, modifies = 0;
};

class TLineDiff {
public:
    // Steps of the greedy search (diagonal visits plus snake steps) before a block is aligned coarsely.
    static constexpr std::int64_t kDefaultWorkLimit = 40'000'000;

    static TLineDiffResult Execute(const std::vector<std::uint32_t>& left, const std::vector<std::uint32_t>& right,
                                   std::int64_t workLimit = kDefaultWorkLimit,
                                   TDiffAlgorithm algorithm = TDiffAlgorithm::algND,
                                   std::vector<TCompareRec>* records = nullptr);
};

// The difference object of a comparison: the last result stays until Clear or the next Execute.
class TDiff {
public:
    // False (and nothing changes) while another Execute of this object runs.
    bool Execute(const std::vector<std::uint32_t>& list1, const std::vector<std::uint32_t>& list2,
                 TDiffAlgorithm algorithm = TDiffAlgorithm::algNP);
    // The characters (UTF-16 code units) of two strings; with IgnoreCase letters compare case-folded, the records
    // keep the characters as given.
    bool Execute(const QString& s1, const QString& s2, TDiffAlgorithm algorithm, bool IgnoreCase);
    void Clear();
    int Count() const noexcept { return int(FCompares.size()); }
    const TCompareRec& Compares(int Index) const { return FCompares[size_t(Index)]; }
    TDiffStats DiffStats() const noexcept { return FStats; }
    // The row kinds the line stores apply.
    const TLineDiffResult& Result() const noexcept { return FResult; }
    bool Executing() const noexcept { return FExecuting; }
    std::int64_t WorkLimit = TLineDiff::kDefaultWorkLimit;

private:
    void Finish();
    TLineDiffResult FResult;
    std::vector<TCompareRec> FCompares;
    TDiffStats FStats;
    bool FExecuting = false;
};
