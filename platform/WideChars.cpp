// Case tables and collators behind the WideChars helpers, backed by ICU.
#include "WideChars.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cstring>
#include <memory>

namespace WideChars {

namespace {

// Fills one entry for each UTF-16 code unit from 0 to 0xFFFF, so a char16_t can index the tables
// without a range check. The tables take 320 KiB together, hence the heap rather than the stack.
std::unique_ptr<Tables> BuildTables()
{
    auto t = std::make_unique<Tables>();
    // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (UChar32 c = 0; c < 0x10000; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        UChar32 up = surrogate ? c : u_toupper(c);
        UChar32 low = surrogate ? c : u_tolower(c);
        // A mapping that leaves the BMP would change the length: keep the unit.
        t->Upper[c] = char16_t(up > 0xFFFF ? c : up);
        t->Lower[c] = char16_t(low > 0xFFFF ? c : low);
        std::uint8_t f = 0;
        if (!surrogate) {
            const std::int8_t cat = u_charType(c);
            if (u_isalpha(c))
                f |= kLetter;
            if (cat == U_UPPERCASE_LETTER)
                f |= kUpper;
            if (cat == U_LOWERCASE_LETTER)
                f |= kLower;
            // Below 0x100 the blanks are listed by hand, because tab (9) and line feed (10) have
            // the category of control characters and would fail the category test that serves the
            // rest.
            if (c < 0x100) {
                if ((c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0)
                    f |= kWhiteSpace;
            } else if (cat == U_SPACE_SEPARATOR || cat == U_LINE_SEPARATOR || cat == U_PARAGRAPH_SEPARATOR) {
                f |= kWhiteSpace;
            }
        }
        t->Flags[c] = f;
    }
    return t;
}

class Collators {
public:
    // Either pointer stays null when ICU can open no collator; Collate tests for that.
    Collators()
    {
        const char* loc = uloc_getDefault();
        // The POSIX locale's tailoring orders A-Z before a-z as primary differences; use the root rules.
        if (!loc || !*loc || std::strcmp(loc, "en_US_POSIX") == 0 || std::strcmp(loc, "c") == 0)
            loc = "";
        UErrorCode err = U_ZERO_ERROR;
        FNoCase = ucol_open(loc, &err);
        if (U_FAILURE(err)) {
            // ICU functions return at once when handed a failed code, so it is reset before the
            // second try.
            err = U_ZERO_ERROR;
            FNoCase = ucol_open("", &err);
        }
        err = U_ZERO_ERROR;
        // The clone carries the same locale rules; the two collators differ only in the strength
        // set below.
        FCase = FNoCase ? ucol_clone(FNoCase, &err) : nullptr;
        if (FNoCase)
            ucol_setStrength(FNoCase, UCOL_SECONDARY);
        if (FCase)
            ucol_setStrength(FCase, UCOL_TERTIARY);
    }
    ~Collators()
    {
        if (FNoCase)
            ucol_close(FNoCase);
        if (FCase)
            ucol_close(FCase);
    }
    UCollator* FNoCase = nullptr;
    UCollator* FCase = nullptr;
};

const Collators& TheCollators()
{
    static const Collators c;
    return c;
}

// Passes both lengths, so the views need no terminating NUL, and reduces ICU's result to -1, 0 or
// 1.
int Collate(const UCollator* coll, QStringView A, QStringView B) noexcept
{
    if (!coll) // no collation data at all: fall back to code-unit order
        return QStringView(A).compare(B, Qt::CaseSensitive);
    const UCollationResult r = ucol_strcoll(coll, reinterpret_cast<const UChar*>(A.utf16()), int32_t(A.size()),
                                            reinterpret_cast<const UChar*>(B.utf16()), int32_t(B.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

const Tables& CharTables() noexcept
{
    static const std::unique_ptr<Tables> t = BuildTables();
    return *t;
}

void UpperBuffer(char16_t* Buffer, std::int64_t Count) noexcept
{
    // The reference is fetched once, which keeps the check of the function's static out of the
    // loop.
    const Tables& t = CharTables();
    for (std::int64_t i = 0; i < Count; ++i)
        Buffer[i] = t.Upper[Buffer[i]];
}

void LowerBuffer(char16_t* Buffer, std::int64_t Count) noexcept
{
    const Tables& t = CharTables();
    for (std::int64_t i = 0; i < Count; ++i)
        Buffer[i] = t.Lower[Buffer[i]];
}

QString UpperCopy(QStringView S)
{
    // The buffer may start uninitialized because the loop writes each unit. Source and result have
    // the same length: U+00DF stays one unit, as the simple mapping does not turn it into "SS".
    QString r(S.size(), Qt::Uninitialized);
    const Tables& t = CharTables();
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = 0; i < S.size(); ++i)
        d[i] = t.Upper[S.utf16()[i]];
    return r;
}

QString LowerCopy(QStringView S)
{
    QString r(S.size(), Qt::Uninitialized);
    const Tables& t = CharTables();
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = 0; i < S.size(); ++i)
        d[i] = t.Lower[S.utf16()[i]];
    return r;
}

int CompareTextLocale(QStringView A, QStringView B) noexcept
{
    return Collate(TheCollators().FNoCase, A, B);
}

int CompareStringLocale(QStringView A, QStringView B) noexcept
{
    return Collate(TheCollators().FCase, A, B);
}

} // namespace WideChars
