// The system's own INI unit: the abstract INI base, the hashed string list used for keyword lookups, an
// in-memory INI with hashed sections and an INI on the profile functions.
//
// Indexes count from 0; -1 means "not found". Case-insensitive hashing folds only A-Z.
#pragma once

#include "QvUnicodeStrings.h"

#include "platform/Exception.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

QV_DECLARE_EXCEPTION(EIniFileException, Exception)

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

struct THashItem {
    THashItem* Next;
    QString Key;
    std::int32_t Value;
};

// String -> integer hash table with a fixed bucket count; a new item goes to the head of its bucket.
class TStringHash {
public:
    explicit TStringHash(std::uint32_t Size = 256);
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;
    virtual ~TStringHash();

    void Add(const QString& Key, std::int32_t Value);
    void Clear();
    void Remove(const QString& Key);
    bool Modify(const QString& Key, std::int32_t Value);
    std::int32_t ValueOf(const QString& Key) const;
    // Lookup of a raw UTF-16 buffer without making a string; -1 when absent.
    std::int32_t PValueOf(const char16_t* Buffer, std::int64_t Length, bool CaseSensitive) const;

protected:
    // h = (h rotated left by 2) xor code unit, over every code unit.
    virtual std::uint32_t Hash(QStringView Key) const;

    std::vector<THashItem*> Buckets;

private:
    THashItem** Find(const QString& Key);
};

// A string list that answers IndexOf, IndexOfName and PIndexOf through hashes rebuilt after each change. With
// repeated strings the lookups answer the highest index. Concurrent lookups (painter and analysis thread) are
// safe while nobody changes the list.
class THashedStringList : public TElWideStringList {
public:
    THashedStringList() = default;
    ~THashedStringList() override;
    QString ClassName() const override { return QStringLiteral("THashedStringList"); }

    std::int64_t IndexOf(const QString& S) const override;
    std::int64_t IndexOfName(const QString& Name) const override;
    std::int64_t PIndexOf(const char16_t* Buffer, std::int64_t Length) const;
    std::int64_t PIndexOf(QStringView Text) const { return PIndexOf(Text.utf16(), Text.size()); }
    void Changed() override;

    // Hides the base setter so that the hashes follow the new setting.
    void SetCaseSensitive(bool Value);

private:
    void UpdateValueHash() const;
    void UpdateNameHash() const;
    QString Key(QStringView S) const;

    mutable std::unique_ptr<TStringHash> FValueHash;
    mutable std::unique_ptr<TStringHash> FNameHash;
    mutable std::atomic<bool> FValueHashValid{false};
    mutable std::atomic<bool> FNameHashValid{false};
    mutable std::mutex FRebuildLock;
};
