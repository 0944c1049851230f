// Searches and comparisons of UTF-16 text: forward, backward, buffer, character and fuzzy forms.
#include "QvUniUtils.h"
#include "common/QvUtf16.h"

#include "platform/WideChars.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Searches and compares UTF-16 strings, with 1-based positions at the interface and 0 for not
// found. The string searches choose a mode and bounds, then hand raw units to shared templates:
// Forward gets candidates from FindPair and verifies the rest, while Backward tests position after
// position downwards. Single characters go through CharForward and FindEither. The mode decides at
// compile time when two units agree. Regular expressions are passed to two static handlers that
// have to be set beforehand; without them a search gives -1 and a replace returns its text
// unchanged.
TRegExMemoFindEvent TQvUniUtils::OnRegExFind;
TRegExMemoReplaceEvent TQvUniUtils::OnRegExReplace;

namespace {

using QvUtf16::Units;

// 0-based index of the first unit in [From, To) that equals A or B, or -1.
inline qsizetype FindEither(const char16_t* s, qsizetype From, qsizetype To, char16_t A, char16_t B) noexcept
{
    qsizetype i = From;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(A));
    const __m128i vb = _mm_set1_epi16(short(B));
    // Runs only while eight whole units remain, so no load reads past To; the plain loop below
    // takes the rest.
    for (; i + 8 <= To; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // The byte mask carries two bits per unit, hence the halving: a hit on unit 3 sets bits 6
        // and 7, the lowest set bit is 6, and 6 >> 1 is 3.
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)));
        if (mask)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < To; ++i)
        if (s[i] == A || s[i] == B)
            return i;
    return -1;
}

// 0-based index of the first i in [From, To) with s[i] in {A1, B1} and s[i + Off] in {A2, B2}, or -1.
// Testing the pattern's first and last unit together skips most false starts on frequent letters.
// The caller guarantees that s[To - 1 + Off] exists.
inline qsizetype FindPair(const char16_t* s, qsizetype From, qsizetype To, char16_t A1, char16_t B1, char16_t A2,
                          char16_t B2, qsizetype Off, qsizetype& Mask) noexcept
{
    qsizetype i = From;
#ifdef __SSE2__
    const __m128i a1 = _mm_set1_epi16(short(A1)), b1 = _mm_set1_epi16(short(B1));
    const __m128i a2 = _mm_set1_epi16(short(A2)), b2 = _mm_set1_epi16(short(B2));
    // The second load ends at s[i + Off + 7], which is at most s[To - 1 + Off], the unit the
    // caller guarantees.
    for (; i + 8 <= To; i += 8) {
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + Off));
        const __m128i m1 = _mm_or_si128(_mm_cmpeq_epi16(v1, a1), _mm_cmpeq_epi16(v1, b1));
        const __m128i m2 = _mm_or_si128(_mm_cmpeq_epi16(v2, a2), _mm_cmpeq_epi16(v2, b2));
        const int mask = _mm_movemask_epi8(_mm_and_si128(m1, m2));
        if (mask) {
            // A nonzero Mask changes the meaning of the result: i is then the start of a block of
            // eight, with two mask bits for each candidate in it.
            Mask = mask;
            return i;
        }
    }
#endif
    // Zero tells the caller that the returned index is itself the single candidate.
    Mask = 0;
    for (; i < To; ++i) {
        const char16_t c = s[i], d = s[i + Off];
        if ((c == A1 || c == B1) && (d == A2 || d == B2))
            return i;
    }
    return -1;
}

// In Wild the "?" stands in the text and agrees with whatever pattern unit faces it; a "?" in the
// pattern is an ordinary unit. NoCase maps through the full tables, AsciiNoCase through the ASCII
// helpers.
enum class Mode { Exact, Wild, NoCase, AsciiNoCase };

