// The file conversion engine on byte fixtures: reading by marks and code pages, the one-kind line-break rule,
// writing by target, the extension test, backups with their modes, undo, and the files it must leave alone.
#include "app/commands/tools/FileEncodingConverter.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pass n when the bytes contain a zero: without it QByteArray(s) stops at the first zero byte, so
// "A\0" would give one byte instead of two.
QByteArray B(const char* s, int n = -1) { return n < 0 ? QByteArray(s) : QByteArray(s, n); }

// Six Cyrillic letters take two bytes each in UTF-8 and one each in Windows-1251, and have no
// place in Windows-1252, so one word serves both the successful and the refused conversions.
const QString kPrivet = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");  // "Привет"
const QByteArray kPrivet1251 = B("\xCF\xF0\xE8\xE2\xE5\xF2");
// Built from kPrivet and so placed below it: globals of one source file are initialised in the
// order they are written.
const QByteArray kPrivetUtf8 = kPrivet.toUtf8();

// Gives the permission bits with setuid, setgid and sticky, the file type masked off. A failed
// stat gives 0, so a missing file shows up as a wrong mode in the comparison rather than as a
// crash.
unsigned ModeOf(const QString& Path) {
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

}  // namespace

// Each row decodes raw file bytes with a chosen source page and checks two results: the text, and
// the flag telling whether encoding that text again would give the same bytes. Text is still
// returned when the flag is false.
TEST(FileEncodingConverter, ReadsByMarkThenByCodePageAndSaysWhenBytesWouldNotComeBack) {
    struct TCase {
        const char* What;
        QByteArray Bytes;
        int Source;
        QString Text;
        bool RoundTrips;
    };
    // Literals are split as in "\xFF\xFE" "A\0B" because a hex escape takes in every hex digit
    // after it, and A is one. That row is FF FE 41 00 42: one whole little-endian unit, "A", then
    // half a unit that is dropped, so the round trip fails.
    const TCase cases[] = {
        {"UTF-16 BE mark wins over the chosen page", B("\xFE\xFF") + Utf16(kPrivet, true), 1252, kPrivet, true},
        {"UTF-16 LE mark wins over the chosen page", B("\xFF\xFE") + Utf16(kPrivet, false), 1251, kPrivet, true},
        {"UTF-8 mark wins over the chosen page", B("\xEF\xBB\xBF") + kPrivetUtf8, 1251, kPrivet, true},
        {"automatic: UTF-8 with a multi-byte sequence", kPrivetUtf8, 50001, kPrivet, true},
        {"automatic: 7-bit text", B("plain\r\n"), 50001, QStringLiteral("plain\r\n"), true},
        {"chosen Windows-1251", kPrivet1251, 1251, kPrivet, true},
        {"chosen UTF-8", kPrivetUtf8, 65001, kPrivet, true},
        {"empty file", QByteArray(), 1201, QString(), true},
        {"only the UTF-8 mark", B("\xEF\xBB\xBF"), 50001, QString(), true},
        {"odd last byte of UTF-16", B("\xFF\xFE" "A\0B", 5), 50001, QStringLiteral("A"), false},
        {"a second mark after the first", B("\xFF\xFE\xFF\xFE" "A\0", 6), 50001, QStringLiteral("A"), false},
        {"UTF-8 mark before bytes that are not UTF-8", B("\xEF\xBB\xBF" "a\xFF"), 50001, QStringLiteral("a\uFFFD"), false},
        {"chosen UTF-8 for 8-bit bytes", kPrivet1251, 65001, QString::fromUtf8(kPrivet1251), false},
    };
    for (const TCase& c : cases) {
        // Starts as the opposite of the expected answer, so a decoder that forgets to set the flag
        // fails the row.
        bool back = !c.RoundTrips;
        EXPECT_EQ(FileEncodingConverter::DecodeFileBytes(c.Bytes, c.Source, &back), c.Text) << c.What;
        EXPECT_EQ(back, c.RoundTrips) << c.What;
    }
}

