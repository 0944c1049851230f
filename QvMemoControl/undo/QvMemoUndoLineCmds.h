// Undo records of the full editor's whole-line commands: moving, joining, duplicating, deleting blank, duplicate,
// bookmarked and trailing blank lines, compressing, aligning columns and sorting.
//
// Positions are logical lines, as everywhere in the undo list. Records whose redo runs the command again reach it
// through IQvMemoUndoHost::RunLineCommand (the editor selects the stored range first); a host without the command
// gets the stored result put back where the record holds enough to do so. Every record keeps its data as typed
// fields and Assign copies all of it, so that an editor that takes another's history over undoes what the source
// would.
#pragma once

#include "QvMemoUndo.h"

#include <QList>
#include <QStringList>

// One line a command deleted: its logical line number at the moment of its deletion (after the deletions before
// it, so two neighbours deleted at line 3 are both 3) and its text.
struct TDeletedLine {
    int Line = 0;
    QString Text;
    bool operator==(const TDeletedLine&) const = default;
};

// The moves: the selection is the moved block in its new place. Both directions select a block and run the
// opposite or the same move again.
class TMoveLinesUndoBase : public TSelUndo {
protected:
    // Selects the block of the stored span starting at row first, then runs the move.
    void SelectAndMove(int first, bool bUp, bool bUndo);
};

