// What the undo list and its records ask of the editor they work on; the editor control implements it.
#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QString>

class TQvUndoList;

// One extra caret of a multi-caret edit, as the editor keeps it.
struct TMultiCursorPos {
    int aCurY = 0;
    int aCurX = 0;
    int aOldCurXPos = 0;
    int aSelStartX = -1;
    int aSelStartY = -1;
    int aSelEndX = -1;
    int aSelEndY = -1;
    bool aSelectMode = false;
    bool operator==(const TMultiCursorPos&) const = default;
};

// Pure interface, so that the text-store library does not depend on the editor widget. The editor control
// implements it beside IQvMemoEditor; members that both interfaces name have the same signature, so one
// override serves both. Rows, lines and columns count from 0. Positions are word-wrap rows unless a member
// says "logical". Editing operations behave as the editor's own commands: they record their own undo item
// (which the list drops while it performs) and keep folds, styles and the language server up to date.
class IQvMemoUndoHost {
public:
    virtual ~IQvMemoUndoHost() = default;

    // Identity and the editor the records work on.
    virtual bool IsFullEditor() const = 0;                 // a full editor control (not a bare view)
    virtual bool IsSplitSlave() const = 0;                 // the slave pane of a split view
    virtual IQvMemoUndoHost* SplitPartner() const = 0;     // the other pane, or nullptr
    virtual bool HasFocus() const = 0;
    virtual bool CanCopy() const = 0;                      // there is a selection
    virtual TQvUndoList* InternalUndoList() = 0;
    virtual bool TextDiffMode() const = 0;
    virtual IQvMemoUndoHost* TextDiffMemo() const = 0;     // the compared editor, or nullptr

    // The editor's Undo and Redo commands (they forward to InternalUndoList()).
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void UndoChange() = 0;                         // fires OnUndoChange when assigned
    virtual void ClearAndSetModified(bool bClear, bool bOnlyIfModified) = 0;
    virtual bool AutoIndent() const = 0;
    virtual void SetAutoIndent(bool value) = 0;

    // Snippet tab stops (0 tab stops: no active snippet).
    virtual int ClipTabs() const = 0;
    virtual int ClipTabIndex() const = 0;
    virtual void ExitExpandClip() = 0;

    // Host services: the debug log, the language file and the message box.
    virtual bool HasDebugWrite() const = 0;
    virtual void DebugWrite(const QString& text, bool bHeading) = 0;
    // OnMemoReadLanguageValue: may replace value with the translation of section/key.
    virtual void ReadLanguageValue(const QString& section, const QString& key, QString& value) = 0;
    virtual void ShowMessage(const QString& text) = 0;

    // Multi-caret editing.
    virtual void SetMultiEditMode(bool value) = 0;
    virtual void SetMultiCursorList(const QList<TMultiCursorPos>& carets) = 0;

    // Rows and logical positions.
    virtual void GetWrappedPos(int& cx, int& cy) const = 0;      // logical -> row position, in place
    virtual void GetUnwrappedPos(int& cx, int& cy) const = 0;    // row -> logical position, in place
    virtual bool PositionsAreRows() const { return false; }      // true: GetWrappedPos changes nothing
    // Character index of visual column `column`, tabs expanded; an empty text means the text of row `line`.
    virtual int ToRealCursorPos(int line, int column, const QString& text) const = 0;
    virtual bool LineHidden(int row) const = 0;                  // hidden by folding
    virtual int GetPrevVisibleLine(int row) const = 0;
    virtual void OpenNodesOnHiddenLine(int row) = 0;

    // Caret and selection.
    virtual int CurX() const = 0;
    virtual void SetCurX(int x) = 0;
    virtual int CurY() const = 0;
    virtual void SetCurY(int y) = 0;
    virtual void SetTextCursor(int cx, int cy, bool bClearSelection) = 0;
    virtual void MoveCursor(int dx) = 0;                         // dx characters right (negative: left), no selection
    virtual int SelStartX() const = 0;
    virtual int SelStartY() const = 0;
    virtual int SelEndX() const = 0;
    virtual int SelEndY() const = 0;
    virtual void SetSelectionFields(int startX, int startY, int endX, int endY) = 0;  // the caret stays
    virtual void ClearSelection(bool bRedraw) = 0;
    virtual QString Selection() const = 0;                       // selected text, lines joined by CR LF
    virtual bool ColumnMode() const = 0;
    virtual void SetColumnModeField(bool value) = 0;             // the plain field, no side effects
    virtual void SetColumnMode(bool value) = 0;                  // the writer

    // Flags the records read or set.
    virtual bool WordWrap() const = 0;
    virtual bool ForceWrap() const = 0;
    virtual bool NotepadCursor() const = 0;
    virtual bool HexView() const = 0;
    virtual bool SmartBackspace() const = 0;
    virtual void SetSmartBackspace(bool value) = 0;
    virtual void SetChangeHistoryUndo(bool value) = 0;
    virtual void SetChangeHistoryRedo(bool value) = 0;
    virtual bool LSPSyncronized() const = 0;

