// File type detection, declared encodings and the whole-file text helpers.
#include "app/documents/FileType.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes small sample files and checks how they are classified, which encoding they declare and
// whether text survives reading and writing. IsFileType takes the name and open mode by reference
// and also hands back the start of the file, so the tests reset these values where an earlier call
// may have changed them. The declaration functions work on strings alone, while the whole-file
// helpers go through the disk.
QString Write(const QTemporaryDir& d, const QString& name, const QByteArray& bytes) {
    const QString p = d.path() + u'/' + name;
    EXPECT_TRUE(WriteTestFile(p, bytes)) << p.toStdString();
    return p;
}

}  // namespace

TEST(FileType, KindsAndModes) {
    QTemporaryDir d;
    TFileTypeSettings s;
    // The list only names candidates: prog.exe with printable text and an empty .zip still open
    // normally, so the content has a say too.
    s.OpenAsBinary = DefaultBinaryExtensions();
    // The length is given because the bytes include a zero, at which a plain C string would end.
    const QByteArray binary("PK\x03\x04\x00\x01", 6);
    // The columns are file name, content, expected open mode and expected kind. Mode and kind are
    // separate results: a.zip is opened as binary, yet its kind stays ftText.
    struct Case { const char* name; QByteArray bytes; TOpenAs oa; TFileType kind; } cases[] = {
        {"prog.exe", "plain printable text\r\n", oaNone, ftText},
        {"a.zip", binary, oaBinary, ftText},
        {"a.bi", binary, oaNone, ftText},             // ".bi" is followed by "n" in the list, not a blank
        {"empty.zip", "", oaNone, ftText},
        {"u.txt", Utf16("Hello\r\nworld", false), oaUnicode, ftText},
        {"b.txt", Utf16("Hello\r\nworld", true), oaUnicodeBE, ftText},
        {"s.txt", "\xFF\xFE" + Utf16("x", false), oaUnicode, ftText},
        {"readme.nfo", "\xDB\xDB ascii art", oaASCII, ftText},
        {"enc.txt", CryptHeaderMark(7) + "body", oaNone, ftCrypt512},
        {"enc2.txt", CryptHeaderMark(6) + "body", oaNone, ftCrypt256},
        {"old.txt", CryptHeaderMark(5) + "body", oaNone, ftCrypt10},
        {"plain.txt", "abc\r\n", oaNone, ftText},
    };
    for (const Case& c : cases) {
        // Not const, because IsFileType can change the name; it clears it for a missing file.
        QString name = Write(d, c.name, c.bytes);
        // Mode is input as well as output, so each case starts again from oaNone.
        TOpenAs oa = oaNone;
        QByteArray sh;
        EXPECT_EQ(IsFileType(name, oa, sh, s), c.kind) << c.name;
        EXPECT_EQ(oa, c.oa) << c.name;
        // At most the first 4096 bytes are handed back, unconverted and with any byte order mark.
        // These samples are shorter and come back whole.
        EXPECT_EQ(sh, c.bytes.left(4096)) << c.name;
    }
}

TEST(FileType, Utf16SwitchesAndIllegalControls) {
    QTemporaryDir d;
    // UTF-16-looking text that holds two zero bytes in a row.
    const QString p = Write(d, "z.txt", Utf16(QStringLiteral("ab\r\n"), false) + QByteArray(4, '\0'));
    TFileTypeSettings s;
    QByteArray sh;
    QString name = p;
    TOpenAs oa = oaNone;
    EXPECT_EQ(IsFileType(name, oa, sh, s), ftText);
    EXPECT_EQ(oa, oaNone);   // illegal control characters allowed: nothing changes
    // The same file is now refused as text. Unlike a.zip above, both results change: the kind is
    // ftBinary and the mode oaBinary.
    s.AllowIllegalCtrlChars = false;
    oa = oaNone;
    EXPECT_EQ(IsFileType(name, oa, sh, s), ftBinary);
    EXPECT_EQ(oa, oaBinary);
    // With both detections off, UTF-16 text without a mark keeps oaNone, whereas the default
    // settings gave oaUnicode for such a file.
    s.DetectUTF8 = s.DetectAll = false;
    name = Write(d, "u.txt", Utf16("Hello\r\n", false));
    oa = oaNone;
    EXPECT_EQ(IsFileType(name, oa, sh, s), ftText);
    EXPECT_EQ(oa, oaNone);   // left to the line store
}

