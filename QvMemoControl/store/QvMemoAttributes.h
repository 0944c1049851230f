// Per-row attribute objects of the line store: flag bits, bookmark, change history, spelling and fold fields.
#pragma once

#include "QvMemoStyleTypes.h"
#include "platform/Persistent.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>

// Holds what the store remembers about one row besides its text, built up in layers. Plain field
// structs carry the data and its defaults, TTextAttribute puts flag accessors over two packed bit
// words, and TAttribute adds the brace, node and region fields. A flag access goes from a named
// accessor through GetValue or SetValue to Word(), which reads the shared word atomically. Writers
// must hold the store's lock, since a change is a read followed by a separate store. TDiffInfo
// stands apart and describes one compared row.
struct TSpellRec {
    int nl = 0;
    int nx = 0;
    int x1 = 0;
    int x2 = 0;
    // Compares all four numbers. It also lets two TSpellList values be compared with ==, as QList
    // needs it of its elements.
    bool operator==(const TSpellRec&) const = default;
};
using TSpellList = QList<TSpellRec>;

// Bit numbers of TTextAttribute::FBooleanArray and FBooleanArray2.
enum TAttributeBit : int {
    // The 32 names take bits 0 to 31 and fill the first word. One more would wrap to bit 0 through
    // the modulo in GetValue and share it with abChanged, so new flags belong in the second word.
    abChanged = 0, abChangeSaved, abHidden, abLinemark, abNodeBegin, abNodeClosed, abNodeComment, abNodeEnd,
    abNodeHead, abRgn_Begin, abRgn_Closed, abRgn_End, abSelNodeClosed, abSelNodeEnd, abSelNodeHead, abSpellCheck,
    abTag, abTempNodeBegin, abTempNodeClosed, abTempNodeComment, abTempNodeEnd, abTempNodeHead, abTempRgn_Begin,
    abTempRgn_Closed, abTempRgn_End, abTempSelNodeClosed, abTempSelNodeEnd, abTempSelNodeHead, abTempTag,
    abTodoItem, abURL, abWrapped
};
// These count from 0 again and are valid only with GetValue2 and SetValue2. Passed to GetValue,
// ab2LinefeedCR would read bit 2 of the first word, which is abHidden.
enum TAttributeBit2 : int { ab2NodeEndBefore = 0, ab2TempNodeEndBefore, ab2LinefeedCR, ab2LinefeedLF };

// Masks test a word already loaded, without a call per flag. The unsigned 1 matters here, because
// abWrapped is bit 31 and the result is 0x80000000.
inline constexpr std::uint32_t kWrappedMask = 1u << abWrapped;
inline constexpr std::uint32_t kHiddenMask = 1u << abHidden;
inline constexpr std::uint32_t kSpellCheckMask = 1u << abSpellCheck;
// Bit 2 of the second word, so the value is 4, and the LF mask below is 8. Both go with Word2(),
// not Word().
inline constexpr std::uint16_t kLinefeedCRMask = 1u << ab2LinefeedCR;
inline constexpr std::uint16_t kLinefeedLFMask = 1u << ab2LinefeedLF;

// Kept apart from TTextAttribute so that the compiler's memberwise copy serves for all fields. A
// field added here is copied without touching the class.
struct TTextAttributeFields {
    std::uint32_t FBooleanArray = 0;
    std::uint16_t FBooleanArray2 = 0;
    std::int8_t Bookmark = -1;
    std::int8_t FindId = 0;
    std::int8_t FindWrapLen = 0;
    std::int8_t FindWrapPos = 0;
    std::int8_t TextDiffKind = 0;   // 0 none, 1 added, 2 deleted, 3 modified
    bool Enabled = true;            // false for a compare filler row
    bool ExpandingClip = false;
    int BookmarkOffset = -1;
    int ChangeHistory = 0;
    int ChangeLastSavedAt = 0;
    int Indent = 0;
    int LineNr = 0;
    int SelNodeTopIdNr = 0;
    int TodoId = 0;
    int UndoNr = 0;
    TSpellList SpellList;
    TStyle Style;                   // highlighter state at the start of the row
};

