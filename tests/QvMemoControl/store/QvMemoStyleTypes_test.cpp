// Flag accessors and copy behaviour of the highlighter state records.
#include "QvMemoControl/store/QvMemoStyleTypes.h"
#include <gtest/gtest.h>

// Writes the public fields of the state records directly and checks what the accessors, a copy and
// ClearStyleRecord make of them. Every test builds its own records, so none relies on another
// having run. The flag word is checked over 16 bits in TStyle and over 32 in TStyleProperties.
TEST(TStyleTest, FlagAccessorsFollowBitNumbers) {
    TStyle s;
    s.FBooleanArray = 0x0005;
    s.SetValue(3, true);
    EXPECT_EQ(s.FBooleanArray, 0x000D);
    s.FBooleanArray = 0xFFFF;
    EXPECT_FALSE(s.GetValue(16));     // bits 16..31 do not exist
    EXPECT_TRUE(s.GetValue(32 + 2));  // taken modulo 32
    s.SetValue(16, false);
    EXPECT_EQ(s.FBooleanArray, 0xFFFF);
    s.SetValue(0, false);
    EXPECT_EQ(s.FBooleanArray, 0xFFFE);

    TStyleProperties p;
    p.SetValue(31, true);
    EXPECT_EQ(p.FBooleanArray, 0x80000000u);
    p.SetValue(0, true);
    // Index 32 wraps to bit 0, which the line before has just set.
    EXPECT_TRUE(p.GetValue(32));
    p.SetValue(31, false);
    EXPECT_EQ(p.FBooleanArray, 1u);
}

TEST(TStyleTest, CopyKeepsSourceArraysWhenCopyChanges) {
    TStyle a;
    a.NodeStyles.append(TNodeStyle{});
    a.NodeStyles[0].sTag = QStringLiteral("div");
    a.Block.Cache = {1, 2, 3};
    TStyle b = a;
    // Both NodeStyles and the Cache nested in Block change through the copy, since an array still
    // shared would show the change in a.
    b.NodeStyles.resize(0);
    b.Block.Cache[0] = 9;
    ASSERT_EQ(a.NodeStyles.size(), 1);
    EXPECT_EQ(a.NodeStyles[0].sTag, QStringLiteral("div"));
    EXPECT_EQ(a.Block.Cache[0], 1);
}

TEST(TStyleTest, ClearResetsScannerFieldsAndKeepsBraceLevels) {
    TStyle s;
    s.FBooleanArray = 7;
    s.Properties.Brace1Level = 4;
    s.Properties.BracketId = 3;
    s.Block.Id = 2;
    s.Block.Cache = {1};
    s.NodeStyles.append(TNodeStyle{});
    ClearStyleRecord(s, false);
    EXPECT_EQ(s.FBooleanArray, 0);
    EXPECT_EQ(s.Properties.BracketId, -1);
    EXPECT_EQ(s.Block.Id, -1);
    EXPECT_TRUE(s.Block.Cache.isEmpty());
    EXPECT_EQ(s.NodeStyles.size(), 1);     // kept without folding
    EXPECT_EQ(s.Properties.Brace1Level, 4);
    ClearStyleRecord(s, true);
    EXPECT_TRUE(s.NodeStyles.isEmpty());
}
