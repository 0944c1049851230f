// The file side of a folder or project run: which names are taken, reading files in their kind, writing a replaced
// text back only when nothing is lost, and the raw-byte test that spares decoding files without a candidate.
#include "app/search/run/AdvSearchFiles.h"

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "common/QvPcre.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace AdvSearchFiles;

namespace AdvSearchFiles_test {

struct FilterCase {
    const char* types;
    const char* name;
    bool taken;
};

TEST(SearchFileFilter, MasksAndExtensionLists)
{
    const FilterCase cases[] = {
        {"*.txt", "notes.txt", true},
        {"*.txt", "NOTES.TXT", true},           // no case
        {"*.txt", "notes.txt.log", false},      // one mask: the whole name
        {"*.txt", "txt", false},
        {"a?c.txt", "abc.txt", true},
        {"*.*", "Makefile", true},              // with or without a dot
        {"*.*", "a.b.c", true},
        {"*.txt;*.log", "x.log", true},         // several: the extension only
        {"*.txt;*.log", "txt.md", false},
        {"*.txt;*.log", "x.lo", false},         // ".lo" must end an entry of the list
        {"*.htm,*.html", "page.HTML", true},
        {"*.htm,*.html", "page.ht", false},
        {"*.*;*.txt", "README", true},          // "*.*" anywhere in the list takes every name
        {"*.t?t;*.md", "a.tat", true},          // "?" of the list stands for one character
        {"*.txt;*.md", "noext", false},
        {"", "anything.bin", true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(TFileTypeFilter(QString::fromUtf8(c.types)).Accepts(QString::fromUtf8(c.name)), c.taken)
            << c.types << " / " << c.name;
    // The project form reads even one mask as an extension list.
    EXPECT_TRUE(TFileTypeFilter(QStringLiteral("*.txt"), true).Accepts(QStringLiteral("/p/a.TXT")));
    EXPECT_FALSE(TFileTypeFilter(QStringLiteral("*.txt"), true).Accepts(QStringLiteral("/p/a.txtx")));
}

TEST(SearchFileFilter, BinaryExtensionsAndHiddenNames)
{
    // The Kelvin sign's lower case is an ASCII "k".
    for (const char* n : {"data.bin", "A.ZIP", "x.tar", "font.ttf", "lib.dll", "a.7z", "x.BZip2", "/d/x.CLASS",
                          "a.pa\u212a"})
        EXPECT_TRUE(IsBinaryExtension(QString::fromUtf8(n))) << n;
    for (const char* n : {"bin", "a.binx", "a.b", "a.txt", "tar.gz.txt", "/d.zip/readme", "a.?ip", "a.", "a.zip2",
                          "a.bzip2bzip2", "a.z\u00efp"})
        EXPECT_FALSE(IsBinaryExtension(QString::fromUtf8(n))) << n;
    EXPECT_TRUE(IsHiddenName(u".config"));
    EXPECT_FALSE(IsHiddenName(u"config."));
}

QByteArray Le(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
    return b;
}
QByteArray Be(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
    return b;
}

struct KindCase {
    const char* name;
    QByteArray bytes;
    TFileKind kind;
    bool bom;
    QString text;
};

// Folders read ahead by other threads give the files of the one-thread walk in its order: depth first, every
// folder's files together, hidden entries, links and refused names left out, however the readers are scheduled.
TEST(SearchFileListing, FoldersReadAheadGiveTheSerialWalk)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + u'/';
    QStringList taken;
    const auto write = [&](const QString& rel, bool isTaken) {
        const QString path = root + rel;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\n");
        if (isTaken)
            taken << path;
    };
    for (int a = 0; a < 6; ++a) {
        write(QStringLiteral("a%1/top.txt").arg(a), true);
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 3; ++c)
                write(QStringLiteral("a%1/b%2/c%3/f%4.txt").arg(a).arg(b).arg(c).arg(a * 100 + b * 10 + c), true);
        write(QStringLiteral("a%1/b0/skip.zip").arg(a), false);
    }
    write(QStringLiteral(".hidden/in.txt"), false);
    write(QStringLiteral("a0/.dot.txt"), false);
    write(QStringLiteral("empty/none/x.txt"), true);
    ASSERT_EQ(::symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + "a1/loop").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(root + "a0/top.txt").constData(), QFile::encodeName(root + "link.txt").constData()), 0);
    const TFileTypeFilter filter(QStringLiteral("*.*"));
    const auto list = [&](int readers, const std::atomic<bool>* aborted = nullptr) {
        QStringList files;
        const int folders = ListFolderEach(root, filter, true, aborted, [&](QString&& f) { files << f; }, readers);
        return std::make_pair(files, folders);
    };
    const auto serial = list(0);
    QStringList sorted = serial.first, expected = taken;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(serial.second, 1 + 6 * (1 + 5 * (1 + 3)) + 2);
    // Depth first: the files under any folder stand together.
    for (const QString& f : serial.first) {
        for (QString dir = QFileInfo(f).path(); dir.size() > root.size(); dir = QFileInfo(dir).path()) {
            qsizetype first = -1, last = -1, count = 0;
            for (qsizetype i = 0; i < serial.first.size(); ++i) {
                if (serial.first[i].startsWith(dir + u'/')) {
                    first = first < 0 ? i : first;
                    last = i;
                    ++count;
                }
            }
            ASSERT_EQ(last - first + 1, count) << dir.toStdString();
        }
    }
    for (int round = 0; round < 20; ++round)
        for (int readers : {1, 3, 8})
            ASSERT_EQ(list(readers), serial) << readers;
    // Stopped from the start: nothing listed, and the readers end.
    const std::atomic<bool> aborted{true};
    EXPECT_TRUE(list(3, &aborted).first.isEmpty());
    // Only the folder itself without subfolders.
    QStringList flat;
    EXPECT_EQ(ListFolderEach(root + "a2", filter, false, nullptr, [&](QString&& f) { flat << f; }, 3), 1);
    EXPECT_EQ(flat, QStringList{root + "a2/top.txt"});
}

