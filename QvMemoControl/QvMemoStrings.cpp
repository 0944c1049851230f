// Line store: row slots, row text and attributes, structural operations, the lock and the thread-side readers.
#include "QvMemoStrings.h"

#include "QvMemoRowArena.h"
#include "QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const QString kSortedMsg = QStringLiteral("Operation not allowed on sorted list");
const QString kIndexMsg = QStringLiteral("List index out of bounds (%d)");

using Lock = std::lock_guard<std::recursive_mutex>;

// ORs all units together and tests the sum once, so the loop has no early exit. A unit above 0xFF
// leaves a bit in the high byte: 0x41 and 0xE9 give 0xE9 and pass, while a 0x20AC anywhere makes
// the result at least 0x2000. An empty string counts as Latin-1.
bool IsLatin1(QStringView s) noexcept
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    char16_t acc = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        acc |= p[i];
    return acc < 0x100;
}

// A copy that shares no data with its source, so that it can leave the lock for another thread.
QString Detached(const QString& s)
{
    // The pointer-and-size constructor allocates a buffer of its own, whereas copying the QString
    // would only raise the reference count of the shared one.
    return s.isEmpty() ? QString() : QString(s.constData(), s.size());
}

// Expects a memberwise copy, whose strings and lists still share their data with the row's
// attribute. Each is rebuilt in place here. A new string or list field in the attribute or its
// style needs a line here too, or the reading thread ends up sharing it with the store.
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
    // A fresh list alone is not enough, because each node also carries a string. The appended node
    // shares sTag with its source until the next statement replaces it.
    QList<TNodeStyle> nodes;
    nodes.reserve(s.NodeStyles.size());
    for (const TNodeStyle& n : s.NodeStyles) {
        nodes.append(n);
        nodes.back().sTag = Detached(n.sTag);
    }
    s.NodeStyles = nodes;
    s.RegionStyles = QList<TRegionStyle>(s.RegionStyles.cbegin(), s.RegionStyles.cend());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Creation

TQvMemoStrings::TQvMemoStrings(IQvMemoEditor* memo) : FMemo(memo)
{
    // Work buffer that SetLineBuffer hands to the tab conversion.
    FWST.resize(18000);
    FCodePage = std::uint32_t(AnsiCodePage::SystemAnsiCodePage());
    SetCapacity(64);
}

TQvMemoStrings::~TQvMemoStrings()
{
    // No handler may run from here on, as the rows are about to be taken apart.
    OnChange = nullptr;
    OnChanging = nullptr;
    FVisibleCount = 0;
    // Attributes are gathered first and deleted last, once the store has no rows left that point
    // to them.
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
    Lock lk(FLock);
    // A request below the row count is raised to it, so shrinking can cut off free slots but never
    // rows.
    NewCapacity = std::max(NewCapacity, FRowCount);
    if (NewCapacity == FRowCapacity)
        return;
    // With the gap behind the last row, the rows form one unbroken run at the start of the block.
    // The realloc below then adds or cuts gap slots only; a gap in the middle would leave the tail
    // rows at the wrong offset for the new capacity.
    MoveGap(FRowCount);
    if (NewCapacity == 0) {
        std::free(FRows);
        FRows = nullptr;
    } else {
        // Rows are moved as plain bytes, so TQvRow must stay a type without owning members. A
        // failed realloc leaves the old block alive and FRows still points to it, so the store is
        // unchanged when the exception leaves.
        auto* p = static_cast<TQvRow*>(std::realloc(FRows, size_t(NewCapacity) * sizeof(TQvRow)));
        if (!p)
            throw EOutOfMemory(QStringLiteral("Out of memory"));
        FRows = p;
        TQvRowArena::AdviseHugePages(p, size_t(NewCapacity) * sizeof(TQvRow));
    }
    FRowCapacity = NewCapacity;
}

// The step is half the capacity but at least 16 slots: a full store of 64 asked for 65 rows grows
// to 96, and one of 16 asked for 17 grows to 32.
void TQvMemoStrings::GrowFor(std::int64_t needed)
{
    // Proportional growth keeps appending a million rows linear in time.
    if (needed > FRowCapacity)
        SetCapacity(std::max<std::int64_t>(needed, FRowCapacity + std::max<std::int64_t>(16, FRowCapacity / 2)));
}

