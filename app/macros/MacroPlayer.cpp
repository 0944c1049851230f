/*
 * Replays a recorder's stored steps on the host's editor, one after the other, with jumps for
 * loops, conditions and early exit. Play reads each step through the recorder and then takes one
 * of three ways: it handles variable and flow steps itself, passes searches, clipboard and dialog
 * steps to the host, or gives the rest to the editor's ExecuteMacroCommand. The whole run sits
 * between a start and an end undo record. Loop and condition state lasts for one run, while the
 * macro variable carries over to the next.
 */
#include "app/macros/MacroPlayer.h"

#include "app/macros/MacroFiles.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "QvMemoControl/undo/QvMemoUndoMarkers.h"

#include <memory>

namespace {

// Needs the condition codes to stand together in the enumeration, with if_char_equal_to first and
// if_var_lesser_than last.
bool IsCondition(TMacroCmd c) { return c >= if_char_equal_to && c <= if_var_lesser_than; }

// The caret character as an unsigned UTF-16 unit; the editor's negative end-of-line codes land high.
char16_t CaretUnit(TQvMemo& m) { return char16_t(unsigned(m.CharValueAtCursor()) & 0xFFFFu); }

bool AtLineEnd(TQvMemo& m)
{
    const TQvMemoStrings* lines = m.InternalLines();
    // A caret beyond the last character also counts as at the end, hence <= rather than equality.
    return !lines || lines->GetLineLength(m.CurY()) <= m.CurX();
}

}  // namespace

bool IsEditorMacroCmd(TMacroCmd Cmd)
{
    // A code handled by Play or the host has to be listed here; a code in range that is not listed
    // and is no condition goes to the editor.
    switch (Cmd) {
    case showHtmlButtonDlg: case showHtmlCSS: case showHtmlFontDlg: case showHtmlFormDlg: case showHtmlFrameDlg:
    case showHtmlInsertDlg: case showHtmlListDlg: case showHtmlMetaDlg: case showHtmlAnchorDlg:
    case showHtmlImageDlg: case showHtmlTableDlg: case showHtmlTextAreaDlg: case cmdInsertTime: case showColorDlg:
    case cmdFindNext: case cmdFindPrevious: case cmdFindAll: case cmdReplaceAll: case cmdFindString:
    case cmdClearClipboard: case var_int: case varIncrement: case varDecrement: case varIntToClipboard:
    case cmdStringToClipboard: case loop_x: case end_loop: case _exitLoop: case end_if: case else_do:
    case _exitMacro: case showInsertAscNumbersInColumns:
        return false;
    default: return !IsCondition(Cmd) && Cmd >= 0 && Cmd < kMacroCmdCount;
    }
}

