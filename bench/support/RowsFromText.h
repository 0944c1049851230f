// A corpus file's text as the rows of a line store, LF or CR LF breaks, without the store's loader.
#pragma once

#include "QvMemoControl/QvMemoStrings.h"

#include <QStringView>

inline void FillRowsFromText(TQvMemoStrings& lines, QStringView text)
{
    lines.Clear();
    while (!text.isEmpty()) {
        const qsizetype e = text.indexOf(u'\n');
        const QStringView row = e < 0 ? text : text.left(e);
        lines.AppendRow(row.endsWith(u'\r') ? row.chopped(1) : row);
        text = e < 0 ? QStringView() : text.mid(e + 1);
    }
}