// Rows sit in two runs with the free slots between them, starting at FGapStart. Only the rows
// between the old and the new gap position are moved. With capacity 10, 6 rows and the gap at 4,
// MoveGap(2) copies slots 2 and 3 to slots 6 and 7. The ranges can overlap, hence memmove.
void TQvMemoStrings::MoveGap(std::int64_t to) noexcept
{
    // The gap size follows from the row count, so callers move the gap before they change
    // FRowCount.
    const std::int64_t gap = FRowCapacity - FRowCount;
    if (to < FGapStart)
        std::memmove(static_cast<void*>(FRows + to + gap), FRows + to, size_t(FGapStart - to) * sizeof(TQvRow));
    else if (to > FGapStart)
        std::memmove(static_cast<void*>(FRows + FGapStart), FRows + FGapStart + gap,
                     size_t(to - FGapStart) * sizeof(TQvRow));
    FGapStart = to;
}

// Opens n adjacent slots at Index and returns the first. They hold leftover bytes, so the caller
// must write each one in full before anything reads it. The pointer is good only until the next
// change to the slots. Growing can throw, and does so before the count changes.
TQvRow* TQvMemoStrings::InsertSlots(int Index, int n)
{
    GrowFor(FRowCount + n);
    MoveGap(Index);
    TQvRow* at = FRows + Index;
    FRowCount += n;
    FGapStart = Index + n;
    // Rows below FStyleBound may carry a cached style state, and the insertion shifts them down.
    // With a bound of 10, two rows inserted at 4 make it 12, while an insertion at 10 leaves it
    // alone.
    if (Index < FStyleBound)
        FStyleBound += n;
    return at;
}

// Frees nothing: the caller must already have released the rows' text and taken over their
// attributes.
void TQvMemoStrings::RemoveSlots(int Index, int n)
{
    // The removed slots join the gap at its end.
    MoveGap(Index);
    // The gap now ends right before row Index, so lowering the count widens it over the n rows
    // behind it without moving them.
    FRowCount -= n;
    // With a bound of 10, removing rows 3 to 5 gives 7. Removing rows 8 to 12 reaches past the
    // bound, so it falls back to 8. Rows wholly behind the bound do not affect it.
    if (Index + n <= FStyleBound)
        FStyleBound -= n;
    else if (Index < FStyleBound)
        FStyleBound = Index;
}

// Must run before a text block is freed. The allocator may hand the same address to another row,
// and an entry left behind would then return the old row's text for it.
void TQvMemoStrings::DropCache(const void* text) const noexcept
{
    // Texts whose addresses map to the same entry displace one another, so the key has to be
    // compared before an entry is used or dropped.
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(text) >> 4) % kCacheSize];
    if (e.key == text) {
        e.key = nullptr;
        e.text = QString();
    }
}

// FInArena decides which allocator gets the block back, so it has to travel with FText whenever a
// row's text is handed over. All text fields are reset afterwards, which makes a second call do
// nothing.
void TQvMemoStrings::FreeRowText(TQvRow& r) noexcept
{
    if (r.FText) {
        DropCache(r.FText);
        if (r.FInArena)
            TQvRowArena::Free(r.FText);
        else
            std::free(r.FText);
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
}

// Tries the arena first and falls back to malloc when there is no arena or it returns null. The
// choice is recorded in the row for FreeRowText.
void* TQvMemoStrings::AllocRowText(TQvRow& r, std::size_t bytes)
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

// Overwrites the text fields without freeing them, so r must not own a text yet. Empty text is
// stored as a null pointer with no allocation. Five characters take 5 bytes when all fit Latin-1
// and 10 bytes as soon as one does not; no terminator is stored.
void TQvMemoStrings::SetRowText(TQvRow& r, QStringView S)
{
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
        // The narrowing loses nothing, since IsLatin1 has shown every unit to be below 0x100.
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(src[i]);
        r.FText = p;
    } else {
        auto* p = static_cast<char16_t*>(AllocRowText(r, size_t(n) * 2));
        std::memcpy(p, src, size_t(n) * 2);
        r.FText = p;
        r.FWide = true;
    }
    // Counts UTF-16 units for both storage widths, not bytes.
    r.FLength = std::uint32_t(n);
}

