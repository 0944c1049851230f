// Line store: row slots, row text and attributes, structural operations, the lock and the thread-side readers.
#include "QvMemoStrings.h"
#include "common/QvHotPath.h"

#include "QvMemoRowArena.h"
#include "QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"
#include "common/QvUtf16.h"
#include "platform/AnsiCodePage.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QV_TYPING_PATH TStyle::~TStyle() = default;

namespace {

// The bits of the second flag word that give a row's line end. CopyAttributeInto, ExtractObject
// and PutObject compare them to decide whether the text has changed.
constexpr std::uint16_t kBreakBits = kLinefeedCRMask | kLinefeedLFMask;

const QString kSortedMsg = QStringLiteral("Operation not allowed on sorted list");
const QString kIndexMsg = QStringLiteral("List index out of bounds (%d)");

using Lock = std::lock_guard<TQvStoreLock>;

// Every row put, and every line an export puts into its list, passes through these two: SSE2 where there is
// one (a plain loop stays scalar at -O2), as the loader's narrowing does.
QV_TYPING_PATH bool IsLatin1(QStringView s) noexcept
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    // A unit fits into one byte when its high byte is zero. Sixteen units are or-ed and tested
    // together, so a single U+0100 in the block is enough to answer false.
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(short(0xFF00));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        const __m128i over = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
#endif
    // The last units, or the whole text without SSE2, are or-ed into one value, which reaches
    // 0x100 as soon as one unit does. An empty text gives 0 and so counts as Latin-1.
    char16_t acc = 0;
    for (; i < n; ++i)
        acc |= p[i];
    return acc < 0x100;
}

// Units below U+0100 as one byte each.
QV_TYPING_PATH void StoreNarrowUnits(char* to, const char16_t* from, qsizetype n) noexcept
{
    // The caller must have tested the units with IsLatin1. A wider unit would be clamped by the
    // packed path and lose its high byte in the plain loop.
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(a, b));   // exact: no unit saturates
    }
#endif
    for (; i < n; ++i)
        to[i] = char(from[i]);
}

// A narrow row's units as a string, widened here as StoreNarrowUnits narrows them: the library's conversion is
// two functions of its own, which the first look-up of a row after a load would fetch for it alone.
QV_TYPING_PATH QString WidenedUnits(QLatin1StringView v)
{
    const qsizetype n = v.size();
    QString s(n, Qt::Uninitialized);
    QvUtf16::WidenLatin1(reinterpret_cast<const unsigned char*>(v.data()), n, QvUtf16::Data(s));
    return s;
}

// A copy that shares no data with its source, so that it can leave the lock for another thread.
QString Detached(const QString& s)
{
    // Building from pointer and length makes a new buffer, where an ordinary QString copy would
    // only raise a reference count.
    return s.isEmpty() ? QString() : QString(s.constData(), s.size());
}

// Rebuilds the implicitly shared strings and lists from their elements, because a plain copy keeps
// the common buffer. A shared member added to TAttribute or TStyle needs a line here too, or two
// threads would hold the same data.
void DeepCopy(TAttribute& a)
{
    a.Braces1 = Detached(a.Braces1);
    a.Braces2 = Detached(a.Braces2);
    a.Braces3 = Detached(a.Braces3);
    a.NodeTopIdNrList = QList<int>(a.NodeTopIdNrList.cbegin(), a.NodeTopIdNrList.cend());
    a.TempNodeTopIdNrList = QList<int>(a.TempNodeTopIdNrList.cbegin(), a.TempNodeTopIdNrList.cend());
    a.SpellList = TSpellList(a.SpellList.cbegin(), a.SpellList.cend());
    TStyle& s = a.Style;
    s.Block.HereDocString = Detached(s.Block.HereDocString);
    s.Block.Cache = QList<std::int8_t>(s.Block.Cache.cbegin(), s.Block.Cache.cend());
    // Node by node into a fresh list, since each node carries a string. A range copy of the list
    // would give it a new buffer but leave the sTag strings shared.
    QList<TNodeStyle> nodes;
    nodes.reserve(s.NodeStyles.size());
    for (const TNodeStyle& n : s.NodeStyles) {
        nodes.append(n);
        nodes.back().sTag = Detached(n.sTag);
    }
    s.NodeStyles = nodes;
    s.RegionStyles = QList<TRegionStyle>(s.RegionStyles.cbegin(), s.RegionStyles.cend());
}

// An empty list of fold ids, or one that holds only the row's own identifier (a compact record's bit).
bool OwnIdsOnly(const QList<int>& ids, int own) noexcept
{
    // With own 7, the lists {} and {7} pass, while {3} and {7, 3} need the full object.
    return ids.isEmpty() || (ids.size() == 1 && ids.first() == own);
}

// Folds one value into a running hash. The shifts of h make the order count, so equal values in
// swapped fields tend to give different results.
std::size_t Mix(std::size_t h, std::size_t v) noexcept
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Hash of every field that operator== of TStyle compares.
std::size_t HashStyle(const TStyle& s) noexcept
{
    // Keep this in step with the comparison. A field hashed here but not compared would give equal
    // states different hashes, and the pool would store them twice; a field compared but not
    // hashed only makes more states collide.
    std::size_t h = Mix(s.FBooleanArray, std::size_t(s.NodeSection));
    const TStyleProperties& p = s.Properties;
    h = Mix(h, p.FBooleanArray);
    h = Mix(h, (std::size_t(p.ScriptType) << 8) | p.ScriptTypeOld);
    h = Mix(h, p.HyperscriptEnd);
    // Each signed byte is cast to unsigned first. Widened directly, -1 would become a run of ones
    // and swamp the fields packed beside it; this way it stays 0xFF in its own eight bits.
    h = Mix(h, (std::size_t(std::uint8_t(p.BracketId)) << 24) | (std::size_t(std::uint8_t(p.CachedBracketId)) << 16) |
                   (std::size_t(std::uint8_t(p.Index)) << 8) | std::uint8_t(p.TagNr));
    h = Mix(h, (std::size_t(std::uint8_t(p.CommentStyle)) << 16) | (std::size_t(std::uint8_t(p.NestedCommentIndex)) << 8) |
                   std::uint8_t(p.ScriptStringId));
    h = Mix(h, std::size_t(p.Brace1Level));
    h = Mix(h, std::size_t(p.Brace2Level));
    h = Mix(h, std::size_t(p.Brace3Level));
    const TBlockStyle& b = s.Block;
    h = Mix(h, qHash(b.HereDocString));
    for (std::int8_t c : b.Cache)
        h = Mix(h, std::uint8_t(c));
    h = Mix(h, std::size_t(std::uint8_t(b.Id)) | (std::size_t(b.Force) << 8) | (std::size_t(b.IsLine) << 9) |
                   (std::size_t(b.HighlightKeywords) << 10) | (std::size_t(b.HighlightSymbols) << 11) |
                   (std::size_t(b.HighlightBlocks) << 12) | (std::size_t(b.HighlightNumbers) << 13) |
                   (std::size_t(b.HighlightStrings) << 14) | (std::size_t(b.HighlightChars) << 15));
    // The count goes in before the elements, so that the hash also marks where this list ends and
    // the region list begins.
    h = Mix(h, std::size_t(s.NodeStyles.size()));
    for (const TNodeStyle& n : s.NodeStyles) {
        h = Mix(h, n.FBooleanArray);
        h = Mix(h, std::size_t(n.EndBegin) ^ (std::size_t(n.nIndent) << 20) ^ (std::size_t(n.nr) << 40));
        h = Mix(h, qHash(n.sTag));
        h = Mix(h, (std::size_t(n.ceListItem) << 8) | n.scType);
        h = Mix(h, std::size_t(n.NodeEndBefore) ^ (std::size_t(n.Id) << 32));
        h = Mix(h, std::size_t(n.Start) ^ (std::size_t(n.Stop) << 32));
    }
    h = Mix(h, std::size_t(s.RegionStyles.size()));
    for (const TRegionStyle& r : s.RegionStyles) {
        h = Mix(h, std::size_t(r.nBegin) ^ (std::size_t(r.nEnd) << 32));
        h = Mix(h, std::size_t(std::uint8_t(r.nr)) | (std::size_t(r.NodeHead) << 8) | (std::size_t(r.NodeEnd) << 9));
    }
    return h;
}

// A default-made state, the state of every row without a record or object of its own.
const TStyle& DefaultStyle()
{
    // One instance made at first use. InternStyle and WriteCompactStyle compare with it to
    // recognise rows that need no state of their own.
    static const TStyle s;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Creation

TQvMemoStrings::TQvMemoStrings(IQvMemoEditor* memo) : FMemo(memo)
{
    // Work buffer that SetLineBuffer hands to the tab conversion, kept in the store so that it is
    // not made anew for each line.
    FWST.resize(18000);
    FCodePage = std::uint32_t(AnsiCodePage::SystemAnsiCodePage());
    SetCapacity(64);
}

TQvMemoStrings::~TQvMemoStrings()
{
    OnChange = nullptr;
    // The editor is going (it owns the store): freeing the rows tells it nothing.
    FMemo = nullptr;
    OnChanging = nullptr;
    FVisibleCount = 0;
    // The objects are collected first and deleted after the slot array is gone and the counts are
    // zero, so no slot is left pointing to a deleted object.
    std::vector<TAttribute*> attrs;
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        FreeRowText(Slot(i));
        if (Slot(i).FAttr)
            attrs.push_back(Slot(i).FAttr);
    }
    std::free(FRows);
    FRows = nullptr;
    FRowCount = FRowCapacity = 0;
    for (TAttribute* a : attrs)
        delete a;
}

// ---------------------------------------------------------------------------------------------------------------
// Slots

void TQvMemoStrings::SetCapacity(std::int64_t NewCapacity)
{
    // Clear calls this with the lock already held, so FLock must be a lock that one thread can
    // take more than once.
    Lock lk(FLock);
    // The capacity cannot fall below the rows in use, so SetCapacity(0) frees the block just when
    // the store is empty.
    NewCapacity = std::max(NewCapacity, FRowCount);
    if (NewCapacity == FRowCapacity)
        return;
    // With the gap behind the last row, the unused slots lie at the end of the block, where
    // realloc can add or cut them without touching a row.
    MoveGap(FRowCount);
    if (NewCapacity == 0) {
        std::free(FRows);
        FRows = nullptr;
    } else {
        // realloc moves the rows as raw bytes, so TQvRow must hold no pointer into itself. When it
        // fails, the old block is still valid and FRows and the capacity are unchanged.
        auto* p = static_cast<TQvRow*>(std::realloc(FRows, size_t(NewCapacity) * sizeof(TQvRow)));
        if (!p)
            throw EOutOfMemory(QStringLiteral("Out of memory"));
        FRows = p;
        TQvRowArena::AdviseHugePages(p, size_t(NewCapacity) * sizeof(TQvRow));
    }
    FRowCapacity = NewCapacity;
}

// With 1000 full slots and one more row needed the capacity becomes 1500. A bulk insert that needs
// more than half again gets exactly what it asks for, and the smallest step is 16 slots.
void TQvMemoStrings::GrowFor(std::int64_t needed)
{
    // Proportional growth keeps appending a million rows linear in time.
    if (needed > FRowCapacity)
        SetCapacity(std::max<std::int64_t>(needed, FRowCapacity + std::max<std::int64_t>(16, FRowCapacity / 2)));
}

// The free slots form one gap at FGapStart, and rows behind it lie that many slots further on.
// Moving the gap shifts just the rows in between: with capacity 10, 6 rows and the gap at 4, a
// move to 2 puts rows 2 and 3 into slots 6 and 7. The lock must be held, and row references taken
// earlier may point to the wrong slot afterwards.
void TQvMemoStrings::MoveGap(std::int64_t to) noexcept
{
    const std::int64_t gap = FRowCapacity - FRowCount;
    if (to < FGapStart)
        std::memmove(static_cast<void*>(FRows + to + gap), FRows + to, size_t(FGapStart - to) * sizeof(TQvRow));
    else if (to > FGapStart)
        std::memmove(static_cast<void*>(FRows + FGapStart), FRows + FGapStart + gap,
                     size_t(to - FGapStart) * sizeof(TQvRow));
    FGapStart = to;
}

// Opens n slots at Index and returns the first of them. Their content is whatever the gap held, so
// the caller must fill them before it lets go of the lock. Growing comes before the count and the
// gap change, so a failed allocation leaves the rows as they were.
TQvRow* TQvMemoStrings::InsertSlots(int Index, int n)
{
    HexRowsChanged(Index - 1);
    NoteTextEdit();
    GrowFor(FRowCount + n);
    MoveGap(Index);
    TQvRow* at = FRows + Index;
    FRowCount += n;
    // The front of the gap has become the new rows; the gap now starts behind them, and the next
    // insert at that place moves nothing.
    FGapStart = Index + n;
    // FStyleBound is the row from which on no row holds a cached state. Rows inserted before it
    // push it down; rows inserted at or after it carry no reason to move it.
    if (Index < FStyleBound)
        FStyleBound += n;
    return at;
}

// Takes rows out by widening the gap over them. The slots are forgotten, not cleaned, so the
// caller must already have freed or taken over their text, compact record and object.
void TQvMemoStrings::RemoveSlots(int Index, int n)
{
    HexRowsChanged(Index - 1);
    NoteTextEdit();
    // The removed slots join the gap at its end.
    MoveGap(Index);
    FRowCount -= n;
    // With the bound at 10, removing rows 2 to 4 lowers it to 7. Removing rows 8 to 12 reaches
    // past it, so it drops to 8, the first removed row.
    if (Index + n <= FStyleBound)
        FStyleBound -= n;
    else if (Index < FStyleBound)
        FStyleBound = Index;
}

