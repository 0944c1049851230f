// A file's identity as a write by another program changes it: last-write time to the nanosecond, size and inode.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TFileStamp {
    bool Exists = false;            // the file was there when the stamp was taken
    std::int64_t ModifiedNs = 0;    // last write, nanoseconds since 1970-01-01 UTC
    std::int64_t Size = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Device = 0;

    bool operator==(const TFileStamp&) const = default;
    // The last-write time as UTC days (TDateTime); 0 for a missing file.
    double Days() const;
};

// Follows symbolic links (a document opened through a link is the file it points to).
TFileStamp FileStampOf(const QString& Path);
// The stamp of an open file, so that it is the very file that was read.
TFileStamp FileStampOfHandle(int Handle);

// What a file held when a program read or wrote it: its stamp, size and a digest of its bytes. A program that keeps
// a whole file in memory (a definition, an image list) compares it with the disk before it writes, so that a
// change another program or window saved meanwhile is asked about, not overwritten; a file only touched (a new
// time, the same bytes) is no change.
struct TFileContentMark {
    TFileStamp Stamp;        // Stamp.Exists false: there was no file
    QByteArray Digest;       // SHA-1 of the bytes
};

TFileContentMark ContentMarkOf(const QString& Path);
// The mark of Bytes just read from or written to Path (the stamp is taken from the disk now).
TFileContentMark ContentMarkOfBytes(const QString& Path, const QByteArray& Bytes);
// Whether the file at Path no longer holds what Known says: it appeared, went, or holds other bytes.
bool ContentChangedSince(const TFileContentMark& Known, const QString& Path);
// A one-line text of a mark, for files that remember it ("-" for no file), and back; an unreadable text gives a
// mark with an empty digest, which ContentChangedSince takes as unknown (no change).
QString ContentMarkText(const TFileContentMark& Mark);
TFileContentMark ContentMarkFromText(const QString& Text);
