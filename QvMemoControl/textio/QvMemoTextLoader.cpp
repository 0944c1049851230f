// Loading text: encoding choice, block reading, row splitting and follow tail.
#include "QvMemoTextLoader.h"

#include "QvMemoTextCodec.h"
#include "platform/CodePageConverter.h"
#include "platform/Exception.h"
#include "platform/TextUnicodeTest.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A prevailing kind beside any other kind, CR LF included, is mixed: only then does each row keep its own break
// (a pure style writes its one break after every row, which turned the CR LF rows of a mostly-CR file into CR).
int QvText::StyleFromCounts(qint64 crOnly, qint64 lfOnly, qint64 crlf, int keep) {
    if (crOnly > lfOnly && crOnly > crlf) return lfOnly > 0 || crlf > 0 ? MixedMac : Mac;
    if (lfOnly > crOnly && lfOnly > crlf) return crOnly > 0 || crlf > 0 ? MixedUnix : Unix;
    if (crOnly > 0 || lfOnly > 0) return MixedWindows;
    if (crlf > 0) return Windows;
    return keep;
}

void TQvLoadSettings::SetFlagsFromCodePage(int cp) {
    SaveUnicode = cp == QvText::CpUtf16LE;
    SaveUTF = cp == QvText::CpUtf8;
    SaveCodePage = !SaveUnicode && !SaveUTF && cp != QvText::CpAutoDetect;
}

QString BinaryToString(const QByteArray& s, qsizetype len) {
    if (len < 0 || len > s.size()) len = s.size();
    return QString::fromLatin1(s.constData(), len);
}

namespace {

using QvText::BreakCR;
using QvText::BreakCRLF;
using QvText::BreakLF;

// Byte classes for the row scan: 0 ordinary, else a character the splitter looks at.
enum : uint8_t { kPlain = 0, kClassCR, kLF, kQuote, kTab, kHigh };

// kHigh marks the lead byte of U+2028 and U+2029 in UTF-8.
constexpr std::array<uint8_t, 256> MakeByteClasses(bool utf8) {
    std::array<uint8_t, 256> t{};
    if (utf8) t[0xE2] = kHigh;
    t['\r'] = kClassCR;
    t['\n'] = kLF;
    t['"'] = kQuote;
    t['\t'] = kTab;
    return t;
}
constexpr std::array<uint8_t, 256> kByteClass = MakeByteClasses(false);
constexpr std::array<uint8_t, 256> kUtf8Class = MakeByteClasses(true);

bool IsAscii(const char* p, qsizetype n) {
    uint64_t acc = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // 64 bytes a step: a one-line file's row is tested in one pass of a few instructions per 64 bytes
    __m128i wide = _mm_setzero_si128();
    for (; i + 64 <= n; i += 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p + i);
        wide = _mm_or_si128(wide, _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                               _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3))));
    }
    if (_mm_movemask_epi8(wide)) return false;
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        acc |= w;
    }
    for (; i < n; ++i) acc |= static_cast<uint8_t>(p[i]);
    return (acc & 0x8080808080808080ull) == 0;
}

// Index of the first unit from i on that the row splitter must look at (CR, LF, tab, double quote and, with
// separators, U+2028 and U+2029); every unit passed over is ORed into bits, which tells Latin-1 rows from wide ones
// in the same pass.
qsizetype SkipPlainUnits(const char16_t* p, qsizetype i, qsizetype n, bool separators, char16_t& bits) {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi16('\t'), lf = _mm_set1_epi16('\n'), cr = _mm_set1_epi16('\r'),
                  quote = _mm_set1_epi16('"'), sepMask = _mm_set1_epi16(short(0xFFFE)),
                  sep = _mm_set1_epi16(separators ? short(0x2028) : short(1)); // 1: an odd value never matches
    __m128i acc = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lf)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, quote))),
            _mm_cmpeq_epi16(_mm_and_si128(v, sepMask), sep));
        if (_mm_movemask_epi8(hit)) break; // the scalar loop finds which unit
        acc = _mm_or_si128(acc, v);
    }
    acc = _mm_or_si128(acc, _mm_srli_si128(acc, 8));
    acc = _mm_or_si128(acc, _mm_srli_si128(acc, 4));
    acc = _mm_or_si128(acc, _mm_srli_si128(acc, 2));
    bits = char16_t(bits | _mm_cvtsi128_si32(acc));
#endif
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80 ? kByteClass[c] != kPlain : (separators && (c == 0x2028 || c == 0x2029))) break;
        bits = char16_t(bits | c);
    }
    return i;
}

// The same for bytes: the first byte from i on that ends or splits a row or marks a tab (CR, LF, tab and, in
// UTF-8, the lead byte of U+2028 and U+2029). Double quotes are looked at one by one only in quoted mode; else
// they only flip inString, and are counted sixteen at a time (a one-line JSON file holds millions of them).
qsizetype SkipPlainBytes(const char* p, qsizetype i, qsizetype n, const uint8_t* table, bool utf8, bool quoted,
                         bool& inString) {
#if defined(__SSE2__)
    if (!quoted) {
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'),
                      quote = _mm_set1_epi8('"'), high = _mm_set1_epi8(utf8 ? char(0xE2) : '\r');
        // Only the parity of the quotes counts: the quote masks are XORed together and the parity taken once
        // (a popcount per step is a library call on the baseline x86-64 target).
        unsigned quotes = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned hit = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, high)))));
            const unsigned q = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
            if (hit) {
                quotes ^= q & ((1u << std::countr_zero(hit)) - 1);
                i += std::countr_zero(hit);
                break;
            }
            quotes ^= q;
        }
        if (__builtin_parity(quotes)) inString = !inString;
    }