int TQvMemoStrings::RowLength(const TQvRow& r) noexcept
{
    return r.FText ? int(r.FLength) : 0;
}

// Decoding goes through a small cache keyed by the text's address, so repeated reads of one row
// share a QString instead of building a new one. This writes FCache even though the method is
// const.
QString TQvMemoStrings::RowText(const TQvRow& r) const
{
    if (!r.FText)
        return QString();
    CacheEntry& e = FCache[(reinterpret_cast<std::uintptr_t>(r.FText) >> 4) % kCacheSize];
    if (e.key != r.FText) {
        e.text = r.FWide ? QvRowWideView(r).toString() : QString(QvRowLatin1View(r));
        e.key = r.FText;
    }
    return e.text;
}

// Avoids a copy for wide rows by pointing straight into the row; a narrow row is decoded and the
// view points into tmp. The result is therefore good only while the row keeps its text and tmp is
// neither changed nor reused.
QStringView TQvMemoStrings::RowView(const TQvRow& r, QString& tmp) const
{
    if (r.FText && r.FWide)
        return QvRowWideView(r);
    tmp = RowText(r);
    return tmp;
}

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

// The returned row owns its text through a raw pointer and has no destructor to release it. The
// caller must store it in a slot or call FreeRowText.
TQvRow TQvMemoStrings::NewRow(QStringView S) const
{
    TQvRow r{};
    const_cast<TQvMemoStrings*>(this)->SetRowText(r, S);
    r.FFlags2 = DefaultLinefeedFlags();
    return r;
}

// A row starts compact, with just its flag words in the slot, and gets an attribute object the
// first time one is needed. Callers hold FLock, otherwise two threads could each create an object
// for the same row.
TAttribute* TQvMemoStrings::Materialize(TQvRow& r) const
{
    if (r.FAttr)
        return r.FAttr;
    auto* a = new TAttribute;
    ResetAttribute(*a);
    a->FBooleanArray = r.FFlags;
    a->FBooleanArray2 = r.FFlags2;
    // Published last and with release order, so a reader that picks up the pointer with acquire
    // order also sees the fields filled in above.
    std::atomic_ref<TAttribute*>(r.FAttr).store(a, std::memory_order_release);
    return a;
}

// Gives the values Materialize would produce, but leaves a compact row compact, so reading does
// not make the store grow.
TAttribute TQvMemoStrings::MaterializedCopy(const TQvRow& r) const
{
    if (r.FAttr)
        return *r.FAttr;
    TAttribute a;
    ResetAttribute(a);
    a.FBooleanArray = r.FFlags;
    a.FBooleanArray2 = r.FFlags2;
    return a;
}

std::int64_t TQvMemoStrings::MemoryUsage() const
{
    // Allocator overhead counted as glibc does: 8 bytes per block, rounded up to 16.
    auto block = [](std::size_t n) -> std::int64_t { return std::int64_t(std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15))); };
    // Counts the whole slot array, gap included. By the formula above a 10-byte block costs 32
    // bytes and a 40-byte block 48.
    std::int64_t total = block(size_t(FRowCapacity) * sizeof(TQvRow));
    for (std::int64_t i = 0; i < FRowCount; ++i) {
        const TQvRow& r = Slot(i);
        if (r.FText) {
            const std::size_t bytes = size_t(r.FLength) * (r.FWide ? 2 : 1);
            // Arena texts have no per-block overhead and are only rounded up to an even size: 5
            // bytes count as 6.
            total += r.FInArena ? std::int64_t((bytes + 1) & ~std::size_t(1)) : block(bytes);
        }
        // Covers the attribute object itself, not the strings and lists it holds on the heap.
        if (r.FAttr)
            total += block(sizeof(TAttribute));
    }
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

// Resets a chosen set of fields, not the whole object: Enabled, TextDiffKind, LineNr and Style,
// among others, keep their values. An object that has been used before must be assigned a new
// TAttribute first, as GetLineAttribute does with its scratch object.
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

