// Every code page of the charset table through the store's real load and an unedited save: files that decode
// cleanly come back byte for byte, files with bytes that do not decode are counted, UTF-16 and UTF-32 without
// marks read right, and detection of undeclared text is at least as good as uchardet's alone. The fixtures
// come from fixtures/encodings/make_fixtures.py (Python's codecs; iconv for ISO-2022-CN).
#include "TextLoadStoreHost.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/unitCharsetMap.h"
#include "platform/CharsetNames.h"
#include "platform/CodePageConverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <uchardet/uchardet.h>

namespace {

struct EncodingFixture {
    QString File;
    int CodePage = 0;
    QString Kind;     // clean, broken, detect
    QString Declared; // charset name or empty
    QString Source;   // UTF-8 text of the file or empty
};

QString EncodingFixtureFolder() {
    return (QvTestSourceDir() + QStringLiteral("/tests/QvMemoControl/store/fixtures/encodings"));
}

std::vector<EncodingFixture> EncodingFixtures() {
    std::vector<EncodingFixture> list;
    const QByteArray manifest = ReadTestFile(EncodingFixtureFolder() + QStringLiteral("/manifest.tsv"));
    for (const QByteArray& line : manifest.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 5) continue;
        EncodingFixture e;
        e.File = QString::fromUtf8(f[0]);
        e.CodePage = f[1].toInt();
        e.Kind = QString::fromUtf8(f[2]);
        e.Declared = f[3] == "-" ? QString() : QString::fromUtf8(f[3]);
        e.Source = f[4] == "-" ? QString() : QString::fromUtf8(f[4]);
        list.push_back(e);
    }
    return list;
}

QString EncodingStoreText(const TQvMemoStrings& s) {
    QString t;
    for (int i = 0; i < s.Count(); ++i) {
        if (i) t += QStringLiteral("\r\n");
        t += s.Get(i);
    }
    return t;
}

// The same characters in both code pages: a detector that names an equivalent page is right.
bool ReadsTheSame(const QByteArray& bytes, int expected, int got) {
    if (expected == got) return true;
    if (got <= 0 || !IsCodePageConvertible(got)) return false;
    return CountDecodeFailures(got, bytes) == 0 && MultiByteToWide(got, bytes) == MultiByteToWide(expected, bytes);
}

int UchardetAlone(const QByteArray& bytes) {
    uchardet_t ud = uchardet_new();
    uchardet_handle_data(ud, bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(ud);
    const QString name = QString::fromLatin1(uchardet_get_charset(ud)).toLower();
    uchardet_delete(ud);
    if (name == u"ascii") return 20127;
    if (const int cp = ReadingCodePageOfCharsetName(name)) return cp;
    return CodePageOfCharsetName(name);
}

class EncodingFixtureStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TextStoreHost host;
    TQvMemoStrings store{&host};

    // codePage: an explicit page, or 50001 for the automatic choice with the host's switches.
    void Load(const EncodingFixture& e, int codePage) {
        host.FUseBOM = false;
        host.FFilePath = EncodingFixtureFolder() + u'/' + e.File;
        store.SetCodePage(std::uint32_t(codePage));
        store.LoadFromFile(host.FFilePath, true);
    }
    QByteArray SaveUnedited() {
        const QString out = dir.filePath(QStringLiteral("out.bin"));
        QFile::remove(out);
        EXPECT_TRUE(store.SaveToFile(out, nullptr));
        return ReadTestFile(out, "<missing>");
    }
};

} // namespace