TEST(FileType, MissingAndUnreadableFiles) {
    QTemporaryDir d;
    TFileTypeSettings s;
    QString name = d.path() + "/missing.txt";
    TOpenAs oa = oaNone;
    QByteArray sh;
    EXPECT_EQ(IsFileType(name, oa, sh, s), ftText);
    // A missing file is no error: the kind is ftText and the emptied name tells the caller.
    EXPECT_TRUE(name.isEmpty());
    name = Write(d, "locked.txt", "x");
    // Takes away all permissions, so the file exists but cannot be opened, which has to be
    // reported differently from a missing one.
    QFile::setPermissions(name, QFileDevice::Permissions());
    if (QFile(name).open(QIODevice::ReadOnly)) return;   // the tests run with rights that read everything
    QString shown;
    // The message goes to the callback, which is optional: the calls above leave it out.
    EXPECT_EQ(IsFileType(name, oa, sh, s, [&](const QString& t) { shown = t; }), ftError);
    EXPECT_FALSE(shown.isEmpty());
}

TEST(FileType, DeclaredEncodings) {
    // chosen is the encoding passed in; html and xml are the expected results of the two
    // functions, with -1 for no usable declaration. An XML declaration of UTF-16 or of an unknown
    // name is not -1: both give 50001, which is also the chosen value there.
    struct Case { const char* text; int chosen; int html; int xml; } cases[] = {
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>", 50001, 1251, -1},
        {"<head><meta charset=\"utf-8\"></head>", 50001, 65001, -1},               // the quoted HTML5 form
        {"<head><meta charset=\"windows-1251\"></head>", 50001, 1251, -1},
        {"<head><meta charset='koi8-r' /></head>", 50001, 20866, -1},
        {"<head><meta charset=shift_jis></head>", 50001, 932, -1},
        {"<head><meta charset=windows-1251></head>", 1200, 1200, -1},            // chosen UTF-16 wins
        {"<body>charset=koi8-r</body>", 50001, -1, -1},                          // not in a meta tag
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>", 50001, -1, 1251},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", 50001, -1, 50001},
        {"<?xml version='1.0' encoding='windows-1251'?>", 50001, -1, -1},      // single quotes
        {"<?xml version=\"1.0\" encoding=\"no-such\"?>", 50001, -1, 50001},
    };
    for (const Case& c : cases) {
        // Both functions see every text, so each row also checks that one does not react to the
        // other's kind of declaration.
        EXPECT_EQ(CharsetFromHtmlMeta(QString::fromLatin1(c.text), c.chosen), c.html) << c.text;
        EXPECT_EQ(EncodingFromXmlDeclaration(QString::fromLatin1(c.text), c.chosen), c.xml) << c.text;
    }
    EXPECT_EQ(IsTextCoding(""), 1);
    // The literal is split because a hex escape takes every hex digit after it, so "\xFFcd" would
    // be read as one character.
    EXPECT_EQ(IsTextCoding("ab\xFE\xFF" "cd"), 4);
    // Both marks are present: the UTF-8 one decides although it comes second, as FF FE without it
    // gives 3 below.
    EXPECT_EQ(IsTextCoding("\xFF\xFE\xEF\xBB\xBF"), 2);
    EXPECT_EQ(IsTextCoding("ab\xFF\xFE"), 3);
}

TEST(FileType, WholeFileHelpersRoundTrip) {
    QTemporaryDir d;
    const QString text = QStringLiteral("Grüße 日本\r\nzwei");
    // The mark is added by hand, since Utf16 returns the characters only.
    const QByteArray be = "\xFE\xFF" + Utf16(text, true);
    const QString p = Write(d, "be.txt", be);
    int enc = 0;
    bool bom = false;
    // The mark is reported through bom and is not part of the returned text.
    EXPECT_EQ(ReadTextFileDetect(p, enc, bom), text);
    EXPECT_EQ(enc, tfeUtf16BE);
    EXPECT_TRUE(bom);
    const QString q = d.path() + "/copy.txt";
    ASSERT_TRUE(WriteTextFileEncoded(q, text, tfeUtf16BE, true));
    QFile f(q);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares bytes, so the mark, the byte order and the CR LF must all be written exactly as in
    // the source file.
    EXPECT_EQ(f.readAll(), be);
    // Without a mark UTF-8 is recognised from the content. bom was true before this call, so it
    // must be actively set back to false.
    EXPECT_EQ(ReadTextFileDetect(Write(d, "u8.txt", text.toUtf8()), enc, bom), text);
    EXPECT_EQ(enc, tfeUtf8);
    EXPECT_FALSE(bom);
    EXPECT_EQ(ReadTextFileDetect(Write(d, "u8b.txt", "\xEF\xBB\xBF" + text.toUtf8()), enc, bom), text);
    EXPECT_TRUE(bom);
    // A missing file reads as an empty text.
    EXPECT_EQ(ReadTextFileDetect(d.path() + "/none.txt", enc, bom), QString());
}
