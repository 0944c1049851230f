// The SFTP entry conversion (platform/remote/SftpEntry) on the entries of a folder listing as a server sends them:
// SSH_FXP_NAME's records (filename, longname, then the attributes of protocol version 3: flags and the fields they
// announce), read into libssh's attribute record as libssh reads them (the type from the mode's file-type bits).
// Properties: nothing crashes; a listed entry has a name that is neither empty, "." nor ".." and holds no "/";
// sizes are not negative; the mode keeps its permission bits alone, shown as ten characters whose first says
// folder, link or file as the kind does; a time exactly when the server sent one.
#include "fuzz/FuzzSupport.h"

#include "platform/remote/SftpEntry.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kSftpEntriesTarget = "sftp_entries";

struct TSftpWire {
    const std::uint8_t* P;
    std::size_t N;
    bool U32(std::uint32_t& V) {
        if (N < 4) return false;
        V = std::uint32_t(P[0]) << 24 | std::uint32_t(P[1]) << 16 | std::uint32_t(P[2]) << 8 | P[3];
        P += 4;
        N -= 4;
        return true;
    }
    bool U64(std::uint64_t& V) {
        std::uint32_t hi = 0, lo = 0;
        if (!U32(hi) || !U32(lo)) return false;
        V = std::uint64_t(hi) << 32 | lo;
        return true;
    }
    // A string as libssh hands it on: a C string, so cut at its first NUL.
    bool Text(std::string& V) {
        std::uint32_t n = 0;
        if (!U32(n) || n > N) return false;
        V.assign(reinterpret_cast<const char*>(P), n);
        V.resize(std::strlen(V.c_str()));
        P += n;
        N -= n;
        return true;
    }
};

std::uint8_t SftpTypeOf(std::uint32_t Mode) {
    switch (Mode & S_IFMT) {
    case S_IFREG: return SSH_FILEXFER_TYPE_REGULAR;
    case S_IFDIR: return SSH_FILEXFER_TYPE_DIRECTORY;
    case S_IFLNK: return SSH_FILEXFER_TYPE_SYMLINK;
    case S_IFSOCK:
    case S_IFBLK:
    case S_IFCHR:
    case S_IFIFO: return SSH_FILEXFER_TYPE_SPECIAL;
    default: return SSH_FILEXFER_TYPE_UNKNOWN;
    }
}

int FuzzSftpEntries(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 65536) return 0;
    TSftpWire w{Data, Size};
    for (int count = 0; count < 1000; ++count) {
        std::string name, longname;
        std::uint32_t flags = 0;
        if (!w.Text(name) || !w.Text(longname) || !w.U32(flags)) break;
        sftp_attributes_struct a{};
        a.flags = flags;
        std::uint32_t u = 0, g = 0, atime = 0, mtime = 0;
        if ((flags & SSH_FILEXFER_ATTR_SIZE) && !w.U64(a.size)) break;
        if ((flags & SSH_FILEXFER_ATTR_UIDGID) && !(w.U32(u) && w.U32(g))) break;
        if ((flags & SSH_FILEXFER_ATTR_PERMISSIONS) && !w.U32(a.permissions)) break;
        if ((flags & SSH_FILEXFER_ATTR_ACMODTIME) && !(w.U32(atime) && w.U32(mtime))) break;
        a.uid = u;
        a.gid = g;
        a.atime = atime;
        a.mtime = mtime;
        a.type = (flags & SSH_FILEXFER_ATTR_PERMISSIONS) ? SftpTypeOf(a.permissions) : SSH_FILEXFER_TYPE_UNKNOWN;
        a.name = name.data();
        a.longname = longname.data();

        TRemoteEntry e;
        const bool listed = SshListedEntry(a, e);
        if (listed) {
            QV_FUZZ_CHECK(!e.Name.isEmpty() && e.Name != QLatin1String(".") && e.Name != QLatin1String(".."),
                          kSftpEntriesTarget, QStringLiteral("bad name: %1").arg(e.Name.left(80)));
            QV_FUZZ_CHECK(!e.Name.contains(u'/'), kSftpEntriesTarget,
                          QStringLiteral("slash in name: %1").arg(e.Name.left(80)));
        }
        QV_FUZZ_CHECK(e.Size >= 0, kSftpEntriesTarget, QStringLiteral("negative size from %1").arg(a.size));
        QV_FUZZ_CHECK(e.Mode <= 07777, kSftpEntriesTarget, QStringLiteral("mode with type bits"));
        QV_FUZZ_CHECK(e.Permissions.size() == 10, kSftpEntriesTarget,
                      QStringLiteral("permissions: %1").arg(e.Permissions));
        const QChar first = e.Permissions.isEmpty() ? QChar() : e.Permissions[0];
        QV_FUZZ_CHECK((first == u'd') == (e.Kind == TRemoteEntryKind::Dir), kSftpEntriesTarget,
                      QStringLiteral("kind and permissions disagree: %1").arg(e.Permissions));
        QV_FUZZ_CHECK((first == u'l') == (e.IsLink && e.Kind != TRemoteEntryKind::Dir), kSftpEntriesTarget,
                      QStringLiteral("link and permissions disagree: %1").arg(e.Permissions));
        QV_FUZZ_CHECK(e.Modified.isValid() == bool(flags & SSH_FILEXFER_ATTR_ACMODTIME), kSftpEntriesTarget,
                      QStringLiteral("a time the server did not send, or none for one it sent"));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("sftp_entries", FuzzSftpEntries)
