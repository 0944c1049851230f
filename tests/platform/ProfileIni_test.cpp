// Profile functions: lookups, length cuts, byte-exact rewrites in every file encoding, caching and odd files.
#include "platform/IniText.h"
#include "tests/support/TestFiles.h"
#include "platform/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads one value through a buffer of the given size and converts just the n units the call
// reports. Through ret a test also gets n, which shows where a long value was cut.
QString get(const QString& file, const char16_t* section, const char16_t* key, const char16_t* def = u"",
            uint32_t size = 2048, uint32_t* ret = nullptr) {
    std::vector<char16_t> buf(size + 1, u'#');
    const uint32_t n = GetPrivateProfileStringW(section, key, def, buf.data(), size, file);
    if (ret) *ret = n;
    return ProfileUnits(buf.data(), n);
}

// The zero-separated list a name or section call returns.
QStringList list(const std::vector<char16_t>& buf, uint32_t n) {
    QStringList out;
    QString cur;
    // A zero ends an entry, so n has to include the zero after the last name but not the one that
    // closes the list. For the single name Main that is 5: with 4 the name would be lost, with 6
    // an empty entry would follow.
    for (uint32_t i = 0; i < n; ++i) {
        if (buf[i] == 0) {
            out << cur;
            cur.clear();
        } else {
            cur += QChar(buf[i]);
        }
    }
    return out;
}

// Gives each test its own temporary folder, removed with the fixture. The member dir must stay
// declared before file, whose initialiser uses it.
class ProfileIni : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("t.ini"));
};

TEST_F(ProfileIni, ReadsTrimmedUnquotedValuesCaseInsensitively) {
    // The text holds a key before any header, a comment that looks like a key, a repeated key and
    // a second section whose name differs only in case.
    PutTestFile(file,
             "orphan=1\r\n"
             "  [ Main ]  \r\n"
             "; Key=comment\r\n"
             "  Key  =  some value  \r\n"
             "Quoted=\"  a b  \"\r\n"
             "Single='x'\r\n"
             "Half=\"x\r\n"
             "Bare\r\n"
             "Key=second\r\n"
             "[main]\r\n"
             "Other=1\r\n");
    EXPECT_EQ(get(file, u"MAIN", u"key"), QStringLiteral("some value"));
    EXPECT_EQ(get(file, u"Main", u"Quoted"), QStringLiteral("  a b  "));
    EXPECT_EQ(get(file, u"Main", u"Single"), QStringLiteral("x"));
    // Quotes go only as a matching pair; a lone one is part of the value.
    EXPECT_EQ(get(file, u"Main", u"Half"), QStringLiteral("\"x"));
    // A key without an equals sign exists with an empty value, so the default d is not used.
    EXPECT_EQ(get(file, u"Main", u"Bare", u"d"), QString());
    EXPECT_EQ(get(file, u"Main", u"Other", u"dflt  "), QStringLiteral("dflt"));  // only the first Main counts
    // An empty section name does not reach the lines before the first header.
    EXPECT_EQ(get(file, u"", u"orphan", u"none"), QStringLiteral("none"));
    EXPECT_EQ(get(file, u"Missing", u"Key", nullptr), QString());

    std::vector<char16_t> buf(200);
    // A null section asks for the section names, a null key for the key names of one section.
    EXPECT_EQ(list(buf, GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf.data(), 200, file)),
              QStringList({QStringLiteral("Main")}));
    // The repeated Key is named once here, while the section call below returns both of its lines,
    // with their inner blanks and quotes untouched. The comment line is in neither list.
    EXPECT_EQ(list(buf, GetPrivateProfileStringW(u"main", nullptr, nullptr, buf.data(), 200, file)),
              QStringList({"Key", "Quoted", "Single", "Half", "Bare"}));
    EXPECT_EQ(list(buf, GetPrivateProfileSectionW(u"main", buf.data(), 200, file)),
              QStringList({"Key  =  some value", "Quoted=\"  a b  \"", "Single='x'", "Half=\"x", "Bare",
                           "Key=second"}));
}