// FCache keeps row strings under the address of the row's text, one entry per place, with the
// place taken from the address without its low four bits. The entry must go before the address is
// freed: the allocator may hand the same address to another row, which would then be read as the
// old text.
QV_TYPING_PATH void TQvMemoStrings::DropCache(const void* text) const noexcept
{
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(text) >> 4) % kCacheSize];
    if (e.key == text) {
        e.key = nullptr;
        e.text = QString();
    }
}

QV_TYPING_PATH void TQvMemoStrings::EditCache(const void* text, qsizetype at, qsizetype removed, QStringView insert) const
{
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(text) >> 4) % kCacheSize];
    if (e.key != text)
        return;
    // The string the cache handed out, alone holding its buffer, takes the row's edit where it lies (no new string
    // made from the block at the next Get). Held elsewhere, it must stay as it is: the entry goes.
    const QChar* data = e.text.constData();
    // True when the inserted units lie in the cached string's own buffer. An edit in place would
    // shift them while they are being read.
    const bool aliased = !insert.isEmpty() && insert.data() < data + e.text.size() && insert.data() + insert.size() > data;
    if (!e.text.isDetached() || aliased || at < 0 || removed < 0 || at + removed > e.text.size()) {
        e.key = nullptr;
        e.text = QString();
        return;
    }
    try {
        TQvUniUtils::RemoveUnits(e.text, at, removed);
        if (!insert.isEmpty())
            e.text.insert(at, insert.data(), insert.size());
    } catch (...) {
        e.key = nullptr;   // the row is not edited yet: an entry half edited must not stay
        e.text = QString();
        throw;
    }
}

// Lets a cached string follow its row when the text gets a new start inside its block. If both
// addresses fall on the same place just the key changes; otherwise the entry replaces what the
// other place held.
void TQvMemoStrings::MoveCache(const void* from, const void* to) const noexcept
{
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(from) >> 4) % kCacheSize];
    if (e.key != from)
        return;
    CacheEntry& d = FCache[(reinterpret_cast<std::uintptr_t>(to) >> 4) % kCacheSize];
    if (&d != &e) {
        d.text = std::move(e.text);
        e.text = QString();
        e.key = nullptr;
    }
    d.key = to;
}

// The lead is the number of bytes between the start of the heap block and the text. FInArena codes
// it: 0 for none, 3 to 9 for a lead of 1 to 7 bytes, and 2 for a longer one, whose size is stored
// right in front of the text. The value 1 is left for arena rows.
void TQvMemoStrings::SetRowLead(TQvRow& r, void* text, std::size_t lead) noexcept
{
    r.FText = text;
    if (lead == 0) {
        r.FInArena = 0;
    } else if (lead < 8) {
        r.FInArena = std::uint8_t(2 + lead);
    } else {
        r.FInArena = 2;
        // Copied as bytes because a narrow row's text may start at an odd address. A lead of at
        // least 8 has room for the number.
        std::memcpy(static_cast<char*>(text) - sizeof lead, &lead, sizeof lead);
    }
}

// Moves the text back to the start of its heap block, after which the text pointer is the one
// malloc gave. The cached string is dropped first, since its key is the old address.
void TQvMemoStrings::DropRowLead(TQvRow& r) noexcept
{
    const std::size_t lead = QvRowLead(r);
    if (lead == 0)
        return;
    void* block = QvRowBlock(r);
    DropCache(r.FText);
    std::memmove(block, r.FText, size_t(r.FLength) * (r.FWide ? 2 : 1));
    SetRowLead(r, block, 0);
}

// Leaves the row empty, with a null text pointer, and does not touch its flags or attributes. An
// arena row can be given back by its text address, but a heap row must be freed from the start of
// its block, which lies in front of any lead.
QV_TYPING_PATH void TQvMemoStrings::FreeRowText(TQvRow& r) noexcept
{
    HexSlotChanged(r);
    if (r.FText) {
        NoteTextEdit();
        DropCache(r.FText);
        if (QvRowInArena(r))
            TQvRowArena::Free(r.FText);
        else
            std::free(QvRowBlock(r));
    }
    r.FInArena = 0;
    r.FText = nullptr;
    r.FLength = 0;
    r.FWide = false;
}

void TQvMemoStrings::FreeRowAttr(TQvRow& r) noexcept
{
    delete r.FAttr;
    r.FAttr = nullptr;
    FreeCompact(r);
}

void TQvMemoStrings::SetBulkRows(bool on)
{
    Lock lk(FLock);
    // Destroying the arena gives up its own hold on the current chunk. Rows already carved stay
    // valid until they are freed, and rows made from now on come from the heap.
    if (!on)
        FArena.reset();
    else if (!FArena)
        FArena = std::make_unique<TQvRowArena>();
}

// Falls back to malloc when the arena has no room for the text. FInArena is set to match, because
// FreeRowText picks the way back from it; pointer, length and width are left to the caller.
QV_TYPING_PATH void* TQvMemoStrings::AllocRowText(TQvRow& r, std::size_t bytes)
{
    if (FArena) {
        if (void* p = FArena->Allocate(bytes)) {
            r.FInArena = 1;
            return p;
        }
    }
    void* p = std::malloc(bytes);
    if (!p)
        throw EOutOfMemory(QStringLiteral("Out of memory"));
    r.FInArena = 0;
    return p;
}

// Meant for a row that owns no text: an old pointer would be overwritten, not freed. The fields
// are cleared before the allocation, so a throw leaves a valid empty row. "abc" takes 3 bytes;
// with one unit from U+0100 up in it, the whole row takes two bytes per unit.
void TQvMemoStrings::SetRowText(TQvRow& r, QStringView S)
{
    HexSlotChanged(r);
    NoteTextEdit();
    r.FText = nullptr;
    r.FLength = 0;
    r.FWide = false;
    r.FInArena = 0;
    const qsizetype n = S.size();
    if (n == 0)
        return;
    const char16_t* src = reinterpret_cast<const char16_t*>(S.utf16());
    if (IsLatin1(S)) {
        auto* p = static_cast<char*>(AllocRowText(r, size_t(n)));
        StoreNarrowUnits(p, src, n);
        r.FText = p;
    } else {
        auto* p = static_cast<char16_t*>(AllocRowText(r, size_t(n) * 2));
        std::memcpy(p, src, size_t(n) * 2);
        r.FText = p;
        r.FWide = true;
    }
    r.FLength = std::uint32_t(n);
}

QV_TYPING_PATH int TQvMemoStrings::RowLength(const TQvRow& r) noexcept
{
    return r.FText ? int(r.FLength) : 0;
}

// Returns the cached string when its key is this row's text address, and otherwise builds it and
// takes over the place. Repeated reads of an unchanged row therefore share one buffer, and an edit
// that keeps the address must also edit or drop the entry.
QV_TYPING_PATH QString TQvMemoStrings::RowText(const TQvRow& r) const
{
    if (!r.FText)
        return QString();
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(r.FText) >> 4) % kCacheSize];
    if (e.key != r.FText) {
        // The key is set after the string, so if building the string throws, the old entry is
        // still whole.
        e.text = r.FWide ? QvRowWideView(r).toString() : WidenedUnits(QvRowLatin1View(r));
        e.key = r.FText;
    }
    return e.text;
}

// A wide row is viewed where it lies; a narrow one is widened into tmp first. The view ends when
// the row is edited or tmp is changed, so tmp must live at least as long.
QStringView TQvMemoStrings::RowView(const TQvRow& r, QString& tmp) const
{
    if (r.FText && r.FWide)
        return QvRowWideView(r);
    tmp = RowText(r);
    return tmp;
}

// The line end given to new and reset rows. A mixed text follows the type it is mixed from, so a
// new row in a mixed Unix text ends with LF; types not listed get both bits.
std::uint16_t TQvMemoStrings::DefaultLinefeedFlags() const noexcept
{
    switch (FSysTextType) {
    case sttUnix:
    case sttMixedUnix:
        return kLinefeedLFMask;
    case sttMac:
    case sttMixedMac:
        return kLinefeedCRMask;
    default:
        return kLinefeedCRMask | kLinefeedLFMask;
    }
}

// Makes a row that stands in no slot yet. It owns its text, so a caller that cannot place it has
// to free it.
TQvRow TQvMemoStrings::NewRow(QStringView S) const
{
    TQvRow r{};
    const_cast<TQvMemoStrings*>(this)->SetRowText(r, S);
    r.FFlags2 = DefaultLinefeedFlags();
    return r;
}

// Turns a compact row into one with a full object, filled from the flag words and the record, and
// then frees the record, so that the fields are kept in one place. A row that already has its
// object just returns it. The lock must be held.
TAttribute* TQvMemoStrings::Materialize(TQvRow& r) const
{
    if (r.FAttr)
        return r.FAttr;
    auto* a = new TAttribute;
    ResetAttribute(*a);
    a->FBooleanArray = r.FFlags;
    a->FBooleanArray2 = r.FFlags2;
    ApplyCompact(r, *a);
    FreeCompact(r);
    // Stored last and with release order, so that a thread that loads the pointer with acquire
    // order, without the lock, finds a finished object.
    std::atomic_ref<TAttribute*>(r.FAttr).store(a, std::memory_order_release);
    return a;
}

// Gives the values Materialize would, but leaves the row compact. Strings and lists in the result
// still share buffers with the pools; DeepCopy parts them when the value goes to another thread.
TAttribute TQvMemoStrings::MaterializedCopy(const TQvRow& r) const
{
    if (r.FAttr)
        return *r.FAttr;
    // ResetAttribute's values without its type test: the fields a default-made attribute does not already have.
    TAttribute a;
    a.ChangeLastSavedAt = -100;
    a.UndoNr = -1;
    a.FBooleanArray = r.FFlags;
    a.FBooleanArray2 = r.FFlags2;
    ApplyCompact(r, a);
    return a;
}

// ---------------------------------------------------------------------------------------------------------------
// Compact records and interned states

template <class T> std::uint32_t TQvMemoStrings::TInternPool<T>::Intern(const T& v, std::size_t hash)
{
    // Returns the number of an equal stored value with one more reference, or stores v with its
    // first. The caller owes one Release for each call. Number 0 stands for the default value and
    // is neither counted nor freed.
    if (v == Get(0))
        return 0;
    // Different values can have the same hash, so each candidate is compared in full before its
    // number is reused.
    for (auto [it, end] = Index.equal_range(hash); it != end; ++it) {
        TSlot& slot = Slots[it->second];
        if (slot.Value == v) {
            ++slot.Refs;
            return it->second;
        }
    }
    if (Slots.empty())
        Slots.emplace_back();   // number 0 stays the default value
    std::uint32_t id;
    // Freed numbers are used up first; the slot list grows just when none is left.
    if (!Free.empty()) {
        id = Free.back();
        Free.pop_back();
    } else {
        id = std::uint32_t(Slots.size());
        Slots.emplace_back();
    }
    TSlot& slot = Slots[id];
    slot.Value = v;
    slot.Hash = hash;
    slot.Refs = 1;
    Index.emplace(hash, id);
    return id;
}

template <class T> void TQvMemoStrings::TInternPool<T>::Release(std::uint32_t id) noexcept
{
    if (id == 0)
        return;
    TSlot& slot = Slots[id];
    if (--slot.Refs > 0)
        return;
    // Several numbers may stand under one hash. The entry is found by its number, since erasing by
    // hash would lose the others as well.
    for (auto [it, end] = Index.equal_range(slot.Hash); it != end; ++it)
        if (it->second == id) {
            Index.erase(it);
            break;
        }
    // Gives back the strings and lists of the value at once, although the slot itself stays for
    // reuse.
    slot.Value = T();
    try {
        Free.push_back(id);
    } catch (...) {
        // Without room to note it, the number is simply not reused.
    }
}

std::uint32_t TQvMemoStrings::InternStyle(const TStyle& st) const
{
    // The default state is caught before the hash is computed. For any other state the caller
    // receives a reference that ReleaseStyle must return.
    return st == DefaultStyle() ? 0 : FStylePool.Intern(st, HashStyle(st));
}

// Hands out a record number and sets that record to its defaults. The high bits of the number
// choose a chunk and the low bits the place in it. Chunks do not move when more are added, so a
// reference to a record stays good across later calls.
QV_TYPING_PATH std::uint32_t TQvMemoStrings::NewCompact() const
{
    std::uint32_t id;
    if (!FCompactFree.empty()) {
        id = FCompactFree.back();
        FCompactFree.pop_back();
    } else {
        id = FCompactUsed;
        // The chunk is made before the number counts as used, so a failed allocation leaves the
        // numbering unchanged.
        if ((id >> kCompactChunkBits) >= FCompactChunks.size())
            FCompactChunks.push_back(std::make_unique<TCompactSlot[]>(std::size_t(1) << kCompactChunkBits));
        ++FCompactUsed;
    }
    std::construct_at(&CompactOf(id));
    // Resets the marks too when they have a place. Otherwise a reused number would show the change
    // marks of the row that had it before.
    if (TCompactMarks* m = MarksIfAny(id))
        std::construct_at(m);
    return id;
}

// Change marks lie in chunks of their own, parallel to the record chunks and made when needed.
// Null means that no number in that range has marks other than the defaults.
QV_TYPING_PATH TQvMemoStrings::TCompactMarks* TQvMemoStrings::MarksIfAny(std::uint32_t id) const noexcept
{
    const std::size_t k = id >> kCompactChunkBits;
    return k < FMarkChunks.size() && FMarkChunks[k] ? &FMarkChunks[k][id & ((1u << kCompactChunkBits) - 1)].Marks
                                                    : nullptr;
}

// Readers get a shared default instead of null, so a record without a marks chunk reads like a row
// that was not changed.
QV_TYPING_PATH const TQvMemoStrings::TCompactMarks& TQvMemoStrings::MarksOf(std::uint32_t id) const noexcept
{
    static const TCompactMarks none;
    const TCompactMarks* m = MarksIfAny(id);
    return m ? *m : none;
}

