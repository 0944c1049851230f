// The Content-Length frame parser of the language-server transport on server bytes, fed in random chunkings.
// Byte 0: bit 0 picks the form, the rest seeds the chunk sizes. Even: the input's parts ("\n--8<--\n") are message
// bodies, framed here; every one must come out once, in order, with no stray bytes and no error, however the
// stream is cut. Odd: arbitrary bytes; no crash, the buffer stays bounded, and the messages are the same whether
// the bytes come in one piece or in chunks.
#include "fuzz/FuzzSupport.h"

#include "lsp/XLSPFraming.h"

#include <random>

namespace {

constexpr const char* kLspFramingTarget = "lsp_framing";

struct TCollect {
    QList<QByteArray> Messages;
    int Stray = 0;
    int Errors = 0;
    QvLsp::TLSPFrameParser Parser;
    TCollect() {
        Parser.OnMessage = [this](const QByteArray& B) { Messages.append(B); };
        Parser.OnStray = [this](const QByteArray&) { ++Stray; };
        Parser.OnFramingError = [this](const QString& T) {
            QV_FUZZ_CHECK(!T.isEmpty(), kLspFramingTarget, QStringLiteral("a framing error without a text"));
            ++Errors;
        };
    }
    void FeedChunked(QByteArrayView Bytes, std::uint32_t Seed) {
        std::minstd_rand rng(Seed + 1);
        qsizetype at = 0;
        while (at < Bytes.size()) {
            const qsizetype n = std::min<qsizetype>(Bytes.size() - at, qsizetype(rng() % 97) + (rng() % 4 == 0 ? 0 : 1));
            Parser.Feed(Bytes.data() + at, n);
            at += n;
            QV_FUZZ_CHECK(Parser.Pending() <= QvLsp::TLSPFrameParser::kMaxHeader + 4096 ||
                              Parser.Pending() <= QvLsp::TLSPFrameParser::kMaxBody,
                          kLspFramingTarget, QStringLiteral("the buffer grew without bound"));
        }
    }
};

int FuzzLspFraming(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 1)
        return 0;
    const std::uint8_t mode = Data[0];
    const QByteArrayView rest = QvFuzz::View(Data + 1, Size - 1);
    if ((mode & 1) == 0) {
        const QList<QByteArray> bodies = QvFuzz::SplitParts(rest, 64);
        QByteArray stream;
        for (const QByteArray& b : bodies)
            stream += QvLsp::TLSPFrameParser::Frame(b);
        TCollect c;
        c.FeedChunked(stream, mode >> 1);
        QV_FUZZ_CHECK(c.Messages == bodies, kLspFramingTarget,
                      QStringLiteral("%1 of %2 messages came out").arg(c.Messages.size()).arg(bodies.size()));
        QV_FUZZ_CHECK(c.Stray == 0 && c.Errors == 0, kLspFramingTarget,
                      QStringLiteral("well-formed messages gave stray bytes or errors"));
        QV_FUZZ_CHECK(c.Parser.Pending() == 0, kLspFramingTarget, QStringLiteral("bytes left after the last message"));
        return 0;
    }
    TCollect whole;
    whole.Parser.Feed(rest.data(), rest.size());
    TCollect chunked;
    chunked.FeedChunked(rest, mode >> 1);
    QV_FUZZ_CHECK(whole.Messages == chunked.Messages, kLspFramingTarget,
                  QStringLiteral("the chunking changed the messages: %1").arg(QvFuzz::Show(rest)));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("lsp_framing", FuzzLspFraming)
