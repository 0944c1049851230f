/*
 * Converts an image list to and from its binary file form, and scales, greys or draws such lists
 * in memory. Writing works from the inside out: the images are packed into one sheet, the sheet
 * becomes a property of a component stream, and that stream's length goes into the resource header
 * put before it. Reading unwraps the same layers from the outside in, through a cursor that throws
 * when the data runs short. The parsed list stays in a local until the last check has passed, and
 * only then replaces the caller's.
 */
#include "ImageListFile.h"

#include "BoundedFileRead.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Value kinds of the component stream.
enum : std::uint8_t {
    // One of these bytes stands before each property value. The writer uses just the three small
    // integers, vaIdent and vaBinary; the reader needs more of them to step over properties it
    // does not keep.
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
    vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
    vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20, vaDouble = 21
};

constexpr std::uint16_t kResourceType = 10;
constexpr std::uint16_t kResourceFlags = 0x1030;
// Numbers are stored low byte first, so 0x4C49 comes out as the bytes 'I', 'L'.
constexpr std::uint16_t kIlMagic = 0x4C49;  // "IL"
constexpr std::uint16_t kIlVersion = 0x0101;
constexpr std::uint16_t kIlcMask = 0x0001, kIlcColor32 = 0x0020;
// Fixes the layout for writing only; the reader works out the columns from the bitmap's width.
constexpr int kCellsPerRow = 4;
constexpr int kMaxCell = 256;
// The count is stored in 16 bits, which this limit fits.
constexpr int kMaxImages = 16384;
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// ---- writing

class TWriter {
public:
    QByteArray Bytes;
    // Keeps the low eight bits, so a negative value comes out in two's complement: -1 is written
    // as FF. IntValue relies on this.
    void U8(int V) { Bytes.append(char(std::uint8_t(V))); }
    void U16(int V) {
        U8(V & 0xFF);
        U8((V >> 8) & 0xFF);
    }
    void U32(std::uint32_t V) {
        U16(int(V & 0xFFFF));
        U16(int(V >> 16));
    }
    // The length is a single byte, hence the cut at 255. An empty string is a lone zero byte,
    // which is also what ends a property list, so a property name must not be empty.
    void ShortString(const QString& S) {
        const QByteArray b = S.toLatin1().left(255);
        U8(int(b.size()));
        Bytes.append(b);
    }
    // Picks the smallest kind that holds the signed value: 48 becomes 02 30, while 250 is above
    // 127 and becomes 03 FA 00.
    void IntValue(int V) {
        if (V >= -128 && V <= 127) {
            U8(vaInt8);
            U8(V);
        } else if (V >= -32768 && V <= 32767) {
            U8(vaInt16);
            U16(V);
        } else {
            U8(vaInt32);
            U32(std::uint32_t(V));
        }
    }
};

// Bitmap rows are padded to whole groups of four bytes. A row of 5 pixels at 24 bits has 15 bytes
// and takes 16; 70 pixels at 1 bit take 12.
int Stride(int Width, int Bits) { return ((Width * Bits + 31) / 32) * 4; }