// Keeps two rules: a row whose values are all defaults has no record, and writing default marks
// does not create a marks chunk. Storing defaults in a row without a record therefore does
// nothing.
QV_TYPING_PATH void TQvMemoStrings::WriteCompactMarks(TQvRow& r, const TCompactMarks& m) const
{
    if (r.FCompact == 0) {
        if (m == TCompactMarks())
            return;
        r.FCompact = NewCompact();
    }
    TCompactMarks* at = MarksIfAny(r.FCompact);
    if (!at) {
        if (m == TCompactMarks()) {
            if (CompactIsEmpty(r.FCompact))
                FreeCompact(r);
            return;
        }
        try {
            const std::size_t k = r.FCompact >> kCompactChunkBits;
            // This may leave empty places for lower chunks that have no marks yet; MarksIfAny
            // reads them as absent.
            if (FMarkChunks.size() <= k)
                FMarkChunks.resize(k + 1);
            auto chunk = std::make_unique<TMarksSlot[]>(std::size_t(1) << kCompactChunkBits);
            // Numbers of the chunk handed out so far get their defaults; NewCompact writes those it hands out later.
            const std::size_t first = k << kCompactChunkBits;
            const std::size_t end = std::min(std::size_t(FCompactUsed), (k + 1) << kCompactChunkBits);
            for (std::size_t id = first; id < end; ++id)
                std::construct_at(&chunk[id - first].Marks);
            FMarkChunks[k] = std::move(chunk);
        } catch (...) {
            // If the record was made above just for these marks, it is still empty and goes back
            // before the failure is passed on.
            if (CompactIsEmpty(r.FCompact))
                FreeCompact(r);
            throw;
        }
        at = MarksIfAny(r.FCompact);
    }
    *at = m;
    // Setting the marks back to their defaults can leave a record that says nothing; the row then
    // becomes a plain one again.
    if (CompactIsEmpty(r.FCompact))
        FreeCompact(r);
}

void TQvMemoStrings::ReserveNextRecord() const noexcept
{
    if (!FCompactFree.empty())
        return;   // the next number is a freed one, in a chunk that exists
    // Only ahead of need: without the memory the first edit makes them (or reports the failure) as before.
    try {
        // With no freed number left, the next record will be FCompactUsed. If that is the first
        // number of a chunk, its record chunk and its marks chunk may both be missing, and the
        // edit that needs them would have to make them.
        const std::size_t k = FCompactUsed >> kCompactChunkBits;
        if (FCompactChunks.size() <= k)
            FCompactChunks.push_back(std::make_unique<TCompactSlot[]>(std::size_t(1) << kCompactChunkBits));
        if (FMarkChunks.size() <= k)
            FMarkChunks.resize(k + 1);
        if (FMarkChunks[k])
            return;
        // As WriteCompactMarks makes it: the numbers handed out so far get their defaults, later ones NewCompact's.
        auto chunk = std::make_unique<TMarksSlot[]>(std::size_t(1) << kCompactChunkBits);
        const std::size_t first = k << kCompactChunkBits;
        for (std::size_t id = first; id < FCompactUsed; ++id)
            std::construct_at(&chunk[id - first].Marks);
        FMarkChunks[k] = std::move(chunk);
    } catch (const std::bad_alloc&) {
    }
}

void TQvMemoStrings::FreeCompact(TQvRow& r) const noexcept
{
    const std::uint32_t id = r.FCompact;
    if (id == 0)
        return;
    // The row lets go of the number first, then the references to the pooled state and bracket
    // strings are returned. The record keeps its old content until NewCompact hands the number out
    // again and resets it.
    r.FCompact = 0;
    ReleaseStyle(CompactOf(id).StyleId);
    FBracePool.Release(CompactOf(id).BracesId);
    try {
        // As in the pools, a number that cannot be noted here is given up for good rather than
        // reported.
        FCompactFree.push_back(id);
    } catch (...) {
    }
}

// Drops the records and pools in one go without visiting a row, so it may run only when no row
// holds a record number any more. Numbering starts again at 1, because 0 in a row means that it
// has no record.
void TQvMemoStrings::ResetCompacts() noexcept
{
    FCompactChunks.clear();
    FCompactUsed = 1;
    FCompactFree.clear();
    FMarkChunks.clear();
    FStylePool.Clear();
    FBracePool.Clear();
}

// The fold fields that object and record have in common. A field added to TRowFoldFields must be
// copied here and in PutFoldFields, or it is lost when a row changes from one form to the other.
TQvMemoStrings::TRowFoldFields TQvMemoStrings::FoldFieldsOf(const TAttribute& a) noexcept
{
    TRowFoldFields f;
    f.Indent = a.Indent;
    f.NodeTopIdNr = a.NodeTopIdNr;
    f.TempNodeTopIdNr = a.TempNodeTopIdNr;
    f.SelNodeTopIdNr = a.SelNodeTopIdNr;
    f.NodeLevel = a.NodeLevel;
    f.TempNodeLevel = a.TempNodeLevel;
    f.Rgn_Level = a.Rgn_Level;
    f.TempRgn_Level = a.TempRgn_Level;
    f.ceListItem = a.ceListItem;
    f.ceTempListItem = a.ceTempListItem;
    return f;
}

void TQvMemoStrings::PutFoldFields(TAttribute& a, const TRowFoldFields& f) noexcept
{
    a.Indent = f.Indent;
    a.NodeTopIdNr = f.NodeTopIdNr;
    a.TempNodeTopIdNr = f.TempNodeTopIdNr;
    a.SelNodeTopIdNr = f.SelNodeTopIdNr;
    a.NodeLevel = f.NodeLevel;
    a.TempNodeLevel = f.TempNodeLevel;
    a.Rgn_Level = f.Rgn_Level;
    a.TempRgn_Level = f.TempRgn_Level;
    a.ceListItem = f.ceListItem;
    a.ceTempListItem = f.ceTempListItem;
}

// Writes over an attribute that already has its starting values. Without a record nothing is
// written, so those values are what the caller sees.
void TQvMemoStrings::ApplyCompact(const TQvRow& r, TAttribute& a) const
{
    if (r.FCompact == 0)
        return;
    const TCompactAttr& c = CompactOf(r.FCompact);
    a.Style = PooledStyle(c.StyleId);
    const TBraceStrings& b = FBracePool.Get(c.BracesId);
    a.Braces1 = b.Braces1;
    a.Braces2 = b.Braces2;
    a.Braces3 = b.Braces3;
    PutFoldFields(a, c.Fold);
    // The record keeps a list of one identifier as a single bit, since the element equals the
    // identifier beside it. With NodeTopIdNr 7 and the bit set, the list becomes {7}.
    if (c.OwnNodeId)
        a.NodeTopIdNrList = {c.Fold.NodeTopIdNr};
    if (c.OwnTempNodeId)
        a.TempNodeTopIdNrList = {c.Fold.TempNodeTopIdNr};
    const TCompactMarks& m = MarksOf(r.FCompact);
    a.ChangeHistory = m.History;
    a.ChangeLastSavedAt = m.LastSavedAt;
}

void TQvMemoStrings::WriteCompactStyle(TQvRow& r, const TStyle& st) const
{
    if (r.FCompact == 0) {
        if (st == DefaultStyle())
            return;
        // The state is interned before the record is made. If there is no memory for the record,
        // the catch returns the reference and the row is as it was.
        const std::uint32_t sid = InternStyle(st);
        try {
            r.FCompact = NewCompact();
        } catch (...) {
            ReleaseStyle(sid);
            throw;
        }
        CompactOf(r.FCompact).StyleId = sid;
        return;
    }
    TCompactAttr& c = CompactOf(r.FCompact);
    if (PooledStyle(c.StyleId) == st)
        return;
    // The new state is taken before the old one is released, so if interning throws, the record
    // still holds a state that counts it.
    const std::uint32_t sid = InternStyle(st);
    ReleaseStyle(c.StyleId);
    c.StyleId = sid;
    if (CompactIsEmpty(r.FCompact))
        FreeCompact(r);
}

// Stores the fold fields and the two list bits together. A set bit says that the list holds
// exactly the identifier in f, so a caller may not pass one for a list with another content.
void TQvMemoStrings::WriteCompactFold(TQvRow& r, const TRowFoldFields& f, bool bOwnNodeId,
                                      bool bOwnTempNodeId) const
{
    if (r.FCompact == 0) {
        if (f == TRowFoldFields() && !bOwnNodeId && !bOwnTempNodeId)
            return;
        r.FCompact = NewCompact();
    }
    TCompactAttr& c = CompactOf(r.FCompact);
    c.Fold = f;
    c.OwnNodeId = bOwnNodeId;
    c.OwnTempNodeId = bOwnTempNodeId;
    if (CompactIsEmpty(r.FCompact))
        FreeCompact(r);
}

void TQvMemoStrings::WriteCompactBraces(TQvRow& r, const TAttribute& a) const
{
    WriteCompactBraces(r, a.Braces1, a.Braces2, a.Braces3);
}

void TQvMemoStrings::WriteCompactBraces(TQvRow& r, const QString& b1, const QString& b2, const QString& b3) const
{
    // The three strings are pooled as one set, so rows with the same brackets share one number.
    // Number 0 is the empty set, which is also what a row without a record has.
    const std::uint32_t old = r.FCompact ? CompactOf(r.FCompact).BracesId : 0;
    const TBraceStrings& was = FBracePool.Get(old);
    if (was.Braces1 == b1 && was.Braces2 == b2 && was.Braces3 == b3)
        return;
    // Copied first, because b1 to b3 may refer to strings inside the pool, and its slots can move
    // when Intern adds one.
    const TBraceStrings b{b1, b2, b3};
    const std::uint32_t id = FBracePool.Intern(b, qHashMulti(0, b.Braces1, b.Braces2, b.Braces3));
    if (r.FCompact == 0) {
        try {
            r.FCompact = NewCompact();
        } catch (...) {
            FBracePool.Release(id);
            throw;
        }
    }
    TCompactAttr& c = CompactOf(r.FCompact);
    c.BracesId = id;
    // Released last, after the record points to the new set; for number 0 this does nothing.
    FBracePool.Release(old);
    if (CompactIsEmpty(r.FCompact))
        FreeCompact(r);
}

// Splits an attribute that has passed FitsCompact into its parts. A step that leaves the record
// empty frees it, and a later step may make a new one, so r.FCompact has to be read again after
// each. The lists shrink to a bit each, which loses nothing once FitsCompact holds.
void TQvMemoStrings::WriteCompact(TQvRow& r, const TAttribute& a) const
{
    WriteCompactStyle(r, a.Style);
    WriteCompactBraces(r, a);
    WriteCompactFold(r, FoldFieldsOf(a), !a.NodeTopIdNrList.isEmpty(), !a.TempNodeTopIdNrList.isEmpty());
    WriteCompactMarks(r, TCompactMarks{a.ChangeHistory, a.ChangeLastSavedAt});
}

// The bracket string of Kind (1 to 3) a row keeps, in its object or its compact record; null when it has none.
const QString* TQvMemoStrings::RowBraces(const TQvRow& r, int Kind) const
{
    // Takes references because it returns the address of one of them; parameters by value would be
    // gone on return.
    const auto pick = [Kind](const QString& b1, const QString& b2, const QString& b3) {
        return Kind == 1 ? &b1 : Kind == 2 ? &b2 : &b3;
    };
    if (const TAttribute* a = r.FAttr)
        return pick(a->Braces1, a->Braces2, a->Braces3);
    if (r.FCompact == 0)
        return nullptr;
    const TBraceStrings& b = FBracePool.Get(CompactOf(r.FCompact).BracesId);
    return pick(b.Braces1, b.Braces2, b.Braces3);
}

QString TQvMemoStrings::GetRowBraces(int Index, int Kind) const
{
    Lock lk(FLock);
    if (!InRange(Index) || Kind < 1 || Kind > 3)
        return QString();
    const QString* b = RowBraces(Slot(Index), Kind);
    return b ? *b : QString();
}

// Starts at Index itself and goes up or down by Step to the first row with a string of this kind
// that is not empty. On success Braces receives the string; on -1 it keeps what the caller had in
// it. One lock covers the whole walk.
int TQvMemoStrings::NextRowWithBraces(int Index, int Step, int Kind, QString& Braces) const
{
    Lock lk(FLock);
    if (Kind < 1 || Kind > 3 || (Step != 1 && Step != -1))
        return -1;
    for (int i = Index; InRange(i); i += Step) {
        const QString* b = RowBraces(Slot(i), Kind);
        if (b && !b->isEmpty()) {
            Braces = *b;
            return i;
        }
    }
    return -1;
}

// False means that the row does not exist or has neither an object nor a record; Fields then holds
// the defaults, so it can be used either way.
bool TQvMemoStrings::GetRowFoldFields(int Index, TRowFoldFields& Fields) const
{
    Lock lk(FLock);
    Fields = TRowFoldFields();
    if (!InRange(Index))
        return false;
    const TQvRow& r = Slot(Index);
    if (const TAttribute* a = r.FAttr) {
        Fields = FoldFieldsOf(*a);
        return true;
    }
    if (r.FCompact == 0)
        return false;
    Fields = CompactOf(r.FCompact).Fold;
    return true;
}

void TQvMemoStrings::SetRowFoldFields(int Index, const TRowFoldFields& Fields)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        PutFoldFields(*a, Fields);
        return;
    }
    // A list kept as a bit follows the identifier in the record. If NodeTopIdNr goes from 7 to 9
    // while the list is {7}, the bit would turn the list into {9}, so the row gets a full object,
    // in which {7} stays.
    const TCompactAttr c = r.FCompact ? CompactOf(r.FCompact) : TCompactAttr();
    if ((c.OwnNodeId && c.Fold.NodeTopIdNr != Fields.NodeTopIdNr) ||
        (c.OwnTempNodeId && c.Fold.TempNodeTopIdNr != Fields.TempNodeTopIdNr))
        PutFoldFields(*Materialize(r), Fields);
    else
        WriteCompactFold(r, Fields, c.OwnNodeId, c.OwnTempNodeId);
}

