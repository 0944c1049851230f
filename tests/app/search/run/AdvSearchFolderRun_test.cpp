// Folder and project runs end to end with a recording driver: files in every kind and break style keep all but the
// replaced bytes, backups, what is never searched, files a replace must leave alone, results in walk order, a
// preview's unchecked file, an expression that does not compile, abort, and freeing a run that waits.
#include "FakeSearchDriver.h"

#include "app/search/run/AdvSearchFiles.h"

#include "QvMemoControl/textio/QvMemoTextCodec.h"
#include "QvMemoControl/textio/QvMemoTextLoader.h"
#include "platform/AnsiCodePage.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <tuple>

#include <sys/stat.h>

namespace AdvSearchFolderRun_test {

QByteArray Bytes(const QString& text, AdvSearchFiles::TFileKind kind, bool bom, int cp)
{
    QByteArray out;
    EXPECT_TRUE(AdvSearchFiles::EncodeText(text, {kind, bom, 0}, cp, out));
    return out;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TAdvSearchOptions FolderOptions(const QString& folder, const QString& find, const QString& repl, bool replace)
{
    TAdvSearchOptions o;
    o.bFolder = true;
    o.bSubFolders = true;
    o.sFolder = folder;
    o.sFileTypes = QStringLiteral("*.*");
    o.sFind = find;
    o.sReplace = repl;
    o.bReplace = replace;
    o.bCase = true;
    o.bListItemsFound = o.bListItemsReplaced = true;
    return o;
}

// The rows the editor makes of a text when it loads it (CR, LF and CR LF end a row).
QStringList EditorRows(const QString& text)
{
    struct TRows final : TQvTextSink {
        QStringList Rows;
        void Clear() override { Rows.clear(); }
        void AddRow(QString&& t, unsigned) override { Rows << std::move(t); }
        int Count() const override { return int(Rows.size()); }
        bool LastRowEmpty() const override { return Rows.isEmpty() || Rows.back().isEmpty(); }
        unsigned LastRowBreak() const override { return 0; }
        void SetLastRowBreak(unsigned) override {}
        void AppendToLastRow(const QString& t) override { Rows.back() += t; }
    } sink;
    TQvTextLoader::SplitText(text, sink, false, true, false);
    return sink.Rows;
}

// Texts whose lines end in every way, for the line and column tests: a CR or a CR LF pair on each side of the
// engine's 8-unit blocks, a CR as the last unit, hits right after a break and at the ends of lines.
std::vector<std::pair<const char*, QString>> BreakTexts()
{
    QString edges;
    const char* breaks[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r"};
    for (int k = 0; k < 20; ++k)
        edges += QString(k, u'x') + (k % 3 ? QStringLiteral("alpha") : QString()) + QString::fromLatin1(breaks[k % 5]);
    edges += QStringLiteral("alpha\r");
    return {{"lf", QStringLiteral("alpha one\nbeta alpha\n\nlast alpha")},
            {"crlf", QStringLiteral("alpha one\r\nbeta alpha\r\n\r\nlast alpha\r\n")},
            {"cr", QStringLiteral("\ralpha one\rbeta alpha\r\rlast alpha")},
            {"mixed", QStringLiteral("alpha\r\nbeta alpha\rgamma\nALPHA\r\r\nalpha\n\ralpha")},
            {"edges", edges}};
}

class SearchFolderRunTest : public ::testing::Test {
protected:
    // A desktop of an 8-bit locale unless a test says otherwise: an ASCII file is then written back in the ANSI
    // page (on a UTF-8 desktop in UTF-8).
    void SetUp() override
    {
        for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) Saved.emplace_back(name, qgetenv(name));
        qunsetenv("LC_ALL");
        qunsetenv("LC_CTYPE");
        qputenv("LANG", "C");
    }
    void TearDown() override
    {
        AnsiCodePage::SetSystemAnsiCodePage(0);
        for (const auto& [name, value] : Saved) value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    std::vector<std::pair<const char*, QByteArray>> Saved;
    QString Path(const QString& rel) const { return Dir.path() + u'/' + rel; }
    bool Run(int searchers = 0)
    {
        TAdvSearchThread run(Driver, nullptr, true);
        run.SetSearcherCount(searchers);
        if (!Places.empty())
            run.SetPreviewPlaces(Places);
        run.Start();
        const bool ended = Driver.RunToEnd();
        EXPECT_EQ(Driver.WrongThread, 0);
        return ended;
    }
    QTemporaryDir Dir;
    TFakeSearchDriver Driver;
    std::vector<TPreviewPlace> Places;
};

TEST_F(SearchFolderRunTest, EveryKindAndBreakKeepsAllButTheReplacedBytes)
{
    using namespace AdvSearchFiles;
    struct Kind {
        const char* name;
        TFileKind kind;
        bool bom;
    };
    const Kind kinds[] = {{"le-bom", fkUtf16LE, true}, {"le", fkUtf16LE, false}, {"be-bom", fkUtf16BE, true},
                          {"be", fkUtf16BE, false},    {"u8-bom", fkUtf8, true},    {"u8", fkUtf8, false},
                          {"ansi", fkAnsi, false}};
    const char* breaks[] = {"\r\n", "\n", "\r"};
    // Each ANSI page with a text of its own: the run reads kind 1 through the system's ANSI page.
    for (const auto& [cp, word] : {std::pair{1252, QStringLiteral("caf\u00e9")}, {1251, QStringLiteral("\u0416\u0443\u043a")}}) {
        AnsiCodePage::SetSystemAnsiCodePage(cp);
        const QString folder = Path(QString::number(cp));
        std::vector<std::pair<QString, QByteArray>> expected;
        std::size_t hits = 0;
        for (const Kind& k : kinds) {
            for (const char* br : breaks) {
                const QString b = QString::fromLatin1(br);
                const QString text = QStringLiteral("one alpha") + b + word + QStringLiteral(" Alpha alpha") + b + QStringLiteral("end");
                const QString name = folder + QStringLiteral("/%1-%2.txt").arg(QString::fromLatin1(k.name)).arg(b.size() == 2 ? "crlf" : b == "\n" ? "lf" : "cr");
                Write(name, Bytes(text, k.kind, k.bom, cp));
                QString after = text;
                // UTF-16 without a mark reads as 8-bit text, where the UTF-16 find text never occurs: untouched.
                if (k.kind == fkAnsi || k.kind == fkUtf8 || k.bom)
                    after.replace(QStringLiteral("alpha"), QStringLiteral("omega")), hits += 2;
                expected.emplace_back(name, Bytes(after, k.kind, k.bom, cp));
            }
        }
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(folder, QStringLiteral("alpha"), QStringLiteral("omega"), true);
        ASSERT_TRUE(Run());
        EXPECT_TRUE(Driver.End.ErrorMessage.isEmpty()) << Driver.End.ErrorMessage.toStdString();
        EXPECT_EQ(Driver.Items.size(), hits) << cp;
        for (const auto& [name, bytes] : expected)
            EXPECT_EQ(ReadTestFile(name).toHex().toStdString(), bytes.toHex().toStdString()) << name.toStdString();
    }
}

// An expression's hits in an ASCII or UTF-8 file come from its bytes, in UTF-16 from the decoded text: the same text
// gives the same hits either way, whatever its breaks, with matches at the file's first and last places, at a line's
// ends, beside characters of several bytes, and more of them in one file than a report holds.
TEST_F(SearchFolderRunTest, AnExpressionsHitsAreTheSameInEveryKindAndBreak)
{
    using namespace AdvSearchFiles;
    struct Kind {
        const char* name;
        TFileKind kind;
        bool bom;
    };
    const Kind kinds[] = {{"u8", fkUtf8, false}, {"u8-bom", fkUtf8, true}, {"ansi", fkAnsi, false},
                          {"le-bom", fkUtf16LE, true}, {"be-bom", fkUtf16BE, true}};
    using THit = std::tuple<int, int, int, QString, int>;
    for (const bool ascii : {true, false}) {
        std::vector<THit> lfHits;
        for (const char* br : {"\n", "\r\n", "\r"}) {
            const QString b = QString::fromLatin1(br);
            QStringList lines = {QStringLiteral("FOO_BAR( first"), QStringLiteral("x FOO_BAR(1) + A_B(2)+xC_D(3) Z_Z(Z_Z("),
                                 QStringLiteral("_( (_ A_ _A lower_case( A_b( a_B("), QStringLiteral("(A_B("),
                                 QString(300, u'x') + QStringLiteral(" LONG_LINE(") + QString(100, u'y'),
                                 QStringLiteral("A_B(").repeated(600)};
            if (!ascii)
                lines << QStringLiteral("caf\u00e9 \u00e9A_B( \u00c9_B( A_\u00c9( \u00e9 A_B(");  // (\u00e9 is a letter: no \b after it)
            lines << QStringLiteral("END_IF(");
            const QString text = lines.join(b);
            const QString folder = Path(QStringLiteral("%1-%2").arg(ascii).arg(b.size() == 2 ? "crlf" : b == "\n" ? "lf" : "cr"));
            for (const Kind& k : kinds)
                if (ascii || k.kind != fkAnsi)  // 1252 holds the text, but its bytes are not UTF-8 and are decoded
                    Write(folder + QStringLiteral("/%1.txt").arg(QString::fromLatin1(k.name)), Bytes(text, k.kind, k.bom, 1252));
            AnsiCodePage::SetSystemAnsiCodePage(1252);
            Driver = TFakeSearchDriver();
            Driver.Options = FolderOptions(folder, QStringLiteral("\\b[A-Z]+_[A-Z]+\\("), {}, false);
            Driver.Options.bRegular = true;
            ASSERT_TRUE(Run(2));
            std::map<QString, std::vector<THit>> hits;
            for (const TSearchResultItem& i : Driver.Items)
                hits[QFileInfo(i.File).baseName()].emplace_back(i.Line, i.PosX, i.Len, i.LineText, i.TextOffset);
            const std::vector<THit>& want = hits[QStringLiteral("le-bom")];
            ASSERT_EQ(want.size(), 608u + (ascii ? 0 : 1)) << br;
            // Lines end at CR, LF or CR LF, as the editor splits the file: the same lines and line texts whatever
            // the break.
            EXPECT_EQ(std::get<0>(want.front()), 0);
            EXPECT_EQ(std::get<1>(want.front()), 0);
            EXPECT_EQ(std::get<0>(want.back()), int(lines.size()) - 1);
            if (lfHits.empty())
                lfHits = want;
            EXPECT_EQ(want, lfHits) << "break " << b.size() << (b == "\r" ? " (CR)" : "");
            for (const auto& [name, got] : hits)
                EXPECT_EQ(got, want) << name.toStdString() << " ascii " << ascii << " break " << b.size();
            EXPECT_EQ(hits.size(), ascii ? 5u : 4u);
        }
    }
}

// A hit's line, column and line text are those of the row the editor shows when it opens the file, whatever breaks
// the file has, in every kind and on each way a file is searched: a literal through its bytes, an expression whose
// matches come from the bytes (with needed bytes, and without), and the decoded text (UTF-16, non-ASCII UTF-8).
TEST_F(SearchFolderRunTest, HitsAreOnTheRowsTheEditorShows)
{
    using namespace AdvSearchFiles;
    struct Kind {
        const char* name;
        TFileKind kind;
        bool bom;
        bool wide;  // a character beyond ASCII in the first line
    };
    const Kind kinds[] = {{"u8", fkUtf8, false, false}, {"u8-wide", fkUtf8, false, true}, {"ansi", fkAnsi, false, false},
                          {"le", fkUtf16LE, true, false}, {"be", fkUtf16BE, true, true}};
    struct Mode {
        const char* find;
        bool regex, caseSensitive;
    };
    const Mode modes[] = {{"alpha", false, true}, {"ALPHA", false, false}, {"al+pha", true, true},
                          {"alpha|qqq", true, false}};
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    for (const auto& [textName, base] : BreakTexts()) {
        const QString folder = Path(QString::fromLatin1(textName));
        std::map<QString, QString> texts;
        for (const Kind& k : kinds) {
            const QString text = k.wide ? QStringLiteral("\u00e9 ") + base : base;
            texts[QString::fromLatin1(k.name)] = text;
            Write(folder + QStringLiteral("/%1.txt").arg(QString::fromLatin1(k.name)), Bytes(text, k.kind, k.bom, 1252));
        }
        for (const Mode& m : modes) {
            Driver = TFakeSearchDriver();
            Driver.Options = FolderOptions(folder, QString::fromLatin1(m.find), {}, false);
            Driver.Options.bRegular = m.regex;
            Driver.Options.bCase = m.caseSensitive;
            ASSERT_TRUE(Run(2));
            std::map<QString, std::vector<std::tuple<int, int, QString>>> got, want;
            for (const TSearchResultItem& i : Driver.Items) {
                got[QFileInfo(i.File).baseName()].emplace_back(i.Line, i.PosX, i.LineText);
                EXPECT_EQ(i.Len, 5);
            }
            for (const auto& [name, text] : texts) {
                const QStringList rows = EditorRows(text);
                for (int y = 0; y < rows.size(); ++y) {
                    const Qt::CaseSensitivity cs = m.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
                    for (qsizetype x = rows[y].indexOf(u"alpha", 0, cs); x >= 0; x = rows[y].indexOf(u"alpha", x + 5, cs))
                        want[name].emplace_back(y, int(x), rows[y]);
                }
            }
            for (const auto& [name, hits] : want)
                EXPECT_EQ(got[name], hits) << textName << " " << name.toStdString() << " " << m.find;
            EXPECT_EQ(got.size(), want.size()) << textName << " " << m.find;
        }
    }
}

// A replace over files with CR, CR LF and mixed breaks changes exactly the bytes it found, keeps every break as it
// was, and lists each replacement on the row of the new text the editor shows, also where the replacement itself
// holds a CR.
TEST_F(SearchFolderRunTest, AReplaceKeepsTheBreaksAndListsTheRowsOfTheNewText)
{
    using namespace AdvSearchFiles;
    const std::pair<TFileKind, bool> kinds[] = {{fkUtf8, false}, {fkUtf16LE, true}};
    for (const auto& [textName, text] : BreakTexts()) {
        for (const char* replacement : {"OMEGA", "x\ry"}) {
            for (const bool regex : {false, true}) {
                const QString folder = Path(QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(textName)).arg(replacement[1] == '\r').arg(regex));
                for (const auto& [kind, bom] : kinds)
                    Write(folder + QStringLiteral("/%1.txt").arg(int(kind)), Bytes(text, kind, bom, 1252));
                Driver = TFakeSearchDriver();
                Driver.Options = FolderOptions(folder, QStringLiteral("alpha"), QString::fromLatin1(replacement), true);
                Driver.Options.bRegular = regex;
                ASSERT_TRUE(Run(2));
                QString expected = text;
                expected.replace(QStringLiteral("alpha"), QString::fromLatin1(replacement));
                const QStringList rows = EditorRows(expected);
                for (const auto& [kind, bom] : kinds)
                    EXPECT_EQ(ReadTestFile(folder + QStringLiteral("/%1.txt").arg(int(kind))), Bytes(expected, kind, bom, 1252))
                        << textName << " " << kind;
                ASSERT_EQ(Driver.Items.size(), 2 * std::size_t(text.count(QStringLiteral("alpha"))));
                for (const TSearchResultItem& i : Driver.Items) {
                    ASSERT_GE(i.Line, 0);
                    ASSERT_LT(i.Line, rows.size()) << textName;
                    // The replacement's first row: the line text runs from the row's start to the end of that row.
                    const QString head = QString::fromLatin1(replacement).section(u'\r', 0, 0);
                    EXPECT_EQ(rows[i.Line].mid(i.PosX, head.size()), head) << textName << " line " << i.Line;
                    EXPECT_TRUE(i.LineText.startsWith(rows[i.Line].left(i.PosX))) << textName << " line " << i.Line;
                }
            }
        }
    }
}

// An expression that changes the breaks themselves: the file gets exactly the new breaks, and each replacement is
// listed on its row of the new text.
TEST_F(SearchFolderRunTest, ReplacingBreaksListsTheRowsOfTheNewText)
{
    using namespace AdvSearchFiles;
    struct Case {
        const char *before, *find, *replace, *after;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", "\\n", "", "a\rb\rc", {1, 2}},                             // CR LF to CR
        {"a\r\nb\r\nc", "\\r", "", "a\nb\nc", {0, 1}},                             // CR LF to LF
        {"a\rb\nc\r\nd", "\\r\\n|\\r|\\n", "\\r\\n", "a\r\nb\r\nc\r\nd", {0, 1, 2}},  // all to CR LF
        {"a\nb\nc", "\\n", "\\r", "a\r\nb\r\nc", {0, 1}},                          // an escaped break writes CR LF
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const auto& [kind, bom] : {std::pair{fkUtf8, false}, std::pair{fkUtf16LE, true}}) {
            const QString folder = Path(QString::number(n++));
            Write(folder + "/a.txt", Bytes(QString::fromLatin1(c.before), kind, bom, 1252));
            Driver = TFakeSearchDriver();
            Driver.Options = FolderOptions(folder, QString::fromLatin1(c.find), QString::fromLatin1(c.replace), true);
            Driver.Options.bRegular = true;
            ASSERT_TRUE(Run());
            EXPECT_EQ(ReadTestFile(folder + "/a.txt"), Bytes(QString::fromLatin1(c.after), kind, bom, 1252)) << c.find;
            const QStringList rows = EditorRows(QString::fromLatin1(c.after));
            std::vector<int> lines;
            for (const TSearchResultItem& i : Driver.Items) {
                lines.push_back(i.Line);
                ASSERT_LT(i.Line, rows.size());
                EXPECT_TRUE(i.LineText.startsWith(rows[i.Line].left(i.PosX))) << c.find << " line " << i.Line;
            }
            EXPECT_EQ(lines, c.lines) << c.before << " " << c.find;
        }
    }
}

// A find text of several lines comes with CR LF breaks; a file's lines are matched with the file's own break.
TEST_F(SearchFolderRunTest, AFindTextOfSeveralLinesTakesTheFilesBreak)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"one\ntwo\nthree", "1\n2\nthree"},
        {"one\r\ntwo\r\nthree", "1\r\n2\r\nthree"},
        {"one\rtwo\rthree", "1\r2\rthree"},
    };
    for (const auto& [before, after] : cases) {
        const QString folder = Path(QString::number(before.count('\r')) + QString::number(before.count('\n')));
        Write(folder + "/a.txt", before);
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(folder, QStringLiteral("one\r\ntwo"), QStringLiteral("1\r\n2"), true);
        ASSERT_TRUE(Run());
        EXPECT_EQ(ReadTestFile(folder + "/a.txt"), after) << before.constData();
        ASSERT_EQ(Driver.Items.size(), 1u) << before.constData();
        EXPECT_EQ(Driver.Items[0].Line, 0);
        EXPECT_EQ(Driver.Items[0].PosX, 0);
    }
}

