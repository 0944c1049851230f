// Image-list files: a file laid out by hand byte for byte is read with its images, masks and sizes; the writer's
// files read back the same; damaged and truncated files are refused without reading past their end; the
// standard drawings fill every size with the same images.
#include "platform/ImageListFile.h"
#include "platform/ToolbarImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ImageListFileTest {

// Little-endian bytes.
struct TBytes {
    QByteArray B;
    TBytes& U8(int V) {
        B.append(char(V));
        return *this;
    }
    TBytes& U16(int V) { return U8(V & 0xFF).U8((V >> 8) & 0xFF); }
    TBytes& U32(quint32 V) { return U16(int(V & 0xFFFF)).U16(int(V >> 16)); }
    TBytes& Str(const char* S) {
        B.append(char(qstrlen(S)));
        B.append(S);
        return *this;
    }
    TBytes& Raw(const QByteArray& R) {
        B.append(R);
        return *this;
    }
};

// A bottom-up bitmap with its file header; Pixel(x, y) gives B, G, R, A (32 bits) or the mask bit (1 bit).
template <typename F>
QByteArray Bitmap(int W, int H, int Bits, F Pixel) {
    const int stride = ((W * Bits + 31) / 32) * 4;
    const int table = Bits == 1 ? 8 : 0;
    TBytes b;
    b.U8('B').U8('M').U32(quint32(14 + 40 + table + stride * H)).U32(0).U32(quint32(14 + 40 + table));
    b.U32(40).U32(quint32(W)).U32(quint32(H)).U16(1).U16(Bits).U32(0).U32(quint32(stride * H)).U32(0).U32(0);
    b.U32(Bits == 1 ? 2 : 0).U32(0);
    if (Bits == 1) b.U32(0).U32(0x00FFFFFF);
    for (int y = H - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < W; ++x) {
            const quint32 p = Pixel(x, y);
            if (Bits == 32)
                for (int i = 0; i < 4; ++i) row[x * 4 + i] = char((p >> (8 * i)) & 0xFF);
            else if (p)
                row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        }
        b.Raw(row);
    }
    return b.B;
}

// The two-image 20 x 20 file: image 0 red, image 1 blue, pixel (0, 0) of image 0 masked out. Alpha: with or
// without alpha values in the colour bitmap (without them the mask decides).
QByteArray TwoImageFile(bool Alpha) {
    const int cx = 20, cy = 20;
    auto colour = [&](int X, int Y) -> quint32 {
        const int cell = X / cx;
        const bool hole = cell == 0 && X == 0 && Y == 0;
        const quint32 a = Alpha ? (hole ? 0u : 0xFFu) : 0u;
        if (cell == 0) return hole ? 0u : (a << 24) | 0x00FF0000u;  // B G R A: red
        if (cell == 1) return (a << 24) | 0x000000FFu;                // blue
        return 0;
    };
    auto mask = [&](int X, int Y) -> quint32 { return X / cx >= 2 || (X == 0 && Y == 0); };
    TBytes il;
    il.U16(0x4C49).U16(0x0101).U16(2).U16(4).U16(4).U16(cx).U16(cy).U32(0xFFFFFFFF).U16(0x21);
    for (int i = 0; i < 4; ++i) il.U16(0xFFFF);
    il.Raw(Bitmap(cx * 4, cy, 32, colour)).Raw(Bitmap(cx * 4, cy, 1, mask));
    TBytes s;
    s.Raw("TPF0").Str("TImageList").Str("ImageList94758624153_20x20");
    s.Str("ColorDepth").U8(7).Str("cd32Bit");
    s.Str("DrawingStyle").U8(7).Str("dsTransparent");
    s.Str("GrayscaleFactor").U8(3).U16(250);
    s.Str("Height").U8(2).U8(20);
    s.Str("Width").U8(2).U8(20);
    s.Str("Bitmap").U8(10).U32(quint32(il.B.size())).Raw(il.B);
    s.U8(0).U8(0);
    TBytes r;
    r.U8(0xFF).U16(10).Raw("TIMAGELIST").U8(0).U16(0x1030).U32(quint32(s.B.size())).Raw(s.B);
    return r.B;
}

}  // namespace ImageListFileTest

using namespace ImageListFileTest;

TEST(ImageListFile, ReadsAHandMadeTwoImageFileWithAndWithoutAlpha) {
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "alpha" : "mask only");
        TImageList list;
        ImageListFile::Read(TwoImageFile(alpha), list);
        EXPECT_EQ(list.Name, "ImageList94758624153_20x20");
        EXPECT_EQ(list.Width, 20);
        EXPECT_EQ(list.Height, 20);
        EXPECT_EQ(list.GrayscaleFactor, 250);
        EXPECT_EQ(list.ColorDepth, "cd32Bit");
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Images[0].size(), QSize(20, 20));
        EXPECT_EQ(list.Images[0].pixel(5, 7), qRgba(255, 0, 0, 255));
        EXPECT_EQ(qAlpha(list.Images[0].pixel(0, 0)), 0);
        EXPECT_EQ(list.Images[1].pixel(19, 19), qRgba(0, 0, 255, 255));
    }
}

