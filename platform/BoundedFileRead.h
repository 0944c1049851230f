// Reads a whole file only when it is a regular file no larger than a cap: a path named by document text may point
// at a FIFO or a device, whose open or read would block the user-interface thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace BoundedFileRead {
// True and the file's bytes in Data when Path names a regular file (after following links) of at most MaxBytes;
// false at once for a missing file, a directory, a FIFO, a socket or a device, and for anything larger.
bool ReadRegularFile(const QString& Path, qint64 MaxBytes, QByteArray& Data);
}  // namespace BoundedFileRead
