/*
 * Checks the font choice against made-up installed-font predicates, so the results do not depend
 * on the fonts of the machine. Both pickers return a fixed name when the predicate accepts
 * nothing, and the built-in kinds are resolved through such a predicate too.
 */
#include "platform/FallbackFonts.h"

#include <gtest/gtest.h>

TEST(FallbackFonts, PickersTakeTheFirstInstalled) {
    // Both fonts count as installed, so this also fixes their order: DejaVu Sans before Liberation
    // Sans.
    EXPECT_EQ(PickUIFallbackFont([](const QString& f) { return f == "DejaVu Sans" || f == "Liberation Sans"; }),
              "DejaVu Sans");
    EXPECT_EQ(PickUIFallbackFont([](const QString&) { return false; }), "Droid Sans");
    EXPECT_EQ(PickMonospaceFallbackFont([](const QString& f) { return f == "Ubuntu Mono"; }), "Ubuntu Mono");
    EXPECT_EQ(PickMonospaceFallbackFont([](const QString&) { return false; }), "Droid Sans Mono");
}

TEST(FallbackFonts, BuiltInKindsMapToTheOpenFonts) {
    const TFontInstalledFunc installed = [](const QString& f) { return f == "DejaVu Sans Mono" || f == "Ubuntu"; };
    EXPECT_EQ(BuiltInFontName(TBuiltInFont::FixedPitch, installed), "DejaVu Sans Mono");
    EXPECT_EQ(BuiltInFontName(TBuiltInFont::HexFixedPitch, installed), "DejaVu Sans Mono");
    EXPECT_EQ(BuiltInFontName(TBuiltInFont::Proportional, installed), "Ubuntu");
    EXPECT_EQ(BuiltInFontName(TBuiltInFont::ListFont, installed), "Ubuntu");
}