// Stores the fields and makes the live identifier list equal to the temporary one, in the form the
// row has. In the object the assignments are skipped when nothing differs.
void TQvMemoStrings::PromoteRowFoldIds(int Index, const TRowFoldFields& Fields)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        if (!(FoldFieldsOf(*a) == Fields))
            PutFoldFields(*a, Fields);
        if (a->NodeTopIdNrList != a->TempNodeTopIdNrList)
            a->NodeTopIdNrList = a->TempNodeTopIdNrList;
        return;
    }
    const TCompactAttr c = r.FCompact ? CompactOf(r.FCompact) : TCompactAttr();
    // The live list becomes {TempNodeTopIdNr}: one bit as long as the live identifier is the same.
    if (c.OwnTempNodeId && Fields.NodeTopIdNr != Fields.TempNodeTopIdNr) {
        // With the live identifier 4 and the temporary one 9, the live list has to become {9}.
        // That is not the row's own live identifier, so a bit cannot express it and the row needs
        // an object.
        TAttribute* a = Materialize(r);
        PutFoldFields(*a, Fields);
        a->NodeTopIdNrList = a->TempNodeTopIdNrList;
        return;
    }
    // The temporary bit is passed for both lists: at this point either it is clear, or the two
    // identifiers are the same and one bit means the same list in both places.
    if (!(c.Fold == Fields) || c.OwnNodeId != c.OwnTempNodeId)
        WriteCompactFold(r, Fields, c.OwnTempNodeId, c.OwnTempNodeId);
}

// Empties the live list; the temporary list and the identifiers themselves stay.
void TQvMemoStrings::ClearRowFoldIds(int Index)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr)
        a->NodeTopIdNrList.clear();
    else if (r.FCompact && CompactOf(r.FCompact).OwnNodeId)
        WriteCompactFold(r, CompactOf(r.FCompact).Fold, false, CompactOf(r.FCompact).OwnTempNodeId);
}

int TQvMemoStrings::GetRowFoldIdCount(int Index) const
{
    Lock lk(FLock);
    if (!InRange(Index))
        return 0;
    const TQvRow& r = Slot(Index);
    if (const TAttribute* a = r.FAttr)
        return int(a->NodeTopIdNrList.size());
    return r.FCompact && CompactOf(r.FCompact).OwnNodeId ? 1 : 0;
}

// Tells whether a row can do without an object: the fields for which the record has no place must
// still have their starting values. A bookmark alone makes it false. A field added to the
// attribute has to be tested here or stored in the record, or ModifyLineAttribute would lose it.
bool TQvMemoStrings::FitsCompact(const TAttribute& a) noexcept
{
    // The values ResetAttribute gives a new row's attribute (the change counts have a place beside the record).
    return a.Bookmark == -1 && a.FindId == 0 && a.FindWrapLen == 0 && a.FindWrapPos == 0 && a.TextDiffKind == 0 &&
           a.Enabled && !a.ExpandingClip && a.BookmarkOffset == -1 && a.LineNr == 0 && a.TodoId == 0 &&
           a.UndoNr == -1 && a.SpellList.isEmpty() &&
           OwnIdsOnly(a.NodeTopIdNrList, a.NodeTopIdNr) && OwnIdsOnly(a.TempNodeTopIdNrList, a.TempNodeTopIdNr) &&
           a.TagId == 0;
}

std::int64_t TQvMemoStrings::MemoryUsage() const
{
    Lock lk(FLock);
    // Allocator overhead counted as glibc does: 8 bytes per block, rounded up to 16.
    auto block = [](std::size_t n) -> std::int64_t { return std::int64_t(std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15))); };
    // block(100) gives 112 and block(10) the minimum of 32. The slot array counts with its whole
    // capacity, so the gap is included.
    std::int64_t total = block(size_t(FRowCapacity) * sizeof(TQvRow));
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        const TQvRow& r = Slot(i);
        if (r.FText) {
            const std::size_t bytes = size_t(r.FLength) * (r.FWide ? 2 : 1);
            // An arena row costs its bytes rounded up to an even number, with no overhead of its
            // own. A heap row's block also contains the lead in front of the text.
            total += QvRowInArena(r) ? std::int64_t((bytes + 1) & ~std::size_t(1)) : block(QvRowLead(r) + bytes);
        }
        if (const TAttribute* a = r.FAttr) {
            total += block(sizeof(TAttribute));
            // Its bracket strings and lists (shared data counted for each holder).
            for (const QString* b : {&a->Braces1, &a->Braces2, &a->Braces3})
                if (!b->isEmpty())
                    total += block(size_t(b->size()) * 2 + 16);
            for (const QList<int>* l : {&a->NodeTopIdNrList, &a->TempNodeTopIdNrList})
                if (!l->isEmpty())
                    total += block(size_t(l->size()) * sizeof(int) + 16);
            if (!a->SpellList.isEmpty())
                total += block(size_t(a->SpellList.size()) * sizeof(TSpellRec) + 16);
        }
    }
    // Compact records, their free list and the pools of interned states and bracket strings (with their hash
    // nodes and buckets).
    total += std::int64_t(FCompactChunks.size()) * block(sizeof(TCompactAttr) << kCompactChunkBits);
    total += block(FCompactChunks.capacity() * sizeof(void*)) + block(FCompactFree.capacity() * 4);
    for (const auto& chunk : FMarkChunks)
        if (chunk)
            total += block(sizeof(TCompactMarks) << kCompactChunkBits);
    total += block(FMarkChunks.capacity() * sizeof(void*));
    // Counts the frame of either pool: slots, free list and hash index. What the stored values
    // hold on the heap is added separately below.
    const auto poolFrame = [&](const auto& pool) {
        using TSlot = typename std::decay_t<decltype(pool)>::TSlot;
        total += block(pool.Slots.capacity() * sizeof(TSlot)) + block(pool.Free.capacity() * 4);
        total += std::int64_t(pool.Index.size()) * block(32) + block(pool.Index.bucket_count() * sizeof(void*));
    };
    poolFrame(FStylePool);
    poolFrame(FBracePool);
    for (const auto& slot : FStylePool.Slots) {
        const TStyle& st = slot.Value;
        if (!st.NodeStyles.isEmpty())
            total += block(size_t(st.NodeStyles.size()) * sizeof(TNodeStyle));
        if (!st.RegionStyles.isEmpty())
            total += block(size_t(st.RegionStyles.size()) * sizeof(TRegionStyle));
        if (!st.Block.Cache.isEmpty())
            total += block(size_t(st.Block.Cache.size()));
        if (!st.Block.HereDocString.isEmpty())
            total += block(size_t(st.Block.HereDocString.size()) * 2);
    }
    for (const auto& slot : FBracePool.Slots)
        for (const QString* b : {&slot.Value.Braces1, &slot.Value.Braces2, &slot.Value.Braces3})
            if (!b->isEmpty())
                total += block(size_t(b->size()) * 2 + 16);
    return total;
}

// ---------------------------------------------------------------------------------------------------------------
// Attributes

std::unique_ptr<TAttribute> TQvMemoStrings::CreateAttribute() const
{
    auto a = std::make_unique<TAttribute>();
    ResetAttribute(*a);
    return a;
}

void TQvMemoStrings::ResetAttribute(TTextAttribute& A) const
{
    A.FBooleanArray = 0;
    A.FBooleanArray2 = DefaultLinefeedFlags();
    A.ChangeLastSavedAt = -100;
    A.ChangeHistory = 0;
    A.Bookmark = -1;
    A.FindId = A.FindWrapPos = A.FindWrapLen = 0;
    A.UndoNr = -1;
    A.SpellList.clear();
    // The argument may be the plain base type, which lacks these fields. Style, Indent and
    // NodeTopIdNr are among the fields left alone, so a caller that needs a complete reset starts
    // from a new TAttribute, as GetLineAttribute does with its scratch object.
    if (auto* t = dynamic_cast<TAttribute*>(&A)) {
        t->NodeLevel = t->TempNodeLevel = t->Rgn_Level = t->TempRgn_Level = -1;
        t->ceListItem = t->ceTempListItem = ceNone;
        t->TagId = 0;
        t->Braces1.clear();
        t->Braces2.clear();
        t->Braces3.clear();
        t->NodeTopIdNrList.clear();
        t->TempNodeTopIdNrList.clear();
    }
}

// Copies what the source type offers: fold and bracket fields from a TAttribute, the common fields
// from a TTextAttribute. Null or another type gives a fresh attribute. Style, Indent and
// SelNodeTopIdNr are not carried over and have their defaults in the copy.
std::unique_ptr<TAttribute> TQvMemoStrings::CopyAttribute(const TObject* aValue) const
{
    std::unique_ptr<TAttribute> r;
    if (auto* s = dynamic_cast<const TAttribute*>(aValue)) {
        r = std::make_unique<TAttribute>();
        r->NodeTopIdNr = s->NodeTopIdNr;
        r->TempNodeTopIdNr = s->TempNodeTopIdNr;
        r->NodeLevel = s->NodeLevel;
        r->TempNodeLevel = s->TempNodeLevel;
        r->Rgn_Level = s->Rgn_Level;
        r->TempRgn_Level = s->TempRgn_Level;
        r->Braces1 = s->Braces1;
        r->Braces2 = s->Braces2;
        r->Braces3 = s->Braces3;
        r->TagId = s->TagId;
        r->ceListItem = s->ceListItem;
        r->ceTempListItem = s->ceTempListItem;
        // Rebuilt from the elements, so that the copy has list buffers of its own and can be used
        // after the lock is released.
        r->NodeTopIdNrList = QList<int>(s->NodeTopIdNrList.cbegin(), s->NodeTopIdNrList.cend());
        r->TempNodeTopIdNrList = QList<int>(s->TempNodeTopIdNrList.cbegin(), s->TempNodeTopIdNrList.cend());
    } else {
        r = CreateAttribute();
    }
    if (auto* t = dynamic_cast<const TTextAttribute*>(aValue)) {
        r->Enabled = t->Enabled;
        r->TextDiffKind = t->TextDiffKind;
        r->FBooleanArray = t->FBooleanArray;
        r->FBooleanArray2 = t->FBooleanArray2;
        r->Bookmark = t->Bookmark;
        r->FindId = t->FindId;
        r->FindWrapPos = t->FindWrapPos;
        r->FindWrapLen = t->FindWrapLen;
        r->ChangeLastSavedAt = t->ChangeLastSavedAt;
        r->ChangeHistory = t->ChangeHistory;
        r->LineNr = t->LineNr;
        r->UndoNr = t->UndoNr;
        r->SpellList = TSpellList(t->SpellList.cbegin(), t->SpellList.cend());
    }
    return r;
}

void TQvMemoStrings::CopyAttributeInto(int Index, const TAttribute& A)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    RowsChangedAt(Index);   // the copy may carry another Wrapped bit
    TAttribute& d = *Materialize(Slot(Index));
    // A may be the row's own object, as GetLineAttribute returns it; then there is nothing to
    // copy.
    if (&d == &A)
        return;
    // The wrapped bit and the line end decide how rows join into lines and text, so a change
    // counts as a text edit. This has to be compared before the words are overwritten.
    if (((d.FBooleanArray ^ A.FBooleanArray) & kWrappedMask) || ((d.FBooleanArray2 ^ A.FBooleanArray2) & kBreakBits))
        NoteTextEdit();
    d.FBooleanArray = A.FBooleanArray;
    // Takes the low two bits from A and keeps the row's other bits in this word.
    d.FBooleanArray2 = std::uint16_t((d.FBooleanArray2 & ~3u) | (A.FBooleanArray2 & 3u));
    d.Bookmark = A.Bookmark;
    d.FindId = A.FindId;
    d.FindWrapPos = A.FindWrapPos;
    d.FindWrapLen = A.FindWrapLen;
    d.ChangeLastSavedAt = A.ChangeLastSavedAt;
    d.ChangeHistory = A.ChangeHistory;
    d.LineNr = A.LineNr;
    d.SelNodeTopIdNr = A.SelNodeTopIdNr;
    d.UndoNr = A.UndoNr;
    d.SpellList = A.SpellList;
    // Assigns the TAttributeFields part as a whole, so a field added to that base is carried along
    // without a line here.
    static_cast<TAttributeFields&>(d) = static_cast<const TAttributeFields&>(A);
}

// Asking for the object creates one if the row is compact, hence the cast. A walk over the store
// through this method would give each row it visits a full object.
TObject* TQvMemoStrings::GetObject(std::int64_t Index) const
{
    return const_cast<TQvMemoStrings*>(this)->GetLineAttribute(int(Index));
}

// Hands the object to the caller, who must delete it. A compact row is given an object first, so a
// valid row does not return null. The row stays, with its text, zero flags and the default line
// end.
TObject* TQvMemoStrings::ExtractObject(std::int64_t Index)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return nullptr;
    TQvRow& r = Slot(Index);
    TAttribute* a = Materialize(r);
    HexSlotChanged(r);
    if ((a->FBooleanArray & kWrappedMask) || (a->FBooleanArray2 & kBreakBits) != (DefaultLinefeedFlags() & kBreakBits))
        NoteTextEdit();
    r.FAttr = nullptr;
    r.FFlags = 0;
    r.FFlags2 = DefaultLinefeedFlags();
    return a;
}