int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()); }

// A listed file is read whole whatever its size stands to the first read's block (the size is asked for only when
// that block fills), from its folder's kept handle or, without one, by its full path; the listing's handles close
// once its files are let go, and a file that is gone or no longer a file is refused with an error.
TEST(SearchFileReading, ListedFilesReadWholeFromTheirFoldersHandle)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + u'/';
    QDir().mkpath(root + "sub");
    std::vector<QByteArray> contents;
    QStringList paths;
    for (const qsizetype size : {0, 1, 4095, 131071, 131072, 131073, 262145, 700001}) {
        QByteArray b(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            b[i] = char('a' + (i * 7 + size) % 26);
        const QString path = root + QStringLiteral("sub/f%1.txt").arg(size);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), size);
        contents.push_back(b);
        paths << path;
    }
    const int before = OpenDescriptors();
    std::vector<TListedFile> listed;
    ListFolderEach(root, TFileTypeFilter(QStringLiteral("*.*")), true, nullptr,
                   std::function<void(TListedFile&&)>([&](TListedFile&& f) { listed.push_back(std::move(f)); }), 2);
    ASSERT_EQ(listed.size(), contents.size());
    EXPECT_GT(OpenDescriptors(), before);  // the folder is kept open for its files
    TFileBytes bytes;
    // Large files first too: the kept buffer must not carry bytes of an earlier file into a smaller one.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < listed.size(); ++k) {
            const std::size_t i = pass ? listed.size() - 1 - k : k;
            const TListedFile& f = listed[i];
            const qsizetype at = paths.indexOf(f.Path);
            ASSERT_GE(at, 0) << f.Path.toStdString();
            for (const bool checkKind : {false, true}) {
                ASSERT_TRUE(bytes.Load(*f.Folder, f.NameAt, checkKind)) << f.Path.toStdString();
                EXPECT_EQ(bytes.View(), contents[std::size_t(at)]) << f.Path.toStdString() << checkKind;
            }
            ASSERT_TRUE(bytes.Load(f.Path));
            EXPECT_EQ(bytes.View(), contents[std::size_t(at)]) << f.Path.toStdString();
        }
    }
    // A folder without a kept descriptor: its files are opened by their full paths.
    TListedFolderHandle unkept(QFile::encodeName(root + "sub/"));
    const int name = unkept.AddName("f4095.txt");
    ASSERT_EQ(unkept.Fd(), -1);
    ASSERT_TRUE(bytes.Load(unkept, name, false));
    EXPECT_EQ(bytes.Size(), 4095);
    // Gone since the listing, or a folder now: refused with the system's reason, with and without the kind asked.
    const TListedFile& gone = listed.front();
    ASSERT_TRUE(QFile::remove(gone.Path));
    EXPECT_FALSE(bytes.Load(*gone.Folder, gone.NameAt, false));
    EXPECT_FALSE(bytes.Error().isEmpty());
    EXPECT_FALSE(bytes.Load(gone.Path));
    ASSERT_TRUE(QDir().mkdir(gone.Path));
    for (const bool checkKind : {false, true}) {
        EXPECT_FALSE(bytes.Load(*gone.Folder, gone.NameAt, checkKind)) << checkKind;
        EXPECT_FALSE(bytes.Error().isEmpty()) << checkKind;
        EXPECT_EQ(bytes.Size(), 0) << checkKind;
    }
    listed.clear();
    EXPECT_EQ(OpenDescriptors(), before);
}