// Works by the dynamic type of the source. A TAttribute supplies both groups of fields, a plain
// TTextAttribute only the second group over defaults, and null or another type plain defaults.
// Style is not copied, so the copy starts with a default one.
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
    // Callers may pass the row's own attribute, in which case there is nothing to copy.
    if (&d == &A)
        return;
    d.FBooleanArray = A.FBooleanArray;
    // Only the two lowest bits come from A; the row keeps its other bits. For example, 0101 in the
    // row and 1110 in A give 0110.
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
    static_cast<TAttributeFields&>(d) = static_cast<const TAttributeFields&>(A);
}

// Asking for the object creates it on a compact row, so a loop over all rows with this call gives
// every row an attribute.
TObject* TQvMemoStrings::GetObject(std::int64_t Index) const
{
    return const_cast<TQvMemoStrings*>(this)->GetLineAttribute(int(Index));
}

// Ownership passes to the caller, who must delete the object. The row stays in place with its text
// and goes back to compact form with default flags.
TObject* TQvMemoStrings::ExtractObject(std::int64_t Index)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return nullptr;
    TQvRow& r = Slot(Index);
    TAttribute* a = Materialize(r);
    r.FAttr = nullptr;
    r.FFlags = 0;
    r.FFlags2 = DefaultLinefeedFlags();
    return a;
}

// Takes ownership of AObject on every path: it is deleted before an index error is raised, and an
// object of another type is converted to a TAttribute and then deleted. Null returns the row to
// compact form.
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
        // Putting back the object the row already holds must not delete it.
        if (r.FAttr != a) {
            delete r.FAttr;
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

// Does not return null. An index out of range yields one scratch object that is reset on each such
// call, so values written to it are lost at the next one. A pointer to a real row's attribute
// belongs to the store and dies with the row.
TAttribute* TQvMemoStrings::GetLineAttribute(int Index)
{
    if (!InRange(Index)) {
        if (!FScratch)
            FScratch = std::make_unique<TAttribute>();
        *FScratch = TAttribute();
        ResetAttribute(*FScratch);
        return FScratch.get();
    }
    TQvRow& r = Slot(Index);
    if (TAttribute* a = AttrOf(r))
        return a;
    // The check above runs without the lock, so another thread may have created the attribute in
    // between. Materialize tests again under the lock and then returns that one.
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
    // A compact row is described from its flag words and does not get an attribute object for it.
    auto c = CreateAttribute();
    c->FBooleanArray = r.FFlags;
    c->FBooleanArray2 = r.FFlags2;
    return c;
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
    TAttribute* a = Materialize(Slot(Index));
    a->Style = Value;
    NoteStyleOf(Index, a);
}

TStyle TQvMemoStrings::GetLineStyleCopy(int Index) const
{
    Lock lk(FLock);
    if (!InRange(Index) || !Slot(Index).FAttr)
        return TStyle();
    TStyle s = Slot(Index).FAttr->Style;
    return s;
}

void TQvMemoStrings::ModifyLineAttribute(int Index, const std::function<void(TAttribute&)>& fn)
{
    Lock lk(FLock);
    if (!InRange(Index))
        return;
    RowsChangedAt(Index);   // fn may change the Wrapped bit
    TAttribute* a = Materialize(Slot(Index));
    // fn runs with FLock held. The lock is recursive, so fn may call back into the store, but it
    // must not delete this row or replace its attribute, because the pointer is used again below.
    fn(*a);
    NoteStyleOf(Index, a);
}

// Rows from FStyleBound on are taken to hold no cached state, so the walk stops there. With a
// bound of 500, an Index of 120 clears rows 120 to 499 and lowers the bound to 120; a second call
// from the same row then does no work.
void TQvMemoStrings::ClearCachedStylesFrom(int Index)
{
    Lock lk(FLock);
    Index = std::max(Index, 0);
    const std::int64_t end = std::min(FStyleBound, FRowCount);
    for (std::int64_t k = Index; k < end; ++k)
        if (TAttribute* a = Slot(k).FAttr)  // a row without its own attribute holds no state
            a->Style.SetValue(kStyleCachedBit, false);
    FStyleBound = std::min<std::int64_t>(FStyleBound, Index);
}

std::int64_t TQvMemoStrings::CachedStyleBound() const
{
    Lock lk(FLock);
    return FStyleBound;
}

bool TQvMemoStrings::RowFlag(int Index, int bit) const noexcept
{
    // The modulo keeps the shift below 32, as a wider shift of a 32-bit value is undefined.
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
    // The Wrapped bit decides which rows belong to one unwrapped line, so changing it affects more
    // than this row. Other bits need no such notice.
    if (m == kWrappedMask)
        RowsChangedAt(Index);
    StoreFlags(r, value ? (f | m) : (f & ~m));
}

std::uint16_t TQvMemoStrings::RowFlags2(int Index) const noexcept
{
    return InRange(Index) ? Flags2(Slot(Index)) : DefaultLinefeedFlags();
}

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
    // An unchanged value must not touch FVisibleCount, or hiding a row twice would subtract it
    // twice. Changing the bit through SetRowFlag or ModifyLineAttribute does not adjust that
    // count.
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
    aSpellList.clear();
    if (!InRange(Index))
        return 0;
    if (const TAttribute* a = AttrOf(Slot(Index)))
        aSpellList = TSpellList(a->SpellList.cbegin(), a->SpellList.cend());
    return int(aSpellList.size());
}