#else
    (void)utf8;
#endif
    while (i < n) {
        const uint8_t cls = table[static_cast<uint8_t>(p[i])];
        if (cls == kPlain) {
            ++i;
        } else if (cls == kQuote && !quoted) {
            inString = !inString;
            ++i;
        } else {
            break;
        }
    }
    return i;
}

// The start of a row that crosses block ends, in a malloc'd buffer that a sink may take over as the row's text.
// Once the row has outgrown a block it is grown to hold the rest of the stream at once, so that a single huge
// line is not copied again at each doubling.
template <typename Unit>
class CarryBuffer {
public:
    CarryBuffer() = default;
    CarryBuffer(const CarryBuffer&) = delete;
    CarryBuffer& operator=(const CarryBuffer&) = delete;
    ~CarryBuffer() { std::free(FData); }

    bool Empty() const { return FSize == 0; }
    qsizetype Size() const { return FSize; }
    Unit* Data() { return FData; }
    // rest: units still to come in the stream (0: unknown)
    void Append(const Unit* p, qsizetype n, qint64 rest) {
        if (n <= 0) return;
        if (FSize + n > FCap) {
            qsizetype cap = std::max<qsizetype>({FCap * 2, FSize + n, 4096});
            if (FSize + n > TQvTextLoader::BlockSize && rest > 0)
                cap = std::max<qsizetype>(cap, qsizetype(std::min<qint64>(FSize + n + rest, INT_MAX)));
            auto* grown = static_cast<Unit*>(std::realloc(FData, size_t(cap) * sizeof(Unit)));
            if (!grown) throw std::bad_alloc();
            FData = grown;
            FCap = cap;
        }
        std::memcpy(FData + FSize, p, size_t(n) * sizeof(Unit));
        FSize += n;
    }
    // Gives back the room reserved beyond the row (before the buffer is handed over).
    void Trim() {
        if (FCap <= FSize) return;
        if (auto* trimmed = static_cast<Unit*>(std::realloc(FData, size_t(FSize) * sizeof(Unit)))) {
            FData = trimmed;
            FCap = FSize;
        }
    }
    // The first n units went elsewhere: the rest moves to the front.
    void Consume(qsizetype n) {
        n = std::min(n, FSize);
        if (n <= 0) return;
        std::memmove(FData, FData + n, size_t(FSize - n) * sizeof(Unit));
        FSize -= n;
    }
    // The buffer now belongs to someone else.
    void Release() {
        FData = nullptr;
        FSize = FCap = 0;
    }
    void Reset() {
        std::free(FData);
        FData = nullptr;
        FSize = FCap = 0;
    }

private:
    Unit* FData = nullptr;
    qsizetype FSize = 0, FCap = 0;
};

// Splits a stream of code units into rows; a row that crosses the end of a chunk is carried to the next one, so
// no chunk edge ever splits a row, a CR LF pair or a character. Emit(units, count, breakBefore) adds a row and
// answers its length in characters; for UTF-16 units it also gets (latin1, tabs): whether every unit of the row is
// below U+0100 and whether the row holds a tab.
template <typename Unit, typename EmitFn>
class RowSplitter {
public:
    RowSplitter(bool quoted, bool utf8, EmitFn emit)
        : FQuoted(quoted), FTable(utf8 ? kUtf8Class.data() : kByteClass.data()), FEmit(std::move(emit)) {}

    bool InString = false;
    bool Separators = true; // U+2028 and U+2029 end rows in wide text
    bool HasTabs = false;
    qint64 CrOnly = 0, LfOnly = 0, CrLf = 0;
    qsizetype Longest = 80;
    // U+2028 / U+2029 seen: they end rows, and a save writes a line break in their place.
    qint64 SeparatorsSeen = 0;

    // Joins a leading LF to a CR that ended the text before (follow tail).
    std::function<void()> OnLeadingLfAfterCR;
    // Units of the stream not fed yet, where known: a row that outgrows a block reserves room for them at once.
    qint64 Rest = 0;
    // Takes over a long row's malloc'd buffer (units, count, breakBefore): answers the row's length in characters,
    // or -1 to leave the buffer with the splitter, which then emits the row as usual.
    std::function<qsizetype(Unit*, qsizetype, unsigned)> TakeCarry;
    // A row longer than a block is handed on in whole rows of Piece units as it is read (see
    // TQvTextSink::LongRowPiece), so that the carry holds a block of it at most, not the whole row:
    // TakeParts(units, count, breakBefore, first) takes whole rows from the row's start and answers the units it
    // took (0: none, and the row is carried as usual from there); TakeRest(units, count) gets the rest of such a row
    // at its end and answers its length in characters. Piece 0: rows are carried whole.
    qsizetype Piece = 0;
    std::function<qsizetype(const Unit*, qsizetype, unsigned, bool)> TakeParts;
    std::function<qsizetype(const Unit*, qsizetype)> TakeRest;

