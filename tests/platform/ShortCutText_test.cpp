// The standard shortcut text and its parse: the fixed names, the modifier forms the parse takes, and that the
// parse inverts every name of the table whatever the modifiers.
#include "platform/ShortCutText.h"

#include <gtest/gtest.h>

namespace ShortCutText_test {
constexpr Word kShift = scShift, kCtrl = scCtrl, kAlt = scAlt;
}  // namespace ShortCutText_test

using namespace ShortCutText_test;

TEST(ShortCutTextNames, TextOfFixedKeys) {
    const std::pair<Word, const char*> cases[] = {
        {VK::BACK, "BkSp"}, {VK::TAB, "Tab"}, {VK::RETURN, "Enter"}, {VK::ESCAPE, "Esc"}, {VK::SPACE, "Space"},
        {VK::PRIOR, "PgUp"}, {VK::NEXT, "PgDn"}, {VK::END, "End"}, {VK::HOME, "Home"}, {VK::LEFT, "Left"},
        {VK::UP, "Up"}, {VK::RIGHT, "Right"}, {VK::DOWN, "Down"}, {VK::INSERT, "Ins"}, {VK::DELETE_, "Del"},
        {'Q', "Q"}, {'7', "7"}, {VK::F1, "F1"}, {VK::F24, "F24"},
        {VK::NUMPAD0 + 4, "4"},  // keypad digits read as plain digits in the standard text
        {VK::OEM_1, ";"}, {VK::OEM_2, "/"}, {VK::OEM_5, "\\"}, {VK::OEM_7, "'"}, {VK::MULTIPLY, "Num *"},
        {Word(kShift | kCtrl | kAlt | VK::F1 + 4), "Shift+Ctrl+Alt+F5"}, {Word(kAlt | kShift | 'A'), "Shift+Alt+A"},
        {0, ""}, {kCtrl, ""}, {0xFF, ""},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(ShortCutToText(s), QString::fromUtf8(text)) << s;
}

TEST(ShortCutTextNames, ParseTakesModifiersInAnyOrderAndCase) {
    const std::pair<const char*, Word> cases[] = {
        {"Alt+Shift+Ctrl+Del", Word(kShift | kCtrl | kAlt | VK::DELETE_)},
        {"^Q", Word(kCtrl | 'Q')},
        {"ctrl+pgup", Word(kCtrl | VK::PRIOR)},
        {"Shift+Caps Lock", Word(kShift | VK::CAPITAL)},
        {"f12", Word(VK::F1 + 11)},
        {"4", Word('4')},
        {"Ctrl+", 0}, {"Ctrl+F25", 0}, {"Win+A", 0}, {"", 0},
    };
    for (const auto& [text, s] : cases) EXPECT_EQ(TextToShortCut(QString::fromUtf8(text)), s) << text;
}

TEST(ShortCutTextNames, ParseInvertsEveryNameUnderEveryModifier) {
    for (Word m = 0; m < 8; ++m) {
        const Word mods = Word(((m & 1) ? kShift : 0) | ((m & 2) ? kCtrl : 0) | ((m & 4) ? kAlt : 0));
        for (int k = 8; k <= 255; ++k) {
            if (k >= VK::NUMPAD0 && k <= VK::NUMPAD0 + 9) continue;  // the main-keyboard digits' names
            const QString text = ShortCutToText(Word(mods | k));
            if (!text.isEmpty()) EXPECT_EQ(TextToShortCut(text), Word(mods | k)) << text.toStdString();
        }
    }
}
