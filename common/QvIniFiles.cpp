// The system's own INI unit: hashed string list, INI base, hashed in-memory INI and the profile-function INI.
#include "QvIniFiles.h"

#include "platform/WideChars.h"

#include <bit>

// ---- TStringHash ----

TStringHash::TStringHash(std::uint32_t Size) : Buckets(Size ? Size : 1, nullptr) {}

TStringHash::~TStringHash() { Clear(); }

std::uint32_t TStringHash::Hash(QStringView Key) const {
    std::uint32_t h = 0;
    for (QChar c : Key) h = std::rotl(h, 2) ^ c.unicode();
    return h;
}

void TStringHash::Add(const QString& Key, std::int32_t Value) {
    const std::uint32_t b = Hash(Key) % Buckets.size();
    Buckets[b] = new THashItem{Buckets[b], Key, Value};
}

void TStringHash::Clear() {
    for (THashItem*& head : Buckets) {
        while (head) {
            THashItem* next = head->Next;
            delete head;
            head = next;
        }
    }
}

THashItem** TStringHash::Find(const QString& Key) {
    THashItem** p = &Buckets[Hash(Key) % Buckets.size()];
    while (*p && (*p)->Key != Key) p = &(*p)->Next;
    return p;
}

void TStringHash::Remove(const QString& Key) {
    THashItem** p = Find(Key);
    if (THashItem* item = *p) {
        *p = item->Next;
        delete item;
    }
}

bool TStringHash::Modify(const QString& Key, std::int32_t Value) {
    THashItem* item = *Find(Key);
    if (!item) return false;
    item->Value = Value;
    return true;
}

std::int32_t TStringHash::ValueOf(const QString& Key) const {
    for (const THashItem* p = Buckets[Hash(Key) % Buckets.size()]; p; p = p->Next)
        if (p->Key == Key) return p->Value;
    return -1;
}

std::int32_t TStringHash::PValueOf(const char16_t* Buffer, std::int64_t Length, bool CaseSensitive) const {
    if (Length < 0 || (!Buffer && Length > 0)) return -1;
    std::uint32_t h = 0;
    if (CaseSensitive) {
        h = Hash(QStringView(Buffer, Length));
    } else {
        // Same rotation as Hash, on A-Z lower-cased units, without making a string.
        for (std::int64_t i = 0; i < Length; ++i) h = std::rotl(h, 2) ^ WideChars::AsciiLower(Buffer[i]);
    }
    for (const THashItem* p = Buckets[h % Buckets.size()]; p; p = p->Next) {
        if (p->Key.size() != Length) continue;
        const auto* k = reinterpret_cast<const char16_t*>(p->Key.utf16());
        std::int64_t i = 0;
        if (CaseSensitive) {
            while (i < Length && Buffer[i] == k[i]) ++i;
        } else {
            while (i < Length && (Buffer[i] == k[i] || Buffer[i] == WideChars::ToLower(k[i]) ||
                                  Buffer[i] == WideChars::ToUpper(k[i])))
                ++i;
        }
        if (i == Length) return p->Value;
    }
    return -1;
}

// ---- THashedStringList ----

THashedStringList::~THashedStringList() = default;

QString THashedStringList::Key(QStringView S) const {
    QString k = S.toString();
    if (!FCaseSensitive)
        for (QChar& c : k) c = QChar(WideChars::AsciiLower(c.unicode()));
    return k;
}

void THashedStringList::UpdateValueHash() const {
    if (FValueHashValid.load(std::memory_order_acquire)) return;
    std::lock_guard guard(FRebuildLock);
    if (FValueHashValid.load(std::memory_order_relaxed)) return;
    if (FValueHash) FValueHash->Clear();
    else FValueHash = std::make_unique<TStringHash>(256);
    for (std::int64_t i = 0; i < FCount; ++i) FValueHash->Add(Key(FList[i].FString), std::int32_t(i));
    FValueHashValid.store(true, std::memory_order_release);
}

void THashedStringList::UpdateNameHash() const {
    if (FNameHashValid.load(std::memory_order_acquire)) return;
    std::lock_guard guard(FRebuildLock);
    if (FNameHashValid.load(std::memory_order_relaxed)) return;
    if (FNameHash) FNameHash->Clear();
    else FNameHash = std::make_unique<TStringHash>(256);
    for (std::int64_t i = 0; i < FCount; ++i) {
        const QString& s = FList[i].FString;
        const qsizetype eq = s.indexOf(u'=');
        if (eq >= 0) FNameHash->Add(Key(QStringView(s).left(eq)), std::int32_t(i));
    }
    FNameHashValid.store(true, std::memory_order_release);
}

std::int64_t THashedStringList::IndexOf(const QString& S) const {
    UpdateValueHash();
    return FValueHash->ValueOf(Key(S));
}

std::int64_t THashedStringList::IndexOfName(const QString& Name) const {
    UpdateNameHash();
    return FNameHash->ValueOf(Key(Name));
}

std::int64_t THashedStringList::PIndexOf(const char16_t* Buffer, std::int64_t Length) const {
    UpdateValueHash();
    return FValueHash->PValueOf(Buffer, Length, FCaseSensitive);
}

void THashedStringList::Changed() {
    TElWideStringList::Changed();
    FValueHashValid.store(false, std::memory_order_release);
    FNameHashValid.store(false, std::memory_order_release);
}

void THashedStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    FValueHashValid.store(false, std::memory_order_release);
    FNameHashValid.store(false, std::memory_order_release);
}
