// The undo record of edits that may touch every line at once: replace all and the whole-text tools.
//
// It keeps a typed description whose form says how to take the edit back and apply it again:
//   WholeText       the changed pieces with their 1-based positions in the old and the new text (LF breaks), the
//                   logical lines the edit inserted or deleted, and one change counter and saved flag per line;
//                   pieces inside single lines are set in their rows; otherwise the text is rebuilt in one pass
//                   and set once.
//   MatchList       each replaced place (line, 1-based column before any replacement, found text) with its own
//                   replacement, so a regular-expression replace all with texts differing per place comes back.
//   TrailingBlanks  per line, the blanks removed from its end.
//   Tool forms      per changed line its old text; redo runs the tool again through the editor.
// Texts are kept as they are (no separators), so any character in them comes back unchanged.
#pragma once

#include "QvMemoUndo.h"

#include "common/ReplacePiece.h"

#include <vector>

struct TReplaceAllToolOptions {
    int StartLine = 0, EndLine = 0, Increment = 0;
    QString StartString, EndString;
    bool NonBlankStart = false, SkipBlankLines = false, TrimStart = false, TrimEnd = false;
};

class TReplaceAllUndo : public TUndo {
public:
    enum TForm {
        rafWholeText,
        rafTrailingBlanks,
        rafTabsToSpaces = 5,
        rafSpacesToTabs = 6,
        rafLeadingSpacesToTabs = 7,
        rafRemoveCharacters = 8,
        rafInsertText = 11,
        rafRemoveZeroWidth = 12,
        rafMatchList = 100,
    };
    using TPiece = TReplacePiece;
    struct TPlace {
        int Line = 0, Column = 0;        // column 1-based, in the line before any replacement
        QString Found, Replacement;
    };
    struct TLineText {
        int Line = 0;
        QString Text;
    };

    TReplaceAllUndo() { FAction = QStringLiteral("016"); }
    QV_UNDO_CLASS(TReplaceAllUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    void Undo() override;
    void Redo() override;

    TForm Form() const { return FForm; }
    void SetForm(TForm value) { FForm = value; }
    // Whole text: pieces in text order; the lines the edit inserted ('+') or deleted ('-').
    std::vector<TPiece>& Pieces() { return FPieces; }
    void SetLineList(QChar sign, std::vector<int> lines) { FLineSign = sign; FLines = std::move(lines); }
    // Match list: places in text order.
    std::vector<TPlace>& Places() { return FPlaces; }
    // Trailing blanks: the removed blanks per line; tool forms: the old text per line.
    std::vector<TLineText>& LineTexts() { return FLineTexts; }
    QString& ToolCharacters() { return FToolCharacters; }
    TReplaceAllToolOptions& ToolOptions() { return FToolOptions; }

    void SetChangedLineCount(int count);
    void SetChangedLine(int index, bool bSaved, int nChangeValue);
    int LineCount() const { return FLineCount; }
    const std::vector<int>& ChangedLinesArray() const { return FChangedLinesArray; }
    const std::vector<bool>& SavedChangedLinesArray() const { return FSavedChangedLinesArray; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    void Step(bool bUndo);
    void WholeTextStep(IQvMemoUndoHost* memo, bool bUndo);
    void SetWholeText(IQvMemoUndoHost* memo, bool bUndo, const QString& T);
    void MatchListStep(IQvMemoUndoHost* memo, bool bUndo);
    void TrailingBlanksStep(IQvMemoUndoHost* memo, bool bUndo);
    void ToolUndo(IQvMemoUndoHost* memo);

    TForm FForm = rafWholeText;
    std::vector<TPiece> FPieces;
    QChar FLineSign;
    std::vector<int> FLines;
    std::vector<TPlace> FPlaces;
    std::vector<TLineText> FLineTexts;
    QString FToolCharacters;
    TReplaceAllToolOptions FToolOptions;
    std::vector<int> FChangedLinesArray;
    std::vector<bool> FSavedChangedLinesArray;
    int FLineCount = 0;
};
