// Transformations of UTF-16 text: case, tabs, trimming, replacing, buffer edits, 8-bit tests and path forms.
#include "QvUniUtils.h"
#include "common/QvUtf16.h"

#include "platform/Exception.h"
#include "platform/WideChars.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using QvUtf16::Data;
using QvUtf16::Units;
// The no-break space is not a blank here, though WideTrimBuffer and WRemoveTrailing do remove it.
inline bool IsBlank(char16_t c) { return c == u'\t' || c == u' '; }

// Columns come from the output position, with one column for each unit and no restart at line
// breaks, so S is treated as a single line. Without a tab S itself is returned and bChanged stays
// false.
QString ExpandTabsImpl(const QString& S, int TabSize, bool& bChanged, QChar SpaceChar)
{
    bChanged = false;
    const qsizetype n = S.size();
    if (n == 0)
        return S;
    const char16_t* src = Units(S);
    const qsizetype tabs = std::count(src, src + n, u'\t');
    if (tabs == 0)
        return S;
    // TabSize is a divisor below, so it must be at least 1; a tab then becomes one fill character.
    if (TabSize < 1)
        TabSize = 1;
    // An upper bound, as a tab widens to at most TabSize units; truncate later cuts off the part
    // that was never written.
    QString out(n + qsizetype(TabSize) * tabs + 10, Qt::Uninitialized);
    char16_t* d = Data(out);
    const char16_t fill = SpaceChar.unicode();
    qsizetype o = 0;
    for (qsizetype p = 0; p < n; ++p) {
        if (src[p] == u'\t') {
            // The distance to the next tab stop, from 1 to TabSize. With TabSize 4 a tab after
            // "ab" has o = 2 and gets 2 fill characters, while one at o = 4 gets the full 4.
            const qsizetype k = TabSize - (o % TabSize);
            std::fill(d + o, d + o + k, fill);
            o += k;
        } else {
            d[o++] = src[p];
        }
    }
    bChanged = true;
    out.truncate(o);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Case

QString TQvUniUtils::QvWideLowercase(const QString& s)
{
    return s.isEmpty() ? QString() : WideChars::LowerCopy(s);
}

QString TQvUniUtils::QvWideUppercase(const QString& s)
{
    return s.isEmpty() ? QString() : WideChars::UpperCopy(s);
}

QString TQvUniUtils::QvWideInvertCase(const QString& s)
{
    // Each unit is mapped by itself, so the length never changes and the two halves of a surrogate
    // pair are handled separately.
    QString r(s.size(), Qt::Uninitialized);
    const char16_t* src = Units(s);
    char16_t* d = Data(r);
    for (qsizetype i = 0; i < s.size(); ++i)
        d[i] = WideChars::IsUpper(src[i]) ? WideChars::ToLower(src[i]) : WideChars::ToUpper(src[i]);
    return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Tabs and blanks

QString TQvUniUtils::WConvertTabToSpace(const QString& S, int TabSize, bool& bChanged, QChar SpaceChar)
{
    return ExpandTabsImpl(S, TabSize, bChanged, SpaceChar);
}

QString ExpandTabs(const QString& S, int TabSize, bool& Changed, QChar FillChar)
{
    return ExpandTabsImpl(S, TabSize, Changed, FillChar);
}

// Expands like ExpandTabsImpl, but builds the text in ST, whose storage can serve the next call,
// and copies it back. ST must be another string than S, because S is still being read while ST is
// written. The end of the text is the returned length, not S.size().
int TQvUniUtils::WConvertTabToSpaceB(QString& S, QString& ST, int len, int TabSize, bool& bChanged, QChar SpaceChar)
{
    bChanged = false;
    len = std::min(len, int(S.size()));
    if (len <= 0)
        return 0;
    if (TabSize < 1)
        TabSize = 1;
    const char16_t fill = SpaceChar.unicode();
    qsizetype extra = 0;
    char16_t* d = nullptr;
    // Keeps the write pointer d valid: resize may move the buffer, so d is dropped there and
    // fetched again. The 200 spare units save a reallocation at each tab.
    auto ensure = [&](qsizetype need) {
        if (need >= ST.size()) {
            ST.resize(need + 200);
            d = nullptr;
        }
        if (!d)
            d = Data(ST);
    };
    for (qsizetype p = 0; p < len; ++p) {
        const char16_t c = Units(S)[p];
        if (c == u'\t') {
            // p + extra is the output position. A tab replaces one unit by k, hence extra grows by
            // k - 1: with TabSize 8 and a tab at p = 3, k is 5, extra becomes 4 and the next unit
            // lands at 8.
            const qsizetype k = TabSize - ((p + extra) % TabSize);
            ensure(len + extra + k);
            std::fill(d + p + extra, d + p + extra + k, fill);
            extra += k - 1;
            bChanged = true;
        } else {
            ensure(len + extra);
            d[p + extra] = c;
        }
    }
    const qsizetype total = len + extra;
    // S only ever grows here; the units behind total are spare room without meaning.
    if (S.size() < total)
        S.resize(total + 200);
    std::memcpy(Data(S), Units(ST), size_t(total) * sizeof(char16_t));
    return int(total);
}

QString TQvUniUtils::WConvertSpaceToTab(const QString& S, int TabSize, bool bLeading, bool& bChanged)
{
    bChanged = false;
    if (S.isEmpty())
        return S;
    if (TabSize < 1)
        TabSize = 1;
    bool expanded;
    // Expanding first puts old tabs and spaces on the same columns, so mixed blanks can be
    // regrouped by position alone.
    const QString T = ExpandTabsImpl(S, TabSize, expanded, u' ');
    // A text shorter than one tab width never reaches the first stop, so no group could become a
    // tab.
    if (T.size() < TabSize)
        return S;
    const qsizetype n = T.size();
    const char16_t* t = Units(T);
    // end bounds the conversion: the whole text, or with bLeading just the run of spaces at the
    // start.
    qsizetype end = n;
    if (bLeading) {
        end = 0;
        while (end < n && t[end] == u' ')
            ++end;
    }
    if (end == 0)
        return S;
    QString R;
    R.reserve(n);
    qsizetype p = 0; // 0-based next position to examine
    for (;;) {
        qsizetype q = p;
        while (q < n && t[q] != u' ')
            ++q;
        // Fewer than two units remain before end, so no group of at least two fits; what is left
        // is appended after the loop.
        if (q + 1 >= end) // the 1-based position q+1 reaches End
            break;
        R.append(QStringView(t + p, q - p));
        // B is the distance to the next stop; a tab is written only when B is 2 or more and all B
        // units are spaces. With TabSize 4 and "ab", six spaces, "c": q = 2 gives B = 2 and a tab,
        // then q = 4 gives B = 4 and a second one.
        const qsizetype B = TabSize - (q % TabSize);
        bool run = B >= 2 && q + B <= end;
        for (qsizetype k = q; run && k < q + B; ++k)
            run = t[k] == u' ';
        if (run) {
            R.append(u'\t');
            bChanged = true;
            // p and q count in the expanded text, so q % TabSize stays the true column although R
            // is shorter.
            p = q + B;
        } else {
            R.append(u' ');
            p = q + 1;
        }
    }
    R.append(QStringView(t + p, n - p));
    // A tab may just have been put back where it was: with TabSize 4 a tab and "x" expand to four
    // spaces and "x", then return to the same text. The comparison keeps that from being reported
    // as a change.
    if (bChanged)
        bChanged = !QvWideStrComp(R, S);
    return R;
}

QString TQvUniUtils::WRemoveTrailing(const QString& s, bool& bChanged)
{
    const char16_t* p = Units(s);
    qsizetype n = s.size();
    // Units up to 32 all go, so trailing line breaks and control codes are removed along with
    // blanks.
    while (n > 0 && (p[n - 1] <= 32 || p[n - 1] == 0xA0))
        --n;
    bChanged = n != s.size();
    return bChanged ? s.left(n) : s;
}

QString TQvUniUtils::WRemoveZeroWidthSpaces(const QString& S, bool& bChanged)
{
    // Zero width space, non-joiner and joiner, and the byte order mark. Removing the joiner also
    // splits emoji that are built from several joined ones.
    auto zw = [](char16_t c) { return (c >= 0x200B && c <= 0x200D) || c == 0xFEFF; };
    const char16_t* p = Units(S);
    const qsizetype n = S.size();
    // This search decides whether a copy is needed at all and gives the length of the prefix that
    // can be copied in one block.
    qsizetype first = 0;
    while (first < n && !zw(p[first]))
        ++first;
    bChanged = first < n;
    if (!bChanged)
        return S;
    QString r(n, Qt::Uninitialized);
    char16_t* d = Data(r);
    std::memcpy(d, p, size_t(first) * sizeof(char16_t));
    qsizetype o = first;
    for (qsizetype i = first; i < n; ++i)
        if (!zw(p[i]))
            d[o++] = p[i];
    r.truncate(o);
    return r;
}

// Replaces exact, case-sensitive matches from left to right, without overlap and without searching
// the inserted text again: "aaa" with "aa" replaced by "b" gives "ba". Once the scan starts, a
// zero unit ends the text and nothing from there on reaches the result.
QString TQvUniUtils::WStringReplace(const QString& S, const QString& Search, const QString& Replace,
                                    TReplaceFlags Flags)
{
    const qsizetype n = S.size(), ls = Search.size(), lr = Replace.size();
    if (n == 0 || ls == 0 || n < ls)
        return S;
    const bool all = Flags & rfReplaceAll;
    const char16_t* s = Units(S);
    const char16_t* f = Units(Search);
    QString out;
    // For a longer Replace this reserves room for as many matches as could fit, so that the
    // appends need not reallocate.
    out.reserve(lr > ls ? lr * (n / ls + 1) : n);
    qsizetype i = 0, copied = 0;
    while (i < n && s[i] != 0) {
        if (s[i] == f[0] && i + ls <= n && std::memcmp(s + i, f, size_t(ls) * sizeof(char16_t)) == 0) {
            // copied marks where the text not yet written starts; unmatched stretches are appended
            // in one piece.
            out.append(QStringView(s + copied, i - copied));
            out.append(Replace);
            i += ls;
            copied = i;
            // After a single replacement the rest is copied up to the first zero unit, the same
            // end that the full pass has.
            if (!all) {
                qsizetype e = i;
                while (e < n && s[e] != 0)
                    ++e;
                out.append(QStringView(s + i, e - i));
                return out;
            }
        } else {
            ++i;
        }
    }
    out.append(QStringView(s + copied, i - copied));
    return out;
}

void TQvUniUtils::WSubstituteCharsB(QString& s, int len, QChar cs, QChar cr)
{
    len = std::min(len, int(s.size()));
    if (len <= 0)
        return;
    const char16_t a = cs.unicode(), b = cr.unicode();
    const char16_t* p = Units(s);
    if (std::find(p, p + len, a) == p + len)
        return; // nothing to change: keep the string unshared
    char16_t* d = Data(s);
    for (int i = 0; i < len; ++i)
        if (d[i] == a)
            d[i] = b;
}

void TQvUniUtils::WSubstituteWhiteSpace(QString& s, int len, QChar cr)
{
    len = std::min(len, int(s.size()));
    if (len <= 0)
        return;
    char16_t* d = Data(s);
    // The tab is excepted by hand; whatever else IsWhiteSpace accepts becomes cr.
    for (int i = 0; i < len; ++i)
        if (d[i] != u'\t' && WideChars::IsWhiteSpace(d[i]))
            d[i] = cr.unicode();
}

// Unlike WSubstituteCharsB this takes the whole string and fetches the writable buffer without
// first looking for a match.
void ReplaceCharInPlace(QString& S, QChar Old, QChar New)
{
    if (S.isEmpty())
        return;
    char16_t* d = Data(S);
    for (qsizetype i = 0; i < S.size(); ++i)
        if (d[i] == Old.unicode())
            d[i] = New.unicode();
}

// Changes only the unbroken run at the start: with space and dot, two spaces followed by "a b"
// become "..a b".
void ReplaceLeadingChar(QString& S, QChar Old, QChar New)
{
    if (S.isEmpty() || S[0] != Old)
        return;
    char16_t* d = Data(S);
    for (qsizetype i = 0; i < S.size() && d[i] == Old.unicode(); ++i)
        d[i] = New.unicode();
}

// Moves the kept part to the front and reports its length in len. S keeps its size, so units
// behind len are leftovers: two spaces, "ab" and a space with len 5 give a = 2, b = 4 and len 2.
void TQvUniUtils::WideTrimBuffer(QString& S, int& len)
{
    len = std::min(len, int(S.size()));
    if (len <= 0) {
        len = std::max(len, 0);
        return;
    }
    auto trim = [](char16_t c) { return c == u'\t' || c == u' ' || c == 0xA0; };
    const char16_t* p = Units(S);
    int a = 0, b = len;
    while (a < b && trim(p[a]))
        ++a;
    // Stopping at a keeps b from crossing it when the text is all blanks; len then becomes 0.
    while (b > a && trim(p[b - 1]))
        --b;
    if (a > 0)
        std::memmove(Data(S), Units(S) + a, size_t(b - a) * sizeof(char16_t));
    len = b - a;
}

// x counts from 1. The tail moves down over the removed units and S keeps its size, so the caller
// must go on with the returned length.
int TQvUniUtils::WDelete(QString& S, int len, int x, int l)
{
    len = std::min(len, int(S.size()));
    if (x < 1 || l <= 0 || x > len)
        return len;
    // Cuts l at the end of the text: with len 5, x 4 and l 9 it becomes 2, no tail is left to move
    // and the result is 3.
    l = std::min(l, len - x + 1);
    char16_t* d = Data(S);
    std::memmove(d + x - 1, d + x - 1 + l, size_t(len - (x - 1) - l) * sizeof(char16_t));
    return len - l;
}

// x is forced into 1 to len + 1, where the last value appends. Sub must be another string than S,
// as it is read after the units of S have moved.
int TQvUniUtils::WInsert(const QString& Sub, int x, QString& S, int len)
{
    const int ls = int(Sub.size());
    len = std::clamp(len, 0, int(S.size()));
    x = std::clamp(x, 1, len + 1);
    if (ls == 0)
        return len;
    if (S.size() < len + ls)
        S.resize(len + ls);
    char16_t* d = Data(S);
    // The tail must move up before Sub is written, or it would be overwritten. For "XY" at x = 3
    // in "abcd", "cd" goes from offset 2 to 4 and "XY" fills 2 and 3.
    std::memmove(d + x - 1 + ls, d + x - 1, size_t(len - (x - 1)) * sizeof(char16_t));
    std::memcpy(d + x - 1, Units(Sub), size_t(ls) * sizeof(char16_t));
    return len + ls;
}

QString TQvUniUtils::WBCopy(const QString& S, int index, int len)
{
    const int n = int(S.size());
    if (index > n)
        return QString();
    if (index < 1)
        index = 1;
    if (index + len > n)
        len = n - index;
    if (len <= 0)
        return QString();
    return S.mid(index - 1, len);
}

void TQvUniUtils::RemoveUnits(QString& s, qsizetype at, qsizetype n)
{
    // A negative position must stop here because QString::remove would count it from the end.
    if (at < 0 || n <= 0 || at >= s.size()) return;
    // From here on at + n lies inside s, which both ways of removing rely on.
    n = std::min(n, s.size() - at);
    // Worth it only when the front is shorter than the tail and the buffer is not shared, since
    // data() would otherwise copy the whole text. With 1000 units, at 10 and n 5, it moves 10
    // units instead of 985.
    if (at > 0 && at < s.size() - at - n && s.isDetached()) {
        QChar* d = s.data();   // no copy: s alone holds the buffer
        // Puts the front directly before the tail: "abXcdef" with at 2 and n 1 becomes "aabcdef",
        // and dropping the first unit leaves "abcdef".
        std::memmove(d + n, d, size_t(at) * sizeof(QChar));
        s.remove(0, n);        // drops the first n units by starting later in the buffer
        return;
    }
    s.remove(at, n);
}

void TQvUniUtils::StrRemoveRight(QString& s, int len)
{
    // A len of zero or less leaves s whole instead of emptying it.
    if (len > 0 && len < s.size())
        s.truncate(len);
}

void CutStringRight(QString& s, int len)
{
    TQvUniUtils::StrRemoveRight(s, len);
}

// Source comes first, the reverse of memmove, and Count is in units, not bytes. The two ranges may
// overlap.
void TQvUniUtils::WMove(const char16_t* Source, char16_t* Dest, int Count)
{
    if (Count > 0)
        std::memmove(Dest, Source, size_t(Count) * sizeof(char16_t));
}

void MoveWide(const char16_t* Source, char16_t* Dest, int Count)
{
    TQvUniUtils::WMove(Source, Dest, Count);
}

void TQvUniUtils::FillWideChar(char16_t* Buffer, int Count, char16_t Value)
{
    if (Count > 0)
        std::fill(Buffer, Buffer + Count, Value);
}

void FillWide(char16_t* Buffer, int Count, char16_t Value)
{
    TQvUniUtils::FillWideChar(Buffer, Count, Value);
}

QString ASCIITostring(const QByteArray& s)
{
    // Each byte becomes the unit of the same value, so this restores what stringToASCII made from
    // units up to FF.
    return QString::fromLatin1(s);
}

QByteArray stringToASCII(const QString& w)
{
    QByteArray r(w.size(), Qt::Uninitialized);
    // Only the low byte survives: 0141 becomes 41, the letter A. IsAnsi tells beforehand whether a
    // text converts without loss.
    for (qsizetype i = 0; i < w.size(); ++i)
        r[i] = char(w[i].unicode() & 0xFF);
    return r;
}

int TQvUniUtils::LeadingBlankCount(const QString& S)
{
    const char16_t* p = Units(S);
    int n = 0;
    while (n < S.size() && IsBlank(p[n]))
        ++n;
    return n;
}

int TQvUniUtils::WCalcLines(const QString& s)
{
    const char16_t* p = Units(s);
    const qsizetype n = s.size();
    // Counts breaks plus one, so an empty text has one line and a break at the very end adds an
    // empty last line.
    int lines = 1;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\r') {
            ++lines;
            // Skips the LF of a CR LF pair so that it counts as one break.
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
        } else if (p[i] == u'\n') {
            ++lines;
        }
    }
    return lines;
}

