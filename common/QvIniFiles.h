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

    // Put and Add that keep the name hash up to date instead of leaving it to be rebuilt at the next look-up
    // (a section written key by key would rebuild it for every key): when the line keeps the name of the line it
    // replaces, or adds a name the list does not hold yet. Otherwise they are Put and Add.
    void PutKeepingNames(std::int64_t Index, const QString& S);
    std::int64_t AddKeepingNames(const QString& S);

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

// Abstract INI: typed reads and writes built on ReadString / WriteString. Dates, times and floats are stored in the
// program's fixed text forms: yyyy-MM-dd, HH:mm:ss, "yyyy-MM-dd HH:mm:ss" and '.' as decimal separator.
class TCustomIniFile {
public:
    explicit TCustomIniFile(const QString& FileName) : FFileName(FileName) {}
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    virtual ~TCustomIniFile() = default;

    const QString& FileName() const { return FFileName; }

    virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) = 0;
    virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
    // Decimal, or hexadecimal after "0x" / "0X" (more than two characters); anything else gives Default.
    virtual std::int32_t ReadInteger(const QString& Section, const QString& Ident, std::int32_t Default);
    virtual void WriteInteger(const QString& Section, const QString& Ident, std::int32_t Value);
    virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default);
    virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // Hexadecimal text, two digits per byte, written into Value at its position (restored afterwards); answers
    // the byte count from that position to the end of Value, 0 for an empty value.
    virtual std::int64_t ReadBinaryStream(const QString& Section, const QString& Name, QIODevice& Value);
    virtual TDateTime ReadDate(const QString& Section, const QString& Name, TDateTime Default);
    virtual TDateTime ReadDateTime(const QString& Section, const QString& Name, TDateTime Default);
    virtual double ReadFloat(const QString& Section, const QString& Name, double Default);
    virtual TDateTime ReadTime(const QString& Section, const QString& Name, TDateTime Default);
    virtual void WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Value);
    virtual void WriteDate(const QString& Section, const QString& Name, TDateTime Value);
    virtual void WriteDateTime(const QString& Section, const QString& Name, TDateTime Value);
    virtual void WriteFloat(const QString& Section, const QString& Name, double Value);
    virtual void WriteTime(const QString& Section, const QString& Name, TDateTime Value);
    virtual void ReadSection(const QString& Section, TElWideStrings& Strings) = 0;
    virtual void ReadSections(TElWideStrings& Strings) = 0;
    // The sections whose names begin with Prefix (ASCII case-insensitive).
    virtual void ReadSections(const QString& Prefix, TElWideStrings& Strings);
    virtual void ReadSectionValues(const QString& Section, TElWideStrings& Strings) = 0;
    virtual void EraseSection(const QString& Section) = 0;
    virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
    virtual void UpdateFile() = 0;
    virtual bool ValueExists(const QString& Section, const QString& Ident);
    bool SectionExists(const QString& Section);

protected:
    QString FFileName;
};

// In-memory INI whose sections are hashed lists of lines (key "=" value, or a line without "="). Loaded at
// creation with automatic encoding detection; UpdateFile writes UTF-16 LE with its mark. With repeated section
// names the lookups find the last of them.
class TQvMemIniFile : public TCustomIniFile {
public:
    explicit TQvMemIniFile(const QString& FileName);
    ~TQvMemIniFile() override;

    using TCustomIniFile::ReadSections;
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void ReadSection(const QString& Section, TElWideStrings& Strings) override;
    void ReadSectionNames(const QString& Section, TElWideStrings& Strings, bool AddToList);
    void ReadSections(TElWideStrings& Strings) override;
    void ReadSectionValues(const QString& Section, TElWideStrings& Strings) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    void UpdateFile() override;

    void Clear();
    void GetStrings(TElWideStrings& List) const;
    void SetStrings(const TElWideStrings& List);
    void RenameSection(const QString& OldName, const QString& NewName);
    // Replaces the section by the lines of List that are empty or do not begin with ";", each after "1=" when
    // AddKey is true.
    void SetSection(const QString& Section, const TElWideStrings& List, bool AddKey);
    void SortSection(const QString& Section);
    void MoveSectionUp(const QString& Section, std::int64_t Index);
    void MoveSectionDown(const QString& Section, std::int64_t Index);
    void Rename(const QString& FileName, bool Reload);

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

private:
    void LoadValues();
    THashedStringList* Section(const QString& Name) const;
    THashedStringList* AddSection(const QString& Name);

    THashedStringList FSections;  // objects: the sections' own line lists
    bool FCaseSensitive = false;
};

// INI on the profile functions; every operation goes to the file.
class TQvIniFile : public TCustomIniFile {
public:
    explicit TQvIniFile(const QString& FileName) : TCustomIniFile(FileName) {}
    ~TQvIniFile() override;

    using TCustomIniFile::ReadSections;
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    // Raises EIniFileException "Unable to write to %s" when the file cannot be written.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void ReadSection(const QString& Section, TElWideStrings& Strings) override;
    void ReadSections(TElWideStrings& Strings) override;
    void ReadSectionValues(const QString& Section, TElWideStrings& Strings) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    void UpdateFile() override;
};

namespace QvIniDetail {
inline const char16_t* api(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }
// Section names (Section null) or key names of Section through the profile functions, with a fixed buffer; Strings
// is cleared inside its update and gets every name.
void ReadProfileNames(const QString& FileName, const char16_t* Section, std::uint32_t BufferSize,
                      TElWideStrings& Strings);
// Zero-terminated names of a profile buffer, added to Strings inside its update after clearing it.
void AddZeroSeparated(const char16_t* Buffer, std::uint32_t Length, TElWideStrings& Strings);
// A whole section through the profile functions, the buffer made four times larger while it comes back full.
void ReadProfileSection(const QString& FileName, const QString& Section, TElWideStrings& Strings);
// Saves Text atomically; raises EFCreateError when the file cannot be written.
void SaveFileAtomic(const QString& FileName, const QByteArray& Data);
}  // namespace QvIniDetail