// Text unit t agrees with pattern unit p under the mode (only the pattern is case-mapped).
template <Mode M>
inline bool Agree(char16_t t, char16_t p, const WideChars::Tables& tb) noexcept
{
    if constexpr (M == Mode::Exact)
        return t == p;
    else if constexpr (M == Mode::Wild)
        return t == p || t == u'?';
    else if constexpr (M == Mode::NoCase)
        return t == tb.Upper[p] || t == tb.Lower[p];
    else
        return t == WideChars::AsciiUpper(p) || t == WideChars::AsciiLower(p);
}

// Forward search over the N units of Text; the match must lie within 1..Max (Max <= 0: no limit).
template <Mode M>
int Forward(const char16_t* Pat, int L, const char16_t* Text, int N, int Start, int Max) noexcept
{
    // An empty pattern is never found and a negative start fails, while start 0 is taken as 1.
    if (L <= 0 || Start < 0)
        return 0;
    if (Start == 0)
        Start = 1;
    // The last 1-based start at which the whole pattern still fits under the limit. With L = 3, N
    // = 10 and Max = 7 it is 5, so the match covers 5 to 7; the next test caps it at 8, where the
    // text itself ends.
    int Last = (Max > 0 ? Max : N) - L + 1;
    if (Last > N - L + 1)
        Last = N - L + 1;
    if (Last < Start)
        return 0;
    const WideChars::Tables& tb = WideChars::CharTables();
    // Gives the two values a text unit may have to agree with p, the form FindPair compares
    // against; Exact simply repeats one value.
    auto pair = [&](char16_t p, char16_t& a, char16_t& b) {
        if constexpr (M == Mode::Exact) {
            a = b = p;
        } else if constexpr (M == Mode::Wild) {
            a = p;
            b = u'?';
        } else if constexpr (M == Mode::NoCase) {
            a = tb.Upper[p];
            b = tb.Lower[p];
        } else {
            a = WideChars::AsciiUpper(p);
            b = WideChars::AsciiLower(p);
        }
    };
    char16_t a1, b1, a2, b2;
    pair(Pat[0], a1, b1);
    pair(Pat[L - 1], a2, b2);
    // Unit 0 was already matched by FindPair, so the check starts at 1. For a one-unit pattern
    // nothing is left to compare and the candidate stands.
    auto verify = [&](qsizetype i) {
        const char16_t* t = Text + i;
        if constexpr (M == Mode::Exact) {
            return std::memcmp(t + 1, Pat + 1, size_t(L - 1) * sizeof(char16_t)) == 0;
        } else {
            int k = 1;
            while (k < L && Agree<M>(t[k], Pat[k], tb))
                ++k;
            return k == L;
        }
    };
    qsizetype i = Start - 1;
    const qsizetype end = Last; // exclusive, 0-based; Text[end - 1 + L - 1] is the last unit of the text
    while (i < end) {
        qsizetype mask;
        i = FindPair(Text, i, end, a1, b1, a2, b2, L - 1, mask);
        if (i < 0)
            return 0;
        // Candidates are tried from the lowest bit up, so the leftmost match wins. Bits 4 and 5
        // mean the candidate at i + 2, returned as the 1-based i + 3.
        if (mask) {
            // A block of eight candidates: check them in order.
            for (int bit = 0; bit < 16; bit += 2)
                if ((mask >> bit) & 1 && verify(i + bit / 2))
                    return int(i + bit / 2 + 1);
            // None of the eight held, so the whole block is passed; stepping by one would find the
            // same candidates again.
            i += 8;
        } else {
            if (verify(i))
                return int(i + 1);
            ++i;
        }
    }
    return 0;
}

// Makes no bounds check: the caller has to choose a start with L units left after it.
template <Mode M>
inline bool MatchAt(const char16_t* Text, const char16_t* Pat, int L, const WideChars::Tables& tb) noexcept
{
    for (int k = 0; k < L; ++k)
        if (!Agree<M>(Text[k], Pat[k], tb))
            return false;
    return true;
}

