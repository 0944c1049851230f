// The clipboard steps the editor's plain copy, cut and paste share with the full editor's clipboard commands.
#pragma once

class QClipboard;
class QString;
class TQvCustomMemo;

// The system clipboard, or nullptr after the user was told that it cannot be reached.
QClipboard* ReachSystemClipboard(TQvCustomMemo* memo);
// Clean text for other programs; the line-copy and column-block markers travel beside it in private types.
void PutClipboardText(QClipboard* clip, const QString& text, bool bLineMarker, bool bColumnMarker);
// Selects the caret's whole logical line with its line break (the last line: with the break before it), as a
// cut without a selection takes it.
void SelectCaretLineForCut(TQvCustomMemo& memo);
