// Code-page conversion through ICU with per-thread converter caches, and detection through ICU's detector.
#include "platform/CodePageConverter.h"
#include "platform/CodePages.h"
#include "platform/CharsetNames.h"
#include "platform/Iso2022Kr.h"
#include "platform/TextUnicodeTest.h"

#include <uchardet/uchardet.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Font character sets of the Windows API, kept for the code-page list.
enum : quint8 {
    ANSI_CS = 0, MAC_CS = 77, SHIFTJIS_CS = 128, HANGEUL_CS = 129, GB2312_CS = 134, BIG5_CS = 136,
    GREEK_CS = 161, TURKISH_CS = 162, VIETNAMESE_CS = 163, HEBREW_CS = 177, ARABIC_CS = 178,
    BALTIC_CS = 186, RUSSIAN_CS = 204, THAI_CS = 222, EASTEUROPE_CS = 238, OEM_CS = 255
};

struct CodePageEntry {
    int CodePage;
    const char* Description; // nullptr: convertible, but not offered in the system's list
    const char* WebCharset;
    quint8 FontCharset;
    const char* IcuName;     // nullptr: converted by a direct path
};

// Windows code-page numbers to ICU converter names (canonical names, so that no alias table decides).
const CodePageEntry kCodePages[] = {
    {37, "IBM EBCDIC (US-Canada)", "IBM037", ANSI_CS, "ibm-37_P100-1995"},
    {437, "OEM United States", "IBM437", OEM_CS, "ibm-437_P100-1995"},
    {500, "IBM EBCDIC (International)", "IBM500", ANSI_CS, "ibm-500_P100-1995"},
    {708, "Arabic (ASMO 708)", "ASMO-708", ARABIC_CS, "ibm-1089_P100-1995"},
    {720, "Arabic (DOS)", "DOS-720", ARABIC_CS, "ibm-720_P100-1997"},
    {737, "Greek (DOS)", "ibm737", GREEK_CS, "ibm-737_P100-1997"},
    {775, "Baltic (DOS)", "ibm775", BALTIC_CS, "ibm-775_P100-1996"},
    {850, "Western European (DOS)", "ibm850", OEM_CS, "ibm-850_P100-1995"},
    {852, "Central European (DOS)", "ibm852", EASTEUROPE_CS, "ibm-852_P100-1995"},
    {855, "OEM Cyrillic", "IBM855", RUSSIAN_CS, "ibm-855_P100-1995"},
    {857, "Turkish (DOS)", "ibm857", TURKISH_CS, "ibm-857_P100-1995"},
    {858, "OEM Multilingual Latin I", "IBM00858", OEM_CS, "ibm-858_P100-1997"},
    {860, "Portuguese (DOS)", "IBM860", OEM_CS, "ibm-860_P100-1995"},
    {861, "Icelandic (DOS)", "ibm861", OEM_CS, "ibm-861_P100-1995"},
    {862, "Hebrew (DOS)", "DOS-862", HEBREW_CS, "ibm-862_P100-1995"},
    {863, "French Canadian (DOS)", "IBM863", OEM_CS, "ibm-863_P100-1995"},
    {864, "Arabic (864)", "IBM864", ARABIC_CS, "ibm-864_X110-1999"},
    {865, "Nordic (DOS)", "IBM865", OEM_CS, "ibm-865_P100-1995"},
    {866, "Cyrillic (DOS)", "cp866", RUSSIAN_CS, "ibm-866_P100-1995"},
    {869, "Greek, Modern (DOS)", "ibm869", GREEK_CS, "ibm-869_P100-1995"},
    {874, "Thai (Windows)", "windows-874", THAI_CS, "windows-874-2000"},
    {932, "Japanese (Shift-JIS)", "shift_jis", SHIFTJIS_CS, "ibm-943_P15A-2003"},
    {936, "Chinese Simplified (GB2312)", "gb2312", GB2312_CS, "windows-936-2000"},
    {949, "Korean", "ks_c_5601-1987", HANGEUL_CS, "windows-949-2000"},
    {950, "Chinese Traditional (Big5)", "big5", BIG5_CS, "windows-950-2000"},
    {1200, "UTF-16 LE", "utf-16", ANSI_CS, nullptr},
    {1201, "UTF-16 BE", "unicodeFFFE", ANSI_CS, nullptr},
    {1250, "Central European (Windows)", "windows-1250", EASTEUROPE_CS, "ibm-5346_P100-1998"},
    {1251, "Cyrillic (Windows)", "windows-1251", RUSSIAN_CS, "ibm-5347_P100-1998"},
    {1252, "Western European (Windows)", "windows-1252", ANSI_CS, "ibm-5348_P100-1997"},
    {1253, "Greek (Windows)", "windows-1253", GREEK_CS, "ibm-5349_P100-1998"},
    {1254, "Turkish (Windows)", "windows-1254", TURKISH_CS, "ibm-5350_P100-1998"},
    {1255, "Hebrew (Windows)", "windows-1255", HEBREW_CS, "ibm-9447_P100-2002"},
    {1256, "Arabic (Windows)", "windows-1256", ARABIC_CS, "ibm-9448_X100-2005"},
    {1257, "Baltic (Windows)", "windows-1257", BALTIC_CS, "ibm-9449_P100-2002"},
    {1258, "Vietnamese (Windows)", "windows-1258", VIETNAMESE_CS, "ibm-5354_P100-1998"},
    {10000, "Western European (Mac)", "macintosh", MAC_CS, "macos-0_2-10.2"},
    {10007, "Cyrillic (Mac)", "x-mac-cyrillic", MAC_CS, "macos-7_3-10.2"},
    {10029, "Central European (Mac)", "x-mac-ce", MAC_CS, "macos-29-10.2"},
    {12000, "Unicode (UTF-32)", "utf-32", ANSI_CS, "UTF-32LE"},
    {12001, "Unicode (UTF-32 Big-Endian)", "utf-32BE", ANSI_CS, "UTF-32BE"},
    {20127, "US-ASCII", "us-ascii", ANSI_CS, "US-ASCII"},
    {20866, "Cyrillic (KOI8-R)", "koi8-r", RUSSIAN_CS, "ibm-878_P100-1996"},
    {20878, nullptr, "koi8-r", RUSSIAN_CS, "ibm-878_P100-1996"},
    {21866, "Cyrillic (KOI8-U)", "koi8-u", RUSSIAN_CS, "ibm-1168_P100-2002"},
    {28591, "Western European (ISO)", "iso-8859-1", ANSI_CS, "ISO-8859-1"},
    {28592, "Central European (ISO)", "iso-8859-2", EASTEUROPE_CS, "ibm-912_P100-1995"},
    {28593, "Latin 3 (ISO)", "iso-8859-3", TURKISH_CS, "ibm-913_P100-2000"},
    {28594, "Baltic (ISO)", "iso-8859-4", BALTIC_CS, "ibm-914_P100-1995"},
    {28595, "Cyrillic (ISO)", "iso-8859-5", RUSSIAN_CS, "ibm-915_P100-1995"},
    {28596, "Arabic (ISO)", "iso-8859-6", ARABIC_CS, "ibm-1089_P100-1995"},
    {28597, "Greek (ISO)", "iso-8859-7", GREEK_CS, "ibm-9005_X110-2007"},
    {28598, "Hebrew (ISO-Visual)", "iso-8859-8", HEBREW_CS, "ibm-5012_P100-1999"},
    {28599, "Turkish (ISO)", "iso-8859-9", TURKISH_CS, "ibm-920_P100-1995"},
    {28603, "Estonian (ISO)", "iso-8859-13", BALTIC_CS, "ibm-921_P100-1995"},
    {28605, "Latin 9 (ISO)", "iso-8859-15", ANSI_CS, "ibm-923_P100-1998"},
    {38598, "Hebrew (ISO-Logical)", "iso-8859-8-i", HEBREW_CS, "ibm-5012_P100-1999"},
    {50220, "Japanese (JIS)", "iso-2022-jp", SHIFTJIS_CS, "ISO_2022,locale=ja,version=0"},
    {50225, "Korean (ISO)", "iso-2022-kr", HANGEUL_CS, nullptr},
    {50227, "Chinese Simplified (ISO-2022)", "x-cp50227", GB2312_CS, "ISO_2022,locale=zh,version=0"},
    {51932, "Japanese (EUC)", "euc-jp", SHIFTJIS_CS, "euc-jp-2007"},
    {51936, "Chinese Simplified (EUC)", "EUC-CN", GB2312_CS, "ibm-1383_P110-1999"},
    {51949, "Korean (EUC)", "euc-kr", HANGEUL_CS, "ibm-970_P110_P110-2006_U2"},
    {52936, "Chinese Simplified (HZ)", "hz-gb-2312", GB2312_CS, "HZ"},
    {54936, "Chinese Simplified (GB18030)", "GB18030", GB2312_CS, "gb18030"},
    {65000, "Unicode (UTF-7)", "utf-7", ANSI_CS, "UTF-7"},
    {65001, "Unicode (UTF-8)", "utf-8", ANSI_CS, nullptr},
};