    void Feed(const Unit* p, qsizetype n) {
        if (n <= 0) return;
        qsizetype i = 0;
        if (FPendingCR) {
            FPendingCR = false;
            if (p[0] == u'\n') { ++CrLf; FBreak = BreakCRLF; i = 1; }
            else { ++CrOnly; FBreak = BreakCR; }
        } else if (OnLeadingLfAfterCR) {
            if (p[0] == u'\n') { OnLeadingLfAfterCR(); i = 1; }
            OnLeadingLfAfterCR = nullptr;
        }
        qsizetype start = i;
        while (i < n) {
            if constexpr (sizeof(Unit) == 1) {
                i = SkipPlainBytes(p, i, n, FTable, FTable == kUtf8Class.data(), FQuoted, InString);
            } else {
                i = SkipPlainUnits(p, i, n, Separators, FRowBits);
            }
            if (i == n) break;
            const Unit c = p[i];
            uint8_t cls;
            if constexpr (sizeof(Unit) == 1) {
                cls = FTable[static_cast<uint8_t>(c)];
            } else {
                cls = c < 0x80 ? kByteClass[c]
                               : (Separators && (c == 0x2028 || c == 0x2029)) ? uint8_t(kHigh) : uint8_t(kPlain);
            }
            if (cls == kPlain) {
                if constexpr (sizeof(Unit) == 2) FRowBits = char16_t(FRowBits | c);
                ++i;
                continue;
            }
            switch (cls) {
            case kTab: HasTabs = true; FRowTab = true; ++i; continue;
            case kQuote: InString = !InString; ++i; continue;
            case kHigh: {
                if constexpr (sizeof(Unit) == 1) {
                    if (i + 2 < n && static_cast<uint8_t>(p[i + 1]) == 0x80
                        && (static_cast<uint8_t>(p[i + 2]) & 0xFE) == 0xA8) {
                        EndRow(p + start, i - start);
                        Separator(static_cast<uint8_t>(p[i + 2]) == 0xA9);
                        i += 3;
                        start = i;
                        continue;
                    }
                    ++i;
                    continue;
                } else {
                    EndRow(p + start, i - start);
                    Separator(c == 0x2029);
                    ++i;
                    start = i;
                    continue;
                }
            }
            default: break; // CR or LF
            }
            if (FQuoted && InString) { ++i; continue; }
            EndRow(p + start, i - start);
            if (cls == kClassCR) {
                if (i + 1 < n) {
                    if (p[i + 1] == u'\n') { ++CrLf; FBreak = BreakCRLF; i += 2; }
                    else { ++CrOnly; FBreak = BreakCR; ++i; }
                } else {
                    FPendingCR = true;
                    ++i;
                }
            } else {
                ++LfOnly;
                FBreak = BreakLF;
                ++i;
            }
            FEndedWithBreak = true;
            start = i;
        }
        if (start < n) {
            FCarry.Append(p + start, n - start, Rest);
            FEndedWithBreak = false;
            if (Piece > 0 && !FPartsOff && FCarry.Size() > TQvTextLoader::BlockSize) HandOnParts();
        }
        FAny = true;
    }

    void Finish() {
        if (FPendingCR) { FPendingCR = false; ++CrOnly; FBreak = BreakCR; }
        if (!FCarry.Empty() || FPartsTaken > 0) EndRow(nullptr, 0);
        else if (FEndedWithBreak) Emit(nullptr, 0); // the final break opens an empty row
        (void)FAny;
    }

private:
    void Emit(const Unit* p, qsizetype n) {
        qsizetype len;
        if constexpr (sizeof(Unit) == 2) len = FEmit(p, n, FBreak, FRowBits < 0x100, FRowTab);
        else len = FEmit(p, n, FBreak);
        Emitted(len);
    }
    void Emitted(qsizetype len) {
        if (len > Longest) Longest = len;
        FBreak = 0;
        FRowBits = 0;
        FRowTab = false;
    }
    // The carried start of a long row (more than a block, so more than a row of Piece units) goes on in whole rows.
    void HandOnParts() {
        const qsizetype whole = FCarry.Size() / Piece * Piece;
        const qsizetype took = whole > 0 ? TakeParts(FCarry.Data(), whole, FBreak, FPartsTaken == 0) : 0;
        if (took <= 0) {
            FPartsOff = true;
            return;
        }
        FPartsTaken += took;
        FCarry.Consume(took);
    }
    void EndRow(const Unit* p, qsizetype n) {
        FPartsOff = false;
        if (FPartsTaken > 0) {
            FCarry.Append(p, n, 0);
            const qsizetype len = FPartsTaken + TakeRest(FCarry.Data(), FCarry.Size());
            FCarry.Reset();
            FPartsTaken = 0;
            Emitted(len);
            return;
        }
        if (!FCarry.Empty()) {
            FCarry.Append(p, n, 0);
            // a row longer than a block can be handed over whole instead of copied once more
            if (TakeCarry && FCarry.Size() > TQvTextLoader::BlockSize) {
                FCarry.Trim();
                const qsizetype len = TakeCarry(FCarry.Data(), FCarry.Size(), FBreak);
                if (len >= 0) {
                    FCarry.Release();
                    Emitted(len);
                    return;
                }
            }
            Emit(FCarry.Data(), FCarry.Size());
            FCarry.Reset();
        } else {
            Emit(p, n);
        }
    }
    // U+2028 ends a row without a break kind; U+2029 also adds an empty row.
    void Separator(bool paragraph) {
        ++SeparatorsSeen;
        if (paragraph) Emit(nullptr, 0);
        FBreak = 0;
        FEndedWithBreak = true;
    }

    bool FQuoted;
    const uint8_t* FTable;
    EmitFn FEmit;
    CarryBuffer<Unit> FCarry;
    unsigned FBreak = 0; // break before the next row
    char16_t FRowBits = 0; // OR of the units of the row being scanned (wide text)
    bool FRowTab = false;  // the row being scanned holds a tab
    bool FPendingCR = false;
    bool FEndedWithBreak = false;
    bool FAny = false;
    qsizetype FPartsTaken = 0; // units of the row being read that went on in whole rows
    bool FPartsOff = false;    // ... and the sink took no more of them
};

