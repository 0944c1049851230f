// Qt key events to virtual-key codes.
#include "VirtualKeys.h"

#include <QKeyEvent>

namespace VirtualKeys {

namespace {
// The table is read in both directions: FromQtKey searches by qt and ToQtKey by vk, and each takes
// the first match. Where several Qt keys share a code, the first pair therefore decides the way
// back: VK::TAB gives Key_Tab, not Key_Backtab, and VK::OEM_1 gives Key_Semicolon, not Key_Colon.
struct Pair { int qt; Word vk; };
const Pair kKeys[] = {
    {Qt::Key_Backspace, VK::BACK}, {Qt::Key_Tab, VK::TAB}, {Qt::Key_Backtab, VK::TAB},
    {Qt::Key_Clear, VK::CLEAR}, {Qt::Key_Return, VK::RETURN}, {Qt::Key_Enter, VK::RETURN},
    {Qt::Key_Shift, VK::SHIFT}, {Qt::Key_Control, VK::CONTROL}, {Qt::Key_Alt, VK::MENU},
    {Qt::Key_Pause, VK::PAUSE}, {Qt::Key_CapsLock, VK::CAPITAL}, {Qt::Key_Escape, VK::ESCAPE},
    {Qt::Key_Space, VK::SPACE}, {Qt::Key_PageUp, VK::PRIOR}, {Qt::Key_PageDown, VK::NEXT},
    {Qt::Key_End, VK::END}, {Qt::Key_Home, VK::HOME}, {Qt::Key_Left, VK::LEFT}, {Qt::Key_Up, VK::UP},
    {Qt::Key_Right, VK::RIGHT}, {Qt::Key_Down, VK::DOWN}, {Qt::Key_Print, VK::SNAPSHOT},
    {Qt::Key_Insert, VK::INSERT}, {Qt::Key_Delete, VK::DELETE_}, {Qt::Key_Help, VK::HELP},
    {Qt::Key_Meta, VK::LWIN}, {Qt::Key_Menu, VK::APPS}, {Qt::Key_NumLock, VK::NUMLOCK},
    {Qt::Key_ScrollLock, VK::SCROLL}, {Qt::Key_Semicolon, VK::OEM_1}, {Qt::Key_Colon, VK::OEM_1},
    {Qt::Key_Equal, VK::OEM_PLUS}, {Qt::Key_Plus, VK::OEM_PLUS}, {Qt::Key_Comma, VK::OEM_COMMA},
    {Qt::Key_Less, VK::OEM_COMMA}, {Qt::Key_Minus, VK::OEM_MINUS}, {Qt::Key_Underscore, VK::OEM_MINUS},
    {Qt::Key_Period, VK::OEM_PERIOD}, {Qt::Key_Greater, VK::OEM_PERIOD}, {Qt::Key_Slash, VK::OEM_2},
    {Qt::Key_Question, VK::OEM_2}, {Qt::Key_QuoteLeft, VK::OEM_3}, {Qt::Key_AsciiTilde, VK::OEM_3},
    {Qt::Key_BracketLeft, VK::OEM_4}, {Qt::Key_BraceLeft, VK::OEM_4}, {Qt::Key_Backslash, VK::OEM_5},
    {Qt::Key_Bar, VK::OEM_5}, {Qt::Key_BracketRight, VK::OEM_6}, {Qt::Key_BraceRight, VK::OEM_6},
    {Qt::Key_Apostrophe, VK::OEM_7}, {Qt::Key_QuoteDbl, VK::OEM_7},
};
// Shifted digits on a US layout, so Shift+1 still reports the key "1".
const char kShiftedDigits[] = ")!@#$%^&*(";
}  // namespace

Word FromQtKey(int key, bool keypad) {
    // This has to come before the general ranges, since Qt reports the same key value for both
    // digit rows: Key_3 gives 0x63 with the keypad flag and 0x33 without. Keypad keys not handled
    // here, such as Home or Enter, fall through to the table.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return Word(VK::NUMPAD0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk: return VK::MULTIPLY;
        case Qt::Key_Plus: return VK::ADD;
        case Qt::Key_Minus: return VK::SUBTRACT;
        case Qt::Key_Period: case Qt::Key_Comma: return VK::DECIMAL;
        case Qt::Key_Slash: return VK::DIVIDE;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return Word(key);  // same codes as ASCII upper case
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return Word(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return Word(VK::F1 + (key - Qt::Key_F1));
    // The position in the string is the digit: '!' at 1 gives '1' and ')' at 0 gives '0'. An
    // asterisk off the keypad ends here as '8'.
    for (int i = 0; i < 10; ++i)
        if (key == kShiftedDigits[i]) return Word('0' + i);
    for (const Pair& p : kKeys)
        if (p.qt == key) return p.vk;
    return 0;
}

int ToQtKey(Word vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK::F1 && vk <= VK::F24) return Qt::Key_F1 + (vk - VK::F1);
    // The result no longer tells the keypad from the main row (0x63 and '3' both give Key_3), so a
    // caller that needs the difference must add Qt::KeypadModifier, as ShortCutToQt does.
    if (vk >= VK::NUMPAD0 && vk <= VK::NUMPAD0 + 9) return Qt::Key_0 + (vk - VK::NUMPAD0);
    switch (vk) {
    case VK::MULTIPLY: return Qt::Key_Asterisk;
    case VK::ADD: return Qt::Key_Plus;
    case VK::SUBTRACT: return Qt::Key_Minus;
    case VK::DECIMAL: return Qt::Key_Period;
    case VK::DIVIDE: return Qt::Key_Slash;
    default: break;
    }
    for (const Pair& p : kKeys)
        if (p.vk == vk) return p.qt;
    return 0;
}

// Bits are translated one at a time because the two layouts differ; Ctrl+Shift gives 0x0005. Meta
// and keypad flags are dropped.
TShiftState ShiftFromQt(int m) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

// The mouse button and double-click bits have no keyboard modifier and are ignored.
int ShiftToQt(TShiftState s) {
    int m = 0;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    return m;
}

Word KeyOf(const QKeyEvent& e) {
    return FromQtKey(e.key(), e.modifiers() & Qt::KeypadModifier);
}

TShiftState ShiftOf(const QKeyEvent& e) { return ShiftFromQt(int(e.modifiers())); }

Word ShortCutFromQt(QKeyCombination Keys) {
    const Qt::KeyboardModifiers m = Keys.keyboardModifiers();
    const Word key = FromQtKey(int(Keys.key()), m & Qt::KeypadModifier);
    // Leaving before the modifiers are added keeps a shortcut from consisting of modifier bits
    // alone.
    if (key == 0) return 0;
    // Key codes stay within the low byte, so the sc bits cannot collide with them: Ctrl+S is 0x53
    // | 0x4000 = 0x4053.
    Word s = key;
    if (m & Qt::ShiftModifier) s |= scShift;
    if (m & Qt::ControlModifier) s |= scCtrl;
    if (m & Qt::AltModifier) s |= scAlt;
    return s;
}

QKeyCombination ShortCutToQt(Word ShortCut) {
    const Word vk = ShortCut & 0xFF;
    const int key = ToQtKey(vk);
    if (key == 0) return QKeyCombination(Qt::Key_unknown);
    Qt::KeyboardModifiers m;
    if (ShortCut & scShift) m |= Qt::ShiftModifier;
    if (ShortCut & scCtrl) m |= Qt::ControlModifier;
    if (ShortCut & scAlt) m |= Qt::AltModifier;
    // Without this flag a keypad shortcut would not survive the round trip: 0x4061 would come back
    // from ShortCutFromQt as 0x4031, Ctrl with the main row's 1.
    if (vk >= VK::NUMPAD0 && vk <= VK::DIVIDE && vk != VK::SEPARATOR) m |= Qt::KeypadModifier;
    return QKeyCombination(m, Qt::Key(key));
}

}  // namespace VirtualKeys
