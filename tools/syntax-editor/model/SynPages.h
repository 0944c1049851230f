// The rules of the hints page, the block and fold grids, the option grids' choices and the default-extension box,
// without widgets.
#pragma once

#include "tools/syntax-editor/model/SynDefinition.h"

#include <QString>
#include <QStringList>

namespace SynPages {

// ---- hint lines: key "=" value; the value's first "¦" (U+00A6) splits its two parts ----
constexpr char16_t BrokenBar = 0x00A6;
// Type index 0 for key "1", 2 for key "3", 1 for every other key.
int HintTypeIndex(const QString& Line);
struct THintParts {
    int Type = 1;     // type index 0, 1, 2
    QString Edit;     // Id (type 1) or func (types 2, 3)
    QString Memo;     // Header (type 1) or Desc (types 2, 3), backslash-n as stored
};
THintParts SplitHintLine(const QString& Line);
// The line from the type index and the two editors; the memo's line breaks become backslash + "n". Its key is the
// type's ("1", "2", "3"), or Old's key when Old (the line it replaces) is of that type already.
QString BuildHintLine(int Type, const QString& Edit, const QString& MemoText, const QString& Old = QString());
// The memo text of a stored part: backslash + "n" becomes a line break.
QString HintMemoText(const QString& Stored);
// The line converted to the target type index (the line itself when it has that type already).
QString ConvertHintLine(const QString& Line, int Target);
// Key + value compared with ASCII letters folded, every other character by its code; stable.
void SortHints(QStringList& Lines);
// The number the list draws: the key, "2" for any key but "1", "2", "3".
QString HintDrawnName(const QString& Line);
// The paste turns: type 1's first lower-case letter made capital; the prototype turn (SynLists::TurnDeclaration).
QString CapitalizeFirst(const QString& Text);
QString TurnPrototype(const QString& Text);

// ---- blocks and folds ----
TBlockObject NewBlock(const QString& Name);
// Stores a block grid cell (row 0 to 12); a switch is true only for exactly "Yes".
void SetBlockCell(TBlockObject& Block, int Row, const QString& Text);
QStringList BlockCells(const TBlockObject& Block);
// Stores a fold grid cell (row 0 to 5); answers true when the entry text follows (row 0 only).
bool SetFoldCell(TFoldObject& Fold, int Row, const QString& Text);
QStringList FoldCells(const TFoldObject& Fold);

// ---- the grids' choices by row key (compared exactly) ----
QStringList BlockChoices(const QString& Key);
QStringList FoldChoices(const QString& Key);
QStringList FoldOptionChoices(const QString& Key);
QStringList SyntaxOptionChoices(const QString& Key);

// ---- default extensions ----
struct TExtensionCheck {
    QString Add;      // the extension to append, empty when nothing is added
    int Warning = 0;  // [Messages] 177 or 178, else 0
};
TExtensionCheck CheckExtension(const QString& Typed);

}  // namespace SynPages
