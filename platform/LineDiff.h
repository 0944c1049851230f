// Line difference over two lists of line hashes, for side-by-side text compare.
//
// The result is the aligned list of rows both documents show once fillers are in place: row i is ckNone (the
// same line on both sides), ckModify (a changed line on both sides), ckDelete (a line only on the left) or
// ckAdd (a line only on the right). Within one changed block the first rows pair left and right lines as
// modifications, the rest are deletions or additions.
//
// The core is the O(ND) greedy difference (Myers 1986) after stripping the common ends and setting aside the
// lines that have no equal on the other side. Its work is bounded: once the budget is spent the rest of a
// block is aligned coarsely (every line changed), which is still a correct alignment, so two unrelated files
// end in linear time instead of quadratic.
#pragma once

#include <cstdint>
#include <vector>

enum class TChangeKind : std::uint8_t { ckNone, ckAdd, ckDelete, ckModify };

struct TLineDiffResult {
    std::vector<TChangeKind> Kinds;   // one per aligned row
    bool Coarse = false;              // the work bound cut the search short somewhere
    int Count() const noexcept { return int(Kinds.size()); }
};

class TLineDiff {
public:
    // Steps of the greedy search (diagonal visits plus snake steps) before a block is aligned coarsely.
    static constexpr std::int64_t kDefaultWorkLimit = 40'000'000;

    static TLineDiffResult Execute(const std::vector<std::uint32_t>& left, const std::vector<std::uint32_t>& right,
                                   std::int64_t workLimit = kDefaultWorkLimit);
};