// A text with mixed line breaks has one kind converted. Pairs go first when there are any, and a
// lone CR or LF beside them stays, even if the file then still mixes kinds.
TEST(FileEncodingConverter, ChangesOnlyTheFirstKindOfLineBreakFound) {
    using N = TNewlineChoice;
    struct TCase {
        QString In;
        N Choice;
        QString Out;
    };
    // In "a\r\nb\nc" with Windows chosen, the pair is the kind picked and is already right, so the
    // lone LF stays. In "a\nb\n" there is no pair, so the LF is picked and each one becomes CR LF.
    const TCase cases[] = {
        {"a\r\nb\rc\r\n", N::Unix, "a\nb\rc\n"},      // pairs become LF, the lone CR stays
        {"a\r\nb\nc", N::Mac, "a\rb\nc"},              // pairs first; the LF stays
        {"a\r\nb\nc", N::Windows, "a\r\nb\nc"},        // pairs are there already: nothing else is touched
        {"a\nb\n", N::Windows, "a\r\nb\r\n"},
        {"a\nb\rc", N::Mac, "a\rb\rc"},
        {"a\nb\n", N::Unix, "a\nb\n"},
        {"a\rb\r", N::Windows, "a\r\nb\r\n"},
        {"a\rb\r", N::Unix, "a\nb\n"},
        {"a\r\nb", N::NoChange, "a\r\nb"},
        {"", N::Windows, ""},
    };
    // The failure message prints the input with its real line breaks, followed by the number of
    // the choice.
    for (const TCase& c : cases)
        EXPECT_EQ(FileEncodingConverter::ConvertNewlines(c.In, c.Choice), c.Out) << c.In.toStdString() << int(c.Choice);
}

// The encoder returns the bytes and reports through a flag whether the target page can hold the
// text. The mark is written for Unicode targets on request and ignored for a single-byte page.
TEST(FileEncodingConverter, WritesByTargetAndSaysWhenTheTargetCannotHoldTheText) {
    struct TCase {
        const char* What;
        QString Text;
        int Target;
        bool Bom;
        QByteArray Bytes;
        bool Holds;
    };
    const TCase cases[] = {
        {"empty to UTF-16 with mark", QString(), 1200, true, B("\xFF\xFE"), true},
        {"empty to UTF-16 BE with mark", QString(), 1201, true, B("\xFE\xFF"), true},
        {"empty to UTF-8 with mark stays empty", QString(), 65001, true, QByteArray(), true},
        {"UTF-16 BE with mark", QStringLiteral("A\u00e4"), 1201, true, B("\xFE\xFF\0A\0\xE4", 6), true},
        {"UTF-16 LE without mark", QStringLiteral("A"), 1200, false, B("A\0", 2), true},
        {"UTF-8 with mark", kPrivet, 65001, true, B("\xEF\xBB\xBF") + kPrivetUtf8, true},
        {"UTF-8 without mark", kPrivet, 65001, false, kPrivetUtf8, true},
        {"Windows-1251 ignores the mark", kPrivet, 1251, true, kPrivet1251, true},
        {"Windows-1252", QStringLiteral("\u00e4"), 1252, true, B("\xE4"), true},
        {"Cyrillic cannot be Windows-1252", kPrivet, 1252, false, QByteArray(), false},
        {"a lone surrogate cannot be UTF-8", QString(QChar(0xD800)), 65001, false, QByteArray(), false},
    };
    for (const TCase& c : cases) {
        // Preset to the wrong answer, as in the decoding test, so the encoder has to write the
        // flag itself.
        bool holds = !c.Holds;
        const QByteArray out = FileEncodingConverter::EncodeFileText(c.Text, c.Target, c.Bom, &holds);
        EXPECT_EQ(holds, c.Holds) << c.What;
        // For a refused text just the flag is checked. The empty Bytes in those rows are fillers
        // and say nothing about what the encoder returns then.
        if (c.Holds) {
            // Compared as spaced hex, so a failure shows marks and zero bytes readably.
            EXPECT_EQ(out.toHex(' '), c.Bytes.toHex(' ')) << c.What;
        }
    }
}

