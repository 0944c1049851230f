// Helpers of the word-wrap, layout and whole-text tests: window sizes in text columns and row dumps.
#pragma once

#include "MemoTestSupport.h"

#include <QStringList>

// Sizes the control so that exactly `cols` columns are visible (no gutter, no scroll bars yet).
inline void SetVisibleColumns(TQvCustomMemo& m, int cols, int height = 300)
{
    const int W = m.CellSizeRec().W;
    m.SetGutterWidth(0);
    m.resize(m.Margin() + (cols + 1) * W + W / 2, height);
}

inline QStringList Rows(const TQvCustomMemo& m)
{
    QStringList rows;
    for (int i = 0; i < m.LineCount(); ++i) rows << m.LineText(i);
    return rows;
}

// The logical lines, rebuilt from the rows.
inline QStringList LogicalLines(const TQvCustomMemo& m)
{
    QStringList lines;
    for (int i = 0; i < m.LineCount(); ++i) {
        if (i > 0 && m.GetWrapped(i))
            lines.last() += m.LineText(i);
        else
            lines << m.LineText(i);
    }
    return lines;
}
