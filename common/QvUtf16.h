// A string's UTF-16 code units as char16_t, one definition for the sources of a unity batch.
#pragma once

#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QvUtf16 {
inline const char16_t* Units(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }
// (detaches the string)
inline char16_t* Data(QString& s) { return reinterpret_cast<char16_t*>(s.data()); }

// Latin-1 (or ASCII) bytes to UTF-16 units, sixteen at a time (a byte loop does not vectorise). Always inline, so
// that it runs in its caller's code section (the typing path's widens a row's units).
[[gnu::always_inline]] inline void WidenLatin1(const unsigned char* From, qsizetype N, char16_t* To) noexcept
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= N; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < N; ++i)
        To[i] = From[i];
}
}  // namespace QvUtf16
