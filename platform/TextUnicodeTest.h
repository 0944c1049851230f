// The platform's test whether a byte buffer is UTF-16 text: signature, zero-extended ASCII and control-character
// tests for both byte orders, reported as flag bits.
#pragma once

#include <QByteArrayView>

namespace TextUnicodeTest {
enum : int {
    ASCII16 = 0x0001,
    Controls = 0x0004,
    Signature = 0x0008,
    ReverseASCII16 = 0x0010,
    ReverseControls = 0x0040,
    ReverseSignature = 0x0080,
    NullBytes = 0x1000,
};
}

// Runs the tests named in Tests (bits above) on Buffer; Result gets the bits that held. True when one of the
// UTF-16 tests held (the null-byte test alone says nothing).
bool IsTextUnicode(QByteArrayView Buffer, int Tests, int& Result);
