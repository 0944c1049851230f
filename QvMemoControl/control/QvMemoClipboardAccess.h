// The clipboard steps the editor's plain copy, cut and paste share with the full editor's clipboard commands.
#pragma once

class QClipboard;
class QString;
class TQvCustomMemo;

// The system clipboard, or nullptr after the user was told that it cannot be reached.
QClipboard* ReachSystemClipboard(TQvCustomMemo* memo);
// Text as other programs of the desktop take it: line breaks are LF (the editor's own CR LF pairs become LF; a
// document with CR LF breaks gets its own breaks back on paste).
QString ClipboardLineBreaks(const QString& text);
// Clean text for other programs, with LF breaks; the line-copy and column-block markers travel beside it in private types.
void PutClipboardText(QClipboard* clip, const QString& text, bool bLineMarker, bool bColumnMarker);
// How many times the program's editors have put text on the clipboard (window thread only). A clipboard capture
// takes a copy made here even when it repeats the text it took last: the user made that copy.
unsigned OwnClipboardWrites();
// Selects the caret's whole logical line with its line break (the last line: with the break before it), as a
// cut without a selection takes it.
void SelectCaretLineForCut(TQvCustomMemo& memo);