// A bottom-up Windows bitmap with its file header; Bits 32 (BGRA) or 1 (two-colour table black, white).
void WriteBitmap(TWriter& W, const QImage& Image, int Bits) {
    const int w = Image.width(), h = Image.height();
    const int stride = Stride(w, Bits);
    const int table = Bits == 1 ? 8 : 0;
    // The pixels start after the 14-byte file header, the 40-byte info header and the colour
    // table: at 54 for 32 bits, at 62 for the mask.
    const std::uint32_t offBits = 14 + 40 + table;
    const std::uint32_t size = offBits + std::uint32_t(stride * h);
    W.U8('B');
    W.U8('M');
    W.U32(size);
    W.U32(0);
    W.U32(offBits);
    W.U32(40);
    W.U32(std::uint32_t(w));
    W.U32(std::uint32_t(h));
    W.U16(1);
    W.U16(Bits);
    W.U32(0);
    W.U32(std::uint32_t(stride * h));
    W.U32(0);
    W.U32(0);
    W.U32(Bits == 1 ? 2 : 0);
    W.U32(0);
    if (Bits == 1) {
        W.U32(0x00000000);
        W.U32(0x00FFFFFF);
    }
    // The positive height in the header promises the bottom row first, so the rows must go out in
    // reverse.
    for (int y = h - 1; y >= 0; --y) {
        // The cast needs an image with 32 bits per pixel; ImageStream passes an ARGB32 sheet.
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        // The zero fill gives padding bytes a fixed value and starts the mask with all bits clear,
        // since only transparent pixels set one.
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            // A fully transparent pixel is written without its colour: a reader that takes the transparency
            // from the mask (no alpha in the bitmap) would drop that colour, and a list read back would write
            // other bytes.
            const QRgb p = qAlpha(line[x]) == 0 ? QRgb(0) : line[x];
            if (Bits == 32) {
                row[x * 4] = char(qBlue(p));
                row[x * 4 + 1] = char(qGreen(p));
                row[x * 4 + 2] = char(qRed(p));
                row[x * 4 + 3] = char(qAlpha(p));
            } else if (qAlpha(p) == 0) {
                // A set mask bit is a transparent pixel.
                row[x / 8] = char(std::uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
            }
        }
        W.Bytes.append(row);
    }
}

// Lays the images out on one sheet and writes that sheet twice, as colours and as mask.
// ReadImageStream takes the fields by position, so their order and widths must stay in step with
// it.
QByteArray ImageStream(const TImageList& List) {
    const int count = List.Count();
    // Rounds up to whole rows, with one row as the least: 5 images give 8 cells, and an empty list
    // still gives 4, so the sheet is never without height.
    const int capacity = std::max(kCellsPerRow, (count + kCellsPerRow - 1) / kCellsPerRow * kCellsPerRow);
    TWriter w;
    w.U16(kIlMagic);
    w.U16(kIlVersion);
    w.U16(count);
    w.U16(capacity);
    w.U16(4);
    w.U16(List.Width);
    w.U16(List.Height);
    w.U32(0xFFFFFFFF);
    w.U16(kIlcMask | kIlcColor32);
    for (int i = 0; i < 4; ++i) w.U16(0xFFFF);
    QImage sheet(List.Width * kCellsPerRow, List.Height * (capacity / kCellsPerRow), QImage::Format_ARGB32);
    // Cells without an image, and the rest of a cell whose image is too small, stay transparent
    // and so get set mask bits.
    sheet.fill(Qt::transparent);
    for (int i = 0; i < count; ++i) {
        const QImage cell = List.Images.at(i).convertToFormat(QImage::Format_ARGB32);
        // With 16 x 16 cells, image 5 goes to column 1 of row 1, at pixel 16, 16.
        const int cx = (i % kCellsPerRow) * List.Width, cy = (i / kCellsPerRow) * List.Height;
        for (int y = 0; y < List.Height && y < cell.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(sheet.scanLine(cy + y)) + cx;
            // The smaller of the two widths keeps a wider image from spilling into the next cell.
            std::memcpy(dst, src, sizeof(QRgb) * std::size_t(std::min(List.Width, cell.width())));
        }
    }
    // The colours must come before the mask: the reader looks for the mask where the colour bitmap
    // ends.
    WriteBitmap(w, sheet, 32);
    WriteBitmap(w, sheet, 1);
    return w.Bytes;
}

// ---- reading

