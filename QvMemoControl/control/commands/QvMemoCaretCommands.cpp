// The caret, selection, deletion-by-unit and scrolling commands of the full editor, the multi-selection of a
// word, the occurrence jumps, and the run of a recorded macro step. In hex view the commands with a hex
// counterpart run it (HexStep) and record nothing, except the four one-step selections; the others do nothing.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QScrollBar>

// ---- shared steps ----

bool TQvMemo::HexStep(const std::function<void(TQvHexView&)>& step)
{
    if (!HexView() || !FHexViewer) return false;
    step(*FHexViewer);
    return true;
}

void TQvMemo::SelectToPosition(int x, int y, bool bInvalidateAll)
{
    // The anchor stays where a selection already grows from the caret; otherwise the caret becomes the anchor.
    if (!KbExtends(ssShift)) ClearSelection(false);
    SetCurY(y);
    SetCurX(x);
    ExpandSelection(bInvalidateAll, true, false, true);
}

void TQvMemo::DeleteByUnit(const std::function<void()>& select)
{
    if (CommandBlocked(cgHex | cgReadOnly)) return;
    LeaveMultiCaret();
    TRefreshBracket bracket(*this);
    InnerStepsOnly([&] {
        select();
        bracket.LastStep();
        if (!CanCopy()) return;
        DeleteSelection(true, true, false, false);
        RecordStep(cmdDeleteSelection);
    });
}

// ---- caret moves ----

void TQvMemo::HomeEndStep(bool bHome)
{
    auto step = [this, bHome] {
        bHome ? GoHome(0, HomeEndKeysIgnoreSoftBreaks()) : GoEnd(0, HomeEndKeysIgnoreSoftBreaks());
    };
    if (MultiCaretsActive())
        MultiEditEachCaret([&](TMultiCursorPos&) { step(); }, true);
    else
        step();
    RecordStep(bHome ? cmdGoHome : cmdGoEnd);
}

void TQvMemo::acnHome()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToBeginOfLine(false); })) return;
    if (!CommandBlocked(cgHex)) HomeEndStep(true);
}

void TQvMemo::acnEnd()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToEndOfLine(false); })) return;
    if (!CommandBlocked(cgHex)) HomeEndStep(false);
}

void TQvMemo::acnDocumentBeginning()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToBeginOfDocument(false); })) return;
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    SetDocMapDrawType(dmrRepaint);
    SetCurY(0);
    SetCurX(0);
    ClearSelection(true);
    FOldCurX = 0;
    RecordStep(cmdGoDocHome);
}

void TQvMemo::acnDocumentEnd()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToEndOfDocument(false); })) return;
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    SetDocMapDrawType(dmrRepaint);
    const int last = std::max(0, LineCount() - 1);
    SetCurY(last);
    SetCurX(LineLength(last));
    ClearSelection(true);
    FOldCurX = TextLength(CurY(), CurX());
    RecordStep(cmdGoDocEnd);
}

void TQvMemo::acnNextWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditMoveCursors(1, 0, ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord);
    else
        MoveCursor(1, 0, ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord, false);
    RecordStep(cmdGoWordNext);
}

void TQvMemo::acnPreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditMoveCursors(-1, 0, ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord);
    else
        MoveCursor(-1, 0, ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord, false);
    RecordStep(cmdGoWordPrevious);
}

void TQvMemo::acnTopOfPage()
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    SetCurY(TopLine());
    ClearSelection(true);
}

void TQvMemo::acnBottomOfPage()
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    SetCurY(LastVisibleLine());
    ClearSelection(true);
}

bool TQvMemo::acnGotoLine(int line, int column, bool bExtendSelection)
{
    bool hex = false;
    if (HexStep([&](TQvHexView& h) { hex = h.HexGotoAddress(line, bExtendSelection); })) return hex;
    if (CommandBlocked(cgHex)) return false;
    LeaveMultiCaret();
    line = std::min(line, LogicalLineCount());
    int x = 0, y = std::max(0, line - 1);
    GetWrappedPos(x, y);
    SetDocMapDrawType(dmrRepaint);
    bool result = false;
    if (y >= 0 && y < LineCount()) {
        int col = std::max(0, column);
        while (col > LineLength(y) && y + 1 < LineCount() && GetWrapped(y + 1)) {
            col -= LineLength(y);
            ++y;
        }
        col = std::min(col, LineLength(y));
        if (!bExtendSelection) ClearSelection(false);
        SetFindScroll(true);
        SetCurY(y);
        SetCurX(col);
        SetFindScroll(false);
        if (bExtendSelection) ExpandSelection(true, true, false, true);
        result = true;
    }
    if (!bExtendSelection) ClearSelection(true);
    FOldCurX = TextLength(CurY(), CurX());
    RecordStep(cmdGoLine, 0);
    return result;
}