// ---------------------------------------------------------------------------------------------------------------
// Row text

QString TQvMemoStrings::Get(std::int64_t Index) const
{
    return InRange(Index) ? RowText(Slot(Index)) : QString();
}

int TQvMemoStrings::GetLineLength(int Index) const noexcept
{
    return InRange(Index) ? RowLength(Slot(Index)) : 0;
}

TQvRow* TQvMemoStrings::GetPointerToListItem(int index) noexcept
{
    if (!InRange(index))
        return nullptr;
    // Walks over many rows (the fold and row-count code) take the first row's slot as the base of one flat array:
    // for them the gap moves behind the last row, where it stays until rows are added or removed.
    if (index == 0 && FGapStart != FRowCount) {
        // The pointer returned below can refer to another row or to freed memory after the next
        // insertion, removal, capacity change or gap move.
        Lock lk(FLock);
        MoveGap(FRowCount);
    }
    return &Slot(index);
}

void TQvMemoStrings::CheckPut(std::int64_t Index) const
{
    if (FSorted)
        ListError(kSortedMsg, 0);
    if (!InRange(Index))
        ListError(kIndexMsg, Index);
}

// Tabs are expanded only when an editor is attached and it does not preserve them; a store without
// an editor keeps the text as given.
QString TQvMemoStrings::ExpandIfOwned(const QString& S) const
{
    bool changed = false;
    if (FMemo && !FMemo->PreserveTab() && S.contains(u'\t'))
        return ExpandTabs(S, FMemo->TabSize(), changed);
    return S;
}

// Swaps the text only; flags and attributes stay. Index is not checked here, so callers run
// CheckPut first.
void TQvMemoStrings::ReplaceRowText(int Index, QStringView S)
{
    TQvRow fresh{};
    SetRowText(fresh, S);   // allocate first: a failure leaves the row as it was
    Lock lk(FLock);
    TQvRow& r = Slot(Index);
    FreeRowText(r);
    r.FText = fresh.FText;
    r.FLength = fresh.FLength;
    r.FWide = fresh.FWide;
    r.FInArena = fresh.FInArena;
}

// Stores S as it is, tabs included, and sends no change notification. SetLineString is the variant
// that expands tabs first.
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