template <typename S>
void FillResult(const S& sp, TQvLoadResult& r) {
    r.HasTabs = sp.HasTabs;
    r.Longest = sp.Longest;
    r.CrOnly = sp.CrOnly;
    r.LfOnly = sp.LfOnly;
    r.CrLf = sp.CrLf;
    r.InString = sp.InString;
    r.SysTextType = QvText::StyleFromCounts(sp.CrOnly, sp.LfOnly, sp.CrLf, -1);
    r.DecodeFailures += sp.SeparatorsSeen;
}

// Reads up to want bytes, looping over short reads.
qsizetype ReadFull(QIODevice& dev, char* dst, qsizetype want) {
    qsizetype got = 0;
    while (got < want) {
        const qint64 n = dev.read(dst + got, want - got);
        if (n < 0) throw EReadError(dev.errorString());
        if (n == 0) {
            if (dev.isSequential() && !dev.atEnd() && dev.waitForReadyRead(-1)) continue;
            break;
        }
        got += qsizetype(n);
    }
    return got;
}

// Length of an incomplete UTF-8 sequence at the end of the bytes.
qsizetype IncompleteUtf8Tail(const char* p, qsizetype n) {
    qsizetype j = n - 1;
    qsizetype k = 0;
    while (j >= 0 && k < 3 && (static_cast<uint8_t>(p[j]) & 0xC0) == 0x80) { --j; ++k; }
    if (j < 0) return 0;
    const uint8_t lead = static_cast<uint8_t>(p[j]);
    const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (n - j) < need ? n - j : 0;
}

enum class Kind { Binary, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Bytes };

// Drives one load or follow-tail read: decodes block after block and hands the rows to the sink.
class Reader {
public:
    Reader(QIODevice& dev, TQvTextSink& sink, const TQvLoadSettings& s, qint64 total)
        : FDev(dev), FSink(sink), FSettings(s), FTotal(total) {}

    bool AppendMode = false;

    // block: the bytes already read (the first block), start: where the text begins in it.
    void Run(Kind kind, int cp, bool oneToOne, QByteArray& block, qsizetype start, TQvLoadResult& r) {
        switch (kind) {
        case Kind::Binary: RunBinary(block, start); break;
        case Kind::Utf16LE: RunWide(block, start, false, r); break;
        case Kind::Utf16BE: RunWide(block, start, true, r); break;
        case Kind::Utf32LE: RunWide32(block, start, false, r); break;
        case Kind::Utf32BE: RunWide32(block, start, true, r); break;
        case Kind::Bytes: RunBytes(block, start, cp, oneToOne, r); break;
        }
        r.DecodeFailures += FFailures;
        r.KeptBytes += FKept;
    }

private:
    bool NextBlock(QByteArray& block, qsizetype keep) {
        // keep: bytes at the end of the previous block that belong to the next one
        if (keep > 0) std::memmove(block.data(), block.constData() + block.size() - keep, size_t(keep));
        block.resize(keep + TQvTextLoader::BlockSize);
        const qsizetype got = ReadFull(FDev, block.data() + keep, TQvTextLoader::BlockSize);
        block.resize(keep + got);
        FPos += got;
        Progress();
        return got > 0;
    }
    // After the first block: its rows scaled to the rest of the stream let the sink size its row list once
    // instead of growing it step by step (each step copies the list into fresh memory).
    void ExpectRows(int rowsBefore, qsizetype blockBytes) {
        const qint64 rows = FSink.Count() - rowsBefore;
        if (rows <= 0 || blockBytes <= 0 || FTotal <= blockBytes || FTotal == std::numeric_limits<qint64>::max())
            return;
        const double rest = double(FTotal - blockBytes);
        // at most one row per 8 bytes: a first block of short rows must not reserve a vast list for the file
        const double expect = std::min(double(rows) / double(blockBytes) * rest * 1.1 + 1024.0, rest / 8.0);
        if (expect >= 1.0) FSink.ExpectRows(qint64(expect));
    }
    void Progress() {
        if (FSettings.OnProgress && FTotal > 100000) FSettings.OnProgress(FPos, FTotal);
    }

    void RunBinary(QByteArray& block, qsizetype start) {
        constexpr qsizetype L = TQvTextLoader::BinaryRowLength;
        QByteArray rest; // the start of a row that the block's end cut
        qsizetype from = start;
        while (true) {
            const char* p = block.constData() + from;
            qsizetype n = block.size() - from;
            if (!rest.isEmpty()) { rest.append(p, n); p = rest.constData(); n = rest.size(); }
            qsizetype i = 0;
            for (; i + L <= n; i += L) FSink.AddLatin1Row(p + i, L, 0);
            QByteArray tail(p + i, n - i);
            rest = std::move(tail);
            if (!NextBlock(block, 0)) break;
            from = 0;
        }
        if (!rest.isEmpty()) FSink.AddLatin1Row(rest.constData(), rest.size(), 0);
    }