TEST_F(ProfileIni, CutsLongValuesAndListsToTheBuffer) {
    const QString big(40000, u'v');
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", reinterpret_cast<const char16_t*>(big.utf16()), file));
    uint32_t n = 0;
    // A size of 2048 leaves room for 2047 units and the terminator, which the result does not
    // count. The 40001 below is the exact fit for 40000.
    EXPECT_EQ(get(file, u"S", u"K", u"", 2048, &n), big.left(2047));
    EXPECT_EQ(n, 2047u);
    EXPECT_EQ(get(file, u"S", u"K", u"", 40001, &n), big);
    EXPECT_EQ(n, 40000u);
    // A default is cut by the same rule as a stored value: four units hold abc and the terminator.
    EXPECT_EQ(get(file, u"S", u"Nope", u"abcdef", 4, &n), QStringLiteral("abc"));

    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Second", u"x", file));
    std::vector<char16_t> buf(8, u'#');
    n = GetPrivateProfileStringW(u"S", nullptr, nullptr, buf.data(), 8, file);  // "K\0Second\0\0" needs 11
    // A cut list ends in two zeros that are not counted, so eight units leave six for text: K, its
    // zero and Seco.
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(buf[6], 0);
    EXPECT_EQ(buf[7], 0);
    n = GetPrivateProfileSectionW(u"S", buf.data(), 8, file);
    EXPECT_EQ(n, 6u);
    // Refilled so that the zero checked below must come from the call and not from the earlier
    // list.
    buf.assign(3, u'#');
    EXPECT_EQ(GetPrivateProfileSectionW(u"Missing", buf.data(), 3, file), 0u);
    EXPECT_EQ(buf[0], 0);
}

// Every line but the changed one comes back byte for byte, whatever the encoding.
TEST_F(ProfileIni, RewritesOnlyTheChangedLinesInEveryEncoding) {
    // Mixes all three kinds of line break, ends Main with a line of blanks and leaves the last
    // line without a break, so that a rewrite which normalises anything shows up.
    const QString body = QStringLiteral(
        "; header comment \xe9\r\n"
        "\r\n"
        "[Main]\n"
        "  Name = Zo\xeb  \r"
        "Path=C:\\x;y\r\n"
        "   \r\n"
        "[Other]\r\n"
        "Tail=1");
    struct Enc {
        const char* bom;
        int cp;
    };
    for (const Enc& e : {Enc{"\xFF\xFE", 1200}, Enc{"\xFE\xFF", 1201}, Enc{"\xEF\xBB\xBF", 65001}, Enc{"", 0}}) {
        // None of the marks contains a zero byte, so building the array from a plain C string
        // takes the whole mark; the last case has none.
        const QByteArray bom(e.bom);
        auto enc = [&](const QString& s) { return IniText::Encode(e.cp, s); };
        PutTestFile(file, bom + enc(body));
        EXPECT_EQ(get(file, u"main", u"name"), QString::fromUtf16(u"Zo\u00eb")) << e.cp;

        ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"path", u"D:\\\u00e9", file));
        ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"New", u"1", file));
        ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"More", u"2", file));
        ASSERT_TRUE(WritePrivateProfileStringW(u"Third", u"K", u"v", file));
        // Path changes in place and keeps the spelling and the break it had in the file. New goes
        // after the last line of Main that is not blank, before the line of blanks. Tail=1 had no
        // break and gets one before More, and the unknown section Third is added at the end.
        const QString expected = QStringLiteral(
            "; header comment \xe9\r\n"
            "\r\n"
            "[Main]\n"
            "  Name = Zo\xeb  \r"
            "Path=D:\\\xe9\r\n"
            "New=1\r\n"
            "   \r\n"
            "[Other]\r\n"
            "Tail=1\r\n"
            "More=2\r\n"
            "[Third]\r\n"
            "K=v\r\n");
        EXPECT_EQ(ReadTestFile(file), bom + enc(expected)) << e.cp;

        // A null value removes the key, a null key the whole section with its lines. The line of
        // blanks belongs to Main and so outlives Other.
        ASSERT_TRUE(WritePrivateProfileStringW(u"main", u"NEW", nullptr, file));
        ASSERT_TRUE(WritePrivateProfileStringW(u"OTHER", nullptr, nullptr, file));
        EXPECT_EQ(ReadTestFile(file), bom + enc(QStringLiteral("; header comment \xe9\r\n\r\n[Main]\n  Name = Zo\xeb  \r"
                                                          "Path=D:\\\xe9\r\n   \r\n[Third]\r\nK=v\r\n")))
            << e.cp;
    }
}

TEST_F(ProfileIni, NewFileIsAnsiAndLineBreaksCannotInjectLines) {
    // A value is cut at its first line break, whereas a key or section name with a break is
    // refused outright, as the next calls show.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"a\r\n[Evil]\r\nX=1", file));
    EXPECT_EQ(ReadTestFile(file), QByteArray("[S]\r\nK=a\r\n"));
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K\nX", u"1", file));
    EXPECT_FALSE(WritePrivateProfileStringW(u"S\r", u"K", u"1", file));
    // A null section is refused when a key is given; with all three names null the same call is a
    // flush.
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"K", u"1", file));
    // Missing folders are not created; the write reports failure.
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"1", dir.filePath(QStringLiteral("no/such/dir.ini"))));
    EXPECT_EQ(ReadTestFile(file), QByteArray("[S]\r\nK=a\r\n"));
}

