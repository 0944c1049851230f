// The class library's standard shortcut text and its parse, in the 16-bit form of VirtualKeys.h: the modifier
// names "Shift+", "Ctrl+", "Alt+" in that order, then the key's name. The key names come from one fixed table
// (the US characters of the punctuation keys and so on), never from the current keyboard layout, so that a text
// stored under one layout reads back the same under another.
#pragma once

#include "VirtualKeys.h"

#include <QString>

// The text of a shortcut; empty for 0 and for a key without a name. Keypad digits read as plain digits here.
QString ShortCutToText(Word ShortCut);
// The shortcut a text names: leading "Shift+", "Ctrl+" (or "^") and "Alt+" in any order, then a key name of the
// table, all without regard to case. 0 when nothing matches. Inverts every name of the table (the keypad digits
// give the main-keyboard digits).
Word TextToShortCut(const QString& Text);
