// Code-page conversion used by loading and saving: one place that turns Windows code-page numbers into converters.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace QvTextCodec {

// The code page Windows would pick as "ANSI" for the user's locale.
int SystemAnsiCodePage();
// 0 and -1 ask for the default: the system ANSI code page.
int ResolveCodePage(int cp);

// True when the first 50,000 bytes look like UTF-8; plain7bit: no byte >= 0x80 seen.
bool IsUtf8Buffer(const char* data, qsizetype len, bool& plain7bit);

// UTF-8 with a few broken bytes: at least one valid multi-byte sequence, and one run of bytes that are no UTF-8
// or at most one such run per 16 valid sequences (a legacy 8-bit text rarely spells a valid sequence at all, a
// multi-byte page's text spells them by chance between as many broken runs).
bool IsMostlyUtf8(const char* data, qsizetype len);

// Bytes that are no UTF-8 are kept in the text as the lone low surrogates U+DC80..U+DCFF (byte + 0xDC00); the
// UTF-8 encoder writes such a unit back as its byte, so a save gives the file's bytes again.
constexpr char16_t KeptByteBase = 0xDC00;
inline bool IsKeptByte(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }
// UTF-8 decoded strictly, each byte of a broken sequence kept as above; kept grows by their count.
QString DecodeUtf8KeepingBytes(const char* data, qsizetype len, qsizetype& kept);
// Valid UTF-8 decoded in one pass into out (room for len units), as QString::fromUtf8 decodes it: the count of
// units, or -1 when a byte starts no valid sequence (then DecodeUtf8KeepingBytes gives the row).
qsizetype DecodeValidUtf8(const char* data, qsizetype len, char16_t* out);

// Best guess of the 8-bit code page of the bytes (the default when nothing is recognised); candidates receives
// the detector's list for the code-page choice.
int DetectCodePage(const char* data, qsizetype len, int defaultCp, QStringList* candidates);

// Decodes text of one 8-bit code page (UTF-8 included) to UTF-16, row by row, reusing its converter.
class Decoder {
public:
    explicit Decoder(int cp);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    int CodePage() const { return FCodePage; }
    // Bytes below 0x80 mean the same ASCII characters, so pure ASCII can be taken one to one.
    bool AsciiCompatible() const { return FAsciiCompatible; }
    // Whether ASCII bytes (AsciiCompatible pages) read one to one: a few converters give single ASCII bytes other
    // characters (IBM's Shift-JIS reads 1A, 1C and 7F as U+001C, U+007F and U+001A), so rows holding them are
    // decoded and saved the same way.
    bool AsciiAsIs(const char* data, qsizetype len) const;
    // failures (when given) grows by the byte sequences that do not read back unchanged: those that do not
    // decode, and those whose characters the code page writes as other bytes (Encoder below). With kept given,
    // UTF-8 keeps the bytes that are not UTF-8 (DecodeUtf8KeepingBytes) and counts them there instead.
    QString Decode(const char* data, qsizetype len, qsizetype* failures = nullptr, qsizetype* kept = nullptr);

private:
    struct Impl;
    int FCodePage;
    bool FAsciiCompatible = true;
    std::unique_ptr<Impl> FImpl;
};

// Encodes UTF-16 text to one 8-bit code page (UTF-8 included); characters it cannot hold become "?". UTF-8
// writes a kept byte (IsKeptByte, not part of a surrogate pair) as that byte.
// Append writes a stream (a whole file): pages that switch state (ISO-2022, HZ, UTF-7) are written line by
// line, as the decoder reads them, and ISO-2022-KR's designator only at the stream's start.
class Encoder {
public:
    explicit Encoder(int cp);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    // losses (when given) grows by the characters that were written as something else.
    void Append(QStringView text, QByteArray& out, qsizetype* losses = nullptr);
    // One complete text on its own.
    QByteArray Encode(QStringView text, qsizetype* losses = nullptr);

private:
    struct Impl;
    int FCodePage;
    bool FStarted = false; // Append wrote the stream's start
    std::unique_ptr<Impl> FImpl;
};

// What UTF-8 loses of text: its surrogates without a partner that are no kept byte (as Encoder counts them),
// found without encoding the text.
qsizetype Utf8Losses(QStringView text);

// Whether the code page changes state inside a line (escape sequences), so that rows are encoded one by one.
bool IsStatefulCodePage(int cp);

QString CodePageToWide(const QByteArray& bytes, int cp);
QByteArray WideToCodePage(QStringView text, int cp);

} // namespace QvTextCodec
