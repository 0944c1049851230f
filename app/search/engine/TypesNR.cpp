/*
 * Answers the delimiter tests by direct lookup in two tables, each built from its character list
 * on first use. The public lists come from the same arrays, so test and list cannot drift apart.
 */
#include "TypesNR.h"

#include <array>

namespace {

// "-" and "_" are absent, so both count as word characters: "foo" in "foo-bar" does not end at a
// delimiter. The tag list below does hold "-".
const char16_t kWord[] = u"\u0009\u0020\u00A0()[]{},.;:\"=<>+/\\?!|\u00A8\u00A4&\u00B4`^*#$%~"
                         u"\u2014\u2018\u2019\u201B\u201C\u201D\u201F\u2022\u2026\u2032\u2033\u2034\u2039\u203A\u203C'"
                         u"\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u200B"
                         u"\u202F\u205F\u3000\uFEFF\r\n";
const char16_t kTag[] = u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*'\r\n";

struct DelimiterTable {
    // One entry for each char16_t value, so a lookup needs no range check.
    std::array<bool, 0x10000> member{};
    explicit DelimiterTable(const char16_t* chars)
    {
        for (const char16_t* p = chars; *p; ++p)
            member[*p] = true;
    }
};

const DelimiterTable& WordTable()
{
    static const DelimiterTable t(kWord);
    return t;
}

const DelimiterTable& TagTable()
{
    static const DelimiterTable t(kTag);
    return t;
}

}  // namespace

namespace SearchDelimiters {

bool IsWordDelimiter(char16_t c) noexcept { return WordTable().member[c]; }
bool IsTagScanDelimiter(char16_t c) noexcept { return TagTable().member[c]; }

const QString& WordDelimiters()
{
    static const QString s = QString::fromUtf16(kWord);
    return s;
}

const QString& TagScanDelimiters()
{
    static const QString s = QString::fromUtf16(kTag);
    return s;
}

}  // namespace SearchDelimiters