    void RunWide(QByteArray& block, qsizetype start, bool bigEndian, TQvLoadResult& r) {
        auto emit = [this](const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) {
            AddWideRow(p, n, brk, latin1, tabs);
            return n;
        };
        RowSplitter<char16_t, decltype(emit)> sp(FSettings.Quoted, false, emit);
        SetupAppend(sp);
        // The units are read in place from the block (swapped there when their order is not the host's); only a
        // block at an odd address, which the allocator never gives, goes through a copy.
        const bool swap = bigEndian == (std::endian::native == std::endian::little);
        std::vector<char16_t> units;
        bool first = true;
        qsizetype keep = 0; // an odd byte waiting for its partner
        qsizetype from = start;
        const int rowsBefore = FSink.Count();
        bool firstBlock = true;
        while (true) {
            const qsizetype avail = block.size() - from;
            const qsizetype even = avail & ~qsizetype(1);
            char* bytes = block.data() + from;
            if (swap)
                for (qsizetype k = 0; k < even; k += 2) std::swap(bytes[k], bytes[k + 1]);
            const char16_t* up = reinterpret_cast<const char16_t*>(bytes);
            if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t)) {
                units.resize(size_t(even / 2));
                std::memcpy(units.data(), bytes, size_t(even));
                up = units.data();
            }
            qsizetype un = even / 2;
            if (first) {
                // marks repeated at the start are not text (and a save writes one mark only)
                while (!AppendMode && un > 0 && (*up == 0xFEFF || *up == 0xFFFE)) { ++up; --un; ++FFailures; }
                if (un > 0 || avail > 1) first = false;
            }
            sp.Feed(up, un);
            if (firstBlock) { firstBlock = false; ExpectRows(rowsBefore, block.size()); }
            keep = avail - even;
            if (!NextBlock(block, keep)) break;
            from = 0;
        }
        if (keep) {
            const char16_t bad = 0xFFFD; // a dangling byte of a truncated file
            sp.Feed(&bad, 1);
            ++FFailures;
        }
        sp.Finish();
        FillResult(sp, r);
    }

    // UTF-32: each 4-byte unit becomes one UTF-16 unit or a surrogate pair; a unit that is no code point, and
    // the 1 to 3 bytes of a cut last unit, become U+FFFD.
    void RunWide32(QByteArray& block, qsizetype start, bool bigEndian, TQvLoadResult& r) {
        auto emit = [this](const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) {
            AddWideRow(p, n, brk, latin1, tabs);
            return n;
        };
        RowSplitter<char16_t, decltype(emit)> sp(FSettings.Quoted, false, emit);
        SetupAppend(sp);
        std::vector<char16_t> units;
        qsizetype keep = 0;
        qsizetype from = start;
        const int rowsBefore = FSink.Count();
        bool firstBlock = true;
        while (true) {
            const qsizetype avail = block.size() - from;
            const qsizetype whole = avail & ~qsizetype(3);
            const auto* b = reinterpret_cast<const uint8_t*>(block.constData() + from);
            units.clear();
            units.reserve(size_t(whole / 4 + 1));
            for (qsizetype k = 0; k < whole; k += 4) {
                const uint32_t u = bigEndian ? uint32_t(b[k]) << 24 | uint32_t(b[k + 1]) << 16 | uint32_t(b[k + 2]) << 8 | b[k + 3]
                                             : uint32_t(b[k + 3]) << 24 | uint32_t(b[k + 2]) << 16 | uint32_t(b[k + 1]) << 8 | b[k];
                if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) {
                    units.push_back(0xFFFD);
                    ++FFailures;
                } else if (u >= 0x10000) {
                    units.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
                    units.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
                } else {
                    units.push_back(char16_t(u));
                }
            }
            const char16_t* up = units.data();
            qsizetype un = qsizetype(units.size());
            if (firstBlock && !AppendMode)
                while (un > 0 && *up == 0xFEFF) { ++up; --un; ++FFailures; }
            sp.Feed(up, un);
            if (firstBlock) { firstBlock = false; ExpectRows(rowsBefore, block.size()); }
            keep = avail - whole;
            if (!NextBlock(block, keep)) break;
            from = 0;
        }
        if (keep) {
            const char16_t bad = 0xFFFD;
            sp.Feed(&bad, 1);
            ++FFailures;
        }
        sp.Finish();
        FillResult(sp, r);
    }

    void RunBytes(QByteArray& block, qsizetype start, int cp, bool oneToOne, TQvLoadResult& r) {
        const bool utf8 = !oneToOne && cp == QvText::CpUtf8;
        QvTextCodec::Decoder dec(oneToOne ? 28591 : cp);
        const bool ascii = oneToOne || dec.AsciiCompatible();
        auto emit = [&](const char* p, qsizetype n, unsigned brk) -> qsizetype {
            if (oneToOne || (ascii && IsAscii(p, n) && dec.AsciiAsIs(p, n))) {
                AddLatin1Row(p, n, brk);
                return n;
            }
            if (utf8) {
                // Into one buffer for all rows: the store copies each row, so no row needs a string of its own.
                FRowBuffer.resize(n);
                const qsizetype k = QvTextCodec::DecodeValidUtf8(p, n, reinterpret_cast<char16_t*>(FRowBuffer.data()));
                if (k >= 0) {
                    FRowBuffer.truncate(k);
                    AddRow(QString(FRowBuffer), brk);
                    return k;
                }
            }
            QString s = dec.Decode(p, n, &FFailures, utf8 ? &FKept : nullptr);
            const qsizetype len = s.size();
            AddRow(std::move(s), brk);
            return len;
        };
        RowSplitter<char, decltype(emit)> sp(FSettings.Quoted, utf8, emit);
        SetupAppend(sp);
        sp.TakeCarry = [&](char* p, qsizetype n, unsigned brk) -> qsizetype {
            if (FAppendFirst || !(oneToOne || (ascii && IsAscii(p, n) && dec.AsciiAsIs(p, n)))) return -1;
            return FSink.AdoptLatin1Row(p, n, brk) ? n : -1;
        };
        // A long row's whole rows go on while they are ASCII (or taken one to one); the rest, from the first row
        // that is not, is decoded with the row's end.
        sp.Piece = ascii ? FSink.LongRowPiece() : 0;
        sp.TakeParts = [&](const char* p, qsizetype n, unsigned brk, bool first) -> qsizetype {
            if (FAppendFirst) return 0;
            qsizetype took = 0;
            while (took + sp.Piece <= n) {
                const char* q = p + took;
                if (!(oneToOne || (IsAscii(q, sp.Piece) && dec.AsciiAsIs(q, sp.Piece)))) break;
                took += sp.Piece;
            }
            return took > 0 && FSink.AddLatin1Part(p, took, brk, first) ? took : 0;
        };
        sp.TakeRest = [&](const char* p, qsizetype n) -> qsizetype {
            if (oneToOne || (IsAscii(p, n) && dec.AsciiAsIs(p, n))) {
                FSink.AddLatin1Rest(p, n);
                return n;
            }
            QString s;
            if (utf8) {
                s.resize(n);
                const qsizetype k = QvTextCodec::DecodeValidUtf8(p, n, reinterpret_cast<char16_t*>(s.data()));
                if (k >= 0) s.truncate(k);
                else s = dec.Decode(p, n, &FFailures, &FKept);
            } else {
                s = dec.Decode(p, n, &FFailures, nullptr);
            }
            const qsizetype len = s.size();
            FSink.AddRest(std::move(s));
            return len;
        };
        // Rows break at the bytes 0D and 0A. In a page that gives them other characters (EBCDIC: 0A is no line
        // feed there, 25 is), such a byte is written back as another one: each counts as a failure.
        char otherBreaks[2] = {};
        int otherCount = 0;
        if (!ascii) {
            for (const char b : {'\r', '\n'}) {
                QvTextCodec::Decoder probe(cp);
                if (probe.Decode(&b, 1) != QString(QChar(char16_t(uchar(b))))) otherBreaks[otherCount++] = b;
            }
        }
        qsizetype from = start;
        qsizetype keep = 0;
        const int rowsBefore = FSink.Count();
        bool firstBlock = true;
        while (true) {
            const qsizetype n = block.size() - from;
            keep = (utf8 && n > 0) ? IncompleteUtf8Tail(block.constData() + from, n) : 0;
            for (int k = 0; k < otherCount; ++k)
                FFailures += std::count(block.constData() + from, block.constData() + from + n - keep, otherBreaks[k]);
            sp.Rest = FTotal == std::numeric_limits<qint64>::max() ? 0 : std::max<qint64>(FTotal - FPos, 0) + keep;
            sp.Feed(block.constData() + from, n - keep);
            if (firstBlock) { firstBlock = false; ExpectRows(rowsBefore, block.size()); }
            if (!NextBlock(block, keep)) break;
            from = 0;
        }
        if (keep) sp.Feed(block.constData(), keep); // an incomplete sequence at the very end
        sp.Finish();
        FillResult(sp, r);
    }

    template <typename S>
    void SetupAppend(S& sp) {
        if (!AppendMode || FSink.Count() == 0) return;
        FAppendFirst = true;
        if (FSink.LastRowEmpty() && FSink.LastRowBreak() == BreakCR)
            sp.OnLeadingLfAfterCR = [this] { FSink.SetLastRowBreak(BreakCRLF); };
    }
    void AddRow(QString&& s, unsigned brk) {
        if (FAppendFirst) { FAppendFirst = false; FSink.AppendToLastRow(s); return; }
        FSink.AddRow(std::move(s), brk);
    }
    void AddLatin1Row(const char* p, qsizetype n, unsigned brk) {
        if (FAppendFirst) { FAppendFirst = false; FSink.AppendToLastRow(QString::fromLatin1(p, n)); return; }
        FSink.AddLatin1Row(p, n, brk);
    }
    void AddWideRow(const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) {
        if (FAppendFirst) {
            FAppendFirst = false;
            FSink.AppendToLastRow(QString(reinterpret_cast<const QChar*>(p), n));
            return;
        }
        FSink.AddWideRow(p, n, brk, latin1, tabs);
    }

    QIODevice& FDev;
    TQvTextSink& FSink;
    const TQvLoadSettings& FSettings;
    qint64 FTotal;
    qint64 FPos = 0;
    bool FAppendFirst = false;
    qsizetype FFailures = 0;
    qsizetype FKept = 0; // bytes that are no UTF-8, kept as they are
    QString FRowBuffer;  // a UTF-8 row's characters, before the store copies them
};

