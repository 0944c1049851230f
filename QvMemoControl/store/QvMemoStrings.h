// The line store of one editor: rows of text with per-row attributes, word-wrap rows, positions and hex mapping.
//
// Storage: one contiguous array of 32-byte row slots (TQvRow). A row whose characters are all below U+0100 keeps
// them as one byte each; other rows keep a QString. A row with default attributes keeps only its two flag words in
// the slot, a highlighted row also a compact record (state, bracket strings, indent, fold fields); its TAttribute
// object is made on first request (GetLineAttribute, or a change of a field the record lacks) and owned by the slot
// from then on. Code outside the store reads a compact row's fields through GetLineStyleCopy, RowFoldFields,
// GetRowBraces and the copies of the thread-side readers, never through the slot.
// The free slots form one gap that sits where rows were last inserted or deleted: insert and delete move only the
// slots between the last edit and this one (one memory move, texts untouched), so edits at many places in turn,
// as at many carets, cost the distance between them rather than the rows after each.
//
// Threads: the user-interface thread makes every change, each under the store's recursive lock; the analysis
// thread reads only through the *FromThread readers, which take the lock and return copies. Get and the other
// plain readers are for the user-interface thread.
//
// Row indexes and caret columns count from 0; the text operations that say so count characters from 1.
#pragma once

#include "QvMemoAttributes.h"
#include "QvMemoEditorIntf.h"
#include "QvMemoHash.h"
#include "platform/FileStamp.h"
#include "platform/LineDiff.h"
#include "platform/StallNote.h"
#include "QvMemoStyleTypes.h"
#include "common/QvUnicodeStrings.h"

#include <QFile>
#include <QPoint>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class TQvTextMeasure;

enum TSysTextType { sttWindows, sttUnix, sttMac, sttMixedWindows, sttMixedUnix, sttMixedMac };

using TDetectCPEvent = std::function<void(TObject* Sender, std::uint32_t& cp, QStringList& ls, const QString& Filename)>;
using TProgressEvent = std::function<void(int i, int len)>;

// One row slot. FText is null for an empty row, else FLength Latin-1 bytes (FWide false) or FLength UTF-16 code units
// (FWide true), from the heap or, for rows of a bulk load, from a row arena (FInArena 1). A heap row edited near its
// start may begin past the start of its block (the units before an edit moved instead of those after it): FInArena
// 2 + n for a lead of n = 1 to 7 bytes, 2 for a longer lead, whose byte count then stands in the 8 bytes before
// FText (see QvRowBlock). FFlags/FFlags2 hold the
// attribute's flag words while FAttr is null. FCompact (0 = none, store-private, read under the lock only) numbers
// the row's compact record while FAttr is null: highlighter state, bracket strings, indent, fold levels and fold
// ids, which is all a highlighted row usually holds; the full attribute is made only when a row needs one of its
// other fields.
struct TQvRow {
    void* FText;
    std::uint32_t FLength;
    std::uint32_t FFlags;
    std::uint16_t FFlags2;
    bool FWide;
    std::uint8_t FInArena;
    std::uint32_t FCompact;
    TAttribute* FAttr;
};
static_assert(sizeof(TQvRow) == 32, "a row slot stays at 32 bytes");

inline bool QvRowInArena(const TQvRow& r) noexcept { return r.FInArena == 1; }
// The bytes of a heap row's block before its text.
inline std::size_t QvRowLead(const TQvRow& r) noexcept
{
    if (r.FInArena < 2)
        return 0;
    if (r.FInArena > 2)
        return std::size_t(r.FInArena - 2);
    std::size_t lead;
    std::memcpy(&lead, static_cast<const char*>(r.FText) - sizeof lead, sizeof lead);
    return lead;
}
// The start of the row's block, as it was allocated.
inline void* QvRowBlock(const TQvRow& r) noexcept { return static_cast<char*>(r.FText) - QvRowLead(r); }

inline QStringView QvRowWideView(const TQvRow& r) noexcept
{
    return QStringView(static_cast<const char16_t*>(r.FText), qsizetype(r.FLength));
}
inline QLatin1StringView QvRowLatin1View(const TQvRow& r) noexcept
{
    return QLatin1StringView(static_cast<const char*>(r.FText), qsizetype(r.FLength));
}

class TQvRowArena;
struct TQvSaveSettings;

// The text store's lock: the window thread edits under it, the analysis thread reads under it; a wait of the window
// thread for it is named "text store lock" in its hold's line.
inline constexpr char kQvStoreLockName[] = "text store lock";
using TQvStoreLock = TNotedRecursiveMutex<kQvStoreLockName>;

class TQvMemoStrings final : public TElWideStringList {
public:
    explicit TQvMemoStrings(IQvMemoEditor* memo = nullptr);
    ~TQvMemoStrings() override;
    QString ClassName() const override { return QStringLiteral("TQvMemoStrings"); }

    IQvMemoEditor* Memo() const noexcept { return FMemo; }
    void SetMemo(IQvMemoEditor* memo) noexcept { FMemo = memo; }

    // Counts every change of the text the store holds, made by any edit primitive (a row's text, rows inserted,
    // removed or moved, a line break, the Wrapped bit that joins a row to the line before it); attributes,
    // styles and marks do not count. A copy of the text taken at one count is the store's text while the count
    // stays (a rewrap counts too, without changing the text: its caller may say so).
    std::uint64_t TextEdits() const noexcept { return FTextEdits.load(std::memory_order_acquire); }
    // The editor took the note of the last TextEdited: the next change tells it again.
    void TakeTextEditNote() noexcept { FTextEditNoted.store(false, std::memory_order_release); }

    // ---- Storage primitives of the base list ----
    QString Get(std::int64_t Index) const override;       // empty outside the rows
    // Whether S is the buffer Get hands out for the row now (its text unchanged since), without making one.
    bool HoldsRowText(int Index, const QString& S) const noexcept;
    // Whether the row's text is all below U+0100 and holds no tab, read where it lies (no string made).
    bool RowIsAnsi(int Index) const noexcept;
    std::int64_t GetCount() const override { return FRowCount; }
    std::int64_t GetCapacity() const override { return FRowCapacity; }
    void SetCapacity(std::int64_t NewCapacity) override;
    TObject* GetObject(std::int64_t Index) const override;   // the row's attribute (made when missing)
    // Adopts AObject when it is a TAttribute; any other object is copied as an attribute and freed.
    void PutObject(std::int64_t Index, TObject* AObject) override;
    void Put(std::int64_t Index, const QString& S) override;
    void SetUpdateState(bool Updating) override;           // counts LockCount only, fires nothing
    std::int64_t Add(const QString& S) override;
    void Clear() override;
    void Delete(std::int64_t Index) override;
    void Exchange(std::int64_t Index1, std::int64_t Index2) override;
    void Move(std::int64_t CurIndex, std::int64_t NewIndex) override;
    std::int64_t IndexOf(const QString& S) const override;
    void Insert(std::int64_t Index, const QString& S) override;
    void InsertItem(std::int64_t Index, const QString& S) override;
    bool Find(const QString& S, std::int64_t& Index) const override;
    void CustomSort(const TElWideStringListSortCompare& Compare) override;
    void Sort() override;
    void Assign(const TPersistent* Source) override;
    void AddStrings(const TElWideStrings& Strings) override;
    using TElWideStrings::Assign;