int TQvUniUtils::WCalcTabs(const QString& s)
{
    return int(std::count(Units(s), Units(s) + s.size(), u'\t'));
}

// ---------------------------------------------------------------------------------------------------------------
// 8-bit and UTF-8 tests

bool IsAnsi(const QString& w, int len)
{
    const char16_t* p = Units(w);
    len = std::min(len, int(w.size()));
    for (int i = 0; i < len; ++i)
        if (p[i] > 0xFF)
            return false;
    return true;
}

bool IsBufferAnsi(const QString& w, int len)
{
    const char16_t* p = Units(w);
    len = std::min(len, int(w.size()));
    // Stricter than IsAnsi: units below 20 hex fail too, tabs and line breaks among them.
    for (int i = 0; i < len; ++i)
        if (p[i] < 0x20 || p[i] > 0xFF)
            return false;
    return true;
}

bool IsStringAnsi(const QString& w)
{
    return IsBufferAnsi(w, int(w.size()));
}

// x1 and x2 count from 1, both included, and are clipped to the text; an empty range gives true.
// Tabs fail, while other control codes pass.
bool IsBufferAnsiBetween(const QString& w, int len, int x1, int x2)
{
    const char16_t* p = Units(w);
    const int last = std::min({len, x2, int(w.size())});
    for (int i = std::max(x1, 1); i <= last; ++i)
        if (p[i - 1] == u'\t' || p[i - 1] > 0xFF)
            return false;
    return true;
}

