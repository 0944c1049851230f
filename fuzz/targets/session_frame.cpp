// The single-instance channel's message reader (platform/SessionChannel) on any bytes a peer of the same user
// may send: a stream of messages read as a window reads its socket (a head, then the data once all of it is there).
// Properties: a head is taken only with the mark, a known kind and data within the limit; what is taken is exactly
// the message a sender would have written for it; a refused head ends the stream (the window drops the peer).
#include "fuzz/FuzzSupport.h"

#include "platform/SessionChannel.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kFrameTarget = "session_frame";

int FuzzSessionFrame(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 20) return 0;
    std::unique_ptr<char[]> exact(new char[Size ? Size : 1]);
    std::memcpy(exact.get(), Data, Size);
    const QByteArrayView stream(exact.get(), qsizetype(Size));
    qsizetype at = 0;
    int taken = 0;
    for (;;) {
        SessionChannel::FrameHead head;
        const QByteArrayView rest = stream.sliced(at);
        const SessionChannel::HeadStatus status = SessionChannel::ReadFrameHead(rest, head);
        if (status == SessionChannel::HeadStatus::Short) {
            QV_FUZZ_CHECK(rest.size() < SessionChannel::FrameHeadSize, kFrameTarget, QStringLiteral("a whole head called short"));
            break;
        }
        if (status == SessionChannel::HeadStatus::Bad) break;
        QV_FUZZ_CHECK(head.Length <= SessionChannel::MaxFrameData, kFrameTarget, QStringLiteral("oversized data taken"));
        QV_FUZZ_CHECK(head.Kind == SessionChannel::FrameCopyData || head.Kind == SessionChannel::FrameBringForward,
                      kFrameTarget, QStringLiteral("unknown kind %1 taken").arg(head.Kind));
        if (rest.size() - SessionChannel::FrameHeadSize < qsizetype(head.Length)) break;  // waits for the rest
        const QByteArray data = rest.sliced(SessionChannel::FrameHeadSize, head.Length).toByteArray();
        const QByteArray again = SessionChannel::EncodeFrame(head.Kind, head.Code, data);
        // The head's last four bytes are reserved (a sender writes zeros; the reader does not look at them).
        QV_FUZZ_CHECK(QByteArrayView(again).first(20) == rest.first(20) &&
                          QByteArrayView(again).sliced(SessionChannel::FrameHeadSize) ==
                              rest.sliced(SessionChannel::FrameHeadSize, head.Length),
                      kFrameTarget, QStringLiteral("the message taken is not the one sent"));
        at += again.size();
        ++taken;
    }
    QV_FUZZ_CHECK(at <= stream.size() && taken >= 0, kFrameTarget, QStringLiteral("read past the stream"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("session_frame", FuzzSessionFrame)