// Makes a getter and a setter from one name: Tag with abTag gives Tag() and SetTag(bool). Both
// macros are undefined after the class.
#define QV_ATTR_FLAG(Name, Bit)                                         \
    bool Name() const noexcept { return GetValue(Bit); }                \
    void Set##Name(bool Value) noexcept { SetValue(Bit, Value); }
#define QV_ATTR_FLAG2(Name, Bit)                                        \
    bool Name() const noexcept { return GetValue2(Bit); }               \
    void Set##Name(bool Value) noexcept { SetValue2(Bit, Value); }

class TTextAttribute : public TObject, public TTextAttributeFields {
public:
    TTextAttribute() = default;
    // The TObject part is built fresh and only the fields are taken over, so a copy is an object
    // of its own with the same row data.
    TTextAttribute(const TTextAttribute& o) : TObject(), TTextAttributeFields(o) {}
    TTextAttribute& operator=(const TTextAttribute& o) {
        TTextAttributeFields::operator=(o);
        return *this;
    }
    ~TTextAttribute() override = default;
    QString ClassName() const override { return QStringLiteral("TTextAttribute"); }

    void ClearStyle(bool bFolding) { ClearStyleRecord(Style, bFolding); }

    // Index is taken modulo 32 (modulo 16 for the second word); Value's low bit is stored. The flag words of a
    // row's attribute are read without the lock on the user-interface thread while the analysis thread changes
    // them under it, so both words are accessed atomically (relaxed: plain loads and stores on our targets).
    bool GetValue(int Index) const noexcept { return (Word() >> (unsigned(Index) % 32u)) & 1u; }
    // The load and the store are two steps, so two writers without the lock could lose each
    // other's bit. Readers see either the old or the new word. Setting abChanged on 0x4 stores
    // 0x5, and clearing it again gives back 0x4.
    void SetValue(int Index, bool Value) noexcept {
        const std::uint32_t bit = 1u << (unsigned(Index) % 32u);
        const std::uint32_t w = Word();
        std::atomic_ref<std::uint32_t>(FBooleanArray).store(Value ? (w | bit) : (w & ~bit), std::memory_order_relaxed);
    }
    bool GetValue2(int Index) const noexcept { return (Word2() >> (unsigned(Index) % 16u)) & 1u; }
    void SetValue2(int Index, bool Value) noexcept {
        // Shifts and ~ work on int, so results are cast back to 16 bits. Clearing bit 2 in 0x000C
        // leaves 0x0008.
        const std::uint16_t bit = std::uint16_t(1u << (unsigned(Index) % 16u));
        const std::uint16_t w = Word2();
        std::atomic_ref<std::uint16_t>(FBooleanArray2)
            .store(Value ? std::uint16_t(w | bit) : std::uint16_t(w & ~bit), std::memory_order_relaxed);
    }
    std::uint32_t Word() const noexcept {
        // atomic_ref needs a reference that is not const, hence the cast. The word is only loaded,
        // so the method stays const in effect.
        return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(FBooleanArray)).load(std::memory_order_relaxed);
    }
    std::uint16_t Word2() const noexcept {
        return std::atomic_ref<std::uint16_t>(const_cast<std::uint16_t&>(FBooleanArray2)).load(std::memory_order_relaxed);
    }

    QV_ATTR_FLAG(Changed, abChanged)
    QV_ATTR_FLAG(ChangeSaved, abChangeSaved)
    bool Hidden() const noexcept { return GetValue(abHidden); }   // written through SetValue or the store
    QV_ATTR_FLAG(Linemark, abLinemark)
    QV_ATTR_FLAG(NodeBegin, abNodeBegin)
    QV_ATTR_FLAG(NodeClosed, abNodeClosed)
    QV_ATTR_FLAG(NodeComment, abNodeComment)
    QV_ATTR_FLAG(NodeEnd, abNodeEnd)
    QV_ATTR_FLAG(NodeHead, abNodeHead)
    QV_ATTR_FLAG(Rgn_Begin, abRgn_Begin)
    QV_ATTR_FLAG(Rgn_Closed, abRgn_Closed)
    QV_ATTR_FLAG(Rgn_End, abRgn_End)
    QV_ATTR_FLAG(SelNodeClosed, abSelNodeClosed)
    QV_ATTR_FLAG(SelNodeEnd, abSelNodeEnd)
    QV_ATTR_FLAG(SelNodeHead, abSelNodeHead)
    QV_ATTR_FLAG(SpellCheck, abSpellCheck)
    QV_ATTR_FLAG(Tag, abTag)
    QV_ATTR_FLAG(TempNodeBegin, abTempNodeBegin)
    QV_ATTR_FLAG(TempNodeClosed, abTempNodeClosed)
    QV_ATTR_FLAG(TempNodeComment, abTempNodeComment)
    QV_ATTR_FLAG(TempNodeEnd, abTempNodeEnd)
    QV_ATTR_FLAG(TempNodeHead, abTempNodeHead)
    QV_ATTR_FLAG(TempRgn_Begin, abTempRgn_Begin)
    QV_ATTR_FLAG(TempRgn_Closed, abTempRgn_Closed)
    QV_ATTR_FLAG(TempRgn_End, abTempRgn_End)
    QV_ATTR_FLAG(TempSelNodeClosed, abTempSelNodeClosed)
    QV_ATTR_FLAG(TempSelNodeEnd, abTempSelNodeEnd)
    QV_ATTR_FLAG(TempSelNodeHead, abTempSelNodeHead)
    QV_ATTR_FLAG(TempTag, abTempTag)
    QV_ATTR_FLAG(TodoItem, abTodoItem)
    QV_ATTR_FLAG(URL, abURL)
    QV_ATTR_FLAG(Wrapped, abWrapped)
    QV_ATTR_FLAG2(NodeEndBefore, ab2NodeEndBefore)
    QV_ATTR_FLAG2(TempNodeEndBefore, ab2TempNodeEndBefore)
    QV_ATTR_FLAG2(LinefeedCR, ab2LinefeedCR)
    QV_ATTR_FLAG2(LinefeedLF, ab2LinefeedLF)
};