// Positions From down to DownTo (1-based, both valid starts) of the first full match, else 0.
template <Mode M>
int Backward(const char16_t* Pat, int L, const char16_t* Text, int From, int DownTo) noexcept
{
    const WideChars::Tables& tb = WideChars::CharTables();
    // A From below 1 ends the loop at once with 0; the backward searches rely on this when the
    // pattern is longer than the room before their offset.
    for (int i = From; i >= DownTo && i >= 1; --i)
        if (MatchAt<M>(Text + i - 1, Pat, L, tb))
            return i;
    return 0;
}

// Buffer-form guards shared by the forward buffer searches.
inline bool BufferOk(const QString& SubStr, const QString& S, int len, int Offset)
{
    const int L = int(SubStr.size());
    // A len beyond the string is refused, not lowered, and a match starting at Offset must end
    // within len. With len 10 and a pattern of 3, offset 8 passes (8 + 2 = 10) and offset 9 fails.
    return !(S.size() < len || Offset < 0 || len < L || len < Offset + L - 1);
}

template <Mode M>
int CharForward(char16_t A, char16_t B, const char16_t* Text, int N, int Start, int Max) noexcept
{
    if (Start < 0)
        return 0;
    if (Start == 0)
        Start = 1;
    int End = Max > 0 ? Max : N;
    if (End > N)
        End = N;
    if (End < Start)
        return 0;
    // The inclusive 1-based End serves unchanged as the exclusive 0-based bound, while Start has
    // to drop by one.
    const qsizetype i = FindEither(Text, Start - 1, End, A, B);
    return i < 0 ? 0 : int(i + 1);
}

int CharExact(QChar Ch, const char16_t* Text, int N, int Start, int Max) noexcept
{
    return CharForward<Mode::Exact>(Ch.unicode(), Ch.unicode(), Text, N, Start, Max);
}

int CharNoCase(QChar Ch, const char16_t* Text, int N, int Start, int Max) noexcept
{
    return CharForward<Mode::NoCase>(WideChars::ToUpper(Ch.unicode()), WideChars::ToLower(Ch.unicode()), Text, N,
                                     Start, Max);
}

// For a character in a buffer the end is lowered to len and to the string's length.
inline int BufferCharLen(const QString& S, int len) { return std::max(0, std::min(len, int(S.size()))); }

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Free routines

int WPosWildMax(const QString& SubStr, const QString& S, int Start, int Max, bool Wildcards)
{
    const int L = int(SubStr.size()), N = int(S.size());
    return Wildcards ? Forward<Mode::Wild>(Units(SubStr), L, Units(S), N, Start, Max)
                     : Forward<Mode::Exact>(Units(SubStr), L, Units(S), N, Start, Max);
}

int WPosWild(const QString& SubStr, const QString& S, int Start, bool Wildcards)
{
    return WPosWildMax(SubStr, S, Start, 0, Wildcards);
}

int WNoCasePosMax(const QString& SubStr, const QString& S, int Start, int Max)
{
    return Forward<Mode::NoCase>(Units(SubStr), int(SubStr.size()), Units(S), int(S.size()), Start, Max);
}

int WNoCasePos(const QString& SubStr, const QString& S, int Start)
{
    return WNoCasePosMax(SubStr, S, Start, 0);
}

int WPosExCase(const QString& SubStr, const QString& S, int Start, int Max, bool IgnoreCase)
{
    return IgnoreCase ? WNoCasePosMax(SubStr, S, Start, Max) : WPosWildMax(SubStr, S, Start, Max, false);
}

int WCharPosMax(QChar Ch, const QString& S, int Start, int Max, bool /*Wildcards: no effect on one character*/)
{
    return CharExact(Ch, Units(S), int(S.size()), Start, Max);
}

int WNoCaseCharPosMax(QChar Ch, const QString& S, int Start, int Max)
{
    return CharNoCase(Ch, Units(S), int(S.size()), Start, Max);
}

int WNoCaseCharPos(QChar Ch, const QString& S, int Start)
{
    return WNoCaseCharPosMax(Ch, S, Start, 0);
}

