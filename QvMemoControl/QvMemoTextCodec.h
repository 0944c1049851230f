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
    QString Decode(const char* data, qsizetype len);

private:
    struct Impl;
    int FCodePage;
    bool FAsciiCompatible = true;
    std::unique_ptr<Impl> FImpl;
};

// Encodes UTF-16 text to one 8-bit code page (UTF-8 included); characters it cannot hold become "?".
class Encoder {
public:
    explicit Encoder(int cp);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    void Append(QStringView text, QByteArray& out);
    QByteArray Encode(QStringView text) { QByteArray b; Append(text, b); return b; }

private:
    struct Impl;
    int FCodePage;
    std::unique_ptr<Impl> FImpl;
};

QString CodePageToWide(const QByteArray& bytes, int cp);
QByteArray WideToCodePage(QStringView text, int cp);

} // namespace QvTextCodec
