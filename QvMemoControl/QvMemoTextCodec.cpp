// Code-page conversion for loading and saving, on ICU converters and uchardet.
#include "QvMemoTextCodec.h"
#include "QvMemoTextRows.h"

#include "platform/AnsiCodePage.h"

#include <uchardet/uchardet.h>
#include <unicode/ucnv.h>

#include <array>
#include <vector>

namespace QvTextCodec {
namespace {

const char* SpecialName(int cp) {
    switch (cp) {
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 10000: return "macintosh";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 936: return "windows-936-2000";
    default: break;
    }
    if (cp >= 28591 && cp <= 28606) {
        static thread_local char name[16];
        std::snprintf(name, sizeof name, "ISO-8859-%d", cp - 28590);
        return name;
    }
    return nullptr;
}

UConverter* OpenConverter(int cp) {
    UErrorCode err = U_ZERO_ERROR;
    if (const char* n = SpecialName(cp)) {
        if (UConverter* c = ucnv_open(n, &err); U_SUCCESS(err)) return c;
        err = U_ZERO_ERROR;
    }
    for (const char* pattern : {"windows-%d", "cp%d", "ibm-%d"}) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, cp);
        err = U_ZERO_ERROR;
        UConverter* c = ucnv_open(name, &err);
        if (U_SUCCESS(err) && err != U_AMBIGUOUS_ALIAS_WARNING) return c;
        if (c) ucnv_close(c);
    }
    err = U_ZERO_ERROR;
    return ucnv_open("windows-1252", &err);
}

struct CharsetName { const char* name; int cp; };
constexpr CharsetName kDetected[] = {
    {"ASCII", 20127}, {"UTF-8", 65001}, {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251}, {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253}, {"WINDOWS-1254", 1254}, {"WINDOWS-1255", 1255}, {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257}, {"WINDOWS-1258", 1258}, {"SHIFT_JIS", 932}, {"EUC-JP", 51932}, {"ISO-2022-JP", 50220},
    {"GB18030", 936}, {"BIG5", 950}, {"EUC-KR", 949}, {"UHC", 949}, {"EUC-TW", 950}, {"KOI8-R", 20866},
    {"IBM866", 866}, {"IBM855", 855}, {"MAC-CYRILLIC", 10007}, {"TIS-620", 874}, {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592}, {"ISO-8859-5", 28595}, {"ISO-8859-7", 28597}, {"ISO-8859-8", 28598},
    {"ISO-8859-9", 28599}, {"ISO-8859-15", 28605}, {"UTF-16", 1200}, {"UTF-16LE", 1200}, {"UTF-16BE", 1201},
};

} // namespace

int SystemAnsiCodePage() { return AnsiCodePage::SystemAnsiCodePage(); }

int ResolveCodePage(int cp) { return cp <= 0 ? SystemAnsiCodePage() : cp; }

bool IsUtf8Buffer(const char* data, qsizetype len, bool& plain7bit) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const qsizetype n = std::min<qsizetype>(len, 50000);
    if (n < 2) return false;
    bool multi = false, high = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) { ++i; continue; }
        high = true;
        int follow;
        if (c >= 0xC2 && c <= 0xDF) follow = 1;
        else if (c >= 0xE0 && c <= 0xEF) follow = 2;
        else if (c >= 0xF0 && c <= 0xF4) follow = 3;
        else { plain7bit = false; return false; }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n) { plain7bit = false; return multi || k > 1; } // cut by the window
            if ((p[i + k] & 0xC0) != 0x80) { plain7bit = false; return false; }
        }
        multi = true;
        i += follow + 1;
    }
    plain7bit = !high;
    return multi;
}

int DetectCodePage(const char* data, qsizetype len, int defaultCp, QStringList* candidates) {
    uchardet_t ud = uchardet_new();
    int cp = defaultCp;
    if (uchardet_handle_data(ud, data, size_t(len)) == 0) {
        uchardet_data_end(ud);
        const QByteArray name = QByteArray(uchardet_get_charset(ud)).toUpper();
        for (const auto& e : kDetected)
            if (name == e.name) { cp = e.cp; break; }
        if (name == "ASCII") cp = defaultCp;
    }
    uchardet_delete(ud);
    if (candidates && !candidates->contains(QString::number(cp))) candidates->append(QString::number(cp));
    return cp;
}

