// Bookmarks 0-9: the number is kept on the line (so it moves with the line), the in-use list says quickly which
// numbers are set. Both panes of a split view share the lines, and the slave pane uses its master's list.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "platform/Exception.h"

namespace {
// The line's bookmark number and offset without making an attribute object for a line that has none.
const TAttribute* PeekAttr(TQvMemoStrings& st, int i)
{
    const TQvRow* r = st.GetPointerToListItem(i);
    return r ? r->FAttr : nullptr;
}
// The result -1 covers both a row without an attribute object and one whose number was cleared, so
// callers need a single test.
int BookmarkOf(TQvMemoStrings& st, int i)
{
    const TAttribute* a = PeekAttr(st, i);
    return a ? a->Bookmark : -1;
}
}

// A slave pane that has no master yet falls back to its own list, because both the flag and the
// pointer are tested.
std::array<bool, 10>& TQvCustomMemo::BookmarkListRef()
{
    return (FSplitSlave && FSplitMemo) ? FSplitMemo->FBookmarkList : FBookmarkList;
}

const std::array<bool, 10>& TQvCustomMemo::BookmarkListRef() const
{
    return (FSplitSlave && FSplitMemo) ? FSplitMemo->FBookmarkList : FBookmarkList;
}

void TQvCustomMemo::SetBookmarkListValue(int index, bool Value)
{
    // An index outside 0-9 is ignored here and reads as not set in the getter.
    if (index >= 0 && index < 10) BookmarkListRef()[std::size_t(index)] = Value;
}

bool TQvCustomMemo::GetBookmarkListValue(int index) const
{
    return index >= 0 && index < 10 && BookmarkListRef()[std::size_t(index)];
}

bool TQvCustomMemo::HasBookmarks() const
{
    for (bool b : BookmarkListRef())
        if (b) return true;
    return false;
}

void TQvCustomMemo::SetBookmark(int index, int Value)
{
    TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    // The line mark goes from the row as passed, before the step back to the line's first row and
    // before Value is checked, so a call with Value -1 still removes it.
    if (index >= 0 && index < n) st.SetRowFlag(index, abLinemark, false);
    // Only a line's first row carries its bookmark.
    while (index > 0 && index < n && st.IsLineWrapped(index)) --index;
    if (index < 0 || index >= n || Value < 0 || Value > 9) return;
    auto clear = [&](int line) {
        st.ModifyLineAttribute(line, [](TAttribute& a) {
            a.Bookmark = -1;
            a.BookmarkOffset = -1;
        });
    };
    const int current = BookmarkOf(st, index);
    // The list is asked first, so the scan over the lines runs only when the number is in use on
    // some other line.
    if (GetBookmarkListValue(Value) && current != Value) {
        for (int i = 0; i < n; ++i) {
            if (BookmarkOf(st, i) == Value) {
                clear(i);
                break;
            }
        }
        SetBookmarkListValue(Value, false);
    }
    // A line holds one number, so the one about to be overwritten is released in the list.
    if (current >= 0 && current != Value) SetBookmarkListValue(current, false);
    if (current == Value) {
        clear(index);
        SetBookmarkListValue(Value, false);
    } else {
        // Distance from the top row, kept so that GotoBookmark can bring back the same view; it is
        // negative when the line lies above the top row.
        const int offset = index - FTopLine;
        st.ModifyLineAttribute(index, [&](TAttribute& a) {
            a.Bookmark = std::int8_t(Value);
            a.BookmarkOffset = offset;
        });
        SetBookmarkListValue(Value, true);
    }
    FBookmarksModified = true;
    InvalidateNodes(true, -1, -1);
    Invalidate();
}

// Sets and does not toggle. The row is taken as given, without a step back to the line's first
// row; a number outside 0-9 leaves the bookmarks alone, and linemark false leaves an existing mark
// in place.
void TQvCustomMemo::SetLineMarks(int row, int bookmark, int offset, bool linemark)
{
    TQvMemoStrings& st = Store();
    const int n = int(st.GetCount());
    if (row < 0 || row >= n) return;
    if (bookmark >= 0 && bookmark <= 9) {
        // A number set on another line meanwhile leaves that line: a number marks one line.
        if (GetBookmarkListValue(bookmark))
            for (int i = 0; i < n; ++i)
                if (i != row && BookmarkOf(st, i) == bookmark) {
                    st.ModifyLineAttribute(i, [](TAttribute& a) {
                        a.Bookmark = -1;
                        a.BookmarkOffset = -1;
                    });
                    break;
                }
        st.ModifyLineAttribute(row, [&](TAttribute& a) {
            a.Bookmark = std::int8_t(bookmark);
            a.BookmarkOffset = offset;
        });
        SetBookmarkListValue(bookmark, true);
        FBookmarksModified = true;
    }
    if (linemark) st.SetRowFlag(row, abLinemark, true);
}

void TQvCustomMemo::GotoBookmark(int index)
{
    if (index < 0 || index > 9) throw Exception(QStringLiteral("Invalid bookmark index"));
    if (!GetBookmarkListValue(index)) return;
    const int n = LineCount();
    int l = -1;
    for (int i = 0; i < n && l < 0; ++i)
        if (BookmarkOf(Store(), i) == index) l = i;
    if (l < 0) return;
    // The attribute can't be null here: BookmarkOf has just read the number from it.
    const int offset = PeekAttr(Store(), l)->BookmarkOffset;
    if (offset >= 0) {
        SetTopLine(std::max(0, l - offset));
    } else if (l < FTopLine || l > FTopLine + VisibleRowMax()) {
        // Without a usable offset the view moves only if the line is out of sight, and then puts
        // it near the middle.
        SetTopLine(std::max(0, l - VisibleRowMax() / 2));
    }
    SetLeftCol(0);
    SetTextCursor(0, l, true);
}

void TQvCustomMemo::ClearBookmarks(bool bFlagsOnly)
{
    // With bFlagsOnly just the list is emptied; the lines keep their numbers.
    BookmarkListRef().fill(false);
    if (!bFlagsOnly) {
        TQvMemoStrings& st = Store();
        const int n = int(st.GetCount());
        for (int i = 0; i < n; ++i)
            if (BookmarkOf(st, i) >= 0) st.ModifyLineAttribute(i, [](TAttribute& a) { a.Bookmark = -1; });
    }
    FBookmarksModified = true;
    InvalidateNodes(true, -1, -1);
    Invalidate();
}