int WAsciiNoCasePos(const QString& SubStr, const QString& S, int Start)
{
    return Forward<Mode::AsciiNoCase>(Units(SubStr), int(SubStr.size()), Units(S), int(S.size()), Start, 0);
}

int WLastPosFrom(const QString& SubStr, const QString& S, int From, int DownTo)
{
    const int L = int(SubStr.size()), N = int(S.size());
    if (L == 0 || From < 0)
        return 0;
    // From is the highest start, not the end of the match: with N = 10 and L = 3 it is lowered to
    // 8. A pattern longer than S makes it 0 or less, and nothing is found.
    if (From > N - L + 1)
        From = N - L + 1;
    // A DownTo outside 1 to N means searching back to the beginning.
    if (DownTo <= 0 || DownTo > N)
        DownTo = 1;
    return Backward<Mode::Exact>(Units(SubStr), L, Units(S), From, DownTo);
}

int WLastPos(const QString& SubStr, const QString& S)
{
    return WLastPosFrom(SubStr, S, int(S.size()), 0);
}

int WNoCaseLastPos(const QString& SubStr, const QString& S, int From, int Len)
{
    const int L = int(SubStr.size()), N = int(S.size());
    if (L == 0 || From < 0)
        return 0;
    if ((Len > 0 ? Len : N) < L)
        return 0;
    if (From > N)
        From = N;
    // Unlike in WLastPosFrom, From is the last unit the match may cover: From 6 with a pattern of
    // 3 gives 4 as the highest start.
    return Backward<Mode::NoCase>(Units(SubStr), L, Units(S), From - L + 1, 1);
}

bool CompareWideChars(const char16_t* A, const char16_t* B, int Count, bool CaseSensitive)
{
    // Two null pointers count as equal and one alone does not, both decided before Count is looked
    // at.
    if (!A && !B)
        return true;
    if (!A || !B)
        return false;
    if (Count <= 0)
        return true;
    if (CaseSensitive)
        return std::memcmp(A, B, size_t(Count) * sizeof(char16_t)) == 0;
    const WideChars::Tables& tb = WideChars::CharTables();
    // Both sides are lowered here, whereas QvWStrLComp maps only the units of its first text.
    for (int i = 0; i < Count; ++i)
        if (tb.Lower[A[i]] != tb.Lower[B[i]])
            return false;
    return true;
}

int IndexInNameList(const QString& Name, const QString* Names, int High)
{
    // High is the last valid index, not a count, so -1 stands for an empty list.
    if (High < 0 || !Names)
        return -1;
    for (int i = 0; i <= High; ++i)
        if (WideChars::CompareStringLocale(Name, Names[i]) == 0)
            return i;
    return -1;
}

QString LowerCaseCopy(const QString& S)
{
    return WideChars::LowerCopy(S);
}

QString UpperCaseCopy(const QString& S)
{
    return WideChars::UpperCopy(S);
}

// ---------------------------------------------------------------------------------------------------------------
// TQvUniUtils: searching and comparing

bool TQvUniUtils::CompInStrings(const QString& s1, const QString& s2, int Index, int len, bool bCase)
{
    // The last unit compared, widened before adding so that a large Index and len do not overflow
    // int: Index 3 with len 4 needs both strings to reach unit 6.
    const qsizetype last = qsizetype(Index) + len - 1;
    if (s1.size() < last || s2.size() < last)
        return false;
    if (len <= 0)
        return true;
    if (Index < 1)
        return false;
    return CompareWideChars(Units(s1) + Index - 1, Units(s2) + Index - 1, len, bCase);
}

bool TQvUniUtils::QvWStrLComp(const char16_t* P1, const char16_t* P2, int Len, bool bCase)
{
    if (!P1 && !P2)
        return true;
    if (!P1 || !P2)
        return false;
    if (Len <= 0)
        return true;
    if (bCase)
        return std::memcmp(P1, P2, size_t(Len) * sizeof(char16_t)) == 0;
    const WideChars::Tables& tb = WideChars::CharTables();
    for (int i = 0; i < Len; ++i) {
        const char16_t c = P1[i], d = P2[i];
        // Passes when the second unit equals the first as it is, lowered or raised, so the order
        // of the arguments can matter for letters whose mappings are not symmetric.
        if (d != c && d != tb.Lower[c] && d != tb.Upper[c])
            return false;
    }
    return true;
}

