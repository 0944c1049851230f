#include "ShortcutCapture.h"

#include "KeyboardMap.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ShortcutCapture {

bool NeedsModifier(unsigned short Key) {
    return (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || (Key >= VK::NUMPAD0 && Key <= VK::DIVIDE) ||
           (Key >= VK::OEM_1 && Key <= VK::OEM_3) || (Key >= VK::OEM_4 && Key <= VK::OEM_7);
}

bool Swallow(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        Event->accept();
        return true;
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

TKeyResult KeyDown(QLineEdit* Box, QKeyEvent* Key) {
    const Word key = VirtualKeys::KeyOf(*Key);
    const TShiftState shift = VirtualKeys::ShiftOf(*Key);
    if (key == VK::ESCAPE) return krEscape;
    if (key == VK::BACK) {
        Box->clear();
        return krCleared;
    }
    if (key == VK::TAB && !(shift & (ssCtrl | ssAlt))) return (shift & ssShift) ? krTabPrevious : krTabNext;
    if (!(shift & (ssCtrl | ssAlt)) && NeedsModifier(key)) return krIgnored;
    // Lone modifiers, and the lock keys, which only switch a state (and come with every keypad key that a
    // test driver sends).
    if (key == 0 || key == VK::SHIFT || key == VK::CONTROL || key == VK::MENU || key == VK::NUMLOCK ||
        key == VK::CAPITAL || key == VK::SCROLL)
        return krIgnored;
    Word s = key;
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    const QString text = ShortCutToKeyText(s);
    if (text.isEmpty()) return krIgnored;  // a key without a name cannot be stored
    Box->setText(text);
    Box->end(false);
    return krCaptured;
}

}  // namespace ShortcutCapture
