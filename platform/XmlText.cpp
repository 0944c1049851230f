/*
 * Replaces forbidden units one for one in a copy of the text, so its length stays the same.
 */
#include "XmlText.h"

QString XmlCarriableText(const QString& Text)
{
    QString s = Text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            // Steps over the second half too; a surrogate that reaches the test below is therefore
            // alone.
            ++i;
            continue;
        }
        const bool bad = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF ||
                         QChar::isSurrogate(c);
        if (bad) s[i] = QChar(0xFFFD);
    }
    return s;
}
