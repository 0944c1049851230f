// The editor's undo list and the base of every undo record.
//
// TQvUndoList keeps records newest first: index 0 is the newest, indexes 0..Pos-1 are undone (redoable),
// the record at Pos is the next to undo. SavePosIndex is the signed distance from the saved state
// (0: as saved; -1000 one step before it, -1001 two; -10000 and below: the saved state is unreachable).
// Records store logical positions (columns and lines of the unwrapped text, counted from 0); the frame
// in TUndo::Undo/Redo turns them into word-wrap rows while the record's own step runs.
#pragma once

#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoUndoHost.h"

#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

// Getter (a reference: a test of a text copies nothing) and setter of a record property kept in the field F<Name>.
#define QV_UNDO_PROPERTY(Type, Name)                  \
    const Type& Name() const { return F##Name; }      \
    void Set##Name(Type value) { F##Name = value; }

// The same for a logical position field, whose writer also sets its restore copy FOld<Name>.
#define QV_UNDO_LOGICAL_PROPERTY(Name)                        \
    int Name() const { return F##Name; }                      \
    void Set##Name(int value) { F##Name = FOld##Name = value; }

// Declares the factory the list uses to copy a record through its parameterless constructor.
#define QV_UNDO_CLASS(Name) \
    std::unique_ptr<TUndo> NewInstance() const override { return std::make_unique<Name>(); }

class TUndo {
public:
    TUndo() = default;
    virtual ~TUndo() = default;
    TUndo(const TUndo&) = delete;
    TUndo& operator=(const TUndo&) = delete;

    // The constructor with data: a new record of class T filled by SetUndoData and the creation defaults.
    template <class T>
    static std::unique_ptr<T> Make(IQvMemoUndoHost* aMemo, int APos0, int APos, int curx0, int cury0, int curx,
                                   int cury, const QString& AText, bool bColumn) {
        auto r = std::make_unique<T>();
        r->InitData(aMemo, APos0, APos, curx0, cury0, curx, cury, AText, bColumn);
        return r;
    }

    // Fills a record made with the parameterless constructor (carets given in word-wrap rows).
    void SetUndoData(IQvMemoUndoHost* aMemo, int APos0, int APos, int curx0, int cury0, int curx, int cury,
                     const QString& AText, bool bColumn);

    // Offered the next record by the list; true: this record took it over and the new one is dropped.
    virtual bool Append(TUndo* NewUndo) { return false; }
    // Copy of another record of the same class for another editor.
    virtual void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo);
    virtual std::unique_ptr<TUndo> NewInstance() const = 0;
    // A group marker (macro, script, multi-caret bracket) rather than an edit.
    virtual bool IsMarker() const;

    // The common frame around PerformUndo / PerformRedo; called by the list only.
    virtual void Undo();
    virtual void Redo();

    // The list runs one more Undo (Redo) right after this record's: the halves of a drag move.
    virtual bool ChainsUndo() const { return false; }
    virtual bool ChainsRedo() const { return false; }

    IQvMemoUndoHost* MasterMemo() const { return FMasterMemo; }
    void SetMasterMemo(IQvMemoUndoHost* memo) { FMasterMemo = memo; }
    // The editor to work on now: the split partner when it has the focus or a selection.
    IQvMemoUndoHost* Memo() const;

    const QString& Action() const { return FAction; }
    const QString& ActionText() const { return FActionText; }
    // Keeps the first 16 characters (with "..." when longer) and shows line breaks as "[CRLF]".
    void SetActionText(const QString& value);

    QV_UNDO_PROPERTY(bool, AllColumns)
    QV_UNDO_PROPERTY(int, AddedLines)
    QV_UNDO_PROPERTY(bool, AllLines)
    // Caret and selection (logical); the writers also set the copy the frame restores after every step.
    QV_UNDO_LOGICAL_PROPERTY(UndoCurX0)
    QV_UNDO_LOGICAL_PROPERTY(UndoCurY0)
    QV_UNDO_LOGICAL_PROPERTY(UndoCurX)
    QV_UNDO_LOGICAL_PROPERTY(UndoCurY)
    QV_UNDO_LOGICAL_PROPERTY(UndoSelStartX)
    QV_UNDO_LOGICAL_PROPERTY(UndoSelStartY)
    QV_UNDO_LOGICAL_PROPERTY(UndoSelEndX)
    QV_UNDO_LOGICAL_PROPERTY(UndoSelEndY)
    QV_UNDO_PROPERTY(int, UndoPos0)
    QV_UNDO_PROPERTY(int, UndoPos)
    QV_UNDO_PROPERTY(QString, UndoText)
    QV_UNDO_PROPERTY(bool, Column)
    QV_UNDO_PROPERTY(bool, DiffEnabledLocal)
    QV_UNDO_PROPERTY(bool, DiffEnabledRemote)
    QV_UNDO_PROPERTY(int, DiffKindLocal)
    QV_UNDO_PROPERTY(int, DiffKindRemote)
    QV_UNDO_PROPERTY(QString, EndString)
    QV_UNDO_PROPERTY(bool, DiffSyncChange)
    QV_UNDO_PROPERTY(bool, ExpandAbbreviation)
    QV_UNDO_PROPERTY(int, ExpandAbbreviationEnd)
    QV_UNDO_PROPERTY(int, ExpandAbbreviationStart)
    QV_UNDO_PROPERTY(int, ExpandAbbreviationTabs)
    QV_UNDO_PROPERTY(bool, InsideAbbreviation)
    QV_UNDO_PROPERTY(bool, SavePoint)
    QV_UNDO_PROPERTY(QString, StartString)
    QV_UNDO_PROPERTY(QString, UnicodeText)
    QV_UNDO_PROPERTY(QString, ZipText)

    // What the editor's typing aids remembered before the change (the closers a pairing put in, each by its row
    // counted from the last one and its distance from the row's end), and the caret where the change's own undo
    // would leave another one (a pair taken by one Backspace): undo gives both back, so that a closer typed after
    // the undo steps over the remembered one as it did before the change.
    struct TTypingAidState {
        struct TCloser {
            int FromBottom = 0, FromEnd = 0;
            char16_t Ch = 0;
        };
        bool Kept = false;
        std::vector<TCloser> Closers;
        int CaretX = -1, CaretY = -1;
    };
    TTypingAidState& TypingAidState() { return FTypingAidState; }
    const TTypingAidState& TypingAidState() const { return FTypingAidState; }

    // Compare filler lines the change removed (owned).
    using TDiffInfoList = std::vector<std::unique_ptr<TDiffInfo>>;
    TDiffInfoList& DisabledLines() { return FDisabledLines; }
    const TDiffInfoList& DisabledLines() const { return FDisabledLines; }
    void AddDisabledLine(int line, int kind);

protected:
    // The record's own way to take the change back and to apply it again.
    virtual void PerformUndo() = 0;
    virtual void PerformRedo() = 0;
    // Undo keeps the selection that PerformUndo made (and leaves the caret where it put it).
    virtual bool KeepsSelectionOnUndo() const { return false; }
    // Undo places the caret itself, once, where the step leaves it (asked with the record's carets in rows of
    // the wrapped text): the frame then places none before PerformUndo and sets FOwnCaret, and places none after
    // it when PerformUndo left FOwnCaret set (it clears it unless it placed the caret) and the caret stands where
    // the frame would put it.
    virtual bool PlacesCaretOnUndo(IQvMemoUndoHost* memo) const { return false; }

    // Adds delta to the SavePosIndex of the editor's undo list.
    void ShiftSavePosIndex(int delta) const;
    // Re-inserts the compare filler lines of DisabledLines, in list order or from the last entry.
    void PutBackDisabledLines(bool bFromLast) const;
    // The same after a text change was taken back: a synchronised language server hears of each line (changed or
    // inserted) and of the change once.
    void RestoreDisabledLines(bool bFromLast, bool bAsInsert) const;
    // The selection from before the change, in rows of the wrapped text.
    void OldSelectionRows(int& sx, int& sy, int& ex, int& ey) const;
    // After a step: the caret and selection positions back to the logical ones the step's row conversions read.
    void RestoreLogicalPositions() noexcept
    {
        FUndoCurX0 = FOldUndoCurX0;
        FUndoCurY0 = FOldUndoCurY0;
        FUndoCurX = FOldUndoCurX;
        FUndoCurY = FOldUndoCurY;
        FUndoSelStartX = FOldUndoSelStartX;
        FUndoSelStartY = FOldUndoSelStartY;
        FUndoSelEndX = FOldUndoSelEndX;
        FUndoSelEndY = FOldUndoSelEndY;
    }

    QString FAction;
    QString FActionText;
    bool FAllColumns = false;
    int FAddedLines = 0;
    bool FAllLines = false;
    IQvMemoUndoHost* FMemo = nullptr;
    int FUndoCurX0 = 0, FUndoCurY0 = 0, FUndoCurX = 0, FUndoCurY = 0;
    int FOldUndoCurX0 = 0, FOldUndoCurY0 = 0, FOldUndoCurX = 0, FOldUndoCurY = 0;
    int FUndoSelStartX = -1, FUndoSelStartY = -1, FUndoSelEndX = -1, FUndoSelEndY = -1;
    int FOldUndoSelStartX = -1, FOldUndoSelStartY = -1, FOldUndoSelEndX = -1, FOldUndoSelEndY = -1;
    int FUndoPos0 = 0, FUndoPos = 0;
    QString FUndoText;
    bool FColumn = false;
    bool FDiffEnabledLocal = true, FDiffEnabledRemote = true;
    bool FOwnCaret = false;   // see PlacesCaretOnUndo
    int FDiffKindLocal = 0, FDiffKindRemote = 0;
    TDiffInfoList FDisabledLines;
    TTypingAidState FTypingAidState;
    QString FEndString;
    IQvMemoUndoHost* FMasterMemo = nullptr;
    bool FDiffSyncChange = false;
    bool FExpandAbbreviation = false;
    int FExpandAbbreviationEnd = -1, FExpandAbbreviationStart = -1;
    int FExpandAbbreviationTabs = 0;
    bool FInsideAbbreviation = false;
    bool FSavePoint = false;
    QString FStartString;
    QString FUnicodeText;
    QString FZipText;

private:
    void InitData(IQvMemoUndoHost* aMemo, int APos0, int APos, int curx0, int cury0, int curx, int cury,
                  const QString& AText, bool bColumn);
    void Frame(bool bUndo);
};

// Base of the records that restore a selection.
class TSelUndo : public TUndo {
public:
    void Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) override;
    // Stores a selection given in word-wrap rows, with its logical copy.
    void SetSelection(IQvMemoUndoHost* aMemo, int StartX, int StartY, int EndX, int EndY);

    QV_UNDO_PROPERTY(bool, UndoBackspace)
    QV_UNDO_PROPERTY(bool, UndoDelChar)

protected:
    bool FUndoBackspace = false;
    bool FUndoDelChar = false;
};