class TReader {
public:
    // Begin and End are offsets into the whole of Data, so Pos() can be handed to another reader
    // over the same bytes. Data is held by reference and must outlive the reader.
    TReader(const QByteArray& Data, qsizetype Begin, qsizetype End) : FData(Data), FPos(Begin), FEnd(End) {}
    qsizetype Pos() const { return FPos; }
    qsizetype Left() const { return FEnd - FPos; }
    // Compares with what is left instead of adding to the position, so a huge length cannot
    // overflow. It runs before the position moves.
    void Need(qsizetype N) const {
        if (N < 0 || Left() < N) throw EImageListError(QStringLiteral("The image list file is truncated."), EImageListError::Truncated);
    }
    void Skip(qsizetype N) {
        Need(N);
        FPos += N;
    }
    std::uint8_t U8() {
        Need(1);
        return std::uint8_t(FData.at(FPos++));
    }
    std::uint16_t U16() {
        Need(2);
        const auto v = qFromLittleEndian<std::uint16_t>(FData.constData() + FPos);
        FPos += 2;
        return v;
    }
    std::uint32_t U32() {
        Need(4);
        const auto v = qFromLittleEndian<std::uint32_t>(FData.constData() + FPos);
        FPos += 4;
        return v;
    }
    QByteArray Bytes(qsizetype N) {
        Need(N);
        const QByteArray b = FData.mid(FPos, N);
        FPos += N;
        return b;
    }
    QString ShortString() { return QString::fromLatin1(Bytes(U8())); }

private:
    const QByteArray& FData;
    qsizetype FPos, FEnd;
};

// Callers go on without a return after it, relying on the exception. What goes into both the
// message and the error's Part, so a window can show the detail by itself.
[[noreturn]] void Damaged(const QString& What) {
    throw EImageListError(QStringLiteral("The image list file is damaged: %1.").arg(What), EImageListError::Damaged, What);
}

// One property value: integers and identifiers are kept, the rest is skipped by its own length.
struct TValue {
    // Kind tells which of the other fields counts; a skipped value leaves them at their defaults,
    // so a caller must look at Kind first.
    std::uint8_t Kind = vaNull;
    qint64 Int = 0;
    QString Text;
    QByteArray Binary;
};

// Must consume exactly the value's bytes, because the next property name follows with no
// separator.
TValue ReadValue(TReader& R, int Depth) {
    // Bounds the recursion. Read starts at depth 0, so lists may nest eight deep; the elements of
    // a ninth would be at depth 9.
    if (Depth > 8) Damaged(QStringLiteral("nested too deeply"));
    TValue v;
    v.Kind = R.U8();
    switch (v.Kind) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    // The signed cast restores negative values: the byte F0 reads as -16.
    case vaInt8: v.Int = qint8(R.U8()); break;
    case vaInt16: v.Int = qint16(R.U16()); break;
    case vaInt32: v.Int = qint32(R.U32()); break;
    case vaInt64: R.Skip(8); break;
    case vaSingle: R.Skip(4); break;
    case vaDouble:
    case vaCurrency:
    case vaDate: R.Skip(8); break;
    case vaExtended: R.Skip(10); break;
    case vaString:
    case vaIdent: v.Text = R.ShortString(); break;
    case vaLString:
    case vaUTF8String: v.Text = QString::fromUtf8(R.Bytes(qsizetype(R.U32()))); break;
    case vaWString: {
        const std::uint32_t n = R.U32();
        // n counts characters of two bytes. Halving what is left, rather than doubling n, avoids
        // an overflow in the check.
        if (n > std::uint32_t(R.Left() / 2)) Damaged(QStringLiteral("a text runs past the end"));
        R.Skip(qsizetype(n) * 2);
        break;
    }
    case vaBinary: {
        const std::uint32_t n = R.U32();
        if (qint64(n) > R.Left()) Damaged(QStringLiteral("a block runs past the end"));
        v.Binary = R.Bytes(qsizetype(n));
        break;
    }
    case vaSet:
        // A set is a run of names closed by an empty one. Data that ends first makes the reader
        // throw, so the loop cannot run on.
        while (!R.ShortString().isEmpty()) {}
        break;
    case vaList:
        while (true) {
            if (R.Left() < 1) Damaged(QStringLiteral("a list has no end"));
            // A null kind closes the list and is consumed here.
            if (ReadValue(R, Depth + 1).Kind == vaNull) break;
        }
        break;
    // A kind without a case has no known length, so nothing after it could be found.
    default: Damaged(QStringLiteral("unknown value kind %1").arg(v.Kind));
    }
    return v;
}

