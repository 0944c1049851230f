/*
 * Builds the command table of the separate editor windows and decides from a snapshot of the
 * editor which commands may run. ExternalStateOf copies the editor's flags into a TExternalState,
 * and ExternalRuleHolds tests a row's rule against that copy without touching the editor. A row
 * pairs its rule with a function that receives the window as its argument; Op, OnMain and Toggle
 * make these functions for the common cases, and the rest are written in place.
 * ExternalCommandTable builds the list at its first call and hands out the same list afterwards.
 * Running a row's function does not test its rule, so that check belongs to the caller.
 */
#include "ExternalCommands.h"
#include "ExternalMemoHost.h"

#include "ExternalMemoForm.h"
#include "ExternalSearchPanel.h"

#include "app/commands/EditorOps.h"
#include "app/commands/MainCommands.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/control/hex/QvHexView.h"

// Takes the values at the moment of the call, so the result goes stale as soon as the editor
// changes and has to be taken anew before rules are tested again. MacroRecording and MacroToPlay
// are not set here; whoever tests the macro rules supplies them.
TExternalState ExternalStateOf(const TQvMemo* Memo, bool SearchText)
{
    TExternalState S;
    S.SearchText = SearchText;
    // Without an editor SearchText is the one value filled in and the other fields keep the
    // struct's defaults.
    if (!Memo)
        return S;
    S.Binary = Memo->BinaryMode();
    S.HexView = Memo->HexView();
    S.SyncEdit = Memo->SyncEdit();
    S.ColumnMode = Memo->ColumnMode();
    S.CanCopy = Memo->CanCopy();
    S.CanPaste = Memo->CanPaste();
    S.CanUndo = Memo->CanUndo();
    S.CanRedo = Memo->CanRedo();
    S.HasFocus = Memo->HasFocus();
    // The completion window may not exist yet, so its pointer is tested before it is asked whether
    // it is visible.
    S.PopupShown = Memo->FormAutoCompletion() && Memo->FormAutoCompletion()->isVisible();
    S.Modified = Memo->Modified();
    return S;
}

// The base condition for commands that work on the text: binary mode, the hex view or a running
// sync edit each rule them out. The three flags are independent, so one of them is enough to make
// this false.
bool ExternalEditable(const TExternalState& S)
{
    return !S.Binary && !S.HexView && !S.SyncEdit;
}

// Pure function of its two arguments. Several rules build on ExternalEditable, so a change there
// shifts the editing, column and macro rules together.
bool ExternalRuleHolds(TExternalRule Rule, const TExternalState& S)
{
    switch (Rule) {
    case erEditable: return ExternalEditable(S);
    // Column commands need both conditions: with ColumnMode on but HexView also on, the result is
    // still false.
    case erEditableColumn: return ExternalEditable(S) && S.ColumnMode;
    case erEditableSelection: return ExternalEditable(S) && S.CanCopy;
    // The focus counts here, unlike in the rule above: with a selection in the editor but the
    // focus elsewhere, in the search panel for instance, this is false.
    case erSelectionFocus: return S.CanCopy && S.HasFocus;
    case erPasteFocus: return S.CanPaste && S.HasFocus;
    case erPaste: return S.CanPaste;
    case erUndo: return S.CanUndo;
    case erRedo: return S.CanRedo;
    case erAlways: return true;
    case erSearchText: return S.SearchText;
    case erNoPopup: return !S.PopupShown;
    case erModified: return S.Modified;
    // Holds during a recording even when the editor is not editable, so the same command can end
    // what it began. With MacroRecording set and HexView on this is true, while erMacroRecord is
    // false.
    case erMacroQuickRecord: return S.MacroRecording || ExternalEditable(S);
    case erMacroRecord: return !S.MacroRecording && ExternalEditable(S);
    case erMacroStop: return S.MacroRecording;
    // Needs a macro to play and no recording in progress, which keeps a playback from running into
    // the macro being recorded.
    case erMacroPlay: return !S.MacroRecording && S.MacroToPlay && ExternalEditable(S);
    case erNone: return true;
    }
    // Reached for a value that has no case above. There is no default label, so a compiler that
    // warns about unhandled enum values can point out a new rule that was not added here; until it
    // is, its commands count as not allowed.
    return false;
}