class TQvUndoList {
public:
    // Message 172 of the language file, shown when an undo step fails.
    static inline const QString UndoErrorMessage =
        QStringLiteral("We have encountered an undo error. The undo buffer has been cleared.");

    TQvUndoList() = default;
    virtual ~TQvUndoList();
    TQvUndoList(const TQvUndoList&) = delete;
    TQvUndoList& operator=(const TQvUndoList&) = delete;

    // Takes the record over. 0: stored (also into a script group, or an end-of-script marker);
    // -1: dropped (the list is performing, or the newest record merged it).
    int Add(std::unique_ptr<TUndo> Item);
    void Undo();   // one step; a group counts as one step
    void Redo();
    virtual void Clear();
    void Delete(int Index);
    // Puts a record in at Index (0: newest) as it stands, without merging or trimming (copying a history).
    void Insert(int Index, std::unique_ptr<TUndo> Item);

    int Count() const { return int(FItems.size()); }
    TUndo* Get(int Index) const;
    TUndo* Items(int Index) const { return Get(Index); }

    // A day's work: a small edit's record holds about 400 bytes (docs/performance.md), 4 MB for 10,000 steps.
    static constexpr int kDefaultLimit = 10000;
    int Limit() const { return FLimit; }
    // A different value clears the list; the limit is at least 10.
    void SetLimit(int value);

