// The ANSI and OEM code pages Windows would pick per locale, and the setting's override.
#include "platform/CodePages.h"
#include <gtest/gtest.h>

TEST(CodePages, LocalesGetTheirWindowsCodePages) {
    // One ANSI page can go with several OEM pages: en_US, en_GB and fr_CA share 1252 but get 437,
    // 850 and 863. The East Asian, Thai and Vietnamese rows use one page for both. hi_IN gets the
    // same pair as "C".
    const struct { const char* Locale; int Ansi; int Oem; } cases[] = {
        {"en_US", 1252, 437}, {"en_GB", 1252, 850}, {"de_DE", 1252, 850}, {"fr_CA", 1252, 863},
        {"pl_PL", 1250, 852}, {"cs_CZ", 1250, 852}, {"ru_RU", 1251, 866}, {"uk_UA", 1251, 866},
        {"sr_RS", 1251, 855}, {"sr_Latn_RS", 1250, 852}, {"el_GR", 1253, 737}, {"tr_TR", 1254, 857},
        {"he_IL", 1255, 862}, {"ar_SA", 1256, 720}, {"lt_LT", 1257, 775}, {"vi_VN", 1258, 1258},
        {"th_TH", 874, 874}, {"ja_JP", 932, 932}, {"zh_CN", 936, 936}, {"zh_TW", 950, 950},
        {"zh_HK", 950, 950}, {"ko_KR", 949, 949}, {"C", 1252, 437}, {"hi_IN", 1252, 437},
    };
    for (const auto& c : cases) {
        const LocaleCodePages p = CodePagesForLocale(QLocale(QString::fromLatin1(c.Locale)));
        EXPECT_EQ(p.Ansi, c.Ansi) << c.Locale;
        EXPECT_EQ(p.Oem, c.Oem) << c.Locale;
    }
}

TEST(CodePages, OverrideReplacesTheLocaleAndZeroRestoresIt) {
    // The machine's own values are read before the override, because the test cannot know them in
    // advance and must find them again after the reset.
    const int ansi = GetACP();
    const int oem = GetOEMCP();
    SetCodePageOverride(1251, 866);
    EXPECT_EQ(GetACP(), 1251);
    EXPECT_EQ(GetOEMCP(), 866);
    SetCodePageOverride(0, 0);
    EXPECT_EQ(GetACP(), ansi);
    EXPECT_EQ(GetOEMCP(), oem);
    EXPECT_EQ(ansi, CodePagesForLocale(QLocale::system()).Ansi);
}

TEST(CodePages, Utf8LocaleFromTheEnvironment) {
    // qgetenv returns a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The restore at the end relies on that difference.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG")};
    // An empty value counts as not set, so the search moves on from LC_ALL to LC_CTYPE and then to
    // LANG.
    const struct { const char* All; const char* Ctype; const char* Lang; bool Utf8; } cases[] = {
        {"", "", "C.UTF-8", true},
        {"", "", "en_US.utf8", true},
        {"", "", "de_DE.UTF-8@euro", true},
        {"", "", "en_US", false},           // glibc reads it as ISO-8859-1
        {"", "", "ru_RU.KOI8-R", false},
        {"", "", "", false},                // no locale at all: "C", plain ASCII
        {"", "POSIX", "en_US.UTF-8", false}, // LC_CTYPE comes before LANG
        {"fr_FR.UTF-8", "POSIX", "C", true}, // and LC_ALL before both
    };
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.All);
        qputenv("LC_CTYPE", c.Ctype);
        qputenv("LANG", c.Lang);
        EXPECT_EQ(LocaleIsUtf8(), c.Utf8) << c.All << "|" << c.Ctype << "|" << c.Lang;
    }
    // 0 forces the answer to false although the last row, with its UTF-8 LC_ALL, is still in the
    // environment. The true expected after -1 comes from that row, so a new last row has to be a
    // UTF-8 one too.
    SetUtf8LocaleOverride(0);
    EXPECT_FALSE(LocaleIsUtf8());
    SetUtf8LocaleOverride(-1);
    EXPECT_TRUE(LocaleIsUtf8()); // the environment's answer again
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (int i = 0; i < 3; ++i) {
        // The checks above do not end the test when they fail, so this restore is still reached
        // and later tests see the original environment.
        if (saved[i].isNull()) qunsetenv(names[i]);
        else qputenv(names[i], saved[i]);
    }
}
