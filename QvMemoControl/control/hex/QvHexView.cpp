// The hex view's model and layout, its caret, the moves and the selection, the mouse, and the exchange of caret
// and selection with the text view of the same editor.
#include "QvHexView.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Column header texts by row width for one-byte groups, two-byte groups of a binary document and 16-bit units.
QString HexRulerText(int hexChars, bool text, int units)
{
    QString s;
    if (hexChars == 2) {
        // Two digits and a space make 3 characters a unit, the same step as the cells below.
        for (int i = 0; i < units; ++i) s += QStringLiteral("%1 ").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    } else if (text) {
        s = QStringLiteral(" ");
        // The leading space and the three after each number give 5 characters a unit, which puts
        // the two digits in the middle of a four-digit cell.
        for (int i = 0; i < units; ++i) s += QStringLiteral("%1   ").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    } else {
        // A group holds two units, so just the even ones are named: 00, 02, 04 and so on, 5
        // characters apart.
        for (int i = 0; i < units; i += 2) s += QStringLiteral("%1   ").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}
}  // namespace

TQvHexView::TQvHexView(TQvMemo* Memo) : FMemo(Memo), FCore(Memo)
{
    FBuffer.resize(255);
    FCurrentTextString.resize(64);
    SetBytesPerRow(16);
    SetHexChars(2);
    // The memo is the timer's parent and the connection's context, so Qt deletes the timer and
    // drops the connection along with it, which leaves the destructor nothing to do.
    FScrollTimer = new QTimer(Memo);
    FScrollTimer->setInterval(FTimerInterval);
    QObject::connect(FScrollTimer, &QTimer::timeout, Memo, [this] { OnTimer(); });
}

TQvHexView::~TQvHexView() = default;

bool TQvHexView::IsText() const { return !FCore->FBinaryMode; }

// ---- properties ----

void TQvHexView::SetBytesPerRow(int value)
{
    // The value is used as a divisor wherever a position becomes a row and a column, so it must
    // not be 0. The header text depends on it, which is why SetHexChars runs again.
    FBytesPerRow = std::max(1, value);
    SetHexChars(FHexChars);
}

void TQvHexView::SetHexChars(int value)
{
    // Row widths other than 16, 24 and 32 take the 32-unit text with one-byte groups and keep the old one with
    // two-byte groups; other digit counts keep it too.
    const bool text = !FCore->FBinaryMode;
    const int bpr = FBytesPerRow;
    if (value == 2)
        FRulerString = HexRulerText(2, text, bpr == 16 || bpr == 24 ? bpr : 32);
    else if (value == 4 && (bpr == 16 || bpr == 24 || bpr == 32))
        FRulerString = HexRulerText(4, text, bpr);
    FHexChars = value;
}

void TQvHexView::SetTextAsAscii(bool value)
{
    FTextAsAscii = value;
    FLetInvalidate = true;
    FCore->Invalidate();
}

// ---- mapping ----

int TQvHexView::HexColumnOfUnit(int column) const
{
    // The result is a character column from the start of the hex area. Two-byte cells take 5
    // characters for two units, so unit 6 starts at 15 and unit 7 at 17. Otherwise a cell is its
    // digits and a space: with two digits unit 5 starts at 15, with four digits unit 3 does.
    if (FCore->FBinaryMode && FHexChars == 4) return (column / 2) * 5 + (column % 2 ? 2 : 0);
    return column * (FHexChars + 1);
}

int TQvHexView::UnitOfHexColumn(int x) const
{
    if (FCore->FBinaryMode && FHexChars == 4) {
        // A column at or left of the area's start is returned unchanged, so the callers limit a
        // negative one themselves.
        if (x <= 0) return x;
        if (x % 5 == 0) return (x / 5) * 2;
        // This rounds forward to the next unit. Column 15 is unit 6, columns 16 to 18 give unit 7,
        // and the space at 19 gives unit 8.
        return (x / 5) * 2 + 1 + (x % 5 == 4 ? 1 : 0);
    }
    // The digits belong to their unit and the space after them to the next one. With two digits,
    // column 16 is unit 5 and column 17 is unit 6.
    return x / (FHexChars + 1) + (x % (FHexChars + 1) == FHexChars ? 1 : 0);
}

// This is the number of units and so also the position right after the last one, where the caret
// may stand.
std::int64_t TQvHexView::DataEnd() const { return std::max<std::int64_t>(0, FCore->Store().TotalHexCount()); }
// With 16 units a row, 35 units end at row 2, column 3. With 32 the last row is full and the end
// is row 2, column 0, a row that holds no data yet.
int TQvHexView::DataEndRow() const { return int(DataEnd() / FBytesPerRow); }
int TQvHexView::DataEndColumn() const { return int(DataEnd() % FBytesPerRow); }
bool TQvHexView::RowHoldsData(int row) const
{
    // The end row counts only when something stands in it; after a full last row it is empty.
    return row < DataEndRow() || (row == DataEndRow() && DataEndColumn() > 0);
}

// ---- metrics and layout ----

void TQvHexView::SetHexFont(QFont& font, bool bPaint) const
{
    QFont f(FCore->FHexFontName.isEmpty() ? QStringLiteral("Courier New") : FCore->FHexFontName);
    f.setStyleHint(QFont::Monospace);
    f = QvResolveEditorFont(f);
    // A size that is not set becomes 10 points, which at 96 DPI makes 10 * 96 / 72, rounded to 13
    // pixels. The zoom is added in points before that step.
    int size = FCore->FHexFontSize > 0 ? FCore->FHexFontSize : 10;
    if (bPaint) size += FZoomIncreaseValue;
    // Points at the editor's resolution, as a pixel height.
    f.setPixelSize(std::max(4, int(std::lround(size * std::max(1, FCore->FCurrentDPI) / 72.0))));
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    // Kerning would change the advance of some pairs and move characters out of their cells.
    f.setKerning(false);
    font = f;
}

