// The Edit category: deletion, line operations, undo and redo, select all, insert/overwrite, column mode,
// synchronised editing, multi-caret words, folding, completion and hints, and Insert Time/Date.
#include "EditorOps.h"
#include "CommandKeys.h"
#include "MainCommands.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>

#include <vector>

namespace {

using QvCommandKeys::kAlt;
using QvCommandKeys::kCtrl;
using QvCommandKeys::kShift;
using QvCommandKeys::F;

}  // namespace

// Registers the Edit commands. Plain ones go through AddMemoCommand with an operation and a rule.
// Those that need a prompt, the host window or a checked state use Add with their own execute and
// update handlers. The handlers keep this, so they must not run after the object is gone.
void TMainCommands::BuildEditCommands() {
    const QString edit = QStringLiteral("Edit");
    auto focus = [this] { return HasMemoFocus(false); };
    // The argument true makes HasMemoFocus stricter about synchronised editing; the commands that
    // insert or remove whole lines use this form.
    auto focusNoSync = [this] { return HasMemoFocus(true); };
    auto notBinary = [this] { return !IsMemoInBinaryMode(true); };
    auto notBinaryFile = [this] { return !IsMemoInBinaryMode(false); };
    auto notMulti = [this] { return !IsMemoInMultiEditMode(); };
    auto notCompare = [this] { return !IsMemoInCompareMode(); };
    // Joins rules into one that holds when each of them holds. They run from left to right and
    // stop at the first that fails, so a cheap or guarding rule belongs in front. An empty list
    // yields true.
    auto all = [](std::initializer_list<std::function<bool()>> Rules) {
        // The array behind an initializer_list dies with the call, so the rules are copied into a
        // vector that the returned lambda owns.
        std::vector<std::function<bool()>> rules(Rules);
        return [rules] {
            for (const auto& r : rules)
                if (!r()) return false;
            return true;
        };
    };
    // Builds the argument reader for the word deletions. The outer call fixes FromBeginning at
    // registration; the inner lambda reads the settings at each execution, so a changed option
    // applies without registering the command again.
    auto wordDeleteArgs = [this](bool FromBeginning) {
        return [this, FromBeginning] {
            TCommandArgs a;
            a.SkipSymbols = FHost.Settings().ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordDeleteIgnoreSymbols"), false);
            // With FromBeginning true the setting is not consulted at all. With false it decides,
            // and counts as true when it is missing from the settings.
            a.OnlyBeginningOfWord =
                FromBeginning || FHost.Settings().ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordDeleteBegin"), true);
            return a;
        };
    };

    Add(QStringLiteral("DeleteAction"), edit, QStringLiteral("Delete"), VK::DELETE_,
        [this](QAction*) { DeleteExecute(); },
        [this](QAction* a) {
            TDocuments* docs = FHost.Documents();
            bool on = false;
            // At least one of the six page controls must hold a page. The loop ends at the first
            // that does, and with none the editor is not asked for.
            if (docs && EditorPage()) {
                for (int i = 0; i < 6 && !on; ++i) on = docs->GetPageCount(docs->GetPageControlFromIndex(i)) > 0;
            }
            TQvMemo* memo = on ? GetMemoControl() : nullptr;
            // CanCopy() stands for something being selected, so the command is disabled when there
            // is nothing to delete.
            a->setEnabled(memo && HasMemoFocus(false) && memo->CanCopy());
        });
    // One rule for both commands, with bRedo choosing which history is asked. It is unavailable
    // during synchronised editing and when no document is active.
    auto undoRule = [this](bool bRedo) {
        return [this, bRedo](QAction* a) {
            TQvMemo* memo = DocActive() ? GetFocusedMemoControl() : nullptr;
            a->setEnabled(memo && (bRedo ? memo->CanRedo() : memo->CanUndo()) && !memo->SyncEdit());
        };
    };
    Add(QStringLiteral("UndoAction"), edit, QStringLiteral("Undo"), kCtrl | 'Z', [this](QAction*) { UndoRedo(false); },
        undoRule(false));
    Add(QStringLiteral("RedoAction"), edit, QStringLiteral("Redo"), kCtrl | kShift | 'Z',
        [this](QAction*) { UndoRedo(true); }, undoRule(true));
    // The EditorPage test comes first in the list, so the focus and multi-caret rules are not
    // evaluated without an editor page.
    AddMemoCommand(QStringLiteral("SelectAllAction"), edit, QStringLiteral("Select All"), kCtrl | 'A',
                   MemoOp(QV_MEMO_OP(m.SelectAll(false))), all({[this] { return EditorPage(); }, focus, notMulti}));
    Add(QStringLiteral("ColumnModeAction"), edit, QStringLiteral("Column mode"), kAlt | 'C',
        [this](QAction*) { ColumnModeExecute(); }, [this](QAction* a) { ColumnModeUpdate(a); });
    Add(QStringLiteral("SyncEditAction"), edit, QString(), 0,
        [this](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo) return;
            // The mode is flipped before DrawSyncBlock, so the block is drawn for the new state.
            memo->SetSyncEdit(!memo->SyncEdit());
            memo->DrawSyncBlock();
        },
        [this](QAction* a) {
            TQvMemo* memo = GetMemoControl();
            // A selection is needed to enter the mode but not to leave it: SyncEdit() alone keeps
            // the command enabled, or the user could not switch it off again. Word wrap, binary
            // and compare mode rule it out.
            a->setEnabled(memo && !memo->BinaryMode() && !memo->TextDiffMode() && (memo->CanCopy() || memo->SyncEdit()) &&
                          !memo->WordWrap());
            a->setChecked(memo && memo->SyncEdit());
        }).Checkable = true;
    Add(QStringLiteral("InsertModeAction"), edit, QStringLiteral("Toggle insert/overwrite"), VK::INSERT,
        [this](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo) return;
            // In compare mode the command leaves that mode and the overwrite state stays as it
            // was.
            if (memo->TextDiffMode()) {
                FHost.ExitCompareMode(memo);
            } else {
                // Static, so the operation is built at the first execution and reused. It may be
                // empty, in which case the branch below toggles the mode by hand.
                static const TMemoOp insert = MemoOp(QV_MEMO_OP(m.acnInsert()));
                if (insert) {
                    insert(*memo, {});
                } else {
                    bool value = !memo->Overwrite();
                    memo->SetOverwrite(value);
                    // The handler is optional and gets the value just set.
                    if (memo->OnOverwriteToggle) memo->OnOverwriteToggle(memo, value);
                }
                // Read back from the editor, not computed, so it is right whichever branch did the
                // toggling. The copy in the documents object must follow, or the two would
                // disagree about the current mode.
                FOverwriteMode = memo->Overwrite();
                if (TDocuments* docs = FHost.Documents()) docs->FOverwriteMode = FOverwriteMode;
            }
            // Runs after both branches, because leaving compare mode changes what the status bar
            // has to show as well.
            FHost.RefreshStatusBar();
        },
        [focus](QAction* a) { a->setEnabled(focus()); });
    Add(QStringLiteral("TimeDateAction"), edit, QStringLiteral("Insert Time/Date"), F(5),
        [this](QAction*) { TimeDateExecute(); }, [this, focusNoSync](QAction* a) { a->setEnabled(DocActive() && focusNoSync()); });
    AddMemoCommand(QStringLiteral("DupLineAction"), edit, QStringLiteral("Duplicate line"), kCtrl | 'L',
                   MemoOp(QV_MEMO_OP(m.DuplicateCurrentLine())), all({notBinary, focusNoSync}));
    AddMemoCommand(QStringLiteral("DelLineAction"), edit, QStringLiteral("Remove line"), kCtrl | kShift | 'L',
                   MemoOp(QV_MEMO_OP(m.DeleteCurrentLine())), all({notBinary, focusNoSync}));
    {
        // Kept in a variable because both handlers need it: execution stops before the prompt when
        // the operation is empty, and the update handler disables the command.
        const TMemoOp dup = MemoOp(QV_MEMO_OP(m.acnDuplicateLineTimes(a.Count)));
        Add(QStringLiteral("DuplicateLinesNTimesAction"), edit, QStringLiteral("Duplicate lines N times"), 0,
            [this, dup](QAction*) {
                TQvMemo* memo = Hooked(GetMemoControl());
                if (!memo || !dup) return;
                QString value;
                if (!FHost.ShowInputBox(QString(), FHost.LanguageText(QStringLiteral("Messages"), QStringLiteral("098"),
                                                                      QStringLiteral("Number of times:")),
                                        value, true))
                    return;
                bool ok = false;
                TCommandArgs args;
                // toInt fails on an empty string and on a number too large for int. So "3" gives
                // Count 3, while "99999999999" sets ok to false and nothing is duplicated.
                args.Count = value.toInt(&ok);
                if (!ok) return;   // the numbers-only box lets nothing else through; an empty answer does nothing
                dup(*memo, args);
            },
            [dup, r = all({notBinary, notCompare, notMulti, focus})](QAction* a) { a->setEnabled(dup && r()); });
    }
    AddMemoCommand(QStringLiteral("MoveLinesUpAction"), edit, QStringLiteral("Move lines up"), kShift | F(11),
                   MemoOp(QV_MEMO_OP(m.acnMoveLinesUp())), all({notBinary, focus}));
    AddMemoCommand(QStringLiteral("MoveLinesDownAction"), edit, QStringLiteral("Move lines down"), kShift | F(12),
                   MemoOp(QV_MEMO_OP(m.acnMoveLinesDown())), all({notBinary, focus}));
    // Shared by the split, join and blank-line commands. It differs from fileLineRule below only
    // in the argument given to IsMemoInBinaryMode, true here and false there.
    const auto lineRule = all({notBinary, notMulti, notCompare, focus});
    AddMemoCommand(QStringLiteral("SplitLinesAction"), edit, QStringLiteral("Split lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSplitLines())), lineRule);
    AddMemoCommand(QStringLiteral("JoinLinesAction"), edit, QStringLiteral("Join lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnJoinLines(false))), lineRule);
    AddMemoCommand(QStringLiteral("DeleteBlankLinesAction"), edit, QStringLiteral("Delete blank lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnDeleteBlankLines())), lineRule);
    const auto fileLineRule = all({notBinaryFile, notCompare, notMulti, focus});
    // Compress lines and Delete redundant blank lines share one editor method; its flag, false
    // here and true in the next command, picks the behaviour.
    AddMemoCommand(QStringLiteral("CompressLinesAction"), edit, QStringLiteral("Compress lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnCompressLines(false))), fileLineRule);
    AddMemoCommand(QStringLiteral("DeleteRedundantBlankLinesAction"), edit, QStringLiteral("Delete redundant blank lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnCompressLines(true))), fileLineRule);
    AddMemoCommand(QStringLiteral("DeleteDuplicateLinesAction"), edit, QStringLiteral("Del dup lines"), 0,
                   MemoOp(QV_MEMO_OP(m.acnDeleteDuplicateLines())), fileLineRule);
    const auto wordRule = all({notBinary, notMulti, focus});
    AddMemoCommand(QStringLiteral("DeleteWordAction"), edit, QStringLiteral("Delete word"), kCtrl | VK::DELETE_,
                   Either(MemoOp(QV_MEMO_OP(m.acnDeleteWord(a.SkipSymbols, a.OnlyBeginningOfWord))), KeyOp(VK::DELETE_, ssCtrl)),
                   wordRule, wordDeleteArgs(false));
    // The beginning-of-word option is a literal true here, which agrees with wordDeleteArgs(true).
    // Only SkipSymbols still depends on the settings.
    AddMemoCommand(QStringLiteral("DeletePrevWordAction"), edit, QStringLiteral("Delete prev word"), kCtrl | VK::BACK,
                   Either(MemoOp(QV_MEMO_OP(m.acnDeletePreviousWord(a.SkipSymbols, true))), KeyOp(VK::BACK, ssCtrl)), wordRule,
                   wordDeleteArgs(true));
    AddMemoCommand(QStringLiteral("DeleteToEndOfLineAction"), edit, QStringLiteral("Delete to end of line"),
                   kCtrl | kShift | VK::DELETE_, MemoOp(QV_MEMO_OP(m.acnDeleteToEndOfLine())), wordRule);
    AddMemoCommand(QStringLiteral("DeleteToBeginOfLineAction"), edit, QStringLiteral("Delete to begin of line"),
                   kCtrl | kShift | VK::BACK, MemoOp(QV_MEMO_OP(m.acnDeleteToBeginOfLine())), wordRule);
    AddMemoCommand(QStringLiteral("DeleteSentenceHomeAction"), edit, QStringLiteral("Delete to sentence start"),
                   kCtrl | kShift | F(7), MemoOp(QV_MEMO_OP(m.acnDeleteToSentenceHome())), wordRule);
    AddMemoCommand(QStringLiteral("DeleteSentenceEndAction"), edit, QStringLiteral("Delete to sentence end"),
                   kCtrl | kShift | F(8), MemoOp(QV_MEMO_OP(m.acnDeleteToSentenceEnd())), wordRule);
    AddMemoCommand(QStringLiteral("DeleteSentenceAction"), edit, QStringLiteral("Delete sentence"),
                   kCtrl | kShift | F(9), MemoOp(QV_MEMO_OP(m.acnDeleteSentence())), wordRule);
    {
        const TMemoOp fill = MemoOp(QV_MEMO_OP(m.acnColumnFill(a.Text)));
        Add(QStringLiteral("ColumnFillAction"), edit, QStringLiteral("Insert/Fill"), 0,
            [this, fill](QAction*) {
                // The prompt appears only when there is an editor and an operation to use the
                // answer. Cancel leaves the text untouched.
                TQvMemo* memo = Hooked(GetMemoControl());
                if (!memo || !fill) return;
                TCommandArgs args;
                if (!FHost.ShowInputBox(FHost.LanguageText(QStringLiteral("Menu"), QStringLiteral("1024"), QStringLiteral("Insert/Fill")),
                                        FHost.LanguageText(QStringLiteral("Misc"), QStringLiteral("051"), QStringLiteral("Text:")),
                                        args.Text, false))
                    return;
                fill(*memo, args);
            },
            [this, fill](QAction* a) {
                // Filling needs column mode, and is not offered in binary or compare mode.
                TQvMemo* memo = GetMemoControl();
                a->setEnabled(fill && memo && !memo->BinaryMode() && !memo->TextDiffMode() && memo->ColumnMode());
            });
    }
    AddMemoCommand(QStringLiteral("ColumnClearAction"), edit, QStringLiteral("Clear"), 0,
                   MemoOp(QV_MEMO_OP(m.acnColumnClear())), [this] {
                       TQvMemo* memo = GetMemoControl();
                       return memo && !memo->BinaryMode() && memo->ColumnMode();
                   });
    // Either a selection or an existing list of carets is enough, so the commands stay usable once
    // carets have been added.
    auto multiRule = [this] {
        TQvMemo* memo = GetMemoControl();
        return memo && !memo->TextDiffMode() && (memo->CanCopy() || !memo->MultiCursorList().isEmpty());
    };
    AddMemoCommand(QStringLiteral("MultiSelectionAddWordAction"), edit, QStringLiteral("Add Word"), kCtrl | 'D',
                   MemoOp(QV_MEMO_OP(m.acnMultiSelectionAddWord())), multiRule);
    AddMemoCommand(QStringLiteral("MultiSelectionSkipWordAction"), edit, QStringLiteral("Skip Word"), kCtrl | F(3),
                   MemoOp(QV_MEMO_OP(m.acnMultiSelectionSkipWord())), multiRule);
    AddMemoCommand(QStringLiteral("MultiSelectionUndoAddWordAction"), edit, QStringLiteral("Undo Add"), kCtrl | kShift | 'D',
                   MemoOp(QV_MEMO_OP(m.acnMultiSelectionUndoAddWord())), multiRule);
    // Folding changes the view and not the text, yet it is still kept out of compare mode.
    const auto foldRule = all({notCompare, focus});
    AddMemoCommand(QStringLiteral("FoldAllAction"), edit, QStringLiteral("Fold all"), 0,
                   MemoOp(QV_MEMO_OP(m.CloseAllNodes())), foldRule);
    AddMemoCommand(QStringLiteral("UnfoldAllAction"), edit, QStringLiteral("Unfold all"), 0,
                   MemoOp(QV_MEMO_OP(m.OpenAllNodes(false, true))), foldRule);
    AddMemoCommand(QStringLiteral("FoldNearestNodeAction"), edit, QStringLiteral("Nearest"), 0,
                   MemoOp(QV_MEMO_OP(m.CloseNearestNode())), foldRule);
    AddMemoCommand(QStringLiteral("UnfoldNearestNodeAction"), edit, QStringLiteral("Nearest"), 0,
                   MemoOp(QV_MEMO_OP(m.OpenNearestNode(-1, false))), foldRule);
    AddMemoCommand(QStringLiteral("FoldNearestRgnAction"), edit, QStringLiteral("Nearest rgn"), 0,
                   MemoOp(QV_MEMO_OP(m.CloseNearestRegion())), foldRule);
    AddMemoCommand(QStringLiteral("UnfoldNearestRgnAction"), edit, QStringLiteral("Unfold nearest rgn"), 0,
                   MemoOp(QV_MEMO_OP(m.OpenNearestRegion(-1, false))), foldRule);
    AddMemoCommand(QStringLiteral("FoldNestedNodesInCurrentAction"), edit, QStringLiteral("Fold nested nodes"), 0,
                   MemoOp(QV_MEMO_OP(m.acnCloseCurrentNestedNodes())), foldRule);
    AddMemoCommand(QStringLiteral("FoldNestedRgnInCurrentAction"), edit, QStringLiteral("Fold nested regions"), 0,
                   MemoOp(QV_MEMO_OP(m.acnCloseCurrentNestedRegions())), foldRule);
    AddMemoCommand(QStringLiteral("AddFoldableSelectionAction"), edit, QStringLiteral("Add foldable selection"), 0,
                   MemoOp(QV_MEMO_OP(m.acnAddSelectionFold())), foldRule);
    AddMemoCommand(QStringLiteral("RemoveFoldableSelectionAction"), edit, QStringLiteral("Remove foldable selection"), 0,
                   MemoOp(QV_MEMO_OP(m.acnRemoveSelectionFold())), foldRule);
    Add(QStringLiteral("RefreshAllAction"), edit, QStringLiteral("Refresh"), 0,
        [this](QAction*) {
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo) return;
            // In compare mode a refresh means running the comparison again, and the steps below
            // are skipped.
            if (memo->TextDiffMode()) {
                FHost.CompareDocuments();
                return;
            }
            FHost.ReapplySyntax(memo);
            memo->OpenAllNodes(false, true);
            memo->CheckForNodes(0);
            memo->update();
        },
        [](QAction* a) { a->setEnabled(true); });
    {
        const TMemoOp complete = MemoOp(QV_MEMO_OP(m.acnAutoComplete()));
        // The key replayed when the editor has no completion operation of its own; it matches the
        // default shortcut, Ctrl+Space.
        const TEditorKey completeKey{VK::SPACE, ssCtrl};
        Add(QStringLiteral("AutoCompleteAction"), edit, QStringLiteral("Auto complete"), kCtrl | VK::SPACE,
            [this, complete, completeKey](QAction*) {
                TQvMemo* memo = Hooked(GetMemoControl());
                // The language server is asked first. If it takes the request, the editor's own
                // completion must not start too, or two lists would compete. The null test
                // precedes the request, so the host is not called without an editor.
                if (!memo || FHost.LSPSendCompletionRequest(memo)) return;
                complete ? complete(*memo, {}) : RunEditorKey(*memo, completeKey);
            },
            [r = all({focus, notCompare})](QAction* a) { a->setEnabled(r()); });
        const TMemoOp hint = MemoOp(QV_MEMO_OP(m.acnShowParameterHint()));
        Add(QStringLiteral("ShowHintAction"), edit, QString(), kCtrl | kShift | 'H',
            [this, hint](QAction*) {
                TQvMemo* memo = Hooked(GetMemoControl());
                // Same order as for completion: the server first, the editor's own hint only when
                // the server declines.
                if (!memo || FHost.LSPSendSignatureHelpRequest(memo)) return;
                if (hint) hint(*memo, {});
            },
            [hint](QAction* a) { a->setEnabled(bool(hint)); });
    }
    AddMemoCommand(QStringLiteral("ShowWordCompleteListAction"), edit, QStringLiteral("Show Word Complete"), 0,
                   MemoOp(QV_MEMO_OP(m.acnShowWordComplete())), all({notBinary, focus, notCompare}));
    Add(QStringLiteral("OpenCurrentToolTreeAction"), edit, QString(), kCtrl | kAlt | '1',
        [this](QAction*) {
            // Asks for the keyboard focus again at execution, so the toolbar button is not clicked
            // while another control is being typed in.
            TQvMemo* memo = GetMemoControl();
            if (memo && memo->hasFocus()) FHost.ClickQuickInsertTree();
        },
        [r = all({focus, notCompare})](QAction* a) { a->setEnabled(r()); });
    // Enabled once the program's abbreviation services are installed.
    auto abbreviations = [this] { return FHost.AbbreviationsAvailable(); };
    Add(QStringLiteral("ExpandAbbreviationAtCursorAction"), edit, QStringLiteral("Expand abbreviation"),
        kShift | VK::RETURN, [this](QAction*) { if (TQvMemo* memo = GetMemoControl()) FHost.ExpandAbbreviationAtCursor(memo); },
        [r = all({focus, notCompare}), abbreviations](QAction* a) { a->setEnabled(abbreviations() && r()); });
    // Belongs to the "Html" category although it is registered here, next to its sibling.
    Add(QStringLiteral("ExpandAbbreviationInputAction"), QStringLiteral("Html"), QStringLiteral("Expand abbreviation input"),
        kCtrl | VK::OEM_COMMA, [this](QAction*) { if (TQvMemo* memo = GetMemoControl()) FHost.ExpandAbbreviationInput(memo); },
        [r = all({focus, notCompare}), abbreviations](QAction* a) { a->setEnabled(abbreviations() && r()); });
    // The preview of the abbreviation left of the caret, in the editor's balloon (empty previews show nothing).
    Add(QStringLiteral("ShowAbbreviationHintAction"), edit, QStringLiteral("Show abbreviation hint"), 0,
        [this](QAction*) { ShowAbbreviationHintExecute(); }, [r = all({focus, notCompare})](QAction* a) { a->setEnabled(r()); });
    // Static, so the lambda below can use it without capturing it.
    static const TMemoOp emmetList = MemoOp(QV_MEMO_OP(m.acnAutoCompleteEmmet()));
    Add(QStringLiteral("ShowAbbreviationListAction"), QStringLiteral("Format"), QStringLiteral("Show abbreviation list"),
        kAlt | VK::RETURN,
        [this](QAction*) {
            // A recording macro would take the list's keys; the user decides first whether it stops.
            if (FHost.MacroRecording() && !FHost.StopMacroRecording()) return;
            // The editor is fetched after the question about the macro, not before it, so it is
            // the one current once the user has answered.
            if (TQvMemo* memo = GetMemoControl(); memo && emmetList) emmetList(*memo, {});
        },
        [this, abbreviations](QAction* a) {
            TQvMemo* memo = DocActive() ? GetMemoControl() : nullptr;
            a->setEnabled(abbreviations() && memo && !memo->BinaryMode() && !memo->TextDiffMode());
        });
}

// Shows what the abbreviation at the caret would expand to, without changing the text. Nothing
// appears when there is no editor or the preview is empty.
void TMainCommands::ShowAbbreviationHintExecute() {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    // The selection stays: the abbreviation is only read.
    const QString abbrev = memo->ExtractAbbreviationAtCursor(false);
    QString title;
    bool multi = false;
    // title and multi are filled in by the host. title goes in empty, not as "#", so a title is
    // asked for and not the tab-stop count.
    QString text = FHost.AbbreviationPreview(abbrev, false, title, false, multi);
    if (text.isEmpty()) return;
    // Leaves one blank line before the prompt in both cases. A preview "a\n" already ends its line
    // and gets one more break, while "a" needs two.
    text += text.endsWith(u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\r\n\r\n");
    text += FHost.LanguageText(QStringLiteral("Misc"), QStringLiteral("464"), QStringLiteral("Press [ENTER] to expand"));
    memo->ShowAbbreviationHint(title, text);
}

// Deletes the selection in the way the current mode requires. The first matching mode wins, so the
// order of the tests is part of the behaviour: synchronised editing comes before carets, carets
// before column mode, and column mode before the hex view. Multi-caret mode with an empty caret
// list falls through to the later tests.
void DeleteSelectionByMode(TQvMemo& Memo) {
    if (Memo.SyncEdit())
        Memo.SyncDeleteSelection();
    else if (Memo.MultiEditMode() && !Memo.MultiCursorList().isEmpty())
        Memo.MultiEditDelete();
    else if (Memo.ColumnMode())
        Memo.DeleteColSelection(true, true, !Memo.CanCopy(), false);
    else if (Memo.HexView()) {
        // A hex view without its viewer deletes nothing; it must not fall back to the text
        // deletion below.
        if (Memo.HexViewer()) Memo.HexViewer()->DeleteSelection(true);
    }
    else
        Memo.DeleteSelection(true, true, false, false);
}

void TMainCommands::DeleteExecute() {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    DeleteSelectionByMode(*memo);
}

// Runs one undo or redo step and then finds out whether that step changed the encoding, by
// comparing the code page and byte-order mark from before and after.
void TMainCommands::UndoRedo(bool bRedo) {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    // Both values have to be taken before the step, since nothing afterwards tells what they were.
    const int before = memo->CodePage();
    const bool bomBefore = memo->UseBOM();
    bRedo ? memo->Redo() : memo->Undo();
    const int cp = memo->CodePage();
    const bool bom = memo->UseBOM();
    // A change of the byte-order mark alone is an encoding step as well (UTF-8 with and without it).
    if (cp == before && bom == bomBefore) return;
    // An encoding conversion was undone or redone: the document's interface and the encoding menu follow.
    FHost.PageControlChanged();
    // The default for any code page not tested below. 1200 and 1201 are UTF-16 in little and big
    // endian, 65001 is UTF-8. Undoing the removal of a UTF-8 byte-order mark leaves the code page
    // at 65001 and turns bom to true, so mEncodingUTF8 is chosen.
    const char* item = "mEncodingAnsi";
    if (cp == 1200) item = bom ? "mEncodingUTF16" : "mEncodingUTF16NoBOM";
    else if (cp == 1201) item = bom ? "mEncodingUTF16Big" : "mEncodingUTF16BigNoBOM";
    else if (cp == 65001) item = bom ? "mEncodingUTF8" : "mEncodingUTF8NoBOM";
    // The host may have no such menu item, and then only the document's interface has been
    // updated.
    if (QAction* a = FHost.CommandMenuItem(QString::fromLatin1(item))) a->setChecked(true);
}

// Switches column mode and sets word wrap aside while it is on. With wrap on, the first run stores
// status 1, turns wrap off and enters column mode. The next run keeps that 1 because column mode
// is chosen, leaves the mode and turns wrap on again.
void TMainCommands::ColumnModeExecute() {
    TQvMemo* memo = Hooked(GetMemoControl(true, false));
    if (!memo) return;
    // Must come before the wrap is switched off, or the stored status would be 0 and wrap would
    // not return. It is skipped while column mode is chosen, so the first value survives.
    if (!memo->ColumnModeChosen()) memo->SetWordwrapStatus(memo->WordWrap() ? 1 : 0);
    if (memo->WordWrap()) WordWrapExecute();
    // With several carets the command only ends multi-caret editing; column mode itself is not
    // switched in that run.
    if (memo->MultiEditMode() || !memo->MultiCursorList().isEmpty()) {
        memo->ExitMultiEditMode();
        return;
    }
    QAction* item = FHost.CommandMenuItem(QStringLiteral("EditBlockSelect"));
    // The menu item's check mark decides when the item exists, and otherwise the editor's own
    // state does. Both are set to the same value afterwards.
    const bool on = item ? !item->isChecked() : !memo->ColumnModeChosen();
    memo->SetColumnMode(on);
    if (item) item->setChecked(on);
    if (TDocuments* docs = FHost.Documents()) docs->FColumnSelect = on;
    if (QAction* column = FHost.CommandMenuItem(QStringLiteral("mEditColumn"))) column->setEnabled(on);
    // Wrap returns only if it was on before column mode and is off now. The second test keeps
    // WordWrapExecute from switching off a wrap that is already on.
    if (!on && memo->WordwrapStatus() && !memo->WordWrap()) WordWrapExecute();
    FHost.RefreshStatusBar();
}

// Besides setting the action's state, this update handler can change the editor: it ends column
// mode when synchronised editing is active.
void TMainCommands::ColumnModeUpdate(QAction* Sender) {
    TQvMemo* memo = GetMemoControl(true, false);
    if (memo && memo->SyncEdit()) {
        // Synchronised editing and column mode exclude each other.
        if (memo->ColumnMode()) memo->SetColumnMode(false);
        Sender->setChecked(false);
        Sender->setEnabled(false);
        return;
    }
    // Enabled is decided by the editor's modes alone, while the check mark follows the chosen
    // mode.
    Sender->setEnabled(memo && !memo->BinaryMode() && !memo->HexView() && !memo->TextDiffMode());
    Sender->setChecked(memo && memo->ColumnModeChosen());
}

// Replaces the selection with the current date and time, in the long or the short form the
// settings ask for. The long form is the default.
void TMainCommands::TimeDateExecute() {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    // A recording macro gets the insert-time command as its step, not the text produced now.
    if (memo->RecordMacro() && memo->MacroHolder()) memo->MacroHolder()->AddItem(cmdInsertTime, 0, QString());
    // Taken once, so the date and the time belong to the same instant even around midnight.
    const QDateTime now = Now();
    QString text;
    if (FHost.Settings().ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("LongDateTime"), true)) {
        text = LongDateTimeText(now);
    } else {
        const QLocale locale;
        // The short form joins the locale's short date and its long time with a space.
        text = locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
    }
    // The editor's own step of the insertion would repeat the one recorded above.
    const bool recording = memo->RecordMacro();
    // Recording is off only during the insertion. The saved value is put back instead of a plain
    // true, so an editor that was not recording does not start to.
    memo->SetRecordMacro(false);
    memo->SetSelectionText(text);
    memo->SetRecordMacro(recording);
}