void TQvMemo::acnMatchingBrace()
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    GotoMatchingBrace();
}

void TQvMemo::acnInsert()
{
    LeaveMultiCaret();
    bool value = !Overwrite();
    SetOverwrite(value);
    if (OnOverwriteToggle) {
        OnOverwriteToggle(this, value);
        if (value != Overwrite()) SetOverwrite(value);
    }
}

// ---- selection growth ----

void TQvMemo::SelectStep(int dx, int dy, TMacroCmd cmd)
{
    // In hex view the hex caret takes the step; the code is recorded in either view.
    if (HexStep([&](TQvHexView& h) {
            const TShiftState sh = ssShift;
            if (dx < 0) h.MoveCaretLeft(sh);
            else if (dx > 0) h.MoveCaretRight(sh, 1);
            else if (dy < 0) h.MoveCaretUp(sh);
            else h.MoveCaretDown(sh);
        })) {
    } else {
        if (MultiCaretsActive())
            MultiEditMoveCursors(dx, dy, ssShift, false, false);
        else
            MoveCursor(dx, dy, ssShift, false, false, false);
    }
    RecordStep(cmd);
}

void TQvMemo::acnSelectUp() { SelectStep(0, -1, cmdSelectUp); }
void TQvMemo::acnSelectLeft() { SelectStep(-1, 0, cmdSelectLeft); }
void TQvMemo::acnSelectRight() { SelectStep(1, 0, cmdSelectRight); }

void TQvMemo::acnSelectDown()
{
    if (CurY() < LineCount() - 1) {
        SelectStep(0, 1, cmdSelectDn);
        return;
    }
    // On the last line: to its end (in hex view one row down, which stops at the data end).
    if (!HexStep([](TQvHexView& h) { h.MoveCaretDown(ssShift); })) GoEnd(ssShift, false);
    RecordStep(cmdSelectDn);
}

void TQvMemo::acnSelectNextWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord)
{
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditSelectWord(true, bSkipWordSymbols, bOnlyBeginningOfWord, bDeleteWord);
    else
        MoveCursor(1, 0, ssShift | ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord, bDeleteWord);
    RecordStep(cmdSelectWordRight);
}

void TQvMemo::acnSelectPreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditSelectWord(false, bSkipWordSymbols, bOnlyBeginningOfWord, false);
    else
        MoveCursor(-1, 0, ssShift | ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord, false);
    RecordStep(cmdSelectWordLeft);
}

void TQvMemo::acnSelectHome()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToBeginOfDocument(true); })) return;
    if (CommandBlocked(cgHex)) return;
    GoHome(ssCtrl | ssShift, false);
    FUpdateAnnotationBar = AnnotationPanel() != nullptr;
    RecordStep(cmdSelectHome);
}

void TQvMemo::acnSelectEnd()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToEndOfDocument(true); })) return;
    if (CommandBlocked(cgHex)) return;
    GoEnd(ssCtrl | ssShift, false);
    RecordStep(cmdSelectEnd);
}

void TQvMemo::acnSelectToBOL()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToBeginOfLine(true); })) return;
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditSelectHomeEnd(true);
    else
        GoHome(ssShift, HomeEndKeysIgnoreSoftBreaks());
    RecordStep(cmdSelectLineHome);
}

void TQvMemo::acnSelectToEOL()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToEndOfLine(true); })) return;
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive())
        MultiEditSelectHomeEnd(false);
    else
        GoEnd(ssShift, HomeEndKeysIgnoreSoftBreaks());
    RecordStep(cmdSelectLineEnd);
}

void TQvMemo::acnSelectToBeginOfScreenLine()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToBeginOfLine(true); })) return;
    if (CommandBlocked(cgHex)) return;
    SelectToPosition(0, CurY(), false);
    RecordStep(cmdSelectScreenLineHome);
}

