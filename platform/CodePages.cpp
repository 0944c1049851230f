// Windows' choice of ANSI and OEM code page per locale, and the process-wide override.
#include "platform/CodePages.h"

#include <QByteArray>

#include <atomic>
#include <cstdlib>

namespace {

// Zero stands for no override, because GetACP and GetOEMCP accept only values above 0. Relaxed
// ordering is enough here: each value is used on its own and no other data is published through
// it.
std::atomic<int> gAnsiOverride{0};
std::atomic<int> gOemOverride{0};
// Three states: -1 leaves the decision to the environment, while 0 and 1 are fixed answers. The
// unset marker cannot be 0 as it is for the pages, since 0 is an answer here.
std::atomic<int> gUtf8Override{-1};

LocaleCodePages Pages(int ansi, int oem) {
    LocaleCodePages p;
    p.Ansi = ansi;
    p.Oem = oem;
    return p;
}

// Serbian, Bosnian, Uzbek and Azerbaijani are written in both Latin and Cyrillic, so for them the
// language alone cannot choose the pages.
bool IsCyrillicScript(const QLocale& locale) {
    return locale.script() == QLocale::CyrillicScript;
}

} // namespace

// The language chooses the case; script and territory are consulted only inside the cases where
// they change the result. A new language needs its own case label, or it ends in the default pair
// 1252/437.
LocaleCodePages CodePagesForLocale(const QLocale& locale) {
    const QLocale::Territory t = locale.territory();
    switch (locale.language()) {
    // Central European
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::LowerSorbian:
    case QLocale::UpperSorbian:
        return Pages(1250, 852);
    case QLocale::Serbian:
    case QLocale::Bosnian:
        // Cyrillic text gets OEM page 855 here, whereas the other Cyrillic cases give 866.
        return IsCyrillicScript(locale) ? Pages(1251, 855) : Pages(1250, 852);
    // Cyrillic
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Bashkir:
    case QLocale::Sakha:
    case QLocale::Tajik:
    case QLocale::Mongolian:
        return Pages(1251, 866);
    case QLocale::Macedonian:
        return Pages(1251, 866);
    case QLocale::Uzbek:
        return IsCyrillicScript(locale) ? Pages(1251, 866) : Pages(1254, 857);
    case QLocale::Azerbaijani:
        return IsCyrillicScript(locale) ? Pages(1251, 866) : Pages(1254, 857);
    case QLocale::Greek:
        return Pages(1253, 737);
    case QLocale::Turkish:
    case QLocale::Turkmen:
        return Pages(1254, 857);
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return Pages(1255, 862);
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Pashto:
    case QLocale::Uyghur:
    case QLocale::Sindhi:
    case QLocale::CentralKurdish:
        return Pages(1256, 720);
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return Pages(1257, 775);
    case QLocale::Vietnamese:
        // From here through Chinese, one number serves as both the ANSI and the OEM page.
        return Pages(1258, 1258);
    case QLocale::Thai:
        return Pages(874, 874);
    case QLocale::Japanese:
        return Pages(932, 932);
    case QLocale::Korean:
        return Pages(949, 949);
    case QLocale::Chinese:
        // Either the script or the territory is enough for 950, so Traditional Han script gives it
        // in any territory. The rest, such as zh_CN, gets 936.
        if (locale.script() == QLocale::TraditionalHanScript || t == QLocale::Taiwan ||
            t == QLocale::HongKong || t == QLocale::Macao)
            return Pages(950, 950);
        return Pages(936, 936);
    case QLocale::English:
        // Only the OEM page depends on the territory: en_US gives 1252/437, en_GB gives 1252/850.
        if (t == QLocale::UnitedStates || t == QLocale::AnyTerritory || t == QLocale::SouthAfrica ||
            t == QLocale::Philippines)
            return Pages(1252, 437);
        return Pages(1252, 850);
    case QLocale::C:
        return Pages(1252, 437);
    case QLocale::French:
        return Pages(1252, t == QLocale::Canada ? 863 : 850);
    // Western European languages written in Latin script
    case QLocale::German:
    case QLocale::Spanish:
    case QLocale::Italian:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Danish:
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
    case QLocale::Swedish:
    case QLocale::Finnish:
    case QLocale::Icelandic:
    case QLocale::Faroese:
    case QLocale::Catalan:
    case QLocale::Basque:
    case QLocale::Galician:
    case QLocale::Irish:
    case QLocale::Welsh:
    case QLocale::Breton:
    case QLocale::Luxembourgish:
    case QLocale::Romansh:
    case QLocale::Afrikaans:
    case QLocale::Indonesian:
    case QLocale::Malay:
    case QLocale::Swahili:
    case QLocale::Filipino:
    case QLocale::Zulu:
    case QLocale::Xhosa:
    case QLocale::Frisian:
    case QLocale::Occitan:
    case QLocale::Corsican:
    case QLocale::Quechua:
    case QLocale::Kinyarwanda:
        return Pages(1252, 850);
    default:
        // Locales without an 8-bit Windows code page (Hindi, Armenian, Georgian, ...).
        return Pages(1252, 437);
    }
}

