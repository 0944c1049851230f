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
// Returns once no write of FileName is queued or under way: before the file is read or written in the foreground
// (QvIniDetail::SaveFileAtomic and the ini readers call it), so that a reader sees the newest bytes and an older
// queued write never lands over a newer one. At once on the writer thread itself.
void WaitFor(const QString& FileName);

}  // namespace QvFileWrites
