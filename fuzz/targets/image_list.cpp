// The toolbar image list reader and writer (platform/ImageListFile.h) on mutated .bin bytes. Properties: a read
// either succeeds or is refused with EImageListError; a list that was read is written, reads back with the same
// size, count and images, and writing it again gives the same bytes.
#include "fuzz/FuzzSupport.h"

#include "platform/ImageListFile.h"

namespace {

constexpr const char* kImgList = "image_list";

int FuzzImageList(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > (1 << 20)) return 0;
    TImageList list;
    try {
        ImageListFile::Read(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), list);
    } catch (const EImageListError&) {
        return 0;
    }
    const QByteArray first = ImageListFile::Write(list);
    TImageList again;
    try {
        ImageListFile::Read(first, again);
    } catch (const EImageListError& e) {
        QV_FUZZ_CHECK(false, kImgList, QStringLiteral("a written list does not read back: ") + e.Message());
        return 0;
    }
    QV_FUZZ_CHECK(again.Width == list.Width && again.Height == list.Height && again.Count() == list.Count(), kImgList,
                  QStringLiteral("a written list reads back with another size or count"));
    QV_FUZZ_CHECK(ImageListFile::Write(again) == first, kImgList,
                  QStringLiteral("writing a read-back list changed its bytes: ") + QvFuzz::Show(first));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("image_list", FuzzImageList)
