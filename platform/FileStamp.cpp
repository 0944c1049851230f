// stat() of a file into its identity.
#include "FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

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

TFileContentMark ContentMarkOfBytes(const QString& Path, const QByteArray& Bytes) {
    TFileContentMark m;
    m.Stamp = FileStampOf(Path);
    if (m.Stamp.Exists) m.Digest = QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1);
    return m;
}

TFileContentMark ContentMarkOf(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        TFileContentMark m;
        m.Stamp = FileStampOf(Path);
        // A file that is there but cannot be read is not the same as one that went: its digest stays unknown.
        return m;
    }
    TFileContentMark m;
    m.Stamp = FileStampOfHandle(f.handle());
    m.Digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    return m;
}

bool ContentChangedSince(const TFileContentMark& Known, const QString& Path) {
    const TFileStamp now = FileStampOf(Path);
    if (now.Exists != Known.Stamp.Exists) return true;
    if (!now.Exists || now == Known.Stamp) return false;
    if (Known.Digest.isEmpty()) return false;
    if (now.Size != Known.Stamp.Size) return true;
    const TFileContentMark read = ContentMarkOf(Path);
    return !read.Digest.isEmpty() && read.Digest != Known.Digest;
}

QString ContentMarkText(const TFileContentMark& Mark) {
    if (!Mark.Stamp.Exists) return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3")
        .arg(Mark.Stamp.Size)
        .arg(Mark.Stamp.ModifiedNs)
        .arg(QString::fromLatin1(Mark.Digest.toHex()));
}

TFileContentMark ContentMarkFromText(const QString& Text) {
    TFileContentMark m;
    const QString t = Text.trimmed();
    if (t == QLatin1String("-")) return m;
    const QStringList parts = t.split(u':');
    m.Stamp.Exists = true;
    if (parts.size() != 3) return m;
    m.Stamp.Size = parts.at(0).toLongLong();
    m.Stamp.ModifiedNs = parts.at(1).toLongLong();
    m.Digest = QByteArray::fromHex(parts.at(2).toLatin1());
    return m;
}
