// Undo records of the line commands: trailing blanks, hard-wrap splits, code-page changes and hex editing.
//
// Positions are logical lines and columns, as everywhere in the undo list; rows are worked out while a step
// runs. Every record carries its own data as typed fields, and Assign copies all of it, so that an editor
// that takes another's history over undoes exactly what the source would.
#pragma once

#include "QvMemoUndo.h"

#include <QList>
#include <QStringList>

// UndoText = the removed blanks, UndoCurY0 = the line.
class TRemoveTrailingUndo : public TSelUndo {
public:
    TRemoveTrailingUndo() { FAction = QStringLiteral("027"); }
    QV_UNDO_CLASS(TRemoveTrailingUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};

// One break a split made: the logical line split (numbered after the earlier breaks of the same command) and
// the 1-based position where the second part began.
struct TSplitPoint {
    int Line = 0;
    int Pos = 1;
    bool operator==(const TSplitPoint&) const = default;
};

class TSplitLinesUndo : public TSelUndo {
public:
    TSplitLinesUndo() { FAction = QStringLiteral("029"); }
    QV_UNDO_CLASS(TSplitLinesUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, HardWrap)
    QV_UNDO_PROPERTY(bool, HardWrapIndent)
    const QList<TSplitPoint>& Points() const { return FPoints; }
    void AddPoint(int line, int pos) { FPoints.append({line, pos}); }
    // The stored form of the list: "line|pos|" per break.
    QString PointsText() const;
    QList<std::pair<int, int>> PointPairs() const;

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FHardWrap = false, FHardWrapIndent = false;
    QList<TSplitPoint> FPoints;
};

// A change of the document's code page, byte-order mark or ASCII flag; Lines holds the document's lines before
// a conversion that rewrote them (HasLines false when only the settings changed).
class TConvertCodepageUndo : public TSelUndo {
public:
    TConvertCodepageUndo() { FAction = QStringLiteral("039"); }
    QV_UNDO_CLASS(TConvertCodepageUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    QV_UNDO_PROPERTY(bool, asciiFrom)
    QV_UNDO_PROPERTY(bool, asciiTo)
    QV_UNDO_PROPERTY(bool, bomFrom)
    QV_UNDO_PROPERTY(bool, bomTo)
    QV_UNDO_PROPERTY(int, cpFrom)
    QV_UNDO_PROPERTY(int, cpTo)
    bool HasLines() const { return FHasLines; }
    const QStringList& Lines() const { return FLines; }
    void SetLines(const QStringList& lines)
    {
        FLines = lines;
        FHasLines = true;
    }

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    bool FasciiFrom = false, FasciiTo = false, FbomFrom = false, FbomTo = false;
    int FcpFrom = 0, FcpTo = 0;
    bool FHasLines = false;
    QStringList FLines;
};

// Format > File format: the document's line-break type, and every row's break as it was (a file of mixed
// breaks gets them back).
class TLineBreakUndo : public TSelUndo {
public:
    TLineBreakUndo() { FAction = QStringLiteral("40000"); }
    QV_UNDO_CLASS(TLineBreakUndo)
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // Takes the memo's breaks as they are now, before the change to type `to`.
    void Take(IQvMemoUndoHost* memo, int to);

protected:
    void PerformUndo() override;
    void PerformRedo() override;

private:
    int FTypeFrom = 0, FTypeTo = 0;
    QByteArray FBreaksFrom;
};

// Entering or leaving hex editing of a modified document: the host switches the view.
class TEnterHexEditUndo : public TUndo {
public:
    TEnterHexEditUndo() { FAction = QStringLiteral("040"); }
    QV_UNDO_CLASS(TEnterHexEditUndo)

protected:
    void PerformUndo() override;
    void PerformRedo() override;
};