const CodePageEntry* FindEntry(int codePage) {
    const auto it = std::lower_bound(std::begin(kCodePages), std::end(kCodePages), codePage,
                                     [](const CodePageEntry& e, int cp) { return e.CodePage < cp; });
    return (it != std::end(kCodePages) && it->CodePage == codePage) ? it : nullptr;
}

bool IsUnicodeForm(int cp) {
    return cp == 12000 || cp == 12001 || cp == 65000;
}

// ICU converters keep conversion state, so each thread opens its own, once per code page.
class ConverterCache {
public:
    ~ConverterCache() {
        for (auto& [cp, cnv] : FMap)
            if (cnv) ucnv_close(cnv);
    }

    UConverter* Get(int codePage) {
        const auto it = FMap.find(codePage);
        if (it != FMap.end()) return it->second;
        UConverter* cnv = Open(codePage);
        FMap.emplace(codePage, cnv);
        return cnv;
    }

private:
    static UConverter* Open(int codePage) {
        const CodePageEntry* e = FindEntry(codePage);
        if (!e || !e->IcuName) return nullptr;
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(e->IcuName, &err);
        if (U_FAILURE(err) || !cnv) return nullptr;
        if (!IsUnicodeForm(codePage)) {
            static const UChar kQuestion[] = {u'?'};
            UErrorCode subErr = U_ZERO_ERROR;
            ucnv_setSubstString(cnv, kQuestion, 1, &subErr);
            ucnv_setFallback(cnv, true);
        }
        return cnv;
    }

    std::unordered_map<int, UConverter*> FMap;
};

UConverter* ConverterFor(int codePage) {
    thread_local ConverterCache cache;
    UConverter* cnv = cache.Get(codePage);
    if (cnv) ucnv_reset(cnv);
    return cnv;
}

bool IsDosCodePage(int cp) {
    return cp == 437 || (cp >= 720 && cp <= 775) || (cp >= 850 && cp <= 869);
}

// Single-byte code pages convert through two tables built once from ICU: 256 entries to UTF-16 and one
// byte for every UTF-16 unit (ICU's best-fit fallbacks included), so bulk data costs one lookup a unit.
struct SbcsTable {
    char16_t ToWide[256];
    quint8 FromWide[65536];
};

