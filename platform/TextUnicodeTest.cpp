// The platform's UTF-16 text test.
#include "TextUnicodeTest.h"

namespace {
bool IsControl(unsigned u) { return u == 0x0D || u == 0x0A || u == 0x09 || u == 0x20 || u == 0x3000; }
}  // namespace

bool IsTextUnicode(QByteArrayView Buffer, int Tests, int& Result) {
    using namespace TextUnicodeTest;
    Result = 0;
    const qsizetype n = Buffer.size() & ~qsizetype(1);
    if (n < 2) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(Buffer.data());
    bool ascii = true, rascii = true, anyLow = false, anyHigh = false, controls = false, rcontrols = false;
    bool nulls = false;
    for (qsizetype i = 0; i < n; i += 2) {
        const unsigned lo = b[i], hi = b[i + 1];
        if (hi != 0) ascii = false;
        if (lo != 0) rascii = false;
        anyLow = anyLow || lo != 0;
        anyHigh = anyHigh || hi != 0;
        if (lo == 0 || hi == 0) nulls = true;
        controls = controls || IsControl(lo | (hi << 8));
        rcontrols = rcontrols || IsControl(hi | (lo << 8));
    }
    if ((Tests & Signature) && b[0] == 0xFF && b[1] == 0xFE) Result |= Signature;
    if ((Tests & ReverseSignature) && b[0] == 0xFE && b[1] == 0xFF) Result |= ReverseSignature;
    if ((Tests & ASCII16) && ascii && anyLow) Result |= ASCII16;
    if ((Tests & ReverseASCII16) && rascii && anyHigh) Result |= ReverseASCII16;
    // A control unit in one order is an ordinary character in the other; count it only for the order whose
    // zero bytes agree with it.
    if ((Tests & Controls) && controls && !rascii) Result |= Controls;
    if ((Tests & ReverseControls) && rcontrols && !ascii && !(Result & Controls)) Result |= ReverseControls;
    if ((Tests & NullBytes) && nulls) Result |= NullBytes;
    return (Result & ~NullBytes) != 0;
}
