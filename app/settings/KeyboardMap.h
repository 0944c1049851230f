// The keyboard map file (Data/Quillon.kbd): the user's shortcuts of the main window's actions, and the shortcut
// texts that name the keypad keys apart from their main-keyboard twins ("Num 0" ... "Num 9", "Num *", "Num +",
// "Num -", "Num ,", "Num /").
//
// Shortcuts are the 16-bit form of platform/VirtualKeys.h. Tags below 0 (fixed internal, clip and browser
// actions) are never written nor read.
#pragma once

#include "platform/ShortCutText.h"

#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile;

class QAction;

// The main window's actions as the keyboard map and its dialog reach them; the shell's action list implements
// it. An action has one primary shortcut (0 for none) and a list of secondary shortcut texts, of which only the
// first is stored and shown.
class IKeyboardActions {
public:
    virtual ~IKeyboardActions() = default;
    // Every action, in list order.
    virtual QList<QAction*> KeyActions() const = 0;
    // The action of that name (letter case ignored); nil when there is none.
    virtual QAction* FindKeyAction(const QString& Name) const = 0;
    virtual int ActionTag(const QAction* Action) const = 0;
    virtual QString ActionHint(const QAction* Action) const = 0;
    virtual QString ActionCaption(const QAction* Action) const = 0;
    virtual Word ActionShortCut(const QAction* Action) const = 0;
    virtual void SetActionShortCut(QAction* Action, Word ShortCut) = 0;
    virtual QStringList ActionSecondaryShortCuts(const QAction* Action) const = 0;
    virtual void SetActionSecondaryShortCuts(QAction* Action, const QStringList& Texts) = 0;
};

// The display text of a shortcut; empty for 0.
QString ShortCutToKeyText(Word ShortCut);
// The shortcut a display text names; 0 when it names no key.
Word KeyTextToShortCut(const QString& Text);

// Writes the file (8-bit INI in the ANSI code page, the one section [DEFAULT]) from the actions' shortcuts, in
// list order. The new map is made whole in memory and replaces the file in one step, so a failed write leaves
// the old map as it was; raises EFCreateError naming the file then.
void SaveKeyboardMap(const QString& FileName, IKeyboardActions& Actions);
// Applies the file to the actions found by name; a missing file changes nothing but the keypad default of
// ZoomResetAction.
void LoadKeyboardMap(const QString& FileName, IKeyboardActions& Actions);
// The map held in Ini applied as LoadKeyboardMap applies a file.
void ApplyKeyboardMap(TMemIniFile& Ini, IKeyboardActions& Actions);
// A first start's map: the actions' shortcuts taken as LoadKeyboardMap takes the file SaveKeyboardMap writes,
// with the file written on the writer thread (QvFileWrites) instead of the caller's; raises EFCreateError when its
// folder cannot be made.
void StartKeyboardMap(const QString& FileName, IKeyboardActions& Actions);