TEST_F(SearchFolderRunTest, BackupsBesideTheFileAndInTheBackupFolder)
{
    const QByteArray original = "alpha\r\nbeta alpha";
    for (bool toFile : {true, false}) {
        const QString folder = Path(toFile ? "beside" : "folder");
        Write(folder + "/a.txt", original);
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(folder, QStringLiteral("alpha"), QStringLiteral("gamma"), true);
        Driver.Options.bBackup = true;
        Driver.Options.bBackToFile = toFile;
        Driver.Options.bSubFolders = false;
        ASSERT_TRUE(Run());
        EXPECT_EQ(ReadTestFile(folder + "/a.txt"), "gamma\r\nbeta gamma");
        EXPECT_EQ(ReadTestFile(folder + (toFile ? "/a.txt.bak" : "/_Backup/a.txt")), original) << toFile;
        EXPECT_FALSE(QFileInfo::exists(folder + (toFile ? "/_Backup/a.txt" : "/a.txt.bak")));
    }
}

TEST_F(SearchFolderRunTest, SkippedEntriesAndFilesAReplaceMustLeaveAlone)
{
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    const QByteArray utf8 = QStringLiteral("alpha \u00e9").toUtf8();
    Write(Path("a.txt"), utf8);
    Write(Path("sub/b.txt"), utf8);
    Write(Path("data.bin"), utf8);
    Write(Path(".hidden.txt"), utf8);
    Write(Path(".git/c.txt"), utf8);
    Write(Path("ro.txt"), utf8);
    ::chmod(QFile::encodeName(Path("ro.txt")).constData(), 0444);
    const QByteArray ansi = QByteArray("alpha caf\xE9");
    Write(Path("cp.txt"), ansi);
    ASSERT_TRUE(QFile::link(Dir.path(), Path("sub/loop")));   // a folder link back to the root
    ASSERT_TRUE(QFile::link(Path("a.txt"), Path("link.txt")));

    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), QStringLiteral("\u03a9"), true);
    ASSERT_TRUE(Run());
    const QByteArray replaced = QStringLiteral("\u03a9 \u00e9").toUtf8();
    EXPECT_EQ(ReadTestFile(Path("a.txt")), replaced);
    EXPECT_EQ(ReadTestFile(Path("sub/b.txt")), replaced);
    for (const char* same : {"data.bin", ".hidden.txt", ".git/c.txt", "ro.txt"})
        EXPECT_EQ(ReadTestFile(Path(same)), utf8) << same;
    EXPECT_EQ(ReadTestFile(Path("cp.txt")), ansi);
    EXPECT_EQ(QFileInfo(Path("ro.txt")).permissions() & QFile::WriteOwner, 0);

    QStringList searched;
    for (const auto& i : Driver.Items)
        searched << QFileInfo(i.File).fileName();
    searched.sort();
    EXPECT_EQ(searched, (QStringList{"a.txt", "b.txt"}));  // the others were named, their items dropped
    ASSERT_EQ(Driver.End.PassedOver.size(), 2) << Driver.End.ErrorMessage.toStdString();
    EXPECT_TRUE(Driver.End.ErrorMessage.contains(Path("ro.txt")));
    EXPECT_TRUE(Driver.End.ErrorMessage.contains(Path("cp.txt")));
    EXPECT_EQ(Driver.Count, 0);  // listed, not counted
}