    QV_UNDO_PROPERTY(int, Pos)
    QV_UNDO_PROPERTY(int, SavePos)
    QV_UNDO_PROPERTY(int, SavePosIndex)
    QV_UNDO_PROPERTY(bool, ScriptUndo)
    QV_UNDO_PROPERTY(bool, TextDiffInSync)
    QV_UNDO_PROPERTY(bool, IsPerforming)
    // Each step works on the editor that made its record (the compare-mode list two editors share).
    QV_UNDO_PROPERTY(bool, RecordEditors)
    // The state now is the saved one: the next record starts a step of its own (no keystroke merges into the
    // record before it), so that undo comes back to the saved state.
    void EndMerging() { FNewestRedone = true; }
    IQvMemoUndoHost* MasterMemo() const { return FMasterMemo; }
    void SetMasterMemo(IQvMemoUndoHost* memo) { FMasterMemo = memo; }
    // The editor to work on now (also remembered in the list).
    IQvMemoUndoHost* Memo();

private:
    void StepUndoSavePos();
    void StepRedoSavePos();
    // Failure of a step: the message, then the list is emptied and the document marked modified.
    void Fail(IQvMemoUndoHost* memo, const QString& message);
    void UndoMacroGroup(IQvMemoUndoHost* memo, bool bAutoIndent, bool bMultiEdit);
    void UndoScriptGroup(IQvMemoUndoHost* memo, TUndo* marker, bool bAutoIndent);
    void RedoMacroGroup(IQvMemoUndoHost* memo, bool bAutoIndent, bool bMultiEdit);
    void RedoScriptGroup(IQvMemoUndoHost* memo, TUndo* marker, bool bAutoIndent);
    void WriteDebug(IQvMemoUndoHost* memo, const QString& kind, const QString& action, const QString& text);
    // The limit counts entries: a multi-caret group (start marker to end marker) is one entry and goes whole.
    void TrimToLimit();
    void RecountUncounted();