void TQvMemoStrings::SetLineBufferPlain(int Index, QString& S, int& len)
{
    CheckPut(Index);
    // The clamped value goes back to the caller: a len of 200 with an 80-character string comes
    // back as 80.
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
    // Only the part that will be stored is searched, so a tab behind len does not start a
    // conversion. Expansion changes the length, which is why its result replaces len.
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
    TQvRow r = NewRow(S);
    r.FFlags = flags;
    if (A) {
        // The flags are added to those A already has, so a bit set in either one survives.
        A->FBooleanArray |= flags;
        // From here the row holds its text and attribute by raw pointer, so a failure while
        // growing the slots has to free both by hand.
        r.FAttr = A.release();
    }
    Lock lk(FLock);
    try {
        // Clamped under the lock against the current count, so an index past the end appends.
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
}

// The caller supplies the linefeed flags instead of getting the store's default, so rows with
// different line ends can be appended one after another.
void TQvMemoStrings::AppendRow(QStringView S, std::uint16_t flags2, std::uint32_t flags)
{
    TQvRow r{};
    SetRowText(r, S);
    r.FFlags = flags;
    r.FFlags2 = flags2;
    PushRow(r);
}

// Takes over r's text. It ends up in the store or, if growing fails, is freed here, so the caller
// must not free it in either case.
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

// The notifying way in. DoAdd, DoInsert and InsertRowText call InsertRowAt without Changing and
// Changed.
void TQvMemoStrings::InsertItem(std::int64_t Index, const QString& S)
{
    Changing();
    InsertRowAt(int(Index), S, 0, nullptr);
    Changed();
}

std::int64_t TQvMemoStrings::Add(const QString& S0)
{
    const QString S = (FMemo && !FMemo->BinaryMode()) ? ExpandIfOwned(S0) : S0;
    std::int64_t index = FRowCount;
    // For an unsorted store the index stays at the end. For a sorted one Find sets it, either to
    // an equal row or to the place where S belongs. With dupIgnore the existing row's index is
    // returned and nothing is added.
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
    // An Index equal to the row count is allowed and appends.
    if (Index < 0 || Index > FRowCount)
        ListError(kIndexMsg, Index);
    InsertItem(Index, S);
}

// Stores S without expanding tabs, unlike DoInsert.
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

void TQvMemoStrings::InsertRowText(int Index, const QString& S)
{
    Index = std::max(Index, 0);
    const QString t = ExpandIfOwned(S);
    // Pads with empty rows up to Index: with 3 rows and an Index of 5, rows 3 and 4 are added
    // first and the text becomes row 5.
    while (FRowCount < Index)
        DoAdd(QString());
    InsertRowAt(Index, t, 0, nullptr);
}

void TQvMemoStrings::InsertLineFromReal(int Index, const QString& ws)
{
    InsertRowText(GetWrapIndex(Index), ws);
}

void TQvMemoStrings::PrepareLines(int Index, int nCount)
{
    if (nCount <= 1)
        return;
    // One row fewer than nCount is inserted, so a count of 5 opens 4 empty rows and a count of 1
    // opens none.
    const int n = nCount - 1;
    Lock lk(FLock);
    Index = std::clamp<int>(Index, 0, int(FRowCount));
    if (FRowCount + nCount >= FRowCapacity)
        SetCapacity(FRowCount + nCount + 64);
    TQvRow* at = InsertSlots(Index, n);
    RowsChangedAt(Index);
    const std::uint16_t lf = DefaultLinefeedFlags();
    // Every field must be written, because the slots may still hold bytes of removed rows and an
    // old FText or FAttr pointer would be freed a second time later.
    for (int i = 0; i < n; ++i)
        at[i] = TQvRow{nullptr, 0, 0, lf, false, 0, nullptr};
    FVisibleCount += n;
}

// ---------------------------------------------------------------------------------------------------------------
// Removing

void TQvMemoStrings::FixVisibleCount()
{
    // A recount walks the rows, so it is done only when deletions have driven the running count
    // below zero.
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
        // The hidden state has to be read while the row is still in place; only rows counted as
        // visible are subtracted.
        if (!(Flags(r) & kHiddenMask))
            --FVisibleCount;
        FreeRowText(r);
        a = r.FAttr;
        RemoveSlots(Index, 1);
        RowsChangedAt(Index);
    }
    // The row is already gone from the store, so its attribute can be destroyed without holding
    // the lock.
    delete a;
}

// Without an editor this behaves like a plain list, raising an error for a bad index and sending
// notifications. With an editor a bad index is ignored and the caret is looked after instead.
void TQvMemoStrings::Delete(std::int64_t Index)
{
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
    // Has to be read before the row goes, since the count changes with it.
    const bool onlyRow = FRowCount == 1;
    FMemo->SetCurY(int(Index));
    DoDelete(int(Index));
    FixVisibleCount();
    FMemo->SetCurX(onlyRow ? 0 : x);
    // A caret below the deleted row moves up with its text: deleting row 3 takes it from row 7 to
    // 6, while a caret on row 3 or above keeps its row number.
    FMemo->SetCurY(Index < y ? y - 1 : y);
}