bool StartsWith(const QByteArray& b, std::initializer_list<uint8_t> bytes) {
    if (b.size() < qsizetype(bytes.size())) return false;
    qsizetype i = 0;
    for (uint8_t c : bytes)
        if (static_cast<uint8_t>(b[i++]) != c) return false;
    return true;
}

// Text of a given code page without a mark; the UTF-16 and UTF-32 pages are read as such.
void RunCodePage(Reader& reader, int cp, bool oneToOne, QByteArray& block, TQvLoadResult& r) {
    if (!oneToOne && cp == QvText::CpUtf16LE) reader.Run(Kind::Utf16LE, 0, false, block, 0, r);
    else if (!oneToOne && cp == QvText::CpUtf16BE) reader.Run(Kind::Utf16BE, 0, false, block, 0, r);
    else if (!oneToOne && cp == QvText::CpUtf32LE) reader.Run(Kind::Utf32LE, 0, false, block, 0, r);
    else if (!oneToOne && cp == QvText::CpUtf32BE) reader.Run(Kind::Utf32BE, 0, false, block, 0, r);
    else reader.Run(Kind::Bytes, cp, oneToOne, block, 0, r);
}

// Whole lines from the middle of a file: from the first line start at or after `at` to the last line end
// within `want` bytes, so that no multi-byte character is cut.
QByteArray WholeLinesAt(QIODevice& dev, qint64 at, qsizetype want) {
    if (!dev.seek(at)) return {};
    QByteArray b = dev.read(want);
    const qsizetype first = b.indexOf('\n');
    const qsizetype last = b.lastIndexOf('\n');
    if (first < 0 || last <= first) return {};
    return b.mid(first + 1, last - first);
}

} // namespace