// A file that grows while it is read comes whole as far as it had grown: never bytes out of place.
TEST(SearchFileReading, AFileThatGrowsWhileReadGivesAPrefixOfItsBytes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.path() + "/grows.txt";
    QByteArray all(4 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i] = char('0' + (i / 4096 + i) % 64);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ASSERT_EQ(out.write(all.constData(), 100000), 100000);
    std::atomic<qsizetype> written{100000};
    std::thread writer([&] {
        for (qsizetype at = written; at < all.size(); at += 8192) {
            const qsizetype n = std::min<qsizetype>(8192, all.size() - at);
            if (out.write(all.constData() + at, n) != n)
                return;
            written = at + n;
        }
    });
    TListedFolderHandle folder(QFile::encodeName(tmp.path() + u'/'));
    const int name = folder.AddName("grows.txt");
    TFileBytes bytes;
    int reads = 0;
    for (; reads < 2000 && written < all.size(); ++reads) {
        const qsizetype least = written;
        ASSERT_TRUE(bytes.Load(folder, name, false));
        ASSERT_GE(bytes.Size(), least);
        ASSERT_EQ(bytes.View(), QByteArrayView(all).first(bytes.Size())) << reads;
    }
    writer.join();
    ASSERT_TRUE(bytes.Load(folder, name, false));
    EXPECT_EQ(bytes.View(), QByteArrayView(all));
}

