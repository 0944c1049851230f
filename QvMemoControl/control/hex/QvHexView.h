// The hex view of one full editor: an address gutter, a hex column and a text column under a one-line column
// header. It keeps no copy of the document: every row is read from the line store's unit view, and every edit goes
// through the editor's own edit operations (one undo step each).
//
// Units: a byte in a binary document; a UTF-16 unit or one line break (13 CR, 10 LF, 12 CR LF) in a text document.
// A position is (column, row) of units with BytesPerRow units per row; the first row shown is the editor's
// TopLine, the horizontal scroll its LeftCol in characters. Files: QvHexView.cpp (model, layout, caret, moves,
// mouse), QvHexViewPaint.cpp (painting), QvHexViewEdit.cpp (typing and deleting).
#pragma once

#include "QvMemoControl/control/QvHexViewIntf.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QImage;
class QPainter;
class QTimer;
class TQvMemo;
class TQvCustomMemo;
struct TQvHexPixels;

class TQvHexView : public IQvHexView {
public:
    explicit TQvHexView(TQvMemo* Memo);
    ~TQvHexView() override;
    TQvHexView(const TQvHexView&) = delete;
    TQvHexView& operator=(const TQvHexView&) = delete;

    // ---- model and layout ----
    // Called when hex view goes on: the font of the off-screen picture, the first metrics and layout, the row
    // width from the editor (at least 16), and a full repaint next.
    void Init();
    int AnsiCurX() const noexcept { return FAnsiCurX; }
    int AnsiCurY() const noexcept { return FAnsiCurY; }
    void SetAnsiCurX(int v) noexcept { FAnsiCurX = v; }
    void SetAnsiCurY(int v) noexcept { FAnsiCurY = v; }
    int BytesPerRow() const noexcept { return FBytesPerRow; }
    void SetBytesPerRow(int value);
    int HexChars() const noexcept { return FHexChars; }
    void SetHexChars(int value);
    int MaxLineLength() const override { return int(FRulerString.size()) + FBytesPerRow + 14; }
    int RulerHeight() const noexcept { return FRulerHeight; }
    const QString& RulerString() const noexcept { return FRulerString; }
    int SelStartX() const noexcept { return FSelStartX; }
    int SelStartY() const noexcept { return FSelStartY; }
    int SelEndX() const noexcept { return FSelEndX; }
    int SelEndY() const noexcept { return FSelEndY; }
    bool TextAsAscii() const noexcept { return FTextAsAscii; }
    void SetTextAsAscii(bool value);
    bool UpdateSelection() const noexcept { return FUpdateSelection; }
    void SetUpdateSelection(bool value) noexcept { FUpdateSelection = value; }
    int ZoomIncreaseValue() const noexcept { return FZoomIncreaseValue; }
    void SetZoomIncreaseValue(int value) noexcept { FZoomIncreaseValue = value; }
    bool AnsiActive() const noexcept { return FAnsiActive; }
    int HexCurX() const noexcept { return FHexCurX; }
    int CharWidth() const noexcept { return FCharWidth; }
    int CharHeight() const noexcept { return FCharHeight; }
    const QRect& HexRect() const noexcept { return FHexRect; }
    const QRect& AnsiRect() const noexcept { return FAnsiRect; }
    const QRect& DataRect() const noexcept { return FRect; }
    const QRect& FocusRect() const noexcept { return FFocusRect; }
    // The caret cell last placed (empty while hidden).
    const QRect& CaretCell() const noexcept { return FCaretCell; }
    // Character column of a unit's first digit inside the hex column, and back.
    int HexColumnOfUnit(int column) const;
    int UnitOfHexColumn(int x) const;
    // Reads the row that begins at `firstUnit` (from 1) and draws it into R when bDraw; true when it holds
    // BytesPerRow units. The hint carries the store position from row to row ((-1, -1): search from the start).
    bool DrawRows(QPainter* canvas, std::int64_t firstUnit, int row, const QRect& R, QPoint& hint, bool bDraw);
    // The text of one row as shown (address, hex column, two blanks, text column).
    QString GetTextFromLine(int line);
    void PrintRow(QPainter& canvas, int row, const QRect& R, QPoint& hint, bool bDraw) override;
    QString PrintSample() override;
    void RedrawLine(int line);
    void RedrawLinesFrom(int line);
    // Rows drawn (not only read) by the last paint.
    int LastDrawnRows() const noexcept { return FLastDrawnRows; }
    int LastFirstDrawnRow() const noexcept { return FLastFirstDrawnRow; }
    // Glyphs copied as pre-drawn cells (on by default); off, every glyph is drawn by the painter. The two
    // pictures are the same.
    bool CopyCells() const noexcept { return FCopyCells; }
    void SetCopyCells(bool value) noexcept { FCopyCells = value; FLetInvalidate = true; }

