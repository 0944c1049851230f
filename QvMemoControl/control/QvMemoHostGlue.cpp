// The editor control's side of the store, undo and analysis-thread interfaces.
#include "QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/store/QvMemoWrapHelpers.h"
#include "QvMemoControl/analysis/bkthread.h"

#include "platform/MessageBoxTexts.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

// ---- store reactions ----

QV_TYPING_PATH void TQvCustomMemo::DetachLinesChange()
{
    Store().OnChange = nullptr;   // a split slave's edits notify through the shared store
}

QV_TYPING_PATH void TQvCustomMemo::AttachLinesChange()
{
    Store().OnChange = [this](TObject*) { OnLinesChanged(); };
}

int TQvCustomMemo::ToRealStringPos(int column, const QString& text) const
{
    return QvToRealStringPos(column, text, FTabSize);
}

bool TQvCustomMemo::LineHidden(int row) const
{
    return row >= 0 && row < LineCount() && Store().GetHiddenLine(row);
}

// The undo records' form: the nearest visible line at or above `row`.
int TQvCustomMemo::GetPrevVisibleLine(int row) const
{
    return LineHidden(row) ? GetPrevVisibleLine(row, row - 1) : row;
}

void TQvCustomMemo::ReadLanguageValue(const QString& section, const QString& key, QString& value)
{
    if (OnMemoReadLanguageValue) OnMemoReadLanguageValue(this, section, key, value);
}

