// Key codes: letters, digits, function, keypad and punctuation keys map both ways.
#include "platform/VirtualKeys.h"
#include <QKeyEvent>
#include <gtest/gtest.h>

// Checks key translation in both directions, then the reading of key and modifiers from a whole
// key event. The keypad flag is part of the input because one Qt key can stand for two stored
// codes: Key_Plus gives 0x6B with it and 0xBB without. An unknown key gives 0.
TEST(VirtualKeys, QtKeysMapToStoredCodes) {
    struct { int qt; bool keypad; Word vk; } cases[] = {
        {Qt::Key_A, false, 'A'}, {Qt::Key_Z, false, 'Z'}, {Qt::Key_5, false, '5'},
        {Qt::Key_Exclam, false, '1'}, {Qt::Key_F1, false, 0x70}, {Qt::Key_F12, false, 0x7B},
        {Qt::Key_Return, false, 0x0D}, {Qt::Key_Enter, false, 0x0D}, {Qt::Key_Escape, false, 0x1B},
        {Qt::Key_Delete, false, 0x2E}, {Qt::Key_Home, false, 0x24}, {Qt::Key_PageDown, false, 0x22},
        {Qt::Key_7, true, 0x67}, {Qt::Key_Plus, true, 0x6B}, {Qt::Key_Plus, false, 0xBB},
        {Qt::Key_BracketLeft, false, 0xDB}, {Qt::Key_unknown, false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeys::FromQtKey(c.qt, c.keypad), c.vk) << c.qt;
    // The flag is rebuilt from the code's own range for the way back; in this list only NUMPAD0
    // falls inside it.
    for (Word vk : {Word('Q'), Word('0'), VK::F1, VK::RETURN, VK::LEFT, VK::NUMPAD0, VK::OEM_4})
        EXPECT_EQ(VirtualKeys::FromQtKey(VirtualKeys::ToQtKey(vk), vk >= VK::NUMPAD0 && vk <= VK::DIVIDE), vk);
}

TEST(VirtualKeys, ShiftStatesFollowModifiers) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(VirtualKeys::KeyOf(e), Word('S'));
    EXPECT_EQ(VirtualKeys::ShiftOf(e), TShiftState(ssCtrl | ssShift));
    EXPECT_EQ(VirtualKeys::ShiftToQt(ssAlt), int(Qt::AltModifier));
}