TEST_F(SearchFolderRunTest, BinaryFilesAreListedNotRewrittenUnlessTheSettingAllowsThem)
{
    // A NUL in the first block makes a file binary; one further on, or UTF-16/32 text, does not.
    const QByteArray data = QByteArray("head\0\0\x01 alpha tail", 17) + QByteArray(2000, '\x7f');
    const QByteArray lateNul = QByteArray(AdvSearchFiles::kBinaryTestBlock, 'x') + QByteArray("\0 alpha", 7);
    const QByteArray utf16 = Bytes(QStringLiteral("one alpha\n"), AdvSearchFiles::fkUtf16LE, true, 1252);
    const QByteArray utf16Plain = Bytes(QStringLiteral("alpha is here\n"), AdvSearchFiles::fkUtf16LE, false, 1252);
    const QByteArray utf32 = QByteArray("\xFF\xFE\0\0a\0\0\0", 8);
    EXPECT_TRUE(AdvSearchFiles::IsBinaryData(data));
    EXPECT_FALSE(AdvSearchFiles::IsBinaryData(lateNul));
    EXPECT_FALSE(AdvSearchFiles::IsBinaryData(utf16));
    EXPECT_FALSE(AdvSearchFiles::IsBinaryData(utf16Plain));
    EXPECT_FALSE(AdvSearchFiles::IsBinaryData(utf32));
    EXPECT_FALSE(AdvSearchFiles::IsBinaryData("alpha"));

    AnsiCodePage::SetSystemAnsiCodePage(1252);
    Write(Path("x.dat"), data);
    Write(Path("late.txt"), lateNul);
    Write(Path("wide.txt"), utf16);
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(Path("x.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QDateTime before = QFileInfo(Path("x.dat")).lastModified();

    // A find still counts it, as grep does.
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), QString(), false);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Driver.Items.size(), 3u);

    // A preview shows nothing of it; a replace names it and leaves it as it was, backup option or not.
    for (bool preview : {true, false}) {
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), QStringLiteral("\u00e9"), true);
        Driver.Options.bPreview = preview;
        Driver.Options.bBackup = Driver.Options.bBackToFile = true;
        ASSERT_TRUE(Run());
        for (const auto& items : {Driver.Items, Driver.PreviewItems})
            for (const auto& i : items)
                EXPECT_NE(QFileInfo(i.File).fileName(), QStringLiteral("x.dat")) << preview;
        EXPECT_EQ(Driver.End.PassedOver.size(), preview ? 0 : 1) << Driver.End.ErrorMessage.toStdString();
    }
    EXPECT_TRUE(Driver.End.PassedOver.value(0).startsWith(Path("x.dat") + QStringLiteral(": ")));
    EXPECT_EQ(ReadTestFile(Path("x.dat")), data);
    EXPECT_EQ(QFileInfo(Path("x.dat")).lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(Path("x.dat.bak")));
    EXPECT_EQ(ReadTestFile(Path("late.txt")), QByteArray(lateNul).replace("alpha", "\xE9"));
    EXPECT_EQ(ReadTestFile(Path("wide.txt")), Bytes(QStringLiteral("one \u00e9\n"), AdvSearchFiles::fkUtf16LE, true, 1252));

    // The setting lets the replace write it.
    Driver = TFakeSearchDriver();
    Driver.BinaryFiles = true;
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("tail"), QStringLiteral("end"), true);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Driver.End.PassedOver.isEmpty()) << Driver.End.ErrorMessage.toStdString();
    EXPECT_EQ(ReadTestFile(Path("x.dat")), QByteArray(data).replace("tail", "end"));
}