    // ---- Whole store ----
    void ClearQuick();
    void AssignSilent(const TPersistent* Source);
    // Makes room for n rows in total, for bulk loading.
    void Reserve(std::int64_t n) { if (n > FRowCapacity) SetCapacity(n); }
    // While on, the text of the rows put is carved from huge-page chunks as a large load's is (an export filling
    // the list with a million lines); the rows keep their chunks after it goes off.
    void SetBulkRows(bool on);
    int LockCount() const noexcept { return FLockCount; }
    int RealCount() const;

    // ---- Attributes ----
    std::unique_ptr<TAttribute> CreateAttribute() const;
    void ResetAttribute(TTextAttribute& A) const;
    std::unique_ptr<TAttribute> CopyAttribute(const TObject* aValue) const;
    void CopyAttributeInto(int Index, const TAttribute& A);

    // ---- Adding and inserting rows ----
    int DoAdd(const QString& S);
    void DoInsert(int Index, const QString& S);
    void InsertSilent(int Index, const QString& S) { DoInsert(Index, S); }
    void AddLine(const QString& s, std::unique_ptr<TAttribute> A);
    void InsertRowText(int Index, const QString& S);
    void InsertLineFromReal(int Index, const QString& ws);
    void PrepareLines(int Index, int nCount);
    // Bulk append without notification: the text as given, line-break flags LinefeedCR/LF as given.
    void AppendRow(QStringView S, std::uint16_t flags2 = 0, std::uint32_t flags = 0);

    // ---- Removing rows ----
    void DoDelete(int Index);
    void DeleteSilent(int Index, bool IncludeWrapped);
    void DeleteLinesSilent(int startLine, int endLine, bool IncludeWrapped);
    // Many rows out, or in, under one lock in one pass from the top (QvMemoStringsCompact.cpp). Delete takes
    // ascending indexes of the rows as they stand; insert takes ascending indexes the new rows have once all are
    // in. No notification; the bound of cached line states follows the rows.
    void DeleteRowsSilent(const std::vector<int>& rows);
    void InsertRowsSilent(const std::vector<std::pair<int, QString>>& rows);
    void DeleteLineFromReal(int Index);
    void ClearLine(int index, bool bFreeObject);