// Takes ownership of AObject in each case: it is deleted before an index error is raised, and an
// object of another type is converted and then deleted. Null puts the row back to its default
// attributes.
void TQvMemoStrings::PutObject(std::int64_t Index, TObject* AObject)
{
    if (!InRange(Index)) {
        delete AObject;
        ListError(kIndexMsg, Index);
    }
    TAttribute* a = dynamic_cast<TAttribute*>(AObject);
    if (AObject && !a) {
        a = CopyAttribute(AObject).release();
        delete AObject;
    }
    Changing();
    {
        Lock lk(FLock);
        TQvRow& r = Slot(Index);
        RowsChangedAt(Index);
        const std::uint32_t wrapBefore = Flags(r) & kWrappedMask;
        const std::uint16_t breakBefore = Flags2(r) & kBreakBits;
        // Compares the wrapped bit and the line end with their old values when the block is left.
        // It is declared after the lock and therefore destroyed before it, so the comparison still
        // runs with the lock held.
        struct TBreakCheck {
            const TQvMemoStrings& S;
            TQvRow& R;
            std::uint32_t W;
            std::uint16_t B;
            ~TBreakCheck() {
                if ((Flags(R) & kWrappedMask) != W || (Flags2(R) & kBreakBits) != B) S.NoteTextEdit();
            }
        } check{*this, r, wrapBefore, breakBefore};
        // Putting back the object the row already holds must not delete it.
        if (r.FAttr != a) {
            delete r.FAttr;
            FreeCompact(r);   // the adopted object stands for every field of the row
            r.FAttr = a;
            if (!a) {
                r.FFlags = 0;
                r.FFlags2 = DefaultLinefeedFlags();
            }
        }
        NoteStyleOf(Index, a);
    }
    Changed();
}

TAttribute* TQvMemoStrings::GetLineAttribute(int Index)
{
    if (!InRange(Index)) {
        // A bad index yields a scratch object that is reset on each such call. Callers can write
        // to it, but the values are gone at the next call, and two results obtained this way are
        // the same object.
        if (!FScratch)
            FScratch = std::make_unique<TAttribute>();
        *FScratch = TAttribute();
        ResetAttribute(*FScratch);
        return FScratch.get();
    }
    TQvRow& r = Slot(Index);
    // The first look needs no lock. If there is no object yet, Materialize looks again with the
    // lock held, since another thread may have made one in between.
    if (TAttribute* a = AttrOf(r))
        return a;
    Lock lk(FLock);
    return Materialize(r);
}

std::unique_ptr<TAttribute> TQvMemoStrings::GetLineAttributeObject(int Index) const
{
    // A copy reads every field, which the analysis thread may be writing: take the lock.
    Lock lk(FLock);
    if (!InRange(Index))
        return CreateAttribute();
    const TQvRow& r = Slot(Index);
    if (const TAttribute* a = AttrOf(r))
        return CopyAttribute(a);
    // A compact row goes through a temporary, so reading its attribute does not leave an object in
    // the store.
    const TAttribute c = MaterializedCopy(r);
    return CopyAttribute(&c);
}

void TQvMemoStrings::SetLineAttribute(int Index, const TAttribute& Value)
{
    if (InRange(Index))
        CopyAttributeInto(Index, Value);
}

void TQvMemoStrings::SetLineStyle(int Index, const TStyle& Value)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        a->Style = Value;
        NoteStyleOf(Index, a);
        return;
    }
    // A state alone needs no attribute object.
    WriteCompactStyle(r, Value);
    // ClearCachedStylesFrom stops at FStyleBound, so a row that receives a state has to be noted;
    // otherwise a later clear would pass it by.
    NoteStyleBit(Index, Value);
}

QV_TYPING_PATH TStyle TQvMemoStrings::GetLineStyleCopy(int Index) const
{
    Lock lk(FLock);
    if (!InRange(Index))
        return TStyle();
    const TQvRow& r = Slot(Index);
    if (r.FAttr) {
        TStyle s = r.FAttr->Style;
        return s;
    }
    // Number 0 is the default state, which is what a row without a record has. The copy is made
    // before the lock is released.
    TStyle s = PooledStyle(r.FCompact ? CompactOf(r.FCompact).StyleId : 0);
    return s;
}

// fn runs with the lock held, so it must be brief and must not wait for a thread that needs the
// store. For a compact row it edits a copy, and if it throws there the row is unchanged.
void TQvMemoStrings::ModifyLineAttribute(int Index, const std::function<void(TAttribute&)>& fn)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    RowsChangedAt(Index);   // fn may change the Wrapped bit
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        fn(*a);
        NoteStyleOf(Index, a);
        return;
    }
    // fn works on a copy; the row keeps its compact form unless fn set a field only the object holds.
    TAttribute t = MaterializedCopy(r);
    fn(t);
    if (FitsCompact(t)) {
        WriteCompact(r, t);
        if (Flags(r) != t.FBooleanArray)
            StoreFlags(r, t.FBooleanArray);
        if (r.FFlags2 != t.FBooleanArray2)
            std::atomic_ref<std::uint16_t>(r.FFlags2).store(t.FBooleanArray2, std::memory_order_relaxed);
    } else {
        // The object is built before the record is freed, so a failed allocation leaves the
        // compact row whole. Only the finished object is published to readers that do not take the
        // lock.
        auto* a = new TAttribute(t);
        FreeCompact(r);
        std::atomic_ref<TAttribute*>(r.FAttr).store(a, std::memory_order_release);
    }
    NoteStyleBit(Index, t.Style);
}

// Stores the indent, and with Braces also the three bracket strings and the cleaning of stale
// temporary fold marks. Braces points to three strings, or is null when just the indent is to
// change.
void TQvMemoStrings::ApplyScanUpkeep(int Index, int Indent, const QString* Braces)
{
    constexpr std::uint32_t kTempNodeBits = (1u << abTempNodeHead) | (1u << abTempNodeBegin) | (1u << abTempNodeEnd) |
                                            (1u << abTempNodeClosed);
    constexpr std::uint16_t kTempNodeBits2 = 1u << ab2TempNodeEndBefore;
    constexpr std::uint32_t kTempRgnBits = (1u << abTempRgn_Begin) | (1u << abTempRgn_End) | (1u << abTempRgn_Closed);
    // The scanner's edit on the flag words and the two levels, for the object and the compact record alike.
    const auto resetTemps = [](std::uint32_t& w, std::uint16_t& w2, auto& nodeLevel, auto& rgnLevel) {
        // A level of 0 or -1 becomes -1 and its temporary bits go; with level 2 the level and the
        // bits stay. Nodes and regions are treated separately, so one can be cleared while the
        // other is kept.
        if (nodeLevel < 1) {
            w &= ~kTempNodeBits;
            w2 &= std::uint16_t(~kTempNodeBits2);
            nodeLevel = -1;
        }
        if (rgnLevel < 1) {
            w &= ~kTempRgnBits;
            rgnLevel = -1;
        }
    };
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    RowsChangedAt(Index);
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        if (Braces) {
            resetTemps(a->FBooleanArray, a->FBooleanArray2, a->TempNodeLevel, a->TempRgn_Level);
            a->Braces1 = Braces[0];
            a->Braces2 = Braces[1];
            a->Braces3 = Braces[2];
        }
        a->Indent = Indent;
        NoteStyleOf(Index, a);
        return;
    }
    // The compact form: what MaterializedCopy, the edit and WriteCompact would leave, without the copy.
    const std::uint32_t styleId = r.FCompact ? CompactOf(r.FCompact).StyleId : 0;
    std::uint32_t w = Flags(r);
    std::uint16_t w2 = r.FFlags2;
    // A copy, not a reference: WriteCompactBraces can free the record, and the old fold fields are
    // still needed for the comparison afterwards.
    const TCompactAttr was = r.FCompact ? CompactOf(r.FCompact) : TCompactAttr();
    TRowFoldFields f = was.Fold;
    if (Braces) {
        resetTemps(w, w2, f.TempNodeLevel, f.TempRgn_Level);
        WriteCompactBraces(r, Braces[0], Braces[1], Braces[2]);
    }
    f.Indent = Indent;
    if (!(f == was.Fold))
        WriteCompactFold(r, f, was.OwnNodeId, was.OwnTempNodeId);
    if (Flags(r) != w)
        StoreFlags(r, w);
    if (r.FFlags2 != w2)
        std::atomic_ref<std::uint16_t>(r.FFlags2).store(w2, std::memory_order_relaxed);
    NoteStyleBit(Index, PooledStyle(styleId));
}

TQvMemoStrings::TRowChangeMarks TQvMemoStrings::GetRowChangeMarks(int Index) const
{
    Lock lk(FLock);
    TRowChangeMarks m;
    if (!InRange(Index))
        return m;
    return RowChangeMarksOf(Slot(Index));
}

// Lock held.
QV_TYPING_PATH TQvMemoStrings::TRowChangeMarks TQvMemoStrings::RowChangeMarksOf(const TQvRow& r) const
{
    // The marks come from two places: the changed and saved bits from the flag word, the edit
    // count and the save point from the object or the marks chunk. A row with neither keeps the
    // defaults for the last two.
    TRowChangeMarks m;
    const std::uint32_t w = Flags(r);
    m.Changed = (w >> abChanged) & 1u;
    m.Saved = (w >> abChangeSaved) & 1u;
    if (const TAttribute* a = r.FAttr) {
        m.History = a->ChangeHistory;
        m.LastSavedAt = a->ChangeLastSavedAt;
    } else if (r.FCompact) {
        m.History = MarksOf(r.FCompact).History;
        m.LastSavedAt = MarksOf(r.FCompact).LastSavedAt;
    }
    return m;
}

void TQvMemoStrings::ModifyRowChangeMarks(int Index, const std::function<void(TRowChangeMarks&)>& fn, bool bRespell)
{
    ModifyRowChangeMarksWith(Index, fn, bRespell);
}

// History counts the steps made on the row: an edit or a redo adds one, an undo takes one off.
// LastSavedAt is the count at which the row was saved. With History 3 and LastSavedAt 2, an undo
// gives 2, so the row is shown as saved again.
QV_TYPING_PATH void TQvMemoStrings::StepChangeMarks(TRowChangeMarks& m, bool undo, bool redo) noexcept
{
    const int n = undo ? m.History - 1 : m.History + 1;
    if (n > 0) {
        m.Saved = (undo || redo) && n == m.LastSavedAt;
        m.Changed = true;
        m.History = n;
        // A new edit at or before the save point replaces the steps that led there, so the saved
        // text can no longer be reached by redo. Saved at 3, undone to 1, then edited: n is 2 and
        // the save point is forgotten.
        if (!undo && !redo && m.LastSavedAt >= n) m.LastSavedAt = 0;
    } else if (n < m.LastSavedAt) {
        // Undone past the save point. Saved at 2 and undone to 0, the row is back at its first
        // text but differs from the saved one, so it counts as changed.
        m.Changed = true;
        m.Saved = false;
        m.History = n;
    } else if (n == m.LastSavedAt && m.LastSavedAt != 0) {   // 0: no saved state
        m.Changed = false;
        m.Saved = true;
        m.History = n;
    } else {
        // Back at the start without a save. One edit and its undo give n 0, and the row shows no
        // mark.
        m.Changed = false;
        m.Saved = false;
        m.History = 0;
    }
}

// Every edit and undo step passes here: the step is made in place, without a function object.
QV_TYPING_PATH void TQvMemoStrings::StepRowChangeHistory(int Index, bool bUndo, bool bRedo)
{
    ModifyRowChangeMarksWith(Index, [bUndo, bRedo](TRowChangeMarks& m) { StepChangeMarks(m, bUndo, bRedo); }, true);
}

template <typename Fn>
void TQvMemoStrings::ModifyRowChangeMarksWith(int Index, Fn&& fn, bool bRespell)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    // A compact row that has its marks' place already (every change after a row's first) is read and written
    // there once; the rest go through the general reader and writer.
    TCompactMarks* at = !r.FAttr && r.FCompact ? MarksIfAny(r.FCompact) : nullptr;
    TRowChangeMarks m;
    if (at) {
        const std::uint32_t f = Flags(r);
        m.Changed = (f >> abChanged) & 1u;
        m.Saved = (f >> abChangeSaved) & 1u;
        m.History = at->History;
        m.LastSavedAt = at->LastSavedAt;
    } else {
        m = RowChangeMarksOf(r);
    }
    fn(m);
    constexpr std::uint32_t kMarkBits = (1u << abChanged) | (1u << abChangeSaved);
    // The new bits are prepared in a local word and stored in one step, so a reader without the
    // lock does not see one mark updated and the other not. The store is skipped when the word is
    // unchanged.
    std::uint32_t w = (Flags(r) & ~kMarkBits) | (m.Changed ? 1u << abChanged : 0u) | (m.Saved ? 1u << abChangeSaved : 0u);
    if (bRespell)
        w |= kSpellCheckMask;
    if (TAttribute* a = r.FAttr) {
        a->ChangeHistory = m.History;
        a->ChangeLastSavedAt = m.LastSavedAt;
        if (bRespell)
            a->SpellList.clear();
    } else if (const TCompactMarks marks{m.History, m.LastSavedAt}; at && !(marks == TCompactMarks())) {
        *at = marks;   // not the default, so the row's record stays in use
    } else {
        WriteCompactMarks(r, marks);   // a compact row holds no spelling marks
    }
    if (Flags(r) != w)
        StoreFlags(r, w);
}

void TQvMemoStrings::RespellAllRows()
{
    Lock lk(FLock);
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        TQvRow& r = Slot(i);
        // A compact row holds no spelling marks; only the flag changes there.
        if (TAttribute* a = r.FAttr)
            a->SpellList.clear();
        if (const std::uint32_t f = Flags(r); !(f & kSpellCheckMask))
            StoreFlags(r, f | kSpellCheckMask);
    }
}