TEST_F(SearchFolderRunTest, AReadOnlyFileThatCannotHoldTheReplacementIsNamedReadOnly)
{
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    Write(Path("ro.txt"), "alpha caf\xE9");
    ::chmod(QFile::encodeName(Path("ro.txt")).constData(), 0444);
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), QStringLiteral("\u03a9"), true);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Driver.End.PassedOver.size(), 1);
    EXPECT_TRUE(Driver.End.PassedOver[0].endsWith(QStringLiteral("read-only"))) << Driver.End.PassedOver[0].toStdString();
}

TEST_F(SearchFolderRunTest, ResultsArriveInTheWalksOrder)
{
    for (int i = 0; i < 300; ++i)
        Write(Path(QStringLiteral("d%1/f%2.txt").arg(i % 7).arg(i)),
              QByteArray("x alpha\n").repeated(1 + (i * 37) % 50));
    const auto listing = AdvSearchFiles::ListFolder(Dir.path(), AdvSearchFiles::TFileTypeFilter("*.txt"), true);
    ASSERT_EQ(listing.Files.size(), 300);
    EXPECT_EQ(listing.Folders, 8);
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), {}, false);
    ASSERT_TRUE(Run(4));
    EXPECT_EQ(Driver.ItemFiles(), listing.Files);
    EXPECT_EQ(Driver.FileCount, 300);
    ASSERT_EQ(Driver.ProgressInfo.size(), 1u);
    EXPECT_EQ(Driver.ProgressInfo[0], std::make_pair(300, 8));
    EXPECT_EQ(Driver.Calls.first(), "options");
    EXPECT_EQ(Driver.Calls.mid(1), (QStringList{"disable", "enable", "end"}));
}

