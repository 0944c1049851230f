// The wide Unicode test (byte order of UTF-16 and UTF-32 without marks), the charset-name table, ISO-2022-KR
// over the 949 table, HZ's closing escape and the decode-failure count.
#include "platform/CharsetNames.h"
#include "platform/CodePageConverter.h"
#include "platform/Iso2022Kr.h"
#include "platform/TextUnicodeTest.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

QByteArray Utf32(const QString& s, bool bigEndian) {
    QByteArray out;
    for (const char32_t u : s.toUcs4()) {
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        const char r[4] = {b[3], b[2], b[1], b[0]};
        out += QByteArray(bigEndian ? r : b, 4);
    }
    return out;
}

} // namespace

TEST(WideUnicodeForms, ByteOrderFromZeroBytesAndSurrogates) {
    // Chinese with digits: "0" read in the wrong order is U+3000, which a control-character count took for a
    // blank and so chose little-endian.
    const QString zh = QString::fromUtf16(u"\u4E2D\u6587 2020\u5E74 10\u6708 \u7B2C0\u7AE0\r\n\u518D\u89C1 \U0001F600\r\n");
    const QString latin = QStringLiteral("Plain text, line one.\r\nLine two.\r\n");
    struct Case { const char* Label; QByteArray Bytes; int CodePage; } const cases[] = {
        {"utf-16 be digits", WideToMultiByte(1201, zh), 1201},
        {"utf-16 le digits", WideToMultiByte(1200, zh), 1200},
        {"utf-16 be latin", WideToMultiByte(1201, latin), 1201},
        {"utf-32 le", Utf32(zh, false), 12000},
        {"utf-32 be", Utf32(latin, true), 12001},
        {"utf-32 le mark", QByteArray("\xFF\xFE\0\0", 4) + Utf32(latin, false), 12000},
        {"utf-32 be mark", QByteArray("\0\0\xFE\xFF", 4) + Utf32(zh, true), 12001},
        {"utf-16 le mark", QByteArray("\xFF\xFE") + WideToMultiByte(1200, latin), 1200},
        {"8-bit text", QByteArray("caf\xE9 cr\xE8me\r\n"), 0},
        // one NUL: its breaks stand anywhere, not as whole units, and the zeros are not all through the text
        {"8-bit text with a NUL", QByteArray("abc\0def\nline2\n", 14), 0},
        {"8-bit text with NULs", QByteArray("id\0\0name\nab\0\0cdef\ngh\0\0ij\n", 25), 0},
        {"utf-16 le cjk only", WideToMultiByte(1200, QString::fromUtf16(u"\u65E5\u672C\u8A9E\u306E\u6587\u3002\n\u4E8C\u3002\n")), 1200},
        {"utf-8", zh.toUtf8(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideUnicodeCodePage(c.Bytes), c.CodePage) << c.Label;
        // The platform test agrees on UTF-16 without a mark.
        if (c.CodePage == 1200 || c.CodePage == 1201) {
            using namespace TextUnicodeTest;
            int r = 0;
            IsTextUnicode(c.Bytes, Controls | ReverseControls, r);
            EXPECT_EQ(r, c.CodePage == 1200 ? int(Controls) : int(ReverseControls)) << c.Label;
        }
    }
    // A surrogate without its partner in one order rules that order out.
    EXPECT_EQ(WideUnicodeCodePage(QByteArray("\x00\xD8\x41\x00\x42\x00\x0D\x00\x0A\x00", 10)), 0);
}

TEST(CharsetNames, AliasesInUseFindTheirCodePages) {
    const struct { const char* Name; int CodePage; } cases[] = {
        {"IBM866", 866}, {"cp866", 866}, {"866", 866}, {"MacCyrillic", 10007}, {"x-mac-cyrillic", 10007},
        {"TIS-620", 874}, {"windows-874", 874}, {"iso-8859-11", 874}, {"ks_c_5601-1987", 949}, {"EUC-KR", 949},
        {"gb18030", 54936}, {"GBK", 936}, {"  Shift_JIS ", 932}, {"sjis", 932}, {"latin2", 28592},
        {"UTF-32BE", 12001}, {"unicodeFFFE", 1201}, {"koi8-u", 21866}, {"x-no-such", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        const int got = ReadingCodePageOfCharsetName(name) ? ReadingCodePageOfCharsetName(name) : CodePageOfCharsetName(name);
        EXPECT_EQ(got, c.CodePage) << c.Name;
    }
    // Only the names a browser reads wider have a reading code page.
    EXPECT_EQ(ReadingCodePageOfCharsetName(u"euc-kr"), 949);
    EXPECT_EQ(ReadingCodePageOfCharsetName(u"iso-8859-2"), 0);
}

TEST(Iso2022Kr, ReadsAndWritesThroughTheKoreanTable) {
    // A1A4 is U+00B7 in the 949 table; ICU's own converter read U+30FB.
    const QByteArray middleDot("\x1B$)C\x0E!$\x0F\r\n", 10);
    EXPECT_EQ(MultiByteToWide(50225, middleDot), QString::fromUtf16(u"\u00B7\r\n"));
    const QString text = QString::fromUtf16(u"\uC548\uB155 abc\r\n\uAC00\u00B7\uB098\r\n");
    const QByteArray bytes = WideToMultiByte(50225, text);
    EXPECT_TRUE(bytes.startsWith("\x1B$)C\x0E"));
    EXPECT_EQ(bytes.count("\x1B$)C"), 1);
    EXPECT_EQ(MultiByteToWide(50225, bytes), text);
    EXPECT_EQ(CountDecodeFailures(50225, bytes), 0);
    // The designator stands before the first Korean run; a text without one has none.
    EXPECT_EQ(Iso2022KrEncode(u"abc\r\n\uAC00", true), QByteArray("abc\r\n\x1B$)C\x0E\x30!\x0F"));
    EXPECT_EQ(Iso2022KrEncode(u"abc", true), QByteArray("abc"));
    // A character 949 has outside KS X 1001 becomes "?"; broken pairs read as U+FFFD.
    EXPECT_EQ(Iso2022KrEncode(u"\uB620", false), QByteArray("?"));
    EXPECT_EQ(MultiByteToWide(50225, QByteArray("\x0E\x21\x0F")), QString(QChar(0xFFFD)));
}

TEST(DecodeFailures, CountsWhatDoesNotReadBack) {
    EXPECT_EQ(CountDecodeFailures(65001, "caf\xC3\xA9"), 0);
    EXPECT_EQ(CountDecodeFailures(65001, "a\xFF" "b\xC3"), 2);
    EXPECT_EQ(CountDecodeFailures(932, "\x93\xFA\x96\x7B"), 0);
    EXPECT_GT(CountDecodeFailures(932, "\x81\x20"), 0);
    EXPECT_EQ(CountDecodeFailures(54936, WideToMultiByte(54936, QString::fromUtf16(u"\u4E2D \U00020000"))), 0);
    // HZ closes a Chinese run at the end and opens no ASCII text with a stray "~}".
    EXPECT_EQ(WideToMultiByte(52936, QString::fromUtf16(u"\u4E2D")), QByteArray("~{VP~}"));
    EXPECT_EQ(WideToMultiByte(52936, QStringLiteral("ab")), QByteArray("ab"));
    // Detection names GB18030 text 54936, which holds its four-byte sequences.
    QString zh;
    for (int i = 0; i < 20; ++i) zh += QString::fromUtf16(u"\u6E05\u6668\uFF0C\u57CE\u5E02\u6162\u6162\u9192\u6765\u3002");
    const auto found = DetectInputCodePages(WideToMultiByte(54936, zh + QString::fromUtf16(u"\U00020000")));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().CodePage, 54936);
}
