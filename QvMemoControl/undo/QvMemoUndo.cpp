// The undo list, the common frame of every record and the group markers.
#include "QvMemoUndo.h"
#include "common/QvHotPath.h"
#include "QvMemoUndoMarkers.h"

#include "platform/Exception.h"

#include <algorithm>
#include <exception>

namespace {

// The program's own Exception carries a ready Qt string. Other standard exceptions give bytes from
// what(), which are read as UTF-8.
QString ErrorText(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}

// Only markers are asked about: an edit record answers without the cost of a cast.
// Inline: a template takes no section of its own, and Add asks it of every typed character's record.
template <class T>
[[gnu::always_inline]] inline bool Is(const TUndo* r) {
    return r && r->IsMarker() && dynamic_cast<const T*>(r) != nullptr;
}

} // namespace

// ---- TUndo ----

QV_TYPING_PATH void TUndo::InitData(IQvMemoUndoHost* aMemo, int APos0, int APos, int curx0, int cury0, int curx, int cury,
                     const QString& AText, bool bColumn) {
    // A record starts with no abbreviation and no selection. -1 stands for "not set", and Frame
    // and OldSelectionRows test the Y values for it before converting a position. Because the
    // selection is reset here, SetSelection has to come after InitData.
    FAllLines = false;
    FExpandAbbreviation = false;
    FExpandAbbreviationStart = -1;
    FExpandAbbreviationEnd = -1;
    FExpandAbbreviationTabs = 0;
    FInsideAbbreviation = false;
    FSavePoint = false;
    SetUndoData(aMemo, APos0, APos, curx0, cury0, curx, cury, AText, bColumn);
    FAddedLines = 0;
    FUndoSelStartX = FUndoSelStartY = FUndoSelEndX = FUndoSelEndY = -1;
    FOldUndoSelStartX = FOldUndoSelStartY = FOldUndoSelEndX = FOldUndoSelEndY = -1;
    FDiffEnabledLocal = FDiffEnabledRemote = true;
    FDiffKindLocal = FDiffKindRemote = 0;
}

// Stores where the edit began (X0, Y0) and ended (X, Y), with its text. Positions are kept
// unwrapped, so a record stays valid when the wrap width changes between the edit and its undo.
QV_TYPING_PATH void TUndo::SetUndoData(IQvMemoUndoHost* aMemo, int APos0, int APos, int curx0, int cury0, int curx, int cury,
                        const QString& AText, bool bColumn) {
    FMasterMemo = aMemo;
    // A record made in the slave half of a split view is filed under its partner, while the
    // positions below are still converted by the editor that supplied them.
    if (aMemo && aMemo->IsSplitSlave() && aMemo->SplitPartner())
        FMasterMemo = aMemo->SplitPartner();
    QvAssignShared(FUndoText, AText);
    if (aMemo) {
        aMemo->GetUnwrappedPos(curx0, cury0);
        aMemo->GetUnwrappedPos(curx, cury);
    }
    // Each position is stored twice. Frame turns the plain fields into wrapped rows while a step
    // runs, and the FOld copies keep the unwrapped values meanwhile.
    FUndoCurX0 = FOldUndoCurX0 = curx0;
    FUndoCurY0 = FOldUndoCurY0 = cury0;
    FUndoCurX = FOldUndoCurX = curx;
    FUndoCurY = FOldUndoCurY = cury;
    FUndoPos0 = APos0;
    FUndoPos = APos;
    FAddedLines = 0;
    FColumn = bColumn;
}

QV_TYPING_PATH bool TUndo::IsMarker() const { return false; }

// Makes the short display form of a text: at most 16 characters, then "..." if more followed, with
// line breaks shown as [CRLF]. For example "ab\r\ncd" becomes "ab[CRLF]cd".
QV_TYPING_PATH void TUndo::SetActionText(const QString& value) {
    // A typed character's record: a short text without CR is its own display form, kept shared, without the
    // library's cut and search (code the insertion runs nowhere else, bound lazily on a process's first record).
    if (value.size() <= 16 && std::find(value.cbegin(), value.cend(), QChar(u'\r')) == value.cend()) {
        QvAssignShared(FActionText, value);
        return;
    }
    // The cut comes before the replacement, so the result can be longer than 19 characters once
    // breaks are spelled out.
    QString s = value.left(16);
    if (value.length() > 16)
        s += QStringLiteral("...");
    // Most texts hold no CR: the two searches (and their matcher set-up) cost every new record a few hundred
    // instructions of code it runs nowhere else.
    if (s.contains(u'\r')) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("[CRLF]"));
        // This catches a lone CR, including one whose LF was lost when the text was cut at 16
        // characters. It must follow the pair replacement, or each pair would leave its LF behind.
        s.replace(QChar(u'\r'), QStringLiteral("[CRLF]"));
    }
    FActionText = s;
}

