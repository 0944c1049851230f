// ANSI code page of the locale and its ICU conversions.
#include "AnsiCodePage.h"

#include <QLocale>

#include <unicode/ucnv.h>

#include <atomic>
#include <cstdio>

namespace AnsiCodePage {

namespace {

std::atomic<int> g_override{0};

const char* IcuName(int cp)
{
    switch (cp) {
    case 437: return "ibm-437_P100-1995";
    case 850: return "ibm-850_P100-1995";
    case 866: return "ibm-866_P100-1995";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 874: return "windows-874-2000";
    case 932: return "ibm-943_P15A-2003";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    default: return nullptr;
    }
}

UConverter* OpenConverter(int cp)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = nullptr;
    if (const char* name = IcuName(cp)) {
        c = ucnv_open(name, &err);
    } else {
        char winName[32];
        std::snprintf(winName, sizeof winName, "windows-%d", cp);
        c = ucnv_open(winName, &err);
    }
    if (U_FAILURE(err) || !c) {
        err = U_ZERO_ERROR;
        c = ucnv_open("windows-1252", &err);
    }
    if (c) {
        err = U_ZERO_ERROR;
        ucnv_setSubstChars(c, "?", 1, &err);
    }
    return c;
}

} // namespace

int AnsiCodePageForLocale(const QString& LocaleName)
{
    const QString lang = LocaleName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    const QString rest = LocaleName.section(QLatin1Char('_'), 1).toUpper();
    if (lang == u"ja")
        return 932;
    if (lang == u"ko")
        return 949;
    if (lang == u"zh")
        return (rest.contains(u"TW") || rest.contains(u"HK") || rest.contains(u"MO") || rest.contains(u"HANT"))
                   ? 950 : 936;
    if (lang == u"th")
        return 874;
    if (lang == u"vi")
        return 1258;
    if (lang == u"el")
        return 1253;
    if (lang == u"tr" || lang == u"az")
        return 1254;
    if (lang == u"he" || lang == u"yi")
        return 1255;
    if (lang == u"ar" || lang == u"fa" || lang == u"ur")
        return 1256;
    if (lang == u"et" || lang == u"lv" || lang == u"lt")
        return 1257;
    if (lang == u"ru" || lang == u"uk" || lang == u"be" || lang == u"bg" || lang == u"mk" || lang == u"kk"
        || lang == u"ky" || lang == u"tt" || lang == u"mn")
        return 1251;
    if (lang == u"sr")
        return rest.contains(u"LATN") ? 1250 : 1251;
    if (lang == u"pl" || lang == u"cs" || lang == u"sk" || lang == u"hu" || lang == u"hr" || lang == u"sl"
        || lang == u"ro" || lang == u"sq" || lang == u"bs")
        return 1250;
    return 1252;
}

int SystemAnsiCodePage()
{
    if (const int cp = g_override.load(std::memory_order_relaxed))
        return cp;
    static const int fromLocale = AnsiCodePageForLocale(QLocale::system().name());
    return fromLocale;
}

void SetSystemAnsiCodePage(int CodePage)
{
    g_override.store(CodePage, std::memory_order_relaxed);
}

QString ToUnicode(QByteArrayView Bytes)
{
    return DecodeCodePage(Bytes, 0);
}

QString DecodeCodePage(QByteArrayView Bytes, int CodePage)
{
    if (Bytes.isEmpty())
        return {};
    UConverter* c = OpenConverter(CodePage > 0 ? CodePage : SystemAnsiCodePage());
    if (!c)
        return QString::fromLatin1(Bytes.data(), Bytes.size());
    // An 8-bit or double-byte code page never yields more code units than bytes.
    QString out(Bytes.size(), Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), Bytes.data(),
                                    int32_t(Bytes.size()), &err);
    ucnv_close(c);
    out.resize(U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? 0 : n);
    return out;
}

void SingleByteTable(int CodePage, char16_t Table[256])
{
    UConverter* c = OpenConverter(CodePage > 0 ? CodePage : SystemAnsiCodePage());
    for (int b = 0; b < 256; ++b) {
        Table[b] = char16_t(b);
        if (!c)
            continue;
        const char byte = char(b);
        UChar out[4];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(c);
        const int32_t n = ucnv_toUChars(c, out, 4, &byte, 1, &err);
        if (U_SUCCESS(err) && n >= 1)
            Table[b] = out[0];
    }
    if (c)
        ucnv_close(c);
}

QByteArray FromUnicode(QStringView Text)
{
    if (Text.isEmpty())
        return {};
    UConverter* c = OpenConverter(SystemAnsiCodePage());
    if (!c)
        return Text.toLatin1();
    QByteArray out(Text.size() * 2 + 4, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, out.data(), int32_t(out.size()), reinterpret_cast<const UChar*>(Text.utf16()),
                                      int32_t(Text.size()), &err);
    ucnv_close(c);
    out.resize(U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? 0 : n);
    return out;
}

} // namespace AnsiCodePage
