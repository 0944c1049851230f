// Types of the editor control's keyboard front: the macro steps it reports while a macro is recorded, the
// recorder it reports to and the auto-correct list.
#pragma once

#include <QString>
#include <QStringList>

// Ordinals are the macro file format.
enum TMacroCmd : int {
    cmdInsertChar = 0, cmdDeleteChar = 2, cmdInsertTab = 3, cmdNewLine = 4, cmdCaretMoveX = 5, cmdCaretMoveY = 6,
    cmdDuplicateLine = 9, cmdDeleteLine = 10,
    cmdInsertTag = 11, cmdCopyToClipboard = 44, cmdPasteFromClipboard = 45, cmdOverwriteChar = 46,
    cmdSelectAll = 63
};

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
