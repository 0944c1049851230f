// Code-page conversion for loading and saving: row-sized fast paths over the platform converters.
#include "QvMemoTextCodec.h"
#include "QvMemoTextRows.h"

#include "common/CharsetMap.h"
#include "common/QvUniUtils.h"
#include "platform/CodePageConverter.h"
#include "platform/CodePages.h"
#include "platform/Iso2022Kr.h"


#include <QStringEncoder>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace QvTextCodec {
namespace {

// Pages whose characters may take several bytes; every other page is read through a 256-entry table.
bool IsMultiByte(int cp) {
    switch (cp) {
    case 932: case 936: case 949: case 950: case 1361: case 12000: case 12001: case 10001: case 10002: case 10003: case 10008:
    case 20000: case 20932: case 20936: case 20949: case 50220: case 50221: case 50222: case 50225: case 50227:
    case 50229: case 51932: case 51936: case 51949: case 51950: case 52936: case 54936: case 65000: case 65001:
        return true;
    default:
        return false;
    }
}

// Stateful pages give ASCII bytes other meanings.
bool KeepsAscii(int cp) { return !(cp >= 50220 && cp <= 50229) && cp != 65000 && cp != 52936; }

// U+FFFD that the decoder made, not those the bytes spell (EF BF BD).
qsizetype Utf8Failures(const char* data, qsizetype len, const QString& text) {
    const qsizetype made = text.count(QChar(0xFFFD));
    if (made == 0) return 0;
    return std::max<qsizetype>(made - QByteArrayView(data, len).count("\xEF\xBF\xBD"), 0);
}

// Surrogates without a partner that UTF-8 cannot write (a kept byte it can).
qsizetype LoneSurrogates(QStringView text, bool keptBytesCount) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) { ++i; continue; }
        if (c.isSurrogate() && (keptBytesCount || !IsKeptByte(c.unicode()))) ++n;
    }
    return n;
}

// Length of the valid UTF-8 sequence at p (n bytes available, p[0] >= 0x80), 0 when it is none: no overlong
// form, no surrogate, nothing above U+10FFFF.
int Utf8SequenceAt(const unsigned char* p, qsizetype n) {
    const unsigned c = p[0];
    int need;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < need + 1) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (int k = 2; k <= need; ++k)
        if ((p[k] & 0xC0) != 0x80) return 0;
    return need + 1;
}

} // namespace

qsizetype Utf8Losses(QStringView text) {
    // Most texts hold no surrogate at all: a plain pass over the units finds that at memory speed.
    const char16_t* p = text.utf16();
    char16_t any = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) any |= char16_t((p[i] & 0xF800) == 0xD800);
    return any ? LoneSurrogates(text, false) : 0;
}

bool IsStatefulCodePage(int cp) { return !KeepsAscii(cp); }

int SystemAnsiCodePage() { return GetACP(); }

int ResolveCodePage(int cp) { return cp <= 0 ? SystemAnsiCodePage() : ::ResolveCodePage(cp); }

bool IsUtf8Buffer(const char* data, qsizetype len, bool& plain7bit) {
    return ::IsUtf8Buffer(QByteArrayView(data, len), plain7bit);
}

bool IsMostlyUtf8(const char* data, qsizetype len) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype valid = 0, broken = 0; // broken: runs of bytes that are no UTF-8
    bool inBroken = false;
    for (qsizetype i = 0; i < len;) {
        if (p[i] < 0x80) { ++i; inBroken = false; continue; }
        const int n = Utf8SequenceAt(p + i, len - i);
        if (n > 0) { ++valid; i += n; inBroken = false; continue; }
        broken += !inBroken;
        inBroken = true;
        ++i;
    }
    // Text of a multi-byte page spells a valid sequence now and then; its broken runs are about as many.
    return valid > 0 && broken * 16 <= valid + 15;
}