void TQvMemoStrings::ClearTempFoldMarks(std::int64_t From, std::int64_t To, std::uint32_t FlagBits,
                                        std::uint16_t Flag2Bits)
{
    // The lock is released after each 8192 rows, so another thread can get in during a pass over a
    // long text.
    constexpr std::int64_t kRowsPerLock = 8192;
    for (std::int64_t i = std::max<std::int64_t>(From, 0);;) {
        Lock lk(FLock);
        // To is the last row to clear, and a negative To means up to the end. With From 0 and To
        // 9999 the passes are rows 0 to 8191 and 8192 to 9999. The end is worked out again under
        // each lock, because rows may have come or gone.
        const std::int64_t end = std::min({To < 0 ? FRowCount : To + 1, FRowCount, i + kRowsPerLock});
        if (i >= end)
            return;
        for (; i < end; ++i) {
            TQvRow& r = Slot(i);
            if (const std::uint32_t w = Flags(r); w & FlagBits)
                StoreFlags(r, w & ~FlagBits);
            if (TAttribute* a = r.FAttr) {
                a->FBooleanArray2 &= std::uint16_t(~Flag2Bits);
                a->TempNodeLevel = -1;
                a->TempNodeTopIdNr = 0;
                a->TempNodeTopIdNrList.clear();
                a->ceTempListItem = ceNone;
                continue;
            }
            if (r.FFlags2 & Flag2Bits)
                std::atomic_ref<std::uint16_t>(r.FFlags2).store(r.FFlags2 & std::uint16_t(~Flag2Bits), std::memory_order_relaxed);
            if (!r.FCompact)
                continue;
            const TCompactAttr& c = CompactOf(r.FCompact);
            // Rows whose temporary fields already have their defaults are left alone, which spares
            // the write and the check for an empty record.
            if (c.Fold.TempNodeLevel == -1 && c.Fold.TempNodeTopIdNr == 0 && c.Fold.ceTempListItem == ceNone && !c.OwnTempNodeId)
                continue;
            TRowFoldFields f = c.Fold;
            f.TempNodeLevel = -1;
            f.TempNodeTopIdNr = 0;
            f.ceTempListItem = ceNone;
            WriteCompactFold(r, f, c.OwnNodeId, false);
        }
    }
}

QV_TYPING_PATH void TQvMemoStrings::ClearCachedStylesFrom(int Index)
{
    Index = std::max(Index, 0);
    // No row from Index on holds a state: nothing to clear, and no lock to take (every edit and undo step clears
    // from its row, mostly more than once). A bound that a locked writer raises meanwhile is one raised after
    // this clear.
    if (Index >= FStyleBound)
        return;
    Lock lk(FLock);
    const std::int64_t end = std::min<std::int64_t>(FStyleBound, FRowCount);
    // Compact rows share few states: each state's cleared twin is interned once per call, and the rows'
    // references move from each state to its twin in one step at the end, so that a pass over a long text reads
    // and writes the rows only, not the pool twice per row. Until then every state keeps its rows' references
    // (and the table one reference to each twin), so no state's number is freed and reused meanwhile.
    constexpr std::uint32_t kUnseen = ~std::uint32_t(0), kKeep = ~std::uint32_t(0) - 1;
    // One entry for each state number, indexed by it. kUnseen means that the number has not come
    // up in this pass.
    struct TMove {
        std::uint32_t Twin = kUnseen;   // kKeep: the state is no valid one and stays
        std::uint32_t Rows = 0;         // rows moved to the twin
    };
    std::vector<TMove> moves;
    auto settle = [&]() noexcept {
        for (std::uint32_t id = 0; id < moves.size(); ++id) {
            const TMove& m = moves[id];
            if (m.Twin == kUnseen || m.Twin == kKeep)
                continue;
            // Twin 0 is the default state, which keeps no count, so there is nothing to add.
            if (m.Twin)
                FStylePool.Slots[m.Twin].Refs += m.Rows;
            if (m.Rows) {
                // Takes off all but one of the moved references directly and leaves the last to
                // ReleaseStyle, the place where an unused state is freed. If five rows held the
                // state and all five moved, Refs goes from 5 to 1 and the release ends it.
                FStylePool.Slots[id].Refs -= m.Rows - 1;
                ReleaseStyle(id);   // the last of the rows' references: frees the state when no other row holds it
            }
            ReleaseStyle(m.Twin);   // the table's own reference
        }
    };
    auto visit = [&](TQvRow& r) {
        if (TAttribute* a = r.FAttr) {
            a->Style.SetValue(kStyleCachedBit, false);
            return;
        }
        if (r.FCompact == 0)
            return;   // a row without a record or object holds no state
        TCompactAttr& c = CompactOf(r.FCompact);
        const std::uint32_t id = c.StyleId;
        // Interning a twin can add numbers to the pool during the pass, so the table is checked
        // and grown here rather than sized once at the start.
        if (id >= moves.size())
            moves.resize(std::max<std::size_t>(FStylePool.Slots.size(), std::size_t(id) + 1));
        if (moves[id].Twin == kUnseen) {
            if (!PooledStyle(id).GetValue(kStyleCachedBit)) {
                moves[id].Twin = kKeep;
            } else {
                TStyle st = PooledStyle(id);
                st.SetValue(kStyleCachedBit, false);
                moves[id].Twin = InternStyle(st);
            }
        }
        TMove& m = moves[id];
        if (m.Twin == kKeep)
            return;
        ++m.Rows;
        // Changes the number without touching a reference count; settle makes up for it with the
        // row total.
        c.StyleId = m.Twin;
        // The default state may have been the last thing missing for an empty record. FreeCompact
        // then releases state 0, which does nothing, so settle's counts stay right.
        if (m.Twin == 0 && CompactIsEmpty(r.FCompact))
            FreeCompact(r);
    };
    try {
        // The slots in two runs, before and after the gap.
        const std::int64_t gap = FRowCapacity - FRowCount;
        // Before the gap, row k lies in slot k; behind it, in slot k + gap. Two plain loops spare
        // that test for each row.
        for (std::int64_t k = Index, e = std::min(end, FGapStart); k < e; ++k)
            visit(FRows[k]);
        for (std::int64_t k = std::max<std::int64_t>(Index, FGapStart); k < end; ++k)
            visit(FRows[k + gap]);
    } catch (...) {
        // The rows visited so far already carry their twins' numbers, so the counts must be
        // settled even when the pass breaks off. The bound is not lowered in that case.
        settle();
        throw;
    }
    settle();
    // No row from Index on holds a cached state now. Rows before Index were not looked at, so the
    // bound goes no lower than that.
    FStyleBound = std::min<std::int64_t>(FStyleBound, Index);
}

// Clears one row and leaves FStyleBound alone. A bound that is higher than needed merely makes a
// later pass longer, while one that is too low would hide rows from it.
QV_TYPING_PATH void TQvMemoStrings::ClearCachedStyle(int Index)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    if (TAttribute* a = r.FAttr) {
        a->Style.SetValue(kStyleCachedBit, false);
    } else if (r.FCompact && PooledStyle(CompactOf(r.FCompact).StyleId).GetValue(kStyleCachedBit)) {
        TStyle st = PooledStyle(CompactOf(r.FCompact).StyleId);
        st.SetValue(kStyleCachedBit, false);
        WriteCompactStyle(r, st);
    }
}

std::int64_t TQvMemoStrings::CachedStyleBound() const
{
    Lock lk(FLock);
    return FStyleBound;
}

QV_TYPING_PATH bool TQvMemoStrings::RowFlag(int Index, int bit) const noexcept
{
    // The bit number is reduced modulo 32, because C++ leaves a shift by the width of the word or
    // more undefined. A row that does not exist has no flag set.
    return InRange(Index) && ((Flags(Slot(Index)) >> (unsigned(bit) % 32u)) & 1u);
}

void TQvMemoStrings::SetRowFlag(int Index, int bit, bool value)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    TQvRow& r = Slot(Index);
    const std::uint32_t f = Flags(r);
    const std::uint32_t m = 1u << (unsigned(bit) % 32u);
    // The wrapped bit decides which rows form one line, so a write to it is also reported as a
    // change of the rows; other flags are not.
    if (m == kWrappedMask)
        RowsChangedAt(Index);
    StoreFlags(r, value ? (f | m) : (f & ~m));
}

std::uint16_t TQvMemoStrings::RowFlags2(int Index) const noexcept
{
    return InRange(Index) ? Flags2(Slot(Index)) : DefaultLinefeedFlags();
}

// No object means enabled, since FitsCompact lets a row go without one only while Enabled is true.
// A bad index gives true as well.
bool TQvMemoStrings::RowEnabled(int Index) const noexcept
{
    if (!InRange(Index))
        return true;
    const TAttribute* a = AttrOf(Slot(Index));
    return !a || a->Enabled;
}

void TQvMemoStrings::SetHiddenLine(int index, bool value)
{
    if (!InRange(index))
        return;
    const bool was = RowFlag(index, abHidden);
    // Hiding a row that is hidden already would otherwise take it off FVisibleCount a second time.
    if (was == value)
        return;
    SetRowFlag(index, abHidden, value);
    FVisibleCount += value ? -1 : 1;
}

void TQvMemoStrings::ClearSSA()
{
    Lock lk(FLock);
    for (std::int64_t i = 0; i < FRowCount; ++i)
        if (Slot(i).FAttr)
            Slot(i).FAttr->SpellList.clear();
}

int TQvMemoStrings::GetSpellList(int Index, TSpellList& aSpellList) const
{
    // The analysis thread's check writes the marks under the lock (ModifyLineAttribute) while the paint reads them.
    Lock lk(FLock);
    aSpellList.clear();
    if (!InRange(Index))
        return 0;
    // Copied by elements, so that the caller's list has its own buffer and can be read after the
    // lock is released.
    if (const TAttribute* a = AttrOf(Slot(Index)))
        aSpellList = TSpellList(a->SpellList.cbegin(), a->SpellList.cend());
    return int(aSpellList.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Row text

QV_TYPING_PATH QString TQvMemoStrings::Get(std::int64_t Index) const
{
    return InRange(Index) ? RowText(Slot(Index)) : QString();
}

// True when the row contains neither a tab nor a unit from U+0100 up. An empty row qualifies; a
// row that does not exist does not.
QV_TYPING_PATH bool TQvMemoStrings::RowIsAnsi(int Index) const noexcept
{
    if (!InRange(Index))
        return false;
    const TQvRow& r = Slot(Index);
    if (!r.FText)
        return true;
    if (!r.FWide)
        return !std::memchr(r.FText, '\t', r.FLength);
    const QStringView v = QvRowWideView(r);
    return QtPrivate::isLatin1(v) && !v.contains(u'\t');
}

// True when S shares its buffer with the cached string of this row, which shows without comparing
// a unit that S is the row's text. False does not show that they differ: another row may have
// taken over the cache place.
bool TQvMemoStrings::HoldsRowText(int Index, const QString& S) const noexcept
{
    if (!InRange(Index) || S.isEmpty())
        return false;
    const TQvRow& r = Slot(Index);
    if (!r.FText)
        return false;
    const CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(r.FText) >> 4) % kCacheSize];
    return e.key == r.FText && e.text.size() == S.size() && e.text.constData() == S.constData();
}

QV_TYPING_PATH int TQvMemoStrings::GetLineLength(int Index) const noexcept
{
    return InRange(Index) ? RowLength(Slot(Index)) : 0;
}

// The pointer is good until rows are added or removed, the capacity changes or the gap moves. Only
// a request for row 0 makes the rows one flat array; for another index the gap may still lie
// somewhere behind the returned slot.
TQvRow* TQvMemoStrings::GetPointerToListItem(int index) noexcept
{
    if (!InRange(index))
        return nullptr;
    // Walks over many rows (the fold and row-count code) take the first row's slot as the base of one flat array:
    // for them the gap moves behind the last row, where it stays until rows are added or removed.
    if (index == 0 && FGapStart != FRowCount) {
        Lock lk(FLock);
        MoveGap(FRowCount);
    }
    return &Slot(index);
}

// A sorted list refuses new text for a row, because it could break the order that Find's bisection
// needs.
QV_TYPING_PATH void TQvMemoStrings::CheckPut(std::int64_t Index) const
{
    if (FSorted)
        ListError(kSortedMsg, 0);
    if (!InRange(Index))
        ListError(kIndexMsg, Index);
}

// Tabs turn into blanks only when an editor owns the store and does not preserve them; a store
// without an editor keeps its text as given.
QString TQvMemoStrings::ExpandIfOwned(const QString& S) const
{
    bool changed = false;
    if (FMemo && !FMemo->PreserveTab() && S.contains(u'\t'))
        return ExpandTabs(S, FMemo->TabSize(), changed);
    return S;
}

void TQvMemoStrings::ReplaceRowText(int Index, QStringView S)
{
    // In the row's own block when the new text fits there (an undo gives a row back the length it had), else a
    // new block made before the old one goes: a failure leaves the row as it was.
    Lock lk(FLock);
    // Keeping 0 units and resuming at the old length replaces the whole text.
    EditRowText(Index, 0, S, RowLength(Slot(Index)));
}

