// The locale's ANSI code page, its override and conversions through it.
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

using namespace AnsiCodePage;

TEST(AnsiCodePage, LocaleChoosesTheWindowsCodePage)
{
    // The language alone does not decide: sr_RS gives 1251 and sr_Latn_RS gives 1250, while zh_CN
    // and zh_TW part by territory. "C" names no language and still gets 1252.
    struct Case { const char* locale; int cp; } cases[] = {
        {"en_US", 1252}, {"de_DE", 1252}, {"C", 1252},     {"ru_RU", 1251}, {"uk_UA", 1251},
        {"pl_PL", 1250}, {"cs_CZ", 1250}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255},
        {"ar_EG", 1256}, {"lt_LT", 1257}, {"vi_VN", 1258}, {"th_TH", 874},  {"ja_JP", 932},
        {"zh_CN", 936},  {"ko_KR", 949},  {"zh_TW", 950},  {"sr_RS", 1251}, {"sr_Latn_RS", 1250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiCodePageForLocale(QString::fromLatin1(c.locale)), c.cp) << c.locale;
}

TEST(AnsiCodePage, OverrideAndConversions)
{
    // The override is shared state that ToUnicode and FromUnicode read on each call, so the checks
    // up to the reset to 0 depend on the value set just before them.
    SetSystemAnsiCodePage(1251);
    EXPECT_EQ(SystemAnsiCodePage(), 1251);
    EXPECT_EQ(ToUnicode(QByteArray("\xc0\xff")), u"\u0410\u044f"_qs);
    EXPECT_EQ(FromUnicode(u"\u0410\u00e9"_qs), QByteArray("\xc0?"));
    SetSystemAnsiCodePage(932);
    // The literal is split because a hex escape would otherwise take the following "a" as another
    // digit.
    EXPECT_EQ(ToUnicode(QByteArray("\x82\xa0" "a")), u"\u3042a"_qs);
    EXPECT_EQ(FromUnicode(u"\u3042a"_qs), QByteArray("\x82\xa0" "a"));
    SetSystemAnsiCodePage(0);
    EXPECT_EQ(DecodeCodePage(QByteArray("\x80"), 1252), u"\u20ac"_qs);
    EXPECT_EQ(DecodeCodePage(QByteArray("\xc3\xa9"), 65001), u"\u00e9"_qs);
    EXPECT_EQ(ToUnicode(QByteArray()), QString());
}