void TQvMemo::acnSelectToEndOfScreenLine()
{
    if (HexStep([&](TQvHexView& h) { h.MoveToEndOfLine(true); })) return;
    if (CommandBlocked(cgHex)) return;
    SelectToPosition(LineLength(CurY()), CurY(), false);
    RecordStep(cmdSelectScreenLineEnd);
}

void TQvMemo::acnSelectToTopOfPage()
{
    if (CommandBlocked(cgHex)) return;
    FOffsetScrollMode = osmNotAllow;
    SelectToPosition(CurX(), TopLine(), false);
    FUpdateAnnotationBar = AnnotationPanel() != nullptr;
}

void TQvMemo::acnSelectToBottomOfPage()
{
    if (CommandBlocked(cgHex)) return;
    FOffsetScrollMode = osmNotAllow;
    SelectToPosition(CurX(), LastVisibleLine(), false);
}

void TQvMemo::acnSelectPageDown()
{
    if (HexStep([&](TQvHexView& h) { h.acnSelectPageDown(); })) return;
    if (CommandBlocked(cgHex)) return;
    FOffsetScrollMode = osmNotAllow;
    SetDocMapDrawType(dmrRepaint);
    if (!KbExtends(ssShift)) ClearSelection(false);
    SetFindScroll(true);
    SetCurY(CurY() + (LastVisibleLine() - TopLine() + 1));
    if (TopLine() >= GetLastTopLine()) SetCurY(LineCount() - 1);
    SetFindScroll(false);
    ExpandSelection(false, true, false, true);
    RecordStep(cmdSelectPageDn);
}

void TQvMemo::acnSelectPageUp()
{
    if (HexStep([&](TQvHexView& h) { h.acnSelectPageUp(); })) return;
    if (CommandBlocked(cgHex)) return;
    FOffsetScrollMode = osmNotAllow;
    SetDocMapDrawType(dmrRepaint);
    if (!KbExtends(ssShift)) ClearSelection(false);
    SetFindScroll(true);
    SetCurY(CurY() - (LastVisibleLine() - TopLine() + 1));
    if (TopLine() == 0) SetCurY(0);
    SetFindScroll(false);
    ExpandSelection(false, true, false, true);
    FUpdateAnnotationBar = AnnotationPanel() != nullptr;
    RecordStep(cmdSelectPageUp);
}

void TQvMemo::acnSelectAllAboveCurrent()
{
    InnerStepsOnly([&] {
        acnHome();
        acnSelectHome();
    });
}

void TQvMemo::acnSelectAllBelowCurrent()
{
    InnerStepsOnly([&] {
        if (CurY() >= LineCount() - 1) return;
        acnEnd();
        acnSelectEnd();
    });
}

void TQvMemo::BlockSelectStep(int dx, int dy, bool bRelease)
{
    if (CommandBlocked(cgHex)) return;
    if (!ColumnMode()) bRelease ? BeginColumnModeGesture() : SetColumnMode(true);
    MoveCursor(dx, dy, ssShift, false, false, false);
    dx ? RecordStep(cmdCaretMoveX, dx) : RecordStep(cmdCaretMoveY, dy);
}

void TQvMemo::acnBlockSelectUp(bool bRelease) { BlockSelectStep(0, -1, bRelease); }
void TQvMemo::acnBlockSelectDown(bool bRelease) { BlockSelectStep(0, 1, bRelease); }
void TQvMemo::acnBlockSelectLeft(bool bRelease) { BlockSelectStep(-1, 0, bRelease); }
void TQvMemo::acnBlockSelectRight(bool bRelease) { BlockSelectStep(1, 0, bRelease); }

void TQvMemo::AcnSelectCurrentLine()
{
    if (HexStep([&](TQvHexView& h) { h.HexSelectCurrentRow(); })) return;
    if (CommandBlocked(cgHex)) return;
    if (MultiCaretsActive()) {
        MultiEditSelectLine();
        return;
    }
    SelectCurrentLine();
    FUpdateAnnotationBar = AnnotationPanel() != nullptr;
}