// ---- Decoder

struct Decoder::Impl {
    UConverter* conv = nullptr;
    bool singleByte = false;
    std::array<char16_t, 256> table{};
    ~Impl() { if (conv) ucnv_close(conv); }
};

Decoder::Decoder(int cp) : FCodePage(ResolveCodePage(cp)), FImpl(std::make_unique<Impl>()) {
    if (FCodePage == QvText::CpUtf8) return;
    FImpl->conv = OpenConverter(FCodePage);
    UErrorCode err = U_ZERO_ERROR;
    FImpl->singleByte = ucnv_getMaxCharSize(FImpl->conv) == 1;
    if (FImpl->singleByte) {
        for (int b = 0; b < 256; ++b) {
            const char in = char(b);
            UChar out[4];
            err = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(FImpl->conv, out, 4, &in, 1, &err);
            // A byte the page leaves unassigned maps to the same code point, as Windows does.
            FImpl->table[b] = (U_SUCCESS(err) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A) || b == 0x1A
                                  ? char16_t(out[0]) : char16_t(b);
            if (b < 0x80 && FImpl->table[b] != b) FAsciiCompatible = false;
        }
    } else {
        // Shift-JIS and friends keep ASCII bytes, except stateful encodings.
        FAsciiCompatible = FCodePage != 50220;
    }
}

Decoder::~Decoder() = default;

QString Decoder::Decode(const char* data, qsizetype len) {
    if (len <= 0) return {};
    if (FCodePage == QvText::CpUtf8) return QString::fromUtf8(data, len);
    if (FImpl->singleByte) {
        QString s(len, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(s.data());
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < len; ++i) d[i] = FImpl->table[p[i]];
        return s;
    }
    QString s(len + 2, Qt::Uninitialized);
    ucnv_resetToUnicode(FImpl->conv);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(FImpl->conv, reinterpret_cast<UChar*>(s.data()), int32_t(s.size()), data,
                              int32_t(len), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        s.resize(n);
        err = U_ZERO_ERROR;
        ucnv_resetToUnicode(FImpl->conv);
        n = ucnv_toUChars(FImpl->conv, reinterpret_cast<UChar*>(s.data()), int32_t(s.size()), data, int32_t(len),
                          &err);
    }
    s.resize(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? n : 0);
    return s;
}

// ---- Encoder

struct Encoder::Impl {
    UConverter* conv = nullptr;
    std::vector<uint16_t> reverse; // single-byte pages: code unit -> byte + 1, 0 for none
    ~Impl() { if (conv) ucnv_close(conv); }
};

Encoder::Encoder(int cp) : FCodePage(ResolveCodePage(cp)), FImpl(std::make_unique<Impl>()) {
    if (FCodePage == QvText::CpUtf8) return;
    FImpl->conv = OpenConverter(FCodePage);
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setSubstChars(FImpl->conv, "?", 1, &err);
    if (ucnv_getMaxCharSize(FImpl->conv) == 1) {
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

void Encoder::Append(QStringView text, QByteArray& out) {
    if (text.isEmpty()) return;
    if (FCodePage == QvText::CpUtf8) { out += text.toUtf8(); return; }
    const qsizetype base = out.size();
    if (!FImpl->reverse.empty()) {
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
        out.resize(base + k);
        return;
    }
    ucnv_resetFromUnicode(FImpl->conv);
    const int32_t cap = int32_t(text.size() * 4 + 8);
    out.resize(base + cap);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(FImpl->conv, out.data() + base, cap,
                                      reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &err);
    out.resize(base + (U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? n : 0));
}

QString CodePageToWide(const QByteArray& bytes, int cp) {
    Decoder d(cp);
    return d.Decode(bytes.constData(), bytes.size());
}

QByteArray WideToCodePage(QStringView text, int cp) {
    Encoder e(cp);
    return e.Encode(text);
}

} // namespace QvTextCodec
