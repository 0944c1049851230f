// Toolbar image lists and their ".bin" files: an ordered row of equal-sized images with a name, and the one
// reader and writer of the file form (a component resource holding one image-list component whose Bitmap
// property carries the common-controls image stream: an "IL" header, the images as one 32-bit bitmap four cells
// wide, then their masks as a 1-bit bitmap of the same size).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

#include "Exception.h"

// A list that cannot be read or written. The message is English; Kind and its parts let a window say it in its
// own language: the damage found (Damaged), the list's size and count (TooLarge), the file (CannotWrite,
// CannotRead) and the system's reason (CannotWrite).
class EImageListError : public Exception {
public:
    enum TKind { Other, Truncated, Damaged, TooLarge, CannotWrite, CannotRead };
    explicit EImageListError(const QString& Message, TKind Kind = Other, QString Part = QString(), QString Reason = QString())
        : Exception(Message), FKind(Kind), FPart(std::move(Part)), FReason(std::move(Reason)) {}
    QString ClassName() const override { return QStringLiteral("EImageListError"); }
    TKind Kind() const { return FKind; }
    const QString& Part() const { return FPart; }
    const QString& Reason() const { return FReason; }

private:
    TKind FKind;
    QString FPart, FReason;
};

class TImageList {
public:
    QString Name;
    int Width = 16;
    int Height = 16;
    // Disabled images are drawn in grey: each pixel's luminance times GrayscaleFactor / 255.
    int GrayscaleFactor = 0;
    QString ColorDepth = QStringLiteral("cd32Bit");
    QString DrawingStyle = QStringLiteral("dsTransparent");
    // Width x Height each, ARGB32 (not premultiplied); the position of an image is its image index.
    QList<QImage> Images;

    int Count() const { return int(Images.size()); }
    // Image Index drawn at Size x Size (smooth scaling); a null image for an index out of range.
    QImage ImageAt(int Index, int Size) const;
    // The grey form of an image by GrayscaleFactor, alpha kept.
    QImage Grayed(const QImage& Image) const;
};

namespace ImageListFile {

// The stored component name for a size: "ImageList94758624153_" followed by width "x" height.
QString ComponentName(int Width, int Height);

// The file's bytes for List: component name from the list's size, drawing style transparent, grey factor 250.
QByteArray Write(const TImageList& List);
// Writes Write(List) to Path, replacing an existing file; EImageListError with the reason on failure.
void WriteFile(const TImageList& List, const QString& Path);

// Reads a file's bytes into List (images, name, width, height, colour depth, drawing style); every count, size
// and length is checked against the data: a damaged or truncated file raises EImageListError and leaves List
// as it was.
void Read(const QByteArray& Data, TImageList& List);
// Reads the file at Path (at most 64 MB, a regular file) into List; EImageListError on any failure.
void ReadFile(const QString& Path, TImageList& List);

// Count pictures of Size x Size pixels (grey factor 250), each drawn by Draw, antialiased on a transparent ground,
// into a 16 x 16 grid scaled to Size.
TImageList Drawn(int Size, int Count, const std::function<void(QPainter& P, int Index)>& Draw);

}  // namespace ImageListFile