TEST(SearchFileText, KindsDecodeAndGiveBackTheirBytes)
{
    const QByteArray ascii(60000, 'a');  // more plain bytes than the UTF-8 test looks at
    const QString t = QStringLiteral("caf\u00e9 \u0416\r\nx");
    const KindCase cases[] = {
        {"UTF-16 LE mark", "\xFF\xFE" + Le(t), fkUtf16LE, true, t},
        {"UTF-16 BE mark", "\xFE\xFF" + Be(t), fkUtf16BE, true, t},
        {"UTF-8 mark", "\xEF\xBB\xBF" + t.toUtf8(), fkUtf8, true, t},
        {"UTF-8", t.toUtf8(), fkUtf8, false, t},
        {"ASCII", "plain\nascii", fkAnsi, false, QStringLiteral("plain\nascii")},
        {"ASCII over two blocks and a tail", "0123456789abcdef0123456789ABCDEF\tend~\n", fkAnsi, false,
         QStringLiteral("0123456789abcdef0123456789ABCDEF\tend~\n")},
        {"1252", QByteArray("caf\xE9\r", 5), fkAnsi, false, QStringLiteral("caf\u00e9\r")},
        {"UTF-8 after the plain start", ascii + t.toUtf8(), fkUtf8, false, QString::fromLatin1(ascii) + t},
        {"1252 after the plain start", ascii + QByteArray("caf\xE9\r", 5), fkAnsi, false,
         QString::fromLatin1(ascii) + QStringLiteral("caf\u00e9\r")},
    };
    for (const KindCase& c : cases) {
        const TFileFormat f = DetectFormat(c.bytes);
        EXPECT_EQ(f.Kind, c.kind) << c.name;
        EXPECT_EQ(f.Bom, c.bom) << c.name;
        const QString text = DecodeText(c.bytes, f, 1252);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_TRUE(TextGivesBackBytes(text, c.bytes, f, 1252)) << c.name;
        QByteArray out;
        ASSERT_TRUE(EncodeText(text, f, 1252, out)) << c.name;
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

TEST(SearchFileText, FilesThatWouldLoseBytesAreRecognised)
{
    // Bad UTF-8 beyond the detection window: decoded with replacement characters, so it must not be rewritten.
    QByteArray late = QByteArray(60000, 'a');
    late.prepend("\xC3\xA9");
    late.append("\xC3(");
    // An odd last byte and a doubled mark of UTF-16.
    const QByteArray odd = "\xFF\xFE" + Le(QStringLiteral("ab")) + "z";
    const QByteArray doubled = "\xFF\xFE\xFF\xFE" + Le(QStringLiteral("ab"));
    for (const QByteArray& b : {late, odd, doubled}) {
        const TFileFormat f = DetectFormat(b);
        EXPECT_FALSE(TextGivesBackBytes(DecodeText(b, f, 1252), b, f, 1252)) << b.left(8).toHex().constData();
    }
    EXPECT_EQ(DecodeText(doubled, DetectFormat(doubled), 1252), QStringLiteral("ab"));
    // A replacement the kind cannot hold is refused, never written as "?".
    QByteArray out = "kept";
    EXPECT_FALSE(EncodeText(QStringLiteral("\u03a9"), {fkAnsi, false, 0}, 1252, out));
    EXPECT_FALSE(EncodeText(QString(QChar(0xD800)), {fkUtf8, false, 0}, 1252, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(EncodeText(QStringLiteral("\u0416"), {fkAnsi, false, 0}, 1251, out));
    EXPECT_EQ(out, "\xC6");
}

TEST(SearchFileText, RawBytesSpareFilesWithoutACandidate)
{
    const QByteArray utf8 = QStringLiteral("x Stra\u00dfe y").toUtf8();
    const QByteArray ansi = QvTextCodec::WideToCodePage(QStringLiteral("x Stra\u00dfe y"), 1252);
    const TFileFormat f8 = DetectFormat(utf8), fa = DetectFormat(ansi);
    const TRawPrefilter exact(QStringLiteral("Stra\u00dfe"), true, false, 1252);
    EXPECT_TRUE(exact.MayMatch(utf8, f8));
    EXPECT_TRUE(exact.MayMatch(ansi, fa));
    EXPECT_FALSE(exact.MayMatch(QByteArray("x Strasse y"), DetectFormat("x Strasse y")));
    const TRawPrefilter caseless(QStringLiteral("export_SYMBOL"), false, false, 1252);
    EXPECT_TRUE(caseless.MayMatch(QByteArray("a EXPORT_symbol b"), {fkAnsi, false, 0}));
    EXPECT_FALSE(caseless.MayMatch(QByteArray("a EXPORT-symbol b"), {fkAnsi, false, 0}));
    // Looked for through its rarest byte ("_"): at either end of the bytes, and never with too little room.
    for (const char* hit : {"Export_Symbol", "x\nEXPORT_SYMBOL", "export_symbolx"})
        EXPECT_TRUE(caseless.MayMatch(QByteArray(hit), {fkAnsi, false, 0})) << hit;
    for (const char* miss : {"xport_symbol", "export_symbo", "_symbol export", "export_ symbol"})
        EXPECT_FALSE(caseless.MayMatch(QByteArray(miss), {fkAnsi, false, 0})) << miss;
    // Expressions, texts with breaks and UTF-16 files are always decoded.
    EXPECT_FALSE(TRawPrefilter(QStringLiteral("a+"), true, true, 1252).Active());
    EXPECT_FALSE(TRawPrefilter(QStringLiteral("a\nb"), true, false, 1252).Active());
    EXPECT_TRUE(exact.MayMatch(QByteArray("\xFF\xFEz\0", 4), {fkUtf16LE, true, 2}));
}

// The finder steps 32 or 16 places at a time and compares a place only where its two chosen bytes stand: its
// first place must be the plain search's at every offset, near the ends of the bytes and of the wide blocks, with
// the needle's bytes spread over the text as near misses, in both cases of every letter.
TEST(SearchFileText, ByteFinderGivesThePlainSearchsFirstPlace)
{
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    const auto reference = [&](const QByteArray& hay, const QByteArray& needle, bool caseless) -> qsizetype {
        const auto eq = [&](char a, char b) { return caseless ? fold(a) == b : a == b; };
        const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), eq);
        return needle.isEmpty() || it == hay.end() ? -1 : qsizetype(it - hay.begin());
    };
    std::uint32_t seed = 12345;
    const auto rnd = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* needles[] = {"x", "EX", "__", "EXPORT_SYMBOL", "export_symbol", "__attribute__", "a@b[c",
                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const char* text : needles) {
        for (const bool caseless : {false, true}) {
            const QByteArray needle = caseless ? QByteArray(text).toLower() : QByteArray(text);
            const TByteFinder finder(needle, caseless);
            for (int round = 0; round < 300; ++round) {
                // Bytes of the needle in either case (and their neighbours under the 0x20 fold) as the filling.
                QByteArray hay(qsizetype(rnd(100)), '\0');
                for (char& c : hay) {
                    const char b = needle[qsizetype(rnd(std::uint32_t(needle.size())))];
                    const std::uint32_t k = rnd(4);
                    c = k == 0 ? char(b ^ 0x20) : k == 1 ? char('a' + rnd(26)) : b;
                }
                if (rnd(2) && hay.size() >= needle.size()) {
                    const qsizetype at = qsizetype(rnd(std::uint32_t(hay.size() - needle.size() + 1)));
                    for (qsizetype k = 0; k < needle.size(); ++k)
                        hay[at + k] = (caseless && rnd(2)) ? char(std::toupper(needle[k])) : needle[k];
                }
                ASSERT_EQ(finder.Find(hay.constData(), hay.size()), reference(hay, needle, caseless))
                    << text << " caseless " << caseless << " in \"" << hay.constData() << "\"";
            }
            // At every offset of a longer text, as its only place, with nothing read past the end (the bytes end
            // right after the needle in the last case, checked under AddressSanitizer).
            const QByteArray filler(96, '.');
            for (qsizetype at = 0; at + needle.size() <= filler.size(); ++at) {
                QByteArray hay = filler;
                hay.replace(at, needle.size(), needle);
                EXPECT_EQ(finder.Find(hay.constData(), hay.size()), at) << text;
                const QByteArray cut = hay.left(at + needle.size());
                std::unique_ptr<char[]> exact(new char[size_t(cut.size())]);
                std::memcpy(exact.get(), cut.constData(), size_t(cut.size()));
                EXPECT_EQ(finder.Find(exact.get(), cut.size()), at) << text;
                EXPECT_EQ(finder.Find(exact.get(), cut.size() - 1), -1) << text;
            }
        }
    }
    EXPECT_EQ(TByteFinder().Find("abc", 3), -1);
    EXPECT_EQ(TByteFinder("abc", false).Find("ab", 2), -1);
}

// The byte-wise run of an expression may pass a file over only where the decoded text holds no match: its answer
// must be the text search's for ASCII and UTF-8 files, and "may match" wherever the bytes are not the text's code
// points.
TEST(SearchFileText, RawBytesOfExpressionsAnswerAsTheDecodedText)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray plainWindow = QByteArray(60000, 'a') + QStringLiteral(" \u00e9 ").toUtf8();
    struct Case {
        const char* pattern;
        bool matchCase;
        QByteArray bytes;
        bool mayMatch;
    } cases[] = {
        {"\\b[A-Z]+_[A-Z]+\\(", true, "int x = FOO_BAR(1);", true},
        {"\\b[A-Z]+_[A-Z]+\\(", true, "int x = FOO_BAR (1); xFOO_BAR(2);", false},
        {"\\b[A-Z]+_[A-Z]+\\(", false, "int x = foo_bar(1);", true},
        {"^end$", true, "a\r\nend\r\nb", true},                   // CR LF ends a line as in the text
        {"^end$", true, "a\rend\rb", true},
        {"^end$", true, "a end b", false},
        {"a.b", true, QStringLiteral("a\u00e9b").toUtf8(), true},     // one character, not two bytes
        {"a..b", true, QStringLiteral("a\u00e9b").toUtf8(), false},
        {"\\x{e9}", true, QStringLiteral("caf\u00e9").toUtf8(), true},
        {"\\x{e9}", true, QByteArray("caf\xE9"), true},            // an ANSI file: decoded first
        {"\\x{e9}", true, QByteArray("cafe"), false},
        {"^X", true, bom + "X", true},                                   // the mark is no character of the text
        {"^X", true, bom + bom + "X", true},                             // a second one is dropped by the decoder
        {"^X", true, QByteArray("\xFF\xFEX\0", 4), true},            // UTF-16: always decoded
        {"\\x{e9}", true, plainWindow, true},                          // read as ANSI: decoded
        {"a(", true, "a(", true},                                        // does not compile: decoded
    };
    for (const Case& c : cases) {
        const TRawExpressionFilter f(QString::fromUtf8(c.pattern), c.matchCase, 1000000, 10000);
        EXPECT_EQ(f.MayMatch(c.bytes), c.mayMatch) << c.pattern << " in " << c.bytes.left(40).toStdString();
    }
    EXPECT_FALSE(TRawExpressionFilter(QStringLiteral("a("), true, 1000, 100).Active());
    EXPECT_FALSE(TRawExpressionFilter(QString(), true, 1000, 100).Active());  // a plain-text run
}

// Only what an expression's text says for certain: a line-bound form and the bytes every match holds; anything that
// may take a line break, look beyond the match or change the options gives nothing.
TEST(SearchFileText, WhatAnExpressionNeedsIsReadOnlyWhereCertain)
{
    struct Case {
        const char* pattern;
        bool matchCase;
        bool withinLine;
        const char* bytes;  // as a set
    } cases[] = {
        {"\\b[A-Z]+_[A-Z]+\\(", true, true, "_("},
        {"\\b[A-Z]+_[A-Z]+\\(", false, true, "_("},
        {"EXPORT_SYMBOL\\(", false, true, "_("},        // letters count only with case
        {"Ab1", true, true, "Ab1"},
        {"Ab1", false, true, "1"},
        {"foo(bar|baz)qux", true, true, "foqux"},        // alternatives inside a group: the rest still needed
        {"(?:ab)+c", true, true, "c"},
        {"ab?c*d{0,2}e{2}f+", true, true, "aef"},
        {"a+?b*+c", true, true, "ac"},
        {"a.b\\.\\$", true, true, "ab.$"},
        {"[\\w.]+@x", true, true, "@x"},
        {"a|b", true, true, ""},                          // alternatives at the top: none needed
        {"^\\s*x", true, false, ""},                      // \s takes a break
        {"a[^b]c", true, false, ""},
        {"a\\nb", true, false, ""},
        {"a\\x0ab", true, false, ""},
        {"[[:space:]]x", true, false, ""},
        {"(?i)abc", true, false, ""},
        {"(?s)a.b", true, false, ""},
        {"(*CR)a", true, false, ""},
        {"a(?=\\n)", true, false, ""},
        {"(a)\\1", true, false, ""},
        {"a\\Qb\\E", true, false, ""},
        {"a{", true, false, ""},
        {"a\tb", true, false, ""},
        {"caf\u00e9", true, false, ""},
    };
    for (const Case& c : cases) {
        const TExpressionNeeds n = ReadExpressionNeeds(QString::fromUtf8(c.pattern), c.matchCase);
        EXPECT_EQ(n.WithinLine, c.withinLine) << c.pattern;
        QByteArray got = n.Bytes, want(c.bytes);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.pattern << " case " << c.matchCase;
    }
    // The rarer byte is looked for first.
    EXPECT_EQ(ReadExpressionNeeds(QStringLiteral("e;Q"), true).Bytes.front(), 'Q');
}

// What stands beside a needed byte: only a single character or class next to it, taken at least once; anything
// zero-width, optional, a group or "." in between leaves that side open.
TEST(SearchFileText, NeighboursOfANeededByteAreReadOnlyWhereCertain)
{
    struct Case {
        const char* pattern;
        bool matchCase;
        const char* sides;  // per entry: byte, then "<" and the bytes before, ">" and the bytes after, "|" between
        const char* taken;  // bytes taken on either known side ...
        const char* refused;  // ... and refused there
    } cases[] = {
        {"\\b[A-Z]+_[A-Z]+\\(", true, "_<>|(<", "AMZ\x80\xff", "az_(0 \n\r"},
        {"[a-c]_[a-c]", false, "_<>", "aAcC", "dD_"},
        {"\\w_\\d", true, "_<>", "9", "-( "},
        {"[\\]x-]_", true, "_<", "]x-", "yw"},
        {"x_", false, "_<", "xX", "y"},
        {"a_+a", false, "_<|_>", "aA", "_b"},   // repeated: its first place and its last, apart
        {"a*_b?", true, "", "", ""},
        {"(a)_.", true, "", "", ""},
        {"a\\b_", true, "", "", ""},
        {"a._", true, "", "", ""},
        {"[a\\.-z]_", true, "", "", ""},   // a range from an escape: not read
        {"a_|b_", true, "", "", ""},
    };
    for (const Case& c : cases) {
        const TExpressionNeeds n = ReadExpressionNeeds(QString::fromUtf8(c.pattern), c.matchCase);
        std::string got;
        for (const TByteNeighbours& b : n.Neighbours) {
            if (!got.empty())
                got += '|';
            got += b.Byte;
            if (b.BeforeKnown)
                got += '<';
            if (b.AfterKnown)
                got += '>';
            for (const unsigned char t : std::string(c.taken)) {
                EXPECT_TRUE(!b.BeforeKnown || b.Before[t]) << c.pattern << " before " << int(t);
                EXPECT_TRUE(!b.AfterKnown || b.After[t]) << c.pattern << " after " << int(t);
            }
            for (const unsigned char r : std::string(c.refused)) {
                EXPECT_FALSE(b.BeforeKnown && b.Before[r]) << c.pattern << " before " << int(r);
                EXPECT_FALSE(b.AfterKnown && b.After[r]) << c.pattern << " after " << int(r);
            }
        }
        EXPECT_EQ(got, c.sides) << c.pattern;
    }
}

// Matches of the 16-bit search of the decoded text, stepping as the engine does.
std::vector<std::pair<qsizetype, qsizetype>> TextMatches(const QString& pattern, bool matchCase, const QString& text)
{
    QvPcre re;
    EXPECT_TRUE(re.Compile(pattern, QvPcre::MultiLine | QvPcre::NewlineAnyCrlf | QvPcre::UnicodeProperties |
                                        (matchCase ? 0u : QvPcre::CaseLess)));
    QvPcreMatcher m(re);
    std::vector<std::pair<qsizetype, qsizetype>> out;
    qsizetype pos = 0;
    bool notEmpty = false;
    while (m.Find(text, pos, -1, notEmpty) == QvPcre::Status::Match) {
        out.emplace_back(m.Start(), m.Length());
        pos = m.Start() + m.Length();
        notEmpty = m.Length() == 0;
    }
    return out;
}

// The matches the bytes of an ASCII file give are exactly those of its decoded text, line by line or over the
// whole text, whatever its breaks; for UTF-8 the answer is the text's and no places are given.
TEST(SearchFileText, RawMatchesAreTheDecodedTextsMatches)
{
    const QByteArray code =
        "#define FOO_BAR(x) x\n"
        "int main() { return FOO_BAR(1) + A_B(2)+xC_D(3); }\n"
        "\n"
        "  END_IF( END_IF(\n"
        "_lower_case(y); HEX_0x(); Z_Z(\n"
        "last_LINE_X(";
    const char* patterns[] = {"\\b[A-Z]+_[A-Z]+\\(", "_[a-z]+\\(", "^\\w+", "\\($", "x*", "\\bint\\b",
                              "a|_", "[A-Z]_[A-Z]\\(", "\\(\\w", "\\w\\(", "_+\\w", "[_A-Z]_+[(\\w]",
                              "[A-Z](\\(|_)", "E_I[F]\\(", "\\d\\)", "R\\(\\d"};
    QList<QByteArray> subjects;
    for (const char* br : {"\n", "\r\n", "\r"}) {
        QByteArray b = code;
        b.replace("\n", br);
        subjects << b << QByteArray("\xEF\xBB\xBF") + b;
    }
    subjects << QByteArray("FOO_BAR(") << QByteArray("x") << QByteArray(70000, 'A') + "_B(\n"
             << QByteArray("_(\n(_\nA_\n_A\n(1)\nEND_IF(") << QByteArray("(A\r_B(\r\nR(2)_\n\n_");
    for (const char* pattern : patterns) {
        for (const bool matchCase : {true, false}) {
            const TRawExpressionFilter f(QString::fromLatin1(pattern), matchCase, 1000000, 10000);
            ASSERT_TRUE(f.Active());
            for (const QByteArray& b : subjects) {
                const QString text = DecodeText(b, DetectFormat(b), 1252);
                const auto want = TextMatches(QString::fromLatin1(pattern), matchCase, text);
                TRawMatches got;
                EXPECT_EQ(f.MayMatch(b, &got), !want.empty()) << pattern;
                EXPECT_TRUE(got.Complete) << pattern;
                EXPECT_EQ(got.Spans, want) << pattern << " case " << matchCase << " in " << b.left(30).toStdString();
                EXPECT_EQ(got.Skip, b.startsWith("\xEF\xBB\xBF") ? 3 : 0);
            }
        }
    }
    // UTF-8 beyond ASCII: the answer only, from lines that hold the needed bytes (a bad sequence there: decoded).
    const TRawExpressionFilter f(QStringLiteral("\\b[A-Z]+_[A-Z]+\\("), true, 1000000, 10000);
    struct Utf8Case {
        QByteArray bytes;
        bool mayMatch;
    } utf8[] = {
        {QStringLiteral("caf\u00e9 FOO_BAR(1)\n").toUtf8(), true},
        {QStringLiteral("caf\u00e9 FOO_BAR (1)\n\u00e9_(").toUtf8(), false},
        {QStringLiteral("\u00e9FOO_BAR(1)").toUtf8(), false},         // a letter before it: no \b there
        {QStringLiteral("\u00e9 FOO_BAR(1)").toUtf8(), true},
        {QStringLiteral("\u00e9\nx FOO_BAR(").toUtf8() + "\xC3", true},  // bad UTF-8 on its line: decoded
    };
    for (const Utf8Case& c : utf8) {
        TRawMatches got;
        EXPECT_EQ(f.MayMatch(c.bytes, &got), c.mayMatch) << c.bytes.toStdString();
        EXPECT_FALSE(got.Complete);
    }
    // A character of several bytes beside the needed byte: case ignored, the Kelvin sign is a "k".
    const QString kelvin = QStringLiteral("[a-z]_[a-z]\\(");
    const TRawExpressionFilter caseless(kelvin, false, 1000000, 10000);
    for (const QString& text : {QStringLiteral("\u00e9 \u212A_x(\n"), QStringLiteral("\u00e9 \u212A_ x(\n")})
        EXPECT_EQ(caseless.MayMatch(text.toUtf8()), !TextMatches(kelvin, false, text).empty()) << text.toStdString();
    EXPECT_FALSE(TextMatches(kelvin, false, QStringLiteral("\u212A_x(")).empty());
}

// Expressions put together at random from the pieces the needs reading takes or refuses, over ASCII texts of the
// bytes they name: the byte run's matches are always those of the decoded text.
TEST(SearchFileText, RandomExpressionsFindTheDecodedTextsMatchesInTheBytes)
{
    const char* pieces[] = {"A", "a", "_", "\\(", "Z", "[A-Z]", "[a-c_]", "[\\]_-]", "\\w", "\\d", "+", "*",
                            "?", "{2}", "{0,1}", ".", "\\b", "^", "$", "(?:", ")", "|", "1"};
    const char bytes[] = "Aa_(Z1c] \n\r-b";
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int compared = 0, withNeighbours = 0;
    for (int round = 0; round < 20000; ++round) {
        QString pattern;
        for (std::uint32_t k = 0, n = 1 + next(6); k < n; ++k)
            pattern += QString::fromLatin1(pieces[next(std::size(pieces))]);
        QvPcre re;
        if (!re.Compile(pattern, QvPcre::MultiLine | QvPcre::NewlineAnyCrlf))
            continue;
        QByteArray subject;
        for (std::uint32_t k = 0, n = next(40); k < n; ++k)
            subject += bytes[next(sizeof(bytes) - 1)];
        for (const bool matchCase : {true, false}) {
            const TRawExpressionFilter f(pattern, matchCase, 1000000, 10000);
            if (!f.Active())
                continue;
            withNeighbours += f.Needs().Neighbours.empty() ? 0 : 1;
            const auto want = TextMatches(pattern, matchCase, QString::fromLatin1(subject));
            TRawMatches got;
            EXPECT_EQ(f.MayMatch(subject, &got), !want.empty()) << pattern.toStdString();
            EXPECT_EQ(got.Spans, want) << pattern.toStdString() << " case " << matchCase << " in "
                                       << subject.toStdString();
            ++compared;
        }
    }
    // The pieces make enough expressions whose lines are filtered by what stands beside a byte.
    EXPECT_GT(withNeighbours, compared / 20);
}

}  // namespace AdvSearchFiles_test
