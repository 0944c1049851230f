// The exception base: stack capture at construction, symbol lookup on demand.
#include "Exception.h"

#include "StackTrace.h"

#include <execinfo.h>

__attribute__((noinline)) int CaptureStackFrames(void** Frames, int Capacity) {
    // One more for this function itself, one for the exception's constructor.
    void* raw[64];
    const int wanted = Capacity + 2 < 64 ? Capacity + 2 : 64;
    const int n = backtrace(raw, wanted);
    int count = 0;
    for (int i = 2; i < n && count < Capacity; ++i) Frames[count++] = raw[i];
    return count;
}

__attribute__((noinline)) Exception::Exception(QString message)
    : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {
    FFrameCount = CaptureStackFrames(FFrames, kMaxFrames);
}

namespace {

// A frame of an exception class's constructor ("EConvertError.Exception" for an inherited one, "X.X"): those
// frames come before the place that raised the exception.
bool IsExceptionConstructorFrame(const QString& Line) {
    const qsizetype start = Line.indexOf(QStringLiteral("} "));
    if (start < 0) return false;
    const QStringList parts = Line.mid(start + 2).section(u' ', 0, 0).split(u'.');
    if (parts.size() < 2) return false;
    return parts.last() == u"Exception" || parts.last() == parts[parts.size() - 2];
}

}  // namespace

QStringList Exception::StackLines() const {
    QStringList lines = FormatStackFrames(FFrames, FFrameCount);
    while (!lines.isEmpty() && IsExceptionConstructorFrame(lines.first())) lines.removeFirst();
    return lines;
}
