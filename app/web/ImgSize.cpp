/*
 * Picks width and height out of raw header bytes. The file functions only open and read, then pass
 * the bytes to the memory readers. Both outputs are set to 0 first, so every early return means no
 * size was found.
 */
#include "ImgSize.h"

#include "platform/Exception.h"

#include <QFile>

namespace {
std::uint32_t ImgBe32(QByteArrayView d, qsizetype i)
{
    // Each byte goes through uint8_t, as a signed char of 0x80 or more would otherwise spread its
    // sign over the higher bits. The caller must ensure that i + 3 lies inside d.
    return (std::uint32_t(std::uint8_t(d[i])) << 24) | (std::uint32_t(std::uint8_t(d[i + 1])) << 16) |
           (std::uint32_t(std::uint8_t(d[i + 2])) << 8) | std::uint32_t(std::uint8_t(d[i + 3]));
}
std::uint32_t ImgLe16(QByteArrayView d, qsizetype i)
{
    return std::uint32_t(std::uint8_t(d[i])) | (std::uint32_t(std::uint8_t(d[i + 1])) << 8);
}
}  // namespace

void PngSizeOf(QByteArrayView Data, std::uint32_t& Width, std::uint32_t& Height)
{
    Width = Height = 0;
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach exactly to the end of the height: the width fills bytes 16 to 19, the height
    // 20 to 23.
    if (Data.size() < 24 || Data.first(8) != QByteArrayView(kSignature, 8)) return;
    Width = ImgBe32(Data, 16);
    Height = ImgBe32(Data, 20);
}

void GifSizeOf(QByteArrayView Data, std::uint32_t& Width, std::uint32_t& Height)
{
    Width = Height = 0;
    if (Data.size() < 13 || Data.first(3) != QByteArrayView("GIF")) return;
    qsizetype i = 13;
    const std::uint8_t packed = std::uint8_t(Data[10]);
    // Skips the global colour table of 3 bytes a colour. A packed byte of 0xF7 has the top bit set
    // and 7 in the low bits, so 3 * 256 = 768 bytes are skipped and i becomes 781.
    if (packed & 0x80) i += 3 * (qsizetype(1) << ((packed & 7) + 1));
    // The blocks: extensions are skipped whole, so a byte 0x2C inside one is no image separator.
    while (i < Data.size()) {
        const std::uint8_t b = std::uint8_t(Data[i]);
        if (b == 0x2C) {
            // After the separator come left and top, 2 bytes each, so the width starts at i + 5
            // and the height at i + 7.
            if (Data.size() - (i + 1) < 9) return;
            Width = ImgLe16(Data, i + 5);
            Height = ImgLe16(Data, i + 7);
            return;
        }
        if (b == 0x3B) return;  // the trailer: no image
        if (b == 0x21) {
            i += 2;  // introducer and label
            // Sub-blocks follow, each a length byte and that many bytes; a length of 0 ends the
            // extension.
            while (i < Data.size()) {
                const std::uint8_t n = std::uint8_t(Data[i]);
                ++i;
                if (n == 0) break;
                i += n;
            }
            continue;
        }
        ++i;
    }
}

void GetPngSize(const QString& FileName, std::uint32_t& Width, std::uint32_t& Height)
{
    Width = Height = 0;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    PngSizeOf(f.read(24), Width, Height);
}

void GetGifSize(const QString& FileName, std::uint32_t& Width, std::uint32_t& Height)
{
    Width = Height = 0;
    if (FileName.isEmpty()) return;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return;
    // The whole file is read, as extensions of any length may stand before the first image.
    GifSizeOf(f.readAll(), Width, Height);
}
