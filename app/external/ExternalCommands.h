// The command set of the separate document window: one table in code, a row per action (name, category, what it
// runs, its enabling rule, the main-window action whose keys it takes). The rules are pure functions of the
// editor's state, so that they are tested as a table.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TExternalMemoForm;
class TQvMemo;

enum TExternalRule {
    erEditable,           // not binary, not hex view, not synchronised editing
    erEditableColumn,     // editable and column mode
    erEditableSelection,  // editable and a selection the editor can copy
    erSelectionFocus,     // a selection and the editor's focus
    erPasteFocus,         // the editor can paste and has the focus
    erPaste,              // the editor can paste
    erUndo,
    erRedo,
    erAlways,
    erSearchText,         // the program-wide search text is not empty
    erNoPopup,            // the completion pop-up is not shown
    erModified,           // the document is modified
    erMacroQuickRecord,   // editable, or a macro records (the command toggles)
    erMacroRecord,        // editable and no macro records
    erMacroStop,          // a macro records
    erMacroPlay,          // editable, no macro records and there is a current macro
    erNone                // no update: stays enabled
};

// What the rules read of the editor and the program.
struct TExternalState {
    bool Binary = false, HexView = false, SyncEdit = false, ColumnMode = false;
    bool CanCopy = false, CanPaste = false, CanUndo = false, CanRedo = false, HasFocus = false;
    bool PopupShown = false, Modified = false, SearchText = false;
    // The program's macro state: a recording runs; a current macro is there to play.
    bool MacroRecording = false, MacroToPlay = false;
};

// The editor's state (all false without one) and whether a search text is set.
TExternalState ExternalStateOf(const TQvMemo* Memo, bool SearchText);
// The editable test of the window (CanEditText).
bool ExternalEditable(const TExternalState& S);
bool ExternalRuleHolds(TExternalRule Rule, const TExternalState& S);

struct TExternalCommand {
    QString Name, Category;
    TExternalRule Rule = erEditable;
    // The main-window action whose keys it takes; empty: none. OwnKey: the window's own key instead.
    QString MainAction;
    QString OwnKey;
    // Empty while the operation or the issue that brings it is missing: the action stays disabled.
    std::function<void(TExternalMemoForm& Form)> Execute;
    bool Checkable = false;
};

// The whole table in menu order, built once.
const QList<TExternalCommand>& ExternalCommandTable();
