// A stand-in editor for the text-store tests: plain settable fields behind the editor interface.
#pragma once

#include "QvMemoControl/store/QvMemoEditorIntf.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"
#include "QvMemoControl/store/QvMemoWrapHelpers.h"

#include <QFont>
#include <QStringList>
#include <ostream>

// Lets a test put an editor into a chosen state and then read back what the store did to it.
// Getters return the public fields as they stand, and the setters write to the same fields, so
// values flow both ways without any layout or painting. Notifications append a line of text to
// FCalls, which a test can compare as an ordered list; nothing here clears it between steps.
// Position and wrap conversions go to the Qv helper functions instead of canned answers. PrintTo
// is found by GoogleTest through the argument's namespace, so a failed comparison shows a QString
// as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TQvMemoTestHost : public IQvMemoEditor {
public:
    // FTopLine and FRealTopLine are independent: SetRealTopLine() changes only the latter, so a
    // test that needs them to agree sets both.
    int FCurX = 0, FCurY = 0, FTopLine = 0, FRealTopLine = 0;
    bool FLetRefresh = true, FSyntaxUpdate = false, FRegionNodes = false, FAllowNodes = false;
    bool FPreserveTab = true, FBinaryMode = false, FHexView = false, FHexTextAsAscii = false, FIsASCII = false;
    bool FTextDiffMode = false;
    int FTabSize = 4;
    bool FWordWrap = false, FForceWrap = false, FHardWrap = false, FWrapAtColumn = false;
    // The column and the right margin both start at 80; a test that must tell which one was used
    // has to give them different values.
    int FForcewrapLength = 10000, FWrapAtColumnValue = 80, FRightMargin = 80;
    bool FWrapAtRightMargin = false, FWrapAtAbsoluteMargin = false, FWrapAtComplexBreakpoints = false;
    bool FMonospacedFont = true, FIndentWrappedLines = false, FOpeningFile = false, FWordWrapHScroll = false;
    int FCellSize = 8, FVisiblePosCount = 40;
    QFont FFont;
    QStringList FCalls;   // names of the reactions the store asked for, in order

    int CurX() const override { return FCurX; }
    void SetCurX(int x) override { FCurX = x; }
    int CurY() const override { return FCurY; }
    void SetCurY(int y) override { FCurY = y; }
    int TopLine() const override { return FTopLine; }
    int RealTopLine() const override { return FRealTopLine; }
    void SetRealTopLine(int line) override { FRealTopLine = line; }

    // The entry carries no value, so switching off and on again leaves two equal entries;
    // FLetRefresh holds just the last one.
    void SetLetRefresh(bool value) override { FLetRefresh = value; FCalls << QStringLiteral("LetRefresh"); }
    void LinesChanged(bool r, bool n, bool c) override {
        // The casts turn the flags into digits: true, false, true is logged as
        // "LinesChanged(1,0,1)".
        FCalls << QStringLiteral("LinesChanged(%1,%2,%3)").arg(int(r)).arg(int(n)).arg(int(c));
    }
    void Refresh() override { FCalls << QStringLiteral("Refresh"); }
    void SetSyntaxUpdate(bool value) override { FSyntaxUpdate = value; FCalls << QStringLiteral("SyntaxUpdate(%1)").arg(int(value)); }

    bool RegionNodes() const override { return FRegionNodes; }
    bool AllowNodes() const override { return FAllowNodes; }
    void CheckForNodes(int from) override { FCalls << QStringLiteral("CheckForNodes(%1)").arg(from); }
    // Only the line is logged; the style passed by reference is left as the caller filled it.
    void GetUpStyle(TStyle&, int line, bool) override { FCalls << QStringLiteral("GetUpStyle(%1)").arg(line); }
    // Counts both ends and treats no line as hidden: 3 to 7 gives 5, and 5 to 4 gives 0.
    int GetVisibleLines(int from, int to) override { FCalls << QStringLiteral("GetVisibleLines"); return to - from + 1; }

    bool PreserveTab() const override { return FPreserveTab; }
    int TabSize() const override { return FTabSize; }
    bool BinaryMode() const override { return FBinaryMode; }
    bool HexView() const override { return FHexView; }
    bool HexTextAsAscii() const override { return FHexTextAsAscii; }
    bool IsASCII() const override { return FIsASCII; }
    bool TextDiffMode() const override { return FTextDiffMode; }

    bool WordWrap() const override { return FWordWrap; }
    bool ForceWrap() const override { return FForceWrap; }
    // Not logged in FCalls, like the cursor setters; a test sees the change in the field.
    void SetForceWrap(bool value) override { FForceWrap = value; }
    int ForcewrapLength() const override { return FForcewrapLength; }
    bool HardWrapAtRightMargin() const override { return FHardWrap; }
    bool WrapAtColumn() const override { return FWrapAtColumn; }
    int WrapAtColumnValue() const override { return FWrapAtColumnValue; }
    bool WrapAtRightMargin() const override { return FWrapAtRightMargin; }
    int RightMargin() const override { return FRightMargin; }
    bool WrapAtAbsoluteMargin() const override { return FWrapAtAbsoluteMargin; }
    bool WrapAtComplexBreakpoints() const override { return FWrapAtComplexBreakpoints; }
    bool MonospacedFont() const override { return FMonospacedFont; }
    bool IndentWrappedLines() const override { return FIndentWrappedLines; }
    int CellSize() const override { return FCellSize; }
    bool OpeningFile() const override { return FOpeningFile; }
    int VisiblePosCount() const override { return FVisiblePosCount; }
    // No getter here returns this value, so a test reads FWordWrapHScroll directly.
    void SetWordWrapHScroll(bool value) override { FWordWrapHScroll = value; }
    QFont Font() const override { return FFont; }

    int ToRealStringPos(int column, const QString& text) const override { return QvToRealStringPos(column, text, FTabSize); }
    // The line number is ignored, so the result depends on column, text and FTabSize alone.
    int ToRealCursorPos(int, int column, const QString& text) const override { return QvToRealStringPos(column, text, FTabSize); }
    // Margin and offset come from the caller; FRightMargin and FWrapAtColumnValue play no part
    // here.
    int FindLineBreak(const QString& W, int nMargin, int nOffset) const override { return QvFindLineBreak(W, nMargin, nOffset); }
    int FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const override {
        return QvFindLineBreakFromString(W, nMargin, nOffset);
    }
};