bool IsStringAnsiBetween(const QString& w, int x1, int x2)
{
    return IsBufferAnsiBetween(w, int(w.size()), x1, x2);
}

// One letter, digit, space or tab is enough: "#a" gives true, "##" and an empty string give false.
bool IsAlphaNumeric(const QString& w)
{
    for (const QChar qc : w) {
        const char16_t c = qc.unicode();
        if (c == u'\t' || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    }
    return false;
}

// Works in two passes: byte pairs are counted as evidence for multi-byte text, then the sequences
// are checked one by one. Plain ASCII gives false with IsSevenBit set. For fewer than two bytes
// IsSevenBit keeps the value the caller gave it.
bool IsUtf8Buffer(QByteArrayView Text, bool& IsSevenBit)
{
    const qsizetype n = std::min<qsizetype>(Text.size(), 50000);
    if (n <= 1)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(Text.data());
    bool high = false;
    // leadPairs counts continuation bytes after a byte of C0 or more, asciiPairs those after an
    // ASCII byte, which UTF-8 never contains. In E2 82 AC only 82 counts, as AC follows another
    // continuation byte.
    qsizetype leadPairs = 0, asciiPairs = 0;
    // Runs of ASCII hold no continuation byte: skipped eight bytes at a time.
    const auto asciiWord = [b](qsizetype at) {
        std::uint64_t w;
        // memcpy allows any alignment, and byte order does not matter because only the top bit of
        // each byte is tested.
        std::memcpy(&w, b + at, 8);
        return (w & 0x8080808080808080ull) == 0;
    };
    for (qsizetype i = 1; i < n; ++i) {
        // After a skip b[i - 1] is the last ASCII byte passed over, so a continuation byte right
        // behind the run is still counted.
        while (i + 8 <= n && asciiWord(i))
            i += 8;
        if (i >= n)
            break;
        const unsigned char prev = b[i - 1], cur = b[i];
        if (cur > 0x7F)
            high = true;
        if ((cur & 0xC0) == 0x80) {
            if ((prev & 0xC0) == 0xC0)
                ++leadPairs;
            else if (prev < 0x80)
                ++asciiPairs;
        }
    }
    IsSevenBit = leadPairs == asciiPairs && !high;
    if (leadPairs <= asciiPairs)
        return false;
    qsizetype i = 0;
    // Here i must stand on the first byte of a character, so a continuation byte means failure.
    // The lead byte gives the number of bytes to follow, with five- and six-byte forms accepted.
    while (i < n) {
        while (i + 8 <= n && asciiWord(i))
            i += 8;
        if (i >= n)
            break;
        const unsigned char c = b[i];
        int need;
        if (c < 0x80)
            need = 0;
        else if ((c & 0xC0) == 0x80)
            return false;
        else if ((c & 0xE0) == 0xC0)
            need = 1;
        else if ((c & 0xF0) == 0xE0)
            need = 2;
        else if ((c & 0xF8) == 0xF0)
            need = 3;
        else if ((c & 0xFC) == 0xF8)
            need = 4;
        else if ((c & 0xFE) == 0xFC)
            need = 5;
        else
            return false; // FE and FF start no sequence
        for (int k = 1; k <= need; ++k)
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80)
                return false;
        // Steps over the whole sequence: E2 82 AC has need = 2, so i advances by 3.
        i += need + 1;
    }
    return true;
}

