// Picture sizes from file headers, without decoding the picture: PNG from its header chunk, GIF from the
// descriptor of its first image. The image dialog and the editor's image hints use them.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Throws EFOpenError when the file cannot be opened; a file that is no PNG gives 0 by 0. The full 32-bit width
// and height are read.
void GetPngSize(const QString& FileName, std::uint32_t& Width, std::uint32_t& Height);
// 0 by 0 for an empty name, a file that cannot be opened, one that is no GIF, or one without an image.
void GetGifSize(const QString& FileName, std::uint32_t& Width, std::uint32_t& Height);

// The same readers over bytes in memory (the files' first bytes; never read past Data).
void PngSizeOf(QByteArrayView Data, std::uint32_t& Width, std::uint32_t& Height);
void GifSizeOf(QByteArrayView Data, std::uint32_t& Width, std::uint32_t& Height);
