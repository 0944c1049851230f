// Loading text: encodings and marks, block edges, break kinds and style, quoted rows, binary mode, bad input.
#include "TextLoadTestRows.h"

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoControl/textio/QvMemoTextLoader.h"
#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "platform/CodePageConverter.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <random>

using namespace QvText;

namespace {

TQvLoadResult LoadBytes(const QByteArray& data, const TQvLoadSettings& s, TestRows& rows) {
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return TQvTextLoader::LoadFromDevice(buf, rows, s);
}

// Saves the rows the way the store saves a loaded document: code page, mark and style from the load.
QByteArray SaveLike(const TestRows& rows, const TQvLoadResult& r, bool binary = false) {
    TQvSaveSettings s;
    s.SetFlagsFromCodePage(r.CodePage);
    s.UseBOM = r.UseBOM;
    s.BinaryMode = binary;
    s.SysTextType = r.SysTextType >= 0 ? r.SysTextType : Windows;
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    TQvTextSaver::SaveTextToDevice(buf, rows, s);
    return out;
}

TQvLoadSettings AutoDetect() {
    TQvLoadSettings s;
    s.CodePage = CpAutoDetect;
    s.SetFlagsFromCodePage(CpAutoDetect);
    s.DefaultEncoding = 1252;
    s.DetectUTF8 = true;
    s.DetectAll = true;
    return s;
}

TQvLoadSettings Fixed(int cp) {
    TQvLoadSettings s;
    s.CodePage = cp;
    s.SetFlagsFromCodePage(cp);
    s.DefaultEncoding = 1252;
    return s;
}

QByteArray Utf16(const QString& text, bool bigEndian, bool bom) {
    QByteArray b;
    if (bom) b += bigEndian ? Bytes({0xFE, 0xFF}) : Bytes({0xFF, 0xFE});
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        if (bigEndian) { b += hi; b += lo; } else { b += lo; b += hi; }
    }
    return b;
}

QByteArray AllHighBytes() {
    QByteArray b;
    for (int c = 0x20; c < 0x100; ++c) {
        b += char(c);
        if (c % 32 == 31) b += "\r\n";
    }
    return b;
}

struct RoundTrip {
    const char* name;
    QByteArray data;
    TQvLoadSettings settings;
    int codePage;
    bool bom;
    int rows;
};

} // namespace

