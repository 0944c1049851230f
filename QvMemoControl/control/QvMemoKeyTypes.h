// Types of the editor control's keyboard front: the macro steps it reports while a macro is recorded, the
// recorder it reports to and the auto-correct list.
#pragma once

#include <QString>
#include <QStringList>

// Every step a macro can hold, in stored order: the ordinals are the macro file format, so a code is never
// renumbered or reused. Besides the editor's commands the list holds the main window's dialogs (show...), the
// player's key steps (key...), its variable and loop steps and its conditions.
enum TMacroCmd : int {
    cmdInsertChar = 0, cmdInsertString = 1, cmdDeleteChar = 2, cmdInsertTab = 3, cmdNewLine = 4, cmdCaretMoveX = 5,
    cmdCaretMoveY = 6, cmdGoHome = 7, cmdGoEnd = 8, cmdDuplicateLine = 9, cmdDeleteLine = 10, cmdInsertTag = 11,
    showHtmlButtonDlg = 12, showHtmlCSS = 13, showHtmlFontDlg = 14, showHtmlFormDlg = 15, showHtmlFrameDlg = 16,
    showHtmlInsertDlg = 17, showHtmlListDlg = 18, showHtmlMetaDlg = 19, showHtmlAnchorDlg = 20,
    showHtmlImageDlg = 21, showHtmlTableDlg = 22, showHtmlTextAreaDlg = 23, cmdInsertIndentedText = 24,
    cmdInsertTime = 25, showColorDlg = 26, cmdSelectUp = 27, cmdSelectDn = 28, cmdSelectLeft = 29,
    cmdSelectRight = 30, cmdSelectWordLeft = 31, cmdSelectWordRight = 32, cmdSelectPageUp = 33,
    cmdSelectPageDn = 34, cmdSelectHome = 35, cmdSelectEnd = 36, cmdSelectLineHome = 37, cmdSelectLineEnd = 38,
    cmdDeleteSelection = 39, cmdGoDocHome = 40, cmdGoDocEnd = 41, cmdGoWordNext = 42, cmdGoWordPrevious = 43,
    cmdCopyToClipboard = 44, cmdPasteFromClipboard = 45, cmdOverwriteChar = 46, cmdFindNext = 47,
    cmdFindPrevious = 48, cmdDuplicateLineNTimes = 49, cmdMoveLinesUp = 50, cmdMoveLinesDown = 51,
    cmdSplitLines = 52, cmdJoinLines = 53, cmdDeleteBlankLines = 54, cmdSelectSentence = 55,
    cmdSelectSentenceHome = 56, cmdSelectSentenceEnd = 57, cmdSelectScreenLineHome = 58,
    cmdSelectScreenLineEnd = 59, cmdGotoNextBookmark = 60, cmdGotoPrevBookmark = 61, cmdGotoNumberedBookmark = 62,
    cmdSelectAll = 63, cmdGoLine = 64, cmdCompressLines = 65, cmdFindAll = 66, cmdReplaceAll = 67,
    cmdCapitalize = 68, cmdLowerCase = 69, cmdUpperCase = 70, cmdInvertCase = 71, cmdCopyAndAppendToClipboard = 72,
    cmdDeleteDuplicateLines = 73, cmdSortAsc = 74, cmdSortDesc = 75, cmdSortNumericAsc = 76,
    cmdSortNumericDesc = 77, cmdSelectParagraph = 78, cmdBackspace = 79, cmdCutToClipboard = 80,
    cmdCutAndAppendToClipboard = 81, cmdClearClipboard = 82, cmdSmartPasteFromClipboard = 83,
    opt_SelectionModeOn = 84, opt_SelectionModeOff = 85, cmdClearSelection = 86, opt_ColumnModeOn = 87,
    opt_ColumnModeOff = 88, opt_InsertMode = 89, opt_OverwriteMode = 90, cmdColumnInsert = 91,
    cmdColumnDelete = 92, keyLeft = 93, keyRight = 94, keyUp = 95, keyDown = 96, keyPageUp = 97, keyPageDown = 98,
    keyEnd = 99, keyHome = 100, keyCtrlEnd = 101, keyCtrlHome = 102, var_int = 103, varIncrement = 104,
    varDecrement = 105, varIntToClipboard = 106, cmdStringToClipboard = 107, loop_x = 108, end_loop = 109,
    _exitLoop = 110, if_char_equal_to = 111, if_char_greater_than = 112, if_char_lesser_than = 113,
    if_char_is_number = 114, if_char_is_alpha = 115, if_char_is_lowercase = 116, if_char_is_uppercase = 117,
    if_end_of_line = 118, if_end_of_file = 119, if_found_string = 120, if_selection = 121, if_var_equal_to = 122,
    if_var_greater_than = 123, if_var_lesser_than = 124, end_if = 125, else_do = 126, _exitMacro = 127,
    cmdFindString = 128, cmdReplaceWith = 129, showInsertAscNumbersInColumns = 130, cmdTrimTrailingSpaces = 131,
    cmdSortUniqueAsc = 132, cmdSortUniqueDesc = 133
};
// One past the highest code; a stored step with a code at or above it is not a step of this program.
inline constexpr int kMacroCmdCount = 134;

// The macro recorder as the editor sees it; the macro subsystem derives the recorder from it.
class TMacroHolder {
public:
    virtual ~TMacroHolder() = default;
    virtual void AddItem(TMacroCmd cmd, int count, const QString& text) = 0;
};

// Entry i of OldValue is replaced by entry i of NewValue when a word is finished by Tab, Enter or Space.
struct TAutoCorrect {
    QStringList OldValue, NewValue;
};
