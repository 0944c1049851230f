// What the main-window commands need of the window: the documents, the focus, texts, settings, the status bar
// and the dialogs. The main window implements it; tests put a window of their own in.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QDialog;
class QMenu;
struct TBookmarkNoteRow;
class QWidget;
class TDocuments;
class TMemIniFileW;
class TQvMemo;

class ICommandsHost {
public:
    virtual ~ICommandsHost() = default;
    virtual TDocuments* Documents() const = 0;
    virtual TMemIniFileW& Settings() = 0;
    // The window's active control (its focus widget, also while another window is active), or nil.
    virtual QWidget* ActiveControl() const = 0;
    // The menu-search box of the window, or nil.
    virtual QWidget* MenuSearchBox() const { return nullptr; }
    virtual bool ProgramClosing() const { return false; }
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const { return Default; }
    virtual void SetStatusText(int Panel, const QString& Text) {}
    // A line of the debug trace (written only while tracing).
    virtual void Trace(const QString& Text, bool EmptyLineBefore = false) {}
    // The status bar shows the active document's state again.
    virtual void RefreshStatusBar() {}
    // An item of the main menu by its name, or nil.
    virtual QAction* CommandMenuItem(const QString& Name) const { return nullptr; }
    // The macro recorder: whether one records, and the question whether to stop it (true when it stopped).
    virtual bool MacroRecording() const { return false; }
    virtual bool StopMacroRecording() { return false; }
    // The input box; false on Cancel. NumbersOnly takes digits only.
    virtual bool ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool NumbersOnly) { return false; }
    // The per-document interface after the active document changed its encoding.
    virtual void PageControlChanged() {}
    // Compare mode: leaving it, and running the comparison again.
    virtual void ExitCompareMode(TQvMemo* Memo);
    virtual void CompareDocuments() {}
    // The document's syntax definition applied again (the syntax menu item of the syntax button's caption).
    virtual void ReapplySyntax(TQvMemo* Memo) {}
    // The language-server client's completion and signature requests: true when the server takes them.
    virtual bool LSPSendCompletionRequest(TQvMemo* Memo) { return false; }
    virtual bool LSPSendSignatureHelpRequest(TQvMemo* Memo) { return false; }
    // The first enabled and visible quick-insert tree button of the editor toolbar is clicked; false when none.
    virtual bool ClickQuickInsertTree() { return false; }
    // The preview of an abbreviation for the active editor's hint (own list first, then the abbreviation
    // engine), empty when there is none; Title "#" asks for the tab-stop count instead of a title.
    virtual QString AbbreviationPreview(const QString& Abbrev, bool IncludeSelection, QString& Title,
                                        bool EmmetSnippet, bool& MultiCursorTabs) { return QString(); }
    // Whether abbreviation services are installed; the abbreviation left of Memo's caret expanded in place
    // (true when something went in); the prompt that asks for an abbreviation and expands it at Memo's caret.
    virtual bool AbbreviationsAvailable() const { return false; }
    virtual bool ExpandAbbreviationAtCursor(TQvMemo* Memo) { return false; }
    virtual void ExpandAbbreviationInput(TQvMemo* Memo) {}
    // The tab groups repaint (the capturing document's tab shows its colours).
    virtual void RepaintTabGroups() {}
    // The text clip bound to a shortcut goes into the active document.
    virtual void RunTextClipShortcut(unsigned short ShortCut) {}
    // The bookmark or note quick list over the editor, modal: the chosen row's index, or -1.
    virtual int PickBookmarkNoteRow(TQvMemo* Memo, const QList<TBookmarkNoteRow>& Rows, bool Notes) { return -1; }
    // The set (Goto false) or go-to bookmark popup below the tool button that fired its command.
    virtual void ShowBookmarkPopup(bool Goto) {}

    // ---- the Format commands and the hex view's and word-wrap button's menus
    // A modal question with two buttons: true when the first (OkText) was chosen.
    virtual bool AskTwoButtons(const QString& Caption, const QString& Text, const QString& OkText,
                               const QString& CancelText) { return false; }
    // A command of the window's action list by name, or nil.
    virtual QAction* CommandAction(const QString& Name) const { return nullptr; }
    // A pop-up menu takes the main menu's font and the theme's menu look before it opens.
    virtual void PreparePopup(QMenu* Menu) {}

    // ---- the text tool dialogs
    // The window that owns the tool dialogs, and the modal showing of one (tests answer it).
    virtual QWidget* ToolDialogOwner() const { return nullptr; }
    virtual int ExecDialog(QDialog& Dialog);
    virtual QString DataFolder() const { return QString(); }
    virtual void ShowHelp(const QString& Topic, int Context) {}
    virtual void ShowMessage(const QString& Text) {}
    // The " = ?" prompt for a name the evaluator does not know: Error when it was cancelled or is no number.
    virtual void ExpressionEvaluatorGetValue(const QString& Name, double& Value, bool& Error) { Error = true; }
};
