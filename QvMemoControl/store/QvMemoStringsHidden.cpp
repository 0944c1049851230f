// Line store: the Hidden flag of a run of rows, written in one pass (collapsing a fold hides its whole body).
#include "QvMemoStrings.h"

#include <algorithm>
#include <mutex>

int TQvMemoStrings::SetHiddenRows(int first, int last, bool value, std::uint32_t alsoClear)
{
    first = std::max(first, 0);
    last = std::min<std::int64_t>(last, FRowCount - 1);
    if (first > last)
        return 0;
    alsoClear &= ~(kWrappedMask | kHiddenMask);
    std::lock_guard lk(FLock);
    int flipped = 0;
    for (int i = first; i <= last; ++i) {
        // The flag words lie in attributes scattered on the heap: fetching ahead overlaps their cache misses.
        if (i + 16 <= last)
            if (const TAttribute* ahead = AttrOf(Slot(i + 16)))
                __builtin_prefetch(&ahead->FBooleanArray, 1);
        TQvRow& r = Slot(i);
        const std::uint32_t f = Flags(r);
        const std::uint32_t want = (value ? (f | kHiddenMask) : (f & ~kHiddenMask)) & ~alsoClear;
        if (want == f)
            continue;
        if ((want ^ f) & kHiddenMask)
            ++flipped;
        StoreFlags(r, want);
    }
    FVisibleCount += value ? -flipped : flipped;
    return flipped;
}