// In its own code page, every clean fixture reads with no failure (and as its text, where the fixture has it)
// and saves back byte for byte; every broken one reports its failures.
TEST_F(EncodingFixtureStore, EveryCodePageReadsItsFilesAndSavesThemBackUnchanged) {
    const auto fixtures = EncodingFixtures();
    ASSERT_GT(fixtures.size(), 100u);
    for (const EncodingFixture& e : fixtures) {
        if (e.Kind == u"detect") continue;
        SCOPED_TRACE(e.File.toStdString());
        const QByteArray bytes = ReadTestFile(EncodingFixtureFolder() + u'/' + e.File);
        Load(e, e.CodePage);
        if (e.Kind == u"broken" && e.CodePage == 65001) {
            // UTF-8 keeps the bytes that are not UTF-8 and writes them back
            EXPECT_EQ(store.DecodeFailures(), 0);
            EXPECT_GT(store.KeptBytes(), 0);
            EXPECT_TRUE(store.SaveToFile(dir.filePath(QStringLiteral("back.bin")), nullptr));
            EXPECT_EQ(ReadTestFile(dir.filePath(QStringLiteral("back.bin"))), bytes);
            continue;
        }
        if (e.Kind == u"broken") {
            EXPECT_GT(store.DecodeFailures(), 0);
            continue;
        }
        EXPECT_EQ(store.DecodeFailures(), 0);
        // EBCDIC ends lines with its own byte (0x25), which the rows do not split on; the bytes still come back.
        const bool ebcdic = e.CodePage == 37 || e.CodePage == 500;
        if (!e.Source.isEmpty() && !ebcdic) {
            EXPECT_EQ(EncodingStoreText(store), QString::fromUtf8(ReadTestFile(EncodingFixtureFolder() + u'/' + e.Source)));
        }
        EXPECT_EQ(SaveUnedited(), bytes);
    }
}

// Whatever code page the automatic choice lands on (declared, detected or the default), a load that reports
// no failure saves back byte for byte (a broken file read in a single-byte page is such a load: every byte
// comes back).
TEST_F(EncodingFixtureStore, AutomaticChoiceNeverSavesBackOtherBytesSilently) {
    for (const bool detectAll : {false, true}) {
        host.FDetectAll = detectAll;
        for (const EncodingFixture& e : EncodingFixtures()) {
            SCOPED_TRACE((e.File + (detectAll ? QStringLiteral(" DetectAll") : QString())).toStdString());
            const QByteArray bytes = ReadTestFile(EncodingFixtureFolder() + u'/' + e.File);
            host.FCodePageXML = e.Declared.isEmpty() ? -1 : unitCharsetMap::CharsetToCodePage(e.Declared);
            Load(e, 50001);
            if (store.DecodeFailures() == 0) {
                EXPECT_EQ(SaveUnedited(), bytes) << "read as " << store.CodePage();
            }
            // A declared page the table knows is the one the file is read with.
            if (e.Kind != u"broken" && !e.Declared.isEmpty() && e.CodePage != 20127) {
                EXPECT_TRUE(ReadsTheSame(bytes, e.CodePage, int(store.CodePage())));
            }
        }
    }
    host.FCodePageXML = -1;
}

TEST_F(EncodingFixtureStore, WideUnicodeWithoutMarksOpensWithTheRightText) {
    host.FDetectAll = false; // the default settings: only the UTF-8 switch is on
    for (const int cp : {1200, 1201, 12000, 12001}) {
        SCOPED_TRACE(cp);
        EncodingFixture e;
        e.File = QStringLiteral("cp%1.txt").arg(cp);
        Load(e, 50001);
        EXPECT_EQ(int(store.CodePage()), cp);
        EXPECT_FALSE(host.FUseBOM);
        EXPECT_EQ(EncodingStoreText(store),
                  QString::fromUtf8(ReadTestFile(EncodingFixtureFolder() + QStringLiteral("/cp%1.utf8").arg(cp))));
        // With the mark, the same text and the mark kept for the save.
        e.File = QStringLiteral("cp%1-bom.txt").arg(cp);
        Load(e, 50001);
        EXPECT_EQ(int(store.CodePage()), cp);
        EXPECT_TRUE(host.FUseBOM);
        EXPECT_EQ(SaveUnedited(), ReadTestFile(EncodingFixtureFolder() + u'/' + e.File));
    }
}

