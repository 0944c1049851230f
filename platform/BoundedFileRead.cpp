#include "BoundedFileRead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFileRead {

bool ReadRegularFile(const QString& Path, qint64 MaxBytes, QByteArray& Data)
{
    Data.clear();
    if (Path.isEmpty() || MaxBytes < 0) return false;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is checked on the open
    // descriptor, so a file swapped after a path check cannot slip through.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxBytes;
    QByteArray buf;
    if (ok) {
        // Reading up to one byte past the cap also catches a file that grew after fstat.
        const qint64 limit = MaxBytes + 1;
        buf.resize(qsizetype(std::min<qint64>(limit, std::max<qint64>(st.st_size + 1, 4096))));
        qint64 got = 0;
        for (;;) {
            if (got == buf.size()) {
                if (got >= limit) break;
                buf.resize(qsizetype(std::min<qint64>(limit, got * 2)));
            }
            const ssize_t n = ::read(fd, buf.data() + got, size_t(buf.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += n;
        }
        ok = ok && got <= MaxBytes;
        buf.truncate(qsizetype(got));
    }
    ::close(fd);
    if (ok) Data = std::move(buf);
    return ok;
}

}  // namespace BoundedFileRead