qsizetype DecodeValidUtf8(const char* data, qsizetype len, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0, k = 0;
    while (i < len) {
        if (p[i] < 0x80) {
            // An ASCII run, eight bytes at a time.
            while (i + 8 <= len) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ull) break;
                for (int b = 0; b < 8; ++b) out[k + b] = p[i + b];
                i += 8, k += 8;
            }
            while (i < len && p[i] < 0x80) out[k++] = p[i++];
            continue;
        }
        // A run of sequences (a CJK text is one long run).
        while (i < len && p[i] >= 0x80) {
            const unsigned c = p[i];
            // Three bytes: the same rules as Utf8SequenceAt, on the value.
            if ((c & 0xF0) == 0xE0 && i + 2 < len && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
                const char16_t u = char16_t((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
                if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) return -1;
                out[k++] = u;
                i += 3;
                continue;
            }
            const int n = Utf8SequenceAt(p + i, len - i);
            if (n == 2) {
                out[k++] = char16_t((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            } else if (n == 4) {
                const char32_t u = char32_t(c & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 |
                                   char32_t(p[i + 2] & 0x3F) << 6 | char32_t(p[i + 3] & 0x3F);
                out[k++] = char16_t(0xD800 + ((u - 0x10000) >> 10));
                out[k++] = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            } else {
                return -1;   // none, or a three-byte one the fast check above did not take (it takes them all)
            }
            i += n;
        }
    }
    return k;
}

QString DecodeUtf8KeepingBytes(const char* data, qsizetype len, qsizetype& kept) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // Nearly every row is valid UTF-8: decoded in one pass, the checks riding on it (as fromUtf8 decodes it).
    {
        QString s(len, Qt::Uninitialized);
        const qsizetype k = DecodeValidUtf8(data, len, reinterpret_cast<char16_t*>(s.data()));
        if (k >= 0) {
            s.truncate(k);
            return s;
        }
    }
    QString out;
    qsizetype from = 0, i = 0;
    auto flush = [&](qsizetype to) {
        if (to > from) out += QString::fromUtf8(data + from, to - from);
    };
    while (i < len) {
        if (p[i] < 0x80) { ++i; continue; }
        const int n = Utf8SequenceAt(p + i, len - i);
        if (n > 0) { i += n; continue; }
        flush(i);
        out += QChar(char16_t(KeptByteBase + p[i]));
        ++kept;
        from = ++i;
    }
    if (from == 0) return QString::fromUtf8(data, len);
    flush(len);
    return out;
}

int DetectCodePage(const char* data, qsizetype len, int defaultCp, QStringList* candidates) {
    QStringList scratch;
    return CharsetMap::DetectCodePages(QByteArrayView(data, len), candidates ? *candidates : scratch, defaultCp);
}

// ---- Decoder

struct Decoder::Impl {
    bool singleByte = false;
    std::array<char16_t, 256> table{};
    std::array<bool, 256> lossy{}; // the byte's character is written back as another byte
    std::array<bool, 128> asciiOther{}; // multi-byte pages: the ASCII byte reads as another character
    bool anyAsciiOther = false;
    bool krDesignated = false;     // ISO-2022-KR: an earlier row held the designator
};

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
            if (b < 0x80 && FImpl->table[size_t(b)] != b) FAsciiCompatible = false;
        }
        // The encoder writes each character as the lowest byte that reads as it (see Encoder).
        std::vector<int> first(65536, -1);
        for (int b = 255; b >= 0; --b) first[FImpl->table[size_t(b)]] = b;
        for (int b = 0; b < 256; ++b) FImpl->lossy[size_t(b)] = first[FImpl->table[size_t(b)]] != b;
    } else if (FAsciiCompatible) {
        char ascii[128];
        for (int b = 0; b < 128; ++b) ascii[b] = char(b);
        const QString all = MultiByteToWide(FCodePage, QByteArrayView(ascii, 128));
        bool same = all.size() == 128;
        for (int b = 0; same && b < 128; ++b) same = all[b].unicode() == b;
        if (!same) {
            for (int b = 0; b < 128; ++b) {
                QChar out[2];
                const qsizetype n = MultiByteToWide(FCodePage, &ascii[b], 1, out, 2);
                FImpl->asciiOther[size_t(b)] = !(n == 1 && out[0].unicode() == b);
                FImpl->anyAsciiOther = FImpl->anyAsciiOther || FImpl->asciiOther[size_t(b)];
            }
        }
    }
}

bool Decoder::AsciiAsIs(const char* data, qsizetype len) const {
    if (!FImpl->anyAsciiOther) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < len; ++i)
        if (p[i] < 0x80 && FImpl->asciiOther[p[i]]) return false;
    return true;
}

Decoder::~Decoder() = default;

QString Decoder::Decode(const char* data, qsizetype len, qsizetype* failures, qsizetype* kept) {
    if (len <= 0) return {};
    if (FCodePage == QvText::CpUtf8 && kept) return DecodeUtf8KeepingBytes(data, len, *kept);
    if (FCodePage == QvText::CpUtf8) {
        QString s = QString::fromUtf8(data, len);
        if (failures) *failures += Utf8Failures(data, len, s);
        return s;
    }
    if (FImpl->singleByte) {
        QString s(len, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(s.data());
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < len; ++i) d[i] = FImpl->table[p[i]];
        if (failures)
            for (qsizetype i = 0; i < len; ++i) *failures += FImpl->lossy[p[i]];
        return s;
    }
    QString s = MultiByteToWide(FCodePage, QByteArrayView(data, len));
    if (failures) {
        // A row reads back unchanged when encoding its characters as the save does gives its bytes again.
        const QByteArrayView src(data, len);
        QByteArray back;
        if (FCodePage == 50225) {
            // The stream's encoder designates once, before its first Korean run (Encoder::Append).
            back = Iso2022KrEncode(s, !FImpl->krDesignated);
            FImpl->krDesignated = FImpl->krDesignated || Iso2022KrDesignates(src);
        } else {
            back = WideToMultiByte(FCodePage, s);
        }
        if (back != src) *failures += std::max<qsizetype>(s.count(QChar(0xFFFD)), 1);
    }
    return s;
}