// A name whose line would read as something else is refused and the file left alone; a leading U+FEFF is part of
// the name, not a byte-order mark, so that a key listed with it can be addressed.
TEST_F(ProfileIni, NamesThatWouldNotReadBackAreRefused) {
    PutTestFile(file, "[S]\r\nK=1\r\n");
    struct Case { const char16_t* section; const char16_t* key; };
    // As lines of the file, [T would look like a header and ;K like a comment, a=b would bring its
    // own separator, and a]b would close the header early.
    for (const Case& c : {Case{u"S", u"[T"}, Case{u"S", u";K"}, Case{u"S", u"a=b"}, Case{u"New", u"[T"},
                          Case{u"a]b", u"K"}}) {
        SCOPED_TRACE(QString::fromUtf16(c.section).toStdString() + " / " + QString::fromUtf16(c.key).toStdString());
        EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, u"v", file));
        EXPECT_EQ(ReadTestFile(file), QByteArray("[S]\r\nK=1\r\n"));
    }
    // UTF-16, so that the file can hold the mark.
    PutTestFile(file, IniText::Encode(1200, QStringLiteral("\xFEFF[S]\r\nK=1\r\n")));
    // Here the file already begins with its real mark, so the U+FEFF in the key can only be text.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"\xFEFFj", u"2", file));
    // Flushes first, so that the names below are read from the stored file.
    ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));
    std::vector<char16_t> buf(64);
    EXPECT_EQ(list(buf, GetPrivateProfileStringW(u"S", nullptr, u"", buf.data(), 64, file)),
              (QStringList{QStringLiteral("K"), QStringLiteral("\xFEFFj")}));
    EXPECT_EQ(get(file, u"S", u"\xFEFFj"), QStringLiteral("2"));
    EXPECT_EQ(get(file, u"S", u"j", u"none"), QStringLiteral("none"));
}
TEST_F(ProfileIni, ReplacingTheFileKeepsItsModeAndLinks) {
    PutTestFile(file, "[S]\r\nK=1\r\n");
    // Owner read and write plus group read, with nothing for others, so a replacement file created
    // with ordinary default rights would be noticed.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(file, link));
    // Written through the link: the target must get the new text and the link must remain a link,
    // not turn into a file of its own.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"2", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadTestFile(file), QByteArray("[S]\r\nK=2\r\n"));
    // Qt also reports the rights of the current user as separate flags; they are masked out
    // because mode does not name them.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    // The two entries are t.ini and link.ini; hidden files are listed as well, so a leftover with
    // a dotted name would count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);  // no temporary left
}

TEST_F(ProfileIni, SeesChangesMadeBehindTheCache) {
    PutTestFile(file, "[S]\r\nK=1\r\n");
    EXPECT_EQ(get(file, u"S", u"K"), QStringLiteral("1"));
    // The new content differs in encoding as well as in value, so neither the text nor the code
    // page of the first read may be reused.
    PutTestFile(file, "\xFF\xFE" + IniText::Encode(1200, QStringLiteral("[S]\r\nK=22\r\n")));
    EXPECT_EQ(get(file, u"S", u"K"), QStringLiteral("22"));
    ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));  // flush
    QFile::remove(file);
    EXPECT_EQ(get(file, u"S", u"K", u"gone"), QStringLiteral("gone"));
}

