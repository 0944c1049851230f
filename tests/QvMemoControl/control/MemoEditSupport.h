// Helpers of the editing tests: a control with a given text and a clean undo history, and its lines.
#pragma once

#include "MemoTestSupport.h"

#include <memory>

inline std::unique_ptr<TRecordingMemo> EditMemo(const QStringList& lines)
{
    auto m = std::make_unique<TRecordingMemo>();
    m->SetLinesText(lines);
    m->SetTextCursor(0, 0, true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

inline QStringList MemoLines(const TQvCustomMemo& m)
{
    QStringList out;
    for (int i = 0; i < m.LineCount(); ++i) out << m.LineText(i);
    return out;
}

struct TCaret {
    int x, y;
    bool operator==(const TCaret&) const = default;
};
inline TCaret CaretOf(const TQvCustomMemo& m) { return {m.CurX(), m.CurY()}; }
inline void PrintTo(const TCaret& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }

// Undo steps available: records not yet undone.
inline int UndoSteps(TQvCustomMemo& m) { return m.InternalUndoList()->Count() - m.InternalUndoList()->Pos(); }

// The selection's anchor and moving end.
struct TSel {
    int sx, sy, ex, ey;
    bool operator==(const TSel&) const = default;
};
inline TSel SelOf(const TQvCustomMemo& m) { return {m.SelStartX(), m.SelStartY(), m.SelEndX(), m.SelEndY()}; }
inline void PrintTo(const TSel& s, std::ostream* os)
{
    *os << "(" << s.sx << "," << s.sy << ")-(" << s.ex << "," << s.ey << ")";
}
