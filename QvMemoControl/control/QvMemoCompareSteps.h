// The compare-mode steps of the edits: filler rows an edit removes are remembered in its undo record (which puts them
// back), and the compare-sync flag of the undo list follows edits that change the line count.
#pragma once

#include "QvMemo.h"

#include <algorithm>

// Each filler row of rows y0..y1 (about to be deleted with them) noted in the record.
inline void CompareNoteFillers(TQvCustomMemo& m, TUndo& u, int y0, int y1)
{
    if (!m.TextDiffMode()) return;
    for (int y = std::max(0, y0); y <= y1 && y < m.LineCount(); ++y)
        if (!m.LineEnabled(y)) u.AddDisabledLine(y, m.LineDiffKind(y));
}

// The filler rows at row y (and those that move up into it) noted in the record and removed.
inline void CompareTakeFillersAt(TQvCustomMemo& m, TUndo& u, int y)
{
    if (!m.TextDiffMode()) return;
    while (y >= 0 && y < m.LineCount() && m.LineCount() > 1 && !m.LineEnabled(y)) {
        u.AddDisabledLine(y, m.LineDiffKind(y));
        m.Lines()->DoDelete(y);
    }
}

// True when the shared compare list is in sync (read before the record is added).
inline bool CompareInSync(TQvCustomMemo& m)
{
    TQvUndoList* l = m.InternalUndoList();
    return m.TextDiffMode() && l && l->TextDiffInSync();
}

// After the record was added: an edit that changed the line count ends the sync.
inline void CompareSyncAfter(TQvCustomMemo& m, bool wasInSync, bool lineCountChanged)
{
    if (!wasInSync) return;
    if (TQvUndoList* l = m.InternalUndoList()) l->SetTextDiffInSync(!lineCountChanged);
}