// Inside a batch the file stays as it was while reads see the writes; the outermost end stores it once, a flush
// stores what the batch holds so far, and a store that fails is reported by the end.
TEST_F(ProfileIni, BatchStoresTheFileOnceAtItsEnd) {
    PutTestFile(file, "; head\r\n[S]\r\nK=1\r\n");
    // Batches nest: two begins need two ends, and only the second end writes.
    ASSERT_TRUE(BeginPrivateProfileBatch(file));
    ASSERT_TRUE(BeginPrivateProfileBatch(file));
    // The temporary string from number() lives until the write call has returned, so the pointer
    // into it is valid for that long.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", reinterpret_cast<const char16_t*>(QString::number(i).utf16()), u"v", file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"2", file));
    // Removing a section that does not exist succeeds and leaves no trace in the stored text.
    ASSERT_TRUE(WritePrivateProfileStringW(u"T", nullptr, nullptr, file));
    EXPECT_EQ(ReadTestFile(file), QByteArray("; head\r\n[S]\r\nK=1\r\n"));
    EXPECT_EQ(get(file, u"S", u"K"), QStringLiteral("2"));
    EXPECT_EQ(get(file, u"S", u"49"), QStringLiteral("v"));
    EXPECT_TRUE(EndPrivateProfileBatch(file));   // an inner end stores nothing
    EXPECT_EQ(ReadTestFile(file), QByteArray("; head\r\n[S]\r\nK=1\r\n"));
    EXPECT_TRUE(EndPrivateProfileBatch(file));
    QByteArray want("; head\r\n[S]\r\nK=2\r\n");
    // New keys follow K in the order they were written, 0 to 49.
    for (int i = 0; i < 50; ++i) want += QByteArray::number(i) + "=v\r\n";
    EXPECT_EQ(ReadTestFile(file), want);

    ASSERT_TRUE(BeginPrivateProfileBatch(file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"3", file));
    // A flush stores K=3 but leaves the batch open, so the later K=4 is stored by the end.
    ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));
    EXPECT_TRUE(ReadTestFile(file).contains("K=3\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"4", file));
    EXPECT_TRUE(EndPrivateProfileBatch(file));
    EXPECT_TRUE(ReadTestFile(file).contains("K=4\r\n"));

    const QString lost = dir.filePath(QStringLiteral("no/such/dir.ini"));
    ASSERT_TRUE(BeginPrivateProfileBatch(lost));
    // Inside a batch the write only changes the text in memory and succeeds; the missing folder
    // comes to light when the end tries to store it. The failed end still closes the batch.
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"1", lost));
    EXPECT_FALSE(EndPrivateProfileBatch(lost));
    EXPECT_TRUE(EndPrivateProfileBatch(lost));   // no batch open: nothing to do
}

TEST_F(ProfileIni, OddFilesLoadAndKeepTheirBytes) {
    QByteArray garbage;
    // The factor is odd, so each run of 256 steps yields every byte value once, zeros, line breaks
    // and brackets included; 4096 bytes hold 16 such runs.
    for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) % 256);
    const QByteArray longLine = "[S]\r\nK=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    // Besides the garbage: a mark alone, a mark with half a UTF-16 unit, text without a header or
    // final break, and a value of ten mebibytes.
    for (const QByteArray& data : {garbage, QByteArray("\xFF\xFE"), QByteArray("\xFF\xFE\x41"),
                                   QByteArray("no header=1\r\nx"), longLine}) {
        PutTestFile(file, data);
        get(file, u"S", u"K");
        ASSERT_TRUE(WritePrivateProfileStringW(u"Added", u"A", u"1", file));
        const QByteArray after = ReadTestFile(file);
        // The odd last byte of UTF-16 is no text and goes, so that the lines after it stay in step.
        const QByteArray kept = data == QByteArray("\xFF\xFE\x41") ? data.chopped(1) : data;
        // The added section may only follow the old bytes, even where they make no sense as text.
        // On failure the first 16 bytes are shown in hex.
        EXPECT_TRUE(after.startsWith(kept)) << data.left(16).toHex().constData();
        ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file));  // read the file, not the cache
        EXPECT_EQ(get(file, u"Added", u"A"), QStringLiteral("1"));
    }
    // The file still holds the last case, the long line; the buffer is larger than its 10485760
    // characters, so the value must come back uncut.
    EXPECT_EQ(get(file, u"S", u"K", u"", 20000000).size(), 10 * 1024 * 1024);
}

}  // namespace

// The code page an existing INI file is reopened in comes from its mark alone.
TEST_F(ProfileIni, FileCodePageFollowsTheMark) {
    // The UTF-16 cases pass their length because their text contains a zero byte, at which a plain
    // C string would end. Code page 0 means that no mark was found.
    const struct {
        QByteArray Bytes;
        int CodePage;
    } cases[] = {
        {"\xEF\xBB\xBF[S]\r\n", 65001}, {QByteArray("\xFF\xFE[\0", 4), 1200}, {QByteArray("\xFE\xFF\0[", 4), 1201},
        {"[S]\r\n", 0},                 {"", 0},
    };
    for (const auto& c : cases) {
        PutTestFile(file, c.Bytes);
        EXPECT_EQ(IniText::FileCodePage(file), c.CodePage) << c.Bytes.toHex().constData();
    }
    // A missing file gives 0 just like one without a mark, so the result does not tell whether the
    // file exists.
    EXPECT_EQ(IniText::FileCodePage(dir.filePath(QStringLiteral("missing.ini"))), 0);
}
