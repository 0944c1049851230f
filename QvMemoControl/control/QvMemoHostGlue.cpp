// The editor control's side of the store, undo and analysis-thread interfaces.
#include "QvMemo.h"

#include "QvMemoControl/QvMemoWrapHelpers.h"
#include "QvMemoControl/bkthread.h"

#include <QMessageBox>

// ---- store reactions ----

void TQvCustomMemo::LinesChanged(bool bRedraw, bool, bool bSetCaret)
{
    if (FClosing || !FLetRefresh) return;
    if (bSetCaret) {
        FCurY = std::clamp(FCurY, 0, std::max(0, LineCount() - 1));
        FBkState.CurY = FCurY;
    }
    if (FTopLine >= LineCount()) FTopLine = std::max(0, LineCount() - 1);
    ResizeScrollBars(false);
    if (OnChange) OnChange(this);
    if (bRedraw) Invalidate();
}

void TQvCustomMemo::DetachLinesChange()
{
    FLines->OnChange = nullptr;
}

void TQvCustomMemo::AttachLinesChange()
{
    FLines->OnChange = [this](TObject*) { LinesChanged(true, false, false); };
}

int TQvCustomMemo::ToRealStringPos(int column, const QString& text) const
{
    return QvToRealStringPos(column, text, FTabSize);
}

int TQvCustomMemo::FindLineBreak(const QString& W, int nMargin, int nOffset) const
{
    return QvFindLineBreak(W, nMargin, nOffset);
}

int TQvCustomMemo::FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const
{
    return QvFindLineBreakFromString(W, nMargin, nOffset);
}

bool TQvCustomMemo::LineHidden(int row) const
{
    return row >= 0 && row < LineCount() && Store().GetHiddenLine(row);
}

int TQvCustomMemo::GetPrevVisibleLine(int row) const
{
    while (row > 0 && LineHidden(row)) --row;
    return row;
}

void TQvCustomMemo::ReadLanguageValue(const QString& section, const QString& key, QString& value)
{
    if (OnMemoReadLanguageValue) OnMemoReadLanguageValue(this, section, key, value);
}

void TQvCustomMemo::ShowMessage(const QString& text)
{
    if (!FClosing && isVisible()) QMessageBox::information(this, QString(), text);
}

// ---- the store through the editor ----

int TQvCustomMemo::LineCount() const
{
    return FLines ? int(Store().GetCount()) : 0;
}

QString TQvCustomMemo::LineText(int row) const
{
    return (row >= 0 && row < LineCount()) ? Store().Get(row) : QString();
}

void TQvCustomMemo::SetLineText(int row, const QString& text)
{
    if (row >= 0 && row < LineCount()) Store().SetLineString(row, text);
}

QString TQvCustomMemo::GetUnwrappedLine(int row) const
{
    int n = 0;
    return Store().GetUnwrappedLine(row, n);
}

void TQvCustomMemo::InsertLineSilent(int row, const QString& text)
{
    Store().InsertSilent(row, text);
}

void TQvCustomMemo::DeleteLogicalLineSilent(int row)
{
    if (row >= 0 && row < LineCount()) Store().DeleteSilent(row, true);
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
    std::lock_guard<std::recursive_mutex> g(Store().LockObject());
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
    if (FHaltBkThread || FClosing) return TAttribute();
    return Store().GetLineAttributeFromThread(index);
}

void TQvCustomMemo::SetTempNodeFromThread(int index, const TAttribute& a)
{
    if (index < 0 || index >= LineCountFromThread()) return;
    Store().ModifyLineAttribute(index, [&a](TAttribute& d) {
        d.FBooleanArray = (d.FBooleanArray & ~kBkTempBitsMask) | (a.FBooleanArray & kBkTempBitsMask);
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
    std::lock_guard<std::recursive_mutex> g(Store().LockObject());
    const int n = int(Store().GetCount());
    if (nStart < 0) nStart = 0;
    if (nEnd < 0 || nEnd >= n) nEnd = n - 1;
    for (int i = nStart; i <= nEnd; ++i)
        Store().ModifyLineAttribute(i, [](TAttribute& d) {
            d.FBooleanArray &= ~kBkTempBitsMask;
            d.SetValue2(ab2TempNodeEndBefore, false);
            d.TempNodeLevel = -1;
            d.TempNodeTopIdNr = 0;
            d.TempNodeTopIdNrList.clear();
            d.ceTempListItem = ceNone;
        });
}

bool TQvCustomMemo::GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                             bool bCheckSpelling, bool bThread, bool bThreadInSync)
{
    return FScanner->GetUpLineStyleFromThread(LineNo, Start, Stop, Style, bCheckFolding, bCheckSpelling, bThread,
                                              bThreadInSync);
}

void TQvCustomMemo::SetLineStyleFromThread(int index, const TStyle& LineStyle)
{
    if (FClosing) return;
    FScanner->SetLineStyleFromThread(index, LineStyle);
}

std::shared_ptr<const TBkSyntax> TQvCustomMemo::GetSyntaxAtLineFromThread(int, const TStyle&)
{
    std::lock_guard<std::recursive_mutex> g(FLock);
    return FBkSyntax;
}

// ---- analysis thread: hand-overs on the user-interface thread ----

void TQvCustomMemo::UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight)
{
    if (FClosing) return;
    FLeftBrace = {xLeft, yLeft, 1};
    FRightBrace = {xRight, yRight, 1};
    Invalidate();
}

void TQvCustomMemo::UpdateFoldData(bool bRedraw)
{
    if (!FClosing && bRedraw) Invalidate();
}

void TQvCustomMemo::UpdateCodeExplorerTagsList(bool, const QStringList& tags, bool& bReturn)
{
    FCodeExplorerTagsList = tags;
    bReturn = true;
}
