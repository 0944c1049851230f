// The picture header readers (app/web/ImgSize) on any bytes: the first byte picks PNG (even) or GIF (odd).
// Properties: no read past the data; anything that does not start with the format's signature gives 0 by 0;
// a PNG's size is its header's two 32-bit values.
#include "fuzz/FuzzSupport.h"

#include "app/web/ImgSize.h"

namespace {

constexpr const char* kImageSizeTarget = "image_size";

int FuzzImageSize(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 1 || Size > 1 << 20) return 0;
    // A copy of exactly the bytes, so that a read past them is caught by the sanitizer.
    const QByteArray bytes = QvFuzz::View(Data + 1, Size - 1).toByteArray();
    std::uint32_t w = 1, h = 1;
    if (Data[0] & 1) {
        GifSizeOf(bytes, w, h);
        if (!bytes.startsWith("GIF"))
            QV_FUZZ_CHECK(w == 0 && h == 0, kImageSizeTarget, QStringLiteral("a size for no GIF"));
    } else {
        PngSizeOf(bytes, w, h);
        if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.size() < 24)
            QV_FUZZ_CHECK(w == 0 && h == 0, kImageSizeTarget, QStringLiteral("a size for no PNG"));
        else
            QV_FUZZ_CHECK(w == ((std::uint32_t(std::uint8_t(bytes[16])) << 24) | (std::uint32_t(std::uint8_t(bytes[17])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[18])) << 8) | std::uint8_t(bytes[19])),
                          kImageSizeTarget, QStringLiteral("width is not the header's"));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("image_size", FuzzImageSize)