    // ---- Row text and attributes ----
    void SetLineString(int Index, const QString& S);
    void SetLineBuffer(int Index, QString& S, int& len);
    void SetLineBufferPlain(int Index, QString& S, int& len);
    QString GetLineString(int index) const { return Get(index); }
    int GetLineLength(int Index) const noexcept;
    // The slots of rows [from, to) that lie side by side from row from's on (up to the gap of free slots): walks
    // over many rows take the slot array run by run without moving the gap. Rows in range; count > 0 when from < to.
    std::pair<const TQvRow*, std::int64_t> SlotRun(std::int64_t from, std::int64_t to) const noexcept {
        const std::int64_t stop = from < FGapStart ? std::min(to, FGapStart) : to;
        return {&Slot(from), stop - from};
    }
    TQvRow* GetPointerToListItem(int index) noexcept;
    // The row's own attribute (made on first request, owned by the store). Outside the rows: a scratch
    // default attribute owned by the store, reset on every such call; writing to it changes no row.
    TAttribute* GetLineAttribute(int Index);
    std::unique_ptr<TAttribute> GetLineAttributeObject(int Index) const;
    void SetLineAttribute(int Index, const TAttribute& Value);
    void SetLineStyle(int Index, const TStyle& Value);
    // Runs fn on the row's own attribute under the lock (the safe way to change it while a thread reads).
    void ModifyLineAttribute(int Index, const std::function<void(TAttribute&)>& fn);
    // A scan's upkeep of a row in one change under the lock, as ModifyLineAttribute with the scanner's edit: the
    // indent, and with Braces (three strings, a whole-line scan) the temporary fold and region marks cleared
    // where their level is below 1 and the bracket strings set. A row in compact form is written only where a
    // value differs (painting a line again changes nothing).
    void ApplyScanUpkeep(int Index, int Indent, const QString* Braces);
    // A row's change marks, wherever the row keeps them (its object or its compact record): the Changed and
    // ChangeSaved flags, ChangeHistory and ChangeLastSavedAt.
    struct TRowChangeMarks {
        int History = 0;
        int LastSavedAt = -100;
        bool Changed = false;
        bool Saved = false;
        bool operator==(const TRowChangeMarks&) const = default;
    };
    TRowChangeMarks GetRowChangeMarks(int Index) const;
    // Runs fn on them under the lock without making the row's object; bRespell also drops the row's spelling
    // marks and flags it for a new check, as a change of its text does.
    void ModifyRowChangeMarks(int Index, const std::function<void(TRowChangeMarks&)>& fn, bool bRespell = false);
    // Every row's spelling marks dropped and the row flagged for a new check, under one lock: what a new
    // dictionary does to the whole text (row by row it held the window a third of a second for a million rows).
    void RespellAllRows();
    // The fold marks a fold scan computes afresh, cleared on rows From..To (To < 0: to the end) before it: the
    // flag bits FlagBits and Flag2Bits, the temporary node level, its id and id list and the list item kind. A
    // compact row stays compact and is not copied. The lock is taken for a few thousand rows at a time, so that
    // the window thread is never kept from the text for the whole pass over a long one (a pass is idempotent per
    // row, and the scan that follows starts again when rows come or go meanwhile).
    void ClearTempFoldMarks(std::int64_t From, std::int64_t To, std::uint32_t FlagBits, std::uint16_t Flag2Bits);
    // The marks of a change of the row's text (bUndo: one undone, bRedo: one redone, else a new edit), with the
    // spelling marks dropped: one step of the row's change history, as the change bar shows it.
    static void StepChangeMarks(TRowChangeMarks& m, bool bUndo, bool bRedo) noexcept;
    void StepRowChangeHistory(int Index, bool bUndo, bool bRedo);

private:
    template <typename Fn>
    void ModifyRowChangeMarksWith(int Index, Fn&& fn, bool bRespell);

public:
    // Marks every row's highlighter state from Index on as no longer valid (Style bit 0 cleared). Only rows below
    // CachedStyleBound() are visited, so a clear below the scanned part of a long text costs nothing. The bound
    // follows the store's own writers (SetLineStyle, ModifyLineAttribute, adopted attributes) and row moves; a
    // caller that sets bit 0 through a raw GetLineAttribute pointer must use SetLineStyle instead.
    void ClearCachedStylesFrom(int Index);
    // One past the last row that may hold a valid highlighter state.
    std::int64_t CachedStyleBound() const;
    // Marks one row's highlighter state as no longer valid, without making its attribute object.
    void ClearCachedStyle(int Index);
    // Whether the row has its full attribute object (rows with only a state, bracket strings, indent and fold
    // fields keep them in a compact record instead).
    bool HasAttributeObject(int Index) const noexcept { return InRange(Index) && AttrOf(Slot(Index)); }
    // The fold and code-structure fields of a row, wherever the row keeps them (its object or its compact record).
    // Both calls take the lock, so they never see a half-written change of the analysis thread.
    struct TRowFoldFields {
        int Indent = 0;
        int NodeTopIdNr = 0;
        int TempNodeTopIdNr = 0;
        int SelNodeTopIdNr = 0;
        std::int8_t NodeLevel = -1;
        std::int8_t TempNodeLevel = -1;
        std::int8_t Rgn_Level = -1;
        std::int8_t TempRgn_Level = -1;
        TCEListItemType ceListItem = ceNone;
        TCEListItemType ceTempListItem = ceNone;
        bool operator==(const TRowFoldFields&) const = default;
    };
    // A new row's values outside the rows; the answer is false when the row keeps none of its own (neither an
    // object nor a record), as a row that was never highlighted.
    bool GetRowFoldFields(int Index, TRowFoldFields& Fields) const;
    TRowFoldFields RowFoldFields(int Index) const { TRowFoldFields f; GetRowFoldFields(Index, f); return f; }
    // Writes them without making the row's object (unless it changes the identifier of a row that closes its own
    // fold: the row's list of fold ids keeps the old one).
    void SetRowFoldFields(int Index, const TRowFoldFields& Fields);
    // The hand-over of a fold pass for one row: Fields written and the row's Temp list of the folds it closes
    // (TempNodeTopIdNrList) made its live list (NodeTopIdNrList); rows are written only where something changes.
    void PromoteRowFoldIds(int Index, const TRowFoldFields& Fields);
    // Empties the row's list of the folds it closes (NodeTopIdNrList), wherever the row keeps it.
    void ClearRowFoldIds(int Index);
    // The number of folds in that list.
    int GetRowFoldIdCount(int Index) const;
    // The row's bracket string of kind 1 to 3 (round, curly, square), from its object or its compact record.
    QString GetRowBraces(int Index, int Kind) const;
    // The first row from Index on, going by Step (1 or -1), whose bracket string of Kind is not empty, with that
    // string in Braces; -1 when there is none. One lock for the whole walk.
    int NextRowWithBraces(int Index, int Step, int Kind, QString& Braces) const;
    static constexpr int kStyleCachedBit = 0;   // the bit of TStyle that marks a state as valid
    bool GetHiddenLine(int index) const noexcept { return RowFlag(index, abHidden); }
    void SetHiddenLine(int index, bool value);
    // Hidden of rows [first, last] set to value in one pass under the lock, with the bits of alsoClear cleared on
    // the same rows (not the Wrapped bit); returns how many rows changed their Hidden state.
    int SetHiddenRows(int first, int last, bool value, std::uint32_t alsoClear = 0);
    bool IsLineWrapped(int Index) const noexcept { return RowFlag(Index, abWrapped); }
    bool RowEnabled(int Index) const noexcept;
    std::uint16_t RowFlags2(int Index) const noexcept;
    // Sets one flag bit under the lock; the analysis thread sets its Temp marks this way.
    void SetRowFlag(int Index, int bit, bool value);
    bool RowFlag(int Index, int bit) const noexcept;
    void ClearSSA();
    int GetSpellList(int Index, TSpellList& aSpellList) const;
    void SwapLines(int IndexA, int IndexB, bool bTriggerChanged);

    // ---- Thread-side readers (any thread; lock taken, copies returned) ----
    QString GetLineStringFromThread(int index) const;
    TAttribute GetLineAttributeFromThread(int Index) const;
    QString GetUnwrappedLineFromThread(int index, int& nLines) const;
    // The lock itself, for callers that bracket several reads or in-place attribute changes.
    TQvStoreLock& LockObject() const noexcept { return FLock; }
    // The row's highlighter state, copied under the lock.
    TStyle GetLineStyleCopy(int Index) const;

    // ---- Rows, logical lines and positions ----
    int GetWrapIndex(int Index);
    int GetWrappedLineCount(int line) const;
    int GetWrappedMainLineNumber(int line) const;
    QString GetUnwrappedLine(int Index, int& nLines) const;
    int GetRealLine(int line);
    void GetUnwrappedLinePos(int& cy) const;
    void GetUnwrappedPos(int& cx, int& cy) const;
    void GetWrappedPos(int& cx, int& cy) const;
    void GetWrappedPos(int& cx1, int& cx2, int& cy) const;
    // GetWrappedPos leaves every position as it is: no soft wrap, no rows of a binary view.
    bool PositionsAreRows() const;
    int GetMainLineIndent(int line) const;
    QString GetMainLineIndentString(int line) const;
    void GetCharPosFromXY(int x, int y, std::int64_t& pos) const;
    void GetXYFromCharPos(std::int64_t pos, int& x, int& y, bool bStartFromXY, std::int64_t nStartPos) const;
    QString GetVisual(int Index, bool bShowTabs, bool bShowLinebreaks, bool bShowSpaces, bool bTabExpanded,
                      bool bSubCtrl) const;
    int GetVisualBuffer(QString& s, int Index, bool bShowTabs, bool bShowLinebreaks, bool bShowSpaces,
                        bool bTabExpanded, bool bSubCtrl);
    int GetBuffer(int Index, QString& s) const;
    int GetVisualIndent(int Index, int TabSize, bool bInPixels, bool SkipBlankLines) const;
    // The same in columns for a line's text (any thread): -1 for an empty line, and with SkipBlankLines for a
    // line of blanks only.
    static int VisualIndentOf(QStringView s, int TabSize, bool SkipBlankLines) noexcept;
    int GetVisualLength(int line) const;