// End is the offset in the whole data just past the pixels. HasAlpha is set when at least one
// 32-bit pixel has a non-zero alpha; it stays false for 24 and 1 bit.
struct TBitmap {
    QImage Image;  // ARGB32, top row first
    qsizetype End = 0;
    bool HasAlpha = false;
};

// A Windows bitmap with its file header starting at R's position: 32, 24 or 1 bit per pixel, uncompressed.
TBitmap ReadBitmap(const QByteArray& Data, qsizetype Start, qsizetype End) {
    TReader r(Data, Start, End);
    if (r.U8() != 'B' || r.U8() != 'M') Damaged(QStringLiteral("a bitmap has no header"));
    r.U32();
    r.U32();
    const std::uint32_t offBits = r.U32();
    const std::uint32_t infoSize = r.U32();
    // Headers longer than 40 bytes are accepted; their extra fields are not read, as offBits says
    // where the pixels begin.
    if (infoSize < 40 || infoSize > 256) Damaged(QStringLiteral("a bitmap header has the wrong size"));
    const qint32 width = qint32(r.U32());
    const qint32 rawHeight = qint32(r.U32());
    r.U16();
    const int bits = r.U16();
    const std::uint32_t compression = r.U32();
    // INT32_MIN has no positive counterpart, so it must be refused before std::abs. The width
    // limit of 4096 also keeps Stride within an int.
    if (width <= 0 || width > kMaxCell * kCellsPerRow * 4 || rawHeight == 0 || rawHeight == INT32_MIN)
        Damaged(QStringLiteral("a bitmap has a wrong size"));
    const int height = std::abs(rawHeight);
    if (height > kMaxCell * kMaxImages) Damaged(QStringLiteral("a bitmap is too high"));
    if (bits != 32 && bits != 24 && bits != 1) Damaged(QStringLiteral("a bitmap has %1 bits per pixel").arg(bits));
    if (compression != 0 && !(compression == 3 && bits == 32)) Damaged(QStringLiteral("a bitmap is compressed"));
    const qint64 stride = Stride(width, bits);
    // Computed in 64 bits, since the permitted width and height together can exceed 32.
    const qint64 pixels = qint64(offBits) + stride * height;
    // This one check covers the whole pixel block; the loops below read through raw pointers and
    // depend on it.
    if (offBits < 14 + infoSize || pixels > qint64(End - Start)) Damaged(QStringLiteral("a bitmap runs past the end"));
    TBitmap b;
    b.Image = QImage(width, height, QImage::Format_ARGB32);
    if (b.Image.isNull()) Damaged(QStringLiteral("a bitmap is too large"));
    const char* base = Data.constData() + Start + offBits;
    for (int row = 0; row < height; ++row) {
        // A positive height means bottom row first: with 32 rows, stored row 0 becomes y 31. A
        // negative one is stored top down.
        const int y = rawHeight > 0 ? height - 1 - row : row;
        const auto* src = reinterpret_cast<const std::uint8_t*>(base + stride * row);
        auto* dst = reinterpret_cast<QRgb*>(b.Image.scanLine(y));
        // In a 1-bit row the leftmost pixel is the highest bit: x 10 is found in byte 1 under
        // 0x20.
        for (int x = 0; x < width; ++x) {
            if (bits == 32) {
                dst[x] = qRgba(src[x * 4 + 2], src[x * 4 + 1], src[x * 4], src[x * 4 + 3]);
                if (src[x * 4 + 3]) b.HasAlpha = true;
            } else if (bits == 24) {
                dst[x] = qRgba(src[x * 3 + 2], src[x * 3 + 1], src[x * 3], 255);
            } else {
                // 1: a set bit; white in the mask's table is a transparent pixel.
                dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255);
            }
        }
    }
    b.End = Start + qsizetype(pixels);
    return b;
}