// ---- Encoder

struct Encoder::Impl {
    std::vector<uint16_t> reverse; // single-byte pages: code unit -> byte + 1, 0 for none
    bool krDesignated = false;     // ISO-2022-KR: the stream has its designator
    QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

Encoder::Encoder(int cp) : FCodePage(ResolveCodePage(cp)), FImpl(std::make_unique<Impl>()) {
    if (FCodePage == QvText::CpUtf8) return;
    if (!IsCodePageConvertible(FCodePage)) FCodePage = SystemAnsiCodePage();
    if (!IsMultiByte(FCodePage)) {
        Decoder dec(FCodePage);
        FImpl->reverse.assign(65536, 0);
        for (int b = 255; b >= 0; --b) {
            const char in = char(b);
            const QString u = dec.Decode(&in, 1);
            if (u.size() == 1) FImpl->reverse[u[0].unicode()] = uint16_t(b + 1);
        }
    }
}

Encoder::~Encoder() = default;

QByteArray Encoder::Encode(QStringView text, qsizetype* losses) {
    FStarted = false;
    QByteArray b;
    Append(text, b, losses);
    FStarted = false;
    return b;
}

void Encoder::Append(QStringView text, QByteArray& out, qsizetype* losses) {
    if (text.isEmpty()) return;
    const bool start = !FStarted;
    FStarted = true;
    if (FCodePage == QvText::CpUtf8) {
        // straight into the output, no temporary
        auto append = [&](QStringView t) {
            const qsizetype base = out.size();
            out.resize(base + FImpl->utf8.requiredSpace(t.size()));
            char* end = FImpl->utf8.appendToBuffer(out.data() + base, t);
            out.resize(end - out.constData());
        };
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) { ++i; continue; }
            if (!IsKeptByte(c)) continue;
            append(text.sliced(from, i - from));
            out += char(c - KeptByteBase);
            from = i + 1;
        }
        append(text.sliced(from));
        if (losses) *losses += LoneSurrogates(text, false);
        return;
    }
    if (FImpl->reverse.empty()) {
        // Multi-byte pages; stateful ones line by line, so that every line stands alone as the decoder reads it.
        auto piece = [&](QStringView t) {
            if (t.isEmpty()) return;
            QByteArray b;
            if (FCodePage == 50225) {
                b = Iso2022KrEncode(t, !FImpl->krDesignated);
                FImpl->krDesignated = FImpl->krDesignated || Iso2022KrDesignates(b);
            } else {
                b = WideToMultiByte(FCodePage, t);
            }
            if (losses && (t.contains(QChar(0xFFFD)) || b.contains('?') || !IsStatefulCodePage(FCodePage))) {
                const QString back = MultiByteToWide(FCodePage, b);
                if (back != t) *losses += std::max<qsizetype>(back.count(u'?') - t.count(u'?'), 1);
            }
            out += b;
        };
        if (start) FImpl->krDesignated = false;
        if (!IsStatefulCodePage(FCodePage)) {
            piece(text);
            return;
        }
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != u'\r' && c != u'\n') continue;
            piece(text.sliced(from, i - from));
            out += char(c.unicode());
            from = i + 1;
        }
        piece(text.sliced(from));
        return;
    }
    const qsizetype base = out.size();
    out.resize(base + text.size());
    char* d = out.data() + base;
    const uint16_t* rev = FImpl->reverse.data();
    qsizetype k = 0;
    qsizetype lost = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const uint16_t v = rev[c];
        d[k++] = v ? char(v - 1) : '?';
        if (!v) ++lost;
        // one "?" for a character outside the BMP
        if (!v && QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    if (losses) *losses += lost;
    out.resize(base + k);
}

namespace {
// A few converters kept per thread, so row-by-row callers do not rebuild their tables.
template <typename C>
C& Cached(int cp) {
    struct Slot { int cp = -2; std::unique_ptr<C> conv; };
    static thread_local std::array<Slot, 4> slots;
    static thread_local size_t next = 0;
    const int resolved = ResolveCodePage(cp);
    for (auto& s : slots)
        if (s.conv && s.cp == resolved) return *s.conv;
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
