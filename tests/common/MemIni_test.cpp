// Memory INI file format round trips, the system's read rules, and the profile-function INI classes.
#include "common/FileWrites.h"
#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "tests/support/TestFiles.h"

#include "platform/IniText.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// Code page 0 has no mark, so its files start directly with the text.
QByteArray bomOf(int cp) {
    return cp == 1200 ? QByteArray("\xFF\xFE") : cp == 65001 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}

QStringList items(const TElWideStrings& l) {
    QStringList out;
    for (std::int64_t i = 0; i < l.Count(); ++i) out << l.Get(i);
    return out;
}

// Each test gets a fresh folder, and the file does not exist until the test writes it. The folder
// must stay declared before the path, since members are initialised in that order and the path is
// built from it.
class MemIni : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Quillon.ini"));
};

// What a file holds after one load and UpdateFile, in each encoding the callers use.
TEST_F(MemIni, UpdateFileWritesTheNormalisedFileByteForByte) {
    // The lines end in CRLF, a lone LF or a lone CR, and the last header has no line end at all.
    // The second [MISC] differs from the first just in case, so it names the same section again.
    const QString in = QStringLiteral(
        "ignored=before any header\r\n"
        "; comment\r\n"
        "  [ Misc ]  \n"
        "  Width  =   80  \r"
        "Caption=\"quoted\" ; not a comment\r\n"
        "Bare key\r\n"
        "Dup=1\r\n"
        "Dup=2\r\n"
        "\tName\xe9=Zo\xeb\r\n"
        "\r\n"
        "[Other]\r\n"
        "Empty=\r\n"
        "[MISC]\r\n"
        "Lost=yes\r\n"
        "[Last]");
    // Blanks around names and values are gone, comments and the repeated section are dropped, and
    // each section is closed by an empty line. Both Dup lines stay in order, and "Bare key" gets
    // no equals sign while "Empty=" keeps its own.
    const QString out = QStringLiteral(
        "[Misc]\r\n"
        "Width=80\r\n"
        "Caption=\"quoted\" ; not a comment\r\n"
        "Bare key\r\n"
        "Dup=1\r\n"
        "Dup=2\r\n"
        "Name\xe9=Zo\xeb\r\n"
        "\r\n"
        "[Other]\r\n"
        "Empty=\r\n"
        "\r\n"
        "[Last]\r\n"
        "\r\n");
    for (int cp : {1200, 65001, 0}) {
        PutTestFile(file, bomOf(cp) + IniText::Encode(cp, in));
        {
            TMemIniFileW ini(file, cp);
            EXPECT_EQ(ini.ReadString(QStringLiteral("misc"), QStringLiteral("DUP"), QString()), QStringLiteral("1"));
            // Lost stands under the repeated header, and its default comes back: a second block of
            // a section is ignored, not merged into the first.
            EXPECT_EQ(ini.ReadString(QStringLiteral("Misc"), QStringLiteral("Lost"), QStringLiteral("d")),
                      QStringLiteral("d"));
            // Loading alone does not count as a modification, yet the UpdateFile that follows is
            // expected to write the normalised text.
            EXPECT_FALSE(ini.Modified());
            ini.UpdateFile();
        }
        const QByteArray expected = bomOf(cp) + IniText::Encode(cp, out);
        EXPECT_EQ(ReadTestFile(file), expected) << cp;
        // Normalised output must be a fixed point: loading it and writing it again changes no
        // byte.
        TMemIniFileW again(file, cp);
        again.UpdateFile();
        EXPECT_EQ(ReadTestFile(file), expected) << "second round, code page " << cp;
    }
}