// An estimate from byte pairs over the whole file, without checking sequences. A missing file
// gives false; a failure to open or read throws.
bool FileMayBeUTF8(const QString& FileName)
{
    QFile f(FileName);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    qint64 pro = 0, contra = 0;
    char block[128];
    for (;;) {
        const qint64 got = f.read(block, sizeof block);
        if (got < 0)
            throw EReadError(QStringLiteral("Stream read error"));
        const auto* b = reinterpret_cast<const unsigned char*>(block);
        for (qint64 i = 1; i < got; ++i) {
            if ((b[i] & 0xC0) != 0x80)
                continue;
            if ((b[i - 1] & 0xC0) == 0xC0)
                ++pro;
            else if (b[i - 1] < 0x80)
                ++contra;
        }
        // A short read marks the end, including the read of 0 bytes after a file whose size is a
        // multiple of 128.
        if (got < qint64(sizeof block))
            break;
    }
    // A tie counts as yes, so an empty or pure ASCII file gives true, where IsUtf8Buffer gives
    // false.
    return pro >= contra;
}

// ---------------------------------------------------------------------------------------------------------------
// Path forms

bool IsVmsSystem(const QString& S)
{
    return S.contains(QLatin1String("VMS"));
}

QString VmsPathToUnix(const QString& S)
{
    // "DKA0:[USR.SRC]A.TXT;3" becomes "USR/SRC/A.TXT": the device before the bracket and the
    // version after the semicolon are dropped. Without both brackets S is returned as it is.
    const qsizetype open = S.indexOf(u'['), close = S.indexOf(u']');
    if (open < 0 || close < 0)
        return S;
    QString r = open < close ? S.mid(open + 1, close - open - 1) : QString();
    r.replace(u'.', u'/');
    if (close + 1 < S.size()) {
        QString name = S.mid(close + 1);
        const qsizetype semi = name.indexOf(u';');
        if (semi >= 0)
            name.truncate(semi);
        r += u'/';
        r += name;
    }
    return r;
}