#undef QV_ATTR_FLAG
#undef QV_ATTR_FLAG2

// Several fields have a Temp twin with the same default, as do many of the flag bits. Nothing here
// copies one to the other, so code that sets one must see to its twin itself. The levels start at
// -1, which keeps them distinct from level 0.
struct TAttributeFields {
    QString Braces1;
    QString Braces2;
    QString Braces3;
    QList<int> NodeTopIdNrList;
    QList<int> TempNodeTopIdNrList;
    int NodeTopIdNr = 0;
    int TempNodeTopIdNr = 0;
    int TagId = 0;
    TCEListItemType ceListItem = ceNone;
    TCEListItemType ceTempListItem = ceNone;
    std::int8_t NodeLevel = -1;
    std::int8_t TempNodeLevel = -1;
    std::int8_t Rgn_Level = -1;
    std::int8_t TempRgn_Level = -1;
};

// The class of every row attribute the store makes.
class TAttribute : public TTextAttribute, public TAttributeFields {
public:
    TAttribute() = default;
    TAttribute(const TAttribute& o) : TTextAttribute(o), TAttributeFields(o) {}
    // Both halves must be assigned by name. Without the second call the braces, node lists and
    // levels would keep their old values.
    TAttribute& operator=(const TAttribute& o) {
        TTextAttribute::operator=(o);
        TAttributeFields::operator=(o);
        return *this;
    }
    QString ClassName() const override { return QStringLiteral("TAttribute"); }
};

// One compare-marked row as reported by the compare operations.
class TDiffInfo : public TObject {
public:
    std::int8_t Kind = 0;
    // Starts false, unlike Enabled in TTextAttributeFields, so whoever fills the record has to set
    // it.
    bool Enabled = false;
    int Line = 0;
};
