// Saving text: breaks per style, wrapped and filler rows, marks and encodings, the safe file replacement,
// row re-encoders.
#include "TextLoadTestRows.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoControl/textio/QvMemoTextSaver.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace QvText;

namespace {

QByteArray Save(const TestRows& rows, TQvSaveSettings s) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    TQvTextSaver::SaveTextToDevice(buf, rows, s);
    return out;
}

TQvSaveSettings Styled(int style, int cp = 1252) {
    TQvSaveSettings s;
    s.SetFlagsFromCodePage(cp);
    s.SysTextType = style;
    return s;
}

// Root passes every permission check; the folder checks run as an unprivileged user for a while.
class Unprivileged {
public:
    Unprivileged() { if (::geteuid() == 0) FActive = ::setegid(65534) == 0 && ::seteuid(65534) == 0; }
    ~Unprivileged() { if (FActive) { (void)!::seteuid(0); (void)!::setegid(0); } }
private:
    bool FActive = false;
};

} // namespace

TEST(TextSave, BreaksFollowTheStyleOrTheRowBits) {
    const TestRows rows{{"a"}, {"b", BreakCRLF}, {"c", 0}, {"d", BreakLF}, {"e", BreakCR}};
    EXPECT_EQ(Save(rows, Styled(Windows)), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(Save(rows, Styled(Unix)), "a\nb\nc\nd\ne");
    EXPECT_EQ(Save(rows, Styled(Mac)), "a\rb\rc\rd\re");
    // mixed: the bits of the following row; both or neither are CR LF
    EXPECT_EQ(Save(rows, Styled(MixedWindows)), "a\r\nb\r\nc\nd\re");
}

TEST(TextSave, WrappedRowsJoinAndFillerRowsAreLeftOut) {
    TestRows rows{{"one "}, {"two ", BreakLF, true}, {"three", BreakLF, true}, {"x", BreakLF}};
    EXPECT_EQ(Save(rows, Styled(Unix)), "one two three\nx");
    TestRows compare{{"a"}, {"", 0, false, false}, {"b", BreakLF}, {"", 0, false, false}, {"", 0, false, false}};
    EXPECT_EQ(Save(compare, Styled(MixedUnix)), "a\nb"); // no break invented by trailing filler rows
}

TEST(TextSave, MarksAndEncodings) {
    const TestRows rows{{QString::fromUtf8("\xC3\xA9")}, {"\xF0\x9F\x98\x80", BreakCRLF}};
    struct Case { int cp; bool bom; QByteArray bytes; };
    const Case cases[] = {
        {CpUtf16BE, true, Bytes({0xFE, 0xFF, 0x00, 0xE9, 0x00, 0x0D, 0x00, 0x0A, 0xD8, 0x3D, 0xDE, 0x00})},
        {CpUtf16LE, true, Bytes({0xFF, 0xFE, 0xE9, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x3D, 0xD8, 0x00, 0xDE})},
        {CpUtf16LE, false, Bytes({0xE9, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x3D, 0xD8, 0x00, 0xDE})},
        {CpUtf8, true, Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x0D, 0x0A, 0xF0, 0x9F, 0x98, 0x80})},
        {1252, true, Bytes({0xE9, 0x0D, 0x0A, '?'})}, // no mark for 8-bit text; what 1252 cannot hold is "?"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        TQvSaveSettings s = Styled(Windows, c.cp);
        s.UseBOM = c.bom;
        EXPECT_EQ(Save(rows, s), c.bytes);
    }
    TQvSaveSettings ascii = Styled(Windows, 1251);
    ascii.IsASCII = true;
    EXPECT_EQ(Save(TestRows{{QString::fromLatin1("\xE9\xFF")}}, ascii), Bytes({0xE9, 0xFF}));
    TQvSaveSettings binary = Styled(Windows, CpUtf8);
    binary.BinaryMode = true;
    binary.UseBOM = true;
    EXPECT_EQ(Save(TestRows{{"ab"}, {QString::fromLatin1("\x80"), BreakCRLF}}, binary), Bytes({'a', 'b', 0x80}));
}

// What a UTF-8 save would lose, counted without encoding: only surrogates without a partner, never a pair or a
// kept byte (written back as that byte); a pair split over two wrapped rows of one line is a pair.
TEST(TextSave, Utf8LossesAreLoneSurrogatesOnly) {
    struct Case { const char* Label; TestRows Rows; qint64 Lost; };
    const Case cases[] = {
        {"plain and a pair", {{QStringLiteral("abc \u00e9")}, {QString::fromUtf16(u"\U0001F600 x"), BreakCRLF}}, 0},
        {"kept byte", {{QString::fromUtf16(u"caf\xDCFF")}}, 0},
        {"lone high at the end", {{QString::fromUtf16(u"a\xD83D")}, {QStringLiteral("b"), BreakLF}}, 1},
        {"lone low and a lone high", {{QString::fromUtf16(u"\xDE00 \xD83D" u"z")}}, 2},
        {"pair over wrapped rows", {{QString::fromUtf16(u"a\xD83D")}, {QString::fromUtf16(u"\xDE00" u"b"), BreakLF, true}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TQvTextSaver::CountUnencodable(c.Rows, Styled(Unix, CpUtf8)), c.Lost);
        // The encoder's own count agrees.
        qsizetype lost = 0;
        QvTextCodec::Encoder(CpUtf8).Encode(c.Rows.rows[0].text, &lost);
        EXPECT_EQ(lost, QvTextCodec::Utf8Losses(c.Rows.rows[0].text));
    }
}

TEST(TextSave, DeviceErrorsAreReported) {
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    TestRows rows{{QString(300000, u'x')}};
    EXPECT_THROW(TQvTextSaver::SaveTextToDevice(full, rows, Styled(Windows)), EWriteError);
}

TEST(TextSave, FileIsReplacedKeepingItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.txt");
    PutTestFile(path, "old text that is longer than the new one");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0440), 0); // read-only stays read-only
    QString error;
    ASSERT_TRUE(TQvTextSaver::SaveToFile(path, TestRows{{"new"}, {"x", BreakLF}}, Styled(Unix), &error)) << error.toStdString();
    EXPECT_EQ(ReadTestFile(path, "<missing>"), "new\nx");
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0440u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left

    // a link is followed: the file it names gets the text, the link stays a link
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(TQvTextSaver::SaveToFile(link, TestRows{{"via link"}}, Styled(Unix), &error));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadTestFile(path, "<missing>"), "via link");

    const QString fresh = dir.filePath("new.txt");
    ASSERT_TRUE(TQvTextSaver::SaveToFile(fresh, TestRows{{"n"}}, Styled(Unix), &error));
    EXPECT_EQ(ReadTestFile(fresh, "<missing>"), "n");
}