// Changes Out before the bitmaps are checked, so a failure can leave it half filled; Read
// therefore passes its own local list.
void ReadImageStream(const QByteArray& Data, TImageList& Out) {
    TReader r(Data, 0, Data.size());
    if (r.U16() != kIlMagic) Damaged(QStringLiteral("the image stream has no \"IL\" mark"));
    const std::uint16_t version = r.U16();
    if (version < 0x0101) Damaged(QStringLiteral("the image stream has version %1").arg(version, 0, 16));
    const int count = r.U16();
    const int capacity = r.U16();
    r.U16();
    const int cx = r.U16(), cy = r.U16();
    r.U32();
    const std::uint16_t flags = r.U16();
    // Steps over the four 16-bit fields ImageStream writes as 0xFFFF.
    r.Skip(8);
    if (cx < 1 || cy < 1 || cx > kMaxCell || cy > kMaxCell) Damaged(QStringLiteral("the cell size %1 x %2").arg(cx).arg(cy));
    if (count > kMaxImages || count > std::max(capacity, count)) Damaged(QStringLiteral("the image count"));
    Out.Width = cx;
    Out.Height = cy;
    Out.Images.clear();
    // An empty list may end right after the header. One written here still carries its blank sheet
    // and goes through the checks below.
    if (count == 0 && r.Left() == 0) return;
    const TBitmap colour = ReadBitmap(Data, r.Pos(), Data.size());
    if (colour.Image.width() % cx != 0 || colour.Image.height() % cy != 0)
        Damaged(QStringLiteral("the bitmap is no whole number of cells"));
    // A 64 x 32 sheet with 16 x 16 cells has 4 columns and 2 rows, room for 8 images.
    const int cols = colour.Image.width() / cx, rows = colour.Image.height() / cy;
    if (qint64(cols) * rows < count) Damaged(QStringLiteral("the bitmap holds fewer images than the count"));
    QImage mask;
    if (flags & kIlcMask) {
        mask = ReadBitmap(Data, colour.End, Data.size()).Image;
        // The mask is addressed with the sheet's own coordinates below, so a smaller one would be
        // read outside its rows.
        if (mask.size() != colour.Image.size()) Damaged(QStringLiteral("the mask's size differs from the images'"));
    }
    for (int i = 0; i < count; ++i) {
        QImage cell = colour.Image.copy((i % cols) * cx, (i / cols) * cy, cx, cy);
        // Without alpha values the mask decides what is transparent.
        if (!colour.HasAlpha) {
            // Fully transparent images also come this way: they have no alpha value to find, and
            // their set mask bits turn them transparent again.
            for (int y = 0; y < cy; ++y) {
                auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                const auto* m = mask.isNull() ? nullptr
                                              : reinterpret_cast<const QRgb*>(mask.constScanLine((i / cols) * cy + y)) + (i % cols) * cx;
                for (int x = 0; x < cx; ++x) {
                    // ReadBitmap turned set bits white and clear ones black, so one channel is
                    // enough. Without a mask every pixel becomes opaque.
                    const bool transparent = m && qRed(m[x]) != 0;
                    line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
                }
            }
        }
        Out.Images.append(cell);
    }
}

}  // namespace