    std::deque<std::unique_ptr<TUndo>> FItems;
    int FPos = 0;
    IQvMemoUndoHost* FMemo = nullptr;
    bool FIsPerforming = false;
    int FLimit = kDefaultLimit;
    IQvMemoUndoHost* FMasterMemo = nullptr;
    int FSavePos = 0;
    int FSavePosIndex = 0;
    bool FScriptUndo = false;
    bool FTextDiffInSync = false;
    bool FRecordEditors = false;
    bool FMultiEditOpen = false;   // a multi-caret group is being recorded
    bool FNewestRedone = false;    // the last step was a redo, or a save: the next record starts a step of its own
    int FUncounted = 0;            // records inside multi-caret groups, end markers included
};

// Sets ChangeHistoryUndo or ChangeHistoryRedo for the lifetime of a record's step, also when it fails.
class TChangeHistoryScope {
public:
    TChangeHistoryScope(IQvMemoUndoHost* memo, bool bUndo) : FMemo(memo), FUndo(bUndo) { Set(true); }
    ~TChangeHistoryScope() { Set(false); }
    TChangeHistoryScope(const TChangeHistoryScope&) = delete;
    TChangeHistoryScope& operator=(const TChangeHistoryScope&) = delete;

private:
    void Set(bool v) { FUndo ? FMemo->SetChangeHistoryUndo(v) : FMemo->SetChangeHistoryRedo(v); }
    IQvMemoUndoHost* FMemo;
    bool FUndo;
};

// The text without its trailing space characters (code 32 only; tabs stay).
QString TrimTrailingSpaces(const QString& text);