    // ---- caret, moves and selection ----
    void MakeCaret() override;
    void PlaceCaret(bool bShow) override;
    QRect CaretCellRect(int column, int row) const;
    void DrawFocusRect(const QRect& r, bool bDraw);
    void MoveCaretLeft(TShiftState shift);
    void MoveCaretRight(TShiftState shift, int step);
    void MoveCaretUp(TShiftState shift);
    void MoveCaretDown(TShiftState shift);
    void MoveToBeginOfLine(bool bSelect);
    void MoveToEndOfLine(bool bSelect);
    void MoveToBeginOfDocument(bool bSelect);
    void MoveToEndOfDocument(bool bSelect);
    void acnScrollPageDown();
    void acnScrollPageUp();
    void acnSelectPageDown();
    void acnSelectPageUp();
    bool HexGotoAddress(std::int64_t nPos, bool bExtendSelection);
    void HexMoveToMemoPos(bool bSelect) override;
    void HexSelectCurrentRow();
    void SetActiveArea(bool bHexArea);
    void ToggleActiveArea();
    void HexKeyDown(Word& Key, TShiftState Shift) override;
    void HexMouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    // A click on the column header: a binary document's cells switch between one and two bytes (false in a
    // text document, whose cells are its units).
    bool ToggleCellWidth();
    void HexMouseMove(TShiftState Shift, int X, int Y) override;
    void HexMouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    void OnTimer();
    int TimerInterval() const;   // the auto-scroll timer's current interval (0 while stopped)
    void SetSelection();         // text caret and selection to the hex view
    void SyncTextPosition() override;   // hex caret or selection to the text view
    std::int64_t GetSelectionLength() const override;
    int CharValueAtCursor() const override;
    void SetCursor(QPoint client) override;
    // Selects everything (the editor's select-all in hex view).
    void SelectAll() override;

    // ---- editing ----
    void HexKeyPress(QChar& Key) override;
    void DeleteAtCaret();
    void BackspaceUnit();
    void InsertBreakOrTab(int key);
    void DeleteSelection(bool bRepaint);
    void CollapseSelection();

    // ---- the core's hand-over ----
    void HexPaint(QPainter& target) override;
    void SwitchedOn() override;
    void SwitchedOff() override;
    void AfterTextChange() override;
    int RowHeight() const override { return FCharHeight; }
    int ColumnWidth() const override { return FCharWidth; }
    int DataHeight() const override { return FRect.height(); }

    // ---- plain copy, cut and paste (QvHexViewClipboard.cpp) ----
    // The selection's raw text; in a binary document the bytes go to the clipboard as they are under
    // kBytesMime with a Latin-1 text twin. The host's OnClipboard handler may take the text over.
    QString CopyToClipboard() override;
    QString CutToClipboard() override;
    // The clipboard's bytes (binary document, when offered) or its text replaces the selection.
    void PasteFromClipboard() override;
    static constexpr const char* kBytesMime = "application/x-quillon-bytes";