    // ---- Word-wrap rows ----
    int AddQuickLine(const QString& ws, bool bSetFirstLineAsWrapped);
    // A loaded 8-bit line as AddQuickLine(QString::fromLatin1(...)) adds it; a line the forced wrap cuts is cut
    // from the bytes, without a wide copy of the whole line first.
    void AddQuickLineLatin1(const char* S, qsizetype Len);
    // The same line handed over in parts as it is read (so that it is never held whole): the start of its first
    // part (the forced wrap goes on), then rows of ForcewrapLength characters of each part (the first of them the
    // line's first row) and of the decoded rest (continuation rows). A part is whole rows but the last.
    void BeginForcedLineLatin1(const char* S, qsizetype Len);
    void AddForcedRowsLatin1(const char* S, qsizetype Len, bool first);
    void AddForcedRows(const QString& S);
    void InsertQuickLine(int Index, const QString& ws);
    int PutQuickLine(int Index, const QString& ws);
    void AddRowText(const QString& S, bool bWrapped);
    void AddRowRaw(const QString& S, bool bWrapped);
    void AddWrappedRow(const QString& S);
    void InsertWrappedRow(int Index, const QString& S);
    void AddWrapped(const QString& S);
    void AddWrappedFirst(const QString& S, const TAttribute& A);
    void InsertWrapped(int Index, const QString& S);
    void InsertWrappedFirst(int Index, const QString& S, std::unique_ptr<TAttribute> A);
    void InsertWrappedBuffer(int Index, const QString& S, int x, int len);
    void InsertWrappedFirstBuffer(int Index, const QString& S, int x, int len, std::unique_ptr<TAttribute> A);
    void PutWrapped(int Index, const QString& S, bool bCopy);
    void PutWrappedFirst(int Index, const QString& S, const TAttribute* A);
    void PutWrappedBuffer(int Index, const QString& S, int x, int len);
    void PutWrappedFirstBuffer(int Index, const QString& S, int x, int len);
    void ClearWrappedFlags();
    // Cuts every logical line again in one linear pass: cut(line text, row lengths) gives the lengths of its rows
    // (their sum is the line's length). The first row keeps the line's attribute; every row gets SpellCheck and
    // loses its spelling marks; rows that need no change keep their text block. No notification is sent.
    using TRowCutter = std::function<void(QStringView text, QList<int>& lens)>;
    // reserveFactor: rows a line is expected to take, for sizing the new row array once.
    void RewrapAll(const TRowCutter& cut, int reserveFactor = 1);
    bool IsTextComplex(int Line) const;
    static bool IsTextComplex(const QString& s);

    // ---- Hex byte mapping ----
    std::int64_t GetHexCount();
    std::int64_t GetHexPos(int ACurY, int ACurX) const;
    int GetTextPosFromHexPos(std::int64_t APos, int& APosX, int& APosY, bool bBinaryMode) const;
    int GetHexBuffer(QString& sBuffer, std::int64_t startByte, int len, int& nStringLength, QPoint& nPos,
                     int nHexChars, bool bAscii) const;
    std::int64_t TotalHexCount() const noexcept { return FTotalHexCount; }
    void SetTotalHexCount(std::int64_t value) noexcept { FTotalHexCount = value; }
    // The unit offsets behind the four calls above come from an index of the offset at every kHexBlockRows-th
    // row and the unit count of every block, brought up to date when next asked, so that a paint or a jump costs
    // the same at the start and at the end of a long document, and an edit inside a row costs the count of its
    // block, not of every block after it.
    static constexpr int kHexBlockRows = 512;
    // Rows from `row` on may have changed or moved (rows inserted or removed there): every block from row's
    // block on is counted again.
    void HexRowsChanged(std::int64_t row) const noexcept;
    // Only row `row`'s units changed (its text, or the flags that tell the break after it): its block is
    // counted again.
    void HexRowChanged(std::int64_t row) const noexcept;

    // ---- Properties ----
    std::uint32_t CodePage() const noexcept { return FCodePage; }
    void SetCodePage(std::uint32_t cp) noexcept { FCodePage = cp; }
    bool SaveBigUnicode() const noexcept { return FSaveBigUnicode; }
    void SetSaveBigUnicode(bool v) noexcept { FSaveBigUnicode = v; }
    bool SaveUTF() const noexcept { return FSaveUTF; }
    void SetSaveUTF(bool v) noexcept { FSaveUTF = v; }
    bool SaveCodePage() const noexcept { return FSaveCodePage; }
    void SetSaveCodePage(bool v) noexcept { FSaveCodePage = v; }
    bool UseBOM() const noexcept { return FUseBOM; }
    void SetUseBOM(bool v) noexcept { FUseBOM = v; }
    TSysTextType SysTextType() const noexcept { return FSysTextType; }
    void SetSysTextTypeValue(TSysTextType v) noexcept { FSysTextType = v; }
    int VisibleCount() const noexcept { return FVisibleCount; }
    void SetVisibleCount(int v) noexcept { FVisibleCount = v; }
    std::int64_t CurrentStreamPos() const noexcept { return FCurrentStreamPos; }
    void SetCurrentStreamPos(std::int64_t v) noexcept { FCurrentStreamPos = v; }
    std::int64_t Size() const noexcept { return FSize; }
    void SetSize(std::int64_t v) noexcept { FSize = v; }
    const QString& FileName() const noexcept { return FFileName; }
    void SetFileName(const QString& v) { FFileName = v; }
    double FileDateTime() const noexcept { return FFileDateTime; }
    void SetFileDateTime(double v) noexcept { FFileDateTime = v; }
    double TempFileDateTime() const noexcept { return FTempFileDateTime; }
    void SetTempFileDateTime(double v) noexcept { FTempFileDateTime = v; }
    // The identity of the file as the document last read it (a load from a file takes it from the open file) or
    // wrote it (the save records it), and the path it belongs to: a text loaded from one file and then given
    // another name (a safety copy, a template) has no stamp for that name.
    const QString& FileStampPath() const noexcept { return FFileStampPath; }
    const TFileStamp& FileStamp() const noexcept { return FFileStamp; }
    void SetFileStamp(const QString& Path, const TFileStamp& Stamp) {
        FFileStampPath = Path;
        FFileStamp = Stamp;
        FSeenFileStamp = Stamp;
    }
    // The identity the outside-change check last looked at: a "No" to its reload question moves this one only,
    // so the question is not repeated while a save over the file still asks.
    const TFileStamp& SeenFileStamp() const noexcept { return FSeenFileStamp; }
    void SetSeenFileStamp(const TFileStamp& Stamp) { FSeenFileStamp = Stamp; }
    bool MonitorLogFile() const noexcept { return FMonitorLogFile; }
    void SetMonitorLogFile(bool v) noexcept { FMonitorLogFile = v; }
    bool IllegalControlCodes() const noexcept { return FIllegalControlCodes; }
    void SetIllegalControlCodes(bool v) noexcept { FIllegalControlCodes = v; }
    // Byte sequences of the last load that did not read back unchanged in its code page (a save over that
    // file would change them); 0 after a clean load and after a save to a file.
    std::int64_t DecodeFailures() const noexcept { return FDecodeFailures; }
    void SetDecodeFailures(std::int64_t v) noexcept { FDecodeFailures = v; }
    // Bytes of the last load that are no UTF-8 in a UTF-8 text, kept as they are (a UTF-8 save writes them back).
    std::int64_t KeptBytes() const noexcept { return FKeptBytes; }
    // The characters a save in the store's encoding would write as something else (see TQvTextSaver).
    std::int64_t CountUnencodable() const;
    // The logical-line-to-row cache of GetWrapIndex, reset when the text is replaced.
    void ResetWrapCache() noexcept { FRealLine = 0; FWrapLine = 0; HexRowsChanged(0); }

