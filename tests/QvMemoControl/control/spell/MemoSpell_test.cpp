// The spell checker's word split and the URL flags of wrapped rows, and the analysis thread calling the host's
// spelling handler while the user-interface thread goes on, for the lines in the window as it is now.
#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestFiles.h"
#include "common/NHunspell.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>

namespace {
// The host's dictionary stand-in: every word in Bad is misspelled. Calls are serialised by a lock, as a real
// spell checker's are, since the analysis thread calls it.
struct TSerialSpeller {
    std::mutex lock;
    QStringList seen;
    QStringList bad;
    TMemoSpellCheckEvent Handler()
    {
        return [this](QObject*, const QString& w, QStringList*, bool& miss) {
            std::lock_guard lk(lock);
            seen << w;
            miss = bad.contains(w);
        };
    }
    // Counted under the lock rather than handing out the list: a copy would share its array with the thread's
    // appends, and that sharing is counted inside the uninstrumented Qt library, hidden from ThreadSanitizer.
    qsizetype SeenCount(const QString& w)
    {
        std::lock_guard lk(lock);
        return seen.count(w);
    }
    qsizetype SeenSize()
    {
        std::lock_guard lk(lock);
        return seen.size();
    }
};

QFont SpellTestFont()
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    return f;
}

class MemoSpell : public ::testing::Test {
protected:
    MemoSpell()
    {
        memo.SetFont(SpellTestFont());
        memo.resize(400, 300);
        memo.OnAllowSpellCheck = [](QObject*, bool& allow) { allow = true; };
        memo.SetOnSpellCheck(speller.Handler());
    }
    // The misspellings found in the characters of s from the 1-based index lx, len characters long.
    TSpellList Check(const QString& s, int lx = 1, int len = -1)
    {
        memo.SetText(s);
        TAttribute a;
        memo.SpellCheck(0, lx, len < 0 ? int(s.size()) : len, &a);
        return a.SpellList;
    }
    TSerialSpeller speller;
    TQvCustomMemo memo;
};