TEST(TextSave, FailedSaveLeavesTheOriginalUntouched) {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // reachable for the unprivileged user
    const QByteArray original = "the only good copy\r\n";
    const TestRows rows{{QString(200000, u'y')}, {"z", BreakCRLF}};
    {   // a folder the user may not write to
        const QString folder = dir.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/doc.txt";
        PutTestFile(path, original);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        QString error;
        bool ok;
        {
            Unprivileged user;
            ok = TQvTextSaver::SaveToFile(path, rows, Styled(Windows), &error);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains("doc.txt")) << error.toStdString();
        EXPECT_EQ(ReadTestFile(path, "<missing>"), original);
    }
    {   // the target is a folder
        const QString path = dir.filePath("adir");
        ASSERT_TRUE(QDir().mkpath(path));
        QString error;
        EXPECT_FALSE(TQvTextSaver::SaveToFile(path, rows, Styled(Windows), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    {   // the disk fills up while writing (a file-size limit stands in for a full disk)
        const QString path = dir.filePath("big.txt");
        PutTestFile(path, original);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 100000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = TQvTextSaver::SaveToFile(path, rows, Styled(Windows), &error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith("Unable to write to")) << error.toStdString();
        EXPECT_EQ(ReadTestFile(path, "<missing>"), original);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A real full file system and a read-only one (small tmpfs mounts, which needs root): the message names the
// system's reason and the file keeps every byte.
TEST(TextSave, FullOrReadOnlyFileSystemNamesTheReason) {
    QTemporaryDir dir;
    const QString mnt = dir.filePath("fs");
    ASSERT_TRUE(QDir().mkpath(mnt));
    const QByteArray mp = QFile::encodeName(mnt);
    if (::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    struct Unmount { QByteArray p; ~Unmount() { ::umount2(p.constData(), MNT_DETACH); } } unmount{mp};
    const QByteArray original = "caf\xC3\xA9 the only good copy\n";
    const QString path = mnt + "/t.txt";
    PutTestFile(path, original);
    const TestRows rows{{QString(200000, u'y')}, {"z", BreakLF}};
    QString error;
    EXPECT_FALSE(TQvTextSaver::SaveToFile(path, rows, Styled(Unix, 65001), &error));
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_TRUE(error.contains("t.txt")) << error.toStdString();
    EXPECT_EQ(ReadTestFile(path, "<missing>"), original);
    EXPECT_EQ(QDir(mnt).entryList(QDir::Files | QDir::Hidden), QStringList{"t.txt"});
    // The same mount made read-only: the save cannot even begin, and says why.
    ASSERT_EQ(::mount("tmpfs", mp.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    error.clear();
    EXPECT_FALSE(TQvTextSaver::SaveToFile(path, TestRows{{"short"}}, Styled(Unix, 65001), &error));
    EXPECT_TRUE(error.contains("Read-only file system")) << error.toStdString();
    EXPECT_EQ(ReadTestFile(path, "<missing>"), original);
}

TEST(TextSave, RowReEncoders) {
    // text read as 1252 that really was 1251
    EXPECT_EQ(QvTextConvert::AnsiToAnsi(QString::fromLatin1("\xCF\xF0\xE8"), 1252, 1251),
              QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8"));
    EXPECT_EQ(QvTextConvert::StringToAnsi(QString::fromUtf8("a\xD0\x9F\xC3\xA9"), 1252),
              QString::fromUtf8("a?\xC3\xA9"));
    EXPECT_EQ(QvTextConvert::StringToAscii(QString::fromUtf8("\xD0\x9F!"), 1251), QString::fromLatin1("\xCF!"));
    EXPECT_EQ(QvTextConvert::AsciiToString(QString(QChar(0)) + QChar(26) + QChar(27) + QChar(0xCF) + QChar(0x4E00), 1251),
              QString::fromUtf16(u"\u25AB.\u2190\u041F\u4E00"));
}

TEST(TextSave, ByteHelpers) {
    EXPECT_EQ(StringToBinary(QString::fromUtf16(u"a\u0141\u00FF")), Bytes({'a', 0x41, 0xFF}));
    char16_t units[] = {0x1234, 0x00AB, 0};
    SwapByteOrder(units, 0); // up to the terminating zero
    EXPECT_EQ(units[0], 0x3412);
    EXPECT_EQ(units[1], 0xAB00);
    SwapByteOrder(units, 1);
    EXPECT_EQ(units[0], 0x1234);
    EXPECT_EQ(units[1], 0xAB00);
}