    TDetectCPEvent OnDetectCP;
    TProgressEvent OnProgress;

    // ---- Loading, saving and text ranges (QvMemoTextStore.cpp) ----
    // The plain list forms load and save with the store's encoding rules too.
    void LoadFromFile(const QString& FileName) override { LoadFromFile(FileName, false, nullptr); }
    void SaveToFile(const QString& FileName) override { SaveToFile(FileName, nullptr); }
    bool SaveToFile(const QByteArray& FileName) { return SaveToFile(QFile::decodeName(FileName), nullptr); }
    using TElWideStrings::SetText;
    using TElWideStrings::GetText;
    void LoadFromFile(const QString& FileName, bool bClearUndo, QIODevice* AStream = nullptr);
    void LoadFromStream(QIODevice& Stream) override;
    void SetTextStr(const QString& Value) override;
    QString GetTextStr() const override;                  // every break as CR LF
    void SetText(const QString& value);                    // re-uses the rows
    void SetTextStrSilent(const QString& Value);           // keeps line marks and bookmarks by row number
    void AppendTail();
    void InitSetText() noexcept { ResetWrapCache(); }
    static QString BinaryToString(const QByteArray& S, int len);
    // Bulk append of 8-bit text taken one to one (no tab expansion, no word wrap, no notification), the row
    // marked for a spelling check.
    void AppendRowLatin1(const char* S, qsizetype len, std::uint16_t flags2);
    // Appends a row whose 8-bit text is the malloc'd buffer S, which the store owns from then on.
    void AdoptRowLatin1(char* S, qsizetype len, std::uint16_t flags2);
    // The same for UTF-16 units; latin1 (every unit below U+0100, as the caller found) stores them one byte each.
    void AppendRowUnits(const char16_t* S, qsizetype len, bool latin1, std::uint16_t flags2);
    // Appends a filled row under the lock; on failure its text is freed.
    void PushRow(TQvRow& r);
    // False when the file could not be written; the reason goes to the editor and to ErrorMessage when given.
    bool SaveToFile(const QString& FileName, QIODevice* AStream, QString* ErrorMessage = nullptr);
    void SaveTextToStream(QIODevice& Stream);
    // The writer's settings from the store's encoding, mark and break style.
    TQvSaveSettings SaveSettings() const;
    // The settings SaveToStream writes with.
    TQvSaveSettings StreamSaveSettings() const;
    void SaveToStream(QIODevice& Stream) override;
    // Byte offsets in what SaveToStream writes: the bytes before column x of row y (the byte-order mark
    // included; x is clamped to the row), and back the row and column whose bytes hold offset o (the last
    // position at or before it). They carry a caret between the text and the same document read as bytes.
    std::int64_t SavedByteOffset(int y, int x) const;
    void PositionOfSavedByte(std::int64_t o, int& x, int& y) const;
    void SetNewlineType(TSysTextType Value);
    // The break of every row (bit 0 CR, bit 1 LF), and the same put back with the document's break type: what an
    // undo of SetNewlineType needs, mixed breaks included.
    QByteArray RowBreaks() const;
    void SetRowBreaks(TSysTextType Value, const QByteArray& breaks);
    void SetSysTextType(TSysTextType Value);
    void ConvertAnsiLinesToAnsi(int cp);
    void ConvertStringLinesToAnsi(int cp);
    void ConvertStringLinesToAscii(int cp);
    void ConvertAsciiLinesToString();
    void LineConvertAnsiToAnsi(int index, int nCodepage);
    static QByteArray StringToBinary(QStringView S);
    static void SwapByteOrder(char16_t* buffer, qsizetype count);
    // Columns count from 1.
    QString GetText(int starty, int endy, int startx, int endx, bool bBinaryMode, bool bOnlyCRLF, bool bHexTextData,
                    bool bOnlyLF) const;
    QString GetTextWithLinefeeds() const;
    QString GetStringAt(int line, int index, int len, bool bTrim) const;
    QChar GetCharAt(int line, int index) const;
    QString GetTabExpanded(int Index) const;
    bool IsLineBlank(int line) const;
    bool IsAnsiBetween(int line, int ns, int ne) const;
    int WPosAt(int line, const QString& SubStr, int index, bool bWildcards) const;
    int WNCPosAt(int line, const QString& Sub, int index) const;
    int WRPosAt(int line, const QString& SubStr, int index) const;
    int WNCRPosAt(int line, const QString& SubStr, int index) const;
    int WTextPosAt(int line, const QString& sub, int index, int max, bool bLowerCase) const;
    int WRegexPosAt(int line, const QString& Sub, int index, QString& sx) const;
    int InsertAt(int line, const QString& S, int index);
    int DeleteAt(int line, int index, int len);
    void OverWriteAt(int line, const QString& S, int index);
    void SetAt(int line, const QString& S);
    void CopyLineTo(int sourceline, int destline);
    QString RemoveTrailingBlanks(int line, bool bSpacesOnly);
    // Characters selected in editor aMemo (its selection corners come from its IQvMemoTextHost side).
    int SelectionLength(IQvMemoEditor* aMemo, bool bIncludeCRLF, bool bRealCRLF) const;
    void QuickSortA(int aFirst, int aLast);
    int CompareLinesNatural(int a, int b) const;
    // (Sub, row text, its length, index, var matched text, var position)
    std::function<void(const QString&, const QString&, int, int, QString&, int&)> OnRegExFind;

