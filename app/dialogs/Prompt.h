// The program's message prompt and the one set of buttons, message types and answers every question uses.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Buttons of a question, a set of bits.
enum TPromptButtons : int {
    pbYes = 1 << 0,
    pbNo = 1 << 1,
    pbOK = 1 << 2,
    pbCancel = 1 << 3,
    pbAbort = 1 << 4,
    pbRetry = 1 << 5,
    pbIgnore = 1 << 6,
    pbAll = 1 << 7,
    pbNoToAll = 1 << 8,
    pbYesToAll = 1 << 9,
    pbHelp = 1 << 10,
    pbClose = 1 << 11
};

// The kind of message: its icon and, with an empty caption, its caption (Custom: no icon).
enum class TPromptType : int { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// The answers (modal results).
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

namespace PromptBox {

// The answer of each button bit (mrNone for a bit outside the set).
int ResultOf(TPromptButtons Button);

// Builds the box of the prompt (not shown): the buttons of Buttons with the program's button texts, OK the
// default when offered, else Yes; an empty Caption takes the type's caption. The answer of a pressed button
// is its "PromptResult" property.
void Build(QMessageBox& Box, const QString& Caption, const QString& Text, int Buttons, TPromptType Type);

// Shows the prompt modally over Parent (the main window when null), centred on the screen, and returns the
// answer. Escape or the window's close button give the answer of the set's escape button (cancel, no, OK or
// close, the first of these the set has), close (8) when the set has none. When the box cannot be shown a
// plain one is tried, then an error box, and the answer is close.
int Show(QWidget* Parent, const QString& Caption, const QString& Text, int Buttons, TPromptType Type);

}  // namespace PromptBox