// Pieces spread over the file (the first block's start, then whole lines from further on), so that a file whose
// first kilobytes are plain English is still judged by its other text.
QByteArray TQvTextLoader::DetectionSample(QIODevice& dev, const QByteArray& block, qint64 total) {
    constexpr qsizetype whole = TQvTextLoader::DetectSampleSize;
    if (block.size() <= whole && (dev.isSequential() || total <= block.size())) return block;
    constexpr int pieces = 8;
    constexpr qsizetype piece = whole / pieces;
    const qint64 size = dev.isSequential() ? block.size() : std::max<qint64>(total, block.size());
    QByteArray sample;
    sample.reserve(whole + 16);
    const qsizetype head = block.lastIndexOf('\n', piece);
    sample += block.left(head > 0 ? head + 1 : piece);
    const qint64 back = dev.isSequential() ? -1 : dev.pos();
    for (int i = 1; i < pieces; ++i) {
        const qint64 at = size / pieces * i;
        if (at + piece <= block.size()) {
            const QByteArray b = block.mid(qsizetype(at), piece);
            const qsizetype first = b.indexOf('\n'), last = b.lastIndexOf('\n');
            if (first >= 0 && last > first) sample += b.mid(first + 1, last - first);
        } else if (back >= 0) {
            sample += WholeLinesAt(dev, at, piece);
        }
    }
    if (back >= 0) dev.seek(back);
    return sample;
}

TQvLoadResult TQvTextLoader::LoadFromDevice(QIODevice& dev, TQvTextSink& sink, const TQvLoadSettings& s) {
    TQvLoadResult r;
    r.CodePage = s.CodePage;
    sink.Clear();
    qint64 size = -1;
    if (!dev.isSequential()) {
        size = dev.size() - dev.pos();
        if (size < 0) throw EReadError(QStringLiteral("Invalid AnsiString header read from the stream"));
    }
    QByteArray block(BlockSize, Qt::Uninitialized);
    block.resize(ReadFull(dev, block.data(), BlockSize));
    if (size < 0) size = block.size() < BlockSize ? block.size() : std::numeric_limits<qint64>::max();
    const bool progress = s.OnProgress && size > 100000;
    if (progress) s.OnProgress(0, size);

    const bool detect = s.CodePage == QvText::CpAutoDetect && (s.DetectUTF8 || s.DetectAll);
    if (block.isEmpty()) {
        r.CodePage = detect && s.Utf8Locale && !s.SaveCodePage ? QvText::CpUtf8 : s.DefaultEncoding;
        r.StreamEnd = dev.isSequential() ? 0 : dev.size();
        return r;
    }

    Reader reader(dev, sink, s, size);
    const bool le32 = StartsWith(block, {0xFF, 0xFE, 0x00, 0x00});
    const bool be32 = StartsWith(block, {0x00, 0x00, 0xFE, 0xFF});
    const bool le = !le32 && StartsWith(block, {0xFF, 0xFE});
    const bool be = StartsWith(block, {0xFE, 0xFF});
    if ((le32 || be32) && !s.BinaryMode) {
        r.CodePage = le32 ? QvText::CpUtf32LE : QvText::CpUtf32BE;
        r.UseBOM = true;
        reader.Run(le32 ? Kind::Utf32LE : Kind::Utf32BE, 0, false, block, 4, r);
    } else if (s.SaveUnicode || le || be || le32) {
        r.CodePage = QvText::CpUtf16LE;
        if (le || be) r.UseBOM = true;
        if (s.BinaryMode) {
            reader.Run(Kind::Binary, 0, true, block, 0, r);
        } else {
            if (be) r.CodePage = QvText::CpUtf16BE;
            reader.Run(be ? Kind::Utf16BE : Kind::Utf16LE, 0, false, block, (le || be) ? 2 : 0, r);
        }
    } else if (s.BinaryMode) {
        reader.Run(Kind::Binary, 0, true, block, 0, r);
    } else if (s.SaveUTF || (block.size() > 2 && StartsWith(block, {0xEF, 0xBB, 0xBF}))) {
        r.CodePage = QvText::CpUtf8;
        const bool bom = StartsWith(block, {0xEF, 0xBB, 0xBF});
        r.UseBOM = bom;
        reader.Run(Kind::Bytes, QvText::CpUtf8, false, block, bom ? 3 : 0, r);
    } else if (!s.SaveCodePage) {
        int cp = s.DefaultEncoding;
        // A declaration naming no code page the table knows leaves the auto-detect marker: no declaration.
        const int declaredCp = s.CodePageXML == QvText::CpAutoDetect ? -1 : s.CodePageXML;
        int wide = detect ? WideUnicodeCodePage(QByteArrayView(block).first(std::min(block.size(), DetectSampleSize)))
                          : 0;
        // UTF-16 without a mark is whole units: a file of odd length is the 8-bit text its NULs are part of.
        const bool oddLength = size != std::numeric_limits<qint64>::max() && size % 2 != 0;
        if ((wide == QvText::CpUtf16LE || wide == QvText::CpUtf16BE) && oddLength) wide = 0;
        // Plain ASCII taken as UTF-8 on a UTF-8 desktop: when a later byte turns out not to be UTF-8 after all,
        // the file is read again as detection would have read it.
        bool asciiAsUtf8 = false;
        if (wide) {
            cp = wide;
        } else if (detect) {
            bool plain7bit = false;
            bool isUtf8 = QvTextCodec::IsUtf8Buffer(block.constData(), block.size(), plain7bit);
            QByteArray sample;
            if (s.DetectAll || plain7bit) sample = TQvTextLoader::DetectionSample(dev, block, size);
            // The UTF-8 test sees the first 50,000 bytes; plain ASCII there says nothing about the rest.
            if (isUtf8 && plain7bit && sample.size() > 0 && sample != block)
                isUtf8 = QvTextCodec::IsUtf8Buffer(sample.constData(), sample.size(), plain7bit);
            // UTF-8 with a few broken bytes stays UTF-8; those bytes are kept (KeptBytes) rather than the whole
            // file read in another page.
            if (!isUtf8 && !plain7bit)
                isUtf8 = QvTextCodec::IsMostlyUtf8(sample.isEmpty() ? block.constData() : sample.constData(),
                                                   sample.isEmpty() ? block.size() : sample.size());
            QStringList candidates;
            if (!isUtf8 && s.DetectAll)
                cp = QvTextCodec::DetectCodePage(sample.constData(), sample.size(), s.DefaultEncoding, &candidates);
            if (oddLength && (cp == QvText::CpUtf16LE || cp == QvText::CpUtf16BE)) cp = s.DefaultEncoding;
            auto declared = [&] {
                int x = declaredCp;
                if (x == QvText::CpUtf8 && !plain7bit) x = s.DefaultEncoding;
                return x;
            };
            // ISO-2022 text is 7-bit, and so valid UTF-8 too: its designators say what it is.
            const int iso2022 = plain7bit ? Iso2022CodePageOfEscapes(sample.isEmpty() ? block : sample) : 0;
            if (iso2022 && declaredCp < 0 && IsCodePageConvertible(iso2022)) {
                cp = iso2022;
                if (s.DetectAll && s.OnDetectCP) s.OnDetectCP(cp, candidates, s.FilePath);
            } else if (cp == QvText::CpUtf8 || isUtf8) {
                cp = QvText::CpUtf8;
            } else if (s.Utf8Locale && plain7bit && declaredCp < 0) {
                asciiAsUtf8 = true;
                cp = QvText::CpUtf8;
            } else if (s.DetectAll) {
                if (declaredCp >= 0) cp = declared();
                if (s.OnDetectCP) s.OnDetectCP(cp, candidates, s.FilePath);
            } else {
                cp = declaredCp >= 0 ? declared() : s.DefaultEncoding;
            }
        }
        r.CodePage = cp;
        RunCodePage(reader, QvTextCodec::ResolveCodePage(cp), false, block, r);
        if (asciiAsUtf8 && (r.DecodeFailures > 0 || r.KeptBytes > 0) && !dev.isSequential() && dev.seek(dev.size() - size)) {
            TQvLoadSettings again = s;
            again.Utf8Locale = false;
            again.OnProgress = nullptr;
            r = LoadFromDevice(dev, sink, again);
        }
    } else {
        const int cp = QvTextCodec::ResolveCodePage(s.CodePage);
        const bool oneToOne = s.IsASCII && cp != QvTextCodec::SystemAnsiCodePage();
        RunCodePage(reader, cp, oneToOne, block, r);
    }
    r.StreamEnd = dev.isSequential() ? 0 : dev.size();
    if (progress) s.OnProgress(-1, 0);
    return r;
}

