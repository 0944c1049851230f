// A file's identity as a write by another program changes it: last-write time to the nanosecond, size and inode.
#pragma once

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
