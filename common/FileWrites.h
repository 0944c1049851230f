// Small files the window thread hands off instead of writing them itself: the recent lists and the reopen list,
// which a timer writes while the user types. Writing a file through QSaveFile ends in a flush to the disk, and on
// a loaded machine a flush waits for everything else the disk holds (a 20 MB document saved a moment before): a
// third of a second with the window thread asleep. One writer thread takes the writes in order; a later write
// of the same file replaces one not yet begun.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace QvFileWrites {

// Writes Data to FileName (QvIniDetail::SaveFileAtomic) on the writer thread, and once more after Retry ms when
// that fails and Retry is positive. OnFailed runs on the writer thread with the error's text when the file could
// not be written.
void Queue(const QString& FileName, QByteArray Data, int RetryMs = 0, std::function<void(const QString&)> OnFailed = {});
// Returns once every write queued so far is done: before a write of the same file in the foreground, and at the
// program's end.
void Wait();

}  // namespace QvFileWrites