    // Repaint, styles, folds and change marks.
    virtual void Invalidate() = 0;
    virtual void ClearLineStylesFrom(int row) = 0;
    virtual void UpdateRegion(int row, bool bForce, bool bInvalidate) = 0;
    virtual void ChangeLineHistory(int row) = 0;

    // Language-server change list (logical lines) and OnMemoChange (Sender: the editor).
    virtual void LSPMemoChangeSet(int startY, int endY, bool bChangeEvent) = 0;
    virtual void LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent) = 0;
    virtual void LSPMemoChangeDelete(int startY, int endY, bool bChangeEvent) = 0;
    virtual void FireMemoChange() = 0;

    // Editing operations at the caret or the selection.
    virtual void InsertChar(QChar c) = 0;                        // character 26: a literal tab, never expanded
    virtual void EnterPress() = 0;
    virtual void Backspace() = 0;
    virtual void DeleteChar(int oldX, int oldY) = 0;             // -1, -1: at the caret
    virtual void InsertLine(int line, const QString& text) = 0;
    virtual void DeleteLine(int index) = 0;                      // -1: caret line or the selected lines
    virtual void DeleteCurrentLine() = 0;
    virtual void InsertText(const QString& value, bool bInsertAtBOL) = 0;
    virtual void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) = 0;
    virtual void DeleteSelectionSilent() = 0;
    // Removes the units [x0, x1) of one row inside an undo step, as DeleteSelection(true, false, false, false) of
    // that range would; the caret goes to x0 and is measured once, when the step ends. Where DeletesInRowAlone()
    // the caret may stand anywhere before: the deletion places it itself, as a placement at x1 followed by the
    // deletion would, and answers true once it has (the row's styles cleared from it on and the repaint asked
    // for, as DeleteSelection's are: the record asks for neither again).
    virtual bool DeletesInRowAlone() const { return false; }
    // The whole undo step of text typed on one row, the units [x0, x1) of `row` with the caret going back to x0:
    // what the record's frame and its deletion do there, in one call. False, with nothing changed, where any part
    // of the common frame could apply (a selection, a hidden row, a column block, wrapped rows, a split view, the
    // compare view, several carets): the record then takes the common frame.
    virtual bool UndoTypedInRow(int row, int x0, int x1) { return false; }
    virtual bool DeleteInRow(int row, int x0, int x1) {
        SetSelectionFields(x0, row, x1, row);
        DeleteSelection(true, false, false, false);
        return false;
    }
    virtual void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) = 0;
    // Replaces or fills the column block with a text (see the editor's SetColSelText).
    virtual void SetColSelText(const QString& value, bool bAllColumns, bool bUndo, bool bSelect, bool bPaste,
                               bool bDropMoveText) {}

    // Replace all and the whole-text tools. Lines here are logical lines. The defaults do nothing, for hosts
    // without these services.
    virtual QString MemoTextLF() const { return QString(); }
    // Gives the lines their new texts in place (LF breaks), keeping each line's attributes.
    virtual void SetMemoTextLF(const QString& text) {}
    virtual void SetReplaceAll(bool value) {}
    virtual void SetLetRefresh(bool value) {}
    virtual int LogicalLineCount() const { return LineCount(); }
    virtual int FromRealCursorPos(int row, int x) const { return x; }   // visual column of a character index
    virtual void GetLineChangeMarks(int line, int& history, bool& saved) const { history = 0; saved = false; }
    virtual void SetLineChangeMarks(int line, int history, bool saved) {}
    // A row's numbered bookmark (-1: none; offset: its screen row when set) and line mark.
    virtual void SetLineMarks(int row, int bookmark, int offset, bool linemark) {}
    virtual void InsertLogicalLine(int line) {}                 // an empty line before `line`
    virtual void DeleteLogicalLine(int line) {}
    // Replaces len characters at column x of logical line `line` with text, recording the change for a
    // language server (no undo record).
    virtual void ReplaceInLine(int line, int x, int len, const QString& text) {}
    virtual void ReplaceAllFinished() {}                        // top line, line states and layout renewed
    // Pieces of a whole-text step applied in the rows they fall in, without building the whole text: Pos is
    // 1-based in the current text with LF breaks, ascending and apart; Skip characters there become Text. Offered
    // only where every piece lies inside one row; false (nothing changed): the caller sets the whole text.
    struct TLinePiece {
        qint64 Pos = 0;
        qsizetype Skip = 0;
        const QString* Text = nullptr;
    };
    virtual bool ReplacePiecesInRows(const std::vector<TLinePiece>& pieces) { return false; }
    // Runs a whole-text tool again (redo of a tool record); false when the editor has no such command.
    // tool: the form code; chars: the characters of the remove-characters tool; options: the insert-text tool.
    virtual bool RunTextTool(int tool, const QString& chars, const struct TReplaceAllToolOptions* options)
    {
        return false;
    }

    // Line and block tools the block records replay (the selection fields give the block). The defaults do
    // nothing, for hosts without these tools.
    virtual void IndentSelectedBlock(bool bFullLines) {}
    virtual void UnIndentSelectedBlock(bool bFullLines) {}
    virtual void CommentBlock(const QString& startMarker, const QString& endMarker) {}
    virtual void UnCommentBlock(const QString& startMarker, const QString& endMarker) {}
    virtual void RemoveTrailing(int row) {}
    virtual bool RowIsWrapped(int row) const { return false; }   // a word-wrap continuation row
    // Gives the logical line holding `row` a new text: its first row takes it all, its continuation rows go
    // (the editor rewraps after the step). No undo record, no change record.
    virtual void SetLogicalLineText(int row, const QString& text) { SetLineText(row, text); }
    // Commands of the full editor that line-command records run again on redo (the selection fields give the
    // range); false when the editor has no such command. Hosts answer once the commands exist.
    enum class TLineCommand {
        MoveLinesUp, MoveLinesDown, JoinLines, DeleteBlankLines, CompressLines, DuplicateLineTimes,
        ColumnAlignText, RemoveTrailingBlankLines, IndentByFold, UpdateForCodePage
    };
    struct TLineCommandArgs {
        int Count = 0;                 // repeat count, tab size, code page
        bool AllLines = false, NoSpace = false, SkipBlankLines = false, RemoveLeadingSpaces = false;
        bool PreserveOneBlankLine = false, UseTab = false, RemoveString = false;
        QString Separator;
    };
    virtual bool RunLineCommand(TLineCommand cmd, const TLineCommandArgs& args) { return false; }
    // Many whole logical lines out or back in one pass (the line commands and their records): delete takes
    // ascending numbers of the lines as they stand, insert ascending numbers the lines have once all are in. No
    // undo record and no change mark; the language server hears of the whole text once. False: not offered, the
    // caller works line by line.
    virtual bool DeleteLogicalLines(const QList<int>& lines) { return false; }
    virtual bool InsertLogicalLines(const QList<std::pair<int, QString>>& lines) { return false; }
    // Exchanges two rows with their attributes (bookmarks and marks travel with the text).
    virtual void SwapRows(int rowA, int rowB) {}
    // Splits and joins of many lines in one linear pass (hard wrap and its undo). Each pair is (logical line,
    // 1-based position where its second part begins), ascending, lines numbered after the earlier splits; bIndent:
    // the second parts carry (got) the line's leading blanks. False: not offered, the caller works line by line.
    virtual bool SplitLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent) { return false; }
    virtual bool JoinLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent) { return false; }
    // Text encoding state for the code-page record.
    virtual int CodePage() const { return 0; }
    virtual void SetCodePage(int cp) {}
    virtual bool UseBOMValue() const { return false; }
    virtual void SetUseBOMValue(bool value) {}
    // The document's line-break type and every row's break (empty: every row takes the type).
    virtual int LineBreakType() const { return 0; }
    virtual QByteArray RowBreaks() const { return {}; }
    virtual void SetRowBreaks(int type, const QByteArray& breaks) {}
    virtual bool IsASCIIValue() const { return false; }
    virtual void SetIsASCIIValue(bool value) {}
    virtual void MarkModified() {}                               // Modified := true
    virtual void LinesChangedRedraw() {}                         // LinesChanged(redraw, no new text, caret)
    virtual void EnterHexEdit(bool bBegin) {}                    // OnBeginHexEdit / OnEndHexEdit

    // Compare mode: the whole-text snapshot of the compare-mode record and the compare marks of the store. The
    // defaults serve hosts without compare mode.
    using TDiffAttributeList = std::vector<std::unique_ptr<class TAttribute>>;
    // list := copies of every row's attribute; the result is the whole text.
    virtual QString TakeDiffSnapshot(TDiffAttributeList& list) { return QString(); }
    // The text becomes `text`, the rows' attributes copies of `list`; the language server hears of the whole text.
    virtual void PutDiffSnapshot(const QString& text, const TDiffAttributeList& list) {}
    virtual void ClearTextDiffInfo(bool bUpdate) {}

    // The line store, reached through the editor (rows).
    virtual void DetachLinesChange() = 0;                        // store OnChange := nothing
    virtual void AttachLinesChange() = 0;                        // store OnChange := OnLinesChanged
    virtual int LineCount() const = 0;
    virtual QString LineText(int row) const = 0;                 // empty outside the rows
    virtual int RowLength(int row) const { return int(LineText(row).length()); }   // 0 outside the rows
    virtual void SetLineText(int row, const QString& text) = 0;  // replaces the row's text
    virtual QString GetUnwrappedLine(int row) const = 0;         // the whole logical line holding the row
    virtual void InsertLineSilent(int row, const QString& text) = 0;
    virtual void DeleteLogicalLineSilent(int row) = 0;           // the row's line with its continuation rows
    virtual bool LineEnabled(int row) const = 0;                 // false: a compare filler row
    virtual void SetLineEnabled(int row, bool value) = 0;
    virtual int LineDiffKind(int row) const = 0;
    virtual void SetLineDiffKind(int row, int kind) = 0;
    virtual int TotalHexCount() const = 0;
    virtual void SetTotalHexCount(int value) = 0;
    virtual void GetHexCount() = 0;                              // recounts TotalHexCount
};
