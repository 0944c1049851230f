// Per-code-unit case mapping, character classes and locale-aware comparison of UTF-16 text.
//
// Every UTF-16 code unit is mapped on its own (surrogates map to themselves), so a mapped string keeps its
// length. The mapping is ICU's simple case mapping, kept in tables built once on first use, so the hot paths
// are one table load per character and safe on any thread.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace WideChars {

enum : std::uint8_t {
    kLetter = 1,     // general category L*
    kUpper = 2,      // uppercase letter
    kLower = 4,      // lowercase letter
    kWhiteSpace = 8, // 9..13, 0x20, 0x85, 0xA0 and the Zs, Zl, Zp categories
};

struct Tables {
    char16_t Upper[0x10000];
    char16_t Lower[0x10000];
    std::uint8_t Flags[0x10000];
};

const Tables& CharTables() noexcept;

inline char16_t ToUpper(char16_t c) noexcept { return CharTables().Upper[c]; }
inline char16_t ToLower(char16_t c) noexcept { return CharTables().Lower[c]; }
inline bool IsLetter(char16_t c) noexcept { return CharTables().Flags[c] & kLetter; }
inline bool IsUpper(char16_t c) noexcept { return CharTables().Flags[c] & kUpper; }
inline bool IsLower(char16_t c) noexcept { return CharTables().Flags[c] & kLower; }
inline bool IsWhiteSpace(char16_t c) noexcept { return CharTables().Flags[c] & kWhiteSpace; }

// In-place mapping of Count code units.
void UpperBuffer(char16_t* Buffer, std::int64_t Count) noexcept;
void LowerBuffer(char16_t* Buffer, std::int64_t Count) noexcept;
QString UpperCopy(QStringView S);
QString LowerCopy(QStringView S);

// ASCII-only mapping: only a-z and A-Z change.
inline char16_t AsciiUpper(char16_t c) noexcept { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
inline char16_t AsciiLower(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Comparison under the user's locale (ICU collator of the default locale; the POSIX locale uses the root
// collation). CompareTextLocale ignores case (secondary strength: accents still count); CompareStringLocale
// does not. Both answer <0, 0 or >0.
int CompareTextLocale(QStringView A, QStringView B) noexcept;
int CompareStringLocale(QStringView A, QStringView B) noexcept;

} // namespace WideChars
