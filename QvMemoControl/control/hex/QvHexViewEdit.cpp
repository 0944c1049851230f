// Editing in the hex view: typed hex digits and characters, Delete, Backspace, Shift+Tab and Shift+Enter. Every
// edit is one call of the editor's own edit operations at the text position of the caret's unit, so undo, change
// marks and change records are the editor's; the unit count follows each single-unit edit by one.
#include "QvHexView.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QTimer>

namespace {
// Shift+A-F type the same digits as a-f: the hex column shows them upper-case.
bool HexIsDigit(char16_t k) { return (k >= u'0' && k <= u'9') || (k >= u'a' && k <= u'f') || (k >= u'A' && k <= u'F'); }
int HexDigitValue(char16_t k) { return k <= u'9' ? k - u'0' : (k >= u'a' ? k - u'a' : k - u'A') + 10; }
}  // namespace

void TQvHexView::SetEditPosition(std::int64_t o)
{
    TQvMemoStrings& st = FCore->Store();
    int x = 0, y = 0;
    st.GetTextPosFromHexPos(o, x, y, FCore->FBinaryMode);
    const int n = FCore->LineCount();
    y = std::clamp(y, 0, std::max(0, n - 1));
    // A unit at a row boundary without a break unit (binary rows, word-wrap rows) is the next row's first
    // character; the store names the end of the row before, where an overwrite would append.
    if (o < DataEnd() && y + 1 < n && x >= FCore->LineLength(y) && (FCore->FBinaryMode || st.IsLineWrapped(y + 1))) {
        ++y;
        x = 0;
    }
    if (o > DataEnd() && !FCore->FOverwrite) ++x;
    FCore->SetTextCursorValues(x, y);
    FCore->SetSelectionFields(x, y, x, y);
}

void TQvHexView::CollapseSelection()
{
    FSelStartX = FSelEndX;
    FSelStartY = FSelEndY;
    FCore->TQvCustomMemo::ClearSelection(false);
}

void TQvHexView::HexKeyPress(QChar& Key)
{
    const char16_t k = Key.unicode();
    if (k < 32 || k == 127) return;
    // A binary document holds one byte per character: a character above U+00FF could not be saved.
    if (FAnsiActive && FCore->FBinaryMode && k > 0xFF) return;
    if (!FAnsiActive && !HexIsDigit(k)) {
        Key = QChar();
        return;
    }
    if (GetSelectionLength() > 0) {
        if (FCore->FOverwrite) CollapseSelection();
        else DeleteSelection(false);
    }
    const std::int64_t o = CaretOffset();
    SetEditPosition(o);
    const bool overwrite = FCore->FOverwrite;
    const int digitsPerGroup = FHexChars + 1;
    const bool paired = FCore->FBinaryMode && FHexChars == 4;
    // The digit under the caret within its unit, and whether it is a unit's first digit.
    int digit = FHexCurX % digitsPerGroup;
    bool first = digit == 0;
    if (paired) {
        const int m = FHexCurX % 5;
        digit = m >= 2 ? m - 2 : m;
        first = m == 0 || m == 2;
    }
    auto oldValue = [&]() -> unsigned {
        const QChar c = FCore->CharAt(FCore->FCurY, FCore->FCurX + 1);
        return c.unicode();
    };
    unsigned v = 0;
    bool insert = false, unchanged = false;
    if (FAnsiActive) {
        v = k;
        insert = !overwrite;
    } else if (FCore->FBinaryMode) {
        const unsigned old = oldValue() & 0xFF;
        if (overwrite || !first) {
            v = digit >= 1 ? (old & 0xF0) | unsigned(HexDigitValue(k)) : (old & 0x0F) | unsigned(HexDigitValue(k) << 4);
            insert = false;
        } else {
            v = unsigned(HexDigitValue(k)) << 4;
            insert = true;
        }
    } else {
        if (overwrite || !first) {
            const unsigned old = oldValue();
            const int shift = 4 * (FHexChars - 1 - digit);
            v = (old & ~(0xFu << shift)) | (unsigned(HexDigitValue(k)) << shift);
            v &= FHexChars == 2 ? 0xFFu : 0xFFFFu;
            // A digit may not turn a unit into a control character. One that leaves a control character as it
            // was (the "0" of "0042" typed over 0010) changes nothing and moves on to the next digit, so that
            // typing all of a unit's digits always reaches the next unit.
            if (v < 32 && v != old) {
                Key = QChar();
                return;
            }
            unchanged = v < 32;   // left as it was: nothing to write
            insert = false;
        } else {
            v = FHexChars == 2 ? unsigned(HexDigitValue(k)) << 4 : (unsigned(HexDigitValue(k)) << 12) + 32;
            insert = true;
        }
    }
    if (insert) {
        if (FCore->InsertCharCount(QChar(char16_t(v))) > 0) FCore->Store().SetTotalHexCount(DataEnd() + 1);
    } else if (!unchanged) {
        FCore->OverwriteChar(QChar(char16_t(v)));
    }
    FLetInvalidate = true;
    // Advance: the next unit in the text column; the next digit (or unit) in the hex column.
    if (FAnsiActive) {
        MoveCaretRight(0, 1);
    } else {
        ++FHexCurX;
        if (FHexCurX % digitsPerGroup == FHexChars || (paired && FHexCurX % 5 == 2)) MoveCaretRight(0, 1);
        else {
            FCaretX = FCaretY = 65535;
            PlaceCaret(true);
        }
    }
    LoadCaretRowText();
    if (insert) RedrawLinesFrom(FAnsiCurY);
    else RedrawLine(FAnsiCurY);
    FCore->ResizeScrollBars(false, 0);
}

