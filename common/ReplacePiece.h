// One replaced piece of a whole text: what the search engine produces for an open document and what the editor's
// replace-all undo record keeps, one type so that a list of hundreds of thousands of them is handed over, not copied.
#pragma once

#include <QString>

struct TReplacePiece {
    QString OldPiece, NewPiece;
    qint64 OldPos = 0, NewPos = 0;  // 1-based, in the old and the new whole text (LF breaks)
};