    // ---- copying the selection as the text column, source arrays, HTML and RTF (QvHexViewCopyAs.cpp) ----
    // The selected units: with bHexTextData a line break of a text document is one unit (13, 10, 12 for CR LF),
    // otherwise the document's own break; in a binary document one character per byte.
    QString GetSelText(bool bHexTextData) const;
    // The selection as the text column shows it (ANSI or ASCII rendering); formatted: cut into rows of
    // BytesPerRow characters, each full row followed by sAdd and CR LF.
    QString GetaAnsiAsciiText(bool bAnsi, const QString& sAdd, bool bFormatted) const;
    void CopyAsAnsiToClipboard();
    void CopyAsBasicToClipboard();
    void CopyAsCSharpToClipboard();
    void CopyAsCToClipboard();
    void CopyAsJavaToClipboard();
    void CopyAsPascalToClipboard();
    void CopyAsHtmlToClipboard();
    void CopyAsRTFToClipboard();
    // The texts those commands put on the clipboard (Format: 0 Basic, 1 C#, 2 C, 3 Java, 4 Pascal).
    QString CopyAsArrayText(int Format);
    QString CopyAsHtmlText();
    void CopyAsRTFText(QString& Rtf, QString& Plain);

private:
    void OrderedSelection(std::int64_t& Start, std::int64_t& End) const;
    QString SelectedUnits() const;
    bool PutCopyAsText(const QString& Text, const QString& Rtf);
    std::int64_t DataEnd() const;   // TotalHexCount
    int DataEndRow() const;
    int DataEndColumn() const;
    bool RowHoldsData(int row) const;
    void LoadCaretRowText();
    void ReadHexRow(std::int64_t firstUnit, int count, QString& buffer, int& textEnd, QPoint& hint);
    void SetHexFont(QFont& font, bool bPaint) const;
    void Measure(QFont& font);
    void Layout();
    void CollapseForMove(TShiftState shift);
    void FinishMove(TShiftState shift, int oldRow, bool bRedrawEndRow);
    void NotifySelection();
    void SelectToCaret(bool extend);
    void ScrollRows(int count);
    void ScrollColumns(int count);
    int VisibleRows() const;
    int VertBarWidth() const;
    bool VertBarVisible() const;
    bool FocusedForCaret() const;
    void ClampAtDataEnd(bool bOverwrite);
    // The text position of unit offset o where an edit acts, with the editor's caret set there.
    void SetEditPosition(std::int64_t o);
    std::int64_t CaretOffset() const { return std::int64_t(FAnsiCurY) * FBytesPerRow + FAnsiCurX; }
    bool IsText() const;
    void DrawRuler(QPainter& p);
    // The first switch-on's count and layout, when no paint has made them yet.
    void EnsureInitialised();
    void Repaint();

    // Fields in the order the view's model lists them.
    bool FAnsiActive = false;
    int FAnsiCurX = 0, FAnsiCurY = 0;
    QRect FAnsiRect;
    QString FBuffer;
    int FBytesPerRow = 16;
    bool FCaretVisible = false;
    int FCaretX = 65535, FCaretY = 65535;
    int FCharHeight = 10, FCharWidth = 10;
    QString FCurrentTextString;
    int FFGutterWidth = 100;
    QRect FFocusRect{QPoint(-1, -1), QPoint(-1, -1)};
    int FHexChars = 2;
    int FHexCurX = 0, FHexCurY = 0;
    QRect FHexRect;
    bool FLeftButtonDown = false;
    bool FLetInvalidate = true;
    TQvMemo* FMemo;
    TQvCustomMemo* FCore;   // the same editor, as the core whose fields the view reads
    QRect FRect;
    int FRulerHeight = 15;
    QString FRulerString;
    QTimer* FScrollTimer = nullptr;   // a child of the editor
    int FSelEndX = 0, FSelEndY = 0, FSelStartX = 0, FSelStartY = 0;
    bool FTextAsAscii = false;
    int FTimerInterval = 100;
    bool FUpdateSelection = false;
    int FX = 0, FY = 0;
    int FZoomIncreaseValue = 0;
    // Of this implementation: the placed caret cell, the paint counters, the scratch row, a drag's column.
    QRect FCaretCell;
    int FLastDrawnRows = 0, FLastFirstDrawnRow = -1;
    QString FScratch;
    bool FDragInHex = true;
    bool FInitialised = false;
    bool FPainting = false;   // inside HexPaint: placements repaint nothing (the paint draws them)
    QFont FPaintFont;
    int FPaintedBpr = 0, FPaintedHexChars = 0;
    bool FCopyCells = true;
    const TQvHexPixels* FPixels = nullptr;   // the picture's pixels while HexPaint draws rows
};
