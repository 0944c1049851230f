// URL escaping of link addresses and decoding of escapes.
#include "common/UrlCodec.h"
#include "platform/CodePages.h"
#include <gtest/gtest.h>

TEST(UrlCodec, EncodeEscapesOnlyWhatBreaksAnAttributeOrIsNotAscii) {
    // The flag changes only how a space is written. "%" itself is left alone, so text that already
    // contains escapes is not escaped twice, but neither can it be told apart after decoding.
    // Characters beyond ASCII give one escape per UTF-8 byte.
    const struct { const char16_t* Text; bool Plus; const char* Encoded; } cases[] = {
        {u"my file.htm", false, "my%20file.htm"},
        {u"my file.htm", true, "my+file.htm"},
        {u"a<b>&\"c\"", false, "a%3Cb%3E%26%22c%22"},
        {u"C:\\x", false, "C:%5Cx"},
        {u"100%", false, "100%"},
        {u"[^`{|}]", false, "%5B%5E%60%7B%7C%7D%5D"},
        {u"/a:b#c?d=e+f\x7F\x01", false, "/a:b#c?d=e+f\x7F\x01"},
        {u"\u00E9", false, "%C3%A9"},
        {u"\u20AC", false, "%E2%82%AC"},
        {u"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeUrl(QString::fromUtf16(c.Text), c.Plus), QString::fromLatin1(c.Encoded))
            << QString::fromUtf16(c.Text).toStdString();
}

TEST(UrlCodec, EncodeIgnoresTheSystemCodePage) {
    // Page 1251 would hold U+042F in a single byte; the two escapes %D0%AF show that UTF-8 is
    // used. The override is global, so it is reset at the end.
    SetCodePageOverride(1251, 866);
    EXPECT_EQ(EncodeUrl(QString::fromUtf16(u"\u00E9\u042F"), false), QStringLiteral("%C3%A9%D0%AF"));
    SetCodePageOverride(0, 0);
}

TEST(UrlCodec, Decode) {
    // In "%4h" the h is taken as part of the escape, and the value is 4, just as HexTextToInt
    // reads "10h" as 16.
    const struct { const char16_t* Text; const char16_t* Decoded; } cases[] = {
        {u"a%20b+c", u"a b c"},
        {u"%e9", u"\u00E9"},
        {u"%4h", u"\u0004"},
        {u"x%41y", u"xAy"},
        {u"%E2%82%AC", u"\u00E2\u0082\u00AC"}, // one character per escape
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUrl(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Decoded));
    // Bad or short escapes give U+0000.
    EXPECT_EQ(DecodeUrl(QStringLiteral("%zz")), QString(QChar(0)));
    // An escape cut off by the end of the text takes what is left with it, so the 4 does not
    // reappear.
    EXPECT_EQ(DecodeUrl(QStringLiteral("a%4")), QStringLiteral("a") + QChar(0));
    EXPECT_EQ(DecodeUrl(QStringLiteral("%")), QString(QChar(0)));
}

TEST(UrlCodec, DecodeUtf8ReadsTheBytesAsUtf8) {
    EXPECT_EQ(DecodeUrlUtf8(QByteArray("%C3%A9")), QString(QChar(0xE9)));
    EXPECT_EQ(DecodeUrlUtf8(QByteArray("a+%E2%82%AC")), QString::fromUtf16(u"a \u20AC"));
    // The two bad digits are consumed and y is kept.
    EXPECT_EQ(DecodeUrlUtf8(QByteArray("x%zzy")), QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    EXPECT_EQ(DecodeUrlUtf8(QByteArray("%C3")), QString(QChar(QChar::ReplacementCharacter)));
    // The round trip works because this text contains neither "%" nor "+".
    EXPECT_EQ(DecodeUrlUtf8(EncodeUrl(QString::fromUtf16(u"a b\u4E2D<"), true).toLatin1()),
              QString::fromUtf16(u"a b\u4E2D<"));
}

TEST(UrlCodec, HexTextToInt) {
    // One trailing h is ignored, but any other foreign character makes the whole value 0: "1 2" is
    // not read as 1.
    const struct { const char* Text; int Value; } cases[] = {
        {"0", 0}, {"ff", 255}, {"FF", 255}, {"1AH", 26}, {"10h", 16}, {"", 0}, {"H", 0}, {"G1", 0},
        {"1 2", 0}, {"-1", 0}, {"7FFFFFFF", 0x7FFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(HexTextToInt(QString::fromLatin1(c.Text)), c.Value) << c.Text;
}