// Chooses the half of a split view to work in: the partner if it has the focus or something to
// copy, otherwise the stored editor. The result is null while the record has no editor.
QV_TYPING_PATH IQvMemoUndoHost* TUndo::Memo() const {
    IQvMemoUndoHost* m = FMasterMemo;
    if (m) {
        IQvMemoUndoHost* partner = m->SplitPartner();
        if (partner && (partner->HasFocus() || partner->CanCopy()))
            return partner;
    }
    return m;
}

// Copies a record for use in another editor. AItem must be a different record, because the list of
// disabled lines is emptied before it is refilled from the source.
void TUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    FAction = AItem.FAction;
    FActionText = AItem.FActionText;  // already in display form
    FAllColumns = AItem.FAllColumns;
    FAddedLines = AItem.FAddedLines;
    FAllLines = AItem.FAllLines;
    FUndoCurX0 = AItem.FUndoCurX0;
    FUndoCurY0 = AItem.FUndoCurY0;
    FUndoCurX = AItem.FUndoCurX;
    FUndoCurY = AItem.FUndoCurY;
    FOldUndoCurX0 = AItem.FOldUndoCurX0;
    FOldUndoCurY0 = AItem.FOldUndoCurY0;
    FOldUndoCurX = AItem.FOldUndoCurX;
    FOldUndoCurY = AItem.FOldUndoCurY;
    FUndoSelStartX = AItem.FUndoSelStartX;
    FUndoSelStartY = AItem.FUndoSelStartY;
    FUndoSelEndX = AItem.FUndoSelEndX;
    FUndoSelEndY = AItem.FUndoSelEndY;
    FOldUndoSelStartX = AItem.FOldUndoSelStartX;
    FOldUndoSelStartY = AItem.FOldUndoSelStartY;
    FOldUndoSelEndX = AItem.FOldUndoSelEndX;
    FOldUndoSelEndY = AItem.FOldUndoSelEndY;
    FUndoPos0 = AItem.FUndoPos0;
    FUndoPos = AItem.FUndoPos;
    FUndoText = AItem.FUndoText;
    FColumn = AItem.FColumn;
    FDiffEnabledLocal = AItem.FDiffEnabledLocal;
    FDiffEnabledRemote = AItem.FDiffEnabledRemote;
    FDiffKindLocal = AItem.FDiffKindLocal;
    FDiffKindRemote = AItem.FDiffKindRemote;
    FDisabledLines.clear();
    // The entries are owned by their record, so each one is made anew instead of sharing the
    // pointer.
    for (const auto& d : AItem.FDisabledLines)
        AddDisabledLine(d->Line, d->Kind);
    FEndString = AItem.FEndString;
    FDiffSyncChange = AItem.FDiffSyncChange;
    FExpandAbbreviation = AItem.FExpandAbbreviation;
    FExpandAbbreviationEnd = AItem.FExpandAbbreviationEnd;
    FExpandAbbreviationStart = AItem.FExpandAbbreviationStart;
    FExpandAbbreviationTabs = AItem.FExpandAbbreviationTabs;
    FInsideAbbreviation = AItem.FInsideAbbreviation;
    FSavePoint = AItem.FSavePoint;
    FStartString = AItem.FStartString;
    FUnicodeText = AItem.FUnicodeText;
    FZipText = AItem.FZipText;
    FMasterMemo = AMemo;
    FMemo = AMemo;
}

// Moves the saved-state counter of the list, not of this record, which is why a const method can
// do it. Without an editor or a list nothing happens.
QV_TYPING_PATH void TUndo::ShiftSavePosIndex(int delta) const {
    if (delta == 0)
        return;
    IQvMemoUndoHost* memo = Memo();
    if (TQvUndoList* list = memo ? memo->InternalUndoList() : nullptr)
        list->SetSavePosIndex(list->SavePosIndex() + delta);
}

void TUndo::AddDisabledLine(int line, int kind) {
    auto d = std::make_unique<TDiffInfo>();
    d->Line = line;
    // The kind is stored in eight bits, so it has to lie within -128..127.
    d->Kind = std::int8_t(kind);
    d->Enabled = false;
    FDisabledLines.push_back(std::move(d));
}