TEST_F(MemIni, EmptyValuesReadAsTheDefaultEverywhere) {
    PutTestFile(file, "\xFF\xFE" + IniText::Encode(1200, QStringLiteral(
                                                         "[S]\r\n  spaced name  =  value\r\nEmpty=\r\nNoEquals\r\n"
                                                         "Caption=&File\r\nDouble=Save && exit\r\nHex=0x1F\r\n")));
    TMemIniFileW ini(file, 1200);
    const QString S = QStringLiteral("S");
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("spaced name"), QString()), QStringLiteral("value"));
    // A key with nothing after its equals sign is treated like a missing one by the string,
    // integer and Boolean readers alike.
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("Empty"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("Empty"), 5), 5);
    EXPECT_TRUE(ini.ReadBool(S, QStringLiteral("Empty"), true));
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("NoEquals"), QStringLiteral("missing")), QStringLiteral("missing"));
    // Integers may be written in hexadecimal with 0x: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("Hex"), 0), 31);

    struct Case {
        const char* ident;
        const char* def;
        bool answer;
        const char* value;
        const char* hint;
    };
    // The answer tells whether the resulting text is non-empty, not whether the key exists:
    // Missing with the default "dflt" gives true, Empty with an empty default gives false. The
    // hint variant drops every ampersand, so "Save && exit" becomes "Save  exit" with both blanks
    // left.
    for (const Case& c : {Case{"Missing", "dflt", true, "dflt", "dflt"}, Case{"Missing", "", false, "", ""},
                          Case{"Empty", "", false, "", ""}, Case{"Caption", "", true, "&File", "File"},
                          Case{"Double", "x", true, "Save && exit", "Save  exit"}}) {
        QString v;
        EXPECT_EQ(ini.ReadWideString(S, QString::fromUtf8(c.ident), QString::fromUtf8(c.def), v), c.answer) << c.ident;
        EXPECT_EQ(v, QString::fromUtf8(c.value)) << c.ident;
        EXPECT_EQ(ini.ReadWideStringHint(S, QString::fromUtf8(c.ident), QString::fromUtf8(c.def), v), c.answer);
        EXPECT_EQ(v, QString::fromUtf8(c.hint)) << c.ident;
    }
}

// The change count tells a holder whether the content changed between two readings; Modified only says that
// something was written since the file.
TEST_F(MemIni, TheChangeCountMovesWithTheContentOnly) {
    PutTestFile(file, QByteArray("[S]\r\nA=1\r\nBare\r\nEmpty=\r\n"));
    TMemIniFileW ini(file, 65001);
    const QString S = QStringLiteral("S");
    struct Case {
        const char* what;
        std::function<void()> run;
        bool changes;
    };
    // The cases run in this order on one object, and later ones build on earlier ones: the erased
    // section T is the one added a few cases before. Giving the bare key an empty value is a
    // change because its line gains an equals sign, and reading back moves the count even though
    // the file has just been written from the same content.
    const Case cases[] = {
        {"the held value", [&] { ini.WriteString(S, "A", "1"); }, false},
        {"the held value, names in other case", [&] { ini.WriteString("s", "a", "1"); }, false},
        {"the held value as a Boolean", [&] { ini.WriteBool(S, "A", true); }, false},
        {"the held empty value", [&] { ini.WriteString(S, "Empty", ""); }, false},
        {"another value", [&] { ini.WriteString(S, "A", "2"); }, true},
        {"the value in other case", [&] { ini.WriteString(S, "A", "x"); ini.WriteString(S, "A", "X"); }, true},
        {"a value for a bare key", [&] { ini.WriteString(S, "Bare", ""); }, true},
        {"a new key", [&] { ini.WriteInteger(S, "New", 0); }, true},
        {"a new section", [&] { ini.WriteString("T", "K", "v"); }, true},
        {"a missing key deleted", [&] { ini.DeleteKey(S, "Gone"); }, false},
        {"a key deleted", [&] { ini.DeleteKey(S, "New"); }, true},
        {"a missing section erased", [&] { ini.EraseSection("Gone"); }, false},
        {"a section erased", [&] { ini.EraseSection("T"); }, true},
        {"the file written", [&] { ini.UpdateFile(); }, false},
        {"renamed without reading", [&] { ini.Rename(file, false); }, false},
        {"read back", [&] { ini.Rename(file, true); }, true},
        {"cleared", [&] { ini.Clear(); }, true},
    };
    for (const Case& c : cases) {
        // The comparison is for inequality, so a step that makes several writes may move the count
        // by more than one.
        const quint64 before = ini.ChangeCount();
        c.run();
        EXPECT_EQ(ini.ChangeCount() != before, c.changes) << c.what;
    }
    ini.Rename(file, true);
    ini.WriteString(S, "A", "1");
    EXPECT_TRUE(ini.Modified()) << "a write of the held value still counts as a write";
}

