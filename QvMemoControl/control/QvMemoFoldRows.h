// Row-level helpers of the fold code: flag words and attribute fields of one row, read the way the store reads
// them (the attribute pointer and the flag word with atomic access, since the analysis thread may attach an
// attribute or set a Temp bit meanwhile), and the search for a fold's end mark. Levels, identifiers and list
// kinds are read through the store's RowFoldFields: a highlighted row usually keeps them in a compact record and
// has no attribute object; only the identifier lists and Enabled need the object (a row without one has none).
#pragma once

#include "QvMemoControl/store/QvMemoStrings.h"

#include <atomic>

class TQvCustomMemo;

namespace QvFoldRows {

using TFoldFields = TQvMemoStrings::TRowFoldFields;

inline const TQvRow* Row(const TQvMemoStrings& st, int i) noexcept
{
    return const_cast<TQvMemoStrings&>(st).GetPointerToListItem(i);
}

// The row's attribute object, null for a row without one (its fold fields may still be set: RowFoldFields).
inline TAttribute* ObjectOf(const TQvMemoStrings& st, int i) noexcept
{
    const TQvRow* r = Row(st, i);
    return r ? std::atomic_ref<TAttribute*>(const_cast<TAttribute*&>(r->FAttr)).load(std::memory_order_acquire)
             : nullptr;
}

// The same on a slot already in hand (walks take the slot array once; it stays put while no row is added or
// removed, which only this thread does).
inline TAttribute* SlotAttr(const TQvRow& r) noexcept
{
    return std::atomic_ref<TAttribute*>(const_cast<TAttribute*&>(r.FAttr)).load(std::memory_order_acquire);
}
inline std::uint32_t SlotBits(const TQvRow& r) noexcept
{
    const TAttribute* a = SlotAttr(r);
    std::uint32_t& w = const_cast<std::uint32_t&>(a ? a->FBooleanArray : r.FFlags);
    return std::atomic_ref<std::uint32_t>(w).load(std::memory_order_relaxed);
}

// The row's 32-bit flag word (bits of TAttributeBit); 0 outside the rows.
inline std::uint32_t RowBits(const TQvMemoStrings& st, int i) noexcept
{
    const TQvRow* r = Row(st, i);
    if (!r) return 0;
    const TAttribute* a = ObjectOf(st, i);
    std::uint32_t& w = const_cast<std::uint32_t&>(a ? a->FBooleanArray : r->FFlags);
    return std::atomic_ref<std::uint32_t>(w).load(std::memory_order_relaxed);
}

inline constexpr std::uint32_t Bit(int b) noexcept { return 1u << b; }

// Rows of [from, to) that are not hidden, walking the slot array once.
inline int CountShown(const TQvMemoStrings& st, int from, int to) noexcept
{
    if (to <= from) return 0;
    const TQvRow* rows = Row(st, 0);
    int c = 0;
    for (int i = from; i < to; ++i)
        if (!(SlotBits(rows[i]) & kHiddenMask)) ++c;
    return c;
}
inline constexpr std::uint32_t kClosedMask = Bit(abNodeClosed) | Bit(abSelNodeClosed) | Bit(abRgn_Closed);

// A row that heads a collapsed fold of any kind.
inline bool ClosedHead(const TQvMemoStrings& st, int i) noexcept { return RowBits(st, i) & kClosedMask; }

inline void ClearClosedBits(TQvMemoStrings& st, int i)
{
    const std::uint32_t f = RowBits(st, i);
    for (int b : {int(abNodeClosed), int(abSelNodeClosed), int(abRgn_Closed)})
        if (f & Bit(b)) st.SetRowFlag(i, b, false);
}

// The identifier a fold headed at `from` is searched by: the selection fold's on a SelNodeHead line, else the
// node's (or the region's); -1 when none.
inline int HeadId(const TQvMemoStrings& st, int from)
{
    const std::uint32_t f = RowBits(st, from);
    // A row without a head mark heads nothing (its identifiers hold defaults that could match an end).
    if (!(f & (Bit(abNodeHead) | Bit(abSelNodeHead) | Bit(abRgn_Begin)))) return -1;
    const TFoldFields ff = st.RowFoldFields(from);
    return (f & Bit(abSelNodeHead)) ? ff.SelNodeTopIdNr : ff.NodeTopIdNr;
}

// The first row below `from` whose end mark matches id, -1 when none. skipDisabled: a NodeEnd on a compare filler
// row is no candidate. A match through an identifier list is written into that row's NodeTopIdNr (the end line
// remembers the node it was last matched for). The caller holds the store's lock.
inline int FindEndFrom(TQvMemoStrings& st, int from, int id, int n, bool skipDisabled)
{
    constexpr std::uint32_t ends = Bit(abNodeEnd) | Bit(abRgn_End) | Bit(abSelNodeEnd);
    const TQvRow* rows = n > 0 ? Row(st, 0) : nullptr;
    for (int i = from + 1; i < n; ++i) {
        if (i + 16 < n)   // long bodies: overlap the cache misses of the rows ahead
            if (const TAttribute* ahead = SlotAttr(rows[i + 16])) __builtin_prefetch(&ahead->FBooleanArray);
        const std::uint32_t f = SlotBits(rows[i]);
        if (!(f & ends)) continue;
        TAttribute* a = SlotAttr(rows[i]);   // a compact row is enabled and closes at most its own fold
        const bool nodeEnd = (f & Bit(abNodeEnd)) && (!skipDisabled || !a || a->Enabled);
        if (!nodeEnd && !(f & (Bit(abRgn_End) | Bit(abSelNodeEnd)))) continue;
        if (a && !(f & Bit(abSelNodeEnd)) && !a->NodeTopIdNrList.isEmpty()) {
            if (a->NodeTopIdNrList.contains(id)) {
                a->NodeTopIdNr = id;
                return i;
            }
            continue;
        }
        TFoldFields ff;
        if (!st.GetRowFoldFields(i, ff)) continue;   // a row that keeps no fields has no identifier
        if (ff.NodeTopIdNr == id) return i;
        // A compact row that closes its own fold matches through that list alone, as an object's row does.
        if (ff.SelNodeTopIdNr == id && ((f & Bit(abSelNodeEnd)) || a || st.GetRowFoldIdCount(i) == 0)) return i;
    }
    return -1;
}

}  // namespace QvFoldRows