    // Bytes held by the rows (slots, texts, attribute objects): what the store costs beyond its fixed part.
    std::int64_t MemoryUsage() const;

    // ---- Compare mode (QvMemoStringsDiff.cpp): filler rows (Enabled false, not document text) and the marks of
    // changed rows (TextDiffKind 1 added, 2 deleted, 3 modified) ----
    using TAttributeCopies = std::vector<std::unique_ptr<TAttribute>>;
    using TDiffInfos = std::vector<std::unique_ptr<TDiffInfo>>;
    // One hash per row appended (the row's own break, held by the next row's flags, counts unless bIgnoreNewline).
    void FillHashList(std::vector<std::uint32_t>& hashlist, bool bIgnoreCase, TIgnoreSpaceMethod IgnoreBlanksMethod,
                      bool bIgnoreNewline) const;
    bool CompareLines(int line1, int line2) const;   // both exist, not empty, the same characters
    // Applies an aligned result to this side: fillers for what only the other side has, marks for the rest.
    void EnterTextDiffMode(const TLineDiffResult& TextDiff, bool bLeft, bool bInvalidate);
    void UpdateTextDiff(const TLineDiffResult& TextDiff, bool bLeft);   // after ClearTextDiffInfo(true)
    // Removes every filler and mark; the editor's top line and caret move up past removed fillers.
    void ClearTextDiffInfo(bool bUpdate);
    void GetDiffLines(TDiffInfos& aList) const;      // every marked or filler row, in row order
    // aList := copies of every row's attribute; the result is the whole text (CR LF breaks).
    QString SetDiffModeUndoData(TAttributeCopies& aList) const;
    void RestoreAttributes(const TAttributeCopies& aList);
    // The fillers and marks of one side in one pass (EnterTextDiffMode and UpdateTextDiff).
    void ApplyDiffMarks(const TLineDiffResult& TextDiff, bool bLeft);

protected:
    TObject* ExtractObject(std::int64_t Index) override;

    QString FWST;   // work buffer of the buffer form of tab expansion

private:
    // Slot management; all callers hold the lock.
    // The slot of a row: rows from FGapStart on lie behind the gap of free slots.
    TQvRow& Slot(std::int64_t i) noexcept { return FRows[i < FGapStart ? i : i + (FRowCapacity - FRowCount)]; }
    const TQvRow& Slot(std::int64_t i) const noexcept {
        return FRows[i < FGapStart ? i : i + (FRowCapacity - FRowCount)];
    }
    void MoveGap(std::int64_t to) noexcept;
    void GrowFor(std::int64_t needed);
    TQvRow* InsertSlots(int Index, int n);
    void RemoveSlots(int Index, int n);
    void SetRowText(TQvRow& r, QStringView S);
    void* AllocRowText(TQvRow& r, std::size_t bytes);
    void FreeRowText(TQvRow& r) noexcept;
    // A heap row's text at text, lead bytes into its block (0: at its start).
    static void SetRowLead(TQvRow& r, void* text, std::size_t lead) noexcept;
    // The text moved back to its block's start, for the code that reallocates the block.
    void DropRowLead(TQvRow& r) noexcept;
    void FreeRowAttr(TQvRow& r) noexcept;   // the object or the compact record
    QString RowText(const TQvRow& r) const;
    const QString* RowBraces(const TQvRow& r, int Kind) const;
    QStringView RowView(const TQvRow& r, QString& tmp) const;
    static int RowLength(const TQvRow& r) noexcept;
    TQvRow NewRow(QStringView S) const;
    TAttribute* Materialize(TQvRow& r) const;
    TAttribute MaterializedCopy(const TQvRow& r) const;