// The bytes of the units a single-byte converter maps, written into FromWide; false when ICU cannot list them.
bool FillMappedUnits(UConverter* cnv, quint8* FromWide) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<USet, decltype(&uset_close)> set(uset_openEmpty(), &uset_close);
    ucnv_getUnicodeSet(cnv, set.get(), UCNV_ROUNDTRIP_AND_FALLBACK_SET, &err);
    if (U_FAILURE(err)) return false;
    std::vector<UChar> units;
    for (int32_t r = 0, count = uset_getItemCount(set.get()); r < count; ++r) {
        UChar32 first = 0, last = 0;
        UErrorCode itemErr = U_ZERO_ERROR;
        if (uset_getItem(set.get(), r, &first, &last, nullptr, 0, &itemErr) != 0) continue;  // a string, no range
        for (UChar32 c = first; c <= last && c < 0x10000; ++c)
            if (c < 0xD800 || c >= 0xE000) units.push_back(UChar(c));
    }
    if (units.empty()) return false;
    std::vector<char> out(units.size());
    std::vector<int32_t> offsets(units.size());
    char* target = out.data();
    const UChar* source = units.data();
    ucnv_resetFromUnicode(cnv);
    err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &target, out.data() + out.size(), &source, units.data() + units.size(), offsets.data(), true, &err);
    ucnv_resetFromUnicode(cnv);
    if (U_FAILURE(err) || source != units.data() + units.size()) return false;
    for (qsizetype i = 0, n = target - out.data(); i < n; ++i)
        if (offsets[i] >= 0 && size_t(offsets[i]) < units.size()) FromWide[units[offsets[i]]] = quint8(out[i]);
    return true;
}

std::unique_ptr<SbcsTable> BuildSbcsTable(int codePage, UConverter* cnv) {
    auto t = std::make_unique<SbcsTable>();
    char bytes[256];
    for (int b = 0; b < 256; ++b) bytes[b] = char(b);
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    // One byte at a time: a converter may not map every byte to exactly one unit.
    for (int b = 0; b < 256; ++b) {
        UChar out[4];
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(cnv, out, 4, bytes + b, 1, &err);
        t->ToWide[b] = (U_SUCCESS(err) && n == 1) ? out[0] : u'\uFFFD';
    }
    char question = '?';
    {
        err = U_ZERO_ERROR;
        char q[4];
        const UChar qs[] = {u'?'};
        if (ucnv_fromUChars(cnv, q, 4, qs, 1, &err) == 1 && U_SUCCESS(err)) question = q[0];
    }
    std::memset(t->FromWide, quint8(question), sizeof t->FromWide);
    // Only the units the converter maps (round trip or best fit) are converted, in one call that gives the unit
    // of every byte written; the rest keep the "?" that Windows writes (ICU would substitute it, or drop a
    // default-ignorable character). This equals converting every unit on its own, at a fraction of the cost:
    // the table is built during the first settings write of a start.
    if (!FillMappedUnits(cnv, t->FromWide)) {
        for (int u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000) continue;
            const UChar c = UChar(u);
            char out[8];
            err = U_ZERO_ERROR;
            if (ucnv_fromUChars(cnv, out, sizeof out, &c, 1, &err) == 1 && U_SUCCESS(err)) t->FromWide[u] = quint8(out[0]);
        }
    }
    for (int b = 0; b < 256; ++b)
        if (t->ToWide[b] != u'\uFFFD') t->FromWide[t->ToWide[b]] = quint8(b);
    if (IsDosCodePage(codePage)) {
        // Windows keeps the control codes of the DOS code pages as they are; ICU's IBM tables swap some.
        for (int b = 0; b < 0x20; ++b) {
            t->ToWide[b] = char16_t(b);
            t->FromWide[b] = quint8(b);
        }
        t->ToWide[0x7F] = 0x7F;
        t->FromWide[0x7F] = 0x7F;
    }
    ucnv_reset(cnv);
    return t;
}

// Tables live for the whole run; each thread keeps its own index of them so that lookups take no lock.
const SbcsTable* SbcsTableFor(int codePage) {
    thread_local std::unordered_map<int, const SbcsTable*> local;
    const auto it = local.find(codePage);
    if (it != local.end()) return it->second;
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<SbcsTable>> shared;
    static std::unordered_map<int, bool> checked;
    const SbcsTable* table = nullptr;
    {
        std::lock_guard lock(mutex);
        const auto s = shared.find(codePage);
        if (s != shared.end()) {
            table = s->second.get();
        } else if (!checked[codePage]) {
            checked[codePage] = true;
            UConverter* cnv = ConverterFor(codePage);
            if (cnv && ucnv_getMaxCharSize(cnv) == 1 && ucnv_getType(cnv) != UCNV_UTF7) {
                auto built = BuildSbcsTable(codePage, cnv);
                table = built.get();
                if (built) shared.emplace(codePage, std::move(built));
            }
        }
    }
    local.emplace(codePage, table);
    return table;
}

qsizetype SbcsDecode(const SbcsTable& t, const char* bytes, qsizetype count, QChar* dest, qsizetype cap) {
    const qsizetype n = std::min(count, cap);
    const auto* src = reinterpret_cast<const uchar*>(bytes);
    auto* out = reinterpret_cast<char16_t*>(dest);
    for (qsizetype i = 0; i < n; ++i) out[i] = t.ToWide[src[i]];
    return n;
}

qsizetype SbcsEncode(const SbcsTable& t, const QChar* chars, qsizetype count, char* dest, qsizetype cap) {
    const qsizetype n = std::min(count, cap);
    const auto* src = reinterpret_cast<const char16_t*>(chars);
    for (qsizetype i = 0; i < n; ++i) dest[i] = char(t.FromWide[src[i]]);
    return n;
}