// The searchers start while the tree is still listed; each folder's counts reach the driver when its listing has
// ended, with the number of its files passed before: the progress box ends at its range's end.
TEST_F(SearchFolderRunTest, EachFoldersCountsArriveWithTheFilesPassedBefore)
{
    for (int i = 0; i < 900; ++i)
        Write(Path(QStringLiteral("%1/d%2/f%3.txt").arg(i < 600 ? "one" : "two").arg(i % 9).arg(i)),
              i % 4 ? "beta\n" : "alpha\n");
    for (int searchers : {1, 6}) {
        SCOPED_TRACE(searchers);
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(Path("one") + u';' + Path("two"), QStringLiteral("alpha"), {}, false);
        ASSERT_TRUE(Run(searchers));
        ASSERT_EQ(Driver.ProgressInfo.size(), 2u);
        EXPECT_EQ(Driver.ProgressInfo[0], std::make_pair(600, 10));
        EXPECT_EQ(Driver.ProgressInfo[1], std::make_pair(300, 10));
        ASSERT_EQ(Driver.FileCountAtInfo.size(), 2u);
        EXPECT_LE(Driver.FileCountAtInfo[0], 600);
        EXPECT_GE(Driver.FileCountAtInfo[1], 600);
        EXPECT_EQ(Driver.ProgressAdded[0], Driver.FileCountAtInfo[0]);
        EXPECT_EQ(Driver.ProgressAdded[1], Driver.FileCountAtInfo[1] - 600);
        EXPECT_EQ(Driver.FileCount, 900);
        EXPECT_EQ(Driver.Items.size(), 225u);
        QStringList files = Driver.ItemFiles();
        EXPECT_TRUE(std::all_of(files.begin(), files.begin() + 150, [&](const QString& f) { return f.startsWith(Path("one")); }));
    }
}