QImage TImageList::ImageAt(int Index, int Size) const {
    if (Index < 0 || Index >= Count()) return {};
    const QImage& image = Images.at(Index);
    if (Size <= 0 || (image.width() == Size && image.height() == Size)) return image;
    // Cells that are not square are stretched to the square.
    return image.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TImageList::Grayed(const QImage& Image) const {
    // Without premultiplied alpha the colour channels can be changed while alpha stays as it is.
    QImage g = Image.convertToFormat(QImage::Format_ARGB32);
    const double f = GrayscaleFactor / 255.0;
    for (int y = 0; y < g.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(g.scanLine(y));
        for (int x = 0; x < g.width(); ++x) {
            const QRgb p = line[x];
            // Adding 0.5 rounds to the nearest level, and the clamp catches factors outside 0 to
            // 255. White with factor 250 becomes grey 250; with the default factor 0 all colours
            // become black.
            const int l = std::clamp(int((0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)) * f + 0.5), 0, 255);
            line[x] = qRgba(l, l, l, qAlpha(p));
        }
    }
    return g;
}

namespace ImageListFile {

QString ComponentName(int Width, int Height) {
    return QStringLiteral("ImageList94758624153_%1x%2").arg(Width).arg(Height);
}

// The list's own Name, DrawingStyle and GrayscaleFactor are not stored; fixed or derived values
// take their place.
QByteArray Write(const TImageList& List) {
    // Refuses sizes and counts that the reader would reject.
    if (List.Width < 1 || List.Height < 1 || List.Width > kMaxCell || List.Height > kMaxCell || List.Count() > kMaxImages)
        throw EImageListError(QStringLiteral("The image list cannot be written: size %1 x %2, %3 images.")
                                  .arg(List.Width)
                                  .arg(List.Height)
                                  .arg(List.Count()),
                              EImageListError::TooLarge,
                              QStringLiteral("%1 x %2, %3").arg(List.Width).arg(List.Height).arg(List.Count()));
    TWriter s;
    s.Bytes.append("TPF0", 4);
    s.ShortString(QStringLiteral("TImageList"));
    s.ShortString(ComponentName(List.Width, List.Height));
    s.ShortString(QStringLiteral("ColorDepth"));
    s.U8(vaIdent);
    s.ShortString(List.ColorDepth.isEmpty() ? QStringLiteral("cd32Bit") : List.ColorDepth);
    s.ShortString(QStringLiteral("DrawingStyle"));
    s.U8(vaIdent);
    s.ShortString(QStringLiteral("dsTransparent"));
    s.ShortString(QStringLiteral("GrayscaleFactor"));
    s.IntValue(250);
    // A size of 16, the property's default, is left out.
    if (List.Height != 16) {
        // The size left out here must equal the starting width and height in Read, or such a list
        // would come back with another size.
        s.ShortString(QStringLiteral("Height"));
        s.IntValue(List.Height);
    }
    if (List.Width != 16) {
        s.ShortString(QStringLiteral("Width"));
        s.IntValue(List.Width);
    }
    const QByteArray bitmap = ImageStream(List);
    s.ShortString(QStringLiteral("Bitmap"));
    s.U8(vaBinary);
    s.U32(std::uint32_t(bitmap.size()));
    s.Bytes.append(bitmap);
    // The first zero is an empty property name, where Read stops; the second closes the
    // component's empty list of children.
    s.U8(0);
    s.U8(0);

    TWriter w;
    w.U8(0xFF);
    w.U16(kResourceType);
    w.Bytes.append("TIMAGELIST", 10);
    w.U8(0);
    w.U16(kResourceFlags);
    // The header needs the finished stream's length, which is why the component was built first in
    // a writer of its own.
    w.U32(std::uint32_t(s.Bytes.size()));
    w.Bytes.append(s.Bytes);
    return w.Bytes;
}

void WriteFile(const TImageList& List, const QString& Path) {
    // The bytes are made before the file is opened, so a list that Write refuses leaves the disk
    // untouched.
    const QByteArray bytes = Write(List);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // keeps the old file.
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EImageListError(QStringLiteral("Cannot write \"%1\": %2").arg(Path, f.errorString()), EImageListError::CannotWrite,
                              Path, f.errorString());
}

void Read(const QByteArray& Data, TImageList& List) {
    TReader r(Data, 0, Data.size());
    if (r.U8() != 0xFF || r.U16() != kResourceType) Damaged(QStringLiteral("no component resource header"));
    // Steps over the resource name without comparing it; at most 256 bytes are read, the closing
    // zero included.
    for (int n = 0;; ++n) {
        if (n > 255) Damaged(QStringLiteral("the resource name has no end"));
        if (r.U8() == 0) break;
    }
    r.U16();
    const std::uint32_t length = r.U32();
    if (qint64(length) > r.Left()) Damaged(QStringLiteral("the resource runs past the end"));
    // This reader ends with the resource, so the component cannot read into bytes that follow it.
    TReader s(Data, r.Pos(), r.Pos() + qsizetype(length));
    if (s.Bytes(4) != QByteArrayLiteral("TPF0")) Damaged(QStringLiteral("no \"TPF0\" mark"));
    s.ShortString();
    TImageList read;
    read.Name = s.ShortString();
    // Keeps the caller's grey factor when the file does not name one.
    read.GrayscaleFactor = List.GrayscaleFactor;
    int width = 16, height = 16;
    bool haveBitmap = false;
    QByteArray bitmap;
    // Properties may come in any order, and a repeated one overrides the earlier. Unknown names,
    // or known ones with another kind of value, are read and dropped.
    while (true) {
        const QString name = s.ShortString();
        if (name.isEmpty()) break;
        const TValue v = ReadValue(s, 0);
        const bool isInt = v.Kind == vaInt8 || v.Kind == vaInt16 || v.Kind == vaInt32;
        if (name == QLatin1String("Width") && isInt) width = int(v.Int);
        else if (name == QLatin1String("Height") && isInt) height = int(v.Int);
        else if (name == QLatin1String("GrayscaleFactor") && isInt) read.GrayscaleFactor = int(v.Int);
        else if (name == QLatin1String("ColorDepth") && v.Kind == vaIdent) read.ColorDepth = v.Text;
        else if (name == QLatin1String("DrawingStyle") && v.Kind == vaIdent) read.DrawingStyle = v.Text;
        else if (name == QLatin1String("Bitmap") && v.Kind == vaBinary) {
            // Only kept for now: Width and Height may still follow, and the cells are compared
            // with them after the loop.
            bitmap = v.Binary;
            haveBitmap = true;
        }
    }
    if (width < 1 || height < 1 || width > kMaxCell || height > kMaxCell) Damaged(QStringLiteral("the list's size"));
    read.Width = width;
    read.Height = height;
    if (haveBitmap) {
        ReadImageStream(bitmap, read);
        // ReadImageStream has put the cell size into read, so this compares the two sizes stored
        // in the file.
        if (read.Width != width || read.Height != height) Damaged(QStringLiteral("the cells differ from the list's size"));
    }
    // The only change to the caller's list, made after the last check that can throw.
    List = read;
}

void ReadFile(const QString& Path, TImageList& List) {
    QByteArray data;
    if (!BoundedFileRead::ReadRegularFile(Path, kMaxFileBytes, data))
        throw EImageListError(QStringLiteral("Cannot read \"%1\".").arg(Path), EImageListError::CannotRead, Path);
    Read(data, List);
}

TImageList Drawn(int Size, int Count, const std::function<void(QPainter& P, int Index)>& Draw) {
    TImageList list;
    list.Width = list.Height = Size;
    list.GrayscaleFactor = 250;
    for (int i = 0; i < Count; ++i) {
        // Painting is done on the premultiplied format, which QPainter handles fastest; the
        // finished picture is converted to the list's own format.
        QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // For Size 32 the scale is 2, so the point 8, 8 that Draw uses lands on pixel 16, 16.
            p.scale(Size / 16.0, Size / 16.0);
            Draw(p, i);
        }
        list.Images.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    return list;
}

}  // namespace ImageListFile
