// Stand-ins for the shared field helpers until they arrive from the find window's branch.
#pragma once

#include <QString>

namespace PendingShared {
// Blanks pass as well, and so does an empty text.
inline bool IsHexText(const QString& s)
{
    for (QChar c : s)
        if (!(c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}
inline QString HexToText(const QString& hex, int n)
{
    // n is the number of digits for each character: with n = 2, "4142" gives "AB", and the odd
    // digit of "41424" is dropped. An n of 0 or less is refused because the loop would not
    // advance.
    if (!IsHexText(hex) || n <= 0) return QString();
    QString out;
    for (qsizetype i = 0; i + n <= hex.size(); i += n) out += QChar(char16_t(hex.mid(i, n).toUInt(nullptr, 16)));
    return out;
}
// U+001F leads both marks; the caret helpers below recognise a mark by this character alone and
// take its length as two.
inline const QString TabMark() { return QStringLiteral("\x1F\u00BB"); }
inline const QString BreakMark() { return QStringLiteral("\x1F\u00A6"); }
inline QString MarksToText(QString s) { return s.replace(TabMark(), QStringLiteral("\t")).replace(BreakMark(), QStringLiteral("\r\n")); }
inline QString TextToMarks(QString s) { return s.replace(u'\t', TabMark()).replace(QStringLiteral("\r\n"), BreakMark()); }
inline QString MarksToEscapes(QString s) { return s.replace(TabMark(), QStringLiteral("\\t")).replace(BreakMark(), QStringLiteral("\\r\\n")); }
inline QString EscapesToMarks(QString s) { return s.replace(QStringLiteral("\\t"), TabMark()).replace(QStringLiteral("\\r\\n"), BreakMark()); }
inline QString EscapesToText(QString s) { return s.replace(QStringLiteral("\\t"), QStringLiteral("\t")).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")); }
inline QString TextToEscapes(QString s) { return s.replace(u'\t', QStringLiteral("\\t")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")); }
// The stored form has one character for each mark, U+200B for a tab and U+200C for a break;
// StoredToDisplay turns them back.
inline QString DisplayToStored(QString s) { return s.replace(TabMark(), QString(QChar(0x200B))).replace(BreakMark(), QString(QChar(0x200C))); }
inline QString StoredToDisplay(QString s) { return s.replace(QChar(0x200B), TabMark()).replace(QChar(0x200C), BreakMark()); }
}  // namespace PendingShared

#include <QLineEdit>

namespace PendingShared {
// One Backspace before a mark removes the whole mark.
inline bool MarkBackspace(QLineEdit* e)
{
    // The lead of a mark just before the caret lies at p - 2. With "a" and a mark, the caret at 3,
    // characters 1 and 2 go and the caret returns to 1. False means nothing was changed and the
    // key is still to be handled.
    const int p = e->cursorPosition();
    const QString t = e->text();
    if (e->hasSelectedText() || p < 2 || t[p - 2] != QChar(0x1F)) return false;
    e->setText(t.left(p - 2) + t.mid(p));
    // setText moves the caret to the end, so it has to be put back afterwards.
    e->setCursorPosition(p - 2);
    return true;
}
inline bool MarkDelete(QLineEdit* e)
{
    // The mirror of MarkBackspace: the lead must stand at the caret, which keeps its position
    // while the two characters behind it go.
    const int p = e->cursorPosition();
    const QString t = e->text();
    if (e->hasSelectedText() || p >= t.size() || t[p] != QChar(0x1F)) return false;
    e->setText(t.left(p) + t.mid(p + 2));
    e->setCursorPosition(p);
    return true;
}
// After Left or Right the caret never rests inside a mark.
inline void MarkStep(QLineEdit* e, bool Left)
{
    // Call this after the field has moved the caret. A lead directly before the caret means it
    // stopped in the middle: for a mark at 1 and 2 the caret at 2 goes to 1 after Left and to 3
    // after Right.
    const int p = e->cursorPosition();
    const QString t = e->text();
    if (p >= 1 && p < t.size() + 1 && p - 1 < t.size() && t[p - 1] == QChar(0x1F)) e->setCursorPosition(Left ? p - 1 : p + 1);
}
}  // namespace PendingShared
