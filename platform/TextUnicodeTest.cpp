// The platform's UTF-16 text test and the wide Unicode form of a buffer.
#include "TextUnicodeTest.h"

namespace {

// How the 2-byte units of a buffer look in little-endian order: units whose high byte alone is zero (ASCII
// and Latin-1 read right), units whose low byte alone is zero (the same text in the other order), and
// surrogates left without a partner in each order.
struct WideUnitCounts {
    qsizetype Units = 0, HighZero = 0, LowZero = 0, BadPairsLE = 0, BadPairsBE = 0, ControlsLE = 0, ControlsBE = 0;
    // Units that are a CR or LF in each order, and units holding a CR or LF byte at all.
    qsizetype BreaksLE = 0, BreaksBE = 0, BreakBytes = 0;
};

bool IsBreakByte(unsigned b) { return b == 10 || b == 13; }

// C0 controls that text does not hold (tab, LF, FF, CR and ESC it does).
bool IsStrayControl(unsigned u) { return u < 0x20 && u != 9 && u != 10 && u != 12 && u != 13 && u != 27; }

qsizetype UnpairedSurrogates(const unsigned char* b, qsizetype n, bool bigEndian) {
    qsizetype bad = 0;
    bool pendingHigh = false;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const unsigned u = bigEndian ? (b[i] << 8 | b[i + 1]) : (b[i] | b[i + 1] << 8);
        const bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
        if (pendingHigh && !low) ++bad;
        if (!pendingHigh && low) ++bad;
        pendingHigh = high;
    }
    return bad;
}

WideUnitCounts CountWideUnits(const unsigned char* b, qsizetype n) {
    WideUnitCounts c;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        ++c.Units;
        if (b[i + 1] == 0 && b[i] != 0) ++c.HighZero;
        if (b[i] == 0 && b[i + 1] != 0) ++c.LowZero;
        c.ControlsLE += IsStrayControl(b[i] | b[i + 1] << 8);
        c.ControlsBE += IsStrayControl(b[i] << 8 | b[i + 1]);
        if (IsBreakByte(b[i]) || IsBreakByte(b[i + 1])) {
            ++c.BreakBytes;
            c.BreaksLE += IsBreakByte(b[i]) && b[i + 1] == 0;
            c.BreaksBE += b[i] == 0 && IsBreakByte(b[i + 1]);
        }
    }
    c.BadPairsLE = UnpairedSurrogates(b, n, false);
    c.BadPairsBE = UnpairedSurrogates(b, n, true);
    return c;
}

// Zero bytes on one side all through the text: at least every other unit (ASCII and Latin text, as byte-order
// detectors ask), or, for scripts whose units have no zero byte, line breaks that are whole units in that order
// (CJK text's zeros are its blanks and breaks). 8-bit text with a stray NUL has its break bytes anywhere.
bool ZerosThroughout(const WideUnitCounts& c, qsizetype sideZeros, qsizetype breaks) {
    if (sideZeros * 2 >= c.Units) return true;
    return breaks > 0 && breaks * 4 >= c.BreakBytes - breaks;
}

// UTF-16 text in one order has its zero bytes on one side; the side with clearly more of them, spread through
// the text, whose surrogates pair up and which reads as next to no stray control characters, is the order.
// 0: undecided, 1: little-endian, 2: big-endian.
int WideByteOrder(const WideUnitCounts& c) {
    const bool le = c.HighZero > 2 * c.LowZero && c.BadPairsLE == 0 && c.ControlsLE * 100 <= c.Units &&
                    ZerosThroughout(c, c.HighZero, c.BreaksLE);
    const bool be = c.LowZero > 2 * c.HighZero && c.BadPairsBE == 0 && c.ControlsBE * 100 <= c.Units &&
                    ZerosThroughout(c, c.LowZero, c.BreaksBE);
    if (le == be) return 0;
    return le ? 1 : 2;
}

bool IsUtf32Order(const unsigned char* b, qsizetype n, bool bigEndian) {
    const qsizetype units = n / 4;
    if (units < 1) return false;
    qsizetype nonZero = 0;
    for (qsizetype i = 0; i + 3 < n; i += 4) {
        const unsigned long u = bigEndian ? (unsigned long)(b[i]) << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]
                                          : (unsigned long)(b[i + 3]) << 24 | b[i + 2] << 16 | b[i + 1] << 8 | b[i];
        if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return false;
        if (u != 0) ++nonZero;
    }
    // A few zero units may be text; a buffer of mostly zeros is not.
    return nonZero * 2 > units;
}

}  // namespace

bool IsTextUnicode(QByteArrayView Buffer, int Tests, int& Result) {
    using namespace TextUnicodeTest;
    Result = 0;
    const qsizetype n = Buffer.size() & ~qsizetype(1);
    if (n < 2) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(Buffer.data());
    bool ascii = true, rascii = true, anyLow = false, anyHigh = false, nulls = false;
    for (qsizetype i = 0; i < n; i += 2) {
        const unsigned lo = b[i], hi = b[i + 1];
        if (hi != 0) ascii = false;
        if (lo != 0) rascii = false;
        anyLow = anyLow || lo != 0;
        anyHigh = anyHigh || hi != 0;
        if (lo == 0 || hi == 0) nulls = true;
    }
    // Some zero bytes are needed at all: 8-bit text has none (CJK text in UTF-16 has them in its line breaks).
    const WideUnitCounts counts = CountWideUnits(b, n);
    const bool enoughZeros = (counts.HighZero + counts.LowZero) * 64 >= counts.Units;
    const int order = enoughZeros ? WideByteOrder(counts) : 0;
    if ((Tests & Signature) && b[0] == 0xFF && b[1] == 0xFE) Result |= Signature;
    if ((Tests & ReverseSignature) && b[0] == 0xFE && b[1] == 0xFF) Result |= ReverseSignature;
    if ((Tests & ASCII16) && ascii && anyLow) Result |= ASCII16;
    if ((Tests & ReverseASCII16) && rascii && anyHigh) Result |= ReverseASCII16;
    if ((Tests & Controls) && order == 1) Result |= Controls;
    if ((Tests & ReverseControls) && order == 2) Result |= ReverseControls;
    if ((Tests & NullBytes) && nulls) Result |= NullBytes;
    return (Result & ~NullBytes) != 0;
}

int WideUnicodeCodePage(QByteArrayView Buffer) {
    const qsizetype n = Buffer.size();
    const auto* b = reinterpret_cast<const unsigned char*>(Buffer.data());
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return 12000;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return 12001;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return 1200;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return 1201;
    if (!Buffer.contains('\0')) return 0;
    // Tested on whole units: a sample cut in the middle of a unit says nothing about its last bytes.
    if (n >= 8) {
        if (IsUtf32Order(b, n & ~qsizetype(3), false)) return 12000;
        if (IsUtf32Order(b, n & ~qsizetype(3), true)) return 12001;
    }
    const WideUnitCounts counts = CountWideUnits(b, n & ~qsizetype(1));
    if ((counts.HighZero + counts.LowZero) * 64 < counts.Units) return 0;
    switch (WideByteOrder(counts)) {
    case 1: return 1200;
    case 2: return 1201;
    default: return 0;
    }
}