TEST_F(SearchFolderRunTest, AnUncheckedPreviewFileIsUntouched)
{
    Write(Path("a.txt"), "alpha alpha");
    Write(Path("b.txt"), "alpha alpha");
    Places = {{Path("a.txt"), false, {true, true}}, {Path("b.txt"), true, {false, true}}};
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), QStringLiteral("beta"), true);
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadTestFile(Path("a.txt")), "alpha alpha");
    EXPECT_EQ(ReadTestFile(Path("b.txt")), "alpha beta");  // only its checked match
}

TEST_F(SearchFolderRunTest, AnExpressionThatDoesNotCompileReadsNoFile)
{
    Write(Path("a.txt"), "alpha");
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("(al"), QStringLiteral("x"), true);
    Driver.Options.bRegular = true;
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Driver.End.ErrorMessage.isEmpty());
    EXPECT_TRUE(Driver.End.ErrorMessage.contains("offset")) << Driver.End.ErrorMessage.toStdString();
    EXPECT_EQ(Driver.FileCount, 0);
    EXPECT_TRUE(Driver.ProgressInfo.empty());
    EXPECT_EQ(ReadTestFile(Path("a.txt")), "alpha");
}

TEST_F(SearchFolderRunTest, ProjectFilesInProjectOrderByExtension)
{
    Write(Path("z.txt"), "alpha");
    Write(Path("a.log"), "alpha");
    Write(Path("m.txt"), "alpha");
    Driver.ProjectFiles = {Path("z.txt"), Path("a.log"), Path("gone.txt"), Path("m.txt")};
    Driver.Options = FolderOptions({}, QStringLiteral("alpha"), {}, false);
    Driver.Options.bFolder = false;
    Driver.Options.bProject = true;
    Driver.Options.sFileTypes = QStringLiteral("*.txt");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Driver.ItemFiles(), (QStringList{Path("z.txt"), Path("m.txt")}));
    ASSERT_EQ(Driver.ProgressInfo.size(), 1u);
    EXPECT_EQ(Driver.ProgressInfo[0], std::make_pair(4, -1));
}