void TQvMemoStrings::DeleteSilent(int Index, bool IncludeWrapped)
{
    if (!InRange(Index))
        return;
    DoDelete(Index);
    // After each deletion the next row slides into Index, so the same index is tested until a row
    // that starts a new line stands there.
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
        if (startLine < 0 || endLine > FRowCount - 1)
            return;
        // The range is extended over the continuation rows of its last line: with rows 5 and 6
        // wrapped, a request for row 4 alone removes rows 4 to 6.
        if (IncludeWrapped)
            while (endLine + 1 < FRowCount && (Flags(Slot(endLine + 1)) & kWrappedMask))
                ++endLine;
        const int n = endLine - startLine + 1;
        if (n <= 0)
            return;
        // Reserved before the first row is touched, so the push_back calls below cannot fail
        // halfway and leave rows without text but still counted.
        attrs.reserve(size_t(n));
        for (int i = startLine; i <= endLine; ++i) {
            TQvRow& r = Slot(i);
            if (!(Flags(r) & kHiddenMask))
                --FVisibleCount;
            FreeRowText(r);
            if (r.FAttr)
                attrs.push_back(r.FAttr);
        }
        // One call for the whole block closes it with a single gap move, where deleting row by row
        // would adjust the slots n times.
        RemoveSlots(startLine, n);
        RowsChangedAt(startLine);
    }
    for (TAttribute* a : attrs)
        delete a;
    FixVisibleCount();
}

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

