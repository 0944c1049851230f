// A corpus file's text as the rows of a line store, LF or CR LF breaks, without the store's loader.
#pragma once

#include "QvMemoControl/store/QvMemoStrings.h"

#include <QStringView>

#include <cstdlib>

// The first QV_BENCH_LINES lines of text when that variable is set (a short run under an instruction counter,
// which runs the code many times slower); the whole text otherwise.
inline QStringView BenchLinesOf(QStringView text)
{
    const char* v = std::getenv("QV_BENCH_LINES");
    const long limit = v ? std::atol(v) : 0;
    if (limit <= 0) return text;
    qsizetype at = 0;
    for (long n = 0; n < limit && at >= 0; ++n) {
        at = text.indexOf(u'\n', at);
        if (at >= 0) ++at;
    }
    return at < 0 ? text : text.left(at);
}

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