TEST(TextLoad, CorpusLoadsAndSavesBackByteIdentically) {
    TQvLoadSettings csv = AutoDetect();
    csv.Quoted = true;
    const RoundTrip cases[] = {
        {"utf8", QString::fromUtf8("h\xC3\xA9llo\r\nw\xC3\xB6rld \xE2\x82\xAC\r\n\xF0\x9F\x98\x80").toUtf8(),
         AutoDetect(), CpUtf8, false, 3},
        {"utf8 bom", Bytes({0xEF, 0xBB, 0xBF}) + QString::fromUtf8("\xC3\xA9t\xC3\xA9\r\nb").toUtf8(), Fixed(1251),
         CpUtf8, true, 2},
        {"utf16le bom", Utf16(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F\r\n\xF0\x9F\x98\x80 x\r\n"), false, true),
         AutoDetect(), CpUtf16LE, true, 3},
        {"utf16be bom", Utf16(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\nz"), true, true), AutoDetect(), CpUtf16BE,
         true, 2},
        {"windows-1252", AllHighBytes(), Fixed(1252), 1252, false, 8},
        {"windows-1251", Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, '\r', '\n', 0xA8, 0xB8}), Fixed(1251), 1251, false, 2},
        {"shift-jis", Bytes({0x93, 0xFA, 0x96, 0x7B, 0x95, 0x5C, 0x83, 0x5C, '\r', '\n', 'a', 0x82, 0xA0, '\r', '\n'}),
         Fixed(932), 932, false, 3},
        {"lf", "a\nb\nc\n", AutoDetect(), 1252, false, 4},
        {"cr", "a\rb\r\rc", AutoDetect(), 1252, false, 4},
        {"mixed", "a\r\nb\nc\r\nd\re\r\n", AutoDetect(), 1252, false, 6},
        {"no final break", "one\r\ntwo", AutoDetect(), 1252, false, 2},
        {"empty", "", AutoDetect(), 1252, false, 0},
        {"only breaks", "\r\n\r\n\r\n", AutoDetect(), 1252, false, 4},
        {"quoted csv", "id,text\r\n1,\"two\r\nlines\"\r\n2,\"a\nb\"\r\n", csv, 1252, false, 4},
        {"nul bytes", Bytes({'a', 0, 'b', '\r', '\n', 0}), Fixed(1252), 1252, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRows rows;
        const TQvLoadResult r = LoadBytes(c.data, c.settings, rows);
        EXPECT_EQ(r.CodePage, c.codePage);
        EXPECT_EQ(r.UseBOM, c.bom);
        EXPECT_EQ(rows.Count(), c.rows);
        EXPECT_EQ(SaveLike(rows, r), c.data);
    }
}

TEST(TextLoad, DecodesEachCodePageToTheRightCharacters) {
    struct Case { QByteArray data; int cp; QString row0; };
    const Case cases[] = {
        {Bytes({0x80, 0xE9, 0x9F}), 1252, QString::fromUtf8("\xE2\x82\xAC\xC3\xA9\xC5\xB8")},
        {Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}), 1251, QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")},
        // 0x5C is the trail byte of two of these characters, not a backslash
        {Bytes({0x93, 0xFA, 0x96, 0x7B, 0x95, 0x5C, 0x83, 0x5C}), 932,
         QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xA1\xA8\xE3\x82\xBD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        TestRows rows;
        LoadBytes(c.data, Fixed(c.cp), rows);
        ASSERT_EQ(rows.Count(), 1);
        EXPECT_EQ(rows.rows[0].text, c.row0);
    }
}

TEST(TextLoad, BreakBitsAndStyle) {
    struct Case { const char* text; QStringList rows; std::vector<unsigned> bits; int style; };
    const Case cases[] = {
        // CR LF beside a prevailing LF is mixed too: a pure style would write LF after the CR LF row.
        {"a\r\nb\nc\n", {"a", "b", "c", ""}, {0, BreakCRLF, BreakLF, BreakLF}, MixedUnix},
        {"a\nb\nc", {"a", "b", "c"}, {0, BreakLF, BreakLF}, Unix},
        {"a\rb\r\nc\rd", {"a", "b", "c", "d"}, {0, BreakCR, BreakCRLF, BreakCR}, MixedMac},
        {"a\rb\r\nc", {"a", "b", "c"}, {0, BreakCR, BreakCRLF}, MixedWindows},
        {"a\r\nb", {"a", "b"}, {0, BreakCRLF}, Windows},
        {"a\r\n", {"a", ""}, {0, BreakCRLF}, Windows},
        {"a\rb\rc\nd", {"a", "b", "c", "d"}, {0, BreakCR, BreakCR, BreakLF}, MixedMac},
        {"a\nb\nc\rd", {"a", "b", "c", "d"}, {0, BreakLF, BreakLF, BreakCR}, MixedUnix},
        {"abc", {"abc"}, {0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TestRows rows;
        const TQvLoadResult r = LoadBytes(c.text, AutoDetect(), rows);
        EXPECT_EQ(rows.Texts(), c.rows);
        EXPECT_EQ(rows.Breaks(), c.bits);
        EXPECT_EQ(r.SysTextType, c.style);
    }
}

TEST(TextLoad, EncodingChoice) {
    {   // the big-endian mark sets 1201 and the mark flag
        TestRows rows;
        const auto r = LoadBytes(Utf16("ab", true, true), Fixed(1252), rows);
        EXPECT_EQ(r.CodePage, CpUtf16BE);
        EXPECT_TRUE(r.UseBOM);
        EXPECT_EQ(rows.Texts(), QStringList{"ab"});
    }
    {   // without a mark and without the Unicode flag the bytes are 8-bit text
        TestRows rows;
        const auto r = LoadBytes(Utf16("ab", false, false), Fixed(1252), rows);
        EXPECT_EQ(r.CodePage, 1252);
        EXPECT_EQ(rows.rows[0].text, QString::fromLatin1("a\0b\0", 4));
    }
    {   // a fixed big-endian page without a mark
        TestRows rows;
        const auto r = LoadBytes(Utf16("ab\nc", true, false), Fixed(CpUtf16BE), rows);
        EXPECT_EQ(r.CodePage, CpUtf16BE);
        EXPECT_EQ(rows.Texts(), (QStringList{"ab", "c"}));
    }
    {   // the Unicode flag reads unmarked UTF-16
        TestRows rows;
        const auto r = LoadBytes(Utf16("ab\r\nc", false, false), Fixed(CpUtf16LE), rows);
        EXPECT_EQ(r.CodePage, CpUtf16LE);
        EXPECT_FALSE(r.UseBOM);
        EXPECT_EQ(rows.Texts(), (QStringList{"ab", "c"}));
    }
    {   // a declared UTF-8 header on bytes that are neither UTF-8 nor plain ASCII offers the default encoding
        TQvLoadSettings s = AutoDetect();
        s.DefaultEncoding = 1251;
        s.CodePageXML = CpUtf8;
        s.FilePath = "/tmp/x.html";
        int offered = 0;
        QString path;
        s.OnDetectCP = [&](int& cp, const QStringList&, const QString& p) { offered = cp; path = p; cp = 1252; };
        TestRows rows;
        const auto r = LoadBytes(Bytes({'<', 'p', '>', 0xE9, 0xE8, 0xE0, ' ', 'x'}), s, rows);
        EXPECT_EQ(offered, 1251);
        EXPECT_EQ(path, "/tmp/x.html");
        EXPECT_EQ(r.CodePage, 1252);
        EXPECT_EQ(rows.rows[0].text, QString::fromLatin1("<p>\xE9\xE8\xE0 x"));
    }
    {   // valid UTF-8 is found without a mark; plain ASCII keeps the default
        TestRows rows;
        EXPECT_EQ(LoadBytes("caf\xC3\xA9", AutoDetect(), rows).CodePage, CpUtf8);
        EXPECT_EQ(LoadBytes("cafe", AutoDetect(), rows).CodePage, 1252);
    }
    {   // detection finds an 8-bit page and offers its candidates
        const QString ru = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBA\xD0\xB0\xD0\xBA "
                                             "\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0? \xD0\xAD\xD1\x82\xD0\xBE "
                                             "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 \xD0\xBD\xD0\xB0 "
                                             "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xBE\xD0\xBC.\r\n");
        QByteArray data;
        for (int i = 0; i < 40; ++i) data += QvTextCodec::WideToCodePage(ru, 1251);
        TQvLoadSettings s = AutoDetect();
        QStringList offered;
        s.OnDetectCP = [&](int&, const QStringList& candidates, const QString&) { offered = candidates; };
        TestRows rows;
        const auto r = LoadBytes(data, s, rows);
        EXPECT_EQ(r.CodePage, 1251);
        EXPECT_FALSE(offered.isEmpty());
        EXPECT_EQ(rows.rows[0].text, ru.trimmed());
    }
    {   // the one-to-one byte view
        TQvLoadSettings s = Fixed(1251);
        s.IsASCII = true;
        TestRows rows;
        LoadBytes(Bytes({0xCF, 0x80}), s, rows);
        EXPECT_EQ(rows.rows[0].text, QString::fromLatin1("\xCF\x80"));
    }
}

// A UTF-8 desktop: unmarked bytes that are valid UTF-8, plain ASCII included, read (and so save) as UTF-8; any other
// bytes, a declared page and switched-off detection keep the choice made without it.
TEST(TextLoad, UnmarkedTextOfAUtf8Desktop) {
    QByteArray longAscii(600000, 'x');
    for (qsizetype i = 99; i < longAscii.size(); i += 100) longAscii[i] = '\n';
    const QByteArray latinAtTheEnd = longAscii + "\xE9t\xE9\n"; // past every piece detection looks at
    const struct { const char* Label; QByteArray Bytes; bool Utf8Locale; bool Detect; int Declared; int Expected; } cases[] = {
        {"ascii", "hello\n", true, true, -1, CpUtf8},
        {"ascii, other locale", "hello\n", false, true, -1, 1252},
        {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC\n", true, true, -1, CpUtf8},
        {"latin-1", "\xE9t\xE9", true, true, -1, 1252},
        {"ascii declaring a page", "<p>x</p>", true, true, 1251, 1251},
        {"ascii, detection off", "hello\n", true, false, -1, 1252},
        {"long ascii", longAscii, true, true, -1, CpUtf8},
        {"long ascii, latin-1 at the end", latinAtTheEnd, true, true, -1, 1252},
    };
    for (const auto& c : cases) {
        TQvLoadSettings s = AutoDetect();
        s.DetectAll = false;
        s.DetectUTF8 = c.Detect;
        s.Utf8Locale = c.Utf8Locale;
        s.CodePageXML = c.Declared;
        TestRows rows;
        const auto r = LoadBytes(c.Bytes, s, rows);
        EXPECT_EQ(r.CodePage, c.Expected) << c.Label;
        EXPECT_EQ(r.DecodeFailures, 0) << c.Label;
        EXPECT_FALSE(r.UseBOM) << c.Label;
        EXPECT_TRUE(SaveLike(rows, r) == c.Bytes) << c.Label;
    }
    {   // typed text extends the file in its encoding
        TQvLoadSettings s = AutoDetect();
        s.Utf8Locale = true;
        TestRows rows;
        const auto r = LoadBytes("hello\n", s, rows);
        rows.rows.back().text = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
        EXPECT_EQ(SaveLike(rows, r), QByteArray("hello\ncaf\xC3\xA9 \xE2\x82\xAC"));
    }
    {   // an empty file is UTF-8 as well, unless a page was asked for
        TestRows rows;
        TQvLoadSettings s = AutoDetect();
        s.Utf8Locale = true;
        EXPECT_EQ(LoadBytes({}, s, rows).CodePage, CpUtf8);
        s = Fixed(1251);
        s.Utf8Locale = true;
        s.DefaultEncoding = 1250;
        EXPECT_EQ(LoadBytes({}, s, rows).CodePage, 1250);
    }
}

TEST(TextLoad, EmptyStreamTakesTheDefaultEncoding) {
    TestRows rows{{"old"}};
    TQvLoadSettings s = Fixed(1251);
    s.DefaultEncoding = CpUtf8;
    const auto r = LoadBytes({}, s, rows);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(r.CodePage, CpUtf8);
}

namespace {
// Pads data with ASCII rows up to exactly pos bytes.
void FillTo(QByteArray& data, qsizetype pos, int& line) {
    while (data.size() < pos) {
        QByteArray row = "row " + QByteArray::number(line++) + " \xE6\x97\xA5 text\r\n";
        if (data.size() + row.size() > pos) row = QByteArray(pos - data.size(), 'x');
        data += row;
    }
}
} // namespace

TEST(TextLoad, BlockEdgesNeverSplitBreaksOrCharacters) {
    const qsizetype B = TQvTextLoader::BlockSize;
    {   // UTF-8: CR LF, a four-byte and a three-byte sequence across the edges, a quoted field too
        QByteArray data = "h,q\r\n";
        int line = 0;
        for (int k = 1; k <= 6; ++k) {
            const qsizetype edge = B * k;
            switch (k % 3) {
            case 0: FillTo(data, edge - 1, line); data += "\r\n"; break;
            case 1: FillTo(data, edge - 2, line); data += "\xF0\x9F\x98\x80\r\n"; break;
            case 2: FillTo(data, edge - 3, line); data += "\"a\r\n\xE2\x82\xAC b\"\r\n"; break;
            }
        }
        FillTo(data, 3 * 1024 * 1024, line);
        TQvLoadSettings s = Fixed(CpUtf8);
        s.Quoted = true;
        TestRows rows, whole;
        const auto r = LoadBytes(data, s, rows);
        TQvTextLoader::SplitText(QString::fromUtf8(data), whole, true, true);
        EXPECT_EQ(rows.Texts(), whole.Texts());
        EXPECT_EQ(rows.Breaks(), whole.Breaks());
        EXPECT_FALSE(rows.Texts().join(QString()).contains(QChar(0xFFFD)));
        EXPECT_EQ(SaveLike(rows, r), data);
    }
    {   // UTF-16: a CR as the block's last unit and a surrogate pair across the edge
        QString text;
        const qsizetype unitsPerBlock = B / 2;
        auto fill = [&](qsizetype units) {
            while (text.size() < units) {
                if (text.size() % 50 == 48 && text.size() + 2 <= units) text += u"\r\n";
                else text += QChar(char16_t(u'a' + text.size() % 26));
            }
        };
        fill(unitsPerBlock - 2); // the mark takes the first unit of the first block
        text += u"\r\n";
        fill(2 * unitsPerBlock - 2);
        text += QString::fromUtf8("\xF0\x9F\x98\x80");
        fill(3 * unitsPerBlock + 10);
        const QByteArray data = Utf16(text, false, true);
        TestRows rows, whole;
        const auto r = LoadBytes(data, AutoDetect(), rows);
        TQvTextLoader::SplitText(text, whole, false, true);
        EXPECT_EQ(rows.Texts(), whole.Texts());
        EXPECT_EQ(rows.Breaks(), whole.Breaks());
        EXPECT_EQ(SaveLike(rows, r), data);
    }
}

TEST(TextLoad, BinaryModeKeepsEveryByteIn80ByteRows) {
    std::mt19937 rng(7);
    QByteArray data(1234567, Qt::Uninitialized);
    for (auto& c : data) c = char(rng());
    data[0] = char(0xFF);
    data[1] = char(0xFE); // a UTF-16 mark stays part of the data
    TQvLoadSettings s = Fixed(1252);
    s.BinaryMode = true;
    TestRows rows;
    const auto r = LoadBytes(data, s, rows);
    ASSERT_EQ(rows.Count(), (data.size() + 79) / 80);
    EXPECT_EQ(rows.rows[0].text.size(), 80);
    EXPECT_EQ(rows.rows.back().text.size(), data.size() % 80);
    EXPECT_TRUE(r.UseBOM);
    EXPECT_EQ(SaveLike(rows, r, true), data);
}

TEST(TextLoad, Utf8RowsDecodeAsQtDecodesThemAndKeepTheBytesOfBrokenOnes) {
    // Valid text of every sequence length, at and across the eight-byte ASCII steps, and the marks and
    // separators fromUtf8 passes through unchanged.
    std::mt19937 random(231);
    const char32_t alphabet[] = {U'a', U'\t', U'\x7F', U'\u00E9', U'\u07FF', U'\u0800', U'\u4E2D', U'\uFEFF',
                                 U'\u2028', U'\uD7FF', U'\uE000', U'\uFFFF', U'\U00010000', U'\U0001F600', U'\U0010FFFF'};
    QStringList valid = {"", "abcdefgh", "abcdefghi", QString::fromUtf8("\xEF\xBB\xBF" "bom"),
                         QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 text"), QString::fromUtf8("\xEF\xBF\xBD")};
    for (int n = 0; n < 200; ++n) {
        QString t;
        for (int k = int(random() % 40); k > 0; --k) t += QString::fromUcs4(&alphabet[random() % std::size(alphabet)], 1);
        valid << t;
    }
    for (const QString& t : valid) {
        const QByteArray b = t.toUtf8();
        qsizetype kept = 0;
        const QString got = QvTextCodec::DecodeUtf8KeepingBytes(b.constData(), b.size(), kept);
        EXPECT_EQ(got, QString::fromUtf8(b)) << b.toHex().constData();
        EXPECT_EQ(kept, 0);
    }
    // Broken sequences anywhere in a row: each of their bytes is kept, the rest decodes as before.
    struct { QByteArray In; std::u16string Out; qsizetype Kept; } broken[] = {
        {"abcdefgh\xFF", u"abcdefgh\xDCFF", 1},
        {"\xE4\xB8\xAD\xC0\xAF\xE4\xB8\xAD", u"\u4E2D\xDCC0\xDCAF\u4E2D", 2},   // overlong
        {"\xED\xA0\x80x", u"\xDCED\xDCA0\xDC80x", 3},                           // a surrogate
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", 4},                   // above U+10FFFF
        {"12345678\xE4\xB8", u"12345678\xDCE4\xDCB8", 2},                       // cut at the end
    };
    for (const auto& c : broken) {
        qsizetype kept = 0;
        EXPECT_EQ(QvTextCodec::DecodeUtf8KeepingBytes(c.In.constData(), c.In.size(), kept),
                  QString::fromStdU16String(c.Out)) << c.In.toHex().constData();
        EXPECT_EQ(kept, c.Kept) << c.In.toHex().constData();
    }
}

TEST(TextLoad, BadInputGetsADefinedResult) {
    {   // bytes that are no UTF-8 are kept, one unit each (the cut sequence too), and saved back as they were
        TestRows rows;
        const QByteArray data = Bytes({'a', 0xFF, 0xC3, '(', '\n', 0xE2, 0x82});
        const auto r = LoadBytes(data, Fixed(CpUtf8), rows);
        EXPECT_EQ(rows.Texts(), (QStringList{QString::fromUtf16(u"a\xDCFF\xDCC3("), QString::fromUtf16(u"\xDCE2\xDC82")}));
        EXPECT_EQ(r.KeptBytes, 4);
        EXPECT_EQ(r.DecodeFailures, 0);
        EXPECT_EQ(SaveLike(rows, r), data);
    }
    {   // invalid UTF-8 under detection falls to an 8-bit page
        TestRows rows;
        const auto r = LoadBytes(Bytes({'a', 0xFF, 0xC3, '(', 0xC3}), AutoDetect(), rows);
        EXPECT_NE(r.CodePage, CpUtf8);
        EXPECT_EQ(rows.rows[0].text.size(), 5);
    }
    {   // a truncated UTF-16 file: the dangling byte shows as a replacement character
        TestRows rows;
        QByteArray data = Utf16("ab", false, true);
        data += 'c';
        LoadBytes(data, AutoDetect(), rows);
        EXPECT_EQ(rows.Texts(), QStringList{QString::fromUtf16(u"ab\uFFFD")});
    }
    {   // a 20 MB single line is one row
        QByteArray data(20 * 1024 * 1024, 'x');
        data.replace(1000, 2, "\xC3\xA9");
        TestRows rows;
        const auto r = LoadBytes(data, AutoDetect(), rows);
        ASSERT_EQ(rows.Count(), 1);
        EXPECT_EQ(rows.rows[0].text.size(), data.size() - 1);
        EXPECT_EQ(r.Longest, data.size() - 1);
        EXPECT_EQ(SaveLike(rows, r), data);
    }
}

TEST(TextLoad, SeparatorsTabsAndQuotes) {
    TestRows rows;
    auto r = TQvTextLoader::SplitText(u"a\u2028b\u2029c\td", rows, false, true);
    EXPECT_EQ(rows.Texts(), (QStringList{"a", "b", "", "c\td"}));
    EXPECT_TRUE(r.HasTabs);
    r = TQvTextLoader::SplitText(u"\"x\ny\"\nz", rows, false, true);
    EXPECT_EQ(rows.Count(), 3); // quotes matter only in a quoted file
    r = TQvTextLoader::SplitText(u"\"x\ny\"\nz\"", rows, true, true);
    EXPECT_EQ(rows.Texts(), (QStringList{"\"x\ny\"", "z\""}));
    EXPECT_TRUE(r.InString);
}

TEST(TextLoad, FollowTailContinuesTheDocument) {
    struct Case { QByteArray first, added; QStringList rows; std::vector<unsigned> bits; };
    const Case cases[] = {
        {"a\nb", "c\nd\n", {"a", "bc", "d", ""}, {0, BreakLF, BreakLF, BreakLF}},
        {"a\n", "b", {"a", "b"}, {0, BreakLF}},
        {"a\r", "\nb", {"a", "b"}, {0, BreakCRLF}}, // the CR LF pair was cut by the writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.constData());
        QByteArray file = c.first;
        QBuffer buf(&file);
        buf.open(QIODevice::ReadOnly);
        TestRows rows;
        const auto r = TQvTextLoader::LoadFromDevice(buf, rows, Fixed(1252));
        buf.close();
        file += c.added;
        buf.open(QIODevice::ReadOnly);
        const auto t = TQvTextLoader::AppendFromDevice(buf, r.StreamEnd, rows, Fixed(1252));
        EXPECT_EQ(rows.Texts(), c.rows);
        EXPECT_EQ(rows.Breaks(), c.bits);
        EXPECT_EQ(t.StreamEnd, file.size());
    }
}

TEST(TextLoad, ProgressIsReportedForLargeInput) {
    std::vector<std::pair<qint64, qint64>> events;
    TQvLoadSettings s = Fixed(1252);
    s.OnProgress = [&](qint64 p, qint64 t) { events.emplace_back(p, t); };
    TestRows rows;
    LoadBytes(QByteArray(1200000, 'a'), s, rows);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (std::pair<qint64, qint64>(0, 1200000)));
    EXPECT_EQ(events.back(), (std::pair<qint64, qint64>(-1, 0)));
    events.clear();
    LoadBytes("small", s, rows);
    EXPECT_TRUE(events.empty());
}

TEST(TextLoad, MissingFileRaises) {
    TestRows rows;
    EXPECT_THROW(TQvTextLoader::LoadFromFile("/nonexistent/x.txt", rows, Fixed(1252)), EFOpenError);
}

namespace {

// Records what the scanner tells about each UTF-16 row besides its text.
struct WideFacts : TestRows {
    std::vector<std::pair<bool, bool>> facts; // (latin1, tabs) per row
    void AddWideRow(const char16_t* p, qsizetype n, unsigned brk, bool latin1, bool tabs) override {
        facts.emplace_back(latin1, tabs);
        TestRows::AddWideRow(p, n, brk, latin1, tabs);
    }
};

bool AllLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

} // namespace

// The UTF-16 scan looks at several units at a time: a break, tab or wide unit in any position of a group, units whose
// low byte looks like a CR or LF, and rows that cross a block edge must all come out as a unit-by-unit scan finds them.
TEST(TextLoad, WideScanFindsEveryBreakAndTellsLatin1Rows) {
    const char16_t alphabet[] = {u'a', u'z', u'"', u'\t', 0xE9, 0xFF, 0x100, 0x4E2D, 0x0A0D, 0x0D0A,
                                 0x220A, 0x2009, 0x202A, 0x2027, 0xD83D};
    std::mt19937 rng(7);
    QStringList expect;
    std::vector<unsigned> breaks;
    QString text;
    const qsizetype unitsPerBlock = TQvTextLoader::BlockSize / 2;
    auto addRow = [&](const QString& row, unsigned brk) {
        if (!expect.isEmpty()) text += brk == BreakCRLF ? u"\r\n" : brk == BreakCR ? u"\r" : u"\n";
        text += row;
        expect << row;
        breaks.push_back(expect.size() == 1 ? 0 : brk);
    };
    // random rows, then one filler row that ends exactly at untilUnits
    auto randomRows = [&](qsizetype untilUnits) {
        while (text.size() + 45 < untilUnits) {
            QString row;
            const int len = int(rng() % 41);
            for (int k = 0; k < len; ++k) row += QChar(alphabet[rng() % std::size(alphabet)]);
            const unsigned brk = std::array{BreakLF, BreakCRLF, BreakCR}[rng() % 3];
            // a CR before an empty row would pair with the next row's LF
            addRow(row, (brk == BreakCR && row.isEmpty()) ? BreakLF : brk);
        }
        addRow(QString(untilUnits - text.size() - 1, u'p'), BreakLF);
    };
    randomRows(unitsPerBlock - 30);
    // a row whose only wide unit comes before the block edge, another whose only tab does (the mark is unit 0)
    addRow(QString(24, u'a') + QChar(0x4E2D) + QString(40, u'b'), BreakLF);
    randomRows(2 * unitsPerBlock - 30);
    addRow(QString(26, u'c') + u'\t' + QString(40, u'd'), BreakCRLF);
    randomRows(2 * unitsPerBlock + 5000);

    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        WideFacts rows;
        const QByteArray data = Utf16(text, bigEndian, true);
        const auto r = LoadBytes(data, AutoDetect(), rows);
        ASSERT_EQ(rows.Texts(), expect);
        EXPECT_EQ(rows.Breaks(), breaks);
        ASSERT_EQ(rows.facts.size(), size_t(expect.size()));
        for (qsizetype i = 0; i < expect.size(); ++i) {
            EXPECT_EQ(rows.facts[size_t(i)].first, AllLatin1(expect[i])) << "row " << i;
            EXPECT_EQ(rows.facts[size_t(i)].second, expect[i].contains(u'\t')) << "row " << i;
        }
        EXPECT_EQ(SaveLike(rows, r), data);
    }
}

TEST(TextLoad, WideScanSeparatorsInEveryPosition) {
    for (int k = 0; k < 18; ++k) {
        SCOPED_TRACE(k);
        const QString head(k, u'x');
        WideFacts rows;
        const QString mid = QString(k, u'y') + QChar(0x4E2D), tail(20, u'z');
        TQvTextLoader::SplitText(head + QChar(0x2028) + mid + QChar(0x2029) + tail, rows, false, true);
        EXPECT_EQ(rows.Texts(), (QStringList{head, mid, QString(), tail}));
        ASSERT_EQ(rows.facts.size(), 4u);
        EXPECT_TRUE(rows.facts[0].first); // the separator itself is not part of the row
        EXPECT_FALSE(rows.facts[1].first);
        WideFacts one;
        const QString joined = head + QString::fromUtf16(u"\u2028y");
        TQvTextLoader::SplitText(joined, one, false, true, false);
        EXPECT_EQ(one.Texts(), QStringList{joined});
        ASSERT_EQ(one.facts.size(), 1u);
        EXPECT_FALSE(one.facts[0].first);
    }
}

// Bytes scanned sixteen at a time: rows, breaks, tabs and the in-quotes state of UTF-8 text full of double quotes
// come out as the splitter of the decoded text gives them, quoted mode or not (a U+2028 and a euro sign share
// their lead byte).
TEST(TextLoad, QuotesAndBreaksInBlocksOfBytesSplitAsTheDecodedText) {
    const char* pieces[] = {"a", "a", "bc", "\"", "\"", "\t", "\r\n", "\n", "\r", "\xE2\x82\xAC", "\xE2\x80\xA8",
                            "\xC3\xA9", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
    std::mt19937 rng(7);
    QByteArray data;
    while (data.size() < 3 * TQvTextLoader::BlockSize / 2) data += pieces[rng() % std::size(pieces)];
    data += "\"";   // an odd count either way is possible: the final state must match too
    for (bool quoted : {false, true}) {
        SCOPED_TRACE(quoted);
        TQvLoadSettings s = Fixed(CpUtf8);
        s.Quoted = quoted;
        TestRows rows, whole;
        const auto r = LoadBytes(data, s, rows);
        const auto w = TQvTextLoader::SplitText(QString::fromUtf8(data), whole, quoted, true);
        EXPECT_EQ(rows.Texts(), whole.Texts());
        EXPECT_EQ(rows.Breaks(), whole.Breaks());
        EXPECT_EQ(r.InString, w.InString);
        EXPECT_EQ(r.HasTabs, w.HasTabs);
    }
}

// Undeclared text of each family on a UTF-8 desktop: the page its letters spell is the one read, and the save
// gives the file's bytes back. Turkish, Baltic, Latin-9, Esperanto and Maltese letters break the tie between the
// detectors (not the locale's page alone); ISO-2022 designators beat the plain-ASCII-is-UTF-8 rule; the French
// and German ties stay with the Western page.
TEST(TextLoad, DetectionReadsEachFamilysOwnLetters) {
    const QString turkish = QString::fromUtf8(
        "T\xC3\xBCrk\xC3\xA7" "e bir metin: A\xC4\x9F" "a\xC3\xA7lar\xC4\xB1n g\xC3\xB6lgesinde oturan ya\xC5\x9Fl\xC4\xB1 adam, "
        "\xC3\xA7ocuklara eski \xC5\x9F" "ark\xC4\xB1lar\xC4\xB1 \xC3\xB6\xC4\x9Fretiyordu. \xC4\xB0stanbul'un dar "
        "sokaklar\xC4\xB1nda \xC4\xB1\xC5\x9F\xC4\xB1klar yan\xC4\xB1yor, kahvehanelerde sohbetler uzuyordu. "
        "\xC3\x96\xC4\x9Frenciler s\xC4\xB1navdan \xC3\xB6nce \xC3\xA7" "al\xC4\xB1\xC5\x9Fmaya devam ettiler.\n");
    const QString lithuanian = QString::fromUtf8(
        "Lietuvi\xC5\xB3 kalba yra viena seniausi\xC5\xB3 gyv\xC5\xB3 indoeuropie\xC4\x8Di\xC5\xB3 kalb\xC5\xB3. "
        "Vilniaus senamiestis \xC4\xAFtrauktas \xC4\xAF pasaulio paveldo s\xC4\x85ra\xC5\xA1\xC4\x85. \xC5\xBDmon\xC4\x97s "
        "\xC4\x8Dia gyvena ramiai, o vasar\xC4\x85 daug keliauja prie j\xC5\xABros ir e\xC5\xBE" "er\xC5\xB3.\n");
    const QString latvian = QString::fromUtf8(
        "Latvie\xC5\xA1u valoda ir baltu valoda, kur\xC4\x81 run\xC4\x81 Latvij\xC4\x81. R\xC4\xABgas vecpils\xC4\x93ta "
        "ir iek\xC4\xBC" "auta pasaules mantojuma sarakst\xC4\x81. Vasar\xC4\x81 \xC4\xBC" "audis brauc uz j\xC5\xABru, "
        "\xC4\x93" "d zemenes un dzied dziesmas pie ugunskura. \xC4\xB6\xC4\x93ni\xC5\x86\xC5\xA1 un \xC4\xA3imene.\n");
    const QString latin9 = QString::fromUtf8(
        "Le c\xC5\x93ur de l'\xC5\x93uvre co\xC3\xBBte 20 \xE2\x82\xAC ; l'\xC5\x93il du b\xC5\x93uf vaut 5 \xE2\x82\xAC, et l'\xC3\xA9t\xC3\xA9 prochain le v\xC5\x93u co\xC3\xBBtera 300 \xE2\x82\xAC.\n");
    const QString estonian = QString::fromUtf8(
        "T\xC5\xA1" "ehhi \xC5\xBE\xC3\xBCrii hindas \xC5\xA1okolaadi, mis maksis 5 \xE2\x82\xAC; \xC3\xB5htul k\xC3\xA4isime v\xC3\xA4ljas ja s\xC3\xB5ime kooki 3 \xE2\x82\xAC eest.\n");
    const QString esperanto = QString::fromUtf8(
        "\xC4\x88iuj homoj estas denaske liberaj kaj egalaj la\xC5\xAD digno kaj rajtoj. Ili posedas racion kaj "
        "konsciencon, kaj devus konduti unu al alia en spirito de frateco. \xC4\x9Ci estas \xC4\x89iam la \xC4\x9Dusta "
        "\xC5\x9D" "anco; \xC4\xA5oro \xC4\xB5" "a\xC5\xAD" "don, e\xC4\xA5o\xC5\x9D\xC5\xAD\xC5\x9D" "an\xC4\x9D" "o \xC4\x89iu\xC4\xB5" "a\xC5\xAD" "de.\n");
    const QString french = QString::fromUtf8(
        "L'\xC3\xA9t\xC3\xA9 dernier, nous sommes all\xC3\xA9s \xC3\xA0 la mer. La for\xC3\xAAt \xC3\xA9tait "
        "tr\xC3\xA8s belle et le gar\xC3\xA7on a mang\xC3\xA9 une cr\xC3\xAApe.\n");
    const QString german = QString::fromUtf8(
        "Die Gr\xC3\xB6\xC3\x9F" "e der \xC3\x9C" "bung h\xC3\xA4ngt von der Stra\xC3\x9F" "e ab; f\xC3\xBCnf "
        "M\xC3\xA4" "dchen \xC3\xBC" "ben t\xC3\xA4glich.\n");
    const QString japanese = QString::fromUtf8(
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82"
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAF\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE9\xA6\x96\xE9\x83\xBD\xE3\x81\xA7"
        "\xE3\x81\x99\xE3\x80\x82\n");
    const QString korean = QString::fromUtf8(
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x9E\xA5\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4. "
        "\xEC\x84\x9C\xEC\x9A\xB8\xEC\x9D\x80 \xEC\x88\x98\xEB\x8F\x84\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4.\n");
    struct Case { const char* Label; int CodePage; QString Text; };
    const Case cases[] = {
        {"Turkish, Windows-1254", 1254, turkish},
        {"Turkish, ISO-8859-9", 28599, turkish},
        {"Lithuanian, Windows-1257", 1257, lithuanian},
        {"Lithuanian, ISO-8859-13", 28603, lithuanian},
        {"Latvian, ISO-8859-4", 28594, latvian},
        {"Latvian, Windows-1257", 1257, latvian},
        {"French with the euro sign, ISO-8859-15", 28605, latin9},
        {"Estonian with the euro sign, ISO-8859-15", 28605, estonian},
        {"Esperanto, ISO-8859-3", 28593, esperanto},
        {"French, Windows-1252", 1252, french},
        {"German, Windows-1252", 1252, german},
        {"Japanese, ISO-2022-JP", 50220, japanese},
        {"Korean, ISO-2022-KR", 50225, korean},
        {"a short French line with the euro sign and Latin-9's letters", 28605,
         QString::fromUtf8("Le prix est 20 \xE2\x82\xAC pour \xC5\xA0imon et \xC5\xBE" "ena, \xC5\x93uvre \xC5\xB8.\n")},
        {"German, DOS 850", 850, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const QByteArray bytes = WideToMultiByte(c.CodePage, c.Text);
        ASSERT_EQ(MultiByteToWide(c.CodePage, bytes), c.Text);
        TQvLoadSettings s = AutoDetect();
        s.Utf8Locale = true;
        TestRows rows;
        const auto r = LoadBytes(bytes, s, rows);
        ASSERT_GE(rows.Count(), 1);
        EXPECT_EQ(rows.rows[0].text + u'\n', c.Text) << "read as " << r.CodePage;
        EXPECT_EQ(SaveLike(rows, r), bytes);
    }
}