bool TQvUniUtils::QvWideLStrComp(const QString& s1, const QString& s2)
{
    // An exact prefix test, s2 beginning with s1; an empty s1 is refused rather than taken as a
    // prefix of everything.
    if (s1.isEmpty() || s2.size() < s1.size())
        return false;
    return QvWStrLComp(Units(s1), Units(s2), int(s1.size()), true);
}

bool TQvUniUtils::QvWideStrComp(const QString& s1, const QString& s2)
{
    // Two empty strings do not compare as equal here.
    if (s1.isEmpty() || s2.isEmpty() || s1.size() != s2.size())
        return false;
    return std::memcmp(s1.utf16(), s2.utf16(), size_t(s1.size()) * sizeof(char16_t)) == 0;
}

int TQvUniUtils::WPosEx(const QString& SubStr, const QString& S, int Offset, bool bWildcards)
{
    return WPosWildMax(SubStr, S, Offset, 0, bWildcards);
}

int TQvUniUtils::WPosEx(QChar ch, const QString& S, int Offset, bool bWildcards)
{
    return WCharPosMax(ch, S, Offset, 0, bWildcards);
}

int TQvUniUtils::WNCPosEx(const QString& SubStr, const QString& S, int Offset)
{
    return WNoCasePos(SubStr, S, Offset);
}

int TQvUniUtils::WNCPosEx(QChar ch, const QString& S, int Offset)
{
    return WNoCaseCharPos(ch, S, Offset);
}

int TQvUniUtils::NCPosEx(const QString& SubStr, const QString& S, int Offset)
{
    return WAsciiNoCasePos(SubStr, S, Offset);
}

int TQvUniUtils::WPosEx2(const QString& SubStr, const QString& S, int StartIndex)
{
    // Negative starts are raised to 1 too, where WPosEx gives 0 for them.
    if (StartIndex < 1)
        StartIndex = 1;
    if (SubStr.isEmpty() || StartIndex > S.size())
        return 0;
    const qsizetype p = QStringView(S).mid(StartIndex - 1).indexOf(SubStr);
    // p counts from the cut at StartIndex: with StartIndex 5, a hit at p = 2 is position 7.
    return p < 0 ? 0 : int(p) + StartIndex;
}

int TQvUniUtils::WPosExBuffer(const QString& SubStr, const QString& s, int len, int Offset, bool bWildcards)
{
    if (!BufferOk(SubStr, s, len, Offset))
        return 0;
    const int L = int(SubStr.size());
    // len takes the place of the text size, so units after it are not seen even when s is longer.
    return bWildcards ? Forward<Mode::Wild>(Units(SubStr), L, Units(s), len, Offset, 0)
                      : Forward<Mode::Exact>(Units(SubStr), L, Units(s), len, Offset, 0);
}

int TQvUniUtils::WPosExBuffer(QChar ch, const QString& s, int len, int Offset, bool /*bWildcards*/)
{
    return WTextPos(ch, s, len, Offset, 0, false);
}

int TQvUniUtils::WNCPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset)
{
    return WTextPos(SubStr, S, len, Offset, 0, true);
}

int TQvUniUtils::WNCPosExBuffer(QChar ch, const QString& S, int len, int Offset)
{
    return WTextPos(ch, S, len, Offset, 0, true);
}

int TQvUniUtils::WRPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset)
{
    const int L = int(SubStr.size());
    if (L == 0 || Offset < 0 || len < L)
        return 0;
    // Unlike the forward buffer forms, this one lowers a len beyond the string instead of failing.
    // Offset is the last unit the match may cover, so the search starts at Offset - L + 1.
    len = std::min(len, int(S.size()));
    if (Offset > len)
        Offset = len;
    return Backward<Mode::Exact>(Units(SubStr), L, Units(S), Offset - L + 1, 1);
}