TEST_F(MemIni, WritesKeepOrderAndTheFirstSpellingOfNames) {
    PutTestFile(file, QByteArray("\xEF\xBB\xBF[Größe]\r\nWidth=1\r\nwidth=2\r\nB=3\r\n"));
    TMemIniFileW ini(file, 65001);
    // Letters are folded one to one, so GRÖSSE does not match the existing Größe and starts a
    // section of its own.
    ini.WriteString(QStringLiteral("GRÖSSE"), QStringLiteral("x"), QStringLiteral("new section"));  // no ß -> SS
    // This name does match Größe. The write goes to the first of the two width keys and leaves the
    // second at 2.
    ini.WriteString(QStringLiteral("GRÖßE"), QStringLiteral("WIDTH"), QStringLiteral("10"));
    ini.WriteInteger(QStringLiteral("größe"), QStringLiteral("New"), -4);
    ini.WriteBool(QStringLiteral("größe"), QStringLiteral("Flag"), true);
    ini.DeleteKey(QStringLiteral("Größe"), QStringLiteral("b"));
    EXPECT_TRUE(ini.Modified());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("größe"), QStringLiteral("flag")));
    TElWideStringList names;
    ini.ReadSections(names);
    // The loaded section keeps the spelling it had in the file although it was written to under
    // other spellings; the new one is appended after it.
    EXPECT_EQ(items(names), QStringList({"Größe", "GRÖSSE"}));
    ini.ReadSectionValues(QStringLiteral("Größe"), names);
    // B is gone, the first key still reads Width and not WIDTH, and New and Flag follow in the
    // order they were written.
    EXPECT_EQ(items(names), QStringList({"Width=10", "width=2", "New=-4", "Flag=1"}));
    // Only the section spelled with SS may go; Größe must survive, as the file bytes show.
    ini.EraseSection(QStringLiteral("grösse"));
    ini.UpdateFile();
    EXPECT_EQ(ReadTestFile(file), QByteArray("\xEF\xBB\xBF[Größe]\r\nWidth=10\r\nwidth=2\r\nNew=-4\r\nFlag=1\r\n\r\n"));
}

TEST_F(MemIni, KeyLookupsFollowDeletesErasesAndTheFirstOfTwoKeys) {
    PutTestFile(file, QByteArray("[A]\r\nOne=1\r\nTwo=2\r\nThree=3\r\nthree=33\r\nTextColorBk=4\r\n[B]\r\nX=9\r\n"));
    TMemIniFileW ini(file, 0);
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("THREE"), 0), 3);  // the first of the two spellings
    // Removing Two moves the lines behind it up by one, so a lookup that relied on remembered
    // positions would miss Three now.
    ini.DeleteKey(A, QStringLiteral("Two"));
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("Three"), 0), 3);  // lines after the deleted one still found
    // One delete removes one line, the first match. The lower-case three=33 stays and takes over.
    ini.DeleteKey(A, QStringLiteral("Three"));
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("Three"), 0), 33);  // now the second one
    ini.WriteInteger(A, QStringLiteral("Four"), 4);
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("four"), 0), 4);
    EXPECT_EQ(ini.ReadInteger(B, QStringLiteral("X"), 0), 9);
    ini.EraseSection(A);  // the last section found goes with it
    // The default 0 shows that a section found just before the erase is not served from memory,
    // and the next line shows that B is still found although it moved to the front.
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("Four"), 0), 0);
    EXPECT_EQ(ini.ReadInteger(B, QStringLiteral("X"), 0), 9);
    // Writing to an erased section creates it again, empty but for the new key.
    ini.WriteInteger(A, QStringLiteral("Five"), 5);
    EXPECT_EQ(ini.ReadInteger(A, QStringLiteral("Five"), 0), 5);
    // The prefix is compared without regard to case, so "fi" finds Five. X exists only in B and
    // therefore does not count for A, and a section that does not exist gives false.
    EXPECT_TRUE(ini.HasKeyWithPrefix(A, QStringLiteral("fi")));
    EXPECT_FALSE(ini.HasKeyWithPrefix(A, QStringLiteral("X")));
    EXPECT_FALSE(ini.HasKeyWithPrefix(QStringLiteral("None"), QStringLiteral("X")));
}