// Empties the row but keeps its slot, so the rows behind it keep their indexes.
void TQvMemoStrings::ClearLine(int index, bool bFreeObject)
{
    if (!InRange(index))
        return;
    TAttribute* a;
    {
        Lock lk(FLock);
        TQvRow& r = Slot(index);
        FreeRowText(r);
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
        // The count and the gap position are zeroed before SetCapacity(0), which would otherwise
        // raise the request to the old row count and keep the block.
        FRowCount = 0;
        FGapStart = 0;
        FStyleBound = 0;
        ResetWrapCache();
        SetCapacity(0);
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
    // A single row holding just a line break counts as an empty text.
    if (FRowCount == 1 && Get(0) == QStringLiteral("\r\n"))
        return 0;
    return int(FRowCount);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole-store operations

void TQvMemoStrings::SetUpdateState(bool Updating)
{
    // Counts nested updates. An end without a matching begin is ignored, so the counter does not
    // go negative.
    if (Updating)
        ++FLockCount;
    else if (FLockCount > 0)
        --FLockCount;
}

void TQvMemoStrings::AddStrings(const TElWideStrings& Strings)
{
    BeginUpdate();
    try {
        // Taken once before the loop, so adding a store to itself still ends.
        const std::int64_t n = Strings.GetCount();
        const auto* rows = dynamic_cast<const TQvMemoStrings*>(&Strings);
        Reserve(FRowCount + n);
        for (std::int64_t i = 0; i < n; ++i) {
            // The returned index is used below because a sorted store puts the row where it
            // belongs, not at the end.
            const std::int64_t at = Add(Strings.Get(i));
            // A row without attributes of its own stays compact.
            const TObject* o = rows ? (rows->Slot(i).FAttr ? rows->Slot(i).FAttr : nullptr) : Strings.GetObject(i);
            if (o) {
                // Each store deletes its own attributes, so the target must get a copy and never
                // the source's pointer.
                PutObject(at, CopyAttribute(o).release());
            } else if (rows && InRange(at)) {
                Lock lk(FLock);
                StoreFlags(Slot(at), rows->Slot(i).FFlags);
                Flags2(Slot(at)) = rows->Slot(i).FFlags2;
            }
        }
    } catch (...) {
        // Keeps the update counter balanced when a row cannot be added; the rows added so far
        // stay.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQvMemoStrings::AssignSilent(const TPersistent* Source)
{
    if (auto* src = dynamic_cast<const TElWideStrings*>(Source)) {
        // Assigning a store to itself must not reach Clear, which would destroy the rows about to
        // be read.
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
            TStyle style;
            // The returned style is not used; the call is made for its effect on the way to the
            // last row, between the two SetSyntaxUpdate calls.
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
        // The whole slot is swapped, so text, flags and attributes move together and no text is
        // copied.
        std::swap(Slot(Index1), Slot(Index2));
        RowsChangedAt(std::min(Index1, Index2));
        // A cached state from below the bound may now stand on the higher row. With a bound of 10,
        // exchanging rows 4 and 20 raises it to 21, so ClearCachedStylesFrom still reaches that
        // state.
        if (std::min(Index1, Index2) < FStyleBound)
            FStyleBound = std::max(FStyleBound, std::max(Index1, Index2) + 1);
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

void TQvMemoStrings::SwapLines(int IndexA, int IndexB, bool bTriggerChanged)
{
    // Unlike Exchange, a bad index is ignored without an error, and notifications are sent only on
    // request.
    if (!InRange(IndexA) || !InRange(IndexB))
        return;
    if (bTriggerChanged)
        Changing();
    {
        Lock lk(FLock);
        std::swap(Slot(IndexA), Slot(IndexB));
        RowsChangedAt(std::min(IndexA, IndexB));
        if (std::min(IndexA, IndexB) < FStyleBound)
            FStyleBound = std::max<std::int64_t>(FStyleBound, std::max(IndexA, IndexB) + 1);
    }
    if (bTriggerChanged)
        Changed();
}

std::int64_t TQvMemoStrings::IndexOf(const QString& S) const
{
    // An unsorted store has to be walked from the front and yields the first equal row; a sorted
    // one is searched by bisection.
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

// Meaningful only while the rows are in sort order. Add relies on Index being the insertion point
// when nothing is found. Each view may point into tmp and is replaced by the next lookup, so only
// one can be in use at a time.
bool TQvMemoStrings::Find(const QString& S, std::int64_t& Index) const
{
    QString tmp;
    return BisectFind(FRowCount, [&](std::int64_t i) { return RowView(Slot(i), tmp); }, S, Index);
}

void TQvMemoStrings::CustomSort(const TElWideStringListSortCompare& Compare)
{
    // A store kept sorted is left as it is, without an error.
    if (FSorted || FRowCount < 2)
        return;
    Changing();
    {
        // Held for the whole sort, so readers on other threads do not see a half-sorted store.
        // Compare runs under it and must not add or remove rows.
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
                        // Compare takes row indexes, so p must keep naming the pivot row after a
                        // swap. With p at 5, swapping rows 2 and 5 puts the pivot at 2. Otherwise
                        // the scans would go on against a different row.
                        if (p == i)
                            p = j;
                        else if (p == j)
                            p = i;
                        ++i;
                        --j;
                    }
                } while (i <= j);
                // The left part is sorted by recursion, the right part by another pass of the
                // outer loop.
                if (L < j)
                    qs(L, j);
                L = i;
            } while (i < R);
        };
        qs(0, FRowCount - 1);
        ResetWrapCache();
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
    Lock lk(FLock);
    if (!InRange(index))
        return QString();
    const TQvRow& r = Slot(index);
    if (!r.FText)
        return QString();
    // Decodes straight from the row instead of calling RowText, which would write FCache and
    // return a string that shares its data with the cache entry.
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
    // Done while the lock is still held, because until then the copy shares its strings and lists
    // with the row's attribute.
    DeepCopy(a);
    return a;
}

QString TQvMemoStrings::GetUnwrappedLineFromThread(int index, int& nLines) const
{
    Lock lk(FLock);
    if (index < 0 || index >= FRowCount)
        return QString();
    // Walks back to the row that starts the line, or to row 0. With rows 8 and 9 wrapped onto row
    // 7, an index of 8 gives first 7 and last 10, so nLines becomes 3. For an index out of range
    // nLines is left untouched.
    int first = index;
    while (first > 0 && (Flags(Slot(first)) & kWrappedMask))
        --first;
    QString s;
    int last = first;
    // The first row is taken without testing its Wrapped bit, which can be set on row 0; the test
    // applies to the rows after it.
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