QString UnixPathToVms(const QString& S)
{
    // Outer slashes turn into a dot at either end, which must go before the brackets are added:
    // "/usr/src/" gives "[usr.src]".
    auto directory = [](QString d) {
        d.replace(u'/', u'.');
        if (d.startsWith(u'.'))
            d.remove(0, 1);
        if (d.endsWith(u'.'))
            d.chop(1);
        return QLatin1Char('[') + d + QLatin1Char(']');
    };
    QString r;
    // A dot is taken as the sign of a file name. Without one all of S is a folder; otherwise
    // "/usr/src/a.txt" is split at its last slash into "[usr.src]a.txt".
    if (!S.contains(u'.')) {
        r = directory(S);
    } else if (S.contains(u'/')) {
        const qsizetype slash = S.lastIndexOf(u'/');
        r = directory(S.left(slash)) + S.mid(slash + 1);
    } else {
        r = S;
    }
    const qsizetype semi = r.indexOf(u';');
    if (semi >= 0)
        r.truncate(semi);
    return r;
}

namespace {

// One shortening step on a folder part written with separator Sep: drop its first folder.
QString DropFirstFolder(QString part, QChar Sep)
{
    // With only the separator left there is no folder to drop; the empty result lets ShortenLoop
    // turn to the drive.
    if (part == QString(Sep))
        return QString();
    bool lead = false;
    if (part.startsWith(Sep)) {
        part.remove(0, 1);
        lead = true;
    }
    // Four units are the length of the ellipsis and separator left by an earlier step. If they
    // stayed, the ellipsis would count as the first folder and the part would never get shorter.
    if (part.startsWith(u'.'))
        part.remove(0, 4);
    // "/a/b/c/" becomes "/.../b/c/", then "/.../c/" and at last "/.../".
    const qsizetype next = part.indexOf(Sep);
    if (next < 0)
        part.clear();
    else
        part = QLatin1String("...") + Sep + part.mid(next + 1);
    if (lead)
        part.prepend(Sep);
    return part;
}

// Each pass gives up a folder or the drive, so the loop ends. The name is never cut, and the
// result can therefore still be wider than MaxWidth.
QString ShortenLoop(QString drive, QString folder, const QString& name, QChar Sep,
                    const std::function<int(const QString&)>& TextWidth, int MaxWidth)
{
    const QString rootEllipsis = Sep + QLatin1String("...") + Sep;
    const QString ellipsis = QLatin1String("...") + Sep;
    while (!folder.isEmpty() || !drive.isEmpty()) {
        if (TextWidth(drive + folder + name) <= MaxWidth)
            break;
        // No folder is left behind the root here. The leading separator goes together with the
        // drive, and if that is still too wide the next pass removes the ellipsis as well.
        if (folder == rootEllipsis) {
            drive.clear();
            folder = ellipsis;
        } else if (!folder.isEmpty()) {
            folder = DropFirstFolder(folder, Sep);
        } else {
            drive.clear();
        }
    }
    return drive + folder + name;
}

} // namespace

