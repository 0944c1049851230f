// Undo and redo of the line commands.
#include "QvMemoUndoLines.h"

namespace QvMemoUndoLines {

// Turns a logical line number into its first screen row; GetWrappedPos rewrites both arguments in
// place. Records hold logical lines, so a step converts them again after its earlier edits have
// moved rows.
int LineRow(IQvMemoUndoHost* memo, int line)
{
    int x = 0, y = line;
    memo->GetWrappedPos(x, y);
    return y;
}

// Passes over wrapped continuation rows: if the line at row 4 goes on in rows 5 and 6, the result
// is 7. After the last line it is LineCount(), which the caller must test for.
int NextLineRow(IQvMemoUndoHost* memo, int row)
{
    ++row;
    while (row < memo->LineCount() && memo->RowIsWrapped(row)) ++row;
    return row;
}

// Counts spaces and tabs alone, so a no-break space ends the indent; a line of nothing but blanks
// comes back whole.
QString LeadingBlanks(const QString& s)
{
    int i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    return s.left(i);
}

void Report(IQvMemoUndoHost* memo, int row, bool bInsert)
{
    if (!memo->LSPSyncronized()) return;
    bInsert ? memo->LSPMemoChangeInsert(row, row, false) : memo->LSPMemoChangeSet(row, row, false);
}

// Detached store notification, the change-history flag, and the common ending, also on an exception.
class TLineStep {
public:
    TLineStep(IQvMemoUndoHost* memo, bool bUndo) : FMemo(memo), FHistory(memo, bUndo) { memo->DetachLinesChange(); }
    // The body runs before FHistory is destroyed, so the change-history flag is still set while
    // the memo is notified, reattached and redrawn.
    ~TLineStep()
    {
        if (FMemo->LSPSyncronized()) FMemo->FireMemoChange();
        FMemo->AttachLinesChange();
        if (FFirst >= 0) FMemo->ClearLineStylesFrom(FFirst);
        FMemo->LinesChangedRedraw();
    }
    TLineStep(const TLineStep&) = delete;
    TLineStep& operator=(const TLineStep&) = delete;
    // Keeps the smallest row touched, as styles are cleared from there on; FFirst stays -1 when
    // nothing was touched.
    void Touch(int row) { FFirst = FFirst < 0 ? row : std::min(FFirst, row); }

private:
    IQvMemoUndoHost* FMemo;
    TChangeHistoryScope FHistory;
    int FFirst = -1;
};

}  // namespace QvMemoUndoLines

using namespace QvMemoUndoLines;

// ---- TRemoveTrailingUndo ----

void TRemoveTrailingUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, true);
    const int row = LineRow(memo, FOldUndoCurY0);
    if (row >= memo->LineCount()) return;
    memo->SetLogicalLineText(row, memo->GetUnwrappedLine(row) + FUndoText);
    memo->ChangeLineHistory(row);
    if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(row, row, true);
    memo->Invalidate();
}

// Runs the command again instead of cutting FUndoText off, so the stored blanks serve undo alone.
void TRemoveTrailingUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    memo->RemoveTrailing(LineRow(memo, FOldUndoCurY0));
}

// ---- TSplitLinesUndo ----

void TSplitLinesUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TSplitLinesUndo*>(&AItem)) {
        FHardWrap = s->FHardWrap;
        FHardWrapIndent = s->FHardWrapIndent;
        FPoints = s->FPoints;
    }
}

QString TSplitLinesUndo::PointsText() const
{
    // Written digit by digit into one buffer: millions of breaks must not cost a string each.
    QString s;
    s.reserve(FPoints.size() * 12 + 100);
    // Digits come out lowest first and are copied backwards; the points (3, 11) and (4, 1) give
    // "3|11|4|1|".
    auto put = [&s](int v) {
        char16_t digits[12];
        int n = 0;
        // Negating as unsigned keeps the smallest int from overflowing.
        unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
        do {
            digits[n++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) s += u'-';
        while (n > 0) s += QChar(digits[--n]);
        s += u'|';
    };
    for (const TSplitPoint& p : FPoints) {
        put(p.Line);
        put(p.Pos);
    }
    return s;
}

QList<std::pair<int, int>> TSplitLinesUndo::PointPairs() const
{
    QList<std::pair<int, int>> r;
    r.reserve(FPoints.size());
    for (const TSplitPoint& p : FPoints) r.append({p.Line, p.Pos});
    return r;
}

void TSplitLinesUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TLineStep step(memo, false);
    // The host may make all breaks in one call; when it returns false, the loop below makes them
    // one at a time.
    if (!FPoints.isEmpty() && memo->SplitLogicalLines(PointPairs(), FHardWrapIndent)) {
        step.Touch(LineRow(memo, FPoints.first().Line));
        return;
    }
    // The order matters, as each Line counts the lines that earlier breaks added. "abcdefgh" with
    // (0, 4) and (1, 4) becomes "abc" and "defgh", then "abc", "def" and "gh".
    for (const TSplitPoint& p : FPoints) {
        const int row = LineRow(memo, p.Line);
        if (row >= memo->LineCount()) break;
        const QString text = memo->GetUnwrappedLine(row);
        // Pos is 1-based; past the end of the line the clamp leaves no text to move down.
        const int at = std::clamp(p.Pos - 1, 0, int(text.size()));
        memo->SetLogicalLineText(row, text.left(at));
        memo->ChangeLineHistory(row);
        Report(memo, row, false);
        // text is still the unsplit line, so the indent comes from its start although the row is
        // already cut.
        memo->InsertLineSilent(row + 1, (FHardWrapIndent ? LeadingBlanks(text) : QString()) + text.mid(at));
        memo->ChangeLineHistory(row + 1);
        Report(memo, row + 1, true);
        step.Touch(row);
    }
}

void TSplitLinesUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TLineStep step(memo, true);
    if (!FPoints.isEmpty() && memo->JoinLogicalLines(PointPairs(), FHardWrapIndent)) {
        step.Touch(LineRow(memo, FPoints.first().Line));
        return;
    }
    for (int n = 0; n < FPoints.size(); ++n) {
        const int row = LineRow(memo, FPoints[n].Line - n);
        const int next = NextLineRow(memo, row);
        if (row >= memo->LineCount() || next >= memo->LineCount()) break;
        const QString text = memo->GetUnwrappedLine(row);
        QString rest = memo->GetUnwrappedLine(next);
        if (FHardWrapIndent) {
            const QString indent = LeadingBlanks(text);
            // Takes off the indent that redo puts in front; a second part that does not begin with
            // it is kept whole.
            if (rest.startsWith(indent)) rest.remove(0, indent.size());
        }
        memo->SetLogicalLineText(row, text + rest);
        memo->ChangeLineHistory(row);
        Report(memo, row, false);
        memo->DeleteLogicalLineSilent(next);
        if (memo->LSPSyncronized()) memo->LSPMemoChangeDelete(next, next, false);
        step.Touch(row);
    }
}

// ---- TConvertCodepageUndo ----

void TConvertCodepageUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TConvertCodepageUndo*>(&AItem)) {
        FasciiFrom = s->FasciiFrom;
        FasciiTo = s->FasciiTo;
        FbomFrom = s->FbomFrom;
        FbomTo = s->FbomTo;
        FcpFrom = s->FcpFrom;
        FcpTo = s->FcpTo;
        FHasLines = s->FHasLines;
        FLines = s->FLines;   // a copy undoes the conversion as its source would
    }
}

void TConvertCodepageUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, false);
    IQvMemoUndoHost::TLineCommandArgs args;
    args.Count = FcpTo;
    // A change of settings alone skips the command. Otherwise the command gets the code page in
    // Count, and if it declines, the code page is set directly.
    if (!FHasLines || !memo->RunLineCommand(IQvMemoUndoHost::TLineCommand::UpdateForCodePage, args)) {
        memo->SetCodePage(FcpTo);
        memo->SetUseBOMValue(FbomTo);
    } else {
        // A conversion that also chose a new mark takes it again.
        memo->SetUseBOMValue(FbomTo);
    }
    memo->SetIsASCIIValue(FasciiTo);
    memo->LinesChangedRedraw();
}

void TConvertCodepageUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    TChangeHistoryScope history(memo, true);
    if (FHasLines && !FLines.isEmpty()) {
        memo->DetachLinesChange();
        // The index in FLines is the logical line number. A line the memo does not have is passed
        // over without stopping, as the walk goes on to lower numbers.
        for (int i = int(FLines.size()) - 1; i >= 0; --i) {
            const int row = LineRow(memo, i);
            if (row >= memo->LineCount()) continue;
            // Lines that already match are not written, so they get no change mark.
            if (memo->GetUnwrappedLine(row) == FLines[i]) continue;
            memo->SetLogicalLineText(row, FLines[i]);
            memo->ChangeLineHistory(row);
        }
        memo->AttachLinesChange();
        if (memo->LSPSyncronized()) memo->LSPMemoChangeSet(0, memo->LineCount() - 1, true);
    }
    memo->SetCodePage(FcpFrom);
    // The byte-order mark goes back with the code page, also when lines were converted.
    memo->SetUseBOMValue(FbomFrom);
    memo->SetIsASCIIValue(FasciiFrom);
    // No mark of its own: the undo list's save point tells whether the text is as saved.
    memo->LinesChangedRedraw();
}

// ---- TLineBreakUndo ----

void TLineBreakUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (auto* s = dynamic_cast<const TLineBreakUndo*>(&AItem)) {
        FTypeFrom = s->FTypeFrom;
        FTypeTo = s->FTypeTo;
        FBreaksFrom = s->FBreaksFrom;
    }
}

void TLineBreakUndo::Take(IQvMemoUndoHost* memo, int to)
{
    FTypeFrom = memo->LineBreakType();
    FTypeTo = to;
    FBreaksFrom = memo->RowBreaks();
}

void TLineBreakUndo::PerformUndo() { Memo()->SetRowBreaks(FTypeFrom, FBreaksFrom); }

// Redo passes the target type with an empty row list; the stored row breaks serve undo alone.
void TLineBreakUndo::PerformRedo() { Memo()->SetRowBreaks(FTypeTo, QByteArray()); }

// ---- TEnterHexEditUndo ----

void TEnterHexEditUndo::PerformUndo() { Memo()->EnterHexEdit(true); }
void TEnterHexEditUndo::PerformRedo() { Memo()->EnterHexEdit(false); }
