// Shortcut capture boxes (the keyboard dialog's and the tools list's): every key reaches the box as a key press
// and none runs a shortcut; nothing can be typed into it; Backspace empties it; plain and Shift-only letters,
// digits, keypad and punctuation keys and lone modifiers are ignored; any other key shows its shortcut text.
#pragma once

#include <QString>

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace ShortcutCapture {

enum TKeyResult {
    krIgnored,   // consumed, the box unchanged
    krCleared,   // Backspace emptied the box
    krCaptured,  // the box shows a new shortcut text
    krEscape,    // Esc: the dialog decides
    krTabNext,   // Tab and Shift+Tab move the focus, as in every dialog
    krTabPrevious,
};

// A key-down in a capture box.
TKeyResult KeyDown(QLineEdit* Box, QKeyEvent* Key);

// The event filter's part common to both dialogs: true when the event is one the box swallows without further
// handling (shortcut override, input method); KeyPress and KeyRelease stay with the caller.
bool Swallow(QEvent* Event);

// Keys that cannot form a shortcut without Ctrl or Alt.
bool NeedsModifier(unsigned short Key);

}  // namespace ShortcutCapture