// UTF-16 code units from bytes in little- or big-endian order; an odd final byte becomes U+FFFD.
qsizetype DecodeUtf16(const char* bytes, qsizetype count, QChar* dest, qsizetype cap, bool bigEndian) {
    const qsizetype units = std::min<qsizetype>(count / 2, cap);
    const auto* src = reinterpret_cast<const uchar*>(bytes);
    if (!bigEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(static_cast<void*>(dest), bytes, size_t(units) * 2);
    } else {
        for (qsizetype i = 0; i < units; ++i) {
            const uchar a = src[2 * i], b = src[2 * i + 1];
            dest[i] = QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
        }
    }
    qsizetype n = units;
    if ((count & 1) && n < cap && units == count / 2) dest[n++] = QChar(QChar::ReplacementCharacter);
    return n;
}

qsizetype EncodeUtf16(const QChar* chars, qsizetype count, char* dest, qsizetype cap, bool bigEndian) {
    const qsizetype units = std::min<qsizetype>(count, cap / 2);
    if (!bigEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(dest, static_cast<const void*>(chars), size_t(units) * 2);
    } else {
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t u = chars[i].unicode();
            const char hi = char(u >> 8), lo = char(u & 0xFF);
            dest[2 * i] = bigEndian ? hi : lo;
            dest[2 * i + 1] = bigEndian ? lo : hi;
        }
    }
    return units * 2;
}

// Runs ICU's decoder over all bytes; grows the string when the output does not fit.
QString IcuDecode(UConverter* cnv, const char* bytes, qsizetype count) {
    QString out(count + 16, Qt::Uninitialized);
    const char* src = bytes;
    const char* srcEnd = bytes + count;
    qsizetype written = 0;
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
        UChar* targetEnd = reinterpret_cast<UChar*>(out.data()) + out.size();
        UChar* start = target;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, targetEnd, &src, srcEnd, nullptr, true, &err);
        written += target - start;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(err)) written = 0;
        break;
    }
    out.truncate(written);
    return out;
}

QByteArray IcuEncode(UConverter* cnv, const QChar* chars, qsizetype count) {
    const qsizetype perChar = std::min<qsizetype>(ucnv_getMaxCharSize(cnv), 3);
    QByteArray out(count * perChar + 16, Qt::Uninitialized);
    const UChar* src = reinterpret_cast<const UChar*>(chars);
    const UChar* srcEnd = src + count;
    qsizetype written = 0;
    for (;;) {
        char* target = out.data() + written;
        char* targetEnd = out.data() + out.size();
        char* start = target;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &target, targetEnd, &src, srcEnd, nullptr, true, &err);
        written += target - start;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(err)) written = 0;
        break;
    }
    out.truncate(written);
    return out;
}

// Whether HZ bytes end inside a GB2312 run ("~{" without its "~}").
bool HzEndsInGb(QByteArrayView b) {
    bool gb = false;
    for (qsizetype i = 0; i < b.size();) {
        if (b[i] == '~' && i + 1 < b.size()) {
            const char n = b[i + 1];
            if (!gb && n == '{') gb = true;
            else if (gb && n == '}') gb = false;
            i += 2;
        } else {
            i += gb ? 2 : 1;
        }
    }
    return gb;
}

constexpr auto kUtf8DecoderFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

} // namespace

const std::vector<PlatformCodePage>& PlatformCodePages() {
    static const std::vector<PlatformCodePage> list = [] {
        std::vector<PlatformCodePage> v;
        for (const CodePageEntry& e : kCodePages)
            if (e.Description) v.push_back({e.CodePage, e.Description, e.WebCharset, e.FontCharset});
        return v;
    }();
    return list;
}

int ResolveCodePage(int codePage) {
    switch (codePage) {
    case 0:
    case 3:
        return GetACP();
    case 1:
        return GetOEMCP();
    case 2:
        return 10000;
    default:
        return codePage;
    }
}

bool IsCodePageConvertible(int codePage) {
    const int cp = ResolveCodePage(codePage);
    if (cp == 65001 || cp == 1200 || cp == 1201 || cp == 50225) return true;
    return ConverterFor(cp) != nullptr;
}

QString MultiByteToWide(int codePage, QByteArrayView bytes, bool* ok) {
    const int cp = ResolveCodePage(codePage);
    if (ok) *ok = true;
    switch (cp) {
    case 65001: {
        QStringDecoder dec(QStringDecoder::Utf8, kUtf8DecoderFlags);
        return dec.decode(bytes);
    }
    case 1200:
    case 1201: {
        QString out((bytes.size() + 1) / 2, Qt::Uninitialized);
        out.truncate(DecodeUtf16(bytes.data(), bytes.size(), out.data(), out.size(), cp == 1201));
        return out;
    }
    case 50225:
        return Iso2022KrDecode(bytes);
    default:
        break;
    }
    if (const SbcsTable* t = SbcsTableFor(cp)) {
        QString out(bytes.size(), Qt::Uninitialized);
        SbcsDecode(*t, bytes.data(), bytes.size(), out.data(), out.size());
        return out;
    }
    UConverter* cnv = ConverterFor(cp);
    if (!cnv) {
        if (ok) *ok = false;
        return {};
    }
    if (bytes.isEmpty()) return {};
    return IcuDecode(cnv, bytes.data(), bytes.size());
}