namespace ExternalCommands_cpp {

using TExec = std::function<void(TExternalMemoForm&)>;

// One editor operation on the window's editor; empty while the editor lacks it.
TExec Op(TMemoOp Operation)
{
    // An empty operation gives an empty function rather than one that does nothing. Calling an
    // empty std::function throws std::bad_function_call, so the row's Execute has to be tested
    // before it is called.
    if (!Operation)
        return {};
    // The operation is captured by value and the editor is looked up when the command runs, so the
    // function outlives this call and is tied to no particular window.
    return [Operation](TExternalMemoForm& F) {
        if (TQvMemo* M = F.Memo())
            Operation(*M, {});
    };
}

// The main window's command on this window's editor: its dialog reads the active document, this one.
TExec OnMain(const char* Name)
{
    // The name is turned into a QString once, when the table is built, and the function keeps its
    // own copy.
    const QString N = QString::fromLatin1(Name);
    return [N](TExternalMemoForm& F) {
        // Both the host and the editor are needed; if either is missing the command ends quietly
        // without an effect.
        if (F.Host() && F.Memo())
            F.Host()->RunMainActionOn(F.Memo(), N);
    };
}

// A view toggle: flips the editor's own value (ExternalMemoForm.h).
TExec Toggle(const char* Name)
{
    const QString N = QString::fromLatin1(Name);
    // Calls the window and not its editor directly, so there is no test for a null editor here:
    // ToggleViewSetting receives the setting by name.
    return [N](TExternalMemoForm& F) { F.ToggleViewSetting(N); };
}

// Creates the rows in the order listed. Names and main actions are plain strings that the compiler
// does not check, so a mistyped one shows up at run time at the earliest.
QList<TExternalCommand> Build()
{
    const QString File = QStringLiteral("File"), Edit = QStringLiteral("Edit"), Search = QStringLiteral("Search"),
                  View = QStringLiteral("View"), Format = QStringLiteral("Format"), Macro = QStringLiteral("Macro"),
                  Tools = QStringLiteral("Tools"), Help = QStringLiteral("Help");
    QList<TExternalCommand> T;
    // Appends a row and returns a reference to it, so that a rare field such as Checkable or
    // OwnKey can be set in the same statement. The reference must not be kept: the next append may
    // move the list's elements.
    const auto Row = [&T](const char* Name, const QString& Category, TExec Execute, TExternalRule Rule,
                          const char* MainAction) -> TExternalCommand& {
        TExternalCommand C;
        C.Name = QString::fromLatin1(Name);
        C.Category = Category;
        C.Execute = std::move(Execute);
        C.Rule = Rule;
        // An empty string stands for a row without a counterpart in the main window; the parameter
        // must not be a null pointer in place of it.
        C.MainAction = QString::fromLatin1(MainAction);
        T << C;
        return T.last();
    };
    // For commands without a main window counterpart: the category and the rule are fixed,
    // MainAction stays empty and the key is given here as text.
    const auto Own = [&Row](const char* Name, TExec Execute, const char* Key) {
        Row(Name, QStringLiteral("Edit"), std::move(Execute), erEditable, "").OwnKey = QString::fromLatin1(Key);
    };
    // ---- File
    Row("CloseAction", File, [](TExternalMemoForm& F) { F.close(); }, erAlways, "CloseAction");
    // Held back while the document is unmodified. Save as, which passes true to the same method,
    // has no such condition, so an unchanged document can still be written under another name.
    Row("SaveAction", File, [](TExternalMemoForm& F) { F.SaveDocument(false); }, erModified, "SaveAction");
    Row("SaveAsAction", File, [](TExternalMemoForm& F) { F.SaveDocument(true); }, erAlways, "SaveAsAction");
    Row("PrintAction", File, [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->PrintDocument(F.Memo()); },
        erAlways, "PrintAction");
    // ---- Edit, reached by keys (the menu shows the main window's items)
    Row("UndoAction", Edit, Op(MemoOp(QV_MEMO_OP(m.Undo()))), erUndo, "UndoAction");
    Row("RedoAction", Edit, Op(MemoOp(QV_MEMO_OP(m.Redo()))), erRedo, "RedoAction");
    // Cut, copy, paste and delete need the editor to have the focus, so their keys do not act on
    // the text while the user types in another field of the window.
    Row("CutAction", Edit, Op(MemoOp(QV_MEMO_OP(m.CutToClipboard()))), erSelectionFocus, "CutAction");
    Row("CopyAction", Edit, Op(MemoOp(QV_MEMO_OP(m.CopyToClipboard()))), erSelectionFocus, "CopyAction");
    Row("PasteAction", Edit, Op(MemoOp(QV_MEMO_OP(m.PasteFromClipboard(false)))), erPasteFocus, "PasteAction");
    Row("DeleteAction", Edit, [](TExternalMemoForm& F) { if (TQvMemo* M = F.Memo()) DeleteSelectionByMode(*M); },
        erSelectionFocus, "DeleteAction");
    // Its rule is erPaste and not erPasteFocus, so it stays available while the focus is outside
    // the editor, provided there is something to paste.
    Row("SmartPasteAction", Edit,
        [](TExternalMemoForm& F) {
            TQvMemo* M = F.Memo();
            if (!M)
                return;
            // Smart paste for this one paste, the editor's own switch restored after it whatever happens.
            const bool Was = M->SmartPaste();
            M->SetSmartPaste(true);
            try {
                M->PasteFromClipboard(false);
            } catch (...) {
                // An exception would skip the restore after the block, so the switch is put back
                // here as well and the exception passed on. If smart paste was off, leaving this
                // out would keep it on for later pastes.
                M->SetSmartPaste(Was);
                throw;
            }
            M->SetSmartPaste(Was);
        },
        erPaste, "SmartPasteAction");
    // ---- Edit
    Row("DupLineAction", Edit, Op(MemoOp(QV_MEMO_OP(m.DuplicateCurrentLine()))), erEditable, "DupLineAction");
    Row("DelLineAction", Edit, Op(MemoOp(QV_MEMO_OP(m.DeleteCurrentLine()))), erEditable, "DelLineAction");
    // Edit > More
    Row("SplitLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSplitLines()))), erEditable, "SplitLinesAction");
    Row("JoinLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnJoinLines(false)))), erEditable, "JoinLinesAction");
    // The same editor call serves DeleteRedundantBlankLinesAction further down, there with true as
    // its argument; the flag alone separates the two commands.
    Row("CompressLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnCompressLines(false)))), erEditable, "CompressLinesAction");
    // The row's name and the main window's name differ here ("MoveLineUpAction" and
    // "MoveLinesUpAction"). The first identifies the command in this table, the last argument the
    // main window's action, and neither can be derived from the other.
    Row("MoveLineUpAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnMoveLinesUp()))), erEditable, "MoveLinesUpAction");
    Row("MoveLineDownAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnMoveLinesDown()))), erEditable, "MoveLinesDownAction");
    Row("DeleteBlankLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnDeleteBlankLines()))), erEditable, "DeleteBlankLinesAction");
    Row("DeleteDuplicateLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnDeleteDuplicateLines()))), erEditable,
        "DeleteDuplicateLinesAction");
    Row("DeleteRedundantBlankLinesAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnCompressLines(true)))), erEditable,
        "DeleteRedundantBlankLinesAction");
    // Edit > Select
    Row("SelectAllAction", Edit, Op(MemoOp(QV_MEMO_OP(m.SelectAll(false)))), erEditable, "SelectAllAction");
    Row("SelectWordAction", Edit, Op(MemoOp(QV_MEMO_OP(m.AcnSelectCurrentWord()))), erEditable, "SelectWordAction");
    Row("SelectBraceEnclosedAction", Edit, Op(MemoOp(QV_MEMO_OP(m.AcnSelectBraceEnclosed(false)))), erEditable,
        "SelectBraceEnclosedAction");
    // Same call as the row above; true takes the braces into the selection, false leaves them out.
    Row("SelectBraceEnclosed2Action", Edit, Op(MemoOp(QV_MEMO_OP(m.AcnSelectBraceEnclosed(true)))), erEditable,
        "SelectBraceEnclosedWithBracesAction");
    Row("SelectLineAction", Edit, Op(MemoOp(QV_MEMO_OP(m.AcnSelectCurrentLine()))), erEditable, "SelectLineAction");
    Row("SelectParagraphAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectParagraph()))), erEditable, "SelectParagraphAction");
    Row("SelectTagAction", Edit, Op(MemoOp(QV_MEMO_OP(m.AcnSelectTag(true)))), erEditable, "SelectTagAction");
    Row("SelectToBeginOfLineAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectToBOL()))), erEditable, "SelectToBOLAction");
    Row("SelectToEndOfLineAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectToEOL()))), erEditable, "SelectToEOLAction");
    Row("SelectAllAboveAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectAllAboveCurrent()))), erEditable,
        "SelectAllAboveCurrentAction");
    Row("SelectAllBelowAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectAllBelowCurrent()))), erEditable,
        "SelectAllBelowCurrentAction");
    Row("SelectToBeginOfSentenceAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectSentenceHome()))), erEditable,
        "SelectSentenceHomeAction");
    Row("SelectToEndOfSentenceAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectSentenceEnd()))), erEditable,
        "SelectSentenceEndAction");
    Row("SelectSentenceAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnSelectSentence()))), erEditable, "SelectSentenceAction");
    // Edit > Multi select
    Row("MultiAddAndFindNextAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnMultiSelectionAddWord()))), erEditable,
        "MultiSelectionAddWordAction");
    Row("MultiSkipAndFindNextAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnMultiSelectionSkipWord()))), erEditable,
        "MultiSelectionSkipWordAction");
    Row("MultiUndoSelectionAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnMultiSelectionUndoAddWord()))), erEditable,
        "MultiSelectionUndoAddWordAction");
    // Edit > Insert (insertion tools)
    Row("InsertDateTimeAction", Edit, [](TExternalMemoForm& F) { F.InsertDateTimeActionExecute(); }, erEditable, "TimeDateAction");
    // Numbers go into a column block: outside column mode the main window's command has nothing to fill.
    Row("InsertAscNumbersAction", Edit, OnMain("ColumnInsertNumbersAction"), erEditableColumn, "ColumnInsertNumbersAction");
    // Runs through the main window and so does nothing in a window without a host, while rows made
    // with Op need the editor alone.
    Row("InsertFileAction", Edit, OnMain("InsertFileAction"), erEditable, "InsertFileAction");
    Row("SyncEditModeAction", Edit,
        [](TExternalMemoForm& F) { if (TQvMemo* M = F.Memo()) M->SetSyncEdit(!M->SyncEdit()); },
        erEditableSelection, "SyncEditAction");
    // Edit > Column
    Row("ColumnsInsertAction", Edit, OnMain("ColumnFillAction"), erEditableColumn, "ColumnFillAction");
    // Works on the editor directly, whereas the fill and statistics commands beside it go through
    // the main window. The three share the column rule.
    Row("ColumnsClearAction", Edit, Op(MemoOp(QV_MEMO_OP(m.acnColumnClear()))), erEditableColumn, "ColumnClearAction");
    Row("ColumnsStatisticsAction", Edit, OnMain("ColumnStatAction"), erEditableColumn, "ColumnStatAction");
    // Uses erEditable and not erEditableColumn: with the column rule the mode could be switched
    // off but never on.
    Row("ColumnModeAction", Edit,
        [](TExternalMemoForm& F) { if (TQvMemo* M = F.Memo()) M->SetColumnMode(!M->ColumnMode()); },
        erEditable, "ColumnModeAction");
    // ---- Search
    Row("QuickFindAction", Search,
        Op(MemoOp(QV_MEMO_OP(m.acnIncrementalSearch(m.WordAtCursor(false))))), erAlways, "IncrementalSearchAction");
    // The search panel.
    Row("FindAction", Search, [](TExternalMemoForm& F) { F.SearchPanel->ShowSearchPanel(false); }, erAlways, "FindInTextAction");
    Row("ReplaceAction", Search,
        [](TExternalMemoForm& F) {
            // The panel is opened in its replace form first and TraceReplaceAllPlace runs on the
            // panel thus shown. SearchPanel is used without a null test, so the window must have
            // created it before a search command runs.
            F.SearchPanel->ShowSearchPanel(true);
            F.TraceReplaceAllPlace();
        },
        erAlways, "ReplaceInTextAction");
    // Depends on there being a search text and not on the editor's state, so it also holds in the
    // hex view. The argument is the direction: false goes forward, true in the next row goes back.
    Row("FindNextAction", Search, [](TExternalMemoForm& F) { F.SearchPanel->FindNextFromPanel(false); }, erSearchText, "FindNextAction");
    Row("FindPreviousAction", Search, [](TExternalMemoForm& F) { F.SearchPanel->FindNextFromPanel(true); }, erSearchText, "FindPreviousAction");
    // Search > Highlight
    Row("HighlightWordAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnHighlightText(false)))), erEditable, "HighlightWordsAction");
    Row("HighlightSelectionAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnHighlightSelection(false)))), erEditable,
        "HighlightSelectionAction");
    // The highlighted-expressions dialog; its key is that of the main window's menu item.
    Row("HighlightExpressionAction", Search, [](TExternalMemoForm& F) { F.HighlightExpressionActionExecute(); }, erEditable,
        "HighlightExpressions");
    Row("UnhighlightWordAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnUnHighlightText()))), erEditable, "UnHighlightWordsAction");
    Row("UnhighlightSelectionAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnUnHighlightSelection()))), erEditable,
        "UnHighlightSelectionAction");
    Row("UnhighlightSearchAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnUnHighlightFoundText()))), erEditable,
        "UnHighlightFindAction");
    Row("UnhighlightAllAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnUnhighlightAll()))), erEditable, "UnhighlightAllAction");
    Row("GotoAction", Search, [](TExternalMemoForm& F) { F.GotoActionExecute(); }, erEditable, "GotoAction");
    Row("MatchingBracketAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnMatchingBrace()))), erEditable, "MatchingBraceAction");
    // Search > Bookmarks
    Row("ToggleBookmarkAction", Search, Op(MemoOp(QV_MEMO_OP(m.SetLinemark()))), erEditable, "ToggleBookmark");
    Row("PreviousBookmarkAction", Search, Op(MemoOp(QV_MEMO_OP(m.PreviousBookmark()))), erEditable, "GotoPreviousBookmark");
    Row("NextBookmarkAction", Search, Op(MemoOp(QV_MEMO_OP(m.NextBookmark()))), erEditable, "GotoNextBookmark");
    Row("ClearAllBookmarksAction", Search, Op(MemoOp(QV_MEMO_OP(m.ClearBookmarks(false)))), erEditable,
        "ClearBookmarkedLinesAction");
    Row("BookmarksDuplicatedLinesAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnBookmarkDuplicatedLines()))), erEditable,
        "BookmarkDuplicatedLinesAction");
    Row("CutBookmarkedLinesAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnCutBookmarkedLines()))), erEditable,
        "CutBookmarkedLinesAction");
    Row("CopyBookmarkedLinesAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnCopyBookmarkedLines()))), erEditable,
        "CopyBookmarkedLinesAction");
    Row("DeleteBookmarkedLinesAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnDelBookmarkedLines()))), erEditable,
        "DeleteBookmarkedLinesAction");
    Row("WordCountAction", Search, OnMain("WordCountAction"), erEditable, "WordCountAction");
    // Search > More (occurrences come with their issue)
    Row("NextOccurenceAction", Search,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->OccurrenceSearch(F.Memo(), true); }, erEditable, "NextOccurrenceAction");
    // The counterpart of the row above; the last argument of OccurrenceSearch is true for the next
    // occurrence and false for the previous one.
    Row("PreviousOccurenceAction", Search,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->OccurrenceSearch(F.Memo(), false); }, erEditable, "PreviousOccurrenceAction");
    Row("NextNodeAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnFindNextNode()))), erEditable, "NextNodeAction");
    Row("PreviousNodeAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnFindPreviousNode()))), erEditable, "PreviousNodeAction");
    Row("NextChangeAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnFindNextChangedLine(true)))), erEditable,
        "NextChangedLineAction");
    Row("PreviousChangeAction", Search, Op(MemoOp(QV_MEMO_OP(m.acnFindPreviousChangedLine(true)))), erEditable,
        "PreviousChangedLineAction");
    // ---- View (the hex view runs the main window's toggle)
    Row("ShowIndentLinesAction", View, Toggle("ShowIndentLinesAction"), erEditable, "ToggleIndentLinesAction").Checkable = true;
    // Row returns the new entry, and Checkable is set on it directly; the entry is already in the
    // table, so the change needs no second step.
    Row("ShowDocumentMapAction", View, Toggle("ShowDocumentMapAction"), erEditable, "ShowDocumentMapAction").Checkable = true;
    // Has its own method in the window instead of going through ToggleViewSetting like most of its
    // neighbours.
    Row("ShowAnnotationBarAction", View, [](TExternalMemoForm& F) { F.ShowAnnotationBarActionExecute(); }, erEditable, "ShowDocumentAnnotationBarAction").Checkable = true;
    Row("ShowRulerAction", View, Toggle("ShowRulerAction"), erEditable, "ShowRulerAction").Checkable = true;
    // The rule has to be erAlways: the hex view makes ExternalEditable false, so with erEditable
    // the command would be refused as soon as the view was on and could not lead back to the text.
    Row("HexadecimalViewAction", View, [](TExternalMemoForm& F) { F.HexadecimalViewActionExecute(); }, erAlways,
        "ToggleHexViewAction").Checkable = true;
    Row("ShowWhiteSpacesAction", View, Toggle("ShowWhiteSpacesAction"), erEditable, "ViewSpaceAndTabsAction").Checkable = true;
    Row("ShowLineBreaksAction", View, Toggle("ShowLineBreaksAction"), erEditable, "ViewLineBreaksAction").Checkable = true;
    Row("WordwrapModeAction", View, Toggle("WordwrapModeAction"), erEditable, "WrapAction").Checkable = true;
    // ---- Format > Abbreviations
    Row("ExpandAbbreviationAction", Format, OnMain("ExpandAbbreviationInputAction"), erEditable, "ExpandAbbreviationInputAction");
    Row("WrapWithAbbreviationAction", Format,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->WrapWithAbbreviation(F.Memo()); }, erEditable,
        "WrapWithAbbreviationInputAction");
    // Runs the same main window command as ExpandAbbreviationAtCursorAction at the end of the
    // table. That row carries the main action's name and this one leaves it empty; their rules
    // differ too, erEditable here and erNoPopup there.
    Row("ExpandAbbrevAtCursorAction", Format, OnMain("ExpandAbbreviationAtCursorAction"), erEditable, "");
    // Shares its operation and main action with ShowAbbreviationListAction below, which has no
    // category and no condition. A change to the operation has to be made in both rows.
    Row("DisplayAbbrevListAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnAutoCompleteEmmet()))), erEditable,
        "ShowAbbreviationListAction");
    Row("DisplayAbbrevHintAction", Format, OnMain("ShowAbbreviationHintAction"), erEditable, "ShowAbbreviationHintAction");
    // Format > Block reformatting (with the wrapping issue)
    Row("ReformatParagraphAction", Format, OnMain("ReformatParagraphAction"), erEditable, "ReformatParagraphAction");
    // The names do not match word for word: the plain "Indent" row runs the command for the first
    // line, and "Indent2" below it the one for the following lines.
    Row("ReformatParagraphIndentAction", Format, OnMain("ReformatParagraphIndentFirstAction"), erEditable, "ReformatParagraphIndentFirstAction");
    Row("ReformatParagraphIndent2Action", Format, OnMain("ReformatParagraphIndentFollowingAction"), erEditable, "ReformatParagraphIndentFollowingAction");
    Row("ReformatBlockAction", Format, OnMain("ReformatBlockAction"), erEditable, "ReformatBlockAction");
    Row("ReformatBlockIndentAction", Format, OnMain("ReformatBlockIndentAction"), erEditable, "ReformatBlockIndentAction");
    Row("ReformatLeftAlignAction", Format, OnMain("LeftAlignBlockAction"), erEditable, "LeftAlignBlockAction");
    Row("ReformatRightAlignAction", Format, OnMain("RightAlignBlockAction"), erEditable, "RightAlignBlockAction");
    Row("ReformatCenterAlignAction", Format, OnMain("CenterAlignBlockAction"), erEditable, "CenterAlignBlockAction");
    // ---- Format
    Row("IndentAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnIndent()))), erEditable, "IndentAction");
    Row("UnindentAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnUnIndent()))), erEditable, "UnIndentAction");
    Row("IndentByFoldAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnIndentByFold()))), erEditable, "IndentByFoldAction");
    Row("AlignedColumnsAction", Format, OnMain("CreateAlignedColumnsAction"), erEditable, "CreateAlignedColumnsAction");
    Row("ToggleCommentsAction", Format, Op(MemoOp(QV_MEMO_OP(m.ToggleCommentBlock()))), erEditable, "CommentAction");
    // Format > Case
    Row("CapitalizeAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnCapitalize()))), erEditable, "CapitalizeAction");
    Row("UppercaseAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnUpperCase()))), erEditable, "UppercaseAction");
    Row("LowercaseAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnLowerCase()))), erEditable, "LowercaseAction");
    Row("InvertCaseAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnInvertCase()))), erEditable, "InvertCaseAction");
    // Format > Tabs and spaces
    Row("ConvertTabsToSpacesAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnConvertTabsToSpaces(false)))), erEditable,
        "ConvertTabsToSpacesAction");
    Row("ConvertSpacesToTabsAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnConvertSpacesToTabs(false)))), erEditable,
        "ConvertSpacesToTabsAction");
    // The same conversion as the row above, with true limiting it to the spaces at the start of a
    // line.
    Row("ConvertLeadingSpacesToTabsAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnConvertSpacesToTabs(true)))), erEditable,
        "LeadingSpacesToTabsAction");
    Row("RemoveTrailingSpacesAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnRemoveTrailingWhiteSpaces(false)))), erEditable,
        "RemoveTrailingSpacesAction");
    // Format > JSON
    Row("PrettyPrintJSONAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnJSONPrettyPrint(true)))), erEditable,
        "JSONPrettyPrintAction");
    Row("MinifyJSONAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnJSONMinify(true)))), erEditable, "JSONMinifyAction");
    // Format > Sort
    Row("SortAction", Format, OnMain("ShowSortAction"), erEditable, "ShowSortAction");
    // The plain sorts take a flag and the numeric ones below take none, so these four rows cannot
    // be folded into one call with different arguments. The sort dialog above goes through the
    // main window instead.
    Row("SortAscAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnSortSelectedLines(false)))), erEditable, "SortLinesAction");
    Row("SortDescAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesDesc(false)))), erEditable,
        "SortLinesDescAction");
    Row("SortAscNumAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesNumeric()))), erEditable,
        "SortLinesNumericAction");
    Row("SortDescNumAction", Format, Op(MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesNumericDesc()))), erEditable,
        "SortLinesNumericDescAction");
    Row("WrapLinesAtMarginAction", Format, OnMain("InsLineBreaksAction"), erEditable, "InsLineBreaksAction");
    Row("UnwrapLinesAction", Format, OnMain("DelLineBreaksAction"), erEditable, "DelLineBreaksAction");
    // ---- Macro (the main window's recorder state, on this window's editor)
    Row("MacroQuickRecAction", Macro,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->MacroQuickRecord(F.Memo()); }, erMacroQuickRecord,
        "QuickRecMacroAction");
    // Passes the window itself along with the editor, which the other calls to the host do not.
    Row("MacroRecAction", Macro,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->MacroRecord(F.Memo(), &F); }, erMacroRecord, "RecMacroAction");
    // Depends on MacroRecording alone, so a recording can be stopped even after the editor has
    // gone into the hex view or a sync edit.
    Row("MacroStopAction", Macro, [](TExternalMemoForm& F) { F.MacroStopActionExecute(); }, erMacroStop, "StopMacroRecAction");
    Row("MacroPlayAction", Macro,
        [](TExternalMemoForm& F) { if (F.Host() && F.Memo()) F.Host()->MacroPlay(F.Memo(), QString(), 0); }, erMacroPlay,
        "PlayMacroAction");
    // ---- Tools
    Row("EvaluateAndPasteAction", Tools, OnMain("PasteEvaluateExpressionResultAction"), erEditable, "PasteEvaluateExpressionResultAction");
    // The spelling "Exression" is part of the action's name and appears twice in this row, for the
    // command to run and for MainAction. If the main window's name changes, both have to follow.
    Row("EvaluateAndReplaceAction", Tools, OnMain("ReplaceEvaluateExressionAction"), erEditable, "ReplaceEvaluateExressionAction");
    Row("EvaluateAction", Tools, OnMain("EvaluateExpressionAction"), erEditable, "EvaluateExpressionAction");
    Row("OpenColorDlgAction", Tools,
        [](TExternalMemoForm& F) {
            // OpenColorDialog needs a string to work with; it is local to this call and what it
            // holds afterwards is dropped.
            QString Text;
            F.OpenColorDialog(Text, true, true);
        },
        erEditable, "OpenColorsAction");
    // Needs neither an editable text nor an editor, so it stays available in the hex view and
    // during a sync edit.
    Row("OpenCmdPromptAction", Tools, [](TExternalMemoForm& F) { F.OpenCmdPromptActionExecute(); }, erAlways, "OpenCmdAction");
    // ---- Help
    Row("OpenHelpAction", Help, [](TExternalMemoForm& F) { F.ShowHelp(); }, erAlways, "OpenHelp");
    // ---- in no menu (the column steps as the main window's: the editor's own Shift+Alt+arrow handling)
    Own("InsertModeAction", Op(MemoOp(QV_MEMO_OP(m.acnInsert()))), "Ins");
    // The operation and its key are given separately: KeyOp gets Shift+Alt+Down as a code and
    // modifiers, Own gets it as text. Both must name the same arrow, here and in the three rows
    // that follow.
    Own("ColumnSelectDownAction", Op(Either(MemoOp(QV_MEMO_OP(m.acnBlockSelectDown(true))), KeyOp(VK::DOWN, ssShift | ssAlt))), "Shift+Alt+Down");
    Own("ColumnSelectUpAction", Op(Either(MemoOp(QV_MEMO_OP(m.acnBlockSelectUp(true))), KeyOp(VK::UP, ssShift | ssAlt))), "Shift+Alt+Up");
    Own("ColumnSelectLeftAction", Op(Either(MemoOp(QV_MEMO_OP(m.acnBlockSelectLeft(true))), KeyOp(VK::LEFT, ssShift | ssAlt))), "Shift+Alt+Left");
    Own("ColumnSelectRightAction", Op(Either(MemoOp(QV_MEMO_OP(m.acnBlockSelectRight(true))), KeyOp(VK::RIGHT, ssShift | ssAlt))), "Shift+Alt+Right");
    // From here on the category is empty, which sets these rows apart from the menu groups above.
    Row("ShowAbbreviationListAction", QString(), Op(MemoOp(QV_MEMO_OP(m.acnAutoCompleteEmmet()))), erNone,
        "ShowAbbreviationListAction");
    Row("ShowAbbreviationHintAction", QString(), OnMain("ShowAbbreviationHintAction"), erNone, "ShowAbbreviationHintAction");
    // Held back while the completion window is visible. The rule looks at nothing else, so a
    // read-only view such as the hex view does not hold it back.
    Row("ExpandAbbreviationAtCursorAction", QString(), OnMain("ExpandAbbreviationAtCursorAction"), erNoPopup, "ExpandAbbreviationAtCursorAction");
    return T;
}

}  // namespace ExternalCommands_cpp

// The table is built at the first call, a step C++ guards against concurrent first calls, and
// lives until the program ends, so the returned reference stays valid. One table can serve several
// windows because the functions in it store no window and get theirs as an argument. Whatever
// differs between windows must therefore stay out of the rows.
const QList<TExternalCommand>& ExternalCommandTable()
{
    static const QList<TExternalCommand> Table = ExternalCommands_cpp::Build();
    return Table;
}
