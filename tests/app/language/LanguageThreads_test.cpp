// Lookups from worker threads while the user-interface thread switches languages.
#include "app/language/Language.h"

#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Language;

TEST(LanguageThreads, LookupsDuringSwitchesSeeOneOfTheFiles) {
    TLanguageFolder f;
    QByteArray a = "[Misc]\r\n", b = "[Misc]\r\n";
    for (int i = 0; i < 300; ++i) {
        // Keys are padded to three digits, and both files have all of them: 7 becomes 007 with
        // A007 in one file and B007 in the other. Any other result counts as wrong.
        const QByteArray key = QByteArray::number(i).rightJustified(3, '0');
        a += key + "=A" + key + "\r\n";
        b += key + "=B" + key + "\r\n";
    }
    f.Language("eng.ini", a);
    f.Language("deu.ini", b);
    TLanguage lang(f.Root);
    lang.MakeEmpty();
    lang.Load(QStringLiteral("eng.ini"), false);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, seenA{0}, seenB{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            int i = w;
            while (!stop.load(std::memory_order_relaxed)) {
                // The workers start at 0 to 3 and step by 7, which shares no factor with 300, so
                // each one moves through the whole range of keys.
                const QString key = QString::number(i % 300).rightJustified(3, u'0');
                const QString text = lang.ReadString(u"Misc", key, QString());
                if (text == u'A' + key) ++seenA;
                else if (text == u'B' + key) ++seenB;
                else ++wrong;
                i += 7;
            }
        });
    // English is loaded already and n = 0 loads German, so the language changes in every round and
    // no call is an unforced repeat.
    for (int n = 0; n < 200; ++n) lang.Load(n % 2 ? QStringLiteral("eng.ini") : QStringLiteral("deu.ini"), false);
    stop = true;
    for (auto& t : workers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // Guards against a run in which no worker got a lookup done, where wrong would be 0 as well.
    EXPECT_GT(seenA.load() + seenB.load(), 0);
}
