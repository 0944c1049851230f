// Writes the chart file of the character map: one section per chart, each the Unicode blocks of that chart as
// "first=last" decimal ranges from ICU's block table, a "CR=LF" row break after each block. "All" holds every
// block of the Basic Multilingual Plane except the surrogates and the private use area; "Plane1", "Plane2",
// "Plane3" and "Plane14" every block of those planes except the private use areas.
#include <unicode/uchar.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Chart {
    const char* Section;
    std::vector<UBlockCode> Blocks;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <UnicodeIntervals.ini>\n", argv[0]);
        return 2;
    }
    // Each block's first and last code point, and the blocks of the plane in order.
    std::map<int, std::pair<UChar32, UChar32>> range;
    std::vector<UBlockCode> bmp;
    std::map<int, std::vector<UBlockCode>> planes;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        const UBlockCode b = ublock_getCode(c);
        if (b == UBLOCK_NO_BLOCK || b == UBLOCK_INVALID_CODE) continue;
        auto it = range.find(b);
        if (it == range.end()) {
            range[b] = {c, c};
            if (c <= 0xFFFF) bmp.push_back(b);
            else if (b != UBLOCK_SUPPLEMENTARY_PRIVATE_USE_AREA_A && b != UBLOCK_SUPPLEMENTARY_PRIVATE_USE_AREA_B)
                planes[c >> 16].push_back(b);
        } else {
            it->second.second = c;
        }
    }
    std::vector<UBlockCode> all;
    for (UBlockCode b : bmp)
        if (b != UBLOCK_HIGH_SURROGATES && b != UBLOCK_HIGH_PRIVATE_USE_SURROGATES && b != UBLOCK_LOW_SURROGATES &&
            b != UBLOCK_PRIVATE_USE_AREA)
            all.push_back(b);
    const std::vector<Chart> charts = {
        {"All", all},
        {"Latin", {UBLOCK_BASIC_LATIN, UBLOCK_LATIN_1_SUPPLEMENT, UBLOCK_LATIN_EXTENDED_A, UBLOCK_LATIN_EXTENDED_B,
                   UBLOCK_LATIN_EXTENDED_ADDITIONAL}},
        {"Punctuation", {UBLOCK_GENERAL_PUNCTUATION}},
        {"Currency", {UBLOCK_CURRENCY_SYMBOLS}},
        {"Superscripts", {UBLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS}},
        {"Letterlike", {UBLOCK_LETTERLIKE_SYMBOLS}},
        {"Numbers", {UBLOCK_NUMBER_FORMS}},
        {"Arrows", {UBLOCK_ARROWS}},
        {"Math", {UBLOCK_MATHEMATICAL_OPERATORS}},
        {"Tech", {UBLOCK_MISCELLANEOUS_TECHNICAL}},
        {"Shapes", {UBLOCK_GEOMETRIC_SHAPES}},
        {"Blocks", {UBLOCK_BLOCK_ELEMENTS}},
        {"Dingbats", {UBLOCK_MISCELLANEOUS_SYMBOLS, UBLOCK_DINGBATS}},
        {"Spacing", {UBLOCK_SPACING_MODIFIER_LETTERS}},
        {"Diacritical", {UBLOCK_COMBINING_DIACRITICAL_MARKS}},
        {"Greek", {UBLOCK_GREEK}},
        {"Cyrillic", {UBLOCK_CYRILLIC, UBLOCK_CYRILLIC_SUPPLEMENT}},
        {"Armenian", {UBLOCK_ARMENIAN}},
        {"Hebrew", {UBLOCK_HEBREW}},
        {"Arabic", {UBLOCK_ARABIC}},
        {"Plane1", planes[1]},
        {"Plane2", planes[2]},
        {"Plane3", planes[3]},
        {"Plane14", planes[14]},
    };
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    for (const Chart& chart : charts) {
        std::fprintf(out, "[%s]\r\n", chart.Section);
        for (UBlockCode b : chart.Blocks) {
            const auto& r = range.at(b);
            std::fprintf(out, "%d=%d\r\nCR=LF\r\n", int(r.first), int(r.second));
        }
        std::fputs("\r\n", out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
