// The main menu and the action list as data: every entry of the menu tree with its parent, the command it
// runs, its language text and its English default; every named command of the action list. The main window
// builds both from these tables, so a command that is bound later only needs its handler.
#pragma once

#include <QKeySequence>
#include <QString>

struct TMenuEntryDef {
    const char* Parent;   // a top-level menu, a submenu of this table, or one of the window's pop-up menus
    const char* Name;     // the entry's object name
    const char* Action;   // the action it runs; empty: the entry's own command
    const char* Section;  // language text
    const char* Key;
    const char* Caption;  // English default of the text lookup ("-": a divider)
    char Kind;            // 'I' item, 'C' check item, 'S' submenu
};

struct TActionDefault {
    const char* Name;
    const char* Keys;  // QKeySequence portable text
};

const TMenuEntryDef* MainMenuEntries(int& Count);
const char* const* ActionNames(int& Count);
const TActionDefault* ActionShortcuts(int& Count);
// Pop-up menus of the window that hold entries of the table without being in the menu bar.
const char* const* TablePopupMenus(int& Count);

// Plain English words for a command name: "SelectToEOLAction" -> "Select to EOL".
QString CommandWords(const QString& Name);