TEST(FileEncodingConverter, SkipsBinaryAndMediaExtensionsInAnyCase) {
    // The last extension decides, in any letter case: "a.tar.gz" is skipped for its gz.
    for (const char* skipped : {"a.zip", "photo.jpg", "photo.JPG", "Song.Mp3", "/x/y/setup.EXE", "a.tar.gz"})
        EXPECT_TRUE(FileEncodingConverter::IsSkippedExtension(QString::fromLatin1(skipped))) << skipped;
    // Near misses. "a.jpgx" and "a.pg" are a letter longer and a letter shorter than jpg, so the
    // whole extension has to match, and the dot in "/folder.zip/readme" belongs to a folder and
    // not to the file name.
    for (const char* text : {"a.TXT", "notes", "a.jpgx", "a.pg", "/folder.zip/readme"})
        EXPECT_FALSE(FileEncodingConverter::IsSkippedExtension(QString::fromLatin1(text))) << text;
}

// One batch object makes two runs and one undo. The first run mixes files to convert with a media
// file, an unchecked file and a missing one; the second shows what a later run does to the backups
// and to the undo list.
TEST(FileEncodingConverter, ConvertsWithBackupCopiesKeepingModesAndUndoPutsTheRunBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString be = dir.filePath("be.txt"), u8 = dir.filePath("u8.txt"), empty = dir.filePath("empty.txt"),
                  photo = dir.filePath("photo.JPG"), skipped = dir.filePath("skip.txt"), missing = dir.filePath("gone.txt");
    // UTF-16 bytes although the run's source page is 65001: the mark has to win here too, not just
    // in DecodeFileBytes.
    const QByteArray beBytes = B("\xFE\xFF") + Utf16(kPrivet + "\r\nx\r\n", true);
    // The length 11 is needed because of the zero bytes inside and at the end.
    const QByteArray photoBytes = B("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    PutTestFile(be, beBytes);
    PutTestFile(u8, kPrivetUtf8 + "\n");
    PutTestFile(empty, QByteArray());
    PutTestFile(photo, photoBytes);
    PutTestFile(skipped, "a\r\n");
    // A mode that a new file does not get under the common umask of 022, so the later mode checks
    // pass only if the mode is really carried over to the new file and to its backup.
    ASSERT_EQ(::chmod(QFile::encodeName(u8).constData(), 0640), 0);

    TFileConvertOptions o;
    o.SourceCodePage = 65001;
    o.TargetCodePage = 65001;
    o.Bom = true;
    o.Newline = TNewlineChoice::Unix;
    o.Backup = true;
    TFileConvertBatch batch;
    QList<int> steps;
    // The two lists run in parallel, path by path: the fifth flag is false and belongs to
    // skip.txt. The callback gets the index of the file.
    batch.Run({be, u8, empty, photo, skipped, missing}, {true, true, true, true, false, true}, o,
              [&](int i) { steps << i; });
    // Progress counts the files passed over as well: the photo, the unchecked one and the missing
    // one each give a step, so a progress bar reaches its end.
    EXPECT_EQ(steps, QList<int>({0, 1, 2, 3, 4, 5}));
    const QByteArray bom = B("\xEF\xBB\xBF");
    EXPECT_EQ(ReadTestFile(be), bom + kPrivetUtf8 + "\nx\n");
    EXPECT_EQ(ReadTestFile(u8), bom + kPrivetUtf8 + "\n");
    // Still empty although a mark was asked for, in line with the encoder's rule for empty text
    // and UTF-8.
    EXPECT_EQ(ReadTestFile(empty), QByteArray());
    EXPECT_EQ(ReadTestFile(photo), photoBytes);
    // A file skipped for its extension gets no backup either.
    EXPECT_FALSE(QFileInfo::exists(photo + ".bak"));
    EXPECT_EQ(ReadTestFile(skipped), "a\r\n");  // unchecked: not converted
    EXPECT_EQ(ReadTestFile(be + ".bak"), beBytes);
    EXPECT_EQ(ReadTestFile(u8 + ".bak"), kPrivetUtf8 + "\n");
    EXPECT_EQ(ModeOf(u8), 0640u);
    EXPECT_EQ(ModeOf(u8 + ".bak"), 0640u);
    // The empty file is listed as converted although its bytes are the same. The photo and the
    // unchecked file appear in neither this list nor the error list.
    EXPECT_EQ(batch.UndoList, QStringList({be, u8, empty}));
    EXPECT_EQ(batch.ErrorList, QStringList({missing}));

    // A second run replaces the first run's backups; one Undo brings back the state before it.
    const QByteArray afterFirst = ReadTestFile(u8);
    o.TargetCodePage = 1201;
    o.Newline = TNewlineChoice::Windows;
    // The callback may be left out. The input is now the first run's output, UTF-8 with a mark and
    // LF, so the mark has to be dropped in decoding and not carried over as a character.
    batch.Run({u8}, {true}, o);
    EXPECT_EQ(ReadTestFile(u8), B("\xFE\xFF") + Utf16(kPrivet + "\r\n", true));
    EXPECT_EQ(ReadTestFile(u8 + ".bak"), afterFirst);
    // Just the second run's file comes back: a run starts a new undo list, and be.txt and
    // empty.txt from the first run are no longer in it.
    EXPECT_EQ(batch.Undo(), QStringList({u8}));
    EXPECT_EQ(ReadTestFile(u8), afterFirst);
    EXPECT_EQ(ModeOf(u8), 0640u);
    // Undo uses the backup up, and the list is empty afterwards, so the same run cannot be undone
    // twice.
    EXPECT_FALSE(QFileInfo::exists(u8 + ".bak"));
    EXPECT_TRUE(batch.UndoList.isEmpty());
    EXPECT_EQ(ReadTestFile(be + ".bak"), beBytes);  // backups of earlier runs stay on disk
}

TEST(FileEncodingConverter, LeavesFilesAloneWhoseTextWouldChangeOrThatCannotBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cyr = dir.filePath("cyr.txt"), bad = dir.filePath("bad.txt"), locked = dir.filePath("locked.txt");
    PutTestFile(cyr, kPrivetUtf8);
    PutTestFile(bad, B("ok \xC3"));  // a cut UTF-8 sequence: the source page cannot give these bytes back
    PutTestFile(locked, "keep\n");
    ASSERT_TRUE(QDir().mkpath(locked + ".bak"));  // the backup cannot be made: nothing is written

    TFileConvertOptions o;
    o.SourceCodePage = 65001;
    o.TargetCodePage = 1252;
    // ASCII text has the same bytes in UTF-8 and in Windows-1252, so the line break is the one
    // thing a conversion would change in locked.txt.
    o.Newline = TNewlineChoice::Windows;
    TFileConvertBatch batch;
    batch.Run({cyr, bad, locked}, {true, true, true}, o);
    // Two reasons end in one list: cyr.txt decodes well but does not fit Windows-1252, and bad.txt
    // already fails the round trip through its source page. The order is that of the input.
    EXPECT_EQ(batch.NotConvertible, QStringList({cyr, bad}));
    // ASSERT rather than EXPECT, because the next check reads element 0.
    ASSERT_EQ(batch.WriteErrors.size(), 1);
    EXPECT_TRUE(batch.WriteErrors[0].startsWith(locked + ": ")) << batch.WriteErrors[0].toStdString();
    EXPECT_TRUE(batch.UndoList.isEmpty());
    EXPECT_EQ(ReadTestFile(cyr), kPrivetUtf8);
    EXPECT_EQ(ReadTestFile(bad), B("ok \xC3"));
    EXPECT_EQ(ReadTestFile(locked), "keep\n");
    EXPECT_FALSE(QFileInfo::exists(cyr + ".bak"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A conversion that replaced the path it was given would turn the link into a plain file and leave
// the target as it was. The path is resolved first, so the backup lies beside the target.
TEST(FileEncodingConverter, ALinkIsConvertedWhereItPointsAndUndoLeavesTheLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("real.txt"), link = dir.filePath("link.txt");
    PutTestFile(target, "a\r\n");
    ASSERT_TRUE(QFile::link(target, link));
    TFileConvertOptions o;
    o.SourceCodePage = 65001;
    o.TargetCodePage = 1200;
    // Newline and Backup keep their defaults, and the checks below count on both: the CR LF
    // survives and a backup is made.
    o.Bom = false;
    TFileConvertBatch batch;
    batch.Run({link}, {true}, o);
    EXPECT_EQ(ReadTestFile(target), Utf16("a\r\n", false));
    EXPECT_EQ(ReadTestFile(target + ".bak"), "a\r\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The list names the resolved target and not the link, so Undo writes to the real file.
    EXPECT_EQ(batch.UndoList, QStringList({target}));
    batch.Undo();
    EXPECT_EQ(ReadTestFile(target), "a\r\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
