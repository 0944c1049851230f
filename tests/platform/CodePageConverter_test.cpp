// Conversion between Windows code pages and UTF-16, and code-page detection.
#include "platform/CodePageConverter.h"
#include "platform/CodePages.h"
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <thread>

namespace {

// One code page and a text it can hold. Text is passed on without a length and read up to its
// terminating zero, so a sample cannot contain U+0000.
struct Sample {
    int CodePage;
    const char16_t* Text;
};

// Text every code page can hold, with its letters beyond ASCII.
const Sample kSamples[] = {
    {437, u"\u00C7a \u00BD \u2591\u2592\u2593 \u00DF"},
    {850, u"\u00C5ngstr\u00F6m \u00D8 \u00FF"},
    {866, u"\u041F\u0440\u0438\u0432\u0435\u0442 \u2591"},
    {874, u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"},
    {932, u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8 \uFF71\uFF72"},
    {936, u"\u7B80\u4F53\u4E2D\u6587"},
    {949, u"\uD55C\uAD6D\uC5B4"},
    {950, u"\u7E41\u9AD4\u4E2D\u6587"},
    {1200, u"UTF-16 \u00E9\u4E2D\U0001F600"},
    {1201, u"UTF-16BE \u00E9\u4E2D\U0001F600"},
    {1250, u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 P\u0159\u00EDli\u0161"},
    {1251, u"\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451"},
    {1252, u"Caf\u00E9 na\u00EFve \u20AC\u2026"},
    {1253, u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {1254, u"T\u00FCrk\u00E7e \u011F\u0131\u015F"},
    {1255, u"\u05E2\u05D1\u05E8\u05D9\u05EA"},
    {1256, u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
    {1257, u"Lietuvi\u0173 \u0105\u010D\u0119\u0117"},
    {1258, u"Vi\u00EA\u0323t \u0110\u00F4ng \u01B0\u01A1"},
    {20127, u"plain ASCII ~"},
    {20866, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {20878, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {28591, u"Caf\u00E9 \u00FF"},
    {28592, u"Za\u017C\u00F3\u0142\u0107"},
    {28593, u"\u0126\u0109 \u011D"},
    {28594, u"\u0100\u0101\u0112\u0113 \u0136\u013C\u0145"},
    {28595, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {28596, u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
    {28597, u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {28598, u"\u05E2\u05D1\u05E8\u05D9\u05EA"},
    {28599, u"T\u00FCrk\u00E7e \u011F\u0131\u015F"},
    {28603, u"Lietuvi\u0173 \u0105\u010D\u0119\u0117"},
    {28605, u"\u20AC\u0160\u0161\u017D\u017E\u0152\u0153\u0178"},
    {50220, u"\u65E5\u672C\u8A9E abc"},
    {51932, u"\u65E5\u672C\u8A9E"},
    {51949, u"\uD55C\uAD6D\uC5B4"},
    {52936, u"\u7B80\u4F53 abc"},
    {65001, u"UTF-8 \u00E9\u4E2D\U0001F600"},
};

} // namespace

TEST(CodePageConverter, EveryCodePageRoundTripsItsSample) {
    for (const Sample& s : kSamples) {
        const QString text = QString::fromUtf16(s.Text);
        bool ok = false;
        const QByteArray bytes = WideToMultiByte(s.CodePage, text, &ok);
        // A failure here ends the whole test, so the samples after it are not tried; the checks
        // below need valid bytes.
        ASSERT_TRUE(ok) << s.CodePage;
        EXPECT_FALSE(bytes.isEmpty()) << s.CodePage;
        EXPECT_EQ(MultiByteToWide(s.CodePage, bytes, &ok), text) << s.CodePage;
        EXPECT_TRUE(ok);
        // The buffer forms give the same as the string forms.
        std::vector<char> raw(size_t(text.size()) * 8 + 8);
        // Eight bytes per unit plus eight leave room for pages that add shift sequences. The 50220
        // sample has 7 units and takes 3 + 6 + 3 + 4 = 16 bytes, two escapes included, against a
        // buffer of 64.
        const qsizetype n = WideToMultiByte(s.CodePage, text.constData(), text.size(), raw.data(), qsizetype(raw.size()));
        EXPECT_EQ(QByteArray(raw.data(), n), bytes) << s.CodePage;
        std::vector<QChar> wide(size_t(bytes.size()) * 4 + 4);
        // The return value is the number of units written, and the comparison below takes exactly
        // that many, without relying on a terminator.
        const qsizetype m = MultiByteToWide(s.CodePage, bytes.constData(), bytes.size(), wide.data(), qsizetype(wide.size()));
        EXPECT_EQ(QString(wide.data(), m), text) << s.CodePage;
    }
}

TEST(CodePageConverter, EveryListedCodePageConverts) {
    // ASCII text whose bytes differ in EBCDIC pages, so only the way there and back is compared. A
    // page that could not map the letters or digits would turn them into "?" and fail.
    const QString text = QStringLiteral("Az09 ?");
    for (const PlatformCodePage& p : PlatformCodePages()) {
        EXPECT_TRUE(IsCodePageConvertible(p.CodePage)) << p.CodePage;
        EXPECT_EQ(MultiByteToWide(p.CodePage, WideToMultiByte(p.CodePage, text)), text) << p.CodePage;
    }
}

TEST(CodePageConverter, KnownBytesAndUnicodeByteOrders) {
    EXPECT_EQ(WideToMultiByte(1252, u"\u00E9\u20AC"), QByteArray("\xE9\x80"));
    EXPECT_EQ(WideToMultiByte(65001, u"\u00E9"), QByteArray("\xC3\xA9"));
    // The length 4 is given because the bytes contain a zero that would end a plain literal.
    // U+4E2D is stored as 2D 4E in 1200, low byte first, and as 4E 2D in 1201.
    EXPECT_EQ(WideToMultiByte(1200, u"A\u4E2D"), QByteArray("A\0\x2D\x4E", 4));
    EXPECT_EQ(WideToMultiByte(1201, u"A\u4E2D"), QByteArray("\0A\x4E\x2D", 4));
    // Capital Cyrillic letters start at 0x80 in code page 866, and U+042F is 0x1F after U+0410,
    // which gives 0x9F.
    EXPECT_EQ(WideToMultiByte(866, u"\u042F"), QByteArray("\x9F"));
    EXPECT_EQ(WideToMultiByte(932, u"\u3042"), QByteArray("\x82\xA0"));
    // Windows keeps the control codes of the DOS code pages (ICU's IBM tables swap 1A, 1C and 7F).
    EXPECT_EQ(MultiByteToWide(437, QByteArray("\x1A\x1C\x7F", 3)), QString::fromUtf16(u"\x1A\x1C\x7F"));
    EXPECT_EQ(WideToMultiByte(850, u"\x1A\x7F"), QByteArray("\x1A\x7F"));
    // The bytes Windows-1252 leaves undefined keep their C1 controls, so they survive load and save.
    EXPECT_EQ(MultiByteToWide(1252, QByteArray("\x81\x8D", 2)), QString::fromUtf16(u"\u0081\u008D"));
    // A UTF-8 byte-order mark is text like any other here; the loaders strip it.
    EXPECT_EQ(MultiByteToWide(65001, QByteArray("\xEF\xBB\xBFx")), QChar(0xFEFF) + QStringLiteral("x"));
}

TEST(CodePageConverter, UnmappableCharactersBecomeQuestionMarks) {
    // One character gives one question mark, and the text around it keeps its place.
    EXPECT_EQ(WideToMultiByte(1252, u"a\u4E2Db"), QByteArray("a?b"));
    EXPECT_EQ(WideToMultiByte(28591, u"\u20AC"), QByteArray("?"));
    EXPECT_EQ(WideToMultiByte(1251, u"\u05D0"), QByteArray("?"));
    EXPECT_EQ(WideToMultiByte(932, u"\u0E01x"), QByteArray("?x"));
    EXPECT_EQ(WideToMultiByte(20127, u"\u00E9"), QByteArray("?"));
    // "?" is EBCDIC 0x6F.
    EXPECT_EQ(WideToMultiByte(37, u"\u4E2D"), QByteArray("\x6F"));
    // A lone surrogate in UTF-8 becomes U+FFFD's bytes.
    EXPECT_EQ(WideToMultiByte(65001, u"a\xD800"), QByteArray("a\xEF\xBF\xBD"));
}

// The single-byte tables give, for every UTF-16 unit, the byte ICU writes for that unit alone (best fit
// included, "?" for what it cannot map or drops); bytes that decode to a unit give that unit back.
TEST(CodePageConverter, SingleByteTablesEqualIcuUnitByUnit) {
    const struct { int CodePage; const char* Icu; } pages[] = {
        {1252, "ibm-5348_P100-1997"}, {1250, "ibm-5346_P100-1998"}, {866, "ibm-866_P100-1995"},
        {874, "windows-874-2000"}, {37, "ibm-37_P100-1995"}, {20866, "ibm-878_P100-1996"}, {28591, "ISO-8859-1"},
    };
    // All UTF-16 units except the surrogates, 65536 - 2048 = 63488 of them, are converted in one
    // call and compared by index further down.
    QString all;
    for (int u = 0; u < 0x10000; ++u)
        if (u < 0xD800 || u >= 0xE000) all += QChar(char16_t(u));
    for (const auto& p : pages) {
        SCOPED_TRACE(p.CodePage);
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(p.Icu, &err);
        ASSERT_TRUE(cnv && U_SUCCESS(err));
        const UChar question[] = {u'?'};
        // Makes this converter write a question mark for what it cannot map, in place of its
        // default substitute. The fallback switch after it turns on the best-fit mappings, without
        // which ICU would substitute characters that the tables map to a similar one.
        ucnv_setSubstString(cnv, question, 1, &err);
        ucnv_setFallback(cnv, true);
        // Becomes the question mark in the page's own encoding, 0x6F for code page 37 and 0x3F for
        // the ASCII-based ones. It is the expected byte wherever ICU gives no single byte.
        char q = '?';
        ucnv_fromUChars(cnv, &q, 1, question, 1, &err);
        QString decodable;
        // Collects what the 256 bytes decode to. These units have an exact byte, so the comparison
        // with ICU skips them and the second loop checks them by going back to the byte.
        for (int b = 0; b < 256; ++b) decodable += MultiByteToWide(p.CodePage, QByteArray(1, char(b)));
        const QByteArray table = WideToMultiByte(p.CodePage, all);
        // table[i] belongs to all[i] only while each unit gives exactly one byte, so a different
        // size has to stop the test before the indexing starts.
        ASSERT_EQ(table.size(), all.size());
        int differing = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const UChar c = all[i].unicode();
            // Control codes are left out because the ICU tables may place them differently from
            // Windows.
            if (c < 0x20 || c == 0x7F || decodable.contains(QChar(c))) continue;
            char out[8];
            // ICU functions return without doing anything when the error code already holds a
            // failure, so one bad unit would spoil all later ones without this reset.
            err = U_ZERO_ERROR;
            const int32_t n = ucnv_fromUChars(cnv, out, sizeof out, &c, 1, &err);
            const char expected = (n == 1 && U_SUCCESS(err)) ? out[0] : q;
            // Every difference is counted but only the first three are printed, since a wrong
            // table could differ in thousands of units.
            if (table[i] != expected && ++differing <= 3) ADD_FAILURE() << "U+" << std::hex << int(c);
        }
        EXPECT_EQ(differing, 0);
        for (int b = 0; b < 256; ++b) {
            const QString u = MultiByteToWide(p.CodePage, QByteArray(1, char(b)));
            // A byte that decodes to U+FFFD stands for no character, so there is nothing to
            // convert back.
            if (u.size() == 1 && u[0] != QChar::ReplacementCharacter)
                EXPECT_EQ(WideToMultiByte(p.CodePage, u), QByteArray(1, char(b))) << b;
        }
        ucnv_close(cnv);
    }
}

TEST(CodePageConverter, BadInputGivesReplacementCharacters) {
    const QString fffd(QChar(QChar::ReplacementCharacter));
    // The good text before a damaged end is kept, and the incomplete sequence as a whole gives one
    // replacement character.
    EXPECT_EQ(MultiByteToWide(65001, QByteArray("a\xC3")), u'a' + fffd);      // truncated sequence
    EXPECT_EQ(MultiByteToWide(65001, QByteArray("\xFF")), fffd);
    EXPECT_EQ(MultiByteToWide(932, QByteArray("a\x82")), u'a' + fffd);        // lead byte without trail
    EXPECT_EQ(MultiByteToWide(936, QByteArray("\x81")), fffd);
    // The bytes 41 00 form "A", and the third is half a unit, which is replaced and not dropped.
    EXPECT_EQ(MultiByteToWide(1200, QByteArray("A\0B", 3)), u'A' + fffd);     // odd byte count
    EXPECT_EQ(MultiByteToWide(20127, QByteArray("\xE9")), fffd);
    EXPECT_EQ(MultiByteToWide(28596, QByteArray("\xA1")), fffd);              // unassigned in ISO-8859-6
}

TEST(CodePageConverter, UnknownCodePagesAndEmptyInput) {
    // Starts as true so that the first false must come from the call. The failed calls then leave
    // it false, so the true after the empty input is also newly written: an empty result counts as
    // success there and as failure for an unknown page.
    bool ok = true;
    EXPECT_TRUE(MultiByteToWide(12345, QByteArray("abc"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(WideToMultiByte(50001, u"abc", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(IsCodePageConvertible(-1));
    EXPECT_TRUE(MultiByteToWide(1252, QByteArray(), &ok).isEmpty());
    EXPECT_TRUE(ok);
    QChar dest[4];
    // A null source gives 0 even with a length of 3, as does a valid source with length 0.
    EXPECT_EQ(MultiByteToWide(1252, nullptr, 3, dest, 4), 0);
    EXPECT_EQ(MultiByteToWide(1252, "abc", 0, dest, 4), 0);
}

TEST(CodePageConverter, MarkersStandForTheAnsiAndOemCodePages) {
    // Fixed values make the markers independent of the machine's locale. Markers 0 and 3 both lead
    // to the first argument, marker 1 to the second.
    SetCodePageOverride(1251, 866);
    EXPECT_EQ(ResolveCodePage(0), 1251);
    EXPECT_EQ(ResolveCodePage(1), 866);
    EXPECT_EQ(ResolveCodePage(3), 1251);
    // The same letter shows which page was used: U+042F is 0xC0 + 0x1F = 0xDF in 1251 but 0x9F in
    // 866.
    EXPECT_EQ(WideToMultiByte(0, u"\u042F"), QByteArray("\xDF"));
    EXPECT_EQ(WideToMultiByte(1, u"\u042F"), QByteArray("\x9F"));
    // The override outlives the test, so it is cleared for whatever runs next in this process.
    SetCodePageOverride(0, 0);
}

TEST(CodePageConverter, BufferFormsStopAtTheirCapacity) {
    QChar wide[3];
    // When the buffer is too small, the result is the number of units written, 3, and not the 6
    // that the whole text would need.
    EXPECT_EQ(MultiByteToWide(1252, "abcdef", 6, wide, 3), 3);
    EXPECT_EQ(QString(wide, 3), QStringLiteral("abc"));
    // The same limit is checked for UTF-8 and for a double-byte page as well as for the
    // single-byte page above.
    EXPECT_EQ(MultiByteToWide(65001, "abcdef", 6, wide, 3), 3);
    EXPECT_EQ(MultiByteToWide(932, "abcdef", 6, wide, 3), 3);
    char bytes[4] = {};
    EXPECT_EQ(WideToMultiByte(1252, QStringView(u"abcdef").data(), 6, bytes, 4), 4);
    EXPECT_EQ(QByteArray(bytes, 4), QByteArray("abcd"));
    // Capacity counts bytes, not characters: UTF-16 needs two for each unit, so four bytes hold
    // "ab" and the "c" is left out.
    EXPECT_EQ(WideToMultiByte(1200, QStringView(u"abc").data(), 3, bytes, 4), 4);
}

TEST(CodePageConverter, ConvertsOnManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t) {
        // t is copied because the loop changes it while the threads run. failures is shared by
        // reference, which is valid because every thread is joined before it goes out of scope.
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 200; ++round) {
                // The threads begin at samples 0, 7, 14, 21, 28 and 35, so different pages tend to
                // be in use together. With 38 samples, 200 rounds take each thread through the
                // whole list at least five times.
                const Sample& s = kSamples[(t * 7 + round) % std::size(kSamples)];
                const QString text = QString::fromUtf16(s.Text);
                if (MultiByteToWide(s.CodePage, WideToMultiByte(s.CodePage, text)) != text) ++failures;
            }
        });
    }
    // Joining first makes the count final before it is read; destroying a thread that is still
    // joinable would end the program.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(CodePageConverter, DetectionOfTypicalSamples) {
    const QString russian = QString::fromUtf16(
        u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u042D\u0442\u043E \u043F\u0440\u043E\u0432\u0435"
        u"\u0440\u043A\u0430 \u043A\u043E\u0434\u0438\u0440\u043E\u0432\u043A\u0438 \u0442\u0435\u043A\u0441\u0442"
        u"\u0430, \u0447\u0442\u043E\u0431\u044B \u0434\u0435\u0442\u0435\u043A\u0442\u043E\u0440 \u043F\u043E\u043D"
        u"\u044F\u043B \u0435\u0433\u043E.");
    // Eleven characters repeated ten times give the detector more text to judge than one short
    // phrase.
    QString japanese;
    for (int i = 0; i < 10; ++i)
        japanese += QString::fromUtf16(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002");
    // Cutting one byte leaves the last Japanese character incomplete: one of its two bytes in 932,
    // two of its three in UTF-8. Such an end, as in a sample cut from a longer file, must not rule
    // out the right page.
    const struct { const char* Label; QByteArray Bytes; int Best; } cases[] = {
        {"ascii", QByteArray("Hello, world.\r\nSecond line\r\n"), 20127},
        {"utf-8", russian.toUtf8(), 65001},
        {"windows-1251", WideToMultiByte(1251, russian), 1251},
        {"shift-jis", WideToMultiByte(932, japanese), 932},
        {"truncated shift-jis", WideToMultiByte(932, japanese).chopped(1), 932},
        {"truncated utf-8", japanese.toUtf8().chopped(1), 65001},
        {"utf-16 with mark", QByteArray("\xFF\xFE", 2) + WideToMultiByte(1200, u"Some text in UTF-16."), 1200},
    };
    for (const auto& c : cases) {
        const auto found = DetectInputCodePages(c.Bytes);
        // front() on an empty result would be undefined, so the test stops here if nothing was
        // found.
        ASSERT_FALSE(found.empty()) << c.Label;
        EXPECT_EQ(found.front().CodePage, c.Best) << c.Label;
        EXPECT_GT(found.front().Confidence, 0) << c.Label;
        EXPECT_LE(found.size(), 8u);
        // The best page must not turn up again further down the list.
        for (size_t i = 1; i < found.size(); ++i) EXPECT_NE(found[i].CodePage, found[0].CodePage) << c.Label;
    }
}

// The detectors split on Latin-1 French (uchardet: Central European, ICU: Western European): the user's own code
// page decides, and the other one follows at the same confidence; a locale that neither detector names changes nothing.
TEST(CodePageConverter, DetectionTieGoesToTheLocalesCodePage) {
    // 0xE9 is the same letter in both pages, but 0xE0 is an a with grave in 1252 and an r with
    // acute in 1250, so both readings are made of valid letters.
    const QByteArray french("\xe9t\xe9 \xe0 la plage");
    const struct { int Local; int First; int Second; } cases[] = {{1252, 1252, 1250}, {1250, 1250, 1252}, {1251, 1250, 1252}};
    for (const auto& c : cases) {
        const auto found = DetectInputCodePages(french, 8, c.Local);
        ASSERT_GE(found.size(), 2u) << c.Local;
        EXPECT_EQ(found[0].CodePage, c.First) << c.Local;
        EXPECT_EQ(found[1].CodePage, c.Second) << c.Local;
        if (c.Local == 1252) EXPECT_EQ(found[0].Confidence, found[1].Confidence);
    }
    // ICU names 1252 for short mostly-ASCII Russian too, but 1251 reads it as Cyrillic and 1252 as accented Latin:
    // no tie, uchardet's answer stays first.
    const QByteArray russian("<?xml version=\"1.0\"?>\n<a>\xCF\xF0\xE8\xE2\xE5\xF2</a>");
    const auto found = DetectInputCodePages(russian, 8, 1252);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].CodePage, 1251);
}

TEST(CodePageConverter, DetectionOfNonTextFindsNothing) {
    QByteArray binary;
    // 7919 is odd, so each run of 256 steps produces every byte value once, zero and the control
    // codes included. The 2000 bytes hold seven such runs and part of an eighth.
    for (int i = 0; i < 2000; ++i) binary.append(char((i * 7919) % 256));
    EXPECT_TRUE(DetectInputCodePages(QByteArray()).empty());
    EXPECT_TRUE(DetectInputCodePages(binary).empty());
    EXPECT_TRUE(DetectInputCodePages(QByteArray(100, '\0')).empty());
    // Even plain ASCII gives nothing when the caller asks for at most zero results.
    EXPECT_TRUE(DetectInputCodePages(QByteArray("abc"), 0).empty());
}