void TQvMemo::AcnSelectCurrentWord()
{
    if (CommandBlocked(cgHex)) return;
    const int y = CurY();
    if (y < 0 || y >= LineCount()) return;
    const QString s = LineText(y);
    const int x = CurX();
    if (x >= s.size()) return;
    int l = x;
    while (l > 0 && !IsSelectDelimiter(s[l])) --l;
    if (IsSelectDelimiter(s[l])) ++l;
    if (l > x) l = x + 1;   // the caret's own character is a delimiter: an empty word after it
    int r = x;
    while (r < s.size() && !IsSelectDelimiter(s[r])) ++r;
    if (r < l) r = l;
    SetSelectionFields(l, y, r, y);
    SetCurX(r);
    ExpandSelection(false, true, false, true);
}

// ---- deletion by unit ----

void TQvMemo::acnDeleteToBeginOfLine() { DeleteByUnit([this] { acnSelectToBOL(); }); }
void TQvMemo::acnDeleteToEndOfLine() { DeleteByUnit([this] { acnSelectToEOL(); }); }
void TQvMemo::acnDeleteToBeginOfScreenLine() { DeleteByUnit([this] { acnSelectToBeginOfScreenLine(); }); }
void TQvMemo::acnDeleteToEndOfScreenLine() { DeleteByUnit([this] { acnSelectToEndOfScreenLine(); }); }
void TQvMemo::acnDeleteSentence() { DeleteByUnit([this] { acnSelectSentence(); }); }
void TQvMemo::acnDeleteToSentenceEnd() { DeleteByUnit([this] { acnSelectSentenceEnd(); }); }
void TQvMemo::acnDeleteToSentenceHome() { DeleteByUnit([this] { acnSelectSentenceHome(); }); }

void TQvMemo::acnDeletePreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandBlocked(cgHex | cgReadOnly)) return;
    LeaveMultiCaret();
    if (CanCopy() && IsColumnBlock()) {
        DeleteColSelection(true, true, false, false);
        return;
    }
    const bool had = CanCopy();
    DeleteByUnit([&] {
        if (!had) acnSelectPreviousWord(bSkipWordSymbols, bOnlyBeginningOfWord);
    });
}

void TQvMemo::acnDeleteWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord)
{
    if (CommandBlocked(cgHex | cgReadOnly)) return;
    LeaveMultiCaret();
    if (IsColumnBlock() && SelStartY() != SelEndY()) {
        DeleteColSelection(true, true, false, false);
        return;
    }
    const int y0 = CurY();
    const int pad = (!WordWrap() && !ForceWrap() && !NotepadCursor()) ? CurX() - LineLength(y0) : 0;
    const bool wasNotepad = FNotepadCursor;
    struct TRestore {
        bool& flag;
        bool was;
        ~TRestore() { flag = was; }
    } restore{FNotepadCursor, wasNotepad};
    if (pad <= 0) {
        FNotepadCursor = true;
        DeleteByUnit([&] {
            if (!CanCopy()) ClearSelection(false);
            acnSelectNextWord(bSkipWordSymbols, bOnlyBeginningOfWord, true);
        });
        return;
    }
    // A caret beyond the line's end: the blanks up to it and the deletion are one replacement, so one undo
    // step gives the line back exactly.
    TRefreshBracket bracket(*this);
    ClearSelection(false);
    FNotepadCursor = true;
    acnSelectNextWord(bSkipWordSymbols, bOnlyBeginningOfWord, true);
    FNotepadCursor = wasNotepad;
    bracket.LastStep();
    int ex = SelEndX(), ey = SelEndY();
    if (ey == y0 && ex <= LineLength(y0)) return;   // nothing after the caret to delete
    SetSelectionFields(LineLength(y0), y0, ex, ey);
    SetTextCursorValues(ex, ey);
    InsertSelection(QString(pad, u' '));
    RecordStep(cmdDeleteSelection);
}

// ---- scrolling ----

void TQvMemo::ScrollLineStep(int dy)
{
    KbScrollLine(dy);
    if (VertScrollBar()) VertScrollBar()->setValue(std::clamp(TopLine(), 0, VertScrollBar()->maximum()));
    const int rows = CellSizeRec().H > 0 ? EditorRect(true, -1).height() / CellSizeRec().H : 1;
    const int lastFull = GetLineFromRow(std::max(0, rows - 1), true);
    if (CurY() >= TopLine() && CurY() <= lastFull) return;
    // Scrolling up, the core's own scrolling of the caret into view stays off.
    const bool was = FDoNotScroll;
    if (dy < 0) FDoNotScroll = true;
    SetCurY(CurY() < TopLine() ? TopLine() : lastFull);
    FDoNotScroll = was;
    ClearSelection(true);
}

