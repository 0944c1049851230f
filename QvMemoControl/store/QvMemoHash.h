// Line hashes for text compare: one 32-bit value per line, with options to ignore case and blanks.
#pragma once

#include <QString>
#include <cstdint>

enum TIgnoreSpaceMethod { spNone, spAll, spLeading, spTrailing, spTrim };

namespace QvMemoHash {

// The standard CRC-32 over the text's UTF-16 little-endian bytes; 0 for an empty text.
std::uint32_t LineCrc32(const QString& text);
// Every white-space character removed (CR and LF included).
QString StripAllWhiteSpace(const QString& text);
QString TrimLeadingWhiteSpace(const QString& text);
// The blanks before a final run of CR and LF removed; the run stays at the end.
QString TrimTrailingWhiteSpace(const QString& text);
// The hash of one line: blanks dropped by `method` when bIgnoreBlanks, upper-cased in the user's locale when
// bIgnoreCase.
std::uint32_t HashLineText(const QString& text, bool bIgnoreCase, bool bIgnoreBlanks, TIgnoreSpaceMethod method);

}  // namespace QvMemoHash