// A change that leaves the row's storage form (8-bit or UTF-16) as it is works inside the row's block when the new
// text fits (always when it shrinks; a heap block often has room for a few more units), so editing every line of
// a long text, and undoing that, costs no allocation per line. Otherwise one new block is made from the row and
// the inserted units directly, without a string in between.
QV_TYPING_PATH void TQvMemoStrings::EditRowText(int Index, qsizetype keep, QStringView insert, qsizetype resume)
{
    HexRowChanged(Index);
    NoteTextEdit();
    Lock lk(FLock);
    TQvRow& r = Slot(Index);
    const qsizetype len = RowLength(r);
    // keep is held inside the text and resume is not allowed before keep, so the two kept parts
    // cannot overlap and the new length cannot be negative.
    keep = std::clamp<qsizetype>(keep, 0, len);
    resume = std::clamp<qsizetype>(resume, keep, len);
    // The new text is the first keep units, the insert, and the old text from resume on. "abcdef"
    // with keep 2, resume 4 and insert "X" becomes "abXef", 2 + 1 + 2 = 5 units.
    const qsizetype n = keep + insert.size() + (len - resume);
    // An empty row owns no block, so the old one is freed instead of being kept with length 0.
    if (n == 0) {
        FreeRowText(r);
        return;
    }
    const bool wasWide = r.FText && r.FWide;
    // The form SetRowText would choose for the new text.
    bool wide = !IsLatin1(insert);
    // A wide row becomes narrow when its last wide unit is replaced. The units that stay must be
    // searched for another one; a narrow row with a narrow insert needs no search.
    if (wasWide && !wide)
        wide = !IsLatin1(QvRowWideView(r).left(keep)) || !IsLatin1(QvRowWideView(r).mid(resume));
    const std::size_t unit = wide ? 2 : 1;
    const qsizetype ins = insert.size();
    const auto* src = reinterpret_cast<const char16_t*>(insert.utf16());
    auto putInsert = [&](char* at) {
        if (ins == 0)
            return;   // a deletion: an empty view has no data pointer for memcpy
        if (wide)
            std::memcpy(at, src, size_t(ins) * 2);
        else
            StoreNarrowUnits(at, src, ins);
    };
    // Units taken from the row's own block (a view of a wide row) are copied into a new block.
    const char* block = static_cast<const char*>(r.FText);
    const char* from = reinterpret_cast<const char*>(src);
    // The insert is UTF-16, so its range counts two bytes per unit whatever the row's form. If the
    // ranges overlap, moving the row's bytes would change the insert before it is copied.
    const bool aliased = block && ins > 0 && from < block + size_t(len) * (wasWide ? 2 : 1) &&
                         from + size_t(ins) * 2 > block;
    if (r.FText && wide == wasWide && !aliased) {
        // The units before the edit or those after it move, whichever are fewer and fit: a heap row's text may
        // start later in its block (a lead), and an edit near the start of a long row moves only the few units
        // in front of it, as the row's cached string does. Rows cut from one arena block lie side by side: such
        // a row may only use its own units and keeps its start.
        const bool arena = QvRowInArena(r);
        const std::size_t lead = arena ? 0 : QvRowLead(r);
        char* const block = static_cast<char*>(r.FText) - lead;
        // A heap block often holds more than was asked for, and the spare bytes let a row grow in
        // place. An arena row has neighbours right behind it, so its room ends with its own text.
        const std::size_t room = arena ? size_t(len) * unit : malloc_usable_size(block);
        const qsizetype grow = n - len;   // units the text gains (less than 0: loses)
        const bool backFits = lead + size_t(n) * unit <= room;
        const bool frontFits = !arena && qsizetype(lead / unit) >= grow;
        if (backFits || frontFits) {
            // The front way is taken when it is the only one that fits or moves fewer units. With
            // grow 0 neither part has to move, and the front way then copies nothing but the
            // insert.
            const bool front = frontFits && (!backFits || grow == 0 || keep < len - resume);
            // Done while the row is still unchanged and its address is still the key, because this
            // step can throw and the moves after it do not.
            EditCache(r.FText, keep, resume - keep, insert);
            char* base = static_cast<char*>(r.FText);
            if (front) {
                // A narrow row of 100 units with lead 5 gets 2 units at place 10: the new lead is
                // 3 and the first 10 units move down by 2 bytes, instead of 90 moving up.
                const std::size_t newLead = size_t(qsizetype(lead) - grow * qsizetype(unit));
                char* text = block + newLead;
                if (text != base) {
                    // The units must move before SetRowLead runs. When the row shrinks its start
                    // moves up, and a lead of 8 or more is written into bytes that held the old
                    // first units.
                    std::memmove(text, base, size_t(keep) * unit);
                    SetRowLead(r, text, newLead);
                    MoveCache(base, text);
                    base = text;
                }
            } else {
                // The units behind the edit go to their new place before the insert is written, or
                // a longer insert would overwrite them.
                std::memmove(base + size_t(keep + ins) * unit, base + size_t(resume) * unit, size_t(len - resume) * unit);
            }
            putInsert(base + size_t(keep) * unit);
            r.FLength = std::uint32_t(n);
            NoteRowLength(Index, n);
            return;
        }
    }
    // A separate row takes the allocation, so that r keeps its own FInArena: FreeRowText still
    // needs it to return the old block the right way. If the allocation throws, r is untouched.
    TQvRow fresh{};
    char* p = static_cast<char*>(AllocRowText(fresh, size_t(n) * unit));
    // The old units at their new place, in the new form.
    auto copyOld = [&](qsizetype from, qsizetype count, char* to) {
        if (count <= 0)
            return;
        if (wasWide == wide) {
            std::memcpy(to, static_cast<const char*>(r.FText) + size_t(from) * unit, size_t(count) * unit);
        } else if (wide) {
            const auto* s8 = static_cast<const unsigned char*>(r.FText) + from;
            auto* d = reinterpret_cast<char16_t*>(to);
            for (qsizetype i = 0; i < count; ++i)
                d[i] = s8[i];
        } else {
            // The cast loses nothing: wide is false here only after the kept units were all found
            // to be below U+0100.
            const auto* s16 = static_cast<const char16_t*>(r.FText) + from;
            for (qsizetype i = 0; i < count; ++i)
                to[i] = char(s16[i]);
        }
    };
    copyOld(0, keep, p);
    putInsert(p + size_t(keep) * unit);
    copyOld(resume, len - resume, p + size_t(keep + ins) * unit);
    // The old block goes last, since the copies above read from it and the insert itself may be a
    // view into it.
    FreeRowText(r);
    r.FText = p;
    r.FLength = std::uint32_t(n);
    r.FWide = wide;
    r.FInArena = fresh.FInArena;
    NoteRowLength(Index, n);
}

// Stores S as it is. Tabs are expanded by SetLineString before it calls this.
void TQvMemoStrings::Put(std::int64_t Index, const QString& S)
{
    CheckPut(Index);
    ReplaceRowText(int(Index), S);
}

void TQvMemoStrings::SetLineString(int Index, const QString& S)
{
    CheckPut(Index);
    Put(Index, ExpandIfOwned(S));
}

// Takes the first len units of S and no more. len is limited to the length of S in the caller's
// own variable, so the caller sees the length that was used.
void TQvMemoStrings::SetLineBufferPlain(int Index, QString& S, int& len)
{
    CheckPut(Index);
    len = std::clamp<int>(len, 0, int(S.size()));
    ReplaceRowText(Index, QStringView(S).left(len));
    Lock lk(FLock);
    if (TAttribute* a = Slot(Index).FAttr)
        a->Enabled = true;
}

void TQvMemoStrings::SetLineBuffer(int Index, QString& S, int& len)
{
    if (!FMemo) {
        SetLineBufferPlain(Index, S, len);
        return;
    }
    CheckPut(Index);
    len = std::clamp<int>(len, 0, int(S.size()));
    // Only the part that will be stored is searched for tabs. After the conversion len is the
    // expanded length, and the row takes that many units from S.
    if (!FMemo->PreserveTab() && QStringView(S).left(len).contains(u'\t')) {
        bool changed = false;
        len = TQvUniUtils::WConvertTabToSpaceB(S, FWST, len, FMemo->TabSize(), changed);
    }
    ReplaceRowText(Index, QStringView(S).left(len));
}

// ---------------------------------------------------------------------------------------------------------------
// Inserting

void TQvMemoStrings::InsertRowAt(int Index, QStringView S, std::uint32_t flags, std::unique_ptr<TAttribute> A)
{
    // The text is copied before the lock is taken, which keeps the time under the lock short. From
    // A.release() on, the row owns the object, and the catch below has to free both.
    TQvRow r = NewRow(S);
    r.FFlags = flags;
    if (A) {
        A->FBooleanArray |= flags;
        r.FAttr = A.release();
    }
    Lock lk(FLock);
    try {
        // Limited with the lock held, since the row count may have changed until then. An index
        // past the end appends.
        Index = std::clamp<int>(Index, 0, int(FRowCount));
        *InsertSlots(Index, 1) = r;
        RowsChangedAt(Index);
        NoteStyleOf(Index, r.FAttr);
    } catch (...) {
        FreeRowText(r);
        FreeRowAttr(r);
        throw;
    }
    ++FVisibleCount;
    NoteRowLength(Index, S.size());
}

void TQvMemoStrings::AppendRow(QStringView S, std::uint16_t flags2, std::uint32_t flags)
{
    TQvRow r{};
    SetRowText(r, S);
    r.FFlags = flags;
    r.FFlags2 = flags2;
    PushRow(r);
}

// Takes over the text of r: if no slot can be made, the text is freed here and the caller must not
// free it again. Unlike InsertRowAt, it does not report the row's length or a change of rows.
void TQvMemoStrings::PushRow(TQvRow& r)
{
    Lock lk(FLock);
    try {
        *InsertSlots(int(FRowCount), 1) = r;
    } catch (...) {
        FreeRowText(r);
        throw;
    }
    ++FVisibleCount;
}

void TQvMemoStrings::InsertItem(std::int64_t Index, const QString& S)
{
    Changing();
    InsertRowAt(int(Index), S, 0, nullptr);
    Changed();
}

