// The pick list's row colours: the blend factor's halves go to even, the blend with silver rounds down (also below silver), the selected row's frame
// rounds to the nearest and stops at 0.
#include "app/dialogs/SelectFileForm.h"

#include <gtest/gtest.h>

TEST(SelectFileColors, BlendsWithSilverRoundingDownAndFramesRoundingToTheNearest) {
    const struct {
        TColor A;
        int Percent;
        TColor Blend;
    } blends[] = {
        {0xFFFFFF, 90, 0xF8F8F8},  // factor 230 (229.5 to even): 192 + 63 * 230 / 256 = 248.6
        {0x000000, 90, 0x131313},  // 192 - 172.5: 19, not 20
        {0x000000, 70, 0x3A3A3A},  // factor 178 (178.5 to even): 192 - 133.5: 58, not 59
        {0x0000FF, 70, 0x3A3AEB},  // red channel apart from the others
        {0xC0C0C0, 90, 0xC0C0C0},
    };
    for (const auto& b : blends) EXPECT_EQ(BlendWithSilver(b.A, b.Percent), b.Blend) << std::hex << b.A << " " << std::dec << b.Percent;
    const struct {
        TColor Back, Frame;
    } frames[] = {
        {0xC8C8C8, 0xB2B2B2},  // 200 - 22
        {0x0ACBC9, 0x00B6B3},  // 201 - 21.6 = 179.4, 203 - 20.8 = 182.2, 10 - 98 stops at 0
        {0xFFFFFF, 0xFFFFFF},
        {0x000000, 0x000000},
    };
    for (const auto& f : frames) EXPECT_EQ(SelectedFrameColor(f.Back), f.Frame) << std::hex << f.Back;
}
