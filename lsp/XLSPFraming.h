// The byte-level parser that cuts a server's output into Content-Length framed messages.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace QvLsp {

// Header lines end with CR LF and the header block with an empty line; "Content-Length" (any letter case) is found
// among the other headers and exactly that many bytes of body follow. An incomplete header or body stays in the
// buffer until the rest arrives. Bytes that cannot begin a header block are handed to OnStray. A header block whose
// length is missing, not decimal or above kMaxBody is a framing error: OnFramingError, then the bytes up to the
// next "Content-Length" header are dropped. The buffer never holds more than one body plus kMaxHeader bytes.
class TLSPFrameParser {
public:
    static constexpr qsizetype kMaxBody = qsizetype(256) * 1024 * 1024;
    static constexpr qsizetype kMaxHeader = 64 * 1024;

    std::function<void(const QByteArray& Body)> OnMessage;
    std::function<void(const QByteArray& Bytes)> OnStray;
    std::function<void(const QString& Text)> OnFramingError;

    void Feed(const char* Data, qsizetype Size);
    void Feed(const QByteArray& Bytes) { Feed(Bytes.constData(), Bytes.size()); }
    // Bytes waiting for the rest of their message.
    qsizetype Pending() const { return FBuffer.size() - FPos; }
    void Clear();

    // The framed form of a message: "Content-Length: N" CR LF CR LF and the UTF-8 bytes.
    static QByteArray Frame(const QByteArray& Utf8Body);

    static QString MissingLengthText() { return QStringLiteral("Framing error: header without Content-Length"); }
    static QString BadLengthText(const QByteArray& Value) {
        return QStringLiteral("Framing error: invalid Content-Length \"%1\"").arg(QString::fromLatin1(Value.left(40)));
    }
    static QString HeaderTooLongText() { return QStringLiteral("Framing error: header block too long"); }

private:
    void Parse();
    void Stray(qsizetype Start, qsizetype End);
    void Compact();

    QByteArray FBuffer;
    qsizetype FPos = 0;          // first byte not yet consumed
    qsizetype FBody = -1;        // body state: the body's length
    bool FResync = false;        // after a framing error: dropping bytes up to the next header
    bool FMidLine = false;       // the bytes before FPos ended inside a stray line
};

}  // namespace QvLsp