qsizetype MultiByteToWide(int codePage, const char* bytes, qsizetype count, QChar* dest, qsizetype destCapacity) {
    if (!bytes || count <= 0 || !dest || destCapacity <= 0) return 0;
    const int cp = ResolveCodePage(codePage);
    if (cp == 1200 || cp == 1201) return DecodeUtf16(bytes, count, dest, destCapacity, cp == 1201);
    if (const SbcsTable* t = SbcsTableFor(cp)) return SbcsDecode(*t, bytes, count, dest, destCapacity);
    if (cp == 65001 || cp == 50225) {
        QStringDecoder dec(QStringDecoder::Utf8, kUtf8DecoderFlags);
        if (cp == 65001 && destCapacity >= dec.requiredSpace(count)) return dec.appendToBuffer(dest, QByteArrayView(bytes, count)) - dest;
        // Too little room for the worst case: decode whole, then keep what fits.
        const QString s = MultiByteToWide(cp, QByteArrayView(bytes, count));
        const qsizetype n = std::min(s.size(), destCapacity);
        std::memcpy(static_cast<void*>(dest), s.constData(), size_t(n) * sizeof(QChar));
        return n;
    }
    UConverter* cnv = ConverterFor(cp);
    if (!cnv) return 0;
    UChar* target = reinterpret_cast<UChar*>(dest);
    const char* src = bytes;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &target, target + destCapacity, &src, bytes + count, nullptr, true, &err);
    return (U_SUCCESS(err) || err == U_BUFFER_OVERFLOW_ERROR) ? target - reinterpret_cast<UChar*>(dest) : 0;
}