TEST_F(MemIni, MalformedFilesLoadAndKeepWhatTheyHold) {
    QByteArray garbage;
    // The unsigned product wraps at 32 bits and its top byte is taken, so the bytes look random
    // but are the same in each run and a failure can be repeated.
    for (int i = 0; i < 65536; ++i) garbage += char((i * 2654435761u) >> 24);
    const QString big(10 * 1024 * 1024, u'x');
    struct Case {
        const char* what;
        QByteArray data;
        int cp;
        QByteArray after;  // what UpdateFile writes
    };
    // Lines before any header are lost, so the first case leaves just the mark. The odd-byte data
    // needs its explicit length 9 because it holds NULs; its last byte is half a UTF-16 character
    // and is dropped, leaving an empty section. Eight-bit text read as UTF-16 yields no header, so
    // nothing of it remains.
    const std::vector<Case> cases = {
        {"no header", "a=1\r\nb=2\r\n", 65001, "\xEF\xBB\xBF"},
        {"lone mark", "\xFF\xFE", 1200, "\xFF\xFE"},
        {"odd byte", QByteArray("\xFF\xFE[\0S\0]\0=", 9), 1200, "\xFF\xFE" + IniText::Encode(1200, QStringLiteral("[S]\r\n\r\n"))},
        {"other encoding", "[S]\r\nK=V\r\n", 1200, QByteArray("\xFF\xFE")},
        {"long line", "[S]\r\nK=" + big.toLatin1() + "\r\n", 0, "[S]\r\nK=" + big.toLatin1() + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        PutTestFile(file, c.data);
        TMemIniFileW ini(file, c.cp);
        ini.UpdateFile();
        EXPECT_EQ(ReadTestFile(file), c.after) << c.what;
    }
    // Nothing is assumed about what the garbage turns into; the test asks only that a section
    // added to it can be written and found again.
    for (int cp : {1200, 65001, 0}) {
        PutTestFile(file, garbage);
        TMemIniFileW ini(file, cp);
        ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("V"));
        ini.UpdateFile();
        TMemIniFileW back(file, cp);
        EXPECT_EQ(back.ReadString(QStringLiteral("New"), QStringLiteral("K"), QString()), QStringLiteral("V"));
    }
}

// The keep-values mode: values come back exactly as written (blanks, form feeds), keys and names trimmed, the
// other rules as before; a file without such values reads the same in both modes.
TEST_F(MemIni, KeepValuesModeReadsValuesExactlyAndTrimsOnlyKeys) {
    const QString in = QStringLiteral("  [ Exp0 ]  \r\n  Find =  a b\u000C\r\nReplace=\u000C\r\n; note\r\n\r\n"
                                      "Options=^$\r\n[Plain]\r\nKey=v\r\n");
    PutTestFile(file, bomOf(65001) + in.toUtf8());
    // The third argument selects the mode; without it, as for the second object below, values are
    // trimmed.
    TMemIniFile keep(file, 65001, TMemIniFile::rmKeepValues);
    EXPECT_EQ(keep.ReadString("Exp0", "Find", "-"), QStringLiteral("  a b\u000C"));
    EXPECT_EQ(keep.ReadString("exp0", "Replace", "-"), QStringLiteral("\u000C"));
    EXPECT_EQ(keep.ReadString("Exp0", "Options", "-"), QStringLiteral("^$"));
    TMemIniFile trim(file, 65001);
    EXPECT_EQ(trim.ReadString("Exp0", "Find", "-"), QStringLiteral("a b"));
    // Trimming takes the form feed for a blank and leaves an empty value. TMemIniFile returns that
    // empty value and not the default "-", unlike the ReadString of TMemIniFileW in the tests
    // above.
    EXPECT_EQ(trim.ReadString("Exp0", "Replace", "-"), QString());
    for (TMemIniFile* ini : {&keep, &trim}) EXPECT_EQ(ini->ReadString("Plain", "Key", "-"), QStringLiteral("v"));
    // Written back and read again: the same values.
    keep.WriteString("Exp0", "Find", QStringLiteral(" x "));
    keep.UpdateFile();
    TMemIniFile again(file, 65001, TMemIniFile::rmKeepValues);
    EXPECT_EQ(again.ReadString("Exp0", "Find", "-"), QStringLiteral(" x "));
    // Replace was loaded but never written by the test, so this shows that untouched values
    // survive the rewrite as well.
    EXPECT_EQ(again.ReadString("Exp0", "Replace", "-"), QStringLiteral("\u000C"));
}