// Undeclared natural text (and text after long ASCII runs) with DetectAll on: the load's choice reads the file
// right at least as often as uchardet alone on the whole file.
TEST_F(EncodingFixtureStore, DetectionFindsAtLeastWhatUchardetAloneFinds) {
    host.FDetectAll = true;
    int ours = 0, uchardetOnly = 0, total = 0;
    QStringList missed;
    for (const EncodingFixture& e : EncodingFixtures()) {
        if (e.Kind != u"detect") continue;
        const QByteArray bytes = ReadTestFile(EncodingFixtureFolder() + u'/' + e.File);
        ++total;
        Load(e, 50001);
        if (ReadsTheSame(bytes, e.CodePage, int(store.CodePage()))) ++ours;
        else missed << QStringLiteral("%1 as %2").arg(e.File).arg(store.CodePage());
        if (ReadsTheSame(bytes, e.CodePage, UchardetAlone(bytes))) ++uchardetOnly;
    }
    ASSERT_GT(total, 30);
    std::printf("[ detection ] %d of %d right (uchardet alone: %d); missed: %s\n", ours, total, uchardetOnly,
                qPrintable(missed.join(QStringLiteral(", "))));
    EXPECT_GE(ours, uchardetOnly);
    // The long ASCII runs hide nothing.
    for (const char* f : {"cp932-asciirun.txt", "cp1251-asciirun.txt", "cp949-asciirun.txt", "cp65001-asciirun.txt"})
        EXPECT_FALSE(missed.join(u' ').contains(QLatin1String(f))) << f;
}

// U+2028 and U+2029 end rows and come back as line breaks: such a file does not read back unchanged.
TEST_F(EncodingFixtureStore, LineSeparatorsCountAsNotReadingBack) {
    const QString file = dir.filePath(QStringLiteral("sep.txt"));
    PutTestFile(file, QByteArray("a\xE2\x80\xA8" "b\r\nc\xE2\x80\xA9" "d\r\n"));
    host.FFilePath = file;
    store.SetCodePage(65001);
    store.LoadFromFile(file, true);
    EXPECT_EQ(store.DecodeFailures(), 2);
    PutTestFile(file, QByteArray("a\r\nb\r\n"));
    store.LoadFromFile(file, true);
    EXPECT_EQ(store.DecodeFailures(), 0);
}

// A public corpus of charset test files kept outside the tree (one folder per language, each file named by its
// charset, as uchardet's own test set is): QV_CHARSET_CORPUS names its folder. The load's choice under a UTF-8
// desktop is counted against uchardet's alone.
TEST_F(EncodingFixtureStore, KeptAsideCorpusReadsAtLeastAsWellAsUchardet) {
    const QString root = qEnvironmentVariable("QV_CHARSET_CORPUS");
    if (root.isEmpty() || !QDir(root).exists()) GTEST_SKIP() << "QV_CHARSET_CORPUS names no folder";
    host.FDetectAll = true;
    host.FPlainTextIsUtf8 = true;
    int ours = 0, uchardetOnly = 0, total = 0;
    QStringList missed;
    QStringList files;
    for (const QString& lang : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& f : QDir(root + u'/' + lang).entryList(QDir::Files, QDir::Name))
            files << lang + u'/' + f;
    for (const QString& f : files) {
        // "utf-16.be": the suffix names the byte order
        const QFileInfo fi(f);
        const QString suffix = fi.suffix().toLower();
        const QString name = fi.completeBaseName().toLower() + (suffix == u"be" || suffix == u"le" ? suffix : QString());
        int expected = name == u"ascii" ? 20127 : ReadingCodePageOfCharsetName(name);
        if (!expected) expected = CodePageOfCharsetName(name);
        if (!expected || !IsCodePageConvertible(expected)) continue;
        host.FUseBOM = false;
        host.FFilePath = root + u'/' + f;
        store.SetCodePage(50001);
        store.LoadFromFile(host.FFilePath, true);
        const QByteArray bytes = ReadTestFile(host.FFilePath);
        ++total;
        if (ReadsTheSame(bytes, expected, int(store.CodePage()))) ++ours;
        else missed << QStringLiteral("%1 as %2").arg(f).arg(store.CodePage());
        if (ReadsTheSame(bytes, expected, UchardetAlone(bytes))) ++uchardetOnly;
    }
    host.FPlainTextIsUtf8 = false;
    std::printf("[ corpus ] %d of %d right (uchardet alone: %d); missed: %s\n", ours, total, uchardetOnly,
                qPrintable(missed.join(QStringLiteral(", "))));
    EXPECT_GE(ours, uchardetOnly);
}