class TMoveLinesUpUndo : public TMoveLinesUndoBase {
public:
    TMoveLinesUpUndo() { FAction = QStringLiteral("026"); }
    QV_UNDO_CLASS(TMoveLinesUpUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

class TMoveLinesDownUndo : public TMoveLinesUndoBase {
public:
    TMoveLinesDownUndo() { FAction = QStringLiteral("025"); }
    QV_UNDO_CLASS(TMoveLinesDownUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// ZipText: the joined lines before the join (CR LF between them); NumLines: the empty lines the join passed over
// (the lines the join left after the first one). The selection is the joined range. Undo puts the lines back
// directly (not through a text insertion), so that the change marks and the lines' own marks return exactly.
class TJoinLinesUndo : public TSelUndo {
public:
    TJoinLinesUndo() { FAction = QStringLiteral("024"); }
    QV_UNDO_CLASS(TJoinLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(int, NumLines)
    QV_UNDO_PROPERTY(bool, NoSpace)
    QV_UNDO_PROPERTY(bool, RemoveLeadingSpaces)
    QV_UNDO_PROPERTY(bool, SkipBlankLines)
    // The lines the join marked changed (the first of each joined group), numbered as before the join.
    const QList<int>& MarkedLines() const { return FMarkedLines; }
    void SetMarkedLines(QList<int> lines) { FMarkedLines = std::move(lines); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    QList<int> FMarkedLines;
    int FNumLines = 0;
    bool FNoSpace = false, FRemoveLeadingSpaces = false, FSkipBlankLines = false;
};

// The common part of the records that delete whole lines and put them back.
class TDeletedLinesUndo : public TSelUndo {
public:
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    const QList<TDeletedLine>& Deleted() const { return FDeleted; }
    void AddDeleted(int line, const QString& text) { FDeleted.append({line, text}); }
    void SetDeleted(QList<TDeletedLine> lines) { FDeleted = std::move(lines); }

protected:
    // Deletes the stored lines again / puts them back, in one pass where the editor offers it; the answer is the
    // first row touched (-1: nothing). bWithRows: a deletion takes the line's continuation rows too.
    int DeleteAgain(IQvMemoUndoHost* memo) const;
    int PutBack(IQvMemoUndoHost* memo) const;
    // The change marks the deletion gave the line before every deleted one (number - 1 at the moment of its
    // deletion): set again after DeleteAgain, taken back after PutBack.
    void MarkLinesBefore(IQvMemoUndoHost* memo, bool bAfterPutBack) const;
    // A whole direct step: the lines out again (bPutBack false) or back, with the marks of the lines before them.
    void LinesStep(bool bPutBack, bool bClearStyles) const;
    // The common ending of a direct step: OnMemoChange, styles from the first row, LinesChanged.
    static void EndStep(IQvMemoUndoHost* memo, int firstRow, bool bClearStyles);

    QList<TDeletedLine> FDeleted;
};

// Blank lines deleted from the selection rows (or the document): the selection is the processed range.
class TDeleteBlankLinesUndo : public TDeletedLinesUndo {
public:
    TDeleteBlankLinesUndo() { FAction = QStringLiteral("022"); }
    QV_UNDO_CLASS(TDeleteBlankLinesUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// Runs of blank lines shrunk; the selection is the one before the command.
class TCompressLinesUndo : public TDeletedLinesUndo {
public:
    TCompressLinesUndo() { FAction = QStringLiteral("030"); }
    QV_UNDO_CLASS(TCompressLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, PreserveOneBlankLine)
    // The lines the command marked changed (the lines it kept that hold text), numbered as before it.
    const QList<int>& MarkedLines() const { return FMarkedLines; }
    void SetMarkedLines(QList<int> lines) { FMarkedLines = std::move(lines); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FPreserveOneBlankLine = false;
    QList<int> FMarkedLines;
};

// Count copies of the caret's line inserted below it: caret before on the line, after on the last copy.
class TDuplicateLinesExUndo : public TUndo {
public:
    TDuplicateLinesExUndo() { FAction = QStringLiteral("007"); }
    QV_UNDO_CLASS(TDuplicateLinesExUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(int, Count)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    int FCount = 0;
};

// Bookmarked lines deleted, each with its continuation rows; undo gives the lines their marks back.
class TDelBookmarkedLinesUndo : public TDeletedLinesUndo {
public:
    TDelBookmarkedLinesUndo() { FAction = QStringLiteral("021"); }
    QV_UNDO_CLASS(TDelBookmarkedLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // The marks of the deleted lines, in the order of Deleted().
    struct TLineMarks {
        int Bookmark = -1;   // 0-9, -1: none
        int Offset = -1;     // the bookmark's screen row when it was set
        bool Linemark = false;
        bool operator==(const TLineMarks&) const = default;
    };
    const QList<TLineMarks>& Marks() const { return FMarks; }
    void SetMarks(QList<TLineMarks> marks) { FMarks = std::move(marks); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    QList<TLineMarks> FMarks;
};

// One line the column alignment rewrote: its logical line and its text before.
struct TAlignedLine {
    int Line = 0;
    QString Text;
    bool operator==(const TAlignedLine&) const = default;
};

// Carets: first and last line of the range; the command's options for the replay.
class TAlignColumnsUndo : public TSelUndo {
public:
    TAlignColumnsUndo() { FAction = QStringLiteral("017"); }
    QV_UNDO_CLASS(TAlignColumnsUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(int, aSize)
    QV_UNDO_PROPERTY(bool, ColMode)
    QV_UNDO_PROPERTY(bool, RemoveString)
    QV_UNDO_PROPERTY(QString, SeparatorString)
    QV_UNDO_PROPERTY(bool, UseTab)
    const QList<TAlignedLine>& Lines() const { return FLines; }
    void AddLine(int line, const QString& before) { FLines.append({line, before}); }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    int FaSize = 4;
    bool FColMode = false, FRemoveString = false;
    QString FSeparatorString;
    bool FUseTab = false;
    QList<TAlignedLine> FLines;
};

// Count empty lines removed at the document's end.
class TDeleteTrailingBlankLinesUndo : public TSelUndo {
public:
    TDeleteTrailingBlankLinesUndo() { FAction = QStringLiteral("030"); }
    QV_UNDO_CLASS(TDeleteTrailingBlankLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(int, Count)

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    int FCount = 0;
};

// Rows deleted one by one (duplicates): each with its index at the moment of deletion. Unique: the duplicate
// removal of a sort, undone together with the sort's record before it.
class TDeleteLinesUndo : public TDeletedLinesUndo {
public:
    TDeleteLinesUndo() { FAction = QStringLiteral("031"); }
    QV_UNDO_CLASS(TDeleteLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, Unique)
    bool ChainsUndo() const override { return FUnique; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FUnique = false;
};

// A sort of the selected lines: entry k of Order is the line index (counted from the range start) that the line
// now at range start + k had before the sort; Dropped: lines the sort took out, each with the index to put it back
// at. Unique: a duplicate removal follows as its own record, redone together with this one.
class TSortUndo : public TSelUndo {
public:
    TSortUndo() { FAction = QStringLiteral("034"); }
    QV_UNDO_CLASS(TSortUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, Unique)
    const QList<int>& Order() const { return FOrder; }
    void SetOrder(QList<int> order) { FOrder = std::move(order); }
    const QList<TDeletedLine>& Dropped() const { return FDropped; }
    void AddDropped(int line, const QString& text) { FDropped.append({line, text}); }
    bool ChainsRedo() const override { return FUnique; }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    // Puts the range's lines in the order given: the line at start + k takes the one at start + from[k].
    static void Permute(IQvMemoUndoHost* memo, int startLine, const QList<int>& from);

    bool FUnique = false;
    QList<int> FOrder;
    QList<TDeletedLine> FDropped;
};