namespace {

const LocaleCodePages& SystemPages() {
    // Initialised once, on the first call that finds no override, and the language makes that
    // initialisation thread-safe. A system locale changed later in the process is not noticed.
    static const LocaleCodePages pages = CodePagesForLocale(QLocale::system());
    return pages;
}

} // namespace

int GetACP() {
    // Loaded once into a local, so the value tested is the value returned even when another thread
    // changes the override in between.
    const int o = gAnsiOverride.load(std::memory_order_relaxed);
    return o > 0 ? o : SystemPages().Ansi;
}

int GetOEMCP() {
    const int o = gOemOverride.load(std::memory_order_relaxed);
    return o > 0 ? o : SystemPages().Oem;
}

void SetCodePageOverride(int ansiCodePage, int oemCodePage) {
    // Zero and negative arguments both store 0, which the getters read as "use the locale's page".
    gAnsiOverride.store(ansiCodePage > 0 ? ansiCodePage : 0, std::memory_order_relaxed);
    gOemOverride.store(oemCodePage > 0 ? oemCodePage : 0, std::memory_order_relaxed);
}

void SetAnsiCodePageOverride(int ansiCodePage) {
    gAnsiOverride.store(ansiCodePage > 0 ? ansiCodePage : 0, std::memory_order_relaxed);
}

bool LocaleIsUtf8() {
    const int o = gUtf8Override.load(std::memory_order_relaxed);
    // A forced 0 also returns here, so the environment is read only while the override is -1.
    if (o >= 0) return o > 0;
    // The POSIX order: the first of these that is set and not empty names the character locale.
    QByteArray name;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset: with LC_ALL="" and LANG="en_US.UTF-8", LANG decides.
        // The first non-empty one ends the search even if it names no code set.
        if (v && *v) {
            name = v;
            break;
        }
    }
    const qsizetype dot = name.indexOf('.');
    // Names without a dot, such as "C" or "POSIX", carry no code set and count as not UTF-8; so
    // does an empty name when no variable was set.
    if (dot < 0) return false;
    QByteArray codeset = name.mid(dot + 1);
    // Cuts off a modifier after the code set: "de_DE.UTF-8@euro" leaves "UTF-8", which matches
    // once lowered.
    if (const qsizetype at = codeset.indexOf('@'); at >= 0) codeset.truncate(at);
    codeset = codeset.toLower();
    return codeset == "utf-8" || codeset == "utf8";
}

void SetUtf8LocaleOverride(int utf8) {
    gUtf8Override.store(utf8 < 0 ? -1 : (utf8 > 0 ? 1 : 0), std::memory_order_relaxed);
}