TEST_F(MemoSpell, WordsAreSplitAtDelimitersAndDigits)
{
    speller.bad = QStringList{"abc", "def", "don't", "cat", "nbsp", "word", "quoted"};
    struct Case {
        const char* what;
        QString text;
        int lx, len;
        TSpellList want;
    };
    const Case cases[] = {
        {"letters, digits, letters: two words", "abc123def", 1, -1, {{3, 1, -1, -1}, {3, 7, -1, -1}}},
        {"an inner apostrophe stays in the word", "don't", 1, -1, {{5, 1, -1, -1}}},
        {"a quoted word is passed over", "'quoted' word", 1, -1, {{4, 10, -1, -1}}},
        {"only the given range", "the cat sat", 5, 3, {{3, 5, -1, -1}}},
        {"an entity outside HTML is a word", "&nbsp;x", 1, -1, {{4, 2, -1, -1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.text, c.lx, c.len), c.want) << c.what;
    EXPECT_FALSE(speller.SeenCount("123") > 0);

    memo.SetIsHtml(true);
    memo.PublishSpellState();
    EXPECT_TRUE(Check("&nbsp;word").contains(TSpellRec{4, 7, -1, -1}));
    EXPECT_EQ(Check("&nbsp;word").size(), 1) << "the entity name is passed over in HTML";
}

TEST_F(MemoSpell, NoHandlerOrNoPermissionEmptiesTheList)
{
    memo.SetText("typo");
    TAttribute a;
    a.SpellList = {{2, 1, -1, -1}};
    memo.SetOnSpellCheck(nullptr);
    memo.SpellCheck(0, 1, 4, &a);
    EXPECT_TRUE(a.SpellList.isEmpty());

    speller.bad = QStringList{"typo"};
    memo.SetOnSpellCheck(speller.Handler());
    memo.OnAllowSpellCheck = [](QObject*, bool& allow) { allow = false; };
    memo.PublishSpellState();
    a.SpellList = {{2, 1, -1, -1}};
    memo.SpellCheck(0, 1, 4, &a);
    EXPECT_TRUE(a.SpellList.isEmpty());
    EXPECT_TRUE(speller.SeenSize() == 0) << "the handler is not asked when spelling is not allowed";
}

TEST_F(MemoSpell, UrlFlagsFollowTheUrlAcrossWrappedRows)
{
    const int W = memo.CellSizeRec().W;
    memo.SetGutterWidth(0);
    memo.resize(memo.Margin() + 21 * W + W / 2, 300);
    memo.SetAllowURLClick(true);
    memo.SetWordWrap(true);
    memo.SetText("http://example.com/abcdefghijklmnopqrstuvwxyz0123456789\r\nnext line");
    ASSERT_GE(memo.LineCount(), 4);
    ASSERT_TRUE(memo.GetWrapped(1) && memo.GetWrapped(2));
    for (int row = 0; row < memo.LineCount(); ++row) memo.UrlCheck(row, memo.GetLineAttributes(row));
    EXPECT_TRUE(memo.GetLineAttributes(1)->URL());
    EXPECT_TRUE(memo.GetLineAttributes(2)->URL()) << "the row check passes the flag on";
    const int next = memo.LineCount() - 1;
    EXPECT_FALSE(memo.GetLineAttributes(next)->URL()) << "an unwrapped line is not a continuation";

    // A continuation row that begins with a blank loses its flag.
    memo.SetText("see http://a.bc/d then more words follow here");
    ASSERT_EQ(memo.LineText(0), QStringLiteral("see http://a.bc/d "));
    for (int row = 0; row < memo.LineCount(); ++row) memo.UrlCheck(row, memo.GetLineAttributes(row));
    EXPECT_FALSE(memo.GetLineAttributes(1)->URL()) << "the URL ends before the wrap point";
    memo.GetLineAttributes(1)->SetURL(true);
    memo.SetLineText(1, QStringLiteral(" words"));
    memo.UrlCheck(1, memo.GetLineAttributes(1));
    EXPECT_FALSE(memo.GetLineAttributes(1)->URL());
}

// The analysis thread checks the marked lines and calls the handler on its own thread.
TEST_F(MemoSpell, TheAnalysisThreadCallsTheSerialisedHandler)
{
    TQvSyntax reader;
    reader.LoadStyleFromFile(&memo.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                             QStringLiteral("C++"));
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    speller.bad = QStringList{"helo", "wrld"};
    QStringList lines;
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("int v%1; // helo wrld %1").arg(i);
    memo.SetText(lines.join("\r\n"));
    memo.show();
    memo.UpdateSpellCheck();
    memo.SuspendThread(false);
    const bool done = QTest::qWaitFor([&] { return speller.SeenCount("wrld") >= 12; }, 20000);
    memo.StopBackgroundThread(true);
    ASSERT_TRUE(done) << "the thread asked for " << speller.SeenSize() << " words";
    EXPECT_FALSE(speller.SeenCount("int") > 0) << "code is not spell checked";
    const TSpellList found = memo.GetLineAttributes(0)->SpellList;
    EXPECT_EQ(found, (TSpellList{{4, 12, -1, -1}, {4, 17, -1, -1}})) << "\"helo\" and \"wrld\" of line 0";
}

// A file loaded as the program loads one, into an editor first laid out small and then grown (the main window
// being shown): the thread checks the lines the grown window shows, with no new choice of dictionary. Loaded
// rows were left unmarked and the thread's window ended where the first layout did, so no wave came.
TEST_F(MemoSpell, ALoadedFileIsCheckedInTheWindowAsItIsNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QByteArray text;
    for (int i = 0; i < 20; ++i) text += "line " + QByteArray::number(i) + "\n";
    text += "This text is mispeled here.\n";
    ASSERT_TRUE(WriteTestFile(path, text));
    speller.bad = QStringList{"mispeled"};
    memo.resize(400, 2 * memo.CellSizeRec().H);
    memo.show();
    memo.MemoLines()->LoadFromFile(path, true);
    memo.resize(400, 40 * memo.CellSizeRec().H);
    memo.SuspendThread(false);
    // Read through the store's lock: the thread writes the list while this waits.
    const auto marks = [&] { return memo.GetLineAttributesFromThread(20).SpellList; };
    const bool found = QTest::qWaitFor([&] { return !marks().isEmpty(); }, 20000);
    memo.StopBackgroundThread(true);
    ASSERT_TRUE(found) << "the thread asked for " << speller.SeenSize() << " words";
    // The thread has stopped: the row can be read directly now.
    EXPECT_EQ(memo.GetLineAttributes(20)->SpellList, (TSpellList{{8, 14, -1, -1}}));
}

// The real dictionary behind the handler, as the main window binds it: the thread checks while the user-interface
// thread unloads and loads the dictionary again and again; every call goes through the engine's lock, and the
// marks come back once the dictionary stays loaded.
TEST_F(MemoSpell, TheThreadChecksWhileTheDictionaryIsUnloadedAndLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("Spell")));
    for (const char* ext : {".aff", ".dic"})
        if (!QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext, dir.filePath(QStringLiteral("Spell/en_US")) + ext))
            GTEST_SKIP() << "hunspell-en-us is not installed";
    const QString name = dir.filePath(QStringLiteral("Spell/en_US"));
    auto spell = std::make_shared<TNHunspell>();
    ASSERT_TRUE(spell->LoadDictionary(name));
    memo.SetOnSpellCheck([spell](QObject*, const QString& w, QStringList* list, bool& miss) { miss = spell->Misspelled(w, list); });
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("teh quick brown fox %1").arg(i);
    memo.SetText(lines.join("\r\n"));
    memo.show();
    memo.SuspendThread(false);
    for (int round = 0; round < 20; ++round) {
        memo.UpdateSpellCheck();
        QTest::qWait(5);
        spell->Unload();
        memo.UpdateSpellCheck();
        QTest::qWait(5);
        spell->LoadDictionary(name);
    }
    memo.UpdateSpellCheck();
    const auto marks = [&] { return memo.GetLineAttributesFromThread(0).SpellList; };
    const bool found = QTest::qWaitFor([&] { return marks() == TSpellList{{3, 1, -1, -1}}; }, 20000);
    memo.StopBackgroundThread(true);
    EXPECT_TRUE(found) << "only \"teh\" is marked once the dictionary stays";
    QStringList suggestions;
    ASSERT_TRUE(spell->Misspelled(QStringLiteral("teh"), &suggestions));
    EXPECT_EQ(suggestions.value(0), QStringLiteral("the"));
}
}  // namespace