QByteArray WideToMultiByte(int codePage, QStringView text, bool* ok) {
    const int cp = ResolveCodePage(codePage);
    if (ok) *ok = true;
    switch (cp) {
    case 65001: {
        QStringEncoder enc(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        return enc.encode(text);
    }
    case 1200:
    case 1201: {
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        EncodeUtf16(text.data(), text.size(), out.data(), out.size(), cp == 1201);
        return out;
    }
    case 50225:
        return text.isEmpty() ? QByteArray() : Iso2022KrEncode(text, true);
    default:
        break;
    }
    if (const SbcsTable* t = SbcsTableFor(cp)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        SbcsEncode(*t, text.data(), text.size(), out.data(), out.size());
        return out;
    }
    UConverter* cnv = ConverterFor(cp);
    if (!cnv) {
        if (ok) *ok = false;
        return {};
    }
    if (text.isEmpty()) return {};
    QByteArray out = IcuEncode(cnv, text.data(), text.size());
    // ICU opens an HZ text that begins in ASCII with a "~}" that closes nothing, and leaves one that ends in
    // Chinese without its closing "~}".
    if (cp == 52936) {
        if (out.startsWith("~}")) out.remove(0, 2);
        if (HzEndsInGb(out)) out += "~}";
    }
    return out;
}

qsizetype WideToMultiByte(int codePage, const QChar* chars, qsizetype count, char* dest, qsizetype destCapacity) {
    if (!chars || count <= 0 || !dest || destCapacity <= 0) return 0;
    const int cp = ResolveCodePage(codePage);
    if (cp == 1200 || cp == 1201) return EncodeUtf16(chars, count, dest, destCapacity, cp == 1201);
    if (const SbcsTable* t = SbcsTableFor(cp)) return SbcsEncode(*t, chars, count, dest, destCapacity);
    if (cp == 65001 || cp == 50225) {
        QStringEncoder enc(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        if (cp == 65001 && destCapacity >= enc.requiredSpace(count)) return enc.appendToBuffer(dest, QStringView(chars, count)) - dest;
        // Too little room for the worst case: encode whole, then keep what fits.
        const QByteArray b = WideToMultiByte(cp, QStringView(chars, count));
        const qsizetype n = std::min(b.size(), destCapacity);
        std::memcpy(dest, b.constData(), size_t(n));
        return n;
    }
    UConverter* cnv = ConverterFor(cp);
    if (!cnv) return 0;
    char* target = dest;
    const UChar* src = reinterpret_cast<const UChar*>(chars);
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &target, dest + destCapacity, &src, src + count, nullptr, true, &err);
    if (!U_SUCCESS(err) && err != U_BUFFER_OVERFLOW_ERROR) return 0;
    if (cp == 52936 && target - dest >= 2 && dest[0] == '~' && dest[1] == '}') {
        std::memmove(dest, dest + 2, size_t(target - dest - 2));
        target -= 2;
    }
    if (cp == 52936 && target + 2 <= dest + destCapacity && HzEndsInGb(QByteArrayView(dest, target - dest))) {
        *target++ = '~';
        *target++ = '}';
    }
    return target - dest;
}

qsizetype CountDecodeFailures(int codePage, QByteArrayView bytes) {
    const int cp = ResolveCodePage(codePage);
    if (bytes.isEmpty()) return 0;
    if (!IsCodePageConvertible(cp)) return bytes.size();
    if (const SbcsTable* t = SbcsTableFor(cp)) {
        qsizetype failures = 0;
        for (const char c : bytes) {
            const char16_t u = t->ToWide[uchar(c)];
            if (u == u'\uFFFD' || t->FromWide[u] != uchar(c)) ++failures;
        }
        return failures;
    }
    const QString text = MultiByteToWide(cp, bytes);
    if (WideToMultiByte(cp, text) == bytes) return 0;
    const qsizetype replaced = text.count(QChar(0xFFFD));
    return std::max<qsizetype>(replaced, 1);
}

namespace {

// Detector names to Windows code pages. Latin-1 text is reported as 1252, its Windows superset, EUC-KR as
// 949, which reads every EUC-KR text, and GB18030 as 54936, whose four-byte sequences 936 cannot hold.
int CodePageOfDetectorName(const char* name) {
    const QString n = QString::fromLatin1(name).toLower();
    if (n == u"ascii") return 20127;
    if (n == u"iso-8859-1") return 1252;
    if (const int cp = ReadingCodePageOfCharsetName(n)) return cp;
    return CodePageOfCharsetName(n);
}

bool IsWideUnicode(int cp) {
    return cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001;
}

bool IsMultiByteCodePage(int cp) {
    if (cp == 0 || cp == 65001 || IsWideUnicode(cp)) return cp != 0;
    const SbcsTable* t = SbcsTableFor(cp);
    return !t && IsCodePageConvertible(cp);
}

bool IsPlainAscii(QByteArrayView sample) {
    for (const char c : sample) {
        const auto b = uchar(c);
        if (b >= 0x80 || b == 0x1B) return false;
    }
    return !sample.contains("~{"); // HZ escapes into GB2312 with 7-bit bytes
}

// A sample may end in the middle of a character: what stands before its last line break, or the sample
// without its last one to three bytes, is enough.
bool DecodesCleanly(int cp, QByteArrayView sample) {
    if (CountDecodeFailures(cp, sample) == 0) return true;
    const qsizetype lastBreak = sample.lastIndexOf('\n');
    if (lastBreak >= sample.size() / 2) return CountDecodeFailures(cp, sample.first(lastBreak + 1)) == 0;
    for (qsizetype cut = 1; cut <= 3 && cut < sample.size(); ++cut)
        if (CountDecodeFailures(cp, sample.chopped(cut)) == 0) return true;
    return false;
}

void AddCandidate(std::vector<DetectedCodePage>& list, int cp, int confidence) {
    if (cp == 0) return;
    if (std::any_of(list.begin(), list.end(), [cp](const DetectedCodePage& d) { return d.CodePage == cp; })) return;
    list.push_back({cp, 100, confidence});
}

// uchardet's single answer; it gives no confidence, so it stands as a sure one.
int UchardetCodePage(QByteArrayView sample) {
    uchardet_t ud = uchardet_new();
    if (!ud) return 0;
    int cp = 0;
    if (uchardet_handle_data(ud, sample.data(), size_t(sample.size())) == 0) {
        uchardet_data_end(ud);
        const char* name = uchardet_get_charset(ud);
        if (name && *name) cp = CodePageOfDetectorName(name);
    }
    uchardet_delete(ud);
    return cp;
}

// ICU's candidates, best first, without the wide Unicode guesses it gives every sample.
void AddIcuCandidates(QByteArrayView sample, std::vector<DetectedCodePage>& list) {
    UErrorCode err = U_ZERO_ERROR;
    UCharsetDetector* det = ucsdet_open(&err);
    if (U_FAILURE(err)) return;
    const auto len = int32_t(std::min<qsizetype>(sample.size(), INT32_MAX));
    ucsdet_setText(det, sample.data(), len, &err);
    int32_t found = 0;
    const UCharsetMatch** matches = U_SUCCESS(err) ? ucsdet_detectAll(det, &found, &err) : nullptr;
    if (U_SUCCESS(err) && matches) {
        for (int32_t i = 0; i < found; ++i) {
            UErrorCode e = U_ZERO_ERROR;
            const int cp = CodePageOfDetectorName(ucsdet_getName(matches[i], &e));
            const int conf = ucsdet_getConfidence(matches[i], &e);
            if (U_FAILURE(e) || conf <= 0 || IsWideUnicode(cp)) continue;
            AddCandidate(list, cp, conf);
        }
    }
    ucsdet_close(det);
}

// The scripts of the letters beyond ASCII that the sample reads as in a code page, as a bit set (Latin, Greek,
// Cyrillic, Hebrew, Arabic, Thai, any other).
unsigned LetterScripts(int cp, QByteArrayView sample) {
    unsigned bits = 0;
    for (const QChar c : MultiByteToWide(cp, sample)) {
        if (c.unicode() < 0x80 || !c.isLetter()) continue;
        switch (c.script()) {
        case QChar::Script_Latin: bits |= 1; break;
        case QChar::Script_Greek: bits |= 2; break;
        case QChar::Script_Cyrillic: bits |= 4; break;
        case QChar::Script_Hebrew: bits |= 8; break;
        case QChar::Script_Arabic: bits |= 16; break;
        case QChar::Script_Thai: bits |= 32; break;
        default: bits |= 64; break;
        }
    }
    return bits;
}

// The letters beyond ASCII of the languages written in Latin letters with one of the 8-bit pages (lower case).
constexpr const char16_t* kLatinAlphabets[] = {
    u"\u00E0\u00E2\u00E6\u00E7\u00E9\u00E8\u00EA\u00EB\u00EE\u00EF\u00F4\u0153\u00F9\u00FB\u00FC\u00FF", // French
    u"\u00E4\u00F6\u00FC\u00DF\u00E9",                                                                   // German
    u"\u00E1\u00E9\u00ED\u00F1\u00F3\u00FA\u00FC",                                                     // Spanish
    u"\u00E1\u00E2\u00E3\u00E0\u00E7\u00E9\u00EA\u00ED\u00F3\u00F4\u00F5\u00FA\u00FC",           // Portuguese
    u"\u00E0\u00E8\u00E9\u00EC\u00ED\u00EE\u00F2\u00F3\u00F9\u00FA",                                // Italian
    u"\u00E0\u00E7\u00E8\u00E9\u00ED\u00EF\u00F2\u00F3\u00FA\u00FC\u00B7",                         // Catalan
    u"\u00E1\u00E9\u00E8\u00EB\u00ED\u00EF\u00F3\u00F6\u00FA\u00FC",                                // Dutch
    u"\u00E5\u00E6\u00F8\u00E9\u00E8\u00F3\u00F4\u00E0\u00FC\u00E4\u00F6",                         // Danish, Norwegian
    u"\u00E5\u00E4\u00F6\u00E9\u00FC\u0161\u017E",                                                     // Swedish, Finnish
    u"\u00E1\u00F0\u00E9\u00ED\u00F3\u00FA\u00FD\u00FE\u00E6\u00F6",                                // Icelandic
    u"\u00E1\u00F0\u00ED\u00F3\u00FA\u00FD\u00E6\u00F8",                                              // Faroese
    u"\u00E4\u00F5\u00F6\u00FC\u0161\u017E",                                                            // Estonian
    u"\u00E7\u011F\u0131\u00F6\u015F\u00FC\u00E2\u00EE\u00FB",                                       // Turkish
    u"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C",                                       // Polish
    u"\u00E1\u010D\u010F\u00E9\u011B\u00ED\u0148\u00F3\u0159\u0161\u0165\u00FA\u016F\u00FD\u017E", // Czech
    u"\u00E1\u00E4\u010D\u010F\u00E9\u00ED\u013A\u013E\u0148\u00F3\u00F4\u0155\u0161\u0165\u00FA\u00FD\u017E", // Slovak
    u"\u010D\u0107\u0111\u0161\u017E",                                                                   // Slovene, Croatian
    u"\u00E1\u00E9\u00ED\u00F3\u00F6\u0151\u00FA\u00FC\u0171",                                       // Hungarian
    u"\u0103\u00E2\u00EE\u0219\u021B\u015F\u0163",                                                     // Romanian
    u"\u0105\u010D\u0119\u0117\u012F\u0161\u0173\u016B\u017E",                                       // Lithuanian
    u"\u0101\u010D\u0113\u0123\u012B\u0137\u013C\u0146\u0161\u016B\u017E",                         // Latvian
    u"\u0109\u011D\u0125\u0135\u015D\u016D",                                                            // Esperanto
    u"\u010B\u0121\u0127\u017C\u00E0\u00E8\u00EC\u00F2\u00F9\u00EE\u00E9\u00E7",                   // Maltese
    u"\u00E0\u00E1\u00E2\u00E3\u00E8\u00E9\u00EA\u00EC\u00ED\u00F2\u00F3\u00F4\u00F5\u00F9\u00FA\u00FD"
    u"\u0103\u0111\u01A1\u01B0",                                                                         // Vietnamese
    u"\u00E7\u00EB",                                                                                        // Albanian
};

// How well a page reads the sample's Latin letters beyond ASCII as one language's. Fit: 2 when they all belong
// to one alphabet above (or there are none), 0 when no alphabet holds them all; one less when the page also
// gives symbols that text rarely holds (C1 controls, the currency sign, broken bar, diaeresis, cedilla: where
// ISO-8859-15 has the euro sign, Š, š and ž). Letters: how many of the sample's characters beyond ASCII the page
// reads as letters at all (a language's letters against symbols), which decides between equal fits.
// Odd: capitals beyond ASCII right after a small letter ("GrĀŠe" is "Grüße" read in the wrong page), which
// decides between equal fits before Letters does. Stray: the page gives such symbols.
struct TLetterFit {
    int Fit = 0;
    qsizetype Odd = 0;
    qsizetype Letters = 0;
    bool Stray = false;
    bool operator>=(const TLetterFit& o) const { return !(o > *this); }
    bool operator>(const TLetterFit& o) const
    {
        if (Fit != o.Fit) return Fit > o.Fit;
        if (Odd != o.Odd) return Odd < o.Odd;
        return Letters > o.Letters;
    }
};

TLetterFit LatinLetterFit(int cp, QByteArrayView sample) {
    bool stray = false;
    TLetterFit r;
    std::vector<char16_t> letters;
    QChar before;
    for (const QChar c : MultiByteToWide(cp, sample)) {
        const QChar prev = std::exchange(before, c);
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (c.isUpper() && prev.isLower()) ++r.Odd;
        if (u < 0xA0 || u == 0xA4 || u == 0xA6 || u == 0xA8 || u == 0xB8) { stray = true; continue; }
        if (c.isLetter() || c.isMark()) ++r.Letters;
        if (!c.isLetter() || c.script() != QChar::Script_Latin) continue;
        const char16_t l = c.toLower().unicode();
        if (l < 0x80) continue; // the dotted capital I
        if (std::find(letters.begin(), letters.end(), l) == letters.end()) letters.push_back(l);
    }
    bool fits = letters.empty();
    for (const char16_t* alphabet : kLatinAlphabets) {
        if (fits) break;
        const std::u16string_view a(alphabet);
        fits = std::all_of(letters.begin(), letters.end(), [&](char16_t l) { return a.find(l) != a.npos; });
    }
    r.Fit = (fits ? 2 : 0) - (stray ? 1 : 0);
    r.Stray = stray;
    return r;
}

// The DOS pages of Latin text: Western European (850) and the user's own OEM page when it is one of them.
std::vector<int> LatinDosPages() {
    std::vector<int> pages{850};
    const int oem = GetOEMCP();
    for (const int p : {437, 850, 858, 860, 861, 863, 865})
        if (oem == p && oem != 850) pages.insert(pages.begin(), oem);
    return pages;
}

} // namespace

int Iso2022CodePageOfEscapes(QByteArrayView sample) {
    if (!sample.contains('\x1B')) return 0;
    if (sample.contains("\x1B$)C")) return 50225;
    if (sample.contains("\x1B$)A") || sample.contains("\x1B$)G") || sample.contains("\x1B$*H")) return 50227;
    if (sample.contains("\x1B$B") || sample.contains("\x1B$@") || sample.contains("\x1B$(D"))
        return sample.contains("\x1B(I") ? 50221 : 50220;
    return 0;
}

std::vector<DetectedCodePage> DetectInputCodePages(QByteArrayView sample, int maxResults, int localCodePage) {
    std::vector<DetectedCodePage> result;
    if (sample.isEmpty() || maxResults <= 0) return result;
    if (std::all_of(sample.begin(), sample.end(), [](char c) { return c == 0; })) return result;
    if (sample.contains('\0')) {
        // Zero bytes occur in text only as UTF-16 or UTF-32; the byte order comes from where they stand.
        if (const int wide = WideUnicodeCodePage(sample)) result.push_back({wide, 100, 100});
        return result;
    }
    // A 7-bit text with ISO-2022 designators says its page itself.
    if (const int iso2022 = Iso2022CodePageOfEscapes(sample); iso2022 && IsCodePageConvertible(iso2022)) {
        result.push_back({iso2022, 100, 100});
        return result;
    }
    if (IsPlainAscii(sample)) {
        result.push_back({20127, 100, 100});
        return result;
    }
    // Both detectors are asked: uchardet is right more often on undeclared text, so its answer leads; ICU's
    // ranked list follows. A candidate in which the sample does not decode cleanly is no candidate.
    std::vector<DetectedCodePage> raw, icu;
    AddIcuCandidates(sample, icu);
    const int uchardet = UchardetCodePage(sample);
    // On short samples uchardet falls back to a single-byte page where ICU is sure of a multi-byte one: text
    // that decodes cleanly in Shift-JIS, GBK or Big5 is rarely anything else.
    const bool icuLeads = !icu.empty() && icu.front().Confidence >= 80 && IsMultiByteCodePage(icu.front().CodePage) &&
                          !IsMultiByteCodePage(uchardet);
    if (localCodePage <= 0) localCodePage = GetACP();
    // Latin-1 French reads as Central European to uchardet and as Western European to ICU: with one vote each and
    // both pages reading the sample as letters of the same script, the letters decide: the page whose letters
    // are one language's alphabet, without stray symbols, leads (French in 1252, not é and č side by side in
    // 1250; Turkish ğ, ş, ı in 1254, not ð, þ, ý beside ç and ü in 1252; the euro sign and Š of ISO-8859-15,
    // not ¤ and ¦). Only when the letters cannot tell does the page of the user's own locale lead. Where the
    // scripts differ (Cyrillic in 1251, accented Latin in 1252) it is no tie: ICU names 1252 for any short
    // mostly-ASCII text, and uchardet is right.
    const bool localLeads = !icuLeads && !icu.empty() && uchardet != 0 && icu.front().CodePage != uchardet &&
                            icu.front().CodePage == localCodePage &&
                            LetterScripts(uchardet, sample) == LetterScripts(localCodePage, sample) &&
                            LatinLetterFit(localCodePage, sample) >= LatinLetterFit(uchardet, sample);
    // Neither detector knows Latin-9: where the Western page they name reads its euro sign, Š, š, Ž, ž, Œ, œ
    // and Ÿ as stray symbols, and ISO-8859-15 reads the letters as one language's, or reads them as letters
    // without a stray symbol (names of several languages side by side), ISO-8859-15 leads.
    const int western = icuLeads || localLeads || (uchardet == 0 && !icu.empty()) ? icu.front().CodePage : uchardet;
    if ((western == 1252 || western == 28591) && IsCodePageConvertible(28605)) {
        const TLetterFit nine = LatinLetterFit(28605, sample), west = LatinLetterFit(western, sample);
        if (nine > west || (!nine.Stray && west.Stray && nine.Letters > west.Letters)) raw.push_back({28605, 100, 100});
    }
    if (icuLeads) raw.push_back(icu.front());
    if (localLeads) {
        raw.push_back(icu.front());
        AddCandidate(raw, uchardet, icu.front().Confidence);
    }
    AddCandidate(raw, uchardet, 100);
    for (const DetectedCodePage& d : icu) AddCandidate(raw, d.CodePage, d.Confidence);
    for (const DetectedCodePage& d : raw) {
        if (int(result.size()) >= maxResults) break;
        if (d.CodePage == 20127 || DecodesCleanly(d.CodePage, sample)) result.push_back(d);
    }
    // Neither detector knows the DOS pages: where one reads the Latin letters as one language's and better than
    // the page chosen (German ü and ß of page 850 are C1 controls in 1252 and capitals in Mac pages), it leads;
    // one that reads them as one language's at all is offered.
    const auto latinLead = [&] {
        if (result.empty()) return true;
        const int cp = result.front().CodePage;
        return !IsMultiByteCodePage(cp) && !IsWideUnicode(cp) && (LetterScripts(cp, sample) & ~1u) == 0;
    };
    if (latinLead()) {
        const TLetterFit lead = result.empty() ? TLetterFit{-9, 0, 0, true} : LatinLetterFit(result.front().CodePage, sample);
        const auto dosPages = LatinDosPages();
        for (auto it = dosPages.rbegin(); it != dosPages.rend(); ++it) {
            const int dos = *it;
            if (!IsCodePageConvertible(dos) || !DecodesCleanly(dos, sample)) continue;
            const TLetterFit fit = LatinLetterFit(dos, sample);
            if (fit.Fit < 2 || fit.Letters == 0) continue;
            result.erase(std::remove_if(result.begin(), result.end(),
                                        [dos](const DetectedCodePage& d) { return d.CodePage == dos; }),
                         result.end());
            if (fit > lead)
                result.insert(result.begin(), {dos, 100, 100});
            else if (int(result.size()) < maxResults)
                result.push_back({dos, 100, 0});
        }
        if (int(result.size()) > maxResults) result.resize(size_t(maxResults));
    }
    // Nothing reads the sample cleanly: the detectors' best guess still beats the default.
    if (result.empty() && !raw.empty()) result.push_back(raw.front());
    return result;
}
