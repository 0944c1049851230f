// Code-page conversion for loading and saving: row-sized fast paths over the platform converters.
#include "QvMemoTextCodec.h"
#include "QvMemoTextRows.h"

#include "common/CharsetMap.h"
#include "common/QvUniUtils.h"
#include "platform/CodePageConverter.h"
#include "platform/CodePages.h"


#include <QStringEncoder>

#include <array>
#include <vector>

namespace QvTextCodec {
namespace {

// Pages whose characters may take several bytes; every other page is read through a 256-entry table.
bool IsMultiByte(int cp) {
    // A multi-byte page left out of this list would go through the table one byte at a time,
    // turning each lead and trail byte into a character of its own.
    switch (cp) {
    case 932: case 936: case 949: case 950: case 1361: case 10001: case 10002: case 10003: case 10008:
    case 20000: case 20932: case 20936: case 20949: case 50220: case 50221: case 50222: case 50225: case 50227:
    case 50229: case 51932: case 51936: case 51949: case 51950: case 52936: case 54936: case 65000: case 65001:
        return true;
    default:
        return false;
    }
}

// Stateful pages give ASCII bytes other meanings.
bool KeepsAscii(int cp) { return !(cp >= 50220 && cp <= 50229) && cp != 65000 && cp != 52936; }

} // namespace

int SystemAnsiCodePage() { return GetACP(); }

// The leading :: matters: without it the name finds this function again and the call recurses
// without end.
int ResolveCodePage(int cp) { return cp <= 0 ? SystemAnsiCodePage() : ::ResolveCodePage(cp); }

bool IsUtf8Buffer(const char* data, qsizetype len, bool& plain7bit) {
    return ::IsUtf8Buffer(QByteArrayView(data, len), plain7bit);
}

int DetectCodePage(const char* data, qsizetype len, int defaultCp, QStringList* candidates) {
    QStringList scratch;
    // The detector needs a list to fill, so a null candidates gets a local one that is thrown
    // away.
    return CharsetMap::DetectCodePages(QByteArrayView(data, len), candidates ? *candidates : scratch, defaultCp);
}

// ---- Decoder

struct Decoder::Impl {
    bool singleByte = false;
    std::array<char16_t, 256> table{};
};

// UTF-8 leaves at once with the defaults: no table, ASCII compatible. A page without a converter
// is replaced by the ANSI page before the tests below, so CodePage() may differ from the number
// asked for.
Decoder::Decoder(int cp) : FCodePage(ResolveCodePage(cp)), FImpl(std::make_unique<Impl>()) {
    if (FCodePage == QvText::CpUtf8) return;
    if (!IsCodePageConvertible(FCodePage)) FCodePage = SystemAnsiCodePage();
    FImpl->singleByte = !IsMultiByte(FCodePage);
    FAsciiCompatible = KeepsAscii(FCodePage);
    if (FImpl->singleByte) {
        for (int b = 0; b < 256; ++b) {
            const char in = char(b);
            QChar out[2];
            const qsizetype n = MultiByteToWide(FCodePage, &in, 1, out, 2);
            // A byte the page leaves unassigned maps to the same code point, as Windows does.
            FImpl->table[size_t(b)] = (n == 1 && out[0] != QChar(0xFFFD)) ? out[0].unicode() : char16_t(b);
            // One ASCII byte that reads as something else, as on EBCDIC pages, is enough to forbid
            // taking ASCII one to one.
            if (b < 0x80 && FImpl->table[size_t(b)] != b) FAsciiCompatible = false;
        }
    }
}

Decoder::~Decoder() = default;

// No partial character is carried over to the next call, so data must end on a character boundary.
QString Decoder::Decode(const char* data, qsizetype len) {
    if (len <= 0) return {};
    if (FCodePage == QvText::CpUtf8) return QString::fromUtf8(data, len);
    if (FImpl->singleByte) {
        // One byte gives exactly one code unit, so the size is known beforehand and the loop fills
        // every unit left uninitialised here.
        QString s(len, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(s.data());
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < len; ++i) d[i] = FImpl->table[p[i]];
        return s;
    }
    return MultiByteToWide(FCodePage, QByteArrayView(data, len));
}

// ---- Encoder

struct Encoder::Impl {
    std::vector<uint16_t> reverse; // single-byte pages: code unit -> byte + 1, 0 for none
    // Stateless, so a high surrogate at the end of one text is not held back and joined to the
    // next.
    QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

Encoder::Encoder(int cp) : FCodePage(ResolveCodePage(cp)), FImpl(std::make_unique<Impl>()) {
    if (FCodePage == QvText::CpUtf8) return;
    if (!IsCodePageConvertible(FCodePage)) FCodePage = SystemAnsiCodePage();
    if (!IsMultiByte(FCodePage)) {
        Decoder dec(FCodePage);
        // One entry per possible code unit, so Append needs no range check. For multi-byte pages
        // the vector stays empty, which is how Append tells the two kinds apart.
        FImpl->reverse.assign(65536, 0);
        // Counting down lets the lowest byte win when several decode to the same character.
        // Storing byte + 1 keeps 0 free for "none": 0x41 is stored as 0x42, and byte 0 as 1.
        for (int b = 255; b >= 0; --b) {
            const char in = char(b);
            const QString u = dec.Decode(&in, 1);
            if (u.size() == 1) FImpl->reverse[u[0].unicode()] = uint16_t(b + 1);
        }
    }
}

Encoder::~Encoder() = default;

void Encoder::Append(QStringView text, QByteArray& out) {
    if (text.isEmpty()) return;
    if (FCodePage == QvText::CpUtf8) {
        // straight into the output, no temporary
        const qsizetype base = out.size();
        // requiredSpace gives an upper bound; the second resize cuts the output back to the bytes
        // really written.
        out.resize(base + FImpl->utf8.requiredSpace(text.size()));
        char* end = FImpl->utf8.appendToBuffer(out.data() + base, text);
        out.resize(end - out.constData());
        return;
    }
    if (FImpl->reverse.empty()) { out += WideToMultiByte(FCodePage, text); return; }
    const qsizetype base = out.size();
    out.resize(base + text.size());
    char* d = out.data() + base;
    const uint16_t* rev = FImpl->reverse.data();
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const uint16_t v = rev[c];
        d[k++] = v ? char(v - 1) : '?';
        // one "?" for a character outside the BMP
        if (!v && QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    // Each surrogate pair replaced by one "?" leaves k one short of the text: "a", an emoji and
    // "b" are 4 units but 3 bytes.
    out.resize(base + k);
}

namespace {
// A few converters kept per thread, so row-by-row callers do not rebuild their tables.
template <typename C>
C& Cached(int cp) {
    struct Slot { int cp = -2; std::unique_ptr<C> conv; };
    static thread_local std::array<Slot, 4> slots;
    static thread_local size_t next = 0;
    // Resolving first lets 0, -1 and the ANSI page's own number share one slot.
    const int resolved = ResolveCodePage(cp);
    for (auto& s : slots)
        if (s.conv && s.cp == resolved) return *s.conv;
    // Slots are reused in turn, so a fifth page destroys the converter built first. A returned
    // reference is therefore good only until a later call on the same thread; the callers below
    // use it at once.
    Slot& s = slots[next++ % slots.size()];
    s.cp = resolved;
    s.conv = std::make_unique<C>(resolved);
    return *s.conv;
}
} // namespace

QString CodePageToWide(const QByteArray& bytes, int cp) {
    return Cached<Decoder>(cp).Decode(bytes.constData(), bytes.size());
}

QByteArray WideToCodePage(QStringView text, int cp) {
    return Cached<Encoder>(cp).Encode(text);
}

} // namespace QvTextCodec
