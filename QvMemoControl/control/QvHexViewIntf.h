// What the editing core hands to the hex view while its HexView switch is on: painting, keys, typed characters,
// the mouse, the cursor shape, the caret, the view's metrics and the moments that change its state. The full
// editor's TQvHexView answers; a core without one paints an empty view and ignores input.
#pragma once

#include "platform/VirtualKeys.h"

#include <QPoint>
#include <QRect>
#include <Qt>
#include <cstdint>

class QPainter;
class QChar;
class QString;

class IQvHexView {
public:
    virtual ~IQvHexView() = default;
    virtual void HexPaint(QPainter& target) = 0;
    virtual void HexKeyDown(Word& Key, TShiftState Shift) = 0;
    virtual void HexKeyPress(QChar& Key) = 0;
    virtual void HexMouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void HexMouseMove(TShiftState Shift, int X, int Y) = 0;
    virtual void HexMouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void SetCursor(QPoint client) = 0;
    virtual void MakeCaret() = 0;
    virtual void PlaceCaret(bool bShow) = 0;
    // The switch went on (Init with the off-screen picture's font) or off (the caret back to the text).
    virtual void SwitchedOn() = 0;
    virtual void SwitchedOff() = 0;
    // After an undo or redo step: the unit count and the caret follow the text.
    virtual void AfterTextChange() = 0;
    virtual int RowHeight() const = 0;       // the hex font's cell height
    virtual int ColumnWidth() const = 0;     // its cell width
    virtual int DataHeight() const = 0;      // the data area below the column header
    virtual int MaxLineLength() const = 0;   // the horizontal range in characters
    virtual std::int64_t GetSelectionLength() const = 0;
    // The text caret (and with bSelect the text selection) shown in the hex view, as after a find.
    virtual void HexMoveToMemoPos(bool bSelect) = 0;
    virtual void SelectAll() = 0;
    virtual int CharValueAtCursor() const = 0;
    // Printing: one dump row (address, hex column, text column) drawn at R in the page painter's own font and
    // resolution (nothing drawn without bDraw); the hint carries the store position from row to row.
    virtual void PrintRow(QPainter& canvas, int row, const QRect& R, QPoint& hint, bool bDraw) = 0;
    // The first row as printed, the text the page font is fitted to.
    virtual QString PrintSample() = 0;

    // ---- the editor's copy, cut and paste while the switch is on ----
    // The hex selection to the text selection (a text document copies and cuts as text after it).
    virtual void SyncTextPosition() = 0;
    // A binary document's selection byte for byte; cut deletes it after copying; paste replaces the selection.
    virtual QString CopyToClipboard() = 0;
    virtual QString CutToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
};