void TQvHexView::DeleteAtCaret()
{
    const std::int64_t o = CaretOffset();
    SetEditPosition(o);
    const int before = FCore->LineCount();
    const std::int64_t len0 = FCore->Store().GetLineLength(FCore->FCurY);
    auto del = [&] {
        const int y = FCore->FCurY;
        const int lenBefore = FCore->LineLength(y);
        const int rowsBefore = FCore->LineCount();
        const QString next = y + 1 < rowsBefore ? FCore->LineText(y + 1) : QString();
        FCore->DeleteChar(-1, -1);
        // A character went away when the row or the row count changed.
        const bool changed = FCore->LineLength(y) != lenBefore || FCore->LineCount() != rowsBefore ||
                             (y + 1 < FCore->LineCount() && FCore->LineText(y + 1) != next);
        if (changed) FCore->Store().SetTotalHexCount(std::max<std::int64_t>(0, DataEnd() - 1));
    };
    (void)before;
    (void)len0;
    const int unit = CharValueAtCursor();
    if (IsText() && (unit == 10 || unit == 12 || unit == 13)) {
        del();
    } else if (FAnsiActive) {
        del();
    } else if (FHexCurX % (FHexChars + 1) == 0 || (FHexChars == 4 && FHexCurX % 5 == 2)) {
        del();
    }
    FLetInvalidate = true;
    if (FAnsiCurY == DataEndRow() && FAnsiCurX > DataEndColumn()) {
        FAnsiCurX = DataEndColumn();
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
    }
    FSelStartX = FSelEndX = FAnsiCurX;
    FSelStartY = FSelEndY = FAnsiCurY;
    LoadCaretRowText();
    RedrawLinesFrom(FAnsiCurY);
    FCore->ResizeScrollBars(false, 0);
    PlaceCaret(true);
}

void TQvHexView::BackspaceUnit()
{
    MoveCaretLeft(0);
    DeleteAtCaret();
}

void TQvHexView::InsertBreakOrTab(int key)
{
    if (!FAnsiActive && FHexCurX % (FHexChars + 1) != 0) return;
    const bool was = FAnsiActive;
    FAnsiActive = true;
    SetEditPosition(CaretOffset());
    bool inserted = false;
    if (key == 13) {
        const int rows = FCore->LineCount();
        const int units = int(FCore->Store().GetHexCount());
        FCore->EnterPress();
        inserted = FCore->LineCount() != rows;
        // The new line may carry the indentation of its line: the count follows what went in.
        if (inserted) {
            FCore->Store().GetHexCount();
            (void)units;
        }
        MoveCaretRight(0, 1);
    } else {
        // The tab unit itself, also where the editor types tabs as blanks.
        const bool spaces = FCore->FTabAsSpaces;
        FCore->FTabAsSpaces = false;
        inserted = FCore->InsertCharCount(QChar(u'\t')) > 0;
        FCore->FTabAsSpaces = spaces;
        if (inserted) FCore->Store().SetTotalHexCount(DataEnd() + 1);
        MoveCaretRight(0, inserted ? 1 : 0);
    }
    FAnsiActive = was;
    FLetInvalidate = true;
    FCaretX = FCaretY = 65535;
    PlaceCaret(true);
    LoadCaretRowText();
    RedrawLinesFrom(FAnsiCurY);
    FCore->ResizeScrollBars(false, 0);
}

void TQvHexView::DeleteSelection(bool bRepaint)
{
    SyncTextPosition();
    FCore->DeleteSelection(bRepaint, true, false, false);
    FCore->Store().GetHexCount();
    SetSelection();
    FCore->ResizeScrollBars(false, 0);
    FLetInvalidate = true;
    Repaint();
    PlaceCaret(true);
}