bool TMacroPlayer::Play(QObject* Sender)
{
    // Cleared before the early returns, so a run that never starts reports no movement.
    FLastRunMoved = false;
    // 1.
    TQvMemo* memo = FHost.MacroMemo();
    // Nothing to play is no failed search, so this and the next two exits return true.
    if (!memo) return true;
    TMacroRecorder* rec = FHost.MacroRecorderOf(memo);
    if (!rec) return true;
    // 2.
    if (!rec->Loaded() && !FHost.MacroLoadCurrent(rec)) return true;
    // 3.
    bool found = false, condition = false, result = true;
    QString findString;
    FMacroLoopStart = FMacroLoopEnd = -1;
    FMacroLoopValue = 0;
    const int n = rec->ItemCount();
    TQvUndoList* undo = memo->InternalUndoList();
    // Taken before the start record goes in; the test at the end of the run allows for both macro
    // records.
    const int undoBefore = undo ? undo->Count() : 0;
    const int x0 = memo->CurX(), y0 = memo->CurY();
    // 4.
    if (undo) undo->Add(std::make_unique<TMacroStartUndo>());
    // Step 6 on every way out, also when a step throws.
    struct TEnd {
        TQvMemo* Memo;
        ~TEnd()
        {
            if (TQvUndoList* u = Memo->InternalUndoList()) u->Add(std::make_unique<TMacroEndUndo>());
        }
    };
    {
        // The inner block ends this object's life before the undo count is read again, so the end
        // record is already in the list by then.
        TEnd end{memo};
        // Forward from i to the first step reading as one of the two codes; the index after it, or n.
        auto skipTo = [&](int i, TMacroCmd a, TMacroCmd b) {
            for (; i < n; ++i) {
                TMacroCmd c;
                int k = 0;
                QString t;
                if (rec->ReadItem(i, c, k, t) && (c == a || c == b)) return i + 1;
            }
            // A negative index fails the condition of the run's loop, so a skip without a target
            // ends the run. The search takes the first match and does not count nested levels.
            return -1;
        };
        int i = 0;
        while (i >= 0 && i < n) {
            TMacroCmd cmd;
            int count = 0;
            QString text;
            if (!rec->ReadItem(i, cmd, count, text)) {
                ++i;
                continue;
            }
            // The default is the following step; flow steps overwrite it to jump.
            int next = i + 1;
            switch (cmd) {
            // A find step searches for the text it recorded; a step without one (written by hand) for the
            // text of the run's last cmdFindString, else for the user's current search text.
            case cmdFindNext:
            case cmdFindPrevious: result = FHost.MacroFind(cmd, count, text.isEmpty() ? findString : text); break;
            case cmdFindString:
                findString = text;
                // Only this step sets what if_found_string tests; find-next and find-previous set
                // the run's return value instead.
                found = FHost.MacroFind(cmd, count, text);
                break;
            case cmdFindAll:
            case cmdReplaceAll: {
                QString find = text, repl;
                if (cmd == cmdReplaceAll) {
                    // The first U+00A0 parts the search text from the replacement: "a", U+00A0,
                    // "b" replaces a with b. Without one the whole text is searched for and the
                    // replacement is empty.
                    const qsizetype nb = text.indexOf(QChar(0x00A0));
                    if (nb >= 0) {
                        find = text.left(nb);
                        repl = text.mid(nb + 1);
                    }
                }
                FHost.MacroAdvancedSearch(cmd == cmdReplaceAll, count, find, repl);
                break;
            }
            case var_int: FMacroInt = count; break;
            // A count below 1 acts as 1, so a step without a count still changes the variable.
            case varIncrement: FMacroInt += count < 1 ? 1 : count; break;
            case varDecrement: FMacroInt -= count < 1 ? 1 : count; break;
            case varIntToClipboard: FHost.MacroSetClipboard(QString::number(FMacroInt)); break;
            case cmdStringToClipboard: FHost.MacroSetClipboard(text); break;
            case cmdClearClipboard: FHost.MacroSetClipboard(QString()); break;
            case loop_x:
                FMacroLoopStart = i;
                FMacroLoopValue = count;
                break;
            case end_loop:
                if (FMacroLoopStart < 0) break;
                FMacroLoopEnd = i;
                // The test comes after the body: a count of 3 goes 2, 1, 0 and runs the body three
                // times, while 0 or 1 runs it once.
                if (--FMacroLoopValue > 0) {
                    next = FMacroLoopStart + 1;
                } else {
                    FMacroLoopStart = -1;
                }
                break;
            case _exitLoop:
                FMacroLoopValue = 0;
                if (FMacroLoopStart >= 0 && FMacroLoopEnd >= 0) {
                    next = FMacroLoopEnd + 1;
                    FMacroLoopEnd = -1;
                    FMacroLoopStart = -1;
                }
                break;
            case else_do:
                // Reached with the condition set only after the true branch has run, so the other
                // branch is jumped over. A false condition lands behind else_do and never gets
                // here.
                if (condition) next = skipTo(i + 1, end_if, end_if);
                condition = false;
                break;
            case end_if: condition = false; break;
            case _exitMacro: next = -1; break;
            default:
                if (IsCondition(cmd)) {
                    const char16_t ch = CaretUnit(*memo);
                    bool holds = false;
                    switch (cmd) {
                    // The three character comparisons need a text of exactly one UTF-16 unit; with
                    // any other length they do not hold.
                    case if_char_equal_to: holds = text.size() == 1 && ch == text[0].unicode(); break;
                    case if_char_greater_than: holds = text.size() == 1 && ch > text[0].unicode(); break;
                    case if_char_lesser_than: holds = text.size() == 1 && ch < text[0].unicode(); break;
                    case if_char_is_number: holds = ch >= u'0' && ch <= u'9'; break;
                    case if_char_is_alpha: holds = QChar(ch).isLetter(); break;
                    case if_char_is_lowercase: holds = QChar(ch).isLower(); break;
                    case if_char_is_uppercase: holds = QChar(ch).isUpper(); break;
                    case if_end_of_line: holds = AtLineEnd(*memo); break;
                    case if_end_of_file: holds = memo->CurY() >= memo->LineCount() - 1 && AtLineEnd(*memo); break;
                    case if_found_string:
                        holds = found;
                        // Testing uses the result up: a second if_found_string fails until another
                        // cmdFindString succeeds.
                        found = false;
                        break;
                    case if_selection: holds = memo->SelLength() > 0; break;
                    case if_var_equal_to: holds = FMacroInt == count; break;
                    case if_var_greater_than: holds = FMacroInt > count; break;
                    case if_var_lesser_than: holds = FMacroInt < count; break;
                    default: break;
                    }
                    condition = holds;
                    if (!holds) next = skipTo(i + 1, else_do, end_if);
                } else if (IsEditorMacroCmd(cmd) && !(cmd == cmdGoLine && count < 1)) {
                    bool skip = false, begin = false;
                    FHost.MacroWordSettings(skip, begin);
                    memo->ExecuteMacroCommand(cmd, count, text, skip, begin);
                } else {
                    FHost.MacroRunCommand(cmd, count, text, Sender);
                }
                break;
            }
            i = next;
            if (FHost.MacroStopAsked()) break;
        }
    }
    // The start and end records make up 2 of the growth, so only more than 2 counts as a change of
    // the text.
    FLastRunMoved = memo->CurX() != x0 || memo->CurY() != y0 || (undo && undo->Count() - undoBefore > 2);
    return result;
}