TEST_F(SearchFolderRunTest, AbortStopsTheRunAndKeepsTheHitsSoFar)
{
    for (int i = 0; i < 10000; ++i)
        Write(Path(QStringLiteral("d%1/f%2.txt").arg(i % 20).arg(i)), "alpha\n");
    Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), {}, false);
    TAdvSearchThread run(Driver, nullptr, true);
    run.SetSearcherCount(4);
    Driver.OnItem = [&] { run.Abort(); };
    run.Start();
    ASSERT_TRUE(Driver.RunToEnd());
    EXPECT_TRUE(Driver.End.Aborted);
    EXPECT_GT(Driver.Items.size(), 0u);
    EXPECT_LT(Driver.FileCount, 9000);
    EXPECT_EQ(int(Driver.Items.size()), Driver.FileCount);  // every file searched reported its hit
    EXPECT_EQ(Driver.Calls.last(), "end");
}

// More files than the searchers may run ahead of the walk: with one searcher the walk once waited for a file the
// searcher could not take before the walk made room.
TEST_F(SearchFolderRunTest, AnyCountOfSearchersListsEveryFileOnce)
{
    QStringList expected;
    for (int i = 0; i < 400; ++i) {
        const QString rel = QStringLiteral("d%1/f%2.txt").arg(i / 100).arg(i % 100, 3, 10, QLatin1Char('0'));
        Write(Path(rel), i % 3 ? "beta\n" : "alpha\n");
        if (i % 3 == 0)
            expected << Path(rel);
    }
    for (int searchers : {1, 2, 3, 7}) {
        SCOPED_TRACE(searchers);
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), {}, false);
        TAdvSearchThread run(Driver, nullptr, true);
        run.SetSearcherCount(searchers);
        run.Start();
        ASSERT_TRUE(Driver.RunToEnd(20000));
        EXPECT_EQ(Driver.FileCount, 400);
        QStringList files = Driver.ItemFiles();
        EXPECT_EQ(files.size(), expected.size());
        QStringList sorted = files;
        sorted.sort();
        EXPECT_EQ(sorted, expected);
    }
}

