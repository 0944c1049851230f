// Positions in message-list lines.
#include "MessageListParse.h"

#include <algorithm>

namespace {

// The file-name delimiters of message lines. Neither "/" nor "-" is one of them: on Linux "/" separates the
// folders of the path, which is cut to its name afterwards, and "-" stands in many folder and file names
// ("my-project/run-tests.py" read as "my").
const QString& MessageFileDelimiters() {
    static const QString d = QStringLiteral(" ()[]{},;\"=<>+|?!\u00A4&\u00B4`^*#$%'\t");
    return d;
}

}  // namespace

bool ParsePositionRange(const QString& Text, TPositionRange& Range) {
    Range = TPositionRange();
    int* slots[] = {&Range.FirstLine, &Range.FirstColumn, &Range.LastLine, &Range.LastColumn};
    int n = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size() && n < 4; ++i) {
        const QChar c = Text[i];
        if ((c >= u'0' && c <= u'9') || c == u' ') continue;
        bool ok = false;
        const int v = Text.mid(start, i - start).trimmed().toInt(&ok);
        if (!ok) return false;
        *slots[n++] = v;
        start = i + 1;
    }
    return true;
}

bool ParseValidatorLine(const QString& Line, TPositionRange& Range) {
    if (Line.size() < 2) return false;
    const qsizetype open = Line.lastIndexOf(u'(', Line.size() - 2);
    if (open < 0) return false;
    return ParsePositionRange(Line.mid(open + 1, Line.size() - 1 - (open + 1)) + u':', Range);
}

void ParseMessageLine(const QString& Line, const QString& Pattern, TMessagePosition& Position) {
    QString pattern = Pattern, text = Line;
    while (!pattern.isEmpty()) {
        const qsizetype percent = pattern.indexOf(u'%');
        if (percent < 0 || pattern.size() < 2 || text.isEmpty()) break;
        const QString literal = pattern.left(percent);
        pattern.remove(0, percent);
        if (pattern.size() < 2) break;
        const qsizetype at = literal.isEmpty() ? -1 : text.indexOf(literal);
        if (at < 0) {
            pattern.remove(0, 2);
            continue;
        }
        const qsizetype p = at + literal.size();
        const QChar code = pattern[1];
        if (code == u'L' || code == u'C') {
            qsizetype end = p + 1;
            while (end < text.size() && text[end].isDigit()) ++end;
            bool ok = false;
            const int v = text.mid(p, end - p).trimmed().toInt(&ok);
            if (!ok) return;
            (code == u'L' ? Position.Line : Position.Column) = v;
            pattern.remove(0, 2);
            text = text.mid(end);
        } else if (code == u'F') {
            QString delimiters = MessageFileDelimiters();
            if (pattern.size() > 2 && pattern[2] != u'%') delimiters += pattern[2];
            qsizetype end = p + 1;
            for (; end < text.size(); ++end) {
                const QChar c = text[end];
                if (!delimiters.contains(c)) continue;
                // A drive letter's colon does not end the name; one at the very end of the line does.
                if (c == u':' && end + 1 < text.size() && text[end + 1] == u'\\') continue;
                break;
            }
            if (end > text.size()) end = text.size();
            Position.FileName = text.mid(p, end - p).trimmed();
            pattern.remove(0, 2);
            text = text.mid(end);
        } else {
            // Another code takes nothing; the next pass drops it.
            continue;
        }
    }
}

QString MessageFileName(const QString& Path) {
    const qsizetype cut = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    return Path.mid(cut + 1);
}
