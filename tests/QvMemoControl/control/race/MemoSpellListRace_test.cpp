// A line's spelling marks, written by the analysis thread's check under the store's lock, read by the paint on the
// user-interface thread: the read takes the lock too (under ThreadSanitizer a read without it was reported racing
// with the list's growth, and a copy made while the list moved could read freed memory).
#include "QvMemoControl/control/QvMemo.h"

#include <thread>
#include <gtest/gtest.h>

TEST(MemoSpellListRace, MarksReadWhileAnotherThreadAppendsAndClearsThem)
{
    TQvMemo m;
    m.SetText(QStringLiteral("one two three\r\nfour\r\n"));
    TQvMemoStrings& store = *m.MemoLines();
    const TSpellRec mark{3, 5, -1, -1};
    std::thread writer([&] {
        for (int i = 0; i < 3000; ++i)
            store.ModifyLineAttribute(0, [&](TAttribute& a) {
                if (a.SpellList.size() >= 40) a.SpellList.clear();
                a.SpellList.append(mark);
            });
    });
    TSpellList marks;
    int bad = 0;
    for (int i = 0; i < 3000; ++i) {
        const int n = store.GetSpellList(0, marks);
        if (n != marks.size() || n > 40) ++bad;
        for (const TSpellRec& r : marks) bad += r == mark ? 0 : 1;
    }
    writer.join();
    EXPECT_EQ(bad, 0) << "a read saw a list in the middle of its change";
    EXPECT_EQ(store.GetSpellList(0, marks), 3000 % 40 == 0 ? 40 : 3000 % 40);
    EXPECT_EQ(store.GetSpellList(1, marks), 0);
}
