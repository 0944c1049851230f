// Character classes and small text helpers shared by the engine's files.
#pragma once

#include <QString>
#include <QStringList>

namespace EmmetDetail {

inline bool IsBlankChar(QChar c) { return c == u'\t' || c == u' ' || c.unicode() == 160; }

inline bool IsBreakChar(QChar c) {
    switch (c.unicode()) {
    case u'\t': case u' ': case u')': case u',': case u'.': case u':': case u'>': case u']': case u'}': case 160:
        return true;
    default:
        return false;
    }
}

// Without leading and trailing characters of code 32 and below.
inline QString TrimCtl(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 32) ++a;
    while (b > a && s[b - 1].unicode() <= 32) --b;
    return s.mid(a, b - a);
}

inline QString TrimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && IsBlankChar(s[a])) ++a;
    while (b > a && IsBlankChar(s[b - 1])) --b;
    return s.mid(a, b - a);
}

// The snippet file's "\n" and "\t".
inline QString Unescape(QString v) {
    v.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    v.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return v;
}

// Lines at CR LF, LF or CR.
inline QStringList SplitAnyLines(const QString& t) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' || t[i] == u'\n') {
            lines << t.mid(start, i - start);
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    lines << t.mid(start);
    return lines;
}

}  // namespace EmmetDetail
