// What the separate document window asks of the main window; the shell implements it.
#pragma once

#include "ExternalImages.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class ISearchWindowHost;
class QAction;
class QObject;
class QWidget;
class TMemIniFileW;
class TQvMemo;
namespace StatusFields {
struct TColumnCache;
}

class IExternalMemoHost {
public:
    virtual ~IExternalMemoHost() = default;
    // The host of the search dialogs (search share, settings, language, clipboard, outline); nil while the
    // program closes.
    virtual ISearchWindowHost* SearchWindowHost() = 0;
    // The current keys of the main window's action (or menu item) Name, the primary first; empty when none.
    virtual QList<QKeySequence> MainShortcuts(const QString& Name) const = 0;
    // The default key of the main window's action Name; empty when none.
    virtual QKeySequence MainDefaultShortcut(const QString& Name) const { (void)Name; return {}; }
    // Runs the main window's action Name as its key would (it acts on the active editor).
    virtual void RunMainAction(const QString& Name) { (void)Name; }
    // The program-wide search text.
    virtual QString FindText() const { return {}; }
    // The settings; nil while none is open.
    virtual TMemIniFileW* Settings() const { return nullptr; }
    // The language text of Section/Key, else Default.
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const
    {
        (void)Section, (void)Key;
        return Default;
    }
    virtual void ShowHelp(const QString& Topic, int Context) { (void)Topic, (void)Context; }
    // The image list of a choice; scaled lists are made once per Owner (the window) and owned by it.
    virtual QObject* ImageList(const TImageChoice& Choice, QObject* Owner) { (void)Choice, (void)Owner; return nullptr; }
    // The main window's dots per inch, and the fonts of its menus.
    virtual int MainWindowDpi() const { return 96; }
    virtual QFont MenuFont() const { return QFont(); }
    virtual QWidget* MainWindow() const { return nullptr; }
    // The main window's action Name (the Edit menu shows six of them); nil when none.
    virtual QAction* MainAction(const QString& Name) const { (void)Name; return nullptr; }
    // Updates the main window's action Name (its enabled state and checks).
    virtual void UpdateMainAction(const QString& Name) { (void)Name; }
    // The text of the main window's status panel.
    virtual QString MainStatusText(int Panel) const { (void)Panel; return {}; }
    // The status settings: the selection in the position panel, the last replace summary, a user clipboard slot
    // in use (the system clipboard item unchecked).
    virtual bool DisplaySelectionInStatus() const { return false; }
    // The position panel's text for Memo as the main window's status bar writes it (in the interface language);
    // empty: the window writes its own.
    virtual QString PositionText(const TQvMemo& Memo, StatusFields::TColumnCache& Cache) const
    {
        (void)Memo, (void)Cache;
        return {};
    }
    virtual QString ReplaceResultString() const { return {}; }
    virtual bool UserClipboardInUse() const { return false; }
    // The Unicode name of a code ("000D"), empty when unknown.
    virtual QString CharDescription(const QString& Hex) const { (void)Hex; return {}; }
    // The editor options of the menu switches again to every editor in the tab groups.
    virtual void UpdateAllMemoForMenuOptionChange() {}
    virtual void ShowAbout() {}
    // The program's trace (on when tracing is switched on): the end-to-end tests read where things sit.
    virtual bool Tracing() const { return false; }
    virtual void Trace(const QString& Text) { (void)Text; }
    // Saves Memo (As: under a name asked for) as the main window's Save and Save As do.
    virtual void SaveDocument(class TQvMemo* Memo, bool As) { (void)Memo, (void)As; }

    // Runs the main window's action Name on Memo (made the active editor first, as its focus makes it).
    virtual void RunMainActionOn(class TQvMemo* Memo, const QString& Name) { (void)Memo; RunMainAction(Name); }
    // The abbreviation prompt wrapping Memo's selection (each line without its indentation) or its caret line.
    virtual void WrapWithAbbreviation(class TQvMemo* Memo) { (void)Memo; }
    // Next or previous occurrence in Memo, with the main window's wrap-around rules.
    virtual void OccurrenceSearch(class TQvMemo* Memo, bool Forward) { (void)Memo, (void)Forward; }
    // The terminal of [Tools] Command started with Folder as its working folder.
    virtual void OpenCommandPrompt(const QString& Folder) { (void)Folder; }
    // Prints Memo through the program's print dialog (no preview), every range acting on Memo.
    virtual void PrintDocument(class TQvMemo* Memo) { (void)Memo; }

    // ---- macros, by the main window's recorder state (its current macro name and key, its recording switch)
    // Quick recording in Memo under [Macro] 010 (default "_QuickMacro") with the key the macro list gives it.
    virtual void MacroQuickRecord(class TQvMemo* Memo) { (void)Memo; }
    // Recording in Memo under a name chosen in the macro manager (Owner: the window); false when cancelled.
    virtual bool MacroRecord(class TQvMemo* Memo, QWidget* Owner) { (void)Memo, (void)Owner; return false; }
    // Stops the recording that runs, wherever it runs, saves it, and rebuilds the main window's macro menu.
    virtual void MacroStop(class TQvMemo* Memo) { (void)Memo; }
    // Plays in Memo the current macro (Name empty) or the macro Name with its key, as one undo group.
    virtual void MacroPlay(class TQvMemo* Memo, const QString& Name, int ShortCut) { (void)Memo, (void)Name, (void)ShortCut; }
    // The macro manager (Owner: the window), then the main window's macro menu rebuilt.
    virtual void MacroManager(QWidget* Owner) { (void)Owner; }
    // The lines of the macro list (name "|" key), empty when there is none.
    virtual QStringList MacroList() const { return {}; }
    // The name of the macro loaded in Memo's recorder; empty when none.
    virtual QString LoadedMacroName(class TQvMemo* Memo) const { (void)Memo; return {}; }
    virtual bool MacroRecording() const { return false; }
};
