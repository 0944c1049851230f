// The list of UTF-16 strings with one owned object per line that most lists of the editor derive from.
//
// TElWideStrings is the abstract base: text, file, name/value and copying operations written on a few
// virtual primitives (Get, GetCount, Insert, Delete, Clear, ...). TElWideStringList keeps its lines in one
// contiguous array of string-and-object slots, can keep them sorted (case-insensitive, user's locale) and owns
// the objects attached to its lines. Indexes count from 0; -1 means "not found". Not thread-safe.
#pragma once

#include "platform/Exception.h"
#include "platform/Persistent.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

QV_DECLARE_EXCEPTION(EStringListError, Exception)

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TElWideStrings : public TPersistent {
public:
    TElWideStrings() = default;
    ~TElWideStrings() override = default;
    QString ClassName() const override { return QStringLiteral("TElWideStrings"); }

    void DefineProperties(TFiler& Filer) override;
    void Assign(const TPersistent* Source) override;
    // The platform's plain string list: Clear, then Text := the joined lines of Source.
    void Assign(const QStringList& Source);
    // Fills Dest from Text, one entry per line.
    void AssignTo(QStringList& Dest) const;

    virtual QString Get(std::int64_t Index) const = 0;
    virtual std::int64_t GetCapacity() const { return GetCount(); }
    virtual std::int64_t GetCount() const = 0;
    virtual TObject* GetObject(std::int64_t Index) const { return nullptr; }
    // Every line followed by CR LF.
    virtual QString GetTextStr() const;
    virtual void Put(std::int64_t Index, const QString& S);
    virtual void PutObject(std::int64_t Index, TObject* AObject) {}
    virtual void SetCapacity(std::int64_t NewCapacity) {}
    // Splits at CR LF, lone CR and lone LF; a NUL ends the text.
    virtual void SetTextStr(const QString& Value);
    virtual void SetUpdateState(bool Updating) {}
    virtual std::int64_t Add(const QString& S);
    virtual std::int64_t AddObject(const QString& S, TObject* AObject);
    // Adds every line with its object; the objects are not copied, so Strings must carry none.
    virtual void AddStrings(const TElWideStrings& Strings);
    virtual void Clear() = 0;
    virtual void Delete(std::int64_t Index) = 0;
    virtual void Exchange(std::int64_t Index1, std::int64_t Index2);
    // A newly allocated zero-terminated copy of Text.
    virtual std::unique_ptr<char16_t[]> GetText() const;
    virtual std::int64_t IndexOf(const QString& S) const;
    virtual std::int64_t IndexOfName(const QString& Name) const;
    virtual void Insert(std::int64_t Index, const QString& S) = 0;
    virtual void LoadFromFile(const QString& FileName);
    virtual void LoadFromStream(QIODevice& Stream);
    virtual void Move(std::int64_t CurIndex, std::int64_t NewIndex);
    virtual void SaveToFile(const QString& FileName);
    virtual void SaveToStream(QIODevice& Stream);
    // Takes a zero-terminated UTF-16 buffer.
    virtual void SetText(const char16_t* Text);

    void Append(const QString& S) { Add(S); }
    void BeginUpdate();
    void EndUpdate();
    bool Equals(const TElWideStrings& Strings) const;
    QString GetName(std::int64_t Index) const;
    QString GetValue(const QString& Name) const;
    QString GetValueFromIndex(std::int64_t Index) const;
    std::int64_t IndexOfObject(const TObject* AObject) const;
    void InsertObject(std::int64_t Index, const QString& S, TObject* AObject);
    void SetValue(const QString& Name, const QString& Value);
    QString GetCommaText() const;
    void SetCommaText(const QString& Value);
    [[noreturn]] void ListError(const QString& Msg, std::int64_t Data) const;

    // Property accessors.
    std::int64_t Count() const { return GetCount(); }
    std::int64_t Capacity() const { return GetCapacity(); }
    QString Text() const { return GetTextStr(); }
    QString CommaText() const { return GetCommaText(); }
    QString Strings(std::int64_t Index) const { return Get(Index); }
    TObject* Objects(std::int64_t Index) const { return GetObject(Index); }
    bool SaveUnicode() const { return FSaveUnicode; }
    void SetSaveUnicode(bool Value) { FSaveUnicode = Value; }
    bool Saved() const { return FSaved; }

    // The streamed "Strings" property: list marker, one wide-string value per line, end-of-list marker.
    void ReadData(QIODevice& Stream);
    void WriteData(QIODevice& Stream) const;

protected:
    void AssignTo(TPersistent* Dest) const override;
    // Takes the object off a line without freeing it (the base holds none); Move re-attaches it.
    virtual TObject* ExtractObject(std::int64_t Index) { return GetObject(Index); }

    std::int32_t FUpdateCount = 0;
    bool FSaveUnicode = false;
    bool FSaved = false;
};

