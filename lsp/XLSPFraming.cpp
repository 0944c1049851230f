#include "XLSPFraming.h"

#include <cstring>

namespace QvLsp {

namespace {

constexpr char kLengthName[] = "content-length:";
constexpr qsizetype kLengthNameSize = sizeof(kLengthName) - 1;

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Where "content-length:" (any letter case) begins in [From, To), or -1.
qsizetype FindLengthName(const char* d, qsizetype From, qsizetype To)
{
    for (qsizetype i = From; i + kLengthNameSize <= To; ++i) {
        if (Lower(d[i]) != 'c')
            continue;
        qsizetype k = 1;
        while (k < kLengthNameSize && Lower(d[i + k]) == kLengthName[k])
            ++k;
        if (k == kLengthNameSize)
            return i;
    }
    return -1;
}

// The length of the longest end of [From, To) that begins "content-length:".
qsizetype LengthNamePrefixAtEnd(const char* d, qsizetype From, qsizetype To)
{
    for (qsizetype n = std::min<qsizetype>(kLengthNameSize - 1, To - From); n > 0; --n) {
        qsizetype k = 0;
        while (k < n && Lower(d[To - n + k]) == kLengthName[k])
            ++k;
        if (k == n)
            return n;
    }
    return 0;
}

inline bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Position of the ":" of a header line "Name: value" in [From, To), or -1. With Partial the line may still be
// incomplete: true also while it is a run of name characters without the colon yet.
qsizetype HeaderColon(const char* d, qsizetype From, qsizetype To, bool Partial, bool& CouldBe)
{
    qsizetype i = From;
    while (i < To && IsTokenChar(d[i]))
        ++i;
    CouldBe = false;
    if (i == To) {
        CouldBe = Partial;
        return -1;
    }
    if (i == From || d[i] != ':')
        return -1;
    CouldBe = true;
    return i;
}

}  // namespace

QByteArray TLSPFrameParser::Frame(const QByteArray& Utf8Body)
{
    QByteArray out;
    out.reserve(Utf8Body.size() + 32);
    out += "Content-Length: ";
    out += QByteArray::number(Utf8Body.size());
    out += "\r\n\r\n";
    out += Utf8Body;
    return out;
}

void TLSPFrameParser::Clear()
{
    FBuffer.clear();
    FPos = 0;
    FBody = -1;
    FResync = false;
    FMidLine = false;
}

void TLSPFrameParser::Feed(const char* Data, qsizetype Size)
{
    if (Size <= 0)
        return;
    if (FPos == FBuffer.size()) {
        FBuffer.clear();
        FPos = 0;
    }
    FBuffer.append(Data, Size);
    Parse();
    Compact();
}

void TLSPFrameParser::Compact()
{
    if (FPos == 0)
        return;
    if (FPos == FBuffer.size()) {
        FBuffer.clear();
        FPos = 0;
    } else if (FPos >= 4096 || FPos * 2 >= FBuffer.size()) {
        FBuffer.remove(0, FPos);
        FPos = 0;
    }
}

void TLSPFrameParser::Stray(qsizetype Start, qsizetype End)
{
    if (End > Start && OnStray)
        OnStray(FBuffer.mid(Start, End - Start));
}

void TLSPFrameParser::Parse()
{
    for (;;) {
        const char* d = FBuffer.constData();
        const qsizetype size = FBuffer.size();

        if (FBody >= 0) {
            if (size - FPos < FBody) {
                if (FBody >= 65536 && FBuffer.capacity() < FPos + FBody)
                    FBuffer.reserve(FPos + FBody + 4096);  // a large body: one allocation, one copy per chunk
                return;
            }
            QByteArray body;
            if (FPos == 0 && FBody >= 65536) {
                // The body leads the buffer: hand the buffer over and keep only what follows it.
                body = std::move(FBuffer);
                FBuffer = body.mid(FBody);
                body.truncate(FBody);
                FPos = 0;
            } else {
                body = FBuffer.mid(FPos, FBody);
                FPos += FBody;
            }
            FBody = -1;
            if (OnMessage)
                OnMessage(body);
            continue;
        }

        if (FResync) {
            const qsizetype k = FindLengthName(d, FPos, size);
            if (k < 0) {
                FPos = size - LengthNamePrefixAtEnd(d, FPos, size);
                return;
            }
            FPos = k;
            FResync = false;
        }

        if (FMidLine) {
            // Inside a stray line: only a "Content-Length" header starts the next block before its end.
            const void* nlp = std::memchr(d + FPos, '\n', size_t(size - FPos));
            const qsizetype lineEnd = nlp ? static_cast<const char*>(nlp) - d + 1 : size;
            const qsizetype k = FindLengthName(d, FPos, lineEnd);
            if (k >= 0) {
                Stray(FPos, k);
                FPos = k;
                FMidLine = false;
            } else if (nlp) {
                Stray(FPos, lineEnd);
                FPos = lineEnd;
                FMidLine = false;
                continue;
            } else {
                const qsizetype keep = LengthNamePrefixAtEnd(d, FPos, size);
                Stray(FPos, size - keep);
                FPos = size - keep;
                return;
            }
        }

        // Header state: collect the lines of one block from FPos on.
        qsizetype lineStart = FPos;
        qsizetype lengthFrom = -1, lengthTo = -1;
        int lines = 0;
        bool restart = false;
        for (;;) {
            const void* nlp = lineStart < size ? std::memchr(d + lineStart, '\n', size_t(size - lineStart)) : nullptr;
            if (!nlp) {
                // An incomplete line: wait while it may still become a header line.
                bool couldBe = false;
                if (size - lineStart == 1 && d[lineStart] == '\r')
                    couldBe = true;  // the first byte of the closing empty line
                else
                    HeaderColon(d, lineStart, size, true, couldBe);
                const qsizetype inner = couldBe ? -1 : FindLengthName(d, lineStart + 1, size);
                if (inner > lineStart) {
                    // Never a header line: stray up to the header that begins inside it.
                    Stray(FPos, inner);
                    FPos = inner;
                    restart = true;
                } else if (!couldBe) {
                    const qsizetype keep = LengthNamePrefixAtEnd(d, lineStart + 1, size);
                    Stray(FPos, size - keep);
                    FPos = size - keep;
                    FMidLine = true;
                } else if (size - FPos > kMaxHeader) {
                    if (lines == 0) {
                        // One endless name-like line: stray, as a line that cannot be a header.
                        const qsizetype keep = LengthNamePrefixAtEnd(d, lineStart + 1, size);
                        Stray(FPos, size - keep);
                        FPos = size - keep;
                        FMidLine = true;
                    } else {
                        if (OnFramingError)
                            OnFramingError(HeaderTooLongText());
                        FPos = lineStart;
                        FResync = true;
                        restart = true;
                    }
                }
                break;
            }
            const qsizetype nl = static_cast<const char*>(nlp) - d;
            const bool cr = nl > lineStart && d[nl - 1] == '\r';
            const qsizetype contentEnd = cr ? nl - 1 : nl;
            if (cr && contentEnd == lineStart) {
                if (lines == 0) {
                    Stray(FPos, nl + 1);  // a blank line before any header
                    FPos = nl + 1;
                    restart = true;
                    break;
                }
                // The end of the block.
                FPos = nl + 1;
                if (lengthFrom < 0) {
                    if (OnFramingError)
                        OnFramingError(MissingLengthText());
                    FResync = true;
                    restart = true;
                    break;
                }
                while (lengthFrom < lengthTo && (d[lengthFrom] == ' ' || d[lengthFrom] == '\t'))
                    ++lengthFrom;
                while (lengthTo > lengthFrom && (d[lengthTo - 1] == ' ' || d[lengthTo - 1] == '\t'))
                    --lengthTo;
                qsizetype n = 0;
                bool ok = lengthTo > lengthFrom && lengthTo - lengthFrom <= 10;
                for (qsizetype i = lengthFrom; ok && i < lengthTo; ++i) {
                    if (d[i] < '0' || d[i] > '9')
                        ok = false;
                    else
                        n = n * 10 + (d[i] - '0');
                }
                if (!ok || n > kMaxBody) {
                    if (OnFramingError)
                        OnFramingError(BadLengthText(QByteArray(d + lengthFrom, lengthTo - lengthFrom)));
                    FResync = true;
                } else {
                    FBody = n;
                    if (n >= 65536 && FPos > 0) {
                        FBuffer.remove(0, FPos);
                        FPos = 0;
                    }
                }
                restart = true;
                break;
            }
            bool couldBe = false;
            const qsizetype colon = cr ? HeaderColon(d, lineStart, contentEnd, false, couldBe) : -1;
            if (colon < 0) {
                // Not a header line: everything from FPos on is stray, up to a header that begins inside it.
                const qsizetype inner = FindLengthName(d, lineStart + 1, nl + 1);
                const qsizetype end = inner > lineStart ? inner : nl + 1;
                Stray(FPos, end);
                FPos = end;
                restart = true;
                break;
            }
            if (colon + 1 - lineStart == kLengthNameSize &&
                FindLengthName(d, lineStart, colon + 1) == lineStart) {
                lengthFrom = colon + 1;
                lengthTo = contentEnd;
            }
            ++lines;
            lineStart = nl + 1;
            if (lineStart - FPos > kMaxHeader) {
                if (OnFramingError)
                    OnFramingError(HeaderTooLongText());
                FPos = lineStart;
                FResync = true;
                restart = true;
                break;
            }
        }
        if (!restart)
            return;
    }
}

}  // namespace QvLsp