TQvLoadResult TQvTextLoader::LoadFromFile(const QString& fileName, TQvTextSink& sink, const TQvLoadSettings& s) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    return LoadFromDevice(f, sink, s);
}

TQvLoadResult TQvTextLoader::SplitText(QStringView text, TQvTextSink& sink, bool quoted, bool clear,
                                       bool separators) {
    TQvLoadResult r;
    if (clear) sink.Clear();
    if (text.isEmpty()) return r;
    auto emit = [&sink](const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) {
        sink.AddWideRow(p, n, brk, latin1, tabs);
        return n;
    };
    RowSplitter<char16_t, decltype(emit)> sp(quoted, false, emit);
    sp.Separators = separators;
    sp.Feed(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    sp.Finish();
    FillResult(sp, r);
    return r;
}

TQvLoadResult TQvTextLoader::AppendFromDevice(QIODevice& dev, qint64 from, TQvTextSink& sink,
                                              const TQvLoadSettings& s) {
    TQvLoadResult r;
    r.CodePage = s.CodePage;
    if (!dev.isSequential() && !dev.seek(from)) throw EReadError(dev.errorString());
    QByteArray block(BlockSize, Qt::Uninitialized);
    block.resize(ReadFull(dev, block.data(), BlockSize));
    if (!block.isEmpty()) {
        Reader reader(dev, sink, s, dev.isSequential() ? 0 : dev.size() - from);
        reader.AppendMode = true;
        if (s.CodePage == QvText::CpUtf32LE || s.CodePage == QvText::CpUtf32BE) {
            reader.Run(s.CodePage == QvText::CpUtf32BE ? Kind::Utf32BE : Kind::Utf32LE, 0, false, block, 0, r);
        } else if (s.SaveUnicode || s.CodePage == QvText::CpUtf16LE || s.CodePage == QvText::CpUtf16BE) {
            reader.Run(s.CodePage == QvText::CpUtf16BE ? Kind::Utf16BE : Kind::Utf16LE, 0, false, block, 0, r);
        } else if (s.SaveUTF || s.CodePage == QvText::CpUtf8) {
            reader.Run(Kind::Bytes, QvText::CpUtf8, false, block, 0, r);
        } else {
            const int cp = QvTextCodec::ResolveCodePage(s.CodePage);
            const bool oneToOne = s.IsASCII && cp != QvTextCodec::SystemAnsiCodePage();
            reader.Run(Kind::Bytes, cp, oneToOne, block, 0, r);
        }
    }
    r.StreamEnd = dev.isSequential() ? from + block.size() : dev.size();
    return r;
}