TEST_F(SearchFolderRunTest, FreeingARunThatWaitsInAHandOverEnds)
{
    Write(Path("a.txt"), "alpha");
    for (int round = 0; round < 20; ++round) {
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(Dir.path(), QStringLiteral("alpha"), {}, false);
        int ends = 0;
        {
            TAdvSearchThread run(Driver, nullptr);  // waits for its options: nobody serves the event loop
            // Served once, the run may get its options and end on its own before it is freed (a loaded machine
            // keeps this thread in processEvents long enough): that end is its own, reported before the freeing.
            if (round % 2)
                QCoreApplication::processEvents();
            ends = Driver.Ends;
        }
        EXPECT_LE(ends, 1);
        if (round % 2 == 0)
            EXPECT_EQ(ends, 0);
        EXPECT_EQ(Driver.Ends, ends);  // freeing reports nothing
        QCoreApplication::processEvents();  // nothing of the freed run arrives later
        EXPECT_EQ(Driver.Ends, ends);
    }
}

}  // namespace AdvSearchFolderRun_test

namespace AdvSearchFolderRun_test {

// Replace in files writes a file back in the encoding the editor reads it in: a plain ASCII file on a UTF-8
// desktop gets the replacement's letters as UTF-8, an ANSI file keeps its page, and on a desktop of another
// locale the ASCII file is ANSI as before.
TEST_F(SearchFolderRunTest, AReplaceIntoAnAsciiFileOfAUtf8DesktopWritesUtf8)
{
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    for (const auto& [locale, ascii] : {std::pair{"C.UTF-8", QByteArray("\xC3\xB6 one\nplain \xC3\xB6\n")},
                                        {"C", QByteArray("\xF6 one\nplain \xF6\n")}}) {
        SCOPED_TRACE(locale);
        qputenv("LANG", locale);
        const QString folder = Path(QString::fromLatin1(locale));
        Write(folder + "/ascii.txt", "walrus one\nplain walrus\n");
        Write(folder + "/latin.txt", "caf\xE9 walrus\n");
        Driver = TFakeSearchDriver();
        Driver.Options = FolderOptions(folder, QStringLiteral("walrus"), QStringLiteral("\u00f6"), true);
        ASSERT_TRUE(Run());
        EXPECT_EQ(ReadTestFile(folder + "/ascii.txt").toHex().toStdString(), ascii.toHex().toStdString());
        EXPECT_EQ(ReadTestFile(folder + "/latin.txt"), QByteArray("caf\xE9 \xF6\n"));
    }
}

}  // namespace AdvSearchFolderRun_test