void TQvMemo::acnScrollLineDown() { ScrollLineStep(1); }
void TQvMemo::acnScrollLineUp() { ScrollLineStep(-1); }

void TQvMemo::acnScrollPageDown()
{
    if (HexStep([&](TQvHexView& h) { h.acnScrollPageDown(); })) return;
    LeaveMultiCaret();
    if (HexView()) return;
    if (GetLastTopLine() > TopLine()) {
        SetDocMapDrawType(dmrRepaint);
        const int row = std::max(0, GetRowFromLine(CurY()));
        const int page = std::max(1, VisibleRowMax() - 1);
        SetTopLine(VisibleLineAfter(TopLine(), page));
        const bool was = FDoNotScroll;
        FDoNotScroll = true;
        SetCurY(GetLineFromRow(row, true));
        FDoNotScroll = was;
        ClearSelection(true);
    } else {
        SetCursor(0, std::max(0, LineCount() - 1), true);
    }
}

void TQvMemo::acnScrollPageUp()
{
    if (HexStep([&](TQvHexView& h) { h.acnScrollPageUp(); })) return;
    LeaveMultiCaret();
    if (HexView()) return;
    if (TopLine() > 0) {
        SetDocMapDrawType(dmrRepaint);
        const int row = std::max(0, GetRowFromLine(CurY()));
        const int page = std::max(1, VisibleRowMax() - 1);
        int top = TopLine();
        for (int i = 0; i < page && top > 0; ++i) top = std::max(0, GetPrevVisibleLine(top - 1));
        SetTopLine(top);
        const bool was = FDoNotScroll;
        FDoNotScroll = true;
        SetCurY(GetLineFromRow(row, true));
        FDoNotScroll = was;
        ClearSelection(true);
    } else {
        SetCursor(0, 0, true);
    }
}

// ---- multi-selection of a word ----

void TQvMemo::acnMultiSelectionAddWord()
{
    if (CanCopy() && SelStartY() == SelEndY() && SelStartX() != SelEndX()) {
        FHighlightSelectionWord = Selection();
        SetMultiEditMode(true);
        AddSelectionAsMultiSelection(true);
    }
    if (FHighlightSelectionWord.isEmpty()) return;
    if (FindText(FHighlightSelectionWord, frDownward)) {
        SetMultiEditMode(true);
        AddSelectionAsMultiSelection(true);
    }
}

void TQvMemo::acnMultiSelectionSkipWord()
{
    if (CanCopy() && SelStartY() == SelEndY() && SelStartX() != SelEndX()) {
        FHighlightSelectionWord = Selection();
    } else if (!FMultiCursorList.isEmpty()) {
        const TMultiCursorPos last = FMultiCursorList.takeLast();
        SetSelectionFields(last.aSelStartX, last.aSelStartY, last.aSelEndX, last.aSelEndY);
        SetTextCursorValues(last.aCurX, last.aCurY);
    }
    if (FHighlightSelectionWord.isEmpty()) return;
    if (FindText(FHighlightSelectionWord, frDownward) && !FMultiCursorList.isEmpty()) {
        SetMultiEditMode(true);
        AddSelectionAsMultiSelection(true);
    }
    Invalidate();
}

void TQvMemo::acnMultiSelectionUndoAddWord()
{
    if (FMultiCursorList.isEmpty()) return;
    {
        const TMultiCursorPos& last = FMultiCursorList.last();
        const int l = std::min(last.aSelStartX, last.aSelEndX), r = std::max(last.aSelStartX, last.aSelEndX);
        if (CurY() == last.aSelStartY && CurX() >= l && CurX() <= r) {
            FMultiCursorList.removeLast();
            if (FMultiCursorList.isEmpty()) {
                ExitMultiEditMode();
            } else if (OnSelectionChange) {
                OnSelectionChange(this, true);
            }
        }
    }
    ClearSelection(true);
    if (FHighlightSelectionWord.isEmpty()) return;
    FindText(FHighlightSelectionWord, frUpward);
    const bool found = FindText(FHighlightSelectionWord, frUpward);
    if (FMultiCursorList.isEmpty()) {
        ExitMultiEditMode();
        return;
    }
    const TMultiCursorPos& last = FMultiCursorList.last();
    const bool isLast = found && last.aSelStartY == SelStartY() &&
                        std::min(last.aSelStartX, last.aSelEndX) == std::min(SelStartX(), SelEndX());
    if (found && !isLast) {
        AddSelectionAsMultiSelection(true);
    } else if (!(isLast && FMultiCursorList.size() > 1)) {
        ExitMultiEditMode();
    }
    Invalidate();
}

