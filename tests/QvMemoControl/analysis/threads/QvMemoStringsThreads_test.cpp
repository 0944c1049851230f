// Line store under a writer and a concurrent thread-side reader: no torn rows, no data races (ThreadSanitizer).
#include "QvMemoControl/store/QvMemoStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

// Every row is one character repeated, so a torn read shows up as a mixed row.
QString RowText(std::mt19937& rng)
{
    const int len = int(rng() % 120);
    const bool wide = rng() % 4 == 0;
    const char16_t c = wide ? char16_t(0x4e00 + rng() % 64) : char16_t('a' + rng() % 26);
    return QString(len, QChar(c));
}

bool Uniform(const QString& s)
{
    for (QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

} // namespace

TEST(TQvMemoStringsStress, WriterAndThreadReaderRunClean)
{
    TQvMemoStrings store;
    std::mt19937 seed(7);
    for (int i = 0; i < 2000; ++i)
        store.AppendRow(RowText(seed), kLinefeedLFMask);

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        std::mt19937 rng(11);
        while (!stop.load(std::memory_order_relaxed)) {
            const int i = int(rng() % 2500);
            const QString s = store.GetLineStringFromThread(i);
            if (!Uniform(s))
                ++torn;
            const TAttribute a = store.GetLineAttributeFromThread(i);
            if (a.Style.Block.HereDocString.size() > 0 && !Uniform(a.Style.Block.HereDocString))
                ++torn;
            int n = 0;
            const QString line = store.GetUnwrappedLineFromThread(i, n);
            if (n < 0 || (n == 0 && !line.isEmpty()))
                ++torn;
            // The analysis thread stores states too.
            TStyle st;
            st.Block.HereDocString = QString(int(rng() % 8) + 1, QChar(u'A' + int(rng() % 26)));
            st.NodeStyles.append(TNodeStyle{});
            st.SetValue(TQvMemoStrings::kStyleCachedBit, rng() % 2);
            store.SetLineStyle(i, st);
            store.SetRowFlag(i, abTempNodeBegin, rng() % 2);
            // Fold upkeep that a row keeps in its compact record, and a read of it.
            const int level = int(rng() % 3) - 1;
            store.ModifyLineAttribute(int(rng() % 2500), [level](TAttribute& t) {
                t.TempNodeLevel = std::int8_t(level);
                t.Indent = level + 1;
                if (level < 0) t.Braces2.clear(); else t.Braces2.append(u'(');   // the bracket hook, interned
            });
            if (store.GetLineStyleCopy(int(rng() % 2500)).Block.HereDocString.size() > 8)
                ++torn;
            ++reads;
        }
    });

    long flagSink = 0;
    std::mt19937 rng(3);
    // Both sides keep going until each has done its share, however the scheduler interleaves them.
    for (int step = 0; step < 20000 || reads.load() < 20000; ++step) {
        const int n = int(store.Count());
        const int i = n ? int(rng() % n) : 0;
        long flagsSeen = 0;
        for (int k = 0; k < 8 && k < n; ++k)
            flagsSeen += store.IsLineWrapped((i + k) % n) + store.GetHiddenLine((i + k) % n);
        flagSink += flagsSeen;
        switch (rng() % 13) {
        case 0: store.Insert(i, RowText(rng)); break;
        case 1: store.InsertSilent(i, RowText(rng)); break;
        case 2: if (n) store.DoDelete(i); break;
        case 3: if (n) store.Put(i, RowText(rng)); break;
        case 4: store.AppendRow(RowText(rng), kLinefeedCRMask); break;
        case 5: if (n > 4) store.DeleteLinesSilent(i / 2, i / 2 + 2, true); break;
        case 6: store.PrepareLines(i, 3); break;
        case 7: store.SetRowFlag(i, abWrapped, rng() % 2); break;
        case 8:
            if (step % 2) {
                store.ModifyLineAttribute(i, [&](TAttribute& a) { a.UndoNr = step; a.Braces1 = QStringLiteral("{{"); });
            } else {
                // The fold hand-over and the bracket walk of the user-interface side, on compact rows.
                TQvMemoStrings::TRowFoldFields f = store.RowFoldFields(i);
                f.NodeLevel = f.TempNodeLevel;
                store.SetRowFoldFields(i, f);
                if (!store.GetRowBraces(i, 2).isEmpty() && !Uniform(store.GetRowBraces(i, 2))) ++torn;
            }
            break;
        case 9: {
            auto a = store.GetLineAttributeObject(i);
            a->Bookmark = 2;
            store.SetLineAttribute(i, *a);
            break;
        }
        case 10:
            store.SetHiddenLine(i, rng() % 2);
            store.ClearCachedStylesFrom(i);
            store.ClearCachedStyle(n ? int(rng() % n) : 0);
            break;
        case 12: store.DeleteSilent(i, true); break;
        case 11:
            if (step % 2000 == 0)
                store.Clear();
            else
                store.SwapLines(i, n ? int(rng() % n) : 0, false);
            break;
        }
        if (n && !Uniform(store.Get(i % std::max<int>(1, int(store.Count())))))
            ++torn;
    }
    stop = true;
    reader.join();
    // Whatever the interleaving, no valid state stands at or past the bound the clears rely on.
    for (std::int64_t k = store.CachedStyleBound(); k < store.Count(); ++k)
        ASSERT_FALSE(store.GetLineStyleCopy(int(k)).GetValue(TQvMemoStrings::kStyleCachedBit)) << k;
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), 20000);
    EXPECT_GE(flagSink, 0);
}