TEST_F(MemIni, UpdateFileReplacesAtomicallyOrRaises) {
    PutTestFile(file, "\xFF\xFE");
    // The group's read right is the one to watch: it must still be there after the file has been
    // replaced.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    TMemIniFileW ini(file, 1200);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"));
    ini.UpdateFile();
    // Qt reports the rights of the owner and of the current user separately, so both sets appear
    // here although only the owner's were set.
    EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ReadGroup);
    // Renaming without reading keeps the content and changes just the target. The target's folder
    // does not exist, so the write must raise and not fail silently.
    ini.Rename(dir.filePath(QStringLiteral("missing/dir/x.ini")), false);
    EXPECT_THROW(ini.UpdateFile(), EFCreateError);
    // Renaming with reading loads the first file again, which still holds the value from the
    // successful write.
    ini.Rename(file, true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("V"));
}

TEST(DetectBOM, RecognisesMarksAndRewindsOtherwise) {
    struct Case {
        QByteArray data;
        int answer;
        qint64 pos;
    };
    // The answers are 0 for no mark, 1 for UTF-16 little-endian, 2 for big-endian and 3 for UTF-8.
    // After a mark the position is just behind it, otherwise back at 0: two of the three UTF-8
    // bytes are no mark, so they remain to be read as data.
    for (const Case& c : {Case{"\xFF\xFE" "a", 1, 2}, Case{"\xFE\xFF", 2, 2}, Case{"\xEF\xBB\xBF", 3, 3},
                          Case{"\xEF\xBB", 0, 0}, Case{"abc", 0, 0}, Case{"a", 0, 0}}) {
        // QBuffer takes a pointer to a byte array it may change, and the case is const, hence the
        // copy.
        QByteArray data = c.data;
        QBuffer b(&data);
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(DetectBOM(b), c.answer) << c.data.toHex().constData();
        EXPECT_EQ(b.pos(), c.pos);
    }
}

// Takes over the temporary folder and file path, under a test suite name of its own.
class ProfileIniFiles : public MemIni {};

