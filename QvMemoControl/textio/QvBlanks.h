// The blanks the editor's line, word and fold tools skip: space and tab, and for some of them the no-break space.
// One definition for the sources that share a unity batch.
#pragma once

#include <QString>

namespace QvBlanks {
inline bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
inline bool IsBlankOrNbsp(QChar c) { return c == u' ' || c == u'\t' || c.unicode() == 0x00A0; }
// The column of a line's first character that is not a space or tab (the line's length when it has none).
inline int FirstNonBlank(const QString& s)
{
    int i = 0;
    while (i < s.size() && IsBlank(s.at(i))) ++i;
    return i;
}
}  // namespace QvBlanks