// Inserts the recorded lines again as empty, disabled rows. Every insertion moves the rows below
// it, so the direction must suit the way the line numbers were recorded: numbers 2 and 5 that
// refer to the finished text need 2 inserted first. The record must have an editor.
void TUndo::PutBackDisabledLines(bool bFromLast) const {
    IQvMemoUndoHost* memo = Memo();
    const int n = int(FDisabledLines.size());
    for (int k = 0; k < n; ++k) {
        const TDiffInfo& d = *FDisabledLines[size_t(bFromLast ? n - 1 - k : k)];
        memo->InsertLineSilent(d.Line, QString());
        memo->SetLineDiffKind(d.Line, d.Kind);
        memo->SetLineEnabled(d.Line, false);
    }
}

void TUndo::RestoreDisabledLines(bool bFromLast, bool bAsInsert) const {
    IQvMemoUndoHost* memo = Memo();
    PutBackDisabledLines(bFromLast);
    // The rows are back by now; what follows only reports them, and is skipped if there were none
    // or the language server is not in step with the text.
    if (FDisabledLines.empty() || !memo->LSPSyncronized())
        return;
    for (const auto& d : FDisabledLines)
        if (bAsInsert)
            memo->LSPMemoChangeInsert(d->Line, d->Line, false);
        else
            memo->LSPMemoChangeSet(d->Line, d->Line, false);
    // One change event covers all the lines, after the last of them was reported.
    memo->FireMemoChange();
}

// Gives the recorded selection in wrapped rows through the parameters and leaves the stored values
// alone. An end whose Y is negative is passed on unconverted.
void TUndo::OldSelectionRows(int& sx, int& sy, int& ex, int& ey) const {
    sx = FOldUndoSelStartX;
    sy = FOldUndoSelStartY;
    ex = FOldUndoSelEndX;
    ey = FOldUndoSelEndY;
    if (sy >= 0)
        Memo()->GetWrappedPos(sx, sy);
    if (ey >= 0)
        Memo()->GetWrappedPos(ex, ey);
}

void TUndo::Undo() { Frame(true); }
void TUndo::Redo() { Frame(false); }

