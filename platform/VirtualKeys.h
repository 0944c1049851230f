// Virtual-key codes and shift states in their stored form, and the mapping from Qt key events to them.
#pragma once

#include <cstdint>

class QKeyEvent;
class QKeyCombination;

using Word = std::uint16_t;

// Shift-state bits as stored in keyboard maps and macro files.
enum TShiftStateBit : std::uint16_t {
    ssShift = 0x0001, ssAlt = 0x0002, ssCtrl = 0x0004, ssLeft = 0x0008, ssRight = 0x0010,
    ssMiddle = 0x0020, ssDouble = 0x0040
};
using TShiftState = std::uint16_t;

// Shortcut modifier bits (a shortcut is the key code ORed with these).
constexpr std::uint16_t scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

namespace VK {
constexpr Word BACK = 0x08, TAB = 0x09, CLEAR = 0x0C, RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11,
               MENU = 0x12, PAUSE = 0x13, CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20, PRIOR = 0x21,
               NEXT = 0x22, END = 0x23, HOME = 0x24, LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28,
               SNAPSHOT = 0x2C, INSERT = 0x2D, DELETE_ = 0x2E, HELP = 0x2F, LWIN = 0x5B, RWIN = 0x5C,
               APPS = 0x5D, NUMPAD0 = 0x60, MULTIPLY = 0x6A, ADD = 0x6B, SEPARATOR = 0x6C,
               SUBTRACT = 0x6D, DECIMAL = 0x6E, DIVIDE = 0x6F, F1 = 0x70, F24 = 0x87, NUMLOCK = 0x90,
               SCROLL = 0x91, OEM_1 = 0xBA, OEM_PLUS = 0xBB, OEM_COMMA = 0xBC, OEM_MINUS = 0xBD,
               OEM_PERIOD = 0xBE, OEM_2 = 0xBF, OEM_3 = 0xC0, OEM_4 = 0xDB, OEM_5 = 0xDC, OEM_6 = 0xDD,
               OEM_7 = 0xDE, OEM_102 = 0xE2;
}  // namespace VK

namespace VirtualKeys {
// The virtual-key code of a Qt key (keypad keys give the NUMPAD codes when KeypadModifier is set);
// 0 when the key has no code.
Word FromQtKey(int QtKey, bool Keypad = false);
// The Qt key of a virtual-key code (0 when none); the inverse of FromQtKey for every mapped key.
int ToQtKey(Word Key);
TShiftState ShiftFromQt(int QtModifiers);
int ShiftToQt(TShiftState Shift);
// Key code and shift state of a key event.
Word KeyOf(const QKeyEvent& Event);
TShiftState ShiftOf(const QKeyEvent& Event);
// A 16-bit shortcut (key code with the sc* bits) and the Qt key combination the actions hold; keypad codes
// carry Qt::KeypadModifier. A key without a code gives 0; a code without a Qt key gives Qt::Key_unknown.
Word ShortCutFromQt(QKeyCombination Keys);
QKeyCombination ShortCutToQt(Word ShortCut);
}  // namespace VirtualKeys