QString ShortenPathToWidth(const QString& Path, const std::function<int(const QString&)>& TextWidth, int MaxWidth)
{
    if (!TextWidth)
        return Path;
    const qsizetype bar = Path.indexOf(u'|');
    // The bar between remote site and path is not put back: "host|/a/b.txt" is measured and
    // returned as "host/a/b.txt", even when it fits.
    if (bar >= 0) {
        const qsizetype slash = Path.lastIndexOf(u'/');
        // No slash behind the bar means that there is no folder part to shorten.
        if (slash < bar)
            return Path;
        return ShortenLoop(Path.left(bar), Path.mid(bar + 1, slash - bar), Path.mid(slash + 1), u'/', TextWidth,
                           MaxWidth);
    }
    // Local paths: "/" on this system; a path written with "\" (and perhaps a drive) keeps its own form.
    const bool windows = !Path.contains(u'/') && (Path.contains(u'\\') || (Path.size() >= 2 && Path[1] == u':'));
    const QChar sep = windows ? QChar(u'\\') : QChar(u'/');
    QString drive;
    qsizetype start = 0;
    if (windows && Path.size() >= 2 && Path[1] == u':') {
        drive = Path.left(2);
        start = 2;
    }
    const qsizetype last = Path.lastIndexOf(sep);
    // Without a folder only the drive can be given up.
    if (last < start)
        return ShortenLoop(drive, QString(), Path.mid(start), sep, TextWidth, MaxWidth);
    // The folder part keeps both its separators, so the three parts joined give Path again:
    // "C:\a\b.txt" splits into "C:", "\a\" and "b.txt".
    return ShortenLoop(drive, Path.mid(start, last - start + 1), Path.mid(last + 1), sep, TextWidth, MaxWidth);
}