// Common course of a step: convert positions to rows, place the caret where the step starts, run
// the record, place the caret where it ends. Undo goes from (X, Y) to (X0, Y0) and redo the other
// way.
void TUndo::Frame(bool bUndo) {
    IQvMemoUndoHost* memo = Memo();
    if (!memo || !memo->IsFullEditor())
        return;
    memo->DetachLinesChange();
    // Runs on the normal way out and on an exception alike, so that the line-change notification
    // detached above is attached again and the positions are logical again for the next step.
    auto finish = [&] {
        RestoreLogicalPositions();
        memo->AttachLinesChange();
        if (!(bUndo && KeepsSelectionOnUndo()))
            memo->ClearSelection(true);
    };
    try {
        // The target is kept in logical form because the fields are about to be overwritten with
        // rows, and the record may change the wrapping before the target is needed.
        const int logicalX = bUndo ? FUndoCurX0 : FUndoCurX;
        const int logicalY = bUndo ? FUndoCurY0 : FUndoCurY;
        // Unwrapped, rows are lines: a step need not convert its four positions.
        if (!memo->PositionsAreRows()) {
            memo->GetWrappedPos(FUndoCurX0, FUndoCurY0);
            memo->GetWrappedPos(FUndoCurX, FUndoCurY);
            if (FUndoSelStartY >= 0)
                memo->GetWrappedPos(FUndoSelStartX, FUndoSelStartY);
            if (FUndoSelEndY >= 0)
                memo->GetWrappedPos(FUndoSelEndX, FUndoSelEndY);
        }

        // Looked up before the record runs. A hidden line also rules out the record's own caret
        // placement below.
        const bool hidden = memo->LineHidden(FUndoCurY0);
        if (hidden && FUndoText != QStringLiteral("\r"))
            memo->OpenNodesOnHiddenLine(FUndoCurY0);

        auto placeCaret = [&](int cx, int cy) {
            if (FColumn)
                cx = memo->ToRealCursorPos(cy, cx, QString());
            memo->SetTextCursor(cx, cy, false);
        };
        // A record that places its caret itself is spared the placement at its end and the one after it: the
        // caret is placed once a step (every placement is the caret's and the status's upkeep, its events and
        // the scroll check).
        const bool ownCaret = bUndo && !hidden && !FColumn && PlacesCaretOnUndo(memo);
        // The member is tested again after the record has run, so a record that could not place
        // its caret after all can clear it and get the normal placement.
        FOwnCaret = ownCaret;
        if (bUndo) {
            if (!ownCaret)
                placeCaret(FUndoCurX, FUndoCurY);
        } else {
            placeCaret(FUndoCurX0, FUndoCurY0);
        }

        const bool oldColumnMode = memo->ColumnMode();
        // The record has to run in the column mode it was made in. The user's mode is put back on
        // both ways out.
        memo->SetColumnModeField(FColumn);
        try {
            if (bUndo)
                PerformUndo();
            else
                PerformRedo();
        } catch (...) {
            memo->SetColumnMode(oldColumnMode);
            throw;
        }
        memo->SetColumnMode(oldColumnMode);

        int cx = logicalX, cy = logicalY;
        if (!memo->PositionsAreRows())   // asked again: the record may have wrapped the text
            memo->GetWrappedPos(cx, cy);
        if (!bUndo)
            placeCaret(cx, cy);
        else if (!KeepsSelectionOnUndo()) {
            // A record that placed its caret on the visible row it started from leaves nothing to place or to
            // look for.
            if (ownCaret && FOwnCaret && cy == FUndoCurY0 && memo->CurY() == cy && memo->CurX() == cx) {
            } else if (memo->LineHidden(cy)) {
                // The caret may not end on a folded row, so it goes to the end of the nearest
                // visible line before it.
                const int prev = memo->GetPrevVisibleLine(cy);
                memo->SetCurY(prev);
                memo->SetCurX(memo->LineText(prev).length());
            } else if (!(ownCaret && FOwnCaret && memo->CurX() == cx && memo->CurY() == cy)) {
                placeCaret(cx, cy);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---- TSelUndo ----

void TSelUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo) {
    TUndo::Assign(AItem, AMemo);
    // A source of another record type leaves the two flags as they are.
    if (auto* s = dynamic_cast<const TSelUndo*>(&AItem)) {
        FUndoBackspace = s->FUndoBackspace;
        FUndoDelChar = s->FUndoDelChar;
    }
}

// Takes the selection in wrapped rows and stores it unwrapped, in both the working and the FOld
// fields. Without an editor the values are stored as given.
void TSelUndo::SetSelection(IQvMemoUndoHost* aMemo, int StartX, int StartY, int EndX, int EndY) {
    FUndoSelStartX = StartX;
    FUndoSelStartY = StartY;
    FUndoSelEndX = EndX;
    FUndoSelEndY = EndY;
    if (aMemo) {
        aMemo->GetUnwrappedPos(FUndoSelStartX, FUndoSelStartY);
        aMemo->GetUnwrappedPos(FUndoSelEndX, FUndoSelEndY);
    }
    FOldUndoSelStartX = FUndoSelStartX;
    FOldUndoSelStartY = FUndoSelStartY;
    FOldUndoSelEndX = FUndoSelEndX;
    FOldUndoSelEndY = FUndoSelEndY;
}

// ---- multi-caret markers ----

void TMultiEditUndo::RestoreCursorList(IQvMemoUndoHost* memo) const {
    if (!memo)
        return;
    memo->SetMultiCursorList(FCursorList);
    // An empty list has already been handed to the editor above; the caret and selection then stay
    // where they are.
    if (FCursorList.isEmpty())
        return;
    // The last caret of the list also becomes the editor's own caret and selection.
    const TMultiCursorPos& last = FCursorList.last();
    memo->SetSelectionFields(last.aSelStartX, last.aSelStartY, last.aSelEndX, last.aSelEndY);
    memo->SetCurY(last.aCurY);
    memo->SetCurX(last.aCurX);
}

// ---- TQvUndoList ----

TQvUndoList::~TQvUndoList() {
    FMemo = nullptr;
    FMasterMemo = nullptr;
    FItems.clear();
    FSavePosIndex = 0;
    FPos = 0;
}

// The list is ordered newest first: index 0 is the latest record.
TUndo* TQvUndoList::Get(int Index) const {
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

void TQvUndoList::Delete(int Index) {
    // Called for its range check, which throws before the erase could touch an invalid position.
    Get(Index);
    FItems.erase(FItems.begin() + Index);
    RecountUncounted();
}

void TQvUndoList::Insert(int Index, std::unique_ptr<TUndo> Item) {
    if (!Item)
        return;
    // An index out of range is moved to the nearest end: with five records, -3 becomes 0 and 99
    // becomes 5.
    Index = std::clamp(Index, 0, Count());
    // The item has been moved from after this line, so the tests below read it back from the list.
    FItems.insert(FItems.begin() + Index, std::move(Item));
    if (Is<TMultiEditEndUndo>(FItems[size_t(Index)].get()) || Is<TMultiEditStartUndo>(FItems[size_t(Index)].get()) ||
        FUncounted > 0)
        RecountUncounted();
}

// Counts the records that the limit ignores, so that a multi-caret group weighs as one step,
// represented by its start marker. For the list end, e2, e1, start, e0 the result is 3, and the
// five records count as 2.
void TQvUndoList::RecountUncounted() {
    // Newest first: an end marker opens a group that its start marker (older) closes.
    FUncounted = 0;
    bool inGroup = false;
    for (const auto& r : FItems) {
        if (Is<TMultiEditEndUndo>(r.get())) {
            inGroup = true;
            ++FUncounted;
        } else if (Is<TMultiEditStartUndo>(r.get())) {
            inGroup = false;
        } else if (inGroup) {
            ++FUncounted;
        }
    }
}

void TQvUndoList::TrimToLimit() {
    // While a group is still being recorded its end marker is missing, and trimming could run
    // through the unfinished group.
    if (FLimit <= 0 || FMultiEditOpen)
        return;
    // Removes the oldest records from the back. A group goes as a whole, since half a group could
    // not be undone: its start marker lowers the counted number by one, and each further record
    // lowers Count and FUncounted together.
    while (Count() - FUncounted > FLimit && !FItems.empty()) {
        if (Is<TMultiEditStartUndo>(FItems.back().get())) {
            FItems.pop_back();
            while (!FItems.empty()) {
                const bool end = Is<TMultiEditEndUndo>(FItems.back().get());
                FItems.pop_back();
                --FUncounted;
                if (end)
                    break;
            }
        } else {
            FItems.pop_back();
        }
    }
    // If undone records were among those removed, the position must not point beyond the end.
    FPos = std::min(FPos, Count());
}

// Chooses between the halves of a split view as a record does, and remembers the choice in FMemo,
// which Clear uses for its notification.
IQvMemoUndoHost* TQvUndoList::Memo() {
    IQvMemoUndoHost* m = FMasterMemo;
    if (m) {
        IQvMemoUndoHost* partner = m->SplitPartner();
        if (partner && (partner->HasFocus() || partner->CanCopy()))
            m = partner;
    }
    FMemo = m;
    return m;
}

// The smallest limit is 10, so 0 or 5 gives 10. A value different from the current limit also
// empties the history.
void TQvUndoList::SetLimit(int value) {
    if (value == FLimit)
        return;
    FLimit = std::max(value, 10);
    Clear();
}

void TQvUndoList::Clear() {
    FItems.clear();
    FUncounted = 0;
    FMultiEditOpen = false;
    FNewestRedone = false;
    FSavePos = 0;
    FSavePosIndex = 0;
    FPos = 0;
    if (FMemo) {
        try {
            FMemo->UndoChange();
        } catch (const std::exception&) {
            // An editor that fails to take the notification is forgotten, and clearing still
            // succeeds.
            FMemo = nullptr;
        }
    }
}

// Flattened: the deque's insertion is a template, which takes no section of its own.
QV_TYPING_PATH [[gnu::flatten]] int TQvUndoList::Add(std::unique_ptr<TUndo> Item) {
    if (!Item)
        return -1;
    // Changes that an undo or redo makes to the text arrive here too. Recording them would add new
    // steps and drop the redo records.
    if (FIsPerforming)
        return -1;
    if (!Item->MasterMemo())
        Item->SetMasterMemo(FMasterMemo);

    if (IQvMemoUndoHost* master = Item->MasterMemo(); master && master->ClipTabs() > 0) {
        if (master->ClipTabIndex() <= master->ClipTabs())
            Item->SetInsideAbbreviation(true);
        else
            master->ExitExpandClip();
    }

    // A redone record takes no keystroke over: the state it leads to (the saved one, say) stays a step of its own.
    const bool redone = FNewestRedone;
    FNewestRedone = false;
    // The newest record may absorb the new one, as with consecutive typing, but not while undone
    // records lie in front of it. A merged record adds no step: the limit and the saved-state
    // counter are untouched.
    if (!redone && !FItems.empty() && FPos == 0 && FItems.front() && FItems.front()->Append(Item.get()))
        return -1;

    const bool dropped = FPos > 0;
    // FPos counts the undone records at the front. A new edit makes them impossible to redo, so
    // they go: with FPos 2, the two newest records are removed.
    while (FPos > 0 && !FItems.empty()) {
        FItems.pop_front();
        --FPos;
    }
    FPos = 0;
    // The dropped records may have included group markers or members.
    if (dropped)
        RecountUncounted();

    if (!Item->UnicodeText().isEmpty())
        Item->SetActionText(Item->UnicodeText());
    else if (!Item->EndString().isEmpty())
        Item->SetActionText(Item->StartString() + QStringLiteral(" ... ") + Item->EndString());
    else if (!Item->StartString().isEmpty())
        Item->SetActionText(Item->StartString());
    else if (!Item->UndoText().isEmpty())
        Item->SetActionText(Item->UndoText());

    if (Is<TScriptStartUndo>(Item.get())) {
        FScriptUndo = true;
        FItems.push_front(std::move(Item));
    } else if (Is<TScriptEndUndo>(Item.get())) {
        FScriptUndo = false;
        // The end marker is not stored; it just closes the script. The start marker holds all its
        // records.
        return 0;
    } else if (FScriptUndo && !FItems.empty() && Is<TScriptStartUndo>(FItems.front().get())) {
        // Script records are appended in the order they happen, oldest first, unlike the main
        // list. They return early, so a script of any length takes one place in the limit and one
        // step in the saved-state counter.
        static_cast<TScriptStartUndo*>(FItems.front().get())->Items().push_back(std::move(Item));
        return 0;
    } else if (Is<TMultiEditStartUndo>(Item.get())) {
        // The start marker is the record of its group that counts towards the limit; the members
        // and the end marker go to FUncounted.
        FMultiEditOpen = true;
        FItems.push_front(std::move(Item));
    } else {
        if (Is<TMultiEditEndUndo>(Item.get()))
            FMultiEditOpen = false, ++FUncounted;
        else if (FMultiEditOpen)
            ++FUncounted;
        FItems.push_front(std::move(Item));
    }

    if (Count() > 0 && FLimit > 0 && Count() - FUncounted > FLimit)
        TrimToLimit();

    IQvMemoUndoHost* notify = FMasterMemo ? FMasterMemo : FItems.front()->MasterMemo();
    if (notify)
        notify->UndoChange();

    // At -1000 or below, the state with counter 0 lay among the undone records just dropped, so it
    // can no longer be reached. -10000 keeps the counter far from the -1000 that redo turns into
    // 0.
    if (FSavePosIndex <= -1000)
        FSavePosIndex = -10000;
    else
        ++FSavePosIndex;
    ++FSavePos;
    return 0;
}

// Going back past 0 jumps to -1000 instead of -1. With -1, one new edit would count up to 0 again
// although the text differs. Two undos from 0 give -1000 and -1001.
void TQvUndoList::StepUndoSavePos() {
    FSavePosIndex = FSavePosIndex == 0 ? -1000 : FSavePosIndex - 1;
}

// Reverses StepUndoSavePos exactly: -1001 becomes -1000, and -1000 becomes 0.
void TQvUndoList::StepRedoSavePos() {
    FSavePosIndex = FSavePosIndex == -1000 ? 0 : FSavePosIndex + 1;
}

void TQvUndoList::Fail(IQvMemoUndoHost* memo, const QString& message) {
    memo->ShowMessage(message);
    // The text may be half changed: never let the document read as saved.
    memo->ClearAndSetModified(true, false);
}

void TQvUndoList::WriteDebug(IQvMemoUndoHost* memo, const QString& kind, const QString& action,
                             const QString& text) {
    if (!memo->HasDebugWrite())
        return;
    // The text is filled in by the last call, so a percent sign with a digit in it is not taken
    // for a placeholder.
    memo->DebugWrite(QStringLiteral(">TUndo.%1 %2 {x=%3, y=%4} : %5")
                         .arg(kind, action)
                         .arg(memo->CurX())
                         .arg(memo->CurY())
                         .arg(text),
                     false);
}

// Undoes the record at FPos and moves FPos one towards the older records. An end marker makes the
// whole group follow, and a script marker undoes the records it holds.
void TQvUndoList::Undo() {
    IQvMemoUndoHost* memo = Memo();
    // With FRecordEditors set, each record is undone in the editor it belongs to instead of the
    // one now in use.
    if (FRecordEditors && FPos >= 0 && FPos < Count() && Get(FPos)->MasterMemo())
        memo = Get(FPos)->MasterMemo();
    if (!memo || !memo->IsFullEditor() || FPos < 0 || FPos >= Count())
        return;
    const int oldSavePos = FSavePos, oldSavePosIndex = FSavePosIndex, oldPos = FPos;
    const bool autoIndent = memo->AutoIndent();
    TUndo* item = nullptr;
    bool marker = false;
    try {
        memo->SetAutoIndent(false);
        FIsPerforming = true;
        item = FItems[size_t(FPos)].get();   // inside the list: tested above
        item->SetMasterMemo(memo);
        // Asked once: an edit record (nearly every step) is none of the group markers tested below.
        marker = item->IsMarker();
        // These three markers stand for a group, which is handled further down once the position
        // has moved past the marker.
        if (!marker || (!Is<TScriptStartUndo>(item) && !Is<TMacroEndUndo>(item) && !Is<TMultiEditEndUndo>(item)))
            item->Undo();
        ++FPos;
        StepUndoSavePos();
        FIsPerforming = false;
        memo->SetAutoIndent(autoIndent);
    } catch (const std::exception&) {
        FIsPerforming = false;
        memo->SetAutoIndent(autoIndent);
        // Without an item the text has not been touched, so the counters are put back and no
        // message is shown. Otherwise the failing record stays at FPos and the text may be half
        // changed.
        if (!item) {
            FSavePos = oldSavePos;
            FSavePosIndex = oldSavePosIndex;
            FPos = oldPos;
            return;
        }
        QString text = UndoErrorMessage;
        memo->ReadLanguageValue(QStringLiteral("Messages"), QStringLiteral("172"), text);
        Fail(memo, text);
        return;
    }

    if (memo->TextDiffMode() && item->DiffSyncChange())
        FTextDiffInSync = !FTextDiffInSync;

    if (marker && Is<TMacroEndUndo>(item)) {
        UndoMacroGroup(memo, autoIndent, false);
    } else if (auto* end = marker ? dynamic_cast<TMultiEditEndUndo*>(item) : nullptr) {
        memo->SetMultiEditMode(true);
        end->RestoreCursorList(memo);
        UndoMacroGroup(memo, autoIndent, true);
    } else if (marker && Is<TScriptStartUndo>(item)) {
        UndoScriptGroup(memo, item, autoIndent);
    } else {
        // The record's texts are made only for a debug line (read before the chained step moves on).
        const bool debug = memo->HasDebugWrite();
        const QString action = debug ? item->Action() : QString(), text = debug ? item->ActionText() : QString();
        // Read before UndoChange hands control to the editor; the record is not used after that.
        const bool chain = item->ChainsUndo();
        memo->UndoChange();
        if (chain)
            memo->Undo();
        if (debug)
            WriteDebug(memo, QStringLiteral("Undo"), action, text);
    }
}

// Runs from FPos towards older records up to the start marker, or to the end of the list if there
// is none. Each member is a step of its own for FPos and the saved-state counter. A failure stops
// at the failing record, with the newer members already undone.
void TQvUndoList::UndoMacroGroup(IQvMemoUndoHost* memo, bool bAutoIndent, bool bMultiEdit) {
    while (FPos < Count()) {
        TUndo* r = Get(FPos);
        const bool atStart = bMultiEdit ? Is<TMultiEditStartUndo>(r) : Is<TMacroStartUndo>(r);
        try {
            memo->SetAutoIndent(false);
            FIsPerforming = true;
            r->SetMasterMemo(memo);
            if (!atStart)
                r->Undo();
        } catch (const std::exception& e) {
            FIsPerforming = false;
            memo->SetAutoIndent(bAutoIndent);
            Fail(memo, ErrorText(e));
            return;
        }
        ++FPos;
        StepUndoSavePos();
        FIsPerforming = false;
        memo->SetAutoIndent(bAutoIndent);
        memo->UndoChange();
        if (atStart) {
            // The editor gets back the carets it had before the group's edits.
            if (bMultiEdit)
                static_cast<TMultiEditStartUndo*>(r)->RestoreCursorList(memo);
            return;
        }
        // A chained undo moves FPos itself; the loop reads it again and goes on from there.
        if (r->ChainsUndo())
            memo->Undo();
    }
    if (bMultiEdit)
        memo->Invalidate();
}

void TQvUndoList::UndoScriptGroup(IQvMemoUndoHost* memo, TUndo* marker, bool bAutoIndent) {
    auto& items = static_cast<TScriptStartUndo*>(marker)->Items();
    try {
        // Backwards, because the records are held oldest first and the last change has to be taken
        // back first.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            memo->SetAutoIndent(false);
            FIsPerforming = true;
            (*it)->Undo();
            FIsPerforming = false;
            memo->SetAutoIndent(bAutoIndent);
        }
    } catch (const std::exception& e) {
        FIsPerforming = false;
        memo->SetAutoIndent(bAutoIndent);
        Fail(memo, ErrorText(e));
        return;
    }
    memo->UndoChange();
}

// Redoes the record just before FPos, the one undone last.
void TQvUndoList::Redo() {
    IQvMemoUndoHost* memo = Memo();
    if (FRecordEditors && FPos > 0 && FPos <= Count() && Get(FPos - 1)->MasterMemo())
        memo = Get(FPos - 1)->MasterMemo();
    if (!memo || !memo->IsFullEditor() || FPos <= 0 || FPos > Count())
        return;
    // Tells the next Add not to merge its record into the one redone here.
    FNewestRedone = true;
    const bool autoIndent = memo->AutoIndent();
    memo->SetAutoIndent(false);
    FIsPerforming = true;
    // Unlike in Undo, the position and the counter move before the record runs, so a record that
    // fails still counts as redone.
    --FPos;
    StepRedoSavePos();
    TUndo* item = Get(FPos);
    item->SetMasterMemo(memo);
    if (memo->TextDiffMode() && item->DiffSyncChange())
        FTextDiffInSync = !FTextDiffInSync;

    if (Is<TMacroStartUndo>(item)) {
        RedoMacroGroup(memo, autoIndent, false);
    } else if (auto* start = item->IsMarker() ? dynamic_cast<TMultiEditStartUndo*>(item) : nullptr) {
        memo->SetMultiEditMode(true);
        start->RestoreCursorList(memo);
        RedoMacroGroup(memo, autoIndent, true);
    } else if (Is<TScriptStartUndo>(item)) {
        RedoScriptGroup(memo, item, autoIndent);
    } else {
        if (memo->HasDebugWrite())
            WriteDebug(memo, QStringLiteral("Redo"), item->Action(), item->ActionText());
        try {
            item->Redo();
        } catch (const std::exception& e) {
            FIsPerforming = false;
            memo->SetAutoIndent(autoIndent);
            Fail(memo, ErrorText(e));
            return;
        }
        FIsPerforming = false;
        memo->SetAutoIndent(autoIndent);
        const bool chain = item->ChainsRedo();
        memo->UndoChange();
        if (chain)
            memo->Redo();
    }
    FIsPerforming = false;
    memo->SetAutoIndent(autoIndent);
}

// Goes from the start marker towards newer records until the end marker. For end, e2, e1, start,
// all undone, FPos is 3 on entry; e1 and e2 are redone at 2 and 1, and the end marker is reached
// at 0.
void TQvUndoList::RedoMacroGroup(IQvMemoUndoHost* memo, bool bAutoIndent, bool bMultiEdit) {
    // Redo has switched to performing mode already. It is switched off here and on again for each
    // record, so that the notifications in between run in the normal state.
    FIsPerforming = false;
    memo->SetAutoIndent(bAutoIndent);
    while (FPos > 0) {
        --FPos;
        StepRedoSavePos();
        TUndo* r = Get(FPos);
        if (bMultiEdit ? Is<TMultiEditEndUndo>(r) : Is<TMacroEndUndo>(r)) {
            if (bMultiEdit)
                static_cast<TMultiEditEndUndo*>(r)->RestoreCursorList(memo);
            return;
        }
        try {
            memo->SetAutoIndent(false);
            FIsPerforming = true;
            r->SetMasterMemo(memo);
            r->Redo();
        } catch (const std::exception& e) {
            FIsPerforming = false;
            memo->SetAutoIndent(bAutoIndent);
            Fail(memo, ErrorText(e));
            return;
        }
        FIsPerforming = false;
        memo->SetAutoIndent(bAutoIndent);
        memo->UndoChange();
        if (r->ChainsRedo())
            memo->Redo();
    }
    if (bMultiEdit)
        memo->Invalidate();
}

void TQvUndoList::RedoScriptGroup(IQvMemoUndoHost* memo, TUndo* marker, bool bAutoIndent) {
    auto& items = static_cast<TScriptStartUndo*>(marker)->Items();
    try {
        // Forwards, in the order in which the script made the changes.
        for (auto& r : items) {
            memo->SetAutoIndent(false);
            FIsPerforming = true;
            r->Redo();
            FIsPerforming = false;
            memo->SetAutoIndent(bAutoIndent);
        }
    } catch (const std::exception& e) {
        FIsPerforming = false;
        memo->SetAutoIndent(bAutoIndent);
        Fail(memo, ErrorText(e));
        return;
    }
    memo->UndoChange();
}

// Removes U+0020 alone: a tab or other blank at the end stops the search, and a text of nothing
// but spaces becomes empty.
QString TrimTrailingSpaces(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}
