// One compare-marked row of text-compare mode, as the compare views and the undo records keep it.
#pragma once

#include <cstdint>

struct TDiffInfo {
    std::int8_t Kind = 0;   // the row's compare kind (TextDiffKind)
    bool Enabled = true;    // false for a compare filler row
    int Line = 0;           // row index
    bool operator==(const TDiffInfo&) const = default;
};
