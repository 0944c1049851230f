// The options of a plain search inside an editor's text: one bit each, in the order the stored find settings use.
#pragma once

#include <cstdint>

enum TQvFindOption : std::uint8_t {
    frCase = 1,
    frWord = 2,
    frSkipTags = 4,
    frSkipStrings = 8,
    frSkipComments = 16,
    frRegExp = 32,
    frDownward = 64,
    frUpward = 128,
};
using TQvFindOptions = std::uint8_t;