TEST(ImageListFile, WrittenFilesReadBackWithTheirSizeAndImages) {
    for (int size : {16, 20, 24, 32}) {
        SCOPED_TRACE(size);
        TImageList out;
        out.Width = out.Height = size;
        for (int i = 0; i < 5; ++i) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(qRgba(10 * i, 20, 255 - i, 255));
            image.setPixel(1, 2, qRgba(0, 0, 0, 0));
            out.Images << image;
        }
        const QByteArray bytes = ImageListFile::Write(out);
        // A size of 16 leaves the Width and Height properties out.
        EXPECT_EQ(bytes.contains("\x06Height"), size != 16);
        TImageList in;
        ImageListFile::Read(bytes, in);
        EXPECT_EQ(in.Name, ImageListFile::ComponentName(size, size));
        EXPECT_EQ(in.Height, size);
        EXPECT_EQ(in.DrawingStyle, "dsTransparent");
        EXPECT_EQ(in.GrayscaleFactor, 250);
        ASSERT_EQ(in.Count(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(in.Images[i], out.Images[i]) << i;
    }
    // An empty list stays empty and keeps its size.
    TImageList empty, back;
    empty.Width = empty.Height = 24;
    ImageListFile::Read(ImageListFile::Write(empty), back);
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.Height, 24);
}

TEST(ImageListFile, DamagedAndTruncatedFilesAreRefusedAndLeaveTheListAlone) {
    const QByteArray good = TwoImageFile(true);
    auto patched = [&](qsizetype At, QByteArray With) {
        QByteArray b = good;
        b.replace(At, With.size(), With);
        return b;
    };
    const qsizetype il = good.indexOf("IL\x01\x01");
    ASSERT_GT(il, 0);
    struct {
        const char* What;
        QByteArray Data;
    } const cases[] = {
        {"empty", QByteArray()},
        {"no resource mark", patched(0, QByteArray(1, '\x00'))},
        {"resource longer than the file", patched(16, QByteArray("\xFF\xFF\xFF\x7F", 4))},
        {"image count beyond the bitmap", patched(il + 4, QByteArray("\x09\x00", 2))},
        {"cell size zero", patched(il + 10, QByteArray("\x00\x00", 2))},
        {"bitmap height beyond the data", patched(il + 28 + 22, QByteArray("\x00\x10\x00\x00", 4))},
        {"cells differ from the Height property", patched(il + 12, QByteArray("\x18\x00", 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TImageList list;
        list.Name = "kept";
        EXPECT_THROW(ImageListFile::Read(c.Data, list), EImageListError);
        EXPECT_EQ(list.Name, "kept");
    }
    // Every cut of the file is refused; none reads past the end (the sanitizer build watches that).
    for (qsizetype n = 0; n < good.size(); n += 7) {
        TImageList list;
        EXPECT_THROW(ImageListFile::Read(good.left(n), list), EImageListError) << n;
    }
}

TEST(ImageListFile, TheStandardDrawingsFillEverySizeAndFileAlike) {
    QTemporaryDir dir;
    for (int size : {16, 20, 24, 32}) {
        SCOPED_TRACE(size);
        const TImageList set = ToolbarImages::Standard(size);
        ASSERT_EQ(set.Count(), ToolbarImages::Count());
        const QString path = dir.path() + QStringLiteral("/Std_Images_Toolbar%1x%1.bin").arg(size);
        ImageListFile::WriteFile(set, path);
        TImageList read;
        ImageListFile::ReadFile(path, read);
        EXPECT_EQ(read.Height, size);
        ASSERT_EQ(read.Count(), set.Count());
        // A drawn index shows something; an index without a drawing stays transparent.
        auto opaque = [](const QImage& I) {
            int n = 0;
            for (int y = 0; y < I.height(); ++y)
                for (int x = 0; x < I.width(); ++x) n += qAlpha(I.pixel(x, y)) > 0;
            return n;
        };
        EXPECT_GT(opaque(read.Images[ToolbarImages::FullScreen]), size);
        EXPECT_GT(opaque(read.Images[ToolbarImages::Save]), size);
        EXPECT_EQ(opaque(read.Images[100]), 0);
        EXPECT_STREQ(ToolbarImages::Shows(100), "");
    }
    TImageList none;
    EXPECT_THROW(ImageListFile::ReadFile(dir.path() + "/missing.bin", none), EImageListError);
}
