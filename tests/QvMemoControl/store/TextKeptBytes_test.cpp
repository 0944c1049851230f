// Files whose bytes are not all what their encoding says: a stray NUL in 8-bit text, bytes that are no UTF-8 in a
// UTF-8 text. Loaded from disk, edited and saved back: every original byte stays, only the edit is added.
#include "TextLoadStoreHost.h"
#include "tests/support/TestFiles.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/textio/QvMemoTextCodec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TextKeptBytes : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TextStoreHost host;
    TQvMemoStrings store{&host};
    QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    // Loads the bytes from a file with automatic detection, as a plain open does.
    void Load(const QByteArray& bytes, bool utf8Desktop) {
        PutTestFile(Path("in.txt"), bytes);
        host.FPlainTextIsUtf8 = utf8Desktop;
        host.FUseBOM = false;
        store.SetCodePage(50001);
        store.LoadFromFile(Path("in.txt"), true);
    }
    QByteArray Save() {
        const QString out = Path("out.txt");
        EXPECT_TRUE(store.SaveToFile(out, nullptr));
        return ReadTestFile(out, "<missing>");
    }
};

} // namespace

TEST_F(TextKeptBytes, StrayNulKeepsEightBitTextAndItsBreaks) {
    const QByteArray nul("abc\0def\nline2\n", 14);
    struct Case { const char* Label; QByteArray Bytes; bool Utf8Desktop; int CodePage; };
    const Case cases[] = {
        {"NUL file, UTF-8 desktop", nul, true, 65001},
        {"NUL file, 1252 desktop", nul, false, 1252},
        // odd length: no UTF-16 whatever the zeros say
        {"odd length", QByteArray("a\0b\0c\0\n\0x", 9), false, 1252},
        {"NUL beside Latin-1 text", QByteArray("caf\xE9\0 cr\xE8me\r\nsecond line\r\n", 28), false, 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Load(c.Bytes, c.Utf8Desktop);
        EXPECT_EQ(int(store.CodePage()), c.CodePage);
        EXPECT_EQ(Save(), c.Bytes);
    }
    // Typed at the end of the NUL file: one byte more, the NUL where it was.
    Load(nul, true);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Get(0), QString::fromLatin1("abc\0def", 7));
    store.Put(2, QStringLiteral("X"));
    EXPECT_EQ(Save(), nul + "X");
    // Real UTF-16 without a mark is still read so: Latin text, and CJK text whose zeros are its breaks.
    const QString cjk = QString::fromUtf16(u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059\u3002\r\n"
                                           u"\u7B2C\u4E8C\u884C\u3082\u540C\u3058\u3002\r\n");
    for (const QString& text : {QStringLiteral("Plain text.\r\nLine two.\r\n"), cjk}) {
        Load(Utf16(text, false), false);
        EXPECT_EQ(int(store.CodePage()), 1200);
        EXPECT_EQ(store.Get(0), text.left(text.indexOf(u'\r')));
    }
}

TEST_F(TextKeptBytes, BrokenUtf8BytesAreKeptThroughEditAndSave) {
    struct Case { const char* Label; QByteArray Bytes; int Kept; };
    const Case cases[] = {
        {"one stray byte", "caf\xC3\xA9 ok \xFF bad\n", 1},
        {"cut sequence at the end", "na\xC3\xAFve\n\xE2\x82", 2},
        {"overlong form", "\xC3\xA9t\xC3\xA9 \xC0\x80 \r\n", 2},
        {"surrogate form", "\xED\xA0\x80 \xE2\x82\xAC\r\n", 3},
        {"Latin-1 byte beside UTF-8", "\xC3\xA9l\xE8ve\r\n\xC3\xA0 bient\xC3\xB4t\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        for (const bool utf8Desktop : {true, false}) {
            Load(c.Bytes, utf8Desktop);
            EXPECT_EQ(int(store.CodePage()), 65001);
            EXPECT_EQ(store.KeptBytes(), c.Kept);
            EXPECT_EQ(store.DecodeFailures(), 0);
            EXPECT_EQ(store.CountUnencodable(), 0);
            EXPECT_EQ(Save(), c.Bytes);
        }
    }
    // The broken byte is one character of its own; a typed letter is written in UTF-8 beside it.
    const QByteArray file("caf\xC3\xA9 ok \xFF bad\n");
    Load(file, true);
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Get(0), QString::fromUtf16(u"caf\u00E9 ok \xDCFF bad"));
    store.Put(0, store.Get(0) + QString::fromUtf16(u"\u00E9"));
    EXPECT_EQ(Save(), QByteArray("caf\xC3\xA9 ok \xFF bad\xC3\xA9\n"));
    // Another page cannot write the kept byte: the save would lose it, and says so.
    store.SetCodePage(1252);
    EXPECT_EQ(store.CountUnencodable(), 1);
    // A legacy text without one valid sequence is still read in its page.
    Load("caf\xE9 cr\xE8me\r\n", true);
    EXPECT_EQ(int(store.CodePage()), 1252);
    EXPECT_EQ(store.KeptBytes(), 0);
}

// What a UTF-8 save would lose of the store's rows: a lone surrogate in a row kept in UTF-16, found among rows kept
// in one byte a unit (which are not looked at); a kept byte and a pair are no loss.
TEST_F(TextKeptBytes, Utf8SaveCountsOnlyLoneSurrogates) {
    Load("plain\r\nrows\r\n", true);
    store.Add(QStringLiteral("more plain"));
    store.Add(QString::fromUtf16(u"pair \U0001F600 and kept \xDCFF"));
    store.SetCodePage(65001);
    EXPECT_EQ(store.CountUnencodable(), 0);
    store.Add(QString::fromUtf16(u"lone \xD83D"));
    store.Add(QStringLiteral("tail"));
    EXPECT_EQ(store.CountUnencodable(), 1);
}