TEST_F(ProfileIniFiles, LongValuesComeBackWholeOrCutAsEachReaderSays) {
    const QString big(40000, u'v');
    {
        TIniFileUTF16 u(file);
        u.WriteString(QStringLiteral("S"), QStringLiteral("K"), big);
        // ReadString of this class cuts the 40000 characters to 2047, while ReadStringEx on the
        // next line returns them whole.
        EXPECT_EQ(u.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), big.left(2047));
        EXPECT_EQ(u.ReadStringEx(QStringLiteral("S"), QStringLiteral("K"), QString()), big);
        QString v;
        // This class answers true even for a missing key with an empty default, where TMemIniFileW
        // answers false.
        EXPECT_TRUE(u.ReadWideString(QStringLiteral("S"), QStringLiteral("Missing"), QString(), v));
        EXPECT_EQ(v, QString());
    }
    // The writing object is gone by now, so these reads depend on what reached the disk.
    TIniFileW w(file);
    EXPECT_EQ(w.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), big);
    EXPECT_EQ(w.ReadLargeString(QStringLiteral("S"), QStringLiteral("K"), QString()), big);
    EXPECT_EQ(w.ReadString(QStringLiteral("S"), QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    QString v;
    EXPECT_TRUE(w.ReadLargeWideString(QStringLiteral("S"), QStringLiteral("Missing"), QStringLiteral("d"), v));
    EXPECT_EQ(v, QStringLiteral("d"));
    // Here the answer is false because neither a value nor a default gives any text; with the
    // default "d" above it was true.
    EXPECT_FALSE(w.ReadLargeWideString(QStringLiteral("S"), QStringLiteral("Missing"), QString(), v));
    EXPECT_TRUE(w.ReadLargeWideString(QStringLiteral("S"), QStringLiteral("K"), QString(), v));
    // The length is given explicitly because the UTF-16 bytes contain NULs, at which a plain
    // literal would end.
    EXPECT_EQ(ReadTestFile(file).left(12), QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0", 12));
}

TEST_F(ProfileIniFiles, SectionValuesGrowPastTheFirstBuffer) {
    QByteArray data = "[Big]\r\n";
    for (int i = 0; i < 3000; ++i) data += "key" + QByteArray::number(i) + "=value\r\n";
    PutTestFile(file, data);
    TIniFileW w(file);
    TElWideStringList values;
    w.ReadSectionValues(QStringLiteral("big"), values);
    // An assertion that stops the test, since the next line reads index 2999 and needs all entries
    // to be there.
    ASSERT_EQ(values.Count(), 3000);
    EXPECT_EQ(values.Get(2999), QStringLiteral("key2999=value"));
    TIniFileUTF16 u(file);
    // The names alone come to 3000 * 3 letters plus 10890 digits, 19890 characters, so they cannot
    // fit.
    u.ReadSection(QStringLiteral("Big"), values);
    EXPECT_LT(values.Count(), 3000);  // its fixed 8192-character buffer cuts the name list
}

TEST_F(ProfileIniFiles, CreationMakesTheFileUtf16) {
    struct Case {
        const char* what;
        QByteArray before;
        bool exists;
        QByteArray after;
    };
    const QByteArray text = IniText::Encode(1200, QStringLiteral("[S]\r\nK=Zo\xeb\r\n"));
    // A missing file is created with just the mark. Existing text is converted with its content
    // kept, and the UTF-8 case also gets CRLF line ends and the final line end it lacked; a file
    // already in UTF-16 stays byte for byte.
    for (const Case& c : {Case{"missing", {}, false, "\xFF\xFE"},
                          Case{"ANSI", IniText::Encode(0, QStringLiteral("[S]\r\nK=Zo\xeb\r\n")), true,
                               "\xFF\xFE" + text},
                          Case{"UTF-8 with LF", "\xEF\xBB\xBF[S]\nK=Zo\xc3\xab", true, "\xFF\xFE" + text},
                          Case{"UTF-16 already", "\xFF\xFE" + text, true, "\xFF\xFE" + text}}) {
        // The cases share one path, so what the previous one left must go first.
        QFile::remove(file);
        if (c.exists) PutTestFile(file, c.before);
        TIniFileUTF16 u(file);
        EXPECT_EQ(ReadTestFile(file), c.after) << c.what;
        // Key and value both lie outside Latin-1, so a write that narrowed characters to one byte
        // would not read back.
        u.WriteString(QStringLiteral("T"), QStringLiteral("\x44f"), QStringLiteral("\x4e2d"));
        EXPECT_EQ(u.ReadString(QStringLiteral("T"), QStringLiteral("\x44f"), QString()), QStringLiteral("\x4e2d"))
            << c.what;
    }
    // The constructor itself raises, with different types: a file that cannot be created for want
    // of its folder, and a path that exists but is a folder.
    EXPECT_THROW(TIniFileUTF16(dir.filePath(QStringLiteral("no/such.ini"))), EFCreateError);
    EXPECT_THROW(TIniFileUTF16(dir.path()), EFOpenError);
}

TEST_F(ProfileIniFiles, ThreadsSharingOneObjectLoseNoWrite) {
    TIniFileUTF16 u(file);
    std::vector<std::thread> threads;
    // Each thread writes 25 keys to a section of its own, but all in the same file. If two writes
    // overlapped and one put back an older state of the file, a section or key would be missing
    // below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&u, t] {
            for (int i = 0; i < 25; ++i)
                u.WriteString(QStringLiteral("T%1").arg(t), QStringLiteral("K%1").arg(i), QString::number(i));
        });
    // A std::thread destroyed while still joinable ends the program, and the counts mean something
    // only once all writes are done.
    for (auto& th : threads) th.join();
    TElWideStringList sections;
    u.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 4);
    for (int t = 0; t < 4; ++t) {
        u.ReadSectionValues(QStringLiteral("T%1").arg(t), sections);
        EXPECT_EQ(sections.Count(), 25);
    }
}

}  // namespace

