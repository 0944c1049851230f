// The keyboard map file (Data/Quillon.kbd): the user's shortcuts of the main window's actions, and the shortcut
// texts that name the keypad keys apart from their main-keyboard twins ("Num 0" ... "Num 9", "Num *", "Num +",
// "Num -", "Num ,", "Num /").
//
// Shortcuts are the 16-bit form of platform/VirtualKeys.h. The map works on the actions as they are at run time:
// the primary shortcut is an action's first key sequence, the secondary its second. Tags below 0 (fixed
// internal, clip and browser actions) are never written nor read.
#pragma once

#include "platform/VirtualKeys.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;

// The Tag of an action of the list (the action list's own field).
using TActionTagOf = std::function<int(const QAction* Action)>;

// The display text of a shortcut; empty for 0.
QString ShortCutToKeyText(Word ShortCut);
// The shortcut a display text names; 0 when it names no key.
Word KeyTextToShortCut(const QString& Text);
// The class library's standard text and parse, without the keypad names (used by the two above).
QString StandardShortCutText(Word ShortCut);
Word StandardTextToShortCut(const QString& Text);

// Rewrites the file (8-bit INI in the ANSI code page, section [DEFAULT]) from the actions' shortcuts, in list
// order. Raises EFCreateError when the file cannot be removed or written.
void SaveKeyboardMap(const QString& FileName, const QList<QAction*>& Actions, const TActionTagOf& TagOf);
// Applies the file to the actions found by name (letter case ignored); a missing file changes nothing but the
// keypad default of ZoomResetAction.
void LoadKeyboardMap(const QString& FileName, const QList<QAction*>& Actions, const TActionTagOf& TagOf);

// The shortcuts of one action in the 16-bit form and its secondary texts.
Word ActionShortCut(const QAction* Action);
void SetActionShortCut(QAction* Action, Word ShortCut);
QStringList ActionSecondaryShortCuts(const QAction* Action);
void SetActionSecondaryShortCuts(QAction* Action, const QStringList& Texts);