void TQvHexView::Measure(QFont& font)
{
    // Cells of whole pixels: the glyphs get the spacing that makes each advance exactly one cell, so a row drawn
    // as one string keeps every character in its cell.
    const QFontMetricsF fm(font);
    const double a = fm.horizontalAdvance(QLatin1Char('F'));
    // An advance of 7.8 gives a cell of 8 pixels and a spacing of 0.2. The lower limit of 1
    // matters because mouse positions are divided by this width.
    FCharWidth = std::max(1, int(std::lround(a)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, FCharWidth - a);
    FCharHeight = std::max(1, int(std::ceil(fm.height())));
    // The header is 5 pixels higher than a row. FRect starts right below it, so the first row's
    // top is FRulerHeight.
    FRulerHeight = FCharHeight + 5;
    FRect = QRect(QPoint(0, FCharHeight + 5), QPoint(FCore->width() - 1, FCore->height() - 1));
    FBytesPerRow = std::max(16, FBytesPerRow);
}

// The areas follow from the cell width, the units per row and the digits per cell, so this has to
// run after any of them changes. Both are stored unscrolled, and users take off FLeftCol
// themselves.
void TQvHexView::Layout()
{
    const int cw = FCharWidth;
    FFGutterWidth = 10 * cw;
    int W;
    if (IsText()) {
        // A text document's units have 16 bits and need four digits, whatever was set before.
        if (FHexChars != 4) SetHexChars(4);
        W = 5 * FBytesPerRow - 1;
    } else if (FHexChars == 2) {
        W = 3 * FBytesPerRow - 1;
    } else {
        // The width is that of the groups and the spaces between them, without one at the end. For
        // 16 units that is 8 groups of 4 digits and 7 spaces, 39 characters; one-byte cells need
        // 47 and text cells 79.
        W = (FBytesPerRow / 2) * FHexChars + (FBytesPerRow - 1) / 2;
    }
    FHexRect = FRect;
    FHexRect.setLeft(10 * cw);
    // QRect's right edge is the last pixel inside, hence the -1 here and the +1 where the text
    // area is placed two cells further on.
    FHexRect.setRight(10 * cw + W * cw - 1);
    FAnsiRect = FRect;
    FAnsiRect.setLeft(FHexRect.right() + 1 + 2 * cw);
    FAnsiRect.setRight(FHexRect.right() + 1 + (FBytesPerRow + 3) * cw - 1);
}

void TQvHexView::Init()
{
    QFont f;
    SetHexFont(f, false);
    Measure(f);
    SetBytesPerRow(std::max(16, FCore->FHexBytesPerRow));
    // One byte per column gives two digits and two give four; other settings are brought into that
    // range. A text document does not use the setting.
    SetHexChars(IsText() ? 4 : 2 * std::clamp(FCore->FHexBytesPerColumn, 1, 2));
    FTextAsAscii = FCore->FHexTextAsAscii;
    FZoomIncreaseValue = FCore->FFontIncreaseValue;
    // The layout comes last, as it needs the cell size and the row width set above.
    Layout();
    FLetInvalidate = true;
    FInitialised = true;
}

// The result is 0 until Measure has run, so a caller that places the top row needs the layout
// first. A row that fits only in part is not counted.
int TQvHexView::VisibleRows() const { return FCharHeight > 0 ? FRect.height() / FCharHeight : 0; }
bool TQvHexView::VertBarVisible() const { return FCore->FSbVert && FCore->FSbVert->isVisibleTo(FCore); }
int TQvHexView::VertBarWidth() const { return VertBarVisible() ? FCore->FSbVert->width() : 0; }

void TQvHexView::ScrollRows(int count)
{
    if (count != 0) FCore->ScrollByDelta(Qt::Vertical, count);
}

void TQvHexView::ScrollColumns(int count)
{
    // No move must not reach the next step, which may widen the horizontal range.
    if (count == 0) return;
    // The horizontal range is the widest row; a scroll beyond it still shows the caret cell.
    FCore->FHorzMax = std::max(FCore->FHorzMax, FCore->FLeftCol + count);
    FCore->ScrollByDelta(Qt::Horizontal, count);
}

void TQvHexView::Repaint()
{
    FCore->Invalidate();
}

void TQvHexView::RedrawLine(int line)
{
    const int top = (line - FCore->TopLine()) * FCharHeight + FRulerHeight;
    // The text area's right edge is stored unscrolled, so the scrolled columns are taken off. If
    // it lies left of the window, 0 is used.
    const int right = FAnsiRect.right() + 1 - FCore->FLeftCol * FCharWidth;
    FCore->RequestRepaint(QRect(QPoint(0, top), QPoint(std::max(right, 0), top + FCharHeight - 1)));
}

void TQvHexView::RedrawLinesFrom(int line)
{
    // A line above the first visible row would give a top inside or above the header, so the area
    // starts at the first row instead.
    const int top = std::max(FRulerHeight, (line - FCore->TopLine()) * FCharHeight + FRulerHeight);
    const int right = FAnsiRect.right() + 1 - FCore->FLeftCol * FCharWidth;
    FCore->RequestRepaint(QRect(QPoint(0, top), QPoint(std::max(right, 0), FRect.bottom())));
}

// ---- reading rows ----

void TQvHexView::ReadHexRow(std::int64_t firstUnit, int count, QString& buffer, int& textEnd, QPoint& hint)
{
    textEnd = 0;
    (void)FCore->Store().GetHexBuffer(buffer, firstUnit, count, textEnd, hint, FHexChars, FTextAsAscii);
}

void TQvHexView::LoadCaretRowText()
{
    QPoint hint(-1, -1);
    int textEnd = 0;
    // The store counts units from 1: row 2 with 16 units a row starts at unit 33.
    const int got = FCore->Store().GetHexBuffer(FScratch, std::int64_t(FAnsiCurY) * FBytesPerRow + 1, FBytesPerRow,
                                                textEnd, hint, FHexChars, FTextAsAscii);
    // The row's hex digits take textEnd characters and its text follows after one more, got
    // characters long. CharValueAtCursor reads from this copy, so it has to be loaded again when
    // the caret comes to another row or the data changes.
    FCurrentTextString = FScratch.mid(textEnd + 1, got);
}

QString TQvHexView::GetTextFromLine(int line)
{
    QPoint hint(-1, -1);
    int textEnd = 0;
    ReadHexRow(std::int64_t(line) * FBytesPerRow + 1, FBytesPerRow, FBuffer, textEnd, hint);
    return FBuffer.left(textEnd);
}

int TQvHexView::CharValueAtCursor() const
{
    // At the document's end the caret stands behind the last character, where there is no unit:
    // the answer is -1.
    if (FCurrentTextString.size() < FAnsiCurX + 1) return -1;
    return FCurrentTextString.at(FAnsiCurX).unicode();
}

std::int64_t TQvHexView::GetSelectionLength() const
{
    // The end follows the caret and may lie before the start, so both are turned into positions in
    // the document and the difference is taken without its sign.
    const std::int64_t e = std::int64_t(FSelEndY) * FBytesPerRow + FSelEndX;
    const std::int64_t s = std::int64_t(FSelStartY) * FBytesPerRow + FSelStartX;
    return e > s ? e - s : s - e;
}

// ---- caret ----

bool TQvHexView::FocusedForCaret() const { return FCore->hasFocus() || FCore->FHasCaret; }

QRect TQvHexView::CaretCellRect(int column, int row) const
{
    column = std::max(0, column);
    row = std::max(0, row);
    const int cw = FCharWidth, ch = FCharHeight;
    int left = (FAnsiActive ? FAnsiRect.left() : FHexRect.left()) - FCore->FLeftCol * cw;
    // In the hex column the column counts characters; in the text column units.
    if (row < DataEndRow()) {
        left += column * cw;
    } else if (DataEndColumn() > 0) {
        // A row beyond a partly filled last one is drawn on that last row. After a full last row
        // neither branch applies, and the caret stands in the first cell of the row after the
        // data.
        left += column * cw;
        row = DataEndRow();
    }
    const int top = (row - FCore->TopLine()) * ch + FRulerHeight;
    return QRect(QPoint(left, top), QPoint(left + cw - 1, top + ch - 1));
}

void TQvHexView::DrawFocusRect(const QRect& r, bool bDraw)
{
    // The frame marks the caret's unit in the other area and belongs to an empty selection; with a
    // selection the stored rectangle stays as it is.
    if (FSelStartX != FSelEndX || FSelStartY != FSelEndY) return;
    // The frame is painted with the picture (HexPaint); here it is only placed and its cells repainted.
    const QRect shifted = r.translated(-FCore->FLeftCol * FCharWidth, 0);
    // While the picture is being painted no repaint is asked for, since that would bring on
    // another one right after it.
    if (!FPainting && shifted.left() >= FFGutterWidth && shifted.right() <= FRect.right() && shifted.top() >= FRect.top() &&
        shifted.top() <= FRect.bottom())
        FCore->RequestRepaint(shifted.adjusted(-1, -1, 1, 1));
    // A left edge of -1 means that there is no frame; PlaceCaret tests for that.
    FFocusRect = bDraw ? r : QRect(QPoint(-1, -1), QPoint(-1, -1));
}

void TQvHexView::MakeCaret()
{
    if (FCore->focusPolicy() == Qt::NoFocus) return;
    FCaretVisible = false;
    FCore->FHasCaret = true;
    // No cell stands at this position, so PlaceCaret takes the caret as moved and sets everything
    // anew. Other methods do the same when the area or the caret's width changes but the cell may
    // not.
    FCaretX = FCaretY = 65535;
    if (FCore->FHasCaret) PlaceCaret(true);
}

// This puts the caret into the active area and the frame into the other one, and hides the caret
// when its cell is out of sight. The old frame goes first, and the old cell is kept so that its
// place can be repainted.
void TQvHexView::PlaceCaret(bool bShow)
{
    if (FFocusRect.left() >= 0) DrawFocusRect(FFocusRect, false);
    const QRect old = FCaretCell;
    auto hide = [&] {
        FCaretVisible = false;
        FCore->FCaretVisible = false;
        FCaretCell = QRect();
        FCore->FCaretRect = QRect();
        if (FCore->FCaretTimer) FCore->FCaretTimer->stop();
        if (!old.isNull() && !FPainting) FCore->RequestRepaint(old.adjusted(-1, 0, 1, 0));
    };
    if (!bShow) {
        hide();
        return;
    }
    // Without the focus the caret is neither moved nor hidden here; just the frame has gone.
    if (!FocusedForCaret()) return;
    const QRect cell = FAnsiActive ? CaretCellRect(FAnsiCurX, FAnsiCurY) : CaretCellRect(FHexCurX, FHexCurY);
    // A cell under the address column, under the header or outside the window would be painted
    // over other things, so the caret is hidden and its timer stopped.
    if (cell.left() < FFGutterWidth || cell.right() > FRect.right() || cell.top() < FRulerHeight ||
        cell.top() > FRect.bottom()) {
        hide();
        return;
    }
    // FCaretY is stored as one pixel above the cell's top, hence the + 1.
    if (cell.left() != FCaretX || cell.top() != FCaretY + 1) {
        // The painted caret: a cell wide in overwrite mode, else the editor's caret width; 2 pixels shorter.
        const int w = FCore->FOverwrite ? FCharWidth : std::max(1, FCore->FCaretWidth);
        FCaretCell = QRect(cell.left(), cell.top() + 1, w, std::max(1, FCharHeight - 2));
        FCore->FCaretRect = FCaretCell;
        // The mirror cell in the other column.
        QRect mirror;
        if (FAnsiActive) {
            const int left = FHexRect.left() + FHexCurX * FCharWidth;
            // The frame covers the whole unit: four digits in a text document, otherwise two, also
            // where a cell holds two bytes.
            mirror = QRect(QPoint(left, cell.top()), QPoint(left + (IsText() ? 4 : 2) * FCharWidth - 1, cell.bottom()));
        } else {
            const int left = FAnsiRect.left() + FAnsiCurX * FCharWidth;
            mirror = QRect(QPoint(left, cell.top()), QPoint(left + FCharWidth - 1, cell.bottom()));
        }
        // CaretCellRect placed a caret beyond a full last row on that row; the mirror follows it.
        DrawFocusRect(mirror.translated(FCore->FLeftCol * FCharWidth, 0), true);
        FCaretX = cell.left();
        FCaretY = cell.top() - 1;
        if (!old.isNull() && !FPainting) FCore->RequestRepaint(old.adjusted(-1, 0, 1, 0));
    } else if (FFocusRect.left() < 0) {
        // The caret has not moved but its frame was taken away at the top of the method, so it is
        // set again here.
        const int left = FAnsiActive ? FHexRect.left() + FHexCurX * FCharWidth : FAnsiRect.left() + FAnsiCurX * FCharWidth;
        const int w = FAnsiActive ? (IsText() ? 4 : 2) : 1;
        DrawFocusRect(QRect(QPoint(left, cell.top()), QPoint(left + w * FCharWidth - 1, cell.bottom()))
                          .translated(FCore->FLeftCol * FCharWidth, 0),
                      true);
    }
    FCaretVisible = true;
    FCore->FCaretVisible = true;
    // A running timer is left alone, so a repeated call does not restart its beat.
    if (FCore->FCaretTimer && !FCore->FCaretTimer->isActive()) FCore->FCaretTimer->start();
    if (!FPainting) FCore->RequestRepaint(FCaretCell.adjusted(-1, 0, 1, 0));
}

// ---- moves ----

void TQvHexView::NotifySelection() { FCore->SelectionChanged(); }

// Without Shift a move first gives up the selection. It has to run before the caret moves, and the
// whole view is repainted because the selection may cover many rows.
void TQvHexView::CollapseForMove(TShiftState shift)
{
    if (shift & ssShift) return;
    if (FSelStartX != FSelEndX || FSelStartY != FSelEndY) {
        FSelStartX = FSelEndX;
        FSelStartY = FSelEndY;
        Repaint();
    }
}

// The keyboard moves end here. The new row's text is loaded before the notification, because a
// listener may read the unit under the caret then. The last parameter tells that a move inside one
// row changes the selection drawn there.
void TQvHexView::FinishMove(TShiftState shift, int oldRow, bool bRedrawEndRow)
{
    SelectToCaret(!!(shift & ssShift));
    if (oldRow != FAnsiCurY) {
        RedrawLine(oldRow);
        RedrawLine(FAnsiCurY);
        LoadCaretRowText();
    } else if (bRedrawEndRow && (shift & ssShift)) {
        RedrawLine(FAnsiCurY);
    }
    NotifySelection();
    PlaceCaret(true);
}

// With 35 units and 16 a row, overwrite mode puts the caret on the last unit, column 2, and on its
// last digit; insert mode puts it behind that unit, at column 3.
void TQvHexView::ClampAtDataEnd(bool bOverwrite)
{
    const int endRow = DataEndRow(), endCol = DataEndColumn();
    if (bOverwrite) {
        FAnsiCurX = endCol - 1;
        FHexCurX = HexColumnOfUnit(FAnsiCurX) + FHexChars - 1;
        // In two-byte cells a unit still has two digits, so its last digit is one further, not
        // three.
        if (FCore->FBinaryMode && FHexChars == 4) FHexCurX = HexColumnOfUnit(FAnsiCurX) + 1;
    } else {
        FAnsiCurX = endCol;
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
    }
    FAnsiCurY = endRow;
    FHexCurY = endRow;
}

void TQvHexView::MoveCaretLeft(TShiftState shift)
{
    CollapseForMove(shift);
    const int oldRow = FAnsiCurY;
    if (FAnsiCurX > 0) {
        --FAnsiCurX;
    } else if (FAnsiCurY > 0) {
        // From column 0 the caret goes to the last unit of the row above; at the very first unit
        // it stays where it is.
        --FAnsiCurY;
        FAnsiCurX = FBytesPerRow - 1;
    }
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    if (FAnsiCurY < FCore->TopLine()) ScrollRows(FAnsiCurY - FCore->TopLine());
    // In the hex area, a caret left of the first visible column scrolls the view back by just the
    // missing columns.
    if (!FAnsiActive && FCore->FLeftCol - FHexCurX > 0) ScrollColumns(-(FCore->FLeftCol - FHexCurX));
    FinishMove(shift, oldRow, true);
}

void TQvHexView::MoveCaretRight(TShiftState shift, int step)
{
    CollapseForMove(shift);
    const int oldRow = FAnsiCurY;
    if (FAnsiCurX < FBytesPerRow - 1) {
        FAnsiCurX += step;
    } else if (FAnsiCurY < DataEndRow()) {
        // From the last column the caret goes to the start of the next row, which after a full
        // last row is the empty one where new data would begin.
        ++FAnsiCurY;
        FAnsiCurX = 0;
    }
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    if (FAnsiCurY == DataEndRow() && FAnsiCurX > 0 && FAnsiCurX >= DataEndColumn()) ClampAtDataEnd(FCore->FOverwrite);
    // One row is kept visible below the caret. With 20 visible rows and the top at 0, a caret on
    // row 19 gives 1, and the view scrolls by one row.
    const int c = FAnsiCurY - FCore->TopLine() - VisibleRows() + 2;
    if (c > 0) ScrollRows(c);
    if (FAnsiActive) {
        // This is the space in pixels between the right edge of the caret's cell and the visible
        // edge. With cells of 8 pixels and a room of -9, the view scrolls by 1 + 1 = 2 columns.
        const int room = FRect.width() - VertBarWidth() + FCharWidth * (FCore->FLeftCol - FAnsiCurX - 1) - FAnsiRect.left();
        if (room < 1) ScrollColumns(1 - room / FCharWidth);
    }
    FinishMove(shift, oldRow, true);
}

void TQvHexView::MoveCaretUp(TShiftState shift)
{
    CollapseForMove(shift);
    const int oldRow = FAnsiCurY;
    if (FAnsiCurY > 0) --FAnsiCurY;
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    // The view scrolls only after a real move, so Up on the first row changes nothing.
    if (oldRow != FAnsiCurY && FAnsiCurY < FCore->TopLine()) ScrollRows(-1);
    FinishMove(shift, oldRow, false);
}

void TQvHexView::MoveCaretDown(TShiftState shift)
{
    CollapseForMove(shift);
    const int oldRow = FAnsiCurY;
    if (FAnsiCurY + 1 < DataEndRow()) {
        ++FAnsiCurY;
    } else {
        FAnsiCurY = DataEndRow();
        if (DataEndColumn() > 0) {
            if (oldRow != FAnsiCurY) ScrollRows(1);
            // The last row may be shorter: coming from column 9 to a row of 3 units, the caret
            // goes to column 3, behind its last unit.
            if (FAnsiCurX > DataEndColumn()) FAnsiCurX = DataEndColumn();
        }
    }
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    if (oldRow != FAnsiCurY && FAnsiCurY - FCore->TopLine() >= VisibleRows() - 1) ScrollRows(1);
    FinishMove(shift, oldRow, false);
}

// The selection's end follows the caret; without extend its start does too (an empty selection at the caret).
void TQvHexView::SelectToCaret(bool extend)
{
    FSelEndX = FAnsiCurX;
    FSelEndY = FAnsiCurY;
    if (!extend) {
        FSelStartX = FSelEndX;
        FSelStartY = FSelEndY;
    }
}

void TQvHexView::MoveToBeginOfLine(bool bSelect)
{
    FLetInvalidate = true;
    FAnsiCurX = 0;
    FHexCurX = 0;
    FHexCurY = FAnsiCurY;
    SelectToCaret(bSelect);
    Repaint();
}

void TQvHexView::MoveToEndOfLine(bool bSelect)
{
    FLetInvalidate = true;
    FAnsiCurX = FAnsiCurY < DataEndRow() ? FBytesPerRow - 1 : DataEndColumn();
    // A selection's end is the position after its last unit. With 16 units a row the caret stands
    // at 15 without selecting and at 16 with it, so that the last unit is included.
    if (bSelect && FAnsiCurY < DataEndRow()) ++FAnsiCurX;
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    SelectToCaret(bSelect);
    Repaint();
}

void TQvHexView::MoveToBeginOfDocument(bool bSelect)
{
    FLetInvalidate = true;
    FCore->SetTopLine(0);
    FAnsiCurX = FAnsiCurY = FHexCurX = FHexCurY = 0;
    FSelEndX = FSelEndY = 0;
    if (!bSelect) FSelStartX = FSelStartY = 0;
    LoadCaretRowText();
    Repaint();
}

void TQvHexView::MoveToEndOfDocument(bool bSelect)
{
    FLetInvalidate = true;
    // The last page, also where the editor lets its last row scroll up to the top.
    FCore->SetTopLine(std::min(FCore->GetLastTopLine(), std::max(0, DataEndRow() - VisibleRows() + 1)));
    FAnsiCurY = DataEndRow();
    // The caret ends behind the last unit, or at column 0 of the next row when the last one is
    // full.
    FAnsiCurX = DataEndColumn() > 0 ? DataEndColumn() : 0;
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    SelectToCaret(bSelect);
    LoadCaretRowText();
    Repaint();
}

void TQvHexView::acnScrollPageDown()
{
    FLetInvalidate = true;
    // Without a vertical bar there is nothing to page through, so the caret goes straight to the
    // end.
    if (!VertBarVisible()) {
        MoveToEndOfDocument(false);
        return;
    }
    const int top = FCore->TopLine();
    FCore->ScrollByPages(Qt::Vertical, 1);
    // The caret moves by the rows really scrolled and so keeps its place on the screen: when the
    // top goes from 10 to 28, the caret goes 18 rows down.
    FAnsiCurY += FCore->TopLine() - top;
    FHexCurY = FAnsiCurY;
    SelectToCaret(false);
    LoadCaretRowText();
    NotifySelection();
    PlaceCaret(true);
}

void TQvHexView::acnScrollPageUp()
{
    FLetInvalidate = true;
    if (!VertBarVisible()) {
        MoveToBeginOfDocument(false);
        return;
    }
    const int top = FCore->TopLine();
    FCore->ScrollByPages(Qt::Vertical, -1);
    // The same reckoning upward, with row 0 as the limit.
    FAnsiCurY = std::max(0, FAnsiCurY + FCore->TopLine() - top);
    FHexCurY = FAnsiCurY;
    SelectToCaret(false);
    LoadCaretRowText();
    NotifySelection();
    PlaceCaret(true);
}

void TQvHexView::acnSelectPageDown()
{
    if (VertBarVisible()) {
        const int top = FCore->TopLine();
        FCore->ScrollByPages(Qt::Vertical, 1);
        FAnsiCurY += FCore->TopLine() - top;
        FHexCurY = FAnsiCurY;
        // Only the end of the selection moves; its start stays as the anchor.
        FSelEndX = FAnsiCurX;
        FSelEndY = FAnsiCurY;
        NotifySelection();
        // An unchanged top means that the last page was already shown, so the selection is taken
        // on to the document's end below instead.
        if (FCore->TopLine() != top) {
            FLetInvalidate = true;
            LoadCaretRowText();
            PlaceCaret(true);
            return;
        }
    }
    MoveToEndOfDocument(true);
}

void TQvHexView::acnSelectPageUp()
{
    if (VertBarVisible()) {
        const int top = FCore->TopLine();
        FCore->ScrollByPages(Qt::Vertical, -1);
        FAnsiCurY = std::max(0, FAnsiCurY + FCore->TopLine() - top);
        FHexCurY = FAnsiCurY;
        FSelEndX = FAnsiCurX;
        FSelEndY = FAnsiCurY;
        NotifySelection();
        // On the first page the top cannot move any more, and the selection goes on to the
        // document's start.
        if (FCore->TopLine() != top) {
            FLetInvalidate = true;
            LoadCaretRowText();
            PlaceCaret(true);
            return;
        }
    }
    MoveToBeginOfDocument(true);
}

void TQvHexView::EnsureInitialised()
{
    // After the first set-up this returns at once, so callers may ask for it freely.
    if (FInitialised) return;
    // A document opened straight into hex view (its switch set before the load): counted and laid out now.
    SwitchedOn();
    FCore->FScanHost.FHexView = true;
    FCore->ResizeScrollBars(false, 0);
}

// The position counts units from 0. With 16 units a row, 35 is row 2, column 3. A negative
// position becomes 0.
bool TQvHexView::HexGotoAddress(std::int64_t nPos, bool bExtendSelection)
{
    // The rows shown decide the top row: a jump before the first paint needs the layout.
    EnsureInitialised();
    nPos = std::max<std::int64_t>(0, nPos);
    FAnsiCurY = int(nPos / FBytesPerRow);
    FAnsiCurX = int(nPos % FBytesPerRow);
    // The target row is put in the middle of the view, or as near to it as the document's start
    // allows.
    const int top = std::max(0, FAnsiCurY - VisibleRows() / 2);
    FCore->SetTopLine(top);
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    SelectToCaret(bExtendSelection);
    LoadCaretRowText();
    NotifySelection();
    FLetInvalidate = true;
    Repaint();
    PlaceCaret(true);
    return true;
}

// This takes the caret and, if wanted, the selection from the text view's fields, so a caller such
// as FindText sets those first.
void TQvHexView::HexMoveToMemoPos(bool bSelect)
{
    TQvMemoStrings& st = FCore->Store();
    const std::int64_t caret = st.GetHexPos(FCore->FCurY, FCore->FCurX);
    HexGotoAddress(caret, false);
    if (bSelect) {
        // The jump above has collapsed the selection at the caret, so the anchor has to be set
        // after it.
        const std::int64_t anchor = st.GetHexPos(FCore->FSelStartY, FCore->FSelStartX);
        FSelStartX = int(anchor % FBytesPerRow);
        FSelStartY = int(anchor / FBytesPerRow);
        Repaint();
    }
}

void TQvHexView::HexSelectCurrentRow()
{
    FLetInvalidate = true;
    FSelStartX = 0;
    FSelStartY = FAnsiCurY;
    FAnsiCurX = (FAnsiCurY < DataEndRow() ? FBytesPerRow - 1 : DataEndColumn()) + 1;
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FSelEndX = FAnsiCurX;
    FSelEndY = FAnsiCurY;
    Repaint();
}

void TQvHexView::SelectAll()
{
    FLetInvalidate = true;
    FSelStartX = FSelStartY = 0;
    FAnsiCurY = DataEndRow();
    FAnsiCurX = DataEndColumn();
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    FSelEndX = FAnsiCurX;
    FSelEndY = FAnsiCurY;
    NotifySelection();
    Repaint();
}

void TQvHexView::ToggleActiveArea()
{
    FAnsiActive = !FAnsiActive;
    if (FAnsiActive) {
        // The caret's cell in the text area may lie right of the visible part, so the view scrolls
        // until it shows.
        const int room = FRect.width() - VertBarWidth() + FCharWidth * (FCore->FLeftCol - FAnsiCurX - 1) - FAnsiRect.left();
        if (room <= 0) ScrollColumns(1 - room / FCharWidth);
    } else if (FCore->FLeftCol > 0 && FCore->FLeftCol >= FHexCurX) {
        // Back in the hex area, a caret hidden at or left of the first visible column brings the
        // view to its left end.
        FCore->SetLeftCol(0);
    }
    FCaretX = FCaretY = 65535;
    PlaceCaret(true);
}

void TQvHexView::SetActiveArea(bool bHexArea)
{
    // The flag names the hex area and the field the text area, so equal values mean that the other
    // one is active.
    if (bHexArea == FAnsiActive) ToggleActiveArea();
}

// ---- keys ----

void TQvHexView::HexKeyDown(Word& Key, TShiftState Shift)
{
    const bool shift = Shift & ssShift, ctrl = Shift & ssCtrl;
    // Only Shift is handed on to the moves; the arrows do the same with Ctrl as without it.
    const TShiftState s = shift ? ssShift : 0;
    switch (Key) {
    case VK::LEFT: MoveCaretLeft(s); break;
    case VK::RIGHT: MoveCaretRight(s, 1); break;
    case VK::UP: MoveCaretUp(s); break;
    case VK::DOWN: MoveCaretDown(s); break;
    case VK::BACK:
        if (GetSelectionLength() > 0) DeleteSelection(true);
        else BackspaceUnit();
        // A key set to 0 is marked as used up. The arrow keys keep their value.
        Key = 0;
        break;
    case VK::DELETE_:
        if (GetSelectionLength() > 0) DeleteSelection(true);
        else DeleteAtCaret();
        Key = 0;
        break;
    case VK::TAB:
        // Plain Tab switches between the two areas, so entering a tab character takes Shift.
        if (shift) InsertBreakOrTab(9);
        else ToggleActiveArea();
        Key = 0;
        break;
    case VK::RETURN:
        // Return without Shift is left in Key and changes nothing here.
        if (shift) {
            InsertBreakOrTab(13);
            Key = 0;
        }
        break;
    // The editor's own navigation keys, as its commands do in hex view.
    case VK::HOME:
        ctrl ? MoveToBeginOfDocument(shift) : MoveToBeginOfLine(shift);
        break;
    case VK::END:
        ctrl ? MoveToEndOfDocument(shift) : MoveToEndOfLine(shift);
        break;
    case VK::NEXT:
        shift ? acnSelectPageDown() : acnScrollPageDown();
        break;
    case VK::PRIOR:
        shift ? acnSelectPageUp() : acnScrollPageUp();
        break;
    case VK::INSERT:
        if (!shift && !ctrl) {
            FCore->SetOverwrite(!FCore->FOverwrite);
            bool value = FCore->FOverwrite;
            if (FCore->OnOverwriteToggle) FCore->OnOverwriteToggle(FCore, value);
            // The caret's width depends on the overwrite mode while its cell stays the same, so
            // the placement has to be forced.
            FCaretX = FCaretY = 65535;
            PlaceCaret(true);
        }
        break;
    default:
        if (ctrl && !shift && Key == 'A') SelectAll();
        break;
    }
}

// ---- mouse ----

void TQvHexView::HexMouseDown(Qt::MouseButton Button, TShiftState, int X, int Y)
{
    // The point is kept for HexMouseMove, which measures the drag from it, and for OnTimer, which
    // reads how far outside the rows the pointer is.
    FX = X;
    FY = Y;
    if (!FCore->hasFocus()) FCore->setFocus(Qt::MouseFocusReason);
    if (Button != Qt::LeftButton) return;
    // A click on the header switches the cell width and starts no selection.
    if (Y < FRulerHeight) {
        ToggleCellWidth();
        return;
    }
    // The qualified name calls the base class's method directly, not an override of it.
    FCore->TQvCustomMemo::ClearSelection(false);
    Repaint();
    FLeftButtonDown = true;
    const int cw = FCharWidth, ch = FCharHeight, left = FCore->FLeftCol;
    const QRect hexArea = QRect(QPoint(FHexRect.left() - cw, FHexRect.top()),
                                QPoint(FHexRect.right() + cw - left * cw, FHexRect.bottom()));
    const QRect textArea = QRect(QPoint(FAnsiRect.left() - cw, FAnsiRect.top()), QPoint(FAnsiRect.right() + cw, FAnsiRect.bottom()))
                               .translated(-left * cw, 0);
    auto inside = [](const QRect& r, int x, int y) { return x >= r.left() && x <= r.right() + 1 && y >= r.top() && y <= r.bottom() + 1; };
    const int row = FCore->TopLine() + (Y - FRulerHeight) / ch;
    if (inside(hexArea, X, Y)) {
        // The area of the click is remembered, and a drag that starts here stays in it.
        FDragInHex = true;
        SetActiveArea(true);
        int hx = std::max(0, (X - FHexRect.left()) / cw + left);
        // From the third pixel of a character on, the click counts for the next column. With cells
        // of 8 pixels, 17 pixels from the edge is column 2 and 18 is column 3.
        if ((X - FHexRect.left()) % cw > 1 && X >= FHexRect.left()) ++hx;
        int unit = UnitOfHexColumn(hx);
        if (unit > FBytesPerRow && RowHoldsData(row)) --unit;
        FAnsiCurY = FHexCurY = std::max(0, row);
        FAnsiCurX = std::min(unit, FBytesPerRow);
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
    } else if (inside(textArea, X, Y)) {
        FDragInHex = false;
        SetActiveArea(false);
        const int dx = X - FAnsiRect.left();
        int column = std::max(0, dx / cw + left);
        // In the text area the middle of the cell decides: with cells of 8 pixels, 20 pixels from
        // the edge is column 2 and 21 is column 3.
        if (dx >= 0 && dx % cw > cw / 2) ++column;
        if (column > FBytesPerRow - 1 && RowHoldsData(row)) --column;
        FAnsiCurY = FHexCurY = std::max(0, row);
        FAnsiCurX = std::min(column, FBytesPerRow);
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
    }
    if (FAnsiCurY == DataEndRow() && DataEndColumn() > 0 && FAnsiCurX >= DataEndColumn()) ClampAtDataEnd(FCore->FOverwrite);
    // A click starts a new, empty selection, whose start is the anchor for a drag.
    SelectToCaret(false);
    // Also on the same row: the status bar reads the unit under the caret at the notification, before any paint
    // has read the row again.
    LoadCaretRowText();
    NotifySelection();
    FCaretX = FCaretY = 65535;
    PlaceCaret(true);
}

// The header names the cells' width ("8bit", "16bit"): a click on it switches a binary document between one-
// and two-byte cells, as the hex menu's Bytes per column does. A text document's cells are its 16-bit units.
bool TQvHexView::ToggleCellWidth()
{
    if (IsText()) return false;
    FCore->SetHexBytesPerColumn(FHexChars == 4 ? 1 : 2);
    // Init reads the digits per cell from the editor again, so it has to follow the change of the
    // setting.
    Init();
    // The unit stays the same but its column does not: unit 6 stands at 18 in one-byte cells and
    // at 15 in two-byte cells.
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    LoadCaretRowText();
    FCaretX = FCaretY = 65535;
    Repaint();
    PlaceCaret(true);
    if (FCore->OnHexCellsChange) FCore->OnHexCellsChange(FCore);
    return true;
}

void TQvHexView::HexMouseMove(TShiftState, int X, int Y)
{
    // Movements under 3 pixels both ways are ignored, so a slight shake during a click selects
    // nothing. The stored point stays then, and a slow drag adds up until it counts.
    if (std::abs(X - FX) < 3 && std::abs(Y - FY) < 3) return;
    FX = X;
    FY = Y;
    if (!FLeftButtonDown) return;
    const int oldEnd = FSelEndY;
    // Outside the rows the timer takes over and goes on moving the caret while the pointer rests.
    // OnTimer reads FY, so it is stored before this.
    if (Y < FAnsiRect.top() || Y > FAnsiRect.bottom()) {
        if (!FScrollTimer->isActive()) FScrollTimer->start(FTimerInterval);
    } else {
        FScrollTimer->stop();
    }
    const int cw = FCharWidth, ch = FCharHeight, left = FCore->FLeftCol;
    const QRect hexArea(QPoint(FHexRect.left() - cw, FHexRect.top()), QPoint(FHexRect.right() + cw, FHexRect.bottom()));
    const QRect textArea(QPoint(FAnsiRect.left() - cw, FAnsiRect.top()), QPoint(FAnsiRect.right() + cw, FAnsiRect.bottom()));
    auto inside = [](const QRect& r, int x, int y) { return x >= r.left() && x <= r.right() + 1 && y >= r.top() && y <= r.bottom() + 1; };
    const int row = FCore->TopLine() + (Y - FRulerHeight) / ch;
    bool moved = false;
    if (FDragInHex && inside(hexArea, X, Y)) {
        int hx = (X - FHexRect.left()) / cw + left;
        if ((X - FHexRect.left()) % cw > 1) ++hx;
        FAnsiCurX = std::min(UnitOfHexColumn(hx), FBytesPerRow);
        FAnsiCurY = FHexCurY = std::max(0, row);
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
        if (left > 0 && left >= hx) ScrollColumns(-FHexChars);
        moved = true;
    } else if (!FDragInHex && inside(textArea, X, Y)) {
        const int dx = X - FAnsiRect.left();
        const int raw = dx / cw + left;
        int column = std::min(raw, FBytesPerRow);
        if (dx % cw > cw / 2) ++column;
        if (column > FBytesPerRow && RowHoldsData(row)) --column;
        FAnsiCurX = std::max(0, column);
        FAnsiCurY = FHexCurY = std::max(0, row);
        FHexCurX = HexColumnOfUnit(FAnsiCurX);
        const int room = FRect.width() - VertBarWidth() - (FAnsiRect.left() + cw * (raw - left + 1));
        if (room < 1) ScrollColumns(1 - room / cw);
        moved = true;
    }
    // A pointer in neither the area of the drag nor its margin leaves the caret and the selection
    // alone.
    if (!moved) return;
    if (FAnsiCurY >= DataEndRow() && DataEndColumn() > 0 && FAnsiCurX >= DataEndColumn()) ClampAtDataEnd(FCore->FOverwrite);
    // Only the end moves; the start was set when the button went down.
    FSelEndX = FAnsiCurX;
    FSelEndY = FAnsiCurY;
    NotifySelection();
    if (oldEnd != FSelEndY) RedrawLine(oldEnd);
    RedrawLine(FSelEndY);
    PlaceCaret(true);
}

void TQvHexView::OnTimer()
{
    // A tick that comes after the button was released, or while the editor closes, does nothing.
    if (FCore->FClosing || !FLeftButtonDown) return;
    if (FY >= FAnsiRect.top() && FY <= FAnsiRect.bottom()) return;
    const bool above = FY < FAnsiRect.top();
    const int d = above ? FAnsiRect.top() - FY : FY - FAnsiRect.bottom();
    // The further outside the pointer is, the faster it goes: 19 pixels give a step each 100 ms,
    // 30 pixels each 80 ms, and from 40 pixels on each 40 ms.
    FScrollTimer->setInterval(d < 20 ? 100 : d < 40 ? 80 : 40);
    // Passing Shift makes the keyboard move extend the selection, including the scrolling and
    // repainting it brings.
    above ? MoveCaretUp(ssShift) : MoveCaretDown(ssShift);
}

int TQvHexView::TimerInterval() const { return FScrollTimer->isActive() ? FScrollTimer->interval() : 0; }

void TQvHexView::HexMouseUp(Qt::MouseButton Button, TShiftState, int, int)
{
    if (Button == Qt::LeftButton && FLeftButtonDown) {
        if (GetSelectionLength() == 0) FCore->TQvCustomMemo::ClearSelection(false);
        Repaint();
        PlaceCaret(true);
    }
    FLeftButtonDown = false;
}

void TQvHexView::SetCursor(QPoint p)
{
    // The text cursor shows over the two areas and the arrow elsewhere, also over visible scroll
    // bars, which are taken off first.
    const int left = FCore->FLeftCol * FCharWidth;
    QRect a = FRect;
    if (VertBarVisible()) a.setRight(a.right() - VertBarWidth());
    if (FCore->FSbHorz && FCore->FSbHorz->isVisibleTo(FCore)) a.setBottom(a.bottom() - FCore->FSbHorz->height());
    a.setLeft(a.left() - 4);
    QRect h = FHexRect;
    h.setLeft(h.left() - 4);
    // The hex area keeps its left edge beside the address column while its right edge moves with
    // the scrolling; the text area moves as a whole.
    h.setRight(h.right() - left);
    QRect t = FAnsiRect;
    t.setLeft(t.left() - 4);
    t.translate(-left, 0);
    auto in = [&](const QRect& r) { return p.x() >= r.left() && p.x() <= r.right() + 1 && p.y() >= r.top() && p.y() <= r.bottom() + 1; };
    const Qt::CursorShape shape = in(a) && (in(h) || in(t)) ? Qt::IBeamCursor : Qt::ArrowCursor;
    // This may run for many mouse positions, so the cursor is set only when its shape changes.
    if (FCore->cursor().shape() != shape) FCore->setCursor(shape);
}

// ---- exchange with the text view ----

void TQvHexView::SetSelection()
{
    TQvMemoStrings& st = FCore->Store();
    // GetHexPos takes the row first and the column second, the other way round than
    // SetTextCursorValues.
    const std::int64_t u = st.GetHexPos(FCore->FCurY, FCore->FCurX);
    FAnsiCurY = int(u / FBytesPerRow);
    FAnsiCurX = int(u % FBytesPerRow);
    FLetInvalidate = true;
    const int v = VisibleRows();
    int top = FCore->TopLine();
    // A caret already in view leaves the top row alone; otherwise it comes to the middle. With 20
    // visible rows, row 100 gives a top of 90.
    if (FAnsiCurY < top) top = std::max(0, FAnsiCurY - v / 2);
    else if (FAnsiCurY >= top + v) top = FAnsiCurY - v / 2;
    if (top != FCore->TopLine()) FCore->SetTopLine(top);
    FHexCurX = HexColumnOfUnit(FAnsiCurX);
    FHexCurY = FAnsiCurY;
    FSelEndX = FAnsiCurX;
    FSelEndY = FAnsiCurY;
    // (The editor's selection length answers for the hex view while it is on: the corners tell.)
    if (FCore->FSelStartX == FCore->FSelEndX && FCore->FSelStartY == FCore->FSelEndY) {
        FSelStartX = FAnsiCurX;
        FSelStartY = FAnsiCurY;
    } else {
        // The anchor is the end of the text selection that is not the caret.
        int ax = FCore->FSelStartX, ay = FCore->FSelStartY;
        if (ax == FCore->FCurX && ay == FCore->FCurY) {
            ax = FCore->FSelEndX;
            ay = FCore->FSelEndY;
        }
        // The anchor may lie after the caret; GetSelectionLength copes with both orders.
        const std::int64_t a = st.GetHexPos(ay, ax);
        FSelStartX = int(a % FBytesPerRow);
        FSelStartY = int(a / FBytesPerRow);
    }
    LoadCaretRowText();
}

void TQvHexView::SyncTextPosition()
{
    TQvMemoStrings& st = FCore->Store();
    const bool binary = FCore->FBinaryMode;
    auto textPos = [&](std::int64_t o, int& x, int& y) {
        // The zeros are the answer if the store sets nothing, and the row is then kept among the
        // existing lines, which for no lines means 0.
        x = y = 0;
        st.GetTextPosFromHexPos(o, x, y, binary);
        y = std::clamp(y, 0, std::max(0, FCore->LineCount() - 1));
    };
    if (GetSelectionLength() == 0) {
        int x = 0, y = 0;
        textPos(CaretOffset(), x, y);
        FCore->SetTextCursorValues(x, y);
        FCore->SetSelectionFields(x, y, x, y);
        return;
    }
    int sx = 0, sy = 0, ex = 0, ey = 0;
    textPos(std::int64_t(FSelStartY) * FBytesPerRow + FSelStartX, sx, sy);
    textPos(std::int64_t(FSelEndY) * FBytesPerRow + FSelEndX, ex, ey);
    FCore->SetSelectionFields(sx, sy, ex, ey);
    // The hex selection's end is its caret, so the text view's caret goes to the same end, and a
    // later switch back finds the anchor at the other one.
    FCore->SetTextCursorValues(ex, ey);
}

void TQvHexView::SwitchedOn()
{
    // The units are counted first, since the rows and the document's end follow from their number.
    // Init then sets the row width and the digits that reading the caret's row needs.
    FCore->Store().GetHexCount();
    Init();
    LoadCaretRowText();
    FUpdateSelection = IsText();
    FLetInvalidate = true;
}

void TQvHexView::SwitchedOff()
{
    // The timer and the drag end first, so that no tick moves the hex caret after its position has
    // been handed to the text view.
    FScrollTimer->stop();
    FLeftButtonDown = false;
    SyncTextPosition();
    FCaretCell = QRect();
}

void TQvHexView::AfterTextChange()
{
    // The order matters: the units are counted anew, then the caret and the selection are taken
    // from the text view's fields, which the change must have set already. The scroll bars, the
    // repaint and the caret follow with the new numbers.
    FCore->Store().GetHexCount();
    SetSelection();
    FLetInvalidate = true;
    FCore->ResizeScrollBars(false, 0);
    Repaint();
    PlaceCaret(true);
}