// ---- occurrences ----

bool TQvMemo::OccurrenceStep(QString& text, TQvFindOptions direction)
{
    LeaveMultiCaret();
    if (text.isEmpty() && CanCopy()) text = Selection();
    if (text.isEmpty()) text = TokenAtXY(CurX(), CurY(), false);
    if (text.isEmpty() && CurX() > 0) text = TokenAtXY(CurX() - 1, CurY(), false);
    return !text.isEmpty() && FindText(text, direction);
}

bool TQvMemo::acnNextOccurrence(QString& text) { return OccurrenceStep(text, frDownward); }
bool TQvMemo::acnPreviousOccurrence(QString& text) { return OccurrenceStep(text, frUpward); }

// ---- macro steps ----

bool TQvMemo::ExecuteMacroCommand(TMacroCmd cmd, int count, const QString& text, bool bSkipWordSymbols,
                                  bool bOnlyBeginningOfWord)
{
    // The key steps take a count of exactly 0 as one step; a negative count goes the other way.
    const int n = count == 0 ? 1 : count;
    switch (cmd) {
    case cmdInsertChar:
        if (text.size() == 1) InsertChar(text[0]);
        else InsertText(text, false);
        return true;
    case cmdInsertString: InsertText(text, false); return true;
    case cmdDeleteChar:
        if (count == -1) Backspace();
        else DeleteChar(-1, -1);
        return true;
    case cmdInsertTab: InsertTab(); return true;
    case cmdNewLine: EnterPress(); return true;
    case cmdCaretMoveX: MoveCursor(count, 0, 0, false, false, false); return true;
    case cmdCaretMoveY: MoveCursor(0, count, 0, false, false, false); return true;
    case cmdGoHome: GoHome(0, HomeEndKeysIgnoreSoftBreaks()); return true;
    case cmdGoEnd: GoEnd(0, HomeEndKeysIgnoreSoftBreaks()); return true;
    case cmdDuplicateLine: DuplicateCurrentLine(); return true;
    case cmdDeleteLine: DeleteCurrentLine(); return true;
    case cmdInsertTag: InsertTagShortcut(text, count, cmdInsertTag); return true;
    case cmdInsertIndentedText: InsertIndentedText(text); return true;
    case cmdGoDocHome: acnDocumentBeginning(); return true;
    case cmdGoDocEnd: acnDocumentEnd(); return true;
    case cmdGoWordNext: acnNextWord(bSkipWordSymbols, bOnlyBeginningOfWord); return true;
    case cmdGoWordPrevious: acnPreviousWord(bSkipWordSymbols, bOnlyBeginningOfWord); return true;
    case cmdGoLine: acnGotoLine(count, 0, false); return true;
    case cmdSelectUp: acnSelectUp(); return true;
    case cmdSelectDn: acnSelectDown(); return true;
    case cmdSelectLeft: acnSelectLeft(); return true;
    case cmdSelectRight: acnSelectRight(); return true;
    case cmdSelectWordLeft: acnSelectPreviousWord(bSkipWordSymbols, bOnlyBeginningOfWord); return true;
    case cmdSelectWordRight: acnSelectNextWord(bSkipWordSymbols, bOnlyBeginningOfWord, false); return true;
    case cmdSelectPageUp: acnSelectPageUp(); return true;
    case cmdSelectPageDn: acnSelectPageDown(); return true;
    case cmdSelectHome: acnSelectHome(); return true;
    case cmdSelectEnd: acnSelectEnd(); return true;
    case cmdSelectLineHome: acnSelectToBOL(); return true;
    case cmdSelectLineEnd: acnSelectToEOL(); return true;
    case cmdSelectScreenLineHome: acnSelectToBeginOfScreenLine(); return true;
    case cmdSelectScreenLineEnd: acnSelectToEndOfScreenLine(); return true;
    case cmdSelectSentence: acnSelectSentence(); return true;
    case cmdSelectSentenceHome: acnSelectSentenceHome(); return true;
    case cmdSelectSentenceEnd: acnSelectSentenceEnd(); return true;
    case cmdSelectParagraph: acnSelectParagraph(); return true;
    case cmdDeleteSelection: DeleteSelection(true, true, false, false); return true;
    case cmdCopyToClipboard: CopyToClipboard(); return true;
    case cmdPasteFromClipboard: PasteFromClipboard(false); return true;
    case cmdOverwriteChar:
        if (text.size() == 1) OverwriteChar(text[0]);
        else InsertText(text, false);
        return true;
    case cmdDuplicateLineNTimes: acnDuplicateLineTimes(count); return true;
    case cmdMoveLinesUp: acnMoveLinesUp(); return true;
    case cmdMoveLinesDown: acnMoveLinesDown(); return true;
    case cmdSplitLines: acnSplitLines(); return true;
    case cmdJoinLines: acnJoinLines(false); return true;
    case cmdDeleteBlankLines: acnDeleteBlankLines(); return true;
    case cmdGotoNextBookmark: NextBookmark(); return true;
    case cmdGotoPrevBookmark: PreviousBookmark(); return true;
    case cmdGotoNumberedBookmark: GotoBookmark(count); return true;
    case cmdSelectAll: SelectAll(false); return true;
    case cmdCompressLines: acnCompressLines((count & 0xFF) != 0); return true;
    case cmdCapitalize: acnCapitalize(); return true;
    case cmdLowerCase: acnLowerCase(); return true;
    case cmdUpperCase: acnUpperCase(); return true;
    case cmdInvertCase: acnInvertCase(); return true;
    case cmdCopyAndAppendToClipboard: acnCopyAndAppend(); return true;
    case cmdDeleteDuplicateLines: acnDeleteDuplicateLines(); return true;
    case cmdSortAsc: acnSortSelectedLines(false); return true;
    case cmdSortDesc: acnSortSelectedLinesDesc(false); return true;
    case cmdSortNumericAsc: acnSortSelectedLinesNumeric(); return true;
    case cmdSortNumericDesc: acnSortSelectedLinesNumericDesc(); return true;
    case cmdBackspace: Backspace(); return true;
    case cmdCutToClipboard: CutToClipboard(); return true;
    case cmdCutAndAppendToClipboard: acnCutAndAppend(); return true;
    case cmdSmartPasteFromClipboard: {
        const bool was = SmartPaste();
        SetSmartPaste(true);
        try {
            PasteFromClipboard(false);
        } catch (...) {
            SetSmartPaste(was);
            throw;
        }
        SetSmartPaste(was);
        return true;
    }
    case opt_SelectionModeOn: SetSelectionMode(1); return true;
    case opt_SelectionModeOff: SetSelectionMode(0); return true;
    case cmdClearSelection: ClearSelection(true); return true;
    case opt_ColumnModeOn: SetColumnMode(true); return true;
    case opt_ColumnModeOff: SetColumnMode(false); return true;
    case opt_InsertMode: SetOverwrite(false); return true;
    case opt_OverwriteMode: SetOverwrite(true); return true;
    case cmdColumnInsert: SetColSelText(text, true, true, false, false, false); return true;
    case cmdColumnDelete: DeleteColSelection(true, true, false, false); return true;
    case keyLeft: MoveCursor(-n, 0, 0, false, false, false); return true;
    case keyRight: MoveCursor(n, 0, 0, false, false, false); return true;
    case keyUp: MoveCursor(0, -n, 0, false, false, false); return true;
    case keyDown: MoveCursor(0, n, 0, false, false, false); return true;
    case keyPageUp: MovePage(-n, 0); return true;
    case keyPageDown: MovePage(n, 0); return true;
    case keyEnd: GoEnd(0, true); return true;
    case keyHome: GoHome(0, true); return true;
    case keyCtrlEnd: GoEnd(ssCtrl, true); return true;
    case keyCtrlHome: GoHome(ssCtrl, true); return true;
    case cmdReplaceWith: SetSelectionText(text); return true;
    case cmdTrimTrailingSpaces: acnRemoveTrailingWhiteSpaces(false); return true;
    case cmdSortUniqueAsc: acnSortSelectedLines(true); return true;
    case cmdSortUniqueDesc: acnSortSelectedLinesDesc(true); return true;
    default: return false;
    }
}