// An unsorted store appends. In a sorted one Find leaves in index the place where the text
// belongs, and with dupIgnore a text already present returns its row instead of adding one. Tabs
// are expanded before the search, so the text compared is the text stored.
std::int64_t TQvMemoStrings::Add(const QString& S0)
{
    const QString S = (FMemo && !FMemo->BinaryMode()) ? ExpandIfOwned(S0) : S0;
    std::int64_t index = FRowCount;
    if (FSorted && Find(S, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            ListError(QStringLiteral("String list does not allow duplicates"), 0);
    }
    InsertItem(index, S);
    return index;
}

void TQvMemoStrings::Insert(std::int64_t Index, const QString& S)
{
    if (FSorted)
        ListError(kSortedMsg, 0);
    if (Index < 0 || Index > FRowCount)
        ListError(kIndexMsg, Index);
    InsertItem(Index, S);
}

// This and DoInsert call neither Changing nor Changed and do not look at the sort order, so that
// is left to the caller.
int TQvMemoStrings::DoAdd(const QString& S)
{
    const int i = int(FRowCount);
    InsertRowAt(i, S, 0, nullptr);
    return i;
}

void TQvMemoStrings::DoInsert(int Index, const QString& S)
{
    InsertRowAt(std::max(Index, 0), ExpandIfOwned(S), 0, nullptr);
}

void TQvMemoStrings::AddLine(const QString& s, std::unique_ptr<TAttribute> A)
{
    Changing();
    InsertRowAt(int(FRowCount), s, 0, std::move(A));
    Changed();
}

// An index past the end is reached by adding empty rows first: with 3 rows and Index 5, rows 3 and
// 4 are added empty and the text becomes row 5.
void TQvMemoStrings::InsertRowText(int Index, const QString& S)
{
    Index = std::max(Index, 0);
    const QString t = ExpandIfOwned(S);
    while (FRowCount < Index)
        DoAdd(QString());
    InsertRowAt(Index, t, 0, nullptr);
}

void TQvMemoStrings::InsertLineFromReal(int Index, const QString& ws)
{
    InsertRowText(GetWrapIndex(Index), ws);
}

// Opens nCount - 1 empty rows in one step, so the rows are shifted once and not for each line: 5
// opens four rows, and 1 or less does nothing.
void TQvMemoStrings::PrepareLines(int Index, int nCount)
{
    if (nCount <= 1)
        return;
    const int n = nCount - 1;
    Lock lk(FLock);
    Index = std::clamp<int>(Index, 0, int(FRowCount));
    if (FRowCount + nCount >= FRowCapacity)
        SetCapacity(FRowCount + nCount + 64);
    TQvRow* at = InsertSlots(Index, n);
    RowsChangedAt(Index);
    const std::uint16_t lf = DefaultLinefeedFlags();
    // Each slot from InsertSlots is written here under the same lock, since until then it holds
    // leftover bytes that would be read as pointers.
    for (int i = 0; i < n; ++i)
        at[i] = TQvRow{nullptr, 0, 0, lf, false, 0, 0, nullptr};
    FVisibleCount += n;
}

// ---------------------------------------------------------------------------------------------------------------
// Removing

void TQvMemoStrings::FixVisibleCount()
{
    // A negative count shows that the running total no longer fits the rows, and it is counted
    // again. Zero or more is taken as it stands.
    if (FVisibleCount >= 0)
        return;
    if (FMemo && FRowCount > 0) {
        FVisibleCount = FMemo->GetVisibleLines(0, int(FRowCount) - 1);
    } else {
        int n = 0;
        for (std::int64_t i = 0; i < FRowCount; ++i)
            n += (Flags(Slot(i)) & kHiddenMask) ? 0 : 1;
        FVisibleCount = n;
    }
}

void TQvMemoStrings::DoDelete(int Index)
{
    if (!InRange(Index))
        return;
    TAttribute* a;
    {
        Lock lk(FLock);
        TQvRow& r = Slot(Index);
        if (!(Flags(r) & kHiddenMask))
            --FVisibleCount;
        FreeRowText(r);
        FreeCompact(r);
        // The pointer is taken from the slot before RemoveSlots gives the slot to the gap. The
        // object is deleted after the lock is released, when no row refers to it.
        a = r.FAttr;
        RemoveSlots(Index, 1);
        RowsChangedAt(Index);
    }
    delete a;
}

void TQvMemoStrings::Delete(std::int64_t Index)
{
    // Without an editor, a bad index is an error and the change is announced. With one, a bad
    // index is ignored and the caret is put back afterwards.
    if (!FMemo) {
        if (!InRange(Index))
            ListError(kIndexMsg, Index);
        Changing();
        DoDelete(int(Index));
        FixVisibleCount();
        Changed();
        return;
    }
    if (!InRange(Index))
        return;
    const int x = FMemo->CurX(), y = FMemo->CurY();
    const bool onlyRow = FRowCount == 1;
    // The caret stands on the row while it goes and is then restored. Rows below move up by one,
    // so with the caret on 8 it ends on 7 when row 3 goes, and stays on 8 when row 9 goes.
    FMemo->SetCurY(int(Index));
    DoDelete(int(Index));
    FixVisibleCount();
    FMemo->SetCurX(onlyRow ? 0 : x);
    FMemo->SetCurY(Index < y ? y - 1 : y);
}

void TQvMemoStrings::DeleteSilent(int Index, bool IncludeWrapped)
{
    if (!InRange(Index))
        return;
    DoDelete(Index);
    // Each delete brings the next row to the same index, so Index stays put while the continuation
    // rows of the line are removed.
    if (IncludeWrapped)
        while (InRange(Index) && (Flags(Slot(Index)) & kWrappedMask))
            DoDelete(Index);
    FixVisibleCount();
}

void TQvMemoStrings::DeleteLinesSilent(int startLine, int endLine, bool IncludeWrapped)
{
    std::vector<TAttribute*> attrs;
    {
        Lock lk(FLock);
        // A range that reaches outside the rows is refused as a whole; it is not cut down to the
        // rows that exist.
        if (startLine < 0 || endLine > FRowCount - 1)
            return;
        if (IncludeWrapped)
            while (endLine + 1 < FRowCount && (Flags(Slot(endLine + 1)) & kWrappedMask))
                ++endLine;
        const int n = endLine - startLine + 1;
        if (n <= 0)
            return;
        // Reserved before the first row is freed, so that noting the objects in the loop cannot
        // throw with half of the rows already emptied.
        attrs.reserve(size_t(n));
        for (int i = startLine; i <= endLine; ++i) {
            TQvRow& r = Slot(i);
            if (!(Flags(r) & kHiddenMask))
                --FVisibleCount;
            FreeRowText(r);
            FreeCompact(r);
            if (r.FAttr)
                attrs.push_back(r.FAttr);
        }
        RemoveSlots(startLine, n);
        RowsChangedAt(startLine);
    }
    for (TAttribute* a : attrs)
        delete a;
    FixVisibleCount();
}

// Finds the first row of the line through GetWrapIndex and deletes it with the wrapped rows that
// follow.
void TQvMemoStrings::DeleteLineFromReal(int Index)
{
    const int row = GetWrapIndex(Index);
    if (row < 0 || row >= FRowCount - 1)
        return;
    DoDelete(row);
    while (InRange(row) && (Flags(Slot(row)) & kWrappedMask))
        DoDelete(row);
    FixVisibleCount();
}

// Empties the row where it stands: text, record, object and flags go, but the slot remains, so the
// numbers of the other rows do not change.
void TQvMemoStrings::ClearLine(int index, bool bFreeObject)
{
    if (!InRange(index))
        return;
    TAttribute* a;
    {
        Lock lk(FLock);
        TQvRow& r = Slot(index);
        FreeRowText(r);
        FreeCompact(r);
        HexSlotChanged(r);
        NoteTextEdit();   // its line break becomes the default one
        a = r.FAttr;
        r.FAttr = nullptr;
        r.FFlags = 0;
        r.FFlags2 = DefaultLinefeedFlags();
    }
    // The store owns every attribute it made, so a detached one has no other owner left.
    (void)bFreeObject;
    delete a;
}

void TQvMemoStrings::Clear()
{
    std::vector<TAttribute*> attrs;
    {
        Lock lk(FLock);
        attrs.reserve(size_t(FRowCount));
        for (std::int64_t i = 0; i < FRowCount; ++i) {
            FreeRowText(Slot(i));
            if (Slot(i).FAttr)
                attrs.push_back(Slot(i).FAttr);
        }
        if (FRowCount > 0)
            NoteTextEdit();
        // Must be zero before SetCapacity(0), which otherwise keeps room for the old rows and
        // would not free the block.
        FRowCount = 0;
        FGapStart = 0;
        FStyleBound = 0;
        ResetCompacts();
        ResetWrapCache();
        SetCapacity(0);
        // Deleted before the new small block is allocated, so the objects are not lost if that
        // allocation throws.
        for (TAttribute* a : attrs)
            delete a;
        SetCapacity(16);
        FVisibleCount = 0;
    }
}

void TQvMemoStrings::ClearQuick()
{
    Clear();
    FVisibleCount = int(FRowCount);
    FIllegalControlCodes = false;
}

int TQvMemoStrings::RealCount() const
{
    if (FRowCount == 0)
        return 0;
    // A single row that consists of just CR and LF counts as no text at all.
    if (FRowCount == 1 && Get(0) == QStringLiteral("\r\n"))
        return 0;
    return int(FRowCount);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole-store operations

void TQvMemoStrings::SetUpdateState(bool Updating)
{
    // Counts nested updates. An end without a matching begin is ignored, so the count stays at
    // zero or above.
    if (Updating)
        ++FLockCount;
    else if (FLockCount > 0)
        --FLockCount;
}

void TQvMemoStrings::AddStrings(const TElWideStrings& Strings)
{
    BeginUpdate();
    try {
        const std::int64_t n = Strings.GetCount();
        // From another store of this class the rows are read directly. Going through GetObject
        // would give each compact row of the source an object just to be copied.
        const auto* rows = dynamic_cast<const TQvMemoStrings*>(&Strings);
        Reserve(FRowCount + n);
        for (std::int64_t i = 0; i < n; ++i) {
            // In a sorted store at is the place the text was given, not the next row, so the
            // attributes below must go to at.
            const std::int64_t at = Add(Strings.Get(i));
            // A row without attributes of its own stays compact; a compact record is copied as its object would be.
            const TObject* o = rows ? (rows->Slot(i).FAttr ? rows->Slot(i).FAttr : nullptr) : Strings.GetObject(i);
            bool compact = false;
            TAttribute expanded;
            if (rows && !o) {
                // Only the source's lock is held, and just while the record is expanded. It is
                // released before PutObject locks this store, so the two locks are not held
                // together here.
                Lock src(rows->FLock);
                if (rows->Slot(i).FCompact) {
                    expanded = rows->MaterializedCopy(rows->Slot(i));
                    compact = true;
                }
            }
            if (compact) {
                PutObject(at, CopyAttribute(&expanded).release());
            } else if (o) {
                PutObject(at, CopyAttribute(o).release());
            } else if (rows && InRange(at)) {
                Lock lk(FLock);
                StoreFlags(Slot(at), rows->Slot(i).FFlags);
                Flags2(Slot(at)) = rows->Slot(i).FFlags2;
            }
        }
    } catch (...) {
        // The update has to end on failure too, or the store would stay in update mode.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQvMemoStrings::AssignSilent(const TPersistent* Source)
{
    if (auto* src = dynamic_cast<const TElWideStrings*>(Source)) {
        // Assigning the store to itself must skip the Clear, which would empty the source before
        // it is read.
        if (src != this) {
            Clear();
            AddStrings(*src);
        }
    } else {
        TElWideStringList::Assign(Source);
    }
    FVisibleCount = int(FRowCount);
}

void TQvMemoStrings::Assign(const TPersistent* Source)
{
    auto* src = dynamic_cast<const TElWideStrings*>(Source);
    if (src && FMemo) {
        if (src != this) {
            Clear();
            AddStrings(*src);
        }
        FMemo->SetLetRefresh(true);
        FMemo->LinesChanged(false, false, true);
        FMemo->SetSyntaxUpdate(true);
        if (FMemo->RegionNodes() && FMemo->AllowNodes()) {
            FMemo->CheckForNodes(0);
        } else {
            // The state received here is not used; the call is made for what the editor does on
            // the way to the last row.
            TStyle style;
            FMemo->GetUpStyle(style, int(FRowCount) - 1, false);
        }
        FMemo->SetSyntaxUpdate(false);
        FMemo->Refresh();
    } else {
        TElWideStringList::Assign(Source);
    }
    FVisibleCount = int(FRowCount);
}

void TQvMemoStrings::Exchange(std::int64_t Index1, std::int64_t Index2)
{
    if (!InRange(Index1))
        ListError(kIndexMsg, Index1);
    if (!InRange(Index2))
        ListError(kIndexMsg, Index2);
    Changing();
    {
        Lock lk(FLock);
        // The slots are swapped whole. Text blocks, objects and records stay where they are, so
        // cached strings remain valid under their addresses.
        std::swap(Slot(Index1), Slot(Index2));
        RowsChangedAt(std::min(Index1, Index2));
        NoteTextEdit();
        // A cached state may have moved to the later row, so the bound must pass both. With the
        // bound at 3, swapping rows 1 and 9 raises it to 10.
        if (std::min(Index1, Index2) < FStyleBound)
            FStyleBound = std::max<std::int64_t>(FStyleBound, std::max(Index1, Index2) + 1);
    }
    Changed();
}

void TQvMemoStrings::Move(std::int64_t CurIndex, std::int64_t NewIndex)
{
    // Refused before the row is taken out, so a sorted store keeps it.
    if (FSorted && CurIndex != NewIndex) {
        if (!InRange(CurIndex))
            ListError(kIndexMsg, CurIndex);
        ListError(kSortedMsg, 0);
    }
    TElWideStrings::Move(CurIndex, NewIndex);
}

// Works like Exchange, except that a bad index is ignored and the change is announced only on
// request. With bTriggerChanged false the caller has to tell the editor.
void TQvMemoStrings::SwapLines(int IndexA, int IndexB, bool bTriggerChanged)
{
    if (!InRange(IndexA) || !InRange(IndexB))
        return;
    if (bTriggerChanged)
        Changing();
    {
        Lock lk(FLock);
        std::swap(Slot(IndexA), Slot(IndexB));
        RowsChangedAt(std::min(IndexA, IndexB));
        NoteTextEdit();
        if (std::min(IndexA, IndexB) < FStyleBound)
            FStyleBound = std::max<std::int64_t>(FStyleBound, std::max(IndexA, IndexB) + 1);
    }
    if (bTriggerChanged)
        Changed();
}

// An unsorted store is searched from the top for an exact match, so the first of several equal
// rows is found. A sorted one is bisected by Find.
std::int64_t TQvMemoStrings::IndexOf(const QString& S) const
{
    if (!FSorted) {
        QString tmp;
        for (std::int64_t i = 0; i < FRowCount; ++i)
            if (RowView(Slot(i), tmp) == S)
                return i;
        return -1;
    }
    std::int64_t index;
    return Find(S, index) ? index : -1;
}

bool TQvMemoStrings::Find(const QString& S, std::int64_t& Index) const
{
    // Declared outside the lambda because the returned view of a narrow row points into it and
    // must outlive the call until the comparison is done.
    QString tmp;
    return BisectFind(FRowCount, [&](std::int64_t i) { return RowView(Slot(i), tmp); }, S, Index);
}

// Compare receives row numbers and reads the rows from the store while they are being swapped, so
// it must not change the rows itself. It runs with the lock held.
void TQvMemoStrings::CustomSort(const TElWideStringListSortCompare& Compare)
{
    if (FSorted || FRowCount < 2)
        return;
    Changing();
    {
        Lock lk(FLock);
        // The same quicksort as the base list; the pivot index follows its item.
        std::function<void(std::int64_t, std::int64_t)> qs = [&](std::int64_t L, std::int64_t R) {
            std::int64_t i;
            do {
                i = L;
                std::int64_t j = R, p = (L + R) / 2;
                do {
                    while (Compare(*this, i, p) < 0)
                        ++i;
                    while (Compare(*this, j, p) > 0)
                        --j;
                    if (i <= j) {
                        std::swap(Slot(i), Slot(j));
                        if (p == i)
                            p = j;
                        else if (p == j)
                            p = i;
                        ++i;
                        --j;
                    }
                } while (i <= j);
                if (L < j)
                    qs(L, j);
                // The left part is sorted by a nested call and the right part by going round the
                // loop again, which saves one level of calls for it.
                L = i;
            } while (i < R);
        };
        qs(0, FRowCount - 1);
        // Rows may have moved anywhere, so the wrap cache is dropped as a whole instead of from
        // one row on.
        ResetWrapCache();
        NoteTextEdit();
        if (FStyleBound > 0)
            FStyleBound = FRowCount;  // a state may now stand on any row
    }
    Changed();
}

void TQvMemoStrings::Sort()
{
    CustomSort([](TElWideStringList& List, std::int64_t I1, std::int64_t I2) {
        return CompareStrings(List.Get(I1), List.Get(I2));
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Thread-side readers

QString TQvMemoStrings::GetLineStringFromThread(int index) const
{
    // Builds the string from the row's bytes and keeps away from FCache, which Get reads and fills
    // without a lock. The result shares no buffer with the store.
    Lock lk(FLock);
    if (!InRange(index))
        return QString();
    const TQvRow& r = Slot(index);
    if (!r.FText)
        return QString();
    if (r.FWide)
        return QvRowWideView(r).toString();
    return QString(QvRowLatin1View(r));
}

TAttribute TQvMemoStrings::GetLineAttributeFromThread(int Index) const
{
    Lock lk(FLock);
    if (!InRange(Index)) {
        TAttribute a;
        ResetAttribute(a);
        return a;
    }
    TAttribute a = MaterializedCopy(Slot(Index));
    // The copy still shares strings and lists with the row or the pools. They are separated here,
    // while the lock keeps other threads from changing them.
    DeepCopy(a);
    return a;
}

QString TQvMemoStrings::GetUnwrappedLineFromThread(int index, int& nLines) const
{
    Lock lk(FLock);
    // For a bad index nLines is not written, so the caller should set it beforehand.
    if (index < 0 || index >= FRowCount)
        return QString();
    // A wrapped row continues the one before it. If rows 5 and 6 are wrapped and 4 is not, asking
    // for 5 goes back to 4, joins the three rows and sets nLines to 3.
    int first = index;
    while (first > 0 && (Flags(Slot(first)) & kWrappedMask))
        --first;
    QString s;
    int last = first;
    do {
        const TQvRow& r = Slot(last);
        if (r.FText) {
            if (r.FWide)
                s.append(QvRowWideView(r));
            else
                s.append(QvRowLatin1View(r));
        }
        ++last;
    } while (last < FRowCount && (Flags(Slot(last)) & kWrappedMask));
    nLines = last - first;
    return Detached(s);
}
