// Hashed string list and string hash: lookups, duplicates, case folding and hash invalidation.
#include "common/QvIniFiles.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

void fill(THashedStringList& l, std::initializer_list<const char*> items) {
    for (const char* s : items) l.Add(QString::fromUtf8(s));
}

TEST(StringHash, AddRemoveModify) {
    TStringHash h(4);
    h.Add(QStringLiteral("a"), 1);
    h.Add(QStringLiteral("b"), 2);
    h.Add(QStringLiteral("a"), 3);  // newest of a key is found first
    EXPECT_EQ(h.ValueOf(QStringLiteral("a")), 3);
    EXPECT_EQ(h.ValueOf(QStringLiteral("c")), -1);
    EXPECT_TRUE(h.Modify(QStringLiteral("b"), 7));
    EXPECT_FALSE(h.Modify(QStringLiteral("c"), 7));
    EXPECT_EQ(h.ValueOf(QStringLiteral("b")), 7);
    h.Remove(QStringLiteral("a"));
    EXPECT_EQ(h.ValueOf(QStringLiteral("a")), 1);
    h.Clear();
    EXPECT_EQ(h.ValueOf(QStringLiteral("b")), -1);
}

TEST(HashedStringList, DuplicatesAnswerHighestIndex) {
    THashedStringList l;
    fill(l, {"x", "y", "w", "z", "q", "w"});
    EXPECT_EQ(l.IndexOf(QStringLiteral("w")), 5);
    EXPECT_EQ(l.IndexOf(QStringLiteral("nope")), -1);
}

TEST(HashedStringList, CaseFoldingIsAsciiOnly) {
    THashedStringList l;
    fill(l, {"Begin", "Äbc"});
    EXPECT_EQ(l.IndexOf(QStringLiteral("BEGIN")), 0);
    EXPECT_EQ(l.IndexOf(QStringLiteral("Äbc")), 1);
    EXPECT_EQ(l.IndexOf(QStringLiteral("äbc")), -1);
    const QString line = QStringLiteral("if x then BEGIN end");
    EXPECT_EQ(l.PIndexOf(reinterpret_cast<const char16_t*>(line.utf16()) + 10, 5), 0);  // a word inside a longer, unterminated buffer
    EXPECT_EQ(l.PIndexOf(reinterpret_cast<const char16_t*>(line.utf16()) + 10, 4), -1);

    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(QStringLiteral("BEGIN")), -1);
    EXPECT_EQ(l.PIndexOf(QStringView(u"BEGIN")), -1);
    EXPECT_EQ(l.PIndexOf(QStringView(u"Begin")), 0);
    l.SetCaseSensitive(false);
    EXPECT_EQ(l.PIndexOf(QStringView(u"bEGIN")), 0);
}

TEST(HashedStringList, NameLookupUsesTextBeforeFirstEquals) {
    THashedStringList l;
    fill(l, {"plain", "Key=1", "other=a=b", "key=2"});
    EXPECT_EQ(l.IndexOfName(QStringLiteral("KEY")), 3);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("other")), 2);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("plain")), -1);
    EXPECT_EQ(l.IndexOfName(QStringLiteral("a")), -1);
}

TEST(HashedStringList, EveryChangeInvalidatesTheHashes) {
    struct Case {
        const char* what;
        std::function<void(THashedStringList&)> change;
        std::int64_t indexOfC, indexOfNameK;
    };
    const std::vector<Case> cases = {
        {"add", [](THashedStringList& l) { l.Add(QStringLiteral("k=9")); }, 2, 3},
        {"insert", [](THashedStringList& l) { l.Insert(0, QStringLiteral("n")); }, 3, 1},
        {"delete", [](THashedStringList& l) { l.Delete(0); }, 1, -1},
        {"put", [](THashedStringList& l) { l.Put(2, QStringLiteral("d")); }, -1, 0},
        {"exchange", [](THashedStringList& l) { l.Exchange(0, 2); }, 0, 2},
        {"sort", [](THashedStringList& l) { l.Sort(); }, 1, 2},
        {"clear", [](THashedStringList& l) { l.Clear(); }, -1, -1},
        {"in update", [](THashedStringList& l) { l.BeginUpdate(); l.Delete(1); l.EndUpdate(); }, 1, 0},
    };
    for (const Case& c : cases) {
        THashedStringList l;
        fill(l, {"k=1", "b", "c"});
        ASSERT_EQ(l.IndexOf(QStringLiteral("c")), 2);  // builds both hashes before the change
        ASSERT_EQ(l.IndexOfName(QStringLiteral("k")), 0);
        c.change(l);
        EXPECT_EQ(l.IndexOf(QStringLiteral("c")), c.indexOfC) << c.what;
        EXPECT_EQ(l.PIndexOf(QStringView(u"c")), c.indexOfC) << c.what;
        EXPECT_EQ(l.IndexOfName(QStringLiteral("k")), c.indexOfNameK) << c.what;
    }
}

TEST(HashedStringList, ConcurrentLookupsAfterAChangeAgree) {
    THashedStringList l;
    for (int i = 0; i < 2000; ++i) l.Add(QStringLiteral("w%1").arg(i));
    for (int round = 0; round < 5; ++round) {
        l.Add(QStringLiteral("new%1").arg(round));
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i)
                    if (l.PIndexOf(QStringView(u"w1234")) != 1234) ++wrong;
            });
        for (auto& th : threads) th.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

}  // namespace
