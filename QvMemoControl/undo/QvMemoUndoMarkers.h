// Marker records that bracket macro runs, script runs and multi-caret edits into one undo step.
#pragma once

#include "QvMemoUndo.h"

#include <vector>

// Markers change nothing themselves: the list recognises them and runs the group.
class TUndoMarker : public TUndo {
public:
    bool IsMarker() const final { return true; }

protected:
    void PerformUndo() override {}
    void PerformRedo() override {}
};

class TMacroStartUndo : public TUndoMarker {
public:
    TMacroStartUndo() { FAction = QStringLiteral("032"); }
    QV_UNDO_CLASS(TMacroStartUndo)
};

class TMacroEndUndo : public TUndoMarker {
public:
    TMacroEndUndo() { FAction = QStringLiteral("033"); }
    QV_UNDO_CLASS(TMacroEndUndo)
};

// The one list entry of a script run: it holds the run's records, oldest first.
class TScriptStartUndo : public TUndoMarker {
public:
    TScriptStartUndo() { FAction = QStringLiteral("035"); }
    QV_UNDO_CLASS(TScriptStartUndo)
    std::vector<std::unique_ptr<TUndo>>& Items() { return FItems; }

private:
    std::vector<std::unique_ptr<TUndo>> FItems;
};

class TScriptEndUndo : public TUndoMarker {
public:
    TScriptEndUndo() { FAction = QStringLiteral("036"); }
    QV_UNDO_CLASS(TScriptEndUndo)
};

// Base of the two multi-caret markers: the editor's extra carets before (start) or after (end) the edit.
class TMultiEditUndo : public TUndoMarker {
public:
    void SetCursorList(const QList<TMultiCursorPos>& ls) { FCursorList = ls; }
    const QList<TMultiCursorPos>& CursorList() const { return FCursorList; }
    // Gives the editor the stored carets; the last one also sets its selection and caret.
    void RestoreCursorList(IQvMemoUndoHost* memo) const;

private:
    QList<TMultiCursorPos> FCursorList;
};

class TMultiEditStartUndo : public TMultiEditUndo {
public:
    QV_UNDO_CLASS(TMultiEditStartUndo)
};

class TMultiEditEndUndo : public TMultiEditUndo {
public:
    QV_UNDO_CLASS(TMultiEditEndUndo)
};