// A write queued for the writer thread (QueueUpdateFile) is what a later reader of the file sees, and a later
// write of it in the foreground is never overtaken by it. The writer is held on a write that fails (its folder is
// missing) until the foreground step has begun; the queued write of the file comes after that one.
TEST(MemIniQueued, ReadersAndForegroundWritesComeAfterTheQueuedWrite) {
    // The empty line at the end belongs to the format: it closes the section, as UpdateFile writes
    // it.
    const QByteArray queued = QByteArray("\xFF\xFE") + IniText::Encode(1200, QStringLiteral("[S]\r\nK=queued\r\n\r\n"));
    const QByteArray foreground = QByteArray("\xFF\xFE") + IniText::Encode(1200, QStringLiteral("[S]\r\nK=foreground\r\n\r\n"));
    struct {
        const char* Name;
        std::function<void(const QString& File)> Step;
        QByteArray Expected;  // the file's bytes afterwards
        QString Read;         // the value the step read, when it reads
    } cases[] = {
        {"a TMemIniFile reads it", [](const QString&) {}, queued, QStringLiteral("queued")},
        {"a foreground save of the file lands last",
         [&](const QString& File) { QvIniDetail::SaveFileAtomic(File, foreground); }, foreground, QString()},
        {"a foreground TMemIniFile update lands last",
         [](const QString& File) {
             // The object starts without a file and takes the name without reading. A load would
             // itself wait for the queued write, and the test would then no longer show that
             // UpdateFile does.
             TMemIniFile ini(QString(), 1200);
             ini.Rename(File, false);
             ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("foreground"));
             ini.UpdateFile();
         },
         foreground, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        // A reader that did not wait would find "old" here.
        PutTestFile(file, QByteArray("\xFF\xFE") + IniText::Encode(1200, QStringLiteral("[S]\r\nK=old\r\n\r\n")));
        std::promise<void> release;
        // A shared_future can be copied, so the callback can hold its own copy and be copied along
        // with it; a plain future can only be moved.
        std::shared_future<void> released = release.get_future().share();
        QvFileWrites::Queue(dir.filePath(QStringLiteral("missing/x.ini")), "x", 0, [released](const QString&) { released.wait(); });
        TMemIniFile next(QString(), 1200);
        // Again no read, so the queued content consists of the one key written next and nothing of
        // the old file.
        next.Rename(file, false);
        next.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("queued"));
        next.QueueUpdateFile();
        // The release needs a thread of its own because the step below is expected to block until
        // the writer goes on; releasing after it on this thread would never be reached. The delay
        // lets the step begin first: a step that did not wait would finish early, and the queued
        // bytes would land last.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release.set_value();
        });
        c.Step(file);
        // For the first case this constructor is the step under test: it runs while the writer is
        // still held and must return with the queued value.
        TMemIniFile read(file, 1200);
        // The releaser uses the promise by reference, so it must end before the promise leaves
        // scope.
        releaser.join();
        // Drains the queue, so the bytes compared next are final and no write is pending when the
        // folder is removed.
        QvFileWrites::Wait();
        EXPECT_EQ(ReadTestFile(file), c.Expected);
        if (!c.Read.isEmpty()) EXPECT_EQ(read.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), c.Read);
    }
}
