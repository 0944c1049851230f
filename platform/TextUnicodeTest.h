// The platform's test whether a byte buffer is UTF-16 text: signature, zero-extended ASCII and byte-order tests
// for both byte orders, reported as flag bits; and the wide Unicode form of a buffer (UTF-16 or UTF-32, either
// byte order) from its mark or from where its zero bytes stand.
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
// UTF-16 tests held (the null-byte test alone says nothing). Controls (ReverseControls) holds when the zero
// bytes of the buffer stand mostly in the high (low) byte of little-endian units and the surrogates pair up in
// that order.
bool IsTextUnicode(QByteArrayView Buffer, int Tests, int& Result);

// 12000 / 12001 (UTF-32 LE / BE) or 1200 / 1201 (UTF-16 LE / BE) when the buffer begins with that mark or,
// without a mark, when every 4-byte unit is a code point in one order (UTF-32) or the zero bytes and
// surrogates tell a UTF-16 byte order; 0 otherwise (also for text without zero bytes).
int WideUnicodeCodePage(QByteArrayView Buffer);
