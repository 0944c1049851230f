// Bookmarks 0-9 of the editor control: set, move, toggle, replace, jump, clear, wrapped rows and split panes.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include "platform/Exception.h"

namespace {
// Returns the number of the bookmark the line itself carries, -1 for none; whether that number is
// in use is a separate flag, read through GetBookmarkListValue.
int BookmarkOn(TQvCustomMemo& m, int line) { return m.GetLineAttributes(line)->Bookmark; }
}

TEST(MemoBookmarks, SetMovesTogglesAndReplaces)
{
    auto m = EditMemo(Numbered(40));
    // The row gets a line mark first, so that setting the bookmark has something to displace.
    m->MemoLines()->SetRowFlag(10, abLinemark, true);
    m->SetBookmark(10, 3);
    EXPECT_EQ(BookmarkOn(*m, 10), 3);
    EXPECT_TRUE(m->GetBookmarkListValue(3));
    EXPECT_FALSE(m->MemoLines()->RowFlag(10, abLinemark)) << "a bookmark replaces the line mark";
    EXPECT_TRUE(m->BookmarksModified());

    m->SetBookmark(20, 3);
    EXPECT_EQ(BookmarkOn(*m, 10), -1) << "moved: the old line loses it";
    EXPECT_EQ(BookmarkOn(*m, 20), 3);
    EXPECT_EQ(m->GetLineAttributes(10)->BookmarkOffset, -1);

    m->SetBookmark(20, 4);
    EXPECT_EQ(BookmarkOn(*m, 20), 4) << "replaced";
    EXPECT_FALSE(m->GetBookmarkListValue(3));
    EXPECT_TRUE(m->HasBookmarks());

    m->SetBookmark(20, 4);
    EXPECT_EQ(BookmarkOn(*m, 20), -1) << "the same number twice removes it";
    EXPECT_FALSE(m->HasBookmarks());

    // Out of range: ignored.
    m->SetBookmark(-1, 1);
    // Rows run from 0 to 39 and bookmark numbers from 0 to 9, so 40 and 10 are the first values
    // past each end.
    m->SetBookmark(40, 1);
    m->SetBookmark(5, 10);
    EXPECT_FALSE(m->HasBookmarks());
    EXPECT_FALSE(m->GetBookmarkListValue(12));
}

TEST(MemoBookmarks, GotoReturnsToTheViewAndRejectsBadNumbers)
{
    auto m = EditMemo(Numbered(200));
    m->SetTopLine(50);
    m->SetBookmark(55, 2);   // five rows below the top
    m->SetTopLine(150);
    m->SetTextCursor(4, 160, true);
    m->GotoBookmark(2);
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 55}));
    EXPECT_EQ(m->TopLine(), 50);

    try {
        // A jump to a bad number throws, while SetBookmark ignores one and GetBookmarkListValue
        // answers false.
        m->GotoBookmark(12);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid bookmark index"));
    }
    m->SetTextCursor(1, 3, true);
    m->GotoBookmark(5);
    EXPECT_EQ(CaretOf(*m), (TCaret{1, 3})) << "an unused number does nothing";

    // Flags only: the lines keep their numbers, but nothing is in use.
    m->ClearBookmarks(true);
    EXPECT_EQ(BookmarkOn(*m, 55), 2);
    EXPECT_FALSE(m->HasBookmarks());
    m->GotoBookmark(2);
    EXPECT_EQ(CaretOf(*m), (TCaret{1, 3}));
    m->ClearBookmarks(false);
    EXPECT_EQ(BookmarkOn(*m, 55), -1);
}

TEST(MemoBookmarks, AContinuationRowGivesItsBookmarkToTheFirstRow)
{
    // The replacement puts a blank into every five letters, giving the wrap places to break. Row 1
    // starts the second line and row 2 continues it.
    auto m = EditMemo({QStringLiteral("short"), QString(300, u'w').replace(QStringLiteral("wwwww"), QStringLiteral("www w"))});
    m->SetWordWrap(true);
    ASSERT_GT(m->LineCount(), 3);
    ASSERT_TRUE(m->MemoLines()->IsLineWrapped(2));
    m->SetBookmark(2, 6);
    EXPECT_EQ(BookmarkOn(*m, 1), 6);
    EXPECT_EQ(BookmarkOn(*m, 2), -1);
}

TEST(MemoBookmarks, BothPanesOfASplitReportOneSet)
{
    TRecordingMemo master, slave;
    master.SetLinesText(Numbered(10));
    slave.SetLinesText(Numbered(10));
    master.SetSplitMemo(&slave);
    slave.SetSplitMemo(&master);
    slave.SetSplitSlave(true);

    // Flags are written through either pane and read through the other, so both directions are
    // covered.
    slave.SetBookmark(3, 1);
    EXPECT_TRUE(master.HasBookmarks());
    EXPECT_TRUE(master.GetBookmarkListValue(1));
    master.SetBookmarkListValue(4, true);
    EXPECT_TRUE(slave.GetBookmarkListValue(4));
    slave.ClearBookmarks(true);
    EXPECT_FALSE(master.HasBookmarks()) << "the slave clears its master's list";
}
