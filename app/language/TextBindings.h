// The fixed tables that bind menu entries, submenus and actions of the main window to language texts, and the
// one applier that runs them. Each routine is a list of rows; every row reads one text (section, key, default)
// and gives it to every element named in the row. Elements are found by object name, so an entry that does not
// exist yet is simply skipped, and it gets its text as soon as it is made under that name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace Language {

enum TTextProperty : unsigned char {
    tpCaption,  // the caption of a menu entry, the title of a submenu, the caption of an action
    tpHint,     // the hint of an action or menu entry
};

enum TTextRule : unsigned char {
    trNone,
    trRepeat,        // the repeat entry: " - [" + the caption of the entry that started the last action + "]"
    trDefaultOf,     // the default is itself a lookup: Extra "Section/Key", empty default
    trShortcutOf,    // Extra "Entry Action": the entry also shows the shortcut of the action
    trColorSchemes,  // the entries of the submenu: first Key, third and later Extra "Third Later" + "#" + n
    trTerminal,      // the terminal entry: the text follows the [Tools] Command setting; Key for other programs
    trSuffix,        // the text followed by Extra (the numbered clipboard hints)
};

struct TTextBinding {
    const char* Elements;  // object names, separated by blanks
    const char* Section;
    const char* Key;       // "A+B": the texts of keys A and B of the section joined by one blank
    const char* Default;
    TTextProperty Property;
    TTextRule Rule;
    const char* Extra;
};

struct TTextRoutine {
    const char* Name;      // SetMenuLanguageFile and so on
    const char* Menu;      // the object name of the menu whose opening runs it; empty: none
    bool MenuUpdate;       // the main menu bar is redrawn once around the run
    const TTextBinding* Rows;
    int Count;
};

// The main-menu routines (in the menu search's order where they belong to a top-level menu), the context-menu
// routines and the action routine.
const QList<const TTextRoutine*>& MainMenuRoutines();
const QList<const TTextRoutine*>& ContextMenuRoutines();
const TTextRoutine& ActionsRoutine();
// The actions whose hints the window keeps apart from the action table: key 1054 and 1055 go to the left and
// right panel toggles, the two full-screen toggles keep their English hints.
const TTextRoutine& ActionsExtraRoutine();
// A routine by its name or by the object name of its menu; null when none.
const TTextRoutine* FindTextRoutine(const QString& Name);
const TTextRoutine* TextRoutineOfMenu(const QString& MenuName);
// Whether a menu-routine binds an element of that name (such entries take no other text at opening).
bool IsMenuBoundElement(const QString& Name);
QStringList BindingElements(const TTextBinding& Row);

// What the applier acts on. Every member may be left empty where a default is named.
struct TTextTarget {
    // The elements of an object name; none when it does not exist yet.
    std::function<QList<QObject*>(const QString& Name)> Elements;
    // The text lookup (section, key, default): the active file, a non-empty default, the English file.
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Read;
    // Default: a QMenu's title, a QAction's text.
    std::function<void(QObject* Element, const QString& Text)> SetCaption;
    // Default: a QAction's tool tip.
    std::function<void(QObject* Element, const QString& Text)> SetHint;
    // The caption of the menu entry that started the last action; empty when none did.
    std::function<QString()> RepeatCaption;
    // The terminal program of the settings ([Tools] Command, default "cmd.exe").
    std::function<QString()> TerminalCommand;
    // The entry shows the shortcut of the named action from now on.
    std::function<void(QObject* Entry, const QString& Action)> ShowShortcutOf;
    // Begin (true) and end (false) of an update of the main menu.
    std::function<void(bool Begin)> MenuUpdate;
};

// Runs every row of the routine, in order.
void RunTextRoutine(const TTextRoutine& Routine, const TTextTarget& Target);
// The text of one row as the routine gives it (the special rules that compose a text included).
QString BindingText(const TTextBinding& Row, const TTextTarget& Target);

}  // namespace Language
