// The line store's loading, saving and range members with a stand-in editor: round trips through real files,
// the editor's reactions, row re-use, marks, break styles and follow tail.
#include "TextLoadStoreHost.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/textio/QvMemoTextLoader.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

namespace {

QByteArray B(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b) out.append(char(c));
    return out;
}

QStringList LoadedRows(const TQvMemoStrings& s) {
    QStringList l;
    for (int i = 0; i < s.Count(); ++i) l << s.Get(i);
    return l;
}

class TextLoadStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TextStoreHost host;
    TQvMemoStrings store{&host};
    QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(TextLoadStore, FilesLoadAndSaveBackByteIdentically) {
    struct Case { const char* name; QByteArray data; int codePage; int rows; };
    const Case cases[] = {
        {"utf8.txt", "caf\xC3\xA9\r\nna\xC3\xAFve\r\n", 65001, 3},
        {"bom.txt", B({0xEF, 0xBB, 0xBF, 'a', '\n', 'b'}), 65001, 2},
        {"be.txt", B({0xFE, 0xFF, 0x00, 'a', 0x00, '\r', 0x00, 'b'}), 1201, 2},
        {"ansi.txt", B({'a', 0xE9, '\r', 'b', 0xFF, '\r'}), 1252, 3},
        {"mixed.txt", "a\r\nb\nc\r\nd\re\r\n\r\n", 1252, 7},
        {"q.csv", "k,v\r\n1,\"x\r\ny\"\r\n", 1252, 3},
        {"empty.txt", "", 1252, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutTestFile(Path(c.name), c.data);
        store.SetCodePage(50001);
        host.FUseBOM = false;
        store.LoadFromFile(Path(c.name), true);
        EXPECT_EQ(int(store.CodePage()), c.codePage);
        EXPECT_EQ(store.Count(), c.rows);
        const QString out = Path("out.bin");
        ASSERT_TRUE(store.SaveToFile(out, nullptr));
        EXPECT_EQ(ReadTestFile(out, "<missing>"), c.data);
    }
}

// A file in a page that switches state keeps its own bytes when saved unedited, where a new encoding would spell
// the same text otherwise (ESC ( J written as ESC ( B; ISO-2022-KR's designator moved to the start); an edit writes
// the edited text, which reads back as edited.
TEST_F(TextLoadStore, UneditedStatefulFilesSaveBackTheirOwnBytes) {
    struct Case { const char* name; int codePage; QByteArray data; QStringList rows; };
    const Case cases[] = {
        {"jp.txt", 50220, QByteArray("\x1B$BF|K\\\x1B(Jabc\n"), {QStringLiteral("\u65E5\u672Cabc"), QString()}},
        {"kr.txt", 50225, QByteArray("ab\r\n\x1B$)C\x0E\x47\x51\x31\x39\x0F\r\n"),
         {QStringLiteral("ab"), QStringLiteral("\uD55C\uAD6D"), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutTestFile(Path(c.name), c.data);
        store.SetCodePage(std::uint32_t(c.codePage));
        store.LoadFromFile(Path(c.name), true);
        ASSERT_EQ(int(store.CodePage()), c.codePage);
        ASSERT_EQ(LoadedRows(store), c.rows);
        const QString out = Path("out.txt");
        ASSERT_TRUE(store.SaveToFile(out, nullptr));
        EXPECT_EQ(ReadTestFile(out, "<missing>").toHex(), c.data.toHex());
        ASSERT_TRUE(store.SaveToFile(Path(c.name), nullptr));
        EXPECT_EQ(ReadTestFile(Path(c.name), "<missing>").toHex(), c.data.toHex()) << "saved over itself";
        // Edited: the new text, read back as it was written.
        store.SetLineString(0, QStringLiteral("x") + c.rows[0]);
        ASSERT_TRUE(store.SaveToFile(out, nullptr));
        const QByteArray edited = ReadTestFile(out, "<missing>");
        EXPECT_NE(edited, c.data);
        TextStoreHost other;
        TQvMemoStrings again{&other};
        again.SetCodePage(std::uint32_t(c.codePage));
        again.LoadFromFile(out, true);
        QStringList want = c.rows;
        want[0].prepend(u'x');
        EXPECT_EQ(LoadedRows(again), want);
        // Saved again unedited: the same bytes.
        ASSERT_TRUE(store.SaveToFile(out, nullptr));
        EXPECT_EQ(ReadTestFile(out, "<missing>"), edited);
    }
}

// A caret's byte offset in the saved text, and back: the mark and each row's own break count, a character's
// bytes go with it, and an offset inside a character or a break gives the position before it.
TEST_F(TextLoadStore, SavedByteOffsetsAndTheirPositions) {
    struct Case {
        const char* name;
        QByteArray data;
        std::vector<std::array<int, 3>> offsets; // x, y, offset
        std::vector<std::array<int, 3>> positions; // offset, x, y
    };
    const Case cases[] = {
        {"utf8bom.txt", B({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, '\r', '\n', 0xE2, 0x82, 0xAC, 'b', 0xF0, 0x9F, 0x98, 0x80}),
         {{0, 0, 3}, {1, 0, 4}, {2, 0, 6}, {0, 1, 8}, {1, 1, 11}, {2, 1, 12}, {4, 1, 16}, {9, 1, 16}},
         {{0, 0, 0}, {5, 1, 0}, {7, 2, 0}, {8, 0, 1}, {13, 2, 1}, {100, 4, 1}}},
        {"utf16.txt", B({0xFF, 0xFE, 'a', 0, 'b', 0, '\n', 0, 'c', 0}),
         {{0, 0, 2}, {2, 0, 6}, {0, 1, 8}, {1, 1, 10}},
         {{3, 0, 0}, {7, 2, 0}, {8, 0, 1}}},
        {"mixed.txt", "x\ry\r\nz", {{0, 1, 2}, {1, 1, 3}, {0, 2, 5}}, {{4, 1, 1}, {5, 0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutTestFile(Path(c.name), c.data);
        store.SetCodePage(50001);
        host.FUseBOM = false;
        store.LoadFromFile(Path(c.name), true);
        for (const auto& [x, y, o] : c.offsets) EXPECT_EQ(store.SavedByteOffset(y, x), o) << x << "," << y;
        for (const auto& [o, x, y] : c.positions) {
            int px = -1, py = -1;
            store.PositionOfSavedByte(o, px, py);
            EXPECT_EQ(QPoint(px, py), QPoint(x, y)) << "offset " << o;
        }
        // Every position between characters comes back from its offset.
        for (int y = 0; y < store.Count(); ++y)
            for (int x = 0; x <= store.GetLineLength(y); ++x) {
                if (x > 0 && x < store.GetLineLength(y) && store.Get(y)[x].isLowSurrogate()) continue;
                int px = -1, py = -1;
                store.PositionOfSavedByte(store.SavedByteOffset(y, x), px, py);
                EXPECT_EQ(QPoint(px, py), QPoint(x, y));
            }
    }
}

TEST_F(TextLoadStore, ShiftJisAndBinaryModeRoundTrip) {
    const QByteArray sjis = B({0x93, 0xFA, 0x96, 0x7B, 0x95, 0x5C, '\r', '\n', 'x'});
    PutTestFile(Path("j.txt"), sjis);
    store.SetCodePage(932);
    store.LoadFromFile(Path("j.txt"), false);
    EXPECT_EQ(store.Get(0), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xA1\xA8"));
    ASSERT_TRUE(store.SaveToFile(Path("j2.txt"), nullptr));
    EXPECT_EQ(ReadTestFile(Path("j2.txt"), "<missing>"), sjis);

    QByteArray bin;
    for (int i = 0; i < 1000; ++i) bin += char(i * 7);
    PutTestFile(Path("b.bin"), bin);
    host.FBinaryMode = true;
    store.LoadFromFile(Path("b.bin"), false);
    EXPECT_EQ(store.Count(), 13);
    EXPECT_FALSE(store.IsLineWrapped(1));
    ASSERT_TRUE(store.SaveToFile(Path("b2.bin"), nullptr));
    EXPECT_EQ(ReadTestFile(Path("b2.bin"), "<missing>"), bin);
}

TEST_F(TextLoadStore, AsciiRowsAreKeptAsBytes) {
    PutTestFile(Path("a.txt"), "plain\n\xC3\xA9t\xC3\xA9\n");
    store.SetCodePage(50001);
    store.LoadFromFile(Path("a.txt"), false);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_FALSE(store.GetPointerToListItem(0)->FWide);
    EXPECT_EQ(store.Get(1), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));

    // Rows of every length around the 64- and 8-byte steps of the ASCII test, with one non-ASCII character at
    // each end or none: only the rows without one are kept as bytes, and every row reads back as written.
    QByteArray data;
    QStringList expect;
    QList<bool> ascii;
    for (int len = 56; len <= 136; ++len) {
        for (int where : {-1, 0, 1}) {
            QByteArray row(len, 'a');
            if (where == 0) row.replace(0, 1, "\xC3\xA9");
            if (where == 1) row.replace(len - 1, 1, "\xC3\xA9");
            data += row + '\n';
            expect << QString::fromUtf8(row);
            ascii << (where < 0);
        }
    }
    PutTestFile(Path("b.txt"), data);
    store.LoadFromFile(Path("b.txt"), false);
    ASSERT_EQ(store.Count(), expect.size() + 1);
    for (int i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(store.Get(i), expect[i]) << "row " << i;
        // a non-ASCII row may still be stored as bytes (Latin-1), but an ASCII one never wide
        if (ascii[i]) EXPECT_FALSE(store.GetPointerToListItem(i)->FWide) << "row " << i;
    }
}

TEST_F(TextLoadStore, WrappedLinesKeepTheirBreaks) {
    host.FForceWrap = true;
    host.FForcewrapLength = 10;
    PutTestFile(Path("w.txt"), "short\nthis line is longer than ten\r\nend\n");
    store.SetCodePage(1252);
    store.LoadFromFile(Path("w.txt"), false);
    EXPECT_GT(store.Count(), 4);
    EXPECT_EQ(store.SysTextType(), sttMixedUnix);   // the CR LF row beside LF rows: mixed, each row keeps its break
    ASSERT_TRUE(store.SaveToFile(Path("w2.txt"), nullptr));
    EXPECT_EQ(ReadTestFile(Path("w2.txt"), "<missing>"), "short\nthis line is longer than ten\r\nend\n");
}

// A loaded 8-bit line longer than ForcewrapLength is cut from its bytes: the rows, their wrapped marks and the
// editor's forced wrap are those the wide line gives, at and around multiples of the length, with tabs kept or
// expanded, and where the cutting is left to the wide path (word wrap, indented rows, a short line).
TEST_F(TextLoadStore, ForcedWrapOfALoadedEightBitLineCutsAsTheWideLineDoes) {
    struct Case { QByteArray Line; bool PreserveTab, WordWrap, Indent; int Length; } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", true, false, false, 10}, {QByteArray(30, 'x'), true, false, false, 10},
        {QByteArray(31, 'x'), true, false, false, 10}, {QByteArray(11, 'y'), true, false, false, 10},
        {"\tab\tcdefghij\tklmnopq\t\xE9\xFF", false, false, false, 10}, {"\tab\tcdefghij\tklmnopq", true, false, false, 10},
        {"one two three four five six", true, true, false, 10}, {"    indented words go on and on", true, false, true, 10},
        {QByteArray(9, '\t') + QByteArray(21, 'x'), true, false, true, 20}, {"abcdefghij", true, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.constData());
        auto rows = [&](bool bytes) {
            host.FPreserveTab = c.PreserveTab, host.FWordWrap = c.WordWrap, host.FIndentWrappedLines = c.Indent;
            host.FForcewrapLength = c.Length, host.FForceWrap = false, host.FWordWrapHScroll = false;
            TQvMemoStrings s{&host};
            if (bytes) s.AddQuickLineLatin1(c.Line.constData(), c.Line.size());
            else s.AddQuickLine(QString::fromLatin1(c.Line), false);
            QStringList out;
            for (int i = 0; i < s.Count(); ++i) out << (s.IsLineWrapped(i) ? "+" : "") + s.Get(i);
            return std::tuple{out, host.FForceWrap, host.FWordWrapHScroll};
        };
        const auto wide = rows(false);
        EXPECT_EQ(rows(true), wide);
        if (!c.WordWrap) EXPECT_GT(std::get<0>(wide).size(), 1);
    }
    host.FPreserveTab = true, host.FWordWrap = false, host.FIndentWrappedLines = false, host.FForceWrap = false;
    host.FWordWrapHScroll = false, host.FForcewrapLength = 10000;
}

// Lines longer than a block of the loader, read for the forced wrap: their rows go to the store as they are
// read, so the loader never holds such a line whole, and the rows, their wrapped marks, the breaks and the longest
// line are those of the line cut whole. An ASCII line, one that ends on a row boundary, one with a character past
// the first block that is not ASCII (the rest is decoded at the line's end), tabs expanded, two long lines with a
// short one between them, and a file whose last line has no break.
TEST_F(TextLoadStore, LongLinesGoToTheStoreInRowsAsTheyAreRead) {
    constexpr int kRow = 1000;
    auto ascii = [](qsizetype n, char from) {
        QByteArray b(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i) b[i] = char(from + i % 23);
        return b;
    };
    QByteArray late = ascii(1300000, 'a');
    late.replace(900000, 1, "\xC3\xA9");
    QByteArray tabs = ascii(1200000, 'A');
    for (qsizetype i = 7; i < tabs.size(); i += 4099) tabs[i] = '\t';
    struct Case { const char* Name; QByteArray Data; bool PreserveTab; };
    const Case cases[] = {
        {"one ASCII line", ascii(1234567, 'a') + "\n", true},
        {"a line of whole rows", ascii(1000000, 'b') + "\r\nend\r\n", true},
        {"a late character beyond ASCII", late + "\nnext", true},
        {"tabs expanded", tabs + "\n", false},
        {"two long lines", "head\n" + ascii(700001, 'c') + "\nshort\n" + ascii(1500000, 'd'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        host.FPreserveTab = c.PreserveTab, host.FWordWrap = false, host.FIndentWrappedLines = false;
        host.FForcewrapLength = kRow, host.FForceWrap = false, host.FMaxLength = 0;
        PutTestFile(Path("long.txt"), c.Data);
        TQvMemoStrings loaded{&host};
        loaded.SetCodePage(65001);
        // The rows the store holds at each read of the file: they grow while the first long line is read.
        struct TWatched : QBuffer {
            const TQvMemoStrings* Store = nullptr;
            int MostBeforeTheEnd = 0;
            qint64 readData(char* data, qint64 max) override {
                if (!atEnd()) MostBeforeTheEnd = std::max(MostBeforeTheEnd, int(Store->Count()));
                return QBuffer::readData(data, max);
            }
        } device;
        device.Store = &loaded;
        device.setData(c.Data);
        device.open(QIODevice::ReadOnly);
        loaded.LoadFromFile(Path("long.txt"), true, &device);
        EXPECT_TRUE(host.FForceWrap);
        EXPECT_GT(device.MostBeforeTheEnd, 300) << "rows of the long line while it is read";
        // The same lines cut whole, from their decoded text.
        host.FForceWrap = false;
        TQvMemoStrings whole{&host};
        const QStringList lines = QString::fromUtf8(c.Data).split(QRegularExpression(QStringLiteral("\r\n|\n")));
        qsizetype longest = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {   // (a final break opens an empty row)
            whole.AddQuickLine(lines[i], false);
            longest = std::max(longest, lines[i].size());
        }
        ASSERT_EQ(loaded.Count(), whole.Count());
        for (int i = 0; i < loaded.Count(); ++i) {
            ASSERT_EQ(loaded.IsLineWrapped(i), whole.IsLineWrapped(i)) << i;
            ASSERT_EQ(loaded.Get(i), whole.Get(i)) << i;
        }
        EXPECT_GE(host.FMaxLength, longest);
        if (c.PreserveTab) {
            ASSERT_TRUE(loaded.SaveToFile(Path("saved.txt"), nullptr));
            EXPECT_TRUE(ReadTestFile(Path("saved.txt"), "<missing>") == c.Data);
        }
    }
    host.FPreserveTab = true, host.FForceWrap = false, host.FForcewrapLength = 10000, host.FMaxLength = 0;
}

TEST_F(TextLoadStore, EditorReactionsAroundALoad) {
    PutTestFile(Path("t.txt"), "a\tb\n");
    int changes = 0;
    store.OnChange = [&](TObject*) { ++changes; };
    host.FUseBOM = true;
    store.SetCodePage(1252);
    store.LoadFromFile(Path("t.txt"), true);
    EXPECT_EQ(host.FCalls, (QStringList{"ClearSelection", "ClearUndoList", "LetRefresh", "OpeningFile(1)",
                                        "OpeningFile(0)", "LetRefresh", "LinesChanged(0,1,1)"}));
    EXPECT_FALSE(host.FUseBOM); // the file had no mark
    EXPECT_TRUE(host.FHasTabs);
    EXPECT_EQ(host.FMaxLength, 180);
    EXPECT_EQ(store.CurrentStreamPos(), 4);
    EXPECT_EQ(changes, 0);      // detached while loading
    ASSERT_TRUE(bool(store.OnChange));

    host.FCalls.clear();
    EXPECT_THROW(store.LoadFromFile(dir.path(), false), EStreamError); // a folder cannot be read
    EXPECT_FALSE(host.FOpeningFile);
    EXPECT_TRUE(host.FLetRefresh);
    EXPECT_TRUE(bool(store.OnChange));
    store.LoadFromFile(Path("missing.txt"), false); // nothing happens
    EXPECT_EQ(LoadedRows(store), (QStringList{"a\tb", ""}));
}

TEST_F(TextLoadStore, FailedSaveIsReportedToTheEditor) {
    PutTestFile(Path("keep.txt"), "keep");
    store.SetTextStr("new");
    QString error;
    EXPECT_FALSE(store.SaveToFile(dir.path(), nullptr, &error));
    ASSERT_EQ(host.FErrors.size(), 1);
    EXPECT_EQ(host.FErrors[0], error);
    EXPECT_EQ(ReadTestFile(Path("keep.txt"), "<missing>"), "keep");
}

TEST_F(TextLoadStore, SetTextReusesRows) {
    store.SetTextStr("one\ntwo\nthree");
    store.SetRowFlag(0, abLinemark, true);
    store.SetText("x");
    EXPECT_EQ(LoadedRows(store), QStringList{"x"});
    EXPECT_TRUE(store.RowFlag(0, abLinemark)); // the row kept its attribute
    store.SetText(QString());
    EXPECT_EQ(LoadedRows(store), QStringList{"x"});
    store.SetText("a\r\nb\n");
    EXPECT_EQ(LoadedRows(store), (QStringList{"a", "b", ""}));
    EXPECT_TRUE(store.GetLineAttribute(1)->Changed());
}

TEST_F(TextLoadStore, SetTextStrSilentKeepsMarksByRow) {
    store.SetTextStr("0\n1\n2\n3\n4\n5\n6");
    store.SetRowFlag(5, abLinemark, true);
    store.SetRowFlag(2, abLinemark, true);
    store.GetLineAttribute(2)->Bookmark = 3;
    store.GetLineAttribute(4)->Bookmark = 7;
    store.SetTextStrSilent("a\nb\nc\nd\ne\nf");
    EXPECT_EQ(store.Count(), 6);
    EXPECT_TRUE(store.RowFlag(5, abLinemark));
    EXPECT_TRUE(store.RowFlag(2, abLinemark));
    EXPECT_EQ(store.GetLineAttribute(2)->Bookmark, -1); // only the line mark stays
    EXPECT_EQ(store.GetLineAttribute(4)->Bookmark, 7);
    EXPECT_EQ(host.FBookmarks, (std::vector<std::pair<int, bool>>{{7, true}}));
    store.SetTextStrSilent("a\u2028b");
    EXPECT_EQ(store.Count(), 1); // only CR and LF end rows here
}

TEST_F(TextLoadStore, NewlineTypeAndEditorConfig) {
    store.SetTextStr("a\nb\r\nc");
    host.FEndOfLine = "crlf";
    store.SetNewlineType(sttUnix);
    EXPECT_EQ(store.SysTextType(), sttWindows);
    for (int i = 0; i < store.Count(); ++i) EXPECT_EQ(store.RowFlags2(i) & (kLinefeedCRMask | kLinefeedLFMask), kLinefeedCRMask | kLinefeedLFMask);
    host.FEndOfLine = "bogus";
    store.SetSysTextType(sttMac);
    EXPECT_EQ(store.SysTextType(), sttWindows);
    host.FEndOfLine.clear();
    store.SetNewlineType(sttMixedUnix);
    EXPECT_EQ(store.SysTextType(), sttMixedUnix);
    EXPECT_EQ(store.RowFlags2(1) & (kLinefeedCRMask | kLinefeedLFMask), 0);
    EXPECT_EQ(store.GetTextWithLinefeeds(), "a\r\nb\r\nc"); // neither bit reads as CR LF
}

TEST_F(TextLoadStore, FollowTailAddsWhatTheFileGained) {
    const QString log = Path("app.log");
    PutTestFile(log, "one\ntw");
    store.SetCodePage(1252);
    store.LoadFromFile(log, false);
    store.SetMonitorLogFile(true);
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("o\nthree\n");
    }
    store.AppendTail();
    EXPECT_EQ(LoadedRows(store), (QStringList{"one", "two", "three", ""}));
    EXPECT_EQ(store.CurrentStreamPos(), 14);
    store.AppendTail(); // nothing new
    EXPECT_EQ(store.Count(), 4);
}

TEST_F(TextLoadStore, RangesSelectionAndSort) {
    store.SetTextStr("abcd\nef\ngh");
    EXPECT_EQ(store.GetTextStr(), "abcd\r\nef\r\ngh");
    EXPECT_EQ(store.GetText(0, 1, 2, 1, false, false, false, false), "bcd\ne");
    host.FSelStartX = 2; host.FSelStartY = 0; host.FSelEndX = 1; host.FSelEndY = 2;
    EXPECT_EQ(store.SelectionLength(&host, true, true), 7);
    TQvMemoTestHost plainEditor; // no selection side: nothing selected
    EXPECT_EQ(store.SelectionLength(&plainEditor, true, true), 0);
    EXPECT_EQ(store.InsertAt(1, "X", 2), 3);
    EXPECT_EQ(store.Get(1), "eXf");
    QString sx;
    EXPECT_EQ(store.WRegexPosAt(0, "c", 1, sx), -1);
    store.OnRegExFind = [](const QString&, const QString&, int, int, QString& m, int& pos) { m = "c"; pos = 3; };
    EXPECT_EQ(store.WRegexPosAt(0, "c", 1, sx), 3);

    store.SetTextStr("item10\nitem2\nItem1");
    store.SetRowFlag(0, abLinemark, true);
    store.QuickSortA(0, 2);
    EXPECT_EQ(LoadedRows(store), (QStringList{"Item1", "item2", "item10"}));
    EXPECT_TRUE(store.RowFlag(2, abLinemark));
}

TEST_F(TextLoadStore, ReEncodingMarksRowsChanged) {
    store.SetCodePage(1252);
    store.SetTextStr(QString::fromLatin1("\xCF\xF0\nok"));
    store.ConvertAnsiLinesToAnsi(1251);
    EXPECT_EQ(store.Get(0), QString::fromUtf8("\xD0\x9F\xD1\x80"));
    EXPECT_EQ(host.FChangedLines, (std::vector<int>{0, 1}));
    host.FChangedLines.clear();
    store.SetTextStr(QString(QChar(1)) + QChar(0xE9));
    store.ConvertAsciiLinesToString();
    EXPECT_EQ(store.Get(0), QString::fromUtf16(u"\u263A\u00E9"));
    EXPECT_TRUE(host.FChangedLines.empty());
}

// A file above the bulk-load size takes its rows from the huge-page chunks: Latin-1 and UTF-16 rows must read, edit,
// move between stores and save back exactly as heap rows do, and freeing them all must leave nothing behind.
TEST_F(TextLoadStore, LargeFileRowsFromChunksBehaveLikeHeapRows) {
    QByteArray data = B({0xEF, 0xBB, 0xBF});
    QStringList expect;
    for (int i = 0; data.size() < 6 * 1024 * 1024; ++i) {
        const QString row = (i % 3 == 0) ? QStringLiteral("\u65e5\u672c %1 \u8a9e").arg(i)
                                         : QStringLiteral("row %1 caf\u00e9 ").arg(i).repeated(1 + i % 5);
        expect << row;
        data += row.toUtf8() + "\r\n";
    }
    expect << QString();
    PutTestFile(Path("big.txt"), data);
    store.LoadFromFile(Path("big.txt"));
    ASSERT_EQ(store.Count(), expect.size());
    EXPECT_EQ(store.Get(0), expect[0]);
    EXPECT_EQ(store.Get(1), expect[1]);
    EXPECT_EQ(store.Get(store.Count() - 2), expect[expect.size() - 2]);

    // Replace, delete and swap rows that live in chunks; a second store takes some of them over.
    store.Put(3, QStringLiteral("edited \u00fc"));
    expect[3] = QStringLiteral("edited \u00fc");
    store.Delete(4);
    expect.removeAt(4);
    store.SwapLines(0, 1, false);
    expect.swapItemsAt(0, 1);
    EXPECT_EQ(LoadedRows(store), expect);
    store.SaveToFile(Path("out.txt"));
    QByteArray again = B({0xEF, 0xBB, 0xBF});
    for (int i = 0; i < expect.size(); ++i)
        again += expect[i].toUtf8() + (i + 1 < expect.size() ? "\r\n" : "");
    EXPECT_EQ(ReadTestFile(Path("out.txt"), "<missing>"), again);

    {
        TQvMemoStrings other;
        for (int i = 0; i < 1000; ++i)
            other.AddObject(store.Get(i), nullptr);
        store.Clear();
        EXPECT_EQ(other.Get(5), expect[5]);
    }
    EXPECT_EQ(store.Count(), 0);
}

// UTF-16 rows go straight into the store: rows of Latin-1 units become 8-bit rows (of every length, so that each
// part of the narrowing copy runs), others keep their units; a row with a tab still gets its tabs expanded.
TEST_F(TextLoadStore, Utf16RowsAreStoredNarrowWhereTheyCan) {
    QStringList expect;
    for (int len = 0; len < 40; ++len) {
        QString latin1, wide;
        for (int k = 0; k < len; ++k) latin1 += QChar(char16_t(0x7A + (k * 37 + len) % 0x86)); // up to U+00FF
        wide = latin1 + QChar(0x100);
        expect << latin1 << wide;
    }
    expect << QStringLiteral("a\tb\u4e2d");
    QByteArray data = B({0xFF, 0xFE});
    for (qsizetype i = 0; i < expect.size(); ++i) {
        const QString row = expect[i] + (i + 1 < expect.size() ? QStringLiteral("\r\n") : QString());
        data.append(reinterpret_cast<const char*>(row.utf16()), row.size() * 2);
    }
    PutTestFile(Path("u.txt"), data);
    store.SetCodePage(50001);
    store.LoadFromFile(Path("u.txt"), false);
    ASSERT_EQ(LoadedRows(store), expect);
    for (int i = 0; i + 1 < expect.size(); ++i)
        EXPECT_EQ(store.GetPointerToListItem(i)->FWide, i % 2 == 1) << "row " << i;
    ASSERT_TRUE(store.SaveToFile(Path("u2.txt"), nullptr));
    EXPECT_EQ(ReadTestFile(Path("u2.txt"), "<missing>"), data);

    host.FPreserveTab = false;
    store.LoadFromFile(Path("u.txt"), false);
    EXPECT_EQ(store.Get(store.Count() - 1), QStringLiteral("a   b\u4e2d"));
}

// The row list is sized from the first block: a first block of empty rows followed by long rows must not leave a
// list sized for millions of rows.
TEST_F(TextLoadStore, RowListSizedFromTheFirstBlockIsTrimmed) {
    QByteArray data(TQvTextLoader::BlockSize, '\n');
    const QByteArray longRow = QByteArray(999, 'x') + '\n';
    data += longRow.repeated(4096);
    PutTestFile(Path("skew.txt"), data);
    store.SetCodePage(50001);
    store.LoadFromFile(Path("skew.txt"), false);
    ASSERT_EQ(store.Count(), TQvTextLoader::BlockSize + 4096 + 1);
    EXPECT_EQ(store.GetLineLength(store.Count() - 2), 999);
    EXPECT_LE(store.GetCapacity(), store.Count() + store.Count() / 4 + 4096);
}

// Rows longer than a read block are collected across blocks and, when kept as bytes, handed to the store whole:
// each must load as the one row it is, save back byte for byte and take in-place edits like any other row (an
// 8-bit insertion and a widening one), also when rows follow it or it holds text that is not kept as bytes.
TEST_F(TextLoadStore, RowsLongerThanABlockLoadWholeAndRoundTrip) {
    const qsizetype B = TQvTextLoader::BlockSize;
    // JSON-like: an odd number of double quotes per piece, so the in-string state flips across block ends
    const QByteArray piece = "{\"k\":\"v\",\"n\":\"x y\"},\"";
    const QByteArray huge = piece.repeated(int(3 * B / piece.size()) + 7);
    struct Case { const char* name; QByteArray data; int rows; bool expandTabs; };
    const Case cases[] = {
        {"one line, no final break", huge, 1, false},
        {"long rows between short ones", "a\r\n" + huge + "\r\n" + huge.left(B + 3) + "\nz\n", 5, false},
        {"long UTF-8 row", "caf\xC3\xA9" + huge + "\xC3\xA9" + huge.left(B), 1, false},
        {"long row with a tab, tabs expanded", huge.left(B + 11) + '\t' + huge.left(5), 1, true},
    };
    host.FForcewrapLength = INT_MAX; // whole rows, as in an editor that does not force-wrap
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.FPreserveTab = !c.expandTabs;
        PutTestFile(Path("long.txt"), c.data);
        store.SetCodePage(50001);
        host.FUseBOM = false;
        store.LoadFromFile(Path("long.txt"), false);
        ASSERT_EQ(store.Count(), c.rows);
        const QString text = QString::fromUtf8(c.data);
        QStringList expect = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
        if (c.expandTabs) expect = QStringList{store.Get(0)}; // the expansion itself is tested elsewhere
        else EXPECT_TRUE(LoadedRows(store) == expect); // (no dump of megabytes of text on a failure)
        if (!c.expandTabs) {
            ASSERT_TRUE(store.SaveToFile(Path("long2.txt"), nullptr));
            EXPECT_TRUE(ReadTestFile(Path("long2.txt"), "<missing>") == c.data);
        }
        const int row = c.rows > 1 ? 1 : 0;
        QString edited = store.Get(row);
        edited.insert(B, QStringLiteral("INS"));
        store.InsertAt(row, QStringLiteral("INS"), int(B) + 1);
        EXPECT_TRUE(store.Get(row) == edited);
        edited.insert(7, QStringLiteral("\u4e2d"));
        store.InsertAt(row, QStringLiteral("\u4e2d"), 8);
        EXPECT_TRUE(store.Get(row) == edited);
    }
    host.FPreserveTab = true;
    host.FForcewrapLength = 10000;
}

// Insertions, deletions and trailing-blank removal change a row where it lies: each must give the text the plain
// string operation gives, in the storage form a fresh row of that text gets (8-bit rows widen for a wide insertion,
// wide rows narrow once their last wide unit goes), also for rows whose block has room to grow in, and for rows of
// a bulk load, which lie side by side in one chunk and must never reach into their neighbour.
TEST_F(TextLoadStore, RowEditsInPlaceGiveTheStringEditsResults) {
    enum Op { Insert, Delete, Trim, TrimSpaces };
    struct Case { const char* name; QString row; Op op; QString text; int index; int len; };
    const QString wide = QStringLiteral("\u00e9t\u00e9 \u65e5\u672c");
    const Case cases[] = {
        {"8-bit row, 8-bit insertion", "hello", Insert, "XY", 2, 0},
        {"insertion past the end", "hello", Insert, "!", 99, 0},
        {"insertion before the start", "hello", Insert, "    ", -3, 0},
        {"8-bit row widened", "hello", Insert, QStringLiteral("\u4e2d"), 3, 0},
        {"into an empty row", "", Insert, QStringLiteral("\u00e9\u4e2d"), 1, 0},
        {"wide row, wide insertion", wide, Insert, QStringLiteral("\u8a9e"), 4, 0},
        {"wide row, 8-bit insertion", wide, Insert, "ab", 1, 0},
        {"deletion in the middle", "hello world", Delete, "", 3, 4},
        {"deletion longer than the rest", "hello", Delete, "", 4, 50},
        {"deletion of everything", "hello", Delete, "", 1, 5},
        {"deletion outside the row", "hello", Delete, "", 6, 1},
        {"wide row narrowed by the deletion", wide, Delete, "", 5, 2},
        {"wide row staying wide", wide, Delete, "", 1, 2},
        {"trailing blanks", "ab \t  ", Trim, "", 0, 0},
        {"trailing blanks, spaces only", "ab \t  ", TrimSpaces, "", 0, 0},
        {"trailing no-break space of a wide row", QStringLiteral("\u65e5 \u00a0"), Trim, "", 0, 0},
        {"only blanks", " \t ", Trim, "", 0, 0},
        {"nothing to trim", "ab", Trim, "", 0, 0},
    };
    auto reference = [](const Case& c, QString& t, QString& tail) {
        switch (c.op) {
        case Insert: t.insert(std::clamp(c.index - 1, 0, int(t.size())), c.text); break;
        case Delete:
            if (c.index >= 1 && c.index <= t.size()) t.remove(c.index - 1, c.len);
            break;
        case Trim:
        case TrimSpaces: {
            qsizetype end = t.size();
            while (end > 0 && t[end - 1].isSpace() && !(c.op == TrimSpaces && t[end - 1] == u'\t')) --end;
            tail = t.mid(end);
            t.truncate(end);
            break;
        }
        }
    };
    auto apply = [](TQvMemoStrings& s, int row, const Case& c) -> std::pair<int, QString> {
        switch (c.op) {
        case Insert: return {s.InsertAt(row, c.text, c.index), {}};
        case Delete: return {s.DeleteAt(row, c.index, c.len), {}};
        case Trim: return {0, s.RemoveTrailingBlanks(row, false)};
        case TrimSpaces: return {0, s.RemoveTrailingBlanks(row, true)};
        }
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Clear();
        store.Add(QStringLiteral("before"));
        store.Add(c.row);
        store.Add(QStringLiteral("after"));
        // Twice: the second time the row's block may already have room from the first.
        QString expect = store.Get(1);
        for (int round = 0; round < 2; ++round) {
            QString tail;
            reference(c, expect, tail);
            const auto [len, removed] = apply(store, 1, c);
            EXPECT_EQ(store.Get(1), expect);
            if (c.op == Insert || c.op == Delete) {
                EXPECT_EQ(len, expect.size());
            } else {
                EXPECT_EQ(removed, tail);
            }
            TQvMemoStrings fresh;
            fresh.Add(expect);
            EXPECT_EQ(store.GetPointerToListItem(1)->FWide, fresh.GetPointerToListItem(0)->FWide);
            EXPECT_EQ(store.GetPointerToListItem(1)->FText == nullptr, expect.isEmpty());
        }
        EXPECT_EQ(LoadedRows(store), (QStringList{"before", expect, "after"}));
    }
    EXPECT_EQ(store.InsertAt(7, "x", 1), 0);
    EXPECT_EQ(store.DeleteAt(-1, 1, 1), 0);
    EXPECT_TRUE(store.RemoveTrailingBlanks(9, false).isEmpty());

    // Rows of a bulk load: every case on every second row of a large file, the rows between left as they were.
    QByteArray data = B({0xEF, 0xBB, 0xBF});
    QStringList expect;
    for (int i = 0; data.size() < 5 * 1024 * 1024; ++i) {
        const QString row = i % 4 == 1 ? QStringLiteral("%1 \u65e5\u672c  ").arg(i) : QStringLiteral("row %1 caf\u00e9  ").arg(i);
        expect << row;
        data += row.toUtf8() + "\n";
    }
    PutTestFile(Path("chunk.txt"), data);
    store.LoadFromFile(Path("chunk.txt"));
    ASSERT_EQ(store.Count(), expect.size() + 1);
    ASSERT_TRUE(store.GetPointerToListItem(2)->FInArena);
    constexpr int n = int(std::size(cases));
    for (int row = 0; row + 1 < expect.size(); row += 2) {
        const Case& c = cases[(row / 2) % n];
        QString tail;
        reference(c, expect[row], tail);
        const auto [len, removed] = apply(store, row, c);
        if (c.op == Trim || c.op == TrimSpaces) {
            ASSERT_EQ(removed, tail) << row;
        } else {
            ASSERT_EQ(len, expect[row].size()) << row;
        }
    }
    expect << QString();
    EXPECT_EQ(LoadedRows(store), expect);
}

// A heap row edited near its start moves the units in front of the edit and starts later in its block. Every edit
// after that (at either end, growing into the lead or past it, a change of form that frees the block, a rewrap that
// reallocates it) must still give the string operation's result, and the row's cached string must follow the text.
TEST_F(TextLoadStore, RowsEditedNearTheirStartKeepTheirTextThroughLaterEdits) {
    struct Step { int index; int del; QString ins; bool read; };
    const QString ideographs = QStringLiteral("\u65e5\u672c\U0001F600\u8a9e");   // a surrogate pair inside
    for (const QString& unit : {QStringLiteral("abcdefghij"), ideographs}) {
        SCOPED_TRACE(unit.toStdString());
        QString expect;
        while (expect.size() < 2000) expect += unit;
        store.Clear();
        store.Add(QStringLiteral("before"));
        store.Add(expect);
        store.Add(QStringLiteral("after"));
        std::vector<Step> steps;
        steps.push_back({1, 0, {}, true});                                        // the row's string cached
        steps.push_back({2, 1, QStringLiteral("Z"), true});                      // its text back where it began
        for (int k = 0; k < 24; ++k) steps.push_back({3, 2, {}, k % 3 == 0});    // the lead grows past 8 bytes
        steps.push_back({2, 0, QStringLiteral("xy"), true});                     // into the lead
        steps.push_back({1, 0, QString(40, u'z'), false});                       // more than the lead holds
        steps.push_back({int(expect.size()) - 60, 4, {}, true});                  // near the end
        steps.push_back({1, 300, {}, false});                                     // a long stretch at the start
        steps.push_back({5, 1, QStringLiteral("Q"), true});                      // same length
        steps.push_back({7, 0, QStringLiteral("\u4e2d"), true});                 // an 8-bit row widens
        steps.push_back({1, 2, {}, true});
        for (const Step& s : steps) {
            if (s.del > 0) {
                store.DeleteAt(1, s.index, s.del);
                expect.remove(s.index - 1, s.del);
            }
            if (!s.ins.isEmpty()) {
                store.InsertAt(1, s.ins, s.index);
                expect.insert(s.index - 1, s.ins);
            }
            ASSERT_EQ(store.GetLineLength(1), expect.size());
            if (s.read) {
                ASSERT_EQ(store.Get(1), expect);
            }
        }
        EXPECT_EQ(LoadedRows(store), (QStringList{"before", expect, "after"}));
        // Deleted again from the start, then cut into rows of 100, the first keeping the block.
        store.DeleteAt(1, 2, 9);
        expect.remove(1, 9);
        store.RewrapAll([](QStringView text, QList<int>& lens) {
            for (qsizetype at = 0; at < text.size(); at += 100) lens.append(int(std::min<qsizetype>(100, text.size() - at)));
        });
        QString joined;
        for (int i = 1; i + 1 < store.Count(); ++i) joined += store.Get(i);
        EXPECT_EQ(joined, expect);
    }
}
