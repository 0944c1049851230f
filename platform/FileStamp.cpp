// stat() of a file into its identity.
#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {

TFileStamp StampFromStat(const struct stat& St) {
    TFileStamp s;
    s.Exists = true;
    s.ModifiedNs = std::int64_t(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
    s.Size = std::int64_t(St.st_size);
    s.Inode = std::uint64_t(St.st_ino);
    s.Device = std::uint64_t(St.st_dev);
    return s;
}

}  // namespace

double TFileStamp::Days() const { return Exists ? double(ModifiedNs) / 86400e9 + 25569.0 : 0; }

TFileStamp FileStampOf(const QString& Path) {
    struct stat st{};
    if (Path.isEmpty() || ::stat(QFile::encodeName(Path).constData(), &st) != 0) return {};
    return StampFromStat(st);
}

TFileStamp FileStampOfHandle(int Handle) {
    struct stat st{};
    if (Handle < 0 || ::fstat(Handle, &st) != 0) return {};
    return StampFromStat(st);
}