void TQvCustomMemo::ShowMessage(const QString& text)
{
    if (FClosing || !isVisible()) return;
    QMessageBox box(QMessageBox::Information, MessageBoxTexts::Text(MessageBoxTexts::mbtInformation), text,
                    QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(MessageBoxTexts::Text(MessageBoxTexts::mbtOK));
    box.exec();
}

// ---- the store through the editor ----

QV_TYPING_PATH int TQvCustomMemo::LineCount() const
{
    return FLines ? int(Store().GetCount()) : 0;
}

QV_TYPING_PATH QString TQvCustomMemo::LineText(int row) const
{
    return (row >= 0 && row < LineCount()) ? Store().Get(row) : QString();
}

void TQvCustomMemo::SetLineText(int row, const QString& text)
{
    if (row >= 0 && row < LineCount()) {
        Store().SetLineString(row, text);
        NoteWrapRows(row, row);
    }
}

QString TQvCustomMemo::GetUnwrappedLine(int row) const
{
    int n = 0;
    return Store().GetUnwrappedLine(row, n);
}

void TQvCustomMemo::InsertLineSilent(int row, const QString& text)
{
    Store().InsertSilent(row, text);
    NoteWrapRows(row - 1, row);
}

void TQvCustomMemo::DeleteLogicalLineSilent(int row)
{
    if (row >= 0 && row < LineCount()) {
        Store().DeleteSilent(row, true);
        NoteWrapRows(row - 1, row);
    }
}

bool TQvCustomMemo::LineEnabled(int row) const
{
    return Store().RowEnabled(row);
}

void TQvCustomMemo::SetLineEnabled(int row, bool value)
{
    if (row >= 0 && row < LineCount()) Store().ModifyLineAttribute(row, [value](TAttribute& a) { a.Enabled = value; });
}

int TQvCustomMemo::LineDiffKind(int row) const
{
    return (row >= 0 && row < LineCount()) ? Store().GetLineAttributeObject(row)->TextDiffKind : 0;
}

void TQvCustomMemo::SetLineDiffKind(int row, int kind)
{
    if (row >= 0 && row < LineCount())
        Store().ModifyLineAttribute(row, [kind](TAttribute& a) { a.TextDiffKind = std::int8_t(kind); });
}

int TQvCustomMemo::TotalHexCount() const
{
    return int(Store().TotalHexCount());
}

void TQvCustomMemo::SetTotalHexCount(int value)
{
    Store().SetTotalHexCount(value);
}

void TQvCustomMemo::GetHexCount()
{
    Store().GetHexCount();
}

// ---- analysis thread: locked readers and writers of the store ----

int TQvCustomMemo::LineCountFromThread()
{
    std::lock_guard g(Store().LockObject());
    return int(Store().GetCount());
}

QString TQvCustomMemo::GetLineStringFromThread(int index)
{
    return Store().GetLineStringFromThread(index);
}

QString TQvCustomMemo::GetUnwrappedLineFromThread(int index, int& rows)
{
    QString s = Store().GetUnwrappedLineFromThread(index, rows);
    rows = std::max(1, rows);
    return s;
}

TAttribute TQvCustomMemo::GetLineAttributesFromThread(int index)
{
    // The thread's side: the shared copies of the halt and closing flags, not the plain fields.
    if (FBkState.HaltBkThread || FBkState.Closing) return TAttribute();
    return Store().GetLineAttributeFromThread(index);
}

void TQvCustomMemo::SetTempNodeFromThread(int index, const TAttribute& a)
{
    if (index < 0 || index >= LineCountFromThread()) return;
    Store().ModifyLineAttribute(index, [&a](TAttribute& d) {
        std::atomic_ref<std::uint32_t>(d.FBooleanArray)
            .store((d.Word() & ~kBkTempBitsMask) | (a.Word() & kBkTempBitsMask), std::memory_order_relaxed);
        d.SetValue2(ab2TempNodeEndBefore, a.GetValue2(ab2TempNodeEndBefore));
        d.TempNodeLevel = a.TempNodeLevel;
        d.TempNodeTopIdNr = a.TempNodeTopIdNr;
        d.TempNodeTopIdNrList = a.TempNodeTopIdNrList;
        d.ceTempListItem = a.ceTempListItem;
    });
}

void TQvCustomMemo::SetNodeTopIdNrFromThread(int index, int id)
{
    if (index >= 0 && index < LineCountFromThread())
        Store().ModifyLineAttribute(index, [id](TAttribute& d) { d.NodeTopIdNr = id; });
}

void TQvCustomMemo::SetLineFlagFromThread(int index, int bit, bool value)
{
    if (index >= 0 && index < LineCountFromThread()) Store().SetRowFlag(index, bit, value);
}

void TQvCustomMemo::ClearSpellListFromThread(int index)
{
    if (index >= 0 && index < LineCountFromThread())
        Store().ModifyLineAttribute(index, [](TAttribute& d) { d.SpellList.clear(); });
}

void TQvCustomMemo::SetTagIdFromThread(int index, int tagId)
{
    if (index >= 0 && index < LineCountFromThread())
        Store().ModifyLineAttribute(index, [tagId](TAttribute& d) { d.TagId = tagId; });
}

void TQvCustomMemo::ClearTempLineAttributes(int nStart, int nEnd)
{
    // A few thousand rows per lock: over a million rows the window thread waited up to 0.2 s for the text.
    Store().ClearTempFoldMarks(nStart, nEnd, kBkTempBitsMask, std::uint16_t(1u << ab2TempNodeEndBefore));
}

bool TQvCustomMemo::GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                             bool bCheckSpelling, bool bThread, bool bThreadInSync)
{
    return FScanner->GetUpLineStyleFromThread(LineNo, Start, Stop, Style, bCheckFolding, bCheckSpelling, bThread,
                                              bThreadInSync);
}

void TQvCustomMemo::SetLineStyleFromThread(int index, const TStyle& LineStyle)
{
    if (FBkState.Closing) return;
    FScanner->SetLineStyleFromThread(index, LineStyle);
}

