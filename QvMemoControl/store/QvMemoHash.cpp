/*
 * Reduces a line of text to one 32-bit number, so that lines can be compared by value.
 * HashLineText drops the blanks first, then changes the case, and passes what is left to
 * LineCrc32. The functions keep no state of their own.
 */
#include "QvMemoHash.h"

#include <QLocale>
#include <zlib.h>

namespace QvMemoHash {

std::uint32_t LineCrc32(const QString& text)
{
    // The CRC over no bytes is 0 as well, so a line emptied by the blank removal hashes like an
    // empty one.
    if (text.isEmpty()) return 0;
    // QString holds UTF-16 in host order; the hash is defined over little-endian bytes.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the line hash reads UTF-16 units as little-endian bytes");
    const auto* bytes = reinterpret_cast<const Bytef*>(text.constData());
    const qsizetype n = text.size() * 2;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, bytes, z_size_t(n));
    return std::uint32_t(crc);
}

QString StripAllWhiteSpace(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace()) r += c;
    return r;
}

QString TrimLeadingWhiteSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return text.mid(i);
}

QString TrimTrailingWhiteSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
    // A last unit above 32 means no blanks to drop. For "a", two blanks, CR, LF: end is 3, keep
    // becomes 1, and the result is "a", CR, LF.
    if (end == 0 || text[end - 1].unicode() > 32) return text;
    qsizetype keep = end;
    while (keep > 0 && text[keep - 1].isSpace()) --keep;
    return text.left(keep) + text.mid(end);
}

std::uint32_t HashLineText(const QString& text, bool bIgnoreCase, bool bIgnoreBlanks, TIgnoreSpaceMethod method)
{
    QString s = text;
    if (bIgnoreBlanks) {
        if (method == spAll) {
            s = StripAllWhiteSpace(s);
        } else {
            if (method == spLeading || method == spTrim) s = TrimLeadingWhiteSpace(s);
            if (method == spTrailing || method == spTrim) s = TrimTrailingWhiteSpace(s);
        }
    }
    if (bIgnoreCase) s = QLocale().toUpper(s);
    return LineCrc32(s);
}

}  // namespace QvMemoHash
