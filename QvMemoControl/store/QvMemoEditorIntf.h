// What the text store and its companions ask of the editor that owns them; the editor control implements it.
#pragma once

#include <QFont>
#include <QString>

struct TStyle;

// Pure interface: the store never includes the editor widget. Rows and columns count from 0.
class IQvMemoEditor {
public:
    virtual ~IQvMemoEditor() = default;

    // Caret and view.
    virtual int CurX() const = 0;
    virtual void SetCurX(int x) = 0;
    virtual int CurY() const = 0;
    virtual void SetCurY(int y) = 0;
    virtual int TopLine() const = 0;          // first visible row
    virtual int RealTopLine() const = 0;      // logical line of TopLine
    virtual void SetRealTopLine(int line) = 0;

    // Refresh and whole-store reactions.
    virtual void SetLetRefresh(bool value) = 0;
    virtual void LinesChanged(bool bRedraw, bool bNew, bool bSetCaret) = 0;
    virtual void Refresh() = 0;
    virtual void SetSyntaxUpdate(bool value) = 0;

    // Folding and highlighter states.
    virtual bool RegionNodes() const = 0;
    virtual bool AllowNodes() const = 0;
    virtual void CheckForNodes(int fromLine) = 0;
    virtual void GetUpStyle(TStyle& style, int line, bool bFolding) = 0;
    // Rows between the two indexes that are not folded away (plain difference in hex view or binary mode).
    virtual int GetVisibleLines(int from, int to) = 0;

    // Text settings.
    virtual bool PreserveTab() const = 0;
    virtual int TabSize() const = 0;
    virtual bool BinaryMode() const = 0;
    virtual bool HexView() const = 0;
    virtual bool HexTextAsAscii() const = 0;
    virtual bool IsASCII() const = 0;
    virtual bool TextDiffMode() const = 0;

    // Word wrap settings.
    virtual bool WordWrap() const = 0;
    virtual bool ForceWrap() const = 0;
    virtual void SetForceWrap(bool value) = 0;
    virtual int ForcewrapLength() const = 0;
    // A row of the store became longer than ForcewrapLength (an edit or a new row, not a load or a rewrap): the
    // editor gives it the rows a loaded line of that length gets. Called under the store's lock: note, never edit.
    virtual void LongRowStored(int row, qsizetype length) {}
    // The store's text changed (a row's text, rows inserted, removed or moved, a line break) since the editor last
    // took the note (TQvMemoStrings::TakeTextEditNote): told once per note, from the store's edit primitives, so
    // that whoever keeps a copy of the text (a language server) hears of every change, whatever made it. Called
    // under the store's lock: note, never edit.
    virtual void TextEdited() {}
    virtual bool HardWrapAtRightMargin() const = 0;
    virtual bool WrapAtColumn() const = 0;
    virtual int WrapAtColumnValue() const = 0;
    virtual bool WrapAtRightMargin() const = 0;
    virtual int RightMargin() const = 0;
    virtual bool WrapAtAbsoluteMargin() const = 0;
    virtual bool WrapAtComplexBreakpoints() const = 0;
    virtual bool MonospacedFont() const = 0;
    virtual bool IndentWrappedLines() const = 0;
    virtual int CellSize() const = 0;          // width of one character cell in pixels
    virtual bool OpeningFile() const = 0;
    virtual int VisiblePosCount() const = 0;   // character cells visible in the window
    virtual void SetWordWrapHScroll(bool value) = 0;
    virtual QFont Font() const = 0;            // the editor font, measured through Qt for pixel wrapping

    // Column and break helpers (QvMemoWrapHelpers.h has implementations an editor may forward to).
    // Character index (0-based) of visual column `column` in `text`, tabs expanded.
    virtual int ToRealStringPos(int column, const QString& text) const = 0;
    // Character index of visual column `column` on `text` (line is the row, or 0 when the text is given).
    virtual int ToRealCursorPos(int line, int column, const QString& text) const = 0;
    // 1-based position after which a row ends; see QvMemoWrapHelpers.h for the contracts.
    virtual int FindLineBreak(const QString& W, int nMargin, int nOffset) const = 0;
    virtual int FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const = 0;

    // Compare mode: what the store's compare operations tell the editor (nothing for hosts without it).
    virtual void TextDiffAllowEvent(bool value) {}     // AllowTextDiffEvent
    virtual void TextDiffEnter() {}                     // TextDiffMode on when it is off
    virtual void TextDiffPlaceView(int topLine, int curY) {}   // after fillers went: TopLine and CurY when changed
    virtual void TextDiffRepaint(bool bForceMap) {}     // the map redrawn (forced), refresh allowed, repainted
};
