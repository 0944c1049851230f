/*
 * Lays JSON text out over lines or squeezes it onto one, and converts between a string list and
 * its ";"-delimited form. Both JSON functions make a single pass and step over string literals
 * through one shared scanner, so nothing inside quotes is altered. Formatting compacts its input
 * first, which makes the result independent of the layout it came in. Splitting and joining share
 * one idea of a blank, so what joining quotes is what splitting would otherwise break at.
 */
#include "OptionText.h"

namespace {

// U+0000 and the no-break space are not blanks here and stay part of an item.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

bool IsJsonSpace(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == QChar(0x00A0);
}

// Text[Start] is a double quote: the index just past the literal it opens (its closing quote included).
qsizetype LiteralEnd(const QString& Text, qsizetype Start) {
    const qsizetype n = Text.size();
    qsizetype backslashes = 0;
    for (qsizetype i = Start + 1; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'"' && backslashes % 2 == 0) return i + 1;
        // Counts the run of backslashes right before the next character. In "a\"b" the inner quote
        // follows one backslash and is skipped; in "a\\" the last quote follows two and closes the
        // literal.
        backslashes = c == u'\\' ? backslashes + 1 : 0;
    }
    return n;
}

void AddTabs(QString& Out, int Level) {
    for (int i = 0; i < Level; ++i) Out += u'\t';
}

}  // namespace

QString CompactJsonText(const QString& Text) {
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text[i];
        if (c == u'"') {
            const qsizetype end = LiteralEnd(Text, i);
            out += QStringView(Text).mid(i, end - i);
            i = end;
        } else {
            if (!IsJsonSpace(c)) out += c;
            ++i;
        }
    }
    return out;
}

QString FormatJsonText(const QString& Text) {
    // Trimming after compacting removes other white space at the ends, such as a form feed, which
    // IsJsonSpace does not cover.
    const QString s = CompactJsonText(Text).trimmed();
    QString out;
    if (s.isEmpty()) return out;
    out.reserve(s.size() * 2);
    int level = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype end = LiteralEnd(s, i);
            out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'[' || c == u'{') {
            out += c;
            out += QStringLiteral("\r\n");
            ++level;
            AddTabs(out, level);
        } else if (c == u',') {
            out += c;
            out += QStringLiteral("\r\n");
            AddTabs(out, level);
        } else if (c == u':') {
            out += QStringLiteral(": ");
        } else if (c == u']' || c == u'}') {
            // Break and level come before the bracket, so it lines up with the line that opened
            // it. A surplus closing bracket takes the level below zero, where AddTabs writes
            // nothing.
            out += QStringLiteral("\r\n");
            --level;
            AddTabs(out, level);
            out += c;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

QStringList SplitDelimitedText(const QString& Text) {
    QStringList out;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(Text[i])) ++i;
    while (i < n) {
        QString item;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // Two quotes inside stand for one and the item goes on; a single one ends it,
                    // so "a""b" gives a"b. A quote that is never closed runs to the end of the
                    // text.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            while (i < n && Text[i] != u';' && !IsBlank(Text[i])) item += Text[i++];
        }
        out << item;
        while (i < n && IsBlank(Text[i])) ++i;
        if (i < n && Text[i] == u';') {
            ++i;
            // A ";" as the very last character means one more, empty item: "a;" gives "a" and "".
            if (i == n) out << QString();
            while (i < n && IsBlank(Text[i])) ++i;
        }
    }
    return out;
}

QString JoinDelimitedText(const QStringList& Items) {
    // One empty item would join to an empty text, which splits into no items; the pair of quotes
    // reads back as one.
    if (Items.size() == 1 && Items[0].isEmpty()) return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString& s : Items) {
        bool quote = false;
        for (QChar c : s)
            if (IsBlank(c) || c == u';' || c == u'"') quote = true;
        if (quote) {
            QString q = s;
            q.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + q + u'"';
        } else {
            parts << s;
        }
    }
    return parts.join(u';');
}