void TQvCustomMemo::PublishSyntaxSnapshots()
{
    // One snapshot per distinct definition; kinds that fall back to the same definition share it.
    std::vector<std::pair<const TQvCustomMemoStyles*, std::shared_ptr<const TBkSyntax>>> made;
    const auto snapshot = [&made](const TQvCustomMemoStyles* d) -> std::shared_ptr<const TBkSyntax> {
        if (!d) return nullptr;
        for (const auto& [def, snap] : made)
            if (def == d) return snap;
        made.emplace_back(d, BkSyntaxFrom(*d));
        return made.back().second;
    };
    std::array<std::shared_ptr<const TBkSyntax>, kBkSyntaxKinds> table;
    for (int kind = 0; kind < kBkSyntaxKinds; ++kind) table[kind] = snapshot(FActive->StyleOfBlockKind(kind));
    std::lock_guard<std::recursive_mutex> g(FLock);
    FBkSyntaxByKind = std::move(table);
    FBkSyntax = FBkSyntaxByKind[kBkSyntaxMain];
    FBkSyntaxMulti = FActive->IsHtml() && FActive->HtmlMultiSyntax();
    FBkSyntaxGeneration = FActive->Generation();
    FBkSyntaxMainDef = FActive->SyntaxStyles();
    // A definition the syntax reader put straight into the slots reaches the thread's view of the editor here too.
    FBkState.HasStyles = FActive->SyntaxStyles() != nullptr;
    FBkState.HasStylesThread = SyntaxStylesThread() != nullptr;
}

bool TQvCustomMemo::SyntaxSnapshotsStale() const
{
    std::lock_guard<std::recursive_mutex> g(FLock);
    return FBkSyntaxGeneration != FActive->Generation() || FBkSyntaxMainDef != FActive->SyntaxStyles() ||
           FBkSyntaxMulti != (FActive->IsHtml() && FActive->HtmlMultiSyntax());
}

TStyle TQvCustomMemo::LineStartStyleFromThread(int line)
{
    TStyle st;
    ClearStyleRecord(st, false);
    if (line <= 0) return st;
    // The cached end state of the line above; uncached lines are scanned from the nearest cached one.
    int k = line - 1;
    bool cached = false;
    TStyle s = GetLineStyle(k, cached);
    while (!cached && k > 0) s = GetLineStyle(--k, cached);
    if (!cached) {
        ClearStyleRecord(s, false);
        k = -1;
    }
    for (int i = k + 1; i < line; ++i) {
        if (FBkState.Closing || FBkState.HaltBkThread) break;
        TStyle next = s;
        if (!GetUpLineStyleFromThread(i, 0, -1, next, false, false, true, false)) break;
        s = next;
    }
    return s;
}

std::shared_ptr<const TBkSyntax> TQvCustomMemo::GetSyntaxAtLineFromThread(int line, const TStyle&)
{
    bool multi;
    {
        std::lock_guard<std::recursive_mutex> g(FLock);
        multi = FBkSyntaxMulti;
    }
    // Outside a multi-language document no switching happens: the kind at every line start is scNone.
    int kind = scNone;
    if (multi) kind = LineStartStyleFromThread(line).Properties.ScriptType;
    std::lock_guard<std::recursive_mutex> g(FLock);
    return FBkSyntaxByKind[kind >= 0 && kind < kBkSyntaxMain ? kind : kBkSyntaxMain];
}

QString TQvCustomMemo::IdentifierAtCursorFromThread()
{
    // Caret from the published state, the line copied through the store's locked reader: the user may be
    // typing. The rule is the one IdentifierAtCursor applies on the user-interface thread.
    const int cx = FBkState.CurX, cy = FBkState.CurY;
    if (cx < 0 || cy < 0) return QString();
    return IdentifierInLine(Store().GetLineStringFromThread(cy), cx);
}

void TQvCustomMemo::CodeExplorerUpdate(bool bFullScan)
{
    if (FOnCodeExplorerUpdate) FOnCodeExplorerUpdate(nullptr, bFullScan);
}

// ---- analysis thread: hand-overs on the user-interface thread ----

void TQvCustomMemo::UpdateCodeExplorerTagsList(bool bNew, const QStringList& tags, bool& bReturn)
{
    if (FClosing) return;
    FCodeExplorerTagsList = tags;
    if (IsJSON() && FTimers->JSONTimer->isActive()) FTimers->JSONTimer->stop();
    // The host answers whether it took the list; the thread keeps asking until it does.
    if (OnUpdateCodeExplorerTagsList) OnUpdateCodeExplorerTagsList(this, FCodeExplorerTagsList, bNew, bReturn);
}