// The word at a position as the spell checker splits the text, its selection and its replacement.
TEST(MemoSpellWords, TheWordAtAPositionIsTheCheckersWord)
{
    TQvCustomMemo memo;
    memo.SetFont(SpellTestFont());
    memo.resize(400, 300);
    const struct {
        const char* Text;
        int Column;
        const char* Want;
    } cases[] = {
        {"say don't go", 5, "don't"}, {"say don't go", 4, "don't"}, {"abc123def", 1, "abc"}, {"abc123def", 7, "def"},
        {"abc123def", 4, ""},         {"two words", 3, ""},          {"two words", 9, ""},   {"x.y", 2, "y"},
        {"&nbsp;x", 2, "nbsp"},
    };
    for (const auto& c : cases) {
        memo.SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(memo.SpellWordAt(c.Column, 0, false), QString::fromUtf8(c.Want)) << c.Text << " @" << c.Column;
    }
    memo.SetIsHtml(true);
    memo.SetText("&nbsp;x");
    EXPECT_EQ(memo.SpellWordAt(2, 0, false), "") << "a character entity's name in HTML";
    memo.SetIsHtml(false);

    memo.SetText("helo wrld again");
    memo.SetTextCursor(6, 0, true);
    EXPECT_EQ(memo.SpellWordAtCursor(true), "wrld");
    EXPECT_EQ(memo.Selection(), "wrld");
    memo.SetTextCursor(7, 0, true);
    memo.SpellReplaceWordAtCursor("world");
    EXPECT_EQ(memo.LineText(0), "helo world again");
    memo.SetTextCursor(4, 0, true);   // on the blank: no word, nothing replaced
    memo.SpellReplaceWordAtCursor("x");
    EXPECT_EQ(memo.LineText(0), "helo world again");
}

// The URL around a position: its delimiters, its schemes and its continuation over wrapped rows.
TEST(MemoSpellWords, TheUrlAtAPosition)
{
    TQvCustomMemo memo;
    memo.SetFont(SpellTestFont());
    memo.resize(400, 300);
    memo.SetText("see https://a.example/x(1) and www.b.example, \"ftp://c.example/f\" END");
    const QString s = memo.LineText(0);
    EXPECT_EQ(memo.GetURLStringAt(int(s.indexOf("https")), 0), "https://a.example/x");
    EXPECT_EQ(memo.GetURLStringAt(int(s.indexOf("(1)")), 0), "https://a.example/x") << "right before the bracket";
    EXPECT_EQ(memo.GetURLStringAt(int(s.indexOf("www")) + 2, 0), "") << "no scheme";
    EXPECT_EQ(memo.GetURLStringAt(int(s.indexOf("c.example")), 0), "ftp://c.example/f");
    EXPECT_EQ(memo.GetURLStringAt(1, 0), "");

    const int W = memo.CellSizeRec().W;
    memo.SetGutterWidth(0);
    memo.resize(memo.Margin() + 21 * W + W / 2, 300);
    memo.SetAllowURLClick(true);
    memo.SetWordWrap(true);
    memo.SetText("http://example.com/abcdefghijklmnopqrstuvwxyz0123456789 next words\r\nhttp://x.y");
    ASSERT_GE(memo.LineCount(), 4);
    for (int row = 0; row < memo.LineCount(); ++row) memo.UrlCheck(row, memo.GetLineAttributes(row));
    const QString whole = "http://example.com/abcdefghijklmnopqrstuvwxyz0123456789";
    EXPECT_EQ(memo.GetURLStringAt(3, 0), whole);
    EXPECT_EQ(memo.GetURLStringAt(2, 1), whole) << "asked from a continuation row";
    memo.SetTextCursor(0, memo.LineCount() - 1, true);
    EXPECT_EQ(memo.GetURLStringAtCursor(), "http://x.y") << "the next line is not a continuation";
}
