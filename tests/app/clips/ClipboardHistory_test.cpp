// The clipboard history: limits, duplicates and the file format.
#include "app/clips/ClipboardHistory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each row fills a new history in copying order and compares the whole list, which runs from the
// newest entry to the oldest. The length limit is checked afterwards on a separate history through
// what Add returns.
TEST(ClipboardHistory, LimitsTable) {
    struct Row {
        const char* Name;
        TClipboardHistoryOptions O;
        QStringList Copies;
        QStringList Expected;
    };
    TClipboardHistoryOptions three;
    three.Number = 3;
    TClipboardHistoryOptions dup;
    dup.Duplicates = true;
    // In the third row "ABC" matches "abc" without regard to case, and the older entry keeps both
    // its place and its spelling. With Duplicates set both stay, the newest first.
    const Row rows[] = {
        {"limit 3 keeps three", three, {"a", "b", "c", "d", "e"}, {"e", "d", "c"}},
        {"the default keeps ten", {}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         {"12", "11", "10", "9", "8", "7", "6", "5", "4", "3"}},
        {"duplicate without case stays", {}, {"abc", "x", "ABC"}, {"x", "abc"}},
        {"duplicates allowed", dup, {"abc", "ABC"}, {"ABC", "abc"}},
    };
    for (const Row& r : rows) {
        TClipboardHistory h;
        for (const QString& c : r.Copies) h.Add(c, r.O);
        EXPECT_EQ(h.FClipboardList, r.Expected) << r.Name;
    }
    TClipboardHistoryOptions one;
    // Length counts in steps of 1024 characters: with 1, a text of 1024 is taken and one of 1025
    // refused. Zero lifts the limit.
    one.Length = 1;
    TClipboardHistory h;
    EXPECT_TRUE(h.Add(QString(1024, u'x'), one));
    EXPECT_FALSE(h.Add(QString(1025, u'y'), one));
    EXPECT_EQ(h.FClipboardList.size(), 1);
    one.Length = 0;
    EXPECT_TRUE(h.Add(QString(300000, u'z'), one));
}

TEST(ClipboardHistory, EncodingRoundTrips) {
    const QStringList entries = {QStringLiteral("say \"hi\""), QStringLiteral("a\u001Fb"), QStringLiteral("hi\r\n"),
                                 QStringLiteral(" lead"), QStringLiteral("xyz"), QStringLiteral("tab\tx"),
                                 QStringLiteral("\u00FC\u4E2D")};
    const QString enc = TClipboardHistory::Encode(entries);
    // An entry without special characters stands bare between the separators.
    EXPECT_TRUE(enc.contains(QStringLiteral("\u001Fxyz\u001F")));
    // An entry with quotes is wrapped in quotes and its inner ones are doubled, as in CSV.
    EXPECT_TRUE(enc.startsWith(QStringLiteral("\"say \"\"hi\"\"\"")));
    EXPECT_EQ(TClipboardHistory::Decode(enc), entries);
    // A single empty entry is written as a pair of quotes, and so it survives the way back.
    EXPECT_EQ(TClipboardHistory::Encode({QString()}), QStringLiteral("\"\""));
    EXPECT_EQ(TClipboardHistory::Decode(QStringLiteral("\"\"")), QStringList{QString()});
    // Cleared entries are written as separators and read back as nothing.
    EXPECT_TRUE(TClipboardHistory::Decode(TClipboardHistory::Encode({QString(), QString(), QString()})).isEmpty());
}

TEST(ClipboardHistory, FileIsBomThenEntriesAndPrivate) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ClipboardHistory.txt"));
    TClipboardHistory h;
    h.FClipboardList = {"c", "b", "a"};
    ASSERT_TRUE(h.SaveToFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is cut after each \x1F because a hex escape takes every hex digit that follows:
    // "\x1Fb" would swallow the b.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "c\x1F" "b\x1F" "a"));
    // Compared for equality, so a right for group or others fails too. Qt reports the owner's
    // rights a second time as those of the current user.
    EXPECT_EQ(QFile::permissions(file),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    TClipboardHistory back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.FClipboardList, h.FClipboardList);
    // An empty list leaves the file unless the user cleared it.
    TClipboardHistory empty;
    // The call reports success although it writes nothing; the three entries are still there.
    ASSERT_TRUE(empty.SaveToFile(file));
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.FClipboardList.size(), 3);
    ASSERT_TRUE(empty.SaveToFile(file, true));
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_TRUE(back.FClipboardList.isEmpty());
}

TEST(ClipboardHistory, FileWithoutBomInAnsiIsRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte E9 opens a three-byte sequence in UTF-8 and the letter t cannot continue it, so the
    // content cannot pass as UTF-8.
    f.write("plain\x1F\xE9t\xE9");  // not UTF-8
    f.close();
    TClipboardHistory h;
    ASSERT_TRUE(h.LoadFromFile(file));
    ASSERT_EQ(h.FClipboardList.size(), 2);
    EXPECT_EQ(h.FClipboardList[0], "plain");
}

}  // namespace