    // Compact records (lock held for all of these). A record's state and its bracket strings are numbers in pools
    // of interned values with reference counts; number 0 is the default value and is not counted.
    struct TBraceStrings {
        QString Braces1, Braces2, Braces3;
        bool operator==(const TBraceStrings&) const = default;
    };
    // A fold end closes its own fold in nearly every case, so a list of fold ids that holds only the row's own
    // identifier (NodeTopIdNrList {NodeTopIdNr}, TempNodeTopIdNrList {TempNodeTopIdNr}) is one bit here; any other
    // non-empty list makes the row's object.
    struct TCompactAttr {
        std::uint32_t StyleId = 0;
        std::uint32_t BracesId : 30 = 0;
        std::uint32_t OwnNodeId : 1 = 0;
        std::uint32_t OwnTempNodeId : 1 = 0;
        TRowFoldFields Fold;
        bool operator==(const TCompactAttr&) const = default;
    };
    static_assert(sizeof(TCompactAttr) == 32, "a compact record stays at 32 bytes");
    // A chunk's place for one record, left unwritten until NewCompact hands its number out: a text's first record
    // (its first edit) makes one record, not the chunk's 1,024, and touches one cache line of the chunk.
    union TCompactSlot {
        TCompactAttr Attr;
        TCompactSlot() noexcept {}
    };
    static_assert(std::is_trivially_destructible_v<TCompactAttr>);
    // A record's change count and its count at the last save, kept beside the records in chunks of the same
    // numbering, made only for chunks where a row has been changed and, at a load's end, for the chunk of the
    // next number (the first edit's): a text never edited pays one chunk of address space, its pages untouched.
    struct TCompactMarks {
        int History = 0;
        int LastSavedAt = -100;
        bool operator==(const TCompactMarks&) const = default;
    };
    // As TCompactSlot: a marks chunk writes the places of the numbers handed out so far, the rest as they come.
    union TMarksSlot {
        TCompactMarks Marks;
        TMarksSlot() noexcept {}
    };
    static_assert(std::is_trivially_destructible_v<TCompactMarks>);
    template <class T> struct TInternPool {
        struct TSlot {
            T Value;
            std::size_t Hash = 0;
            std::uint32_t Refs = 0;
        };
        std::vector<TSlot> Slots;
        std::vector<std::uint32_t> Free;
        std::unordered_multimap<std::size_t, std::uint32_t> Index;
        const T& Get(std::uint32_t id) const noexcept {
            static const T none;
            return id ? Slots[id].Value : none;
        }
        std::uint32_t Intern(const T& v, std::size_t hash);   // 0 for the default value
        void Release(std::uint32_t id) noexcept;
        void Clear() noexcept {
            Slots.clear();
            Free.clear();
            Index.clear();
        }
    };
    static constexpr int kCompactChunkBits = 10;
    TCompactAttr& CompactOf(std::uint32_t id) const noexcept {
        return FCompactChunks[id >> kCompactChunkBits][id & ((1u << kCompactChunkBits) - 1)].Attr;
    }
    const TStyle& PooledStyle(std::uint32_t id) const noexcept { return FStylePool.Get(id); }
    std::uint32_t InternStyle(const TStyle& s) const;
    void ReleaseStyle(std::uint32_t id) const noexcept { FStylePool.Release(id); }
    std::uint32_t NewCompact() const;
    void FreeCompact(TQvRow& r) const noexcept;
    const TCompactMarks& MarksOf(std::uint32_t id) const noexcept;
    TCompactMarks* MarksIfAny(std::uint32_t id) const noexcept;
    void WriteCompactMarks(TQvRow& r, const TCompactMarks& m) const;
    // True when the record holds only default values (and can be freed).
    bool CompactIsEmpty(std::uint32_t id) const noexcept {
        return CompactOf(id) == TCompactAttr() && MarksOf(id) == TCompactMarks();
    }
    void ResetCompacts() noexcept;
    // The chunks that the next record number and its change mark land in, made now if missing (lock held).
    void ReserveNextRecord() const noexcept;
    // Fields of a record copied into an attribute, and back; WriteCompact frees the record when all are defaults.
    void ApplyCompact(const TQvRow& r, TAttribute& a) const;
    void WriteCompact(TQvRow& r, const TAttribute& a) const;
    void WriteCompactStyle(TQvRow& r, const TStyle& s) const;
    void WriteCompactFold(TQvRow& r, const TRowFoldFields& f, bool bOwnNodeId, bool bOwnTempNodeId) const;
    void WriteCompactBraces(TQvRow& r, const TAttribute& a) const;
    void WriteCompactBraces(TQvRow& r, const QString& b1, const QString& b2, const QString& b3) const;
    static TRowFoldFields FoldFieldsOf(const TAttribute& a) noexcept;
    static void PutFoldFields(TAttribute& a, const TRowFoldFields& f) noexcept;
    // True when every field of a outside the compact record and the flag words has its default value.
    static bool FitsCompact(const TAttribute& a) noexcept;
    void NoteStyleBit(std::int64_t Index, const TStyle& s) noexcept {
        if (s.GetValue(kStyleCachedBit) && Index >= FStyleBound) FStyleBound = Index + 1;
    }
    // The analysis thread may attach an attribute (SetLineStyle) while this thread reads without the lock.
    static TAttribute* AttrOf(const TQvRow& r) noexcept {
        return std::atomic_ref<TAttribute*>(const_cast<TAttribute*&>(r.FAttr)).load(std::memory_order_acquire);
    }
    // Flag words are read without the lock on this thread and written under it from either thread (SetRowFlag),
    // so both sides use atomic access.
    static std::uint32_t& FlagWord(TQvRow& r) noexcept { return r.FAttr ? r.FAttr->FBooleanArray : r.FFlags; }
    static std::uint16_t& Flags2(TQvRow& r) noexcept { return r.FAttr ? r.FAttr->FBooleanArray2 : r.FFlags2; }
    void StoreFlags(TQvRow& r, std::uint32_t v) const noexcept {
        // Of the first flag word only the Wrapped bit tells a unit (the break before the row).
        if ((Flags(r) ^ v) & kWrappedMask) {
            HexSlotChanged(r);
            NoteTextEdit();
        }
        std::atomic_ref<std::uint32_t>(FlagWord(r)).store(v, std::memory_order_relaxed);
    }
    static std::uint32_t Flags(const TQvRow& r) noexcept {
        const TAttribute* a = AttrOf(r);
        std::uint32_t& w = const_cast<std::uint32_t&>(a ? a->FBooleanArray : r.FFlags);
        return std::atomic_ref<std::uint32_t>(w).load(std::memory_order_relaxed);
    }
    static std::uint16_t Flags2(const TQvRow& r) noexcept {
        const TAttribute* a = AttrOf(r);
        std::uint16_t& w = const_cast<std::uint16_t&>(a ? a->FBooleanArray2 : r.FFlags2);
        return std::atomic_ref<std::uint16_t>(w).load(std::memory_order_relaxed);
    }
    std::uint16_t DefaultLinefeedFlags() const noexcept;
    bool InRange(std::int64_t i) const noexcept { return i >= 0 && i < FRowCount; }
    void CheckPut(std::int64_t Index) const;
    QString ExpandIfOwned(const QString& S) const;
    void FixVisibleCount();
    void InsertRowAt(int Index, QStringView S, std::uint32_t flags, std::unique_ptr<TAttribute> A);
    void ReplaceRowText(int Index, QStringView S);
    // The row's text becomes its first `keep` units, then `insert`, then its units from `resume` on (lock taken).
    void EditRowText(int Index, qsizetype keep, QStringView insert, qsizetype resume);
    // Every row text an edit leaves passes here: one longer than a forced-wrap row is told to the editor, so that
    // a pasted, typed, replaced or restored long line gets the rows a loaded one gets.
    void NoteRowLength(int Index, qsizetype n)
    {
        if (FMemo && n > FMemo->ForcewrapLength()) FMemo->LongRowStored(Index, n);
    }
    void DropCache(const void* text) const noexcept;
    // The cached string of a row whose text moved within its block, found by its new place.
    void MoveCache(const void* from, const void* to) const noexcept;
    // A change of rows at or above the cached row of GetWrapIndex makes the cache useless.
    TRowChangeMarks RowChangeMarksOf(const TQvRow& r) const;
    void RowsChangedAt(std::int64_t Index) noexcept {
        HexRowsChanged(Index - 1);
        if (Index <= FWrapLine) FRealLine = FWrapLine = 0;
    }
    // Keeps FStyleBound above a row whose attribute now holds a valid highlighter state; lock held.
    void NoteStyleOf(std::int64_t Index, const TAttribute* a) noexcept {
        if (a && a->Style.GetValue(kStyleCachedBit) && Index >= FStyleBound) FStyleBound = Index + 1;
    }