int TQvUniUtils::WNCRPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset)
{
    const int L = int(SubStr.size());
    if (L == 0 || Offset < 0 || len < L)
        return 0;
    len = std::min(len, int(S.size()));
    if (Offset > len)
        Offset = len;
    return Backward<Mode::NoCase>(Units(SubStr), L, Units(S), Offset - L + 1, 1);
}

int TQvUniUtils::WTextPos(const QString& sub, const QString& s, int index, int max, bool bLowerCase)
{
    // bLowerCase means that letter case is ignored; neither string is changed.
    return bLowerCase ? WNoCasePosMax(sub, s, index, max) : WPosWildMax(sub, s, index, max, false);
}

int TQvUniUtils::WTextPos(QChar ch, const QString& s, int index, int max, bool bLowerCase)
{
    return bLowerCase ? WNoCaseCharPosMax(ch, s, index, max) : WCharPosMax(ch, s, index, max, false);
}

int TQvUniUtils::WTextPos(const QString& sub, const QString& s, int len, int index, int max, bool bLowerCase)
{
    // This overload has len before index; leaving out one number selects the form above, which
    // searches the whole string.
    if (!BufferOk(sub, s, len, index))
        return 0;
    const int L = int(sub.size());
    return bLowerCase ? Forward<Mode::NoCase>(Units(sub), L, Units(s), len, index, max)
                      : Forward<Mode::Exact>(Units(sub), L, Units(s), len, index, max);
}

int TQvUniUtils::WTextPos(QChar ch, const QString& s, int len, int index, int max, bool bLowerCase)
{
    // The character form lowers len to the string's size where the string form fails.
    const int n = BufferCharLen(s, len);
    return bLowerCase ? CharNoCase(ch, Units(s), n, index, max) : CharExact(ch, Units(s), n, index, max);
}

int TQvUniUtils::WPosLFCR(const QString& S, int Offset, int& len)
{
    len = 0;
    const int N = int(S.size());
    if (Offset < 0 || Offset > N)
        return 0;
    if (Offset == 0)
        Offset = 1;
    const char16_t* t = Units(S);
    const qsizetype i = FindEither(t, Offset - 1, N, u'\r', u'\n');
    if (i < 0)
        return 0;
    // CR LF counts as one break of two units, so the next line starts at result + len: "ab", CR,
    // LF, "cd" gives 3 with len 2, and the line at 5. A CR at the very end has length 1.
    len = (t[i] == u'\r' && i + 1 < N && t[i + 1] == u'\n') ? 2 : 1;
    return int(i + 1);
}

int TQvUniUtils::WCountStringsInString(const QString& sub, const QString& s)
{
    if (sub.isEmpty())
        return 0;
    int count = 0, offset = 1;
    for (;;) {
        const int p = WPosWildMax(sub, s, offset, 0, false);
        if (p == 0)
            return count;
        ++count;
        // Continues behind the whole match, so overlaps are not counted: "aa" occurs twice in
        // "aaaa", at 1 and 3. It also moves offset forward each round, which ends the loop.
        offset = p + int(sub.size());
    }
}

int TQvUniUtils::LevenshteinDistance(const QString& s, const QString& t)
{
    const int n = int(s.size()), m = int(t.size());
    if (n == 0)
        return m;
    if (m == 0)
        return n;
    // Two rows of the matrix give the same bottom-right cell as the whole matrix.
    std::vector<int> prev(size_t(m) + 1), cur(size_t(m) + 1);
    // Row 0: turning an empty prefix of s into j units of t takes j insertions.
    for (int j = 0; j <= m; ++j)
        prev[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        const QChar si = s[i - 1];
        for (int j = 1; j <= m; ++j) {
            const int cost = si == t[j - 1] ? 0 : 1;
            // The cheapest of dropping a unit of s, inserting one of t, or going on diagonally,
            // which is free when the units are equal. "cat" and "cut" differ in one unit and give
            // 1.
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j) - 1] + 1, prev[size_t(j) - 1] + cost});
        }
        // The finished row becomes prev, which is why the result is read from prev after the loop.
        std::swap(prev, cur);
    }
    return prev[size_t(m)];
}