class TElWideStringList;
using TElWideStringListSortCompare = std::function<int(TElWideStringList& List, std::int64_t Index1, std::int64_t Index2)>;

struct TWideStringItem {
    QString FString;
    TObject* FObject;
};

class TElWideStringList : public TElWideStrings {
public:
    TElWideStringList() = default;
    TElWideStringList(const TElWideStringList&) = delete;
    TElWideStringList& operator=(const TElWideStringList&) = delete;
    ~TElWideStringList() override;
    QString ClassName() const override { return QStringLiteral("TElWideStringList"); }

    QString Get(std::int64_t Index) const override;
    std::int64_t GetCapacity() const override { return FCapacity; }
    std::int64_t GetCount() const override { return FCount; }
    TObject* GetObject(std::int64_t Index) const override;
    void Put(std::int64_t Index, const QString& S) override;
    // Frees the line's previous object (unless it is AObject); the list owns AObject from now on.
    void PutObject(std::int64_t Index, TObject* AObject) override;
    void SetCapacity(std::int64_t NewCapacity) override;
    void SetUpdateState(bool Updating) override;
    std::int64_t Add(const QString& S) override;
    void Clear() override;
    void Delete(std::int64_t Index) override;
    void Exchange(std::int64_t Index1, std::int64_t Index2) override;
    std::int64_t IndexOf(const QString& S) const override;
    void Insert(std::int64_t Index, const QString& S) override;
    void Move(std::int64_t CurIndex, std::int64_t NewIndex) override;

    virtual void SetSorted(bool Value);
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(std::int64_t Index, const QString& S);
    virtual void CustomSort(const TElWideStringListSortCompare& Compare);
    // Bisection under the list comparison; Index receives the match or the insertion point.
    virtual bool Find(const QString& S, std::int64_t& Index) const;
    virtual void Sort();

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Sorted() const { return FSorted; }

    // The list comparison: case-insensitive under the user's locale.
    static int CompareStrings(QStringView S1, QStringView S2) noexcept;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // The bisection of Find over rows 0..Count-1, each read through RowAt(i) as a QStringView; shared with
    // descendants that keep their rows in storage of their own.
    template <class RowAt>
    bool BisectFind(std::int64_t Count, RowAt&& RowAtIndex, QStringView S, std::int64_t& Index) const
    {
        bool result = false;
        std::int64_t lo = 0, hi = Count - 1;
        while (lo <= hi) {
            const std::int64_t mid = (lo + hi) / 2;
            const int c = CompareStrings(RowAtIndex(mid), S);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                if (c == 0) {
                    result = true;
                    if (FDuplicates != dupAccept)
                        lo = mid;
                }
            }
        }
        Index = lo;
        return result;
    }

    TObject* ExtractObject(std::int64_t Index) override;
    void GrowCapacity();
    void ExchangeItems(std::int64_t Index1, std::int64_t Index2) noexcept;
    void CheckIndex(std::int64_t Index) const
    {
        if (Index < 0 || Index >= FCount)
            ListError(QStringLiteral("List index out of bounds (%d)"), Index);
    }

    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FSorted = false;
    std::int64_t FCapacity = 0;
    std::int64_t FCount = 0;
    TWideStringItem* FList = nullptr;

private:
    void QuickSort(std::int64_t L, std::int64_t R, const TElWideStringListSortCompare& Compare);
};