    // Word-wrap internals.
    enum class WrapMember { Add, Insert, Put };
    int QuickLine(WrapMember m, int Index, const QString& ws, bool bSetFirstLineAsWrapped);
    int WrapByColumns(WrapMember m, int Index, const QString& ws, int W, bool F, bool bFirstWrapped);
    int WrapByPixels(WrapMember m, int Index, const QString& ws, bool bFirstWrapped);
    int PlacePiece(WrapMember m, int row, bool first, const QString& piece, bool bFirstWrapped);
    int FinishPut(int row);
    void ModifyRowAfterPut(int Index, bool bWrapped, bool bEnable);
    // Break unit after row r (0 when none): 13 CR, 10 LF, 12 CR LF or unmarked.
    int BreakUnitAfter(int r, bool binary) const noexcept;
    // ---- the hex offset index (QvMemoStringsHex.cpp) ----
    void HexSlotChanged(const TQvRow& r) const noexcept;   // a slot of the array, by address (others: nothing)
    std::int64_t HexUnitsOfRows(int from, int to, bool binary) const noexcept;
    std::int64_t HexBlockStart(int block, bool binary) const;   // the offset of row block * kHexBlockRows
    int HexBlockCount() const noexcept { return int((FRowCount + kHexBlockRows - 1) / kHexBlockRows); }
    // The block holding the row where offset `pos` (its units before it < pos) ends: the search start.
    int HexBlockBefore(std::int64_t pos, bool binary) const;
    mutable std::vector<std::int64_t> FHexStarts;
    mutable std::atomic<int> FHexValid{0};   // blocks 0..FHexValid-1 hold their offset
    // Units of each block; -1: to be counted again. Blocks from FHexCounted on are all to be counted.
    mutable std::vector<std::int64_t> FHexUnits;
    mutable std::atomic<int> FHexCounted{0};
    // Blocks whose rows changed since the last question, reported from either thread; when all are taken, a
    // change counts every block from its own on. FHexChanges counts the reports, so that a question that met
    // one while counting keeps its answer out of the index.
    static constexpr int kHexDirtySlots = 8;
    mutable std::array<std::atomic<int>, kHexDirtySlots> FHexDirty{};
    mutable std::atomic<unsigned> FHexChanges{0};
    void HexDrainDirty() const noexcept;
    mutable bool FHexBinary = false;
    const TQvTextMeasure& Measure() const;
    int SpaceWidth() const;

    // Row-to-line counting from a reference row.
    int CountLineFrom(int refRow, int refLine, int row) const;
    int FirstRowOfLine(int refRow, int refLine, int line) const;

    IQvMemoEditor* FMemo;
    mutable std::atomic<std::uint64_t> FTextEdits{0};
    mutable std::atomic<bool> FTextEditNoted{false};
    // Every primitive that changes the text passes here (see TextEdits).
    // (writers hold the store's lock, so a plain increment of the atomic is enough; a load of millions of rows
    // pays no locked instruction per row, and no call once the editor has the note)
    void NoteTextEdit() const noexcept
    {
        FTextEdits.store(FTextEdits.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        if (FMemo && !FTextEditNoted.load(std::memory_order_relaxed) &&
            !FTextEditNoted.exchange(true, std::memory_order_acq_rel))
            FMemo->TextEdited();
    }
    mutable TQvStoreLock FLock;
    TQvRow* FRows = nullptr;
    std::int64_t FRowCount = 0;
    std::int64_t FRowCapacity = 0;
    std::int64_t FGapStart = 0;   // row index before which the gap of FRowCapacity - FRowCount free slots lies
    std::uint32_t FCodePage = 0;
    bool FSaveBigUnicode = false;
    bool FSaveUTF = false;
    bool FSaveCodePage = false;
    bool FUseBOM = false;
    TSysTextType FSysTextType = sttWindows;
    int FVisibleCount = 0;
    int FLockCount = 0;
    int FRealLine = 0;
    int FWrapLine = 0;
    // Rows at and after this index hold no valid highlighter state; written under FLock, as the analysis thread
    // stores states too. Read without the lock only where a clear from a row at or past it has nothing to do.
    struct TStyleBound {
        std::atomic<std::int64_t> V{0};
        TStyleBound() = default;
        TStyleBound(const TStyleBound& o) noexcept : V(std::int64_t(o)) {}
        TStyleBound& operator=(const TStyleBound& o) noexcept { return *this = std::int64_t(o); }
        operator std::int64_t() const noexcept { return V.load(std::memory_order_relaxed); }
        TStyleBound& operator=(std::int64_t v) noexcept
        {
            V.store(v, std::memory_order_relaxed);
            return *this;
        }
        TStyleBound& operator+=(std::int64_t n) noexcept { return *this = std::int64_t(*this) + n; }
        TStyleBound& operator-=(std::int64_t n) noexcept { return *this = std::int64_t(*this) - n; }
    };
    TStyleBound FStyleBound;
    std::int64_t FCurrentStreamPos = 0;
    std::int64_t FSize = 0;
    std::int64_t FTotalHexCount = 0;
    QString FFileName;
    double FFileDateTime = 0;
    double FTempFileDateTime = 0;
    QString FFileStampPath;
    TFileStamp FFileStamp, FSeenFileStamp;
    bool FMonitorLogFile = false;
    bool FIllegalControlCodes = false;
    std::int64_t FDecodeFailures = 0;
    std::int64_t FKeptBytes = 0;
    // A file in a page that switches state (ISO-2022, HZ, UTF-7): its bytes, and the digest of what a save of the
    // text as loaded writes. A save that would write the same again writes the file's own bytes: the same text
    // may be written with other escapes, and an unedited document keeps the file as it was.
    QByteArray FStatefulFileBytes, FStatefulSaveDigest;
    void KeepStatefulFileBytes(QIODevice& Stream, qint64 From);
    bool FInString = false;
    bool FAddToLastLine = false;
    bool FAddToStringList = false;
    mutable std::unique_ptr<TAttribute> FScratch;            // answer of GetLineAttribute outside the rows
    // Compact records in chunks of 1,024 (no copy on growth, no spare half), their free numbers, and the pools of
    // interned states and bracket strings. Guarded by FLock; mutable because the const readers of the thread
    // side may turn a row's record into its object.
    mutable std::vector<std::unique_ptr<TCompactSlot[]>> FCompactChunks;
    mutable std::uint32_t FCompactUsed = 1;                  // number 0 means "no record"
    mutable std::vector<std::uint32_t> FCompactFree;
    mutable std::vector<std::unique_ptr<TMarksSlot[]>> FMarkChunks;   // null where no row was changed, but for the
                                                                      // chunk of the next number after a load
    mutable TInternPool<TStyle> FStylePool;
    mutable TInternPool<TBraceStrings> FBracePool;
    mutable std::unique_ptr<TQvTextMeasure> FMeasure;
    std::unique_ptr<TQvRowArena> FArena;                     // set while a large file loads
    static constexpr qint64 kArenaMinFileSize = qint64(4) << 20;

    // Recently read rows, keyed by their text buffer: a repeated Get of a row costs no allocation.
    struct CacheEntry {
        const void* key = nullptr;
        QString text;
    };
    static constexpr int kCacheSize = 64;
    mutable std::array<CacheEntry, kCacheSize> FCache;
    // The cached string of a row block edited where it lies follows the edit, or is dropped.
    void EditCache(const void* text, qsizetype at, qsizetype removed, QStringView insert) const;
};
