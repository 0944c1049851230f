// The picture header readers: PNG's two 32-bit header values, GIF's first image past the colour table and any
// extension blocks, and 0 by 0 for anything that is not the format.
#include "app/web/ImgSize.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {
// Builds the first 33 bytes of a PNG: signature 8, chunk length and type 8, width and height 8,
// five more header bytes and a checksum of 4. Width starts at offset 16 and height at 20, both
// big-endian. The checksum stays zero, so the expected sizes also show that the reader does not
// verify it.
QByteArray Png(quint32 W, quint32 H)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    // The length is given because the literal starts with zero bytes, where a plain C string would
    // end.
    b += QByteArray("\0\0\0\x0dIHDR", 8);
    char wh[8];
    qToBigEndian(W, wh);
    qToBigEndian(H, wh + 4);
    b += QByteArray(wh, 8) + QByteArray("\x08\x02\0\0\0", 5) + QByteArray(4, '\0');
    return b;
}
// Builds a GIF with a screen size that differs from the image size, so that a reader taking the
// wrong pair is noticed. TableBits of -1 means no colour table.
QByteArray Gif(quint16 SW, quint16 SH, quint16 W, quint16 H, int TableBits = -1, const QByteArray& Ext = {})
{
    QByteArray b("GIF89a");
    auto le = [&b](quint16 v) { b += char(v & 0xFF); b += char(v >> 8); };
    le(SW);
    le(SH);
    // The high bit announces a table and the low bits give its size: 7 makes 0x87, which stands
    // for 256 entries or 768 bytes.
    b += char(TableBits >= 0 ? 0x80 | TableBits : 0);
    b += '\0';
    b += '\0';
    if (TableBits >= 0) b += QByteArray(3 * (1 << (TableBits + 1)), '\x2c');  // a table full of separator bytes
    b += Ext;
    b += '\x2c';
    le(0);
    le(0);
    le(W);
    le(H);
    b += '\0';
    b += QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
    return b;
}
}  // namespace

TEST(ImgSize, Headers)
{
    // The width 70000 does not fit in 16 bits. Both cut files end after the width: 20 bytes leave
    // no height, and then the width must be 0 as well.
    struct {
        const char* Name;
        QByteArray Bytes;
        bool IsPng;
        quint32 W, H;
    } cases[] = {
        {"png 300x200", Png(300, 200), true, 300, 200},
        {"png 70000x10", Png(70000, 10), true, 70000, 10},
        {"no png", QByteArray("GIF89a not a png at all......"), true, 0, 0},
        {"cut png", Png(3, 4).left(20), true, 0, 0},
        {"gif 40x30 on 100x100", Gif(100, 100, 40, 30), false, 40, 30},
        {"gif 256-colour table", Gif(100, 100, 40, 30, 7), false, 40, 30},
        {"gif with 0x2C in its extensions", Gif(10, 10, 7, 5, -1, QByteArray("\x21\xf9\x04\x2c\x2c\x2c\x2c\x00\x21\xfe\x02\x2c\x2c\x00", 14)), false, 7, 5},
        {"no gif", QByteArray("PNG89a\x10\x00\x10\x00\x00\x00\x00\x2c\0\0\0\0\x05\0\x05\0\0", 22), false, 0, 0},
        {"gif trailer only", QByteArray("GIF89a\x10\x00\x10\x00\x00\x00\x00\x3b", 14), false, 0, 0},
        {"gif huge table flag, 13 bytes", QByteArray("GIF89a\x10\x00\x10\x00\xff\x00\x00", 13), false, 0, 0},
        {"gif cut descriptor", Gif(10, 10, 7, 5).left(20), false, 0, 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // The start value of 9 matches no expected size, so a reader that leaves its outputs alone
        // fails.
        std::uint32_t w = 9, h = 9;
        if (c.IsPng) PngSizeOf(c.Bytes, w, h);
        else GifSizeOf(c.Bytes, w, h);
        EXPECT_EQ(w, c.W) << c.Name;
        EXPECT_EQ(h, c.H) << c.Name;
        const QString file = dir.path() + "/x" + (c.IsPng ? ".png" : ".gif");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Bytes);
        // Closing flushes the bytes to disk before the reader opens the file by name.
        f.close();
        if (c.IsPng) GetPngSize(file, w, h);
        else GetGifSize(file, w, h);
        EXPECT_EQ(w, c.W) << c.Name << " (file)";
        EXPECT_EQ(h, c.H) << c.Name << " (file)";
    }
    std::uint32_t w = 1, h = 1;
    GetGifSize(dir.path() + "/missing.gif", w, h);
    EXPECT_EQ(w + h, 0u) << "a GIF that cannot be opened is 0 by 0";
    GetGifSize(QString(), w, h);
    EXPECT_EQ(w + h, 0u);
    // A missing PNG is reported by an exception, so callers of the two readers must handle a
    // failed open differently.
    EXPECT_THROW(GetPngSize(dir.path() + "/missing.png", w, h), EFOpenError);
}