bool TQvUniUtils::WNCFuzzyFind(const QString& sub, const QString& s, int& eDistance, QList<int>* inList)
{
    if (sub.isEmpty() || s.size() < sub.size())
        return false;
    // With a list, the position of each unit of s that occurs in sub is appended, without regard
    // to order; the list is not cleared first. Without one, sub's units must occur in s in their
    // order.
    if (inList) {
        for (qsizetype i = 0; i < s.size(); ++i)
            if (sub.contains(s[i]))
                inList->append(int(i + 1));
    } else {
        int cursor = 1;
        for (const QChar c : sub) {
            const int p = WNoCaseCharPos(c, s, cursor);
            if (p == 0)
                return false;
            // Going on behind the hit keeps the order and uses no unit twice: "abc" is found in
            // "xAybzc" at 2, 4 and 6.
            cursor = p + 1;
        }
    }
    // Set only on success; after false the caller's old value remains. The distance treats upper
    // and lower case as different.
    eDistance = LevenshteinDistance(sub, s);
    return true;
}

void TQvUniUtils::MatchCase(const QString& sFind, QString& sReplace)
{
    using namespace WideChars;
    const qsizetype nf = sFind.size(), nr = sReplace.size();
    if (nr == 0)
        return;
    // The non-const data() detaches, so other strings sharing this text are not changed. The size
    // stays the same, which keeps r valid throughout.
    char16_t* r = reinterpret_cast<char16_t*>(sReplace.data());
    const char16_t* f = Units(sFind);
    qsizetype i = 0, j = 0;
    bool upper = false;
    // Letters are paired in step, and upper remembers the case last taken from sFind. "Foo" on
    // "bar": F raises b, then the two o leave a and r lower, giving "Bar".
    while (i < nf && j < nr) {
        const char16_t fc = f[i], rc = r[j];
        const bool fl = IsLetter(fc), rl = IsLetter(rc);
        // Only the side holding the letter waits for a partner: a non-letter in the replacement
        // uses up a letter of sFind, and a non-letter in sFind lets the replacement letter take
        // the remembered case.
        if (!rl && fl) {
            ++i;
        } else if (rl && !fl) {
            r[j] = upper ? ToUpper(rc) : ToLower(rc);
            ++j;
        } else {
            if (IsUpper(fc) && IsLower(rc)) {
                r[j] = ToUpper(rc);
                upper = true;
            } else if (IsLower(fc) && IsUpper(rc)) {
                r[j] = ToLower(rc);
                upper = false;
            } else {
                upper = IsUpper(fc);
            }
            ++i;
            ++j;
        }
    }
    // When sFind is used up, the remembered case runs on to the first non-letter: "FOO" on "hello"
    // raises three letters here and then "lo", giving "HELLO".
    if (i >= nf)
        for (; j < nr && IsLetter(r[j]); ++j)
            r[j] = upper ? ToUpper(r[j]) : ToLower(r[j]);
}

int TQvUniUtils::PosRegEx(const QString& SubStr, const QString& S, int start, QString& sx)
{
    // Cleared before the handler test, so the caller gets no text of an earlier search even when
    // no handler is set.
    sx.clear();
    if (!OnRegExFind)
        return -1;
    int result = 0;
    OnRegExFind(SubStr, S, int(S.size()), start, sx, result);
    return result;
}

QString TQvUniUtils::RegExReplace(const QString& sFind, const QString& sReplace, const QString& S)
{
    if (!OnRegExReplace)
        return S;
    // Starts empty, so a handler has to store the full text even when it replaces nothing.
    QString result;
    OnRegExReplace(sFind, sReplace, S, int(S.size()), result);
    return result;
}
